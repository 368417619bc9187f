#pragma once
// Converting an object tree into other type definitions by member name: the
// values converted between member kinds, members the source lacks left
// empty, objects of unchanged types shared with the source, and old curves
// (degree, knots, controls) rebuilt as DaK32fC32f curves over the same arrays.
// The source tree has been checked (the loader checks every file's tree).

#include <cstdint>

#include "ModelRuntime/DataType.h"

namespace rig {

// The old curve layout: Degree, Knots, Controls.
extern const data_type_definition OldCurveType[];

// The converted root at the start of one block from the allocation hook, the
// caller's to free; null when the block cannot be allocated. Objects, arrays
// and texts are handed out from the block in order, each on a multiple of
// the pointer size.
void* ConvertTree(const data_type_definition* sourceType, void* sourceObject,
                  const data_type_definition* destinationType);
// The bytes ConvertTreeInPlace needs; -1 when the tree cannot be converted.
int64_t GetConvertedTreeSize(const data_type_definition* sourceType, void* sourceObject,
                             const data_type_definition* destinationType);
// Converts into memory of GetConvertedTreeSize bytes; returns the root (the
// start of memory), or null on failure.
void* ConvertTreeInPlace(const data_type_definition* sourceType, void* sourceObject,
                         const data_type_definition* destinationType, void* memory);

}  // namespace rig
