#pragma once
// Host controls and inspection of the video interface stand-in, for tests and the
// executable; the program's libraries call only Console/VI.h.

#include "Console/VI.h"

void HostSetScreenDimmed(bool dimmed);
bool HostIsScreenBlack();
u32 HostGetGamma();
// The mode last configured; null before VIConfigure.
const GXRenderModeObj* HostVIGetMode();
// The frame buffer on screen (null before the first one was shown) and the
// one committed for the next retrace.
void* HostVIGetFrameBuffer();
void* HostVIGetNextFrameBuffer();
u32 HostVIGetFlushCount();
void HostResetVideo();
