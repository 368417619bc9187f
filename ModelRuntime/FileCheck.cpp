/*
 * Checks a loaded file's type definitions, and the object graph reachable from a root, against the
 * address ranges of its loaded sections, so that nothing outside them is read. BeginFileCheck
 * records each loaded section's range sorted by address. CheckFileType and CheckFileObjects then
 * walk types and objects, and EndFileCheck releases everything the checker allocated. Each type is
 * checked once and memoised with its size, its alignment and the offsets of the pointer slots in
 * its objects, and references met on the way go onto pending stacks instead of being followed
 * recursively. Objects are deduplicated by address, type and count, and any failure sets a sticky
 * Failed flag that the results report.
 */
#include "ModelRuntime/FileCheck.h"

#include <algorithm>
#include <cstring>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Unaligned.h"

namespace rig {

namespace {

// Each pointer member takes this many bytes in the loaded data; it is also the alignment of
// one-pointer types and of pointer tables.
constexpr int64_t POINTER = sizeof(void*);

// Appends to a growable array that starts at 64 entries and doubles, so a full array of 64 becomes
// 128 and keeps its first 64 items. When allocation fails it returns false and leaves items, count
// and capacity untouched, so the caller still owns the old buffer.
template <typename T>
bool Push(T*& items, int32_t& count, int32_t& capacity, const T& item) {
    if (count == capacity) {
        const int32_t grown = capacity == 0 ? 64 : capacity * 2;
        T* larger = static_cast<T*>(RIG_ALLOCATE(alignof(T), static_cast<int64_t>(grown) * sizeof(T)));
        if (!larger) {
            return false;
        }
        if (count > 0) {
            std::memcpy(larger, items, static_cast<size_t>(count) * sizeof(T));
        }
        if (items) {
            RIG_DEALLOCATE(items);
        }
        items = larger;
        capacity = grown;
    }
    items[count++] = item;
    return true;
}

// Sets the sticky Failed flag and returns false, so callers can write return Fail(checker);
// CheckTypeAndReferences and CheckFileObjects read that flag for their own results.
bool Fail(file_checker& checker) {
    checker.Failed = true;
    return false;
}

// The size is compared with End - begin rather than added to begin, so a huge size cannot wrap.
// For a range [1000, 1100), begin 1090 fits with size 10 but not with size 11, and begin 1100 fits
// with size 0.
bool Within(const section_range& range, uintptr_t begin, int64_t size) {
    return begin >= range.Begin && begin <= range.End && size >= 0 && static_cast<uint64_t>(size) <= range.End - begin;
}

// The loaded section holding [address, address + size), or null.
section_range* RangeAt(file_checker& checker, const void* address, int64_t size) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(address);
    // The last hit is tried first, because consecutive lookups usually fall in the same section.
    if (checker.LastRange && Within(*checker.LastRange, begin, size)) {
        return checker.LastRange;
    }
    // Binary search for the first range whose End is not below the address; BeginFileCheck keeps
    // Ranges sorted by Begin.
    int32_t low = 0;
    int32_t high = checker.RangeCount;
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (checker.Ranges[middle].End < begin) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Ranges never overlap; an address at the end of one may be the start of the next.
    for (int32_t i = low; i < checker.RangeCount && checker.Ranges[i].Begin <= begin; ++i) {
        if (Within(checker.Ranges[i], begin, size)) {
            // The cached pointer stays valid because Ranges is allocated only once, in
            // BeginFileCheck.
            checker.LastRange = &checker.Ranges[i];
            return checker.LastRange;
        }
    }
    return nullptr;
}

// A text must end inside the section it starts in.
bool TextInFile(file_checker& checker, const char* text) {
    section_range* range = RangeAt(checker, text, 1);
    if (!range) {
        return false;
    }
    // The section is scanned backwards once for its last zero byte, and the result is cached. With
    // a 100-byte section at 1000 whose last zero is at offset 97, LastTerminator becomes 1097, so
    // a text starting at 1098 fails.
    if (!range->TerminatorFound) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(range->Begin);
        for (uintptr_t offset = range->End - range->Begin; offset > 0; --offset) {
            if (bytes[offset - 1] == 0) {
                range->LastTerminator = range->Begin + offset - 1;
                break;
            }
        }
        range->TerminatorFound = true;
    }
    // When the section holds no zero byte, LastTerminator keeps the 0 set by BeginFileCheck, and
    // every text in that section fails.
    return range->LastTerminator >= reinterpret_cast<uintptr_t>(text);
}

