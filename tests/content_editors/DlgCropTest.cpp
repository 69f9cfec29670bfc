// The video and photo crop windows: the frame as given and as a proportion
// replaces it, Apply and Cancel, Apply held back until a frame has come, the
// turned picture, the wizard's hint and the wider window of some languages;
// and their screenshots (also as real X windows), probed where the shade
// darkens and where the frame leaves the picture clear.
#include "DlgAfterCutVideo.h"
#include "DlgCropPhoto.h"
#include "DlgCropVideo.h"
#include "DlgCutVideo.h"
#include "Localization.h"
#include "SharedValues.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyFFPlayer.h"
#include "VeyMessageDialog.h"
#include "VideoPreviewBar.h"
#include "WebLinks.h"

#include "CropTestSupport.h"
#include "Waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using croptest::whenShown;

namespace {

// Picks the list's item as the user does (activating it, even when it is
// the current one).
void pick(QComboBox* box, int index) {
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choices. It
    // is emitted by hand here, so a handler connected to it runs even when the index does not
    // change.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The tolerance is absolute and in the units of the rectangles compared, so callers set it to
// suit: 0.01 for pixels, 0.005 for fractions of the picture.
bool sameRect(const TFloatRect& a, const TFloatRect& b, float eps = 1e-3f) {
    return std::abs(a.Left - b.Left) < eps && std::abs(a.Top - b.Top) < eps &&
           std::abs(a.Right - b.Right) < eps && std::abs(a.Bottom - b.Bottom) < eps;
}

QString picture(const wctest::TempDir& dir, const QString& name, int w, int h,
                const std::function<void(QPainter&)>& draw) {
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&im);
        draw(p);
    }
    const QString file = dir.file(name);
    im.save(file);
    return file;
}

} // namespace

TEST(CropVideo, AGivenFrameKeepsItsRectangleUnderTheProportionUntilChosenAgain) {
    wctest::TempDir dir;
    const QString clip = croptest::makeClip(dir, QStringLiteral("clip.mp4"));
    // Fractions of the picture, not pixels. On the 320x240 clip they give 32, 24, 192 and 96, a
    // frame of 160x72. That is neither 4:3 nor the 2.0 passed beside it, so the test can tell
    // whether opening the window reshaped the frame.
    TFloatRect rect = FloatRect(0.1f, 0.1f, 0.6f, 0.4f);
    float proportion = 2.0f;
    int index = cp4x3;
    TFloatRect asOpened{};
    // savedAtFirst starts true and is cleared only after the wait for Apply has succeeded. The
    // check after the dialog therefore also fails if the callback never ran or no frame came.
    bool held = false, savedAtFirst = true, autoCrop = false;
    whenShown<TFormCropVideo>([&](TFormCropVideo& f) {
        EXPECT_EQ(FormCropVideo, &f);
        ASSERT_TRUE(wctest::waitFor([&] { return f.ButtonSave->isEnabled(); })) << "a frame came";
        savedAtFirst = false;
        // The state is copied out here because the form is gone once the dialog returns; the
        // checks on it come after that.
        asOpened = f.Crop->Frame();
        held = f.Crop->Proportional();
        autoCrop = f.CheckBoxAutoCrop->isChecked();
        // "1:1" and back to "4:3" with the arrow keys, then Enter in the
        // view, which the choice gave the keyboard.
        f.activateWindow();
        f.ComboBoxProportions->setFocus();
        ASSERT_TRUE(wctest::waitFor([&] { return f.ComboBoxProportions->hasFocus(); }));
        // The list already stands on "4:3", so it has to leave that item and come back for the
        // keys to count as a new choice.
        QTest::keyClick(f.ComboBoxProportions, Qt::Key_Up);
        QTest::keyClick(f.ComboBoxProportions, Qt::Key_Down);
        ASSERT_TRUE(wctest::waitFor([&] { return f.Image32->hasFocus(); }));
        QTest::keyClick(f.Image32, Qt::Key_Return);
    });
    // The call blocks until the window closes, so the callback has to be registered before it. On
    // IDOK the rectangle, proportion and index are written back through the arguments.
    EXPECT_EQ(ShowCropVideoDialog(clip, true, rect, 0, proportion, index), IDOK);
    EXPECT_FALSE(savedAtFirst);
    EXPECT_TRUE(sameRect(asOpened, FloatRect(32, 24, 192, 96), 0.01f))
        << "the given rectangle, not a 4:3 one";
    EXPECT_TRUE(held) << "held to its proportion";
    EXPECT_TRUE(autoCrop);
    // "4:3" again: the largest 4:3 frame in the frame shrunk by 4 %.
    EXPECT_TRUE(sameRect(rect, FloatRect(0.04f, 0.04f, 0.96f, 0.96f), 0.005f));
    EXPECT_EQ(index, cp4x3);
    // The 2.0 passed in has been replaced by the ratio of the frame that was applied.
    EXPECT_NEAR(proportion, 4.0 / 3.0, 0.01);
    EXPECT_EQ(FormCropVideo, nullptr);
}

