// The glow layer's parameter set applied to a layer and read back, the spreads
// and their zero maxima, comparisons with and without colours, and the preset
// files: the user's copy over the program's, case-insensitive names, damaged
// counts, gallery presets that name missing or outside files, and a save that
// fails midway.
#include "ParticlesTestSupport.h"
#include "ParticlesTextMask.h"
#include "VeyEffectLayers.h"
#include "VeyParticlesPresets.h"
#include "VeyProjectFile.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace {

TFireLayerParams withSpeed(float max, int dispersion, bool useOther = true) {
    TFireLayerParams p;
    p.Properties[lpVelocityMax] = max;
    p.SpeedDispersion = dispersion;
    p.SpeedUseOtherParams = useOther;
    return p;
}

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FireLayerParams, AFreshSetGivesTheLayerEqualMinimaAndMaxima) {
    TFireLayerParams p;
    TVeyLayerParticles layer;
    ASSERT_TRUE(p.ApplyToLayer(&layer));
    EXPECT_EQ(layer.mParticlesNum, 300);
    EXPECT_FLOAT_EQ(layer.mProperties[lpVelocityMin], 0.5f);
    EXPECT_FLOAT_EQ(layer.mProperties[lpVelocityMax], 0.5f);
    for (auto i : {lpMinSizeX, lpMaxSizeX, lpMinSizeY, lpMaxSizeY})
        EXPECT_FLOAT_EQ(layer.mProperties[i], 0.3f);
    EXPECT_EQ(layer.EffectUpdate.load(), 1);
    EXPECT_FALSE(p.ApplyToLayer(nullptr));
}

TEST(FireLayerParams, TheSpeedSpreadDerivesTheMinimumAndTheLifeTimes) {
    struct {
        float Max;
        int Dispersion;
        bool UseOther;
        float Min, LifeMin, LifeMax;
    } const cases[] = {
        {0.5f, 20, true, 0.4f, 0.05f, 0.2f},
        {0.25f, 20, true, 0.2f, 0.1f, 0.4f},
        {0.25f, 20, false, 0.2f, 0.05f, 0.2f}, // life times as set
        {0.25f, -1, true, 0.25f, 0.05f, 0.2f}, // no spread: min = max
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Max << " " << c.Dispersion << " " << c.UseOther);
        TFireLayerParams p = withSpeed(c.Max, c.Dispersion, c.UseOther);
        TVeyLayerParticles layer;
        ASSERT_TRUE(p.ApplyToLayer(&layer));
        EXPECT_FLOAT_EQ(layer.mProperties[lpVelocityMin], c.Min);
        EXPECT_FLOAT_EQ(layer.mProperties[lpLifeTimeMin], c.LifeMin);
        EXPECT_FLOAT_EQ(layer.mProperties[lpLifeTimeMax], c.LifeMax);
        // The set holds what the layer holds.
        EXPECT_FLOAT_EQ(p.Properties[lpVelocityMin], c.Min);
    }
}

TEST(FireLayerParams, ReadingALayerRecoversItsSpreads) {
    TVeyLayerParticles layer;
    layer.mProperties[lpVelocityMin] = 0.1f;
    layer.mProperties[lpVelocityMax] = 0.5f;
    layer.mProperties[lpMinSizeX] = 0.15f;
    layer.mProperties[lpMaxSizeX] = 0.3f;
    TFireLayerParams p;
    p.LoadFromLayer(&layer);
    EXPECT_EQ(p.SpeedDispersion, 80);
    EXPECT_EQ(p.SizeDispersion, 50);
    // Applied again, the same minima come out.
    TVeyLayerParticles again;
    ASSERT_TRUE(p.ApplyToLayer(&again));
    EXPECT_NEAR(again.mProperties[lpVelocityMin], 0.1f, 1e-6);
    EXPECT_NEAR(again.mProperties[lpMinSizeX], 0.15f, 1e-6);
}

