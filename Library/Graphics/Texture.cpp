/*
 * Moves image data into a device texture. Fill converts or tiles the source, locks one mip level
 * through Lock, writes into the locked image and unlocks. Lock wraps the device's memory in a
 * temporary Image that Unlock detaches and deletes, and only one level can be locked at a time.
 * Tiling helpers reorder plain rows by a per-format tile shape, while ConvertNative pre-packs
 * whole images where a packer exists.
 */
#include "Library/Graphics/Texture.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/TextureUtil.h"
#include "Library/Graphics/wii/RenderDevice.h"

namespace {

// How a format lies in the processor's tiled order: tiles of width x height
// pixels, one after another from the top-left; in a tile the pixels row by
// row. A 32-bit tile holds its 16 (alpha, red) pairs, then its 16 (green,
// blue) pairs.
struct TileShape {
    int width;
    int height;
    int pixelBytes;  // 0: the format is tiled in blocks, not pixels
    // Bytes per tile: width x height x pixelBytes for pixel formats, for example 4 x 4 x 4 = 64
    // for 32-bit.
    int tileBytes;
    // Set only for 32-bit, where each tile is two 32-byte halves.
    bool split;
};

bool GetTileShape(ImageFormat format, TileShape& shape) {
    switch (format) {
        case FORMAT_I8: shape = TileShape{8, 4, 1, 32, false}; return true;
        case FORMAT_R5G6B5:
        case FORMAT_RGB5:
        case FORMAT_RGB5A3: shape = TileShape{4, 4, 2, 32, false}; return true;
        case FORMAT_A8R8G8B8: shape = TileShape{4, 4, 4, 64, true}; return true;
        case FORMAT_DXT1: shape = TileShape{8, 8, 0, 32, false}; return true;
        default: return false;
    }
}

RenderDevice* Device() {
    // Null when no graphics manager exists, which makes Lock fail and Unlock skip the device call.
    return GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
}

// The clipped area of a copy: source rectangle and target position inside both images.
bool ClipArea(const Image* source, const Image* dest, IRect& rect, IVector2& target) {
    return TextureUtil::ClipCopy(rect, target, source->GetWidth(), source->GetHeight(), dest->GetWidth(),
                                 dest->GetHeight());
}

// Plain rows of the source into a tiled level, pixel by pixel: any size,
// any rectangle, any position.
void WriteTiled(const Image* source, IRect rect, Image* level, IVector2 target, const TileShape& shape) {
    if (!ClipArea(source, level, rect, target)) {
        return;
    }
    // Level width in tiles, rounded up: a 20-pixel I8 level has (20 + 7) / 8 = 3 tiles per row.
    const int tilesX = (level->GetWidth() + shape.width - 1) / shape.width;
    const int bytes = shape.pixelBytes;
    unsigned char* out = level->GetPixels();
    for (int y = 0; y < rect.height; ++y) {
        const unsigned char* in = source->GetPixels() + static_cast<size_t>(rect.y + y) * source->GetStride() +
                                  static_cast<size_t>(rect.x) * bytes;
        const int ty = target.y + y;
        for (int x = 0; x < rect.width; ++x, in += bytes) {
            const int tx = target.x + x;
            // Example, I8 (8 x 4 tiles of 32 bytes) in that level: pixel (10, 5) lies in tile (5 /
            // 4) * 3 + 10 / 8 = 4, at index (5 % 4) * 8 + 10 % 8 = 10, which is byte 4 * 32 + 10 =
            // 138.
            const size_t tile = static_cast<size_t>(ty / shape.height) * tilesX + tx / shape.width;
            const int inside = (ty % shape.height) * shape.width + tx % shape.width;
            unsigned char* pixel = out + tile * shape.tileBytes;
            if (shape.split) {
                // Bytes 0 and 1 of the source pixel go to the first half and bytes 2 and 3 to the
                // second, so index 5 fills bytes 10, 11 and 42, 43 of the tile.
                pixel[inside * 2] = in[0];
                pixel[inside * 2 + 1] = in[1];
                pixel[32 + inside * 2] = in[2];
                pixel[32 + inside * 2 + 1] = in[3];
            } else {
                std::memcpy(pixel + inside * bytes, in, static_cast<size_t>(bytes));
            }
        }
    }
}

// A packed image into the top-left of a tiled level of another size, tile row by tile row.
void CopyTiles(const Image* source, Image* level, const TileShape& shape) {
    // Source tiles are counted rounding down and the level's rounding up; each row copies only the
    // tiles both have. Example: a 32-bit 16 x 8 image into a 32 x 32 level copies 2 rows of 4 x 64
    // = 256 bytes.
    const int sourceTilesX = source->GetWidth() / shape.width;
    const int sourceTilesY = source->GetHeight() / shape.height;
    const int levelTilesX = (level->GetWidth() + shape.width - 1) / shape.width;
    const int levelTilesY = (level->GetHeight() + shape.height - 1) / shape.height;
    const size_t rowBytes = static_cast<size_t>(std::min(sourceTilesX, levelTilesX)) * shape.tileBytes;
    for (int ty = 0; ty < std::min(sourceTilesY, levelTilesY); ++ty) {
        std::memcpy(level->GetPixels() + static_cast<size_t>(ty) * levelTilesX * shape.tileBytes,
                    source->GetPixels() + static_cast<size_t>(ty) * sourceTilesX * shape.tileBytes, rowBytes);
    }
}

// Copies source pixels of the level's own format into the locked level.
void CopyIntoLevel(Image* source, IRect rect, Image* level, IVector2 target) {
    TileShape shape;
    // Formats with no tile shape, DXT3 and DXT5 among them, are copied without tiling.
    if (!GetTileShape(source->GetFormat(), shape)) {
        TextureUtil::CopyImage(source, level, rect, target);
        return;
    }
    const bool whole = rect.x == 0 && rect.y == 0 && rect.width == source->GetWidth() &&
                       rect.height == source->GetHeight() && target.x == 0 && target.y == 0;
    // A packed source is already in tile order, so it can only go in whole: a same-size source is
    // copied straight, and another size copies tile rows into the top-left.
    if (source->IsPacked()) {
        if (!whole) {
            Error("Texture::Fill: a part of a packed image cannot be placed");
        } else if (source->GetWidth() == level->GetWidth() && source->GetHeight() == level->GetHeight()) {
            TextureUtil::CopyImage(source, level, rect, target);
        } else {
            CopyTiles(source, level, shape);
        }
        return;
    }
    if (shape.pixelBytes == 0) {
        // Compressed blocks come packed from their files; plain ones go as they are.
        TextureUtil::CopyImage(source, level, rect, target);
        return;
    }
    WriteTiled(source, rect, level, target, shape);
}

}  // namespace

