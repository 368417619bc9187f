/*
 * Reads a DVD file synchronously behind the sound library's file-stream interface. Each
 * constructor runs Initialize and then an Open, which records the file size and whether this
 * stream opened the file itself and so closes it on destruction or when reopened. ReadAt, shared
 * by Read and Peek, serialises the reads of every instance on one static mutex and waits for each
 * request to finish. The asynchronous entry points only panic.
 */
#include "Library/Sound/wii/KestrumDvdFileStreamSync.h"

#include "Console/DB.h"
#include "Library/File/wii/StdFile.h"

const ut::RuntimeTypeInfo KestrumDvdFileStreamSync::typeInfo = {&ut::FileStream::typeInfo};

OSMutex KestrumDvdFileStreamSync::sMutex;
bool KestrumDvdFileStreamSync::sMutexInitialized = false;

void KestrumDvdFileStreamSync::Initialize() {
    // Made once, with interrupts off, so two threads cannot both make it.
    const BOOL level = OSDisableInterrupts();
    if (!sMutexInitialized) {
        OSInitMutex(&sMutex);
        sMutexInitialized = true;
    }
    OSRestoreInterrupts(level);
    // Nothing counts as open until Opened sets mAvailable.
    mAvailable = false;
    mCancelCallback = nullptr;
    mCancelArg = nullptr;
    mIsCanceling = false;
    mFileInfo.stream = this;
    // Passed as the priority of every read request.
    mPriority = 2;
    mIsBusy = false;
    mCloseOnDestroyFlg = false;
    mCloseEnableFlg = false;
}

KestrumDvdFileStreamSync::KestrumDvdFileStreamSync() { Initialize(); }

KestrumDvdFileStreamSync::KestrumDvdFileStreamSync(const char* path) {
    Initialize();
    // With a null path the stream panics and stays unavailable.
    if (!path) {
        db::Panic(__FILE__, __LINE__, "Pointer must not be NULL (path)");
        return;
    }
    Open(path);
}

KestrumDvdFileStreamSync::KestrumDvdFileStreamSync(s32 entryNum) {
    Initialize();
    Open(entryNum);
}

KestrumDvdFileStreamSync::KestrumDvdFileStreamSync(const DVDFileInfo* openedFile, bool closeEnable) {
    Initialize();
    Open(openedFile, closeEnable);
}

KestrumDvdFileStreamSync::~KestrumDvdFileStreamSync() {
    if (mCloseOnDestroyFlg) {
        Close();
    }
}

bool KestrumDvdFileStreamSync::Open(const char* path) {
    // Reopening closes only a file this stream opened itself.
    if (mCloseOnDestroyFlg) {
        Close();
    }
    if (!path || !DVDOpen(path, &mFileInfo.dvdInfo)) {
        return false;
    }
    Opened(true, true);
    return true;
}

bool KestrumDvdFileStreamSync::Open(s32 entryNum) {
    if (mCloseOnDestroyFlg) {
        Close();
    }
    if (!DVDFastOpen(entryNum, &mFileInfo.dvdInfo)) {
        return false;
    }
    Opened(true, true);
    return true;
}

bool KestrumDvdFileStreamSync::Open(const DVDFileInfo* openedFile, bool closeEnable) {
    if (mCloseOnDestroyFlg) {
        Close();
    }
    if (!openedFile) {
        db::Panic(__FILE__, __LINE__, "Pointer must not be NULL (openedFile)");
        return false;
    }
    // The stream reads through its own copy of the caller's file info; ownFile is false, so
    // destruction never closes it, and closeEnable decides whether an explicit Close may.
    mFileInfo.dvdInfo = *openedFile;
    Opened(false, closeEnable);
    return true;
}

void KestrumDvdFileStreamSync::Opened(bool ownFile, bool closeEnable) {
    // Every open starts reading at position 0.
    mFilePosition = FilePosition();
    mFilePosition.SetFileSize(DVDGetLength(&mFileInfo.dvdInfo));
    mCloseOnDestroyFlg = ownFile;
    mCloseEnableFlg = closeEnable;
    mAvailable = true;
}

