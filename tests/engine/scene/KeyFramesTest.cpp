/*
 * Exercises a key frame list whose frames hold times as fractions of a layer's span. Most tests
 * follow the same order: build the frames, pick an easing mode per value, call update with the
 * playhead and the span's start and end, then read the results. update leaves its results in the
 * list itself (evaluated values, selection, CurrentTime and the two pictures), so a getter reports
 * the last update and not later edits to the frames. Times passed to update are on the same scale
 * as the span, while frame times run from 0 to 1.
 */
#include "KeyFrames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The time is a fraction of the span, not seconds: 0.5 lands at 5 in a span from 0 to 10.
// Ownership passes to the caller, who hands the frame on to a list.
std::unique_ptr<TKeyFrame> frameAt(double time) {
    auto f = std::make_unique<TKeyFrame>();
    f->time = time;
    return f;
}

// Key frames at the given times, each value left at its default.
void setTimes(TKeyFrames& list, std::initializer_list<double> times) {
    // A new list already holds a frame at 0, so without this a leading 0 in the times would appear
    // twice. The qualified call below runs the base class's Add instead of the one TKeyFrames
    // offers, and nothing here sorts, so times must be given in ascending order.
    list.Clear();
    for (double t : times)
        list.TObjectList::Add(frameAt(t));
}

// The easing mode belongs to the list and not to a frame, so one setting covers every span of that
// value.
void setMode(TKeyFrames& list, TKeyFrameValues id, TRynEasingMode mode) {
    list.KeyFrameValue[id].mMode = mode;
}

} // namespace

TEST(KeyFrame, DefaultsOfEveryValue) {
    TKeyFrame f;
    EXPECT_EQ(f.time, 0);
    EXPECT_FALSE(IsValidID(f.KeyFrameImage));
    EXPECT_EQ(f.NewPositionScreenSize.X, -1);
    EXPECT_EQ(f.NewPositionScreenSize.Y, -1);
    EXPECT_FALSE(f.IsFoundNewPosition);
    EXPECT_FALSE(f.IsFoundNewScale);
    // A sample of the values, chosen where defaults differ: scales and alphas start at the neutral
    // 1, shadows, mask and light at their own numbers. The id is printed on failure, since the
    // loop shares one expectation.
    const struct {
        TKeyFrameValues id;
        double value;
    } expected[] = {{KeyFrameValueAngleOXY, 0},
                    {KeyFrameValueTranslateX, 0},
                    {KeyFrameValueScaleX, 1},
                    {KeyFrameValueScaleZ, 1},
                    {KeyFrameValueAlpha, 1},
                    {KeyFrameValueAlphaImage, 1},
                    {KeyFrameValueShadowVecX, 0.16},
                    {KeyFrameValueShadowVecY, 0.16},
                    {KeyFrameValueShadowVecZ, 0},
                    {KeyFrameValueConturX, 1},
                    {KeyFrameValueBorder, 1},
                    {KeyFrameValueShadowContur, 1.2},
                    {KeyFrameValueShadowColorW, 0},
                    {KeyFrameValueLightDirPhi, 30},
                    {KeyFrameValueLightDirTheta, -50},
                    {KeyFrameValueConturColorZ, 1},
                    {KeyFrameValueMaskPosX, 0.5},
                    {KeyFrameValueMaskPosY, 0.5},
                    {KeyFrameValueMaskScaleY, 1},
                    {KeyFrameValueColorZ, 1},
                    {KeyFrameValueColorZX, 0.7},
                    {KeyFrameValueColorZZ, 0.7},
                    {KeyFrameValueFormValue1, 2 * M_PI},
                    {KeyFrameValueFormValue2, 0},
                    {KeyFrameValueBlur, 0},
                    {KeyFrameValueContrast, 0}};
    for (const auto& e : expected)
        EXPECT_DOUBLE_EQ(f.KeyFrameValue[e.id], e.value) << int(e.id);
}

