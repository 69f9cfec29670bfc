// The living-photo editor window offscreen with the real model and the real
// curve library, driven through its controls: paths and freeze strokes
// dragged on the view, refusals without paths, the picture (double click, a
// picture larger than the monitor), the speed's undo grouping and mapping,
// the close questions, a failed generation, the window values and the demo
// photos (with the mend that a demo which cannot be shown touches nothing).
#include "DlgAnimPhotoEditor.h"

#include "AnimPhotoMouse.h"
#include "AnimPhotoPreview.h"
#include "AnimPhotoTestSupport.h"
#include "InterfaceTextsList.h"
#include "LanguageScope.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TImage32.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace animphoto_test;
using wctest::waitFor;

// Saves a W x H picture with a white top left quarter and returns File, so a call can stand where
// a path is wanted. A failed save is reported, but the path still comes back.
QString savePicture(const QString& File, int W, int H, QColor Colour) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Colour);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // save below reads it.
        QPainter p(&image);
        p.fillRect(0, 0, W / 2, H / 2, Qt::white);
    }
    EXPECT_TRUE(image.save(File));
    return File;
}

// Removes the values an editor window leaves in the shared settings key. They outlive the window,
// so without this a size or a folded demo panel from one test would shape the next one. If the key
// cannot be opened, nothing is removed and no failure is raised.
void clearEditorSettings() {
    TRegistry reg;
    if (!OpenSharedSettingsKey(&reg)) return;
    for (const char* suffix : {"WS", "W", "H", "BDOI", "PDP"})
        reg.DeleteValue(QStringLiteral("FormAnimPhotoEditor") + QLatin1String(suffix));
}

// Holds one editor window at a time together with the scripted user: message boxes and the picture
// dialog are replaced by hooks that record the call and answer from the fixture's fields, so no
// test blocks on a modal dialog.
class AnimPhotoEditorTest : public ::testing::Test {
protected:
    // The settings are cleared before any window exists, because a window takes its values from
    // them when it is constructed. The empty demos folder is filled by makeDemo only in the tests
    // that need it.
    void SetUp() override {
        ensureTempFolder();
        ASSERT_TRUE(loadCurveLibrary());
        clearEditorSettings();
        QDir().mkpath(dir.file(QStringLiteral("demos")));
        picture = savePicture(dir.file(QStringLiteral("user.png")), 240, 160, Qt::darkGreen);
    }
    // The window goes first: its values are found in the settings once it has been destroyed, so
    // clearing them earlier could leave them behind for the next test.
    void TearDown() override {
        form.reset();
        clearEditorSettings();
        // One test unloads the library to force a failure. Loading it again here restores it even
        // when that test stops halfway at an ASSERT.
        loadCurveLibrary();
    }

