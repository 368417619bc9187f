// Draws a font of the sample disc: a glyph sheet of our own bitmap font, in
// the order of the European character set, written as a 32-bit TGA (white ink
// with full alpha on a clear background).
// Usage: make_font_sheet OUTPUT.tga [SIZE [text|symbols]]
//
// The glyphs are the shared art of Console/FontArt.h, each pixel drawn as a
// SIZE x SIZE block (1 by default). The glyph set "symbols" draws our button
// pictures: every glyph framed as a rounded button. Glyphs stand 4 empty
// columns apart, so the font loader's scan finds each glyph whole.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Console/FontArt.h"
#include "tools/writers/SaveFile.h"
#include "tools/writers/TgaFile.h"

namespace {

constexpr int MARGIN = 1;  // clear rows above and below, clear columns before the first glyph
constexpr int GLYPH_GAP = 4;

// The drawing order: the European character set of the fonts.
std::vector<int> SheetOrder() {
    std::vector<int> order;
    for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&/()?+'-.,;:\""; *p; ++p) {
        order.push_back(static_cast<unsigned char>(*p));
    }
    for (int code : {0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF, 0xE5, 0xC5, 0xE9, 0xE8, 0xF4, 0xE2, 0x9C, 0xE7, 0xC9,
                     0xCE, 0xE0, 0xEA, 0xEB, 0xEE, 0xEF, 0xF9, 0xFB, 0xFC, 0xFF, 0xF1, 0xFA, 0xED, 0xF3, 0xA1, 0xB0}) {
        order.push_back(code);
    }
    order.push_back('?');
    return order;
}

// Each pixel as a size x size block.
std::vector<std::string> Scaled(const std::vector<std::string>& grid, int size) {
    std::vector<std::string> scaled;
    for (const std::string& row : grid) {
        std::string wide;
        for (char c : row) {
            wide.append(static_cast<size_t>(size), c);
        }
        for (int i = 0; i < size; ++i) {
            scaled.push_back(wide);
        }
    }
    return scaled;
}

// The glyph inside a button: a frame with cut corners one column and row
// away from the glyph, over the whole height of the grid.
std::vector<std::string> Framed(const std::vector<std::string>& grid) {
    const size_t inner = grid.front().size();
    const size_t width = inner + 4;
    std::vector<std::string> framed;
    for (size_t r = 0; r < grid.size(); ++r) {
        std::string row(width, '.');
        const bool edge = r == 0 || r + 1 == grid.size();
        if (edge) {
            row.replace(1, width - 2, width - 2, '#');
        } else {
            row[0] = '#';
            row[width - 1] = '#';
            row.replace(2, inner, grid[r]);
        }
        framed.push_back(row);
    }
    return framed;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc >= 3 ? std::atoi(argv[2]) : 1;
    const bool symbols = argc >= 4 && std::string(argv[3]) == "symbols";
    if (argc < 2 || argc > 4 || size < 1 || size > 4 || (argc == 4 && !symbols && std::string(argv[3]) != "text")) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga [SIZE [text|symbols]]\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<std::string>> glyphs;
    int width = MARGIN;
    for (int code : SheetOrder()) {
        std::vector<std::string> grid;
        if (!FontArtDraw(code, grid)) {
            std::fprintf(stderr, "make_font_sheet: no glyph for character %d\n", code);
            return 1;
        }
        if (symbols) {
            grid = Framed(grid);
        }
        grid = Scaled(grid, size);
        width += static_cast<int>(grid.front().size()) + GLYPH_GAP;
        glyphs.push_back(grid);
    }
    const int rows = static_cast<int>(glyphs.front().size());
    const int height = rows + 2 * MARGIN;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0x00000000u);
    int x = MARGIN;
    for (const std::vector<std::string>& grid : glyphs) {
        for (int r = 0; r < rows; ++r) {
            const std::string& row = grid[static_cast<size_t>(r)];
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c] == '#') {
                    argb[static_cast<size_t>(r + MARGIN) * width + x + c] = 0xFFFFFFFFu;
                }
            }
        }
        x += static_cast<int>(grid.front().size()) + GLYPH_GAP;
    }
    const std::vector<uint8_t> bytes = TgaFile::TrueColor(width, height, argb, 32, true, false).Build();
    if (!SaveFile(argv[1], bytes)) {
        std::fprintf(stderr, "make_font_sheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
