// The host window's preview on headless EGL with its real render thread and
// the player panel offscreen: building and tearing down the OpenGL side, the
// tick, play, pause, stop and seek, the slide-editor hand-over, the frame
// export, the clean-up of temporary files and the player's layout.
#include "ActionsOpenGL.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerBackground.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "ProjectWriter.h"
#include "RenderThread.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "Threads.h"
#include "TimeLineV21.h"
#include "VeyLabelTime.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"
#include "VeyTempManager.h"
#include "Waiting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

using wctest::waitFor;

// Runs the event loop for Ms: the time something that should not happen is
// given to happen. A rest is the absence of frames: no event marks it.
void idle(int Ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < Ms) {
        CheckSynchronize();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A full-screen layer that counts the context-0 references taken on it.
class CountingLayer : public TLayerBackground {
public:
    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<CountingLayer>(); }
    void AddRef(int32_t gpu) override {
        if (gpu == 0) ++held;
        TLayerBackground::AddRef(gpu);
    }
    void Release(int32_t gpu) override {
        if (gpu == 0) --held;
        TLayerBackground::Release(gpu);
    }
    std::atomic<int> held{0};
};

// The slide as the project writer stores it, without the flag that marks a
// layer not drawn since it was made (a restored copy is new to the renderer).
std::string slideXml(TSlide* slide) {
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Root"));
    SaveSlideToXML(0, slide, &pf, root, false, false, nullptr, nullptr, false, false, false, false);
    return pf.SimploXML()
        ->AsString()
        .remove(QRegularExpression(QStringLiteral("<FirstRender>[^<]*</FirstRender>")))
        .toStdString();
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVeyLayerClasses();
        if (!TempManager) InitTempManager();
        form = std::make_unique<TMainForm>();
        gl = form->ActionsOpenGL;
        ASSERT_NE(gl, nullptr);
        ASSERT_NE(gl->RenderThread(), nullptr);
        form->PanelRight->resize(482, 400);
        form->PanelPlayerBottom->setGeometry(0, 360, 482, 40);
        gl->MainFormOnResize();
        ASSERT_TRUE(gl->RenderThread()->waitUntilCreated(wctest::waitBoundMs()))
            << "no headless OpenGL context";
        ASSERT_TRUE(waitFor([&] {
            return gl->FramesToPanel() >= 1 && gl->RenderThread()->isStopped() &&
                   !form->TimerResize->isActive();
        }));
        waitStopped();
    }
    void TearDown() override { form.reset(); }

    TMyTimer& clock() { return *ContextTimers[0]; }

    // A show of slides of these lengths (seconds), each with its timeline
    // frame, the tick having taken it in.
    std::vector<TSlide*> makeShow(std::initializer_list<double> lengths, double transition = 0.5) {
        std::vector<TSlide*> slides;
        {
            std::lock_guard hold(SlideContainer->lock());
            SlideContainer->Clear();
            SlideContainer->ResetRenderRefs();
            form->TimeLine->Clear();
            for (double length : lengths) {
                auto* slide = new TSlide();
                slide->mTimeLength = length;
                slide->mAnimationLength = transition;
                SlideContainer->AddSlide(slide);
                form->TimeLine->AddEmptyFrame()->DataPointer = slide;
                slides.push_back(slide);
            }
        }
        // Slides of their own, not the storyboard's empty placeholder.
        if (form->ActionsStoryBoard) form->ActionsStoryBoard->FirstSlideEmpty = false;
        gl->mUpdateSlides = 1;
        gl->UpdateTimer();
        return slides;
    }
    // Until every frame asked for is drawn and the thread stands still.
    void waitStopped() {
        TRenderThread* t = gl->RenderThread();
        ASSERT_TRUE(
            waitFor([&] { return t->mRenderOneFrameAndStop.load() == TOneFrame::None && t->isStopped(); }));
    }

    std::unique_ptr<TMainForm> form;
    TActionsOpenGL* gl = nullptr;
};

} // namespace

