#pragma once
// The classic controller stand-in. No classic controller is ever plugged in:
// every read reports that none is there.

#include "Console/Types.h"

constexpr s8 PAD_ERR_NONE = 0;
constexpr s8 PAD_ERR_NO_CONTROLLER = -1;
constexpr int PAD_MAX_CONTROLLERS = 4;

struct PADStatus {
    u16 button;
    s8 stickX;
    s8 stickY;
    s8 substickX;
    s8 substickY;
    u8 triggerLeft;
    u8 triggerRight;
    u8 analogA;
    u8 analogB;
    s8 err;
};

BOOL PADInit();
// Fills all four records; returns the mask of channels that answered.
u32 PADRead(PADStatus* status);
