// The inverse wavelet transform of Zere texture planes, in strips: the
// horizontal pass runs ahead of the vertical one by more than the reach of
// the 9/7 taps, so that the rows each pass touches stay in cache; the result
// equals a whole horizontal pass followed by a whole vertical pass.

#include "ModelRuntime/ZereWavelet.h"

#include <type_traits>

namespace rig {

namespace {

// The row loops multiply 32-bit lanes, which the baseline x86-64 vector set
// does slowly: where the processor has AVX2 a second copy of them runs.
#if defined(__x86_64__) && defined(__GNUC__)
#define ZERE_VECTOR_ROWS __attribute__((target_clones("avx2", "default")))
#else
#define ZERE_VECTOR_ROWS
#endif

// The fixed-point 9/7 synthesis taps.
constexpr uint32_t L0_EVEN = 51674, L1_EVEN = 2667;
constexpr uint32_t H0_EVEN = 24733, H1_EVEN = 1563;
constexpr uint32_t L0_ODD = 27400, L1_ODD = 4230;
constexpr uint32_t H0_ODD = 55882, H1_ODD = 7250, H2_ODD = 2479;

// Sums are formed in 32 bits and wrap as the console's do.
inline uint32_t Wide(int16_t sample) { return static_cast<uint32_t>(static_cast<int32_t>(sample)); }

// out[2i] and out[2i+1] from L[i-1..i+2] and H[i-2..i+2].
inline int16_t Even97(uint32_t lm1, uint32_t l0, uint32_t l1, uint32_t hm2, uint32_t hm1, uint32_t h0, uint32_t h1) {
    return static_cast<int16_t>(
        ZereRound97(L0_EVEN * l0 - L1_EVEN * (lm1 + l1) + H0_EVEN * (hm1 + h0) - H1_EVEN * (hm2 + h1)));
}
inline int16_t Odd97(uint32_t lm1, uint32_t l0, uint32_t l1, uint32_t l2, uint32_t hm2, uint32_t hm1, uint32_t h0,
                     uint32_t h1, uint32_t h2) {
    return static_cast<int16_t>(ZereRound97(L0_ODD * (l0 + l1) - L1_ODD * (lm1 + l2) - H0_ODD * h0 +
                                            H1_ODD * (hm1 + h1) - H2_ODD * (hm2 + h2)));
}

// Whole-sample symmetric extension of the interleaved signal of n pairs:
// L[-1] = L[1], L[n + j] = L[n - 1 - j]; H[-1 - j] = H[j], H[n + j] = H[n - 2 - j].
inline int32_t MirrorLow(int32_t i, int32_t n) { return i < 0 ? -i : (i >= n ? 2 * n - 1 - i : i); }
inline int32_t MirrorHigh(int32_t i, int32_t n) { return i < 0 ? -1 - i : (i >= n ? 2 * n - 2 - i : i); }

template <typename Pixel>
inline Pixel* RowAt(Pixel* base, int32_t pitch, int32_t row) {
    using Byte = std::conditional_t<std::is_const_v<Pixel>, const char, char>;
    return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(base) + static_cast<intptr_t>(pitch) * row);
}

// One row of n pairs; `high` null leaves the high-band terms out.
ZERE_VECTOR_ROWS void Synthesize97Row(int16_t* __restrict out, const int16_t* __restrict low, const int16_t* __restrict high,
                     int32_t n) {
    auto pairAt = [&](int32_t i, bool mirrored) {
        auto l = [&](int32_t j) { return Wide(low[mirrored ? MirrorLow(j, n) : j]); };
        auto h = [&](int32_t j) { return high ? Wide(high[mirrored ? MirrorHigh(j, n) : j]) : 0u; };
        out[2 * i] = Even97(l(i - 1), l(i), l(i + 1), h(i - 2), h(i - 1), h(i), h(i + 1));
        out[2 * i + 1] = Odd97(l(i - 1), l(i), l(i + 1), l(i + 2), h(i - 2), h(i - 1), h(i), h(i + 1), h(i + 2));
    };
    // Only the first two and the last two pairs reach past the ends.
    pairAt(0, true);
    pairAt(1, true);
    // The interior, where no tap reaches past an end.
    if (high) {
        for (int32_t i = 2; i < n - 2; ++i) {
            const uint32_t lm1 = Wide(low[i - 1]), l0 = Wide(low[i]), l1 = Wide(low[i + 1]), l2 = Wide(low[i + 2]);
            const uint32_t hm2 = Wide(high[i - 2]), hm1 = Wide(high[i - 1]), h0 = Wide(high[i]),
                           h1 = Wide(high[i + 1]), h2 = Wide(high[i + 2]);
            out[2 * i] = Even97(lm1, l0, l1, hm2, hm1, h0, h1);
            out[2 * i + 1] = Odd97(lm1, l0, l1, l2, hm2, hm1, h0, h1, h2);
        }
    } else {
        for (int32_t i = 2; i < n - 2; ++i) {
            const uint32_t lm1 = Wide(low[i - 1]), l0 = Wide(low[i]), l1 = Wide(low[i + 1]), l2 = Wide(low[i + 2]);
            out[2 * i] = Even97(lm1, l0, l1, 0, 0, 0, 0);
            out[2 * i + 1] = Odd97(lm1, l0, l1, l2, 0, 0, 0, 0, 0);
        }
    }
    pairAt(n - 2, true);
    pairAt(n - 1, true);
}

// One output row of the vertical pass from the rows of the taps; the output
// is never one of them, so the columns go in vector steps.
ZERE_VECTOR_ROWS void EvenRow97(int16_t* __restrict out, const int16_t* __restrict lm1, const int16_t* __restrict l0,
               const int16_t* __restrict l1, const int16_t* __restrict hm2, const int16_t* __restrict hm1,
               const int16_t* __restrict h0, const int16_t* __restrict h1, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        out[x] = Even97(Wide(lm1[x]), Wide(l0[x]), Wide(l1[x]), Wide(hm2[x]), Wide(hm1[x]), Wide(h0[x]), Wide(h1[x]));
    }
}

