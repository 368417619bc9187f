#pragma once
// Graphics processor of the console stand-in. Nothing is rasterised: the
// processor finishes every command the moment it is issued (draw-sync tokens
// may be made to lag behind on the clock), and every call that the program
// makes is appended to a command log with its arguments and counted per
// frame, so tests can assert on what the engine asked for. Besides the log the
// stand-in keeps what the processor holds: its registers (vertex descriptor
// and arrays, matrices, texture environment, blending, depth, alpha compare,
// fog, lights and channels, viewport and copy set-up, see HostGXState), the
// textures loaded per map, the TLUTs per texture-memory address, every draw
// with its index bytes (immediate or from a display list, decodable with
// HostGXDecodeDraw) and every copy out of the embedded frame buffer.
//
// Adding a call: name it in HOST_GX_CALLS, declare it below and record it in
// GX.cpp with HostGXLogCall (integers as they are, floats by HostGXFloatArg,
// pointers by HostGXPointerArg). Pure queries are not logged, nor are the
// index writes between GXBegin and GXEnd (they land in the draw's bytes).

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Console/OS.h"
#include "Console/Types.h"

typedef u8 GXBool;
constexpr GXBool GX_FALSE = 0;
constexpr GXBool GX_TRUE = 1;

// ---- Texture formats -------------------------------------------------------

enum GXTexFmt {
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_CMPR = 0xE,
};

// Colour-index formats: texels are indices into a TLUT.
enum GXCITexFmt {
    GX_TF_C4 = 0x8,
    GX_TF_C8 = 0x9,
};

enum GXTexWrapMode {
    GX_CLAMP = 0,
    GX_REPEAT = 1,
    GX_MIRROR = 2,
};

// The four mip-mapped filters are the plain ones raised by 2 (nearest mip
// level) or by 4 (blend of two levels).
enum GXTexFilter {
    GX_NEAR = 0,
    GX_LINEAR = 1,
    GX_NEAR_MIP_NEAR = 2,
    GX_LIN_MIP_NEAR = 3,
    GX_NEAR_MIP_LIN = 4,
    GX_LIN_MIP_LIN = 5,
};

enum GXAnisotropy {
    GX_ANISO_1 = 0,
    GX_ANISO_2 = 1,
    GX_ANISO_4 = 2,
};

enum GXTexMapID {
    GX_TEXMAP0 = 0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
};

// ---- TLUTs -----------------------------------------------------------------

enum GXTlutFmt {
    GX_TL_IA8 = 0,
    GX_TL_RGB565 = 1,
    GX_TL_RGB5A3 = 2,
};

// Region sizes in units of 16 entries.
enum GXTlutSize {
    GX_TLUT_16 = 1,
    GX_TLUT_256 = 16,
};

// TLUT names the program may load into (one region each through the callback).
constexpr u32 GX_MAX_TLUT = 32;

// ---- Fixed-function values the engine converts to --------------------------

enum GXCullMode {
    GX_CULL_NONE = 0,
    GX_CULL_FRONT = 1,
    GX_CULL_BACK = 2,
};

enum GXBlendFactor {
    GX_BL_ZERO = 0,
    GX_BL_ONE = 1,
    GX_BL_SRCCLR = 2,
    GX_BL_INVSRCCLR = 3,
    GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5,
    GX_BL_DSTALPHA = 6,
    GX_BL_INVDSTALPHA = 7,
    // The colour factors name the other side's colour in either position.
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR,
};

enum GXCompare {
    GX_NEVER = 0,
    GX_LESS = 1,
    GX_EQUAL = 2,
    GX_LEQUAL = 3,
    GX_GREATER = 4,
    GX_NEQUAL = 5,
    GX_GEQUAL = 6,
    GX_ALWAYS = 7,
};

enum GXBlendMode {
    GX_BM_NONE = 0,
    GX_BM_BLEND = 1,
    GX_BM_LOGIC = 2,
    GX_BM_SUBTRACT = 3,
};