    // Replaces the current window, if there is one; the new window is constructed before the old
    // one is destroyed. The hooks are set between construction and show(), so the constructor runs
    // without them. The recorded texts, pending answers and dialog count carry over from the
    // previous window.
    TFormAnimPhotoEditor& open() {
        form = std::make_unique<TFormAnimPhotoEditor>(nullptr);
        form->DemoFolder = dir.file(QStringLiteral("demos"));
        form->OfferTutorial = nullptr;
        // Takes the place of the message box: the text is checked and noted, then the next queued
        // answer is used up, by plain information messages too. With no answer queued the reply is
        // IDNO.
        form->MessageBox = [this](const QString& Text, int) {
            wctest::expectShownInLanguage(Text);
            asked << Text;
            return answers.isEmpty() ? IDNO : answers.takeFirst();
        };
        form->OpenPictureDialog = [this] {
            ++dialogs;
            return nextPicture;
        };
        form->show();
        // The view gets its real size only once the layout has run. Tests turn picture positions
        // into view coordinates, so they must not start before that.
        EXPECT_TRUE(waitFor([this] { return form->Image32Editor->width() > 100; }));
        return *form;
    }
    TFormAnimPhotoEditor& openWithPicture() {
        open();
        EXPECT_TRUE(choosePicture(*form, picture));
        return *form;
    }
    // Y places the path by height, so 0.3 and 0.7 give two separate paths. The default of 0.5 runs
    // through the middle of the picture, which the delete test relies on when it clicks the
    // centre.
    void drawPath(double Y = 0.5) { drawPathAcross(*form, Y); }
    // Clicks ten view pixels below the top edge of the shown picture, in the middle of its width,
    // well away from a path drawn at the default height.
    void addAnchor() {
        const QRect r = shownPicture(*form->Image32Editor);
        clickAnchors(*form, {QPoint(r.center().x(), r.top() + 10)});
    }
    // A demo folder made here: picture, both data files from a small model,
    // optionally mask and speed.
    QString makeDemo(int Index, bool Data2 = true, bool Mask = true, const QByteArray& Speed = "150",
                     bool GoodPicture = true) {
        // The folder is named by the number OpenDemoPhoto takes. The thumbnail buttons count from
        // zero, so folder 1 belongs to ButtonDemo[0].
        const QDir folder(dir.file(QStringLiteral("demos/%1").arg(Index)));
        QDir().mkpath(folder.path());
        if (GoodPicture) {
            savePicture(folder.filePath(QStringLiteral("Image.jpg")), 200, 150, Qt::blue);
        } else {
            // The file exists under the right name but holds plain text, so opening the demo has
            // to fail at decoding and not at a check for the file.
            QFile bad(folder.filePath(QStringLiteral("Image.jpg")));
            EXPECT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write("not a picture at all");
        }
        // The model is given the same 200 x 150 size as the picture and the mask of this demo. It
        // holds a single path, which the tests count after opening.
        TAnimationViewLayer model;
        model.SetPictureSize(QSize(200, 150));
        smallModel(model);
        // The file object is closed when the lambda returns, so the bytes are on disk before the
        // editor reads the folder.
        auto write = [&](const QString& Name, const QByteArray& Bytes) {
            QFile f(folder.filePath(Name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Bytes);
        };
        write(QStringLiteral("Data1.dat"), data1(model));
        if (Data2) write(QStringLiteral("Data2.dat"), data2(model));
        if (Mask) {
            QImage mask(200, 150, QImage::Format_RGB32);
            mask.fill(Qt::white);
            mask.save(folder.filePath(QStringLiteral("Mask.png")));
        }
        // An empty Speed means no Speed.dat at all, not an empty file.
        if (!Speed.isEmpty()) write(QStringLiteral("Speed.dat"), Speed);
        return folder.path();
    }

    wctest::TempDir dir;
    QString picture;
    QString nextPicture;
    int dialogs = 0;
    // The window's hooks use asked and answers, which are declared after it and so are destroyed
    // before it. TearDown therefore resets the window while the whole fixture is still alive.
    std::unique_ptr<TFormAnimPhotoEditor> form;
    // Texts of the message boxes in the order shown. The list grows across windows until a test
    // clears it, so comparing it whole also proves that nothing else was asked.
    QStringList asked;
    QList<int> answers;
};

// The mapping has two straight parts that meet at 100 % and position 0. Below, 60 percent points
// cover 100 positions: 70 gives -30 / 60 * 100 = -50. Above, 200 percent points cover 100
// positions: 250 gives 150 / 200 * 100 = 75.
TEST(AnimPhotoSpeed, EditAndTrackBarMapBothWaysWithHalvesToEven) {
    const struct {
        int Percent, Position;
    } cases[] = {{40, -100}, {70, -50}, {100, 0}, {200, 50}, {300, 100}, {250, 75}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnimSpeedToTrackBar(c.Percent), c.Position) << c.Percent;
        EXPECT_EQ(AnimTrackBarToSpeed(c.Position), c.Percent) << c.Position;
    }
    // 41 % → −98.33 → −98; position 1 → 102; the layer's speed and back.
    EXPECT_EQ(AnimSpeedToTrackBar(41), -98);
    EXPECT_EQ(AnimTrackBarToSpeed(1), 102);
    // A layer speed of 0.04 stands for 100 %, so 150 % is 0.06. On the way back 0.0402 lands on
    // the half 100.5, which goes to the even 100 and not up to 101.
    EXPECT_DOUBLE_EQ(AnimPercentToLayerSpeed(150), 0.06);
    EXPECT_EQ(AnimLayerSpeedToPercent(0.06), 150);
    EXPECT_EQ(AnimLayerSpeedToPercent(0.0402), 100); // 100.5 → 100
}

