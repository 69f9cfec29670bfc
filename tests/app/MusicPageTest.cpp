// The music page's commands that add, replace and remove tracks, the faders,
// the slides' music volume, the list rows' clicks and painting, the popup's
// state and the move rows, on the hidden host window with a real scene, its
// whole-show history and tones made by ffmpeg (sound on SDL's dummy driver).
#include "ProjectTestSupport.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsMusic.h"
#include "BassPlayer.h"
#include "DlgCutMusic.h"
#include "DlgMusicLibrary.h"
#include "InterfaceTexts.h"
#include "MusicHints.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SlideAudio.h"
#include "TimeLineBlock.h"
#include "TimeLineLayerTracks.h"
#include "TimeLineModel.h"
#include "VeyProjectFile.h"
#include "Waiting.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

using projecttest::ProjectFixture;

namespace {

// Shared ground for the tests below: tone files made once per suite, short ways to the page and
// its two lists, and a text form of both lists that can be compared before and after a command.
// The tests drive the page through its replaceable hooks (OpenMusicFiles, RecordAudio,
// FadersWindow), which stand in for windows that would otherwise wait for a user.
class MusicPage : public ProjectFixture {
protected:
    static void SetUpTestSuite() {
        media = new wctest::TempDir;
        // The tones are shared by every test of the suite, so a test must not change or delete
        // them; one that needs other names copies a tone.
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(audiotest::makeTone(media->file(QLatin1String(name)), 6));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        ProjectFixture::SetUp();
        // No hints here: they have their own tests.
        MusicHints::KeyOpener() = [](TRegistry*) { return false; };
    }
    void TearDown() override {
        // KeyOpener() refers to state that outlives the fixture. Without putting the opener back,
        // tests run later in the same process would get no hints either.
        MusicHints::KeyOpener() = [](TRegistry* Reg) { return OpenSharedSettingsKey(Reg); };
        ProjectFixture::TearDown();
    }

    TActionsMusic& music() { return *form->ActionsMusic; }
    TTrackList& tracks() { return timeLine().TrackList(); }
    TTrackList& records() { return timeLine().RecordsTrackList(); }
    static QString tone(const char* Name) { return media->file(QLatin1String(Name)); }
    // The position in the whole-show history, not a track count; records() without the underscore
    // is the voice list. Tests compare it before and after a command to see whether exactly one
    // undo step was made.
    int records_() const { return form->ActionsProject->HistoryManager->HistoryIndex(); }

    // Both lists as the document writes them. A track the history brings
    // back is a new object with a new id: the ids are left out.
    QString document() {
        // Writes both lists into a memory buffer and returns the XML as text, so two states can be
        // compared with one string test. The file is flushed and closed before the buffer is read;
        // otherwise the end of the XML could be missing.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TProjectFile pf;
        pf.AttachStream(&buffer, false);
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("Root"));
        SaveTrackListToXML(&pf, pf.AddElementXML(QStringLiteral("Tracks"), root), &tracks(), false, nullptr,
                           nullptr);
        SaveTrackListToXML(&pf, pf.AddElementXML(QStringLiteral("Records"), root), &records(), false, nullptr,
                           nullptr);
        pf.FlushXML();
        pf.CloseFile();
        const QByteArray bytes = buffer.data();
        // The bytes are UTF-16, so the length passed is half the byte count.
        QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        // The stream's own length header goes too: the ids' digits change it.
        text = text.mid(text.indexOf(QStringLiteral("<?xml")));
        // Each ID's digits are dropped but its element stays, so a missing or extra ID still shows
        // up as a difference.
        return text.replace(QRegularExpression(QStringLiteral("<ID>\\d+</ID>")), QStringLiteral("<ID/>"));
    }

    static wctest::TempDir* media;
};
wctest::TempDir* MusicPage::media = nullptr;

