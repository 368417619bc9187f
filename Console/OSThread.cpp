// Console threads of the stand-in: each runs on a host thread of its own, but
// only the one holding the turn runs; the others wait on their own condition
// until a hand-over gives them the turn. Every hand-over is one of the console's
// own waiting points, and the choice of the next thread follows fixed rules, so
// the order in which threads run never depends on the host.

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Console/Host/Host.h"
#include "Console/Host/HostMemory.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"

namespace {

enum ThreadState {
    THREAD_READY = 0,  // may run once its suspensions are resumed
    THREAD_RUNNING,
    THREAD_SLEEPING,
    THREAD_WAITING,
    THREAD_TERMINATED,
};

}  // namespace

struct HostThread {
    OSThreadFunction function = nullptr;
    void* parameter = nullptr;
    void* result = nullptr;
    OSPriority priority = OS_DEFAULT_PRIORITY;
    ThreadState state = THREAD_READY;
    s32 suspendCount = 0;
    bool resumed = false;      // resumed at least once: it will run
    bool hostStarted = false;  // its host thread exists
    pthread_t host{};
    OSTime wakeTime = 0;                // while sleeping
    const void* waitObject = nullptr;  // while waiting: a mutex, condition, queue or thread
    u64 waitSequence = 0;               // waiters are woken oldest first
    bool waitBroken = false;            // woken only because every thread waited
    std::condition_variable turn;
};

namespace {

typedef std::unique_lock<std::mutex> Lock;

std::mutex schedulerMutex;
// The program's own first thread: the host thread that first calls in.
HostThread mainThread;
bool mainAdopted = false;
thread_local HostThread* self = nullptr;
HostThread* running = nullptr;
// Every thread not yet released, in order of creation; the first thread first.
HostVector<HostThread*> threads;
u64 nextWaitSequence = 0;
u64 switchCount = 0;

HostThread* Current() {
    if (!self) {
        self = &mainThread;
        if (!mainAdopted) {
            mainAdopted = true;
            mainThread.state = THREAD_RUNNING;
            mainThread.resumed = true;
            mainThread.hostStarted = true;
            threads.insert(threads.begin(), &mainThread);
            running = &mainThread;
        }
    }
    return self;
}

bool Eligible(const HostThread* thread) { return thread->state == THREAD_READY && thread->suspendCount == 0; }

size_t IndexOf(const HostThread* thread) {
    for (size_t i = 0; i < threads.size(); ++i) {
        if (threads[i] == thread) {
            return i;
        }
    }
    return 0;
}

// The ready thread of highest priority; among equals the first after `from`
// in order of creation, `from` itself last.
HostThread* Pick(const HostThread* from) {
    HostThread* best = nullptr;
    const size_t count = threads.size();
    const size_t start = IndexOf(from);
    for (size_t step = 1; step <= count; ++step) {
        HostThread* candidate = threads[(start + step) % count];
        if (Eligible(candidate) && (!best || candidate->priority < best->priority)) {
            best = candidate;
        }
    }
    return best;
}

void WakeSleepers(OSTime now) {
    for (HostThread* thread : threads) {
        if (thread->state == THREAD_SLEEPING && thread->wakeTime <= now) {
            thread->state = THREAD_READY;
        }
    }
}

HostThread* EarliestSleeper() {
    HostThread* earliest = nullptr;
    for (HostThread* thread : threads) {
        if (thread->state == THREAD_SLEEPING && thread->suspendCount == 0 &&
            (!earliest || thread->wakeTime < earliest->wakeTime)) {
            earliest = thread;
        }
    }
    return earliest;
}

// The thread waiting longest on an object, or null.
HostThread* OldestWaiter(const void* object) {
    HostThread* oldest = nullptr;
    for (HostThread* thread : threads) {
        if (thread->state == THREAD_WAITING && (!object || thread->waitObject == object) &&
            (!oldest || thread->waitSequence < oldest->waitSequence)) {
            oldest = thread;
        }
    }
    return oldest;
}

void WakeOne(HostThread* thread) {
    thread->state = THREAD_READY;
    thread->waitObject = nullptr;
}

void WakeAll(const void* object) {
    for (HostThread* thread : threads) {
        if (thread->state == THREAD_WAITING && thread->waitObject == object) {
            WakeOne(thread);
        }
    }
}

// Nothing can run and nothing sleeps: every thread waits for another. On the
// console the program would hang here; the stand-in stops the run and wakes the
// thread that has waited longest, whose wait then fails.
void BreakDeadlock() {
    OSReport("OS: every thread is waiting for another; the console has hung\n");
    HostRecordFatal("every console thread is waiting for another");
    if (HostThread* oldest = OldestWaiter(nullptr)) {
        WakeOne(oldest);
        oldest->waitBroken = true;
        return;
    }
    for (HostThread* thread : threads) {
        if (thread->state != THREAD_TERMINATED) {
            thread->suspendCount = 0;
            thread->state = THREAD_READY;
            return;
        }
    }
}

void* ThreadMain(void* argument);

void SwitchTo(HostThread* me, HostThread* next, Lock& lock) {
    ++switchCount;
    running = next;
    next->state = THREAD_RUNNING;
    if (!next->hostStarted) {
        next->hostStarted = true;
        if (pthread_create(&next->host, nullptr, ThreadMain, next) != 0) {
            OSReport("OS: the host could not start a thread\n");
            HostOutOfMemory(0);
        }
    } else {
        next->turn.notify_one();
    }
    if (me->state == THREAD_TERMINATED) {
        return;  // an ending thread leaves for good
    }
    me->turn.wait(lock, [me] { return running == me; });
}

// Lets the clock reach `time` while no thread can run.
void IdleUntil(OSTime time, Lock& lock) {
    if (!HostGetConfig().realTimeClock) {
        HostAdvanceClock(time - OSGetTime());
        return;
    }
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::duration<double>(OSTicksToSeconds(time - OSGetTime())));
    lock.lock();
}