TEST_F(Preview, FirstFrameIdleTickAndTearDown) {
    // The first frame fills the panel.
    const QImage frame = form->PanelPlayer->Frame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), form->PanelPlayer->size());
    // Every slide got its frame layer.
    ASSERT_EQ(SlideContainer->Count(), 1);
    EXPECT_EQ(SlideContainer->GetItems(0)->Layers().size(), 1u);
    EXPECT_EQ(SlideContainer->GetItems(0)->Layers()[0]->name, QStringLiteral("ramka"));

    // Only the placeholder slide: the tick shows a show of length 0 without
    // dividing by it.
    form->ActionsStoryBoard->FirstSlideEmpty = true;
    SlideContainer->GetItems(0)->mTimeLength = 5;
    gl->mUpdateSlides = 1;
    form->TrackBar->SetPosition(777);
    gl->UpdateTimer();
    EXPECT_EQ(gl->mAllTime, 0);
    EXPECT_EQ(form->TrackBar->Position(), form->TrackBar->Min());
    EXPECT_EQ(form->LabelTime1->Caption(), QStringLiteral("00:00.000"));
    EXPECT_EQ(form->LabelTime2->Caption(), QStringLiteral("00:00.000"));
    EXPECT_EQ(form->LabelSlideShowTime1->Caption(),
              CAPTION_AUDIO_PAGE_SHOW_TIME + QStringLiteral(": 0:00:00"));
    EXPECT_TRUE(form->TimerOpenGL->isActive()) << "the tick re-arms its timer";
    EXPECT_EQ(form->TimerOpenGL->interval(), 16);
    // The same slides, a new length: the status bar says it too.
    form->ActionsStoryBoard->FirstSlideEmpty = false;
    gl->mUpdateSlides = 1;
    gl->UpdateTimer();
    EXPECT_EQ(form->LabelTime2->Caption(), QStringLiteral("00:05.000"));
    EXPECT_EQ(form->StatusPanels[2]->text(), QString(CAPTION_PROJECT_LENGTH).replace("%s", "00:05.000"));
    form->ActionsStoryBoard->FirstSlideEmpty = true;
    gl->mUpdateSlides = 1;
    gl->UpdateTimer();

    // Paused and idle: the activation's tick shows the state, then rests;
    // nothing is drawn that nobody asked for (the longer time text re-laid
    // the bar: its debounce first).
    gl->ActivateOpenGL();
    EXPECT_TRUE(form->TimerOpenGL->isActive());
    ASSERT_TRUE(waitFor([&] { return !form->TimerResize->isActive(); }));
    ASSERT_TRUE(waitFor([&] { return !form->TimerOpenGL->isActive(); })) << "the paused tick comes to rest";
    waitStopped();
    int64_t frames = gl->FramesToPanel();
    idle(1000);
    EXPECT_EQ(gl->FramesToPanel(), frames);
    EXPECT_FALSE(form->TimerOpenGL->isActive());

    // A change wakes it: the new length is shown, and it rests again.
    SlideContainer->GetItems(0)->mTimeLength = 7;
    form->ActionsStoryBoard->FirstSlideEmpty = false;
    gl->SetUpdateSlides();
    ASSERT_TRUE(waitFor([&] { return form->LabelTime2->Caption() == QStringLiteral("00:07.000"); }));
    ASSERT_TRUE(waitFor([&] { return !form->TimerOpenGL->isActive(); }));
    form->ActionsStoryBoard->FirstSlideEmpty = true;

    // The same after the slide editor handed the scene back: its one frame
    // only. While the editor holds the scene no change wakes the tick.
    gl->PrepareEditor();
    EXPECT_FALSE(form->TimerOpenGL->isActive());
    gl->SetUpdateSlides();
    gl->ActivateOpenGL();
    EXPECT_FALSE(form->TimerOpenGL->isActive()) << "the editor holds the scene";
    gl->StartRender(1, true, false);
    EXPECT_TRUE(form->TimerOpenGL->isActive());
    waitStopped();
    ASSERT_TRUE(waitFor([&] { return gl->FramesToPanel() > frames; }));
    ASSERT_TRUE(waitFor([&] { return !form->TimerOpenGL->isActive(); }));
    frames = gl->FramesToPanel();
    idle(1000);
    EXPECT_LE(gl->FramesToPanel(), frames + 1);

    // Torn down within its bounds; twice does no harm.
    gl->DestroyOpenGL();
    EXPECT_EQ(gl->RenderThread(), nullptr);
    EXPECT_EQ(gl->LoadThread(), nullptr);
    EXPECT_FALSE(SlideContainer);
    EXPECT_FALSE(ContextTimers[0]);
    gl->DestroyOpenGL();
    gl->UpdateTimer();
    gl->PlayPause(true, false, false);
}

