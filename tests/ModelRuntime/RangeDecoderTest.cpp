/*
 * Checks the range decoder's bit reader and its adaptive symbol model against hand-worked states
 * and against the tool-side encoder. The reader in _ARITHBITS is primed by ArithBitsGetStart and
 * refilled by ArithBitsDecRenorm, while the ArithBitsGet calls narrow Range and Value by a Scale
 * of the range over the total, 2^31 / total for a fresh reader. The ARITHDATA model lives in
 * caller memory sized by Arith_decompress_alloc_size and opened by Arith_open. When
 * Arith_decompress reports a new symbol, the caller must read the raw value with ArithBitsGetValue
 * and register it with ArithSetNewSymbol before the next decode. The rebuild steps are also driven
 * directly, so the table can be checked against exact searches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ModelRuntime/RangeDecoder.h"
#include "RuntimeTest.h"
#include "tools/writers/RangeEncoder.h"

using namespace rig::range;

namespace {

class RangeDecoderTest : public RuntimeTest {
protected:
    // A decoder's model in a block of its own.
    ARITHDATA& Open(int32_t maxValue, int32_t alphabetSize) {
        // The byte size is rounded up to whole uint64_t words, so the block is 8-byte aligned and
        // covers the request. Growing blocks moves the inner vectors but not their buffers, so a
        // model opened earlier keeps its memory.
        blocks.emplace_back((static_cast<size_t>(Arith_decompress_alloc_size(alphabetSize)) + 7) / 8);
        // Dereferenced without a check; Arith_open gives null only for null memory in these tests.
        return *Arith_open(blocks.back().data(), nullptr, maxValue, alphabetSize);
    }

    void Start(const std::vector<uint8_t>& bytes) {
        // The bytes are copied into the fixture so the reader's pointers outlive the caller's
        // vector.
        input = bytes;
        ArithBitsGetStart(bits, input.data(), input.data() + input.size());
    }

    std::vector<std::vector<uint64_t>> blocks;
    std::vector<uint8_t> input;
    // Reader state shared by each test, set up again by every Start.
    _ARITHBITS bits{};
};

TEST_F(RangeDecoderTest, EachByteGivesItsUpperSevenBitsAndItsLowestBitAtTheNextRenormalisation) {
    // The first byte alone primes the reader: Value is 0x03 >> 1 = 1, its low bit 1 waits as
    // PendingBit, and Range is 128.
    Start({0x03, 0x80, 0x01, 0xFE});
    EXPECT_EQ(bits.Value, 0x01u);
    EXPECT_EQ(bits.PendingBit, 1u);
    EXPECT_EQ(bits.Range, 128u);
    // Renormalising pulls three more bytes: Range grows from 2^7 to 2^31, and 0x038001FE >> 1
    // gives 0x01C000FF, leaving the low bit of 0xFE, 0, pending.
    ArithBitsDecRenorm(bits);
    // The stream 0x038001FE without its last bit.
    EXPECT_EQ(bits.Value, 0x01C000FFu);
    EXPECT_EQ(bits.Range, 0x80000000u);
    EXPECT_EQ(bits.PendingBit, 0u);
    EXPECT_EQ(bits.Next, input.data() + 4);
    EXPECT_FALSE(bits.Overrun);
}

TEST_F(RangeDecoderTest, BytesPastTheEndReadAsZeroAndMarkAnOverrun) {
    Start({0xFF, 0xFF});
    // Three bytes are needed but only one is left, so two zero bytes are read in, Overrun is set
    // and Next stops at the end.
    ArithBitsDecRenorm(bits);
    EXPECT_TRUE(bits.Overrun);
    EXPECT_EQ(bits.Next, input.data() + input.size());
    // 0xFFFF then two zero bytes, without the last bit.
    EXPECT_EQ(bits.Value, 0x7FFF8000u);
}

TEST_F(RangeDecoderTest, GetCapsAtTheLastValueAndTotalOneGivesZero) {
    // Value 0x7FFFFFFF in a range of 2^31 lies at the very top.
    const struct {
        uint32_t total;
        uint32_t expected;
    } cases[] = {{1, 0}, {2, 1}, {7, 6}, {16384, 16383}, {65536, 65535}};
    for (const auto& c : cases) {
        Start({0xFF, 0xFF, 0xFF, 0xFF});
        // For total 7 the scale is 306783378, and 0x7FFFFFFF / 306783378 is 7, which is capped to
        // the last value, 6.
        EXPECT_EQ(ArithBitsGet(bits, c.total), c.expected) << c.total;
        EXPECT_EQ(bits.Scale, 0x80000000u / c.total);
    }
    Start({0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(ArithBitsGet(bits, 1), 0u);
    // With an all-zero stream every read lands in the first interval, whatever the total.
    EXPECT_EQ(ArithBitsGetBits(bits, 14, 16384), 0u);
    // A range too small to split gives the last value, which keeps it whole.
    EXPECT_EQ(ArithBitsGetBitsValue(bits, 32, 4), 3u);
    EXPECT_EQ(bits.Range, 0x80000000u);
}

TEST_F(RangeDecoderTest, TheLastIntervalTakesTheRoundingRemainder) {
    Start({0xFF, 0xFF, 0xFF, 0xFF});
    // Scale 2^31 / 3 = 715827882; value 2 is the last of three.
    EXPECT_EQ(ArithBitsGetValue(bits, 3), 2u);
    // The last interval is 2^31 minus two scales, 715827884, two more than the others.
    EXPECT_EQ(bits.Range, 0x80000000u - 2u * 715827882u);
    EXPECT_EQ(bits.Value, 0x7FFFFFFFu - 2u * 715827882u);
    Start({0x00, 0x00, 0x00, 0x00});
    // The first interval gets exactly one scale, with no remainder.
    EXPECT_EQ(ArithBitsGetValue(bits, 3), 0u);
    EXPECT_EQ(bits.Range, 715827882u);
}

TEST_F(RangeDecoderTest, OpeningSetsTheScheduleFromTheLargestValue) {
    const struct {
        int32_t maxValue;
        uint16_t rescaleLimit;
        uint16_t maxUpdateInterval;
    } cases[] = {{0, 256, 128},    {63, 2016, 128},     {64, 2048, 128},
                 {255, 8160, 510}, {1000, 15160, 2000}, {65535, 15160, 7548}};
    for (const auto& c : cases) {
        // Only RescaleLimit and MaxUpdateInterval depend on the largest value; the table starts
        // alike for every case.
        const ARITHDATA& model = Open(c.maxValue, 10);
        EXPECT_EQ(model.RescaleLimit, c.rescaleLimit) << c.maxValue;
        EXPECT_EQ(model.MaxUpdateInterval, c.maxUpdateInterval) << c.maxValue;
        // The escape alone holds count 4 over [32768, 49152), the first update is at 8 and comes
        // every 4, and later cumulative entries stay at the top.
        EXPECT_EQ(model.Total, 4);
        EXPECT_EQ(model.Counts[0], 4);
        EXPECT_EQ(model.NextUpdate, 8);
        EXPECT_EQ(model.UpdateInterval, 4);
        EXPECT_EQ(model.Cumulative[0], 32768);
        EXPECT_EQ(model.Cumulative[1], 49152);
        EXPECT_EQ(model.Cumulative[5], 49152);
    }
    // Null memory gives no model.
    EXPECT_EQ(Arith_open(nullptr, nullptr, 10, 10), nullptr);
}

// Hand-computed against a stream of ones: every read lands at the top.
TEST_F(RangeDecoderTest, AFreshModelEscapesWithoutAFlagAndASymbolSeenTwiceComesBackThroughTheFlag) {
    ARITHDATA& model = Open(10, 5);
    // A stream of 0xFF bytes keeps Value at the top of every range, so each read picks the last
    // slot or value.
    Start(std::vector<uint8_t>(16, 0xFF));

    // The table holds the escape alone, over the whole range: nothing narrows
    // and, with no symbol added since the last rebuild, no flag is read.
    const int32_t first = Arith_decompress(model, bits);
    ASSERT_TRUE(ArithIsNewSymbol(first));
    EXPECT_EQ(first, ARITH_NEW_SYMBOL + 1);
    EXPECT_EQ(bits.Range, 0x80000000u);
    EXPECT_EQ(bits.Value, 0x7FFFFFFFu);
    // The escape goes from 4 to 5 and the new slot starts at 2, so Total is 7.
    EXPECT_EQ(model.Counts[0], 5);
    EXPECT_EQ(model.Counts[1], 2);
    EXPECT_EQ(model.Total, 7);
    EXPECT_EQ(model.SymbolCount, 1);
    EXPECT_EQ(model.TableSymbolCount, 0);
    // The caller reads the value (scale 214748364, the top of ten) and stores it.
    const uint32_t value = ArithBitsGetValue(bits, 10);
    EXPECT_EQ(value, 9u);
    ArithSetNewSymbol(model, first, value);
    // 2^31 minus nine scales of 214748364 leaves 214748372 for the last value, and Value drops to
    // 0x7FFFFFFF - 1932735276 = 214748371.
    EXPECT_EQ(bits.Range, 214748372u);
    EXPECT_EQ(bits.Value, 214748371u);

    // Total 7 is below the first rebuild at 8: the escape again, then the flag
    // (scale 107374186: 1) and the index among the one symbol added (0).
    EXPECT_EQ(Arith_decompress(model, bits), 9);
    // The flag splits 214748372 in two, so Range and Value each lose 107374186; the index among
    // one symbol then takes the whole range.
    EXPECT_EQ(bits.Range, 107374186u);
    EXPECT_EQ(bits.Value, 107374185u);
    // The escape goes up by 1 and the symbol by 2, so Total goes from 7 to 10.
    EXPECT_EQ(model.Counts[0], 6);
    EXPECT_EQ(model.Counts[1], 4);
    EXPECT_EQ(model.Total, 10);
    EXPECT_EQ(model.SymbolCount, 1);
}

TEST_F(RangeDecoderTest, WithAnAlphabetOfOneTheFirstSymbolRetiresTheEscapeAndEveryLaterDecodeReturnsIt) {
    ARITHDATA& model = Open(200, 1);
    RangeEncoder encoder;
    RangeModelEncoder symbols(200, 1);
    for (int32_t i = 0; i < 300; ++i) {
        // Values are coded over 201 possible values, 0 to 200.
        ASSERT_TRUE(symbols.Encode(encoder, 123, 201));
    }
    // A second symbol has no room.
    EXPECT_FALSE(symbols.Encode(encoder, 124, 201));
    std::vector<uint8_t> coded = encoder.Finish();
    // Four zero bytes of padding keep renormalisation past the coded end inside the input, so
    // Overrun stays false.
    coded.resize(coded.size() + 4);
    Start(coded);

    const int32_t first = Arith_decompress(model, bits);
    ASSERT_TRUE(ArithIsNewSymbol(first));
    // Once the single slot is taken the escape's count drops to 0, leaving Total 2, all of it the
    // new symbol's.
    EXPECT_EQ(model.Counts[0], 0);
    EXPECT_EQ(model.Total, 2);
    ArithSetNewSymbol(model, first, ArithBitsGetValue(bits, 201));
    EXPECT_EQ(model.Symbols[1], 123);
    for (int32_t i = 1; i < 300; ++i) {
        const uint32_t rangeBefore = bits.Range;
        const uint8_t* nextBefore = bits.Next;
        ASSERT_EQ(Arith_decompress(model, bits), 123) << i;
        // Each decode takes its share of the range.
        EXPECT_TRUE(bits.Range < rangeBefore || bits.Next != nextBefore) << i;
    }
    EXPECT_FALSE(bits.Overrun);
}

TEST_F(RangeDecoderTest, ANewSymbolForAFullModelIsAnError) {
    // Alphabet 0: the first decode is an escape with nowhere to go.
    ARITHDATA& model = Open(10, 0);
    Start(std::vector<uint8_t>(8, 0x5A));
    // The failed decode adds no symbol.
    EXPECT_EQ(Arith_decompress(model, bits), ARITH_DECODE_ERROR);
    EXPECT_EQ(model.SymbolCount, 0);
}

// counts (escape first) 6, 9, 1, 5, 3 of symbols 11-14: slot 2 (count 1)
// vanishes and slot 4 takes its place; halved: 3 | 4, 1, 2; the largest (11)
// swaps into the last slot; Total 10, s = 13107.
TEST_F(RangeDecoderTest, ARescaleDropsCountsOfOneAndPutsTheMostFrequentSymbolInTheLastSlot) {
    ARITHDATA& model = Open(20, 8);
    const uint16_t counts[] = {6, 9, 1, 5, 3};
    for (int32_t k = 0; k <= 4; ++k) {
        model.Counts[k] = counts[k];
        model.Symbols[k] = static_cast<uint16_t>(k == 0 ? 0 : 10 + k);
    }
    model.SymbolCount = 4;
    model.Total = 24;
    // With NextUpdate at the rescale limit this refresh also rescales, as the halved counts below
    // show.
    model.NextUpdate = model.RescaleLimit;
    EXPECT_TRUE(ArithRefreshTable(model));

    EXPECT_EQ(model.SymbolCount, 3);
    EXPECT_EQ(model.TableSymbolCount, 3);
    EXPECT_EQ(model.Total, 10);
    const uint16_t expectedCounts[] = {3, 2, 1, 4, 0};
    const uint16_t expectedSymbols[] = {13, 14, 11};
    for (int32_t k = 0; k <= 4; ++k) {
        EXPECT_EQ(model.Counts[k], expectedCounts[k]) << k;
    }
    for (int32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(model.Symbols[k], expectedSymbols[k - 1]) << k;
    }
    // Slots past the three symbols stay at the top, 49152.
    const uint16_t expectedCumulative[] = {32768, 37683, 40959, 42597, 49152, 49152, 49152, 49152, 49152, 49152};
    for (int32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(model.Cumulative[k], expectedCumulative[k]) << k;
    }
    EXPECT_EQ(model.UpdateInterval, 8);
    // 18 is the new Total 10 plus the interval 8.
    EXPECT_EQ(model.NextUpdate, 18);
    EXPECT_EQ(model.SearchStart, 2u);
    EXPECT_EQ(model.SearchStepCount, 0u);
    const struct {
        uint32_t target;
        uint32_t slot;
    } probes[] = {{32768, 0}, {37682, 0}, {37683, 1}, {40958, 1}, {40959, 2}, {42597, 3}, {49151, 3}};
    for (const auto& probe : probes) {
        EXPECT_EQ(ArithFindSlot(model, probe.target), probe.slot) << probe.target;
    }
}

TEST_F(RangeDecoderTest, ARescaleBringsBackARetiredEscapeWhenSymbolsVanish) {
    ARITHDATA& model = Open(20, 2);
    model.Counts[0] = 0;
    model.Counts[1] = 1;
    model.Counts[2] = 30;
    model.Symbols[1] = 5;
    model.Symbols[2] = 6;
    model.SymbolCount = 2;
    model.Total = 31;
    // Symbol 5's count of 1 vanishes, 30 halves to 15, and the retired escape comes back with
    // count 1, so Total is 16.
    ArithRescale(model);
    EXPECT_EQ(model.SymbolCount, 1);
    EXPECT_EQ(model.Symbols[1], 6);
    EXPECT_EQ(model.Counts[1], 15);
    EXPECT_EQ(model.Counts[2], 0);
    EXPECT_EQ(model.Counts[0], 1);
    EXPECT_EQ(model.Total, 16);
}

// Every table the model can hold: increasing starts with empty slots among
// them, compared with a plain search at every boundary.
TEST_F(RangeDecoderTest, TheWalkAndTheIndexFindTheSameSlotAsAnExactSearch) {
    ARITHDATA& model = Open(1000, 1000);
    uint32_t seed = 7;
    // n steps by one up to 40 and then by 5/4, covering small tables and large ones up to 1000.
    for (uint32_t n = 0; n <= 1000; n = n < 40 ? n + 1 : n * 5 / 4) {
        model.SymbolCount = model.TableSymbolCount = static_cast<uint16_t>(n);
        uint32_t position = 32768;
        model.Cumulative[0] = static_cast<uint16_t>(position);
        for (uint32_t k = 1; k <= n; ++k) {
            // About a quarter of slots get zero width and so share a start; each width is capped
            // by the room left, so no start passes 49152.
            seed = seed * 1103515245u + 12345u;
            const uint32_t room = 49152 - position;
            position += (seed >> 16) % 4 == 0 ? 0 : std::min<uint32_t>(room, 1 + (seed >> 20) % (2 * 16384 / (n + 1)));
            model.Cumulative[k] = static_cast<uint16_t>(position);
        }
        // Six entries past n are set to the top, as the table has them after a real rebuild.
        for (uint32_t k = n + 1; k <= n + 6; ++k) {
            model.Cumulative[k] = 49152;
        }
        ArithBuildWalkTable(model);
        ArithBuildIndex(model);
        for (uint32_t k = 0; k <= n + 1; ++k) {
            for (int32_t delta = -1; delta <= 0; ++delta) {
                const int64_t target = static_cast<int64_t>(model.Cumulative[k]) + delta;
                // Only targets inside [32768, 49152) can come from a decode.
                if (target < 32768 || target >= 49152) {
                    continue;
                }
                uint32_t expected = 0;
                // Reference search: the highest slot whose start is at or below the target, so of
                // several empty slots sharing a start the last one wins.
                while (expected + 1 <= n && model.Cumulative[expected + 1] <= target) {
                    ++expected;
                }
                ASSERT_EQ(ArithFindSlot(model, static_cast<uint32_t>(target)), expected)
                    << "n " << n << " t " << target;
            }
        }
    }
}

// Skewed, shifting symbol streams through the encoder's model and back: both
// models go through the same rebuilds, rescales, drops and escapes.
TEST_F(RangeDecoderTest, EncodedSymbolsDecodeBackAndBothModelsEndAlike) {
    const struct {
        int32_t maxValue;
        int32_t alphabetSize;
        int32_t count;
    } cases[] = {{3, 4, 500}, {64, 65, 5000}, {255, 256, 30000}, {255, 40, 20000}, {1000, 1001, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alphabetSize);
        std::vector<uint32_t> symbols;
        uint32_t seed = 99;
        std::vector<uint32_t> seen;
        for (int32_t i = 0; i < c.count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The favourites change every 2000 symbols, so old ones fade and vanish.
            const uint32_t phase = static_cast<uint32_t>(i / 2000);
            // 12 draws in 16 take one of the phase's three favourites; the rest take any value.
            uint32_t symbol = (seed >> 28) < 12 ? (phase * 7 + (seed >> 24) % 3) : (seed >> 8);
            symbol %= static_cast<uint32_t>(c.maxValue + 1);
            if (std::find(seen.begin(), seen.end(), symbol) == seen.end()) {
                // Once the alphabet is full, an unseen value is swapped for a seen one, so the
                // encoder never has to refuse.
                if (static_cast<int32_t>(seen.size()) == c.alphabetSize) {
                    symbol = seen[(seed >> 4) % seen.size()];
                } else {
                    seen.push_back(symbol);
                }
            }
            symbols.push_back(symbol);
        }
        RangeEncoder encoder;
        RangeModelEncoder writer(c.maxValue, c.alphabetSize);
        for (uint32_t symbol : symbols) {
            ASSERT_TRUE(writer.Encode(encoder, symbol, static_cast<uint32_t>(c.maxValue + 1)));
        }
        std::vector<uint8_t> coded = encoder.Finish();
        // Non-zero padding, so decoding must end by itself and not by reading zeros.
        coded.resize(coded.size() + 4, 0xA5);
        ARITHDATA& model = Open(c.maxValue, c.alphabetSize);
        ArithBitsGetStart(bits, coded.data(), coded.data() + coded.size());
        for (size_t i = 0; i < symbols.size(); ++i) {
            int32_t decoded = Arith_decompress(model, bits);
            if (ArithIsNewSymbol(decoded)) {
                // New values are read over maxValue + 1 possible values, as the encoder wrote
                // them.
                const uint32_t value = ArithBitsGetValue(bits, static_cast<uint32_t>(c.maxValue + 1));
                ArithSetNewSymbol(model, decoded, value);
                decoded = static_cast<int32_t>(value);
            }
            ASSERT_EQ(decoded, static_cast<int32_t>(symbols[i])) << i;
        }
        EXPECT_FALSE(bits.Overrun);
        // Two bytes of the padding at most.
        EXPECT_LE(bits.Next, coded.data() + coded.size() - 2);
        const ARITHDATA& written = writer.Model();
        // Matching counts, symbols and schedule show both models went through the same rebuilds.
        EXPECT_EQ(model.Total, written.Total);
        EXPECT_EQ(model.SymbolCount, written.SymbolCount);
        EXPECT_EQ(model.NextUpdate, written.NextUpdate);
        for (uint32_t k = 0; k <= model.SymbolCount; ++k) {
            EXPECT_EQ(model.Counts[k], written.Counts[k]);
            EXPECT_EQ(model.Symbols[k], written.Symbols[k]);
        }
    }
}

TEST_F(RangeDecoderTest, TheEncoderRefusesWhatTheDecoderCouldNotRead) {
    RangeEncoder encoder;
    RangeModelEncoder writer(9, 2);
    EXPECT_FALSE(writer.Encode(encoder, 10, 10));  // above the largest value
    EXPECT_FALSE(writer.Encode(encoder, 5, 5));    // outside the new-value range
    EXPECT_TRUE(writer.Encode(encoder, 1, 10));
    EXPECT_TRUE(writer.Encode(encoder, 2, 10));
    EXPECT_FALSE(writer.Encode(encoder, 3, 10));  // the model is full
    // A symbol already in the model is still accepted when the model is full.
    EXPECT_TRUE(writer.Encode(encoder, 1, 10));
    EXPECT_EQ(writer.Model().SymbolCount, 2);
}

}  // namespace
