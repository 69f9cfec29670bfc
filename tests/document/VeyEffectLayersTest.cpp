// The particle, snow, light, mask, slide and route layer classes without GL:
// the clone factory, their document blocks and rows, the emitter fit to a
// new mask, the route's points and the slide layer's blur.
#include "VeyEffectLayers.h"

#include "DocumentTestSupport.h"
#include "LayerClasses.h"
#include "MaskData.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TextureContainerGroup.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QImage>

#include <functional>

namespace {

// Tests the effect layer classes through their class rows, XML keys and update methods. The
// fixture sets up the globals these rely on (the slide container, two texture groups and the
// registered classes) and takes the container, the groups and the text mask drawer down again
// after each test. The typical path writes a layer's keys below one shared root element, reads
// them into a second layer and compares the two. Other tests change key frames, points or masks
// directly and check what the layer derives from them.
class EffectLayers : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        MaxTextureType = 1;
        for (auto& g : groups)
            g.mMaxTextureSize = 4096;
        // The globals point at members of this fixture, so TearDown has to null them before the
        // groups are destroyed.
        TextureContainerGroups = {&groups[0], &groups[1]};
        RegisterVeyLayerClasses();
    }
    void TearDown() override {
        TextureContainerGroups = {nullptr, nullptr};
        SlideContainer.reset();
        // The drawer is global as well; taking it out lets the next test start without one.
        SetTextMaskDrawer(nullptr);
    }
    // Made on first use and then kept, so writing, counting and reading within a test all meet at
    // the same element. A second write in one test would add to the first.
    TElementDocXML* root() {
        if (!mRoot) mRoot = pf.AddElementXML(QStringLiteral("Root"));
        return mRoot;
    }
    // The layer's class keys as the project writer writes them.
    void writeClassKeys(TLayer& layer) {
        // Goes through the row and not through the layer itself, so a class registered without a
        // key writer is noticed here.
        const TLayerClassRow* row = LayerClassOf(layer);
        // In a helper the assertion only leaves the helper: the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(row && row->WriteClassKeys);
        TLayerWriteContext context{pf};
        row->WriteClassKeys(context, layer, root());
    }
    // Counts direct children only. Looking a key up by name could not tell one element from two.
    int childrenNamed(const QString& name) {
        int n = 0;
        for (const TElementDocXML* c : root()->Elements())
            n += c->Name() == name;
        return n;
    }

    std::array<TTextureContainerGroup, 2> groups;
    TProjectFile pf;
    wctest::TempDir dir;

private:
    TElementDocXML* mRoot = nullptr;
};

// ---- clone factory ------------------------------------------------------------------------

using doctest::CloneCase;
using doctest::maker;

