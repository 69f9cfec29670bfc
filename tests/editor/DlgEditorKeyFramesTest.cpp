// The slide editor's key frames with its real render thread on headless EGL:
// reading spin edits, adding, selecting and re-timing key frames on real
// layers, the key-frame commands (paste corrections by kind, reset, delete),
// the property controls' debounce and the add-a-key-frame question, the tool
// state, and key-frame changes while the preview plays.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "ImageButton.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "LayerCamera.h"
#include "PosBar.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "SceneLock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <set>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

constexpr int kYes = 6, kNo = 7;

class EditorKeyFrames : public EditorFixture {
protected:
    template <class T> T* add(TSlide* Slide, std::unique_ptr<T> Layer) {
        T* p = Layer.get();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        Slide->Add(std::move(Layer));
        return p;
    }
    template <class T> T* add(TSlide* Slide) { return add(Slide, std::make_unique<T>()); }
    void select(TSlide* Slide, TLayer* Layer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < Slide->Count(); ++i)
            if (Slide->GetItems(i) == Layer) SlideContainer->setSelectedLayer(i);
    }
    // The editor on a paused clock, its page filled for Layer.
    void show(TFormEditor& E, TSlide* Slide, TLayer* Layer) {
        select(Slide, Layer);
        E.mSelectedUpdate = 1;
        E.TimerOpenGLTimer();
    }
    void setBar(TFormEditor& E, double Fraction) {
        E.TrackBar->SetPosition(E.TrackBar->Min() +
                                int64_t((E.TrackBar->Max() - E.TrackBar->Min()) * Fraction));
    }
    std::vector<double> times(TLayer* L) {
        std::vector<double> t;
        for (int i = 0; i < L->mKeyFrames.Count(); ++i)
            t.push_back(L->mKeyFrames.GetItems(i)->time);
        return t;
    }
};

