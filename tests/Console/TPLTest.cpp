/*
 * Checks that TPLBind accepts a TPL file built by TplWriter and that TPLGet then hands out each
 * image's size, format and texel bytes. It also checks that malformed files are refused at bind
 * and leave no image to get, and that TplWriter packs RGB5A3 texels to known values. The writer's
 * setters corrupt one field of an otherwise good file, so each refusal case differs from a valid
 * file in only that field.
 */
#include "Console/TPL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tools/writers/TplWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returns `count` bytes counting up from `first`, wrapping past 255, so each image's payload can
// be told apart from the other's.
Bytes Texels(size_t count, uint8_t first) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

TEST(TPLTest, BindsAndHandsOutEachImageInPlace) {
    const Bytes file = TplWriter()
                           .AddImage(4, 2, TplWriter::FORMAT_RGB5A3, Texels(16, 1))
                           .AddImage(3, 3, TplWriter::FORMAT_I8, Texels(9, 100))
                           .Build();
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, file.data(), static_cast<u32>(file.size())));
    EXPECT_EQ(palette.imageCount, 2u);
    TPLImage image;
    ASSERT_TRUE(TPLGet(&palette, 0, &image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.format, static_cast<u32>(TPL_FORMAT_RGB5A3));
    // 8 texels at 2 bytes each gives 16. The size is asserted first so the range built from data
    // and size below cannot run past the image.
    ASSERT_EQ(image.size, 16u);
    EXPECT_EQ(Bytes(image.data, image.data + image.size), Texels(16, 1));
    ASSERT_TRUE(TPLGet(&palette, 1, &image));
    EXPECT_EQ(image.size, 9u);
    EXPECT_EQ(image.data[0], 100);
    // Index 2 is one past the two bound images, so TPLGet must refuse it.
    EXPECT_FALSE(TPLGet(&palette, 2, &image));
}

TEST(TPLTest, FilesThatLieAboutTheirContentAreRefused) {
    // The good file holds one 4x4 RGBA8 image: 16 texels at 4 bytes each is 64 bytes.
    const auto good = [] { return TplWriter().AddImage(4, 4, TplWriter::FORMAT_RGBA8, Texels(64, 0)); };
    struct Case {
        const char* what;
        Bytes file;
    };
    // Dropping the last byte cuts the final texel short while the header still claims the full
    // image.
    Bytes truncated = good().Build();
    truncated.resize(truncated.size() - 1);
    const Case cases[] = {
        {"bad magic", good().SetMagic(0x12345678u).Build()},
        {"no images", TplWriter().Build()},
        {"count past the table", good().SetImageCount(2).Build()},
        {"huge count", good().SetImageCount(0xFFFFFFFFu).Build()},
        {"table past the end", good().SetTableOffset(0xFFFFFFF0u).Build()},
        {"texels past the end", good().SetDataOffset(0, 40).Build()},
        {"texels offset wraps", good().SetDataOffset(0, 0xFFFFFFFFu).Build()},
        {"truncated texels", truncated},
        {"unknown format", TplWriter().AddImage(4, 4, 99, Texels(64, 0)).Build()},
        {"empty image", TplWriter().AddImage(0, 4, TplWriter::FORMAT_I8, {}).Build()},
        {"header only", Bytes(8, 0)},
    };
    // After a refused bind, TPLGet on the same palette must also fail, so a rejected file yields
    // no image.
    for (const Case& c : cases) {
        TPLPalette palette;
        EXPECT_FALSE(TPLBind(&palette, c.file.data(), static_cast<u32>(c.file.size()))) << c.what;
        TPLImage image;
        EXPECT_FALSE(TPLGet(&palette, 0, &image)) << c.what;
    }
    // A null palette and null data with size 0 must be refused.
    EXPECT_FALSE(TPLBind(nullptr, nullptr, 0));
}

TEST(TPLTest, TexelsPackAsTheBannerExpects) {
    // RGB5A3 sets the top bit for opaque texels and packs 5 bits per channel, so opaque red is
    // 0x8000 | 0x7C00 = 0xFC00. Translucent texels clear the top bit and keep 3 alpha bits with 4
    // bits per channel, so alpha 0x80 gives 4 << 12 = 0x4000, plus 0xFFF.
    EXPECT_EQ(TplWriter::Rgb5A3(255, 255, 255, 255), 0xFFFF);
    EXPECT_EQ(TplWriter::Rgb5A3(255, 0, 0, 255), 0xFC00);
    EXPECT_EQ(TplWriter::Rgb5A3(0, 0, 0, 0), 0x0000);
    EXPECT_EQ(TplWriter::Rgb5A3(255, 255, 255, 0x80), 0x4FFF);
}

}  // namespace
