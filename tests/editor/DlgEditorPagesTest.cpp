// The slide editor's layer pages with the real render thread on headless EGL:
// the values the pages show and write back, the debounce of their timers,
// text and 3-D text sizing, glow boxes, masks and clipart through the
// galleries, the video-layer limit, and a shape edit reaching the preview.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "BackgroundData.h"
#include "DlgAfterCutVideo.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "EffectsAndCropData.h"
#include "FontSubstitution.h"
#include "FontsBox.h"
#include "ImageButton.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "LayerPageValues.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "ScreenGrab.h"
#include "SharedValues.h"
#include "SlideAnimation.h"
#include "SlideLayerUtils.h"
#include "TImage32.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

// ---- value mappings -----------------------------------------------------------------------

TEST(LayerPageValues, ReflectionSizeBothWays) {
    using namespace layerpage;
    // The scale is linear over three units: percent / 100 * 3 - 2. So 0 % gives -2, 100 % gives 1,
    // and the way back turns -0.95 into (-0.95 + 2) / 3 = 35 %.
    EXPECT_DOUBLE_EQ(ReflectionSizeFromPercent(0), -2.0);
    EXPECT_DOUBLE_EQ(ReflectionSizeFromPercent(100), 1.0);
    EXPECT_EQ(ReflectionSizePercent(-0.95), 35);
    EXPECT_EQ(ReflectionSizePercent(-2), 0);
    EXPECT_EQ(ReflectionSizePercent(1), 100);
    // The track bars keep 100 % in the middle.
    EXPECT_EQ(VideoVolumePosition(100), 0);
    // The two halves of a track bar have different scales. For the volume the left 50 steps cover
    // 0 to 100 % and the right 50 steps cover 100 to 500 %; for the speed they cover 10 to 100 %
    // and 100 to 250 %. One factor for the whole bar would move 100 % off the middle.
    EXPECT_EQ(VideoVolumePosition(0), -50);
    EXPECT_EQ(VideoVolumePosition(500), 50);
    EXPECT_EQ(VideoSpeedPosition(100), 0);
    EXPECT_EQ(VideoSpeedPosition(10), -50);
    EXPECT_EQ(VideoSpeedPosition(250), 50);
    // The round trip has to give the same percent back, otherwise filling the page and writing it
    // back would change a clip nobody touched. 175 lies halfway between 100 and 250, so it tests
    // the right half away from its ends.
    EXPECT_EQ(VideoSpeedFromPosition(VideoSpeedPosition(175)), 175);
}

// The page shows a whole number while the real size has a fraction, so text that merely repeats
// the shown number must not count as a change. A size of 20.2 with "20" typed differs by 0.2 and
// keeps the factor 1; "40" typed over 20 gives the factor 40 / 20 = 2.
TEST(LayerPageValues, Text3DSizeChangesOnlyBeyondHalfAPoint) {
    struct Case {
        double Old;
        const char* Typed;
        double Scale;
    };
    const Case cases[] = {
        {20.0, "20", 1}, {20.2, "20", 1},   {20.0, "abc", 1}, {20.0, "", 1},
        {20.0, "40", 2}, {20.0, "10", 0.5}, {0.0, "30", 1}, // no size yet: nothing to scale by
        {20.0, "0", 1},                                     // a size of 0 would collapse the text
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(layerpage::Text3DSizeScale(c.Old, QString::fromLatin1(c.Typed)), c.Scale)
            << c.Old << " typed \"" << c.Typed << '"';
}

// ---- the pages with the window ---------------------------------------------------------------

class EditorPages : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Context 0 has no GL in the tests: give its cache the size limit a
        // context would report, so text pictures get their size.
        if (TextureContainerGroups[0]) TextureContainerGroups[0]->mMaxTextureSize = 2048;
    }
    // The answers are reached through functions that return a reference, so they outlive the test
    // that set them. Most of them capture that test's locals by reference, and these are gone by
    // now; an answer left in place could be called by a later test with dangling references.
    void TearDown() override {
        GalleryAnswer() = nullptr;
        GalleryCategoryAnswer() = nullptr;
        EditorFixture::TearDown();
    }

    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // slide owns the layer from then on, and the pointer is good only as long as the slide keeps
    // that layer. The scene lock is held for the insertion, as a render thread may be walking the
    // same slide.
    template <class T> T* addLayer(TSlide* Slide, std::unique_ptr<T> Layer) {
        T* l = Layer.get();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        Slide->Add(std::move(Layer));
        return l;
    }
    // Selects Layer and lets the tick fill its page, once the page timers
    // the window's own set-up started have run out.
    void select(TLayer* Layer) {
        // A page timer that is still running would fire after the selection and write the page's
        // controls into the newly selected layer, or add a record the test does not expect. A
        // timer that never runs out is reported here, but the selection still goes on, since
        // EXPECT_TRUE does not end the test.
        EXPECT_TRUE(waitFor([this] {
            for (QTimer* t : {editor->TimerUpdateText, editor->TimerUpdate3dText, editor->TimerUpdatePhoto,
                              editor->TimerUpdateVideo, editor->TimerUpdateClipart,
                              editor->TimerUpdateRenderMode, editor->TimerUpdateShape})
                if (t->isActive()) return false;
            return true;
        }));
        selectLayer(Layer);
    }
    // The tests compare this count with one taken just before the step they check, so records made
    // by the window's own set-up do not matter.
    int records() const { return editor->HistoryManager->Count(); }
    // Loads File into the container of one context and returns the id it has there. Layers keep
    // one id for each context, so a test that gives a layer a picture calls this for 0 and for 1.
    // The four sizes are only there because loadTexture writes them; their values are dropped.
    TID registered(int Gpu, const QString& File) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        return TextureContainerGroups[size_t(Gpu)]->loadTexture(File, 9987, 9729, 33071, 5121, false, 0, 6406,
                                                                w, h, w2, h2);
    }
    // Looks only in the container of context 1, so it is meant for ids stored at index 1. An id
    // from index 0 has to be looked up in group 0.
    QString pathOf(const TID& Id) { return TextureContainerGroups[1]->getPath(Id); }
    // The box that GetPosition and GetCurrentPosition need to turn a layer's key frame into a
    // rectangle on the slide.
    TAABB2 box() const { return SlideContainer->mSlideAnimation[1]->mBox; }
};

// A layer that notes, at each geometry build, whether another thread could
// take the scene lock then (it must not: the render threads draw the same
// layer).
template <class Base> class TLockProbe : public Base {
public:
    // Both counters run from the layer's construction and are never reset, so a test has to
    // compare Builds with an earlier value, while BuiltUnlocked may simply be expected to stay 0.
    int Builds = 0, BuiltUnlocked = 0;
    void createGeometry(bool First) override {
        ++Builds;
        bool free = false;
        // The attempt is made from a second thread because the question is what a render thread
        // would meet; a try from the building thread would ask about the lock's own holder. A lock
        // that was taken is given back at once, and join() makes sure that free is final before it
        // is read.
        std::thread([&free] {
            free = SceneLock().tryLock();
            if (free) SceneLock().endLock();
        }).join();
        // The bool counts as 0 or 1, so only builds during which the lock was free raise the
        // counter.
        BuiltUnlocked += free;
        Base::createGeometry(First);
    }
};

// Each write-back runs on a layer that probes the lock while its geometry is built. The preview
// stays hidden because a render thread holding the lock at that moment would make the probe fail
// to take it, and a write-back that forgot to lock would then pass.
TEST_F(EditorPages, WriteBacksBuildGeometryUnderTheSceneLock) {
    TSlide* slide = slideWithBackground(2.0);
    // Without a shown preview no render thread holds the lock meanwhile.
    TFormEditor& e = open(false);
    auto* photo = addLayer(slide, std::make_unique<TLockProbe<TVeyLayerImage>>());
    auto* clipart = addLayer(slide, std::make_unique<TLockProbe<TVeyLayerClipart>>());
    auto* rectangle = addLayer(slide, std::make_unique<TLockProbe<TVeyLayerRectangle>>());
    auto* star = addLayer(slide, std::make_unique<TLockProbe<TVeyLayerStar>>());
    // The write-backs get no layer as an argument, they work on the selected one, so every row of
    // the table selects its layer first. This goes straight to the slide and not through select(),
    // which would wait for timers and have the tick fill the page.
    const auto selectOnly = [&](TLayer* Layer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < slide->Count(); ++i)
            if (slide->GetItems(i) == Layer) slide->setSelected(i);
    };
    // Each probe is a type of its own and TLayer has no counters, so the table carries pointers to
    // them and one loop can read them all. The rectangle stands in two rows, as its glow and its
    // rounding are written by different methods.
    const struct {
        const char* Write;
        TLayer* Layer;
        const int* Builds;
        const int* Unlocked;
        std::function<void()> Run;
    } writes[] = {
        {"photo", photo, &photo->Builds, &photo->BuiltUnlocked, [&] { e.PagesArea.ComponentsToPhoto(); }},
        {"clipart", clipart, &clipart->Builds, &clipart->BuiltUnlocked,
         [&] { e.PagesArea.ComponentsToClipart(); }},
        {"glow", rectangle, &rectangle->Builds, &rectangle->BuiltUnlocked,
         [&] { e.PagesArea.ComponentsToRenderMode(); }},
        {"rounding", rectangle, &rectangle->Builds, &rectangle->BuiltUnlocked,
         [&] { e.PagesArea.TimerUpdateShapeTimer(); }},
        {"star", star, &star->Builds, &star->BuiltUnlocked, [&] { e.PagesArea.TimerUpdateShapeTimer(); }},
    };
    for (const auto& w : writes) {
        selectOnly(w.Layer);
        const int before = *w.Builds;
        w.Run();
        EXPECT_GT(*w.Builds, before) << w.Write << " rebuilds the geometry";
        // This covers the layer's whole life so far, not only the write-back just run: an unlocked
        // build while the window opened would fail here too.
        EXPECT_EQ(*w.Unlocked, 0) << w.Write << " rebuilt it without the scene lock";
    }
}