TEST_F(EffectLayers, CloneFactoryCopiesOwnFieldsOnlyFromTheSameClass) {
    // Each case holds a way to make the layer, a change to its own fields and a text of those
    // fields, so the shared check can compare copies without knowing the class.
    const CloneCase cases[] = {
        {"particles", maker<TVeyLayerParticles>(),
         [](TLayer& l) {
             auto& p = static_cast<TVeyLayerParticles&>(l);
             p.LastTextMask = "*TEXTMASK*Hi||||Arial||||0000";
             // This value and the two dispersions differ from the constructor's true, -1 and -1,
             // so a field that is not copied shows in the text.
             p.SpeedUseOtherParams = false;
             p.SpeedDispersion = 30;
             p.SizeDispersion = 40;
         },
         [](const TLayer& l) {
             const auto& p = static_cast<const TVeyLayerParticles&>(l);
             return QStringLiteral("%1 %2 %3 %4")
                 .arg(p.LastTextMask)
                 .arg(p.SpeedUseOtherParams)
                 .arg(p.SpeedDispersion)
                 .arg(p.SizeDispersion);
         }},
        {"snow", maker<TVeyLayerSnow>(),
         [](TLayer& l) { static_cast<TVeyLayerSnow&>(l).PresetName = "Leaves"; },
         [](const TLayer& l) { return static_cast<const TVeyLayerSnow&>(l).PresetName; }},
        {"mask", maker<TVeyLayerMask>(),
         [](TLayer& l) {
             // The mask's state sits behind a pointer. The case therefore compares the saved
             // string, which covers the contents and not the address.
             auto& d = *static_cast<TVeyLayerMask&>(l).MaskData;
             d.FileName = "/nowhere/star.png";
             d.BlurRadius = 3;
         },
         [](const TLayer& l) { return static_cast<const TVeyLayerMask&>(l).MaskData->SaveToString(); }},
        {"route", maker<TVeyLayerAnimPath>(),
         [](TLayer& l) { static_cast<TVeyLayerAnimPath&>(l).AnimPathData->FileName2 = "/nowhere/dash.png"; },
         [](const TLayer& l) {
             return static_cast<const TVeyLayerAnimPath&>(l).AnimPathData->SaveToString();
         }},
        {"living photo", maker<TVeyLayerAnimatedImage>(),
         [](TLayer& l) {
             auto& a = static_cast<TVeyLayerAnimatedImage&>(l);
             a.BinaryDataFile = "/p/work.dat";
             a.AnimDataFile = "/p/grid.dat";
         },
         [](const TLayer& l) {
             const auto& a = static_cast<const TVeyLayerAnimatedImage&>(l);
             return a.BinaryDataFile + a.AnimDataFile;
         }},
        {"light", maker<TVeyLayerSunlight>(), [](TLayer&) {}, [](const TLayer&) { return QString(); }},
        {"slide", maker<TVeyLayerSlide>(), [](TLayer&) {}, [](const TLayer&) { return QString(); }},
    };
    // The light and slide cases change nothing and return an empty text; for them the check has no
    // fields of their own to compare.
    doctest::ExpectCloneFactory(cases);
}

// For particles these values also hold when a document lacks the keys, as the out-of-range test
// shows for SpeedDispersion. Changing one changes how such documents load.
TEST_F(EffectLayers, DefaultsOfTheConstructors) {
    TVeyLayerParticles particles;
    EXPECT_EQ(particles.UserIcon, 5);
    EXPECT_TRUE(particles.SpeedUseOtherParams);
    EXPECT_EQ(particles.SpeedDispersion, -1);
    EXPECT_EQ(particles.SizeDispersion, -1);
    TVeyLayerSunlight light;
    EXPECT_TRUE(light.mRenderModeEnabled);
    EXPECT_EQ(light.mRenderMode, 1);
    EXPECT_EQ(TVeyLayerMask().UserIcon, 6);
    EXPECT_EQ(TVeyLayerSlide().UserIcon, 9);
    TVeyLayerAnimPath route;
    EXPECT_EQ(route.UserIcon, 7);
    EXPECT_FALSE(route.mTailMove);
    EXPECT_TRUE(route.mTransparencyMode);
    EXPECT_FLOAT_EQ(route.mCurveWidth, 0.3f);
    EXPECT_FALSE(route.FirstCreateGeometry);
}

