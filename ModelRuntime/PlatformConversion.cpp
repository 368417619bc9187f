/*
 * Rebuilds a loaded file's sections for another pointer size and byte order. It walks the object
 * tree from the header's root through the source pointer fix-ups, re-laying every reachable
 * object, type definition, text and pointer table. The walk runs twice over one conversion_state:
 * first a sizing pass in which Reserve only grows per-section subsection sizes, then, once buffers
 * of those sizes exist and the sizes are reset, a writing pass that repeats the same reservations
 * in the same order and fills in the bytes, new fix-ups and mixed-marshalling records. Each
 * section is kept as three subsections by marshalling class, which WriteFixupsAndFlattenSections
 * lays end to end before turning every subsection-relative place into a flat offset.
 * PlatformConversion replaces the file's section data, table entries, fix-up arrays and root
 * references only after all of that succeeds; an earlier failure leaves the file unchanged.
 */
#include "ModelRuntime/PlatformConversion.h"

#include <algorithm>
#include <cstring>

#include "ModelRuntime/BalancedTree.h"
#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

// The member record of a type definition in one pointer size.
struct record_layout {
    // PointerBytes is 4 or 8. Stride is the size of one record, and NameAt, ReferenceAt and
    // WidthAt are the offsets of the name slot, the referenced-type slot and the width word inside
    // it, with the member kind read at offset 0.
    int32_t PointerBytes;
    bool LittleEndian;
    int32_t Stride;
    int32_t NameAt;
    int32_t ReferenceAt;
    int32_t WidthAt;
};

// 64-bit records are 44 bytes and 32-bit ones 32, so in a 64-bit table record 2 starts 88 bytes in
// and its width word sits at 108. Any size other than 64 takes the 32-bit layout, which is why
// PlatformConversion accepts only 32 and 64.
record_layout LayoutFor(int32_t pointerSize, bool littleEndian) {
    return pointerSize == 64 ? record_layout{8, littleEndian, 44, 4, 12, 20}
                             : record_layout{4, littleEndian, 32, 4, 8, 12};
}

// A place in a rebuilt section: its subsection and the offset there.
struct temp_rig_reference {
    uint32_t SectionIndex;
    // Subsection is 0, 1 or 2, and Offset counts from the start of that subsection's buffer, not
    // from the section; Flattened turns it into a section offset once the subsections are laid
    // out.
    uint32_t Subsection;
    uint32_t Offset;
};

struct reference_less {
    // Orders by section and then by offset, so each source place is one key in the Copied and
    // Summaries trees.
    bool operator()(const rig_reference& a, const rig_reference& b) const {
        return a.SectionIndex != b.SectionIndex ? a.SectionIndex < b.SectionIndex : a.Offset < b.Offset;
    }
};

// A pointer fix-up found during a traversal, held in subsection-relative places until flattening.
struct new_fixup {
    temp_rig_reference From;
    temp_rig_reference To;
};

// Count objects of type Type starting at Object; only objects and arrays whose marshalling is
// mixed get one.
struct new_marshalling {
    temp_rig_reference Object;
    temp_rig_reference Type;
    uint32_t Count;
};

struct section_state {
    // Size is the running end of each subsection. Reserve grows it in both passes and it is reset
    // to 0 between them, so after the writing pass it again equals the sizing pass's total.
    int64_t Size[3];
    // Offset of each subsection inside the flattened section, set by
    // WriteFixupsAndFlattenSections.
    uint32_t Offset[3];
    // Buffer holds each subsection's bytes during the writing pass only and is null while sizing.
    uint8_t* Buffer[3];
    // Held by the state until PlatformConversion hands it to the file.
    uint8_t* Flattened;
    uint32_t FlattenedSize;
    uint32_t Alignment;  // of objects in the rebuilt section
    // FixupCount and MarshallingCount are how many of the global records belong to this section;
    // the Written counters index the output arrays while they are filled.
    int32_t FixupCount;
    int32_t MarshallingCount;
    int32_t FixupsWritten;
    int32_t MarshallingWritten;
};

// What the copies need of a source type, found once per type.
struct type_summary {
    // SourceSize and DestinationSize can differ because pointer-bearing members change width;
    // Marshalling is the OR of every member's class and picks the subsection and whether a
    // marshalling record is added.
    int64_t SourceSize;
    int64_t DestinationSize;
    int32_t Marshalling;
};

// Copied maps a source object, array, type or text to its place in the rebuilt file. Anything
// reached twice is written once, later references share the copy, and cycles end.
typedef balanced_tree<rig_reference, temp_rig_reference, reference_less> copied_map;
typedef balanced_tree<rig_reference, type_summary, reference_less> summary_map;

struct conversion_state {
    bool Swap;        // source and destination orders differ
    bool SourceSwap;  // the source order differs from this host's
    bool DestinationSwap;
    file* File;
    // Per-section copies of the source fix-ups, sorted so FindTarget can binary search them;
    // FixupCounts gives each one's length.
    rig_pointer_fixup** SortedFixups;  // per section, by FromOffset
    int32_t* FixupCounts;
    copied_map Copied;
    summary_map Summaries;
    new_fixup* Fixups;
    int32_t FixupCount;
    new_marshalling* Marshalling;
    int32_t MarshallingCount;
    // Fixups and Marshalling each have room for exactly this many records, and neither list grows.
    int32_t Capacity;  // of each record list
    record_layout Source;
    record_layout Destination;
    section_state* Sections;
    // False in the sizing pass, where DestinationBytes returns null so that value copies are
    // skipped and only places and records are produced.
    bool Writing;
    // Nesting of CopyType and TraverseTree recursion, counted together and checked against
    // MAX_TREE_DEPTH.
    int32_t Depth;
};

// One member record of a source type definition.
struct source_member {
    int32_t Type;
    int32_t Width;  // 0 means 1
    // HasName and HasReference are false when the record's slot has no fix-up, which the walk
    // treats as a null pointer.
    bool HasName;
    rig_reference Name;
    bool HasReference;
    rig_reference ReferenceType;
};

// Limit for each subsection in Reserve and for each flattened section in
// WriteFixupsAndFlattenSections; it stays below 2^31, so sizes fit the int32 and uint32 fields
// that hold them.
constexpr uint32_t MAX_SUBSECTION_SIZE = 0x7FFF0000u;

const rig_section& SectionOf(const file& file, uint32_t section) { return GetRIGSectionArray(*file.Header)[section]; }

uint32_t SectionSize(const conversion_state& state, uint32_t section) {
    // Until PlatformConversion writes the rebuilt size at its very end this is the source size, so
    // every range check in both passes uses source sizes.
    return SectionOf(*state.File, section).ExpandedDataSize;
}

// [offset, offset + size) inside a loaded source section.
bool SourceRange(const conversion_state& state, const rig_reference& at, int64_t size) {
    // The end is computed in 64 bits so a large offset plus size cannot wrap. Example: offset 90
    // and size 10 in a 100-byte section pass, and size 11 fails; a size of 0 at the very end
    // passes.
    return at.SectionIndex < static_cast<uint32_t>(state.File->SectionCount) && size >= 0 &&
           state.File->Sections[at.SectionIndex] &&
           static_cast<int64_t>(at.Offset) + size <= static_cast<int64_t>(SectionSize(state, at.SectionIndex));
}

// A reference as the source hands it out: inside its section.
bool ReferenceValid(const conversion_state& state, const rig_reference& at) {
    // Unlike SourceRange this needs at least one byte, so an offset equal to the section size
    // fails.
    return at.SectionIndex < static_cast<uint32_t>(state.File->SectionCount) &&
           at.Offset < SectionSize(state, at.SectionIndex) && state.File->Sections[at.SectionIndex];
}

