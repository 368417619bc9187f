/*
 * Pixel work on images on their way to textures: rectangle clipping, packing into the device's
 * tiled order, copies and conversions into 32-bit pixels, palette copies, single-pixel access to
 * plain or packed 32-bit images, blends and a box filter. Each rectangle operation first goes
 * through ClipCopy (by way of Clip or ClipImages), which trims the source rectangle and target so
 * both stay inside their images and reports whether anything is left. Packers check the images
 * with CanPack, then PackTiles hands each tile to a per-format tile function and marks the
 * destination packed. The masked and additive blends read and write through GetPixelRGBA8 and
 * SetPixelRGBA8, so they also work on packed images; the other blends and the filter walk plain
 * rows.
 */
#include "Library/Graphics/TextureUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Image.h"
#include "Library/Math/MathUtil.h"

namespace {

// A rectangle of the source and where it lands in the destination, both
// inside their images.
struct Area {
    int sourceX;
    int sourceY;
    int destX;
    int destY;
    int width;
    int height;
};

// The area is filled even when nothing is left, so callers must check the result before using it.
bool Clip(IRect rect, IVector2 target, int sourceWidth, int sourceHeight, int destWidth, int destHeight,
          Area& area) {
    const bool any = TextureUtil::ClipCopy(rect, target, sourceWidth, sourceHeight, destWidth, destHeight);
    area = Area{rect.x, rect.y, target.x, target.y, rect.width, rect.height};
    return any;
}

bool ClipImages(const Image* source, const Image* dest, IRect rect, IVector2 target, Area& area) {
    // Only the width is tested, so a default IRect, or e.g. IRect(0, 0, 0, 10), means the whole
    // source image.
    if (rect.width < 1) {
        rect = IRect(0, 0, source->GetWidth(), source->GetHeight());
    }
    return Clip(rect, target, source->GetWidth(), source->GetHeight(), dest->GetWidth(), dest->GetHeight(), area);
}

// Both a null image and one without a pixel buffer count as empty.
bool HasPixels(const Image* image) { return image && image->GetPixels(); }

// Checks the depth only, not the channel order or the packed flag.
bool IsPlain32(const Image* image) { return HasPixels(image) && Image::GetDepth(image->GetFormat()) == 32; }

// An 8-bit mask read one byte a pixel in rows of its width.
bool IsByteMask(const Image* mask) {
    // The product is taken in 64 bits, so a large width times height cannot overflow int before
    // the comparison.
    return HasPixels(mask) &&
           mask->GetPixelBytes() >= static_cast<int64_t>(mask->GetWidth()) * mask->GetHeight();
}

// Rows step by the stride and columns by bytesPerPixel; the size_t casts keep large offsets out of
// int arithmetic.
unsigned char* PixelAt(const Image* image, int x, int y, int bytesPerPixel) {
    return image->GetPixels() + static_cast<size_t>(y) * image->GetStride() + static_cast<size_t>(x) * bytesPerPixel;
}

// Truncates toward zero through int and keeps the low byte; e.g. 254.9 gives 254.
unsigned char ToByte(float value) { return static_cast<unsigned char>(static_cast<int>(value)); }

// Checks a packer's images; false leaves the destination unpacked.
bool CanPack(const char* name, const Image* source, const Image* dest, int depth, int tileWidth, int tileHeight) {
    // Any mismatch in depth or size is reported and leaves the destination as it was.
    if (!HasPixels(source) || !HasPixels(dest) || Image::GetDepth(source->GetFormat()) != depth ||
        Image::GetDepth(dest->GetFormat()) != depth || dest->GetWidth() != source->GetWidth() ||
        dest->GetHeight() != source->GetHeight()) {
        Error("TextureUtil::%s: the images are not two %d-bit images of one size", name, depth);
        return false;
    }
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // An image smaller than one tile is left unpacked with no message.
    if (width < tileWidth || height < tileHeight) {
        return false;
    }
    // E.g. a 12x6 I8 image with 8x4 tiles: 12 % 8 = 4, so it warns and stays unpacked.
    if (width % tileWidth != 0 || height % tileHeight != 0) {
        Warning("TextureUtil::%s: %d x %d is not a whole number of %d x %d tiles; left unpacked", name, width,
                height, tileWidth, tileHeight);
        return false;
    }
    return true;
}

// Tiles go left to right, row by row, written back to back: tile (tx, ty) lands at byte (ty *
// tilesX + tx) * tileBytes. For a 16x8 I8 image, tilesX is 2 and tiles are 32 bytes, so tile (1,1)
// fills bytes 96 to 127. packTile gets the tile's top-left source pixel and the width in pixels,
// and multiplies it by its own pixel size.
void PackTiles(Image* source, Image* dest, int tileWidth, int tileHeight, int bytesPerPixel,
               void (*packTile)(const unsigned char*, unsigned char*, int)) {
    const int width = source->GetWidth();
    const int tilesX = width / tileWidth;
    const int tilesY = source->GetHeight() / tileHeight;
    const size_t tileBytes = static_cast<size_t>(tileWidth) * tileHeight * bytesPerPixel;
    unsigned char* out = dest->GetPixels();
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx, out += tileBytes) {
            packTile(PixelAt(source, tx * tileWidth, ty * tileHeight, bytesPerPixel), out, width);
        }
    }
    // Marking the destination packed switches PixelOffset to the tiled layout for later pixel
    // access.
    dest->SetPacked(true);
}

