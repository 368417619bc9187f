#include "Console/GX.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "Console/OS.h"

namespace {

struct GXState {
    std::deque<HostGXRecord> log;
    u32 frame = 0;
    std::array<int, HOST_GX_CALL_COUNT> frameCounts{};
    std::array<u64, HOST_GX_CALL_COUNT> totalCounts{};

    GXTlutRegionCallback tlutRegionCallback = nullptr;
    std::array<GXTexObj, GX_MAX_TEXMAP> loadedTextures{};
    std::array<bool, GX_MAX_TEXMAP> textureLoaded{};
    std::map<u32, std::vector<u16>> tlutMemory;
    u16 drawSync = 0;
};

GXState state;

const char* const CALL_NAMES[HOST_GX_CALL_COUNT] = {
#define HOST_GX_NAME(name) #name,
    HOST_GX_CALLS(HOST_GX_NAME)
#undef HOST_GX_NAME
};

u64 Arg(s64 value) { return static_cast<u64>(value); }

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

}  // namespace

f32 HostGXRecord::Float(size_t index) const {
    const u32 bits = static_cast<u32>(args[index]);
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

u64 HostGXFloatArg(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

u64 HostGXPointerArg(const void* pointer) { return static_cast<u64>(reinterpret_cast<uintptr_t>(pointer)); }

void HostGXLogCall(HostGXCall call, std::initializer_list<u64> args) {
    if (state.log.size() >= HOST_GX_LOG_LIMIT) {
        state.log.pop_front();
    }
    state.log.push_back(HostGXRecord{call, state.frame, std::vector<u64>(args)});
    ++state.frameCounts[call];
    ++state.totalCounts[call];
}

// ---- Texture objects -------------------------------------------------------

void GXInitTexObj(GXTexObj* object, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap) {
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

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    u32 shiftX = 0;
    u32 shiftY = 0;
    u32 tileBytes = 0;
    TileLayout(format, shiftX, shiftY, tileBytes);
    const u32 levels = mipmap ? std::max<u32>(maxLod, 1) : 1;
    u32 w = width;
    u32 h = height;
    u32 size = 0;
    for (u32 level = 0; level < levels; ++level) {
        const u32 tilesX = (w + (1u << shiftX) - 1) >> shiftX;
        const u32 tilesY = (h + (1u << shiftY) - 1) >> shiftY;
        size += tilesX * tilesY * tileBytes;
        if (w <= 1 && h <= 1) {
            break;
        }
        w = std::max<u32>(w >> 1, 1);
        h = std::max<u32>(h >> 1, 1);
    }
    return size;
}

// ---- TLUTs -----------------------------------------------------------------

void GXInitTlutObj(GXTlutObj* object, void* lut, GXTlutFmt format, u16 entries) {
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

GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback callback) {
    HostGXLogCall(HOST_GX_GXSetTlutRegionCallback, {HostGXPointerArg(reinterpret_cast<const void*>(callback))});
    const GXTlutRegionCallback previous = state.tlutRegionCallback;
    state.tlutRegionCallback = callback;
    return previous;
}

void GXLoadTlut(GXTlutObj* object, u32 tlutName) {
    GXTlutRegion* region = state.tlutRegionCallback ? state.tlutRegionCallback(tlutName) : nullptr;
    HostGXLogCall(HOST_GX_GXLoadTlut, {HostGXPointerArg(object), tlutName, region ? region->tmemAddr : ~0u});
    if (!region) {
        OSReport("GX: no TLUT region for TLUT %u\n", tlutName);
        return;
    }
    const u32 count = std::min<u32>(object->entries, static_cast<u32>(region->size) * 16u);
    const u16* entries = static_cast<const u16*>(object->lut);
    state.tlutMemory[region->tmemAddr].assign(entries, entries + (entries ? count : 0));
}

// ---- Command stream --------------------------------------------------------

void GXFlush() { HostGXLogCall(HOST_GX_GXFlush, {}); }

void GXSetDrawSync(u16 token) {
    HostGXLogCall(HOST_GX_GXSetDrawSync, {token});
    state.drawSync = token;
}

u16 GXReadDrawSync() { return state.drawSync; }

// ---- Host controls ---------------------------------------------------------

const char* HostGXCallName(HostGXCall call) {
    return call >= 0 && call < HOST_GX_CALL_COUNT ? CALL_NAMES[call] : "unknown";
}

const std::deque<HostGXRecord>& HostGXGetLog() { return state.log; }

void HostGXClearLog() { state.log.clear(); }

std::vector<HostGXRecord> HostGXFind(HostGXCall call) {
    std::vector<HostGXRecord> found;
    for (const HostGXRecord& record : state.log) {
        if (record.call == call) {
            found.push_back(record);
        }
    }
    return found;
}

u32 HostGXGetFrame() { return state.frame; }

void HostGXEndFrame() {
    ++state.frame;
    state.frameCounts.fill(0);
}

int HostGXFrameCount(HostGXCall call) { return state.frameCounts[call]; }

u64 HostGXTotalCount(HostGXCall call) { return state.totalCounts[call]; }

const GXTexObj* HostGXGetLoadedTexObj(GXTexMapID map) {
    if (map < GX_TEXMAP0 || map >= GX_MAX_TEXMAP || !state.textureLoaded[map]) {
        return nullptr;
    }
    return &state.loadedTextures[map];
}

const std::vector<u16>* HostGXGetTlutMemory(u32 tmemAddr) {
    const auto found = state.tlutMemory.find(tmemAddr);
    return found == state.tlutMemory.end() ? nullptr : &found->second;
}

GXTlutRegionCallback HostGXGetTlutRegionCallback() { return state.tlutRegionCallback; }

void HostResetGX() { state = GXState(); }