// Where an address lies, for messages: its section and offset there (-1 and 0 outside).
rig_reference Where(file_checker& checker, const void* address) {
    // A size of 0 lets an address just past a section's last byte still resolve to that section.
    const section_range* range = RangeAt(checker, address, 0);
    return range ? rig_reference{static_cast<uint32_t>(range->SectionIndex),
                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - range->Begin)}
                 : rig_reference{0xFFFFFFFFu, 0};
}

// These kinds start with pointers: each one becomes a checked slot, and MemberAlignment gives them
// 4-byte alignment.
bool IsPointerKind(int32_t kind) {
    switch (kind) {
        case ReferenceMember:
        case ReferenceToArrayMember:
        case ArrayOfReferencesMember:
        case VariantReferenceMember:
        case ReferenceToVariantArrayMember:
        case StringMember:
        case EmptyReferenceMember: return true;
        default: return false;
    }
}

// Packed records put every value of 4 bytes or more on 4 bytes.
int32_t MemberAlignment(int32_t kind) {
    if (IsPointerKind(kind)) {
        return 4;
    }
    // For example, an 8-byte unit aligns on 4, a 2-byte unit on 2 and a 0-byte unit on 1.
    const int32_t unit = MemberTypeInfo[kind].UnitSize64;
    return unit >= 4 ? 4 : unit > 0 ? unit : 1;
}

// Use this only for types that CheckType has already completed; the lookup result is used
// directly.
const checked_type* Checked(const file_checker& checker, const data_type_definition* type) {
    return checker.Types.Find(type)->EntryData;
}

const checked_type* CheckType(file_checker& checker, const data_type_definition* type, int32_t depth);

// The size of an inline member's type, checked first; -1 when it is bad.
int64_t InlineSize(file_checker& checker, const data_type_definition* member, int32_t depth) {
    // An inline member without a type adds no bytes.
    if (!member->ReferenceType) {
        return 0;
    }
    // Inline types are checked recursively, one level deeper, because the outer type's size and
    // slots need them at once.
    const checked_type* inner = CheckType(checker, member->ReferenceType, depth + 1);
    return inner ? inner->Size : -1;
}

