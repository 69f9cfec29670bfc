#pragma once
// Utils::CThread<T>: runs T's cycle on a thread of its own.
//
// T provides bool beforeStartThread(), bool doThread() and void afterThread().
// The thread runs beforeStartThread; when it returns true, doThread while the
// running flag is set and doThread returns true; then afterThread in every
// case, and clears the running flag. The thread holds a reference to its
// wrapper, so the object outlives the thread even when the owner lets go
// after a bounded wait.

#include "Log.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Utils {

template <class T>
class CThread : public std::enable_shared_from_this<CThread<T>> {
public:
    template <class... Args>
    explicit CThread(Args&&... args) : mObject(std::forward<Args>(args)...) {}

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
        try {
            auto self = this->shared_from_this();
            std::thread([self] { self->threadProc(); }).detach();
            return true;
        } catch (...) {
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
        mRunning = 0;
        std::lock_guard lock(mMutex);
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