const uint8_t* SourceBytes(const conversion_state& state, const rig_reference& at) {
    // Does no bounds check of its own, so the place must already lie inside a loaded section.
    return static_cast<const uint8_t*>(state.File->Sections[at.SectionIndex]) + at.Offset;
}

uint32_t Read32(const conversion_state& state, const rig_reference& at) {
    uint32_t value;
    std::memcpy(&value, SourceBytes(state, at), sizeof(value));
    // Returns host order, swapping only when the source order differs from this host's.
    return state.SourceSwap ? __builtin_bswap32(value) : value;
}

rig_reference Offset(rig_reference at, int64_t delta) {
    at.Offset = static_cast<uint32_t>(at.Offset + delta);
    return at;
}

// The target of the pointer slot at a place, from the section's fix-ups.
bool FindTarget(const conversion_state& state, const rig_reference& slot, rig_reference& target) {
    // Only an exact match counts, because lower_bound returns the first fix-up at or after the
    // slot. Example: fix-ups from 8, 16 and 24 with a slot at 16 give the second; a slot at 12
    // lands on 16 and fails. With duplicate offsets the first in source order wins, which the
    // stable sort preserves.
    const rig_pointer_fixup* fixups = state.SortedFixups[slot.SectionIndex];
    const int32_t count = state.FixupCounts[slot.SectionIndex];
    const rig_pointer_fixup* found =
        std::lower_bound(fixups, fixups + count, slot.Offset,
                         [](const rig_pointer_fixup& fixup, uint32_t offset) { return fixup.FromOffset < offset; });
    if (found == fixups + count || found->FromOffset != slot.Offset) {
        return false;
    }
    target = found->To;
    return true;
}

bool ReadMember(const conversion_state& state, const rig_reference& type, int32_t index, source_member& member) {
    // Records lie Stride bytes apart and each whole record must fit in the section, so a table
    // that runs off its section before an end record fails here.
    const rig_reference at = Offset(type, static_cast<int64_t>(index) * state.Source.Stride);
    if (!SourceRange(state, at, state.Source.Stride)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: type definition at section %u offset %u has no end record",
                  type.SectionIndex, type.Offset);
        return false;
    }
    member.Type = static_cast<int32_t>(Read32(state, at));
    // Read in host order. A negative width is rejected, and Width later treats 0 as 1.
    member.Width = static_cast<int32_t>(Read32(state, Offset(at, state.Source.WidthAt)));
    if (!IsValidMemberType(member.Type) || member.Width < 0) {
        RIG_ERROR(DataTypeLogMessage,
                  "PlatformConversion: type definition at section %u offset %u has a member of kind %d and width %d",
                  type.SectionIndex, type.Offset, static_cast<int>(member.Type), static_cast<int>(member.Width));
        return false;
    }
    // Name and referenced type come from the fix-ups at their slots; the slot bytes themselves are
    // not read.
    member.HasName = FindTarget(state, Offset(at, state.Source.NameAt), member.Name);
    member.HasReference = FindTarget(state, Offset(at, state.Source.ReferenceAt), member.ReferenceType);
    return true;
}

// A width of 0 and a width of 1 both mean one unit.
int32_t Width(const source_member& member) { return member.Width == 0 ? 1 : member.Width; }

// The pointer width is passed in bits, 32 or 64, so pointer-bearing kinds can get different sizes
// for source and destination.
int64_t UnitSize(int32_t type, const record_layout& layout) {
    return GetMemberUnitSizePlatform(static_cast<member_type>(type), layout.PointerBytes * 8);
}

bool Summarise(conversion_state& state, const rig_reference& type, int32_t depth, type_summary& summary);

// Sizes and class of one member; inline members through their type.
bool SummariseMember(conversion_state& state, const source_member& member, int32_t depth, type_summary& summary) {
    // An inline member is as large as its referenced type's whole summary; with no referenced type
    // it adds zero bytes on both sides.
    if (member.Type == InlineMember) {
        type_summary inner = {0, 0, 0};
        if (member.HasReference && !Summarise(state, member.ReferenceType, depth + 1, inner)) {
            return false;
        }
        summary = inner;
        return true;
    }
    // Example: a width of 3 on a 4-byte kind gives 12 bytes on each side, while a pointer kind can
    // give different sizes on the two sides.
    summary.SourceSize = UnitSize(member.Type, state.Source) * Width(member);
    summary.DestinationSize = UnitSize(member.Type, state.Destination) * Width(member);
    summary.Marshalling = MemberTypeInfo[member.Type].Marshalling;
    return true;
}

bool Summarise(conversion_state& state, const rig_reference& type, int32_t depth, type_summary& summary) {
    // Summaries are memoised per type, so within one pass a type shared by many members or objects
    // is walked only once.
    if (auto* found = state.Summaries.Find(type)) {
        summary = found->EntryData;
        return true;
    }
    // Only inline nesting adds depth here; a referenced type is summarised on its own, starting
    // from depth 0.
    if (depth >= MAX_INLINE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: inline members nest deeper than %d levels",
                  MAX_INLINE_DEPTH);
        return false;
    }
    if (!ReferenceValid(state, type)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: type reference (section %u offset %u) is invalid",
                  type.SectionIndex, type.Offset);
        return false;
    }
    summary = {0, 0, 0};
    source_member member;
    // Walks records until the end record; an unreadable record fails the whole summary, and
    // ReadMember has already logged why.
    for (int32_t index = 0;; ++index) {
        if (!ReadMember(state, type, index, member)) {
            return false;
        }
        if (member.Type == EndMember) {
            break;
        }
        type_summary part;
        if (!SummariseMember(state, member, depth, part)) {
            return false;
        }
        summary.SourceSize += part.SourceSize;
        summary.DestinationSize += part.DestinationSize;
        summary.Marshalling |= part.Marshalling;
        // Checked after every member, so neither side's total can pass INT32_MAX bytes.
        if (summary.SourceSize > INT32_MAX || summary.DestinationSize > INT32_MAX) {
            RIG_ERROR(DataTypeLogMessage, "PlatformConversion: type at section %u offset %u is too large",
                      type.SectionIndex, type.Offset);
            return false;
        }
    }
    // A failed insert into the memo counts as failure.
    return state.Summaries.Insert(type, summary) != nullptr;
}

int32_t SubsectionFor(int32_t marshalling) {
    // Int32 data and type records go to subsection 0, Int16 data to 1, and any other class to 2,
    // including text and pointer tables.
    return marshalling == Int32Marshalling ? 0 : marshalling == Int16Marshalling ? 1 : 2;
}

// Space in a subsection; null-free: in the sizing pass only the size grows.
bool Reserve(conversion_state& state, uint32_t section, int32_t subsection, int64_t size, uint32_t alignment,
             temp_rig_reference& place) {
    section_state& rebuilt = state.Sections[section];
    // Example: Size 10, alignment 8 and size 24 give start 16 and a new Size of 40. The place is
    // relative to the subsection, so it comes out the same in both passes as long as reservations
    // arrive in the same order.
    const int64_t start = (rebuilt.Size[subsection] + alignment - 1) / alignment * alignment;
    // A negative size also fails here.
    if (size < 0 || start + size > MAX_SUBSECTION_SIZE) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: section %u grows past %u bytes", section,
                  MAX_SUBSECTION_SIZE);
        return false;
    }
    rebuilt.Size[subsection] = start + size;
    place = {section, static_cast<uint32_t>(subsection), static_cast<uint32_t>(start)};
    return true;
}