TEST_F(EffectLayers, RowsNameAndCreateTheClasses) {
    const struct {
        const char* stored;
        std::function<bool(const TLayer*)> is;
        std::unique_ptr<TLayer> sample;
    } cases[] = {
        {"TVeyLayerParticles", [](const TLayer* l) { return dynamic_cast<const TVeyLayerParticles*>(l); },
         std::make_unique<TVeyLayerParticles>()},
        {"TLayerSnow", [](const TLayer* l) { return dynamic_cast<const TVeyLayerSnow*>(l); },
         std::make_unique<TVeyLayerSnow>()},
        {"TVeyLayerSunlight", [](const TLayer* l) { return dynamic_cast<const TVeyLayerSunlight*>(l); },
         std::make_unique<TVeyLayerSunlight>()},
        {"TVeyLayerMask", [](const TLayer* l) { return dynamic_cast<const TVeyLayerMask*>(l); },
         std::make_unique<TVeyLayerMask>()},
        {"TVeyLayerSlide", [](const TLayer* l) { return dynamic_cast<const TVeyLayerSlide*>(l); },
         std::make_unique<TVeyLayerSlide>()},
        {"TVeyLayerAnimPath", [](const TLayer* l) { return dynamic_cast<const TVeyLayerAnimPath*>(l); },
         std::make_unique<TVeyLayerAnimPath>()},
        {"TVeyLayerAnimatedImage",
         [](const TLayer* l) { return dynamic_cast<const TVeyLayerAnimatedImage*>(l); },
         std::make_unique<TVeyLayerAnimatedImage>()},
    };
    // Tests the mapping both ways: from an object to its stored name, and from that name to a row
    // that creates the same class. Snow is the special case, as TVeyLayerSnow is stored under the
    // name of its base class; the cast in its case would reject a plain TLayerSnow.
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.stored);
        EXPECT_EQ(StoredLayerClassName(*c.sample), name);
        const TLayerClassRow* row = LayerClassByStoredName(name);
        ASSERT_TRUE(row && row->Create) << c.stored;
        EXPECT_TRUE(c.is(row->Create().get())) << c.stored;
    }
    // Reading accepts the class's own name too, although StoredLayerClassName gives TLayerSnow for
    // it.
    EXPECT_TRUE(dynamic_cast<TVeyLayerSnow*>(LayerClassByStoredName("TVeyLayerSnow")->Create().get()));
    // The freeze mask is no "Bkgnd" of the living photo.
    EXPECT_FALSE(LayerClassByStoredName("TVeyLayerAnimatedImage")->WritesBackgroundKey);
}

// ---- particles ----------------------------------------------------------------------------

TEST_F(EffectLayers, ParticleKeysRoundTripWithTheCountTwice) {
    TVeyLayerParticles p;
    p.LastTextMask = QStringLiteral("*TEXTMASK*Hi||||Arial||||0001");
    p.SpeedUseOtherParams = false;
    p.SpeedDispersion = 25;
    p.SizeDispersion = 50;
    p.mParticlesNum = 750;
    p.mDirectionAngle = 45;
    p.mOptions = poPositionBlack;
    // Every property gets its own value, 0.5, 1.5, 2.5 and so on, so swapped or shifted keys are
    // noticed. Halves are exact in binary, which lets the arrays be compared for equality below.
    for (size_t i = 0; i < p.mProperties.size(); ++i)
        p.mProperties[i] = Single(i) + 0.5f;
    writeClassKeys(p);
    // The writer puts this key down twice, and a reader that looks it up by name must still arrive
    // at 750.
    EXPECT_EQ(childrenNamed(QStringLiteral("PartNum")), 2);

    TVeyLayerParticles back;
    ReadParticleKeys(pf, root(), back);
    EXPECT_EQ(back.LastTextMask, p.LastTextMask);
    EXPECT_FALSE(back.SpeedUseOtherParams);
    EXPECT_EQ(back.SpeedDispersion, 25);
    EXPECT_EQ(back.SizeDispersion, 50);
    EXPECT_EQ(back.mParticlesNum, 750);
    EXPECT_FLOAT_EQ(back.mDirectionAngle, 45);
    EXPECT_EQ(back.mOptions, poPositionBlack);
    EXPECT_EQ(back.mProperties, p.mProperties);
}

TEST_F(EffectLayers, ParticleKeysOutOfRangeAreHeld) {
    TElementDocXML* e = root();
    // Two billion still fits a signed 32-bit integer, so this tests the limit on the count and not
    // an overflow while parsing.
    pf.WriteInteger(e, QStringLiteral("PartNum"), 2000000000);
    pf.WriteInteger(e, QStringLiteral("PartOpt"), 200);
    TVeyLayerParticles p;
    // The two bad values are treated differently: the count is cut to the maximum, while an option
    // of 200 is ignored and the value set here stays.
    p.mOptions = poDirectionIn;
    ReadParticleKeys(pf, e, p);
    EXPECT_EQ(p.mParticlesNum, TLayerParticles::kMaxParticles);
    EXPECT_EQ(p.mOptions, poDirectionIn);
    EXPECT_EQ(p.SpeedDispersion, -1); // missing keys leave the values
}

