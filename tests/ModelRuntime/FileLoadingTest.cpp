/*
 * Checks that valid rig files load. One sample tree, written in every pointer size, byte order and
 * magic variant and with compressed sections, must load to the same tree as the host-layout
 * reference, with the expected warning and shared objects kept shared. Further tests cover empty
 * sections, alignment, repeated and in-place section reads, the step-by-step load functions, older
 * revisions, short headers, zero-filled section tails, removed member kinds and the run-time type
 * tag. Each test reads its results from the fixture's message log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/FileReader.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

class FileLoadingTest : public RuntimeTest {
protected:
    rig::file* Load(const std::vector<uint8_t>& bytes) { return LoadRig(bytes); }

    static rig::variant Root(const rig::file& file) {
        rig::variant root;
        rig::GetDataTreeFromFile(file, &root);
        return root;
    }

    // Counts warnings whose text contains the given part.
    int Warnings(const std::string& part) const { return Count(part, rig::WarningLogMessage); }

    std::string Log() const {
        std::string text;
        for (const LoggedMessage& message : messages) {
            text += message.text + "\n";
        }
        return text;
    }
};

// One way to write the sample. warning is the single warning its load must give, or null for none,
// and magicRow indexes MagicValuePropertyList for the magic value kept by the loaded file.
struct Way {
    const char* name;
    int pointerSize;
    bool littleEndian;
    rigw::Magic magic;
    const char* warning;  // the one warning the load gives, or null
    int magicRow;         // the row the file's magic copy holds afterwards
};

// Old-magic files end up holding the same row as the 32-bit row of their byte order.
const Way WAYS[] = {
    {"64-bit little-endian", 64, true, rigw::Magic::ForLayout, nullptr, 3},
    {"64-bit big-endian", 64, false, rigw::Magic::ForLayout, "Endian mismatch between current platform and source.", 4},
    {"32-bit little-endian", 32, true, rigw::Magic::ForLayout, "Converting pointer size from 32 to 64.", 1},
    {"32-bit big-endian", 32, false, rigw::Magic::ForLayout, "Converting pointer size from 32 to 64.", 2},
    {"old magic, big-endian", 32, false, rigw::Magic::Old, "Converting pointer size from 32 to 64.", 2},
    {"old magic, little-endian", 32, true, rigw::Magic::Old, "Converting pointer size from 32 to 64.", 1},
};

TEST_F(FileLoadingTest, OneTreeWrittenEveryWayLoadsToTheSameTree) {
    const SampleRigTree sample;
    rigw::Options options = sample.Options(64, true);
    rig::file* reference = Load(sample.Write(options));
    ASSERT_NE(reference, nullptr) << Log();
    // The host layout loads without any warning or error, so the other ways' warnings come from
    // their layouts alone.
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::WarningLogMessage), 0);
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::ErrorLogMessage), 0);
    const rig::file_info* info = rig::GetFileInfo(*reference);
    ASSERT_NE(info, nullptr);
    // A few values as written, so the comparison below cannot pass on two empty trees.
    ASSERT_EQ(info->SkeletonCount, 1);
    ASSERT_EQ(info->Skeletons[0]->BoneCount, 2);
    EXPECT_STREQ(info->Skeletons[0]->Bones[1].Name, "head");
    EXPECT_FLOAT_EQ(info->Skeletons[0]->Bones[1].LocalTransform.Position[1], 1.5f);
    EXPECT_EQ(info->Textures[0]->Images[0].MIPLevels[0].PixelBytes[3], 51);
    EXPECT_EQ(info->Textures[0]->Layout.ShiftForComponent[2], 16);
    ASSERT_EQ(info->AnimationCount, 2);
    // Both animation entries point at one object, and the loaded files below must keep that
    // sharing.
    EXPECT_EQ(info->Animations[0], info->Animations[1]);
    EXPECT_STREQ(info->Meshes[0]->MaterialBindings[1].Material->Name, "skin");

    for (const Way& way : WAYS) {
        SCOPED_TRACE(way.name);
        messages.clear();
        options = sample.Options(way.pointerSize, way.littleEndian);
        options.magic = way.magic;
        rig::file* file = Load(sample.Write(options));
        ASSERT_NE(file, nullptr) << Log();
        EXPECT_EQ(Errors(), 0);
        // A way with a warning gives exactly one warning, with that text; a way without one gives
        // none.
        EXPECT_EQ(Count("", rig::WarningLogMessage), way.warning ? 1 : 0);
        if (way.warning) {
            EXPECT_EQ(Warnings(way.warning), 1);
        }
        // The file's order, unless the pointer-size path rebuilt it in this host's order.
        EXPECT_EQ(file->IsByteReversed, way.pointerSize == 64 && !way.littleEndian);
        uint8_t row[16];
        ASSERT_TRUE(rig::GetMagicValueForPlatform(rig::MagicValuePropertyList[way.magicRow].PointerSize,
                                                  rig::MagicValuePropertyList[way.magicRow].LittleEndian, row));
        // The magic value kept with the file must equal the row's bytes.
        EXPECT_EQ(std::memcmp(file->SourceMagicValue->MagicValue, row, 16), 0);

        rig::file_info* loaded = rig::GetFileInfo(*file);
        ASSERT_NE(loaded, nullptr);
        TreeComparison comparison;
        // Each loaded tree is compared member by member with the reference. More than 200 compared
        // members shows the walk went deep.
        comparison.Objects(rig::FileInfoType, const_cast<rig::file_info*>(info), rig::FileInfoType, loaded,
                           "file_info");
        EXPECT_TRUE(comparison.differences.empty()) << comparison.differences.front();
        EXPECT_GT(comparison.membersCompared, 200);
        // An object reached twice is one object.
        const rig::mesh* mesh = loaded->Meshes[0];
        ASSERT_EQ(mesh->MaterialBindingCount, 2);
        const rig::material* first = mesh->MaterialBindings[0].Material;
        const rig::material* second = mesh->MaterialBindings[1].Material;
        // Both bindings and the Materials list resolve to one material, rather than to copies.
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, loaded->Materials[0]);
        EXPECT_EQ(loaded->Animations[0], loaded->Animations[1]);
        const char* firstText = loaded->TrackGroups[0]->TextTracks[0].Entries[0].Text;
        const char* secondText = loaded->TrackGroups[0]->TextTracks[0].Entries[1].Text;
        EXPECT_EQ(firstText, secondText) << "one copy of a text";
        // Curves keep their formats and values.
        const rig::transform_track& track = loaded->TrackGroups[0]->TransformTracks[1];
        EXPECT_TRUE(rig::CurveIsTypeDaK32fC32f(track.PositionCurve));
        float position[3];
        // Knot 2's return value and its third position component are checked, in addition to the
        // curve's format.
        EXPECT_FLOAT_EQ(rig::CurveExtractKnotValue(track.PositionCurve, 2, position, rig::CurveIdentityPosition, 3),
                        1.0f);
        EXPECT_FLOAT_EQ(position[2], 6.0f);
        EXPECT_TRUE(rig::CurveIsIdentity(track.ScaleShearCurve));
        rig::FreeFile(file);
    }
    rig::FreeFile(reference);
}

TEST_F(FileLoadingTest, StoredRezad0AndVoduz1SectionsLoadAlike) {
    const SampleRigTree sample;
    rig::file* reference = Load(sample.Write(sample.Options(64, true)));
    ASSERT_NE(reference, nullptr);
    const rig::file_info* info = rig::GetFileInfo(*reference);
    for (uint32_t format : {1u, 2u}) {
        for (const Way& way : WAYS) {
            // Old-magic files are skipped here; the other four ways are written with every section
            // in the same compressed format.
            if (way.magic == rigw::Magic::Old) {
                continue;
            }
            SCOPED_TRACE(std::string(way.name) + (format == 1 ? ", Rezad0" : ", Voduz1"));
            rigw::Options options = sample.Options(way.pointerSize, way.littleEndian);
            rigw::Layout layout;
            for (int s = 0; s < options.sectionCount; ++s) {
                options.sections[s].format = format;
            }
            const std::vector<uint8_t> bytes = sample.Write(options, &layout);
            ASSERT_FALSE(bytes.empty());
            // A stored size below the expanded size proves the section really was compressed.
            EXPECT_LT(layout.sections[0].dataSize, layout.sections[0].expandedSize) << "compressed";
            rig::file* file = Load(bytes);
            ASSERT_NE(file, nullptr) << Log();
            TreeComparison comparison;
            comparison.Objects(rig::FileInfoType, const_cast<rig::file_info*>(info), rig::FileInfoType,
                               rig::GetFileInfo(*file), "file_info");
            EXPECT_TRUE(comparison.differences.empty()) << comparison.differences.front();
            EXPECT_GT(comparison.membersCompared, 200);
            rig::FreeFile(file);
        }
    }
    rig::FreeFile(reference);
}

// The root object of the small tree: its Leaf slot.
void* LeafOf(const rig::variant& root) {
    void* leaf;
    // memcpy reads the pointer 8 bytes into the root object without assuming that address is
    // aligned.
    std::memcpy(&leaf, static_cast<uint8_t*>(root.Object) + 8, sizeof(leaf));
    return leaf;
}

TEST_F(FileLoadingTest, AnEmptySectionIsNullAndFixupsIntoItGiveNull) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options();
    // The extra fixup, added after the writer's own fixups, points the root's Leaf slot at offset
    // 0 of the empty section 1.
    options.sectionCount = 2;  // section 1 holds nothing
    rigw::Layout layout;
    tree.Write(options, &layout);
    // A second fix-up of the root's Leaf slot, into the empty section, wins.
    options.corruption.extraFixups.push_back({0, {layout.blocks.at(tree.root.block).offset + 8, 1, 0}});
    rig::file* file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr) << Log();
    EXPECT_EQ(file->SectionCount, 2);
    EXPECT_EQ(file->Sections[1], nullptr);
    // A fixup into a null section yields null, overriding the earlier fixup to the real leaf.
    EXPECT_EQ(LeafOf(Root(*file)), nullptr);
    rig::FreeFile(file);
}

TEST_F(FileLoadingTest, AnAlignmentOfZeroIsTakenAsFour) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options();
    options.sections[0].alignment = 0;
    rig::file* file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr) << Log();
    // An alignment of 0 logs an assertion message but the load continues, and the section buffer
    // is still 4-byte aligned.
    EXPECT_EQ(Count("Alignment > 0 was not true"), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(file->Sections[0]) % 4, 0u);
    rig::FreeFile(file);

    // 12 is not a power of two, so the load is refused.
    options.sections[0].alignment = 12;
    EXPECT_EQ(Load(tree.Write(options)), nullptr);
    EXPECT_EQ(Errors("Section 0 has an alignment of 12"), 1);
}

TEST_F(FileLoadingTest, ASectionReadTwiceKeepsItsFirstBuffer) {
    const SmallRigTree tree;
    const std::vector<uint8_t> bytes = tree.Write(tree.Options());
    MemoryReader reader(bytes);
    // A partial read loads the header and section table; sections stay null until read.
    rig::file* file = rig::ReadPartialFileFromReader(reader.reader);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Sections[0], nullptr);
    ASSERT_TRUE(rig::ReadFileSection(reader.reader, *file, 0));
    void* first = file->Sections[0];
    // A second read of section 0 returns true but keeps the first buffer and warns.
    EXPECT_TRUE(rig::ReadFileSection(reader.reader, *file, 0));
    EXPECT_EQ(file->Sections[0], first);
    EXPECT_EQ(Count("Ignored request to read already populated file section 0", rig::WarningLogMessage), 1);
    // This file has one section, so index 1 is out of range.
    EXPECT_FALSE(rig::ReadFileSection(reader.reader, *file, 1));
    EXPECT_EQ(Errors("SectionIndex 1 is out of range [0, 1)"), 1);
    rig::FreeFile(file);
    // FreeFile accepts null.
    rig::FreeFile(nullptr);
}

TEST_F(FileLoadingTest, TheStepsOfALoadCanBeRunOneByOne) {
    const SmallRigTree tree;
    for (bool littleEndian : {true, false}) {
        const std::vector<uint8_t> bytes = tree.Write(tree.Options(64, littleEndian));
        MemoryReader reader(bytes);
        rig::file* file = rig::ReadPartialFileFromReader(reader.reader);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->IsByteReversed, !littleEndian);
        // The caller's buffer has 8 spare bytes, so it still holds the expanded section after
        // being aligned.
        std::vector<uint8_t> memory(rig::GetRIGSectionArray(*file->Header)[0].ExpandedDataSize + 8);
        // Rounds the start up to a multiple of 8. An address ending in 3 moves forward by 5, and
        // one already aligned moves by 0.
        void* aligned = memory.data() + (8 - reinterpret_cast<uintptr_t>(memory.data()) % 8) % 8;
        ASSERT_TRUE(rig::ReadFileSectionInPlace(reader.reader, *file, 0, aligned));
        EXPECT_TRUE(file->IsUserMemory[0]);
        // Before the fixup phases, only a host-order section counts as marshalled; phase 2
        // marshals the big-endian one.
        EXPECT_EQ(file->Marshalled[0], littleEndian);
        rig::rig_pointer_fixup* fixups = nullptr;
        ASSERT_TRUE(rig::LoadFixupArray(reader.reader, rig::GetRIGSectionArray(*file->Header)[0], file->IsByteReversed,
                                        &fixups));
        ASSERT_TRUE(rig::FixupFileSectionPhase1(*file, 0, fixups));
        ASSERT_TRUE(rig::FixupFileSectionPhase2(reader.reader, *file, 0, fixups));
        EXPECT_TRUE(file->Marshalled[0]);
        rig::FreeFixupArray(fixups);
        // A null result pointer makes LoadFixupArray fail and log an error, once per byte order,
        // which gives the 2 counted below.
        EXPECT_FALSE(rig::LoadFixupArray(reader.reader, rig::rig_section{}, false, nullptr));
        ASSERT_TRUE(rig::ValidateFileTree(*file));
        float b;
        // The leaf's float 2 bytes into the object reads 2.0 once the fixups have resolved the
        // Leaf pointer.
        std::memcpy(&b, static_cast<uint8_t*>(LeafOf(Root(*file))) + 2, sizeof(b));
        EXPECT_EQ(b, 2.0f);
        rig::FreeFile(file);  // the caller's memory is not freed
    }
    EXPECT_EQ(Errors("Array is not allowed to be 0"), 2);
}

// Revision 6 is older than the current 7; it loads with a warning.
TEST_F(FileLoadingTest, AnOlderRevisionLoadsWithAWarning) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options();
    options.version = 6;
    rig::file* file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Count("File is file format revision 6 (current version is 7)", rig::WarningLogMessage), 1);
    rig::FreeFile(file);
}

TEST_F(FileLoadingTest, HeaderFormatOneFails) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options();
    // Magic word 5 holds the header format; format 1 is refused.
    options.corruption.magicWords[5] = 1;
    EXPECT_EQ(Load(tree.Write(options)), nullptr);
    EXPECT_EQ(Errors("File has an unrecognized header format (1)"), 1);
}

TEST_F(FileLoadingTest, AShortHeaderReadsItsMissingFieldsAsZero) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options(32, false);
    options.corruption.headerWords[4] = 0;  // no sections: the table fits the short header
    options.corruption.headerWords[13] = 0xABCD;
    options.corruption.headerWords[14] = 0x12345678;  // StringDatabaseCRC, past the header now
    // With the table offset moved to the header's end, only fields inside the short header are
    // read; the rest read as zero. At 36 bytes, ExtraTags[3] and TypeTag both come back 0.
    for (uint32_t size : {56u, 36u}) {
        options.corruption.magicWords[4] = size;
        options.corruption.headerWords[3] = size;  // SectionArrayOffset
        const std::vector<uint8_t> bytes = tree.Write(options);
        MemoryReader reader(bytes);
        rig::file* file = rig::ReadPartialFileFromReader(reader.reader);
        ASSERT_NE(file, nullptr) << size;
        EXPECT_EQ(file->Header->Version, 7u);
        // The field written through header word 13 survives only when the header is longer than 52
        // bytes.
        EXPECT_EQ(file->Header->ExtraTags[3], size > 52 ? 0xABCDu : 0u);
        EXPECT_EQ(file->Header->StringDatabaseCRC, 0u);
        // TypeTag is read only when the header is longer than 36 bytes.
        EXPECT_EQ(file->Header->TypeTag, size > 36 ? 1u : 0u);
        EXPECT_EQ(file->SectionCount, 0);
        rig::FreeFile(file);
    }
}

TEST_F(FileLoadingTest, AStoredSectionShorterThanItsSizeEndsInZeros) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options();
    rigw::Layout layout;
    tree.Write(options, &layout);
    const uint32_t stored = layout.sections[0].expandedSize;
    // Raising ExpandedDataSize 64 bytes above what is stored leaves a 64-byte tail with no file
    // data.
    options.corruption.sectionWords[{0, 3}] = stored + 64;  // ExpandedDataSize
    // Old bytes in the heap where the section will go.
    void* dirty = rig::CallAllocate("test", 1, 8, stored + 64);
    std::memset(dirty, 0xCD, stored + 64);
    rig::CallDeallocate("test", 1, dirty);
    rig::file* file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr) << Log();
    const uint8_t* section = static_cast<const uint8_t*>(file->Sections[0]);
    // Each of the 64 tail bytes must be zero.
    for (uint32_t i = stored; i < stored + 64; ++i) {
        ASSERT_EQ(section[i], 0) << i;
    }
    rig::FreeFile(file);
}

// A member of the Switchable kind is no longer supported but must only warn.
TEST_F(FileLoadingTest, ARemovedMemberKindLoadsWithAWarning) {
    SmallRigTree tree;
    rigw::Member removed;
    removed.kind = rigw::Switchable;
    removed.name = std::string("Old");
    const rigw::TypeId withRemoved = tree.graph.AddType({removed});
    // Leaf is set to null so the writer emits no fixup for it; the two extra fixups below supply
    // it.
    tree.graph.SetReference(tree.root, "Leaf", rigw::Ref{});
    const rigw::Ref object = tree.graph.AddObject(withRemoved);
    rigw::Options options = tree.Options();
    rigw::Layout layout;
    tree.Write(options, &layout);
    // The root's Leaf slot points at the object of the removed kind, typed by it.
    options.corruption.extraFixups.push_back(
        {0, {layout.blocks.at(tree.root.block).offset + 8, 0, layout.blocks.at(object.block).offset}});
    // The second fixup retargets the type pointer of the root type's second member record (offset
    // 44 + 12 in the 64-bit layout) to the new type.
    options.corruption.extraFixups.push_back(
        {0, {layout.types.at(tree.rootType).offset + 44 + 12, 0, layout.types.at(withRemoved).offset}});
    rig::file* file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr) << Log();
    EXPECT_GE(Count("Switchable types no longer supported in Rig 2.7+", rig::WarningLogMessage), 1);
    rig::FreeFile(file);
}

// With the current type tag, GetFileInfo hands back the root object itself and allocates no
// conversion buffer.
TEST_F(FileLoadingTest, TheCurrentTypeTagHandsOutTheRootItself) {
    const SampleRigTree sample;
    rig::file* file = Load(sample.Write(sample.Options(64, true)));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(rig::GetFileInfo(*file), Root(*file).Object);
    EXPECT_EQ(file->ConversionBuffer, nullptr);
    rig::FreeFile(file);

    // A root that claims the current tag without its layout is refused.
    const SmallRigTree tree;
    // The small tree claims the current tag without having its layout, so GetFileInfo refuses it.
    rigw::Options options = tree.Options();
    options.typeTag = rig::CURRENT_FILE_INFO_TYPE_TAG;
    file = Load(tree.Write(options));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(rig::GetFileInfo(*file), nullptr);
    EXPECT_EQ(Errors("does not have the layout of run-time type tag 0x8000002d"), 1);
    // A null result pointer is refused with a logged error.
    rig::GetDataTreeFromFile(*file, nullptr);
    EXPECT_EQ(Errors("Result is not allowed to be 0"), 1);
    rig::FreeFile(file);
}

}  // namespace
