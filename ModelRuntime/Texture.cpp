/*
 * Packs and unpacks pixels by channel shifts and widths, and copies one MIP level of a texture
 * into the caller's buffer. PrepareConversion reduces a pair of layouts to at most four
 * shift-and-mask terms, and ConvertPixelFormat picks a ConvertRows instance from a table indexed
 * by source bytes, destination bytes and term count, so all three are compile-time constants in
 * the inner loop. CopyTextureImage checks indices, sizes and buffers, then converts raw levels
 * directly, hands Zere levels to their decoder, and decodes S3TC blocks through squish into a
 * temporary RGBA8888 image before converting that.
 */
#include "ModelRuntime/Texture.h"

#include <squish.h>

#include <cstring>

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/ZereTexture.h"

namespace rig {

// Each layout lists bytes per pixel, then shift and bit count for components 0 to 3; component 3
// is alpha, so RGB565 is 16 bits at shifts 0, 5 and 11 with no alpha, and ARGB8888 keeps alpha in
// the low byte.
const pixel_layout RGB555PixelFormat = {2, {0, 5, 10, 0}, {5, 5, 5, 0}};
const pixel_layout RGB565PixelFormat = {2, {0, 5, 11, 0}, {5, 6, 5, 0}};
const pixel_layout RGBA5551PixelFormat = {2, {0, 5, 10, 15}, {5, 5, 5, 1}};
const pixel_layout RGBA4444PixelFormat = {2, {0, 4, 8, 12}, {4, 4, 4, 4}};
const pixel_layout RGB888PixelFormat = {3, {0, 8, 16, 0}, {8, 8, 8, 0}};
const pixel_layout RGBA8888PixelFormat = {4, {0, 8, 16, 24}, {8, 8, 8, 8}};
const pixel_layout ARGB8888PixelFormat = {4, {8, 16, 24, 0}, {8, 8, 8, 8}};
const pixel_layout BGR555PixelFormat = {2, {10, 5, 0, 0}, {5, 5, 5, 0}};
const pixel_layout BGR565PixelFormat = {2, {11, 5, 0, 0}, {5, 6, 5, 0}};
const pixel_layout BGRA5551PixelFormat = {2, {10, 5, 0, 15}, {5, 5, 5, 1}};
const pixel_layout BGRA4444PixelFormat = {2, {8, 4, 0, 12}, {4, 4, 4, 4}};
const pixel_layout BGR888PixelFormat = {3, {16, 8, 0, 0}, {8, 8, 8, 0}};
const pixel_layout BGRA8888PixelFormat = {4, {16, 8, 0, 24}, {8, 8, 8, 8}};

bool PixelLayoutHasAlpha(const pixel_layout& layout) { return layout.BitsForComponent[3] != 0; }

bool PixelLayoutsAreEqual(const pixel_layout& a, const pixel_layout& b) {
    return a.BytesPerPixel == b.BytesPerPixel &&
           std::memcmp(a.ShiftForComponent, b.ShiftForComponent, sizeof(a.ShiftForComponent)) == 0 &&
           std::memcmp(a.BitsForComponent, b.BitsForComponent, sizeof(a.BitsForComponent)) == 0;
}

bool TextureHasAlpha(const texture& texture) { return PixelLayoutHasAlpha(texture.Layout); }

namespace {

// Per term: ((pixel << left) >> right) & mask, one of the two shifts 0.
// Channels that move by the same amount share a term (RGBA to ARGB is two
// terms), and a channel moved out entirely has none. Loop-invariant shifts
// of 32-bit values let the compiler convert several pixels at once.
struct channel_conversion {
    // Number of used entries in the arrays below, 0 to 4 since each channel adds at most one term.
    int terms;
    uint32_t left[4];
    uint32_t right[4];
    uint32_t mask[4];
};

channel_conversion PrepareConversion(const pixel_layout& source, const pixel_layout& destination) {
    channel_conversion conversion = {};
    for (int c = 0; c < 4; ++c) {
        const int64_t ss = source.ShiftForComponent[c], sb = source.BitsForComponent[c];
        const int64_t ds = destination.ShiftForComponent[c], db = destination.BitsForComponent[c];
        // Lines up the top bit of the source channel with the top bit of the destination channel,
        // so narrowing keeps the high bits and widening leaves low bits zero: RGB565 green (shift
        // 5, 6 bits) into RGBA8888 green (shift 8, 8 bits) gives s = 16 - 11 = 5, and the mask
        // covers bits 10 to 15.
        const int64_t s = ds + db - (ss + sb);
        uint32_t mask = 0;
        // A channel the destination lacks gets no bits, and a shift of 32 or more either way would
        // be undefined, so it gets none either; a channel the source lacks ends with an empty
        // mask, leaving that destination channel zero, as for alpha from RGB888 into RGBA8888.
        if (db != 0 && s > -32 && s < 32) {
            // Bits run from the later of the destination field's start and the moved source start
            // to the moved source end, clipped to 0 and 32; for RGBA8888 red into RGB565 red, s =
            // -3 and the mask covers bits 0 to 4.
            const int64_t low = ds > ss + s ? ds : ss + s;
            const int64_t high = ss + s + sb < 32 ? ss + s + sb : 32;  // excluded
            for (int64_t bit = low < 0 ? 0 : low; bit < high; ++bit) {
                mask |= 1u << bit;
            }
        }
        if (!mask) {
            continue;
        }
        const uint32_t left = s > 0 ? static_cast<uint32_t>(s) : 0;
        const uint32_t right = s < 0 ? static_cast<uint32_t>(-s) : 0;
        int term = 0;
        // Channels with the same shift pair share one term and OR their masks; RGB565 into
        // RGBA8888 needs left shifts of 3, 5 and 8, so three terms.
        while (term < conversion.terms && (conversion.left[term] != left || conversion.right[term] != right)) {
            ++term;
        }
        conversion.terms = term + 1 > conversion.terms ? term + 1 : conversion.terms;
        conversion.left[term] = left;
        conversion.right[term] = right;
        conversion.mask[term] |= mask;
    }
    return conversion;
}

template <int Bytes>
inline uint32_t LoadPixel(const uint8_t* p) {
    if constexpr (Bytes == 4) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;  // this host is little-endian: least significant byte first
    } else {
        uint32_t value = 0;
        for (int i = 0; i < Bytes; ++i) {
            value |= static_cast<uint32_t>(p[i]) << (8 * i);
        }
        return value;
    }
}

template <int Bytes>
inline void StorePixel(uint8_t* p, uint32_t value) {
    if constexpr (Bytes == 4) {
        std::memcpy(p, &value, 4);
    } else if constexpr (Bytes == 3) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    } else if constexpr (Bytes == 2) {
        p[0] = static_cast<uint8_t>(value >> 8);  // high byte first
        p[1] = static_cast<uint8_t>(value);
    } else {
        p[0] = static_cast<uint8_t>(value);
    }
}

