/*
 * Records the console's graphics calls rather than rendering them. Most calls log themselves
 * through LogCall into a bounded command log, with per-frame and running counts, and move a
 * simulated FIFO write offset. Setters then copy their arguments into the register snapshot
 * HostGXState after range checks, reporting bad indices through OSReport. GXBegin, the vertex
 * writers and GXEnd, as well as GXCallDisplayList, capture vertex bytes into kept draws whose
 * expected size comes from the vertex descriptor and attribute formats. GXCopyDisp and GXCopyTex
 * keep the copy registers of that moment, and the Host functions at the end let tests read, clear,
 * delay and reset all of this.
 */
#include "Console/GX.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "Console/Host/GXHost.h"
#include "Console/OS.h"
#include "Console/VI.h"

namespace {

// A draw-sync token and the OSGetTime tick from which GXReadDrawSync may show it.
struct PendingToken {
    u16 token;
    OSTime due;
};

struct GXState {
    // Frame number stamped on records, draws and copies; HostGXEndFrame advances it.
    u32 frame = 0;
    // Per-call counts: frameCounts for the current frame (cleared by HostGXEndFrame), totalCounts
    // since the last reset.
    std::array<int, HOST_GX_CALL_COUNT> frameCounts{};
    std::array<u64, HOST_GX_CALL_COUNT> totalCounts{};

    // Maps a TLUT name to its region; consulted by GXLoadTexObj and GXLoadTlut.
    GXTlutRegionCallback tlutRegionCallback = nullptr;
    // Copies of the objects as they were when loaded, with a flag for each map loaded since the
    // reset.
    std::array<GXTexObj, GX_MAX_TEXMAP> loadedTextures{};
    std::array<bool, GX_MAX_TEXMAP> textureLoaded{};
    // TLUT entries keyed by the region's tmem address, replaced on each GXLoadTlut to that
    // address.
    HostMap<u32, HostVector<u16>> tlutMemory;

    // The token GXReadDrawSync currently returns.
    u16 drawSync = 0;
    HostDeque<PendingToken> pendingTokens;
    // Delay in ticks before a new token shows; zero or less shows it at once.
    OSTime drawSyncLag = 0;

    HostGXState registers;
    GXBreakPtCallback breakPtCallback = nullptr;
    // Values tests set with HostGXSetPixMetric, returned by GXReadPixMetric in the same order.
    u32 pixMetric[6] = {};

    // Set between GXBegin and GXEnd; the vertex writers drop their data when it is clear.
    bool inBegin = false;
    HostGXDraw openDraw;
    u32 openDrawBytes = 0;  // bytes the open draw's vertices take
    size_t keptDrawBytes = 0;  // vertex bytes of the draws kept
};

GXState state;
// Kept apart from the state: a reset empties them but keeps their storage.
HostGXLog commandLog(HOST_GX_LOG_LIMIT);
// Draws are also bounded by their total vertex bytes in KeepDraw.
HostGXDraws keptDraws(HOST_GX_DRAW_LIMIT);
HostGXCopies keptCopies(HOST_GX_COPY_LIMIT);

// One name per entry of HOST_GX_CALLS, in the order of that list, indexed by HostGXCallName.
const char* const CALL_NAMES[HOST_GX_CALL_COUNT] = {
#define HOST_GX_NAME(name) #name,
    HOST_GX_CALLS(HOST_GX_NAME)
#undef HOST_GX_NAME
};

// Negative values wrap: -1 is logged as all 64 bits set.
u64 Arg(s64 value) { return static_cast<u64>(value); }

// Arguments past HOST_GX_MAX_ARGS are not logged.
void LogCall(HostGXCall call, const u64* args, size_t count) {
    count = std::min(count, HOST_GX_MAX_ARGS);
    GXFifoObj& fifo = state.registers.fifo;
    // Before GXInit the size is 0 and the offset stays put. Otherwise the offset wraps within the
    // FIFO: size 64, offset 56 and three arguments give (56 + 16) % 64 = 8.
    if (fifo.size > 0) {
        // Each command takes its opcode word and one word per argument.
        fifo.writeOffset = static_cast<u32>((fifo.writeOffset + 4 * (1 + count)) % fifo.size);
    }
    HostGXRecord& record = commandLog.Recycle();
    record.call = call;
    record.frame = state.frame;
    record.argCount = static_cast<u32>(count);
    // Element by element: an empty list may have no storage at all.
    for (size_t i = 0; i < count; ++i) {
        record.args[i] = args[i];
    }
    // Both count arrays are indexed by call, so call must be a valid HostGXCall.
    ++state.frameCounts[call];
    ++state.totalCounts[call];
}

// A call's leading arguments followed by the values of a matrix.
struct MatrixArgs {
    MatrixArgs(std::initializer_list<u64> leading, const f32* values, int count) {
        for (u64 value : leading) {
            args[size++] = value;
        }
        for (int i = 0; i < count && size < HOST_GX_MAX_ARGS; ++i) {
            args[size++] = HostGXFloatArg(values[i]);
        }
    }
    u64 args[HOST_GX_MAX_ARGS] = {};
    size_t size = 0;
};

// Red goes in the highest byte of the low 32 bits: {0x12, 0x34, 0x56, 0x78} gives 0x12345678.
u64 ColorArg(GXColor color) {
    return static_cast<u64>(color.r) << 24 | static_cast<u64>(color.g) << 16 | static_cast<u64>(color.b) << 8 |
           color.a;
}

// Tile width and height as shifts, and the bytes of one tile.
void TileLayout(u32 format, u32& shiftX, u32& shiftY, u32& tileBytes) {
    switch (format) {
        case GX_TF_I4:
        case GX_TF_C4:
        case GX_TF_CMPR:
            shiftX = 3;
            shiftY = 3;
            tileBytes = 32;
            return;
        case GX_TF_I8:
        case GX_TF_C8:
            shiftX = 3;
            shiftY = 2;
            tileBytes = 32;
            return;
        case GX_TF_RGB565:
        case GX_TF_RGB5A3:
            shiftX = 2;
            shiftY = 2;
            tileBytes = 32;
            return;
        default:
            // RGBA8, and anything unknown counted as the largest format.
            shiftX = 2;
            shiftY = 2;
            tileBytes = 64;
            return;
    }
}

// ---- Vertex layout ---------------------------------------------------------

u32 ComponentBytes(GXCompType type) {
    switch (type) {
        case GX_U8:
        case GX_S8: return 1;
        case GX_U16:
        case GX_S16: return 2;
        default: return 4;
    }
}

// Bytes one vertex carries for an attribute in the command stream.
u32 AttributeBytes(u32 attribute, u32 type, const HostGXVertexFormat& format) {
    switch (type) {
        case GX_INDEX8: return 1;
        case GX_INDEX16: return 2;
        case GX_DIRECT: break;
        default: return 0;
    }
    if (attribute == GX_VA_PNMTXIDX) {
        return 1;
    }
    if (attribute == GX_VA_POS) {
        return (format.count == GX_POS_XY ? 2 : 3) * ComponentBytes(format.type);
    }
    if (attribute == GX_VA_NRM) {
        return 3 * ComponentBytes(format.type);
    }
    if (attribute == GX_VA_CLR0 || attribute == GX_VA_CLR1) {
        switch (format.type) {
            case GX_RGB565: return 2;
            case GX_RGB8: return 3;
            default: return 4;
        }
    }
    if (attribute >= GX_VA_TEX0 && attribute <= GX_VA_TEX7) {
        return (format.count == GX_TEX_S ? 1 : 2) * ComponentBytes(format.type);
    }
    return 0;
}

// Uses the attribute formats as they are now, not as they were when a draw was captured.
u32 AttributeBytes(GXAttr attribute, GXAttrType type, u8 format) {
    return AttributeBytes(attribute, type, state.registers.vtxAttrFmt[format][attribute]);
}

// The declared attributes in the processor's order, and the bytes of one vertex.
u32 DeclaredAttributes(u8 format, HostVector<std::pair<GXAttr, GXAttrType>>& attributes) {
    attributes.clear();
    u32 bytes = 0;
    for (u32 attribute = 0; attribute < GX_VA_MAX_ATTR; ++attribute) {
        const u32 type = state.registers.vtxDesc[attribute];
        if (type != GX_NONE) {
            attributes.emplace_back(static_cast<GXAttr>(attribute), static_cast<GXAttrType>(type));
            bytes += AttributeBytes(attribute, type, state.registers.vtxAttrFmt[format][attribute]);
        }
    }
    return bytes;
}

// Takes an opcode with its format bits masked off; any other command ends a display-list walk.
bool IsPrimitive(u8 opcode) {
    switch (opcode) {
        case GX_POINTS:
        case GX_LINES:
        case GX_TRIANGLES:
        case GX_TRIANGLESTRIP:
        case GX_TRIANGLEFAN: return true;
        default: return false;
    }
}

// Requires at least one kept draw.
void DropOldestDraw() {
    state.keptDrawBytes -= keptDraws.front().data.size();
    keptDraws.pop_front();
}

// First frees a slot when the ring is full by count, then drops the oldest draws until the byte
// total fits HOST_GX_DRAW_BYTES_LIMIT. A single draw larger than the limit empties the list and is
// still kept, so keptDrawBytes may then exceed the limit.
void KeepDraw(HostGXDraw&& draw) {
    if (keptDraws.size() == keptDraws.capacity()) {
        DropOldestDraw();
    }
    while (!keptDraws.empty() && state.keptDrawBytes + draw.data.size() > HOST_GX_DRAW_BYTES_LIMIT) {
        DropOldestDraw();
    }
    state.keptDrawBytes += draw.data.size();
    keptDraws.push_back(std::move(draw));
}

// Writes the value most significant byte first: 0x1234 with 2 bytes appends 0x12 then 0x34. Data
// outside GXBegin and GXEnd is reported and dropped.
void AppendVertexBytes(const char* call, u32 value, int bytes) {
    if (!state.inBegin) {
        OSReport("GX: %s outside GXBegin and GXEnd\n", call);
        return;
    }
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        state.openDraw.data.push_back(static_cast<u8>(value >> shift));
    }
}