// Follows one clip through the video page in both directions. It starts as a clip without a sound
// track whose stored volume differs from what the page shows, because that is where a careless
// write-back would lose the stored value.
TEST_F(EditorPages, VideoPageMapsSpeedVolumeAndStart) {
    TSlide* first = slideWithBackground();
    auto* video = addLayer(first, std::make_unique<TVeyLayerVideo>());
    video->mIsSound = false;
    video->mSound = true;
    video->mSoundVolume = 0.7;
    TFormEditor& e = open();
    select(video);
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpVideo);

    // A clip without sound shows 100 % with its volume controls off, and a
    // write-back keeps the stored volume.
    EXPECT_EQ(e.PagesArea.EditVideoVolume->Text(), QStringLiteral("100%"));
    EXPECT_FALSE(e.PagesArea.EditVideoVolume->isEnabled());
    EXPECT_FALSE(e.PagesArea.TrackBarVideoVolume->isEnabled());
    // With sound, 0 % would mute the clip and store a volume of 0, as the last case further down
    // shows. That both values survive here proves the write-back skips the volume while the clip
    // has no sound.
    e.PagesArea.EditVideoVolume->SetText(QStringLiteral("0%"));
    e.PagesArea.ComponentsToVideo();
    EXPECT_TRUE(video->mSound);
    EXPECT_DOUBLE_EQ(video->mSoundVolume, 0.7);

    video->mIsSound = true;
    e.PagesArea.VideoToComponents();
    EXPECT_TRUE(e.PagesArea.EditVideoVolume->isEnabled());
    EXPECT_EQ(e.PagesArea.EditVideoVolume->Text(), QStringLiteral("70%"));
    struct Case {
        const char* Speed;
        const char* Volume;
        double WantSpeed, WantVolume;
        bool Sound;
    };
    // The first row lies outside both ranges: 5 % is raised to the lowest speed of 10 %, stored as
    // 0.1, and 900 % is cut to 500 %, stored as 5.0. In the last row 400 % is cut to 250 %, stored
    // as 2.5, and a volume of 0 % also switches mSound off.
    const Case cases[] = {
        {"5%", "900%", 0.1, 5.0, true},
        {"100%", "150%", 1.0, 1.5, true},
        {"400%", "0%", 2.5, 0.0, false},
    };
    for (const Case& c : cases) {
        e.PagesArea.EditVideoSpeed->SetText(QString::fromLatin1(c.Speed));
        e.PagesArea.EditVideoVolume->SetText(QString::fromLatin1(c.Volume));
        e.PagesArea.ComponentsToVideo();
        EXPECT_DOUBLE_EQ(video->mSpeed, c.WantSpeed) << c.Speed;
        EXPECT_DOUBLE_EQ(video->mSoundVolume, c.WantVolume) << c.Volume;
        EXPECT_EQ(video->mSound, c.Sound) << c.Volume;
    }
    e.PagesArea.VideoToComponents();
    EXPECT_EQ(e.PagesArea.EditVideoVolume->Text(), QStringLiteral("0%")) << "a muted clip shows 0";
    EXPECT_EQ(e.PagesArea.ButtonVideoVolumeMute->property("ImageIndex").toInt(), 7);

    // "После окончания перехода" on the first slide: no transition before it.
    video->mBegin = 3;
    // mBegin was set to 3 beforehand so that the 0 expected below can only come from the
    // write-back. The start after the transition is worked out from the slide, and with no
    // transition before the first slide it is 0.
    e.PagesArea.ComboBoxVideoStart->setCurrentIndex(1);
    e.PagesArea.ComponentsToVideo();
    EXPECT_EQ(video->BeginPositionMode, 1);
    EXPECT_FLOAT_EQ(video->mBegin, 0.0f);
    e.PagesArea.ComboBoxVideoStart->setCurrentIndex(2);
    // The third entry takes the start from the edit. The text carries its unit, so the write-back
    // has to read the number 2.5 out of it and not reject the whole string.
    e.PagesArea.EditVideoStart->setText(QStringLiteral("2.5 сек."));
    e.PagesArea.ComponentsToVideo();
    EXPECT_FLOAT_EQ(video->mBegin, 2.5f);
    e.PagesArea.VideoToComponents();
    // isHidden() asks for the panel's own flag. isVisible() would also be false when a page around
    // the panel is not on screen, which says nothing about the mode chosen.
    EXPECT_FALSE(e.PagesArea.PanelVideoStartTime->isHidden());
}

// The stored gradient of -0.95 shows as (-0.95 + 2) / 3 = 35 %, and the alpha of 0.3 as a plain 30
// %. The two ends are then written back: 0 % must give -2 and 100 % must give 1.
TEST_F(EditorPages, ReflectionShownAndWrittenAsPercent) {
    TSlide* slide = slideWithBackground();
    auto* clip = addLayer(slide, std::make_unique<TVeyLayerClipart>());
    clip->mReflection = true;
    clip->mReflectionGradient = -0.95;
    clip->mReflectionAlpha = 0.3;
    TFormEditor& e = open();
    select(clip);
    EXPECT_EQ(e.PagesArea.ReflectionClipart.Edit1->Text(), QStringLiteral("35%"));
    EXPECT_EQ(e.PagesArea.ReflectionClipart.Edit2->Text(), QStringLiteral("30%"));
    EXPECT_TRUE(e.PagesArea.ReflectionClipart.Track1->isEnabled());
    for (auto [typed, stored] : {std::pair{0, -2.0}, std::pair{100, 1.0}}) {
        e.PagesArea.ReflectionClipart.Edit1->SetText(QString::number(typed) + QLatin1Char('%'));
        e.PagesArea.ComponentsToClipart();
        EXPECT_DOUBLE_EQ(clip->mReflectionGradient, stored) << typed;
    }
}

