/*
 * Draws into a width-by-height ARGB buffer kept row by row, and every drawing call ends in the
 * private Set, which drops pixels outside the picture, so shapes may hang over any edge. Text and
 * TextWidth walk the same glyph grids from FontArtDraw with the same spacing rules, which is what
 * lets CenteredText place text by its measured width. Tga passes the whole buffer to TgaFile for
 * encoding.
 */
#include "tools/writers/Picture.h"

#include "Console/FontArt.h"
#include "tools/writers/TgaFile.h"

namespace {

// Blank font columns after every glyph, scaled by size like the glyph pixels themselves.
constexpr int LETTER_GAP = 1;

}  // namespace

Picture::Picture(int w, int h, uint32_t argb)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), argb) {}

void Picture::Set(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
        // The index is the row times the width plus the column; the bounds test above keeps it
        // inside pixels.
        pixels[static_cast<size_t>(y) * width + x] = argb;
    }
}

Picture& Picture::SetPixel(int x, int y, uint32_t argb) {
    Set(x, y, argb);
    return *this;
}

// A zero or negative w or h draws nothing, because the loops never run.
Picture& Picture::FillRect(int x, int y, int w, int h, uint32_t argb) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            Set(column, row, argb);
        }
    }
    return *this;
}

Picture& Picture::FillDisc(int cx, int cy, int radius, uint32_t argb) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // The boundary counts as inside, so radius 0 sets only the centre and radius 2 sets 13
            // pixels.
            if (dx * dx + dy * dy <= radius * radius) {
                Set(cx + dx, cy + dy, argb);
            }
        }
    }
    return *this;
}

Picture& Picture::Ring(int cx, int cy, int radius, int thickness, uint32_t argb) {
    const int inner = radius - thickness;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int squared = dx * dx + dy * dy;
            // Keeps pixels whose squared distance lies in (inner², radius²]; for radius 5 and
            // thickness 2 that is squared distances 10 to 25, and a thickness of 0 draws nothing.
            if (squared <= radius * radius && squared > inner * inner) {
                Set(cx + dx, cy + dy, argb);
            }
        }
    }
    return *this;
}

int Picture::TextWidth(const std::string& text, int size) {
    int total = 0;
    for (char c : text) {
        std::vector<std::string> grid;
        if (c == ' ') {
            // A space is four font pixels wide with no letter gap, the same advance Text uses.
            total += 4 * size;
        } else if (FontArtDraw(static_cast<unsigned char>(c), grid)) {
            // The glyph width is read from its first row; with the gap, a 5-column glyph at size 2
            // adds 12. Characters without a glyph add nothing.
            total += (static_cast<int>(grid.front().size()) + LETTER_GAP) * size;
        }
    }
    return total;
}

Picture& Picture::Text(int x, int y, const std::string& text, int size, uint32_t argb) {
    int left = x;
    for (char c : text) {
        std::vector<std::string> grid;
        if (c == ' ') {
            left += 4 * size;
            continue;
        }
        if (!FontArtDraw(static_cast<unsigned char>(c), grid)) {
            continue;
        }
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t column = 0; column < grid[r].size(); ++column) {
                // Only '#' cells paint; any other cell leaves what is already there.
                if (grid[r][column] == '#') {
                    FillRect(left + static_cast<int>(column) * size, y + static_cast<int>(r) * size, size, size, argb);
                }
            }
        }
        left += (static_cast<int>(grid.front().size()) + LETTER_GAP) * size;
    }
    return *this;
}

Picture& Picture::CenteredText(int cx, int y, const std::string& text, int size, uint32_t argb) {
    // The measured width includes the gap after the last glyph, so the visible text sits half a
    // gap left of centre; the halving rounds down for positive widths.
    return Text(cx - TextWidth(text, size) / 2, y, text, size, argb);
}

std::vector<uint8_t> Picture::Tga() const { return TgaFile::TrueColor(width, height, pixels, 32, true, true).Build(); }