// The logic operation passed with the blend mode (used by GX_BM_LOGIC only).
enum GXLogicOp {
    GX_LO_CLEAR = 0,
    GX_LO_AND = 1,
    GX_LO_COPY = 3,
    GX_LO_NOOP = 5,
    GX_LO_XOR = 6,
    GX_LO_OR = 7,
    GX_LO_SET = 15,
};

// How the two alpha comparisons combine.
enum GXAlphaOp {
    GX_AOP_AND = 0,
    GX_AOP_OR = 1,
    GX_AOP_XOR = 2,
    GX_AOP_XNOR = 3,
};

// ---- Texture environment ---------------------------------------------------

enum GXTevStageID {
    GX_TEVSTAGE0 = 0,
    GX_MAX_TEVSTAGE = 16,
};

// Colour inputs of a texture-environment stage.
enum GXTevColorArg {
    GX_CC_CPREV = 0,
    GX_CC_APREV = 1,
    GX_CC_TEXC = 8,
    GX_CC_TEXA = 9,
    GX_CC_RASC = 10,
    GX_CC_RASA = 11,
    GX_CC_ONE = 12,
    GX_CC_HALF = 13,
    GX_CC_KONST = 14,
    GX_CC_ZERO = 15,
};

// Alpha inputs of a texture-environment stage.
enum GXTevAlphaArg {
    GX_CA_APREV = 0,
    GX_CA_TEXA = 4,
    GX_CA_RASA = 5,
    GX_CA_KONST = 6,
    GX_CA_ZERO = 7,
};

// A stage computes d + ((1 - c) x a + c x b) (GX_TEV_ADD) or d - (...)
// (GX_TEV_SUB), then adds the bias, scales and clamps.
enum GXTevOp {
    GX_TEV_ADD = 0,
    GX_TEV_SUB = 1,
};

enum GXTevBias {
    GX_TB_ZERO = 0,
    GX_TB_ADDHALF = 1,
    GX_TB_SUBHALF = 2,
};

enum GXTevScale {
    GX_CS_SCALE_1 = 0,
    GX_CS_SCALE_2 = 1,
    GX_CS_SCALE_4 = 2,
    GX_CS_DIVIDE_2 = 3,
};

enum GXTevRegID {
    GX_TEVPREV = 0,
    GX_TEVREG0 = 1,
    GX_TEVREG1 = 2,
    GX_TEVREG2 = 3,
};

// The four konstant colour registers, and which of them a stage reads.
enum GXTevKColorID {
    GX_KCOLOR0 = 0,
    GX_KCOLOR1,
    GX_KCOLOR2,
    GX_KCOLOR3,
    GX_MAX_KCOLOR,
};

enum GXTevKColorSel {
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1 = 0x0D,
    GX_TEV_KCSEL_K2 = 0x0E,
    GX_TEV_KCSEL_K3 = 0x0F,
};

enum GXTevKAlphaSel {
    GX_TEV_KASEL_K0_A = 0x1C,
    GX_TEV_KASEL_K1_A = 0x1D,
    GX_TEV_KASEL_K2_A = 0x1E,
    GX_TEV_KASEL_K3_A = 0x1F,
};

enum GXTexCoordID {
    GX_TEXCOORD0 = 0,
    GX_MAX_TEXCOORD = 8,
    GX_TEXCOORD_NULL = 0xFF,
};

enum GXChannelID {
    GX_COLOR0 = 0,
    GX_COLOR1 = 1,
    GX_ALPHA0 = 2,
    GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4,
    GX_COLOR1A1 = 5,
    GX_COLOR_ZERO = 6,
    GX_COLOR_NULL = 0xFF,
};

// ---- Texture coordinates and matrices --------------------------------------

enum GXTexGenType {
    GX_TG_MTX3x4 = 0,
    GX_TG_MTX2x4 = 1,
};

enum GXTexGenSrc {
    GX_TG_POS = 0,
    GX_TG_NRM = 1,
    GX_TG_TEX0 = 4,
    GX_TG_TEX7 = 11,
};

// Matrix memory: position and normal matrices at 0, 3, ... 27, texture
// matrices at 30, 33, ... 57; 60 names the identity.
constexpr u32 GX_PNMTX0 = 0;
constexpr u32 GX_TEXMTX0 = 30;
constexpr u32 GX_IDENTITY = 60;
// The post-transform matrix of a coordinate generation; 125 is the identity.
constexpr u32 GX_PTIDENTITY = 125;

