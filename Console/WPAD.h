#pragma once
// The remote controller stand-in, low level: probing channels, rumble motors,
// disconnecting, the library's memory, the console's rumble setting.

#include "Console/Types.h"

constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// Probe results.
constexpr s32 WPAD_ERR_NONE = 0;
constexpr s32 WPAD_ERR_NO_CONTROLLER = -1;
constexpr s32 WPAD_ERR_BUSY = -2;
constexpr s32 WPAD_ERR_TRANSFER = -3;

// Device types: what is plugged into the remote.
constexpr u32 WPAD_DEV_CORE = 0;
constexpr u32 WPAD_DEV_NUNCHUK = 1;
constexpr u32 WPAD_DEV_CLASSIC = 2;
constexpr u32 WPAD_DEV_FUTURE = 251;
constexpr u32 WPAD_DEV_NOT_SUPPORTED = 252;
constexpr u32 WPAD_DEV_NOT_FOUND = 253;
constexpr u32 WPAD_DEV_UNKNOWN = 255;

// Sample data formats; 3 to 5 carry the Nunchuk's state.
constexpr u8 WPAD_FMT_CORE_BTN = 0;
constexpr u8 WPAD_FMT_CORE_BTN_ACC = 1;
constexpr u8 WPAD_FMT_CORE_BTN_ACC_DPD = 2;
constexpr u8 WPAD_FMT_NUNCHUK_BTN = 3;
constexpr u8 WPAD_FMT_NUNCHUK_BTN_ACC = 4;
constexpr u8 WPAD_FMT_NUNCHUK_BTN_ACC_DPD = 5;

constexpr u32 WPAD_MOTOR_STOP = 0;
constexpr u32 WPAD_MOTOR_RUMBLE = 1;

// Bytes of work memory the library takes from the registered allocator.
constexpr u32 WPAD_WORK_MEMORY_SIZE = 4096;

typedef void* (*WPADAlloc)(u32 size);
typedef void (*WPADFree)(void* block);

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
s32 WPADProbe(s32 channel, u32* deviceType);
void WPADDisconnect(s32 channel);
void WPADControlMotor(s32 channel, u32 command);
BOOL WPADIsMotorEnabled();
void WPADShutdown();

// ---- Host controls -------------------------------------------------------

// Everything a remote on one channel does, as tests and the controller script set it.
struct HostRemote {
    bool connected = false;
    u32 deviceType = WPAD_DEV_CORE;
    u32 held = 0;             // buttons down (remote and extension)
    u32 tapped = 0;           // buttons down for the next read only
    bool pointerValid = true;  // the pointer is on the screen
    f32 pointerX = 0.0f;       // -1 (left) to 1 (right)
    f32 pointerY = 0.0f;       // -1 (top) to 1 (bottom)
    f32 accX = 0.0f, accY = -1.0f, accZ = 0.0f;  // in g; at rest the remote feels gravity
    bool shakeNextRead = false;
    f32 stickX = 0.0f, stickY = 0.0f;  // Nunchuk stick, -1 to 1
    f32 nunchukAccX = 0.0f, nunchukAccY = -1.0f, nunchukAccZ = 0.0f;
    s32 forcedProbeResult = 0;  // when non-zero, what probing reports instead
};

// What the game did to the remotes.
struct HostControllerLog {
    bool motorOn[WPAD_MAX_CONTROLLERS] = {};
    int motorSwitchOns[WPAD_MAX_CONTROLLERS] = {};
    int motorSwitchOffs[WPAD_MAX_CONTROLLERS] = {};
    bool pointerEnabled[WPAD_MAX_CONTROLLERS] = {true, true, true, true};
    bool aimingMode[WPAD_MAX_CONTROLLERS] = {};
    int disconnects[WPAD_MAX_CONTROLLERS] = {};
    bool stickCrossClamp = false;
    s8 stickClampMin = 0;
    s8 stickClampMax = 0;
    int resets = 0;
    bool initialized = false;
    bool shutDown = false;
};

HostRemote& HostGetRemote(s32 channel);
HostControllerLog& HostGetControllerLog();
// The console's rumble setting.
void HostSetRumbleSetting(bool on);
// Puts every remote back to the start: remote 0 connected with a Nunchuk, the others absent.
void HostResetControllers();
