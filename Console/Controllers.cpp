#include <algorithm>
#include <cmath>
#include <cstring>

#include "Console/Host/KPADHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Console/OS.h"

namespace {

// The raw reading of an acceleration in g: hundredths of g, held to the
// sensor's 16-bit range (a script or a test may ask for any acceleration).
s16 RawAcceleration(f32 g) {
    const f32 raw = std::isnan(g) ? 0.0f : std::clamp(g * 100.0f, -32768.0f, 32767.0f);
    return static_cast<s16>(raw);
}

struct Channel {
    HostRemote remote;
    u32 lastHold = 0;  // buttons of the previous sample, for pressed and released
    bool everRead = false;
    WPADUnifiedStatus lastRaw = {};
};

Channel channels[WPAD_MAX_CONTROLLERS];
HostControllerLog controllerLog;
bool rumbleSetting = true;
WPADAlloc allocator = nullptr;
WPADFree deallocator = nullptr;
void* workMemory = nullptr;
KPADControlDpdCallback dpdCallbacks[WPAD_MAX_CONTROLLERS] = {};

bool defaultsApplied = false;

// The stand-in starts as a console does: remote 0 connected with a Nunchuk.
void EnsureDefaults() {
    if (!defaultsApplied) {
        defaultsApplied = true;
        HostResetControllers();
    }
}

bool ValidChannel(s32 channel) {
    EnsureDefaults();
    return channel >= 0 && channel < WPAD_MAX_CONTROLLERS;
}

// A shake is a short spike of acceleration well beyond gravity.
constexpr f32 SHAKE_ACCELERATION = 3.5f;

}  // namespace

void HostResetControllers() {
    defaultsApplied = true;
    for (Channel& channel : channels) {
        channel = Channel();
    }
    channels[0].remote.connected = true;
    channels[0].remote.deviceType = WPAD_DEV_NUNCHUK;
    controllerLog = HostControllerLog();
    rumbleSetting = true;
    for (KPADControlDpdCallback& callback : dpdCallbacks) {
        callback = nullptr;
    }
}

HostRemote& HostGetRemote(s32 channel) { return channels[ValidChannel(channel) ? channel : 0].remote; }

HostControllerLog& HostGetControllerLog() {
    EnsureDefaults();
    return controllerLog;
}

void HostSetRumbleSetting(bool on) { rumbleSetting = on; }

// ---- WPAD -------------------------------------------------------------------

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
    allocator = alloc;
    deallocator = free;
}

s32 WPADProbe(s32 channel, u32* deviceType) {
    HostRunControllerScript();
    if (!ValidChannel(channel)) {
        return WPAD_ERR_NO_CONTROLLER;
    }
    const HostRemote& remote = channels[channel].remote;
    if (remote.forcedProbeResult != 0) {
        return remote.forcedProbeResult;
    }
    if (!remote.connected) {
        if (deviceType) {
            *deviceType = WPAD_DEV_NOT_FOUND;
        }
        return WPAD_ERR_NO_CONTROLLER;
    }
    if (deviceType) {
        *deviceType = remote.deviceType;
    }
    return WPAD_ERR_NONE;
}

void WPADDisconnect(s32 channel) {
    if (!ValidChannel(channel)) {
        return;
    }
    OSReport("[remote] channel %d disconnected\n", channel);
    ++controllerLog.disconnects[channel];
    channels[channel].remote.connected = false;
    if (controllerLog.motorOn[channel]) {
        controllerLog.motorOn[channel] = false;
        ++controllerLog.motorSwitchOffs[channel];
    }
}

void WPADControlMotor(s32 channel, u32 command) {
    if (!ValidChannel(channel)) {
        return;
    }
    const bool on = command == WPAD_MOTOR_RUMBLE;
    if (on == controllerLog.motorOn[channel]) {
        return;
    }
    controllerLog.motorOn[channel] = on;
    if (on) {
        ++controllerLog.motorSwitchOns[channel];
    } else {
        ++controllerLog.motorSwitchOffs[channel];
    }
}

BOOL WPADIsMotorEnabled() {
    EnsureDefaults();
    return rumbleSetting ? TRUE : FALSE;
}

void WPADShutdown() {
    EnsureDefaults();
    controllerLog.shutDown = true;
    if (workMemory && deallocator) {
        deallocator(workMemory);
    }
    workMemory = nullptr;
}