TEST_F(Preview, PlayPauseAndStop) {
    makeShow({2, 2});
    EXPECT_DOUBLE_EQ(gl->mAllTime, 3.5);
    EXPECT_EQ(form->LabelTime2->Caption(), QStringLiteral("00:03.500"));
    QStringList calls;
    gl->Links.MusicPrepare = [&](int64_t ms) { calls << QStringLiteral("prepare %1").arg(ms); };
    gl->Links.MusicPlay = [&] { calls << QStringLiteral("play"); };
    gl->Links.MusicPause = [&] { calls << QStringLiteral("pause"); };

    // Play, then pause: the clock, the render thread and the tick follow.
    ASSERT_TRUE(waitFor([&] { return !form->TimerOpenGL->isActive(); }));
    gl->PlayPause(true, false, false);
    EXPECT_TRUE(gl->IsPlaying());
    EXPECT_FALSE(gl->RenderThread()->isStopped());
    EXPECT_EQ(gl->LastSlideIndex, 0);
    EXPECT_EQ(calls, (QStringList{"prepare 0", "play"}));
    // Playing, it ticks on past the few ticks a paused change gets.
    int ticks = 0;
    const auto counting = QObject::connect(form->TimerOpenGL, &QTimer::timeout, form.get(), [&] { ++ticks; });
    ASSERT_TRUE(waitFor([&] { return ticks >= 10 || !form->TimerOpenGL->isActive(); }));
    EXPECT_TRUE(form->TimerOpenGL->isActive());
    QObject::disconnect(counting);
    gl->PlayPause(true, false, false);
    EXPECT_FALSE(gl->IsPlaying());
    waitStopped();
    EXPECT_EQ(calls.last(), QStringLiteral("pause"));
    ASSERT_TRUE(waitFor([&] { return !form->TimerOpenGL->isActive(); })) << "paused, the tick rests";

    // Stop while paused does nothing unless told to ignore that.
    clock().SetTime(1.5);
    gl->LastSlideIndex = -1;
    gl->Stop(nullptr, false);
    EXPECT_DOUBLE_EQ(clock().Get(), 1.5);

    // With a valid last slide: paused where it was, that slide's frame selected.
    gl->PlayPause(true, false, false);
    gl->LastSlideIndex = 1;
    gl->Stop(nullptr, false);
    EXPECT_FALSE(gl->IsPlaying());
    EXPECT_GT(clock().Get(), 1.4);
    EXPECT_EQ(form->TimeLine->FrameIndex(), 1);
    waitStopped();

    // Without one: back to the start, slide 0.
    gl->PlayPause(true, false, false);
    gl->LastSlideIndex = 7;
    SlideContainer->SetSelectedSlide(1);
    gl->Stop(nullptr, false);
    EXPECT_FALSE(gl->IsPlaying());
    EXPECT_EQ(clock().Get(), 0);
    EXPECT_EQ(form->TrackBar->Position(), form->TrackBar->Min());
    EXPECT_EQ(SlideContainer->getCurrentNum(), 0);
    EXPECT_EQ(form->TimeLine->FrameIndex(), 0);
    waitStopped();
}

