#pragma once
// The 31-bit bit-wise arithmetic decoder, which reads its input bit by bit from
// 32-bit words, and its adaptive model whose cumulative counts are kept in 16
// buckets. Rezad0 sections and version 0 of the Zere texture coding use them;
// Voduz1 uses the range decoder instead. The model follows the same escape
// protocol for new symbols as the range decoder's.
//
// The hot operations are inline: the section decoders call them per symbol.

#include <array>
#include <cstdint>
#include <cstring>

namespace rig::bitwise {

// The decoder. High, Low and Code are 31-bit values (bit 30 is the top). The
// stream is 32-bit words in host order; bits are taken from bit 0 of each word
// up, and each is shifted into Code from below. Words are read only below End:
// a word that reaches past it reads as zero and sets Overrun.
struct _ARITHBITS {
    const uint8_t* Next;  // the next input word
    const uint8_t* Start;
    uint32_t Buffer;    // the unread bits of the current word, next bit lowest
    uint32_t BitCount;  // bits in Buffer
    uint32_t High;
    uint32_t Low;
    uint32_t Code;
    const uint8_t* End;
    bool Overrun;
};

// What Arith_decompress hands back, as for the range decoder's model.
constexpr int32_t ARITH_NEW_SYMBOL = 0x10000;
constexpr int32_t ARITH_DECODE_ERROR = -1;

constexpr uint32_t ARITH_BUCKETS = 16;
// A decode that finds this total first rescales.
constexpr uint32_t ARITH_RESCALE_TOTAL = 16384;
constexpr uint16_t ARITH_ESCAPE_COUNT = 3;

// One model; Counts and Symbols follow it in the same block.
struct ARITHDATA {
    uint16_t Ends[ARITH_BUCKETS];  // cumulative count at the end of each bucket; Ends[15] is the total
    uint16_t SymbolCount;          // symbols held (slots 1 to SymbolCount)
    uint16_t BucketLimit;          // 15 x BucketWidth: slots from it on lie in bucket 15
    uint16_t BucketShift;          // log2 of BucketWidth (15 when buckets are off)
    uint32_t BucketWidth;          // slots per bucket (0 when buckets are off)
    uint16_t AlphabetSize;         // the most symbols the model can hold
    uint16_t* Symbols;             // per slot; slot 0 holds none
    uint16_t* EncoderTable;        // slot of each symbol value 0..M for an encoder; null when decoding
    uint16_t* Counts;              // per slot; slot 0 is the escape
};

// Decoder.
// Starts on a word stream: the first word's bits 0-30 become Code, bit 0 on top.
void ArithBitsStart(_ARITHBITS& state, const uint8_t* words, const uint8_t* end);

inline uint32_t ArithBitsFetchWord(_ARITHBITS& state) {
    if (state.End - state.Next >= 4) {
        uint32_t word;
        std::memcpy(&word, state.Next, sizeof(word));
        state.Next += 4;
        return word;
    }
    state.Overrun = true;
    return 0;
}

constexpr std::array<uint8_t, 256> MakeReversedBytes() {
    std::array<uint8_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        uint32_t reversed = 0;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            reversed |= ((value >> bit) & 1u) << (7 - bit);
        }
        table[value] = static_cast<uint8_t>(reversed);
    }
    return table;
}
// Bits of one byte in reverse order.
inline constexpr std::array<uint8_t, 256> REVERSED_BYTE = MakeReversedBytes();

// The next `count` (1-8) stream bits, the first of them highest.
inline uint32_t ArithBitsTake(_ARITHBITS& state, uint32_t count) {
    uint32_t raw;
    if (state.BitCount >= count) {
        raw = state.Buffer & ((1u << count) - 1u);
        state.Buffer >>= count;
        state.BitCount -= count;
    } else {
        const uint32_t word = ArithBitsFetchWord(state);
        const uint32_t rest = count - state.BitCount;
        raw = state.Buffer | ((word & ((1u << rest) - 1u)) << state.BitCount);
        state.Buffer = word >> rest;
        state.BitCount = 32 - rest;
    }
    return static_cast<uint32_t>(REVERSED_BYTE[raw]) >> (8 - count);
}

// Shifts High, Low and Code left by `count` bits (High fills with ones).
inline void ArithBitsShift(_ARITHBITS& state, uint32_t count) {
    state.High = (state.High << count) | ((1u << count) - 1u);
    state.Low <<= count;
    state.Code = (state.Code << count) | ArithBitsTake(state, count);
}

// Narrows the interval to [start, start + size) of total and renormalises
// (remove_symbol).
inline void ArithBitsRemove(_ARITHBITS& state, uint32_t start, uint32_t size, uint32_t total) {
    const uint64_t range = static_cast<uint64_t>(state.High - state.Low) + 1u;
    state.High = state.Low + static_cast<uint32_t>(range * (start + size) / total) - 1u;
    state.Low = state.Low + static_cast<uint32_t>(range * start / total);
    if (((state.High ^ state.Low) & 0x40000000u) == 0) {
        // Top bits that agree are settled: eight and four at a time, then one.
        while (((state.High ^ state.Low) & 0x7F800000u) == 0) {
            ArithBitsShift(state, 8);
        }
        if (((state.High ^ state.Low) & 0x78000000u) == 0) {
            ArithBitsShift(state, 4);
        }
        while (((state.High ^ state.Low) & 0x40000000u) == 0) {
            ArithBitsShift(state, 1);
        }
    }
    // The interval straddles the middle: expand it around the middle.
    while ((state.Low & 0x20000000u) != 0 && (state.High & 0x20000000u) == 0) {
        state.High = (state.High << 1) | 0x40000001u;
        state.Low = (state.Low << 1) & 0x3FFFFFFEu;
        state.Code = ((state.Code ^ 0x20000000u) << 1) | ArithBitsTake(state, 1);
    }
    state.High &= 0x7FFFFFFFu;
    state.Low &= 0x7FFFFFFFu;
    state.Code &= 0x7FFFFFFFu;
}

