// The pan-and-zoom editor on a real slide, offscreen: which photo gets the
// motion and what leaves the slide, the two key frames with one easing, the
// slide length from the transitions, no photo giving 2, the frames' swap and
// copy with the path arrow, the presets by the photo's shape, the usage
// event; the window at its minimum and default size as screenshots.
#include "DlgPanZoomEditor.h"

#include "EffectsAndCropData.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "LayerCamera.h"
#include "LayerFactories.h"
#include "PanZoomFrames.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Runs the pan-and-zoom editor against slides built in memory, with a fresh global slide container
// for each test. Tests of what is applied go through ShowPanZoomEditor, which blocks while its
// window is open, so answer or answerBy has to be called first; the queued handler then finds the
// window, hooks its usage events into the events list, acts on it and closes it. Tests of the
// frames, presets and layout build the form on the stack instead, call LoadFromLayer before
// touching it and need no queued answer.
class PanZoomEditor : public ::testing::Test {
protected:
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        // 640 by 360 is 16:9, the same shape as the 320 by 180 frames and the 800 by 450 photo
        // used further down, so the expected rectangles stay in whole numbers.
        SlideContainer->mSlideAnimation[0]->mScreenWidth = 640;
        SlideContainer->mSlideAnimation[0]->mScreenHeight = 360;
    }
    void TearDown() override { SlideContainer.reset(); }

    QString photo(const QString& name, int w, int h, QColor colour) {
        QImage im(w, h, QImage::Format_RGB32);
        im.fill(colour);
        // A bright band on the left third shows where the frames lie.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 3; ++x)
                im.setPixel(x, y, qRgb(250, 250, 40));
        // The file is really written, because the layers carry a file name and not the pixels; the
        // suffix in the name picks the image format.
        const QString file = dir.file(name);
        im.save(file);
        return file;
    }
    // A photo layer of the file, its texture registered as far as the layer
    // knows (no texture groups here: releasing it touches nothing).
    static TVeyLayerImage* addPhoto(TSlide* slide, const QString& file) {
        auto layer = std::make_unique<TVeyLayerImage>();
        layer->EffectsAndCropData->FileName = file;
        layer->mTextureId[0] = TID{1, 1, {}};
        // Taken before the move, which leaves the unique_ptr empty. The slide holds the layer from
        // then on, so a test may use this pointer only while the layer is still on the slide.
        TVeyLayerImage* raw = layer.get();
        slide->Add(std::move(layer));
        return raw;
    }
    // Answers the editor: Act runs on it, then it closes with Result.
    void answer(int Result, std::function<void(TFormPanZoomEditor&)> Act = {}) {
        // Result and Act are captured by value: the lambda runs later, inside ShowPanZoomEditor,
        // when this method has long returned.
        answerBy([Result, Act](TFormPanZoomEditor& e) {
            if (Act) Act(e);
            e.done(Result);
        });
    }
    // Answers the editor with ActAndClose, which must end it.
    void answerBy(std::function<void(TFormPanZoomEditor&)> ActAndClose) {
        // False tells the helper that the widget shown was not the editor, true that it has been
        // dealt with.
        wctest::whenModalShown([this, ActAndClose](QWidget* w) {
            auto* editor = qobject_cast<TFormPanZoomEditor*>(w);
            if (!editor) return false;
            // Hooked up before ActAndClose runs, since closing is what sends the event. Name and
            // value are joined by a colon, so "EdPanZoom" with "Save" is stored as
            // "EdPanZoom:Save".
            editor->SendTrackingEvent = [this](const QString& Event, const QString& Value) {
                events << Event + QLatin1Char(':') + Value;
            };
            ActAndClose(*editor);
            return true;
        });
    }

    wctest::TempDir dir;
    // Collects over all editor runs of one test, in order; a test that compares the list run by
    // run has to clear it in between.
    QStringList events;
};

