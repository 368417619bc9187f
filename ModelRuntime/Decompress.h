#pragma once
// Section decompression: the switch over a section's compression type and the
// two LZ decoders behind it (Rezad0 on the bit-wise arithmetic decoder, Voduz1
// on the range decoder).

#include <cstdint>

namespace rig {

enum compression_type : int32_t {
    NoCompression = 0,
    Rezad0Compression = 1,
    Voduz1Compression = 2,
};

// The three stops are the section's First16Bit, First8Bit and
// ExpandedDataSize; the destination holds stop2 bytes. The compressed buffer
// is writable and carries GetCompressedBytesPaddingSize(type) bytes of padding
// behind compressedSize. fileIsByteReversed: the file's byte order is not the
// host's (Rezad0 then swaps the whole buffer in place, Voduz1 a copy of its
// headers). Every failure logs a Compressor error: stops out of order, an
// unknown type, stored bytes too few, a state block that cannot be had, and a
// damaged stream (headers beyond the decoder's limits, a read past the stored
// bytes and their padding, a copy from before the section or past its end).
bool DecompressData(int32_t type, bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes,
                    int32_t stop0, int32_t stop1, int32_t stop2, void* destination);
bool Rezad0Decompress(bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes, int32_t stop0,
                      int32_t stop1, int32_t stop2, void* destination);
bool Voduz1Decompress(bool fileIsByteReversed, int32_t compressedSize, void* compressedBytes, int32_t stop0,
                      int32_t stop1, int32_t stop2, void* destination);

int32_t GetCompressedBytesPaddingSize(int32_t type);
int32_t GetVoduz1CompressBufferPaddingSize();
int32_t GetVoduz1DecompressBufferPaddingSize();

}  // namespace rig
