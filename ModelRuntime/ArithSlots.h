#pragma once
// What both adaptive models share about their slots: how many a block holds,
// and the rescaling pass.

#include <algorithm>
#include <cstdint>

namespace rig {

constexpr int32_t RoundUp8(int32_t bytes) { return (bytes + 7) & ~7; }

// Slots per model: at least N + 2, a multiple of 4.
constexpr int32_t SlotCapacity(int32_t alphabetSize) { return (std::max(alphabetSize, 0) + 5) & ~3; }

// The encoder's table behind a model: one slot number per symbol value 0..M.
constexpr int32_t EncoderTableBytes(int32_t maxValue) {
    return RoundUp8((std::max(maxValue, 0) + 1) * static_cast<int32_t>(sizeof(uint16_t)));
}

// Rescaling: the counts of slots 1..SymbolCount halve, and a slot at 1 or
// less vanishes, the last slot moving into its place. Calls kept(slot) for
// each slot that stays, once its count is halved, and returns the first slot
// with the largest count (0 when no slot stays).
template <typename Kept>
uint32_t HalveSlots(uint16_t* counts, uint16_t* symbols, uint16_t& symbolCount, Kept kept) {
    uint32_t largest = 0;
    uint16_t largestCount = 0;
    for (uint32_t k = 1; k <= symbolCount; ++k) {
        while (counts[k] <= 1) {
            const uint32_t last = symbolCount;
            counts[k] = 0;
            --symbolCount;
            if (k == last) {
                return largest;
            }
            counts[k] = counts[last];
            symbols[k] = symbols[last];
            counts[last] = 0;
        }
        counts[k] >>= 1;
        kept(k);
        if (counts[k] > largestCount) {
            largestCount = counts[k];
            largest = k;
        }
    }
    return largest;
}

}  // namespace rig
