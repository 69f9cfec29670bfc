// The placeholder pass of show templates (numbering, shared numbers for one
// file, clipart and kinds left alone), data-string file replacement, colour
// packing and the transition parameters a kind gives a slide.
#include "TemplateInfo.h"

#include "DocumentTestSupport.h"
#include "GeometryAnimation.h"
#include "MediaPaths.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"

#include <gtest/gtest.h>

using doctest::TTestPhotoLayer;
using doctest::TTestVideoLayer;

namespace {

// Exercises the pass that gives a slide's layers their template placeholders, and the helpers
// around it. The fixture fills a slide with layers of chosen file, group and level;
// FillSaveAsTemplateInfo then writes infos and maxGroup, and infoOf finds a layer's entry by its
// address. The tests without the fixture swap file names inside data strings, convert colours
// between floats and packed integers, and set a slide's transition parameters, for which the
// global SlideContainer has to exist.
class TemplatePlaceholders : public ::testing::Test {
protected:
    void SetUp() override { doctest::RegisterTestLayerClasses(); }
    TTestPhotoLayer* photo(const QString& file, int group, int level, bool clipart = false) {
        auto layer = std::make_unique<TTestPhotoLayer>();
        layer->Photo.FileName = file;
        layer->Photo.UseAsClipart = clipart;
        layer->GroupID = group;
        layer->renderLevel = level;
        // Taken before the move, which leaves the unique_ptr empty. The slide owns the layer from
        // then on, and the pointer serves as the key for infoOf.
        TTestPhotoLayer* raw = layer.get();
        slide.Add(std::move(layer));
        return raw;
    }
    // Throws when a layer has no entry, so a layer left out of the pass ends the test instead of
    // passing as an empty entry. The reference points into infos and holds only until the next
    // pass refills it.
    const TSaveAsTemplateInfo& infoOf(const TLayer* layer) const {
        for (const auto& i : infos)
            if (i.Layer == layer) return i;
        throw std::runtime_error("no entry");
    }
    TSlide slide;
    TDynArraySaveAsTemplateInfo infos;
    // No test expects -1, so a checked 0 must have been written by the pass.
    int32_t maxGroup = -1;
};

} // namespace

// The photo already in group 3 keeps its number. The two without a group get the highest number
// plus two, 3 + 2 = 5.
TEST_F(TemplatePlaceholders, NewFilesNumberAboveTheHighestGroup) {
    const TLayer* placeholder = photo(QStringLiteral("/home/u/Beach.jpg"), 3, 1);
    const TLayer* a = photo(QStringLiteral("/home/u/Sun.JPG"), 0, 2);
    const TLayer* b = photo(QStringLiteral("/home/u/sun.jpg"), 0, 3);
    FillSaveAsTemplateInfo(&slide, false, infos, maxGroup);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infoOf(placeholder).LayerGroup, 3);
    EXPECT_EQ(infoOf(placeholder).FileNameReplace, GrayImagePlaceholder());
    // One file (letter case aside) shares one new number; 4 is skipped.
    EXPECT_EQ(infoOf(a).LayerGroup, 5);
    EXPECT_EQ(infoOf(b).LayerGroup, 5);
    // Layer a was given Sun.JPG, yet its entry holds the lower-case spelling. Code that compares
    // FileNameOriginal with a layer's own name has to ignore letter case.
    EXPECT_EQ(infoOf(a).FileNameOriginal, QStringLiteral("/home/u/sun.jpg"));
    EXPECT_EQ(maxGroup, 5);
}

// With no group in use the highest number is 0, and the same step of two gives 0 + 2 = 2.
TEST_F(TemplatePlaceholders, OneNewFileAloneGetsTwo) {
    const TLayer* only = photo(QStringLiteral("/home/u/a.jpeg"), 0, 1);
    FillSaveAsTemplateInfo(&slide, false, infos, maxGroup);
    EXPECT_EQ(infoOf(only).LayerGroup, 2);
    EXPECT_EQ(maxGroup, 2);
    // A null slide still resets both outputs: the entry and the 2 left by the pass before must go.
    FillSaveAsTemplateInfo(nullptr, false, infos, maxGroup);
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(maxGroup, 0);
}

