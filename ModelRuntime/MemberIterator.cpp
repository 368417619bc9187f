/*
 * Drives a member_iterator through typed objects. The start functions set the iterator's kind,
 * start address and count. Prepare then resolves the current member's kind and its count, type,
 * object and array slots from the definition records. AdvanceMemberIterator moves to the next
 * record or element and calls Prepare again, so the resolved fields hold only for the current
 * position. The sub-iterator functions start a fresh walk at the data a slot points to, and the
 * getters and setters read or replace those pointers in the object through unaligned access.
 */
#include "ModelRuntime/MemberIterator.h"

#include <cstring>

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Strings.h"
#include "ModelRuntime/Unaligned.h"

namespace rig {

namespace {

void Empty(member_iterator& it) { it = member_iterator{}; }

// Reads the current member kind and where the member's data lives.
void Prepare(member_iterator& it) {
    // These are cleared on each call so that no slot from the previous member survives. A member
    // with no count slot keeps a count of 1.
    it.ElementCount = 1;
    it.ElementType = nullptr;
    it.CountSlot = it.TypeSlot = it.ObjectSlot = it.ArraySlot = nullptr;
    if (!it.Definition || !it.Address || it.ElementsLeft <= 0) {
        it.MemberKind = EndMember;
        return;
    }
    // For the array kinds, Definition is the element type, so the type's first record decides the
    // kind. An element type with no members ends the walk at once.
    it.MemberKind = it.Definition->Type;
    if (it.MemberKind == EndMember) {
        return;
    }
    const data_type_definition& member = *it.Definition;
    if (it.Kind == MembersIterator) {
        // Arrays keep the Step set when the walk began; only kind 1 takes each member's own size.
        it.Step = GetMemberTypeSize(member);
    }
    if (it.Kind == ArrayOfReferencesIterator) {
        it.ElementType = it.Definition;
        it.ObjectSlot = it.Address;
        return;
    }
    it.ElementType = member.ReferenceType;
    const size_t pointer = sizeof(void*);
    switch (member.Type) {
        case ReferenceMember:
        case StringMember:
        case EmptyReferenceMember: it.ObjectSlot = it.Address; break;
        case ReferenceToArrayMember:
        case ArrayOfReferencesMember:
            // In the object, the int32 count comes first and the array pointer lies 4 bytes after
            // it. A variant puts its type pointer first, so its count lies one pointer in.
            it.CountSlot = it.Address;
            it.ArraySlot = it.Address + sizeof(int32_t);
            break;
        case VariantReferenceMember:
            it.TypeSlot = it.Address;
            it.ObjectSlot = it.Address + pointer;
            break;
        case ReferenceToVariantArrayMember:
            it.TypeSlot = it.Address;
            it.CountSlot = it.Address + pointer;
            it.ArraySlot = it.Address + pointer + sizeof(int32_t);
            break;
        default: break;
    }
    // A pointer can lie 4 bytes after a count and so be off alignment, hence the unaligned loads.
    if (it.TypeSlot) {
        it.ElementType = LoadUnaligned<const data_type_definition*>(it.TypeSlot);
    }
    if (it.CountSlot) {
        it.ElementCount = LoadUnaligned<int32_t>(it.CountSlot);
    }
    // With an array width of 2, a stored count of 3 gives 6.
    it.ElementCount *= GetMemberArrayWidth(member);
}

}  // namespace

void IterateOverMembers(const data_type_definition* definition, void* object, member_iterator& it) {
    Empty(it);
    it.Kind = MembersIterator;
    it.Definition = definition;
    it.Address = static_cast<unsigned char*>(object);
    // For kind 1 this is only a live flag: it is never decremented there, and the walk ends at the
    // EndMember record.
    it.ElementsLeft = 1;
    Prepare(it);
}

void IterateOverArray(member_iterator_kind kind, const data_type_definition* definition, int32_t count, void* array,
                      member_iterator& it) {
    Empty(it);
    it.Kind = kind;
    it.Definition = definition;
    it.Address = static_cast<unsigned char*>(array);
    it.ElementsLeft = count;
    it.Step = kind == ArrayOfReferencesIterator ? static_cast<int32_t>(sizeof(void*)) : GetTotalObjectSize(definition);
    Prepare(it);
}

bool MemberIteratorIsValid(const member_iterator& it) {
    return it.Definition && it.MemberKind != EndMember && it.Address && it.ElementsLeft > 0;
}

void AdvanceMemberIterator(member_iterator& it) {
    if (!MemberIteratorIsValid(it)) {
        return;
    }
    // An array of three 16-byte objects visits offsets 0, 16 and 32. After the third step
    // ElementsLeft is 0 and Prepare ends the walk.
    it.Address += it.Step;
    if (it.Kind == MembersIterator) {
        ++it.Definition;
    } else {
        --it.ElementsLeft;
    }
    Prepare(it);
}

void IterateOverSubMembers(const member_iterator& it, member_iterator& sub) {
    if (it.Kind != MembersIterator) {
        RIG_ERROR(DataTypeLogMessage, "Illegal iterator type (%d) in IterateOverSubMembers", static_cast<int>(it.Kind));
        Empty(sub);
        return;
    }
    if (it.MemberKind == InlineMember) {
        IterateOverMembers(it.ElementType, it.Address, sub);
    } else {
        // A member with no object slot yields a null object, so sub ends at once.
        IterateOverMembers(it.ElementType, GetIteratorObject(it), sub);
    }
}

void IterateOverSubArray(const member_iterator& it, member_iterator& sub) {
    switch (it.MemberKind) {
        case ArrayOfReferencesMember:
            IterateOverArray(ArrayOfReferencesIterator, it.ElementType, it.ElementCount, GetIteratorArray(it), sub);
            break;
        case ReferenceToArrayMember:
        case ReferenceToVariantArrayMember:
            IterateOverArray(ArrayOfObjectsIterator, it.ElementType, it.ElementCount, GetIteratorArray(it), sub);
            break;
        default:
            RIG_ERROR(DataTypeLogMessage, "Illegal iterator type (%d) in IterateOverSubMembers",
                      static_cast<int>(it.MemberKind));
            Empty(sub);
            break;
    }
}

void IterateOverElement(const member_iterator& it, member_iterator& sub) {
    switch (it.Kind) {
        // Kind 0 follows the pointer stored in the slot; the other kinds start at the element's
        // own bytes.
        case ArrayOfReferencesIterator: IterateOverMembers(it.Definition, GetIteratorObject(it), sub); break;
        case MembersIterator:
        case ArrayOfObjectsIterator: IterateOverMembers(it.Definition, it.Address, sub); break;
        default: Empty(sub); break;
    }
}

void* GetIteratorObject(const member_iterator& it) { return it.ObjectSlot ? LoadUnaligned<void*>(it.ObjectSlot) : nullptr; }

void* GetIteratorArray(const member_iterator& it) { return it.ArraySlot ? LoadUnaligned<void*>(it.ArraySlot) : nullptr; }

// Writes through the slot into the object, so the iterator itself is unchanged and can be passed
// as const.
void SetIteratorObject(const member_iterator& it, void* object) {
    if (it.ObjectSlot) {
        StoreUnaligned(it.ObjectSlot, object);
    }
}

void SetIteratorArray(const member_iterator& it, void* array) {
    if (it.ArraySlot) {
        StoreUnaligned(it.ArraySlot, array);
    }
}

bool FindMatchingMember(const data_type_definition* definition, void* object, const char* name, variant* result) {
    int32_t offset = 0;
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        if (StringsAreEqualLowercaseOrCallback(member->Name, name)) {
            if (result) {
                result->Type = member;
                result->Object = object ? static_cast<unsigned char*>(object) + offset : nullptr;
            }
            return true;
        }
        // The offset is the sum of the preceding member sizes: members of 4 and 8 bytes put the
        // third member at offset 12.
        offset += GetMemberTypeSize(*member);
    }
    if (result) {
        *result = variant{};
    }
    return false;
}

}  // namespace rig