enum GXTexMtxType {
    GX_MTX3x4 = 0,
    GX_MTX2x4 = 1,
};

enum GXProjectionType {
    GX_PERSPECTIVE = 0,
    GX_ORTHOGRAPHIC = 1,
};

// ---- Lights and colour channels --------------------------------------------

// Hardware lights are bits of a light mask.
typedef u32 GXLightID;
constexpr GXLightID GX_LIGHT0 = 0x01;
constexpr GXLightID GX_LIGHT_NULL = 0;
constexpr int GX_MAX_LIGHT = 8;

enum GXColorSrc {
    GX_SRC_REG = 0,
    GX_SRC_VTX = 1,
};

enum GXDiffuseFn {
    GX_DF_NONE = 0,
    GX_DF_SIGN = 1,
    GX_DF_CLAMP = 2,
};

enum GXAttnFn {
    GX_AF_SPEC = 0,
    GX_AF_SPOT = 1,
    GX_AF_NONE = 2,
};

// A light as the program describes it before loading it into a hardware light.
struct GXLightObj {
    GXColor color = {0, 0, 0, 0};
    f32 position[3] = {0.0f, 0.0f, 0.0f};
};

enum GXFogType {
    GX_FOG_NONE = 0,
    GX_FOG_LIN = 2,
    GX_FOG_EXP = 4,
};

// ---- Embedded frame buffer and copies --------------------------------------

enum GXPixelFmt {
    GX_PF_RGB8_Z24 = 0,
    GX_PF_RGBA6_Z24 = 1,
    GX_PF_RGB565_Z16 = 2,
};

// Depth compression of the 16-bit depth format.
enum GXZFmt16 {
    GX_ZC_LINEAR = 0,
    GX_ZC_NEAR = 1,
    GX_ZC_MID = 2,
    GX_ZC_FAR = 3,
};

// Which edge lines a display copy clamps its filter to (bits).
enum GXFBClamp {
    GX_CLAMP_NONE = 0,
    GX_CLAMP_TOP = 1,
    GX_CLAMP_BOTTOM = 2,
};

enum GXGamma {
    GX_GM_1_0 = 0,
    GX_GM_1_7 = 1,
    GX_GM_2_2 = 2,
};

// A video mode: what the video interface shows and how the embedded frame
// buffer is copied into the external one. The television mode and the XFB
// mode are the VI values of Console/VI.h.
struct GXRenderModeObj {
    u32 viTvMode;
    u16 fbWidth;    // width of both frame buffers
    u16 efbHeight;  // lines drawn into the embedded frame buffer
    u16 xfbHeight;  // lines of the external frame buffer
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    u32 xfbMode;
    u8 fieldRendering;
    u8 aa;                    // multi-sampled (anti-aliased) rendering
    u8 samplePattern[12][2];  // three sample positions for each of four pixels, twice
    u8 vfilter[7];            // vertical filter of the display copy, weights out of 64
};

// The platform's standard modes: 480 lines on 60 Hz, 524 or 528 on PAL.
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480IntAa;
extern GXRenderModeObj GXNtsc480ProgSoft;
extern GXRenderModeObj GXNtsc480ProgAa;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXMpal480IntAa;
extern GXRenderModeObj GXMpal480ProgSoft;
extern GXRenderModeObj GXMpal480ProgAa;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntAa;
extern GXRenderModeObj GXEurgb60Hz480ProgSoft;
extern GXRenderModeObj GXEurgb60Hz480ProgAa;
extern GXRenderModeObj GXPal524IntAa;
extern GXRenderModeObj GXPal528IntDf;

// ---- Command FIFO ----------------------------------------------------------

struct GXFifoObj {
    void* base = nullptr;
    u32 size = 0;
    u32 writeOffset = 0;  // moves on with every command
};

typedef void (*GXBreakPtCallback)(void);

