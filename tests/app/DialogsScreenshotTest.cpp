// A Yes/No/Cancel question, the progress dialog, the error report and the
// about box as a person sees them.
// Each window is shown, grabbed and saved as a PNG (real X windows when run
// with the xvfb label), then checked in the pixels: the question's button row
// right-aligned below the text, the progress window's grey rounded border
// and, on a real screen, the desktop showing through its cut corners.
#include "DlgAbout.h"
#include "DlgException.h"
#include "DlgProgress.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "ScreenGrab.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using wctest::onRealScreen;

// The window's client area as the screen shows it once drawn(shot) holds;
// margin px of what lies around it come along on a real screen (the grab
// starts at -margin, -margin).
QImage grab(QWidget& window, int margin, const std::function<bool(const QImage&)>& drawn) {
    return wctest::grabWhen(
        window, drawn, QRect(-margin, -margin, window.width() + 2 * margin, window.height() + 2 * margin));
}

void save(const QImage& shot, const char* name) {
    ASSERT_TRUE(wctest::saveScreenshot(shot, QLatin1String(name)));
}

// Share of pixels in rect that differ from colour.
double differing(const QImage& image, const QRect& rect, QRgb colour) {
    int n = 0, total = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++total)
            n += (image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF);
    return total ? double(n) / total : 0;
}

} // namespace

TEST(DialogsScreenshot, QuestionWithYesNoCancel) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Wipecrafter"));
    const TMsgDlgButtons buttons = MsgDlgButtonsOfFlags(MB_ICONQUESTION | MB_YESNOCANCEL);
    std::unique_ptr<TMessageForm> form(
        BuildMessageForm(QStringLiteral("Сохранить изменения в проекте перед закрытием?"), mtConfirmation,
                         buttons, QString(), mbYes));
    form->move(120, 100);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
    auto* yes = form->findChild<QPushButton*>(QStringLiteral("Yes"));
    auto* no = form->findChild<QPushButton*>(QStringLiteral("No"));
    auto* cancel = form->findChild<QPushButton*>(QStringLiteral("Cancel"));
    ASSERT_TRUE(yes && no && cancel);
    const int m = onRealScreen() ? 4 : 0;
    // Drawn: the last button and the text stand out from the background.
    const QImage shot = grab(*form, m, [&](const QImage& s) {
        const QRgb plain = s.pixel(m + 2, m + form->height() - 2);
        return differing(s, cancel->geometry().translated(m, m), plain) > 0.02 &&
               differing(s, form->Message->geometry().translated(m, m), plain) > 0.02;
    });
    save(shot, "MessageBox");
    ASSERT_EQ(shot.size(), form->size() + QSize(2 * m, 2 * m));

    const QRgb background = shot.pixel(m + 2, m + form->height() - 2);
    // The three buttons are drawn, in a row, left to right, flush right.
    int lastRight = 0;
    for (QPushButton* b : {yes, no, cancel}) {
        const QRect r = b->geometry().translated(m, m);
        EXPECT_GT(differing(shot, r, background), 0.02) << b->objectName().toStdString();
        EXPECT_EQ(b->y(), yes->y());
        EXPECT_GT(b->x(), lastRight);
        // The gap between buttons and the band left of the row are plain.
        if (lastRight > 0) {
            EXPECT_EQ(differing(shot, QRect(lastRight + m, r.top() + 2, b->x() - lastRight, r.height() - 4),
                                background),
                      0);
        }
        lastRight = b->geometry().right() + 1;
    }
    const QLabel* image = form->findChild<QLabel*>(QStringLiteral("Image"));
    EXPECT_EQ(form->width() - lastRight, image->x());
    EXPECT_EQ(differing(shot, QRect(m + 1, yes->y() + m, yes->x() - 2, yes->height()), background), 0);
    // The icon and the text are drawn above the row.
    EXPECT_GT(differing(shot, image->geometry().translated(m, m), background), 0.1);
    EXPECT_GT(differing(shot, form->Message->geometry().translated(m, m), background), 0.02);
    form->close();
}

