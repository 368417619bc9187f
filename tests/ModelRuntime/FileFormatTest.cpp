/*
 * Checks the magic-value and file-format helpers: every magic row is recognised in either byte
 * order and reports its pointer size and order; the rows' stored bytes are pinned; unknown values
 * are rejected; the old value is normalised; section names are looked up; and sections are
 * byte-reversed region by region. Block builds the 32 leading bytes of a file, with the magic
 * value followed by the header size, which the parsing helpers then read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ModelRuntime/FileFormat.h"
#include "RuntimeTest.h"

namespace {

class FileFormatTest : public RuntimeTest {};

// The 32 bytes a file begins with: the magic row's words in a byte order.
std::vector<uint8_t> Block(const uint32_t words[4], bool littleEndian, uint32_t headerSize = 116) {
    // 32 zero bytes: 16 bytes of magic value, the header size at bytes 16 to 19, and zeros after.
    std::vector<uint8_t> block(32, 0);
    rig::StoreMagicValue(words, littleEndian, block.data());
    // Byte i of headerSize goes to position 16 + i for little-endian or 19 − i for big-endian. For
    // 116 (0x74), that puts 0x74 at byte 16 or at byte 19.
    for (int i = 0; i < 4; ++i) {
        block[16 + (littleEndian ? i : 3 - i)] = static_cast<uint8_t>(headerSize >> (8 * i));
    }
    return block;
}

TEST_F(FileFormatTest, EveryRowIsKnownInEitherByteOrderAndTheOldValueByItsOrder) {
    const struct {
        int row;
        bool storedLittleEndian;
        int pointerSize;
        bool littleEndian;
    } cases[] = {
        {rig::RIGFileMV_Old, false, 32, false},
        {rig::RIGFileMV_Old, true, 32, true},
        {rig::RIGFileMV_32BitLittleEndian, true, 32, true},
        {rig::RIGFileMV_32BitLittleEndian, false, 32, true},  // a row keeps its order whichever way it matched
        {rig::RIGFileMV_32BitBigEndian, false, 32, false},
        {rig::RIGFileMV_64BitLittleEndian, true, 64, true},
        {rig::RIGFileMV_64BitBigEndian, false, 64, false},
        {rig::RIGFileMV_64BitBigEndian, true, 64, false},
    };
    // The old row takes the order it was stored in, while every other row reports its own order
    // even when its words were found the other way round.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.storedLittleEndian ? " stored LE" : " stored BE"));
        const std::vector<uint8_t> block = Block(rig::MagicValuePropertyList[c.row].Words, c.storedLittleEndian);
        int32_t pointerSize = 0;
        bool littleEndian = false;
        ASSERT_TRUE(rig::GetMagicValueProperties(block.data(), pointerSize, littleEndian));
        EXPECT_EQ(pointerSize, c.pointerSize);
        EXPECT_EQ(littleEndian, c.littleEndian);
        uint32_t headerSize = 0;
        bool reversed = false, pointerSizeDiffers = false;
        ASSERT_TRUE(rig::IsRigFile(block.data(), headerSize, reversed, pointerSizeDiffers));
        EXPECT_EQ(reversed, !c.littleEndian);  // this host is little-endian
        // The host's pointer size is 64, so only 32-bit rows differ.
        EXPECT_EQ(pointerSizeDiffers, c.pointerSize != 64);
        // The header size is read in the order the magic gives, which is the order it was stored in
        // except for a row matched the other way.
        if (c.row == rig::RIGFileMV_Old || c.storedLittleEndian == c.littleEndian) {
            // A row stored opposite to its own order has its header size read byte-swapped, so 116
            // is only expected when the orders agree.
            EXPECT_EQ(headerSize, 116u);
        }
    }
    // None of these matches logs an error.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(FileFormatTest, TheRowsAreStoredAsTheirFilesBegin) {
    uint8_t magic[16];
    ASSERT_TRUE(rig::GetMagicValueForPlatform(32, false, magic));
    const uint8_t big32[16] = {0xb5, 0x95, 0x11, 0x0e, 0x4b, 0xb5, 0xa5, 0x6a,
                               0x50, 0x28, 0x28, 0xeb, 0x04, 0xb3, 0x78, 0x25};
    EXPECT_EQ(std::memcmp(magic, big32, 16), 0);
    ASSERT_TRUE(rig::GetMagicValueForPlatform(32, true, magic));
    const uint8_t little32[16] = {0x29, 0xde, 0x6c, 0xc0, 0xba, 0xa4, 0x53, 0x2b,
                                  0x25, 0xf5, 0xb7, 0xa5, 0xf6, 0x66, 0xe2, 0xee};
    EXPECT_EQ(std::memcmp(magic, little32, 16), 0);
    // There is no row for a pointer size of 16.
    EXPECT_FALSE(rig::GetMagicValueForPlatform(16, true, magic));
    int32_t pointerSize = 0;
    bool littleEndian = false;
    // Host properties are expected to be 64-bit little-endian, in agreement with the ThisPlatform
    // row.
    rig::GetThisPlatformProperties(pointerSize, littleEndian);
    EXPECT_EQ(pointerSize, 64);
    EXPECT_TRUE(littleEndian);
    EXPECT_EQ(rig::MagicValuePropertyList[rig::RIGFileMV_ThisPlatform].PointerSize, 64);
}

TEST_F(FileFormatTest, AnUnknownMagicValueIsNoRigFile) {
    // Stored big-endian, the first word's bytes are 01 02 03 04. The message shows them read in
    // host order, as 0x4030201.
    const uint32_t words[4] = {0x01020304u, 0, 0, 0};
    std::vector<uint8_t> block = Block(words, false);
    uint32_t headerSize = 0;
    bool reversed = false, pointerSizeDiffers = false;
    EXPECT_FALSE(rig::IsRigFile(block.data(), headerSize, reversed, pointerSizeDiffers));
    EXPECT_EQ(
        Count("Magic value (0x4030201, 0x0, 0x0, 0x0) doesn't match any known file format", rig::WarningLogMessage), 1);
    // One word of a row byte-swapped and the others not matches no row.
    block = Block(rig::MagicValuePropertyList[rig::RIGFileMV_32BitBigEndian].Words, false);
    // Reversing bytes 0 to 3 swaps only the first word, so the block matches neither order of any
    // row.
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    EXPECT_FALSE(rig::IsRigFile(block.data(), headerSize, reversed, pointerSizeDiffers));
}

// The old value, stored in either order, parses with a header size of 116 and normalises to the
// 32-bit row of that order.
TEST_F(FileFormatTest, NormalisingGivesTheRowOfTheValuesLayout) {
    for (bool littleEndian : {false, true}) {
        const std::vector<uint8_t> block = Block(rig::MagicValuePropertyList[rig::RIGFileMV_Old].Words, littleEndian);
        rig::rig_file_magic_value magic;
        ASSERT_TRUE(rig::ParseMagicBlock(block.data(), magic));
        EXPECT_EQ(magic.HeaderSize, 116u);
        rig::NormalizeMagicValue(magic);
        uint8_t row[16];
        rig::GetMagicValueForPlatform(32, littleEndian, row);
        EXPECT_EQ(std::memcmp(magic.MagicValue, row, 16), 0) << littleEndian;
    }
}

// Indices 0 to 7 name the standard sections. Index 8 logs a range error, and both 8 and −1 give
// the placeholder name.
TEST_F(FileFormatTest, StandardSectionNames) {
    EXPECT_STREQ(rig::GetStandardSectionName(0), "0 - StandardMainSection");
    EXPECT_STREQ(rig::GetStandardSectionName(5), "5 - StandardTextureSection");
    EXPECT_STREQ(rig::GetStandardSectionName(7), "7 - StandardUnloadedSection");
    EXPECT_EQ(Errors(), 0);
    EXPECT_STREQ(rig::GetStandardSectionName(8), "(non-standard section)");
    EXPECT_EQ(Errors("SectionIndex 8 is out of range [0, 8)"), 1);
    EXPECT_STREQ(rig::GetStandardSectionName(-1), "(non-standard section)");
}

TEST_F(FileFormatTest, ReversingASectionSwapsItsWordAndHalfWordRegionsOnly) {
    uint8_t data[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // With First16Bit 8, First8Bit 12 and size 14: bytes 0 to 7 are reversed per 4-byte word,
    // bytes 8 to 11 per 2-byte half word, and bytes 12 and 13 stay as they are.
    rig::ReverseSection(8, 12, 14, data);
    const uint8_t expected[14] = {4, 3, 2, 1, 8, 7, 6, 5, 10, 9, 12, 11, 13, 14};
    EXPECT_EQ(std::memcmp(data, expected, sizeof(data)), 0);
}

}  // namespace
