/*
 * Tests the arithmetic decoder's bit reader, its adaptive frequency model and its rescale step.
 * Some tests set model and reader fields by hand; others round-trip symbol streams through the
 * encoder and model in the writers. The fixture owns each model's storage and a copy of the input
 * words, so the model references and stream pointers it hands out stay valid for the whole test. A
 * decoded value marked as new is an escape, and Decode then reads the raw value from the stream
 * and registers it with the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ModelRuntime/BitwiseDecoder.h"
#include "RuntimeTest.h"
#include "tools/writers/BitwiseEncoder.h"

using namespace rig::bitwise;

namespace {

class BitwiseDecoderTest : public RuntimeTest {
protected:
    ARITHDATA& Open(int32_t alphabetSize) {
        // The size is rounded up to whole 8-byte words, so 20 bytes become 3 words. Each block is
        // its own vector, so growing the outer vector moves the inner vectors without moving their
        // storage, and earlier references stay valid.
        blocks.emplace_back((static_cast<size_t>(Arith_decompress_alloc_size(alphabetSize)) + 7) / 8);
        // Opened with alphabetSize - 1 and alphabetSize, the same pair the tests give
        // BitwiseModelEncoder, so both models start alike.
        return *Arith_open(blocks.back().data(), nullptr, alphabetSize - 1, alphabetSize);
    }

    void Start(const std::vector<uint32_t>& words) {
        // The words are copied so the stream never points into the caller's vector; each word is
        // four bytes.
        input = words;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(input.data());
        ArithBitsStart(bits, bytes, bytes + 4 * input.size());
    }

    // Decodes one symbol, reading a new one's value from [0, newRange).
    int32_t Decode(ARITHDATA& model, uint32_t newRange) {
        const int32_t decoded = Arith_decompress(model, bits);
        if (!ArithIsNewSymbol(decoded)) {
            return decoded;
        }
        // A new symbol's value comes straight from the stream in [0, newRange), and is then stored
        // in the slot the escape returned.
        const uint32_t value = ArithBitsGetValue(bits, newRange);
        ArithSetNewSymbol(model, decoded, value);
        return static_cast<int32_t>(value);
    }

    static uint32_t SumOfCounts(const ARITHDATA& model) {
        uint32_t sum = 0;
        // Slot 0 is the escape, so the loop runs up to and including SymbolCount. Tests compare
        // this sum with the last bucket's end.
        for (uint32_t k = 0; k <= model.SymbolCount; ++k) {
            sum += model.Counts[k];
        }
        return sum;
    }

    std::vector<std::vector<uint64_t>> blocks;
    std::vector<uint32_t> input;
    _ARITHBITS bits{};
};

TEST_F(BitwiseDecoderTest, TheFirstWordFillsCodeFromItsBitZeroAndKeepsBit31ForLater) {
    Start({0x80000001u, 0x00000002u});
    // Bits 0 to 30 of the first word fill the 31-bit code, with bit 0 landing in bit 30, so the
    // low 1 of 0x80000001 gives 0x40000000.
    EXPECT_EQ(bits.Code, 0x40000000u);
    EXPECT_EQ(bits.Low, 0u);
    EXPECT_EQ(bits.High, 0x7FFFFFFFu);
    EXPECT_EQ(bits.BitCount, 1u);
    // Bit 31 of the first word, then bits 0-6 of the second: 1, 0, 1, 0, 0, 0, 0, 0.
    EXPECT_EQ(ArithBitsTake(bits, 8), 0xA0u);
    // 1 + 32 - 8 = 25 bits are left.
    EXPECT_EQ(bits.BitCount, 25u);
    EXPECT_FALSE(bits.Overrun);
    EXPECT_EQ(ArithBitsTake(bits, 8), 0u);
    // These two takes use 16 of the remaining 17 bits and leave one.
    ArithBitsTake(bits, 8);
    ArithBitsTake(bits, 8);
    EXPECT_FALSE(bits.Overrun);
    // Past the last word: zeros and the overrun mark.
    EXPECT_EQ(ArithBitsTake(bits, 8), 0u);
    EXPECT_TRUE(bits.Overrun);
}

// Against the shifts done bit by bit: settled top bits (eight and four at a
// time, then one), then doublings around the middle, each taking the next
// stream bit (bit 0 of the word first) into Code.
TEST_F(BitwiseDecoderTest, GetValueOfOneReturnsZeroAndStillRenormalises) {
    const struct {
        const char* name;
        uint32_t low, high, code, word;
        uint32_t expectedLow, expectedHigh, expectedCode;
    } cases[] = {
        {"bit 30 agrees once", 0x10000000u, 0x30000000u, 0x18000000u, 0x1u, 0x20000000u, 0x60000001u, 0x30000001u},
        {"15 settled bits", 0x12340000u, 0x1234FFFFu, 0x12348000u, 0x5u, 0x0u, 0x7FFFFFFFu, 0x40005000u},
        {"six doublings", 0x3F000000u, 0x40FFFFFFu, 0x40000000u, 0xFFFFFFFFu, 0x0u, 0x7FFFFFFFu, 0x4000003Fu},
        {"one settled, five doublings", 0x1F800000u, 0x20800000u, 0x20000000u, 0xAu, 0x20000000u, 0x6000003Fu,
         0x40000014u},
        {"nothing to do", 0x0u, 0x7FFFFFFFu, 0x12345678u, 0x0u, 0x0u, 0x7FFFFFFFu, 0x12345678u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start loads the first word into Code. Clearing Buffer and BitCount afterwards makes the
        // next stream bits come from c.word, starting at bit 0.
        Start({0u, c.word});
        bits.Buffer = 0;
        bits.BitCount = 0;
        bits.Low = c.low;
        bits.High = c.high;
        bits.Code = c.code;
        // Range 1 holds only the value 0, but the call still renormalises. In the first case low
        // and high are both below 0x40000000, so they shift once: low becomes 0x20000000, high
        // 0x60000001, and code takes the word's bit 0, a 1. It stops there.
        EXPECT_EQ(ArithBitsGetValue(bits, 1), 0u);
        EXPECT_EQ(bits.Low, c.expectedLow);
        EXPECT_EQ(bits.High, c.expectedHigh);
        EXPECT_EQ(bits.Code, c.expectedCode);
    }
}

TEST_F(BitwiseDecoderTest, BucketsKeepTheLastBucketSmall) {
    const struct {
        uint32_t slots;
        uint16_t shift;
        uint32_t width;
        uint16_t limit;
    } cases[] = {{1, 15, 0, 0},    {5, 15, 0, 0},     {6, 0, 1, 15},           {16, 0, 1, 15},
                 {17, 0, 1, 15},   {33, 1, 2, 30},    {39, 2, 4, 60},          {41, 2, 4, 60},
                 {100, 3, 8, 120}, {257, 4, 16, 240}, {65536, 12, 4096, 61440}};
    ARITHDATA& model = Open(4);
    for (const auto& c : cases) {
        ArithChooseBuckets(model, c.slots);
        EXPECT_EQ(model.BucketShift, c.shift) << c.slots;
        EXPECT_EQ(model.BucketWidth, c.width) << c.slots;
        EXPECT_EQ(model.BucketLimit, c.limit) << c.slots;
    }
}

TEST_F(BitwiseDecoderTest, AFreshModelsFirstSymbolArrivesWithTwoBesideTheEscape) {
    ARITHDATA& model = Open(10);
    // With only the escape in the model, every bucket ends at 3.
    for (uint16_t end : model.Ends) {
        EXPECT_EQ(end, 3);
    }
    Start({0x12345678u, 0x9ABCDEF0u, 0x0u});
    const int32_t decoded = Arith_decompress(model, bits);
    // The escape came out for new slot 1. The escape's end moves from 3 to 4 and the new slot
    // starts at 2, so the total is 6.
    EXPECT_EQ(decoded, ARITH_NEW_SYMBOL + 1);
    EXPECT_EQ(model.Counts[0], 4);
    EXPECT_EQ(model.Counts[1], 2);
    EXPECT_EQ(model.SymbolCount, 1);
    // One slot per bucket: the escape ends bucket 0, the symbol bucket 1.
    EXPECT_EQ(model.Ends[0], 4);
    for (uint32_t b = 1; b < ARITH_BUCKETS; ++b) {
        EXPECT_EQ(model.Ends[b], 6) << b;
    }
}

TEST_F(BitwiseDecoderTest, WithFewerThanSixSlotsEveryCountLiesInTheLastBucket) {
    ARITHDATA& model = Open(4);
    EXPECT_EQ(model.BucketWidth, 0u);
    BitwiseEncoder encoder;
    BitwiseModelEncoder writer(3, 4);
    const uint32_t symbols[] = {2, 0, 2, 3, 1, 1, 2, 0, 3, 3, 2, 2, 2, 1};
    for (uint32_t symbol : symbols) {
        ASSERT_TRUE(writer.Encode(encoder, symbol, 4));
    }
    std::vector<uint32_t> words = encoder.Finish();
    // A zero word after the encoded words gives the decoder something to read ahead into.
    words.push_back(0);
    Start(words);
    for (uint32_t symbol : symbols) {
        // Width 0 puts every slot in the last bucket, so the first fifteen stay at 0 and the last
        // always ends at the full total.
        ASSERT_EQ(Decode(model, 4), static_cast<int32_t>(symbol));
        for (uint32_t b = 0; b < ARITH_BUCKETS - 1; ++b) {
            ASSERT_EQ(model.Ends[b], 0) << b;
        }
        ASSERT_EQ(model.Ends[ARITH_BUCKETS - 1], SumOfCounts(model));
    }
    // The fourth symbol filled the alphabet and retired the escape.
    EXPECT_EQ(model.Counts[0], 0);
}

// 38 slots of 400 (slot 5: 1, slot 10: 3000) and an escape of 100, total
// 17501: buckets for 39 slots are 4 wide; slot 5 vanishes and slot 38 takes
// its place; halved: escape 50, slot 10 1500, the rest 200; the largest moves
// to slot 36, the start of the last partial bucket (slots 36-37).
TEST_F(BitwiseDecoderTest, ARescaleHalvesDropsAndMovesTheLargestToTheLastPartialBucket) {
    ARITHDATA& model = Open(40);
    model.SymbolCount = 38;
    model.Counts[0] = 100;
    for (uint32_t k = 1; k <= 38; ++k) {
        model.Counts[k] = k == 5 ? 1 : k == 10 ? 3000 : 400;
        model.Symbols[k] = static_cast<uint16_t>(100 + k);
    }
    // The total 100 + 36 * 400 + 1 + 3000 = 17501 is set directly as the last bucket's end.
    model.Ends[ARITH_BUCKETS - 1] = 17501;
    ASSERT_TRUE(ArithRescaleIsDue(model));
    ArithRescale(model);

    EXPECT_EQ(model.SymbolCount, 37);
    EXPECT_EQ(model.BucketShift, 2);
    EXPECT_EQ(model.BucketLimit, 60);
    EXPECT_EQ(model.Counts[0], 50);
    EXPECT_EQ(model.Counts[36], 1500);
    EXPECT_EQ(model.Symbols[36], 110);
    EXPECT_EQ(model.Counts[10], 200);
    EXPECT_EQ(model.Symbols[10], 136);
    EXPECT_EQ(model.Counts[5], 200);
    EXPECT_EQ(model.Symbols[5], 138);
    EXPECT_EQ(model.Counts[38], 0);
    // Bucket 0 holds slots 0 to 3: 50 + 3 * 200 = 650. Each later full bucket adds 800, up to 7050
    // at bucket 8. Bucket 9 adds 1500 + 200 to reach 8750, and the empty buckets after it repeat
    // that total: 50 + 36 * 200 + 1500 = 8750.
    const uint16_t expectedEnds[] = {650,  1450, 2250, 3050, 3850, 4650, 5450, 6250,
                                     7050, 8750, 8750, 8750, 8750, 8750, 8750, 8750};
    for (uint32_t b = 0; b < ARITH_BUCKETS; ++b) {
        EXPECT_EQ(model.Ends[b], expectedEnds[b]) << b;
    }
}

TEST_F(BitwiseDecoderTest, ARescaleGivesARetiredEscapeTwoWhenSymbolsVanish) {
    ARITHDATA& model = Open(2);
    model.SymbolCount = 2;
    // An escape count of 0 here is retired. Once slot 2's count of 1 halves away, the escape comes
    // back as 2 and 16000 halves to 8000, for a total of 8002.
    model.Counts[0] = 0;
    model.Counts[1] = 16000;
    model.Counts[2] = 1;
    model.Ends[ARITH_BUCKETS - 1] = 16001;
    ArithRescale(model);
    EXPECT_EQ(model.SymbolCount, 1);
    EXPECT_EQ(model.Counts[0], 2);
    EXPECT_EQ(model.Counts[1], 8000);
    EXPECT_EQ(model.Ends[ARITH_BUCKETS - 1], 8002);
}

TEST_F(BitwiseDecoderTest, ANewSymbolForAFullModelIsAnError) {
    // No symbol fits an alphabet of size zero, so decoding returns the error value and the model
    // stays empty.
    ARITHDATA& model = Open(0);
    Start({0x5A5A5A5Au, 0x5A5A5A5Au});
    EXPECT_EQ(Arith_decompress(model, bits), ARITH_DECODE_ERROR);
    EXPECT_EQ(model.SymbolCount, 0);
}

// Skewed, shifting symbol streams through the encoder's model and back.
TEST_F(BitwiseDecoderTest, EncodedSymbolsDecodeBackAndBothModelsEndAlike) {
    const struct {
        int32_t alphabetSize;
        int32_t count;
    } cases[] = {{1, 200}, {4, 2000}, {65, 20000}, {256, 40000}, {1000, 20000}, {65535, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alphabetSize);
        std::vector<uint32_t> symbols;
        uint32_t seed = 5;
        for (int32_t i = 0; i < c.count; ++i) {
            // A linear congruential step. When the top four bits are below 12 (12 of 16 values),
            // the symbol is one of four near phase * 5, and the phase advances every 3000 symbols.
            // Otherwise it is a wide value from the upper seed bits. Either way it is then reduced
            // modulo the alphabet size.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t phase = static_cast<uint32_t>(i / 3000);
            const uint32_t symbol = (seed >> 28) < 12 ? phase * 5 + (seed >> 24) % 4 : seed >> 8;
            symbols.push_back(symbol % static_cast<uint32_t>(c.alphabetSize));
        }
        BitwiseEncoder encoder;
        BitwiseModelEncoder writer(c.alphabetSize - 1, c.alphabetSize);
        for (uint32_t symbol : symbols) {
            ASSERT_TRUE(writer.Encode(encoder, symbol, static_cast<uint32_t>(c.alphabetSize)));
        }
        std::vector<uint32_t> words = encoder.Finish();
        const size_t written = words.size();
        // One padding word follows the encoded data. The decoder must not overrun past it, and may
        // read this one word at most.
        words.push_back(0xA5A5A5A5u);
        ARITHDATA& model = Open(c.alphabetSize);
        Start(words);
        for (size_t i = 0; i < symbols.size(); ++i) {
            ASSERT_EQ(Decode(model, static_cast<uint32_t>(c.alphabetSize)), static_cast<int32_t>(symbols[i])) << i;
        }
        EXPECT_FALSE(bits.Overrun);
        // One word of the padding at most.
        EXPECT_LE(bits.Next, reinterpret_cast<const uint8_t*>(input.data() + written + 1));
        // The decoder's model must end exactly like the encoder's: the same symbol count, bucket
        // ends, and counts and symbols in every slot.
        const ARITHDATA& encoded = writer.Model();
        EXPECT_EQ(model.SymbolCount, encoded.SymbolCount);
        EXPECT_TRUE(std::equal(model.Ends, model.Ends + ARITH_BUCKETS, encoded.Ends));
        for (uint32_t k = 0; k <= model.SymbolCount; ++k) {
            EXPECT_EQ(model.Counts[k], encoded.Counts[k]);
            EXPECT_EQ(model.Symbols[k], encoded.Symbols[k]);
        }
        EXPECT_EQ(model.Ends[ARITH_BUCKETS - 1], SumOfCounts(model));
    }
}

}  // namespace
