#pragma once
// Host controls and inspection of the internal memory stand-in, for tests and the
// executable; the program's libraries call only Console/NAND.h.

#include "Console/NAND.h"

enum HostNANDCall {
    HOST_NAND_OPEN = 0,
    HOST_NAND_CLOSE,
    HOST_NAND_READ,
    HOST_NAND_WRITE,
    HOST_NAND_SEEK,
    HOST_NAND_TELL,
    HOST_NAND_GET_LENGTH,
    HOST_NAND_CREATE,
    HOST_NAND_CREATE_DIR,
    HOST_NAND_DELETE,
    HOST_NAND_MOVE,
    HOST_NAND_GET_STATUS,
    HOST_NAND_GET_TYPE,
    HOST_NAND_READ_DIR,
    HOST_NAND_FREE_BLOCKS,
    HOST_NAND_CHECK,
    HOST_NAND_GET_HOME_DIR,
    HOST_NAND_GET_CURRENT_DIR,
    HOST_NAND_CHANGE_DIR,
    HOST_NAND_CALL_COUNT,
    HOST_NAND_ANY = HOST_NAND_CALL_COUNT,  // every call counts
};

// The title's home directory, as NANDGetHomeDir answers it.
constexpr const char* HOST_NAND_HOME_DIR = "/title/00010000/5a525631/data";

// Default limits: the whole memory and the title's quota.
constexpr u32 HOST_NAND_SYSTEM_BLOCKS = 32768;
constexpr u32 HOST_NAND_SYSTEM_FILES = 6000;
constexpr u32 HOST_NAND_HOME_BLOCKS = 2048;
constexpr u32 HOST_NAND_HOME_FILES = 64;

// The n-th call of that kind from now (1 is the next) answers `result` and
// does nothing else; a failed close still releases the file. Injections stack.
void HostNANDInjectResult(HostNANDCall call, int nth, s32 result);
// Space runs out after this many more bytes are written: the write that
// crosses it stores what fits and answers NAND_RESULT_MAXBLOCKS.
void HostNANDRunOutOfSpaceAfter(u32 bytes);
// A power cut at the n-th call from now (1 is the next), counting every
// call: the n-th, if a write, stores only its first `bytesKept` bytes,
// otherwise it does nothing; it and every later call change nothing and
// answer NAND_RESULT_FATAL_ERROR until HostResetNAND (the memory's files
// stay, as after a restart).
void HostNANDCutPower(int nth, u32 bytesKept);
bool HostNANDIsPowerOff();
void HostNANDSetSystemLimits(u32 blocks, u32 files);
void HostNANDSetHomeLimits(u32 blocks, u32 files);
// Calls made of one kind since the last reset.
int HostNANDGetCallCount(HostNANDCall call);
int HostNANDGetOpenFileCount();

// Closes every open file and drops the injections, a power cut, counters,
// limits, recorded permissions and the current directory (the memory's files stay).
void HostResetNAND();
