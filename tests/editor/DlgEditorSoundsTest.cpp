// The slide editor's sound commands that open the audio windows.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "AudioTestMedia.h"
#include "BackgroundData.h"
#include "BassPlayer.h"
#include "DlgAudioRecord.h"
#include "DlgCutMusic.h"
#include "FrameWavePaintData.h"
#include "ImageButton.h"
#include "LanguageScope.h"
#include "LayerOrder.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideAudio.h"
#include "TimeLineModel.h"
#include "VeyMessageDialog.h"
#include "VolumeMapControl.h"
#include "WavePaintBoxForTracks.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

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

// ---- the Sounds page ------------------------------------------------------------------------

class SlideSounds : public editortest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(player.Init(1));
        soundHost.Player = &player;
        soundHost.Scene = host.Scene;
    }
    void TearDown() override {
        editor.reset();
        player.FreeBass();
        EditorFixture::TearDown();
    }
    TFormEditor& openSounds() {
        slideWithBackground(5.0);
        editor = std::make_unique<TFormEditor>(nullptr, &soundHost);
        editor->MessageBox = [this](const QString& Text, int) {
            wctest::expectShownInLanguage(Text);
            asked << Text;
            return answers.isEmpty() ? 2 : answers.takeFirst();
        };
        editor->PageControl->setCurrentWidget(editor->PageAudio);
        return *editor;
    }
    QString tone(const QString& Name, int Seconds, int Hz = 1000) {
        const QString file = dir.file(Name);
        EXPECT_TRUE(audiotest::makeTone(file, Seconds, 2, 44100, Hz));
        return file;
    }
    TSlide* slide() const { return SlideContainer->GetItems(0); }
    const TMusicTrack* track(bool Transition) const {
        const TSlide* s = slide();
        if (!s->AudioParams) return nullptr;
        return (Transition ? s->AudioParams->TransitionTrack : s->AudioParams->SlideTrack).get();
    }
    int records() const { return editor->HistoryManager->Count(); }

    TBassPlayer player;
    TSoundHost soundHost;
};

TEST_F(SlideSounds, ChosenFilesSetTheirTrackUntrimmedAndAnUnreadableOneChangesNothing) {
    TFormEditor& e = openSounds();
    const QString slideTone = tone(QStringLiteral("slide.wav"), 2);
    const QString transitionTone = tone(QStringLiteral("transition.mp3"), 1);
    QString answer = slideTone;
    e.MusicFileDialog = [&] { return answer; };
    e.ItemSelectAudio->trigger();
    ASSERT_NE(track(false), nullptr);
    EXPECT_EQ(track(false)->FileName, slideTone);
    EXPECT_EQ(track(false)->CutBegin, 0);
    EXPECT_NEAR(double(track(false)->CutEnd), 2000, 60);
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(e.LabelAudioName1->text(), QStringLiteral("slide.wav"));
    EXPECT_TRUE(e.ButtonCutAudio1->isEnabled());
    answer = transitionTone;
    e.ButtonOpenAudio2->click();
    ASSERT_NE(track(true), nullptr);
    EXPECT_EQ(track(true)->FileName, transitionTone);
    EXPECT_NEAR(double(track(true)->CutEnd), 1000, 80);
    EXPECT_EQ(track(false)->FileName, slideTone);
    EXPECT_EQ(records(), 2);
    // Not a sound at all: nothing changes, no record.
    answer = dir.file(QStringLiteral("noise.wav"));
    {
        QFile f(answer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sound at all");
    }
    e.ButtonOpenAudio2->click();
    EXPECT_EQ(track(true)->FileName, transitionTone);
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(player.Mode(), bsmClose);
    // Cleared after the question; No keeps it.
    answers << IDNO << IDYES;
    e.ButtonAudioClear1->click();
    EXPECT_EQ(track(false)->FileName, slideTone);
    e.ButtonAudioClear1->click();
    EXPECT_EQ(asked.last(), QStringLiteral("Убрать текущий звук для слайда?"));
    EXPECT_TRUE(track(false)->IsEmpty());
    EXPECT_EQ(records(), 3);
    EXPECT_FALSE(e.ButtonCutAudio1->isEnabled());
    EXPECT_EQ(e.LabelAudioTime1->text(), QStringLiteral("00:00"));
}

TEST_F(SlideSounds, PlayButtonsStartStopAndSwitchThePreview) {
    TFormEditor& e = openSounds();
    QString answer = tone(QStringLiteral("a.wav"), 3);
    e.MusicFileDialog = [&] { return answer; };
    e.ItemSelectAudio->trigger();
    answer = tone(QStringLiteral("b.wav"), 3, 500);
    e.ButtonOpenAudio2->click();
    QTest::mouseClick(e.ImageAudioPlay1, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), bsmPlay);
    EXPECT_EQ(player.UserData, e.ImageAudioPlay1);
    EXPECT_TRUE(e.ImageAudioPlay1->Down());
    // The other button switches the preview to its sound.
    QTest::mouseClick(e.ImageAudioPlay2, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), bsmPlay);
    EXPECT_EQ(player.FileName(), track(true)->FileName);
    EXPECT_TRUE(e.ImageAudioPlay2->Down());
    EXPECT_FALSE(e.ImageAudioPlay1->Down());
    // The same button again stops it.
    QTest::mouseClick(e.ImageAudioPlay2, Qt::LeftButton);
    EXPECT_NE(player.Mode(), bsmPlay);
    EXPECT_FALSE(e.ImageAudioPlay2->Down());
    // A change of page stops a running preview.
    QTest::mouseClick(e.ImageAudioPlay1, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), bsmPlay);
    e.PageControl->setCurrentWidget(e.PageSlide);
    EXPECT_NE(player.Mode(), bsmPlay);
}

