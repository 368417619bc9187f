#pragma once
// Disc drive of the console stand-in. The disc is the folder named by the host
// configuration (HostGetConfig().discRoot). Reads are asynchronous: a request
// is accepted at once and its bytes arrive on a later status poll, so callers
// must poll as they would on the console. Tests can put the drive into any of
// its reported states (no disc, wrong disc, cover open, retry, fatal) for a
// number of polls, and take it out again.
//
// Paths are confined to the disc: they are matched without regard to case,
// "\" counts as "/", and ".." components and absolute paths are refused.

#include "Console/Types.h"

// Drive and command-block states as the disc library numbers them.
constexpr s32 DVD_STATE_FATAL_ERROR = -1;
constexpr s32 DVD_STATE_END = 0;  // idle, or the command has completed
constexpr s32 DVD_STATE_BUSY = 1;
constexpr s32 DVD_STATE_NO_DISK = 4;
constexpr s32 DVD_STATE_COVER_OPEN = 5;
constexpr s32 DVD_STATE_WRONG_DISK = 6;
constexpr s32 DVD_STATE_RETRY = 11;

// Transfer rules of the drive: buffer address and length multiples of 32, file
// offset a multiple of 4. A transfer starts inside the file and may run less
// than 32 bytes past its end (a read of the file's last bytes rounded up to
// 32); those bytes read as zero. A transfer beyond that is refused.
constexpr u32 DVD_BUFFER_ALIGNMENT = 32;
constexpr u32 DVD_LENGTH_ALIGNMENT = 32;
constexpr u32 DVD_OFFSET_ALIGNMENT = 4;

struct DVDFileInfo;
struct HostDiscFile;

typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

struct DVDCommandBlock {
    s32 state = DVD_STATE_END;
};

// The disc library's record of an open file; the caller owns it.
struct DVDFileInfo {
    DVDCommandBlock cb;
    u32 startAddr = 0;  // the file's entry number in the disc's file table
    u32 length = 0;     // file length in bytes
    DVDCallback callback = nullptr;
    HostDiscFile* host = nullptr;
};

void DVDInit();
// Whether the library shows its own messages on drive errors (the program draws them itself).
void DVDSetAutoFatalMessaging(BOOL enable);

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
// Opens the file of an entry number that DVDConvertPathToEntrynum gave.
BOOL DVDFastOpen(s32 entryNum, DVDFileInfo* fileInfo);
// Closes the file; a read still in flight on it is dropped.
BOOL DVDClose(DVDFileInfo* fileInfo);
inline u32 DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }
// The entry number of a file in the disc's file table, -1 when there is none.
s32 DVDConvertPathToEntrynum(const char* path);

// Starts a read of `length` bytes at `offset` into `address`. False when the
// request breaks the transfer rules, lies past the file or the file's command
// block is still busy.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* address, s32 length, s32 offset, DVDCallback callback, s32 priority);

// Drops the command's read in flight (its bytes never arrive) and leaves the
// block idle. 0 once cancelled, -1 for a null block.
s32 DVDCancel(DVDCommandBlock* block);

// Status polls. Each call is one poll of the drive: in-flight reads move on and
// scripted drive states count down.
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
s32 DVDGetDriveStatus();