TEST(CropVideo, WithoutAFrameApplyStaysOffAndCancelKeepsEverything) {
    wctest::TempDir dir;
    // Sound only: the player opens it, and no frame ever comes.
    const QString sound = dir.file(QStringLiteral("tone.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:d=2"), QStringLiteral("-c:a"),
                                        QStringLiteral("aac")},
                                       sound));
    QStringList messages;
    // The sink holds a reference to the local list, so it is taken off again before the test ends.
    TMyFFPlayer::SetOpenErrorSink([&](const QString& text) { messages << text; });
    TFloatRect rect = FloatRect(0.2f, 0.2f, 0.7f, 0.9f);
    float proportion = -1;
    int index = cp16x9;
    bool enabled = true;
    whenShown<TFormCropVideo>([&](TFormCropVideo& f) {
        // A few of the frame timer's looks, and still no frame.
        int ticks = 0;
        // The condition serves as a counter: each look runs the timer's handler once, and the 21st
        // ends the wait. The result is ignored, as nothing is being waited for.
        wctest::waitFor([&] {
            f.TimerPreviewTimer();
            return ++ticks > 20;
        });
        enabled = f.ButtonSave->isEnabled();
        f.ButtonSave->click(); // disabled: nothing
        // Both settings are changed before Cancel, so the checks below show that changes made in
        // the window are dropped and not merely that nothing was touched.
        pick(f.ComboBoxProportions, cpFree);
        f.CheckBoxAutoCrop->setChecked(true);
        f.ButtonCancel->click();
    });
    EXPECT_EQ(ShowCropVideoDialog(sound, false, rect, 0, proportion, index), IDCANCEL);
    TMyFFPlayer::SetOpenErrorSink(nullptr);
    EXPECT_FALSE(enabled) << "nothing to divide the crop by";
    // Compared exactly, without a tolerance: on Cancel the caller's values must not even make a
    // round trip through pixels.
    EXPECT_EQ(rect, FloatRect(0.2f, 0.2f, 0.7f, 0.9f));
    EXPECT_EQ(index, cp16x9);
    EXPECT_EQ(proportion, -1);
}

// Each test gets a fresh folder and a white 1000x1000 picture, so a fraction of 0.001 is one
// pixel. The folder must stay declared before the picture, because members are initialised in that
// order and the picture is written into it.
class CropPhoto : public ::testing::Test {
protected:
    wctest::TempDir dir;
    QString square = picture(dir, QStringLiteral("square.png"), 1000, 1000, [](QPainter&) {});
};