// Under English the question asked when a value is typed between two key
// frames is English (the fixture's hook fails on a Russian letter too).
TEST_F(EditorKeyFrames, BetweenKeyFramesTheQuestionIsInTheInterfaceLanguage) {
    const wctest::LanguageScope english(0);
    TSlide* slide = slideWithBackground(4.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    e.KeyFrameArea.AddKeyFrame(photo);
    // The bar and the clock between the two key frames, drawn there.
    TPosbar* bar = e.TrackBar;
    const int64_t between = bar->Min() + (bar->Max() - bar->Min()) * 4 / 10;
    bar->SetPosition(between);
    e.TrackBarChangePosMoving(bar, msProgress, between);
    ASSERT_TRUE(waitFor([&] {
        e.RenderThread->renderOneFrameAndWait();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return photo->mKeyFrames.GetCurrent() == nullptr;
    }));
    answers = {kNo};
    QLineEdit* alpha = e.KeyFrameArea.EditAlpha->Edit();
    alpha->selectAll();
    QTest::keyClicks(alpha, QStringLiteral("30"));
    ASSERT_TRUE(waitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Add a key frame at this time?")});
}

TEST_F(EditorKeyFrames, AddingSelectingAndRetiming) {
    TSlide* slide = slideWithBackground(10.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    // The second key frame goes to the project's second position.
    e.KeyFrameArea.AddKeyFrame(photo);
    ASSERT_EQ(photo->mKeyFrames.Count(), 2);
    EXPECT_DOUBLE_EQ(photo->mKeyFrames.GetItems(1)->time, 0.8);
    EXPECT_EQ(photo->mKeyFrames.getSelection(), 1);
    EXPECT_NEAR(e.TrackBar->Position(), 0.8 * (e.TrackBar->Max() - e.TrackBar->Min()), 1);
    EXPECT_EQ(e.mSelectedUpdate, 1);
    // After one at 0.95 the new one goes to 1 and the others make room. The
    // frame the seek asked for is let finish first: drawing picks the
    // current key frame by the clock, which would no longer be the moved one.
    e.RenderThread->renderOneFrameAndWait();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo->mKeyFrames.GetItems(1)->time = 0.95;
    }
    e.KeyFrameArea.AddKeyFrame(photo);
    ASSERT_EQ(photo->mKeyFrames.Count(), 3);
    EXPECT_NEAR(times(photo)[1], 0.87, 1e-9);
    EXPECT_DOUBLE_EQ(times(photo)[2], 1.0);
    // A tie between two key frames selects the earlier one.
    photo->mKeyFrames.GetItems(1)->time = 0.4;
    photo->mKeyFrames.GetItems(2)->time = 0.6;
    setBar(e, 0.5);
    e.KeyFrameArea.SelectKeyFrame(photo);
    EXPECT_EQ(photo->mKeyFrames.getSelection(), 1);
    // A typed time past the end lands just before the next key frame.
    e.mSelectedUpdate = 1;
    e.TimerOpenGLTimer();
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(1);
    photo->mKeyFrames.SetCurrent(1);
    e.KeyFrameArea.ShowEditKeyFrameTime();
    ASSERT_TRUE(!e.KeyFrameArea.EditKeyFrameTime->isHidden());
    EXPECT_EQ(e.KeyFrameArea.EditKeyFrame, photo->mKeyFrames.GetItems(1));
    e.KeyFrameArea.EditKeyFrameTime->setText(QStringLiteral("00:59.000"));
    e.KeyFrameArea.EditKeyFrameTime->setModified(true);
    e.KeyFrameArea.EditKeyFrameTimeKeyDown(Qt::Key_Return);
    EXPECT_FALSE(!e.KeyFrameArea.EditKeyFrameTime->isHidden());
    EXPECT_NEAR(times(photo)[1], 0.6 - 0.0001, 1e-9);
    EXPECT_EQ(e.KeyFrameArea.EditKeyFrame, nullptr);
    EXPECT_EQ(e.KeyFrameArea.LastEditKeyFrameTimeTop, -1);
    // Escape drops the typed time.
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(1);
    photo->mKeyFrames.SetCurrent(1);
    e.KeyFrameArea.ShowEditKeyFrameTime();
    e.KeyFrameArea.EditKeyFrameTime->setText(QStringLiteral("00:01.000"));
    e.KeyFrameArea.EditKeyFrameTime->setModified(true);
    e.KeyFrameArea.EditKeyFrameTimeKeyDown(Qt::Key_Escape);
    EXPECT_NEAR(times(photo)[1], 0.6 - 0.0001, 1e-9);
    // The first key frame has no time edit.
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(0);
    photo->mKeyFrames.SetCurrent(0);
    e.KeyFrameArea.ShowEditKeyFrameTime();
    EXPECT_FALSE(!e.KeyFrameArea.EditKeyFrameTime->isHidden());

    // Lengthening 10 s to 20 s halves every fraction.
    const auto before = times(photo);
    e.KeyFrameArea.AddSlideTimeWithoutOffsetKeyFrames(10.0);
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 20.0);
    for (size_t i = 1; i < before.size(); ++i)
        EXPECT_NEAR(times(photo)[i], before[i] / 2, 1e-9);
    EXPECT_TRUE(e.IsModified);
}

// The slide-time menu's items: the length changes by the item's time and
// the layer pages are told to refresh.
TEST_F(EditorKeyFrames, TheSlideTimeItemsChangeTheLengthAndRefreshThePages) {
    TSlide* slide = slideWithBackground(4.0);
    TFormEditor& e = open(false);
    const struct {
        const char* item;
        double length;
    } cases[] = {{"ItemSlideTimeMore1", 4.5}, {"ItemSlideTimeMore4", 9.5}, {"ItemSlideTimeLess3", 7.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto* item = e.findChild<QAction*>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr);
        e.mSelectedUpdate = 0;
        item->trigger();
        EXPECT_DOUBLE_EQ(slide->mTimeLength, c.length);
        EXPECT_EQ(e.mSelectedUpdate, 1);
    }
}

TEST_F(EditorKeyFrames, MakingTheWindowSchedulesNoWrite) {
    slideWithBackground(2.0);
    TFormEditor& e = open(false);
    for (QTimer* t :
         {e.TimerUpdateKeyFrame, e.TimerUpdateText, e.TimerUpdate3dText, e.TimerUpdateShape, e.TimerHelper})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
}

TEST_F(EditorKeyFrames, ZeroLengthChangesNothing) {
    TSlide* slide = slideWithBackground(2.0);
    auto* photo = add<TVeyLayerImage>(slide);
    auto k = std::make_unique<TKeyFrame>();
    k->time = 0.5;
    photo->mKeyFrames.Add(std::move(k));
    TFormEditor& e = open(false);
    e.EditDurationTransition->SetMinValue(0);
    e.EditDurationTransition->SetValue(0);
    e.KeyFrameArea.AddSlideTimeWithoutOffsetKeyFrames(-2.0);
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 2.0);
    EXPECT_DOUBLE_EQ(photo->mKeyFrames.GetItems(1)->time, 0.5);
}

