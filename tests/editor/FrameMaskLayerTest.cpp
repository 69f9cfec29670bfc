// The picture-mask frame in the real editor with its render thread on
// headless EGL: membership moves between masks with the render levels,
// clicks that must not toggle, the deferred blur with its one undo step, the
// list kept for the same mask, its smallest height, the hint panel's state
// across frames, the thumbnail thread stopped while it works, and a mask
// added from the gallery undone in one step.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "ActionsPreviewLayers.h"
#include "EffectsAndCropData.h"
#include "FrameMaskLayer.h"
#include "FrameMaskVideoLayer.h"
#include "LayerFactories.h"
#include "MaskData.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "ScreenGrab.h"
#include "SharedValues.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyTempManager.h"
#include "VideoThumbnail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <mutex>

namespace {

using editortest::EditorFixture;
using editortest::waitFor;

class MaskFrame : public editortest::MediaFixture {
protected:
    // A mask picture: white in the middle, black around.
    QString maskPicture() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::black);
        for (int y = 12; y < 36; ++y)
            for (int x = 16; x < 48; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
        const QString file = dir.file(QStringLiteral("mask.png"));
        image.save(file);
        return file;
    }
    TVeyLayerImage* photo(TSlide* Slide, QColor Colour, const QString& Name) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddImageLayer(1, Slide, picture(Name, Colour), false, 0, nullptr, 0.5f);
    }
    TVeyLayerMask* mask(TSlide* Slide) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddMaskLayer(1, Slide, maskPicture(), nullptr);
    }
    int records() const { return editor->HistoryManager->Count(); }
    // The list row of Layer, -1 when not listed.
    int rowOf(const TLayer* Layer) const {
        QListWidget* list = FormLayerMask->ListBoxLayers;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).value<void*>() == Layer) return i;
        return -1;
    }
    // A press and release at x (relative to the row's left) on Layer's row.
    void clickRow(const TLayer* Layer, int X, Qt::MouseButton Button = Qt::LeftButton) {
        QListWidget* list = FormLayerMask->ListBoxLayers;
        const QRect row = list->visualItemRect(list->item(rowOf(Layer)));
        const QPoint at(row.left() + X, row.center().y());
        QTest::mousePress(list->viewport(), Button, {}, at);
        QTest::mouseRelease(list->viewport(), Button, {}, at);
    }
};

TEST_F(MaskFrame, TickingMovesALayerBetweenMasksAndUntickingShowsItAgain) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* a = photo(slide, Qt::red, QStringLiteral("a.png"));
    TVeyLayerImage* b = photo(slide, Qt::green, QStringLiteral("b.png"));
    TVeyLayerMask* first = mask(slide);
    TVeyLayerMask* second = mask(slide);
    ASSERT_TRUE(a && b && first && second);
    first->addLayer(a->mUniqueId);
    TFormEditor& e = open();
    selectLayer(second);
    ASSERT_NE(FormLayerMask, nullptr);
    EXPECT_EQ(FormLayerMask->LastSelectedMask, second);
    EXPECT_EQ(FormLayerMask->ListBoxLayers->count(), 2)
        << "the two photos; masks and the background are not listed";
    ASSERT_GE(rowOf(a), 0);
    EXPECT_EQ(rowOf(first), -1) << "masks are not listed";
    const int before = records();
    clickRow(a, 10);
    EXPECT_EQ(records(), before + 1);
    EXPECT_FALSE(first->hasId(a->mUniqueId));
    EXPECT_TRUE(second->hasId(a->mUniqueId));
    EXPECT_EQ(a->renderLevel + 1, second->renderLevel) << "the masked layer is drawn right with its mask";
    EXPECT_EQ(e.mSelectedUpdate, 1);
    // Unticking shows the layer again.
    a->mNotMaskShow = true;
    clickRow(a, 10);
    EXPECT_EQ(records(), before + 2);
    EXPECT_FALSE(second->hasId(a->mUniqueId));
    EXPECT_FALSE(a->mNotMaskShow);
}

