/*
 * Stamps a brush mask into an image. Paint and Erase both forward to PaintErase, which checks the
 * buffers and pulls the brush centre inside the image. It then walks the scaled brush pixel by
 * pixel, sampling the mask by nearest neighbour and blending each image pixel's alpha, and returns
 * the summed alpha change.
 */
#include "Library/Graphics/ExtendedTextureUtil.h"

#include <algorithm>
#include <cstdint>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Image.h"

int ExtendedTextureUtil::Paint(Image* image, Image* mask, float scale, Color color, float blendFactor,
                               IVector2 position) {
    return PaintErase(image, true, mask, scale, color, blendFactor, position);
}

int ExtendedTextureUtil::Erase(Image* image, Image* mask, float scale, float blendFactor, IVector2 position) {
    // The colour is not used when erasing; only alpha changes.
    return PaintErase(image, false, mask, scale, Color::WHITE, blendFactor, position);
}

int ExtendedTextureUtil::PaintErase(Image* image, bool paint, Image* mask, float scale, Color color,
                                    float blendFactor, IVector2 position) {
    // The mask must hold at least one byte per pixel, and the 64-bit product keeps large sizes
    // from overflowing the check. On failure it returns 0 and writes nothing.
    if (!TextureUtil::HasPixelAccess(image) || !mask || !mask->GetPixels() ||
        mask->GetPixelBytes() < static_cast<int64_t>(mask->GetWidth()) * mask->GetHeight()) {
        Error("ExtendedTextureUtil::PaintErase: needs a 32-bit image and an 8-bit mask");
        return 0;
    }
    const int maskWidth = mask->GetWidth();
    const int maskHeight = mask->GetHeight();
    const float halfWidth = 0.5f * maskWidth * scale;
    const float halfHeight = 0.5f * maskHeight * scale;
    const int width = image->GetWidth();
    const int height = image->GetHeight();

    // The centre is clamped so the brush fits, e.g. a 32-wide mask at scale 2 has halfWidth 32, so
    // x 10 becomes 32. When the brush is wider than the image, the left test wins.
    if (position.x - halfWidth < 0.0f) {
        Warning("Painting/erasing outside texture (left)");
        position.x = static_cast<int>(halfWidth);
    } else if (position.x + halfWidth > width) {
        Warning("Painting/erasing outside texture (right)");
        position.x = static_cast<int>(width - halfWidth);
    }
    if (position.y - halfHeight < 0.0f) {
        Warning("Painting/erasing outside texture (up)");
        position.y = static_cast<int>(halfHeight);
    } else if (position.y + halfHeight > height) {
        Warning("Painting/erasing outside texture (down)");
        position.y = static_cast<int>(height - halfHeight);
    }

    const unsigned char red = static_cast<unsigned char>(static_cast<int>(255.0f * color.red));
    const unsigned char green = static_cast<unsigned char>(static_cast<int>(255.0f * color.green));
    const unsigned char blue = static_cast<unsigned char>(static_cast<int>(255.0f * color.blue));
    const int paintAlpha = static_cast<int>(255.0f * color.alpha);
    const unsigned char* maskBytes = mask->GetPixels();
    int sum = 0;
    // The loop bounds compare against the unrounded float size, so a scaled height of 40.5 walks
    // 41 rows.
    for (int y = 0; y < maskHeight * scale; ++y) {
        const int py = static_cast<int>(position.y + y - halfHeight);
        // Float rounding must not step past the last mask row or column.
        const int my = std::min(static_cast<int>(y / scale), maskHeight - 1);
        for (int x = 0; x < maskWidth * scale; ++x) {
            const int px = static_cast<int>(position.x + x - halfWidth);
            if (px < 0 || py < 0 || px >= width || py >= height) {
                continue;
            }
            // Nearest-neighbour sampling: at scale 2, brush columns 0 and 1 both read mask column
            // 0.
            const int mx = std::min(static_cast<int>(x / scale), maskWidth - 1);
            // f weighs only the alpha change. When painting, RGB are set to the colour for every
            // covered pixel, even where the mask byte is 0.
            const float f = blendFactor * maskBytes[static_cast<size_t>(my) * maskWidth + mx] / 255.0f;
            unsigned char r;
            unsigned char g;
            unsigned char b;
            unsigned char a;
            GetPixelRGBA8(image, px, py, r, g, b, a);
            int newAlpha;
            if (paint) {
                r = red;
                g = green;
                b = blue;
                // e.g. a = 100, paintAlpha 255 and f = 0.5 give 177 and add 77 to the sum;
                // painting a lower alpha than the pixel's subtracts.
                newAlpha = static_cast<int>(a * (1.0f - f) + f * paintAlpha);
                sum += newAlpha - a;
            } else {
                // e.g. a = 200 and f = 0.5 give 100, adding 100 to the removed total; RGB are
                // written back as read.
                newAlpha = static_cast<int>(f + a * (1.0f - f));
                sum += a - newAlpha;
            }
            SetPixelRGBA8(image, px, py, r, g, b, static_cast<unsigned char>(newAlpha));
        }
    }
    return sum;
}