// Runs each command from the same start, one music track titled A and one voice track, and takes
// it through run, undo, redo and undo. Since every case ends undone, the counts in the checks can
// be absolute: one track at the start plus one added gives 2.
TEST_F(MusicPage, EachCommandIsOneUndoRecord) {
    addPictures(2);
    // The title differs from the file name so that the replace case can tell a kept title from one
    // made from the new file.
    const QStringList titles = {QStringLiteral("A")};
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, &titles, true));
    ASSERT_TRUE(music().AddMusic({tone("b.wav")}, nullptr, false));
    music().FadersWindow = [](TMusicFaders& Values) {
        // Volume, fade-in, fade-out and the enabled switch. The window's fades are a thousandth of
        // the list's values: 1.5 here must arrive as FadersStart 1500 and 2.25 as FadersEnd 2250.
        Values.Music = {40, 1.5, 2.25, true};
        Values.Records = {70, 0.5, 0, false};
        return true;
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    } cases[] = {
        {"add from the dialog",
         [&] {
             music().OpenMusicFiles = [](bool Many) {
                 EXPECT_TRUE(Many);
                 return QStringList{tone("c.wav")};
             };
             // The bool overload asks OpenMusicFiles for the files, and false sends them to the
             // voice list. The next case uses the overload that takes a file name and adds to the
             // music list.
             music().AddMusic(false);
         },
         [&] { EXPECT_EQ(records().Count(), 2); }},
        {"add one file", [&] { music().AddMusic(tone("c.wav")); }, [&] { EXPECT_EQ(tracks().Count(), 2); }},
        {"record",
         [&] {
             music().RecordAudio = [](const QString&) { return tone("c.wav"); };
             music().AddRecordAudio();
         },
         [&] { EXPECT_EQ(records().Count(), 2); }},
        {"replace",
         [&] {
             // ReplaceMusic takes no index and works on the selected track. The selection is made
             // again here because the cases before it have run commands, undos and redos.
             timeLine().SelectMusic(0);
             music().OpenMusicFiles = [](bool Many) {
                 EXPECT_FALSE(Many); // one file replaces one track
                 return QStringList{tone("c.wav")};
             };
             music().ReplaceMusic(true);
         },
         [&] {
             const TMusicTrack* t = tracks().GetTrack(0);
             EXPECT_EQ(t->FileName, tone("c.wav"));
             EXPECT_EQ(t->Title, QStringLiteral("A")); // the title stays
             // The cut must cover the whole new file; cut limits kept from the old one might not
             // fit its length.
             EXPECT_EQ(t->CutBegin, 0);
             EXPECT_EQ(t->CutEnd, t->Duration);
         }},
        {"remove",
         [&] {
             timeLine().SelectRecord(0);
             music().RemoveMusic(false);
         },
         [&] {
             EXPECT_EQ(records().Count(), 0);
             // The visible list must follow the data without a refresh called by the test.
             EXPECT_EQ(form->ListBoxRecords->count(), 0);
         }},
        {"faders", [&] { music().ShowFormFaders(); },
         [&] {
             EXPECT_EQ(tracks().Volume, 40);
             EXPECT_EQ(tracks().FadersStart, 1500);
             EXPECT_EQ(tracks().FadersEnd, 2250);
             EXPECT_TRUE(tracks().FadersEnabled);
             EXPECT_EQ(records().Volume, 70);
             EXPECT_FALSE(records().FadersEnabled);
             // The envelopes were filled again: the tracks carry the list's settings.
             EXPECT_EQ(tracks().GetTrack(0)->FaderIn, 1500);
             EXPECT_EQ(tracks().GetTrack(0)->VolumeTrack, 40);
         }},
    };
    for (const Case& c : cases) {
        const QString before = document();
        // Read anew for each case, because the undo at the end of the previous one has moved the
        // history position.
        const int history = records_();
        c.run();
        EXPECT_EQ(records_(), history + 1) << c.name;
        c.check();
        const QString after = document();
        // Guards against a command that makes a record but changes nothing, which the undo and
        // redo comparisons alone would let pass.
        EXPECT_NE(after, before) << c.name;
        project().Undo();
        EXPECT_EQ(document(), before) << c.name;
        project().Redo();
        EXPECT_EQ(document(), after) << c.name;
        project().Undo();
        // Fatal, unlike the checks above: if the start state is not back, the absolute counts of
        // the following cases mean nothing.
        ASSERT_EQ(document(), before) << c.name;
        EXPECT_EQ(form->ListBoxMusic->count(), tracks().Count()) << c.name;
        EXPECT_EQ(form->ListBoxRecords->count(), records().Count()) << c.name;
    }
}