TEST_F(EditorKeyFrames, PasteCorrectsByKind) {
    TSlide* slide = slideWithBackground(4.0);
    auto* camera = add<TLayerCamera>(slide);
    auto* photo = add<TVeyLayerImage>(slide);
    auto* mask = add<TVeyLayerMask>(slide);
    auto* text = add<TVeyLayerText>(slide);
    auto* text3d = add<TVeyLayer3DText>(slide);
    auto* anim = add<TVeyLayerAnimText>(slide);
    TFormEditor& e = open();
    auto copyFrom = [&](TLayer* L, std::function<void(TKeyFrame&)> Set) {
        Set(*L->mKeyFrames.GetCurrent());
        show(e, slide, L);
        QTest::mouseClick(e.KeyFrameArea.ButtonCopyKeyFrame, Qt::LeftButton);
        ASSERT_TRUE(KeyFrameClipboard);
    };
    auto pasteTo = [&](TLayer* L) -> TKeyFrame& {
        L->mKeyFrames.GetCurrent()->Assign(nullptr);
        show(e, slide, L);
        QTest::mouseClick(e.KeyFrameArea.ButtonPasteKeyFrame, Qt::LeftButton);
        return *L->mKeyFrames.GetCurrent();
    };
    // Camera to photo: rotation and X/Y translation only.
    copyFrom(camera, [](TKeyFrame& k) {
        for (int i = 0; i < SizeOfKeyFrameState; ++i)
            k.KeyFrameValue[size_t(i)] = 7;
    });
    const TKeyFrame& p = pasteTo(photo);
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        EXPECT_EQ(p.KeyFrameValue[size_t(i)] == 7, i <= KeyFrameValueTranslateY) << "value " << i;
    // Camera to camera: everything but the time.
    camera->mKeyFrames.GetCurrent()->time = 0;
    TKeyFrame& c = pasteTo(camera);
    EXPECT_EQ(c.KeyFrameValue[KeyFrameValueBlur], 7);
    EXPECT_EQ(c.time, 0);
    // Photo to mask: tilt and mask placement reset.
    copyFrom(photo, [](TKeyFrame& k) {
        k.KeyFrameValue[KeyFrameValueAngleOYZ] = 20;
        k.KeyFrameValue[KeyFrameValueAngleOXZ] = 30;
        k.KeyFrameValue[KeyFrameValueMaskPosX] = 0.1;
        k.KeyFrameValue[KeyFrameValueMaskScaleY] = 3;
        k.KeyFrameValue[KeyFrameValueAlpha] = 0.25;
    });
    const TKeyFrame& m = pasteTo(mask);
    EXPECT_EQ(m.KeyFrameValue[KeyFrameValueAngleOYZ], 0);
    EXPECT_EQ(m.KeyFrameValue[KeyFrameValueAngleOXZ], 0);
    EXPECT_EQ(m.KeyFrameValue[KeyFrameValueMaskPosX], 0.5);
    EXPECT_EQ(m.KeyFrameValue[KeyFrameValueMaskScaleY], 1);
    EXPECT_EQ(m.KeyFrameValue[KeyFrameValueAlpha], 0.25);
    // 2-D text to 3-D text halves the scale; the way back doubles it.
    copyFrom(text, [](TKeyFrame& k) {
        k.KeyFrameValue[KeyFrameValueScaleX] = k.KeyFrameValue[KeyFrameValueScaleY] = 2;
    });
    const TKeyFrame& t3 = pasteTo(text3d);
    EXPECT_DOUBLE_EQ(t3.KeyFrameValue[KeyFrameValueScaleX], 1);
    EXPECT_DOUBLE_EQ(t3.KeyFrameValue[KeyFrameValueShadowContur], 1.2);
    copyFrom(text3d, [](TKeyFrame&) {});
    EXPECT_DOUBLE_EQ(pasteTo(text).KeyFrameValue[KeyFrameValueScaleY], 2);
    // 3-D text to animated text: neither lighting nor form.
    text3d->fUseLighting = true;
    text3d->fForm = TLayerTextFormIzgib;
    const int animForm = anim->mForm;
    copyFrom(text3d, [](TKeyFrame&) {});
    pasteTo(anim);
    EXPECT_EQ(anim->mForm, animForm);
}

TEST_F(EditorKeyFrames, ResetAndDelete) {
    TSlide* slide = slideWithBackground(4.0);
    auto* rect = add<TVeyLayerRectangle>(slide);
    TFormEditor& e = open();
    show(e, slide, rect);
    rect->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueScaleX] = 5;
    answers = {kYes};
    QTest::mouseClick(e.KeyFrameArea.ButtonClearKeyFrame, Qt::LeftButton);
    EXPECT_EQ(rect->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueScaleX], 2.0);
    EXPECT_EQ(rect->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueScaleY], 2.0);

    e.KeyFrameArea.AddKeyFrame(rect);
    e.KeyFrameArea.AddKeyFrame(rect);
    show(e, slide, rect);
    ASSERT_EQ(e.KeyFrameArea.ListBoxKeyFrames->count(), 3);
    // Row 0 is never deleted, though the question is asked and recorded.
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(0);
    const int records = e.HistoryManager->Count();
    answers = {kYes};
    QTest::mouseClick(e.KeyFrameArea.ButtonDelKeyFrame, Qt::LeftButton);
    EXPECT_EQ(rect->mKeyFrames.Count(), 3);
    EXPECT_EQ(e.HistoryManager->Count(), records + 1);
    // The last row moves the selection up before it goes.
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(2);
    answers = {kYes};
    QTest::mouseClick(e.KeyFrameArea.ButtonDelKeyFrame, Qt::LeftButton);
    EXPECT_EQ(rect->mKeyFrames.Count(), 2);
    EXPECT_EQ(e.KeyFrameArea.ListBoxKeyFrames->currentRow(), 1);
    // No keeps it.
    answers = {kNo};
    QTest::mouseClick(e.KeyFrameArea.ButtonDelKeyFrame, Qt::LeftButton);
    EXPECT_EQ(rect->mKeyFrames.Count(), 2);
}