// The model counts as empty as long as it has no path, whatever anchors it holds, and both Play
// and Apply refuse an empty model with the same message.
TEST_F(AnimPhotoEditorTest, AnchorsWithoutPathsMakePlayAndApplyRefuseAndTheWindowStays) {
    openWithPicture();
    addAnchor();
    ASSERT_EQ(form->AnimationLayer->AnchorPoints.size(), 1u);
    ASSERT_TRUE(form->AnimationLayer->IsEmpty());
    QTest::mouseClick(form->ButtonPlay, Qt::LeftButton);
    QTest::mouseClick(form->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList({MSG_INF_NOT_FOUND_VECTORS, MSG_INF_NOT_FOUND_VECTORS}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->IsPreviewPlaying());
}

TEST_F(AnimPhotoEditorTest, TheLessonButtonShowsOnlyWithASiteAddress) {
    open();
    EXPECT_TRUE(form->ButtonVideo->isHidden());
    const auto links = CurrentWebLinks();
    // The links are shared by the whole process, so the guard puts the old set back however the
    // test ends. Otherwise later tests would see the button too.
    const auto restore = qScopeGuard([&] { SetWebLinks(*links); });
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    // A new window is opened because the one already open was set up with the earlier links.
    open();
    EXPECT_FALSE(form->ButtonVideo->isHidden());
    EXPECT_TRUE(WebLink(TWebLink::AnimPhotoVideo).contains(QStringLiteral("anim-photo-video")));
}

TEST_F(AnimPhotoEditorTest, DoubleClickOpensAPictureOnlyWhileThereIsNone) {
    open();
    nextPicture = picture;
    QTest::mouseDClick(form->Image32Editor, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(form->ImageFileName, picture);
    EXPECT_TRUE(form->ButtonToolVector->isChecked());
    EXPECT_TRUE(form->PanelSelectPhoto->isHidden());
    // A different file is offered the second time: had the dialog opened again, both the dialog
    // count and the file name would show it.
    nextPicture = savePicture(dir.file(QStringLiteral("other.png")), 50, 50, Qt::red);
    QTest::mouseDClick(form->Image32Editor, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(form->ImageFileName, picture);
}

TEST_F(AnimPhotoEditorTest, APictureLargerThanTheMonitorIsReducedForEditingButKeepsItsFile) {
    open();
    // Both sides must fit the screen with the aspect kept. On a 1920 x 1080 screen the height is
    // the tighter limit, which leaves at most 1620 x 1080. The tolerance on the ratio below allows
    // for rounding to whole pixels.
    const QString big = savePicture(dir.file(QStringLiteral("big.png")), 6000, 4000, Qt::gray);
    ASSERT_TRUE(form->LoadImageToEditor(big));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_LE(form->Image32Editor->Bitmap().Width(), screen.width());
    EXPECT_LE(form->Image32Editor->Bitmap().Height(), screen.height());
    EXPECT_LT(form->Image32Editor->Bitmap().Width(), 6000);
    // The aspect stays 3:2.
    EXPECT_NEAR(double(form->Image32Editor->Bitmap().Width()) / form->Image32Editor->Bitmap().Height(), 1.5,
                0.01);
    // Only the bitmap being edited is reduced; the name still points at the full-size file.
    EXPECT_EQ(form->ImageFileName, big);
}

TEST_F(AnimPhotoEditorTest, AnUnreadablePictureLeavesTheEditorWithoutOne) {
    open();
    QFile bad(dir.file(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    // Closing writes the buffered bytes out; before that the editor might find an empty file.
    bad.close();
    EXPECT_FALSE(form->LoadImageToEditor(bad.fileName()));
    // The picture was loaded by a direct call and not through a control, so the test refreshes the
    // controls itself before looking at them.
    form->UpdateComponents();
    EXPECT_FALSE(form->PanelSelectPhoto->isHidden());
    EXPECT_FALSE(form->ButtonToolVector->isEnabled());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(AnimPhotoEditorTest, SpeedChangesWithinTheDelayMakeOneUndoStepHoldingTheOldSpeed) {
    openWithPicture();
    // Three changes before the event loop runs: the 400-ms timer is only
    // restarted, whatever the machine's load.
    form->EditSpeed->SetValue(120);
    // Position 50 means 200 %, so the speed passes through 120 and 200 before it ends at 150,
    // which puts the track bar at (150 - 100) / 2 = 25.
    form->TrackBarSpeed->setValue(50);
    form->EditSpeed->SetValue(150);
    EXPECT_EQ(form->TrackBarSpeed->value(), 25);
    // The record is made when the timer runs out, not at the change, so the history is still empty
    // here.
    EXPECT_EQ(form->HistoryManager->CountItems(), 0);
    ASSERT_TRUE(waitFor([this] { return !form->TimerUpdateSpeedOnLayer->isActive(); }));
    EXPECT_EQ(form->HistoryManager->CountItems(), 1);
    EXPECT_EQ(form->AnimationLayer->AnimationSpeed, 150);
    // The undo must go back to the 100 % from before the first of the three changes, not to 120 or
    // 200 in between.
    QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);
    EXPECT_EQ(form->EditorSpeedPercent(), 100);
    EXPECT_EQ(form->AnimationLayer->AnimationSpeed, 100);
    EXPECT_EQ(form->TrackBarSpeed->value(), 0);
    EXPECT_FALSE(form->TimerUpdateSpeedOnLayer->isActive()); // the restore records nothing
}

TEST_F(AnimPhotoEditorTest, CancelNeverAsksAndTheCloseBoxAsksOnlyAfterARecord) {
    openWithPicture();
    drawPath();
    ASSERT_GT(form->HistoryManager->CountItems(), 0);
    // Cancel drops the drawn path without a question although the history holds a record. The
    // close box below asks in the same situation.
    form->ButtonCancel->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(form->result(), IDIGNORE);
    EXPECT_FALSE(form->isVisible());

    // A fresh window without any record: the close box has nothing to ask about.
    open();
    form->close();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(form->isVisible());

    openWithPicture();
    drawPath();
    // The Cancel answer keeps the window open, so the same window can be closed a second time. No
    // then closes it without accepting the changes.
    answers = {IDCANCEL};
    form->close();
    EXPECT_EQ(asked, QStringList{MSG_QUE_SAVE_CHANGES_ANIM_PHOTO});
    EXPECT_TRUE(form->isVisible());
    answers = {IDNO};
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
}

TEST_F(AnimPhotoEditorTest, AFailedGenerationShowsItsMessageKeepsTheWindowAndTheFlags) {
    openWithPicture();
    drawPath();
    ASSERT_FALSE(form->AnimationLayer->IsEmpty());
    ASSERT_TRUE(form->AnimationLayer->IsModifiedVectors);
    // Without the curve library the generation cannot succeed, while the path itself is fine, so
    // Apply gets past the check for an empty model and fails later.
    CurveWrapper::UnloadCurveLibrary();
    form->ButtonSave->click();
    EXPECT_EQ(asked, QStringList{MSG_ERR_ANIM_GENERATE});
    EXPECT_TRUE(form->isVisible());
    // The flag has to survive the failure: it marks the paths as still to be generated, and the
    // second Apply below depends on that.
    EXPECT_TRUE(form->AnimationLayer->IsModifiedVectors);
    // With the library back, Apply goes through.
    ASSERT_TRUE(loadCurveLibrary());
    asked.clear();
    EXPECT_TRUE(form->ButtonSaveClick());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(form->AnimationLayer->TriIndices.empty());
    EXPECT_TRUE(QFileInfo(form->DataAnimFileName2).isFile());
}

TEST_F(AnimPhotoEditorTest, WindowValuesComeBackInTheNextWindow) {
    open();
    form->resize(1111, 777);
    form->CountMsgDeleteObjects = 2;
    form->ButtonClosePanelDemosClick();
    ASSERT_TRUE(form->IsDemoPanelFolded());
    // The window is destroyed before the settings are read, so that what it stores on its way out
    // is included.
    form.reset();
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormAnimPhotoEditorWS")), 0);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormAnimPhotoEditorW")), 1111);
        // The stored value is false for a folded panel, the reverse of what IsDemoPanelFolded
        // returns.
        EXPECT_FALSE(reg.ReadBool(QStringLiteral("FormAnimPhotoEditorPDP")));
    }
    // Constructed directly and never shown, so the size, the counter and the folded panel must all
    // be restored by the constructor alone.
    form = std::make_unique<TFormAnimPhotoEditor>(nullptr);
    EXPECT_EQ(form->size(), QSize(1111, 777));
    EXPECT_EQ(form->CountMsgDeleteObjects, 2);
    EXPECT_TRUE(form->IsDemoPanelFolded());
    EXPECT_EQ(form->PanelDemos->height(), 36);
}

TEST_F(AnimPhotoEditorTest, TheDeleteHintIsShownTwiceAndDeletingAPathAsksFirst) {
    openWithPicture();
    drawPath();
    const int paths = int(form->AnimationLayer->VectorPointsArrayIds.size());
    ASSERT_EQ(paths, 1);
    // Three clicks but two hints: the third click is silent.
    for (int k = 0; k < 3; ++k)
        QTest::mouseClick(form->ButtonDeleteObjects, Qt::LeftButton);
    EXPECT_EQ(asked.count(MSG_INF_ANIM_DEL_OBJECTS), 2);
    asked.clear();
    // The path drawn at half height passes through the centre, so a click there hits it. After No
    // the path and the delete tool are both still there, and the same click asks again.
    const QPoint middle = shownPicture(*form->Image32Editor).center();
    answers = {IDNO};
    clickAt(form->Image32Editor, middle);
    EXPECT_EQ(asked, QStringList{MSG_QUE_DEL_ANIM_VECTOR});
    EXPECT_EQ(form->AnimationLayer->VectorPointsArrayIds.size(), 1u);
    answers = {IDYES};
    clickAt(form->Image32Editor, middle);
    EXPECT_TRUE(form->AnimationLayer->IsEmpty());
    // Nothing left to delete: the path tool takes over.
    EXPECT_TRUE(form->ButtonToolVector->isChecked());
}

// The pointer on the view: a path follows the drag from where it was pressed
// and skips steps under four pixels, the release ends it as one undo step;
// a freeze stroke paints the mask under the pointer and nowhere else.
TEST_F(AnimPhotoEditorTest, DraggingOnThePictureDrawsPathsAndFreezeStrokesWhereThePointerGoes) {
    openWithPicture();
    QTest::mouseClick(form->ButtonToolVector, Qt::LeftButton);
    // The picture's rectangle in view coordinates. Every pointer position below is derived from
    // it, so the test does not depend on the window size or the scale.
    const QRect r = shownPicture(*form->Image32Editor);
    TAnimationViewLayer& l = *form->AnimationLayer;
    const QPoint start(r.left() + r.width() / 4, r.top() + r.height() / 2);
    QTest::mousePress(form->Image32Editor, Qt::LeftButton, {}, start);
    ASSERT_TRUE(l.IsPainting());
    ASSERT_EQ(l.CurrentVector.size(), 1u);
    // The picture (240 x 160) is shown scaled: the point is the picture pixel
    // pressed, as a fraction of the picture.
    EXPECT_NEAR(l.CurrentVector[0].x, double(start.x() - r.left()) / r.width(), 1.0 / 240);
    EXPECT_NEAR(l.CurrentVector[0].y, double(start.y() - r.top()) / r.height(), 1.0 / 160);
    // The limit applies to each axis: (3, -3) is about 4.2 pixels away in a straight line and
    // still adds nothing. It is measured from the last point kept, not from the last pointer
    // position, since the next move lies 5 and 6 pixels from this one and adds nothing either.
    QTest::mouseMove(form->Image32Editor, start + QPoint(3, -3));
    QTest::mouseMove(form->Image32Editor, start + QPoint(-2, 3));
    EXPECT_EQ(l.CurrentVector.size(), 1u) << "moves under four pixels add nothing";
    std::vector<QPoint> on;
    // Each step is a twentieth of the shown width, which is over the four-pixel limit, so all ten
    // moves count. With the point from the press that makes 11.
    for (int k = 1; k <= 10; ++k)
        on.push_back(start + QPoint(k * r.width() / 20, k % 2));
    for (const QPoint& p : on)
        QTest::mouseMove(form->Image32Editor, p);
    EXPECT_EQ(l.CurrentVector.size(), 11u);
    QTest::mouseRelease(form->Image32Editor, Qt::LeftButton, {}, on.back());
    EXPECT_FALSE(l.IsPainting());
    EXPECT_EQ(l.VectorPointsArrayIds.size(), 1u);
    EXPECT_EQ(form->HistoryManager->CountItems(), 1);
    EXPECT_TRUE(form->ButtonDeleteObjects->isEnabled());

    // A freeze stroke along the top quarter.
    QTest::mouseClick(form->ButtonToolFreez, Qt::LeftButton);
    ASSERT_TRUE(form->ButtonToolFreez->isChecked());
    const int y = r.top() + r.height() / 4;
    dragThrough(form->Image32Editor,
                {QPoint(r.left() + r.width() / 5, y), QPoint(r.left() + r.width() / 2, y),
                 QPoint(r.left() + 4 * r.width() / 5, y)});
    EXPECT_FALSE(l.IsPainting());
    EXPECT_TRUE(l.IsModifiedFreez);
    // The mask has the size of the picture and not of the scaled view, so the fractions below are
    // turned into pixels with 240 and 160.
    ASSERT_EQ(l.FreezBitmap.Width(), 240);
    // The alpha is the top byte of the 32-bit pixel. The fraction pair (0.25, 0.25) reads pixel
    // (60, 40).
    const auto alpha = [&](double X, double Y) {
        return l.FreezBitmap.Pixel(int(X * 240), int(Y * 160)) >> 24;
    };
    // The samples lie inside the stroke, which runs from 0.2 to 0.8 of the width. They fall
    // between the dragged points too, so the stroke must be continuous.
    for (double x : {0.25, 0.5, 0.75})
        EXPECT_GT(alpha(x, 0.25), 200u) << "painted under the pointer at " << x;
    EXPECT_EQ(alpha(0.5, 0.75), 0u) << "and nowhere else";
    EXPECT_EQ(form->HistoryManager->CountItems(), 2);
}

// ---- demo photos ----

TEST_F(AnimPhotoEditorTest, ASecondDemoKeepsTheUserFilesAndSpeedFromBeforeTheFirst) {
    makeDemo(1);
    makeDemo(2, true, true, "250");
    openWithPicture();
    drawPath();
    // Sets the user's speed without an undo step; the count at the end of the test depends on
    // that. 180 differs from the default and from both demo speeds, so a mix-up would show.
    form->ShowRestoredSpeed(180);
    QTest::mouseClick(form->ButtonDemo[0], Qt::LeftButton);
    ASSERT_TRUE(form->IsDemoModeActive);
    const QString userData1 = form->OriginalDataAnimFileName1;
    EXPECT_TRUE(QFileInfo(userData1).isFile());
    EXPECT_EQ(form->OriginalImageFileName, picture);
    EXPECT_EQ(form->OriginalAnimSpeed, 180);
    EXPECT_EQ(form->EditorSpeedPercent(), 150);
    // The second demo is opened while the first is still active. Saving the current state again at
    // this point would replace the user's picture and speed with those of demo 1.
    QTest::mouseClick(form->ButtonDemo[1], Qt::LeftButton);
    EXPECT_EQ(form->OriginalDataAnimFileName1, userData1);
    EXPECT_EQ(form->OriginalImageFileName, picture);
    EXPECT_EQ(form->OriginalAnimSpeed, 180);
    EXPECT_EQ(form->EditorSpeedPercent(), 250);
    EXPECT_EQ(form->AnimationLayer->AnimationSpeed, 250);
    EXPECT_EQ(form->HistoryManager->CountItems(), 1); // the path's, nothing from the demos
}

TEST_F(AnimPhotoEditorTest, DemoFoldersWithoutPartsOpenAsFarAsTheyCan) {
    makeDemo(1, /*Data2*/ false);
    makeDemo(2, true, /*Mask*/ false);
    makeDemo(3, true, true, /*Speed*/ QByteArray());
    openWithPicture();
    // Without Data2.dat the demo is refused and the user's picture stays. A missing mask or speed
    // file, as in the two demos after it, does not stop the opening.
    EXPECT_FALSE(form->OpenDemoPhoto(1));
    EXPECT_FALSE(form->IsDemoModeActive);
    EXPECT_EQ(form->ImageFileName, picture);
    ASSERT_TRUE(form->OpenDemoPhoto(2));
    EXPECT_TRUE(form->MaskFileName.isEmpty());
    EXPECT_EQ(form->AnimationLayer->VectorPointsArrayIds.size(), 1u);
    ASSERT_TRUE(form->OpenDemoPhoto(3));
    EXPECT_TRUE(form->MaskFileName.endsWith(QStringLiteral("3/Mask.png")));
    // Demo 2 had set 150 %, so 100 here is the value for a missing speed file and not one left
    // over.
    EXPECT_EQ(form->EditorSpeedPercent(), 100);
    EXPECT_TRUE(form->ButtonCloseDemo->isVisibleTo(form.get()));
}

TEST_F(AnimPhotoEditorTest, ClosingTheDemoBringsBackUnsavedPathsAndFlagsAndApplyGeneratesThem) {
    makeDemo(1);
    openWithPicture();
    drawPath(0.3);
    drawPath(0.7);
    // The ids are compared after the demo is closed, which shows that the same two paths came back
    // and not merely two paths.
    const auto ids = form->AnimationLayer->VectorPointsArrayIds;
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(form->AnimationLayer->IsModifiedVectors);
    QTest::mouseClick(form->ButtonDemo[0], Qt::LeftButton);
    ASSERT_TRUE(form->IsDemoModeActive);
    // Undo in demo mode with nothing to undo closes the demo.
    QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);
    EXPECT_FALSE(form->IsDemoModeActive);
    EXPECT_EQ(form->ImageFileName, picture);
    EXPECT_EQ(form->AnimationLayer->VectorPointsArrayIds, ids);
    EXPECT_TRUE(form->AnimationLayer->IsModifiedVectors);
    EXPECT_EQ(form->EditorSpeedPercent(), 100);
    // The restored paths must still be usable, not just visible: Apply generates the triangles
    // from them and only then clears the modified flag.
    ASSERT_TRUE(form->ButtonSaveClick());
    EXPECT_FALSE(form->AnimationLayer->TriIndices.empty());
    EXPECT_FALSE(form->AnimationLayer->IsModifiedVectors);
}

