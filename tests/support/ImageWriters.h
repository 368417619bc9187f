#pragma once
// Test-only writers of the two image files the program reads: TGA files
// (true colour and colour-mapped, plain or run-length encoded, stored either
// row order) and the program's own .wii files (either byte order, packed or
// plain rows, indexed with a 3-byte palette). Every header field is a plain
// member, so a test can damage any of them before Build. Header-only.

#include <cstdint>
#include <vector>

// ---- TGA --------------------------------------------------------------------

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
                             bool runLength, uint8_t alphaBits = 8) {
        TgaFile file;
        file.imageType = runLength ? 10 : 2;
        file.width = static_cast<uint16_t>(w);
        file.height = static_cast<uint16_t>(h);
        file.pixelDepth = static_cast<uint8_t>(bits);
        file.imageDescriptor = static_cast<uint8_t>((topFirst ? TOP_FIRST : 0) | (alphaBits & 0x0F));
        std::vector<std::vector<uint8_t>> stored;
        for (int row = 0; row < h; ++row) {
            const int y = topFirst ? row : h - 1 - row;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = argb[static_cast<size_t>(y * w + x)];
                std::vector<uint8_t> pixel = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                              static_cast<uint8_t>(p >> 16)};
                if (bits == 32) {
                    pixel.push_back(static_cast<uint8_t>(p >> 24));
                }
                stored.push_back(pixel);
            }
        }
        file.data = runLength ? Encode(stored) : Flatten(stored);
        return file;
    }

    // Indices top row first; the map as 0xAARRGGBB entries stored with
    // `entryBits` (24 or 32) bits.
    static TgaFile ColorMapped(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& map,
                               int entryBits, bool topFirst, bool runLength) {
        TgaFile file;
        file.colorMapType = 1;
        file.imageType = runLength ? 9 : 1;
        file.colorMapLength = static_cast<uint16_t>(map.size());
        file.colorMapEntrySize = static_cast<uint8_t>(entryBits);
        file.width = static_cast<uint16_t>(w);
        file.height = static_cast<uint16_t>(h);
        file.pixelDepth = 8;
        file.imageDescriptor = topFirst ? TOP_FIRST : 0;
        for (uint32_t entry : map) {
            file.colorMap.push_back(static_cast<uint8_t>(entry));
            file.colorMap.push_back(static_cast<uint8_t>(entry >> 8));
            file.colorMap.push_back(static_cast<uint8_t>(entry >> 16));
            if (entryBits == 32) {
                file.colorMap.push_back(static_cast<uint8_t>(entry >> 24));
            }
        }
        std::vector<std::vector<uint8_t>> stored;
        for (int row = 0; row < h; ++row) {
            const int y = topFirst ? row : h - 1 - row;
            for (int x = 0; x < w; ++x) {
                stored.push_back({indices[static_cast<size_t>(y * w + x)]});
            }
        }
        file.data = runLength ? Encode(stored) : Flatten(stored);
        return file;
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out = {idLength, colorMapType, imageType};
        Put16(out, firstEntryIndex);
        Put16(out, colorMapLength);
        out.push_back(colorMapEntrySize);
        Put16(out, xOrigin);
        Put16(out, yOrigin);
        Put16(out, width);
        Put16(out, height);
        out.push_back(pixelDepth);
        out.push_back(imageDescriptor);
        out.insert(out.end(), id.begin(), id.end());
        out.insert(out.end(), colorMap.begin(), colorMap.end());
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

    // Run-length packets: runs of two or more equal pixels repeat, the rest
    // go out as literal packets; at most 128 pixels a packet.
    static std::vector<uint8_t> Encode(const std::vector<std::vector<uint8_t>>& pixels) {
        std::vector<uint8_t> out;
        size_t i = 0;
        while (i < pixels.size()) {
            size_t run = 1;
            while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) {
                ++run;
            }
            if (run >= 2) {
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                out.insert(out.end(), pixels[i].begin(), pixels[i].end());
                i += run;
                continue;
            }
            size_t literal = 1;
            while (i + literal < pixels.size() && literal < 128 &&
                   !(i + literal + 1 < pixels.size() && pixels[i + literal] == pixels[i + literal + 1])) {
                ++literal;
            }
            out.push_back(static_cast<uint8_t>(literal - 1));
            for (size_t k = 0; k < literal; ++k) {
                out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
            }
            i += literal;
        }
        return out;
    }

    static std::vector<uint8_t> Flatten(const std::vector<std::vector<uint8_t>>& pixels) {
        std::vector<uint8_t> out;
        for (const std::vector<uint8_t>& pixel : pixels) {
            out.insert(out.end(), pixel.begin(), pixel.end());
        }
        return out;
    }

    static void Put16(std::vector<uint8_t>& out, uint16_t value) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
};

// ---- .wii -------------------------------------------------------------------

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
                           bool packed) {
        WiiFile file = Make(format, w, h, 16, bigEndian, packed);
        for (uint16_t value : values) {
            file.PutWord(file.pixels, value, 2);
        }
        return file;
    }

    // 32-bit pixels as 0xAARRGGBB values, stored as words of the file's order.
    static WiiFile Words32(int w, int h, const std::vector<uint32_t>& values, bool bigEndian, bool packed) {
        WiiFile file = Make(RGBA8, w, h, 32, bigEndian, packed);
        file.useAlpha = 1;
        for (uint32_t value : values) {
            file.PutWord(file.pixels, value, 4);
        }
        return file;
    }

    // Indices and a palette of 0xRRGGBB colours (red, green, blue in a
    // big-endian file, blue, green, red in a little-endian one).
    static WiiFile Indexed(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colors,
                           bool bigEndian, bool packedFlag = false) {
        WiiFile file = Make(I8, w, h, 8, bigEndian, packedFlag);
        file.pixels = indices;
        file.paletteColorCount = static_cast<uint16_t>(colors.size());
        for (uint32_t color : colors) {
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

    // Block-compressed data taken as it is.
    static WiiFile Compressed(Format format, int w, int h, const std::vector<uint8_t>& bytes, bool bigEndian) {
        WiiFile file = Make(format, w, h, format == DXT1 ? 4 : 8, bigEndian, true);
        file.pixels = bytes;
        return file;
    }

    std::vector<uint8_t> Build() const {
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

    void PutWord(std::vector<uint8_t>& out, uint32_t value, int bytes) const {
        for (int i = 0; i < bytes; ++i) {
            const int shift = IsBigEndian() ? (bytes - 1 - i) * 8 : i * 8;
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    }

    static WiiFile Make(Format format, int w, int h, int bits, bool bigEndian, bool packed) {
        WiiFile file;
        file.format = static_cast<uint8_t>(format);
        file.bpp = static_cast<uint8_t>(bits);
        file.width = static_cast<uint16_t>(w);
        file.height = static_cast<uint16_t>(h);
        file.flags = static_cast<uint8_t>((bigEndian ? BIG_ENDIAN_FILE : 0) | (packed ? PACKED : 0));
        return file;
    }
};
