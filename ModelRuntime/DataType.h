#pragma once
// Self-describing data types. A data type definition is an array of member
// records ended by an EndMember record; objects of model files and the
// runtime's own records are described this way, and the queries here size,
// compare, empty and byte-swap typed objects.
//
// On this host the records are laid out as written for 64-bit pointers:
// packed to 4 bytes, a counted array is a 32-bit count followed by a pointer
// at +4. Such pointers may lie at 4-aligned addresses: read them only through
// the packed members or memcpy.

#include <cstdint>

namespace rig {

enum member_type : int32_t {
    EndMember = 0,
    InlineMember = 1,
    ReferenceMember = 2,
    ReferenceToArrayMember = 3,    // count, pointer
    ArrayOfReferencesMember = 4,   // count, pointer to pointers
    VariantReferenceMember = 5,    // type pointer, object pointer
    SwitchableTypeMember = 6,      // removed
    ReferenceToVariantArrayMember = 7,  // type pointer, count, pointer
    StringMember = 8,
    TransformMember = 9,
    Real32Member = 10,
    Int8Member = 11,
    UInt8Member = 12,
    BinormalInt8Member = 13,  // signed, stands for [-1, 1]
    NormalUInt8Member = 14,   // unsigned, stands for [0, 1]
    Int16Member = 15,
    UInt16Member = 16,
    BinormalInt16Member = 17,
    NormalUInt16Member = 18,
    Int32Member = 19,
    UInt32Member = 20,
    Real16Member = 21,
    EmptyReferenceMember = 22,
    OnePastLastMemberType,
    Bool32Member = Int32Member,
};

#pragma pack(push, 4)

struct data_type_definition {
    member_type Type = EndMember;
    const char* Name = nullptr;                           // may be null
    const data_type_definition* ReferenceType = nullptr;  // of references, arrays and inline members
    int32_t ArrayWidth = 0;                               // 0 means 1
    int32_t Extra[3] = {};                                // carried along
    uintptr_t Ignored__Ignored = 0;                       // carried along
};

struct variant {
    const data_type_definition* Type = nullptr;
    void* Object = nullptr;
};

#pragma pack(pop)

static_assert(sizeof(data_type_definition) == 44 && alignof(data_type_definition) == 4);
static_assert(__builtin_offsetof(data_type_definition, Type) == 0);
static_assert(__builtin_offsetof(data_type_definition, Name) == 4);
static_assert(__builtin_offsetof(data_type_definition, ReferenceType) == 12);
static_assert(__builtin_offsetof(data_type_definition, ArrayWidth) == 20);
static_assert(__builtin_offsetof(data_type_definition, Extra) == 24);
static_assert(__builtin_offsetof(data_type_definition, Ignored__Ignored) == 36);
static_assert(sizeof(variant) == 16 && __builtin_offsetof(variant, Object) == 8);

// Byte-swapping classes, OR-ed over an object's members.
enum marshalling_class : int32_t {
    NoMarshalling = 0,
    Int8Marshalling = 1,
    Int16Marshalling = 2,
    Int32Marshalling = 4,
};

struct member_type_info {
    int32_t UnitSize32;  // with 32-bit pointers
    int32_t UnitSize64;  // with 64-bit pointers: this host
    int32_t Marshalling;
    const char* Name;
    const char* TypeText;
};
extern const member_type_info MemberTypeInfo[OnePastLastMemberType];

// Inline members nest at most this deep; sizing, marshalling, emptying and
// byte-swapping log a DataType error and stop beyond it.
constexpr int32_t MAX_INLINE_DEPTH = 32;
// References are followed at most this deep by the tree conversions, which
// walk a tree recursively; a deeper file fails to convert with an error.
constexpr int32_t MAX_TREE_DEPTH = 1024;

bool IsValidMemberType(int32_t type);
// This host's unit size (the 64-bit column); 0 for a type out of range.
int32_t GetMemberUnitSize(const data_type_definition& member);
// The 32-bit or 64-bit column; 0 for any other pointer size.
int32_t GetMemberUnitSizePlatform(member_type type, int32_t pointerSize);
int32_t GetMemberArrayWidth(const data_type_definition& member);
int32_t GetMemberTypeSize(const data_type_definition& member);
int32_t GetTotalObjectSize(const data_type_definition* definition);  // 0 for null
bool MemberHasPointers(const data_type_definition& member);
bool TypeHasPointers(const data_type_definition* definition);
int32_t GetMemberMarshalling(const data_type_definition& member);
int32_t GetObjectMarshalling(const data_type_definition* definition);
bool IsMixedMarshalling(int32_t marshalling);

// Empty values: a Transform member becomes the identity, an Inline member is
// emptied by its type, anything else is zero-filled. Return bytes written.
int32_t MakeEmptyDataTypeMember(const data_type_definition& member, void* memory);
int32_t MakeEmptyDataTypeObject(const data_type_definition* definition, void* memory);

bool DataTypesAreEqual(const data_type_definition* a, const data_type_definition* b);
bool DataTypesAreEqualWithNames(const data_type_definition* a, const data_type_definition* b);
// Equal, and b never reaches `excluded`.
bool DataTypesAreEqualAndBDoesntInclude(const data_type_definition* a, const data_type_definition* b,
                                        const data_type_definition* excluded);
// The first member record of a after the prefix, or null.
const data_type_definition* DataTypeBeginsWith(const data_type_definition* a, const data_type_definition* prefix);

// Reverses the byte order of `count` objects laid back to back, member by
// member: 16-bit values, 32-bit values (pointer and string slots included).
void ReverseTypeArray(const data_type_definition* definition, int32_t count, void* data);

}  // namespace rig
