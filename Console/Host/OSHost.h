#pragma once
// Host controls of the OS stand-in's heap (OSAllocFromHeap): its capacity, its
// byte counters and injected failures, for tests and the executable.

#include "Console/Types.h"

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
