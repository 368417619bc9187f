#pragma once
// Painting into a 32-bit image through a brush mask: a colour painted in, or
// alpha erased, weighed by the mask (an 8-bit image read one byte a pixel).

#include "Library/Graphics/TextureUtil.h"
#include "Library/Util/Color.h"

class ExtendedTextureUtil {
public:
    static void SetPixelRGBA8(Image* image, int x, int y, unsigned char red, unsigned char green,
                              unsigned char blue, unsigned char alpha) {
        TextureUtil::SetPixelRGBA8(image, x, y, red, green, blue, alpha);
    }
    static void GetPixelRGBA8(const Image* image, int x, int y, unsigned char& red, unsigned char& green,
                              unsigned char& blue, unsigned char& alpha) {
        TextureUtil::GetPixelRGBA8(image, x, y, red, green, blue, alpha);
    }

    // Strokes of the mask scaled by `scale`, centred at `position`; each
    // returns the alpha that it added (painting) or removed (erasing).
    static int Paint(Image* image, Image* mask, float scale, Color color, float blendFactor, IVector2 position);
    static int Erase(Image* image, Image* mask, float scale, float blendFactor, IVector2 position);
    // A brush reaching over an edge is moved inside with a warning; pixels of
    // a brush larger than the image that still fall outside are left out.
    static int PaintErase(Image* image, bool paint, Image* mask, float scale, Color color, float blendFactor,
                          IVector2 position);
};
