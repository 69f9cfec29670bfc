// The application's layer classes without GL: the clone factory, texture
// keys, the video blocks of documents, text replacement and the class rows.
#include "VeyOpenGLLayers.h"

#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "DocumentTestSupport.h"
#include "EffectsAndCropData.h"
#include "FontSubstitution.h"
#include "LayerClasses.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TextData.h"
#include "TextureContainerGroup.h"
#include "TextureGroupsInUse.h"
#include "VeyLayerSupport.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Each test starts with a fresh global container, and TearDown drops it before the fixture itself
// is destroyed. Layers that are members of a derived fixture therefore outlive the container.
class VeyLayers : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

using doctest::CloneCase;
using doctest::maker;

// Builds one row for a class whose own data is a fill. The casts are unchecked, which holds
// because the layer handed in comes from maker<T>() of the same row. Reading back through
// SaveToString compares the fill as it is stored, without naming its fields.
template <typename T> CloneCase fillCase(const char* name) {
    return {name, maker<T>(),
            [](TLayer& l) {
                auto& d = *static_cast<T&>(l).BackgroundData;
                d.SingleColor = 0x123456;
                d.BackgroundType = 7; // no texture to make
            },
            [](const TLayer& l) { return static_cast<const T&>(l).BackgroundData->SaveToString(); }};
}

// The setter does nothing and the reader returns the same empty string for whatever layer it gets,
// so these rows exercise the making of the clone and not a field of its own.
template <typename T> CloneCase noFieldsCase(const char* name) {
    return {name, maker<T>(), [](TLayer&) {}, [](const TLayer&) { return QString(); }};
}

TEST_F(VeyLayers, CloneFactoryCopiesOwnFieldsOnlyFromTheSameClass) {
    // A row holds a name, a maker, a setter for the class's own fields and a reader that turns
    // them into a string. A field added to a setter has to appear in the reader as well, or losing
    // it in a copy would go unnoticed.
    const CloneCase cases[] = {
        fillCase<TVeyLayerBackground>("background"),
        fillCase<TVeyLayerRectangle>("rectangle"),
        fillCase<TVeyLayerTriangle>("triangle"),
        fillCase<TVeyLayerEllipse>("ellipse"),
        fillCase<TVeyLayerStar>("star"),
        fillCase<TVeyLayerShape>("shape"),
        fillCase<TVeyLayer3DText>("3-D text"),
        {"photo", maker<TVeyLayerImage>(),
         [](TLayer& l) { static_cast<TVeyLayerImage&>(l).EffectsAndCropData->FileName = "/nowhere/p.jpg"; },
         [](const TLayer& l) {
             return static_cast<const TVeyLayerImage&>(l).EffectsAndCropData->SaveToString();
         }},
        {"text", maker<TVeyLayerText>(),
         [](TLayer& l) { static_cast<TVeyLayerText&>(l).TextData->SetText("copied"); },
         [](const TLayer& l) { return static_cast<const TVeyLayerText&>(l).TextData->Text(); }},
        {"animated text", maker<TVeyLayerAnimText>(),
         [](TLayer& l) {
             // This class keeps its own data in two objects, the preset and the fill. Both are
             // changed here and joined in the reader, so a copy that carried over just one of them
             // would differ.
             auto& t = static_cast<TVeyLayerAnimText&>(l);
             t.Preset->NumSymbols = 7;
             t.BackgroundData->BackgroundType = 7;
             t.BackgroundData->SingleColor = 0x654321;
         },
         [](const TLayer& l) {
             const auto& t = static_cast<const TVeyLayerAnimText&>(l);
             return QString::number(t.Preset->NumSymbols) + t.BackgroundData->SaveToString();
         }},
        {"video", maker<TVeyLayerVideo>(),
         [](TLayer& l) {
             auto& v = static_cast<TVeyLayerVideo&>(l);
             v.BeginPositionMode = 2;
             v.VideoCrop = {0.1f, 0.2f, 0.7f, 0.9f};
             v.VideoProportions = 1.5f;
             v.VideoCropSaveProportions = 3;
             v.UseAsClipart = true;
         },
         [](const TLayer& l) {
             const auto& v = static_cast<const TVeyLayerVideo&>(l);
             return QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(v.BeginPositionMode)
                 .arg(v.VideoCrop.Left)
                 .arg(v.VideoCrop.Bottom)
                 .arg(v.VideoProportions)
                 .arg(v.VideoCropSaveProportions)
                 .arg(v.UseAsClipart);
         }},
        {"video background", maker<TVeyLayerVideoBackground>(),
         [](TLayer& l) {
             auto& v = static_cast<TVeyLayerVideoBackground&>(l);
             v.BeginPositionMode = 1;
             v.VideoFileName = "/nowhere/b.mp4";
         },
         [](const TLayer& l) {
             const auto& v = static_cast<const TVeyLayerVideoBackground&>(l);
             return QString::number(v.BeginPositionMode) + v.VideoFileName;
         }},
        {"video mask", maker<TVeyLayerVideoMask>(),
         [](TLayer& l) {
             auto& v = static_cast<TVeyLayerVideoMask&>(l);
             v.VideoCrop = {0.25f, 0, 0.75f, 1};
             v.VideoProportions = 2;
         },
         [](const TLayer& l) {
             const auto& v = static_cast<const TVeyLayerVideoMask&>(l);
             return QStringLiteral("%1 %2").arg(v.VideoCrop.Left).arg(v.VideoProportions);
         }},
        noFieldsCase<TVeyLayerClipart>("clipart"),
        noFieldsCase<TVeyLayerGIF>("animated picture"),
    };
    doctest::ExpectCloneFactory(cases);
}

