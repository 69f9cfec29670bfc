// The start-up benchmark's peer: a bare Qt Widgets window with a line of
// text (so that it needs fonts, as any real window does), shown, its events
// handled, and the process ended.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Wipecrafter"), &window));
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    _exit(0);
}
