// The package side of FileSystem: mounting .dat packages, finding members and
// reading them out, plain or zlib-compressed.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/BufferedFile.h"
#include "Library/File/File.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"
#include "Library/Platform/Platform.h"
#include "Library/Util/ByteOrder.h"

namespace {

// Caps the directory read buffer of a stream package at this many alignment units of the package
// file.
constexpr unsigned int MAX_DIRECTORY_BUFFER_UNITS = 500;

// True when text ends in suffix, ignoring ASCII case. A suffix longer than the text never matches,
// which keeps the pointer arithmetic below inside the text.
bool EndsWithNoCase(const char* text, const char* suffix) {
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    if (suffixLength > textLength) {
        return false;
    }
    return strncasecmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

// Turns a caller's path into the form compared against package records, so "Maps/Level1.bin"
// becomes "data\maps\level1.bin". Only ASCII capitals are lowered, so lookups see only lower-case
// names with backslashes.
void BuildMemberName(const char* path, String& name) {
    name = "data\\";
    for (const char* p = path; *p; ++p) {
        char c = *p;
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        name += c;
    }
}

// Rounds up to a multiple of alignment: 1000 with alignment 32 gives 1024. The alignment must be
// nonzero, which callers ensure by using 1 in place of a zero alignment.
uint64_t RoundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Low 32 bits of a pointer, used only for the %x in the mount log.
unsigned int AddressBits(const void* pointer) {
    return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pointer) & 0xFFFFFFFFu);
}

// Header fields are big-endian at fixed offsets whatever the host's byte order; bytes must hold
// HEADER_SIZE.
void ParseHeader(const unsigned char* bytes, FileSystem::DirectoryHeader& header) {
    std::memcpy(header.title, bytes, sizeof(header.title));
    header.entryCount = LoadBE32(bytes + 32);
    header.version = LoadBE16(bytes + 36);
    std::memcpy(header.reserved, bytes + 38, sizeof(header.reserved));
}

// The name field is copied raw and may lack a terminator; ReadDirectory checks for one before any
// string use and replaces the stored hash read here with a recomputed one.
void ParseEntry(const unsigned char* bytes, FileSystem::DirectoryEntry& entry) {
    std::memcpy(entry.filename, bytes, FileSystem::FILENAME_SIZE);
    entry.offset = LoadBE32(bytes + 104);
    entry.length = LoadBE32(bytes + 108);
    entry.flags = LoadBE32(bytes + 112);
    entry.checksum = LoadBE32(bytes + 116);
    entry.uncompressedLength = LoadBE32(bytes + 120);
    entry.filenameHash = LoadBE32(bytes + 124);
}

}  // namespace

// Rotates left by 7, then XORs each character, sign-extended. "ab" gives 0x61, then (0x61<<7)^0x62
// = 0x30E2. A byte of 0x80 or more flips the upper 24 bits too, and the casts fix that whatever
// the signedness of char. A null name and an empty one both hash to 0.
uint32_t FileSystem::GenerateHash(const char* name) {
    uint32_t hash = 0;
    if (!name) {
        return hash;
    }
    for (const char* p = name; *p; ++p) {
        hash = (hash << 7) | (hash >> 25);
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
    }
    return hash;
}

// ---- Mounting --------------------------------------------------------------

