// The show settings: defaults, Assign (nil clears; cached frames are copied,
// never shared) and the default background drawn from a picture
// description or from one grabbed frame of a video.
#include "SlideShowSettings.h"

#include "BackgroundData.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "VideoThumbnail.h"

#include <gtest/gtest.h>

// Checks how the show settings start, copy, clear and paint their background. The first test runs
// one set of default checks on a fresh object and again on one cleared by Assign, with a filled
// second object as the source in between. The second test drives a single settings object through
// several video names and looks at one pixel of a small target after the draws. Its order matters:
// later steps rely on the frame that an earlier draw left cached.
TEST(SlideShowSettings, FreshAndClearedDefaults) {
    TSlideShowSettings s;
    // Shared by the fresh and the cleared object, so a field that clearing resets to something
    // other than its constructed value fails at the second call.
    const auto expectDefaults = [](const TSlideShowSettings& x) {
        EXPECT_EQ(x.DefaultTimeLength, 7.0f);
        EXPECT_EQ(x.DefaultAnimationLength, 2.0f);
        EXPECT_EQ(x.DefaultSecondKeyFrame, 80);
        EXPECT_EQ(x.DefaultAnimationMode, 0);
        EXPECT_FALSE(x.SaveFirstSlide || x.SaveLastSlide || x.DefaultBackgroundIsVideo ||
                     x.BackgroundDataTransEnabled);
        EXPECT_TRUE(x.WatermarkData.isEmpty());
        EXPECT_TRUE(x.DefaultBackgroundDataVideo.isEmpty());
        EXPECT_FALSE(x.DefaultBackgroundDataVideoBitmap);
        TBackgroundData black;
        EXPECT_TRUE(x.DefaultBackgroundData->EqualsData(&black));
        EXPECT_TRUE(x.DefaultBackgroundDataTrans->EqualsData(&black));
        EXPECT_EQ(x.DefaultBackgroundData->SingleColor, 0);
    };
    expectDefaults(s);

    TSlideShowSettings other;
    other.DefaultTimeLength = 3.5f;
    other.WatermarkData = QStringLiteral("w");
    other.DefaultBackgroundData->SingleColor = 0x123456;
    other.DefaultBackgroundDataVideoBitmap = std::make_unique<TBitmap32>();
    other.DefaultBackgroundDataVideoBitmap->SetSize(4, 3);
    other.LastDefaultBackgroundDataVideo = QStringLiteral("/v.mp4");
    s.Assign(&other);
    EXPECT_EQ(s.DefaultTimeLength, 3.5f);
    EXPECT_EQ(s.WatermarkData, QStringLiteral("w"));
    EXPECT_EQ(s.DefaultBackgroundData->SingleColor, 0x123456);
    ASSERT_TRUE(s.DefaultBackgroundDataVideoBitmap);
    // The addresses must differ because each object owns its frame through a unique_ptr; one frame
    // held by both would be freed twice.
    EXPECT_NE(s.DefaultBackgroundDataVideoBitmap.get(), other.DefaultBackgroundDataVideoBitmap.get());
    EXPECT_EQ(s.DefaultBackgroundDataVideoBitmap->Width(), 4);
    // Source and target are one object here, so an Assign that cleared the target before reading
    // the source would wipe both.
    s.Assign(&s); // onto itself: nothing lost
    EXPECT_EQ(s.DefaultTimeLength, 3.5f);
    EXPECT_TRUE(s.DefaultBackgroundDataVideoBitmap);
    // Assign with no source leaves the target cleared, not unchanged.
    s.Assign(nullptr);
    expectDefaults(s);
}

TEST(SlideShowSettings, VideoBackgroundGrabsOncePerFileAndIsBlackWithoutOne) {
    wctest::TempDir dir;
    const QString red = dir.file(QStringLiteral("red.mp4"));
    const QString blue = dir.file(QStringLiteral("blue.mp4"));
    // One second of a single colour at 10 frames per second: whichever frame is grabbed, the
    // expected colour is the same.
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=red:s=64x48:r=10:d=1"),
                                        QStringLiteral("-c:v"), QStringLiteral("mpeg4")},
                                       red));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=blue:s=64x48:r=10:d=1"),
                                        QStringLiteral("-c:v"), QStringLiteral("mpeg4")},
                                       blue));
    InitVideoThumbnailDecoders();
    TSlideShowSettings s;
    s.DefaultBackgroundIsVideo = true;
    TBitmap32 target;
    target.SetSize(20, 10);
    // The middle of the 20 x 10 target. The lambda reads the pixel anew at each call, so it sees
    // the latest draw.
    const auto centre = [&] { return target.Pixel(10, 5); };

    s.DefaultBackgroundDataVideo = dir.file(QStringLiteral("missing.mp4"));
    // Green beforehand, so the black checked next must come from the draw and not from an
    // untouched target.
    target.Clear(0xFF00FF00u);
    s.DrawBackgroundToBitmap(&target);
    EXPECT_EQ(centre(), 0xFF000000u);
    EXPECT_FALSE(s.DefaultBackgroundDataVideoBitmap);

    s.DefaultBackgroundDataVideo = red;
    s.DrawBackgroundToBitmap(&target);
    ASSERT_TRUE(s.DefaultBackgroundDataVideoBitmap);
    // Kept only to compare addresses after the second draw; the bitmap is not read through it.
    const TBitmap32* cached = s.DefaultBackgroundDataVideoBitmap.get();
    // Bounds instead of exact values, because mpeg4 is lossy and the colour conversion shifts the
    // components a little.
    EXPECT_GT(RedComponent(centre()), 200u);
    EXPECT_LT(BlueComponent(centre()), 60u);
    s.DrawBackgroundToBitmap(&target);
    EXPECT_EQ(s.DefaultBackgroundDataVideoBitmap.get(), cached); // not grabbed again

    s.DefaultBackgroundDataVideo = blue;
    s.DrawBackgroundToBitmap(&target);
    EXPECT_GT(BlueComponent(centre()), 200u);
    EXPECT_EQ(s.LastDefaultBackgroundDataVideo, blue);

    // A new name whose file is missing keeps the frame cached last.
    s.DefaultBackgroundDataVideo = dir.file(QStringLiteral("gone.mp4"));
    s.DrawBackgroundToBitmap(&target);
    EXPECT_GT(BlueComponent(centre()), 200u);
    // Clear must also switch DefaultBackgroundIsVideo off, since the test does not do so itself
    // before the picture draw below.
    s.Clear();
    EXPECT_FALSE(s.DefaultBackgroundDataVideoBitmap);

    // Without video, the picture description paints.
    s.DefaultBackgroundData->SingleColor = 0x0000FF; // red low
    s.DrawBackgroundToBitmap(&target);
    EXPECT_GT(RedComponent(centre()), 200u);
    FreeVideoThumbnailDecoders();
}
