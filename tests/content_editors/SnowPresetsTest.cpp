// The snow layer's parameter set in the user's units against the layer's own
// values, the densely drawn texture, comparisons by motion kind, the gallery
// presets and the groups: textures in natural order and presets read until
// the first missing number.
#include "FrameSnowLayer.h"
#include "ParticlesTestSupport.h"
#include "VeyEffectLayers.h"
#include "VeyProjectFile.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

void expectSame(const TSnowLayerParams& a, const TSnowLayerParams& b) {
    EXPECT_TRUE(a.EqualsParams(&b));
    EXPECT_EQ(a.AngleSpeedMin, b.AngleSpeedMin);
    EXPECT_EQ(a.AngleSpeedMax, b.AngleSpeedMax);
    EXPECT_EQ(a.VibrSpeedMin, b.VibrSpeedMin);
    EXPECT_EQ(a.VibrSpeedMax, b.VibrSpeedMax);
    EXPECT_EQ(a.Chance3, b.Chance3);
}

} // namespace

TEST(SnowLayerParams, TheDefaultSetGivesTheLayerItsValuesAndComesBack) {
    TSnowLayerParams p;
    p.Name = QStringLiteral("Default");
    TVeyLayerSnow layer;
    p.ApplyToLayer(&layer, QString());
    EXPECT_EQ(layer.m_NumParticles, 100);
    EXPECT_FLOAT_EQ(layer.m_Size, 0.5f);
    EXPECT_FLOAT_EQ(layer.m_MinVelocity, 7.0f);
    EXPECT_FLOAT_EQ(layer.m_MaxVelocity, 9.1f);
    EXPECT_FLOAT_EQ(layer.m_MinAmplitude, 0.2f);
    EXPECT_FLOAT_EQ(layer.m_MaxAmplitude, 0.4f);
    EXPECT_FLOAT_EQ(layer.m_MinPeriod, 0.96f);
    EXPECT_FLOAT_EQ(layer.m_MaxPeriod, 1.6f);
    EXPECT_FLOAT_EQ(layer.mMinAlphaY, 0.3f);
    EXPECT_FLOAT_EQ(layer.mMinRotVelocity, 4);
    EXPECT_FLOAT_EQ(layer.mMaxRotVelocity, 16);
    EXPECT_FLOAT_EQ(layer.mMinMinRotAngle, -33);
    EXPECT_FLOAT_EQ(layer.mMinMaxRotAngle, -30);
    EXPECT_FLOAT_EQ(layer.mMaxMinRotAngle, 30);
    EXPECT_FLOAT_EQ(layer.mMaxMaxRotAngle, 33);
    EXPECT_EQ(layer.PresetName, QStringLiteral("Default"));
    EXPECT_EQ(layer.EffectUpdate.load(), 1);

    TSnowLayerParams read;
    read.LoadFromLayer(&layer, QString());
    expectSame(read, TSnowLayerParams());
}

TEST(SnowLayerParams, SwingingWritesItsSpeedsSpinningFourTimesItsTurns) {
    for (bool swing : {true, false}) {
        TSnowLayerParams p;
        p.VibrEnabled = swing;
        p.VibrSpeedMin = p.AngleSpeedMin = 2;
        p.VibrSpeedMax = p.AngleSpeedMax = 5;
        TVeyLayerSnow layer;
        p.ApplyToLayer(&layer, QString());
        EXPECT_FLOAT_EQ(layer.mMinRotVelocity, swing ? 2 : 8);
        EXPECT_FLOAT_EQ(layer.mMaxRotVelocity, swing ? 5 : 20);
        EXPECT_EQ(layer.mUseMinMaxRot, swing);
    }
}

TEST(SnowLayerParams, TheDenseTextureTriplesTheCount) {
    const QString dense = QStringLiteral("/opt/x/Resources/SnowEffects/Category 4/27.png");
    EXPECT_TRUE(IsTripledSnowTexture(QStringLiteral("C:\\P\\CATEGORY 4\\27.PNG")));
    EXPECT_FALSE(IsTripledSnowTexture(QStringLiteral("/x/Category 3/27.png")));
    TSnowLayerParams p;
    p.Count = 150;
    TVeyLayerSnow layer;
    p.ApplyToLayer(&layer, dense);
    EXPECT_EQ(layer.m_NumParticles, 450);
    TSnowLayerParams read;
    read.LoadFromLayer(&layer, dense);
    EXPECT_EQ(read.Count, 150);
}

TEST(SnowLayerParams, OnlyTheSpeedsOfTheMotionInUseCount) {
    TSnowLayerParams a, b;
    a.VibrEnabled = b.VibrEnabled = true;
    b.AngleSpeedMax = 9;
    b.Name = QStringLiteral("x");
    EXPECT_TRUE(a.EqualsParams(&b));
    b.VibrSpeedMax = 9;
    EXPECT_FALSE(a.EqualsParams(&b));
    a.VibrEnabled = b.VibrEnabled = false;
    EXPECT_FALSE(a.EqualsParams(&b)); // spinning: AngleSpeedMax differs
    EXPECT_FALSE(a.EqualsParams(nullptr));
}

