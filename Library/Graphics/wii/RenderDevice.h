#pragma once
// The console's render device: video mode, frames drawn in one or two halves
// and presented at the frame limit.
//
// The frame side (limiter, halves, lost state) is what the main loop needs
// now; state registers, buffers and textures come with the rest of the device.

#include <cstdint>

class RenderDevice {
public:
    enum Phase {
        PHASE_NONE = -1,
        PHASE_TOP = 0,
        PHASE_BOTTOM = 1,
    };

    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 456;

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

    uint32_t skipFrames = 1;
    uint64_t currentFrame = 0;
    uint32_t tvFormat = 0;
    bool antiAlias = true;
    Phase phase = PHASE_NONE;
    bool framerateLimiter = true;
    uint32_t lastTick = 0;
    float minDeltaTime = 0.0f;
    bool isLost = false;
};
