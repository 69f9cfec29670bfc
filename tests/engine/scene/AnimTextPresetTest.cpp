// Text-animation presets: their XML, their key-frame text and the library reading it.
#include "AnimTextPreset.h"

#include "AnimTextLibrary.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The symbol count and percentage differ from those of a cleared preset (3 against 1, 40 against
// 100), so losing either on the way through XML shows. The two key frames also differ, which
// catches a swap.
TAnimTextPreset sample() {
    TAnimTextPreset p;
    p.FileNamePreset = QStringLiteral("fly.atp");
    p.SymbolUpdate = SymbolUpdateRandom;
    p.NumSymbols = 3;
    p.PercentIntersections = 40;
    p.AnimTextKeyFrameBegin.Time = 0.3f;
    p.AnimTextKeyFrameBegin.Values = {{1, 0, 0}, {6, 50, 100}};
    p.AnimTextKeyFrameEnd.Time = 0.25f;
    p.AnimTextKeyFrameEnd.Values = {{14, 0, 128}};
    return p;
}

void expectSame(const TAnimTextPreset& a, const TAnimTextPreset& b) {
    EXPECT_EQ(a.FileNamePreset, b.FileNamePreset);
    EXPECT_EQ(a.SymbolUpdate, b.SymbolUpdate);
    EXPECT_EQ(a.NumSymbols, b.NumSymbols);
    EXPECT_FLOAT_EQ(a.PercentIntersections, b.PercentIntersections);
    EXPECT_EQ(a.AnimTextKeyFrameBegin, b.AnimTextKeyFrameBegin);
    EXPECT_EQ(a.AnimTextKeyFrameEnd, b.AnimTextKeyFrameEnd);
}

TEST(AnimTextPreset, RoundTripsThroughItsFileAndIgnoresFurtherKeyFrames) {
    wctest::TempDir dir;
    const QString file = dir.path() + QStringLiteral("/fly.atp");
    const TAnimTextPreset p = sample();
    p.SaveToFile(file);
    TAnimTextPreset back;
    back.LoadFromFile(file);
    expectSame(back, p);

    // Inside a document, with a third key frame.
    TProjectFile pf;
    pf.SetFileName(dir.path() + QStringLiteral("/doc.wcp"));
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Layer"));
    p.SaveToXML(&pf, root);
    TElementDocXML* e = pf.GetElementXML(QStringLiteral("AnimTextPreset"), root);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(pf.ReadInteger(e, QStringLiteral("KFCount"), 0), 2);
    // The count is raised along with the extra element, so the reader is invited to take a third
    // key frame and must still stop after two.
    pf.WriteInteger(e, QStringLiteral("KFCount"), 3);
    TElementDocXML* k3 = pf.AddElementXML(QStringLiteral("KeyFrame3"), e);
    pf.WriteInteger(k3, QStringLiteral("Count"), 1);
    pf.WriteInteger(k3, QStringLiteral("Idx0"), 2);
    back.LoadFromXML(&pf, root);
    expectSame(back, p);

    // A missing file leaves a cleared preset.
    back.LoadFromFile(dir.path() + QStringLiteral("/none.atp"));
    // The preset still held the sample before this load, so these defaults show that loading
    // clears it even when nothing can be read.
    EXPECT_EQ(back.NumSymbols, 1);
    EXPECT_TRUE(back.AnimTextKeyFrameBegin.IsEmpty());
    EXPECT_FLOAT_EQ(back.PercentIntersections, 100);
}

TEST(AnimTextPreset, HoldsTheTimeAtTheEndOfAnIntroWithoutOutro) {
    TAnimTextPreset p;
    p.AnimTextKeyFrameBegin = {0.3f, {{1, 0, 0}}};
    // With an intro of 0.3 and no outro, time runs until begin + 0.3 * (end - begin) and then
    // stands still: over 0 to 10 that is 3, so 8 gives 3.
    EXPECT_FLOAT_EQ(p.GetFixAnimationTime(1, 0, 10), 1);
    EXPECT_FLOAT_EQ(p.GetFixAnimationTime(3, 0, 10), 3);
    EXPECT_FLOAT_EQ(p.GetFixAnimationTime(8, 0, 10), 3);
    // The share counts from the begin time: 2 + 0.3 * (12 - 2) = 5.
    EXPECT_FLOAT_EQ(p.GetFixAnimationTime(9, 2, 12), 5);
    p.AnimTextKeyFrameEnd = {0.1f, {{2, 0, 0}}};
    EXPECT_FLOAT_EQ(p.GetFixAnimationTime(8, 0, 10), 8);
}