TEST_F(EffectLayers, LastTextMaskFollowsTheCurrentMask) {
    TVeyLayerParticles p;
    p.mMaskPath = QStringLiteral("/masks/ring.png");
    EXPECT_EQ(p.GetLastTextMask(), QString());
    // The current mask is a picture file, so there is no text to remember and the call must leave
    // LastTextMask empty.
    p.SaveCurrentTextMask();
    EXPECT_EQ(p.LastTextMask, QString());
    p.mMaskPath = QStringLiteral("*TEXTMASK*Hi||||Arial||||0000");
    EXPECT_EQ(p.GetLastTextMask(), p.mMaskPath);
    // Has to come before the path changes. GetLastTextMask returns the current mask while that is
    // a text, and falls back to the saved one once a picture takes its place.
    p.SaveCurrentTextMask();
    p.mMaskPath = QStringLiteral("/masks/ring.png");
    EXPECT_EQ(p.GetLastTextMask(), QStringLiteral("*TEXTMASK*Hi||||Arial||||0000"));
}

// Gives the layer one key frame of known pixel size and a known old mask, so the expected scales
// can be worked out by hand. The base SetUp must run first, because this one writes into the
// compositor it creates.
class EmitterFit : public EffectLayers {
protected:
    void SetUp() override {
        EffectLayers::SetUp();
        TSlidesAnimation& c = *SlideContainer->mSlideAnimation[0];
        // The box is 16 x 9 units for 1920 x 1080 pixels, so one unit is 120 pixels in both
        // directions and the screen itself adds no distortion.
        c.mBox.min = {-8, -4.5f};
        c.mBox.max = {8, 4.5f};
        c.mScreenWidth = 1920;
        c.mScreenHeight = 1080;
        // A key frame of 400 x 200 output pixels, placed in fractions.
        TKeyFrame& kf = *layer.mKeyFrames[0];
        kf.IsFoundNewPosition = true;
        kf.NewPosition = FloatRect(0.1f, 0.2f, 0.1f + 400.0f / 1920, 0.2f + 200.0f / 1080);
        kf.NewPositionScreenSize = TPoint{0, 0};
        // Different scales on the two axes show a mix-up of X and Y, and starting from values
        // other than 1 shows that the fit multiplies and does not overwrite.
        kf.KeyFrameValue[KeyFrameValueScaleX] = 2;
        kf.KeyFrameValue[KeyFrameValueScaleY] = 3;
        layer.mImageWithGradient.mWidth = 64; // a square mask now
        layer.mImageWithGradient.mHeight = 64;
    }
    // The size is part of the file name, so masks of different sizes can stand side by side in the
    // folder.
    QString mask(int w, int h) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(Qt::white);
        const QString path = dir.file(QStringLiteral("mask%1x%2.png").arg(w).arg(h));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    double scale(TKeyFrameValues v) const { return layer.mKeyFrames[0]->KeyFrameValue[v]; }
    TVeyLayerParticles layer;
};

TEST_F(EmitterFit, KeyFramesTakeTheProportionsOfANewMask) {
    // A 300 x 100 mask is three times as wide as high. The key frame keeps its 200 pixels of
    // height and needs 3 * 200 = 600 of width instead of 400, so X grows by 600 / 400 = 1.5 and Y
    // by 1.
    layer.UpdateKeyFramesScale(0, mask(300, 100));
    EXPECT_NEAR(scale(KeyFrameValueScaleX), 2 * 1.5, 1e-4);
    EXPECT_NEAR(scale(KeyFrameValueScaleY), 3 * 1.0, 1e-4);
}

TEST_F(EmitterFit, AMaskOfTheSameSizeOrNoneChangesNothing) {
    // All four calls work on the same layer and the scales are checked once at the end, so a
    // change made by one of them would still show.
    layer.UpdateKeyFramesScale(0, mask(64, 64));
    layer.UpdateKeyFramesScale(0, dir.file(QStringLiteral("missing.png")));
    layer.UpdateKeyFramesScale(0, QString());
    layer.UpdateKeyFramesScale(2, mask(300, 100)); // no such context
    EXPECT_EQ(scale(KeyFrameValueScaleX), 2);
    EXPECT_EQ(scale(KeyFrameValueScaleY), 3);
}

