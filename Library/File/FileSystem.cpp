/*
 * Holds the mounted packages (owned records in mounting order), the shortcut pairs and the
 * combined offset of the last package read. Open decodes the path and then tries, in turn, the
 * preloader, a package member and the disc. A disc file opened for reading is handed back as
 * itself, wrapped in a buffer, or read whole into an aligned memory file. Whatever is returned
 * goes back through Close, which closes and deletes it.
 */
#include "Library/File/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"
#include "Library/File/BufferedFile.h"
#include "Library/File/File.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/MemFile.h"
#include "Library/File/wii/StdFile.h"

const String FileSystem::PATH_DELIMITER = "/";
const String FileSystem::WRONG_PATH_DELIMITER = "\\";
const String FileSystem::DOUBLE_PATH_DELIMITER = "//";

namespace {

constexpr int RESERVED_DATAFILES = 32;
constexpr int RESERVED_SHORTCUTS = 10;
constexpr int MEMORY_DATAFILE_SLOTS = 64;

// Same rounding as in the preloader: RoundUp(1000, 32) = 1024.
uint64_t RoundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The low 32 bits of an address, as the console printed it.
unsigned int AddressBits(const void* pointer) {
    // Masks to 32 bits so the value fits the %x format.
    return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(pointer) & 0xFFFFFFFFu);
}

}  // namespace

// Close ignores null, so a record without a package file can be deleted.
FileSystem::DataFileInfo::~DataFileInfo() { FileSystem::Close(dataFile); }

FileSystem::FileSystem() : memoryDataFiles(MEMORY_DATAFILE_SLOTS) {
    dataFileInfos.reserve(RESERVED_DATAFILES);
    shortcuts.reserve(RESERVED_SHORTCUTS);
}

FileSystem::~FileSystem() { Exit(); }

// Each record goes through DeleteRecord, so the preloader finishes reads on a package file before
// that file is closed.
void FileSystem::Exit() {
    for (DataFileInfo* info : dataFileInfos) {
        DeleteRecord(info);
    }
    FreeVector(dataFileInfos);
    memoryDataFiles.Clear();
    FreeVector(shortcuts);
    lastDataFileOffset = 0;
}

void FileSystem::DeleteRecord(DataFileInfo* info) {
    // DetachFile must run before delete, because the destructor closes the file that a read in
    // flight may still be using.
    if (FilePreloader::HasInstance()) {
        FilePreloader::Instance()->DetachFile(info->dataFile);
    }
    delete info;
}

// ---- Paths -----------------------------------------------------------------

void FileSystem::SetShortcut(const char* name, const char* value) {
    String replacement(value);
    // The value is stored with backslashes; DecodePath turns them back into slashes.
    replacement.Replace(PATH_DELIMITER, WRONG_PATH_DELIMITER);
    shortcuts.emplace_back(String(name), replacement);
}

void FileSystem::RemoveShortcut(const char* name) {
    shortcuts.erase(std::remove_if(shortcuts.begin(), shortcuts.end(),
                                   [name](const std::pair<String, String>& pair) { return pair.first == name; }),
                    shortcuts.end());
}

String FileSystem::DecodePath(const char* path) const {
    String result(path);
    for (const std::pair<String, String>& shortcut : shortcuts) {
        // With the pair ("<CP>", "data\chars"), "<cp>/hero.dat" becomes "data\chars/hero.dat" and
        // then "data/chars/hero.dat".
        result.ReplaceNoCase(shortcut.first, shortcut.second, 0, false);
    }
    FixPathDelimiters(result);
    return result;
}

String FileSystem::EncodePath(const char* path) const {
    String result(path);
    for (const std::pair<String, String>& shortcut : shortcuts) {
        result.ReplaceNoCase(shortcut.second, shortcut.first, 0, false);
    }
    const String doubled = WRONG_PATH_DELIMITER + WRONG_PATH_DELIMITER;
    // This repeats until no pair is left: three backslashes become two after one pass and one
    // after the next.
    while (result.Find(doubled) != String::NOT_FOUND) {
        result.Replace(doubled, WRONG_PATH_DELIMITER);
    }
    return result;
}

void FileSystem::FixPathDelimiters(String& path) {
    path.Replace(WRONG_PATH_DELIMITER, PATH_DELIMITER);
    while (path.Find(DOUBLE_PATH_DELIMITER) != String::NOT_FOUND) {
        path.Replace(DOUBLE_PATH_DELIMITER, PATH_DELIMITER);
    }
}

// ---- Opening ---------------------------------------------------------------

