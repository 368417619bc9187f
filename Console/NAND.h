#pragma once
// Internal memory of the console stand-in. The memory is the folder named by
// the host configuration (HostGetConfig().nandRoot); the title's home
// directory is a folder under it, created on first use. Every call is
// synchronous and answers one of the library's result codes.
//
// Paths are absolute from the memory's root ("/title/...") or relative to
// the current directory. They are matched without regard to case, "\" counts
// as "/", "." and ".." components are refused and links on the host are never
// followed, so nothing reaches outside the root. A path holds at most
// NAND_MAX_PATH - 1 characters, a name at most NAND_MAX_NAME.
//
// Space is counted in 16 KB blocks and file entries (a file or a directory),
// for the home directory (the title's quota) and for the whole memory. Tests
// can shrink both, make any call answer any result code at its n-th use, and
// let space run out in the middle of a write.

#include "Console/Types.h"

// Results as the library numbers them; 0 and positive values are success or a count.
constexpr s32 NAND_RESULT_OK = 0;
constexpr s32 NAND_RESULT_ACCESS = -1;           // access denied
constexpr s32 NAND_RESULT_ALLOC_FAILED = -2;     // the library ran out of memory
constexpr s32 NAND_RESULT_BUSY = -3;
constexpr s32 NAND_RESULT_CORRUPT = -4;          // the memory is damaged
constexpr s32 NAND_RESULT_ECC_CRIT = -5;         // uncorrectable data error
constexpr s32 NAND_RESULT_EXISTS = -6;
constexpr s32 NAND_RESULT_INVALID = -8;          // bad argument, path or handle
constexpr s32 NAND_RESULT_MAXBLOCKS = -9;        // out of blocks
constexpr s32 NAND_RESULT_MAXFD = -10;           // too many open files
constexpr s32 NAND_RESULT_MAXFILES = -11;        // out of file entries
constexpr s32 NAND_RESULT_NOEXISTS = -12;
constexpr s32 NAND_RESULT_NOTEMPTY = -13;        // directory not empty
constexpr s32 NAND_RESULT_OPENFD = -14;          // the file is open
constexpr s32 NAND_RESULT_AUTHENTICATION = -15;  // the data failed its authentication
constexpr s32 NAND_RESULT_MAXDEPTH = -16;        // path too deep
constexpr s32 NAND_RESULT_UNKNOWN = -64;
constexpr s32 NAND_RESULT_FATAL_ERROR = -128;

// Limits of names and paths. A path buffer holds NAND_MAX_PATH bytes with its terminator.
constexpr u32 NAND_MAX_PATH = 64;
constexpr u32 NAND_MAX_NAME = 12;
constexpr u32 NAND_MAX_DEPTH = 8;  // directory levels below the root
constexpr u32 NAND_MAX_OPEN_FILES = 15;
constexpr u32 NAND_BLOCK_SIZE = 16384;

// Access modes of NANDOpen.
constexpr u8 NAND_ACCESS_READ = 1;
constexpr u8 NAND_ACCESS_WRITE = 2;
constexpr u8 NAND_ACCESS_RW = 3;

// Origins of NANDSeek.
constexpr s32 NAND_SEEK_SET = 0;
constexpr s32 NAND_SEEK_CUR = 1;
constexpr s32 NAND_SEEK_END = 2;

// Entry types of NANDGetType.
constexpr u8 NAND_TYPE_FILE = 1;
constexpr u8 NAND_TYPE_DIR = 2;

// Permission bits (owner, group, other; read and write). The title owns what it creates.
constexpr u8 NAND_PERM_OTHER_READ = 0x01;
constexpr u8 NAND_PERM_OTHER_WRITE = 0x02;
constexpr u8 NAND_PERM_GROUP_READ = 0x04;
constexpr u8 NAND_PERM_GROUP_WRITE = 0x08;
constexpr u8 NAND_PERM_OWNER_READ = 0x10;
constexpr u8 NAND_PERM_OWNER_WRITE = 0x20;
constexpr u8 NAND_PERM_MASK = 0x3F;

