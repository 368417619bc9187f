/*
 * Identifies a file by its 16 magic bytes and reads the rest of the 32-byte magic block. It also
 * supplies the helpers the loader applies to each loaded section: section names, the section table
 * address, reference decoding, byte-order reversal and the two fix-up passes. Magic matching goes
 * through one table of rows. FindMagicRow stores each row in its declared byte order, and
 * DoesMagicValueMatch accepts it either as is or with every word reversed, which lets the old row
 * report either byte order. Each word read from the block is swapped to host order only when the
 * matched order is big-endian.
 */
#include "ModelRuntime/FileFormat.h"

#include <cstring>

#include "ModelRuntime/DataType.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

const magic_value_properties MagicValuePropertyList[RIGFileMV_RowCount] = {
    {{0xCAB067B8u, 0x0FB16DF8u, 0x7E8C7284u, 0x1E00195Eu}, 32, false},
    {{0xC06CDE29u, 0x2B53A4BAu, 0xA5B7F525u, 0xEEE266F6u}, 32, true},
    {{0xB595110Eu, 0x4BB5A56Au, 0x502828EBu, 0x04B37825u}, 32, false},
    {{0x5E499BE5u, 0x141F636Fu, 0xA9EB131Eu, 0xC4EDBE90u}, 64, true},
    {{0xE3D49531u, 0x624FDC20u, 0x3AD036CCu, 0x89FF82B1u}, 64, false},
};

namespace {

// Reads four bytes through memcpy, so the bytes may sit at any alignment. The word comes out in
// this host's order with no swap.
uint32_t HostWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// A word stored in the file's order, as this little-endian host reads it.
uint32_t FileWord(const uint8_t* bytes, bool littleEndian) {
    const uint32_t word = HostWord(bytes);
    // This host is little-endian, so only a big-endian file word needs the swap. For example,
    // bytes 00 00 00 01 read as 1 only after swapping.
    return littleEndian ? word : __builtin_bswap32(word);
}

// The row a magic value matches, with the byte order the match gives, or -1.
int32_t FindMagicRow(const uint8_t magic[MAGIC_VALUE_SIZE], bool& littleEndian) {
    // Rows are tried in table order and the first match wins. Outside the old row, a match in
    // either order reports the row's own byte order.
    for (int32_t row = 0; row < RIGFileMV_RowCount; ++row) {
        const magic_value_properties& properties = MagicValuePropertyList[row];
        uint8_t stored[MAGIC_VALUE_SIZE];
        StoreMagicValue(properties.Words, properties.LittleEndian, stored);
        bool reversed = false;
        if (DoesMagicValueMatch(magic, stored, reversed)) {
            // The old value is kept big-endian: matched reversed, the file is little-endian.
            littleEndian = row == RIGFileMV_Old ? reversed : properties.LittleEndian;
            return row;
        }
    }
    return -1;
}

}  // namespace

// On this little-endian host memcpy lays a word out low byte first. Each word is therefore swapped
// beforehand only for the big-endian form.
void StoreMagicValue(const uint32_t words[4], bool littleEndian, uint8_t out[MAGIC_VALUE_SIZE]) {
    for (int32_t i = 0; i < 4; ++i) {
        const uint32_t word = littleEndian ? words[i] : __builtin_bswap32(words[i]);
        std::memcpy(out + 4 * i, &word, sizeof(word));
    }
}

bool DoesMagicValueMatch(const uint8_t a[MAGIC_VALUE_SIZE], const uint8_t b[MAGIC_VALUE_SIZE], bool& reversed) {
    reversed = false;
    if (std::memcmp(a, b, MAGIC_VALUE_SIZE) == 0) {
        return true;
    }
    // Not byte-equal, so each of the four words must equal the other's word with its bytes
    // reversed, e.g. bytes 01 02 03 04 against 04 03 02 01. A single differing word fails the
    // whole match.
    for (int32_t i = 0; i < 4; ++i) {
        if (HostWord(a + 4 * i) != __builtin_bswap32(HostWord(b + 4 * i))) {
            return false;
        }
    }
    reversed = true;
    return true;
}

