/*
 * Wraps the remote libraries for up to four channels. Init registers MEM2 allocators, sets pointer
 * callbacks, publishes the instance and turns on aiming. Update then probes each channel, copies
 * the newest KPAD samples into pads with the newest at index 0, moves the pointer and stick
 * histories, counts present remotes, disconnects channels beyond the allowed count and counts down
 * rumble. The getters read the state left by the last Update. For a channel outside 0 to 3 they
 * return 0 or a default, or leave their outputs as they were.
 */
#include "Library/Input/wii/WiiInput.h"

#include <cmath>
#include <cstring>

#include "Console/OS.h"
#include "Library/Platform/Platform.h"

namespace {

bool IsNunchukFormat(u8 format) {
    return format == WPAD_FMT_NUNCHUK_BTN || format == WPAD_FMT_NUNCHUK_BTN_ACC ||
           format == WPAD_FMT_NUNCHUK_BTN_ACC_DPD;
}

// The angle of a normalised 2D vector (a, b) from the b axis, signed by a.
float SignedAngle(float a, float b) {
    // A zero vector has no direction, so 0 is returned instead of dividing by zero.
    const float length = std::sqrt(a * a + b * b);
    if (length == 0.0f) {
        return 0.0f;
    }
    float cosine = b / length;
    // Rounding can push the ratio slightly past plus or minus 1, where acos would give NaN.
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    const float angle = std::acos(cosine);
    // For example, (1, 0) gives acos 0 = π/2 and stays positive, (-1, 0) gives -π/2, and (0, 1)
    // gives 0.
    return a / length < 0.0f ? -angle : angle;
}

}  // namespace

WiiInput::WiiInput() {
    std::memset(pads, 0, sizeof(pads));
    std::memset(temporaryPadBuffer, 0, sizeof(temporaryPadBuffer));
    std::memset(unifiedStatus, 0, sizeof(unifiedStatus));
    for (int i = 0; i < MAX_CONTROLLERS; ++i) {
        // The pointer is taken to start on, so the first EnableDPD(false) reaches the library.
        pointerEnabled[i] = true;
        reads[i] = 0;
        probeResults[i] = WPAD_ERR_NO_CONTROLLER;
        padType[i] = WPAD_DEV_NOT_FOUND;
        isMotorStarted[i] = false;
        motorRunningTime[i] = 0.0f;
        isMotorDisabled[i] = false;
    }
}

WiiInput::~WiiInput() {
    Exit();
    if (instance == this) {
        instance = nullptr;
    }
}

void WiiInput::Init() {
    // Repeat calls do nothing. isInitialized stays set after Exit, so Init cannot restart the
    // library.
    if (isInitialized) {
        return;
    }
    isInitialized = true;
    isShutDown = false;
    // PadAlloc and PadFree serve the library's memory requests from MEM2.
    WPADRegisterAllocator(&WiiInput::PadAlloc, &WiiInput::PadFree);
    KPADInit();
    for (int channel = 0; channel < MAX_CONTROLLERS; ++channel) {
        KPADSetControlDpdCallback(channel, &WiiInput::DpdCallback);
    }
    // Set once the callbacks are registered. The destructor clears it only when it still points
    // here.
    instance = this;
    for (int channel = 0; channel < MAX_CONTROLLERS; ++channel) {
        EnableAimMode(channel, true);
    }
    maxActiveControllers = MAX_CONTROLLERS;
}

void WiiInput::Exit() {
    if (isInitialized && !isShutDown) {
        isShutDown = true;
        WPADShutdown();
    }
}

void WiiInput::Reset() { KPADReset(); }

