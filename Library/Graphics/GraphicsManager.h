#pragma once
// The singleton through which every draw of the program passes. It owns the
// render device and the back-buffer target, keeps the current value of every
// render state so that only values that differ from what the device last
// received are passed on, keeps the world, view and projection matrix stacks
// (a changed top reaches the device just before the next draw), and creates
// vertex units, index streams, batches and device textures.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/PrimitiveType.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/Matrix4.h"
#include "Library/Util/Rect.h"

class AttributeStream;
class Batch;
class Color;
class Frustum;
class Light;
class RenderTarget;
class Texture;
class Vector2;
class Vector3;
class VertexDescriptor;
class VertexUnit;

enum MatrixStack {
    MATRIXSTACK_WORLD = 0,
    MATRIXSTACK_VIEW = 1,
    MATRIXSTACK_PROJECTION = 2,
    MATRIXSTACK_COUNT = 3,
};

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

    // Starts the device, sizes the back buffer to its screen, puts one
    // identity on each stack (a perspective on the projection stack) and
    // sends the default states.
    bool Init(void* handle);
    // Lets go of the textures, then deletes the device and the back-buffer target.
    void Exit();
    // False when the device refuses; after a lost device every cached state is resent.
    bool BeginRender();
    void EndRender();
    void Present();
    void Sync();

    // ---- Matrices ----

    void PushMatrix(MatrixStack stack);
    void PopMatrix(MatrixStack stack);
    const Matrix4& GetMatrix(MatrixStack stack) const;
    void SetMatrix(const Matrix4& matrix, MatrixStack stack);
    // top = matrix x top: the matrix applies first.
    void MultMatrix(const Matrix4& matrix, MatrixStack stack);
    // Sends each changed top (world, view, projection) to the device.
    void ApplyMatrices();
    void ApplyMatrix(MatrixStack stack);
    void SetTextureMatrix(const Matrix4& matrix, int stage);
    Frustum CalcFrustum() const;
    Vector3 GetCameraPosition() const;
    float GetCameraDistance(const Vector3& point) const;
    // The point through the stacks from the given one on (world: world x
    // view x projection), divided by w; any other value leaves it as it is.
    Vector3 Transform(const Vector3& point, MatrixStack from) const;
    bool IsMatrixDirty(MatrixStack stack) const { return matrixDirty[stack]; }
    int GetStackDepth(MatrixStack stack) const { return static_cast<int>(matrixStacks[stack].size()); }

    // ---- States ----

    // Passes the state on when it differs from the cached one (or always
    // with force) and caches it. A TEXTURE state binds the texture's handle.
    void ApplyState(const RenderState& state, bool force);
    // The entries in list order.
    void ApplyStates(const RenderStates& states, bool force);
    // Resends every cached state (after the device was lost).
    void ForceStates();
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
    bool SupportsState(const RenderState& state) const;
    // The cached texture of the stage has alpha.
    bool IsTextureWithAlpha(int stage) const { return isTextureWithAlpha[stage]; }

    // Binds the texture (null for none) unless the stage already has it.
    void SetActiveTexture(int stage, Texture* texture, bool force);
    void SetActiveLight(int slot, Light* light);
    void SetClearFlags(bool clearColor, bool clearZ);
    void SetClearColor(const Color& color);

    // ---- Resources and drawing ----

    bool SupportsVertexFormat(const VertexDescriptor& descriptor) const;
    // One device vertex buffer per buffer of the descriptor.
    VertexUnit* CreateVertexUnit(const VertexDescriptor& descriptor, int elements);
    void SetVertexUnit(VertexUnit* unit, bool force);
    void SetIndexStream(AttributeStream* stream, bool force);
    static AttributeDescription CreateIndexStreamDescription(AttributeType type);
    // An unsupported type falls back to 16-bit indices with a warning.
    AttributeStream* CreateIndexStream(AttributeType type, int elements);

    // A device texture handle, or null.
    void* CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget);
    // Unbinds the handle from every stage that has it, then the device destroys it.
    void DestroyTexture(void* handle);

    Batch* CreateBatch(const VertexDescriptor& descriptor, AttributeStream* indexStream, int baseVertexIndex,
                       int minIndex, int vertexCount, int startIndex, int primitiveCount, PrimitiveType type);
    void ChangeBatch(Batch* batch, const VertexDescriptor& descriptor, AttributeStream* indexStream,
                     int baseVertexIndex, int minIndex, int vertexCount, int startIndex, int primitiveCount,
                     PrimitiveType type);
    void DestroyBatch(Batch* batch);
    // Drawn unless the cached RENDER_MASK filters it out by the bound textures' alpha.
    void RenderBatch(Batch* batch);
    void RenderIndexedPrimitives(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                 int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                                 int primitiveCount, PrimitiveType type);

    // ---- Targets and viewport ----

    RenderTarget* GetRenderTarget() const { return renderTarget; }
    RenderTarget* GetBackBuffer() const { return backBuffer; }
    // Draws into the target (null: the back buffer) over its whole size.
    void SetRenderTarget(RenderTarget* target, bool clear, const Color& color);
    void BeginRenderTarget(RenderTarget* target);
    void EndRenderTarget();
    // Copies a rectangle of the frame into the target's texture.
    void StretchToRenderTarget(RenderTarget* target, const IRect& source, const IRect& destination, bool clearColor,
                               bool clearZ, const Color& color);
    void CopyToRenderTarget(RenderTarget* target, const IRect& source, const Vector2& position, bool clearColor,
                            bool clearZ, const Color& color);
    void CopyHalfToRenderTarget(RenderTarget* target, const IRect& source, const Vector2& position,
                                bool clearColor, bool clearZ, const Color& color);
    void SetViewPort(const IRect& rect);
    void SetScissorRect(const IRect& rect);
    // Fills the rectangle (render-target pixels) with the colour: the device
    // clears it where it can, otherwise an untextured immediate quad.
    void ColorRegion(const IRect& rect, Color color);
    const IRect& GetViewPort() const { return viewPort; }

    bool Supports(Capability capability) const;
    int GetCapabilityInt(Capability capability) const;
    float GetCapabilityFloat(Capability capability) const;
    std::vector<RenderDevice::DisplayMode> GetSupportedDisplayModes() const;
    bool SupportsFormat(ImageFormat format) const;
    RenderDevice* GetRenderDevice() const { return renderDevice; }
    bool IsInBeginRender() const { return inBeginRender; }
    VertexUnit* GetVertexUnit() const { return currentVertexUnit; }
    AttributeStream* GetIndexStream() const { return currentIndexStream; }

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
    void InitDefaultRenderStates();
    // The cache entry of the state's id and stage; null for ids and stages outside the cache.
    RenderState* FindCacheEntry(RenderState::State id, int index);
    const RenderState* FindCacheEntry(RenderState::State id, int index) const;

    RenderTarget* renderTarget = nullptr;  // current target
    IRect viewPort;
    bool inBeginRender = false;
    RenderDevice* renderDevice = nullptr;  // owned
    RenderState renderStatesSimple[RenderState::COUNT_SIMPLE];
    RenderState renderStatesComplex[RenderState::COUNT_COMPLEX][RenderState::STAGE_COUNT];
    bool isTextureWithAlpha[RenderState::STAGE_COUNT] = {};
    int windowWidth = 800;
    int windowHeight = 600;
    bool fullScreen = false;
    VertexUnit* currentVertexUnit = nullptr;
    AttributeStream* currentIndexStream = nullptr;
    std::vector<Matrix4> matrixStacks[MATRIXSTACK_COUNT];
    bool matrixDirty[MATRIXSTACK_COUNT] = {};
    // The back-buffer target, owned; renderTarget points elsewhere while
    // another target is drawn into.
    RenderTarget* backBuffer = nullptr;
};