TEST_F(PanZoomEditor, FirstPhotoGetsTheMotionOtherPhotosAndCamerasLeave) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    const QString first = photo(QStringLiteral("a.png"), 400, 300, Qt::red);
    // The photo expected to stay. The call below passes no file name, so the first image layer is
    // the one chosen, and this pointer remains usable afterwards.
    TVeyLayerImage* motion = addPhoto(slide, first);
    addPhoto(slide, photo(QStringLiteral("b.png"), 400, 300, Qt::blue));
    AddTextLayer(slide, QStringLiteral("Title"), nullptr);
    addPhoto(slide, photo(QStringLiteral("c.png"), 300, 400, Qt::green));
    slide->Add(std::make_unique<TLayerCamera>());
    AddEllipseLayer(slide, nullptr);
    // Five key frames come out as two.
    for (int i = 0; i < 4; ++i) {
        auto k = std::make_unique<TKeyFrame>();
        // Gives times 0.2, 0.4, 0.6 and 0.8, added to the one key frame a new layer already has.
        // The angle of 30 marks these frames: if one of them survived as the end frame, the check
        // for angle 0 below would fail.
        k->time = 0.2 * (i + 1);
        k->KeyFrameValue[KeyFrameValueAngleOXY] = 30;
        motion->mKeyFrames.Add(std::move(k));
    }
    ASSERT_EQ(motion->mKeyFrames.Count(), 5);
    answer(1, [](TFormPanZoomEditor& e) {
        // Entry 4 of the list is the easing expected as em_CubicOut below, both on the key frames
        // as a whole and on each animated value.
        e.ComboBoxAnimation->setCurrentIndex(4);
        e.EditDurationSlide->SetValue(7);
    });
    ASSERT_EQ(ShowPanZoomEditor(nullptr, slide, QString()), 1);
    std::vector<TLayer*> left = slide->Layers();
    int photos = 0, texts = 0, shapes = 0, cameras = 0;
    for (TLayer* l : left) {
        photos += dynamic_cast<TVeyLayerImage*>(l) != nullptr;
        texts += dynamic_cast<TVeyLayerText*>(l) != nullptr;
        cameras += dynamic_cast<TLayerCamera*>(l) != nullptr;
        // Shapes are counted as whatever is neither photo, text nor camera, which here is the
        // ellipse. The casts yield bools, so each layer adds 0 or 1 to a counter.
        shapes += !dynamic_cast<TVeyLayerImage*>(l) && !dynamic_cast<TVeyLayerText*>(l) &&
                  !dynamic_cast<TLayerCamera*>(l);
    }
    EXPECT_EQ(photos, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(cameras, 0);
    ASSERT_EQ(motion->mKeyFrames.Count(), 2);
    // The end key frame is at 1.0 although the slide lasts 7, and again at 1.0 in the next test
    // with 3.5: key frame times are shares of the slide's length, not seconds.
    EXPECT_DOUBLE_EQ(motion->mKeyFrames.GetItems(1)->time, 1.0);
    EXPECT_EQ(motion->mKeyFrames.GetItems(1)->KeyFrameValue[KeyFrameValueAngleOXY], 0);
    EXPECT_TRUE(motion->mKeyFrames.GetItems(0)->IsFoundNewPosition);
    EXPECT_TRUE(motion->mKeyFrames.GetItems(1)->IsFoundNewPosition);
    EXPECT_EQ(motion->mKeyFrames.animation.mMode, em_CubicOut);
    for (const TAnimationValue& v : motion->mKeyFrames.KeyFrameValue)
        EXPECT_EQ(v.mMode, em_CubicOut);
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 7.0);
    EXPECT_TRUE(slide->mIsEffectApply);
    EXPECT_EQ(events, QStringList{QStringLiteral("EdPanZoom:Save")});
}

TEST_F(PanZoomEditor, NamedPhotoOneKeyFrameGetsACopyAndTransitionsLengthenTheSlide) {
    TSlide* before = new TSlide();
    // Differs from the tested slide's own 1.5 so that the expected length shows which transition
    // was counted.
    before->mAnimationLength = 2.0;
    SlideContainer->Add(before, true);
    TSlide* slide = new TSlide();
    slide->mAnimationLength = 1.5;
    SlideContainer->Add(slide, true);
    addPhoto(slide, photo(QStringLiteral("a.png"), 400, 300, Qt::red));
    const QString second = photo(QStringLiteral("B.png"), 400, 300, Qt::blue);
    // Second in the slide's order, so keeping it proves that the file name decides and not the
    // position. It starts with a single key frame, and the editor has to supply the end one.
    TVeyLayerImage* named = addPhoto(slide, second);
    ASSERT_EQ(named->mKeyFrames.Count(), 1);
    answer(1, [](TFormPanZoomEditor& e) { e.EditDurationSlide->SetValue(2); });
    ASSERT_EQ(ShowPanZoomEditor(nullptr, slide, second), 1);
    ASSERT_EQ(slide->Layers().size(), 1u);
    EXPECT_EQ(slide->Layers().front(), named);
    ASSERT_EQ(named->mKeyFrames.Count(), 2);
    EXPECT_DOUBLE_EQ(named->mKeyFrames.GetItems(1)->time, 1.0);
    // The 2 entered in the editor plus this slide's own transition of 1.5; the 2.0 of the slide
    // before is not added.
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 3.5);
}

