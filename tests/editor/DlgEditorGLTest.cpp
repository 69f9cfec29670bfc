// The slide editor with its real render thread on headless EGL, pixels taken
// from PanelPlayer's frame: the default transition opened through the
// templates controller and cancelled; playback, its end and the position
// bar; preview-only playing by itself; the tick's refills, thumbnails and
// time labels; undo and redo while the preview plays.
#include "ButtonKeysCheck.h"
#include "EditorTestSupport.h"
#include "Waiting.h"

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "EditorLauncher.h"
#include "EffectsAndCropData.h"
#include "FrameWavePaintData.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "MaskData.h"
#include "PanelEngine3D.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "RenderThread.h"
#include "SharedSettingsKey.h"
#include "SlideLayerUtils.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// The threads of Qt's shared pool in this process now, by the name Qt gives
// them: their ids.
std::set<std::string> pooledThreads() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        QFile comm(QString::fromStdString((task.path() / "comm").string()));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)")
            ids.insert(task.path().filename().string());
    }
    return ids;
}

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

// ---- the default transition through the templates controller ----------------------------

class EditorTransition : public EditorFixture {};

TEST_F(EditorTransition, DefaultTransitionPlaysFromAToBAndCancelRestores) {
    if (!AppDataManager) InitAppDataManager();
    // The placeholders' colour beside their letter, where the preview shows it too.
    auto leftOfLetter = [](const QImage& image) {
        return image.isNull() ? QColor() : image.pixelColor(image.width() * 6 / 100, image.height() / 2);
    };
    const QColor a = leftOfLetter(QImage(ProgramFolder() + QStringLiteral("Resources/Wipecrafter/A.png")));
    const QColor b = leftOfLetter(QImage(ProgramFolder() + QStringLiteral("Resources/Wipecrafter/B.png")));
    ASSERT_GT(colourDistance(a, b), 60) << "the placeholders must differ";
    TActionsTitles titles(&host);
    RegisterSlideEditor(nullptr, &host);
    struct TSeen {
        QString Caption;
        bool SoundsTab = true, AddTemplate = true;
        int AtStart = -1, AtEnd = -1; // distance to A at 0, to B at the end
        int BeforeCancel = 0;
        QStringList Asked;
        bool Registered = false; // the open editor, as the content editors reach it
        std::set<std::string> PooledBeforeCancel;
        bool CachedInSession = true;
        int CacheLimitBefore = QPixmapCache::cacheLimit();
    } seen;
    QTimer::singleShot(0, [&] {
        TFormEditor* e = FormEditor;
        ASSERT_NE(e, nullptr);
        e->MessageBox = [&](const QString& text, int) {
            seen.Asked << text;
            return 7;
        };
        seen.Registered = OpenSlideEditor() == static_cast<TSlideEditorLink*>(e);
        seen.Caption = e->windowTitle();
        seen.SoundsTab = e->PageControl->isTabVisible(e->PageControl->indexOf(e->PageAudio));
        seen.AddTemplate = !e->ButtonAddTemplate->isHidden();
        QPixmap painted(16, 16);
        painted.fill(Qt::blue);
        seen.CachedInSession = QPixmapCache::insert(QStringLiteral("editor-painted-icon"), painted);
        // The same point of the slide in the preview's letterboxed viewport.
        auto shown = [&] {
            const QImage frame = e->PanelPlayer->Frame();
            const TRenderThread& t = *e->RenderThread;
            const int x = t.mX + t.mWidth * 6 / 100, y = frame.height() - t.mY - t.mHeight / 2;
            return frame.valid(x, y) ? frame.pixelColor(x, y) : QColor();
        };
        auto closeTo = [&](const QColor& c) {
            return waitFor([&] { return colourDistance(shown(), c) < 40; });
        };
        closeTo(a);
        seen.AtStart = colourDistance(shown(), a);
        e->TrackBar->SetPosition(e->TrackBar->Max());
        e->TrackBarChangePosMoving(e->TrackBar, msProgress, e->TrackBar->Max());
        closeTo(b);
        seen.AtEnd = colourDistance(shown(), b);
        e->IsModified = true;
        // An idle thread of Qt's shared pool, as the editor's large picture
        // work leaves them behind; kept here until something ends it.
        QThreadPool::globalInstance()->setExpiryTimeout(-1);
        std::atomic<bool> pooledRan{false};
        QThreadPool::globalInstance()->start([&pooledRan] { pooledRan = true; });
        QTRY_VERIFY_WITH_TIMEOUT(pooledRan, wctest::kWaitBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount(), 0,
                                  wctest::kWaitBoundMs);
        seen.PooledBeforeCancel = pooledThreads();
        seen.BeforeCancel = host.Calls.size();
        e->ButtonCancel->click();
    });
    const int slides = SlideContainer->Count();
    EXPECT_EQ(titles.EditTemplate(TTemplateSender::NewTransition, false), erCancel);
    UnregisterSlideEditor();
    EXPECT_EQ(FormEditor, nullptr);
    EXPECT_TRUE(seen.Registered);
    EXPECT_EQ(OpenSlideEditor(), nullptr) << "the closed editor is no longer reachable";
    EXPECT_EQ(seen.Caption, ProgramTitle);
    EXPECT_FALSE(seen.SoundsTab);
    EXPECT_FALSE(seen.AddTemplate);
    EXPECT_LT(seen.AtStart, 40) << "slide A at time 0";
    EXPECT_LT(seen.AtEnd, 40) << "slide B at the end";
    EXPECT_TRUE(seen.Asked.isEmpty());
    // The hand-over back restores the slide, then the controller resumes.
    EXPECT_EQ(
        host.Calls.mid(seen.BeforeCancel).filter(QStringLiteral("StartRender")),
        (QStringList{QStringLiteral("StartRenderAfterEditor 1 1 no-frame"), QStringLiteral("StartRender")}));
    EXPECT_EQ(SlideContainer->Count(), slides);
    EXPECT_EQ(ContextTimers[1], nullptr);
    // Nothing the editor's windows painted went into Qt's pixmap cache, which
    // would keep a name of each picture it dropped; the list caches again.
    EXPECT_FALSE(seen.CachedInSession);
    EXPECT_EQ(QPixmapCache::cacheLimit(), seen.CacheLimitBefore);
    QPixmap listIcon(16, 16);
    listIcon.fill(Qt::red);
    EXPECT_TRUE(QPixmapCache::insert(QStringLiteral("list-painted-icon"), listIcon));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral("list-painted-icon"), &cached));
    // Its idle pooled threads end with it, not 30 s later: each holds a stack,
    // the allocator's cache of freed blocks and the picture scaler's rows.
    // (The list's own drawing may start new ones later.)
    EXPECT_FALSE(seen.PooledBeforeCancel.empty());
    const auto waitedFor = [&] {
        for (const std::string& id : pooledThreads())
            if (seen.PooledBeforeCancel.count(id)) return false;
        return true;
    };
    EXPECT_TRUE(waitFor(waitedFor)) << "the pooled threads of the session ended";
    QThreadPool::globalInstance()->setExpiryTimeout(30000);
}