// Walks the clipped area of a conversion into a 32-bit destination.
template <class Convert>
void ConvertArea(const char* name, Image* source, Image* dest, IRect rect, IVector2 target, int sourceDepth,
                 Convert convert) {
    // The source depth must match what convert reads (1 or 2 bytes a pixel), and the destination
    // must be 32-bit.
    if (!HasPixels(source) || Image::GetDepth(source->GetFormat()) != sourceDepth || !IsPlain32(dest)) {
        Error("TextureUtil::%s: needs a %d-bit source and a 32-bit destination", name, sourceDepth);
        return;
    }
    Area area;
    if (!ClipImages(source, dest, rect, target, area)) {
        return;
    }
    // Converts each clipped row pixel by pixel, with the source and destination stepping by their
    // own pixel sizes.
    const int sourceBytes = sourceDepth / 8;
    for (int y = 0; y < area.height; ++y) {
        const unsigned char* in = PixelAt(source, area.sourceX, area.sourceY + y, sourceBytes);
        unsigned char* out = PixelAt(dest, area.destX, area.destY + y, 4);
        for (int x = 0; x < area.width; ++x, in += sourceBytes, out += 4) {
            convert(in, out);
        }
    }
}

}  // namespace

// Negative source coordinates push the target forward and shrink the size, negative target
// coordinates do the reverse, and the size is then cut to what both images have left. E.g. rect
// (-2, 0, 10, 4), target (5, 0), an 8x4 source and a 12x4 destination: rect becomes (0, 0, 8, 4),
// the target (7, 0), and the width min(8, 8, 12 - 7) = 5.
bool TextureUtil::ClipCopy(IRect& rect, IVector2& target, int sourceWidth, int sourceHeight, int destWidth,
                           int destHeight) {
    if (rect.x < 0) {
        target.x -= rect.x;
        rect.width += rect.x;
        rect.x = 0;
    }
    if (rect.y < 0) {
        target.y -= rect.y;
        rect.height += rect.y;
        rect.y = 0;
    }
    if (target.x < 0) {
        rect.x -= target.x;
        rect.width += target.x;
        target.x = 0;
    }
    if (target.y < 0) {
        rect.y -= target.y;
        rect.height += target.y;
        target.y = 0;
    }
    rect.width = std::min({rect.width, sourceWidth - rect.x, destWidth - target.x});
    rect.height = std::min({rect.height, sourceHeight - rect.y, destHeight - target.y});
    // A size of 0 or less, given or left by clipping, returns false, and callers then do nothing.
    return rect.width > 0 && rect.height > 0;
}

// ---- Packing ---------------------------------------------------------------

void TextureUtil::PackI8(Image* source, Image* dest) {
    // I8 tiles are 8 texels wide and 4 high at one byte each, 32 bytes a tile.
    if (CanPack("PackI8", source, dest, 8, 8, 4)) {
        PackTiles(source, dest, 8, 4, 1, PackTileI8);
    }
}