// The same two rows of controls serve every shape, so selecting another kind has to change
// captions, ranges and visibility each time. The order star, rectangle, then the shapes without
// options shows that nothing is left over from the kind before.
TEST_F(EditorPages, ShapeOptionPanelsByKind) {
    TSlide* slide = slideWithBackground();
    TLayer* star = AddStarLayer(slide, nullptr);
    TLayer* rectangle = AddRectangleLayer(slide, nullptr);
    TLayer* triangle = AddTriangleLayer(slide, nullptr);
    TLayer* ellipse = AddEllipseLayer(slide, nullptr);
    star->radius2 = 0.4;
    star->numPoints = 7;
    // The rounding is stored up to 0.3, which the page calls 100 %, so 0.15 has to show as 50 %.
    // The star's thickness has no such factor: 0.4 shows as 40 %.
    rectangle->radius3 = 0.15;
    TFormEditor& e = open();

    select(star);
    EXPECT_EQ(e.PagesArea.LabelShape1->text(), QStringLiteral("Толщина:"));
    EXPECT_EQ(e.PagesArea.TrackBarShape1->minimum(), 10);
    EXPECT_EQ(e.PagesArea.TrackBarShape1->maximum(), 98);
    EXPECT_EQ(e.PagesArea.EditShape1->Text(), QStringLiteral("40%"));
    EXPECT_EQ(e.PagesArea.EditShape2->Text(), QStringLiteral("7"));
    EXPECT_FALSE(e.PagesArea.PanelShapeParams1->isHidden());
    EXPECT_FALSE(e.PagesArea.PanelShapeParams2->isHidden());
    // Both sliders say what they set, their captions in one column.
    EXPECT_EQ(e.PagesArea.LabelShape2->text(), QStringLiteral("Лучи:"));
    EXPECT_FALSE(e.PagesArea.LabelShape2->isHidden());
    e.PageControl->setCurrentWidget(e.PageLayer);
    // Waits, because the layout places the controls only once events run. The sliders are compared
    // in window coordinates, since x() is relative to each one's own parent and equal values there
    // need not line up on screen.
    EXPECT_TRUE(waitFor([&] {
        return e.PagesArea.LabelShape2->geometry().right() < e.PagesArea.TrackBarShape2->x() &&
               e.PagesArea.TrackBarShape2->mapTo(&e, QPoint()).x() ==
                   e.PagesArea.TrackBarShape1->mapTo(&e, QPoint()).x();
    })) << "caption right "
        << e.PagesArea.LabelShape2->geometry().right() << ", slider at " << e.PagesArea.TrackBarShape2->x();

    select(rectangle);
    EXPECT_EQ(e.PagesArea.LabelShape1->text(), QStringLiteral("Закругление:"));
    EXPECT_EQ(e.PagesArea.TrackBarShape1->minimum(), 0);
    EXPECT_EQ(e.PagesArea.TrackBarShape1->maximum(), 100);
    EXPECT_EQ(e.PagesArea.EditShape1->Text(), QStringLiteral("50%"));
    EXPECT_TRUE(e.PagesArea.PanelShapeParams2->isHidden());

    // These two kinds have nothing to set, so the heading above the option rows has to go as well;
    // otherwise it would stand over an empty space.
    for (TLayer* other : {triangle, ellipse}) {
        select(other);
        EXPECT_EQ(e.PageControlLayers->currentIndex(), lpShape);
        EXPECT_TRUE(e.PagesArea.PanelShapeParams1->isHidden());
        EXPECT_TRUE(e.PagesArea.PanelShapeParams2->isHidden());
        EXPECT_TRUE(e.PagesArea.PanelTitleShapeParams->isHidden());
    }

    // The shape timer writes the star's form in one snapshot.
    select(star);
    // Both edits are changed before the timer's handler is called once by hand. Two values and one
    // more record show that the handler collects the whole form and does not write a step for each
    // control.
    const int before = records();
    e.PagesArea.EditShape1->SetText(QStringLiteral("60%"));
    e.PagesArea.EditShape2->SetText(QStringLiteral("9"));
    e.PagesArea.TimerUpdateShapeTimer();
    EXPECT_DOUBLE_EQ(star->radius2, 0.6);
    EXPECT_EQ(star->numPoints, 9);
    EXPECT_EQ(records(), before + 1);
}

// Checks the same rule as the mapping test, but through the page and a real key frame: the typed
// size is not stored, it becomes a factor on the key frame's scale.
TEST_F(EditorPages, Text3DSizeWithinHalfAPointOrNoNumberKeepsTheScale) {
    TSlide* slide = slideWithBackground();
    TVeyLayer3DText* text = Add3DTextLayer(slide, QStringLiteral("Abc"), nullptr);
    TFormEditor& e = open();
    {
        // The page shows and changes the size of the current key frame, so one has to be current
        // before the layer is selected. The change is made under the scene lock like other changes
        // to a layer in a slide.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        text->mKeyFrames.SetCurrent(0);
    }
    select(text);
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lp3dText);
    TKeyFrame* k = text->mKeyFrames.GetCurrent();
    ASSERT_NE(k, nullptr);
    const double scale = k->KeyFrameValue[KeyFrameValueScaleY];
    // The shown size is the text's height times its vertical scale, divided by 3 and rounded. If
    // height times scale were 61, the box would show 20, and writing "20" back must leave the
    // scale exactly as it was, not shrink it by the lost third of a point.
    const long shown = std::lround(text->fHigh * scale / 3);
    EXPECT_EQ(e.PagesArea.ComboBox3dTextSize->currentText(), QString::number(shown));
    for (const QString& typed : {QString::number(shown), QStringLiteral("abc")}) {
        e.PagesArea.ComboBox3dTextSize->setEditText(typed);
        e.PagesArea.ComponentsToText3D();
        EXPECT_DOUBLE_EQ(k->KeyFrameValue[KeyFrameValueScaleY], scale) << typed.toStdString();
    }
    e.PagesArea.ComboBox3dTextSize->setEditText(QString::number(shown * 2));
    e.PagesArea.ComponentsToText3D();
    // The tolerance is for rounding: the typed number doubles the shown size, not the exact one.
    // With an exact size of 20.4 the box shows 20, "40" is typed, and the factor is 40 / 20.4 =
    // 1.96 and not 2.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleY], scale * 2, scale * 0.05);
    // Width and height have to take the same factor, or the text would be stretched by a change of
    // size.
    EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueScaleX] / k->KeyFrameValue[KeyFrameValueScaleY], 1.0, 1e-9);
    EXPECT_TRUE(e.PagesArea.HasLayer3DText());
}

// ---- debounce and guards -----------------------------------------------------------------

TEST_F(EditorPages, TypingABurstMakesOneSnapshotAndAFillChangeNone) {
    // Runs on the real timer: it types, waits until the timer has stopped by itself and then
    // counts the records. The other text tests call the handler directly, so this is where the
    // pause itself is tested.
    TSlide* slide = slideWithBackground();
    TVeyLayerText* text = AddTextLayer(slide, QStringLiteral("Hi"), nullptr);
    TFormEditor& e = open();
    select(text);
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpText);
    ASSERT_EQ(e.EditText->toPlainText(), QStringLiteral("Hi"));
    const int before = records();
    const QString oldTexture = pathOf(text->mTextureId[1]);

    e.EditText->setFocus();
    // The cursor goes to the end so that the keys are appended and give "Hiabcde"; typed at the
    // start they would give "abcdeHi".
    e.EditText->moveCursor(QTextCursor::End);
    QTest::keyClicks(e.EditText, QStringLiteral("abcde"));
    EXPECT_TRUE(e.TimerUpdateText->isActive());
    EXPECT_EQ(records(), before) << "nothing is written while typing goes on";
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateText->isActive(); }));
    EXPECT_EQ(records(), before + 1) << "one snapshot for the burst";
    EXPECT_EQ(text->TextData->Text(), QStringLiteral("Hiabcde"));
    EXPECT_NE(pathOf(text->mTextureId[1]), oldTexture) << "the texture was rebuilt";
    // The timer stopped itself: nothing is left to write a second record.
    EXPECT_FALSE(e.TimerUpdateText->isActive());
    // Delivers whatever the window still has queued, so that a second write waiting there would
    // show in the count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(records(), before + 1) << "and only one";

    // A change while the page fills starts no timer and writes nothing.
    e.UpdatingText = true;
    e.EditText->setPlainText(QStringLiteral("filled"));
    EXPECT_FALSE(e.TimerUpdateText->isActive());
    e.UpdatingText = false;
    e.UpdatingVideo = true;
    // Calls the handler as if the speed edit had changed while the page is being filled.
    // FoundChangeVideoParams has to stay false too: it is what lets ShowChangeDurationFromVideo
    // make its offer, and filling the page must not lead to a question to the user.
    e.PagesArea.CheckBoxReflectionVideoClick(e.PagesArea.EditVideoSpeed);
    EXPECT_FALSE(e.TimerUpdateVideo->isActive());
    EXPECT_FALSE(e.FoundChangeVideoParams);
    e.UpdatingVideo = false;
    e.TimerUpdateText->stop();
    EXPECT_EQ(text->TextData->Text(), QStringLiteral("Hiabcde"));
}

// The mode travels in the Tag of the check boxes: 0 while none was chosen, 1 after the first tick,
// 6 after the menu entry. The text page's box passes its state to the photo page's box, and the
// render mode timer then writes it to the selected layer.
TEST_F(EditorPages, GlowBoxTakesAddOnFirstTickAndKeepsAMode) {
    TSlide* slide = slideWithBackground();
    TVeyLayerText* text = AddTextLayer(slide, QStringLiteral("Glow"), nullptr);
    TFormEditor& e = open();
    select(text);
    ASSERT_EQ(TFormEditor::Tag(e.PagesArea.CheckBoxRenderModeText), 0);
    e.PagesArea.CheckBoxRenderModeText->click();
    EXPECT_EQ(TFormEditor::Tag(e.PagesArea.CheckBoxRenderModeText), 1) << "ADD";
    EXPECT_EQ(TFormEditor::Tag(e.PagesArea.CheckBoxRenderModePhoto), 1) << "the photo box carries the state";
    EXPECT_TRUE(e.PagesArea.CheckBoxRenderModePhoto->isChecked());
    EXPECT_TRUE(e.TimerUpdateRenderMode->isActive());
    e.PagesArea.TimerUpdateRenderModeTimer();
    EXPECT_EQ(text->mRenderMode, 1);
    EXPECT_TRUE(text->mRenderModeEnabled);

    // SCREEN from the menu, then off and on again: the mode stays.
    e.PagesArea.ItemRenderModeAddClick(e.PagesArea.ItemRenderModeScreen);
    e.PagesArea.TimerUpdateRenderModeTimer();
    EXPECT_EQ(text->mRenderMode, 6);
    // Off and on again with no timer run between the clicks. The box must find the mode 6 in its
    // Tag and may take 1 only when there is no mode yet.
    e.PagesArea.CheckBoxRenderModeText->click();
    e.PagesArea.CheckBoxRenderModeText->click();
    EXPECT_EQ(TFormEditor::Tag(e.PagesArea.CheckBoxRenderModeText), 6);
    e.PagesArea.TimerUpdateRenderModeTimer();
    EXPECT_EQ(text->mRenderMode, 6);
    EXPECT_TRUE(text->mRenderModeEnabled);
}

