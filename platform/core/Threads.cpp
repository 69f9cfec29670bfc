#include "Threads.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

namespace {

struct TSyncCall {
    std::function<void()> method;
    // The user-interface thread took the call and runs it: its caller waits
    // for done, whatever happens to the queue meanwhile.
    bool taken = false;
    bool done = false;
    std::exception_ptr error;
};

// Pending calls for the user-interface thread, in the order they were made.
struct TSyncQueue {
    std::mutex lock;
    // Signalled when a call was queued, a call finished, a thread ended or
    // the queue closed.
    std::condition_variable changed;
    std::deque<std::shared_ptr<TSyncCall>> calls;
    // Set when the application's event loop ended (or the application object
    // went without one), once the calls pending then were taken to run: from
    // then on only a WaitFor of the user-interface thread serves calls, and a
    // worker's call that finds none is dropped.
    bool closed = false;
    // WaitFor calls of the user-interface thread that serve the queue now.
    int serving = 0;
    // The thread of the last application object.
    std::thread::id uiThread;
};

TSyncQueue& syncQueue() {
    // Never destroyed: a worker that outlives main() may still touch it while
    // exit() runs the static destructors, and destroying a condition variable
    // someone waits on never returns.
    static TSyncQueue* queue = new TSyncQueue;
    return *queue;
}

void wakeWaiters() {
    TSyncQueue& q = syncQueue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.changed.notify_all();
    }
    ThreadStateBell().ring();
}

// Whether a worker's call can still be served; under q.lock.
bool servedLocked(const TSyncQueue& q) {
    return !q.closed || q.serving > 0;
}

// Queues the call unless nobody can serve it any more; false when dropped.
bool enqueue(const std::shared_ptr<TSyncCall>& call) {
    TSyncQueue& q = syncQueue();
    {
        std::lock_guard<std::mutex> guard(q.lock);
        if (!servedLocked(q)) return false;
        q.calls.push_back(call);
        q.changed.notify_all();
        // Under the lock: the application object cannot go meanwhile (its
        // destruction closes the queue under the same lock first). The event
        // loop of the user-interface thread runs the pending calls.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    }
    ThreadStateBell().ring();
    return true;
}

// Runs a call the user-interface thread took, and releases its caller.
void runTaken(const std::shared_ptr<TSyncCall>& call) {
    try {
        call->method();
    } catch (...) {
        call->error = std::current_exception();
    }
    TSyncQueue& q = syncQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    call->done = true;
    q.changed.notify_all();
}

// The event loop ended, on the user-interface thread: the calls pending now
// still have it and run here, and later calls of workers are dropped unless a
// WaitFor serves. Taken in the same step as the close, so that no waiting
// caller mistakes its call for one nobody will run.
void closeQueue() {
    TSyncQueue& q = syncQueue();
    std::deque<std::shared_ptr<TSyncCall>> pending;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        q.closed = true;
        pending.swap(q.calls);
        for (const auto& call : pending)
            call->taken = true;
        q.changed.notify_all();
    }
    for (const auto& call : pending)
        runTaken(call);
    ThreadStateBell().ring();
}

// A new application object opens the queue again and watches its loop.
void watchApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    {
        TSyncQueue& q = syncQueue();
        std::lock_guard<std::mutex> guard(q.lock);
        q.closed = false;
        q.uiThread = std::this_thread::get_id();
    }
    QObject::connect(
        app, &QCoreApplication::aboutToQuit, app, [] { closeQueue(); }, Qt::DirectConnection);
    qAddPostRoutine(closeQueue);
}

// Where a call of the current thread goes.
enum class TRoute { RunHere, Queue, Drop };

TRoute routeOfCall() {
    if (!IsMainThread()) return TRoute::Queue;
    if (QCoreApplication::instance()) return TRoute::RunHere;
    // No application object: run at once, unless one existed and this is not
    // its thread (a worker still running after the application went).
    TSyncQueue& q = syncQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return q.closed && q.uiThread != std::this_thread::get_id() ? TRoute::Drop : TRoute::RunHere;
}

// Whether the caller is the user-interface thread of a living application,
// the one a WaitFor serves the queue on.
bool onUserInterfaceThread() {
    return IsMainThread() && QCoreApplication::instance();
}

