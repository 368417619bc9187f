#pragma once
// Host controls and inspection of the operating system stand-in, for tests and the
// executable; the program's libraries call only Console/OS.h.

#include <string>

#include "Console/OS.h"

// Moves the virtual clock (every retrace moves it by one video frame).
void HostAdvanceClock(OSTime ticks);
void HostSetClock(OSTime ticks);

// Presses the console's reset or power button, or raises an OS error: the
// installed callbacks run as they would on the console.
void HostPressResetButton();
void HostPressPowerButton();
void HostRaiseOSError(OSError error);

// Report capture for tests.
void HostBeginReportCapture();
std::string HostTakeReports();
void HostSetReportEcho(bool echo);

// Data-cache flushes since the reset, and the range of the last one.
int HostDCGetFlushCount();
void HostDCGetLastFlush(const void*& address, u32& bytes);
u32 HostGetGQR(u32 index);

// Console threads not yet joined or cancelled (the program's first thread
// not counted), and the hand-overs from one thread to another since the reset.
int HostOSGetThreadCount();
u64 HostOSGetSwitchCount();
// Forgets threads a case left behind; part of HostResetOS.
void HostResetThreads();

// Whether interrupts are enabled (OSDisableInterrupts, OSRestoreInterrupts).
bool HostOSInterruptsEnabled();

// Reset of the OS part of the stand-in (clock, callbacks, arenas, capture, threads).
void HostResetOS();

// ---- The OS heap (OSAllocFromHeap) ----

// The default capacity: the size of the console's second memory area.
constexpr u32 HOST_OS_HEAP_DEFAULT_CAPACITY = 64u * 1024u * 1024u;

// Bytes the heap may hand out at once (blocks count rounded up to 32 bytes).
void HostSetOSHeapCapacity(u32 bytes);
u32 HostGetOSHeapCapacity();
// Bytes held by live blocks, the number of live blocks, and the bytes asked
// for by every successful allocation since the last reset.
u32 HostGetOSHeapBytesInUse();
u32 HostGetOSHeapBlockCount();
u64 HostGetOSHeapBytesAllocated();
// The next `count` allocations fail as if the heap were full.
void HostFailNextOSHeapAllocations(int count);
// Capacity, counters of requests and injected failures back to their defaults.
// Live blocks stay: they belong to whoever allocated them.
void HostResetOSHeap();
