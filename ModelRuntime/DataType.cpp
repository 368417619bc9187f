/*
 * Describes record layouts as arrays of member definitions ending at EndMember, and derives from
 * them sizes, pointer presence, byte-swapping class, empty initialisation, structural equality and
 * in-place byte-order reversal. Inline members recurse into nested definitions with a depth
 * counter: at MAX_INLINE_DEPTH, TooDeep logs an error and the nested part counts as empty. Sizes
 * come from the MemberTypeInfo table times each member's array width, and members pack with no
 * padding. Equality keeps a chain of pairs already under comparison on the stack, so that
 * self-referencing types terminate. Reversal first builds one plan per call, as runs of bytes of
 * one swapping class, then picks the cheapest applicable way to swap every object in the array.
 */
#include "ModelRuntime/DataType.h"

#include <cstring>
#include <utility>

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Strings.h"
#include "ModelRuntime/Transform.h"

namespace rig {

// Each row is indexed by member type and gives unit sizes, a marshalling class and names, so the
// rows must stay in member-type order up to OnePastLastMemberType. References and inline members
// have class 0 and are never swapped.
const member_type_info MemberTypeInfo[OnePastLastMemberType] = {
    {0, 0, 0, "EndMember", ""},
    {0, 0, 0, "InlineMember", ""},
    {4, 8, 0, "ReferenceMember", "void *"},
    {8, 12, 4, "ReferenceToArrayMember", "void *"},
    {8, 12, 4, "ArrayOfReferencesMember", "void **"},
    {8, 16, 0, "VariantReferenceMember", "void *"},
    {0, 0, 0, "__REMOVED", "unsupported"},
    {12, 20, 4, "ReferenceToVariantArrayMember", "void *"},
    {4, 8, 4, "StringMember", "char *"},
    {68, 68, 4, "TransformMember", "rig_transform"},
    {4, 4, 4, "Real32Member", "rig_real32"},
    {1, 1, 1, "Int8Member", "rig_int8"},
    {1, 1, 1, "UInt8Member", "rig_uint8"},
    {1, 1, 1, "BinormalInt8Member", "rig_int8"},
    {1, 1, 1, "NormalUInt8Member", "rig_uint8"},
    {2, 2, 2, "Int16Member", "rig_int16"},
    {2, 2, 2, "UInt16Member", "rig_uint16"},
    {2, 2, 2, "BinormalInt16Member", "rig_int16"},
    {2, 2, 2, "NormalUInt16Member", "rig_uint16"},
    {4, 4, 4, "Int32Member", "rig_int32"},
    {4, 4, 4, "UInt32Member", "rig_uint32"},
    {2, 2, 2, "Real16Member", "rig_real16"},
    {4, 8, 0, "EmptyReferenceMember", "void *"},
};

namespace {

// At the limit the error is logged and callers treat the inline member as empty: size 0, no
// pointers, no marshalling.
bool TooDeep(int32_t depth) {
    if (depth < MAX_INLINE_DEPTH) {
        return false;
    }
    RIG_ERROR(DataTypeLogMessage, "Inline members nest deeper than %d levels", MAX_INLINE_DEPTH);
    return true;
}

int32_t TotalObjectSize(const data_type_definition* definition, int32_t depth);

// An inline member's size is its nested object's total. Any other member is its unit size times
// its array width: an Int16 member of width 3 gives 6, and an invalid type gives 0.
int32_t MemberTypeSize(const data_type_definition& member, int32_t depth) {
    if (member.Type == InlineMember) {
        return TooDeep(depth) ? 0 : TotalObjectSize(member.ReferenceType, depth + 1);
    }
    return GetMemberUnitSize(member) * GetMemberArrayWidth(member);
}

int32_t TotalObjectSize(const data_type_definition* definition, int32_t depth) {
    int32_t size = 0;
    // A null definition gives 0, and the walk stops at EndMember.
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        size += MemberTypeSize(*member, depth);
    }
    return size;
}

bool TypeHasPointersAt(const data_type_definition* definition, int32_t depth);

// Variant references and strings always hold pointers. Plain references and arrays hold them only
// when they name a target type, and every other type falls to false.
bool MemberHasPointersAt(const data_type_definition& member, int32_t depth) {
    switch (member.Type) {
        case VariantReferenceMember:
        case ReferenceToVariantArrayMember:
        case StringMember: return true;
        case ReferenceMember:
        case ReferenceToArrayMember:
        case ArrayOfReferencesMember: return member.ReferenceType != nullptr;
        case InlineMember: return !TooDeep(depth) && TypeHasPointersAt(member.ReferenceType, depth + 1);
        default: return false;
    }
}

bool TypeHasPointersAt(const data_type_definition* definition, int32_t depth) {
    // True as soon as any member, nested ones included, holds pointers.
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        if (MemberHasPointersAt(*member, depth)) {
            return true;
        }
    }
    return false;
}