TEST_F(TemplatePlaceholders, ClipartOtherKindsAndShippedFilesStayAsTheyAre) {
    // Has to live through both passes, as the shipped photo is recognised by lying in this folder.
    doctest::ScopedProgramFolder program;
    // Group 4 is set on purpose: the entry must report 0 and maxGroup must stay 0, so a clipart's
    // group does not push the numbering up.
    const TLayer* clipart = photo(QStringLiteral("/home/u/a.jpg"), 4, 1, true);
    const TLayer* png = photo(QStringLiteral("/home/u/a.png"), 0, 2);
    const TLayer* shipped = photo(program.file(QStringLiteral("Resources/x.jpg")), 0, 3);
    auto video = std::make_unique<TTestVideoLayer>();
    video->File = QStringLiteral("/home/u/clip.MP4");
    video->renderLevel = 4;
    const TLayer* clip = video.get();
    slide.Add(std::move(video));
    auto plain = std::make_unique<TLayerImage>();
    plain->renderLevel = 5;
    slide.Add(std::move(plain));

    FillSaveAsTemplateInfo(&slide, false, infos, maxGroup);
    EXPECT_EQ(infoOf(clipart).LayerGroup, 0);
    EXPECT_TRUE(infoOf(clipart).FileNameReplace.isEmpty());
    EXPECT_TRUE(infoOf(png).FileNameReplace.isEmpty());
    EXPECT_TRUE(infoOf(shipped).FileNameReplace.isEmpty());
    EXPECT_TRUE(infoOf(clip).FileNameReplace.isEmpty());
    EXPECT_EQ(maxGroup, 0);

    // Same slide, only the flag differs. The video now gets 0 + 2 = 2, and its upper-case MP4
    // ending does not stand in the way.
    FillSaveAsTemplateInfo(&slide, true, infos, maxGroup);
    EXPECT_EQ(infoOf(clip).FileNameReplace, GrayVideoPlaceholder());
    EXPECT_EQ(infoOf(clip).LayerGroup, 2);
    EXPECT_EQ(maxGroup, 2);
}

TEST(TemplateInfo, DataStringFileReplacement) {
    TEffectsAndCropData data;
    data.FileName = QStringLiteral("/a.jpg");
    // A second field beside the file name, to show that the replacement leaves the rest of the
    // string intact.
    data.ImageAngle = 90;
    QString result;
    ReplaceImageDataFileName(data.SaveToString(), QStringLiteral("/gray.jpg"), result);
    TEffectsAndCropData read;
    ASSERT_TRUE(read.LoadFromString(result));
    EXPECT_EQ(read.FileName, QStringLiteral("/gray.jpg"));
    EXPECT_EQ(read.ImageAngle, 90);
    for (const QString& unchanged :
         {QStringLiteral("/plain/file.jpg"), QStringLiteral("*IMAGEDATA*broken")}) {
        // At this point result still holds the text of an earlier call, so returning without
        // writing it would fail too.
        ReplaceImageDataFileName(unchanged, QStringLiteral("/gray.jpg"), result);
        EXPECT_EQ(result, unchanged);
        ReplaceMaskDataFileName(unchanged, QStringLiteral("/gray.jpg"), result);
        EXPECT_EQ(result, unchanged);
    }
}

TEST(TemplateInfo, ColourConversions) {
    EXPECT_EQ(RGBFloatToColor(1, 0, 0), 255u);
    // The half rounds up: 0.5 * 255 = 127.5 becomes 128, and 255 + 128 * 256 = 33023.
    EXPECT_EQ(RGBFloatToColor(1, 0.5, 0), 33023u);
    // The 32-bit form has red above green and blue, with alpha on top, whereas RGBFloatToColor
    // puts red in the lowest byte.
    EXPECT_EQ(RGBAFloatToColor32(1, 0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(Vector3ToColor(TVector3{0, 0, 1}), 0xFF0000u);
    TVector3 v;
    // Read from the low byte up: 0x80 = 128 goes to x, 0xFF to y and 0x00 to z.
    ColorToVector3(0x00FF80u, v);
    EXPECT_FLOAT_EQ(v.x, 128.0f / 255);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST(TemplateInfo, TransitionDefaultsFromTheCompositorAndOverrides) {
    SlideContainer = std::make_unique<TSlideContainer>();
    TSlide slide;
    const struct {
        TSlideAnimation kind;
        std::array<double, 4> params;
    } table[] = {
        {saWave2Version3, {0.5, 0.5, 2.0, 0}},
        {saExplosionVersion2, {1.0, 4.0, 4.0, 0}},
        {saBrushVersion1, {15.0, 0, 360.0, 100.0}},
    };
    for (const auto& row : table) {
        slide.mAnimation = row.kind;
        // None of the rows contains a 9, so a parameter that was not set shows up in the
        // comparison.
        slide.mAnimationParam = {9, 9, 9, 9};
        SetDefaultAnimationParams(&slide);
        EXPECT_EQ(slide.mAnimationParam, row.params) << int(row.kind);
    }
    // A page turn keeps the animation's own third and fourth parameters.
    slide.mAnimation = saPageRight;
    slide.mAnimationParam = {9, 9, 9, 9};
    SetDefaultAnimationParams(&slide);
    // The last two values are read from the animation and not written out, so the test follows if
    // that animation's parameters change; 4.0 and 0.24 are fixed.
    const auto& page = SlideContainer->mSlideAnimation[0]->mAnimations.GetItems(16)->mParam;
    EXPECT_EQ(slide.mAnimationParam, (std::array<double, 4>{4.0, 0.24, page[2], page[3]}));
    // Kinds without an animation change nothing.
    slide.mAnimation = saAlpha;
    slide.mAnimationParam = {9, 8, 7, 6};
    SetDefaultAnimationParams(&slide);
    EXPECT_EQ(slide.mAnimationParam, (std::array<double, 4>{9, 8, 7, 6}));
    SlideContainer.reset();
}