TEST_F(AnimPhotoEditorTest, ADemoWhosePictureDoesNotDecodeLeavesTheUserModelUntouched) {
    makeDemo(4, true, true, "150", /*GoodPicture*/ false);
    openWithPicture();
    drawPath();
    // The model is compared as saved bytes, so any change to its content counts, not just a
    // different number of paths.
    const QByteArray before = data1(*form->AnimationLayer);
    EXPECT_FALSE(form->OpenDemoPhoto(4));
    EXPECT_FALSE(form->IsDemoModeActive);
    EXPECT_EQ(form->ImageFileName, picture);
    EXPECT_EQ(data1(*form->AnimationLayer), before);
    EXPECT_TRUE(form->AnimationLayer->IsModifiedVectors);
    // No original picture was noted, so the refused demo did not even begin to put the user's
    // state aside.
    EXPECT_TRUE(form->OriginalImageFileName.isEmpty());
}

TEST_F(AnimPhotoEditorTest, ApplyingADemoAsksFirstAndNoKeepsTheWindowOpen) {
    makeDemo(1);
    openWithPicture();
    ASSERT_TRUE(form->OpenDemoPhoto(1));
    answers = {IDNO};
    // The return value tells whether Apply went through; No to the question makes it false.
    EXPECT_FALSE(form->ButtonSaveClick());
    EXPECT_EQ(asked, QStringList{MSG_QUE_ANIM_PHOTO_REPLACE_2});
    answers = {IDYES};
    EXPECT_TRUE(form->ButtonSaveClick());
}

