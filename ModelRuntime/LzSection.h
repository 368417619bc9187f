#pragma once
// What the Rezad0 and Voduz1 decoders share: the checks of a section's
// arguments and headers, the bounded match copy and the loop over the three
// output runs. Every refusal logs a Compressor error.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ModelRuntime/BitwiseDecoder.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/LzStream.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/RangeDecoder.h"

namespace rig {

enum class lz_failure {
    None,
    ModelFull,       // a new symbol for a model that holds its whole alphabet
    EmptyRange,      // a new value read from an empty range
    DistanceTooFar,  // a match reaching before the section start
    LengthTooLong,   // a match reaching past the section end
    Overrun,         // the stream read past its stored bytes and their padding
};

// stop0 <= stop1 <= stop2, none negative.
bool CheckSectionStops(int32_t stop0, int32_t stop1, int32_t stop2);
// Stops in order, buffers present and the stream headers inside the stored bytes.
bool CheckLzSection(const char* decoder, int32_t compressedSize, const void* compressedBytes, int32_t stop0,
                    int32_t stop1, int32_t stop2, const void* destination);
// A run's header against what the decoder's state block holds.
bool CheckLzStreamHeader(const char* decoder, int32_t run, const lz_stream_header& header, int32_t maxWindow,
                         int32_t highAlphabet, int32_t highCount);
void LogLzFailure(const char* decoder, lz_failure failure, int32_t run, int32_t produced);

// The padding behind the stored bytes, which a decoder may read past the end
// of a stream, reads as zero whatever the loader left there, so that a
// section always decodes alike; returns the end of what may be read.
inline uint8_t* ZeroLzPadding(uint8_t* bytes, int32_t compressedSize, int32_t paddingSize) {
    std::memset(bytes + compressedSize, 0, static_cast<size_t>(paddingSize));
    return bytes + compressedSize + paddingSize;
}

static_assert(range::ARITH_NEW_SYMBOL == bitwise::ARITH_NEW_SYMBOL && range::ARITH_DECODE_ERROR < 0 &&
              bitwise::ARITH_DECODE_ERROR < 0);

// One symbol with either decoder's model; a new one's value is read from
// [0, newRange) and stored in its slot.
template <typename Model, typename Bits>
inline lz_failure DecodeLzSymbol(Model& model, Bits& bits, uint32_t newRange, int32_t& value) {
    value = Arith_decompress(model, bits);
    if (value < range::ARITH_NEW_SYMBOL) {
        return value < 0 ? lz_failure::ModelFull : lz_failure::None;
    }
    if (newRange == 0) {
        return lz_failure::EmptyRange;
    }
    const uint32_t symbol = ArithBitsGetValue(bits, newRange);
    ArithSetNewSymbol(model, value, symbol);
    value = static_cast<int32_t>(symbol);
    return lz_failure::None;
}

// Copies `length` bytes from `distance` back, forwards, so that an overlapping
// copy repeats the pattern. The caller has checked both against the section.
inline void CopyMatch(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* from = out - distance;
    if (distance >= length) {
        std::memcpy(out, from, length);
        return;
    }
    if (distance == 1) {
        std::memset(out, *from, length);
        return;
    }
    // Chunks no longer than the distance never read what they write.
    if (distance >= 8) {
        for (; length >= 8; length -= 8, out += 8, from += 8) {
            std::memcpy(out, from, 8);
        }
    }
    for (; length > 0; --length) {
        *out++ = *from++;
    }
}

// The steps of one run up to its stop, for either decoder. The decoder holds
// `state` (its models and the run's window, literal range, position and
// previous length code) and `bits`, and tells the literal model of a section
// offset (Literals) and how a match's distance is read (Distance, given
// m = min(W, position)).
template <typename Decoder>
lz_failure DecodeLzRun(Decoder& decoder, uint8_t* __restrict destination, int32_t& produced, int32_t stop,
                       int32_t end) {
    // Kept in locals while decoding: byte stores could alias the state.
    auto bits = decoder.bits;
    auto& state = decoder.state;
    int32_t out = produced;
    int32_t position = state.Position;
    int32_t previous = state.PreviousLength;
    lz_failure failure = lz_failure::None;
    while (out < stop) {
        int32_t code;
        if ((failure = DecodeLzSymbol(*state.Lengths[previous], bits, LZ_LENGTH_CODES, code)) != lz_failure::None) {
            break;
        }
        previous = code;
        if (code == 0) {
            int32_t literal;
            if ((failure = DecodeLzSymbol(decoder.Literals(out), bits, static_cast<uint32_t>(state.LiteralRange),
                                          literal)) != lz_failure::None) {
                break;
            }
            destination[out++] = static_cast<uint8_t>(literal);
            ++position;
        } else {
            const int32_t length = MatchLength(code);
            int32_t distance;
            if ((failure = decoder.Distance(bits, std::min(state.Window, position), distance)) != lz_failure::None) {
                break;
            }
            // Parts read past the stored bytes are no distance at all.
            if (bits.Overrun) {
                break;
            }
            if (distance > out) {
                failure = lz_failure::DistanceTooFar;
                break;
            }
            if (length > end - out) {
                failure = lz_failure::LengthTooLong;
                break;
            }
            CopyMatch(destination + out, static_cast<uint32_t>(distance), static_cast<uint32_t>(length));
            out += length;
            position += length;
        }
        if (bits.Overrun) {
            break;
        }
    }
    if (failure == lz_failure::None && bits.Overrun) {
        failure = lz_failure::Overrun;
    }
    decoder.bits = bits;
    produced = out;
    state.Position = position;
    state.PreviousLength = previous;
    return failure;
}

// Decodes the three runs with a Decoder made over one state block of
// `blockSize` bytes (a block that cannot be had fails the section): a run
// whose stop the output has already reached decodes nothing and leaves its
// models as they are; otherwise the decoder opens its models from the run's
// header (Open logs a refusal) and decodes steps up to the run's stop.
// `produced` continues across runs, so a match may copy from an earlier run.
template <typename Decoder, typename Bits>
bool DecodeLzSection(const char* name, int32_t blockSize, Bits& bits,
                     const uint32_t words[LZ_RUN_COUNT * LZ_STREAM_HEADER_WORDS], int32_t stop0, int32_t stop1,
                     int32_t stop2, uint8_t* destination) {
    char* block = static_cast<char*>(RIG_ALLOCATE(16, blockSize));
    if (!block) {
        RIG_ERROR(CompressorLogMessage, "%sDecompress unable to alloc %d bytes", name, blockSize);
        return false;
    }
    Decoder decoder(block, bits);
    const int32_t stops[LZ_RUN_COUNT] = {stop0, stop1, stop2};
    int32_t produced = 0;
    bool decoded = true;
    for (int32_t run = 0; run < LZ_RUN_COUNT && decoded; ++run) {
        if (produced >= stops[run]) {
            continue;
        }
        decoded = decoder.Open(UnpackLzStreamHeader(words + run * LZ_STREAM_HEADER_WORDS), run);
        const lz_failure failure =
            decoded ? DecodeLzRun(decoder, destination, produced, stops[run], stop2) : lz_failure::None;
        if (failure != lz_failure::None) {
            LogLzFailure(name, failure, run, produced);
            decoded = false;
        }
    }
    RIG_DEALLOCATE(block);
    return decoded;
}

}  // namespace rig