TEST_F(MaskFrame, ClicksOutsideTheCheckColumnRightClicksAndDoubleClicksChangeNothing) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* a = photo(slide, Qt::red, QStringLiteral("a.png"));
    TVeyLayerMask* m = mask(slide);
    ASSERT_TRUE(a && m);
    open();
    selectLayer(m);
    ASSERT_NE(FormLayerMask, nullptr);
    const int before = records();
    clickRow(a, 40);
    clickRow(a, 10, Qt::RightButton);
    QListWidget* list = FormLayerMask->ListBoxLayers;
    const QRect row = list->visualItemRect(list->item(rowOf(a)));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    EXPECT_EQ(records(), before);
    EXPECT_FALSE(m->hasId(a->mUniqueId));
    // The same press inside the column does toggle (the control case).
    clickRow(a, 27);
    EXPECT_TRUE(m->hasId(a->mUniqueId));
}

TEST_F(MaskFrame, TheBlurIsWrittenOnceAfterTheLastKeyAndNotForAnEmptyOrMinusText) {
    TSlide* slide = slideWithBackground();
    TVeyLayerMask* m = mask(slide);
    ASSERT_NE(m, nullptr);
    open();
    selectLayer(m);
    ASSERT_NE(FormLayerMask, nullptr);
    QLineEdit* edit = FormLayerMask->EditBlurMaskValue->Edit();
    const int before = records();
    // Emptied, then a lone minus (which the edit does not even take).
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit->text().isEmpty());
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_FALSE(FormLayerMask->TimerUpdateLayer->isActive());
    QTest::keyClicks(edit, QStringLiteral("55"));
    EXPECT_EQ(edit->text(), QStringLiteral("55%"));
    EXPECT_TRUE(FormLayerMask->TimerUpdateLayer->isActive());
    EXPECT_EQ(records(), before) << "nothing before the timer";
    ASSERT_TRUE(waitFor([&] { return records() > before; }));
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(m->MaskData->BlurRadius, 55);
    EXPECT_EQ(FormLayerMask->TrackBarBlurMaskValue->value(), 55);
    // The invert box goes the same way.
    FormLayerMask->CheckInvertMask->click();
    ASSERT_TRUE(waitFor([&] { return records() > before + 1; }));
    EXPECT_TRUE(m->MaskData->InvertMask);
}