// A double click on the position bar adds a key frame where the bar stands;
// the easing box, stepped with the arrow key, sets the whole layer's easing.
TEST_F(EditorKeyFrames, BarDoubleClickAddsAKeyFrameAndTheEasingBoxSetsTheLayersEasing) {
    TSlide* slide = slideWithBackground(4.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    setBar(e, 0.5);
    const int before = photo->mKeyFrames.Count();
    QTest::mouseDClick(e.TrackBar, Qt::LeftButton);
    EXPECT_EQ(photo->mKeyFrames.Count(), before + 1);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageAnimation);

    QComboBox* box = e.KeyFrameArea.ComboBoxAnimation1;
    ASSERT_TRUE(waitFor([&] { return box->isEnabled(); }));
    box->setCurrentIndex(1);
    const int records = e.HistoryManager->Count();
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), 2);
    const TRynEasingMode bounce = em_BounceOut; // "Выталкивание"
    EXPECT_EQ(photo->mKeyFrames.animation.mMode, bounce);
    for (const TAnimationValue& value : photo->mKeyFrames.KeyFrameValue)
        EXPECT_EQ(value.mMode, bounce);
    EXPECT_EQ(e.HistoryManager->Count(), records + 1);
}

TEST_F(EditorKeyFrames, EditsAreDebouncedAndBetweenKeyFramesAsk) {
    TSlide* slide = slideWithBackground(4.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    ASSERT_FALSE(e.UpdatingKeyFrame);
    const int records = e.HistoryManager->Count();
    for (int v : {10, 20, 30, 40, 50})
        e.KeyFrameArea.EditAlpha->Edit()->setText(QString::number(v) + QStringLiteral("%"));
    EXPECT_TRUE(e.TimerUpdateKeyFrame->isActive());
    EXPECT_DOUBLE_EQ(photo->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAlpha], 1.0)
        << "nothing written yet";
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateKeyFrame->isActive(); }));
    EXPECT_DOUBLE_EQ(photo->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAlpha], 0.5);
    EXPECT_EQ(e.HistoryManager->Count(), records + 1) << "one snapshot for the burst";
    // A minus typed over the degree edit's value: "-" alone stays as typed
    // and schedules nothing; "-40" left at once with Tab is stored. "-" alone
    // left at once gives back the value it replaced.
    e.PageControl->setCurrentWidget(e.PageAnimation);
    QLineEdit* rotate = e.KeyFrameArea.EditRotate->Edit();
    const auto angle = [&] { return photo->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAngleOXY]; };
    rotate->setFocus();
    ASSERT_TRUE(waitFor([&] { return rotate->hasFocus(); }));
    rotate->selectAll();
    QTest::keyClicks(rotate, QStringLiteral("-"));
    EXPECT_EQ(rotate->text(), QStringLiteral("-°"));
    EXPECT_FALSE(e.TimerUpdateKeyFrame->isActive());
    QTest::keyClicks(rotate, QStringLiteral("40"));
    EXPECT_EQ(rotate->text(), QStringLiteral("-40°"));
    EXPECT_TRUE(e.TimerUpdateKeyFrame->isActive());
    QTest::keyClick(rotate, Qt::Key_Tab);
    EXPECT_FALSE(rotate->hasFocus()) << "Tab leaves the field";
    EXPECT_EQ(rotate->text(), QStringLiteral("-40°"));
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateKeyFrame->isActive(); }));
    EXPECT_DOUBLE_EQ(angle(), -40);
    rotate->setFocus();
    ASSERT_TRUE(waitFor([&] { return rotate->hasFocus(); }));
    rotate->selectAll();
    QTest::keyClicks(rotate, QStringLiteral("-"));
    QTest::keyClick(rotate, Qt::Key_Tab);
    EXPECT_FALSE(rotate->hasFocus()) << "Tab leaves the field";
    EXPECT_EQ(rotate->text(), QStringLiteral("-40°"));
    EXPECT_FALSE(e.TimerUpdateKeyFrame->isActive());
    EXPECT_DOUBLE_EQ(angle(), -40);
    e.KeyFrameArea.EditRotate->SetText(QStringLiteral("0"));
    // Position in per cent of the half screen.
    e.KeyFrameArea.EditPosLayerX->Edit()->setText(QStringLiteral("50"));
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateKeyFrame->isActive(); }));
    EXPECT_NEAR(photo->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueTranslateX], 4.2, 1e-9);
    // Shadow tick shows 80 %, untick 0 %.
    e.KeyFrameArea.CheckBoxShadow->click();
    EXPECT_EQ(e.KeyFrameArea.EditAlphaShadow->Text(), QStringLiteral("80%"));
    e.KeyFrameArea.CheckBoxShadow->click();
    EXPECT_EQ(e.KeyFrameArea.EditAlphaShadow->Text(), QStringLiteral("0%"));
    // Filling the page schedules nothing.
    e.TimerUpdateKeyFrame->stop();
    e.UpdatingKeyFrame = true;
    e.KeyFrameArea.TrackBarAlphaShadow->setValue(33);
    e.UpdatingKeyFrame = false;
    EXPECT_FALSE(e.TimerUpdateKeyFrame->isActive());
    EXPECT_EQ(e.KeyFrameArea.EditAlphaShadow->Text(), QStringLiteral("0%"));

    // Between key frames: Yes adds one and writes into it. Drawing picks the
    // current key frame by the clock, so each frame asked for is let finish
    // before the test moves the selection itself.
    e.KeyFrameArea.AddKeyFrame(photo);
    e.RenderThread->renderOneFrameAndWait();
    photo->mKeyFrames.SetCurrent(-1);
    setBar(e, 0.4);
    e.KeyFrameArea.EditAlpha->Edit()->setText(QStringLiteral("30%"));
    answers = {kYes};
    e.KeyFrameArea.ComponentsToKeyFrame();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.last(), MSG_QUE_ADD_KEYFRAME);
    ASSERT_EQ(photo->mKeyFrames.Count(), 3);
    EXPECT_DOUBLE_EQ(photo->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueAlpha], 0.3);
    // No selects the nearest and drops the edit.
    e.RenderThread->renderOneFrameAndWait();
    photo->mKeyFrames.SetCurrent(-1);
    setBar(e, 0.75);
    e.KeyFrameArea.EditAlpha->Edit()->setText(QStringLiteral("90%"));
    e.TimerUpdateKeyFrame->stop();
    answers = {kNo};
    e.KeyFrameArea.ComponentsToKeyFrame();
    e.RenderThread->renderOneFrameAndWait();
    EXPECT_EQ(photo->mKeyFrames.Count(), 3);
    EXPECT_EQ(photo->mKeyFrames.getSelection(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(photo->mKeyFrames.GetItems(i)->KeyFrameValue[KeyFrameValueAlpha], 0.9);
}

// A value typed and left at once for another layer's row of the list is
// written into the layer it was typed for, before the click selects the
// other layer and the page is filled from it; after Tab it is written too.
TEST_F(EditorKeyFrames, AValueTypedAndLeftAtOnceStaysWithItsLayer) {
    TSlide* slide = slideWithBackground(4.0);
    auto* first = add<TVeyLayerImage>(slide);
    auto* second = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    e.PageControl->setCurrentWidget(e.PageAnimation);
    ASSERT_TRUE(clickLayerRow(first));
    ASSERT_TRUE(waitFor([&] { return e.mSelectedLayer == 1; }));
    QLineEdit* alpha = e.KeyFrameArea.EditAlpha->Edit();
    const auto alphaOf = [](TLayer* L) {
        return L->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha];
    };

    alpha->setFocus();
    ASSERT_TRUE(waitFor([&] { return alpha->hasFocus(); }));
    alpha->selectAll();
    QTest::keyClicks(alpha, QStringLiteral("30"));
    ASSERT_TRUE(e.TimerUpdateKeyFrame->isActive()) << "left before the timer";
    ASSERT_TRUE(clickLayerRow(second));
    EXPECT_DOUBLE_EQ(alphaOf(first), 0.3) << "the typed value went with its layer";
    ASSERT_TRUE(waitFor([&] { return e.mSelectedLayer == 2; }));
    EXPECT_DOUBLE_EQ(alphaOf(second), 1.0) << "the other layer is left alone";
    EXPECT_EQ(e.KeyFrameArea.EditAlpha->Text(), QStringLiteral("100%")) << "the page shows the other layer";

    alpha->setFocus();
    ASSERT_TRUE(waitFor([&] { return alpha->hasFocus(); }));
    alpha->selectAll();
    QTest::keyClicks(alpha, QStringLiteral("45"));
    QTest::keyClick(alpha, Qt::Key_Tab);
    EXPECT_TRUE(waitFor([&] { return std::abs(alphaOf(second) - 0.45) < 1e-9; }));
    EXPECT_DOUBLE_EQ(alphaOf(first), 0.3);
}

