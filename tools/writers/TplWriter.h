#pragma once
// Writes texture-palette files (the layout in Console/TPL.h): a header, the
// image table and each image's texels after it, all big-endian. Damage
// setters let tests make files that the binding must refuse.

#include <cstddef>
#include <cstdint>
#include <vector>

class TplWriter {
public:
    static constexpr uint32_t MAGIC = 0x5A54504Cu;
    static constexpr uint32_t FORMAT_I8 = 1;
    static constexpr uint32_t FORMAT_RGB5A3 = 5;
    static constexpr uint32_t FORMAT_RGBA8 = 6;

    // The texels as stored; their count must suit the format (not checked,
    // so that tests can write wrong sizes).
    TplWriter& AddImage(uint16_t width, uint16_t height, uint32_t format, std::vector<uint8_t> texels);

    // ---- Damage ------------------------------------------------------------
    TplWriter& SetMagic(uint32_t magic);
    TplWriter& SetImageCount(uint32_t count);
    TplWriter& SetTableOffset(uint32_t offset);
    TplWriter& SetDataOffset(size_t image, uint32_t offset);

    std::vector<uint8_t> Build() const;

    // Packs 8-bit RGBA into the 16-bit texel the banner uses: opaque colours
    // as 1 RRRRR GGGGG BBBBB, others as 0 AAA RRRR GGGG BBBB.
    static uint16_t Rgb5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

private:
    struct Image {
        uint16_t width;
        uint16_t height;
        uint32_t format;
        std::vector<uint8_t> texels;
        int64_t dataOffset;  // -1: where it falls
    };
    std::vector<Image> images;
    uint32_t magic = MAGIC;
    int64_t imageCount = -1;
    int64_t tableOffset = -1;
};
