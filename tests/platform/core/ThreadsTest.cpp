#include "Threads.h"

#include "Exception.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : mBody(std::move(body)) {}
    ~TLambdaThread() override {
        Terminate();
        WaitFor();
    }
    using TThread::Terminated;

protected:
    void Execute() override { mBody(*this); }

private:
    std::function<void(TLambdaThread&)> mBody;
};

TEST(Threads, WaitForOnTheUserInterfaceThreadRunsTheWorkersPendingSynchronize) {
    // The worker blocks inside Synchronize while the user-interface thread
    // is not running its event loop; then the user-interface thread stops the
    // worker and waits for it. WaitFor must run the pending call.
    std::atomic<bool> entering{false};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> told{false};
    TLambdaThread worker([&](TLambdaThread& self) {
        entering = true;
        told = TThread::Synchronize([&] {
            ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            ran = true;
        });
        self.ReturnValue = self.Terminated() ? 7 : 1;
    });
    worker.Start();
    while (!entering.load())
        std::this_thread::yield();
    EXPECT_TRUE(wctest::waitFor([] { return SynchronizePending(); }, wctest::kWaitBoundMs,
                                wctest::WhileWaiting::Nothing));
    EXPECT_FALSE(ran.load()); // still waiting for the user-interface thread
    EXPECT_FALSE(worker.Finished());
    worker.Terminate();
    EXPECT_EQ(worker.WaitFor(), 7);
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(told.load()) << "the worker is told that its call ran";
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_TRUE(worker.Finished());
}

TEST(Threads, StoppingAWorkerThatSynchronizesInALoop) {
    std::atomic<int> calls{0};
    std::atomic<int> told{0};
    TLambdaThread worker([&](TLambdaThread& self) {
        while (!self.Terminated())
            if (TThread::Synchronize([&] { ++calls; })) ++told;
    });
    worker.Start();
    while (calls.load() < 3)
        CheckSynchronize();
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(told.load(), calls.load()) << "every call that ran, and only those, told so";
}

// WaitFor sleeps on the queue's condition, not in polls: the worker's end
// and each call it queues must wake it. Waiters on the user-interface thread
// and on other threads all return, and every call made meanwhile ran on the
// user-interface thread, in order.
TEST(Threads, WaitersWakeForTheWorkersCallsAndItsEnd) {
    std::atomic<bool> release{false};
    std::vector<int> ran; // touched on the user-interface thread only
    TLambdaThread worker([&](TLambdaThread& self) {
        while (!release.load())
            std::this_thread::yield();
        for (int i = 0; i < 20; ++i)
            if (!TThread::Synchronize([&ran, i] { ran.push_back(i); })) return;
        self.ReturnValue = 5;
    });
    worker.Start();
    std::atomic<int> otherResults{0};
    std::vector<std::thread> others;
    for (int i = 0; i < 3; ++i)
        others.emplace_back([&] { otherResults += worker.WaitFor(); });
    release = true;
    EXPECT_EQ(worker.WaitFor(), 5);
    for (std::thread& other : others)
        other.join();
    EXPECT_EQ(otherResults.load(), 15);
    ASSERT_EQ(ran.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ran[size_t(i)], i);
}

TEST(Threads, SynchronizeOnTheUserInterfaceThreadCallsDirectly) {
    bool called = false;
    EXPECT_TRUE(TThread::Synchronize([&] { called = true; }));
    EXPECT_TRUE(called);
}