int32_t ObjectMarshalling(const data_type_definition* definition, int32_t depth);

// An inline member contributes the OR of its nested members' classes.
int32_t MemberMarshalling(const data_type_definition& member, int32_t depth) {
    if (member.Type == InlineMember) {
        return TooDeep(depth) ? 0 : ObjectMarshalling(member.ReferenceType, depth + 1);
    }
    return IsValidMemberType(member.Type) ? MemberTypeInfo[member.Type].Marshalling : 0;
}

// Classes are ORed, so an object mixing 16-bit and 32-bit members ends up with more than one bit
// set, which IsMixedMarshalling detects.
int32_t ObjectMarshalling(const data_type_definition* definition, int32_t depth) {
    int32_t marshalling = 0;
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        marshalling |= MemberMarshalling(*member, depth);
    }
    return marshalling;
}

int32_t EmptyObject(const data_type_definition* definition, void* memory, int32_t depth);

// Transforms are set to the identity for every array element, and every other member gets value 0
// over its full size. The size is returned so that EmptyObject can advance; an inline member
// nested too deep writes nothing and returns 0.
int32_t EmptyMember(const data_type_definition& member, void* memory, int32_t depth) {
    if (member.Type == InlineMember) {
        return TooDeep(depth) ? 0 : EmptyObject(member.ReferenceType, memory, depth + 1);
    }
    const int32_t size = MemberTypeSize(member, depth);
    if (member.Type == TransformMember) {
        unsigned char* bytes = static_cast<unsigned char*>(memory);
        for (int32_t i = 0; i < GetMemberArrayWidth(member); ++i) {
            std::memcpy(bytes + i * sizeof(transform), &GlobalIdentityTransform, sizeof(transform));
        }
    } else {
        SetUInt8(size, 0, memory);
    }
    return size;
}

int32_t EmptyObject(const data_type_definition* definition, void* memory, int32_t depth) {
    int32_t written = 0;
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        // Each member starts where the previous one ended, matching the packing TotalObjectSize
        // assumes.
        written += EmptyMember(*member, static_cast<unsigned char*>(memory) + written, depth);
    }
    return written;
}

// The definitions being compared further up, so recursive types end.
struct compared_pair {
    const data_type_definition* A;
    const data_type_definition* B;
    // The enclosing comparison's pair, null at the top call. The chain lives only on the stack of
    // the nested Equal calls.
    const compared_pair* Outer;
};

void WarnSwitchable() {
    RIG_WARNING(NotImplementedLogMessage, "Switchable types no longer supported in Rig 2.7+");
}

bool Equal(const data_type_definition* a, const data_type_definition* b, bool withNames,
           const data_type_definition* excluded, const compared_pair* chain) {
    // The exclusion is tested before identity, so a b equal to excluded fails even when a == b.
    // Because excluded travels into every nested call, any reference of b to it fails the whole
    // comparison.
    if (excluded && b == excluded) {
        return false;
    }
    if (a == b) {
        return true;
    }
    // Two null definitions were already accepted by a == b, so this rejects only one null against
    // one non-null.
    if (!a || !b) {
        return false;
    }
    // A pair already being compared further up, in either order, is taken as equal. This ends the
    // recursion on cyclic types.
    for (const compared_pair* pair = chain; pair; pair = pair->Outer) {
        if ((pair->A == a && pair->B == b) || (pair->A == b && pair->B == a)) {
            return true;
        }
    }
    const compared_pair link = {a, b, chain};
    for (; a->Type != EndMember && b->Type != EndMember; ++a, ++b) {
        if (a->Type != b->Type || a->ArrayWidth != b->ArrayWidth) {
            return false;
        }
        if (withNames && StringDifference(a->Name, b->Name) != 0) {
            return false;
        }
        if (a->Type == SwitchableTypeMember) {
            WarnSwitchable();
            continue;
        }
        // Referenced types compare recursively. Two null references pass, because a == b.
        if (!Equal(a->ReferenceType, b->ReferenceType, withNames, excluded, &link)) {
            return false;
        }
    }
    // Both definitions must end together, so one that is longer than the other fails.
    return a->Type == EndMember && b->Type == EndMember;
}

