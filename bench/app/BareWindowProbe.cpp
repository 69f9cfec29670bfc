// The start-up benchmark's peer: a bare Qt Widgets window with a line of
// text (so that it needs fonts, as any real window does), shown, its events
// handled, and the process ended. With "exit <file>" it is the exit
// benchmark's peer instead: the window is closed after it was shown (the
// moment written to the file, CLOCK_MONOTONIC seconds) and the process ends
// the ordinary way.
#include "MonotonicStamp.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Wipecrafter"), &window));
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    if (argc < 3 || std::strcmp(argv[1], "exit") != 0) _exit(0);
    const std::string out = argv[2];
    QTimer::singleShot(1000, [&window, out] {
        WriteMonotonicStamp(out);
        window.close();
    });
    return QApplication::exec();
}
