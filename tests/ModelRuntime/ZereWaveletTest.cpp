/*
 * Checks the inverse wavelet routines of ZereWavelet.h against an oracle that applies the 9/7 or
 * Haar synthesis formulas to whole rows and then to whole columns. RandomPlane fills planes from a
 * seeded generator. NaiveLevel runs the oracle on one level's sub-image, StripLevel runs iDWT2D on
 * the same sub-image, and the tests compare the two planes. Further tests pin down the filter
 * chosen at each level, the rows flagged zero, the DC gain, the Haar rounding and the mirrored
 * ends, each with worked numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ModelRuntime/ZereWavelet.h"

using namespace rig;

namespace {

enum class Filter { NineSeven, Haar };

// A small deterministic generator for sample values.
struct Samples {
    uint32_t state;
    int16_t Next(int32_t spread) {
        // Each call advances a 32-bit state that wraps mod 2^32 and maps the bits above the low 8
        // onto 2 * spread + 1 values centred on zero; with spread 32768 the top value 32768 wraps
        // to -32768 in int16_t.
        state = state * 1664525u + 1013904223u;
        return static_cast<int16_t>(static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(2 * spread + 1)) -
                                    spread);
    }
};

std::vector<int16_t> RandomPlane(int32_t width, int32_t height, uint32_t seed, int32_t spread) {
    Samples samples{seed};
    std::vector<int16_t> plane(static_cast<size_t>(width) * height);
    for (int16_t& sample : plane) {
        sample = samples.Next(spread);
    }
    return plane;
}

// The oracle: the formulas as written, one whole pass after the other, with
// 64-bit sums cut to 32 bits.
int32_t Round97(int64_t sum) {
    // The sum is wrapped to 32 bits, moved half a step away from zero (+32767 or -32768), wrapped
    // again and divided with truncation toward zero: 100 x 46340 = 4634000 becomes 4666767 / 65536
    // = 71, and -3 x 46340 = -139020 becomes -171788 / 65536 = -2.
    const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(sum));
    const int64_t t = x >= 0 ? static_cast<int64_t>(x) + 32767 : static_cast<int64_t>(x) - 32768;
    return static_cast<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(t)) / 65536);
}

std::vector<int32_t> Synthesize(const std::vector<int32_t>& in, Filter filter) {
    // The first n entries are L and the rest are H; L mirrors about its first sample (L[-1] =
    // L[1]) and repeats its last past the end (L[n] = L[n-1]), while H gives H[-1] = H[0] and H[n]
    // = H[n-2].
    const int32_t n = static_cast<int32_t>(in.size()) / 2;
    auto L = [&](int32_t i) -> int64_t {
        if (i < 0) return in[-i];
        if (i >= n) return in[n - 1 - (i - n)];
        return in[i];
    };
    auto H = [&](int32_t i) -> int64_t {
        if (i < 0) return in[n + (-1 - i)];
        if (i >= n) return in[n + (n - 2 - (i - n))];
        return in[n + i];
    };
    std::vector<int32_t> out(in.size());
    for (int32_t i = 0; i < n; ++i) {
        if (filter == Filter::Haar) {
            const int32_t e = static_cast<int32_t>(2 * L(i) + H(i)), o = static_cast<int32_t>(2 * L(i) - H(i));
            // Non-negative sums round up at .5 and negative ones go one lower: e = -6 gives (-8) /
            // 2 = -4, and e = 7 gives 8 / 2 = 4.
            out[2 * i] = e >= 0 ? (e + 1) / 2 : (e - 2) / 2;
            out[2 * i + 1] = o >= 0 ? (o + 1) / 2 : (o - 2) / 2;
            continue;
        }
        // The rounded 9/7 results are cut to int16_t, so a value outside that range wraps.
        out[2 * i] = static_cast<int16_t>(Round97(51674 * L(i) - 2667 * (L(i - 1) + L(i + 1)) +
                                                  24733 * (H(i - 1) + H(i)) - 1563 * (H(i - 2) + H(i + 1))));
        out[2 * i + 1] =
            static_cast<int16_t>(Round97(27400 * (L(i) + L(i + 1)) - 4230 * (L(i - 1) + L(i + 2)) - 55882 * H(i) +
                                         7250 * (H(i - 1) + H(i + 1)) - 2479 * (H(i - 2) + H(i + 2))));
    }
    return out;
}

// One level of the plane (W x H) with the filters named.
void NaiveLevel(std::vector<int16_t>& plane, int32_t W, int32_t H, int32_t level, Filter rows, Filter columns) {
    // Level k works on the top-left sub-image of W >> k columns, taken from every 2^k-th plane row
    // as at() addresses it, so no other row is touched.
    const int32_t w = W >> level, h = H >> level;
    auto at = [&](int32_t x, int32_t y) -> int16_t& { return plane[static_cast<size_t>(y << level) * W + x]; };
    std::vector<std::vector<int32_t>> afterRows(h);
    for (int32_t y = 0; y < h; ++y) {
        std::vector<int32_t> row(w);
        for (int32_t x = 0; x < w; ++x) row[x] = at(x, y);
        afterRows[y] = Synthesize(row, rows);
        // Each row's result is cut to int16_t before the column pass reads it, as a plane of
        // int16_t would store it.
        for (int32_t& sample : afterRows[y]) sample = static_cast<int16_t>(sample);
    }
    for (int32_t x = 0; x < w; ++x) {
        // The column's even rows are its low half, the odd rows its high half.
        std::vector<int32_t> column(h);
        for (int32_t i = 0; i < h / 2; ++i) {
            column[i] = afterRows[2 * i][x];
            column[h / 2 + i] = afterRows[2 * i + 1][x];
        }
        const std::vector<int32_t> out = Synthesize(column, columns);
        for (int32_t y = 0; y < h; ++y) at(x, y) = static_cast<int16_t>(out[y]);
    }
}

Filter Expected(int32_t samples, int32_t threshold) { return samples >= threshold ? Filter::NineSeven : Filter::Haar; }

void StripLevel(std::vector<int16_t>& plane, int32_t W, int32_t H, int32_t level, const uint8_t* rowFlags = nullptr) {
    // The scratch buffer starts nonzero, so the result cannot depend on it being zeroed.
    std::vector<int16_t> scratch(static_cast<size_t>(W) * H, 0x5A5A);
    // W * 2 << level is the step that at() uses between sub-image rows (W << level samples) times
    // two, the size of an int16_t.
    iDWT2D(plane.data(), W * 2 << level, W >> level, H >> level, rowFlags, scratch.data());
}

TEST(ZereWaveletTest, EachLevelChoosesItsFiltersByTheSubImageSize) {
    const struct {
        int32_t W, H, level;
        Filter rows, columns;
    } cases[] = {
        {16, 16, 0, Filter::NineSeven, Filter::NineSeven},
        {16, 16, 1, Filter::Haar, Filter::Haar},
        {16, 16, 2, Filter::Haar, Filter::Haar},
        {16, 16, 3, Filter::Haar, Filter::Haar},
        // 2 x 20 at level 3.
        {16, 160, 3, Filter::Haar, Filter::NineSeven},
        // 6 x 12 at level 3: every one of the six columns.
        {48, 96, 3, Filter::Haar, Filter::NineSeven},
        // 12 x 8 and 24 x 16 at levels 2 and 1.
        {48, 32, 2, Filter::NineSeven, Filter::Haar},
        {48, 32, 1, Filter::NineSeven, Filter::NineSeven},
    };
    for (const auto& c : cases) {
        const std::vector<int16_t> input = RandomPlane(c.W, c.H, 7u + c.W + c.level, 3000);
        std::vector<int16_t> strip = input, expected = input, other = input;
        StripLevel(strip, c.W, c.H, c.level);
        NaiveLevel(expected, c.W, c.H, c.level, c.rows, c.columns);
        EXPECT_EQ(strip, expected) << c.W << "x" << c.H << " level " << c.level;
        // The other filter along a direction long enough for both (3 pairs)
        // gives other samples.
        auto flip = [](Filter f) { return f == Filter::Haar ? Filter::NineSeven : Filter::Haar; };
        // Where a direction has at least 6 samples, the other filter must give a different plane,
        // so matching the expected plane shows that the filter choice really took effect.
        if ((c.W >> c.level) >= 6) {
            NaiveLevel(other, c.W, c.H, c.level, flip(c.rows), c.columns);
            EXPECT_NE(strip, other);
        } else if ((c.H >> c.level) >= 6) {
            NaiveLevel(other, c.W, c.H, c.level, c.rows, flip(c.columns));
            EXPECT_NE(strip, other);
        }
        // The cases bracket both thresholds: 8 samples choose Haar and 12 choose 9/7, for rows and
        // columns alike.
        EXPECT_EQ(c.rows, Expected(c.W >> c.level, ZERE_97_MIN_ROW));
        EXPECT_EQ(c.columns, Expected(c.H >> c.level, ZERE_97_MIN_COLUMN));
        if (c.W == 48 && c.H == 96) {
            // Rows outside the sub-image (odd multiples of 8) stay as they were.
            for (int32_t x = 0; x < c.W; ++x) {
                // Plane row 4 is not a multiple of 8, so no pass at level 3 may write it.
                EXPECT_EQ(strip[4 * c.W + x], input[4 * c.W + x]);
            }
        }
    }
}

TEST(ZereWaveletTest, TheStripsEqualOneWholePassAfterTheOther) {
    const struct {
        int32_t W, H;
        int32_t spread;
    } cases[] = {{16, 16, 2000},  {32, 48, 2000},  {48, 96, 2000},  {16, 160, 2000},
                 {80, 112, 2000}, {64, 272, 2000}, {128, 32, 2000}, {32, 32, 32768}};
    for (const auto& c : cases) {
        std::vector<int16_t> strip = RandomPlane(c.W, c.H, static_cast<uint32_t>(c.W * 131 + c.H), c.spread);
        std::vector<int16_t> naive = strip;
        // Levels run from 3 down to 0, so each level reads what the coarser one above it wrote.
        for (int32_t level = 3; level >= 0; --level) {
            StripLevel(strip, c.W, c.H, level);
            NaiveLevel(naive, c.W, c.H, level, Expected(c.W >> level, ZERE_97_MIN_ROW),
                       Expected(c.H >> level, ZERE_97_MIN_COLUMN));
        }
        EXPECT_EQ(strip, naive) << c.W << "x" << c.H;
    }
}

TEST(ZereWaveletTest, RowsFlaggedZeroLeaveOutTheirZeroHighHalf) {
    const int32_t W = 48, H = 64;
    std::vector<int16_t> plane = RandomPlane(W, H, 99, 1500);
    std::vector<uint8_t> flags(H, 1);
    // Every third row gets flag 0 and a zeroed right half, its high coefficients, and leaving that
    // half out must give the same samples as the full 9/7 pass.
    for (int32_t y = 0; y < H; y += 3) {
        flags[y] = 0;
        std::fill(plane.begin() + y * W + W / 2, plane.begin() + (y + 1) * W, int16_t{0});
    }
    std::vector<int16_t> flagged = plane, naive = plane;
    StripLevel(flagged, W, H, 0, flags.data());
    NaiveLevel(naive, W, H, 0, Filter::NineSeven, Filter::NineSeven);
    EXPECT_EQ(flagged, naive);
}

TEST(ZereWaveletTest, AConstantLowRowWithZeroHighGivesTheDcGain) {
    for (int32_t c : {1, 100, -3, -700, 32767, -32768}) {
        std::vector<int16_t> row(16, 0), out(16, 0);
        std::fill(row.begin(), row.begin() + 8, static_cast<int16_t>(c));
        // With H all zero and L constant, every mirrored tap reads c, so each output is Round97(c
        // x 46340); for c = 32767 the sum 1518421780 still fits in 32 bits.
        iDWTrow(out.data(), 32, row.data(), 32, 16, 1, nullptr, 0, 1);
        // 51674 - 2 x 2667 = 2 x 27400 - 2 x 4230 = 46340.
        const int64_t sum = static_cast<int64_t>(c) * 46340;
        const int32_t expected =
            sum >= 0 ? static_cast<int32_t>((sum + 32767) / 65536) : static_cast<int32_t>((sum - 32768) / 65536);
        for (int16_t sample : out) {
            EXPECT_EQ(sample, expected) << c;
        }
    }
    EXPECT_EQ(ZereRound97(static_cast<uint32_t>(100 * 46340)), 71);
    EXPECT_EQ(ZereRound97(static_cast<uint32_t>(-3 * 46340)), -2);
}

TEST(ZereWaveletTest, HaarRoundsNegativeSumsDownByOne) {
    const int16_t in[2] = {-3, 0};
    int16_t out[2] = {};
    // L = -3 and H = 0 give e = o = -6, and (-6 - 2) / 2 = -4 for both outputs.
    iHarrrow(out, 4, in, 4, 2, 1, nullptr, 0, 1);
    EXPECT_EQ(out[0], -4);
    EXPECT_EQ(out[1], -4);
    const struct { int32_t t, expected; } cases[] = {{-6, -4}, {-5, -3}, {-1, -1}, {0, 0}, {1, 1}, {6, 3}, {7, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZereRoundHaar(c.t), c.expected) << c.t;
    }
    // Columns: rows 0 and 1 from the low row 0 and the high row 1.
    const int16_t column[4] = {5, 7, 3, -2};  // row 0 low (5, 7), row 1 high (3, -2)
    int16_t rows[4] = {};
    // Row 0 takes 2L + H (2 x 5 + 3 = 13, 2 x 7 - 2 = 12) and row 1 takes 2L - H (7 and 16).
    iHarrcol(rows, 4, column, 4, 2, 2, 0, 2);
    EXPECT_EQ(rows[0], ZereRoundHaar(13));
    EXPECT_EQ(rows[1], ZereRoundHaar(12));
    EXPECT_EQ(rows[2], ZereRoundHaar(7));
    EXPECT_EQ(rows[3], ZereRoundHaar(16));
}

TEST(ZereWaveletTest, TheRightEndMirrorsTheLastLowAndHighSamples) {
    // n = 6 pairs; the last odd output reads L[n] = L[n-1], L[n+1] = L[n-2],
    // H[n] = H[n-2] and H[n+1] = H[n-3].
    const int32_t n = 6;
    auto lastOdd = [&](int32_t index, int16_t value) {
        std::vector<int16_t> row(2 * n, 0), out(2 * n, 0);
        row[index] = value;
        // A single impulse isolates one tap pair: at the last odd output, i = n - 1, both members
        // of a mirrored pair read the same sample, which doubles it to 2000.
        iDWTrow(out.data(), 4 * n, row.data(), 4 * n, 2 * n, 1, nullptr, 0, 1);
        return out[2 * n - 1];
    };
    auto round = [](int64_t sum) { return static_cast<int16_t>(ZereRound97(static_cast<uint32_t>(sum))); };
    // H[n-3]: -2479 x (H[n-3] + H[n+1]).
    EXPECT_EQ(lastOdd(n + n - 3, 1000), round(-2479 * 2000));
    // -2479 x 2000 = -4958000; subtracting 32768 and dividing by 65536 truncates to -76.
    EXPECT_EQ(lastOdd(n + n - 3, 1000), -76);
    // H[n-2]: 7250 x (H[n-2] + H[n]).
    EXPECT_EQ(lastOdd(n + n - 2, 1000), round(7250 * 2000));
    // L[n-2]: -4230 x (L[n-2] + L[n+1]).
    EXPECT_EQ(lastOdd(n - 2, 1000), round(-4230 * 2000));
    // L[n-1]: 27400 x (L[n-1] + L[n]).
    EXPECT_EQ(lastOdd(n - 1, 1000), round(27400 * 2000));
    // The left end: L[-1] = L[1], H[-1] = H[0], H[-2] = H[1].
    std::vector<int16_t> row(2 * n, 0), out(2 * n, 0);
    row[n + 1] = 1000;
    iDWTrow(out.data(), 4 * n, row.data(), 4 * n, 2 * n, 1, nullptr, 0, 1);
    // At out[0], where i = 0, H[-2] mirrors to H[1], so only the -1563 pair sees the impulse,
    // while H[-1] and H[0] stay zero.
    EXPECT_EQ(out[0], round(-1563 * 2000));
}

}  // namespace