void TextureUtil::PackRGB8(Image* source, Image* dest) {
    // 32-bit tiles are 4x4 texels, 64 bytes a tile.
    if (CanPack("PackRGB8", source, dest, 32, 4, 4)) {
        PackTiles(source, dest, 4, 4, 4, PackTileRGB8);
    }
}

void TextureUtil::PackR5G6B5(Image* source, Image* dest) {
    // 16-bit tiles are 4x4 texels, 8 bytes a row and 32 a tile.
    if (CanPack("PackR5G6B5", source, dest, 16, 4, 4)) {
        PackTiles(source, dest, 4, 4, 2, PackTileR5G6B5);
    }
}

// Copies 4 rows of 8 bytes; with one byte a pixel, the width in pixels is also the row length in
// bytes.
void TextureUtil::PackTileI8(const unsigned char* source, unsigned char* dest, int width) {
    for (int y = 0; y < 4; ++y) {
        std::memcpy(dest + y * 8, source + static_cast<size_t>(y) * width, 8);
    }
}

// Splits each tile into two 32-byte halves: first the byte pairs 0-1 of all 16 texels in row
// order, then their byte pairs 2-3. E.g. texel x 2, y 1: pair = (4 + 2) * 2 = 12, so its first two
// bytes go to 12-13 and its last two to 44-45.
void TextureUtil::PackTileRGB8(const unsigned char* source, unsigned char* dest, int width) {
    for (int y = 0; y < 4; ++y) {
        const unsigned char* row = source + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < 4; ++x) {
            const int pair = (y * 4 + x) * 2;
            dest[pair] = row[x * 4];           // alpha
            dest[pair + 1] = row[x * 4 + 1];   // red
            dest[32 + pair] = row[x * 4 + 2];  // green
            dest[33 + pair] = row[x * 4 + 3];  // blue
        }
    }
}

// Each row is 4 texels of 2 bytes, read at width * 2 bytes apart in the source.
void TextureUtil::PackTileR5G6B5(const unsigned char* source, unsigned char* dest, int width) {
    for (int y = 0; y < 4; ++y) {
        std::memcpy(dest + y * 8, source + static_cast<size_t>(y) * width * 2, 8);
    }
}

// ---- Copy and conversion ---------------------------------------------------

void TextureUtil::CopyImage(Image* source, Image* dest, IRect sourceRect, IVector2 target) {
    // With a null or pixel-less image nothing happens, and the packed flag is left as it was.
    if (!HasPixels(source) || !HasPixels(dest)) {
        return;
    }
    if (sourceRect.width < 1) {
        sourceRect = IRect(0, 0, source->GetWidth(), source->GetHeight());
    }
    // The destination takes the source's packed flag before clipping, so the flag is set even when
    // nothing is copied.
    dest->SetPacked(source->IsPacked());
    const bool whole = sourceRect.x == 0 && sourceRect.y == 0 && target.x == 0 && target.y == 0;
    // A whole-image copy between images of equal size and stride is a single memcpy, limited to
    // the smaller pixel buffer.
    if (whole && source->GetStride() == dest->GetStride() && source->GetWidth() == sourceRect.width &&
        source->GetHeight() == sourceRect.height && dest->GetWidth() == sourceRect.width &&
        dest->GetHeight() == sourceRect.height) {
        std::memcpy(dest->GetPixels(), source->GetPixels(),
                    static_cast<size_t>(std::min(source->GetPixelBytes(), dest->GetPixelBytes())));
        return;
    }
    Area area;
    if (!ClipImages(source, dest, sourceRect, target, area)) {
        return;
    }
    const int depth = Image::GetDepth(source->GetFormat());
    // Offsets and row length are in bytes from each image's depth, and the row is cut so it never
    // runs past either stride; e.g. a 32-bit source at x 3 starts 12 bytes into its row.
    const int sourceOffset = area.sourceX * depth / 8;
    const int destOffset = area.destX * Image::GetDepth(dest->GetFormat()) / 8;
    const int rowBytes = std::min({area.width * depth / 8, source->GetStride() - sourceOffset,
                                   dest->GetStride() - destOffset});
    // A stride narrower than the offset leaves a row length of 0 or less, and nothing is copied.
    if (rowBytes <= 0) {
        return;
    }
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(dest->GetPixels() + static_cast<size_t>(area.destY + y) * dest->GetStride() + destOffset,
                    source->GetPixels() + static_cast<size_t>(area.sourceY + y) * source->GetStride() + sourceOffset,
                    static_cast<size_t>(rowBytes));
    }
}

