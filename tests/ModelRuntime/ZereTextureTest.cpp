/*
 * Tests a two-version texture codec from its smallest pieces up: version 0 decodes with the
 * bitwise arithmetic coder and version 1 with the range coder. The pieces run from band placement,
 * count-symbol tables, neighbourhood sums, low-band prediction and the raw bit stream, through
 * coefficient planes and colour conversion, to whole levels and decoding through CopyTextureImage.
 * Encoders from the tools writers produce streams that the runtime decoders must reproduce exactly
 * for planes and within ZERE_ROUND_TRIP_TOLERANCE for pixels. Pixel decodes go into a buffer
 * filled with 0xCD and padded per row, so any write outside the requested rectangle shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Console/ByteOrder.h"
#include "ModelRuntime/Texture.h"
#include "ModelRuntime/ZerePlane.h"
#include "ModelRuntime/ZereTexture.h"
#include "RuntimeTest.h"
#include "tools/writers/BitwiseEncoder.h"
#include "tools/writers/RangeEncoder.h"
#include "tools/writers/ZereEncoder.h"

using namespace rig;

namespace {

// Linear congruential generator, so that planes and pictures repeat for a given seed. Next drops
// the low 8 bits, which have short periods in such a generator, before reducing modulo bound.
struct Generator {
    uint32_t state;
    uint32_t Next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
    // Next(2 x spread + 1) lies in 0..2 x spread, so subtracting spread centres it: spread 6 gives
    // -6..6.
    int32_t Signed(int32_t spread) { return static_cast<int32_t>(Next(2 * spread + 1)) - spread; }
};

// A coefficient plane whose bands take every shape the coding knows:
// constant, sparse with long zero runs, dense, large magnitudes, a literal
// group ending the band.
ZereCoefficientPlane MakePlane(int32_t W, int32_t H, uint32_t seed) {
    Generator random{seed};
    ZereCoefficientPlane plane;
    plane.W = W;
    plane.H = H;
    plane.samples.assign(static_cast<size_t>(W) * H, 0);
    // Step 1 appears twice, so it is drawn more often than 3, 16 or 7.
    const uint16_t steps[] = {1, 3, 16, 1, 7};
    for (int32_t index = 0; index < ZERE_BANDS; ++index) {
        const zere_band band = ZereBand(index, W, H);
        // The low band, index 0, always uses step 1.
        const uint16_t step = index == 0 ? 1 : steps[random.Next(5)];
        plane.steps[index] = step;
        // Adding the seed rotates the shapes over the bands, so the two seeds used in a test give
        // each shape to different bands.
        const uint32_t shape = (index + seed) % 6;
        const int32_t constant = random.Signed(100);
        for (int32_t y = 0; y < band.Height; ++y) {
            for (int32_t x = 0; x < band.Width; ++x) {
                int32_t q;
                if (index == 0) {
                    // The low band is either constant or stays within 300 of 2000.
                    q = shape == 0 ? constant : 2000 + random.Signed(300);
                } else if (shape == 0) {
                    q = constant;
                } else if (shape == 1) {
                    q = random.Next(40) == 0 ? random.Signed(20) : 0;  // long zero runs
                } else if (shape == 2) {
                    q = random.Signed(30);  // long literal stretches
                } else if (shape == 3) {
                    // Magnitudes up to 32767 / step keep q x step inside int16.
                    q = random.Next(3) == 0 ? random.Signed(32767 / step) : 0;
                } else if (shape == 4) {
                    q = (x + y) % 7 < 2 ? random.Signed(5) : 0;
                } else {
                    // Zeros, then a stretch of literals that ends the band
                    // exactly at the end of a 128-literal group.
                    q = (band.Height - y) * band.Width - x <= 128 ? 1 + static_cast<int32_t>(random.Next(9)) : 0;
                }
                // A band's rows sit RowStep rows apart in the plane, starting at row Y and column
                // X. Samples are stored already multiplied by their step, which is how the decoder
                // gives them back.
                plane.samples[static_cast<size_t>(band.Y + y * band.RowStep) * W + band.X + x] =
                    static_cast<int16_t>(q * step);
            }
        }
    }
    return plane;
}

std::vector<uint8_t> RowFlagsOf(const ZereCoefficientPlane& plane) {
    // A row is flagged when any sample in its right half, columns W/2 to W - 1, is nonzero.
    std::vector<uint8_t> flags(plane.H);
    for (int32_t y = 0; y < plane.H; ++y) {
        const int16_t* right = plane.samples.data() + y * plane.W + plane.W / 2;
        flags[y] = std::any_of(right, right + plane.W / 2, [](int16_t v) { return v != 0; });
    }
    return flags;
}

// Runs one version's plane decoder and returns its result, which the tests compare with the coded
// byte count.
int32_t PlaneDecode(int32_t version, const std::vector<uint8_t>& bytes, std::vector<int16_t>& plane, int32_t W,
                    int32_t H, uint8_t* flags, int32_t modelBytes) {
    // modelBytes / 8 + 1 words cover modelBytes with 8-byte alignment: 20 bytes get 3 words and 24
    // bytes get 4.
    std::vector<uint64_t> models(static_cast<size_t>(modelBytes) / 8 + 1);
    auto decode = version == 0 ? zere0::plane_decode : zere1::plane_decode;
    return decode(bytes.data(), static_cast<int32_t>(bytes.size()), plane.data(), W, H, flags, models.data(),
                  modelBytes);
}

// A picture with smooth parts, edges and noise.
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t seed) {
    Generator random{seed};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Red ramps with x plus noise of up to 6, green steps at half width, blue ramps with
            // y, and alpha is an 8 x 8 checkerboard of 20 and 255.
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + random.Signed(6), 0, 255));
            p[1] = static_cast<uint8_t>(x < width / 2 ? 40 : 200);
            p[2] = static_cast<uint8_t>(std::clamp(y * 255 / height + random.Signed(6), 0, 255));
            p[3] = static_cast<uint8_t>((x / 8 + y / 8) % 2 ? 255 : 20);
        }
    }
    return rgba;
}

class ZereTextureTest : public RuntimeTest {
protected:
    // Decodes into R, G, B, A bytes (stride width x 4 + 8, with guard bytes).
    bool Decode(int32_t width, int32_t height, int32_t flags, const std::vector<uint8_t>& level) {
        // Each row gets 8 guard bytes after its width x 4 bytes, and the buffer gets 16 more at
        // its end, all 0xCD.
        stride = width * 4 + 8;
        pixels.assign(static_cast<size_t>(stride) * height + 16, 0xCD);
        return ZereDecompressTexture(width, height, flags, static_cast<int32_t>(level.size()), level.data(),
                                     RGBA8888PixelFormat, stride, pixels.data());
    }

    // Largest absolute difference over the first channels bytes of each pixel, comparing the
    // packed width x 4 picture with the strided decode.
    int32_t LargestError(const std::vector<uint8_t>& picture, int32_t width, int32_t height, int32_t channels) const {
        int32_t largest = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                for (int32_t c = 0; c < channels; ++c) {
                    const int32_t expected = picture[(static_cast<size_t>(y) * width + x) * 4 + c];
                    largest =
                        std::max(largest, std::abs(pixels[static_cast<size_t>(y) * stride + x * 4 + c] - expected));
                }
            }
        }
        return largest;
    }

    // No byte outside the width x 4 bytes of each row was written.
    bool GuardsHold(int32_t width, int32_t height) const {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t i = width * 4; i < stride; ++i) {
                if (pixels[static_cast<size_t>(y) * stride + i] != 0xCD) return false;
            }
        }
        // The 16 bytes past the last row are checked too.
        return std::all_of(pixels.end() - 16, pixels.end(), [](uint8_t b) { return b == 0xCD; });
    }

    int32_t stride = 0;
    std::vector<uint8_t> pixels;
};

// --- bands, symbols and planes ---

TEST_F(ZereTextureTest, BandsLieWhereTheWaveletPutsThem) {
    // The fields are X, Y, Width, Height and RowStep for a 64 x 32 plane. Horizontally, the high
    // bands take the right half of their level; vertically, a band's rows interleave, so level 3's
    // LH starts at row 8 and level 0's LH takes the odd rows.
    const struct {
        int32_t index;
        zere_band band;
    } cases[] = {
        {0, {0, 0, 4, 2, 16}},     // LL: (W/16) x (H/16) samples, every 16th row
        {1, {4, 0, 4, 2, 16}},     // HL of level 3
        {2, {0, 8, 4, 2, 16}},     // LH of level 3
        {3, {4, 8, 4, 2, 16}},     // HH of level 3
        {10, {32, 0, 32, 16, 2}},  // HL of level 0
        {11, {0, 1, 32, 16, 2}},   // LH of level 0
        {12, {32, 1, 32, 16, 2}},  // HH of level 0
    };
    for (const auto& c : cases) {
        const zere_band band = ZereBand(c.index, 64, 32);
        EXPECT_EQ(std::memcmp(&band, &c.band, sizeof(band)), 0) << c.index;
    }
}

TEST_F(ZereTextureTest, CountSymbolsStandForTheirLengths) {
    // Literal-count symbols below 60 are their own lengths, and those from 60 up stand for powers
    // of two starting at 128.
    EXPECT_EQ(ZereLiteralCount(0), 0);
    EXPECT_EQ(ZereLiteralCount(59), 59);
    EXPECT_EQ(ZereLiteralCount(60), 128);
    EXPECT_EQ(ZereLiteralCount(61), 256);
    EXPECT_EQ(ZereLiteralCount(63), 1024);
    // Zero-run symbols from 1 to 251 stand for the symbol plus 2; the top four stand for long
    // runs.
    EXPECT_EQ(ZereZeroRun(0), 0);
    EXPECT_EQ(ZereZeroRun(1), 3);
    EXPECT_EQ(ZereZeroRun(251), 253);
    EXPECT_EQ(ZereZeroRun(252), 514);
    EXPECT_EQ(ZereZeroRun(253), 1026);
    EXPECT_EQ(ZereZeroRun(254), 2050);
    EXPECT_EQ(ZereZeroRun(255), 3074);
    // The bit length of the value, capped at 15 when the second argument is 0 (2^20 gives 15) and
    // uncapped when it is 1 (2^20 gives 21).
    EXPECT_EQ(ZereBitLength(0, 1), 0);
    EXPECT_EQ(ZereBitLength(3, 1), 2);
    EXPECT_EQ(ZereBitLength(16383, 0), 14);
    EXPECT_EQ(ZereBitLength(16384, 0), 15);
    EXPECT_EQ(ZereBitLength(1u << 20, 0), 15);
    EXPECT_EQ(ZereBitLength(1u << 20, 1), 21);
}

TEST_F(ZereTextureTest, TheNeighbourhoodOfALiteralFollowsTheRowRules) {
    // A band 4 samples wide and 2 high with stride 4. The sums use magnitudes, so signs do not
    // matter.
    const int16_t band[] = {8,  -4, 2, 16,  //
                            -6, 0,  0, 10};
    const struct {
        int32_t x, y, sum;
    } cases[] = {
        {1, 0, 8 + 8 + 2 * 8},                      // first row: the first sample stands for all three
        {2, 0, 8 + 8 + 2 * 4},                      // above-right = left, above and above-left before them
        {3, 0, 8 + 4 + 2 * 2},  {0, 1, 3 * 8 + 4},  // a row's start: left, above-left and above are the sample above
        {1, 1, 8 + 6 + 4 + 2},  {2, 1, 4 + 0 + 2 + 16},  // after zeros left is 0
        {3, 1, 2 + 2 * 0 + 16},                          // a row's end: left twice, no above-right
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZereHighNeighbourhood(band, 4, 4, c.x, c.y), c.sum) << c.x << "," << c.y;
    }
    const int16_t column[] = {-5, 3};
    // In a band one sample wide, the sample above stands for every neighbour: 4 x |-5| = 20.
    EXPECT_EQ(ZereHighNeighbourhood(column, 1, 1, 0, 1), 4 * 5);
    // The low band's prediction: left in the first row, above in the first
    // column, else their sum halved toward zero.
    const int16_t rows[] = {100, -7, 0, 0};
    EXPECT_EQ(ZereLowPrediction(55u, rows + 1, 2, 1, 0), 55u);
    EXPECT_EQ(ZereLowPrediction(55u, rows + 2, 2, 0, 1), 100u);
    // The sum -2 + -7 = -9 halves toward zero to -4, not -5; the prediction passes through uint32
    // as two's complement.
    EXPECT_EQ(static_cast<int32_t>(ZereLowPrediction(static_cast<uint32_t>(-2), rows + 2, 2, 1, 1)), -4);
}

TEST_F(ZereTextureTest, RawBitsComeLeastSignificantFirstFromLittleEndianWords) {
    ZereRawBitWriter writer;
    // Bits go in from the least significant end. The first word holds 1 in bit 0, 0xABCD in bits
    // 1-16, 5 in bits 17-19 and the low 12 bits of 0xFFFF in bits 20-31, and the top 4 bits of
    // 0xFFFF start the second word.
    writer.Put(1, 1);
    writer.Put(0xABCD, 16);
    writer.Put(0x5, 3);
    writer.Put(0xFFFF, 16);  // crosses into the second word
    const std::vector<uint8_t> bytes = writer.Finish();
    // 36 bits need two 32-bit words.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(LoadLE32(bytes.data()), 1u | 0xABCDu << 1 | 0x5u << 17 | 0xFFFu << 20);
    zere_raw_bits bits;
    ZereRawBitsStart(bits, bytes.data(), bytes.data() + bytes.size());
    EXPECT_EQ(ZereRawBitsGet(bits, 1), 1u);
    EXPECT_EQ(ZereRawBitsGet(bits, 16), 0xABCDu);
    EXPECT_EQ(ZereRawBitsGet(bits, 3), 0x5u);
    EXPECT_EQ(ZereRawBitsGet(bits, 16), 0xFFFFu);
    EXPECT_EQ(ZereRawBitsConsumed(bits), 36);
    EXPECT_FALSE(bits.Overrun);
    // The stream has 64 bits. After 36, one more 16-bit read still fits, and the next asks for
    // bits up to 68, so Overrun is set.
    ZereRawBitsGet(bits, 16);
    ZereRawBitsGet(bits, 16);
    EXPECT_TRUE(bits.Overrun);
}

// The sizes include a tall narrow plane and non-square ones. Decoded samples start at 0x7777 and
// flags at 0xEE, so any sample or flag left unwritten fails the comparison.
TEST_F(ZereTextureTest, EncodedPlanesDecodeExactlyInBothVersions) {
    const struct { int32_t W, H; } sizes[] = {{16, 16}, {48, 32}, {128, 96}, {16, 160}};
    for (int32_t version : {0, 1}) {
        for (const auto& size : sizes) {
            for (uint32_t seed = 1; seed <= 2; ++seed) {
                const ZereCoefficientPlane plane = MakePlane(size.W, size.H, seed * 17 + size.W);
                const ZereCodedPlane coded = EncodeZerePlane(version, plane);
                ASSERT_FALSE(coded.bytes.empty());
                std::vector<int16_t> decoded(plane.samples.size(), 0x7777);
                std::vector<uint8_t> flags(size.H, 0xEE);
                // The decoder must consume exactly the coded bytes.
                EXPECT_EQ(
                    PlaneDecode(version, coded.bytes, decoded, size.W, size.H, flags.data(), coded.largestModelBytes),
                    static_cast<int32_t>(coded.bytes.size()));
                EXPECT_EQ(decoded, plane.samples) << "version " << version << " " << size.W << "x" << size.H;
                EXPECT_EQ(flags, RowFlagsOf(plane));
            }
        }
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ZereTextureTest, AConstantBandTakesOnlyItsRawBits) {
    // Low band: flag and value; high band: step, flag and value.
    ZereRawBitWriter writer;
    writer.Put(1, 1);
    writer.Put(0xFFF6, 16);  // -10
    writer.Put(5, 16);
    writer.Put(1, 1);
    writer.Put(0xFFFE, 16);  // -2 x 5
    // Ten set bits after the high band are left unread, which shows neither band reads past its
    // own fields.
    writer.Put(0x3FF, 10);
    const std::vector<uint8_t> rawBytes = writer.Finish();
    // Filler arithmetic stream that a constant band must not read.
    const std::vector<uint8_t> stream(16, 0x5A);
    // A 4 x 3 region: the low band fills columns 0 and 1, and the high band, given band.data() + 2
    // with stride 4, fills columns 2 and 3.
    std::vector<int16_t> band(4 * 3, 0);
    for (int32_t version : {0, 1}) {
        zere_raw_bits raw;
        ZereRawBitsStart(raw, rawBytes.data(), rawBytes.data() + rawBytes.size());
        bool low, high;
        if (version == 0) {
            bitwise::_ARITHBITS bits, before;
            bitwise::ArithBitsStart(bits, stream.data(), stream.data() + stream.size());
            before = bits;
            low = zere0::decode_low(bits, raw, band.data(), 4, 2, 3, nullptr, 0);
            // The low band read only its flag and 16-bit value; it has no step.
            EXPECT_EQ(ZereRawBitsConsumed(raw), 1 + 16);
            high = zere0::decode_high_1(bits, raw, band.data() + 2, 4, 2, 3, nullptr, 0);
            // The arithmetic state is unchanged, so constant bands also need no model memory, and
            // null with 0 bytes is enough.
            EXPECT_EQ(std::memcmp(&bits, &before, sizeof(bits)), 0);
        } else {
            range::_ARITHBITS bits, before;
            range::ArithBitsGetStart(bits, stream.data(), stream.data() + stream.size());
            before = bits;
            low = zere1::decode_low(bits, raw, band.data(), 4, 2, 3, nullptr, 0);
            EXPECT_EQ(ZereRawBitsConsumed(raw), 1 + 16);
            high = zere1::decode_high_1(bits, raw, band.data() + 2, 4, 2, 3, nullptr, 0);
            EXPECT_EQ(std::memcmp(&bits, &before, sizeof(bits)), 0);
        }
        EXPECT_TRUE(low && high);
        EXPECT_EQ(ZereRawBitsConsumed(raw), 1 + 16 + 16 + 1 + 16);
        // -2 times step 5 gives the high band -10, the same as the low band's constant.
        EXPECT_EQ(band, (std::vector<int16_t>{-10, -10, -10, -10, -10, -10, -10, -10, -10, -10, -10, -10}));
    }
}

// A high band coded symbol by symbol: step 1, M 1, a first sample of 1, then
// one group of literal-count symbol 60 and zero-run symbol 1.
template <typename Coder, typename Model>
std::vector<uint8_t> HandCodedBand(ZereRawBitWriter& raw, std::vector<uint8_t> (*finish)(Coder&)) {
    Coder coder;
    Model magnitudes0(1, 2), magnitudes1(1, 2), literals(63, 64), runs(255, 256);
    raw.Put(1, 16);  // Q
    raw.Put(0, 1);   // not constant
    raw.Put(1, 16);  // M
    // The first sample's magnitude goes through the coder, and its sign goes as a raw bit.
    coder.EncodeValue(1, 2);
    raw.Put(0, 1);  // positive
    bool isNew = false;
    // The literal model starts empty, so symbol 60 is new: it is escaped in the coder and its
    // value follows in 6 raw bits, as run symbol 1 does in 8.
    literals.EncodeEscaped(coder, 60, 64, isNew);
    EXPECT_TRUE(isNew);
    raw.Put(60, 6);
    runs.EncodeEscaped(coder, 1, 256, isNew);
    raw.Put(1, 8);
    // Every neighbourhood of ones has bit length 1: model 1.
    for (int32_t i = 0; i < 128; ++i) {
        magnitudes1.Encode(coder, 1, 2);
        raw.Put(0, 1);
    }
    return finish(coder);
}

std::vector<uint8_t> FinishRange(RangeEncoder& coder) {
    // Eight zero bytes follow the coded bytes, giving the decoder bytes to read past the last
    // symbol.
    std::vector<uint8_t> bytes = coder.Finish();
    bytes.resize(bytes.size() + 8, 0);
    return bytes;
}
std::vector<uint8_t> FinishBitwise(BitwiseEncoder& coder) {
    std::vector<uint8_t> bytes;
    // Words are stored little-endian one after another, then padded as in FinishRange.
    for (uint32_t word : coder.Finish()) {
        bytes.resize(bytes.size() + 4);
        StoreLE32(bytes.data() + bytes.size() - 4, word);
    }
    bytes.resize(bytes.size() + 8, 0);
    return bytes;
}

TEST_F(ZereTextureTest, LiteralSymbol60Means128AndRunSymbol1Means3UpToTheBandsEnd) {
    // 1 + 128 + 3 samples fill a band of 132; in a band of 130 the run
    // passes the end and ends the band.
    for (int32_t width : {132, 130}) {
        for (int32_t version : {0, 1}) {
            ZereRawBitWriter writer;
            const std::vector<uint8_t> stream =
                version == 0 ? HandCodedBand<BitwiseEncoder, BitwiseModelEncoder>(writer, FinishBitwise)
                             : HandCodedBand<RangeEncoder, RangeModelEncoder>(writer, FinishRange);
            const std::vector<uint8_t> rawBytes = writer.Finish();
            zere_raw_bits raw;
            ZereRawBitsStart(raw, rawBytes.data(), rawBytes.data() + rawBytes.size());
            // 0x55 marks samples the decoder never wrote.
            std::vector<int16_t> band(width, 0x55);
            // Model memory is rounded up to whole uint64 words, as in PlaneDecode.
            const int32_t modelBytes = ZereHighModelBytes(version, 1, 1);
            std::vector<uint64_t> models(modelBytes / 8 + 1);
            bool decoded;
            if (version == 0) {
                bitwise::_ARITHBITS bits;
                bitwise::ArithBitsStart(bits, stream.data(), stream.data() + stream.size());
                // The band is one row of width samples, so its stride equals its width.
                decoded = zere0::decode_high_1(bits, raw, band.data(), width, width, 1, models.data(), modelBytes);
            } else {
                range::_ARITHBITS bits;
                range::ArithBitsGetStart(bits, stream.data(), stream.data() + stream.size());
                decoded = zere1::decode_high_1(bits, raw, band.data(), width, width, 1, models.data(), modelBytes);
            }
            ASSERT_TRUE(decoded) << version;
            // The first sample and 128 literals make 129 ones.
            EXPECT_EQ(std::count(band.begin(), band.begin() + 129, int16_t{1}), 129) << version;
            // The run of 3 fills the rest of a 132-sample band; in a 130-sample band it stops
            // after 1 zero, at the end.
            EXPECT_EQ(std::count(band.begin() + 129, band.end(), int16_t{0}), width - 129) << version;
            // Every raw bit written is consumed, whichever width stopped the run.
            EXPECT_EQ(ZereRawBitsConsumed(raw), writer.BitCount());
        }
    }
}

TEST_F(ZereTextureTest, PlanesBecomePixelsByTheColourTransformOrTheShift) {
    const int16_t p0[] = {10, 100, 300}, p1[] = {-3, 0, 0}, p2[] = {-2, 0, 0}, p3[] = {-1, 400, 7};
    const int16_t* planes[] = {p0, p1, p2, p3};
    uint8_t rgba[12];
    // false selects the colour transform rather than the shift. G takes a quarter of the second
    // and third planes' sum from the first, and R and B add those planes to G: 11 - 3 = 8 and 11 -
    // 2 = 9.
    ZerePlanesToRGBA(planes, 3, 3, false, rgba);
    // G = 10 - (-5 / 4) = 11, R = 8, B = 9; alpha 255 without a fourth plane.
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4), (std::vector<uint8_t>{8, 11, 9, 255}));
    // Pixel 2's planes 300, 0, 0 give 300 in every colour channel, clamped to 255.
    EXPECT_EQ(std::vector<uint8_t>(rgba + 8, rgba + 12), (std::vector<uint8_t>{255, 255, 255, 255}));
    ZerePlanesToRGBA(planes, 4, 3, false, rgba);
    // With four planes, the fourth is alpha, clamped to 0..255: -1 gives 0 and 400 gives 255.
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[7], 255);
    const int16_t s0[] = {-1, 1020}, s1[] = {4, 3}, s2[] = {8, 1023}, s3[] = {-1, 1024};
    const int16_t* shifted[] = {s0, s1, s2, s3};
    // Shift mode uses no colour transform and takes each plane shifted right by 2 and clamped:
    // 1020 gives 255, 3 gives 0, and 1024 gives 256, clamped to 255.
    ZerePlanesToRGBA(shifted, 4, 2, true, rgba);
    // -1 >> 2 = -1, clamped to 0.
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{0, 1, 2, 0, 255, 0, 255, 255}));
}

// --- whole levels ---

struct RoundTrip {
    int32_t width, height, flags;
};

TEST_F(ZereTextureTest, TexturesRoundTripWithinASmallTolerance) {
    // Both versions, with and without alpha, in shift mode, and at sizes that are not multiples of
    // 16, such as 33 x 17.
    const RoundTrip cases[] = {
        {64, 48, ZereVersion1},
        {64, 48, 0},
        {64, 48, ZereVersion1 | ZereAlpha},
        {40, 72, ZereAlpha},
        {64, 48, ZereVersion1 | ZereShiftMode | ZereAlpha},
        {33, 17, ZereShiftMode},
    };
    for (const RoundTrip& c : cases) {
        const std::vector<uint8_t> picture = Picture(c.width, c.height, 5);
        ZereTextureOptions options;
        options.flags = c.flags;
        const std::vector<uint8_t> level = EncodeZereTexture(picture.data(), c.width, c.height, options);
        ASSERT_TRUE(Decode(c.width, c.height, c.flags, level)) << c.flags;
        // The alpha channel is compared only when ZereAlpha is set; otherwise the first row's
        // alpha must be 255.
        EXPECT_LE(LargestError(picture, c.width, c.height, (c.flags & ZereAlpha) ? 4 : 3), ZERE_ROUND_TRIP_TOLERANCE)
            << c.width << "x" << c.height << " flags " << c.flags;
        EXPECT_TRUE(GuardsHold(c.width, c.height));
        if (!(c.flags & ZereAlpha)) {
            for (int32_t i = 0; i < c.width; ++i) EXPECT_EQ(pixels[i * 4 + 3], 255);
        }
    }
    // Coarser steps lose more and store less.
    const std::vector<uint8_t> picture = Picture(64, 64, 9);
    ZereTextureOptions fine, coarse;
    coarse.steps = {16, 8, 4, 2};
    const std::vector<uint8_t> fineLevel = EncodeZereTexture(picture.data(), 64, 64, fine);
    const std::vector<uint8_t> coarseLevel = EncodeZereTexture(picture.data(), 64, 64, coarse);
    // The coarse steps must give a smaller level, with an error still within 40.
    EXPECT_LT(coarseLevel.size(), fineLevel.size());
    ASSERT_TRUE(Decode(64, 64, ZereVersion1, coarseLevel));
    EXPECT_LE(LargestError(picture, 64, 64, 3), 40);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ZereTextureTest, SmallLevelsAreStoredRawAndOthersOnPaddedPlanes) {
    // 16 x 16 = 256 pixels: raw RGB888.
    const std::vector<uint8_t> picture = Picture(20, 20, 3);
    ZereTextureOptions options;
    // Both the encoder and LargestError read the 20 x 20 picture as packed 16-wide rows, so they
    // compare the same pixels.
    std::vector<uint8_t> level = EncodeZereTexture(picture.data(), 16, 16, options);
    // 16 x 16 x 3 = 768 bytes, the size a raw level is checked against.
    EXPECT_EQ(level.size(), 16u * 16u * 3u);
    ASSERT_TRUE(Decode(16, 16, ZereVersion1, level));
    EXPECT_EQ(LargestError(picture, 16, 16, 3), 0);
    EXPECT_EQ(pixels[3], 0) << "RGB888 has no alpha to give";

    // 16 x 17 codes a 16 x 32 plane and hands out its top 17 rows.
    level = EncodeZereTexture(picture.data(), 16, 17, options);
    // The first word is the scratch size. It holds at least one 16 x 32 int16 plane (1024 bytes)
    // and 32 row flags, so the coded plane has 32 rows.
    EXPECT_GE(static_cast<int64_t>(LoadLE32(level.data())), int64_t{16} * 32 * 2 + 32);
    ASSERT_TRUE(Decode(16, 17, ZereVersion1, level));
    EXPECT_LE(LargestError(picture, 16, 17, 3), ZERE_ROUND_TRIP_TOLERANCE);
    EXPECT_TRUE(GuardsHold(16, 17));

    // 20 x 20 on 32 x 32: only the top-left 20 x 20 pixels arrive.
    level = EncodeZereTexture(picture.data(), 20, 20, options);
    ASSERT_TRUE(Decode(20, 20, ZereVersion1, level));
    EXPECT_LE(LargestError(picture, 20, 20, 3), ZERE_ROUND_TRIP_TOLERANCE);
    EXPECT_TRUE(GuardsHold(20, 20));
    // The planes are 32 x 32: a 20 x 32 reading of them gives the same
    // first 20 rows.
    const std::vector<uint8_t> first = pixels;
    ASSERT_TRUE(Decode(20, 32, ZereVersion1, level));
    // Only the first 20 rows are compared; the second decode writes 12 more.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 20 * stride, pixels.begin()));
}

TEST_F(ZereTextureTest, TheVersionsOwnScratchDecodesWithoutRowFlags) {
    const std::vector<uint8_t> picture = Picture(48, 32, 11);
    for (int32_t version : {0, 1}) {
        ZereTextureOptions options;
        options.flags = version == 1 ? ZereVersion1 : 0;
        const std::vector<uint8_t> level = EncodeZereTexture(picture.data(), 48, 32, options);
        // The stored scratch size comes from each version's own reader.
        const int32_t stored = version == 1 ? FromZereTCTempMem1(level.data(), static_cast<int32_t>(level.size()))
                                            : FromZereTCTempMem0(level.data(), static_cast<int32_t>(level.size()));
        ASSERT_GT(stored, 0);
        std::vector<int16_t> withFlags(48 * 32 * 3), without(48 * 32 * 3);
        int16_t* planesA[] = {&withFlags[0], &withFlags[48 * 32], &withFlags[2 * 48 * 32]};
        int16_t* planesB[] = {&without[0], &without[48 * 32], &without[2 * 48 * 32]};
        // Rounded up to whole words, as in PlaneDecode.
        std::vector<uint64_t> scratch(stored / 8 + 1);
        auto decode = version == 1 ? FromZereTC1 : FromZereTC0;
        ASSERT_TRUE(
            decode(planesA, 3, level.data(), static_cast<int32_t>(level.size()), 48, 32, scratch.data(), stored));
        // Without any scratch, the decoder still succeeds and gives the same planes.
        ASSERT_TRUE(decode(planesB, 3, level.data(), static_cast<int32_t>(level.size()), 48, 32, nullptr, 0));
        EXPECT_EQ(withFlags, without);
        ASSERT_TRUE(
            decode(planesB, 3, level.data(), static_cast<int32_t>(level.size()), 48, 32, scratch.data(), stored - 1));
        EXPECT_EQ(withFlags, without);
    }
}

// --- through the texture copy ---

class ZereCopyTest : public ZereTextureTest {
protected:
    // Encodes the picture into stored with codingFlags and wraps it as a texture with one image of
    // one level. SubFormat takes flags, so a test can make the record's flags and layout differ
    // from how the level was coded.
    void Store(int32_t width, int32_t height, int32_t flags, const pixel_layout& layout,
               const std::vector<uint8_t>& picture, int32_t codingFlags) {
        ZereTextureOptions options;
        options.flags = codingFlags;
        stored = EncodeZereTexture(picture.data(), width, height, options);
        // level points into stored, and record points at image and level, so the level must be
        // rebuilt whenever stored changes, as the damage loop does.
        level = {0, static_cast<int32_t>(stored.size()), stored.data()};
        image = {1, &level};
        record = {};
        record.Width = width;
        record.Height = height;
        record.Encoding = ZereTextureEncoding;
        record.SubFormat = flags;
        record.Layout = layout;
        record.ImageCount = 1;
        record.Images = &image;
    }

    bool Copy() {
        // The same guarded buffer as Decode, sized from the record.
        stride = record.Width * 4 + 8;
        pixels.assign(static_cast<size_t>(stride) * record.Height + 16, 0xCD);
        return CopyTextureImage(record, 0, 0, RGBA8888PixelFormat, record.Width, record.Height, stride, pixels.data());
    }

    bool Untouched() const {
        return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0xCD; });
    }

    std::vector<uint8_t> stored;
    texture_mip_level level{};
    texture_image image{};
    texture record{};
};

TEST_F(ZereCopyTest, ALayoutWithAlphaDecodesFourPlanesWithoutTheFlag) {
    const std::vector<uint8_t> picture = Picture(40, 24, 2);
    // SubFormat lacks ZereAlpha, yet the RGBA layout makes the decoder read four planes and match
    // all four channels.
    Store(40, 24, ZereVersion1, RGBA8888PixelFormat, picture, ZereVersion1 | ZereAlpha);
    ASSERT_TRUE(Copy());
    EXPECT_LE(LargestError(picture, 40, 24, 4), ZERE_ROUND_TRIP_TOLERANCE);
    // The same stored flags with a layout without alpha read three planes.
    Store(40, 24, ZereVersion1, RGB888PixelFormat, picture, ZereVersion1);
    ASSERT_TRUE(Copy());
    EXPECT_LE(LargestError(picture, 40, 24, 3), ZERE_ROUND_TRIP_TOLERANCE);
    // Under RGB888 no alpha plane is read, and alpha comes out 255.
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(ZereCopyTest, AVersion0LevelDecodesAlikeEveryTimeAndKeepsItsBytes) {
    const std::vector<uint8_t> picture = Picture(32, 32, 4);
    Store(32, 32, 0, RGB888PixelFormat, picture, 0);
    // Kept to show that decoding leaves the stored level unchanged.
    const std::vector<uint8_t> before = stored;
    ASSERT_TRUE(Copy());
    const std::vector<uint8_t> first = pixels;
    EXPECT_LE(LargestError(picture, 32, 32, 3), ZERE_ROUND_TRIP_TOLERANCE);
    // A second material's map over the same texture.
    ASSERT_TRUE(Copy());
    EXPECT_EQ(pixels, first);
    EXPECT_EQ(stored, before);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(pixels[i * 4 + 3], 255);
}

TEST_F(ZereCopyTest, BadLevelsAreRefusedAndLeaveTheDestinationAlone) {
    const std::vector<uint8_t> picture = Picture(32, 32, 6);
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>& bytes, texture& record);
        const char* message;
    };
    // The level starts with the 32-bit scratch size. The words at bytes 4 and 8 are what the case
    // names call plane 0's A and R, and plane 0's raw bits begin 12 bytes plus the A word in. Each
    // case breaks one of these, the level's length, or the record's sizes.
    const Case cases[] = {
        {"plane 0's A past the end",
         [](std::vector<uint8_t>& b, texture&) { StoreLE32(b.data() + 4, static_cast<uint32_t>(b.size())); },
         "runs past"},
        {"plane 0's R past the end", [](std::vector<uint8_t>& b, texture&) { StoreLE32(b.data() + 8, 0xFFFFFFF0u); },
         "runs past"},
        {"cut inside plane 2", [](std::vector<uint8_t>& b, texture&) { b.resize(b.size() - 6); }, "runs past"},
        {"no scratch word", [](std::vector<uint8_t>& b, texture&) { b.resize(3); }, "no scratch size"},
        {"a scratch of only the row flags and the wavelet",
         [](std::vector<uint8_t>& b, texture&) { StoreLE32(b.data(), 32 * 32 * 2 + 32); }, "model memory"},
        {"a scratch too small for the wavelet", [](std::vector<uint8_t>& b, texture&) { StoreLE32(b.data(), 100); },
         "stores a scratch"},
        {"an M of 65535 in the low band",
         [](std::vector<uint8_t>& b, texture&) {
             // The raw stream of plane 0: bit 0 the constant flag, bits 1-16 M.
             uint8_t* raw = b.data() + 12 + LoadLE32(b.data() + 4);
             // OR-ing 0x1FFFE sets bits 1-16, giving M 65535 and leaving the constant flag as it
             // was.
             StoreLE32(raw, LoadLE32(raw) | 0x1FFFEu);
         },
         "model memory"},
        {"a raw level one byte short",
         [](std::vector<uint8_t>& b, texture& t) {
             t.Width = 16;
             t.Height = 16;
             // At 16 x 16 the level is stored raw and needs 768 bytes; 767 is one short.
             b.resize(16 * 16 * 3 - 1);
         },
         "needs 768 bytes"},
        {"sizes whose products pass 32 bits",
         [](std::vector<uint8_t>&, texture& t) {
             // 40000 x 30000 = 1.2e9 pixels fits in 32 bits, but at 4 bytes each (4.8e9) it does
             // not.
             t.Width = 40000;
             t.Height = 30000;
         },
         "too large"},
    };
    for (const Case& c : cases) {
        Store(32, 32, ZereVersion1, RGB888PixelFormat, picture, ZereVersion1);
        c.damage(stored, record);
        // The damage may resize stored, so the level is pointed at its current bytes.
        level = {0, static_cast<int32_t>(stored.size()), stored.data()};
        messages.clear();
        stride = record.Width * 4 + 8;
        // The call is given a stride of record.Width x 4, and this 64 x 64 x 4 buffer must still
        // be all 0xCD afterwards.
        std::vector<uint8_t> destination(64 * 64 * 4, 0xCD);
        // Large sizes keep a small buffer: nothing may be written into it.
        EXPECT_FALSE(CopyTextureImage(record, 0, 0, RGBA8888PixelFormat, record.Width, record.Height, record.Width * 4,
                                      destination.data()))
            << c.name;
        EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](uint8_t b) { return b == 0xCD; })) << c.name;
        // Exactly one error with the case's message, and every logged message must come from the
        // texture code.
        EXPECT_EQ(Count(c.message, ErrorLogMessage), 1) << c.name;
        for (const LoggedMessage& message : messages) {
            EXPECT_EQ(message.origin, TextureLogMessage) << c.name << ": " << message.text;
        }
    }
}

}  // namespace