TEST_F(CropPhoto, OpensOnTheWholePictureAndTakesTheProportions) {
    TFormCropPhoto form;
    EXPECT_EQ(FormCropPhoto, &form);
    // A rectangle of -1s means that no frame is given, and the frame then opens on the whole
    // picture.
    ASSERT_TRUE(form.LoadBitmap(square, FloatRect(-1, -1, -1, -1), 0));
    EXPECT_EQ(form.Crop->Frame(), FloatRect(0, 0, 1000, 1000));
    pick(form.ComboBoxProportions, cp16x9);
    // 4 % off each side leaves 40 to 960, a width of 920. The height is 920 * 9 / 16 = 517.5,
    // centred: (1000 - 517.5) / 2 = 241.25 at the top and 758.75 at the bottom.
    EXPECT_EQ(form.Crop->Frame(), FloatRect(40, 241.25f, 960, 758.75f));
    pick(form.ComboBoxProportions, cpKeepCurrent);
    EXPECT_EQ(form.Crop->Frame(), FloatRect(40, 241.25f, 960, 758.75f)) << "kept";
    // This item leaves the frame where it is but locks its present ratio, so it differs from the
    // free mode only in what later dragging may do.
    EXPECT_TRUE(form.Crop->Proportional());
    form.LabelCropClear->click();
    EXPECT_EQ(form.ComboBoxProportions->currentIndex(), cpFree);
    EXPECT_FALSE(form.Crop->Proportional());
    EXPECT_EQ(form.Crop->Frame(), FloatRect(0, 0, 1000, 1000));
}

// The frame dragged with the mouse past the picture's right edge, its
// proportion held: it stops at the edge and the shade follows.
TEST_F(CropPhoto, ADraggedCornerStopsAtThePicturesEdge) {
    TFormCropPhoto form;
    form.resize(900, 700);
    // 200 to 600 by 200 to 500 in pixels: 400x300, so the ratio to be held is 4:3.
    ASSERT_TRUE(form.LoadBitmap(square, FloatRect(0.2f, 0.2f, 0.6f, 0.5f), 0));
    // Set before show() and without activated(), so the mode is picked up from the list when the
    // window is shown.
    form.ComboBoxProportions->setCurrentIndex(cpKeepCurrent);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
    // The fit depends on the view's size, so it is done once the window is exposed and before any
    // picture point is turned into a mouse position.
    form.FitPicture();
    ASSERT_TRUE(form.Crop->Proportional()) << "the show event sets the mode from the list";
    ASSERT_EQ(form.Crop->Frame(), FloatRect(200, 200, 600, 500));
    TImage32& view = *form.Image32;
    auto at = [&](float x, float y) {
        const TFloatPoint p = view.BitmapToControl(FloatPoint(x, y));
        return QPoint(int(std::lround(p.X)), int(std::lround(p.Y)));
    };
    const QPoint corner = at(600, 500);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, corner);
    // Built by hand so that the move reports the left button as held down while no button is named
    // as its cause, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at(1300, 1000)), view.mapToGlobal(QPointF(at(1300, 1000))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(1300, 1000));
    // The mouse asks for 1100x800, but the right edge can go no further than 1000. The width is
    // then 800, and the held 4:3 makes the height 600, so the bottom lands near 800, still inside
    // the picture.
    const TFloatRect f = form.Crop->Frame();
    EXPECT_EQ(f.Right, 1000) << "stopped at the picture's width";
    EXPECT_EQ(f.Left, 200);
    EXPECT_EQ(f.Top, 200);
    EXPECT_NEAR(f.Width() / f.Height(), 4.0 / 3.0, 0.01) << "the proportion kept";
    const TBitmap32& shade = form.Crop->BlackLayer->Bitmap();
    // The top byte of a pixel is its alpha. The point (500, 500) lay on the old frame's bottom
    // edge and is well inside the new one, so a clear pixel here shows that the shade was redrawn
    // after the drag.
    EXPECT_EQ(shade.Pixel(500, 500) >> 24, 0u) << "clear inside the new frame";
    EXPECT_EQ(shade.Pixel(100, 100) >> 24, 255u) << "dark outside";
}

TEST_F(CropPhoto, ApplyGivesTheFrameAsFractionsAndTheCroppedPicture) {
    TFormCropPhoto form;
    ASSERT_TRUE(form.LoadBitmap(square, FloatRect(0.5f, 0, 1, 0.25f), 0));
    EXPECT_EQ(form.Crop->Frame(), FloatRect(500, 0, 1000, 250));
    // Registered before exec(), which does not return until the window is closed.
    whenShown<TFormCropPhoto>([](TFormCropPhoto& f) { f.ButtonSave->click(); });
    EXPECT_EQ(form.exec(), IDOK);
    EXPECT_EQ(form.ALayerLocation, FloatRect(0.5f, 0, 1, 0.25f));
    const std::unique_ptr<TBitmap32> cropped = form.GetCropIEBitmap(100);
    ASSERT_TRUE(cropped);
    // The frame is 500x250, so at 100 wide the 2:1 shape gives a height of 50.
    EXPECT_EQ(QSize(cropped->Width(), cropped->Height()), QSize(100, 50));
    // A size of 0 yields a null pointer, so callers have to test the result before using it.
    EXPECT_FALSE(form.GetCropIEBitmap(0));
}

