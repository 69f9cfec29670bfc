// The start-up benchmark's peer: a bare Qt Widgets window with a line of
// text (so that it needs fonts, as any real window does), shown, its events
// handled until it is exposed and drawn, and the process ended. With
// "exit <file>" it is the exit benchmark's peer instead: the window is closed
// after it was shown (the moment written to the file, CLOCK_MONOTONIC
// seconds) and the process ends the ordinary way. With "idle <file>" it is
// the idle benchmark's peer: the window activated as a window manager does,
// left alone to settle, then its CPU share and wake-ups over the same window
// as the program's written to the file (IdleShare.h).
#include "FirstExposed.h"
#include "IdleShare.h"
#include "MonotonicStamp.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {
// The same settling time and window as the program's probe.
constexpr int kIdleSettleMs = 4000;
constexpr int kIdleWindowMs = 15000;
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Wipecrafter"), &window));
    window.resize(800, 600);
    window.show();
    if (argc < 3) {
        WaitUntilExposed(window);
        _exit(0);
    }
    QCoreApplication::processEvents();
    if (argc >= 3 && std::strcmp(argv[1], "idle") == 0) {
        const std::string out = argv[2];
        window.activateWindow();
        // Settled once active (looked at every 50 ms), then measured.
        auto* activeCheck = new QTimer(&window);
        QObject::connect(activeCheck, &QTimer::timeout, [&window, activeCheck, out] {
            if (!window.isActiveWindow()) return;
            activeCheck->stop();
            QTimer::singleShot(kIdleSettleMs, [out] {
                auto idle = std::make_shared<idleshare::IdleShare>();
                QTimer::singleShot(kIdleWindowMs, [idle, out] {
                    std::ofstream(out) << idle->text();
                    _exit(0);
                });
            });
        });
        activeCheck->start(50);
        return QApplication::exec();
    }
    if (argc < 3 || std::strcmp(argv[1], "exit") != 0) _exit(0);
    const std::string out = argv[2];
    QTimer::singleShot(1000, [&window, out] {
        WriteMonotonicStamp(out);
        window.close();
    });
    return QApplication::exec();
}
