/*
 * Announced names wait in a ring of QUEUE_SIZE slots (queueIndex is the oldest, queueFilled the
 * count), and Update starts them in order while the bytes held stay under MAX_PRELOADED_SIZE and
 * the table has room. Starting a read gives an aligned memory block, filled either by an
 * asynchronous read or at once, and a table entry keyed by the decoded path. Get waits for that
 * read, decompresses a compressed member and hands the block out. preloadedSize goes up when a
 * read starts and down when Get or Clear drops its entry.
 */
#include "Library/File/FilePreloader.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/MemFile.h"

namespace {

// Rounds up to a multiple of a nonzero alignment: RoundUp(1000, 32) = 1024, while RoundUp(1024,
// 32) stays 1024.
uint64_t RoundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

}  // namespace

FilePreloader::FilePreloader() : fileEntries(TABLE_SIZE) { queue = new QueueEntry[QUEUE_SIZE]; }

FilePreloader::~FilePreloader() { Exit(); }

void FilePreloader::AddQueue(const char* name, const char* mode) {
    if (!name) {
        return;
    }
    // Exit leaves the ring null, so a later announcement allocates it again.
    if (!queue) {
        queue = new QueueEntry[QUEUE_SIZE];
    }
    if (queueFilled >= QUEUE_SIZE) {
        Warning("FilePreloader::AddQueue: queue full, %s will be opened directly", name);
        return;
    }
    // The slot after the newest wraps around the ring: with queueIndex 1020 and queueFilled 6 it
    // is (1020 + 6) % 1024 = 2.
    QueueEntry& slot = queue[(queueIndex + queueFilled) % QUEUE_SIZE];
    slot.name = name;
    slot.mode = mode ? mode : "rb";
    ++queueFilled;
    Update();
}

void FilePreloader::Update() {
    // A read of the package's disc file still in flight makes Preload fail:
    // trying again polls the drive until that read ends.
    while (queueFilled > 0 && preloadedSize < MAX_PRELOADED_SIZE &&
           fileEntries.GetSize() < fileEntries.GetCapacity()) {
        // A slot that is done with is reset, which releases its strings, and the oldest index
        // moves on.
        if (Preload(queue[queueIndex])) {
            queue[queueIndex] = QueueEntry();
            queueIndex = (queueIndex + 1) % QUEUE_SIZE;
            --queueFilled;
        }
    }
}

// True means the announcement is done with, even when nothing was read (a package in memory, or a
// file that failed to open), so Update drops it.
bool FilePreloader::Preload(const QueueEntry& entry) {
    FileSystem* fileSystem = FileSystem::Instance();
    const String decoded = fileSystem->DecodePath(entry.name);
    FileSystem::DataFileInfo* info = nullptr;
    if (const FileSystem::DirectoryEntry* member = fileSystem->FindInDataFile(decoded, info)) {
        IAsyncFile* async = dynamic_cast<IAsyncFile*>(info->dataFile);
        if (!async) {
            // A package in memory: the open copies the member out of it.
            return true;
        }
        if (async->IsBusy()) {
            return false;
        }
        fileSystem->SetLastDataFileOffset(info->seekOffset + member->offset);
        Preload(info->dataFile, decoded, member);
        return true;
    }
    // OPEN_DIRECT keeps Open from asking the preloader again and returns the disc file itself,
    // which the read below closes.
    File* file = fileSystem->Open(decoded, entry.mode, FileSystem::OPEN_DIRECT);
    if (!file) {
        OSReport("!!!WARNING!!! Couldn't preload file: %s\n", entry.name.CStr());
        return true;
    }
    Preload(file, decoded, nullptr);
    return true;
}

