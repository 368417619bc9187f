/*
 * Builds TGA images as byte vectors. The two factories fill the header fields from a pixel array
 * and turn each stored pixel into its bytes in file order. They then either join those bytes or
 * pack them into run-length packets. Build lays out the 18-byte header, then the id, the colour
 * map and the pixel data, in that order. The fields stay writable between a factory call and
 * Build, and Build derives nothing from them.
 */
#include "tools/writers/TgaFile.h"

namespace {

// TGA header words are little-endian, so the low byte goes first.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Each packet starts with a count byte. The high bit is set for a repeat packet, which holds one
// pixel repeated, and clear for a literal packet, which holds that many pixels. The low seven bits
// store the count minus one, so counts run from 1 to 128. Example: pixels A A A B C C give 0x82 A,
// 0x00 B, 0x81 C.
std::vector<uint8_t> Encode(const std::vector<std::vector<uint8_t>>& pixels) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) {
            ++run;
        }
        // Even two equal pixels go out as a repeat packet.
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        // The literal grows until the next two pixels are equal, so that pair can start a repeat
        // packet. The image's last pixel always joins the literal, since no pair follows it.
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

// Plain data is the pixel bytes one after another.
std::vector<uint8_t> Flatten(const std::vector<std::vector<uint8_t>>& pixels) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& pixel : pixels) {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

}  // namespace

TgaFile TgaFile::TrueColor(int w, int h, const std::vector<uint32_t>& argb, int bits, bool topFirst, bool runLength,
                           uint8_t alphaBits) {
    TgaFile file;
    // 10 and 2 are the TGA image types for run-length and plain true colour.
    file.imageType = runLength ? 10 : 2;
    file.width = static_cast<uint16_t>(w);
    file.height = static_cast<uint16_t>(h);
    file.pixelDepth = static_cast<uint8_t>(bits);
    // Only the low four bits of alphaBits fit in the descriptor; bit 0x20 marks top-row-first
    // storage.
    file.imageDescriptor = static_cast<uint8_t>((topFirst ? TOP_FIRST : 0) | (alphaBits & 0x0F));
    std::vector<std::vector<uint8_t>> stored;
    for (int row = 0; row < h; ++row) {
        // The input is always top row first, so a bottom-first file reads the rows in reverse:
        // with h = 3, row 0 stores y = 2.
        const int y = topFirst ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * w + x)];
            // Bytes go blue, green, red from the low end of 0xAARRGGBB; alpha is added only for 32
            // bits, and any other depth stores three bytes.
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

TgaFile TgaFile::ColorMapped(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& map,
                             int entryBits, bool topFirst, bool runLength) {
    TgaFile file;
    file.colorMapType = 1;
    // 9 and 1 are the TGA types for run-length and plain colour-mapped images; each pixel is one
    // index byte.
    file.imageType = runLength ? 9 : 1;
    file.colorMapLength = static_cast<uint16_t>(map.size());
    file.colorMapEntrySize = static_cast<uint8_t>(entryBits);
    file.width = static_cast<uint16_t>(w);
    file.height = static_cast<uint16_t>(h);
    file.pixelDepth = 8;
    file.imageDescriptor = topFirst ? TOP_FIRST : 0;
    // Map entries are stored like true-colour pixels: blue, green, red, then alpha only for 32-bit
    // entries.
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
            // Each index is a one-byte pixel, so Encode can pack runs of equal indices.
            stored.push_back({indices[static_cast<size_t>(y * w + x)]});
        }
    }
    file.data = runLength ? Encode(stored) : Flatten(stored);
    return file;
}

// The id, map and data are appended exactly as held, so a damaged header field changes only the
// header bytes.
std::vector<uint8_t> TgaFile::Build() const {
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
