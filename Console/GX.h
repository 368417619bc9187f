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
