/*
 * Checks the ROM font loader and glyph lookup for its three encodings. Each test loads a font
 * through the fixture's Load, which sizes the memory for the encoding and hands an aligned block
 * to OSInitFont. Glyph queries go through Lookup, which wraps OSGetFontTexture. CellHasInk then
 * reads the returned cell straight out of the sheet's 4-bit tiles. Characters are told apart by
 * the cell position the lookup returns, so a character without a glyph is recognised by matching
 * the cell of '?'.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Console/GX.h"
#include "Console/Host/OSFontHost.h"
#include "Console/OSFont.h"
#include "ConsoleTest.h"

namespace {

class OSFontTest : public ConsoleTest {
protected:
    // Memory of the size the console sets aside for the encoding, 32-byte aligned.
    OSFontHeader* Load(u16 encode) {
        // Set first, so that OSInitFont and OSGetFontEncode see the encoding this load is sized
        // for.
        HostSetFontEncode(encode);
        const u32 size = encode == OS_FONT_ENCODE_ANSI ? OS_FONT_SIZE_ANSI
                         : encode == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS
                                                         : OS_FONT_SIZE_UTF8;
        // The 32 spare bytes let the start move up to the next multiple of 32. The 0xCD fill has
        // nonzero nibbles, so a cell the loader leaves unwritten shows ink instead of passing as
        // blank.
        memory.assign(size + 32, 0xCD);
        // Rounds the address up to a multiple of 32: a buffer at 0x1005 gives 0x1005 + 31 =
        // 0x1024, masked down to 0x1020.
        OSFontHeader* font = reinterpret_cast<OSFontHeader*>(
            (reinterpret_cast<uintptr_t>(memory.data()) + 31) & ~static_cast<uintptr_t>(31));
        // The returned header lives in the vector, so it stays valid only until the next Load
        // reassigns it.
        return OSInitFont(font) ? font : nullptr;
    }

    // Whether any texel of the cell at (x, y) has ink, read from the tiled 4-bit sheet.
    static bool CellHasInk(const OSFontHeader* font, s32 x, s32 y) {
        const u8* sheet = reinterpret_cast<const u8*>(font) + font->sheetImage;
        for (int ty = y; ty < y + font->cellHeight; ++ty) {
            for (int tx = x; tx < x + font->cellWidth; ++tx) {
                // The sheet is stored as 8x8 tiles, row by row, with sheetWidth/8 tiles across.
                // Each tile is 32 bytes: 4 bytes per texel row, two texels per byte. Texel (10, 3)
                // on a 64-wide sheet lies in tile 0*8 + 1 = 1, at byte 32 + 3*4 + 1 = 45.
                const int tile = (ty / 8) * (font->sheetWidth / 8) + tx / 8;
                const u8 byte = sheet[tile * 32 + (ty % 8) * 4 + (tx % 8) / 2];
                // The even texel of a pair sits in the high nibble, the odd one in the low nibble.
                if ((tx % 2 == 0 ? byte >> 4 : byte & 0x0F) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // One OSGetFontTexture result: the pointer past the character read, the sheet image, and the
    // cell's position and advance width.
    struct Glyph {
        const char* next;
        void* image;
        s32 x, y, width;
    };

    static Glyph Lookup(const char* text) {
        // The -1 and null values show which outputs the call left unwritten.
        Glyph glyph = {nullptr, nullptr, -1, -1, -1};
        glyph.next = OSGetFontTexture(text, &glyph.image, &glyph.x, &glyph.y, &glyph.width);
        return glyph;
    }

    std::vector<u8> memory;
};

}  // namespace

// Checks the header fields against one another. A 4-bit sheet of w by h texels takes w*h/2 bytes
// (256 by 128 gives 16384), and the sheet must end within the ANSI memory size.
TEST_F(OSFontTest, TheFontFitsEveryEncodingsMemoryAndDescribesItsSheet) {
    const OSFontHeader* font = Load(OS_FONT_ENCODE_ANSI);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(font->fontType, OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(font->sheetFormat, GX_TF_I4);
    EXPECT_EQ(font->ascent + font->descent, font->cellHeight);
    EXPECT_GE(font->leading, font->cellHeight);
    EXPECT_EQ(font->sheetImage % 32, 0u);
    EXPECT_EQ(font->sheetWidth % 8, 0);
    EXPECT_EQ(font->sheetHeight % 8, 0);
    EXPECT_EQ(font->sheetSize, static_cast<u32>(font->sheetWidth) * font->sheetHeight / 2);
    EXPECT_LE(font->sheetImage + font->sheetSize, OS_FONT_SIZE_ANSI);
    EXPECT_LE(font->width, font->cellWidth);
    // Every cell lies inside the sheet.
    EXPECT_LE(font->sheetColumn * font->cellWidth, font->sheetWidth);
    EXPECT_LE(font->sheetRow * font->cellHeight, font->sheetHeight);
}

// With the ROM font absent, loading fails even though memory is given. Once the font is back, a
// null header is still refused.
TEST_F(OSFontTest, WithoutTheRomFontOrMemoryInitFails) {
    HostSetFontAvailable(false);
    EXPECT_EQ(Load(OS_FONT_ENCODE_ANSI), nullptr);
    HostSetFontAvailable(true);
    EXPECT_FALSE(OSInitFont(nullptr));
}

// No font is loaded here, so the call returns the text it was given and leaves width at its
// earlier 77.
TEST_F(OSFontTest, WithoutALoadedFontNothingIsMeasured) {
    s32 width = 77;
    const char* text = "A";
    EXPECT_EQ(OSGetFontWidth(text, &width), text);
    EXPECT_EQ(width, 77);
}

// In ANSI each byte, 0xE4 included, is one character. The first glyph's image is the sheet inside
// the loaded font.
TEST_F(OSFontTest, AnsiReadsOneLatin1ByteACharacter) {
    const OSFontHeader* font = Load(OS_FONT_ENCODE_ANSI);
    ASSERT_NE(font, nullptr);
    const char* text = "A\xE4 ";
    const Glyph a = Lookup(text);
    EXPECT_EQ(a.next, text + 1);
    EXPECT_EQ(a.image, reinterpret_cast<const u8*>(font) + font->sheetImage);
    EXPECT_GT(a.width, 0);
    EXPECT_TRUE(CellHasInk(font, a.x, a.y));
    const Glyph umlaut = Lookup(text + 1);
    EXPECT_EQ(umlaut.next, text + 2);
    EXPECT_TRUE(CellHasInk(font, umlaut.x, umlaut.y));
    // Folds x and y into one number to compare cell positions; this relies on x staying below
    // 1000.
    EXPECT_NE(umlaut.x + umlaut.y * 1000, a.x + a.y * 1000);
    // A space has an advance width but no ink.
    const Glyph space = Lookup(text + 2);
    EXPECT_GT(space.width, 0);
    EXPECT_FALSE(CellHasInk(font, space.x, space.y));
    // The terminator is not a character.
    EXPECT_EQ(Lookup(text + 3).next, text + 3);
}

// A byte below the first cell gets the same cell and width as '?'.
TEST_F(OSFontTest, CharactersWithoutAGlyphShowTheInvalidOne) {
    const OSFontHeader* font = Load(OS_FONT_ENCODE_ANSI);
    ASSERT_NE(font, nullptr);
    const Glyph question = Lookup("?");
    const Glyph control = Lookup("\x01");  // below the first cell
    EXPECT_EQ(control.x, question.x);
    EXPECT_EQ(control.y, question.y);
    EXPECT_EQ(control.width, question.width);
}

// A lead byte 0xC3 takes two bytes and 0xE2 takes three. The encoding is switched to ANSI just for
// one lookup, so that the two-byte character can be compared with the cell of byte 0xE4, and then
// switched back.
TEST_F(OSFontTest, Utf8ReadsWholeSequences) {
    ASSERT_NE(Load(OS_FONT_ENCODE_UTF8), nullptr);
    const char* text = "\xC3\xA4\xE2\x82\xAC\xC3";
    const Glyph umlaut = Lookup(text);
    EXPECT_EQ(umlaut.next, text + 2);
    HostSetFontEncode(OS_FONT_ENCODE_ANSI);
    const Glyph sameInAnsi = Lookup("\xE4");
    HostSetFontEncode(OS_FONT_ENCODE_UTF8);
    EXPECT_EQ(umlaut.x, sameInAnsi.x);
    EXPECT_EQ(umlaut.y, sameInAnsi.y);
    const Glyph euro = Lookup(text + 2);  // beyond Latin-1: the invalid glyph
    EXPECT_EQ(euro.next, text + 5);
    EXPECT_EQ(euro.x, Lookup("?").x);
    const Glyph broken = Lookup(text + 5);  // a lead byte at the end stands alone
    EXPECT_EQ(broken.next, text + 6);
}

// Byte 0x82 starts a two-byte character. The font has no cell for it, so it shows the '?' cell,
// and the ASCII byte after it is read alone.
TEST_F(OSFontTest, ShiftJisSkipsTwoByteCharacters) {
    ASSERT_NE(Load(OS_FONT_ENCODE_SJIS), nullptr);
    const char* text = "\x82\xA0" "A";
    const Glyph kana = Lookup(text);
    EXPECT_EQ(kana.next, text + 2);
    EXPECT_EQ(kana.x, Lookup("?").x);
    EXPECT_EQ(Lookup(text + 2).next, text + 3);
}
