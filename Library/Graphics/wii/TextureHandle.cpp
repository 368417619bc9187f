/*
 * Owns one device texture. The constructor settles the mip count, allocates a single buffer for
 * all levels in MEM2, builds the GX texture object over it and loads it into map 0. Lock walks the
 * chain to give the CPU one level's address and pitch. Unlock flushes the whole buffer from the
 * data cache so the processor sees the writes.
 */
#include "Library/Graphics/wii/TextureHandle.h"

#include "Console/OS.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/wii/Convert.h"
#include "Library/Platform/Platform.h"
#include "Library/Util/Rect.h"

TextureHandle::TextureHandle(int w, int h, ImageFormat textureFormat, int requestedLevels)
    : width(w), height(h), mipLevels(requestedLevels), format(textureFormat) {
    // mipLevels must be final before CalcTotalBytes reads it. For example, 64 x 64 with a request
    // of 0 gives 7 levels, from 64 down to 1.
    mipLevels = CalcMipLevels(requestedLevels);
    const GXBool mipmapped = mipLevels != 1 ? GX_TRUE : GX_FALSE;
    totalBytes = CalcTotalBytes();
    // The hint and the allocation group bracket only the new, so just the texture buffer lands in
    // MEM2 and is counted as textures.
    PushHint(HEAPHINT_MEM2);
    BeginAllocGroup(ALLOCGROUP_TEXTURES);
    buffer = new unsigned char[totalBytes];
    EndAllocGroup();
    PopHint();
    if (Image::IsPalettized(format)) {
        // Palettized formats start on TLUT 0, and SetLut moves them to another slot.
        GXInitTexObjCI(&texObj, buffer, static_cast<u16>(width), static_cast<u16>(height),
                       Convert::ConvertCIFormat(format), GX_CLAMP, GX_CLAMP, mipmapped, 0);
    } else {
        GXInitTexObj(&texObj, buffer, static_cast<u16>(width), static_cast<u16>(height), Convert::ConvertFormat(format),
                     GX_CLAMP, GX_CLAMP, mipmapped);
    }
    if (mipmapped) {
        GXInitTexObjMinLOD(&texObj, 0.0f);
        // The LOD range is 0 to mipLevels - 1, so a 7-level chain samples LOD 0 through 6.
        GXInitTexObjMaxLOD(&texObj, static_cast<f32>(mipLevels - 1));
    }
    Bind(0);
}

TextureHandle::~TextureHandle() { delete[] buffer; }

int TextureHandle::CalcMipLevels(int requested) const {
    if (requested == 1) {
        return 1;
    }
    int chain = 1;
    // Counts halvings until both sides are below 2. For 8 x 4 the steps are 8x4, 4x2, 2x1 and 1x1,
    // so chain is 4; a request of 2 gives 2, and a request of 0 or 9 gives 4.
    for (int w = width, h = height; w >= 2 || h >= 2; w /= 2, h /= 2) {
        ++chain;
    }
    return requested == 0 || requested >= chain ? chain : requested;
}

namespace {

// The processor's format of a texture of this image format.
u32 GXFormatOf(ImageFormat format) {
    return Image::IsPalettized(format) ? static_cast<u32>(Convert::ConvertCIFormat(format))
                                       : static_cast<u32>(Convert::ConvertFormat(format));
}

}  // namespace

u32 TextureHandle::CalcTotalBytes() const {
    // The level cap of 255 is not tied to mipLevels, so a shortened chain still reserves room down
    // to 1 x 1.
    return GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), GXFormatOf(format),
                              mipLevels != 1 ? GX_TRUE : GX_FALSE, 255);
}

u32 TextureHandle::CalcMipSize(int w, int h, ImageFormat textureFormat) {
    return GXGetTexBufferSize(static_cast<u16>(w), static_cast<u16>(h), GXFormatOf(textureFormat), GX_FALSE, 0);
}

void TextureHandle::SetLut(int slot) {
    lut = slot;
    GXInitTexObjTlut(&texObj, static_cast<u32>(slot));
}

void TextureHandle::Bind(int stage) {
    // Flushes on both sides of the load, so commands queued before it and the load itself are sent
    // out.
    GXFlush();
    GXLoadTexObj(&texObj, static_cast<GXTexMapID>(stage));
    GXFlush();
}

unsigned char* TextureHandle::Lock(const IRect& rect, int mipLevel, LockFlag, int& pitch) {
    // Levels outside 0 to mipLevels - 1 yield null and leave pitch untouched.
    if (mipLevel < 0 || mipLevel >= mipLevels) {
        return nullptr;
    }
    u32 offset = 0;
    int levelWidth = width;
    int levelHeight = height;
    for (int level = 0; level < mipLevel; ++level) {
        // The offset is the sum of each larger level's size. Level 2 of a 64 x 64 texture starts
        // after the 64 x 64 and 32 x 32 levels and is 16 x 16.
        offset += CalcMipSize(levelWidth, levelHeight, format);
        // Below the smallest tile side a level takes one tile whatever its size.
        levelWidth /= 2;
        levelHeight /= 2;
        if (levelWidth < 4) {
            levelWidth = 1;
        }
        if (levelHeight < 4) {
            levelHeight = 1;
        }
    }
    const int depth = Image::GetDepth(format);
    pitch = levelWidth * depth / 8;
    // The rectangle's width and height and the lock flag do not change the result.
    return buffer + offset + rect.y * pitch + rect.x * ((depth + 7) / 8);
}

// The level argument is ignored, and the whole buffer is flushed each time.
void TextureHandle::Unlock(int) { DCFlushRange(buffer, totalBytes); }
