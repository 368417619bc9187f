#pragma once
// Operating-system services of the console stand-in: time, debug reports, the
// fatal message, reset/power/error callbacks, the two memory arenas, the
// hand-back calls (restart, shut-down, menu, data manager) and threads.

#include <cstdarg>

#include "Console/Types.h"

typedef s64 OSTime;
typedef u32 OSTick;

// The console's bus clock; the time base counts at a quarter of it.
constexpr u32 OS_BUS_CLOCK = 243000000u;
constexpr u32 OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;

constexpr OSTime OSSecondsToTicks(double seconds) { return static_cast<OSTime>(seconds * OS_TIMER_CLOCK); }
constexpr OSTime OSMillisecondsToTicks(s64 ms) { return ms * (OS_TIMER_CLOCK / 1000); }
constexpr double OSTicksToSeconds(OSTime ticks) { return static_cast<double>(ticks) / OS_TIMER_CLOCK; }

// The 64-bit time base and its low 32 bits, which wrap.
OSTime OSGetTime();
OSTick OSGetTick();

// Calendar time. The time base counts from 1 January 2000, 00:00:00.
struct OSCalendarTime {
    s32 sec;   // 0-59
    s32 min;   // 0-59
    s32 hour;  // 0-23
    s32 mday;  // 1-31
    s32 mon;   // 0-11
    s32 year;  // 2000 and later
    s32 wday;  // 0-6, Sunday 0
    s32 yday;  // 0-365
    s32 msec;  // 0-999
    s32 usec;  // 0-999
};
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

// Debug output. Every line is echoed to standard output and, while a capture
// is open, also kept for tests.
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* format, va_list args);

// Stops the console with a message on screen. The stand-in records the text and
// the ending and returns: the frame loop ends on it (no exit inside libraries).
void OSFatal(GXColor textColor, GXColor backgroundColor, const char* message);

// The operating system's panic routine. The program defines it (it returns).
void OSPanic(const char* file, int line, const char* format, ...);

struct OSContext {
    u32 gpr[32];
};

typedef void (*OSResetCallback)(void);
typedef void (*OSPowerCallback)(void);
typedef u16 OSError;
typedef void (*OSErrorHandler)(OSError error, OSContext* context, u32 dsisr, u32 dar);

constexpr OSError OS_ERROR_MAX = 16;

OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler);

// Memory arenas: the first (24 MiB) and second (64 MiB) memory areas.
constexpr u32 OS_MEM1_ARENA_SIZE = 24u * 1024u * 1024u;
constexpr u32 OS_MEM2_ARENA_SIZE = 64u * 1024u * 1024u;
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void OSSetMEM1ArenaLo(void* address);
void OSSetMEM1ArenaHi(void* address);
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* address);
void OSSetMEM2ArenaHi(void* address);

// Hand the console back. Recorded as the run's ending; they return here.
void OSRestart(u32 resetCode);
void OSShutdownSystem();
void OSReturnToMenu();
void OSReturnToDataManager();

// Whether the console still runs the program. On the console a fatal message,
// a restart, a shut-down and a return to the menu or the data manager never
// return to their caller; here they do, and code that would never have gone
// on asks this and ends what it was doing.
enum OSStopState {
    OS_RUNNING = 0,
    OS_HANDED_BACK = 1,    // restarted, shut down, or left to the menu or data manager
    OS_STOPPED_FATAL = 2,  // a fatal message is on screen
};
OSStopState OSGetStopState();

// Threads. The game creates none of its own; the platform layer's wrapper and
// the sound library's threads are built on these.
//
// Console threads run one at a time and hand the processor over only where the
// console would: a yield, a sleep, a join, a wait for a mutex, a condition or a
// message, a suspension, a resumed thread of higher priority, and the end of a
// thread. The thread that takes over is the ready one of highest priority (the
// lowest number); among equals, the next in order of creation after the one
// that handed over. Only the running thread moves the virtual clock, and when
// every thread sleeps the clock moves on to the first waking. A run with
// threads is thus as deterministic as one without.
typedef s32 OSPriority;
struct HostThread;
struct OSThread {
    HostThread* host = nullptr;
};
typedef void* (*OSThreadFunction)(void* parameter);

