#pragma once
// The byte-wise range decoder (the bit reader) and its adaptive frequency model,
// which learns the symbols of one alphabet as they are decoded and brings in
// unseen ones through an escape. Voduz1 sections and version 1 of the Zere
// texture coding use them; Rezad0 uses the bit-wise decoder instead.
//
// The hot operations are inline: the section decoders call them per symbol.

#include <cstdint>

namespace rig::range {

// The bit reader. The input is read only below End: a byte asked for at or
// past it reads as zero and sets Overrun, which fails whatever is decoding.
struct _ARITHBITS {
    uint32_t Value;       // the code value relative to the bottom of the current range
    uint32_t Range;       // the size of the current range, at most 2^31
    const uint8_t* Next;  // the next input byte
    uint32_t Scale;       // the unit of the last ArithBitsGet/ArithBitsGetBits, for ArithBitsRemove
    const uint8_t* Start;
    // The lowest bit of the last byte consumed: each byte gives its upper seven
    // bits at once and this one at the next renormalisation.
    uint32_t PendingBit;
    const uint8_t* End;
    bool Overrun;
};

// What Arith_decompress hands back is a symbol (0-65535), the handle of the
// slot that receives a new symbol (ARITH_NEW_SYMBOL + slot), or
// ARITH_DECODE_ERROR when the stream asks a full model for a new symbol.
constexpr int32_t ARITH_NEW_SYMBOL = 0x10000;
constexpr int32_t ARITH_DECODE_ERROR = -1;

// The search table of the cumulative walk holds at most this many steps after
// the first position (enough for 65535 symbols).
constexpr int32_t ARITH_MAX_SEARCH_STEPS = 13;
// Cumulative entries are starts of slots in [32768, 49152].
constexpr uint32_t ARITH_CUMULATIVE_BASE = 32768;
constexpr uint32_t ARITH_CUMULATIVE_END = 49152;

// Targets per entry of a model's slot index: 256 entries cover the table.
constexpr uint32_t ARITH_INDEX_SHIFT = 6;
constexpr uint32_t ARITH_INDEX_ENTRIES = (ARITH_CUMULATIVE_END - ARITH_CUMULATIVE_BASE) >> ARITH_INDEX_SHIFT;
constexpr uint32_t ARITH_INDEX_MIN_SLOTS = 16;

// One model; its arrays follow it in the same block. The walk may probe up to
// five positions before slot 0, so Cumulative has guard entries of 0 in front
// (below every target) and ARITH_CUMULATIVE_END behind the table.
struct ARITHDATA {
    uint16_t Total;              // sum of all slot counts
    uint16_t NextUpdate;         // Total at which the cumulative table is rebuilt next
    uint16_t MaxUpdateInterval;  // largest distance between rebuilds
    uint16_t UpdateInterval;     // current distance between rebuilds
    uint16_t RescaleLimit;       // once NextUpdate reaches it, counts halve before the rebuild
    uint16_t SymbolCount;        // symbols held (slots 1 to SymbolCount)
    uint16_t TableSymbolCount;   // SymbolCount when the table was last rebuilt
    uint16_t AlphabetSize;       // the most symbols the model can hold
    uint32_t SearchStepCount;
    uint32_t SearchStart;
    uint32_t SearchSteps[ARITH_MAX_SEARCH_STEPS];
    uint16_t* Cumulative;    // Cumulative[k]: the start of slot k
    uint16_t* Counts;        // per slot; slot 0 is the escape
    uint16_t* Symbols;       // per slot; slot 0 holds none
    uint16_t* EncoderTable;  // slot of each symbol value 0..M for an encoder; null when decoding
    // Index[e]: the slot holding target 32768 + 64e (ARITH_INDEX_ENTRIES + 1
    // entries, the last the table's last slot), so that most targets of a
    // large table find their slot without the walk. Kept while the table
    // holds at least ARITH_INDEX_MIN_SLOTS symbols.
    uint16_t* Index;
};

// Bit reader.
void ArithBitsGetStart(_ARITHBITS& state, const uint8_t* bytes, const uint8_t* end);

inline uint32_t ArithBitsFetch(_ARITHBITS& state) {
    if (state.Next < state.End) {
        return *state.Next++;
    }
    state.Overrun = true;
    return 0;
}

inline void ArithBitsDecRenorm(_ARITHBITS& state) {
    while (state.Range <= 0x800000u) {
        const uint32_t byte = ArithBitsFetch(state);
        state.Range <<= 8;
        state.Value = (state.Value << 8) | (state.PendingBit << 7) | (byte >> 1);
        state.PendingBit = byte & 1u;
    }
}

// A scale of 0 (a total or a bit count larger than the range) gives the last
// value, whose interval keeps the whole range.
inline uint32_t ArithBitsScaled(_ARITHBITS& state, uint32_t limit) {
    if (state.Scale == 0) {
        return limit - 1;
    }
    const uint32_t value = state.Value / state.Scale;
    return value < limit ? value : limit - 1;
}

// A value in [0, total), total >= 1; the caller then removes the interval it chose.
inline uint32_t ArithBitsGet(_ARITHBITS& state, uint32_t total) {
    ArithBitsDecRenorm(state);
    state.Scale = state.Range / total;
    return ArithBitsScaled(state, total);
}

inline uint32_t ArithBitsGetBits(_ARITHBITS& state, uint32_t bits, uint32_t limit) {
    ArithBitsDecRenorm(state);
    state.Scale = bits >= 32 ? 0 : state.Range >> bits;
    return ArithBitsScaled(state, limit);
}

// The last interval takes the rounding remainder.
inline void ArithBitsRemove(_ARITHBITS& state, uint32_t start, uint32_t size, uint32_t total) {
    state.Value -= state.Scale * start;
    if (start + size < total) {
        state.Range = state.Scale * size;
    } else {
        state.Range -= state.Scale * start;
    }
}

// A uniform value in [0, total), total >= 1, removed at once.
inline uint32_t ArithBitsGetValue(_ARITHBITS& state, uint32_t total) {
    const uint32_t value = ArithBitsGet(state, total);
    ArithBitsRemove(state, value, 1, total);
    return value;
}

// ArithBitsGetBitsValue (state, 1, 2) reads one flag with even odds.
inline uint32_t ArithBitsGetBitsValue(_ARITHBITS& state, uint32_t bits, uint32_t limit) {
    const uint32_t value = ArithBitsGetBits(state, bits, limit);
    ArithBitsRemove(state, value, 1, limit);
    return value;
}

// Model. M is the largest symbol value the alphabet uses (it tunes the rebuild
// schedule and sizes an encoder's table), N the alphabet size (at most 65535).
int32_t Arith_decompress_alloc_size(int32_t alphabetSize);
int32_t Arith_compress_alloc_size(int32_t maxValue, int32_t alphabetSize);
// Zeroes and opens the model in `memory` (null passes through). An encoder
// passes the table that follows the model in its Arith_compress_alloc_size
// block (M + 1 entries); a decoder passes null.
ARITHDATA* Arith_open(void* memory, uint16_t* encoderTable, int32_t maxValue, int32_t alphabetSize);

// Step 1 of every symbol, shared with the encoder: when Total has reached
// NextUpdate, rescales (once NextUpdate reaches RescaleLimit) and rebuilds the
// cumulative table and its walk. True when it rescaled, which moves slots.
bool ArithRefreshTable(ARITHDATA& model);
inline bool ArithTableIsDue(const ARITHDATA& model) { return model.Total >= model.NextUpdate; }

// The parts of the schedule, for tests.
void ArithUpdateCounts(ARITHDATA& model);
void ArithRescale(ARITHDATA& model);
void ArithBuildWalkTable(ARITHDATA& model);
void ArithBuildIndex(ARITHDATA& model);

// The slot k with Cumulative[k] <= target < Cumulative[k + 1], target in
// [32768, 49152), by the walk of the search table.
inline uint32_t ArithWalk(const ARITHDATA& model, uint32_t target) {
    const uint16_t* cumulative = model.Cumulative;
    int32_t position = static_cast<int32_t>(model.SearchStart);
    for (uint32_t i = 0; i < model.SearchStepCount; ++i) {
        const int32_t step = static_cast<int32_t>(model.SearchSteps[i]);
        position += cumulative[position] > target ? -step : step;
    }
    // The slot lies in [q - 2, q + 1]: count the probes at or below the
    // target instead of branching on them (the table is non-decreasing).
    const int32_t q = cumulative[position] > target ? position - 2 : position + 2;
    return static_cast<uint32_t>(q - 2 + (cumulative[q - 1] <= target) + (cumulative[q] <= target) +
                                 (cumulative[q + 1] <= target));
}

// The same slot, through the index when it leaves at most three candidates.
inline uint32_t ArithFindSlot(const ARITHDATA& model, uint32_t target) {
    if (model.TableSymbolCount < ARITH_INDEX_MIN_SLOTS) {
        return ArithWalk(model, target);
    }
    const uint32_t entry = (target - ARITH_CUMULATIVE_BASE) >> ARITH_INDEX_SHIFT;
    const uint32_t first = model.Index[entry];
    if (model.Index[entry + 1] - first > 2u) {
        return ArithWalk(model, target);
    }
    const uint16_t* cumulative = model.Cumulative;
    return first + (cumulative[first + 1] <= target) + (cumulative[first + 2] <= target);
}

// The count updates after a slot's interval was coded, shared with the encoder.
inline void ArithCountSlot(ARITHDATA& model, uint32_t slot, uint16_t amount) {
    model.Counts[slot] = static_cast<uint16_t>(model.Counts[slot] + amount);
    model.Total = static_cast<uint16_t>(model.Total + amount);
}
// A new symbol takes the next slot; the escape retires once the alphabet is
// full. Returns the slot, or 0 when the model already holds its whole alphabet.
uint32_t ArithAddSymbol(ARITHDATA& model);

// Slow path of Arith_decompress: the escape was decoded.
int32_t ArithDecodeEscape(ARITHDATA& model, _ARITHBITS& state);

// Decodes one symbol (see ARITH_NEW_SYMBOL). On a handle the caller reads the
// value with ArithBitsGetValue for its own range and stores it with
// ArithSetNewSymbol before it decodes with this model again.
inline int32_t Arith_decompress(ARITHDATA& model, _ARITHBITS& state) {
    if (ArithTableIsDue(model)) {
        ArithRefreshTable(model);
    }
    const uint32_t target = ArithBitsGetBits(state, 14, 16384) + ARITH_CUMULATIVE_BASE;
    const uint32_t slot = ArithFindSlot(model, target);
    const uint32_t start = model.Cumulative[slot];
    ArithBitsRemove(state, start - ARITH_CUMULATIVE_BASE, model.Cumulative[slot + 1] - start, 16384);
    ArithCountSlot(model, slot, 1);
    if (slot != 0) {
        return model.Symbols[slot];
    }
    return ArithDecodeEscape(model, state);
}

inline bool ArithIsNewSymbol(int32_t decoded) { return decoded >= ARITH_NEW_SYMBOL; }
inline void ArithSetNewSymbol(ARITHDATA& model, int32_t handle, uint32_t symbol) {
    model.Symbols[handle - ARITH_NEW_SYMBOL] = static_cast<uint16_t>(symbol);
}

}  // namespace rig::range
