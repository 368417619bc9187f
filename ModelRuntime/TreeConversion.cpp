/*
 * Converts an object tree laid out by one data type definition into a tree laid out by another,
 * matching members by name and placing every converted object in one block of memory. ConvertTree
 * first measures that block with a sizing pass, in which TakeSpace hands out fake addresses and
 * nothing is written, then repeats the same walk with Writing set into a block of exactly that
 * size, so both passes must take the same pieces in the same order. For each object, ConvertData
 * fills the members by value and ConvertPointers then follows references, converting each
 * referenced source object once through the pointer hashes. Afterwards Remap redirects pointers
 * that were copied verbatim to converted copies of the same layout, where such copies exist.
 * Trailing curve2 members with no source counterpart are rebuilt from an older layout that holds a
 * degree, knots and controls.
 */
#include "ModelRuntime/TreeConversion.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ModelRuntime/BasicTypes.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/MemberIterator.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/PointerHash.h"
#include "ModelRuntime/Real16.h"
#include "ModelRuntime/Strings.h"
#include "ModelRuntime/Unaligned.h"

namespace rig {

// The layout that ConvertOldCurve converts a source object into, so that the degree, knots and
// controls can be pulled out by name and converted to Real32 where needed.
const data_type_definition OldCurveType[] = {
    {Int32Member, "Degree"},
    {ReferenceToArrayMember, "Knots", Real32Type},
    {ReferenceToArrayMember, "Controls", Real32Type},
    {EndMember},
};

namespace {

#pragma pack(push, 4)
// Mirrors OldCurveType in memory: each reference-to-array member is a 4-byte count followed
// directly by its pointer, which is why the packing is 4.
struct old_curve {
    int32_t Degree;
    int32_t KnotCount;
    float* Knots;
    int32_t ControlCount;
    float* Controls;
};
#pragma pack(pop)
// With 8-byte pointers the offsets are Degree 0, KnotCount 4, Knots 8, ControlCount 16 and
// Controls 20, giving 28 bytes with no padding.
static_assert(sizeof(old_curve) == 28 && __builtin_offsetof(old_curve, Controls) == 20);

// While sizing, space is handed out from this fake base: the addresses only
// key the pointer hash and are never read or written.
constexpr uintptr_t SIZING_BASE = 0x10000;

// State shared by one sizing or writing pass. The two hashes let an object that is referenced from
// several places be converted only once.
struct conversion_context {
    pointer_hash* Hash;   // source object -> converted object
    pointer_hash* Types;  // source object -> the type it was converted into
    bool ZeroFirst;      // members receive their empty value before they are filled
    // False during the sizing pass. In that pass no destination byte is touched, and TakeSpace
    // returns addresses that are never dereferenced.
    bool Writing;        // destination memory exists
    // Each piece is rounded up to PIECE_ALIGNMENT, so at the end of the sizing pass this is the
    // exact block size the writing pass needs.
    int64_t Used;        // bytes handed out so far
    uint8_t* Memory;
    int64_t Capacity;
    // Current nesting of ConvertObjectInTree calls, capped at MAX_TREE_DEPTH.
    int32_t Depth;
    // Sticky: once it is set, TakeSpace and ConvertObjectInTree return null and the member loops
    // stop.
    bool Failed;
};

// Rounds up to a multiple of 4, e.g. 5 to 8. It is used only to bound a string's length.
int64_t RoundUp4(int64_t size) { return (size + 3) & ~int64_t{3}; }

// Pieces start on the pointer size: pointer arrays are read in place.
constexpr int64_t PIECE_ALIGNMENT = sizeof(void*);

// Marks the whole pass as failed, so every later step gives up and the entry points return null or
// -1.
bool Fail(conversion_context& context) {
    context.Failed = true;
    return false;
}

// Space in order from the destination.
uint8_t* TakeSpace(conversion_context& context, int64_t size) {
    // Rounds up to the pointer size: with 8-byte pointers a 5-byte string takes 8. The check is
    // written as Used > Capacity - rounded so that Used + rounded cannot overflow. With capacity
    // 100 and 96 used, a request for 5 bytes fails because 96 > 92.
    const int64_t rounded = (size + PIECE_ALIGNMENT - 1) / PIECE_ALIGNMENT * PIECE_ALIGNMENT;
    if (context.Failed || size < 0 || context.Used > context.Capacity - rounded) {
        RIG_ERROR(DataTypeLogMessage, "Tree conversion ran out of its %" PRId64 " bytes", context.Capacity);
        Fail(context);
        return nullptr;
    }
    // Sizing addresses are distinct per piece, so the pointer hash still tells objects apart while
    // no memory exists.
    uint8_t* space = context.Writing ? context.Memory + context.Used
                                     : reinterpret_cast<uint8_t*>(SIZING_BASE + static_cast<uintptr_t>(context.Used));
    context.Used += rounded;
    return space;
}

// A recorded type matches either by identity or by DataTypesAreEqual.
bool SameLayout(const void* recorded, const data_type_definition* type) {
    return recorded == type || DataTypesAreEqual(static_cast<const data_type_definition*>(recorded), type);
}

// The destination members from `member` on are exactly Curve2Type.
bool RestIsCurve2(const data_type_definition* member) { return DataTypesAreEqualWithNames(member, Curve2Type); }

// Stride of one element within an array member, used to step through its elements in CopyMember.
int32_t UnitSize(const data_type_definition& member) { return GetMemberUnitSize(member); }

int32_t ConvertMemberToInt32(const data_type_definition& member, const uint8_t* element) {
    switch (member.Type) {
        case StringMember: {
            const char* text = LoadUnaligned<const char*>(element);
            return text ? ConvertToInt32(text) : 0;
        }
        case Real32Member: return static_cast<int32_t>(std::trunc(LoadUnaligned<float>(element) + 0.5f));
        case Real16Member: {
            float value = 0;
            Real16ToReal32(LoadUnaligned<uint16_t>(element), &value);
            return static_cast<int32_t>(std::trunc(value + 0.5f));
        }
        case Int8Member: return LoadUnaligned<int8_t>(element);
        case Int16Member: return LoadUnaligned<int16_t>(element);
        case UInt8Member: return LoadUnaligned<uint8_t>(element);
        case UInt16Member: return LoadUnaligned<uint16_t>(element);
        case Int32Member:
        case UInt32Member: return LoadUnaligned<int32_t>(element);
        case BinormalInt8Member: {
            const int8_t value = LoadUnaligned<int8_t>(element);
            return value > 63 ? 1 : value < -63 ? -1 : 0;
        }
        case NormalUInt8Member: return LoadUnaligned<uint8_t>(element) > 127 ? 1 : 0;
        case BinormalInt16Member: {
            const int16_t value = LoadUnaligned<int16_t>(element);
            return value > 16383 ? 1 : value < -16383 ? -1 : 0;
        }
        case NormalUInt16Member: return LoadUnaligned<uint16_t>(element) > 32767 ? 1 : 0;
        default: return 0;
    }
}

// Reads one source element as a float. Normalised types are divided by their maximum, so a
// NormalUInt8 of 255 gives 1.0 and a BinormalInt16 of 32767 gives 1.0. References, inline members
// and transforms give 0.
float ConvertMemberToReal32(const data_type_definition& member, const uint8_t* element) {
    switch (member.Type) {
        case StringMember: {
            const char* text = LoadUnaligned<const char*>(element);
            return text ? ConvertToReal32(text, true) : 0.0f;
        }
        case Real32Member: return LoadUnaligned<float>(element);
        case Int8Member: return LoadUnaligned<int8_t>(element);
        case Int16Member: return LoadUnaligned<int16_t>(element);
        case Int32Member: return static_cast<float>(LoadUnaligned<int32_t>(element));
        case UInt8Member: return LoadUnaligned<uint8_t>(element);
        case UInt16Member: return LoadUnaligned<uint16_t>(element);
        case UInt32Member: return static_cast<float>(LoadUnaligned<uint32_t>(element));
        case BinormalInt8Member: return LoadUnaligned<int8_t>(element) / 127.0f;
        case NormalUInt8Member: return LoadUnaligned<uint8_t>(element) / 255.0f;
        case BinormalInt16Member: return LoadUnaligned<int16_t>(element) / 32767.0f;
        case NormalUInt16Member: return LoadUnaligned<uint16_t>(element) / 65535.0f;
        case Real16Member: {
            float value = 0;
            Real16ToReal32(LoadUnaligned<uint16_t>(element), &value);
            return value;
        }
        default: return 0.0f;
    }
}

// The source value as text in the next space; the pointer to it, or null.
char* ConvertMemberToString(conversion_context& context, const data_type_definition& member, const uint8_t* element) {
    // 64 bytes hold any %.6f float: the largest float has 39 integer digits, and with the sign,
    // point and 6 decimals that comes to 47 characters.
    char number[64];
    const char* text = "";
    switch (member.Type) {
        // A null source string becomes the empty string, which still takes one piece for its
        // terminator.
        case StringMember: text = LoadUnaligned<const char*>(element) ? LoadUnaligned<const char*>(element) : ""; break;
        case Real32Member:
        case Real16Member:
        case BinormalInt8Member:
        case NormalUInt8Member:
        case BinormalInt16Member:
        case NormalUInt16Member:
            // Normalised values are printed as reals, so a NormalUInt8 of 255 becomes "1.000000".
            std::snprintf(number, sizeof(number), "%.6f", static_cast<double>(ConvertMemberToReal32(member, element)));
            text = number;
            break;
        case UInt8Member:
        case UInt16Member:
        case UInt32Member:
            // Printing through uint32_t undoes the signed read in ConvertMemberToInt32, so a
            // UInt32 above INT32_MAX prints as its unsigned value.
            std::snprintf(number, sizeof(number), "%u", static_cast<uint32_t>(ConvertMemberToInt32(member, element)));
            text = number;
            break;
        case Int8Member:
        case Int16Member:
        case Int32Member:
            std::snprintf(number, sizeof(number), "%d", static_cast<int>(ConvertMemberToInt32(member, element)));
            text = number;
            break;
        default: break;  // references and transforms have no text form
    }
    // The length counts the terminator: "12" needs 3 bytes, which TakeSpace rounds to one 8-byte
    // piece on 64-bit builds.
    const int64_t length = static_cast<int64_t>(std::strlen(text)) + 1;
    if (RoundUp4(length) > INT32_MAX) {
        RIG_ERROR(DataTypeLogMessage, "Align32(Length) %" PRId64 " is out of range for an int32 AlignedLength",
                  RoundUp4(length));
        Fail(context);
        return nullptr;
    }
    // Space is also taken in the sizing pass, so that pass counts the text bytes. There the
    // returned pointer is a fake address, and it is neither written nor stored.
    char* space = reinterpret_cast<char*>(TakeSpace(context, length));
    if (space && context.Writing) {
        std::memcpy(space, text, static_cast<size_t>(length));
    }
    return space;
}

// The member types that ConvertNumber can write. Strings, references, inline members, variants and
// transforms are excluded.
bool IsNumeric(member_type type) {
    switch (type) {
        case Real32Member:
        case Int8Member:
        case UInt8Member:
        case BinormalInt8Member:
        case NormalUInt8Member:
        case Int16Member:
        case UInt16Member:
        case BinormalInt16Member:
        case NormalUInt16Member:
        case Int32Member:
        case UInt32Member:
        case Real16Member: return true;
        default: return false;
    }
}

// Maps a normalised real to integer steps with rounding, e.g. 0.5 at scale 255 gives trunc(128.0)
// = 128.
int32_t Scaled(float real, float scale) { return static_cast<int32_t>(std::trunc(real * scale + 0.5f)); }

// Converts one element. Signed and unsigned types of the same width share a branch and store the
// low bits, so an Int32 value of 300 written to a UInt8 member becomes 44.
void ConvertNumber(const data_type_definition& source, const uint8_t* from, const data_type_definition& destination,
                   uint8_t* to) {
    switch (destination.Type) {
        case Real32Member: StoreUnaligned(to, ConvertMemberToReal32(source, from)); break;
        case Int8Member:
        case UInt8Member: StoreUnaligned(to, static_cast<uint8_t>(ConvertMemberToInt32(source, from))); break;
        case Int16Member:
        case UInt16Member: StoreUnaligned(to, static_cast<uint16_t>(ConvertMemberToInt32(source, from))); break;
        case Int32Member:
        case UInt32Member: StoreUnaligned(to, ConvertMemberToInt32(source, from)); break;
        case BinormalInt8Member:
            StoreUnaligned(to, static_cast<int8_t>(Scaled(ConvertMemberToReal32(source, from), 127.0f)));
            break;
        case NormalUInt8Member:
            StoreUnaligned(to, static_cast<uint8_t>(Scaled(ConvertMemberToReal32(source, from), 255.0f)));
            break;
        case BinormalInt16Member:
            StoreUnaligned(to, static_cast<int16_t>(Scaled(ConvertMemberToReal32(source, from), 32767.0f)));
            break;
        case NormalUInt16Member:
            StoreUnaligned(to, static_cast<uint16_t>(Scaled(ConvertMemberToReal32(source, from), 65535.0f)));
            break;
        case Real16Member:
            // A Real16 copied to a Real16 keeps its raw bits rather than making a round trip
            // through float.
            StoreUnaligned(to, source.Type == Real16Member ? LoadUnaligned<uint16_t>(from)
                                                           : Real32ToReal16(ConvertMemberToReal32(source, from)));
            break;
        default: break;
    }
}

// Converts one matched member in place. A member of the same kind is copied byte for byte up to
// the smaller member size, which also copies reference, variant and string pointers verbatim.
// ConvertPointers later replaces reference pointers whose element types differ, while strings keep
// pointing at the source text.
void CopyMember(conversion_context& context, const data_type_definition& source, const uint8_t* from,
                const data_type_definition& destination, uint8_t* to) {
    if (source.Type == destination.Type) {
        if (context.Writing) {
            const int32_t sourceSize = GetMemberTypeSize(source);
            const int32_t destinationSize = GetMemberTypeSize(destination);
            std::memcpy(to, from, static_cast<size_t>(sourceSize < destinationSize ? sourceSize : destinationSize));
        }
        return;
    }
    // A non-string source becomes text in the output block, and its pointer is stored in the
    // member.
    if (destination.Type == StringMember) {
        char* text = ConvertMemberToString(context, source, from);
        if (context.Writing && text) {
            StoreUnaligned(to, text);
        }
        return;
    }
    // Numeric conversions take no space, so the sizing pass can skip them.
    if (!IsNumeric(destination.Type) || !context.Writing) {
        return;  // references, variants, arrays and transforms keep their empty value
    }
    // Only the narrower width is converted: a Real32 member of width 3 written to an Int16 member
    // of width 2 converts two elements.
    const int32_t widths[2] = {GetMemberArrayWidth(source), GetMemberArrayWidth(destination)};
    const int32_t count = widths[0] < widths[1] ? widths[0] : widths[1];
    for (int32_t j = 0; j < count; ++j) {
        ConvertNumber(source, from + static_cast<int64_t>(j) * UnitSize(source), destination,
                      to + static_cast<int64_t>(j) * UnitSize(destination));
    }
}

void* ConvertObjectInTree(conversion_context& context, const data_type_definition* sourceType, const uint8_t* source,
                          const data_type_definition* destinationType, uint8_t* destination);

// Walks the destination members in layout order, looks up a source member of the same name and
// fills the member by value. Unmatched members keep the empty value written first.
void ConvertData(conversion_context& context, const data_type_definition* sourceType, const uint8_t* source,
                 const data_type_definition* destinationType, uint8_t* destination) {
    uint8_t* at = destination;
    for (const data_type_definition* member = destinationType; member && member->Type != EndMember; ++member) {
        // TakeSpace does not clear memory, so this empty value is what unmatched members and
        // members of other kinds end up holding. Both entry points set ZeroFirst.
        if (context.Writing && context.ZeroFirst) {
            MakeEmptyDataTypeMember(*member, at);
        }
        variant found;
        if (FindMatchingMember(sourceType, const_cast<uint8_t*>(source), member->Name, &found)) {
            const data_type_definition& sourceMember = *found.Type;
            const uint8_t* from = static_cast<const uint8_t*>(found.Object);
            // An inline member and a non-inline member never convert into each other; such a
            // destination member stays empty.
            if (sourceMember.Type == InlineMember) {
                // An inline source fills only an inline destination.
                if (member->Type == InlineMember) {
                    ConvertData(context, sourceMember.ReferenceType, from, member->ReferenceType, at);
                }
            } else if (member->Type != InlineMember) {
                CopyMember(context, sourceMember, from, *member, at);
            }
        } else if (RestIsCurve2(member)) {
            break;  // an old curve, rebuilt by ConvertPointers
        }
        // The position advances even for unmatched members, so it stays in step with the
        // destination layout.
        at += GetMemberTypeSize(*member);
    }
}

// Rebuilds a curve2 from a source object that has the old layout. The record space is taken before
// the old fields are converted, in both passes, so sizing and writing take pieces in the same
// order.
void ConvertOldCurve(conversion_context& context, const data_type_definition* sourceType, const uint8_t* source,
                     uint8_t* curve) {
    uint8_t* record = TakeSpace(context, sizeof(curve_data_da_k32f_c32f));
    old_curve old = {};
    // The stack old_curve is filled in place and is not hashed. Its Knots and Controls end up
    // pointing either at the source arrays, when those are already Real32, or at float copies in
    // the block.
    ConvertObjectInTree(context, sourceType, source, OldCurveType, reinterpret_cast<uint8_t*>(&old));
    if (!record || !context.Writing) {
        return;
    }
    // The control count is shared out per knot: 12 controls over 4 knots give a dimension of 3,
    // and no knots give 0.
    const int32_t dimension = old.KnotCount > 0 ? old.ControlCount / old.KnotCount : 0;
    curve2 converted;
    CurveMakeStaticDaK32fC32f(&converted, reinterpret_cast<curve_data_da_k32f_c32f*>(record), old.KnotCount, old.Degree,
                              dimension, old.Knots, old.Controls);
    // The curve is built on the stack and then stored unaligned, because the slot inside the
    // object may not be aligned for curve2.
    StoreUnaligned(curve, converted);
}

// Second step per object: for each destination member whose same-named source member has the same
// kind, converts what it references. The loop advances its position and member even on continue
// and stops when the pass fails.
void ConvertPointers(conversion_context& context, const data_type_definition* sourceType, const uint8_t* source,
                     const data_type_definition* destinationType, uint8_t* destination) {
    uint8_t* at = destination;
    for (const data_type_definition* member = destinationType; member && member->Type != EndMember && !context.Failed;
         at += GetMemberTypeSize(*member), ++member) {
        variant found;
        // A matched member of another kind was handled, or left empty, by ConvertData, so it has
        // nothing to follow.
        const bool same = FindMatchingMember(sourceType, const_cast<uint8_t*>(source), member->Name, &found) &&
                          found.Type->Type == member->Type;
        if (!same) {
            // The curve covers every member that remains, so the loop ends after it.
            if (RestIsCurve2(member)) {
                ConvertOldCurve(context, sourceType, source, at);
                break;
            }
            continue;
        }
        const data_type_definition* sourceElement = found.Type->ReferenceType;
        const data_type_definition* destinationElement = member->ReferenceType;
        const uint8_t* from = static_cast<const uint8_t*>(found.Object);
        // When this holds, the pointer that CopyMember copied verbatim is kept and still points at
        // source data until Remap.
        const bool equal = DataTypesAreEqualAndBDoesntInclude(sourceElement, destinationElement, Curve2Type);
        switch (member->Type) {
            case ReferenceMember:
                if (!equal) {
                    // A null destination makes ConvertObjectInTree take new space or reuse an
                    // earlier copy of the same source object through the hash.
                    void* converted = ConvertObjectInTree(context, sourceElement, LoadUnaligned<const uint8_t*>(from),
                                                          destinationElement, nullptr);
                    if (context.Writing) {
                        StoreUnaligned(at, converted);
                    }
                }
                break;
            case ReferenceToArrayMember: {
                // A reference-to-array slot is a 4-byte count followed by the array pointer.
                const int32_t count = LoadUnaligned<int32_t>(from);
                const uint8_t* array = LoadUnaligned<const uint8_t*>(from + 4);
                // An equal, empty or null array keeps the count and pointer that ConvertData
                // copied.
                if (equal || count <= 0 || !array) {
                    break;
                }
                // The source stride uses its own width. When the source is wider, the extra
                // elements of each row are skipped: with widths 3 and 2, element (i, 2) at source
                // index 3i + 2 is not converted.
                const int32_t sourceWidth = GetMemberArrayWidth(*found.Type);
                const int32_t destinationWidth = GetMemberArrayWidth(*member);
                const int64_t sourceSize = GetTotalObjectSize(sourceElement);
                const int64_t destinationSize = GetTotalObjectSize(destinationElement);
                // E.g. 10 rows of width 1 with 12-byte elements take a 120-byte piece.
                uint8_t* space = TakeSpace(context, count * static_cast<int64_t>(destinationWidth) * destinationSize);
                if (!space) {
                    break;
                }
                // The piece is not cleared by TakeSpace, so every element is given its empty value
                // before it is filled.
                if (context.Writing) {
                    StoreUnaligned(at, count);
                    StoreUnaligned(at + 4, space);
                    for (int64_t i = 0; i < count * static_cast<int64_t>(destinationWidth); ++i) {
                        MakeEmptyDataTypeObject(destinationElement, space + i * destinationSize);
                    }
                }
                uint8_t* to = space;
                for (int64_t i = 0; i < count; ++i) {
                    for (int32_t j = 0; j < sourceWidth; ++j) {
                        const uint8_t* element = array + (i * sourceWidth + j) * sourceSize;
                        if (j < destinationWidth) {
                            // Array elements are converted at a given address and are not hashed.
                            // Only objects reached through a reference are shared.
                            ConvertObjectInTree(context, sourceElement, element, destinationElement, to);
                            to += destinationSize;
                        }
                    }
                }
                break;
            }
            // Same scheme as above, except that the block receives a table of pointer-sized slots
            // and each referenced object is converted on its own.
            case ArrayOfReferencesMember: {
                const int32_t count = LoadUnaligned<int32_t>(from);
                const uint8_t* pointers = LoadUnaligned<const uint8_t*>(from + 4);
                if (equal || count <= 0 || !pointers) {
                    break;
                }
                const int32_t sourceWidth = GetMemberArrayWidth(*found.Type);
                const int32_t destinationWidth = GetMemberArrayWidth(*member);
                const int64_t slots = count * static_cast<int64_t>(destinationWidth);
                uint8_t* space = TakeSpace(context, slots * static_cast<int64_t>(sizeof(void*)));
                if (!space) {
                    break;
                }
                if (context.Writing) {
                    StoreUnaligned(at, count);
                    StoreUnaligned(at + 4, space);
                    SetPtrNULL(slots, space);
                }
                // Only the narrower width is converted. The source index still uses sourceWidth,
                // because that is its stride.
                const int32_t width = sourceWidth < destinationWidth ? sourceWidth : destinationWidth;
                uint8_t* to = space;
                for (int64_t i = 0; i < count; ++i) {
                    for (int32_t j = 0; j < width; ++j) {
                        const uint8_t* target =
                            LoadUnaligned<const uint8_t*>(pointers + (i * sourceWidth + j) * sizeof(void*));
                        // Converting through the hash means that two slots pointing at one source
                        // object share one copy. A null target gives a null slot.
                        void* converted =
                            ConvertObjectInTree(context, sourceElement, target, destinationElement, nullptr);
                        if (context.Writing) {
                            StoreUnaligned(to, converted);
                        }
                        to += sizeof(void*);
                    }
                }
                break;
            }
            // The inline part lies at the same address in the destination. Its data was filled by
            // ConvertData, and only its references are followed here.
            case InlineMember:
                if (!DataTypesAreEqual(sourceElement, destinationElement)) {
                    ConvertPointers(context, sourceElement, from, destinationElement, at);
                }
                break;
            default: break;  // variants, variant arrays and texts keep the copied pointers
        }
    }
    // An object that is exactly a curve2 has its format set up once all of its members are in
    // place.
    if (context.Writing && DataTypesAreEqualWithNames(destinationType, Curve2Type)) {
        CurveInitializeFormat(reinterpret_cast<curve2*>(destination));
    }
}

// Converts one object. With a null destination the object is reached by reference: it reuses the
// hashed copy or takes new space and records it. With a given destination (an array element or the
// old-curve scratch) nothing is hashed.
void* ConvertObjectInTree(conversion_context& context, const data_type_definition* sourceType, const uint8_t* source,
                          const data_type_definition* destinationType, uint8_t* destination) {
    if (!source || context.Failed) {
        return nullptr;
    }
    if (!destination) {
        void* converted = nullptr;
        if (GetHashedPointerData(*context.Hash, source, converted)) {
            // The copy made for another type is smaller or laid out otherwise.
            void* convertedType = nullptr;
            GetHashedPointerData(*context.Types, source, convertedType);
            // One copy cannot serve two layouts, so an object referenced as two different types
            // fails the whole pass.
            if (!SameLayout(convertedType, destinationType)) {
                RIG_ERROR(DataTypeLogMessage, "Tree conversion: an object is referenced as two different types");
                Fail(context);
                return nullptr;
            }
            return converted;
        }
        destination = TakeSpace(context, GetTotalObjectSize(destinationType));
        if (!destination) {
            return nullptr;
        }
        // The object is recorded before its members are converted, so a reference cycle that leads
        // back to it gets this copy instead of recursing without end.
        AddPointerToHash(*context.Hash, source, destination);
        AddPointerToHash(*context.Types, source, const_cast<data_type_definition*>(destinationType));
    }
    if (context.Depth >= MAX_TREE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "Tree conversion: references nest deeper than %d levels", MAX_TREE_DEPTH);
        Fail(context);
        return nullptr;
    }
    ++context.Depth;
    // Data goes first so that every member holds its empty or copied value before ConvertPointers
    // overwrites the reference slots.
    ConvertData(context, sourceType, source, destinationType, destination);
    ConvertPointers(context, sourceType, source, destinationType, destination);
    --context.Depth;
    // A failure anywhere in the pass, even in an unrelated branch, makes this return null.
    return context.Failed ? nullptr : destination;
}

// ---- Remapping ---------------------------------------------------------------

struct remap_context {
    // The conversion's source-to-copy hash, which is only read here.
    const pointer_hash* Converted;
    const pointer_hash* Types;
    // Keyed by member address, so an object reached twice, or through a cycle, is walked only
    // once.
    pointer_hash* Visited;  // member addresses handled
    int32_t Depth;
    bool Failed;
};

// The copy of a source object that a slot of `type` points to. A shared
// source object that another path converted into another type stays the
// source's own: the copy would be read with the wrong layout.
void* Remapped(const remap_context& context, void* pointer, const data_type_definition* type) {
    void* converted = nullptr;
    // Null pointers and objects that were never converted, because their types already matched,
    // are kept as they are.
    if (!pointer || !GetHashedPointerData(*context.Converted, pointer, converted)) {
        return pointer;
    }
    void* convertedType = nullptr;
    GetHashedPointerData(*context.Types, pointer, convertedType);
    return SameLayout(convertedType, type) ? converted : pointer;
}

void Remap(remap_context& context, const data_type_definition* type, uint8_t* object);

// Element types with no pointers have nothing to remap, so the walk over their elements is
// skipped.
void RemapElements(remap_context& context, const data_type_definition* type, uint8_t* array, int64_t count) {
    if (!array || !TypeHasPointers(type)) {
        return;
    }
    const int64_t size = GetTotalObjectSize(type);
    for (int64_t i = 0; i < count && !context.Failed; ++i) {
        Remap(context, type, array + i * size);
    }
}

// Walks an object member by member after the writing pass, redirecting reference slots through
// Remapped and descending into whatever they end up pointing at.
void Remap(remap_context& context, const data_type_definition* type, uint8_t* object) {
    if (!object || context.Failed) {
        return;
    }
    if (context.Depth >= MAX_TREE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "Tree conversion: references nest deeper than %d levels", MAX_TREE_DEPTH);
        context.Failed = true;
        return;
    }
    ++context.Depth;
    uint8_t* at = object;
    for (const data_type_definition* member = type; member && member->Type != EndMember && !context.Failed;
         at += GetMemberTypeSize(*member), ++member) {
        if (member->Type == InlineMember) {
            // Its first member shares its address and is the one counted.
            Remap(context, member->ReferenceType, at);
            continue;
        }
        // Checked only for non-inline members. An inline member recurses first, and its first
        // member is marked at the shared address.
        if (HashedPointerKeyExists(*context.Visited, at)) {
            continue;
        }
        AddPointerToHash(*context.Visited, at, nullptr);
        // Counts of every array kind are multiplied by the member width, matching the count *
        // width elements that ConvertPointers lays out.
        const int32_t width = GetMemberArrayWidth(*member);
        switch (member->Type) {
            case ReferenceMember: {
                uint8_t* target =
                    static_cast<uint8_t*>(Remapped(context, LoadUnaligned<void*>(at), member->ReferenceType));
                StoreUnaligned(at, target);
                Remap(context, member->ReferenceType, target);
                break;
            }
            case VariantReferenceMember: {
                // A variant reference slot holds the type pointer first and the object pointer
                // right after it.
                const data_type_definition* variantType = LoadUnaligned<const data_type_definition*>(at);
                uint8_t* target =
                    static_cast<uint8_t*>(Remapped(context, LoadUnaligned<void*>(at + sizeof(void*)), variantType));
                StoreUnaligned(at + sizeof(void*), target);
                Remap(context, variantType, target);
                break;
            }
            case ReferenceToArrayMember:
                RemapElements(context, member->ReferenceType, LoadUnaligned<uint8_t*>(at + 4),
                              static_cast<int64_t>(LoadUnaligned<int32_t>(at)) * width);
                break;
            case ReferenceToVariantArrayMember:
                // A variant-array slot holds the type pointer, then the 4-byte count, then the
                // array pointer.
                RemapElements(context, LoadUnaligned<const data_type_definition*>(at),
                              LoadUnaligned<uint8_t*>(at + sizeof(void*) + 4),
                              static_cast<int64_t>(LoadUnaligned<int32_t>(at + sizeof(void*))) * width);
                break;
            case ArrayOfReferencesMember: {
                uint8_t* pointers = LoadUnaligned<uint8_t*>(at + 4);
                const int64_t count = static_cast<int64_t>(LoadUnaligned<int32_t>(at)) * width;
                for (int64_t i = 0; pointers && i < count && !context.Failed; ++i) {
                    uint8_t* slot = pointers + i * static_cast<int64_t>(sizeof(void*));
                    uint8_t* target =
                        static_cast<uint8_t*>(Remapped(context, LoadUnaligned<void*>(slot), member->ReferenceType));
                    StoreUnaligned(slot, target);
                    Remap(context, member->ReferenceType, target);
                }
                break;
            }
            // Numbers, strings and transforms hold nothing to redirect.
            default: break;
        }
    }
    --context.Depth;
}

