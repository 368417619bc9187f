/*
 * Loads a rig file into memory. The magic block and header are read first into a file record whose
 * per-section pointers all start empty. Each section is then read, and decompressed when stored
 * compressed, into its own buffer. Its pointer fixups are checked against section sizes and
 * applied, and byte-reversed files also run marshalling records, after which the pointers are
 * applied again. Files built for another pointer size take a slower route that loads both record
 * arrays for every section up front and passes them through PlatformConversion. Each failure along
 * the way frees the partly built file and yields null, and FreeFile releases sections that do not
 * belong to the caller, the header and any conversion buffer.
 */
#include "ModelRuntime/File.h"

#include <cstddef>
#include <cstring>

#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/Decompress.h"
#include "ModelRuntime/FileCheck.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/PlatformConversion.h"
#include "ModelRuntime/TreeConversion.h"

namespace rig {

namespace {

// Reader positions and lengths are int32_t, so the end of any read must not exceed INT32_MAX.
constexpr uint64_t MAX_READ_END = INT32_MAX;

// Clearing the low two bits after adding 3 rounds up to a multiple of 4: 5 becomes 8, 8 stays 8,
// and 0 stays 0.
uint64_t RoundUp4(uint64_t value) { return (value + 3) & ~static_cast<uint64_t>(3); }

// Reads exactly `size` bytes; positions past what the reader can address fail.
bool ReadExactly(file_reader& reader, uint64_t position, uint64_t size, void* destination) {
    // A zero-length read succeeds without calling the reader, so its position is not checked.
    if (size == 0) {
        return true;
    }
    // The limit is tested by subtraction so the sum cannot overflow. Position 2147483640 with size
    // 10 fails, because 10 is more than the 7 bytes left below INT32_MAX.
    if (position > MAX_READ_END || size > MAX_READ_END - position) {
        return false;
    }
    const int32_t wanted = static_cast<int32_t>(size);
    // A short read counts as a failure; only a count equal to wanted succeeds.
    return RIG_READ_AT_MOST(reader, static_cast<int32_t>(position), wanted, destination) == wanted;
}

bool CheckHeaderAndIndex(const file& file, int32_t sectionIndex) {
    if (!file.Header) {
        RIG_ERROR(FileReadingLogMessage, "File.Header is not allowed to be 0");
        return false;
    }
    if (sectionIndex < 0 || sectionIndex >= file.SectionCount) {
        RIG_ERROR(FileReadingLogMessage, "SectionIndex %d is out of range [0, %d)", static_cast<int>(sectionIndex),
                  static_cast<int>(file.SectionCount));
        return false;
    }
    return true;
}

// The index is not checked here; callers first pass it through CheckHeaderAndIndex or an
// equivalent test.
const rig_section& SectionOf(const file& file, int32_t sectionIndex) {
    return GetRIGSectionArray(*file.Header)[sectionIndex];
}

// The regions must tile the section: the 32-bit one whole words, the 16-bit
// one whole half words.
bool CheckSectionRegions(const rig_section& section, int32_t sectionIndex) {
    // With First16Bit 8, First8Bit 12 and ExpandedDataSize 15, the section passes. First16Bit 6
    // fails because it is not a multiple of 4, and First8Bit 11 fails because the span 8..11 holds
    // an odd 3 bytes.
    if (section.First16Bit > section.First8Bit || section.First8Bit > section.ExpandedDataSize ||
        section.First16Bit % 4 != 0 || (section.First8Bit - section.First16Bit) % 2 != 0) {
        RIG_ERROR(FileReadingLogMessage,
                  "Section %d has bad regions (First16Bit %u, First8Bit %u, ExpandedDataSize %u)",
                  static_cast<int>(sectionIndex), section.First16Bit, section.First8Bit, section.ExpandedDataSize);
        return false;
    }
    // Keeping ExpandedDataSize at most MAX_READ_END - 3 lets RoundUp4 of it still fit an int32_t.
    // Bounding DataOffset + DataSize keeps every later ReadExactly of the stored data in range.
    if (section.ExpandedDataSize > MAX_READ_END - 3 || section.DataSize > MAX_READ_END ||
        section.DataOffset > MAX_READ_END - section.DataSize) {
        RIG_ERROR(FileReadingLogMessage, "Section %d is too large (%u bytes stored at %u, %u bytes loaded)",
                  static_cast<int>(sectionIndex), section.DataSize, section.DataOffset, section.ExpandedDataSize);
        return false;
    }
    return true;
}

// The alignment of a section buffer: at least 4, since records are read in
// place; 0 is taken as 4.
bool SectionAlignment(const rig_section& section, int32_t sectionIndex, int32_t& alignment) {
    // A zero alignment is logged as an error, but loading goes on with 4 rather than failing.
    uint32_t wanted = section.InternalAlignment;
    if (wanted == 0) {
        RIG_ERROR(FileReadingLogMessage, "Alignment > 0 was not true");
        wanted = 4;
    }
    // wanted & (wanted - 1) clears the lowest set bit, so only powers of two leave 0. For example,
    // 8 & 7 = 0 passes, while 12 & 11 = 8 fails.
    if ((wanted & (wanted - 1)) != 0 || wanted > MAX_SECTION_ALIGNMENT) {
        RIG_ERROR(FileReadingLogMessage, "Section %d has an alignment of %u, not a power of two up to %u",
                  static_cast<int>(sectionIndex), wanted, MAX_SECTION_ALIGNMENT);
        return false;
    }
    // Alignments of 1 and 2 are raised to 4.
    alignment = wanted < 4 ? 4 : static_cast<int32_t>(wanted);
    return true;
}

// An offset equal to ExpandedDataSize is accepted, so a reference may point just past the end of
// its section. The unsigned comparison also rejects every index at or above SectionCount.
bool ReferenceInFile(const file& file, const rig_reference& reference) {
    return reference.SectionIndex < static_cast<uint32_t>(file.SectionCount) &&
           reference.Offset <= SectionOf(file, static_cast<int32_t>(reference.SectionIndex)).ExpandedDataSize;
}

bool FixupOutside(const rig_pointer_fixup& fixup, const rig_section* table, uint32_t sectionCount, uint64_t size) {
    const uint32_t target = fixup.To.SectionIndex < sectionCount ? fixup.To.SectionIndex : 0;
    return (static_cast<uint64_t>(fixup.FromOffset) + sizeof(void*) > size) | (fixup.To.SectionIndex >= sectionCount) |
           (fixup.To.Offset > table[target].ExpandedDataSize);
}

// Records numbered from `first`, for the message.
bool CheckPointerFixups(const file& file, int32_t sectionIndex, int32_t first, int32_t count,
                        const rig_pointer_fixup* fixups) {
    const rig_section* table = GetRIGSectionArray(*file.Header);
    const uint64_t size = table[sectionIndex].ExpandedDataSize;
    const uint32_t sectionCount = static_cast<uint32_t>(file.SectionCount);
    // One pass without branches; the bad record is looked for only to name it.
    bool outside = false;
    for (int32_t i = 0; i < count; ++i) {
        outside |= FixupOutside(fixups[i], table, sectionCount, size);
    }
    // This second pass runs only when the first found a bad record, and it stops at the first bad
    // one so that record can be named in the log.
    for (int32_t i = 0; outside && i < count; ++i) {
        const rig_pointer_fixup& fixup = fixups[i];
        if (FixupOutside(fixup, table, sectionCount, size)) {
            RIG_ERROR(FileReadingLogMessage,
                      "Pointer fixup %d of section %d (from %u to section %u offset %u) lies outside the file",
                      static_cast<int>(first + i), static_cast<int>(sectionIndex), fixup.FromOffset,
                      fixup.To.SectionIndex, fixup.To.Offset);
            return false;
        }
    }
    return true;
}

// Checks and applies the records a block at a time, so they are read from
// memory once.
bool ApplyPointerFixups(file& file, int32_t sectionIndex, int32_t count, const rig_pointer_fixup* fixups) {
    // Blocks of 256 records keep the check and the apply close together. For 600 records, the
    // blocks hold 256, 256 and 88.
    constexpr int32_t BLOCK = 256;
    for (int32_t first = 0; first < count; first += BLOCK) {
        const int32_t records = count - first < BLOCK ? count - first : BLOCK;
        if (!CheckPointerFixups(file, sectionIndex, first, records, fixups + first)) {
            return false;
        }
        // Blocks before a failing one have already been applied when false is returned, so the
        // section is left partly fixed and the caller frees the file.
        RIGFixUp(records, fixups + first, file.Sections, file.Sections[sectionIndex]);
    }
    return true;
}

// Every record's objects inside the section and its type a checked
// definition in a loaded section.
bool CheckMarshallingFixups(const file& file, int32_t sectionIndex, int32_t count,
                            const rig_mixed_marshalling_fixup* fixups) {
    // The checker spans every record, so the type definitions it checks can lie in any loaded
    // section.
    file_checker checker;
    if (!BeginFileCheck(file, checker)) {
        return false;
    }
    const uint64_t size = SectionOf(file, sectionIndex).ExpandedDataSize;
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        const rig_mixed_marshalling_fixup& fixup = fixups[i];
        const checked_type* type = nullptr;
        // A record gets a type only if its reference lies in the file, decodes to a non-null
        // address and passes CheckFileType. Otherwise type stays null and the record fails.
        if (ReferenceInFile(file, fixup.Type)) {
            const void* address = DecodeRIGReference(file.Sections, fixup.Type);
            type = address ? CheckFileType(checker, static_cast<const data_type_definition*>(address)) : nullptr;
        }
        // The sum is computed in 64 bits so it cannot wrap. Offset 16 with Count 3 and a 12-byte
        // type needs 52 bytes, so the section must hold at least 52 bytes.
        ok = type && static_cast<uint64_t>(fixup.Offset) +
                             static_cast<uint64_t>(fixup.Count) * static_cast<uint64_t>(type->Size) <=
                         size;
        if (!ok) {
            RIG_ERROR(FileReadingLogMessage,
                      "Marshalling fixup %d of section %d (%u objects at %u of the type at section %u offset %u) "
                      "is invalid",
                      static_cast<int>(i), static_cast<int>(sectionIndex), fixup.Count, fixup.Offset,
                      fixup.Type.SectionIndex, fixup.Type.Offset);
        }
    }
    // Reached on both success and failure, so the checker is always ended after a successful
    // BeginFileCheck.
    EndFileCheck(checker);
    return ok;
}

template <typename Record>
bool LoadRecords(file_reader& reader, uint32_t offset, uint32_t count, bool isByteReversed, Record** array) {
    if (!array) {
        RIG_ERROR(FileReadingLogMessage, "Array is not allowed to be 0");
        return false;
    }
    *array = nullptr;
    if (count == 0) {
        return true;
    }
    // count is at most 2^32 - 1 and records are small, so the product fits in 64 bits before it is
    // compared with the read limit.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Record);
    if (bytes > MAX_READ_END) {
        RIG_ERROR(FileReadingLogMessage, "%u fixup records of %d bytes do not fit a file", count,
                  static_cast<int>(sizeof(Record)));
        return false;
    }
    Record* records = static_cast<Record*>(RIG_ALLOCATE(alignof(Record), static_cast<int64_t>(bytes)));
    if (!records) {
        RIG_ERROR(FileReadingLogMessage, "Unable to allocate %u fixup records", count);
        return false;
    }
    if (!ReadExactly(reader, offset, bytes, records)) {
        RIG_ERROR(FileReadingLogMessage, "Unable to read %u fixup records at %u", count, offset);
        RIG_DEALLOCATE(records);
        return false;
    }
    if (isByteReversed) {
        // The whole array is reversed as 32-bit words.
        Reverse32(static_cast<int64_t>(bytes), records);
    }
    *array = records;
    return true;
}

// Marshalling pass for one section. It returns true at once when the file is not byte-reversed,
// when the section has no marshalling records, or when the section is already marshalled.
// converted supplies records that are already loaded; otherwise they are read from reader, and a
// null reader then fails.
bool Phase2(file_reader* reader, file& file, int32_t sectionIndex, const rig_pointer_fixup* fixups,
            const rig_mixed_marshalling_fixup* converted) {
    if (!CheckHeaderAndIndex(file, sectionIndex)) {
        return false;
    }
    const rig_section& section = SectionOf(file, sectionIndex);
    if (!file.IsByteReversed || section.MixedMarshallingFixupArrayCount == 0 || file.Marshalled[sectionIndex]) {
        return true;
    }
    const int32_t count = static_cast<int32_t>(section.MixedMarshallingFixupArrayCount);
    rig_mixed_marshalling_fixup* loaded = nullptr;
    if (!converted && (!reader || !LoadMarshallingArray(*reader, section, true, &loaded))) {
        RIG_ERROR(FileReadingLogMessage, "FixupFileSectionPhase2: unable to load marshalling array for section: %d",
                  static_cast<int>(sectionIndex));
        return false;
    }
    const rig_mixed_marshalling_fixup* records = converted ? converted : loaded;
    const bool ok = CheckMarshallingFixups(file, sectionIndex, count, records);
    if (ok) {
        RIGMarshall(count, records, file.Sections, file.Sections[sectionIndex]);
        // Set only after a successful marshall, so a repeated call skips the section instead of
        // swapping its bytes a second time.
        file.Marshalled[sectionIndex] = true;
    }
    // loaded is null when converted records were used, so only records this call read itself are
    // freed.
    FreeFixupArray(loaded);
    if (!ok) {
        return false;
    }
    // Swapping the typed objects swapped the pointer slots phase 1 had filled.
    return FixupFileSectionPhase1(file, sectionIndex, fixups);
}

// One record array pointer per section, all null.
template <typename Record>
Record** AllocateRecordArrays(const file& file) {
    // A file with no sections still gets a one-byte allocation, so a null result means only that
    // allocation failed.
    const int64_t bytes = static_cast<int64_t>(file.SectionCount) * static_cast<int64_t>(sizeof(Record*));
    Record** arrays = static_cast<Record**>(RIG_ALLOCATE(alignof(Record*), bytes > 0 ? bytes : 1));
    if (arrays) {
        SetPtrNULL(file.SectionCount, arrays);
    }
    return arrays;
}

// Frees each per-section array, then the table itself. Null entries and a null table are skipped,
// so a partly filled table can be passed.
void FreeRecordArrays(void** arrays, int32_t count) {
    if (!arrays) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        FreeFixupArray(arrays[i]);
    }
    RIG_DEALLOCATE(arrays);
}

