#pragma once
// The singleton through which every draw of the program passes. It owns the
// render device and the back-buffer target, and keeps the current value of
// every render state, so that only values that differ from what the device
// last received are passed on.
//
// Here are the frame, the state cache, the texture bindings and the device
// textures; the matrix stacks, the viewport, geometry and drawing come with
// the rest of the graphics manager.

#include "Library/Base/Singleton.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/RenderState.h"

class Matrix4;
class RenderDevice;
class RenderTarget;
class Texture;

class GraphicsManager : public Singleton<GraphicsManager> {
public:
    // What the device can do; only these numbers carry meaning.
    enum Capability {
        CAPABILITY_NONPOW2_TEXTURES = 5,    // textures of any size
        CAPABILITY_NONPOW2_MIPMAPS = 6,     // ... with mip levels
        CAPABILITY_CLEAR_REGION = 7,        // the device clears a rectangle itself
        CAPABILITY_DEPTH_BIAS = 8,
        CAPABILITY_MAX_TEXTURE_WIDTH = 9,
        CAPABILITY_MAX_TEXTURE_HEIGHT = 10,
        CAPABILITY_MAX_COMBINER_STAGES = 11,
        CAPABILITY_MAX_TEXTURE_STAGES = 12,
    };

    // Every cache entry holds NONE (never sent); an 800 x 600 back-buffer target and the device.
    GraphicsManager();
    ~GraphicsManager() override;

    // Starts the device and sizes the back-buffer target to its screen.
    bool Init(void* handle);
    // Lets go of the textures, then deletes the device and the back-buffer target.
    void Exit();
    bool BeginRender();
    void EndRender();
    void Present();
    void Sync();

    // Passes the state on when it differs from the cached one (or always
    // with force) and caches it. A TEXTURE state binds the texture's handle.
    void ApplyState(const RenderState& state, bool force);
    // The entries in list order.
    void ApplyStates(const RenderStates& states, bool force);
    // Every global state that has been sent.
    void SaveStates(RenderStates& out) const;
    // For exactly the states of `states` that would change something, the
    // cached values to restore (states never sent are left out).
    void SaveStates(const RenderStates& states, RenderStates& backupStates) const;
    // The cached entry of a state at a stage (-1 for the global states).
    const RenderState& GetRenderState(RenderState::State id, int index) const;
    const RenderState& GetRenderStateSimple(int id) const { return renderStatesSimple[id]; }
    const RenderState& GetRenderStateComplex(int id, int stage) const {
        return renderStatesComplex[id - RenderState::COUNT_SIMPLE][stage];
    }
    // The cached texture of the stage has alpha.
    bool IsTextureWithAlpha(int stage) const { return isTextureWithAlpha[stage]; }

    // Binds the texture (null for none) unless the stage already has it.
    void SetActiveTexture(int stage, Texture* texture, bool force);
    void SetTextureMatrix(const Matrix4& matrix, int stage);

    // A device texture handle, or null.
    void* CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget);
    // Unbinds the handle from every stage that has it, then the device destroys it.
    void DestroyTexture(void* handle);

    bool Supports(Capability capability) const;
    bool SupportsFormat(ImageFormat format) const;
    RenderTarget* GetRenderTarget() const { return renderTarget; }
    RenderDevice* GetRenderDevice() const { return renderDevice; }

    bool IsFullScreen() const { return fullScreen; }
    bool IsWindowed() const { return !fullScreen; }
    void SetFullScreen(bool value) { fullScreen = value; }
    int GetWindowWidth() const { return windowWidth; }
    int GetWindowHeight() const { return windowHeight; }
    // Only stored: the television output has one size.
    void Resize(int width, int height) {
        windowWidth = width;
        windowHeight = height;
    }

private:
    // The cache entry of the state's id and stage; null for ids and stages outside the cache.
    RenderState* FindCacheEntry(RenderState::State id, int index);
    const RenderState* FindCacheEntry(RenderState::State id, int index) const;

    RenderTarget* renderTarget = nullptr;  // current target, owned
    bool inBeginRender = false;
    RenderDevice* renderDevice = nullptr;  // owned
    RenderState renderStatesSimple[RenderState::COUNT_SIMPLE];
    RenderState renderStatesComplex[RenderState::COUNT_COMPLEX][RenderState::STAGE_COUNT];
    bool isTextureWithAlpha[RenderState::STAGE_COUNT] = {};
    int windowWidth = 800;
    int windowHeight = 600;
    bool fullScreen = false;
};
