/*
 * Reads and writes TGA images. ReadImage reads the header, and Decode then loads all remaining
 * bytes into memory. Decode checks the type, depth, colour map and pixel data size against the
 * header before creating the Image. Run-length data is unpacked into a temporary buffer first.
 * Rows are then copied, flipped when stored bottom first, and stored B,G,R(,A) pixels become
 * A,R,G,B bytes in memory. WriteImage performs the reverse byte swap into an uncompressed
 * top-first file.
 */
#include "Library/Graphics/TGALoader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Image.h"
#include "Library/Util/ByteOrder.h"

namespace {

constexpr uint8_t TYPE_COLOR_MAPPED = 1;
constexpr uint8_t TYPE_TRUE_COLOR = 2;
constexpr uint8_t TYPE_RLE_COLOR_MAPPED = 9;
constexpr uint8_t TYPE_RLE_TRUE_COLOR = 10;

// Decodes run-length packets into `count` pixels of `pixelBytes` each. A
// packet that runs past the pixels still wanted is cut off there. False when
// the data ends before every pixel is decoded.
bool DecodeRunLength(const unsigned char* data, size_t size, size_t count, size_t pixelBytes,
                     std::vector<unsigned char>& pixels) {
    pixels.resize(count * pixelBytes);
    size_t cursor = 0;
    size_t decoded = 0;
    while (decoded < count) {
        if (cursor >= size) {
            return false;
        }
        const unsigned char packet = data[cursor++];
        // The low 7 bits give counts from 1 to 128; packet 0x85 repeats one value 6 times, and a
        // run longer than the pixels still wanted is clamped.
        const size_t run = std::min<size_t>((packet & 0x7F) + 1u, count - decoded);
        unsigned char* out = pixels.data() + decoded * pixelBytes;
        if (packet & TGALoader::PACKET_REPEAT) {
            // A repeat packet carries exactly one pixel value, reused for the whole run.
            if (size - cursor < pixelBytes) {
                return false;
            }
            for (size_t i = 0; i < run; ++i) {
                std::memcpy(out + i * pixelBytes, data + cursor, pixelBytes);
            }
            cursor += pixelBytes;
        } else {
            // Dividing avoids overflow in run * pixelBytes. With 10 bytes left and 3-byte pixels,
            // only 3 whole pixels fit, so a literal run of 4 fails.
            if ((size - cursor) / pixelBytes < run) {
                return false;
            }
            std::memcpy(out, data + cursor, run * pixelBytes);
            cursor += run * pixelBytes;
        }
        decoded += run;
    }
    return true;
}

}  // namespace

// Fields sit at fixed offsets, so the caller must supply at least HEADER_SIZE bytes.
void TGALoader::ParseHeader(const unsigned char* bytes, TGAHeader& header) {
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.firstEntryIndex = LoadLE16(bytes + 3);
    header.colorMapLength = LoadLE16(bytes + 5);
    header.colorMapEntrySize = bytes[7];
    header.xOriginImage = LoadLE16(bytes + 8);
    header.yOriginImage = LoadLE16(bytes + 10);
    header.imageWidth = LoadLE16(bytes + 12);
    header.imageHeight = LoadLE16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.imageDescriptor = bytes[17];
}

Image* TGALoader::ReadImage(const char* path) {
    File* file = FileSystem::Instance()->Open(path, "rb", FileSystem::OPEN_STANDARD);
    if (!file) {
        return nullptr;
    }
    Image* image = nullptr;
    unsigned char bytes[HEADER_SIZE];
    // On a short header the image stays null, but the file is still closed below.
    if (file->Read(bytes, HEADER_SIZE) != HEADER_SIZE) {
        Error("TGALoader: '%s' is shorter than a TGA header", path);
    } else {
        TGAHeader header;
        ParseHeader(bytes, header);
        image = Decode(path, header, file);
    }
    FileSystem::Close(file);
    return image;
}

unsigned int TGALoader::CountSkippedBytes(const TGAHeader& header, bool colorMapped) {
    unsigned int skipped = header.idLength;
    // Colour-mapped images parse their map from the data themselves; true-colour files step over
    // it. Entry bits round up to bytes: 256 entries of 15 bits take 512 bytes.
    if (!colorMapped && header.colorMapType != 0) {
        skipped += header.colorMapLength * ((header.colorMapEntrySize + 7u) / 8u);
    }
    return skipped;
}