bool GetMagicValueProperties(const uint8_t magic[MAGIC_VALUE_SIZE], int32_t& pointerSize, bool& littleEndian) {
    const int32_t row = FindMagicRow(magic, littleEndian);
    // On no match both outputs are zeroed. The warning prints the four words as this host reads
    // them.
    if (row < 0) {
        RIG_WARNING(FileReadingLogMessage, "Magic value (0x%x, 0x%x, 0x%x, 0x%x) doesn't match any known file format",
                    HostWord(magic), HostWord(magic + 4), HostWord(magic + 8), HostWord(magic + 12));
        pointerSize = 0;
        littleEndian = false;
        return false;
    }
    pointerSize = MagicValuePropertyList[row].PointerSize;
    return true;
}

void GetThisPlatformProperties(int32_t& pointerSize, bool& littleEndian) {
    pointerSize = MagicValuePropertyList[RIGFileMV_ThisPlatform].PointerSize;
    littleEndian = MagicValuePropertyList[RIGFileMV_ThisPlatform].LittleEndian;
}

bool GetMagicValueForPlatform(int32_t pointerSize, bool littleEndian, uint8_t out[MAGIC_VALUE_SIZE]) {
    // Starts after the old row, so it never yields the old value. The first row with the same
    // pointer size and byte order is taken; e.g. 32 and little-endian gives row 1.
    for (int32_t row = RIGFileMV_Old + 1; row < RIGFileMV_RowCount; ++row) {
        const magic_value_properties& properties = MagicValuePropertyList[row];
        if (properties.PointerSize == pointerSize && properties.LittleEndian == littleEndian) {
            StoreMagicValue(properties.Words, littleEndian, out);
            return true;
        }
    }
    return false;
}

bool ParseMagicBlock(const uint8_t bytes[MAGIC_BLOCK_SIZE], rig_file_magic_value& magic) {
    // The magic bytes are copied as stored. Only the words at offsets 16, 20, 24 and 28 are
    // converted, using the byte order the match gave.
    std::memcpy(magic.MagicValue, bytes, MAGIC_VALUE_SIZE);
    int32_t pointerSize = 0;
    bool littleEndian = false;
    if (!GetMagicValueProperties(magic.MagicValue, pointerSize, littleEndian)) {
        return false;
    }
    magic.HeaderSize = FileWord(bytes + 16, littleEndian);
    magic.HeaderFormat = FileWord(bytes + 20, littleEndian);
    magic.Reserved[0] = FileWord(bytes + 24, littleEndian);
    magic.Reserved[1] = FileWord(bytes + 28, littleEndian);
    return true;
}

bool IsRigFile(const uint8_t block[MAGIC_BLOCK_SIZE], uint32_t& headerSize, bool& isByteReversed,
               bool& pointerSizeDiffers) {
    int32_t pointerSize = 0;
    bool littleEndian = false;
    // Outputs are cleared first, so a false return leaves the header size 0 and both flags false.
    headerSize = 0;
    isByteReversed = pointerSizeDiffers = false;
    if (!GetMagicValueProperties(block, pointerSize, littleEndian)) {
        return false;
    }
    int32_t thisPointerSize = 0;
    bool thisLittleEndian = false;
    GetThisPlatformProperties(thisPointerSize, thisLittleEndian);
    // Compared with the host row (64-bit, little-endian), a 32-bit big-endian file sets both
    // flags.
    isByteReversed = littleEndian != thisLittleEndian;
    pointerSizeDiffers = pointerSize != thisPointerSize;
    headerSize = FileWord(block + 16, littleEndian);
    return true;
}