TEST_F(PanZoomEditor, NoUserPhotoGivesTwoAndLeavesTheSlide) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    AddTextLayer(slide, QStringLiteral("Title"), nullptr);
    slide->mTimeLength = 4;
    // No answer is queued for either call in this test: 2 has to come back without a window
    // waiting for the user.
    EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, QString()), 2);
    addPhoto(slide, photo(QStringLiteral("a.png"), 40, 30, Qt::red));
    // The slide now has a photo, but of another file. A name that matches nothing gives 2 as well
    // and does not fall back to the first photo.
    EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, dir.file(QStringLiteral("other.png"))), 2);
    EXPECT_EQ(slide->Layers().size(), 2u);
    EXPECT_DOUBLE_EQ(slide->mTimeLength, 4.0);
}

TEST_F(PanZoomEditor, CancelSendsCancelOnlyAfterAChange) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    const QString file = photo(QStringLiteral("a.png"), 400, 300, Qt::red);
    addPhoto(slide, file);
    // Makes an unwanted apply visible: it would take this second photo off and leave one layer
    // instead of two.
    addPhoto(slide, photo(QStringLiteral("b.png"), 400, 300, Qt::blue));
    answer(5);
    EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, file), 5);
    answer(5, [](TFormPanZoomEditor& e) {
        // Real key strokes into the focused line edit, so that the change arrives the way a user's
        // typing does. The events of both runs are compared together at the end, the untouched one
        // first.
        e.EditDurationSlide->Edit()->setFocus();
        QTest::keyClicks(e.EditDurationSlide->Edit(), QStringLiteral("1"));
    });
    EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, file), 5);
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("EdPanZoom:NoChange"), QStringLiteral("EdPanZoom:Cancel")}));
    EXPECT_EQ(slide->Layers().size(), 2u); // nothing applied
}

