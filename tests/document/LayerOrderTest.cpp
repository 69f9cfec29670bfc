// Layer order and lookup: front and back, steps with mask blocks,
// normalisation, background lookups and the switch, the main photo, and the
// reset of the show.
#include "LayerOrder.h"

#include "BackgroundData.h"
#include "DocUtilTestSupport.h"
#include "EffectsAndCropData.h"
#include "LayerBackground.h"
#include "LayerFactories.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Adds nothing of its own: it gives the tests their suite name, and the scene they work on is set
// up by the base class.
class LayerOrderTest : public docutiltest::TexturedScene {};

using docutiltest::put;

// The slide's layers in draw order, by the names given.
QStringList order(const TSlideRender& slide, const std::map<const TLayer*, QString>& names) {
    // A layer missing from the names makes at() throw, so a layer the test did not expect ends the
    // test instead of being skipped.
    QStringList out;
    for (const TLayer* l : slide.Layers())
        out << names.at(l);
    return out;
}

// A layer that counts the texture references it is given per context.
class RefCountingLayer : public TLayerImage {
public:
    // Net count for each context, indexed by the context's number, 0 or 1; the braces start both
    // at zero.
    std::array<int, 2> refs{};
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<RefCountingLayer>(); }
    void AddRef(int32_t gpu) override { ++refs[size_t(gpu)]; }
    void Release(int32_t gpu) override { --refs[size_t(gpu)]; }
};

// The first argument of updateRenderSlide is the context. Both contexts draw a frame before the
// reset and again after it, so the reset is tested against contexts that already remember a
// previous slide.
TEST_F(LayerOrderTest, ClearSlideShowLeavesOneNewSlideWhoseReferencesTheNextFramesGive) {
    TSlideContainer& show = *SlideContainer;
    show.AddSlide(new TSlide());
    show.AddSlide(new TSlide());
    // Relies on the fixture's show already holding a slide: two are added and index 2 is read. The
    // id is copied out because the slide does not outlive the reset in the show.
    const int32_t lastId = show[2]->ID;
    // The values set from here to the counters differ from those expected after the reset, so no
    // check below can pass on state that was merely left alone.
    show.SetAspect(1);
    CurrentProjectFolder = QStringLiteral("/projects/old/");
    show.ActiveTemplateShow = QStringLiteral("Wedding");
    show.ActiveTemplateShowId = QStringLiteral("42");
    show.ActiveTemplateShowUserName = QStringLiteral("mine");
    show.ActiveTemplateShowTimeCounter = 7;
    show.ActiveTemplateShowTimeCounterMax = 9;
    // Both contexts drew the first slide: their previous index is 0, the
    // index the new slide takes.
    show.updateRenderSlide(0, 0, true);
    show.SetSelectedSlide(0);
    show.updateRenderSlide(1, 0, false);

    ASSERT_TRUE(ClearSlideShow(nullptr));
    ASSERT_EQ(show.Count(), 1);
    // Ids keep rising across a reset; the new slide does not reuse one of the old show.
    EXPECT_GT(show[0]->ID, lastId);
    EXPECT_EQ(show[0]->Count(), 0);
    EXPECT_EQ(show.GetAspectType(), 2);
    EXPECT_TRUE(CurrentProjectFolder.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShow.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShowId.isEmpty());
    EXPECT_TRUE(show.ActiveTemplateShowUserName.isEmpty());
    EXPECT_EQ(show.ActiveTemplateShowTimeCounter, 0);
    EXPECT_EQ(show.ActiveTemplateShowTimeCounterMax, 0);

    // The next frame of each context gives the new slide exactly one
    // reference: none taken by the reset, none missed by a context whose
    // previous index happens to match.
    auto layer = std::make_unique<RefCountingLayer>();
    // Taken before the move below empties the unique_ptr; the slide holds the layer from then on.
    RefCountingLayer* counting = layer.get();
    show[0]->Add(std::move(layer));
    show.updateRenderSlide(0, 0, true);
    show.updateRenderSlide(1, 0, false);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma; the
    // same is done for the braced values in the key frame test.
    EXPECT_EQ(counting->refs, (std::array<int, 2>{1, 1}));
}