TEST(DialogsScreenshot, ProgressDialogWithRoundedCorners) {
    QWidget desktop; // something dark behind the window's cut corners
    desktop.setAutoFillBackground(true);
    QPalette pal = desktop.palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x40, 0x20));
    desktop.setPalette(pal);
    desktop.setGeometry(40, 40, 640, 400);
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop, wctest::waitBoundMs()));

    TFormProgress dialog(&desktop);
    QImage shot;
    const int m = onRealScreen() ? 6 : 0;
    dialog.OnProgressEvent = [&](TFormProgress* sender) {
        sender->move(100, 100);
        sender->SetPosition(40);
        // The label follows on its timer, the bar with the next paint.
        wctest::waitFor([&] { return sender->LabelProgress->text() == QStringLiteral("40%"); });
        const QRect bar = QRect(sender->ProgressBar->mapTo(sender, QPoint(0, 0)), sender->ProgressBar->size())
                              .translated(m, m);
        // On a real screen the window's shape (its cut corners) reaches the
        // X server apart from its drawing: the shot waits for both.
        shot = grab(*sender, m, [&](const QImage& s) {
            return s.pixel(bar.left() + bar.width() / 5, bar.center().y()) !=
                       s.pixel(bar.left() + bar.width() * 4 / 5, bar.center().y()) &&
                   s.pixel(m + 230, m + 5) == qRgb(255, 255, 255) &&
                   (!onRealScreen() ||
                    (s.pixel(m, m) == s.pixel(0, 0) && s.pixel(m + 460, m + 143) == s.pixel(0, 0)));
        });
        sender->SetModalResult(1);
    };
    // The job runs once the window is active; a run where it never became
    // active ends with 0 here instead of waiting for the suite's timeout.
    QTimer::singleShot(wctest::waitBoundMs(), &dialog, [&dialog] { dialog.done(0); });
    ASSERT_EQ(dialog.exec(), 1);
    save(shot, "Progress");
    ASSERT_EQ(shot.size(), QSize(461 + 2 * m, 144 + 2 * m));
    EXPECT_EQ(dialog.LabelProgress->text(), QStringLiteral("40%"));

    const QRgb white = qRgb(255, 255, 255);
    auto grey = [](QRgb c) {
        return qAbs(qRed(c) - 0xC8) < 40 && qAbs(qGreen(c) - 0xC8) < 40 && qAbs(qBlue(c) - 0xC8) < 40;
    };
    // The border along the middle of each edge; white just inside it.
    EXPECT_TRUE(grey(shot.pixel(m + 230, m + 0))) << std::hex << shot.pixel(m + 230, m);
    EXPECT_TRUE(grey(shot.pixel(m + 0, m + 72)));
    EXPECT_TRUE(grey(shot.pixel(m + 460, m + 72)));
    EXPECT_TRUE(grey(shot.pixel(m + 230, m + 143)));
    EXPECT_EQ(shot.pixel(m + 230, m + 5), white);
    // The bar is filled to 40 %: its left part differs from its right part.
    const QRect bar =
        QRect(dialog.ProgressBar->mapTo(&dialog, QPoint(0, 0)), dialog.ProgressBar->size()).translated(m, m);
    const QRgb filled = shot.pixel(bar.left() + bar.width() / 5, bar.center().y());
    const QRgb empty = shot.pixel(bar.left() + bar.width() * 4 / 5, bar.center().y());
    EXPECT_NE(filled, empty);
    if (onRealScreen()) {
        // The cut corner shows what lies behind; the edge beside it does not.
        const QRgb behind = shot.pixel(0, 0);
        EXPECT_EQ(shot.pixel(m, m), behind);
        EXPECT_EQ(shot.pixel(m + 460, m + 143), behind);
        EXPECT_NE(shot.pixel(m + 230, m), behind);
    } else {
        EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    }
}