TEST(Threads, SynchronizeRaisesTheCallsExceptionInTheWorker) {
    QString caught;
    TLambdaThread worker([&](TLambdaThread&) {
        try {
            static_cast<void>(TThread::Synchronize([] { throw EReadError(QStringLiteral("bad")); }));
        } catch (const Exception& e) {
            caught = e.ClassName() + QLatin1Char(':') + e.Message();
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, QStringLiteral("EReadError:bad"));
}

TEST(Threads, QueueDoesNotWaitAndRunsInOrder) {
    std::vector<int> order;
    std::atomic<bool> queued{false};
    TLambdaThread worker([&](TLambdaThread&) {
        for (int i = 0; i < 3; ++i)
            TThread::Queue([&order, i] { order.push_back(i); });
        queued = true;
    });
    worker.Start();
    worker.WaitFor(); // the worker ended without anyone running its calls
    EXPECT_TRUE(queued.load());
    QCoreApplication::processEvents();
    CheckSynchronize();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(Threads, FatalExceptionIsKeptOnTheThreadObject) {
    TLambdaThread worker([](TLambdaThread&) { throw ENOutputFatalException(QStringLiteral("GetClipSize")); });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.HasFatalException());
    EXPECT_EQ(worker.FatalExceptionClassName(), QStringLiteral("ENOutputFatalException"));
    EXPECT_EQ(worker.FatalExceptionMessage(), QStringLiteral("GetClipSize"));
}

TEST(Threads, FreeOnTerminateThreadRunsOnTerminateOnTheUserInterfaceThreadAndDeletesItself) {
    static std::atomic<int> destroyed{0};
    class TSelfFreeing : public TThread {
    public:
        ~TSelfFreeing() override { ++destroyed; }

    protected:
        void Execute() override {}
    };
    destroyed = 0;
    auto* thread = new TSelfFreeing;
    thread->FreeOnTerminate = true;
    bool onMain = false;
    bool terminated = false;
    thread->OnTerminate = [&](TThread*) {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        terminated = true;
    };
    thread->Start();
    wctest::waitFor([&] { return terminated && destroyed.load() != 0; });
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(destroyed.load(), 1);
}

// The tests' own wait: on the user-interface thread it runs what a worker
// hands over with Synchronize (or the worker would never get on); asked to,
// it only looks, and leaves the call pending for the test to see.
TEST(Threads, TheTestsWaitServesSynchronizeUnlessAskedNotTo) {
    std::atomic<bool> ran{false};
    TLambdaThread worker(
        [&](TLambdaThread&) { static_cast<void>(TThread::Synchronize([&] { ran = true; })); });
    worker.Start();
    EXPECT_TRUE(wctest::waitFor([] { return SynchronizePending(); }, wctest::kWaitBoundMs,
                                wctest::WhileWaiting::Nothing));
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(wctest::waitFor([&] { return ran.load(); }));
    worker.WaitFor();
    EXPECT_FALSE(wctest::waitFor([] { return false; }, 1)) << "the bound ends a wait";
}

TEST(Threads, CriticalSectionIsRecursive) {
    TCriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
    std::atomic<bool> otherGot{true};
    std::thread other([&] { otherGot = section.TryEnter(); });
    other.join();
    EXPECT_FALSE(otherGot.load());
    section.Leave();
    std::thread again([&] {
        otherGot = section.TryEnter();
        if (otherGot) section.Leave();
    });
    again.join();
    EXPECT_TRUE(otherGot.load());
}

} // namespace

// A ring between a waiter's look at its work and its wait must not be lost:
// the waiter read the count before the look, so the wait returns at once.
TEST(Threads, ADoorbellRungBeforeTheWaitIsNotLost) {
    TDoorbell bell;
    const uint64_t seen = bell.count();
    std::thread ringer([&] { bell.ring(); });
    ringer.join();
    bell.wait(seen); // would block for ever if the ring were lost
    EXPECT_TRUE(bell.waitFor(seen, std::chrono::hours(1)));
    EXPECT_FALSE(bell.waitFor(bell.count(), std::chrono::milliseconds(0)));
}

TEST(Threads, QueuingACallRingsTheThreadStateBell) {
    const uint64_t seen = ThreadStateBell().count();
    std::atomic<bool> ran{false};
    std::thread worker([&] { TThread::Queue([&] { ran = true; }); });
    worker.join();
    EXPECT_TRUE(ThreadStateBell().waitFor(seen, std::chrono::hours(1)));
    CheckSynchronize();
    EXPECT_TRUE(ran.load());
}

// A state another thread makes hold and rings for is seen without waiting
// for the next look (the step here is an hour); a state that never holds
// gives up at the deadline.
TEST(Threads, WaitingForAThreadStateEndsAtTheRingOrTheDeadline) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        done = true;
        ThreadStateBell().ring();
    });
    int between = 0;
    EXPECT_TRUE(WaitForThreadState([&] { return done.load(); },
                                   std::chrono::steady_clock::now() + std::chrono::hours(1),
                                   std::chrono::hours(1), [&] { ++between; }));
    worker.join();
    EXPECT_LE(between, 1);
    EXPECT_FALSE(
        WaitForThreadState([] { return false; }, std::chrono::steady_clock::now(), std::chrono::hours(1)));
}

// The end of the event loop runs the calls still waiting for it, and their
// workers hear that they ran. After it nothing serves a worker's Synchronize
// but a WaitFor of the user-interface thread: a call made without one is
// dropped and says so, which ends a worker's loop at once (a WaitFor begun
// after its thread ended still runs its OnTerminate); and the program ends
// even with a worker still waiting on the threads' bell. Each case is a
// program of its own (the loop ends once per process), which must end within
// the bound: a hang is the fault.
TEST(Threads, AfterTheEventLoopEndedNoWorkerHoldsUpTheExit) {
    struct Case {
        const char* mode;
        const char* printed;
    };
    const Case cases[] = {
        {"pending-at-quit", "pending ran=1 ended=1 told=1"},
        {"synchronize-after-loop", "returned ran=0 tries=1"},
        {"waitfor-after-loop", "onterminate ran=1"},
        {"waitfor-after-end", "onterminate ran=1"},
        {"exit-while-waiting", "exiting"},
    };
    for (const Case& c : cases) {
        QString output;
        EXPECT_TRUE(wctest::runProgram(wctest::testsBinDir() + QStringLiteral("/ThreadsExitProbe"),
                                       {QString::fromLatin1(c.mode)}, &output, 20000))
            << c.mode << ": " << qPrintable(output);
        EXPECT_TRUE(output.contains(QLatin1String(c.printed))) << c.mode << ": " << qPrintable(output);
    }
}
