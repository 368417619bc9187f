#pragma once
// Compressed sections that a decoder must refuse, each for one reason and
// otherwise well formed, for the bounds tests and as fuzzing seeds.

#include <cstdint>
#include <vector>

enum class HostileSectionKind {
    DistanceBeforeStart,      // a match reaching three bytes before the section start
    LengthPastEnd,            // a match of 512 bytes near the end of the section
    LiteralRangeTooLarge,     // a header whose literal values reach 257
    LiteralAlphabetTooLarge,  // a header with 257 distinct literals
    LengthAlphabetTooLarge,   // a header with 66 distinct codes in a length model
    WindowTooLarge,           // a header whose window is beyond the decoder's
    HighAlphabetTooLarge,     // more high offsets than the header's window allows
    StreamCut,                // the stored bytes end in the middle of the coded stream
    StopsOutOfOrder,          // stop 0 beyond stop 1
    ModelFull,                // a length model with an empty alphabet asked for a code
    EmptyValueRange,          // a new literal in range 0 (Voduz1) or a match in window 0 (Rezad0)
};

inline constexpr HostileSectionKind ALL_HOSTILE_SECTION_KINDS[] = {
    HostileSectionKind::DistanceBeforeStart,    HostileSectionKind::LengthPastEnd,
    HostileSectionKind::LiteralRangeTooLarge,   HostileSectionKind::LiteralAlphabetTooLarge,
    HostileSectionKind::LengthAlphabetTooLarge, HostileSectionKind::WindowTooLarge,
    HostileSectionKind::HighAlphabetTooLarge,   HostileSectionKind::StreamCut,
    HostileSectionKind::StopsOutOfOrder,        HostileSectionKind::ModelFull,
    HostileSectionKind::EmptyValueRange,
};

struct HostileSection {
    std::vector<uint8_t> stored;  // without the padding
    int32_t stops[3] = {};
};

const char* HostileSectionKindName(HostileSectionKind kind);
// For compression type 1 (Rezad0) or 2 (Voduz1), headers in the given order.
HostileSection MakeHostileSection(HostileSectionKind kind, int32_t compressionType, bool bigEndian);