Texture::Texture(void* deviceHandle, int w, int h, ImageFormat textureFormat, int levels, bool alpha)
    : handle(deviceHandle), width(w), height(h), format(textureFormat), mipLevels(levels), useAlpha(alpha) {}

Texture::~Texture() {
    if (lockedImage) {
        // Unlocked first, so the device releases the level before the manager destroys the
        // texture.
        Unlock();
    }
    if (TextureManager::HasInstance()) {
        TextureManager::Instance()->Destroy(this);
    }
}

int Texture::GetTotalBytes() const {
    int total = 0;
    for (int level = 0; level < mipLevels; ++level) {
        // For example, a 64 x 64 texture of depth 32 with 2 levels totals 64*64*4 + 32*32*4 =
        // 20480 bytes.
        total += (width >> level) * (height >> level) * Image::GetDepth(format) / 8;
    }
    return total;
}

Image* Texture::ConvertNative(Image* image) {
    // Null means no conversion: a null, already packed or pixel-less image, a format without a
    // packer (RGB5 among them), or a size that is not whole tiles.
    if (!image || image->IsPacked() || !image->GetPixels()) {
        return nullptr;
    }
    void (*pack)(Image*, Image*) = nullptr;
    switch (image->GetFormat()) {
        case FORMAT_A8R8G8B8: pack = TextureUtil::PackRGB8; break;
        case FORMAT_I8: pack = TextureUtil::PackI8; break;
        case FORMAT_R5G6B5:
        case FORMAT_RGB5A3: pack = TextureUtil::PackR5G6B5; break;
        default: return nullptr;
    }
    TileShape shape;
    GetTileShape(image->GetFormat(), shape);
    // A 0 x 0 image passes the remainder tests but is caught here as smaller than one tile.
    if (image->GetWidth() % shape.width != 0 || image->GetHeight() % shape.height != 0 ||
        image->GetWidth() < shape.width || image->GetHeight() < shape.height) {
        return nullptr;
    }
    // The caller owns the new image and deletes it.
    Image* packed = new Image;
    packed->Create(image->GetWidth(), image->GetHeight(), image->GetFormat(), image->GetUseAlpha(),
                   PALETTEFORMAT_NONE);
    pack(image, packed);
    // A packer that leaves the image unmarked counts as a failure.
    if (!packed->IsPacked()) {
        delete packed;
        return nullptr;
    }
    return packed;
}

