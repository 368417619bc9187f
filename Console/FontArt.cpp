/*
 * Builds glyph bitmaps from text art. BaseArt maps character codes to Art records, each a top row
 * plus "|"-separated rows. Parse splits those with FontArtRows into a Glyph, and OnGrid places a
 * glyph's ink on a canvas FONT_ART_ROWS tall. FontArtDraw first looks the code up in BaseArt;
 * failing that it finds the code in ACCENTED and parses the base letter and the accent. It then
 * sets the accent's top row above or below the base, centres both on the wider of their widths and
 * overlays the accent's ink on the base's canvas.
 */
#include "Console/FontArt.h"

#include <algorithm>
#include <map>

namespace {

constexpr int CAP = 4;           // top row of capitals, digits and ascenders
constexpr int SMALL = 6;         // top row of small letters
constexpr int CAP_ACCENT = 2;    // bottom row of an accent over a capital
constexpr int SMALL_ACCENT = 4;  // bottom row of an accent over a small letter
// Accented small i letters use it as their base: its stem spans only rows 6 to 10, leaving row 4
// free for the accent, the row where the dot of 'i' would lie.
constexpr int DOTLESS_I = 1;     // a code no character uses: the base of accented small i

// Rows of "." and "#" separated by "|", from the given top row.
struct Art {
    // Grid row of the first art row.
    int top;
    const char* rows;
};

// A parsed glyph: its art rows and the grid row where the first of them sits.
struct Glyph {
    int top = 0;
    std::vector<std::string> rows;
    // Taken from the first row alone. Every row of one glyph must share that width, because OnGrid
    // writes each row's ink without bound checks.
    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
};

Glyph Parse(const Art& art) {
    Glyph glyph;
    glyph.top = art.top;
    glyph.rows = FontArtRows(art.rows);
    return glyph;
}

}  // namespace

// Splits at each "|" and at the end, so empty text gives one empty row and "a||b" gives three rows
// with an empty middle. Characters are not checked: anything but "#" later counts as no ink.
std::vector<std::string> FontArtRows(const char* art) {
    std::vector<std::string> rows;
    std::string row;
    for (const char* p = art;; ++p) {
        if (*p == '|' || *p == '\0') {
            rows.push_back(row);
            row.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            row.push_back(*p);
        }
    }
    return rows;
}

