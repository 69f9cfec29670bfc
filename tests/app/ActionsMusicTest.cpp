// The music page's commands on the hidden host window with a real scene and
// its whole-show history: each command leaves one undo record, undo brings
// the lists back, redo repeats it; fitting the slides to the music.
#include "ProjectTestSupport.h"

#include "../timeline/audio/AudioTestMedia.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsMusic.h"
#include "InterfaceTexts.h"
#include "TimeLineModel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

using projecttest::ProjectFixture;

// Adds short ways to fill a track list, to write it as one string and to read the history
// position, so a command can be judged by comparing strings and counts before and after it.
class MusicCommands : public ProjectFixture {
protected:
    TActionsMusic& music() { return *form->ActionsMusic; }
    TTrackList& tracks() { return timeLine().TrackList(); }

    // The track is left uncut, its end equal to its full length, and the list takes ownership of
    // it.
    void addTrack(TTrackList& List, const QString& Name, int64_t Length, int64_t Silence = 0) {
        auto track = std::make_unique<TMusicTrack>(&List);
        track->FileName = picture(Name); // any file: the commands never decode it
        track->Duration = track->CutEnd = Length;
        track->SilenceDuration = Silence;
        List.AddTrack(std::move(track), true);
    }
    // The list as the document would write it: each track's file, cut and silence.
    static QString text(const TTrackList& List) {
        // An uncut b.png of 2000 followed by 500 of silence reads "b.png|0|2000|500;". Order, cuts
        // and silences are thus all compared at once.
        QString out;
        for (int i = 0; i < List.Count(); ++i) {
            const TMusicTrack* t = List.GetTrack(i);
            out += QStringLiteral("%1|%2|%3|%4;")
                       .arg(QFileInfo(t->FileName).fileName())
                       .arg(t->CutBegin)
                       .arg(t->CutEnd)
                       .arg(t->SilenceDuration);
        }
        return out;
    }
    // Only the difference between two readings matters, since adding the pictures may already have
    // left records.
    int records() const { return form->ActionsProject->HistoryManager->HistoryIndex(); }
};

// Slides overlap by their transitions, so each one after the first adds its duration less the
// transition. For 60000 and ten slides that is 6000 + 9 * (7200 - 1200) = 60000, and for 5000 it
// is 500 + 9 * (600 - 100) = 5000.
TEST_F(MusicCommands, SyncFitsTheSlidesToTheMusic) {
    struct Case {
        int64_t total;
        int first, others, transition;
    } cases[] = {{60000, 6000, 7200, 1200}, {9000, 600, 900, 300}, {5000, 500, 600, 100}};
    addPictures(10);
    ASSERT_EQ(frames().Count(), 10);
    for (const Case& c : cases) {
        // Each case needs exactly one track, or the lengths would add up. The slides keep the
        // durations fitted in the previous case, so the result must not depend on what they were.
        tracks().Clear(false, false);
        addTrack(tracks(), QStringLiteral("a.png"), c.total - 1000, 1000); // silence counts
        // "No" changes nothing.
        const int before = records();
        // The answer is set before the call because the question comes up inside SyncMusic.
        answers = {IDNO};
        music().SyncMusic();
        EXPECT_EQ(records(), before);
        answers = {IDYES};
        music().SyncMusic();
        EXPECT_EQ(records(), before + 1) << c.total;
        EXPECT_EQ(frames().GetFrame(0)->Duration, c.first) << c.total;
        for (int i = 1; i < 10; ++i) {
            EXPECT_EQ(frames().GetFrame(i)->Duration, c.others) << c.total << " " << i;
            EXPECT_EQ(frames().GetFrame(i)->EffectDuration, c.transition) << c.total << " " << i;
        }
        expectFramesInStep();
    }
}

// Every row acts on b.png, the middle of three tracks. From there "up" and "to begin" end in the
// same place, as do "down" and "to end", so those rows expect the same text. After a copy only one
// of the two b.png entries carries the 500 of silence.
TEST_F(MusicCommands, EachTrackCommandUndoesAndRedoes) {
    struct Case {
        const char* name;
        std::function<void(TActionsMusic&)> run;
        QString after;
    } cases[] = {
        {"copy", [](TActionsMusic& m) { m.CopyMusic(true); },
         "a.png|0|1000|0;b.png|0|2000|500;b.png|0|2000|0;c.png|0|3000|0;"},
        {"to begin", [](TActionsMusic& m) { m.MoveMusicToBegin(true); },
         "b.png|0|2000|500;a.png|0|1000|0;c.png|0|3000|0;"},
        {"up", [](TActionsMusic& m) { m.MoveMusicToTop(true); },
         "b.png|0|2000|500;a.png|0|1000|0;c.png|0|3000|0;"},
        {"down", [](TActionsMusic& m) { m.MoveMusicToBottom(true); },
         "a.png|0|1000|0;c.png|0|3000|0;b.png|0|2000|500;"},
        {"to end", [](TActionsMusic& m) { m.MoveMusicToEnd(true); },
         "a.png|0|1000|0;c.png|0|3000|0;b.png|0|2000|500;"},
        {"clear", [](TActionsMusic& m) { m.ClearMusic(true); }, ""},
    };
    addPictures(1);
    addTrack(tracks(), QStringLiteral("a.png"), 1000);
    addTrack(tracks(), QStringLiteral("b.png"), 2000, 500);
    addTrack(tracks(), QStringLiteral("c.png"), 3000);
    const QString start = text(tracks());
    for (const Case& c : cases) {
        // Selected anew for each row, since the command and the undo before it may have moved the
        // selection.
        timeLine().SelectMusic(1);
        answers = {IDYES};
        const int before = records();
        c.run(music());
        EXPECT_EQ(records(), before + 1) << c.name;
        EXPECT_EQ(text(tracks()), c.after) << c.name;
        EXPECT_EQ(form->ListBoxMusic->count(), tracks().Count()) << c.name;
        project().Undo();
        EXPECT_EQ(text(tracks()), start) << c.name;
        project().Redo();
        EXPECT_EQ(text(tracks()), c.after) << c.name;
        // Puts the list back for the next row. The check after it is an ASSERT because every later
        // row would otherwise start from the wrong list.
        project().Undo();
        ASSERT_EQ(text(tracks()), start) << c.name;
    }
}

