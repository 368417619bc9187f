#pragma once
// Checks of what a loaded file's sections claim before anything walks them:
// type definitions (records inside their section up to the end record, kinds
// known, names terminated inside a loaded section, referenced types checked
// too, Inline nesting acyclic and bounded, sizes within 32 bits) and the
// object tree reachable from a root (every object, array and text inside a
// loaded section, every pointer slot null or inside one, variants typed, and
// each curve's Format byte that of its data type).
//
// A pointer into a loaded section is all a fix-up can produce; a slot that
// no fix-up filled keeps the file's bytes and is refused unless null.

#include <cstdint>
#include <functional>

#include "ModelRuntime/BalancedTree.h"
#include "ModelRuntime/DataType.h"

namespace rig {

struct file;

// Where an object of a type has something to check, inline members flattened.
constexpr int32_t CURVE_SLOT = -1;
struct checked_slot {
    int32_t Offset;
    int32_t Kind;  // a pointer member kind, or CURVE_SLOT: an inline curve's Format byte
    int32_t Width;
    const data_type_definition* ReferenceType;
};

struct checked_type {
    int32_t Size;       // GetTotalObjectSize, known to fit 32 bits
    int32_t Alignment;  // where its objects may start (read in place as packed records)
    bool IsCurve2;      // laid out as Curve2Type: a single variant
    bool CurveFormatKnown;
    int8_t CurveFormat;  // as a curve's data type: its format, or -1
    int32_t SlotCount;
    checked_slot* Slots;  // in the same block, after the record
};

struct checked_object_key {
    const void* Address;
    const data_type_definition* Type;
    int32_t Count;
};

struct checked_object_less {
    bool operator()(const checked_object_key& a, const checked_object_key& b) const;
};

struct section_range {
    uintptr_t Begin;
    uintptr_t End;
    uintptr_t
        LastTerminator;  // the last zero byte, found on the first text: one that starts at or before it ends inside
    int32_t SectionIndex;
    bool TerminatorFound;
};

struct pending_object {
    const data_type_definition* Type;
    const checked_type* Info;
    uint8_t* Address;
    int32_t Count;
};

struct file_checker {
    const file* File;
    section_range* Ranges;  // loaded sections, ascending; the records themselves never change
    int32_t RangeCount;
    section_range* LastRange;  // where the last lookup landed
    typedef balanced_tree<const void*, checked_type*, std::less<const void*>> type_tree;
    type_tree Types;
    balanced_tree<checked_object_key, int32_t, checked_object_less> Objects;
    const data_type_definition** PendingTypes;
    int32_t PendingTypeCount;
    int32_t PendingTypeCapacity;
    pending_object* PendingObjects;
    int32_t PendingObjectCount;
    int32_t PendingObjectCapacity;
    bool Failed;
};

bool BeginFileCheck(const file& file, file_checker& checker);
void EndFileCheck(file_checker& checker);

// The checked type, or null (with an error) when the definition is bad.
const checked_type* CheckFileType(file_checker& checker, const data_type_definition* type);
// Checks `count` objects of a type at an address and everything they reach.
bool CheckFileObjects(file_checker& checker, const data_type_definition* type, void* objects, int32_t count);

}  // namespace rig