// Snapshots the copy registers at the moment of the copy. A texture copy takes the texture source,
// size, format and mipmap flag; a display copy takes the display source, size, Y scale and clamp.
// Both take the update flags and the clear values.
void KeepCopy(bool toTexture, void* destination, GXBool clear) {
    const HostGXState& r = state.registers;
    HostGXCopy copy;
    copy.toTexture = toTexture;
    copy.destination = destination;
    copy.clear = clear;
    if (toTexture) {
        std::copy(std::begin(r.texCopySource), std::end(r.texCopySource), copy.source);
        copy.width = r.texCopyWidth;
        copy.height = r.texCopyHeight;
        copy.format = r.texCopyFormat;
        copy.mipmap = r.texCopyMipmap;
    } else {
        std::copy(std::begin(r.dispCopySource), std::end(r.dispCopySource), copy.source);
        copy.width = r.dispCopyWidth;
        copy.height = r.dispCopyHeight;
        copy.yScale = r.dispCopyYScale;
        copy.clamp = r.copyClamp;
    }
    copy.colorUpdate = r.colorUpdate;
    copy.alphaUpdate = r.alphaUpdate;
    copy.zUpdate = r.zUpdate;
    copy.clearColor = r.clearColor;
    copy.clearDepth = r.clearDepth;
    copy.frame = state.frame;
    keptCopies.Recycle() = copy;
}

// Index of a matrix id in a matrix memory of `count` slots starting at
// `first`, three rows apart; -1 when the id is not one of them.
int MatrixSlot(u32 id, u32 first, u32 count) {
    if (id < first || (id - first) % 3 != 0 || (id - first) / 3 >= count) {
        return -1;
    }
    return static_cast<int>((id - first) / 3);
}

// Position and normal matrices use the three-row slots below GX_TEXMTX0; texture matrices use
// those from GX_TEXMTX0 up to GX_IDENTITY.
constexpr u32 POSITION_SLOTS = GX_TEXMTX0 / 3;
constexpr u32 TEXTURE_SLOTS = (GX_IDENTITY - GX_TEXMTX0) / 3;

// Reports a stage outside GX_TEVSTAGE0 to GX_MAX_TEVSTAGE and refuses it, so the callers leave the
// registers as they were.
bool ValidStage(GXTevStageID stage, const char* call) {
    if (stage < GX_TEVSTAGE0 || stage >= GX_MAX_TEVSTAGE) {
        OSReport("GX: %s for stage %d, which does not exist\n", call, static_cast<int>(stage));
        return false;
    }
    return true;
}

// The register pair of GX_COLOR0A0 (0) or GX_COLOR1A1 (1); -1 for other channels.
int ChannelIndex(GXChannelID channel) {
    switch (channel) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0: return 0;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1: return 1;
        default: return -1;
    }
}

// ---- Standard render modes -------------------------------------------------

// Sample positions of multi-sampled modes, in twelfths of a pixel; a single
// centre sample otherwise. The vertical filters sum to 64.
constexpr u8 AA_PATTERN[12][2] = {{2, 3}, {8, 5}, {5, 10}, {2, 3}, {8, 5}, {5, 10},
                                  {10, 3}, {4, 5}, {7, 10}, {10, 3}, {4, 5}, {7, 10}};
constexpr u8 FLICKER_FILTER[7] = {4, 8, 12, 16, 12, 8, 4};
constexpr u8 SOFT_FILTER[7] = {0, 0, 16, 32, 16, 0, 0};
constexpr u8 SHARP_FILTER[7] = {0, 0, 0, 64, 0, 0, 0};

// Whether a mode is progressive and whether it multi-samples.
enum ModeKind { MODE_INTERLACED, MODE_INTERLACED_AA, MODE_PROGRESSIVE, MODE_PROGRESSIVE_AA };

// Multi-sampled modes take AA_PATTERN and an EFB of half the lines plus two: 480 lines give 242,
// 524 give 264. Other modes put every sample at 6, the pixel centre. Progressive modes get the
// single-field XFB mode and the sharp filter, or the soft one when multi-sampled; interlaced modes
// get the double-field mode and the flicker filter.
GXRenderModeObj MakeMode(u32 format, ModeKind kind, u16 xfbHeight, u16 viYOrigin) {
    const bool aa = kind == MODE_INTERLACED_AA || kind == MODE_PROGRESSIVE_AA;
    const bool progressive = kind == MODE_PROGRESSIVE || kind == MODE_PROGRESSIVE_AA;
    GXRenderModeObj mode = {};
    mode.viTvMode = VI_TVMODE(format, progressive ? VI_PROGRESSIVE : VI_INTERLACE);
    mode.fbWidth = 640;
    // A multi-sampled buffer holds half the lines (and two more for the filter).
    mode.efbHeight = aa ? static_cast<u16>(xfbHeight / 2 + 2) : xfbHeight;
    mode.xfbHeight = xfbHeight;
    mode.viXOrigin = 32;
    mode.viYOrigin = viYOrigin;
    mode.viWidth = 640;
    mode.viHeight = xfbHeight;
    mode.xfbMode = progressive ? VI_XFBMODE_SF : VI_XFBMODE_DF;
    mode.fieldRendering = 0;
    mode.aa = aa ? 1 : 0;
    for (int i = 0; i < 12; ++i) {
        mode.samplePattern[i][0] = aa ? AA_PATTERN[i][0] : 6;
        mode.samplePattern[i][1] = aa ? AA_PATTERN[i][1] : 6;
    }
    const u8* filter = progressive ? (aa ? SOFT_FILTER : SHARP_FILTER) : FLICKER_FILTER;
    std::copy(filter, filter + 7, mode.vfilter);
    return mode;
}

}  // namespace