// Answer bits of NANDCheck: what would not fit.
constexpr u32 NAND_CHECK_HOME_NO_SPACE = 1;
constexpr u32 NAND_CHECK_HOME_NO_FILES = 2;
constexpr u32 NAND_CHECK_SYSTEM_NO_SPACE = 4;
constexpr u32 NAND_CHECK_SYSTEM_NO_FILES = 8;

// Owner and group of the title's entries.
constexpr u32 NAND_HOST_OWNER_ID = 0x00001000u;
constexpr u16 NAND_HOST_GROUP_ID = 0x5A52;

// The library's record of an open file; the caller owns it.
struct NANDFileInfo {
    u32 hostHandle = 0;  // 0 when nothing is open
};

struct NANDStatus {
    u32 ownerId;
    u16 groupId;
    u8 attribute;
    u8 permission;
};

// The save banner as the library prepares it, in host byte order. Its file
// form (big-endian, fixed offsets) is written by whoever saves it.
constexpr u32 NAND_BANNER_TEXTURE_WIDTH = 192;
constexpr u32 NAND_BANNER_TEXTURE_HEIGHT = 64;
constexpr u32 NAND_BANNER_ICON_WIDTH = 48;
constexpr u32 NAND_BANNER_ICON_HEIGHT = 48;
constexpr u32 NAND_BANNER_TEXTURE_SIZE = NAND_BANNER_TEXTURE_WIDTH * NAND_BANNER_TEXTURE_HEIGHT * 2;  // 24,576
constexpr u32 NAND_BANNER_ICON_SIZE = NAND_BANNER_ICON_WIDTH * NAND_BANNER_ICON_HEIGHT * 2;           // 4,608
constexpr int NAND_BANNER_ICON_MAX = 8;
constexpr int NAND_BANNER_COMMENT_MAX = 32;  // characters per line, no terminator needed
constexpr u32 NAND_BANNER_SIGNATURE = 0x424E5231u;

struct NANDBanner {
    u32 signature;
    u32 flag;
    u16 iconSpeed;  // 2 bits per icon
    u8 reserved[22];
    char16_t comment[2][NAND_BANNER_COMMENT_MAX];  // title, second line
    u8 bannerTexture[NAND_BANNER_TEXTURE_SIZE];     // texel bytes as stored
    u8 iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};

// Files. Reads and writes move the file's position; a write past the end
// grows the file, and opening never shortens it.
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 accessType);
s32 NANDClose(NANDFileInfo* info);
// Bytes moved, or a result code.
s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length);
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);
// The new position, or a result code; positions outside the file are refused.
s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence);
s32 NANDTell(NANDFileInfo* info, u32* position);
s32 NANDGetLength(NANDFileInfo* info, u32* length);

// Entries.
s32 NANDCreate(const char* path, u8 permission, u8 attribute);
s32 NANDCreateDir(const char* path, u8 permission, u8 attribute);
// A directory must be empty; an open file cannot be deleted or moved.
s32 NANDDelete(const char* path);
// Moves or renames an entry to the path `to`, which must not exist yet.
s32 NANDMove(const char* from, const char* to);
s32 NANDGetStatus(const char* path, NANDStatus* status);
s32 NANDGetType(const char* path, u8* type);
// With a null list, *count receives the number of entries. Otherwise *count
// is the most names the list may take on entry and the number stored on
// return; each name is stored with its terminator, in sorted order.
s32 NANDReadDir(const char* path, char* nameList, u32* count);

// Space: free blocks and file entries that the title can still use, and
// which of the four limits the given blocks and files would break.
s32 NANDFreeBlocks(u32* blocks, u32* files);
s32 NANDCheck(u32 blocks, u32 files, u32* answer);

// Directories. The buffers hold NAND_MAX_PATH bytes.
s32 NANDGetHomeDir(char* path);
s32 NANDGetCurrentDir(char* path);
s32 NANDChangeDir(const char* path);

// Fills the signature and the flags, copies the two lines (at most 32
// characters each, stopping at a terminator) and clears everything else.
void NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* title, const char16_t* comment);
