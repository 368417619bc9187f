#pragma once
// Writer of TGA files as the program reads them: true colour and
// colour-mapped, plain or run-length encoded (runs of two or more equal
// pixels repeat, the rest go out as literal packets of at most 128 pixels),
// stored either row order. Every header field is a plain member, so a test
// can damage any of them before Build.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TgaFile {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t firstEntryIndex = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 32;
    uint8_t imageDescriptor = 0x28;  // top row first, 8 alpha bits

    std::vector<uint8_t> id;        // written only as given (idLength is not derived)
    std::vector<uint8_t> colorMap;  // stored entries
    std::vector<uint8_t> data;      // pixel data as stored (packets when run-length)

    static constexpr uint8_t TOP_FIRST = 0x20;

    // Pixels are given top row first as 0xAARRGGBB; `bits` is 24 or 32.
    static TgaFile TrueColor(int w, int h, const std::vector<uint32_t>& argb, int bits, bool topFirst,
                             bool runLength, uint8_t alphaBits = 8);

    // Indices top row first; the map as 0xAARRGGBB entries stored with
    // `entryBits` (24 or 32) bits.
    static TgaFile ColorMapped(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& map,
                               int entryBits, bool topFirst, bool runLength);

    std::vector<uint8_t> Build() const;
};