Image* TGALoader::Decode(const char* path, const TGAHeader& header, File* file) {
    const uint8_t type = header.imageType;
    // Only 8-bit indices are accepted for colour-mapped types, and only 24 or 32 bits for true
    // colour.
    const bool colorMapped = (type == TYPE_COLOR_MAPPED || type == TYPE_RLE_COLOR_MAPPED) && header.pixelDepth == 8;
    const bool trueColor = (type == TYPE_TRUE_COLOR || type == TYPE_RLE_TRUE_COLOR) &&
                           (header.pixelDepth == 24 || header.pixelDepth == 32);
    if (!colorMapped && !trueColor) {
        Error("TGALoader: '%s' is of type %d with %d bits per pixel, which is not read", path, type,
              header.pixelDepth);
        return nullptr;
    }
    const bool runLength = type == TYPE_RLE_COLOR_MAPPED || type == TYPE_RLE_TRUE_COLOR;
    const int width = header.imageWidth;
    const int height = header.imageHeight;
    const size_t pixelBytes = header.pixelDepth / 8u;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixelCount == 0) {
        Error("TGALoader: '%s' has no pixels (%d x %d)", path, width, height);
        return nullptr;
    }

    // Everything after the header, checked against what the header claims
    // before any image buffer is made.
    const unsigned int position = file->Tell();
    const unsigned int length = file->Length();
    // A position at or past the end gives empty data, which the size checks below then reject
    // because pixelCount is at least 1.
    std::vector<unsigned char> data(length > position ? length - position : 0u);
    if (!data.empty() && file->Read(data.data(), static_cast<unsigned int>(data.size())) != data.size()) {
        Error("TGALoader: couldn't read '%s'", path);
        return nullptr;
    }
    // Clamped so that a skip larger than the data leaves no stored bytes instead of pointing past
    // the end.
    size_t cursor = std::min<size_t>(CountSkippedBytes(header, colorMapped), data.size());

    const unsigned char* colorMap = nullptr;
    const int mapEntries = colorMapped ? header.colorMapLength : 0;
    // Rounded down, unlike the skip count; only 24 and 32 bits pass the check below, giving 3 or 4
    // bytes.
    const size_t mapEntryBytes = header.colorMapEntrySize / 8u;
    if (colorMapped && mapEntries > 0) {
        if (mapEntries > MAX_COLOR_MAP_ENTRIES) {
            Error("TGALoader: colour map of '%s' has %d entries, more than %d", path, mapEntries,
                  MAX_COLOR_MAP_ENTRIES);
            return nullptr;
        }
        if (header.colorMapEntrySize != 24 && header.colorMapEntrySize != 32) {
            Error("TGALoader: colour map of '%s' has %d-bit entries; only 24 and 32 bits are read", path,
                  header.colorMapEntrySize);
            return nullptr;
        }
        const size_t mapBytes = static_cast<size_t>(mapEntries) * mapEntryBytes;
        if (data.size() - cursor < mapBytes) {
            Error("TGALoader: '%s' ends inside its colour map", path);
            return nullptr;
        }
        colorMap = data.data() + cursor;
        cursor += mapBytes;
    }

    const unsigned char* stored = data.data() + cursor;
    const size_t storedBytes = data.size() - cursor;
    std::vector<unsigned char> unpacked;
    if (runLength) {
        // The cheapest packet repeats one value 128 times, which bounds the
        // pixels that the data can hold.
        const size_t maxPixels = storedBytes / (1u + pixelBytes) * MAX_PACKET_PIXELS;
        if (pixelCount > maxPixels ||
            !DecodeRunLength(stored, storedBytes, pixelCount, pixelBytes, unpacked)) {
            Error("TGALoader: '%s' ends before its %d x %d pixels", path, width, height);
            return nullptr;
        }
        stored = unpacked.data();
    } else if (storedBytes / pixelBytes < pixelCount) {
        Error("TGALoader: '%s' ends before its %d x %d pixels", path, width, height);
        return nullptr;
    }

    Image* image = new Image;
    const bool topFirst = (header.imageDescriptor & DESCRIPTOR_TOP_FIRST) != 0;
    if (colorMapped) {
        image->Create(width, height, FORMAT_I8, false, PALETTEFORMAT_NONE);
        unsigned char* palette = image->GetPalette();
        // All 256 entries are filled: entries past the map are opaque black, so any index byte has
        // a defined colour.
        for (int i = 0; i < MAX_COLOR_MAP_ENTRIES; ++i) {
            unsigned char* entry = palette + i * 4;
            if (i < mapEntries) {
                const unsigned char* source = colorMap + static_cast<size_t>(i) * mapEntryBytes;
                // Map entries are stored B,G,R(,A) and become R,G,B,A.
                entry[0] = source[2];
                entry[1] = source[1];
                entry[2] = source[0];
                entry[3] = mapEntryBytes == 4 ? source[3] : 255;
            } else {
                entry[0] = 0;
                entry[1] = 0;
                entry[2] = 0;
                entry[3] = 255;
            }
        }
    } else {
        image->Create(width, height, FORMAT_A8R8G8B8, pixelBytes == 4, PALETTEFORMAT_NONE);
    }
    // A 32-bit file whose descriptor claims no alpha bits has its fourth byte ignored and is
    // treated as opaque.
    const bool opaque = pixelBytes == 3 || (header.imageDescriptor & DESCRIPTOR_ALPHA_BITS) == 0;
    unsigned char* pixels = image->GetPixels();
    for (int y = 0; y < height; ++y) {
        // Stored rows run bottom first unless the descriptor says otherwise; with height 4, stored
        // row 0 lands in image row 3.
        const int row = topFirst ? y : height - 1 - y;
        // Input rows are tightly packed, while output rows advance by the image's stride.
        const unsigned char* in = stored + static_cast<size_t>(y) * width * pixelBytes;
        unsigned char* out = pixels + static_cast<size_t>(row) * image->GetStride();
        if (colorMapped) {
            std::memcpy(out, in, static_cast<size_t>(width));
            continue;
        }
        for (int x = 0; x < width; ++x, in += pixelBytes, out += 4) {
            out[0] = opaque ? 255 : in[3];
            out[1] = in[2];
            out[2] = in[1];
            out[3] = in[0];
        }
    }
    return image;
}

