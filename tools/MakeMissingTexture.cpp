// Writes the placeholder texture of the sample disc: the picture the texture
// manager hands out for a texture file that cannot be loaded. A 32 x 32 opaque
// checker of magenta and black, 8 pixels a square, as a run-length TGA.
//
// Usage: make_missing_texture OUTPUT.tga

#include <cstdio>
#include <vector>

#include "tools/writers/SaveFile.h"
#include "tools/writers/TgaFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output path>\n", argv[0]);
        return 2;
    }
    constexpr int SIDE = 32;
    constexpr int SQUARE = 8;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const bool magenta = ((x / SQUARE) + (y / SQUARE)) % 2 == 0;
            pixels.push_back(magenta ? 0xFFFF00FFu : 0xFF000000u);
        }
    }
    const std::vector<uint8_t> file = TgaFile::TrueColor(SIDE, SIDE, pixels, 32, true, true).Build();
    if (!SaveFile(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