void WiiInput::Update(float seconds) {
    // Starts at four and loses one for each channel reporting no controller, so busy or failing
    // channels still count.
    activeControllerCount = MAX_CONTROLLERS;
    for (int channel = 0; channel < MAX_CONTROLLERS; ++channel) {
        u32 type = WPAD_DEV_NOT_FOUND;
        probeResults[channel] = WPADProbe(channel, &type);
        padType[channel] = type;

        // The read goes to a scratch buffer and is copied only when samples arrive, so a frame
        // with none keeps the previous samples in pads.
        reads[channel] = KPADRead(channel, temporaryPadBuffer, SAMPLES);
        if (reads[channel] > 0) {
            CopyKPADStatusBuffer(pads[channel], temporaryPadBuffer, reads[channel] < SAMPLES ? reads[channel] : SAMPLES);
        }

        const int32_t probe = probeResults[channel];
        // Positions move only on a clean probe; otherwise aim and stick keep their last values.
        if (probe == WPAD_ERR_NONE) {
            const KPADStatus& newest = Newest(channel);
            aim[channel].MoveTo(newest.pos.x, newest.pos.y);
            if (IsNunchukFormat(newest.dataFormat)) {
                stick[channel].MoveTo(newest.nunchuk.stick.x, newest.nunchuk.stick.y);
            } else {
                // Without a Nunchuk the stick reads centred, and its last value still shifts.
                stick[channel].MoveTo(0.0f, 0.0f);
            }
            if (channel >= maxActiveControllers) {
                // A remote on a channel at or above maxActiveControllers is dropped each time it
                // shows up.
                WPADDisconnect(channel);
            }
        } else if (probe == WPAD_ERR_NO_CONTROLLER) {
            --activeControllerCount;
        } else if (probe != WPAD_ERR_BUSY && probe != WPAD_ERR_TRANSFER) {
            if (channel >= maxActiveControllers) {
                WPADDisconnect(channel);
            }
        }

        if (isMotorStarted[channel]) {
            // For example, StartMotor(c, 0.5) with 1/60 s frames stops after about 30 Updates.
            motorRunningTime[channel] -= seconds;
            if (motorRunningTime[channel] <= 0.0f) {
                StopMotor(channel);
            }
        }
    }
}

void* WiiInput::PadAlloc(uint32_t size) {
    // Only the allocation is made under the MEM2 hint, and the hint is popped before returning.
    PushHint(HEAPHINT_MEM2);
    void* block = MemoryAlloc(size);
    PopHint();
    OSReport("PadAlloc(MEM2): %p %d\n", block, static_cast<int>(size));
    return block;
}

void WiiInput::PadFree(void* block) {
    OSReport("PadFree: %p\n", block);
    MemoryFree(block);
}

// Registered for every channel in Init; it does nothing.
void WiiInput::DpdCallback(int32_t, int32_t) {}

void WiiInput::SamplingCallback(int32_t) {}

void WiiInput::EnableDPD(int channel, bool on) {
    if (!ValidChannel(channel)) {
        return;
    }
    // The library is called only when the state changes, but the flag is stored either way.
    if (on && !pointerEnabled[channel]) {
        OSReport("Enable\n");
        KPADEnableDPD(channel);
    } else if (!on && pointerEnabled[channel]) {
        OSReport("Disable\n");
        KPADDisableDPD(channel);
    }
    pointerEnabled[channel] = on;
}

void WiiInput::EnableAimMode(int channel, bool on) {
    if (!ValidChannel(channel)) {
        return;
    }
    if (on) {
        KPADEnableAimingMode(channel);
    } else {
        KPADDisableAimingMode(channel);
    }
}

void WiiInput::EnableStickCrossClamp(int, bool on) {
    // The cross clamp is one setting for all remotes.
    if (on) {
        KPADEnableStickCrossClamp();
    } else {
        KPADDisableStickCrossClamp();
    }
}

void WiiInput::SetStickClamp(signed char minimum, signed char maximum) { KPADSetNunchukStickClamp(minimum, maximum); }

void WiiInput::GetAimPosition(int channel, float& x, float& y) const {
    // An invalid channel leaves x and y as the caller set them.
    if (ValidChannel(channel)) {
        x = aim[channel].x;
        y = aim[channel].y;
    }
}

void WiiInput::GetAimLastPosition(int channel, float& x, float& y) const {
    if (ValidChannel(channel)) {
        x = aim[channel].lastX;
        y = aim[channel].lastY;
    }
}

void WiiInput::GetStickPosition(int channel, float& x, float& y) const {
    if (ValidChannel(channel)) {
        x = stick[channel].x;
        y = stick[channel].y;
    }
}

void WiiInput::GetStickLastPosition(int channel, float& x, float& y) const {
    if (ValidChannel(channel)) {
        x = stick[channel].lastX;
        y = stick[channel].lastY;
    }
}

void WiiInput::GetAcceleration(int channel, float& x, float& y, float& z) const {
    if (ValidChannel(channel)) {
        // Reads the newest sample even when the last probe failed.
        x = Newest(channel).acc.x;
        y = Newest(channel).acc.y;
        z = Newest(channel).acc.z;
    }
}

void WiiInput::GetNunchukAcceleration(int channel, float& x, float& y, float& z) const {
    if (!ValidChannel(channel)) {
        return;
    }
    const KPADStatus& newest = Newest(channel);
    // A sample carrying an error leaves the outputs untouched, while a sample without a Nunchuk
    // format gives zeros.
    if (newest.wpadErr != 0) {
        return;
    }
    if (IsNunchukFormat(newest.dataFormat)) {
        x = newest.nunchuk.acc.x;
        y = newest.nunchuk.acc.y;
        z = newest.nunchuk.acc.z;
    } else {
        x = y = z = 0.0f;
    }
}

