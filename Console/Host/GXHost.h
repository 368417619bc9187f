#pragma once
// Host controls and inspection of the graphics processor stand-in, for tests and the
// executable; the program's libraries call only Console/GX.h.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/HostMemory.h"

#define HOST_GX_CALLS(X)       \
    X(GXInitTexObj)            \
    X(GXInitTexObjCI)          \
    X(GXInitTexObjMinLOD)      \
    X(GXInitTexObjMaxLOD)      \
    X(GXInitTexObjTlut)        \
    X(GXInitTexObjFilter)      \
    X(GXInitTexObjMaxAniso)    \
    X(GXInitTexObjWrapMode)    \
    X(GXLoadTexObj)            \
    X(GXInitTlutObj)           \
    X(GXInitTlutRegion)        \
    X(GXSetTlutRegionCallback) \
    X(GXLoadTlut)              \
    X(GXInit)                  \
    X(GXFlush)                 \
    X(GXSetBreakPtCallback)    \
    X(GXEnableBreakPt)         \
    X(GXDisableBreakPt)        \
    X(GXSetDrawSync)           \
    X(GXPixModeSync)           \
    X(GXInvalidateVtxCache)    \
    X(GXInvalidateTexAll)      \
    X(GXClearPixMetric)        \
    X(GXClearVtxDesc)          \
    X(GXSetVtxDesc)            \
    X(GXSetVtxAttrFmt)         \
    X(GXSetArray)              \
    X(GXBegin)                 \
    X(GXEnd)                   \
    X(GXCallDisplayList)       \
    X(GXLoadPosMtxImm)         \
    X(GXLoadNrmMtxImm)         \
    X(GXSetCurrentMtx)         \
    X(GXSetProjection)         \
    X(GXLoadTexMtxImm)         \
    X(GXSetTexCoordGen2)       \
    X(GXSetViewport)           \
    X(GXSetScissor)            \
    X(GXSetScissorBoxOffset)   \
    X(GXSetTevColorIn)         \
    X(GXSetTevColorOp)         \
    X(GXSetTevAlphaIn)         \
    X(GXSetTevAlphaOp)         \
    X(GXSetTevKColor)          \
    X(GXSetTevKColorSel)       \
    X(GXSetTevKAlphaSel)       \
    X(GXSetTevOrder)           \
    X(GXSetNumChans)           \
    X(GXSetNumTexGens)         \
    X(GXSetNumTevStages)       \
    X(GXSetNumIndStages)       \
    X(GXSetTevDirect)          \
    X(GXSetIndTexCoordScale)   \
    X(GXInitLightColor)        \
    X(GXInitLightPos)          \
    X(GXLoadLightObjImm)       \
    X(GXSetChanMatColor)       \
    X(GXSetChanAmbColor)       \
    X(GXSetChanCtrl)           \
    X(GXSetCullMode)           \
    X(GXSetDither)             \
    X(GXSetZScaleOffset)       \
    X(GXSetBlendMode)          \
    X(GXSetZMode)              \
    X(GXSetZCompLoc)           \
    X(GXSetAlphaCompare)       \
    X(GXSetColorUpdate)        \
    X(GXSetAlphaUpdate)        \
    X(GXSetFogRangeAdj)        \
    X(GXSetFog)                \
    X(GXSetPixelFmt)           \
    X(GXSetCopyClear)          \
    X(GXSetDispCopyYScale)     \
    X(GXSetDispCopySrc)        \
    X(GXSetDispCopyDst)        \
    X(GXSetCopyFilter)         \
    X(GXSetDispCopyGamma)      \
    X(GXSetCopyClamp)          \
    X(GXCopyDisp)              \
    X(GXSetTexCopySrc)         \
    X(GXSetTexCopyDst)         \
    X(GXCopyTex)

enum HostGXCall {
#define HOST_GX_ENUM(name) HOST_GX_##name,
    HOST_GX_CALLS(HOST_GX_ENUM)
#undef HOST_GX_ENUM
    HOST_GX_CALL_COUNT
};

// The most arguments a call logs (the projection: its type and 16 values).
constexpr size_t HOST_GX_MAX_ARGS = 17;

// One logged call: which, in which frame, and its arguments in order. The
// arguments are kept in the record itself, so logging allocates nothing.
struct HostGXRecord {
    HostGXCall call = HOST_GX_CALL_COUNT;
    u32 frame = 0;
    u32 argCount = 0;
    u64 args[HOST_GX_MAX_ARGS] = {};

    s64 Int(size_t index) const { return static_cast<s64>(args[index]); }
    f32 Float(size_t index) const;
    const void* Pointer(size_t index) const { return reinterpret_cast<const void*>(static_cast<uintptr_t>(args[index])); }
    std::vector<u64> Args() const { return std::vector<u64>(args, args + argCount); }
};

// The log keeps the newest records, across frames; older ones are dropped
// beyond this many. Its storage is taken once.
constexpr size_t HOST_GX_LOG_LIMIT = 1u << 16;
typedef HostRing<HostGXRecord> HostGXLog;

