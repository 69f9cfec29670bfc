// The still frame of a user transition, saved as a user saves it: the
// transition of many photos and clips made through New and Save, reopened
// through Edit, and the editor's picture button pressed with the preview
// paused; the file dialog answered as a user answers it. Also a frame asked
// for while the pictures still load (screenshots of the file dialog and the
// message in English and German, also as real X windows).
#include "TransitionRoadFixture.h"

#include "EditorAddArea.h"
#include "InterfaceTexts.h"
#include "LoadThread.h"
#include "PosBar.h"
#include "RenderThread.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::TransitionRoad;
using wctest::waitFor;

class SaveFrameRoad : public TransitionRoad {
protected:
    QStringList photos(int Count) { return editorsavetest::roadPhotos(dir, Count, {800, 600}); }
    QStringList clips(int Count) { return editorsavetest::roadClips(dir, Count, {1280, 720}, 8); }
    // A new transition Name holding Photos and Clips, each added through the
    // Add layer menu's items, saved by the Save button.
    void makeTransition(const QString& Name, const QStringList& Photos, const QStringList& Clips) {
        const int result =
            inEditor([&] { form->ButtonNewClick(); },
                     [&](TFormEditor& e) {
                         e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool) {
                             return Filters.contains(QStringLiteral("*.mp4")) ? Clips : Photos;
                         };
                         e.AddArea.ItemAddImage->trigger();
                         e.AddArea.ItemAddVideo->trigger();
                         answerNameDialog(Name);
                         e.ButtonSave->click();
                     });
        ASSERT_EQ(result, erSaved);
        ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    }

    wctest::TempDir dir;
};

TEST_F(SaveFrameRoad, AManyLayerTransitionsFrameIsWrittenOnceUnderItsName) {
    makeTransition(QStringLiteral("Harbour"), photos(26), clips(4));
    form->BrowserTransitions->SetSelectedIndex(0);
    const QString target = dir.file(QStringLiteral("still.png"));
    struct TSeen {
        int Layers = 0, Dialogs = 0;
        QString Proposed;
        bool SecondPressWhileSaving = false, ButtonEnabledWhileSaving = false,
             WrittenWhenClickReturned = false;
        QSize Viewport;
    } seen;
    inEditor([&] { form->ButtonEditClick(); },
             [&](TFormEditor& e) {
                 seen.Layers = e.GetCurrentSlide() ? e.GetCurrentSlide()->Count() : 0;
                 ASSERT_TRUE(waitFor([&] {
                     return e.RenderThread->mWasAllLoaded.load() && e.RenderThread->mPause.load();
                 })) << "the reopened transition comes to rest";
                 // The user goes to the middle of the transition: a press on
                 // the position bar there.
                 QTest::mouseClick(e.TrackBar, Qt::LeftButton, {}, e.TrackBar->rect().center());
                 ASSERT_TRUE(
                     waitFor([&] { return e.TrackBar->Position() > 0 && e.RenderThread->mPause.load(); }));
                 // Every file dialog is counted; the first is answered with
                 // the target, any further one cancelled. While the first
                 // save runs the user presses the picture button again.
                 wctest::whenModalShown([&](QWidget* w) {
                     auto* dialog = qobject_cast<QFileDialog*>(w);
                     if (!dialog) return false;
                     if (++seen.Dialogs > 1) {
                         dialog->reject();
                         return false;
                     }
                     seen.Proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                     dialog->selectFile(target);
                     QTimer::singleShot(0, &e, [&] {
                         if (QFile::exists(target)) return;
                         seen.SecondPressWhileSaving = true;
                         seen.ButtonEnabledWhileSaving = e.ButtonSaveFrame->isEnabled();
                         QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
                     });
                     QMetaObject::invokeMethod(dialog, "accept");
                     return false;
                 });
                 QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
                 seen.WrittenWhenClickReturned = QFile::exists(target);
                 seen.Viewport = QSize(e.RenderThread->mWidth.load(), e.RenderThread->mHeight.load());
             });
    EXPECT_GE(seen.Layers, 30);
    EXPECT_TRUE(seen.Proposed.startsWith(QStringLiteral("Harbour 00-0")))
        << "named after the transition: " << qPrintable(seen.Proposed);
    EXPECT_TRUE(seen.WrittenWhenClickReturned);
    EXPECT_EQ(seen.Dialogs, 1) << "a press while a save runs opens no second dialog";
    EXPECT_FALSE(seen.ButtonEnabledWhileSaving) << "the button is greyed while its frame is saved";
    const QImage still(target, "PNG");
    ASSERT_FALSE(still.isNull());
    EXPECT_EQ(still.size(), seen.Viewport);
    EXPECT_GT(wctest::distinctColours(still, still.rect()), 20) << "the photos, not an empty frame";
}

