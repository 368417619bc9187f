#include "Library/Graphics/wii/RenderDevice.h"

#include "Console/Host.h"
#include "Console/OS.h"
#include "Console/VI.h"

namespace {

constexpr uint32_t VI_NTSC = 0;
constexpr uint32_t VI_PAL = 1;

}  // namespace

bool RenderDevice::Init() {
    tvFormat = HostGetConfig().videoMode == HOST_VIDEO_PAL ? VI_PAL : VI_NTSC;
    VISetBlack(TRUE);
    VIWaitForRetrace();
    VIFlush();
    VIWaitForRetrace();
    minDeltaTime = tvFormat == VI_PAL ? 0.04f : 1.0f / 30.0f;
    return true;
}

void RenderDevice::Present() {
    if (currentFrame >= skipFrames && framerateLimiter) {
        const float rate = static_cast<float>(OS_BUS_CLOCK / 4);
        while (static_cast<float>(OSGetTick() - lastTick) / rate < minDeltaTime) {
            OSYieldThread();
        }
        lastTick = OSGetTick();
    }
    if (currentFrame < skipFrames) {
        VISetBlack(FALSE);
    }
    VIFlush();
    ++currentFrame;
}
