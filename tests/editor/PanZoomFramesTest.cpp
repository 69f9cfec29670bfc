// The pan-and-zoom editor's frame rules: which preset set a photo uses, the
// list stopping at the first gap, a kept preset against a widened one, a
// frame stopped at the photo's edge, the speed curves, the slide length and
// the usage event's value.
#include "PanZoomFrames.h"

#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

void expectRect(const TFloatRect& r, TFloat l, TFloat t, TFloat rr, TFloat b, const char* what = "") {
    EXPECT_NEAR(r.Left, l, 0.01) << what;
    EXPECT_NEAR(r.Top, t, 0.01) << what;
    EXPECT_NEAR(r.Right, rr, 0.01) << what;
    EXPECT_NEAR(r.Bottom, b, 0.01) << what;
}

} // namespace

TEST(PanZoomFrames, PresetSetByThePhotosShape) {
    EXPECT_TRUE(IsVerticalPanZoomPhoto(1000, 950));
    EXPECT_TRUE(IsVerticalPanZoomPhoto(1000, 900));
    EXPECT_FALSE(IsVerticalPanZoomPhoto(1000, 899));
    EXPECT_TRUE(PanZoomPresetFolder(1000, 950).endsWith(QStringLiteral("Resources/PanZoomPresets/Vert/")));
    EXPECT_TRUE(PanZoomPresetFolder(1000, 899).endsWith(QStringLiteral("Resources/PanZoomPresets/Horz/")));
}

TEST(PanZoomFrames, PresetListStopsAtTheFirstMissingNumber) {
    wctest::TempDir dir;
    for (const char* name : {"Preset1.png", "Preset2.png", "Preset4.png"})
        wctest::writeFileBytes(dir.file(QLatin1String(name)), "png");
    EXPECT_EQ(ListPanZoomPresets(dir.path() + QLatin1Char('/')).size(), 2);
    EXPECT_TRUE(ListPanZoomPresets(dir.path() + QStringLiteral("/none/")).isEmpty());
}

TEST(PanZoomFrames, HorzPreset3KeepsItsFramesOthersAreWidenedAndClamped) {
    wctest::TempDir dir;
    const QString horz = dir.path() + QStringLiteral("/Horz/"), vert = dir.path() + QStringLiteral("/Vert/");
    QDir().mkpath(horz);
    QDir().mkpath(vert);
    // A tall narrow start frame at the photo's right edge, on a 2:1 slide.
    const TFloatRect start = FloatRect(800, 0, 1000, 500), end = FloatRect(0, 0, 1000, 500);
    for (const QString& file : {horz + QStringLiteral("Preset3.dat"), vert + QStringLiteral("Preset2.dat")})
        ASSERT_TRUE(SavePanZoomPreset(file, start, end, 1000, 500));
    TFloatRect s, e;
    ASSERT_TRUE(LoadPanZoomPreset(horz + QStringLiteral("Preset3.png"), 2.0, 1000, 500, s, e));
    expectRect(s, 800, 200, 1000, 300, "kept: only fitted"); // 200 x 100 inside 200 x 500
    expectRect(e, 0, 0, 1000, 500);
    ASSERT_TRUE(LoadPanZoomPreset(vert + QStringLiteral("Preset2.png"), 2.0, 1000, 500, s, e));
    // Covered to 1000 x 500 about the centre (900, 250), clamped to 400..1000,
    // then fitted: 600 x 300 centred.
    expectRect(s, 400, 100, 1000, 400, "widened");
    TFloatRect untouched = FloatRect(1, 2, 3, 4);
    EXPECT_FALSE(LoadPanZoomPreset(vert + QStringLiteral("Preset9.png"), 2.0, 1000, 500, untouched, e));
    EXPECT_EQ(untouched, FloatRect(1, 2, 3, 4));
    EXPECT_TRUE(KeepPresetFrames(horz + QStringLiteral("Preset4.png")));
    EXPECT_FALSE(KeepPresetFrames(vert + QStringLiteral("Preset3.png")));
}

TEST(PanZoomFrames, FramesStayInsideThePhoto) {
    // Dragged past the left edge: stops at 0 with its size.
    expectRect(PanZoomResizing(FloatRect(10, 10, 110, 60), FloatRect(-30, 10, 70, 60), dsMove, 400, 300), 0,
               10, 100, 60, "move");
    // The top-right handle past the top: the aspect (2:1) stays.
    const TFloatRect r =
        PanZoomResizing(FloatRect(100, 100, 300, 200), FloatRect(100, -40, 400, 200), dsSizeTR, 400, 300);
    EXPECT_GE(r.Top, 0);
    EXPECT_NEAR(r.Width() / r.Height(), 2.0, 0.03);
    // A frame too big for the photo shrinks about its centre and moves in.
    expectRect(FitFrameInsidePicture(FloatRect(-100, 0, 700, 200), 400, 300), 0, 50, 400, 150, "fit inside");
    expectRect(FitFrameInsidePicture(FloatRect(350, 250, 450, 300), 400, 300), 300, 250, 400, 300, "shift");
}

TEST(PanZoomFrames, SpeedCurvesBothWays) {
    const TRynEasingMode modes[] = {em_Linear,      em_SineInOut, em_BounceOut,
                                    em_BounceInOut, em_CubicOut,  em_CubicInOut};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(PanZoomCurveEasing(i), modes[i]);
        EXPECT_EQ(PanZoomCurveIndex(modes[i]), i);
    }
    EXPECT_EQ(PanZoomCurveIndex(em_CubicIn), 0);
    EXPECT_EQ(PanZoomCurveCaptions().size(), 6);
}

TEST(PanZoomFrames, SlideLengthCoversTheTransitions) {
    EXPECT_DOUBLE_EQ(PanZoomSlideLength(2.0, 1, 2.0, 1.5), 3.5);
    EXPECT_DOUBLE_EQ(PanZoomSlideLength(2.0, 0, 2.0, 1.5), 2.0);
    EXPECT_DOUBLE_EQ(PanZoomSlideLength(1.0, -1, 9.0, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(PanZoomSlideLength(8.0, 3, 2.0, 1.5), 8.0);
}

TEST(PanZoomFrames, UsageEventValues) {
    EXPECT_EQ(PanZoomEventValue(1, false), QStringLiteral("Save"));
    EXPECT_EQ(PanZoomEventValue(5, true), QStringLiteral("Cancel"));
    EXPECT_EQ(PanZoomEventValue(2, false), QStringLiteral("NoChange"));
    EXPECT_TRUE(PanZoomEventValue(3, true).isEmpty());
}
