// Writes the save banner's pictures of the sample disc as texture-palette
// files: "banner <lang>" a 192 x 64 banner (sky over sea, one band of colour
// per language so the languages differ), "icon" the 48 x 48 icon (a buoy on
// the water). One RGB5A3 image each.
//
// Usage: MakeBannerTexture OUTPUT.tpl banner eng|ger|fre|spa|ita|dut
//        MakeBannerTexture OUTPUT.tpl icon

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/writers/SaveFile.h"
#include "tools/writers/TplWriter.h"

namespace {

// Each picture is drawn texel by texel into a 16-bit buffer, which main hands to TplWriter as the
// file's one image and then saves through SaveFile. A language's index in this table sets its
// band's place and colour, so the order of the names fixes each banner's look. Usage errors and
// unknown languages exit with 2, and a failed write exits with 1.
const char* const LANGUAGES[] = {"eng", "ger", "fre", "spa", "ita", "dut"};

// Stores the texel high byte first at byte 2 * index, so a buffer of width * height * 2 bytes
// holds row y, column x at index y * width + x.
void Put(std::vector<uint8_t>& texels, int index, uint16_t texel) {
    texels[2 * index] = static_cast<uint8_t>(texel >> 8);
    texels[2 * index + 1] = static_cast<uint8_t>(texel);
}

std::vector<uint8_t> DrawBanner(int language) {
    constexpr int WIDTH = 192;
    constexpr int HEIGHT = 64;
    std::vector<uint8_t> texels(WIDTH * HEIGHT * 2);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            // Rows 0 to 35 are sky that lightens with y, reaching r 190, g 215 at row 35. The rows
            // below are sea, whose green cycles every 24 steps of x + 3y.
            if (y < 36) {
                r = static_cast<uint8_t>(120 + y * 2);
                g = static_cast<uint8_t>(180 + y);
                b = 250;
            } else {
                r = 10;
                g = static_cast<uint8_t>(90 + ((x + y * 3) % 24));
                b = static_cast<uint8_t>(160 + (y - 36) * 2);
            }
            // The language's band in the sky.
            if (y >= 8 && y < 14 && x >= 16 + language * 28 && x < 40 + language * 28) {
                r = 250;
                g = static_cast<uint8_t>(200 - language * 25);
                b = static_cast<uint8_t>(40 + language * 30);
            }
            Put(texels, y * WIDTH + x, TplWriter::Rgb5A3(r, g, b, 0xFF));
        }
    }
    return texels;
}

std::vector<uint8_t> DrawIcon() {
    constexpr int SIDE = 48;
    std::vector<uint8_t> texels(SIDE * SIDE * 2);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const int dx = x - 24;
            const int dy = y - 22;
            // Texels closer than 12 to (24, 22) form the buoy, striped in blocks of four rows:
            // white where y / 4 is even, red otherwise.
            const bool buoy = dx * dx + dy * dy < 144;
            const bool stripe = buoy && (y / 4) % 2 == 0;
            const uint8_t r = buoy ? (stripe ? 255 : 230) : 20;
            const uint8_t g = buoy ? (stripe ? 255 : 40) : static_cast<uint8_t>(100 + (x % 16));
            const uint8_t b = buoy ? (stripe ? 255 : 30) : 180;
            Put(texels, y * SIDE + x, TplWriter::Rgb5A3(r, g, b, 0xFF));
        }
    }
    return texels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output path> banner <language> | icon\n", argv[0]);
        return 2;
    }
    TplWriter tpl;
    const std::string kind = argv[2];
    // The argument count must match the kind exactly, so an extra argument falls through to the
    // usage message.
    if (kind == "icon" && argc == 3) {
        tpl.AddImage(48, 48, TplWriter::FORMAT_RGB5A3, DrawIcon());
    } else if (kind == "banner" && argc == 4) {
        int language = -1;
        for (int i = 0; i < 6; ++i) {
            if (std::strcmp(argv[3], LANGUAGES[i]) == 0) {
                language = i;
            }
        }
        if (language < 0) {
            std::fprintf(stderr, "%s: unknown language %s\n", argv[0], argv[3]);
            return 2;
        }
        tpl.AddImage(192, 64, TplWriter::FORMAT_RGB5A3, DrawBanner(language));
    } else {
        std::fprintf(stderr, "usage: %s <output path> banner <language> | icon\n", argv[0]);
        return 2;
    }
    if (!SaveFile(argv[1], tpl.Build())) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
