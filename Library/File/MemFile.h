#pragma once
// A file over a block of memory: what almost every open hands to its caller.
// Reads and writes are clamped to the block, which never grows.

#include "Library/File/File.h"

class MemFile : public File {
public:
    MemFile() = default;
    ~MemFile() override;
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    // A memory file is never opened by path.
    bool Open(const char* path, const char* mode) override;
    // Frees the owned block and forgets the data.
    bool Close() override;
    bool IsValid() override { return dataBuffer != nullptr; }
    unsigned int Read(void* buffer, unsigned int count) override;
    unsigned int Write(const void* buffer, unsigned int count) override;
    bool Eof() override { return pos >= dataLength; }
    unsigned int Tell() override { return static_cast<unsigned int>(pos); }
    // Origin 2 counts the offset back from the end (unlike the disc file).
    // The position is clamped to the data.
    void Seek(unsigned int offset, int origin) override;
    unsigned int Length() override { return static_cast<unsigned int>(dataLength); }

    // `owned` is the allocation to free with array delete on close (null when
    // the memory belongs to someone else).
    virtual bool OpenMemory(unsigned char* data, int length, unsigned char* owned);

    // A new memory file owning an aligned block for the whole of `file`, or for
    // `length` bytes: the block holds the length rounded up to the file's
    // alignment plus one more unit, so an aligned read of the rounded length
    // fits and at least one spare byte follows the data. Null when the length
    // cannot be held.
    static MemFile* CreateAligned(File* file);
    static MemFile* CreateAligned(File* file, unsigned int length);
    // A new block of `length` bytes and `spare` more, owned by a new memory
    // file of that length.
    static MemFile* CreateOwned(unsigned int length, unsigned int spare);
    // A new memory file owning a copy of the data (one spare byte after it).
    MemFile* Duplicate() const;

    unsigned char* GetBuffer() const { return dataBuffer; }
    // Bytes after the data that belong to the block (room for a terminator).
    int GetSpareBytes() const { return spareBytes; }

    // The most a memory file can hold: its length is an int.
    static constexpr unsigned int MAX_LENGTH = 0x7FFFFF00u;

private:
    friend char* File::GetDestructiveMemString(MemFile* file, int maxLength);

    unsigned char* dataBuffer = nullptr;  // bytes read and written
    unsigned char* ownedBuffer = nullptr;  // freed on close; null when not owned
    int dataLength = 0;
    unsigned long asyncRead = 0;  // kept zero
    int pos = 0;
    int spareBytes = 0;
};
