// Rezad0 sections: LZ steps coded with the bit-wise arithmetic decoder and
// its bucketed models.

#include <algorithm>
#include <cstring>
#include <new>

#include "ModelRuntime/BitwiseDecoder.h"
#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/LzSection.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

using bitwise::_ARITHBITS;
using bitwise::ARITHDATA;

constexpr const char* NAME = "Rezad0";
constexpr int32_t MAX_HIGH_COUNT = (REZAD0_MAX_WINDOW >> 2) + 1;

// The decoder state of one run; its models follow it in the same block, each
// in a slot sized for the largest alphabet it may be opened with.
struct rezad0_state {
    ARITHDATA* Literals;
    ARITHDATA* Lengths[LZ_LENGTH_CODES];  // by the previous length code
    ARITHDATA* Low;
    ARITHDATA* High;
    int32_t LiteralRange;
    int32_t Window;
    int32_t LowCount;
    int32_t HighCount;
    int32_t Position;  // bytes this run has produced
    int32_t PreviousLength;
};

struct block_layout {
    int32_t lengthSize = bitwise::Arith_decompress_alloc_size(LZ_MAX_LENGTH_ALPHABET);
    int32_t literals = (static_cast<int32_t>(sizeof(rezad0_state)) + 15) & ~15;
    int32_t lengths = literals + bitwise::Arith_decompress_alloc_size(LZ_MAX_LITERAL_ALPHABET);
    int32_t low = lengths + LZ_LENGTH_CODES * lengthSize;
    int32_t high = low + bitwise::Arith_decompress_alloc_size(4);
    int32_t total = high + bitwise::Arith_decompress_alloc_size(MAX_HIGH_COUNT);
};

// What the shared run loop (DecodeLzRun) asks of a decoder.
class Rezad0Decoder {
public:
    Rezad0Decoder(char* block, _ARITHBITS& bits) : block(block), state(*new (block) rezad0_state{}), bits(bits) {}

    bool Open(const lz_stream_header& header, int32_t run) {
        const int32_t highAlphabet = rezad0::HighAlphabet(header.HighField);
        if (!CheckLzStreamHeader(NAME, run, header, REZAD0_MAX_WINDOW, highAlphabet,
                                 rezad0::HighCount(header.Window))) {
            return false;
        }
        state.LiteralRange = header.LiteralRange;
        state.Window = header.Window;
        state.LowCount = rezad0::LowCount(header.Window);
        state.HighCount = rezad0::HighCount(header.Window);
        state.Position = 0;
        state.PreviousLength = 0;
        state.Literals =
            bitwise::Arith_open(block + layout.literals, nullptr, header.LiteralRange - 1, header.LiteralAlphabet);
        for (int32_t code = 0; code < LZ_LENGTH_CODES; ++code) {
            state.Lengths[code] = bitwise::Arith_open(block + layout.lengths + code * layout.lengthSize, nullptr,
                                                      LZ_LENGTH_CODES - 1, LengthAlphabet(header, code));
        }
        state.Low = bitwise::Arith_open(block + layout.low, nullptr, state.LowCount - 1, state.LowCount);
        state.High = bitwise::Arith_open(block + layout.high, nullptr, state.HighCount - 1, highAlphabet);
        return true;
    }

    // high x 4 + low + 1; a new high part comes from the range that m allows.
    lz_failure Distance(_ARITHBITS& local, int32_t m, int32_t& distance) {
        int32_t low, high;
        lz_failure failure;
        if ((failure = DecodeLzSymbol(*state.Low, local, static_cast<uint32_t>(state.LowCount), low)) !=
                lz_failure::None ||
            (failure = DecodeLzSymbol(*state.High, local, rezad0::NewHighRange(m), high)) != lz_failure::None) {
            return failure;
        }
        distance = high * 4 + low + 1;
        return lz_failure::None;
    }

    ARITHDATA& Literals(int32_t) { return *state.Literals; }

    const block_layout layout;
    char* block;
    rezad0_state& state;
    _ARITHBITS& bits;
};

}  // namespace

bool Rezad0Decompress(bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes, int32_t stop0,
                      int32_t stop1, int32_t stop2, void* destination) {
    if (!CheckLzSection(NAME, compressedSize, compressedBytes, stop0, stop1, stop2, destination)) {
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(compressedBytes);
    // Headers and coded stream alike are 32-bit words in the file's order.
    if (fileIsByteReversed) {
        Reverse32(compressedSize, bytes);
    }
    const uint8_t* end = ZeroLzPadding(bytes, compressedSize, GetCompressedBytesPaddingSize(Rezad0Compression));
    uint32_t words[LZ_RUN_COUNT * LZ_STREAM_HEADER_WORDS];
    std::memcpy(words, bytes, sizeof(words));
    _ARITHBITS bits;
    bitwise::ArithBitsStart(bits, bytes + LZ_SECTION_HEADER_BYTES, end);

    return DecodeLzSection<Rezad0Decoder>(NAME, block_layout{}.total, bits, words, stop0, stop1, stop2,
                                          static_cast<uint8_t*>(destination));
}

}  // namespace rig