TEST_F(Preview, TheEndOfTheShowStopsOrRepeats) {
    makeShow({1.5});
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "once");
        SlideContainer->mRepeat = repeat;
        clock().Stop();
        gl->PlayPause(true, false, false);
        ASSERT_TRUE(gl->IsPlaying());
        clock().SetTime(1.6);
        gl->UpdateTimer();
        EXPECT_EQ(form->TimeLine->FrameIndex(), 0);
        EXPECT_EQ(SlideContainer->getCurrentNum(), 0);
        EXPECT_EQ(gl->IsPlaying(), repeat);
        if (repeat) {
            EXPECT_LT(clock().Get(), 1.0) << "restarted at 0";
            gl->PlayPause(true, false, false);
        }
        waitStopped();
    }
}

TEST_F(Preview, SeekingWhilePlayingPausesMapsAndResumes) {
    makeShow({2, 2, 2}, 0);
    gl->PlayPause(true, false, false);
    gl->ChangeTrackBarBegin();
    EXPECT_FALSE(gl->IsPlaying());
    EXPECT_TRUE(gl->PlayOnTrackBar && gl->MovingTrackBar);
    form->TrackBar->SetPosition(form->TrackBar->Max() / 2);
    gl->ChangeTrackBar(true);
    EXPECT_DOUBLE_EQ(clock().Get(), 3.0);
    EXPECT_EQ(gl->TimeLinePositionMs, 3000);
    EXPECT_EQ(form->TimeLine->FrameIndex(), 1);
    gl->ChangeTrackBarEnd();
    EXPECT_TRUE(gl->IsPlaying());
    EXPECT_FALSE(gl->PlayOnTrackBar || gl->MovingTrackBar);
    gl->PlayPause(true, false, false);
    waitStopped();

    // A range or a show of length 0 maps nowhere: nothing moves.
    struct Case {
        const char* name;
        int64_t max;
        double length;
    };
    for (const Case& c : {Case{"empty range", 0, 2}, Case{"empty show", 100000, 0}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < SlideContainer->Count(); ++i)
            SlideContainer->GetItems(i)->mTimeLength = c.length;
        SlideContainer->updateSlideTime();
        form->TrackBar->SetMax(c.max);
        form->TrackBar->SetPosition(0);
        clock().SetTime(1.25);
        gl->ChangeTrackBar(false);
        EXPECT_DOUBLE_EQ(clock().Get(), 1.25);
        form->TrackBar->SetMax(100000);
    }
}

TEST_F(Preview, EditorHandOverRestoresOrKeeps) {
    std::vector<TSlide*> slides = makeShow({3, 3});
    SlideContainer->SetSelectedSlide(1);
    {
        std::lock_guard hold(SlideContainer->lock());
        auto rect = std::make_unique<TVeyLayerRectangle>();
        rect->BackgroundData->SingleColor = 0x0000FF;
        rect->UpdateTexture(SlideContainer.get(), true);
        slides[1]->Add(std::move(rect));
    }
    TTrackList& music = form->TimeLine->TrackList();
    auto track = std::make_unique<TMusicTrack>(&music);
    track->FileName = QStringLiteral("/music/a.mp3");
    track->CutEnd = 4000;
    music.AddTrack(std::move(track), true);
    const std::string before = slideXml(slides[1]);
    const size_t layersBefore = slides[1]->Layers().size();

    auto edit = [&] {
        std::lock_guard hold(SlideContainer->lock());
        slides[1]->Add(std::make_unique<TVeyLayerRectangle>());
        music.Clear(false, false);
        form->TimeLine->RecordsTrackList().AddTrack(
            std::make_unique<TMusicTrack>(&form->TimeLine->RecordsTrackList()), true);
    };

    // The editor opens: context 0 stops with copies of the slide and the tracks.
    gl->ActivateOpenGL();
    gl->PrepareEditor();
    EXPECT_TRUE(gl->RenderThread()->isStopped());
    EXPECT_FALSE(form->TimerOpenGL->isActive());
    ASSERT_NE(gl->SavedSlide(), nullptr);
    EXPECT_EQ(gl->SavedSlide()->Layers().size(), layersBefore);
    ASSERT_NE(gl->SavedTracksData(), nullptr);
    TProjectFile* saved = gl->SavedTracksData();
    EXPECT_NE(saved->GetElementXML(QStringLiteral("Tracks")), nullptr);
    EXPECT_NE(saved->GetElementXML(QStringLiteral("Records")), nullptr);

    // Nothing was saved: slide and tracks come back.
    edit();
    gl->StartRender(1, true, false);
    EXPECT_EQ(slideXml(slides[1]), before);
    ASSERT_EQ(music.Count(), 1);
    EXPECT_EQ(music.GetTrack(0)->FileName, QStringLiteral("/music/a.mp3"));
    EXPECT_EQ(form->TimeLine->RecordsTrackList().Count(), 0);
    EXPECT_EQ(gl->SavedSlide(), nullptr);
    EXPECT_TRUE(form->TimerOpenGL->isActive());
    waitStopped();

    // Saved: the edited slide stays.
    gl->PrepareEditor();
    edit();
    gl->StartRender(1, false, false);
    EXPECT_EQ(slides[1]->Layers().size(), layersBefore + 1);
    EXPECT_EQ(music.Count(), 0);
    waitStopped();
}