TEST_F(SlideSounds, VolumesMutesAndTheStartTime) {
    TFormEditor& e = openSounds();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide()->AudioParams = std::make_unique<TSlideAudio>();
        slide()->AudioParams->MusicVolume = 40;
        slide()->AudioParams->MusicMute = true;
        slide()->AudioParams->SlideTrack = std::make_unique<TMusicTrack>(nullptr);
        slide()->AudioParams->TransitionTrack = std::make_unique<TMusicTrack>(nullptr);
        slide()->AudioParams->SlideTrack->VolumeTrack = 70;
    }
    e.AudioToComponents();
    // A muted group shows 100 and keeps its volume; unmuted it shows it again.
    EXPECT_EQ(e.TrackBarAudioVolume[0]->value(), 100);
    EXPECT_TRUE(e.ButtonAudioMute[0]->Down());
    EXPECT_EQ(e.ButtonAudioMute[0]->toolTip(), QStringLiteral("Включить звук"));
    QTest::mouseClick(e.ButtonAudioMute[0], Qt::LeftButton);
    EXPECT_FALSE(slide()->AudioParams->MusicMute);
    EXPECT_EQ(slide()->AudioParams->MusicVolume, 40);
    EXPECT_EQ(e.TrackBarAudioVolume[0]->value(), 60);
    EXPECT_EQ(records(), 1);
    // The slide sounds' mute mutes both tracks.
    QTest::mouseClick(e.ButtonAudioMute[2], Qt::LeftButton);
    EXPECT_TRUE(slide()->AudioParams->SlideTrack->Mute);
    EXPECT_TRUE(slide()->AudioParams->TransitionTrack->Mute);
    EXPECT_EQ(slide()->AudioParams->SlideTrack->VolumeTrack, 70);
    // A bar dragged to the bottom shows its group muted; every step counts.
    ActionsTracking->EditorFeaturesList.clear();
    e.TrackBarAudioVolume[1]->setValue(50);
    EXPECT_TRUE(ActionsTracking->EditorFeaturesList.contains(QStringLiteral("ChangeAudioVolume")));
    e.TrackBarAudioVolume[1]->setValue(100);
    EXPECT_TRUE(e.ButtonAudioMute[1]->Down());
    EXPECT_TRUE(editortest::waitFor([&] { return slide()->AudioParams->RecordsMute; }));
    EXPECT_EQ(slide()->AudioParams->RecordsVolume, 100);
    // The start: "Проиграть через..." shows its seconds; 1.5 s is kept as 1500 ms.
    e.ComboBoxAudioStart->setCurrentIndex(2);
    EXPECT_EQ(slide()->AudioParams->SlideTrackStartType, 2);
    EXPECT_FALSE(e.PanelAudioStartSec->isHidden());
    e.EditAudioStart->setValue(1.5);
    EXPECT_EQ(slide()->AudioParams->SlideTrackStartTime, 1500);
}