TEST_F(MaskFrame, AnotherMaskRefillsTheListTheSameMaskKeepsItsScroll) {
    TSlide* slide = slideWithBackground();
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(photo(slide, QColor(20 * i, 0, 0), QStringLiteral("p%1.png").arg(i)), nullptr);
    TVeyLayerMask* first = mask(slide);
    TVeyLayerMask* second = mask(slide);
    open();
    selectLayer(first);
    ASSERT_NE(FormLayerMask, nullptr);
    QListWidget* list = FormLayerMask->ListBoxLayers;
    QListWidgetItem* firstItem = list->item(0);
    editor->PageControl->setCurrentWidget(editor->PageLayer);
    ASSERT_TRUE(waitFor([&] { return list->verticalScrollBar()->maximum() > 0; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    FormLayerMask->LayerMaskToComponents();
    EXPECT_EQ(list->item(0), firstItem) << "the same mask keeps its rows";
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    selectLayer(second);
    EXPECT_EQ(FormLayerMask->LastSelectedMask, second);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "another mask refills the list from its top";
    EXPECT_EQ(list->count(), 8);
}

TEST_F(MaskFrame, TheListKeepsAThirdOfItsHeightAndTheHintStateReachesTheNextFrame) {
    TSlide* slide = slideWithBackground();
    TVeyLayerMask* m = mask(slide);
    open();
    selectLayer(m);
    ASSERT_NE(FormLayerMask, nullptr);
    FormLayerMask->resize(FormLayerMask->width(), 120);
    EXPECT_GE(FormLayerMask->ListBoxLayers->height(), 55);
    FormLayerMask->resize(FormLayerMask->width(), 2000);
    EXPECT_EQ(FormLayerMask->ListBoxLayers->height(),
              int(std::lround(FormLayerMask->logicalDpiY() / 96.0 * 165)));
    FormLayerMask->ButtonHintMasksClose->click();
    FreeFrameLayerMask();
    EXPECT_EQ(ReadSharedBool(QStringLiteral("FormLayerMaskPVM")), std::optional<bool>(false));
    CreateFrameLayerMask(editor.get());
    EXPECT_TRUE(FormLayerMask->PanelHintMasks->isHidden());
    FormLayerMask->PanelHintMasks->show();
    FreeFrameLayerMask();
    EXPECT_EQ(ReadSharedBool(QStringLiteral("FormLayerMaskPVM")), std::optional<bool>(true));
}

TEST_F(MaskFrame, TheThumbnailThreadStopsWhileItDraws) {
    TSlide* slide = slideWithBackground();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(photo(slide, QColor(60 * i, 90, 0), QStringLiteral("t%1.png").arg(i)), nullptr);
    TVeyLayerMask* m = mask(slide);
    open();
    selectLayer(m);
    for (int round = 0; round < 50; ++round) {
        CreateFrameLayerMask(editor.get());
        FormLayerMask->LayerMaskToComponents();
        FormLayerMask->TimerPreviewLayersTimer();
        TPreviewLayersThread* thread = FormLayerMask->PreviewLayersThread.get();
        ASSERT_NE(thread, nullptr);
        if (round % 2 == 0) {
            ASSERT_TRUE(waitFor([&] { return thread->Passes() > 0; })) << round;
        }
        FreeFrameLayerMask();
        EXPECT_EQ(FormLayerMask, nullptr);
    }
}

TEST_F(MaskFrame, AMaskFromTheGalleryIsSelectedAndUndoneInOneStep) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* a = photo(slide, Qt::red, QStringLiteral("a.png"));
    ASSERT_NE(a, nullptr);
    TFormEditor& e = open();
    EXPECT_TRUE(e.AddArea.ItemAddMask->isVisible());
    QString asked;
    const QString chosen = maskPicture();
    e.AddArea.ChooseFromGallery = [&](const QString& Folder, const QString&, bool OpenFile, bool) {
        asked = Folder;
        EXPECT_TRUE(OpenFile);
        return chosen;
    };
    const int layersBefore = slide->Count(), before = records();
    e.AddArea.ItemAddMask->trigger();
    EXPECT_EQ(asked, QStringLiteral("Masks"));
    EXPECT_EQ(slide->Count(), layersBefore + 1);
    EXPECT_EQ(records(), before + 1);
    auto* added = dynamic_cast<TVeyLayerMask*>(slide->GetCurrentLayer());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->MaskData->FileName, chosen);
    ASSERT_NE(FormLayerMask, nullptr);
    EXPECT_EQ(FormLayerMask->LastSelectedMask, added);
    EXPECT_TRUE(e.IsModified);
    e.HistoryManager->Undo();
    EXPECT_EQ(slide->Count(), layersBefore);
    // A cancelled gallery adds nothing and records nothing.
    e.AddArea.ChooseFromGallery = [](const QString&, const QString&, bool, bool) { return QString(); };
    const int afterUndo = records();
    e.AddArea.ItemAddMask->trigger();
    EXPECT_EQ(slide->Count(), layersBefore);
    EXPECT_EQ(records(), afterUndo);
}

} // namespace

// ---- the video-mask frame ----------------------------------------------------------------