// ---- text sizing ---------------------------------------------------------------------------

TEST_F(EditorPages, TextBoxesScaleAboutTheirCentresAndAnEmptyTextKeepsThem) {
    // A text's box follows its picture's size, so new text changes the box in every key frame. The
    // test keeps two key frames at different places and checks each one, since a fix to the
    // current one alone would let the text jump during the animation.
    TSlide* slide = slideWithBackground();
    TVeyLayerText* text = AddTextLayer(slide, QStringLiteral("Text"), nullptr);
    text->UpdateTexture(SlideContainer.get(), true);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        // The second key frame copies the first and is moved by 1.0 in X, so the two boxes have
        // the same size but different centres. A box scaled about the wrong centre would then
        // show.
        second->KeyFrameValue = text->mKeyFrames[0]->KeyFrameValue;
        second->KeyFrameValue[KeyFrameValueTranslateX] += 1.0;
        second->time = 0.5;
        text->mKeyFrames.AddWithSort(std::move(second));
        text->mKeyFrames.SetCurrent(0);
    }
    TFormEditor& e = open();
    select(text);
    // Reads the box of each key frame, not only the current one, and holds the scene lock
    // meanwhile because the render thread works on the same layer.
    auto rects = [&] {
        std::vector<TFloatRect> r;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < text->mKeyFrames.Count(); ++i)
            r.push_back(text->GetPosition(i, box()));
        return r;
    };
    ASSERT_TRUE(waitFor([&] { return rects()[0].Right - rects()[0].Left > 0; }))
        << "the text's geometry " << text->mWidth << 'x' << text->mHeight << ' ' << rects()[0].Left << ' '
        << rects()[0].Right << ' ' << box().max.x - box().min.x;
    const std::vector<TFloatRect> before = rects();
    ASSERT_EQ(before.size(), 2u);

    e.EditText->setPlainText(QStringLiteral("A much longer text"));
    // Changing the text has started the timer. It is stopped and its handler called directly, so
    // the write happens now and once; left running, it would write again at some later point of
    // the test.
    e.TimerUpdateText->stop();
    e.PagesArea.TimerUpdateTextTimer();
    const std::vector<TFloatRect> longer = rects();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR((longer[i].Left + longer[i].Right) / 2, (before[i].Left + before[i].Right) / 2, 1e-4)
            << i;
        EXPECT_NEAR((longer[i].Top + longer[i].Bottom) / 2, (before[i].Top + before[i].Bottom) / 2, 1e-4)
            << i;
        // The new text has 18 characters against 4, so more than twice the width is a loose bound
        // that holds for different fonts.
        EXPECT_GT(longer[i].Right - longer[i].Left, (before[i].Right - before[i].Left) * 2) << i;
    }

    // Only the colour: the boxes stay, the texture is rebuilt.
    const QString texture = pathOf(text->mTextureId[1]);
    // The swatch takes a window colour with red in the lowest byte, so 0x0000FF is red.
    TEditorPagesArea::SetSwatchColour(e.PagesArea.ShapeTextSolid, 0x0000FF);
    e.PagesArea.TimerUpdateTextTimer();
    const std::vector<TFloatRect> coloured = rects();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(coloured[i].Left, longer[i].Left);
        EXPECT_FLOAT_EQ(coloured[i].Bottom, longer[i].Bottom);
    }
    EXPECT_NE(pathOf(text->mTextureId[1]), texture);

    // Emptied, then typed into again: an old size of 0 scales nothing.
    for (const QString& t : {QString(), QStringLiteral("Back")}) {
        // The empty text comes first and "Back" second. Scaling the box by new size over old size
        // would give it no width in the first step and divide by 0 in the second, so both finite
        // edges and a positive width are expected each time.
        e.EditText->setPlainText(t);
        e.PagesArea.TimerUpdateTextTimer();
        const std::vector<TFloatRect> now = rects();
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_TRUE(std::isfinite(now[i].Left) && std::isfinite(now[i].Right)) << i;
            EXPECT_GT(now[i].Right - now[i].Left, 0) << "text \"" << t.toStdString() << "\" box " << i;
        }
    }
}

// The shown size comes from the height of the text's picture, and here there is none: the layer is
// added by hand and its height set to 0. The page is filled by a direct call and must leave the
// box empty, not offer a size of 0 that a write-back could take for the user's.
TEST_F(EditorPages, TextSizeIsLeftBlankBeforeTheTextureExists) {
    TSlide* slide = slideWithBackground();
    auto* text = addLayer(slide, std::make_unique<TVeyLayerText>());
    text->TextData->SetText(QStringLiteral("x"));
    text->mHeight = 0;
    TFormEditor& e = open(false);
    SlideContainer->setSelectedLayer(slide->Count() - 1);
    e.PagesArea.TextToComponents();
    EXPECT_TRUE(e.PagesArea.ComboBoxTextSize->currentText().isEmpty());
}

// The shipped caption styles name fonts no package installs ("Arial"): the
// font box shows the family that draws the caption, not an empty field; a
// name the substitution table does not know shows as what the font matcher
// draws it with.
TEST_F(EditorPages, TheCaptionsFontBoxShowsTheFamilyThatDrawsAStoredName) {
    // One layer has a name the substitution table knows, the other a name it does not, and both go
    // through the same check. The names are set before the window opens, so the page meets them as
    // stored data and not as a choice made in the font box.
    TSlide* slide = slideWithBackground();
    TVeyLayerText* caption = nullptr;
    TVeyLayerText* unknown = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        caption = AddTextLayer(slide, QStringLiteral("Hello"), nullptr);
        unknown = AddTextLayer(slide, QStringLiteral("Hello"), nullptr);
    }
    caption->TextData->SetFontName(QStringLiteral("Arial"));
    unknown->TextData->SetFontName(QStringLiteral("No Such Family 7"));
    TFormEditor& e = open();
    // On a system that has Arial itself the first layer would prove nothing, as its name would
    // need no substitute. The test stops with a message there and does not pass for the wrong
    // reason.
    ASSERT_FALSE(IsFontInstalled(QStringLiteral("Arial")) &&
                 QFontDatabase::hasFamily(QStringLiteral("Arial")))
        << "this system has Arial itself; nothing to map";
    for (TVeyLayerText* layer : {caption, unknown}) {
        SCOPED_TRACE(layer->TextData->FontName().toStdString());
        selectLayer(layer);
        ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lpText; }));
        const QString shown = e.PagesArea.FontsBoxText->currentText();
        EXPECT_FALSE(shown.isEmpty());
        // QFontInfo tells the family the matcher really settled on, while QFont::family() would
        // only repeat the name that was asked for. The expected name therefore goes through both
        // steps, the table first and the matcher second.
        EXPECT_EQ(shown, QFontInfo(QFont(SubstituteFontFamily(layer->TextData->FontName()))).family());
    }
}

// ---- masks and clipart through the galleries ---------------------------------------------

