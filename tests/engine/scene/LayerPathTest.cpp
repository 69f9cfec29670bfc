// The path layer's ribbon, reveal, head and time labels, driven through
// updateGeometry as the renderer drives it; the labels come from the
// program folder's animated-text library.
#include "LayerPath.h"
#include "AnimTextLibrary.h"
#include "LayerText.h"
#include "MyTimer.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

class LayerPathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadTextAnimationLibrary(); }
    static void TearDownTestSuite() { UnloadTextAnimationLibrary(); }
    void TearDown() override { ContextTimers[1].reset(); }

    static TAABB2 Box() {
        TAABB2 b;
        b.min = {-4, -3};
        b.max = {4, 3};
        return b;
    }
    // Made, built and shown at aTime of a layer spanning begin..end on context g.
    static void Show(TLayerPath& l, double aTime, double begin = 0, double end = 1, int g = 0) {
        l.updateGeometry(g, Box(), Single(aTime), Single(begin), Single(end), 0, 0);
    }
    // Centre of the head cap's back edge: where the head sits.
    static TVector2 Head(const TLayerPath& l) {
        const auto& V = l.mGeomDirka.vertices;
        const TVector3 a = V[V.size() - 2].position, b = V[V.size() - 1].position;
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    // Body vertices shown (opacity above 0) and hidden.
    static std::pair<int, int> Revealed(const TLayerPath& l) {
        const auto& V = l.mGeomDirka.vertices;
        int shown = 0, hidden = 0;
        for (size_t i = 4; i + 4 < V.size(); ++i)
            (V[i].color.w > 0 ? shown : hidden)++;
        return {shown, hidden};
    }
    static std::unique_ptr<TLayerPath> Straight() {
        auto l = std::make_unique<TLayerPath>();
        // Arrives at the middle point at 0.4, leaves it at 0.6.
        l->mPointsArray = {{0, 0, 0, 0}, {2, 0, 0.4f, 0.6f}, {4, 0, 1, 1}};
        l->createGeometry(true);
        return l;
    }
};

} // namespace

TEST_F(LayerPathTest, HeadWaitsOnTheFirstSampleBeforeTheFirstDeparture) {
    TLayerPath l;
    l.mPointsArray = {{0, 0, 0, 0.2f}, {2, 0, 0.6f, 0.6f}, {4, 0, 1, 1}};
    l.createGeometry(true);
    Show(l, 0.1);
    const TVector2 h = Head(l);
    EXPECT_NEAR(h.x, l.mVerticesArray[0].x, 1e-4);
    EXPECT_NEAR(h.y, l.mVerticesArray[0].y, 1e-4);
    EXPECT_EQ(Revealed(l).first, 0);
}

TEST_F(LayerPathTest, HeadWaitsAtAPointBetweenArrivalAndDeparture) {
    auto l = Straight();
    Show(*l, 0.2);
    EXPECT_NEAR(Head(*l).x, 1, 0.1); // half way to the middle point
    for (double t : {0.41, 0.5, 0.59}) {
        Show(*l, t);
        EXPECT_NEAR(Head(*l).x, 2, 0.05) << t;
        EXPECT_NEAR(l->calculateDT(t) / l->calculateDT(1), 0.5, 1e-6);
    }
    Show(*l, 0.8);
    EXPECT_NEAR(Head(*l).x, 3, 0.1);
}

TEST_F(LayerPathTest, OpaqueFrontUnlessTransparencyMode) {
    for (bool transparency : {false, true}) {
        auto l = Straight();
        l->mTransparencyMode = transparency;
        Show(*l, 0.2);
        const auto& V = l->mGeomDirka.vertices;
        int aheadButOpaque = 0;
        for (size_t i = 4; i + 4 < V.size(); ++i)
            aheadButOpaque += V[i].texCoord2.x > 0.2 && V[i].color.w == 1;
        EXPECT_EQ(aheadButOpaque > 0, !transparency);
    }
}

TEST_F(LayerPathTest, NoTravelTimeOrNoSpanShowsTheWholeRoute) {
    struct Case {
        const char* what;
        TArrayVector4 points;
        double begin, end;
    };
    for (const Case& c : {Case{"R = 0", {{0, 0, 0, 0}, {2, 1, 0, 0}, {4, 0, 0, 0}}, 0, 1},
                          Case{"span 0", {{0, 0, 0, 0}, {2, 1, 0.5f, 0.5f}, {4, 0, 1, 1}}, 3, 3}}) {
        TLayerPath l;
        l.mPointsArray = c.points;
        l.createGeometry(true);
        Show(l, c.begin, c.begin, c.end);
        EXPECT_EQ(Revealed(l).second, 0) << c.what;
        const TVector2 h = Head(l);
        EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y)) << c.what;
        EXPECT_NEAR(h.x, l.mVerticesArray.back().x, 1e-3) << c.what;
    }
}

TEST_F(LayerPathTest, RebuildsOnlyWhenPointsOrWidthChange) {
    auto l = Straight();
    Show(*l, 0.5);
    const int builds = l->buildCount();
    Show(*l, 0.5);
    Show(*l, 0.7);
    EXPECT_EQ(l->buildCount(), builds);
    l->mPointsArray[1].x += 1e-6f;
    Show(*l, 0.7);
    EXPECT_EQ(l->buildCount(), builds + 1);
    l->mCurveWidth = 0.3f;
    Show(*l, 0.7);
    EXPECT_EQ(l->buildCount(), builds + 2);
    // The ribbon is as wide as asked: a body side sample sits W/2 from the centre line.
    EXPECT_NEAR(std::abs(l->mVerticesArrayPlus[3].y - l->mVerticesArray[3].y), 0.15, 1e-4);
    EXPECT_TRUE(l->Contains(2, 0.1));
    EXPECT_FALSE(l->Contains(2, 0.5));
}