TEST_F(VeyLayers, DefaultsAndIcons) {
    TVeyLayerRectangle rect;
    EXPECT_EQ(rect.UserIcon, 4);
    EXPECT_EQ(rect.BackgroundData->BackgroundType, btColor);
    EXPECT_EQ(rect.BackgroundData->GradientColor2, 0xFFFAAA);
    EXPECT_EQ(TVeyLayerStar().UserIcon, 13);
    TVeyLayer3DText text3d;
    EXPECT_EQ(text3d.BackgroundData->BackgroundType, btGradient);
    EXPECT_EQ(text3d.BackgroundData->TextureSize, 8);
    TVeyLayerAnimText anim;
    EXPECT_EQ(anim.mText, QStringLiteral("ТЕКСТ"));
    EXPECT_EQ(anim.mFont, QStringLiteral("Arial"));
    // A text layer has this flag cleared from construction, before a text is set or a texture is
    // made.
    EXPECT_FALSE(TVeyLayerText().FirstCreateGeometry);
    TVeyLayerGIF gif;
    EXPECT_TRUE(gif.mPovtor);
    EXPECT_FALSE(gif.mSound);
}

// One data object is reused while its type changes, so TextureFile stays set throughout. The later
// expectations thus also show that a leftover file name does not bring the aspect into the key of
// a gradient or a colour.
TEST_F(VeyLayers, BackgroundTextureKeysFollowTheAspectOnlyForPictures) {
    TBackgroundData data;
    data.BackgroundType = btTexture;
    data.TextureFile = "/t/linen.jpg";
    EXPECT_NE(BackgroundTextureKey(data, 4.0 / 3, true), BackgroundTextureKey(data, 16.0 / 9, true));
    EXPECT_TRUE(BackgroundTextureKey(data, 16.0 / 9, true).endsWith(QStringLiteral("1820")));
    // Shapes fill without the aspect.
    EXPECT_EQ(BackgroundTextureKey(data, 4.0 / 3, false), data.SaveToString());
    data.BackgroundType = btGradient;
    EXPECT_EQ(BackgroundTextureKey(data, 4.0 / 3, true), BackgroundTextureKey(data, 16.0 / 9, true));
    data.BackgroundType = btColor;
    // A plain colour is drawn without a texture, so there is nothing to look up and the key is
    // empty.
    EXPECT_TRUE(BackgroundTextureKey(data, 1, true).isEmpty());
}

// A VideoParams block under a fresh root, filled by fill.
struct Block {
    TProjectFile pf;
    TElementDocXML* root;
    TElementDocXML* params;
    // Members are initialised in the order they are declared, so pf must stay above root and root
    // above params: each one is made from those before it. The pointers refer to elements of this
    // object's own pf, so a copied Block would still point into the first one.
    Block() : root(pf.AddElementXML(QStringLiteral("Root"))), params(pf.AddElementXML("VideoParams", root)) {}
};