TEST_F(EditorPages, MaskZoomStopsAtItsLimitsAndClearRecentresEveryKeyFrame) {
    // The zoom buttons change the current key frame, while clearing the mask works on all of them.
    // The positions start away from the centre, at 0.1 and 0.9, so that a key frame that was
    // missed shows.
    TSlide* slide = slideWithBackground();
    auto* photo = addLayer(slide, std::make_unique<TVeyLayerImage>());
    photo->EffectsAndCropData->FileName = picture(QStringLiteral("p.png"), Qt::red);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < 2; ++i) {
            auto k = std::make_unique<TKeyFrame>();
            k->time = 0.3 * (i + 1);
            photo->mKeyFrames.AddWithSort(std::move(k));
        }
        for (int i = 0; i < photo->mKeyFrames.Count(); ++i) {
            photo->mKeyFrames[i]->KeyFrameValue[KeyFrameValueMaskPosX] = 0.1;
            photo->mKeyFrames[i]->KeyFrameValue[KeyFrameValueMaskPosY] = 0.9;
            photo->mKeyFrames[i]->KeyFrameValue[KeyFrameValueMaskScaleX] = 2;
        }
        photo->mKeyFrames.SetCurrent(0);
    }
    TFormEditor& e = open();
    select(photo);
    TKeyFrame* k = photo->mKeyFrames.GetCurrent();
    ASSERT_NE(k, nullptr);
    struct Case {
        double X, Y;
        bool In;
        double WantX;
    };
    // A click multiplies or divides by 1.08, and the limit is checked before the step, not after
    // it: 79 is still below 80 and goes to 85.32, while 80 stays. In the same way 0.06 goes to
    // about 0.0556 and 0.05 stays. Either axis at its limit stops both, as the rows with Y at 85
    // and at 0.04 show, so the mask keeps its proportions.
    const Case cases[] = {
        {79, 1, true, 79 * 1.08},      {80, 1, true, 80},      {1, 85, true, 1},
        {0.06, 1, false, 0.06 / 1.08}, {0.05, 1, false, 0.05}, {1, 0.04, false, 1},
    };
    for (const Case& c : cases) {
        k->KeyFrameValue[KeyFrameValueMaskScaleX] = c.X;
        k->KeyFrameValue[KeyFrameValueMaskScaleY] = c.Y;
        c.In ? e.PagesArea.ButtonMaskZoom1Click() : e.PagesArea.ButtonMaskZoom2Click();
        EXPECT_NEAR(k->KeyFrameValue[KeyFrameValueMaskScaleX], c.WantX, 1e-9) << c.X << ' ' << c.Y;
    }

    // Taken from the second key frame, which the zoom clicks above did not touch as the first one
    // is current.
    const double kept = photo->mKeyFrames[1]->KeyFrameValue[KeyFrameValueMaskScaleX];
    const int before = records();
    // The photo has no mask, so the page keeps this button disabled, and click() does nothing on a
    // disabled button. It is enabled by hand to reach the handler.
    e.PagesArea.ButtonMaskClearPhoto1->setEnabled(true);
    e.PagesArea.ButtonMaskClearPhoto1->click();
    EXPECT_EQ(records(), before + 1);
    for (int i = 0; i < photo->mKeyFrames.Count(); ++i) {
        EXPECT_DOUBLE_EQ(photo->mKeyFrames[i]->KeyFrameValue[KeyFrameValueMaskPosX], 0.5) << i;
        EXPECT_DOUBLE_EQ(photo->mKeyFrames[i]->KeyFrameValue[KeyFrameValueMaskPosY], 0.5) << i;
    }
    EXPECT_DOUBLE_EQ(photo->mKeyFrames[1]->KeyFrameValue[KeyFrameValueMaskScaleX], kept) << "the scale stays";
    EXPECT_FALSE(photo->mMaskId.valid());
}

// Choosing the file that is already in use must not add an undo step, even when the path comes
// back in other letter case. The test first answers with the same path in capitals and then with a
// different file, to show that a real change still gets its one record.
TEST_F(EditorPages, SameMaskOrClipartInAnotherCaseAddsNoUndoStep) {
    TSlide* slide = slideWithBackground();
    // A clipart layer keeps the textures it is given (a photo rebuilds its
    // own from its data).
    auto* photo = addLayer(slide, std::make_unique<TVeyLayerClipart>());
    const QString mask = picture(QStringLiteral("mask.png"), Qt::white);
    const QString other = picture(QStringLiteral("other.png"), Qt::gray);
    TFormEditor& e = open();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo->mMaskId[0] = registered(0, mask);
        photo->mMaskId[1] = registered(1, mask);
    }
    select(photo);

    QString answer;
    QString offered;
    bool openFile = false;
    // Stands in for the gallery window: it notes how the window was set up, then puts in the
    // current answer. It captures by reference, so changing answer between clicks changes what the
    // next click gets. Returning 1 means accepted.
    GalleryAnswer() = [&](TFormGallery& g) {
        offered = g.GalleryFolderName;
        openFile = !g.ButtonOpenFile->isHidden();
        g.GalleryFile = answer;
        return 1;
    };
    const int before = records();
    // Makes sure the layer still has the mask it was given. Had opening the window replaced it,
    // the comparison with the same file below would not test what it says.
    ASSERT_EQ(pathOf(photo->mMaskId[1]), mask) << IsValidID(photo->mMaskId[1]);
    answer = mask.toUpper();
    e.PagesArea.ButtonMaskPhoto1Click();
    EXPECT_EQ(offered, QStringLiteral("Masks"));
    EXPECT_TRUE(openFile);
    EXPECT_EQ(records(), before) << "the same file in another case";
    EXPECT_EQ(pathOf(photo->mMaskId[1]), mask);
    answer = other;
    e.PagesArea.ButtonMaskPhoto1Click();
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(pathOf(photo->mMaskId[1]), other);
    EXPECT_EQ(TextureContainerGroups[0]->getPath(photo->mMaskId[0]), other) << "both contexts";

    // Clipart: the category gallery of "Clipart".
    auto* clip = addLayer(slide, std::make_unique<TVeyLayerClipart>());
    clip->mTextureId[0] = registered(0, other);
    clip->mTextureId[1] = registered(1, other);
    select(clip);
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& g) {
        offered = g.GalleryFolderName;
        g.GalleryFile = answer;
        return 1;
    };
    const int clipBefore = records();
    // The path must differ from the stored one in case alone. The temporary folder's name may hold
    // capitals or not, so lower case is used if it changes anything and upper case otherwise.
    answer = other.toLower() == other ? other.toUpper() : other.toLower();
    e.PagesArea.ButtonReplaceClipartClick();
    EXPECT_EQ(offered, QStringLiteral("Clipart"));
    EXPECT_EQ(records(), clipBefore);
    answer = mask;
    e.PagesArea.ButtonReplaceClipartClick();
    EXPECT_EQ(records(), clipBefore + 1);
    EXPECT_EQ(pathOf(clip->mTextureId[1]), mask);
}

// A mask chosen for a photo through its button shows on the photo page: its
// thumbnail stays, the "(no mask)" words go, the buttons say "replace" and
// "clear". The Animation page's mask rows say where a mask is chosen while
// the photo has none (a click there opens the Layer page) and give the
// mask's place and size once it has one.
TEST_F(EditorPages, AMaskChosenOnThePhotoPageShowsThereAndOnTheAnimationPage) {
    // Works through the widgets as a user would, with real mouse events on both pages, and waits
    // after each change since the pages are refreshed by the window's tick and not by the click
    // itself.
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* photo = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        photo = AddImageLayer(1, slide, picture(QStringLiteral("p.png"), Qt::blue), false, 0, nullptr, 0.5f);
    }
    ASSERT_NE(photo, nullptr);
    const QString mask = picture(QStringLiteral("mask.png"), Qt::white);
    TFormEditor& e = open();
    select(photo);
    e.PageControl->setCurrentWidget(e.PageLayer);
    ASSERT_EQ(e.PageControlLayers->currentIndex(), lpPhoto);
    TImage32* thumb = e.ImageMask32Photo1;
    QPushButton* choose = e.PagesArea.ButtonMaskPhoto1;
    ASSERT_TRUE(waitFor([&] { return choose->isVisible(); }));
    EXPECT_TRUE(e.LabelNoMaskPhoto1->isVisible());
    EXPECT_TRUE(thumb->isVisible()) << "the empty thumbnail beside the words";

    // No mask yet: the Animation page points to the Layer page.
    e.PageControl->setCurrentWidget(e.PageAnimation);
    QWidget* hint = e.PanelMaskHint1;
    ASSERT_TRUE(waitFor([&] { return hint->isVisible(); }));
    EXPECT_TRUE(e.PanelMaskHint2->isVisible());
    EXPECT_FALSE(e.KeyFrameArea.EditMaskX->isVisible());
    EXPECT_FALSE(e.KeyFrameArea.EditMaskW->isVisible());
    // The user scrolls the page down to the mask's rows.
    e.KeyFrameArea.ScrollBoxKeyFrames->ensureWidgetVisible(e.PanelMaskHint2);
    // The pointer is first put somewhere else, so that the next move really enters the hint and
    // its underline can appear.
    QTest::mouseMove(e.KeyFrameArea.ListBoxKeyFrames->viewport(), QPoint(4, 4));
    QTest::mouseMove(hint, hint->rect().center());
    EXPECT_TRUE(waitFor([&] { return hint->font().underline(); })) << "the pointer on it";
    wctest::saveScreenshot(e.grab().toImage(), QStringLiteral("slide-editor-mask-hint"));
    QTest::mouseClick(hint, Qt::LeftButton, {}, hint->rect().center());
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);

    GalleryAnswer() = [&](TFormGallery& g) {
        g.GalleryFile = mask;
        return 1;
    };
    ASSERT_TRUE(waitFor([&] { return choose->isVisible(); }));
    QTest::mouseClick(choose, Qt::LeftButton);
    // Two signs are awaited together: the words are gone and the thumbnail has a picture. Either
    // alone could be true for a moment while the page is half refreshed.
    ASSERT_TRUE(waitFor([&] { return e.LabelNoMaskPhoto1->isHidden() && !thumb->Bitmap().Empty(); }));
    EXPECT_TRUE(thumb->isVisible()) << "the mask's thumbnail shows";
    EXPECT_EQ(thumb->toolTip(), mask);
    wctest::saveScreenshot(e.grab().toImage(), QStringLiteral("slide-editor-photo-page-mask"));
    EXPECT_EQ(choose->text(), QStringLiteral("Заменить маску"));
    EXPECT_TRUE(e.PagesArea.ButtonMaskClearPhoto1->isEnabled());

    e.PageControl->setCurrentWidget(e.PageAnimation);
    ASSERT_TRUE(waitFor([&] { return e.KeyFrameArea.EditMaskX->isVisible(); }));
    EXPECT_TRUE(e.KeyFrameArea.EditMaskH->isVisible());
    EXPECT_FALSE(hint->isVisible());

    // Cleared again: the words and the hints come back, the thumbnail empties.
    e.PageControl->setCurrentWidget(e.PageLayer);
    QPushButton* clear = e.PagesArea.ButtonMaskClearPhoto1;
    ASSERT_TRUE(waitFor([&] { return clear->isVisible(); }));
    QTest::mouseClick(clear, Qt::LeftButton);
    // The thumbnail stays visible without a mask, so its emptiness has to be read from the bitmap
    // and not from its visibility.
    ASSERT_TRUE(waitFor([&] { return e.LabelNoMaskPhoto1->isVisible() && thumb->Bitmap().Empty(); }));
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_EQ(choose->text(), QStringLiteral("Выбрать маску"));
    e.PageControl->setCurrentWidget(e.PageAnimation);
    EXPECT_TRUE(waitFor([&] { return hint->isVisible(); }));
}

