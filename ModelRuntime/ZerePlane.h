#pragma once
// The plane and band decoders of the two Zere versions: version 0 on the
// bit-wise decoder, version 1 on the range decoder. A band is decoded
// straight into the plane (start, row step in samples, size); its models are
// opened afresh in the model memory, which must hold what the band's header
// asks for. Each returns false, with a Texture error, on a damaged stream.

#include <cstdint>

#include "ModelRuntime/BitwiseDecoder.h"
#include "ModelRuntime/RangeDecoder.h"
#include "ModelRuntime/ZereTexture.h"

namespace rig {

namespace zere0 {
bool decode_low(bitwise::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                int32_t height, void* modelMemory, int32_t modelBytes);
bool decode_high_1(bitwise::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                   int32_t height, void* modelMemory, int32_t modelBytes);
void read_escapes(bitwise::_ARITHBITS& bits, uint8_t* rowFlags, int32_t H);
// The bytes the plane takes (8 + A + R), or -1. byteCount: the level's bytes
// from the plane's start on; the row flags may be null.
int32_t plane_decode(const uint8_t* bytes, int32_t byteCount, int16_t* plane, int32_t W, int32_t H, uint8_t* rowFlags,
                     void* modelMemory, int32_t modelBytes);
}  // namespace zere0

namespace zere1 {
bool decode_low(range::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                int32_t height, void* modelMemory, int32_t modelBytes);
bool decode_high_1(range::_ARITHBITS& bits, zere_raw_bits& raw, int16_t* start, int32_t rowStep, int32_t width,
                   int32_t height, void* modelMemory, int32_t modelBytes);
void read_escapes(range::_ARITHBITS& bits, uint8_t* rowFlags, int32_t H);
// The bytes the plane takes (8 + A + R), or -1. byteCount: the level's bytes
// from the plane's start on; the row flags may be null.
int32_t plane_decode(const uint8_t* bytes, int32_t byteCount, int16_t* plane, int32_t W, int32_t H, uint8_t* rowFlags,
                     void* modelMemory, int32_t modelBytes);
}  // namespace zere1

// Fills a band with one value.
void fill_rect(int16_t* start, int32_t rowStep, int32_t width, int32_t height, int16_t value);

}  // namespace rig