// Front means one above the highest level among the other layers that are above zero and are not
// frames; back means one below the lowest level of the others.
TEST_F(LayerOrderTest, FrontAndBackIgnoreFramesAndLevelsAtZeroOrBelow) {
    TSlide slide;
    auto* background = put<TVeyLayerBackground>(slide, 0);
    auto* layer = put<TVeyLayerRectangle>(slide, 100000);
    // Only a background at level 0 (or below) beside it: nothing changes.
    BringLayerToFront(layer, &slide);
    // Had the background's level 0 counted, the layer would have dropped to 0 + 1 = 1.
    EXPECT_EQ(layer->renderLevel, 100000);
    background->renderLevel = -3;
    BringLayerToFront(layer, &slide);
    EXPECT_EQ(layer->renderLevel, 100000);
    // Back goes below the background, whatever its sign.
    SendLayerToBack(layer, &slide);
    // The lowest other level is the background's -3, so the result is -3 - 1.
    EXPECT_EQ(layer->renderLevel, -4);
    // A frame on top is not passed; the highest positive other layer is.
    put<TLayerRamka>(slide, 500000);
    auto* other = put<TVeyLayerEllipse>(slide, 100007);
    BringLayerToFront(layer, &slide);
    // 100007 + 1. Counting the frame would have given 500001 and drawn the layer over it.
    EXPECT_EQ(layer->renderLevel, 100008);
    EXPECT_EQ(slide.Layers().back()->name, QStringLiteral("ramka"));
    SendLayerToBack(other, &slide);
    // The layer sent back earlier has since gone to the front, so the background's -3 is again the
    // lowest level and the result is -4, not -5.
    EXPECT_EQ(other->renderLevel, -4);
    // A null layer or a null slide only has to return quietly; nothing is checked afterwards.
    BringLayerToFront(nullptr, &slide);
    SendLayerToBack(layer, nullptr);
}