// Built during static initialisation; the PAL modes have 524 or 528 lines and start 20 lines down.
GXRenderModeObj GXNtsc480IntDf = MakeMode(VI_NTSC, MODE_INTERLACED, 480, 0);
GXRenderModeObj GXNtsc480IntAa = MakeMode(VI_NTSC, MODE_INTERLACED_AA, 480, 0);
GXRenderModeObj GXNtsc480ProgSoft = MakeMode(VI_NTSC, MODE_PROGRESSIVE, 480, 0);
GXRenderModeObj GXNtsc480ProgAa = MakeMode(VI_NTSC, MODE_PROGRESSIVE_AA, 480, 0);
GXRenderModeObj GXMpal480IntDf = MakeMode(VI_MPAL, MODE_INTERLACED, 480, 0);
GXRenderModeObj GXMpal480IntAa = MakeMode(VI_MPAL, MODE_INTERLACED_AA, 480, 0);
GXRenderModeObj GXMpal480ProgSoft = MakeMode(VI_MPAL, MODE_PROGRESSIVE, 480, 0);
GXRenderModeObj GXMpal480ProgAa = MakeMode(VI_MPAL, MODE_PROGRESSIVE_AA, 480, 0);
GXRenderModeObj GXEurgb60Hz480IntDf = MakeMode(VI_EURGB60, MODE_INTERLACED, 480, 0);
GXRenderModeObj GXEurgb60Hz480IntAa = MakeMode(VI_EURGB60, MODE_INTERLACED_AA, 480, 0);
GXRenderModeObj GXEurgb60Hz480ProgSoft = MakeMode(VI_EURGB60, MODE_PROGRESSIVE, 480, 0);
GXRenderModeObj GXEurgb60Hz480ProgAa = MakeMode(VI_EURGB60, MODE_PROGRESSIVE_AA, 480, 0);
GXRenderModeObj GXPal524IntAa = MakeMode(VI_PAL, MODE_INTERLACED_AA, 524, 20);
GXRenderModeObj GXPal528IntDf = MakeMode(VI_PAL, MODE_INTERLACED, 528, 20);

// Reads the low 32 bits of an argument as a float, undoing HostGXFloatArg.
f32 HostGXRecord::Float(size_t index) const {
    const u32 bits = static_cast<u32>(args[index]);
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Puts the float's bits in the low 32 bits, with the upper bits zero.
u64 HostGXFloatArg(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

u64 HostGXPointerArg(const void* pointer) { return static_cast<u64>(reinterpret_cast<uintptr_t>(pointer)); }

void HostGXLogCall(HostGXCall call, std::initializer_list<u64> args) { LogCall(call, args.begin(), args.size()); }

// ---- Texture objects -------------------------------------------------------

void GXInitTexObj(GXTexObj* object, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap) {
    // Logs first, then resets the object to a default-constructed one, so LOD, filter and TLUT
    // settings of an earlier use do not carry over.
    HostGXLogCall(HOST_GX_GXInitTexObj, {HostGXPointerArg(object), HostGXPointerArg(image), width, height,
                                        Arg(format), Arg(wrapS), Arg(wrapT), mipmap});
    *object = GXTexObj();
    object->image = image;
    object->width = width;
    object->height = height;
    object->format = format;
    object->wrapS = wrapS;
    object->wrapT = wrapT;
    object->mipmap = mipmap;
}

// Same reset as GXInitTexObj, then marks the texture colour-indexed so GXLoadTexObj looks up its
// TLUT region.
void GXInitTexObjCI(GXTexObj* object, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName) {
    HostGXLogCall(HOST_GX_GXInitTexObjCI, {HostGXPointerArg(object), HostGXPointerArg(image), width, height,
                                          Arg(format), Arg(wrapS), Arg(wrapT), mipmap, tlutName});
    *object = GXTexObj();
    object->image = image;
    object->width = width;
    object->height = height;
    object->format = format;
    object->colorIndexed = GX_TRUE;
    object->tlutName = tlutName;
    object->wrapS = wrapS;
    object->wrapT = wrapT;
    object->mipmap = mipmap;
}

void GXInitTexObjMinLOD(GXTexObj* object, f32 minLod) {
    HostGXLogCall(HOST_GX_GXInitTexObjMinLOD, {HostGXPointerArg(object), HostGXFloatArg(minLod)});
    object->minLod = minLod;
}

void GXInitTexObjMaxLOD(GXTexObj* object, f32 maxLod) {
    HostGXLogCall(HOST_GX_GXInitTexObjMaxLOD, {HostGXPointerArg(object), HostGXFloatArg(maxLod)});
    object->maxLod = maxLod;
}

void GXInitTexObjTlut(GXTexObj* object, u32 tlutName) {
    HostGXLogCall(HOST_GX_GXInitTexObjTlut, {HostGXPointerArg(object), tlutName});
    object->tlutName = tlutName;
}

void GXInitTexObjFilter(GXTexObj* object, GXTexFilter minFilter, GXTexFilter magFilter) {
    HostGXLogCall(HOST_GX_GXInitTexObjFilter, {HostGXPointerArg(object), Arg(minFilter), Arg(magFilter)});
    object->minFilter = minFilter;
    object->magFilter = magFilter;
}

void GXInitTexObjMaxAniso(GXTexObj* object, GXAnisotropy maxAniso) {
    HostGXLogCall(HOST_GX_GXInitTexObjMaxAniso, {HostGXPointerArg(object), Arg(maxAniso)});
    object->maxAniso = maxAniso;
}

void GXInitTexObjWrapMode(GXTexObj* object, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
    HostGXLogCall(HOST_GX_GXInitTexObjWrapMode, {HostGXPointerArg(object), Arg(wrapS), Arg(wrapT)});
    object->wrapS = wrapS;
    object->wrapT = wrapT;
}

// A missing TLUT region is only reported: the object is still stored. The object is copied, so
// changing it afterwards needs another load to show.
void GXLoadTexObj(GXTexObj* object, GXTexMapID map) {
    HostGXLogCall(HOST_GX_GXLoadTexObj, {HostGXPointerArg(object), Arg(map)});
    if (map < GX_TEXMAP0 || map >= GX_MAX_TEXMAP) {
        OSReport("GX: texture map %d does not exist\n", static_cast<int>(map));
        return;
    }
    if (object->colorIndexed && (!state.tlutRegionCallback || !state.tlutRegionCallback(object->tlutName))) {
        OSReport("GX: no TLUT region for TLUT %u of a colour-index texture\n", object->tlutName);
    }
    state.loadedTextures[map] = *object;
    state.textureLoaded[map] = true;
}

// Sums every mip level's whole tiles. RGBA8 64 by 64 without mipmaps takes 16 * 16 tiles * 64 =
// 16384 bytes. With mipmaps and maxLod 7, levels 64 down to 1 take 256, 64, 16, 4, 1, 1 and 1
// tiles, so 343 * 64 = 21952. The walk stops after 1 by 1 even if maxLod asks for more, and maxLod
// 0 counts one level.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    u32 shiftX = 0;
    u32 shiftY = 0;
    u32 tileBytes = 0;
    TileLayout(format, shiftX, shiftY, tileBytes);
    const u32 levels = mipmap ? std::max<u32>(maxLod, 1) : 1;
    u32 w = width;
    u32 h = height;
    // The largest textures pass 32 bits: summed wide, and a size that does not
    // fit is answered as the largest there is rather than wrapped to a small one.
    u64 size = 0;
    for (u32 level = 0; level < levels; ++level) {
        // Partial tiles round up: width 10 in 8-wide tiles takes 2.
        const u64 tilesX = (w + (1u << shiftX) - 1) >> shiftX;
        const u64 tilesY = (h + (1u << shiftY) - 1) >> shiftY;
        size += tilesX * tilesY * tileBytes;
        if (w <= 1 && h <= 1) {
            break;
        }
        // Each side halves separately and stops at 1, so 8 by 2 goes to 4 by 1, then 2 by 1.
        w = std::max<u32>(w >> 1, 1);
        h = std::max<u32>(h >> 1, 1);
    }
    return static_cast<u32>(std::min<u64>(size, 0xFFFFFFFFu));
}

// ---- TLUTs -----------------------------------------------------------------

void GXInitTlutObj(GXTlutObj* object, void* lut, GXTlutFmt format, u16 entries) {
    // Only records the object; its entries are read at GXLoadTlut.
    HostGXLogCall(HOST_GX_GXInitTlutObj, {HostGXPointerArg(object), HostGXPointerArg(lut), Arg(format), entries});
    object->lut = lut;
    object->format = format;
    object->entries = entries;
}

void GXInitTlutRegion(GXTlutRegion* region, u32 tmemAddr, GXTlutSize size) {
    HostGXLogCall(HOST_GX_GXInitTlutRegion, {HostGXPointerArg(region), tmemAddr, Arg(size)});
    region->tmemAddr = tmemAddr;
    region->size = size;
}

// Returns the previous callback so the caller can put it back.
GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback callback) {
    HostGXLogCall(HOST_GX_GXSetTlutRegionCallback, {HostGXPointerArg(reinterpret_cast<const void*>(callback))});
    const GXTlutRegionCallback previous = state.tlutRegionCallback;
    state.tlutRegionCallback = callback;
    return previous;
}

