#pragma once
// Utils::CThread<T>: runs T's cycle on a thread of its own.
//
// T provides bool beforeStartThread(), bool doThread() and void afterThread().
// The thread runs beforeStartThread; when it returns true, doThread while the
// running flag is set and doThread returns true; then afterThread in every
// case, and clears the running flag. The thread holds a reference to its
// wrapper, so the object outlives the thread even when the owner lets go
// after a bounded wait.
//
// A T whose cycle may block until it is woken provides void wake(): stop()
// calls it after clearing the running flag, so that the thread sees the flag.
//
// At process exit (or when the library is unloaded) a thread may still be
// closing its decoder while the library's statics are destroyed. LiveThreads
// counts them, and its destructor, which runs before those statics go, waits
// for the last one to finish and joins it, so that no thread still runs the
// library's code when it is unmapped.

#include "Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Utils {

class LiveThreads {
public:
    static LiveThreads& instance() {
        static LiveThreads threads;
        return threads;
    }

    // A thread counts from its start to its very end; its running flag (and
    // what wakes it from a blocking wait) is listed only while its wrapper is
    // surely alive.
    void enter(std::atomic<int32_t>* running, std::function<void()> wake) {
        std::lock_guard lock(mMutex);
        mRunning.push_back({running, std::move(wake)});
        ++mCount;
    }

    // Threads started and not yet past all of their work.
    int count() {
        std::lock_guard lock(mMutex);
        return mCount;
    }

    void forgetFlag(std::atomic<int32_t>* running) {
        std::lock_guard lock(mMutex);
        if (auto it = std::find_if(mRunning.begin(), mRunning.end(),
                                   [running](const Listed& l) { return l.running == running; });
            it != mRunning.end())
            mRunning.erase(it);
    }

    // Notifies under the lock: once the destructor sees zero it may free
    // the mutex, and a thread past its unlock no longer touches it. `left`
    // marks the thread as past all of its work.
    void leave(const std::shared_ptr<std::atomic<bool>>& left) {
        std::lock_guard lock(mMutex);
        left->store(true);
        if (--mCount == 0) mIdle.notify_all();
    }

    // A thread that has left still returns through the standard library,
    // which destroys the thread's state with this library's code: such a
    // thread is joined (at the next start, or before the library goes), never
    // left running while the library is unloaded.
    void adopt(std::thread thread, std::shared_ptr<std::atomic<bool>> left) {
        std::lock_guard lock(mMutex);
        joinLeftLocked();
        mThreads.push_back({std::move(thread), std::move(left)});
    }

    ~LiveThreads() {
        std::unique_lock lock(mMutex);
        // Threads nobody stopped end their cycle too; the wait is bounded
        // so a wedged decoder cannot hang the exit for ever.
        for (Listed& listed : mRunning) {
            listed.running->store(0);
            if (listed.wake) listed.wake();
        }
        mIdle.wait_for(lock, std::chrono::seconds(10), [this] { return mCount == 0; });
        joinLeftLocked();
        // A wedged one (it never left) is let go, as before.
        for (Record& r : mThreads)
            r.thread.detach();
    }

private:
    // The timer is used by every thread as it starts: built first, it is
    // destroyed after the wait.
    LiveThreads() { CTimer::instance(); }

    struct Record {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> left;
    };
    struct Listed {
        std::atomic<int32_t>* running;
        std::function<void()> wake;
    };

    // Joins the threads that have left; none of them takes the mutex again.
    void joinLeftLocked() {
        for (auto it = mThreads.begin(); it != mThreads.end();) {
            if (it->left->load()) {
                it->thread.join();
                it = mThreads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mMutex;
    std::condition_variable mIdle;
    std::vector<Listed> mRunning;
    std::vector<Record> mThreads;
    int mCount = 0;
};

template <class T> class CThread : public std::enable_shared_from_this<CThread<T>> {
public:
    template <class... Args> explicit CThread(Args&&... args) : mObject(std::forward<Args>(args)...) {}

    T& object() { return mObject; }
    const T& object() const { return mObject; }

    bool isRunning() const { return mRunning.load() != 0; }
    std::atomic<int32_t>& runningFlag() { return mRunning; }

    // Sets the running flag and starts the thread; false (flag cleared) when
    // no thread could be created.
    bool start() {
        {
            std::lock_guard lock(mMutex);
            mFinished = false;
        }
        mRunning = 1;
        LiveThreads& live = LiveThreads::instance();
        live.enter(&mRunning, [this] { wakeObject(); });
        auto left = std::make_shared<std::atomic<bool>>(false);
        try {
            auto self = this->shared_from_this();
            live.adopt(std::thread([self, &live, left]() mutable {
                           self->threadProc();
                           live.forgetFlag(&self->mRunning);
                           // The last reference may be this one: the object's own
                           // clean-up belongs inside the wait too.
                           self.reset();
                           live.leave(left);
                       }),
                       left);
            return true;
        } catch (...) {
            live.forgetFlag(&mRunning);
            live.leave(left);
            mRunning = 0;
            std::lock_guard lock(mMutex);
            mFinished = true;
            return false;
        }
    }

    // Clears the running flag; the thread ends after its current cycle.
    void stop() {
        mRunning = 0;
        wakeObject();
    }

    // Waits for the thread to end, at most timeoutMs (negative: no bound).
    bool waitFor(int timeoutMs) {
        std::unique_lock lock(mMutex);
        if (timeoutMs < 0) {
            mDone.wait(lock, [this] { return mFinished; });
            return true;
        }
        return mDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mFinished; });
    }

private:
    void wakeObject() {
        if constexpr (requires(T & t) { t.wake(); }) mObject.wake();
    }

    void threadProc() {
        try {
            if (mObject.beforeStartThread()) {
                CTimer::instance().threadStarted();
                while (mRunning.load() && mObject.doThread()) {
                }
            }
        } catch (...) {
        }
        try {
            mObject.afterThread();
        } catch (...) {
        }
        // Cleared together under the lock: a start() that sees the flag
        // clear must not have its thread reported finished by this one.
        std::lock_guard lock(mMutex);
        mRunning = 0;
        mFinished = true;
        mDone.notify_all();
    }

    T mObject;
    std::atomic<int32_t> mRunning{0};
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = true;
};

} // namespace Utils
