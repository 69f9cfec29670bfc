/*
 * Lets undo code run against the scene and the two window links without any window. A test keeps a
 * TTestScene alive, points the editor at a slide and the host at a container, and passes both
 * fakes where the links are expected. Plain state goes into public fields that a test can preset
 * or inspect, while many notifications add a line to Calls. Each fake has its own Calls, so the
 * order of events is known within one fake but not between the two.
 */
#pragma once
// Stand-ins of the slide editor window and the main window for the undo
// tests: they keep the state the histories read and write, and log every
// refresh call in order.

#include "HostWindowLink.h"
#include "LayerCamera.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideEditorLink.h"
#include "SlideShowSettings.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

#include <mutex>
#include <vector>

namespace historytest {

// A scene without GL: the application's layer classes registered, both
// contexts' texture caches and the one scene container, for the object's life.
class TTestScene {
public:
    // Publishes the addresses of its own caches in a global array before the global container is
    // made, so both caches are in place before any slide exists. Keep only one such object alive
    // at a time: a second would replace these globals, and its end would clear them for the first
    // as well.
    TTestScene() {
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        for (int i = 0; i < 2; ++i) {
            groups[size_t(i)].mMaxTextureSize = 4096;
            groups[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &groups[size_t(i)];
        }
        SlideContainer = std::make_unique<TSlideContainer>();
    }
    // The container goes first, so its slides are destroyed while the global cache pointers still
    // lead somewhere. The pointers are then cleared, because groups dies right after this body and
    // they would dangle.
    ~TTestScene() {
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
    }
    // The globals point into this object's groups. A copy's destructor would reset them while the
    // original is still in use.
    TTestScene(const TTestScene&) = delete;
    TTestScene& operator=(const TTestScene&) = delete;

    std::array<TTextureContainerGroup, 2> groups;
};

// Two document texts equal; else where they part, with some context.
inline ::testing::AssertionResult SameText(const QString& actual, const QString& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Counts the characters both texts share from the start. When one text is the beginning of the
    // other, i stops at the shorter length, and the longer one shows the surplus.
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    // Starts up to 120 characters before the difference and shows 200. With i = 500 the excerpt
    // covers 380 to 579; with i = 50 it starts at 0.
    const qsizetype from = std::max<qsizetype>(0, i - 120);
    return ::testing::AssertionFailure()
           << "texts part at " << i << ":\n  actual   ..." << actual.mid(from, 200).toStdString()
           << "\n  expected ..." << expected.mid(from, 200).toStdString();
}

// Slide is not owned and starts null; set it before anything calls ButtonCameraModeClick, which
// dereferences it unchecked.
class TFakeEditor : public TSlideEditorLink {
public:
    TSlide* Slide = nullptr;
    TTrackList Tracks, Records;
    uint32_t Page = 0;
    int32_t Position = 0;
    QStringList Calls;

    // Toggles camera mode as the editor does: entering it makes the camera
    // layer when missing and selects it.
    void ButtonCameraModeClick(bool FromUndo) override {
        Calls << (FromUndo ? QStringLiteral("Camera(undo)") : QStringLiteral("Camera"));
        // Held to the end of the method, the early return included, so the flag, the added layer
        // and the selection change as one step for other holders of the scene lock.
        std::lock_guard<TSceneLock> lock(SceneLock());
        const bool on = !Slide->UseCamera.load();
        Slide->UseCamera = on;
        // Leaving camera mode changes only the flag; the camera layer and the selection stay as
        // they are.
        if (!on) return;
        if (Slide->FoundCameraLayer() < 0) Slide->Add(std::make_unique<TLayerCamera>());
        // The index is looked up again, because the one tested above was negative if the layer has
        // just been added.
        Slide->setSelected(Slide->FoundCameraLayer());
    }
    uint32_t PageIndex() const override { return Page; }
    void SetPageIndex(uint32_t Index) override {
        Page = Index;
        Calls << QStringLiteral("Page %1").arg(Index);
    }
    int32_t TrackBarPosition() const override { return Position; }
    // Leaves no line in Calls, unlike SetPageIndex, so check Position instead.
    void SetTrackBarPosition(int32_t Value) override { Position = Value; }
    // Only logs; Position keeps its value until SetTrackBarPosition is called.
    void TrackBarChangePosMoving(int32_t Value) override { Calls << QStringLiteral("Seek %1").arg(Value); }
    void BackgroundToComponents() override { Calls << QStringLiteral("Background"); }
    void AudioToComponents() override { Calls << QStringLiteral("Audio"); }
    void KeyFrameToComponents() override { Calls << QStringLiteral("KeyFrame"); }
    void UpdateKeyFrameBrowser() override { Calls << QStringLiteral("KeyFrameBrowser"); }
    void SnowToComponents() override { Calls << QStringLiteral("Snow"); }
    void ParticlesToComponents() override { Calls << QStringLiteral("Particles"); }
    void RequestLayerPanelsRebuild() override { Calls << QStringLiteral("Rebuild"); }
    void TimerOpenGLTimer() override { Calls << QStringLiteral("Tick"); }
    // The link wants a mutable list from a const method. The cast hands out the fake's own member,
    // so edits by the code under test are visible to the test directly.
    TTrackList* TimeLineTracks() const override { return const_cast<TTrackList*>(&Tracks); }
    TTrackList* TimeLineRecords() const override { return const_cast<TTrackList*>(&Records); }
};

class TFakeHost : public THostWindowLink {
public:
    bool FirstEmpty = false;
    // The timeline's frames: their selection; UpdateAttachSlides makes one
    // unselected frame per slide of Scene.
    std::vector<bool> Frames;
    // Not owned. NewProject casts the const away and changes the container, so point this at one
    // that is not itself const. While it is null, there are no slides to make frames for.
    const TSlideContainer* Scene = nullptr;
    uint32_t FrameIndex = 0;
    int32_t TrackIndex = -1, RecordIndex = -1;
    int32_t ScrollPos = 0, ScrollMax = 0;
    uint32_t RatioX = 0, RatioY = 0;
    // Starts at -1, as BarPos does, so a test can tell a position that was never set from one set
    // to 0.
    int64_t TimeMs = -1;
    int64_t BarMin = 0, BarMax = 1000, BarPos = -1;
    TTrackList Tracks, Records;
    TSlideShowSettings Settings;
    QStringList Calls;