// The buttons follow the "no mask" labels, not the layer. The test therefore sets two labels by
// hand to opposite states while a video is selected and checks that each pair of buttons follows
// its own label. Only the video's buttons depend on the layer here, through its transparency.
TEST_F(EditorPages, MaskButtonsFollowTheNoMaskLabels) {
    TSlide* slide = slideWithBackground();
    auto* video = addLayer(slide, std::make_unique<TVeyLayerVideo>());
    video->mTransparent = true;
    TFormEditor& e = open();
    select(video);
    e.LabelNoMaskText->setVisible(true);
    e.LabelNoMaskClipart->setVisible(false);
    e.PagesArea.UpdateMaskButtons();
    EXPECT_FALSE(e.PagesArea.ButtonMaskClearText->isEnabled());
    EXPECT_EQ(e.PagesArea.ButtonMaskText->text(), QStringLiteral("Выбрать маску"));
    EXPECT_TRUE(e.PagesArea.ButtonMaskClearClipart->isEnabled());
    EXPECT_EQ(e.PagesArea.ButtonMaskClipart->text(), QStringLiteral("Заменить маску"));
    EXPECT_FALSE(e.PagesArea.ButtonMaskVideo->isEnabled()) << "a video with transparency takes no mask";
    EXPECT_FALSE(e.PagesArea.PanelMaskVideo->isEnabled());
}

// ---- the limit on video and GIF layers -------------------------------------------------------

TEST_F(EditorPages, VideoAndGifLimitMessages) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open(false);
    // Deletes from the top down, so that the indexes still to be visited stay valid, and stops at
    // 1 to keep the background in place 0. Every case then starts from the background and exactly
    // the layers it asks for.
    auto fill = [&](int Videos, int Gifs) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = slide->Count() - 1; i >= 1; --i)
            slide->DeleteLayer(i);
        for (int i = 0; i < Videos; ++i)
            slide->Add(std::make_unique<TVeyLayerVideo>());
        for (int i = 0; i < Gifs; ++i)
            slide->Add(std::make_unique<TVeyLayerGIF>());
    };
    struct Case {
        int Videos, Gifs;
        bool AddVideo, AddGif;
        const char* Message; // nullptr: allowed
    };
    // The check is made before a layer is added, so 14 videos still leave room for one more and 15
    // do not. Videos and GIFs share the limit, and the message names both kinds when the slide's
    // layers and the new one are not all of one kind. The last row adds nothing, yet 10 + 5
    // already fill the slide.
    const Case cases[] = {
        {14, 0, true, false, nullptr},
        {15, 0, true, false, "Невозможно добавить на слайд более 15 слоев видео."},
        {0, 15, false, true, "Невозможно добавить на слайд более 15 слоев GIF-анимации."},
        {0, 15, true, false, "Невозможно добавить на слайд более 15 слоев видео и GIF-анимации."},
        {10, 5, false, false, "Невозможно добавить на слайд более 15 слоев видео и GIF-анимации."},
    };
    for (const Case& c : cases) {
        fill(c.Videos, c.Gifs);
        asked.clear();
        EXPECT_EQ(e.PagesArea.CheckCountVideoLayers(c.AddVideo, c.AddGif), c.Message == nullptr)
            << c.Videos << '/' << c.Gifs;
        EXPECT_EQ(asked, c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList())
            << c.Videos << '/' << c.Gifs;
    }
}

// ---- the preview after a shape edit -------------------------------------------------------

TEST_F(EditorPages, RectangleFillAndRoundingReachThePreviewAndUndoRestoresThem) {
    // Each state has a colour of its own, so one pixel tells which state the preview shows: red is
    // the colour fill, green the gradient, and blue the background where a rounded corner is cut
    // away.
    TSlide* slide = SlideContainer->GetItems(0);
    slide->mTimeLength = 2.0;
    TBackgroundData blue;
    blue.BackgroundType = btColor;
    blue.SingleColor = 0xFF0000; // window colour: blue
    AddBackgroundLayer(slide, &blue, SlideContainer.get());
    SlideContainer->updateSlideTime();
    auto* rectangle = static_cast<TVeyLayerRectangle*>(AddRectangleLayer(slide, nullptr));
    rectangle->BackgroundData->BackgroundType = btColor;
    rectangle->BackgroundData->SingleColor = 0x0000FF; // red
    rectangle->BackgroundData->GradientColor1 = 0x00FF00;
    // Both ends of the gradient are the same green, so the expected colour does not depend on
    // where the pixel lies.
    rectangle->BackgroundData->GradientColor2 = 0x00FF00; // green both ways
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        rectangle->radius3 = 0;
        rectangle->createGeometry(false);
    }
    rectangle->UpdateTexture(SlideContainer.get(), true);
    TFormEditor& e = open();
    select(rectangle);

    // Points of the slide in the panel's frame: the rectangle's centre and a
    // point just inside its top-left corner (inside the band a rounding of
    // 100 % cuts away).
    TFloatRect r;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        r = rectangle->GetCurrentPosition(box());
    }
    const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // Five percent in from the corner is far enough to lie on the square rectangle and near enough
    // to be cut off by the full rounding.
    const double kx = r.Left + (r.Right - r.Left) * 0.05, ky = r.Top + (r.Bottom - r.Top) * 0.05;
    auto shown = [&](double Fx, double Fy) {
        const QImage frame = e.PanelPlayer->Frame();
        const TRenderThread& t = *e.RenderThread;
        // The drawn area is measured from the bottom of the panel, image rows from the top, so the
        // area's top row is height - mY - mHeight. In a frame 600 high with mY 50 and mHeight 500
        // that is row 50, and Fy 0.5 lands on row 50 + 250 = 300. Outside the frame an invalid
        // colour comes back.
        const int x = t.mX + int(t.mWidth * Fx), y = frame.height() - t.mY - t.mHeight + int(t.mHeight * Fy);
        return frame.valid(x, y) ? frame.pixelColor(x, y) : QColor();
    };
    // The preview without the selection frame (its handles sit on the
    // corners), then the rectangle selected again.
    auto looks = [&](double Fx, double Fy, QColor Want) {
        SlideContainer->setSelectedLayer(-1);
        e.TimerOpenGLTimer();
        // The render thread draws in its own time, so the pixel is read again until it fits. A
        // stopped thread would never deliver the new state, which is why it is asked for one frame
        // on each try. The distance of 60 leaves room for small differences in drawing.
        const bool ok = waitFor([&] {
            if (e.RenderThread->isStopped()) e.RenderThread->renderOneFrameAndStop();
            return colourDistance(shown(Fx, Fy), Want) < 60;
        });
        // Selects the topmost layer of the current slide and not the pointer taken at the start,
        // because this also runs after an undo, when that pointer may no longer belong to the
        // slide.
        select(SlideContainer->getCurrentSlide()->GetItems(SlideContainer->getCurrentSlide()->Count() - 1));
        return ok;
    };
    ASSERT_TRUE(looks(cx, cy, Qt::red)) << "the rectangle's centre";
    ASSERT_TRUE(looks(kx, ky, Qt::red)) << "its square corner";

    // Colour to gradient: the fill changes at once, one snapshot.
    const int before = records();
    e.PagesArea.RadioButtonShapeBg2->click();
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(rectangle->BackgroundData->BackgroundType, btGradient);
    EXPECT_TRUE(looks(cx, cy, Qt::green)) << "the gradient fill";

    // Rounding typed into EditShape1 goes through the shape timer.
    e.PagesArea.EditShape1->Edit()->setText(QStringLiteral("100%"));
    ASSERT_TRUE(waitFor([&] { return rectangle->radius3 > 0.29; }));
    EXPECT_EQ(records(), before + 2);
    EXPECT_TRUE(looks(kx, ky, Qt::blue)) << "the rounded corner shows the background";

    // Undo goes back one record at a time, the latest first: this takes the rounding back while
    // the gradient stays, so the corner turns green, and the next one restores the red fill.
    e.ButtonUndoClick();
    EXPECT_TRUE(looks(kx, ky, Qt::green)) << "undo squares the corner again";
    e.ButtonUndoClick();
    EXPECT_TRUE(looks(cx, cy, Qt::red)) << "and restores the colour fill";
    // The layer is fetched again because undo restores the slide's content; the values are read
    // from what the slide holds now.
    auto* restored = static_cast<TVeyLayerRectangle*>(SlideContainer->GetCurrentLayer());
    ASSERT_NE(restored, nullptr);
    EXPECT_DOUBLE_EQ(restored->radius3, 0.0);
    EXPECT_EQ(restored->BackgroundData->BackgroundType, btColor);
}

} // namespace

