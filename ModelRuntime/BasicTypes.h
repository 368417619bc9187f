#pragma once
// One-member types, the element types of plain arrays.

#include "ModelRuntime/DataType.h"

namespace rig {

extern const data_type_definition StringType[];
extern const data_type_definition Int32Type[];
extern const data_type_definition Int16Type[];
extern const data_type_definition UInt16Type[];
extern const data_type_definition UInt8Type[];
extern const data_type_definition Real32Type[];

}  // namespace rig