// A preset or a layer with a zero maximum once put infinities into the render.
TEST(FireLayerParams, ZeroMaximaGiveFiniteValues) {
    TFireLayerParams p = withSpeed(0, 20);
    p.Properties[lpMaxSizeX] = 0;
    p.SizeDispersion = 40;
    TVeyLayerParticles layer;
    ASSERT_TRUE(p.ApplyToLayer(&layer));
    for (float v : layer.mProperties)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(layer.mProperties[lpLifeTimeMin], 0.05f);
    EXPECT_FLOAT_EQ(layer.mProperties[lpLifeTimeMax], 0.2f);

    layer.SpeedDispersion = -1;
    layer.SizeDispersion = -1;
    TFireLayerParams read;
    read.LoadFromLayer(&layer);
    EXPECT_EQ(read.SpeedDispersion, 0);
    EXPECT_EQ(read.SizeDispersion, 0);
}

TEST(FireLayerParams, ColoursCountOnlyWhenAsked) {
    TFireLayerParams a, b;
    b.Properties[lpColorRMin] = 0.2f;
    b.Name = QStringLiteral("other name");
    EXPECT_TRUE(a.EqualsParams(&b, false));
    EXPECT_FALSE(a.EqualsParams(&b, true));
    TFireLayerParams c;
    c.Properties[lpColorBMax] = 0.11f;
    EXPECT_FALSE(a.EqualsParams(&c, true));
    TFireLayerParams d;
    d.ParticlesNum = 301;
    EXPECT_FALSE(a.EqualsParams(&d, false));
}

TEST(FireColorsParams, MatchesALayerInWholeHundredths) {
    TFireColorsParams colors;
    colors.ColorMinGreen = 0.305f;
    TVeyLayerParticles layer;
    colors.ApplyToLayer(&layer);
    for (auto [value, equal] : {std::pair{0.309f, true}, std::pair{0.299f, false}}) {
        layer.mProperties[lpColorGMin] = value;
        EXPECT_EQ(colors.EqualsParams(&layer), equal) << value;
    }
    TFireColorsParams read;
    read.ColorMinGreen = 0;
    layer.mProperties[lpColorBMax] = 0.7f;
    read.LoadFromLayer(&layer);
    EXPECT_FLOAT_EQ(read.ColorMaxBlue, 0.7f);
    EXPECT_FLOAT_EQ(read.ColorMinRed, 1.0f);
}

TEST(GroupPresets, NamesAreFoundWithoutRegardToLetterCase) {
    TGroupPresets group;
    TFireLayerParams stored;
    stored.Name = QStringLiteral("fire");
    group.AddParams(&stored);
    TFireLayerParams capital = withSpeed(0.9f, 10);
    capital.Name = QStringLiteral("FIRE");
    EXPECT_EQ(group.IsFoundParams(QStringLiteral("FIRE")), 0);
    group.AddParams(&capital);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetParams(0)->Name, QStringLiteral("fire"));
    EXPECT_TRUE(group.GetParams(0)->EqualsParams(&capital, true));
    EXPECT_EQ(group.GetParams(1), nullptr);
    group.DelParams(5);
    EXPECT_EQ(group.GetCount(), 1);
}