namespace {

class VideoMaskFrame : public MaskFrame {
protected:
    void SetUp() override {
        MaskFrame::SetUp();
        InitVideoThumbnailDecoders(); // the thumbnail shows a frame of the clip
    }
    TVeyLayerVideoMask* videoMask(TSlide* Slide, const QString& File) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddVideoMaskLayer(1, Slide, File, 0, nullptr, 0.4f);
    }
    // A 10-s slide with a video mask, selected in a new editor: its frame shown.
    TVeyLayerVideoMask* openOnAVideoMask() {
        TSlide* slide = slideWithBackground(10.0);
        TVeyLayerVideoMask* m = videoMask(slide, clip(QStringLiteral("m.mp4"), 3));
        EXPECT_NE(m, nullptr);
        open();
        if (m) selectLayer(m);
        EXPECT_NE(FormLayerVideoMask, nullptr);
        return FormLayerVideoMask ? m : nullptr;
    }
};

} // namespace

TEST(VideoMaskSpeed, TheTrackBarSplitsAt100Percent) {
    const struct { int Percent, Position; } table[] = {{100, 0}, {10, -50}, {250, 50}, {55, -25}, {175, 25}};
    for (const auto& row : table) {
        EXPECT_EQ(VideoMaskSpeedToPosition(row.Percent), row.Position) << row.Percent;
        EXPECT_EQ(VideoMaskPositionToSpeed(row.Position), row.Percent) << row.Position;
    }
}

TEST_F(VideoMaskFrame, SpeedStartModeAndInvertAreWrittenAsTheFrameShowsThem) {
    TVeyLayerVideoMask* m = openOnAVideoMask();
    ASSERT_NE(m, nullptr);
    TFormEditor& e = *editor;
    EXPECT_FALSE(FormLayerVideoMask->CheckBoxInvertMask->isChecked()) << "a fresh video mask is not inverted";
    EXPECT_TRUE(m->mMaskInvert);
    // Typed speeds are kept within 10 % .. 250 %.
    for (const auto& [typed, stored] : {std::pair{300, 2.5}, std::pair{5, 0.1}, std::pair{150, 1.5}}) {
        const int before = records();
        FormLayerVideoMask->EditVideoSpeed->Edit()->setText(QString::number(typed));
        ASSERT_TRUE(waitFor([&] { return records() > before; })) << typed;
        EXPECT_DOUBLE_EQ(m->mSpeed, stored) << typed;
    }
    // "После окончания перехода" on the first slide starts at 0; the same
    // row again records nothing.
    int before = records();
    FormLayerVideoMask->ComboBoxVideoStart->setCurrentIndex(1);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(m->BeginPositionMode, 1);
    EXPECT_FLOAT_EQ(m->mBegin, 0.0f);
    FormLayerVideoMask->ComboBoxVideoStartChange();
    EXPECT_EQ(records(), before + 1);
    // Invert at once, one step.
    before = records();
    FormLayerVideoMask->CheckBoxInvertMask->click();
    EXPECT_EQ(records(), before + 1);
    EXPECT_FALSE(m->mMaskInvert);
    EXPECT_TRUE(e.IsModified);
}

TEST_F(VideoMaskFrame, OnALaterSlideTheStartAfterTheTransitionIsThePreviousTransition) {
    TSlide* first = slideWithBackground(10.0);
    first->mAnimationLength = 1.5;
    SlideContainer->Add(new TSlide(), true);
    TSlide* second = SlideContainer->GetItems(1);
    second->mTimeLength = 5;
    second->Add(std::make_unique<TVeyLayerBackground>());
    SlideContainer->updateSlideTime();
    SlideContainer->SetSelectedSlide(1);
    ASSERT_EQ(SlideContainer->getCurrentSlide(), second);
    TVeyLayerVideoMask* m = videoMask(second, clip(QStringLiteral("m.mp4"), 3));
    ASSERT_NE(m, nullptr);
    open();
    selectLayer(m);
    ASSERT_NE(FormLayerVideoMask, nullptr);
    FormLayerVideoMask->ComboBoxVideoStart->setCurrentIndex(1);
    EXPECT_FLOAT_EQ(m->mBegin, 1.5f);
}

