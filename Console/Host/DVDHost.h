#pragma once
// Host controls and inspection of the disc drive stand-in, for tests and the
// executable; the program's libraries call only Console/DVD.h.

#include "Console/DVD.h"

// A scripted drive state holds for this many polls, or until cleared.
constexpr int HOST_DVD_UNTIL_CLEARED = -1;

// Appends a drive state to the script; the states play one after the other,
// each for its number of polls, then the drive is ready again. While a state
// plays, reads in flight wait and report it.
void HostDVDScriptDriveState(s32 state, int polls);
void HostDVDClearDriveState();
// Polls that report a read as busy before it completes (1 by default).
void HostDVDSetReadLatency(int polls);

// The next DVDClose closes the file but reports failure.
void HostDVDFailNextClose();

int HostDVDGetTransferCount();
u64 HostDVDGetBytesTransferred();
int HostDVDGetOpenFileCount();
int HostDVDGetPollCount();
bool HostDVDIsAutoFatalMessaging();

// Drops the script, the counters, a pending close failure and the file table
// (open files stay open).
void HostResetDVD();