// The priority of the program's own first thread.
constexpr OSPriority OS_DEFAULT_PRIORITY = 16;

BOOL OSCreateThread(OSThread* thread, OSThreadFunction function, void* parameter, void* stackTop, u32 stackSize,
                    OSPriority priority, u16 attributes);
s32 OSResumeThread(OSThread* thread);
s32 OSSuspendThread(OSThread* thread);
// Waits for the thread's end and releases it. A thread that was never resumed
// would keep the caller waiting for ever: refused.
BOOL OSJoinThread(OSThread* thread, void** result);
// Releases a thread that never ran; one that ran is joined, as it cannot be
// stopped from outside at the point where it handed over.
void OSCancelThread(OSThread* thread);
BOOL OSIsThreadTerminated(OSThread* thread);
BOOL OSIsThreadSuspended(OSThread* thread);
// Gives the processor to a ready thread of the same or a higher priority; on
// the virtual clock it lets OS_YIELD_TICKS pass.
void OSYieldThread();
constexpr OSTime OS_YIELD_TICKS = OS_TIMER_CLOCK / 10000;
// Hands the processor over until the clock has moved on by this much.
void OSSleepTicks(OSTime ticks);

// A mutex that its owner may lock again; waiters take it in the order they came.
struct OSMutex {
    HostThread* owner = nullptr;
    s32 count = 0;
};
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);

// A condition: a wait gives the mutex up until a signal wakes every waiter.
struct OSCond {
    u32 signals = 0;
};
void OSInitCond(OSCond* cond);
void OSWaitCond(OSCond* cond, OSMutex* mutex);
void OSSignalCond(OSCond* cond);

// A queue of messages over an array the caller owns.
typedef void* OSMessage;
constexpr s32 OS_MESSAGE_NOBLOCK = 0;
constexpr s32 OS_MESSAGE_BLOCK = 1;
struct OSMessageQueue {
    OSMessage* msgArray = nullptr;
    s32 msgCount = 0;
    s32 firstIndex = 0;
    s32 usedCount = 0;
};
void OSInitMessageQueue(OSMessageQueue* queue, OSMessage* messages, s32 count);
// False when the queue is full (empty) and the call may not wait.
BOOL OSSendMessage(OSMessageQueue* queue, OSMessage message, s32 flags);
BOOL OSReceiveMessage(OSMessageQueue* queue, OSMessage* message, s32 flags);

// Interrupts. Console threads hand over only at their waiting points, so with
// interrupts off nothing can come between two calls; the stand-in keeps the
// level. Each returns the level before the call (TRUE: enabled).
BOOL OSDisableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// Data cache. The processor reads main memory, so whatever the CPU wrote for
// it (textures, palettes, display lists, vertices) is flushed first. The host
// has one coherent memory: the stand-in only counts the flushes.
void DCFlushRange(void* address, u32 bytes);

// Paired-single quantisation registers 0 to 7: the conversions of the
// processor's paired-single loads and stores. The host keeps what was set.
constexpr u32 OS_GQR_COUNT = 8;
void OSSetGQR(u32 index, u32 value);

// The OS heap: the current heap that code without a heap of its own allocates
// from. The stand-in keeps one heap (handle 0), in host memory bounded by a
// capacity (Console/Host/OSHost.h); blocks are 32-byte aligned.
typedef int OSHeapHandle;
extern volatile OSHeapHandle __OSCurrHeap;
// Null when the handle is not a heap, the size is 0 or the capacity is used up.
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
// A pointer that the heap did not hand out is reported and ignored.
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