// Stops at the first section that fails to load. Sections loaded before it stay attached to the
// file, and FreeFile releases them.
bool LoadAllSections(file_reader& reader, file& file) {
    for (int32_t i = 0; i < file.SectionCount; ++i) {
        if (!ReadFileSection(reader, file, i)) {
            RIG_ERROR(FileReadingLogMessage, "ReadEntireFileFromReader: Failed to load section: %d",
                      static_cast<int>(i));
            return false;
        }
    }
    return true;
}

// Every section gets phase 1 before any section gets phase 2, so all pointer slots are filled
// before marshalling checks type definitions that may lie in other sections.
bool RunPhases(file_reader* reader, file& file, rig_pointer_fixup** fixups, rig_mixed_marshalling_fixup** converted) {
    for (int32_t i = 0; i < file.SectionCount; ++i) {
        if (!FixupFileSectionPhase1(file, i, fixups[i])) {
            return false;
        }
    }
    for (int32_t i = 0; i < file.SectionCount; ++i) {
        if (!Phase2(reader, file, i, fixups[i], converted ? converted[i] : nullptr)) {
            RIG_ERROR(FileReadingLogMessage, "ReadEntireFileFromReader: unable to run phase 2 fixup");
            return false;
        }
    }
    return true;
}

// Sections in the file's own order, both record arrays, PlatformConversion
// into this host's layout, then the converted records applied.
file* ReadRestOfFileFromReaderPointerSize(file_reader& reader, file* loaded, int32_t pointerSize, bool littleEndian) {
    if (!LoadAllSections(reader, *loaded)) {
        FreeFile(loaded);
        return nullptr;
    }
    if (loaded->IsByteReversed) {
        for (int32_t i = 0; i < loaded->SectionCount; ++i) {
            const rig_section& section = SectionOf(*loaded, i);
            ReverseSection(section.First16Bit, section.First8Bit, section.ExpandedDataSize, loaded->Sections[i]);
        }
    }
    // If either allocation fails, ok becomes false and both tables still go through
    // FreeRecordArrays, which accepts null.
    rig_pointer_fixup** fixups = AllocateRecordArrays<rig_pointer_fixup>(*loaded);
    rig_mixed_marshalling_fixup** marshalls = AllocateRecordArrays<rig_mixed_marshalling_fixup>(*loaded);
    bool ok = fixups && marshalls;
    if (!ok) {
        RIG_ERROR(FileReadingLogMessage, "ReadRestOfFileFromReaderPointerSize: unable to allocate fixup arrays");
    }
    // Unlike the same-pointer-size route, both record arrays are loaded for every section here,
    // because PlatformConversion needs all of them at once.
    for (int32_t i = 0; ok && i < loaded->SectionCount; ++i) {
        const rig_section& section = SectionOf(*loaded, i);
        ok = LoadFixupArray(reader, section, loaded->IsByteReversed, &fixups[i]) &&
             LoadMarshallingArray(reader, section, loaded->IsByteReversed, &marshalls[i]);
    }
    if (ok) {
        int32_t thisPointerSize = 0;
        bool thisLittleEndian = false;
        GetThisPlatformProperties(thisPointerSize, thisLittleEndian);
        ok = PlatformConversion(pointerSize, littleEndian, thisPointerSize, thisLittleEndian, *loaded, fixups,
                                marshalls);
        if (!ok) {
            RIG_ERROR(FileReadingLogMessage, "ReadRestOfFileFromReaderPointerSize: PlatformConversion failed");
        }
    }
    // The converted marshalling records are passed on, so phase 2 uses them rather than reading
    // the originals again from the reader.
    ok = ok && RunPhases(&reader, *loaded, fixups, marshalls);
    // Record tables are freed on every path, before the file is either returned or freed.
    FreeRecordArrays(reinterpret_cast<void**>(fixups), loaded->SectionCount);
    FreeRecordArrays(reinterpret_cast<void**>(marshalls), loaded->SectionCount);
    // Even when every fixup succeeded, the file is returned only if its object tree passes
    // ValidateFileTree.
    if (!ok || !ValidateFileTree(*loaded)) {
        FreeFile(loaded);
        return nullptr;
    }
    return loaded;
}

}  // namespace

