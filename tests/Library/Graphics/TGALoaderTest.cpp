/*
 * Checks the TGA reader and writer against files built in memory by TgaFile. Each test writes
 * bytes to the test disc, reads them back through TGALoader::Instance()->ReadImage, and compares
 * the format, the alpha flag and the raw pixel bytes. True-colour files must decode to
 * FORMAT_A8R8G8B8 with alpha, red, green, blue per pixel, whatever the row order or packing.
 * Colour-mapped files must decode to FORMAT_I8 with a 1024-byte RGBA palette. Damaged files must
 * give null plus a message in Reports(), and WriteImage output is checked byte by byte and then
 * read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/File/MemFile.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/TGALoader.h"
#include "tools/writers/TgaFile.h"

namespace {

class TGALoaderTest : public DiscTest {
protected:
    // Goes through the disc rather than memory, so the loader's own file reading is tested too.
    // The unique_ptr takes ownership of the returned Image; a failed read stays null.
    std::unique_ptr<Image> Read(const std::string& path, const std::vector<uint8_t>& bytes) {
        disc.Write(path, bytes);
        return std::unique_ptr<Image>(TGALoader::Instance()->ReadImage(path.c_str()));
    }

    // Bytes of pixel (x, y) of a 32-bit image: alpha, red, green, blue.
    static std::vector<int> Pixel(const Image& image, int x, int y) {
        // Each pixel is 4 bytes and rows are GetStride() bytes apart. With a stride of 12, pixel
        // (2, 1) starts at 12 + 8 = 20.
        const unsigned char* p = image.GetPixels() + y * image.GetStride() + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // A 3 x 2 picture with distinct pixels, top row first.
    static std::vector<uint32_t> Picture() {
        // Each word is alpha, red, green, blue from the top byte down, so 0x80102030 reads back as
        // {0x80, 0x10, 0x20, 0x30}.
        return {0x80102030, 0xFF405060, 0x00708090, 0x11A0B0C0, 0x22D0E0F0, 0x33010203};
    }
};

}  // namespace

// All four storage combinations must decode to the same pixels; the trace names the combination
// that fails.
TEST_F(TGALoaderTest, TrueColourIsTheSameWhicheverWayItIsStored) {
    const std::vector<uint32_t> picture = Picture();
    for (bool runLength : {false, true}) {
        for (bool topFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "runLength " << runLength << " topFirst " << topFirst);
            std::unique_ptr<Image> image =
                Read("t.tga", TgaFile::TrueColor(3, 2, picture, 32, topFirst, runLength).Build());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetFormat(), FORMAT_A8R8G8B8);
            EXPECT_TRUE(image->GetUseAlpha());
            EXPECT_FALSE(image->IsPacked());
            EXPECT_EQ(Pixel(*image, 0, 0), (std::vector<int>{0x80, 0x10, 0x20, 0x30}));
            EXPECT_EQ(Pixel(*image, 2, 0), (std::vector<int>{0x00, 0x70, 0x80, 0x90}));
            // (1, 1) is entry 1 * 3 + 1 = 4 of the row-major picture, 0x22D0E0F0.
            EXPECT_EQ(Pixel(*image, 1, 1), (std::vector<int>{0x22, 0xD0, 0xE0, 0xF0}));

            // 24 bits: the same colours, opaque, and the image does not use alpha.
            std::unique_ptr<Image> opaque =
                Read("o.tga", TgaFile::TrueColor(3, 2, picture, 24, topFirst, runLength).Build());
            ASSERT_NE(opaque, nullptr);
            EXPECT_FALSE(opaque->GetUseAlpha());
            // 24-bit pixels carry no alpha byte, so every alpha comes back as 0xFF, even for
            // entries stored as 0x80 or 0x33.
            EXPECT_EQ(Pixel(*opaque, 0, 0), (std::vector<int>{0xFF, 0x10, 0x20, 0x30}));
            EXPECT_EQ(Pixel(*opaque, 2, 1), (std::vector<int>{0xFF, 0x01, 0x02, 0x03}));
        }
    }
}

TEST_F(TGALoaderTest, NoDeclaredAlphaBitsMeansOpaque) {
    // The last argument sets the declared alpha bits. With 0, the stored alpha bytes (0x80, 0x00)
    // are replaced by 0xFF; with 8, a stored 0x00 stays 0x00.
    std::unique_ptr<Image> none = Read("n.tga", TgaFile::TrueColor(3, 2, Picture(), 32, true, false, 0).Build());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Pixel(*none, 0, 0), (std::vector<int>{0xFF, 0x10, 0x20, 0x30}));
    EXPECT_EQ(Pixel(*none, 2, 0), (std::vector<int>{0xFF, 0x70, 0x80, 0x90}));
    std::unique_ptr<Image> eight = Read("e.tga", TgaFile::TrueColor(3, 2, Picture(), 32, true, false, 8).Build());
    EXPECT_EQ(Pixel(*eight, 2, 0)[0], 0x00);
}

TEST_F(TGALoaderTest, RunLengthPacketsCountFromTheirFirstByte) {
    // One row of 257 indices: 0x80 holds one pixel, 0xFF repeats one 128 times,
    // 0x7F is followed by 128 literal pixels.
    TgaFile file = TgaFile::ColorMapped(257, 1, std::vector<uint8_t>(257), {0xFF000000}, 24, true, true);
    // Replaces the packed data by hand. 0x80 is a run of (0x80 & 0x7F) + 1 = 1 pixel of index 5.
    // 0xFF is a run of 128 pixels of index 7, covering pixels 1 to 128. 0x7F is a raw packet of
    // 128 literals, covering pixels 129 to 256, for 257 in all.
    file.data = {0x80, 5, 0xFF, 7, 0x7F};
    for (int i = 0; i < 128; ++i) {
        file.data.push_back(static_cast<uint8_t>(i));
    }
    std::unique_ptr<Image> image = Read("r.tga", file.Build());
    ASSERT_NE(image, nullptr);
    const unsigned char* row = image->GetPixels();
    EXPECT_EQ(row[0], 5);
    EXPECT_EQ(row[1], 7);
    // row[128] is the last pixel of the 128-long run and row[129] the first literal.
    EXPECT_EQ(row[128], 7);
    EXPECT_EQ(row[129], 0);
    EXPECT_EQ(row[256], 127);
}

TEST_F(TGALoaderTest, APacketRunningPastThePixelsIsCutOff) {
    TgaFile file = TgaFile::TrueColor(3, 1, {0, 0, 0}, 24, true, true);
    file.data = {0xFF, 1, 2, 3};  // 128 repeats for 3 pixels
    std::unique_ptr<Image> repeated = Read("a.tga", file.Build());
    ASSERT_NE(repeated, nullptr);
    // Stored bytes are blue, green, red, so 1, 2, 3 gives red 3, green 2, blue 1. The run stops
    // after the third pixel and the image is still returned.
    EXPECT_EQ(Pixel(*repeated, 2, 0), (std::vector<int>{0xFF, 3, 2, 1}));

    file.data = {0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // 128 literals announced, 3 wanted and present
    std::unique_ptr<Image> literal = Read("b.tga", file.Build());
    ASSERT_NE(literal, nullptr);
    // The third literal pixel is bytes 7, 8, 9.
    EXPECT_EQ(Pixel(*literal, 2, 0), (std::vector<int>{0xFF, 9, 8, 7}));
}

TEST_F(TGALoaderTest, ColourMapsOfEitherEntrySizeGiveThePalette) {
    const std::vector<uint8_t> indices = {0, 1, 2, 1, 0, 3};
    const std::vector<uint32_t> map = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    for (bool runLength : {false, true}) {
        for (int entryBits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << "runLength " << runLength << " entryBits " << entryBits);
            std::unique_ptr<Image> image =
                Read("m.tga", TgaFile::ColorMapped(3, 2, indices, map, entryBits, false, runLength).Build());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetFormat(), FORMAT_I8);
            EXPECT_FALSE(image->GetUseAlpha());
            EXPECT_EQ(std::vector<uint8_t>(image->GetPixels(), image->GetPixels() + 6), indices);
            // Palette entries are 4 bytes in red, green, blue, alpha order, so 0xFF112233 becomes
            // 0x11, 0x22, 0x33, 0xFF.
            const unsigned char* palette = image->GetPalette();
            // Red first in every entry.
            EXPECT_EQ(std::vector<int>(palette, palette + 8), (std::vector<int>{0x11, 0x22, 0x33, 0xFF, 0x44, 0x55,
                                                                                 0x66, 0xFF}));
            // Entries past the map are opaque black.
            EXPECT_EQ(std::vector<int>(palette + 16, palette + 20), (std::vector<int>{0, 0, 0, 255}));
            // Bytes 1020 to 1023 are entry 255, the last of 256.
            EXPECT_EQ(std::vector<int>(palette + 1020, palette + 1024), (std::vector<int>{0, 0, 0, 255}));
        }
    }
    // 32-bit entries keep their alpha.
    std::unique_ptr<Image> translucent =
        Read("t.tga", TgaFile::ColorMapped(1, 1, {0}, {0x40010203}, 32, true, false).Build());
    // The 0x40 alpha of map entry 0 lands in palette byte 3.
    EXPECT_EQ(translucent->GetPalette()[3], 0x40);
}

TEST_F(TGALoaderTest, TheImageIdFieldIsSkipped) {
    TgaFile file = TgaFile::TrueColor(3, 2, Picture(), 32, true, false);
    // Five ID bytes sit between the header and the pixels. Pixel (0, 0) is still right only if
    // exactly idLength bytes are skipped.
    file.idLength = 5;
    file.id = {'h', 'e', 'l', 'l', 'o'};
    std::unique_ptr<Image> image = Read("id.tga", file.Build());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixel(*image, 0, 0), (std::vector<int>{0x80, 0x10, 0x20, 0x30}));
}

TEST_F(TGALoaderTest, DamagedFilesAreRefusedWithAnError) {
    const TgaFile good = TgaFile::TrueColor(3, 2, Picture(), 32, true, false);
    const TgaFile goodRle = TgaFile::TrueColor(3, 2, Picture(), 32, true, true);
    const TgaFile goodMap = TgaFile::ColorMapped(3, 2, {0, 1, 0, 1, 0, 1}, {0xFF000000, 0xFFFFFFFF}, 24, true, false);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Both helpers take their argument by value, so the good templates stay unchanged from case to
    // case.
    auto with = [](TgaFile file, auto change) {
        change(file);
        return file.Build();
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // Ten bytes is less than the 18-byte TGA header. The type and depth cases pair a type with a
    // depth the loader refuses.
    const std::vector<Case> cases = {
        {"header cut", cut(good.Build(), 10), "shorter than a TGA header"},
        {"type 3", with(good, [](TgaFile& f) { f.imageType = 3; }), "type 3 with 32 bits"},
        {"16-bit true colour", with(good, [](TgaFile& f) { f.pixelDepth = 16; }), "type 2 with 16 bits"},
        {"8-bit true colour", with(good, [](TgaFile& f) { f.pixelDepth = 8; }), "type 2 with 8 bits"},
        {"24-bit colour-mapped", with(goodMap, [](TgaFile& f) { f.pixelDepth = 24; }), "type 1 with 24 bits"},
        {"pixels cut", cut(good.Build(), good.Build().size() - 1), "ends before its 3 x 2 pixels"},
        {"more pixels than stored", with(good, [](TgaFile& f) { f.height = 200; }), "ends before its 3 x 200"},
        {"packets cut", cut(goodRle.Build(), goodRle.Build().size() - 2), "ends before its 3 x 2 pixels"},
        {"packets claim a huge image", with(goodRle, [](TgaFile& f) { f.width = f.height = 65535; }),
         "ends before its 65535 x 65535"},
        {"257 map entries",
         with(goodMap,
              [](TgaFile& f) {
                  // The map bytes are resized to match, so the count above 256 is the only fault.
                  f.colorMapLength = 257;
                  f.colorMap.resize(257 * 3);
              }),
         "has 257 entries, more than 256"},
        {"16-bit map entries",
         with(goodMap,
              [](TgaFile& f) {
                  // Four bytes is two 16-bit entries, the size of the two-entry map, so only the
                  // entry size is at fault.
                  f.colorMapEntrySize = 16;
                  f.colorMap.resize(4);
              }),
         "16-bit entries"},
        {"map cut",
         with(goodMap,
              [](TgaFile& f) {
                  // 200 three-byte entries need 600 bytes, and clearing the pixel data leaves the
                  // file ending inside them.
                  f.colorMapLength = 200;
                  f.data.clear();
              }),
         "ends inside its colour map"},
        {"id longer than the file", with(good, [](TgaFile& f) { f.idLength = 255; }), "ends before its 3 x 2"},
        {"no columns", with(good, [](TgaFile& f) { f.width = 0; }), "has no pixels (0 x 2)"},
        {"no rows", with(goodRle, [](TgaFile& f) { f.height = 0; }), "has no pixels (3 x 0)"},
        // Found by fuzzing: no packets to decode left nothing to copy the rows from.
        {"run-length colour-mapped without columns",
         with(goodMap,
              [](TgaFile& f) {
                  // Type 9 is run-length colour-mapped. With zero columns and 130 rows, the file
                  // must be refused as empty before any decoding.
                  f.imageType = 9;
                  f.width = 0;
                  f.height = 130;
              }),
         "has no pixels (0 x 130)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling Reports() first drains earlier messages, as the exact comparison at the end of
        // the file relies on. The find below therefore sees only this case's text.
        Reports();
        EXPECT_EQ(Read("bad.tga", c.bytes), nullptr);
        EXPECT_NE(Reports().find(c.message), std::string::npos);
    }
}

// Nothing is written under this name, so the read fails.
TEST_F(TGALoaderTest, AMissingFileIsNull) { EXPECT_EQ(TGALoader::Instance()->ReadImage("none.tga"), nullptr); }

TEST_F(TGALoaderTest, WrittenImagesReadBackTheSame) {
    std::unique_ptr<Image> source = Read("s.tga", TgaFile::TrueColor(3, 2, Picture(), 32, false, true).Build());
    ASSERT_NE(source, nullptr);
    // 18 header bytes plus 3 x 2 pixels of 4 bytes each.
    std::vector<unsigned char> written(18 + 24);
    MemFile target;
    target.OpenMemory(written.data(), static_cast<int>(written.size()), nullptr);
    ASSERT_TRUE(TGALoader::WriteImage(source.get(), &target));
    // The source came from a bottom-first run-length file but is written as uncompressed type 2.
    // Descriptor 40 is 32 for top row first plus 8 alpha bits, and byte 21 is the 0x80 alpha of
    // pixel 0x80102030.
    EXPECT_EQ(written[2], 2);    // uncompressed true colour
    EXPECT_EQ(written[12], 3);   // width, little-endian
    EXPECT_EQ(written[16], 32);  // bits per pixel
    EXPECT_EQ(written[17], 40);  // top row first, 8 alpha bits
    EXPECT_EQ(written[18], 0x30);  // blue, green, red, alpha
    EXPECT_EQ(written[21], 0x80);

    // Reading the written bytes back must reproduce all 24 source pixel bytes.
    std::unique_ptr<Image> back = Read("back.tga", std::vector<uint8_t>(written.begin(), written.end()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(back->GetPixels(), back->GetPixels() + 24),
              std::vector<uint8_t>(source->GetPixels(), source->GetPixels() + 24));

    // A file too small for the pixels is a failed write.
    MemFile small;
    // 20 bytes holds the header but not the 24 pixel bytes.
    small.OpenMemory(written.data(), 20, nullptr);
    EXPECT_FALSE(TGALoader::WriteImage(source.get(), &small));
    // The disc cannot be written.
    EXPECT_FALSE(TGALoader::Instance()->WriteImage(source.get(), "w.tga"));

    // Only FORMAT_A8R8G8B8 is written, so an I8 image fails with a report.
    Image indexed;
    indexed.Create(2, 2, FORMAT_I8, false, PALETTEFORMAT_NONE);
    EXPECT_FALSE(TGALoader::Instance()->WriteImage(&indexed, "i.tga"));
    EXPECT_NE(Reports().find("only FORMAT_A8R8G8B8 images are written"), std::string::npos);
}

TEST_F(TGALoaderTest, PrintHeaderListsEveryField) {
    TGALoader::TGAHeader header = {};
    const std::vector<uint8_t> bytes = TgaFile::TrueColor(3, 2, Picture(), 32, true, false).Build();
    // ParseHeader fills the struct from raw bytes; PrintHeader then reports every field in a fixed
    // order, with descriptor 40 as above.
    TGALoader::ParseHeader(bytes.data(), header);
    Reports();
    TGALoader::Instance()->PrintHeader("p.tga", header);
    EXPECT_EQ(Reports(),
              "ImageReadTGA: p.tga\n  idlength 0\n  colormaptype 0\n  imagetype 2\n  firstentryindex 0\n"
              "  colormaplength 0\n  colormapentrysize 0\n  xoriginimage 0\n  yoriginimage 0\n  imagewidth 3\n"
              "  imageheight 2\n  pixeldepth 32\n  imagedescriptor 40\n");
}
