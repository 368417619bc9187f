#pragma once
// Reader and writer of TGA files: colour-mapped (types 1 and 9, 8 bits) and
// true colour (types 2 and 10, 24 or 32 bits), uncompressed or run-length
// encoded. True colour becomes FORMAT_A8R8G8B8, colour-mapped FORMAT_I8 with a
// 256-entry palette; row 0 of the image is always the top row.

#include <cstdint>

#include "Library/Base/Singleton.h"

class File;
class Image;

class TGALoader : public Singleton<TGALoader> {
public:
    // The 18 bytes at the start of every TGA file (16-bit fields little-endian).
    struct TGAHeader {
        uint8_t idLength;
        uint8_t colorMapType;
        uint8_t imageType;
        uint16_t firstEntryIndex;
        uint16_t colorMapLength;
        uint8_t colorMapEntrySize;  // bits
        uint16_t xOriginImage;
        uint16_t yOriginImage;
        uint16_t imageWidth;
        uint16_t imageHeight;
        uint8_t pixelDepth;       // bits
        uint8_t imageDescriptor;  // bits 0-3 alpha bits per pixel, bit 5 top row first
    };

    static constexpr unsigned int HEADER_SIZE = 18;
    static constexpr int MAX_COLOR_MAP_ENTRIES = 256;
    static constexpr uint8_t DESCRIPTOR_ALPHA_BITS = 0x0F;
    static constexpr uint8_t DESCRIPTOR_TOP_FIRST = 0x20;
    // A run-length packet: bit 7 repeats one value, the low 7 bits count - 1.
    static constexpr uint8_t PACKET_REPEAT = 0x80;
    static constexpr int MAX_PACKET_PIXELS = 128;

    // A new image that the caller owns, or null.
    Image* ReadImage(const char* path);
    // Writes a FORMAT_A8R8G8B8 image as an uncompressed 32-bit file, top row
    // first. False when the file cannot be opened for writing (the disc never
    // can) or not everything was written.
    bool WriteImage(Image* image, const char* path);
    // The same into a file that is open for writing.
    static bool WriteImage(Image* image, File* file);
    // Debug listing of a header on the debug output.
    void PrintHeader(const char* path, const TGAHeader& header);

    static void ParseHeader(const unsigned char* bytes, TGAHeader& header);

private:
    // Decodes the pixels that follow the header (and the colour map); null
    // with a logged error when the file does not hold them.
    Image* Decode(const char* path, const TGAHeader& header, File* file);
    // The image-ID field and a colour map that a true-colour file carries
    // are not pixel data.
    static unsigned int CountSkippedBytes(const TGAHeader& header, bool colorMapped);
};
