/*
 * Reads game-disc files in two ways that share one position. Read hands an aligned request
 * straight to the drive through BeginRead and EndRead; otherwise it copies through ReadSync's 16
 * KB cache, which always fetches from 32-byte boundaries. BeginRead, IsFinished, IsBusy and
 * EndRead also serve callers that poll a transfer themselves, and EndRead must follow each
 * successful BeginRead. Every wait goes through the drive checks, which show the console's disc
 * messages through ErrorScreen and keep looping until the drive recovers or the console is handed
 * back.
 */
#include "Library/File/wii/StdFile.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Platform/wii/ErrorScreen.h"

namespace {

constexpr s32 READ_PRIORITY = 2;

// Waits for the drive keep the game's loading screen moving.
void AddLoadingProgress() { GetGameHooks().AddLoadingProgress(0, false); }

// On the console a restart, power-off or fatal stop never returns to a wait;
// in the stand-in it is recorded, and every wait gives up once it is.
bool ConsoleHandedBack() { return OSGetStopState() != OS_RUNNING; }

// Rounds up to a multiple of 32, e.g. 100 gives 128. It works in 64 bits so that a position plus a
// count near 4 GB cannot wrap.
uint64_t RoundUp32(uint64_t value) { return (value + 31u) & ~static_cast<uint64_t>(31u); }

// Positions are int, so negatives become 0 and anything above INT_MAX becomes INT_MAX. There is no
// bound at the file length: after a seek past the end, Read returns 0 and Eof is true.
int ClampPosition(int64_t position) {
    if (position < 0) {
        return 0;
    }
    return position > INT_MAX ? INT_MAX : static_cast<int>(position);
}

}  // namespace

// Closes the handle first, then frees the cache with the aligned delete that matches its aligned
// new.
StdFile::~StdFile() {
    if (isOpen) {
        Close();
    }
    if (readBuffer) {
        ::operator delete[](readBuffer, std::align_val_t(ALIGNMENT));
    }
}

// A start of -1 marks the cache empty, so the next ReadSync refills it whatever the position.
void StdFile::ResetCache() {
    readBufferSeek = -1;
    readBufferSize = 0;
}

// Files over INT_MAX bytes are refused because positions and lengths are stored as int. Reopening
// closes the previous file, and position, async and cache state all start fresh.
bool StdFile::Open(const char* path, const char* mode) {
    if (!path || path[0] == '\0' || !mode || !std::strchr(mode, 'r')) {
        return false;
    }
    if (isOpen) {
        Close();
    }
    CheckAndWaitDvdDrive();
    if (!DVDOpen(path, &fp)) {
        return false;
    }
    if (DVDGetLength(&fp) > static_cast<u32>(INT_MAX)) {
        Error("StdFile::Open: %s is too large (%u bytes)", path, DVDGetLength(&fp));
        DVDClose(&fp);
        return false;
    }
    fileLength = static_cast<int>(DVDGetLength(&fp));
    currentSeek = 0;
    asyncStatus = ASYNCSTATUS_FINISHED;
    asyncBytesToRead = 0;
    ResetCache();
    isOpen = true;
    return true;
}

bool StdFile::Close() {
    isOpen = false;
    currentSeek = 0;
    asyncStatus = ASYNCSTATUS_FINISHED;
    asyncBytesToRead = 0;
    ResetCache();
    return DVDClose(&fp) != FALSE;
}

bool StdFile::CanReadAsync(const void* buffer, unsigned int position, unsigned int count) {
    return reinterpret_cast<uintptr_t>(buffer) % DVD_BUFFER_ALIGNMENT == 0 && count % DVD_LENGTH_ALIGNMENT == 0 &&
           position % DVD_OFFSET_ALIGNMENT == 0;
}

