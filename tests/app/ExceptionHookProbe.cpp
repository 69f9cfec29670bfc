// Probe for the application object: events whose handlers throw, delivered
// through TWipecrafterApplication, must reach the exception hook and leave the
// program running. Prints what the hook saw.
#include "ProgramStart.h"

#include "Exception.h"

#include <QEvent>

#include <cstdio>

namespace {
class TThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw EReadError(QStringLiteral("bad file"));
        if (e->type() == QEvent::User + 1) throw 42;
        return QObject::event(e);
    }
};
} // namespace

int main(int argc, char** argv) {
    TWipecrafterApplication app(argc, argv);
    SetApplicationExceptionHandler([](const std::exception* e) {
        std::printf("hook: %s\n",
                    e ? qPrintable(ExceptionClassName(*e) + QStringLiteral(" - ") + ExceptionMessage(*e))
                      : "unknown");
    });
    TThrowingObject object;
    QEvent first(QEvent::User);
    const bool delivered = QCoreApplication::sendEvent(&object, &first);
    QEvent second(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&object, &second);
    std::printf("delivered: %s\nalive\n", delivered ? "true" : "false");
    return 0;
}
