/*
 * Describes one packed record, holder, with a member of each kind the member iterator knows, plus
 * the data_type_definition table that mirrors it. Checks that the iterator walks those members in
 * table order, resolving where each one's data lives, how many elements there are and how far
 * apart they lie. It also opens sub-iterators on referenced objects and arrays, writes pointers
 * back through setters and finds members by name. Packing to 4 bytes fixes the offsets the tests
 * assert, given 8-byte pointers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/MemberIterator.h"
#include "RuntimeTest.h"

namespace {

using rig::data_type_definition;

#pragma pack(push, 4)
// With 4-byte packing and 8-byte pointers an item takes 12 bytes, the step the iterator must
// report for an inline item.
struct item {
    const char* Name;
    int32_t Value;
};

// Fields follow the order of HOLDER_TYPE; each array member takes a 4-byte count followed by its
// pointer, and the variant array adds its element type in front of those.
struct holder {
    const char* Label;
    item* Single;
    int32_t ItemCount;
    item* Items;
    int32_t PointerCount;
    item** Pointers;
    // A variant here is a type pointer followed by an object pointer, 16 bytes, which puts
    // VariantType at 56 and VariantCount at 64.
    rig::variant Extended;
    const data_type_definition* VariantType;
    int32_t VariantCount;
    void* Variants;
    float Weights[2];
    item Inline;
};
#pragma pack(pop)

// An EndMember entry ends each table; the third field names the element type for reference and
// inline members.
const data_type_definition ITEM_TYPE[] = {{rig::StringMember, "Name"}, {rig::Int32Member, "Value"}, {rig::EndMember}};

// The fourth field on Weights is an array width of 2, with no count stored in the record.
const data_type_definition HOLDER_TYPE[] = {
    {rig::StringMember, "Label"},
    {rig::ReferenceMember, "Single", ITEM_TYPE},
    {rig::ReferenceToArrayMember, "Items", ITEM_TYPE},
    {rig::ArrayOfReferencesMember, "Pointers", ITEM_TYPE},
    {rig::VariantReferenceMember, "Extended"},
    {rig::ReferenceToVariantArrayMember, "Variants"},
    {rig::Real32Member, "Weights", nullptr, 2},
    {rig::InlineMember, "Inline", ITEM_TYPE},
    {rig::EndMember},
};

class MemberIteratorTest : public RuntimeTest {
protected:
    // Items hold 0, 10, 20 and 30 under the names zero to three; the middle pointer slot stays
    // null, so walks over the pointer array must yield it.
    void SetUp() override {
        RuntimeTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            items[i] = {names[i], 10 * i};
        }
        pointers[0] = &items[3];
        pointers[1] = nullptr;
        pointers[2] = &items[1];
        values[0] = 7;
        values[1] = 8;
        values[2] = 9;
        // The variant points at items[2], typed as an item, and the variant array is three int32
        // values typed with rig::Int32Type.
        object = holder{"Holder", &items[0], 4, items, 3, pointers, {ITEM_TYPE, &items[2]}, rig::Int32Type, 3, values,
                        {0.5f, 1.5f}, {"Inline", 99}};
    }

    const char* names[4] = {"zero", "one", "two", "three"};
    item items[4];
    item* pointers[3];
    int32_t values[3];
    holder object;
};

TEST_F(MemberIteratorTest, TheHolderRecordMatchesItsType) {
    // Equal sizes show the table and the struct describe the same bytes, so offsets the iterator
    // computes land on real fields.
    EXPECT_EQ(static_cast<size_t>(rig::GetTotalObjectSize(HOLDER_TYPE)), sizeof(holder));
    // Label 8, Single 8 and ItemCount 4 put Items at 20 only because packing drops the padding
    // before the pointer.
    EXPECT_EQ(offsetof(holder, Items), 20u);
    EXPECT_EQ(offsetof(holder, VariantCount), 64u);
}

TEST_F(MemberIteratorTest, MembersResolveWhereTheirDataLives) {
    // Packed pointer members are copied before they are compared.
    const char* const label = object.Label;
    rig::member_iterator it;
    rig::IterateOverMembers(HOLDER_TYPE, &object, it);
    std::vector<rig::member_type> kinds;
    for (; rig::MemberIteratorIsValid(it); rig::AdvanceMemberIterator(it)) {
        kinds.push_back(it.MemberKind);
        switch (it.MemberKind) {
            // A String member resolves to the string pointer stored in the record, not to the
            // field holding it.
            case rig::StringMember: EXPECT_EQ(rig::GetIteratorObject(it), label); break;
            case rig::ReferenceMember:
                EXPECT_EQ(rig::GetIteratorObject(it), &items[0]);
                EXPECT_EQ(it.ElementType, ITEM_TYPE);
                EXPECT_EQ(it.ElementCount, 1);
                break;
            case rig::ReferenceToArrayMember:
                EXPECT_EQ(rig::GetIteratorArray(it), items);
                EXPECT_EQ(it.ElementCount, 4);
                break;
            case rig::ArrayOfReferencesMember:
                EXPECT_EQ(rig::GetIteratorArray(it), pointers);
                EXPECT_EQ(it.ElementCount, 3);
                break;
            case rig::VariantReferenceMember:
                EXPECT_EQ(it.ElementType, ITEM_TYPE);
                EXPECT_EQ(rig::GetIteratorObject(it), &items[2]);
                break;
            case rig::ReferenceToVariantArrayMember:
                EXPECT_EQ(it.ElementType, rig::Int32Type);
                EXPECT_EQ(it.ElementCount, 3);
                EXPECT_EQ(rig::GetIteratorArray(it), values);
                break;
            case rig::Real32Member:
                EXPECT_EQ(it.Address, reinterpret_cast<unsigned char*>(object.Weights));
                // Two 4-byte floats give a step of 8 for the whole member.
                EXPECT_EQ(it.Step, 8);
                EXPECT_EQ(it.ElementCount, 2);  // no stored count: 1 times the array width
                break;
            // An inline item lies inside the record, and its step is its packed size of 12.
            case rig::InlineMember: EXPECT_EQ(it.Step, 12); break;
            default: ADD_FAILURE() << it.MemberKind;
        }
    }
    const std::vector<rig::member_type> expected = {
        rig::StringMember,           rig::ReferenceMember,       rig::ReferenceToArrayMember,
        rig::ArrayOfReferencesMember, rig::VariantReferenceMember, rig::ReferenceToVariantArrayMember,
        rig::Real32Member,           rig::InlineMember};
    EXPECT_EQ(kinds, expected);
    // Iteration reads counts without writing them back.
    EXPECT_EQ(object.ItemCount, 4);
}

TEST_F(MemberIteratorTest, ArrayWidthsMultiplyTheCountWithoutWritingIt) {
    const data_type_definition pairs[] = {{rig::ReferenceToArrayMember, "Pairs", ITEM_TYPE, 2}, {rig::EndMember}};
    unsigned char record[24] = {};
    const int32_t count = 2;
    item* array = items;
    std::memcpy(record, &count, sizeof(count));
    std::memcpy(record + 4, &array, sizeof(array));
    rig::member_iterator it;
    rig::IterateOverMembers(pairs, record, it);
    // The stored count 2 times the width 2 gives 4 elements, and the step is the width times the
    // 12-byte item: 24.
    EXPECT_EQ(it.ElementCount, 4);
    EXPECT_EQ(it.Step, 24);
    int32_t stored;
    std::memcpy(&stored, record, sizeof(stored));
    // The widened count lives only in the iterator; the record still holds 2.
    EXPECT_EQ(stored, 2);
}

TEST_F(MemberIteratorTest, SubIteratorsWalkReferencedObjectsAndArrays) {
    rig::member_iterator it;
    rig::IterateOverMembers(HOLDER_TYPE, &object, it);
    rig::AdvanceMemberIterator(it);  // Single
    rig::member_iterator sub;
    rig::IterateOverSubMembers(it, sub);
    ASSERT_TRUE(rig::MemberIteratorIsValid(sub));
    // The first member of the referenced item is its Name, so the sub-iterator starts on that
    // string.
    EXPECT_EQ(rig::GetIteratorObject(sub), names[0]);

    rig::AdvanceMemberIterator(it);  // Items: kind 2 over four items
    rig::IterateOverSubArray(it, sub);
    EXPECT_EQ(sub.Kind, rig::ArrayOfObjectsIterator);
    std::vector<const void*> seen;
    for (; rig::MemberIteratorIsValid(sub); rig::AdvanceMemberIterator(sub)) {
        rig::member_iterator element;
        // Each element of an object array is opened as its own member walk, whose first member is
        // again the name.
        rig::IterateOverElement(sub, element);
        seen.push_back(rig::GetIteratorObject(element));
    }
    EXPECT_EQ(seen, (std::vector<const void*>{names[0], names[1], names[2], names[3]}));

    rig::AdvanceMemberIterator(it);  // Pointers: kind 0
    rig::IterateOverSubArray(it, sub);
    EXPECT_EQ(sub.Kind, rig::ArrayOfReferencesIterator);
    seen.clear();
    for (; rig::MemberIteratorIsValid(sub); rig::AdvanceMemberIterator(sub)) {
        seen.push_back(rig::GetIteratorObject(sub));
    }
    // A reference array yields each slot's pointer as it stands, the null slot included.
    EXPECT_EQ(seen, (std::vector<const void*>{&items[3], nullptr, &items[1]}));
    // The element of a pointer slot is the object it points to.
    rig::IterateOverSubArray(it, sub);
    rig::member_iterator element;
    rig::IterateOverElement(sub, element);
    EXPECT_EQ(rig::GetIteratorObject(element), names[3]);

    for (int i = 0; i < 4; ++i) {
        // Four steps from Pointers pass Extended, Variants and Weights and land on Inline.
        rig::AdvanceMemberIterator(it);
    }
    ASSERT_EQ(it.MemberKind, rig::InlineMember);
    rig::IterateOverSubMembers(it, sub);
    const char* const inlineName = object.Inline.Name;
    // Inline members are walked in place, so the first sub-member is the inline item's own name.
    EXPECT_EQ(rig::GetIteratorObject(sub), inlineName);
}

TEST_F(MemberIteratorTest, SubIteratorsOfTheWrongKindAreErrors) {
    rig::member_iterator it;
    rig::IterateOverArray(rig::ArrayOfObjectsIterator, ITEM_TYPE, 4, items, it);
    rig::member_iterator sub;
    // Sub-members need a member iterator; on an array iterator the call logs an error and leaves
    // the sub-iterator invalid.
    rig::IterateOverSubMembers(it, sub);
    EXPECT_FALSE(rig::MemberIteratorIsValid(sub));
    EXPECT_EQ(Errors("Illegal iterator type (2) in IterateOverSubMembers"), 1);
    rig::IterateOverMembers(HOLDER_TYPE, &object, it);  // a String member has no sub-array
    // The first member of HOLDER_TYPE is the String Label, which has no array to open.
    rig::IterateOverSubArray(it, sub);
    EXPECT_FALSE(rig::MemberIteratorIsValid(sub));
    // The count covers both failures.
    EXPECT_EQ(Errors("Illegal iterator type"), 2);
}

TEST_F(MemberIteratorTest, EmptyTypesAndArraysAreInvalidAtOnce) {
    const data_type_definition empty[] = {{rig::EndMember}};
    rig::member_iterator it;
    // A type holding only EndMember, an array of zero elements and a null object each leave the
    // iterator invalid from the start.
    rig::IterateOverMembers(empty, &object, it);
    EXPECT_FALSE(rig::MemberIteratorIsValid(it));
    rig::IterateOverArray(rig::ArrayOfObjectsIterator, ITEM_TYPE, 0, items, it);
    EXPECT_FALSE(rig::MemberIteratorIsValid(it));
    rig::IterateOverMembers(HOLDER_TYPE, nullptr, it);
    EXPECT_FALSE(rig::MemberIteratorIsValid(it));
}

TEST_F(MemberIteratorTest, SettersRewriteTheObjectsPointers) {
    rig::member_iterator it;
    rig::IterateOverMembers(HOLDER_TYPE, &object, it);
    rig::AdvanceMemberIterator(it);
    // The setters write into the record itself; the holder's fields are copied out before
    // comparing because the packed pointers may be unaligned.
    rig::SetIteratorObject(it, &items[3]);
    const item* const single = object.Single;
    EXPECT_EQ(single, &items[3]);
    rig::AdvanceMemberIterator(it);
    rig::SetIteratorArray(it, &items[1]);
    const item* const array = object.Items;
    EXPECT_EQ(array, &items[1]);
}

TEST_F(MemberIteratorTest, FindMatchingMemberIgnoresCase) {
    // A variant's pointers may lie unaligned: they are copied before they are compared.
    rig::variant found;
    // The lookup ignores case, and a hit reports the matching table entry together with the
    // member's address.
    EXPECT_TRUE(rig::FindMatchingMember(HOLDER_TYPE, &object, "WEIGHTS", &found));
    const data_type_definition* type = found.Type;
    void* address = found.Object;
    EXPECT_EQ(type, &HOLDER_TYPE[6]);
    EXPECT_EQ(address, object.Weights);
    EXPECT_FALSE(rig::FindMatchingMember(HOLDER_TYPE, &object, "Missing", &found));
    type = found.Type;
    address = found.Object;
    // A miss clears both parts of the result.
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(address, nullptr);
    // A null result pointer is accepted when only the yes or no is wanted.
    EXPECT_TRUE(rig::FindMatchingMember(HOLDER_TYPE, &object, "inline", nullptr));
}

}  // namespace