// ---- playback -----------------------------------------------------------------------------

class EditorLife : public EditorFixture {};

// A render thread that cannot answer (another thread holds the scene lock its
// upkeep needs) is waited for only so long: the editor logs that it gave up,
// and the hand-over goes on once the lock is free.
TEST_F(EditorLife, HidingWaitsForAStalledRenderThreadOnlySoLong) {
    slideWithBackground(2.0);
    AppLog = std::make_unique<TAppLog>();
    const QString log = AppLog->LogFileName();
    QFile::remove(log);
    TFormEditor& e = open();
    const auto gaveUp = [&log] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) &&
               QString::fromUtf8(f.readAll()).contains(QStringLiteral("not released in time"));
    };
    std::atomic<bool> holding{false}, logged{false};
    std::thread holder([&] {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        holding = true;
        // Held until the editor said it gave up (bounded, so a fault fails
        // the test instead of hanging it).
        logged = wctest::waitFor(gaveUp, 2 * wctest::kWaitBoundMs, wctest::WhileWaiting::Nothing);
    });
    while (!holding)
        std::this_thread::yield();
    e.hide();
    holder.join();
    EXPECT_TRUE(logged) << "the editor gave up waiting for the stalled thread";
    EXPECT_FALSE(e.RenderThread) << "once the lock was free the thread ended";
    EXPECT_EQ(host.calls(QStringLiteral("StartRenderAfterEditor")),
              QStringList{QStringLiteral("StartRenderAfterEditor 1 1")})
        << "the scene went back to the main preview";
    AppLog.reset();
}

// A background that counts what the hand-over asks of it, per context.
struct TCountedBackground : TVeyLayerBackground {
    std::atomic<int> Released1{0}, Allowed0{0};
    void ReleaseResources(int32_t Gpu) override {
        TVeyLayerBackground::ReleaseResources(Gpu);
        if (Gpu == 1) ++Released1;
    }
    void CanAlocateResources(int32_t Gpu) override {
        TVeyLayerBackground::CanAlocateResources(Gpu);
        if (Gpu == 0) ++Allowed0;
    }
};

