/*
 * Checks Image's static format tables and how Create, Resize and Set size, keep and hand over the
 * pixel and palette buffers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HostTest.h"
#include "Library/Graphics/Image.h"

namespace {

class ImageTest : public HostTest {};

}  // namespace

TEST_F(ImageTest, FormatsHaveTheirDepthsAndKinds) {
    const struct {
        ImageFormat format;
        int depth;
        bool palettized;
        bool alpha;
    } cases[] = {
        {FORMAT_I4, 4, true, false},         {FORMAT_I8, 8, true, false},
        {FORMAT_R5G6B5, 16, false, false},   {FORMAT_RGB5, 16, false, false},
        {FORMAT_RGB5A3, 16, false, true},    {FORMAT_A8R8G8B8, 32, false, true},
        {FORMAT_L8, 0, false, false},        {FORMAT_DXT1, 4, false, false},
        {FORMAT_DXT3, 8, false, false},      {FORMAT_DXT5, 8, false, false},
        {FORMAT_COUNT, 0, false, false},     {FORMAT_NONE, 0, false, false},
    };
    for (const auto& c : cases) {
        // Depth is given in bits. The DXT formats have a depth but are not palettized, while L8,
        // FORMAT_COUNT and FORMAT_NONE answer 0 and false rather than being refused.
        EXPECT_EQ(Image::GetDepth(c.format), c.depth) << c.format;
        EXPECT_EQ(Image::IsPalettized(c.format), c.palettized) << c.format;
        EXPECT_EQ(Image::HasFormatAlpha(c.format), c.alpha) << c.format;
    }
    EXPECT_EQ(Image::GetPaletteDepth(PALETTEFORMAT_A8R8G8B8), 32);
    EXPECT_EQ(Image::GetPaletteDepth(PALETTEFORMAT_R5G6B5), 16);
    EXPECT_EQ(Image::GetPaletteDepth(PALETTEFORMAT_NONE), 0);
}

TEST_F(ImageTest, CreateMakesPixelsAndAPaletteForTheIndexFormats) {
    Image image;
    EXPECT_EQ(image.GetFormat(), FORMAT_NONE);
    EXPECT_EQ(image.GetPixels(), nullptr);

    image.SetPacked(true);
    // I8 at width 16 gives a 16-byte stride, and 16 x 4 rows gives 64 pixel bytes.
    image.Create(16, 4, FORMAT_I8, true, PALETTEFORMAT_NONE);
    EXPECT_EQ(image.GetStride(), 16);
    EXPECT_EQ(image.GetPixelBytes(), 64);
    // An index format created with PALETTEFORMAT_NONE gets an A8R8G8B8 palette: 256 entries x 4
    // bytes = 1024.
    EXPECT_EQ(image.GetPaletteFormat(), PALETTEFORMAT_A8R8G8B8);
    EXPECT_EQ(image.GetPaletteBytes(), 256 * 4);
    ASSERT_NE(image.GetPalette(), nullptr);
    image.GetPalette()[1023] = 1;  // the whole palette is there (the sanitizer checks)
    EXPECT_TRUE(image.IsPacked());  // kept across Create
    EXPECT_TRUE(image.GetUseAlpha());

    // I4 at width 6 is 24 bits a row, a 3-byte stride. The R5G6B5 palette holds 16 entries of 2
    // bytes each, 32 in all.
    image.Create(6, 2, FORMAT_I4, false, PALETTEFORMAT_R5G6B5);
    EXPECT_EQ(image.GetStride(), 3);
    EXPECT_EQ(image.GetPaletteBytes(), 16 * 2);

    image.Create(4, 4, FORMAT_A8R8G8B8, false, PALETTEFORMAT_NONE);
    // Width 4 at 4 bytes a pixel gives a stride of 16. A true-colour format gets no palette.
    EXPECT_EQ(image.GetStride(), 16);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_TRUE(image.HasAlpha());

    image.Create(4, 4, FORMAT_L8, false, PALETTEFORMAT_NONE);
    // L8 has depth 0 in the table, so Create makes no pixel buffer.
    EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST_F(ImageTest, ResizeKeepsTheOverlapAndZeroesTheRest) {
    Image image;
    image.Create(2, 2, FORMAT_R5G6B5, false, PALETTEFORMAT_NONE);
    const unsigned char start[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(image.GetPixels(), start, sizeof(start));

    // 2x2 at 2 bytes a pixel becomes 3x3 with a stride of 6. Each old row's 4 bytes start its new
    // row, and the added column and third row are zero.
    image.Resize(3, 3);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetStride(), 6);
    const unsigned char grown[] = {1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.GetPixels(), grown, sizeof(grown)), 0);

    // Shrinking to width 1 keeps the first pixel of each row: bytes 1 2 and 5 6.
    image.Resize(1, 2);
    const unsigned char shrunk[] = {1, 2, 5, 6};
    EXPECT_EQ(std::memcmp(image.GetPixels(), shrunk, sizeof(shrunk)), 0);
    EXPECT_EQ(image.GetHeight(), 2);
}

TEST_F(ImageTest, ResizeLeavesThePaletteAlone) {
    Image image;
    image.Create(8, 4, FORMAT_I8, false, PALETTEFORMAT_NONE);
    unsigned char* palette = image.GetPalette();
    palette[0] = 42;
    image.Resize(8, 8);
    // Resize reallocates only the pixels; the palette keeps both its address and its contents.
    EXPECT_EQ(image.GetPalette(), palette);
    EXPECT_EQ(image.GetPalette()[0], 42);
}

TEST_F(ImageTest, SetDescribesBuffersWithoutCopyingThem) {
    unsigned char* lent = new unsigned char[64];
    {
        Image image;
        // The image uses the caller's buffer as its pixels with the given stride, without making a
        // copy.
        image.Set(4, 4, 16, FORMAT_A8R8G8B8, lent, true, PALETTEFORMAT_NONE, nullptr);
        EXPECT_EQ(image.GetPixels(), lent);
        EXPECT_EQ(image.GetStride(), 16);
        // A lender takes its memory back before the image goes.
        image.Set(0, 0, 0, FORMAT_NONE, nullptr, false, PALETTEFORMAT_NONE, nullptr);
    }
    lent[0] = 1;  // still the caller's
    delete[] lent;
}

TEST_F(ImageTest, PowerOfTwoNeedsBothSides) {
    Image image;
    image.Create(64, 32, FORMAT_I8, false, PALETTEFORMAT_NONE);
    // Both sides must be powers of two: 64 and 32 pass, while 24 fails even with 64 beside it.
    EXPECT_TRUE(image.IsPowerOf2());
    image.Create(64, 24, FORMAT_I8, false, PALETTEFORMAT_NONE);
    EXPECT_FALSE(image.IsPowerOf2());
}