TEST_F(CropPhoto, AQuarterTurnLoadsThePictureTurnedCounterClockwise) {
    // Red at the left, blue at the right.
    const QString halves = picture(dir, QStringLiteral("halves.png"), 200, 100, [](QPainter& p) {
        p.fillRect(0, 0, 100, 100, Qt::red);
        p.fillRect(100, 0, 100, 100, Qt::blue);
    });
    TFormCropPhoto form;
    // The turn swaps the sides, 200x100 to 100x200. A point near the right edge, about (180, 50),
    // lands near (50, 20), so blue is expected at the top; a clockwise turn would put red there.
    ASSERT_TRUE(form.LoadBitmap(halves, FloatRect(-1, -1, -1, -1), 90));
    const TBitmap32& turned = form.Image32->Bitmap();
    ASSERT_EQ(QSize(turned.Width(), turned.Height()), QSize(100, 200));
    EXPECT_EQ(QColor(turned.Image().pixel(50, 20)), QColor(Qt::blue)) << "the right side comes to the top";
    EXPECT_EQ(QColor(turned.Image().pixel(50, 180)), QColor(Qt::red));
    // The frame is measured in the turned picture, not in the file's own width and height.
    EXPECT_EQ(form.Crop->Frame(), FloatRect(0, 0, 100, 200));
}

TEST_F(CropPhoto, FrenchAndGermanWidenTheWindow) {
    const int before = LangIndex;
    // The language is a global that the constructor reads. It is put back straight after
    // construction, before the checks, so that the tests that follow do not run in this language.
    LangIndex = 1;
    TFormCropPhoto french;
    LangIndex = before;
    EXPECT_EQ(french.minimumWidth(), 880);
    EXPECT_GE(french.width(), 880);
    EXPECT_EQ(french.ComboBoxProportions->width(), 185);
}

TEST_F(CropPhoto, TheWizardHintShowsForTheFirstThreeCropsAndStillCounts) {
    WriteSharedInteger(QStringLiteral("ShowHintWizardCrop"), 0);
    TFormCropPhoto form;
    form.LoadBitmap(square, FloatRect(-1, -1, -1, -1), 0);
    for (int i = 1; i <= 4; ++i) {
        // The previous round's hint is dropped first; otherwise the fourth round would still find
        // the third one's window and the null check would fail.
        FreeWizardCropHint();
        EXPECT_EQ(ShowWizardCropHint(), i <= 3) << "crop " << i;
        EXPECT_EQ(WizardCropHint() != nullptr, i <= 3);
        // The counter goes up on each call, including the fourth, which shows nothing. Comparing
        // with an optional also fails if the value was never stored.
        EXPECT_EQ(ReadSharedInteger(QStringLiteral("ShowHintWizardCrop")), std::optional<int>(i));
    }
    // The opacity rises for 800 ms, holds until 7200 and falls to 0 at 8000. Halfway up, 400 / 800
    // * 255 = 127.5, rounded to 128; 7600 is the same point on the way down. Times past the end
    // stay at 0.
    const struct {
        int64_t Ms;
        int Opacity;
    } fade[] = {{0, 0}, {400, 128}, {800, 255}, {5000, 255}, {7200, 255}, {7600, 128}, {8000, 0}, {9000, 0}};
    for (const auto& f : fade)
        EXPECT_EQ(WizardCropHintOpacity(f.Ms), f.Opacity) << f.Ms;
}