// The hand-over keeps the window alive while it waits for the render thread
// (it runs the pending events), and an event then may start a new show, as
// the host window's start-up timer does: the hand-over must reach the slide
// that is current by then, never the one it began with (a new show frees it;
// here it is kept aside, so a wrong one shows in its counts). The render
// thread is held (the scene lock its answer needs is taken) until the event
// ran, so the hand-over waits however fast the thread would answer; the new
// show comes under that same lock.
TEST_F(EditorLife, HidingHandsOverTheSlideThatIsCurrentAfterItsWaits) {
    TSlide* first = slideWithBackground(2.0);
    auto* old = new TCountedBackground();
    first->Add(std::unique_ptr<TLayer>(old));
    TFormEditor& e = open();
    std::unique_ptr<TSlide> keptAside;
    std::atomic<TCountedBackground*> current{nullptr};
    std::atomic<bool> holding{false}, eventRan{false};
    std::thread newShow([&] {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        holding = true;
        if (!wctest::waitFor([&] { return eventRan.load(); }, 2 * wctest::kWaitBoundMs,
                             wctest::WhileWaiting::Nothing))
            return;
        SlideContainer->ClearWithoutFree();
        keptAside.reset(first);
        auto* fresh = new TSlide();
        auto* background = new TCountedBackground();
        fresh->Add(std::unique_ptr<TLayer>(background));
        SlideContainer->Add(fresh, true);
        current = background;
    });
    while (!holding)
        std::this_thread::yield();
    // An event of the window's own: it goes with this test, never into the next.
    QTimer event;
    event.setSingleShot(true);
    QObject::connect(&event, &QTimer::timeout, [&] { eventRan = true; });
    event.start(0);
    e.hide();
    newShow.join();
    ASSERT_NE(current.load(), nullptr) << "the new show came while the editor handed the scene back";
    EXPECT_FALSE(e.RenderThread);
    EXPECT_EQ(old->Released1, 0) << "the slide that left the scene is not touched";
    EXPECT_EQ(old->Allowed0, 0);
    EXPECT_EQ(current.load()->Released1, 1) << "the current slide gives up context 1";
    EXPECT_EQ(current.load()->Allowed0, 1) << "and may take context 0 again";
    EXPECT_EQ(host.calls(QStringLiteral("StartRenderAfterEditor")),
              QStringList{QStringLiteral("StartRenderAfterEditor 1 1")});
}

class EditorPlayback : public EditorFixture {
protected:
    // A rectangle added to Slide and selected in the editor, opened here, with
    // its page shown; null when that page did not come.
    TLayer* shapeSelectedInOpenEditor(TSlide* Slide) {
        TLayer* shape = nullptr;
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            shape = AddRectangleLayer(Slide, nullptr);
        }
        open();
        selectLayer(shape);
        return editor->PageControlLayers->currentIndex() == int(lpShape) ? shape : nullptr;
    }
    // A red photo half the slide's size added to Slide; null when it failed.
    TLayer* redPhoto(TSlide* Slide) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddImageLayer(1, Slide, picture(QStringLiteral("red.png"), Qt::red), false, 0, nullptr, 0.5f);
    }
    // Pixels of the selection: the green frame and the yellow handles.
    static int selectionPixels(const QImage& Frame) {
        int n = 0;
        for (int y = 0; y < Frame.height(); ++y)
            for (int x = 0; x < Frame.width(); ++x) {
                const QColor c = Frame.pixelColor(x, y);
                n += c.green() > 200 && c.blue() < 60 && (c.red() < 60 || c.red() > 200);
            }
        return n;
    }
};

TEST_F(EditorPlayback, PlayAtTheEndRestartsAndPlayingPastTheEndPausesThere) {
    TSlide* slide = slideWithBackground(0.5);
    TFormEditor& e = open();
    ContextTimers[1]->SetTime(0.4);
    e.TrackBar->SetPosition(e.TrackBar->Max());
    e.ButtonPlayClick(e.ButtonPlay);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_LT(clockTime(), 0.3) << "restarted at the slide's begin";
    EXPECT_TRUE(host.calls(QStringLiteral("MusicPlay")).size() == 1);
    ASSERT_TRUE(waitFor([&] { return !e.IsPlaying(); })) << "the preview must stop at the slide's end";
    EXPECT_GE(clockTime(), slide->mTimeLength);
    EXPECT_LT(clockTime(), slide->mTimeLength + 0.5) << "the clock does not run on";
    EXPECT_GE(e.TrackBar->Position(), e.TrackBar->Max() - 1);
    EXPECT_FALSE(e.ButtonPlay->Down());
}