bool TGALoader::WriteImage(Image* image, const char* path) {
    // The pixels are taken as 4 bytes each: any other format would be read past its buffer.
    if (!image || image->GetFormat() != FORMAT_A8R8G8B8 || !image->GetPixels()) {
        Error("TGALoader: only FORMAT_A8R8G8B8 images are written ('%s')", path);
        return false;
    }
    File* file = FileSystem::Instance()->Open(path, "wb", FileSystem::OPEN_STANDARD);
    if (!file) {
        return false;
    }
    const bool written = WriteImage(image, file);
    FileSystem::Close(file);
    return written;
}

bool TGALoader::WriteImage(Image* image, File* file) {
    if (!image || image->GetFormat() != FORMAT_A8R8G8B8 || !image->GetPixels() || !file) {
        return false;
    }
    unsigned char header[HEADER_SIZE] = {};
    header[2] = TYPE_TRUE_COLOR;
    StoreLE16(header + 12, static_cast<uint16_t>(image->GetWidth()));
    StoreLE16(header + 14, static_cast<uint16_t>(image->GetHeight()));
    header[16] = static_cast<unsigned char>(Image::GetDepth(image->GetFormat()));
    // 40 is 0x20 (top row first) plus 8 in the alpha-bit field.
    header[17] = 40;  // top row first, 8 alpha bits
    if (file->Write(header, HEADER_SIZE) != HEADER_SIZE) {
        return false;
    }
    const size_t count = static_cast<size_t>(image->GetWidth()) * image->GetHeight();
    std::vector<unsigned char> out(count * 4);
    const unsigned char* in = image->GetPixels();
    for (size_t i = 0; i < count; ++i) {
        // Memory bytes A,R,G,B are written as B,G,R,A, the inverse of Decode's swap, so a written
        // file reads back unchanged.
        out[i * 4 + 0] = in[i * 4 + 3];
        out[i * 4 + 1] = in[i * 4 + 2];
        out[i * 4 + 2] = in[i * 4 + 1];
        out[i * 4 + 3] = in[i * 4 + 0];
    }
    return file->Write(out.data(), static_cast<unsigned int>(out.size())) == out.size();
}

void TGALoader::PrintHeader(const char* path, const TGAHeader& header) {
    OSReport("ImageReadTGA: %s\n", path);
    OSReport("  idlength %d\n", header.idLength);
    OSReport("  colormaptype %d\n", header.colorMapType);
    OSReport("  imagetype %d\n", header.imageType);
    OSReport("  firstentryindex %d\n", header.firstEntryIndex);
    OSReport("  colormaplength %d\n", header.colorMapLength);
    OSReport("  colormapentrysize %d\n", header.colorMapEntrySize);
    OSReport("  xoriginimage %d\n", header.xOriginImage);
    OSReport("  yoriginimage %d\n", header.yOriginImage);
    OSReport("  imagewidth %d\n", header.imageWidth);
    OSReport("  imageheight %d\n", header.imageHeight);
    OSReport("  pixeldepth %d\n", header.pixelDepth);
    OSReport("  imagedescriptor %d\n", header.imageDescriptor);
}
