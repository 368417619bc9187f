#pragma once
// Graphics processor of the console stand-in. Nothing is drawn: the processor
// finishes every command the moment it is issued, and every call that the
// program makes is appended to a command log with its arguments and counted
// per frame, so tests can assert on what the engine asked for. Texture, TLUT
// and region objects are plain records filled by the GXInit... calls; what the
// processor holds (textures loaded per map, TLUTs loaded per texture-memory
// address, the last draw-sync token) can be read back through the Host calls.
//
// Adding a call: name it in HOST_GX_CALLS, declare it below and record it in
// GX.cpp with HostGXLogCall (integers as they are, floats by HostGXFloatArg,
// pointers by HostGXPointerArg). Pure queries are not logged.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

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

// Colour inputs of a texture-environment stage.
enum GXTevColorArg {
    GX_CC_CPREV = 0,
    GX_CC_APREV = 1,
    GX_CC_TEXC = 8,
    GX_CC_TEXA = 9,
    GX_CC_RASC = 10,
    GX_CC_RASA = 11,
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

enum GXFogType {
    GX_FOG_NONE = 0,
    GX_FOG_LIN = 2,
    GX_FOG_EXP = 4,
};

// Vertex attributes.
enum GXAttr {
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

// Primitive opcodes as they stand in a display list.
enum GXPrimitive {
    GX_POINTS = 0xB8,
    GX_LINES = 0xA8,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
};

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

// Hands the buffered commands to the processor.
void GXFlush();

// Draw-sync tokens: the processor passes a token when it reaches it in the
// command stream, which here is at once.
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();

// ---- Test and host controls ------------------------------------------------

#define HOST_GX_CALLS(X)       \
    X(GXInitTexObj)            \
    X(GXInitTexObjCI)          \
    X(GXInitTexObjMinLOD)      \
    X(GXInitTexObjMaxLOD)      \
    X(GXInitTexObjTlut)        \
    X(GXLoadTexObj)            \
    X(GXInitTlutObj)           \
    X(GXInitTlutRegion)        \
    X(GXSetTlutRegionCallback) \
    X(GXLoadTlut)              \
    X(GXFlush)                 \
    X(GXSetDrawSync)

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

// What the processor holds: the texture loaded into a map (null when none),
// the entries last loaded at a texture-memory address (null when none).
const GXTexObj* HostGXGetLoadedTexObj(GXTexMapID map);
const std::vector<u16>* HostGXGetTlutMemory(u32 tmemAddr);
GXTlutRegionCallback HostGXGetTlutRegionCallback();

// Puts the processor, the log and the counters back to their start.
void HostResetGX();

// Argument encodings of the log.
u64 HostGXFloatArg(f32 value);
u64 HostGXPointerArg(const void* pointer);
void HostGXLogCall(HostGXCall call, std::initializer_list<u64> args);