File* FileSystem::Open(const char* path, const char* mode, OPENMODE openMode) {
    if (!path || !mode) {
        return nullptr;
    }
    // A mode with 'w' or 'a' counts as a write, so "rw" does too.
    const bool write = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    if (openMode == OPEN_PRELOAD) {
        // Only the path is queued; the read-ahead always uses "rb".
        Preload(path, "rb");
        return nullptr;
    }
    const String decoded = DecodePath(path);
    if (!write && openMode != OPEN_DIRECT && FilePreloader::HasInstance() &&
        FilePreloader::Instance()->Contains(decoded)) {
        return GetPreloaded(decoded);
    }
    if (!write) {
        // Only reads consult packages; writes always go to the disc.
        if (File* member = TryOpenDataFile(decoded, mode, openMode)) {
            return member;
        }
    }
    StdFile* discFile = new StdFile;
    if (!discFile->Open(decoded, mode)) {
        delete discFile;
        return nullptr;
    }
    if (write || openMode == OPEN_DIRECT) {
        return discFile;
    }
    const unsigned int length = discFile->Length();
    // Files above 0x40000 bytes (256 KB) are read through a 64 KB buffer unless OPEN_MEMFILE asks
    // for the whole file in memory.
    if (length > MEMFILE_LIMIT && openMode != OPEN_MEMFILE) {
        return new BufferedFile(discFile, OPEN_BUFFER_SIZE, discFile->GetAlignment());
    }
    MemFile* memFile = MemFile::CreateAligned(discFile);
    if (!memFile) {
        Error("FileSystem::Open: no memory for %s (%u bytes)", path, length);
        Close(discFile);
        return nullptr;
    }
    OSReport("Create %s: %x\n", path, AddressBits(memFile));
    unsigned int got = 0;
    if (length > 0) {
        // The request is rounded up to the disc alignment, but only `length` bytes must arrive.
        got = discFile->Read(memFile->GetBuffer(),
                             static_cast<unsigned int>(RoundUp(length, discFile->GetAlignment())));
    }
    Close(discFile);
    if (got < length) {
        Error("FileSystem::Open: read only %u of %u bytes of %s", got, length, path);
        Close(memFile);
        return nullptr;
    }
    return memFile;
}

File* FileSystem::OpenMemoryFile(unsigned char* data, int length) {
    MemFile* memFile = new MemFile;
    memFile->OpenMemory(data, length, data);
    return memFile;
}

File* FileSystem::OpenToMemory(const char* path, void* buffer, unsigned int bufferSize) {
    if (!path || !buffer) {
        return nullptr;
    }
    const String decoded = DecodePath(path);
    unsigned int length = 0;
    bool copied = false;
    DataFileInfo* info = nullptr;
    // A member is copied as stored, so a compressed member stays compressed and `length` is its
    // stored size.
    if (const DirectoryEntry* entry = FindInDataFile(decoded, info)) {
        OSReport("+++ FileSystem::OpenToMemory found %s in datafile\n", path);
        length = entry->length;
        if (length > bufferSize) {
            Error("FileSystem::OpenToMemory: %s (%u bytes) does not fit into %u bytes", path, length, bufferSize);
            return nullptr;
        }
        // A package held in memory is copied from its block; a stream package is read from its
        // disc file.
        if (MemFile* whole = dynamic_cast<MemFile*>(info->dataFile)) {
            std::memcpy(buffer, whole->GetBuffer() + entry->offset, length);
            copied = true;
        } else {
            info->dataFile->Seek(entry->offset, 0);
            copied = info->dataFile->Read(buffer, length) == length;
        }
    } else {
        File* discFile = Open(decoded, "rb", OPEN_DIRECT);
        if (!discFile) {
            Error("FileSystem::OpenToMemory couldn't find file %s", path);
            return nullptr;
        }
        length = discFile->Length();
        if (length <= bufferSize) {
            copied = discFile->Read(buffer, length) == length;
        } else {
            Error("FileSystem::OpenToMemory: %s (%u bytes) does not fit into %u bytes", path, length, bufferSize);
        }
        Close(discFile);
        // The size check comes after Close, so the disc file is closed on every path.
        if (length > bufferSize) {
            return nullptr;
        }
    }
    if (!copied) {
        Error("FileSystem::OpenToMemory: couldn't read %s", path);
        return nullptr;
    }
    MemFile* memFile = new MemFile;
    // A null owner leaves the buffer with the caller when the memory file is closed.
    memFile->OpenMemory(static_cast<unsigned char*>(buffer), static_cast<int>(length), nullptr);
    return memFile;
}

void FileSystem::Close(File* file) {
    if (!file) {
        return;
    }
    file->Close();
    delete file;
}

bool FileSystem::FileExists(const char* path) {
    if (!path) {
        return false;
    }
    const String decoded = DecodePath(path);
    DataFileInfo* info = nullptr;
    return FindInDataFile(decoded, info) != nullptr || StdFile::Exists(decoded);
}

int FileSystem::FileLength(const char* path) {
    if (!path) {
        return 0;
    }
    const String decoded = DecodePath(path);
    DataFileInfo* info = nullptr;
    if (const DirectoryEntry* entry = FindInDataFile(decoded, info)) {
        // GetLength reports the uncompressed size of a compressed member.
        return static_cast<int>(entry->GetLength());
    }
    File* file = Open(decoded, "rb", OPEN_DIRECT);
    if (!file) {
        Warning("FileUtil::FileLength: file not found: %s\n", path);
        return 0;
    }
    const int length = static_cast<int>(file->Length());
    Close(file);
    return length;
}

bool FileSystem::IsCompressed(const char* path, unsigned int& storedLength, unsigned int& uncompressedLength) {
    if (!path) {
        return false;
    }
    DataFileInfo* info = nullptr;
    const DirectoryEntry* entry = FindInDataFile(DecodePath(path), info);
    // Only package members can be compressed; a disc file is always reported as not compressed.
    if (!entry || !entry->IsCompressed()) {
        return false;
    }
    storedLength = entry->length;
    uncompressedLength = entry->uncompressedLength;
    return true;
}

bool FileSystem::Preload(const char* path, const char* mode) {
    // This returns true even when AddQueue drops the announcement because the ring is full.
    FilePreloader::Instance()->AddQueue(path, mode);
    return true;
}

File* FileSystem::GetPreloaded(const char* path) { return FilePreloader::Instance()->Get(path); }
