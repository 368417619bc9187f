/*
 * Keeps the video interface's state in one file-local record: retrace count, configured mode,
 * gamma, black and dimming flags, and a three-stage frame-buffer handoff. A buffer given to
 * VISetNextFrameBuffer moves to pending on VIFlush and to shown on the next VIWaitForRetrace, so
 * the order set, flush, retrace decides what the Host readers see. Before VIConfigure, format and
 * scan mode come from the host configuration; after it, from the configured mode's television
 * mode.
 */
#include "Console/VI.h"

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/VIHost.h"
#include "Console/OS.h"

namespace {

struct VideoState {
    u32 retraceCount = 0;
    bool dimmed = false;
    bool black = false;
    u32 gamma = 0;
    bool configured = false;
    GXRenderModeObj mode = {};
    void* nextFrameBuffer = nullptr;     // set, not yet flushed
    void* pendingFrameBuffer = nullptr;  // flushed, shown from the next retrace
    void* shownFrameBuffer = nullptr;
    u32 flushCount = 0;
};

VideoState video;

// The television's own format, from the host configuration.
u32 TelevisionFormat() {
    switch (HostGetConfig().videoMode) {
        case HOST_VIDEO_NTSC: return VI_NTSC;
        case HOST_VIDEO_PAL: return VI_PAL;
        case HOST_VIDEO_MPAL: return VI_MPAL;
        case HOST_VIDEO_EURGB60: return VI_EURGB60;
        case HOST_VIDEO_DEBUG: return VI_DEBUG;
    }
    // Reached only when the configured video mode matches none of the cases.
    return VI_NTSC;
}

}  // namespace

void VIInit() {}

void VIWaitForRetrace() {
    // PAL fields come at 50 Hz; every other format (EURGB60 among them) at 60 Hz.
    const bool fiftyHertz = VIGetTvFormat() == VI_PAL;
    // The format comes from the configured mode when there is one: VI_TVMODE(VI_PAL, VI_INTERLACE)
    // is 4, giving format 1 and a 1/50 s wait, while a configured EURGB60 mode waits 1/60 s.
    const OSTime field = fiftyHertz ? OS_TIMER_CLOCK / 50 : OS_TIMER_CLOCK / 60;
    // The caller waits for the field: other threads run meanwhile.
    OSSleepTicks(field);
    ++video.retraceCount;
    // A retrace with nothing pending keeps showing the previous buffer.
    if (video.pendingFrameBuffer) {
        video.shownFrameBuffer = video.pendingFrameBuffer;
        video.pendingFrameBuffer = nullptr;
    }
}

u32 VIGetRetraceCount() { return video.retraceCount; }

// A viTvMode of 22 splits into format 22 / 4 = 5 (EURGB60) and scan 22 % 4 = 2 (progressive).
u32 VIGetTvFormat() { return video.configured ? VI_TVMODE_FORMAT(video.mode.viTvMode) : TelevisionFormat(); }

u32 VIGetScanMode() {
    if (video.configured) {
        return VI_TVMODE_SCAN(video.mode.viTvMode);
    }
    const HostConfig& config = HostGetConfig();
    return config.componentCable && config.progressiveScan ? VI_PROGRESSIVE : VI_INTERLACE;
}

u32 VIGetDTVStatus() { return HostGetConfig().componentCable ? 1u : 0u; }

void VIConfigure(const GXRenderModeObj* mode) {
    // A null mode leaves any earlier configuration in force.
    if (!mode) {
        OSReport("VI: VIConfigure without a mode\n");
        return;
    }
    video.mode = *mode;
    video.configured = true;
}

void VISetNextFrameBuffer(void* frameBuffer) { video.nextFrameBuffer = frameBuffer; }

// The answer is inverted against the flag: 1 while the screen is not dimmed.
u32 VIGetDimmingCount() { return video.dimmed ? 0u : 1u; }

void VISetGamma(u32 value) { video.gamma = value; }

void VISetBlack(BOOL value) { video.black = value != FALSE; }

// What was drawn since the last flush is one frame of the graphics log.
void VIFlush() {
    // Only the last buffer set before a flush is taken; a flush with none set leaves the pending
    // buffer as it was.
    if (video.nextFrameBuffer) {
        video.pendingFrameBuffer = video.nextFrameBuffer;
        video.nextFrameBuffer = nullptr;
    }
    ++video.flushCount;
    HostGXEndFrame();
}

void HostSetScreenDimmed(bool value) { video.dimmed = value; }

bool HostIsScreenBlack() { return video.black; }

u32 HostGetGamma() { return video.gamma; }

const GXRenderModeObj* HostVIGetMode() { return video.configured ? &video.mode : nullptr; }

void* HostVIGetFrameBuffer() { return video.shownFrameBuffer; }

void* HostVIGetNextFrameBuffer() { return video.pendingFrameBuffer; }

u32 HostVIGetFlushCount() { return video.flushCount; }

// Also clears the configured flag, so format and scan mode fall back to the host configuration.
void HostResetVideo() { video = VideoState(); }