// Cancelled, empty and failing commands must leave neither a history record nor a change in the
// lists. Nothing is undone between cases, so every case is held against the one start state, and a
// stray change would also fail the cases after it.
TEST_F(MusicPage, WhatCannotRunChangesNothing) {
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, true));
    // Gives the replace cases a target. The last case relies on this too: a music track is
    // selected but no voice track is, and removing from the voice list must not fall back on the
    // music selection.
    timeLine().SelectMusic(0);
    const QString start = document();
    const int history = records_();
    // A picture serves as a file that exists but cannot be read as sound.
    const QString noSound = picture(QStringLiteral("x.png"));
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"replace by an unreadable file",
         [&] {
             music().OpenMusicFiles = [&](bool) { return QStringList{noSound}; };
             music().ReplaceMusic(true);
         }},
        {"replace cancelled",
         [&] {
             // This opener stays set and also serves the next case, which calls AddMusic(true)
             // without one of its own. Keep the two in this order.
             music().OpenMusicFiles = [](bool) { return QStringList(); };
             music().ReplaceMusic(true);
         }},
        {"add cancelled", [&] { music().AddMusic(true); }},
        {"no files", [&] { EXPECT_FALSE(music().AddMusic(QStringList(), nullptr, true)); }},
        {"unreadable recording",
         [&] {
             music().RecordAudio = [&](const QString&) { return noSound; };
             music().AddRecordAudio();
         }},
        {"recording cancelled",
         [&] {
             music().RecordAudio = [](const QString&) { return QString(); };
             music().AddRecordAudio();
         }},
        {"faders cancelled",
         [&] {
             music().FadersWindow = [](TMusicFaders& Values) {
                 // The values are changed before the window answers false, so the case fails if
                 // the command writes them back without looking at the answer.
                 Values.Music.Volume = 5;
                 return false;
             };
             music().ShowFormFaders();
         }},
        {"remove without a selected voice track", [&] { music().RemoveMusic(false); }},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(records_(), history) << c.name;
        EXPECT_EQ(document(), start) << c.name;
    }
    // None of these cases may put a message to the user either.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MusicPage, ARecordingTakesTheFirstFreeName) {
    // The second name starts with a small letter, so the search for a free name has to ignore
    // case: 1 and 2 both count as taken, and 3 is proposed.
    for (const char* name : {"Запись1.wav", "запись2.wav"}) {
        const QString file = media->file(QString::fromUtf8(name));
        // QFile::copy fails when the target exists, so a copy already in the shared folder is used
        // as it is.
        ASSERT_TRUE(QFile::exists(file) || QFile::copy(tone("a.wav"), file));
        ASSERT_TRUE(board().AddTrack(file, false));
    }
    QString proposed;
    music().RecordAudio = [&](const QString& Name) {
        proposed = Name;
        // An empty name means the recording was cancelled; the test needs the proposed name and no
        // new track.
        return QString();
    };
    music().AddRecordAudio();
    EXPECT_EQ(proposed, QStringLiteral("Запись3"));
}

// The host opens the real volume-and-fades window over itself, filled from
// the music list, and Save writes the answer back.
TEST_F(MusicPage, TheFadersButtonOpensTheVolumeWindowOverTheLists) {
    QPushButton* faders = form->ButtonMusicFaders;
    music().UpdateComponents(false);
    EXPECT_FALSE(faders->isEnabled()); // nothing to set
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, false));
    // Nothing calls UpdateComponents after the add, so the add command itself has to refresh the
    // button.
    EXPECT_TRUE(faders->isEnabled());
    TTrackList& list = form->TimeLine->TrackList();
    list.Volume = 40;
    list.FadersStart = 2500;
    list.FadersEnabled = false;
    double shownFadeIn = 0;
    // Set up before the click, because click() does not return until the modal window is closed;
    // the ButtonSave click inside the handler is what ends it.
    wctest::whenModalShown([&](QWidget* w) {
        auto* window = qobject_cast<TFormFaders*>(w);
        if (!window) return false;
        shownFadeIn = window->EditFaderIn1->Value();
        window->TrackBarVolumeMusic->setValue(60);
        window->CheckBoxEnabled1->setChecked(true);
        window->ButtonSave->click();
        return true;
    });
    faders->click();
    // The list's 2500 is shown as 2.5.
    EXPECT_DOUBLE_EQ(shownFadeIn, 2.5);
    EXPECT_EQ(list.Volume, 60);
    EXPECT_TRUE(list.FadersEnabled);
    // The handler left this field alone, so the value must survive the way to the window and back,
    // 2500 to 2.5 to 2500, without rounding.
    EXPECT_EQ(list.FadersStart, 2500);
}

