// The wizards' music box over real tones and the small player (SDL's dummy
// output): adding from the catalogue with the files that fail named in one
// message, the template's track titles, listening by the play strip, the
// cutter from the row's right end, moving and deleting at the ends, clearing
// after the question, volume and fades through the real window, and the show
// length timed to the music.
#include "WizardMusicList.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "BassPlayer.h"
#include "DlgCutMusic.h"
#include "DlgFaders.h"
#include "InterfaceTexts.h"
#include "MusicTrackRow.h"
#include "ScreenGrab.h"
#include "TimeLineModel.h"
#include "VeyMessageDialog.h"
#include "Waiting.h"
#include "WizardPreviewRecorder.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the music box over real sound files, with its catalogue, file dialog and message box
// replaced by functions that answer at once. A test fills the box through AddFromCatalogue or
// AddFromFiles, then works it by method calls or by mouse clicks on its rows. The results are read
// mainly from the track lists, which the box shares with the fixture by pointer, and from its
// labels and buttons. The sound files are made once for the suite, while the box, the player and
// both lists are new for each test.
class WizardMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new wctest::TempDir;
        // The 2 is the length in seconds: a track added from b.wav is later expected to have a
        // CutEnd near 2000 ms.
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(audiotest::makeTone(media->file(QLatin1String(name)), 2, 1, 8000));
        // Plain text under a music extension, so the file exists but cannot be opened as sound.
        // The QFile closes at the end of this function, which flushes the text before a test reads
        // it.
        QFile text(media->file(QStringLiteral("notes.mp3")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a sound");
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // Static, so the catalogue and file functions can call it without capturing the fixture. It is
    // valid only while the suite's media folder exists.
    static QString file(const char* Name) { return media->file(QLatin1String(Name)); }

    void SetUp() override {
        // If this fails, gtest skips the test body but still runs TearDown, where box is then
        // null.
        ASSERT_TRUE(player.Init(1));
        box = std::make_unique<TWizardMusicList>(TWizardMusicList::TOptions{true});
        box->Tracks = &tracks;
        box->Records = &records;
        box->Player = &player;
        box->OnModified = [this] { ++modifications; };
        // The answer is read at the time of each call, so a test can change it from IDNO to IDYES
        // between two calls without replacing the function.
        box->MessageBox = [this](const QString& Text, int) {
            messages << Text;
            return answer;
        };
        box->resize(520, 420);
    }
    void TearDown() override {
        // The box holds a pointer to the player, so it goes while the player is still open.
        box.reset();
        player.Close();
    }
    // Three tones added from the "catalogue" with titles.
    void addThree() {
        // Files and titles are matched by position.
        box->ShowCatalogue = [](QStringList& Files, QStringList& Titles) {
            Files = {file("a.wav"), file("b.wav"), file("c.wav")};
            Titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
            return 1;
        };
        box->AddFromCatalogue();
        // A failure here returns only from addThree; the calling test goes on.
        ASSERT_EQ(tracks.Count(), 3);
    }
    // A negative X counts back from the row's right edge: -20 gives a point 20 pixels left of it.
    // The result is in the coordinates of the list's viewport, so clicks must be sent there.
    QPoint rowPoint(int Row, int X) const {
        const QRect r = box->ListBoxMusic->visualItemRect(box->ListBoxMusic->item(Row));
        return QPoint(X < 0 ? r.right() + X : X, r.center().y());
    }

    static wctest::TempDir* media;
    TTrackList tracks;
    TTrackList records;
    TBassPlayer player;
    std::unique_ptr<TWizardMusicList> box;
    int modifications = 0;
    QStringList messages;
    int answer = IDYES;
};
wctest::TempDir* WizardMusic::media = nullptr;

TEST_F(WizardMusic, FilesThatDoNotOpenAreNamedAndTheOthersAdded) {
    // The bad file stands in the middle so that positions shift: "Hills" is title 2 but becomes
    // track 1. Counting titles by added tracks would wrongly give it "Notes".
    box->ShowCatalogue = [](QStringList& Files, QStringList& Titles) {
        Files = {file("a.wav"), file("notes.mp3"), file("b.wav")};
        Titles = {QStringLiteral("Sea"), QStringLiteral("Notes"), QStringLiteral("Hills")};
        return 1;
    };
    box->AddFromCatalogue();
    ASSERT_EQ(tracks.Count(), 2);
    EXPECT_EQ(tracks.GetTrack(0)->Title, QStringLiteral("Sea"));
    EXPECT_EQ(tracks.GetTrack(1)->Title, QStringLiteral("Hills")); // the title of its file's position
    EXPECT_NEAR(double(tracks.GetTrack(1)->CutEnd), 2000, 100);
    EXPECT_EQ(tracks.GetTrack(1)->Duration, tracks.GetTrack(1)->CutEnd);
    EXPECT_EQ(box->ListBoxMusic->currentRow(), 1); // the last added
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(MSG_ERR_NOT_ADD_MUSIC));
    EXPECT_TRUE(messages[0].endsWith(file("notes.mp3")));
    EXPECT_GT(modifications, 0);
    // Files from the dialog have no titles.
    box->OpenMusicFiles = [] { return QStringList{file("c.wav")}; };
    box->AddFromFiles();
    ASSERT_EQ(tracks.Count(), 3);
    EXPECT_TRUE(tracks.GetTrack(2)->Title.isEmpty());
}