TEST_F(Preview, ShowEditorKeepsOneUndoStepOnlyOnOk) {
    std::vector<TSlide*> slides = makeShow({3});
    THistorySlideShowManager& history = *form->ActionsProject->HistoryManager;
    history.Clear();
    for (int result : {0, 1}) {
        SCOPED_TRACE(result);
        form->ActionsProject->IsModified = false;
        const size_t layers = slides[0]->Layers().size();
        gl->Links.RunEditor = [&](bool audio) {
            EXPECT_TRUE(audio);
            EXPECT_TRUE(gl->RenderThread()->isStopped());
            EXPECT_FALSE(form->TimerOpenGL->isActive());
            {
                std::lock_guard hold(SlideContainer->lock());
                slides[0]->Add(std::make_unique<TVeyLayerRectangle>());
            }
            // The editor's hide hands the scene back, restoring when nothing was saved.
            gl->StartRender(1, result != 1, false);
            return result;
        };
        gl->ShowEditor(true);
        EXPECT_EQ(slides[0]->Layers().size(), result == 1 ? layers + 1 : layers);
        EXPECT_EQ(form->ActionsProject->IsModified, result == 1);
        // Only a confirmed edit leaves its undo step.
        EXPECT_EQ(history.Count(), result);
        EXPECT_EQ(history.UndoActive(), result == 1);
        waitStopped();
    }
}

TEST_F(Preview, StoryboardReorderMovesNoSlideAndKeepsTheReferences) {
    std::vector<TSlide*> slides = makeShow({2, 2, 2});
    std::vector<CountingLayer*> layers;
    {
        std::lock_guard hold(SlideContainer->lock());
        SlideContainer->ResetRenderRefs();
        for (TSlide* s : slides) {
            auto layer = std::make_unique<CountingLayer>();
            layers.push_back(layer.get());
            s->Add(std::move(layer));
        }
    }
    gl->RenderAndStop();
    ASSERT_TRUE(waitFor([&] { return SlideContainer->PreviousRenderNum(0) == 0; }));
    waitStopped();
    ASSERT_EQ(layers[0]->held.load(), 1);
    ASSERT_EQ(layers[1]->held.load(), 1);
    ASSERT_EQ(layers[2]->held.load(), 0);

    // The storyboard moved the last slide to the front.
    form->TimeLine->MoveFrame(2, 0, false);
    gl->StartRender(0, false, true);
    ASSERT_EQ(SlideContainer->Count(), 3);
    EXPECT_EQ(SlideContainer->GetItems(0), slides[2]);
    EXPECT_EQ(SlideContainer->GetItems(1), slides[0]);
    EXPECT_EQ(SlideContainer->GetItems(2), slides[1]);
    waitStopped();
    // Context 0 still holds the slides at places 0 and 1: now the moved ones.
    EXPECT_EQ(layers[2]->held.load(), 1);
    EXPECT_EQ(layers[0]->held.load(), 1);
    EXPECT_EQ(layers[1]->held.load(), 0);
}