TEST_F(EditorKeyFrames, ValueTableShownThenWrittenBack) {
    TSlide* slide = slideWithBackground(4.0);
    auto* photo = add<TVeyLayerImage>(slide);
    auto* camera = add<TLayerCamera>(slide);
    auto* text3d = add<TVeyLayer3DText>(slide);
    auto* anim = add<TVeyLayerAnimText>(slide);
    TFormEditor& e = open();
    // Values the page can only show rounded survive being shown and written back.
    TKeyFrame& k = *photo->mKeyFrames.GetCurrent();
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        k.KeyFrameValue[size_t(i)] = 0.1234 * (i + 1);
    k.KeyFrameValue[KeyFrameValueShadowColorW] = 0.4567;
    k.KeyFrameValue[KeyFrameValueAlpha] = 0.6789;
    k.KeyFrameValue[KeyFrameValueBorder] = 1.0777;
    k.KeyFrameValue[KeyFrameValueShadowContur] = 1.3333;
    photo->mCenterPosX = 0.3333f;
    const auto before = k.KeyFrameValue;
    show(e, slide, photo);
    e.KeyFrameArea.ComponentsToKeyFrame();
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        EXPECT_EQ(k.KeyFrameValue[size_t(i)], before[size_t(i)]) << "value " << i;
    EXPECT_FLOAT_EQ(photo->mCenterPosX, 0.3333f);
    // An edited row takes the typed value; the rest stay.
    e.KeyFrameArea.EditAlpha->SetText(QStringLiteral("30%"));
    e.KeyFrameArea.EditRotateY->SetText(QStringLiteral("15°"));
    e.KeyFrameArea.ComponentsToKeyFrame();
    EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAlpha], 0.3);
    EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAngleOYZ], -15);
    EXPECT_EQ(k.KeyFrameValue[KeyFrameValueScaleX], before[KeyFrameValueScaleX]);

    // Camera distance: 8 shows -50 %, 25 % stores -1.
    camera->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueTranslateZ] = 8;
    show(e, slide, camera);
    EXPECT_EQ(e.KeyFrameArea.EditCameraScaleZ->Text(), QStringLiteral("-50%"));
    EXPECT_EQ(e.KeyFrameArea.TrackBarCameraScaleZ->value(), -50);
    e.KeyFrameArea.EditCameraScaleZ->SetText(QStringLiteral("25%"));
    e.KeyFrameArea.ComponentsToKeyFrame();
    EXPECT_DOUBLE_EQ(camera->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueTranslateZ], -1);

    // 3-D text: border 1.08 shows 1 and stays; animated text's 1.5 stays.
    text3d->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueBorder] = 1.08;
    show(e, slide, text3d);
    EXPECT_EQ(e.KeyFrameArea.EditSizeBorder->Text(), QStringLiteral("1%"));
    e.KeyFrameArea.ComponentsToKeyFrame();
    EXPECT_DOUBLE_EQ(text3d->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueBorder], 1.08);
    anim->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueBorder] = 1.5;
    show(e, slide, anim);
    for (int i = 0; i < 3; ++i)
        e.KeyFrameArea.ComponentsToKeyFrame();
    EXPECT_DOUBLE_EQ(anim->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueBorder], 1.5);
}