namespace {

// The fill can come from a file dialog or from the gallery, and both are replaced by answers here
// so that no window waits for a user. Each refused, missing or repeated choice must leave the
// record count alone, and each real one adds exactly one.
TEST_F(EditorPages, ShapePictureFillFromAFileOrTheGallery) {
    TSlide* slide = slideWithBackground();
    auto* rectangle = static_cast<TVeyLayerRectangle*>(AddRectangleLayer(slide, nullptr));
    TFormEditor& e = open();
    select(rectangle);
    const QString photo = picture(QStringLiteral("fill.png"), Qt::yellow);

    // A missing file or a cancelled dialog changes nothing.
    int before = records();
    // The first answer names a file that does not exist, the empty string is what a cancelled
    // dialog returns.
    for (const QString& answer : {dir.file(QStringLiteral("missing.png")), QString()}) {
        e.PagesArea.PictureFileDialog = [answer] { return answer; };
        e.PagesArea.ButtonShapeBgFromFileClick(e.PagesArea.ButtonShapeBgFromFile);
        EXPECT_EQ(records(), before) << answer.toStdString();
        EXPECT_EQ(rectangle->BackgroundData->BackgroundType, btColor);
    }
    e.PagesArea.PictureFileDialog = [photo] { return photo; };
    e.PagesArea.ButtonShapeBgFromFileClick(e.PagesArea.ButtonShapeBgFromFile);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(rectangle->BackgroundData->BackgroundType, btPhoto);
    EXPECT_EQ(rectangle->BackgroundData->PhotoFile, photo);
    EXPECT_TRUE(e.PagesArea.RadioButtonShapeBg4->isChecked());
    EXPECT_FALSE(e.PagesArea.PanelShapeBgPhoto->isHidden());
    e.PagesArea.ButtonShapeBgFromFileClick(e.PagesArea.ButtonShapeBgFromFile);
    EXPECT_EQ(records(), before + 1) << "the same file again";

    // The backgrounds gallery, with its own-file button; cancel keeps the fill.
    QString folder;
    bool openFile = false;
    // Starts as a cancelled gallery. The answer fills in GalleryFile all the same, so the test
    // shows that the handler goes by the result and not by whether a file name is there. The
    // lambda sees the later change to 1, as it captures by reference.
    int result = 2;
    const QString other = picture(QStringLiteral("other.png"), Qt::cyan);
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& g) {
        folder = g.GalleryFolderName;
        openFile = !g.ButtonOpenFile->isHidden();
        g.GalleryFile = other;
        return result;
    };
    before = records();
    e.PagesArea.ButtonShapeBgGalleryClick(e.PagesArea.ButtonShapeBgGallery);
    EXPECT_EQ(folder, QStringLiteral("Images\\Background"));
    EXPECT_TRUE(openFile);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(rectangle->BackgroundData->PhotoFile, photo);
    result = 1;
    e.PagesArea.ButtonShapeBgGalleryClick(e.PagesArea.ButtonShapeBgGallery);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(rectangle->BackgroundData->PhotoFile, other);
}

// The texture kind needs a file name, so its radio button asks for one at once. If that is
// cancelled, the page has to go back to the stored solid fill and start no timer, otherwise a
// texture fill without a texture would be written.
TEST_F(EditorPages, TextureRadioWithoutATextureNameOpensTheChoice) {
    TSlide* slide = slideWithBackground();
    TVeyLayerText* text = AddTextLayer(slide, QStringLiteral("T"), nullptr);
    TFormEditor& e = open();
    select(text);
    ASSERT_TRUE(e.PagesArea.EditTextTexture->text().isEmpty());
    // Cancelled, the choice writes nothing and the page shows the fill as it is.
    int asked = 0;
    // The comma counts the call and then returns 2, the cancelled result. This counter hides the
    // fixture's own list of the same name within this test.
    GalleryAnswer() = [&](TFormGallery&) { return ++asked, 2; };
    e.PagesArea.RadioButtonText3->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(e.PagesArea.RadioButtonText3->isChecked());
    EXPECT_TRUE(e.PagesArea.RadioButtonText1->isChecked());
    EXPECT_FALSE(e.TimerUpdateText->isActive());
    EXPECT_EQ(text->TextData->FillMode(), tfmSolid);
    e.PagesArea.RadioButtonText2->click();
    EXPECT_TRUE(e.TimerUpdateText->isActive()) << "the gradient is written after the pause";
    // The gradient kind shows its swatches and its list.
    for (QWidget* w : {e.PagesArea.ShapeTextGradient1, e.PagesArea.ShapeTextGradient2,
                       static_cast<QWidget*>(e.PagesArea.ComboBoxTextGradient)})
        EXPECT_TRUE(w->isVisibleTo(e.PagesArea.PanelTextBg)) << qPrintable(w->objectName());
    // Stops the pause and writes at once, so that the gradient can be checked without waiting.
    e.TimerUpdateText->stop();
    e.PagesArea.TimerUpdateTextTimer();
    EXPECT_EQ(text->TextData->FillMode(), tfmGradient);
}

// A photo and a GIF share one page, which changes its titles and panels with the kind of layer.
// The group number is also the index in the list: group 3 selects entry 3, and entry 20 reads #20.
TEST_F(EditorPages, PhotoAndGifPagesAndTheClipartUseToggle) {
    TSlide* slide = slideWithBackground();
    auto* photo = addLayer(slide, std::make_unique<TVeyLayerImage>());
    photo->EffectsAndCropData->FileName = picture(QStringLiteral("p.png"), Qt::red);
    photo->GroupID = 3;
    auto* gif = addLayer(slide, std::make_unique<TVeyLayerGIF>());
    TFormEditor& e = open();
    select(photo);
    EXPECT_EQ(e.PagesArea.ComboBoxPhotoGroup->currentIndex(), 3);
    EXPECT_EQ(e.PagesArea.ComboBoxPhotoGroup->itemText(20), QStringLiteral("Группа фото #20"));
    EXPECT_EQ(e.PagesArea.LabelTitlePhoto->text(), QStringLiteral("Фото:"));
    EXPECT_FALSE(e.PagesArea.PanelMaskFramePhoto->isHidden());
    EXPECT_TRUE(e.PagesArea.PanelMaskPhoto->isHidden());
    EXPECT_EQ(e.PagesArea.ButtonSelectFrames1->text(), QStringLiteral("Выбрать рамку"));
    EXPECT_FALSE(e.PagesArea.ButtonClearFrames1->isEnabled());
    e.PagesArea.ItemImageLayerAsClipartClick();
    EXPECT_TRUE(photo->EffectsAndCropData->UseAsClipart);

    select(gif);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpPhoto);
    EXPECT_EQ(e.PagesArea.LabelTitlePhoto->text(), QStringLiteral("Анимация:"));
    EXPECT_EQ(e.PagesArea.LabelTitlePhotoEffects->text(), QStringLiteral("Эффекты для анимации:"));
    EXPECT_TRUE(e.PagesArea.ComboBoxPhotoGroup->isHidden());
    EXPECT_FALSE(e.PagesArea.PanelMaskPhoto->isHidden());
    // Cleared after the selection, so that only the menu click below could set it again.
    e.IsModified = false;
    e.PagesArea.ItemImageLayerAsClipartClick();
    EXPECT_FALSE(e.IsModified) << "other kinds are left alone";
}

