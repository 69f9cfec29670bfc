// Styles taken from and given to the flat, 3-D and animated text layers
// (contour switching, alignment codes, key-frame values, what each kind
// ignores) and the preview picture's pixels.
#include "TextStyle.h"

#include "BackgroundData.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// SlideContainer is made anew for each test. The layers are locals of the test bodies, so they are
// gone before TearDown resets the container.
class TextStyleLayer : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

} // namespace

TEST_F(TextStyleLayer, AnimatedTextStyleRoundTripsWithoutUnderlineAndWithDepthColour) {
    TVeyLayerAnimText layer;
    layer.mFont = "Courier";
    layer.mBold = true;
    layer.mAllign = 2;
    layer.mForm = 3;
    auto& v = layer.mKeyFrames.GetCurrent()->KeyFrameValue;
    // Channels run from 0 to 1 with X red, Y green and Z blue. 0.5 becomes 127.5, rounded to 0x80,
    // and with red in the lowest byte the depth colour expected below is 0x0080FF.
    v[KeyFrameValueColorZX] = 1.0;
    v[KeyFrameValueColorZY] = 0.5;
    v[KeyFrameValueColorZZ] = 0.0;
    v[KeyFrameValueFormValue1] = 4.0;
    v[KeyFrameValueFormValue2] = 1.0;

    TTextStyle s;
    // Underline is set beforehand to show that taking a layer's style replaces the flags: just the
    // layer's bold is left.
    s.FontStyles = fsUnderline;
    s.LoadFromLayer(&layer);
    wctest::TempDir dir;
    s.SaveToFile(dir.file("anim.txtst"));
    TTextStyle r;
    r.LoadFromFile(dir.file("anim.txtst"));
    EXPECT_EQ(r.FontName, "Courier");
    EXPECT_EQ(r.FontStyles, TFontStyles(fsBold));
    EXPECT_EQ(r.Align, 1) << "layer right (2) is style right (1)";
    EXPECT_EQ(r.DepthColor, 0x0080FF);
    EXPECT_EQ(r.FormAnimText, 3);
    EXPECT_DOUBLE_EQ(r.FormAnimTextValue1, 1.0) << "stored swapped";
    EXPECT_DOUBLE_EQ(r.FormAnimTextValue2, 4.0);

    // Depth colour is not given back to an animated text.
    TVeyLayerAnimText other;
    other.mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueColorZX] = 0.25;
    // The depth colour in r has red 1.0, so writing it would replace the 0.25. The form values are
    // swapped again on the way back: r holds 1 and 4, and the layer gets 4 as its first value.
    r.ApplyToLayer(&other);
    EXPECT_DOUBLE_EQ(other.mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueColorZX], 0.25);
    EXPECT_EQ(other.mFont, "Courier");
    EXPECT_DOUBLE_EQ(other.mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueFormValue1], 4.0);
}

TEST_F(TextStyleLayer, ContourFollowsItsSizeNotTheLayersSwitch) {
    TVeyLayerText layer;
    layer.TextData->SetText("Hi");
    layer.TextData->SetContureEnable(true);
    TTextStyle flat;
    flat.ContureSize = 0;
    flat.ApplyToLayer(&layer);
    EXPECT_FALSE(layer.TextData->ContureEnable());

    TVeyLayerText source;
    // The switch is off while the length is 3. The style takes the length and not the switch, so
    // applying it turns the contour on in layer, where the flat style above had just turned it
    // off.
    source.TextData->SetContureEnable(false);
    source.TextData->SetContureLength(3);
    TTextStyle taken;
    taken.LoadFromLayer(&source);
    EXPECT_DOUBLE_EQ(taken.ContureSize, 3);
    taken.ApplyToLayer(&layer);
    EXPECT_TRUE(layer.TextData->ContureEnable());
    EXPECT_FLOAT_EQ(layer.TextData->ContureLength(), 3);
}

TEST_F(TextStyleLayer, AlignOneRightAlignsEveryKindAndCentredThreeDGivesTwo) {
    TTextStyle s;
    s.Align = 1;
    TVeyLayerText flat;
    flat.TextData->SetText("Hi");
    TVeyLayer3DText t3;
    TVeyLayerAnimText at;
    s.ApplyToLayer(&flat);
    s.ApplyToLayer(&t3);
    s.ApplyToLayer(&at);
    EXPECT_EQ(flat.TextData->CoreHAlign(), tahRight);
    EXPECT_EQ(t3.fAlignment, TLayerTextAlignmentRight);
    EXPECT_EQ(at.mAllign, 2);

    TVeyLayer3DText centred;
    centred.fAlignment = TLayerTextAlignmentCenter;
    TTextStyle taken;
    taken.LoadFromLayer(&centred);
    EXPECT_EQ(taken.Align, 2);

    s.Align = 7; // outside 0..2: the layer keeps its own
    // The earlier apply left 2 here, so another value is set first; a 7 that was clamped or passed
    // on would replace the 0.
    at.mAllign = 0;
    s.ApplyToLayer(&at);
    EXPECT_EQ(at.mAllign, 0);
}