uint8_t* DestinationBytes(conversion_state& state, const temp_rig_reference& at) {
    // Null in the sizing pass, and every writer here checks for that before writing.
    return state.Writing ? state.Sections[at.SectionIndex].Buffer[at.Subsection] + at.Offset : nullptr;
}

temp_rig_reference Offset(temp_rig_reference at, int64_t delta) {
    at.Offset = static_cast<uint32_t>(at.Offset + delta);
    return at;
}

bool AddFixup(conversion_state& state, const temp_rig_reference& from, const temp_rig_reference& to) {
    // When the list is full the conversion fails; the list never grows.
    if (state.FixupCount >= state.Capacity) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: more pointer fixups than the file holds (%d)",
                  static_cast<int>(state.Capacity));
        return false;
    }
    state.Fixups[state.FixupCount++] = {from, to};
    return true;
}

bool AddMarshalling(conversion_state& state, const temp_rig_reference& object, const temp_rig_reference& type,
                    uint32_t count) {
    if (state.MarshallingCount >= state.Capacity) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: more marshalling records than the file allows (%d)",
                  static_cast<int>(state.Capacity));
        return false;
    }
    state.Marshalling[state.MarshallingCount++] = {object, type, count};
    return true;
}

bool Record(conversion_state& state, const rig_reference& source, const temp_rig_reference& destination) {
    // Any failure to add the entry fails the conversion.
    if (!state.Copied.Insert(source, destination)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: unable to record a copied object");
        return false;
    }
    return true;
}

bool Copied(const conversion_state& state, const rig_reference& source, temp_rig_reference& destination) {
    // A hit gives the rebuilt place, so a shared target is linked rather than copied again.
    if (auto* found = state.Copied.Find(source)) {
        destination = found->EntryData;
        return true;
    }
    return false;
}

// Values: raw bytes, swapped by unit when the orders differ.
void CopyValues(conversion_state& state, const rig_reference& from, const temp_rig_reference& to, int64_t bytes,
                int32_t unit) {
    // Nothing happens while sizing or for an empty range.
    uint8_t* out = DestinationBytes(state, to);
    if (!out || bytes <= 0) {
        return;
    }
    std::memcpy(out, SourceBytes(state, from), static_cast<size_t>(bytes));
    // The bytes are copied unchanged and then reversed per unit only when the source and
    // destination orders differ; the host's order plays no part. 1-byte units are never swapped.
    if (state.Swap && unit == 4) {
        Reverse32(bytes, out);
    } else if (state.Swap && unit == 2) {
        Reverse16(bytes, out);
    }
}

bool CopyString(conversion_state& state, const rig_reference& slot, const temp_rig_reference& newSlot) {
    rig_reference text;
    // A slot without a fix-up is a null text: success, with nothing copied and no fix-up added.
    if (!FindTarget(state, slot, text)) {
        return true;
    }
    temp_rig_reference copy;
    if (!Copied(state, text, copy)) {
        if (!ReferenceValid(state, text)) {
            RIG_ERROR(DataTypeLogMessage, "PlatformConversion: a text reference (section %u offset %u) is invalid",
                      text.SectionIndex, text.Offset);
            return false;
        }
        // The terminator must lie inside the text's section.
        const uint8_t* begin = SourceBytes(state, text);
        // The search covers only the bytes from the text to its section's end. Example: a text at
        // 100 in a 120-byte section searches 20 bytes, and a terminator at 104 gives a length of 5
        // with the terminator included.
        const void* end = std::memchr(begin, 0, SectionSize(state, text.SectionIndex) - text.Offset);
        if (!end) {
            RIG_ERROR(DataTypeLogMessage, "PlatformConversion: a text at section %u offset %u is not terminated",
                      text.SectionIndex, text.Offset);
            return false;
        }
        const int64_t length = static_cast<const uint8_t*>(end) - begin + 1;
        // Text goes to subsection 2 of its own section with byte alignment and is recorded, so
        // each text is stored once.
        if (!Reserve(state, text.SectionIndex, 2, length, 1, copy) || !Record(state, text, copy)) {
            return false;
        }
        if (uint8_t* out = DestinationBytes(state, copy)) {
            std::memcpy(out, begin, static_cast<size_t>(length));
        }
    }
    // Every slot that uses the text gets its own fix-up, whether the text was copied just now or
    // earlier.
    return AddFixup(state, newSlot, copy);
}

bool CopyType(conversion_state& state, const rig_reference& type, temp_rig_reference& destination);

bool CopyTypeMembers(conversion_state& state, const rig_reference& type, const temp_rig_reference& destination,
                     int32_t recordCount) {
    // CopyType has already read each of these records successfully, the end record included,
    // before calling here.
    for (int32_t index = 0; index < recordCount; ++index) {
        source_member member;
        ReadMember(state, type, index, member);
        const rig_reference record = Offset(type, static_cast<int64_t>(index) * state.Source.Stride);
        const temp_rig_reference newRecord =
            Offset(destination, static_cast<int64_t>(index) * state.Destination.Stride);
        // The name goes through CopyString, so a record with no name keeps a zero slot.
        if (!CopyString(state, Offset(record, state.Source.NameAt), Offset(newRecord, state.Destination.NameAt))) {
            return false;
        }
        // Only these four kinds have their referenced type copied; any other kind keeps a zero
        // reference slot even when the source has a fix-up there.
        const bool referencing = member.Type == InlineMember || member.Type == ReferenceMember ||
                                 member.Type == ReferenceToArrayMember || member.Type == ArrayOfReferencesMember;
        if (referencing && member.HasReference) {
            temp_rig_reference referenced;
            // A referenced type may refer back to this one; that ends because CopyType records
            // itself before walking its members.
            if (!CopyType(state, member.ReferenceType, referenced) ||
                !AddFixup(state, Offset(newRecord, state.Destination.ReferenceAt), referenced)) {
                return false;
            }
        }
    }
    return true;
}

bool CopyType(conversion_state& state, const rig_reference& type, temp_rig_reference& destination) {
    // A type already copied, even one whose member walk is still running, returns its first place,
    // and this ends cycles between types.
    if (Copied(state, type, destination)) {
        return true;
    }
    if (!ReferenceValid(state, type)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: type reference (section %u offset %u) is invalid",
                  type.SectionIndex, type.Offset);
        return false;
    }
    // state.Depth counts CopyType and TraverseTree nesting together.
    if (state.Depth >= MAX_TREE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: types refer to types deeper than %d levels", MAX_TREE_DEPTH);
        return false;
    }
    int32_t recordCount = 0;
    // Counts records up to and including the end record, which is copied too. Example: three
    // members and an end record make 4 records, which is 176 bytes for a 64-bit destination.
    for (source_member member;; ++recordCount) {
        if (!ReadMember(state, type, recordCount, member)) {
            return false;
        }
        if (member.Type == EndMember) {
            ++recordCount;
            break;
        }
    }
    // Type records go to subsection 0 of the type's own section with byte alignment. Recording
    // before the member walk lets recursive references find this copy.
    if (!Reserve(state, type.SectionIndex, 0, static_cast<int64_t>(recordCount) * state.Destination.Stride, 1,
                 destination) ||
        !Record(state, type, destination)) {
        return false;
    }
    // Each record zeroed, then Type and ArrayWidth; fix-ups fill the name and reference slots.
    for (int32_t index = 0; index < recordCount; ++index) {
        const rig_reference record = Offset(type, static_cast<int64_t>(index) * state.Source.Stride);
        const temp_rig_reference newRecord =
            Offset(destination, static_cast<int64_t>(index) * state.Destination.Stride);
        // Only the kind word at offset 0 and the width word are copied, each as one 4-byte unit,
        // so they are swapped when the orders differ.
        CopyValues(state, record, newRecord, 4, 4);
        CopyValues(state, Offset(record, state.Source.WidthAt), Offset(newRecord, state.Destination.WidthAt), 4, 4);
    }
    // Depth is raised only around the walk that can recurse into other types.
    ++state.Depth;
    const bool ok = CopyTypeMembers(state, type, destination, recordCount);
    --state.Depth;
    return ok;
}