ZERE_VECTOR_ROWS void OddRow97(int16_t* __restrict out, const int16_t* __restrict lm1, const int16_t* __restrict l0,
              const int16_t* __restrict l1, const int16_t* __restrict l2, const int16_t* __restrict hm2,
              const int16_t* __restrict hm1, const int16_t* __restrict h0, const int16_t* __restrict h1,
              const int16_t* __restrict h2, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        out[x] = Odd97(Wide(lm1[x]), Wide(l0[x]), Wide(l1[x]), Wide(l2[x]), Wide(hm2[x]), Wide(hm1[x]), Wide(h0[x]),
                       Wide(h1[x]), Wide(h2[x]));
    }
}

}  // namespace

void iDWTrow(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
             int32_t /*height*/, const uint8_t* rowFlags, int32_t firstRow, int32_t rowCount) {
    const int32_t n = width / 2;
    for (int32_t y = firstRow; y < firstRow + rowCount; ++y) {
        const int16_t* in = RowAt(source, sourcePitch, y);
        const bool hasHigh = !rowFlags || rowFlags[y] != 0;
        Synthesize97Row(RowAt(destination, destinationPitch, y), in, hasHigh ? in + n : nullptr, n);
    }
}

void iHarrrow(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
              int32_t /*height*/, const uint8_t* /*rowFlags*/, int32_t firstRow, int32_t rowCount) {
    const int32_t n = width / 2;
    for (int32_t y = firstRow; y < firstRow + rowCount; ++y) {
        const int16_t* in = RowAt(source, sourcePitch, y);
        int16_t* out = RowAt(destination, destinationPitch, y);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t twiceLow = 2 * in[i], high = in[n + i];
            out[2 * i] = static_cast<int16_t>(ZereRoundHaar(twiceLow + high));
            out[2 * i + 1] = static_cast<int16_t>(ZereRoundHaar(twiceLow - high));
        }
    }
}

void iDWTcol(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
             int32_t height, int32_t firstRow, int32_t rowCount) {
    const int32_t n = height / 2;
    auto low = [&](int32_t i) { return RowAt(source, sourcePitch, 2 * MirrorLow(i, n)); };
    auto high = [&](int32_t i) { return RowAt(source, sourcePitch, 2 * MirrorHigh(i, n) + 1); };
    const int32_t lastRow = firstRow + rowCount - 1;
    for (int32_t i = firstRow / 2; i <= lastRow / 2; ++i) {
        const int16_t *lm1 = low(i - 1), *l0 = low(i), *l1 = low(i + 1), *l2 = low(i + 2);
        const int16_t *hm2 = high(i - 2), *hm1 = high(i - 1), *h0 = high(i), *h1 = high(i + 1), *h2 = high(i + 2);
        if (2 * i >= firstRow) {
            int16_t* out = RowAt(destination, destinationPitch, 2 * i);
            EvenRow97(out, lm1, l0, l1, hm2, hm1, h0, h1, width);
        }
        if (2 * i + 1 <= lastRow) {
            int16_t* out = RowAt(destination, destinationPitch, 2 * i + 1);
            OddRow97(out, lm1, l0, l1, l2, hm2, hm1, h0, h1, h2, width);
        }
    }
}

void iHarrcol(int16_t* destination, int32_t destinationPitch, const int16_t* source, int32_t sourcePitch, int32_t width,
              int32_t /*height*/, int32_t firstRow, int32_t rowCount) {
    for (int32_t y = firstRow; y < firstRow + rowCount; ++y) {
        const int16_t* low = RowAt(source, sourcePitch, y & ~1);
        const int16_t* high = RowAt(source, sourcePitch, y | 1);
        int16_t* out = RowAt(destination, destinationPitch, y);
        const int32_t sign = (y & 1) ? -1 : 1;
        for (int32_t x = 0; x < width; ++x) {
            out[x] = static_cast<int16_t>(ZereRoundHaar(2 * low[x] + sign * high[x]));
        }
    }
}

void iDWT2D(int16_t* plane, int32_t pitch, int32_t width, int32_t height, const uint8_t* rowFlags, int16_t* scratch) {
    const int32_t scratchPitch = width * static_cast<int32_t>(sizeof(int16_t));
    auto rows = width >= ZERE_97_MIN_ROW ? iDWTrow : iHarrrow;
    auto columns = height >= ZERE_97_MIN_COLUMN ? iDWTcol : iHarrcol;
    // Vertical output row y reads scratch rows up to y + 4 (H[i + 2] of the
    // pair holding y): twelve rows ahead cover it.
    constexpr int32_t LEAD = 12, STRIP = 8;
    auto next = [&](int32_t done) { return height - done <= LEAD ? height - done : STRIP; };

    int32_t horizontalDone = height <= 16 ? height : LEAD;
    rows(scratch, scratchPitch, plane, pitch, width, height, rowFlags, 0, horizontalDone);
    for (int32_t verticalDone = 0; verticalDone < height;) {
        const int32_t count = next(verticalDone);
        columns(plane, pitch, scratch, scratchPitch, width, height, verticalDone, count);
        verticalDone += count;
        if (horizontalDone < height) {
            const int32_t ahead = next(horizontalDone);
            rows(scratch, scratchPitch, plane, pitch, width, height, rowFlags, horizontalDone, ahead);
            horizontalDone += ahead;
        }
    }
}

}  // namespace rig