// The reader comes from the default open callback. It is closed once ReadEntireFileFromReader
// returns, whether or not reading succeeded.
file* ReadEntireFile(const char* fileName) {
    if (!fileName) {
        RIG_ERROR(FileReadingLogMessage, "FileName is not allowed to be 0");
        return nullptr;
    }
    open_file_reader_callback* open = GetDefaultFileReaderOpenCallback();
    file_reader* reader = open ? RIG_OPEN_FILE_READER(open, fileName) : nullptr;
    if (!reader) {
        RIG_ERROR(FileReadingLogMessage, "Unable to open %s for reading", fileName);
        return nullptr;
    }
    file* result = ReadEntireFileFromReader(*reader);
    RIG_CLOSE_FILE_READER(reader);
    return result;
}

// Reads only the magic block and header. Every section pointer in the returned file is null, and
// sections are loaded afterwards one at a time.
file* ReadPartialFileFromReader(file_reader& reader) {
    uint8_t block[MAGIC_BLOCK_SIZE];
    if (!ReadExactly(reader, 0, MAGIC_BLOCK_SIZE, block)) {
        RIG_ERROR(FileReadingLogMessage, "Unable to read magic value");
        return nullptr;
    }
    uint32_t headerSize = 0;
    bool isByteReversed = false;
    bool pointerSizeDiffers = false;
    rig_file_magic_value magic;
    if (!IsRigFile(block, headerSize, isByteReversed, pointerSizeDiffers) || !ParseMagicBlock(block, magic)) {
        RIG_ERROR(FileReadingLogMessage, "File is not a Rig file");
        return nullptr;
    }
    if (magic.HeaderFormat != 0) {
        RIG_ERROR(FileReadingLogMessage, "File has an unrecognized header format (%d)",
                  static_cast<int>(magic.HeaderFormat));
        return nullptr;
    }
    if (headerSize > MAX_HEADER_SIZE) {
        RIG_ERROR(FileReadingLogMessage, "File header of %u bytes is larger than %u bytes", headerSize,
                  MAX_HEADER_SIZE);
        return nullptr;
    }
    // The block is at least FILE_HEADER_SIZE bytes, so a short header still backs a whole
    // rig_file_header. A 70-byte header larger than FILE_HEADER_SIZE gets a 72-byte block.
    const uint64_t blockSize = RoundUp4(headerSize > FILE_HEADER_SIZE ? headerSize : FILE_HEADER_SIZE);
    uint8_t* headerBlock =
        static_cast<uint8_t*>(RIG_ALLOCATE(alignof(rig_file_header), static_cast<int64_t>(blockSize)));
    if (!headerBlock) {
        RIG_ERROR(FileReadingLogMessage, "Unable to allocate a file header of %u bytes", headerSize);
        return nullptr;
    }
    // Fields past HeaderSize read as 0.
    SetUInt8(static_cast<int64_t>(blockSize), 0, headerBlock);
    if (!ReadExactly(reader, MAGIC_BLOCK_SIZE, headerSize, headerBlock)) {
        RIG_ERROR(FileReadingLogMessage, "Unable to read file header");
        RIG_DEALLOCATE(headerBlock);
        return nullptr;
    }
    if (isByteReversed) {
        // Only RoundUp4(headerSize) bytes are reversed. The zeroed tail past that point stays
        // zero.
        Reverse32(static_cast<int64_t>(RoundUp4(headerSize)), headerBlock);
    }
    rig_file_header* header = reinterpret_cast<rig_file_header*>(headerBlock);
    // A version mismatch only warns; loading continues.
    if (header->Version != CURRENT_FILE_VERSION) {
        RIG_WARNING(FileReadingLogMessage, "File is file format revision %d (current version is %d)",
                    static_cast<int>(header->Version), static_cast<int>(CURRENT_FILE_VERSION));
    }
    // The table must lie inside the block that was read, on whole words.
    if (header->SectionArrayOffset % 4 != 0 ||
        static_cast<uint64_t>(header->SectionArrayOffset) +
                static_cast<uint64_t>(header->SectionArrayCount) * SECTION_RECORD_SIZE >
            headerSize) {
        RIG_ERROR(FileReadingLogMessage, "Section table (%u sections at %u) lies outside the %u-byte file header",
                  header->SectionArrayCount, header->SectionArrayOffset, headerSize);
        RIG_DEALLOCATE(headerBlock);
        return nullptr;
    }

    // The cast is bounded, because the section table was just checked to fit inside a header of at
    // most MAX_HEADER_SIZE bytes.
    const int32_t count = static_cast<int32_t>(header->SectionArrayCount);
    file* result = nullptr;
    // A single aggregate block holds the file record, its magic-value copy and its three
    // per-section arrays, so the single deallocation in FreeFile releases them all. The header
    // block is separate and is freed on its own.
    aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    SetAggrAlignment(builder, alignof(file));
    AggregateAllocate(builder, result, sizeof(file));
    AggregateAllocate_(builder, result, offsetof(file, SourceMagicValue), sizeof(rig_file_magic_value));
    AggregateAllocate_(builder, result, offsetof(file, Sections), static_cast<int64_t>(count) * sizeof(void*));
    AggregateAllocate_(builder, result, offsetof(file, Marshalled), static_cast<int64_t>(count) * sizeof(bool));
    AggregateAllocate_(builder, result, offsetof(file, IsUserMemory), static_cast<int64_t>(count) * sizeof(bool));
    if (!EndAggregateAllocation(builder)) {
        RIG_ERROR(FileReadingLogMessage, "Unable to allocate a file of %d sections", static_cast<int>(count));
        RIG_DEALLOCATE(headerBlock);
        return nullptr;
    }
    result->IsByteReversed = isByteReversed;
    result->Header = header;
    NormalizeMagicValue(magic);
    std::memcpy(result->SourceMagicValue, &magic, sizeof(magic));
    result->SectionCount = count;
    SetPtrNULL(count, result->Sections);
    SetUInt8(count, 0, result->Marshalled);
    SetUInt8(count, 0, result->IsUserMemory);
    // A null ConversionBuffer tells GetFileInfo that no conversion has been made yet.
    result->ConversionBuffer = nullptr;
    return result;
}

