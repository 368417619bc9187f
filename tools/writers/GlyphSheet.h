#pragma once
// Writer of glyph sheets for the font tests: glyphs drawn as rows of "." and
// "#" (rows separated by "|") from a given top row, set side by side with a
// chosen number of empty columns before each, as 0xAARRGGBB pixels (ink
// opaque white, the rest clear) and as a 32-bit TGA file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GlyphSheet {
public:
    explicit GlyphSheet(int sheetHeight) : height(sheetHeight) {}

    // Adds a glyph `gapBefore` empty columns after the previous one (after
    // the left edge for the first).
    GlyphSheet& Add(int top, const char* art, int gapBefore = 3);

    // Empty columns after the last glyph.
    GlyphSheet& Pad(int columns);

    int Width() const;
    int Height() const { return height; }
    // The first column of glyph i on the sheet.
    int Left(int index) const { return glyphs[static_cast<size_t>(index)].left; }

    std::vector<uint32_t> Pixels() const;
    std::vector<uint8_t> Tga() const;

    static constexpr uint32_t INK = 0xFFFFFFFFu;

private:
    struct Glyph {
        int top = 0;
        int left = 0;
        std::vector<std::string> rows;
        int Width() const;
    };

    int height;
    int padding = 0;
    std::vector<Glyph> glyphs;
};
