#pragma once
// The console's render device under the graphics manager: everything that
// talks to the video interface and the graphics processor. Here are the video
// mode, the embedded and external frame buffers (a frame is drawn in one pass,
// or with anti-aliasing in a top and a bottom half, then presented at no more
// than 30 frames a second, 25 on PAL), the draw-sync tokens that say when the
// processor is done with a resource, vertex and index buffers, display-list
// batches and immediate indexed drawing, device textures, the matrices, and
// the processor's fixed-function register state. Render states arrive one by
// one from the graphics manager's cache; they are recorded and written in
// dirty groups just before the next draw.

#include <cstdint>
#include <vector>

#include "Console/GX.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/PrimitiveType.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Math/Matrix4.h"
#include "Library/Util/Color.h"

class AttributeDescription;
class AttributeStream;
class Batch;
class IRect;
class Light;
class TextureHandle;
class VertexDescriptor;
class VertexUnit;

class RenderDevice {
public:
    enum Phase {
        PHASE_NONE = -1,
        PHASE_TOP = 0,
        PHASE_BOTTOM = 1,
    };

    struct DisplayMode {
        u32 width;
        u32 height;
        u32 refreshRate;
    };

    // The logical frame height of every video mode.
    static constexpr int SCREEN_HEIGHT = 456;
    // Frame line 226 lands on line 0 of the embedded frame buffer in the bottom half.
    static constexpr int BOTTOM_HALF_OFFSET = 226;
    static constexpr u32 FIFO_SIZE = 0x40000;
    static constexpr int GARBAGE_BUFFER_SIZE = 2560;
    static constexpr int STAGE_COUNT = RenderState::STAGE_COUNT;
    static constexpr int MAX_ACTIVE_BUFFERS = 16;
    // The largest texture side the processor takes, in texels (capabilities 9 and 10).
    static constexpr int MAX_TEXTURE_SIZE = 1024;
    static constexpr int LIGHT_COUNT = 8;

    RenderDevice();
    // Frees the FIFO, the frame buffers and the white texture, and empties the palette manager.
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // ---- Initialisation and frame ----

    // The video mode, the FIFO, the frame buffers, the processor's set-up and
    // the white texture. Always true.
    bool Init();
    bool BeginRender();
    // Copies the embedded frame buffer (or the current half of it) into the external one.
    void EndRender();
    // Waits for the frame, holds the frame limit and shows the external frame buffer.
    void Present();
    // Issues a token and waits until the processor reaches it.
    void Sync();

    int GetScreenWidth() const { return renderMode.fbWidth; }
    int GetScreenHeight() const { return SCREEN_HEIGHT; }
    // What the display copy clears.
    void SetClearFlags(bool clearColor, bool clearZ);
    bool WasLost() const { return isLost; }
    void SetLost(bool lost) { isLost = lost; }
    bool IsAntiAliasing() const { return antiAlias; }
    bool IsWideScreen() const { return wideScreen; }
    bool IsProgressive() const { return progressiveMode; }
    u32 GetTvFormat() const { return tvFormat; }
    void SetPhase(Phase newPhase) { phase = newPhase; }
    Phase GetPhase() const { return phase; }
    uint64_t GetCurrentFrame() const { return currentFrame; }
    const GXRenderModeObj& GetRenderMode() const { return renderMode; }
    u16 GetCopyLines() const { return copyLines; }
    u32 GetBufferOffset() const { return bufferOffset; }
    float GetMinDeltaTime() const { return minDeltaTime; }
    unsigned char* GetFrameBuffer(int index) const { return index == 0 ? frameBuffer1 : frameBuffer2; }
    unsigned char* GetCurrentBuffer() const { return currentBuffer; }
    unsigned char* GetGarbageBuffer() const { return garbageBuffer; }

