#pragma once
// Read-ahead: files announced before they are opened are read asynchronously
// into memory, at most about 1 MB ahead, and FileSystem::Open later hands the
// finished bytes out as a memory file instead of going to the drive.

#include <cstdint>

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/File/FileSystem.h"

class File;
class IAsyncFile;
class MemFile;

class FilePreloader : public Singleton<FilePreloader> {
public:
    static constexpr int QUEUE_SIZE = 1024;
    static constexpr int TABLE_SIZE = 1024;
    // New reads start only while less than this is held unfetched.
    static constexpr int MAX_PRELOADED_SIZE = 0x100000;
    static constexpr uint32_t NOT_COMPRESSED = 0xFFFFFFFFu;

    // An announced file not yet started. An empty entry has two empty strings.
    struct QueueEntry {
        String name;  // exactly as announced, shortcuts included
        String mode;  // "rb", or "r" for the settings files of casts
    };

    // A started read.
    struct FileEntry {
        String name;                  // decoded path
        IAsyncFile* file = nullptr;   // the file whose read is in flight; null once completed
        File* owner = nullptr;        // the same file as a File (to close a disc file opened for this read)
        MemFile* memFile = nullptr;   // the aligned block that receives the bytes
        int refCount = 0;             // announcements of this path waiting to be fetched
        bool isDataFile = false;      // the bytes come from a stream package's own disc file
        uint32_t uncompressedLength = NOT_COMPRESSED;  // while the block holds zlib data
        int preloadedBytes = 0;       // what the read added to preloadedSize
    };

    FilePreloader();
    ~FilePreloader() override;

    // Appends the announcement and starts what may start. With the ring full
    // the announcement is dropped: the file is opened directly when asked for.
    void AddQueue(const char* name, const char* mode);
    // Starts queued reads from the oldest while there is room.
    void Update();
    // Starts one queued entry; false while the package's disc file is busy.
    bool Preload(const QueueEntry& entry);
    // Starts the read of a whole disc file (`entry` null) or of one package member.
    void Preload(File* file, const char* name, const FileSystem::DirectoryEntry* entry);

    // The decoded name has a started read, or a queued entry was announced under exactly this name.
    bool Contains(const char* name);
    // Ring index of the first queued entry announced under this name; -1 when none.
    int FindInQueue(const char* name) const;
    bool IsInQueue(const char* name) const { return FindInQueue(name) != -1; }
    void RemoveFromQueue(int index);

    // Completes a read once the drive has finished it.
    bool IsFinished(const char* name);
    bool IsFinished(FileEntry& entry);
    // Decompresses a finished member in place; false when its data is damaged.
    bool Uncompress(FileEntry& entry);

    // Hands out the bytes of a name that Contains reports, waiting for them if
    // needed; the caller owns the result. Null when the name is found nowhere
    // or its data is damaged.
    File* Get(const char* name);

    // Drops everything, waiting for reads in flight.
    void Clear();
    void Exit();

    // Completes every read in flight on a file that is about to be closed.
    void DetachFile(File* file);

    int GetQueueFilled() const { return queueFilled; }
    int GetPreloadedSize() const { return preloadedSize; }
    int GetEntryCount() const { return fileEntries.GetSize(); }

private:
    // The queued entry leaves the ring and the file is opened without the preloader.
    File* OpenDirectly(int queueIndex);

    HashTable<String, FileEntry, StringCalcHash<String>> fileEntries;
    QueueEntry* queue = nullptr;
    int queueFilled = 0;
    int queueIndex = 0;  // ring index of the oldest queued entry
    int preloadedSize = 0;
};