// The pointer moved over the demo thumbnails as a person moves it (the
// cursor put there, the window system telling the thumbnails it came): the
// one under it alone takes the hover colour, on screen too; moving on to the
// next moves the colour; leaving the strip for the picture clears it.
TEST_F(AnimPhotoEditorTest, TheDemoThumbnailUnderThePointerIsColouredAlone) {
    if (!wctest::onRealScreen()) GTEST_SKIP() << "needs a pointer the window system moves (the xvfb run)";
    open();
    const QColor hover = QColor::fromRgba(TFormAnimPhotoEditor::kDemoHoverColor);
    // The thumbnails painted in the hover colour, and any not in the view's.
    const auto coloured = [&] {
        // The view's own colour is the normal state. A thumbnail with neither colour adds -1, so a
        // result of exactly {1} also proves that the other three are plain.
        const QColor view = QColor::fromRgba(form->Image32Editor->Color());
        QList<int> found;
        for (int i = 0; i < 4; ++i) {
            const QColor c = form->ButtonDemo[i]->palette().color(QPalette::Button);
            if (c == hover)
                found << i;
            else if (c != view)
                found << -1;
        }
        return found;
    };
    // Pixels of (nearly) the hover colour a thumbnail shows on the screen:
    // the background around its framed picture.
    const auto hoverPixels = [&](QWidget* Thumb) {
        // Taken from the screen and not from the palette, as a palette can hold the colour without
        // it being painted.
        const QImage shot = wctest::grabShown(*Thumb);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The differences of the three channels are added up, so a pixel counts as the
                // hover colour when they come to less than 30 in all.
                n += std::abs(c.red() - hover.red()) + std::abs(c.green() - hover.green()) +
                         std::abs(c.blue() - hover.blue()) <
                     30;
            }
        return n;
    };
    QTest::mouseMove(form->Image32Editor);
    ASSERT_TRUE(waitFor([&] { return coloured().isEmpty(); })) << coloured().size();
    // The thumbnail's picture may contain similar colours, so the count without the pointer is the
    // base and the hover must add more than 20 pixels to it.
    const int plain = hoverPixels(form->ButtonDemo[1]);
    QTest::mouseMove(form->ButtonDemo[1]);
    EXPECT_TRUE(waitFor([&] { return coloured() == QList<int>{1}; })) << coloured().size();
    EXPECT_TRUE(waitFor([&] { return hoverPixels(form->ButtonDemo[1]) > plain + 20; }))
        << "the colour is not drawn: " << plain << " before, " << hoverPixels(form->ButtonDemo[1])
        << " after";
    wctest::saveScreenshot(wctest::grabShown(*form->PanelDemosClient),
                           QStringLiteral("anim-photo-demo-thumbnail-hover"));
    QTest::mouseMove(form->ButtonDemo[2]);
    EXPECT_TRUE(waitFor([&] { return coloured() == QList<int>{2}; })) << coloured().size();
    QTest::mouseMove(form->Image32Editor);
    EXPECT_TRUE(waitFor([&] { return coloured().isEmpty(); })) << coloured().size();
}

