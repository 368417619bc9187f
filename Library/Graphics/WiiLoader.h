#pragma once
// Reader of the program's own .wii texture files: the pictures of the TGA
// files already converted to the console's formats and, when packed, to its
// tiled texture order. A 19-byte header whose multi-byte fields are big-endian
// when bit 1 of the flags is set and little-endian otherwise, the pixel data,
// and for an indexed file its palette of 3-byte entries.

#include <cstdint>

#include "Library/Base/Singleton.h"
#include "Library/Graphics/ImageFormat.h"

class File;
class Image;

class WiiLoader : public Singleton<WiiLoader> {
public:
    enum WiiFormats {
        WII_FORMAT_I4 = 0,  // defined, never read
        WII_FORMAT_I8 = 1,
        WII_FORMAT_R5G6B5 = 2,
        WII_FORMAT_RGB5A3 = 3,
        WII_FORMAT_RGBA8 = 4,
        WII_FORMAT_DXT1 = 5,
        WII_FORMAT_DXT3 = 6,
        WII_FORMAT_DXT5 = 7,
    };

    // The header with its fields in the host's order.
    struct WiiHeader {
        uint32_t magicNumber;  // not verified
        uint8_t version;       // not interpreted
        uint8_t useAlpha;
        uint16_t width;
        uint16_t height;
        uint8_t format;  // WiiFormats
        uint8_t bpp;     // bits per pixel of the stored pixel data
        uint8_t flags;   // bit 0 packed, bit 1 big-endian
        uint32_t paletteOffset;  // read, not used: the palette follows the pixels
        uint16_t paletteColorCount;
    };

    static constexpr unsigned int HEADER_SIZE = 19;
    static constexpr uint8_t FLAG_PACKED = 0x01;
    static constexpr uint8_t FLAG_BIG_ENDIAN = 0x02;
    static constexpr int MAX_PALETTE_COLORS = 256;
    static constexpr int PALETTE_ENTRY_BYTES = 3;

    // A new image that the caller owns, or null.
    Image* ReadImage(const char* path);

    // Each reads the pixel data (and palette) that follow the header; `swap`
    // is set for a little-endian file. The header has been checked against
    // the file by ReadImage.
    Image* ReadWiiImageNormal(const WiiHeader& header, File* file, bool swap);
    Image* ReadWiiImageIndexed(const WiiHeader& header, File* file, bool swap);
    Image* ReadWiiImageCompressed(const WiiHeader& header, File* file, bool swap);

    static ImageFormat GetImageFormat(WiiFormats format);
    static bool IsBigEndian(unsigned char flags) { return (flags & FLAG_BIG_ENDIAN) != 0; }
    static bool IsPacked(unsigned char flags) { return (flags & FLAG_PACKED) != 0; }
    // Debug listing of a header on the debug output.
    void PrintHeader(const char* path, WiiHeader& header);

    // Reads the header in the byte order that its flags byte names.
    static void ParseHeader(const unsigned char* bytes, WiiHeader& header);
    // Bytes of the pixel data that follows the header.
    static int64_t CalcPixelDataBytes(const WiiHeader& header);

private:
    // False, with a logged error, when the header does not describe a file
    // that the readers can take or the file is shorter than it says.
    bool Validate(const char* path, const WiiHeader& header, unsigned int fileLength) const;
};