// A mask and the layers it holds form one block, with the held layers directly below the mask. A
// layer outside passes the whole block in one step: "top" moving back passes the mask, "second"
// and "first" together. A held layer swaps places inside the block, or leaves it when it steps
// past either end.
TEST_F(LayerOrderTest, StepsKeepAMaskAndTheLayersItHoldsTogether) {
    // Back to front: a background and a shape below the block, two photos
    // held by a mask, a text shape above it and an overlay outside the band.
    struct Case {
        const char* name;
        // Key into byName, as are the entries of held.
        const char* moved;
        bool forward;
        QStringList order; // after normalising, background and overlay left out
        // The mask's ids expected after the step, back to front: a swap inside the block reorders
        // this list along with the drawing order.
        std::vector<const char*> held;
    } cases[] = {
        {"over the block", "top", false, {"low", "top", "first", "second", "mask"}, {"first", "second"}},
        {"first held leaves back", "first", false, {"low", "first", "second", "mask", "top"}, {"second"}},
        {"second held steps back",
         "second",
         false,
         {"low", "second", "first", "mask", "top"},
         {"second", "first"}},
        {"first held steps forward",
         "first",
         true,
         {"low", "second", "first", "mask", "top"},
         {"second", "first"}},
        {"last held leaves over the block",
         "second",
         true,
         {"low", "first", "mask", "second", "top"},
         {"first"}},
        {"passes the block forward",
         "low",
         true,
         {"first", "second", "mask", "low", "top"},
         {"first", "second"}},
        {"the block passes back",
         "mask",
         false,
         {"first", "second", "mask", "low", "top"},
         {"first", "second"}},
        {"nothing above", "overlay", true, {"low", "first", "second", "mask", "top"}, {"first", "second"}},
        {"nothing below", "low", false, {"low", "first", "second", "mask", "top"}, {"first", "second"}},
    };
    // Each row builds its own slide, so no step influences the next row.
    for (const Case& c : cases) {
        TSlide slide;
        std::map<QString, TLayer*> byName;
        // The last argument fixes the layer's unique id, which lets the mask's list below be
        // written as plain numbers.
        byName["background"] = put<TVeyLayerBackground>(slide, 0, 801);
        byName["low"] = put<TVeyLayerEllipse>(slide, 100000, 802);
        byName["first"] = put<TVeyLayerImage>(slide, 100000, 803);
        byName["second"] = put<TVeyLayerImage>(slide, 100000, 804);
        auto* mask = put<TVeyLayerMask>(slide, 100000, 805);
        byName["mask"] = mask;
        byName["top"] = put<TVeyLayerRectangle>(slide, 100000, 806);
        byName["overlay"] = put<TVeyLayerStar>(slide, 300000, 807);
        std::map<const TLayer*, QString> names;
        for (const auto& [name, layer] : byName)
            names[layer] = name;
        // Equal levels: the list order decides at the first normalisation.
        mask->mLayersIds = {803, 804};
        // The flag has to mirror membership in the mask's list. The list is filled by hand here,
        // so the flag is set by hand too.
        byName["first"]->mNotMaskShow = byName["second"]->mNotMaskShow = true;
        TLayer* moved = byName[QString::fromLatin1(c.moved)];
        if (c.forward)
            MoveLayerForward(moved, &slide);
        else
            MoveLayerBackward(moved, &slide);
        // Normalising once more shows that renumbering keeps the order the step produced.
        NormalizeRenderLevels(&slide);
        QStringList expected = c.order;
        // No step passes the background or the overlay, not even "low" moving back, so they stay
        // at the two ends in every row.
        expected.prepend("background");
        expected.append("overlay");
        // For "first held leaves back" this order equals the starting one: the step only takes the
        // layer out of the mask, which the id list and the flag below reveal.
        EXPECT_EQ(order(slide, names), expected) << c.name;
        std::vector<uint32_t> held;
        for (const char* h : c.held)
            held.push_back(byName[QString::fromLatin1(h)]->mUniqueId);
        EXPECT_EQ(mask->mLayersIds, held) << c.name;
        for (const char* name : {"first", "second"}) {
            const TLayer* l = byName[QString::fromLatin1(name)];
            // A layer that left the block must have lost the flag, and one still held must have
            // kept it.
            EXPECT_EQ(l->mNotMaskShow, mask->hasId(l->mUniqueId)) << c.name << ": " << name;
        }
        // Levels outside the band are never renumbered.
        EXPECT_EQ(byName["background"]->renderLevel, 0) << c.name;
        EXPECT_EQ(byName["overlay"]->renderLevel, 300000) << c.name;
    }
}

// The moved layer takes the target's place in the list, the layers from there on shift up by one,
// and the levels are then given out in list order.
TEST_F(LayerOrderTest, MovingToAnotherLayersPlaceRenumbersFromTheList) {
    TSlide slide;
    auto* a = put<TVeyLayerEllipse>(slide, 100000);
    auto* b = put<TVeyLayerStar>(slide, 100001);
    auto* c = put<TVeyLayerRectangle>(slide, 100002);
    const std::map<const TLayer*, QString> names{{a, "a"}, {b, "b"}, {c, "c"}};
    MoveLayerToPosition(&slide, c, a);
    EXPECT_EQ(order(slide, names), QStringList({"c", "a", "b"}));
    // The levels stay consecutive from 100000: c takes a's old level, a goes to 100001 and b to
    // 100002.
    EXPECT_EQ(std::vector<int32_t>({c->renderLevel, a->renderLevel, b->renderLevel}),
              std::vector<int32_t>({100000, 100001, 100002}));
    MoveLayerToPosition(&slide, a, a);
    MoveLayerToPosition(&slide, a, nullptr);
    // Never added to the slide. Had the move inserted it, order() would throw on the unknown
    // layer.
    TVeyLayerStar stranger;
    MoveLayerToPosition(&slide, &stranger, a);
    // Moving a layer to itself, to a null target, or from outside the slide must each leave the
    // order alone.
    EXPECT_EQ(order(slide, names), QStringList({"c", "a", "b"}));
}

