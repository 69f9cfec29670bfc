// The progress dialog: the job runs once after the window became active,
// Cancel stops a polling job (or, for a worker's dialog, leaves the closing
// to the worker), a second showing starts afresh, the percentage label, and
// a job that throws.
#include "DlgProgress.h"

#include "Exception.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Presses the cancel button of the visible progress dialog after ms.
void cancelAfter(TFormProgress& dialog, int ms) {
    // The dialog is the timer's context object, so a click still pending when the dialog is
    // destroyed is dropped and the captured reference is not used after its end.
    QTimer::singleShot(ms, &dialog, [&dialog] { QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton); });
}

} // namespace

TEST(DlgProgress, RunsTheJobOnceAfterActivationAndEndsWithItsResult) {
    TFormProgress dialog;
    // The global points at a local dialog, so it must be cleared before the test returns.
    FormProgress = &dialog;
    int runs = 0;
    bool visibleInJob = false;
    dialog.OnProgressEvent = [&](TFormProgress* sender) {
        ++runs;
        visibleInJob = sender->isVisible() && sender->isActiveWindow();
        for (int i = 1; i <= 10; ++i) {
            sender->SetPosition(i * 10);
            // The job runs on the GUI thread, so a Cancel click can only arrive, and Stop only
            // change, while events are processed here.
            QApplication::processEvents();
            if (sender->Stop) return;
        }
        // A finished job reports 1, but only if no cancel came first, so that a result of 2 is not
        // overwritten.
        if (!sender->Stop && sender->ModalResult() != 2) sender->SetModalResult(1);
    };
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visibleInJob);
    EXPECT_EQ(dialog.ButtonCancel->objectName(), QStringLiteral("ButtonCancel"));

    // Showing it again starts afresh: Stop cleared, bar at 0, the job again.
    bool stopAtStart = true;
    // Both start values are the opposite of what is expected, so the checks fail if the second job
    // never runs.
    int positionAtStart = -1;
    dialog.OnProgressEvent = [&](TFormProgress* sender) {
        ++runs;
        stopAtStart = sender->Stop;
        positionAtStart = sender->Position();
        sender->SetModalResult(1);
    };
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(stopAtStart);
    // The first showing left the bar at 100, so 0 proves a reset.
    EXPECT_EQ(positionAtStart, 0);
    FormProgress = nullptr;
}

TEST(DlgProgress, CancelSetsStopForAPollingJobAndGivesTwo) {
    TFormProgress dialog;
    int steps = 0;
    dialog.OnProgressEvent = [&](TFormProgress* sender) {
        // Scheduled from inside the job, so the 30 ms count from its start and the button is
        // already on screen.
        cancelAfter(*sender, 30);
        // The cap keeps a lost click from hanging the test. The loop would then end with result 1,
        // and the checks for 2 and for steps below 100000 would fail.
        while (!sender->Stop && steps < 100000) {
            ++steps;
            // Waiting also processes events, which is what lets the click through.
            QTest::qWait(1);
        }
        if (!sender->Stop && sender->ModalResult() != 2) sender->SetModalResult(1);
    };
    EXPECT_EQ(dialog.exec(), 2);
    EXPECT_TRUE(dialog.Stop);
    EXPECT_LT(steps, 100000);
    EXPECT_FALSE(dialog.ButtonCancel->isEnabled());
    // A worker thread reads the same flag.
    const TProgressData data = dialog.ProgressData(20, 80);
    // The address of the flag is handed over, not its value, so the data is valid only as long as
    // the dialog lives.
    EXPECT_EQ(data.IsStop, &dialog.Stop);
    // The cast selects the interface part of the dialog, whose address can differ from that of the
    // dialog itself.
    EXPECT_EQ(data.ProgressBar, static_cast<TProgressBarIntf*>(&dialog));
    EXPECT_EQ(data.MinProgress, 20);
}

