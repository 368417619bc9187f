/*
 * Emulates the console's operating-system services inside a host process. It keeps a virtual time
 * base and sends debug reports to stdout and to an optional capture buffer. Fatal stops and
 * hand-backs are recorded as endings instead of stopping the program. It also keeps stored
 * callbacks that host functions fire, two arenas mapped in host memory, the interrupt level,
 * counted cache flushes, quantisation registers and a single bounded OS heap. Most state sits in
 * file-local globals that the Host* functions set, read or fire, so tests can drive and inspect
 * it. HostResetOS puts that state back to its start values, except the arena mappings, the capture
 * mapping and heap blocks still live.
 */
#include "Console/OS.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <sys/mman.h>

#include "Console/Host/Host.h"
#include "Console/Host/HostMemory.h"
#include "Console/Host/OSHost.h"

namespace {

// The console has been on for a while when the program starts.
constexpr OSTime START_TIME = OSSecondsToTicks(10.0);

// The virtual time base in ticks. HostAdvanceClock and HostSetClock move it, and OSGetTime adds
// real elapsed time on top when the host config asks for it; START_TIME is 10 x 60,750,000 =
// 607,500,000 ticks.
std::atomic<OSTime> virtualClock{START_TIME};
// Origin of the real elapsed time that OSGetTime adds. HostSetClock restarts it, so a reset clock
// does not inherit time that has already passed.
std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();

// Guards reportCapturing, reportEcho, captureBuffer and captureLength, and serialises the writes
// to stdout made while it is held.
std::mutex reportMutex;
bool reportCapturing = false;
// When false, reports go only to the capture buffer, and only while a capture is open.
bool reportEcho = true;
// A fixed buffer: capturing must not allocate either. Text past its end is
// dropped. Mapped when capturing first starts.
constexpr size_t CAPTURE_SIZE = 8u * 1024u * 1024u;
// Mapped once by HostBeginReportCapture and never unmapped; later captures reuse it.
char* captureBuffer = nullptr;
// Bytes captured so far, never above CAPTURE_SIZE; the text has no terminator, so HostTakeReports
// builds its string from this length.
size_t captureLength = 0;

// Mapped rather than a static array, as the arenas are: the leak checker
// scans every static block of a process at its exit. Pages are only backed
// once written.
char* MapCaptureBuffer() {
    void* block = mmap(nullptr, CAPTURE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
    // A null result leaves capturing off, as HostBeginReportCapture sets reportCapturing from it.
    if (block == MAP_FAILED) {
        std::fprintf(stderr, "OS: cannot map the report capture buffer (%zu bytes)\n", CAPTURE_SIZE);
        return nullptr;
    }
    return static_cast<char*>(block);
}

// Runs with reportMutex held. It clips to the room left: with 10 bytes free and 25 to add, 10 are
// copied and 15 dropped, and once the buffer is full every append copies 0.
void AppendCapture(const char* text, size_t length) {
    if (!reportCapturing) {
        return;
    }
    const size_t room = CAPTURE_SIZE - captureLength;
    const size_t copied = length < room ? length : room;
    std::memcpy(captureBuffer + captureLength, text, copied);
    captureLength += copied;
}

OSResetCallback resetCallback = nullptr;
OSPowerCallback powerCallback = nullptr;
// One handler slot per error code below OS_ERROR_MAX; a null slot makes HostRaiseOSError do
// nothing for that code.
OSErrorHandler errorHandlers[OS_ERROR_MAX] = {};

// The arenas are mapped on first use at fixed host addresses where the host
// allows it, so the addresses the program prints (heaps, blocks) are the same
// in every run and two runs of one script give the same log. Pages are backed
// only once written.
struct Arenas {
    // Lo and Hi start at the ends of each mapping; the OSSet*Arena* setters move them without
    // remapping or checking them.
    void* mem1Lo;
    void* mem1Hi;
    void* mem2Lo;
    void* mem2Hi;
};

constexpr uintptr_t MEM1_HOST_ADDRESS = 0x300000000000u;
// 0x10000000 bytes (256 MiB) above MEM1, more than MEM1's 24 MiB, so the two fixed ranges cannot
// overlap.
constexpr uintptr_t MEM2_HOST_ADDRESS = 0x300010000000u;

unsigned char* MapArena(uintptr_t address, size_t size, const char* name) {
    void* wanted = reinterpret_cast<void*>(address);
    // MAP_FIXED_NOREPLACE fails instead of replacing a mapping that already occupies the wanted
    // range.
    void* block = mmap(wanted, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE |
                       MAP_FIXED_NOREPLACE, -1, 0);
    if (block == MAP_FAILED) {
        // Taken on this host: anywhere will do, only the printed addresses move.
        block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    if (block == MAP_FAILED) {
        std::fprintf(stderr, "OS: cannot map the %s arena (%zu bytes)\n", name, size);
        HostOutOfMemory(size);
    }
    return static_cast<unsigned char*>(block);
}

Arenas MapArenas() {
    unsigned char* mem1 = MapArena(MEM1_HOST_ADDRESS, OS_MEM1_ARENA_SIZE, "MEM1");
    unsigned char* mem2 = MapArena(MEM2_HOST_ADDRESS, OS_MEM2_ARENA_SIZE, "MEM2");
    // Each Hi is one past the last byte: Lo + 24 MiB for MEM1 and Lo + 64 MiB for MEM2.
    return {mem1, mem1 + OS_MEM1_ARENA_SIZE, mem2, mem2 + OS_MEM2_ARENA_SIZE};
}

Arenas& GetArenas() {
    // A function-local static, so the arenas are mapped once, on the first call to any arena
    // getter or setter, even with several threads, and stay mapped for the process.
    static Arenas arenas = MapArenas();
    return arenas;
}

}  // namespace

// ---- Time ------------------------------------------------------------------

OSTime OSGetTime() {
    // Reads the virtual clock and, in real-time mode, adds the seconds since realStart times
    // 60,750,000: 0.5 s elapsed adds 30,375,000 ticks. Only the sum is returned, and virtualClock
    // itself is left unchanged.
    OSTime now = virtualClock.load();
    if (HostGetConfig().realTimeClock) {
        auto elapsed = std::chrono::steady_clock::now() - realStart;
        now += static_cast<OSTime>(std::chrono::duration<double>(elapsed).count() * OS_TIMER_CLOCK);
    }
    return now;
}

// Keeps the low 32 bits, so the tick wraps every 2^32 ticks, about 70.7 s at 60,750,000 ticks per
// second.
OSTick OSGetTick() { return static_cast<OSTick>(static_cast<u64>(OSGetTime()) & 0xFFFFFFFFu); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    if (!td) {
        return;
    }
    const s64 ticksPerSecond = OS_TIMER_CLOCK;
    // Floor division: C++ truncates toward zero, so a negative remainder is moved into range and
    // one second is borrowed. For example, ticks = -1 gives rest 60,749,999 and seconds -1.
    s64 seconds = ticks / ticksPerSecond;
    s64 rest = ticks % ticksPerSecond;
    if (rest < 0) {
        rest += ticksPerSecond;
        --seconds;
    }
    // rest is below 60,750,000, so rest x 1,000,000 stays well inside s64; the microseconds of the
    // second are then split into msec and usec.
    const s64 microseconds = rest * 1000000 / ticksPerSecond;
    td->msec = static_cast<s32>(microseconds / 1000);
    td->usec = static_cast<s32>(microseconds % 1000);

    s64 days = seconds / 86400;
    s64 secondOfDay = seconds % 86400;
    // The same floor correction applies to days: seconds -1 gives day -1 at 23:59:59, which is 31
    // December 1999.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    td->hour = static_cast<s32>(secondOfDay / 3600);
    td->min = static_cast<s32>(secondOfDay / 60 % 60);
    td->sec = static_cast<s32>(secondOfDay % 60);
    // 1 January 2000 was a Saturday.
    td->wday = static_cast<s32>(((days + 6) % 7 + 7) % 7);

    // Civil date from a day count (eras of 400 years, years starting in March).
    const s64 z = days + 10957 + 719468;  // days since 0000-03-01
    // Floor division by the 146,097 days of a 400-year era, which also holds for negative z. For
    // ticks 0 (days 0), z = 730,425, era = 4 and dayOfEra = 146,037.
    const s64 era = (z >= 0 ? z : z - 146096) / 146097;
    const s64 dayOfEra = z - era * 146097;
    // The three divisions take out the leap days counted so far in the era. Continuing the
    // example: (146,037 - 100 + 3 - 0) / 365 = 399, then dayOfYear = 306, monthIndex = 10 and mday
    // = 1.
    const s64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const s64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const s64 monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    const s64 mday = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    // Years start in March here, so monthIndex 10 and 11 are January and February of the next
    // calendar year. The example gives month 1 and year 399 + 1600 + 1 = 2000.
    const s64 month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;  // 1-12
    const s64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    td->year = static_cast<s32>(year);
    td->mon = static_cast<s32>(month - 1);
    td->mday = static_cast<s32>(mday);
    static const s32 DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Day of the calendar year taken from the civil date, plus the leap day for months after
    // February in leap years.
    td->yday = DAYS_BEFORE_MONTH[month - 1] + static_cast<s32>(mday) - 1 + (leap && month > 2 ? 1 : 0);
}

// Moves the virtual clock only; any real-time offset keeps running from realStart.
void HostAdvanceClock(OSTime ticks) { virtualClock += ticks; }

// Replaces the clock and restarts realStart, so OSGetTime then returns ticks plus only the real
// time that passes from now on.
void HostSetClock(OSTime ticks) {
    virtualClock = ticks;
    realStart = std::chrono::steady_clock::now();
}

// ---- Reports ---------------------------------------------------------------

// Reports never allocate: the allocators themselves report.
void OSVReport(const char* format, va_list args) {
    // A null format prints and captures nothing.
    if (!format) {
        return;
    }
    char stackBuffer[4096];
    va_list copy;
    // args is copied before each use because formatting consumes a va_list, and the long-text path
    // below formats the same arguments again.
    va_copy(copy, args);
    // Formats into the stack buffer before the lock is taken; length is the full text's length
    // even when the buffer truncated it.
    const int length = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (length < 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(reportMutex);
    // The text fits (at most 4095 characters plus the terminator), so the buffered copy is written
    // and captured as it is.
    if (static_cast<size_t>(length) < sizeof(stackBuffer)) {
        if (reportEcho) {
            std::fwrite(stackBuffer, 1, static_cast<size_t>(length), stdout);
        }
        AppendCapture(stackBuffer, static_cast<size_t>(length));
    } else {
        // Longer text is formatted again, straight to stdout and into the capture buffer, still
        // without allocating.
        if (reportEcho) {
            va_list again;
            va_copy(again, args);
            std::vfprintf(stdout, format, again);
            va_end(again);
        }
        // At least two free bytes are needed: vsnprintf always writes a terminator, so a single
        // free byte could hold no text.
        if (reportCapturing && captureLength + 1 < CAPTURE_SIZE) {
            va_list again;
            va_copy(again, args);
            const int written = std::vsnprintf(captureBuffer + captureLength, CAPTURE_SIZE - captureLength, format, again);
            va_end(again);
            // Counts only what landed before the terminator. With 100 bytes free and 5000 written,
            // 99 are kept, and the terminator in the last byte is overwritten by the next append.
            captureLength += written > 0 ? std::min(static_cast<size_t>(written), CAPTURE_SIZE - captureLength - 1) : 0;
        }
    }
    if (reportEcho) {
        std::fflush(stdout);
    }
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
}

void HostBeginReportCapture() {
    std::lock_guard<std::mutex> lock(reportMutex);
    // Mapped on the first capture only; if the mapping fails, capturing stays off and the next
    // call tries again.
    if (!captureBuffer) {
        captureBuffer = MapCaptureBuffer();
    }
    reportCapturing = captureBuffer != nullptr;
    // Starting a capture drops any text left over from an earlier one.
    captureLength = 0;
}

std::string HostTakeReports() {
    std::lock_guard<std::mutex> lock(reportMutex);
    // Copies exactly captureLength bytes and empties the buffer; capturing stays on for later
    // reports.
    std::string taken(captureBuffer ? captureBuffer : "", captureLength);
    captureLength = 0;
    return taken;
}

void HostSetReportEcho(bool echo) {
    std::lock_guard<std::mutex> lock(reportMutex);
    reportEcho = echo;
}

// ---- Fatal message and hand-back ------------------------------------------

void OSFatal(GXColor textColor, GXColor backgroundColor, const char* message) {
    // The colours are only printed. The message is then recorded as the run's fatal ending, and
    // the call returns.
    OSReport("OSFatal (text %u,%u,%u on %u,%u,%u):\n%s\n", textColor.r, textColor.g, textColor.b, backgroundColor.r,
             backgroundColor.g, backgroundColor.b, message ? message : "");
    HostRecordFatal(message ? message : "");
}

void OSRestart(u32 resetCode) {
    OSReport("[console] restart (code %u)\n", resetCode);
    // The reset code is only printed. Each hand-back records its ending and returns to its caller.
    HostRecordEnding(HOST_ENDING_RESTART);
}

void OSShutdownSystem() {
    OSReport("[console] shut down\n");
    HostRecordEnding(HOST_ENDING_SHUTDOWN);
}

void OSReturnToMenu() {
    OSReport("[console] return to menu\n");
    HostRecordEnding(HOST_ENDING_RETURN_TO_MENU);
}

void OSReturnToDataManager() {
    OSReport("[console] return to data manager\n");
    HostRecordEnding(HOST_ENDING_DATA_MANAGER);
}

OSStopState OSGetStopState() {
    // Any recorded ending other than none and fatal, such as a restart or a shut-down, counts as
    // handed back.
    switch (HostGetEnding()) {
        case HOST_ENDING_NONE: return OS_RUNNING;
        case HOST_ENDING_FATAL: return OS_STOPPED_FATAL;
        default: return OS_HANDED_BACK;
    }
}

// ---- Callbacks -------------------------------------------------------------

OSResetCallback OSSetResetCallback(OSResetCallback callback) {
    // Returns the callback it replaces, which may be null.
    OSResetCallback old = resetCallback;
    resetCallback = callback;
    return old;
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
    OSPowerCallback old = powerCallback;
    powerCallback = callback;
    return old;
}

OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler) {
    // Codes at or above OS_ERROR_MAX store nothing and return null.
    if (error >= OS_ERROR_MAX) {
        return nullptr;
    }
    OSErrorHandler old = errorHandlers[error];
    errorHandlers[error] = handler;
    return old;
}

// Runs the callback on the calling thread before returning, and does nothing when none is set.
void HostPressResetButton() {
    if (resetCallback) {
        resetCallback();
    }
}

void HostPressPowerButton() {
    if (powerCallback) {
        powerCallback();
    }
}

void HostRaiseOSError(OSError error) {
    if (error < OS_ERROR_MAX && errorHandlers[error]) {
        // The handler gets a zeroed context and 0 for dsisr and dar.
        OSContext context = {};
        errorHandlers[error](error, &context, 0, 0);
    }
}

// ---- Arenas ----------------------------------------------------------------

void* OSGetMEM1ArenaLo() { return GetArenas().mem1Lo; }
void* OSGetMEM1ArenaHi() { return GetArenas().mem1Hi; }
// The setters change only the recorded bound. The mapping stays as it is, and nothing checks that
// Lo <= Hi or that the address lies inside the mapping.
void OSSetMEM1ArenaLo(void* address) { GetArenas().mem1Lo = address; }
void OSSetMEM1ArenaHi(void* address) { GetArenas().mem1Hi = address; }
void* OSGetMEM2ArenaLo() { return GetArenas().mem2Lo; }
void* OSGetMEM2ArenaHi() { return GetArenas().mem2Hi; }
void OSSetMEM2ArenaLo(void* address) { GetArenas().mem2Lo = address; }
void OSSetMEM2ArenaHi(void* address) { GetArenas().mem2Hi = address; }

namespace {

// Console threads switch only at waiting points, which code with interrupts
// off never reaches: the level is all there is to keep. Atomic because the
// stand-in's host threads may ask while another one holds the turn.
std::atomic<bool> interruptsEnabled{true};

}  // namespace

// exchange returns the previous level, so disabling when interrupts are already off returns FALSE.
BOOL OSDisableInterrupts() { return interruptsEnabled.exchange(false) ? TRUE : FALSE; }

// In nested use, the outer disable returns TRUE and the inner one FALSE. Restoring FALSE keeps
// interrupts off, and the outer restore of TRUE turns them back on.
BOOL OSRestoreInterrupts(BOOL level) { return interruptsEnabled.exchange(level != FALSE) ? TRUE : FALSE; }

bool HostOSInterruptsEnabled() { return interruptsEnabled; }

namespace {

// Read back only through the Host* getters.
int dcFlushCount = 0;
const void* dcLastFlushAddress = nullptr;
u32 dcLastFlushBytes = 0;

}  // namespace

void DCFlushRange(void* address, u32 bytes) {
    // Only records the call; the range is neither checked nor touched.
    ++dcFlushCount;
    dcLastFlushAddress = address;
    dcLastFlushBytes = bytes;
}

int HostDCGetFlushCount() { return dcFlushCount; }

namespace {

u32 quantisationRegisters[OS_GQR_COUNT] = {};

}  // namespace

void OSSetGQR(u32 index, u32 value) {
    // Indices 8 and up are ignored, and HostGetGQR reads them back as 0.
    if (index < OS_GQR_COUNT) {
        quantisationRegisters[index] = value;
    }
}

u32 HostGetGQR(u32 index) { return index < OS_GQR_COUNT ? quantisationRegisters[index] : 0; }

void HostDCGetLastFlush(const void*& address, u32& bytes) {
    address = dcLastFlushAddress;
    bytes = dcLastFlushBytes;
}

// ---- Reset -----------------------------------------------------------------

void HostResetOS() {
    // The arenas stay as they are: the heaps over them live for the whole process.
    HostResetThreads();
    // Puts each OS setting back to its start value; HostSetClock also restarts the real-time
    // origin.
    interruptsEnabled = true;
    HostSetClock(START_TIME);
    dcFlushCount = 0;
    dcLastFlushAddress = nullptr;
    dcLastFlushBytes = 0;
    for (u32& value : quantisationRegisters) {
        value = 0;
    }
    // Callbacks and error handlers are dropped, so none set in the last run fires in the next.
    resetCallback = nullptr;
    powerCallback = nullptr;
    HostResetOSHeap();
    for (OSErrorHandler& handler : errorHandlers) {
        handler = nullptr;
    }
    // Report state is reset last, under its mutex; the capture mapping is kept for the next
    // HostBeginReportCapture.
    std::lock_guard<std::mutex> lock(reportMutex);
    reportCapturing = false;
    reportEcho = true;
    captureLength = 0;
}

// ---- OS heap ---------------------------------------------------------------

volatile OSHeapHandle __OSCurrHeap = 0;

namespace {

// aligned_alloc needs the size to be a multiple of the alignment, which the rounding in
// OSAllocFromHeap provides.
constexpr u32 HEAP_ALIGNMENT = 32;

// The heap's records are host memory, apart from the blocks they describe.
struct OSHeapState {
    // Maps each live block to its rounded size, so a free subtracts exactly what its allocation
    // counted.
    std::unordered_map<void*, u32, std::hash<void*>, std::equal_to<void*>, HostAllocator<std::pair<void* const, u32>>>
        liveBlocks;  // block -> bytes counted against the capacity
    u32 capacity = HOST_OS_HEAP_DEFAULT_CAPACITY;
    // Sum of the rounded sizes of live blocks; it can exceed capacity if the capacity is lowered
    // later.
    u32 bytesInUse = 0;
    // Requested, unrounded bytes over all successful allocations; it never decreases until
    // HostResetOSHeap.
    u64 bytesAllocated = 0;
    // Number of upcoming valid requests to refuse.
    int failuresToInject = 0;
};

OSHeapState& Heap() {
    static OSHeapState state;
    return state;
}

}  // namespace

void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
    OSHeapState& state = Heap();
    // Only handle 0 exists. A size of 0 is refused before any injected failure is consumed.
    if (heap != 0 || size == 0) {
        return nullptr;
    }
    if (state.failuresToInject > 0) {
        // Each injected failure uses up one request that would otherwise have been tried.
        --state.failuresToInject;
        return nullptr;
    }
    // Rounds up to a multiple of 32 in 64 bits, so sizes near 4 GiB cannot wrap: 33 becomes 64 and
    // 32 stays 32.
    const u64 rounded = (static_cast<u64>(size) + HEAP_ALIGNMENT - 1) / HEAP_ALIGNMENT * HEAP_ALIGNMENT;
    // The first test keeps the unsigned subtraction from wrapping when the capacity has been set
    // below the bytes in use.
    if (state.bytesInUse > state.capacity || rounded > static_cast<u64>(state.capacity - state.bytesInUse)) {
        return nullptr;
    }
    void* block = std::aligned_alloc(HEAP_ALIGNMENT, static_cast<size_t>(rounded));
    if (!block) {
        return nullptr;
    }
    // Records the rounded size, which OSFreeToHeap subtracts again.
    state.liveBlocks.emplace(block, static_cast<u32>(rounded));
    state.bytesInUse += static_cast<u32>(rounded);
    state.bytesAllocated += size;
    return block;
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
    OSHeapState& state = Heap();
    // Looks the block up first. A null, unknown or already freed pointer, or any handle other than
    // 0, is reported and nothing is freed.
    auto found = state.liveBlocks.find(ptr);
    if (heap != 0 || found == state.liveBlocks.end()) {
        OSReport("OSFreeToHeap: %p is not a block of heap %d\n", ptr, heap);
        return;
    }
    state.bytesInUse -= found->second;
    state.liveBlocks.erase(found);
    std::free(ptr);
}

void HostSetOSHeapCapacity(u32 bytes) { Heap().capacity = bytes; }
u32 HostGetOSHeapCapacity() { return Heap().capacity; }
u32 HostGetOSHeapBytesInUse() { return Heap().bytesInUse; }
u32 HostGetOSHeapBlockCount() { return static_cast<u32>(Heap().liveBlocks.size()); }
u64 HostGetOSHeapBytesAllocated() { return Heap().bytesAllocated; }
// Negative counts become 0.
void HostFailNextOSHeapAllocations(int count) { Heap().failuresToInject = count > 0 ? count : 0; }

void HostResetOSHeap() {
    OSHeapState& state = Heap();
    // Capacity, the allocation total and injection return to their defaults; live blocks and
    // bytesInUse are kept, so earlier blocks can still be freed.
    state.capacity = HOST_OS_HEAP_DEFAULT_CAPACITY;
    state.bytesAllocated = 0;
    state.failuresToInject = 0;
    __OSCurrHeap = 0;
}