bool ReadFileSection(file_reader& reader, file& file, int32_t sectionIndex) {
    return ReadFileSectionInPlace(reader, file, sectionIndex, nullptr);
}

// When memory is non-null, the section is read into it as is. It must hold at least
// ExpandedDataSize bytes, it is never freed by this code, and the section's alignment must still
// be valid. When memory is null, a buffer is allocated.
bool ReadFileSectionInPlace(file_reader& reader, file& file, int32_t sectionIndex, void* memory) {
    if (!CheckHeaderAndIndex(file, sectionIndex)) {
        return false;
    }
    // A loaded section is left untouched and reported as success. To read it again, call
    // FreeFileSection first.
    if (file.Sections[sectionIndex]) {
        RIG_WARNING(FileReadingLogMessage, "Ignored request to read already populated file section %d",
                    static_cast<int>(sectionIndex));
        return true;
    }
    const rig_section& section = SectionOf(file, sectionIndex);
    int32_t alignment = 4;
    if (!CheckSectionRegions(section, sectionIndex)) {
        return false;
    }
    // Regions are checked before this test, but alignment only after it. An empty section returns
    // true with its pointer still null and Marshalled still false.
    if (section.ExpandedDataSize == 0) {
        return true;
    }
    if (!SectionAlignment(section, sectionIndex, alignment)) {
        return false;
    }
    // Only an allocated buffer is rounded up. With ExpandedDataSize 10, an allocated buffer is 12
    // bytes, while caller memory is used for exactly 10.
    const uint64_t bufferSize = memory ? section.ExpandedDataSize : RoundUp4(section.ExpandedDataSize);
    uint8_t* buffer = static_cast<uint8_t*>(memory);
    if (!buffer) {
        buffer = static_cast<uint8_t*>(RIG_ALLOCATE(alignment, static_cast<int64_t>(bufferSize)));
        if (!buffer) {
            return false;
        }
    }
    bool ok = false;
    if (section.Format == NoCompression) {
        // Stored data larger than its expanded size is refused. For example, DataSize 6 in a
        // 12-byte buffer reads 6 bytes and zeroes the other 6.
        if (section.DataSize > section.ExpandedDataSize) {
            RIG_ERROR(FileReadingLogMessage, "Section %d stores %u bytes, more than its %u bytes",
                      static_cast<int>(sectionIndex), section.DataSize, section.ExpandedDataSize);
        } else {
            ok = ReadExactly(reader, section.DataOffset, section.DataSize, buffer);
            // A stored section shorter than its size ends in zeros, not in old heap bytes.
            SetUInt8(static_cast<int64_t>(bufferSize - section.DataSize), 0, buffer + section.DataSize);
        }
    } else {
        // Room is left for the padding the decompressor asks for after the stored bytes.
        const int32_t padding = GetCompressedBytesPaddingSize(static_cast<int32_t>(section.Format));
        uint8_t* compressed = static_cast<uint8_t*>(
            RIG_ALLOCATE(4, static_cast<int64_t>(RoundUp4(static_cast<uint64_t>(section.DataSize) + padding))));
        if (compressed) {
            ok = ReadExactly(reader, section.DataOffset, section.DataSize, compressed) &&
                 DecompressData(static_cast<int32_t>(section.Format), file.IsByteReversed,
                                static_cast<int32_t>(section.DataSize), compressed,
                                static_cast<int32_t>(section.First16Bit), static_cast<int32_t>(section.First8Bit),
                                static_cast<int32_t>(section.ExpandedDataSize), buffer);
            RIG_DEALLOCATE(compressed);
            // This zeroes the gap between the expanded data and the rounded buffer end, which is
            // empty for caller memory.
            SetUInt8(static_cast<int64_t>(bufferSize - section.ExpandedDataSize), 0, buffer + section.ExpandedDataSize);
        }
    }
    // Only a buffer this call allocated is freed. Caller memory is left as it is, and the section
    // stays unloaded.
    if (!ok) {
        RIG_ERROR(FileReadingLogMessage, "Unable to read section %d (%u bytes at %u)", static_cast<int>(sectionIndex),
                  section.DataSize, section.DataOffset);
        if (!memory) {
            RIG_DEALLOCATE(buffer);
        }
        return false;
    }
    file.Sections[sectionIndex] = buffer;
    // FreeFileSection reads this flag to avoid freeing the caller's buffer.
    file.IsUserMemory[sectionIndex] = memory != nullptr;
    if (file.IsByteReversed) {
        ReverseSection(section.First16Bit, section.First8Bit, section.ExpandedDataSize, buffer);
    }
    // A section that needs no byte reversal counts as marshalled at once. A byte-reversed section
    // stays unmarshalled until Phase2 runs its records.
    file.Marshalled[sectionIndex] = !file.IsByteReversed;
    return true;
}

