#pragma once
// The layout of a compressed section, shared by the Rezad0 and Voduz1
// decoders and by our encoders: three LZ stream headers of three 32-bit words
// in the file's byte order (one per output run: [0, First16Bit),
// [First16Bit, First8Bit), [First8Bit, ExpandedDataSize)), then one coded
// stream shared by the three runs. A step is a length code read with the
// length model of the previous code: 0 is one literal, 1-64 a match.

#include <algorithm>
#include <cstdint>

namespace rig {

constexpr int32_t LZ_RUN_COUNT = 3;
constexpr int32_t LZ_STREAM_HEADER_WORDS = 3;
constexpr int32_t LZ_SECTION_HEADER_BYTES = LZ_RUN_COUNT * LZ_STREAM_HEADER_WORDS * 4;

// Length codes 0-64, and one length model per previous code.
constexpr int32_t LZ_LENGTH_CODES = 65;
constexpr int32_t LZ_LAST_SHORT_CODE = 60;
// Lengths of codes 61-64.
constexpr int32_t long_lengths[4] = {128, 192, 256, 512};

inline int32_t MatchLength(int32_t code) {
    return code <= LZ_LAST_SHORT_CODE ? code + 1 : long_lengths[code - LZ_LAST_SHORT_CODE - 1];
}

// What the decoders' state blocks hold; a header asking for more is refused.
constexpr int32_t LZ_MAX_LITERAL_RANGE = 256;
constexpr int32_t LZ_MAX_LITERAL_ALPHABET = 256;
constexpr int32_t LZ_MAX_LENGTH_ALPHABET = LZ_LENGTH_CODES;
constexpr int32_t VODUZ1_MAX_WINDOW = 0x3FFFF;
constexpr int32_t REZAD0_MAX_WINDOW = 0x3FFF8;

struct lz_stream_header {
    int32_t LiteralRange;        // L: literal values lie in [0, L)
    int32_t Window;              // W: the largest match distance
    int32_t LiteralAlphabet;     // U: distinct literals per literal model
    int32_t HighField;           // B: sizes the high-offset model's alphabet
    int32_t LengthAlphabets[4];  // distinct codes in length models 0-15, 16-31, 32-47, 48-64
};

inline lz_stream_header UnpackLzStreamHeader(const uint32_t words[LZ_STREAM_HEADER_WORDS]) {
    lz_stream_header header;
    header.LiteralRange = static_cast<int32_t>(words[0] & 0x1FFu);
    header.Window = static_cast<int32_t>(words[0] >> 9);
    header.LiteralAlphabet = static_cast<int32_t>(words[1] & 0x1FFu);
    header.HighField = static_cast<int32_t>(words[1] >> 9);
    for (int32_t group = 0; group < 4; ++group) {
        header.LengthAlphabets[group] = static_cast<int32_t>((words[2] >> (24 - 8 * group)) & 0xFFu);
    }
    return header;
}

// Fields are cut to their widths.
inline void PackLzStreamHeader(const lz_stream_header& header, uint32_t words[LZ_STREAM_HEADER_WORDS]) {
    words[0] = (static_cast<uint32_t>(header.LiteralRange) & 0x1FFu) | static_cast<uint32_t>(header.Window) << 9;
    words[1] = (static_cast<uint32_t>(header.LiteralAlphabet) & 0x1FFu) | static_cast<uint32_t>(header.HighField) << 9;
    words[2] = 0;
    for (int32_t group = 0; group < 4; ++group) {
        words[2] |= (static_cast<uint32_t>(header.LengthAlphabets[group]) & 0xFFu) << (24 - 8 * group);
    }
}

// The alphabet of the length model that follows code `previous`.
inline int32_t LengthAlphabet(const lz_stream_header& header, int32_t previous) {
    return header.LengthAlphabets[std::min(previous >> 4, 3)];
}

// The models of one run and the ranges that new symbols are read from. A
// match of distance d is coded as its parts of d - 1: Voduz1 as high x 1024 +
// mid x 4 + low, Rezad0 as high x 4 + low; m = min(W, the run's position).
namespace voduz1 {
constexpr int32_t MAX_MID_COUNT = 256;
inline int32_t LowCount(int32_t window) { return std::min(window + 1, 4); }
inline int32_t MidCount(int32_t window) { return std::min((window >> 2) + 1, MAX_MID_COUNT); }
inline int32_t HighCount(int32_t window) { return (window >> 10) + 1; }
inline int32_t HighAlphabet(int32_t highField) { return (highField >> 10) + 1; }
inline uint32_t NewHighRange(int32_t m) { return static_cast<uint32_t>(m >> 10) + 1; }
inline uint32_t NewMidRange(int32_t m) { return m < 1024 ? static_cast<uint32_t>(m >> 2) + 1 : MAX_MID_COUNT; }
}  // namespace voduz1

namespace rezad0 {
inline int32_t LowCount(int32_t window) { return std::min(window, 4); }
inline int32_t HighCount(int32_t window) { return (window >> 2) + 1; }
inline int32_t HighAlphabet(int32_t highField) { return highField; }
inline uint32_t NewHighRange(int32_t m) { return static_cast<uint32_t>(m >> 2) + 1; }
}  // namespace rezad0

}  // namespace rig
