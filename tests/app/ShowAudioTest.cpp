// The show's audio as the playlists and envelopes built from a show, and the
// music page's model commands; sound on SDL's dummy driver, tones by ffmpeg.
#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsMusic.h"
#include "AudioOutput.h"
#include "BassPlaylist.h"
#include "DlgEditor.h"
#include "MyTimer.h"
#include "SlideAudio.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"
#include "Waiting.h"

#include <gtest/gtest.h>

namespace {

// Builds shows as plain data, turns them into playlists and volume envelopes through the ShowAudio
// functions, and compares the results in milliseconds of show time. A test lays out slides with
// show(), gives tracks the shared tone with sound(), then fills a TBassPlaylist or
// TVolumeMapControl from the slides. Only the controller test plays anything; the others read the
// numbers the fill left behind.
class ShowAudioTest : public ::testing::Test {
protected:
    // The tone is made once for the whole suite, since every track can share the same file. Its 10
    // seconds match the Duration of 10000 that sound() writes.
    static void SetUpTestSuite() {
        dir = new wctest::TempDir;
        ASSERT_TRUE(audiotest::makeTone(dir->file("tone.wav"), 10));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Runs after the test body's own playlists and controller are destroyed, so a count above zero
    // means one of them kept its hold on the audio output.
    void TearDown() override { EXPECT_EQ(Audio::Holds(), 0); }

    // Slides laid out as the scene does: each begins where the previous one's
    // transition begins.
    void show(const std::vector<std::pair<double, double>>& LengthAndTransition) {
        double begin = 0;
        for (auto [length, transition] : LengthAndTransition) {
            audio.push_back(std::make_unique<TSlideAudio>());
            // The slide gets a bare pointer into audio. The object lives on the heap, so the
            // pointer stays good when the vector grows.
            slides.push_back({begin, length, transition, audio.back().get()});
            // Three slides of 5 s with 1 s transitions begin at 0, 4 and 8 s.
            begin += length - transition;
        }
    }
    // With the cut beginning at 0, CutEnd is also the length of sound the track offers: 4000 gives
    // four seconds of the tone.
    static void sound(TMusicTrack& Track, int64_t CutEnd) {
        Track.FileName = dir->file("tone.wav");
        Track.Duration = 10000;
        Track.CutBegin = 0;
        Track.CutEnd = CutEnd;
    }

    // Owns what slides points to, so the two are cleared together when a test lays out another
    // show.
    std::vector<std::unique_ptr<TSlideAudio>> audio;
    std::vector<TShowAudioSlide> slides;
    static wctest::TempDir* dir;
};
wctest::TempDir* ShowAudioTest::dir = nullptr;

TEST_F(ShowAudioTest, SlideSoundsAlternateOverTwoPlaylistsWithTheTransitionsAsFades) {
    show({{5, 1}, {5, 1}, {5, 1}});
    sound(*audio[0]->SlideTrack, 10000);
    sound(*audio[1]->SlideTrack, 10000);
    TBassPlaylist first, second;
    ShowAudio::FillSlidePlaylists(first, second, slides);
    ASSERT_EQ(first.Count(), 1);
    ASSERT_EQ(second.Count(), 1);
    // Slide 0 has no transition before it, so its fade-in comes from its own length: 5000 / 3,
    // rounded to 1667. Slide 1 fades in over the 1000 ms of the transition that leads to it.
    EXPECT_EQ(first.GetTrack(0)->FaderIn, 1667); // a third of slide 0
    EXPECT_EQ(first.GetTrack(0)->FaderOut, 1000);
    // The track offers 10 s of sound, but the slide lasts 5 s and cuts it.
    EXPECT_EQ(first.GetTrack(0)->GetDuration(), 5000);
    EXPECT_EQ(second.GetTrack(0)->FaderIn, 1000);
    // Slide 1 begins at 5 - 1 = 4 s, and its playlist stays silent until then.
    EXPECT_EQ(second.GetTrack(0)->BeforeSilent, 4000);
}

TEST_F(ShowAudioTest, SlideSoundStartTypes) {
    // Slide 2 of 5 s begins at 10 s (two slides of 6 s with 1 s transitions before it).
    struct Case {
        int type, startTime;
        // Type 0 starts with the slide, type 1 after the 1 s transition into it, type 2 at
        // startTime within it. The end stays at 15 s, so a later start shortens the sound: 2000
        // gives 12000 and 3000. A start of 6000 lies past the slide's 5 s, and that row's silence
        // is not compared.
        int64_t silence, length;
    } cases[] = {{0, 0, 10000, 5000}, {1, 0, 11000, 4000}, {2, 2000, 12000, 3000}, {2, 6000, -1, 0}};
    for (const Case& c : cases) {
        // show() appends and counts from 0 again, so slides left from the previous case would
        // overlap the new ones.
        audio.clear();
        slides.clear();
        show({{6, 1}, {6, 1}, {5, 1}});
        sound(*audio[2]->SlideTrack, 10000);
        audio[2]->SlideTrackStartType = c.type;
        audio[2]->SlideTrackStartTime = c.startTime;
        TBassPlaylist first, second;
        ShowAudio::FillSlidePlaylists(first, second, slides);
        if (c.length == 0) {
            EXPECT_EQ(first.Count(), 0) << c.type << " " << c.startTime; // nothing left of the slide
            continue;
        }
        ASSERT_EQ(first.Count(), 1) << c.type;
        EXPECT_EQ(first.GetTrack(0)->BeforeSilent, c.silence) << c.type << " " << c.startTime;
        EXPECT_EQ(first.GetTrack(0)->GetDuration(), c.length) << c.type << " " << c.startTime;
    }
}

TEST_F(ShowAudioTest, TransitionSoundsStartWithTheTransition) {
    struct Case {
        int64_t soundMs;
        double nextLength;
        // The transition runs from 4000 to 5000. A 600 ms sound leaves 400 ms, half of it before
        // the sound: 4200. A 3000 ms sound starts at 4000 and is cut; with a next slide of 2.5 s
        // it lasts the 1000 ms transition plus a 400 ms fade, 1400 in all.
        int64_t silence, length, faderOut;
    } cases[] = {
        {600, 5, 4200, 600, 0},        // fits: centred in the 1 s transition
        {3000, 6, 4000, 2000, 1000},   // next slide alone for 4 s: fades over a second
        {3000, 2.5, 4000, 1400, 400},  // alone for 0.5 s: fades over 0.4 s
        {3000, 2.05, 4000, 1000, 100}, // alone for 0.05 s: a tenth of what is left
    };
    for (const Case& c : cases) {
        audio.clear();
        slides.clear();
        show({{5, 1}, {c.nextLength, 1}, {5, 1}});
        sound(*audio[0]->TransitionTrack, c.soundMs);
        TBassPlaylist list;
        ShowAudio::FillTransitionPlaylist(list, slides);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetTrack(0)->BeforeSilent, c.silence) << c.soundMs << " " << c.nextLength;
        EXPECT_EQ(list.GetTrack(0)->GetDuration(), c.length) << c.soundMs << " " << c.nextLength;
        EXPECT_EQ(list.GetTrack(0)->FaderOut, c.faderOut) << c.soundMs << " " << c.nextLength;
        EXPECT_EQ(list.GetTrack(0)->FaderIn, 0);
    }
}

TEST_F(ShowAudioTest, SlideVolumesBecomeTheEnvelopes) {
    show({{5, 1}, {5, 1}});
    audio[1]->MusicVolume = 50;
    audio[1]->RecordsMute = true;
    TVolumeMapControl music, voice;
    ShowAudio::FillVolumePoints(music, voice, slides, 0);
    EXPECT_EQ(music.GetVolume(0), 100);
    EXPECT_EQ(music.GetVolume(4000), 100);
    // The volume moves in a straight line across the transition from 4000 to 5000, so halfway
    // between 100 and 50 it is 75.
    EXPECT_EQ(music.GetVolume(4500), 75); // half a second before slide 0 ends
    EXPECT_EQ(music.GetVolume(5000), 50);
    EXPECT_EQ(music.GetVolume(9000), 50);
    // Muting the recordings brings the voice envelope to 0 and leaves the music one at the slide's
    // 50.
    EXPECT_EQ(voice.GetVolume(5000), 0);
    ASSERT_EQ(music.Count(), 5);
    EXPECT_EQ(music.GetPoint(4).Time, 9000);
    // From a later slide on, and past the last one nothing.
    TVolumeMapControl m2, v2;
    ShowAudio::FillVolumePoints(m2, v2, slides, 1);
    ASSERT_EQ(m2.Count(), 3);
    // Starting from slide 1 doesn't shift the times: the first point stays at that slide's show
    // time of 4000.
    EXPECT_EQ(m2.GetPoint(0).Time, 4000);
    TVolumeMapControl m3, v3;
    ShowAudio::FillVolumePoints(m3, v3, slides, 2);
    EXPECT_EQ(m3.Count(), 0);
}

TEST_F(ShowAudioTest, ListSettingsPlayAndTheTracksOwnVolumeDoesNot) {
    TTrackList list;
    for (int64_t silence : {0, 2000}) {
        auto track = std::make_unique<TMusicTrack>(&list);
        sound(*track, 4000);
        track->SilenceDuration = silence;
        track->VolumeTrack = 10;
        list.AddTrack(std::move(track), true);
    }
    list.Volume = 80;
    list.FadersStart = 1500;
    list.FadersEnd = 2500;
    // Switching the faders off must give zero fades although FadersStart and FadersEnd keep their
    // values.
    for (bool enabled : {true, false}) {
        list.FadersEnabled = enabled;
        TBassPlaylist playlist;
        ShowAudio::FillTrackPlaylist(playlist, list, 30000);
        ASSERT_EQ(playlist.Count(), 2);
        EXPECT_EQ(playlist.GetTrack(1)->BeforeSilent, 2000);
        EXPECT_EQ(playlist.GetTrack(1)->FaderIn, enabled ? 1500 : 0);
        EXPECT_EQ(playlist.GetTrack(1)->FaderOut, enabled ? 2500 : 0);
        // The list's 80 reaches the playlist, not the 10 set on the track.
        EXPECT_EQ(playlist.GetTrack(0)->VolumeTrack, 80);
        EXPECT_EQ(playlist.MaxDurationPlayList, 30000);
    }
}

TEST_F(ShowAudioTest, ShowTimeIsTheEditorsClockWhileTheEditorIsOpen) {
    ContextTimers[0] = std::make_unique<TMyTimer>();
    ContextTimers[1] = std::make_unique<TMyTimer>();
    // Paused first, so that the clock can't run on between SetTime and the comparison.
    ContextTimers[0]->Pause();
    ContextTimers[0]->SetTime(3.25);
    ContextTimers[1]->Pause();
    ContextTimers[1]->SetTime(7.5);
    EXPECT_EQ(TActionsMusic::ShowTimeMs(), 3250);
    // Only the global's being set counts; the window is never touched.
    alignas(8) static char editorStandIn[8];
    FormEditor = reinterpret_cast<TFormEditor*>(editorStandIn);
    EXPECT_EQ(TActionsMusic::ShowTimeMs(), 7500);
    // Cleared before the clocks go, because the global outlives this test and a later one would
    // take the editor for open.
    FormEditor = nullptr;
    ContextTimers[0].reset();
    ContextTimers[1].reset();
}

TEST_F(ShowAudioTest, PlayStartsEveryListAndPauseClosesThem) {
    show({{5, 1}, {5, 1}});
    sound(*audio[0]->SlideTrack, 4000);
    sound(*audio[1]->SlideTrack, 4000);
    sound(*audio[0]->TransitionTrack, 600);
    TTrackList music, records;
    // Two music tracks, so that an end event has a next span to start.
    for (TTrackList* list : {&music, &music, &records}) {
        auto track = std::make_unique<TMusicTrack>(list);
        sound(*track, 4000);
        list->AddTrack(std::move(track), true);
    }
    // Declared after the two lists whose addresses it takes, so it is destroyed before them.
    TActionsMusic controller({&music, &records, nullptr, nullptr});
    ShowAudio::FillSlidePlaylists(*controller.PlayerForSlides1, *controller.PlayerForSlides2, slides);
    ShowAudio::FillTransitionPlaylist(*controller.PlayerForTransitions, slides);
    ShowAudio::FillTrackPlaylist(*controller.PlayerForMusic, music, 9000);
    ShowAudio::FillTrackPlaylist(*controller.PlayerForRecords, records, 9000);
    for (TBassPlaylist* list : {controller.PlayerForMusic.get(), controller.PlayerForRecords.get(),
                                controller.PlayerForSlides1.get(), controller.PlayerForSlides2.get(),
                                controller.PlayerForTransitions.get()})
        list->SeekToTime(0);
    controller.PlayWithPrepare(0, false);
    // Only the lists with sound at time 0 are awaited. The second slide list is silent until 4000
    // and the transition list until 4200.
    EXPECT_TRUE(wctest::waitFor([&] {
        return controller.PlayerForMusic->IsPlaying() && controller.PlayerForRecords->IsPlaying() &&
               controller.PlayerForSlides1->IsPlaying();
    }));
    controller.Pause();
    EXPECT_FALSE(controller.IsPlaying());
    // A silence timer still pending after the pause would start its track later, in a paused show.
    EXPECT_FALSE(controller.PlayerForMusic->SilenceTimerPending());
    EXPECT_FALSE(controller.PlayerForTransitions->SilenceTimerPending());
    // An end event that was already queued when the pause came starts nothing.
    controller.PlayerForMusic->PlayNextTrack();
    EXPECT_FALSE(controller.IsPlaying());
    EXPECT_FALSE(controller.PlayerForMusic->SilenceTimerPending());
}

TEST(ShowAudioSync, SlideLengthsFollowTheMusic) {
    struct Case {
        int64_t total;
        // In each row Others is First plus Transition, so slides begin First apart once the
        // overlap is taken off. For 60000 over 10 slides that is 7200 - 1200 = 6000, and ten such
        // steps fill the music.
        int count, first, others, transition;
    } cases[] = {{60000, 10, 6000, 7200, 1200}, {9000, 10, 600, 900, 300}, {5000, 10, 500, 600, 100}};
    for (const Case& c : cases) {
        const ShowAudio::TSyncLengths got = ShowAudio::SyncLengths(c.total, c.count);
        EXPECT_EQ(got.First, c.first) << c.total;
        EXPECT_EQ(got.Others, c.others) << c.total;
        EXPECT_EQ(got.Transition, c.transition) << c.total;
    }
    // No slides gives a length of 0 instead of a division by zero.
    EXPECT_EQ(ShowAudio::SyncLengths(5000, 0).First, 0);
}

TEST(ShowAudioSync, NextRecordingNameIsTheFirstFree) {
    TTrackList records;
    // Folder and extension don't count and neither does letter case, so 1, 2 and 10 are taken. The
    // result is the lowest gap, 3, not one past the highest.
    for (const char* name : {"/a/Запись1.wav", "/b/ЗАПИСЬ2.mp3", "/c/Запись10.wav"}) {
        auto track = std::make_unique<TMusicTrack>(&records);
        track->FileName = QString::fromUtf8(name);
        records.AddTrack(std::move(track), true);
    }
    EXPECT_EQ(ShowAudio::FreeRecordName(QStringLiteral("Запись"), records), QStringLiteral("Запись3"));
    TTrackList empty;
    EXPECT_EQ(ShowAudio::FreeRecordName(QStringLiteral("Rec"), empty), QStringLiteral("Rec1"));
}

} // namespace