TEST_F(Preview, SaveFrameNamesAndPictures) {
    struct Case {
        QString project, time, name;
    };
    for (const Case& c : {Case{"/shows/Holiday.wcp", "01:02.500", "Holiday 01-02-500"},
                          Case{"", "00:05.000", CAPTION_DEFAULT_FILENAME + " 00-05-000"}}) {
        form->ActionsProject->ProjectFile = c.project;
        EXPECT_EQ(gl->SaveFrameName(c.time), c.name);
    }
    EXPECT_EQ(CAPTION_DEFAULT_FILENAME, QStringLiteral("Проект 1"));

    // The picture has the viewport's size.
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("frame.jpg"));
    ASSERT_EQ(TActionsOpenGL::SaveFrameToFile(gl->RenderThread(), file),
              TActionsOpenGL::TSaveFrameResult::Saved);
    const QImage saved(file, "JPG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(gl->RenderThread()->mWidth.load(), gl->RenderThread()->mHeight.load()));

    // Through the dialog: the proposed name, the picture in the chosen format.
    form->ActionsProject->ProjectFile = QStringLiteral("/shows/Holiday.wcp");
    const QString png = dir.file(QStringLiteral("chosen.png"));
    QString proposed;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = form->SaveImageDialog;
        proposed = dialog->selectedFiles().value(0);
        EXPECT_EQ(dialog->nameFilters().size(), 3);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
        wctest::typeAndSave(*dialog, png);
    });
    form->LabelTime1->SetCaption(QStringLiteral("00:01.000"));
    QPushButton* saveFrame = form->findChild<QPushButton*>(QStringLiteral("ButtonSaveFrame"));
    ASSERT_NE(saveFrame, nullptr);
    QTest::mouseClick(saveFrame, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("Holiday 00-01-000")))
        << proposed.toStdString();
    const QImage chosen(png, "PNG");
    EXPECT_FALSE(chosen.isNull());

    // A thread that gives no frame: nothing is written.
    class NoContext : public TRenderThread {
    public:
        NoContext() : TRenderThread(true, false) {}

    protected:
        bool CreateRenderContext(QString& why) override {
            why = QStringLiteral("refused by the test");
            return false;
        }
    } none;
    none.Start();
    ASSERT_TRUE(waitFor([&] { return none.Finished(); }));
    const QString empty = dir.file(QStringLiteral("none.jpg"));
    EXPECT_EQ(TActionsOpenGL::SaveFrameToFile(&none, empty), TActionsOpenGL::TSaveFrameResult::NoFrame);
    EXPECT_FALSE(QFile::exists(empty));
}

// A frame that cannot be written where the user pointed (here a folder that
// does not exist): the error names the path, the log has a line, nothing is
// left behind, and the dialog comes again with the name typed.
TEST_F(Preview, AFrameThatCannotBeWrittenIsSaidAndTheDialogComesAgain) {
    AppLog = std::make_unique<TAppLog>();
    const auto dropLog = qScopeGuard([] { AppLog.reset(); });
    wctest::TempDir dir;
    AppLog->AppDataPath = dir.path() + QLatin1Char('/');
    const QString missing = dir.file(QStringLiteral("gone"));
    const QString typed = missing + QStringLiteral("/frame.jpg");
    QString message, offeredAgain;
    int step = 0;
    wctest::whenModalShown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && step == 0) {
            step = 1;
            wctest::typeAndSave(*dialog, typed);
        } else if (auto* box = qobject_cast<TMessageForm*>(window); box && step == 1) {
            message = box->Message->text();
            box->findChild<QPushButton*>(ButtonNameOf(mbOK))->click();
            step = 2;
        } else if (auto* again = qobject_cast<QFileDialog*>(window); again && step == 2) {
            offeredAgain = again->selectedFiles().value(0);
            again->reject();
            return true;
        }
        return false;
    });
    QPushButton* saveFrame = form->findChild<QPushButton*>(QStringLiteral("ButtonSaveFrame"));
    ASSERT_NE(saveFrame, nullptr);
    QTest::mouseClick(saveFrame, Qt::LeftButton);
    EXPECT_EQ(step, 2) << "the message and the second dialog";
    EXPECT_TRUE(message.startsWith(MSG_ERR_CREATE_FILE)) << qPrintable(message);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(typed))) << qPrintable(message);
    EXPECT_EQ(offeredAgain, typed);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Log.txt")});
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains(QStringLiteral("W: still frame not saved: ") + typed));
}