// The frame worked as a user works it: the speed bar by its arrow key and by
// small wheel steps, the default-speed button, the repeat box, the start mode
// by the arrow key with its time typed and left at once by Tab, the invert
// box, and the replace button with another clip and with the same one.
TEST_F(VideoMaskFrame, TheControlsWorkByMouseAndKeys) {
    TVeyLayerVideoMask* m = openOnAVideoMask();
    ASSERT_NE(m, nullptr);
    TFormEditor& e = *editor;
    TFormLayerVideoMask& f = *FormLayerVideoMask;
    e.PageControl->setCurrentWidget(e.PageLayer);
    ASSERT_TRUE(waitFor([&] { return f.isVisible(); }));
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e, wctest::waitBoundMs()));
    auto focus = [&](QWidget* Control) {
        Control->setFocus();
        return waitFor([&] { return Control->hasFocus(); });
    };
    // One undo step after the frame's pause, and the speed the layer then holds.
    auto speedAfter = [&](const std::function<void()>& Act) {
        const int before = records();
        Act();
        EXPECT_TRUE(waitFor([&] { return records() > before && !f.TimerUpdateLayer->isActive(); }));
        EXPECT_EQ(records(), before + 1);
        return m->mSpeed;
    };

    // The right half spreads 100..250 % over 50 steps: one step is 3 %.
    ASSERT_TRUE(focus(f.TrackBarVideoSpeed));
    EXPECT_DOUBLE_EQ(speedAfter([&] { QTest::keyClick(f.TrackBarVideoSpeed, Qt::Key_Right); }), 1.03);
    EXPECT_EQ(f.EditVideoSpeed->Text(), QStringLiteral("103%"));
    EXPECT_DOUBLE_EQ(speedAfter([&] { QTest::mouseClick(f.ButtonVideoSpeed, Qt::LeftButton); }), 1.0);
    EXPECT_EQ(f.TrackBarVideoSpeed->value(), 0);
    // Eight eighths of a notch turn it as one notch: three lines, 109 %.
    EXPECT_DOUBLE_EQ(speedAfter([&] {
                         const QPointF at(f.TrackBarVideoSpeed->rect().center());
                         for (int i = 0; i < 8; ++i) {
                             QWheelEvent wheel(at, f.TrackBarVideoSpeed->mapToGlobal(at), QPoint(),
                                               QPoint(0, 15), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                               false);
                             QApplication::sendEvent(f.TrackBarVideoSpeed, &wheel);
                         }
                     }),
                     1.09);
    EXPECT_EQ(f.TrackBarVideoSpeed->value(), 3);

    int before = records();
    const bool repeat = m->mPovtor;
    QTest::mouseClick(f.CheckBoxVideoRepeat, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return m->mPovtor != repeat && !f.TimerUpdateLayer->isActive(); }));
    EXPECT_EQ(records(), before + 1);

    // The start mode by the arrow key: one step each; "Проиграть через..."
    // shows its time, which has the focus then.
    ASSERT_TRUE(focus(f.ComboBoxVideoStart));
    before = records();
    QTest::keyClick(f.ComboBoxVideoStart, Qt::Key_Down);
    EXPECT_EQ(m->BeginPositionMode, 1);
    EXPECT_EQ(records(), before + 1);
    EXPECT_FALSE(f.PanelVideoStartTime->isVisible());
    QTest::keyClick(f.ComboBoxVideoStart, Qt::Key_Down);
    EXPECT_EQ(m->BeginPositionMode, 2);
    EXPECT_EQ(records(), before + 2);
    EXPECT_TRUE(f.PanelVideoStartTime->isVisible());
    ASSERT_TRUE(waitFor([&] { return f.EditVideoStart->Edit()->hasFocus(); }));
    f.EditVideoStart->Edit()->selectAll();
    QTest::keyClicks(f.EditVideoStart->Edit(),
                     QStringLiteral("2") + TsBaseSpinEdit::DecimalSeparator() + QStringLiteral("5"));
    ASSERT_TRUE(f.TimerUpdateLayer->isActive());
    QTest::keyClick(f.EditVideoStart->Edit(), Qt::Key_Tab);
    EXPECT_FLOAT_EQ(m->mBegin, 2.5f) << "written as the edit is left";
    EXPECT_EQ(records(), before + 3);

    before = records();
    QTest::mouseClick(f.CheckBoxInvertMask, Qt::LeftButton);
    EXPECT_FALSE(m->mMaskInvert);
    EXPECT_EQ(records(), before + 1);

    // Another clip replaces this one in one step; the same one again, or
    // none, records nothing.
    QStringList chosen = {clip(QStringLiteral("other.mp4"), 2)};
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool Multi) {
        EXPECT_FALSE(Multi);
        return chosen;
    };
    before = records();
    QTest::mouseClick(f.ButtonReplaceMask, Qt::LeftButton);
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(TextureContainerGroups[1]->getPath(m->mMaskId[1]).endsWith(QStringLiteral("other.mp4")));
    QTest::mouseClick(f.ButtonReplaceMask, Qt::LeftButton);
    chosen.clear();
    QTest::mouseClick(f.ButtonReplaceMask, Qt::LeftButton);
    EXPECT_EQ(records(), before + 1);
}