TEST(KeyFrame, AssignFromAKeyFrameAndFromTheClipboard) {
    TKeyFrame src;
    src.time = 0.4;
    src.KeyFrameImage = TID{7, 8, QStringLiteral("pic.jpg")};
    src.KeyFrameValue[KeyFrameValueBlur] = 3;
    src.IsFoundNewPosition = true;
    src.NewPosition = {0.1f, 0.2f, 0.3f, 0.4f};
    src.NewPositionScreenSize = {640, 480};
    src.IsFoundNewScale = true;
    src.NewScale = {2, 3};

    // A plain Assign takes over the time, the values, the found position and scale, and the
    // picture's ID and group.
    TKeyFrame copy;
    copy.Assign(&src);
    EXPECT_EQ(copy.time, 0.4);
    EXPECT_EQ(copy.KeyFrameImage.ID, 7u);
    EXPECT_EQ(copy.KeyFrameImage.group, 8u);
    EXPECT_TRUE(copy.KeyFrameImage.Path.isEmpty()); // the path is not copied
    EXPECT_EQ(copy.KeyFrameValue[KeyFrameValueBlur], 3);
    EXPECT_TRUE(copy.IsFoundNewPosition);
    EXPECT_EQ(copy.NewPosition.Bottom, 0.4f);
    EXPECT_EQ(copy.NewPositionScreenSize.X, 640);
    EXPECT_EQ(copy.NewScale.Y, 3.0f);

    // With the second argument true the values still arrive, but the target keeps its own time,
    // 0.9, and its picture stays unset although the source has one.
    TKeyFrame pasted;
    pasted.time = 0.9;
    pasted.Assign(&src, true);
    EXPECT_EQ(pasted.time, 0.9);
    EXPECT_FALSE(IsValidID(pasted.KeyFrameImage));
    EXPECT_EQ(pasted.KeyFrameValue[KeyFrameValueBlur], 3);

    // A null source resets the values and the found flags to their defaults, so Blur falls from 3
    // to 0. The time survives, which keeps the frame in its place in a list.
    pasted.Assign(nullptr);
    EXPECT_EQ(pasted.KeyFrameValue[KeyFrameValueBlur], 0);
    EXPECT_FALSE(pasted.IsFoundNewPosition);
    EXPECT_EQ(pasted.NewPositionScreenSize.Y, -1);
    EXPECT_EQ(pasted.time, 0.9);
}

TEST(KeyFrames, ANewListHoldsOneDefaultKeyFrameSelected) {
    TKeyFrames list;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.getSelection(), 0);
    EXPECT_EQ(list.GetItems(0)->time, 0);
    for (const TAnimationValue& v : list.KeyFrameValue) {
        EXPECT_EQ(v.mMode, em_SineInOut);
        EXPECT_EQ(v.mDirection, em_DirectionForward);
        EXPECT_EQ(v.mDirectionMultiNumber, 3);
        EXPECT_EQ(v.value, 0);
    }
    EXPECT_FALSE(IsValidID(list.LayerCurrentImage));
    EXPECT_FALSE(IsValidID(list.LayerNextImage));

    list.update(0, 0, 10);
    EXPECT_EQ(list.getSelection(), 0);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueLightDirTheta), -50);
    list.update(0.005, 0, 10); // within (0 + 10)·0.001 after it
    EXPECT_EQ(list.getSelection(), 0);
    // With a single frame the rest of the span lies after it, so CurrentTime is (5 - 0) / (10 - 0)
    // = 0.5. The values hold at that frame's own, and no frame is selected because 5 is far
    // outside the tolerance.
    list.update(5, 0, 10);
    EXPECT_EQ(list.getSelection(), -1);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 0.5);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleY), 1);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueColorZY), 0.7);
    EXPECT_THROW(list.GetItems(1), EListError);
}