unsigned int StdFile::Read(void* buffer, unsigned int count) {
    if (!isOpen || !buffer || count == 0) {
        return 0;
    }
    CheckAndWaitDvdDrive();
    if (currentSeek >= fileLength) {
        return 0;
    }
    const unsigned int remaining = static_cast<unsigned int>(fileLength - currentSeek);
    // The drive pads a file to the next 32 bytes; a transfer beyond that goes the slow way.
    const bool withinDisc =
        static_cast<uint64_t>(currentSeek) + count <= RoundUp32(static_cast<uint64_t>(fileLength));
    // Example: a fileLength of 100 is padded to 128, so at position 96 a 32-byte read may go
    // direct. It transfers 32 bytes but reports and advances by only the 4 real ones. Only a
    // refused start or an unaligned request falls back to ReadSync.
    if (withinDisc && CanReadAsync(buffer, static_cast<unsigned int>(currentSeek), count)) {
        // EndRead advances by the whole requested length, so the start is kept to set the position
        // to the clipped count instead, or to restore it when the transfer fails.
        const int start = currentSeek;
        if (BeginRead(buffer, static_cast<unsigned int>(currentSeek), count)) {
            if (EndRead() <= 0) {
                currentSeek = start;
                return 0;
            }
            const unsigned int got = count < remaining ? count : remaining;
            currentSeek = start + static_cast<int>(got);
            return got;
        }
    }
    OSReport("Warning!!! Slow Path: %p %u %u\n", buffer, count, static_cast<unsigned int>(readBufferSeek));
    return ReadSync(buffer, count);
}