TEST_F(VeyLayers, VideoBlocksRoundTripAndReadByTheirRules) {
    TVeyLayerVideo v;
    v.BeginPositionMode = 1;
    v.mBegin = 1.5f;
    v.mLength = 4;
    v.mSpeed = 2;
    v.VideoCrop = {0.21875f, 0, 0.78125f, 1};
    v.VideoProportions = 1;
    v.VideoCropSaveProportions = 2;
    v.UseAsClipart = true;
    // Comparing the saved text of both layers covers the stored fields at once. The values are set
    // apart from one another so that two swapped keys would show.
    const QString text = v.SaveToString();
    TVeyLayerVideo back;
    back.LoadFromString(text);
    EXPECT_EQ(back.SaveToString(), text);
    // The length on the slide is the trimmed length divided by the speed: 4 s at speed 2 gives 2
    // s.
    EXPECT_FLOAT_EQ(back.GetLengthWithSpeed(), 2);

    // UseAsClipart missing reads false, not the current value; other keys stay.
    Block b;
    // The block holds the left edge alone. The right edge must keep 0.78125 from the earlier read,
    // while UseAsClipart, which was true, drops to false.
    b.pf.WriteDouble(b.params, "CL", 0.5);
    back.LoadFromXML(&b.pf, b.root);
    EXPECT_FALSE(back.UseAsClipart);
    EXPECT_FLOAT_EQ(back.VideoCrop.Left, 0.5f);
    EXPECT_FLOAT_EQ(back.VideoCrop.Right, 0.78125f);
    // No block: nothing read.
    TProjectFile empty;
    // Raised again first, because a reader that treated a missing block like an empty one would
    // reset it to false.
    back.UseAsClipart = true;
    back.LoadFromXML(&empty, empty.AddElementXML("Root"));
    EXPECT_TRUE(back.UseAsClipart);

    // A document speed of 0 gives a finite length; the stored value stays.
    Block zero;
    // Dividing by this speed would give infinity. The length comes out as mLength, the same as at
    // speed 1, and mSpeed keeps the 0 so that the document's value is not silently altered.
    zero.pf.WriteDouble(zero.params, "SPD", 0);
    back.LoadFromXML(&zero.pf, zero.root);
    EXPECT_EQ(back.mSpeed, 0);
    EXPECT_FLOAT_EQ(back.GetLengthWithSpeed(), back.mLength);
}

TEST_F(VeyLayers, CropChangesAreSeenToFourDecimals) {
    TVeyLayerVideo v;
    v.VideoCrop = {0.1f, 0.2f, 0.9f, 0.8f};
    v.VideoCropSaveProportions = 1;
    // The layer's left edge is 0.1 and its right edge 0.9. A stored 0.10001 differs by 0.00001 and
    // counts as equal, while 0.9002 differs by 0.0002 and counts as a change.
    const struct {
        const char* what;
        const char* key;
        double value;
        bool changed;
    } cases[] = {
        {"fifth decimal", "CL", 0.10001, false}, {"fourth decimal", "CR", 0.9002, true},
        {"proportion", "Prop", 1.5, true},       {"proportion choice", "PropIdx", 3, true},
        {"same choice", "PropIdx", 1, false},
    };
    for (const auto& c : cases) {
        // A new block for each case means that exactly one key is present. The row "same choice"
        // then also proves that absent keys are not taken as changes, although the layer's crop is
        // set.
        Block b;
        // The choice is stored as an integer and the other keys as doubles, so each is written
        // with the matching call.
        if (QString::fromLatin1(c.key) == "PropIdx")
            b.pf.WriteInteger(b.params, c.key, qint64(c.value));
        else
            b.pf.WriteDouble(b.params, c.key, c.value);
        EXPECT_EQ(v.IsChangeCropFromXML(&b.pf, b.root), c.changed) << c.what;
    }
    // With no block, or no element at all, there is nothing to compare and the answer is
    // "unchanged".
    TProjectFile none;
    EXPECT_FALSE(v.IsChangeCropFromXML(&none, none.AddElementXML("Root")));
    EXPECT_FALSE(v.IsChangeCropFromXML(&none, nullptr));
}

