// The Sounds page read a second time and driven as a user drives it, in
// English and German: the volume bars' arrow keys and small wheel steps move
// the thumb the way they point (loud at the top), the slide sound's button and
// panel pop its menu up just below the button, the start mode chosen with the
// arrow keys, and the start seconds typed with the language's decimal comma,
// or rolled with small wheel steps, then left at once; a wheel burst on a bar
// is one undo step, and opening the start list pauses the preview.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "ImageButton.h"
#include "LanguageScope.h"
#include "SlideAudio.h"
#include "TimeLineModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

using editortest::waitFor;

class SlideSoundsSecondReading : public editortest::EditorFixture {
protected:
    TFormEditor& openSounds() {
        slideWithBackground(5.0);
        TFormEditor& e = openActive();
        e.PageControl->setCurrentWidget(e.PageAudio);
        return e;
    }
    TSlide* slide() const { return SlideContainer->GetItems(0); }
    // Fresh sound settings with a 4 s sound of the slide's own, shown on the
    // page (a file that exists is a sound to the page).
    void giveTheSlideASound() {
        const QString any = dir.file(QStringLiteral("any.wav"));
        QFile(any).open(QIODevice::WriteOnly);
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            slide()->AudioParams = std::make_unique<TSlideAudio>();
            slide()->AudioParams->SlideTrack = std::make_unique<TMusicTrack>(nullptr);
            slide()->AudioParams->SlideTrack->FileName = any;
            slide()->AudioParams->SlideTrack->CutEnd = 4000;
        }
        editor->AudioToComponents();
    }
    int records() const { return editor->HistoryManager->Count(); }
    // Small wheel steps (a fine wheel or a touch pad) over Target: Steps of
    // 15 units, upwards when Steps is positive.
    static void wheel(QWidget* Target, int Steps) {
        const QPointF at(Target->rect().center());
        for (int i = 0; i < std::abs(Steps); ++i) {
            QWheelEvent event(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Steps > 0 ? 15 : -15),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Target, &event);
        }
    }
};

// The bars run from 0 at the top (loudest) to 100 at the bottom (muted).
// The Up arrow and the wheel rolled up move the thumb up, so the sound gets
// louder; Down and the wheel rolled down make it quieter. One step of the
// arrow is one point of volume.
TEST_F(SlideSoundsSecondReading, VolumeBarsFollowTheirArrowsAndTheWheelUpwardsIsLouder) {
    for (const int language : {0, 2}) {
        SCOPED_TRACE(language);
        wctest::LanguageScope scope(language);
        TFormEditor& e = openSounds();
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            slide()->AudioParams = std::make_unique<TSlideAudio>();
            slide()->AudioParams->MusicVolume = 40;
        }
        e.AudioToComponents();
        QSlider* bar = e.TrackBarAudioVolume[0];
        ASSERT_EQ(bar->value(), 60) << "volume 40 stands 60 points below the top";
        bar->setFocus();
        ASSERT_TRUE(waitFor([&] { return bar->hasFocus(); }));

        QTest::keyClick(bar, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 59) << "Up moves the thumb up";
        ASSERT_TRUE(waitFor([&] { return slide()->AudioParams->MusicVolume == 41; }))
            << "one point louder, written by the page's timer";
        QTest::keyClick(bar, Qt::Key_Down);
        QTest::keyClick(bar, Qt::Key_Down);
        EXPECT_EQ(bar->value(), 61);
        ASSERT_TRUE(waitFor([&] { return slide()->AudioParams->MusicVolume == 39; }));

        // A notch in eight small steps, up: louder; down again: back.
        const int before = bar->value();
        wheel(bar, 8);
        EXPECT_LT(bar->value(), before) << "rolled up, the thumb goes up";
        wheel(bar, -8);
        EXPECT_EQ(bar->value(), before);
        // End takes the thumb to the bottom: muted.
        QTest::keyClick(bar, Qt::Key_End);
        EXPECT_EQ(bar->value(), 100);
        EXPECT_TRUE(e.ButtonAudioMute[0]->Down());
        EXPECT_TRUE(waitFor([&] { return slide()->AudioParams->MusicMute; }));
        editor.reset();
    }
}