void NormalizeMagicValue(rig_file_magic_value& magic) {
    int32_t pointerSize = 0;
    bool littleEndian = false;
    // A value matching no row keeps its bytes after the warning. An old-format value is replaced
    // by the 32-bit row for the byte order it matched in.
    if (GetMagicValueProperties(magic.MagicValue, pointerSize, littleEndian)) {
        GetMagicValueForPlatform(pointerSize, littleEndian, magic.MagicValue);
    }
}

const char* GetStandardSectionName(int32_t sectionIndex) {
    static const char* const NAMES[STANDARD_SECTION_COUNT] = {
        "0 - StandardMainSection",
        "1 - StandardRigidVertexSection",
        "2 - StandardRigidIndexSection",
        "3 - StandardDeformableVertexSection",
        "4 - StandardDeformableIndexSection",
        "5 - StandardTextureSection",
        "6 - StandardDiscardableSection",
        "7 - StandardUnloadedSection",
    };
    // Negative and too-large indices both log an error and get a placeholder name instead of
    // indexing the table.
    if (sectionIndex < 0 || sectionIndex >= STANDARD_SECTION_COUNT) {
        RIG_ERROR(FileReadingLogMessage, "SectionIndex %d is out of range [0, %d)", static_cast<int>(sectionIndex),
                  static_cast<int>(STANDARD_SECTION_COUNT));
        return "(non-standard section)";
    }
    return NAMES[sectionIndex];
}

rig_section* GetRIGSectionArray(const rig_file_header& header) {
    // SectionArrayOffset counts from the header's first byte, so the header must sit at the start
    // of the block that also holds the table.
    return reinterpret_cast<rig_section*>(reinterpret_cast<uint8_t*>(const_cast<rig_file_header*>(&header)) +
                                          header.SectionArrayOffset);
}

void* DecodeRIGReference(void* const* sections, const rig_reference& reference) {
    // SectionIndex indexes the caller's array directly. A null entry, meaning the section is not
    // loaded, gives null whatever the offset.
    uint8_t* base = static_cast<uint8_t*>(sections[reference.SectionIndex]);
    return base ? base + reference.Offset : nullptr;
}

void ReverseSection(uint32_t first16Bit, uint32_t first8Bit, uint32_t expandedDataSize, void* data) {
    // Null data or out-of-order bounds leave the section untouched. For example, first16Bit 8 and
    // first8Bit 12 in a 14-byte section swap bytes 0–7 as 32-bit words and bytes 8–11 as 16-bit
    // units, leaving bytes 12–13 as they are.
    if (!data || first16Bit > first8Bit || first8Bit > expandedDataSize) {
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    Reverse32(first16Bit, bytes);
    Reverse16(first8Bit - first16Bit, bytes + first16Bit);
}

void RIGFixUp(int32_t count, const rig_pointer_fixup* fixups, void* const* sections, void* sectionData) {
    uint8_t* data = static_cast<uint8_t*>(sectionData);
    for (int32_t i = 0; i < count; ++i) {
        // A target in an unloaded section decodes to null, so its slot is written null.
        void* target = DecodeRIGReference(sections, fixups[i].To);
        // Slots lie at 4-aligned offsets inside packed records.
        std::memcpy(data + fixups[i].FromOffset, &target, sizeof(target));
    }
}

void RIGMarshall(int32_t count, const rig_mixed_marshalling_fixup* fixups, void* const* sections, void* sectionData) {
    uint8_t* data = static_cast<uint8_t*>(sectionData);
    for (int32_t i = 0; i < count; ++i) {
        const data_type_definition* type =
            static_cast<const data_type_definition*>(DecodeRIGReference(sections, fixups[i].Type));
        // The type is read from loaded section data through its reference. ReverseTypeArray then
        // swaps Count objects of that type, starting at Offset in this section.
        ReverseTypeArray(type, static_cast<int32_t>(fixups[i].Count), data + fixups[i].Offset);
    }
}

}  // namespace rig