// Checks the row's click zones by their edges: x up to 43 is the play icon, from 44 the click
// selects, and the right 90 pixels open the cut window.
TEST_F(MusicPage, AClickOnThePlayIconTogglesThatRow) {
    ASSERT_TRUE(music().AddMusic({tone("a.wav"), tone("b.wav")}, nullptr, true));
    QListWidget* box = form->ListBoxMusic;
    box->setGeometry(0, 0, 400, 200);
    // The host window is hidden, so the layout is forced here; the clicks take their height from
    // the rows' rectangles.
    box->doItemsLayout();
    TBassPlayer& player = *form->BassPlayerSimple;
    const auto click = [&](int Row, int X) {
        const QRect row = box->visualItemRect(box->item(Row));
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(X, row.center().y()));
    };
    // Both mode and file are compared, since after a switch between rows the player could still be
    // playing the previous file.
    const auto plays = [&](const char* Name) {
        return player.Mode() == bsmPlay && player.FileName() == tone(Name);
    };
    click(0, 10);
    EXPECT_TRUE(wctest::waitFor([&] { return plays("a.wav"); }));
    EXPECT_TRUE(music().RowPlays(box, 0));
    EXPECT_FALSE(music().RowPlays(box, 1));
    click(0, 10); // the playing row's icon stops it
    EXPECT_NE(player.Mode(), bsmPlay);
    click(0, 10);
    EXPECT_TRUE(wctest::waitFor([&] { return plays("a.wav"); }));
    click(1, 43); // another row's icon starts that row
    EXPECT_TRUE(wctest::waitFor([&] { return plays("b.wav"); }));
    click(1, 44); // beside the icon: only selects, which stops the player
    EXPECT_NE(player.Mode(), bsmPlay);
    EXPECT_EQ(music().SelectedIndex(true), 1);
    player.Close();

    // The right 90 pixels of a row open the cut window for that row's track.
    TFormCutMusic cut;
    // The page reaches the cut window through this global pointer, which here points to a local
    // object. It has to be cleared before that object goes out of scope.
    FormCutMusic = &cut;
    // 60 pixels from the right edge falls inside the 90-pixel zone. The viewport's width is used
    // because that is the widget receiving the click.
    click(0, box->viewport()->width() - 60);
    EXPECT_TRUE(cut.isVisible());
    EXPECT_EQ(cut.EditTrack().FileName, tone("a.wav"));
    cut.ButtonCancel->click();
    FormCutMusic = nullptr;
}

// The keys move the row, and the commands then act on the row shown.
TEST_F(MusicPage, TheKeysMoveTheSelectedTrack) {
    addPictures(1);
    ASSERT_TRUE(music().AddMusic({tone("a.wav"), tone("b.wav"), tone("c.wav")}, nullptr, true));
    QListWidget* box = form->ListBoxMusic;
    box->setGeometry(0, 0, 400, 200);
    box->doItemsLayout();
    const QRect first = box->visualItemRect(box->item(0));
    // x 200 lies between the play icon and the cut zone of a 400-pixel list, so the click does
    // nothing but select.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(200, first.center().y()));
    ASSERT_EQ(music().SelectedIndex(true), 0);
    QTest::keyClick(box, Qt::Key_Down);
    // The page's selection may follow the key with a delay, so it is waited for rather than read
    // at once.
    EXPECT_TRUE(wctest::waitFor([&] { return music().SelectedIndex(true) == 1; }));
    EXPECT_EQ(timeLine().TrackIndex(), 1);
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_TRUE(wctest::waitFor([&] { return music().SelectedIndex(true) == 2; }));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_TRUE(wctest::waitFor([&] { return music().SelectedIndex(true) == 1; }));
    EXPECT_EQ(box->currentRow(), 1);
    // Row 1 was reached by keys alone. If the command still used the row clicked first, a.wav
    // would go instead of b.wav.
    form->ButtonDelMusic->click();
    ASSERT_EQ(tracks().Count(), 2);
    EXPECT_EQ(tracks().GetTrack(0)->FileName, tone("a.wav"));
    EXPECT_EQ(tracks().GetTrack(1)->FileName, tone("c.wav"));
}