// The window as a user works it: a proportion chosen with the arrow keys
// (the frame becomes it and the view takes the keyboard), the frame dragged
// past the picture's corner stops there at its size, "Сбросить
// кадрирование" clicked frees it; the hint goes at a click.
TEST_F(CropPhoto, KeysAndTheMouseOnTheListTheFrameAndTheReset) {
    TFormCropPhoto form;
    form.resize(900, 700);
    ASSERT_TRUE(form.LoadBitmap(square, FloatRect(-1, -1, -1, -1), 0));
    form.show();
    form.activateWindow();
    // Keyboard focus is given only inside an active window, so being exposed is not enough for
    // this test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
    form.FitPicture();
    form.ComboBoxProportions->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return form.ComboBoxProportions->hasFocus(); }));
    // Four steps down the list end on 16:9, and the frame is the same as when that item is picked
    // directly: the items passed on the way leave no trace in it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form.ComboBoxProportions, Qt::Key_Down);
    EXPECT_EQ(form.ComboBoxProportions->currentIndex(), cp16x9);
    EXPECT_EQ(form.Crop->Frame(), FloatRect(40, 241.25f, 960, 758.75f));
    EXPECT_TRUE(wctest::waitFor([&] { return form.Image32->hasFocus(); })) << "the view takes the keyboard";
    form.ComboBoxProportions->setFocus();
    QTest::keyClick(form.ComboBoxProportions, Qt::Key_Up);
    QTest::keyClick(form.ComboBoxProportions, Qt::Key_Up);
    ASSERT_EQ(form.ComboBoxProportions->currentIndex(), cp1x1);
    // The height grows from 517.5 back to 920, so the new frame is fitted to the picture and not
    // inside the previous frame.
    ASSERT_EQ(form.Crop->Frame(), FloatRect(40, 40, 960, 960));

    // Moved by its middle 200 left and 100 up: both edges stop at 0, the
    // size is kept.
    TImage32& view = *form.Image32;
    auto at = [&](float x, float y) {
        const TFloatPoint p = view.BitmapToControl(FloatPoint(x, y));
        return QPoint(int(std::lround(p.X)), int(std::lround(p.Y)));
    };
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at(500, 500));
    // The frame starts at 40, 40, so the first step, 100 left and 50 up, already runs past both
    // edges. The second pushes further, which must neither shrink the frame nor move it off 0.
    for (const QPoint to : {at(400, 450), at(300, 400)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at(300, 400));
    const TFloatRect moved = form.Crop->Frame();
    EXPECT_EQ(moved.Left, 0);
    EXPECT_EQ(moved.Top, 0);
    EXPECT_NEAR(moved.Width(), 920, 1) << "the size kept";
    EXPECT_NEAR(moved.Height(), 920, 1);

    QTest::mouseClick(form.LabelCropClear, Qt::LeftButton);
    EXPECT_EQ(form.ComboBoxProportions->currentIndex(), cpFree);
    EXPECT_FALSE(form.Crop->Proportional());
    EXPECT_EQ(form.Crop->Frame(), FloatRect(0, 0, 1000, 1000));
    // The panel is not there in every setup: it depends on the web links and on a stored setting,
    // so its close button is tried only when it is offered.
    if (!form.PanelVideo->isHidden()) {
        QTest::mouseClick(form.ButtonCloseVideo, Qt::LeftButton);
        EXPECT_TRUE(form.PanelVideo->isHidden());
    }

    // The stored count is cleared because the hint is refused after three showings, and earlier
    // runs may have used them up.
    WriteSharedInteger(QStringLiteral("ShowHintWizardCrop"), 0);
    FreeWizardCropHint();
    ASSERT_TRUE(ShowWizardCropHint());
    QWidget* hint = WizardCropHint();
    ASSERT_TRUE(hint && hint->isVisible());
    QTest::mouseClick(hint, Qt::LeftButton);
    // Either outcome counts as closed: the window destroyed, or still existing but hidden.
    EXPECT_TRUE(wctest::waitFor([&] { return !WizardCropHint() || !WizardCropHint()->isVisible(); }))
        << "a click closes the hint";
    FreeWizardCropHint();
}

