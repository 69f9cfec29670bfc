// The living-photo editor as pictures (kept in build/screenshots/ as
// artefacts, also run as real X windows under Xvfb), at its minimum and its
// default size: a picture with paths and anchors, the demo strip with the
// shipped demo photos, and the preview playing over the picture.
#include "DlgAnimPhotoEditor.h"

#include "DlgAnimPhotoEditorVideo.h"
#include "SharedValues.h"
#include "VeyFFPlayer.h"

#include "AnimPhotoMouse.h"
#include "AnimPhotoPreview.h"
#include "AnimPhotoTestSupport.h"
#include "InterfaceTextsList.h"
#include "PanelEngine3D.h"
#include "ScreenGrab.h"
#include "TImage32.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using wctest::waitFor;

int distinctColours(const QImage& Image, const QRect& Rect) {
    return wctest::distinctColours(Image, Rect, 2);
}

// Gives the child's rectangle in window coordinates, which is what a grab of the whole window is
// cropped and measured by. QWidget::mapTo needs Window to be an ancestor of Child.
QRect inWindow(QWidget* Child, QWidget* Window) {
    return QRect(Child->mapTo(Window, QPoint(0, 0)), Child->size());
}

// The parameter picks the window size: true runs the test at the form's minimum size, false at the
// size it opens with.
class AnimPhotoScreenshot : public ::testing::TestWithParam<bool> {
protected:
    // Builds the picture that the test opens. A fatal assertion here makes googletest skip the
    // test body, so the body can rely on the curve library and the saved file.
    void SetUp() override {
        animphoto_test::ensureTempFolder();
        ASSERT_TRUE(animphoto_test::loadCurveLibrary());
        QImage picture(800, 533, QImage::Format_RGB32);
        QPainter p(&picture);
        for (int y = 0; y < picture.height(); y += 20)
            p.fillRect(0, y, picture.width(), 10, QColor(40 + y / 4, 120, 200 - y / 4));
        // The plain sky covers the stripes of the top 200 rows, so the varied colours lie below
        // it. There each stripe has a colour of its own: at y = 520 it is (170, 120, 70).
        p.fillRect(0, 0, picture.width(), 200, QColor(150, 200, 240));
        p.end();
        file = dir.file(QStringLiteral("lake.png"));
        ASSERT_TRUE(picture.save(file));
    }
    wctest::TempDir dir;
    QString file;
};

