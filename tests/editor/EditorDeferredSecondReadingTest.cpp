// The editor's deferred writes and small commands read a second time and
// driven as a user drives them, in English and German: the slide and
// transition lengths typed and left at once, the "+" buttons' time menu, the
// four mask arrows and the mask zoom on the Animation page, and moving a
// layer down.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "EffectsAndCropData.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "QzSpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace {

using editortest::waitFor;

class EditorDeferredSecondReading : public editortest::EditorFixture {
protected:
    int records() const { return editor->HistoryManager->Count(); }
    static void typeOver(TsQzDecimalSpinEdit* Edit, const QString& Text) {
        QLineEdit* line = Edit->Edit();
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, Text);
    }
};

// The slide's length typed and left at once with Tab, the transition's
// typed and left at once by a click on the preview: both are kept (not
// waiting for the timer), as one undo step each.
TEST_F(EditorDeferredSecondReading, LengthsTypedAndLeftAtOnceAreKept) {
    struct Case {
        int Language;
        const char* Slide;
        const char* Transition;
    };
    for (const Case& c : {Case{0, "6.5", "1.5"}, Case{2, "6,5", "1,5"}}) {
        SCOPED_TRACE(c.Slide);
        wctest::LanguageScope scope(c.Language);
        TSlide* slide = slideWithBackground(4.0);
        slide->mAnimationLength = 1.0;
        slide->mAnimation = saAlphaNew;
        TFormEditor& e = openActive();
        e.PageControl->setCurrentWidget(e.PageSlide);
        ASSERT_TRUE(waitFor([&] { return e.EditDurationSlide->isVisible(); }));
        const int before = records();
        typeOver(e.EditDurationSlide, QString::fromLatin1(c.Slide));
        QTest::keyClick(e.EditDurationSlide->Edit(), Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(slide->mTimeLength, 6.5);
        EXPECT_EQ(records(), before + 1);
        typeOver(e.EditDurationTransition, QString::fromLatin1(c.Transition));
        QTest::mouseClick(e.PanelPlayer, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_DOUBLE_EQ(slide->mAnimationLength, 1.5);
        EXPECT_EQ(records(), before + 2);
        EXPECT_TRUE(e.IsModified);
        editor.reset();
    }
}

// Both "+" buttons pop the same time menu up at the slide length's button;
// "+ 1 сек." from it makes a 4 s slide 5 s long; Esc changes nothing.
TEST_F(EditorDeferredSecondReading, TheTimeButtonsMenuOpensAtTheSlideButton) {
    TSlide* slide = slideWithBackground(4.0);
    TFormEditor& e = openActive();
    e.PageControl->setCurrentWidget(e.PageSlide);
    ASSERT_TRUE(waitFor([&] { return e.ButtonAddAnimTime->isVisible(); }));
    QMenu* menu = e.PagesArea.PopupMenuSlideTime;
    const QPoint corner = e.ButtonAddSlideTime->mapToGlobal(e.ButtonAddSlideTime->rect().bottomLeft());
    for (QPushButton* b : {e.ButtonAddAnimTime, e.ButtonAddSlideTime}) {
        SCOPED_TRACE(qPrintable(b->objectName()));
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        // At the corner, moved left only as far as the screen's edge asks.
        const QRect screen = b->screen()->geometry();
        EXPECT_EQ(menu->y(), corner.y());
        EXPECT_EQ(menu->x(), std::min(corner.x(), screen.right() + 1 - menu->width()));
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }));
    }
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 4.0);
    QTest::mouseClick(e.ButtonAddSlideTime, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    QMenu* more = menu->findChild<QMenu*>(QStringLiteral("ItemSlideTimeMore"));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(more->menuAction()).center());
    ASSERT_TRUE(waitFor([&] { return more->isVisible(); }));
    QAction* oneSecond = more->findChild<QAction*>(QStringLiteral("ItemSlideTimeMore2"));
    ASSERT_NE(oneSecond, nullptr);
    QTest::mouseClick(more, Qt::LeftButton, {}, more->actionGeometry(oneSecond).center());
    EXPECT_NEAR(slide->mTimeLength, 5.0, 1e-9);
}