// Every value of a key frame the Animation page edits has its control in the
// page's one table, a live control of the window; the enable groups found
// by name when the window is made are complete.
TEST_F(EditorKeyFrames, EveryPageValueHasItsControl) {
    TFormEditor& e = open(false);
    // The values no control of the page edits.
    const std::set<int> notOnThePage = {
        KeyFrameValueScaleZ,  KeyFrameValueAlphaImage, KeyFrameValueShadowVecZ, KeyFrameValueConturX,
        KeyFrameValueConturY, KeyFrameValueColorX,     KeyFrameValueColorY,     KeyFrameValueColorZ,
        KeyFrameValueColorZX, KeyFrameValueColorZY,    KeyFrameValueColorZZ,    KeyFrameValueBlur};
    std::set<int> covered;
    for (const TKeyFrameControl& c : e.KeyFrameArea.KeyFrameControls) {
        ASSERT_NE(c.Control, nullptr) << "value " << c.Value;
        EXPECT_EQ(e.findChild<QObject*>(c.Control->objectName()), c.Control)
            << c.Control->objectName().toStdString();
        const bool paired = c.Kind == TKeyFrameControl::kcSpinTrack ||
                            c.Kind == TKeyFrameControl::kcTrackSpin || c.Kind == TKeyFrameControl::kcCameraZ;
        EXPECT_EQ(c.Track != nullptr, paired) << c.Control->objectName().toStdString();
        covered.insert(c.Value);
        if (c.Kind == TKeyFrameControl::kcSwatch) covered.insert({c.Value + 1, c.Value + 2});
    }
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        EXPECT_NE(covered.count(i), notOnThePage.count(i)) << "value " << i;
    EXPECT_TRUE(e.KeyFrameArea.MissingControls.isEmpty())
        << e.KeyFrameArea.MissingControls.join(QLatin1Char(' ')).toStdString();
}

