// Writes one of the sample disc's two sea textures, which the water surface
// multiplies together with its colour. Both are 64 x 64 opaque 24-bit TGAs
// that tile seamlessly: every wave term has a whole number of periods across
// the picture, so the left edge continues the right and the top the bottom.
//
//   swell    deep blue-green with broad, slanted crests (the first layer);
//   ripples  light grey to white with fine crossing ripples (the second
//            layer, which only darkens the first a little).
//
// Usage: make_water_texture OUTPUT.tga swell|ripples

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/writers/SaveFile.h"
#include "tools/writers/TgaFile.h"

namespace {

constexpr int SIDE = 64;
constexpr double TWO_PI = 6.28318530717958647692;

// A wave with fx and fy whole periods across the picture, in -1 .. 1.
double Wave(int x, int y, int fx, int fy, double phase) {
    return std::sin(TWO_PI * (fx * x + fy * y) / SIDE + phase);
}

uint32_t Rgb(double r, double g, double b) {
    auto channel = [](double v) {
        const long c = std::lround(v);
        return static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
    };
    return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

uint32_t Swell(int x, int y) {
    // Weights add up to 1, so the crest term stays within -1 .. 1.
    const double crest = 0.5 * Wave(x, y, 1, 2, 0.0) + 0.3 * Wave(x, y, 3, -1, 1.3) + 0.2 * Wave(x, y, 2, 5, 2.1);
    return Rgb(20.0 + 25.0 * crest, 95.0 + 40.0 * crest, 140.0 + 45.0 * crest);
}

uint32_t Ripples(int x, int y) {
    const double ripple = 0.4 * Wave(x, y, 6, 3, 0.0) + 0.35 * Wave(x, y, -4, 7, 0.8) + 0.25 * Wave(x, y, 9, -5, 2.4);
    const double grey = 225.0 + 30.0 * ripple;
    return Rgb(grey, grey, grey);
}

}  // namespace

int main(int argc, char** argv) {
    const bool swell = argc == 3 && std::strcmp(argv[2], "swell") == 0;
    const bool ripples = argc == 3 && std::strcmp(argv[2], "ripples") == 0;
    if (!swell && !ripples) {
        std::fprintf(stderr, "usage: %s <output path> swell|ripples\n", argv[0]);
        return 2;
    }
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            pixels.push_back(swell ? Swell(x, y) : Ripples(x, y));
        }
    }
    const std::vector<uint8_t> file = TgaFile::TrueColor(SIDE, SIDE, pixels, 24, true, false, 0).Build();
    if (!SaveFile(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