// Calls visit(member, source place, destination place, sizes) for each
// member of a source object in turn; false when a member is bad or visit fails.
template <typename Visit>
bool ForEachMember(conversion_state& state, const rig_reference& type, const rig_reference& from,
                   const temp_rig_reference& to, int32_t depth, Visit&& visit) {
    // Source and destination cursors advance separately, each by its own side's member size,
    // because pointer-bearing members can change width.
    rig_reference source = from;
    temp_rig_reference destination = to;
    source_member member;
    for (int32_t index = 0;; ++index) {
        if (!ReadMember(state, type, index, member)) {
            return false;
        }
        if (member.Type == EndMember) {
            return true;
        }
        type_summary size;
        // For an inline member SummariseMember gives the whole nested type's size, so the cursors
        // skip the nested object, which visit handles itself.
        if (!SummariseMember(state, member, depth, size) || !visit(member, source, destination, size)) {
            return false;
        }
        source = Offset(source, size.SourceSize);
        destination = Offset(destination, size.DestinationSize);
    }
}

// Copies one object's values member by member; pointer slots stay zero.
bool CopyObjectData(conversion_state& state, const rig_reference& type, const rig_reference& from,
                    const temp_rig_reference& to, int32_t depth) {
    // Both pointer widths are needed for kinds whose count or value sits after a pointer slot.
    const int64_t sourcePointer = state.Source.PointerBytes;
    const int64_t destinationPointer = state.Destination.PointerBytes;
    return ForEachMember(
        state, type, from, to, depth,
        [&](const source_member& member, const rig_reference& source, const temp_rig_reference& destination,
            const type_summary& size) {
            switch (member.Type) {
                // An inline object is copied at the same cursors with its own type, one level
                // deeper.
                case InlineMember:
                    if (member.HasReference &&
                        !CopyObjectData(state, member.ReferenceType, source, destination, depth + 1)) {
                        return false;
                    }
                    break;
                case ReferenceToArrayMember:
                // Only the 4-byte count at the start is copied; the pointer after it is left zero
                // for a fix-up.
                case ArrayOfReferencesMember: CopyValues(state, source, destination, 4, 4); break;
                case ReferenceToVariantArrayMember:
                    // The count follows the type pointer, so it sits one pointer width in on each
                    // side, at 4 or 8 bytes.
                    CopyValues(state, Offset(source, sourcePointer), Offset(destination, destinationPointer), 4, 4);
                    break;
                case StringMember: {
                    rig_reference target;
                    if (!FindTarget(state, source, target) && state.Writing) {
                        // A slot without a fix-up keeps its 32-bit value: the low word of a
                        // 64-bit slot, with the zero word on the other side.
                        const bool sourceLow = sourcePointer == 4 || state.Source.LittleEndian;
                        // Read32 returns host order, and the destination swap turns it into the
                        // destination's order before it is written at the destination's low-word
                        // position.
                        uint32_t value = Read32(state, sourceLow ? source : Offset(source, 4));
                        if (state.DestinationSwap) {
                            value = __builtin_bswap32(value);
                        }
                        const int64_t at = destinationPointer == 4 || state.Destination.LittleEndian ? 0 : 4;
                        std::memcpy(DestinationBytes(state, destination) + at, &value, sizeof(value));
                    }
                    break;
                }
                case TransformMember:
                case Real32Member:
                case Int32Member:
                // Plain values of these kinds are copied whole, size.SourceSize bytes, and
                // reversed per 4-, 2- or 1-byte unit when the orders differ.
                case UInt32Member: CopyValues(state, source, destination, size.SourceSize, 4); break;
                case Int16Member:
                case UInt16Member:
                case BinormalInt16Member:
                case NormalUInt16Member:
                case Real16Member: CopyValues(state, source, destination, size.SourceSize, 2); break;
                case Int8Member:
                case UInt8Member:
                case BinormalInt8Member:
                case NormalUInt8Member: CopyValues(state, source, destination, size.SourceSize, 1); break;
                default: break;  // references and variants: fix-ups fill them
            }
            return true;
        });
}

bool TraverseTree(conversion_state& state, const rig_reference& object, const rig_reference& type,
                  temp_rig_reference& newObject, temp_rig_reference& newType);

// Objects of a type copied back to back into a subsection chosen by class.
bool CopyArray(conversion_state& state, const rig_reference& elementType, const rig_reference& array, int64_t count,
               temp_rig_reference& newArray, const char* dataMessage, const char* subObjectsMessage);

