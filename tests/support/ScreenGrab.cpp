#include "ScreenGrab.h"

#include "TestSupport.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace wctest {

bool onRealScreen() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage grabShown(QWidget& window, const QRect& area) {
    const QRect wanted = area.isEmpty() ? window.rect() : area;
    QImage shot;
    if (onRealScreen() && window.screen()) {
        const QPoint origin = window.mapToGlobal(wanted.topLeft());
        shot =
            window.screen()->grabWindow(0, origin.x(), origin.y(), wanted.width(), wanted.height()).toImage();
    }
    if (shot.size() != wanted.size()) shot = window.grab(wanted & window.rect()).toImage();
    return shot.convertToFormat(QImage::Format_RGB32);
}

QImage grabWhen(QWidget& window, const std::function<bool(const QImage&)>& ready, const QRect& area) {
    QImage shot;
    const bool shown = waitFor([&] {
        shot = grabShown(window, area);
        return !shot.isNull() && ready(shot);
    });
    if (!shown)
        ADD_FAILURE() << "window " << qPrintable(window.objectName())
                      << " never showed what the test waits for (its last grab is used)";
    return shot;
}

void whenModalShown(std::function<bool(QWidget*)> act) {
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act = std::move(act)] {
        // Stopped while act runs: what it presses may open a window of its own.
        poll->stop();
        QWidget* modal = QApplication::activeModalWidget();
        const bool done = modal && modal->isVisible() && act(modal);
        if (done) {
            poll->deleteLater();
        } else if (clock->elapsed() > waitBoundMs()) {
            poll->deleteLater();
            // The test fails now, not at ctest's timeout: the modal windows
            // still open are closed, so the loops they run return.
            ADD_FAILURE() << "the awaited modal window was not shown or not answered"
                          << (modal ? ": open was " + modal->objectName().toStdString() : std::string());
            for (int left = 10; left > 0 && (modal = QApplication::activeModalWidget()); --left)
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
        } else {
            poll->start();
        }
    });
    poll->start();
    // An answer still waiting when its test ends is dropped: it would answer
    // the next test's dialog.
    atTestEnd([guard = QPointer<QTimer>(poll)] { delete guard.data(); });
}

void typeAndSave(QFileDialog& Dialog, const QString& File) {
    auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = Dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!name || !save) {
        ADD_FAILURE() << "not Qt's own save dialog";
        Dialog.reject();
        return;
    }
    // The user goes to File's folder (the dialog may still stand in one a
    // test before removed) and types its name. A folder that is not there
    // cannot be gone to: the path is put in as the dialog preselects one,
    // which Qt skips while the name field has the keyboard focus (given some
    // time after the window shows), so the field lets the focus go first.
    const QFileInfo file(File);
    if (file.absoluteDir().exists()) {
        Dialog.setDirectory(file.absolutePath());
        name->selectAll();
        QTest::keyClicks(name, file.fileName());
    } else {
        name->clearFocus();
        Dialog.selectFile(File);
    }
    // The name's completion list, when the folder's listing has come by
    // now, would take the click; the user closes it first.
    if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    // Pressed as a click does wherever the dialog's layout has put it by now.
    save->click();
    if (Dialog.isVisible()) {
        ADD_FAILURE() << "the dialog kept " << qPrintable(name->text())
                      << (save->isEnabled() ? "" : ", Save greyed");
        Dialog.reject();
    }
}

bool saveScreenshot(const QImage& shot, const QString& name) {
    const QString path =
        screenshotPath(QStringLiteral("%1-%2.png").arg(name, QGuiApplication::platformName()));
    if (!shot.save(path)) return false;
    std::printf("screenshot: %s\n", qPrintable(path));
    return true;
}

bool showsOwnDrawing(const QImage& shot, QWidget& widget, const QRect& part, const QPoint& at, int tenths) {
    const QImage own = widget.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    int same = 0, total = 0;
    for (int y = 0; y < own.height(); y += 3)
        for (int x = 0; x < own.width(); x += 3) {
            ++total;
            const QPoint p = at + QPoint(x, y);
            if (shot.rect().contains(p) && shot.pixel(p) == own.pixel(x, y)) ++same;
        }
    return total > 0 && same * 10 >= total * tenths;
}

int distinctColours(const QImage& shot, const QRect& area, int step) {
    std::set<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += step)
        for (int x = area.left(); x <= area.right(); x += step)
            if (shot.valid(x, y)) seen.insert(shot.pixel(x, y));
    return int(seen.size());
}

} // namespace wctest