// ---- Byte swapping ---------------------------------------------------------

void SwapMember(int32_t marshalling, unsigned char* bytes, int32_t byteCount) {
    // Other classes, such as 8-bit values or 0 for pointers, are left untouched.
    if (marshalling == Int32Marshalling) {
        Reverse32(byteCount, bytes);
    } else if (marshalling == Int16Marshalling) {
        Reverse16(byteCount, bytes);
    }
}

// What one object needs, found once per call: byte runs of one swapping class.
struct swap_run {
    // The byte offset of the run within one object.
    int32_t Offset;
    int32_t Bytes;
    int32_t Marshalling;
};

// Past this many runs the plan gives up and the member walk is used instead.
constexpr int32_t MAX_SWAP_RUNS = 32;

struct swap_plan {
    int32_t RunCount = 0;
    bool Overflow = false;  // more runs than fit: walk the members instead
    swap_run Runs[MAX_SWAP_RUNS];
};

// False when the inline nesting is too deep.
bool PlanObject(const data_type_definition* definition, int32_t& offset, swap_plan& plan, int32_t depth) {
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        if (member->Type == InlineMember) {
            if (TooDeep(depth) || !PlanObject(member->ReferenceType, offset, plan, depth + 1)) {
                return false;
            }
            continue;
        }
        const int32_t size = MemberTypeSize(*member, depth);
        const int32_t marshalling = MemberMarshalling(*member, depth);
        // 8-bit members, references and zero-sized members only advance the offset.
        if (size > 0 && (marshalling == Int16Marshalling || marshalling == Int32Marshalling)) {
            swap_run* last = plan.RunCount > 0 ? &plan.Runs[plan.RunCount - 1] : nullptr;
            if (last && last->Marshalling == marshalling && last->Offset + last->Bytes == offset) {
                last->Bytes += size;
            } else if (plan.RunCount < MAX_SWAP_RUNS) {
                plan.Runs[plan.RunCount++] = {offset, size, marshalling};
            } else {
                // Planning continues after an overflow so that offset still reaches the full
                // object size.
                plan.Overflow = true;
            }
        }
        offset += size;
    }
    return true;
}

// Objects of whole 32-bit words whose 32-bit values start on words and 16-bit
// values on half words are swapped word by word: each byte lane keeps its
// byte, takes it from its half word's other byte or from the word's mirror.
constexpr int32_t MAX_PLAN_WORDS = 16;

// One mask per 32-bit word, each selecting the byte lanes that are kept, swapped within their half
// word, or mirrored across the word.
struct word_plan {
    uint32_t Keep[MAX_PLAN_WORDS];
    uint32_t Half[MAX_PLAN_WORDS];
    uint32_t Word[MAX_PLAN_WORDS];
};

// Fails for objects that are not whole words or exceed MAX_PLAN_WORDS words, and for runs not
// aligned to their class. A 16-bit run at offset 1 fails, because the class doubles as the value's
// byte width.
bool PlanWords(const swap_plan& plan, int32_t objectSize, word_plan& words) {
    if (objectSize % 4 != 0 || objectSize / 4 > MAX_PLAN_WORDS) {
        return false;
    }
    unsigned char lanes[MAX_PLAN_WORDS * 4] = {};  // the swapping class of each byte
    for (int32_t r = 0; r < plan.RunCount; ++r) {
        const swap_run& run = plan.Runs[r];
        if (run.Offset % run.Marshalling != 0 || run.Bytes % run.Marshalling != 0) {
            return false;
        }
        std::memset(lanes + run.Offset, run.Marshalling, static_cast<size_t>(run.Bytes));
    }
    for (int32_t w = 0; w < objectSize / 4; ++w) {
        unsigned char keep[4], half[4], word[4];
        for (int32_t b = 0; b < 4; ++b) {
            const unsigned char lane = lanes[4 * w + b];
            keep[b] = lane == 0 ? 0xFF : 0;
            half[b] = lane == Int16Marshalling ? 0xFF : 0;
            word[b] = lane == Int32Marshalling ? 0xFF : 0;
        }
        // The mask bytes are copied in memory order, so each mask lines up with the object bytes
        // it will select whatever the machine's byte order.
        std::memcpy(&words.Keep[w], keep, 4);
        std::memcpy(&words.Half[w], half, 4);
        std::memcpy(&words.Word[w], word, 4);
    }
    return true;
}

