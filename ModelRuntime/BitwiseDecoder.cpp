/*
 * Holds the out-of-line parts of the bit-wise arithmetic decoder and its adaptive model: starting
 * the bit stream, sizing and opening a model block, choosing bucket widths, rescaling and adding
 * symbols. Arith_open lays the ARITHDATA record at the start of the caller's block, then Counts
 * and Symbols of SlotCapacity entries each, and books the escape count. ArithRescale and
 * ArithAddSymbol keep Ends, the running bucket totals, in step with Counts, which the inline
 * Arith_decompress relies on for its search.
 */
#include "ModelRuntime/BitwiseDecoder.h"

#include <algorithm>
#include <utility>

#include "ModelRuntime/ArithSlots.h"

namespace rig::bitwise {

namespace {

int32_t HeaderSize() { return RoundUp8(static_cast<int32_t>(sizeof(ARITHDATA))); }

}  // namespace

void ArithBitsStart(_ARITHBITS& state, const uint8_t* words, const uint8_t* end) {
    state = _ARITHBITS{};
    state.Start = words;
    state.Next = words;
    state.End = end;
    // Code gets stream bits 0 to 30 through the shift; the word's bit 31, now bit 0, waits alone
    // in Buffer's top bit so ArithBitsTake returns it next.
    const uint32_t first = ArithBitsFetchWord(state);
    // Bits 0-30 reversed: the first stream bit becomes Code's top bit.
    const uint32_t reversed = ArithBitsReverse(first);
    state.Code = reversed >> 1;
    state.Buffer = static_cast<uint64_t>(reversed & 1u) << 63;
    state.BitCount = 1;
    state.Low = 0;
    state.High = 0x7FFFFFFFu;
}

int32_t Arith_decompress_alloc_size(int32_t alphabetSize) {
    const int32_t m = SlotCapacity(alphabetSize);
    // Counts and Symbols are laid back to back, 2 bytes per slot each; for example m = 100 adds
    // 400 bytes.
    return HeaderSize() + RoundUp8(2 * m * static_cast<int32_t>(sizeof(uint16_t)));
}

int32_t Arith_compress_alloc_size(int32_t maxValue, int32_t alphabetSize) {
    // The encoder table lies past the decoder layout, so Arith_open's zeroing leaves it untouched.
    return Arith_decompress_alloc_size(alphabetSize) + EncoderTableBytes(maxValue);
}

ARITHDATA* Arith_open(void* memory, uint16_t* encoderTable, int32_t /*maxValue*/, int32_t alphabetSize) {
    if (!memory) {
        return nullptr;
    }
    // AlphabetSize is a uint16, and a negative size becomes 0.
    alphabetSize = std::clamp(alphabetSize, 0, 65535);
    std::fill_n(static_cast<char*>(memory), Arith_decompress_alloc_size(alphabetSize), 0);
    ARITHDATA& model = *static_cast<ARITHDATA*>(memory);
    model.EncoderTable = encoderTable;
    model.AlphabetSize = static_cast<uint16_t>(alphabetSize);
    model.Counts = reinterpret_cast<uint16_t*>(static_cast<char*>(memory) + HeaderSize());
    model.Symbols = model.Counts + SlotCapacity(alphabetSize);
    // One slot for the escape plus one for each symbol the alphabet can hold.
    ArithChooseBuckets(model, static_cast<uint32_t>(alphabetSize) + 1);
    // Booked in the escape's own bucket like any other count: bucket 0, so
    // every end is 3, or bucket 15 alone when buckets are off.
    ArithAddToSlot(model, 0, ARITH_ESCAPE_COUNT);
    return &model;
}

void ArithChooseBuckets(ARITHDATA& model, uint32_t slots) {
    if (slots < 6) {
        model.BucketWidth = 0;
        model.BucketShift = 15;
        model.BucketLimit = 0;
        return;
    }
    // The last bucket is unbounded: keep it as small as the widths allow.
    uint32_t bestLast = UINT32_MAX;
    uint32_t bestShift = 0;
    // Example for 40 slots: widths 1, 2 and 4 leave last buckets of 25, 10 and 4; width 8 leaves
    // 8. Width 4 wins, and strict < keeps the smaller shift on a tie.
    for (uint32_t shift = 0;; ++shift) {
        const uint32_t width = 1u << shift;
        const uint32_t buckets = std::min((slots + width - 1) / width, ARITH_BUCKETS);
        const uint32_t last = std::max(slots - width * (buckets - 1), width);
        if (last < bestLast) {
            bestLast = last;
            bestShift = shift;
        }
        if (width > slots) {
            break;
        }
    }
    model.BucketShift = static_cast<uint16_t>(bestShift);
    model.BucketWidth = 1u << bestShift;
    model.BucketLimit = static_cast<uint16_t>((ARITH_BUCKETS - 1) << bestShift);
}

void ArithRescale(ARITHDATA& model) {
    uint16_t* counts = model.Counts;
    uint16_t* symbols = model.Symbols;
    ArithChooseBuckets(model, model.SymbolCount + 1u);
    int32_t sums[ARITH_BUCKETS] = {};
    counts[0] >>= 1;
    sums[ArithBucketOf(model, 0)] += counts[0];
    const uint32_t largest = HalveSlots(counts, symbols, model.SymbolCount,
                                        [&](uint32_t slot) { sums[ArithBucketOf(model, slot)] += counts[slot]; });
    if (largest != 0) {
        // The start of the last partial bucket.
        const uint32_t symbolCount = model.SymbolCount;
        // The first slot of the bucket holding SymbolCount: 40 symbols at shift 2 give slot 40.
        uint32_t target = symbolCount < model.BucketLimit ? (symbolCount >> model.BucketShift) << model.BucketShift
                                                          : model.BucketLimit;
        // Slot 0 is the escape, so slot 1 is used instead.
        if (target == 0) {
            target = 1;
        }
        if (largest != target) {
            // Moving the count difference between the two sums keeps them exact without
            // recounting.
            const int32_t difference = counts[largest] - counts[target];
            sums[ArithBucketOf(model, largest)] -= difference;
            sums[ArithBucketOf(model, target)] += difference;
            std::swap(counts[largest], counts[target]);
            std::swap(symbols[largest], symbols[target]);
        }
    }
    // A halved escape at zero could never be decoded, so while the alphabet has room it is raised
    // to 2.
    if (model.SymbolCount < model.AlphabetSize && counts[0] == 0) {
        counts[0] = 2;
        sums[ArithBucketOf(model, 0)] += 2;
    }
    int32_t end = 0;
    for (uint32_t b = 0; b < ARITH_BUCKETS; ++b) {
        end += sums[b];
        model.Ends[b] = static_cast<uint16_t>(end);
    }
}

uint32_t ArithAddSymbol(ARITHDATA& model) {
    if (model.SymbolCount >= model.AlphabetSize) {
        return 0;
    }
    ++model.SymbolCount;
    ArithAddToSlot(model, model.SymbolCount, 2);
    if (model.SymbolCount == model.AlphabetSize) {
        // With the alphabet full, the escape's count is taken to zero, so its interval vanishes
        // and no escape can be decoded again.
        ArithAddToSlot(model, 0, -static_cast<int32_t>(model.Counts[0]));
    }
    return model.SymbolCount;
}

}  // namespace rig::bitwise
