/*
 * Checks the Thread wrapper on the console layer that ConsoleTest sets up. A Thread built from a
 * Work delegate stays suspended until Start, runs the delegate exactly once, and is no longer
 * running after Join. Sleep advances the console clock by one yield plus the requested
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "ConsoleTest.h"
#include "Library/Threads/Thread.h"

namespace {

class Worker {
public:
    void Run() { ++runs; }
    std::atomic<int> runs{0};
};

class ThreadTest : public ConsoleTest {};

}  // namespace

TEST_F(ThreadTest, RunsTheDelegateOnceStarted) {
    Worker worker;
    Thread thread(Thread::Work(&worker, &Worker::Run));
    EXPECT_TRUE(thread.IsSuspended());
    EXPECT_EQ(worker.runs.load(), 0);
    thread.Start();
    thread.Join();
    EXPECT_EQ(worker.runs.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(ThreadTest, ANeverStartedThreadIsDestroyedCleanly) {
    Worker worker;
    {
        Thread thread(Thread::Work(&worker, &Worker::Run));
    }
    EXPECT_EQ(worker.runs.load(), 0);
}

TEST_F(ThreadTest, SleepZeroOnlyYields) {
    const OSTime start = OSGetTime();
    Thread::Sleep(0);
    // Sleep(0) costs exactly one yield on the console clock and nothing more.
    EXPECT_EQ(OSGetTime() - start, OS_YIELD_TICKS);
    Thread::Sleep(16);
    EXPECT_EQ(OSGetTime() - start, OS_YIELD_TICKS + OSMillisecondsToTicks(16));
}