template <int SourceBytes, int DestinationBytes, int Terms>
void ConvertRows(int32_t width, int32_t height, const channel_conversion& c, int32_t sourceStride,
                 const uint8_t* source, int32_t destinationStride, uint8_t* destination) {
    // Copies the terms into local arrays so the inner loop reads loop-invariant values; with Terms
    // 0 every pixel is written as zero. Row offsets are formed in 64 bits.
    uint32_t left[4], right[4], mask[4];
    for (int t = 0; t < 4; ++t) {
        left[t] = c.left[t];
        right[t] = c.right[t];
        mask[t] = c.mask[t];
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<int64_t>(y) * sourceStride;
        uint8_t* out = destination + static_cast<int64_t>(y) * destinationStride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = LoadPixel<SourceBytes>(in + x * SourceBytes);
            uint32_t value = 0;
            for (int t = 0; t < Terms; ++t) {
                value |= ((v << left[t]) >> right[t]) & mask[t];
            }
            StorePixel<DestinationBytes>(out + x * DestinationBytes, value);
        }
    }
}

typedef void convert_rows(int32_t, int32_t, const channel_conversion&, int32_t, const uint8_t*, int32_t, uint8_t*);

// By source bytes, destination bytes and term count (0 to 4).
template <int SourceBytes, int DestinationBytes>
constexpr convert_rows* TERM_CONVERTERS[5] = {
    ConvertRows<SourceBytes, DestinationBytes, 0>, ConvertRows<SourceBytes, DestinationBytes, 1>,
    ConvertRows<SourceBytes, DestinationBytes, 2>, ConvertRows<SourceBytes, DestinationBytes, 3>,
    ConvertRows<SourceBytes, DestinationBytes, 4>};

template <int SourceBytes>
constexpr convert_rows* const* ROW_CONVERTERS[4] = {TERM_CONVERTERS<SourceBytes, 1>, TERM_CONVERTERS<SourceBytes, 2>,
                                                     TERM_CONVERTERS<SourceBytes, 3>, TERM_CONVERTERS<SourceBytes, 4>};

// Indexed by source bytes minus 1, destination bytes minus 1, then term count; RGB565 into
// RGBA8888 picks entry [1][3][3].
convert_rows* const* const* const CONVERTERS[4] = {ROW_CONVERTERS<1>, ROW_CONVERTERS<2>, ROW_CONVERTERS<3>,
                                                   ROW_CONVERTERS<4>};

bool ValidBytesPerPixel(int32_t bytes) { return bytes >= 1 && bytes <= 4; }

