#pragma once
// A small raster for the pictures that the build draws for the sample disc:
// filled rectangles, discs, rings and text in our bitmap font, written as
// run-length TGA (flat areas keep the files small).

#include <cstdint>
#include <string>
#include <vector>

class Picture {
public:
    Picture(int width, int height, uint32_t argb);

    int Width() const { return width; }
    int Height() const { return height; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // Pixels outside the picture are ignored.
    Picture& SetPixel(int x, int y, uint32_t argb);
    Picture& FillRect(int x, int y, int w, int h, uint32_t argb);
    Picture& FillDisc(int cx, int cy, int radius, uint32_t argb);
    Picture& Ring(int cx, int cy, int radius, int thickness, uint32_t argb);
    // Text in our bitmap font, each pixel a size x size block, from (x, y) at
    // the top left; characters without a glyph are skipped.
    Picture& Text(int x, int y, const std::string& text, int size, uint32_t argb);
    // Text centred on x.
    Picture& CenteredText(int cx, int y, const std::string& text, int size, uint32_t argb);
    static int TextWidth(const std::string& text, int size);

    // A 32-bit run-length TGA, top row first.
    std::vector<uint8_t> Tga() const;

private:
    void Set(int x, int y, uint32_t argb);

    int width;
    int height;
    std::vector<uint32_t> pixels;
};