const char* HostGXCallName(HostGXCall call);
const HostGXLog& HostGXGetLog();
void HostGXClearLog();
// The records of one call, oldest first.
std::vector<HostGXRecord> HostGXFind(HostGXCall call);

// Frames: counters per call for the current frame, and totals since the reset.
u32 HostGXGetFrame();
void HostGXEndFrame();
int HostGXFrameCount(HostGXCall call);
u64 HostGXTotalCount(HostGXCall call);

// ---- What the processor holds ----

struct HostGXTevStage {
    u32 colorIn[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV};
    u32 colorOp = GX_TEV_ADD;
    u32 colorBias = GX_TB_ZERO;
    u32 colorScale = GX_CS_SCALE_1;
    GXBool colorClamp = GX_TRUE;
    u32 colorOutput = GX_TEVPREV;
    u32 alphaIn[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV};
    u32 alphaOp = GX_TEV_ADD;
    u32 alphaBias = GX_TB_ZERO;
    u32 alphaScale = GX_CS_SCALE_1;
    GXBool alphaClamp = GX_TRUE;
    u32 alphaOutput = GX_TEVPREV;
    u32 kColorSel = GX_TEV_KCSEL_K0;
    u32 kAlphaSel = GX_TEV_KASEL_K0_A;
    u32 texCoord = GX_TEXCOORD_NULL;
    u32 texMap = GX_TEXMAP_NULL;
    u32 channel = GX_COLOR_NULL;
};

struct HostGXTexCoordGen {
    u32 function = GX_TG_MTX2x4;
    u32 source = GX_TG_TEX0;
    u32 matrix = GX_IDENTITY;
    GXBool normalize = GX_FALSE;
    u32 postMatrix = GX_PTIDENTITY;
};

struct HostGXVertexFormat {
    GXCompCnt count = 0;
    GXCompType type = 0;
    u8 fraction = 0;
};

struct HostGXArray {
    const void* base = nullptr;
    u8 stride = 0;
};

struct HostGXChannel {
    GXBool enable = GX_FALSE;
    u32 ambientSource = GX_SRC_REG;
    u32 materialSource = GX_SRC_VTX;
    u32 lightMask = 0;
    u32 diffuse = GX_DF_NONE;
    u32 attenuation = GX_AF_NONE;
};

// The registers, as the last calls left them (GXInit puts them to these values).
struct HostGXState {
    GXFifoObj fifo;
    void* breakPoint = nullptr;

