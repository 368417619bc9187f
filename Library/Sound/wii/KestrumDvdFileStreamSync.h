#pragma once
// A disc file read synchronously by the sound library: every read and peek of
// every stream of this class runs under one static mutex and waits for the
// drive through the program's disc layer, so a disc problem during sound
// streaming shows the console's disc messages like every other read.
//
// Reads follow the drive's rules: buffer address and length multiples of 32,
// position a multiple of 4; a read that passes the file is cut to the rest of
// the file rounded up to 32 bytes (the drive reads those as zero). Broken
// rules and calls the stream does not offer are panics (Console/DB.h): the
// call returns its failure value.

#include "Console/DVD.h"
#include "Console/OS.h"
#include "Console/UT.h"

class KestrumDvdFileStreamSync : public ut::FileStream {
public:
    // The disc library's file record and the stream reading it.
    struct DvdFileStreamInfo {
        DVDFileInfo dvdInfo;
        KestrumDvdFileStreamSync* stream;
    };

    static const ut::RuntimeTypeInfo typeInfo;

    KestrumDvdFileStreamSync();
    // Opens the file; a null path is a panic.
    explicit KestrumDvdFileStreamSync(const char* path);
    explicit KestrumDvdFileStreamSync(s32 entryNum);
    KestrumDvdFileStreamSync(const DVDFileInfo* openedFile, bool closeEnable);
    ~KestrumDvdFileStreamSync() override;

    // A stream that opened its own file closes it first.
    bool Open(const char* path);
    bool Open(s32 entryNum);
    // Reads through a file another owner opened; always true.
    bool Open(const DVDFileInfo* openedFile, bool closeEnable);

    const ut::RuntimeTypeInfo* GetRuntimeTypeInfo() const override { return &typeInfo; }
    // Closes the disc file only when the stream may (it opened it, or was allowed).
    void Close() override;
    s32 Read(void* buf, u32 length) override;
    bool ReadAsync(void* buf, u32 length, AsyncCallback callback, void* arg) override;
    bool IsBusy() const override { return mIsBusy; }
    bool CanAsync() const override { return false; }
    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    u32 GetOffsetAlign() const override { return DVD_OFFSET_ALIGNMENT; }
    u32 GetSizeAlign() const override { return DVD_LENGTH_ALIGNMENT; }
    u32 GetBufferAlign() const override { return DVD_BUFFER_ALIGNMENT; }
    u32 GetSize() const override { return mFilePosition.GetFileSize(); }
    // `offset` a multiple of 4; the result stays inside the file.
    void Seek(s32 offset, u32 origin) override;
    // Drops the read in flight.
    void Cancel() override;
    bool CancelAsync(AsyncCallback callback, void* arg) override;
    bool CanSeek() const override { return true; }
    bool CanCancel() const override { return true; }
    u32 Tell() const override { return mFilePosition.Tell(); }
    s32 Peek(void* buf, u32 length) override;
    bool PeekAsync(void* buf, u32 length, AsyncCallback callback, void* arg) override;

    // The disc library's state of the file's command.
    s32 GetStatus() const;

protected:
    // The one mutex of every stream of this class.
    static OSMutex sMutex;

private:
    void Initialize();
    // The file is open in mFileInfo: position 0, flags as given, available.
    void Opened(bool ownFile, bool closeEnable);
    s32 ReadAt(void* buf, u32 length, bool advance);

    static bool sMutexInitialized;

    FilePosition mFilePosition;
    AsyncCallback mCancelCallback = nullptr;
    void* mCancelArg = nullptr;
    bool mIsCanceling = false;
    DvdFileStreamInfo mFileInfo;
    s32 mPriority = 2;
    bool mIsBusy = false;
    bool mCloseOnDestroyFlg = false;
    bool mCloseEnableFlg = false;
};
