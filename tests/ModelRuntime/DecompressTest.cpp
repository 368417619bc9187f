/*
 * Tests section decompression for the two LZ-based compression types and for the stored type.
 * Sections are produced with the writer tools: CompressSection, hand-built LzRun steps, a raw
 * range encoder, or deliberately malformed sections. They are then expanded through DecompressData
 * into a buffer exactly as long as the section, from a source exactly as long as its stored bytes
 * plus the required padding. Each section splits into three runs that end at three stops. The
 * tests cover round trips in both byte orders, match lengths, overlapping and cross-run copies,
 * refusals with a specific compressor error, allocation failure, and the padding's contents.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Console/Host/OSHost.h"
#include "ModelRuntime/Decompress.h"
#include "RuntimeTest.h"
#include "tools/writers/HostileSections.h"
#include "tools/writers/LzSectionWriter.h"
#include "tools/writers/RangeEncoder.h"
#include "tools/writers/SectionCompressor.h"

namespace {

// DecompressData is told whether to swap bytes, so the stored byte order is compared with this
// host's.
constexpr bool HOST_BIG_ENDIAN = std::endian::native == std::endian::big;
// The compressed types exercised in every loop; NoCompression is tested on its own.
constexpr int32_t TYPES[] = {rig::Rezad0Compression, rig::Voduz1Compression};
// Junk placed in the padding, so that a decoder whose result depended on the padding's content
// would be caught.
constexpr uint8_t PADDING_FILL = 0xA5;

// Cumulative end offsets of the three runs: run 0 is [0, stop0), run 1 is [stop0, stop1) and run 2
// is [stop1, stop2), so stop2 is the expanded size.
struct Stops {
    int32_t stop0, stop1, stop2;
};

// Labels traces with the compression type and the stored byte order.
std::string Describe(int32_t type, bool bigEndian) {
    return std::string(type == rig::Voduz1Compression ? "Voduz1" : "Rezad0") + (bigEndian ? " big" : " little");
}

// Adds helpers that expand stored sections and count compressor errors, on top of RuntimeTest's
// message capture.
class DecompressTest : public RuntimeTest {
protected:
    // Expands stored bytes as a loader does: a buffer of exactly the stored
    // bytes and their padding (filled with junk) and a destination of exactly
    // stop 2 bytes, so that the sanitizers see any access outside them.
    bool Expand(int32_t type, bool bigEndian, const std::vector<uint8_t>& stored, const Stops& stops,
                std::vector<uint8_t>& out) {
        std::vector<uint8_t> buffer(stored);
        buffer.resize(stored.size() + static_cast<size_t>(rig::GetCompressedBytesPaddingSize(type)), PADDING_FILL);
        // A negative stop2 gives an empty destination instead of a huge size_t count;
        // DecompressData is then expected to refuse the stops.
        out.assign(static_cast<size_t>(std::max(stops.stop2, 0)), 0);
        // The second argument asks for a byte swap only when the stored order differs from the
        // host's.
        return rig::DecompressData(type, bigEndian != HOST_BIG_ENDIAN, static_cast<int32_t>(stored.size()),
                                   buffer.data(), stops.stop0, stops.stop1, stops.stop2, out.data());
    }

    // Compresses with the writer, expands with the runtime, and requires the first stop2 bytes
    // back with no error logged.
    void ExpectRoundTrip(int32_t type, bool bigEndian, const std::vector<uint8_t>& bytes, const Stops& stops) {
        SCOPED_TRACE(Describe(type, bigEndian));
        std::vector<uint8_t> stored;
        ASSERT_TRUE(CompressSection(type, bytes.data(), stops.stop0, stops.stop1, stops.stop2, bigEndian, stored));
        std::vector<uint8_t> out;
        ASSERT_TRUE(Expand(type, bigEndian, stored, stops, out));
        EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin(), bytes.begin() + stops.stop2));
        EXPECT_EQ(Errors(), 0);
    }

    // Writes the given runs and expands them.
    bool ExpandSteps(int32_t type, bool bigEndian, LzRun (&runs)[rig::LZ_RUN_COUNT], const Stops& stops,
                     std::vector<uint8_t>& out) {
        std::vector<uint8_t> stored;
        EXPECT_TRUE(WriteLzSection(type, runs, bigEndian, stored));
        return Expand(type, bigEndian, stored, stops, out);
    }

    // Counts error messages from the compressor origin only, ignoring other origins and warnings.
    int CompressorErrors() const {
        int count = 0;
        for (const LoggedMessage& message : messages) {
            count += message.type == rig::ErrorLogMessage && message.origin == rig::CompressorLogMessage;
        }
        return count;
    }
};

// Vertex-like floats, 16-bit indices and small curve bytes, with repeats
// near and far (beyond 1024 bytes, so that high offsets are used).
std::vector<uint8_t> MixedSection(int32_t size, uint32_t seed) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size));
    while (static_cast<int32_t>(bytes.size()) < size) {
        // A linear congruential step; its high bits pick a chunk kind and a length of 8 to 97
        // bytes.
        seed = seed * 1103515245u + 12345u;
        const uint32_t choice = (seed >> 16) % 8;
        const size_t length = 8 + (seed >> 8) % 90;
        // Choices 0-2 copy from up to 200000 bytes back once 3000 bytes exist, so that matches
        // reach long distances.
        if (choice < 3 && bytes.size() > 3000) {
            const size_t distance = 1 + (seed >> 4) % std::min<size_t>(bytes.size(), 200000);
            for (size_t i = 0; i < length; ++i) {
                bytes.push_back(bytes[bytes.size() - distance]);
            }
        } else if (choice < 6) {
            for (size_t i = 0; i < length; ++i) {
                seed = seed * 1103515245u + 12345u;
                bytes.push_back(static_cast<uint8_t>(i % 4 == 3 ? 0x3F : (seed >> 24) % 16));
            }
        } else {
            for (size_t i = 0; i < length; ++i) {
                seed = seed * 1103515245u + 12345u;
                bytes.push_back(static_cast<uint8_t>(seed >> 24));
            }
        }
    }
    // The last chunk can overshoot, so the result is cut to the requested size.
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

TEST_F(DecompressTest, SectionsExpandIntoTheirThreeRunsInEitherByteOrder) {
    const std::vector<uint8_t> bytes = MixedSection(300000, 1);
    const Stops shapes[] = {
        {100000, 220000, 300000},  // three runs, matches reaching far back
        {0, 0, 300000},            // run 2 alone
        {1000, 1000, 1700},        // an empty middle run
        {1, 2, 3},                 // a byte per run
        {0, 0, 0},                 // nothing at all
    };
    // Every shape is tried with each type and byte order on the same 300000 bytes.
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            for (const Stops& stops : shapes) {
                SCOPED_TRACE(stops.stop2);
                ExpectRoundTrip(type, bigEndian, bytes, stops);
            }
        }
    }
}

// Long runs of a single byte and a slowly rising ramp (i * 7 / 3, wrapped to a byte) give highly
// repetitive input.
TEST_F(DecompressTest, RepetitiveAndUniformSectionsExpand) {
    std::vector<uint8_t> zeros(70000, 0);
    std::vector<uint8_t> ramp(70000);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<uint8_t>(i * 7 / 3);
    }
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            ExpectRoundTrip(type, bigEndian, zeros, {20000, 50000, 70000});
            ExpectRoundTrip(type, bigEndian, ramp, {20000, 50000, 70000});
        }
    }
}

// A run whose stop the output already reached is not even opened: its header
// may hold anything.
TEST_F(DecompressTest, ARunWithoutBytesDecodesNothingAndLeavesItsModelsAlone) {
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(Describe(type, bigEndian));
            // Run 1 is empty because stop0 and stop1 are both 2. Its header holds a literal range
            // of 511 and a window of 0x7FFFFF, which are beyond the limits the malformed-section
            // test refuses, so success shows that the header was never read.
            LzRun runs[rig::LZ_RUN_COUNT];
            runs[0].steps = {LzStep::Literal('a'), LzStep::Literal('b')};
            runs[0].header = CountLzStreamHeader(type, runs[0].steps, 0);
            runs[1].header.LiteralRange = 511;
            runs[1].header.Window = 0x7FFFFF;
            // After 'c', match code 2 copies 3 bytes from 1 back, giving "ccc";
            // CountLzStreamHeader is given the run's start offset, 2.
            runs[2].steps = {LzStep::Literal('c'), LzStep::Match(2, 1)};
            runs[2].header = CountLzStreamHeader(type, runs[2].steps, 2);
            std::vector<uint8_t> out;
            ASSERT_TRUE(ExpandSteps(type, bigEndian, runs, {2, 2, 6}, out));
            EXPECT_EQ(std::string(out.begin(), out.end()), "abcccc");
        }
    }
}

// Expected output of steps, copied byte by byte.
std::string Replay(const std::vector<LzStep>& steps) {
    std::string out;
    for (const LzStep& step : steps) {
        // Code 0 is a literal; any other code copies MatchLength(code) bytes one at a time, so a
        // distance shorter than the length repeats bytes written by the same copy.
        if (step.code == 0) {
            out.push_back(static_cast<char>(step.literal));
        } else {
            for (int32_t i = 0; i < rig::MatchLength(step.code); ++i) {
                out.push_back(out[out.size() - static_cast<size_t>(step.distance)]);
            }
        }
    }
    return out;
}

// In these cases, codes up to 60 copy code + 1 bytes, codes 61, 62 and 63 copy 128, 192 and 256
// bytes, and code 64 copies 512.
TEST_F(DecompressTest, MatchLengthsAndOverlappingCopies) {
    const struct {
        const char* name;
        std::vector<LzStep> steps;
        size_t length;
    } cases[] = {
        {"distance 1 length 9", {LzStep::Literal('x'), LzStep::Match(8, 1)}, 10},
        {"code 60 copies 61",
         {LzStep::Literal('a'), LzStep::Literal('b'), LzStep::Literal('c'), LzStep::Match(60, 3)},
         64},
        {"code 64 copies 512", {LzStep::Literal('a'), LzStep::Literal('b'), LzStep::Match(64, 2)}, 514},
        {"codes 61-63",
         {LzStep::Literal('q'), LzStep::Match(61, 1), LzStep::Literal('r'), LzStep::Match(62, 2), LzStep::Match(63, 7)},
         1 + 128 + 1 + 192 + 256},
        {"a copy of 12 from 9 back",
         {LzStep::Literal('1'), LzStep::Literal('2'), LzStep::Literal('3'), LzStep::Literal('4'), LzStep::Literal('5'),
          LzStep::Literal('6'), LzStep::Literal('7'), LzStep::Literal('8'), LzStep::Literal('9'), LzStep::Match(11, 9)},
         21},
    };
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(Describe(type, bigEndian) + ": " + c.name);
                const std::string expected = Replay(c.steps);
                ASSERT_EQ(expected.size(), c.length);
                LzRun runs[rig::LZ_RUN_COUNT];
                runs[0].steps = c.steps;
                runs[0].header = CountLzStreamHeader(type, c.steps, 0);
                const int32_t size = static_cast<int32_t>(expected.size());
                std::vector<uint8_t> out;
                // A single run holds every step, so all three stops equal the expanded length.
                ASSERT_TRUE(ExpandSteps(type, bigEndian, runs, {size, size, size}, out));
                EXPECT_EQ(std::string(out.begin(), out.end()), expected);
            }
        }
    }
    // Checks Replay itself: 'x' followed by nine copies at distance 1.
    EXPECT_EQ(std::string(10, 'x'), Replay(cases[0].steps));
}

// Near its start a run's matches may reach back into the run before it.
TEST_F(DecompressTest, AMatchMayCopyFromAnEarlierRun) {
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(Describe(type, bigEndian));
            LzRun runs[rig::LZ_RUN_COUNT];
            runs[0].steps = {LzStep::Literal('a'), LzStep::Literal('b'), LzStep::Literal('c'), LzStep::Literal('d')};
            runs[0].header = CountLzStreamHeader(type, runs[0].steps, 0);
            // At the run's position 1 a distance of 4 reaches section offset 1.
            runs[1].steps = {LzStep::Literal('e'), LzStep::Match(1, 4)};
            // Run 1 starts at section offset 4, which is passed as its start.
            runs[1].header = CountLzStreamHeader(type, runs[1].steps, 4);
            std::vector<uint8_t> out;
            // The 4-byte run 0 is followed by 'e' and by "bc", copied from offsets 1 and 2.
            ASSERT_TRUE(ExpandSteps(type, bigEndian, runs, {4, 7, 7}, out));
            EXPECT_EQ(std::string(out.begin(), out.end()), "abcdebc");
        }
    }
}

// Coded by hand: two literals 'Q' at section offsets 0 and 1, each new to
// the model it goes to (literals per model: 1).
std::vector<uint8_t> TwoLiteralsStream(bool separateModels) {
    // Only run 0 is set up, with a literal range of 256, one literal per model and a first length
    // alphabet of 1, written as section headers in host order.
    LzRun runs[rig::LZ_RUN_COUNT];
    runs[0].header.LiteralRange = 256;
    runs[0].header.LiteralAlphabet = 1;
    runs[0].header.LengthAlphabets[0] = 1;
    std::vector<uint8_t> stored;
    AppendLzSectionHeaders(runs, HOST_BIG_ENDIAN, stored);
    RangeEncoder encoder;
    RangeModelEncoder lengths(64, 1);
    RangeModelEncoder first(255, 1);
    RangeModelEncoder second(255, 1);
    // Each literal is preceded by length code 0, the code that marks a literal step.
    lengths.Encode(encoder, 0, 65);
    first.Encode(encoder, 'Q', 256);
    lengths.Encode(encoder, 0, 65);
    (separateModels ? second : first).Encode(encoder, 'Q', 256);
    const std::vector<uint8_t> coded = encoder.Finish();
    stored.insert(stored.end(), coded.begin(), coded.end());
    return stored;
}

TEST_F(DecompressTest, Voduz1LearnsTheSameByteAtOffsetsZeroAndOneInTwoLiteralModels) {
    std::vector<uint8_t> out;
    // Both literals decode when each was coded into its own model.
    ASSERT_TRUE(Expand(rig::Voduz1Compression, HOST_BIG_ENDIAN, TwoLiteralsStream(true), {2, 2, 2}, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "QQ");
    // Coded as if one model held both, the second literal's escape, flag and
    // index read as a new symbol of the fresh model at offset 1: the flag's
    // upper half gives a value of 128 or more.
    ASSERT_TRUE(Expand(rig::Voduz1Compression, HOST_BIG_ENDIAN, TwoLiteralsStream(false), {2, 2, 2}, out));
    EXPECT_EQ(out[0], 'Q');
    EXPECT_GE(out[1], 128);
}

// NoCompression copies the stored bytes as they are, and the writer stores them unchanged; the
// stops still split the 7 bytes into runs.
TEST_F(DecompressTest, StoredSectionsAreCopiedAndUnknownTypesRefused) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    std::vector<uint8_t> source(bytes);
    std::vector<uint8_t> out(7, 0);
    EXPECT_TRUE(rig::DecompressData(rig::NoCompression, false, 7, source.data(), 2, 4, 7, out.data()));
    EXPECT_EQ(out, bytes);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(CompressSection(rig::NoCompression, bytes.data(), 2, 4, 7, true, stored));
    EXPECT_EQ(stored, bytes);

    // Type 3 is unknown: DecompressData refuses it with exactly one compressor error naming it,
    // and the writer refuses it too.
    EXPECT_FALSE(rig::DecompressData(3, false, 7, source.data(), 2, 4, 7, out.data()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, rig::ErrorLogMessage);
    EXPECT_EQ(messages[0].origin, rig::CompressorLogMessage);
    EXPECT_EQ(messages[0].text, "Unrecognized compression type 3");
    EXPECT_FALSE(CompressSection(3, bytes.data(), 2, 4, 7, false, stored));

    // Fewer stored bytes than the section expands to.
    EXPECT_FALSE(rig::DecompressData(rig::NoCompression, false, 6, source.data(), 2, 4, 7, out.data()));
    // The unknown type and the short stored section each add one compressor error.
    EXPECT_EQ(CompressorErrors(), 2);
}

// Every malformed section kind, in both byte orders, must fail with exactly one compressor error
// and keep its accesses inside Expand's exact-size buffers.
TEST_F(DecompressTest, HostileSectionsFailWithACompressorErrorAndStayInsideTheirBuffers) {
    for (int32_t type : TYPES) {
        for (bool bigEndian : {false, true}) {
            for (HostileSectionKind kind : ALL_HOSTILE_SECTION_KINDS) {
                SCOPED_TRACE(Describe(type, bigEndian) + ": " + HostileSectionKindName(kind));
                const HostileSection section = MakeHostileSection(kind, type, bigEndian);
                // The stored bytes must at least hold the section headers.
                ASSERT_GE(section.stored.size(), static_cast<size_t>(rig::LZ_SECTION_HEADER_BYTES));
                messages.clear();
                std::vector<uint8_t> out;
                EXPECT_FALSE(Expand(type, bigEndian, section.stored,
                                    {section.stops[0], section.stops[1], section.stops[2]}, out));
                EXPECT_EQ(CompressorErrors(), 1);
            }
        }
    }
}

// Each malformed kind must be refused once, with a message containing its own text; only
// little-endian sections are checked here.
TEST_F(DecompressTest, EachHostileSectionIsRefusedForItsOwnReason) {
    const struct {
        HostileSectionKind kind;
        const char* message;
    } cases[] = {
        {HostileSectionKind::DistanceBeforeStart, "copies from before the section start"},
        {HostileSectionKind::LengthPastEnd, "copies past the section end"},
        {HostileSectionKind::LiteralRangeTooLarge, "literal range 257"},
        {HostileSectionKind::LiteralAlphabetTooLarge, "literals 257"},
        {HostileSectionKind::LengthAlphabetTooLarge, "length codes 66/"},
        {HostileSectionKind::WindowTooLarge, "window 262144"},
        {HostileSectionKind::HighAlphabetTooLarge, "asks for more than the decoder holds"},
        {HostileSectionKind::StreamCut, "reads past its stored bytes"},
        {HostileSectionKind::StopsOutOfOrder, "Section stops 81, 80, 120 are not in order"},
        {HostileSectionKind::ModelFull, "model that holds its whole alphabet"},
        {HostileSectionKind::EmptyValueRange, "reads a value from an empty range"},
    };
    for (int32_t type : TYPES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(Describe(type, false) + ": " + HostileSectionKindName(c.kind));
            const HostileSection section = MakeHostileSection(c.kind, type, false);
            messages.clear();
            std::vector<uint8_t> out;
            EXPECT_FALSE(
                Expand(type, false, section.stored, {section.stops[0], section.stops[1], section.stops[2]}, out));
            EXPECT_EQ(Errors(c.message), 1);
        }
    }
}

// Negative stops, decreasing stops and a negative size are all refused for types 0, 1 and 2. The
// swap flag is set, yet neither the source nor the destination changes, so the check comes before
// any byte swapping or writing.
TEST_F(DecompressTest, StopsOutOfOrderAreRefusedBeforeAnythingIsDecoded) {
    const Stops cases[] = {{-1, 0, 10}, {5, 4, 10}, {0, 11, 10}, {0, 0, -4}};
    std::vector<uint8_t> source(64, 0);
    std::vector<uint8_t> before(source);
    for (int32_t type : {0, 1, 2}) {
        for (const Stops& stops : cases) {
            messages.clear();
            std::vector<uint8_t> out(16, 0x77);
            EXPECT_FALSE(
                rig::DecompressData(type, true, 64, source.data(), stops.stop0, stops.stop1, stops.stop2, out.data()));
            EXPECT_EQ(Errors("are not in order"), 1);
            EXPECT_EQ(out, std::vector<uint8_t>(16, 0x77));
            EXPECT_EQ(source, before) << "nothing swapped";
        }
    }
}

// 35 stored bytes cannot hold the 36 header bytes, so the section is refused before decoding.
TEST_F(DecompressTest, SectionsShorterThanTheirHeadersAreRefused) {
    for (int32_t type : TYPES) {
        messages.clear();
        std::vector<uint8_t> source(40, 0);
        std::vector<uint8_t> out(4);
        EXPECT_FALSE(rig::DecompressData(type, false, 35, source.data(), 4, 4, 4, out.data()));
        EXPECT_EQ(Errors("shorter than its 36 header bytes"), 1);
    }
}

// The next OS heap allocation is made to fail, so the decompressor cannot get its state block; it
// reports this once under its own name and the section fails. The failure count is reset after
// each type.
TEST_F(DecompressTest, AStateBlockThatCannotBeHadFailsTheSection) {
    const std::vector<uint8_t> bytes = MixedSection(2000, 3);
    for (int32_t type : TYPES) {
        std::vector<uint8_t> stored;
        ASSERT_TRUE(CompressSection(type, bytes.data(), 500, 1000, 2000, HOST_BIG_ENDIAN, stored));
        messages.clear();
        HostFailNextOSHeapAllocations(1);
        std::vector<uint8_t> out;
        EXPECT_FALSE(Expand(type, HOST_BIG_ENDIAN, stored, {500, 1000, 2000}, out));
        const std::string expected =
            type == rig::Voduz1Compression ? "Voduz1Decompress unable to alloc" : "Rezad0Decompress unable to alloc";
        EXPECT_EQ(Errors(expected), 1);
        EXPECT_EQ(CompressorErrors(), 1);
        HostFailNextOSHeapAllocations(0);
    }
}

// A stream cut by a few bytes reads into the padding: its outcome must not
// depend on what the loader left there.
TEST_F(DecompressTest, ThePaddingReadsAsZeroWhateverTheLoaderLeftThere) {
    const std::vector<uint8_t> bytes = MixedSection(777, 9);
    for (int32_t type : TYPES) {
        std::vector<uint8_t> stored;
        ASSERT_TRUE(CompressSection(type, bytes.data(), 0, 300, 777, false, stored));
        // Cuts of 0 to 7 bytes are taken from the stored end, and each cut is decoded twice, once
        // with four padding bytes of 0x00 and once with 0xFF.
        for (size_t cut = 0; cut < 8; ++cut) {
            SCOPED_TRACE(Describe(type, false) + " cut " + std::to_string(cut));
            const int32_t size = static_cast<int32_t>(stored.size() - cut);
            std::vector<uint8_t> outs[2];
            bool decoded[2];
            for (int fill = 0; fill < 2; ++fill) {
                std::vector<uint8_t> buffer(stored.begin(), stored.begin() + size);
                buffer.resize(buffer.size() + 4, fill == 0 ? 0x00 : 0xFF);
                outs[fill].assign(777, 0);
                decoded[fill] =
                    rig::DecompressData(type, HOST_BIG_ENDIAN, size, buffer.data(), 0, 300, 777, outs[fill].data());
                // Whatever the padding held before, DecompressData leaves it zeroed.
                EXPECT_EQ(std::vector<uint8_t>(buffer.end() - 4, buffer.end()), std::vector<uint8_t>(4, 0));
            }
            // Both fills must give the same success and the same bytes, and the uncut stream must
            // also decode correctly.
            EXPECT_EQ(decoded[0], decoded[1]);
            EXPECT_EQ(outs[0], outs[1]);
            if (cut == 0) {
                EXPECT_TRUE(decoded[0]);
                EXPECT_EQ(outs[0], std::vector<uint8_t>(bytes.begin(), bytes.begin() + 777));
            }
        }
    }
}

// Only the two LZ types need four padding bytes after their stored data; stored sections and
// unknown types need none, and the Voduz1 compress and decompress buffers each need eight.
TEST_F(DecompressTest, ThePaddingSizesPerType) {
    EXPECT_EQ(rig::GetCompressedBytesPaddingSize(rig::NoCompression), 0);
    EXPECT_EQ(rig::GetCompressedBytesPaddingSize(rig::Rezad0Compression), 4);
    EXPECT_EQ(rig::GetCompressedBytesPaddingSize(rig::Voduz1Compression), 4);
    EXPECT_EQ(rig::GetCompressedBytesPaddingSize(7), 0);
    EXPECT_EQ(rig::GetVoduz1CompressBufferPaddingSize(), 8);
    EXPECT_EQ(rig::GetVoduz1DecompressBufferPaddingSize(), 8);
}

}  // namespace
