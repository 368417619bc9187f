/*
 * Drives the console's graphics processor and video interface for the engine. Init settles the TV
 * format, scan mode and render mode, sets up the command FIFO, two display buffers, a white
 * fallback texture and the texture environment; each frame then runs BeginRender, the draws,
 * EndRender, which copies the embedded frame buffer into the back buffer, and Present, which
 * waits, paces and flips. Draw-completion tokens written into the command stream tie processor use
 * to CPU memory: every draw stamps the bound textures, active vertex buffers and batch, and
 * destroying or overwriting them waits until the processor has passed that token. With
 * anti-aliasing each frame is drawn as a top and a bottom phase copied into their parts of the
 * display buffer.
 */
#include "Library/Graphics/wii/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Console/OS.h"
#include "Console/SC.h"
#include "Console/VI.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/Batch.h"
#include "Library/Graphics/wii/Convert.h"
#include "Library/Graphics/wii/PaletteManager.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Platform/Platform.h"
#include "Library/Threads/Thread.h"
#include "Library/Util/Rect.h"

namespace {

typedef RenderState RS;

// The frame buffers are 16 bits a pixel, their rows padded to 16 pixels.
u32 FrameBufferStride(u16 width) { return ((static_cast<u32>(width) + 15) & ~15u) * 2; }

// A 16-bit index stream element, as the CPU stored it.
u16 ReadIndex(const unsigned char* data, int index) {
    u16 value;
    // memcpy reads the two bytes without needing the address to be aligned for a u16.
    std::memcpy(&value, data + static_cast<size_t>(index) * 2, sizeof(value));
    return value;
}

void LoadIdentity(f32 (&matrix)[3][4]) {
    std::memset(matrix, 0, sizeof(matrix));
    // The 3x4 identity: ones on the diagonal, zero translation.
    matrix[0][0] = matrix[1][1] = matrix[2][2] = 1.0f;
}

}  // namespace

// Stage 2 gives GX_TEVSTAGE2.
GXTevStageID RenderDevice::Stage(int stage) { return static_cast<GXTevStageID>(GX_TEVSTAGE0 + stage); }

// Every entry: an assignment would keep a nearly equal old matrix.
void RenderDevice::CopyMatrix(Matrix4& target, const Matrix4& source) {
    std::memcpy(target.entry, source.entry, sizeof(target.entry));
}

RenderDevice::RenderDevice() : renderMode(GXNtsc480IntAa), clearColor(255, 0, 255, 255) {
    // Each stage starts with point filtering, wrapping, texture coordinate set equal to its own
    // number and both combiners disabled.
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        minFilter[stage] = RS::FILTER_POINT;
        mipFilter[stage] = RS::FILTER_POINT;
        magFilter[stage] = RS::FILTER_POINT;
        maxAniso[stage] = 1;
        addressU[stage] = RS::ADDRESS_WRAP;
        addressV[stage] = RS::ADDRESS_WRAP;
        textureCoords[stage] = static_cast<RS::TexCoord>(RS::TEXCOORD_0 + stage);
        textureTransforms[stage] = RS::COMBINERTRANSFORM_NONE;
        colorArg1[stage] = RS::COMBINERARG_CURRENT;
        colorArg2[stage] = RS::COMBINERARG_CURRENT;
        alphaArg1[stage] = RS::COMBINERARG_CURRENT;
        alphaArg2[stage] = RS::COMBINERARG_CURRENT;
        colorOp[stage] = RS::COMBINEROP_DISABLE;
        alphaOp[stage] = RS::COMBINEROP_DISABLE;
    }
}

// The palette manager itself stays alive; only its tables are freed through Exit.
RenderDevice::~RenderDevice() {
    delete[] fifoBuffer;
    fifoBuffer = nullptr;
    FreeFrameBuffer();
    delete nullTexture;
    nullTexture = nullptr;
    if (PaletteManager::HasInstance()) {
        PaletteManager::Instance()->Exit();
    }
}

// ---- Initialisation --------------------------------------------------------

