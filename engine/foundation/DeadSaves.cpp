/*
 * Names the temporary files and folders of saves after the process that makes them, and removes
 * those whose process is gone. Both sweeps read the process id back out of each listed name and
 * ask the system about it, so the names and their parsing must stay in step. A name that yields no
 * id is left alone.
 */
#include "DeadSaves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

QString SaveTemporaryFor(const QString& Target) {
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("%1.~%2-%3").arg(Target).arg(::getpid()).arg(n);
        if (!QFileInfo::exists(name)) return name;
    }
}

QString MakeSaveStaging(const QString& Parent) {
    const QString parent = Parent.endsWith(QLatin1Char('/')) ? Parent : Parent + QLatin1Char('/');
    // mkdir tests and claims the name in one step, as it fails on an existing folder; it makes no
    // parents, so a missing Parent also ends in the empty result.
    for (int n = 0; n < 100; ++n) {
        const QString root =
            parent + QLatin1String(kSaveStagingPrefix) + QStringLiteral("%1-%2/").arg(::getpid()).arg(n);
        if (QDir().mkdir(root)) return root;
    }
    return QString();
}

bool ProcessAlive(qint64 Pid) {
    // Signal 0 delivers nothing and only checks for the process; EPERM means it exists but belongs
    // to another user. Zero and negative ids would address groups of processes.
    return Pid > 0 && (::kill(pid_t(Pid), 0) == 0 || errno == EPERM);
}

qint64 ProcessOfName(const QString& Name, const QString& Prefix) {
    if (!Name.startsWith(Prefix)) return -1;
    qsizetype end = Prefix.size();
    while (end < Name.size() && end - Prefix.size() < 10 && Name[end].isDigit() && Name[end].unicode() < 128)
        ++end;
    bool ok = false;
    const qint64 pid = Name.mid(Prefix.size(), end - Prefix.size()).toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

void SweepDeadEntries(const QString& Folder, const QString& Prefix) {
    const QDir dir(Folder);
    const QStringList names = dir.entryList(
        {Prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const qint64 pid = ProcessOfName(name, Prefix);
        if (pid <= 0 || ProcessAlive(pid)) continue;
        const QFileInfo entry(dir.filePath(name));
        // isDir follows links: without the link test, a link to a folder would have its target
        // emptied.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void SweepDeadSaves(const QString& Folder, bool KeepStaging) {
    const QDir dir(Folder);
    const QStringList temporaries = dir.entryList({QStringLiteral("*.~*-*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : temporaries) {
        // The last mark counts, as the target's own name may hold one: "a.~b.~4711-0" gives 4711.
        const qsizetype mark = name.lastIndexOf(QStringLiteral(".~"));
        const qint64 pid = ProcessOfName(name.mid(mark), QStringLiteral(".~"));
        if (mark > 0 && pid > 0 && !ProcessAlive(pid)) QFile::remove(dir.filePath(name));
    }
    if (!KeepStaging) SweepDeadEntries(Folder, QLatin1String(kSaveStagingPrefix));
}

std::function<void(const QString&)>& SaveStepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