// Both boxes have one fixed size (their default is their minimum); shot in
// English and German, no Russian under English.
TEST(DialogsScreenshot, ErrorReportAndAboutBox) {
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        const wctest::LanguageScope language(index);
        TFormException report;
        report.LoadFromException(std::runtime_error("Access violation at address 0"), nullptr, false);
        report.move(60, 60);
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report, wctest::waitBoundMs()));
        const QRect memo = report.Memo->geometry();
        const QImage reportShot = grab(report, 0, [&](const QImage& s) {
            return differing(s, QRect(memo.left() + 4, memo.top() + 4, 200, 60), qRgb(255, 255, 255)) > 0.02;
        });
        save(reportShot, qPrintable(QStringLiteral("ErrorReport-%1").arg(QLatin1String(code))));
        wctest::expectShownInLanguage(report.LabelTitle1->text() + report.ButtonSupport->text() +
                                      report.ButtonCancel->text());
        // The report's box is white behind its text.
        EXPECT_EQ(reportShot.pixel(memo.right() - 40, memo.bottom() - 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_GT(differing(reportShot, QRect(memo.left() + 4, memo.top() + 4, 200, 60), qRgb(255, 255, 255)),
                  0.02);
        report.close();

        TFormAbout about;
        about.move(60, 60);
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, wctest::waitBoundMs()));
        const QImage aboutShot = grab(about, 0, [&](const QImage& s) {
            return (s.pixel(4, 4) & 0xFFFFFF) == 0x0080FFu &&
                   differing(s, about.LabelAppName->geometry(), qRgb(0, 0x80, 0xFF)) > 0.02;
        });
        save(aboutShot, qPrintable(QStringLiteral("About-%1").arg(QLatin1String(code))));
        wctest::expectShownInLanguage(about.LabelSite->text() + about.LabelSupport->text() +
                                      about.LabelVersion->text() + about.CloseButton->text());
        // Without a background picture the box is the blue of its design.
        EXPECT_EQ(aboutShot.pixel(4, 4) & 0xFFFFFF, 0x0080FFu);
        EXPECT_GT(differing(aboutShot, about.LabelAppName->geometry(), qRgb(0, 0x80, 0xFF)), 0.02);
        about.close();
    }
}

// The word at the start after a run that ended unexpectedly, in English and
// German: the whole text and the log's place shown, nothing Russian under
// English. The box has one fixed size (its default is its minimum).
TEST(DialogsScreenshot, UnexpectedEndInEnglishAndGerman) {
    const QString log = QStringLiteral("/home/anna/.local/share/VEY Software/PictavioPRO/Log.txt");
    for (const auto& [index, code] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
        SCOPED_TRACE(code);
        const wctest::LanguageScope language(index);
        const QString text = QString(MSG_ERR_UNEXPECTED_END).replace(QLatin1String("%s"), log);
        wctest::expectShownInLanguage(text);
        EXPECT_TRUE(text.startsWith(index == 0 ? QStringLiteral("The program ended unexpectedly")
                                               : QStringLiteral("Das Programm wurde")))
            << text.toStdString();
        std::unique_ptr<TMessageForm> form(BuildMessageForm(text, MsgDlgTypeOfFlags(MB_ICONWARNING),
                                                            MsgDlgButtonsOfFlags(MB_OK), QString(), mbOK));
        EXPECT_EQ(form->minimumSize(), form->size());
        form->move(120, 100);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        auto* ok = form->findChild<QPushButton*>(QStringLiteral("OK"));
        ASSERT_TRUE(ok);
        const QImage shot = grab(*form, 0, [&](const QImage& s) {
            const QRgb plain = s.pixel(2, form->height() - 2);
            return differing(s, ok->geometry(), plain) > 0.02 &&
                   differing(s, form->Message->geometry(), plain) > 0.02;
        });
        save(shot, qPrintable(QStringLiteral("UnexpectedEnd-%1").arg(QLatin1String(code))));
        // Every line of the text, the path whole among them, has its room.
        const QLabel* message = form->Message;
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_TRUE(message->text().contains(log));
        EXPECT_LE(message->geometry().right(), form->width());
        EXPECT_GT(ok->y(), message->geometry().bottom());
        form->close();
    }
}