TEST_P(AnimPhotoScreenshot, PathsAnchorsTheDemoStripAndThePreviewPlaying) {
    const bool minimum = GetParam();
    TFormAnimPhotoEditor form(nullptr);
    // Answers any message box with 2 at once, and the tutorial offer is switched off below, so no
    // dialog waits for a user. Both must be set before the form is shown.
    form.MessageBox = [](const QString&, int) { return 2; };
    form.OfferTutorial = nullptr;
    if (minimum) form.resize(form.minimumSize());
    const QString size = minimum ? QStringLiteral("minimum") : QStringLiteral("default");
    form.show();
    // The later steps take their coordinates from this widget's geometry, so they have to wait
    // until it has a real width.
    ASSERT_TRUE(waitFor([&] { return form.Image32Editor->width() > 100; }));
    ASSERT_TRUE(animphoto_test::choosePicture(form, file));
    animphoto_test::drawPathAcross(form, 0.55);
    animphoto_test::drawPathAcross(form, 0.8);
    // Taken once the picture is open. The anchors are placed by this rectangle, and the preview
    // panel is compared with it further down.
    const QRect r = animphoto_test::shownPicture(*form.Image32Editor);
    std::vector<QPoint> anchors;
    // Puts the anchors at a quarter, half and three quarters of the width, a third of the way
    // down: a picture 400 wide gets offsets 100, 200 and 300.
    for (int k = 1; k <= 3; ++k)
        anchors.emplace_back(r.left() + r.width() * k / 4, r.top() + r.height() / 3);
    animphoto_test::clickAnchors(form, anchors);
    ASSERT_EQ(form.AnimationLayer->AnchorPoints.size(), 3u);
    ASSERT_EQ(form.AnimationLayer->VectorPointsArrayIds.size(), 2u);

    // Paths and anchors over the picture; the shipped demos in the strip.
    const QRect strip = inWindow(form.PanelDemosClient, &form);
    QImage shot = wctest::grabWhen(form, [&](const QImage& s) { return distinctColours(s, strip) > 40; });
    // Saved before the colour count is checked again, so a strip without thumbnails still leaves a
    // picture to look at when the next expectation fails.
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-photo-editor-paths-%1").arg(size)));
    EXPECT_GT(distinctColours(shot, strip), 40) << "the demo thumbnails were not drawn";
    for (QToolButton* demo : form.ButtonDemo)
        EXPECT_FALSE(demo->icon().isNull());
    const QRect picture = inWindow(form.Image32Editor, &form);
    EXPECT_GT(distinctColours(shot, picture), 30);

    // A demo opened: the exit button and the return thumbnail show.
    ASSERT_TRUE(form.OpenDemoPhoto(1));
    // Copied from the grab made before the demo was opened. It has to be kept apart because shot
    // is overwritten by the next grab, whose condition compares against it.
    const QImage paths = shot.copy(picture);
    shot = wctest::grabWhen(form, [&](const QImage& s) { return s.copy(picture) != paths; });
    EXPECT_NE(shot.copy(picture), paths) << "the demo photo never showed";
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-photo-editor-demo-%1").arg(size)));
    EXPECT_TRUE(form.ButtonCloseDemoPreview->isVisible());
    // The demo must be closed before playing, since the panel is compared below with r, the
    // rectangle of the picture opened first.
    form.CloseDemoPhoto();

    // Playing: the preview panel lies exactly over the shown picture.
    form.ButtonPlayClick();
    // Without a ready context only the playing part is skipped. The two screenshots above are
    // already saved and their checks have counted.
    if (form.Preview->ContextState() != TAnimPhotoPreview::TContextState::Ready)
        GTEST_SKIP() << "no EGL here";
    ASSERT_TRUE(form.IsPreviewPlaying());
    EXPECT_EQ(form.PanelOpenGL->geometry(), r);
    const QRect panel = inWindow(form.PanelOpenGL, &form);
    // The colour count alone could be met by something else showing in that rectangle, so the
    // panel must also hold a frame.
    shot = wctest::grabWhen(form, [&](const QImage& s) {
        return !form.PanelOpenGL->Frame().isNull() && distinctColours(s, panel) > 20;
    });
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-photo-editor-playing-%1").arg(size)));
    EXPECT_GT(form.Preview->FramesDrawn.load(), 0);
    EXPECT_EQ(form.ButtonPlay->text(), CAPTION_ANIM_EDITOR_STOP);
    // The panel shows frames of the picture's size.
    const QImage frame = form.PanelOpenGL->Frame();
    ASSERT_EQ(frame.size(), r.size());
}

// The tutorial window (one size: it is not resizable) with its clip playing.
TEST(AnimPhotoVideoScreenshot, TheClipPlaysBetweenTitleAndButtons) {
    // Both values outlive a single window. They are put back to the first-run state because a
    // later run creates the window without a player.
    WriteSharedInteger(QStringLiteral("FormAnimPhotoEditorVideoCount"), 1);
    WriteSharedBool(QStringLiteral("FormAnimPhotoEditorVideoHide"), false);
    TFormAnimPhotoEditorVideo form(nullptr);
    ASSERT_NE(form.FFPlayer, nullptr);
    form.show();
    form.activateWindow();
    // Waiting for more than five frames means that the grab below is taken from a clip that is
    // already running.
    ASSERT_TRUE(waitFor([&] { return form.FFPlayer->FramesShown() > 5; })) << "the clip did not play";
    const QRect video = inWindow(form.PanelVideo, &form);
    const QImage shot =
        wctest::grabWhen(form, [&](const QImage& s) { return distinctColours(s, video) > 50; });
    ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-photo-tutorial")));
    EXPECT_GT(distinctColours(shot, video), 50) << "the clip is not on the window";
    EXPECT_GT(distinctColours(shot, inWindow(form.PanelBottom, &form)), 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AnimPhotoScreenshot, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             // Ends the test names in Minimum or Default instead of googletest's
                             // running index.
                             return Info.param ? std::string("Minimum") : std::string("Default");
                         });

} // namespace
