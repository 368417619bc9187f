#pragma once
// The inverse of the 31-bit bit-wise arithmetic decoder and of its bucketed
// model: what BitwiseEncoder codes, rig::bitwise::ArithBitsRemove and
// ArithBitsGetValue read back, and BitwiseModelEncoder drives the decoder's
// own model (rig::bitwise::ARITHDATA) through the same rescale and escape
// schedule as Arith_decompress.

#include <cstdint>
#include <vector>

#include "ModelRuntime/BitwiseDecoder.h"

// 31-bit low and high; settled top bits go out at once, a straddle of the
// middle is expanded and its bits wait (pending) for the next settled bit,
// which they follow inverted. Bits are packed from bit 0 of each 32-bit word up.
class BitwiseEncoder {
public:
    // The interval [start, start + size) of total, as ArithBitsRemove reads it.
    void Encode(uint32_t start, uint32_t size, uint32_t total);
    // A uniform value in [0, total), as ArithBitsGetValue reads it.
    void EncodeValue(uint32_t value, uint32_t total) { Encode(value, 1, total); }

    // The coded words. The flush settles two bits (and the pending ones) that
    // put every continuation inside the final interval; the decoder reads up
    // to one word past the end, which the padding behind every compressed
    // section holds.
    std::vector<uint32_t> Finish();

private:
    void PutBit(uint32_t bit);
    void PutSettled(uint32_t bit);

    uint32_t low = 0;
    uint32_t high = 0x7FFFFFFFu;
    uint32_t pending = 0;
    uint32_t word = 0;
    uint32_t bitCount = 0;
    std::vector<uint32_t> words;
};

// One bucketed model for symbols 0..maxValue, at most alphabetSize of them.
class BitwiseModelEncoder {
public:
    BitwiseModelEncoder(int32_t maxValue, int32_t alphabetSize);
    BitwiseModelEncoder(const BitwiseModelEncoder&) = delete;
    BitwiseModelEncoder& operator=(const BitwiseModelEncoder&) = delete;
    BitwiseModelEncoder(BitwiseModelEncoder&&) = default;
    BitwiseModelEncoder& operator=(BitwiseModelEncoder&&) = default;

    // Codes `symbol` as Arith_decompress reads it; a symbol the model does not
    // hold comes through the escape and then as a uniform value in
    // [0, newRange). False, with nothing coded, when it cannot be: the symbol
    // is above maxValue, or new and outside [0, newRange), or new to a model
    // that is full.
    bool Encode(BitwiseEncoder& encoder, uint32_t symbol, uint32_t newRange);
    // The same, but a new symbol's value is left to the caller, who stores it
    // elsewhere (a raw bit stream): `isNew` tells that it must follow.
    bool EncodeEscaped(BitwiseEncoder& encoder, uint32_t symbol, uint32_t newRange, bool& isNew);

    const rig::bitwise::ARITHDATA& Model() const { return *model; }

private:
    int32_t maxValue;
    std::vector<uint64_t> block;
    rig::bitwise::ARITHDATA* model;
};