// The second walk over an object, run after its values are written and the object is recorded, so
// a reference back to it links to the copy. It follows each pointer slot that has a fix-up, copies
// the target and adds a fix-up from the new slot.
bool CopySubObjects(conversion_state& state, const rig_reference& type, const rig_reference& from,
                    const temp_rig_reference& to, int32_t depth) {
    const int64_t sourcePointer = state.Source.PointerBytes;
    const int64_t destinationPointer = state.Destination.PointerBytes;
    return ForEachMember(
        state, type, from, to, depth,
        [&](const source_member& member, const rig_reference& source, const temp_rig_reference& destination,
            const type_summary&) {
            temp_rig_reference newObject, newType;
            rig_reference target, targetType;
            switch (member.Type) {
                case InlineMember:
                    // An inline object is walked at the same cursors with its own type, so its
                    // pointers are followed as well.
                    if (member.HasReference &&
                        !CopySubObjects(state, member.ReferenceType, source, destination, depth + 1)) {
                        return false;
                    }
                    break;
                case StringMember:
                    if (!CopyString(state, source, destination)) {
                        return false;
                    }
                    break;
                case ReferenceMember:
                    // A null reference needs nothing. A non-null one with no declared type fails,
                    // because the target could not be sized.
                    if (FindTarget(state, source, target)) {
                        if (!member.HasReference ||
                            !TraverseTree(state, target, member.ReferenceType, newObject, newType) ||
                            !AddFixup(state, destination, newObject)) {
                            return false;
                        }
                    }
                    break;
                case VariantReferenceMember:
                    // The type pointer comes first and the object pointer one pointer width after
                    // it; unless both have fix-ups the variant is left null.
                    if (FindTarget(state, source, targetType) &&
                        FindTarget(state, Offset(source, sourcePointer), target)) {
                        if (!TraverseTree(state, target, targetType, newObject, newType) ||
                            !AddFixup(state, destination, newType) ||
                            !AddFixup(state, Offset(destination, destinationPointer), newObject)) {
                            return false;
                        }
                    }
                    break;
                case ReferenceToArrayMember:
                    // An empty array needs no copy: its slot stays null.
                    if (member.HasReference && Read32(state, source) != 0 &&
                        FindTarget(state, Offset(source, 4), target)) {
                        // Read as int32, so a count of 2^31 or more becomes negative and CopyArray
                        // rejects it.
                        const int32_t count = static_cast<int32_t>(Read32(state, source));
                        if (!CopyArray(
                                state, member.ReferenceType, target, count, newObject,
                                "PlatformConversion::CopySubObjects: Failed to copy ReferenceToArrayMember object data",
                                "PlatformConversion::CopySubObjects: Failed to copy ReferenceToArrayMember "
                                "SubObjects") ||
                            !AddFixup(state, Offset(destination, 4), newObject)) {
                            return false;
                        }
                    }
                    break;
                case ReferenceToVariantArrayMember:
                    // The element type is copied and linked even when the array is empty.
                    if (FindTarget(state, source, targetType)) {
                        if (!CopyType(state, targetType, newType) || !AddFixup(state, destination, newType)) {
                            return false;
                        }
                        const int32_t count = static_cast<int32_t>(Read32(state, Offset(source, sourcePointer)));
                        // The count sits one pointer width in and the array pointer 4 bytes after
                        // the count.
                        if (count != 0 && FindTarget(state, Offset(source, sourcePointer + 4), target)) {
                            if (!CopyArray(state, targetType, target, count, newObject,
                                           "PlatformConversion::CopySubObjects: Failed to copy "
                                           "ReferenceToVariantArrayMember object data",
                                           "PlatformConversion::CopySubObjects: Failed to copy "
                                           "ReferenceToVariantArrayMember SubObjects") ||
                                !AddFixup(state, Offset(destination, destinationPointer + 4), newObject)) {
                                return false;
                            }
                        }
                    }
                    break;
                case ArrayOfReferencesMember: {
                    // An empty or null pointer table is skipped before the element type is
                    // checked.
                    if (Read32(state, source) == 0 || !FindTarget(state, Offset(source, 4), target)) {
                        break;
                    }
                    if (!member.HasReference) {
                        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: an array of references has no element type");
                        return false;
                    }
                    const int32_t count = static_cast<int32_t>(Read32(state, source));
                    // The source table holds one source pointer per element. Example: 3 references
                    // from a 64-bit source need 24 bytes inside the target's section.
                    if (count < 0 || !SourceRange(state, target, static_cast<int64_t>(count) * sourcePointer)) {
                        RIG_ERROR(DataTypeLogMessage,
                                  "PlatformConversion: an array of %d references at section %u offset %u lies outside "
                                  "its section",
                                  static_cast<int>(count), target.SectionIndex, target.Offset);
                        return false;
                    }
                    temp_rig_reference pointers;
                    // The new table goes to subsection 2 of the source table's section, aligned to
                    // the destination pointer width, so 3 entries at 8 bytes reserve 24 bytes on
                    // an 8-byte boundary. It is not recorded, so each member that reaches it
                    // builds its own table.
                    if (!Reserve(state, target.SectionIndex, 2, static_cast<int64_t>(count) * destinationPointer,
                                 static_cast<uint32_t>(destinationPointer), pointers)) {
                        return false;
                    }
                    for (int32_t i = 0; i < count; ++i) {
                        rig_reference element;
                        // An entry without a fix-up stays zero; every other entry is traversed
                        // with the member's declared type and linked.
                        if (FindTarget(state, Offset(target, i * sourcePointer), element) &&
                            (!TraverseTree(state, element, member.ReferenceType, newObject, newType) ||
                             !AddFixup(state, Offset(pointers, i * destinationPointer), newObject))) {
                            return false;
                        }
                    }
                    // As with ReferenceToArrayMember, the table pointer follows the 4-byte count.
                    if (!AddFixup(state, Offset(destination, 4), pointers)) {
                        return false;
                    }
                    break;
                }
                default: break;
            }
            return true;
        });
}

// The element type is copied before the memo check, so every path that reaches an array, even one
// already copied, gets a type place; the array itself is then memoised by its source start.
bool CopyArray(conversion_state& state, const rig_reference& elementType, const rig_reference& array, int64_t count,
               temp_rig_reference& newArray, const char* dataMessage, const char* subObjectsMessage) {
    temp_rig_reference newElementType;
    type_summary element;
    if (!CopyType(state, elementType, newElementType) || !Summarise(state, elementType, 0, element)) {
        return false;
    }
    if (Copied(state, array, newArray)) {
        return true;
    }
    // The whole array is checked up front. Example: 5 elements of 12 source bytes need 60 bytes in
    // the section, and if each becomes 16 bytes, 80 are reserved.
    if (count < 0 || !ReferenceValid(state, array) || !SourceRange(state, array, count * element.SourceSize)) {
        RIG_ERROR(DataTypeLogMessage,
                  "PlatformConversion: an array of %lld elements at section %u offset %u lies "
                  "outside its section",
                  static_cast<long long>(count), array.SectionIndex, array.Offset);
        return false;
    }
    const uint32_t section = array.SectionIndex;
    // Uses the section's alignment, which is at least the destination pointer width.
    if (!Reserve(state, section, SubsectionFor(element.Marshalling), count * element.DestinationSize,
                 state.Sections[section].Alignment, newArray)) {
        return false;
    }
    // Values of every element come first, then the record, then the sub-objects, so a pointer from
    // an element back into this array resolves to the copy.
    for (int64_t i = 0; i < count; ++i) {
        if (!CopyObjectData(state, elementType, Offset(array, i * element.SourceSize),
                            Offset(newArray, i * element.DestinationSize), 0)) {
            RIG_ERROR(DataTypeLogMessage, "%s", dataMessage);
            return false;
        }
    }
    // One marshalling record covers the whole array when its elements mix classes.
    if (!Record(state, array, newArray) ||
        (IsMixedMarshalling(element.Marshalling) &&
         !AddMarshalling(state, newArray, newElementType, static_cast<uint32_t>(count)))) {
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        if (!CopySubObjects(state, elementType, Offset(array, i * element.SourceSize),
                            Offset(newArray, i * element.DestinationSize), 0)) {
            RIG_ERROR(DataTypeLogMessage, "%s", subObjectsMessage);
            return false;
        }
    }
    return true;
}

// Copies one object and everything it reaches: it checks both references, copies the type, sizes
// and range-checks the object, reserves by marshalling class, writes the values, records the
// object and then follows its pointers.
bool TraverseTree(conversion_state& state, const rig_reference& object, const rig_reference& type,
                  temp_rig_reference& newObject, temp_rig_reference& newType) {
    if (!ReferenceValid(state, object) || !ReferenceValid(state, type)) {
        RIG_ERROR(DataTypeLogMessage,
                  "PlatformConversion::TraverseTree: invalid reference (object section %u offset %u, type section %u "
                  "offset %u)",
                  object.SectionIndex, object.Offset, type.SectionIndex, type.Offset);
        return false;
    }
    // The type is copied before the memo check, so newType is filled even for an object that was
    // already copied.
    if (!CopyType(state, type, newType)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion::TraverseTree: Failed to copy type");
        return false;
    }
    if (Copied(state, object, newObject)) {
        return true;
    }
    type_summary summary;
    if (!Summarise(state, type, 0, summary)) {
        return false;
    }
    if (!SourceRange(state, object, summary.SourceSize)) {
        RIG_ERROR(DataTypeLogMessage,
                  "PlatformConversion::TraverseTree: an object of %lld bytes at section %u offset %u lies outside "
                  "its section",
                  static_cast<long long>(summary.SourceSize), object.SectionIndex, object.Offset);
        return false;
    }
    // The depth limit counts nested objects and types together and is raised only around the
    // pointer walk.
    if (state.Depth >= MAX_TREE_DEPTH) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion::TraverseTree: references nest deeper than %d levels",
                  MAX_TREE_DEPTH);
        return false;
    }
    const uint32_t section = object.SectionIndex;
    if (!Reserve(state, section, SubsectionFor(summary.Marshalling), summary.DestinationSize,
                 state.Sections[section].Alignment, newObject) ||
        !CopyObjectData(state, type, object, newObject, 0)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion::TraverseTree: Failed to ObjectData");
        return false;
    }
    // Recorded before CopySubObjects, so a cycle stops at the copy.
    if (!Record(state, object, newObject) ||
        (IsMixedMarshalling(summary.Marshalling) && !AddMarshalling(state, newObject, newType, 1))) {
        return false;
    }
    ++state.Depth;
    const bool ok = CopySubObjects(state, type, object, newObject, 0);
    --state.Depth;
    if (!ok) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion::TraverseTree: Failed to CopySubObjects");
    }
    return ok;
}