TEST_F(LayerPathTest, PausedEditorShowsTheWholeRouteWithTimeLabels) {
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    ContextTimers[1] = std::make_unique<TMyTimer>();
    ContextTimers[1]->Pause();
    TLayerPath l;
    l.mPointsArray = {{0, 0, 0, 0}, {2, 0, 0.1f, 0.15f}, {4, 0, 0.3f, 0.3f}, {5, 1, 1, 1}};
    l.createGeometry(true);
    l.mRenderText = true;
    Show(l, 0.5, 0, 10, 1);
    EXPECT_EQ(Revealed(l).second, 0);
    EXPECT_TRUE(l.mRenderText);
    for (size_t i = 0; i < l.mPointsArray.size(); ++i) {
        EXPECT_NE(l.mTextId[i], TLayerPath::kNoLabel);
        EXPECT_FALSE(l.mTextArray[int(i)]->indices.empty()) << i;
    }
    // On the playing context the labels are not shown.
    Show(l, 0.5, 0, 10, 0);
    EXPECT_FALSE(l.mRenderText);

    const QChar separator = TProjectFile::DecimalSeparator();
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c : {Case{1.5, "1.5"}, Case{3, "3.0"}, Case{0.25, "0.25"}, Case{12.34, "12.34"}})
        EXPECT_EQ(TLayerPath::LabelText(c.seconds), QString::fromLatin1(c.text).replace('.', separator));
}

TEST_F(LayerPathTest, RemovedPointsAndTheLayerLeaveNoLabelObjects) {
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    auto l = Straight();
    Show(*l, 0.5, 0, 10);
    const TArrayCardinal ids = l->mTextId;
    ASSERT_EQ(ids.size(), 3u);
    l->mPointsArray.pop_back();
    Show(*l, 0.5, 0, 10);
    EXPECT_EQ(l->mTextId.size(), 2u);
    EXPECT_EQ(l->mTextArray.Count(), 2);
    EXPECT_FALSE(AnimTextErase(int32_t(ids[2]))) << "the removed point's label is still alive";
    l.reset();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(AnimTextErase(int32_t(ids[i]))) << i;
}

TEST_F(LayerPathTest, CopyRefusesAnotherKind) {
    TLayerPath l;
    TLayerText text;
    EXPECT_THROW(l.Copy(text, false), std::bad_cast);
    auto source = Straight();
    l.Copy(*source, false);
    EXPECT_EQ(l.mPointsArray.size(), 3u);
}

// Along a straight route from (0, 0) to (4, 0) with the default width 0.25 the
// caps are squares of the ribbon's width: the tail behind the start, the head
// ahead of the front, each taking its third of the atlas (tail below, head
// above). A route's marker square sits on the start at its anchor instead.
TEST_F(LayerPathTest, CapsAreSquaresOfTheWidthAtBothEnds) {
    const auto make = [](bool tailMove) {
        auto l = std::make_unique<TLayerPath>();
        l->mPointsArray = {{0, 0, 0, 0}, {4, 0, 1, 1}};
        l->mTailMove = tailMove;
        l->mWidth = 100, l->mWidth2 = 128, l->mHeight = 60, l->mHeight2 = 64;
        l->createGeometry(true);
        Show(*l, 1);
        return l;
    };
    const double W = 0.25, w = 100.0 / 128, h = 60.0 / 64;
    const auto expectAt = [](const TCustomVertex& v, double x, double y) {
        EXPECT_NEAR(v.position.x, x, 1e-3);
        EXPECT_NEAR(v.position.y, y, 1e-3);
    };
    auto moving = make(true);
    const auto& V = moving->mGeomDirka.vertices;
    ASSERT_GT(V.size(), 8u);
    const struct {
        size_t index;
        double x, y, u, v;
    } caps[] = {{0, 0, W / 2, w, 0},
                {1, 0, -W / 2, w, h / 3},
                {2, -W, -W / 2, 0, h / 3},
                {3, -W, W / 2, 0, 0},
                {V.size() - 4, 4 + W, -W / 2, w, h},
                {V.size() - 3, 4 + W, W / 2, w, 2 * h / 3},
                {V.size() - 2, 4, W / 2, 0, 2 * h / 3},
                {V.size() - 1, 4, -W / 2, 0, h}};
    for (const auto& c : caps) {
        SCOPED_TRACE(c.index);
        expectAt(V[c.index], c.x, c.y);
        EXPECT_NEAR(V[c.index].texCoord.x, c.u, 1e-5);
        EXPECT_NEAR(V[c.index].texCoord.y, c.v, 1e-5);
    }

    auto marker = make(false); // anchor (0.5, 0.5): the square is centred on the start
    const auto& M = marker->mGeomDirka.vertices;
    expectAt(M[0], -W / 2, -W / 2);
    expectAt(M[1], -W / 2, W / 2);
    expectAt(M[2], W / 2, W / 2);
    expectAt(M[3], W / 2, -W / 2);
}