const checked_type* CheckType(file_checker& checker, const data_type_definition* type, int32_t depth) {
    // Types is the memo. A completed type returns its info, while an entry with null data is still
    // being checked further up the stack, so reaching it again is an inline cycle.
    if (auto* found = checker.Types.Find(type)) {
        if (!found->EntryData) {
            RIG_ERROR(DataTypeLogMessage, "A type definition at section %d offset %u includes itself inline",
                      static_cast<int>(Where(checker, type).SectionIndex), Where(checker, type).Offset);
            Fail(checker);
        }
        return found->EntryData;
    }
    // Inline nesting is followed by recursion, so its depth is capped.
    if (depth >= MAX_INLINE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "Inline members nest deeper than %d levels", MAX_INLINE_DEPTH);
        Fail(checker);
        return nullptr;
    }
    const section_range* section = RangeAt(checker, type, sizeof(data_type_definition));
    // The definition's first record must lie in a section and be aligned before any of its fields
    // is read.
    if (!section || reinterpret_cast<uintptr_t>(type) % alignof(data_type_definition) != 0) {
        RIG_ERROR(DataTypeLogMessage, "A type definition does not lie in a loaded section");
        Fail(checker);
        return nullptr;
    }
    // In progress: met again through an Inline member, it is a cycle.
    auto* entry = checker.Types.Insert(type, nullptr);
    if (!entry) {
        Fail(checker);
        return nullptr;
    }
    int64_t size = 0;
    int32_t alignment = 1;
    const data_type_definition* member = type;
    for (;; ++member) {
        // Each member record is bounds-checked against its section before its fields are read, so
        // a definition that runs off the section's end without an EndMember fails.
        if (reinterpret_cast<uintptr_t>(member + 1) > section->End) {
            RIG_ERROR(DataTypeLogMessage, "The type definition at section %d offset %u has no end record",
                      section->SectionIndex, Where(checker, type).Offset);
            return Fail(checker), nullptr;
        }
        const int32_t kind = member->Type;
        if (kind == EndMember) {
            break;
        }
        if (!IsValidMemberType(kind) || member->ArrayWidth < 0) {
            RIG_ERROR(DataTypeLogMessage,
                      "The type definition at section %d offset %u has a member of kind %d and width %d",
                      section->SectionIndex, Where(checker, type).Offset, static_cast<int>(kind),
                      static_cast<int>(member->ArrayWidth));
            return Fail(checker), nullptr;
        }
        if (kind == SwitchableTypeMember) {
            // A switchable member only produces a warning; it is then sized like any other member.
            RIG_WARNING(NotImplementedLogMessage, "Switchable types no longer supported in Rig 2.7+");
        }
        if (member->Name && !TextInFile(checker, member->Name)) {
            RIG_ERROR(DataTypeLogMessage,
                      "The type definition at section %d offset %u has a member name outside the loaded sections",
                      section->SectionIndex, Where(checker, type).Offset);
            return Fail(checker), nullptr;
        }
        int64_t memberSize = 0;
        if (kind == InlineMember) {
            memberSize = InlineSize(checker, member, depth);
            if (memberSize < 0) {
                return nullptr;
            }
        } else {
            alignment = std::max(alignment, MemberAlignment(kind));
            memberSize = static_cast<int64_t>(MemberTypeInfo[kind].UnitSize64) * GetMemberArrayWidth(*member);
            const data_type_definition* referenced = member->ReferenceType;  // a packed member: copied, not bound
            // The referenced type is queued for CheckTypeAndReferences rather than checked
            // recursively, since references may form cycles and long chains.
            if (referenced &&
                !Push(checker.PendingTypes, checker.PendingTypeCount, checker.PendingTypeCapacity, referenced)) {
                return Fail(checker), nullptr;
            }
        }
        if (kind == InlineMember && member->ReferenceType) {
            // InlineSize has put the inner type in the memo by now, so its alignment can raise the
            // outer one.
            alignment = std::max(alignment, Checked(checker, member->ReferenceType)->Alignment);
        }
        size += memberSize;
        // The running total is tested after every member, so Size always fits checked_type's int32
        // field.
        if (size > INT32_MAX) {
            RIG_ERROR(DataTypeLogMessage,
                      "The type definition at section %d offset %u describes objects larger than 2 GB",
                      section->SectionIndex, Where(checker, type).Offset);
            return Fail(checker), nullptr;
        }
    }
    // The slots to check in each object: pointer members, and inline members' slots and curves.
    int32_t slotCount = 0;
    // A second pass over the records, which are now validated, counts the slots. An inline member
    // adds its inner type's slots, plus one more slot when that type is a curve.
    for (const data_type_definition* m = type; m->Type != EndMember; ++m) {
        if (IsPointerKind(m->Type)) {
            ++slotCount;
        } else if (m->Type == InlineMember && m->ReferenceType) {
            const checked_type* inner = Checked(checker, m->ReferenceType);
            slotCount += inner->SlotCount + (inner->IsCurve2 ? 1 : 0);
        }
    }
    // The slots sit in the same block right after the checked_type, so the single deallocation in
    // FreeCheckedTypes frees both.
    checked_type* info = static_cast<checked_type*>(RIG_ALLOCATE(
        alignof(checked_type), sizeof(checked_type) + static_cast<int64_t>(slotCount) * sizeof(checked_slot)));
    if (!info) {
        return Fail(checker), nullptr;
    }
    info->SlotCount = slotCount;
    info->Slots = reinterpret_cast<checked_slot*>(info + 1);
    int32_t filled = 0;
    // Offsets add up member sizes with no padding, as in the packed records. If the members before
    // an inline member take 20 bytes and its type has a slot at offset 4, the copied slot lands at
    // 24.
    int32_t offset = 0;
    for (const data_type_definition* m = type; m->Type != EndMember; ++m) {
        if (IsPointerKind(m->Type)) {
            info->Slots[filled++] = {offset, m->Type, GetMemberArrayWidth(*m), m->ReferenceType};
            offset += MemberTypeInfo[m->Type].UnitSize64 * GetMemberArrayWidth(*m);
        } else if (m->Type == InlineMember) {
            if (m->ReferenceType) {
                const checked_type* inner = Checked(checker, m->ReferenceType);
                for (int32_t i = 0; i < inner->SlotCount; ++i) {
                    info->Slots[filled] = inner->Slots[i];
                    info->Slots[filled++].Offset += offset;
                }
                // The curve slot comes after the inner type's copied slots. The inline curve's
                // variant is therefore checked, and its data type memoised, before CheckCurve
                // reads them.
                if (inner->IsCurve2) {
                    info->Slots[filled++] = {offset, CURVE_SLOT, 1, nullptr};
                }
                offset += inner->Size;
            }
        } else {
            offset += MemberTypeInfo[m->Type].UnitSize64 * GetMemberArrayWidth(*m);
        }
    }
    info->Size = static_cast<int32_t>(size);
    // A type of one pointer is read as a pointer array (texts, references).
    const bool onePointer =
        (type[0].Type == StringMember || type[0].Type == ReferenceMember || type[0].Type == EmptyReferenceMember) &&
        GetMemberArrayWidth(type[0]) == 1 && type[1].Type == EndMember;
    info->Alignment = onePointer ? static_cast<int32_t>(POINTER) : alignment;
    // A type made of exactly one variant reference is a curve; CheckCurve runs on each such object
    // after its slots.
    info->IsCurve2 =
        type[0].Type == VariantReferenceMember && GetMemberArrayWidth(type[0]) == 1 && type[1].Type == EndMember;
    // The format is found lazily by CurveFormatOf, and only for types that turn out to be curve
    // data types.
    info->CurveFormat = -1;
    info->CurveFormatKnown = false;
    // Only here does the memo entry stop marking the type as in progress.
    entry->EntryData = info;
    return info;
}