    bool FirstSlideEmpty() const override { return FirstEmpty; }
    void SetFirstSlideEmpty(bool Value) override { FirstEmpty = Value; }
    void UpdateAttachSlides(bool) override;
    void UpdateRatio() override { Calls << QStringLiteral("UpdateRatio"); }
    int TimeLineFrameCount() const override { return int(Frames.size()); }
    // at() throws on an index without a frame, and a negative one turns into a huge size_t and
    // throws too. A wrong index thus fails the test instead of reading stray memory; the setter
    // below does the same.
    bool TimeLineFrameSelected(int Index) const override { return Frames.at(size_t(Index)); }
    void SetTimeLineFrameSelectedSilently(int Index, bool Value) override {
        Frames.at(size_t(Index)) = Value;
    }
    uint32_t TimeLineFrameIndex() const override { return FrameIndex; }
    // Independent of Frames: the index is not checked against the frame count and no selection
    // flag changes.
    void SetTimeLineFrameIndex(uint32_t Index) override { FrameIndex = Index; }
    int32_t TimeLineTrackIndex() const override { return TrackIndex; }
    int32_t TimeLineRecordIndex() const override { return RecordIndex; }
    void TimeLineSelectMusic(int32_t Index) override { TrackIndex = Index; }
    void TimeLineSelectRecord(int32_t Index) override { RecordIndex = Index; }
    void TimeLineDeselectAll(int32_t IgnoreIndex) override {
        Calls << QStringLiteral("DeselectAll %1").arg(IgnoreIndex);
        // Keeps the number of frames and clears every flag. IgnoreIndex goes only into the log,
        // and TrackIndex and RecordIndex stay as they are.
        Frames.assign(Frames.size(), false);
    }
    int32_t TimeLineScrollPosition() const override { return ScrollPos; }
    int32_t TimeLineScrollMax() const override { return ScrollMax; }
    void SetTimeLineScrollPosition(int32_t Position) override { ScrollPos = Position; }
    uint32_t StoryBoardRatioX() const override { return RatioX; }
    uint32_t StoryBoardRatioY() const override { return RatioY; }
    void SetStoryBoardRatioX(uint32_t Value) override { RatioX = Value; }
    void SetStoryBoardRatioY(uint32_t Value) override { RatioY = Value; }
    void SetTimeLineTimePosition(int64_t Milliseconds) override { TimeMs = Milliseconds; }
    void InvalidateTimeLine() override { Calls << QStringLiteral("Invalidate"); }
    TTrackList* TimeLineTracks() const override { return const_cast<TTrackList*>(&Tracks); }
    TTrackList* TimeLineRecords() const override { return const_cast<TTrackList*>(&Records); }
    int64_t TrackBarMin() const override { return BarMin; }
    int64_t TrackBarMax() const override { return BarMax; }
    // Stored as given, without clamping to BarMin and BarMax, so a test sees exactly what the
    // caller asked for.
    void SetTrackBarPosition(int64_t Position) override { BarPos = Position; }
    TSlideShowSettings* ProjectSettings() const override {
        return const_cast<TSlideShowSettings*>(&Settings);
    }
    void UpdateProportions() override { Calls << QStringLiteral("UpdateProportions"); }
    void SetUpdateSlides() override { Calls << QStringLiteral("SetUpdateSlides"); }
    void UpdateBrowserAddedImage() override { Calls << QStringLiteral("UpdateBrowserAddedImage"); }
    void UpdateBrowserButtons() override { Calls << QStringLiteral("UpdateBrowserButtons"); }
    void ShowClearPreview() override { Calls << QStringLiteral("ShowClearPreview"); }
    void MainFormOnResize() override { Calls << QStringLiteral("MainFormOnResize"); }
    void UpdateMusicListBoxs() override { Calls << QStringLiteral("UpdateMusicListBoxs"); }
    void UpdateMusicComponents(bool Flag) override {
        Calls << QStringLiteral("UpdateMusicComponents %1").arg(Flag ? 1 : 0);
    }
    TBassPlayer* BassPlayerSimple() const override { return nullptr; }
    // The templates' and the slide editor's calls do nothing here; the
    // fakes of those suites override what they watch.
    TSlide* NewSlide(int, bool, int) override { return nullptr; }
    // False here, as from SeekToSlide, tells the caller that nothing was done. Calls with an empty
    // body leave no trace in Calls either.
    bool DeleteSlide(int) override { return false; }
    bool SeekToSlide(TSlide*, bool, bool, bool) override { return false; }
    void UpdateTime() override {}
    void AddFrameForPastedSlide(TSlide*) override {}
    void ApplyDefaultAnimation(TSlide*) override {}
    bool IsModified() const override { return false; }
    void SetIsModified(bool) override {}
    THistorySlideShowManager* HistoryManager() const override { return nullptr; }
    void PrepareEditor() override {}
    void StartRender() override {}
    void StopRender() override {}
    void RenderOneFrameAndWait() override {}
    void UpdatePreviewSlides(bool) override {}
    void HideImagePreview() override {}
    QString SelectedTransitionFileName() const override { return QString(); }
    void ShowTemplatesPage(const QString&) override {}
    void StartRenderAfterEditor(int, bool, bool) override {}
    void SaveCurrentSlideForEditor() override {}
    void StartSaveFrame(TRenderThread*, const QString&, const QString&) override {}
    void MusicPlay(int64_t) override {}
    void MusicPause() override {}
    void FillVolumeMapAll() override {}
    QWidget* MainWindow() const override { return nullptr; }
    TRenderThread* PreviewRenderThread() const override { return nullptr; }
    QFileDialog* OpenPictureDialog() const override { return nullptr; }
    TBassPlayer* MusicPlayer() const override { return nullptr; }
    QFileDialog* OpenMusicDialog() const override { return nullptr; }
    TVolumeMapControl* ShowVolumeMap(int) const override { return nullptr; }
    void ReleaseShownPair() override { Calls << QStringLiteral("ReleaseShownPair"); }
    void TakeShownPair() override { Calls << QStringLiteral("TakeShownPair"); }
    void InsertFrameForSlide(int Index) override {
        Calls << QStringLiteral("InsertFrame %1").arg(Index);
        // An index equal to the size appends: with three frames, 3 adds a fourth, while 4 or -1 is
        // logged but inserts nothing. The sign is tested first, so the cast never sees a negative
        // number.
        if (Index >= 0 && size_t(Index) <= Frames.size()) Frames.insert(Frames.begin() + Index, false);
    }
    // A new project: the scene back to one empty slide.
    bool NewProject(bool WithClearTempManager, bool SelectPageAdd) override {
        Calls << QStringLiteral("NewProject %1 %2").arg(int(WithClearTempManager)).arg(int(SelectPageAdd));
        if (TSlideContainer* scene = const_cast<TSlideContainer*>(Scene)) {
            scene->Clear();
            scene->Add(new TSlide(), true);
        }
        // No frame is left although the scene now has one slide; the next UpdateAttachSlides
        // brings the two back in step.
        Frames.clear();
        FirstEmpty = true;
        return true;
    }
    void UpdateProjectName() override { Calls << QStringLiteral("UpdateProjectName"); }
    bool StartScreen = false;
    bool StartScreenVisible() const override { return StartScreen; }
    void SetStartScreenVisible(bool Visible) override { StartScreen = Visible; }
    void ClickSaveVideo() override { Calls << QStringLiteral("ClickSaveVideo"); }
    void StopBrowsersDrag() override { Calls << QStringLiteral("StopBrowsersDrag"); }
    // Goes up with each lock and down with each unlock, so it is back at 0 when the calls are
    // paired.
    int TimeLinePaintLocks = 0;
    void LockTimeLinePaint() override { ++TimeLinePaintLocks; }
    void UnlockTimeLinePaint() override { --TimeLinePaintLocks; }
    void RepeatTimeLineMouseUp() override { Calls << QStringLiteral("RepeatTimeLineMouseUp"); }
    void UpdatePagesAfterNewShow() override { Calls << QStringLiteral("UpdatePagesAfterNewShow"); }
};

// Rebuilds the frames from nothing, so an earlier selection is lost and has to be restored after
// this call, not before. With three slides and frame 1 selected, the result is three unselected
// frames. The argument is ignored and does not appear in the log. A definition outside the class
// needs inline here, since several test sources may include this header.
inline void TFakeHost::UpdateAttachSlides(bool) {
    Calls << QStringLiteral("UpdateAttachSlides");
    Frames.assign(Scene ? size_t(Scene->Count()) : 0, false);
}

} // namespace historytest