// The window sees Space before the focused control: with the layer list
// focused Space plays and pauses; a field keeps its Space. Enter in the list
// clicks no button of the window (none is a default button), so it does not
// turn the camera mode on.
TEST_F(EditorPlayback, SpaceInTheLayerListPlaysAndEnterThereClicksNoButton) {
    TSlide* slide = slideWithBackground(4.0);
    TFormEditor& e = open();
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(waitFor([&] { return e.isActiveWindow(); }));
    e.PageControl->setCurrentWidget(e.PageSlide);
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
    for (QPushButton* b : e.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        if (b->isVisible()) {
            EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        }
    }

    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(slide->UseCamera.load()) << "Enter clicked the camera button";
    EXPECT_TRUE(e.isVisible());

    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(e.IsPlaying());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(e.IsPlaying());

    QLineEdit* field = e.EditDurationSlide->Edit();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_FALSE(e.IsPlaying()) << "a field keeps its Space";

    // Enter or Space on a button the user tabbed to presses that button:
    // the sound settings button opens the sound panel ("Скрыть" hides it).
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        EXPECT_EQ(wctest::clickedByKey(e, e.ButtonShowWaveData, key), QStringList{"ButtonShowWaveData"});
        ASSERT_TRUE(waitFor([&] { return FormEditorWavePaint && FormEditorWavePaint->isVisible(); }));
        QTest::mouseClick(FormEditorWavePaint->ButtonClose, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !FormEditorWavePaint || !FormEditorWavePaint->isVisible(); }));
    }
}

TEST_F(EditorPlayback, TakingTheBarPausesFollowsAndResumes) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.IsPlaying());
    e.TrackBarChangePosBegin(e.TrackBar, msProgress, 0);
    EXPECT_FALSE(e.IsPlaying());
    e.TrackBarChangePosMoving(e.TrackBar, msProgress, 2500);
    EXPECT_NEAR(clockTime(), 1.0, 1e-6) << "the paused preview follows the bar";
    e.TrackBarChangePosEnd(e.TrackBar, msProgress, 5000);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_GE(clockTime(), 2.0);
    // Taken while paused, the bar leaves it paused.
    e.ButtonPlayClick(e.ButtonPlay);
    e.TrackBarChangePosBegin(e.TrackBar, msProgress, 0);
    e.TrackBarChangePosEnd(e.TrackBar, msProgress, 7500);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_NEAR(clockTime(), 3.0, 1e-6);
}

TEST_F(EditorPlayback, PausedSeekRendersThatInstantAndStopRewinds) {
    slideWithBackground(2.0);
    TFormEditor& e = open();
    ASSERT_TRUE(e.RenderThread->isStopped() || waitFor([&] { return e.RenderThread->isStopped(); }));
    EXPECT_TRUE(frameAfter([&] { e.TrackBarChangePosMoving(e.TrackBar, msProgress, 5000); }))
        << "a paused seek draws one frame";
    EXPECT_NEAR(clockTime(), 1.0, 1e-6);
    e.ButtonStopClick();
    EXPECT_EQ(e.TrackBar->Position(), 0);
    EXPECT_NEAR(clockTime(), 0.0, 1e-6);
}

// A saved frame shows the slide alone: the selected layer's green frame and
// yellow handles stay in the preview only.
TEST_F(EditorPlayback, SavedFrameLeavesOutTheSelection) {
    TSlide* slide = slideWithBackground(2.0);
    TLayer* layer = redPhoto(slide);
    ASSERT_NE(layer, nullptr);
    TFormEditor& e = open();
    selectLayer(layer);
    ASSERT_TRUE(waitFor([&] {
        e.TimerOpenGLTimer();
        return selectionPixels(e.PanelPlayer->Frame()) > 20;
    })) << "the preview shows the selection";
    TBitmap32 saved;
    e.RenderThread->saveFrame(&saved, true);
    ASSERT_FALSE(saved.Empty());
    const QImage frame = saved.ToImage();
    EXPECT_EQ(selectionPixels(frame), 0);
    int red = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2)
            red += frame.pixelColor(x, y).red() > 200 && frame.pixelColor(x, y).green() < 60;
    EXPECT_GT(red, 50) << "the layer itself is saved";
}

// Playing hides the selection frame; pausing, by the Play button or by
// Stop, selects the same layer again and its page comes back.
TEST_F(EditorPlayback, PauseAndStopGiveTheSelectionAndItsPageBack) {
    TSlide* slide = slideWithBackground(4.0);
    TLayer* shape = shapeSelectedInOpenEditor(slide);
    ASSERT_NE(shape, nullptr);
    TFormEditor& e = *editor;
    const auto shapeShown = [&] {
        return slide->GetCurrentLayer() == shape && e.PageControlLayers->currentIndex() == int(lpShape) &&
               e.LayerListArea.ListBoxLayers->selectedItems().size() == 1;
    };
    for (TImageButton* ending : {e.ButtonPlay, e.ButtonStop}) {
        SCOPED_TRACE(qPrintable(ending->objectName()));
        QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
        ASSERT_TRUE(e.IsPlaying());
        EXPECT_FALSE(slide->isSelectedLayer()) << "no selection frame while playing";
        QTest::mouseClick(ending, Qt::LeftButton);
        EXPECT_FALSE(e.IsPlaying());
        EXPECT_TRUE(waitFor(shapeShown)) << "the layer is selected again, its page shown";
    }
    // A layer deleted while playing is not brought back.
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->DeleteLayer(shape);
    }
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    EXPECT_FALSE(slide->isSelectedLayer());
    EXPECT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == int(lpEmptyLayer); }));
}

