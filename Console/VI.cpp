#include "Console/VI.h"

#include "Console/GX.h"
#include "Console/Host.h"
#include "Console/OS.h"

namespace {

u32 retraceCount = 0;
bool dimmed = false;
bool black = false;
u32 gamma = 0;

}  // namespace

void VIInit() {}

void VIWaitForRetrace() {
    const bool fiftyHertz = HostGetConfig().videoMode == HOST_VIDEO_PAL;
    const OSTime field = fiftyHertz ? OS_TIMER_CLOCK / 50 : OS_TIMER_CLOCK / 60;
    if (HostGetConfig().realTimeClock) {
        OSSleepTicks(field);
    } else {
        HostAdvanceClock(field);
    }
    ++retraceCount;
}

u32 VIGetRetraceCount() { return retraceCount; }

u32 VIGetDimmingCount() { return dimmed ? 0u : 1u; }

void VISetGamma(u32 value) { gamma = value; }

void VISetBlack(BOOL value) { black = value != FALSE; }

// What was drawn since the last flush is one frame of the graphics log.
void VIFlush() { HostGXEndFrame(); }

void HostSetScreenDimmed(bool value) { dimmed = value; }

bool HostIsScreenBlack() { return black; }

u32 HostGetGamma() { return gamma; }

void HostResetVideo() {
    retraceCount = 0;
    dimmed = false;
    black = false;
    gamma = 0;
}
