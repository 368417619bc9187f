#pragma once
// The inverse of the byte-wise range decoder and of its adaptive model: what
// RangeEncoder codes, rig::range::ArithBitsGet/ArithBitsGetBits with
// ArithBitsRemove read back, and RangeModelEncoder drives the decoder's own
// model (rig::range::ARITHDATA) through the same open, update, rescale and
// escape schedule as Arith_decompress.

#include <cstdint>
#include <vector>

#include "ModelRuntime/RangeDecoder.h"

// A carry-propagating range coder over a 31-bit low with a range of 2^31 at
// the start; bytes are settled from the top of low, with a carry able to
// reach back into the last settled byte and the 0xFF bytes behind it.
class RangeEncoder {
public:
    // The interval [start, start + size) of total, as ArithBitsGet (total) and
    // ArithBitsRemove read it; the last interval takes the rounding remainder.
    void Encode(uint32_t start, uint32_t size, uint32_t total);
    // The same of 2^bits, as ArithBitsGetBits (bits, 2^bits) reads it.
    void EncodeBits(uint32_t start, uint32_t size, uint32_t bits);
    // A uniform value in [0, total), as ArithBitsGetValue reads it.
    void EncodeValue(uint32_t value, uint32_t total) { Encode(value, 1, total); }

    // The coded bytes. The flush settles only the top 16 bits of a point
    // inside the final interval, chosen so that whatever follows lies inside
    // it too: the decoder reads up to two bytes past the end, which the
    // padding behind every compressed section holds.
    std::vector<uint8_t> Finish();

private:
    void Narrow(uint32_t scale, uint32_t start, uint32_t size, uint32_t total);
    void Normalize();
    void ShiftByte();
    void Settle(uint8_t byte);

    uint32_t low = 0;  // bit 31 is a carry not yet settled
    uint32_t range = 1u << 31;
    int32_t lastByte = -1;     // the last settled byte, held back for a carry (-1: none yet)
    uint32_t pendingOnes = 0;  // 0xFF bytes behind it that a carry would turn into 0x00
    std::vector<uint8_t> bytes;
};

// One adaptive model for symbols 0..maxValue, at most alphabetSize of them.
class RangeModelEncoder {
public:
    RangeModelEncoder(int32_t maxValue, int32_t alphabetSize);
    RangeModelEncoder(const RangeModelEncoder&) = delete;
    RangeModelEncoder& operator=(const RangeModelEncoder&) = delete;
    RangeModelEncoder(RangeModelEncoder&&) = default;
    RangeModelEncoder& operator=(RangeModelEncoder&&) = default;

    // Codes `symbol` as Arith_decompress reads it. A symbol the model does not
    // hold comes through the escape and then as a uniform value in
    // [0, newRange), as the decoder's caller reads a new symbol. False, with
    // nothing coded, when it cannot be: the symbol is above maxValue, or new
    // and outside [0, newRange), or new to a model that is full.
    bool Encode(RangeEncoder& encoder, uint32_t symbol, uint32_t newRange);
    // The same, but a new symbol's value is left to the caller, who stores it
    // elsewhere (a raw bit stream): `isNew` tells that it must follow.
    bool EncodeEscaped(RangeEncoder& encoder, uint32_t symbol, uint32_t newRange, bool& isNew);

    const rig::range::ARITHDATA& Model() const { return *model; }

private:
    void CodeSlot(RangeEncoder& encoder, uint32_t slot) const;

    int32_t maxValue;
    std::vector<uint64_t> block;
    rig::range::ARITHDATA* model;
};