// Runs the writing pass into memory, then the remap pass. The block's first piece is taken for the
// root, so on success the result equals memory.
void* Convert(const data_type_definition* sourceType, void* sourceObject, const data_type_definition* destinationType,
              void* memory, int64_t capacity) {
    conversion_context context = {};
    context.Hash = NewPointerHash();
    context.Types = NewPointerHash();
    context.ZeroFirst = true;
    context.Writing = true;
    context.Memory = static_cast<uint8_t*>(memory);
    context.Capacity = capacity;
    void* root = nullptr;
    if (context.Hash && context.Types) {
        root = ConvertObjectInTree(context, sourceType, static_cast<const uint8_t*>(sourceObject), destinationType,
                                   nullptr);
    }
    // Remapping runs only after a complete conversion. The hashes are still needed here and are
    // freed afterwards.
    if (root && !context.Failed) {
        remap_context remap = {context.Hash, context.Types, NewPointerHash(), 0, false};
        if (remap.Visited) {
            Remap(remap, destinationType, static_cast<uint8_t*>(root));
            DeletePointerHash(remap.Visited);
        }
        // If the visited hash could not be made or the remap failed, the result is null. The
        // memory itself belongs to the caller.
        if (!remap.Visited || remap.Failed) {
            root = nullptr;
        }
    }
    DeletePointerHash(context.Hash);
    DeletePointerHash(context.Types);
    return context.Failed ? nullptr : root;
}

}  // namespace