TEST_F(AnimPhotoEditorTest, TheShippedDemosOpenWithTheirDataMasksAndSpeeds) {
    openWithPicture();
    form->DemoFolder = QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("Images/AnimPhotoDemo"));
    // What each demo folder is expected to bring: whether it has a mask, and its speed in percent.
    const struct {
        int Index;
        bool Mask;
        int Speed;
    } demos[] = {{1, true, 100}, {2, true, 150}, {3, false, 70}, {4, true, 100}};
    // Each demo is opened over the one before without closing it. Demo 3 has no mask, so the mask
    // of demo 2 must be gone by then.
    for (const auto& d : demos) {
        ASSERT_TRUE(form->OpenDemoPhoto(d.Index)) << d.Index;
        EXPECT_FALSE(form->AnimationLayer->IsEmpty()) << d.Index;
        EXPECT_FALSE(form->AnimationLayer->TriIndices.empty()) << d.Index;
        EXPECT_EQ(!form->MaskFileName.isEmpty(), d.Mask) << d.Index;
        EXPECT_EQ(form->EditorSpeedPercent(), d.Speed) << d.Index;
    }
    form->LoadDemoPhotosPreview();
    for (QToolButton* demo : form->ButtonDemo)
        EXPECT_FALSE(demo->icon().isNull());
    // After four demos in a row, closing still leads back to the user's picture and not to an
    // earlier demo.
    form->CloseDemoPhoto();
    EXPECT_EQ(form->ImageFileName, picture);
}