// Choosing music, from a file or the catalogue, first stops the show's preview.
TEST_F(WizardMusic, AddingMusicStopsTheShowsPreview) {
    wizardtest::TWizardPreviewRecorder preview;
    WizardPreview() = preview.Links();
    // Declared after the recorder, so it runs first and clears the global links before the
    // recorder they lead to is destroyed, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { WizardPreview() = TWizardPreviewLinks(); });
    box->OpenMusicFiles = [] { return QStringList{file("a.wav")}; };
    box->ShowCatalogue = [](QStringList& Files, QStringList&) {
        Files = {file("b.wav")};
        return 1;
    };
    box->show();
    for (QPushButton* button : {box->ButtonAddMusicFromFile, box->ButtonMusicLibrary}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Set anew for each button, because the first click has already stopped the preview.
        preview.Playing = true;
        preview.Calls.clear();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(preview.Calls, QStringList{QStringLiteral("Stop")});
        EXPECT_FALSE(preview.Playing);
    }
    EXPECT_EQ(tracks.Count(), 2);
}

TEST_F(WizardMusic, TemplateTracksAreNamedAfterTheTemplate) {
    box->OpenMusicFiles = [] { return QStringList{file("a.wav")}; };
    box->AddFromFiles();
    box->CheckTrackNames(QStringLiteral("Trip"));
    EXPECT_EQ(tracks.GetTrack(0)->Title, QStringLiteral("Trip - Музыка"));
    box->OpenMusicFiles = [] { return QStringList{file("b.wav"), file("c.wav")}; };
    box->AddFromFiles();
    // A single track has no number, but with three all are numbered, so the first changes from
    // "Trip - Музыка" to "Trip - Музыка 1".
    box->CheckTrackNames(QStringLiteral("Trip"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tracks.GetTrack(i)->Title, QStringLiteral("Trip - Музыка %1").arg(i + 1));
}

TEST_F(WizardMusic, ThePlayStripPlaysAndStopsTheTextOnlyStopsTheRightEndCuts) {
    addThree();
    box->show();
    box->ListBoxMusic->setCurrentRow(1);
    const int playX = MusicRowPlayWidth() / 2;
    QTest::mouseClick(box->ListBoxMusic->viewport(), Qt::LeftButton, {}, rowPoint(1, playX));
    EXPECT_TRUE(box->RowPlays(1));
    EXPECT_EQ(player.UserData, box.get());
    QTest::mouseClick(box->ListBoxMusic->viewport(), Qt::LeftButton, {},
                      rowPoint(1, playX)); // the playing row: stops
    EXPECT_FALSE(box->RowPlays(1));
    // Started again so that the click on the text has something to stop.
    QTest::mouseClick(box->ListBoxMusic->viewport(), Qt::LeftButton, {}, rowPoint(1, playX));
    EXPECT_TRUE(box->RowPlays(1));
    QTest::mouseClick(box->ListBoxMusic->viewport(), Qt::LeftButton, {},
                      rowPoint(1, 200)); // on the text: only stops
    EXPECT_FALSE(box->RowPlays(1));
    EXPECT_NE(player.Mode(), bsmPlay);

    TFormCutMusic cutter;
    // The box reaches the cutter through this global, which must be null again before the local
    // window is destroyed. Only EXPECT checks follow, so the reset below is always reached.
    FormCutMusic = &cutter;
    QTest::mouseClick(box->ListBoxMusic->viewport(), Qt::LeftButton, {}, rowPoint(1, -20));
    EXPECT_TRUE(cutter.isVisible());
    // Stands for an edit made by the user in the cutter.
    cutter.IsModified = true;
    const int before = modifications;
    cutter.hide();
    if (cutter.OnHide) cutter.OnHide();
    // Compared for growth, not for exactly one more, so it holds whether or not hide() has already
    // run the callback.
    EXPECT_GT(modifications, before);
    FormCutMusic = nullptr;
}

TEST_F(WizardMusic, MovesAndDeletionsAtTheEnds) {
    addThree();
    box->ListBoxMusic->setCurrentRow(2);
    EXPECT_FALSE(box->ButtonGoBottom->isEnabled());
    box->MoveMusic(1); // the last down: nothing
    EXPECT_EQ(tracks.GetTrack(2)->Title, QStringLiteral("C"));
    // The selection follows the moved track: A, B, C becomes A, C, B with row 1 selected.
    box->MoveMusic(-1);
    EXPECT_EQ(tracks.GetTrack(1)->Title, QStringLiteral("C"));
    EXPECT_EQ(box->ListBoxMusic->currentRow(), 1);
    box->ListBoxMusic->setCurrentRow(2);
    // Deleting B at row 2 leaves A, C, so the selection has to fall back from 2 to 1.
    box->DeleteMusic(); // the selected last: the new last is selected
    EXPECT_EQ(tracks.Count(), 2);
    EXPECT_EQ(box->ListBoxMusic->currentRow(), 1);
    box->ListBoxMusic->setCurrentRow(0);
    EXPECT_FALSE(box->ButtonGoTop->isEnabled());
}

TEST_F(WizardMusic, ClearingAsksFirstAndKeepsTheListsSettings) {
    addThree();
    // Set before both questions, so the values must outlast the refused clearing and the real one.
    tracks.Volume = 60;
    tracks.FadersStart = 1500;
    answer = IDNO;
    box->ClearMusic();
    EXPECT_EQ(tracks.Count(), 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], MSG_QUE_CLEAR_MUSIC);
    answer = IDYES;
    box->ClearMusic();
    EXPECT_EQ(tracks.Count(), 0);
    EXPECT_EQ(tracks.Volume, 60);
    EXPECT_EQ(tracks.FadersStart, 1500);
    // The box is never shown in this test, so isVisible would be false for every child;
    // isVisibleTo asks about the child's own state within the box.
    EXPECT_FALSE(box->ListBoxMusic->isVisibleTo(box.get()));
    EXPECT_TRUE(box->ButtonMusicLibrary->isVisibleTo(box.get()));
}