void TextureUtil::ConvertI8ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target) {
    // Indices reach every one of 256 entries: only a full 32-bit palette is read.
    if (!source || source->GetFormat() != FORMAT_I8 || !source->GetPalette() ||
        source->GetPaletteFormat() != PALETTEFORMAT_A8R8G8B8) {
        Error("TextureUtil::ConvertI8ToDirect: the source is not an 8-bit image with a 32-bit palette");
        return;
    }
    const unsigned char* palette = source->GetPalette();
    ConvertArea("ConvertI8ToDirect", source, dest, sourceRect, target, 8,
                [palette](const unsigned char* in, unsigned char* out) {
                    // Each index picks a 4-byte palette entry; the entry's fourth byte becomes the
                    // output's first and its first three follow. E.g. index 3 reads palette bytes
                    // 12 to 15.
                    const unsigned char* entry = palette + in[0] * 4;
                    out[0] = entry[3];
                    out[1] = entry[0];
                    out[2] = entry[1];
                    out[3] = entry[2];
                });
}

void TextureUtil::ConvertRGB5ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target) {
    ConvertArea("ConvertRGB5ToDirect", source, dest, sourceRect, target, 16,
                [](const unsigned char* in, unsigned char* out) {
                    // Pixels are read little-endian, byte 0 low. Each 5-bit field is shifted left
                    // by 3, so 31 becomes 248, and alpha is always 255; e.g. 0x7C00 gives 248, 0,
                    // 0.
                    const int value = in[0] | (in[1] << 8);
                    out[0] = 255;
                    out[1] = static_cast<unsigned char>(((value >> 10) & 31) << 3);
                    out[2] = static_cast<unsigned char>(((value >> 5) & 31) << 3);
                    out[3] = static_cast<unsigned char>((value & 31) << 3);
                });
}

void TextureUtil::ConvertRGB5A3ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target) {
    ConvertArea("ConvertRGB5A3ToDirect", source, dest, sourceRect, target, 16,
                [](const unsigned char* in, unsigned char* out) {
                    // The lowest 3 bits move to the top of the first byte (7 becomes 224), and the
                    // 4-bit fields at bits 12, 8 and 4 fill the rest; e.g. 0xF0F7 gives 224, 240,
                    // 0, 240.
                    const int value = in[0] | (in[1] << 8);
                    out[0] = static_cast<unsigned char>((value & 7) << 5);
                    out[1] = static_cast<unsigned char>(((value >> 12) & 15) << 4);
                    out[2] = static_cast<unsigned char>(((value >> 8) & 15) << 4);
                    out[3] = static_cast<unsigned char>(((value >> 4) & 15) << 4);
                });
}

// ---- Palettes --------------------------------------------------------------

void TextureUtil::ConvertPal32To16(const uint32_t* source, uint16_t* dest, int count) {
    // Entries are bytes in the order red, green, blue, alpha, whatever the host's word order.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source);
    // The first byte fills the top 5 bits, the second the middle 6 and the third the low 5, and
    // the fourth is dropped; e.g. bytes (255, 128, 8, any) give (31 << 11) | (32 << 5) | 1 =
    // 0xFC01.
    for (int i = 0; i < count; ++i, bytes += 4) {
        dest[i] = static_cast<uint16_t>(((bytes[0] >> 3) << 11) | ((bytes[1] >> 2) << 5) | (bytes[2] >> 3));
    }
}

void TextureUtil::CopyPal32(const uint32_t* source, uint32_t* dest, int count) {
    // A count of 0 or less copies nothing; entries move as raw bytes, 4 each here and 2 each in
    // CopyPal16.
    if (count > 0) {
        std::memcpy(dest, source, static_cast<size_t>(count) * 4);
    }
}