void KestrumDvdFileStreamSync::Close() {
    // Close does nothing when closing is not allowed or nothing is open.
    if (!mCloseEnableFlg || !mAvailable) {
        return;
    }
    if (!DVDClose(&mFileInfo.dvdInfo)) {
        db::Panic(__FILE__, __LINE__, "Can't Close DVD File. It still has been used\n");
        return;
    }
    mAvailable = false;
    // After a failed DVDClose the panic returns early, so the flags are left unchanged.
    mCloseOnDestroyFlg = false;
}

s32 KestrumDvdFileStreamSync::ReadAt(void* buf, u32 length, bool advance) {
    if (!ut::CheckDvdRead(buf, length, mFilePosition.Tell(), mAvailable)) {
        return -1;
    }
    // The mutex is static, so across all instances only one read runs at a time.
    OSLockMutex(&sMutex);
    const u32 position = mFilePosition.Tell();
    // The length is clamped to what remains of the file; at its end it is 0 and no request is
    // made, giving a result of 0.
    const u32 readLength = ut::DvdReadLength(position, length, mFilePosition.GetFileSize());
    s32 result = 0;
    if (readLength > 0) {
        // The result stays -1 unless the request is accepted and ends in DVD_STATE_END.
        result = -1;
        if (DVDReadAsyncPrio(&mFileInfo.dvdInfo, buf, static_cast<s32>(readLength), static_cast<s32>(position),
                             nullptr, mPriority)) {
            // The sound library's work runs on the game thread inside the
            // players' updates, so this wait is the game thread's own: no
            // second thread draws the loading screen meanwhile.
            StdFile::CheckAndWaitDvdDrive();
            if (mFileInfo.dvdInfo.cb.state == DVD_STATE_END) {
                result = static_cast<s32>(readLength);
            } else {
                // The console was handed back during the wait: the bytes
                // must never arrive into a buffer the caller reuses.
                DVDCancel(&mFileInfo.dvdInfo.cb);
            }
        }
    }
    // Only Read passes advance; Peek leaves the position where it was.
    if (advance && result > 0) {
        mFilePosition.Skip(result);
    }
    OSUnlockMutex(&sMutex);
    return result;
}

s32 KestrumDvdFileStreamSync::Read(void* buf, u32 length) { return ReadAt(buf, length, true); }

s32 KestrumDvdFileStreamSync::Peek(void* buf, u32 length) { return ReadAt(buf, length, false); }

bool KestrumDvdFileStreamSync::ReadAsync(void*, u32, AsyncCallback, void*) {
    // The stream supports only synchronous reads.
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

bool KestrumDvdFileStreamSync::PeekAsync(void*, u32, AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

bool KestrumDvdFileStreamSync::CancelAsync(AsyncCallback, void*) {
    db::Panic(__FILE__, __LINE__, "Failed assertion this->CanAsync()");
    return false;
}

void KestrumDvdFileStreamSync::Seek(s32 offset, u32 origin) {
    // A seek that fails the check is ignored without a message.
    if (ut::CheckDvdSeek(offset, mAvailable)) {
        mFilePosition.Seek(offset, origin);
    }
}

void KestrumDvdFileStreamSync::Cancel() {
    if (!CanCancel()) {
        db::Panic(__FILE__, __LINE__, "Stream don't support ASYNC function\n");
        return;
    }
    if (!mAvailable) {
        db::Panic(__FILE__, __LINE__, "Failed assertion mAvailable");
        return;
    }
    DVDCancel(&mFileInfo.dvdInfo.cb);
}

// The status of the stream's command block, as the DVD library reports it.
s32 KestrumDvdFileStreamSync::GetStatus() const { return DVDGetCommandBlockStatus(&mFileInfo.dvdInfo.cb); }