void FileSystem::AddDataFile(const char* path, DataFileLoadMode mode) {
    if (!path) {
        return;
    }
    OSReport("Calling FileSystem::AddDataFile: %s (memory cached %d)\n", path, static_cast<int>(mode));
    // Anything but the three known modes is refused before the disc is touched.
    if (mode != LOAD_DATAFILE_NORMAL && mode != LOAD_DATAFILE_MEM1 && mode != LOAD_DATAFILE_MEM2) {
        Error("FileSystem::AddDataFile: %s: unknown load mode %d", path, static_cast<int>(mode));
        return;
    }
    const String decoded = DecodePath(path);
    const bool inMemory = mode != LOAD_DATAFILE_NORMAL;
    // Only in-memory mounts are de-duplicated by decoded name; mounting the same package twice in
    // NORMAL mode adds a second record.
    if (inMemory && memoryDataFiles.Contains(decoded)) {
        return;
    }
    if (!FileExists(path)) {
        OSReport("Warning: Datafile %s not found!!\n", decoded.CStr());
        return;
    }
    File* file = nullptr;
    if (inMemory) {
        // The heap hint applies only to this Open, which loads the whole package into a memory
        // file.
        PushHint(mode == LOAD_DATAFILE_MEM1 ? HEAPHINT_MEM1 : HEAPHINT_MEM2);
        file = Open(decoded, "rb", OPEN_MEMFILE);
        PopHint();
    } else {
        file = Open(decoded, "rb", OPEN_DIRECT);
    }
    // The record is built before the validity check, so a failed open is discarded through
    // DeleteRecord like every later failure.
    DataFileInfo* info = new DataFileInfo;
    info->filename = decoded;
    info->dataFile = file;
    // A package that cannot be used is refused alone: the other packages and
    // the shortcuts stay.
    if (!file || !file->IsValid()) {
        Error("FileSystem::AddDataFile: couldn't open datafile %s", decoded.CStr());
        DeleteRecord(info);
        return;
    }
    bool directoryRead;
    // A memory file is read in place from offset 0. A stream package is read through a temporary
    // BufferedFile whose size is a whole number of alignment units.
    if (inMemory || dynamic_cast<MemFile*>(file)) {
        file->Seek(0, 0);
        directoryRead = ReadDirectory(info, file);
    } else {
        const unsigned int alignment = file->GetAlignment() > 0 ? file->GetAlignment() : 1;
        // With alignment 32 the buffer is the smaller of 16000 bytes and DIRECTORY_BUFFER_SIZE; a
        // zero alignment counts as 1.
        const unsigned int size = std::min(MAX_DIRECTORY_BUFFER_UNITS * alignment, DIRECTORY_BUFFER_SIZE);
        // The temporary buffer leaves the disc file open when it goes.
        BufferedFile* buffered = new BufferedFile(file, size, alignment);
        directoryRead = ReadDirectory(info, buffered);
        delete buffered;
    }
    if (!directoryRead) {
        DeleteRecord(info);
        return;
    }
    // Only a package whose directory passed every check is listed. Seek offsets are then
    // recomputed so its virtual range follows the packages before it.
    dataFileInfos.push_back(info);
    if (inMemory) {
        memoryDataFiles.Add(decoded, info);
    }
    OSReport("  entries in datafile: %d info->dataFile: %x \n", static_cast<int>(info->directoryEntries.size()),
             AddressBits(info->dataFile));
    UpdateSeekOffsets();
}