namespace {

// Takes the web pages the program opens, in place of the desktop's browser.
class TPagesOpened : public QObject {
    Q_OBJECT
public:
    TPagesOpened() {
        // Qt calls the handler by its name through the meta-object, so the slot must stay named
        // "open" and take a QUrl. The class therefore needs Q_OBJECT and the moc file included at
        // the end.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Qt keeps a pointer to the handler object, so both schemes must be released before it is
    // destroyed.
    ~TPagesOpened() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList Urls;

public slots:
    void open(const QUrl& Url) { Urls << Url.toString(); }
};

} // namespace

// The tutorial panel, offered where the site has a lesson: its button opens
// the lesson on cropping, its close button hides it, and it stays hidden the
// next time the window opens.
TEST_F(CropPhoto, TheTutorialPanelOpensTheLessonAndStaysClosed) {
    TPagesOpened pages;
    SetWebLinks(DefaultWebLinks(QStringLiteral("https://site.test/")));
    // The links and the stored flag outlive the test. The guard resets them on every way out,
    // including an ASSERT that returns early, so other tests start with no site and the panel not
    // yet closed.
    const auto noSite = qScopeGuard([] {
        SetWebLinks(DefaultWebLinks(QString()));
        WriteSharedBool(QStringLiteral("FormCrop_Video"), true);
    });
    WriteSharedBool(QStringLiteral("FormCrop_Video"), true);
    {
        // The first window is destroyed at the end of this block, so the second can learn that the
        // panel was closed only from what was stored.
        TFormCropPhoto form;
        ASSERT_TRUE(form.LoadBitmap(square, FloatRect(-1, -1, -1, -1), 0));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        ASSERT_TRUE(form.PanelVideo->isVisible());
        QTest::mouseClick(form.ButtonVideo, Qt::LeftButton);
        ASSERT_EQ(pages.Urls.size(), 1);
        EXPECT_EQ(pages.Urls[0], WebLink(TWebLink::CropPhotosVideo));
        QTest::mouseClick(form.ButtonCloseVideo, Qt::LeftButton);
        EXPECT_TRUE(form.PanelVideo->isHidden());
    }
    TFormCropPhoto again;
    // This window is never shown, so isVisible() would be false in any case. isHidden() is true
    // only if the panel itself was hidden, which the constructor must have done.
    EXPECT_TRUE(again.PanelVideo->isHidden()) << "closed once, closed for good";
}

// Enter applies the frame, from the view or a focused Apply; Esc and Enter
// on a focused Cancel leave it.
TEST_F(CropPhoto, EnterAppliesEscAndEnterOnCancelLeave) {
    // The text is more than a label: it is compared below to choose the focused widget and the
    // key, so rewording it changes what the case does.
    const struct {
        const char* How;
        int Result;
    } cases[] = {{"Enter in the view", IDOK}, {"Esc", IDCANCEL}, {"Enter on Cancel", IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        TFormCropPhoto form;
        ASSERT_TRUE(form.LoadBitmap(square, FloatRect(0.5f, 0, 1, 0.25f), 0));
        whenShown<TFormCropPhoto>([&](TFormCropPhoto& f) {
            f.activateWindow();
            QWidget* target =
                std::string(c.How) == "Enter on Cancel" ? static_cast<QWidget*>(f.ButtonCancel) : f.Image32;
            target->setFocus();
            if (!wctest::waitFor([&] { return target->hasFocus(); })) {
                ADD_FAILURE() << "no focus";
                // Without focus the key would not be tried, and exec() would go on waiting.
                // Rejecting closes the window so that the test can fail and move on.
                return f.reject();
            }
            QTest::keyClick(target, std::string(c.How) == "Esc" ? Qt::Key_Escape : Qt::Key_Return);
        });
        EXPECT_EQ(form.exec(), c.Result);
        // After leaving, the location is the whole picture, 0 to 1 on both axes, and not the
        // quarter-height frame that was loaded.
        EXPECT_EQ(form.ALayerLocation,
                  c.Result == IDOK ? FloatRect(0.5f, 0, 1, 0.25f) : FloatRect(0, 0, 1, 1));
    }
}

// ---- screenshots --------------------------------------------------------------------------

namespace {

// The view's pixel at picture point (x, y).
QColor atPicture(const QImage& shot, QWidget& window, TImage32& view, float x, float y) {
    // Two steps are needed: picture point to view position at the current scale, then view to
    // window, because the screenshot covers the whole window.
    const TFloatPoint p = view.BitmapToControl(FloatPoint(x, y));
    const QPoint at = view.mapTo(&window, QPoint(int(p.X), int(p.Y)));
    return shot.pixelColor(at);
}

// Every push button of the shown window as wide as its caption needs.
void expectCaptionsFit(QWidget& window) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        // Hidden buttons are skipped, as the layout may never have given them a real size.
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
    }
}

// All three channels must lie within 12 of the level, so a tinted pixel fails even if its
// brightness is right.
bool grey(const QColor& c, int level) {
    return std::abs(c.red() - level) < 12 && std::abs(c.green() - level) < 12 &&
           std::abs(c.blue() - level) < 12;
}

} // namespace

