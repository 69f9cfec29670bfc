// A program whose workers act after its event loop has ended, as the
// program's own downloads and checks may at exit. ThreadsTest runs it with a
// bound: a run that does not end within it hangs at exit.
//
//   ThreadsExitProbe synchronize-after-loop   a self-freeing worker with an
//       OnTerminate hands over in a loop once the loop has ended; prints
//       whether the call ran and how often the worker tried
//   ThreadsExitProbe pending-at-quit          a worker's call waits in the
//       queue when the loop ends; prints whether it ran, on which thread, by
//       then, whether it saw the loop ended, and what the worker was told
//   ThreadsExitProbe waitfor-after-loop       after the loop, WaitFor on the
//       user-interface thread still serves a worker's OnTerminate
//   ThreadsExitProbe waitfor-after-end        the same when the worker ended
//       before the wait began
//   ThreadsExitProbe exit-while-waiting       main returns while a worker
//       still waits on the threads' own bell

#include "Threads.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

class TProbeThread : public TThread {
public:
    explicit TProbeThread(std::function<void()> Body) : mBody(std::move(Body)) {}

protected:
    void Execute() override { mBody(); }

private:
    std::function<void()> mBody;
};

void endTheLoop(QCoreApplication& App) {
    QTimer::singleShot(0, &App, &QCoreApplication::quit);
    QCoreApplication::exec();
}

bool onUserInterfaceThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("synchronize-after-loop")) {
        endTheLoop(app);
        std::atomic<int> ran{0};
        std::atomic<int> tries{0};
        std::atomic<bool> returned{false};
        auto* worker = new TProbeThread([&] {
            // Goes on while its calls run, as the program's workers do: a
            // dropped call that told "ran" would keep it here for good.
            do
                ++tries;
            while (TThread::Synchronize([&] { ran = onUserInterfaceThread() ? 1 : 2; }) && tries < 1000);
            returned = true;
            ThreadStateBell().ring();
        });
        worker->FreeOnTerminate = true;
        worker->OnTerminate = [](TThread*) {};
        worker->Start();
        // The worker's own OnTerminate Synchronize may still be under way when
        // main returns: that is the case that must not hang.
        WaitForThreadState([&] { return returned.load(); }, std::chrono::steady_clock::time_point::max(),
                           std::chrono::milliseconds(100));
        std::printf("returned ran=%d tries=%d\n", ran.load(), tries.load());
        return 0;
    }
    if (mode == QLatin1String("pending-at-quit")) {
        std::atomic<int> ran{0};
        std::atomic<int> ended{0};
        std::atomic<int> told{-1};
        TProbeThread worker([&] {
            const bool tellsRan = TThread::Synchronize([&] {
                ran = onUserInterfaceThread() ? 1 : 2;
                ended = EventLoopEnded() ? 1 : 0;
            });
            told = tellsRan ? 1 : 0;
            ThreadStateBell().ring();
        });
        QTimer::singleShot(0, &app, [&] {
            worker.Start();
            // Looks only: the call stays in the queue.
            WaitForThreadState([] { return SynchronizePending(); },
                               std::chrono::steady_clock::time_point::max(), std::chrono::milliseconds(100));
            // The loop's next turn would run it; without that turn only the
            // end of the loop can.
            QCoreApplication::removePostedEvents(&app, QEvent::MetaCall);
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        const int ranByTheEnd = ran.load();
        // Nothing serves the queue here: the worker hears back only from the
        // end of the loop.
        WaitForThreadState([&] { return told.load() >= 0; }, std::chrono::steady_clock::time_point::max(),
                           std::chrono::milliseconds(100));
        worker.WaitFor();
        std::printf("pending ran=%d ended=%d told=%d\n", ranByTheEnd, ended.load(), told.load());
        return 0;
    }
    if (mode == QLatin1String("waitfor-after-loop") || mode == QLatin1String("waitfor-after-end")) {
        endTheLoop(app);
        std::atomic<int> ran{0};
        TProbeThread worker([] {});
        worker.OnTerminate = [&](TThread*) { ran = onUserInterfaceThread() ? 1 : 2; };
        worker.Start();
        // The worker's hand-over finds nothing serving yet, and the worker
        // ends, before the wait begins.
        if (mode == QLatin1String("waitfor-after-end"))
            while (!worker.Finished())
                QThread::yieldCurrentThread();
        worker.WaitFor();
        std::printf("onterminate ran=%d\n", ran.load());
        return 0;
    }
    if (mode == QLatin1String("exit-while-waiting")) {
        endTheLoop(app);
        std::atomic<bool> waiting{false};
        auto* worker = new TProbeThread([&] {
            waiting = true;
            // For good: the worker is still waiting when exit() runs the
            // static destructors.
            for (;;)
                ThreadStateBell().wait(ThreadStateBell().count());
        });
        worker->FreeOnTerminate = true;
        worker->Start();
        while (!waiting.load())
            QThread::yieldCurrentThread();
        std::printf("exiting\n");
        return 0;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
