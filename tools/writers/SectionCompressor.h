#pragma once
// The compressor of model-file sections: the entry point for writers of .rig
// files.
//
// CompressSection (type, bytes, stop0, stop1, stop2, bigEndian, stored)
//   type 0 stores the stop2 bytes as they are; type 1 (Rezad0) and type 2
//   (Voduz1) code each of the three output runs [0, stop0), [stop0, stop1) and
//   [stop1, stop2) (the section's First16Bit, First8Bit and ExpandedDataSize)
//   with an LZ parse of its own: matches of 2-61, 128, 192, 256 or 512 bytes
//   that never reach before the run's start, stream headers counted from the
//   parse. bigEndian is the file's byte order: it orders the stream headers,
//   and Rezad0's whole coded stream, which is words.
//   `stored` receives the bytes the file holds for the section (its DataSize
//   is their count); rig::DecompressData expands them back into the stop2
//   bytes given the GetCompressedBytesPaddingSize(type) bytes of padding that
//   every loader puts behind them. False, with `stored` empty, for stops out
//   of order or an unknown type.

#include <cstdint>
#include <vector>

#include "tools/writers/LzSectionWriter.h"

bool CompressSection(int32_t compressionType, const void* bytes, int32_t stop0, int32_t stop1, int32_t stop2,
                     bool bigEndian, std::vector<uint8_t>& stored);

// The parts, for tests: the steps of one run (matches within maxWindow and
// within the run), and the header that holds them, for a run that starts at
// `sectionOffset` (Voduz1 counts literals per offset modulo 4).
std::vector<LzStep> ParseLzRun(const uint8_t* bytes, int32_t length, int32_t maxWindow);
rig::lz_stream_header CountLzStreamHeader(int32_t compressionType, const std::vector<LzStep>& steps,
                                          int32_t sectionOffset);