// ---- State -------------------------------------------------------------------

void FreeSubsections(conversion_state& state) {
    // Subsection buffers come from PlatformAllocate and go back through PlatformDeallocate; each
    // is nulled, so a later call skips it.
    for (int32_t s = 0; s < state.File->SectionCount; ++s) {
        for (uint8_t*& buffer : state.Sections[s].Buffer) {
            if (buffer) {
                PlatformDeallocate(buffer);
                buffer = nullptr;
            }
        }
    }
}

// Frees only the flattened buffers still held by the state; any buffer handed to the file was
// nulled first.
void FreeFlattened(conversion_state& state) {
    for (int32_t s = 0; s < state.File->SectionCount; ++s) {
        if (state.Sections[s].Flattened) {
            RIG_DEALLOCATE(state.Sections[s].Flattened);
            state.Sections[s].Flattened = nullptr;
        }
    }
}

// Accepts null. Every array other than the sorted fix-up copies lives in the state's one block,
// which is freed last.
void FreeConversionState(conversion_state* state) {
    if (!state) {
        return;
    }
    FreeSubsections(*state);
    FreeFlattened(*state);
    // Sections without fix-ups keep the null pointer from the zeroed block.
    for (int32_t s = 0; s < state->File->SectionCount; ++s) {
        if (state->SortedFixups[s]) {
            RIG_DEALLOCATE(state->SortedFixups[s]);
        }
    }
    state->Copied.Free();
    state->Summaries.Free();
    RIG_DEALLOCATE(state);
}

// Checks every source fix-up that FindTarget and the copies later rely on: the whole slot,
// pointerBytes wide, lies inside the section, the target section exists, and the target offset is
// at most that section's size. Example: in a 100-byte section with 8-byte pointers a slot at 92
// passes and one at 93 fails. A target exactly at the end passes here but fails ReferenceValid
// later.
bool CheckSourceFixups(const file& file, int32_t section, const rig_pointer_fixup* fixups, int32_t count,
                       int32_t pointerBytes) {
    const uint64_t size = SectionOf(file, static_cast<uint32_t>(section)).ExpandedDataSize;
    for (int32_t i = 0; i < count; ++i) {
        const rig_pointer_fixup& fixup = fixups[i];
        if (static_cast<uint64_t>(fixup.FromOffset) + static_cast<uint64_t>(pointerBytes) > size ||
            fixup.To.SectionIndex >= static_cast<uint32_t>(file.SectionCount) ||
            fixup.To.Offset > SectionOf(file, fixup.To.SectionIndex).ExpandedDataSize) {
            RIG_ERROR(DataTypeLogMessage,
                      "Pointer fixup %d of section %d (from %u to section %u offset %u) lies outside the file",
                      static_cast<int>(i), static_cast<int>(section), fixup.FromOffset, fixup.To.SectionIndex,
                      fixup.To.Offset);
            return false;
        }
    }
    return true;
}

// Builds the state and checks and sorts each section's source fix-ups; if any step fails it frees
// what it made and returns null.
conversion_state* InitializeConversionState(int32_t sourcePointerSize, bool sourceLittleEndian,
                                            int32_t destinationPointerSize, bool destinationLittleEndian, file& file,
                                            rig_pointer_fixup** pointerFixups) {
    const int32_t count = file.SectionCount;
    int64_t totalFixups = 0;
    for (int32_t s = 0; s < count; ++s) {
        totalFixups += SectionOf(file, static_cast<uint32_t>(s)).PointerFixupArrayCount;
    }
    // Keeps the byte size of each record list within int32.
    if (totalFixups + 1 > INT32_MAX / static_cast<int64_t>(sizeof(new_fixup))) {
        return nullptr;
    }
    // Example: sections with 10 and 5 fix-ups give room for 16 records in each list.
    const int32_t capacity = static_cast<int32_t>(totalFixups + 1);
    // One block holds, in order, the state, the per-section sorted-fix-up pointers, the fix-up
    // counts, padding to 8 bytes, the section states, then the fix-up and marshalling lists.
    int64_t bytes = sizeof(conversion_state);
    const int64_t sortedAt = bytes;
    bytes += static_cast<int64_t>(count) * sizeof(rig_pointer_fixup*);
    const int64_t countsAt = bytes;
    bytes += static_cast<int64_t>(count) * sizeof(int32_t);
    bytes = (bytes + 7) & ~int64_t{7};
    const int64_t sectionsAt = bytes;
    bytes += static_cast<int64_t>(count) * sizeof(section_state);
    const int64_t fixupsAt = bytes;
    bytes += static_cast<int64_t>(capacity) * sizeof(new_fixup);
    const int64_t marshallingAt = bytes;
    bytes += static_cast<int64_t>(capacity) * sizeof(new_marshalling);
    uint8_t* block = static_cast<uint8_t*>(RIG_ALLOCATE(alignof(conversion_state), bytes));
    if (!block) {
        return nullptr;
    }
    // Zeroing leaves every pointer null, every count and size 0, and Writing false.
    std::memset(block, 0, static_cast<size_t>(bytes));
    conversion_state* state = reinterpret_cast<conversion_state*>(block);
    // Swap compares source with destination and drives CopyValues; the other two compare each side
    // with this host, for Read32 and for the raw text slot value.
    state->Swap = sourceLittleEndian != destinationLittleEndian;
    int32_t thisPointerSize = 0;
    bool thisLittleEndian = false;
    GetThisPlatformProperties(thisPointerSize, thisLittleEndian);
    state->SourceSwap = sourceLittleEndian != thisLittleEndian;
    state->DestinationSwap = destinationLittleEndian != thisLittleEndian;
    state->File = &file;
    state->SortedFixups = reinterpret_cast<rig_pointer_fixup**>(block + sortedAt);
    state->FixupCounts = reinterpret_cast<int32_t*>(block + countsAt);
    state->Sections = reinterpret_cast<section_state*>(block + sectionsAt);
    state->Fixups = reinterpret_cast<new_fixup*>(block + fixupsAt);
    state->Marshalling = reinterpret_cast<new_marshalling*>(block + marshallingAt);
    state->Capacity = capacity;
    state->Source = LayoutFor(sourcePointerSize, sourceLittleEndian);
    state->Destination = LayoutFor(destinationPointerSize, destinationLittleEndian);
    state->Copied.Initialize();
    state->Summaries.Initialize();
    for (int32_t s = 0; s < count; ++s) {
        const rig_section& section = SectionOf(file, static_cast<uint32_t>(s));
        // Rebuilt records are read in place: objects start on the destination's pointer size at least.
        uint32_t alignment = section.InternalAlignment;
        if (alignment < static_cast<uint32_t>(state->Destination.PointerBytes)) {
            alignment = static_cast<uint32_t>(state->Destination.PointerBytes);
        }
        state->Sections[s].Alignment = alignment;
        // The loader read every array whole, so its size fits 32 bits.
        if (section.PointerFixupArrayCount > static_cast<uint32_t>(INT32_MAX) / sizeof(rig_pointer_fixup)) {
            FreeConversionState(state);
            return nullptr;
        }
        const int32_t fixupCount = static_cast<int32_t>(section.PointerFixupArrayCount);
        state->FixupCounts[s] = fixupCount;
        if (fixupCount == 0) {
            continue;
        }
        // A section that claims fix-ups but has no array fails the whole set-up.
        if (!pointerFixups[s] ||
            !CheckSourceFixups(file, s, pointerFixups[s], fixupCount, state->Source.PointerBytes)) {
            FreeConversionState(state);
            return nullptr;
        }
        rig_pointer_fixup* sorted = static_cast<rig_pointer_fixup*>(
            RIG_ALLOCATE(alignof(rig_pointer_fixup), static_cast<int64_t>(fixupCount) * sizeof(rig_pointer_fixup)));
        if (!sorted) {
            FreeConversionState(state);
            return nullptr;
        }
        // The caller's arrays are left as they are; the sorted copies belong to the state and are
        // freed with it.
        std::memcpy(sorted, pointerFixups[s], static_cast<size_t>(fixupCount) * sizeof(rig_pointer_fixup));
        std::stable_sort(sorted, sorted + fixupCount, [](const rig_pointer_fixup& a, const rig_pointer_fixup& b) {
            return a.FromOffset < b.FromOffset;
        });
        state->SortedFixups[s] = sorted;
    }
    return state;
}

