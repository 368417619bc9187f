/*
 * Tests BinaryXml, which reads a tree of fixed-size node records from one byte buffer. Trees are
 * built with BinaryXmlWriter, loaded through an owned MemFile, and walked with BinaryXmlNode
 * handles. A handle reports itself invalid, and gives empty names and zero counts, when its record
 * or text would lie outside the buffer. The later tests damage the written bytes at known record
 * offsets to check that bad offsets are refused, and that Test, which prints the tree depth first,
 * ends on looping records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HostTest.h"
#include "Library/File/MemFile.h"
#include "Library/Util/ByteOrder.h"
#include "Library/Xml/BinaryXml.h"
#include "tools/writers/BinaryXmlWriter.h"

namespace {

using Node = BinaryXmlWriter::Node;

Node SampleTree() {
    // Node fields are given in order: name, value, attributes and children.
    Node first{"first", "", {{"id", "1"}}, {{"grandchild", "deep", {}, {}}}};
    Node second{"second", "text", {{"id", "42"}, {"label", "two words"}}, {}};
    return Node{"root", "", {{"version", "3"}}, {first, second}};
}

class BinaryXmlTest : public HostTest {
protected:
    // Reads the bytes through a memory file, as from disc.
    bool Load(const std::vector<uint8_t>& bytes) {
        // The file owns a buffer sized to the bytes, and after writing, the position must go back
        // to the start before Read.
        MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(bytes.size()), 0);
        file->Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        file->Seek(0, 0);
        const bool read = xml.Read(file);
        // The file is closed and freed here, before the caller inspects any node.
        file->Close();
        delete file;
        return read;
    }

    BinaryXml xml;
};

}  // namespace

TEST_F(BinaryXmlTest, WalksNodesAttributesAndChildren) {
    ASSERT_TRUE(Load(BinaryXmlWriter().Write(SampleTree())));
    const BinaryXmlNode root = xml.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_STREQ(root.GetNodeName(), "root");
    EXPECT_EQ(root.GetNumChildren(), 2);
    EXPECT_EQ(root.GetAttributeValueInt("version"), 3);

    const BinaryXmlNode first = root.GetChild(0);
    EXPECT_STREQ(first.GetNodeName(), "first");
    EXPECT_STREQ(first.GetChild(0).GetValue(), "deep");

    // The second child lies past the whole subtree of the first.
    const BinaryXmlNode second = root.GetChild(1);
    ASSERT_TRUE(second.IsValid());
    EXPECT_STREQ(second.GetNodeName(), "second");
    EXPECT_STREQ(second.GetValue(), "text");
    EXPECT_EQ(second.GetNumAttributes(), 2);
    EXPECT_STREQ(second.GetAttributeName(1), "label");
    EXPECT_STREQ(second.GetAttributeValue(1), "two words");
    EXPECT_STREQ(second.GetAttributeValue("label"), "two words");
    EXPECT_EQ(second.GetAttributeValueInt("id"), 42);
    EXPECT_TRUE(second.HasAttribute("id"));
    // Attribute names are compared with case, so "ID" does not match "id".
    EXPECT_FALSE(second.HasAttribute("ID"));
    EXPECT_STREQ(second.GetAttributeValue("missing"), "");
    EXPECT_EQ(second.GetAttributeValueInt("missing"), 0);

    // Child indices outside 0..1 give an invalid node instead of reading past the children.
    EXPECT_FALSE(root.GetChild(2).IsValid());
    EXPECT_FALSE(root.GetChild(-1).IsValid());
    EXPECT_STREQ(second.GetAttributeName(2), "");
}

TEST_F(BinaryXmlTest, TestPrintsTheTreeDepthFirst) {
    ASSERT_TRUE(Load(BinaryXmlWriter().Write(SampleTree())));
    xml.Test(nullptr);
    const std::string printed = Reports();
    // The expected "child 1 -> " line is built from the second child's offset in hex, so the check
    // does not depend on a fixed layout.
    const int secondOffset = xml.GetRoot().GetChild(1).GetOffset();
    char secondLine[32];
    std::snprintf(secondLine, sizeof(secondLine), "child 1 -> %x\n", static_cast<unsigned int>(secondOffset));
    EXPECT_NE(printed.find("node name: root\nnum children: 2\nnum attributes: 1\n  attr0 name: ("), std::string::npos);
    EXPECT_NE(printed.find(") version\n  attr0 value: ("), std::string::npos);
    const size_t grandchild = printed.find("node name: grandchild");
    const size_t second = printed.find(secondLine);
    ASSERT_NE(grandchild, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(grandchild, second);
}

TEST_F(BinaryXmlTest, OffsetsOutsideTheBufferAreRefused) {
    const std::vector<uint8_t> good = BinaryXmlWriter().Write(SampleTree());
    // This is the root's record plus its one attribute entry, and the first child's record begins
    // right after it.
    const int rootRecord = BinaryXmlNode::RECORD_SIZE + BinaryXmlNode::ATTRIBUTE_SIZE;

    // Cut inside the root's record: no node at all.
    ASSERT_TRUE(Load(std::vector<uint8_t>(good.begin(), good.begin() + 8)));
    EXPECT_FALSE(xml.GetRoot().IsValid());
    EXPECT_STREQ(xml.GetRoot().GetNodeName(), "");
    EXPECT_EQ(xml.GetRoot().GetNumChildren(), 0);

    // Cut inside the first child's record: the root stands, its children don't.
    ASSERT_TRUE(Load(std::vector<uint8_t>(good.begin(), good.begin() + rootRecord + 6)));
    EXPECT_TRUE(xml.GetRoot().IsValid());
    EXPECT_FALSE(xml.GetRoot().GetChild(0).IsValid());
    EXPECT_STREQ(xml.GetRoot().GetNodeName(), "");  // the texts were cut off too

    // More attribute records than the buffer holds.
    std::vector<uint8_t> bytes = good;
    // Bytes 6 and 7 of the root record hold its attribute count, and 0xFFFF entries cannot fit in
    // the buffer, so the root is refused.
    StoreBE16(&bytes[6], 0xFFFF);
    ASSERT_TRUE(Load(bytes));
    EXPECT_FALSE(xml.GetRoot().IsValid());

    // A name offset past the end, and a name without its terminator.
    bytes = good;
    // Bytes 0 and 1 of a record hold its name offset.
    StoreBE16(&bytes[0], 0xFFF0);
    ASSERT_TRUE(Load(bytes));
    EXPECT_STREQ(xml.GetRoot().GetNodeName(), "");
    bytes = good;
    // The name now starts two bytes before the end and the last byte becomes 'x', so no terminator
    // is certain before the buffer ends, and the name reads as empty.
    StoreBE16(&bytes[0], static_cast<uint16_t>(bytes.size() - 2));
    bytes.back() = 'x';
    ASSERT_TRUE(Load(bytes));
    EXPECT_STREQ(xml.GetRoot().GetNodeName(), "");

    // A sibling offset that leaves the buffer.
    bytes = good;
    const int firstChild = rootRecord;
    // Bytes 8 and 9 of a record hold the sibling offset. Pointing the first child's sibling offset
    // out of the buffer makes the second child invalid, and Test reports it.
    StoreBE16(&bytes[static_cast<size_t>(firstChild) + 8], 0xFFFF);
    ASSERT_TRUE(Load(bytes));
    EXPECT_FALSE(xml.GetRoot().GetChild(1).IsValid());
    xml.Test(nullptr);
    EXPECT_NE(Reports().find("lies outside the data"), std::string::npos);
}

TEST_F(BinaryXmlTest, OverlappingRecordsEndTheWalk) {
    // One record claiming the most children, each the record itself again.
    std::vector<uint8_t> bytes(BinaryXmlNode::RECORD_SIZE + 2, 0);
    StoreBE16(&bytes[0], BinaryXmlNode::RECORD_SIZE);      // name: ""
    StoreBE16(&bytes[2], BinaryXmlNode::RECORD_SIZE);      // value: ""
    StoreBE16(&bytes[4], 0xFFFF);                          // children
    StoreBE16(&bytes[8], static_cast<uint16_t>(-12 & 0xFFFF));  // far beyond the buffer
    ASSERT_TRUE(Load(bytes));
    xml.Test(nullptr);
    // The child count is returned as stored, even though no child record fits.
    EXPECT_EQ(xml.GetRoot().GetNumChildren(), 0xFFFF);
    EXPECT_FALSE(xml.GetRoot().GetChild(1).IsValid());

    // Siblings at offset 0: the same record over and over, visited a bounded number of times.
    std::vector<uint8_t> loop(2 * BinaryXmlNode::RECORD_SIZE + 2, 0);
    // Both records claim 0xFFFF children and have name and value offsets filled in, while the
    // sibling offset at byte 8 of each stays 0.
    StoreBE16(&loop[0], 2 * BinaryXmlNode::RECORD_SIZE);
    StoreBE16(&loop[2], 2 * BinaryXmlNode::RECORD_SIZE);
    StoreBE16(&loop[4], 0xFFFF);
    StoreBE16(&loop[12], BinaryXmlNode::RECORD_SIZE);
    StoreBE16(&loop[14], BinaryXmlNode::RECORD_SIZE);
    StoreBE16(&loop[16], 0xFFFF);
    ASSERT_TRUE(Load(loop));
    // Reports is called once here and its text ignored, so the count below covers only the second
    // walk.
    Reports();
    xml.Test(nullptr);
    const std::string printed = Reports();
    int nodes = 0;
    for (size_t at = printed.find("node name:"); at != std::string::npos; at = printed.find("node name:", at + 1)) {
        ++nodes;
    }
    // No record may be printed more than once, so the number of records that fit in the buffer
    // bounds the count.
    EXPECT_LE(nodes, static_cast<int>(loop.size()) / BinaryXmlNode::RECORD_SIZE);
    EXPECT_GE(nodes, 1);
}

TEST_F(BinaryXmlTest, ReadRefusesNoFile) {
    // A null file fails and leaves no valid root.
    EXPECT_FALSE(xml.Read(nullptr));
    EXPECT_FALSE(xml.GetRoot().IsValid());
}