// A layer is framed only at one of its key frames, and playback ends between
// them: at the slide's end (after the last one), wherever Pause is pressed.
// Once it stops, the preview stands at the selected layer's nearest key frame
// with the frame drawn again (Stop at the first).
TEST_F(EditorPlayback, ThePreviewFramesTheSelectedLayerAgainOnceItStops) {
    TSlide* slide = slideWithBackground(4.0);
    TLayer* layer = redPhoto(slide);
    ASSERT_NE(layer, nullptr);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // A second key frame in the middle: the slide's end lies after it.
        auto middle = std::make_unique<TKeyFrame>();
        middle->Assign(layer->mKeyFrames.GetItems(0));
        middle->time = 0.5;
        layer->mKeyFrames.AddWithSort(std::move(middle));
        layer->mKeyFrames.SetCurrent(0);
    }
    TFormEditor& e = open();
    // Chosen in the layer list, at the first key frame (no question asked).
    ASSERT_TRUE(clickLayerRow(layer));
    ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == layer; }));
    const auto framed = [&] { return waitFor([&] { return selectionPixels(e.PanelPlayer->Frame()) > 20; }); };
    ASSERT_TRUE(framed()) << "the selected layer is framed before playing";

    struct TEnding {
        const char* Name;
        TImageButton* Button; // pressed while playing; none: played to the end
        double KeyFrame;      // where the preview then stands (a fraction of the slide)
    };
    for (const TEnding& ending : {TEnding{"played to the end", nullptr, 0.5},
                                  TEnding{"paused after the first quarter", e.ButtonPlay, 0.5},
                                  TEnding{"stopped", e.ButtonStop, 0.0}}) {
        SCOPED_TRACE(ending.Name);
        // From the first key frame: the bar at the start.
        e.ButtonStopClick();
        QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
        ASSERT_TRUE(e.IsPlaying());
        // Past a quarter of the slide the middle key frame is the nearest.
        if (ending.Button) {
            ASSERT_TRUE(waitFor([&] { return clockTime() > 1.2 || !e.IsPlaying(); }));
            if (e.IsPlaying()) QTest::mouseClick(ending.Button, Qt::LeftButton);
        }
        ASSERT_TRUE(waitFor([&] { return !e.IsPlaying(); }));
        EXPECT_TRUE(waitFor([&] {
            e.TimerOpenGLTimer();
            return slide->GetCurrentLayer() == layer && e.PageControlLayers->currentIndex() == int(lpPhoto);
        }));
        EXPECT_NEAR(clockTime(), ending.KeyFrame * slide->mTimeLength, 0.002);
        EXPECT_TRUE(framed()) << "the frame is drawn again";
        EXPECT_EQ(e.KeyFrameArea.ListBoxKeyFrames->currentRow(), ending.KeyFrame > 0 ? 1 : 0);
        if (!ending.Button)
            wctest::saveScreenshot(e.PanelPlayer->Frame(), QStringLiteral("slide-editor-preview-after-play"));
    }
}

// While the preview plays, the Layer tab keeps the page of the layer that was
// selected; played to the slide's end, the layer is selected again.
TEST_F(EditorPlayback, PlayingKeepsTheLayerPageAndTheEndSelectsTheLayerAgain) {
    TSlide* slide = slideWithBackground(2.0);
    TLayer* shape = shapeSelectedInOpenEditor(slide);
    ASSERT_NE(shape, nullptr);
    TFormEditor& e = *editor;
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(e.IsPlaying());
    // The tick runs while playing (here also by hand, as on its timer).
    int page = -1;
    ASSERT_TRUE(waitFor([&] {
        e.TimerOpenGLTimer();
        page = e.PageControlLayers->currentIndex();
        return clockTime() > 0.5 || page != int(lpShape);
    }));
    EXPECT_EQ(page, int(lpShape)) << "the Layer tab is not left blank";
    ASSERT_TRUE(waitFor([&] { return !e.IsPlaying(); })) << "the preview stops at the slide's end";
    EXPECT_TRUE(waitFor([&] {
        return slide->GetCurrentLayer() == shape && e.PageControlLayers->currentIndex() == int(lpShape) &&
               e.LayerListArea.ListBoxLayers->selectedItems().size() == 1;
    })) << "the layer is selected again, its page and row shown";
}