TEST_F(TextStyleLayer, FlatTextTakesShadowAndReflectionIntoEveryKeyFrame) {
    TVeyLayerText layer;
    layer.TextData->SetText("Hi");
    // The layer starts with one key frame. With a second, a style written to the current frame
    // alone would fail the loop below for the other.
    layer.mKeyFrames.Add(std::make_unique<TKeyFrame>());
    ASSERT_EQ(layer.mKeyFrames.Count(), 2);
    TTextStyle s;
    s.ShadowColor = 0x0000FF; // red
    s.ShadowTrans = 0.4;
    s.ShadowPosX = -0.3;
    s.ReflectionUse = true;
    s.ReflectionTrans = 0.6;
    s.Background->BackgroundType = btGradient;
    s.Background->GradientColor1 = 0x00FF00;
    s.ApplyToLayer(&layer);
    EXPECT_TRUE(layer.mReflection);
    EXPECT_DOUBLE_EQ(layer.mReflectionAlpha, 0.6);
    EXPECT_EQ(layer.TextData->FillMode(), tfmGradient);
    EXPECT_EQ(layer.TextData->FillGradient().Color1(), 0xFF00FF00u);
    for (int i = 0; i < 2; ++i) {
        const auto& v = layer.mKeyFrames[i]->KeyFrameValue;
        EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorX], 1.0) << i;
        EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorZ], 0.0) << i;
        EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowColorW], 0.4) << i;
        EXPECT_DOUBLE_EQ(v[KeyFrameValueShadowVecX], -0.3) << i;
    }
    TTextStyle back;
    back.LoadFromLayer(&layer);
    EXPECT_EQ(back.ShadowColor, 0x0000FF);
    EXPECT_EQ(back.Background->BackgroundType, btGradient);
    EXPECT_EQ(back.Background->GradientColor1, 0x00FF00);
}

TEST_F(TextStyleLayer, OtherLayersAndNullAreLeftAlone) {
    TVeyLayerShape shape;
    TTextStyle s;
    s.FontName = "X";
    // The style is reset even though a shape has nothing to give: X turns back into Arial.
    s.LoadFromLayer(&shape);
    EXPECT_EQ(s.FontName, "Arial");
    s.LoadFromLayer(nullptr);
    s.ApplyToLayer(nullptr);
    s.ApplyToLayer(&shape);
    bool free = false;
    // Tried from a second thread, because a lock that its own thread may take again would be
    // granted here even if it were still held. The join comes before free is read.
    std::thread([&] {
        free = SceneLock().tryLock();
        if (free) SceneLock().endLock();
    }).join();
    EXPECT_TRUE(free) << "the scene lock was given back";
}

TEST_F(TextStyleLayer, PreviewDrawsTextCentredOnTheDarkenedBackground) {
    TTextStyle s;
    s.ContureSize = 0; // white fill on white: grey 215
    TBitmap32 bmp;
    s.SaveToPreviewBitmap(bmp, clWhite32, QStringLiteral("ТЕКСТ ABC"));
    ASSERT_EQ(bmp.Width(), TTextStyle::kPreviewSide);
    ASSERT_EQ(bmp.Height(), TTextStyle::kPreviewSide);
    EXPECT_EQ(bmp.Pixel(0, 0), Gray32(215));
    // The back is 215, below the limit of 240, so the count takes in text pixels and not the
    // background.
    int white = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (RedComponent(bmp.Pixel(x, y)) > 240) ++white;
    EXPECT_GT(white, 50) << "the white text is drawn";

    TTextStyle black;
    // bmp still holds the first picture, so a corner that goes from 215 to 0 shows that the back
    // was redrawn too.
    black.Background->SingleColor = 0;
    black.ContureSize = 0;
    black.SaveToPreviewBitmap(bmp, clBlack32, QStringLiteral("ABC"));
    EXPECT_EQ(bmp.Pixel(0, 0), Gray32(0));
    EXPECT_EQ(bmp.Pixel(66, 0), Gray32(0));
}
