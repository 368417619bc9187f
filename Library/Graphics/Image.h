#pragma once
// Pixels in CPU memory in one of the image formats, with a palette for the two
// index formats, and a flag saying whether the pixels are still plain rows
// (top row first) or already in the graphics processor's tiled order.

#include <cstdint>

#include "Library/Graphics/ImageFormat.h"

class Image {
public:
    // 0 x 0, no format, no buffers.
    Image() = default;
    // Frees whatever buffers the image holds.
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Frees the old buffers and allocates new ones (not cleared) for the size
    // and format; the index formats get a palette of 2^depth entries, as 32-bit
    // entries unless another palette format is asked for. The packed flag
    // keeps its value. Formats without a depth allocate nothing.
    void Create(int width, int height, ImageFormat format, bool useAlpha, PaletteFormat paletteFormat);
    // Describes buffers that the caller made with new[], without copying them
    // and without freeing the buffers held before: a caller that only lends
    // memory sets null buffers again before the image is destroyed.
    void Set(int width, int height, int stride, ImageFormat format, unsigned char* pixels, bool useAlpha,
             PaletteFormat paletteFormat, unsigned char* palette);
    // Frees both buffers.
    void Destroy();
    // A zeroed buffer of the new size keeps the overlapping rows and row
    // bytes of the old one; the palette stays.
    void Resize(int newWidth, int newHeight);

    // Bits per pixel; 0 for formats without a depth.
    static int GetDepth(ImageFormat format);
    // Bits per palette entry; 0 for no palette.
    static int GetPaletteDepth(PaletteFormat format);
    static bool IsPalettized(ImageFormat format) { return format == FORMAT_I4 || format == FORMAT_I8; }
    static bool HasFormatAlpha(ImageFormat format) { return format == FORMAT_RGB5A3 || format == FORMAT_A8R8G8B8; }
    // Bytes of the pixel buffer of an image of that size and format (64-bit:
    // sizes read from files are checked with it before anything is allocated).
    static int64_t CalcPixelBytes(int width, int height, ImageFormat format);

    int GetPaletteDepth() const { return GetPaletteDepth(paletteFormat); }
    bool HasAlpha() const { return HasFormatAlpha(format); }
    bool GetUseAlpha() const { return useAlpha; }
    void SetUseAlpha(bool use) { useAlpha = use; }
    bool IsPacked() const { return isPacked; }
    void SetPacked(bool packed) { isPacked = packed; }
    bool IsPowerOf2() const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetStride() const { return stride; }
    ImageFormat GetFormat() const { return format; }
    PaletteFormat GetPaletteFormat() const { return paletteFormat; }
    unsigned char* GetPixels() const { return pixels; }
    unsigned char* GetPalette() const { return palette; }
    // Bytes of the pixel buffer and of the palette of this image.
    int GetPixelBytes() const { return static_cast<int>(CalcPixelBytes(width, height, format)); }
    int GetPaletteBytes() const;

private:
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row: width x depth / 8
    ImageFormat format = FORMAT_NONE;
    PaletteFormat paletteFormat = PALETTEFORMAT_NONE;
    bool useAlpha = false;  // drawing uses the alpha; carried over to the texture
    bool isPacked = false;  // pixels in the processor's tiled order
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;  // only for the index formats
};