TEST(CropScreens, ThePhotoWindowWithA16x9FrameAndItsShade) {
    wctest::TempDir dir;
    const QString white = picture(dir, QStringLiteral("white.png"), 1000, 1000, [](QPainter&) {});
    for (const bool smallest : {true, false}) {
        croptest::forgetPlacement(QStringLiteral("FormCrop"));
        TFormCropPhoto form;
        if (smallest) form.resize(form.minimumSize());
        form.LoadBitmap(white, FloatRect(-1, -1, -1, -1), 0);
        form.ComboBoxProportions->setCurrentIndex(cp16x9);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        // Setting the index before show() emitted no activated(), so the list's handler is called
        // directly to give the frame its 16:9 shape.
        form.ComboBoxProportionsChange(false);
        form.FitPicture();
        QColor clear, dark;
        // The condition stores the two colours at each look, so after the wait they hold the last
        // ones probed, and the checks and their messages use those.
        const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
            clear = atPicture(s, form, *form.Image32, 500, 500);
            // The frame covers 241.25 to 758.75 from top to bottom, so y = 100 is in the shade
            // above it. Black at 60 of 255 over white leaves 255 - 60 = 195.
            dark = atPicture(s, form, *form.Image32, 500, 100);
            return grey(clear, 255) && grey(dark, 195);
        });
        wctest::saveScreenshot(shot, smallest ? QStringLiteral("crop-photo-smallest")
                                              : QStringLiteral("crop-photo"));
        EXPECT_TRUE(grey(clear, 255)) << "inside the frame: " << clear.name().toStdString();
        EXPECT_TRUE(grey(dark, 195)) << "the shade at 60 of 255: " << dark.name().toStdString();
    }
}

TEST(CropScreens, TheTrimWindowOnAFrameOfTheClip) {
    wctest::TempDir dir;
    const QString clip = croptest::makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("red"));
    for (const bool smallest : {true, false}) {
        croptest::forgetPlacement(QStringLiteral("FormCutVideo"));
        TFormCutVideo form;
        if (smallest) form.resize(form.minimumSize());
        form.Controls->OpenVideo(clip, 0, 0, 0);
        form.setWindowTitle(QStringLiteral("Обрезка видео"));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        QColor middle;
        // Measured after the window is exposed, when the layout has given the panel its final
        // place and size.
        const QRect panel(form.PanelPreview->mapTo(&form, QPoint(0, 0)), form.PanelPreview->size());
        const QImage shot = wctest::grabWhen(form, [&](const QImage& s) {
            middle = s.pixelColor(panel.center());
            // Wide limits and not pure red, because video coding and colour conversion shift the
            // values a little.
            return middle.red() > 200 && middle.green() < 60 && middle.blue() < 60;
        });
        wctest::saveScreenshot(shot, smallest ? QStringLiteral("trim-video-smallest")
                                              : QStringLiteral("trim-video"));
        EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
        EXPECT_LT(middle.green(), 60);
        form.hide();
    }
}