enum GXWarningLevel {
    GX_WARN_NONE = 0,
    GX_WARN_SEVERE = 1,
    GX_WARN_MEDIUM = 2,
    GX_WARN_ALL = 3,
};

// Vertex attributes.
enum GXAttr {
    GX_VA_PNMTXIDX = 0,
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
};

// How a vertex attribute reaches the processor: not at all, in the command
// stream itself, or as an index into its array.
enum GXAttrType {
    GX_NONE = 0,
    GX_DIRECT = 1,
    GX_INDEX8 = 2,
    GX_INDEX16 = 3,
};

enum GXVtxFmt {
    GX_VTXFMT0 = 0,
    GX_MAX_VTXFMT = 8,
};

// Component counts; the meaning depends on the attribute, so they overlap.
typedef u32 GXCompCnt;
constexpr GXCompCnt GX_POS_XY = 0;
constexpr GXCompCnt GX_POS_XYZ = 1;
constexpr GXCompCnt GX_NRM_XYZ = 0;
constexpr GXCompCnt GX_CLR_RGB = 0;
constexpr GXCompCnt GX_CLR_RGBA = 1;
constexpr GXCompCnt GX_TEX_S = 0;
constexpr GXCompCnt GX_TEX_ST = 1;

// Component types: numbers for positions, normals and coordinates, packings for colours.
typedef u32 GXCompType;
constexpr GXCompType GX_U8 = 0;
constexpr GXCompType GX_S8 = 1;
constexpr GXCompType GX_U16 = 2;
constexpr GXCompType GX_S16 = 3;
constexpr GXCompType GX_F32 = 4;
constexpr GXCompType GX_RGB565 = 0;
constexpr GXCompType GX_RGB8 = 1;
constexpr GXCompType GX_RGBA8 = 5;

// Primitive opcodes as they stand in a display list; the low three bits of
// the opcode byte carry the vertex format.
enum GXPrimitive {
    GX_POINTS = 0xB8,
    GX_LINES = 0xA8,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
};
// Display lists are padded with this.
constexpr u8 GX_NOP = 0x00;

// ---- Objects ---------------------------------------------------------------

// A texture as the processor reads it: one buffer holding every level,
// largest first, in the tiled order of its format.
struct GXTexObj {
    void* image = nullptr;
    u16 width = 0;
    u16 height = 0;
    u32 format = GX_TF_RGBA8;  // a GXTexFmt, or a GXCITexFmt when colorIndexed
    GXBool colorIndexed = GX_FALSE;
    u32 tlutName = 0;
    GXTexWrapMode wrapS = GX_REPEAT;
    GXTexWrapMode wrapT = GX_REPEAT;
    GXBool mipmap = GX_FALSE;
    GXTexFilter minFilter = GX_LINEAR;
    GXTexFilter magFilter = GX_LINEAR;
    f32 minLod = 0.0f;
    f32 maxLod = 0.0f;
    GXAnisotropy maxAniso = GX_ANISO_1;
};

// A colour look-up table in main memory.
struct GXTlutObj {
    void* lut = nullptr;
    GXTlutFmt format = GX_TL_RGB565;
    u16 entries = 0;
};

// Where a TLUT lies in texture memory.
struct GXTlutRegion {
    u32 tmemAddr = 0;
    GXTlutSize size = GX_TLUT_256;
};

// The library asks the program where the TLUT of a name lives.
typedef GXTlutRegion* (*GXTlutRegionCallback)(u32 tlutName);

// Rows of a position, normal or texture matrix and of a projection.
typedef f32 GXMtx34[3][4];
typedef f32 GXMtx44[4][4];

// ---- Calls -----------------------------------------------------------------

void GXInitTexObj(GXTexObj* object, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* object, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName);
void GXInitTexObjMinLOD(GXTexObj* object, f32 minLod);
void GXInitTexObjMaxLOD(GXTexObj* object, f32 maxLod);
void GXInitTexObjTlut(GXTexObj* object, u32 tlutName);
// Makes the texture current for a texture map; a colour-index texture also
// looks its TLUT up through the region callback.
void GXLoadTexObj(GXTexObj* object, GXTexMapID map);