// A type and every type its members refer to, without recursing along
// references (those may form cycles and long chains).
const checked_type* CheckTypeAndReferences(file_checker& checker, const data_type_definition* type) {
    const checked_type* info = CheckType(checker, type, 0);
    // The pending stack is drained last in, first out. Types already in the memo return at once,
    // so reference cycles terminate.
    while (info && checker.PendingTypeCount > 0) {
        const data_type_definition* next = checker.PendingTypes[--checker.PendingTypeCount];
        if (!CheckType(checker, next, 0)) {
            return nullptr;
        }
    }
    // The sticky flag decides the result, so a failure recorded anywhere in the drained chain is
    // reported.
    return checker.Failed ? nullptr : info;
}

// Computes a data type's curve format once and caches it in the type's checked_type; the cast is
// needed because checked types are handed out as const. CheckCurve treats a negative result as an
// unknown format.
int32_t CurveFormatOf(const data_type_definition* type, const checked_type* info) {
    checked_type* mutableInfo = const_cast<checked_type*>(info);
    if (!info->CurveFormatKnown) {
        mutableInfo->CurveFormat = static_cast<int8_t>(CurveFindFormatFromDefinition(type));
        mutableInfo->CurveFormatKnown = true;
    }
    return info->CurveFormat;
}

bool Schedule(file_checker& checker, const data_type_definition* type, const checked_type* info, uint8_t* address,
              int32_t count) {
    // Queues count objects at the address for CheckFileObjects. Null pointers, empty arrays and
    // types with no slots and no curve check need no walk.
    if (!address || count == 0 || (info->SlotCount == 0 && !info->IsCurve2)) {
        return true;
    }
    const checked_object_key key = {address, type, count};
    // A key already present was queued before, which stops cycles and repeats.
    if (checker.Objects.Find(key)) {
        return true;
    }
    // The key is recorded before it is pushed, so an object that is still pending is never queued
    // twice.
    if (!checker.Objects.Insert(key, 0)) {
        return Fail(checker);
    }
    return Push(checker.PendingObjects, checker.PendingObjectCount, checker.PendingObjectCapacity,
                pending_object{type, info, address, count}) ||
           Fail(checker);
}

// An untyped pointer only has to lie in some loaded section; because the size is 0, it may also
// sit just past a section's last byte.
bool CheckPointer(file_checker& checker, const void* pointer, const char* what) {
    if (pointer && !RangeAt(checker, pointer, 0)) {
        RIG_ERROR(DataTypeLogMessage, "%s points outside the loaded sections", what);
        return Fail(checker);
    }
    return true;
}

bool CheckTypePointer(file_checker& checker, const data_type_definition* type) {
    // A null type passes; a non-null one must check together with every type it refers to.
    return !type || CheckTypeAndReferences(checker, type) || Fail(checker);
}

