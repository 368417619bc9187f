// Zere-compressed texture levels, as a model file's texture copy hands them
// to the decoder.
//
// The input: bits 0-2 of byte 0 the Zere flags, bytes 1-2 and 3-4 the width
// and height as big-endian 16-bit values (each held to 1..512, so that every
// input stays fast), the rest the level's stored bytes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Library/Util/ByteOrder.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Texture.h"
#include "ModelRuntime/ZereTexture.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(ZereTexture) {
    constexpr size_t HEADER = 5;
    if (size < HEADER) {
        return;
    }
    rig::ResetLog();
    const int32_t flags = data[0] & 7;
    const int32_t width = std::clamp<int32_t>(LoadBE16(data + 1), 1, 512);
    const int32_t height = std::clamp<int32_t>(LoadBE16(data + 3), 1, 512);
    // An exact copy, so that a read past the stored bytes is caught.
    const std::vector<uint8_t> stored(data + HEADER, data + size);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    rig::ZereDecompressTexture(width, height, flags, static_cast<int32_t>(stored.size()), stored.data(),
                               rig::RGBA8888PixelFormat, width * 4, pixels.data());
}