// Bytes of a texture in its tiled order: every level is rounded up to whole
// tiles (8 x 8 texels for 4-bit formats, 8 x 4 for 8-bit, 4 x 4 for 16- and
// 32-bit; 32 bytes a tile, 64 for RGBA8). With mipmap set the levels follow,
// each side halved down to 1, until the 1 x 1 level or `maxLod` levels
// (at least one; 255 takes the whole chain).
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

void GXInitTlutObj(GXTlutObj* object, void* lut, GXTlutFmt format, u16 entries);
void GXInitTlutRegion(GXTlutRegion* region, u32 tmemAddr, GXTlutSize size);
GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback callback);
// Copies the table into the region that the callback names for `tlutName`.
void GXLoadTlut(GXTlutObj* object, u32 tlutName);

// Sampler set-up of a texture object (load it again for a map to take it).
void GXInitTexObjFilter(GXTexObj* object, GXTexFilter minFilter, GXTexFilter magFilter);
void GXInitTexObjMaxAniso(GXTexObj* object, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* object, GXTexWrapMode wrapS, GXTexWrapMode wrapT);

// ---- FIFO, tokens and synchronisation ----

// Starts the processor on a command FIFO and puts every register to its
// start value; the log, the loaded textures and the TLUTs stay.
GXFifoObj* GXInit(void* base, u32 size);
GXFifoObj* GXGetCPUFifo();
// Both pointers are the write position: the processor has read everything.
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPointer, void** writePointer);
// Hands the buffered commands to the processor.
void GXFlush();
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback);
// The processor stops at that FIFO address; everything before it has been
// executed already, so the callback runs at once.
void GXEnableBreakPt(void* breakPoint);
void GXDisableBreakPt();

// Draw-sync tokens: the processor passes a token when it reaches it in the
// command stream. Only 16 bits travel. Read back at once, unless the host
// makes the processor lag (HostGXSetDrawSyncLag).
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();
// Waits until the pixel engine has finished what came before.
void GXPixModeSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();

// Pixel counters. Nothing is rasterised: they read what the host set.
void GXClearPixMetric();
void GXReadPixMetric(u32* topIn, u32* topOut, u32* bottomIn, u32* bottomOut, u32* colorIn, u32* copyClocks);

// ---- Vertices and drawing ----

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attribute, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCnt count, GXCompType type, u8 fraction);
void GXSetArray(GXAttr attribute, const void* base, u8 stride);
// Opens a draw of `vertices` vertices; each vertex is then written attribute
// by attribute (for indexed attributes, through the index calls below) in
// the processor's attribute order, and GXEnd closes it.
void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertices);
void GXPosition1x8(u8 index);
void GXPosition1x16(u16 index);
void GXNormal1x8(u8 index);
void GXNormal1x16(u16 index);
void GXColor1x8(u8 index);
void GXColor1x16(u16 index);
void GXTexCoord1x8(u8 index);
void GXTexCoord1x16(u16 index);
// Direct attributes: the values themselves travel in the command stream.
void GXPosition2f32(f32 x, f32 y);
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXColor1u32(u32 rgba);  // red in the most significant byte
void GXTexCoord2f32(f32 s, f32 t);
void GXEnd();
// Runs a display list: draw commands (an opcode, a big-endian vertex count,
// then the vertices as the current descriptor lays them out) padded with NOPs.
void GXCallDisplayList(const void* list, u32 bytes);

// ---- Transforms ----

void GXLoadPosMtxImm(const GXMtx34 matrix, u32 id);
void GXLoadNrmMtxImm(const GXMtx34 matrix, u32 id);
void GXSetCurrentMtx(u32 id);
void GXSetProjection(const GXMtx44 matrix, GXProjectionType type);
// A 2 x 4 matrix reads the first two rows.
void GXLoadTexMtxImm(const f32 matrix[][4], u32 id, GXTexMtxType type);
void GXSetTexCoordGen2(GXTexCoordID coordinate, GXTexGenType function, GXTexGenSrc source, u32 matrix,
                       GXBool normalize, u32 postMatrix);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetScissorBoxOffset(s32 x, s32 y);

