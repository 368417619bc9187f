#pragma once
// Every read of game data goes through here. Paths may hold the shortcuts
// <CP>, <PP>, <TP> and <LP>; a file is looked up among the preloaded files,
// then in the mounted .dat packages, and last on the disc, and is handed back
// as a File that the caller returns through Close.

#include <cstdint>
#include <utility>
#include <vector>

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class File;
class MemFile;

class FileSystem : public Singleton<FileSystem> {
public:
    // How Open may satisfy a read.
    enum OPENMODE {
        OPEN_NODATAFILE = 0,  // packages are not consulted
        OPEN_STANDARD = 1,    // preloaded, else package member, else disc file in memory (buffered when large)
        OPEN_MEMFILE = 2,     // as standard, but a disc file is always read whole into memory
        OPEN_DIRECT = 3,      // no preloaded files; a disc file is returned as the open disc file itself
        OPEN_PRELOAD = 4,     // only queued for read-ahead; Open returns null
    };

    enum DataFileLoadMode {
        LOAD_DATAFILE_NORMAL = 0,  // stream: stays open on the disc, members read when opened
        LOAD_DATAFILE_MEM1 = 1,    // whole package in the first memory area
        LOAD_DATAFILE_MEM2 = 2,    // whole package in the second memory area
    };

    // The package header (64 bytes, big-endian on disc).
    struct DirectoryHeader {
        char title[32];
        uint32_t entryCount;
        uint16_t version;
        unsigned char reserved[26];
    };

    // One directory record (128 bytes, big-endian on disc).
    struct DirectoryEntry {
        char filename[104];  // "data\" + the decoded path in lower case with backslashes
        uint32_t offset;     // from the start of the package file
        uint32_t length;     // stored bytes
        uint32_t flags;      // bit 0: the stored bytes are one zlib stream
        uint32_t checksum;
        uint32_t uncompressedLength;
        uint32_t filenameHash;  // computed when mounting

        bool IsCompressed() const { return (flags & 1u) != 0; }
        // The number of bytes that opening the member yields.
        uint32_t GetLength() const { return IsCompressed() ? uncompressedLength : length; }
    };

    // One mounted package. Records are held by pointer, so they keep their
    // address while others are mounted or unmounted.
    struct DataFileInfo {
        DataFileInfo() = default;
        // Closes and deletes the package file.
        ~DataFileInfo();
        DataFileInfo(const DataFileInfo&) = delete;
        DataFileInfo& operator=(const DataFileInfo&) = delete;

        String filename;            // the decoded package path
        File* dataFile = nullptr;   // the open disc file, or the memory file holding the whole package
        DirectoryHeader directoryHeader = {};
        std::vector<DirectoryEntry> directoryEntries;
        int64_t seekOffset = 0;     // where the package begins in the combined offset space
        // (hash, record index) sorted, so a lookup visits only equal hashes.
        std::vector<std::pair<uint32_t, uint32_t>> hashIndex;
    };

    static constexpr unsigned int HEADER_SIZE = 64;
    static constexpr unsigned int ENTRY_SIZE = 128;
    static constexpr unsigned int FILENAME_SIZE = 104;
    static constexpr unsigned int COMPRESSED_FLAG = 1;
    // Disc files above this size are read through a buffer instead of into memory.
    static constexpr unsigned int MEMFILE_LIMIT = 0x40000;
    static constexpr unsigned int OPEN_BUFFER_SIZE = 0x10000;
    static constexpr unsigned int DIRECTORY_BUFFER_SIZE = 8192;
    // No member larger than the console's bigger memory area can be held.
    static constexpr uint32_t MAX_MEMBER_LENGTH = 64u * 1024u * 1024u;
    // Spare bytes after a member read from a package.
    static constexpr unsigned int MEMBER_SPARE_BYTES = 3;

    static const String PATH_DELIMITER;         // "/"
    static const String WRONG_PATH_DELIMITER;   // "\"
    static const String DOUBLE_PATH_DELIMITER;  // "//"

    FileSystem();
    ~FileSystem() override;

    bool Init() { return true; }
    // Unmounts every package and drops the shortcuts.
    void Exit();