void TextureUtil::CopyPal16(const uint16_t* source, uint16_t* dest, int count) {
    if (count > 0) {
        std::memcpy(dest, source, static_cast<size_t>(count) * 2);
    }
}

// ---- Pixel access ----------------------------------------------------------

namespace {

// Byte of the (alpha, red) pair of a pixel; the (green, blue) pair follows it
// directly in plain rows and 32 bytes further in a tile.
size_t PixelOffset(const Image* image, int x, int y, size_t& greenOffset) {
    // A packed image holds each 4x4 tile in 64 bytes, first pair half then second pair half as
    // PackTileRGB8 writes them, with width / 4 tiles to a row. E.g. x 5, y 6 in a 16-wide packed
    // image: 64 + 2 + 16 + 256 = 338, and the second pair sits at 370. Plain images are indexed as
    // rows of width * 4 bytes.
    const size_t width = static_cast<size_t>(image->GetWidth());
    if (image->IsPacked()) {
        greenOffset = 32;
        return static_cast<size_t>(x / 4) * 64 + static_cast<size_t>(x % 4) * 2 + static_cast<size_t>(y % 4) * 8 +
               static_cast<size_t>(y / 4) * 64 * (width / 4);
    }
    greenOffset = 2;
    return (static_cast<size_t>(x) + static_cast<size_t>(y) * width) * 4;
}

}  // namespace

void TextureUtil::SetPixelRGBA8(Image* image, int x, int y, unsigned char red, unsigned char green,
                                unsigned char blue, unsigned char alpha) {
    // Expects an image that passes HasPixelAccess and a position inside it; byte 0 is alpha and
    // byte 1 red, and green and blue follow at greenOffset.
    size_t greenOffset = 0;
    unsigned char* pixel = image->GetPixels() + PixelOffset(image, x, y, greenOffset);
    pixel[0] = alpha;
    pixel[1] = red;
    pixel[greenOffset] = green;
    pixel[greenOffset + 1] = blue;
}

void TextureUtil::GetPixelRGBA8(const Image* image, int x, int y, unsigned char& red, unsigned char& green,
                                unsigned char& blue, unsigned char& alpha) {
    size_t greenOffset = 0;
    const unsigned char* pixel = image->GetPixels() + PixelOffset(image, x, y, greenOffset);
    alpha = pixel[0];
    red = pixel[1];
    green = pixel[greenOffset];
    blue = pixel[greenOffset + 1];
}

// A packed image also needs both sides to be multiples of 4, since PixelOffset counts whole tiles.
bool TextureUtil::HasPixelAccess(const Image* image) {
    if (!HasPixels(image) || image->GetFormat() != FORMAT_A8R8G8B8) {
        return false;
    }
    return !image->IsPacked() || (image->GetWidth() % 4 == 0 && image->GetHeight() % 4 == 0);
}

// ---- Blends ----------------------------------------------------------------

int TextureUtil::DoBlend(int a, int b, float f) { return static_cast<int>(a * f + b * (1.0f - f)); }

// A factor within epsilon of zero leaves the destination as it is. The offset goes only into the
// first three bytes and the cast keeps the low byte; e.g. a 200, b 100, factor 0.5, offset 10: 150
// + 10 = 160.
void TextureUtil::BlendPixel(unsigned char* source, unsigned char* dest, float factor, int offset) {
    if (std::fabs(factor) <= Math::FLOAT_EPSILON) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        dest[i] = static_cast<unsigned char>(offset + DoBlend(source[i], dest[i], factor));
    }
    dest[3] = static_cast<unsigned char>(DoBlend(source[3], dest[3], factor));
}

// Same as BlendPixel, but the fourth byte is never written.
void TextureUtil::BlendPixelNoAlpha(unsigned char* source, unsigned char* dest, float factor, int offset) {
    if (std::fabs(factor) <= Math::FLOAT_EPSILON) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        dest[i] = static_cast<unsigned char>(offset + DoBlend(source[i], dest[i], factor));
    }
}