// Called by the running thread once it has set its own state: gives the turn
// to the thread that is to run next (perhaps itself) and returns when the
// caller has the turn again.
void Reschedule(Lock& lock) {
    HostThread* me = self;
    for (;;) {
        WakeSleepers(OSGetTime());
        if (HostThread* next = Pick(me)) {
            if (next == me) {
                me->state = THREAD_RUNNING;
            } else {
                SwitchTo(me, next, lock);
            }
            return;
        }
        if (const HostThread* sleeper = EarliestSleeper()) {
            IdleUntil(sleeper->wakeTime, lock);
        } else {
            BreakDeadlock();
        }
    }
}

// Waits on an object until woken; false when the wait was broken because
// every thread was waiting.
bool Wait(const void* object, Lock& lock) {
    HostThread* me = Current();
    me->state = THREAD_WAITING;
    me->waitObject = object;
    me->waitSequence = nextWaitSequence++;
    Reschedule(lock);
    const bool broken = me->waitBroken;
    me->waitBroken = false;
    return !broken;
}

// A woken thread of higher priority takes over at once, as on the console.
void PreemptIfHigher(Lock& lock) {
    HostThread* me = Current();
    for (const HostThread* thread : threads) {
        if (thread != me && Eligible(thread) && thread->priority < me->priority) {
            me->state = THREAD_READY;
            Reschedule(lock);
            return;
        }
    }
}

void* ThreadMain(void* argument) {
    HostThread* thread = static_cast<HostThread*>(argument);
    self = thread;
    {
        Lock lock(schedulerMutex);
        thread->turn.wait(lock, [thread] { return running == thread; });
    }
    void* result = thread->function(thread->parameter);
    Lock lock(schedulerMutex);
    thread->result = result;
    thread->state = THREAD_TERMINATED;
    WakeAll(thread);
    Reschedule(lock);
    return nullptr;
}