TEST_F(EditorPlayback, PreviewOnlyPlaysByItselfSilentlyAndRestoresNothing) {
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("FormEditorWS"));
    }
    slideWithBackground(30.0);
    TFormEditor& e = open(false);
    e.SetTemplateMode(QString(), true);
    e.SetOnlyPreviewMode(true);
    e.show();
    EXPECT_TRUE(waitFor([&] { return e.IsPlaying(); })) << "plays once its textures are loaded";
    EXPECT_TRUE(host.calls(QStringLiteral("MusicPlay")).isEmpty());
    e.IsModified = true;
    e.ButtonCancel->click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(host.calls(QStringLiteral("StartRenderAfterEditor")),
              QStringList{QStringLiteral("StartRenderAfterEditor 1 0 no-frame")});
    editor.reset();
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("FormEditorWS")));
}

TEST_F(EditorPlayback, NextSlideStartsAFreshHistoryAndTheLastSlideGoesNowhere) {
    slideWithBackground(2.0);
    auto* second = new TSlide();
    second->Add(std::make_unique<TVeyLayerBackground>());
    SlideContainer->Add(second, true);
    SlideContainer->updateSlideTime();
    host.Frames.assign(2, false);
    TFormEditor& e = open();
    e.HistoryManager->AddRecord();
    e.IsModified = true;
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    QTest::mouseClick(e.ButtonNextSlide, Qt::LeftButton);
    EXPECT_EQ(SlideContainer->getCurrentSlide(), second);
    EXPECT_EQ(e.LabelIndexSlide->text(), QStringLiteral("Слайд 2 из 2"));
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(e.HistoryManager->UndoActive()) << "undo never crosses a slide boundary";
    EXPECT_EQ(e.HistoryManager->Slide(), second);
    EXPECT_FALSE(e.IsModified);
    EXPECT_NEAR(clockTime(), second->mBeginTime, 1e-6);
    EXPECT_EQ(host.FrameIndex, 1u);
    EXPECT_EQ(host.calls(QStringLiteral("SaveCurrentSlideForEditor")).size(), 1);
    const TBitmap32* thumbnail = SlideContainer->GetItems(0)->PreviewBitmap32.get();
    ASSERT_TRUE(thumbnail && !thumbnail->Empty()) << "the leaving slide's thumbnail";
    EXPECT_TRUE(thumbnail->Width() == 154 || thumbnail->Height() == 88);
    // Next on the last slide switches nothing.
    e.HistoryManager->AddRecord();
    QTest::mouseClick(e.ButtonNextSlide, Qt::LeftButton);
    EXPECT_EQ(SlideContainer->getCurrentSlide(), second);
    EXPECT_TRUE(e.HistoryManager->UndoActive());
    EXPECT_EQ(host.calls(QStringLiteral("SaveCurrentSlideForEditor")).size(), 1);
    // Previous goes back to the first slide, again with a fresh history.
    ASSERT_TRUE(waitFor([&] { return e.ButtonPreviousSlide->isEnabled(); }));
    QTest::mouseClick(e.ButtonPreviousSlide, Qt::LeftButton);
    EXPECT_EQ(SlideContainer->getCurrentSlide(), SlideContainer->GetItems(0));
    EXPECT_EQ(e.LabelIndexSlide->text(), QStringLiteral("Слайд 1 из 2"));
    EXPECT_FALSE(e.HistoryManager->UndoActive());
    EXPECT_EQ(host.FrameIndex, 0u);
    // ... and on the first slide it is not offered.
    EXPECT_TRUE(waitFor([&] { return !e.ButtonPreviousSlide->isEnabled(); }));
}

// ---- the tick -----------------------------------------------------------------------------

class EditorTick : public EditorFixture {
protected:
    // A photo layer of a picture, its mask from a mask data string.
    TVeyLayerImage* addPhoto(TSlide* slide, const QString& picture) {
        auto layer = std::make_unique<TVeyLayerImage>();
        TVeyLayerImage* p = layer.get();
        p->EffectsAndCropData->FileName = picture;
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            slide->Add(std::move(layer));
        }
        return p;
    }
    // Registers a data string in context 1's cache: the id a layer would hold.
    TID registered(const QString& source) {
        Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
        return TextureContainerGroups[1]->loadTexture(source, 0x2601, 0x2601, 0x812F, 0x1401, false, 0,
                                                      0x1908, w, h, w2, h2);
    }
};

// A paused editor where nothing changes lets its tick sleep, so the
// program is not woken at all; a click anywhere wakes it at once, and a
// layer chosen in the list shows its page.
TEST_F(EditorTick, AQuietPausedEditorsTickSleepsUntilInput) {
    TSlide* slide = slideWithBackground();
    TVeyLayerImage* photo = addPhoto(slide, picture(QStringLiteral("p.png"), Qt::red));
    TFormEditor& e = open();
    ASSERT_TRUE(waitFor([&] { return e.TickAsleep(); }));
    EXPECT_FALSE(e.TimerOpenGL->isActive());
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).value<quintptr>() == quintptr(photo)) row = i;
    ASSERT_GE(row, 0) << "the tick listed the layers before it slept";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      e.LayerListArea.ActionsPageSlide->RowRect(row).center());
    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lpPhoto; }))
        << "the woken tick did not follow the new selection";
    ASSERT_TRUE(waitFor([&] { return e.TickAsleep(); }));
    QTest::mouseClick(e.LabelTime1, Qt::LeftButton);
    EXPECT_TRUE(e.TimerOpenGL->isActive());
    EXPECT_EQ(e.TimerOpenGL->interval(), kEditorTickMs);
    EXPECT_FALSE(e.TickAsleep());
}

