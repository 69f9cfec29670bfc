// The slide editor's playback with the show's audio: Play in the editor
// starts the music controller's playlists at the editor's clock, so a
// slide's own sound is heard with its picture; Pause stops it. The mixed
// output is read back as samples from SDL's disk driver (float stereo at
// the device's rate, paced in real time).
#include "../editor/EditorTestSupport.h"
#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsMusic.h"
#include "AudioOutput.h"
#include "ImageButton.h"
#include "SlideAudio.h"
#include "TimeLineModel.h"

#include <QFile>

#include <cmath>

namespace {

// The editor's host as the host window answers it: the music calls go to a
// real music controller over the editor's scene.
class TSoundEditorHost : public editortest::TEditorHost {
public:
    void MusicPlay(int64_t Ms) override {
        TEditorHost::MusicPlay(Ms);
        if (Music) Music->Play(Ms);
    }
    void MusicPause() override {
        TEditorHost::MusicPause();
        if (Music) Music->Pause();
    }
    TActionsMusic* Music = nullptr;
};

class SlideEditorSound : public editortest::EditorFixture {
protected:
    // RMS of the left channel in 10-ms windows of the disk driver's file,
    // from frame First on.
    static std::vector<double> levels(size_t First = 0) {
        std::vector<double> out;
        QFile file(qEnvironmentVariable("SDL_DISKAUDIOFILE"));
        if (!file.open(QIODevice::ReadOnly)) return out;
        const QByteArray bytes = file.readAll();
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        const size_t frames = size_t(bytes.size()) / (2 * sizeof(float));
        const size_t window = size_t(std::max(Audio::DeviceRate(), 8000) / 100);
        for (size_t start = First; start + window <= frames; start += window) {
            double sum = 0;
            for (size_t i = start; i < start + window; ++i)
                sum += double(samples[2 * i]) * samples[2 * i];
            out.push_back(std::sqrt(sum / double(window)));
        }
        return out;
    }
    static size_t framesWritten() {
        return size_t(QFile(qEnvironmentVariable("SDL_DISKAUDIOFILE")).size()) / (2 * sizeof(float));
    }
    TSoundEditorHost soundHost;
};

TEST_F(SlideEditorSound, ASlidesSoundPlaysFromTheEditorsPlay) {
    if (qEnvironmentVariable("SDL_AUDIODRIVER") != QLatin1String("disk"))
        GTEST_SKIP() << "needs the disk driver";
    ASSERT_TRUE(audiotest::makeTone(dir.file("tone.wav"), 4));
    TSlide* slide = slideWithBackground(4.0);
    TMusicTrack& sound = *slide->AudioParams->SlideTrack;
    sound.FileName = dir.file("tone.wav");
    sound.Duration = sound.CutEnd = 4000;
    sound.CutBegin = 0;
    TTrackList musicList, recordsList;
    TActionsMusic music({&musicList, &recordsList, [] { return SlideContainer.get(); }, nullptr});
    soundHost.Music = &music;
    soundHost.Scene = SlideContainer.get();
    editor = std::make_unique<TFormEditor>(nullptr, &soundHost);
    editor->show();
    ASSERT_TRUE(wctest::waitFor([this] { return editor->FramesToPanel() > 0; }));

    editor->ButtonPlayClick(editor->ButtonPlay);
    ASSERT_TRUE(editor->IsPlaying());
    EXPECT_EQ(soundHost.calls(QStringLiteral("MusicPlay")), QStringList{"MusicPlay 0"});
    EXPECT_TRUE(music.IsPlaying());
    // The tone comes out within the slide's span (after the slide's fade-in).
    EXPECT_TRUE(wctest::waitFor([&] {
        for (double level : levels())
            if (level > 0.02) return true;
        return false;
    })) << "no sound written";

    editor->ButtonPlayClick(editor->ButtonPlay);
    EXPECT_FALSE(editor->IsPlaying());
    EXPECT_EQ(soundHost.calls(QStringLiteral("MusicPause")).size(), 1);
    EXPECT_FALSE(music.IsPlaying());
    // What the device writes after the pause (its buffers' latency aside) is
    // silence: a fifth of a second of it is awaited.
    const size_t paused = framesWritten();
    const size_t latency = size_t(Audio::DeviceRate() / 5);
    ASSERT_TRUE(wctest::waitFor([&] { return framesWritten() > paused + 2 * latency; }));
    const std::vector<double> after = levels(paused + latency);
    ASSERT_FALSE(after.empty());
    for (double level : after)
        EXPECT_LT(level, 1e-4);
    editor.reset();
}

} // namespace
