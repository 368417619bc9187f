/*
 * Checks the data type records that describe runtime object layouts: arrays of
 * data_type_definition members ended by an EndMember entry, which may point at other such arrays.
 * The tests size members and whole objects for 64- and 32-bit pointers and match the record to its
 * packed 64-bit form. They also compare types by structure or with names, including
 * self-referencing ones, build empty objects, and swap the bytes of object arrays member by
 * member. When inline nesting never ends, each query must log an error and return an empty result;
 * log messages are read back through the RuntimeTest fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Skeleton.h"
#include "ModelRuntime/Transform.h"
#include "RuntimeTest.h"

namespace {

using rig::data_type_definition;

// Adds nothing of its own; the RuntimeTest base supplies the captured messages and the Errors and
// Count helpers that the tests read.
class DataTypeTest : public RuntimeTest {};

// Holds only the terminator: a type with no members, which totals 0 bytes and is a prefix of every
// type.
const data_type_definition EMPTY[] = {{rig::EndMember}};

// A string (8 bytes with 64-bit pointers) followed by a 32-bit real makes 12 bytes, and the type
// holds a pointer.
const data_type_definition NAMED[] = {
    {rig::StringMember, "Name"},
    {rig::Real32Member, "Weight"},
    {rig::EndMember},
};

// One byte is followed by NAMED laid in place with no padding between them, so the type totals 1 +
// 8 + 4 = 13 bytes.
const data_type_definition WITH_NAMED_INLINE[] = {
    {rig::Int8Member, "Flag"},
    {rig::InlineMember, "Info", NAMED},
    {rig::EndMember},
};

// Each case gives a member's size with 64-bit and with 32-bit pointers. The host size must equal
// the 64-bit column, and any other pointer width, such as 16, yields 0. Members that hold pointers
// shrink in the 32-bit column, while plain values and the 68-byte transform keep their size.
TEST_F(DataTypeTest, MembersAreSizedWithThisHostsPointerColumn) {
    const struct {
        rig::member_type type;
        int32_t size64;
        int32_t size32;
    } cases[] = {
        {rig::StringMember, 8, 4},          {rig::ReferenceMember, 8, 4},   {rig::ReferenceToArrayMember, 12, 8},
        {rig::ArrayOfReferencesMember, 12, 8}, {rig::VariantReferenceMember, 16, 8},
        {rig::ReferenceToVariantArrayMember, 20, 12}, {rig::TransformMember, 68, 68}, {rig::EmptyReferenceMember, 8, 4},
        {rig::Real16Member, 2, 2},          {rig::NormalUInt8Member, 1, 1}, {rig::EndMember, 0, 0},
    };
    for (const auto& c : cases) {
        const data_type_definition member = {c.type};
        EXPECT_EQ(rig::GetMemberUnitSize(member), c.size64) << c.type;
        EXPECT_EQ(rig::GetMemberUnitSizePlatform(c.type, 64), c.size64) << c.type;
        EXPECT_EQ(rig::GetMemberUnitSizePlatform(c.type, 32), c.size32) << c.type;
        EXPECT_EQ(rig::GetMemberUnitSizePlatform(c.type, 16), 0);
    }
    // An array width multiplies the unit size: 16 reals of 4 bytes give 64.
    const data_type_definition wide = {rig::Real32Member, "Matrix", nullptr, 16};
    EXPECT_EQ(rig::GetMemberArrayWidth(wide), 16);
    EXPECT_EQ(rig::GetMemberTypeSize(wide), 64);
    // A member type past the known ones sizes as 0 rather than failing.
    const data_type_definition outOfRange = {static_cast<rig::member_type>(77)};
    EXPECT_EQ(rig::GetMemberUnitSize(outOfRange), 0);
    EXPECT_EQ(rig::GetTotalObjectSize(WITH_NAMED_INLINE), 1 + 8 + 4);
    // A null type counts as an empty one.
    EXPECT_EQ(rig::GetTotalObjectSize(nullptr), 0);
}

// The record has no padding. The type sits at offset 0, the name pointer follows at offset 4
// rather than 8, an 8-byte pointer sits at 12 and the array width at 20, for 44 bytes in all.
TEST_F(DataTypeTest, TheMemberRecordIsTheSixtyFourBitLayout) {
    EXPECT_EQ(sizeof(data_type_definition), 44u);
    const data_type_definition record = {rig::InlineMember, "Info", NAMED, 3, {1, 2, 3}, 9};
    unsigned char bytes[44];
    std::memcpy(bytes, &record, sizeof(bytes));
    int32_t type, width;
    const char* name;
    std::memcpy(&type, bytes, 4);
    std::memcpy(&name, bytes + 4, 8);
    std::memcpy(&width, bytes + 20, 4);
    EXPECT_EQ(type, rig::InlineMember);
    const char* const expectedName = record.Name;  // a packed member is copied, not bound
    EXPECT_EQ(name, expectedName);
    EXPECT_EQ(width, 3);
}

// Each statically defined runtime type must total exactly the sizeof of the C++ struct it
// describes, so the record and the struct cannot drift apart unnoticed.
TEST_F(DataTypeTest, EveryStaticRuntimeTypeMatchesItsRecord) {
    const struct {
        const data_type_definition* type;
        size_t size;
    } cases[] = {
        {rig::Curve2Type, sizeof(rig::curve2)},
        {rig::CurveDataHeaderType, sizeof(rig::curve_data_header)},
        {rig::CurveDataDaKeyframes32fType, sizeof(rig::curve_data_da_keyframes32f)},
        {rig::CurveDataDaK32fC32fType, sizeof(rig::curve_data_da_k32f_c32f)},
        {rig::CurveDataDaIdentityType, sizeof(rig::curve_data_da_identity)},
        {rig::CurveDataDaConstant32fType, sizeof(rig::curve_data_da_constant32f)},
        {rig::CurveDataD3Constant32fType, sizeof(rig::curve_data_d3_constant32f)},
        {rig::CurveDataD4Constant32fType, sizeof(rig::curve_data_d4_constant32f)},
        {rig::CurveDataDaK16uC16uType, sizeof(rig::curve_data_da_k16u_c16u)},
        {rig::CurveDataDaK8uC8uType, sizeof(rig::curve_data_da_k8u_c8u)},
        {rig::CurveDataD4nK16uC15uType, sizeof(rig::curve_data_d4n_k16u_c15u)},
        {rig::CurveDataD4nK8uC7uType, sizeof(rig::curve_data_d4n_k8u_c7u)},
        {rig::CurveDataD3K16uC16uType, sizeof(rig::curve_data_d3_k16u_c16u)},
        {rig::CurveDataD3K8uC8uType, sizeof(rig::curve_data_d3_k8u_c8u)},
        {rig::CurveDataD9I1K16uC16uType, sizeof(rig::curve_data_d9i1_k16u_c16u)},
        {rig::CurveDataD9I3K16uC16uType, sizeof(rig::curve_data_d9i3_k16u_c16u)},
        {rig::CurveDataD9I1K8uC8uType, sizeof(rig::curve_data_d9i1_k8u_c8u)},
        {rig::CurveDataD9I3K8uC8uType, sizeof(rig::curve_data_d9i3_k8u_c8u)},
        {rig::CurveDataD3I1K32fC32fType, sizeof(rig::curve_data_d3i1_k32f_c32f)},
        {rig::CurveDataD3I1K16uC16uType, sizeof(rig::curve_data_d3i1_k16u_c16u)},
        {rig::CurveDataD3I1K8uC8uType, sizeof(rig::curve_data_d3i1_k8u_c8u)},
        {rig::BoneType, sizeof(rig::bone)},
        {rig::SkeletonType, sizeof(rig::skeleton)},
        {rig::Real32Type, sizeof(float)},
        {rig::StringType, sizeof(char*)},
    };
    for (const auto& c : cases) {
        // The trace names the type by its first member.
        EXPECT_EQ(static_cast<size_t>(rig::GetTotalObjectSize(c.type)), c.size) << c.type[0].Name;
    }
}

// Pointers and marshalling are derived member by member and through nested types. The expected
// values match an OR of the members' values: a 1-byte member with NAMED's 4 gives 5, a 16-bit with
// a 32-bit member gives 6, and two 32-bit members stay at 4. Of these, 6 counts as mixed and 4
// does not.
TEST_F(DataTypeTest, PointersAndMarshallingFollowTheMembers) {
    EXPECT_EQ(rig::GetTotalObjectSize(EMPTY), 0);
    EXPECT_FALSE(rig::TypeHasPointers(EMPTY));
    EXPECT_FALSE(rig::TypeHasPointers(nullptr));
    // An inline member of a type holding a string has pointers; its marshalling is its type's.
    EXPECT_TRUE(rig::MemberHasPointers(WITH_NAMED_INLINE[1]));
    EXPECT_EQ(rig::GetMemberMarshalling(WITH_NAMED_INLINE[1]), 4);
    EXPECT_EQ(rig::GetObjectMarshalling(WITH_NAMED_INLINE), 5);
    // A reference with no type, and an empty reference even when it names one, hold no pointers as
    // far as TypeHasPointers is concerned.
    const data_type_definition untyped[] = {{rig::ReferenceMember, "Anything"}, {rig::EmptyReferenceMember, "E", NAMED},
                                            {rig::EndMember}};
    EXPECT_FALSE(rig::TypeHasPointers(untyped));
    // Once the reference names its type, it counts as holding a pointer.
    const data_type_definition typed[] = {{rig::ReferenceMember, "Named", NAMED}, {rig::EndMember}};
    EXPECT_TRUE(rig::TypeHasPointers(typed));

    const data_type_definition mixed[] = {{rig::Int16Member, "A"}, {rig::Real32Member, "B"}, {rig::EndMember}};
    EXPECT_EQ(rig::GetObjectMarshalling(mixed), 6);
    EXPECT_TRUE(rig::IsMixedMarshalling(rig::GetObjectMarshalling(mixed)));
    const data_type_definition words[] = {{rig::Int32Member, "A"}, {rig::Real32Member, "B"}, {rig::EndMember}};
    EXPECT_EQ(rig::GetObjectMarshalling(words), 4);
    EXPECT_FALSE(rig::IsMixedMarshalling(4));
    EXPECT_EQ(rig::GetObjectMarshalling(nullptr), 0);
}

// The layout is a 4-byte count, two 68-byte transforms at offsets 4 and 72, then NAMED's 12 bytes
// at 140, for 152 bytes in all.
TEST_F(DataTypeTest, EmptyObjectsAreZeroWithIdentityTransforms) {
    const data_type_definition type[] = {
        {rig::Int32Member, "Count"},
        {rig::TransformMember, "Placement", nullptr, 2},
        {rig::InlineMember, "Info", NAMED},
        {rig::EndMember},
    };
    const int32_t size = rig::GetTotalObjectSize(type);
    // The buffer starts as 0xCD, so any byte the builder leaves unwritten shows up.
    std::vector<unsigned char> object(size, 0xCD);
    // Returns the number of bytes written, here the whole object.
    EXPECT_EQ(rig::MakeEmptyDataTypeObject(type, object.data()), size);
    int32_t count;
    std::memcpy(&count, object.data(), 4);
    EXPECT_EQ(count, 0);
    for (int i = 0; i < 2; ++i) {
        rig::transform t;
        std::memcpy(&t, object.data() + 4 + 68 * i, sizeof(t));
        EXPECT_EQ(std::memcmp(&t, &rig::GlobalIdentityTransform, sizeof(t)), 0) << i;
    }
    // From offset 140 on, the inline NAMED, its string pointer included, must be zero.
    for (int i = 4 + 136; i < size; ++i) {
        EXPECT_EQ(object[i], 0) << i;
    }
}

// DataTypesAreEqual compares member types, widths and referenced types but not names; the
// WithNames form compares names as well.
TEST_F(DataTypeTest, EqualityWithAndWithoutNames) {
    const data_type_definition renamed[] = {{rig::StringMember, "Label"}, {rig::Real32Member, "Weight"},
                                            {rig::EndMember}};
    EXPECT_TRUE(rig::DataTypesAreEqual(NAMED, renamed));
    EXPECT_FALSE(rig::DataTypesAreEqualWithNames(NAMED, renamed));
    const data_type_definition longer[] = {{rig::StringMember, "Name"}, {rig::Real32Member, "Weight"},
                                           {rig::Int8Member, "More"}, {rig::EndMember}};
    // An extra member, a wider member or a null side makes two types differ, while two null types
    // are equal.
    EXPECT_FALSE(rig::DataTypesAreEqual(NAMED, longer));
    const data_type_definition wider[] = {{rig::StringMember, "Name"}, {rig::Real32Member, "Weight", nullptr, 2},
                                          {rig::EndMember}};
    EXPECT_FALSE(rig::DataTypesAreEqual(NAMED, wider));
    EXPECT_FALSE(rig::DataTypesAreEqual(NAMED, nullptr));
    EXPECT_TRUE(rig::DataTypesAreEqual(nullptr, nullptr));
    // Equality follows references: holder and renamedHolder match only structurally, because the
    // types they point at differ in one name.
    const data_type_definition holder[] = {{rig::ReferenceMember, "Target", NAMED}, {rig::EndMember}};
    const data_type_definition renamedHolder[] = {{rig::ReferenceMember, "Target", renamed}, {rig::EndMember}};
    EXPECT_TRUE(rig::DataTypesAreEqual(holder, renamedHolder));
    EXPECT_FALSE(rig::DataTypesAreEqualWithNames(holder, renamedHolder));
    // The call fails when the third type is one that renamedHolder refers to (renamed) and passes
    // for NAMED, which it does not refer to.
    EXPECT_FALSE(rig::DataTypesAreEqualAndBDoesntInclude(holder, renamedHolder, renamed));
    EXPECT_TRUE(rig::DataTypesAreEqualAndBDoesntInclude(holder, renamedHolder, NAMED));
}

// A list node referring to its own definition, and a structural copy.
extern const data_type_definition NODE[];
// NODE's Next member refers back to NODE, and NODE_COPY has the same shape but refers to itself,
// so the two form distinct cyclic graphs.
const data_type_definition NODE[] = {{rig::Int32Member, "Value"}, {rig::ReferenceMember, "Next", NODE},
                                     {rig::EndMember}};
extern const data_type_definition NODE_COPY[];
const data_type_definition NODE_COPY[] = {{rig::Int32Member, "Value"}, {rig::ReferenceMember, "Next", NODE_COPY},
                                          {rig::EndMember}};

// Following Next from either side loops back to the start; the comparison must still end, and must
// report the two as equal with and without names.
TEST_F(DataTypeTest, SelfReferencingTypesCompareWithoutEndlessRecursion) {
    EXPECT_TRUE(rig::DataTypesAreEqual(NODE, NODE_COPY));
    EXPECT_TRUE(rig::DataTypesAreEqualWithNames(NODE, NODE_COPY));
}

// A differs from b only in the type its switchable member refers to, yet they compare equal, and
// the comparison logs the removal warning exactly once.
TEST_F(DataTypeTest, RemovedMembersWarnAndMatch) {
    const data_type_definition a[] = {{rig::SwitchableTypeMember, "Old"}, {rig::EndMember}};
    const data_type_definition b[] = {{rig::SwitchableTypeMember, "Old", NAMED}, {rig::EndMember}};
    EXPECT_TRUE(rig::DataTypesAreEqual(a, b));
    EXPECT_EQ(Count("Switchable types no longer supported in Rig 2.7+", rig::WarningLogMessage), 1);
}

// Returns a pointer to the first member of the type that follows the matched prefix, or null when
// the prefix does not match.
TEST_F(DataTypeTest, BeginsWithReturnsTheMemberAfterThePrefix) {
    EXPECT_EQ(rig::DataTypeBeginsWith(NAMED, NAMED), &NAMED[2]);
    // Names are ignored: "Other" matches "Name" because both are strings, which leaves Weight at
    // index 1.
    const data_type_definition prefix[] = {{rig::StringMember, "Other"}, {rig::EndMember}};
    EXPECT_EQ(rig::DataTypeBeginsWith(NAMED, prefix), &NAMED[1]);
    const data_type_definition longer[] = {{rig::StringMember}, {rig::Real32Member}, {rig::Int8Member}, {rig::EndMember}};
    // A prefix longer than the type, or one whose first member differs (an Int8 against a string),
    // finds no match.
    EXPECT_EQ(rig::DataTypeBeginsWith(NAMED, longer), nullptr);
    EXPECT_EQ(rig::DataTypeBeginsWith(NAMED, WITH_NAMED_INLINE), nullptr);
    EXPECT_EQ(rig::DataTypeBeginsWith(nullptr, NAMED), nullptr);
    // The empty prefix matches at the first member.
    EXPECT_EQ(rig::DataTypeBeginsWith(NAMED, EMPTY), &NAMED[0]);
}

// Each member is swapped in units of its own size: reals reverse four bytes, 16-bit values swap
// pairs, single bytes stay, and an inline type is swapped by its own members. One object is 2*4 +
// 2*2 + 2*1 + 2 = 16 bytes, and the second object repeats the pattern 16 bytes on.
TEST_F(DataTypeTest, ReverseTypeArraySwapsEachMemberByItsClass) {
    const data_type_definition inner[] = {{rig::Int16Member, "Short"}, {rig::EndMember}};
    const data_type_definition type[] = {
        {rig::Real32Member, "Position", nullptr, 2},
        {rig::Int16Member, "Uv", nullptr, 2},
        {rig::UInt8Member, "Colour", nullptr, 2},
        {rig::InlineMember, "Inner", inner},
        {rig::EndMember},
    };
    ASSERT_EQ(rig::GetTotalObjectSize(type), 16);
    unsigned char objects[32];
    for (int i = 0; i < 32; ++i) {
        objects[i] = static_cast<unsigned char>(i);
    }
    rig::ReverseTypeArray(type, 2, objects);
    // Bytes 0-3 and 4-7 are the reversed reals, 8-11 the two swapped shorts, 12-13 the untouched
    // bytes and 14-15 the inner short.
    const unsigned char expectedFirst[16] = {3, 2, 1, 0, 7, 6, 5, 4, 9, 8, 11, 10, 12, 13, 15, 14};
    for (int object = 0; object < 2; ++object) {
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(objects[16 * object + i], expectedFirst[i] + 16 * object) << object << ":" << i;
        }
    }
    // Twice is the identity.
    rig::ReverseTypeArray(type, 2, objects);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(objects[i], i);
    }
}

TEST_F(DataTypeTest, ReverseTypeArraySwapsObjectsOfOddSizes) {
    // Values off their natural alignment: no word at a time.
    const data_type_definition type[] = {
        {rig::Int8Member, "Tag"},
        {rig::Real32Member, "Value"},
        {rig::Int16Member, "Short"},
        {rig::EndMember},
    };
    // 1 + 4 + 2 = 7 bytes, so the real sits at offsets 1-4, the short at 5-6, and the second
    // object starts at 7.
    ASSERT_EQ(rig::GetTotalObjectSize(type), 7);
    unsigned char objects[14];
    for (int i = 0; i < 14; ++i) {
        objects[i] = static_cast<unsigned char>(i);
    }
    rig::ReverseTypeArray(type, 2, objects);
    // Byte 0 stays, bytes 1-4 become 4,3,2,1 and bytes 5-6 become 6,5; the second object repeats
    // this from offset 7.
    const unsigned char expected[14] = {0, 4, 3, 2, 1, 6, 5, 7, 11, 10, 9, 8, 13, 12};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(objects[i], expected[i]) << i;
    }
}

TEST_F(DataTypeTest, ReverseTypeArrayWalksTypesWithManyRuns) {
    // Alternating classes: more runs than a plan holds.
    std::vector<data_type_definition> type;
    // Twenty reals alternate with twenty shorts, giving 20*4 + 20*2 = 120 bytes per object.
    for (int i = 0; i < 40; ++i) {
        type.push_back({i % 2 ? rig::Int16Member : rig::Real32Member, "M"});
    }
    type.push_back({rig::EndMember});
    const int32_t size = rig::GetTotalObjectSize(type.data());
    ASSERT_EQ(size, 120);
    std::vector<unsigned char> objects(2 * size);
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i] = static_cast<unsigned char>(i);
    }
    rig::ReverseTypeArray(type.data(), 2, objects.data());
    // The first real ends with byte 3 at offset 0 and the first short at 4-5 is swapped. In the
    // second object, the real at 6-9 and the short at 10-11 show that swapping continued into it.
    EXPECT_EQ(objects[0], 3);
    EXPECT_EQ(objects[4], 5);
    EXPECT_EQ(objects[size + 6], static_cast<unsigned char>(size + 9));
    EXPECT_EQ(objects[size + 10], static_cast<unsigned char>(size + 11));
}

TEST_F(DataTypeTest, InlineNestingBeyondTheBoundIsAnError) {
    // A type that holds itself inline has no end.
    static data_type_definition looping[2] = {{rig::InlineMember, "Self"}, {rig::EndMember}};
    looping[0].ReferenceType = looping;
    EXPECT_EQ(rig::GetTotalObjectSize(looping), 0);
    // Each query that descends into the type logs one error from the data type origin and gives an
    // empty result; the five calls below it add up to five such errors.
    EXPECT_EQ(Errors("nest deeper than 32"), 1);
    EXPECT_EQ(messages.back().origin, rig::DataTypeLogMessage);
    EXPECT_EQ(rig::GetObjectMarshalling(looping), 0);
    EXPECT_FALSE(rig::TypeHasPointers(looping));
    unsigned char memory[4] = {1, 2, 3, 4};
    EXPECT_EQ(rig::MakeEmptyDataTypeObject(looping, memory), 0);
    // Byte swapping stops as well and leaves the memory untouched.
    rig::ReverseTypeArray(looping, 1, memory);
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(Errors("nest deeper than 32"), 5);
}

}  // namespace
