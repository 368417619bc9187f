/*
 * Wraps a console OS thread around a delegate. The constructor copies the delegate, gives the
 * thread its own heap stack at OS_PRIORITY and leaves it suspended until Resume. threadFunction
 * runs the delegate once. The destructor joins, cancels, and frees the stack and the delegate
 * copy.
 */
#include "Library/Threads/Thread.h"

Thread::Thread(const Work& work, Priority threadPriority)
    : delegate(new Work(work)), priority(threadPriority), stack(new unsigned char[STACK_SIZE]) {
    // The stack grows down, so the thread is given the end of the buffer.
    OSCreateThread(&hThread, &Thread::threadFunction, this, stack + STACK_SIZE, STACK_SIZE, OS_PRIORITY, 0);
}

Thread::~Thread() {
    Join();
    OSCancelThread(&hThread);
    delete[] stack;
    delete delegate;
}

void* Thread::threadFunction(void* thread) {
    Thread* self = static_cast<Thread*>(thread);
    (*self->delegate)();
    return nullptr;
}

void Thread::Resume() {
    if (OSIsThreadSuspended(&hThread)) {
        OSResumeThread(&hThread);
    }
}

void Thread::Suspend() {
    if (!OSIsThreadSuspended(&hThread)) {
        OSSuspendThread(&hThread);
    }
}

void Thread::Join() { OSJoinThread(&hThread, nullptr); }

bool Thread::IsRunning() { return !OSIsThreadTerminated(&hThread); }

bool Thread::IsSuspended() { return OSIsThreadSuspended(&hThread); }

void Thread::Sleep(int milliseconds) {
    if (milliseconds == 0) {
        OSYieldThread();
        return;
    }
    // Multiplying by OS_BUS_CLOCK / 4000 turns milliseconds into the ticks that OSSleepTicks
    // takes.
    OSSleepTicks(static_cast<OSTime>(milliseconds) * (OS_BUS_CLOCK / 4000));
}
