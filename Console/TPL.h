#pragma once
// Texture-palette files: several images in one file, bound in place from
// memory. The layout is this stand-in's own, big-endian:
//
//   0  u32 magic TPL_MAGIC
//   4  u32 image count
//   8  u32 offset of the image table
//   image table, 12 bytes per image:
//      u16 width, u16 height, u32 format (TPLFormat), u32 offset of the texels
//
// The texels of an image are width x height x the format's bytes per pixel.
// Binding checks every count, offset and size against the file's length.

#include "Console/Types.h"

constexpr u32 TPL_MAGIC = 0x5A54504Cu;
constexpr u32 TPL_HEADER_SIZE = 12;
constexpr u32 TPL_IMAGE_ENTRY_SIZE = 12;
constexpr u32 TPL_MAX_IMAGES = 256;

enum TPLFormat {
    TPL_FORMAT_I8 = 1,
    TPL_FORMAT_RGB5A3 = 5,
    TPL_FORMAT_RGBA8 = 6,
};

struct TPLPalette {
    const u8* file;
    u32 length;
    u32 imageCount;
    u32 tableOffset;
};

struct TPLImage {
    u16 width;
    u16 height;
    u32 format;
    const u8* data;  // inside the bound file
    u32 size;
};

// 0 for a format this stand-in does not know.
u32 TPLBytesPerPixel(u32 format);
// Checks the whole file and binds the palette to it (the file must outlive
// the palette); false, with the palette emptied, for a file that fails.
BOOL TPLBind(TPLPalette* palette, const void* file, u32 length);
// The index-th image; false for an unbound palette or an index out of range.
BOOL TPLGet(const TPLPalette* palette, u32 index, TPLImage* image);