bool LoadFixupArray(file_reader& reader, const rig_section& section, bool isByteReversed, rig_pointer_fixup** array) {
    return LoadRecords(reader, section.PointerFixupArrayOffset, section.PointerFixupArrayCount, isByteReversed, array);
}

bool LoadMarshallingArray(file_reader& reader, const rig_section& section, bool isByteReversed,
                          rig_mixed_marshalling_fixup** array) {
    return LoadRecords(reader, section.MixedMarshallingFixupArrayOffset, section.MixedMarshallingFixupArrayCount,
                       isByteReversed, array);
}

void FreeFixupArray(void* array) {
    if (array) {
        RIG_DEALLOCATE(array);
    }
}

// A section with no pointer fixups succeeds even when fixups is null. Otherwise the records are
// checked and applied block by block.
bool FixupFileSectionPhase1(file& file, int32_t sectionIndex, const rig_pointer_fixup* fixups) {
    if (!CheckHeaderAndIndex(file, sectionIndex)) {
        return false;
    }
    const rig_section& section = SectionOf(file, sectionIndex);
    if (section.PointerFixupArrayCount == 0) {
        return true;
    }
    if (!fixups) {
        RIG_ERROR(FileReadingLogMessage, "PointerFixupArray is not allowed to be 0");
        return false;
    }
    return ApplyPointerFixups(file, sectionIndex, static_cast<int32_t>(section.PointerFixupArrayCount), fixups);
}