bool RenderDevice::Init() {
    // The order matters: the render mode reads the TV format, progressive and widescreen settings,
    // GXInit must come before any GX call, and the frame buffers are sized from the render mode
    // before InitGX copies into one and InitVI shows the other.
    InitTvFormat();
    InitProgressiveMode();
    InitWideScreen();
    InitRenderMode();
    InitFifo();
    GXSetBreakPtCallback(BreakPointReached);
    AllocateFrameBuffer();
    InitGX();
    InitVI();

    delete nullTexture;
    // A 4x4 texture that SetActiveTexture binds when a stage is given no texture.
    nullTexture = new TextureHandle(4, 4, FORMAT_A8R8G8B8, 1);
    IRect whole;
    int pitch = 0;
    if (unsigned char* texels = nullTexture->Lock(whole, 0, LOCKFLAG_DISCARD, pitch)) {
        // Every byte 0xFF makes every texel white and fully opaque.
        std::memset(texels, 0xFF, TextureHandle::CalcMipSize(4, 4, FORMAT_A8R8G8B8));
        nullTexture->Unlock(0);
    }

    // Stages 0 to 3 each take their own constant register, so stage 2 reads K2 for colour and K2's
    // alpha.
    for (int stage = 0; stage < 4; ++stage) {
        GXSetTevKColorSel(Stage(stage), static_cast<GXTevKColorSel>(GX_TEV_KCSEL_K0 + stage));
        GXSetTevKAlphaSel(Stage(stage), static_cast<GXTevKAlphaSel>(GX_TEV_KASEL_K0_A + stage));
    }
    for (int stage = 0; stage < GX_MAX_TEVSTAGE; ++stage) {
        // Every stage passes the previous alpha through unchanged: previous alpha plus zero,
        // clamped, scale one.
        GXSetTevAlphaIn(Stage(stage), GX_CA_APREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        GXSetTevAlphaOp(Stage(stage), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    // Returns only after the processor has run every set-up command.
    WaitForToken(SetToken(), "Init");
    return true;
}

void RenderDevice::InitTvFormat() {
    tvFormat = VIGetTvFormat();
    // The settings' 60 Hz choice overrides what the video interface reports, in either direction.
    if (tvFormat == VI_EURGB60 && SCGetEuRgb60Mode() == 0) {
        OSReport("TV format is EURGB60 but disabled in settings\n");
        OSReport("Going to PAL mode\n");
        tvFormat = VI_PAL;
    } else if (tvFormat == VI_PAL && SCGetEuRgb60Mode() != 0) {
        OSReport("TV format is PAL but EURGB60 enabled in settings\n");
        OSReport("Going to EURGB60 mode\n");
        tvFormat = VI_EURGB60;
    }
}

void RenderDevice::InitProgressiveMode() {
    // Progressive if the video interface already scans progressively or the settings ask for it;
    // InitRenderMode may still turn it off.
    progressiveMode = VIGetScanMode() == VI_PROGRESSIVE || SCGetProgressiveMode() == SC_PROGRESSIVE_MODE_ON;
}

void RenderDevice::InitWideScreen() { wideScreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

void RenderDevice::InitRenderMode() {
    // Without a digital cable progressive output is dropped.
    if (progressiveMode && VIGetDTVStatus() == 0) {
        OSReport("Warning: Progressive mode enabled without a digital cable\n");
        OSReport("Falling back to interlaced mode\n");
        progressiveMode = false;
    }
    if (tvFormat != VI_NTSC && tvFormat != VI_MPAL && tvFormat != VI_EURGB60 && tvFormat != VI_PAL) {
        OSPanic("RenderDevice", 1356, "Error: TV format not supported!\n");
        // The panic routine returns: go on with the 60 Hz interlaced mode of
        // an NTSC set, which every television that shows a picture at all takes.
        Error("RenderDevice: TV format %u not supported, using NTSC", tvFormat);
        tvFormat = VI_NTSC;
    }
    // PAL here has only interlaced modes, so progressive is always dropped for it.
    if (tvFormat == VI_PAL) {
        if (progressiveMode) {
            OSReport("Warning: Invalid PAL Video Mode Setting\n");
            OSReport("Progressive scan is enabled, but EURGB60 is not.\n");
            OSReport("Falling back to PAL mode\n");
            progressiveMode = false;
        }
        OSReport("Render mode: PAL (Interlaced ");
        renderMode = antiAlias ? GXPal524IntAa : GXPal528IntDf;
    } else {
        const bool scanProgressive = VIGetScanMode() == VI_PROGRESSIVE;
        if (!progressiveMode && scanProgressive) {
            OSReport("Warning: Progressive scan disabled but active\n");
            OSReport("Should not happen as progressive mode is supported\n");
            OSReport("If it does anyway, we have to wait 100 frames\n");
        } else if (progressiveMode && !scanProgressive) {
            OSReport("Warning: Progressive scan enabled but not active\n");
            OSReport("Should not happen on a retail Wii title\n");
        }
        static GXRenderModeObj* const MODES[3][4] = {
            {&GXNtsc480ProgSoft, &GXNtsc480ProgAa, &GXNtsc480IntDf, &GXNtsc480IntAa},
            {&GXMpal480ProgSoft, &GXMpal480ProgAa, &GXMpal480IntDf, &GXMpal480IntAa},
            {&GXEurgb60Hz480ProgSoft, &GXEurgb60Hz480ProgAa, &GXEurgb60Hz480IntDf, &GXEurgb60Hz480IntAa},
        };
        // The row is 0 for NTSC, 1 for MPAL and 2 for EURGB60; PAL never gets here.
        const int format = tvFormat == VI_NTSC ? 0 : tvFormat == VI_MPAL ? 1 : 2;
        static const char* const NAMES[3] = {"Render mode: NTSC ", "Render mode: MPAL ", "Render mode: EURGB60 "};
        OSReport("%s", NAMES[format]);
        OSReport(progressiveMode ? "(Progressive " : "(Interlaced ");
        // Column 0 or 1 for progressive, 2 or 3 for interlaced, plus one with anti-aliasing:
        // EURGB60 interlaced with anti-aliasing takes MODES[2][3]. The mode is copied, so the
        // fields overwritten below leave the library's objects as they are.
        renderMode = *MODES[format][(progressiveMode ? 0 : 2) + (antiAlias ? 1 : 0)];
    }
    // Ends the line the mode report started, adding " AA" with anti-aliasing.
    OSReport(wideScreen ? " 16:9%s)\n" : " 4:3%s)\n", antiAlias ? " AA" : "");

    const bool pal = tvFormat == VI_PAL;
    renderMode.fbWidth = 640;
    // With anti-aliasing the embedded buffer holds 230 lines per phase instead of 456.
    renderMode.efbHeight = antiAlias ? 230 : 456;
    renderMode.xfbHeight = pal ? 542 : 456;
    // Origin and width change together so the picture stays centred on 360: NTSC 4:3 gives 25 +
    // 670 / 2 = 360, 16:9 gives 17 + 686 / 2 = 360, and PAL likewise 27 + 666 / 2 and 19 + 682 /
    // 2.
    renderMode.viXOrigin = pal ? (wideScreen ? 19 : 27) : (wideScreen ? 17 : 25);
    renderMode.viYOrigin = pal ? 16 : 12;
    renderMode.viWidth = pal ? (wideScreen ? 682 : 666) : (wideScreen ? 686 : 670);
    renderMode.viHeight = pal ? 542 : 456;
}

void RenderDevice::InitFifo() {
    delete[] fifoBuffer;
    PushHint(HEAPHINT_MEM1);
    // The FIFO is taken from the first memory area and handed to GXInit whole.
    fifoBuffer = new unsigned char[FIFO_SIZE];
    PopHint();
    GXInit(fifoBuffer, FIFO_SIZE);
    WaitForToken(SetToken(), "InitFifo");
}

void RenderDevice::FreeFrameBuffer() {
    delete[] frameBuffer1;
    delete[] frameBuffer2;
    delete[] garbageBuffer;
    frameBuffer1 = nullptr;
    frameBuffer2 = nullptr;
    garbageBuffer = nullptr;
    currentBuffer = nullptr;
}

void RenderDevice::AllocateFrameBuffer() {
    FreeFrameBuffer();
    // A 640-pixel row is (640 + 15) & ~15 = 640 pixels, 1280 bytes, so an NTSC buffer of 456 lines
    // is 583,680 bytes.
    const size_t bytes = static_cast<size_t>(FrameBufferStride(renderMode.fbWidth)) * renderMode.xfbHeight;
    PushHint(HEAPHINT_MEM1);
    frameBuffer1 = new unsigned char[bytes]();
    frameBuffer2 = new unsigned char[bytes]();
    // Receives the two-line clearing copy of EndRender's bottom phase.
    garbageBuffer = new unsigned char[GARBAGE_BUFFER_SIZE]();
    PopHint();
}

void RenderDevice::InitGX() {
    GXSetZScaleOffset(1.0f, 0.0f);
    // Without anti-aliasing the vertical scale maps the embedded buffer's lines onto the display
    // buffer's; with it the scale is taken from SCREEN_HEIGHT instead of the 230 lines.
    const u16 copiedLines = antiAlias ? static_cast<u16>(SCREEN_HEIGHT) : renderMode.efbHeight;
    GXSetDispCopySrc(0, 0, renderMode.fbWidth, renderMode.efbHeight);
    GXSetDispCopyYScale(GXGetYScaleFactor(copiedLines, renderMode.xfbHeight));
    GXSetDispCopyDst(renderMode.fbWidth, renderMode.xfbHeight);
    GXSetCopyFilter(renderMode.aa, renderMode.samplePattern, GX_TRUE, renderMode.vfilter);
    GXSetDispCopyGamma(GX_GM_1_0);
    // Anti-aliasing uses the 16-bit colour and depth format with dithering; otherwise 24-bit
    // colour and depth without it.
    if (antiAlias) {
        GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_MID);
        GXSetDither(GX_TRUE);
    } else {
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetDither(GX_FALSE);
    }
    // Copies and clears the embedded buffer into frameBuffer2, the first buffer drawn into.
    GXCopyDisp(frameBuffer2, GX_TRUE);
    f32 identity[3][4];
    LoadIdentity(identity);
    // Texture matrix 0 starts as the identity.
    GXLoadTexMtxImm(identity, GX_TEXMTX0, GX_MTX2x4);
}

void RenderDevice::InitVI() {
    // The screen stays black until Present lets the first frames through.
    VISetBlack(TRUE);
    VIWaitForRetrace();
    VIConfigure(&renderMode);
    // frameBuffer1 is shown first while frameBuffer2 becomes the back buffer, and Present swaps
    // them each frame.
    VISetNextFrameBuffer(frameBuffer1);
    currentBuffer = frameBuffer2;
    VIFlush();
    VIWaitForRetrace();
    // The bottom phase's copy skips the top two lines of the embedded buffer and lands
    // bufferOffset bytes down the display buffer, the copied lines scaled from screen to display
    // height.
    copyLines = static_cast<u16>(renderMode.efbHeight - 2);
    bufferOffset = FrameBufferStride(renderMode.fbWidth) * (copyLines * renderMode.xfbHeight / SCREEN_HEIGHT);
    // The frame limiter's shortest frame: 1/25 s for PAL, 1/30 s otherwise.
    minDeltaTime = tvFormat == VI_PAL ? 0.04f : 1.0f / 30.0f;
}

// ---- Frame -----------------------------------------------------------------

bool RenderDevice::BeginRender() {
    // Only a warning: drawing goes on as without anti-aliasing.
    if (antiAlias && phase == PHASE_NONE) {
        Warning("Phase not set with anti-aliasing on");
    }
    // Both caches are invalidated each frame, as the CPU may have rewritten vertex data and
    // textures since the last one.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    const float width = renderMode.fbWidth;
    const u32 efbHeight = renderMode.efbHeight;
    // Without phases the viewport and scissor cover the embedded buffer; in both phases the
    // viewport is SCREEN_HEIGHT tall.
    if (!antiAlias || phase == PHASE_NONE) {
        SetViewPort(0.0f, 0.0f, width, static_cast<float>(efbHeight), 0.0f, 1.0f);
        GXSetScissor(0, 0, renderMode.fbWidth, efbHeight);
        GXSetScissorBoxOffset(0, 0);
    } else if (phase == PHASE_TOP) {
        SetViewPort(0.0f, 0.0f, width, static_cast<float>(SCREEN_HEIGHT), 0.0f, 1.0f);
        GXSetScissor(0, 0, renderMode.fbWidth, efbHeight);
        GXSetScissorBoxOffset(0, 0);
    } else {
        SetViewPort(0.0f, 0.0f, width, static_cast<float>(SCREEN_HEIGHT), 0.0f, 1.0f);
        // The bottom phase draws only lines from BOTTOM_HALF_OFFSET down, and the box offset
        // places them at the top of the embedded buffer.
        GXSetScissor(0, BOTTOM_HALF_OFFSET, renderMode.fbWidth, efbHeight);
        GXSetScissorBoxOffset(0, BOTTOM_HALF_OFFSET);
    }
    return true;
}

void RenderDevice::EndRender() {
    // The display copy clears exactly what the write masks let through.
    GXSetZMode(GX_TRUE, GX_LEQUAL, zClearFlag ? GX_TRUE : GX_FALSE);
    // The z mode was changed here for the copy, so it is marked to be set again.
    dirtyZ = true;
    GXSetColorUpdate(colorClearFlag ? GX_TRUE : GX_FALSE);
    const GXBool clear = zClearFlag || colorClearFlag ? GX_TRUE : GX_FALSE;
    if (!antiAlias || phase != PHASE_BOTTOM) {
        VIWaitForRetrace();
        // The whole embedded buffer goes into the back buffer, cleared if either flag is set.
        GXCopyDisp(currentBuffer, clear);
    } else {
        GXSetCopyClamp(GX_CLAMP_BOTTOM);
        GXSetDispCopySrc(0, 2, renderMode.fbWidth, copyLines);
        GXCopyDisp(currentBuffer + bufferOffset, clear);
        // Only clears the two lines the bottom half's copy left out.
        GXSetCopyClamp(GX_CLAMP_TOP | GX_CLAMP_BOTTOM);
        GXSetDispCopySrc(0, 0, renderMode.fbWidth, 2);
        GXCopyDisp(garbageBuffer, clear);
        // Restores the full source rectangle for the next top phase or plain frame.
        GXSetDispCopySrc(0, 0, renderMode.fbWidth, renderMode.efbHeight);
    }
    // Colour writes go back to what the render state asks for.
    GXSetColorUpdate(doColorWrite ? GX_TRUE : GX_FALSE);
}

void RenderDevice::Present() {
    if (antiAlias && phase == PHASE_NONE) {
        Warning("Phase not set with anti-aliasing on");
    }
    lastFrameFinished = frameFinished;
    frameFinished = SetToken();
    // Waits, yielding, until the processor has finished every command of the frame.
    while (!TokenReached(frameFinished)) {
        OSYieldThread();
    }
    // Pacing starts only after the first skipFrames frames.
    if (currentFrame >= skipFrames && framerateLimiter) {
        // The OS timer runs at a quarter of the bus clock, so rate is ticks per second.
        const float rate = static_cast<float>(OS_BUS_CLOCK / 4);
        // The time left is slept in one go rather than yielded away in small
        // steps: other threads run meanwhile just the same, and the wait costs
        // one call instead of hundreds.
        const OSTime frameTicks = static_cast<OSTime>(std::ceil(minDeltaTime * rate));
        // Checked in a loop, so a sleep that returns early sleeps again for the rest; the shortest
        // sleep is one tick.
        while (static_cast<float>(OSGetTick() - lastTick) / rate < minDeltaTime) {
            const OSTime elapsed = static_cast<OSTime>(OSGetTick() - lastTick);
            OSSleepTicks(std::max<OSTime>(1, frameTicks - elapsed));
        }
        // Taken after the wait, so the next frame is measured from this flip.
        lastTick = OSGetTick();
    }
    // The finished back buffer is shown from the next retrace on.
    VISetNextFrameBuffer(currentBuffer);
    if (currentFrame < skipFrames) {
        // Unblanks the screen during the first skipFrames frames.
        VISetBlack(FALSE);
    }
    VIFlush();
    // The other buffer becomes the back buffer.
    currentBuffer = currentBuffer == frameBuffer1 ? frameBuffer2 : frameBuffer1;
    ++currentFrame;
}

void RenderDevice::Sync() { WaitForToken(SetToken(), "Sync"); }

void RenderDevice::SetClearFlags(bool clearColor, bool clearZ) {
    // Read by EndRender when it copies the frame.
    colorClearFlag = clearColor;
    zClearFlag = clearZ;
}

void RenderDevice::Clear(const IRect&, bool, Color, bool, float) {
    // Only logs; nothing is cleared.
    OSReport("Renderdevice Clear not supported on Wii - temporary sprite draw\n");
}

void RenderDevice::SetViewPort(float x, float y, float width, float height, float nearZ, float farZ) {
    GXSetViewport(x, y, width, height, nearZ, farZ);
}

void RenderDevice::SetScissorRect(const IRect& rect) {
    GXSetScissor(static_cast<u32>(rect.x), static_cast<u32>(rect.y), static_cast<u32>(rect.width),
                 static_cast<u32>(rect.height));
}

std::vector<RenderDevice::DisplayMode> RenderDevice::GetSupportedDisplayModes() const {
    // The one mode offered is the render mode's size at 60 Hz.
    return {DisplayMode{renderMode.fbWidth, renderMode.efbHeight, 60}};
}

void RenderDevice::BeginCountPixels() { GXClearPixMetric(); }

u32 RenderDevice::EndCountPixels() {
    // Waits for the processor, so the counters cover every draw since BeginCountPixels.
    Sync();
    u32 topIn = 0;
    u32 topOut = 0;
    u32 bottomIn = 0;
    u32 bottomOut = 0;
    u32 colorIn = 0;
    u32 copyClocks = 0;
    GXReadPixMetric(&topIn, &topOut, &bottomIn, &bottomOut, &colorIn, &copyClocks);
    // Of the six counters only the colour-in count is returned.
    return colorIn;
}

void RenderDevice::SetBreakPoint() {
    // Flushed first, so the write pointer covers every command issued so far; the processor stops
    // when it reaches it.
    GXFlush();
    void* readPointer = nullptr;
    void* writePointer = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &readPointer, &writePointer);
    GXEnableBreakPt(writePointer);
}

// Set as the breakpoint callback by Init; it does nothing.
void RenderDevice::BreakPointReached() {}

void RenderDevice::WarningCallback(GXWarningLevel level, u32 id, const char* text) {
    // Warnings 94 and 95 are not reported.
    if (id != 94 && id != 95) {
        OSReport("\nLevel: %d, Warning %03d: %s\n", static_cast<int>(level), id, text ? text : "");
    }
}

bool RenderDevice::Supports(int capability) const {
    switch (capability) {
        case 0:
        case 3:
        case 4:
        case 5:
        // Capability numbers are taken as they stand; these five are supported.
        case 8: return true;
        default: return false;
    }
}

int RenderDevice::GetCapabilityInt(int capability) const {
    switch (capability) {
        case 9:
        // Capabilities 9 and 10 both report the largest texture side.
        case 10: return MAX_TEXTURE_SIZE;
        case 11: return 16;
        case 12: return 8;
        default: return 0;
    }
}

// ---- Tokens ----------------------------------------------------------------

u32 RenderDevice::SetToken() {
    // The processor keeps only the low 16 bits; the full 32-bit value is returned and the counter
    // moves on.
    GXSetDrawSync(static_cast<u16>(lockToken));
    return lockToken++;
}

u32 RenderDevice::GetToken() {
    const u16 token = GXReadDrawSync();
    // A read lower than the last means the 16-bit counter wrapped: after 0xFFFE a read of 0x0003
    // gives overflowCount 1 and 0x10003.
    if (token < lastReadToken) {
        ++overflowCount;
    }
    lastReadToken = token;
    return static_cast<u32>(token) + (overflowCount << 16);
}

bool RenderDevice::TokenReached(u32 token) {
    const u32 current = GetToken();
    // A token more than TOKEN_AHEAD_LIMIT ahead of the processor is taken as reached rather than
    // waited for; token 0, of something never drawn, is always reached.
    return current >= token || token - current > TOKEN_AHEAD_LIMIT;
}

void RenderDevice::WaitForToken(u32 token, const char*) {
    while (!TokenReached(token)) {
        // Sleeping for zero lets other threads run between polls.
        Thread::Sleep(0);
    }
}

void RenderDevice::StampToken(u32 token) {
    // Every texture bound to a stage and every active vertex buffer gets the token of this draw.
    for (TextureHandle* texture : textures) {
        if (texture) {
            texture->renderToken = token;
        }
    }
    for (int i = 0; i < activeBufferCount; ++i) {
        if (activeBuffers[i]) {
            // A buffer's token lives in the header in front of the pointer callers hold.
            std::memcpy(static_cast<unsigned char*>(activeBuffers[i]) - BUFFER_TOKEN_BYTES, &token, sizeof(token));
        }
    }
}

// ---- Geometry --------------------------------------------------------------

void* RenderDevice::CreateVertexBuffer(int length) {
    if (length < 0) {
        Error("RenderDevice::CreateVertexBuffer: %d bytes", length);
        return nullptr;
    }
    PushHint(HEAPHINT_MEM2);
    BeginAllocGroup(ALLOCGROUP_VERTEXBUFFER);
    // Zero-filled, so a new buffer's token is 0 and locking it never waits.
    unsigned char* block = new unsigned char[static_cast<size_t>(length) + BUFFER_TOKEN_BYTES]();
    EndAllocGroup();
    PopHint();
    // Callers hold the address after the token header; only FreeBuffer and DestroyBuffer take it
    // back.
    return block + BUFFER_TOKEN_BYTES;
}

void* RenderDevice::CreateIndexBuffer(int indexCount, const AttributeDescription& description) {
    if (indexCount < 0) {
        Error("RenderDevice::CreateIndexBuffer: %d indices", indexCount);
        return nullptr;
    }
    // 300 16-bit indices take 600 bytes, plus the header.
    const size_t bytes = static_cast<size_t>(indexCount) * static_cast<size_t>(description.GetComponentSize());
    PushHint(HEAPHINT_MEM2);
    BeginAllocGroup(ALLOCGROUP_INDEXBUFFER);
    unsigned char* block = new unsigned char[bytes + BUFFER_TOKEN_BYTES]();
    EndAllocGroup();
    PopHint();
    return block + BUFFER_TOKEN_BYTES;
}

u32 RenderDevice::GetBufferToken(const void* handle) {
    u32 token = 0;
    if (handle) {
        std::memcpy(&token, static_cast<const unsigned char*>(handle) - BUFFER_TOKEN_BYTES, sizeof(token));
    }
    return token;
}

void RenderDevice::FreeBuffer(void* handle) {
    if (handle) {
        delete[] (static_cast<unsigned char*>(handle) - BUFFER_TOKEN_BYTES);
    }
}

void RenderDevice::DestroyBuffer(void* handle) {
    if (!handle) {
        return;
    }
    // Waits for the last draw that used the buffer, and drops it from the active list so a later
    // stamp does not write into freed memory.
    WaitForToken(GetBufferToken(handle), "DestroyBuffer");
    for (void*& active : activeBuffers) {
        if (active == handle) {
            active = nullptr;
        }
    }
    FreeBuffer(handle);
}

void* RenderDevice::LockBuffer(void* handle, int offset, int, LockFlag flag) {
    if (!handle) {
        return nullptr;
    }
    // Read-only and no-overwrite locks do not wait; every other flag waits for the buffer's last
    // draw.
    if (flag != LOCKFLAG_READONLY && flag != LOCKFLAG_NOOVERWRITE) {
        WaitForToken(GetBufferToken(handle), "LockBuffer");
    }
    // The length is not used.
    return static_cast<unsigned char*>(handle) + offset;
}

void RenderDevice::UnlockBuffer(void* handle, int offset, int length, LockFlag flag) {
    if (!handle || flag == LOCKFLAG_READONLY) {
        return;
    }
    // Writes the changed range out of the CPU cache and drops stale vertices, so the processor
    // reads the new data.
    DCFlushRange(static_cast<unsigned char*>(handle) + offset, static_cast<u32>(length));
    GXInvalidateVtxCache();
}

void RenderDevice::SetActiveVertexUnit(VertexUnit* unit) {
    GXClearVtxDesc();
    // The previous unit's buffers are forgotten, so a null unit leaves no attributes set and
    // nothing to stamp.
    std::fill(std::begin(activeBuffers), std::end(activeBuffers), nullptr);
    activeBufferCount = 0;
    if (!unit) {
        return;
    }
    const VertexDescriptor& descriptor = unit->GetDescriptor();
    int count = descriptor.GetAttributeCount();
    if (count > MAX_ACTIVE_BUFFERS) {
        Error("RenderDevice::SetActiveVertexUnit: %d attributes, only %d are drawn", count, MAX_ACTIVE_BUFFERS);
        count = MAX_ACTIVE_BUFFERS;
    }
    for (int i = 0; i < count; ++i) {
        const AttributeDescription& description = descriptor.GetAttribute(i);
        const GXAttr attribute = Convert::ConvertUsage(description);
        const AttributeStream* stream = unit->GetVertexStream(i);
        void* buffer = stream ? stream->GetHandle() : nullptr;
        // Every attribute is fetched through a 16-bit index, so each vertex sends one index per
        // attribute.
        GXSetVtxDesc(attribute, GX_INDEX16);
        // All attributes go into vertex format 0, the only one the draws use.
        GXSetVtxAttrFmt(GX_VTXFMT0, attribute, Convert::CalcComponents(description), Convert::ConvertType(description),
                        static_cast<u8>(description.frac));
        // The array starts at the attribute's offset within its buffer and steps by its stride.
        GXSetArray(attribute, buffer ? static_cast<unsigned char*>(buffer) + description.startOffset : nullptr,
                   static_cast<u8>(description.stride));
        activeBuffers[i] = buffer;
    }
    activeBufferCount = count;
}

int RenderDevice::CalcIndexCount(PrimitiveType type, int primitiveCount) {
    switch (type) {
        // Ten primitives need 30 indices as a triangle list, 20 as a line list and 12 as a strip
        // or fan.
        case PRIMITIVETYPE_TRIANGLELIST: return primitiveCount * 3;
        case PRIMITIVETYPE_LINELIST: return primitiveCount * 2;
        case PRIMITIVETYPE_TRIANGLESTRIP:
        case PRIMITIVETYPE_TRIANGLEFAN: return primitiveCount + 2;
        case PRIMITIVETYPE_POINTLIST: return primitiveCount;
    }
    return primitiveCount * 3;
}

int RenderDevice::CalcPrimitiveCount(PrimitiveType type, int indexCount) {
    switch (type) {
        // The inverse of CalcIndexCount: 30 list indices make 10 triangles, 12 strip indices make
        // 10.
        case PRIMITIVETYPE_TRIANGLELIST: return indexCount / 3;
        case PRIMITIVETYPE_LINELIST: return indexCount / 2;
        case PRIMITIVETYPE_TRIANGLESTRIP:
        case PRIMITIVETYPE_TRIANGLEFAN: return indexCount - 2;
        case PRIMITIVETYPE_POINTLIST: return indexCount;
    }
    return indexCount / 3;
}

bool RenderDevice::SupportsIndexType(const AttributeDescription& description) const {
    return description.type != ATTRIBUTETYPE_U32;
}

bool RenderDevice::SupportsAttribute(const AttributeDescription& description) const {
    switch (description.usage) {
        case ATTRIBUTEUSAGE_POSITION:
        case ATTRIBUTEUSAGE_NORMAL:
            return description.components == 3 &&
                   (description.type == ATTRIBUTETYPE_FLOAT || description.type == ATTRIBUTETYPE_U8);
        case ATTRIBUTEUSAGE_COLOR: return description.components == 1 && description.type == ATTRIBUTETYPE_U32;
        case ATTRIBUTEUSAGE_TEXTURE:
            return description.components == 2 &&
                   (description.type == ATTRIBUTETYPE_FLOAT || description.type == ATTRIBUTETYPE_U8 ||
                    description.type == ATTRIBUTETYPE_S8 || description.type == ATTRIBUTETYPE_U16 ||
                    description.type == ATTRIBUTETYPE_S16);
        default: return false;
    }
}

int RenderDevice::CalcDisplayListLength(int indexSize, int indices, int attributes) {
    // The 3-byte header plus the index bytes, rounded to a multiple of 32 that is always at least
    // that big: 2 x 30 x 3 = 180, and (180 + 34) & ~31 = 192, above the 183 needed.
    return (indexSize * indices * attributes + 34) & ~31;
}

bool RenderDevice::CheckIndexStream(const char* caller, const AttributeStream* indexStream, int startIndex,
                                    int count) const {
    if (!indexStream || !indexStream->GetHandle()) {
        Error("RenderDevice::%s: no index stream", caller);
        return false;
    }
    // Only 2-byte indices match the GX_INDEX16 set-up and ReadIndex.
    if (indexStream->GetDescription().GetComponentSize() != 2) {
        Error("RenderDevice::%s: %d-byte indices; the vertex set-up reads 16-bit indices only", caller,
              indexStream->GetDescription().GetComponentSize());
        return false;
    }
    // The count must fit the 16-bit vertex count; comparing startIndex with size minus count keeps
    // the range test from overflowing.
    if (startIndex < 0 || count < 0 || count > 0xFFFF || startIndex > indexStream->GetSize() - count) {
        Error("RenderDevice::%s: indices %d to %d of a stream of %d", caller, startIndex, startIndex + count,
              indexStream->GetSize());
        return false;
    }
    return true;
}

void RenderDevice::FillDisplayList(u8* list, int length, AttributeStream* indexStream,
                                   const VertexDescriptor& descriptor, int baseVertexIndex, int startIndex,
                                   int primitiveCount, PrimitiveType type) {
    // The zeroed padding after the indices is read as no-op commands.
    std::memset(list, 0, static_cast<size_t>(length));
    const int count = CalcIndexCount(type, primitiveCount);
    list[0] = static_cast<u8>(Convert::ConvertPrimitiveType(type) | GX_VTXFMT0);
    // The vertex count follows the opcode, high byte first.
    list[1] = static_cast<u8>(count >> 8);
    list[2] = static_cast<u8>(count);
    const unsigned char* indices = static_cast<const unsigned char*>(indexStream->GetLockedData());
    const int attributes = descriptor.GetAttributeCount();
    u8* out = list + 3;
    for (int i = 0; i < count; ++i) {
        // The sum is cut to 16 bits, so 65535 plus a base of 1 becomes index 0.
        const u16 index = static_cast<u16>(ReadIndex(indices, startIndex + i) + baseVertexIndex);
        // The same index is written once per attribute, high byte first, as each attribute is
        // indexed.
        for (int a = 0; a < attributes; ++a) {
            *out++ = static_cast<u8>(index >> 8);
            *out++ = static_cast<u8>(index);
        }
    }
}

Batch* RenderDevice::CreateBatch(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                 int baseVertexIndex, int, int, int startIndex, int primitiveCount,
                                 PrimitiveType type) {
    const int count = CalcIndexCount(type, primitiveCount);
    if (!CheckIndexStream("CreateBatch", indexStream, startIndex, count)) {
        return nullptr;
    }
    // Locked read-only only for the fill and unlocked right after.
    indexStream->Lock(0, -1, LOCKFLAG_READONLY);
    const int length = CalcDisplayListLength(2, count, descriptor.GetAttributeCount());
    PushHint(HEAPHINT_MEM2);
    BeginAllocGroup(ALLOCGROUP_BATCHES);
    u8* list = new u8[static_cast<size_t>(length)];
    EndAllocGroup();
    PopHint();
    FillDisplayList(list, length, indexStream, descriptor, baseVertexIndex, startIndex, primitiveCount, type);
    indexStream->Unlock();
    // The list is written out of the CPU cache before the processor can call it.
    DCFlushRange(list, static_cast<u32>(length));
    // A new list is exactly as large as it needs to be.
    return new Batch(list, length, length);
}

void RenderDevice::ChangeBatch(Batch* batch, const VertexDescriptor& descriptor, AttributeStream* indexStream,
                               int baseVertexIndex, int, int, int startIndex, int primitiveCount,
                               PrimitiveType type) {
    if (!batch) {
        return;
    }
    const int count = CalcIndexCount(type, primitiveCount);
    if (!CheckIndexStream("ChangeBatch", indexStream, startIndex, count)) {
        return;
    }
    // The old list may still be in the processor's queue, so it is not touched before its last
    // draw is done.
    WaitForToken(batch->renderToken, "ChangeBatch");
    indexStream->Lock(0, -1, LOCKFLAG_READONLY);
    const int length = CalcDisplayListLength(2, count, descriptor.GetAttributeCount());
    // The list only grows; a shorter one reuses the old memory and its capacity.
    if (length > batch->capacity) {
        delete[] batch->displayList;
        PushHint(HEAPHINT_MEM2);
        BeginAllocGroup(ALLOCGROUP_BATCHES);
        batch->displayList = new u8[static_cast<size_t>(length)];
        EndAllocGroup();
        PopHint();
        batch->capacity = length;
    }
    batch->length = length;
    // The rebuilt list has not been drawn yet, so waiting on it returns at once.
    batch->renderToken = 0;
    FillDisplayList(batch->displayList, length, indexStream, descriptor, baseVertexIndex, startIndex, primitiveCount,
                    type);
    indexStream->Unlock();
    DCFlushRange(batch->displayList, static_cast<u32>(length));
}

void RenderDevice::RenderBatch(Batch* batch) {
    if (!batch) {
        return;
    }
    // Pending render states are applied before the list is called.
    UpdateRenderStates();
    GXCallDisplayList(batch->displayList, static_cast<u32>(batch->length));
    const u32 token = SetToken();
    StampToken(token);
    // Stamped with this draw's token so changing or destroying the batch waits for it.
    batch->renderToken = token;
}

void RenderDevice::DestroyBatch(Batch* batch) {
    if (!batch) {
        return;
    }
    // Freed only after the processor has finished its last draw.
    WaitForToken(batch->renderToken, "DestroyBatch");
    delete batch;
}

void RenderDevice::RenderIndexedPrimitives(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                           int baseVertexIndex, int, int, int startIndex, int primitiveCount,
                                           PrimitiveType type) {
    // Strips, fans and points take their own index counts, as batches do.
    const int count = CalcIndexCount(type, primitiveCount);
    UpdateRenderStates();
    if (!CheckIndexStream("RenderIndexedPrimitives", indexStream, startIndex, count)) {
        return;
    }
    indexStream->Lock(0, -1, LOCKFLAG_READONLY);
    const unsigned char* indices = static_cast<const unsigned char*>(indexStream->GetLockedData());
    // The count passed here fits in 16 bits, as CheckIndexStream made sure.
    GXBegin(static_cast<GXPrimitive>(Convert::ConvertPrimitiveType(type)), GX_VTXFMT0, static_cast<u16>(count));
    const int attributes = descriptor.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        // Each index gets the base added and is cut to 16 bits, as in FillDisplayList.
        const u16 index = static_cast<u16>(ReadIndex(indices, startIndex + i) + baseVertexIndex);
        for (int a = 0; a < attributes; ++a) {
            switch (descriptor.GetAttribute(a).usage) {
                case ATTRIBUTEUSAGE_POSITION: GXPosition1x16(index); break;
                case ATTRIBUTEUSAGE_NORMAL: GXNormal1x16(index); break;
                case ATTRIBUTEUSAGE_COLOR: GXColor1x16(index); break;
                case ATTRIBUTEUSAGE_TEXTURE: GXTexCoord1x16(index); break;
                default: break;
            }
        }
    }
    GXEnd();
    indexStream->Unlock();
    // Immediate draws stamp the bound textures and buffers just as batches do.
    StampToken(SetToken());
}

// ---- Textures --------------------------------------------------------------

void* RenderDevice::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool) {
    // The texture object carries its sides in 16 bits, and the processor takes
    // no texture past its largest: anything else would get a buffer too small.
    if (width < 1 || height < 1 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE) {
        Error("RenderDevice::CreateTexture: %d x %d texels; the device takes 1 to %d a side", width, height,
              MAX_TEXTURE_SIZE);
        return nullptr;
    }
    // Mip levels and format are passed on unchecked.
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
    // Locks wait on the texture's last draw under the same flag rule as buffers.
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
    // Add counts this texture as one more user of the slot it returns.
    const int slot = palettes->Add(palette);
    if (slot < 0) {
        return;
    }
    if (slot == texture->lut) {
        // Refilling the same palette must not count the texture twice.
        palettes->Remove(slot);
        return;
    }
    // The texture leaves its old slot before taking the new one.
    if (texture->lut >= 0) {
        palettes->Remove(texture->lut);
    }
    texture->SetLut(slot);
}

