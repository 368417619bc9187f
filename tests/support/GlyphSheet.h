#pragma once
// Test-only writer of glyph sheets for the font tests: glyphs drawn as rows of
// "." and "#" (rows separated by "|") from a given top row, set side by side
// with a chosen number of empty columns before each, as 0xAARRGGBB pixels
// (ink opaque white, the rest clear) and as a 32-bit TGA file. Header-only.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Console/FontArt.h"
#include "ImageWriters.h"

class GlyphSheet {
public:
    explicit GlyphSheet(int sheetHeight) : height(sheetHeight) {}

    // Adds a glyph `gapBefore` empty columns after the previous one (after
    // the left edge for the first).
    GlyphSheet& Add(int top, const char* art, int gapBefore = 3) {
        Glyph glyph;
        glyph.top = top;
        glyph.left = Width() + gapBefore;
        glyph.rows = FontArtRows(art);
        glyphs.push_back(glyph);
        return *this;
    }

    // Empty columns after the last glyph.
    GlyphSheet& Pad(int columns) {
        padding = columns;
        return *this;
    }

    int Width() const {
        int width = 0;
        for (const Glyph& glyph : glyphs) {
            width = std::max(width, glyph.left + glyph.Width());
        }
        return width + padding;
    }
    int Height() const { return height; }
    // The first column of glyph i on the sheet.
    int Left(int index) const { return glyphs[static_cast<size_t>(index)].left; }

    std::vector<uint32_t> Pixels() const {
        const int width = Width();
        std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0u);
        for (const Glyph& glyph : glyphs) {
            for (size_t r = 0; r < glyph.rows.size(); ++r) {
                for (size_t c = 0; c < glyph.rows[r].size(); ++c) {
                    const int x = glyph.left + static_cast<int>(c);
                    const int y = glyph.top + static_cast<int>(r);
                    if (glyph.rows[r][c] == '#' && y >= 0 && y < height) {
                        argb[static_cast<size_t>(y) * width + x] = INK;
                    }
                }
            }
        }
        return argb;
    }

    std::vector<uint8_t> Tga() const { return TgaFile::TrueColor(Width(), height, Pixels(), 32, true, false).Build(); }

    static constexpr uint32_t INK = 0xFFFFFFFFu;

private:
    struct Glyph {
        int top = 0;
        int left = 0;
        std::vector<std::string> rows;
        int Width() const {
            size_t width = 0;
            for (const std::string& row : rows) {
                width = std::max(width, row.size());
            }
            return static_cast<int>(width);
        }
    };

    int height;
    int padding = 0;
    std::vector<Glyph> glyphs;
};