// `count` objects of a type at a pointer: inside a loaded section, then walked.
bool CheckTarget(file_checker& checker, const data_type_definition* type, void* pointer, int64_t count,
                 const char* what) {
    if (!pointer) {
        // A null pointer is accepted only for zero elements.
        if (count > 0) {
            RIG_ERROR(DataTypeLogMessage, "%s of %lld elements has no data", what, static_cast<long long>(count));
            return Fail(checker);
        }
        return true;
    }
    // Counts above INT32_MAX are refused, so the int32 cast passed to Schedule keeps the value.
    if (count < 0 || count > INT32_MAX || !type) {
        RIG_ERROR(DataTypeLogMessage, "%s of %lld elements has no type or a bad count", what,
                  static_cast<long long>(count));
        return Fail(checker);
    }
    const checked_type* info = CheckTypeAndReferences(checker, type);
    if (!info) {
        return Fail(checker);
    }
    // Alignment is tested after the type check because it comes from the checked type: POINTER for
    // one-pointer types, at most 4 otherwise.
    if (reinterpret_cast<uintptr_t>(pointer) % static_cast<uintptr_t>(info->Alignment) != 0) {
        RIG_ERROR(DataTypeLogMessage, "%s starts at an address that is not a multiple of %d", what,
                  static_cast<int>(info->Alignment));
        return Fail(checker);
    }
    // Size and count are each at most INT32_MAX, so their product fits in int64; the whole array
    // must lie within one section.
    if (!RangeAt(checker, pointer, static_cast<int64_t>(info->Size) * count)) {
        RIG_ERROR(DataTypeLogMessage, "%s of %lld elements of %d bytes lies outside the loaded sections", what,
                  static_cast<long long>(count), static_cast<int>(info->Size));
        return Fail(checker);
    }
    return Schedule(checker, type, info, static_cast<uint8_t*>(pointer), static_cast<int32_t>(count));
}

// A curve's record was checked as its variant; its Format byte must be that
// of its data type, or for an unknown data type one that reads as the identity.
bool CheckCurve(file_checker& checker, const uint8_t* object) {
    // A curve object is laid out as a variant, with its data type pointer at offset 0 and its
    // record pointer at POINTER. The variant slot has already checked both.
    const data_type_definition* dataType = LoadUnaligned<const data_type_definition*>(object);
    const uint8_t* record = LoadUnaligned<const uint8_t*>(object + POINTER);
    if (!record) {
        return true;
    }
    // The variant slot ran CheckTarget on this data type, which is non-null whenever the record
    // is, so the type is in the memo.
    const checked_type* info = Checked(checker, dataType);
    const int32_t format = CurveFormatOf(dataType, info);
    // A zero-size data type has no byte to read, so stored becomes -1, which the test below always
    // rejects.
    const int32_t stored = info->Size > 0 ? record[0] : -1;
    // For a known format the byte must match it: format 3 needs a first byte of 3. For an unknown
    // format the byte must be CurveFormatCount or more.
    if (format >= 0 ? stored != format : (stored >= 0 && stored < CurveFormatCount) || stored < 0) {
        RIG_ERROR(DataTypeLogMessage, "Curve data stored as format %d has the data type of format %d",
                  static_cast<int>(stored), static_cast<int>(format));
        return Fail(checker);
    }
    return true;
}

// One object a reference points to, or any place in a loaded section for an untyped one.
bool CheckReference(file_checker& checker, const data_type_definition* type, void* target) {
    // A typed reference is one object of that type, or no object when it is null.
    return type ? CheckTarget(checker, type, target, target ? 1 : 0, "A reference")
                : CheckPointer(checker, target, "An untyped reference");
}