TEST(SnowLayerPreset, RoundTripsAndFallsBackWithoutParams) {
    wctest::TempDir dir;
    TSnowLayerPreset preset;
    preset.TextureName = QStringLiteral("/somewhere/else/7.png");
    preset.LayerParams->Count = 222;
    preset.LayerParams->VibrEnabled = true;
    const QString file = dir.file(QStringLiteral("Blizzard.stf"));
    ASSERT_TRUE(preset.SaveToFile(file));
    TSnowLayerPreset read;
    read.LoadFromFile(file);
    EXPECT_EQ(read.TextureName, QStringLiteral("7.png"));
    EXPECT_EQ(read.PresetName, QStringLiteral("Blizzard"));
    EXPECT_EQ(read.LayerParams->Count, 222);
    EXPECT_TRUE(read.LayerParams->VibrEnabled);

    // No "Params": texture 1.png, defaults, no name.
    const QString bare = dir.file(QStringLiteral("Bare.stf"));
    {
        TProjectFile f;
        f.SetFileName(bare);
        f.OpenFile(false);
        f.WriteString(f.AddElementXML(QStringLiteral("SnowPreset")), QStringLiteral("Texture"),
                      QStringLiteral("3.png"));
        f.FlushXML();
    }
    read.LoadFromFile(bare);
    EXPECT_EQ(read.TextureName, QStringLiteral("3.png"));
    EXPECT_TRUE(read.PresetName.isEmpty());
    expectSame(*read.LayerParams, TSnowLayerParams());
    read.LoadFromFile(dir.file(QStringLiteral("missing.stf")));
    EXPECT_EQ(read.TextureName, QStringLiteral("1.png"));
}

TEST(SnowGroup, OffersNumberedTexturesInNaturalOrderAndNumberedPresets) {
    wctest::TPresetFolders folders;
    const QString main = folders.program(QStringLiteral("Resources/SnowEffects/Category 1/"));
    for (const char* name : {"10.png", "2.png", "1.png", "leaf.png", "3.PNG", "4.jpg"})
        QImage(12, 4, QImage::Format_ARGB32).save(main + QLatin1String(name), "PNG");
    {
        TProjectFile f;
        f.SetFileName(main + QStringLiteral("Params.data"));
        f.OpenFile(false);
        TElementDocXML* root = f.AddElementXML(QStringLiteral("ParamsPresets"));
        for (int i : {1, 2, 4}) {
            TSnowLayerParams p;
            p.Name = QStringLiteral("P%1").arg(i);
            p.SaveToXML(&f, f.AddElementXML(QStringLiteral("Preset%1").arg(i), root));
        }
        f.FlushXML();
    }
    const QString user = folders.appData(QStringLiteral("Resources/SnowEffects/Category 1/"));
    TSnowGroup group(main, user);
    ASSERT_EQ(group.TextureFiles.size(), 3);
    EXPECT_TRUE(group.TextureFiles[0].endsWith(QLatin1String("/1.png")));
    EXPECT_TRUE(group.TextureFiles[1].endsWith(QLatin1String("/2.png")));
    EXPECT_TRUE(group.TextureFiles[2].endsWith(QLatin1String("/10.png")));
    ASSERT_EQ(group.TexturePreviews.size(), 3u);
    EXPECT_EQ(group.TexturePreviews[0].size(), QSize(290, 28));
    ASSERT_EQ(group.ParamsPresets.size(), 2u);

    // A name differing only in letter case overwrites, taking the new case.
    TSnowLayerParams p;
    p.Name = QStringLiteral("p1");
    p.Count = 500;
    group.AddLayerParams(&p);
    ASSERT_EQ(group.ParamsPresets.size(), 2u);
    EXPECT_EQ(group.ParamsPresets[0]->Name, QStringLiteral("p1"));
    EXPECT_EQ(group.ParamsPresets[0]->Count, 500);

    // Saved to the user's folder and read from there from now on.
    group.DelLayerParams(group.ParamsPresets[1].get());
    ASSERT_TRUE(group.SaveParamsPresets());
    TSnowGroup again(main, user);
    ASSERT_EQ(again.ParamsPresets.size(), 1u);
    EXPECT_EQ(again.ParamsPresets[0]->Count, 500);

    TSnowGroup none(folders.program(QStringLiteral("Resources/SnowEffects/Nope/")) + QStringLiteral("x"),
                    user);
    EXPECT_TRUE(none.TextureFiles.isEmpty());
}

TEST(SnowGroup, FindsThePresetALayerWasMadeWith) {
    wctest::TPresetFolders folders;
    const QString main = folders.program(QStringLiteral("Resources/SnowEffects/Category 2/"));
    TSnowGroup group(main, folders.appData(QStringLiteral("Resources/SnowEffects/Category 2/")));
    TSnowLayerParams a, b;
    a.Name = QStringLiteral("a");
    b.Name = QStringLiteral("b");
    b.Count = 40;
    group.AddLayerParams(&a);
    group.AddLayerParams(&b);
    TVeyLayerSnow layer;
    b.ApplyToLayer(&layer, QString());
    EXPECT_EQ(group.FindParamsForLayer(&layer), 1);
    layer.m_NumParticles = 41;
    EXPECT_EQ(group.FindParamsForLayer(&layer), -1);
    EXPECT_EQ(group.FindParamsForLayer(nullptr), -1);
}