void GXLoadTlut(GXTlutObj* object, u32 tlutName) {
    // The region is found before logging so the record carries its tmem address, or all ones when
    // there is none.
    GXTlutRegion* region = state.tlutRegionCallback ? state.tlutRegionCallback(tlutName) : nullptr;
    HostGXLogCall(HOST_GX_GXLoadTlut, {HostGXPointerArg(object), tlutName, region ? region->tmemAddr : ~0u});
    if (!region) {
        OSReport("GX: no TLUT region for TLUT %u\n", tlutName);
        return;
    }
    // At most the region's size times 16 entries are kept, and a null table stores an empty list.
    // Whatever that address held before is replaced.
    const u32 count = std::min<u32>(object->entries, static_cast<u32>(region->size) * 16u);
    const u16* entries = static_cast<const u16*>(object->lut);
    state.tlutMemory[region->tmemAddr].assign(entries, entries + (entries ? count : 0));
}

// ---- FIFO, tokens and synchronisation --------------------------------------

GXFifoObj* GXInit(void* base, u32 size) {
    // Resets only the registers and sets the FIFO; the log, draws, counts, callbacks and tokens
    // stay. Returns the state's own FIFO, which LogCall keeps advancing.
    HostGXLogCall(HOST_GX_GXInit, {HostGXPointerArg(base), size});
    state.registers = HostGXState();
    state.registers.fifo.base = base;
    state.registers.fifo.size = size;
    return &state.registers.fifo;
}

GXFifoObj* GXGetCPUFifo() { return &state.registers.fifo; }

// The read and write pointers both give the simulated write position, or null when there is no
// FIFO or it has no base. Either output may be null.
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPointer, void** writePointer) {
    void* position = fifo && fifo->base ? static_cast<u8*>(fifo->base) + fifo->writeOffset : nullptr;
    if (readPointer) {
        *readPointer = position;
    }
    if (writePointer) {
        *writePointer = position;
    }
}

void GXFlush() { HostGXLogCall(HOST_GX_GXFlush, {}); }

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback) {
    HostGXLogCall(HOST_GX_GXSetBreakPtCallback, {HostGXPointerArg(reinterpret_cast<const void*>(callback))});
    const GXBreakPtCallback previous = state.breakPtCallback;
    state.breakPtCallback = callback;
    return previous;
}

// The callback runs at once, inside this call.
void GXEnableBreakPt(void* breakPoint) {
    HostGXLogCall(HOST_GX_GXEnableBreakPt, {HostGXPointerArg(breakPoint)});
    state.registers.breakPoint = breakPoint;
    if (state.breakPtCallback) {
        state.breakPtCallback();
    }
}

void GXDisableBreakPt() {
    HostGXLogCall(HOST_GX_GXDisableBreakPt, {});
    state.registers.breakPoint = nullptr;
}

// With no lag the token shows at once and tokens still queued are dropped, so an older one cannot
// replace it on a later read. With a lag the token queues until OSGetTime reaches now plus the
// lag.
void GXSetDrawSync(u16 token) {
    HostGXLogCall(HOST_GX_GXSetDrawSync, {token});
    if (state.drawSyncLag <= 0) {
        state.pendingTokens.clear();
        state.drawSync = token;
        return;
    }
    state.pendingTokens.push_back(PendingToken{token, OSGetTime() + state.drawSyncLag});
}

// Releases queued tokens in issue order while their time has come, and shows the last one
// released. With lag 100 and tokens 1 at tick 0 and 2 at tick 50, a read at 120 returns 1 and one
// at 160 returns 2. The walk stops at the first token not yet due.
u16 GXReadDrawSync() {
    const OSTime now = OSGetTime();
    while (!state.pendingTokens.empty() && state.pendingTokens.front().due <= now) {
        state.drawSync = state.pendingTokens.front().token;
        state.pendingTokens.pop_front();
    }
    return state.drawSync;
}

void GXPixModeSync() { HostGXLogCall(HOST_GX_GXPixModeSync, {}); }

void GXInvalidateVtxCache() { HostGXLogCall(HOST_GX_GXInvalidateVtxCache, {}); }

void GXInvalidateTexAll() { HostGXLogCall(HOST_GX_GXInvalidateTexAll, {}); }

void GXClearPixMetric() { HostGXLogCall(HOST_GX_GXClearPixMetric, {}); }

// Fills the six values in HostGXSetPixMetric's order; null pointers are skipped.
void GXReadPixMetric(u32* topIn, u32* topOut, u32* bottomIn, u32* bottomOut, u32* colorIn, u32* copyClocks) {
    u32* targets[6] = {topIn, topOut, bottomIn, bottomOut, colorIn, copyClocks};
    for (int i = 0; i < 6; ++i) {
        if (targets[i]) {
            *targets[i] = state.pixMetric[i];
        }
    }
}

// ---- Vertices and drawing --------------------------------------------------

void GXClearVtxDesc() {
    HostGXLogCall(HOST_GX_GXClearVtxDesc, {});
    // Every attribute becomes GX_NONE, so no vertex carries any byte until GXSetVtxDesc.
    std::fill(std::begin(state.registers.vtxDesc), std::end(state.registers.vtxDesc), static_cast<u32>(GX_NONE));
}