TEST_F(VeyLayers, VideoMaskReadsOnlyTheIdsItHolds) {
    TVeyLayerVideoMask mask;
    // The second id is above 2147483647, the largest signed 32-bit value, so it survives only if
    // writing and reading do not squeeze it through a signed int.
    mask.mLayersIds = {7, 4000000000u};
    const QString text = mask.SaveToString();
    TVeyLayerVideoMask back;
    back.LoadFromString(text);
    EXPECT_EQ(back.mLayersIds, mask.mLayersIds);
    EXPECT_EQ(back.SaveToString(), text);
    // A stated count of a million with two ids present.
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML("Root");
    TElementDocXML* m = pf.AddElementXML("LayerMaskParams", root);
    // The count is not to be relied on: the list ends up with the two ids that are there, not with
    // a million entries. As back already held two other ids, the result also shows that a read
    // replaces the list and does not append to it.
    pf.WriteInteger(m, "CounIDs", 1000000);
    pf.WriteInteger(m, "LayerMaskID0", 11);
    pf.WriteInteger(m, "LayerMaskID1", 12);
    back.LoadFromXML(&pf, root);
    EXPECT_EQ(back.mLayersIds, (std::vector<uint32_t>{11, 12}));
}

TEST_F(VeyLayers, VideoBackgroundTextIsEscaped) {
    TVeyLayerVideoBackground bg;
    // The name holds characters that have a meaning in XML. Only the angle brackets are looked for
    // in the saved text, since an escape sequence may itself contain an ampersand. The comparison
    // after loading shows that the name comes back whole.
    bg.VideoFileName = QStringLiteral("/clips/a<b>&c.mp4");
    // Both flags are the opposite of what ReplaceVideo forces on a video background, repeating and
    // silent. If loading took up the file after reading the flags, the stored values would be
    // lost.
    bg.mPovtor = false;
    bg.mSound = true;
    const QString text = bg.SaveToString();
    EXPECT_FALSE(text.contains('<'));
    EXPECT_FALSE(text.contains('>'));
    TVeyLayerVideoBackground back;
    back.LoadFromString(text);
    EXPECT_EQ(back.VideoFileName, bg.VideoFileName);
    // The stored repeat and sound are what a read layer ends with.
    EXPECT_FALSE(back.mPovtor);
    EXPECT_TRUE(back.mSound);
}

// Adds a text layer with two key frames and a scene of known size, so that the rectangles worked
// out by GetPosition can be compared before and after a change of text.
class VeyText : public VeyLayers {
protected:
    void SetUp() override {
        // The base must run first, because it creates the container whose first animation is set
        // up below.
        VeyLayers::SetUp();
        TSlidesAnimation& c = *SlideContainer->mSlideAnimation[0];
        // The box is 16 by 9 units, the same proportion as the 1920 by 1080 screen, so a unit is
        // equally long in both directions.
        c.mBox.min = {-8, -4.5f};
        c.mBox.max = {8, 4.5f};
        c.mScreenWidth = 1920;
        c.mScreenHeight = 1080;
        text.aabb.min = {-2, -1};
        text.aabb.max = {2, 1};
        text.mKeyFrames.Add(std::make_unique<TKeyFrame>());
        // The second frame is moved sideways so that the two frames have different rectangles.
        // Code that worked out one position and used it for both would fail.
        text.mKeyFrames[1]->KeyFrameValue[KeyFrameValueTranslateX] = 3;
        text.TextData->SetText(QStringLiteral("Hello"));
    }
    TVeyLayerText text;
    TAABB2 box() const { return SlideContainer->mSlideAnimation[0]->mBox; }
};

