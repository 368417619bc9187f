/*
 * Places glyphs parsed by FontArtRows left to right, each starting gapBefore columns after the
 * sheet's current width, then paints every '#' cell with INK into a clear width by height buffer
 * and wraps that buffer as a TGA file.
 */
#include "tools/writers/GlyphSheet.h"

#include <algorithm>

#include "Console/FontArt.h"
#include "tools/writers/TgaFile.h"

GlyphSheet& GlyphSheet::Add(int top, const char* art, int gapBefore) {
    Glyph glyph;
    glyph.top = top;
    // Width() already includes the padding, so a Pad before an Add shifts every later glyph right
    // as well.
    glyph.left = Width() + gapBefore;
    glyph.rows = FontArtRows(art);
    glyphs.push_back(glyph);
    return *this;
}

GlyphSheet& GlyphSheet::Pad(int columns) {
    padding = columns;
    return *this;
}

int GlyphSheet::Width() const {
    int width = 0;
    for (const Glyph& glyph : glyphs) {
        width = std::max(width, glyph.left + glyph.Width());
    }
    return width + padding;
}

std::vector<uint32_t> GlyphSheet::Pixels() const {
    const int width = Width();
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0u);
    for (const Glyph& glyph : glyphs) {
        for (size_t r = 0; r < glyph.rows.size(); ++r) {
            for (size_t c = 0; c < glyph.rows[r].size(); ++c) {
                const int x = glyph.left + static_cast<int>(c);
                const int y = glyph.top + static_cast<int>(r);
                // Rows above or below the sheet are dropped; columns need no check because Width()
                // covers each glyph's left plus its widest row.
                if (glyph.rows[r][c] == '#' && y >= 0 && y < height) {
                    argb[static_cast<size_t>(y) * width + x] = INK;
                }
            }
        }
    }
    return argb;
}

std::vector<uint8_t> GlyphSheet::Tga() const { return TgaFile::TrueColor(Width(), height, Pixels(), 32, true, false).Build(); }

int GlyphSheet::Glyph::Width() const {
    size_t width = 0;
    for (const std::string& row : rows) {
        width = std::max(width, row.size());
    }
    return static_cast<int>(width);
}
