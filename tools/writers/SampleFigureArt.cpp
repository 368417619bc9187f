/*
 * Draws the body-cloth sheen as RGBA bytes, row by row from the top. Each pixel depends only on
 * its position scaled by the picture's size, so any size gives the same pattern.
 */
#include "tools/writers/SampleFigureArt.h"

#include <cmath>

std::vector<uint8_t> BodySheenPicture(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Stripes across the cloth, three of them whatever the level's size.
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // (u + 0.5 v) times 6π spans three sine periods across a row, tilted by v. Stripe
            // stays in 0 .. 1, so each channel stays under 256. At x = y = 0, stripe is 0.5,
            // giving 120, 140, 160, 255.
            const double stripe = 0.5 + 0.5 * std::sin((u + 0.5 * v) * 6.0 * 3.14159265358979);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(60 + 120 * stripe);
            p[1] = static_cast<uint8_t>(90 + 100 * stripe);
            p[2] = static_cast<uint8_t>(160 + 60 * v);
            p[3] = static_cast<uint8_t>(255 - 200 * v);
        }
    }
    return rgba;
}