void FilePreloader::Preload(File* file, const char* name, const FileSystem::DirectoryEntry* entry) {
    if (!file || !name) {
        return;
    }
    // A second announcement of the same decoded path shares the first read and raises refCount, so
    // Get hands it out once more. A disc file opened for this call is closed, but a package's own
    // file stays open.
    if (FileEntry* existing = fileEntries.Get(name)) {
        ++existing->refCount;
        if (!entry) {
            FileSystem::Close(file);
        }
        return;
    }
    FileEntry started;
    started.name = name;
    started.refCount = 1;
    started.isDataFile = entry != nullptr;
    unsigned int offset = 0;
    unsigned int size = 0;
    if (entry) {
        offset = entry->offset;
        size = entry->length;
        if (entry->IsCompressed()) {
            started.uncompressedLength = entry->uncompressedLength;
        }
        // A member's block holds its stored bytes; compressed data stays compressed until Get.
        started.memFile = MemFile::CreateAligned(file, size);
    } else {
        size = file->Length();
        started.memFile = MemFile::CreateAligned(file);
    }
    if (!started.memFile) {
        Error("FilePreloader: no memory to preload %s (%u bytes)", name, size);
        if (!entry) {
            FileSystem::Close(file);
        }
        return;
    }
    started.preloadedBytes = static_cast<int>(started.memFile->Length());

    // A zero alignment is treated as 1, which keeps RoundUp from dividing by zero.
    const unsigned int alignment = file->GetAlignment() > 0 ? file->GetAlignment() : 1;
    IAsyncFile* async = dynamic_cast<IAsyncFile*>(file);
    // The asynchronous transfer length is rounded up to the file's alignment: 1000 bytes at
    // alignment 32 asks for 1024.
    const unsigned int rounded = static_cast<unsigned int>(RoundUp(size, alignment));
    if (size > 0 && async && async->BeginRead(started.memFile->GetBuffer(), offset, rounded)) {
        // owner lets IsFinished close a disc file opened only for this read once the transfer
        // ends.
        started.file = async;
        started.owner = file;
    } else {
        // No asynchronous side, or nothing to transfer: read at once.
        unsigned int got = 0;
        if (size > 0) {
            file->Seek(offset, 0);
            got = file->Read(started.memFile->GetBuffer(), size);
        }
        // Only a disc file opened for this read is closed; a package's file belongs to its mount
        // record.
        if (!entry) {
            FileSystem::Close(file);
        }
        if (got < size) {
            Error("FilePreloader: read only %u of %u bytes of %s", got, size, name);
            FileSystem::Close(started.memFile);
            return;
        }
    }
    // When the table refuses the entry, the drive may still be writing into the block, so the read
    // must end before the block is freed; preloadedSize is not raised.
    if (!fileEntries.Add(started.name, started)) {
        while (!IsFinished(started)) {
        }
        FileSystem::Close(started.memFile);
        return;
    }
    preloadedSize += started.preloadedBytes;
}

bool FilePreloader::Contains(const char* name) {
    if (!name) {
        return false;
    }
    return fileEntries.Contains(name) || IsInQueue(name);
}

// Scans from the oldest to the newest, so the earliest of several equal announcements is found.
// Names are compared exactly as announced.
int FilePreloader::FindInQueue(const char* name) const {
    if (!queue || !name) {
        return -1;
    }
    for (int i = 0; i < queueFilled; ++i) {
        const int slot = (queueIndex + i) % QUEUE_SIZE;
        if (queue[slot].name == name) {
            return slot;
        }
    }
    return -1;
}

// With queueIndex 1020 and queueFilled 6, index 1 is (1 - 1020 + 1024) % 1024 = 5 < 6 and is
// accepted, while index 2 gives 6 and is refused.
void FilePreloader::RemoveFromQueue(int index) {
    // Only a slot of the filled part of the ring can be taken out.
    if (!queue || index < 0 || index >= QUEUE_SIZE || (index - queueIndex + QUEUE_SIZE) % QUEUE_SIZE >= queueFilled) {
        return;
    }
    OSReport("Performance Warning: RemoveFromQueue: %d %d\n", queueIndex, index);
    // The oldest entry takes the removed one's place.
    queue[index] = queue[queueIndex];
    queue[queueIndex] = QueueEntry();
    queueIndex = (queueIndex + 1) % QUEUE_SIZE;
    --queueFilled;
}

bool FilePreloader::IsFinished(const char* name) {
    FileEntry* entry = name ? fileEntries.Get(name) : nullptr;
    return !entry || IsFinished(*entry);
}

// EndRead accounts the bytes, and a disc file opened just for this read is closed. Clearing the
// pointers makes every later call return true at once.
bool FilePreloader::IsFinished(FileEntry& entry) {
    if (!entry.file) {
        return true;
    }
    if (!entry.file->IsFinished()) {
        return false;
    }
    entry.file->EndRead();
    if (!entry.isDataFile) {
        FileSystem::Close(entry.owner);
    }
    entry.file = nullptr;
    entry.owner = nullptr;
    return true;
}

