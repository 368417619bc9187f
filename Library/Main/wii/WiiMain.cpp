/*
 * Holds the four request flags that end the frame loop, plus the frame-time arithmetic the loop
 * uses. The console's reset and power callbacks set two of the flags, and ReturnToMenu and
 * ReturnToDataManager set the other two. The loop polls them through AnyExitRequested and the two
 * query functions, and afterwards DecideExitCode folds them into one exit code. Only
 * ResetMainRequests clears a flag, so a request once made stays made.
 */
#include "Library/Main/wii/WiiMain.h"

#include "Console/VI.h"

namespace {

bool reset_called = false;
bool power_called = false;
bool menu_called = false;
bool data_manager_called = false;

}  // namespace

bool IsResetRequested() { return reset_called; }
bool IsShutDownRequested() { return power_called; }
void ReturnToMenu() { menu_called = true; }
void ReturnToDataManager() { data_manager_called = true; }
bool AnyExitRequested() { return reset_called || power_called || menu_called || data_manager_called; }

// Reset is tested first, so with both buttons pressed the console restarts rather than turning
// off.
bool BlackOutOnResetOrPower() {
    if (!reset_called && !power_called) {
        return false;
    }
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    if (reset_called) {
        OSRestart(0);
    } else {
        OSShutdownSystem();
    }
    return true;
}

void ResetCallback() {
    OSReport("ResetCallback\n");
    reset_called = true;
}

void PowerCallback() {
    OSReport("PowerCallback\n");
    power_called = true;
}

void ErrorHandler(u16, OSContext*, u32, u32) {}

// The program's own panic routine: it ignores its arguments and returns, so a
// panic (font memory, video mode, the break routine) never stops the program.
void OSPanic(const char*, int, const char*, ...) {}

void PrintMemoryLeaks() {}

// Each later test overwrites the earlier one, which gives the order stated in the header. For
// example, reset and menu both requested with the menu's EXIT_NONE gives EXIT_MENU, and with no
// flag set the menu's own code comes back unchanged.
ExitCode DecideExitCode(ExitCode homeButtonCode) {
    ExitCode code = homeButtonCode;
    if (reset_called) {
        code = EXIT_RESET;
    }
    if (power_called) {
        code = EXIT_SHUTDOWN;
    }
    if (menu_called) {
        code = EXIT_MENU;
    }
    if (data_manager_called) {
        code = EXIT_DATA_MANAGER;
    }
    return code;
}

void ResetMainRequests() {
    reset_called = false;
    power_called = false;
    menu_called = false;
    data_manager_called = false;
}

// ---- Frame loop ----------------------------------------------------------------

FrameClock::FrameClock() {
    for (float& delta : lastDeltas) {
        delta = START_DELTA;
    }
}

float FrameClock::TicksToSeconds(OSTick now, OSTick previous) {
    // The difference is read as signed, so a counter that wrapped once between the two reads still
    // gives the small positive count. A now earlier than previous gives a negative time, which
    // Advance treats as non-positive.
    const s32 ticks = static_cast<s32>(now - previous);
    // The divisor is a quarter of the bus clock, the rate at which these ticks are counted.
    return static_cast<float>(ticks) / static_cast<float>(OS_BUS_CLOCK / 4);
}

float FrameClock::Advance(float rawSeconds) {
    float delta;
    if (rawSeconds <= 0.0f) {
        // This is the slot written last; the +3 keeps the index non-negative at index 0, giving
        // slot 2, which still holds START_DELTA on the first frame.
        delta = lastDeltas[((lastDeltasIndex - 1) % 3 + 3) % 3];
    } else {
        delta = rawSeconds > MAX_DELTA ? MAX_DELTA : rawSeconds;
    }
    lastDeltas[lastDeltasIndex % 3] = delta;
    ++lastDeltasIndex;
    float sum = 0.0f;
    for (float stored : lastDeltas) {
        sum += stored;
    }
    // Example: three stored 1/60 s and a raw 0.5 s (cut to 0.1) give (0.1 + 2/60) / 3 ≈ 0.0444 s.
    return sum / 3.0f;
}

float FrameClock::GameDelta(float mean, bool isFixedFrameRate, float fixedFrameRate, float gameSpeedFactor) {
    // A fixed 1/60 with factor 2 gives 1/30 whatever the mean is.
    return (isFixedFrameRate ? fixedFrameRate : mean) * gameSpeedFactor;
}
