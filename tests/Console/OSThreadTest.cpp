/*
 * Checks the cooperative thread scheduler the host runs on its virtual clock. Only one thread runs
 * at a time, and switches come at yields, sleeps, blocking calls and resumes of a higher-priority
 * thread. Each worker appends to the shared trace, so the exact order can be compared. The fixture
 * owns four thread slots handed out by Start, which creates and resumes a thread; TearDown cancels
 * every slot and expects no host thread to remain. Yields and sleeps move the clock, so elapsed
 * ticks are checked exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "ConsoleTest.h"

namespace {

// What the threads did, in the order they did it: only one runs at a time.
std::string trace;

// The trailing space separates entries, which is why every expected trace ends with a space.
void Note(const std::string& what) { trace += what + " "; }

OSTime Since(OSTime start) { return OSGetTime() - start; }

class OSThreadTest : public ConsoleTest {
protected:
    // start is read after the base SetUp, so Since counts only this test's ticks.
    void SetUp() override {
        ConsoleTest::SetUp();
        trace.clear();
        start = OSGetTime();
    }
    void TearDown() override {
        // Cancels every slot, used or not, so threads still waiting when a test ends are gone
        // before the count is checked.
        for (OSThread& thread : threads) {
            OSCancelThread(&thread);
        }
        EXPECT_EQ(HostOSGetThreadCount(), 0);
        ConsoleTest::TearDown();
    }

    // Hands out the next of the four slots, so a test may start at most four threads. Resuming may
    // switch at once to a thread of higher priority.
    OSThread& Start(OSThreadFunction function, void* parameter, OSPriority priority = OS_DEFAULT_PRIORITY) {
        OSThread& thread = threads[used++];
        EXPECT_TRUE(OSCreateThread(&thread, function, parameter, nullptr, 4096, priority, 0));
        OSResumeThread(&thread);
        return thread;
    }

    OSThread threads[4];
    int used = 0;
    OSTime start = 0;
};

// Notes name0 to name2, yielding after each; after the third yield it returns without a note.
void* YieldThrice(void* name) {
    for (int i = 0; i < 3; ++i) {
        Note(static_cast<const char*>(name) + std::to_string(i));
        OSYieldThread();
    }
    return nullptr;
}

void* SleepFiveMilliseconds(void*) {
    const OSTime begin = OSGetTime();
    OSSleepTicks(OSMillisecondsToTicks(5));
    // Reports how many whole milliseconds the sleep took on the virtual clock.
    Note("worker-woke-after-" + std::to_string((OSGetTime() - begin) / OSMillisecondsToTicks(1)) + "ms");
    return nullptr;
}

void* NoteOnce(void* name) {
    Note(static_cast<const char*>(name));
    return nullptr;
}

}  // namespace

TEST_F(OSThreadTest, ThreadsOfOnePriorityTakeTurnsInOrderOfCreation) {
    Start(YieldThrice, const_cast<char*>("a"));
    Start(YieldThrice, const_cast<char*>("b"));
    // Resuming at the same priority hands nothing over: the workers wait for a yield.
    EXPECT_EQ(trace, "");
    for (int i = 0; i < 4; ++i) {
        Note("main" + std::to_string(i));
        OSYieldThread();
    }
    // After main's fourth yield, a and b each return without a note. There are 4 yields by main
    // and 3 each by a and b, 10 in all.
    EXPECT_EQ(trace, "main0 a0 b0 main1 a1 b1 main2 a2 b2 main3 ");
    // Every yield moved the clock, whichever thread made it.
    EXPECT_EQ(Since(start), 10 * OS_YIELD_TICKS);
}

TEST_F(OSThreadTest, AHigherPriorityThreadRunsAtOnceALowerOneOnlyWhenTheOthersWait) {
    // A larger number is a lower priority: DEFAULT+1 is the low worker and DEFAULT-1 the high one.
    Start(NoteOnce, const_cast<char*>("low"), OS_DEFAULT_PRIORITY + 1);
    OSYieldThread();
    EXPECT_EQ(trace, "");  // a yield goes only to equal or higher priorities
    Start(NoteOnce, const_cast<char*>("high"), OS_DEFAULT_PRIORITY - 1);
    EXPECT_EQ(trace, "high ");  // taken over at its resume
    // main's sleep leaves only the low thread ready, so it finally runs.
    OSSleepTicks(1);
    EXPECT_EQ(trace, "high low ");
}

TEST_F(OSThreadTest, SleepersWakeInTheOrderOfTheirTimesAndTheClockJumpsWhileAllSleep) {
    // main sleeps 10 ms and the worker 5 ms, so the worker wakes first and notes 5 ms. With both
    // asleep the clock jumps between wake-ups, so exactly 10 ms pass.
    Start(SleepFiveMilliseconds, nullptr);
    OSSleepTicks(OSMillisecondsToTicks(10));
    Note("main-woke");
    EXPECT_EQ(trace, "worker-woke-after-5ms main-woke ");
    EXPECT_EQ(Since(start), OSMillisecondsToTicks(10));
}

TEST_F(OSThreadTest, JoinWaitsForTheEndAndAThreadNeverResumedIsRefused) {
    OSThread& worker = Start(SleepFiveMilliseconds, nullptr);
    // result starts non-null, so the join is seen to overwrite it with the worker's null return.
    // The clock moves only by the worker's 5 ms sleep.
    void* result = &trace;
    EXPECT_TRUE(OSJoinThread(&worker, &result));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(trace, "worker-woke-after-5ms ");
    EXPECT_EQ(Since(start), OSMillisecondsToTicks(5));

    // Created but never resumed: the join is refused at once, and the thread stays counted until
    // TearDown cancels it.
    OSThread& idle = threads[used++];
    ASSERT_TRUE(OSCreateThread(&idle, NoteOnce, const_cast<char*>("idle"), nullptr, 4096, 16, 0));
    EXPECT_FALSE(OSJoinThread(&idle, nullptr));
    EXPECT_EQ(HostOSGetThreadCount(), 1);
}

TEST_F(OSThreadTest, ASuspendedThreadWaitsForItsResume) {
    OSThread& worker = Start(YieldThrice, const_cast<char*>("w"));
    // Suspending a resumed thread returns 0. While suspended it gets no turn at main's yield;
    // after the resume it runs at the next yield.
    EXPECT_EQ(OSSuspendThread(&worker), 0);
    OSYieldThread();
    EXPECT_EQ(trace, "");
    EXPECT_EQ(OSResumeThread(&worker), 1);
    OSYieldThread();
    EXPECT_EQ(trace, "w0 ");
}

namespace {

// Shared by the mutex, condition and deadlock tests below, each of which initialises what it uses.
OSMutex mutex;
OSCond cond;
bool ready = false;

void* LockAndNote(void* name) {
    OSLockMutex(&mutex);
    Note(static_cast<const char*>(name));
    OSUnlockMutex(&mutex);
    return nullptr;
}

void* WaitUntilReady(void* name) {
    OSLockMutex(&mutex);
    // Rechecks ready after every wake, because a signal wakes all waiters.
    while (!ready) {
        OSWaitCond(&cond, &mutex);
    }
    Note(static_cast<const char*>(name));
    OSUnlockMutex(&mutex);
    return nullptr;
}

}  // namespace

TEST_F(OSThreadTest, MutexWaitersTakeItInTheOrderTheyCame) {
    OSInitMutex(&mutex);
    // There are three holds in all: two locks and the try-lock below. The workers stay blocked
    // until the third unlock, then take the mutex in the order they asked for it.
    OSLockMutex(&mutex);
    OSLockMutex(&mutex);  // the owner may lock again
    Start(LockAndNote, const_cast<char*>("first"));
    Start(LockAndNote, const_cast<char*>("second"));
    OSYieldThread();
    EXPECT_EQ(trace, "");
    EXPECT_TRUE(OSTryLockMutex(&mutex));  // the owner may take it again
    OSUnlockMutex(&mutex);
    OSUnlockMutex(&mutex);
    OSYieldThread();
    EXPECT_EQ(trace, "");  // one lock is left
    OSUnlockMutex(&mutex);
    OSYieldThread();
    EXPECT_EQ(trace, "first second ");
    // With both workers done, the mutex is left without an owner.
    EXPECT_EQ(mutex.owner, nullptr);
}

TEST_F(OSThreadTest, ASignalWakesEveryWaiterWhichRetakesTheMutex) {
    OSInitMutex(&mutex);
    OSInitCond(&cond);
    ready = false;
    Start(WaitUntilReady, const_cast<char*>("a"));
    Start(WaitUntilReady, const_cast<char*>("b"));
    OSYieldThread();  // both wait, the mutex given up
    // The workers gave the mutex up while waiting on the condition, so main can take it.
    EXPECT_TRUE(OSTryLockMutex(&mutex));
    ready = true;
    // The signal wakes both a and b, but each must retake the mutex that main still holds.
    OSSignalCond(&cond);
    OSYieldThread();
    EXPECT_EQ(trace, "");  // they wait for the mutex now
    OSUnlockMutex(&mutex);
    OSYieldThread();
    // After the unlock, a retakes the mutex first and then b.
    EXPECT_EQ(trace, "a b ");
}

namespace {

OSMessageQueue queue;
// Two slots, so the queue holds at most two messages.
OSMessage slots[2];

void* Receive(void*) {
    for (int i = 0; i < 3; ++i) {
        OSMessage message = nullptr;
        OSReceiveMessage(&queue, &message, OS_MESSAGE_BLOCK);
        // Messages are small integers cast to pointers and noted back as numbers.
        Note("got" + std::to_string(reinterpret_cast<intptr_t>(message)));
    }
    return nullptr;
}

}  // namespace

TEST_F(OSThreadTest, MessagesWaitForRoomAndForSenders) {
    OSInitMessageQueue(&queue, slots, 2);
    OSMessage message = nullptr;
    // An empty queue refuses a non-blocking receive, and a full queue refuses a non-blocking send.
    EXPECT_FALSE(OSReceiveMessage(&queue, &message, OS_MESSAGE_NOBLOCK));
    EXPECT_TRUE(OSSendMessage(&queue, reinterpret_cast<OSMessage>(1), OS_MESSAGE_NOBLOCK));
    EXPECT_TRUE(OSSendMessage(&queue, reinterpret_cast<OSMessage>(2), OS_MESSAGE_NOBLOCK));
    EXPECT_FALSE(OSSendMessage(&queue, reinterpret_cast<OSMessage>(3), OS_MESSAGE_NOBLOCK));
    Start(Receive, nullptr);
    // The queue is full: the sender waits, the receiver takes what is there and waits for more.
    EXPECT_TRUE(OSSendMessage(&queue, reinterpret_cast<OSMessage>(3), OS_MESSAGE_BLOCK));
    // The trace shows that the receiver drains 1 and 2 and blocks on the empty queue before main's
    // send of 3 completes. main then notes sent and yields, and the receiver gets 3.
    Note("sent");
    OSYieldThread();
    EXPECT_EQ(trace, "got1 got2 sent got3 ");
}

TEST_F(OSThreadTest, EveryThreadWaitingStopsTheRunInsteadOfHanging) {
    OSInitMutex(&mutex);
    OSLockMutex(&mutex);
    OSThread& worker = Start(LockAndNote, const_cast<char*>("late"));
    EXPECT_FALSE(OSJoinThread(&worker, nullptr));  // the worker waits for the mutex the joiner holds
    // main waits in the join while the worker waits for main's mutex, so nothing can run. The join
    // returns false, and the host records a fatal ending and a report instead of blocking. After
    // the unlock a second join succeeds.
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_NE(Reports().find("every thread is waiting for another"), std::string::npos);
    OSUnlockMutex(&mutex);
    EXPECT_TRUE(OSJoinThread(&worker, nullptr));
    EXPECT_EQ(trace, "late ");
}

namespace {

// A worker as the sound library's would be: it sleeps and yields in turns.
void* Busy(void*) {
    // Sleeps 7 ms on every third turn and yields on the others, reporting the virtual time each
    // turn.
    for (int i = 0; i < 20; ++i) {
        OSReport("worker %d at %lld\n", i, static_cast<long long>(OSGetTime()));
        if (i % 3 == 0) {
            OSSleepTicks(OSMillisecondsToTicks(7));
        } else {
            OSYieldThread();
        }
    }
    return nullptr;
}

// Resets the host, captures reports without echo, and runs 30 frames beside the worker, each
// sleeping a sixtieth of a second. It then joins the worker and returns everything reported.
std::string RunWithWorker() {
    HostReset();
    HostSetReportEcho(false);
    HostBeginReportCapture();
    OSThread worker;
    OSCreateThread(&worker, Busy, nullptr, nullptr, 4096, OS_DEFAULT_PRIORITY, 0);
    OSResumeThread(&worker);
    for (int frame = 0; frame < 30; ++frame) {
        OSReport("frame %d at %lld\n", frame, static_cast<long long>(OSGetTime()));
        OSSleepTicks(OS_TIMER_CLOCK / 60);
        OSYieldThread();
    }
    OSJoinThread(&worker, nullptr);
    OSReport("end at %lld\n", static_cast<long long>(OSGetTime()));
    return HostTakeReports();
}

}  // namespace

TEST_F(OSThreadTest, AWorkerBesideTheFramesRunsTheSameEveryTime) {
    const std::string first = RunWithWorker();
    const std::string second = RunWithWorker();
    // Each run resets the host itself, so the two texts are expected to match byte for byte.
    EXPECT_EQ(first, second);
    // Both really interleaved.
    EXPECT_LT(first.find("worker 1 "), first.find("frame 29 "));
    EXPECT_NE(first.find("frame 1 "), std::string::npos);
}
