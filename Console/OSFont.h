#pragma once
// The console's built-in font (the ROM font) of the stand-in: a bitmap font
// of our own glyphs (Console/FontArt.h) drawn at twice their size into one
// 4-bit intensity sheet. It covers Latin-1; a character it has no glyph for
// shows the invalid glyph ("?").
//
// The font's encoding follows the console (HostSetFontEncode): the ANSI font
// reads one Latin-1 byte a character, the Shift-JIS font reads ASCII and
// two-byte characters (which it has no glyphs for), the UTF-8 font reads
// UTF-8 sequences.

#include "Console/Types.h"

constexpr u16 OS_FONT_ENCODE_ANSI = 0;
constexpr u16 OS_FONT_ENCODE_SJIS = 1;
constexpr u16 OS_FONT_ENCODE_UTF8 = 3;

// Bytes the program sets aside for the font of each encoding.
constexpr u32 OS_FONT_SIZE_ANSI = 131360;
constexpr u32 OS_FONT_SIZE_SJIS = 1183488;
constexpr u32 OS_FONT_SIZE_UTF8 = 1314848;

// The loaded font: this header, then the advance widths and the sheet, all
// inside the memory handed to OSInitFont. Offsets count from the header.
struct OSFontHeader {
    u16 fontType;     // the encoding
    u16 firstChar;    // the first character with a cell
    u16 lastChar;
    u16 invalidChar;  // shown for characters without a glyph
    u16 ascent;       // pixels above the baseline
    u16 descent;      // pixels below it
    u16 width;        // the widest advance
    u16 leading;      // baseline to baseline
    u16 cellWidth;
    u16 cellHeight;
    u32 sheetSize;    // bytes of one sheet
    u16 sheetFormat;  // a GXTexFmt
    u16 sheetColumn;  // cells per sheet row
    u16 sheetRow;     // cell rows per sheet
    u16 sheetWidth;
    u16 sheetHeight;
    u16 sheetCount;
    u32 widthTable;   // offset of one advance byte per cell
    u32 sheetImage;   // offset of the first sheet, 32-byte aligned
};

u16 OSGetFontEncode();
// Builds the font into `fontData`, which holds the size of the console's
// encoding (OS_FONT_SIZE_*). FALSE when the console has no ROM font
// (HostSetFontAvailable) or the memory is missing.
BOOL OSInitFont(OSFontHeader* fontData);
// The sheet, the cell's position in it and the advance width of the first
// character of `string`; returns where the next character begins. Without a
// loaded font nothing is written and `string` is returned unchanged.
const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);
// The advance width of the first character; returns where the next one begins.
const char* OSGetFontWidth(const char* string, s32* width);