// A colour dialog holds the tick: input inside it does not start it, and
// the end of the dialog wakes it to show the new colour.
TEST_F(EditorTick, AColourDialogHoldsTheTickAndItsEndWakesIt) {
    TSlide* slide = slideWithBackground();
    TVeyLayerText* text = nullptr;
    {
        auto layer = std::make_unique<TVeyLayerText>();
        text = layer.get();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->Add(std::move(layer));
    }
    TFormEditor& e = open();
    ASSERT_TRUE(clickLayerRow(text));
    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lpText; }));
    ASSERT_TRUE(waitFor([&] { return e.TickAsleep(); }));
    bool tickedInDialog = true;
    e.KeyFrameArea.ChooseColor = [&](QColor& Colour) {
        QTest::mouseClick(e.LabelTime1, Qt::LeftButton);
        tickedInDialog = e.TimerOpenGL->isActive();
        Colour = QColor(0, 200, 0);
        return true;
    };
    const uint64_t edits = e.IsModified.Edits();
    QTest::mousePress(e.PagesArea.ShapeTextSolid, Qt::LeftButton);
    QTest::mouseRelease(e.PagesArea.ShapeTextSolid, Qt::LeftButton);
    EXPECT_FALSE(tickedInDialog) << "the tick ran while the dialog was open";
    EXPECT_GT(e.IsModified.Edits(), edits);
    EXPECT_TRUE(e.TimerOpenGL->isActive()) << "the dialog's end did not wake the tick";
}

TEST_F(EditorTick, SameSelectionRefillsNothingUntilAsked) {
    TSlide* slide = slideWithBackground();
    addPhoto(slide, picture(QStringLiteral("p.png"), Qt::red));
    TFormEditor& e = open();
    const int layer = slide->Count() - 1;
    SlideContainer->setSelectedLayer(layer);
    e.TimerOpenGLTimer();
    const int filled = e.PagesFilled;
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpPhoto);
    e.TimerOpenGLTimer();
    EXPECT_EQ(e.PagesFilled, filled) << "the same selection refills nothing";
    e.mSelectedUpdate = 1;
    e.TimerOpenGLTimer();
    EXPECT_EQ(e.PagesFilled, filled + 1);
    e.mSelectedUpdate = 1;
    e.mWasNotChange = true;
    e.TimerOpenGLTimer();
    EXPECT_EQ(e.PagesFilled, filled + 1) << "a refresh with nothing changed is dropped";
    EXPECT_EQ(e.mSelectedUpdate, 0);
    EXPECT_FALSE(e.mWasNotChange);
    SlideContainer->setSelectedLayer(-1);
    e.TimerOpenGLTimer();
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpEmptyLayer);
}

// The paused editor's tick runs on for a second while nothing changes, yet
// its render thread neither draws nor wakes; a change of the selection, a resize of
// the preview and play each bring frames again.
TEST_F(EditorTick, PausedAndUnchangedTheEditorDrawsNothingUntilSomethingChanges) {
    TSlide* slide = slideWithBackground(2.0);
    addPhoto(slide, picture(QStringLiteral("p.png"), Qt::red));
    TFormEditor& e = open();
    ASSERT_FALSE(e.IsPlaying());
    int ticks = 0;
    QObject::connect(e.TimerOpenGL, &QTimer::timeout, [&] { ++ticks; });
    // The opening's own refills are over after a few ticks.
    ASSERT_TRUE(waitFor(
        [&] { return ticks >= 10 && e.RenderThread->isStopped() && e.RenderThread->mAsleep.load(); }));
    const int64_t frames = e.FramesToPanel();
    const int64_t waits = e.RenderThread->mIdleWaits.load();
    const int from = ticks;
    ASSERT_TRUE(waitFor([&] { return ticks >= from + 20; }));
    EXPECT_EQ(e.FramesToPanel(), frames) << "20 ticks of an unchanged editor drew frames";
    EXPECT_EQ(e.RenderThread->mIdleWaits.load(), waits) << "the sleeping thread was woken";

    ASSERT_TRUE(clickLayerRow(slide->GetItems(slide->Count() - 1)));
    ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() > frames; })) << "a new selection draws a frame";
    ASSERT_TRUE(waitFor([&] { return e.RenderThread->mAsleep.load(); }));

    const int64_t beforeResize = e.FramesToPanel();
    const QSize panel = e.PanelPlayer->size();
    e.resize(e.width() + 60, e.height() + 40);
    ASSERT_NE(e.PanelPlayer->size(), panel) << "the preview grows with the window";
    ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() > beforeResize; })) << "a resize draws a frame";

    const int64_t beforePlay = e.FramesToPanel();
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() >= beforePlay + 3; })) << "play draws";
    e.ButtonPlayClick(e.ButtonPlay);
    EXPECT_FALSE(e.IsPlaying());
}