// Example: 13 at alignment 8 gives 16, and 16 stays 16.
uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

rig_reference Flattened(const conversion_state& state, const temp_rig_reference& at) {
    // Adds the subsection's offset in the flattened section, so it is meaningful only after
    // WriteFixupsAndFlattenSections has set those offsets.
    return {at.SectionIndex, state.Sections[at.SectionIndex].Offset[at.Subsection] + at.Offset};
}

// Runs after the writing pass. It counts each section's records, lays out each section's three
// subsections end to end, copies them into one buffer, and fills the caller's per-section fix-up
// and marshalling arrays with flattened places; on failure it frees the arrays and buffers it
// made.
bool WriteFixupsAndFlattenSections(conversion_state& state, rig_pointer_fixup** newFixups,
                                   rig_mixed_marshalling_fixup** newMarshalling) {
    const int32_t count = state.File->SectionCount;
    // A fix-up belongs to the section of its slot, and a marshalling record to the section of its
    // object.
    for (int32_t i = 0; i < state.FixupCount; ++i) {
        ++state.Sections[state.Fixups[i].From.SectionIndex].FixupCount;
    }
    for (int32_t i = 0; i < state.MarshallingCount; ++i) {
        ++state.Sections[state.Marshalling[i].Object.SectionIndex].MarshallingCount;
    }
    for (int32_t s = 0; s < count; ++s) {
        section_state& section = state.Sections[s];
        const uint32_t alignment = section.Alignment;
        // Example: subsection sizes 100, 30 and 7 at alignment 16 give offsets 0, 112 and 144 and
        // a flattened size of 160.
        section.Offset[0] = 0;
        section.Offset[1] = AlignUp(static_cast<uint32_t>(section.Size[0]), alignment);
        section.Offset[2] = AlignUp(section.Offset[1] + static_cast<uint32_t>(section.Size[1]), alignment);
        const uint64_t flattened = AlignUp(section.Offset[2] + static_cast<uint32_t>(section.Size[2]), alignment);
        if (flattened > MAX_SUBSECTION_SIZE) {
            RIG_ERROR(DataTypeLogMessage,
                      "WriteFixupsAndFlattenSections: Failed to create flattened array (attempting: %d",
                      static_cast<int>(flattened));
            return false;
        }
        section.FlattenedSize = static_cast<uint32_t>(flattened);
        // An empty section gets no buffer and a size of 0.
        if (flattened == 0) {
            continue;
        }
        // The allocation also holds twice GetVoduz1CompressBufferPaddingSize bytes beyond the
        // data.
        const int64_t bytes = static_cast<int64_t>(flattened) + 2 * GetVoduz1CompressBufferPaddingSize();
        section.Flattened = static_cast<uint8_t*>(RIG_ALLOCATE(static_cast<int32_t>(alignment), bytes));
        if (!section.Flattened) {
            RIG_ERROR(DataTypeLogMessage,
                      "WriteFixupsAndFlattenSections: Failed to create flattened array (attempting: %d",
                      static_cast<int>(bytes));
            FreeFlattened(state);
            return false;
        }
        SetUInt8(bytes, 0, section.Flattened);
        for (int32_t sub = 0; sub < 3; ++sub) {
            if (section.Size[sub] > 0) {
                std::memcpy(section.Flattened + section.Offset[sub], section.Buffer[sub],
                            static_cast<size_t>(section.Size[sub]));
            }
        }
    }
    // Arrays are allocated only for sections that have records; the rest stay null, as
    // PlatformConversion set them.
    for (int32_t s = 0; s < count; ++s) {
        const section_state& section = state.Sections[s];
        if (section.FixupCount > 0) {
            newFixups[s] = static_cast<rig_pointer_fixup*>(RIG_ALLOCATE(
                alignof(rig_pointer_fixup), static_cast<int64_t>(section.FixupCount) * sizeof(rig_pointer_fixup)));
        }
        if (section.MarshallingCount > 0) {
            newMarshalling[s] = static_cast<rig_mixed_marshalling_fixup*>(
                RIG_ALLOCATE(alignof(rig_mixed_marshalling_fixup),
                             static_cast<int64_t>(section.MarshallingCount) * sizeof(rig_mixed_marshalling_fixup)));
        }
        if ((section.FixupCount > 0 && !newFixups[s]) || (section.MarshallingCount > 0 && !newMarshalling[s])) {
            // Frees what was made for this section and every earlier one and nulls those entries;
            // later sections have nothing yet.
            for (int32_t t = 0; t <= s; ++t) {
                FreeFixupArray(newFixups[t]);
                FreeFixupArray(newMarshalling[t]);
                newFixups[t] = nullptr;
                newMarshalling[t] = nullptr;
            }
            FreeFlattened(state);
            return false;
        }
    }
    // Records are written in the order the writing pass added them, so each section's output keeps
    // that order.
    for (int32_t i = 0; i < state.FixupCount; ++i) {
        const new_fixup& fixup = state.Fixups[i];
        section_state& section = state.Sections[fixup.From.SectionIndex];
        newFixups[fixup.From.SectionIndex][section.FixupsWritten++] = {Flattened(state, fixup.From).Offset,
                                                                       Flattened(state, fixup.To)};
    }
    for (int32_t i = 0; i < state.MarshallingCount; ++i) {
        const new_marshalling& record = state.Marshalling[i];
        section_state& section = state.Sections[record.Object.SectionIndex];
        newMarshalling[record.Object.SectionIndex][section.MarshallingWritten++] = {
            record.Count, Flattened(state, record.Object).Offset, Flattened(state, record.Type)};
    }
    return true;
}