TEST_F(VeyText, ReplacedTextKeepsTheEdgeOfItsAlignment) {
    for (TGR32_TextHAlign align : {tahLeft, tahCenter, tahRight}) {
        SCOPED_TRACE(int(align));
        // The previous turn left the longer text and the found positions behind. Both are put back
        // so that each alignment starts from the same state.
        text.TextData->SetText(QStringLiteral("Hello"));
        text.TextData->SetCoreHAlign(align);
        for (int i = 0; i < 2; ++i)
            text.mKeyFrames[i]->IsFoundNewPosition = false;
        // The measuring is done on a copy, which leaves the layer's own text alone until
        // SetLayerText changes it. Font and alignment come along with Assign, so the sizes are
        // comparable.
        TTextData probe;
        probe.Assign(*text.TextData);
        const TPoint before = probe.GetTextSizeForFont96();
        probe.SetText(QStringLiteral("Hello Hello"));
        const TPoint after = probe.GetTextSizeForFont96();
        ASSERT_GT(before.X, 0);
        // The rectangles have to be taken before SetLayerText, since they are the reference for
        // what the new positions must keep.
        const TFloatRect r0 = text.GetPosition(0, box()), r1 = text.GetPosition(1, box());

        SetLayerText(0, &text, QStringLiteral("Hello Hello"), SlideContainer.get());
        EXPECT_EQ(text.TextData->Text(), QStringLiteral("Hello Hello"));
        for (int i = 0; i < 2; ++i) {
            const TFloatRect r = i == 0 ? r0 : r1;
            const TKeyFrame& kf = *text.mKeyFrames[i];
            ASSERT_TRUE(kf.IsFoundNewPosition);
            EXPECT_EQ(kf.NewPositionScreenSize, (TPoint{1920, 1080}));
            const TFloatRect n = kf.NewPosition;
            // The width grows by the ratio of the measured texts. If the text went from 100 to 220
            // wide, a rectangle 4 wide would become 8.8 wide.
            EXPECT_NEAR(n.Width(), r.Width() * after.X / before.X, 1e-5);
            EXPECT_NEAR(n.Top + n.Bottom, r.Top + r.Bottom, 1e-5); // vertical centre kept
            // Picks the quantity that must not move. For a rectangle from 1 to 5 that widens to
            // 8.8, left alignment gives 1 to 9.8, right alignment -3.8 to 5, and centring -1.4 to
            // 7.4. The centre is compared as the sum of both edges, which saves halving it.
            const double keptEdge = align == tahLeft    ? n.Left - r.Left
                                    : align == tahRight ? n.Right - r.Right
                                                        : (n.Left + n.Right) - (r.Left + r.Right);
            EXPECT_NEAR(keptEdge, 0, 1e-5);
        }
    }
}

TEST_F(VeyText, UnchangedTextChangesNothingAndAnEmptyOneKeepsTheSize) {
    // Hidden on purpose: a real change of text shows the layer again, as the second half expects,
    // so a layer that stays hidden proves that the same text returned without touching anything.
    text.Visible = false;
    SetLayerText(0, &text, QStringLiteral("Hello"), SlideContainer.get());
    EXPECT_FALSE(text.Visible);
    EXPECT_FALSE(text.mKeyFrames[0]->IsFoundNewPosition);

    // An empty old text offers no usable width to divide by. The rectangle then keeps its size,
    // where a plain ratio could give infinity or NaN.
    text.TextData->SetText(QString());
    const TFloatRect r = text.GetPosition(0, box());
    SetLayerText(0, &text, QStringLiteral("Hello"), SlideContainer.get());
    EXPECT_TRUE(text.Visible);
    const TFloatRect n = text.mKeyFrames[0]->NewPosition;
    EXPECT_TRUE(std::isfinite(n.Right) && std::isfinite(n.Bottom));
    EXPECT_NEAR(n.Width(), r.Width(), 1e-5);
    EXPECT_NEAR(n.Height(), r.Height(), 1e-5);
    // Layers that hold no text, and no layer, are left alone.
    TVeyLayerClipart clipart;
    SetLayerText(0, &clipart, QStringLiteral("x"), SlideContainer.get());
    SetLayerText(0, nullptr, QStringLiteral("x"), SlideContainer.get());
    EXPECT_EQ(GetLayerText(&clipart), QString());
    EXPECT_FALSE(IsTextLayer(&clipart));
}

TEST_F(VeyLayers, ThreeDTextFillByKind) {
    TVeyLayer3DText t;
    // This class keeps its colour in the key frames, so a second frame is needed to see that the
    // fill reaches more than the first.
    t.mKeyFrames.Add(std::make_unique<TKeyFrame>());
    t.BackgroundData->BackgroundType = btColor;
    t.BackgroundData->SingleColor = 0x0000FF;
    // No separate UpdateTexture call follows: setting the text already brings the fill into the
    // key frames. The colour 0x0000FF has red in its low byte, hence X is 1 and Y and Z are 0.
    SetLayerText(0, &t, QStringLiteral("Hi"), SlideContainer.get());
    EXPECT_EQ(GetLayerText(&t), QStringLiteral("Hi"));
    for (int i = 0; i < 2; ++i) {
        const auto& v = t.mKeyFrames[i]->KeyFrameValue;
        EXPECT_EQ(v[KeyFrameValueColorX], 1);
        EXPECT_EQ(v[KeyFrameValueColorY], 0);
        EXPECT_EQ(v[KeyFrameValueColorZ], 0);
        EXPECT_FALSE(IsValidID(t.mKeyFrames[i]->KeyFrameImage));
    }
    t.BackgroundData->BackgroundType = btGradient;
    // Green was 0 after the red fill and becomes 1 with a textured one, so the old colour does not
    // tint the gradient.
    t.UpdateTexture(SlideContainer.get(), true);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(t.mKeyFrames[i]->KeyFrameValue[KeyFrameValueColorY], 1);
    // Kinds beyond the four leave the colours.
    t.BackgroundData->BackgroundType = 9;
    // 0.5 is neither the 0 of the red fill nor the 1 of a textured one, so a write by either
    // branch would show.
    t.mKeyFrames[0]->KeyFrameValue[KeyFrameValueColorY] = 0.5;
    t.UpdateTexture(SlideContainer.get(), true);
    EXPECT_EQ(t.mKeyFrames[0]->KeyFrameValue[KeyFrameValueColorY], 0.5);
}

