/*
 * Tests PlatformConversion on files written by the rigw writer at a chosen pointer size and byte
 * order. Prepare loads a file through a memory reader the way the loading path does: header first,
 * then each section, which is reversed into host order when needed, then its pointer and
 * mixed-marshalling fix-up arrays. Convert passes all of that to PlatformConversion, and the
 * checks read the converted sections through Target, which finds where a pointer slot points by
 * searching the fix-ups. TearDown frees each section's two arrays and then the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Library/Util/ByteOrder.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/PlatformConversion.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

// A file loaded as the pointer-size path hands it to PlatformConversion:
// sections in the file's own byte order, both record arrays loaded.
class PlatformConversionTest : public RuntimeTest {
protected:
    void TearDown() override {
        // file stays null when the header read failed, and nothing else was loaded in that case.
        if (file) {
            for (int32_t s = 0; s < file->SectionCount; ++s) {
                rig::FreeFixupArray(fixups[s]);
                rig::FreeFixupArray(marshalling[s]);
            }
            rig::FreeFile(file);
        }
        RuntimeTest::TearDown();
    }

    void Prepare(const std::vector<uint8_t>& written) {
        bytes = written;
        MemoryReader reader(bytes);
        file = rig::ReadPartialFileFromReader(reader.reader);
        ASSERT_NE(file, nullptr);
        // Both arrays start as null for every section, so TearDown has one entry per section even
        // if a later load assertion stops Prepare.
        fixups.assign(file->SectionCount, nullptr);
        marshalling.assign(file->SectionCount, nullptr);
        for (int32_t s = 0; s < file->SectionCount; ++s) {
            ASSERT_TRUE(rig::ReadFileSection(reader.reader, *file, s));
            const rig::rig_section& section = Section(s);
            // Sections are reversed before the fix-up arrays are read, and the subsection bounds
            // tell ReverseSection where the 32-bit, 16-bit and 8-bit parts start.
            if (file->IsByteReversed) {
                rig::ReverseSection(section.First16Bit, section.First8Bit, section.ExpandedDataSize, file->Sections[s]);
            }
            ASSERT_TRUE(rig::LoadFixupArray(reader.reader, section, file->IsByteReversed, &fixups[s]));
            ASSERT_TRUE(rig::LoadMarshallingArray(reader.reader, section, file->IsByteReversed, &marshalling[s]));
        }
    }

    // Tests read Section(s) and fixups only after this returns, so their checks describe the
    // converted layout.
    bool Convert(int32_t sourcePointerSize, bool sourceLittleEndian, int32_t pointerSize, bool littleEndian) {
        return rig::PlatformConversion(sourcePointerSize, sourceLittleEndian, pointerSize, littleEndian, *file,
                                       fixups.data(), marshalling.data());
    }

    const rig::rig_section& Section(int32_t s) const { return rig::GetRIGSectionArray(*file->Header)[s]; }
    const uint8_t* Data(int32_t s) const { return static_cast<const uint8_t*>(file->Sections[s]); }

    // The target of a rebuilt pointer slot.
    bool Target(int32_t s, uint32_t slot, rig::rig_reference& to) const {
        // Linear search by slot offset; the first matching fix-up wins, and false means the slot
        // has no fix-up.
        for (uint32_t i = 0; i < Section(s).PointerFixupArrayCount; ++i) {
            if (fixups[s][i].FromOffset == slot) {
                to = fixups[s][i].To;
                return true;
            }
        }
        return false;
    }

    std::vector<uint8_t> bytes;
    rig::file* file = nullptr;
    std::vector<rig::rig_pointer_fixup*> fixups;
    std::vector<rig::rig_mixed_marshalling_fixup*> marshalling;
};

// Builds one type member; only references and typed members pass a type id.
rigw::Member M(rigw::Kind kind, const char* name, rigw::TypeId type = rigw::NO_TYPE) {
    rigw::Member member;
    member.kind = kind;
    member.name = std::string(name);
    member.type = type;
    return member;
}

// A root reaching one mixed object twice, an object of 16-bit values and a text.
struct ClassTree {
    rigw::Graph graph;
    rigw::Ref root;
    ClassTree() {
        using namespace rigw;
        const TypeId rootType = graph.AddType(
            {M(Reference, "Both", 1), M(Reference, "Again", 1), M(Reference, "Halves", 2), M(String, "Label")});
        const TypeId mixed = graph.AddType({M(Int16, "A"), M(Real32, "B")});
        const TypeId halves = graph.AddType({M(Int16, "X"), M(UInt16, "Y")});
        root = graph.AddObject(rootType);
        const Ref both = graph.AddObject(mixed);
        const Ref half = graph.AddObject(halves);
        graph.SetReference(root, "Both", both);
        graph.SetReference(root, "Again", both);
        graph.SetReference(root, "Halves", half);
        graph.SetString(root, "Label", std::string("classes"));
        graph.SetInt(both, "A", -300);
        graph.SetReal(both, "B", 0.5);
        graph.SetInt(half, "X", -2);
        // 40000 fits in UInt16 but not in Int16, so a wrong signed read would show.
        graph.SetInt(half, "Y", 40000);
    }
    std::vector<uint8_t> Write(int pointerSize, bool littleEndian) const {
        rigw::Options options;
        options.pointerSize = pointerSize;
        options.littleEndian = littleEndian;
        options.typeTag = 1;
        std::vector<uint8_t> out;
        rigw::Write(graph, root, options, out);
        return out;
    }
};

// Converts 32-bit big-endian to 64-bit little-endian, so the root's reference and text slots
// become 8 bytes apart: 0, 8, 16, 24.
TEST_F(PlatformConversionTest, ObjectsLandInTheSubsectionOfTheirClass) {
    const ClassTree tree;
    Prepare(tree.Write(32, false));
    ASSERT_TRUE(Convert(32, false, 64, true));
    // The target order matches this host, so no reversal remains.
    EXPECT_FALSE(file->IsByteReversed);
    EXPECT_FALSE(file->Marshalled[0]);
    const rig::rig_section& section = Section(0);
    const uint32_t root = file->Header->RootObject.Offset;
    EXPECT_LT(root, section.First16Bit) << "32-bit values and references: subsection 0";
    EXPECT_LT(file->Header->RootObjectTypeDefinition.Offset, section.First16Bit);
    rig::rig_reference both, again, halves, label;
    ASSERT_TRUE(Target(0, root, both));
    ASSERT_TRUE(Target(0, root + 8, again));
    ASSERT_TRUE(Target(0, root + 16, halves));
    ASSERT_TRUE(Target(0, root + 24, label));
    EXPECT_EQ(both.Offset, again.Offset) << "reached twice, copied once";
    EXPECT_GE(both.Offset, section.First8Bit) << "Int16 + Real32: subsection 2";
    EXPECT_GE(halves.Offset, section.First16Bit);
    EXPECT_LT(halves.Offset, section.First8Bit) << "16-bit values only: subsection 1";
    EXPECT_GE(label.Offset, section.First8Bit);
    EXPECT_STREQ(reinterpret_cast<const char*>(Data(0) + label.Offset), "classes");
    // The one mixed object needs one marshalling record, with a count of 1, pointing at the object
    // and its type.
    ASSERT_EQ(section.MixedMarshallingFixupArrayCount, 1u);
    EXPECT_EQ(marshalling[0][0].Count, 1u);
    EXPECT_EQ(marshalling[0][0].Offset, both.Offset);
    rig::rig_reference mixedType;
    ASSERT_TRUE(Target(0, file->Header->RootObjectTypeDefinition.Offset + 12, mixedType));  // "Both": its type slot
    EXPECT_EQ(marshalling[0][0].Type.Offset, mixedType.Offset);
    // Values are in this host's order.
    int16_t a, x;
    uint16_t y;
    float b;
    std::memcpy(&a, Data(0) + both.Offset, 2);
    std::memcpy(&b, Data(0) + both.Offset + 2, 4);
    std::memcpy(&x, Data(0) + halves.Offset, 2);
    std::memcpy(&y, Data(0) + halves.Offset + 2, 2);
    EXPECT_EQ(a, -300);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, 40000);
    // Rebuilt objects start on the pointer size.
    EXPECT_EQ(both.Offset % 8, 0u);
    EXPECT_EQ(root % 8, 0u);
}

// Converts 64-bit little-endian to 32-bit big-endian, so LoadBE32 and LoadBE16 read the values in
// the file's new order.
TEST_F(PlatformConversionTest, SixtyFourBitLittleEndianBecomesThirtyTwoBitBigEndian) {
    const SmallRigTree tree;
    Prepare(tree.Write(tree.Options(64, true)));
    ASSERT_TRUE(Convert(64, true, 32, false));
    EXPECT_TRUE(file->IsByteReversed) << "big-endian sections on this little-endian host";
    const uint8_t* data = Data(0);
    const uint32_t type = file->Header->RootObjectTypeDefinition.Offset;
    const uint32_t root = file->Header->RootObject.Offset;
    // Type records of 32 bytes: Type at 0, the name slot at 4, the reference slot at 8.
    EXPECT_EQ(LoadBE32(data + type), 8u);
    EXPECT_EQ(LoadBE32(data + type + 32), 2u);
    EXPECT_EQ(LoadBE32(data + type + 64), 10u);
    EXPECT_EQ(LoadBE32(data + type + 96), 0u);
    rig::rig_reference leafType, name, leaf;
    ASSERT_TRUE(Target(0, type + 32 + 8, leafType));
    ASSERT_TRUE(Target(0, type + 4, name));
    EXPECT_STREQ(reinterpret_cast<const char*>(data + name.Offset), "Name");
    // The root: two 4-byte slots, then Scale; 12 bytes where it had 20.
    EXPECT_EQ(LoadBE32(data + root + 8), 0x3FC00000u);
    // The leaf keeps its 16-bit value followed by its 32-bit value, at offsets 0 and 2.
    ASSERT_TRUE(Target(0, root + 4, leaf));
    EXPECT_EQ(LoadBE16(data + leaf.Offset), 0x0102);
    EXPECT_EQ(LoadBE32(data + leaf.Offset + 2), 0x40000000u);
    ASSERT_EQ(Section(0).MixedMarshallingFixupArrayCount, 1u);
    // The leaf's marshalling record must name the same type the type record's reference slot
    // points to.
    EXPECT_EQ(marshalling[0][0].Type.Offset, leafType.Offset);
    EXPECT_EQ(Section(0).PointerFixupArrayCount, 8u);
}

TEST_F(PlatformConversionTest, ATextSlotWithoutAFixupKeepsItsValue) {
    SmallRigTree tree;
    // With no string, the root's name slot gets no pointer fix-up.
    tree.graph.SetString(tree.root, "Name", std::nullopt);
    rigw::Options options = tree.Options(32, false);
    rigw::Layout layout;
    tree.Write(options, &layout);
    const uint32_t slot = layout.blocks.at(tree.root.block).offset;
    // The slot's word in the written file is overwritten after a layout pass. The data offset plus
    // the slot's offset in the section locates it.
    options.corruption.fileWords[layout.sections[0].dataOffset + slot] = 0x11223344u;
    Prepare(tree.Write(options));
    ASSERT_TRUE(Convert(32, false, 64, true));
    uint64_t value;
    std::memcpy(&value, Data(0) + file->Header->RootObject.Offset, sizeof(value));
    // Widened to 64 bits in little-endian order, the kept 32-bit value reads back unchanged.
    EXPECT_EQ(value, 0x11223344u) << "the low word, with the zero word on the other side";
}

// A root whose type has no members is refused with one error, and Convert returns false.
TEST_F(PlatformConversionTest, AnEmptyRootTypeIsARawFile) {
    rigw::Graph graph;
    const rigw::Ref root = graph.AddObject(graph.AddType({}));
    rigw::Options options;
    options.pointerSize = 32;
    std::vector<uint8_t> written;
    ASSERT_TRUE(rigw::Write(graph, root, options, written));
    Prepare(written);
    EXPECT_FALSE(Convert(32, true, 64, true));
    EXPECT_EQ(Errors("PlatformConversion: Cannot convert Raw File types (empty type as root object type detected)"), 1);
}

// Objects that overlap make more rebuilt pointer slots than the file had
// fix-ups; the conversion fails rather than drop any.
TEST_F(PlatformConversionTest, MorePointerSlotsThanFixupsFailTheConversion) {
    using namespace rigw;
    Graph graph;
    const TypeId rootType =
        graph.AddType({M(Reference, "A", 1), M(Reference, "B", 1), M(Reference, "C", 1), M(Reference, "D", 1)});
    // Three text slots per leaf, so a fix-up aimed into a leaf's middle lands on another slot that
    // is rebuilt as a pointer.
    const TypeId leafType = graph.AddType({M(String, "S"), M(String, "T"), M(String, "U"), M(Int32, "Pad", NO_TYPE)});
    const Ref root = graph.AddObject(rootType);
    const Ref leaves = graph.AddArray(leafType, 2);
    for (const char* path : {"S", "T", "U"}) {
        graph.SetString(leaves, path, std::string(path));
    }
    graph.SetReference(root, "A", leaves);
    Options options;
    options.pointerSize = 32;
    Layout layout;
    std::vector<uint8_t> written;
    Write(graph, root, options, written, &layout);
    const uint32_t rootAt = layout.blocks.at(root.block).offset;
    const uint32_t leafAt = layout.blocks.at(leaves.block).offset;
    // The extra fix-ups point into leaf offsets 4, 8 and 12, so objects overlap and the rebuilt
    // pointer slots outnumber the file's fix-ups.
    options.corruption.extraFixups.push_back({0, {rootAt + 4, 0, leafAt + 4}});
    options.corruption.extraFixups.push_back({0, {rootAt + 8, 0, leafAt + 8}});
    options.corruption.extraFixups.push_back({0, {rootAt + 12, 0, leafAt + 12}});
    // The second write uses the layout found by the first, with the extra fix-ups added.
    Write(graph, root, options, written);
    Prepare(written);
    EXPECT_FALSE(Convert(32, true, 64, true));
    EXPECT_EQ(Errors("PlatformConversion: more pointer fixups than the file holds"), 1);
}

}  // namespace