// Checks one slot of an object according to its kind. Pointers are read with LoadUnaligned because
// packed records place them on 4-byte boundaries.
bool CheckSlot(file_checker& checker, const checked_slot& slot, uint8_t* at) {
    const int32_t width = slot.Width;
    switch (slot.Kind) {
        case CURVE_SLOT: return CheckCurve(checker, at);
        case ReferenceMember:
            // A slot of width n holds n consecutive pointers.
            for (int32_t i = 0; i < width; ++i) {
                if (!CheckReference(checker, slot.ReferenceType, LoadUnaligned<void*>(at + i * POINTER))) {
                    return false;
                }
            }
            return true;
        case EmptyReferenceMember:
            for (int32_t i = 0; i < width; ++i) {
                if (!CheckPointer(checker, LoadUnaligned<void*>(at + i * POINTER), "An empty reference")) {
                    return false;
                }
            }
            return true;
        case StringMember:
            for (int32_t i = 0; i < width; ++i) {
                const char* text = LoadUnaligned<const char*>(at + i * POINTER);
                if (text && !TextInFile(checker, text)) {
                    RIG_ERROR(DataTypeLogMessage, "A text lies outside the loaded sections");
                    return Fail(checker);
                }
            }
            return true;
        case ReferenceToArrayMember: {
            // The first (count, pointer) pair holds count x width elements, as the member iterator reads it.
            const int64_t count = static_cast<int64_t>(LoadUnaligned<int32_t>(at)) * width;
            // The array pointer follows the 4-byte count directly, as the packed layout stores it.
            void* array = LoadUnaligned<void*>(at + 4);
            return slot.ReferenceType ? CheckTarget(checker, slot.ReferenceType, array, count, "An array")
                                      : CheckPointer(checker, array, "An untyped array");
        }
        case ArrayOfReferencesMember: {
            const int64_t count = static_cast<int64_t>(LoadUnaligned<int32_t>(at)) * width;
            uint8_t* pointers = LoadUnaligned<uint8_t*>(at + 4);
            // The pointer table itself must be pointer-aligned and fit within one section before
            // any entry is read from it.
            if (count < 0 || (count > 0 && (!pointers || !RangeAt(checker, pointers, count * POINTER) ||
                                            reinterpret_cast<uintptr_t>(pointers) % POINTER != 0))) {
                RIG_ERROR(DataTypeLogMessage, "An array of %lld references lies outside the loaded sections",
                          static_cast<long long>(count));
                return Fail(checker);
            }
            for (int64_t i = 0; i < count; ++i) {
                if (!CheckReference(checker, slot.ReferenceType, LoadUnaligned<void*>(pointers + i * POINTER))) {
                    return false;
                }
            }
            return true;
        }
        case VariantReferenceMember:
            for (int32_t i = 0; i < width; ++i) {
                // Each variant is a (type, object) pair of two pointers; the type is checked
                // first, because it sizes the object.
                const uint8_t* pair = at + i * 2 * POINTER;
                const data_type_definition* type = LoadUnaligned<const data_type_definition*>(pair);
                void* object = LoadUnaligned<void*>(pair + POINTER);
                if (!CheckTypePointer(checker, type) ||
                    !CheckTarget(checker, type, object, object ? 1 : 0, "A variant")) {
                    return false;
                }
            }
            return true;
        case ReferenceToVariantArrayMember: {
            // The layout is a type pointer, then a 4-byte count at POINTER, then the array pointer
            // at POINTER + 4. The count is multiplied by the width, as for the other arrays.
            const data_type_definition* type = LoadUnaligned<const data_type_definition*>(at);
            return CheckTypePointer(checker, type) &&
                   CheckTarget(checker, type, LoadUnaligned<void*>(at + POINTER + 4),
                               static_cast<int64_t>(LoadUnaligned<int32_t>(at + POINTER)) * width, "A variant array");
        }
        default: return true;
    }
}

// Checks each slot of one object in order, then runs the object's own curve check when its type is
// a curve. The curve check comes last, so its variant slot has already been checked.
bool CheckObject(file_checker& checker, const checked_type* info, uint8_t* object) {
    for (int32_t i = 0; i < info->SlotCount; ++i) {
        const checked_slot& slot = info->Slots[i];
        uint8_t* at = object + slot.Offset;
        // The common cases first: a null slot, and a text in the section the last lookup found.
        if (slot.Width == 1 && (slot.Kind == StringMember || slot.Kind == ReferenceMember)) {
            const uintptr_t pointer = LoadUnaligned<uintptr_t>(at);
            const section_range* last = checker.LastRange;
            // For texts in LastRange, this shortcut gives the answer TextInFile would give,
            // without a lookup.
            if (pointer == 0 || (slot.Kind == StringMember && last && last->TerminatorFound && pointer >= last->Begin &&
                                 pointer <= last->LastTerminator)) {
                continue;
            }
        }
        if (!CheckSlot(checker, slot, at)) {
            return false;
        }
    }
    return !info->IsCurve2 || CheckCurve(checker, object);
}

}  // namespace