// ---- snow ---------------------------------------------------------------------------------

// Every value of the snow block, by field.
const std::pair<const char*, Single TLayerSnow::*> kSnowFields[] = {
    {"SnZ1", &TLayerSnow::m_MinZ},
    {"SnZ2", &TLayerSnow::m_MaxZ},
    {"SnVel1", &TLayerSnow::m_MinVelocity},
    {"SnVel2", &TLayerSnow::m_MaxVelocity},
    {"SnAmp1", &TLayerSnow::m_MinAmplitude},
    {"SnAmp2", &TLayerSnow::m_MaxAmplitude},
    {"SnPer1", &TLayerSnow::m_MinPeriod},
    {"SnPer2", &TLayerSnow::m_MaxPeriod},
    {"SnSize", &TLayerSnow::m_Size},
    {"SnProc1", &TLayerSnow::m_Tex1Proc},
    {"SnProc2", &TLayerSnow::m_Tex2Proc},
    {"SnWind", &TLayerSnow::mWindAngle},
    {"SnAlpha1", &TLayerSnow::mMinAlphaY},
    {"SnAlpha2", &TLayerSnow::mMaxAlphaY},
    {"SnRot1", &TLayerSnow::mMinMinRotAngle},
    {"SnRot2", &TLayerSnow::mMinMaxRotAngle},
    {"SnRot3", &TLayerSnow::mMaxMinRotAngle},
    {"SnRot4", &TLayerSnow::mMaxMaxRotAngle},
    {"SnVelR1", &TLayerSnow::mMinRotVelocity},
    {"SnVelR2", &TLayerSnow::mMaxRotVelocity},
};

TEST_F(EffectLayers, SnowIsStoredAsTheSceneKindAndReadBackWhole) {
    TSlide slide;
    auto snow = std::make_unique<TVeyLayerSnow>();
    // The loop adds 1 before each assignment, so the fields run from 2.25 to 21.25. All values
    // differ and are exact in binary, which allows the plain equality check after reading.
    float v = 1.25f;
    for (const auto& [key, field] : kSnowFields)
        (*snow).*field = (v += 1);
    snow->m_NumParticles = 77;
    snow->mUseMinMaxRot = true;
    // A name outside Latin letters, so the text has to survive the XML in full Unicode.
    snow->PresetName = QStringLiteral("Осенние листья");
    // Keeps the layer reachable after the move below; the slide owns it from there on and outlives
    // the comparisons.
    const TVeyLayerSnow& written = *snow;
    slide.Add(std::move(snow));
    slide.Add(std::make_unique<TLayerSnow>()); // the scene's own kind
    SaveSlideToXML(0, &slide, &pf, root(), false, false, nullptr, nullptr, false, false, false, false);

    TElementDocXML* first = pf.GetElementXML(QStringLiteral("Layer0"), root());
    TElementDocXML* second = pf.GetElementXML(QStringLiteral("Layer1"), root());
    ASSERT_TRUE(first && second);
    // Both layers carry the same class name in the document. What sets them apart is the
    // PresetName tag, written for the first and absent from the second.
    EXPECT_EQ(pf.ReadString(first, "Class", QString()), QStringLiteral("TLayerSnow"));
    EXPECT_EQ(pf.ReadString(second, "Class", QString()), QStringLiteral("TLayerSnow"));
    EXPECT_TRUE(pf.TagExists(second, QStringLiteral("SnowTexture")));
    EXPECT_FALSE(pf.TagExists(second, QStringLiteral("PresetName")));

    // Created through the stored name, as for a layer read from a document, so the test also
    // covers that this name yields the class able to hold a preset.
    const std::unique_ptr<TLayer> made = LayerClassByStoredName(QStringLiteral("TLayerSnow"))->Create();
    auto* back = dynamic_cast<TVeyLayerSnow*>(made.get());
    ASSERT_TRUE(back);
    back->LoadFromXML(&pf, first);
    for (const auto& [key, field] : kSnowFields)
        EXPECT_EQ(back->*field, written.*field) << key;
    EXPECT_EQ(back->m_NumParticles, 77);
    EXPECT_TRUE(back->mUseMinMaxRot);
    EXPECT_EQ(back->PresetName, written.PresetName);
    EXPECT_EQ(back->EffectUpdate.load(), 1);
}

