// Voduz1 sections: LZ steps coded with the range decoder and its adaptive
// models.

#include <algorithm>
#include <cstring>
#include <new>

#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/LzSection.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/RangeDecoder.h"

namespace rig {

namespace {

using range::_ARITHBITS;
using range::ARITHDATA;

constexpr const char* NAME = "Voduz1";
constexpr int32_t LITERAL_MODELS = 4;
constexpr int32_t MAX_HIGH_COUNT = (VODUZ1_MAX_WINDOW >> 10) + 1;

// The decoder state of one run; its models follow it in the same block, each
// in a slot sized for the largest alphabet it may be opened with.
struct voduz1_state {
    ARITHDATA* Literals[LITERAL_MODELS];  // by the byte's section offset modulo 4
    ARITHDATA* Lengths[LZ_LENGTH_CODES];  // by the previous length code
    ARITHDATA* Low;
    ARITHDATA* High;
    ARITHDATA* Mids[MAX_HIGH_COUNT];  // by the high offset
    int32_t LiteralRange;
    int32_t Window;
    int32_t LowCount;
    int32_t MidCount;
    int32_t HighCount;
    int32_t Position;  // bytes this run has produced
    int32_t PreviousLength;
};

struct block_layout {
    int32_t literalSize = range::Arith_decompress_alloc_size(LZ_MAX_LITERAL_ALPHABET);
    int32_t lengthSize = range::Arith_decompress_alloc_size(LZ_MAX_LENGTH_ALPHABET);
    int32_t lowSize = range::Arith_decompress_alloc_size(4);
    int32_t highSize = range::Arith_decompress_alloc_size(MAX_HIGH_COUNT);
    int32_t midSize = range::Arith_decompress_alloc_size(voduz1::MAX_MID_COUNT);
    int32_t literals = (static_cast<int32_t>(sizeof(voduz1_state)) + 15) & ~15;
    int32_t lengths = literals + LITERAL_MODELS * literalSize;
    int32_t low = lengths + LZ_LENGTH_CODES * lengthSize;
    int32_t high = low + lowSize;
    int32_t mids = high + highSize;
    int32_t total = mids + MAX_HIGH_COUNT * midSize;
};

// What the shared run loop (DecodeLzRun) asks of a decoder.
class Voduz1Decoder {
public:
    Voduz1Decoder(char* block, _ARITHBITS& bits) : block(block), state(*new (block) voduz1_state{}), bits(bits) {}

    bool Open(const lz_stream_header& header, int32_t run) {
        const int32_t highAlphabet = voduz1::HighAlphabet(header.HighField);
        if (!CheckLzStreamHeader(NAME, run, header, VODUZ1_MAX_WINDOW, highAlphabet,
                                 voduz1::HighCount(header.Window))) {
            return false;
        }
        state.LiteralRange = header.LiteralRange;
        state.Window = header.Window;
        state.LowCount = voduz1::LowCount(header.Window);
        state.MidCount = voduz1::MidCount(header.Window);
        state.HighCount = voduz1::HighCount(header.Window);
        state.Position = 0;
        state.PreviousLength = 0;
        for (int32_t i = 0; i < LITERAL_MODELS; ++i) {
            state.Literals[i] = range::Arith_open(block + layout.literals + i * layout.literalSize, nullptr,
                                                  header.LiteralRange - 1, header.LiteralAlphabet);
        }
        for (int32_t code = 0; code < LZ_LENGTH_CODES; ++code) {
            state.Lengths[code] = range::Arith_open(block + layout.lengths + code * layout.lengthSize, nullptr,
                                                    LZ_LENGTH_CODES - 1, LengthAlphabet(header, code));
        }
        state.Low = range::Arith_open(block + layout.low, nullptr, state.LowCount - 1, state.LowCount);
        state.High = range::Arith_open(block + layout.high, nullptr, state.HighCount - 1, highAlphabet);
        for (int32_t high = 0; high < state.HighCount; ++high) {
            state.Mids[high] = range::Arith_open(block + layout.mids + high * layout.midSize, nullptr,
                                                 state.MidCount - 1, state.MidCount);
        }
        return true;
    }

    // high x 1024 + mid x 4 + low + 1; new parts come from the ranges that m allows.
    lz_failure Distance(_ARITHBITS& local, int32_t m, int32_t& distance) {
        int32_t low, high, mid;
        lz_failure failure;
        if ((failure = DecodeLzSymbol(*state.Low, local, static_cast<uint32_t>(state.LowCount), low)) !=
                lz_failure::None ||
            (failure = DecodeLzSymbol(*state.High, local, voduz1::NewHighRange(m), high)) != lz_failure::None ||
            (failure = DecodeLzSymbol(*state.Mids[high], local, voduz1::NewMidRange(m), mid)) != lz_failure::None) {
            return failure;
        }
        distance = high * 1024 + mid * 4 + low + 1;
        return lz_failure::None;
    }

    // The destination is at least 4-byte aligned: its address and the byte's
    // section offset agree modulo 4.
    ARITHDATA& Literals(int32_t offset) { return *state.Literals[offset & 3]; }

    const block_layout layout;
    char* block;
    voduz1_state& state;
    _ARITHBITS& bits;
};

}  // namespace

bool Voduz1Decompress(bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes, int32_t stop0,
                      int32_t stop1, int32_t stop2, void* destination) {
    if (!CheckLzSection(NAME, compressedSize, compressedBytes, stop0, stop1, stop2, destination)) {
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(compressedBytes);
    const uint8_t* end = ZeroLzPadding(bytes, compressedSize, GetCompressedBytesPaddingSize(Voduz1Compression));

    // Only the headers are words; the coded stream is bytes and never swapped.
    uint32_t words[LZ_RUN_COUNT * LZ_STREAM_HEADER_WORDS];
    std::memcpy(words, bytes, sizeof(words));
    if (fileIsByteReversed) {
        Reverse32(sizeof(words), words);
    }
    _ARITHBITS bits;
    range::ArithBitsGetStart(bits, bytes + LZ_SECTION_HEADER_BYTES, end);

    return DecodeLzSection<Voduz1Decoder>(NAME, block_layout{}.total, bits, words, stop0, stop1, stop2,
                                          static_cast<uint8_t*>(destination));
}

}  // namespace rig
