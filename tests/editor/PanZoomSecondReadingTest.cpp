// The pan-and-zoom editor read a second time and driven as a user drives it:
// a frame dragged with the mouse past the photo's edge, a corner handle
// dragged past the top, the duration typed and applied at once with Enter (in
// English and German), the speed curve chosen with the arrow keys, a
// preset chosen with the arrow keys, and the window's remembered settings.
#include "DlgPanZoomEditor.h"

#include "EffectsAndCropData.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "PanZoomFrames.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanZoomSecondReading : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        SlideContainer->mSlideAnimation[0]->mScreenWidth = 640;
        SlideContainer->mSlideAnimation[0]->mScreenHeight = 360;
        slide = new TSlide();
        SlideContainer->Add(slide, true);
        QImage im(800, 450, QImage::Format_RGB32);
        im.fill(QColor(40, 90, 170));
        file = dir.file(QStringLiteral("photo.png"));
        im.save(file);
        auto layer = std::make_unique<TVeyLayerImage>();
        layer->EffectsAndCropData->FileName = file;
        layer->mTextureId[0] = TID{1, 1, {}};
        photo = layer.get();
        slide->Add(std::move(layer));
    }
    void TearDown() override { SlideContainer.reset(); }

    // The view's pixel showing photo pixel (X, Y).
    static QPoint at(TImage32& View, float X, float Y) {
        const TFloatPoint p = View.BitmapToControl(FloatPoint(X, Y));
        return QPoint(int(std::lround(p.X)), int(std::lround(p.Y)));
    }
    // A left-button drag on View from one photo pixel to another.
    static void drag(TImage32& View, QPointF From, QPointF To) {
        const QPoint a = at(View, float(From.x()), float(From.y()));
        const QPoint b = at(View, float(To.x()), float(To.y()));
        QTest::mousePress(&View, Qt::LeftButton, Qt::NoModifier, a);
        for (int i = 1; i <= 4; ++i) {
            const QPointF p = QPointF(a) + (QPointF(b) - QPointF(a)) * (i / 4.0);
            QMouseEvent move(QEvent::MouseMove, p, View.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&View, &move);
        }
        QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, b);
    }
    // The editor loaded on the photo and shown at its default size.
    std::unique_ptr<TFormPanZoomEditor> shown() {
        auto e = std::make_unique<TFormPanZoomEditor>(nullptr);
        e->LoadFromLayer(0, photo);
        e->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(e.get(), wctest::waitBoundMs()));
        EXPECT_TRUE(wctest::waitFor([&] { return e->Image32Start->CachedScaleX() > 0.1; }));
        return e;
    }

    wctest::TempDir dir;
    QString file;
    TSlide* slide = nullptr;
    TVeyLayerImage* photo = nullptr;
};

// A 320 x 180 frame at (200, 100) on the 800 x 450 photo. Dragged 400 px to
// the left it stops at the left edge with its size: (0, 100, 320, 280).
// Its top-right handle pulled far up and right: the top stops at 0 and the
// right edge follows the frame's own proportion, R = 200 + 320 x 280 / 180
// = 697.8, whole pixels: (200, 0, 698, 280).
TEST_F(PanZoomSecondReading, FramesDraggedWithTheMouseStopAtThePhotosEdges) {
    auto e = shown();
    ASSERT_NEAR(SlideContainer->GetAspect(), 16.0 / 9.0, 1e-3);
    const TFloatRect start = FloatRect(200, 100, 520, 280);
    e->SetFrames(start, start);
    e->IsModified = false;
    drag(*e->Image32Start, QPointF(360, 190), QPointF(-40, 190));
    EXPECT_EQ(e->StartFrame(), FloatRect(0, 100, 320, 280));
    EXPECT_TRUE(e->IsModified);
    EXPECT_TRUE(e->RubLayerEnd->ShowsPath()) << "the end view draws the path from the moved start";

    e->SetFrames(start, start);
    drag(*e->Image32End, QPointF(520, 100), QPointF(900, -300));
    EXPECT_EQ(e->EndFrame(), FloatRect(200, 0, 698, 280));
    EXPECT_EQ(e->StartFrame(), start) << "the other frame stays";
}