// Reads the header and every record from source, which must sit at the start of the package. Each
// is checked against the length of info->dataFile, not of source, which may be a buffer over it.
// Any failure returns false with the record half-filled, and the caller discards it.
bool FileSystem::ReadDirectory(DataFileInfo* info, File* source) {
    const char* name = info->filename.CStr();
    const uint64_t fileLength = info->dataFile->Length();
    unsigned char headerBytes[HEADER_SIZE];
    if (fileLength < HEADER_SIZE || source->Read(headerBytes, HEADER_SIZE) != HEADER_SIZE) {
        Error("FileSystem::AddDataFile: %s is too short for a package header (%u bytes)", name,
              static_cast<unsigned int>(fileLength));
        return false;
    }
    DirectoryHeader& header = info->directoryHeader;
    ParseHeader(headerBytes, header);
    const bool inMemory = dynamic_cast<MemFile*>(info->dataFile) != nullptr;
    OSReport(inMemory ? "Header2: %d %d\n" : "Header: %d %d\n", static_cast<int>(header.entryCount),
             static_cast<int>(header.version));

    // The directory must lie inside the file before anything is sized from it.
    const uint64_t directoryBytes = static_cast<uint64_t>(header.entryCount) * ENTRY_SIZE;
    if (HEADER_SIZE + directoryBytes > fileLength) {
        Error("FileSystem::AddDataFile: %s claims %u entries, more than its %u bytes hold", name, header.entryCount,
              static_cast<unsigned int>(fileLength));
        return false;
    }
    // An empty package is valid and leaves hashIndex empty, so every lookup in it misses.
    if (header.entryCount == 0) {
        return true;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(directoryBytes));
    if (source->Read(bytes.data(), static_cast<unsigned int>(directoryBytes)) != directoryBytes) {
        Error("FileSystem::AddDataFile: %s: directory cut short", name);
        return false;
    }
    std::vector<DirectoryEntry>& entries = info->directoryEntries;
    entries.resize(header.entryCount);
    info->hashIndex.reserve(header.entryCount);
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        DirectoryEntry& entry = entries[i];
        ParseEntry(bytes.data() + static_cast<size_t>(i) * ENTRY_SIZE, entry);
        // A terminator inside the field keeps strcmp and GenerateHash on this name within the
        // record.
        if (!std::memchr(entry.filename, 0, FILENAME_SIZE)) {
            Error("FileSystem::AddDataFile: %s: record %u has an unterminated name", name, i);
            return false;
        }
        // Summed in 64 bits: offset 0xFFFFFF00 with length 0x200 would wrap to 0x100 in 32 bits
        // and pass.
        if (static_cast<uint64_t>(entry.offset) + entry.length > fileLength) {
            Error("FileSystem::AddDataFile: %s: member %s (%u bytes at %u) lies outside the package", name,
                  entry.filename, entry.length, entry.offset);
            return false;
        }
        // Compressed members are also limited by their inflated size, which sizes the buffer
        // UncompressMember allocates.
        if (entry.length > MAX_MEMBER_LENGTH || (entry.IsCompressed() && entry.uncompressedLength > MAX_MEMBER_LENGTH)) {
            Error("FileSystem::AddDataFile: %s: member %s is larger than %u bytes", name, entry.filename,
                  MAX_MEMBER_LENGTH);
            return false;
        }
        // The stored hash is not used. It is recomputed from the checked name so that FindMember's
        // hash match agrees with GenerateHash.
        entry.filenameHash = GenerateHash(entry.filename);
        info->hashIndex.emplace_back(entry.filenameHash, i);
    }
    // Pairs sort by hash, then by record index, which FindMember's lower_bound search relies on.
    std::sort(info->hashIndex.begin(), info->hashIndex.end());
    return true;
}

// Removes the first package with this decoded name. The in-memory map entry goes only if it points
// at this same record, so removing a NORMAL record that shares the name leaves another record's
// map entry in place.
void FileSystem::RemoveDataFile(const char* path) {
    if (!path) {
        return;
    }
    OSReport("FileSystem::RemoveDataFile: %s\n", path);
    const String decoded = DecodePath(path);
    auto it = std::find_if(dataFileInfos.begin(), dataFileInfos.end(),
                           [&decoded](const DataFileInfo* info) { return info->filename == decoded; });
    if (it == dataFileInfos.end()) {
        Warning("FileSystem::RemoveDataFile <%s> not found\n", path);
        return;
    }
    DataFileInfo* info = *it;
    dataFileInfos.erase(it);
    DataFileInfo** memoryRecord = memoryDataFiles.Get(decoded);
    if (memoryRecord && *memoryRecord == info) {
        memoryDataFiles.Remove(decoded);
    }
    DeleteRecord(info);
    // Later packages move down to close the gap in the virtual range.
    UpdateSeekOffsets();
}

// Lays the packages end to end in one virtual range: lengths 100 and 250 give seek offsets 0 and
// 100. A record without a file takes no space.
void FileSystem::UpdateSeekOffsets() {
    int64_t sum = 0;
    for (DataFileInfo* info : dataFileInfos) {
        info->seekOffset = sum;
        sum += info->dataFile ? info->dataFile->Length() : 0;
    }
}