TEST_F(LayerOrderTest, BackgroundLookupsAndTheSwitchThereAndBack) {
    TSlide slide;
    // Kinds 0 and 1 need no file, even with nothing remembered.
    QString file = QStringLiteral("stale");
    GetLastBackgroundFile(&slide, bkColor, file);
    EXPECT_EQ(file, QStringLiteral("True"));
    GetLastBackgroundFile(&slide, bkGradient, file);
    EXPECT_EQ(file, QStringLiteral("True"));
    GetLastBackgroundFile(&slide, bkVideo, file);
    // The string still held "True" from the call before, so this shows that the lookup clears it
    // when nothing is remembered.
    EXPECT_TRUE(file.isEmpty());
    // A slide without a background layer matches the video kind, yet it is equal to no background,
    // not even with empty strings.
    EXPECT_TRUE(SlideBackgroundMatchesKind(&slide, bkVideo));
    EXPECT_FALSE(IsSlideBackgroundEqual(&slide, false, QString(), QString()));

    TBackgroundData red;
    red.SingleColor = 0x0000FF;
    TVeyLayerBackground* still = AddBackgroundLayer(&slide, &red, SlideContainer.get());
    ASSERT_TRUE(still);
    EXPECT_EQ(GetBackgroundLayer(&slide), still);
    EXPECT_EQ(GetStaticBackgroundLayer(&slide), still);
    // Only a colour was set, and the photo kind still matches: the match tells still backgrounds
    // from video here, not one still fill from another.
    EXPECT_TRUE(SlideBackgroundMatchesKind(&slide, bkPhoto));
    EXPECT_FALSE(SlideBackgroundMatchesKind(&slide, bkVideo));
    EXPECT_TRUE(IsSlideBackgroundEqual(&slide, false, red.SaveToString(), QString()));
    EXPECT_FALSE(IsSlideBackgroundEqual(&slide, true, red.SaveToString(), QString()));

    // To the class it already has: nothing changes.
    EXPECT_FALSE(SwitchBackgroundLayerClass(SlideContainer.get(), &slide, kStaticBackgroundClass));
    EXPECT_EQ(GetBackgroundLayer(&slide), still);
    // To video: the still one is remembered.
    EXPECT_FALSE(SwitchBackgroundLayerClass(SlideContainer.get(), &slide, kVideoBackgroundClass));
    EXPECT_EQ(GetStaticBackgroundLayer(&slide), nullptr);
    TVeyLayerVideoBackground* video = GetVideoBackgroundLayer(&slide);
    ASSERT_TRUE(video);
    // The video layer takes the still one's place; the two never remain side by side.
    EXPECT_EQ(slide.Count(), 1);
    EXPECT_TRUE(SlideBackgroundMatchesKind(&slide, bkVideo));
    // The remembered still fill does not count: the comparison looks at the layer the slide has
    // now.
    EXPECT_FALSE(IsSlideBackgroundEqual(&slide, false, red.SaveToString(), QString()));
    video->VideoFileName = QStringLiteral("/clips/Sea.mp4");
    // Video names are compared without regard to letter case, unlike the main photo lookup.
    EXPECT_TRUE(IsSlideBackgroundEqual(&slide, true, QString(), QStringLiteral("/CLIPS/sea.MP4")));
    // And back: the first background, restored from the remembered string.
    EXPECT_FALSE(SwitchBackgroundLayerClass(SlideContainer.get(), &slide, kStaticBackgroundClass));
    // Looked up anew, because the earlier pointer belongs to the layer that the first switch
    // removed.
    TVeyLayerBackground* back = GetStaticBackgroundLayer(&slide);
    ASSERT_TRUE(back);
    EXPECT_EQ(slide.Count(), 1);
    EXPECT_TRUE(back->BackgroundData->EqualsData(&red));
    // Switching away from video remembered its file in turn.
    GetLastBackgroundFile(&slide, bkVideo, file);
    EXPECT_EQ(file, QStringLiteral("/clips/Sea.mp4"));
    // Any other name leaves the slide without a background.
    SwitchBackgroundLayerClass(SlideContainer.get(), &slide, QStringLiteral("TVeyLayerImage"));
    EXPECT_EQ(GetBackgroundLayer(&slide), nullptr);
    TBackgroundData texture;
    texture.BackgroundType = btTexture;
    texture.TextureFile = QStringLiteral("/tex/wood.jpg");
    texture.PhotoFile = QStringLiteral("/photos/me.jpg");
    // Set directly, since the slide has no background layer now and the lookups have only this
    // string to read.
    slide.LastBackgroundData = texture.SaveToString();
    GetLastBackgroundFile(&slide, bkTexture, file);
    EXPECT_EQ(file, QStringLiteral("/tex/wood.jpg"));
    // The fill's type is texture, yet the photo name is found too: the string carries both names
    // and the kind asked for picks one.
    GetLastBackgroundFile(&slide, bkPhoto, file);
    EXPECT_EQ(file, QStringLiteral("/photos/me.jpg"));
    GetLastBackgroundFile(&slide, 9, file);
    EXPECT_TRUE(file.isEmpty());
}