// Called once per pass, and both passes start from the same root so their reservations repeat
// exactly.
bool Traverse(conversion_state& state, temp_rig_reference& newRoot, temp_rig_reference& newRootType) {
    const rig_file_header& header = *state.File->Header;
    return TraverseTree(state, header.RootObject, header.RootObjectTypeDefinition, newRoot, newRootType);
}

}  // namespace

// Converts the file in place to the destination pointer size and byte order, replacing its
// sections and the caller's per-section fix-up arrays; when it returns false neither has been
// changed.
bool PlatformConversion(int32_t sourcePointerSize, bool sourceLittleEndian, int32_t destinationPointerSize,
                        bool destinationLittleEndian, file& file, rig_pointer_fixup** pointerFixups,
                        rig_mixed_marshalling_fixup** marshallingFixups) {
    // Only 32- and 64-bit pointers are accepted, matching the two layouts LayoutFor knows.
    if ((sourcePointerSize != 32 && sourcePointerSize != 64) ||
        (destinationPointerSize != 32 && destinationPointerSize != 64) || !file.Header || !pointerFixups ||
        !marshallingFixups) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion unable to initialize conversion state");
        return false;
    }
    conversion_state* state = InitializeConversionState(sourcePointerSize, sourceLittleEndian, destinationPointerSize,
                                                        destinationLittleEndian, file, pointerFixups);
    if (!state) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion unable to initialize conversion state");
        return false;
    }
    const rig_file_header& header = *file.Header;
    source_member first;
    // A root type whose first record is the end record is empty, and such files are refused. An
    // invalid root type reference skips this check and fails in the traversal instead.
    if (ReferenceValid(*state, header.RootObjectTypeDefinition) &&
        ReadMember(*state, header.RootObjectTypeDefinition, 0, first) && first.Type == EndMember) {
        RIG_ERROR(DataTypeLogMessage,
                  "PlatformConversion: Cannot convert Raw File types (empty type as root object type detected)");
        FreeConversionState(state);
        return false;
    }
    temp_rig_reference newRoot, newRootType;
    // Sizing pass: only Size grows and nothing is written.
    if (!Traverse(*state, newRoot, newRootType)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: Initial tree traversal failed");
        FreeConversionState(state);
        return false;
    }
    // Cleared so the writing pass copies everything again at the same places and adds fix-ups and
    // marshalling records afresh, instead of finding entries from the first pass.
    state->Copied.Free();
    state->Summaries.Free();
    state->FixupCount = 0;
    state->MarshallingCount = 0;
    bool ok = true;
    for (int32_t s = 0; ok && s < file.SectionCount; ++s) {
        section_state& section = state->Sections[s];
        for (int32_t sub = 0; ok && sub < 3; ++sub) {
            // An empty subsection gets no buffer. Every Size, empty or not, is reset to 0 so that
            // Reserve starts over in the second pass.
            if (section.Size[sub] > 0) {
                section.Buffer[sub] = static_cast<uint8_t*>(PlatformAllocate(static_cast<uint32_t>(section.Size[sub])));
                ok = section.Buffer[sub] != nullptr;
                if (ok) {
                    // Zeroed, so pointer slots, alignment gaps and unwritten fields come out as 0.
                    std::memset(section.Buffer[sub], 0, static_cast<size_t>(section.Size[sub]));
                } else {
                    RIG_ERROR(DataTypeLogMessage, "PlatformConversion: unable to allocate %lld bytes",
                              static_cast<long long>(section.Size[sub]));
                }
            }
            section.Size[sub] = 0;
        }
    }
    state->Writing = true;
    // Writing pass: the same calls in the same order reach the same places and this time write the
    // bytes.
    if (ok && !Traverse(*state, newRoot, newRootType)) {
        RIG_ERROR(DataTypeLogMessage, "PlatformConversion: Secondary tree traversal failed");
        ok = false;
    }
    const int64_t arrayBytes = static_cast<int64_t>(file.SectionCount) * static_cast<int64_t>(sizeof(void*));
    rig_pointer_fixup** newFixups =
        ok ? static_cast<rig_pointer_fixup**>(RIG_ALLOCATE(alignof(void*), arrayBytes > 0 ? arrayBytes : 1)) : nullptr;
    rig_mixed_marshalling_fixup** newMarshalling =
        ok ? static_cast<rig_mixed_marshalling_fixup**>(RIG_ALLOCATE(alignof(void*), arrayBytes > 0 ? arrayBytes : 1))
           : nullptr;
    if (ok && newFixups && newMarshalling) {
        // Nulled so that sections without records read as null and WriteFixupsAndFlattenSections
        // frees only entries it allocated.
        SetPtrNULL(file.SectionCount, newFixups);
        SetPtrNULL(file.SectionCount, newMarshalling);
        if (!WriteFixupsAndFlattenSections(*state, newFixups, newMarshalling)) {
            RIG_ERROR(DataTypeLogMessage, "PlatformConversion: Failed to write flattened sections and fixups");
            ok = false;
        }
    } else {
        ok = false;
    }
    // The file has not been changed yet, so failure only frees the outer arrays and the state.
    if (!ok) {
        if (newFixups) {
            RIG_DEALLOCATE(newFixups);
        }
        if (newMarshalling) {
            RIG_DEALLOCATE(newMarshalling);
        }
        FreeConversionState(state);
        return false;
    }

    // No step from here on can fail: each section's table entry, data and fix-up arrays are
    // swapped for the rebuilt ones.
    rig_section* table = GetRIGSectionArray(*file.Header);
    for (int32_t s = 0; s < file.SectionCount; ++s) {
        section_state& section = state->Sections[s];
        rig_section& entry = table[s];
        entry.ExpandedDataSize = section.FlattenedSize;
        // First16Bit and First8Bit are where subsections 1 and 2 start; an empty section gets 0
        // for both.
        entry.First16Bit = section.FlattenedSize ? section.Offset[1] : 0;
        entry.First8Bit = section.FlattenedSize ? section.Offset[2] : 0;
        entry.PointerFixupArrayCount = static_cast<uint32_t>(section.FixupCount);
        entry.MixedMarshallingFixupArrayCount = static_cast<uint32_t>(section.MarshallingCount);
        // Old data is freed unless it is user memory. The flattened buffer then passes to the file
        // and is nulled in the state so FreeConversionState leaves it alone.
        if (file.Sections[s] && !file.IsUserMemory[s]) {
            RIG_DEALLOCATE(file.Sections[s]);
        }
        file.Sections[s] = section.Flattened;
        section.Flattened = nullptr;
        file.Marshalled[s] = false;
        file.IsUserMemory[s] = false;
        // The caller's old fix-up arrays are freed and replaced with the rebuilt per-section ones.
        FreeFixupArray(pointerFixups[s]);
        FreeFixupArray(marshallingFixups[s]);
        pointerFixups[s] = newFixups[s];
        marshallingFixups[s] = newMarshalling[s];
    }
    // The root references become the flattened places from the writing pass.
    file.Header->RootObjectTypeDefinition = Flattened(*state, newRootType);
    file.Header->RootObject = Flattened(*state, newRoot);
    int32_t thisPointerSize = 0;
    bool thisLittleEndian = false;
    GetThisPlatformProperties(thisPointerSize, thisLittleEndian);
    // Set when the destination's order differs from this host's.
    file.IsByteReversed = destinationLittleEndian != thisLittleEndian;
    // Only the outer arrays are freed, because their entries now belong to the caller's arrays.
    RIG_DEALLOCATE(newFixups);
    RIG_DEALLOCATE(newMarshalling);
    FreeConversionState(state);
    return true;
}

}  // namespace rig
