#include "Threads.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <deque>

namespace {

struct TSyncCall {
    std::function<void()> method;
    bool wait = false;
    bool done = false;
    std::exception_ptr error;
};

// Pending calls for the user-interface thread, in the order they were made.
struct TSyncQueue {
    std::mutex lock;
    // Signalled when a call was queued, a call finished or a thread ended.
    std::condition_variable changed;
    std::deque<std::shared_ptr<TSyncCall>> calls;
};

TSyncQueue& syncQueue() {
    static TSyncQueue queue;
    return queue;
}

void wakeWaiters() {
    TSyncQueue& q = syncQueue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.changed.notify_all();
    }
    ThreadStateBell().ring();
}

void postToMainThread() {
    // The event loop of the user-interface thread runs the pending calls.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

void enqueue(const std::shared_ptr<TSyncCall>& call) {
    TSyncQueue& q = syncQueue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.calls.push_back(call);
        q.changed.notify_all();
    }
    ThreadStateBell().ring();
    postToMainThread();
}

} // namespace

TDoorbell& ThreadStateBell() {
    static TDoorbell bell;
    return bell;
}

bool WaitForThreadState(const std::function<bool()>& Done, std::chrono::steady_clock::time_point Deadline,
                        std::chrono::milliseconds Step, const std::function<void()>& Between) {
    TDoorbell& bell = ThreadStateBell();
    for (;;) {
        // Read before the look: a ring after it ends the wait at once.
        const uint64_t seen = bell.count();
        if (Done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= Deadline) return false;
        bell.waitFor(seen, std::min(Step, std::chrono::ceil<std::chrono::milliseconds>(Deadline - now)));
        if (Between) Between();
    }
}

bool IsMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

bool SynchronizePending() {
    TSyncQueue& q = syncQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return !q.calls.empty();
}

bool CheckSynchronize() {
    if (!IsMainThread()) return false;
    TSyncQueue& q = syncQueue();
    bool ran = false;
    for (;;) {
        std::shared_ptr<TSyncCall> call;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            if (q.calls.empty()) break;
            call = q.calls.front();
            q.calls.pop_front();
        }
        try {
            call->method();
        } catch (...) {
            call->error = std::current_exception();
        }
        ran = true;
        std::lock_guard<std::mutex> guard(q.lock);
        call->done = true;
        q.changed.notify_all();
    }
    return ran;
}

void TThread::Synchronize(const std::function<void()>& method) {
    if (IsMainThread()) {
        method();
        return;
    }
    auto call = std::make_shared<TSyncCall>();
    call->method = method;
    call->wait = true;
    enqueue(call);
    TSyncQueue& q = syncQueue();
    std::unique_lock<std::mutex> guard(q.lock);
    q.changed.wait(guard, [&] { return call->done; });
    if (call->error) std::rethrow_exception(call->error);
}

void TThread::Queue(std::function<void()> method) {
    if (IsMainThread()) {
        // Already where it must run (or nothing would ever pump the queue).
        method();
        return;
    }
    auto call = std::make_shared<TSyncCall>();
    call->method = std::move(method);
    enqueue(call);
}

TThread::~TThread() {
    if (mThread.joinable()) {
        if (mThread.get_id() == std::this_thread::get_id()) {
            // Freed by its own thread (FreeOnTerminate).
            mThread.detach();
        } else {
            Terminate();
            WaitFor();
            mThread.join();
        }
    }
}

void TThread::Start() {
    bool expected = false;
    if (!mStarted.compare_exchange_strong(expected, true)) return;
    // The new thread waits for the handle to be stored: a self-freeing thread
    // may otherwise end and free itself while Start is still writing it.
    std::lock_guard<std::mutex> guard(mStateLock);
    mThread = std::thread([this] { Run(); });
}

void TThread::Run() {
    { std::lock_guard<std::mutex> guard(mStateLock); }
    try {
        Execute();
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> guard(mStateLock);
        mHasFatal = true;
        mFatalClass = ExceptionClassName(e);
        mFatalMessage = ExceptionMessage(e);
    } catch (...) {
        std::lock_guard<std::mutex> guard(mStateLock);
        mHasFatal = true;
        mFatalClass = QStringLiteral("Exception");
        mFatalMessage = QStringLiteral("Unknown exception");
    }
    if (OnTerminate) {
        try {
            Synchronize([this] { OnTerminate(this); });
        } catch (...) {
            // Nothing may escape a thread.
        }
    }
    const bool freeSelf = FreeOnTerminate.load();
    mFinished.store(true);
    wakeWaiters();
    if (freeSelf) delete this;
}

int TThread::WaitFor() {
    if (!mStarted.load()) return ReturnValue.load();
    if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id()) return ReturnValue.load();
    TSyncQueue& q = syncQueue();
    const bool mainThread = IsMainThread() && QCoreApplication::instance();
    while (!mFinished.load()) {
        if (mainThread) CheckSynchronize();
        std::unique_lock<std::mutex> guard(q.lock);
        if (mFinished.load()) break;
        if (mainThread && !q.calls.empty()) continue;
        q.changed.wait_for(guard, std::chrono::milliseconds(20));
    }
    return ReturnValue.load();
}

bool TThread::HasFatalException() const {
    std::lock_guard<std::mutex> guard(mStateLock);
    return mHasFatal;
}

QString TThread::FatalExceptionClassName() const {
    std::lock_guard<std::mutex> guard(mStateLock);
    return mFatalClass;
}

QString TThread::FatalExceptionMessage() const {
    std::lock_guard<std::mutex> guard(mStateLock);
    return mFatalMessage;
}
