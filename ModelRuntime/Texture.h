#pragma once
// Textures stored in model files: the pixel layouts (how a pixel's channels
// are packed into its 1 to 4 bytes, read least significant byte first), the
// converter between two layouts and the copy of one MIP level of one image
// into pixels of the caller's layout, size and stride. Raw levels are
// converted, S3TC blocks and Zere levels decoded first.

#include <cstdint>

#include "ModelRuntime/FileInfo.h"

namespace rig {

enum texture_encoding : int32_t {
    UserTextureEncoding = 0,
    RawTextureEncoding = 1,
    S3TCTextureEncoding = 2,
    ZereTextureEncoding = 3,
};

enum s3tc_texture_format : int32_t {
    S3TCBGR565 = 0,           // DXT1
    S3TCBGRA5551 = 1,         // DXT1 with one-bit alpha
    S3TCBGRA8888MappedAlpha = 2,        // DXT2/3
    S3TCBGRA8888InterpolatedAlpha = 3,  // DXT4/5
};

extern const pixel_layout RGB555PixelFormat;
extern const pixel_layout RGB565PixelFormat;
extern const pixel_layout RGBA5551PixelFormat;
extern const pixel_layout RGBA4444PixelFormat;
extern const pixel_layout RGB888PixelFormat;
extern const pixel_layout RGBA8888PixelFormat;
extern const pixel_layout ARGB8888PixelFormat;
extern const pixel_layout BGR555PixelFormat;
extern const pixel_layout BGR565PixelFormat;
extern const pixel_layout BGRA5551PixelFormat;
extern const pixel_layout BGRA4444PixelFormat;
extern const pixel_layout BGR888PixelFormat;
extern const pixel_layout BGRA8888PixelFormat;

bool PixelLayoutHasAlpha(const pixel_layout& layout);
bool PixelLayoutsAreEqual(const pixel_layout& a, const pixel_layout& b);
bool TextureHasAlpha(const texture& texture);

// Converts width x height pixels row by row; strides in bytes may exceed the
// row. Touches only the row bytes of both buffers; a 2-byte destination is
// stored high byte first, a 1-byte one as the value's low byte. Both layouts
// must hold 1 to 4 bytes per pixel; width and height at least 1.
void ConvertPixelFormat(int32_t width, int32_t height, const pixel_layout& sourceLayout, int32_t sourceStride,
                        const void* sourcePixels, const pixel_layout& destinationLayout, int32_t destinationStride,
                        void* destinationPixels);

// Decodes width x height pixels of S3TC blocks (rows of 4 x 4 blocks) into
// R, G, B, A bytes, width x 4 bytes a row. False for a format out of range.
bool DecodeS3TC(int32_t subFormat, int32_t width, int32_t height, const uint8_t* blocks, uint8_t* destination);
// The bytes that width x height pixels of S3TC blocks take; 0 for a format out of range.
int64_t GetS3TCByteCount(int32_t subFormat, int32_t width, int32_t height);

// Writes one MIP level of one image in the caller's layout; never scales.
// Every size, stride and byte count of the level is checked against its
// stored bytes first: a level that does not hold its pixels is refused with
// a Texture error and the destination stays untouched.
bool CopyTextureImage(const texture& texture, int32_t imageIndex, int32_t mipIndex,
                      const pixel_layout& destinationLayout, int32_t destinationWidth, int32_t destinationHeight,
                      int32_t destinationStride, void* destinationPixels);

const char* GetTextureTypeName(int32_t textureType);
const char* GetTextureEncodingName(int32_t encoding);
const char* GetS3TCFormatName(int32_t subFormat);

}  // namespace rig