TEST(AnimPhotoDemoThumb, TheMaskShapesThePictureAndAMissingPictureShowsTheFrameAlone) {
    wctest::TempDir dir;
    QImage mask(40, 30, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // The temporary painter ends with the statement, so the mask is free to be read afterwards.
    // The black strip covers columns 0 to 9.
    QPainter(&mask).fillRect(0, 0, 10, 30, Qt::black);
    QImage frame(40, 30, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter(&frame).fillRect(0, 29, 40, 1, Qt::red);
    // The picture is twice as wide as the mask, so the size check below proves that the thumbnail
    // takes its size from the mask.
    const QString file = savePicture(dir.file(QStringLiteral("p.png")), 80, 30, Qt::blue);
    const QImage thumb = LoadDemoPreviewThumb(file, mask, frame);
    ASSERT_EQ(thumb.size(), mask.size());
    EXPECT_EQ(qAlpha(thumb.pixel(5, 10)), 0);                // masked away
    EXPECT_EQ(qAlpha(thumb.pixel(30, 10)), 255);             // shown
    EXPECT_EQ(QColor(thumb.pixel(30, 29)), QColor(Qt::red)); // the frame on top
    EXPECT_EQ(LoadDemoPreviewThumb(dir.file(QStringLiteral("missing.jpg")), mask, frame), frame);
}

} // namespace