// Counts a WaitFor of the user-interface thread as serving the queue.
class TServingScope {
public:
    explicit TServingScope(bool Serving) : mServing(Serving) {
        if (!mServing) return;
        std::lock_guard<std::mutex> guard(syncQueue().lock);
        ++syncQueue().serving;
    }
    ~TServingScope() {
        if (!mServing) return;
        TSyncQueue& q = syncQueue();
        std::lock_guard<std::mutex> guard(q.lock);
        --q.serving;
        q.changed.notify_all();
    }
    TServingScope(const TServingScope&) = delete;
    TServingScope& operator=(const TServingScope&) = delete;

private:
    bool mServing;
};

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchApplication)

TDoorbell& ThreadStateBell() {
    // Never destroyed, for the same reason as the queue.
    static TDoorbell* bell = new TDoorbell;
    return *bell;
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

bool EventLoopEnded() {
    TSyncQueue& q = syncQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    return q.closed;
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
            call->taken = true;
        }
        runTaken(call);
        ran = true;
    }
    return ran;
}

bool TThread::Synchronize(const std::function<void()>& method) {
    const TRoute route = routeOfCall();
    if (route == TRoute::RunHere) {
        method();
        return true;
    }
    if (route == TRoute::Drop) return false;
    auto call = std::make_shared<TSyncCall>();
    call->method = method;
    if (!enqueue(call)) return false;
    TSyncQueue& q = syncQueue();
    std::unique_lock<std::mutex> guard(q.lock);
    q.changed.wait(guard, [&] { return call->done || (!call->taken && !servedLocked(q)); });
    if (!call->done) {
        // The loop ended and the WaitFor that served the queue returned: the
        // call would wait for good.
        q.calls.erase(std::remove(q.calls.begin(), q.calls.end(), call), q.calls.end());
        return false;
    }
    if (!call->error) return true;
    // The caller takes the error out of the shared call before raising it:
    // the user-interface thread may drop its copy of the call at any moment,
    // and the exception then ends where it is handled, never on a thread that
    // let it go (the count of an exception's owners lives inside the C++
    // runtime, where the thread checker cannot see it order anything).
    const std::exception_ptr error = std::exchange(call->error, nullptr);
    guard.unlock();
    std::rethrow_exception(error);
}

void TThread::Queue(std::function<void()> method) {
    const TRoute route = routeOfCall();
    if (route == TRoute::RunHere) {
        // Already where it must run (or nothing would ever pump the queue).
        method();
        return;
    }
    if (route == TRoute::Drop) return;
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
            // Not WaitFor: an OnTerminate left unserved may reach members of
            // the derived thread, gone by now.
            waitUntilFinished();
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
            // Dropped only when nothing serves the user-interface thread any
            // more: the thread ends either way, and a WaitFor of that thread
            // (after the event loop, one begun just after this thread ended)
            // runs the handler there.
            if (!Synchronize([this] { OnTerminate(this); })) mTerminateUnserved.store(true);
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
    if (!waitUntilFinished()) return ReturnValue.load();
    if (onUserInterfaceThread() && mTerminateUnserved.exchange(false) && OnTerminate) {
        try {
            OnTerminate(this);
        } catch (...) {
            // As from the worker's hand-over: the handler's error stays there.
        }
    }
    return ReturnValue.load();
}

bool TThread::waitUntilFinished() {
    if (!mStarted.load()) return false;
    if (mThread.joinable() && mThread.get_id() == std::this_thread::get_id()) return false;
    TSyncQueue& q = syncQueue();
    const bool mainThread = onUserInterfaceThread();
    const TServingScope serving(mainThread);
    // No polling: the thread's end (Run rings after setting mFinished) and
    // each call queued for the user-interface thread notify under q.lock, so
    // the waiter wakes at once for either and sleeps otherwise.
    while (!mFinished.load()) {
        if (mainThread) CheckSynchronize();
        std::unique_lock<std::mutex> guard(q.lock);
        q.changed.wait(guard, [&] { return mFinished.load() || (mainThread && !q.calls.empty()); });
    }
    return true;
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
