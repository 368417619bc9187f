#pragma once
// Byte order. The console is big-endian and every file format keeps its own
// byte order on disc: fields are read and written through these helpers (the
// loads and stores live with the console's libraries, which read files too),
// never by reinterpreting file bytes as a structure.

#include <cstdint>
#include <cstring>

#include "Console/ByteOrder.h"

inline float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline uint32_t BitsFromFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Reverses the byte order of one value (a 32-bit "long" on the console).
inline uint8_t FixEndian(uint8_t value) { return value; }
inline int8_t FixEndian(int8_t value) { return value; }
inline uint16_t FixEndian(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }
inline int16_t FixEndian(int16_t value) { return static_cast<int16_t>(FixEndian(static_cast<uint16_t>(value))); }
inline uint32_t FixEndian(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
inline int32_t FixEndian(int32_t value) { return static_cast<int32_t>(FixEndian(static_cast<uint32_t>(value))); }
