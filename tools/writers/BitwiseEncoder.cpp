#include "tools/writers/BitwiseEncoder.h"

#include <algorithm>

#include "tools/writers/EncoderModel.h"

using namespace rig::bitwise;

void BitwiseEncoder::PutBit(uint32_t bit) {
    word |= bit << bitCount;
    if (++bitCount == 32) {
        words.push_back(word);
        word = 0;
        bitCount = 0;
    }
}

void BitwiseEncoder::PutSettled(uint32_t bit) {
    PutBit(bit);
    for (; pending > 0; --pending) {
        PutBit(bit ^ 1u);
    }
}

void BitwiseEncoder::Encode(uint32_t start, uint32_t size, uint32_t total) {
    const uint64_t range = static_cast<uint64_t>(high - low) + 1u;
    high = low + static_cast<uint32_t>(range * (start + size) / total) - 1u;
    low = low + static_cast<uint32_t>(range * start / total);
    for (;;) {
        if (((high ^ low) & 0x40000000u) == 0) {
            PutSettled((low >> 30) & 1u);
            high = ((high << 1) | 1u) & 0x7FFFFFFFu;
            low = (low << 1) & 0x7FFFFFFFu;
        } else if ((low & 0x20000000u) != 0 && (high & 0x20000000u) == 0) {
            ++pending;
            high = ((high << 1) | 0x40000001u) & 0x7FFFFFFFu;
            low = (low << 1) & 0x3FFFFFFEu;
        } else {
            break;
        }
    }
}

std::vector<uint32_t> BitwiseEncoder::Finish() {
    // low lies below the middle and high above it, without straddling it: the
    // quarter above low's quarter lies inside.
    ++pending;
    PutSettled((low >> 29) & 1u);
    if (bitCount > 0) {
        words.push_back(word);
    }
    std::vector<uint32_t> out;
    out.swap(words);
    *this = BitwiseEncoder{};
    return out;
}

BitwiseModelEncoder::BitwiseModelEncoder(int32_t maxValue, int32_t alphabetSize)
    : maxValue(maxValue),
      model(OpenEncoderModel(block, Arith_compress_alloc_size(maxValue, alphabetSize),
                             Arith_decompress_alloc_size(alphabetSize), &Arith_open, maxValue, alphabetSize)) {}

bool BitwiseModelEncoder::Encode(BitwiseEncoder& encoder, uint32_t symbol, uint32_t newRange) {
    return EncodeWithNewValue(*this, encoder, symbol, newRange);
}

bool BitwiseModelEncoder::EncodeEscaped(BitwiseEncoder& encoder, uint32_t symbol, uint32_t newRange, bool& isNew) {
    isNew = false;
    if (static_cast<int64_t>(symbol) > maxValue) {
        return false;
    }
    ARITHDATA& m = *model;
    // Due before the next symbol whatever it is. A rescale may drop the
    // symbol; then it comes as a new one.
    if (ArithRescaleIsDue(m)) {
        ArithRescale(m);
        RebuildEncoderTable(m, maxValue);
    }
    const uint32_t slot = m.EncoderTable[symbol];
    if (slot == 0 && (symbol >= newRange || m.SymbolCount >= m.AlphabetSize)) {
        return false;
    }
    // The slot's start: its bucket's end before it, then the slots before it
    // in its bucket, as the decoder's walk adds them.
    const uint32_t bucket = ArithBucketOf(m, slot);
    uint32_t start = bucket == 0 ? 0 : m.Ends[bucket - 1];
    for (uint32_t k = ArithBucketFirstSlot(m, bucket); k < slot; ++k) {
        start += m.Counts[k];
    }
    encoder.Encode(start, m.Counts[slot], m.Ends[ARITH_BUCKETS - 1]);
    ArithAddToSlot(m, slot, 1);
    if (slot != 0) {
        return true;
    }
    const uint32_t added = ArithAddSymbol(m);
    m.Symbols[added] = static_cast<uint16_t>(symbol);
    m.EncoderTable[symbol] = static_cast<uint16_t>(added);
    isNew = true;
    return true;
}
