// The slide's own pages of the editor as pictures (kept in build/screenshots/
// as artefacts, also run as real X windows under Xvfb), each at the window's
// minimum and default size: the Slide page's background panel on a
// gradient, the Sounds page with both sounds, and the sound panel under the
// key-frame strip with a waveform and two volume points.
#include "EditorTestSupport.h"

#include "AudioTestMedia.h"
#include "BackgroundData.h"
#include "BassPlayer.h"
#include "ExtractWaves.h"
#include "FrameWavePaintData.h"
#include "LayerOrder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideAudio.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"
#include "WavePaintBoxForTracks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>

namespace {

using editortest::colourDistance;
using editortest::distinctColours;
using editortest::waitFor;

// Hands the editor the fixture's player through the host interface. The pointer is borrowed: the
// fixture owns the player and must keep it alive for as long as the editor exists.
class TShotHost : public editortest::TEditorHost {
public:
    TBassPlayer* BassPlayerSimple() const override { return Player; }
    TBassPlayer* Player = nullptr;
};

class SlidePagesScreenshot : public editortest::EditorFixture {
protected:
    // A skip raised in the base SetUp only leaves that function, so it has to be checked again
    // here before the player is started. The scene can be copied into shotHost only once the base
    // has run.
    void SetUp() override {
        EditorFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(player.Init(1));
        shotHost.Player = &player;
        shotHost.Scene = host.Scene;
        // Values stored by an earlier editor would otherwise carry over into this run, and the
        // test takes the size of a freshly built editor as its default.
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg)) {
            for (const char* v : {"FormEditorWS", "FormEditorW", "FormEditorH", "FormEditorWaveData",
                                  "FormEditorWavePaintWaveSrc"})
                reg.DeleteValue(QLatin1String(v));
        }
    }
    // Goes from user to used: the sound panel, then the editor, then the player that the editor
    // reaches through shotHost.
    void TearDown() override {
        FreeEditorWavePaint();
        editor.reset();
        player.FreeBass();
        EditorFixture::TearDown();
    }
    // A 6-s slide on a gradient with a slide sound and a transition sound.
    TFormEditor& openEditor() {
        TSlide* slide = slideWithBackground(6.0);
        TBackgroundData& bg = *GetStaticBackgroundLayer(slide)->BackgroundData;
        bg.BackgroundType = btGradient;
        bg.GradientType = 10;
        // TColor keeps red in the lowest byte, so 0x2050E0 is red E0, green 50, blue 20, the value
        // the first swatch is compared with.
        bg.GradientColor1 = TColor(0x2050E0);
        bg.GradientColor2 = TColor(0xE08020);
        GetStaticBackgroundLayer(slide)->UpdateTexture(SlideContainer.get(), true);
        slide->AudioParams = std::make_unique<TSlideAudio>();
        // The first pass fills SlideTrack with a 4-second tone, the second TransitionTrack with a
        // 1-second one.
        for (bool transition : {false, true}) {
            auto track = std::make_unique<TMusicTrack>(nullptr);
            track->FileName =
                dir.file(transition ? QStringLiteral("Whoosh.wav") : QStringLiteral("Birds.wav"));
            EXPECT_TRUE(
                audiotest::makeTone(track->FileName, transition ? 1 : 4, 2, 44100, transition ? 300 : 800));
            // The cut is in milliseconds and spans the whole tone: 4 s gives 4000.
            track->CutEnd = transition ? 1000 : 4000;
            (transition ? slide->AudioParams->TransitionTrack : slide->AudioParams->SlideTrack) =
                std::move(track);
        }
        // Both points lie inside the 0 to 4000 ms cut. SlideTrack exists only after the loop
        // above.
        slide->AudioParams->SlideTrack->VolumeMapControl.AddDefPoint(1000);
        slide->AudioParams->SlideTrack->VolumeMapControl.AddDefPoint(3000);
        editor = std::make_unique<TFormEditor>(nullptr, &shotHost);
        return *editor;
    }
    QImage shoot(TFormEditor& E, const QString& Name) {
        // The preview has handed a frame over (its pixels are probed by the
        // background panel's own tests).
        EXPECT_TRUE(waitFor([&] { return E.FramesToPanel() > 0; }));
        const QImage shot = E.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The platform name keeps runs under different Qt platforms from overwriting each other's
        // pictures.
        const QString path = wctest::screenshotPath(Name + QLatin1Char('-') +
                                                    QGuiApplication::platformName() + QStringLiteral(".png"));
        EXPECT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
        return shot;
    }
    // Maps a widget into the coordinates of the grabbed window, so the result can index the
    // picture directly.
    static QRect rectOf(QWidget* W, QWidget* In) { return QRect(W->mapTo(In, QPoint(0, 0)), W->size()); }

    TBassPlayer player;
    TShotHost shotHost;
};