TEST_F(EditorKeyFrames, SpinStepsAndMirrors) {
    TSlide* slide = slideWithBackground(4.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    e.KeyFrameArea.EditAlpha->SetText(QStringLiteral("0%"));
    QTest::keyClick(e.KeyFrameArea.EditAlpha->Edit(), Qt::Key_Down);
    EXPECT_EQ(e.KeyFrameArea.EditAlpha->Text(), QStringLiteral("0%"));
    e.KeyFrameArea.EditKKContrast->SetText(QStringLiteral("0%"));
    QTest::keyClick(e.KeyFrameArea.EditKKContrast->Edit(), Qt::Key_Down);
    EXPECT_EQ(e.KeyFrameArea.EditKKContrast->Text(), QStringLiteral("-1%"));
    e.KeyFrameArea.EditRotate->SetText(QStringLiteral("0°"));
    QTest::keyClick(e.KeyFrameArea.EditRotate->Edit(), Qt::Key_Down);
    EXPECT_EQ(e.KeyFrameArea.EditRotate->Text(), QStringLiteral("-1°"));
    e.KeyFrameArea.EditAlpha->SetText(QStringLiteral("100%"));
    QTest::keyClick(e.KeyFrameArea.EditAlpha->Edit(), Qt::Key_Up);
    EXPECT_EQ(e.KeyFrameArea.EditAlpha->Text(), QStringLiteral("100%"));
    e.KeyFrameArea.EditScaleX->SetText(QStringLiteral("5000%")); // no range
    QTest::keyClick(e.KeyFrameArea.EditScaleX->Edit(), Qt::Key_Up);
    EXPECT_EQ(e.KeyFrameArea.EditScaleX->Text(), QStringLiteral("5001%"));
    EXPECT_TRUE(e.TimerUpdateKeyFrame->isActive()) << "a step is a change";
    e.TimerUpdateKeyFrame->stop();
    e.KeyFrameArea.TrackBarCameraRotate->setValue(-45);
    EXPECT_EQ(e.KeyFrameArea.EditCameraRotate->Text(), QStringLiteral("-45°"));
    e.KeyFrameArea.TrackBarKKVibrance->setValue(12);
    EXPECT_EQ(e.KeyFrameArea.EditKKVibrance->Text(), QStringLiteral("12%"));
}

TEST_F(EditorKeyFrames, TypedPositionMovesTheLayerInThePreview) {
    TSlide* slide = slideWithBackground(4.0);
    auto rect = std::make_unique<TVeyLayerRectangle>();
    rect->BackgroundData->SingleColor = 0x0000FF; // red in the low byte
    rect->UpdateTexture(SlideContainer.get(), true);
    auto* r = add(slide, std::move(rect));
    TFormEditor& e = open();
    show(e, slide, r);
    // The middle of the red run on the middle row of the slide's viewport.
    auto redCentre = [&] {
        const QImage frame = e.PanelPlayer->Frame();
        const TRenderThread& t = *e.RenderThread;
        const int y = frame.height() - t.mY - t.mHeight / 2;
        int sum = 0, count = 0;
        for (int x = t.mX; x < t.mX + t.mWidth; ++x) {
            if (!frame.valid(x, y)) continue;
            const QColor c = frame.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) sum += x, ++count;
        }
        return count ? double(sum) / count - t.mX : -1.0;
    };
    // A paused preview draws only the frames asked for: ask until the
    // rectangle's texture is in.
    ASSERT_TRUE(waitFor([&] {
        return frameAfter([&] { e.RenderThread->renderOneFrameAndStop(); }) && redCentre() > 0;
    })) << "the rectangle is drawn";
    const double before = redCentre();
    const int width = e.RenderThread->mWidth;
    e.KeyFrameArea.EditPosLayerX->Edit()->setText(QStringLiteral("10"));
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateKeyFrame->isActive(); }));
    EXPECT_NEAR(r->mKeyFrames.GetCurrent()->KeyFrameValue[KeyFrameValueTranslateX], 0.84, 1e-9);
    EXPECT_TRUE(waitFor([&] {
        return frameAfter([&] { e.RenderThread->renderOneFrameAndStop(); }) &&
               redCentre() > before + width * 0.02;
    })) << "moved right: "
        << before << " -> " << redCentre() << " of " << width;
}

