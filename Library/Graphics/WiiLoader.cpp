/*
 * Reads .wii image files: a fixed-size header whose byte order is set by a flag byte, then the
 * pixel data, then for indexed images a palette. ReadImage parses the header and checks it against
 * the file length. It then hands the open file to one of three readers by format; each reads on
 * from just after the header and returns a new Image or null. Pixel values and palette entries of
 * little-endian files are rearranged while loading.
 */
#include "Library/Graphics/WiiLoader.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Image.h"
#include "Library/Util/ByteOrder.h"

namespace {

// Rewrites each of count 16-bit values, read low byte first, as high byte first in place, which
// swaps its two bytes.
void SwapWords16(unsigned char* data, int64_t count) {
    for (int64_t i = 0; i < count; ++i, data += 2) {
        StoreBE16(data, LoadLE16(data));
    }
}

// The same for 32-bit values: the four bytes of each are reversed.
void SwapWords32(unsigned char* data, int64_t count) {
    for (int64_t i = 0; i < count; ++i, data += 4) {
        StoreBE32(data, LoadLE32(data));
    }
}

}  // namespace

// The flags byte at offset 12 is read first because it decides the byte order of the multi-byte
// fields. The layout is magic 0-3, version 4, useAlpha 5, width 6-7, height 8-9, format 10, bpp
// 11, flags 12, palette offset 13-16 and palette colour count 17-18.
void WiiLoader::ParseHeader(const unsigned char* bytes, WiiHeader& header) {
    header.flags = bytes[12];
    const bool bigEndian = IsBigEndian(header.flags);
    auto load16 = [bigEndian](const unsigned char* p) { return bigEndian ? LoadBE16(p) : LoadLE16(p); };
    auto load32 = [bigEndian](const unsigned char* p) { return bigEndian ? LoadBE32(p) : LoadLE32(p); };
    header.magicNumber = load32(bytes);
    header.version = bytes[4];
    header.useAlpha = bytes[5];
    header.width = load16(bytes + 6);
    header.height = load16(bytes + 8);
    header.format = bytes[10];
    header.bpp = bytes[11];
    header.paletteOffset = load32(bytes + 13);
    header.paletteColorCount = load16(bytes + 17);
}

// Computed in 64 bits so that large sizes do not overflow, and rounded down: 64 x 32 at 16 bits is
// 4096 bytes, and 5 x 5 at 4 bits is 100 / 8 = 12.
int64_t WiiLoader::CalcPixelDataBytes(const WiiHeader& header) {
    return static_cast<int64_t>(header.width) * header.height * header.bpp / 8;
}

ImageFormat WiiLoader::GetImageFormat(WiiFormats format) {
    switch (format) {
        case WII_FORMAT_I4: return FORMAT_I4;
        case WII_FORMAT_I8: return FORMAT_I8;
        case WII_FORMAT_R5G6B5: return FORMAT_R5G6B5;
        case WII_FORMAT_RGB5A3: return FORMAT_RGB5A3;
        case WII_FORMAT_RGBA8: return FORMAT_A8R8G8B8;
        case WII_FORMAT_DXT1: return FORMAT_DXT1;
        case WII_FORMAT_DXT3: return FORMAT_DXT3;
        case WII_FORMAT_DXT5: return FORMAT_DXT5;
    }
    // Any other value falls back to FORMAT_A8R8G8B8.
    return FORMAT_A8R8G8B8;
}

bool WiiLoader::Validate(const char* path, const WiiHeader& header, unsigned int fileLength) const {
    // Values outside WII_FORMAT_I8 to WII_FORMAT_DXT5 are refused.
    if (header.format < WII_FORMAT_I8 || header.format > WII_FORMAT_DXT5) {
        Error("WiiLoader: '%s' has format %d, which is not read", path, header.format);
        return false;
    }
    const ImageFormat format = GetImageFormat(static_cast<WiiFormats>(header.format));
    // The image buffer is made for the format's depth and filled with the
    // stored depth: the two must agree.
    if (header.bpp != Image::GetDepth(format)) {
        Error("WiiLoader: '%s' stores %d bits per pixel, its format %d has %d", path, header.bpp, header.format,
              Image::GetDepth(format));
        return false;
    }
    int64_t needed = HEADER_SIZE + CalcPixelDataBytes(header);
    if (header.format == WII_FORMAT_I8) {
        // The cap keeps the palette read within the fixed buffer in ReadWiiImageIndexed.
        if (header.paletteColorCount > MAX_PALETTE_COLORS) {
            Error("WiiLoader: '%s' has %d palette colours, more than %d", path, header.paletteColorCount,
                  MAX_PALETTE_COLORS);
            return false;
        }
        needed += static_cast<int64_t>(header.paletteColorCount) * PALETTE_ENTRY_BYTES;
    }
    // fileLength is widened to 64 bits for the comparison; passing it means the pixel size fits
    // the unsigned int it is later cast to.
    if (needed > fileLength) {
        Error("WiiLoader: '%s' is %u bytes long, its %d x %d image needs %lld", path, fileLength, header.width,
              header.height, static_cast<long long>(needed));
        return false;
    }
    return true;
}

