/*
 * Builds and maintains an adaptive frequency model for a range decoder in one caller-supplied
 * block: a header, then 16-bit cumulative, count, symbol and index arrays. Slot 0 is the escape.
 * Its count lets new symbols be reached and is dropped once the alphabet is full.
 * ArithRefreshTable turns the counts into the cumulative table, then derives the search steps and
 * the coarse index from it, in that order. It halves all counts first when the next update point
 * reaches the rescale limit.
 */
#include "ModelRuntime/RangeDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ModelRuntime/ArithSlots.h"

namespace rig::range {

namespace {

// Guard entries in front of the cumulative table: the walk probes at most
// five positions before slot 0, and 0 lies below every target.
constexpr int32_t CUMULATIVE_GUARD = 6;
// Entries behind slot TableSymbolCount + 1 that hold ARITH_CUMULATIVE_END.
constexpr int32_t CUMULATIVE_TAIL = 6;

int32_t HeaderSize() { return RoundUp8(static_cast<int32_t>(sizeof(ARITHDATA))); }

}  // namespace

// The first fetched value is split: its upper bits become Value and its lowest bit is held as the
// pending bit.
void ArithBitsGetStart(_ARITHBITS& state, const uint8_t* bytes, const uint8_t* end) {
    state = _ARITHBITS{};
    state.Start = bytes;
    state.Next = bytes;
    state.End = end;
    const uint32_t first = ArithBitsFetch(state);
    state.Value = first >> 1;
    state.PendingBit = first & 1u;
    state.Range = 128;
}

int32_t Arith_decompress_alloc_size(int32_t alphabetSize) {
    const int32_t m = SlotCapacity(alphabetSize);
    // Guard entries, m cumulative slots plus tail, m counts, m symbols and the index with one
    // sentinel, in the order Arith_open lays them out.
    const int32_t entries = CUMULATIVE_GUARD + m + CUMULATIVE_TAIL + m + m + ARITH_INDEX_ENTRIES + 1;
    return HeaderSize() + RoundUp8(entries * static_cast<int32_t>(sizeof(uint16_t)));
}

int32_t Arith_compress_alloc_size(int32_t maxValue, int32_t alphabetSize) {
    return Arith_decompress_alloc_size(alphabetSize) + EncoderTableBytes(maxValue);
}

ARITHDATA* Arith_open(void* memory, uint16_t* encoderTable, int32_t maxValue, int32_t alphabetSize) {
    if (!memory) {
        return nullptr;
    }
    // AlphabetSize is stored as uint16_t, so the size is clamped to fit before it sizes the block.
    alphabetSize = std::clamp(alphabetSize, 0, 65535);
    std::memset(memory, 0, static_cast<size_t>(Arith_decompress_alloc_size(alphabetSize)));
    ARITHDATA& model = *static_cast<ARITHDATA*>(memory);
    const int32_t m = SlotCapacity(alphabetSize);
    uint16_t* arrays = reinterpret_cast<uint16_t*>(static_cast<char*>(memory) + HeaderSize());
    model.Cumulative = arrays + CUMULATIVE_GUARD;
    model.Counts = model.Cumulative + m + CUMULATIVE_TAIL;
    model.Symbols = model.Counts + m;
    model.Index = model.Symbols + m;
    model.EncoderTable = encoderTable;

    // The model starts with only the escape, count 4 and total 4. Entries 1 to 5 read END so
    // probes past slot 0 stop.
    model.Total = 4;
    model.Counts[0] = 4;
    model.Cumulative[0] = ARITH_CUMULATIVE_BASE;
    for (int32_t k = 1; k <= 5; ++k) {
        model.Cumulative[k] = ARITH_CUMULATIVE_END;
    }
    model.NextUpdate = 8;
    model.UpdateInterval = 4;
    // Computed in 64 bits so maxValue times 32 cannot overflow. For maxValue 100, the limit is
    // 3200 and the maximum interval is min(200, 1568) = 200. For maxValue 10, the limit is 320 and
    // the interval floor of 128 applies.
    const int64_t rescaleLimit = std::clamp<int64_t>(static_cast<int64_t>(maxValue) * 32, 256, 15160);
    model.RescaleLimit = static_cast<uint16_t>(rescaleLimit);
    const int64_t twice = static_cast<int64_t>(maxValue) * 2;
    model.MaxUpdateInterval =
        static_cast<uint16_t>(twice < 128 ? 128 : std::min<int64_t>(twice, rescaleLimit / 2 - 32));
    model.AlphabetSize = static_cast<uint16_t>(alphabetSize);
    return &model;
}

void ArithUpdateCounts(ARITHDATA& model) {
    // Each count adds count*scale/8, so the slots together span about 16384. For example, total 4
    // with an escape count of 4 gives 131072/8 = 16384.
    const uint32_t scale = 131072u / model.Total;
    uint16_t* cumulative = model.Cumulative;
    cumulative[0] = ARITH_CUMULATIVE_BASE;
    uint32_t position = ARITH_CUMULATIVE_BASE;
    for (uint32_t k = 0; k <= model.SymbolCount; ++k) {
        position += (model.Counts[k] * scale) >> 3;
        cumulative[k + 1] = static_cast<uint16_t>(position);
    }
    // The last slot absorbs the rounding.
    cumulative[model.SymbolCount + 1] = ARITH_CUMULATIVE_END;
    // The interval doubles (4, 8, …) until doubling would pass MaxUpdateInterval, then stays at
    // the maximum.
    if (model.UpdateInterval * 2 <= model.MaxUpdateInterval) {
        model.UpdateInterval = static_cast<uint16_t>(model.UpdateInterval * 2);
        model.NextUpdate = static_cast<uint16_t>(model.Total + model.UpdateInterval);
    } else {
        model.NextUpdate = static_cast<uint16_t>(model.Total + model.MaxUpdateInterval);
    }
    // Slots above TableSymbolCount are missing from the table and can only be reached through the
    // escape.
    model.TableSymbolCount = model.SymbolCount;
}

void ArithRescale(ARITHDATA& model) {
    uint16_t* counts = model.Counts;
    counts[0] >>= 1;
    model.Total = counts[0];
    const uint32_t largest = HalveSlots(counts, model.Symbols, model.SymbolCount, [&](uint32_t slot) {
        model.Total = static_cast<uint16_t>(model.Total + counts[slot]);
    });
    const uint32_t last = model.SymbolCount;
    // The slot HalveSlots returns moves to the last position, with its count and symbol together.
    if (largest != 0 && largest != last) {
        std::swap(counts[largest], counts[last]);
        std::swap(model.Symbols[largest], model.Symbols[last]);
    }
    // A halved escape count of 0 is raised back to 1 while the alphabet still has room, so new
    // symbols stay reachable.
    if (model.SymbolCount < model.AlphabetSize && counts[0] == 0) {
        counts[0] = 1;
        ++model.Total;
    }
}

void ArithBuildWalkTable(ARITHDATA& model) {
    // For 30 slots, the start is 16 and the steps are 8 and 4. Halving stops once a step is 4 or
    // less.
    uint32_t step = (model.TableSymbolCount + 2u) / 2u;
    model.SearchStart = step;
    model.SearchStepCount = 0;
    while (step > 4 && model.SearchStepCount < static_cast<uint32_t>(ARITH_MAX_SEARCH_STEPS)) {
        step = (step + 1) / 2;
        model.SearchSteps[model.SearchStepCount++] = step;
    }
}

void ArithBuildIndex(ARITHDATA& model) {
    // Small tables get no index.
    if (model.TableSymbolCount < ARITH_INDEX_MIN_SLOTS) {
        return;
    }
    // Each slot takes the entries whose first target lies inside it.
    uint32_t entry = 0;
    for (uint32_t slot = 0; slot <= model.TableSymbolCount; ++slot) {
        // Entry e is given the slot whose cumulative range holds target base + (e << shift).
        const uint32_t end =
            (model.Cumulative[slot + 1] - ARITH_CUMULATIVE_BASE + (1u << ARITH_INDEX_SHIFT) - 1) >> ARITH_INDEX_SHIFT;
        for (; entry < end; ++entry) {
            model.Index[entry] = static_cast<uint16_t>(slot);
        }
    }
    model.Index[ARITH_INDEX_ENTRIES] = model.TableSymbolCount;
}

bool ArithRefreshTable(ARITHDATA& model) {
    const bool rescale = model.NextUpdate >= model.RescaleLimit;
    if (rescale) {
        ArithRescale(model);
    }
    ArithUpdateCounts(model);
    // Rewrites the five entries after the last slot's END to END, since the walk may probe them.
    for (uint32_t k = model.TableSymbolCount + 2u; k <= model.TableSymbolCount + 6u; ++k) {
        model.Cumulative[k] = ARITH_CUMULATIVE_END;
    }
    ArithBuildWalkTable(model);
    ArithBuildIndex(model);
    return rescale;
}

uint32_t ArithAddSymbol(ARITHDATA& model) {
    // 0 is the escape slot, so returning it signals that the alphabet is full.
    if (model.SymbolCount >= model.AlphabetSize) {
        return 0;
    }
    ++model.SymbolCount;
    ArithCountSlot(model, model.SymbolCount, 2);
    // Once every symbol exists the escape can never be needed, so its weight leaves the total.
    if (model.SymbolCount == model.AlphabetSize) {
        model.Total = static_cast<uint16_t>(model.Total - model.Counts[0]);
        model.Counts[0] = 0;
    }
    return model.SymbolCount;
}

int32_t ArithDecodeEscape(ARITHDATA& model, _ARITHBITS& state) {
    // A symbol added since the last rebuild is not in the table yet: a flag
    // tells it from a new one, then its index among those added.
    if (model.SymbolCount != model.TableSymbolCount && ArithBitsGetBitsValue(state, 1, 2) == 1) {
        const uint32_t added = model.SymbolCount - model.TableSymbolCount;
        // With TableSymbolCount 5 and SymbolCount 7, two symbols were added. Index 1 selects slot
        // 7.
        const uint32_t slot = model.TableSymbolCount + ArithBitsGetValue(state, added) + 1;
        ArithCountSlot(model, slot, 2);
        return model.Symbols[slot];
    }
    const uint32_t slot = ArithAddSymbol(model);
    // A full alphabet gives the decode error. Otherwise the new slot is reported as
    // ARITH_NEW_SYMBOL plus the slot.
    return slot == 0 ? ARITH_DECODE_ERROR : ARITH_NEW_SYMBOL + static_cast<int32_t>(slot);
}

}  // namespace rig::range