void GXSetVtxDesc(GXAttr attribute, GXAttrType type) {
    HostGXLogCall(HOST_GX_GXSetVtxDesc, {Arg(attribute), Arg(type)});
    // The call is logged even when the attribute is refused.
    if (attribute < 0 || attribute >= GX_VA_MAX_ATTR) {
        OSReport("GX: vertex attribute %d does not exist\n", static_cast<int>(attribute));
        return;
    }
    state.registers.vtxDesc[attribute] = type;
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attribute, GXCompCnt count, GXCompType type, u8 fraction) {
    HostGXLogCall(HOST_GX_GXSetVtxAttrFmt, {Arg(format), Arg(attribute), count, type, fraction});
    if (format < GX_VTXFMT0 || format >= GX_MAX_VTXFMT || attribute < 0 || attribute >= GX_VA_MAX_ATTR) {
        OSReport("GX: vertex format %d of attribute %d does not exist\n", static_cast<int>(format),
                 static_cast<int>(attribute));
        return;
    }
    state.registers.vtxAttrFmt[format][attribute] = HostGXVertexFormat{count, type, fraction};
}

void GXSetArray(GXAttr attribute, const void* base, u8 stride) {
    HostGXLogCall(HOST_GX_GXSetArray, {Arg(attribute), HostGXPointerArg(base), stride});
    if (attribute < 0 || attribute >= GX_VA_MAX_ATTR) {
        OSReport("GX: vertex attribute %d does not exist\n", static_cast<int>(attribute));
        return;
    }
    state.registers.arrays[attribute] = HostGXArray{base, stride};
}

// A GXBegin inside another drops the open draw without keeping it. The format keeps its low three
// bits, as a display-list opcode does. The expected size is fixed here from the descriptor, so
// descriptor changes before GXEnd do not alter it.
void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertices) {
    HostGXLogCall(HOST_GX_GXBegin, {Arg(primitive), Arg(format), vertices});
    if (state.inBegin) {
        OSReport("GX: GXBegin inside another GXBegin; the open draw is dropped\n");
    }
    const u8 vertexFormat = static_cast<u8>(format & 7);
    state.inBegin = true;
    state.openDraw = HostGXDraw();
    state.openDraw.primitive = static_cast<u8>(primitive);
    state.openDraw.format = vertexFormat;
    state.openDraw.vertexCount = vertices;
    state.openDraw.frame = state.frame;
    // Example: a direct F32 XYZ position and a direct 4-byte colour take 16 bytes a vertex, so 4
    // vertices expect 64.
    state.openDrawBytes = DeclaredAttributes(vertexFormat, state.openDraw.attributes) * vertices;
    state.openDraw.data.reserve(state.openDrawBytes);
}

void GXPosition1x8(u8 index) { AppendVertexBytes("GXPosition1x8", index, 1); }
void GXPosition1x16(u16 index) { AppendVertexBytes("GXPosition1x16", index, 2); }
void GXNormal1x8(u8 index) { AppendVertexBytes("GXNormal1x8", index, 1); }
void GXNormal1x16(u16 index) { AppendVertexBytes("GXNormal1x16", index, 2); }
void GXColor1x8(u8 index) { AppendVertexBytes("GXColor1x8", index, 1); }
void GXColor1x16(u16 index) { AppendVertexBytes("GXColor1x16", index, 2); }
void GXTexCoord1x8(u8 index) { AppendVertexBytes("GXTexCoord1x8", index, 1); }
void GXTexCoord1x16(u16 index) { AppendVertexBytes("GXTexCoord1x16", index, 2); }

void GXPosition2f32(f32 x, f32 y) {
    // The float's bits, most significant byte first.
    AppendVertexBytes("GXPosition2f32", std::bit_cast<u32>(x), 4);
    AppendVertexBytes("GXPosition2f32", std::bit_cast<u32>(y), 4);
}

void GXPosition3f32(f32 x, f32 y, f32 z) {
    AppendVertexBytes("GXPosition3f32", std::bit_cast<u32>(x), 4);
    AppendVertexBytes("GXPosition3f32", std::bit_cast<u32>(y), 4);
    AppendVertexBytes("GXPosition3f32", std::bit_cast<u32>(z), 4);
}

void GXColor1u32(u32 rgba) { AppendVertexBytes("GXColor1u32", rgba, 4); }

void GXTexCoord2f32(f32 s, f32 t) {
    AppendVertexBytes("GXTexCoord2f32", std::bit_cast<u32>(s), 4);
    AppendVertexBytes("GXTexCoord2f32", std::bit_cast<u32>(t), 4);
}

void GXEnd() {
    HostGXLogCall(HOST_GX_GXEnd, {});
    if (!state.inBegin) {
        OSReport("GX: GXEnd without GXBegin\n");
        return;
    }
    state.inBegin = false;
    // A wrong byte count is only reported; the draw is kept as written. HostGXDecodeDraw gives no
    // vertices for a draw whose size does not match the formats.
    if (state.openDraw.data.size() != state.openDrawBytes) {
        OSReport("GX: a draw of %u vertices wrote %u bytes where the vertex descriptor asks for %u\n",
                 state.openDraw.vertexCount, static_cast<u32>(state.openDraw.data.size()), state.openDrawBytes);
    }
    KeepDraw(std::move(state.openDraw));
    // Leaves a fresh draw in place of the moved-from one.
    state.openDraw = HostGXDraw();
}

// Walks draw commands. Each is an opcode byte whose high five bits are the primitive and low three
// the vertex format, then a big-endian vertex count, then the vertices, sized from the current
// descriptor. NOP bytes are skipped. Another command or a truncated draw stops the walk after a
// report, and the draws before it stay kept.
void GXCallDisplayList(const void* list, u32 bytes) {
    HostGXLogCall(HOST_GX_GXCallDisplayList, {HostGXPointerArg(list), bytes});
    if (!list) {
        OSReport("GX: display list at null\n");
        return;
    }
    const u8* data = static_cast<const u8*>(list);
    u32 position = 0;
    while (position < bytes) {
        const u8 opcode = data[position];
        if (opcode == GX_NOP) {
            ++position;
            continue;
        }
        const u8 primitive = static_cast<u8>(opcode & 0xF8);
        if (!IsPrimitive(primitive)) {
            OSReport("GX: display list command 0x%02X at byte %u is not a draw; the rest is skipped\n", opcode,
                     position);
            return;
        }
        // The opcode needs its two count bytes after it; position is below bytes here, so the
        // subtraction cannot wrap.
        if (bytes - position < 3) {
            OSReport("GX: display list ends inside the draw command at byte %u\n", position);
            return;
        }
        HostGXDraw draw;
        draw.primitive = primitive;
        draw.format = static_cast<u8>(opcode & 7);
        // Example: count bytes 0x00 0x03 give 3 vertices.
        draw.vertexCount = static_cast<u16>(data[position + 1] << 8 | data[position + 2]);
        draw.fromDisplayList = true;
        draw.frame = state.frame;
        const u32 vertexBytes = DeclaredAttributes(draw.format, draw.attributes);
        const u32 needed = vertexBytes * draw.vertexCount;
        position += 3;
        // Nothing of a truncated draw is kept.
        if (bytes - position < needed) {
            OSReport("GX: display list ends inside a draw of %u vertices\n", draw.vertexCount);
            return;
        }
        draw.data.assign(data + position, data + position + needed);
        position += needed;
        KeepDraw(std::move(draw));
    }
}

// ---- Transforms ------------------------------------------------------------