// Whether `rows` rows of `rowBytes` bytes, `stride` apart, lie in `byteCount` bytes.
bool RowsFit(int32_t rows, int64_t rowBytes, int32_t stride, int64_t byteCount) {
    // The last row starts at (rows - 1) * stride and needs rowBytes more, in 64 bits: 4 rows of 12
    // bytes with stride 16 need 60 bytes.
    return rows >= 1 && rowBytes >= 1 && stride >= rowBytes &&
           static_cast<int64_t>(rows - 1) * stride + rowBytes <= byteCount;
}

// 0 means the sub-format is not a known S3TC format, which GetS3TCByteCount, DecodeS3TC and
// CopyTextureImage all use as their validity test.
int SquishFlags(int32_t subFormat) {
    switch (subFormat) {
        case S3TCBGR565:
        case S3TCBGRA5551: return squish::kDxt1;
        case S3TCBGRA8888MappedAlpha: return squish::kDxt3;
        case S3TCBGRA8888InterpolatedAlpha: return squish::kDxt5;
        default: return 0;
    }
}

}  // namespace

void ConvertPixelFormat(int32_t width, int32_t height, const pixel_layout& sourceLayout, int32_t sourceStride,
                        const void* sourcePixels, const pixel_layout& destinationLayout, int32_t destinationStride,
                        void* destinationPixels) {
    // Invalid sizes or layouts return without writing anything and without reporting an error.
    if (width < 1 || height < 1 || !ValidBytesPerPixel(sourceLayout.BytesPerPixel) ||
        !ValidBytesPerPixel(destinationLayout.BytesPerPixel)) {
        return;
    }
    const channel_conversion conversion = PrepareConversion(sourceLayout, destinationLayout);
    CONVERTERS[sourceLayout.BytesPerPixel - 1][destinationLayout.BytesPerPixel - 1][conversion.terms](
        width, height, conversion, sourceStride, static_cast<const uint8_t*>(sourcePixels), destinationStride,
        static_cast<uint8_t*>(destinationPixels));
}

int64_t GetS3TCByteCount(int32_t subFormat, int32_t width, int32_t height) {
    const int flags = SquishFlags(subFormat);
    if (!flags || width < 1 || height < 1) {
        return 0;
    }
    // Both sizes round up to whole 4 x 4 blocks of 8 bytes for DXT1 and 16 otherwise: 10 x 6
    // pixels are 3 x 2 blocks, 48 or 96 bytes.
    const int64_t blocks = ((static_cast<int64_t>(width) + 3) / 4) * ((static_cast<int64_t>(height) + 3) / 4);
    return blocks * (flags == squish::kDxt1 ? 8 : 16);
}

bool DecodeS3TC(int32_t subFormat, int32_t width, int32_t height, const uint8_t* blocks, uint8_t* destination) {
    const int flags = SquishFlags(subFormat);
    if (!flags || width < 1 || height < 1) {
        return false;
    }
    // The destination must hold width x height x 4 bytes, rows packed tightly.
    squish::DecompressImage(destination, width, height, width * 4, blocks, flags);
    return true;
}

const char* GetTextureTypeName(int32_t textureType) {
    switch (textureType) {
        case 0: return "Color map";
        case 1: return "Cube map";
        default: return "Unknown texture type";
    }
}

const char* GetTextureEncodingName(int32_t encoding) {
    switch (encoding) {
        case UserTextureEncoding: return "User-defined texture format";
        case RawTextureEncoding: return "Raw texture format";
        case S3TCTextureEncoding: return "S3TC format";
        case ZereTextureEncoding: return "Zere texture format";
        default: return "Unknown texture format";
    }
}

const char* GetS3TCFormatName(int32_t subFormat) {
    switch (subFormat) {
        case S3TCBGR565: return "S3TC RGB555 (DXT1)";
        case S3TCBGRA5551: return "S3TC RGBA5551 (DXT1 with alpha)";
        case S3TCBGRA8888MappedAlpha: return "S3TC RGBA8888, mapped alpha (DXT2/3)";
        case S3TCBGRA8888InterpolatedAlpha: return "S3TC RGBA8888, interpolated alpha (DXT4/5)";
        default: return "Unknown S3TC format";
    }
}

