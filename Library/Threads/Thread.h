#pragma once
// A thread running a delegate. The game creates none of its own; the render
// device uses the static Sleep while it waits for the graphics processor.

#include "Console/OS.h"
#include "Library/Base/Delegate.h"

class Thread {
public:
    enum Priority {
        PRIORITY_HIGHEST = 0,
        PRIORITY_HIGH = 1,
        PRIORITY_NORMAL = 2,
        PRIORITY_LOW = 3,
        PRIORITY_LOWEST = 4,
    };
    typedef Delegate<void, void, NullType, NullType> Work;

    static constexpr int STACK_SIZE = 4096;
    static constexpr OSPriority OS_PRIORITY = 16;

    // Creates the thread suspended; Start runs it.
    explicit Thread(const Work& work, Priority priority = PRIORITY_NORMAL);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start() { Resume(); }
    void Resume();
    void Suspend();
    void Join();
    bool IsRunning();
    bool IsSuspended();

    // 0 only yields the processor.
    static void Sleep(int milliseconds);

private:
    static void* threadFunction(void* thread);

    Work* delegate;
    [[maybe_unused]] Priority priority;  // kept as given: the console thread runs at OS_PRIORITY
    OSThread hThread;
    unsigned char* stack;
};