TEST_F(LayerOrderTest, MainPhotoIsTheOneLongestOnScreen) {
    const QString beach = picture(QStringLiteral("beach.png")), city = picture(QStringLiteral("city.png"));
    TSlide slide;
    auto photo = [&](const QString& file) {
        // Count() is read before the layer is added, so the first photo gets 100001 and the second
        // 100002, and list order agrees with drawing order.
        auto* p = put<TVeyLayerImage>(slide, 100000 + slide.Count());
        p->EffectsAndCropData->FileName = file;
        registerTexture(p->mTextureId, file);
        TKeyFrame& kf = *p->mKeyFrames[0];
        kf.KeyFrameValue[KeyFrameValueAlpha] = 1;
        kf.KeyFrameValue[KeyFrameValueScaleX] = kf.KeyFrameValue[KeyFrameValueScaleY] = 1;
        return p;
    };
    put<TVeyLayerRectangle>(slide, 99999); // not a photo
    TVeyLayerImage* still = photo(beach);
    // Opaque, centred, scale 1 from time 0 to the end: 4 x 101 plus the
    // list position's share.
    EXPECT_EQ(MainPhotoScore(&slide, still), 404 + 50);
    TVeyLayerImage* fading = photo(city);
    fading->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = 0;
    auto end = std::make_unique<TKeyFrame>();
    end->time = 1;
    // Copying all the values first leaves opacity as the only one that changes between the two
    // frames.
    end->KeyFrameValue = fading->mKeyFrames[0]->KeyFrameValue;
    end->KeyFrameValue[KeyFrameValueAlpha] = 1;
    fading->mKeyFrames.Add(std::move(end));
    // Opacity 0 to 1 is in 0.8 .. 1.1 for 21 of its 101 samples.
    EXPECT_EQ(MainPhotoScore(&slide, fading), 21 + 303 + 67);
    // An empty name asks for the best score. With three layers the first photo's share is down to
    // 33, so it is 437 against 391.
    EXPECT_EQ(FindMainImageLayer(&slide, QString()), still);
    // Spaces around the name are ignored, and a named file is found even though its score is the
    // lower one.
    EXPECT_EQ(FindMainImageLayer(&slide, QStringLiteral("  ") + city + QStringLiteral(" ")), fading);
    // Another letter case names another file.
    EXPECT_EQ(FindMainImageLayer(&slide, city.toUpper()), nullptr);
    EXPECT_EQ(FindMainImageLayer(&slide, QStringLiteral("/elsewhere.png")), nullptr);
    // Equal scores keep the earlier layer.
    fading->mKeyFrames.Delete(1);
    fading->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = 1;
    slide.Move(slide.IndexOf(fading), 0);
    // At list index 0 the share is zero, which leaves the bare 4 x 101.
    EXPECT_EQ(MainPhotoScore(&slide, fading), 404);
    EXPECT_EQ(FindMainImageLayer(&slide, QString()), still);
    EXPECT_EQ(FindMainImageLayer(nullptr, QString()), nullptr);
}

