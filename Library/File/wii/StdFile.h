#pragma once
// A file of the game disc, read through the console's disc library either at
// once or asynchronously. It watches the drive for the conditions that the
// console reports with its system messages (no disc, wrong disc, unreadable
// disc, fatal error): every wait shows the message and loops until the drive
// recovers, so callers never see a disc error. The disc cannot be written.

#include "Console/DVD.h"
#include "Library/File/File.h"

class StdFile : public File, public IAsyncFile {
public:
    enum AsyncStatus {
        ASYNCSTATUS_FINISHED = 0,
        ASYNCSTATUS_BUSY = 1,
        // The console was handed back (restart, power-off, fatal stop) while
        // the read waited: it ends without its bytes.
        ASYNCSTATUS_ERROR = 2,
    };

    static constexpr int READ_BUFFER_SIZE = 16384;
    static constexpr unsigned int ALIGNMENT = 32;

    StdFile() = default;
    ~StdFile() override;
    StdFile(const StdFile&) = delete;
    StdFile& operator=(const StdFile&) = delete;

    // False for an empty path or a mode without 'r'.
    bool Open(const char* path, const char* mode) override;
    bool Close() override;
    bool IsValid() override { return isOpen; }
    // One aligned transfer when the drive's rules allow it, else through the
    // 16 KB cache. Never more than the bytes left in the file.
    unsigned int Read(void* buffer, unsigned int count) override;
    unsigned int Write(const void* /*buffer*/, unsigned int /*count*/) override { return 0; }
    bool Eof() override { return currentSeek >= fileLength; }
    unsigned int Tell() override { return static_cast<unsigned int>(currentSeek); }
    // Origin 2 is fileLength + offset.
    void Seek(unsigned int offset, int origin) override;
    unsigned int Length() override { return static_cast<unsigned int>(fileLength); }
    unsigned int GetAlignment() const override { return ALIGNMENT; }

    // Buffer and count multiples of 32, position a multiple of 4.
    static bool CanReadAsync(const void* buffer, unsigned int position, unsigned int count);
    unsigned int ReadSync(void* buffer, unsigned int count);

    bool BeginRead(void* buffer, unsigned int offset, unsigned int length) override;
    int EndRead() override;
    bool IsFinished() override;
    bool IsBusy() override;

    // The disc's file table has an entry for the path.
    static bool Exists(const char* path);
    // The per-frame drive check; true when no condition had to be shown.
    static bool CheckDvdDrive();
    // Waits until the drive is idle, showing the drive's conditions meanwhile.
    static void CheckAndWaitDvdDrive();
    // Shows the console message for a reported drive condition; false for any
    // other state.
    static bool HandleDvdError(long state);

private:
    void ResetCache();

    AsyncStatus asyncStatus = ASYNCSTATUS_FINISHED;
    int asyncBytesToRead = 0;
    DVDFileInfo fp;
    int currentSeek = 0;
    int fileLength = 0;
    bool isOpen = false;
    int readBufferSizeMax = READ_BUFFER_SIZE;
    int readBufferSize = 0;
    unsigned char* readBuffer = nullptr;  // allocated on first use, 32-byte aligned
    int readBufferSeek = -1;              // file position of the cache's first byte; -1 when empty
};