uint32_t WiiInput::GetButtons(int channel) const { return ValidChannel(channel) ? Newest(channel).hold : 0; }

uint32_t WiiInput::GetButtonsTriggered(int channel) const {
    return ValidChannel(channel) ? Newest(channel).trig : 0;
}

uint32_t WiiInput::GetButtonsReleased(int channel) const {
    return ValidChannel(channel) ? Newest(channel).release : 0;
}

uint32_t WiiInput::GetDeviceType(int channel) const { return ValidChannel(channel) ? Newest(channel).devType : 0; }

int WiiInput::GetError(int channel) const { return ValidChannel(channel) ? Newest(channel).wpadErr : 0; }

bool WiiInput::IsConnected(int channel) const {
    // Busy or erroring channels count as connected; only the no-controller result does not.
    return ValidChannel(channel) && probeResults[channel] != WPAD_ERR_NO_CONTROLLER;
}

void WiiInput::StartMotor(int channel, float seconds) {
    if (!ValidChannel(channel)) {
        return;
    }
    // The time is reset on every call, so a running rumble is extended. A disabled motor gets the
    // time but never starts.
    motorRunningTime[channel] = seconds;
    if (!isMotorStarted[channel] && !isMotorDisabled[channel]) {
        WPADControlMotor(channel, WPAD_MOTOR_RUMBLE);
        isMotorStarted[channel] = true;
    }
}

void WiiInput::StopMotor(int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    motorRunningTime[channel] = 0.0f;
    if (isMotorStarted[channel]) {
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
        isMotorStarted[channel] = false;
    }
}

void WiiInput::DisableMotor(int channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    OSReport("Disable Motor: %d", channel);
    // Nothing in this class clears the flag, so rumble stays off for this channel from here on.
    isMotorDisabled[channel] = true;
    if (isMotorStarted[channel]) {
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
        isMotorStarted[channel] = false;
    }
}

bool WiiInput::IsMotorStarted(int channel) const { return ValidChannel(channel) && isMotorStarted[channel]; }

bool WiiInput::AreMotorsEnabled() const { return WPADIsMotorEnabled() != FALSE; }

uint32_t WiiInput::GetPadTypeRaw(int channel) const { return ValidChannel(channel) ? padType[channel] : 0; }

int32_t WiiInput::GetProbeResultRaw(int channel) const {
    // An invalid channel reads as having no controller.
    return ValidChannel(channel) ? probeResults[channel] : WPAD_ERR_NO_CONTROLLER;
}

const KPADStatus* WiiInput::GetKPADStatusRaw(int channel, int sample) const {
    if (!ValidChannel(channel) || sample < 0 || sample >= SAMPLES) {
        return nullptr;
    }
    return &pads[channel][sample];
}

int32_t WiiInput::GetKPADStatusRaw(int channel, KPADStatus* buffer, int count) const {
    if (!ValidChannel(channel)) {
        return 0;
    }
    if (buffer) {
        // At most SAMPLES entries are copied, and none for a count of 0 or less. The return value
        // is the sample count of the last read, whether or not a buffer was given.
        CopyKPADStatusBuffer(buffer, pads[channel], count < SAMPLES ? count : SAMPLES);
    }
    return reads[channel];
}

void WiiInput::CopyKPADStatusBuffer(KPADStatus* to, const KPADStatus* from, int count) {
    if (to && from && count > 0) {
        std::memcpy(to, from, sizeof(KPADStatus) * static_cast<size_t>(count));
    }
}

void WiiInput::ProcessSample(int channel) {
    if (ValidChannel(channel) && reads[channel] > 0) {
        // Fills unifiedStatus for the channel with as many samples as the last read produced,
        // capped at SAMPLES. Nothing else fills it.
        KPADGetUnifiedWpadStatus(channel, unifiedStatus[channel],
                                 static_cast<u32>(reads[channel] < SAMPLES ? reads[channel] : SAMPLES));
    }
}

// Gives the angle from -y toward z. A remote with y = -1 and z = 0 gives 0, and z = 1 with y = 0
// gives π/2.
float WiiInput::CalcRotationX(float, float y, float z) { return SignedAngle(z, -y); }

// Works the same way with x, so x = -1 and y = 0 gives -π/2.
float WiiInput::CalcRotationZ(float x, float y, float) { return SignedAngle(x, -y); }
