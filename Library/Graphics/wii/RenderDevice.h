#pragma once
// The console's render device under the graphics manager. Here are the
// frames (drawn in one or two halves and presented at the frame limit), the
// draw-sync tokens that say when the processor is done with a resource, the
// device textures (creation, locking, palettes, binding to the texture maps)
// and the per-stage texture matrices. The video-mode tables, the frame
// buffers, geometry, batches and the register half that turns render states
// into processor registers come with the rest of the device.

#include <cstdint>

#include "Console/GX.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Math/Matrix4.h"

class IRect;
class TextureHandle;

class RenderDevice {
public:
    enum Phase {
        PHASE_NONE = -1,
        PHASE_TOP = 0,
        PHASE_BOTTOM = 1,
    };

    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 456;

    RenderDevice() = default;
    // Frees the white texture and empties the palette manager.
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Frames.
    bool Init();
    bool BeginRender() { return true; }
    void EndRender() {}
    void Present();
    void Sync() {}

    int GetScreenWidth() const { return SCREEN_WIDTH; }
    int GetScreenHeight() const { return SCREEN_HEIGHT; }

    bool WasLost() const { return isLost; }
    void SetLost(bool lost) { isLost = lost; }
    bool IsAntiAliasing() const { return antiAlias; }
    void SetPhase(Phase newPhase) { phase = newPhase; }
    Phase GetPhase() const { return phase; }
    uint64_t GetCurrentFrame() const { return currentFrame; }

    // Tokens. The processor carries 16 bits; the full 32-bit value is rebuilt
    // from the wraps seen while reading back.
    u32 SetToken();
    u32 GetToken();
    // Reached, or so far ahead (more than 16384) that it counts as passed.
    bool TokenReached(u32 token);
    void WaitForToken(u32 token, const char* name);

    // Textures.
    void* CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget);
    // Waits for the handle's last draw, unbinds it from every map, gives its
    // palette slot back and deletes it.
    void DestroyTexture(void* handle);
    // Waits for the handle's last draw unless the flag is read-only or no-overwrite.
    unsigned char* LockTexture(void* handle, int mipLevel, IRect& rect, LockFlag flag, int& pitch);
    void UnlockTexture(void* handle, int mipLevel);
    // Shares the 256-entry palette through the palette manager; a texture
    // that moves to another slot gives its old one back.
    void SetPalette(void* handle, const uint32_t* palette);
    // A null handle binds the white texture; binding marks the stage's sampler.
    void SetActiveTexture(int stage, void* handle);
    bool SupportsFormat(ImageFormat format) const;

    bool Supports(int capability) const;
    int GetCapabilityInt(int capability) const;

    // Takes a render state from the graphics manager's cache; the register
    // half that records and writes it is not built yet.
    void SetRenderState(const RenderState& state);
    // Stores the stage's texture matrix for the next draw.
    void ApplyTextureMatrix(const Matrix4& matrix, int stage);

    TextureHandle* GetBoundTexture(int stage) const { return textures[stage]; }
    const Matrix4& GetTextureMatrix(int stage) const { return textureMatrices[stage]; }
    bool IsSamplerDirty(int stage) const { return dirtySampler[stage]; }
    bool IsTextureMatrixDirty(int stage) const { return dirtyTextureMatrix[stage]; }

    u32 lockToken = 0;      // next token to issue
    u16 lastReadToken = 0;  // low 16 bits last read back
    u32 overflowCount = 0;  // wraps of the value read back
    uint32_t skipFrames = 1;
    uint64_t currentFrame = 0;
    uint32_t tvFormat = 0;
    bool antiAlias = true;
    Phase phase = PHASE_NONE;
    bool framerateLimiter = true;
    uint32_t lastTick = 0;
    float minDeltaTime = 0.0f;
    bool isLost = false;

private:
    static constexpr u32 TOKEN_AHEAD_LIMIT = 16384;

    TextureHandle* nullTexture = nullptr;  // white 4 x 4 for an empty stage (made at start-up)
    TextureHandle* textures[RenderState::STAGE_COUNT] = {};
    bool dirtySampler[RenderState::STAGE_COUNT] = {};
    Matrix4 textureMatrices[RenderState::STAGE_COUNT];
    bool dirtyTextureMatrix[RenderState::STAGE_COUNT] = {};
};