TEST(KeyFrames, AddDeleteAndSortKeepTheFirstAtZero) {
    TKeyFrames list;
    list.GetItems(0)->KeyFrameValue[KeyFrameValueBlur] = 1;
    EXPECT_EQ(list.Add(frameAt(0.5)), 1);
    EXPECT_EQ(list.Add(frameAt(1)), 2);
    list.GetItems(1)->KeyFrameValue[KeyFrameValueBlur] = 2;
    // Removing the first frame moves the next one to time 0, from 0.5 here, so the list still
    // starts at the beginning of the span. Its values stay as they were, as Blur 2 shows.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0)->time, 0); // the former second
    EXPECT_EQ(list.GetItems(0)->KeyFrameValue[KeyFrameValueBlur], 2);

    // AddWithSort returns the index where the frame ended up and selects it. Into 0, 1 the frame
    // at 0.5 goes to index 1, then 0.75 goes to index 2 and pushes the frame at 1 to index 3.
    TKeyFrames sorted;
    sorted.Add(frameAt(1));
    EXPECT_EQ(sorted.AddWithSort(frameAt(0.5)), 1);
    EXPECT_EQ(sorted.getSelection(), 1);
    EXPECT_EQ(sorted.GetItems(1)->time, 0.5);
    EXPECT_EQ(sorted.GetItems(2)->time, 1);
    EXPECT_EQ(sorted.AddWithSort(frameAt(0.75)), 2);
    EXPECT_EQ(sorted.GetItems(3)->time, 1);

    // Deleting the last one leaves an empty list that evaluates to nothing.
    TKeyFrames single;
    single.Delete(0);
    EXPECT_EQ(single.Count(), 0);
    single.update(1, 0, 2);
    EXPECT_EQ(single.GetCurrent(), nullptr);
    single.SetKeyFrameValue(KeyFrameValueAlpha, 0.5); // nothing to write into
}

TEST(KeyFrames, SelectionFollowsThePlayheadWithItsTolerance) {
    TKeyFrames list;
    list.Add(frameAt(1));
    list.GetItems(1)->KeyFrameValue[KeyFrameValueTranslateX] = 10;
    setMode(list, KeyFrameValueTranslateX, em_Linear);
    // TranslateX runs linearly from 0 to 10, so a quarter of the way gives 2.5.
    list.update(2.5, 0, 10);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateX), 2.5);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 0.25);
    EXPECT_EQ(list.getSelection(), -1);
    list.update(0.005, 0, 10);
    EXPECT_EQ(list.getSelection(), 0);
    // The first frame's tolerance is (0 + 10)·0.001 = 0.01, so 0.005 selected it and 0.02 does
    // not.
    list.update(0.02, 0, 10);
    EXPECT_EQ(list.getSelection(), -1);
    list.update(9.995, 0, 10);
    EXPECT_EQ(list.getSelection(), 1);
    list.update(10.015, 0, 10); // after the last key frame, within (10 + 10)·0.001
    EXPECT_EQ(list.getSelection(), 1);
    // The last frame sits at 10 with a tolerance of 0.02; 0.03 past it is too far.
    list.update(10.03, 0, 10);
    EXPECT_EQ(list.getSelection(), -1);
}

// Two key frames closer together than the selection tolerance share the gap:
// each is selected over its own half, never both over the whole of it.
TEST(KeyFrames, KeyFramesCloserThanTheToleranceSplitTheGap) {
    TKeyFrames list;
    setTimes(list, {0, 0.5, 0.501}); // at 5 s and 5.01 s of a 10 s span; tolerance 0.015 s
    struct Case {
        double time;
        int selected;
    };
    // Both frames are within tolerance of every time here, so nearness decides: the middle of the
    // gap is 5.005, which puts 5.004 with frame 1 and 5.006 with frame 2.
    for (const Case& c : {Case{5.002, 1}, Case{5.004, 1}, Case{5.006, 2}, Case{5.009, 2}, Case{5.01, 2}}) {
        list.update(c.time, 0, 10);
        EXPECT_EQ(list.getSelection(), c.selected) << "at " << c.time;
    }
}