TEST(AnimTextPreset, KeyFrameTextUsesPointsAndTheKindsTable) {
    // The separator is program-wide state: a comma here would show up in numbers formatted with
    // it, and the point is put back before the checks.
    TProjectFile::SetDecimalSeparator(QLatin1Char(','));
    TAnimTextPreset p;
    // Each entry is kind, minimum, maximum. Kind 6 is divided by 20 (50 to 100 gives 2.5 to 5),
    // kind 11 by 255, kind 15 by 100, and kind 8 goes in unscaled.
    p.AnimTextKeyFrameBegin = {0.35f, {{6, 50, 100}, {8, -30, 45}, {11, 0, 255}, {15, 50, 200}, {99, 1, 1}}};
    // The argument supplies the colour components that no kind overrides: 0.25 and 1.00 stay in
    // both bounds, while 0.5 gives way to the 0 to 1 range of kind 11.
    const QString text = QString::fromUtf8(p.KeyFrameText({0.5f, 0.25f, 1}));
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_FALSE(text.contains(QLatin1Char(',')));
    EXPECT_TRUE(text.contains(QStringLiteral("<Time>0.3500</Time>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<MinValue>\r\n<Position>0 2.5000 0</Position>\r\n<Angles>-30 0 0</Angles>"
                       "\r\n<Color>0.0000 0.25 1.00 1</Color>\r\n<Scale>0.5000</Scale>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<MaxValue>\r\n<Position>0 5.0000 0</Position>\r\n<Angles>45 0 0</Angles>"
                       "\r\n<Color>1.0000 0.25 1.00 1</Color>\r\n<Scale>2.0000</Scale>")));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<KeyFrames>\r\n<N0>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</N1>\r\n</KeyFrames>")));
}

TEST(AnimTextPreset, EveryBlockLayoutReadsBackInTheLibrary) {
    LoadTextAnimationLibrary(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    const int32_t id = AnimTextAdd(QStringLiteral("Hi"), QStringLiteral("Arial"), false, false, 40, 0, 1);
    ASSERT_NE(id, 0);
    const TAnimTextKeyFrame in{0.2f, {{5, 10, 20}}}, out{0.4f, {{12, 0, 255}}};
    struct Row {
        bool intro, outro;
        std::vector<float> times;
    };
    // An intro's block sits at its own length, an outro's at 1 minus its length: 1 - 0.4 = 0.6. A
    // block at 1 closes each layout except the intro alone, which ends at 0.2.
    const Row rows[] = {{false, false, {0, 1}},
                        {true, true, {0, 0.2f, 0.6f, 1}},
                        {true, false, {0, 0.2f}},
                        {false, true, {0, 0.6f, 1}}};
    for (const Row& r : rows) {
        TAnimTextPreset p;
        if (r.intro) p.AnimTextKeyFrameBegin = in;
        if (r.outro) p.AnimTextKeyFrameEnd = out;
        const QByteArray text = p.KeyFrameText({1, 1, 1});
        // The same id is read into on each pass, so the third row's two blocks must replace the
        // second row's four; leftovers would let index 2 succeed below.
        ASSERT_TRUE(AnimTextReadFromString(id, text));
        for (size_t n = 0; n < r.times.size(); ++n)
            EXPECT_TRUE(text.contains(
                QStringLiteral("<N%1>\r\n<Time>%2</Time>").arg(n).arg(r.times[n], 0, 'f', 4).toUtf8()))
                << n;
        EXPECT_FALSE(text.contains(QStringLiteral("<N%1>").arg(r.times.size()).toUtf8()));
        // The library keeps one key frame per block: the last block takes bounds, one past it does not.
        EXPECT_TRUE(AnimTextSetSymbolMinValue(id, int32_t(r.times.size()) - 1, 0, 0));
        EXPECT_FALSE(AnimTextSetSymbolMinValue(id, int32_t(r.times.size()), 0, 0));
    }
    AnimTextErase(id);
    UnloadTextAnimationLibrary();
}

} // namespace
