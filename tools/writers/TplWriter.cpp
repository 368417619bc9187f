/*
 * Assembles a big-endian texture file in one pre-sized buffer. AddImage queues images and the Set*
 * methods record overrides. Build fills in defaults for any value left at -1 and writes a 12-byte
 * header, then a 12-byte table entry per image, then the texels packed back to back. The overrides
 * change only the numbers written, never where the texels land.
 */
#include "tools/writers/TplWriter.h"

#include <algorithm>
#include <utility>

namespace {

// Writes into a buffer that is already sized; at + 1 must be in range.
void PutBE16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

void PutBE32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

constexpr size_t HEADER_SIZE = 12;
constexpr size_t ENTRY_SIZE = 12;

}  // namespace

// A data offset of -1 tells Build to write where the texels actually fall.
TplWriter& TplWriter::AddImage(uint16_t width, uint16_t height, uint32_t format, std::vector<uint8_t> texels) {
    images.push_back({width, height, format, std::move(texels), -1});
    return *this;
}

TplWriter& TplWriter::SetMagic(uint32_t value) {
    magic = value;
    return *this;
}

TplWriter& TplWriter::SetImageCount(uint32_t count) {
    imageCount = count;
    return *this;
}

TplWriter& TplWriter::SetTableOffset(uint32_t offset) {
    tableOffset = offset;
    return *this;
}

// at() throws std::out_of_range if no image has that index yet.
TplWriter& TplWriter::SetDataOffset(size_t image, uint32_t offset) {
    images.at(image).dataOffset = offset;
    return *this;
}

std::vector<uint8_t> TplWriter::Build() const {
    // Example: two images of 32 and 64 texel bytes give 12 + 24 + 96 = 132 bytes, with the texels
    // at 36 and 68.
    size_t size = HEADER_SIZE + ENTRY_SIZE * images.size();
    for (const Image& image : images) {
        size += image.texels.size();
    }
    std::vector<uint8_t> out(size);
    PutBE32(out, 0, magic);
    // A negative value means no override, so the count defaults to the number of queued images.
    PutBE32(out, 4, imageCount >= 0 ? static_cast<uint32_t>(imageCount) : static_cast<uint32_t>(images.size()));
    PutBE32(out, 8, tableOffset >= 0 ? static_cast<uint32_t>(tableOffset) : static_cast<uint32_t>(HEADER_SIZE));
    size_t data = HEADER_SIZE + ENTRY_SIZE * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        const size_t entry = HEADER_SIZE + ENTRY_SIZE * i;
        PutBE16(out, entry, image.width);
        PutBE16(out, entry + 2, image.height);
        PutBE32(out, entry + 4, image.format);
        // The copy always goes to the running position, even when an override writes a different
        // offset.
        PutBE32(out, entry + 8, image.dataOffset >= 0 ? static_cast<uint32_t>(image.dataOffset) : static_cast<uint32_t>(data));
        std::copy(image.texels.begin(), image.texels.end(), out.begin() + static_cast<std::ptrdiff_t>(data));
        data += image.texels.size();
    }
    return out;
}

// Example: opaque (255, 128, 0) packs to 0x8000 | 31 << 10 | 16 << 5 = 0xFE00. Any alpha below
// 0xFF takes the other form, kept to its top three bits: 0x80 becomes 4 << 12.
uint16_t TplWriter::Rgb5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0xFF) {
        return static_cast<uint16_t>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
    return static_cast<uint16_t>(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}