TEST_F(EffectLayers, LightPictureIsReplacedOnlyByAnExistingFile) {
    TVeyLayerSunlight light;
    EXPECT_FALSE(light.ReplaceFileName(dir.file(QStringLiteral("none.png")), SlideContainer.get(), true));
    QImage image(20, 10, QImage::Format_RGB888);
    image.fill(Qt::yellow);
    const QString path = dir.file(QStringLiteral("leak.png"));
    ASSERT_TRUE(image.save(path));
    // The file exists now, but without a container there is nothing to register the texture with.
    // The call must fail and leave the texture id invalid.
    EXPECT_FALSE(light.ReplaceFileName(path, nullptr, true));
    EXPECT_FALSE(light.mTextureId.valid());
    EXPECT_TRUE(light.ReplaceFileName(path, SlideContainer.get(), true));
    // The picture is registered under its plain path, unlike the mask and the route below, whose
    // textures go by their data strings.
    EXPECT_EQ(groups[0].getPath(light.mTextureId[0]), path);
    EXPECT_FALSE(light.FirstCreateGeometry);
}

// ---- mask ---------------------------------------------------------------------------------

TEST_F(EffectLayers, MaskBlockRoundTripsAndReadsOnlyWhatIsThere) {
    TVeyLayerMask mask;
    mask.MaskData->FileName = QStringLiteral("/masks/heart.png");
    mask.MaskData->InvertMask = true;
    mask.MaskData->BlurRadius = 4;
    // The second id lies above 2147483647, the largest signed 32-bit value, so it returns
    // unchanged only if writing and reading keep the full unsigned range.
    mask.mLayersIds = {3, 4000000000u};
    writeClassKeys(mask);
    TVeyLayerMask back;
    back.LoadFromXML(&pf, root());
    EXPECT_EQ(back.mLayersIds, mask.mLayersIds);
    EXPECT_EQ(back.MaskData->SaveToString(), mask.MaskData->SaveToString());

    // No block: an empty mask, whatever the layer held.
    TProjectFile none;
    // The layer still holds the heart mask and two ids from the read before, so these must be
    // cleared and not merely left alone.
    back.LoadFromXML(&none, none.AddElementXML(QStringLiteral("Root")));
    EXPECT_TRUE(back.mLayersIds.empty());
    EXPECT_TRUE(back.MaskData->FileName.isEmpty());
    EXPECT_FALSE(back.MaskData->InvertMask);

    // A stated count of a million with two ids present.
    TProjectFile crafted;
    TElementDocXML* r = crafted.AddElementXML(QStringLiteral("Root"));
    TElementDocXML* m = crafted.AddElementXML(QStringLiteral("LayerMaskParams"), r);
    crafted.WriteInteger(m, QStringLiteral("CounIDs"), 1000000);
    crafted.WriteInteger(m, QStringLiteral("LayerMaskID0"), 11);
    crafted.WriteInteger(m, QStringLiteral("LayerMaskID1"), 12);
    back.LoadFromXML(&crafted, r);
    // Reading goes by the ids that are present: the stated million neither pads the list with
    // zeros nor decides its length.
    EXPECT_EQ(back.mLayersIds, (std::vector<uint32_t>{11, 12}));
}