// A level stands for a range, not one value: 50 with 40 gives 2, 30 with 10 gives 3, 100 with 100
// gives 1. Slides on different levels, muted slides and a volume of 101 have no common level and
// give -1.
TEST_F(MusicPage, VolumeItemsTickTheCommonLevelOfTheSelectedSlides) {
    addPictures(2);
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, true));
    struct Case {
        int volume0, volume1;
        bool mute;
        int level;
    } cases[] = {{100, 100, false, 1}, {100, 50, false, -1}, {50, 40, false, 2},
                 {30, 10, false, 3},   {100, 100, true, -1}, {101, 101, false, -1}};
    for (const Case& c : cases) {
        int i = 0;
        for (TSlide* slide : slides()) {
            TSlideAudio& audio = *slide->AudioParams;
            // The first slide gets volume0 and the second volume1, the same for music and voice.
            audio.MusicVolume = audio.RecordsVolume = i++ == 0 ? c.volume0 : c.volume1;
            audio.MusicMute = c.mute;
        }
        select({0, 1});
        EXPECT_EQ(music().GetVolumeSlideID(), c.level) << c.volume0 << " " << c.volume1;
        music().UpdateMusicVolumeItems();
        // The three items exist once in each of three menus, and all copies must agree. With level
        // -1 none of them is ticked.
        for (int menu = 0; menu < 3; ++menu) {
            EXPECT_EQ(music().ItemMusicVolumeMax[menu]->isChecked(), c.level == 1);
            EXPECT_EQ(music().ItemMusicVolumeMidle[menu]->isChecked(), c.level == 2);
            EXPECT_EQ(music().ItemMusicVolumeMin[menu]->isChecked(), c.level == 3);
        }
    }
    select({});
    EXPECT_EQ(music().GetVolumeSlideID(), -1);
    // A level for the selected slides: one record, both volumes, unmuted.
    select({1});
    const int history = records_();
    music().ItemMusicVolumeMidle[1]->trigger();
    EXPECT_EQ(records_(), history + 1);
    const TSlideAudio& audio = *slides()[1]->AudioParams;
    EXPECT_EQ(audio.MusicVolume, 50);
    EXPECT_EQ(audio.RecordsVolume, 50);
    EXPECT_FALSE(audio.MusicMute);
    // 101 is what the last table case left on both slides; it also serves as the value the undo
    // below must bring back.
    EXPECT_EQ(slides()[0]->AudioParams->MusicVolume, 101); // not selected
    EXPECT_EQ(music().GetVolumeSlideID(), 2);
    project().Undo();
    EXPECT_EQ(slides()[1]->AudioParams->MusicVolume, 101);
}

TEST_F(MusicPage, ThePopupFollowsItsListAndSelection) {
    ASSERT_TRUE(music().AddMusic({tone("a.wav"), tone("b.wav")}, nullptr, true));
    // The last of two tracks is selected, so one move item is enabled and the other is not.
    timeLine().SelectMusic(1);
    music().UpdatePopupMenu(form->ListBoxMusic, true);
    EXPECT_TRUE(form->ItemAddMusic->isVisible());
    EXPECT_FALSE(form->ItemAddRecord2->isVisible());
    EXPECT_TRUE(form->ItemMoveAudio1->isEnabled());
    EXPECT_FALSE(form->ItemMoveAudio2->isEnabled()); // the last track
    EXPECT_TRUE(form->ItemCutAudio->isEnabled());
    EXPECT_EQ(form->ItemClearAudio->text(), CAPTION_CLEAR_MUSIC);
    EXPECT_EQ(form->ItemDeleteAudio->property("Tag").toInt(), 1);
    // Volume points only from the timeline's rows.
    EXPECT_FALSE(form->ItemAddSoundMarker->isVisible());
    // The same menu is now set up for the voice list, which is empty; texts, visibility and
    // enabled states must all switch over.
    music().UpdatePopupMenu(form->ListBoxRecords, false);
    EXPECT_FALSE(form->ItemAddMusic->isVisible());
    EXPECT_TRUE(form->ItemAddRecord2->isVisible());
    EXPECT_FALSE(form->ItemClearAudio->isEnabled());
    EXPECT_FALSE(form->ItemCutAudio->isEnabled());
    EXPECT_EQ(form->ItemClearAudio->text(), CAPTION_CLEAR_RECORDS);
    // The items' Tag says which list their commands work on.
    answers = {IDYES};
    form->ItemClearAudio->trigger(); // voice: empty, nothing asked
    EXPECT_TRUE(asked.isEmpty());
    music().UpdatePopupMenu(form->ListBoxMusic, true);
    answers = {IDYES};
    form->ItemClearAudio->trigger();
    EXPECT_EQ(asked, QStringList{MSG_QUE_CLEAR_MUSIC});
    EXPECT_EQ(tracks().Count(), 0);
}