// Orders keys by address, then type, then count. The Objects tree therefore treats the same memory
// under another type or count as a separate key, and checks it again.
bool checked_object_less::operator()(const checked_object_key& a, const checked_object_key& b) const {
    if (a.Address != b.Address) {
        return reinterpret_cast<uintptr_t>(a.Address) < reinterpret_cast<uintptr_t>(b.Address);
    }
    if (a.Type != b.Type) {
        return reinterpret_cast<uintptr_t>(a.Type) < reinterpret_cast<uintptr_t>(b.Type);
    }
    return a.Count < b.Count;
}

// Resets the checker and records the range of each loaded section, so every check starts here. It
// returns false only when the range array cannot be allocated.
bool BeginFileCheck(const file& file, file_checker& checker) {
    std::memset(&checker, 0, sizeof(checker));
    checker.File = &file;
    checker.Types.Initialize();
    checker.Objects.Initialize();
    if (file.SectionCount > 0) {
        checker.Ranges = static_cast<section_range*>(
            RIG_ALLOCATE(alignof(section_range), static_cast<int64_t>(file.SectionCount) * sizeof(section_range)));
        if (!checker.Ranges) {
            return false;
        }
    }
    const rig_section* table = GetRIGSectionArray(*file.Header);
    for (int32_t i = 0; i < file.SectionCount; ++i) {
        // Unloaded sections get no range, so any pointer into them fails every lookup.
        if (!file.Sections[i]) {
            continue;
        }
        const uintptr_t begin = reinterpret_cast<uintptr_t>(file.Sections[i]);
        // Insertion by address: the lookups search the ranges.
        int32_t at = checker.RangeCount++;
        while (at > 0 && checker.Ranges[at - 1].Begin > begin) {
            checker.Ranges[at] = checker.Ranges[at - 1];
            --at;
        }
        // Each range covers the expanded size from the section table. LastTerminator starts at 0,
        // and the terminator scan has not yet been done.
        checker.Ranges[at] = {begin, begin + table[i].ExpandedDataSize, 0, i, false};
    }
    return true;
}

namespace {

// Recurses on left children and loops along right ones. Entries left null by a failed type check
// hold nothing to free.
void FreeCheckedTypes(file_checker::type_tree::entry* node) {
    while (node) {
        FreeCheckedTypes(node->Left);
        if (node->EntryData) {
            RIG_DEALLOCATE(node->EntryData);
        }
        node = file_checker::type_tree::Right(node);
    }
}

}  // namespace

// Releases everything that BeginFileCheck and the checks allocated, then zeroes the checker so
// that it can be begun again.
void EndFileCheck(file_checker& checker) {
    FreeCheckedTypes(checker.Types.Root);
    checker.Types.Free();
    checker.Objects.Free();
    if (checker.Ranges) {
        RIG_DEALLOCATE(checker.Ranges);
    }
    if (checker.PendingTypes) {
        RIG_DEALLOCATE(checker.PendingTypes);
    }
    if (checker.PendingObjects) {
        RIG_DEALLOCATE(checker.PendingObjects);
    }
    std::memset(&checker, 0, sizeof(checker));
}

// Checks a type and every type reachable from it; the result is null when this check or any
// earlier step has failed.
const checked_type* CheckFileType(file_checker& checker, const data_type_definition* type) {
    return CheckTypeAndReferences(checker, type);
}

// Checks count root objects, then drains the pending stack until every reachable object has been
// checked or one fails.
bool CheckFileObjects(file_checker& checker, const data_type_definition* type, void* objects, int32_t count) {
    if (!CheckTarget(checker, type, objects, count, "The root object")) {
        return false;
    }
    while (checker.PendingObjectCount > 0) {
        // The entry is copied out because CheckObject may push more objects, and Push can move the
        // array.
        const pending_object next = checker.PendingObjects[--checker.PendingObjectCount];
        for (int32_t i = 0; i < next.Count; ++i) {
            // Array elements are Size bytes apart, since the packed layout puts no padding between
            // them.
            if (!CheckObject(checker, next.Info, next.Address + static_cast<int64_t>(i) * next.Info->Size)) {
                return false;
            }
        }
    }
    // Failed is sticky, so a failure recorded anywhere during the walk decides the result.
    return !checker.Failed;
}

}  // namespace rig