TEST_F(EffectLayers, TexturesAreRegisteredUnderTheirDataStrings) {
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(Qt::white);
    const QString file = dir.file(QStringLiteral("star.png"));
    ASSERT_TRUE(image.save(file));
    TVeyLayerMask mask;
    mask.MaskData->FileName = file;
    ASSERT_TRUE(mask.UpdateTexture(SlideContainer.get(), false, true));
    EXPECT_TRUE(mask.FirstCreateGeometry); // no geometry asked for
    // The whole data string is the key, so the same file with another setting is another texture.
    // That is why switching InvertMask below leads to a new registration.
    EXPECT_EQ(groups[0].getPath(mask.mMaskId[0]), mask.MaskData->SaveToString());
    EXPECT_EQ(TTextureContainerGroup::getWrap(mask.mMaskId[0].group), Cardinal(GL_CLAMP_TO_EDGE));
    // Copied before the next update, which puts the new id into mMaskId and would leave nothing to
    // ask about the old one.
    const TID first = mask.mMaskId[0];
    mask.MaskData->InvertMask = true;
    ASSERT_TRUE(mask.UpdateTexture(SlideContainer.get(), false, true));
    EXPECT_TRUE(groups[0].isReleased(first)); // the old mask given back

    // The route's strip repeats along it.
    TVeyLayerAnimPath route;
    ASSERT_TRUE(route.UpdateTexture(SlideContainer.get(), false, true));
    EXPECT_EQ(groups[0].getPath(route.mTextureId[0]), route.AnimPathData->SaveToString());
    EXPECT_EQ(TTextureContainerGroup::getWrap(route.mTextureId[0].group), Cardinal(GL_REPEAT));
}

// ---- route --------------------------------------------------------------------------------

TArrayVector4 points(int n) {
    // The x of a point equals its index, so x alone tells which points are left after a deletion.
    // Point 2, for example, is {2, 2.5, 0.2, 0.25}.
    TArrayVector4 p;
    for (int i = 0; i < n; ++i)
        p.push_back({Single(i), Single(i) + 0.5f, Single(i) / 10, Single(i) / 10 + 0.05f});
    return p;
}

// A route keeps its labels in four arrays beside the points, one entry per point. Whatever adds,
// removes or loads points has to resize all four, or an index valid for a point would run past the
// end of a label array. Only the lengths are compared here.
void expectLabelsInStep(const TLayerPath& route) {
    EXPECT_EQ(route.mTextId.size(), route.mPointsArray.size());
    EXPECT_EQ(route.mTextData.size(), route.mPointsArray.size());
    EXPECT_EQ(size_t(route.mTextArray.Count()), route.mPointsArray.size());
    EXPECT_EQ(size_t(route.mTextAliasArray.Count()), route.mPointsArray.size());
}

TEST_F(EffectLayers, RouteBlockRoundTripsWithItsLabelsInStep) {
    TVeyLayerAnimPath route;
    route.AnimPathData->FileName1 = AnimPathLibraryFolder() + QStringLiteral("/Paris/line.png");
    route.mCurveWidth = 0.7f;
    route.SetPoints(points(3));
    expectLabelsInStep(route);
    writeClassKeys(route);
    // The pictures stand in an element of the same name inside the block.
    TElementDocXML* block = pf.GetElementXML(QStringLiteral("AnimPathData"), root());
    ASSERT_TRUE(block);
    EXPECT_TRUE(pf.GetElementXML(QStringLiteral("AnimPathData"), block));

    TVeyLayerAnimPath back;
    // Five points beforehand, so reading three has to shrink the points and the label arrays and
    // not just overwrite the first entries.
    back.SetPoints(points(5));
    back.LoadFromXML(&pf, root());
    ASSERT_EQ(back.mPointsArray.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.mPointsArray[i].x, route.mPointsArray[i].x);
        // A w such as 0.15 for point 1 has no exact binary form, so this equality holds only if
        // the document keeps enough digits.
        EXPECT_EQ(back.mPointsArray[i].w, route.mPointsArray[i].w);
    }
    EXPECT_FLOAT_EQ(back.mCurveWidth, 0.7f);
    EXPECT_EQ(back.AnimPathData->SaveToString(), route.AnimPathData->SaveToString());
    expectLabelsInStep(back);

    // A stated count of a million with two points present.
    TProjectFile crafted;
    TElementDocXML* r = crafted.AddElementXML(QStringLiteral("Root"));
    TElementDocXML* e = crafted.AddElementXML(QStringLiteral("AnimPathData"), r);
    crafted.WriteInteger(e, QStringLiteral("CountPoints"), 1000000);
    // Only x and y are given. A point counts as present without its other two values, and reading
    // ends at the first index that has none.
    for (const char* key : {"Point0.x", "Point0.y", "Point1.x", "Point1.y"})
        crafted.WriteDouble(e, QString::fromLatin1(key), 1);
    back.LoadFromXML(&crafted, r);
    EXPECT_EQ(back.mPointsArray.size(), 2u);
    expectLabelsInStep(back);
}