TEST_F(MusicCommands, CommandsThatCannotRunRecordNothing) {
    addPictures(1);
    addTrack(tracks(), QStringLiteral("a.png"), 1000);
    addTrack(tracks(), QStringLiteral("b.png"), 2000);
    const QString start = text(tracks());
    const int before = records();
    // The first track has nowhere to go up and the last nowhere to go down, so all four moves must
    // leave both the list and the history alone.
    timeLine().SelectMusic(0);
    music().MoveMusicToBegin(true);
    music().MoveMusicToTop(true);
    timeLine().SelectMusic(1);
    music().MoveMusicToEnd(true);
    music().MoveMusicToBottom(true);
    answers = {IDNO};
    music().ClearMusic(true);
    // The voice list is empty: nothing to ask.
    music().ClearMusic(false);
    // The one question comes from clearing the filled music list, which was answered "No". The
    // moves ask nothing.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(text(tracks()), start);
}

TEST_F(MusicCommands, UnreadableFilesAreListedInOneMessage) {
    // Borrows the folder of the fixture's pictures for the sound file; x.png only serves to find
    // it.
    const QString tone =
        QFileInfo(picture(QStringLiteral("x.png"))).dir().filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(audiotest::makeTone(tone, 2));
    const QString bad = picture(QStringLiteral("bad.png")); // a picture is no sound
    const QStringList titles = {QStringLiteral("Tone")};
    // Only good files: no message.
    EXPECT_TRUE(board().AddTracks({tone}, &titles, true));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(tracks().Count(), 1);
    EXPECT_EQ(tracks().GetTrack(0)->Title, QStringLiteral("Tone"));
    // Two seconds of tone give a cut end of about 2000 milliseconds. The tolerance allows for a
    // decoded length that is not exact.
    EXPECT_NEAR(double(tracks().GetTrack(0)->CutEnd), 2000, 50);
    EXPECT_EQ(form->ListBoxMusic->count(), 1);
    // A bad file after the message and an empty line; the good one still added.
    EXPECT_TRUE(board().AddTracks({bad, tone}, nullptr, false));
    // The bad file stands first, so the tone after it shows that one failure does not end the
    // loop. The last argument, false here, sends the tracks to the voice list instead of the music
    // list.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], MSG_ERR_NOT_ADD_MUSIC + QStringLiteral("\n\n") + bad);
    EXPECT_EQ(timeLine().RecordsTrackList().Count(), 1);
    // With no files given nothing is added, and the result is false.
    EXPECT_FALSE(board().AddTracks({}, nullptr, true));
}

TEST_F(MusicCommands, DeleteTrackWithABadIndexOnlyMarksModified) {
    addTrack(tracks(), QStringLiteral("a.png"), 1000);
    // The nearest indexes outside a list of one: just below the first and just past the last. The
    // flag is cleared in each pass, or the second would only see what the first had set.
    for (int index : {-1, 1}) {
        project().IsModified = false;
        board().DeleteTrack(index, true);
        EXPECT_TRUE(project().IsModified) << index;
        EXPECT_EQ(tracks().Count(), 1) << index;
    }
    board().DeleteTrack(0, true);
    EXPECT_EQ(tracks().Count(), 0);
    EXPECT_EQ(form->ListBoxMusic->count(), 0);
}

TEST_F(MusicCommands, StatusBarCountsTheSlides) {
    addPictures(10);
    QLabel* name = form->StatusPanels[0];
    QLabel* count = form->StatusPanels[1];
    // Selection counts from 0 and the bar from 1, so index 2 is shown as slide 3.
    select({2});
    board().UpdateStatusBar(true);
    EXPECT_EQ(count->text(), QStringLiteral("Слайд 3 из 10"));
    // The name panel is fitted to its text plus 16 pixels, so its width has to follow whenever the
    // text changes.
    EXPECT_EQ(name->width(), name->fontMetrics().horizontalAdvance(name->text()) + 16);
    EXPECT_FALSE(name->text().isEmpty());
    select({});
    board().UpdateStatusBar(false);
    EXPECT_EQ(count->text(), QStringLiteral("Всего слайдов 10"));
    // Nothing changed: the panel is left alone.
    count->clear();
    // Emptying the label by hand makes a skipped write visible: had the bar been written again,
    // the total would be back.
    board().UpdateStatusBar(false);
    EXPECT_TRUE(count->text().isEmpty());
}
