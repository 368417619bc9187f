#pragma once
// The video interface stand-in: vertical retraces on the virtual clock, the
// screen saver's dimming, gamma and black-out.

#include "Console/Types.h"

void VIInit();
// Waits for the next retrace: the virtual clock moves on by one field
// (1/60 s, or 1/50 s on a 50 Hz television).
void VIWaitForRetrace();
u32 VIGetRetraceCount();
// 0 while the screen saver has dimmed the screen.
u32 VIGetDimmingCount();
void VISetGamma(u32 gamma);
void VISetBlack(BOOL black);
// Commits the settings for the next frame; the graphics log starts a new frame.
void VIFlush();

// ---- Host controls -------------------------------------------------------

void HostSetScreenDimmed(bool dimmed);
bool HostIsScreenBlack();
u32 HostGetGamma();
void HostResetVideo();