TEST_F(Preview, TemporaryFilesInUseAreKept) {
    // A: a layer's cropped copy; B: named by an undo record; C: has an owner attached.
    struct Case {
        const char* name;
        bool layerUsesA, undoNamesB;
        bool keepA, keepB;
    };
    const Case cases[] = {
        {"names collected", true, false, true, false},
        {"nothing collected", false, false, false, false},
        {"named only by an undo record", false, true, false, true},
    };
    THistorySlideShowManager& history = *form->ActionsProject->HistoryManager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSlide*> slides = makeShow({2});
        history.Clear();
        const QString a = TempManager->AddFile(QStringLiteral(".png"));
        const QString b = TempManager->AddFile(QStringLiteral(".png"));
        const QString attached = TempManager->AddFile(QStringLiteral(".png"), true);
        for (const QString& f : {a, b, attached}) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (c.layerUsesA) {
            auto image = std::make_unique<TVeyLayerImage>();
            image->EffectsAndCropData->CropFileName = a;
            std::lock_guard hold(SlideContainer->lock());
            slides[0]->Add(std::move(image));
        }
        if (c.undoNamesB) {
            // A snapshot taken while a layer used B; the layer is gone since.
            auto image = std::make_unique<TVeyLayerImage>();
            image->EffectsAndCropData->CropFileName = b;
            TLayer* layer = image.get();
            {
                std::lock_guard hold(SlideContainer->lock());
                slides[0]->Add(std::move(image));
            }
            history.AddRecord(thssrtStandard);
            std::lock_guard hold(SlideContainer->lock());
            slides[0]->DeleteLayer(layer);
        }
        gl->CheckEmptyTempFiles();
        EXPECT_EQ(QFile::exists(a), c.keepA);
        EXPECT_EQ(QFile::exists(b), c.keepB);
        EXPECT_TRUE(QFile::exists(attached));
        std::lock_guard guard(TempManager->FilesLock());
        const auto& files = TempManager->FFilesList;
        const auto listed = [&](const QString& f) {
            return std::any_of(files.begin(), files.end(),
                               [&](const TTempFileEntry& e) { return e.Name == f; });
        };
        EXPECT_EQ(listed(a), c.keepA);
        EXPECT_EQ(listed(b), c.keepB);
        EXPECT_TRUE(listed(attached));
    }
}

