// The travel-map builder on a real scene with a render loop on headless EGL:
// the layers it adds and their timing, the slide-length question asked
// while the render loop keeps drawing, skipped pictures that keep the later
// stops' timing, no stop adding nothing, and the map on screen.
#include "TravelMapBuild.h"

#include "KeyFrames.h"
#include "LayerSceneDriver.h"
#include "MyTimer.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TestSupport.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using wctest::LayerScene;
using wctest::Rgba;

namespace {

// Each test here gets a new global SlideContainer and timer 0, three small pictures on disk and
// stops placed by hand, then calls AddMapLayersToSlide for context 0 and checks the slide it
// filled. Tests that add layers run inside runLayerScene and release them before the slide goes
// out of scope.
class TravelMapBuildGL : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        ContextTimers[0] = std::make_unique<TMyTimer>();
        // These two seconds are the 2000 ms found in every journey total worked out below.
        settings.DefaultAnimationLength = 2.0f;
        // The map is as large as the view that source() describes, so with zoom 1 and no offset a
        // map pixel is a view pixel.
        map = wctest::writePicture(QStringLiteral("map.png"), 64, 64, [](int, int) {
            return Rgba{0, 200, 0, 255};
        });
        marker = wctest::writePicture(QStringLiteral("marker.png"), 8, 8, [](int, int) {
            return Rgba{0, 0, 255, 255};
        });
        photo = wctest::writePicture(QStringLiteral("photo.png"), 8, 8, [](int, int) {
            return Rgba{255, 0, 0, 255};
        });
    }
    void TearDown() override {
        ContextTimers[0].reset();
        SlideContainer.reset();
    }

    // Stops at the map's corners, marker and photo drawn 6 px in.
    std::unique_ptr<TMapPoint> stop(int run, int pause, bool withPhoto, TRect markerRect,
                                    TRect photoRect = {}) {
        // Nothing is painted in these tests, so the rectangles that painting would leave in the
        // stop are set by hand. A stop without a photo gets the -9999 rectangle that Paint leaves
        // for it.
        auto p = std::make_unique<TMapPoint>();
        p->TimeRun = run;
        p->TimePause = pause;
        p->SetMarker(marker);
        if (withPhoto) p->SetPhoto(photo);
        p->LastRect = markerRect;
        p->LastPhotoRect = withPhoto ? photoRect : TRect{-9999, -9999, -9999, -9999};
        return p;
    }

    // The result holds plain pointers into stops, so the vector must outlive every use of the
    // source.
    TTravelMapSource source(const std::vector<std::unique_ptr<TMapPoint>>& stops) const {
        TTravelMapSource s;
        s.MapFileName = map;
        s.View = TMapView{64, 64, 64, 64, 1.0, 0, 0};
        for (const auto& p : stops)
            s.Stops.push_back(p.get());
        return s;
    }

    // Image layers other than the map (the first), in the order added.
    static std::vector<TLayerImage*> pictureLayers(const TSlide& slide) {
        // The pointers are borrowed from the slide. The route is left out by its TLayerPath type,
        // since the image cast alone does not tell it from a picture.
        std::vector<TLayerImage*> out;
        for (TLayer* l : slide.Layers())
            if (auto* image = dynamic_cast<TLayerImage*>(l); image && !dynamic_cast<TLayerPath*>(l))
                out.push_back(image);
        // Relies on the builder adding the map before any marker or photo. The check for empty is
        // needed because erasing begin() of an empty vector is undefined.
        if (!out.empty()) out.erase(out.begin());
        return out;
    }

    TSlideShowSettings settings;
    QString map, marker, photo;
};