namespace {

const std::map<int, Art>& BaseArt() {
    // Built on the first call and shared after. In every entry the top row plus the row count must
    // stay within FONT_ART_ROWS (13), since OnGrid indexes the canvas row directly. 'j' starts at
    // row 4 with 9 rows and ends on row 12, the last one. 'g' starts at SMALL and runs 7 rows into
    // rows 11-12. '.' sits on row 10 and '_' on row 11, below the baseline.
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
        {0xA3, {CAP, "..##.|.#..#|.#...|####.|.#...|.#...|#####"}},                      // pound
        {0xA7, {CAP, ".###|#...|.##.|#..#|.##.|...#|###."}},                              // section
        {0xA9, {CAP, ".#####.|#.....#|#..##.#|#.#...#|#..##.#|#.....#|.#####."}},       // copyright
        {0xAE, {CAP, ".#####.|#.....#|#.##..#|#.#.#.#|#.##..#|#.#.#.#|.#####."}},       // registered
        {0xAB, {SMALL, "..#.#|.#.#.|#.#..|.#.#.|..#.#"}},                                  // left guillemet
        {0xBB, {SMALL, "#.#..|.#.#.|..#.#|.#.#.|#.#.."}},                                  // right guillemet
        {0xB7, {8, "#"}},                                                                   // middle dot
        {0xD7, {SMALL, "#...#|.#.#.|..#..|.#.#.|#...#"}},                                  // multiplication
        {0xBF, {CAP, "..#..|.....|..#..|.#...|#....|#...#|.###."}},                        // inverted question mark
        {0xAA, {CAP, ".##|..#|###|#.#|###"}},                                              // feminine ordinal
        {0xBA, {CAP, ".#.|#.#|.#.|...|###"}},                                              // masculine ordinal
        {0xC6, {CAP, ".######|#..#...|#..#...|#######|#..#...|#..#...|#..####"}},       // capital ae
        {0xE6, {SMALL, ".##.##.|...#..#|.######|#..#...|.##.###"}},                        // small ae
        {0xD8, {CAP, ".####|#..##|#..##|#.#.#|##..#|##..#|####."}},                        // capital o with stroke
        {0xF8, {SMALL, ".####|#..##|#.#.#|##..#|####."}},                                  // small o with stroke
        {0xD0, {CAP, "####.|.#..#|.#..#|###.#|.#..#|.#..#|####."}},                        // capital eth
        {0xF0, {CAP, ".#.#.|..#..|.#.#.|.####|#...#|#...#|.###."}},                        // small eth
        {0xDE, {CAP, "#....|####.|#...#|#...#|####.|#....|#...."}},                        // capital thorn
        {0xFE, {CAP, "#....|#....|####.|#...#|#...#|#...#|####.|#....|#...."}},            // small thorn
        {0xA2, {CAP + 1, "..#..|.####|#.#..|#.#..|#.#..|.####|..#.."}},                    // cent
        {0xA5, {CAP, "#...#|.#.#.|..#..|#####|..#..|#####|..#.."}},                        // yen
        {0xB1, {CAP, "..#..|..#..|#####|..#..|..#..|.....|#####"}},                        // plus-minus
        {0xB2, {CAP, "##.|..#|.#.|###"}},                                                  // superscript two
        {0xB3, {CAP, "##.|.##|..#|##."}},                                                  // superscript three
        {0xB9, {CAP, ".#|##|.#|.#"}},                                                      // superscript one
        {0xB5, {SMALL, "#...#|#...#|#...#|#..##|###.#|#....|#...."}},                      // micro
        {0xB4, {CAP, ".#|#."}},                                                            // acute accent
        {0xA8, {CAP, "#.#"}},                                                              // diaeresis
        {0xAC, {7, "#####|....#"}},                                                        // not sign
        {0xAD, {8, "####"}},                                                               // soft hyphen
        {' ', {CAP, "...|...|..."}},                                                       // space: no ink
        {0xA0, {CAP, "...|...|..."}},                                                      // no-break space
        {'#', {CAP, ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."}},
        {'*', {CAP + 1, "..#..|#.#.#|.###.|#.#.#|..#.."}},
        {'<', {CAP, "...#|..#.|.#..|#...|.#..|..#.|...#"}},
        {'>', {CAP, "#...|.#..|..#.|...#|..#.|.#..|#..."}},
        {'=', {7, "####|....|####"}},
        {'@', {CAP, ".###.|#...#|#.###|#.#.#|#.###|#....|.###."}},
        {'[', {CAP, "##|#.|#.|#.|#.|#.|##"}},
        {'\\', {CAP, "#....|.#...|.#...|..#..|...#.|...#.|....#"}},
        {']', {CAP, "##|.#|.#|.#|.#|.#|##"}},
        {'^', {CAP, ".#.|#.#"}},
        {'_', {11, "#####"}},
        {'`', {CAP, "#.|.#"}},
        {'{', {CAP, "..#|.#.|.#.|#..|.#.|.#.|..#"}},
        {'|', {CAP, "#|#|#|#|#|#|#|#|#"}},
        {'}', {CAP, "#..|.#.|.#.|..#|.#.|.#.|#.."}},
        {'~', {7, ".#.#|#.#."}},
        {DOTLESS_I, {SMALL, "#|#|#|#|#"}},
    };
    return art;
}

// Accent art, drawn from row 0 and moved by FontArtDraw. CEDILLA has the same shape as ACUTE but
// is only ever placed below its base.
constexpr const char* DIAERESIS = "#.#";
constexpr const char* ACUTE = ".#|#.";
constexpr const char* GRAVE = "#.|.#";
constexpr const char* CIRCUMFLEX = ".#.|#.#";
constexpr const char* RING = ".#.|#.#|.#.";
constexpr const char* TILDE = ".#.#|#.#.";
constexpr const char* CEDILLA = ".#|#.";

// One accented letter: its code, the BaseArt code of its base, its accent art, and whether the
// accent goes under the base.
struct Accented {
    int code;
    int base;
    const char* accent;
    bool below;
};

// Each base must be a key of BaseArt, as FontArtDraw reads it with at(), which throws on a missing
// key. A code that is also in BaseArt takes that glyph and never reaches this table.
const Accented ACCENTED[] = {
    {0xC0, 'A', GRAVE, false},      {0xC1, 'A', ACUTE, false},      {0xC2, 'A', CIRCUMFLEX, false},
    {0xC3, 'A', TILDE, false},      {0xC4, 'A', DIAERESIS, false},  {0xC5, 'A', RING, false},
    {0xC7, 'C', CEDILLA, true},     {0xC8, 'E', GRAVE, false},      {0xC9, 'E', ACUTE, false},
    {0xCA, 'E', CIRCUMFLEX, false}, {0xCB, 'E', DIAERESIS, false},  {0xCC, 'I', GRAVE, false},
    {0xCD, 'I', ACUTE, false},      {0xCE, 'I', CIRCUMFLEX, false}, {0xCF, 'I', DIAERESIS, false},
    {0xD1, 'N', TILDE, false},      {0xD2, 'O', GRAVE, false},      {0xD3, 'O', ACUTE, false},
    {0xD4, 'O', CIRCUMFLEX, false}, {0xD5, 'O', TILDE, false},      {0xD6, 'O', DIAERESIS, false},
    {0xD9, 'U', GRAVE, false},      {0xDA, 'U', ACUTE, false},      {0xDB, 'U', CIRCUMFLEX, false},
    {0xDC, 'U', DIAERESIS, false},  {0xDD, 'Y', ACUTE, false},      {0xE0, 'a', GRAVE, false},
    {0xE1, 'a', ACUTE, false},      {0xE2, 'a', CIRCUMFLEX, false}, {0xE3, 'a', TILDE, false},
    {0xE4, 'a', DIAERESIS, false},  {0xE5, 'a', RING, false},       {0xE7, 'c', CEDILLA, true},
    {0xE8, 'e', GRAVE, false},      {0xE9, 'e', ACUTE, false},      {0xEA, 'e', CIRCUMFLEX, false},
    {0xEB, 'e', DIAERESIS, false},  {0xEC, DOTLESS_I, GRAVE, false}, {0xED, DOTLESS_I, ACUTE, false},
    {0xEE, DOTLESS_I, CIRCUMFLEX, false}, {0xEF, DOTLESS_I, DIAERESIS, false}, {0xF1, 'n', TILDE, false},
    {0xF2, 'o', GRAVE, false},      {0xF3, 'o', ACUTE, false},      {0xF4, 'o', CIRCUMFLEX, false},
    {0xF5, 'o', TILDE, false},      {0xF6, 'o', DIAERESIS, false},  {0xF9, 'u', GRAVE, false},
    {0xFA, 'u', ACUTE, false},      {0xFB, 'u', CIRCUMFLEX, false}, {0xFC, 'u', DIAERESIS, false},
    {0xFD, 'y', ACUTE, false},      {0xFF, 'y', DIAERESIS, false},
};

// Puts one glyph's rows onto a canvas of the full grid height.
std::vector<std::string> OnGrid(const Glyph& glyph, int width, int column) {
    // The canvas starts all "." at the given width. Column plus the glyph's width must fit inside
    // that width, and every glyph row must lie below FONT_ART_ROWS.
    std::vector<std::string> grid(FONT_ART_ROWS, std::string(static_cast<size_t>(width), '.'));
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

}  // namespace

bool FontArtDraw(int code, std::vector<std::string>& grid) {
    const std::map<int, Art>& art = BaseArt();
    // A plain glyph's canvas is exactly its own width, with the glyph at column 0.
    if (const auto found = art.find(code); found != art.end()) {
        const Glyph glyph = Parse(found->second);
        grid = OnGrid(glyph, glyph.Width(), 0);
        return true;
    }
    // Searched in order; the first entry with the code is used.
    for (const Accented& letter : ACCENTED) {
        if (letter.code != code) {
            continue;
        }
        const Glyph base = Parse(art.at(letter.base));
        // Top 0 is a placeholder; the branch below sets the real top from the base.
        Glyph accent = Parse({0, letter.accent});
        const int height = static_cast<int>(accent.rows.size());
        if (letter.below) {
            // A cedilla starts on the row after the base's last row: 'C' (rows 4-10) and 'c' (rows
            // 6-10) both put it in rows 11-12.
            accent.top = base.top + static_cast<int>(base.rows.size());
        } else {
            // The accent's last row lands on CAP_ACCENT for capitals and SMALL_ACCENT for small
            // letters. A circumflex (2 rows) over 'A' takes rows 1-2; a ring (3 rows) over 'a'
            // takes rows 2-4. Any base whose top is not SMALL, such as 'I', is treated as a
            // capital.
            accent.top = (base.top == SMALL ? SMALL_ACCENT : CAP_ACCENT) - height + 1;
        }
        // The canvas is as wide as the wider of base and accent.
        const int width = std::max(base.Width(), accent.Width());
        // Centring uses integer division and so leans left. An acute (2 wide) over 'A' (5 wide)
        // sits at column (5 - 2) / 2 = 1. DOTLESS_I (1 wide) under a circumflex (3 wide) sits at
        // column 1.
        grid = OnGrid(base, width, (width - base.Width()) / 2);
        const std::vector<std::string> mark = OnGrid(accent, width, (width - accent.Width()) / 2);
        for (int r = 0; r < FONT_ART_ROWS; ++r) {
            for (int c = 0; c < width; ++c) {
                // Only ink is copied, so the mark's blank cells keep whatever the base drew there.
                if (mark[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') {
                    grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = '#';
                }
            }
        }
        return true;
    }
    // For an unknown code the grid is left as it was.
    return false;
}