// The limit is tested on both sides: at 198 pixels the move rows are hidden, at 199 they are
// shown.
TEST_F(MusicPage, TheMoveRowsShowOnlyInATallPanel) {
    for (int height : {198, 199}) {
        form->PanelMusic->resize(300, height);
        form->PanelRecords->resize(300, height);
        music().OnResizeAudioPage();
        // isHidden() tells the row's own state. isVisible() would be false at both heights,
        // because the host window is not shown.
        EXPECT_EQ(!form->PanelMoveMusic->isHidden(), height > 198);
        EXPECT_EQ(!form->PanelMoveRecords->isHidden(), height > 198);
    }
}

TEST_F(MusicPage, ARowShowsItsTitleTimeAndSelection) {
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, true));
    QImage image(400, 38, QImage::Format_RGB32);
    for (bool selected : {false, true}) {
        // Starting from black exposes a row that leaves its background unpainted.
        image.fill(Qt::black);
        QPainter p(&image);
        music().DrawItemAudioListBox(p, form->ListBoxMusic, 0, image.rect(), selected);
        // Painting has to be finished before the image's pixels are read.
        p.end();
        const QColor background =
            selected ? QColor(211, 237, 245) : form->ListBoxMusic->palette().color(QPalette::Base);
        // y 2 is above the band from 10 to 27 searched for text below, so this pixel should be
        // plain background.
        EXPECT_EQ(QColor(image.pixel(200, 2)), background) << selected;
        // Something is written between the icon and the time.
        bool ink = false;
        for (int x = 40; x < 300 && !ink; ++x)
            for (int y = 10; y < 28 && !ink; ++y)
                ink = QColor(image.pixel(x, y)) != background;
        EXPECT_TRUE(ink) << selected;
    }
}

TEST_F(MusicPage, VolumePointsComeFromTheTimelinesTracksMenu) {
    addPictures(1);
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, true));
    // Size and mode are set before the block and its rows are looked up, since the positions used
    // below come from that layout.
    timeLine().resize(1600, 220);
    timeLine().SetMode(TTimeLineV21::tlmTimeLine);
    timeLine().Resize();
    auto* block = dynamic_cast<TTimeLineBlock*>(timeLine().TimeLineBlock());
    ASSERT_TRUE(block);
    TTimeLineLayerTracks& row = *block->LayerMusic;
    row.Layout();
    ASSERT_EQ(row.VisibleTracks.size(), 1u);
    const TRect r = row.VisibleTracks[0].Rect;
    // A point well inside the track, 64 pixels from its left edge and at half height.
    const QPoint at(r.Left + 64, (r.Top + r.Bottom) / 2);
    // The one place where the test names a position: UpdatePopupMenu and the menu items are given
    // none, so this call must stay ahead of them.
    ASSERT_EQ(timeLine().GetPopupMenu(at), form->PopupMenuAudio);
    // The reference is kept through the whole test, which works because nothing is undone here; an
    // undo may replace the track object.
    TVolumeMapControl& envelope = tracks().GetTrack(0)->VolumeMapControl;
    const int points = envelope.Count();
    music().UpdatePopupMenu(&timeLine(), true);
    EXPECT_TRUE(form->ItemAddSoundMarker->isVisible());
    EXPECT_TRUE(form->ItemAddSoundMarker->isEnabled());
    EXPECT_FALSE(form->ItemDelSoundMarker->isEnabled());
    const int history = records_();
    form->ItemAddSoundMarker->trigger();
    EXPECT_EQ(records_(), history + 1);
    ASSERT_EQ(envelope.Count(), points + 1);
    // A point hit: only deleting it is offered.
    row.LastSoundMarkerTrack = 0;
    row.LastSoundMarkerIndex = envelope.Count() - 1;
    music().UpdatePopupMenu(&timeLine(), true);
    EXPECT_FALSE(form->ItemAddSoundMarker->isEnabled());
    EXPECT_TRUE(form->ItemDelSoundMarker->isEnabled());
    form->ItemDelSoundMarker->trigger();
    EXPECT_EQ(records_(), history + 2);
    EXPECT_EQ(envelope.Count(), points);
    // The storyboard has no volume points.
    timeLine().SetMode(TTimeLineV21::tlmStoryBoard);
    music().UpdatePopupMenu(&timeLine(), true);
    EXPECT_FALSE(form->ItemAddSoundMarker->isVisible());
    // Called directly, past the hidden menu item: the command itself has to refuse in storyboard
    // mode, and the history must stay where it was.
    music().AddVolumePoint();
    EXPECT_EQ(records_(), history + 2);
}