// Shifts and masks only, so the loop over one object's words vectorises.
template <int32_t WORDS>
void SwapWords(unsigned char* bytes, int32_t count, const word_plan& plan) {
    // Local copies: the masks cannot alias the objects and stay in registers.
    uint32_t keep[WORDS], half[WORDS], word[WORDS];
    std::memcpy(keep, plan.Keep, sizeof(keep));
    std::memcpy(half, plan.Half, sizeof(half));
    std::memcpy(word, plan.Word, sizeof(word));
    for (int32_t i = 0; i < count; ++i, bytes += 4 * WORDS) {
        uint32_t x[WORDS];
        std::memcpy(x, bytes, sizeof(x));
        for (int32_t w = 0; w < WORDS; ++w) {
            // For bytes ABCD in memory, halves is BADC and mirror is DCBA, a full reversal. The
            // masks then pick, per byte, the original, the half-swapped or the mirrored byte.
            const uint32_t halves = ((x[w] & 0x00FF00FFu) << 8) | ((x[w] >> 8) & 0x00FF00FFu);
            const uint32_t mirror = (halves << 16) | (halves >> 16);
            x[w] = (x[w] & keep[w]) | (halves & half[w]) | (mirror & word[w]);
        }
        std::memcpy(bytes, x, sizeof(x));
    }
}

// The fold instantiates SwapWords for 1 to MAX_PLAN_WORDS words and runs only the one matching
// words.
template <int32_t... WORDS>
void SwapWordsOfSize(int32_t words, unsigned char* bytes, int32_t count, const word_plan& plan,
                     std::integer_sequence<int32_t, WORDS...>) {
    ((words == WORDS + 1 ? SwapWords<WORDS + 1>(bytes, count, plan) : void()), ...);
}

// The member walk, for types whose plan does not fit.
unsigned char* ReverseObject(const data_type_definition* definition, unsigned char* bytes, int32_t depth) {
    for (const data_type_definition* member = definition; member && member->Type != EndMember; ++member) {
        if (member->Type == InlineMember) {
            // Nested members continue from the returned pointer, so each object is walked exactly
            // once.
            bytes = ReverseObject(member->ReferenceType, bytes, depth + 1);
            continue;
        }
        const int32_t size = MemberTypeSize(*member, depth);
        SwapMember(MemberMarshalling(*member, depth), bytes, size);
        bytes += size;
    }
    return bytes;
}

}  // namespace

bool IsValidMemberType(int32_t type) { return type >= 0 && type < OnePastLastMemberType; }

int32_t GetMemberUnitSize(const data_type_definition& member) {
    return IsValidMemberType(member.Type) ? MemberTypeInfo[member.Type].UnitSize64 : 0;
}

// pointerSize is given in bits: 32 or 64 select a column, and any other value gives 0.
int32_t GetMemberUnitSizePlatform(member_type type, int32_t pointerSize) {
    if (!IsValidMemberType(type)) {
        return 0;
    }
    if (pointerSize == 32) {
        return MemberTypeInfo[type].UnitSize32;
    }
    return pointerSize == 64 ? MemberTypeInfo[type].UnitSize64 : 0;
}

int32_t GetMemberArrayWidth(const data_type_definition& member) {
    // A width of 0 means a single element.
    return member.ArrayWidth == 0 ? 1 : member.ArrayWidth;
}

int32_t GetMemberTypeSize(const data_type_definition& member) { return MemberTypeSize(member, 0); }

int32_t GetTotalObjectSize(const data_type_definition* definition) { return TotalObjectSize(definition, 0); }