// Always reads the marshalling records from reader, because it never receives converted ones.
bool FixupFileSectionPhase2(file_reader& reader, file& file, int32_t sectionIndex, const rig_pointer_fixup* fixups) {
    return Phase2(&reader, file, sectionIndex, fixups, nullptr);
}

// A pointer-size mismatch takes the conversion route. An endian mismatch only warns and is handled
// by reversing bytes on load and by phase 2 marshalling.
file* ReadEntireFileFromReader(file_reader& reader) {
    file* loaded = ReadPartialFileFromReader(reader);
    if (!loaded) {
        return nullptr;
    }
    int32_t pointerSize = 0;
    bool littleEndian = false;
    int32_t thisPointerSize = 0;
    bool thisLittleEndian = false;
    GetMagicValueProperties(loaded->SourceMagicValue->MagicValue, pointerSize, littleEndian);
    GetThisPlatformProperties(thisPointerSize, thisLittleEndian);
    if (pointerSize != thisPointerSize) {
        RIG_WARNING(FileReadingLogMessage, "Converting pointer size from %d to %d.  This is EXTREMELY SLOW!",
                    static_cast<int>(pointerSize), static_cast<int>(thisPointerSize));
        return ReadRestOfFileFromReaderPointerSize(reader, loaded, pointerSize, littleEndian);
    }
    if (littleEndian != thisLittleEndian) {
        RIG_WARNING(FileReadingLogMessage,
                    "Endian mismatch between current platform and source.  File will be endian marshalled.");
    }
    if (!LoadAllSections(reader, *loaded)) {
        FreeFile(loaded);
        return nullptr;
    }
    rig_pointer_fixup** fixups = AllocateRecordArrays<rig_pointer_fixup>(*loaded);
    bool ok = fixups != nullptr;
    // Only pointer fixups are loaded up front on this route. Phase 2 reads each section's
    // marshalling records from the reader when it needs them.
    for (int32_t i = 0; ok && i < loaded->SectionCount; ++i) {
        ok = LoadFixupArray(reader, SectionOf(*loaded, i), loaded->IsByteReversed, &fixups[i]);
    }
    ok = ok && RunPhases(&reader, *loaded, fixups, nullptr);
    FreeRecordArrays(reinterpret_cast<void**>(fixups), loaded->SectionCount);
    if (!ok || !ValidateFileTree(*loaded)) {
        FreeFile(loaded);
        return nullptr;
    }
    return loaded;
}