void GXLoadPosMtxImm(const GXMtx34 matrix, u32 id) {
    // Logs the id, then twelve floats row by row; an id that is no position slot is logged but not
    // stored.
    const MatrixArgs args({id}, &matrix[0][0], 12);
    LogCall(HOST_GX_GXLoadPosMtxImm, args.args, args.size);
    const int slot = MatrixSlot(id, GX_PNMTX0, POSITION_SLOTS);
    if (slot < 0) {
        OSReport("GX: %u is not a position matrix\n", id);
        return;
    }
    std::memcpy(state.registers.posMatrices[slot], matrix, sizeof(GXMtx34));
}

void GXLoadNrmMtxImm(const GXMtx34 matrix, u32 id) {
    const MatrixArgs args({id}, &matrix[0][0], 12);
    LogCall(HOST_GX_GXLoadNrmMtxImm, args.args, args.size);
    // Normal matrices use the same ids and slots as position matrices, held in a separate array.
    const int slot = MatrixSlot(id, GX_PNMTX0, POSITION_SLOTS);
    if (slot < 0) {
        OSReport("GX: %u is not a normal matrix\n", id);
        return;
    }
    std::memcpy(state.registers.nrmMatrices[slot], matrix, sizeof(GXMtx34));
}

void GXSetCurrentMtx(u32 id) {
    HostGXLogCall(HOST_GX_GXSetCurrentMtx, {id});
    state.registers.currentMatrix = id;
}

void GXSetProjection(const GXMtx44 matrix, GXProjectionType type) {
    const MatrixArgs args({Arg(type)}, &matrix[0][0], 16);
    LogCall(HOST_GX_GXSetProjection, args.args, args.size);
    std::memcpy(state.registers.projection, matrix, sizeof(GXMtx44));
    state.registers.projectionType = type;
}

void GXLoadTexMtxImm(const f32 matrix[][4], u32 id, GXTexMtxType type) {
    // A 2x4 matrix has two rows, logged as eight values.
    const int rows = type == GX_MTX2x4 ? 2 : 3;
    const MatrixArgs args({id, Arg(type)}, &matrix[0][0], rows * 4);
    LogCall(HOST_GX_GXLoadTexMtxImm, args.args, args.size);
    const int slot = MatrixSlot(id, GX_TEXMTX0, TEXTURE_SLOTS);
    if (slot < 0) {
        OSReport("GX: %u is not a texture matrix\n", id);
        return;
    }
    f32(&target)[3][4] = state.registers.texMatrices[slot];
    // The slot is zeroed first, so a 2x4 load leaves the third row zero rather than what an
    // earlier 3x4 left there.
    std::memset(target, 0, sizeof(target));
    std::memcpy(target, matrix, sizeof(f32) * 4 * static_cast<size_t>(rows));
    state.registers.texMatrixTypes[slot] = type;
}

void GXSetTexCoordGen2(GXTexCoordID coordinate, GXTexGenType function, GXTexGenSrc source, u32 matrix,
                       GXBool normalize, u32 postMatrix) {
    HostGXLogCall(HOST_GX_GXSetTexCoordGen2,
                  {Arg(coordinate), Arg(function), Arg(source), matrix, normalize, postMatrix});
    // An out-of-range coordinate is logged and reported but not stored.
    if (coordinate < GX_TEXCOORD0 || coordinate >= GX_MAX_TEXCOORD) {
        OSReport("GX: texture coordinate %d does not exist\n", static_cast<int>(coordinate));
        return;
    }
    state.registers.texCoordGens[coordinate] = HostGXTexCoordGen{static_cast<u32>(function),
                                                                 static_cast<u32>(source), matrix, normalize,
                                                                 postMatrix};
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    HostGXLogCall(HOST_GX_GXSetViewport, {HostGXFloatArg(left), HostGXFloatArg(top), HostGXFloatArg(width),
                                         HostGXFloatArg(height), HostGXFloatArg(nearZ), HostGXFloatArg(farZ)});
    // Stored in argument order: left, top, width, height, near, far.
    const f32 values[6] = {left, top, width, height, nearZ, farZ};
    std::copy(values, values + 6, state.registers.viewport);
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
    HostGXLogCall(HOST_GX_GXSetScissor, {left, top, width, height});
    const u32 values[4] = {left, top, width, height};
    std::copy(values, values + 4, state.registers.scissor);
}

void GXSetScissorBoxOffset(s32 x, s32 y) {
    HostGXLogCall(HOST_GX_GXSetScissorBoxOffset, {Arg(x), Arg(y)});
    state.registers.scissorOffset[0] = x;
    state.registers.scissorOffset[1] = y;
}

// ---- Texture environment ---------------------------------------------------

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    HostGXLogCall(HOST_GX_GXSetTevColorIn, {Arg(stage), Arg(a), Arg(b), Arg(c), Arg(d)});
    if (ValidStage(stage, "GXSetTevColorIn")) {
        u32* in = state.registers.tevStages[stage].colorIn;
        in[0] = a;
        in[1] = b;
        in[2] = c;
        in[3] = d;
    }
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID output) {
    HostGXLogCall(HOST_GX_GXSetTevColorOp, {Arg(stage), Arg(op), Arg(bias), Arg(scale), clamp, Arg(output)});
    if (ValidStage(stage, "GXSetTevColorOp")) {
        HostGXTevStage& s = state.registers.tevStages[stage];
        s.colorOp = op;
        s.colorBias = bias;
        s.colorScale = scale;
        s.colorClamp = clamp;
        s.colorOutput = output;
    }
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    HostGXLogCall(HOST_GX_GXSetTevAlphaIn, {Arg(stage), Arg(a), Arg(b), Arg(c), Arg(d)});
    if (ValidStage(stage, "GXSetTevAlphaIn")) {
        u32* in = state.registers.tevStages[stage].alphaIn;
        in[0] = a;
        in[1] = b;
        in[2] = c;
        in[3] = d;
    }
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID output) {
    HostGXLogCall(HOST_GX_GXSetTevAlphaOp, {Arg(stage), Arg(op), Arg(bias), Arg(scale), clamp, Arg(output)});
    if (ValidStage(stage, "GXSetTevAlphaOp")) {
        HostGXTevStage& s = state.registers.tevStages[stage];
        s.alphaOp = op;
        s.alphaBias = bias;
        s.alphaScale = scale;
        s.alphaClamp = clamp;
        s.alphaOutput = output;
    }
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    HostGXLogCall(HOST_GX_GXSetTevKColor, {Arg(id), ColorArg(color)});
    if (id < GX_KCOLOR0 || id >= GX_MAX_KCOLOR) {
        OSReport("GX: konstant colour %d does not exist\n", static_cast<int>(id));
        return;
    }
    state.registers.kColors[id] = color;
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel selection) {
    HostGXLogCall(HOST_GX_GXSetTevKColorSel, {Arg(stage), Arg(selection)});
    if (ValidStage(stage, "GXSetTevKColorSel")) {
        state.registers.tevStages[stage].kColorSel = selection;
    }
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel selection) {
    HostGXLogCall(HOST_GX_GXSetTevKAlphaSel, {Arg(stage), Arg(selection)});
    if (ValidStage(stage, "GXSetTevKAlphaSel")) {
        state.registers.tevStages[stage].kAlphaSel = selection;
    }
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coordinate, GXTexMapID map, GXChannelID channel) {
    HostGXLogCall(HOST_GX_GXSetTevOrder, {Arg(stage), Arg(coordinate), Arg(map), Arg(channel)});
    if (ValidStage(stage, "GXSetTevOrder")) {
        HostGXTevStage& s = state.registers.tevStages[stage];
        s.texCoord = coordinate;
        s.texMap = map;
        s.channel = channel;
    }
}

// Counts are stored as given, without a range check.
void GXSetNumChans(u8 count) {
    HostGXLogCall(HOST_GX_GXSetNumChans, {count});
    state.registers.numChans = count;
}