TEST_F(TravelMapBuildGL, TwoStopsGiveRouteTimesFadesAndTheSlideLength) {
    wctest::runLayerScene([&](LayerScene& s) {
        std::vector<std::unique_ptr<TMapPoint>> stops;
        stops.push_back(stop(0, 1000, false, {2, 2, 8, 8}));
        stops.push_back(stop(3000, 1000, true, {50, 50, 56, 56}, {40, 50, 46, 56}));
        TSlide slide;
        const TTravelMapResult r = AddMapLayersToSlide(0, &slide, source(stops), false, &settings, {});
        ASSERT_TRUE(r.Added);
        // Runs 3000, pauses 2000, the last pause once more 1000, and the animation length 2000
        // make 8000 ms.
        EXPECT_EQ(r.Timing.Total, 8000);
        EXPECT_EQ(r.Timing.Fade, 1000);
        EXPECT_DOUBLE_EQ(slide.mTimeLength, 8.0);
        // Map, route, marker 1, marker 2, photo 2.
        ASSERT_EQ(slide.Count(), 5);
        TVeyLayerAnimPath* route = nullptr;
        for (TLayer* l : slide.Layers())
            if (auto* p = dynamic_cast<TVeyLayerAnimPath*>(l)) route = p;
        ASSERT_NE(route, nullptr);
        ASSERT_EQ(route->mPointsArray.size(), 2u);
        // z is the arrival and w the departure as fractions of the total: the first stop is held
        // from 0 to 1000 of 8000 ms, the second from 4000 to 5000.
        EXPECT_FLOAT_EQ(route->mPointsArray[0].z, 0.f);
        EXPECT_FLOAT_EQ(route->mPointsArray[0].w, 0.125f);
        EXPECT_FLOAT_EQ(route->mPointsArray[1].z, 0.5f);
        EXPECT_FLOAT_EQ(route->mPointsArray[1].w, 0.625f);
        const std::vector<TLayerImage*> pictures = pictureLayers(slide);
        ASSERT_EQ(pictures.size(), 3u);
        // A fade is centred on the arrival, but the first stop arrives at 0, so its start is held
        // at 0 instead of going negative. The length is 1000 / 8000.
        EXPECT_DOUBLE_EQ(pictures[0]->ShowAnimationStart, 0);
        EXPECT_DOUBLE_EQ(pictures[0]->ShowAnimationLength, 0.125);
        EXPECT_TRUE(pictures[0]->ShowAnimationEnabled);
        EXPECT_EQ(pictures[0]->ShowAnimation, saAlpha);
        // (4000 - 500) / 8000. The photo in pictures[2] fades in together with its marker.
        EXPECT_DOUBLE_EQ(pictures[1]->ShowAnimationStart, 0.4375);
        EXPECT_DOUBLE_EQ(pictures[2]->ShowAnimationStart, 0.4375);
        EXPECT_DOUBLE_EQ(pictures[2]->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueBorder], 1.08);
        // The map is placed over the whole view, as the wizard drew it, and
        // the render loop draws the slide with every new layer loaded.
        const TKeyFrame* mapFrame = slide.Layers().front()->mKeyFrames.GetItems(0);
        EXPECT_EQ(mapFrame->NewPosition, FloatRect(0, 0, 1, 1));
        bool drawn = false;
        // Ends at the first frame reported as drawn and gives up after ten.
        for (int i = 0; i < 10 && !drawn; ++i)
            drawn = s.frame(slide, 0, 0.1, 0, 8);
        EXPECT_TRUE(drawn);
        s.release(slide.Layers());
    });
}

TEST_F(TravelMapBuildGL, PhotoLeftOfItsMarkerStaysLeftAndLostMarkerKeepsLaterTiming) {
    wctest::runLayerScene([&](LayerScene&) {
        std::vector<std::unique_ptr<TMapPoint>> stops;
        stops.push_back(stop(1000, 1000, false, {2, 2, 8, 8}));
        stops.push_back(stop(3000, 1000, true, {50, 50, 56, 56}, {30, 50, 36, 56}));
        // Set directly, after SetMarker took the existing file: SetMarker leaves the name empty
        // for a missing one, and the builder would then have no marker to skip.
        stops[0]->MarkerFileName = QStringLiteral("/gone/marker.png"); // the file vanished
        TSlide slide;
        const TTravelMapResult r = AddMapLayersToSlide(0, &slide, source(stops), false, &settings, {});
        // Only the picture is lost, not the stop. Without the first stop's run and pause the total
        // would be 7000 and the second arrival 3000.
        EXPECT_EQ(r.SkippedLayers, 1);
        const std::vector<TLayerImage*> pictures = pictureLayers(slide);
        ASSERT_EQ(pictures.size(), 2u); // marker 2 and photo 2
        // T = 4000 + 2000 + 1000 + 2000 = 9000; stop 2 arrives at 5000.
        EXPECT_DOUBLE_EQ(pictures[0]->ShowAnimationStart, (5000.0 - 500.0) / 9000.0);
        // Pending placements, fractions of the 64 x 64 view, as drawn.
        const TKeyFrame* markerFrame = pictures[0]->mKeyFrames.GetItems(0);
        const TKeyFrame* photoFrame = pictures[1]->mKeyFrames.GetItems(0);
        ASSERT_TRUE(markerFrame->IsFoundNewPosition && photoFrame->IsFoundNewPosition);
        // 50 / 64 = 0.78125 is stored, so multiplying by the view's side gives the pixel back.
        EXPECT_FLOAT_EQ(markerFrame->NewPosition.Left * 64, 50);
        EXPECT_FLOAT_EQ(photoFrame->NewPosition.Left * 64, 30);
        EXPECT_EQ(photoFrame->NewPositionScreenSize, (TPoint{64, 64}));
        SlideContainer->beginLock();
        for (TLayer* l : slide.Layers())
            l->Release(0);
        SlideContainer->endLock();
    });
}