void Texture::Fill(Image* image, int level, IRect sourceRect, IVector2 target) {
    if (!image || !image->GetPixels()) {
        return;
    }
    // When a packed copy is made, it replaces the source for the rest of Fill and is deleted on
    // every exit after this point.
    Image* converted = ConvertNative(image);
    Image* source = converted ? converted : image;
    // A width below 1, as in an empty IRect(), means the whole source.
    if (sourceRect.width < 1) {
        sourceRect = IRect(0, 0, source->GetWidth(), source->GetHeight());
    }
    // Locks the whole level; Lock refuses while another level is still locked.
    Image* locked = Lock(IRect(), LOCKFLAG_SAFE, level);
    if (!locked) {
        delete converted;
        return;
    }
    RenderDevice* device = Device();
    const ImageFormat sourceFormat = source->GetFormat();
    const bool supported = device && device->SupportsFormat(sourceFormat);
    // A supported format is copied as it is, so it must be the texture's own.
    if (supported && sourceFormat != format) {
        Error("Texture::Fill: a %d image does not fit texture %s of format %d", static_cast<int>(sourceFormat),
              name.CStr(), static_cast<int>(format));
    } else {
        switch (sourceFormat) {
            case FORMAT_R5G6B5:
            case FORMAT_RGB5:
            case FORMAT_RGB5A3:
            case FORMAT_A8R8G8B8:
            case FORMAT_I8:
                // A supported format goes in unchanged. The palette step reads the original image
                // rather than the packed copy.
                if (supported) {
                    CopyIntoLevel(source, sourceRect, locked, target);
                    // The palette travels with the first level only; the device
                    // reads 256 entries of 32 bits.
                    if (sourceFormat == FORMAT_I8 && level == 0 && image->GetPalette() &&
                        image->GetPaletteFormat() == PALETTEFORMAT_A8R8G8B8 && image->GetPaletteBytes() >= 1024) {
                        // Copied into a local array of exactly 256 entries; the 1024-byte check
                        // ensures the source holds that many.
                        uint32_t palette[256];
                        std::memcpy(palette, image->GetPalette(), sizeof(palette));
                        device->SetPalette(handle, palette);
                    }
                } else if (format == FORMAT_A8R8G8B8 && !source->IsPacked()) {
                    // Converted into plain 32-bit rows first, then tiled.
                    Image direct;
                    // The temporary covers only the source rectangle, so the converters write at
                    // (0, 0) and all of it is tiled at target.
                    direct.Create(sourceRect.width, sourceRect.height, FORMAT_A8R8G8B8, useAlpha, PALETTEFORMAT_NONE);
                    std::memset(direct.GetPixels(), 0, static_cast<size_t>(direct.GetPixelBytes()));
                    if (sourceFormat == FORMAT_RGB5) {
                        TextureUtil::ConvertRGB5ToDirect(source, &direct, sourceRect, IVector2(0, 0));
                    } else if (sourceFormat == FORMAT_RGB5A3) {
                        TextureUtil::ConvertRGB5A3ToDirect(source, &direct, sourceRect, IVector2(0, 0));
                    } else if (sourceFormat == FORMAT_I8) {
                        TextureUtil::ConvertI8ToDirect(source, &direct, sourceRect, IVector2(0, 0));
                    }
                    TileShape shape;
                    GetTileShape(FORMAT_A8R8G8B8, shape);
                    WriteTiled(&direct, IRect(0, 0, direct.GetWidth(), direct.GetHeight()), locked, target, shape);
                }
                break;
            case FORMAT_DXT1:
            case FORMAT_DXT3:
            case FORMAT_DXT5:
                // Compressed data is never converted; an unsupported block format is left
                // unwritten.
                if (supported) {
                    CopyIntoLevel(source, sourceRect, locked, target);
                }
                break;
            default: break;  // nothing else is uploaded
        }
    }
    // Runs on every path after a successful lock, the format error included.
    Unlock();
    delete converted;
}

Image* Texture::Lock(IRect rect, LockFlag flag, int level) {
    // Each level halves the size but never goes below 1: a 256 x 64 texture at level 7 is 2 x 1.
    const int levelWidth = std::max(width >> level, 1);
    const int levelHeight = std::max(height >> level, 1);
    // Only one lock at a time: a second Lock reports the held image and returns null.
    if (lockedImage) {
        OSReport("LockedImage: %p", static_cast<void*>(lockedImage));
        return nullptr;
    }
    if (rect.width < 1) {
        rect = IRect(0, 0, levelWidth, levelHeight);
    }
    RenderDevice* device = Device();
    int pitch = 0;
    // Needs both a device and a device handle; the device fills in the pitch.
    unsigned char* pixels = device && handle ? device->LockTexture(handle, level, rect, flag, pitch) : nullptr;
    if (!pixels) {
        return nullptr;
    }
    lockedImage = new Image;
    lockedImage->Set(levelWidth, levelHeight, pitch, format, pixels, useAlpha, PALETTEFORMAT_NONE, nullptr);
    lockedImage->SetPacked(true);
    lockedLevel = level;
    return lockedImage;
}

void Texture::Unlock() {
    if (!lockedImage) {
        return;
    }
    if (RenderDevice* device = Device()) {
        device->UnlockTexture(handle, lockedLevel);
    }
    // The memory is the device's: the image only described it.
    lockedImage->Set(0, 0, 0, format, nullptr, false, PALETTEFORMAT_NONE, nullptr);
    delete lockedImage;
    lockedImage = nullptr;
}