void RenderDevice::SetActiveTexture(int stage, void* handle) {
    if (stage < 0 || stage >= STAGE_COUNT) {
        return;
    }
    // A null handle binds the white fallback texture, so a stage never samples nothing.
    TextureHandle* texture = handle ? static_cast<TextureHandle*>(handle) : nullTexture;
    // Binding the texture already on the stage is skipped.
    if (textures[stage] == texture) {
        return;
    }
    if (texture) {
        texture->Bind(stage);
    }
    textures[stage] = texture;
    // The stage's sampler states are marked to be applied again.
    dirtySampler[stage] = true;
}

bool RenderDevice::SupportsFormat(ImageFormat format) const {
    switch (format) {
        case FORMAT_I8:
        case FORMAT_R5G6B5:
        case FORMAT_RGB5A3:
        case FORMAT_A8R8G8B8:
        // Exactly the formats ConvertFormat maps directly, apart from L8.
        case FORMAT_DXT1: return true;
        default: return false;
    }
}

void RenderDevice::CopyToRenderTarget(void* handle, const IRect& source, const IRect&, bool clearColorFlag,
                                      bool clearZFlag, const Color& color) {
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    if (!texture) {
        return;
    }
    // Waits for pending pixel work and drops cached texels, so the copy reads finished pixels and
    // later draws read the new texture.
    GXPixModeSync();
    GXInvalidateTexAll();
    GXSetTexCopySrc(static_cast<u16>(source.x), static_cast<u16>(source.y), static_cast<u16>(source.width),
                    static_cast<u16>(source.height));
    // A source larger than the texture is copied at half size: 640 x 456 into a 320 x 228 texture.
    const bool reduce = source.width > texture->width || source.height > texture->height;
    GXSetTexCopyDst(static_cast<u16>(texture->width), static_cast<u16>(texture->height),
                    Convert::ConvertFormat(texture->format), reduce ? GX_TRUE : GX_FALSE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, clearZFlag ? GX_TRUE : GX_FALSE);
    // The clear colour and depth set here differ from the frame's, so dirtyClear and dirtyZ record
    // that they were changed.
    GXSetCopyClear(Convert::ConvertColor(color), clearZ);
    dirtyClear = true;
    dirtyZ = true;
    GXSetColorUpdate(clearColorFlag ? GX_TRUE : GX_FALSE);
    // The copy clears the source only when either flag asks for it.
    GXCopyTex(texture->buffer, clearColorFlag || clearZFlag ? GX_TRUE : GX_FALSE);
    GXInvalidateTexAll();
    // Colour writes go back to what the render state asks for.
    GXSetColorUpdate(doColorWrite ? GX_TRUE : GX_FALSE);
    GXPixModeSync();
}