TEST_F(VideoMaskFrame, TheLimitStoppingAfterTheFirstOfTwoFilesAddsAndSelectsOnlyIt) {
    TSlide* slide = slideWithBackground(10.0);
    // Fourteen clips already: room for one more.
    const QString one = clip(QStringLiteral("one.mp4"), 1);
    for (int i = 0; i < 14; ++i)
        ASSERT_NE(videoMask(slide, one), nullptr);
    TFormEditor& e = open();
    const QStringList chosen = {clip(QStringLiteral("a.mp4"), 1), clip(QStringLiteral("b.mp4"), 1)};
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool Multi) {
        EXPECT_TRUE(Multi);
        return chosen;
    };
    const int layersBefore = slide->Count(), before = records();
    e.AddArea.ItemAddVideoMask->trigger();
    EXPECT_EQ(slide->Count(), layersBefore + 1);
    EXPECT_EQ(records(), before + 1);
    auto* added = dynamic_cast<TVeyLayerVideoMask*>(slide->GetCurrentLayer());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(FormLayerVideoMask ? FormLayerVideoMask->LastSelectedMask : nullptr, added);
    EXPECT_FALSE(asked.isEmpty()) << "the limit's message";
}

// ---- both frames as the editor shows them --------------------------------------------------

namespace {

// How many pixels of Area lie near Colour.
int maskShotPixelsNear(const QImage& Shot, const QRect& Area, QColor Colour) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += Shot.valid(x, y) && editortest::colourDistance(Shot.pixelColor(x, y), Colour) < 60;
    return n;
}

} // namespace