TEST_F(SlidePagesScreenshot, BackgroundPanelSoundsPageAndSoundPanel) {
    TFormEditor& e = openEditor();
    // Read before the loop resizes the window, as the second pass needs the untouched size.
    const QSize defaultSize = e.size();
    for (const QSize& size : {e.minimumSize(), defaultSize}) {
        const QString tag = size == e.minimumSize() ? QStringLiteral("min") : QStringLiteral("default");
        e.resize(size);
        if (!e.isVisible()) e.show();
        e.PageControl->setCurrentWidget(e.PageSlide);
        // Source 3 is the slide's own sound. The panel is opened in each pass because the previous
        // one ended by hiding it.
        ShowEditorWavePaint(nullptr, &e, 3);
        ASSERT_NE(FormEditorWavePaint, nullptr);
        TFormEditorWavePaint& panel = *FormEditorWavePaint;
        // The waveform has arrived when the extraction handed its peaks over.
        ASSERT_TRUE(waitFor([&] {
            // The thread pointer is tested first, as it may still be null while waiting.
            return panel.ThreadExtractWaveForTrack && panel.ThreadExtractWaveForTrack->IsComplete &&
                   !panel.SingleTrackSource->WavePaintData.IsEmpty();
        }));
        panel.UpdateWavePaintBox();
        panel.WavePaintBox->Invalidate();

        // One picture serves the background, swatch and waveform checks, and it is saved before
        // they run, so a failure leaves it to look at.
        const QImage slidePage = shoot(e, QStringLiteral("slide-editor-background-") + tag);
        const QRect bgPanel = rectOf(e.PanelSlideBackground, &e);
        ASSERT_FALSE(e.PanelSlideBackground->isHidden());
        EXPECT_TRUE(e.RadioButtonBg[1]->isChecked());
        EXPECT_GT(distinctColours(slidePage, bgPanel), 12) << "the background panel looks empty";
        // Both gradient swatches show their colours.
        const QRect swatch1 = rectOf(e.ShapeBgGradient1, &e), swatch2 = rectOf(e.ShapeBgGradient2, &e);
        EXPECT_LT(colourDistance(slidePage.pixelColor(swatch1.center()), QColor(0xE0, 0x50, 0x20)), 40);
        EXPECT_LT(colourDistance(slidePage.pixelColor(swatch2.center()), QColor(0x20, 0x80, 0xE0)), 40);
        // The sound panel: a waveform (the wave colour) and the volume line.
        const QRect wave = rectOf(panel.WavePaintBox, &e);
        ASSERT_GT(wave.width(), 100);
        int grey = 0, line = 0;
        // QRect's bottom() and right() are the last pixels inside, hence the inclusive bounds.
        for (int y = wave.top(); y <= wave.bottom(); ++y)
            for (int x = wave.left(); x <= wave.right(); ++x) {
                const QColor c = slidePage.pixelColor(x, y);
                // Each comparison adds 0 or 1. For a view 800 pixels wide, more than 800 grey and
                // more than 400 line pixels are required.
                grey += colourDistance(c, QColor(0xB0, 0xB0, 0xB0)) < 20;
                line += colourDistance(c, QColor(0xFF, 0xBF, 0x02)) < 60;
            }
        EXPECT_GT(grey, wave.width()) << "no waveform";
        EXPECT_GT(line, wave.width() / 2) << "no volume line";

        e.PageControl->setCurrentWidget(e.PageAudio);
        const QImage soundsPage = shoot(e, QStringLiteral("slide-editor-sounds-") + tag);
        EXPECT_EQ(e.LabelAudioName1->text(), QStringLiteral("Birds.wav"));
        EXPECT_EQ(e.LabelAudioName2->text(), QStringLiteral("Whoosh.wav"));
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* w : {static_cast<QWidget*>(e.ButtonCutAudio1),
                           static_cast<QWidget*>(e.ButtonAudioClear2), e.PanelAudioVolume}) {
            const QRect r = rectOf(w, &e);
            EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(r))
                << qPrintable(w->objectName()) << " is cut off";
            EXPECT_GT(distinctColours(soundsPage, r), 4) << qPrintable(w->objectName()) << " looks empty";
        }
        HideEditorWavePaint(&e);
    }
}

} // namespace