// A click or a double click on a sound's name or time opens the cut window
// for that sound; without a sound nothing opens.
TEST_F(SlideSounds, ASoundsNameOrTimeOpensItsCutWindow) {
    TFormEditor& e = openSounds();
    TFormCutMusic cut;
    FormCutMusic = &cut;
    const auto guard = qScopeGuard([] { FormCutMusic = nullptr; });
    QTest::mouseDClick(e.LabelAudioName1, Qt::LeftButton);
    EXPECT_FALSE(cut.isVisible()) << "no sound chosen yet";
    QString answer = tone(QStringLiteral("a.wav"), 2);
    e.MusicFileDialog = [&] { return answer; };
    e.ItemSelectAudio->trigger();
    answer = tone(QStringLiteral("b.wav"), 1, 500);
    e.ButtonOpenAudio2->click();
    QTest::mouseDClick(e.LabelAudioName1, Qt::LeftButton);
    ASSERT_TRUE(cut.isVisible());
    EXPECT_EQ(cut.EditTrack().FileName, track(false)->FileName);
    QTest::mouseClick(cut.ButtonCancel, Qt::LeftButton);
    EXPECT_FALSE(cut.isVisible());
    QTest::mouseClick(e.LabelAudioTime2, Qt::LeftButton);
    ASSERT_TRUE(cut.isVisible());
    EXPECT_EQ(cut.EditTrack().FileName, track(true)->FileName);
    QTest::mouseClick(cut.ButtonCancel, Qt::LeftButton);

    // The start seconds typed and left at once with Tab are kept.
    e.ComboBoxAudioStart->setCurrentIndex(2);
    ASSERT_TRUE(e.EditAudioStart->isEnabled());
    e.EditAudioStart->setFocus();
    e.EditAudioStart->selectAll();
    QTest::keyClicks(e.EditAudioStart, QStringLiteral("4"));
    QTest::keyClick(e.EditAudioStart, Qt::Key_Tab);
    EXPECT_EQ(slide()->AudioParams->SlideTrackStartTime, 4000);
    EXPECT_DOUBLE_EQ(e.EditAudioStart->value(), 4);
}

TEST_F(SlideSounds, TheSoundsPageIsHiddenInTemplateModeWhileTheBackgroundPanelWorks) {
    TFormEditor& e = openSounds();
    e.SetTemplateMode(QString(), true);
    e.BackgroundToComponents();
    EXPECT_FALSE(e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageAudio)));
    EXPECT_FALSE(e.PanelSlideBackground->isHidden());
    e.RadioButtonBg[1]->click();
    EXPECT_EQ(GetStaticBackgroundLayer(slide())->BackgroundData->BackgroundType, btGradient);
    EXPECT_EQ(records(), 1);
}

// ---- the sound panel ------------------------------------------------------------------------

class SlideSoundPanel : public SlideSounds {
protected:
    void SetUp() override {
        SlideSounds::SetUp();
        // The panel opens with the editor only when it was left open.
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(QStringLiteral("FormEditorWaveData"));
    }
    void TearDown() override {
        FreeEditorWavePaint();
        SlideSounds::TearDown();
    }
    // Two slides: 4 s with a 1.5 s transition, then 5 s with a 2 s one.
    TFormEditor& openOnSecond() {
        TSlide* first = SlideContainer->GetItems(0);
        first->mTimeLength = 4.0;
        first->mAnimationLength = 1.5;
        first->Add(std::make_unique<TVeyLayerBackground>());
        auto second = std::make_unique<TSlide>();
        second->mTimeLength = 5.0;
        second->mAnimationLength = 2.0;
        second->Add(std::make_unique<TVeyLayerBackground>());
        SlideContainer->Add(second.release(), true);
        SlideContainer->updateSlideTime();
        SlideContainer->SetSelectedSlide(1);
        editor = std::make_unique<TFormEditor>(nullptr, &soundHost);
        editor->resize(1000, 740);
        return *editor;
    }
    static void setTrack(TSlide* S, bool Transition, const QString& File, int64_t CutMs) {
        if (!S->AudioParams) S->AudioParams = std::make_unique<TSlideAudio>();
        auto& t = Transition ? S->AudioParams->TransitionTrack : S->AudioParams->SlideTrack;
        t = std::make_unique<TMusicTrack>(nullptr);
        t->FileName = File;
        t->CutBegin = 0;
        t->CutEnd = CutMs;
    }
    TFormEditorWavePaint& panel(int Source) {
        ShowEditorWavePaint(nullptr, editor.get(), Source);
        EXPECT_NE(FormEditorWavePaint, nullptr);
        return *FormEditorWavePaint;
    }
};