TEST_F(LayerOrderTest, KeyFramesCopiedToALivingPhotoKeepOnlyTheMotion) {
    TVeyLayerImage source;
    source.mCenterPosX = 0.25f;
    source.mCenterPosY = 0.75f;
    source.mKeyFrames.animation.mMode = em_CircIn;
    TKeyFrame& first = *source.mKeyFrames[0];
    first.KeyFrameValue[KeyFrameValueTranslateX] = 1.5;
    first.KeyFrameValue[KeyFrameValueAngleOXZ] = 30;
    first.KeyFrameValue[KeyFrameValueTranslateZ] = 7; // not copied
    first.IsFoundNewPosition = true;
    first.NewPosition = TFloatRect{0.1f, 0.2f, 0.3f, 0.4f};
    first.NewPositionScreenSize = TPoint{1920, 1080};
    auto second = std::make_unique<TKeyFrame>();
    second->time = 0.6;
    second->KeyFrameValue[KeyFrameValueAlpha] = 0.5;
    second->IsFoundNewScale = true;
    second->NewScale = TFloatPoint{2, 3};
    source.mKeyFrames.Add(std::move(second));

    TVeyLayerAnimatedImage living;
    // Gives the target frames of its own, so the count of 2 after the copy shows that they are
    // replaced and not added to.
    for (int i = 0; i < 2; ++i)
        living.mKeyFrames.Add(std::make_unique<TKeyFrame>());
    living.mKeyFrames.KeyFrameValue[KeyFrameValueAlpha].mMode = em_Linear;
    CopyKeyFramesToAnimatedImage(&source, &living);
    ASSERT_EQ(living.mKeyFrames.Count(), 2);
    EXPECT_EQ(living.mCenterPosX, 0.25f);
    EXPECT_EQ(living.mCenterPosY, 0.75f);
    EXPECT_EQ(living.mKeyFrames.animation.mMode, em_CircIn);
    const TKeyFrame& a = *living.mKeyFrames[0];
    const TKeyFrame& b = *living.mKeyFrames[1];
    EXPECT_EQ(a.KeyFrameValue[KeyFrameValueTranslateX], 1.5);
    EXPECT_EQ(a.KeyFrameValue[KeyFrameValueAngleOXZ], 30);
    // The value left out gets a new frame's default, not the source's 7.
    EXPECT_EQ(a.KeyFrameValue[KeyFrameValueTranslateZ], TKeyFrame().KeyFrameValue[KeyFrameValueTranslateZ]);
    EXPECT_TRUE(a.IsFoundNewPosition);
    EXPECT_EQ(a.NewPosition, (TFloatRect{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(a.NewPositionScreenSize, (TPoint{1920, 1080}));
    EXPECT_EQ(b.time, 0.6);
    EXPECT_EQ(b.KeyFrameValue[KeyFrameValueAlpha], 0.5);
    EXPECT_TRUE(b.IsFoundNewScale);
    EXPECT_EQ(b.NewScale, (TFloatPoint{2, 3}));
    // Per-value easings are not copied.
    EXPECT_EQ(living.mKeyFrames.KeyFrameValue[KeyFrameValueAlpha].mMode, em_Linear);
    CopyKeyFramesToAnimatedImage(nullptr, &living);
    // A null source leaves the target's frames as they were instead of emptying them.
    EXPECT_EQ(living.mKeyFrames.Count(), 2);
}

} // namespace