void FileSystem::OutputAllOpenDataFiles() const {
    OSReport("###################################################\n");
    OSReport("##      FileSystem::OutputAllOpenDataFiles       ##\n\n");
    for (const DataFileInfo* info : dataFileInfos) {
        // seekOffset is printed truncated to int.
        OSReport("Datafile: %s %d\n", info->filename.CStr(), static_cast<int>(info->seekOffset));
    }
    OSReport("\n##      FileSystem::OutputAllOpenDataFiles       ##\n");
    OSReport("###################################################\n");
}

// ---- Finding ---------------------------------------------------------------

const FileSystem::DirectoryEntry* FileSystem::FindMember(const DataFileInfo* info, const char* name, uint32_t hash) {
    // Equal hashes sit together in record order: the first record of the name wins.
    auto it = std::lower_bound(info->hashIndex.begin(), info->hashIndex.end(), std::make_pair(hash, 0u));
    // lower_bound with index 0 lands on the first pair of this hash. The walk compares names
    // because different names can share a hash, and it stops at the first pair with another hash.
    for (; it != info->hashIndex.end() && it->first == hash; ++it) {
        const DirectoryEntry& entry = info->directoryEntries[it->second];
        if (std::strcmp(entry.filename, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Looks in one package only; a null info or path gives null.
const FileSystem::DirectoryEntry* FileSystem::FindInDataFile(const DataFileInfo* info, const char* path) const {
    if (!info || !path) {
        return nullptr;
    }
    String name;
    BuildMemberName(path, name);
    return FindMember(info, name, GenerateHash(name));
}

// Searches every package, returning the record and setting info to its package; info stays null on
// a miss.
const FileSystem::DirectoryEntry* FileSystem::FindInDataFile(const char* path, DataFileInfo*& info) {
    info = nullptr;
    const int count = static_cast<int>(dataFileInfos.size());
    if (count == 0 || !path) {
        return nullptr;
    }
    // Search outward from the package read last, so that the drive moves least.
    int start = 0;
    // The start is the package whose virtual range holds lastDataFileOffset; if none does, the
    // search starts at package 0.
    for (int i = 0; i < count; ++i) {
        const DataFileInfo* candidate = dataFileInfos[static_cast<size_t>(i)];
        const int64_t length = candidate->dataFile ? candidate->dataFile->Length() : 0;
        if (lastDataFileOffset >= candidate->seekOffset && lastDataFileOffset < candidate->seekOffset + length) {
            start = i;
            break;
        }
    }
    // The record name and its hash are the same for every package.
    String name;
    BuildMemberName(path, name);
    const uint32_t hash = GenerateHash(name);
    for (int step = 0;; ++step) {
        // Even steps go up and odd steps go down: with 4 packages and a start of 2 the order is 2,
        // 1, 3, 0. When a name is in several packages, the one nearest the last read wins, not a
        // fixed mount order.
        const int index = (step % 2 == 0) ? start + step / 2 : start - (step + 1) / 2;
        // Stops only once both directions have run off the list. An index past one end is skipped
        // while the other side still has packages.
        if (start + step / 2 >= count && start - (step + 1) / 2 < 0) {
            break;
        }
        if (index < 0 || index >= count) {
            continue;
        }
        DataFileInfo* candidate = dataFileInfos[static_cast<size_t>(index)];
        if (const DirectoryEntry* entry = FindMember(candidate, name, hash)) {
            info = candidate;
            return entry;
        }
    }
    return nullptr;
}

// ---- Reading members -------------------------------------------------------

File* FileSystem::TryOpenDataFile(const char* path, const char* mode, OPENMODE openMode) {
    // Only reads can come from packages. Any other mode, OPEN_NODATAFILE or an empty package list
    // returns null at once.
    if (openMode == OPEN_NODATAFILE || !path || !mode || mode[0] != 'r' || dataFileInfos.empty()) {
        return nullptr;
    }
    DataFileInfo* info = nullptr;
    if (const DirectoryEntry* entry = FindInDataFile(path, info)) {
        return OpenFromDataFile(info, entry, mode, openMode);
    }
    // A miss is logged except for names ending in .dat or .sav, compared without case.
    if (!EndsWithNoCase(path, ".dat") && !EndsWithNoCase(path, ".sav")) {
        OSReport("Couldn't open '%s' from datafile...------------------------------<<<<<<<<\n", path);
    }
    return nullptr;
}

// Inflates a zlib stream into a new memory file of exactly uncompressedLength bytes, followed by
// spare bytes. produced starts as the capacity and uncompress lowers it to what it wrote; a stream
// needing more room fails. Anything but an exact fill counts as damage, and the file is closed.
MemFile* FileSystem::UncompressMember(const unsigned char* stored, uint32_t storedLength, uint32_t uncompressedLength,
                                      unsigned int spare, const char* name) {
    MemFile* memFile = MemFile::CreateOwned(uncompressedLength, spare);
    if (!memFile) {
        Error("FileSystem: no memory to uncompress %s (%u bytes)", name, uncompressedLength);
        return nullptr;
    }
    uLongf produced = uncompressedLength;
    const int result = uncompress(memFile->GetBuffer(), &produced, stored, storedLength);
    if (result != Z_OK || produced != uncompressedLength) {
        Error("FileSystem: compressed member %s is damaged (zlib %d, %lu of %u bytes)", name, result,
              static_cast<unsigned long>(produced), uncompressedLength);
        Close(memFile);
        return nullptr;
    }
    return memFile;
}

// Returns a new memory file holding the member, owned by the caller; mode and openMode are
// ignored. The entry's range was checked against the package length when the directory was read.
File* FileSystem::OpenFromDataFile(DataFileInfo* info, const DirectoryEntry* entry, const char* /*mode*/,
                                   OPENMODE /*openMode*/) {
    if (!info || !entry || !info->dataFile) {
        return nullptr;
    }
    if (MemFile* whole = dynamic_cast<MemFile*>(info->dataFile)) {
        // The package is in memory: a copy or a decompression, no drive access.
        const unsigned char* stored = whole->GetBuffer() + entry->offset;
        // Compressed members are inflated straight out of the package's buffer, with no
        // intermediate copy.
        if (entry->IsCompressed()) {
            return UncompressMember(stored, entry->length, entry->uncompressedLength, MEMBER_SPARE_BYTES,
                                    entry->filename);
        }
        MemFile* memFile = MemFile::CreateOwned(entry->length, MEMBER_SPARE_BYTES);
        if (!memFile) {
            Error("FileSystem: no memory for %s (%u bytes)", entry->filename, entry->length);
            return nullptr;
        }
        std::memcpy(memFile->GetBuffer(), stored, entry->length);
        return memFile;
    }

    // A stream package: one seek and one aligned transfer.
    File* file = info->dataFile;
    // The read below moves the rounded length: 1000 bytes at alignment 32 reads 1024, which the
    // block's extra unit holds.
    MemFile* storedFile = MemFile::CreateAligned(file, entry->length);
    if (!storedFile) {
        Error("FileSystem: no memory for %s (%u bytes)", entry->filename, entry->length);
        return nullptr;
    }
    const unsigned int alignment = file->GetAlignment() > 0 ? file->GetAlignment() : 1;
    const unsigned int rounded = static_cast<unsigned int>(RoundUp(entry->length, alignment));
    file->Seek(entry->offset, 0);
    // A zero-length member skips the read and yields an empty memory file.
    const unsigned int got = entry->length > 0 ? file->Read(storedFile->GetBuffer(), rounded) : 0;
    // The next search across packages starts from the package whose virtual range holds this
    // value.
    lastDataFileOffset = info->seekOffset + rounded;
    // Only the member's own bytes must arrive, so a read that falls short of the rounded length
    // near the end of the package still succeeds.
    if (got < entry->length) {
        Error("FileSystem: read only %u of %u bytes of %s", got, entry->length, entry->filename);
        Close(storedFile);
        return nullptr;
    }
    if (!entry->IsCompressed()) {
        return storedFile;
    }
    // The stored copy is closed whether or not inflation worked; only the inflated file is
    // returned.
    MemFile* memFile = UncompressMember(storedFile->GetBuffer(), entry->length, entry->uncompressedLength,
                                        MEMBER_SPARE_BYTES, entry->filename);
    Close(storedFile);
    return memFile;
}
