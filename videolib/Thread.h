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
// The threads are detached, so at process exit (or when the library is
// unloaded) one may still be closing its decoder while the library's statics
// are destroyed. LiveThreads counts them, and its destructor, which runs
// before those statics go, waits for the last one to finish.

#include "Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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

    // A thread counts from its start to its very end; its running flag is
    // listed only while its wrapper is surely alive.
    void enter(std::atomic<int32_t>* running) {
        std::lock_guard lock(mMutex);
        mRunning.push_back(running);
        ++mCount;
    }

    void forgetFlag(std::atomic<int32_t>* running) {
        std::lock_guard lock(mMutex);
        if (auto it = std::find(mRunning.begin(), mRunning.end(), running); it != mRunning.end())
            mRunning.erase(it);
    }

    // Notifies under the lock: once the destructor sees zero it may free
    // the mutex, and a thread past its unlock no longer touches it.
    void leave() {
        std::lock_guard lock(mMutex);
        if (--mCount == 0) mIdle.notify_all();
    }

    ~LiveThreads() {
        std::unique_lock lock(mMutex);
        // Threads nobody stopped end their cycle too; the wait is bounded
        // so a wedged decoder cannot hang the exit for ever.
        for (std::atomic<int32_t>* running : mRunning)
            running->store(0);
        mIdle.wait_for(lock, std::chrono::seconds(10), [this] { return mCount == 0; });
    }

private:
    // The timer is used by every thread as it starts: built first, it is
    // destroyed after the wait.
    LiveThreads() { CTimer::instance(); }

    std::mutex mMutex;
    std::condition_variable mIdle;
    std::vector<std::atomic<int32_t>*> mRunning;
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
        live.enter(&mRunning);
        try {
            auto self = this->shared_from_this();
            std::thread([self, &live]() mutable {
                self->threadProc();
                live.forgetFlag(&self->mRunning);
                // The last reference may be this one: the object's own
                // clean-up belongs inside the wait too.
                self.reset();
                live.leave();
            }).detach();
            return true;
        } catch (...) {
            live.forgetFlag(&mRunning);
            live.leave();
            mRunning = 0;
            std::lock_guard lock(mMutex);
            mFinished = true;
            return false;
        }
    }

    // Clears the running flag; the thread ends after its current cycle.
    void stop() { mRunning = 0; }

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
