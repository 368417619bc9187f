#pragma once
// Work on images in CPU memory: bringing plain rows into the graphics
// processor's tiled order, copying and converting rectangles, palettes, pixel
// access that understands both layouts, and blends.
//
// Tiled ("packed") orders: tiles one after another, tile rows from the top,
// tiles from the left; inside a tile the pixels row by row. FORMAT_I8: 8 x 4
// pixels, 32 bytes. FORMAT_R5G6B5 and FORMAT_RGB5A3: 4 x 4 16-bit values, 32
// bytes. FORMAT_A8R8G8B8: 4 x 4 pixels, 64 bytes, the 16 (alpha, red) pairs
// first and then the 16 (green, blue) pairs.
//
// Rectangles and positions are clipped to both images, and a function whose
// images are not of the formats it works on does nothing and logs an error.

#include <cstdint>

#include "Library/Math/IVector2.h"
#include "Library/Util/Rect.h"

class Image;

class TextureUtil {
public:
    // Clips a copy: the source rectangle and its target position shrink until
    // both lie inside a source of sourceWidth x sourceHeight and a destination
    // of destWidth x destHeight. False when nothing is left to copy.
    static bool ClipCopy(IRect& rect, IVector2& target, int sourceWidth, int sourceHeight, int destWidth,
                         int destHeight);

    // Packing (source unpacked; destination made by the caller with the same
    // size and format). Images below one tile do nothing; sizes that are not
    // whole tiles are refused with a warning. Either way the destination then
    // stays unpacked.
    static void PackI8(Image* source, Image* dest);
    static void PackRGB8(Image* source, Image* dest);
    static void PackR5G6B5(Image* source, Image* dest);  // any 16-bit format
    // One tile from the tile's first source pixel and a source row of `width` pixels.
    static void PackTileI8(const unsigned char* source, unsigned char* dest, int width);
    static void PackTileRGB8(const unsigned char* source, unsigned char* dest, int width);
    static void PackTileR5G6B5(const unsigned char* source, unsigned char* dest, int width);

    // A source rectangle of width below 1 means the whole source.
    static void CopyImage(Image* source, Image* dest, IRect sourceRect, IVector2 target);
    // Into FORMAT_A8R8G8B8: an index through the source's palette, a 16-bit
    // RGB5 value, a 16-bit RGB5A3 value (16-bit values low byte first).
    static void ConvertI8ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target);
    static void ConvertRGB5ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target);
    static void ConvertRGB5A3ToDirect(Image* source, Image* dest, IRect sourceRect, IVector2 target);

    // Entries (red, green, blue, alpha) to 16-bit 5:6:5 values; alpha is dropped.
    static void ConvertPal32To16(const uint32_t* source, uint16_t* dest, int count);
    static void CopyPal32(const uint32_t* source, uint32_t* dest, int count);
    static void CopyPal16(const uint16_t* source, uint16_t* dest, int count);

    // A 32-bit pixel in either layout (by the image's packed flag). No bounds
    // check: the callers keep inside the image.
    static void SetPixelRGBA8(Image* image, int x, int y, unsigned char red, unsigned char green,
                              unsigned char blue, unsigned char alpha);
    static void GetPixelRGBA8(const Image* image, int x, int y, unsigned char& red, unsigned char& green,
                              unsigned char& blue, unsigned char& alpha);
    // The image is FORMAT_A8R8G8B8 with pixels, and a packed one is of whole tiles.
    static bool HasPixelAccess(const Image* image);

    // truncate(a x f + b x (1 - f)).
    static int DoBlend(int a, int b, float f);
    static void BlendPixel(unsigned char* source, unsigned char* dest, float factor, int offset);
    static void BlendPixel(unsigned char* source, unsigned char* dest, float factor) {
        BlendPixel(source, dest, factor, 0);
    }
    static void BlendPixelNoAlpha(unsigned char* source, unsigned char* dest, float factor, int offset);
    // The first three bytes of each 4-byte pixel (the flag is not used).
    static void BlendImages(Image* source, Image* dest, float factor, bool alpha, IRect sourceRect,
                            IVector2 target);
    // Through an 8-bit mask: each pixel weighed by factor x mask / 255.
    static void BlendImages(Image* source, Image* dest, Image* mask, float factor, bool alpha, IRect maskRect,
                            IVector2 target, IVector2 sourcePosition);
    static void AdditiveBlendImages(Image* source, Image* dest, float factor, int colorOffset, IRect sourceRect,
                                    IVector2 target);
    // Pixels of the area where both images' first byte is set, weighed by the
    // brush (one byte a pixel from its own origin); without a brush nothing changes.
    static void MixImages(Image* dest, Image* source, float percent, IRect area, Image* brush);
    // Shrinks a 32-bit image by the integer factors of the two sizes, averaging each block.
    static void BoxFilter32(Image* source, Image* dest);
};