    // Only prints that it is not supported: the graphics manager draws regions itself.
    void Clear(const IRect& rect, bool clearColor, Color color, bool clearZ, float z);
    void SetRenderTarget(void*, bool, const Color&) {}
    void SetViewPort(float x, float y, float width, float height, float nearZ, float farZ);
    void SetScissorRect(const IRect& rect);
    std::vector<DisplayMode> GetSupportedDisplayModes() const;
    void BeginCountPixels();
    // The pixels that entered the colour stage since BeginCountPixels.
    u32 EndCountPixels();
    // Arms a processor break point at the FIFO's write position.
    void SetBreakPoint();
    static void BreakPointReached();
    static void WarningCallback(GXWarningLevel level, u32 id, const char* text);

    bool Supports(int capability) const;
    int GetCapabilityInt(int capability) const;
    float GetCapabilityFloat(int) const { return 0.0f; }

    // The steps of Init, in their order.
    void InitTvFormat();
    void InitProgressiveMode();
    void InitWideScreen();
    void InitRenderMode();

    // ---- Tokens ----

    // The processor carries 16 bits; the full 32-bit value is rebuilt from the
    // wraps seen while reading back.
    u32 SetToken();
    u32 GetToken();
    // Reached, or so far ahead (more than 16384) that it counts as passed.
    bool TokenReached(u32 token);
    // Sleeps until the token has been reached; the name labels the wait.
    void WaitForToken(u32 token, const char* name);

    // ---- Geometry ----

    // A buffer handle points at its first data byte; the 32-bit word before
    // it holds the token of the buffer's last draw.
    void* CreateVertexBuffer(int length);
    void* CreateIndexBuffer(int indexCount, const AttributeDescription& description);
    // Waits for the buffer's last draw, forgets it as an active buffer and frees it.
    void DestroyBuffer(void* handle);
    // Frees a buffer without waiting (once no processor can read it).
    static void FreeBuffer(void* handle);
    static u32 GetBufferToken(const void* handle);
    // Waits for the buffer's last draw unless the flag is read-only or no-overwrite.
    void* LockBuffer(void* handle, int offset, int length, LockFlag flag);
    // Unless read-only: writes the range back and drops the processor's vertex cache.
    void UnlockBuffer(void* handle, int offset, int length, LockFlag flag);
    // Declares every attribute as 16-bit indexed into its stream's buffer.
    void SetActiveVertexUnit(VertexUnit* unit);
    // Indices travel inside each draw.
    void SetActiveIndexStream(AttributeStream*) {}
    // A display list of the indices; null when the index stream cannot be drawn.
    Batch* CreateBatch(const VertexDescriptor& descriptor, AttributeStream* indexStream, int baseVertexIndex,
                       int minIndex, int vertexCount, int startIndex, int primitiveCount, PrimitiveType type);
    // Rebuilds the list in place (a larger one when it no longer fits).
    void ChangeBatch(Batch* batch, const VertexDescriptor& descriptor, AttributeStream* indexStream,
                     int baseVertexIndex, int minIndex, int vertexCount, int startIndex, int primitiveCount,
                     PrimitiveType type);
    void RenderBatch(Batch* batch);
    void DestroyBatch(Batch* batch);
    // Writes the indices into the command stream.
    void RenderIndexedPrimitives(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                 int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                                 int primitiveCount, PrimitiveType type);
    static int CalcIndexCount(PrimitiveType type, int primitiveCount);
    static int CalcPrimitiveCount(PrimitiveType type, int indexCount);
    bool SupportsIndexType(const AttributeDescription& description) const;
    bool SupportsAttribute(const AttributeDescription& description) const;
    // Bytes of a display list of `indices` indices of `indexSize` bytes for
    // `attributes` attributes: a 3-byte header and the indices, padded to 32.
    static int CalcDisplayListLength(int indexSize, int indices, int attributes);

    // ---- Textures ----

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
    // Copies a rectangle of the embedded frame buffer into the texture (from
    // its origin; the destination rectangle is not used), clearing what the flags say.
    void CopyToRenderTarget(void* handle, const IRect& source, const IRect& destination, bool clearColor,
                            bool clearZ, const Color& color);

    // ---- Matrices ----