// Screenshots of a dialog the save shows, once it is drawn at its size.
void shootDialog(QDialog& Dialog, QWidget& Probe, const QString& Name) {
    const QImage shot = wctest::grabWhen(Dialog, [&](const QImage& S) {
        return S.size() == Dialog.size() &&
               wctest::showsOwnDrawing(S, Probe, Probe.rect(), Probe.mapTo(&Dialog, QPoint()));
    });
    wctest::saveScreenshot(shot, Name);
}

// A frame asked for while the transition's pictures are still loading (the
// load thread held, as behind a very slow disk): the wait shows the wait
// pointer and the greyed button, then a message of its own says to try
// again in a moment, not that the file could not be made, and nothing is
// written; once the pictures are in, the same button saves the frame.
TEST_F(SaveFrameRoad, AFrameAskedForWhileItsPicturesLoadIsPutOffWithItsOwnMessage) {
    makeTransition(QStringLiteral("Harbour"), photos(3), {});
    struct TLanguage {
        int Index;
        QString Code;
    };
    for (const TLanguage& language :
         {TLanguage{0, QStringLiteral("en")}, TLanguage{2, QStringLiteral("de")}}) {
        SCOPED_TRACE(language.Code.toStdString());
        const wctest::LanguageScope scope(language.Index);
        const QString target = dir.file(QStringLiteral("still-%1.png").arg(language.Code));
        HoldLoadThreadForTests(true);
        const auto release = qScopeGuard([] { HoldLoadThreadForTests(false); });
        struct TSeen {
            bool HeldBack = false, WaitPointer = false, GreyedWhileWaiting = true,
                 WrittenWhileLoading = false, SavedOnceLoaded = false;
            int Dialogs = 0;
            QString Message;
        } seen;
        inEditor(
            [&] { clickEditFirst(); },
            [&](TFormEditor& e) {
                seen.HeldBack = !e.RenderThread->mWasAllLoaded.load();
                // While the frame is awaited (no dialog up) the pointer and
                // the button are looked at from the wait's own event loop.
                QTimer watch;
                watch.setInterval(10);
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    const QCursor* pointer = QApplication::overrideCursor();
                    if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) || !pointer ||
                        pointer->shape() != Qt::WaitCursor)
                        return;
                    seen.WaitPointer = true;
                    seen.GreyedWhileWaiting = seen.GreyedWhileWaiting && !e.ButtonSaveFrame->isEnabled();
                });
                watch.start();
                wctest::whenModalShown([&](QWidget* w) {
                    if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                        ++seen.Dialogs;
                        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                        auto* fileName = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
                        if (buttons && fileName) {
                            const QSize defaultSize = dialog->size();
                            for (const QSize& size : {dialog->minimumSizeHint(), defaultSize}) {
                                dialog->resize(size);
                                shootDialog(*dialog, *fileName,
                                            QStringLiteral("save-frame-dialog-%1-%2")
                                                .arg(language.Code, size == defaultSize
                                                                        ? QStringLiteral("default")
                                                                        : QStringLiteral("min")));
                            }
                            dialog->resize(defaultSize);
                        } else {
                            ADD_FAILURE() << "not Qt's own file dialog";
                        }
                        wctest::typeAndSave(*dialog, target);
                        return false;
                    }
                    auto* box = qobject_cast<TMessageForm*>(w);
                    if (!box) return false;
                    seen.Message = box->Message->text();
                    wctest::expectShownInLanguage(seen.Message);
                    shootDialog(*box, *box->Message, QStringLiteral("save-frame-not-ready-") + language.Code);
                    QTest::mouseClick(box->DefaultButton, Qt::LeftButton);
                    return true;
                });
                QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
                watch.stop();
                seen.WrittenWhileLoading = QFile::exists(target);

                // The pictures come in; the user tries again.
                HoldLoadThreadForTests(false);
                ASSERT_TRUE(waitFor([&] {
                    e.RenderThread->renderOneFrameAndStop();
                    return e.RenderThread->mWasAllLoaded.load();
                })) << "the pictures never loaded";
                wctest::whenModalShown([&](QWidget* w) {
                    auto* dialog = qobject_cast<QFileDialog*>(w);
                    if (!dialog) return false;
                    wctest::typeAndSave(*dialog, target);
                    return true;
                });
                QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
                seen.SavedOnceLoaded = QFile::exists(target);
            });
        EXPECT_TRUE(seen.HeldBack) << "the editor opened with its pictures still loading";
        EXPECT_EQ(seen.Dialogs, 1) << "after the message the file dialog does not come again";
        EXPECT_EQ(seen.Message, MSG_ERR_FRAME_NOT_READY);
        EXPECT_FALSE(seen.Message.startsWith(MSG_ERR_CREATE_FILE)) << qPrintable(seen.Message);
        EXPECT_TRUE(seen.WaitPointer) << "the wait pointer while the frame is awaited";
        EXPECT_TRUE(seen.GreyedWhileWaiting) << "the picture button greyed while the frame is awaited";
        EXPECT_FALSE(seen.WrittenWhileLoading);
        EXPECT_TRUE(seen.SavedOnceLoaded);
        EXPECT_FALSE(QImage(target, "PNG").isNull());
    }
}

} // namespace