bool FilePreloader::Uncompress(FileEntry& entry) {
    if (entry.uncompressedLength == NOT_COMPRESSED) {
        return true;
    }
    // The new block has one spare byte after the data. It is marked uncompressed, so a second call
    // does nothing.
    MemFile* uncompressed = FileSystem::UncompressMember(entry.memFile->GetBuffer(), entry.memFile->Length(),
                                                         entry.uncompressedLength, 1, entry.name);
    if (!uncompressed) {
        return false;
    }
    FileSystem::Close(entry.memFile);
    entry.memFile = uncompressed;
    entry.uncompressedLength = NOT_COMPRESSED;
    return true;
}

File* FilePreloader::OpenDirectly(int index) {
    // Copies are taken because RemoveFromQueue overwrites the slot.
    const String name = queue[index].name;
    const String mode = queue[index].mode;
    RemoveFromQueue(index);
    return FileSystem::Instance()->Open(name, mode, FileSystem::OPEN_STANDARD);
}

File* FilePreloader::Get(const char* name) {
    if (!name) {
        return nullptr;
    }
    // The path is still waiting in the ring, so its read is started now, ahead of older
    // announcements.
    if (!fileEntries.Contains(name)) {
        const int index = FindInQueue(name);
        if (index == -1) {
            Error("FilePreloader::Get: %s was neither preloaded nor queued", name);
            return nullptr;
        }
        if (fileEntries.GetSize() >= fileEntries.GetCapacity()) {
            return OpenDirectly(index);
        }
        // This polls until the package's disc file is free.
        while (!Preload(queue[index])) {
        }
        if (!fileEntries.Contains(name)) {
            // Nothing was read ahead (a member of a package in memory, or a
            // file that could not be preloaded): open it the ordinary way.
            return OpenDirectly(index);
        }
        // The entry has started, so it leaves the ring and Update will not start it again.
        RemoveFromQueue(index);
    }
    FileEntry* entry = fileEntries.Get(name);
    while (!IsFinished(*entry)) {
    }
    bool updated = false;
    if (entry->uncompressedLength != NOT_COMPRESSED) {
        // The drive starts the next reads while the processor decompresses.
        Update();
        updated = true;
        // The entry is looked up again because Update may have added entries to the table.
        entry = fileEntries.Get(name);
        if (!Uncompress(*entry)) {
            // A damaged member is dropped completely and its bytes leave the budget.
            preloadedSize -= entry->preloadedBytes;
            FileSystem::Close(entry->memFile);
            entry->memFile = nullptr;
            fileEntries.Remove(name);
            return nullptr;
        }
    }
    // With two announcements, the first Get leaves refCount 1 and returns a duplicate. The second
    // Get returns the block itself and removes the entry.
    --entry->refCount;
    if (entry->refCount > 0) {
        return entry->memFile->Duplicate();
    }
    MemFile* memFile = entry->memFile;
    entry->memFile = nullptr;
    preloadedSize -= entry->preloadedBytes;
    fileEntries.Remove(name);
    // The freed budget lets waiting reads start.
    if (!updated) {
        Update();
    }
    return memFile;
}

// Every block is freed only after its read has ended, and the remaining announcements are dropped
// along with the old ring.
void FilePreloader::Clear() {
    for (auto it = fileEntries.Begin(); it != fileEntries.End(); ++it) {
        FileEntry& entry = it.GetValue();
        OSReport("Not removed: %s\n", entry.name.CStr());
        while (!IsFinished(entry)) {
        }
        FileSystem::Close(entry.memFile);
        entry.memFile = nullptr;
        preloadedSize -= entry.preloadedBytes;
    }
    if (queueFilled > 0) {
        OSReport("Queue is still filled!\n");
    }
    fileEntries.Clear();
    delete[] queue;
    queue = new QueueEntry[QUEUE_SIZE];
    queueFilled = 0;
    queueIndex = 0;
}

void FilePreloader::Exit() {
    Clear();
    delete[] queue;
    queue = nullptr;
}

// Package entries also record the package's file as owner. Waiting here keeps the drive from
// writing into a block after that file is gone.
void FilePreloader::DetachFile(File* file) {
    if (!file) {
        return;
    }
    for (auto it = fileEntries.Begin(); it != fileEntries.End(); ++it) {
        FileEntry& entry = it.GetValue();
        if (entry.owner == file) {
            while (!IsFinished(entry)) {
            }
        }
    }
}
