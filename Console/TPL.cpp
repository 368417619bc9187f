/*
 * Binds a texture-palette file in place and hands out views of its images. TPLBind checks the
 * header and every image table entry, and only binds the palette when each image's texels lie
 * inside the file. TPLGet then rereads one entry and returns width, height, format and a pointer
 * into the same bytes. Both go through ReadEntry and CheckedSize, so a lookup repeats the bounds
 * test made at bind time.
 */
#include "Console/TPL.h"

#include "Console/ByteOrder.h"

namespace {

struct Entry {
    u16 width;
    u16 height;
    u32 format;
    u32 offset;
};

// index must be below the image count checked at bind time, or the read leaves the table.
Entry ReadEntry(const u8* file, u32 tableOffset, u32 index) {
    const u8* p = file + tableOffset + index * TPL_IMAGE_ENTRY_SIZE;
    return {LoadBE16(p), LoadBE16(p + 2), LoadBE32(p + 4), LoadBE32(p + 8)};
}

// The image's texel count in bytes, or 0 when it does not lie inside the file.
u32 CheckedSize(const Entry& entry, u32 length) {
    // Computed in 64 bits, since 65535 x 65535 x 4 exceeds u32. An unknown format or an empty
    // image gives 0 and is refused. Subtracting only after offset <= length avoids wraparound.
    const u64 size = static_cast<u64>(entry.width) * entry.height * TPLBytesPerPixel(entry.format);
    if (size == 0 || entry.offset > length || size > length - entry.offset) {
        return 0;
    }
    return static_cast<u32>(size);
}

}  // namespace

u32 TPLBytesPerPixel(u32 format) {
    switch (format) {
        case TPL_FORMAT_I8: return 1;
        case TPL_FORMAT_RGB5A3: return 2;
        case TPL_FORMAT_RGBA8: return 4;
        default: return 0;
    }
}

BOOL TPLBind(TPLPalette* palette, const void* file, u32 length) {
    if (!palette) {
        return FALSE;
    }
    *palette = TPLPalette{nullptr, 0, 0, 0};
    const u8* bytes = static_cast<const u8*>(file);
    if (!bytes || length < TPL_HEADER_SIZE || LoadBE32(bytes) != TPL_MAGIC) {
        return FALSE;
    }
    const u32 count = LoadBE32(bytes + 4);
    const u32 tableOffset = LoadBE32(bytes + 8);
    // count is at most TPL_MAX_IMAGES, so count * 12 cannot wrap, and the table must fit after
    // tableOffset.
    if (count == 0 || count > TPL_MAX_IMAGES || tableOffset > length ||
        count * TPL_IMAGE_ENTRY_SIZE > length - tableOffset) {
        return FALSE;
    }
    for (u32 i = 0; i < count; ++i) {
        if (CheckedSize(ReadEntry(bytes, tableOffset, i), length) == 0) {
            return FALSE;
        }
    }
    *palette = TPLPalette{bytes, length, count, tableOffset};
    return TRUE;
}

BOOL TPLGet(const TPLPalette* palette, u32 index, TPLImage* image) {
    if (!palette || !palette->file || !image || index >= palette->imageCount) {
        return FALSE;
    }
    const Entry entry = ReadEntry(palette->file, palette->tableOffset, index);
    const u32 size = CheckedSize(entry, palette->length);
    if (size == 0) {
        return FALSE;
    }
    *image = TPLImage{entry.width, entry.height, entry.format, palette->file + entry.offset, size};
    return TRUE;
}
