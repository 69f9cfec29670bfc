#pragma once
// A save killed in the middle, as a crash or a kill -9 would: the save runs
// in a forked child that SIGKILLs itself at one of the steps saves report
// (SaveStep of DeadSaves.h). Header only: the suites that use it link the
// foundation library that holds the hook.

#include "DeadSaves.h"

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace wctest {

// Runs Save in a child killed at its Step-th save step (0-based). True when
// it died there; false when the save ended before reaching that step (every
// step has been tried then).
inline bool killedAtStep(int Step, const std::function<void()>& Save) {
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        SaveStepHook() = [&seen, Step](const QString&) {
            if (seen++ == Step) ::kill(::getpid(), SIGKILL);
        };
        Save();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The id of a process that has ended (a child that exited at once): what a
// killed run's names carry. Its id is free again, so no live process has it
// until the system hands it out anew.
inline pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace wctest
