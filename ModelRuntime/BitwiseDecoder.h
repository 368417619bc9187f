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
    uint64_t Buffer;    // unread stream bits from the top down, the next one highest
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

// A word's bits in stream order, the first (bit 0) highest.
inline uint32_t ArithBitsReverse(uint32_t word) {
    return static_cast<uint32_t>(REVERSED_BYTE[word & 0xFFu]) << 24 |
           static_cast<uint32_t>(REVERSED_BYTE[(word >> 8) & 0xFFu]) << 16 |
           static_cast<uint32_t>(REVERSED_BYTE[(word >> 16) & 0xFFu]) << 8 | REVERSED_BYTE[word >> 24];
}

// The next `count` (1-31) stream bits, the first of them highest.
inline uint32_t ArithBitsTake(_ARITHBITS& state, uint32_t count) {
    if (state.BitCount < count) {
        state.Buffer |= static_cast<uint64_t>(ArithBitsReverse(ArithBitsFetchWord(state))) << (32 - state.BitCount);
        state.BitCount += 32;
    }
    const uint32_t bits = static_cast<uint32_t>(state.Buffer >> (64 - count));
    state.Buffer <<= count;
    state.BitCount -= count;
    return bits;
}

// Narrows the interval to [start, start + size) of total and renormalises
// (remove_symbol). Each run of shifts is taken at once, with the same result
// as bit by bit: first the top bits in which High and Low agree are settled,
// then the straddles of the middle (Low 01..., High 10...) are expanded.
inline void ArithBitsRemove(_ARITHBITS& state, uint32_t start, uint32_t size, uint32_t total) {
    const uint64_t range = static_cast<uint64_t>(state.High - state.Low) + 1u;
    uint32_t high = state.Low + static_cast<uint32_t>(range * (start + size) / total) - 1u;
    uint32_t low = state.Low + static_cast<uint32_t>(range * start / total);
    uint32_t code = state.Code;
    // Fewer than 31: the interval keeps more than 2^13 values.
    const uint32_t settled = static_cast<uint32_t>(__builtin_clz(((high ^ low) << 1) | 1u));
    if (settled != 0) {
        high = (high << settled) | ((1u << settled) - 1u);
        low <<= settled;
        code = (code << settled) | ArithBitsTake(state, settled);
    }
    // Bit 30 now differs; count the bits from 29 down with Low 1 and High 0.
    const uint32_t straddles = static_cast<uint32_t>(__builtin_clz(~((low & ~high) << 2)));
    if (straddles != 0) {
        // Each doubling around the middle flips Code's bit 29 before the
        // shift; only the last flip stays inside the 31 bits.
        high = (high << straddles) | ((1u << straddles) - 1u) | 0x40000000u;
        low = (low << straddles) & 0x3FFFFFFFu;
        code = ((code ^ (1u << (30 - straddles))) << straddles) | ArithBitsTake(state, straddles);
    }
    state.High = high & 0x7FFFFFFFu;
    state.Low = low & 0x7FFFFFFFu;
    state.Code = code & 0x7FFFFFFFu;
}

// Where Code lies in [0, total), total >= 1. Code never leaves [Low, High],
// whatever the stream holds; the cap keeps every table walk inside its
// model even so.
inline uint32_t ArithBitsTarget(const _ARITHBITS& state, uint32_t total) {
    const uint64_t range = static_cast<uint64_t>(state.High - state.Low) + 1u;
    const uint32_t target =
        static_cast<uint32_t>(((static_cast<uint64_t>(state.Code - state.Low) + 1u) * total - 1u) / range);
    return target < total ? target : total - 1;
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
