#pragma once
// Walks typed objects member by member. Three kinds: the members of one object
// (kind 1), an array of objects laid back to back (kind 2) and an array of
// pointers to objects (kind 0). For the current member the iterator resolves
// where its data lives (its object pointer, its array pointer and count, its
// element type), reading counts and pointers without writing the object.
//
//   member_iterator it;
//   for (IterateOverMembers(type, object, it); MemberIteratorIsValid(it); AdvanceMemberIterator(it)) { ... }

#include <cstdint>

#include "ModelRuntime/DataType.h"

namespace rig {

enum member_iterator_kind : int32_t {
    ArrayOfReferencesIterator = 0,
    MembersIterator = 1,
    ArrayOfObjectsIterator = 2,
};

struct member_iterator {
    member_iterator_kind Kind;
    const data_type_definition* Definition;  // the current member (kind 1) or the element type
    unsigned char* Address;                  // the current member, element or pointer slot
    int32_t ElementsLeft;
    member_type MemberKind;
    int32_t Step;  // the current member's size (kind 1), the element size (kind 2)
    // Resolved for the current member:
    int32_t ElementCount;                     // the stored count (1 without one) times the array width
    const data_type_definition* ElementType;  // the member's ReferenceType, or the stored type
    unsigned char* CountSlot;                 // where the stored count lies, or null
    unsigned char* TypeSlot;                  // where the stored type pointer lies, or null
    unsigned char* ObjectSlot;                // where the object pointer lies, or null
    unsigned char* ArraySlot;                 // where the array pointer lies, or null
};

void IterateOverMembers(const data_type_definition* definition, void* object, member_iterator& it);
void IterateOverArray(member_iterator_kind kind, const data_type_definition* definition, int32_t count, void* array,
                      member_iterator& it);
bool MemberIteratorIsValid(const member_iterator& it);
void AdvanceMemberIterator(member_iterator& it);
// Kind 1 only: the members of an Inline member's type at its own address, or
// of the element type at the object its pointer points to.
void IterateOverSubMembers(const member_iterator& it, member_iterator& sub);
// The elements of an ArrayOfReferences (kind 0), ReferenceToArray or
// ReferenceToVariantArray member (kind 2).
void IterateOverSubArray(const member_iterator& it, member_iterator& sub);
// The members of the current element (kind 0: the object its slot points to).
void IterateOverElement(const member_iterator& it, member_iterator& sub);

// The pointers in the current member's slots (null without a slot); the
// setters replace them in the object.
void* GetIteratorObject(const member_iterator& it);
void* GetIteratorArray(const member_iterator& it);
void SetIteratorObject(const member_iterator& it, void* object);
void SetIteratorArray(const member_iterator& it, void* array);

// The first member named `name` (case-insensitive unless the host installed a
// string comparison): result = (member record, its address in the object).
// Otherwise (null, null) and false. result may be null.
bool FindMatchingMember(const data_type_definition* definition, void* object, const char* name, variant* result);

}  // namespace rig