// The window's own note answers the offer: a 12-s clip on a 16-s slide (the
// offer is made only when the slide is the longer).
TEST_F(EditorPages, VideoLengthOfferAsksThroughTheAfterTrimNote) {
    // The setting is stored outside the window, so a tick left by an earlier run would keep the
    // note away and the test would fail for no reason of its own. It is reset here and again at
    // the end, for the tests that follow.
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
    TSlide* slide = slideWithBackground(16.0);
    auto* video = addLayer(slide, std::make_unique<TVeyLayerVideo>());
    video->mMaxLength = 12;
    video->mLength = 12;
    video->mSpeed = 1;
    TFormEditor& e = open();
    select(video);
    ASSERT_NE(FindSlideDurationVideo(slide), nullptr);
    // Has to be arranged before the offer is made: the note is modal, and the call that shows it
    // does not return until it is closed. Windows of another kind are turned down with false, so
    // only the note gets ticked and closed.
    auto answer = [](bool tick, int result) {
        wctest::whenModalShown([=](QWidget* w) {
            auto* note = qobject_cast<TFormAfterCutVideo*>(w);
            if (!note) return false;
            note->CheckBoxNoShow->setChecked(tick);
            note->done(result);
            return true;
        });
    };
    e.FoundChangeVideoParams = true;
    answer(false, 1);
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_NEAR(slide->mTimeLength, 12.0, 0.01) << "the slide takes the clip's length";
    // Ticked: the offer stops for the rest of the session, and the note stays away.
    slide->mTimeLength = 16;
    // The second offer comes without any flag being reset, so accepting without the tick does not
    // end the offers.
    answer(true, 1);
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_NEAR(slide->mTimeLength, 12.0, 0.01);
    slide->mTimeLength = 16;
    // Clears the window's own flag so that only the stored setting can keep the note away. The
    // call finds it and sets the flag again, and the slide keeps its 16 s.
    e.DontShowAskVideoDuration = false;
    e.PagesArea.ShowChangeDurationFromVideo(); // nobody answers: returns only as nothing shows
    EXPECT_TRUE(e.DontShowAskVideoDuration);
    EXPECT_NEAR(slide->mTimeLength, 16.0, 0.01);
    WriteSharedBool(QStringLiteral("NoShowCutVideo"), false);
}

// Covers when the offer is made and when it is not: not before FoundChangeVideoParams is set, not
// again after a refusal, and again once the refusal is cleared. The note is replaced by a counter,
// so no window opens.
TEST_F(EditorPages, VideoLengthOfferAppliesTheDurationOnceAccepted) {
    TSlide* slide = slideWithBackground(20.0);
    auto* video = addLayer(slide, std::make_unique<TVeyLayerVideo>());
    video->mMaxLength = 8;
    video->mLength = 8;
    video->mSpeed = 1;
    TFormEditor& e = open();
    select(video);
    ASSERT_NE(FindSlideDurationVideo(slide), nullptr);
    int answer = 2, asks = 0;
    e.PagesArea.VideoLengthNote = [&] {
        ++asks;
        return answer;
    };
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_EQ(asks, 0) << "only after a speed change";
    e.FoundChangeVideoParams = true;
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(e.DontShowAskVideoDuration);
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_EQ(asks, 1) << "not offered again";
    // The refusal set this flag, and while it stands no further offer is made. Clearing it is
    // enough for the next offer, as FoundChangeVideoParams was not reset by the refusal.
    e.DontShowAskVideoDuration = false;
    answer = 1;
    const int before = records();
    e.PagesArea.ShowChangeDurationFromVideo();
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(records(), before + 1);
    // The clip lasts 8 s at speed 1, so the slide goes from 20 s to 8 s, in the one record counted
    // above.
    EXPECT_NEAR(slide->mTimeLength, video->GetLengthWithSpeed(), 0.01);
}

} // namespace

// A value typed on a layer page and left at once goes with the layer it was
// typed for: a click on another layer's row leaves the edit before the
// page's timer and then fills the page from that layer; Tab leaves it for
// the next control. One row a page: two layers of its kind, the edit, what
// is typed and what the layer then holds (from the page's own mapping).
TEST_F(EditorPages, AValueTypedAndLeftAtOnceStaysWithItsLayerOnEveryPage) {
    // Each row runs twice: first the edit is left by a click on the other layer's row, where the
    // value must not follow the selection, then by Tab on that other layer. All layers exist
    // before the window opens, so the list has a row for each of them.
    struct Row {
        const char* Page;
        std::function<TLayer*(TSlide*)> Make;
        std::function<QLineEdit*(TFormEditor&)> Edit;
        QString Typed;
        std::function<double(TLayer*)> Held;
        double Expected;
    };
    // The starting values, 0 and 0.5, differ from what the rows expect, so a value that was never
    // written cannot pass.
    const auto reflected = [](TLayer* L) {
        L->mReflection = true;
        L->mReflectionGradient = 0;
        L->mReflectionAlpha = 0.5;
        return L;
    };
    // The expected numbers follow the page's mappings: 50 % of reflection size is 50 / 100 * 3 - 2
    // = -0.5, 40 % transparency is 0.4, and 30 % rounding is 0.3 of the largest radius 0.3, which
    // makes 0.09.
    const std::vector<Row> rows = {
        {"clipart reflection size",
         [&](TSlide* S) { return reflected(addLayer(S, std::make_unique<TVeyLayerClipart>())); },
         [](TFormEditor& E) { return E.PagesArea.ReflectionClipart.Edit1->Edit(); }, QStringLiteral("50"),
         [](TLayer* L) { return L->mReflectionGradient; }, 50 / 100.0 * 3 - 2},
        {"photo reflection transparency",
         [&](TSlide* S) { return reflected(addLayer(S, std::make_unique<TVeyLayerImage>())); },
         [](TFormEditor& E) { return E.PagesArea.ReflectionPhoto.Edit2->Edit(); }, QStringLiteral("40"),
         [](TLayer* L) { return L->mReflectionAlpha; }, 0.4},
        {"rectangle rounding", [](TSlide* S) { return AddRectangleLayer(S, nullptr); },
         [](TFormEditor& E) { return E.PagesArea.EditShape1->Edit(); }, QStringLiteral("30"),
         [](TLayer* L) { return double(L->radius3); }, 0.30 * 0.3},
    };
    TSlide* slide = slideWithBackground();
    std::vector<std::pair<TLayer*, TLayer*>> pairs;
    for (const Row& row : rows)
        pairs.emplace_back(row.Make(slide), row.Make(slide));
    TFormEditor& e = openActive();
    e.PageControl->setCurrentWidget(e.PageLayer);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.Page);
        auto [first, second] = pairs[i];
        // Read before anything is typed, as the value the second layer must still have after the
        // click.
        const double untouched = row.Held(second);
        ASSERT_TRUE(clickLayerRow(first));
        ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == first; }));
        // Both layers of a pair are shown on the same page, so this one edit serves first and
        // second in turn. That is why a late write could reach the wrong layer.
        QLineEdit* edit = row.Edit(e);
        ASSERT_TRUE(waitFor([&] { return edit->isVisible() && edit->isEnabled(); })) << "the page is shown";

        edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        // Selects the old text so that the typed digits replace it; otherwise they would be
        // inserted into the number already shown.
        edit->selectAll();
        QTest::keyClicks(edit, row.Typed);
        ASSERT_TRUE(clickLayerRow(second, false));
        // Checked without waiting: the value must be in the first layer as soon as the click has
        // been handled. A write left to the timer would come after the selection has moved on.
        EXPECT_NEAR(row.Held(first), row.Expected, 1e-6) << "the typed value went with its layer";
        ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == second; }));
        EXPECT_NEAR(row.Held(second), untouched, 1e-6) << "the other layer is left alone";

        edit->setFocus();
        ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
        edit->selectAll();
        QTest::keyClicks(edit, row.Typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        // Here waiting is right, as the layer stays selected after Tab and a write from the timer
        // still reaches the right one.
        EXPECT_TRUE(waitFor([&] { return std::abs(row.Held(second) - row.Expected) < 1e-6; })) << "after Tab";
    }
}
