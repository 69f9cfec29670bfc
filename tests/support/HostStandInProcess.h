#pragma once
// The host program's stand-in of the program folder, started for one test:
// its window's handle once it waits, and the change notices it received.

#include "ProgramFolder.h"
#include "Waiting.h"
#include "WindowMessages.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace wctest {

class HostStandIn {
public:
    explicit HostStandIn(const QStringList& arguments = {}) {
        process.setProgram(ProgramFolder() + QStringLiteral("PictavioPRO"));
        process.setArguments(arguments);
        process.start();
        if (!process.waitForStarted(waitBoundMs())) return;
        // Until it says it waits (it may start slowly on a busy machine), or ends.
        waitFor([this] {
            process.waitForReadyRead(20);
            output += QString::fromUtf8(process.readAllStandardOutput());
            const int at = int(output.indexOf(QStringLiteral("window ")));
            if (at >= 0 && output.contains(QStringLiteral("waiting"))) {
                handle = output.mid(at + 7).section(QLatin1Char(','), 0, 0).toLongLong();
                return true;
            }
            return process.state() == QProcess::NotRunning;
        });
    }
    ~HostStandIn() { end(); }
    HostStandIn(const HostStandIn&) = delete;
    HostStandIn& operator=(const HostStandIn&) = delete;
    // Ends it and returns the number of change notices it received.
    int end() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000)) process.kill();
            process.waitForFinished();
            output += QString::fromUtf8(process.readAllStandardOutput());
        }
        return int(output.count(QStringLiteral("transitions changed")));
    }
    QProcess process;
    QString output;
    HWND handle = 0;
};

} // namespace wctest