    u32 vtxDesc[GX_VA_MAX_ATTR] = {};  // GXAttrType per attribute
    HostGXVertexFormat vtxAttrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR] = {};
    HostGXArray arrays[GX_VA_MAX_ATTR] = {};

    // Matrix memory by id: rows of position, normal and texture matrices.
    f32 posMatrices[GX_TEXMTX0 / 3][3][4] = {};
    f32 nrmMatrices[GX_TEXMTX0 / 3][3][4] = {};
    f32 texMatrices[(GX_IDENTITY - GX_TEXMTX0) / 3][3][4] = {};
    u32 texMatrixTypes[(GX_IDENTITY - GX_TEXMTX0) / 3] = {};
    u32 currentMatrix = GX_PNMTX0;
    f32 projection[4][4] = {};
    u32 projectionType = GX_PERSPECTIVE;
    HostGXTexCoordGen texCoordGens[GX_MAX_TEXCOORD];

    HostGXTevStage tevStages[GX_MAX_TEVSTAGE];
    GXColor kColors[GX_MAX_KCOLOR] = {};
    u8 numTevStages = 1;
    u8 numChans = 0;
    u8 numTexGens = 1;
    u8 numIndStages = 0;
    bool tevIndirect[GX_MAX_TEVSTAGE] = {};  // an indirect offset is set up for the stage
    u32 indTexScale[GX_MAX_INDTEXSTAGE][2] = {};

    GXLightObj lights[GX_MAX_LIGHT];  // loaded hardware lights
    HostGXChannel channels[2];        // GX_COLOR0A0 and GX_COLOR1A1
    GXColor materialColors[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    GXColor ambientColors[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    u32 cullMode = GX_CULL_BACK;
    GXBool dither = GX_TRUE;
    f32 zScale = 1.0f;
    f32 zOffset = 0.0f;
    u32 blendMode = GX_BM_NONE;
    u32 blendSource = GX_BL_ONE;
    u32 blendDestination = GX_BL_ZERO;
    u32 logicOp = GX_LO_CLEAR;
    GXBool zCompare = GX_TRUE;
    u32 zFunction = GX_LEQUAL;
    GXBool zUpdate = GX_TRUE;
    GXBool zCompareBeforeTexturing = GX_TRUE;
    u32 alphaCompare0 = GX_ALWAYS;
    u8 alphaReference0 = 0;
    u32 alphaOp = GX_AOP_AND;
    u32 alphaCompare1 = GX_ALWAYS;
    u8 alphaReference1 = 0;
    GXBool colorUpdate = GX_TRUE;
    GXBool alphaUpdate = GX_TRUE;
    GXBool fogRangeAdjust = GX_FALSE;
    u32 fogType = GX_FOG_NONE;
    f32 fogStart = 0.0f;
    f32 fogEnd = 0.0f;
    f32 fogNear = 0.0f;
    f32 fogFar = 0.0f;
    GXColor fogColor = {0, 0, 0, 0};

    f32 viewport[6] = {};  // left, top, width, height, near, far
    u32 scissor[4] = {};   // left, top, width, height
    s32 scissorOffset[2] = {};

    u32 pixelFormat = GX_PF_RGB8_Z24;
    u32 depthFormat = GX_ZC_LINEAR;
    GXColor clearColor = {0, 0, 0, 0};
    u32 clearDepth = 0xFFFFFF;
    f32 dispCopyYScale = 1.0f;
    u16 dispCopySource[4] = {};  // left, top, width, height
    u16 dispCopyWidth = 0;
    u16 dispCopyHeight = 0;
    GXBool copyAntiAlias = GX_FALSE;
    GXBool copyVerticalFilter = GX_FALSE;
    u8 copyVfilter[7] = {};
    u32 copyGamma = GX_GM_1_0;
    u32 copyClamp = GX_CLAMP_TOP | GX_CLAMP_BOTTOM;
    u16 texCopySource[4] = {};
    u16 texCopyWidth = 0;
    u16 texCopyHeight = 0;
    u32 texCopyFormat = GX_TF_RGBA8;
    GXBool texCopyMipmap = GX_FALSE;
};

const HostGXState& HostGXGetState();

// One draw: immediate (GXBegin ... GXEnd) or one command of a display list,
// with the vertex bytes as the processor read them and the attributes that
// the vertex descriptor declared then, in the processor's order.
struct HostGXDraw {
    u8 primitive = 0;  // the GXPrimitive (opcode without the format bits)
    u8 format = 0;     // the vertex format
    u16 vertexCount = 0;
    bool fromDisplayList = false;
    u32 frame = 0;
    HostVector<std::pair<GXAttr, GXAttrType>> attributes;
    HostVector<u8> data;
};

// The newest draws are kept; older ones are dropped beyond this many, or
// while their vertex bytes together pass the second limit.
constexpr size_t HOST_GX_DRAW_LIMIT = 1u << 14;
constexpr size_t HOST_GX_DRAW_BYTES_LIMIT = 16u << 20;
typedef HostRing<HostGXDraw> HostGXDraws;
const HostGXDraws& HostGXGetDraws();
void HostGXClearDraws();
// Per vertex, the values of each declared attribute in order: one index for
// an indexed attribute; for a direct one its big-endian bytes in words of
// four (a 2D float position gives the bits of x and y, a packed colour one
// word); empty when the bytes do not make up the vertices.
std::vector<std::vector<u32>> HostGXDecodeDraw(const HostGXDraw& draw);

// One copy out of the embedded frame buffer, with the set-up it used.
struct HostGXCopy {
    bool toTexture = false;
    void* destination = nullptr;
    GXBool clear = GX_FALSE;
    u16 source[4] = {};  // left, top, width, height
    u16 width = 0;       // destination size
    u16 height = 0;
    f32 yScale = 1.0f;
    u32 clamp = 0;
    u32 format = 0;  // texture copies
    GXBool mipmap = GX_FALSE;
    GXBool colorUpdate = GX_TRUE;  // what a clear touches
    GXBool alphaUpdate = GX_TRUE;
    GXBool zUpdate = GX_TRUE;
    GXColor clearColor = {0, 0, 0, 0};
    u32 clearDepth = 0;
    u32 frame = 0;
};
// The newest copies are kept; older ones are dropped beyond this many.
constexpr size_t HOST_GX_COPY_LIMIT = 1u << 12;
typedef HostRing<HostGXCopy> HostGXCopies;
const HostGXCopies& HostGXGetCopies();
void HostGXClearCopies();

// What the processor holds: the texture loaded into a map (null when none),
// the entries last loaded at a texture-memory address (null when none).
const GXTexObj* HostGXGetLoadedTexObj(GXTexMapID map);
const HostVector<u16>* HostGXGetTlutMemory(u32 tmemAddr);
GXTlutRegionCallback HostGXGetTlutRegionCallback();

// Tokens reach the read-back only this long after they were set (0: at once).
// Time passes on the clock: waiting loops that yield get there.
void HostGXSetDrawSyncLag(OSTime ticks);
// What GXReadPixMetric answers.
void HostGXSetPixMetric(u32 topIn, u32 topOut, u32 bottomIn, u32 bottomOut, u32 colorIn, u32 copyClocks);

// Puts the processor, the log and the counters back to their start.
void HostResetGX();

// Argument encodings of the log.
u64 HostGXFloatArg(f32 value);
u64 HostGXPointerArg(const void* pointer);
void HostGXLogCall(HostGXCall call, std::initializer_list<u64> args);
