#pragma once
// Rebuilding a loaded file written for another pointer size (or byte order):
// starting at the root, every reachable object is copied once through the
// file's own type definitions and pointer fix-ups into new per-section
// buffers laid out for the destination, with new fix-up and marshalling
// records. Each section is rebuilt from three subsections that become its
// regions: 0 objects of 32-bit values only and every type definition, 1
// objects of 16-bit values only, 2 everything else, texts and pointer arrays.
//
// The sections come in the file's own byte order; every reference, object,
// record and text read from them is checked against its section first.

#include <cstdint>

#include "ModelRuntime/FileFormat.h"

namespace rig {

struct file;

// On success the file's sections are the rebuilt ones, in the destination's
// byte order and marked not marshalled and not caller memory; the header's
// root references and each section's table entry (sizes, regions, record
// counts) describe them; IsByteReversed tells whether the destination order
// differs from this host's; and the two array sets hold the new records (the
// old arrays freed). On failure the file and the arrays are as they were.
bool PlatformConversion(int32_t sourcePointerSize, bool sourceLittleEndian, int32_t destinationPointerSize,
                        bool destinationLittleEndian, file& file, rig_pointer_fixup** pointerFixups,
                        rig_mixed_marshalling_fixup** marshallingFixups);

}  // namespace rig
