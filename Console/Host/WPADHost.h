#pragma once
// Host controls and inspection of the remotes stand-in, for tests and the
// executable; the program's libraries call only Console/WPAD.h.

#include "Console/WPAD.h"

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
    s8 sampleError = 0;         // the error the remote's samples carry (0: none)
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