bool MemberHasPointers(const data_type_definition& member) { return MemberHasPointersAt(member, 0); }

bool TypeHasPointers(const data_type_definition* definition) { return TypeHasPointersAt(definition, 0); }

int32_t GetMemberMarshalling(const data_type_definition& member) { return MemberMarshalling(member, 0); }

int32_t GetObjectMarshalling(const data_type_definition* definition) { return ObjectMarshalling(definition, 0); }

// True when more than one bit is set: 2 | 4 = 6 gives 6 & 5 = 4, mixed, while 4 & 3 = 0 is not.
// Zero is not mixed.
bool IsMixedMarshalling(int32_t marshalling) { return (marshalling & (marshalling - 1)) != 0; }

int32_t MakeEmptyDataTypeMember(const data_type_definition& member, void* memory) {
    return EmptyMember(member, memory, 0);
}

int32_t MakeEmptyDataTypeObject(const data_type_definition* definition, void* memory) {
    return EmptyObject(definition, memory, 0);
}

bool DataTypesAreEqual(const data_type_definition* a, const data_type_definition* b) {
    return Equal(a, b, false, nullptr, nullptr);
}

bool DataTypesAreEqualWithNames(const data_type_definition* a, const data_type_definition* b) {
    return Equal(a, b, true, nullptr, nullptr);
}

bool DataTypesAreEqualAndBDoesntInclude(const data_type_definition* a, const data_type_definition* b,
                                        const data_type_definition* excluded) {
    return Equal(a, b, false, excluded, nullptr);
}

// Returns a's first member after the prefix, or null. Types, widths and referenced types are
// compared, but names are not, and an empty prefix returns a itself.
const data_type_definition* DataTypeBeginsWith(const data_type_definition* a, const data_type_definition* prefix) {
    if (!a || !prefix) {
        return nullptr;
    }
    for (; a->Type != EndMember && prefix->Type != EndMember; ++a, ++prefix) {
        if (a->Type != prefix->Type || a->ArrayWidth != prefix->ArrayWidth) {
            return nullptr;
        }
        if (a->Type == SwitchableTypeMember) {
            WarnSwitchable();
            continue;
        }
        if (!DataTypesAreEqual(a->ReferenceType, prefix->ReferenceType)) {
            return nullptr;
        }
    }
    return prefix->Type == EndMember ? a : nullptr;
}

void ReverseTypeArray(const data_type_definition* definition, int32_t count, void* data) {
    swap_plan plan;
    int32_t objectSize = 0;
    // A zero count, null data, nesting that is too deep, or an object with no 16-bit or 32-bit
    // runs leaves the data unchanged.
    if (count <= 0 || !data || !PlanObject(definition, objectSize, plan, 0) || plan.RunCount == 0) {
        return;
    }
    unsigned char* bytes = static_cast<unsigned char*>(data);
    // When runs overflowed the plan, each object is walked member by member.
    if (plan.Overflow) {
        for (int32_t i = 0; i < count; ++i) {
            bytes = ReverseObject(definition, bytes, 0);
        }
        return;
    }
    // One run over the whole object: the objects are one run too.
    if (plan.RunCount == 1 && plan.Runs[0].Offset == 0 && plan.Runs[0].Bytes == objectSize) {
        // A 64-bit total keeps objectSize * count from overflowing.
        const int64_t total = static_cast<int64_t>(objectSize) * count;
        if (plan.Runs[0].Marshalling == Int32Marshalling) {
            Reverse32(total, bytes);
        } else {
            Reverse16(total, bytes);
        }
        return;
    }
    word_plan words;
    // Word masks handle mixed classes in one pass per word when the object qualifies.
    if (PlanWords(plan, objectSize, words)) {
        SwapWordsOfSize(objectSize / 4, bytes, count, words, std::make_integer_sequence<int32_t, MAX_PLAN_WORDS>());
        return;
    }
    // The last resort swaps each planned run of each object in turn.
    for (int32_t i = 0; i < count; ++i, bytes += objectSize) {
        for (int32_t r = 0; r < plan.RunCount; ++r) {
            const swap_run& run = plan.Runs[r];
            SwapMember(run.Marshalling, bytes + run.Offset, run.Bytes);
        }
    }
}

}  // namespace rig