TEST(GroupPresets, TheUsersCopyIsReadFirstAndEverySaveGoesThere) {
    wctest::TPresetFolders folders;
    TGroupPresets shipped;
    TFireLayerParams p = withSpeed(0.7f, 30);
    p.Name = QStringLiteral("Shipped");
    shipped.AddParams(&p);
    ASSERT_TRUE(
        shipped.SaveToFile(folders.program(QStringLiteral("Resources/Particles/Textures/Params.data"))));

    TGroupPresets group;
    group.LoadParams();
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetParams(0)->Name, QStringLiteral("Shipped"));
    EXPECT_TRUE(group.GetParams(0)->EqualsParams(&p, true));

    TFireLayerParams mine;
    mine.Name = QStringLiteral("Mine");
    group.AddParams(&mine);
    ASSERT_TRUE(group.SaveParams());
    EXPECT_TRUE(
        QFileInfo::exists(folders.appData(QStringLiteral("Resources/Particles/Textures/Params.data"))));
    TGroupPresets reread;
    reread.LoadParams();
    EXPECT_EQ(reread.GetCount(), 2);

    TGroupColorsPresets colours;
    TFireColorsParams blue;
    blue.Name = QStringLiteral("Blue");
    blue.ColorMaxBlue = 1;
    colours.AddParams(&blue);
    ASSERT_TRUE(colours.SaveParams());
    TGroupColorsPresets colours2;
    colours2.LoadParams();
    ASSERT_EQ(colours2.GetCount(), 1);
    EXPECT_EQ(colours2.GetParams(0)->Name, QStringLiteral("Blue"));
    EXPECT_FLOAT_EQ(colours2.GetParams(0)->ColorMaxBlue, 1.0f);
}

TEST(GroupPresets, ACountBeyondItsElementsGivesDefaults) {
    wctest::TempDir dir;
    const QString name = dir.file(QStringLiteral("Params.data"));
    {
        TProjectFile file;
        file.SetFileName(name);
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(QStringLiteral("ParticlesPresets"));
        file.WriteInteger(root, QStringLiteral("Count"), 2);
        TElementDocXML* first = file.AddElementXML(QStringLiteral("Preset0"), root);
        file.WriteString(first, QStringLiteral("Name"), QStringLiteral("only"));
        file.WriteInteger(first, QStringLiteral("Num"), 50);
        // A count far beyond the property array reads no more than it holds,
        // and an unknown emission option is not taken.
        file.WriteInteger(first, QStringLiteral("Count"), 1000);
        file.WriteInteger(first, QStringLiteral("Options"), 77);
        file.FlushXML();
    }
    TGroupPresets group;
    group.LoadFromFile(name);
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetParams(0)->Name, QStringLiteral("only"));
    EXPECT_EQ(group.GetParams(0)->ParticlesNum, 50);
    EXPECT_EQ(group.GetParams(0)->Options, poDirectionSingle);
    EXPECT_TRUE(group.GetParams(1)->Name.isEmpty());
    TFireLayerParams defaults;
    EXPECT_TRUE(group.GetParams(1)->EqualsParams(&defaults, true));
}

// A save that cannot be completed must not cost the user the presets saved before.
TEST(GroupPresets, AWriteFailingMidwayLeavesThePreviousFile) {
    wctest::TPresetFolders folders;
    TGroupPresets group;
    TFireLayerParams p;
    p.Name = QStringLiteral("kept");
    group.AddParams(&p);
    ASSERT_TRUE(group.SaveParams());
    const QString file = folders.appData(QStringLiteral("Resources/Particles/Textures/Params.data"));
    const QByteArray before = fileBytes(file);
    ASSERT_FALSE(before.isEmpty());

    for (int i = 0; i < 200; ++i) {
        TFireLayerParams more;
        more.Name = QStringLiteral("preset %1").arg(i);
        group.AddParams(&more);
    }
    // Files may grow no larger than the old one: the write stops part way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = group.SaveParams();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(file), before);
}