// Where Code lies in [0, total), total >= 1.
inline uint32_t ArithBitsTarget(const _ARITHBITS& state, uint32_t total) {
    const uint64_t range = static_cast<uint64_t>(state.High - state.Low) + 1u;
    return static_cast<uint32_t>(((static_cast<uint64_t>(state.Code - state.Low) + 1u) * total - 1u) / range);
}

// A uniform value in [0, total), total >= 1, removed at once.
inline uint32_t ArithBitsGetValue(_ARITHBITS& state, uint32_t total) {
    const uint32_t value = ArithBitsTarget(state, total);
    ArithBitsRemove(state, value, 1, total);
    return value;
}

// Model. M is the largest symbol value the alphabet uses (it sizes an
// encoder's table), N the alphabet size (at most 65535).
int32_t Arith_decompress_alloc_size(int32_t alphabetSize);
int32_t Arith_compress_alloc_size(int32_t maxValue, int32_t alphabetSize);
// Zeroes and opens the model in `memory` (null passes through); an encoder
// passes the table that follows the model in its Arith_compress_alloc_size
// block (M + 1 entries), a decoder null.
ARITHDATA* Arith_open(void* memory, uint16_t* encoderTable, int32_t maxValue, int32_t alphabetSize);

// Chooses the buckets for `slots` slots (calc_best_shift).
void ArithChooseBuckets(ARITHDATA& model, uint32_t slots);

inline uint32_t ArithBucketOf(const ARITHDATA& model, uint32_t slot) {
    return slot < model.BucketLimit ? slot >> model.BucketShift : ARITH_BUCKETS - 1;
}
inline uint32_t ArithBucketFirstSlot(const ARITHDATA& model, uint32_t bucket) {
    return bucket < ARITH_BUCKETS - 1 ? bucket * model.BucketWidth : model.BucketLimit;
}

// Adds `amount` (which may be negative) to a slot's count and to the end of
// its bucket and of every later bucket (quick_increment_counts).
inline void ArithAddToSlot(ARITHDATA& model, uint32_t slot, int32_t amount) {
    model.Counts[slot] = static_cast<uint16_t>(model.Counts[slot] + amount);
    for (uint32_t b = ArithBucketOf(model, slot); b < ARITH_BUCKETS; ++b) {
        model.Ends[b] = static_cast<uint16_t>(model.Ends[b] + amount);
    }
}

// Halves the counts, drops slots at 1 or less and moves the largest to the
// start of the last partial bucket, with the buckets chosen anew.
void ArithRescale(ARITHDATA& model);
inline bool ArithRescaleIsDue(const ARITHDATA& model) { return model.Ends[ARITH_BUCKETS - 1] >= ARITH_RESCALE_TOTAL; }

// A new symbol takes the next slot with a count of 2; the escape retires once
// the alphabet is full. Returns the slot, or 0 when the model already holds
// its whole alphabet. Shared with the encoder.
uint32_t ArithAddSymbol(ARITHDATA& model);

// Decodes one symbol: a held symbol, ARITH_NEW_SYMBOL + the slot that receives
// a new one (the caller reads its value with ArithBitsGetValue for its own
// range and stores it with ArithSetNewSymbol), or ARITH_DECODE_ERROR.
inline int32_t Arith_decompress(ARITHDATA& model, _ARITHBITS& state) {
    if (ArithRescaleIsDue(model)) {
        ArithRescale(model);
    }
    const uint32_t total = model.Ends[ARITH_BUCKETS - 1];
    const uint32_t target = ArithBitsTarget(state, total);
    uint32_t bucket = 0;
    while (target >= model.Ends[bucket]) {
        ++bucket;
    }
    for (uint32_t b = bucket; b < ARITH_BUCKETS; ++b) {
        ++model.Ends[b];
    }
    uint32_t slot = ArithBucketFirstSlot(model, bucket);
    uint32_t start = bucket == 0 ? 0 : model.Ends[bucket - 1];
    while (start + model.Counts[slot] <= target) {
        start += model.Counts[slot];
        ++slot;
    }
    ArithBitsRemove(state, start, model.Counts[slot], total);
    ++model.Counts[slot];
    if (slot != 0) {
        return model.Symbols[slot];
    }
    const uint32_t added = ArithAddSymbol(model);
    return added == 0 ? ARITH_DECODE_ERROR : ARITH_NEW_SYMBOL + static_cast<int32_t>(added);
}

inline bool ArithIsNewSymbol(int32_t decoded) { return decoded >= ARITH_NEW_SYMBOL; }
inline void ArithSetNewSymbol(ARITHDATA& model, int32_t handle, uint32_t symbol) {
    model.Symbols[handle - ARITH_NEW_SYMBOL] = static_cast<uint16_t>(symbol);
}

}  // namespace rig::bitwise
