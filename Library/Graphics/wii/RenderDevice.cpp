#include "Library/Graphics/wii/RenderDevice.h"

#include "Console/Host.h"
#include "Console/OS.h"
#include "Console/VI.h"
#include "Library/Graphics/wii/PaletteManager.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Threads/Thread.h"
#include "Library/Util/Rect.h"

RenderDevice::~RenderDevice() {
    delete nullTexture;
    nullTexture = nullptr;
    if (PaletteManager::HasInstance()) {
        PaletteManager::Instance()->Exit();
    }
}

// ---- Frames ----------------------------------------------------------------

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

// ---- Tokens ----------------------------------------------------------------

u32 RenderDevice::SetToken() {
    GXSetDrawSync(static_cast<u16>(lockToken));
    return lockToken++;
}

u32 RenderDevice::GetToken() {
    const u16 token = GXReadDrawSync();
    if (token < lastReadToken) {
        ++overflowCount;
    }
    lastReadToken = token;
    return static_cast<u32>(token) + (overflowCount << 16);
}

bool RenderDevice::TokenReached(u32 token) {
    const u32 current = GetToken();
    return current >= token || token - current > TOKEN_AHEAD_LIMIT;
}

void RenderDevice::WaitForToken(u32 token, const char*) {
    while (!TokenReached(token)) {
        Thread::Sleep(0);
    }
}

// ---- Textures --------------------------------------------------------------

void* RenderDevice::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool) {
    return new TextureHandle(width, height, format, mipLevels);
}

void RenderDevice::DestroyTexture(void* handle) {
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    if (!texture) {
        return;
    }
    WaitForToken(texture->renderToken, "DestroyTexture");
    for (TextureHandle*& bound : textures) {
        if (bound == texture) {
            bound = nullptr;
        }
    }
    // The slot would otherwise stay taken for the rest of the run.
    if (texture->lut >= 0 && PaletteManager::HasInstance()) {
        PaletteManager::Instance()->Remove(texture->lut);
    }
    delete texture;
}

unsigned char* RenderDevice::LockTexture(void* handle, int mipLevel, IRect& rect, LockFlag flag, int& pitch) {
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    if (!texture) {
        return nullptr;
    }
    if (flag != LOCKFLAG_READONLY && flag != LOCKFLAG_NOOVERWRITE) {
        WaitForToken(texture->renderToken, "LockTexture");
    }
    return texture->Lock(rect, mipLevel, flag, pitch);
}

void RenderDevice::UnlockTexture(void* handle, int mipLevel) {
    if (handle) {
        static_cast<TextureHandle*>(handle)->Unlock(mipLevel);
    }
}

void RenderDevice::SetPalette(void* handle, const uint32_t* palette) {
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    if (!texture || !palette) {
        return;
    }
    PaletteManager* palettes = PaletteManager::Instance();
    const int slot = palettes->Add(palette);
    if (slot < 0) {
        return;
    }
    if (slot == texture->lut) {
        // Refilling the same palette must not count the texture twice.
        palettes->Remove(slot);
        return;
    }
    if (texture->lut >= 0) {
        palettes->Remove(texture->lut);
    }
    texture->SetLut(slot);
}

void RenderDevice::SetActiveTexture(int stage, void* handle) {
    if (stage < 0 || stage >= RenderState::STAGE_COUNT) {
        return;
    }
    TextureHandle* texture = handle ? static_cast<TextureHandle*>(handle) : nullTexture;
    if (textures[stage] == texture) {
        return;
    }
    if (texture) {
        texture->Bind(stage);
    }
    textures[stage] = texture;
    dirtySampler[stage] = true;
}

bool RenderDevice::SupportsFormat(ImageFormat format) const {
    switch (format) {
        case FORMAT_I8:
        case FORMAT_R5G6B5:
        case FORMAT_RGB5A3:
        case FORMAT_A8R8G8B8:
        case FORMAT_DXT1: return true;
        default: return false;
    }
}

bool RenderDevice::Supports(int capability) const {
    switch (capability) {
        case 0:
        case 3:
        case 4:
        case 5:
        case 8: return true;
        default: return false;
    }
}

int RenderDevice::GetCapabilityInt(int capability) const {
    switch (capability) {
        case 9:
        case 10: return 1024;
        case 11: return 16;
        case 12: return 8;
        default: return 0;
    }
}

// ---- States ----------------------------------------------------------------

void RenderDevice::SetRenderState(const RenderState&) {}

void RenderDevice::ApplyTextureMatrix(const Matrix4& matrix, int stage) {
    if (stage < 0 || stage >= RenderState::STAGE_COUNT) {
        return;
    }
    textureMatrices[stage] = matrix;
    dirtyTextureMatrix[stage] = true;
}