void GXSetNumTexGens(u8 count) {
    HostGXLogCall(HOST_GX_GXSetNumTexGens, {count});
    state.registers.numTexGens = count;
}

void GXSetNumTevStages(u8 count) {
    HostGXLogCall(HOST_GX_GXSetNumTevStages, {count});
    state.registers.numTevStages = count;
}

void GXSetNumIndStages(u8 count) {
    HostGXLogCall(HOST_GX_GXSetNumIndStages, {count});
    state.registers.numIndStages = count;
}

void GXSetTevDirect(GXTevStageID stage) {
    HostGXLogCall(HOST_GX_GXSetTevDirect, {Arg(stage)});
    if (ValidStage(stage, "GXSetTevDirect")) {
        state.registers.tevIndirect[stage] = false;
    }
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
    HostGXLogCall(HOST_GX_GXSetIndTexCoordScale, {Arg(stage), Arg(scaleS), Arg(scaleT)});
    if (stage < GX_INDTEXSTAGE0 || stage >= GX_MAX_INDTEXSTAGE) {
        OSReport("GX: indirect stage %d does not exist\n", static_cast<int>(stage));
        return;
    }
    state.registers.indTexScale[stage][0] = scaleS;
    state.registers.indTexScale[stage][1] = scaleT;
}

// ---- Lights and channels ---------------------------------------------------

void GXInitLightColor(GXLightObj* light, GXColor color) {
    HostGXLogCall(HOST_GX_GXInitLightColor, {HostGXPointerArg(light), ColorArg(color)});
    light->color = color;
}

void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z) {
    HostGXLogCall(HOST_GX_GXInitLightPos,
                  {HostGXPointerArg(light), HostGXFloatArg(x), HostGXFloatArg(y), HostGXFloatArg(z)});
    light->position[0] = x;
    light->position[1] = y;
    light->position[2] = z;
}

// The id must be exactly one light bit: GX_LIGHT0 << 2 fills lights[2], while a mask of two lights
// is reported and stores nothing.
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
    HostGXLogCall(HOST_GX_GXLoadLightObjImm, {HostGXPointerArg(light), id});
    for (int i = 0; i < GX_MAX_LIGHT; ++i) {
        if (id == (GX_LIGHT0 << i)) {
            state.registers.lights[i] = *light;
            return;
        }
    }
    OSReport("GX: 0x%X is not one hardware light\n", id);
}

// Channels other than the two colour/alpha pairs are ignored without a report.
void GXSetChanMatColor(GXChannelID channel, GXColor color) {
    HostGXLogCall(HOST_GX_GXSetChanMatColor, {Arg(channel), ColorArg(color)});
    const int index = ChannelIndex(channel);
    if (index >= 0) {
        state.registers.materialColors[index] = color;
    }
}

void GXSetChanAmbColor(GXChannelID channel, GXColor color) {
    HostGXLogCall(HOST_GX_GXSetChanAmbColor, {Arg(channel), ColorArg(color)});
    const int index = ChannelIndex(channel);
    if (index >= 0) {
        state.registers.ambientColors[index] = color;
    }
}

void GXSetChanCtrl(GXChannelID channel, GXBool enable, GXColorSrc ambientSource, GXColorSrc materialSource,
                   u32 lightMask, GXDiffuseFn diffuse, GXAttnFn attenuation) {
    HostGXLogCall(HOST_GX_GXSetChanCtrl, {Arg(channel), enable, Arg(ambientSource), Arg(materialSource), lightMask,
                                         Arg(diffuse), Arg(attenuation)});
    const int index = ChannelIndex(channel);
    if (index >= 0) {
        state.registers.channels[index] = HostGXChannel{enable,    static_cast<u32>(ambientSource),
                                                        static_cast<u32>(materialSource), lightMask,
                                                        static_cast<u32>(diffuse), static_cast<u32>(attenuation)};
    }
}

// ---- Pixel pipeline --------------------------------------------------------

void GXSetCullMode(GXCullMode mode) {
    HostGXLogCall(HOST_GX_GXSetCullMode, {Arg(mode)});
    state.registers.cullMode = mode;
}

void GXSetDither(GXBool dither) {
    HostGXLogCall(HOST_GX_GXSetDither, {dither});
    state.registers.dither = dither;
}

void GXSetZScaleOffset(f32 scale, f32 offset) {
    HostGXLogCall(HOST_GX_GXSetZScaleOffset, {HostGXFloatArg(scale), HostGXFloatArg(offset)});
    state.registers.zScale = scale;
    state.registers.zOffset = offset;
}

void GXSetBlendMode(GXBlendMode mode, GXBlendFactor source, GXBlendFactor destination, GXLogicOp op) {
    HostGXLogCall(HOST_GX_GXSetBlendMode, {Arg(mode), Arg(source), Arg(destination), Arg(op)});
    state.registers.blendMode = mode;
    state.registers.blendSource = source;
    state.registers.blendDestination = destination;
    state.registers.logicOp = op;
}

void GXSetZMode(GXBool compare, GXCompare function, GXBool update) {
    HostGXLogCall(HOST_GX_GXSetZMode, {compare, Arg(function), update});
    state.registers.zCompare = compare;
    state.registers.zFunction = function;
    state.registers.zUpdate = update;
}

void GXSetZCompLoc(GXBool beforeTexturing) {
    HostGXLogCall(HOST_GX_GXSetZCompLoc, {beforeTexturing});
    state.registers.zCompareBeforeTexturing = beforeTexturing;
}

void GXSetAlphaCompare(GXCompare compare0, u8 reference0, GXAlphaOp op, GXCompare compare1, u8 reference1) {
    HostGXLogCall(HOST_GX_GXSetAlphaCompare, {Arg(compare0), reference0, Arg(op), Arg(compare1), reference1});
    state.registers.alphaCompare0 = compare0;
    state.registers.alphaReference0 = reference0;
    state.registers.alphaOp = op;
    state.registers.alphaCompare1 = compare1;
    state.registers.alphaReference1 = reference1;
}

void GXSetColorUpdate(GXBool update) {
    HostGXLogCall(HOST_GX_GXSetColorUpdate, {update});
    state.registers.colorUpdate = update;
}

void GXSetAlphaUpdate(GXBool update) {
    HostGXLogCall(HOST_GX_GXSetAlphaUpdate, {update});
    state.registers.alphaUpdate = update;
}

// Only the enable flag is kept; the centre and table appear only in the log.
void GXSetFogRangeAdj(GXBool enable, u16 center, const void* table) {
    HostGXLogCall(HOST_GX_GXSetFogRangeAdj, {enable, center, HostGXPointerArg(table)});
    state.registers.fogRangeAdjust = enable;
}

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
    HostGXLogCall(HOST_GX_GXSetFog, {Arg(type), HostGXFloatArg(startZ), HostGXFloatArg(endZ), HostGXFloatArg(nearZ),
                                    HostGXFloatArg(farZ), ColorArg(color)});
    HostGXState& r = state.registers;
    r.fogType = type;
    r.fogStart = startZ;
    r.fogEnd = endZ;
    r.fogNear = nearZ;
    r.fogFar = farZ;
    r.fogColor = color;
}

// ---- Copies ----------------------------------------------------------------

void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat) {
    HostGXLogCall(HOST_GX_GXSetPixelFmt, {Arg(pixelFormat), Arg(depthFormat)});
    state.registers.pixelFormat = pixelFormat;
    state.registers.depthFormat = depthFormat;
}