// ---- Matrices --------------------------------------------------------------

void RenderDevice::ApplyWorldMatrix(const Matrix4& matrix) {
    CopyMatrix(worldMatrix, matrix);
    // With row vectors the world matrix comes first, then the view.
    SetModelViewMatrix(worldMatrix * viewMatrix);
}

void RenderDevice::ApplyViewMatrix(const Matrix4& matrix) {
    CopyMatrix(viewMatrix, matrix);
    SetModelViewMatrix(worldMatrix * viewMatrix);
}

void RenderDevice::SetModelViewMatrix(const Matrix4& modelView) {
    const float* m = modelView.entry;
    // The engine's row-vector, left-handed matrix, transposed, its z row
    // negated for the processor's view down -z.
    const f32 rows[3][4] = {
        {m[0], m[4], m[8], m[12]},
        {m[1], m[5], m[9], m[13]},
        {-m[2], -m[6], -m[10], -m[14]},
    };
    GXLoadPosMtxImm(rows, GX_PNMTX0);
    // The normal matrix is loaded with the same rows as the position matrix.
    GXLoadNrmMtxImm(rows, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
}

void RenderDevice::ApplyProjectionMatrix(const Matrix4& matrix) {
    // A last entry within float epsilon of zero marks a perspective matrix; an orthographic one
    // has 1 there.
    SetProjection(matrix, std::fabs(matrix.entry[15]) <= 1.1920929e-7f);
}

void RenderDevice::SetProjection(const Matrix4& matrix, bool perspective) {
    CopyMatrix(projectionMatrix, matrix);
    // The fog range follows the near and far planes.
    fogDirty = true;
    f32 converted[4][4];
    if (perspective) {
        Convert::ConvertPerspectiveMatrix(matrix, converted);
    } else {
        Convert::ConvertMatrix(matrix, converted);
    }
    // The processor takes the converted 4x4 with its projection type.
    GXSetProjection(converted, perspective ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC);
}