TEST_F(VeyLayers, AnimatedTextFontNotInstalledBecomesArial) {
    // The fallback below needs a usable Arial. Stopping here separates a machine without one from
    // a mistake in the replacement.
    ASSERT_TRUE(IsFontInstalled(QStringLiteral("Arial"))); // through its substitute
    TVeyLayerAnimText t;
    t.mFont = QStringLiteral("No Such Font Family 42");
    t.BackgroundData->BackgroundType = btColor;
    t.BackgroundData->SingleColor = 0x00FF00;
    // With this update mode the preset's 30 is not taken over, and the layer ends with 100.
    t.Preset->SymbolUpdate = 0;
    t.Preset->PercentIntersections = 30;
    t.UpdateTexture(SlideContainer.get(), true);
    // The replacement is written into the layer itself and not just used for drawing. That is why
    // the saved document below names Arial and the missing family is gone for good.
    EXPECT_EQ(t.mFont, QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(t.mPercentIntersections, 100);
    EXPECT_FLOAT_EQ(t.mColor.y, 1);
    EXPECT_FLOAT_EQ(t.mColorText.y, 1);
    EXPECT_FALSE(t.FirstCreateGeometry);
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML("Root");
    t.SaveToXML(&pf, root);
    EXPECT_EQ(pf.ReadString(pf.GetElementXML("AnimTextParams", root), "Font", QString()),
              QStringLiteral("Arial"));
    TVeyLayerAnimText back;
    back.LoadFromXML(&pf, root);
    EXPECT_EQ(back.mFont, QStringLiteral("Arial"));
    EXPECT_EQ(back.BackgroundData->SingleColor, 0x00FF00);
}

TEST_F(VeyLayers, UserPhotoIsAnExistingFileOfTheUserOrOfAPlaceholder) {
    // The program folder and the user's folder are separate temporary places, so where a file lies
    // is under the test's control.
    doctest::ScopedProgramFolder program;
    wctest::TempDir home;
    const QString shipped = program.make(QStringLiteral("Templates/p.jpg"));
    const QString own = home.file(QStringLiteral("mine.jpg"));
    ASSERT_TRUE(wctest::writeFileBytes(own, "x"));
    // The rows leave out one condition at a time. A photo counts when its file exists, its texture
    // is loaded, and it either belongs to a placeholder or lies outside the program's folder.
    const struct {
        QString file;
        int group;
        bool loaded;
        bool user;
    } cases[] = {
        {shipped, 1, true, true},  // a numbered placeholder counts wherever it lies
        {shipped, 0, true, false}, // shipped with the program
        {own, 0, true, true},
        {own, 0, false, false}, // no texture
        {home.file(QStringLiteral("gone.jpg")), 1, true, false},
        {QString(), 1, true, false},
    };
    for (const auto& c : cases) {
        TVeyLayerImage photo;
        photo.EffectsAndCropData->FileName = c.file;
        photo.GroupID = c.group;
        // A made-up texture id is enough to stand for a loaded picture, so no GL context is
        // needed.
        if (c.loaded) photo.mTextureId[0] = TID{1, 0, QString()};
        EXPECT_EQ(IsUserPhotoLayer(&photo, false), c.user) << c.file.toStdString() << " " << c.group;
    }
    TVeyLayerClipart clipart;
    EXPECT_FALSE(IsUserPhotoLayer(&clipart, true));
}

TEST_F(VeyLayers, ClassRowsNameAndCreateTheClasses) {
    // The rows must be registered before the lookups by class or by stored name that follow.
    RegisterVeyLayerClasses();
    TVeyLayerVideo video;
    TVeyLayerRectangle rect;
    EXPECT_EQ(StoredLayerClassName(video), QStringLiteral("TVeyLayerVideo"));
    EXPECT_EQ(StoredLayerClassName(rect), QStringLiteral("TVeyLayerRectangle"));
    // Two stored names lead to an image layer, so documents that use either one can be read.
    for (const char* name : {"TLayerImage", "TVeyLayerImage"}) {
        const TLayerClassRow* row = LayerClassByStoredName(QString::fromLatin1(name));
        ASSERT_TRUE(row) << name;
        EXPECT_TRUE(IsImageLayer(row->Create().get())) << name;
    }
    const TLayerClassRow* row = LayerClassByStoredName(QStringLiteral("TVeyLayerVideo"));
    // TemplateFacts can be absent from a row, so it is checked before being called. The facts are
    // taken from the layer passed in, which is why the flag set on video shows up in them.
    ASSERT_TRUE(row && row->TemplateFacts);
    video.UseAsClipart = true;
    EXPECT_EQ(row->TemplateFacts(video).Kind, TTemplateLayerFacts::Video);
    EXPECT_TRUE(row->TemplateFacts(video).UseAsClipart);
}

TEST_F(VeyLayers, SlideMediaFlagsAndTheWriterThroughTheRows) {
    RegisterVeyLayerClasses();
    std::array<TTextureContainerGroup, 2> groups;
    // Needs a name, as a temporary would end with this statement. It is declared after groups and
    // so is destroyed first, while the groups it points to still exist.
    const wctest::TextureGroupsInUse inUse(&groups[0], &groups[1]);
    TSlide slide;
    auto video = std::make_unique<TVeyLayerVideo>();
    video->UseAsClipart = true;
    auto mask = std::make_unique<TVeyLayerVideoMask>();
    mask->mLayersIds = {9};
    mask->mMaskInvert = true;
    auto rect = std::make_unique<TVeyLayerRectangle>();
    rect->BackgroundData->SingleColor = 0x0000FF;
    // Ownership passes to the slide here, so the three local pointers are null from now on.
    slide.Add(std::move(video));
    slide.Add(std::move(mask));
    slide.Add(std::move(rect));
    // The media flags are only ever raised.
    bool hasVideo = false, noPhoto = true;
    GetSlideMediaFlags(&slide, hasVideo, noPhoto);
    EXPECT_TRUE(hasVideo);
    EXPECT_TRUE(noPhoto);
    TSlide empty;
    GetSlideMediaFlags(&empty, hasVideo, noPhoto);
    EXPECT_TRUE(hasVideo);

    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Root"));
    SaveSlideToXML(0, &slide, &pf, root, false, false, nullptr, nullptr, false, false, false, false);

    QStringList classes;
    // Layers are recognised by their stored class and not by their number, so the test does not
    // depend on the order in which the slide keeps or writes them.
    for (int i = 0; i < 3; ++i) {
        TElementDocXML* layer = pf.GetElementXML(QStringLiteral("Layer%1").arg(i), root);
        ASSERT_TRUE(layer) << i;
        const QString name = pf.ReadString(layer, "Class", QString());
        classes << name;
        if (name == "TVeyLayerVideo") {
            TVeyLayerVideo back;
            back.LoadFromXML(&pf, layer);
            EXPECT_TRUE(back.UseAsClipart);
        } else if (name == "TVeyLayerVideoMask") {
            // The inversion flag sits on the layer's own element, while the ids are read through
            // the class's LoadFromXML.
            EXPECT_TRUE(pf.ReadBoolean(layer, "MaskInvert", false));
            TVeyLayerVideoMask back;
            back.LoadFromXML(&pf, layer);
            EXPECT_EQ(back.mLayersIds, (std::vector<uint32_t>{9}));
        } else {
            // The fill can be read from the layer element without making a rectangle. This branch
            // takes whatever class is left over, and the sorted list at the end confirms that it
            // was the rectangle.
            TBackgroundData fill;
            fill.LoadFromXML(&pf, layer);
            EXPECT_EQ(fill.SingleColor, 0x0000FF);
        }
    }
    classes.sort();
    EXPECT_EQ(classes, (QStringList{"TVeyLayerRectangle", "TVeyLayerVideo", "TVeyLayerVideoMask"}));
}

} // namespace
