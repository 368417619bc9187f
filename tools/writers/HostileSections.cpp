/*
 * Builds one compressed section per HostileSectionKind, each faulty in a single way. Header faults
 * go through OneRun, which counts a header from real steps and then lets a lambda overwrite one
 * field before writing. Stream faults start from a real compression of pseudo-random bytes and
 * then cut its stored bytes or move a stop. The two model faults write the headers and a single
 * length code by hand, with the range coder for Voduz1 and the bit-wise coder for any other type.
 */
#include "tools/writers/HostileSections.h"

#include "ModelRuntime/Decompress.h"
#include "tools/writers/BitwiseEncoder.h"
#include "tools/writers/LzSectionWriter.h"
#include "tools/writers/RangeEncoder.h"
#include "tools/writers/SectionCompressor.h"

using namespace rig;

namespace {

// One run of steps, its header counted from them.
HostileSection OneRun(int32_t type, bool bigEndian, std::vector<LzStep> steps, int32_t stop,
                      void (*adjust)(int32_t type, lz_stream_header& header) = nullptr) {
    LzRun runs[LZ_RUN_COUNT];
    // Only run 0 gets steps and a counted header; runs 1 and 2 keep zeroed headers and no steps,
    // so they code nothing.
    runs[0].header = CountLzStreamHeader(type, steps, 0);
    runs[0].steps = std::move(steps);
    if (adjust) {
        // The adjustment comes after counting, so the steps fit the counted header and only the
        // overwritten field is at fault.
        adjust(type, runs[0].header);
    }
    HostileSection section;
    WriteLzSection(type, runs, bigEndian, section.stored);
    // The stops are equal because the empty runs 1 and 2 add no output.
    section.stops[0] = section.stops[1] = section.stops[2] = stop;
    return section;
}

std::vector<LzStep> ThreeLiterals() { return {LzStep::Literal('a'), LzStep::Literal('b'), LzStep::Literal('c')}; }

// Bytes that compress poorly, so that their coded stream is long.
std::vector<uint8_t> Noise(int32_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    uint32_t state = 0x12345678u;
    for (uint8_t& byte : bytes) {
        // A linear congruential step with a fixed seed, keeping the top byte, so every call
        // returns the same bytes.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

HostileSection Compressed(int32_t type, bool bigEndian, int32_t stop0, int32_t stop1, int32_t stop2) {
    // Exactly stop2 bytes, split into the three runs at stop0 and stop1.
    const std::vector<uint8_t> bytes = Noise(stop2);
    HostileSection section;
    CompressSection(type, bytes.data(), stop0, stop1, stop2, bigEndian, section.stored);
    section.stops[0] = stop0;
    section.stops[1] = stop1;
    section.stops[2] = stop2;
    return section;
}

// A section whose run 0 codes a single literal length code (0) under
// `header`, and nothing after it.
template <typename Encoder, typename Model>
HostileSection LengthCodeOnly(const lz_stream_header& header, bool bigEndian) {
    LzRun runs[LZ_RUN_COUNT];
    runs[0].header = header;
    HostileSection section;
    // The headers of all three runs go first, runs 1 and 2 zeroed, then the coded stream.
    AppendLzSectionHeaders(runs, bigEndian, section.stored);
    Encoder encoder;
    // The model for previous code 0, the one LzRunWriter also uses for a run's first step, opened
    // with that writer's arguments.
    Model lengths(LZ_LENGTH_CODES - 1, LengthAlphabet(header, 0));
    lengths.Encode(encoder, 0, LZ_LENGTH_CODES);
    for (auto unit : encoder.Finish()) {
        // Bit-wise coder output is 32-bit words in the file's byte order; range coder bytes are
        // appended as they are.
        if constexpr (sizeof(unit) == 4) {
            AppendWord(unit, bigEndian, section.stored);
        } else {
            section.stored.push_back(unit);
        }
    }
    // All stops are 1 because the only step is one literal.
    section.stops[0] = section.stops[1] = section.stops[2] = 1;
    return section;
}

}  // namespace

const char* HostileSectionKindName(HostileSectionKind kind) {
    switch (kind) {
        case HostileSectionKind::DistanceBeforeStart:
            return "DistanceBeforeStart";
        case HostileSectionKind::LengthPastEnd:
            return "LengthPastEnd";
        case HostileSectionKind::LiteralRangeTooLarge:
            return "LiteralRangeTooLarge";
        case HostileSectionKind::LiteralAlphabetTooLarge:
            return "LiteralAlphabetTooLarge";
        case HostileSectionKind::LengthAlphabetTooLarge:
            return "LengthAlphabetTooLarge";
        case HostileSectionKind::WindowTooLarge:
            return "WindowTooLarge";
        case HostileSectionKind::HighAlphabetTooLarge:
            return "HighAlphabetTooLarge";
        case HostileSectionKind::StreamCut:
            return "StreamCut";
        case HostileSectionKind::StopsOutOfOrder:
            return "StopsOutOfOrder";
        case HostileSectionKind::ModelFull:
            return "ModelFull";
        case HostileSectionKind::EmptyValueRange:
            return "EmptyValueRange";
    }
    return "";
}

HostileSection MakeHostileSection(HostileSectionKind kind, int32_t type, bool bigEndian) {
    switch (kind) {
        case HostileSectionKind::DistanceBeforeStart:
            // At position 1 a distance of 4 still fits the ranges new offset parts come from.
            return OneRun(type, bigEndian, {LzStep::Literal('A'), LzStep::Match(1, 4)}, 3);
        case HostileSectionKind::LengthPastEnd:
            // Code 64 is the longest match and distance 1 repeats the 'A', yet the section stops
            // at 100 bytes, well short of the match's end.
            return OneRun(type, bigEndian, {LzStep::Literal('A'), LzStep::Match(64, 1)}, 100);
        case HostileSectionKind::LiteralRangeTooLarge:
            return OneRun(type, bigEndian, ThreeLiterals(), 3,
                          [](int32_t, lz_stream_header& header) { header.LiteralRange = LZ_MAX_LITERAL_RANGE + 1; });
        case HostileSectionKind::LiteralAlphabetTooLarge:
            return OneRun(type, bigEndian, ThreeLiterals(), 3, [](int32_t, lz_stream_header& header) {
                header.LiteralAlphabet = LZ_MAX_LITERAL_ALPHABET + 1;
            });
        case HostileSectionKind::LengthAlphabetTooLarge:
            return OneRun(type, bigEndian, ThreeLiterals(), 3, [](int32_t, lz_stream_header& header) {
                header.LengthAlphabets[0] = LZ_MAX_LENGTH_ALPHABET + 1;
            });
        case HostileSectionKind::WindowTooLarge:
            return OneRun(type, bigEndian, ThreeLiterals(), 3,
                          [](int32_t, lz_stream_header& header) { header.Window = VODUZ1_MAX_WINDOW + 1; });
        case HostileSectionKind::HighAlphabetTooLarge:
            return OneRun(type, bigEndian, ThreeLiterals(), 3, [](int32_t type, lz_stream_header& header) {
                // One more high offset than the window has.
                if (type == Voduz1Compression) {
                    // The window is set first so that the high count comes from the very window
                    // the decoder checks against.
                    header.Window = 1023;
                    header.HighField = voduz1::HighCount(header.Window) << 10;
                } else {
                    header.Window = 8;
                    header.HighField = rezad0::HighCount(header.Window) + 1;
                }
            });
        case HostileSectionKind::StreamCut: {
            HostileSection section = Compressed(type, bigEndian, 400, 800, 1200);
            // Keeps the headers whole and drops half of the coded bytes after them, so the cut
            // falls inside the stream and never in a header.
            section.stored.resize(LZ_SECTION_HEADER_BYTES + (section.stored.size() - LZ_SECTION_HEADER_BYTES) / 2);
            return section;
        }
        case HostileSectionKind::StopsOutOfOrder: {
            HostileSection section = Compressed(type, bigEndian, 40, 80, 120);
            // The stored bytes still decode as 40, 80, 120; only stop 0 now lies one past stop 1.
            section.stops[0] = 81;
            return section;
        }
        case HostileSectionKind::ModelFull: {
            lz_stream_header header{};
            // Only the literal fields are set; every other field, the length alphabets among them,
            // stays zero.
            header.LiteralRange = 256;
            header.LiteralAlphabet = 1;
            return type == Voduz1Compression ? LengthCodeOnly<RangeEncoder, RangeModelEncoder>(header, bigEndian)
                                             : LengthCodeOnly<BitwiseEncoder, BitwiseModelEncoder>(header, bigEndian);
        }
        case HostileSectionKind::EmptyValueRange: {
            lz_stream_header header{};
            // LiteralRange and Window stay zero, while the alphabets of 1 let the lone length code
            // be read.
            header.LiteralAlphabet = 1;
            header.LengthAlphabets[0] = 1;
            return type == Voduz1Compression ? LengthCodeOnly<RangeEncoder, RangeModelEncoder>(header, bigEndian)
                                             : LengthCodeOnly<BitwiseEncoder, BitwiseModelEncoder>(header, bigEndian);
        }
    }
    // An unlisted kind yields an empty section with zero stops.
    return {};
}
