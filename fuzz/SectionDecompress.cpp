// Section decompression of model files: a section's stored bytes, with the
// padding every loader puts behind them, expanded into its three runs.
//
// The input: byte 0 the compression type (its value modulo 4, so that an
// unknown type comes up too), bit 0 of byte 1 the file's byte order reversed,
// bytes 2 to 7 the three stops as big-endian 16-bit values (sections up to
// 64 KiB keep each input fast), the rest the stored bytes.

#include <cstdint>
#include <vector>

#include "Library/Util/ByteOrder.h"
#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/Log.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(SectionDecompress) {
    constexpr size_t HEADER = 8;
    if (size < HEADER) {
        return;
    }
    rig::ResetLog();
    const int32_t type = data[0] % 4;
    const bool reversed = (data[1] & 1) != 0;
    const int32_t stop0 = LoadBE16(data + 2);
    const int32_t stop1 = LoadBE16(data + 4);
    const int32_t stop2 = LoadBE16(data + 6);
    const int32_t storedSize = static_cast<int32_t>(size - HEADER);
    std::vector<uint8_t> stored(data + HEADER, data + size);
    stored.resize(stored.size() + static_cast<size_t>(rig::GetCompressedBytesPaddingSize(type)), 0xA5);
    std::vector<uint8_t> expanded(static_cast<size_t>(stop2));
    rig::DecompressData(type, reversed, storedSize, stored.data(), stop0, stop1, stop2, expanded.data());
}
