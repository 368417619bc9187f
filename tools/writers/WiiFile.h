#pragma once
// Writer of the program's own .wii image files: either byte order, packed or
// plain rows, indexed with a 3-byte palette, or block-compressed data taken
// as it is. Every header field is a plain member, so a test can damage any of
// them before Build.

#include <cstddef>
#include <cstdint>
#include <vector>

struct WiiFile {
    enum Format {
        I4 = 0,
        I8 = 1,
        R5G6B5 = 2,
        RGB5A3 = 3,
        RGBA8 = 4,
        DXT1 = 5,
        DXT3 = 6,
        DXT5 = 7,
    };
    static constexpr uint8_t PACKED = 0x01;
    static constexpr uint8_t BIG_ENDIAN_FILE = 0x02;

    uint32_t magicNumber = 0x57494931;  // "WII1"
    uint8_t version = 1;
    uint8_t useAlpha = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = RGBA8;
    uint8_t bpp = 32;
    uint8_t flags = BIG_ENDIAN_FILE;
    uint32_t paletteOffset = 0;
    uint16_t paletteColorCount = 0;

    std::vector<uint8_t> pixels;   // as stored
    std::vector<uint8_t> palette;  // 3 bytes an entry, as stored

    bool IsBigEndian() const { return (flags & BIG_ENDIAN_FILE) != 0; }

    // 16-bit pixels (R5G6B5 or RGB5A3) as values, stored as words of the file's order.
    static WiiFile Words16(Format format, int w, int h, const std::vector<uint16_t>& values, bool bigEndian,
                           bool packed);

    // 32-bit pixels as 0xAARRGGBB values, stored as words of the file's order.
    static WiiFile Words32(int w, int h, const std::vector<uint32_t>& values, bool bigEndian, bool packed);

    // Indices and a palette of 0xRRGGBB colours (red, green, blue in a
    // big-endian file, blue, green, red in a little-endian one).
    static WiiFile Indexed(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors,
                           bool bigEndian, bool packedFlag = false);

    // Block-compressed data taken as it is.
    static WiiFile Compressed(Format format, int w, int h, const std::vector<uint8_t>& bytes, bool bigEndian);

    std::vector<uint8_t> Build() const;

private:
    static WiiFile Make(Format format, int w, int h, int bits, bool bigEndian, bool packed);
    void PutWord(std::vector<uint8_t>& out, uint32_t value, int bytes) const;
};
