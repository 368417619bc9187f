#pragma once
// Our own bitmap glyphs, drawn in code, shared by the console's built-in font
// (Console/OSFont.cpp) and the writer of the sample disc's debug font
// (tools/MakeFontSheet.cpp).
//
// Glyphs stand on a grid of FONT_ART_ROWS rows: accents of capitals in rows
// 0-2, capitals and digits in rows 4-10, small letters in rows 6-10
// (ascenders from row 4, their accents ending in row 4), descenders in rows
// 11-12; the baseline lies under row 10. Accented letters are their base
// letter with an accent centred above (or a cedilla below). Inside a glyph no
// more than 2 empty columns follow each other, so a sheet scanner that splits
// glyphs at wider gaps finds each glyph whole.

#include <string>
#include <vector>

constexpr int FONT_ART_ROWS = 13;
// The last row above the baseline.
constexpr int FONT_ART_BASELINE_ROW = 10;

// Glyph art written as rows of "." and "#" separated by "|", taken apart.
std::vector<std::string> FontArtRows(const char* art);

// The glyph of a character (Latin-1 codes, 0x9C for the "oe" ligature) as
// FONT_ART_ROWS rows of "." and "#", all of the glyph's width; false when the
// art has no such glyph.
bool FontArtDraw(int code, std::vector<std::string>& grid);
