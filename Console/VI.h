#pragma once
// The video interface stand-in: the television the host configuration
// describes (format, cable, scan mode), vertical retraces on the virtual
// clock, the configured video mode, the external frame buffer shown, the
// screen saver's dimming, gamma and black-out. Nothing is shown: what the
// program asked for is kept for tests (the Host calls below).

#include "Console/GX.h"
#include "Console/Types.h"

// Television formats.
constexpr u32 VI_NTSC = 0;
constexpr u32 VI_PAL = 1;
constexpr u32 VI_MPAL = 2;
constexpr u32 VI_DEBUG = 3;  // a development unit's output; no standard mode exists for it
constexpr u32 VI_EURGB60 = 5;

// Scan modes.
constexpr u32 VI_INTERLACE = 0;
constexpr u32 VI_NON_INTERLACE = 1;
constexpr u32 VI_PROGRESSIVE = 2;

// A television mode is a format with a scan mode.
constexpr u32 VI_TVMODE(u32 format, u32 scan) { return format * 4 + scan; }
constexpr u32 VI_TVMODE_FORMAT(u32 mode) { return mode / 4; }
constexpr u32 VI_TVMODE_SCAN(u32 mode) { return mode % 4; }

// How the external frame buffer is read out: one field, or both fields of a frame.
constexpr u32 VI_XFBMODE_SF = 0;
constexpr u32 VI_XFBMODE_DF = 1;

void VIInit();
// Waits for the next retrace: the virtual clock moves on by one field
// (1/60 s, or 1/50 s on a 50 Hz mode).
void VIWaitForRetrace();
u32 VIGetRetraceCount();
// The format of the configured mode, or the television's before VIConfigure.
u32 VIGetTvFormat();
// The scan mode now on the output: the configured mode's, or before
// VIConfigure progressive when the console's settings chose it and a
// component cable is attached (the system menu left it so).
u32 VIGetScanMode();
// 1 when a cable that carries progressive scan is attached.
u32 VIGetDTVStatus();
void VIConfigure(const GXRenderModeObj* mode);
// Shows this external frame buffer from the retrace after the next flush.
void VISetNextFrameBuffer(void* frameBuffer);
// 0 while the screen saver has dimmed the screen.
u32 VIGetDimmingCount();
void VISetGamma(u32 gamma);
void VISetBlack(BOOL black);
// Commits the settings for the next frame; the graphics log starts a new frame.
void VIFlush();