// Each clipped pixel's first three bytes become source * factor + dest * (1 - factor), and its
// fourth byte is kept; rows are walked by stride.
void TextureUtil::BlendImages(Image* source, Image* dest, float factor, bool, IRect sourceRect, IVector2 target) {
    if (!IsPlain32(source) || !IsPlain32(dest)) {
        Error("TextureUtil::BlendImages: needs two 32-bit images");
        return;
    }
    Area area;
    if (!ClipImages(source, dest, sourceRect, target, area)) {
        return;
    }
    for (int y = 0; y < area.height; ++y) {
        const unsigned char* in = PixelAt(source, area.sourceX, area.sourceY + y, 4);
        unsigned char* out = PixelAt(dest, area.destX, area.destY + y, 4);
        for (int x = 0; x < area.width; ++x, in += 4, out += 4) {
            for (int i = 0; i < 3; ++i) {
                out[i] = static_cast<unsigned char>(DoBlend(in[i], out[i], factor));
            }
        }
    }
}

// The mask rectangle drives the loop, and each pixel is placed in both images by its offset inside
// that rectangle and checked against each image's bounds.
void TextureUtil::BlendImages(Image* source, Image* dest, Image* mask, float factor, bool alpha, IRect maskRect,
                              IVector2 target, IVector2 sourcePosition) {
    if (!HasPixelAccess(source) || !HasPixelAccess(dest) || !IsByteMask(mask)) {
        Error("TextureUtil::BlendImages: needs two 32-bit images and an 8-bit mask");
        return;
    }
    if (maskRect.width < 1) {
        maskRect = IRect(0, 0, mask->GetWidth(), mask->GetHeight());
    }
    Area area;
    // Clipped against the mask only: the target size passed is the rectangle's own, so only a
    // negative corner and the mask's edges trim it.
    if (!Clip(maskRect, IVector2::ZERO, mask->GetWidth(), mask->GetHeight(), maskRect.width, maskRect.height,
              area)) {
        return;
    }
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            // Offsets within the rectangle place the pixel in both images.
            const int ox = area.destX + x;
            const int oy = area.destY + y;
            const int sx = sourcePosition.x + ox;
            const int sy = sourcePosition.y + oy;
            const int dx = target.x + ox;
            const int dy = target.y + oy;
            if (sx < 0 || sy < 0 || sx >= source->GetWidth() || sy >= source->GetHeight() || dx < 0 || dy < 0 ||
                dx >= dest->GetWidth() || dy >= dest->GetHeight()) {
                continue;
            }
            const int m = mask->GetPixels()[static_cast<size_t>(area.sourceY + y) * mask->GetWidth() +
                                            static_cast<size_t>(area.sourceX + x)];
            // The mask byte scales the factor, so 255 gives the full factor and 0 leaves the pixel
            // unchanged; e.g. factor 0.5, mask 128: g ≈ 0.251.
            const float g = factor * m / 255.0f;
            unsigned char s[4];
            unsigned char d[4];
            GetPixelRGBA8(source, sx, sy, s[0], s[1], s[2], s[3]);
            GetPixelRGBA8(dest, dx, dy, d[0], d[1], d[2], d[3]);
            // The channels here are red, green, blue and alpha as GetPixelRGBA8 returns them, so
            // with alpha false the destination keeps its alpha.
            const int channels = alpha ? 4 : 3;
            for (int i = 0; i < channels; ++i) {
                d[i] = ToByte(s[i] * g + d[i] * (1.0f - g));
            }
            SetPixelRGBA8(dest, dx, dy, d[0], d[1], d[2], d[3]);
        }
    }
}

// Each pixel's weight is factor * source alpha / 255, so fully transparent source pixels are
// skipped, and the destination alpha is kept.
void TextureUtil::AdditiveBlendImages(Image* source, Image* dest, float factor, int colorOffset, IRect sourceRect,
                                      IVector2 target) {
    if (!HasPixelAccess(source) || !HasPixelAccess(dest)) {
        Error("TextureUtil::AdditiveBlendImages: needs two 32-bit images");
        return;
    }
    Area area;
    if (!ClipImages(source, dest, sourceRect, target, area)) {
        return;
    }
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            unsigned char s[4];
            unsigned char d[4];
            GetPixelRGBA8(source, area.sourceX + x, area.sourceY + y, s[0], s[1], s[2], s[3]);
            // colorOffset is added to the source colour before weighting; e.g. red 100, offset 20,
            // g 0.5 over a destination red of 50: 60 + 25 = 85.
            const float g = factor * s[3] / 255.0f;
            if (std::fabs(g) <= Math::FLOAT_EPSILON) {
                continue;
            }
            GetPixelRGBA8(dest, area.destX + x, area.destY + y, d[0], d[1], d[2], d[3]);
            for (int i = 0; i < 3; ++i) {
                d[i] = ToByte((s[i] + colorOffset) * g + d[i] * (1.0f - g));
            }
            SetPixelRGBA8(dest, area.destX + x, area.destY + y, d[0], d[1], d[2], d[3]);
        }
    }
}