// Esc and the close box end the editor as its cancel button does (result 5,
// the usage event by whether anything changed); the duration's up button and
// the mouse wheel over it are changes just as typing is.
TEST_F(PanZoomEditor, EscAndCloseBoxCancelAndSpinGesturesCountAsChanges) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    slide->mTimeLength = 4;
    const QString file = photo(QStringLiteral("a.png"), 400, 300, Qt::red);
    addPhoto(slide, file);
    const auto esc = [](TFormPanZoomEditor& e) { QTest::keyClick(&e, Qt::Key_Escape); };
    const auto closeBox = [](TFormPanZoomEditor& e) { e.close(); };
    const auto upButton = [](TFormPanZoomEditor& e) {
        QTest::mouseClick(e.EditDurationSlide->UpButton(), Qt::LeftButton);
    };
    const auto wheelDown = [](TFormPanZoomEditor& e) {
        // (The line edit leaves wheels to its spin edit, where the window
        // system's propagation brings them.)
        QWidget* spin = e.EditDurationSlide;
        const QPointF at(spin->rect().center());
        // An angle delta of -120 is one notch of a usual wheel, turned towards the user. It lowers
        // the duration by one step of 0.5, from 4.0 to 3.5.
        QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &wheel);
    };
    struct Case {
        const char* name;
        // An empty change stands for an untouched editor and is skipped when the case runs; close
        // must end the window.
        std::function<void(TFormPanZoomEditor&)> change, close;
        double duration;
        QString event;
    };
    const Case cases[] = {
        {"Esc, untouched", {}, esc, 4.0, QStringLiteral("EdPanZoom:NoChange")},
        {"close box, untouched", {}, closeBox, 4.0, QStringLiteral("EdPanZoom:NoChange")},
        {"up button, then Esc", upButton, esc, 4.5, QStringLiteral("EdPanZoom:Cancel")},
        {"wheel, then the close box", wheelDown, closeBox, 3.5, QStringLiteral("EdPanZoom:Cancel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        double seen = 0;
        // Capturing by reference works here because the handler runs within the ShowPanZoomEditor
        // call of the same pass, while c and seen still exist.
        answerBy([&](TFormPanZoomEditor& e) {
            if (c.change) c.change(e);
            // Read before closing, as the editor is out of reach once ShowPanZoomEditor returns.
            seen = e.EditDurationSlide->Value();
            c.close(e);
        });
        EXPECT_EQ(ShowPanZoomEditor(nullptr, slide, file), 5);
        EXPECT_DOUBLE_EQ(seen, c.duration);
        EXPECT_EQ(events, QStringList{c.event});
        // This also keeps the cases independent: the 4.5 reached with the up button is dropped, so
        // the wheel case starts from 4.0 again.
        EXPECT_DOUBLE_EQ(slide->mTimeLength, 4.0) << "nothing applied";
    }
}

TEST_F(PanZoomEditor, SwapCopyResetAndThePathArrow) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    TVeyLayerImage* layer = addPhoto(slide, photo(QStringLiteral("a.png"), 800, 450, Qt::red));
    TFormPanZoomEditor e(nullptr);
    e.LoadFromLayer(0, layer);
    ASSERT_EQ(e.PhotoWidth(), 800);
    EXPECT_FALSE(e.IsModified);
    // Both frames are 320 by 180 in photo pixels and lie inside the 800 by 450 photo; they differ
    // in position alone, which is enough for a path between them.
    const TFloatRect a = FloatRect(0, 0, 320, 180), b = FloatRect(400, 200, 720, 380);
    e.SetFrames(a, b);
    e.show();
    e.SwapFrames();
    EXPECT_EQ(e.StartFrame(), b);
    e.SwapFrames();
    EXPECT_EQ(e.StartFrame(), a);
    EXPECT_EQ(e.EndFrame(), b);
    EXPECT_TRUE(e.IsModified);
    // The arrow depends on the frames being apart: it shows while start and end differ and goes
    // once the copy makes them equal.
    EXPECT_TRUE(e.RubLayerEnd->ShowsPath());
    e.CopyStartToEnd();
    EXPECT_EQ(e.EndFrame(), a);
    EXPECT_FALSE(e.RubLayerEnd->ShowsPath());
    // The whole photo at the slide's aspect.
    e.ResetFrames();
    const TFloatRect whole = FitFrameToAspect(FloatRect(0, 0, 800, 450), SlideContainer->GetAspect());
    EXPECT_EQ(e.StartFrame(), whole);
    EXPECT_EQ(e.EndFrame(), whole);
    // A frame dragged through the band's own handler stops at the left edge.
    TFloatRect proposed = FloatRect(-50, 10, 270, 190);
    // The handler corrects the proposed rectangle in place. A move to Left -50 is pushed back by
    // 50 as a whole, giving 0 to 320; cutting it at the edge would have shrunk the width to 270.
    e.RubLayerStart->OnResizing(a, proposed, dsMove, {});
    EXPECT_EQ(proposed, FloatRect(0, 10, 320, 190));
}