void GXSetCopyClear(GXColor color, u32 depth) {
    HostGXLogCall(HOST_GX_GXSetCopyClear, {ColorArg(color), depth});
    state.registers.clearColor = color;
    // Depth keeps its low 24 bits.
    state.registers.clearDepth = depth & 0xFFFFFF;
}

// Example: an EFB of 242 lines to an XFB of 480 gives about 1.98; an EFB height of 0 gives 1.
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
    return efbHeight == 0 ? 1.0f : static_cast<f32>(xfbHeight) / static_cast<f32>(efbHeight);
}

u32 GXSetDispCopyYScale(f32 scale) {
    HostGXLogCall(HOST_GX_GXSetDispCopyYScale, {HostGXFloatArg(scale)});
    state.registers.dispCopyYScale = scale;
    // Returns the display-copy source height times the scale, truncated, so GXSetDispCopySrc must
    // come first: height 240 and scale 2 give 480.
    return static_cast<u32>(static_cast<f32>(state.registers.dispCopySource[3]) * scale);
}

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height) {
    HostGXLogCall(HOST_GX_GXSetDispCopySrc, {left, top, width, height});
    const u16 values[4] = {left, top, width, height};
    std::copy(values, values + 4, state.registers.dispCopySource);
}

void GXSetDispCopyDst(u16 width, u16 height) {
    HostGXLogCall(HOST_GX_GXSetDispCopyDst, {width, height});
    state.registers.dispCopyWidth = width;
    state.registers.dispCopyHeight = height;
}

// The sample pattern is only logged as a pointer; the vertical filter is copied when given.
void GXSetCopyFilter(GXBool antiAlias, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7]) {
    HostGXLogCall(HOST_GX_GXSetCopyFilter,
                  {antiAlias, HostGXPointerArg(samplePattern), verticalFilter, HostGXPointerArg(vfilter)});
    state.registers.copyAntiAlias = antiAlias;
    state.registers.copyVerticalFilter = verticalFilter;
    if (vfilter) {
        std::copy(vfilter, vfilter + 7, state.registers.copyVfilter);
    }
}

void GXSetDispCopyGamma(GXGamma gamma) {
    HostGXLogCall(HOST_GX_GXSetDispCopyGamma, {Arg(gamma)});
    state.registers.copyGamma = gamma;
}

void GXSetCopyClamp(u32 clamp) {
    HostGXLogCall(HOST_GX_GXSetCopyClamp, {clamp});
    state.registers.copyClamp = clamp;
}

void GXCopyDisp(void* destination, GXBool clear) {
    HostGXLogCall(HOST_GX_GXCopyDisp, {HostGXPointerArg(destination), clear});
    KeepCopy(false, destination, clear);
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) {
    HostGXLogCall(HOST_GX_GXSetTexCopySrc, {left, top, width, height});
    const u16 values[4] = {left, top, width, height};
    std::copy(values, values + 4, state.registers.texCopySource);
}

void GXSetTexCopyDst(u16 width, u16 height, u32 format, GXBool mipmap) {
    HostGXLogCall(HOST_GX_GXSetTexCopyDst, {width, height, format, mipmap});
    state.registers.texCopyWidth = width;
    state.registers.texCopyHeight = height;
    state.registers.texCopyFormat = format;
    state.registers.texCopyMipmap = mipmap;
}

void GXCopyTex(void* destination, GXBool clear) {
    HostGXLogCall(HOST_GX_GXCopyTex, {HostGXPointerArg(destination), clear});
    KeepCopy(true, destination, clear);
}

// ---- Host controls ---------------------------------------------------------

const char* HostGXCallName(HostGXCall call) {
    // Out-of-range calls give "unknown".
    return call >= 0 && call < HOST_GX_CALL_COUNT ? CALL_NAMES[call] : "unknown";
}

const HostGXLog& HostGXGetLog() { return commandLog; }

void HostGXClearLog() { commandLog.clear(); }

// Copies the matching records in log order.
std::vector<HostGXRecord> HostGXFind(HostGXCall call) {
    std::vector<HostGXRecord> found;
    for (const HostGXRecord& record : commandLog) {
        if (record.call == call) {
            found.push_back(record);
        }
    }
    return found;
}

u32 HostGXGetFrame() { return state.frame; }

// Totals keep counting; only the per-frame counts start over.
void HostGXEndFrame() {
    ++state.frame;
    state.frameCounts.fill(0);
}

int HostGXFrameCount(HostGXCall call) { return state.frameCounts[call]; }

u64 HostGXTotalCount(HostGXCall call) { return state.totalCounts[call]; }

const HostGXState& HostGXGetState() { return state.registers; }

const HostGXDraws& HostGXGetDraws() { return keptDraws; }

// Also zeroes the byte total that KeepDraw checks against the limit.
void HostGXClearDraws() {
    keptDraws.clear();
    state.keptDrawBytes = 0;
}

// Splits each vertex into values by attribute size, taken from the current formats. An attribute
// yields one value per four bytes and one for any shorter rest, with bytes read most significant
// first. A 12-byte F32 position gives three values; a 6-byte S16 position gives two, its first
// four bytes then its last two. A draw whose size does not match gives no vertices.
std::vector<std::vector<u32>> HostGXDecodeDraw(const HostGXDraw& draw) {
    std::vector<u32> sizes;
    u32 vertexBytes = 0;
    for (const auto& [attribute, type] : draw.attributes) {
        sizes.push_back(AttributeBytes(attribute, type, draw.format));
        vertexBytes += sizes.back();
    }
    std::vector<std::vector<u32>> vertices;
    if (vertexBytes * draw.vertexCount != draw.data.size()) {
        return vertices;
    }
    size_t position = 0;
    for (u32 v = 0; v < draw.vertexCount; ++v) {
        std::vector<u32> values;
        for (u32 size : sizes) {
            // Words of four bytes; a shorter attribute or rest is one value of its bytes.
            for (u32 word = 0; word < size; word += 4) {
                u32 value = 0;
                for (u32 i = word; i < size && i < word + 4; ++i, ++position) {
                    value = value << 8 | draw.data[position];
                }
                values.push_back(value);
            }
        }
        vertices.push_back(std::move(values));
    }
    return vertices;
}

const HostGXCopies& HostGXGetCopies() { return keptCopies; }

void HostGXClearCopies() { keptCopies.clear(); }

// Null for a map out of range or not loaded since the reset.
const GXTexObj* HostGXGetLoadedTexObj(GXTexMapID map) {
    if (map < GX_TEXMAP0 || map >= GX_MAX_TEXMAP || !state.textureLoaded[map]) {
        return nullptr;
    }
    return &state.loadedTextures[map];
}

// Null when no TLUT was loaded at that address.
const HostVector<u16>* HostGXGetTlutMemory(u32 tmemAddr) {
    const auto found = state.tlutMemory.find(tmemAddr);
    return found == state.tlutMemory.end() ? nullptr : &found->second;
}

GXTlutRegionCallback HostGXGetTlutRegionCallback() { return state.tlutRegionCallback; }

// Affects only tokens set after this call; queued ones keep their times.
void HostGXSetDrawSyncLag(OSTime ticks) { state.drawSyncLag = ticks; }

void HostGXSetPixMetric(u32 topIn, u32 topOut, u32 bottomIn, u32 bottomOut, u32 colorIn, u32 copyClocks) {
    const u32 values[6] = {topIn, topOut, bottomIn, bottomOut, colorIn, copyClocks};
    std::copy(values, values + 6, state.pixMetric);
}

// Restores every field, callbacks, lag and frame number included, and empties the log, draws and
// copies.
void HostResetGX() {
    state = GXState();
    commandLog.clear();
    keptDraws.clear();
    keptCopies.clear();
}