TEST(KeyFrames, EachValueUsesItsOwnEasingAcrossFrames) {
    TKeyFrames list;
    setTimes(list, {0, 0.5, 1});
    // One entry per frame. TranslateY gets a different course from TranslateX so that the easing
    // it really follows shows in the result.
    const double alpha[3] = {1, 0, 1}, scale[3] = {1, 3, 5}, tx[3] = {0, 10, 10}, ty[3] = {0, 20, 0};
    for (int i = 0; i < 3; ++i) {
        TKeyFrame* f = list.GetItems(i);
        f->KeyFrameValue[KeyFrameValueAlpha] = alpha[i];
        f->KeyFrameValue[KeyFrameValueScaleX] = scale[i];
        f->KeyFrameValue[KeyFrameValueTranslateX] = tx[i];
        f->KeyFrameValue[KeyFrameValueTranslateY] = ty[i];
        f->KeyFrameValue[KeyFrameValueBlur] = 3;
    }
    setMode(list, KeyFrameValueAlpha, em_QuadIn);
    setMode(list, KeyFrameValueScaleX, em_CubicOut);
    setMode(list, KeyFrameValueTranslateX, em_Linear);
    setMode(list, KeyFrameValueTranslateY, em_QuadIn); // the pair follows TranslateX's easing
    setMode(list, KeyFrameValueBlur, em_ElasticOut);

    // The frames stand at 0, 1 and 2, so the eased position is 0.5. QuadIn turns it into 0.25,
    // CubicOut into 1 - 0.5³ = 0.875. TranslateY reaches 10 of 20 with the linear easing; its own
    // QuadIn would have given 5.
    list.update(0.5, 0, 2); // half way through the first span
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueAlpha), 1 - 0.25);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleX), 1 + 2 * 0.875);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateX), 5);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateY), 10);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueBlur), 3); // unmoved: no overshoot
    // Values with the default SineInOut between equal defaults stay put.
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueShadowContur), 1.2);

    // Position is counted anew between each pair of frames, so CurrentTime is 0.5 again and not
    // 0.75. Alpha now climbs from 0 to 1, giving 0.25, and ScaleX from 3 to 5.
    list.update(1.5, 0, 2); // half way through the second span
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueAlpha), 0.25);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleX), 3 + 2 * 0.875);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateX), 10);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueTranslateY), 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 0.5);

    // The key frames are spread over the span the layer is evaluated in.
    list.update(12, 10, 14);
    // The middle frame falls at 10 + 0.5·4 = 12, so its Alpha of 0 is read exactly.
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueAlpha), 0);
    // Past the end of the span the last frame's values hold.
    list.update(20, 10, 14);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleX), 5);
}

TEST(KeyFrames, PicturesAroundThePlayhead) {
    TKeyFrames list;
    setTimes(list, {0, 0.5, 1});
    // Each picture's ID equals its frame's index, so the expectations show which frame a picture
    // came from.
    for (int i = 0; i < 3; ++i)
        list.GetItems(i)->KeyFrameImage = TID{Cardinal(i), 1, {}};
    list.update(0, 0, 1);
    EXPECT_EQ(list.LayerCurrentImage.ID, 0u);
    EXPECT_EQ(list.LayerNextImage.ID, 1u);
    list.update(0.7, 0, 1);
    EXPECT_EQ(list.LayerCurrentImage.ID, 1u);
    EXPECT_EQ(list.LayerNextImage.ID, 2u);
    list.update(0.5, 0, 1); // at a key frame: its own picture
    EXPECT_EQ(list.LayerCurrentImage.ID, 1u);
    // No frame follows the last one, so it supplies both the current and the next picture.
    list.update(2, 0, 1);
    EXPECT_EQ(list.LayerCurrentImage.ID, 2u);
    EXPECT_EQ(list.LayerNextImage.ID, 2u);
}

