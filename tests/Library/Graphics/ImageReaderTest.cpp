/*
 * Checks how ImageReader maps shortcut paths onto the test disc, picks a reader by file extension,
 * and how MaskImage turns an indexed image into runs. Each test writes its own files to the disc
 * first. GetDataPath gives different answers before and after a file appears, so the order of
 * writes and lookups in a test matters. The fixture maps <CP> to common and <PP> to wii. It also
 * supplies a one-pixel 32-bit TGA and a 4x4 16-bit Wii image, which read back as A8R8G8B8 and
 * R5G6B5.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/ImageReader.h"
#include "Library/Graphics/MaskImage.h"
#include "Library/Platform/Platform.h"
#include "tools/writers/TgaFile.h"
#include "tools/writers/WiiFile.h"

namespace {

class ImageReaderTest : public DiscTest {
protected:
    // Every <CP> and <PP> path in these tests expands through these two shortcuts.
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<PP>", "wii");
    }

    static ImageReader* Reader() { return ImageReader::Instance(); }

    // One true-colour pixel stored at 32 bits; every read of it below reports FORMAT_A8R8G8B8.
    static std::vector<uint8_t> Tga() { return TgaFile::TrueColor(1, 1, {0xFF010203}, 32, true, false).Build(); }
    static std::vector<uint8_t> Wii() {
        // Sixteen 16-bit words, one for each pixel of the 4x4 image; reads of it report
        // FORMAT_R5G6B5.
        return WiiFile::Words16(WiiFile::R5G6B5, 4, 4, std::vector<uint16_t>(16, 0x1234), true, true).Build();
    }
};

}  // namespace

TEST_F(ImageReaderTest, AConvertedFileUnderTheProjectPathIsPreferred) {
    disc.Write("common/textures/A.TGA", Tga());
    // With only the TGA on the disc, the mapped path is that TGA under common.
    EXPECT_EQ(Reader()->GetDataPath("<CP>/textures/A.TGA"), "common/textures/A.TGA");
    // The file is written as lowercase "a.wii", yet the mapped path keeps the requested "A" and
    // only swaps the directory and extension.
    disc.Write("wii/textures/a.wii", Wii());
    // Both replacements ignore case; the disc is matched without regard to case.
    EXPECT_EQ(Reader()->GetDataPath("<CP>/textures/A.TGA"), "wii/textures/A.wii");
    // A lowercase shortcut and backslash separators lead to the same converted file.
    EXPECT_EQ(Reader()->GetDataPath("<cp>\\textures\\A.tga"), "wii/textures/A.wii");

    std::unique_ptr<Image> image(Reader()->ReadImage("<CP>/textures/A.TGA"));
    ASSERT_NE(image, nullptr);
    // ReadImage follows the mapping, so it loads the converted 16-bit file and not the 32-bit TGA.
    EXPECT_EQ(image->GetFormat(), FORMAT_R5G6B5);
}

TEST_F(ImageReaderTest, APathUnderTheProjectPathFallsBackToTheCommonPath) {
    // When nothing exists under wii, a <PP> path falls back to the same relative path under
    // common, even before that file exists there.
    EXPECT_EQ(Reader()->GetDataPath("<PP>/textures/b.tga"), "common/textures/b.tga");
    disc.Write("common/textures/b.tga", Tga());
    std::unique_ptr<Image> image(Reader()->ReadImage("<PP>/textures/b.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat(), FORMAT_A8R8G8B8);
    // A path without a shortcut comes back unchanged.
    EXPECT_EQ(Reader()->GetDataPath("other/c.tga"), "other/c.tga");
}

TEST_F(ImageReaderTest, TheExtensionChoosesTheReader) {
    disc.Write("t.TGA", Tga());
    disc.Write("w.wii", Wii());
    disc.Write("w.wii1", Wii());  // a mip level file
    disc.Write("x.pc", Wii());
    disc.Write("x.bmp", Tga());
    disc.Write("noextension", Tga());
    const struct {
        const char* path;
        ImageFormat format;
    } cases[] = {{"t.TGA", FORMAT_A8R8G8B8}, {"w.wii", FORMAT_R5G6B5},  {"w.wii1", FORMAT_R5G6B5},
                 {"x.pc", FORMAT_R5G6B5},    {"x.bmp", FORMAT_NONE},    {"noextension", FORMAT_NONE},
                 {"gone.tga", FORMAT_NONE}};
    for (const auto& c : cases) {
        // Upper-case .TGA, .wii, the mip level .wii1 and .pc are all read. A .bmp, a name without
        // an extension and a missing file each give null.
        std::unique_ptr<Image> image(Reader()->ReadImageDirect(c.path));
        if (c.format == FORMAT_NONE) {
            EXPECT_EQ(image, nullptr) << c.path;
        } else {
            ASSERT_NE(image, nullptr) << c.path;
            EXPECT_EQ(image->GetFormat(), c.format) << c.path;
        }
    }
    EXPECT_EQ(GetCurrentHint(), HEAPHINT_SAUSAGE);  // the second-area hint is taken back
}

TEST_F(ImageReaderTest, MaskImagesAreRunsOfEachRow) {
    // Rows of indices: row 0 is 1 1 2 2 and row 1 is 3 3 3 3. That gives two runs in the first row
    // and one in the second, which is the run count of 3 below.
    disc.Write("common/mask.tga",
               TgaFile::ColorMapped(4, 2, {1, 1, 2, 2, 3, 3, 3, 3}, {0xFF000000}, 24, true, true).Build());
    MaskImage mask;
    ASSERT_TRUE(mask.Load("<CP>/mask.tga"));
    EXPECT_EQ(mask.GetWidth(), 4);
    EXPECT_EQ(mask.GetRunCount(), 3);
    EXPECT_EQ(mask.GetMaskValue(0, 0), 1);
    EXPECT_EQ(mask.GetMaskValue(2, 0), 2);
    EXPECT_EQ(mask.GetMaskValue(3, 1), 3);
    // x = 4 equals the width, so it lies past the row's end and reads 0.
    EXPECT_EQ(mask.GetMaskValue(4, 1), 0);
    // Outside the rows and left of them, 0 as beyond the row's end.
    EXPECT_EQ(mask.GetMaskValue(0, 2), 0);
    EXPECT_EQ(mask.GetMaskValue(-1, 0), 0);
    EXPECT_EQ(mask.GetMaskValue(0, -1), 0);
}

TEST_F(ImageReaderTest, AMaskThatCannotBeReadStaysEmpty) {
    MaskImage mask;
    EXPECT_FALSE(mask.Load("missing.tga"));
    // A failed load reports the path, and the mask still answers 0 for any query.
    EXPECT_NE(Reports().find("MaskImage: couldn't read 'missing.tga'"), std::string::npos);
    EXPECT_EQ(mask.GetMaskValue(0, 0), 0);

    // Four bits a pixel hold too few bytes for one a pixel.
    disc.Write("dxt.wii", WiiFile::Compressed(WiiFile::DXT1, 8, 8, std::vector<uint8_t>(32), true).Build());
    // 8x8 pixels at 4 bits each is exactly the 32 bytes written, but a mask needs at least 8 bits
    // a pixel, so the load is refused and no runs remain.
    EXPECT_FALSE(mask.Load("dxt.wii"));
    EXPECT_NE(Reports().find("fewer than 8 bits a pixel"), std::string::npos);
    EXPECT_EQ(mask.GetRunCount(), 0);
}
