#pragma once
// Zere-compressed texture levels: a lossy wavelet codec for images of 3 or 4
// channels. A level is 3 or 4 planes of signed 16-bit samples, each a
// four-level wavelet decomposition whose bands are coded with an adaptive
// arithmetic coder beside a raw bit stream; the planes are R, G, B (and A)
// scaled by 4 or a reversible colour transform of them. Two versions share
// the layout: version 1 codes with the range decoder, version 0 with the
// bit-wise decoder (whose bit lengths are capped at 15).
//
// Level: u32 scratch size, then the planes; plane: u32 A, u32 R, A bytes of
// the arithmetic-coded stream, R bytes of the raw bit stream. Every word is
// stored least significant byte first, in both versions. Levels of fewer
// than 257 pixels are stored raw instead (RGB888 or RGBA8888 rows).
//
// Every size, offset and count of a stored level is checked before it is
// used: a level that does not hold what it claims is refused with a Texture
// error, and nothing is written to the destination.

#include <cstdint>

namespace rig {

struct pixel_layout;

enum zere_flags : int32_t {
    ZereAlpha = 1,      // 4 planes instead of 3
    ZereShiftMode = 2,  // the planes are R, G, B (and A) scaled by 4, not the colour transform
    ZereVersion1 = 4,   // version 1 of the format (clear: version 0)
};

constexpr int64_t ZERE_RAW_MAX_PIXELS = 256;
constexpr int32_t ZERE_LEVEL_HEADER_BYTES = 4;
constexpr int32_t ZERE_PLANE_HEADER_BYTES = 8;
constexpr int32_t ZERE_MAX_PLANES = 4;
constexpr int32_t ZERE_LEVELS = 4;
// The LL band, then HL, LH and HH of levels 3, 2, 1 and 0.
constexpr int32_t ZERE_BANDS = 1 + 3 * ZERE_LEVELS;
// The literal-count and zero-run alphabets, and the raw bits of a new symbol of each.
constexpr int32_t ZERE_LITERAL_SYMBOLS = 64, ZERE_LITERAL_BITS = 6;
constexpr int32_t ZERE_RUN_SYMBOLS = 256, ZERE_RUN_BITS = 8;
// A version-0 bit length (model count and index) is at most this.
constexpr int32_t ZERE_V0_MAX_BIT_LENGTH = 15;

// Decodes one level of width x height pixels into the destination (layout,
// stride in bytes). False, with a Texture error and the destination
// untouched, when the level does not hold a valid coding of that size.
bool ZereDecompressTexture(int32_t width, int32_t height, int32_t flags, int32_t byteCount, const uint8_t* bytes,
                           const pixel_layout& destinationLayout, int32_t destinationStride, void* destinationPixels);

// Version entry points. The stored scratch size (-1 when fewer than 4 bytes
// are stored, or a size beyond int32); the sizes rounded up to multiples of
// 16; all planes decoded and transformed back into the caller's planes of
// W x H samples. Without a scratch, or with one smaller than the stored size,
// the version allocates its own of the stored size and decodes without row
// flags.
int32_t FromZereTCTempMem0(const uint8_t* bytes, int32_t byteCount);
int32_t FromZereTCTempMem1(const uint8_t* bytes, int32_t byteCount);
void ZereTCCheckSizes0(int32_t& width, int32_t& height);
void ZereTCCheckSizes1(int32_t& width, int32_t& height);
bool FromZereTC0(int16_t* const* planes, int32_t planeCount, const uint8_t* bytes, int32_t byteCount, int32_t W,
                 int32_t H, void* scratch, int32_t scratchSize);
bool FromZereTC1(int16_t* const* planes, int32_t planeCount, const uint8_t* bytes, int32_t byteCount, int32_t W,
                 int32_t H, void* scratch, int32_t scratchSize);

// Where a band lies in the padded plane: its first sample (x, y), its size
// and its row step in plane rows (the column step is 1).
struct zere_band {
    int32_t X, Y, Width, Height, RowStep;
};
zere_band ZereBand(int32_t index, int32_t W, int32_t H);

// The raw bit stream: least significant bit first from 32-bit words stored
// least significant byte first. A word wholly inside the stream is read as
// needed; asking past its end reads zeros and sets Overrun.
struct zere_raw_bits {
    const uint8_t* Start;
    const uint8_t* Next;
    const uint8_t* End;
    uint64_t Buffer;  // unread bits, the next one lowest
    uint32_t Count;   // bits in Buffer
    bool Overrun;
};
void ZereRawBitsStart(zere_raw_bits& bits, const uint8_t* bytes, const uint8_t* end);
// 1 to 16 bits, the first read lowest.
inline uint32_t ZereRawBitsGet(zere_raw_bits& bits, uint32_t count) {
    if (bits.Count < count) {
        uint32_t word = 0;
        if (bits.End - bits.Next >= 4) {
            word = static_cast<uint32_t>(bits.Next[0]) | static_cast<uint32_t>(bits.Next[1]) << 8 |
                   static_cast<uint32_t>(bits.Next[2]) << 16 | static_cast<uint32_t>(bits.Next[3]) << 24;
            bits.Next += 4;
        } else {
            bits.Overrun = true;
        }
        bits.Buffer |= static_cast<uint64_t>(word) << bits.Count;
        bits.Count += 32;
    }
    const uint32_t value = static_cast<uint32_t>(bits.Buffer) & ((1u << count) - 1u);
    bits.Buffer >>= count;
    bits.Count -= count;
    return value;
}
// Bits taken so far.
inline int64_t ZereRawBitsConsumed(const zere_raw_bits& bits) {
    return (bits.Next - bits.Start) * 8 - static_cast<int64_t>(bits.Count);
}

// The bit length of a value (0 for 0, 1 for 1, 2 for 2 and 3, ...), capped
// at 15 in version 0.
inline int32_t ZereBitLength(uint32_t value, int32_t version) {
    const int32_t length = value == 0 ? 0 : 32 - __builtin_clz(value);
    return version == 0 && length > ZERE_V0_MAX_BIT_LENGTH ? ZERE_V0_MAX_BIT_LENGTH : length;
}

// What the symbols of the two count models stand for.
inline int32_t ZereLiteralCount(uint32_t symbol) {
    return symbol < 60 ? static_cast<int32_t>(symbol) : 128 << (symbol - 60);
}
// Symbols 252 to 255: 512, 1024, 2048 and 3072 zeros, plus 2.
constexpr int32_t ZERE_LONG_RUNS[4] = {514, 1026, 2050, 3074};
inline int32_t ZereZeroRun(uint32_t symbol) {
    return symbol == 0 ? 0 : (symbol < 252 ? static_cast<int32_t>(symbol) + 2 : ZERE_LONG_RUNS[(symbol - 252) & 3]);
}

// The low band's prediction of sample x of a row (y its row in the band):
// the running left value in the first row, the sample above in the first
// column, else their sum halved toward zero; all in 32 bits.
inline uint32_t ZereLowPrediction(uint32_t left, const int16_t* row, intptr_t rowStep, int32_t x, int32_t y) {
    if (y == 0) {
        return left;
    }
    const uint32_t above = static_cast<uint32_t>(static_cast<int32_t>(row[x - rowStep]));
    return x == 0 ? above : static_cast<uint32_t>(static_cast<int32_t>(left + above) / 2);
}

// The neighbourhood of a high band's literal at (x, y), whose bit length
// after dividing by 4 chooses its magnitude model: |above-left| + |left| +
// |above| + |above-right| of the samples decoded so far, with left counted
// twice in place of above-right at the end of a row. A row's first sample
// takes the sample above it as left, above-left and above; in the first row
// the previous three samples stand for above-right (= left), above and
// above-left, the first sample for those before it.
inline int32_t ZereHighNeighbourhood(const int16_t* start, intptr_t rowStep, int32_t width, int32_t x, int32_t y) {
    auto at = [&](int32_t column, int32_t row) {
        const int32_t sample = start[row * rowStep + column];
        return sample < 0 ? -sample : sample;
    };
    if (y == 0) {
        const int32_t left = at(x - 1, 0);
        return at(x >= 3 ? x - 3 : 0, 0) + at(x >= 2 ? x - 2 : 0, 0) + 2 * left;
    }
    if (x == 0) {
        const int32_t above = at(0, y - 1);
        return 3 * above + (width > 1 ? at(1, y - 1) : above);
    }
    const int32_t left = at(x - 1, y);
    return at(x - 1, y - 1) + left + at(x, y - 1) + (x + 1 < width ? at(x + 1, y - 1) : left);
}

// The model memory a band needs: the low band's one model over M + 1
// symbols; a high band's table of L + 1 magnitude models, those models and
// the two count models (L the bit length of M x Q).
int32_t ZereLowModelBytes(int32_t version, uint32_t maxMagnitude);
int32_t ZereHighModelBytes(int32_t version, uint32_t maxMagnitude, uint32_t step);
// The scratch a level of W x H needs: the larger of the wavelet scratch
// (W x H samples) and the largest band model memory (rounded up to 16),
// then a byte of row flags per row. -1 past int32.
int64_t ZereScratchBytes(int32_t W, int32_t H, int32_t largestModelBytes);

// Turns the padded planes into R, G, B, A bytes, each clamped to 0..255:
// in shift mode each plane >> 2, else the inverse colour transform
// G = P0 - (P1 + P2) / 4, R = P1 + G, B = P2 + G, A = P3. Alpha is 255
// with three planes.
void ZerePlanesToRGBA(const int16_t* const* planes, int32_t planeCount, int64_t sampleCount, bool shiftMode,
                      uint8_t* rgba);

}  // namespace rig