// The same commands through their controls: the swap button, the copy
// button's menu, "reset all", and a double click on a preset, which applies.
TEST_F(PanZoomEditor, SwapCopyResetAndPresetsThroughTheirControls) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    TVeyLayerImage* layer = addPhoto(slide, photo(QStringLiteral("a.png"), 800, 450, Qt::red));
    TFormPanZoomEditor e(nullptr);
    e.LoadFromLayer(0, layer);
    const TFloatRect a = FloatRect(0, 0, 320, 180), b = FloatRect(400, 200, 720, 380);
    e.SetFrames(a, b);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QTest::mouseClick(e.ButtonSwap, Qt::LeftButton);
    EXPECT_EQ(e.StartFrame(), b);
    EXPECT_EQ(e.EndFrame(), a);

    QTest::mouseClick(e.ButtonCopy, Qt::LeftButton);
    // The menu may appear some time after the click, and its entries can be hit by position only
    // once it is on screen.
    ASSERT_TRUE(wctest::waitFor([&] { return e.PopupMenuCopy->isVisible(); }));
    EXPECT_EQ(e.StartFrame(), b) << "opening the menu changes nothing";
    QTest::mouseClick(e.PopupMenuCopy, Qt::LeftButton, {},
                      e.PopupMenuCopy->actionGeometry(e.ItemCopy2).center());
    EXPECT_EQ(e.StartFrame(), a) << "the end frame copied to the start";
    EXPECT_EQ(e.EndFrame(), a);

    QTest::mouseClick(e.ButtonClearPos, Qt::LeftButton);
    const TFloatRect whole = FitFrameToAspect(FloatRect(0, 0, 800, 450), SlideContainer->GetAspect());
    EXPECT_EQ(e.StartFrame(), whole);
    EXPECT_EQ(e.EndFrame(), whole);

    ASSERT_GT(e.BrowserPresets->count(), 0);
    QListWidgetItem* first = e.BrowserPresets->item(0);
    const QPoint at = e.BrowserPresets->visualItemRect(first).center();
    // The swap, copy and reset before this have already changed the frames, so the flag is cleared
    // to make the check below speak for the preset alone.
    e.IsModified = false;
    // Sent to the viewport, because the item's rectangle is in viewport coordinates and the list
    // takes its mouse input there.
    QTest::mouseClick(e.BrowserPresets->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(e.BrowserPresets->currentRow(), 0);
    EXPECT_TRUE(e.IsModified) << "the preset was loaded";
    QTest::mouseDClick(e.BrowserPresets->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(e.BrowserPresets->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(e.result(), 1) << "a double click on a preset applies it";
}

TEST_F(PanZoomEditor, PresetSetFollowsThePhotosShape) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    // Slightly wider than tall, yet it gets the vertical presets: a height of 0.95 of the width
    // still counts as vertical, while 0.899 in the photo below is horizontal. The two sizes
    // enclose the limit closely.
    TVeyLayerImage* tall = addPhoto(slide, photo(QStringLiteral("t.png"), 1000, 950, Qt::red));
    TVeyLayerImage* wide = addPhoto(slide, photo(QStringLiteral("w.png"), 1000, 899, Qt::red));
    TFormPanZoomEditor e(nullptr);
    e.LoadFromLayer(0, tall);
    EXPECT_TRUE(e.PathPresets.endsWith(QStringLiteral("Vert/")));
    e.LoadFromLayer(0, wide);
    EXPECT_TRUE(e.PathPresets.endsWith(QStringLiteral("Horz/")));
    // The shipped set is listed; choosing one moves the frames inside the photo.
    ASSERT_GT(e.BrowserPresets->count(), 0);
    EXPECT_FALSE(e.ItemSavePreset->isVisible());
    e.IsModified = false;
    // Making a row current is enough to load its preset; no click is needed.
    e.BrowserPresets->setCurrentRow(0);
    EXPECT_TRUE(e.IsModified);
    const TFloatRect s = e.StartFrame();
    EXPECT_GE(s.Left, 0);
    // Half a pixel of tolerance here, and 0.02 on the aspect below, leave room for rounding when a
    // preset is scaled to the photo.
    EXPECT_LE(s.Right, e.PhotoWidth() + 0.5);
    EXPECT_NEAR(s.Width() / s.Height(), SlideContainer->GetAspect(), 0.02);
}

TEST_F(PanZoomEditor, WindowAtItsMinimumAndDefaultSize) {
    TSlide* slide = new TSlide();
    SlideContainer->Add(slide, true);
    TVeyLayerImage* layer = addPhoto(slide, photo(QStringLiteral("a.png"), 800, 450, QColor(30, 60, 160)));
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}})
        for (const bool minimum : {true, false}) {
            SCOPED_TRACE(code);
            // Declared before the form so that the language is set when the form builds its texts,
            // and stays set until the form is destroyed.
            wctest::LanguageScope scope(language);
            TFormPanZoomEditor e(nullptr);
            e.LoadFromLayer(0, layer);
            e.SetFrames(FloatRect(0, 0, 320, 180), FloatRect(400, 225, 720, 405));
            if (minimum) e.resize(e.minimumSize());
            e.show();
            // Ready when the start view shows its yellow band beside the shade.
            const QImage shot = wctest::grabWhen(e, [&](const QImage& im) {
                // The picture is of the whole window, so the centre of the start view is converted
                // to window coordinates. The width test comes first and keeps the pixel from being
                // read out of an empty or too narrow picture.
                const QPoint centre = e.Image32Start->mapTo(&e, e.Image32Start->rect().center());
                return im.width() > centre.x() && qBlue(im.pixel(centre)) > 0;
            });
            // Holds for both sizes, so the form's minimum size itself may not fall below 800 by
            // 500.
            EXPECT_GE(shot.width(), 800);
            EXPECT_GE(shot.height(), 500);
            // Three languages at two sizes give six pictures, named for example
            // pan-zoom-editor-de-min.
            wctest::saveScreenshot(shot, QStringLiteral("pan-zoom-editor-%1-%2")
                                             .arg(QLatin1String(code), minimum ? QStringLiteral("min")
                                                                               : QStringLiteral("default")));
            if (language == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(&e), QStringList()) << "Cyrillic under English";
            }
        }
}

} // namespace