    // Appends the pair (every "/" in the value becomes "\"); an existing pair
    // of the same name is not replaced.
    void SetShortcut(const char* name, const char* value);
    // Erases every pair of that name (case-sensitive).
    void RemoveShortcut(const char* name);
    // Expands the first occurrence of each shortcut in list order (without
    // regard to case), then normalises the delimiters.
    String DecodePath(const char* path) const;
    // The reverse, for display and editing.
    String EncodePath(const char* path) const;
    // Every "\" becomes "/", then runs of "/" collapse to one.
    static void FixPathDelimiters(String& path);

    // Null on failure; the caller returns the file with Close.
    File* Open(const char* path, const char* mode, OPENMODE openMode);
    File* OpenRead(const char* path, OPENMODE openMode) { return Open(path, "rb", openMode); }
    File* OpenWrite(const char* path, OPENMODE openMode) { return Open(path, "wb", openMode); }
    File* OpenReadAscii(const char* path, OPENMODE openMode) { return Open(path, "r", openMode); }
    File* OpenWriteAscii(const char* path, OPENMODE openMode) { return Open(path, "w", openMode); }
    // A memory file over the data; it frees the data (array delete) when closed.
    File* OpenMemoryFile(unsigned char* data, int length);
    // Reads the whole file (a package member as stored) into the caller's
    // buffer of `bufferSize` bytes and returns a memory file over it that does
    // not own it. Null when the file is missing or does not fit.
    File* OpenToMemory(const char* path, void* buffer, unsigned int bufferSize);
    // Closes and deletes the file; null is ignored.
    static void Close(File* file);

    bool FileExists(const char* path);
    int FileLength(const char* path);
    bool IsCompressed(const char* path, unsigned int& storedLength, unsigned int& uncompressedLength);

    bool Preload(const char* path, const char* mode);
    File* GetPreloaded(const char* path);

    // Packages.
    void AddDataFile(const char* path, DataFileLoadMode mode);
    void RemoveDataFile(const char* path);
    const DirectoryEntry* FindInDataFile(const char* path, DataFileInfo*& info);
    const DirectoryEntry* FindInDataFile(const DataFileInfo* info, const char* path) const;
    File* TryOpenDataFile(const char* path, const char* mode, OPENMODE openMode);
    File* OpenFromDataFile(DataFileInfo* info, const DirectoryEntry* entry, const char* mode, OPENMODE openMode);
    void UpdateSeekOffsets();
    static uint32_t GenerateHash(const char* name);
    void OutputAllOpenDataFiles() const;

    // Decompresses one member's stored bytes into a new memory file with
    // `spare` bytes after the data. Damaged data is refused with an error.
    static MemFile* UncompressMember(const unsigned char* stored, uint32_t storedLength, uint32_t uncompressedLength,
                                     unsigned int spare, const char* name);

    int GetDataFileCount() const { return static_cast<int>(dataFileInfos.size()); }
    DataFileInfo* GetDataFileInfo(int index) const { return dataFileInfos[static_cast<size_t>(index)]; }
    int64_t GetLastDataFileOffset() const { return lastDataFileOffset; }
    void SetLastDataFileOffset(int64_t offset) { lastDataFileOffset = offset; }
    const std::vector<std::pair<String, String>>& GetShortcuts() const { return shortcuts; }

private:
    // Reads and checks the header and directory; false refuses the package.
    bool ReadDirectory(DataFileInfo* info, File* source);
    // The record of a member name (already built and hashed) in one package.
    static const DirectoryEntry* FindMember(const DataFileInfo* info, const char* name, uint32_t hash);
    // Takes one record out: its file is closed and reads on it are finished.
    void DeleteRecord(DataFileInfo* info);

    std::vector<DataFileInfo*> dataFileInfos;  // mounted packages in mounting order, owned
    HashTable<String, DataFileInfo*, ObjectCalcHash<String>> memoryDataFiles;
    // A position in the combined offset space inside the package read last.
    // 64 bits: the packages together may pass 2 GB.
    int64_t lastDataFileOffset = 0;
    std::vector<std::pair<String, String>> shortcuts;
};
