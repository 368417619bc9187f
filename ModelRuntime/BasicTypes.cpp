/*
 * Defines six one-member type definitions, each a single member of the named primitive kind
 * followed by the EndMember terminator, used as element types of plain arrays.
 */
#include "ModelRuntime/BasicTypes.h"

namespace rig {

const data_type_definition StringType[] = {{StringMember, "String"}, {EndMember}};
const data_type_definition Int32Type[] = {{Int32Member, "Int32"}, {EndMember}};
const data_type_definition Int16Type[] = {{Int16Member, "Int16"}, {EndMember}};
const data_type_definition UInt16Type[] = {{UInt16Member, "UInt16"}, {EndMember}};
const data_type_definition UInt8Type[] = {{UInt8Member, "UInt8"}, {EndMember}};
const data_type_definition Real32Type[] = {{Real32Member, "Real32"}, {EndMember}};

}  // namespace rig
