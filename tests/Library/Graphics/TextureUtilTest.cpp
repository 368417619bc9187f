/*
 * Tests TextureUtil's pixel routines on small images with known contents: packing linear images
 * into tiles, clipped copies, conversions to 32-bit alpha-red-green-blue pixels, palette
 * conversion, access to single pixels, blending, mixing and box filtering. FillCoordinates writes
 * each pixel's coordinates into its bytes, so a misplaced byte shows where it came from. Pixel
 * reads four bytes back from the linear layout through the stride. Packed 32-bit tiles are 4 × 4
 * pixels in 64 bytes, alpha-red pairs first and green-blue pairs in the second 32. Index tiles are
 * 8 × 4 bytes and 16-bit tiles are 4 × 4 words, both kept as plain rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/TextureUtil.h"

namespace {

class TextureUtilTest : public HostTest {
protected:
    // A 32-bit image whose pixel (x, y) is alpha x, red y, green 0x80 + x, blue 0xC0 + y.
    static void FillCoordinates(Image& image) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // In the linear layout, row y starts at y × stride, with four bytes per pixel.
                unsigned char* p = image.GetPixels() + y * image.GetStride() + x * 4;
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = static_cast<unsigned char>(0x80 + x);
                p[3] = static_cast<unsigned char>(0xC0 + y);
            }
        }
    }

    static void Fill(Image& image, unsigned char value) {
        std::memset(image.GetPixels(), value, static_cast<size_t>(image.GetPixelBytes()));
    }

    static std::vector<int> Pixel(const Image& image, int x, int y) {
        const unsigned char* p = image.GetPixels() + y * image.GetStride() + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace

TEST_F(TextureUtilTest, ThirtyTwoBitTilesHoldAlphaRedPairsThenGreenBluePairs) {
    Image source;
    source.Create(16, 8, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    FillCoordinates(source);
    Image packed;
    packed.Create(16, 8, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // PackRGB8 writes the tiled copy into a separate image of the same size and marks that image
    // packed.
    TextureUtil::PackRGB8(&source, &packed);
    ASSERT_TRUE(packed.IsPacked());
    ASSERT_EQ(packed.GetPixelBytes(), 8 * 64);  // eight tiles
    const unsigned char* tiles = packed.GetPixels();
    EXPECT_EQ(tiles[0], 0);      // alpha of (0, 0)
    EXPECT_EQ(tiles[2], 1);      // alpha of (1, 0)
    EXPECT_EQ(tiles[8], 0);      // alpha of (0, 1)
    EXPECT_EQ(tiles[9], 1);      // red of (0, 1)
    EXPECT_EQ(tiles[32], 0x80);  // green of (0, 0)
    EXPECT_EQ(tiles[33], 0xC0);  // blue of (0, 0)
    // (3, 3) is pair 3 of row 3: 3 × 2 + 3 × 8 = 30, and the blue byte is 33 further on, at 63.
    EXPECT_EQ(tiles[63], 0xC3);  // blue of (3, 3)
    EXPECT_EQ(tiles[64], 4);     // the second tile starts with (4, 0)
    // Byte 257: tile row 1 begins after four tiles (256 bytes), and the red byte holds y = 4.
    EXPECT_EQ(tiles[4 * 64 + 1], 4);  // the fifth, the first of the second tile row, with (0, 4)
    // Every pixel where the layout puts it: (x/4)*64 + (x%4)*2 + (y%4)*8 + (y/4)*64*(W/4).
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // With W = 16 there are four tiles a row, so each tile row spans 256 bytes.
            const int at = (x / 4) * 64 + (x % 4) * 2 + (y % 4) * 8 + (y / 4) * 64 * 4;
            ASSERT_EQ(tiles[at], x);
            ASSERT_EQ(tiles[at + 1], y);
            ASSERT_EQ(tiles[at + 32], 0x80 + x);
            ASSERT_EQ(tiles[at + 33], 0xC0 + y);
            unsigned char r, g, b, a;
            // GetPixelRGBA8 honours the packed flag and reads the tiled layout back to the
            // source's values.
            TextureUtil::GetPixelRGBA8(&packed, x, y, r, g, b, a);
            ASSERT_EQ(std::vector<int>({a, r, g, b}), Pixel(source, x, y));
        }
    }
}

TEST_F(TextureUtilTest, IndexAndSixteenBitTilesAreRowsCopiedUnchanged) {
    Image indices;
    indices.Create(16, 4, FORMAT_I8, false, PALETTEFORMAT_NONE);
    for (int i = 0; i < 64; ++i) {
        indices.GetPixels()[i] = static_cast<unsigned char>(i);  // (x, y) holds y * 16 + x
    }
    Image packedIndices;
    packedIndices.Create(16, 4, FORMAT_I8, false, PALETTEFORMAT_NONE);
    // PackI8 moves 8 × 4 blocks of bytes into 32-byte tiles without reordering the bytes within a
    // row.
    TextureUtil::PackI8(&indices, &packedIndices);
    ASSERT_TRUE(packedIndices.IsPacked());
    const unsigned char* tile = packedIndices.GetPixels();
    EXPECT_EQ(tile[7], 7);    // (7, 0)
    EXPECT_EQ(tile[8], 16);   // (0, 1): 8 index bytes a row
    // Row 3 starts at 3 × 8 = 24, so (7, 3) is byte 31, and it holds 3 × 16 + 7 = 55.
    EXPECT_EQ(tile[31], 55);  // (7, 3)
    EXPECT_EQ(tile[32], 8);   // the second tile starts with (8, 0)

    Image colours;
    colours.Create(8, 4, FORMAT_RGB5A3, false, PALETTEFORMAT_NONE);
    for (int i = 0; i < 64; ++i) {
        colours.GetPixels()[i] = static_cast<unsigned char>(i);  // pixel (x, y) is bytes 2(8y+x), +1
    }
    Image packedColours;
    packedColours.Create(8, 4, FORMAT_RGB5A3, false, PALETTEFORMAT_NONE);
    // PackR5G6B5 is applied to an RGB5A3 image and the words come through unchanged, so the bits
    // of the format play no part.
    TextureUtil::PackR5G6B5(&colours, &packedColours);
    ASSERT_TRUE(packedColours.IsPacked());
    const unsigned char* words = packedColours.GetPixels();
    EXPECT_EQ(words[6], 6);    // (3, 0), both bytes in their order
    EXPECT_EQ(words[7], 7);
    EXPECT_EQ(words[8], 16);   // (0, 1)
    // A 16-bit tile is 4 words wide, 8 bytes a row and 32 bytes in all, so pixel (4, 0) came from
    // source byte 8.
    EXPECT_EQ(words[32], 8);   // the second tile starts with (4, 0)
    // (7, 3) is word 3 of row 3 in tile 1: 32 + 24 + 6 + 1 = 63. It matches source byte 2 × (24 +
    // 7) + 1 = 63.
    EXPECT_EQ(words[63], 63);  // (7, 3)
}

TEST_F(TextureUtilTest, ImagesBelowOneTileOrNotOfWholeTilesStayUnpacked) {
    const struct {
        ImageFormat format;
        int width;
        int height;
        bool warns;
    } cases[] = {
        {FORMAT_I8, 4, 4, false},          // the index tile is 8 wide
        {FORMAT_A8R8G8B8, 2, 8, false},    // narrower than a tile
        {FORMAT_A8R8G8B8, 12, 6, true},    // 6 rows are not whole tiles
        {FORMAT_R5G6B5, 6, 4, true},
        {FORMAT_I8, 12, 4, true},
    };
    // Images smaller than one tile are skipped without a message; sizes that are not whole tiles
    // draw a warning. In both cases the destination is left untouched, unpacked and still zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        Image source;
        source.Create(c.width, c.height, c.format, false, PALETTEFORMAT_NONE);
        Fill(source, 7);
        Image dest;
        dest.Create(c.width, c.height, c.format, false, PALETTEFORMAT_NONE);
        Fill(dest, 0);
        Reports();
        switch (c.format) {
            case FORMAT_I8: TextureUtil::PackI8(&source, &dest); break;
            case FORMAT_R5G6B5: TextureUtil::PackR5G6B5(&source, &dest); break;
            default: TextureUtil::PackRGB8(&source, &dest); break;
        }
        EXPECT_FALSE(dest.IsPacked());
        EXPECT_EQ(dest.GetPixels()[0], 0);
        EXPECT_EQ(Reports().find("not a whole number of") != std::string::npos, c.warns);
    }
    // A destination of another size is refused.
    Image source;
    source.Create(8, 8, FORMAT_A8R8G8B8, false, PALETTEFORMAT_NONE);
    Image small;
    small.Create(4, 4, FORMAT_A8R8G8B8, false, PALETTEFORMAT_NONE);
    // Source and destination must be the same size, so an 8 × 8 source into a 4 × 4 destination is
    // refused with a report.
    TextureUtil::PackRGB8(&source, &small);
    EXPECT_FALSE(small.IsPacked());
    EXPECT_NE(Reports().find("not two 32-bit images of one size"), std::string::npos);
}

TEST_F(TextureUtilTest, CopiesAreClippedToBothImages) {
    Image source;
    source.Create(4, 4, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    FillCoordinates(source);
    source.SetPacked(true);

    Image whole;
    whole.Create(4, 4, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // An empty IRect copies the whole source: all 64 bytes match.
    TextureUtil::CopyImage(&source, &whole, IRect(), IVector2::ZERO);
    EXPECT_EQ(std::memcmp(whole.GetPixels(), source.GetPixels(), 64), 0);
    EXPECT_TRUE(whole.IsPacked());  // the destination takes the source's flag
    source.SetPacked(false);

    Image dest;
    dest.Create(3, 3, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    Fill(dest, 0xEE);
    // (1, 1)-(3, 3) of the source to (1, 2): one column and one row land outside.
    TextureUtil::CopyImage(&source, &dest, IRect(1, 1, 3, 3), IVector2(1, 2));
    EXPECT_EQ(Pixel(dest, 1, 2), Pixel(source, 1, 1));
    EXPECT_EQ(Pixel(dest, 2, 2), Pixel(source, 2, 1));
    EXPECT_EQ(Pixel(dest, 0, 2), (std::vector<int>{0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(Pixel(dest, 1, 1), (std::vector<int>{0xEE, 0xEE, 0xEE, 0xEE}));

    // A rectangle reaching left of the source and a target left of the destination.
    Fill(dest, 0xEE);
    // The part left of x = 0 is dropped in both images. Source columns 0 and 1 reach destination
    // columns 0 and 1, and column 2 keeps its fill.
    TextureUtil::CopyImage(&source, &dest, IRect(-1, 0, 3, 1), IVector2(-1, 0));
    EXPECT_EQ(Pixel(dest, 0, 0), Pixel(source, 0, 0));
    EXPECT_EQ(Pixel(dest, 1, 0), Pixel(source, 1, 0));
    EXPECT_EQ(Pixel(dest, 2, 0), (std::vector<int>{0xEE, 0xEE, 0xEE, 0xEE}));

    // Entirely outside: nothing.
    Fill(dest, 0xEE);
    // Placed at (5, 5) in a 3 × 3 destination, the copy overlaps nothing.
    TextureUtil::CopyImage(&source, &dest, IRect(0, 0, 4, 4), IVector2(5, 5));
    EXPECT_EQ(Pixel(dest, 2, 2), (std::vector<int>{0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(TextureUtilTest, ConversionsMakeAlphaRedGreenBluePixels) {
    Image indices;
    indices.Create(2, 1, FORMAT_I8, false, PALETTEFORMAT_NONE);
    indices.GetPixels()[0] = 1;
    indices.GetPixels()[1] = 255;
    const unsigned char entry1[] = {10, 20, 30, 40};
    const unsigned char entry255[] = {50, 60, 70, 80};
    std::memcpy(indices.GetPalette() + 4, entry1, 4);
    std::memcpy(indices.GetPalette() + 1020, entry255, 4);
    Image direct;
    direct.Create(2, 1, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // ConvertI8ToDirect looks each index up in a 32-bit palette of 4-byte entries (entry 255
    // starts at byte 1,020) and moves the entry's fourth byte to the front: {10, 20, 30, 40}
    // becomes {40, 10, 20, 30}.
    TextureUtil::ConvertI8ToDirect(&indices, &direct, IRect(), IVector2::ZERO);
    EXPECT_EQ(Pixel(direct, 0, 0), (std::vector<int>{40, 10, 20, 30}));
    EXPECT_EQ(Pixel(direct, 1, 0), (std::vector<int>{80, 50, 60, 70}));

    Image words;
    words.Create(2, 1, FORMAT_RGB5, false, PALETTEFORMAT_NONE);
    // 0x7FFF and 0x4210 (red 16, green 16, blue 16), low byte first.
    const unsigned char rgb5[] = {0xFF, 0x7F, 0x10, 0x42};
    std::memcpy(words.GetPixels(), rgb5, 4);
    TextureUtil::ConvertRGB5ToDirect(&words, &direct, IRect(), IVector2::ZERO);
    // Each 5-bit field is shifted left by 3 and alpha is 255, so 31 becomes 248 and 16 becomes
    // 128.
    EXPECT_EQ(Pixel(direct, 0, 0), (std::vector<int>{255, 248, 248, 248}));
    EXPECT_EQ(Pixel(direct, 1, 0), (std::vector<int>{255, 128, 128, 128}));

    // 0xABC5: red 0xA, green 0xB, blue 0xC, alpha 5.
    const unsigned char rgb5a3[] = {0xC5, 0xAB, 0x00, 0x00};
    std::memcpy(words.GetPixels(), rgb5a3, 4);
    // The 4-bit fields shift left by 4 (0xA becomes 0xA0) and the 3-bit alpha 5 shifts left by 5,
    // giving 0xA0. Only the one pixel at (1, 0) is written.
    TextureUtil::ConvertRGB5A3ToDirect(&words, &direct, IRect(0, 0, 1, 1), IVector2(1, 0));
    EXPECT_EQ(Pixel(direct, 1, 0), (std::vector<int>{0xA0, 0xA0, 0xB0, 0xC0}));
    EXPECT_EQ(Pixel(direct, 0, 0), (std::vector<int>{255, 248, 248, 248}));  // outside the rectangle

    // A source of the wrong kind is refused, not read past its end.
    Reports();
    // An I8 source is refused by the 16-bit conversion with a report.
    TextureUtil::ConvertRGB5ToDirect(&indices, &direct, IRect(), IVector2::ZERO);
    EXPECT_NE(Reports().find("needs a 16-bit source and a 32-bit destination"), std::string::npos);
    Image shortPalette;
    shortPalette.Create(2, 1, FORMAT_I8, false, PALETTEFORMAT_R5G6B5);
    // The 32-bit conversion refuses an I8 image whose palette is 16-bit.
    TextureUtil::ConvertI8ToDirect(&shortPalette, &direct, IRect(), IVector2::ZERO);
    EXPECT_NE(Reports().find("32-bit palette"), std::string::npos);
}

TEST_F(TextureUtilTest, PalettesBecomeSixteenBitEntries) {
    const unsigned char entries[] = {255, 255, 255, 0, 8, 4, 8, 255, 0x12, 0x34, 0x56, 0x78};
    uint32_t source[3];
    std::memcpy(source, entries, sizeof(entries));
    uint16_t converted[3];
    // ConvertPal32To16 takes each entry's first three bytes as red, green and blue and drops the
    // fourth. {8, 4, 8} gives (8 >> 3) << 11 | (4 >> 2) << 5 | 8 >> 3 = 0x0821.
    TextureUtil::ConvertPal32To16(source, converted, 3);
    EXPECT_EQ(converted[0], 0xFFFF);
    EXPECT_EQ(converted[1], 0x0821);
    EXPECT_EQ(converted[2], ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3));

    uint32_t copy32[3] = {};
    TextureUtil::CopyPal32(source, copy32, 3);
    EXPECT_EQ(std::memcmp(copy32, source, sizeof(source)), 0);
    uint16_t copy16[3] = {};
    // Copying two entries leaves the third destination word at its starting zero.
    TextureUtil::CopyPal16(converted, copy16, 2);
    EXPECT_EQ(copy16[1], 0x0821);
    EXPECT_EQ(copy16[2], 0);
}

TEST_F(TextureUtilTest, PixelsReadBackWhatWasWrittenInEitherLayout) {
    for (bool packed : {false, true}) {
        Image image;
        image.Create(8, 8, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
        Fill(image, 0);
        image.SetPacked(packed);
        // SetPixelRGBA8 takes red, green, blue and alpha but stores alpha first, in either layout.
        TextureUtil::SetPixelRGBA8(&image, 5, 6, 11, 22, 33, 44);
        unsigned char r, g, b, a;
        TextureUtil::GetPixelRGBA8(&image, 5, 6, r, g, b, a);
        EXPECT_EQ(std::vector<int>({r, g, b, a}), (std::vector<int>{11, 22, 33, 44}));
        // Packed: tile (1, 1) at 3 x 64, pair 1 of row 2; plain: (5 + 6 x 8) x 4.
        const int at = packed ? 64 + 2 + 16 + 128 : (5 + 6 * 8) * 4;
        EXPECT_EQ(image.GetPixels()[at], 44);
        EXPECT_EQ(image.GetPixels()[at + 1], 11);
        // In a tile, green sits 32 bytes after the alpha-red pair; in a linear pixel it comes
        // straight after red.
        EXPECT_EQ(image.GetPixels()[at + (packed ? 32 : 2)], 22);
    }
}

TEST_F(TextureUtilTest, BlendsWeighSourceAgainstDestination) {
    // DoBlend moves the destination toward the source by the weight: 100 + (200 − 100) × 0.25 =
    // 125. Likewise 254.745 is truncated to 254.
    EXPECT_EQ(TextureUtil::DoBlend(200, 100, 0.25f), 125);
    EXPECT_EQ(TextureUtil::DoBlend(255, 0, 0.999f), 254);

    unsigned char src[] = {200, 200, 200, 200};
    unsigned char dst[] = {100, 100, 100, 100};
    TextureUtil::BlendPixel(src, dst, 0.5f, 3);
    EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{153, 153, 153, 150}));
    TextureUtil::BlendPixel(src, dst, 0.0f);  // no weight, nothing
    EXPECT_EQ(dst[0], 153);
    TextureUtil::BlendPixelNoAlpha(src, dst, 1.0f, 0);
    EXPECT_EQ(std::vector<int>(dst, dst + 4), (std::vector<int>{200, 200, 200, 150}));

    Image a;
    a.Create(2, 2, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    Fill(a, 200);
    Image b;
    b.Create(2, 2, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    Fill(b, 100);
    // Half weight of 200 over 100 gives 150. The rectangle's single column lands at x = 1, so
    // column 0 keeps its values.
    TextureUtil::BlendImages(&a, &b, 0.5f, true, IRect(0, 0, 1, 2), IVector2(1, 0));
    EXPECT_EQ(Pixel(b, 1, 1), (std::vector<int>{150, 150, 150, 100}));  // the fourth byte stays
    EXPECT_EQ(Pixel(b, 0, 1), (std::vector<int>{100, 100, 100, 100}));

    // Through a mask: pixel (0, 0) at full weight, (1, 0) at none.
    Image mask;
    mask.Create(2, 1, FORMAT_I8, false, PALETTEFORMAT_NONE);
    mask.GetPixels()[0] = 255;
    mask.GetPixels()[1] = 0;
    Fill(b, 100);
    // The mask value sets each pixel's weight, 255 full and 0 none. With the alpha flag false, the
    // first byte keeps its 100.
    TextureUtil::BlendImages(&a, &b, &mask, 1.0f, false, IRect(), IVector2(0, 1), IVector2::ZERO);
    EXPECT_EQ(Pixel(b, 0, 1), (std::vector<int>{100, 200, 200, 200}));  // alpha kept without the flag
    EXPECT_EQ(Pixel(b, 1, 1), (std::vector<int>{100, 100, 100, 100}));
    TextureUtil::BlendImages(&a, &b, &mask, 1.0f, true, IRect(), IVector2(0, 0), IVector2::ZERO);
    EXPECT_EQ(Pixel(b, 0, 0), (std::vector<int>{200, 200, 200, 200}));
    // A mask reaching past the destination writes only inside it.
    TextureUtil::BlendImages(&a, &b, &mask, 1.0f, true, IRect(), IVector2(1, 1), IVector2::ZERO);

    // Additive: weighed by the source's alpha, with the offset added to the source.
    Image glow;
    glow.Create(1, 1, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    const unsigned char half[] = {128, 100, 100, 100};
    std::memcpy(glow.GetPixels(), half, 4);
    Fill(b, 0);
    // The colour bytes are (100 + 20) at alpha 128, about one half, which gives 60; the first byte
    // stays 0.
    TextureUtil::AdditiveBlendImages(&glow, &b, 1.0f, 20, IRect(), IVector2(1, 1));
    EXPECT_EQ(Pixel(b, 1, 1), (std::vector<int>{0, 60, 60, 60}));
}

TEST_F(TextureUtilTest, MixingNeedsABrushAndPixelsSetInBothImages) {
    Image source;
    source.Create(2, 2, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    Fill(source, 200);
    Image dest;
    dest.Create(2, 2, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    Fill(dest, 100);
    dest.GetPixels()[4] = 0;  // pixel (1, 0) has its first byte clear
    // Without a brush MixImages changes nothing. With one, it skips destination pixels whose first
    // byte is 0.
    TextureUtil::MixImages(&dest, &source, 0.5f, IRect(0, 0, 2, 2), nullptr);
    EXPECT_EQ(Pixel(dest, 0, 0), (std::vector<int>{100, 100, 100, 100}));

    Image brush;
    brush.Create(2, 2, FORMAT_I8, false, PALETTEFORMAT_NONE);
    std::memset(brush.GetPixels(), 255, 4);
    TextureUtil::MixImages(&dest, &source, 0.5f, IRect(0, 0, 2, 2), &brush);
    EXPECT_EQ(Pixel(dest, 0, 0), (std::vector<int>{150, 150, 150, 150}));
    EXPECT_EQ(Pixel(dest, 1, 0), (std::vector<int>{0, 100, 100, 100}));
    EXPECT_EQ(Pixel(dest, 1, 1), (std::vector<int>{150, 150, 150, 150}));
    // An area reaching past both images stays inside them.
    TextureUtil::MixImages(&dest, &source, 0.5f, IRect(1, 1, 5, 5), &brush);
    // Only (1, 1) lies inside both images: 150 + (200 − 150) × 0.5 = 175.
    EXPECT_EQ(Pixel(dest, 1, 1), (std::vector<int>{175, 175, 175, 175}));
}

TEST_F(TextureUtilTest, TheBoxFilterAveragesEachBlock) {
    Image source;
    source.Create(4, 2, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    for (int i = 0; i < 32; ++i) {
        source.GetPixels()[i] = static_cast<unsigned char>(i);
    }
    Image dest;
    dest.Create(2, 1, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // BoxFilter32 averages each 2 × 2 block byte by byte. For destination (1, 0), bytes 8, 12, 24
    // and 28 average to 18.
    TextureUtil::BoxFilter32(&source, &dest);
    // Block (0, 0): bytes 0, 4, 16, 20 + k, averaged: 10 + k.
    EXPECT_EQ(Pixel(dest, 0, 0), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(Pixel(dest, 1, 0), (std::vector<int>{18, 19, 20, 21}));

    Image larger;
    larger.Create(8, 8, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // A destination larger than the source is refused with a report.
    TextureUtil::BoxFilter32(&source, &larger);
    EXPECT_NE(Reports().find("the destination no larger than the source"), std::string::npos);
}