// Resets all three per-section entries, so the section can be read again afterwards, including
// into caller memory.
void FreeFileSection(file& file, int32_t sectionIndex) {
    if (sectionIndex < 0 || sectionIndex >= file.SectionCount) {
        RIG_ERROR(FileReadingLogMessage, "SectionIndex %d is out of range [0, %d)", static_cast<int>(sectionIndex),
                  static_cast<int>(file.SectionCount));
        return;
    }
    if (file.Sections[sectionIndex] && !file.IsUserMemory[sectionIndex]) {
        RIG_DEALLOCATE(file.Sections[sectionIndex]);
    }
    file.Sections[sectionIndex] = nullptr;
    file.Marshalled[sectionIndex] = false;
    file.IsUserMemory[sectionIndex] = false;
}

void FreeAllFileSections(file& file) {
    for (int32_t i = 0; i < file.SectionCount; ++i) {
        FreeFileSection(file, i);
    }
}

// The header and the conversion buffer were allocated apart from the aggregate block, so each is
// freed separately before the file record itself.
void FreeFile(file* file) {
    if (!file) {
        return;
    }
    FreeAllFileSections(*file);
    RIG_DEALLOCATE(file->Header);
    if (file->ConversionBuffer) {
        RIG_DEALLOCATE(file->ConversionBuffer);
    }
    RIG_DEALLOCATE(file);
}