// "Выбрать звук" and a click on the slide sound's panel pop the menu up two
// pixels below the button's lower left corner; Esc closes it and changes
// nothing; "Выбрать файл" from it sets the slide's own track.
TEST_F(SlideSoundsSecondReading, TheSlideSoundsMenuPopsUpBelowItsButton) {
    TFormEditor& e = openSounds();
    int dialogs = 0;
    e.MusicFileDialog = [&] {
        ++dialogs;
        return QString();
    };
    const QPoint below =
        e.ButtonOpenAudio1->mapToGlobal(e.ButtonOpenAudio1->rect().bottomLeft()) + QPoint(0, 2);
    for (QWidget* target : std::initializer_list<QWidget*>{e.ButtonOpenAudio1, e.PanelAudio1}) {
        SCOPED_TRACE(qPrintable(target->objectName()));
        // The panel's own area, away from the name and time (those trim).
        const QPoint at = target == e.PanelAudio1 ? QPoint(target->width() - 3, target->height() / 2)
                                                  : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        ASSERT_TRUE(waitFor([&] { return e.PopupMenuAudioSlide->isVisible(); }));
        EXPECT_EQ(e.PopupMenuAudioSlide->pos(), below);
        QTest::keyClick(e.PopupMenuAudioSlide, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !e.PopupMenuAudioSlide->isVisible(); }));
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(records(), 0);
    // The menu's "Выбрать файл", cancelled: nothing.
    QTest::mouseClick(e.ButtonOpenAudio1, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return e.PopupMenuAudioSlide->isVisible(); }));
    QTest::mouseClick(e.PopupMenuAudioSlide, Qt::LeftButton, {},
                      e.PopupMenuAudioSlide->actionGeometry(e.ItemSelectAudio).center());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(records(), 0);
    EXPECT_FALSE(e.IsModified);
}

// The start mode chosen with the arrow keys: each row one undo step; on
// "Проиграть через..." the seconds appear and take the focus. Seconds typed
// with the language's decimal separator and left at once with Tab, or rolled
// by small wheel steps (a notch is one step of 0.5 s), are stored in ms.
TEST_F(SlideSoundsSecondReading, StartModeByArrowsAndSecondsTypedOrRolledThenLeft) {
    struct Case {
        int Language;
        const char* Typed;
    };
    for (const Case& c : {Case{0, "1.5"}, Case{2, "1,5"}}) {
        SCOPED_TRACE(c.Typed);
        wctest::LanguageScope scope(c.Language);
        TFormEditor& e = openSounds();
        giveTheSlideASound();
        QComboBox* mode = e.ComboBoxAudioStart;
        ASSERT_TRUE(mode->isEnabled());
        mode->setFocus();
        ASSERT_TRUE(waitFor([&] { return mode->hasFocus(); }));
        QTest::keyClick(mode, Qt::Key_Down);
        EXPECT_EQ(slide()->AudioParams->SlideTrackStartType, 1);
        EXPECT_EQ(records(), 1);
        EXPECT_TRUE(e.PanelAudioStartSec->isHidden());
        QTest::keyClick(mode, Qt::Key_Down);
        EXPECT_EQ(slide()->AudioParams->SlideTrackStartType, 2);
        EXPECT_EQ(records(), 2);
        ASSERT_TRUE(waitFor([&] { return e.PanelAudioStartSec->isVisible(); }));
        EXPECT_TRUE(waitFor([&] { return e.EditAudioStart->hasFocus(); })) << "the seconds take the focus";

        QDoubleSpinBox* seconds = e.EditAudioStart;
        seconds->selectAll();
        QTest::keyClicks(seconds, QString::fromLatin1(c.Typed));
        QTest::keyClick(seconds, Qt::Key_Tab);
        EXPECT_EQ(slide()->AudioParams->SlideTrackStartTime, 1500);
        EXPECT_FALSE(seconds->hasFocus());
        EXPECT_DOUBLE_EQ(seconds->value(), 1.5) << "the page shows what was typed";

        // One notch in small steps: 0.5 s more.
        wheel(seconds, 8);
        EXPECT_EQ(slide()->AudioParams->SlideTrackStartTime, 2000);
        EXPECT_TRUE(e.IsModified);
        editor.reset();
    }
}

// Three notches rolled in small steps on a volume bar are one burst: the
// volume change is reported, the slide gets one undo step. Opening the
// start mode's list pauses a playing preview.
TEST_F(SlideSoundsSecondReading, AWheelBurstIsOneStepAndTheStartListPausesThePreview) {
    TFormEditor& e = openSounds();
    QSlider* bar = e.TrackBarAudioVolume[1];
    const int before = records(), value = bar->value();
    ActionsTracking->EditorFeaturesList.clear();
    wheel(bar, -24);
    EXPECT_GT(bar->value(), value) << "rolled down, quieter";
    EXPECT_TRUE(ActionsTracking->EditorFeaturesList.contains(QStringLiteral("ChangeAudioVolume")));
    ASSERT_TRUE(waitFor([&] { return !e.TimerUpdateAudio->isActive(); }));
    EXPECT_EQ(records(), before + 1) << "one burst, one step";
    EXPECT_EQ(slide()->AudioParams->RecordsVolume, 100 - bar->value());

    giveTheSlideASound();
    ASSERT_TRUE(e.ComboBoxAudioStart->isEnabled());
    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(e.IsPlaying());
    QTest::mouseClick(e.ComboBoxAudioStart, Qt::LeftButton);
    EXPECT_FALSE(e.IsPlaying()) << "the list opened, the preview paused";
    e.ComboBoxAudioStart->hidePopup();
}

} // namespace