// ---- KPAD -------------------------------------------------------------------

void KPADInit() {
    EnsureDefaults();
    controllerLog.initialized = true;
    controllerLog.shutDown = false;
    // The library keeps its work memory in what the program's allocator gives it.
    if (!workMemory && allocator) {
        workMemory = allocator(WPAD_WORK_MEMORY_SIZE);
    }
}

void KPADReset() { ++HostGetControllerLog().resets; }

s32 KPADRead(s32 channel, KPADStatus* samples, u32 length) {
    HostRunControllerScript();
    if (!ValidChannel(channel) || !samples || length == 0) {
        return 0;
    }
    Channel& state = channels[channel];
    HostRemote& remote = state.remote;
    if (!remote.connected) {
        return 0;
    }
    const u32 hold = remote.held | remote.tapped;
    remote.tapped = 0;
    KPADStatus& sample = samples[0];
    std::memset(&sample, 0, sizeof(sample));
    sample.hold = hold;
    sample.trig = hold & ~state.lastHold;
    sample.release = state.lastHold & ~hold;
    state.lastHold = hold;
    if (remote.shakeNextRead) {
        sample.acc = {SHAKE_ACCELERATION, SHAKE_ACCELERATION, 0.0f};
        remote.shakeNextRead = false;
    } else {
        sample.acc = {remote.accX, remote.accY, remote.accZ};
    }
    const bool pointerOn = controllerLog.pointerEnabled[channel] && remote.pointerValid;
    sample.dpdValid = pointerOn ? 1 : 0;
    sample.pos = pointerOn ? KPADVec2{remote.pointerX, remote.pointerY} : KPADVec2{0.0f, 0.0f};
    sample.devType = static_cast<u8>(remote.deviceType);
    sample.wpadErr = remote.sampleError;
    if (remote.deviceType == WPAD_DEV_NUNCHUK) {
        sample.dataFormat = WPAD_FMT_NUNCHUK_BTN_ACC_DPD;
        sample.nunchuk.stick = {remote.stickX, remote.stickY};
        sample.nunchuk.acc = {remote.nunchukAccX, remote.nunchukAccY, remote.nunchukAccZ};
    } else {
        sample.dataFormat = WPAD_FMT_CORE_BTN_ACC_DPD;
    }
    state.lastRaw.buttons = static_cast<u16>(hold);
    state.lastRaw.accX = RawAcceleration(sample.acc.x);
    state.lastRaw.accY = RawAcceleration(sample.acc.y);
    state.lastRaw.accZ = RawAcceleration(sample.acc.z);
    state.lastRaw.devType = sample.devType;
    state.lastRaw.fmt = sample.dataFormat;
    state.everRead = true;
    return 1;
}

void KPADSetControlDpdCallback(s32 channel, KPADControlDpdCallback callback) {
    if (ValidChannel(channel)) {
        dpdCallbacks[channel] = callback;
    }
}

void KPADEnableDPD(s32 channel) {
    if (ValidChannel(channel)) {
        controllerLog.pointerEnabled[channel] = true;
        if (dpdCallbacks[channel]) {
            dpdCallbacks[channel](channel, 1);
        }
    }
}

void KPADDisableDPD(s32 channel) {
    if (ValidChannel(channel)) {
        controllerLog.pointerEnabled[channel] = false;
        if (dpdCallbacks[channel]) {
            dpdCallbacks[channel](channel, 0);
        }
    }
}

void KPADEnableAimingMode(s32 channel) {
    if (ValidChannel(channel)) {
        controllerLog.aimingMode[channel] = true;
    }
}

void KPADDisableAimingMode(s32 channel) {
    if (ValidChannel(channel)) {
        controllerLog.aimingMode[channel] = false;
    }
}

void KPADEnableStickCrossClamp() { HostGetControllerLog().stickCrossClamp = true; }

void KPADDisableStickCrossClamp() { HostGetControllerLog().stickCrossClamp = false; }

void KPADSetNunchukStickClamp(s8 minimum, s8 maximum) {
    EnsureDefaults();
    controllerLog.stickClampMin = minimum;
    controllerLog.stickClampMax = maximum;
}

void KPADGetUnifiedWpadStatus(s32 channel, WPADUnifiedStatus* destination, u32 count) {
    if (!ValidChannel(channel) || !destination) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        destination[i] = channels[channel].lastRaw;
    }
}
