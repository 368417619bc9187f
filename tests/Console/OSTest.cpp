/*
 * Checks the OS layer as the host runs it. The clock moves only when the host or a sleep advances
 * it, and reports are captured. Button and error callbacks fire when the host raises them, and the
 * calls that end a program are recorded. It also covers the memory arenas, system configuration,
 * threads and interrupt nesting. The callbacks write to file-level counters, so each test clears
 * them before use.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Console/SC.h"
#include "ConsoleTest.h"

namespace {

class OSTest : public ConsoleTest {};

int resetPresses = 0;
int powerPresses = 0;
OSError lastError = 0;

void OnReset() { ++resetPresses; }
void OnPower() { ++powerPresses; }
void OnError(OSError error, OSContext*, u32, u32) { lastError = error; }

}  // namespace

TEST_F(OSTest, VirtualClockMovesOnlyWhenAdvanced) {
    const OSTime start = OSGetTime();
    EXPECT_EQ(OSGetTime(), start);
    // One second of ticks is OS_TIMER_CLOCK, which is a quarter of the bus clock.
    HostAdvanceClock(OSSecondsToTicks(1.0));
    EXPECT_EQ(OSGetTime() - start, static_cast<OSTime>(OS_TIMER_CLOCK));
    EXPECT_EQ(OS_TIMER_CLOCK, OS_BUS_CLOCK / 4);
}

TEST_F(OSTest, TickIsTheWrappingLowWordOfTheTime) {
    // Starts the 64-bit time 16 ticks below a 32-bit wrap: 0xFFFFFFF0 + 0x20 = 0x100000010, whose
    // low word is 0x10.
    HostSetClock(0xFFFFFFF0LL);
    const OSTick before = OSGetTick();
    HostAdvanceClock(0x20);
    const OSTick after = OSGetTick();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    EXPECT_EQ(after, 0x10u);
    // The difference taken as a signed 32-bit number survives the wrap.
    EXPECT_EQ(static_cast<s32>(after - before), 0x20);
}

TEST_F(OSTest, SleepAdvancesTheVirtualClock) {
    const OSTime start = OSGetTime();
    OSSleepTicks(OSMillisecondsToTicks(16));
    EXPECT_EQ(OSGetTime() - start, OSMillisecondsToTicks(16));
}

TEST_F(OSTest, ReportsAreCapturedWhole) {
    OSReport("value %d\n", 42);
    // A 6000-character report must come back whole, not cut short.
    std::string longText(6000, 'x');
    OSReport("%s", longText.c_str());
    const std::string reports = Reports();
    EXPECT_EQ(reports.substr(0, 9), "value 42\n");
    EXPECT_EQ(reports.size(), 9 + longText.size());
    // Reports() hands over what was captured and clears it, so a second call returns nothing.
    EXPECT_EQ(Reports(), "");
}

TEST_F(OSTest, CallbacksRunWhenTheButtonsArePressed) {
    resetPresses = powerPresses = 0;
    HostPressResetButton();  // nothing installed: nothing happens
    EXPECT_EQ(resetPresses, 0);
    // Each setter returns the callback it replaces, or null when none was installed. The last
    // check takes OnReset back out.
    EXPECT_EQ(OSSetResetCallback(OnReset), nullptr);
    EXPECT_EQ(OSSetPowerCallback(OnPower), nullptr);
    HostPressResetButton();
    HostPressPowerButton();
    HostPressPowerButton();
    EXPECT_EQ(resetPresses, 1);
    EXPECT_EQ(powerPresses, 2);
    EXPECT_EQ(OSSetResetCallback(nullptr), OnReset);
}

TEST_F(OSTest, ErrorHandlerGetsItsErrorNumber) {
    OSSetErrorHandler(2, OnError);
    lastError = 0;
    // Only error 2 has a handler, so raising 3 leaves lastError alone. Installing at OS_ERROR_MAX
    // returns null.
    HostRaiseOSError(3);
    EXPECT_EQ(lastError, 0);
    HostRaiseOSError(2);
    EXPECT_EQ(lastError, 2);
    EXPECT_EQ(OSSetErrorHandler(OS_ERROR_MAX, OnError), nullptr);
}

TEST_F(OSTest, HandBackCallsAreRecordedAndFatalIsFinal) {
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    // Each hand-back call records how the program ended, and later calls overwrite that ending
    // until OSFatal. After OSFatal, OSReturnToMenu leaves the ending at fatal, and the fatal text
    // also reaches the reports.
    OSReturnToDataManager();
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_DATA_MANAGER);
    OSRestart(0);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    OSFatal({255, 255, 255, 0}, {0, 0, 255, 0}, "disc error");
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_EQ(HostGetFatalText(), "disc error");
    OSReturnToMenu();
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_NE(Reports().find("disc error"), std::string::npos);
}

TEST_F(OSTest, ArenasHaveTheConsoleSizes) {
    // The heaps of the program may have taken the arenas already: only the
    // high bounds and the distance between them are fixed.
    const auto* mem1Hi = static_cast<unsigned char*>(OSGetMEM1ArenaHi());
    const auto* mem2Hi = static_cast<unsigned char*>(OSGetMEM2ArenaHi());
    EXPECT_LE(static_cast<unsigned char*>(OSGetMEM1ArenaLo()), mem1Hi);
    EXPECT_LE(static_cast<unsigned char*>(OSGetMEM2ArenaLo()), mem2Hi);
    EXPECT_EQ(OS_MEM1_ARENA_SIZE, 24u * 1024 * 1024);
    EXPECT_EQ(OS_MEM2_ARENA_SIZE, 64u * 1024 * 1024);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mem1Hi) % 32, 0u);
}

TEST_F(OSTest, LanguageComesFromTheHostConfiguration) {
    EXPECT_EQ(SCGetLanguage(), SC_LANG_ENGLISH);
    // SCGetLanguage starts at English and follows the host configuration as it is changed.
    HostGetConfig().systemLanguage = SC_LANG_DUTCH;
    EXPECT_EQ(SCGetLanguage(), SC_LANG_DUTCH);
}

namespace {

// Atomic because CountRun may run on a different host thread from the test.
std::atomic<int> threadRuns{0};

// Returns its parameter, so a join can check that the value comes back.
void* CountRun(void* parameter) {
    ++threadRuns;
    return parameter;
}

}  // namespace

TEST_F(OSTest, ThreadsStartSuspendedAndRunOnResume) {
    threadRuns = 0;
    OSThread thread;
    int token = 7;
    // Created threads start suspended. OSResumeThread returns 1 here, and the join hands back
    // CountRun's return value, the address of token.
    ASSERT_TRUE(OSCreateThread(&thread, CountRun, &token, nullptr, 4096, 16, 0));
    EXPECT_TRUE(OSIsThreadSuspended(&thread));
    EXPECT_EQ(threadRuns.load(), 0);
    EXPECT_EQ(OSResumeThread(&thread), 1);
    void* result = nullptr;
    EXPECT_TRUE(OSJoinThread(&thread, &result));
    EXPECT_EQ(result, &token);
    EXPECT_EQ(threadRuns.load(), 1);
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
}

TEST_F(OSTest, AThreadThatNeverRanCanBeCancelled) {
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, CountRun, nullptr, nullptr, 4096, 16, 0));
    EXPECT_FALSE(OSJoinThread(&thread, nullptr));  // would wait forever
    // Cancelling a thread that never ran clears its host handle.
    OSCancelThread(&thread);
    EXPECT_EQ(thread.host, nullptr);
}

TEST_F(OSTest, InterruptsNestAndARestoreBringsBackTheLevelBefore) {
    EXPECT_TRUE(HostOSInterruptsEnabled());
    // OSDisableInterrupts returns whether interrupts were on: TRUE for the outer call and FALSE
    // for the nested one. Restoring the inner value keeps them off; restoring the outer value
    // turns them back on.
    const BOOL outer = OSDisableInterrupts();
    EXPECT_EQ(outer, TRUE);
    const BOOL inner = OSDisableInterrupts();
    EXPECT_EQ(inner, FALSE);
    OSRestoreInterrupts(inner);
    EXPECT_FALSE(HostOSInterruptsEnabled());  // still off: the outer section goes on
    OSRestoreInterrupts(outer);
    EXPECT_TRUE(HostOSInterruptsEnabled());
    OSDisableInterrupts();
    // HostReset turns interrupts back on even though a disabled section was left open.
    HostReset();
    EXPECT_TRUE(HostOSInterruptsEnabled());
}

TEST_F(OSTest, SoundModeComesFromTheHostConfiguration) {
    EXPECT_EQ(SCGetSoundMode(), SC_SOUND_MODE_STEREO);
    HostGetConfig().soundMode = 9;
    EXPECT_EQ(SCGetSoundMode(), 9);
}
