#include "tools/writers/RangeEncoder.h"

#include <algorithm>

#include "tools/writers/EncoderModel.h"

using namespace rig::range;

namespace {

constexpr uint32_t TOP = 1u << 31;
constexpr uint32_t BOTTOM = 1u << 23;

}  // namespace

void RangeEncoder::Narrow(uint32_t scale, uint32_t start, uint32_t size, uint32_t total) {
    low += scale * start;
    if (start + size < total) {
        range = scale * size;
    } else {
        range -= scale * start;
    }
}

void RangeEncoder::Encode(uint32_t start, uint32_t size, uint32_t total) {
    Normalize();
    Narrow(range / total, start, size, total);
}

void RangeEncoder::EncodeBits(uint32_t start, uint32_t size, uint32_t bits) {
    Normalize();
    Narrow(range >> bits, start, size, 1u << bits);
}

void RangeEncoder::Normalize() {
    while (range <= BOTTOM) {
        ShiftByte();
        range <<= 8;
    }
}

void RangeEncoder::Settle(uint8_t byte) { bytes.push_back(byte); }

// Moves the top byte of low out: held back while it is 0xFF (a carry may
// still turn it to 0x00), otherwise settling what was held.
void RangeEncoder::ShiftByte() {
    if (low < (0xFFu << 23)) {
        if (lastByte >= 0) {
            Settle(static_cast<uint8_t>(lastByte));
        }
        for (; pendingOnes > 0; --pendingOnes) {
            Settle(0xFF);
        }
        lastByte = static_cast<int32_t>(low >> 23);
    } else if ((low & TOP) != 0) {
        // The first byte can take no carry: the whole interval starts below 2^31.
        Settle(static_cast<uint8_t>(lastByte + 1));
        for (; pendingOnes > 0; --pendingOnes) {
            Settle(0x00);
        }
        lastByte = static_cast<int32_t>((low >> 23) & 0xFFu);
    } else {
        ++pendingOnes;
    }
    low = (low << 8) & (TOP - 1);
}

std::vector<uint8_t> RangeEncoder::Finish() {
    Normalize();
    // The range is above 2^23: a multiple of 2^15 lies inside with 2^15 to spare.
    low = (low + 0x7FFFu) & ~0x7FFFu;
    ShiftByte();
    ShiftByte();
    if (lastByte >= 0) {
        Settle(static_cast<uint8_t>(lastByte));
    }
    for (; pendingOnes > 0; --pendingOnes) {
        Settle(0xFF);
    }
    lastByte = -1;
    std::vector<uint8_t> out;
    out.swap(bytes);
    low = 0;
    range = TOP;
    return out;
}

RangeModelEncoder::RangeModelEncoder(int32_t maxValue, int32_t alphabetSize)
    : maxValue(maxValue),
      model(OpenEncoderModel(block, Arith_compress_alloc_size(maxValue, alphabetSize),
                             Arith_decompress_alloc_size(alphabetSize), &Arith_open, maxValue, alphabetSize)) {}

void RangeModelEncoder::CodeSlot(RangeEncoder& encoder, uint32_t slot) const {
    const uint32_t start = model->Cumulative[slot];
    encoder.EncodeBits(start - ARITH_CUMULATIVE_BASE, model->Cumulative[slot + 1] - start, 14);
}

bool RangeModelEncoder::Encode(RangeEncoder& encoder, uint32_t symbol, uint32_t newRange) {
    return EncodeWithNewValue(*this, encoder, symbol, newRange);
}

bool RangeModelEncoder::EncodeEscaped(RangeEncoder& encoder, uint32_t symbol, uint32_t newRange, bool& isNew) {
    isNew = false;
    if (static_cast<int64_t>(symbol) > maxValue) {
        return false;
    }
    ARITHDATA& m = *model;
    // Due before the next symbol whatever it is, so done even when this one
    // cannot be coded. A rescale may drop the symbol; then it comes as new.
    if (ArithTableIsDue(m) && ArithRefreshTable(m)) {
        RebuildEncoderTable(m, maxValue);
    }
    const uint32_t held = m.EncoderTable[symbol];
    if (held == 0 && (symbol >= newRange || m.SymbolCount >= m.AlphabetSize)) {
        return false;
    }
    if (held != 0 && held <= m.TableSymbolCount) {
        CodeSlot(encoder, held);
        ArithCountSlot(m, held, 1);
        return true;
    }
    CodeSlot(encoder, 0);
    ArithCountSlot(m, 0, 1);
    if (held != 0) {
        // Added since the last rebuild: the flag, then its index among those added.
        encoder.EncodeBits(1, 1, 1);
        encoder.EncodeValue(held - m.TableSymbolCount - 1, m.SymbolCount - m.TableSymbolCount);
        ArithCountSlot(m, held, 2);
        return true;
    }
    if (m.SymbolCount != m.TableSymbolCount) {
        encoder.EncodeBits(0, 1, 1);
    }
    const uint32_t added = ArithAddSymbol(m);
    m.Symbols[added] = static_cast<uint16_t>(symbol);
    m.EncoderTable[symbol] = static_cast<uint16_t>(added);
    isNew = true;
    return true;
}