// CurrentTime after the last key frame divides by the room left after it; a
// last key frame at the end of the span (or a span of no length) leaves none,
// and the position then stands at its end, 1, instead of an infinity or NaN.
TEST(KeyFrames, CurrentTimeAfterAKeyFrameAtTheEndOfTheSpan) {
    TKeyFrames list;
    setTimes(list, {0, 1});
    list.update(10, 0, 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 1);
    list.update(10.005, 0, 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 1);
    EXPECT_EQ(list.getSelection(), 1);
    // The position stays at 1 however far the playhead runs on, but the selection is dropped once
    // the tolerance of 0.02 is exceeded.
    list.update(25, 0, 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 1);
    EXPECT_EQ(list.getSelection(), -1);

    setTimes(list, {0, 0.5, 0.5}); // two key frames at the same time
    list.update(5, 0, 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 1);
    // Measured from the later frames at 5 over the room left: (7 - 5) / (10 - 5) = 0.4.
    list.update(7, 0, 10);
    EXPECT_DOUBLE_EQ(list.CurrentTime, 0.4);
    list.update(4, 3, 3); // a span of no length
    EXPECT_DOUBLE_EQ(list.CurrentTime, 1);
    EXPECT_TRUE(std::isfinite(list.GetKeyFrameValue(KeyFrameValueAlpha)));
}

TEST(KeyFrames, ChangedValuesAreTrackedPerContext) {
    TKeyFrames list;
    list.Add(frameAt(1));
    list.GetItems(1)->KeyFrameValue[KeyFrameValueBlur] = 1;
    setMode(list, KeyFrameValueBlur, em_Linear);
    TAnimationValue& blur = list.KeyFrameValue[KeyFrameValueBlur];

    // Blur goes linearly from 0 to 1 over a span of 1, so its value equals the time passed to
    // update and the small steps below can be read directly as changes in value.
    list.update(0.5, 0, 1);
    EXPECT_TRUE(blur.isChanged(0));
    EXPECT_TRUE(blur.isChanged(1));
    blur.markBuilt(0); // context 0 rebuilt with 0.5
    EXPECT_FALSE(blur.isChanged(0));
    EXPECT_TRUE(blur.isChanged(1));
    EXPECT_DOUBLE_EQ(blur.OldValue[0], 0.5);

    // The comparison is with the value last built for that context, 0.5, so a tiny move does not
    // count as a change. Marking one context as built leaves the other's state alone.
    list.update(0.500009, 0, 1); // moved by 0.000009: not new
    EXPECT_FALSE(blur.isChanged(0));
    list.update(0.50002, 0, 1); // moved by 0.00002: new
    EXPECT_TRUE(blur.isChanged(0));
    blur.markBuilt(1);
    EXPECT_FALSE(blur.isChanged(1));
    EXPECT_TRUE(blur.isChanged(0));
}

TEST(KeyFrames, CurrentSelectionAndMaxima) {
    TKeyFrames list;
    setTimes(list, {0, 0.5, 1});
    // Writing the field directly goes around SetCurrent, so an index past the end can be stored.
    // Reading through GetCurrent still yields the last frame, index 2, as SetCurrent(9) does.
    list.mCurrentNum = 7;
    EXPECT_EQ(list.GetCurrent(), list.GetItems(2));
    EXPECT_EQ(list.getSelection(), 2);
    list.SetCurrent(9);
    EXPECT_EQ(list.getSelection(), 2);
    list.SetCurrent(1);
    list.SetKeyFrameValue(KeyFrameValueAngleOXY, 45);
    EXPECT_EQ(list.GetItems(1)->KeyFrameValue[KeyFrameValueAngleOXY], 45);
    list.SetCurrent(-1);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    list.SetKeyFrameValue(KeyFrameValueAngleOXY, 90); // no current key frame: nothing
    // The frames hold 0, 45 and 0, so a maximum of 45 also proves that the 90 was written nowhere.
    EXPECT_EQ(list.GetKeyFrameMaxValue(KeyFrameValueAngleOXY), 45);

    // The frames get -10, -20 and -30, yet the maximum reported is 0: it does not go below zero
    // even when every value does.
    for (int i = 0; i < 3; ++i)
        list.GetItems(i)->KeyFrameValue[KeyFrameValueLightDirTheta] = -10 * (i + 1);
    EXPECT_EQ(list.GetKeyFrameMaxValue(KeyFrameValueLightDirTheta), 0);
}