TEST_F(SlideSoundPanel, SilenceAndFadesOfTheSlidesSounds) {
    TFormEditor& e = openOnSecond();
    TSlide* second = SlideContainer->GetItems(1);
    const QString one = tone(QStringLiteral("one.wav"), 1), three = tone(QStringLiteral("three.wav"), 3);
    setTrack(second, false, three, 3000);
    second->AudioParams->SlideTrackStartType = 1;
    TFormEditorWavePaint& p = panel(3);
    // A later slide: silence and fade-in are the previous transition's length.
    EXPECT_EQ(p.SingleTrackSource->SilenceDuration, 1500);
    EXPECT_EQ(p.SingleTrackSource->FaderIn, 1500);
    EXPECT_EQ(p.SingleTrackSource->FaderOut, 2000);
    EXPECT_EQ(p.SingleTrackSource->MaxDurationForWaveData, 5000);
    // The transition's sound: shorter than the transition it lies in its middle.
    struct Case {
        QString File;
        int64_t Cut, Silence;
    };
    for (const Case& c : {Case{one, 1000, 3500}, Case{three, 3000, 3000}}) {
        setTrack(second, true, c.File, c.Cut);
        p.ItemSource1Click(p.ItemSource[3]);
        EXPECT_EQ(p.SingleTrackSource->SilenceDuration, c.Silence) << c.Cut;
    }
    // A muted sound is drawn at volume 0.
    second->AudioParams->TransitionTrack->Mute = true;
    p.ItemSource1Click(nullptr);
    EXPECT_EQ(p.SingleTrackSource->VolumeTrack, 0);
    // The first slide: no silence, a fade-in of a third of the slide.
    TSlide* first = SlideContainer->GetItems(0);
    setTrack(first, false, three, 3000);
    first->AudioParams->SlideTrackStartType = 1;
    SlideContainer->SetSelectedSlide(0);
    ASSERT_EQ(e.GetCurrentSlide(), first);
    p.ItemSource1Click(p.ItemSource[2]);
    EXPECT_EQ(p.SingleTrackSource->SilenceDuration, 0);
    EXPECT_EQ(p.SingleTrackSource->FaderIn, 1333);
}

TEST_F(SlideSoundPanel, APointOnTheSlideSoundIsCopiedBackWithOneRecord) {
    TFormEditor& e = openOnSecond();
    TSlide* second = SlideContainer->GetItems(1);
    setTrack(second, false, tone(QStringLiteral("three.wav"), 3), 3000);
    e.show();
    TFormEditorWavePaint& p = panel(3);
    ASSERT_TRUE(editortest::waitFor([&] { return p.WavePaintBox->width() > 50; }));
    p.WavePaintBox->UpdateVisibleFirstTrack();
    // The view finds its tracks where it last drew them.
    p.WavePaintBox->PaintToBuffer();
    const int before = e.HistoryManager->Count();
    const int points = second->AudioParams->SlideTrack->VolumeMapControl.Count();
    // A right click in the middle of the view, then "Добавить точку громкости".
    const QPoint middle(p.WavePaintBox->width() / 3, p.WavePaintBox->height() / 2);
    QTest::mousePress(p.WavePaintBox, Qt::RightButton, Qt::NoModifier, middle);
    QTest::mouseRelease(p.WavePaintBox, Qt::RightButton, Qt::NoModifier, middle);
    p.PopupMenuAudioPopup();
    ASSERT_TRUE(p.ItemAddSoundMarker->isEnabled())
        << p.WavePaintBox->VisibleTracks().size() << " tracks shown, last press at "
        << p.WavePaintBox->LastMouseDown().x() << " of " << p.WavePaintBox->width() << ", single "
        << p.WavePaintBox->SingleMode() << " first " << p.WavePaintBox->FirstTrack();
    p.ItemAddSoundMarker->trigger();
    EXPECT_EQ(second->AudioParams->SlideTrack->VolumeMapControl.Count(), points + 1);
    EXPECT_EQ(e.HistoryManager->Count(), before + 1);
    EXPECT_TRUE(e.IsModified);

    // A double click on the volume line adds a point where it is made. With
    // its one point at 100 % the line runs (height / 2 - 4) above and below
    // the centre, that is 4 pixels from the top; the 3-s sound starts with
    // the slide, whose 5 s span the view's width.
    TWavePaintBoxForTracks* view = p.WavePaintBox;
    ASSERT_TRUE(editortest::waitFor([&] {
        const auto& shown = view->VisibleTracks();
        return !shown.empty() && !shown[0].VolumeLineTopPoints.empty();
    })) << "the line of the new point is never drawn";
    const TVolumeMapControl& map = second->AudioParams->SlideTrack->VolumeMapControl;
    ASSERT_EQ(map.GetPoint(0).Volume, 100);
    const int x = view->width() / 2;
    // Off the line (on the centre) nothing is added.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(x, view->height() / 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x, view->height() / 2));
    EXPECT_EQ(map.Count(), points + 1);
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(x, 4));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x, 4));
    ASSERT_EQ(map.Count(), points + 2) << "a double click on the line adds a point";
    const double msPerPixel = 5000.0 / view->width();
    EXPECT_NEAR(double(map.GetPoint(map.Count() - 1).Time), x * msPerPixel, 2 * msPerPixel)
        << "at the time under the pointer";
    EXPECT_EQ(map.GetPoint(map.Count() - 1).Volume, 100);
    EXPECT_EQ(e.HistoryManager->Count(), before + 2);
    // "Скрыть" hides the panel.
    QTest::mouseClick(p.ButtonClose, Qt::LeftButton);
    EXPECT_TRUE(editortest::waitFor([&] { return !p.isVisible(); }));
}