TEST_F(MusicPage, TheCatalogueAddsItsChoiceAsMusic) {
    addPictures(1);
    const TFormMusicLibraryParams params = music().MusicLibraryParams();
    EXPECT_EQ(params.AppID, QStringLiteral("QXPRO"));
    EXPECT_EQ(params.AppTransName, QStringLiteral("PictavioPRO"));
    EXPECT_EQ(params.SrcPath, ProgramFolder() + QStringLiteral("Audio/MusicLibrary/"));
    EXPECT_TRUE(params.DstAppDataPath.endsWith(QStringLiteral("/Audio/MusicLibrary/")));
    EXPECT_EQ(params.BassPlayer, form->BassPlayerSimple);
    EXPECT_FALSE(params.OtherMultimedia);
    // The program folder must hold the catalogue, or the rest of the test has nothing to choose
    // from.
    ASSERT_TRUE(QFileInfo::exists(params.SrcPath + QStringLiteral("Tracks.dat")));
    QString title;
    // Only answer 1 adds the choice. 2 comes first so that the list is still empty when 1 is
    // tried, and it selects a track as well, so the answer alone decides.
    for (int result : {2, 1}) {
        MusicLibraryAnswer() = [&](TFormMusicLibrary& Form) {
            // Takes the first catalogue track whose sound file is really on disk, since an entry
            // can be listed without its file.
            for (TLibraryTrack* track : Form.CurrentTracks)
                if (QFileInfo(Form.TrackFile(track)).isFile()) {
                    Form.SelectTracks = {track};
                    title = track->GetTitleStr();
                    break;
                }
            return result;
        };
        const int history = records_();
        music().AddMusicFromLibrary(form.get());
        // The hook is global and holds references to this test's locals, so it is removed as soon
        // as the command returns.
        MusicLibraryAnswer() = nullptr;
        EXPECT_EQ(records_(), history + (result == 1 ? 1 : 0)) << result;
        EXPECT_EQ(tracks().Count(), result == 1 ? 1 : 0) << result;
    }
    ASSERT_EQ(tracks().Count(), 1);
    EXPECT_FALSE(title.isEmpty());
    // The track is named by the catalogue's title.
    EXPECT_EQ(tracks().GetTrack(0)->Title, title);
}

TEST_F(MusicPage, TheCutWindowOpensOnTheMusicPageAndSavesWithARecord) {
    addPictures(1);
    ASSERT_TRUE(music().AddMusic({tone("a.wav")}, nullptr, true));
    timeLine().SelectMusic(0);
    TFormCutMusic cut;
    FormCutMusic = &cut;
    // Starts on another page, so that ending on page 4 proves ShowCutForm made the switch.
    form->SetActivePage(0);
    // Adding the track may already have marked the project; cleared here, the flag seen at the end
    // must come from what follows.
    project().IsModified = false;
    music().ShowCutForm(true);
    EXPECT_EQ(form->ActivePage(), 4);
    EXPECT_TRUE(cut.isVisible());
    EXPECT_EQ(cut.EditTrack().FileName, tone("a.wav"));
    // Read after the window has opened, so the one record counted below belongs to saving.
    const int history = records_();
    cut.ButtonSaveClick();
    EXPECT_FALSE(cut.isVisible());
    EXPECT_EQ(records_(), history + 1); // the state before the cut
    EXPECT_TRUE(project().IsModified);  // the page refreshed on hiding
    FormCutMusic = nullptr;
}

} // namespace