TEST_F(WizardMusic, VolumeAndFadesGoThroughTheFadersWindow) {
    addThree();
    // The window's handler does not touch this value, so saving must bring it back unchanged.
    records.FadersStart = 1000;
    // Installed before ShowFaders, because the modal window blocks that call until the handler
    // clicks Save.
    wctest::whenModalShown([](QWidget* w) {
        auto* window = qobject_cast<TFormFaders*>(w);
        if (!window) return false;
        window->TrackBarVolumeMusic->setValue(45);
        window->TrackBarVolumeRecords->setValue(80);
        window->ButtonSave->click();
        return true;
    });
    // Taken after addThree, whose additions have already raised the count.
    const int before = modifications;
    box->ShowFaders();
    EXPECT_EQ(tracks.Volume, 45);
    EXPECT_EQ(records.Volume, 80);
    EXPECT_EQ(records.FadersStart, 1000);
    EXPECT_GT(modifications, before);
}

TEST_F(WizardMusic, TimingToTheMusicShowsTheMusicsLengthAsTheShows) {
    addThree();
    // In seconds: 42 is shown as 0:00:42.
    box->TotalSlideShowDuration = 42;
    box->UpdateTracksDuration();
    EXPECT_TRUE(box->LabelMusicTime2->text().endsWith(QStringLiteral("0:00:42")));
    for (int i = 0; i < 3; ++i) { // three minutes of music in all
        tracks.GetTrack(i)->CutBegin = 0;
        // In milliseconds: 3 tracks of 60000 make 180000, shown as 0:03:00.
        tracks.GetTrack(i)->CutEnd = 60000;
    }
    answer = IDNO;
    box->SyncToMusic();
    EXPECT_FALSE(box->SyncMusic);
    answer = IDYES;
    box->SyncToMusic();
    EXPECT_TRUE(box->SyncMusic);
    EXPECT_EQ(box->LabelMusicTime1->text(), CAPTION_MUSIC_ALL_LENGTH + QStringLiteral(": 0:03:00"));
    // After the Yes, the show's time is the music's 0:03:00 and no longer the 0:00:42 set above.
    EXPECT_EQ(box->LabelMusicTime2->text(), CAPTION_AUDIO_PAGE_SHOW_TIME + QStringLiteral(": 0:03:00"));
}

} // namespace

namespace {
TEST_F(WizardMusic, ScreenshotOfTheBoxWithTracksAndEmpty) {
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get(), wctest::waitBoundMs()));
    // The condition ignores the picture and looks only at the button, which the empty box must
    // show.
    const QImage empty =
        wctest::grabWhen(*box, [&](const QImage&) { return box->ButtonMusicLibrary->isVisible(); });
    wctest::saveScreenshot(empty, QStringLiteral("WizardMusicEmpty"));
    addThree();
    box->ListBoxMusic->setCurrentRow(1);
    // The selected row's background is drawn.
    const QPoint selected = box->ListBoxMusic->viewport()->mapTo(box.get(), rowPoint(1, 150));
    // The whole box is grabbed, so the sampled point was first mapped from the list's viewport to
    // the box.
    const QImage shot = wctest::grabWhen(
        *box, [&](const QImage& s) { return QColor(s.pixel(selected)) == QColor(0xD3, 0xEB, 0xF5); });
    wctest::saveScreenshot(shot, QStringLiteral("WizardMusicTracks"));
    // Checked after the saving, so a wrong colour still leaves a picture to look at.
    EXPECT_EQ(QColor(shot.pixel(selected)), QColor(0xD3, 0xEB, 0xF5));
}
} // namespace