TEST_F(SlideSoundPanel, SourcesAndTheCopysPreparation) {
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.WriteInteger(QStringLiteral("FormEditorWavePaintWaveSrc"), 7);
    }
    TFormEditor& e = openOnSecond();
    TSlide* second = SlideContainer->GetItems(1);
    setTrack(second, false, tone(QStringLiteral("three.wav"), 3), 3000);
    // A stored source 7 checks nothing and behaves as the music.
    TFormEditorWavePaint& p = panel(-1);
    EXPECT_EQ(p.GetSource(), 1);
    for (QAction* item : p.ItemSource)
        EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(p.WavePaintBox->SingleMode());
    // 3 prepares the copy; a reload without change only repaints; 1 and
    // back to 3 prepares it again.
    p.ItemSource1Click(p.ItemSource[2]);
    EXPECT_EQ(p.Extractions, 1);
    RefreshEditorWavePaint(&e);
    EXPECT_EQ(p.Extractions, 1);
    p.ItemSource1Click(p.ItemSource[0]);
    p.ItemSource1Click(p.ItemSource[2]);
    EXPECT_EQ(p.Extractions, 2);
    // Opening the open panel keeps its source.
    ShowEditorWavePaint(nullptr, &e, 4);
    EXPECT_EQ(p.GetSource(), 3);
    // The source is kept for the next panel.
    FreeEditorWavePaint();
    TRegistry reg;
    ASSERT_TRUE(OpenSharedSettingsKey(&reg));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FormEditorWavePaintWaveSrc")), 3);
}

// The strip under the preview is its rows added up, whatever the window's
// size: opening the panel puts it in place of the row with its button at its
// own 48 pixels, closing gives that row back.
TEST_F(SlideSoundPanel, ThePanelsHeightIsItsRowsAddedUp) {
    TFormEditor& e = openOnSecond();
    setTrack(SlideContainer->GetItems(1), false, tone(QStringLiteral("three.wav"), 3), 3000);
    e.show();
    const int margins = 2 + 2, spacing = 4;
    const int rows = e.PanelKeyFramesTitle->sizeHint().height() + e.PanelPlayerControls->sizeHint().height() +
                     std::max(52, e.PanelSubPlayerBottom1->sizeHint().height());
    const int closed = margins + rows + e.PanelSubPlayerBottom2->sizeHint().height() + 3 * spacing;
    const int open = margins + rows + 48 + 3 * spacing;
    EXPECT_EQ(e.PanelPlayerBottom->height(), closed);
    for (const QSize& size : {e.minimumSize(), QSize(1200, 900)}) {
        e.resize(size);
        panel(3);
        ASSERT_TRUE(editortest::waitFor([&] { return e.PanelPlayerBottom->height() == open; }))
            << e.PanelPlayerBottom->height() << " instead of " << open;
        EXPECT_EQ(e.PanelWaveData->height(), 48);
        EXPECT_EQ(FormEditorWavePaint->height(), 48);
        EXPECT_TRUE(e.PanelSubPlayerBottom2->isHidden());
        HideEditorWavePaint(&e);
        ASSERT_TRUE(editortest::waitFor([&] { return e.PanelPlayerBottom->height() == closed; }))
            << e.PanelPlayerBottom->height() << " instead of " << closed;
        EXPECT_FALSE(e.PanelSubPlayerBottom2->isHidden());
    }
}

} // namespace
