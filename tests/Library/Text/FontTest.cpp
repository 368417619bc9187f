/*
 * Tests how Font turns a 32-bit sheet image into a glyph font. FindCharacterPositions scans the
 * sheet for inked columns and keeps strokes with up to two empty columns between them as one
 * glyph. PackTexturePage copies the glyphs into a power-of-two page, CreateCharacterCodes pairs
 * them with the character set in sheet order, and FillCharacterTable makes them findable by code.
 * Create runs these steps from a disc file plus an optional description text of spacing, case and
 * kerning keys, and it prefers a cache file beside the sheet whenever that file parses. Further
 * cases cover the cache encoder and parser on good, oversized and damaged data, and the text
 * display's registry of named fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Util/ByteOrder.h"
#include "tools/writers/GlyphSheet.h"
#include "tools/writers/TgaFile.h"
#include "tools/writers/WiiFile.h"

namespace {

using Glyphs = std::vector<Font::CharDefinition>;

// This is the path Create takes, resolved through the <CP> and <TP> shortcuts that SetUp maps.
// SHEET_FILE is where that path lands on the test disc.
constexpr const char* SHEET = "<CP>\\misc\\fonts\\<TP>\\test.tga";
constexpr const char* SHEET_FILE = "common/misc/fonts/Textures/test.tga";
// The description is read from the font folder itself rather than from Textures, as the
// missing-file warning in a later case shows.
constexpr const char* INFO_FILE = "common/misc/fonts/test.txt";
// The cache and its page sit beside the description. The page shares the sheet's file name but
// lies outside Textures.
constexpr const char* CACHE_FILE = "common/misc/fonts/test.fnt";
constexpr const char* PAGE_FILE = "common/misc/fonts/test.tga";
// There is one character for each of TestSheet's six glyphs, taken in the sheet's left-to-right
// order.
constexpr const char* CHARSET = "AB01_g";

// Six glyphs on a sheet 12 rows high: capitals and digits in rows 2-6, an
// underscore in row 7 and a small letter with a descender in rows 4-8.
GlyphSheet TestSheet() {
    // In each pattern, rows are separated by '|' and '#' marks ink. The first argument is the
    // pattern's top row on the sheet.
    GlyphSheet sheet(12);
    sheet.Add(2, ".#.|#.#|###|#.#|#.#", 2)
        .Add(2, "##.|#.#|##.|#.#|##.")
        .Add(2, "###|#.#|#.#|#.#|###", 4)
        .Add(2, "#|#|#|#|#")
        .Add(7, "####")
        .Add(4, "###|#.#|###|..#|##.")
        .Pad(2);
    return sheet;
}

// A FORMAT_A8R8G8B8 image of the sheet, as the image reader makes it.
std::unique_ptr<Image> ToImage(const GlyphSheet& sheet) {
    // This builds the image the way the image reader would, so the scan sees the same pixels as it
    // would from a TGA file. Each ARGB word is stored big-endian, four bytes per pixel, in row
    // order.
    auto image = std::make_unique<Image>();
    image->Create(sheet.Width(), sheet.Height(), FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    const std::vector<uint32_t> argb = sheet.Pixels();
    for (size_t i = 0; i < argb.size(); ++i) {
        StoreBE32(image->GetPixels() + i * 4, argb[i]);
    }
    return image;
}

uint32_t PixelAt(const Image& image, int x, int y) {
    // Reads the word at (x, y) through the image's stride, in the same big-endian order that
    // ToImage stores.
    return LoadBE32(image.GetPixels() + static_cast<size_t>(y) * image.GetStride() + static_cast<size_t>(x) * 4);
}

// Mapping <CP> to common and <TP> to Textures makes SHEET resolve to SHEET_FILE on the test disc.
class FontTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<TP>", "Textures");
    }

    void WriteSheet(const GlyphSheet& sheet) { disc.Write(SHEET_FILE, sheet.Tga()); }

    // Runs the steps of building from the sheet on a font, keeping the glyph list.
    static Glyphs Build(Font& font, const GlyphSheet& sheet, const char* charset) {
        // The steps run in the order Create runs them. The table is filled last because it is
        // keyed by the codes that the step before it assigns.
        font.characterSet = charset;
        Glyphs glyphs;
        std::unique_ptr<Image> image = ToImage(sheet);
        EXPECT_TRUE(font.FindCharacterPositions(image.get(), glyphs));
        EXPECT_TRUE(font.CreateTexturePage(image.get(), glyphs));
        font.CreateCharacterCodes(glyphs);
        font.FillCharacterTable(glyphs);
        return glyphs;
    }

    // The cache of a font built from the test sheet with some description values.
    static std::vector<uint8_t> TestCache() {
        Font font;
        // The set holds a byte above 127, and one kerning pair starts with such a byte, so the
        // encoder's handling of high bytes is covered.
        Glyphs glyphs = Build(font, TestSheet(), "AB0\xE4_g");
        font.spacingX = 1.5f;
        font.proportionalNumbers = false;
        font.maxDigitWidth = 3.0f;
        font.kerningInfo["AB"] = -1.0f;
        font.kerningInfo["\xC4" "B"] = 0.5f;
        std::vector<uint8_t> bytes(Font::FONT_DATA_SIZE);
        const int length = font.EncodeFontData(glyphs, bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_GT(length, 0);
        // The buffer is trimmed to the encoded length, or emptied if encoding failed, so a failure
        // shows up as an empty cache rather than stray bytes.
        bytes.resize(static_cast<size_t>(length > 0 ? length : 0));
        return bytes;
    }

    // A cache file beside the sheet, with its page.
    void WriteCache(const std::vector<uint8_t>& bytes) {
        disc.Write(CACHE_FILE, bytes);
        // The page is a 1x1 32-bit TGA. The cached font takes this file as its texture, so its
        // pixels do not matter.
        disc.Write(PAGE_FILE, TgaFile::TrueColor(1, 1, {0}, 32, true, false).Build());
    }
};

}  // namespace

// ---- Finding the glyphs ---------------------------------------------------------

TEST_F(FontTest, TwoEmptyColumnsStayInsideAGlyphAndThreeSeparate) {
    GlyphSheet sheet(6);
    // The first two strokes lie 2 empty columns apart and merge into a 4-wide glyph. Gaps of 3
    // empty columns split the rest into separate glyphs.
    sheet.Add(1, "#|#", 1).Add(1, "#|#", 2).Add(1, "##|#.", 3).Add(1, "#", 3);
    Font font;
    Glyphs glyphs;
    ASSERT_TRUE(font.FindCharacterPositions(ToImage(sheet).get(), glyphs));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[0].rect.x, 1.0f);
    EXPECT_FLOAT_EQ(glyphs[0].rect.width, 4.0f);  // both strokes and the 2 columns between them
    EXPECT_FLOAT_EQ(glyphs[1].rect.x, static_cast<float>(sheet.Left(2)));
    EXPECT_FLOAT_EQ(glyphs[1].rect.width, 2.0f);
    EXPECT_FLOAT_EQ(glyphs[2].rect.width, 1.0f);  // a glyph one pixel wide, at the sheet's right edge
    EXPECT_FLOAT_EQ(glyphs[2].rect.height, 2.0f);  // one row of ink and the row under it
}

TEST_F(FontTest, AllGlyphsShareTheTopLineOfTheHighest) {
    GlyphSheet sheet(16);
    // Ink in rows 5-13 and 3-13: heights 10 and 12 before sharing the top line.
    sheet.Add(5, "#|#|#|#|#|#|#|#|#").Add(3, "#|#|#|#|#|#|#|#|#|#|#").Pad(1);
    Font font;
    Glyphs glyphs;
    ASSERT_TRUE(font.FindCharacterPositions(ToImage(sheet).get(), glyphs));
    ASSERT_EQ(glyphs.size(), 2u);
    // Each rect runs from the shared top line, row 3, to the row under the lowest ink at row 13,
    // so it spans rows 3 to 14, which is 12. yOffset records that top row.
    for (const Font::CharDefinition& glyph : glyphs) {
        EXPECT_FLOAT_EQ(glyph.rect.y, 3.0f);
        EXPECT_EQ(glyph.yOffset, 3);
        EXPECT_FLOAT_EQ(glyph.rect.height, 12.0f);
    }
    // The font's height is the shared glyph height.
    EXPECT_FLOAT_EQ(font.GetFontHeight(), 12.0f);
}

TEST_F(FontTest, TheScanRefusesSheetsItCannotRead) {
    Font font;
    Glyphs glyphs;
    Image indexed;
    // An 8-bit indexed image whose every byte is 1 would look fully inked, yet it is refused
    // because only 32-bit pixels are scanned.
    indexed.Create(8, 4, FORMAT_I8, false, PALETTEFORMAT_NONE);
    std::memset(indexed.GetPixels(), 1, static_cast<size_t>(indexed.GetPixelBytes()));
    EXPECT_FALSE(font.FindCharacterPositions(&indexed, glyphs));
    // A null image is refused the same way and adds no glyphs.
    EXPECT_FALSE(font.FindCharacterPositions(nullptr, glyphs));
    EXPECT_TRUE(glyphs.empty());
    // Packing refuses the indexed image too and returns no page.
    EXPECT_EQ(font.PackTexturePage(&indexed, glyphs), nullptr);
    EXPECT_TRUE(Contains(Reports(), "glyphs are found only on plain 32-bit sheets"));
}

// ---- Packing the page -----------------------------------------------------------

TEST_F(FontTest, GlyphsArePackedIntoAPowerOfTwoPageWithTheirPixels) {
    const GlyphSheet sheet = TestSheet();
    std::unique_ptr<Image> image = ToImage(sheet);
    Font font;
    Glyphs glyphs;
    ASSERT_TRUE(font.FindCharacterPositions(image.get(), glyphs));
    const Glyphs onSheet = glyphs;
    std::unique_ptr<Image> page(font.PackTexturePage(image.get(), glyphs));
    ASSERT_NE(page, nullptr);

    // Widths 3, 3, 3, 1, 4, 3 and a tallest glyph of 8: the square of 9 x 23 gives 16 wide; the
    // first line does not fit 8 rows, the second line not 16.
    EXPECT_EQ(font.textureWidth, 16);
    // The page grows to 32 because a 16-high page cannot hold the second line: 9 + 8 = 17 rows.
    EXPECT_EQ(font.textureHeight, 32);
    EXPECT_EQ(page->GetWidth(), 16);
    EXPECT_EQ(page->GetHeight(), 32);
    // 23 is the sum of each width plus one spacing column (4+4+4+2+5+4). The space is therefore
    // half the mean advance, 23 / 6 * 0.5, about 1.92.
    EXPECT_FLOAT_EQ(font.widthSpace, 23.0f / 6.0f * 0.5f);
    // Glyphs sit one column apart, so x advances by width + 1 (0, 4, 8, 12). The 4-wide underscore
    // would end at 17, past 16, so it starts line two at y = 8 + 1.
    const float expected[6][2] = {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {0, 9}, {5, 9}};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_FLOAT_EQ(glyphs[i].rect.x, expected[i][0]) << "glyph " << i;
        EXPECT_FLOAT_EQ(glyphs[i].rect.y, expected[i][1]) << "glyph " << i;
        EXPECT_FLOAT_EQ(glyphs[i].rect.width, onSheet[i].rect.width);
        EXPECT_FLOAT_EQ(glyphs[i].rect.height, onSheet[i].rect.height);
    }
    // Every texel of a glyph's rectangle is the sheet's, and nothing else is inked.
    int inked = 0;
    for (int y = 0; y < page->GetHeight(); ++y) {
        for (int x = 0; x < page->GetWidth(); ++x) {
            inked += PixelAt(*page, x, y) != 0 ? 1 : 0;
        }
    }
    int sheetInk = 0;
    for (uint32_t pixel : sheet.Pixels()) {
        sheetInk += pixel != 0 ? 1 : 0;
    }
    EXPECT_EQ(inked, sheetInk);
    // Each glyph's rectangle on the page must match its rectangle on the sheet, texel for texel.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        for (int r = 0; r < static_cast<int>(glyphs[i].rect.height); ++r) {
            for (int c = 0; c < static_cast<int>(glyphs[i].rect.width); ++c) {
                ASSERT_EQ(PixelAt(*page, static_cast<int>(glyphs[i].rect.x) + c, static_cast<int>(glyphs[i].rect.y) + r),
                          PixelAt(*image, static_cast<int>(onSheet[i].rect.x) + c,
                                  static_cast<int>(onSheet[i].rect.y) + r))
                    << "glyph " << i << " row " << r << " column " << c;
            }
        }
    }
    EXPECT_TRUE(Contains(Reports(), "Create: 16 8 5 64 "));
}

TEST_F(FontTest, AGlyphWiderThanTheSquareWidensThePage) {
    GlyphSheet sheet(3);
    sheet.Add(1, "########################################", 0);  // 40 wide, 1 high
    std::unique_ptr<Image> image = ToImage(sheet);
    Font font;
    Glyphs glyphs;
    ASSERT_TRUE(font.FindCharacterPositions(image.get(), glyphs));
    std::unique_ptr<Image> page(font.PackTexturePage(image.get(), glyphs));
    ASSERT_NE(page, nullptr);
    // The square estimate is about sqrt(2 * 41), which gives 16. A single 40-wide glyph cannot fit
    // that, so the width rises to the next power of two that holds it, 64.
    EXPECT_EQ(font.textureWidth, 64);
    EXPECT_GE(font.textureHeight, 3);
    EXPECT_EQ(PixelAt(*page, 39, 0), GlyphSheet::INK);
    // The row under the ink lies past the sheet's last row: it stays clear.
    EXPECT_FLOAT_EQ(glyphs[0].rect.height, 2.0f);
    EXPECT_EQ(PixelAt(*page, 0, 1), 0u);
}

TEST_F(FontTest, GlyphsThatPassTheLargestPageAreRefused) {
    // This glyph is 1100 rows tall, taller than the 1024 limit, so Create must fail and leave
    // neither a texture nor a lookup table behind.
    GlyphSheet sheet(1100);
    std::string tall = "#";
    for (int i = 0; i < 1099; ++i) {
        tall += "|#";
    }
    sheet.Add(0, tall.c_str(), 0);
    WriteSheet(sheet);
    Font font;
    EXPECT_FALSE(font.Create(SHEET, "A"));
    EXPECT_TRUE(Contains(Reports(), "do not fit into a page of 1024 x 1024"));
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.FindCharDefinition('A'), nullptr);
}

// ---- Creating a font ------------------------------------------------------------

TEST_F(FontTest, AFontIsBuiltFromItsSheetAndDescription) {
    WriteSheet(TestSheet());
    // Kerning lines hold a pair and a value. AB appears twice, so the later value is the one kept,
    // and the lone X is reported as illegal.
    disc.Write(INFO_FILE,
               "spacingX 1.5\nspacingY 3\nproportionalNumbers 0\nSECTION kerning\nAB -1\nA0 2\nAB -0.5\nX\n"
               "ENDSECTION\n");
    Font font;
    ASSERT_TRUE(font.Create(SHEET, "ignored", CHARSET));
    const std::string log = Reports();
    EXPECT_TRUE(Contains(log, "Create Font: <CP>\\misc\\fonts\\<TP>\\test.tga\n"));
    EXPECT_TRUE(Contains(log, "***ERROR: Illegal Kerning Information: <X>\n"));
    // Create splits the path at the last backslash into a folder part and a file name.
    EXPECT_EQ(font.path, "<CP>\\misc\\fonts\\<TP>\\");
    EXPECT_EQ(font.filename, "test.tga");
    EXPECT_FLOAT_EQ(font.spacingX, 1.5f);
    EXPECT_FLOAT_EQ(font.spacingY, 3.0f);
    EXPECT_FALSE(font.proportionalNumbers);
    EXPECT_FLOAT_EQ(font.GetKerning("AB"), -0.5f);  // the later line for a pair counts
    EXPECT_FLOAT_EQ(font.GetKerning("A0"), 2.0f);
    EXPECT_FLOAT_EQ(font.GetKerning("BA"), 0.0f);
    // The shared top is row 2 and the lowest ink is the descender's row 8. With the row under it,
    // the glyphs span rows 2 to 9, which is 8.
    EXPECT_FLOAT_EQ(font.GetFontHeight(), 8.0f);

    ASSERT_NE(font.GetTexture(), nullptr);
    EXPECT_EQ(font.GetTexture()->GetWidth(), 16);
    EXPECT_EQ(font.GetTexture()->GetHeight(), 32);
    EXPECT_EQ(font.GetMaterial().GetTexture(0), font.GetTexture());
    // The packed glyphs went up into the page: some of its texels carry ink.
    const TextureHandle* page = static_cast<const TextureHandle*>(font.GetTexture()->GetHandle());
    const unsigned char* texels = page->buffer;
    // The handle's buffer holds 16 x 32 texels of 4 bytes each. If it is not all zero, the packed
    // glyphs were uploaded.
    EXPECT_NE(std::count(texels, texels + 16 * 32 * 4, 0), 16 * 32 * 4);

    float advance = 0;
    float width = 0;
    FRect source;
    FRect rect;
    ASSERT_TRUE(font.GetCharData('B', advance, width, source, rect));
    EXPECT_FLOAT_EQ(advance, 3.0f);
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_FLOAT_EQ(source.x, 4.0f / 16.0f);
    EXPECT_FLOAT_EQ(source.width, 3.0f / 16.0f);
    EXPECT_FLOAT_EQ(source.height, 6.0f / 32.0f);
    EXPECT_FLOAT_EQ(rect.width, 3.0f);
    EXPECT_FLOAT_EQ(rect.height, 6.0f);
    FRect sourceOnly;
    ASSERT_TRUE(font.GetSrcRect('B', sourceOnly));
    EXPECT_FLOAT_EQ(sourceOnly.x, source.x);
    ASSERT_TRUE(font.GetRect('g', rect));
    // The descender of g reaches row 8, so its rect has the full font height.
    EXPECT_FLOAT_EQ(rect.height, 8.0f);

    // Digits advance by the widest digit when numbers are not proportional; the
    // digits 2 to 9 are drawn with the underscore, so its width counts too.
    EXPECT_FLOAT_EQ(font.maxDigitWidth, 4.0f);
    ASSERT_TRUE(font.GetCharData('1', advance, width, source, rect));
    // '1' draws 1 wide but advances by the widest digit, 4, because proportionalNumbers is off.
    EXPECT_FLOAT_EQ(advance, 4.0f);
    EXPECT_FLOAT_EQ(width, 1.0f);
    ASSERT_TRUE(font.GetCharData('0', advance, width, source, rect));
    EXPECT_FLOAT_EQ(advance, 4.0f);
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('1', false), 4.0f);
    // With true as the second argument, GetCharWidth gives the drawn width instead of the digit
    // advance.
    EXPECT_FLOAT_EQ(font.GetCharWidth('1', true), 1.0f);

    // The space advances by half the average advance and draws nothing.
    EXPECT_FLOAT_EQ(font.GetCharWidth(' ', false), font.widthSpace);
    ASSERT_TRUE(font.GetCharData(' ', advance, width, source, rect));
    EXPECT_FLOAT_EQ(advance, font.widthSpace);
    EXPECT_FLOAT_EQ(rect.width, 0.0f);
}

TEST_F(FontTest, MissingCharactersFallBackToTheUnderscore) {
    WriteSheet(TestSheet());
    Font font;
    ASSERT_TRUE(font.Create(SHEET, CHARSET));
    EXPECT_TRUE(Contains(Reports(), "***WARNING: No font info file for font <<CP>\\misc\\fonts\\test.txt>\n"));
    // Without a description, spacingY keeps its default of 2.
    EXPECT_FLOAT_EQ(font.spacingY, 2.0f);  // defaults kept
    float advance = 1;
    float width = 1;
    FRect source(1, 1, 1, 1);
    FRect rect(1, 1, 1, 1);
    // Code 10 finds no glyph and no fallback, and every output is cleared to zero even though the
    // call fails.
    EXPECT_FALSE(font.GetCharData(10, advance, width, source, rect));
    EXPECT_FLOAT_EQ(advance, 0.0f);
    EXPECT_FLOAT_EQ(width, 0.0f);
    EXPECT_FLOAT_EQ(source.width, 0.0f);
    EXPECT_FLOAT_EQ(rect.height, 0.0f);
    const Font::CharDefinition* underscore = font.FindCharDefinition('_');
    ASSERT_NE(underscore, nullptr);
    // Letters, codes above 127 and codes above 255 all fall back to the underscore.
    EXPECT_EQ(font.FindCharDefinition('Q'), underscore);
    EXPECT_EQ(font.FindCharDefinition(0xE9), underscore);
    EXPECT_EQ(font.FindCharDefinition(300), underscore);
    // Code 31 gets nothing, not even the fallback.
    EXPECT_EQ(font.FindCharDefinition(31), nullptr);
    ASSERT_TRUE(font.GetCharData('Q', advance, width, source, rect));
    // Q draws with the underscore's glyph, so its width is the underscore's 4.
    EXPECT_FLOAT_EQ(width, 4.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('Q', true), 4.0f);
}

TEST_F(FontTest, OneCaseSheetsMapCodesBeforeTheLookup) {
    Font upper;
    Build(upper, TestSheet(), "AB01\xC4g");
    // The flag is set after the table is built, so it acts on each lookup: 'a' is looked up as
    // 'A'.
    upper.onlyUpperCase = true;
    EXPECT_EQ(upper.FindCharDefinition('a'), upper.FindCharDefinition('A'));
    EXPECT_EQ(upper.FindCharDefinition('a')->characterCode, 'A');
    // Only A to Z change case: an accented small letter stays itself.
    EXPECT_EQ(upper.FindCharDefinition(0xE4), nullptr);
    EXPECT_EQ(upper.FindCharDefinition(0xC4)->characterCode, 0xC4);

    Font lower;
    Build(lower, TestSheet(), "ab01_g");
    lower.onlyLowerCase = true;
    // In a lower-case sheet, capitals are looked up as their small letters.
    EXPECT_EQ(lower.FindCharDefinition('B')->characterCode, 'b');
    EXPECT_EQ(lower.FindCharDefinition('G')->characterCode, 'g');
}

TEST_F(FontTest, CharacterCodesFollowTheSetAndDuplicatesKeepTheFirst) {
    Font font;
    font.filename = "dup.tga";
    const Glyphs glyphs = Build(font, TestSheet(), "AA\xFC\xFC");
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[2].characterCode, 0xFC);  // bytes above 127 are codes above 127
    EXPECT_EQ(glyphs[4].characterCode, 0);     // past the set
    const Font::CharDefinition* a = font.FindCharDefinition('A');
    ASSERT_NE(a, nullptr);
    // Duplicates keep the first glyph, so 'A' finds glyph 0 and code 252 finds glyph 2, and each
    // duplicate is reported.
    EXPECT_FLOAT_EQ(a->rect.x, glyphs[0].rect.x);
    EXPECT_FLOAT_EQ(font.FindCharDefinition(0xFC)->rect.x, glyphs[2].rect.x);
    const std::string log = Reports();
    EXPECT_TRUE(Contains(log, "Font: 'dup.tga' has duplicate character 'A' (65)\n"));
    EXPECT_TRUE(Contains(log, "(252)\n"));

    // A set longer than the sheet leaves its last characters without glyphs.
    Font shortSheet;
    Build(shortSheet, TestSheet(), "AB01_gXYZ");
    // The set's last three characters get no glyph, so Z falls back to the underscore.
    EXPECT_EQ(shortSheet.FindCharDefinition('Z')->characterCode, '_');
}

TEST_F(FontTest, TheDescriptionCanReplaceTheCharacterSet) {
    WriteSheet(TestSheet());
    // The charset key replaces the set given to Create, and onlyUpperCase comes from the same
    // file.
    disc.Write(INFO_FILE, "charset \xC4\xD6\xDC\xE4\xF6\xFC\nonlyUpperCase 1\n");
    Font font;
    ASSERT_TRUE(font.Create(SHEET, CHARSET));
    EXPECT_EQ(font.characterSet, "\xC4\xD6\xDC\xE4\xF6\xFC");
    EXPECT_TRUE(font.onlyUpperCase);
    ASSERT_NE(font.FindCharDefinition(0xE4), nullptr);
    // Code 0xE4 is found as itself, since only A to Z change case.
    EXPECT_EQ(font.FindCharDefinition(0xE4)->characterCode, 0xE4);
    // 'A' is absent from the replaced set, and the underscore fallback is absent too.
    EXPECT_EQ(font.FindCharDefinition('A'), nullptr);
}

TEST_F(FontTest, ADamagedDescriptionKeepsWhatItCannotRead) {
    WriteSheet(TestSheet());
    std::string info = "spacingX wide\nSECTION\nproportionalNumbers\n";
    const char garbage[] = "\x00\xFF\x01\x7F garbage\n";
    info += std::string(garbage, sizeof(garbage) - 1);
    info += "SECTION kerning\nABC 2\nAB\n" + std::string(400, 'k') + " 1\n";  // the section never ends
    disc.Write(INFO_FILE, info);
    Font font;
    ASSERT_TRUE(font.Create(SHEET, CHARSET));
    const std::string log = Reports();
    EXPECT_TRUE(Contains(log, "***ERROR: Section defined without name\n"));
    EXPECT_TRUE(Contains(log, "***ERROR: Illegal Kerning Information: <AB>\n"));
    EXPECT_FLOAT_EQ(font.spacingX, 0.0f);           // a word where a number belongs reads as 0
    EXPECT_FALSE(font.proportionalNumbers);        // a key without its value reads as 0
    EXPECT_FLOAT_EQ(font.GetKerning("ABC"), 2.0f);  // longer keys are kept as written
    EXPECT_FLOAT_EQ(font.GetKerning("AB"), 0.0f);
    // The overlong line was stored as two lines: a lone token, then a pair.
    EXPECT_EQ(font.kerningInfo.size(), 2u);
    // Glyph widths come from the sheet, so the damaged description still leaves A at 3 wide.
    EXPECT_FLOAT_EQ(font.GetCharWidth('A', true), 3.0f);
}

TEST_F(FontTest, ASheetWithoutInkGivesNoFont) {
    GlyphSheet blank(4);
    // A sheet that is only padding has no ink, so no glyphs are found and Create fails.
    blank.Pad(16);
    WriteSheet(blank);
    Font font;
    EXPECT_FALSE(font.Create(SHEET, CHARSET));
    // The report names the sheet's file name, not its full path.
    EXPECT_TRUE(Contains(Reports(), "***ERROR: Font::CreateTexturePage - no glyphs found in test.tga\n"));
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.FindCharDefinition('A'), nullptr);
}

TEST_F(FontTest, AMissingSheetLeavesAnEmptyFont) {
    Font font;
    EXPECT_FALSE(font.Create(SHEET, CHARSET));
    EXPECT_TRUE(Contains(Reports(), "***ERROR: Font::Create - could not find <CP>\\misc\\fonts\\<TP>\\test.tga.\n"));
    EXPECT_EQ(font.FindCharDefinition('A'), nullptr);
    EXPECT_FLOAT_EQ(font.GetCharWidth('A', true), 0.0f);
    EXPECT_EQ(font.GetTexture(), nullptr);
    // The material still keeps its single texture slot, left empty.
    EXPECT_EQ(font.GetMaterial().GetTextureCount(), 1);  // the empty slot 0
}

TEST_F(FontTest, APaletteSheetIsConvertedAndATiledOneRefused) {
    const GlyphSheet sheet = TestSheet();
    std::vector<uint8_t> indices;
    for (uint32_t pixel : sheet.Pixels()) {
        // Each inked pixel becomes index 1, which maps to opaque white, and every other pixel
        // becomes index 0, which maps to clear.
        indices.push_back(pixel != 0 ? 1 : 0);
    }
    disc.Write(SHEET_FILE, TgaFile::ColorMapped(sheet.Width(), sheet.Height(), indices, {0x00000000u, 0xFFFFFFFFu},
                                                32, true, false)
                               .Build());
    Font font;
    ASSERT_TRUE(font.Create(SHEET, CHARSET));
    // The converted sheet scans like TestSheet: the underscore is 4 wide and the page is 16 wide.
    EXPECT_FLOAT_EQ(font.GetCharWidth('_', true), 4.0f);
    EXPECT_EQ(font.textureWidth, 16);

    disc.Write("common/misc/fonts/Textures/tiled.wii",
               WiiFile::Words32(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu), true, true).Build());
    Font tiled;
    EXPECT_FALSE(tiled.Create("<CP>\\misc\\fonts\\<TP>\\tiled.wii", CHARSET));
    // This file is built from 32-bit words, yet Create refuses it with this report and leaves no
    // glyphs.
    EXPECT_TRUE(Contains(Reports(), "glyphs are found only on 32-bit sheets"));
    EXPECT_EQ(tiled.FindCharDefinition('A'), nullptr);
}

// ---- The cache file -------------------------------------------------------------

TEST_F(FontTest, TheCacheRoundTripsAndIsPreferredToTheSheet) {
    Font built;
    const GlyphSheet sheet = TestSheet();
    const Glyphs glyphs = Build(built, sheet, "AB0\xE4_g");
    built.spacingX = 1.5f;
    built.spacingY = 4.0f;
    built.proportionalNumbers = false;
    built.onlyLowerCase = true;
    built.maxDigitWidth = 3.0f;
    built.kerningInfo["AB"] = -1.0f;
    built.kerningInfo["\xC4" "B"] = 0.5f;
    // The disc cannot be written; the bytes are what a disc tool would write.
    EXPECT_FALSE(built.WriteFontData(glyphs, "<CP>\\misc\\fonts\\test.fnt"));
    EXPECT_TRUE(Contains(Reports(), "Font::WriteFontData - could not create"));
    std::vector<uint8_t> bytes(Font::FONT_DATA_SIZE);
    const int length = built.EncodeFontData(glyphs, bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_GT(length, 0);
    bytes.resize(static_cast<size_t>(length));
    EXPECT_EQ(LoadLE32(bytes.data()), 0x10002u);  // little-endian on disc
    EXPECT_EQ(LoadLE32(bytes.data() + 4), 7u);    // the set and its terminator
    // The 31 bytes that follow the six 20-byte glyphs are the terms 8 + 12 + 3 + 8;
    // KERNING_COUNT_AT below relies on this, and the two 6-byte kerning pairs come last.
    EXPECT_EQ(length, 4 + 4 + 7 + 4 + 6 * 20 + 8 + 12 + 3 + 8 + 4 + 2 * 6);

    WriteCache(bytes);
    GlyphSheet other(4);  // a different sheet: the cache must win
    other.Add(1, "#", 1);
    WriteSheet(other);
    Font cached;
    // The second argument is ignored here, because the set comes from the cache.
    ASSERT_TRUE(cached.Create(SHEET, "ignored"));
    const std::string log = Reports();
    EXPECT_FALSE(Contains(log, "Create: "));  // no page was packed
    // The cache's page is the texture file beside it.
    ASSERT_NE(cached.GetTexture(), nullptr);
    EXPECT_EQ(cached.GetTexture()->GetName(), PAGE_FILE);
    EXPECT_EQ(cached.GetMaterial().GetTexture(0), cached.GetTexture());
    EXPECT_FALSE(Contains(log, "No font info file"));
    // The cache restores the set that was built, not the one passed to Create.
    EXPECT_EQ(cached.characterSet, "AB0\xE4_g");
    EXPECT_EQ(cached.textureWidth, built.textureWidth);
    EXPECT_EQ(cached.textureHeight, built.textureHeight);
    EXPECT_FLOAT_EQ(cached.widthSpace, built.widthSpace);
    EXPECT_FLOAT_EQ(cached.spacingX, 1.5f);
    EXPECT_FLOAT_EQ(cached.spacingY, 4.0f);
    EXPECT_FALSE(cached.proportionalNumbers);
    EXPECT_TRUE(cached.onlyLowerCase);
    EXPECT_FALSE(cached.onlyUpperCase);
    EXPECT_FLOAT_EQ(cached.GetFontHeight(), built.GetFontHeight());
    EXPECT_FLOAT_EQ(cached.maxDigitWidth, 3.0f);
    EXPECT_FLOAT_EQ(cached.GetKerning("AB"), -1.0f);
    EXPECT_FLOAT_EQ(cached.GetKerning("\xC4" "B"), 0.5f);
    // Case folding is turned off on both fonts before comparing, so each code finds its own glyph
    // rather than the lowered one.
    built.onlyLowerCase = false;
    cached.onlyLowerCase = false;
    for (int code : {int{'A'}, int{'B'}, int{'0'}, 0xE4, int{'_'}, int{'g'}}) {
        const Font::CharDefinition* want = built.FindCharDefinition(code);
        const Font::CharDefinition* got = cached.FindCharDefinition(code);
        ASSERT_NE(got, nullptr) << code;
        EXPECT_EQ(got->characterCode, code);
        EXPECT_EQ(got->yOffset, want->yOffset);
        EXPECT_FLOAT_EQ(got->rect.x, want->rect.x);
        EXPECT_FLOAT_EQ(got->rect.y, want->rect.y);
        EXPECT_FLOAT_EQ(got->rect.width, want->rect.width);
        EXPECT_FLOAT_EQ(got->rect.height, want->rect.height);
    }
}

TEST_F(FontTest, ACacheOfAnotherVersionStopsTheGame) {
    std::vector<uint8_t> bytes = TestCache();
    // Only the leading word changes, so the rest of the file would still parse.
    StoreLE32(bytes.data(), 0x10001u);
    WriteCache(bytes);
    WriteSheet(TestSheet());
    // Drains the reports of building the cache, so the later search for a packing line sees only
    // what Create logs.
    Reports();
    Font font;
    // A cache with the wrong leading word is not treated as damaged. It raises a fatal report, and
    // Create fails without falling back to the sheet.
    EXPECT_FALSE(font.Create(SHEET, CHARSET));
    EXPECT_EQ(HostGetFatalText(), "Font has wrong version (10001)");
    EXPECT_FALSE(Contains(Reports(), "Create: "));  // not built from the sheet either
    EXPECT_EQ(font.FindCharDefinition('A'), nullptr);
}

TEST_F(FontTest, TheFontWriterRefusesWhatTheFileCannotHold) {
    Font font;
    const Glyphs glyphs = Build(font, TestSheet(), CHARSET);
    std::vector<uint8_t> small(40);
    // The encoder returns -1 when the glyphs do not fit the buffer, rather than writing part of
    // them.
    EXPECT_EQ(font.EncodeFontData(glyphs, small.data(), static_cast<int>(small.size())), -1);
    EXPECT_TRUE(Contains(Reports(), "does not fit into 40 bytes"));
    for (int i = 0; i <= Font::MAX_KERNING_PAIRS; ++i) {
        // Keys built from i mod 26 and i / 26 are all distinct, so the map ends up one pair over
        // MAX_KERNING_PAIRS.
        font.kerningInfo[String::Create("%c%c", 'A' + i % 26, 'a' + i / 26)] = 1.0f;
    }
    std::vector<uint8_t> bytes(Font::FONT_DATA_SIZE);
    EXPECT_EQ(font.EncodeFontData(glyphs, bytes.data(), static_cast<int>(bytes.size())), -1);
    EXPECT_TRUE(Contains(Reports(), "passes the limits of the font file"));
}

namespace {

// One way of damaging a good cache file.
struct DamagedCache {
    const char* name;
    void (*damage)(std::vector<uint8_t>& bytes);
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const DamagedCache& value, std::ostream* out) { *out << value.name; }

// Offsets in the test cache: the set "AB0\xE4_g" with its terminator is 7 bytes.
constexpr size_t CHARSET_LENGTH_AT = 4;
// The set begins at byte 8, after the version and the set length, so its terminator is its seventh
// byte, at 8 + 6.
constexpr size_t TERMINATOR_AT = 8 + 6;
// The glyph count follows the set's 7 bytes.
constexpr size_t COUNT_AT = 8 + 7;
// After the count come six 20-byte glyphs and 31 more bytes, and then the kerning count.
constexpr size_t KERNING_COUNT_AT = COUNT_AT + 4 + 6 * 20 + 31;

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { StoreLE32(bytes.data() + at, value); }

// Each entry either cuts the file or writes a length or count that points past the data or past a
// limit. Every one must parse as FONTDATA_DAMAGED.
const DamagedCache DAMAGED_CACHES[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"VersionOnly", [](std::vector<uint8_t>& b) { b.resize(4); }},
    {"CutInTheCharacterSet", [](std::vector<uint8_t>& b) { b.resize(10); }},
    {"CutInTheGlyphs", [](std::vector<uint8_t>& b) { b.resize(COUNT_AT + 4 + 30); }},
    {"CutInTheKerning", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
    {"CharacterSetLengthZero", [](std::vector<uint8_t>& b) { Put(b, CHARSET_LENGTH_AT, 0); }},
    {"CharacterSetLengthNegative", [](std::vector<uint8_t>& b) { Put(b, CHARSET_LENGTH_AT, 0xFFFFFFFBu); }},
    {"CharacterSetLengthHuge", [](std::vector<uint8_t>& b) { Put(b, CHARSET_LENGTH_AT, 0x7FFFFFFFu); }},
    {"CharacterSetWithoutTerminator", [](std::vector<uint8_t>& b) { b[TERMINATOR_AT] = 'X'; }},
    {"GlyphCountNegative", [](std::vector<uint8_t>& b) { Put(b, COUNT_AT, 0xFFFFFFFFu); }},
    {"GlyphCountOverTheLimit", [](std::vector<uint8_t>& b) { Put(b, COUNT_AT, Font::MAX_GLYPHS + 1); }},
    {"GlyphCountPastTheData", [](std::vector<uint8_t>& b) { Put(b, COUNT_AT, 200); }},
    {"KerningCountHuge", [](std::vector<uint8_t>& b) { Put(b, KERNING_COUNT_AT, 0x40000000u); }},
    {"KerningCountPastTheData", [](std::vector<uint8_t>& b) { Put(b, KERNING_COUNT_AT, 3); }},
};

class DamagedCacheTest : public FontTest, public ::testing::WithParamInterface<DamagedCache> {};

}  // namespace

TEST_P(DamagedCacheTest, CountsAsNoCacheAndTheFontIsBuiltFromItsSheet) {
    std::vector<uint8_t> bytes = TestCache();
    ASSERT_EQ(LoadLE32(bytes.data() + KERNING_COUNT_AT), 2u);  // the offsets above fit the file
    // Damage is applied only after the check that the offsets above land on the real kerning
    // count.
    GetParam().damage(bytes);

    // Read alone, the file changes nothing in the font.
    Font untouched;
    Glyphs glyphs;
    std::vector<uint8_t> copy = bytes;
    EXPECT_EQ(untouched.ParseFontData(copy.data(), static_cast<int>(copy.size()), glyphs, "test.fnt"),
              Font::FONTDATA_DAMAGED);
    EXPECT_TRUE(glyphs.empty());
    EXPECT_TRUE(untouched.characterSet.IsEmpty());
    // The font must keep its defaults (no glyphs, no set, widthSpace 5 and no kerning), so a
    // partial read commits nothing.
    EXPECT_FLOAT_EQ(untouched.widthSpace, 5.0f);
    EXPECT_TRUE(untouched.kerningInfo.empty());
    EXPECT_TRUE(Contains(Reports(), "***ERROR: Font::ReadFontData - test.fnt is damaged"));

    WriteCache(bytes);
    WriteSheet(TestSheet());
    Font font;
    // With the damaged cache beside the sheet, Create reports it and builds the font from the
    // sheet instead, without any fatal report.
    ASSERT_TRUE(font.Create(SHEET, CHARSET));
    const std::string log = Reports();
    EXPECT_TRUE(Contains(log, "is damaged"));
    EXPECT_TRUE(Contains(log, "is unusable, the font is built from"));
    EXPECT_TRUE(Contains(log, "Create: 16 8 5 64 "));
    EXPECT_TRUE(HostGetFatalText().empty());
    EXPECT_FLOAT_EQ(font.GetCharWidth('_', true), 4.0f);
    // The set passed to Create is used, because the cache's set was not taken.
    EXPECT_EQ(font.characterSet, CHARSET);
}

INSTANTIATE_TEST_SUITE_P(Caches, DamagedCacheTest, ::testing::ValuesIn(DAMAGED_CACHES),
                         [](const ::testing::TestParamInfo<DamagedCache>& info) { return info.param.name; });

// ---- The sample disc's font -----------------------------------------------------

TEST_F(FontTest, TheSampleDiscDebugFontHasEveryEuropeanCharacter) {
    HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
    const std::string set = Font::CHARSET_EUROPE;
    // The set is 111 bytes; "ü" and "?" each appear twice in it.
    ASSERT_EQ(set.size(), 111u);
    Font font;
    ASSERT_TRUE(font.Create("<CP>\\misc\\fonts\\<TP>\\debug.tga", Font::CHARSET_EUROPE));
    EXPECT_EQ(font.characterTable.GetSize(), 109);  // "ü" and "?" twice
    for (unsigned char code : set) {
        const Font::CharDefinition* glyph = font.FindCharDefinition(code);
        ASSERT_NE(glyph, nullptr) << "character " << static_cast<int>(code);
        EXPECT_EQ(glyph->characterCode, code);  // the font has no "_" to fall back on
    }
    EXPECT_EQ(font.FindCharDefinition('_'), nullptr);
    // Spot checks that the sheet's glyph order is the set's order.
    const struct {
        int code;
        float width;
    } widths[] = {{'i', 1}, {'l', 2}, {'m', 5}, {'1', 3}, {'.', 1}, {0xDF, 5}, {0x9C, 7}, {0xB0, 3}, {0xEF, 3},
                  {0xA1, 1}, {'"', 3}};
    for (const auto& expected : widths) {
        EXPECT_FLOAT_EQ(font.GetCharWidth(expected.code, true), expected.width) << "character " << expected.code;
    }
    EXPECT_FALSE(font.proportionalNumbers);
    // Digits are not proportional here, so '1' advances by the widest digit, 5.
    EXPECT_FLOAT_EQ(font.GetCharWidth('1', false), 5.0f);
    EXPECT_FLOAT_EQ(font.GetKerning("AV"), -1.0f);
    EXPECT_LE(font.textureWidth, Font::MAX_PAGE_SIZE);
}

// ---- The registry of the text display -------------------------------------------

TEST_F(FontTest, TheTextDisplayRegistersFontsByName) {
    TextDisplay* display = TextDisplay::Instance();
    Font* normal = new Font;
    Font* heading = new Font;
    display->AddFont("normal", normal);
    // One font may be registered under two names.
    display->AddFont("default", normal);
    display->AddFont("heading", heading);
    EXPECT_EQ(display->fontStyle.font, normal);  // the first font becomes current
    EXPECT_EQ(display->GetFont("default"), normal);
    display->SetFont("heading");
    EXPECT_EQ(display->fontStyle.font, heading);
    // An unknown name leaves the current font unchanged.
    display->SetFont("unknown");
    EXPECT_EQ(display->fontStyle.font, heading);
    display->RemoveFont("heading");  // deletes the font
    // Removing the current font clears the current font.
    EXPECT_EQ(display->fontStyle.font, nullptr);
    EXPECT_EQ(display->GetFont("heading"), nullptr);
    display->RemoveFont("normal");
    // After normal leaves under one of its names, Exit still succeeds and the remaining name is
    // gone too.
    EXPECT_TRUE(display->Exit());
    EXPECT_EQ(display->GetFont("default"), nullptr);
}
