#pragma once
// Half floats (member kind Real16): sign bit 15, exponent bits 10-14 with
// bias 15, fraction bits 0-9.

#include <cstdint>

namespace rig {

// Rounds half up; NaNs keep a non-zero fraction, overflow becomes infinity.
uint16_t Real32ToReal16(float value);
// Exact. A null output logs an error and writes nothing.
void Real16ToReal32(uint16_t value, float* out);

}  // namespace rig