TEST_F(EditorTick, ThumbnailsShowThePhotoFileAndAMissingMask) {
    TFormEditor& e = open();
    const QString photo = picture(QStringLiteral("photo.png"), Qt::blue);
    TEffectsAndCropData crop;
    crop.FileName = photo;
    crop.ImageCrop = {0.25, 0.25, 0.75, 0.75};
    const QString imageData = crop.SaveToString();
    ASSERT_TRUE(imageData.startsWith(QLatin1String("*IMAGEDATA*")));
    EXPECT_TRUE(TFormEditor::LoadTextureThumbnail(registered(imageData), e.Image32Photo, nullptr));
    EXPECT_EQ(e.Image32Photo->toolTip(), photo) << "the photo's file, not the cropped texture";
    EXPECT_FALSE(TFormEditor::LoadTextureThumbnail(registered(imageData), e.Image32Photo, nullptr))
        << "the same file is not loaded again";

    const QString maskFile = picture(QStringLiteral("mask.png"), Qt::white);
    TMaskData mask;
    mask.FileName = maskFile;
    const TID maskId = registered(mask.SaveToString());
    EXPECT_TRUE(TFormEditor::LoadTextureThumbnail(maskId, e.ImageMask32Photo1, e.LabelNoMaskPhoto1));
    EXPECT_TRUE(e.LabelNoMaskPhoto1->isHidden());
    ASSERT_TRUE(QFile::remove(maskFile));
    EXPECT_FALSE(TFormEditor::LoadTextureThumbnail(maskId, e.ImageMask32Photo1, e.LabelNoMaskPhoto1));
    EXPECT_FALSE(e.LabelNoMaskPhoto1->isHidden());
    EXPECT_EQ(e.LabelNoMaskPhoto1->text(), QStringLiteral("(маска не выбрана)"));
    EXPECT_TRUE(e.ImageMask32Photo1->Bitmap().Empty());
    EXPECT_TRUE(e.ImageMask32Photo1->toolTip().isEmpty());
}

TEST_F(EditorTick, TimeLabelsShowHoursPastAnHourAndAZeroLengthSlideKeepsTheBar) {
    TSlide* slide = slideWithBackground(4000.0);
    TFormEditor& e = open();
    ContextTimers[1]->SetTime(3725.5);
    e.TimerOpenGLTimer();
    EXPECT_EQ(e.LabelTime1->text(), QStringLiteral("1:02:05.500"));
    EXPECT_EQ(e.LabelTime2->text(), QStringLiteral("1:06:40.000"));
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->mTimeLength = 0;
    }
    e.TrackBar->SetPosition(0);
    ContextTimers[1]->SetTime(0);
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(waitFor([&] { return !e.IsPlaying(); })) << "a slide without length stops at once";
    EXPECT_EQ(e.TrackBar->Position(), e.TrackBar->Min());
    EXPECT_EQ(e.LabelTime2->text(), QStringLiteral("00:00.000"));
}

TEST_F(EditorTick, UndoAndRedoWhilePlayingAlwaysListAWholeSlide) {
    TSlide* slide = slideWithBackground(3.0);
    for (int i = 0; i < 2; ++i)
        addPhoto(slide, picture(QStringLiteral("p%1.png").arg(i), QColor(40 * i, 90, 200)));
    TFormEditor& e = open();
    e.HistoryManager->AddRecord();
    addPhoto(slide, picture(QStringLiteral("p2.png"), Qt::green));
    e.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->DeleteLayer(slide->Count() - 1);
        slide->DeleteLayer(slide->Count() - 1);
    }
    e.ButtonPlayClick(e.ButtonPlay);
    auto listed = [&] {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayerList rows;
        ListLayersWithMasks(slide, rows);
        return int(rows.size());
    };
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0)
            e.HistoryManager->Undo();
        else
            e.HistoryManager->Redo();
        if (!e.IsPlaying()) e.ButtonPlayClick(e.ButtonPlay);
        e.mWasCreate = 1;
        e.TimerOpenGLTimer();
        ASSERT_EQ(e.LayerListArea.ListBoxLayers->count(), listed()) << "step " << i;
        QCoreApplication::processEvents();
    }
    EXPECT_GT(e.LayerListsFilled, 200);
}

} // namespace