    void ApplyWorldMatrix(const Matrix4& matrix);
    void ApplyViewMatrix(const Matrix4& matrix);
    // Perspective when element 15 is 0, orthographic otherwise.
    void ApplyProjectionMatrix(const Matrix4& matrix);
    void SetModelViewMatrix(const Matrix4& modelView);
    void SetProjection(const Matrix4& matrix, bool perspective);
    const Matrix4& GetWorldMatrix() const { return worldMatrix; }
    const Matrix4& GetViewMatrix() const { return viewMatrix; }
    const Matrix4& GetProjectionMatrix() const { return projectionMatrix; }

    // ---- Register state ----

    // Records one state; ids above 42 are ignored.
    void SetRenderState(const RenderState& state);
    bool SupportsState(const RenderState& state) const;
    // Every register group is written again at the next draw (after a lost device).
    void SetRenderStatesDirty();
    // Writes the dirty register groups; every draw calls it first.
    void UpdateRenderStates();
    // Stores the stage's texture matrix for the next draw.
    void ApplyTextureMatrix(const Matrix4& matrix, int stage);
    // The light of hardware slot 0 to 7 (null for none); takes effect with the lights.
    void SetActiveLight(int slot, Light* light);

    TextureHandle* GetBoundTexture(int stage) const { return textures[stage]; }
    TextureHandle* GetNullTexture() const { return nullTexture; }
    const Matrix4& GetTextureMatrix(int stage) const { return textureMatrices[stage]; }
    bool IsSamplerDirty(int stage) const { return dirtySampler[stage]; }
    bool IsTextureMatrixDirty(int stage) const { return dirtyTextureMatrix[stage]; }
    RenderState::CombinerOperation GetColorOp(int stage) const { return colorOp[stage]; }
    RenderState::CombinerOperation GetAlphaOp(int stage) const { return alphaOp[stage]; }
    int GetActiveBufferCount() const { return activeBufferCount; }
    void* GetActiveBuffer(int index) const { return activeBuffers[index]; }

    // Anti-aliased rendering in two halves (on by default); chosen before Init.
    void SetAntiAliasing(bool on) { antiAlias = on; }
    void SetFramerateLimiter(bool on) { framerateLimiter = on; }
    u32 GetFrameFinished() const { return frameFinished; }

private:
    static constexpr u32 TOKEN_AHEAD_LIMIT = 16384;
    static constexpr int BUFFER_TOKEN_BYTES = 4;

    static GXTevStageID Stage(int stage);
    static void CopyMatrix(Matrix4& target, const Matrix4& source);

    void InitFifo();
    void AllocateFrameBuffer();
    void FreeFrameBuffer();
    void InitGX();
    void InitVI();
    // Only 16-bit index streams holding the indices asked for can be drawn
    // (every attribute is declared 16-bit indexed); anything else is logged.
    bool CheckIndexStream(const char* caller, const AttributeStream* indexStream, int startIndex, int count) const;
    void FillDisplayList(u8* list, int length, AttributeStream* indexStream, const VertexDescriptor& descriptor,
                         int baseVertexIndex, int startIndex, int primitiveCount, PrimitiveType type);
    // Stamps a draw's token into the bound textures and the active buffers.
    void StampToken(u32 token);

    void UpdateFog();
    void UpdateSampler(int stage);
    void UpdateTextureSource(int stage);
    void ApplyTextureMatrixHW(const Matrix4& matrix, int stage);
    void SetColorCombiner(int stage);
    void SetAlphaCombiner(int stage);
    // The colour channel a stage's colour operation reads (GX_COLOR0A0 or none).
    GXChannelID CalcChannelId(int stage) const;
    // Whether the stage's colour operation reads the argument (with the select rule).
    bool CalcChannelId(int stage, RenderState::CombinerArgument argument) const;
    GXTexMapID CalcMapId(int stage) const;
    GXTexCoordID CalcTexCoordId(int stage) const;
    void UpdateTevOrder();
    void UpdateLights(bool usesVertexColor);
    void UpdateAlphaCompare();