TEST_F(EffectLayers, DeletingARoutePointKeepsAtLeastTwo) {
    const struct {
        // With two points a deletion is refused, so {2, 0} keeps both. With three, index 0 leaves
        // 1 and 2, and index 2 leaves 0 and 1. The indexes 3 and -1 lie outside and change
        // nothing.
        int count, index;
        std::vector<Single> xsLeft;
    } cases[] = {
        {2, 0, {0, 1}}, {3, 0, {1, 2}}, {3, 2, {0, 1}}, {3, 3, {0, 1, 2}}, {3, -1, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        TVeyLayerAnimPath route;
        route.SetPoints(points(c.count));
        route.DelPoint(c.index);
        std::vector<Single> xs;
        for (const TVector4& p : route.mPointsArray)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xsLeft) << c.count << " points, index " << c.index;
        expectLabelsInStep(route);
    }
}

// ---- slide shown as a layer ----------------------------------------------------------------

TEST_F(EffectLayers, SlideLayerBlursOnlyWhenAVisibleShapeChanges) {
    const struct {
        const char* what;
        TKeyFrameValues value;
        double secondValue;
        // Alpha of the first key frame; the second is fully visible in every case. With 0 here,
        // even a change of scale must not switch the blur on.
        double firstAlpha;
        bool blur;
    } cases[] = {
        {"translation only", KeyFrameValueTranslateX, 3, 1, false},
        {"scale X", KeyFrameValueScaleX, 1.5, 1, true},
        {"turn about OXZ", KeyFrameValueAngleOXZ, 10, 1, true},
        {"scale with the first key frame transparent", KeyFrameValueScaleX, 1.5, 0, false},
    };
    for (const auto& c : cases) {
        TVeyLayerSlide layer;
        layer.mKeyFrames.Add(std::make_unique<TKeyFrame>());
        // Both key frames start out equal, so the alphas and the tested value are the only
        // differences. The copy has to come before those are set, or it would overwrite the second
        // frame's values.
        layer.mKeyFrames[1]->KeyFrameValue = layer.mKeyFrames[0]->KeyFrameValue;
        layer.mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = c.firstAlpha;
        layer.mKeyFrames[1]->KeyFrameValue[KeyFrameValueAlpha] = 1;
        layer.mKeyFrames[1]->KeyFrameValue[c.value] = c.secondValue;
        // Starts from the opposite of the expected result, so the update must really write the
        // flag in both directions.
        layer.blur = !c.blur;
        layer.UpdateBlurBordersMode();
        EXPECT_EQ(layer.blur, c.blur) << c.what;
    }
}

TEST_F(EffectLayers, ReadingASlideLayerLeavesItWhite) {
    TVeyLayerSlide layer;
    layer.mCurrentSlide = false;
    writeClassKeys(layer);
    TVeyLayerSlide back;
    // A colour other than white, so the white found afterwards must come from the reading.
    back.mColor = TVector3{0.2f, 0.3f, 0.4f};
    back.LoadFromXML(&pf, root());
    EXPECT_FALSE(back.mCurrentSlide);
    EXPECT_EQ(back.mColor.x, 1);
    EXPECT_EQ(back.mColor.z, 1);
    TProjectFile none;
    back.mColor = TVector3{0, 0, 0};
    // Even with no block to read, the colour has to return to white; mCurrentSlide, false before
    // the call, must not become true.
    back.LoadFromXML(&none, none.AddElementXML(QStringLiteral("Root")));
    EXPECT_FALSE(back.mCurrentSlide);
    EXPECT_EQ(back.mColor.y, 1);
}

} // namespace
