/*
 * Sizes, allocates, resizes and frees an image's pixel and palette buffers, using the depth tables
 * here for every byte count.
 */
#include "Library/Graphics/Image.h"

#include <algorithm>
#include <cstring>

#include "Library/Math/MathUtil.h"

Image::~Image() { Destroy(); }

int Image::GetDepth(ImageFormat format) {
    switch (format) {
        case FORMAT_I4: return 4;
        case FORMAT_I8: return 8;
        case FORMAT_R5G6B5: return 16;
        case FORMAT_RGB5: return 16;
        case FORMAT_RGB5A3: return 16;
        case FORMAT_A8R8G8B8: return 32;
        case FORMAT_DXT1: return 4;
        case FORMAT_DXT3: return 8;
        case FORMAT_DXT5: return 8;
        default: return 0;
    }
}

int Image::GetPaletteDepth(PaletteFormat format) {
    switch (format) {
        case PALETTEFORMAT_A8R8G8B8: return 32;
        case PALETTEFORMAT_R5G6B5: return 16;
        default: return 0;
    }
}

// Widened to 64 bits before multiplying so that large sizes read from files do not overflow; e.g.
// 64 x 32 in FORMAT_I4 is 64 * 32 * 4 / 8 = 1024 bytes.
int64_t Image::CalcPixelBytes(int width, int height, ImageFormat format) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<int64_t>(width) * height * GetDepth(format) / 8;
}

int Image::GetPaletteBytes() const {
    if (!IsPalettized(format)) {
        return 0;
    }
    // One entry for each possible index: FORMAT_I8 with 32-bit entries gives 256 * 32 / 8 = 1024
    // bytes, and FORMAT_I4 gives 16 * 32 / 8 = 64.
    return (1 << GetDepth(format)) * GetPaletteDepth() / 8;
}

void Image::Create(int newWidth, int newHeight, ImageFormat newFormat, bool alpha, PaletteFormat newPaletteFormat) {
    Destroy();
    // The fields are set before allocating because GetPixelBytes and GetPaletteBytes read them.
    width = newWidth;
    height = newHeight;
    format = newFormat;
    paletteFormat = newPaletteFormat;
    useAlpha = alpha;
    stride = width * GetDepth(format) / 8;
    // An index format needs a palette, so a missing palette format becomes 32-bit entries.
    if (IsPalettized(format) && paletteFormat == PALETTEFORMAT_NONE) {
        paletteFormat = PALETTEFORMAT_A8R8G8B8;
    }
    // A format without a depth keeps its size and format but gets no buffers.
    if (GetDepth(format) == 0) {
        return;
    }
    pixels = new unsigned char[static_cast<size_t>(GetPixelBytes())];
    if (IsPalettized(format)) {
        palette = new unsigned char[static_cast<size_t>(GetPaletteBytes())];
    }
}

void Image::Set(int newWidth, int newHeight, int newStride, ImageFormat newFormat, unsigned char* newPixels,
                bool alpha, PaletteFormat newPaletteFormat, unsigned char* newPalette) {
    width = newWidth;
    height = newHeight;
    stride = newStride;
    format = newFormat;
    pixels = newPixels;
    useAlpha = alpha;
    paletteFormat = newPaletteFormat;
    palette = newPalette;
}

void Image::Destroy() {
    delete[] pixels;
    pixels = nullptr;
    delete[] palette;
    palette = nullptr;
}

void Image::Resize(int newWidth, int newHeight) {
    // The new buffer is zero-filled, so any area the old image did not cover reads as zeros; e.g.
    // 4 x 4 RGB5 (stride 8) resized to 2 x 8 (stride 4) copies 4 rows of 4 bytes.
    const int newStride = newWidth * GetDepth(format) / 8;
    const int64_t bytes = CalcPixelBytes(newWidth, newHeight, format);
    // A size with no bytes leaves the pixels null.
    unsigned char* resized = bytes > 0 ? new unsigned char[static_cast<size_t>(bytes)]() : nullptr;
    if (resized && pixels) {
        const int rows = std::min(height, newHeight);
        const int rowBytes = std::min(stride, newStride);
        for (int y = 0; y < rows; ++y) {
            std::memcpy(resized + static_cast<size_t>(y) * newStride, pixels + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(rowBytes));
        }
    }
    delete[] pixels;
    pixels = resized;
    width = newWidth;
    height = newHeight;
    stride = newStride;
}

bool Image::IsPowerOf2() const { return Math::IsPowerOf2(width) && Math::IsPowerOf2(height); }