// Sizing pass: Writing stays false from the zero initialisation, so only Used grows. The result is
// -1 on failure and 0 for a null source object, since nothing is taken for it.
int64_t GetConvertedTreeSize(const data_type_definition* sourceType, void* sourceObject,
                             const data_type_definition* destinationType) {
    conversion_context context = {};
    context.Hash = NewPointerHash();
    context.Types = NewPointerHash();
    context.ZeroFirst = true;
    // Trees larger than INT32_MAX bytes fail to size.
    context.Capacity = INT32_MAX;
    if (context.Hash && context.Types) {
        ConvertObjectInTree(context, sourceType, static_cast<const uint8_t*>(sourceObject), destinationType, nullptr);
    } else {
        context.Failed = true;
    }
    DeletePointerHash(context.Hash);
    DeletePointerHash(context.Types);
    return context.Failed ? -1 : context.Used;
}

// Writes into caller memory with INT32_MAX as the bound, so the caller must supply at least
// GetConvertedTreeSize bytes.
void* ConvertTreeInPlace(const data_type_definition* sourceType, void* sourceObject,
                         const data_type_definition* destinationType, void* memory) {
    return Convert(sourceType, sourceObject, destinationType, memory, INT32_MAX);
}

void* ConvertTree(const data_type_definition* sourceType, void* sourceObject,
                  const data_type_definition* destinationType) {
    if (!sourceObject) {
        return nullptr;
    }
    // A size of 0 means nothing was converted, e.g. a null source object, so no block is
    // allocated.
    const int64_t size = GetConvertedTreeSize(sourceType, sourceObject, destinationType);
    if (size <= 0) {
        return nullptr;
    }
    // Pointer-size alignment matches PIECE_ALIGNMENT, which the pieces inside the block rely on.
    void* block = RIG_ALLOCATE(static_cast<int32_t>(PIECE_ALIGNMENT), size);
    if (!block) {
        return nullptr;
    }
    // The capacity is exactly the measured size, so if the writing pass took more pieces than the
    // sizing pass, it would fail rather than write past the block.
    if (!Convert(sourceType, sourceObject, destinationType, block, size)) {
        RIG_DEALLOCATE(block);
        return nullptr;
    }
    // The root was the first piece taken, so the block and the converted root are the same
    // address, and the caller frees it as one allocation.
    return block;
}

}  // namespace rig