TEST_F(EditorKeyFrames, ToolState) {
    TSlide* slide = slideWithBackground(4.0);
    auto* camera = add<TLayerCamera>(slide);
    auto* a = add<TVeyLayerImage>(slide);
    auto* b = add<TVeyLayerImage>(slide);
    add<TLayerRamka>(slide);
    TFormEditor& e = open();
    e.KeyFrameArea.LayerListRow = [] { return 0; };
    auto indexOf = [&](TLayer* L) {
        for (int i = 0; i < slide->Count(); ++i)
            if (slide->GetItems(i) == L) return i;
        return -1;
    };
    ASSERT_EQ(indexOf(camera), 1);
    ASSERT_LT(indexOf(a), indexOf(b));
    select(slide, b); // just under the frame
    e.KeyFrameArea.UpdateButtonsState();
    EXPECT_FALSE(e.KeyFrameArea.ButtonMoveTop->isEnabled());
    EXPECT_TRUE(e.KeyFrameArea.ButtonMoveBottom->isEnabled());
    select(slide, a); // position 2, above the camera
    e.KeyFrameArea.UpdateButtonsState();
    EXPECT_TRUE(e.KeyFrameArea.ButtonMoveTop->isEnabled());
    EXPECT_FALSE(e.KeyFrameArea.ButtonMoveBottom->isEnabled());
    EXPECT_TRUE(e.ButtonDelete->isEnabled());

    slide->UseCamera = true;
    e.KeyFrameArea.UpdateCameraModeControls(false);
    EXPECT_FALSE(e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageSlide)));
    EXPECT_FALSE(e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageLayer)));
    EXPECT_TRUE(e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageAnimation)));
    EXPECT_TRUE(e.PageControl->tabBar()->styleSheet().contains(QStringLiteral("150px")));
    // The caption, or its hint when the tool bar is too narrow for it.
    const QString caption =
        e.ButtonCameraMode->text().isEmpty() ? e.ButtonCameraMode->toolTip() : e.ButtonCameraMode->text();
    EXPECT_EQ(caption, QStringLiteral("Управление слоями"));
    e.KeyFrameArea.UpdateButtonsState();
    EXPECT_FALSE(e.ButtonAddLayer->isEnabled());
    slide->UseCamera = false;
    e.KeyFrameArea.UpdateCameraModeControls(false);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageSlide);

    e.PanelPlayerTop->setFixedWidth(700);
    e.KeyFrameArea.PanelPlayerTopResize();
    EXPECT_EQ(e.ButtonCameraMode->width(), 40);
    EXPECT_EQ(e.ButtonCameraMode->toolTip(), QStringLiteral("Управление камерой"));
    EXPECT_EQ(e.ButtonSnowMode->width(), 40);
    EXPECT_EQ(e.ButtonAddLayer->width(), 152);
    EXPECT_FALSE(e.ButtonAddLayer->text().isEmpty());

    // The rightmost 80 pixels of row 0 select it without a time edit.
    e.KeyFrameArea.AddKeyFrame(a);
    show(e, slide, a);
    e.PageControl->setCurrentWidget(e.PageAnimation);
    e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(0);
    const QRect row0 =
        e.KeyFrameArea.ListBoxKeyFrames->visualItemRect(e.KeyFrameArea.ListBoxKeyFrames->item(0));
    QCursor::setPos(e.KeyFrameArea.ListBoxKeyFrames->viewport()->mapToGlobal(
        QPoint(row0.right() - 10, row0.center().y())));
    e.KeyFrameArea.ListBoxKeyFramesClick(e.KeyFrameArea.ListBoxKeyFrames);
    e.RenderThread->renderOneFrameAndWait(); // the frame at the new time picks the key frame
    EXPECT_EQ(a->mKeyFrames.getSelection(), 0);
    EXPECT_FALSE(!e.KeyFrameArea.EditKeyFrameTime->isHidden());
}

TEST_F(EditorKeyFrames, ChangesWhileThePreviewPlays) {
    // Long enough that the preview still plays when the rounds end on a busy machine.
    TSlide* slide = slideWithBackground(120.0);
    auto* photo = add<TVeyLayerImage>(slide);
    TFormEditor& e = open();
    show(e, slide, photo);
    e.ButtonPlayClick(e.ButtonPlay);
    select(slide, photo); // playing deselects
    answers.clear();
    int resets = 0;
    for (int i = 0; i < 200; ++i) {
        photo->mKeyFrames.SetCurrent(photo->mKeyFrames.Count() - 1);
        e.KeyFrameArea.AddKeyFrame(photo);
        if (i % 3 == 0) {
            answers = {kYes};
            const int before = int(asked.size());
            e.KeyFrameArea.ButtonClearKeyFrameClick(e.KeyFrameArea.ButtonClearKeyFrame);
            resets += int(asked.size()) - before;
        }
        if (photo->mKeyFrames.Count() > 4) {
            e.mSelectedUpdate = 1;
            e.TimerOpenGLTimer(); // the list shows the key frames
            e.KeyFrameArea.ListBoxKeyFrames->setCurrentRow(
                1 + i % (e.KeyFrameArea.ListBoxKeyFrames->count() - 1));
            answers = {kYes};
            e.KeyFrameArea.ButtonDelKeyFrameClick();
        }
        QCoreApplication::processEvents();
    }
    EXPECT_LE(photo->mKeyFrames.Count(), 5);
    EXPECT_GT(resets, 0);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_TRUE(nextFrame());
}

} // namespace
