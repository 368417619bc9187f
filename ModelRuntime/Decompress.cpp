/*
 * Picks a section's decompression by its compression type. The three stops are checked first. A
 * stored section is then copied straight into the destination, and the two LZ types go to their
 * own decoders. The padding queries give the extra bytes those decoders need behind their buffers.
 */
#include "ModelRuntime/Decompress.h"

#include <cstring>

#include "ModelRuntime/LzSection.h"
#include "ModelRuntime/Log.h"

namespace rig {

bool DecompressData(int32_t type, bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes,
                    int32_t stop0, int32_t stop1, int32_t stop2, void* destination)
{
    // A false from CheckSectionStops ends the call before the destination is touched.
    if (!CheckSectionStops(stop0, stop1, stop2)) {
        return false;
    }
    switch (type) {
        case NoCompression:
            // Only the stop2 expanded bytes are taken from stored data, so a longer stored buffer
            // passes; for example, 100 stored bytes with stop2 of 80 copies 80.
            if (compressedSize < stop2) {
                RIG_ERROR(CompressorLogMessage, "Stored section of %d bytes is shorter than its %d expanded bytes",
                          compressedSize, stop2);
                return false;
            }
            // With stop2 of 0 nothing is copied and the call still succeeds.
            if (stop2 > 0) {
                std::memcpy(destination, compressedBytes, static_cast<size_t>(stop2));
            }
            return true;
        case Rezad0Compression:
            return Rezad0Decompress(fileIsByteReversed, compressedSize, compressedBytes, stop0, stop1, stop2,
                                    destination);
        case Voduz1Compression:
            return Voduz1Decompress(fileIsByteReversed, compressedSize, compressedBytes, stop0, stop1, stop2,
                                    destination);
        default:
            RIG_ERROR(CompressorLogMessage, "Unrecognized compression type %d", type);
            return false;
    }
}

int32_t GetCompressedBytesPaddingSize(int32_t type)
{
    // Both LZ types want 4 writable bytes behind the stored bytes; a stored section and any
    // unknown type get 0.
    return (type == Rezad0Compression || type == Voduz1Compression) ? 4 : 0;
}

int32_t GetVoduz1CompressBufferPaddingSize()
{
    return 8;
}

// The decompress side asks for the same 8 bytes as the compress side.
int32_t GetVoduz1DecompressBufferPaddingSize()
{
    return GetVoduz1CompressBufferPaddingSize();
}

}  // namespace rig