// A null brush returns quietly; any other image that fails the checks is reported.
void TextureUtil::MixImages(Image* dest, Image* source, float percent, IRect area, Image* brush) {
    if (!brush) {
        return;
    }
    if (!IsPlain32(source) || !IsPlain32(dest) || !IsByteMask(brush)) {
        Error("TextureUtil::MixImages: needs two 32-bit images and an 8-bit brush");
        return;
    }
    Area clipped;
    // The area is clipped against both images with its own corner as the target, so the clipped
    // source position also addresses the destination.
    if (!Clip(area, IVector2(area.x, area.y), source->GetWidth(), source->GetHeight(), dest->GetWidth(),
              dest->GetHeight(), clipped)) {
        return;
    }
    // Clipping moved the corner; the brush stays anchored at the area's own origin.
    const int brushX = clipped.sourceX - area.x;
    const int brushY = clipped.sourceY - area.y;
    for (int y = 0; y < clipped.height; ++y) {
        for (int x = 0; x < clipped.width; ++x) {
            // E.g. area (-3, 0, 10, 10) clips to start at x 0, so brush reading starts at column
            // 3; pixels past the brush's width or height stay unchanged.
            const int bx = brushX + x;
            const int by = brushY + y;
            if (bx >= brush->GetWidth() || by >= brush->GetHeight()) {
                continue;
            }
            const unsigned char* in = PixelAt(source, clipped.sourceX + x, clipped.sourceY + y, 4);
            unsigned char* out = PixelAt(dest, clipped.sourceX + x, clipped.sourceY + y, 4);
            // Pixels whose first byte is 0 in either image stay as they are; all four bytes of the
            // others are blended.
            if (in[0] == 0 || out[0] == 0) {
                continue;
            }
            const float g = percent * brush->GetPixels()[static_cast<size_t>(by) * brush->GetWidth() + bx] / 255.0f;
            if (g == 0.0f) {
                continue;
            }
            for (int i = 0; i < 4; ++i) {
                out[i] = static_cast<unsigned char>(DoBlend(in[i], out[i], g));
            }
        }
    }
}

// Each destination pixel averages an fx by fy block, where fx and fy are whole-number size ratios;
// e.g. 10x6 into 4x3 gives fx 2 and fy 2, so source columns 8 and 9 are never read. The average
// truncates: (1 + 2 + 2 + 2) / 4 = 1.
void TextureUtil::BoxFilter32(Image* source, Image* dest) {
    // A destination side below 1 is refused so the ratios below never divide by zero.
    if (!IsPlain32(source) || !IsPlain32(dest) || dest->GetWidth() < 1 || dest->GetHeight() < 1 ||
        source->GetWidth() < dest->GetWidth() || source->GetHeight() < dest->GetHeight()) {
        Error("TextureUtil::BoxFilter32: needs two 32-bit images, the destination no larger than the source");
        return;
    }
    const int fx = source->GetWidth() / dest->GetWidth();
    const int fy = source->GetHeight() / dest->GetHeight();
    for (int y = 0; y < dest->GetHeight(); ++y) {
        for (int x = 0; x < dest->GetWidth(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int by = 0; by < fy; ++by) {
                const unsigned char* in = PixelAt(source, x * fx, y * fy + by, 4);
                for (int bx = 0; bx < fx; ++bx, in += 4) {
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += in[i];
                    }
                }
            }
            unsigned char* out = PixelAt(dest, x, y, 4);
            for (int i = 0; i < 4; ++i) {
                out[i] = static_cast<unsigned char>(sum[i] / (fx * fy));
            }
        }
    }
}
