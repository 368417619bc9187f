// Writes the blob-shadow texture of the sample disc: the picture that the
// projective shadow lays on the ground under each caster, where it multiplies
// the ground's colour. A 64 x 64 grey TGA, darkest in the middle and fading
// smoothly to white (no change) at the edges, so that the clamped border
// leaves the ground outside the blob untouched.
//
// Usage: make_shadow_texture OUTPUT.tga

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/writers/SaveFile.h"
#include "tools/writers/TgaFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output path>\n", argv[0]);
        return 2;
    }
    constexpr int SIDE = 64;
    constexpr double DARKEST = 95.0;
    const double centre = (SIDE - 1) * 0.5;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const double r = std::hypot(x - centre, y - centre) / centre;
            const double weight = r < 1.0 ? 0.5 * (1.0 + std::cos(3.14159265358979 * r)) : 0.0;
            const uint32_t grey = static_cast<uint32_t>(std::lround(255.0 - (255.0 - DARKEST) * weight));
            pixels.push_back(0xFF000000u | (grey << 16) | (grey << 8) | grey);
        }
    }
    const std::vector<uint8_t> file = TgaFile::TrueColor(SIDE, SIDE, pixels, 24, true, false, 0).Build();
    if (!SaveFile(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