// The duration typed over the old one and applied at once with Enter (the
// window's default button): the slide takes the typed length. The speed
// curve chosen with two Down arrows from "Постоянная скорость" is
// "Выталкивание", a bounce out.
TEST_F(PanZoomSecondReading, ADurationTypedAndAppliedWithEnterAndACurveByArrows) {
    struct Case {
        int Language;
        const char* Typed;
    };
    for (const Case& c : {Case{0, "7.5"}, Case{2, "7,5"}}) {
        SCOPED_TRACE(c.Typed);
        wctest::LanguageScope scope(c.Language);
        slide->mTimeLength = 4;
        slide->mAnimationLength = 1;
        // The combo starts at the layer's curve: "Постоянная скорость".
        photo->mKeyFrames.animation.mMode = em_Linear;
        wctest::whenModalShown([&](QWidget* w) {
            auto* e = qobject_cast<TFormPanZoomEditor*>(w);
            if (!e) return false;
            e->SendTrackingEvent = nullptr;
            QComboBox* curve = e->ComboBoxAnimation;
            curve->setFocus();
            QTest::keyClick(curve, Qt::Key_Down);
            QTest::keyClick(curve, Qt::Key_Down);
            QLineEdit* edit = e->EditDurationSlide->Edit();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        });
        ASSERT_EQ(ShowPanZoomEditor(nullptr, slide, QString()), 1);
        EXPECT_DOUBLE_EQ(slide->mTimeLength, 7.5);
        EXPECT_EQ(int(photo->mKeyFrames.animation.mMode), int(em_BounceOut));
    }
}

// With the preset list focused the arrow keys choose a preset as a click
// does (the frames move, the change counts); Esc then cancels the window
// and the slide keeps its length.
TEST_F(PanZoomSecondReading, PresetsChosenWithTheArrowKeysAndEscCancels) {
    slide->mTimeLength = 4;
    QStringList events;
    bool moved = false;
    wctest::whenModalShown([&](QWidget* w) {
        auto* e = qobject_cast<TFormPanZoomEditor*>(w);
        if (!e) return false;
        e->SendTrackingEvent = [&](const QString& Event, const QString& Value) {
            events << Event + ':' + Value;
        };
        EXPECT_GT(e->BrowserPresets->count(), 1);
        const TFloatRect before = e->StartFrame();
        e->BrowserPresets->setFocus();
        QTest::keyClick(e->BrowserPresets->viewport(), Qt::Key_Right);
        QTest::keyClick(e->BrowserPresets->viewport(), Qt::Key_Right);
        EXPECT_GE(e->BrowserPresets->currentRow(), 0);
        moved = e->StartFrame() != before || e->EndFrame() != before;
        QTest::keyClick(e, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, file), 5);
    EXPECT_TRUE(moved) << "a preset chosen with the keys moves the frames";
    EXPECT_EQ(events, QStringList{QStringLiteral("EdPanZoom:Cancel")});
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 4.0);
    EXPECT_EQ(photo->mKeyFrames.Count(), 1);
}

// A click on the preset already chosen, after the frames were moved, puts
// them back where that preset puts them.
TEST_F(PanZoomSecondReading, ThePresetClickedAgainPutsTheFramesBack) {
    auto e = shown();
    ASSERT_GT(e->BrowserPresets->count(), 0);
    const QPoint at = e->BrowserPresets->visualItemRect(e->BrowserPresets->item(0)).center();
    QTest::mouseClick(e->BrowserPresets->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(e->BrowserPresets->currentRow(), 0);
    const TFloatRect start = e->StartFrame(), end = e->EndFrame();
    const TFloatRect moved = FloatRect(0, 0, 320, 180);
    e->SetFrames(moved, moved);
    ASSERT_NE(e->StartFrame(), start);
    QTest::mouseClick(e->BrowserPresets->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(e->StartFrame(), start);
    EXPECT_EQ(e->EndFrame(), end);
}

// The window remembers itself: closed at 900 x 600 it opens again at that
// size; closed maximized it opens maximized; once its tutorial panel was
// closed with its button the panel stays away.
TEST_F(PanZoomSecondReading, SizeStateAndTheClosedTutorialAreRemembered) {
    const TWebLinks links = *CurrentWebLinks();
    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    const auto forget = [] {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        for (const char* suffix : {"WS", "W", "H", "PV"})
            reg.DeleteValue(QStringLiteral("FormPanZoomEditor") + QLatin1String(suffix));
    };
    forget();
    {
        auto e = shown();
        EXPECT_TRUE(e->PanelVideo->isVisible()) << "the tutorial is offered at first";
        e->resize(900, 600);
        ASSERT_TRUE(wctest::waitFor([&] { return e->size() == QSize(900, 600); }));
        QTest::mouseClick(e->ButtonCloseVideo, Qt::LeftButton);
        EXPECT_FALSE(e->PanelVideo->isVisible());
    }
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormPanZoomEditorWS")), 0);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormPanZoomEditorW")), 900);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormPanZoomEditorH")), 600);
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("FormPanZoomEditorPV")));
    }
    {
        TFormPanZoomEditor e(nullptr);
        EXPECT_EQ(e.size(), QSize(900, 600));
        EXPECT_TRUE(e.PanelVideo->isHidden()) << "closed once, the tutorial stays away";
        e.setWindowState(Qt::WindowMaximized);
    }
    {
        TFormPanZoomEditor e(nullptr);
        EXPECT_TRUE(e.windowState() & Qt::WindowMaximized);
    }
    forget();
    SetWebLinks(links);
}

} // namespace