bool CopyTextureImage(const texture& texture, int32_t imageIndex, int32_t mipIndex,
                      const pixel_layout& destinationLayout, int32_t destinationWidth, int32_t destinationHeight,
                      int32_t destinationStride, void* destinationPixels) {
    if (imageIndex < 0 || imageIndex >= texture.ImageCount || !texture.Images) {
        RIG_ERROR(TextureLogMessage, "ImageIndex %d is out of range [0, %d)", imageIndex, texture.ImageCount);
        return false;
    }
    const texture_image& image = texture.Images[imageIndex];
    if (mipIndex < 0 || mipIndex >= image.MIPLevelCount || !image.MIPLevels) {
        RIG_ERROR(TextureLogMessage, "MIPIndex %d is out of range [0, %d)", mipIndex, image.MIPLevelCount);
        return false;
    }
    const texture_mip_level& level = image.MIPLevels[mipIndex];
    // Each level halves the size, rounded down and kept at least 1; capping the shift at 31 keeps
    // it defined. For 100 x 30, level 3 is 12 x 3 and level 5 is 3 x 1.
    const int32_t shift = mipIndex > 31 ? 31 : mipIndex;
    int32_t width = texture.Width >> shift, height = texture.Height >> shift;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;

    const int32_t encoding = texture.Encoding;
    // User-defined and unknown encodings fail without a log message.
    if (encoding != RawTextureEncoding && encoding != S3TCTextureEncoding && encoding != ZereTextureEncoding) {
        return false;
    }
    if (encoding == S3TCTextureEncoding && !SquishFlags(texture.SubFormat)) {
        RIG_ERROR(TextureLogMessage, "Unrecognized S3 texture format (%d)", texture.SubFormat);
        return false;
    }
    if (width != destinationWidth || height != destinationHeight) {
        RIG_WARNING(NotImplementedLogMessage, "Automatic rescaling not supported");
        return false;
    }
    // The stride product is taken in 64 bits so a wide image cannot overflow the check.
    if (!ValidBytesPerPixel(destinationLayout.BytesPerPixel) || !destinationPixels ||
        destinationStride < static_cast<int64_t>(width) * destinationLayout.BytesPerPixel) {
        RIG_ERROR(TextureLogMessage, "Destination of %dx%d pixels (%d bytes a pixel, stride %d) cannot hold them",
                  width, height, destinationLayout.BytesPerPixel, destinationStride);
        return false;
    }
    if (encoding == ZereTextureEncoding) {
        // A layout with alpha asks for the fourth plane whatever the stored flags say.
        const int32_t flags = texture.SubFormat | (TextureHasAlpha(texture) ? ZereAlpha : 0);
        // The Zere decoder writes straight into the caller's buffer in its layout, with no scratch
        // image.
        return ZereDecompressTexture(width, height, flags, level.PixelByteCount, level.PixelBytes, destinationLayout,
                                     destinationStride, destinationPixels);
    }
    if (encoding == RawTextureEncoding) {
        const int32_t bytes = texture.Layout.BytesPerPixel;
        // The stored rows are checked against the level's own stride and byte count before any of
        // them is read.
        if (!ValidBytesPerPixel(bytes) || !level.PixelBytes ||
            !RowsFit(height, static_cast<int64_t>(width) * bytes, level.Stride, level.PixelByteCount)) {
            RIG_ERROR(TextureLogMessage,
                      "MIP level %d of %dx%d pixels (%d bytes a pixel, stride %d) does not fit its %d bytes",
                      mipIndex, width, height, bytes, level.Stride, level.PixelByteCount);
            return false;
        }
        ConvertPixelFormat(width, height, texture.Layout, level.Stride, level.PixelBytes, destinationLayout,
                           destinationStride, destinationPixels);
        return true;
    }

    // S3TC
    const int64_t needed = GetS3TCByteCount(texture.SubFormat, width, height);
    // The blocks must cover the level rounded up to whole blocks; the byte count cannot be 0 here,
    // since format and sizes were checked above.
    if (!level.PixelBytes || needed > level.PixelByteCount) {
        RIG_ERROR(TextureLogMessage, "MIP level %d of %dx%d pixels needs %lld bytes of %s blocks, holds %d",
                  mipIndex, width, height, static_cast<long long>(needed), GetS3TCFormatName(texture.SubFormat),
                  level.PixelByteCount);
        return false;
    }
    // Holds the decoded RGBA bytes, width x 4 a row, and is freed after conversion; a failed
    // allocation returns false with no log message.
    uint8_t* scratch = static_cast<uint8_t*>(RIG_ALLOCATE(4, static_cast<int64_t>(width) * height * 4));
    if (!scratch) {
        return false;
    }
    // Its result goes unchecked because the sub-format was validated above.
    DecodeS3TC(texture.SubFormat, width, height, level.PixelBytes, scratch);
    // squish writes R, G, B, A bytes, which, read least significant byte first, match
    // RGBA8888PixelFormat's shifts 0, 8, 16 and 24.
    ConvertPixelFormat(width, height, RGBA8888PixelFormat, width * 4, scratch, destinationLayout, destinationStride,
                       destinationPixels);
    RIG_DEALLOCATE(scratch);
    return true;
}

}  // namespace rig
