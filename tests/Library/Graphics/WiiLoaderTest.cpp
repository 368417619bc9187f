/*
 * Checks how WiiLoader turns .wii files into Image objects. Each test builds a file with the
 * WiiFile writer, writes it to the test disc under a path and reads it back through the loader
 * singleton. It then compares the format, packing, pixel bytes and palette with what was written.
 * Messages the loader prints are collected by Reports(), which the tests call once to drain
 * earlier output and again to check the text of the read under test. Both byte orders, the
 * compressed formats, indexed files, out-of-range formats and damaged files are covered, along
 * with the static header helpers and the header printout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/WiiLoader.h"
#include "tools/writers/WiiFile.h"

namespace {

// Fixture over the disc test base; its disc member receives the written bytes so the loader can
// open them by path.
class WiiLoaderTest : public DiscTest {
protected:
    // Writes the bytes under path, then reads them back. The loader returns a raw pointer, which
    // the unique_ptr takes over so each image is freed at the end of the test. A refused file
    // comes back as null.
    std::unique_ptr<Image> Read(const std::string& path, const std::vector<uint8_t>& bytes) {
        disc.Write(path, bytes);
        return std::unique_ptr<Image>(WiiLoader::Instance()->ReadImage(path.c_str()));
    }

    // Copies exactly GetPixelBytes() bytes from the pixel memory, so two images can be compared
    // with one EXPECT_EQ.
    static std::vector<uint8_t> Bytes(const Image& image) {
        return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetPixelBytes());
    }
};

}  // namespace

TEST_F(WiiLoaderTest, LittleAndBigEndianTwinsGiveTheSameImage) {
    // Sixteen 16-bit words for a 4 x 4 picture, each with two different bytes so a swapped order
    // would show: word 0 is 0xF800 and word 1 is 0xF901.
    std::vector<uint16_t> picture(16);
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint16_t>(0xF800 + i * 0x0101);
    }
    for (WiiFile::Format format : {WiiFile::R5G6B5, WiiFile::RGB5A3}) {
        SCOPED_TRACE(format);
        // The fifth argument gives the byte order (true for big) and the sixth the packed flag.
        // Only the little-endian read should print the switch message.
        std::unique_ptr<Image> big = Read("b.wii", WiiFile::Words16(format, 4, 4, picture, true, true).Build());
        EXPECT_EQ(Reports().find("Switch endian!"), std::string::npos);
        std::unique_ptr<Image> little = Read("l.wii", WiiFile::Words16(format, 4, 4, picture, false, true).Build());
        EXPECT_NE(Reports().find("Switch endian!\n"), std::string::npos);
        ASSERT_NE(big, nullptr);
        ASSERT_NE(little, nullptr);
        // Both byte orders must end as the same bytes in memory.
        EXPECT_EQ(Bytes(*big), Bytes(*little));
        EXPECT_EQ(big->GetFormat(), format == WiiFile::R5G6B5 ? FORMAT_R5G6B5 : FORMAT_RGB5A3);
        EXPECT_TRUE(little->IsPacked());
        // Memory holds the console's order: the high byte first.
        EXPECT_EQ(big->GetPixels()[0], 0xF8);
        // Byte 3 is the low byte of word 1, 0xF901, so 0x01.
        EXPECT_EQ(big->GetPixels()[3], 0x01);
    }

    // Four 32-bit colours for an unpacked 2 x 2 picture. The first result byte is the 0x80 at the
    // top of 0x80102030, so each colour is stored alpha, red, green, blue.
    const std::vector<uint32_t> colours = {0x80102030, 0xFF405060, 0x00708090, 0x11A0B0C0};
    std::unique_ptr<Image> big = Read("b.wii", WiiFile::Words32(2, 2, colours, true, false).Build());
    std::unique_ptr<Image> little = Read("l.wii", WiiFile::Words32(2, 2, colours, false, false).Build());
    ASSERT_NE(big, nullptr);
    ASSERT_NE(little, nullptr);
    EXPECT_EQ(Bytes(*big), Bytes(*little));
    EXPECT_EQ(big->GetFormat(), FORMAT_A8R8G8B8);
    EXPECT_FALSE(big->IsPacked());
    EXPECT_TRUE(big->GetUseAlpha());
    EXPECT_EQ(std::vector<int>(big->GetPixels(), big->GetPixels() + 4), (std::vector<int>{0x80, 0x10, 0x20, 0x30}));
}

TEST_F(WiiLoaderTest, CompressedDataIsTakenAsStored) {
    // 32 bytes fit every case: DXT1 at 8 x 8 has four 4 x 4 blocks of 8 bytes, and DXT3 and DXT5
    // at 4 x 8 have two blocks of 16.
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = static_cast<uint8_t>(i * 3);
    }
    const struct {
        WiiFile::Format format;
        ImageFormat expected;
        int width;
    } cases[] = {{WiiFile::DXT1, FORMAT_DXT1, 8}, {WiiFile::DXT3, FORMAT_DXT3, 4}, {WiiFile::DXT5, FORMAT_DXT5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Drains the messages of the previous case.
        Reports();
        std::unique_ptr<Image> image = Read("c.wii", WiiFile::Compressed(c.format, c.width, 8, blocks, false).Build());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), c.expected);
        // The blocks come out byte for byte as written, and no byte-order switch is reported
        // although the file is little-endian.
        EXPECT_EQ(Bytes(*image), blocks);
        EXPECT_EQ(Reports().find("Switch endian!"), std::string::npos);
    }
}

TEST_F(WiiLoaderTest, IndexedFilesAreAlwaysPlainRows) {
    // A 3 x 2 image of palette indices with three 24-bit colours.
    const std::vector<uint8_t> indices = {0, 1, 2, 1, 0, 2};
    const std::vector<uint32_t> colours = {0x102030, 0x405060, 0x708090};
    std::unique_ptr<Image> big = Read("b.wii", WiiFile::Indexed(3, 2, indices, colours, true, true).Build());
    std::unique_ptr<Image> little = Read("l.wii", WiiFile::Indexed(3, 2, indices, colours, false, true).Build());
    for (const Image* image : {big.get(), little.get()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), FORMAT_I8);
        EXPECT_FALSE(image->IsPacked());
        EXPECT_EQ(image->GetWidth(), 3);
        EXPECT_EQ(Bytes(*image), indices);
        const unsigned char* palette = image->GetPalette();
        // Each stored colour becomes four bytes: red, green, blue and 255.
        EXPECT_EQ(std::vector<int>(palette, palette + 12),
                  (std::vector<int>{0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255, 0x70, 0x80, 0x90, 255}));
        // Entries past the stored colours are opaque black, never what the memory held.
        EXPECT_EQ(std::vector<int>(palette + 12, palette + 16), (std::vector<int>{0, 0, 0, 255}));
        // The last entry, at byte 1020 of the 1024-byte table for 256 entries, is opaque black as
        // well.
        EXPECT_EQ(std::vector<int>(palette + 1020, palette + 1024), (std::vector<int>{0, 0, 0, 255}));
    }
}

TEST_F(WiiLoaderTest, FormatsOutsideOneToSevenAreNotRead) {
    for (uint8_t format : {0, 8, 255}) {
        // Starts from a valid 2 x 2 32-bit file and overwrites only the format byte and the bits
        // per pixel.
        WiiFile file = WiiFile::Words32(2, 2, {1, 2, 3, 4}, true, false);
        file.format = format;
        file.bpp = format == 0 ? 4 : 32;
        Reports();
        EXPECT_EQ(Read("f.wii", file.Build()), nullptr) << int(format);
        EXPECT_NE(Reports().find("which is not read"), std::string::npos);
    }
}

TEST_F(WiiLoaderTest, DamagedFilesAreRefusedWithAnError) {
    // Two valid files to damage: a 4 x 4 32-bit one and a 4 x 2 indexed one with two colours.
    const WiiFile good = WiiFile::Words32(4, 4, std::vector<uint32_t>(16, 0x11223344), false, true);
    const WiiFile goodIndexed = WiiFile::Indexed(4, 2, std::vector<uint8_t>(8, 1), {0x112233, 0x445566}, true);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Takes a copy of the file, lets change edit its fields, then builds bytes from the edited
    // copy.
    auto with = [](WiiFile file, auto change) {
        change(file);
        return file.Build();
    };
    // Truncates a copy of the bytes to length.
    auto cut = [](std::vector<uint8_t> bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // Each case pairs broken bytes with part of the expected error message. The good file builds
    // to 83 bytes, so dropping one byte gives the 82 in the second message.
    const std::vector<Case> cases = {
        {"header cut", cut(good.Build(), 12), "shorter than a .wii header"},
        {"pixels cut", cut(good.Build(), good.Build().size() - 1), "is 82 bytes long, its 4 x 4 image needs 83"},
        {"larger than stored", with(good, [](WiiFile& f) { f.width = f.height = 65535; }), "image needs"},
        // The buffer is made for 32 bits a pixel: 64 would be read past it.
        {"more bits than the format", with(good, [](WiiFile& f) { f.bpp = 64; }), "stores 64 bits per pixel"},
        {"fewer bits than the format", with(good, [](WiiFile& f) { f.bpp = 16; }), "stores 16 bits per pixel"},
        {"indexed with 16 bits", with(goodIndexed, [](WiiFile& f) { f.bpp = 16; }), "stores 16 bits per pixel"},
        {"300 palette colours",
         with(goodIndexed,
              [](WiiFile& f) {
                  // Three bytes per colour for all 300 colours, so only the count breaks the file
                  // and the loader must refuse it by its 256 limit.
                  f.paletteColorCount = 300;
                  f.palette.resize(900);
              }),
         "has 300 palette colours, more than 256"},
        {"palette cut", cut(goodIndexed.Build(), goodIndexed.Build().size() - 2), "image needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports();
        // Every damaged file gives a null image together with a message.
        EXPECT_EQ(Read("bad.wii", c.bytes), nullptr);
        EXPECT_NE(Reports().find(c.message), std::string::npos);
    }
}

TEST_F(WiiLoaderTest, HeaderFieldsFollowTheFlagsByteOrder) {
    for (bool bigEndian : {true, false}) {
        WiiFile file = WiiFile::Indexed(3, 2, std::vector<uint8_t>(6), {1, 2}, bigEndian);
        // Four different bytes, so reading them in the wrong order would give a different value.
        file.paletteOffset = 0x01020304;
        const std::vector<uint8_t> bytes = file.Build();
        WiiLoader::WiiHeader header = {};
        // ParseHeader reads the fields in the order the flags byte gives, so both builds must
        // yield the same values.
        WiiLoader::ParseHeader(bytes.data(), header);
        EXPECT_EQ(header.magicNumber, 0x57494931u);
        EXPECT_EQ(header.width, 3);
        EXPECT_EQ(header.height, 2);
        EXPECT_EQ(header.paletteOffset, 0x01020304u);
        EXPECT_EQ(header.paletteColorCount, 2);
        EXPECT_EQ(WiiLoader::IsBigEndian(header.flags), bigEndian);
    }
    // Bit 0 of the flags marks a packed file: 0x03 is packed, 0x02 is not.
    EXPECT_TRUE(WiiLoader::IsPacked(0x03));
    EXPECT_FALSE(WiiLoader::IsPacked(0x02));
    EXPECT_EQ(WiiLoader::GetImageFormat(WiiLoader::WII_FORMAT_RGBA8), FORMAT_A8R8G8B8);
    // A value outside the enumeration falls back to A8R8G8B8.
    EXPECT_EQ(WiiLoader::GetImageFormat(static_cast<WiiLoader::WiiFormats>(9)), FORMAT_A8R8G8B8);
}

TEST_F(WiiLoaderTest, PrintHeaderListsEveryField) {
    WiiFile file = WiiFile::Words16(WiiFile::R5G6B5, 4, 4, std::vector<uint16_t>(16), true, true);
    // A wrong magic number still parses and prints, so the printout shows the raw value 7.
    file.magicNumber = 7;
    const std::vector<uint8_t> bytes = file.Build();
    WiiLoader::WiiHeader header = {};
    WiiLoader::ParseHeader(bytes.data(), header);
    Reports();
    WiiLoader::Instance()->PrintHeader("p.wii", header);
    // Flags 3 comes from the two true arguments of Words16 and prints as packed and big-endian.
    EXPECT_EQ(Reports(),
              "ImageReadWii: p.wii\n  magicNumber 7\n  version 1\n  useAlpha 0\n  width 4\n  height 4\n"
              "  format 2\n  bpp 16\n  Flags: 3\n  isPacked true\n  isBigEndian true\n  paletteOffset 0\n"
              "  paletteColorCount 0\n");
}
