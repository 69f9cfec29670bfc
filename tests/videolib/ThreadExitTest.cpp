// The library's worker threads are detached. A process that exits while one
// is still finishing (a clip closing its decoder after a bounded stop wait
// ran out) must wait for it rather than tear the library down beneath it.
#include "Thread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Writes the marker in its last step, slowly, after the exit has begun.
struct SlowCloser {
    std::string marker;
    bool loopUntilStopped = false;
    bool beforeStartThread() { return true; }
    bool doThread() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return loopUntilStopped;
    }
    void afterThread() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (FILE* f = std::fopen(marker.c_str(), "w")) std::fclose(f);
    }
};

// Starts the thread in a child process that exits at once; returns the
// child's exit status and whether the thread finished its last step.
std::pair<int, bool> exitWhileThreadRuns(bool loopUntilStopped, bool stopFirst) {
    const std::string marker = testing::TempDir() + "thread-exit-" + std::to_string(getpid()) +
                               (loopUntilStopped ? "-loop" : "-once") + (stopFirst ? "-stopped" : "");
    std::remove(marker.c_str());
    const pid_t child = fork();
    if (child == 0) {
        auto thread = std::make_shared<Utils::CThread<SlowCloser>>();
        thread->object().marker = marker;
        thread->object().loopUntilStopped = loopUntilStopped;
        thread->start();
        if (stopFirst) thread->stop();
        thread.reset();
        std::exit(7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool finished = std::remove(marker.c_str()) == 0;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, finished};
}

} // namespace

TEST(ThreadExitTest, ExitWaitsForDetachedThreadsToFinish) {
    struct Case {
        bool loopUntilStopped;
        bool stopFirst;
    };
    // A thread asked to stop, one that ends by itself, and one nobody
    // stopped: the exit clears its flag and still waits for its last step.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
        const auto [code, finished] = exitWhileThreadRuns(c.loopUntilStopped, c.stopFirst);
        EXPECT_EQ(code, 7) << c.loopUntilStopped << c.stopFirst;
        EXPECT_TRUE(finished) << c.loopUntilStopped << c.stopFirst;
    }
}