TEST(CropScreens, TheVideoCropWindowWithItsShade) {
    wctest::TempDir dir;
    const QString clip = croptest::makeClip(dir, QStringLiteral("clip.mp4"), QStringLiteral("white"));
    for (const bool smallest : {true, false}) {
        croptest::forgetPlacement(QStringLiteral("FormCropVideo"));
        TFloatRect rect = FloatRect(0.25f, 0.25f, 0.75f, 0.75f);
        float proportion = -1;
        int index = cpFree;
        QColor clear, dark;
        whenShown<TFormCropVideo>([&](TFormCropVideo& f) {
            if (smallest) f.resize(f.minimumSize());
            ASSERT_TRUE(wctest::waitFor([&] { return f.ButtonSave->isEnabled(); }));
            f.FitPicture();
            const QImage shot = wctest::grabWhen(f, [&](const QImage& s) {
                // On the 320x240 clip the frame is 80 to 240 by 60 to 180. The point (160, 120) is
                // its centre and (20, 20) lies outside. The shade is stronger than the photo
                // window's: 255 - 80 = 175.
                clear = atPicture(s, f, *f.Image32, 160, 120);
                dark = atPicture(s, f, *f.Image32, 20, 20);
                return grey(clear, 255) && grey(dark, 175);
            });
            wctest::saveScreenshot(shot, smallest ? QStringLiteral("crop-video-smallest")
                                                  : QStringLiteral("crop-video"));
            expectCaptionsFit(f);
            f.ButtonCancel->click();
        });
        EXPECT_EQ(ShowCropVideoDialog(clip, true, rect, 0, proportion, index), IDCANCEL);
        EXPECT_TRUE(grey(clear, 255)) << "inside the frame: " << clear.name().toStdString();
        EXPECT_TRUE(grey(dark, 175)) << "the shade at 80 of 255: " << dark.name().toStdString();
    }
}

// The two notes and the wizard's hint, at their smallest and their default
// size: each must show its title (dark text) where its label lies.
TEST(CropScreens, TheNotesAndTheHint) {
    auto darkIn = [](const QImage& shot, const QRect& area) {
        // One dark pixel is enough to show that text was drawn. The validity test skips any part
        // of the label that reaches past the image.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.valid(x, y) && qGray(shot.pixel(x, y)) < 90) return true;
        return false;
    };
    auto shoot = [&](QWidget& window, QLabel* title, const QString& name, bool smallest) {
        window.adjustSize();
        // The larger of the layout's minimum and the window's own, in each direction, so that
        // neither limit is undercut.
        if (smallest) window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, wctest::waitBoundMs()));
        const QRect area(title->mapTo(&window, QPoint(0, 0)), title->size());
        const QImage shot = wctest::grabWhen(window, [&](const QImage& s) { return darkIn(s, area); });
        wctest::saveScreenshot(shot, name + (smallest ? QStringLiteral("-smallest") : QString()));
        expectCaptionsFit(window);
        EXPECT_TRUE(darkIn(shot, area)) << name.toStdString();
        window.hide();
    };
    for (const bool smallest : {true, false}) {
        TFormAfterCutVideo note;
        shoot(note, note.LabelTitle, QStringLiteral("after-trim-note"), smallest);
        TFormAfter3dText text;
        shoot(text, text.LabelTitle, QStringLiteral("3d-text-note"), smallest);
    }
    // The hint: white text on its dark background, fully faded in.
    TFormHintWizardCrop hint;
    hint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint, wctest::waitBoundMs()));
    // The hint fades in from an opacity of 0, so it is set to full here instead of waiting for the
    // fade.
    hint.setWindowOpacity(1);
    const QRect text(hint.LabelText->mapTo(&hint, QPoint(0, 0)), hint.LabelText->size());
    auto lightText = [&](const QImage& s) {
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (s.valid(x, y) && qGray(s.pixel(x, y)) > 200) return true;
        return false;
    };
    const QPoint background(4, hint.height() / 2);
    // Both conditions are needed: a blank white image would pass for light text, and an empty dark
    // one for the background. The background is probed 4 pixels from the left edge at half the
    // height.
    const QImage shot = wctest::grabWhen(
        hint, [&](const QImage& s) { return lightText(s) && qGray(s.pixel(background)) < 90; });
    wctest::saveScreenshot(shot, QStringLiteral("crop-wizard-hint"));
    EXPECT_TRUE(lightText(shot)) << "the white text";
    EXPECT_LT(qGray(shot.pixel(background)), 90) << "on the dark background";
}

#include "DlgCropTest.moc"
