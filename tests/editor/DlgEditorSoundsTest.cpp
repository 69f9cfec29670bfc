// The slide editor's sound commands that open the audio windows.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "AudioTestMedia.h"
#include "BassPlayer.h"
#include "DlgAudioRecord.h"
#include "SlideAudio.h"
#include "TimeLineModel.h"

namespace {

// A host whose single-track player measures the recording.
class TSoundHost : public editortest::TEditorHost {
public:
    TBassPlayer* BassPlayerSimple() const override { return Player; }
    TBassPlayer* Player = nullptr;
};

class EditorSounds : public editortest::EditorFixture {};

TEST_F(EditorSounds, AKeptRecordingBecomesTheSlidesTrack) {
    TBassPlayer player;
    ASSERT_TRUE(player.Init(1));
    TSoundHost soundHost;
    soundHost.Player = &player;
    soundHost.Scene = host.Scene;
    slideWithBackground();
    const QString recorded = dir.file(QStringLiteral("voice.mp3"));
    ASSERT_TRUE(audiotest::makeTone(recorded, 3));
    editor = std::make_unique<TFormEditor>(nullptr, &soundHost);
    TFormEditor& e = *editor;
    TSlide* slide = e.GetCurrentSlide();
    ASSERT_NE(slide, nullptr);
    int shown = 0;
    // Cancelled: nothing changes.
    e.PagesArea.RecordDialog = [&](TFormAudioRecord& dialog) {
        ++shown;
        EXPECT_EQ(dialog.BassPlayer(), &player);
        return 2;
    };
    e.PagesArea.ButtonRecAudioClick();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(slide->AudioParams && slide->AudioParams->SlideTrack &&
                 !slide->AudioParams->SlideTrack->FileName.isEmpty());
    EXPECT_FALSE(e.IsModified);
    e.PagesArea.RecordDialog = [&](TFormAudioRecord& dialog) {
        dialog.RecordFileName = recorded;
        return 1;
    };
    e.PagesArea.ButtonRecAudioClick();
    ASSERT_TRUE(slide->AudioParams && slide->AudioParams->SlideTrack);
    const TMusicTrack& track = *slide->AudioParams->SlideTrack;
    EXPECT_EQ(track.FileName, recorded);
    EXPECT_EQ(track.CutBegin, 0);
    EXPECT_NEAR(double(track.CutEnd), 3000, 80);
    EXPECT_TRUE(e.IsModified);
    EXPECT_EQ(player.Mode(), bsmClose);
    // One undo step takes the sound away again.
    e.HistoryManager->Undo();
    slide = e.GetCurrentSlide();
    EXPECT_TRUE(!slide->AudioParams || !slide->AudioParams->SlideTrack ||
                slide->AudioParams->SlideTrack->FileName.isEmpty());
    editor.reset();
    player.FreeBass();
}

} // namespace
