/*
 * Tests the conversion of data trees described by data_type_definition arrays into another layout.
 * The trees are a whole sample rig file written under the older type tag, and small hand-built
 * structs whose members change kind, are renamed or are reached more than once. Each test builds a
 * source and calls GetConvertedTreeSize and ConvertTree directly, or lets GetFileInfo convert the
 * file on first use. It then checks the values, and which pointers still lead into the file's
 * sections or the source objects. Converted trees are released by one CallDeallocate on the root
 * and files by FreeFile, while warnings and errors are counted through the RuntimeTest log
 * helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Transform.h"
#include "ModelRuntime/TreeConversion.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

// Adds to RuntimeTest a check for whether a pointer lies in a loaded file's section data, and a
// loader for the sample tree written under the older type tag.
class TreeConversionTest : public RuntimeTest {
protected:
    // A pointer counts as inside when it falls in the half-open range from a section's start to
    // start plus its ExpandedDataSize; sections with a null pointer are skipped. Tests use it to
    // tell objects shared with the file from copies made by conversion.
    static bool InSection(const rig::file& file, const void* pointer) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(pointer);
        for (int i = 0; i < file.SectionCount; ++i) {
            const uintptr_t begin = reinterpret_cast<uintptr_t>(file.Sections[i]);
            if (begin && at >= begin && at < begin + rig::GetRIGSectionArray(*file.Header)[i].ExpandedDataSize) {
                return true;
            }
        }
        return false;
    }

    // The sample tree in the older layout, with its type tag.
    static rig::file* LoadOldLayout(int pointerSize, bool littleEndian) {
        const SampleRigTree sample(true);
        rigw::Options options = sample.Options(pointerSize, littleEndian);
        // Overriding only the tag makes the loaded file look like the older layout, so GetFileInfo
        // attempts automatic conversion on it.
        options.typeTag = rigw::OLD_FILE_INFO_TYPE_TAG;
        return LoadRig(sample.Write(options));
    }
};

TEST_F(TreeConversionTest, AnOlderRootIsConvertedOnceIntoTheCurrentLayout) {
    // 32-bit pointers with big-endian data; the allocation test uses 64-bit little-endian, so both
    // pointer sizes reach the converter.
    rig::file* file = LoadOldLayout(32, false);
    ASSERT_NE(file, nullptr);
    rig::file_info* info = rig::GetFileInfo(*file);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Count("File has run-time type tag of 0x80000026, which doesn't match this version of Rig (0x8000002d).  "
                    "Automatic conversion will be attempted.",
                    rig::WarningLogMessage),
              1);
    // The returned root is the file's ConversionBuffer rather than section data, and the next two
    // checks show that later calls reuse it instead of converting again.
    EXPECT_EQ(info, file->ConversionBuffer);
    EXPECT_EQ(rig::GetFileInfo(*file), info);
    EXPECT_EQ(Count("Automatic conversion"), 1) << "converted once";
    EXPECT_EQ(Errors(), 0);

    rig::variant root;
    // Checked after GetDataTreeFromFile, so reading the data tree leaves the converted info's
    // FromFileName null.
    rig::GetDataTreeFromFile(*file, &root);
    EXPECT_EQ(info->FromFileName, nullptr) << "renamed since: nothing to fill it from";
    // Unchanged types are shared with the file.
    ASSERT_EQ(info->TextureCount, 1);
    // Both the texture pointer array and the texture it lists stay in the file, and the pixel byte
    // below is read through those shared pointers.
    EXPECT_TRUE(InSection(*file, info->Textures));
    EXPECT_TRUE(InSection(*file, info->Textures[0]));
    EXPECT_EQ(info->Textures[0]->Images[0].MIPLevels[1].PixelBytes[2], 35);
    EXPECT_TRUE(InSection(*file, info->ArtToolInfo));
    EXPECT_STREQ(info->ArtToolInfo->FromArtToolName, "modeller");
    EXPECT_TRUE(InSection(*file, info->Skeletons[0]));

    // Changed values.
    ASSERT_EQ(info->AnimationCount, 2);
    const rig::animation* animation = info->Animations[0];
    // One source animation listed twice yields one converted object outside every section, so each
    // source object is converted once and every reference to it gets that same copy.
    EXPECT_EQ(info->Animations[1], animation) << "two references to one changed object";
    EXPECT_FALSE(InSection(*file, animation));
    EXPECT_STREQ(animation->Name, "swim");
    EXPECT_EQ(animation->Duration, -2.0f);
    EXPECT_EQ(animation->TimeStep, 3.0e9f);
    EXPECT_EQ(animation->Oversampling, -1.0f);
    ASSERT_EQ(info->Materials[0]->MapCount, 1);
    EXPECT_STREQ(info->Materials[0]->Maps[0].Usage, "7");
    const rig::material* mapped = info->Materials[0]->Maps[0].Map;
    EXPECT_EQ(mapped, info->Materials[1]) << "the remapping reaches pointers copied from the file";
    const rig::material* bound = info->Meshes[0]->MaterialBindings[1].Material;
    // A mesh's binding and the material array resolve to the same converted material, whichever
    // path reached it.
    EXPECT_EQ(bound, info->Materials[0]);

    // An old curve becomes a DaK32fC32f curve over the file's own arrays.
    const rig::track_group* group = animation->TrackGroups[0];
    // The track group reached through the animation is the same object as the one in the info's
    // own array.
    EXPECT_EQ(group, info->TrackGroups[0]);
    const rig::transform_track& track = group->TransformTracks[1];
    EXPECT_STREQ(track.Name, "head");
    ASSERT_TRUE(rig::CurveIsTypeDaK32fC32f(track.PositionCurve));
    const rig::curve_data_da_k32f_c32f* curve = rig::CurveGetContentsOfDaK32fC32f(track.PositionCurve);
    EXPECT_EQ(curve->CurveDataHeader.Degree, 1);
    // Degree 1 with 3 knots and 9 controls gives three 3-component positions, one per knot.
    EXPECT_EQ(curve->KnotCount, 3);
    EXPECT_EQ(curve->ControlCount, 9);
    const float* knots = curve->Knots;
    // The knot array is not copied: it still points into the file's section.
    EXPECT_TRUE(InSection(*file, knots));
    float position[3];
    // Knot 1 lies at time 0.5, and the second component of its position is 2.
    EXPECT_FLOAT_EQ(rig::CurveExtractKnotValue(track.PositionCurve, 1, position, rig::CurveIdentityPosition, 3), 0.5f);
    EXPECT_FLOAT_EQ(position[1], 2.0f);
    EXPECT_TRUE(rig::CurveIsIdentity(track.OrientationCurve)) << "an empty old curve";
    rig::FreeFile(file);
}

TEST_F(TreeConversionTest, AConversionThatCannotAllocateGivesNoRoot) {
    // Little-endian data with 64-bit pointers this time.
    rig::file* file = LoadOldLayout(64, true);
    ASSERT_NE(file, nullptr);
    rig::allocate_callback* allocate;
    rig::deallocate_callback* deallocate;
    rig::GetAllocator(allocate, deallocate);
    // Static so that the captureless lambda below can read it and still convert to the plain
    // allocator callback pointer.
    static int allowed;
    allowed = 4;  // the two pointer hashes of the sizing pass (record and buffer each), then nothing
    rig::SetAllocator(
        [](const char* file, int32_t line, int32_t alignment, int32_t size) -> void* {
            // Post-decrement: the first calls see 4, 3, 2 and 1 and succeed, and every later call
            // returns null, so the conversion's own allocation fails.
            return allowed-- > 0 ? rig::BasicTrackedAllocate(file, line, alignment, size) : nullptr;
        },
        deallocate);
    // A failed conversion gives no root and leaves no partial ConversionBuffer behind.
    EXPECT_EQ(rig::GetFileInfo(*file), nullptr);
    EXPECT_EQ(file->ConversionBuffer, nullptr);
    // The saved allocator goes back before FreeFile, so the file is released through the pair it
    // was loaded with.
    rig::SetAllocator(allocate, deallocate);
    rig::FreeFile(file);
}

// ---- Values between member kinds -------------------------------------------------

#pragma pack(push, 4)
struct Source {
    // With 8-byte pointers and pack 4, the members lay out as four 4-byte values, four pointers,
    // and a 2-byte and a 1-byte integer: 16 + 32 + 3 = 51 bytes, the size SourceType must give.
    uint32_t Large;
    float Fraction;
    int32_t Seven;
    float Half;
    const char* Number;
    const char* Real;
    Source* First;
    Source* Second;
    int16_t Small;
    int8_t Tiny;
};
struct Destination {
    // Destination is 116 bytes: 12 bytes of floats, an 8-byte string and two 4-byte numbers make
    // 28, then come the transform, two 8-byte pointers and 4 bytes of small integers, which leaves
    // 68 bytes for the transform under pack 4.
    float Small;
    float Large;
    float Tiny;
    const char* Seven;
    int32_t Number;
    float Real;
    rig::transform Missing;
    Destination* First;
    Destination* Second;
    uint16_t Half;
    uint8_t Fraction;
    int8_t Binormal;
};
#pragma pack(pop)

extern const rig::data_type_definition SourceType[];
extern const rig::data_type_definition DestinationType[];

const rig::data_type_definition SourceType[] = {
    {rig::UInt32Member, "Large"},
    {rig::Real32Member, "Fraction"},
    {rig::Int32Member, "Seven"},
    {rig::Real32Member, "Half"},
    {rig::StringMember, "Number"},
    {rig::StringMember, "Real"},
    {rig::ReferenceMember, "First", SourceType},
    {rig::ReferenceMember, "Second", SourceType},
    {rig::Int16Member, "Small"},
    {rig::Int8Member, "Tiny"},
    {rig::EndMember},
};
// Entries match source members by name, not by position or struct field. "small" finds Small
// regardless of case, Missing has no source member, and the last entry is also named Fraction, so
// both 8-bit members convert the same source value 0.6.
const rig::data_type_definition DestinationType[] = {
    {rig::Real32Member, "small"},
    {rig::Real32Member, "Large"},
    {rig::Real32Member, "Tiny"},
    {rig::StringMember, "Seven"},
    {rig::Int32Member, "Number"},
    {rig::Real32Member, "Real"},
    {rig::TransformMember, "Missing"},
    {rig::ReferenceMember, "First", DestinationType},
    {rig::ReferenceMember, "Second", DestinationType},
    {rig::Real16Member, "Half"},
    {rig::NormalUInt8Member, "Fraction"},
    {rig::BinormalInt8Member, "Fraction"},
    {rig::EndMember},
};

TEST_F(TreeConversionTest, ValuesAreConvertedBetweenKindsByName) {
    static_assert(sizeof(Destination) == 116);
    ASSERT_EQ(rig::GetTotalObjectSize(DestinationType), static_cast<int32_t>(sizeof(Destination)));
    Source leaf = {};
    leaf.Seven = 70;
    Source source = {3000000000u, 0.6f, 7, 1.5f, "12", "2.5", &leaf, &leaf, -2, -1};
    ASSERT_EQ(rig::GetTotalObjectSize(SourceType), 51);
    // The size pass must succeed first, since a negative size marks a tree that cannot be
    // converted.
    const int64_t size = rig::GetConvertedTreeSize(SourceType, &source, DestinationType);
    ASSERT_GT(size, 0);
    Destination* converted = static_cast<Destination*>(rig::ConvertTree(SourceType, &source, DestinationType));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->Small, -2.0f) << "names match without regard to case";
    // Large is read as unsigned: 3000000000 would be negative as int32. It is exact as a float,
    // since 3000000000 = 5859375 x 2^9 and 5859375 fits in 24 bits of mantissa.
    EXPECT_EQ(converted->Large, 3.0e9f);
    EXPECT_EQ(converted->Tiny, -1.0f);
    // An unsigned normal byte scales 0.6 by 255: 0.6 x 255 = 153.
    EXPECT_EQ(converted->Fraction, 153);
    EXPECT_EQ(converted->Binormal, 76);  // trunc(0.6 x 127 + 0.5)
    EXPECT_STREQ(converted->Seven, "7");
    // Strings convert to numbers by parsing, so "12" gives 12 and "2.5" gives 2.5, while Seven's
    // integer 7 becomes the string "7".
    EXPECT_EQ(converted->Number, 12);
    EXPECT_EQ(converted->Real, 2.5f);
    // 1.5 as an IEEE half: 1.0 is 0x3C00, and half the mantissa (0x200) makes 0x3E00.
    EXPECT_EQ(converted->Half, 0x3E00);
    // Missing has no source member, so it gets the identity transform byte for byte.
    EXPECT_EQ(std::memcmp(&converted->Missing, &rig::GlobalIdentityTransform, sizeof(rig::transform)), 0);
    Destination* first = converted->First;
    Destination* second = converted->Second;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "one source object, one converted object";
    // The shared leaf converts like the root: its Seven of 70 becomes "70", and its null
    // references stay null.
    EXPECT_STREQ(first->Seven, "70");
    EXPECT_EQ(first->First, nullptr);
    rig::CallDeallocate("test", 1, converted);
}

TEST_F(TreeConversionTest, ObjectsOfUnchangedTypesAreShared) {
    const rig::data_type_definition wrapper[] = {
        {rig::Real32Member, "Count"}, {rig::ReferenceMember, "Bones", rig::BoneType}, {rig::EndMember}};
    const rig::data_type_definition current[] = {
        {rig::Int32Member, "Count"}, {rig::ReferenceMember, "Bones", rig::BoneType}, {rig::EndMember}};
    rig::bone bone = {};
    bone.Name = "tail";
#pragma pack(push, 4)
    struct {
        float Count;
        rig::bone* Bones;
    } source = {3.0f, &bone};
    struct converted_type {
        int32_t Count;
        rig::bone* Bones;
    };
#pragma pack(pop)
    // Count changes from Real32 to Int32, so the wrapper is copied; Bones keeps BoneType in both
    // definitions, so its pointer is left on the source bone.
    converted_type* converted = static_cast<converted_type*>(rig::ConvertTree(wrapper, &source, current));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->Count, 3);
    const rig::bone* shared = converted->Bones;
    EXPECT_EQ(shared, &bone);
    // The sizing pass counts only the wrapper, a 4-byte Count and an 8-byte pointer under pack 4,
    // rounded up; the shared bone adds nothing.
    EXPECT_EQ(rig::GetConvertedTreeSize(wrapper, &source, current), 16) << "12 bytes on a multiple of 8";
    rig::CallDeallocate("test", 1, converted);
}

// ---- One object reached as two types ------------------------------------------------

// A leaf of three integers that a damaged file references once as a type of
// its first member only and once as the whole; both types change kind when
// converted, so each reach alone would get a copy of its own size.
#pragma pack(push, 4)
struct Leaf {
    // Three int32 values: the short types describe only X, and the full types describe all three.
    int32_t X, Y, Z;
};
// The layout that the full real type gives a converted copy.
struct ConvertedLeaf {
    float X, Y, Z;
};
// In the tests below, both members point at one Leaf.
struct TwoReaches {
    void* Short;
    void* Full;
};
// Count and Leaves carry the array of references that follows the Short reference.
struct SharedReaches {
    void* Short;
    int32_t Count;
    void** Leaves;
};
#pragma pack(pop)

const rig::data_type_definition ShortLeafType[] = {{rig::Int32Member, "X"}, {rig::EndMember}};
const rig::data_type_definition ShortRealLeafType[] = {{rig::Real32Member, "X"}, {rig::EndMember}};
const rig::data_type_definition FullLeafType[] = {
    {rig::Int32Member, "X"}, {rig::Int32Member, "Y"}, {rig::Int32Member, "Z"}, {rig::EndMember}};
const rig::data_type_definition FullRealLeafType[] = {
    {rig::Real32Member, "X"}, {rig::Real32Member, "Y"}, {rig::Real32Member, "Z"}, {rig::EndMember}};

// Found by fuzzing: the copy made for the short type was handed to the full
// reach, whose members were then read and written past the converted block.
TEST_F(TreeConversionTest, AnObjectConvertedAsTwoTypesFailsTheConversion) {
    const rig::data_type_definition source[] = {{rig::ReferenceMember, "Short", ShortLeafType},
                                                {rig::ReferenceMember, "Full", FullLeafType},
                                                {rig::EndMember}};
    const rig::data_type_definition destination[] = {{rig::ReferenceMember, "Short", ShortRealLeafType},
                                                     {rig::ReferenceMember, "Full", FullRealLeafType},
                                                     {rig::EndMember}};
    Leaf leaf = {1, 2, 3};
    TwoReaches root = {&leaf, &leaf};
    // Sizing already reports the clash with -1, and ConvertTree returns null for the same tree.
    EXPECT_EQ(rig::GetConvertedTreeSize(source, &root, destination), -1);
    EXPECT_EQ(rig::ConvertTree(source, &root, destination), nullptr);
    // At least two errors, since each of the two calls reports the clash.
    EXPECT_GE(Errors("an object is referenced as two different types"), 2);

    // Reached twice as one type, it is converted once and shared.
    const rig::data_type_definition twiceFull[] = {{rig::ReferenceMember, "Short", FullLeafType},
                                                   {rig::ReferenceMember, "Full", FullLeafType},
                                                   {rig::EndMember}};
    const rig::data_type_definition twiceFullReal[] = {{rig::ReferenceMember, "Short", FullRealLeafType},
                                                       {rig::ReferenceMember, "Full", FullRealLeafType},
                                                       {rig::EndMember}};
    TwoReaches* converted = static_cast<TwoReaches*>(rig::ConvertTree(twiceFull, &root, twiceFullReal));
    ASSERT_NE(converted, nullptr);
    // Both reaches now agree on FullLeafType, so the leaf is converted once into a 12-byte real
    // copy shared by both, and Z is its last member.
    EXPECT_EQ(converted->Short, converted->Full);
    EXPECT_EQ(static_cast<ConvertedLeaf*>(converted->Full)->Z, 3.0f);
    rig::CallDeallocate("test", 1, converted);
}

// A pointer array of an unchanged type is shared with the source; a slot
// whose object another reach converted into another type keeps the source
// object (and the source's array is left as it was).
TEST_F(TreeConversionTest, ASharedSlotKeepsAnObjectConvertedIntoAnotherType) {
    const rig::data_type_definition source[] = {{rig::ReferenceMember, "Short", ShortLeafType},
                                                {rig::ArrayOfReferencesMember, "Leaves", FullLeafType},
                                                {rig::EndMember}};
    const rig::data_type_definition destination[] = {{rig::ReferenceMember, "Short", ShortRealLeafType},
                                                     {rig::ArrayOfReferencesMember, "Leaves", FullLeafType},
                                                     {rig::EndMember}};
    Leaf leaf = {1, 2, 3};
    void* leaves[1] = {&leaf};
    SharedReaches root = {&leaf, 1, leaves};
    // Short changes from int to real and makes a copy; Leaves keeps FullLeafType, so its array is
    // not rebuilt.
    SharedReaches* converted = static_cast<SharedReaches*>(rig::ConvertTree(source, &root, destination));
    ASSERT_NE(converted, nullptr);
    ASSERT_NE(converted->Short, nullptr);
    // The Short reach gets a new real copy of the leaf, not the int source.
    EXPECT_NE(converted->Short, static_cast<void*>(&leaf));
    EXPECT_EQ(static_cast<ConvertedLeaf*>(converted->Short)->X, 1.0f);
    void** const shared = converted->Leaves;  // a packed member: read by value
    // The converted root keeps the source's pointer array, and that array still lists the int leaf
    // (read as Leaf with Z 3), not the real copy.
    EXPECT_EQ(shared, leaves);
    EXPECT_EQ(leaves[0], static_cast<void*>(&leaf));
    EXPECT_EQ(static_cast<Leaf*>(shared[0])->Z, 3);
    rig::CallDeallocate("test", 1, converted);
}

}  // namespace
