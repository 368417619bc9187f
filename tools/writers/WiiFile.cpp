/*
 * Produces .wii image bytes. Each factory calls Make to set the format, bits per pixel, size and
 * flags, and only then fills the pixels and palette. It must go in that order because PutWord
 * reads the byte order from the flags at each call. Build writes the header fields in the same
 * order and appends the pixels and then the palette. Changing flags after a factory therefore
 * alters the header's byte order in Build but not the pixels already stored.
 */
#include "tools/writers/WiiFile.h"

WiiFile WiiFile::Words16(Format format, int w, int h, const std::vector<uint16_t>& values, bool bigEndian,
                         bool packed) {
    WiiFile file = Make(format, w, h, 16, bigEndian, packed);
    for (uint16_t value : values) {
        // Each value becomes two bytes: 0x1234 stores as 12 34 in a big-endian file and 34 12 in a
        // little-endian one.
        file.PutWord(file.pixels, value, 2);
    }
    return file;
}

WiiFile WiiFile::Words32(int w, int h, const std::vector<uint32_t>& values, bool bigEndian, bool packed) {
    WiiFile file = Make(RGBA8, w, h, 32, bigEndian, packed);
    // Only this factory sets useAlpha.
    file.useAlpha = 1;
    for (uint32_t value : values) {
        file.PutWord(file.pixels, value, 4);
    }
    return file;
}

WiiFile WiiFile::Indexed(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors,
                         bool bigEndian, bool packedFlag) {
    WiiFile file = Make(I8, w, h, 8, bigEndian, packedFlag);
    file.pixels = indices;
    // The count is cut to 16 bits.
    file.paletteColorCount = static_cast<uint16_t>(colors.size());
    for (uint32_t color : colors) {
        // Only the low 24 bits of each colour are used; the top byte is dropped.
        const uint8_t r = static_cast<uint8_t>(color >> 16);
        const uint8_t g = static_cast<uint8_t>(color >> 8);
        const uint8_t b = static_cast<uint8_t>(color);
        if (bigEndian) {
            file.palette.insert(file.palette.end(), {r, g, b});
        } else {
            file.palette.insert(file.palette.end(), {b, g, r});
        }
    }
    return file;
}

WiiFile WiiFile::Compressed(Format format, int w, int h, const std::vector<uint8_t>& bytes, bool bigEndian) {
    // The bits-per-pixel field is 4 for DXT1 and 8 for any other format passed here; the bytes are
    // not checked against the size.
    WiiFile file = Make(format, w, h, format == DXT1 ? 4 : 8, bigEndian, true);
    file.pixels = bytes;
    return file;
}

// paletteOffset is written as held, 0 unless set, although the palette always follows the pixels
// directly.
std::vector<uint8_t> WiiFile::Build() const {
    std::vector<uint8_t> out;
    PutWord(out, magicNumber, 4);
    out.push_back(version);
    out.push_back(useAlpha);
    PutWord(out, width, 2);
    PutWord(out, height, 2);
    out.push_back(format);
    out.push_back(bpp);
    out.push_back(flags);
    PutWord(out, paletteOffset, 4);
    PutWord(out, paletteColorCount, 2);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}

// Example: with 4 bytes in big-endian order, the shifts run 24, 16, 8, 0; in little-endian order
// they run 0, 8, 16, 24.
void WiiFile::PutWord(std::vector<uint8_t>& out, uint32_t value, int bytes) const {
    for (int i = 0; i < bytes; ++i) {
        const int shift = IsBigEndian() ? (bytes - 1 - i) * 8 : i * 8;
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

WiiFile WiiFile::Make(Format format, int w, int h, int bits, bool bigEndian, bool packed) {
    WiiFile file;
    file.format = static_cast<uint8_t>(format);
    file.bpp = static_cast<uint8_t>(bits);
    file.width = static_cast<uint16_t>(w);
    file.height = static_cast<uint16_t>(h);
    file.flags = static_cast<uint8_t>((bigEndian ? BIG_ENDIAN_FILE : 0) | (packed ? PACKED : 0));
    return file;
}
