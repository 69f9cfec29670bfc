// The key-frame area's rules without a window: new key-frame times and the
// pull-back, the nearest key frame, typed and stretched times, the value
// table's conversions both ways, easing rows, spin steps and key filters.
#include "DlgEditorKeyFramesLogic.h"

#include "KeyFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace keyframeedit;

namespace {

// A list with key frames at the given times (the first one is the default).
std::unique_ptr<TKeyFrames> listAt(const std::vector<double>& Times) {
    auto list = std::make_unique<TKeyFrames>();
    list->GetItems(0)->time = Times.at(0);
    for (size_t i = 1; i < Times.size(); ++i) {
        auto k = std::make_unique<TKeyFrame>();
        k->time = Times[i];
        list->Add(std::move(k));
    }
    return list;
}

std::vector<double> timesOf(const TKeyFrames& List) {
    std::vector<double> t;
    for (int i = 0; i < List.Count(); ++i)
        t.push_back(List.GetItems(i)->time);
    return t;
}

void expectTimes(const TKeyFrames& List, const std::vector<double>& Expected) {
    const auto got = timesOf(List);
    ASSERT_EQ(got.size(), Expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], Expected[i], 1e-9) << "key frame " << i;
}

TEST(KeyFrameTimes, NewKeyFrameGoesToTheSecondPositionThenStepsByATenth) {
    EXPECT_DOUBLE_EQ(NewKeyFrameTime(1, 0.0, 80), 0.8);
    EXPECT_DOUBLE_EQ(NewKeyFrameTime(1, 0.0, 50), 0.5);
    EXPECT_NEAR(NewKeyFrameTime(3, 0.4, 80), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(NewKeyFrameTime(2, 0.95, 80), 1.0);
    EXPECT_FALSE(NeedsPullBack(0.995));
    EXPECT_TRUE(NeedsPullBack(1.0));
}

TEST(KeyFrameTimes, PullBackKeepsAHundredthBetweenNeighbours) {
    auto list = listAt({0, 0.5, 0.95, 0.96, 1.0});
    PullBackKeyFrames(*list);
    // 0.5 - 0.08; 0.95 - 0.08; 0.96 - 0.08 = 0.88 but 0.87 + 0.01 = 0.88; 0.92.
    expectTimes(*list, {0, 0.42, 0.87, 0.88, 0.92});
    auto tight = listAt({0, 0.02, 0.03});
    PullBackKeyFrames(*tight);
    expectTimes(*tight, {0, 0.01, 0.02});
}

TEST(KeyFrameTimes, NearestPicksTheEarlierOnATieAndKeyFrameAtFallsBackToTheFirst) {
    auto list = listAt({0, 0.4, 0.6});
    EXPECT_EQ(NearestKeyFrame(*list, 0.5), 1);
    EXPECT_EQ(NearestKeyFrame(*list, 0.51), 2);
    EXPECT_EQ(NearestKeyFrame(*list, 0.1), 0);
    EXPECT_EQ(KeyFrameAt(*list, 0.5), 1);
    EXPECT_EQ(KeyFrameAt(*list, 0.7), 2);
    EXPECT_EQ(KeyFrameAt(*list, 0.0), 0);
}

TEST(KeyFrameTimes, TypedTimesStayInsideTheirNeighbours) {
    auto list = listAt({0, 0.2, 0.5, 0.8});
    double t = -1;
    struct {
        int Index;
        int64_t Ms;
        double Expected;
    } cases[] = {
        {2, 3000, 0.3},          // 3 s of 10
        {2, 9000, 0.8 - 0.0001}, // past the next one: just before it
        {2, 500, 0.2 + 0.0001},  // before the previous one: just after it
        {3, 60000, 1.0},         // past the end, last key frame: 1
        {1, 0, 0.0001},          // cannot reach the first key frame
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TypedKeyFrameTime(*list, c.Index, c.Ms, 10.0, t));
        EXPECT_NEAR(t, c.Expected, 1e-12) << c.Index << " " << c.Ms;
    }
    // A slide without length leaves the time alone.
    t = -1;
    EXPECT_FALSE(TypedKeyFrameTime(*list, 2, 3000, 0.0, t));
    EXPECT_EQ(t, -1);
}

TEST(KeyFrameTimes, StretchingKeepsAbsoluteTimes) {
    auto longer = listAt({0, 0.2, 0.5, 1.0});
    StretchKeyFrames(*longer, 5, 10);
    expectTimes(*longer, {0, 0.1, 0.25, 0.5});
    // 5 s to 2 s: 1 s stays at 0.5, 2.5 s and 5 s are pushed to the end and
    // packed 0.001 s apart back from it.
    auto shorter = listAt({0, 0.2, 0.5, 1.0});
    StretchKeyFrames(*shorter, 5, 2);
    expectTimes(*shorter, {0, 0.5, 1.0 - 0.0005, 1.0});
    auto same = listAt({0, 0.3});
    StretchKeyFrames(*same, 5, 0);
    expectTimes(*same, {0, 0.3});
    StretchKeyFrames(*same, 5, -1);
    expectTimes(*same, {0, 0.3});
}

