/*
 * Checks the rig file writer against hand-written hex fixtures, byte for byte, for 32-bit
 * big-endian and 64-bit little-endian output. The same fixtures must load, and their data tree
 * must read back the sample's values and type names. The header must hold the file size and a
 * CRC-32 that matches zlib, for every pointer size and byte order.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "Library/Util/ByteOrder.h"
#include "ModelRuntime/File.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

class RigWriterTest : public RuntimeTest {};

std::vector<uint8_t> Fixture(const char* name) {
    // Fixtures are hex text in the directory named by the fixtures macro, parsed back into bytes.
    return ParseHex(ReadTextFile(std::string(ZORVELLO_FIXTURES) + "/" + name));
}

// First differing offset, for a readable failure.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Only the shared prefix is compared; with no difference there, the sizes are reported.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return "first difference at byte " + std::to_string(i);
        }
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Hand-written files pin the layout from outside: the writer must produce
// them byte for byte, and the loader must read them.
TEST_F(RigWriterTest, WritesTheHandWrittenFilesByteForByte) {
    const struct {
        const char* fixture;
        int pointerSize;
        bool littleEndian;
    } cases[] = {{"small-32-big.rig.hex", 32, false}, {"small-64-little.rig.hex", 64, true}};
    const SmallRigTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<uint8_t> expected = Fixture(c.fixture);
        ASSERT_GT(expected.size(), 500u);
        const std::vector<uint8_t> written = tree.Write(tree.Options(c.pointerSize, c.littleEndian));
        EXPECT_TRUE(written == expected) << FirstDifference(written, expected);

        // Loading the fixture rather than the written bytes checks the loader on its own.
        rig::file* file = LoadRig(expected);
        ASSERT_NE(file, nullptr);
        rig::variant root;
        rig::GetDataTreeFromFile(*file, &root);
        ASSERT_NE(root.Object, nullptr);
        const uint8_t* object = static_cast<const uint8_t*>(root.Object);
        const char* name;
        const uint8_t* leaf;
        float scale, b;
        int16_t a;
        // The loaded object uses 8-byte pointers for both fixtures, so name, leaf and scale sit at
        // 0, 8 and 16 whatever the file's pointer size.
        std::memcpy(&name, object, 8);
        std::memcpy(&leaf, object + 8, 8);
        std::memcpy(&scale, object + 16, 4);
        std::memcpy(&a, leaf, 2);
        std::memcpy(&b, leaf + 2, 4);
        EXPECT_STREQ(name, "rig");
        EXPECT_EQ(scale, 1.5f);
        EXPECT_EQ(a, 0x0102);
        EXPECT_EQ(b, 2.0f);
        // The root type's second member is Leaf, whose own type starts with an Int16 member and
        // then B.
        EXPECT_STREQ(root.Type[1].Name, "Leaf");
        const rig::data_type_definition* leafType = root.Type[1].ReferenceType;
        EXPECT_EQ(leafType[0].Type, rig::Int16Member);
        EXPECT_STREQ(leafType[1].Name, "B");
        rig::FreeFile(file);
    }
}

TEST_F(RigWriterTest, TheHeaderHoldsTheFileSizeAndTheCrcOfTheTableOnwards) {
    const SampleRigTree sample;
    for (int pointerSize : {32, 64}) {
        for (bool littleEndian : {false, true}) {
            const std::vector<uint8_t> bytes = sample.Write(sample.Options(pointerSize, littleEndian));
            // Header words follow the file's byte order.
            auto word = [&](size_t offset) {
                return littleEndian ? LoadLE32(bytes.data() + offset) : LoadBE32(bytes.data() + offset);
            };
            ASSERT_GT(bytes.size(), 104u);
            // Offset 36 holds the file size and offset 40 the CRC of everything from byte 104 to
            // the end, checked against zlib and against the writer's own Crc32.
            EXPECT_EQ(word(36), bytes.size());
            const uint32_t expected = static_cast<uint32_t>(crc32(0L, bytes.data() + 104, bytes.size() - 104));
            EXPECT_EQ(word(40), expected);
            EXPECT_EQ(rigw::Crc32(bytes.data() + 104, bytes.size() - 104), expected);
        }
    }
}

}  // namespace
