#pragma once
// Worker threads and the hand-over to the user-interface thread.
//
// The user-interface thread is the thread of the QCoreApplication instance.
// Workers reach it only through Synchronize (blocking) or Queue (fire and
// forget). The pending calls run when the user-interface thread returns to
// its event loop, or while it waits for a worker in TThread::WaitFor: so a
// user-interface thread that stops a worker which is itself inside
// Synchronize never deadlocks.
//
// When the application's event loop ends (or its object goes without one),
// the user-interface thread runs the calls still pending there and then. From
// then on nothing serves the calls but a WaitFor of the user-interface
// thread: a worker's call made while none runs is dropped, and Synchronize
// says so. A worker whose last act is a Synchronize, such as OnTerminate,
// thus never waits for good, and the program's exit never waits for it.
//
// Without a QCoreApplication (tools, some tests) there is no user-interface
// thread to hand over to and both calls run the function directly.

#include "Doorbell.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// True on the user-interface thread (and anywhere when there is no application object).
bool IsMainThread();

// Runs every pending Synchronize/Queue call; only on the user-interface thread
// (does nothing elsewhere). Returns whether anything ran.
bool CheckSynchronize();

// Whether a Synchronize/Queue call waits for the user-interface thread.
bool SynchronizePending();

// Whether the application's event loop has ended: a call run as it ends
// opens no window and no link then, as the user has just closed the program.
bool EventLoopEnded();

// Rung when a Synchronize/Queue call is queued, when a thread ends, and by
// worker threads whose state another thread waits for: a waiter that polls
// (and runs the pending calls) wakes at once instead of at its next poll.
TDoorbell& ThreadStateBell();

// Waits until Done holds (true) or Deadline passes (false). Whoever makes
// Done hold rings ThreadStateBell, so the answer is seen at once; Between
// (may be empty) runs after each wake, and at least every Step (the
// user-interface thread runs its pending calls and events there).
bool WaitForThreadState(const std::function<bool()>& Done, std::chrono::steady_clock::time_point Deadline,
                        std::chrono::milliseconds Step, const std::function<void()>& Between = {});

// Recursive critical section: the scene and the clip libraries take a lock
// again from code that runs while they hold it (a frame callback calling back).
class TCriticalSection {
public:
    void Enter() { mMutex.lock(); }
    void Leave() { mMutex.unlock(); }
    bool TryEnter() { return mMutex.try_lock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    // BasicLockable, for std::lock_guard / std::unique_lock.
    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex mMutex;
};

class TThread {
public:
    // The thread waits for Start. A subclass whose constructor takes a
    // "create suspended" flag calls Start at the end of its own constructor
    // when the flag is false: starting here would run Execute before the
    // subclass exists.
    TThread() = default;
    // Stops and waits for a running thread that does not free itself. A
    // subclass whose Execute uses its own members stops the thread in its own
    // destructor first (Terminate, WaitFor), while those members still exist.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Resume() { Start(); }
    // Asks Execute to end; it polls Terminated().
    void Terminate() { mTerminated.store(true); }
    bool Terminated() const { return mTerminated.load(); }
    bool Finished() const { return mFinished.load(); }
    bool Started() const { return mStarted.load(); }
    // Waits until Execute (and OnTerminate) returned; gives ReturnValue. On the
    // user-interface thread, pending Synchronize calls keep running meanwhile,
    // and after the event loop ended it runs OnTerminate itself when the
    // thread ended before this wait began to serve. Not for a thread that
    // frees itself.
    int WaitFor();

    // Runs method on the user-interface thread and waits for it; an exception
    // raised by the function is raised again in the caller. True when it ran;
    // false when it was dropped because nothing serves the user-interface
    // thread any more (the event loop ended): that is for good, so a worker
    // that depends on the call stops instead of going on with what it had.
    [[nodiscard]] static bool Synchronize(const std::function<void()>& method);
    // Queue on the user-interface thread without waiting; on the
    // user-interface thread itself the method runs at once. An exception of a
    // queued call is swallowed (nothing waits for it).
    static void Queue(std::function<void()> method);

    // Deleted by its own thread after OnTerminate when set before Start.
    std::atomic<bool> FreeOnTerminate{false};
    std::atomic<int> ReturnValue{0};
    // Runs on the user-interface thread (through Synchronize) once Execute ended.
    std::function<void(TThread*)> OnTerminate;

    // The exception that ended Execute, kept for the user interface to show.
    bool HasFatalException() const;
    QString FatalExceptionClassName() const;
    QString FatalExceptionMessage() const;

protected:
    virtual void Execute() = 0;

private:
    void Run();
    // Waits for the thread's end, serving the user-interface thread's calls
    // meanwhile when on it; false when there is nothing to wait for (never
    // started, or the thread itself).
    bool waitUntilFinished();

    std::thread mThread;
    std::atomic<bool> mTerminated{false};
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mFinished{false};
    // OnTerminate's hand-over found nothing serving the user-interface
    // thread; a WaitFor of that thread runs it then.
    std::atomic<bool> mTerminateUnserved{false};
    mutable std::mutex mStateLock;
    bool mHasFatal = false;
    QString mFatalClass;
    QString mFatalMessage;
};
