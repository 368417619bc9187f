#pragma once
// What the two model encoders share: a decoder's model opened in a block of
// its own with the encoder table behind it, and that table rebuilt after a
// rescale has moved the slots.

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename Model>
Model* OpenEncoderModel(std::vector<uint64_t>& block, int32_t compressSize, int32_t decompressSize,
                        Model* (*open)(void*, uint16_t*, int32_t, int32_t), int32_t maxValue, int32_t alphabetSize) {
    block.assign((static_cast<size_t>(compressSize) + 7) / 8, 0);
    char* memory = reinterpret_cast<char*>(block.data());
    return open(memory, reinterpret_cast<uint16_t*>(memory + decompressSize), maxValue, alphabetSize);
}

// The slot of each symbol value 0..maxValue that the model holds (0: none).
template <typename Model>
void RebuildEncoderTable(Model& model, int32_t maxValue) {
    std::fill_n(model.EncoderTable, std::max(maxValue, 0) + 1, 0);
    for (uint32_t slot = 1; slot <= model.SymbolCount; ++slot) {
        model.EncoderTable[model.Symbols[slot]] = static_cast<uint16_t>(slot);
    }
}

// A symbol through a model encoder's EncodeEscaped, a new one's value then
// coded uniformly in [0, newRange) by the same coder.
template <typename ModelEncoder, typename Coder>
bool EncodeWithNewValue(ModelEncoder& model, Coder& coder, uint32_t symbol, uint32_t newRange) {
    bool isNew = false;
    if (!model.EncodeEscaped(coder, symbol, newRange, isNew)) {
        return false;
    }
    if (isNew) {
        coder.EncodeValue(symbol, newRange);
    }
    return true;
}
