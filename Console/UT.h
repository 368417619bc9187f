#pragma once
// File streams of the sound library: the stream base through which the sound
// archive player reads archive data, the position it keeps in its file, and
// the library's own disc stream for external stream files, locked by a mutex
// of its own.
//
// Sizes and positions are 32-bit as on the console. A stream tells what it
// offers through its Can* answers; a call it does not offer, and a call that
// breaks the disc's transfer rules, is a panic (Console/DB.h) and returns the
// call's failure value.

#include "Console/DVD.h"
#include "Console/OS.h"
#include "Console/Types.h"

namespace ut {

// The run-time type of a stream class: each class's record names its base's.
struct RuntimeTypeInfo {
    const RuntimeTypeInfo* base;

    // Whether a class is this one or derives from it.
    bool IsDerivedFrom(const RuntimeTypeInfo* other) const {
        for (const RuntimeTypeInfo* info = this; info; info = info->base) {
            if (info == other) {
                return true;
            }
        }
        return false;
    }
};

// Bytes a synchronous disc read of `length` at `position` transfers in a file
// of `fileSize` bytes: the whole length while it stays within the file's size
// rounded up to 32 (the drive reads those bytes as zero), otherwise the rest
// of the file rounded up to 32. Counted in signed 64 bits, so a position at or
// past the end gives 0 instead of a huge unsigned length.
inline u32 DvdReadLength(u32 position, u32 length, u32 fileSize) {
    const s64 readable = (static_cast<s64>(fileSize) + 31) & ~static_cast<s64>(31);
    if (static_cast<s64>(position) + static_cast<s64>(length) <= readable) {
        return length;
    }
    const s64 rest = static_cast<s64>(fileSize) - static_cast<s64>(position);
    return rest > 0 ? static_cast<u32>((rest + 31) & ~static_cast<s64>(31)) : 0u;
}

// The drive's rules for a synchronous read (buffer and length multiples of
// 32, position a multiple of 4) and an open stream; a broken rule is a panic
// and false.
bool CheckDvdRead(const void* buf, u32 length, u32 position, bool available);
// A seek's offset is a multiple of 4 on an open stream; else a panic and false.
bool CheckDvdSeek(s32 offset, bool available);

class FileStream {
public:
    // Origins of Seek.
    enum {
        SEEK_ORIGIN_BEGIN = 0,
        SEEK_ORIGIN_CURRENT = 1,
        SEEK_ORIGIN_END = 2,
    };

    // Where a stream stands in its file; always inside [0, file size].
    class FilePosition {
    public:
        void SetFileSize(u32 size);
        u32 GetFileSize() const { return mFileSize; }
        u32 Tell() const { return mPosition; }
        // From the start (0), the position (1) or the end (2); the result is
        // clamped to the file. Returns the new position.
        u32 Seek(s32 offset, u32 origin);
        // Moves on by `offset` bytes, clamped to the file.
        u32 Skip(s32 offset);

    private:
        u32 mFileSize = 0;
        u32 mPosition = 0;
    };

    typedef void (*AsyncCallback)(s32 result, FileStream* stream, void* arg);

    static const RuntimeTypeInfo typeInfo;

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual const RuntimeTypeInfo* GetRuntimeTypeInfo() const { return &typeInfo; }
    virtual ~FileStream() = default;
    virtual void Close() = 0;
    // Bytes read, or -1 when the call broke its contract or the read failed.
    virtual s32 Read(void* buf, u32 length);
    virtual bool ReadAsync(void* buf, u32 length, AsyncCallback callback, void* arg);
    virtual s32 Write(const void* buf, u32 length);
    virtual bool WriteAsync(const void* buf, u32 length, AsyncCallback callback, void* arg);
    virtual bool IsBusy() const { return false; }
    virtual bool CanAsync() const = 0;
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    // Alignments the stream's reads need: file offset, length and buffer address.
    virtual u32 GetOffsetAlign() const { return 1; }
    virtual u32 GetSizeAlign() const { return 1; }
    virtual u32 GetBufferAlign() const { return 1; }
    virtual u32 GetSize() const = 0;
    virtual void Seek(s32 offset, u32 origin);
    virtual void Cancel();
    virtual bool CancelAsync(AsyncCallback callback, void* arg);
    virtual bool CanSeek() const = 0;
    virtual bool CanCancel() const = 0;
    virtual u32 Tell() const = 0;
    // As Read, without moving the position.
    virtual s32 Peek(void* buf, u32 length);
    virtual bool PeekAsync(void* buf, u32 length, AsyncCallback callback, void* arg);

    bool IsAvailable() const { return mAvailable; }

protected:
    bool mAvailable = false;
};

// A file of the disc read synchronously: every read waits for the drive under
// the class's one mutex. A drive problem during a read (no disc, cover open,
// retry, fatal error) gives the read up at once with -1: the program's own
// per-frame drive check shows the console's message, and the sound library
// reads again at its next update.
class DvdLockedFileStream : public FileStream {
public:
    static const RuntimeTypeInfo typeInfo;

    DvdLockedFileStream();
    explicit DvdLockedFileStream(s32 entryNum);
    DvdLockedFileStream(const DVDFileInfo* openedFile, bool closeEnable);
    ~DvdLockedFileStream() override;

    // Opens the disc entry; a file the stream opened itself is closed first.
    bool Open(s32 entryNum);
    // Reads through a file another owner opened; closes it on Close only when
    // `closeEnable` is set.
    bool Open(const DVDFileInfo* openedFile, bool closeEnable);

    const RuntimeTypeInfo* GetRuntimeTypeInfo() const override { return &typeInfo; }
    void Close() override;
    s32 Read(void* buf, u32 length) override;
    s32 Peek(void* buf, u32 length) override;
    void Seek(s32 offset, u32 origin) override;
    u32 Tell() const override { return mFilePosition.Tell(); }
    u32 GetSize() const override { return mFilePosition.GetFileSize(); }
    bool CanAsync() const override { return false; }
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    bool CanSeek() const override { return true; }
    bool CanCancel() const override { return false; }
    u32 GetOffsetAlign() const override { return DVD_OFFSET_ALIGNMENT; }
    u32 GetSizeAlign() const override { return DVD_LENGTH_ALIGNMENT; }
    u32 GetBufferAlign() const override { return DVD_BUFFER_ALIGNMENT; }

protected:
    FilePosition mFilePosition;
    DVDFileInfo mFileInfo;
    bool mCloseOnDestroyFlg = false;
    bool mCloseEnableFlg = false;

private:
    static void InitMutex();
    // The file is open in mFileInfo: position 0, flags as given, available.
    void Opened(bool ownFile, bool closeEnable);
    s32 ReadLocked(void* buf, u32 length, bool advance);

    static OSMutex sMutex;
    static bool sMutexInitialized;
};

}  // namespace ut