    // Video, frames and tokens.
    u32 lockToken = 0;          // next token to issue
    u32 lastFrameFinished = 0;  // token of the previous presented frame
    u32 frameFinished = 0;      // token issued by the last Present
    u16 lastReadToken = 0;      // low 16 bits last read back
    u32 overflowCount = 0;      // wraps of the value read back
    uint32_t skipFrames = 1;    // first frames: no limiter, the picture switched on
    uint64_t currentFrame = 0;
    u32 tvFormat = 0;
    bool progressiveMode = false;
    bool wideScreen = false;
    bool antiAlias = true;
    GXRenderModeObj renderMode;
    Phase phase = PHASE_NONE;
    u16 copyLines = 0;
    u32 bufferOffset = 0;
    bool framerateLimiter = true;
    u32 lastTick = 0;
    float minDeltaTime = 0.0f;
    unsigned char* fifoBuffer = nullptr;
    unsigned char* frameBuffer1 = nullptr;
    unsigned char* frameBuffer2 = nullptr;
    unsigned char* garbageBuffer = nullptr;
    unsigned char* currentBuffer = nullptr;
    Matrix4 worldMatrix;
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;

    // Register groups.
    bool dirtyBlend = false;
    bool dirtyAlphaCompare = false;
    bool dirtyZ = false;
    bool dirtyClear = false;
    bool lightingEnabled = false;
    bool dirtyFBWrite = false;
    GXBlendMode blendType = GX_BM_NONE;
    GXBlendFactor blendSrcFactor = GX_BL_SRCALPHA;
    GXBlendFactor blendDestFactor = GX_BL_INVSRCALPHA;
    GXLogicOp blendOp = GX_LO_CLEAR;
    bool zEnable = true;
    GXCompare zFunc = GX_LEQUAL;
    bool zWriteEnable = true;
    Color clearColor;
    u32 ambient = 0xFF000000u;  // 0xAARRGGBB
    u32 clearZ = 0xFFFFFF;
    GXCompare alphaCompare = GX_GEQUAL;
    u8 alphaReference = 0;
    bool alphaTest = false;
    bool isLost = false;
    bool zClearFlag = true;
    bool colorClearFlag = false;
    bool doColorWrite = true;
    bool doAlphaWrite = true;

    // Textures and buffers.
    TextureHandle* nullTexture = nullptr;  // white 4 x 4 for an empty stage (made by Init)
    TextureHandle* textures[STAGE_COUNT] = {};
    void* activeBuffers[MAX_ACTIVE_BUFFERS] = {};
    int activeBufferCount = 0;

    // Per stage.
    RenderState::Filter minFilter[STAGE_COUNT];
    RenderState::Filter mipFilter[STAGE_COUNT];
    RenderState::Filter magFilter[STAGE_COUNT];
    int maxAniso[STAGE_COUNT];
    RenderState::Address addressU[STAGE_COUNT];
    RenderState::Address addressV[STAGE_COUNT];
    bool dirtySampler[STAGE_COUNT] = {};
    bool dirtyColorCombiner[STAGE_COUNT] = {};
    bool dirtyAlphaCombiner[STAGE_COUNT] = {};
    Matrix4 textureMatrices[STAGE_COUNT];
    bool dirtyTextureMatrix[STAGE_COUNT] = {};
    bool dirtyTextureSource[STAGE_COUNT] = {};
    RenderState::TexCoord textureCoords[STAGE_COUNT];
    RenderState::CombinerTransform textureTransforms[STAGE_COUNT];
    RenderState::CombinerArgument colorArg1[STAGE_COUNT];
    RenderState::CombinerArgument colorArg2[STAGE_COUNT];
    RenderState::CombinerArgument alphaArg1[STAGE_COUNT];
    RenderState::CombinerArgument alphaArg2[STAGE_COUNT];
    RenderState::CombinerOperation colorOp[STAGE_COUNT];
    RenderState::CombinerOperation alphaOp[STAGE_COUNT];

    // Fog and lights.
    bool fogDirty = false;
    bool fogEnabled = false;
    GXFogType fogType = GX_FOG_NONE;
    float fogStart = 0.0f;
    float fogEnd = 100.0f;
    GXColor fogColor = {255, 255, 255, 255};
    Light* lights[LIGHT_COUNT] = {};
};