// result is cleared first, so every failure leaves an empty variant with a null Type and Object.
void GetDataTreeFromFile(const file& file, variant* result) {
    if (!result) {
        RIG_ERROR(FileReadingLogMessage, "Result is not allowed to be 0");
        return;
    }
    *result = variant{};
    if (!file.Header) {
        RIG_ERROR(FileReadingLogMessage, "File.Header is not allowed to be 0");
        return;
    }
    const rig_file_header& header = *file.Header;
    if (!ReferenceInFile(file, header.RootObjectTypeDefinition) || !ReferenceInFile(file, header.RootObject)) {
        RIG_ERROR(FileReadingLogMessage,
                  "Root references (section %u offset %u, section %u offset %u) lie outside the file",
                  header.RootObjectTypeDefinition.SectionIndex, header.RootObjectTypeDefinition.Offset,
                  header.RootObject.SectionIndex, header.RootObject.Offset);
        return;
    }
    result->Type =
        static_cast<const data_type_definition*>(DecodeRIGReference(file.Sections, header.RootObjectTypeDefinition));
    result->Object = DecodeRIGReference(file.Sections, header.RootObject);
}

// Three outcomes are possible. A root whose tag matches is returned in place, but only if its type
// has the same layout as FileInfoType. An earlier conversion is reused. Otherwise the tree is
// converted once and kept in ConversionBuffer, which FreeFile releases.
file_info* GetFileInfo(file& file) {
    variant root;
    GetDataTreeFromFile(file, &root);
    if (!root.Object) {
        return nullptr;
    }
    const uint32_t tag = file.Header->TypeTag;
    if (tag == CURRENT_FILE_INFO_TYPE_TAG) {
        // The tag vouches for the layout; a root that says otherwise is refused.
        if (!DataTypesAreEqual(root.Type, FileInfoType)) {
            RIG_ERROR(FileReadingLogMessage, "File's root type does not have the layout of run-time type tag 0x%x",
                      tag);
            return nullptr;
        }
        return static_cast<file_info*>(root.Object);
    }
    if (file.ConversionBuffer) {
        return static_cast<file_info*>(file.ConversionBuffer);
    }
    RIG_WARNING(FileReadingLogMessage,
                "File has run-time type tag of 0x%x, which doesn't match this version of Rig (0x%x).  Automatic "
                "conversion will be attempted.",
                tag, CURRENT_FILE_INFO_TYPE_TAG);
    // If ConvertTree returns null, nothing is cached, so the next call tries the conversion again.
    file.ConversionBuffer = ConvertTree(root.Type, root.Object, FileInfoType);
    return static_cast<file_info*>(file.ConversionBuffer);
}

// A file whose root references are in range but whose root object decodes to null is accepted. A
// non-null root needs a type, and then exactly one root object is checked against it.
bool ValidateFileTree(const file& file) {
    variant root;
    GetDataTreeFromFile(file, &root);
    if (!file.Header || !ReferenceInFile(file, file.Header->RootObjectTypeDefinition) ||
        !ReferenceInFile(file, file.Header->RootObject)) {
        return false;
    }
    if (!root.Object) {
        return true;
    }
    if (!root.Type) {
        RIG_ERROR(DataTypeLogMessage, "The root object has no type definition");
        return false;
    }
    file_checker checker;
    if (!BeginFileCheck(file, checker)) {
        return false;
    }
    const bool ok = CheckFileObjects(checker, root.Type, root.Object, 1);
    EndFileCheck(checker);
    return ok;
}

}  // namespace rig
