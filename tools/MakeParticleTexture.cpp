// Writes the particle texture of the sample disc: a white 32 x 32 TGA whose
// alpha holds a soft glow with a thin four-pointed sparkle across it. The
// particle systems tint it with their colour over life, and its transparent
// border lets quads of any angle blend into each other.
//
// Usage: make_particle_texture OUTPUT.tga

#include <algorithm>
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
    constexpr int SIDE = 32;
    const double centre = (SIDE - 1) * 0.5;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const double dx = std::fabs(x - centre) / centre;
            const double dy = std::fabs(y - centre) / centre;
            const double r = std::hypot(dx, dy);
            // The glow falls off with the square of the distance; each ray of
            // the sparkle is a narrow band that thins out towards its tip.
            const double glow = r < 1.0 ? (1.0 - r) * (1.0 - r) : 0.0;
            const double rayX = dy < 0.08 ? 1.0 - dx : 0.0;
            const double rayY = dx < 0.08 ? 1.0 - dy : 0.0;
            const double alpha = std::min(1.0, glow + 0.8 * std::max(rayX, rayY));
            const uint32_t a = static_cast<uint32_t>(std::lround(255.0 * std::max(0.0, alpha)));
            pixels.push_back((a << 24) | 0x00FFFFFFu);
        }
    }
    const std::vector<uint8_t> file = TgaFile::TrueColor(SIDE, SIDE, pixels, 32, true, false, 0).Build();
    if (!SaveFile(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
