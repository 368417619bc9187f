/*
 * Builds a font in memory the caller supplies, from the art glyphs that FontArtDraw returns, and
 * then answers glyph lookups from it. OSInitFont writes a header, a table with one advance byte
 * per character and a single 4-bit intensity sheet with each glyph drawn at twice its size. It
 * then records that memory as the loaded font. OSGetFontTexture and OSGetFontWidth decode one
 * character in the current encoding, pick its cell or the '?' cell, and return where the next
 * character starts. The encoding and the font's availability are host settings. HostResetFont
 * forgets the loaded font, so OSInitFont has to run again before lookups return anything.
 */
#include "Console/OSFont.h"

#include <cstring>
#include <string>
#include <vector>

#include "Console/FontArt.h"
#include "Console/GX.h"
#include "Console/Host/OSFontHost.h"

namespace {

constexpr int SCALE = 2;  // sheet pixels per art pixel
constexpr u16 FIRST_CHAR = 0x20;
constexpr u16 LAST_CHAR = 0xFF;
constexpr u16 INVALID_CHAR = '?';
constexpr u16 CELL_WIDTH = 16;
// Each art row becomes SCALE sheet rows, and the ascent counts the rows down to and including the
// baseline row.
constexpr u16 CELL_HEIGHT = FONT_ART_ROWS * SCALE;
constexpr u16 ASCENT = (FONT_ART_BASELINE_ROW + 1) * SCALE;
constexpr u16 DESCENT = CELL_HEIGHT - ASCENT;
constexpr u16 LEADING = CELL_HEIGHT + 4;
constexpr u16 SHEET_COLUMNS = 16;
// 224 cells for 0x20 to 0xFF, laid out 16 to a row, so SHEET_ROWS is 14 and SHEET_WIDTH is 256.
constexpr u16 CELL_COUNT = LAST_CHAR - FIRST_CHAR + 1;
constexpr u16 SHEET_ROWS = (CELL_COUNT + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
constexpr u16 SHEET_WIDTH = SHEET_COLUMNS * CELL_WIDTH;
// Whole 8 x 8 tiles of the 4-bit intensity format.
constexpr u16 SHEET_HEIGHT = (SHEET_ROWS * CELL_HEIGHT + 7) / 8 * 8;
// Two 4-bit texels per byte, so a 256-pixel row takes 128 bytes.
constexpr u32 SHEET_SIZE = static_cast<u32>(SHEET_WIDTH) * SHEET_HEIGHT / 2;
// The width table starts after the header, rounded up to 4 bytes; the sheet starts after the 224
// widths, rounded up to 32 bytes.
constexpr u32 WIDTH_TABLE_OFFSET = (sizeof(OSFontHeader) + 3) / 4 * 4;
constexpr u32 SHEET_OFFSET = (WIDTH_TABLE_OFFSET + CELL_COUNT + 31) / 32 * 32;
static_assert(SHEET_OFFSET + SHEET_SIZE <= OS_FONT_SIZE_ANSI, "the font must fit the smallest font memory");

u16 fontEncode = OS_FONT_ENCODE_ANSI;
bool fontAvailable = true;
// The memory last filled by OSInitFont; lookups return nothing while it is null.
const OSFontHeader* loadedFont = nullptr;

// Sets one texel of a 4-bit intensity sheet in the processor's tiled order:
// 8 x 8 tiles of 32 bytes, row by row, the left texel in the high nibble.
void PutTexel(u8* sheet, int x, int y, u8 intensity) {
    // A row holds 256 / 8 = 32 tiles. For example, texel (9, 3) is in tile 1 at byte 32 + 3 x 4 +
    // 0 = 44, and because x is odd it takes the low nibble.
    const int tilesPerRow = SHEET_WIDTH / 8;
    const int tile = (y / 8) * tilesPerRow + x / 8;
    u8& byte = sheet[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
    if (x % 2 == 0) {
        // Keeps the neighbouring texel's nibble.
        byte = static_cast<u8>((byte & 0x0F) | (intensity << 4));
    } else {
        byte = static_cast<u8>((byte & 0xF0) | intensity);
    }
}

// UTF-8 continuation bytes have 10 as their top two bits.
bool IsContinuation(const char* p) { return (static_cast<u8>(*p) & 0xC0) == 0x80; }

// The character at `string` in the font's encoding (a code beyond Latin-1
// when it cannot have a glyph) and where the next one begins.
const char* Decode(const char* string, u32& code) {
    const u8 first = static_cast<u8>(string[0]);
    code = first;
    // Bytes below 0x80 are single-byte ASCII in every encoding.
    if (first < 0x80) {
        return string + 1;
    }
    switch (fontEncode) {
        case OS_FONT_ENCODE_ANSI: return string + 1;
        case OS_FONT_ENCODE_SJIS:
            code = 0x10000;  // no glyph outside ASCII
            // A Shift-JIS lead byte takes its trail byte along unless the string ends there, so
            // the next character starts after the pair.
            if (((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC)) && string[1] != 0) {
                return string + 2;
            }
            return string + 1;
        default: break;
    }
    // Any other encoding is read as UTF-8. Lead bytes C2-DF, E0-EF and F0-F4 take one, two or
    // three continuation bytes. Any other byte, including C0, C1 and stray continuations, gives
    // 0x10000 and advances one byte.
    int continuation = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        continuation = 1;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        continuation = 2;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        continuation = 3;
        code = first & 0x07;
    } else {
        code = 0x10000;
        return string + 1;
    }
    // Each continuation byte adds six bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A missing
    // continuation gives 0x10000 and advances only past the lead byte.
    for (int i = 1; i <= continuation; ++i) {
        if (!IsContinuation(string + i)) {
            code = 0x10000;
            return string + 1;
        }
        code = code << 6 | (static_cast<u8>(string[i]) & 0x3F);
    }
    return string + 1 + continuation;
}

// The cell that shows the code.
u16 CellOf(const OSFontHeader& font, u32 code) {
    const u8* widths = reinterpret_cast<const u8*>(&font) + font.widthTable;
    // Codes in range with a non-zero width show their own cell. Codes out of range, 0x10000 among
    // them, and characters without art show the invalid character's cell.
    if (code >= font.firstChar && code <= font.lastChar && widths[code - font.firstChar] != 0) {
        return static_cast<u16>(code - font.firstChar);
    }
    return static_cast<u16>(font.invalidChar - font.firstChar);
}

}  // namespace

u16 OSGetFontEncode() { return fontEncode; }

BOOL OSInitFont(OSFontHeader* fontData) {
    if (!fontAvailable || !fontData) {
        return FALSE;
    }
    u8* base = reinterpret_cast<u8*>(fontData);
    // Clears the header, widths and sheet, so characters without art keep width 0 and an empty
    // cell.
    std::memset(base, 0, SHEET_OFFSET + SHEET_SIZE);
    OSFontHeader& font = *fontData;
    font.fontType = fontEncode;
    font.firstChar = FIRST_CHAR;
    font.lastChar = LAST_CHAR;
    font.invalidChar = INVALID_CHAR;
    font.ascent = ASCENT;
    font.descent = DESCENT;
    font.leading = LEADING;
    font.cellWidth = CELL_WIDTH;
    font.cellHeight = CELL_HEIGHT;
    font.sheetSize = SHEET_SIZE;
    font.sheetFormat = GX_TF_I4;
    font.sheetColumn = SHEET_COLUMNS;
    font.sheetRow = SHEET_ROWS;
    font.sheetWidth = SHEET_WIDTH;
    font.sheetHeight = SHEET_HEIGHT;
    font.sheetCount = 1;
    font.widthTable = WIDTH_TABLE_OFFSET;
    font.sheetImage = SHEET_OFFSET;

    u8* widths = base + WIDTH_TABLE_OFFSET;
    u8* sheet = base + SHEET_OFFSET;
    u16 widest = 0;
    for (u16 cell = 0; cell < CELL_COUNT; ++cell) {
        std::vector<std::string> grid;
        // Characters the art cannot draw are skipped; their width stays 0, which sends them to the
        // '?' cell in lookups.
        if (!FontArtDraw(FIRST_CHAR + cell, grid) || grid.empty()) {
            continue;
        }
        const int artWidth = static_cast<int>(grid.front().size());
        // One art column of space after the glyph; the widest glyphs fill the cell.
        const int advance = artWidth * SCALE + SCALE < CELL_WIDTH ? artWidth * SCALE + SCALE : CELL_WIDTH;
        widths[cell] = static_cast<u8>(advance);
        widest = advance > widest ? static_cast<u16>(advance) : widest;
        const int cellX = (cell % SHEET_COLUMNS) * CELL_WIDTH;
        const int cellY = (cell / SHEET_COLUMNS) * CELL_HEIGHT;
        for (int row = 0; row < FONT_ART_ROWS; ++row) {
            // Art columns that would fall beyond the 16-pixel cell are not drawn.
            for (int column = 0; column < artWidth && column * SCALE < CELL_WIDTH; ++column) {
                if (grid[static_cast<size_t>(row)][static_cast<size_t>(column)] != '#') {
                    continue;
                }
                for (int dy = 0; dy < SCALE; ++dy) {
                    for (int dx = 0; dx < SCALE; ++dx) {
                        // Each '#' fills a 2 x 2 block at full intensity.
                        PutTexel(sheet, cellX + column * SCALE + dx, cellY + row * SCALE + dy, 0xF);
                    }
                }
            }
        }
    }
    // The header's width is the widest advance among the drawn glyphs.
    font.width = widest;
    loadedFont = fontData;
    return TRUE;
}

const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width) {
    // With no font loaded, or a null or empty string, the string comes back unmoved and no outputs
    // are written.
    if (!loadedFont || !string || *string == 0) {
        return string;
    }
    u32 code = 0;
    const char* next = Decode(string, code);
    const OSFontHeader& font = *loadedFont;
    // Cell layout is read from the loaded header's fields, not from the constants above.
    const u16 cell = CellOf(font, code);
    const u8* base = reinterpret_cast<const u8*>(loadedFont);
    if (image) {
        *image = const_cast<u8*>(base + font.sheetImage);
    }
    if (x) {
        *x = (cell % font.sheetColumn) * font.cellWidth;
    }
    if (y) {
        *y = (cell / font.sheetColumn) * font.cellHeight;
    }
    if (width) {
        *width = base[font.widthTable + cell];
    }
    return next;
}

const char* OSGetFontWidth(const char* string, s32* width) {
    // The same lookup, asking only for the width.
    return OSGetFontTexture(string, nullptr, nullptr, nullptr, width);
}

void HostSetFontEncode(u16 encode) { fontEncode = encode; }

void HostSetFontAvailable(bool available) { fontAvailable = available; }

// Forgets the font memory, so lookups return nothing until OSInitFont fills it again.
void HostResetFont() {
    fontEncode = OS_FONT_ENCODE_ANSI;
    fontAvailable = true;
    loadedFont = nullptr;
}