unsigned int StdFile::ReadSync(void* buffer, unsigned int count) {
    if (!isOpen || !buffer) {
        return 0;
    }
    if (!readBuffer) {
        // The drive transfers into 32-byte aligned memory only.
        readBuffer = static_cast<unsigned char*>(
            ::operator new[](static_cast<size_t>(readBufferSizeMax), std::align_val_t(ALIGNMENT)));
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned int copied = 0;
    while (copied < count && currentSeek < fileLength) {
        // The cache is refilled when it is empty or the position lies outside its range. The
        // refill starts at the 32-byte boundary at or below the position.
        if (readBufferSeek < 0 || currentSeek < readBufferSeek || currentSeek >= readBufferSeek + readBufferSize) {
            readBufferSeek = currentSeek & ~31;
            readBufferSize = fileLength - readBufferSeek < readBufferSizeMax ? fileLength - readBufferSeek
                                                                             : readBufferSizeMax;
            // Example: position 40010 in a 50000-byte file loads from 40000, with readBufferSize
            // 10000 and a request of 10016. readBufferSizeMax is a multiple of 32, so the rounded
            // request never exceeds the buffer.
            const s32 request = static_cast<s32>(RoundUp32(static_cast<uint64_t>(readBufferSize)));
            CheckAndWaitDvdDrive();
            // On failure the cache is emptied and the bytes copied so far are returned.
            if (!DVDReadAsyncPrio(&fp, readBuffer, request, readBufferSeek, nullptr, READ_PRIORITY)) {
                ResetCache();
                break;
            }
            // The read completes by waiting until the drive is idle; the command block then tells
            // whether it ended normally.
            CheckAndWaitDvdDrive();
            if (fp.cb.state != DVD_STATE_END) {
                // The console was handed back before the bytes arrived.
                ResetCache();
                break;
            }
        }
        const unsigned int inCache = static_cast<unsigned int>(readBufferSeek + readBufferSize - currentSeek);
        const unsigned int wanted = count - copied;
        // Takes the smaller of what is still wanted and what the cache holds from the position on,
        // so a large count loops through several refills.
        const unsigned int piece = wanted < inCache ? wanted : inCache;
        std::memcpy(out + copied, readBuffer + (currentSeek - readBufferSeek), piece);
        copied += piece;
        currentSeek += static_cast<int>(piece);
    }
    return copied;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end; other origins do
// nothing. The cache is left alone because ReadSync checks its range.
void StdFile::Seek(unsigned int offset, int origin) {
    switch (origin) {
        case 0: currentSeek = ClampPosition(offset); break;
        // A backward move arrives as a wrapped unsigned offset.
        case 1: currentSeek = ClampPosition(static_cast<int64_t>(currentSeek) + static_cast<int32_t>(offset)); break;
        case 2: currentSeek = ClampPosition(static_cast<int64_t>(fileLength) + static_cast<int32_t>(offset)); break;
        default: break;
    }
}

// Values above INT_MAX are refused because the library takes signed ones. The status turns busy
// before the request so IsFinished will poll it, and goes back to finished if the library refuses.
bool StdFile::BeginRead(void* buffer, unsigned int offset, unsigned int length) {
    if (!isOpen || offset > static_cast<unsigned int>(INT_MAX) || length > static_cast<unsigned int>(INT_MAX)) {
        return false;
    }
    asyncStatus = ASYNCSTATUS_BUSY;
    asyncBytesToRead = static_cast<int>(length);
    if (!DVDReadAsyncPrio(&fp, buffer, static_cast<s32>(length), static_cast<s32>(offset), nullptr, READ_PRIORITY)) {
        asyncStatus = ASYNCSTATUS_FINISHED;
        asyncBytesToRead = 0;
        return false;
    }
    return true;
}

// Blocks until the drive is idle, then counts the transfer only if it ended normally and no
// handing back was recorded; either way the status returns to finished. The result is the
// requested length, not clipped to the file end.
int StdFile::EndRead() {
    CheckAndWaitDvdDrive();
    const bool transferred = asyncStatus != ASYNCSTATUS_ERROR && fp.cb.state == DVD_STATE_END;
    asyncStatus = ASYNCSTATUS_FINISHED;
    if (!transferred) {
        asyncBytesToRead = 0;
        return 0;
    }
    currentSeek = ClampPosition(static_cast<int64_t>(currentSeek) + asyncBytesToRead);
    return asyncBytesToRead;
}

// Drive conditions keep their message up and are retried with a yield until they clear. A running
// transfer ticks the loading screen and reports false; any state other than the end counts as
// still running.
bool StdFile::IsFinished() {
    if (asyncStatus != ASYNCSTATUS_BUSY) {
        return true;
    }
    for (;;) {
        const s32 state = DVDGetCommandBlockStatus(&fp.cb);
        if (HandleDvdError(state)) {
            if (ConsoleHandedBack()) {
                asyncStatus = ASYNCSTATUS_ERROR;
                return true;
            }
            OSYieldThread();
            continue;
        }
        if (state != DVD_STATE_END) {
            AddLoadingProgress();
            if (ConsoleHandedBack()) {
                asyncStatus = ASYNCSTATUS_ERROR;
                return true;
            }
            return false;
        }
        asyncStatus = ASYNCSTATUS_FINISHED;
        return true;
    }
}

// IsFinished is asked only while busy, and it may move the status to finished or error.
bool StdFile::IsBusy() { return asyncStatus == ASYNCSTATUS_BUSY && !IsFinished(); }

// -1 is the library's answer for a path with no entry.
bool StdFile::Exists(const char* path) { return DVDConvertPathToEntrynum(path) != -1; }

// Returns true at once when the first status is no condition. Otherwise it keeps showing messages
// until the status is ordinary or the console is handed back.
bool StdFile::CheckDvdDrive() {
    s32 state = DVDGetDriveStatus();
    bool shown = false;
    while (HandleDvdError(state)) {
        shown = true;
        if (ConsoleHandedBack()) {
            break;
        }
        OSYieldThread();
        s32 next = DVDGetDriveStatus();
        // While the drive spins up an inserted disc the message stays on screen.
        if (next == DVD_STATE_BUSY && (state == DVD_STATE_NO_DISK || state == DVD_STATE_WRONG_DISK)) {
            next = state;
        }
        state = next;
    }
    return !shown;
}

// Loops until the drive reports idle, DVD_STATE_END. A condition shows its message and yields,
// while a busy drive ticks the loading screen.
void StdFile::CheckAndWaitDvdDrive() {
    for (;;) {
        const s32 state = DVDGetDriveStatus();
        if (state == DVD_STATE_END) {
            return;
        }
        if (HandleDvdError(state)) {
            OSYieldThread();
        } else {
            AddLoadingProgress();
        }
        if (ConsoleHandedBack()) {
            return;
        }
    }
}

// No disc, wrong disc and retry render their message with the second argument true; a fatal error
// goes to Die with its own message.
bool StdFile::HandleDvdError(long state) {
    switch (state) {
        case DVD_STATE_NO_DISK: ErrorScreen::Instance()->Render(WIIMSG_DISC_01, true); return true;
        case DVD_STATE_WRONG_DISK: ErrorScreen::Instance()->Render(WIIMSG_DISC_02, true); return true;
        case DVD_STATE_RETRY: ErrorScreen::Instance()->Render(WIIMSG_DISC_03, true); return true;
        case DVD_STATE_FATAL_ERROR: ErrorScreen::Instance()->Die(WIIMSG_DISC_04); return true;
        default: return false;
    }
}