TEST_F(Preview, PlayerFitAndEditButtons) {
    // 16:9 in a 1000 x 800 area, centred.
    SlideContainer->SetAspect(2);
    QWidget parent;
    parent.resize(1002, 801);
    TPanelEngine3D panel(&parent);
    gl->FormOnResize(&panel, &parent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(TActionsOpenGL::PlayerArea(parent.size(), nullptr, nullptr), QRect(1, 1, 1000, 800));
    EXPECT_EQ(panel.x(), 1);
    EXPECT_EQ(panel.width(), 1000);
    EXPECT_NEAR(panel.height(), 562.5, 1);
    EXPECT_NEAR(panel.y(), 1 + (800 - panel.height()) / 2.0, 1);

    // The edit buttons: at least 120 wide; the second shows only its icon
    // when the parent is narrower than four widths.
    QPushButton edit, editText;
    edit.setText(QStringLiteral("Ред"));
    EXPECT_EQ(TActionsOpenGL::EditButtonWidth(&edit, &editText), 120);
    edit.setText(QString(40, QLatin1Char('W')));
    EXPECT_GT(TActionsOpenGL::EditButtonWidth(&edit, &editText), 120);
    edit.setText(QStringLiteral("Ред"));

    struct Case {
        int parentWidth;
        bool caption;
    };
    for (const Case& c : {Case{479, false}, Case{480, true}}) {
        SCOPED_TRACE(c.parentWidth);
        QWidget right;
        right.resize(c.parentWidth, 600);
        TPanelEngine3D player(&right);
        QWidget bottom(&right), top(&right), panelEdit(&right), panelText(&right);
        bottom.setGeometry(0, 560, c.parentWidth, 40);
        top.setGeometry(0, 0, c.parentWidth, 20);
        panelEdit.resize(10, 40);
        panelText.resize(10, 40);
        QPushButton buttonEdit(&panelEdit), buttonText(&panelText);
        buttonEdit.setText(QStringLiteral("Ред"));
        buttonText.setText(QStringLiteral("Текст"));
        gl->FormOnResize(&player, &right, &buttonText, &buttonEdit, &panelText, &panelEdit, &bottom, &top);
        EXPECT_EQ(panelEdit.property("Tag").toInt(), 120);
        EXPECT_EQ(panelEdit.width(), 120);
        EXPECT_EQ(buttonText.text().isEmpty(), !c.caption);
        EXPECT_EQ(panelText.width(), c.caption ? 120 : 40 / 10 * 12);
        if (!c.caption) {
            EXPECT_EQ(buttonText.toolTip(), QStringLiteral("Текст"));
        }
        EXPECT_EQ(panelText.x(), panelEdit.x() + 120 + 20);
        EXPECT_EQ(panelText.y(), panelEdit.y());
        EXPECT_LE(panelEdit.y() + panelEdit.height(), bottom.y());
    }
}

TEST_F(Preview, FullScreenHidesTheBarsAndTogglesPlayback) {
    makeShow({2, 2});
    form->resize(900, 700);
    const QSize size = form->size();
    form->ButtonFullscreenClick();
    EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
    for (QWidget* w : {static_cast<QWidget*>(form->TimeLine), static_cast<QWidget*>(form->StatusBar),
                       form->PanelPlayerBottom, form->SplitterLeft})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(form->ButtonFullscreen->toolTip(), CAPTION_HINT_FULLSCREEN_2);
    EXPECT_TRUE(gl->IsPlaying()) << "full screen from a pause plays";

    form->ButtonFullscreenClick();
    EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(form->size(), size);
    EXPECT_FALSE(form->TimeLine->isHidden());
    EXPECT_FALSE(form->PanelPlayerBottom->isHidden());
    EXPECT_EQ(form->ButtonFullscreen->toolTip(), CAPTION_HINT_FULLSCREEN_1);
    EXPECT_FALSE(gl->IsPlaying()) << "leaving full screen while playing pauses";
    waitStopped();
}

TEST_F(Preview, StopAfterEachSlide) {
    makeShow({2, 2}, 0.5);
    SlideContainer->mKeys = true;
    gl->PlayPause(true, false, false);
    clock().SetTime(2.1);
    gl->UpdateTimer();
    EXPECT_FALSE(gl->IsPlaying());
    EXPECT_EQ(SlideContainer->getCurrentNum(), 1);
    waitStopped();
}

TEST_F(Preview, WizardPlayerTakesTheOutputAndStopsAtTheStart) {
    makeShow({2, 2});
    QWidget wizard, parent(&wizard);
    parent.resize(322, 181);
    TPanelEngine3D panel(&parent);
    gl->Links.OpenWizard = [&] { return TActionsOpenGL::TWizardPlayer{&wizard, &panel, &parent}; };
    gl->ChangeOpenGLPanel(&panel);
    gl->WizardFormOnResize();
    EXPECT_EQ(panel.size(), QSize(320, 180));
    ASSERT_TRUE(waitFor([&] { return panel.Frame().size() == QSize(320, 180); }));
    const QImage main = form->PanelPlayer->Frame();

    // The wizard as sender: back to the start even with a valid last slide.
    gl->PlayPause(true, false, false);
    gl->LastSlideIndex = 1;
    clock().SetTime(3);
    gl->Stop(&wizard, false);
    EXPECT_EQ(clock().Get(), 0);
    EXPECT_EQ(SlideContainer->getCurrentNum(), 0);
    waitStopped();
    EXPECT_EQ(form->PanelPlayer->Frame().constBits(), main.constBits()) << "the main player gets no frame";
    gl->ChangeOpenGLPanel(form->PanelPlayer);
}