void Forget(HostThread* thread) {
    for (size_t i = 0; i < threads.size(); ++i) {
        if (threads[i] == thread) {
            threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Gives a mutex to its oldest waiter, or frees it.
void HandOver(OSMutex* mutex) {
    if (HostThread* next = OldestWaiter(mutex)) {
        mutex->owner = next;
        mutex->count = 1;
        WakeOne(next);
    } else {
        mutex->owner = nullptr;
        mutex->count = 0;
    }
}

}  // namespace

// ---- Threads ---------------------------------------------------------------

BOOL OSCreateThread(OSThread* thread, OSThreadFunction function, void* parameter, void* /*stackTop*/,
                    u32 /*stackSize*/, OSPriority priority, u16 /*attributes*/) {
    if (!thread || !function) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    Current();
    HostThread* created = HostNew<HostThread>();
    created->function = function;
    created->parameter = parameter;
    created->priority = priority;
    created->suspendCount = 1;
    threads.push_back(created);
    thread->host = created;
    return TRUE;
}

s32 OSResumeThread(OSThread* thread) {
    if (!thread || !thread->host) {
        return 0;
    }
    Lock lock(schedulerMutex);
    Current();
    HostThread* target = thread->host;
    const s32 previous = target->suspendCount;
    if (target->suspendCount > 0) {
        --target->suspendCount;
    }
    if (target->suspendCount == 0) {
        target->resumed = true;
        PreemptIfHigher(lock);
    }
    return previous;
}

s32 OSSuspendThread(OSThread* thread) {
    if (!thread || !thread->host) {
        return 0;
    }
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    HostThread* target = thread->host;
    const s32 previous = target->suspendCount++;
    if (target == me) {
        me->state = THREAD_READY;
        Reschedule(lock);
    }
    return previous;
}

BOOL OSJoinThread(OSThread* thread, void** result) {
    if (!thread || !thread->host) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    HostThread* target = thread->host;
    if (target == Current() || !target->resumed) {
        return FALSE;
    }
    while (target->state != THREAD_TERMINATED) {
        if (!Wait(target, lock)) {
            return FALSE;
        }
    }
    if (result) {
        *result = target->result;
    }
    Forget(target);
    thread->host = nullptr;
    lock.unlock();
    // The ended thread has given the turn away and only returns now.
    pthread_join(target->host, nullptr);
    HostDelete(target);
    return TRUE;
}

void OSCancelThread(OSThread* thread) {
    if (!thread || !thread->host) {
        return;
    }
    {
        Lock lock(schedulerMutex);
        HostThread* target = thread->host;
        if (!target->hostStarted) {
            Forget(target);
            HostDelete(target);
            thread->host = nullptr;
            return;
        }
    }
    OSJoinThread(thread, nullptr);
}

BOOL OSIsThreadTerminated(OSThread* thread) {
    if (!thread || !thread->host) {
        return TRUE;
    }
    Lock lock(schedulerMutex);
    return thread->host->state == THREAD_TERMINATED ? TRUE : FALSE;
}

BOOL OSIsThreadSuspended(OSThread* thread) {
    if (!thread || !thread->host) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    return thread->host->suspendCount > 0 ? TRUE : FALSE;
}

void OSYieldThread() {
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    // On the virtual clock time passes while the program waits, so a wait loop
    // that yields until a moment has come always gets there.
    if (!HostGetConfig().realTimeClock) {
        HostAdvanceClock(OS_YIELD_TICKS);
    }
    me->state = THREAD_READY;
    Reschedule(lock);
}

void OSSleepTicks(OSTime ticks) {
    if (ticks <= 0) {
        return;
    }
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    me->state = THREAD_SLEEPING;
    me->wakeTime = OSGetTime() + ticks;
    Reschedule(lock);
}

// ---- Mutexes ---------------------------------------------------------------

void OSInitMutex(OSMutex* mutex) {
    if (mutex) {
        *mutex = OSMutex();
    }
}

void OSLockMutex(OSMutex* mutex) {
    if (!mutex) {
        return;
    }
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    if (mutex->owner == me) {
        ++mutex->count;
        return;
    }
    if (!mutex->owner) {
        mutex->owner = me;
        mutex->count = 1;
        return;
    }
    // The unlocking thread hands the mutex over before it wakes the waiter.
    while (mutex->owner != me) {
        if (!Wait(mutex, lock)) {
            return;
        }
    }
}

void OSUnlockMutex(OSMutex* mutex) {
    if (!mutex) {
        return;
    }
    Lock lock(schedulerMutex);
    if (mutex->owner != Current()) {
        OSReport("OS: OSUnlockMutex by a thread that does not hold the mutex\n");
        return;
    }
    if (--mutex->count > 0) {
        return;
    }
    HandOver(mutex);
    PreemptIfHigher(lock);
}

BOOL OSTryLockMutex(OSMutex* mutex) {
    if (!mutex) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    if (mutex->owner && mutex->owner != me) {
        return FALSE;
    }
    mutex->owner = me;
    ++mutex->count;
    return TRUE;
}

// ---- Conditions ------------------------------------------------------------

void OSInitCond(OSCond* cond) {
    if (cond) {
        *cond = OSCond();
    }
}

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
    if (!cond || !mutex) {
        return;
    }
    Lock lock(schedulerMutex);
    HostThread* me = Current();
    if (mutex->owner != me) {
        OSReport("OS: OSWaitCond by a thread that does not hold the mutex\n");
        return;
    }
    const s32 count = mutex->count;
    HandOver(mutex);
    if (!Wait(cond, lock)) {
        return;
    }
    while (mutex->owner != me) {
        if (!mutex->owner) {
            mutex->owner = me;
            break;
        }
        if (!Wait(mutex, lock)) {
            return;
        }
    }
    mutex->count = count;
}

void OSSignalCond(OSCond* cond) {
    if (!cond) {
        return;
    }
    Lock lock(schedulerMutex);
    ++cond->signals;
    WakeAll(cond);
    PreemptIfHigher(lock);
}

// ---- Message queues --------------------------------------------------------

void OSInitMessageQueue(OSMessageQueue* queue, OSMessage* messages, s32 count) {
    if (!queue) {
        return;
    }
    queue->msgArray = messages;
    queue->msgCount = messages && count > 0 ? count : 0;
    queue->firstIndex = 0;
    queue->usedCount = 0;
}

// Senders wait on the queue's count, receivers on the queue.
BOOL OSSendMessage(OSMessageQueue* queue, OSMessage message, s32 flags) {
    if (!queue) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    while (queue->usedCount >= queue->msgCount) {
        if (!(flags & OS_MESSAGE_BLOCK) || !Wait(&queue->usedCount, lock)) {
            return FALSE;
        }
    }
    queue->msgArray[(queue->firstIndex + queue->usedCount) % queue->msgCount] = message;
    ++queue->usedCount;
    WakeAll(queue);
    PreemptIfHigher(lock);
    return TRUE;
}

BOOL OSReceiveMessage(OSMessageQueue* queue, OSMessage* message, s32 flags) {
    if (!queue) {
        return FALSE;
    }
    Lock lock(schedulerMutex);
    while (queue->usedCount == 0) {
        if (!(flags & OS_MESSAGE_BLOCK) || !Wait(queue, lock)) {
            return FALSE;
        }
    }
    if (message) {
        *message = queue->msgArray[queue->firstIndex];
    }
    queue->firstIndex = (queue->firstIndex + 1) % queue->msgCount;
    --queue->usedCount;
    WakeAll(&queue->usedCount);
    PreemptIfHigher(lock);
    return TRUE;
}

// ---- Host controls ---------------------------------------------------------

int HostOSGetThreadCount() {
    Lock lock(schedulerMutex);
    Current();
    return static_cast<int>(threads.size()) - 1;
}

u64 HostOSGetSwitchCount() {
    Lock lock(schedulerMutex);
    return switchCount;
}

void HostResetThreads() {
    Lock lock(schedulerMutex);
    Current();
    // A case that left a thread behind: it is forgotten (it never runs again).
    if (threads.size() > 1) {
        OSReport("OS: %d thread(s) left unjoined at the reset\n", static_cast<int>(threads.size()) - 1);
    }
    threads.clear();
    threads.push_back(&mainThread);
    running = self;
    self->state = THREAD_RUNNING;
    self->priority = OS_DEFAULT_PRIORITY;
    self->suspendCount = 0;
    switchCount = 0;
    nextWaitSequence = 0;
}