TEST(KeyFrameValueTable, ShownAndWrittenBack) {
    // Camera distance.
    EXPECT_DOUBLE_EQ(CameraZStored(-50), 8);
    EXPECT_DOUBLE_EQ(CameraZStored(25), -1);
    EXPECT_EQ(CameraZShown(8), -50);
    EXPECT_EQ(CameraZShown(-1), 25);
    EXPECT_EQ(CameraZShown(0), 0);
    // Position in per cent of the half screen.
    EXPECT_DOUBLE_EQ(PosXStored(PosXShown(2.1)), 2.1);
    EXPECT_DOUBLE_EQ(PosXShown(4.2), 50);
    EXPECT_DOUBLE_EQ(PosYShown(-2.5), -50);
    EXPECT_DOUBLE_EQ(PosYStored(-50), -2.5);
    double stored = 0;
    // 3-D text: 1.08 shows 1 %, typing 1 stores 1.08.
    EXPECT_EQ(BorderShown(1.08, true), 1);
    EXPECT_FALSE(BorderStored(1, 1.08, true, stored));
    ASSERT_TRUE(BorderStored(1, 1.0, true, stored));
    EXPECT_DOUBLE_EQ(stored, 1.08);
    // An animated text's stored 1.5 survives being shown and written back.
    EXPECT_FALSE(BorderStored(BorderShown(1.5, true), 1.5, true, stored));
    // Other layers: the plain step, clamped to 0..100.
    EXPECT_EQ(BorderShown(1.25, false), 25);
    ASSERT_TRUE(BorderStored(250, 1.0, false, stored));
    EXPECT_DOUBLE_EQ(stored, 2.0);
    EXPECT_FALSE(BorderStored(0, 1.0, false, stored));
}

TEST(KeyFrameEasing, ItemsAndModesBothWays) {
    const TRynEasingMode modes[] = {em_Linear,      em_SineInOut, em_BounceOut,
                                    em_BounceInOut, em_CubicOut,  em_CubicInOut};
    for (int i = 0; i < 6; ++i) {
        TRynEasingMode m = em_Linear;
        ASSERT_TRUE(EasingOfItem(i, m));
        EXPECT_EQ(m, modes[i]);
        EXPECT_EQ(ItemOfEasing(modes[i]), i);
    }
    TRynEasingMode m = em_CubicOut;
    EXPECT_FALSE(EasingOfItem(6, m));
    EXPECT_FALSE(EasingOfItem(-1, m));
    EXPECT_EQ(m, em_CubicOut);
    EXPECT_EQ(ItemOfEasing(em_BackIn), -1);
}

TEST(KeyFrameSpinEdits, StepsBlankTextsAndKeys) {
    const QString deg = QString(QChar(0x00B0));
    struct {
        QString Text;
        int Min, Max;
        bool Up, Negative;
        QString Expected;
    } steps[] = {
        {"0%", 0, 100, false, false, "0%"},    // opacity stays at 0
        {"0%", -100, 100, false, true, "-1%"}, // contrast may go below 0
        {"0" + deg, -360, 360, false, true, "-1" + deg},
        {"100%", 0, 100, true, false, "100%"}, // stops at the maximum
        {"x%", 5, 100, true, false, "6%"},     // unreadable counts as the minimum
        {"5", 0, 10, false, false, "4"},       // no unit sign
    };
    for (const auto& s : steps)
        EXPECT_EQ(SpinStepText(s.Text, s.Min, s.Max, s.Up, s.Negative), s.Expected) << s.Text.toStdString();

    for (const char* blank : {"", "-", "%", "-%", " . ", "°"})
        EXPECT_TRUE(IsBlankSpinText(QString::fromUtf8(blank))) << blank;
    for (const char* typed : {"-5", "5%", "0"})
        EXPECT_FALSE(IsBlankSpinText(QString::fromUtf8(typed))) << typed;

    const QChar sep = QLatin1Char(',');
    struct {
        QChar Key;
        bool Decimal;
        int Min, Max;
        bool Passes;
    } keys[] = {
        {QLatin1Char('7'), false, 0, 100, true},
        {QChar(8), false, 0, 100, true},
        {QChar(3), false, 0, 100, true},
        {QChar(22), false, 0, 100, true},
        {QChar(24), false, 0, 100, true},
        {QLatin1Char('-'), false, 0, 100, false},
        {QLatin1Char('-'), false, -100, 100, true},
        {QLatin1Char('-'), false, 0, 0, true},
        {QLatin1Char('a'), false, -100, 100, false},
        {QLatin1Char(','), false, -100, 100, false},
        {QLatin1Char(','), true, 0, 0, true},
        {QLatin1Char('.'), true, 0, 0, false},
        {QLatin1Char('-'), true, 0, 0, true},
        {QLatin1Char('%'), true, 0, 0, false},
    };
    for (const auto& k : keys)
        EXPECT_EQ(!FilterSpinKey(k.Key, k.Decimal, k.Min, k.Max, sep).isNull(), k.Passes)
            << int(k.Key.unicode()) << " decimal " << k.Decimal;
    EXPECT_FALSE(FilterSizeKey(QLatin1Char('1')).isNull());
    EXPECT_FALSE(FilterSizeKey(QChar(8)).isNull());
    EXPECT_TRUE(FilterSizeKey(QLatin1Char('-')).isNull());
    EXPECT_TRUE(FilterSizeKey(QChar(22)).isNull());
}

} // namespace