// Each mask frame with two ticked layers, at the editor's minimum and its
// default size (kept in build/screenshots/): the rows show their layers'
// pictures and a ticked box, and every control lies inside the page.
TEST_F(VideoMaskFrame, BothMaskFramesAsScreenshots) {
    // The editor's textures exist beside the show's, as in the program,
    // whose main render thread sets up both.
    TextureContainerGroups[1]->mMaxTextureSize = 2048;
    TSlide* slide = slideWithBackground(10.0);
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 80, 220)};
    TVeyLayerImage* a = photo(slide, colours[0], QStringLiteral("a.png"));
    TVeyLayerImage* b = photo(slide, colours[1], QStringLiteral("b.png"));
    TVeyLayerMask* m = mask(slide);
    // A long clip name is cut, not widening the page.
    TVeyLayerVideoMask* v = videoMask(
        slide, clip(QStringLiteral("a clip with a name much longer than the frame is wide.mp4"), 2));
    ASSERT_TRUE(a && b && m && v);
    TFormEditor& e = open();
    const QSize defaultSize = e.size();
    for (const bool smallest : {true, false}) {
        e.resize(smallest ? e.minimumSize() : defaultSize);
        for (const bool video : {false, true}) {
            {
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                m->eraseLayer(a->mUniqueId);
                m->eraseLayer(b->mUniqueId);
                v->eraseLayer(a->mUniqueId);
                v->eraseLayer(b->mUniqueId);
                TLayer* owner = video ? static_cast<TLayer*>(v) : static_cast<TLayer*>(m);
                owner->addLayer(a->mUniqueId);
                owner->addLayer(b->mUniqueId);
            }
            selectLayer(video ? static_cast<TLayer*>(v) : static_cast<TLayer*>(m));
            TMaskFrameBase* frame = video ? static_cast<TMaskFrameBase*>(FormLayerVideoMask)
                                          : static_cast<TMaskFrameBase*>(FormLayerMask);
            ASSERT_NE(frame, nullptr);
            e.PageControl->setCurrentWidget(e.PageLayer);
            ASSERT_TRUE(waitFor([&] { return frame->isVisible(); }));
            frame->TimerPreviewLayersTimer();
            QListWidget* list = frame->ListBoxLayers;
            auto rowArea = [&](TLayer* Layer) {
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->data(Qt::UserRole).value<void*>() == Layer) {
                        const QRect r = list->visualItemRect(list->item(i));
                        return QRect(list->viewport()->mapTo(&e, r.topLeft()), r.size());
                    }
                return QRect();
            };
            const QRect rowA = rowArea(a), rowB = rowArea(b);
            ASSERT_FALSE(rowA.isEmpty());
            ASSERT_FALSE(rowB.isEmpty());
            e.repaint();
            const QImage shot = wctest::grabWhen(e, [&](const QImage& s) {
                list->viewport()->update();
                return maskShotPixelsNear(s, rowA, colours[0]) > 200 &&
                       maskShotPixelsNear(s, rowB, colours[1]) > 200;
            });
            const QString name = QStringLiteral("%1-frame-%2")
                                     .arg(video ? QStringLiteral("video-mask") : QStringLiteral("mask"),
                                          smallest ? QStringLiteral("minimum") : QStringLiteral("default"));
            ASSERT_TRUE(wctest::saveScreenshot(shot, name));
            EXPECT_GT(maskShotPixelsNear(shot, rowA, colours[0]), 200) << name.toStdString();
            EXPECT_GT(maskShotPixelsNear(shot, rowB, colours[1]), 200) << name.toStdString();
            // Both rows whole in the list (the page has room for them).
            for (QRect row : {rowA, rowB}) {
                row.moveTopLeft(list->viewport()->mapFrom(&e, row.topLeft()));
                EXPECT_TRUE(list->viewport()->rect().contains(row)) << name.toStdString();
            }
            const QRect picture(frame->Image32LayerMask->mapTo(&e, QPoint(0, 0)),
                                frame->Image32LayerMask->size());
            if (video) {
                // A frame of the clip (the test pattern's many colours, not
                // an empty grey box); its long name is cut to the room.
                EXPECT_TRUE(FormLayerVideoMask->LabelVideoFilename->text().endsWith(QChar(0x2026)));
                EXPECT_GT(wctest::distinctColours(shot, picture, 2), 8) << name.toStdString();
            } else {
                EXPECT_GT(maskShotPixelsNear(shot, picture, Qt::white), 500) << "the mask picture";
            }
            // Every control of the frame is inside the page, none cut off.
            const QRect page(e.PageControlLayers->mapTo(&e, QPoint(0, 0)), e.PageControlLayers->size());
            for (QWidget* control : frame->findChildren<QWidget*>()) {
                if (!control->isVisible() || control->parentWidget() != frame) continue;
                const QRect at(control->mapTo(&e, QPoint(0, 0)), control->size());
                EXPECT_TRUE(page.contains(at))
                    << name.toStdString() << ": " << control->objectName().toStdString();
            }
        }
    }
}