// ---- Texture environment ----

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID output);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID output);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel selection);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel selection);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel);
void GXSetNumChans(u8 count);
void GXSetNumTexGens(u8 count);
void GXSetNumTevStages(u8 count);

// ---- Indirect texturing ----

enum GXIndTexStageID {
    GX_INDTEXSTAGE0 = 0,
    GX_MAX_INDTEXSTAGE = 4,
};

enum GXIndTexScale {
    GX_ITS_1 = 0,
    GX_ITS_2 = 1,
    GX_ITS_4 = 2,
    GX_ITS_8 = 3,
};

void GXSetNumIndStages(u8 count);
// The stage reads its texture coordinate as it is (no indirect offset).
void GXSetTevDirect(GXTevStageID stage);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);

// ---- Lights and channels ----

void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);
void GXSetChanMatColor(GXChannelID channel, GXColor color);
void GXSetChanAmbColor(GXChannelID channel, GXColor color);
void GXSetChanCtrl(GXChannelID channel, GXBool enable, GXColorSrc ambientSource, GXColorSrc materialSource,
                   u32 lightMask, GXDiffuseFn diffuse, GXAttnFn attenuation);

// ---- Pixel pipeline ----

void GXSetCullMode(GXCullMode mode);
void GXSetDither(GXBool dither);
void GXSetZScaleOffset(f32 scale, f32 offset);
void GXSetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp op);
void GXSetZMode(GXBool compare, GXCompare function, GXBool update);
void GXSetZCompLoc(GXBool beforeTexturing);
void GXSetAlphaCompare(GXCompare compare0, u8 reference0, GXAlphaOp op, GXCompare compare1, u8 reference1);
void GXSetColorUpdate(GXBool update);
void GXSetAlphaUpdate(GXBool update);
void GXSetFogRangeAdj(GXBool enable, u16 center, const void* table);
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);

// ---- Copies out of the embedded frame buffer ----

void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat);
void GXSetCopyClear(GXColor color, u32 depth);
// The vertical scale that makes `efbHeight` lines fill `xfbHeight`.
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
// Returns the lines the display copy will write.
u32 GXSetDispCopyYScale(f32 scale);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
void GXSetCopyFilter(GXBool antiAlias, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7]);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetCopyClamp(u32 clamp);
// Copies the source rectangle into an external frame buffer, clearing it
// to the copy-clear values when asked (only what the write masks allow).
void GXCopyDisp(void* destination, GXBool clear);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
// With mipmap set the copy halves the source in both directions (a box filter).
void GXSetTexCopyDst(u16 width, u16 height, u32 format, GXBool mipmap);
void GXCopyTex(void* destination, GXBool clear);

// ---- Test and host controls ------------------------------------------------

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

// One logged call: which, in which frame, and its arguments in order.
struct HostGXRecord {
    HostGXCall call;
    u32 frame;
    std::vector<u64> args;

    s64 Int(size_t index) const { return static_cast<s64>(args[index]); }
    f32 Float(size_t index) const;
    const void* Pointer(size_t index) const { return reinterpret_cast<const void*>(static_cast<uintptr_t>(args[index])); }
};

// The log keeps the newest records; older ones are dropped beyond this many.
constexpr size_t HOST_GX_LOG_LIMIT = 1u << 16;

const char* HostGXCallName(HostGXCall call);
const std::deque<HostGXRecord>& HostGXGetLog();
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
    std::vector<std::pair<GXAttr, GXAttrType>> attributes;
    std::vector<u8> data;
};

// The newest draws are kept; older ones are dropped beyond this many.
constexpr size_t HOST_GX_DRAW_LIMIT = 1u << 14;
const std::deque<HostGXDraw>& HostGXGetDraws();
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
const std::deque<HostGXCopy>& HostGXGetCopies();
void HostGXClearCopies();

// What the processor holds: the texture loaded into a map (null when none),
// the entries last loaded at a texture-memory address (null when none).
const GXTexObj* HostGXGetLoadedTexObj(GXTexMapID map);
const std::vector<u16>* HostGXGetTlutMemory(u32 tmemAddr);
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
