/*
 * Provides a stream base that panics for each operation it does not itself support, a file
 * position clamped to the file's size, and a DVD stream whose reads are serialized by one static
 * mutex. A read first passes CheckDvdRead's alignment and open checks. It then locks the mutex,
 * issues a prioritized asynchronous DVD read, and polls its command block until it ends, fails or
 * the OS stops running. Open must come before Read, Peek or Seek. It records the file length so
 * positions clamp to it, and the flags it sets decide whether Close and the destructor release the
 * file.
 */
#include "Console/UT.h"

#include <cstdint>

#include "Console/DB.h"

namespace ut {

// The DvdLockedFileStream entry points at FileStream's, whose parent is null.
const RuntimeTypeInfo FileStream::typeInfo = {nullptr};
const RuntimeTypeInfo DvdLockedFileStream::typeInfo = {&FileStream::typeInfo};

// ---- Transfer rules ---------------------------------------------------------

bool CheckDvdRead(const void* buf, u32 length, u32 position, bool available) {
    // buf, length and the current position are checked in that order. The first failure panics,
    // and the read returns -1 without taking the mutex.
    if (reinterpret_cast<uintptr_t>(buf) % DVD_BUFFER_ALIGNMENT != 0) {
        db::Panic(__FILE__, __LINE__, "Alignment Error(0x%x)\nbuf must be aligned to 32 bytes boundary.",
                  static_cast<u32>(reinterpret_cast<uintptr_t>(buf)));
        return false;
    }
    if (length % DVD_LENGTH_ALIGNMENT != 0) {
        db::Panic(__FILE__, __LINE__, "Alignment Error(0x%x)\nlength must be aligned to 32 bytes boundary.", length);
        return false;
    }
    if (position % DVD_OFFSET_ALIGNMENT != 0) {
        db::Panic(__FILE__, __LINE__,
                  "Alignment Error(0x%x)\nmFilePosition.Tell() must be aligned to 4 bytes boundary.", position);
        return false;
    }
    if (!available) {
        db::Panic(__FILE__, __LINE__, "DvdFileStream is not opened");
        return false;
    }
    return true;
}

bool CheckDvdSeek(s32 offset, bool available) {
    // A negative offset with any nonzero remainder is refused too; for example, -6 % 4 gives -2.
    if (offset % static_cast<s32>(DVD_OFFSET_ALIGNMENT) != 0) {
        db::Panic(__FILE__, __LINE__, "Alignment Error(0x%x)\noffset must be aligned to 4 bytes boundary.",
                  static_cast<u32>(offset));
        return false;
    }
    if (!available) {
        db::Panic(__FILE__, __LINE__, "DvdFileStream is not opened");
        return false;
    }
    return true;
}

// ---- FilePosition -----------------------------------------------------------

void FileStream::FilePosition::SetFileSize(u32 size) {
    // Shrinking the size pulls the position back to the new end.
    mFileSize = size;
    if (mPosition > mFileSize) {
        mPosition = mFileSize;
    }
}

// Any origin other than current or end counts from the start. The target is clamped to [0, size];
// for example, at 100 in a 150-byte file, Seek(80, current) gives 150 and Seek(-200, current)
// gives 0.
u32 FileStream::FilePosition::Seek(s32 offset, u32 origin) {
    s64 base = 0;
    if (origin == SEEK_ORIGIN_CURRENT) {
        base = mPosition;
    } else if (origin == SEEK_ORIGIN_END) {
        base = mFileSize;
    }
    s64 target = base + offset;
    if (target < 0) {
        target = 0;
    }
    if (target > static_cast<s64>(mFileSize)) {
        target = mFileSize;
    }
    mPosition = static_cast<u32>(target);
    return mPosition;
}

u32 FileStream::FilePosition::Skip(s32 offset) { return Seek(offset, SEEK_ORIGIN_CURRENT); }

// ---- FileStream: what a stream does not offer -------------------------------

s32 FileStream::Read(void*, u32) {
    // The base supports none of these operations: each panics and returns a failure value unless a
    // derived stream overrides it.
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanRead()");
    return -1;
}

bool FileStream::ReadAsync(void*, u32, AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

s32 FileStream::Write(const void*, u32) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanWrite()");
    return -1;
}

bool FileStream::WriteAsync(const void*, u32, AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

void FileStream::Seek(s32, u32) { db::Panic(__FILE__, __LINE__, "Failed assertion this->CanSeek()"); }

void FileStream::Cancel() { db::Panic(__FILE__, __LINE__, "Failed assertion this->CanCancel()"); }

bool FileStream::CancelAsync(AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

s32 FileStream::Peek(void*, u32) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanRead()");
    return -1;
}

bool FileStream::PeekAsync(void*, u32, AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

// ---- DvdLockedFileStream ----------------------------------------------------

OSMutex DvdLockedFileStream::sMutex;
bool DvdLockedFileStream::sMutexInitialized = false;

void DvdLockedFileStream::InitMutex() {
    // Interrupts stay off while the flag is tested and set, so two constructors cannot both
    // initialize the shared mutex.
    const BOOL level = OSDisableInterrupts();
    if (!sMutexInitialized) {
        OSInitMutex(&sMutex);
        sMutexInitialized = true;
    }
    OSRestoreInterrupts(level);
}

DvdLockedFileStream::DvdLockedFileStream() { InitMutex(); }

DvdLockedFileStream::DvdLockedFileStream(s32 entryNum) {
    InitMutex();
    Open(entryNum);
}

DvdLockedFileStream::DvdLockedFileStream(const DVDFileInfo* openedFile, bool closeEnable) {
    InitMutex();
    Open(openedFile, closeEnable);
}

DvdLockedFileStream::~DvdLockedFileStream() {
    // Only a file this stream opened by entry number is closed here. A borrowed file info stays
    // open.
    if (mCloseOnDestroyFlg) {
        Close();
    }
}

bool DvdLockedFileStream::Open(s32 entryNum) {
    // Closes a file this stream opened itself before mFileInfo is reused.
    if (mCloseOnDestroyFlg) {
        Close();
    }
    if (!DVDFastOpen(entryNum, &mFileInfo)) {
        return false;
    }
    Opened(true, true);
    return true;
}

bool DvdLockedFileStream::Open(const DVDFileInfo* openedFile, bool closeEnable) {
    if (mCloseOnDestroyFlg) {
        Close();
    }
    if (!openedFile) {
        db::Panic(__FILE__, __LINE__, "Pointer must not be NULL (openedFile)");
        return false;
    }
    // The caller's file info is copied and never owned. closeEnable alone decides whether Close
    // calls DVDClose.
    mFileInfo = *openedFile;
    Opened(false, closeEnable);
    return true;
}

void DvdLockedFileStream::Opened(bool ownFile, bool closeEnable) {
    // Discards the previous file's position before recording the new length.
    mFilePosition = FilePosition();
    mFilePosition.SetFileSize(DVDGetLength(&mFileInfo));
    mCloseOnDestroyFlg = ownFile;
    mCloseEnableFlg = closeEnable;
    mAvailable = true;
}

void DvdLockedFileStream::Close() {
    // The mAvailable test keeps a second Close from calling DVDClose again.
    if (mCloseEnableFlg && mAvailable) {
        DVDClose(&mFileInfo);
    }
    mAvailable = false;
    mCloseOnDestroyFlg = false;
}

s32 DvdLockedFileStream::ReadLocked(void* buf, u32 length, bool advance) {
    if (!CheckDvdRead(buf, length, mFilePosition.Tell(), mAvailable)) {
        return -1;
    }
    // The static mutex serializes reads across all locked streams and covers both the position
    // read and its update.
    OSLockMutex(&sMutex);
    const u32 position = mFilePosition.Tell();
    const u32 readLength = DvdReadLength(position, length, mFilePosition.GetFileSize());
    s32 result = 0;
    // A zero length from DvdReadLength skips the transfer, and the call returns 0.
    if (readLength > 0) {
        result = -1;
        // Priority 2 with no callback, so completion is found by polling. result stays -1 if the
        // request is not accepted.
        if (DVDReadAsyncPrio(&mFileInfo, buf, static_cast<s32>(readLength), static_cast<s32>(position), nullptr, 2)) {
            for (;;) {
                const s32 state = DVDGetCommandBlockStatus(&mFileInfo.cb);
                if (state == DVD_STATE_END) {
                    result = static_cast<s32>(readLength);
                    break;
                }
                // Any state other than busy, or the OS leaving the running state, cancels the
                // request and leaves result at -1.
                if (state != DVD_STATE_BUSY || OSGetStopState() != OS_RUNNING) {
                    DVDCancel(&mFileInfo.cb);
                    break;
                }
            }
        }
    }
    // Peek passes false here, so the next read returns the same bytes again.
    if (advance && result > 0) {
        mFilePosition.Skip(result);
    }
    OSUnlockMutex(&sMutex);
    return result;
}

s32 DvdLockedFileStream::Read(void* buf, u32 length) { return ReadLocked(buf, length, true); }

s32 DvdLockedFileStream::Peek(void* buf, u32 length) { return ReadLocked(buf, length, false); }

void DvdLockedFileStream::Seek(s32 offset, u32 origin) {
    // The position moves only when the offset is 4-aligned and the stream is open.
    if (CheckDvdSeek(offset, mAvailable)) {
        mFilePosition.Seek(offset, origin);
    }
}

}  // namespace ut
