#pragma once
// What a crash leaves behind. A fatal signal (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL) or std::terminate writes its name and a backtrace to the
// log and to stderr, then the process ends as it would have without us (the
// default action, so the exit status still says it crashed). Each frame reads
// "file(+0xoffset)[0xaddress]", the offset as `addr2line -e file` takes it.
// The report takes no lock, not even the dynamic loader's, so a crash while
// another thread is inside dlopen still ends the process.
//
// A run also keeps a marker "Running-<pid>" in the log's folder from start to
// a normal end: a marker whose process is gone tells the next start that the
// run before ended unexpectedly, whatever ended it (a crash, a kill, the
// out-of-memory killer, a crash inside the handler itself). The handler adds
// the signal's name to it when it can.

#include <QString>

#include <vector>

// Installs the handlers (once per process; a second call only changes the
// files). LogFile gets the crash's lines; the marker goes to MarkerFolder
// (none when empty). The alternate signal stack, which lets a stack
// overflow still be reported, is the calling thread's.
void InstallCrashTrace(const QString& LogFile, const QString& MarkerFolder);
// A normal end: this run's marker goes. Also runs at exit().
void EndCrashTrace();

struct TUnexpectedEnd {
    qint64 Pid = 0;
    // "SIGSEGV", "terminate", ...; empty when the run left no word (killed).
    QString Cause;
};
// The runs of MarkerFolder that ended without a normal end, oldest first;
// their markers are removed. The markers of runs still going stay.
std::vector<TUnexpectedEnd> TakeUnexpectedEnds(const QString& MarkerFolder);

// The name of a fatal signal ("SIGSEGV"), "signal <n>" for others.
QString CrashSignalName(int Signal);
