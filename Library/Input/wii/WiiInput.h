/*
 * Every per-channel array is indexed by channel 0 to MAX_CONTROLLERS - 1 and guarded by
 * ValidChannel. Update writes the arrays and the getters only read them, so values hold from one
 * Update to the next. Movement2d keeps each position with the one before it, so a per-frame change
 * is x - lastX. The static instance is set by Init.
 */
#pragma once
// Reads up to four remotes each frame: buffered samples, pointer and Nunchuk
// stick positions with their previous values, and timed rumble.

#include <cstdint>

#include "Console/KPAD.h"
#include "Library/Base/Singleton.h"

// A position and the one before it.
struct Movement2d {
    float lastX = 0.0f;
    float lastY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    // For example, at (3, 4), MoveTo(5, 6) leaves last at (3, 4) and current at (5, 6). Both start
    // at 0.
    void MoveTo(float newX, float newY) {
        lastX = x;
        lastY = y;
        x = newX;
        y = newY;
    }
};

class WiiInput : public Singleton<WiiInput> {
public:
    enum DeviceType {
        DEVICE_CORE = 0,
        DEVICE_NUNCHUK = 1,
        DEVICE_CLASSIC = 2,
        DEVICE_FUTURE = 251,
        DEVICE_NOT_SUPPORTED = 252,
        DEVICE_NOT_FOUND = 253,
        DEVICE_UNKNOWN = 255,
    };

    static constexpr int MAX_CONTROLLERS = 4;
    // The capacity of each channel's sample buffer; every read and copy is capped at it.
    static constexpr int SAMPLES = 16;

    WiiInput();
    ~WiiInput() override;

    void Init();
    void Exit();
    void Reset();
    void Update(float seconds);

    static void* PadAlloc(uint32_t size);
    static void PadFree(void* block);
    static void DpdCallback(int32_t channel, int32_t reason);
    static void SamplingCallback(int32_t channel);

    void EnableDPD(int channel, bool on);
    // Whether the game keeps the remote's pointer on.
    bool IsPointerEnabled(int channel) const { return ValidChannel(channel) && pointerEnabled[channel]; }
    void EnableAimMode(int channel, bool on);
    void EnableStickCrossClamp(int channel, bool on);
    void SetStickClamp(signed char minimum, signed char maximum);

    void GetAimPosition(int channel, float& x, float& y) const;
    void GetAimLastPosition(int channel, float& x, float& y) const;
    void GetStickPosition(int channel, float& x, float& y) const;
    void GetStickLastPosition(int channel, float& x, float& y) const;
    void GetAcceleration(int channel, float& x, float& y, float& z) const;
    void GetNunchukAcceleration(int channel, float& x, float& y, float& z) const;
    uint32_t GetButtons(int channel) const;
    uint32_t GetButtonsTriggered(int channel) const;
    uint32_t GetButtonsReleased(int channel) const;
    uint32_t GetDeviceType(int channel) const;
    int GetError(int channel) const;
    bool IsConnected(int channel) const;

    void StartMotor(int channel, float seconds);
    void StopMotor(int channel);
    void DisableMotor(int channel);
    bool IsMotorStarted(int channel) const;
    bool AreMotorsEnabled() const;

    int GetMaxControllers() const { return MAX_CONTROLLERS; }
    // There is no range check. Channels at or above the count are disconnected by Update whenever
    // they probe.
    void SetMaxActiveControllers(int count) { maxActiveControllers = count; }
    int GetMaxActiveControllers() const { return maxActiveControllers; }
    int GetActiveControllerCount() const { return activeControllerCount; }

    uint32_t GetPadTypeRaw(int channel) const;
    int32_t GetProbeResultRaw(int channel) const;
    const KPADStatus* GetKPADStatusRaw(int channel, int sample) const;
    int32_t GetKPADStatusRaw(int channel, KPADStatus* buffer, int count) const;
    static void CopyKPADStatusBuffer(KPADStatus* to, const KPADStatus* from, int count);
    void ProcessSample(int channel);

    static float CalcRotationX(float x, float y, float z);
    static float CalcRotationZ(float x, float y, float z);

    // The object the library callbacks use.
    static inline WiiInput* instance = nullptr;

private:
    // Channels outside 0 to 3 make every public accessor a no-op or return a default.
    static bool ValidChannel(int channel) { return channel >= 0 && channel < MAX_CONTROLLERS; }
    // Index 0 holds the newest sample of the last read that returned any.
    const KPADStatus& Newest(int channel) const { return pads[channel][0]; }

    // Copied from temporaryPadBuffer only when KPADRead returns samples. Entries past that count
    // keep older data.
    KPADStatus pads[MAX_CONTROLLERS][SAMPLES];
    KPADStatus temporaryPadBuffer[SAMPLES];
    // Written only by ProcessSample.
    WPADUnifiedStatus unifiedStatus[MAX_CONTROLLERS][SAMPLES];
    bool pointerEnabled[MAX_CONTROLLERS];
    // Holds KPADRead's return from the last Update, which GetKPADStatusRaw reports.
    int32_t reads[MAX_CONTROLLERS];
    int32_t probeResults[MAX_CONTROLLERS];
    uint32_t padType[MAX_CONTROLLERS];
    bool isMotorStarted[MAX_CONTROLLERS];
    // Seconds of rumble left, counted down only while the motor is started.
    float motorRunningTime[MAX_CONTROLLERS];
    bool isMotorDisabled[MAX_CONTROLLERS];
    Movement2d aim[MAX_CONTROLLERS];
    Movement2d stick[MAX_CONTROLLERS];
    bool isInitialized = false;
    bool isShutDown = false;
    // Channels at or above this value are disconnected by Update.
    int maxActiveControllers = MAX_CONTROLLERS;
    // The number of channels not reporting no controller as of the last Update.
    int activeControllerCount = 0;
};