// A job whose worker holds the dialog's stop flag and bar: Cancel (the
// button or Esc) only sets Stop, and the dialog stays until the worker,
// having let go, ends it.
TEST(DlgProgress, CancelCanLeaveClosingToTheWorker) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "the button");
        TFormProgress dialog;
        dialog.CancelClosesDialog = false;
        bool openAfterCancel = false;
        // Plays the worker by polling on the GUI thread every 10 ms; no real thread is involved.
        QTimer worker;
        worker.setInterval(10);
        QObject::connect(&worker, &QTimer::timeout, &dialog, [&] {
            if (!dialog.Stop) return;
            worker.stop();
            dialog.SetModalResult(2);
        });
        // The job returns at once without setting a result, so the dialog has to stay open until
        // the timer ends it.
        dialog.OnProgressEvent = [&](TFormProgress* sender) {
            worker.start();
            // The sender is captured by value because this runs after the job has returned and its
            // parameter is gone.
            QTimer::singleShot(0, sender, [&, sender] {
                if (escape)
                    QTest::keyClick(sender, Qt::Key_Escape);
                else
                    QTest::mouseClick(sender->ButtonCancel, Qt::LeftButton);
                // Sampled right after the cancel: the dialog must still be visible, and the
                // disabled button shows that the cancel was taken.
                openAfterCancel = sender->isVisible() && !sender->ButtonCancel->isEnabled();
            });
        };
        EXPECT_EQ(dialog.exec(), 2);
        EXPECT_TRUE(openAfterCancel);
    }
}

TEST(DlgProgress, PercentageLabelFollowsTheBar) {
    TFormProgress dialog;
    // The percentage is the position's share of the range: 150 in 100..300 gives 50/200, so 25%.
    // One third is shown as 33%, and the empty range 5..5 must give 0% and not divide by zero.
    const struct {
        int min, max, position;
        const char* text;
    } cases[] = {
        {0, 100, 37, "37%"}, {0, 200, 50, "25%"}, {100, 300, 150, "25%"}, {0, 3, 1, "33%"}, {5, 5, 5, "0%"}};
    for (const auto& c : cases) {
        dialog.ProgressBar->setRange(c.min, c.max);
        dialog.SetPosition(c.position);
        dialog.UpdateLabels();
        EXPECT_EQ(dialog.LabelProgress->text(), QString::fromLatin1(c.text));
    }
    // The label timer does it while the job runs.
    dialog.ProgressBar->setRange(0, 100);
    QString shown;
    dialog.OnProgressEvent = [&](TFormProgress* sender) {
        sender->SetPosition(64);
        // The job never calls UpdateLabels itself, so only the dialog's timer can bring the text
        // to 64%.
        wctest::waitFor([&] { return sender->LabelProgress->text() == QStringLiteral("64%"); });
        shown = sender->LabelProgress->text();
        sender->SetModalResult(1);
    };
    dialog.exec();
    EXPECT_EQ(shown, QStringLiteral("64%"));
}

TEST(DlgProgress, AThrowingJobIsLoggedShownOnceAndEndsWithCancel) {
    // The log must exist before the job throws, because the entry is read back from its file
    // below.
    AppLog = std::make_unique<TAppLog>();
    TFormProgress dialog;
    dialog.OnProgressEvent = [](TFormProgress*) { throw EReadError(QStringLiteral("damaged project")); };
    QStringList messages;
    // The message box blocks until answered, so a timer has to find it and press OK from within
    // the running event loop.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&messages] {
        // The cast gives null for other modal widgets, such as the progress dialog itself, and
        // those ticks do nothing.
        if (auto* box = qobject_cast<TMessageForm*>(QApplication::activeModalWidget())) {
            messages << box->Message->text();
            box->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        }
    });
    watcher.start(10);
    EXPECT_EQ(dialog.exec(), 2);
    // Covers a message that appears only after exec() has returned.
    wctest::waitFor([&] { return !messages.isEmpty(); });
    // Comparing the whole list also proves that the message was shown only once.
    EXPECT_EQ(messages, QStringList{QStringLiteral("damaged project")});
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("E: EReadError - damaged project")));
    AppLog.reset();
}

TEST(DlgProgress, WindowIsRoundedAndTextsAreSet) {
    TFormProgress dialog;
    // Ends the dialog at once; it only has to be shown before its mask and size are read.
    dialog.OnProgressEvent = [](TFormProgress* sender) { sender->SetModalResult(1); };
    dialog.exec();
    const QRegion mask = dialog.mask();
    // In a 461x144 window the corner pixels are (0,0) and (460,143). Both must be cut off, while
    // (6,6) and the middle of the top edge stay.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(460, 143)));
    EXPECT_TRUE(mask.contains(QPoint(6, 6)));
    EXPECT_TRUE(mask.contains(QPoint(230, 0)));
    EXPECT_EQ(dialog.size(), QSize(461, 144));
    EXPECT_EQ(dialog.LabelTitle->text(), QStringLiteral("Пожалуйста, подождите..."));
    EXPECT_EQ(dialog.ButtonCancel->text(), QStringLiteral("Отмена"));
}
