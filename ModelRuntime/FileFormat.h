#pragma once
// The .rig file layout: the magic block, the header, the section table and the
// two kinds of fix-up records, with the helpers that identify a file, swap a
// loaded section into this host's byte order and apply the records.
//
// The header, the table and the records are 32-bit words in the file's byte
// order; the loader reads them into the records below and swaps each block as
// a whole when the file's order differs from this host's, so the records hold
// host-order words afterwards. The 16 magic bytes are never swapped: they are
// recognised as byte sequences (each row's four words in either byte order).

#include <cstdint>

namespace rig {

constexpr uint32_t CURRENT_FILE_VERSION = 7;
// The run-time type tag of the current file_info layout (FileInfoType).
constexpr uint32_t CURRENT_FILE_INFO_TYPE_TAG = 0x8000002Du;
constexpr int32_t MAGIC_VALUE_SIZE = 16;
constexpr int32_t MAGIC_BLOCK_SIZE = 32;
constexpr int32_t FILE_HEADER_SIZE = 72;
constexpr int32_t SECTION_RECORD_SIZE = 44;
constexpr int32_t POINTER_FIXUP_SIZE = 12;
constexpr int32_t MIXED_MARSHALLING_FIXUP_SIZE = 16;

// A header block larger than this is refused: a section table of a few
// thousand sections stays far below it.
constexpr uint32_t MAX_HEADER_SIZE = 4u << 20;
// Section buffers are aligned to at most this much.
constexpr uint32_t MAX_SECTION_ALIGNMENT = 1u << 16;

struct rig_reference {
    uint32_t SectionIndex;
    uint32_t Offset;  // inside the loaded, decompressed section
};

// The magic block as the loader keeps it: the 16 magic bytes as stored, then
// the remaining words in host order.
struct rig_file_magic_value {
    uint8_t MagicValue[MAGIC_VALUE_SIZE];
    uint32_t HeaderSize;  // bytes of header and section table, read from offset 32
    uint32_t HeaderFormat;
    uint32_t Reserved[2];
};

struct rig_file_header {
    uint32_t Version;
    uint32_t TotalSize;           // ignored by the loader
    uint32_t CRC;                 // ignored by the loader
    uint32_t SectionArrayOffset;  // from the header's start
    uint32_t SectionArrayCount;
    rig_reference RootObjectTypeDefinition;
    rig_reference RootObject;
    uint32_t TypeTag;
    uint32_t ExtraTags[4];
    uint32_t StringDatabaseCRC;
    uint32_t ReservedUnused[3];
};

struct rig_section {
    uint32_t Format;  // compression_type
    uint32_t DataOffset;
    uint32_t DataSize;
    uint32_t ExpandedDataSize;  // 0: an empty section
    uint32_t InternalAlignment;
    uint32_t First16Bit;  // end of the 32-bit region
    uint32_t First8Bit;   // end of the 16-bit region
    uint32_t PointerFixupArrayOffset;
    uint32_t PointerFixupArrayCount;
    uint32_t MixedMarshallingFixupArrayOffset;
    uint32_t MixedMarshallingFixupArrayCount;
};

struct rig_pointer_fixup {
    uint32_t FromOffset;  // of a pointer slot inside the owning section
    rig_reference To;
};

struct rig_mixed_marshalling_fixup {
    uint32_t Count;
    uint32_t Offset;  // of the first object inside the owning section
    rig_reference Type;
};

static_assert(sizeof(rig_reference) == 8);
static_assert(sizeof(rig_file_magic_value) == MAGIC_BLOCK_SIZE);
static_assert(__builtin_offsetof(rig_file_magic_value, HeaderSize) == 16 &&
              __builtin_offsetof(rig_file_magic_value, HeaderFormat) == 20);
static_assert(sizeof(rig_file_header) == FILE_HEADER_SIZE);
static_assert(__builtin_offsetof(rig_file_header, SectionArrayOffset) == 12 &&
              __builtin_offsetof(rig_file_header, SectionArrayCount) == 16);
static_assert(__builtin_offsetof(rig_file_header, RootObjectTypeDefinition) == 20 &&
              __builtin_offsetof(rig_file_header, RootObject) == 28);
static_assert(__builtin_offsetof(rig_file_header, TypeTag) == 36 &&
              __builtin_offsetof(rig_file_header, ExtraTags) == 40);
static_assert(__builtin_offsetof(rig_file_header, StringDatabaseCRC) == 56 &&
              __builtin_offsetof(rig_file_header, ReservedUnused) == 60);
static_assert(sizeof(rig_section) == SECTION_RECORD_SIZE);
static_assert(__builtin_offsetof(rig_section, InternalAlignment) == 16 &&
              __builtin_offsetof(rig_section, PointerFixupArrayOffset) == 28 &&
              __builtin_offsetof(rig_section, MixedMarshallingFixupArrayCount) == 40);
static_assert(sizeof(rig_pointer_fixup) == POINTER_FIXUP_SIZE);
static_assert(sizeof(rig_mixed_marshalling_fixup) == MIXED_MARSHALLING_FIXUP_SIZE);

// ---- Magic values ----------------------------------------------------------

enum rig_file_magic_row : int32_t {
    RIGFileMV_Old = 0,  // 32-bit; its byte order tells the file's
    RIGFileMV_32BitLittleEndian = 1,
    RIGFileMV_32BitBigEndian = 2,
    RIGFileMV_64BitLittleEndian = 3,
    RIGFileMV_64BitBigEndian = 4,
    RIGFileMV_ThisPlatform = RIGFileMV_64BitLittleEndian,
    RIGFileMV_RowCount = 5,
};

struct magic_value_properties {
    uint32_t Words[4];
    int32_t PointerSize;  // bits
    bool LittleEndian;
};
// Rows in table order; the old row's byte order is that of the match.
extern const magic_value_properties MagicValuePropertyList[RIGFileMV_RowCount];

// The 16 bytes of a row stored in a byte order.
void StoreMagicValue(const uint32_t words[4], bool littleEndian, uint8_t out[MAGIC_VALUE_SIZE]);

// Equal bytes (reversed false), or each four bytes of one the other's reversed
// (reversed true).
bool DoesMagicValueMatch(const uint8_t a[MAGIC_VALUE_SIZE], const uint8_t b[MAGIC_VALUE_SIZE], bool& reversed);
// Pointer size and byte order of a magic value; false (with the warning)
// when it matches no row.
bool GetMagicValueProperties(const uint8_t magic[MAGIC_VALUE_SIZE], int32_t& pointerSize, bool& littleEndian);
// This host: 64-bit pointers, little-endian.
void GetThisPlatformProperties(int32_t& pointerSize, bool& littleEndian);
// The row for a pointer size and byte order, stored in that order; false for
// a pair no row has.
bool GetMagicValueForPlatform(int32_t pointerSize, bool littleEndian, uint8_t out[MAGIC_VALUE_SIZE]);
// The 32 bytes read from offset 0: a Rig file's header size (in the file's
// order) and flags; byte-reversed means the file's order differs from this
// host's. False (with the warning) when no row matches.
bool IsRigFile(const uint8_t block[MAGIC_BLOCK_SIZE], uint32_t& headerSize, bool& isByteReversed,
               bool& pointerSizeDiffers);
// The 32 bytes into the kept form: the magic bytes as stored, the other
// words in host order. False when no row matches.
bool ParseMagicBlock(const uint8_t block[MAGIC_BLOCK_SIZE], rig_file_magic_value& magic);
// Replaces the magic bytes by the row for the value's pointer size and byte
// order (an old-format file then carries the row-2 or row-3 value).
void NormalizeMagicValue(rig_file_magic_value& magic);

// ---- Sections and records --------------------------------------------------

constexpr int32_t STANDARD_SECTION_COUNT = 8;
enum standard_section : int32_t {
    StandardMainSection = 0,
    StandardRigidVertexSection = 1,
    StandardRigidIndexSection = 2,
    StandardDeformableVertexSection = 3,
    StandardDeformableIndexSection = 4,
    StandardTextureSection = 5,
    StandardDiscardableSection = 6,
    StandardUnloadedSection = 7,
};
const char* GetStandardSectionName(int32_t sectionIndex);

// The section table inside a header block read by the loader.
rig_section* GetRIGSectionArray(const rig_file_header& header);
// Section base + Offset; null when the section is not loaded.
void* DecodeRIGReference(void* const* sections, const rig_reference& reference);

// Swaps [0, first16Bit) as 32-bit words and [first16Bit, first8Bit) as 16-bit
// units; the byte region stays. The loader has checked the bounds.
void ReverseSection(uint32_t first16Bit, uint32_t first8Bit, uint32_t expandedDataSize, void* data);

// Applies records whose offsets and targets the loader has checked.
void RIGFixUp(int32_t count, const rig_pointer_fixup* fixups, void* const* sections, void* sectionData);
void RIGMarshall(int32_t count, const rig_mixed_marshalling_fixup* fixups, void* const* sections, void* sectionData);

}  // namespace rig