// The Animation page's mask arrows move the mask 5 points of the picture
// each (up: y - 5, down: y + 5, left: x - 5, right: x + 5) in the current key
// frame; "Увеличить маску" makes it 1.08 times as large.
TEST_F(EditorDeferredSecondReading, MaskArrowsAndZoomClickedMoveTheKeyFramesMask) {
    wctest::LanguageScope scope(2);
    TSlide* slide = slideWithBackground(4.0);
    auto layer = std::make_unique<TVeyLayerImage>();
    TVeyLayerImage* photo = layer.get();
    photo->EffectsAndCropData->FileName = picture(QStringLiteral("p.png"), Qt::red);
    const QString maskFile = picture(QStringLiteral("m.png"), Qt::white);
    for (int gpu : {0, 1}) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        photo->mMaskId[gpu] = TextureContainerGroups[size_t(gpu)]->loadTexture(
            maskFile, 9987, 9729, 33071, 5121, false, 0, 6406, w, h, w2, h2);
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrame* k = photo->mKeyFrames.GetItems(0);
        k->KeyFrameValue[KeyFrameValueMaskPosX] = 0.5;
        k->KeyFrameValue[KeyFrameValueMaskPosY] = 0.5;
        k->KeyFrameValue[KeyFrameValueMaskScaleX] = 1;
        k->KeyFrameValue[KeyFrameValueMaskScaleY] = 1;
        photo->mKeyFrames.SetCurrent(0);
        slide->Add(std::move(layer));
    }
    TFormEditor& e = openActive();
    ASSERT_TRUE(clickLayerRow(photo));
    ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == photo; }));
    e.PageControl->setCurrentWidget(e.PageAnimation);
    TEditorPagesArea& p = e.PagesArea;
    ASSERT_TRUE(waitFor([&] { return p.ButtonMask1->isVisible() && p.ButtonMask1->isEnabled(); }));
    // The page shows the layer (the tick's refill has run) before the clicks.
    ASSERT_TRUE(waitFor([&] { return !(e.mSelectedUpdate == 1); }));
    const TKeyFrame* k = photo->mKeyFrames.GetItems(0);
    auto mask = [&](TKeyFrameValues V) { return k->KeyFrameValue[V]; };
    struct Step {
        QPushButton* Button;
        double X, Y;
    };
    for (const Step& s :
         {Step{p.ButtonMask1, 0.5, 0.45}, Step{p.ButtonMask3, 0.45, 0.45}, Step{p.ButtonMask2, 0.45, 0.5},
          Step{p.ButtonMask4, 0.5, 0.5}, Step{p.ButtonMask4, 0.55, 0.5}}) {
        SCOPED_TRACE(qPrintable(s.Button->toolTip()));
        QTest::mouseClick(s.Button, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] {
            return std::abs(mask(KeyFrameValueMaskPosX) - s.X) < 1e-9 &&
                   std::abs(mask(KeyFrameValueMaskPosY) - s.Y) < 1e-9;
        })) << mask(KeyFrameValueMaskPosX)
            << ' ' << mask(KeyFrameValueMaskPosY);
    }
    const int before = records();
    QTest::mouseClick(p.ButtonMaskZoom1, Qt::LeftButton);
    EXPECT_NEAR(mask(KeyFrameValueMaskScaleX), 1.08, 1e-9);
    EXPECT_NEAR(mask(KeyFrameValueMaskScaleY), 1.08, 1e-9);
    EXPECT_EQ(records(), before + 1);
    QTest::mouseClick(p.ButtonMaskZoom2, Qt::LeftButton);
    EXPECT_NEAR(mask(KeyFrameValueMaskScaleX), 1.0, 1e-9);
    EXPECT_EQ(records(), before + 2);
}

// "Переместить ниже" clicked moves the selected layer one step back, as one
// undo step.
TEST_F(EditorDeferredSecondReading, MoveDownClickedMovesTheLayerOneStepBack) {
    TSlide* slide = slideWithBackground(4.0);
    TLayer *lower = nullptr, *upper = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        lower = AddRectangleLayer(slide, nullptr);
        upper = AddEllipseLayer(slide, nullptr);
    }
    TFormEditor& e = openActive();
    ASSERT_TRUE(clickLayerRow(upper));
    ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == upper; }));
    QPushButton* down = e.KeyFrameArea.ButtonMoveBottom;
    ASSERT_TRUE(waitFor([&] { return down->isVisible() && down->isEnabled(); }));
    ASSERT_LT(slide->IndexOf(lower), slide->IndexOf(upper));
    const int before = records();
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_LT(slide->IndexOf(upper), slide->IndexOf(lower));
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(e.IsModified);
}

} // namespace