// The three refusals are no stops, a map file that is gone and a null slide. None needs a scene,
// as no layer is made.
TEST_F(TravelMapBuildGL, NoStopOrNoMapAddsNothing) {
    TSlide slide;
    slide.mTimeLength = 4.0;
    std::vector<std::unique_ptr<TMapPoint>> none;
    EXPECT_FALSE(AddMapLayersToSlide(0, &slide, source(none), false, &settings, {}).Added);
    std::vector<std::unique_ptr<TMapPoint>> stops;
    stops.push_back(stop(0, 1000, false, {2, 2, 8, 8}));
    TTravelMapSource noMap = source(stops);
    noMap.MapFileName = QStringLiteral("/gone/map.png");
    EXPECT_FALSE(AddMapLayersToSlide(0, &slide, noMap, false, &settings, {}).Added);
    EXPECT_FALSE(AddMapLayersToSlide(0, nullptr, source(stops), false, &settings, {}).Added);
    EXPECT_EQ(slide.Count(), 0);
    // ComputeTravelTiming gives 2000 ms even for no stops, so this would catch a length written
    // before the refusal.
    EXPECT_DOUBLE_EQ(slide.mTimeLength, 4.0);
}

// An existing 10 s slide: 11.5 s asks nothing and keeps it; 12.5 s asks, and
// the render loop keeps drawing while the question is open.
TEST_F(TravelMapBuildGL, SlideLengthQuestionLeavesTheRenderLoopDrawing) {
    // length is what the slide should have afterwards: pause 4750 gives 11500 ms and the slide
    // stays at 10 s, pause 5250 gives 12500 ms and the yes answer stretches it to 12.5 s.
    struct Case {
        int pause;
        bool asked;
        double length;
    };
    // One stop: run 0, pause p; T = 2p + 2000.
    for (const Case c : {Case{4750, false, 10.0}, Case{5250, true, 12.5}}) {
        wctest::runLayerScene([&](LayerScene& s) {
            std::vector<std::unique_ptr<TMapPoint>> stops;
            stops.push_back(stop(0, c.pause, false, {2, 2, 8, 8}));
            TSlide slide;
            slide.mTimeLength = 10.0;
            std::atomic<int> frames{0};
            std::atomic<bool> done{false}, asked{false};
            int framesWhileAsked = 0;
            // The builder gets its own thread so that this one can go on drawing while the
            // question waits for its answer.
            std::thread ui([&] {
                AddMapLayersToSlide(0, &slide, source(stops), true, &settings, [&] {
                    asked = true;
                    // Answer only once the render loop has drawn more frames.
                    const int before = frames;
                    // Were SlideContainer's lock held by the builder during the question, the loop
                    // below could not draw, frames would stand still and the count would stay
                    // under 3.
                    wctest::waitFor([&] { return frames >= before + 3; });
                    framesWhileAsked = frames - before;
                    return true;
                });
                done = true;
            });
            while (!done) {
                {
                    // The guard covers the drawing alone. It is dropped before the yield, which
                    // gives the builder's thread a chance to take the lock between frames.
                    std::lock_guard guard(SlideContainer->lock());
                    s.frame(slide, 0, 0.5, 0, 10);
                }
                ++frames;
                std::this_thread::yield();
            }
            // framesWhileAsked is a plain int written by the other thread, so it may be read only
            // after this join.
            ui.join();
            EXPECT_EQ(asked.load(), c.asked);
            if (c.asked) {
                EXPECT_GE(framesWhileAsked, 3);
            }
            EXPECT_DOUBLE_EQ(slide.mTimeLength, c.length);
            // Map, route and one marker, whether or not the question was asked.
            EXPECT_EQ(slide.Count(), 3);
            s.release(slide.Layers());
        });
    }
}

} // namespace