TEST(FirePreset, StoresBareNamesAndFindsThemInTheProgramFolders) {
    wctest::TPresetFolders folders;
    const QString texture = folders.program(QStringLiteral("Resources/Particles/Textures/spark.png"));
    QImage(8, 8, QImage::Format_ARGB32).save(texture);
    const QString mask = folders.program(QStringLiteral("Resources/Particles/Masks/star.png"));
    QImage(8, 8, QImage::Format_ARGB32).save(mask);

    struct {
        const char* Name;
        QString Texture, Mask;
        QString ExpectTexture, ExpectMask;
    } const cases[] = {
        {"both shipped", QStringLiteral("/elsewhere/spark.png"), QStringLiteral("C:\\x\\star.png"), texture,
         mask},
        {"missing texture keeps the bare name", QStringLiteral("/x/none.png"), QStringLiteral("star.png"),
         QStringLiteral("none.png"), mask},
        {"a text mask is kept whole", QStringLiteral("spark.png"),
         QStringLiteral("*TEXTMASK*a/b||||Sans||||0000"), texture,
         QStringLiteral("*TEXTMASK*a/b||||Sans||||0000")},
        {"a path out of the folder gives no file", QStringLiteral("../../../etc/passwd"),
         QStringLiteral("../Textures/spark.png"), QStringLiteral("passwd"), QStringLiteral("spark.png")},
    };
    wctest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFirePreset preset;
        preset.TexturePath = c.Texture;
        preset.MaskPath = c.Mask;
        preset.Angle = 15;
        preset.ScaleX = 2;
        preset.ParticlesNum = 77;
        const QString file = dir.file(QStringLiteral("p.ftf"));
        ASSERT_TRUE(preset.SaveToFile(file));
        TFirePreset read;
        read.LoadFromFile(file);
        EXPECT_EQ(read.TexturePath, c.ExpectTexture);
        EXPECT_EQ(read.MaskPath, c.ExpectMask);
        EXPECT_FLOAT_EQ(read.Angle, 15);
        EXPECT_FLOAT_EQ(read.ScaleX, 2);
        EXPECT_EQ(read.ParticlesNum, 77);
    }
    // A preset whose texture has no folder part does not apply.
    TFirePreset missing;
    missing.TexturePath = QStringLiteral("none.png");
    TVeyLayerParticles layer;
    EXPECT_FALSE(missing.ApplyToLayer(&layer));
}

TEST(FirePreset, AFileWithoutARootLeavesThePreset) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("broken.ftf"));
    ASSERT_TRUE(wctest::writeFileBytes(file, QByteArray("not a container at all")));
    TFirePreset preset;
    preset.TexturePath = QStringLiteral("/a/b.png");
    preset.ParticlesNum = 5;
    preset.LoadFromFile(file);
    EXPECT_EQ(preset.TexturePath, QStringLiteral("/a/b.png"));
    EXPECT_EQ(preset.ParticlesNum, 5);
}

TEST(ParticlesTextMask, ComposesAndReadsTheEmitterString) {
    TParticlesTextMask sun;
    sun.Text = QStringLiteral("Sun");
    sun.FontName = QStringLiteral("Arial");
    sun.Bold = true;
    sun.SeparateLetters = true;
    EXPECT_EQ(ComposeParticlesTextMask(sun), QStringLiteral("*TEXTMASK*Sun||||Arial||||1001"));

    struct {
        const char* Value;
        bool Taken;
        const char* Text;
        const char* Font;
        bool Bold, Italic, Underline, Separate;
    } const cases[] = {
        {"*TEXTMASK*Hi||||Serif||||0110", true, "Hi", "Serif", false, true, true, false},
        {"*TEXTMASK*Hi||||Serif||||011", true, "Hi", "Serif", true, false, false, true},   // flags as before
        {"*TEXTMASK*||||Serif||||0000", true, "old", "Serif", false, false, false, false}, // empty text kept
        {"*TEXTMASK*Hi||||Serif", false, "old", "Sans", true, false, false, true},
        {"C:/masks/star.png", false, "old", "Sans", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TParticlesTextMask m;
        m.Text = QStringLiteral("old");
        m.FontName = QStringLiteral("Sans");
        m.Bold = true;
        EXPECT_EQ(ParseParticlesTextMask(QString::fromUtf8(c.Value), m), c.Taken);
        EXPECT_EQ(m.Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(m.FontName, QString::fromUtf8(c.Font));
        EXPECT_EQ(m.Bold, c.Bold);
        EXPECT_EQ(m.Italic, c.Italic);
        EXPECT_EQ(m.Underline, c.Underline);
        EXPECT_EQ(m.SeparateLetters, c.Separate);
    }
}