TEST(KeyFrames, AKeyFrameFromTheListTakesWhatIsOnScreen) {
    TKeyFrames list;
    list.Add(frameAt(1));
    list.GetItems(1)->KeyFrameValue[KeyFrameValueScaleX] = 3;
    list.GetItems(0)->KeyFrameImage = TID{4, 5, QStringLiteral("a")};
    setMode(list, KeyFrameValueScaleX, em_Linear);
    // ScaleX goes linearly from 1 to 3, so at 0.25 it is 1.5. Assigning from the list takes these
    // evaluated results, which is why update has to come first.
    list.update(0.25, 0, 1);

    TKeyFrame f;
    f.time = 0.25;
    // Set beforehand so that the expectation below shows Assign clearing it; the time, in
    // contrast, is kept.
    f.IsFoundNewScale = true;
    f.Assign(&list);
    EXPECT_DOUBLE_EQ(f.KeyFrameValue[KeyFrameValueScaleX], 1.5);
    EXPECT_EQ(f.KeyFrameImage.ID, 4u);
    EXPECT_EQ(f.KeyFrameImage.group, 5u);
    EXPECT_EQ(f.time, 0.25);
    EXPECT_FALSE(f.IsFoundNewScale);
    // The list receives its own copy and f stays with the test. The new frame carries the value
    // already on screen, so evaluating again at 0.25 still gives 1.5 and inserting it causes no
    // jump there.
    const int index = list.AddWithSort(std::make_unique<TKeyFrame>(f));
    EXPECT_EQ(index, 1);
    list.update(0.25, 0, 1);
    EXPECT_DOUBLE_EQ(list.GetKeyFrameValue(KeyFrameValueScaleX), 1.5);
}

TEST(KeyFrames, CopyIsDeep) {
    TKeyFrames src;
    src.Add(frameAt(0.6));
    src.GetItems(1)->KeyFrameValue[KeyFrameValueAlpha] = 0.2;
    src.GetItems(1)->KeyFrameImage = TID{1, 2, {}};
    setMode(src, KeyFrameValueAlpha, em_BounceIn);
    // The per-context record of built values travels with the copy, as do the easing modes and
    // both animations.
    src.KeyFrameValue[KeyFrameValueAlpha].OldValue[1] = 0.7;
    src.animation.mMode = em_CircIn;
    src.positionAnimation.Init(1, 2, 3, 4);
    src.mCurrentNum = 1;

    TKeyFrames dst;
    // Differs from the source's selection of 1, so the check below can tell a kept selection from
    // a copied one.
    dst.mCurrentNum = 0;
    dst.Copy(src);
    ASSERT_EQ(dst.Count(), 2);
    // The frames are separate objects, so the later change of the source's time to 0.9 must not
    // reach the copy's 0.6.
    EXPECT_NE(dst.GetItems(1), src.GetItems(1));
    EXPECT_EQ(dst.GetItems(1)->time, 0.6);
    EXPECT_EQ(dst.GetItems(1)->KeyFrameValue[KeyFrameValueAlpha], 0.2);
    EXPECT_EQ(dst.GetItems(1)->KeyFrameImage.group, 2u);
    EXPECT_EQ(dst.KeyFrameValue[KeyFrameValueAlpha].mMode, em_BounceIn);
    EXPECT_EQ(dst.KeyFrameValue[KeyFrameValueAlpha].OldValue[1], 0.7);
    EXPECT_EQ(dst.animation.mMode, em_CircIn);
    EXPECT_EQ(dst.positionAnimation.mY1, 4);
    EXPECT_EQ(dst.getSelection(), 0); // the selection is not copied
    src.GetItems(1)->time = 0.9;
    EXPECT_EQ(dst.GetItems(1)->time, 0.6);

    // Copying a list onto itself keeps its key frames.
    dst.Copy(dst);
    // A copy that emptied its target before reading the source would leave nothing here.
    ASSERT_EQ(dst.Count(), 2);
    EXPECT_EQ(dst.GetItems(1)->KeyFrameValue[KeyFrameValueAlpha], 0.2);
}
