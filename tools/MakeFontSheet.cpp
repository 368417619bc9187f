// Draws the sample disc's debug font: a glyph sheet of our own bitmap font, in
// the order of the European character set, written as a 32-bit TGA (white ink
// with full alpha on a clear background). Usage: make_font_sheet OUTPUT.tga
//
// The glyphs are the shared art of Console/FontArt.h. Glyphs stand 4 empty
// columns apart, so the font loader's scan finds each glyph whole.

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga\n", argv[0]);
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
        width += static_cast<int>(grid.front().size()) + GLYPH_GAP;
        glyphs.push_back(grid);
    }
    const int height = FONT_ART_ROWS + 2 * MARGIN;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0x00000000u);
    int x = MARGIN;
    for (const std::vector<std::string>& grid : glyphs) {
        for (int r = 0; r < FONT_ART_ROWS; ++r) {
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
