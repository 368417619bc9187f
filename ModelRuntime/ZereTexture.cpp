// Zere texture levels: the stored scratch, the planes of either version, the
// colour transform and the hand-out in the caller's pixel layout.

#include "ModelRuntime/ZereTexture.h"

#include <algorithm>
#include <bit>

#include "Console/ByteOrder.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Texture.h"
#include "ModelRuntime/ZerePlane.h"
#include "ModelRuntime/ZereWavelet.h"

namespace rig {

// Both versions store their words least significant byte first, which is how
// the decoders read them here: nothing is reversed.
static_assert(std::endian::native == std::endian::little);

namespace {

using PlaneDecoder = int32_t (*)(const uint8_t*, int32_t, int16_t*, int32_t, int32_t, uint8_t*, void*, int32_t);

// Reads the level's first word, least significant byte first. Null or short input gives -1, as
// does a size past INT32_MAX.
int32_t StoredScratchBytes(const uint8_t* bytes, int32_t byteCount) {
    if (!bytes || byteCount < ZERE_LEVEL_HEADER_BYTES) {
        return -1;
    }
    const uint32_t stored = LoadLE32(bytes);
    return stored > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(stored);
}

// Checks the stored scratch size against the minimum for W x H. It uses the caller's scratch when
// that is large enough and otherwise allocates one. Each plane is then decoded in turn and
// transformed back by four inverse wavelet passes, coarsest first.
bool DecodePlanes(int32_t version, PlaneDecoder decodePlane, int16_t* const* planes, int32_t planeCount,
                  const uint8_t* bytes, int32_t byteCount, int32_t W, int32_t H, void* scratch, int32_t scratchSize) {
    const int32_t stored = StoredScratchBytes(bytes, byteCount);
    // The row flags, then room for the wavelet scratch.
    const int64_t least = ZereScratchBytes(W, H, 0);
    if (stored < 0 || least < 0 || stored < least) {
        RIG_ERROR(TextureLogMessage, "Zere level of %dx%d stores a scratch of %d bytes, it needs at least %lld", W, H,
                  stored, static_cast<long long>(least));
        return false;
    }
    // The row flags take the front of the scratch.
    uint8_t* rowFlags = static_cast<uint8_t*>(scratch);
    void* ownScratch = nullptr;
    if (!scratch || scratchSize < stored) {
        // At least 8: the models in it hold pointers.
        ownScratch = RIG_ALLOCATE(version == 0 ? 8 : 32, stored);
        if (!ownScratch) {
            return false;
        }
        scratch = ownScratch;
        // Scratch of its own carries no row flags, so the finest inverse pass receives null.
        rowFlags = nullptr;
    }
    // least - W x H x 2 is H rounded to 16, e.g. 64 bytes for H = 64. Model memory and wavelet
    // scratch overlap from here on, but models live only while a plane decodes and the wavelet
    // scratch only during the inverse passes.
    char* afterFlags = static_cast<char*>(scratch) + (least - int64_t{W} * H * 2);
    const int32_t modelBytes = stored - static_cast<int32_t>(afterFlags - static_cast<char*>(scratch));
    int16_t* waveletScratch = reinterpret_cast<int16_t*>(afterFlags);

    bool decoded = true;
    int32_t offset = ZERE_LEVEL_HEADER_BYTES;
    // The plane data starts after the 4-byte header, and each plane advances the offset by the
    // bytes it reports.
    for (int32_t p = 0; p < planeCount && decoded; ++p) {
        const int32_t used =
            decodePlane(bytes + offset, byteCount - offset, planes[p], W, H, rowFlags, afterFlags, modelBytes);
        decoded = used >= 0;
        if (!decoded) {
            RIG_ERROR(TextureLogMessage, "Zere plane %d of a %dx%d level is damaged", p, W, H);
            break;
        }
        offset += used;
        for (int32_t level = ZERE_LEVELS - 1; level >= 0; --level) {
            // At level l the pass covers W >> l by H >> l samples with a pitch of W x 2 << l
            // bytes. For example, W = 64 at level 3 gives 8 x 8 samples on every 8th row.
            iDWT2D(planes[p], W * static_cast<int32_t>(sizeof(int16_t)) << level, W >> level, H >> level,
                   level == 0 ? rowFlags : nullptr, waveletScratch);
        }
    }
    // The allocated scratch is freed whether decoding succeeded or not.
    if (ownScratch) {
        RIG_DEALLOCATE(ownScratch);
    }
    return decoded;
}

inline uint8_t Clamp255(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// Both versions read the same header word.
int32_t FromZereTCTempMem0(const uint8_t* bytes, int32_t byteCount) { return StoredScratchBytes(bytes, byteCount); }
int32_t FromZereTCTempMem1(const uint8_t* bytes, int32_t byteCount) { return StoredScratchBytes(bytes, byteCount); }

void ZereTCCheckSizes0(int32_t& width, int32_t& height) {
    // Held below int32's top: a caller sees a size that did not round up.
    width = static_cast<int32_t>(std::min<int64_t>((int64_t{width} + 15) & ~int64_t{15}, INT32_MAX & ~15));
    height = static_cast<int32_t>(std::min<int64_t>((int64_t{height} + 15) & ~int64_t{15}, INT32_MAX & ~15));
}
void ZereTCCheckSizes1(int32_t& width, int32_t& height) { ZereTCCheckSizes0(width, height); }

bool FromZereTC0(int16_t* const* planes, int32_t planeCount, const uint8_t* bytes, int32_t byteCount, int32_t W,
                 int32_t H, void* scratch, int32_t scratchSize) {
    return DecodePlanes(0, zere0::plane_decode, planes, planeCount, bytes, byteCount, W, H, scratch, scratchSize);
}

bool FromZereTC1(int16_t* const* planes, int32_t planeCount, const uint8_t* bytes, int32_t byteCount, int32_t W,
                 int32_t H, void* scratch, int32_t scratchSize) {
    return DecodePlanes(1, zere1::plane_decode, planes, planeCount, bytes, byteCount, W, H, scratch, scratchSize);
}

namespace {

// One mode and plane count per loop, so that the loop has no branch left.
template <bool SHIFT_MODE, bool ALPHA>
void PlanesToRGBA(const int16_t* const* planes, int64_t sampleCount, uint8_t* rgba) {
    // The alpha plane pointer is read only when four planes exist.
    const int16_t *p0 = planes[0], *p1 = planes[1], *p2 = planes[2], *p3 = ALPHA ? planes[3] : nullptr;
    for (int64_t i = 0; i < sampleCount; ++i) {
        int32_t r, g, b, a = 255;
        if (SHIFT_MODE) {
            // The shifts are arithmetic, so -3 >> 2 is -1, which clamps to 0, and 1020 >> 2 is
            // 255.
            r = p0[i] >> 2;
            g = p1[i] >> 2;
            b = p2[i] >> 2;
            if (ALPHA) {
                a = p3[i] >> 2;
            }
        } else {
            // The division truncates toward zero. For example, P0 = 100, P1 = 8 and P2 = -4 give g
            // = 99, r = 107 and b = 95.
            g = p0[i] - (p1[i] + p2[i]) / 4;
            r = p1[i] + g;
            b = p2[i] + g;
            if (ALPHA) {
                // Transform-mode alpha is the plane value unscaled, then clamped.
                a = p3[i];
            }
        }
        rgba[4 * i] = Clamp255(r);
        rgba[4 * i + 1] = Clamp255(g);
        rgba[4 * i + 2] = Clamp255(b);
        rgba[4 * i + 3] = Clamp255(a);
    }
}

}  // namespace

void ZerePlanesToRGBA(const int16_t* const* planes, int32_t planeCount, int64_t sampleCount, bool shiftMode,
                      uint8_t* rgba) {
    // Picks one of the four instances by mode and by whether a fourth plane exists.
    const bool alpha = planeCount > 3;
    if (shiftMode) {
        (alpha ? PlanesToRGBA<true, true> : PlanesToRGBA<true, false>)(planes, sampleCount, rgba);
    } else {
        (alpha ? PlanesToRGBA<false, true> : PlanesToRGBA<false, false>)(planes, sampleCount, rgba);
    }
}

// Levels of at most 256 pixels are converted straight from raw rows. Larger ones are padded to
// multiples of 16, decoded into three or four planes, turned into RGBA, and cropped back to width
// x height by ConvertPixelFormat.
bool ZereDecompressTexture(int32_t width, int32_t height, int32_t flags, int32_t byteCount, const uint8_t* bytes,
                           const pixel_layout& destinationLayout, int32_t destinationStride, void* destinationPixels) {
    const bool alpha = (flags & ZereAlpha) != 0;
    const int64_t pixels = int64_t{width} * height;
    if (width < 1 || height < 1 || !bytes || byteCount < 0) {
        RIG_ERROR(TextureLogMessage, "Zere level of %dx%d pixels with %d stored bytes cannot be decoded", width, height,
                  byteCount);
        return false;
    }
    // For example, 16 x 16 is stored raw, while 17 x 16 is coded.
    if (pixels <= ZERE_RAW_MAX_PIXELS) {
        const int32_t bytesPerPixel = alpha ? 4 : 3;
        // The product is 64-bit, so an oversized level cannot wrap past this check.
        if (pixels * bytesPerPixel > byteCount) {
            RIG_ERROR(TextureLogMessage, "Raw Zere level of %dx%d pixels needs %lld bytes, holds %d", width, height,
                      static_cast<long long>(pixels * bytesPerPixel), byteCount);
            return false;
        }
        ConvertPixelFormat(width, height, alpha ? RGBA8888PixelFormat : RGB888PixelFormat, width * bytesPerPixel, bytes,
                           destinationLayout, destinationStride, destinationPixels);
        return true;
    }

    int32_t W = width, H = height;
    const bool version1 = (flags & ZereVersion1) != 0;
    (version1 ? ZereTCCheckSizes1 : ZereTCCheckSizes0)(W, H);
    const int64_t rgbaBytes = int64_t{W} * H * 4;
    const int32_t stored = (version1 ? FromZereTCTempMem1 : FromZereTCTempMem0)(bytes, byteCount);
    // W < width catches sizes that the rounding had to cap.
    if (W < width || H < height || rgbaBytes > INT32_MAX) {
        RIG_ERROR(TextureLogMessage, "Zere level of %dx%d pixels is too large to decode", width, height);
        return false;
    }
    if (stored < 0) {
        RIG_ERROR(TextureLogMessage, "Zere level of %dx%d pixels holds no scratch size (%d bytes)", width, height,
                  byteCount);
        return false;
    }

    const int32_t planeCount = alpha ? 4 : 3;
    const int64_t planeSamples = int64_t{W} * H;
    // The scratch is exactly the stored size, so DecodePlanes accepts it and decodes row flags.
    void* scratch = RIG_ALLOCATE(32, stored);
    uint8_t* rgba = static_cast<uint8_t*>(RIG_ALLOCATE(4, rgbaBytes));
    // One block holds all planes back to back, each W x H samples of 2 bytes.
    int16_t* planeBlock = static_cast<int16_t*>(RIG_ALLOCATE(4, planeSamples * planeCount * 2));
    bool decoded = scratch && rgba && planeBlock;
    if (decoded) {
        int16_t* planes[ZERE_MAX_PLANES];
        for (int32_t p = 0; p < planeCount; ++p) {
            planes[p] = planeBlock + planeSamples * p;
        }
        decoded = (version1 ? FromZereTC1 : FromZereTC0)(planes, planeCount, bytes, byteCount, W, H, scratch, stored);
        if (decoded) {
            ZerePlanesToRGBA(planes, planeCount, planeSamples, (flags & ZereShiftMode) != 0, rgba);
            // The source pitch is the padded W x 4, but only width x height pixels are converted.
            ConvertPixelFormat(width, height, RGBA8888PixelFormat, W * 4, rgba, destinationLayout, destinationStride,
                               destinationPixels);
        }
    }
    // All three blocks are freed on every path, and any that failed to allocate are skipped.
    for (void* block : {static_cast<void*>(planeBlock), static_cast<void*>(rgba), scratch}) {
        if (block) {
            RIG_DEALLOCATE(block);
        }
    }
    return decoded;
}

}  // namespace rig
