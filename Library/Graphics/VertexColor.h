#pragma once
// Packed vertex colours. The packed value is the word 0xRRGGBBAA (red in the
// most significant byte); in a vertex buffer it lies as the graphics
// processor reads it, the bytes red, green, blue, alpha in memory order, on
// any host. Code that writes or reads a colour attribute goes through these
// helpers, never through a host-order word.

#include <cstdint>

#include "Library/Util/ByteOrder.h"
#include "Library/Util/Color.h"

// One channel of [0, 1] as a byte: 255 x value truncated toward zero. Values
// outside the range (and NaN) are held to 0 ... 255 rather than wrapped.
inline uint32_t VertexColorChannel(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

inline uint32_t PackVertexColor(float red, float green, float blue, float alpha) {
    return (VertexColorChannel(red) << 24) | (VertexColorChannel(green) << 16) | (VertexColorChannel(blue) << 8) |
           VertexColorChannel(alpha);
}

// The colour's alpha is used whether or not it carries the alpha flag (it is 1 without one).
inline uint32_t PackVertexColor(const Color& color) {
    return PackVertexColor(color.red, color.green, color.blue, color.alpha);
}

// The four bytes as a colour with alpha.
inline Color UnpackVertexColor(uint32_t packed) {
    return Color(static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
                 static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF));
}

// Writes and reads one packed colour at a vertex buffer position (red first).
inline void StoreVertexColor(unsigned char* p, uint32_t packed) { StoreBE32(p, packed); }
inline uint32_t LoadVertexColor(const unsigned char* p) { return LoadBE32(p); }