Image* WiiLoader::ReadImage(const char* path) {
    File* file = FileSystem::Instance()->Open(path, "rb", FileSystem::OPEN_STANDARD);
    if (!file) {
        return nullptr;
    }
    Image* image = nullptr;
    unsigned char bytes[HEADER_SIZE];
    WiiHeader header;
    // The header read leaves the file at the first pixel byte, where the readers continue.
    if (file->Read(bytes, HEADER_SIZE) != HEADER_SIZE) {
        Error("WiiLoader: '%s' is shorter than a .wii header", path);
    } else {
        ParseHeader(bytes, header);
        if (Validate(path, header, file->Length())) {
            // Only little-endian files are rearranged.
            const bool swap = !IsBigEndian(header.flags);
            switch (header.format) {
                case WII_FORMAT_I8:
                    image = ReadWiiImageIndexed(header, file, swap);
                    break;
                case WII_FORMAT_R5G6B5:
                case WII_FORMAT_RGB5A3:
                case WII_FORMAT_RGBA8:
                    image = ReadWiiImageNormal(header, file, swap);
                    break;
                default:
                    image = ReadWiiImageCompressed(header, file, swap);
                    break;
            }
        }
    }
    // Once the file is open it is closed on every path, including a short header or a failed
    // check.
    FileSystem::Close(file);
    return image;
}

Image* WiiLoader::ReadWiiImageNormal(const WiiHeader& header, File* file, bool swap) {
    // Reads the bytes as stored, then rearranges them in memory when needed.
    Image* image = ReadWiiImageCompressed(header, file, false);
    if (!image || !swap) {
        return image;
    }
    OSReport("Switch endian!\n");
    const int64_t pixels = static_cast<int64_t>(header.width) * header.height;
    // 32-bit pixels are reversed four bytes at a time and the other formats two bytes at a time,
    // one value per pixel.
    if (header.format == WII_FORMAT_RGBA8) {
        SwapWords32(image->GetPixels(), pixels);
    } else {
        SwapWords16(image->GetPixels(), pixels);
    }
    return image;
}

// Reads the pixel bytes as stored for any format; the swap argument is ignored.
Image* WiiLoader::ReadWiiImageCompressed(const WiiHeader& header, File* file, bool) {
    Image* image = new Image;
    image->SetPacked(IsPacked(header.flags));
    image->Create(header.width, header.height, GetImageFormat(static_cast<WiiFormats>(header.format)),
                  header.useAlpha != 0, PALETTEFORMAT_NONE);
    const unsigned int bytes = static_cast<unsigned int>(CalcPixelDataBytes(header));
    // An empty image skips the read.
    if (bytes > 0 && file->Read(image->GetPixels(), bytes) != bytes) {
        Error("WiiLoader: couldn't read the pixels of a %d x %d image", header.width, header.height);
        delete image;
        return nullptr;
    }
    return image;
}

Image* WiiLoader::ReadWiiImageIndexed(const WiiHeader& header, File* file, bool swap) {
    // Indexed pixel data is always stored in plain rows, whatever the flags say.
    Image* image = new Image;
    // Created unpacked and without alpha, whatever the header's flags and useAlpha say.
    image->Create(header.width, header.height, FORMAT_I8, false, PALETTEFORMAT_NONE);
    const unsigned int bytes = static_cast<unsigned int>(CalcPixelDataBytes(header));
    unsigned char stored[MAX_PALETTE_COLORS * PALETTE_ENTRY_BYTES];
    const unsigned int paletteBytes = header.paletteColorCount * PALETTE_ENTRY_BYTES;
    // The palette follows directly after the pixel data; a short read of either deletes the image.
    if ((bytes > 0 && file->Read(image->GetPixels(), bytes) != bytes) ||
        (paletteBytes > 0 && file->Read(stored, paletteBytes) != paletteBytes)) {
        Error("WiiLoader: couldn't read the pixels of a %d x %d image", header.width, header.height);
        delete image;
        return nullptr;
    }
    // Entries past the stored colours are opaque black, never left as found.
    unsigned char* palette = image->GetPalette();
    for (int i = 0; i < MAX_PALETTE_COLORS; ++i) {
        unsigned char* entry = palette + i * 4;
        if (i < header.paletteColorCount) {
            const unsigned char* source = stored + i * PALETTE_ENTRY_BYTES;
            // Swapping exchanges the first and third bytes of each stored entry and keeps the
            // middle one; only those three stored bytes are used.
            entry[0] = swap ? source[2] : source[0];
            entry[1] = source[1];
            entry[2] = swap ? source[0] : source[2];
        } else {
            entry[0] = 0;
            entry[1] = 0;
            entry[2] = 0;
        }
        // Every entry, stored or filled, is fully opaque.
        entry[3] = 255;
    }
    return image;
}

// Logs every header field and the two flag bits through OSReport, one per line.
void WiiLoader::PrintHeader(const char* path, WiiHeader& header) {
    OSReport("ImageReadWii: %s\n", path);
    OSReport("  magicNumber %d\n", static_cast<int>(header.magicNumber));
    OSReport("  version %d\n", header.version);
    OSReport("  useAlpha %d\n", header.useAlpha);
    OSReport("  width %d\n", header.width);
    OSReport("  height %d\n", header.height);
    OSReport("  format %d\n", header.format);
    OSReport("  bpp %d\n", header.bpp);
    OSReport("  Flags: %X\n", header.flags);
    OSReport(IsPacked(header.flags) ? "  isPacked true\n" : "  isPacked false\n");
    OSReport(IsBigEndian(header.flags) ? "  isBigEndian true\n" : "  isBigEndian false\n");
    OSReport("  paletteOffset %d\n", static_cast<int>(header.paletteOffset));
    OSReport("  paletteColorCount %d\n", header.paletteColorCount);
}
