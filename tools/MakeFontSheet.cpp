// Draws the sample disc's debug font: a glyph sheet of our own bitmap font, in
// the order of the European character set, written as a 32-bit TGA (white ink
// with full alpha on a clear background). Usage: make_font_sheet OUTPUT.tga
//
// Glyphs are drawn on a grid of 13 rows: accents of capitals in rows 0-2,
// capitals and digits in rows 4-10, small letters in rows 6-10 (ascenders
// from row 4, their accents ending in row 4), descenders in rows 11-12.
// Accented letters are their base letter with an accent centred above (or a
// cedilla below). Inside a glyph no more than 2 empty columns may follow each
// other, and glyphs stand 4 empty columns apart, so the font loader's scan
// finds each glyph whole.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ImageWriters.h"

namespace {

constexpr int ROWS = 13;
constexpr int MARGIN = 1;  // clear rows above and below, clear columns before the first glyph
constexpr int GLYPH_GAP = 4;
constexpr int CAP = 4;        // top row of capitals, digits and ascenders
constexpr int SMALL = 6;      // top row of small letters
constexpr int CAP_ACCENT = 2;    // bottom row of an accent over a capital
constexpr int SMALL_ACCENT = 4;  // bottom row of an accent over a small letter

// Rows of "." and "#" separated by "|", from the given top row.
struct Art {
    int top;
    const char* rows;
};

struct Glyph {
    int top = 0;
    std::vector<std::string> rows;
    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
};

Glyph Parse(const Art& art) {
    Glyph glyph;
    glyph.top = art.top;
    std::string row;
    for (const char* p = art.rows;; ++p) {
        if (*p == '|' || *p == '\0') {
            glyph.rows.push_back(row);
            row.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            row.push_back(*p);
        }
    }
    return glyph;
}

const std::map<int, Art>& BaseArt() {
    static const std::map<int, Art> art = {
        {'A', {CAP, ".###.|#...#|#...#|#####|#...#|#...#|#...#"}},
        {'B', {CAP, "####.|#...#|#...#|####.|#...#|#...#|####."}},
        {'C', {CAP, ".###.|#...#|#....|#....|#....|#...#|.###."}},
        {'D', {CAP, "####.|#...#|#...#|#...#|#...#|#...#|####."}},
        {'E', {CAP, "#####|#....|#....|####.|#....|#....|#####"}},
        {'F', {CAP, "#####|#....|#....|####.|#....|#....|#...."}},
        {'G', {CAP, ".###.|#...#|#....|#.###|#...#|#...#|.###."}},
        {'H', {CAP, "#...#|#...#|#...#|#####|#...#|#...#|#...#"}},
        {'I', {CAP, "###|.#.|.#.|.#.|.#.|.#.|###"}},
        {'J', {CAP, "..###|...#.|...#.|...#.|#..#.|#..#.|.##.."}},
        {'K', {CAP, "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"}},
        {'L', {CAP, "#....|#....|#....|#....|#....|#....|#####"}},
        {'M', {CAP, "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"}},
        {'N', {CAP, "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#"}},
        {'O', {CAP, ".###.|#...#|#...#|#...#|#...#|#...#|.###."}},
        {'P', {CAP, "####.|#...#|#...#|####.|#....|#....|#...."}},
        {'Q', {CAP, ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"}},
        {'R', {CAP, "####.|#...#|#...#|####.|#.#..|#..#.|#...#"}},
        {'S', {CAP, ".####|#....|#....|.###.|....#|....#|####."}},
        {'T', {CAP, "#####|..#..|..#..|..#..|..#..|..#..|..#.."}},
        {'U', {CAP, "#...#|#...#|#...#|#...#|#...#|#...#|.###."}},
        {'V', {CAP, "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.."}},
        {'W', {CAP, "#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#"}},
        {'X', {CAP, "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"}},
        {'Y', {CAP, "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."}},
        {'Z', {CAP, "#####|....#|...#.|..#..|.#...|#....|#####"}},
        {'a', {SMALL, ".###.|....#|.####|#...#|.####"}},
        {'b', {CAP, "#....|#....|####.|#...#|#...#|#...#|####."}},
        {'c', {SMALL, ".###|#...|#...|#...|.###"}},
        {'d', {CAP, "....#|....#|.####|#...#|#...#|#...#|.####"}},
        {'e', {SMALL, ".###.|#...#|#####|#....|.###."}},
        {'f', {CAP, "..##|.#..|####|.#..|.#..|.#..|.#.."}},
        {'g', {SMALL, ".####|#...#|#...#|#...#|.####|....#|.###."}},
        {'h', {CAP, "#....|#....|####.|#...#|#...#|#...#|#...#"}},
        {'i', {CAP, "#|.|#|#|#|#|#"}},
        {'j', {CAP, "..#|...|..#|..#|..#|..#|..#|#.#|.#."}},
        {'k', {CAP, "#...|#...|#..#|#.#.|##..|#.#.|#..#"}},
        {'l', {CAP, "#.|#.|#.|#.|#.|#.|.#"}},
        {'m', {SMALL, "####.|#.#.#|#.#.#|#.#.#|#.#.#"}},
        {'n', {SMALL, "####.|#...#|#...#|#...#|#...#"}},
        {'o', {SMALL, ".###.|#...#|#...#|#...#|.###."}},
        {'p', {SMALL, "####.|#...#|#...#|#...#|####.|#....|#...."}},
        {'q', {SMALL, ".####|#...#|#...#|#...#|.####|....#|....#"}},
        {'r', {SMALL, "#.##|##..|#...|#...|#..."}},
        {'s', {SMALL, ".####|#....|.###.|....#|####."}},
        {'t', {CAP, ".#..|.#..|####|.#..|.#..|.#..|..##"}},
        {'u', {SMALL, "#...#|#...#|#...#|#...#|.####"}},
        {'v', {SMALL, "#...#|#...#|#...#|.#.#.|..#.."}},
        {'w', {SMALL, "#...#|#...#|#.#.#|#.#.#|.#.#."}},
        {'x', {SMALL, "#...#|.#.#.|..#..|.#.#.|#...#"}},
        {'y', {SMALL, "#...#|#...#|#...#|#...#|.####|....#|.###."}},
        {'z', {SMALL, "#####|...#.|..#..|.#...|#####"}},
        {'0', {CAP, ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."}},
        {'1', {CAP, ".#.|##.|.#.|.#.|.#.|.#.|###"}},
        {'2', {CAP, ".###.|#...#|....#|...#.|..#..|.#...|#####"}},
        {'3', {CAP, "####.|....#|....#|.###.|....#|....#|####."}},
        {'4', {CAP, "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."}},
        {'5', {CAP, "#####|#....|####.|....#|....#|#...#|.###."}},
        {'6', {CAP, ".###.|#....|#....|####.|#...#|#...#|.###."}},
        {'7', {CAP, "#####|....#|...#.|..#..|..#..|..#..|..#.."}},
        {'8', {CAP, ".###.|#...#|#...#|.###.|#...#|#...#|.###."}},
        {'9', {CAP, ".###.|#...#|#...#|.####|....#|....#|.###."}},
        {'!', {CAP, "#|#|#|#|#|.|#"}},
        {'$', {CAP, "..#..|.####|#.#..|.###.|..#.#|####.|..#.."}},
        {'%', {CAP, "##..#|##.#.|...#.|..#..|.#...|.#.##|#..##"}},
        {'&', {CAP, ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"}},
        {'/', {CAP, "....#|...#.|...#.|..#..|.#...|.#...|#...."}},
        {'(', {CAP, ".#|#.|#.|#.|#.|#.|.#"}},
        {')', {CAP, "#.|.#|.#|.#|.#|.#|#."}},
        {'?', {CAP, ".###.|#...#|....#|...#.|..#..|.....|..#.."}},
        {'+', {SMALL, "..#..|..#..|#####|..#..|..#.."}},
        {'\'', {CAP, "#|#"}},
        {'-', {8, "####"}},
        {'.', {10, "#"}},
        {',', {10, ".#|.#|#."}},
        {';', {SMALL, ".#|..|..|..|.#|.#|#."}},
        {':', {SMALL, "#|.|.|.|#"}},
        {'"', {CAP, "#.#|#.#"}},
        {0xDF, {CAP, ".##..|#..#.|#..#.|#.#..|#..#.|#...#|#.##."}},  // sharp s
        {0x9C, {SMALL, ".##.##.|#..#..#|#..####|#..#...|.##.###"}},  // oe
        {0xA1, {SMALL, "#|.|#|#|#|#|#"}},                             // inverted exclamation mark
        {0xB0, {CAP, ".#.|#.#|.#."}},                                 // degree
        {1, {SMALL, "#|#|#|#|#"}},                                    // dotless i, only as a base
    };
    return art;
}

constexpr const char* DIAERESIS = "#.#";
constexpr const char* ACUTE = ".#|#.";
constexpr const char* GRAVE = "#.|.#";
constexpr const char* CIRCUMFLEX = ".#.|#.#";
constexpr const char* RING = ".#.|#.#|.#.";
constexpr const char* TILDE = ".#.#|#.#.";
constexpr const char* CEDILLA = ".#|#.";

struct Accented {
    int code;
    int base;
    const char* accent;
    bool below;
};

const Accented ACCENTED[] = {
    {0xE4, 'a', DIAERESIS, false}, {0xF6, 'o', DIAERESIS, false}, {0xFC, 'u', DIAERESIS, false},
    {0xC4, 'A', DIAERESIS, false}, {0xD6, 'O', DIAERESIS, false}, {0xDC, 'U', DIAERESIS, false},
    {0xE5, 'a', RING, false},      {0xC5, 'A', RING, false},      {0xE9, 'e', ACUTE, false},
    {0xE8, 'e', GRAVE, false},     {0xF4, 'o', CIRCUMFLEX, false}, {0xE2, 'a', CIRCUMFLEX, false},
    {0xE7, 'c', CEDILLA, true},    {0xC9, 'E', ACUTE, false},     {0xCE, 'I', CIRCUMFLEX, false},
    {0xE0, 'a', GRAVE, false},     {0xEA, 'e', CIRCUMFLEX, false}, {0xEB, 'e', DIAERESIS, false},
    {0xEE, 1, CIRCUMFLEX, false},  {0xEF, 1, DIAERESIS, false},   {0xF9, 'u', GRAVE, false},
    {0xFB, 'u', CIRCUMFLEX, false}, {0xFF, 'y', DIAERESIS, false}, {0xF1, 'n', TILDE, false},
    {0xFA, 'u', ACUTE, false},     {0xED, 1, ACUTE, false},       {0xF3, 'o', ACUTE, false},
};

// Puts one glyph's rows onto a canvas of the full grid height.
std::vector<std::string> OnGrid(const Glyph& glyph, int width, int column) {
    std::vector<std::string> grid(ROWS, std::string(static_cast<size_t>(width), '.'));
    for (size_t r = 0; r < glyph.rows.size(); ++r) {
        const int row = glyph.top + static_cast<int>(r);
        for (size_t c = 0; c < glyph.rows[r].size(); ++c) {
            if (glyph.rows[r][c] == '#') {
                grid[static_cast<size_t>(row)][static_cast<size_t>(column) + c] = '#';
            }
        }
    }
    return grid;
}

bool Draw(int code, std::vector<std::string>& grid) {
    const std::map<int, Art>& art = BaseArt();
    if (const auto found = art.find(code); found != art.end()) {
        const Glyph glyph = Parse(found->second);
        grid = OnGrid(glyph, glyph.Width(), 0);
        return true;
    }
    for (const Accented& letter : ACCENTED) {
        if (letter.code != code) {
            continue;
        }
        const Glyph base = Parse(art.at(letter.base));
        Glyph accent = Parse({0, letter.accent});
        const int height = static_cast<int>(accent.rows.size());
        if (letter.below) {
            accent.top = base.top + static_cast<int>(base.rows.size());
        } else {
            accent.top = (base.top == SMALL ? SMALL_ACCENT : CAP_ACCENT) - height + 1;
        }
        const int width = std::max(base.Width(), accent.Width());
        grid = OnGrid(base, width, (width - base.Width()) / 2);
        const std::vector<std::string> mark = OnGrid(accent, width, (width - accent.Width()) / 2);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < width; ++c) {
                if (mark[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') {
                    grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = '#';
                }
            }
        }
        return true;
    }
    return false;
}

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
        if (!Draw(code, grid)) {
            std::fprintf(stderr, "make_font_sheet: no glyph for character %d\n", code);
            return 1;
        }
        width += static_cast<int>(grid.front().size()) + GLYPH_GAP;
        glyphs.push_back(grid);
    }
    const int height = ROWS + 2 * MARGIN;
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height, 0x00000000u);
    int x = MARGIN;
    for (const std::vector<std::string>& grid : glyphs) {
        for (int r = 0; r < ROWS; ++r) {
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
    const std::filesystem::path output(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_font_sheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
