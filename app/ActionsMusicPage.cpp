// The music page of the host window: the track commands with their undo
// records, and the page's list boxes, buttons and labels kept in step.
#include "ActionsMusic.h"
#include "MusicTrackRow.h"
#include "TrackListFaders.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "BassPlaylist.h"
#include "CommonUtils.h"
#include "InterfaceTexts.h"
#include "MainForm.h"
#include "ProjectHost.h"
#include "TimeLineModel.h"
#include "TimeLineV21.h"
#include "VeyMessageDialog.h"

#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "ControlArt.h"
#include "DlgAudioRecord.h"
#include "DlgCutMusic.h"
#include "DlgMusicLibrary.h"
#include "FileDialogFilter.h"
#include "ImageButton.h"
#include "Localization.h"
#include "MusicHints.h"
#include "ProgramFolder.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "TimeLineLayerTracks.h"
#include "VeyAppDataUtils.h"
#include "VeyCategorysPanel.h"
#include "VolumeMapControl.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>

namespace {
// Null when there is no main window, so callers test the result before touching the project.
TActionsProject* musicProject() {
    return MainForm ? MainForm->ActionsProject : nullptr;
}
void musicModified() {
    if (TActionsProject* p = musicProject()) p->IsModified = true;
}
// Without a project or an installed message prompt the answer is IDNO. Callers go on only with
// IDYES, so a command that has to ask does nothing when it cannot ask.
int askMusic(const QString& Text) {
    TActionsProject* p = musicProject();
    return p && p->Prompts.MessageBox ? p->Prompts.MessageBox(Text, MB_YESNO | MB_ICONQUESTION) : IDNO;
}
void repaintMusicTimeLine() {
    if (MainForm && MainForm->TimeLine) MainForm->TimeLine->InvalidateComponent(false);
}
// Null when there is no window or the box is not set; callers check the pointer before using it.
QListWidget* musicListBox(bool IsMusic) {
    if (!MainForm) return nullptr;
    return IsMusic ? MainForm->ListBoxMusic : MainForm->ListBoxRecords;
}
// Zero stands both for a missing timeline and for a timeline without frames, so callers can treat
// the two alike and use the timeline freely once the count is above zero.
int musicFrameCount() {
    return MainForm && MainForm->TimeLine ? MainForm->TimeLine->FrameList().Count() : 0;
}
} // namespace

// Runs Change as one undoable step. The record is added first because it has to hold the state
// before the change. Without a history manager Change still runs, just without a record.
void TActionsMusic::recorded(int Type, const std::function<void()>& Change) {
    THistorySlideShowManager* history = musicProject() ? musicProject()->HistoryManager.get() : nullptr;
    if (history) {
        history->AddRecord(THistorySlideShowRecordType(Type));
        // The lock comes after AddRecord and stays on while Change runs, so it covers whatever the
        // change calls in turn.
        history->Lock();
    }
    try {
        Change();
    } catch (...) {
        // A change that throws must not leave the history locked for later commands, so the lock
        // is released before the exception goes on to the caller.
        if (history) history->Unlock();
        throw;
    }
    if (history) history->Unlock();
}

// The track list's own last selection comes first, and the list box is asked only when there are
// no frames. The result is either a valid index into the list or -1, so callers can pass it to
// GetTrack after testing for a negative value.
int TActionsMusic::SelectedIndex(bool IsMusic) const {
    const TTrackList* tracks = list(IsMusic);
    if (!tracks) return -1;
    int index = tracks->LastSelectIndex();
    // Without slides the list box keeps the selection.
    if (index == -1 && musicFrameCount() == 0 && tracks->Count() > 0)
        if (QListWidget* box = musicListBox(IsMusic)) index = box->currentRow();
    // The range check also catches an index left over from a longer list: with 3 tracks, index 3
    // becomes -1. A null list has already given -1, so a result of 0 or more also proves that the
    // list exists.
    return index >= 0 && index < tracks->Count() ? index : -1;
}

// Fits the slide times to the total length of the music. It overwrites the durations and
// transitions of all frames, so it asks first and does nothing when there is no music or no slide.
void TActionsMusic::SyncMusic() {
    ProjectHost::PauseIfPlaying();
    if (!FSources.Music || FSources.Music->Count() == 0 || musicFrameCount() == 0) return;
    if (askMusic(MSG_QUE_MUSIC_SYNC_TEXT_1 + QStringLiteral("\n\n") + MSG_QUE_MUSIC_SYNC_TEXT_2) != IDYES)
        return;
    recorded(thssrtStandard, [this] {
        TFrameList& frames = MainForm->TimeLine->FrameList();
        // The first slide has a length of its own and the others share one; the transition length
        // is the same for all of them.
        const ShowAudio::TSyncLengths lengths =
            ShowAudio::SyncLengths(FSources.Music->GetAllTimeLength(true), frames.Count());
        for (int i = 0; i < frames.Count(); ++i) {
            TFrame* frame = frames.GetFrame(i);
            frame->Duration = i == 0 ? lengths.First : lengths.Others;
            frame->EffectDuration = lengths.Transition;
        }
        // The refreshes come after the loop because they must see the new durations of all frames,
        // not a half-updated timeline.
        if (MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->UpdateTimeFromTimeLine();
        if (MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->ChangeTrackBar(true);
        musicModified();
        UpdateComponents(false);
        FillVolumeMapAll();
    });
}

void TActionsMusic::ClearMusic(bool IsMusic) {
    // The preview is closed before the checks, so it stops even when the list is empty or the user
    // answers no.
    PlayPauseMusic(IsMusic, true);
    TTrackList* tracks = list(IsMusic);
    if (!tracks || tracks->Count() == 0) return;
    if (askMusic(IsMusic ? MSG_QUE_CLEAR_MUSIC : MSG_QUE_CLEAR_RECORDS) != IDYES) return;
    recorded(thssrtOnlyTracks, [&] {
        // The selection is dropped while its tracks still exist, so the timeline is not left with
        // an index into a list that has just been emptied.
        if (MainForm && MainForm->TimeLine) MainForm->TimeLine->DeselectTracks();
        tracks->Clear(false, !IsMusic);
        if (QListWidget* box = musicListBox(IsMusic)) box->clear();
        musicModified();
        UpdateComponents(false);
        FillVolumeMapAll();
    });
}

// Puts a duplicate directly behind the selected track and selects it: copying track 2 gives a new
// track 3, and the old track 3 becomes 4.
void TActionsMusic::CopyMusic(bool IsMusic) {
    PlayPauseMusic(IsMusic, true);
    const int index = SelectedIndex(IsMusic);
    if (index < 0) return;
    TTrackList* tracks = list(IsMusic);
    recorded(thssrtOnlyTracks, [&] {
        auto copy = std::make_unique<TMusicTrack>(tracks);
        copy->Assign(tracks->GetTrack(index));
        // Assign brings over the source's silence as well; the copy starts without it.
        copy->SilenceDuration = 0;
        // The move hands ownership of the copy to the track list; the local pointer must not be
        // used after this.
        tracks->InsertTrack(index + 1, std::move(copy), true);
        if (MainForm && MainForm->TimeLine) {
            if (IsMusic)
                MainForm->TimeLine->SelectMusic(index + 1);
            else
                MainForm->TimeLine->SelectRecord(index + 1);
        }
        // The order matters: UpdateListBoxs adds the missing row, and only then can
        // UpdateComponents make the row of the new track current.
        UpdateListBoxs();
        UpdateComponents(false);
        FillVolumeMapAll();
        musicModified();
    });
}

// Shared body of the four move commands. Callers work out Allowed and To from the selection; the
// index is read again here after the preview is closed. The refresh below the move runs even when
// nothing moved.
void TActionsMusic::moveTrack(bool IsMusic, bool Allowed, int To) {
    PlayPauseMusic(IsMusic, true);
    const int index = SelectedIndex(IsMusic);
    if (Allowed && index >= 0)
        recorded(thssrtOnlyTracks, [&] {
            list(IsMusic)->MoveTrack(index, To);
            musicModified();
            UpdateComponents(false);
        });
    FillVolumeMapAll();
    repaintMusicTimeLine();
    if (QListWidget* box = musicListBox(true)) box->viewport()->update();
}

// An index above 0 rules out both the first track, which has nowhere to go, and -1 for no
// selection.
void TActionsMusic::MoveMusicToBegin(bool IsMusic) {
    moveTrack(IsMusic, SelectedIndex(IsMusic) > 0, 0);
}
// Moves one step towards the start, so track 2 goes to 1. Without a selection To would be -2, but
// Allowed is false then and To is not used.
void TActionsMusic::MoveMusicToTop(bool IsMusic) {
    moveTrack(IsMusic, SelectedIndex(IsMusic) > 0, SelectedIndex(IsMusic) - 1);
}
// Moves one step towards the end. With 3 tracks, index 1 passes the test and goes to 2, while
// index 2 fails it because 2 < 2 is false. The test for a negative index comes first, so a missing
// list is not read.
void TActionsMusic::MoveMusicToBottom(bool IsMusic) {
    const int index = SelectedIndex(IsMusic);
    moveTrack(IsMusic, index >= 0 && index < list(IsMusic)->Count() - 1, index + 1);
}
void TActionsMusic::MoveMusicToEnd(bool IsMusic) {
    const int index = SelectedIndex(IsMusic);
    // Count() - 1 is the last position after the move: with 4 tracks, a selected track 1 ends up
    // as track 3.
    moveTrack(IsMusic, index >= 0 && index < list(IsMusic)->Count() - 1, list(IsMusic)->Count() - 1);
}

// The timeline holds the selection, so it is set there first and UpdateComponents then reads it
// back into the list boxes and buttons.
void TActionsMusic::SelectMusic(int Index, bool IsMusic) {
    PlayPauseMusic(IsMusic, true);
    if (MainForm && MainForm->TimeLine) {
        if (IsMusic)
            MainForm->TimeLine->SelectMusic(Index);
        else
            MainForm->TimeLine->SelectRecord(Index);
    }
    UpdateComponents(false);
}

// With Pause set it just closes the preview, which is how most commands here begin, and IsMusic
// has no effect. Without it, it works as a switch for the selected track: start it, or close the
// player if that file is already playing.
void TActionsMusic::PlayPauseMusic(bool IsMusic, bool Pause) {
    ProjectHost::PauseIfPlaying();
    TBassPlayer* player = FSources.Simple;
    if (!player) return;
    if (Pause) {
        player->Close();
    } else if (const int index = SelectedIndex(IsMusic); index >= 0) {
        const TMusicTrack* track = list(IsMusic)->GetTrack(index);
        if (player->Mode() != bsmPlay || player->FileName() != track->FileName) {
            player->ClearParams();
            // The row number in Tag and the list box in UserData are what RowPlays later compares
            // to find the playing row. The file name alone could not tell two tracks with the same
            // file apart.
            player->setProperty("Tag", index);
            player->SetFileName(track->FileName);
            if (player->Open() != 0) player->Play();
            player->UserData = musicListBox(IsMusic);
        } else {
            player->Close();
        }
    }
    // Both boxes are repainted because the preview may have moved from a row of one list to a row
    // of the other.
    for (bool music : {true, false})
        if (QListWidget* box = musicListBox(music)) box->viewport()->update();
}

// Evens out the number of rows and tracks. The rows carry no text, since the delegate draws each
// one from its track, so only the count has to match. Call it before UpdateComponents when tracks
// were added or removed, as that method sets the current row and reads the row count.
void TActionsMusic::UpdateListBoxs() {
    if (FSources.Simple) FSources.Simple->Close();
    for (bool music : {true, false}) {
        QListWidget* box = musicListBox(music);
        const TTrackList* tracks = list(music);
        if (!box || !tracks) continue;
        while (box->count() < tracks->Count())
            box->addItem(QString());
        // Surplus rows go from the end: 5 rows for 3 tracks lose the last two. takeItem gives the
        // item to the caller, so it has to be deleted here.
        while (box->count() > tracks->Count())
            delete box->takeItem(box->count() - 1);
    }
    if (MainForm && MainForm->TimeLine) MainForm->TimeLine->Resize();
}

// Brings the selection, buttons, labels and empty-list look of the page into line with the two
// lists. SelectActivePage also turns the category panel to the list that has a selection;
// TimeLineChangeTracks asks for that, the commands pass false.
void TActionsMusic::UpdateComponents(bool SelectActivePage) {
    if (!MainForm) return;
    TMainForm& f = *MainForm;
    const bool hasSlides = musicFrameCount() > 0;
    // One row for music and one for voice lets a single loop apply the same rules to both; a null
    // button or label is skipped.
    struct TPageRow {
        bool music;
        QPushButton *del, *up, *down, *clear;
        QLabel* label;
    } rows[] = {{true, f.ButtonDelMusic, f.ButtonMoveMusic1, f.ButtonMoveMusic2, f.ButtonClearMusic,
                 f.LabelMusicTime},
                {false, f.ButtonDelRecord, f.ButtonMoveRecord1, f.ButtonMoveRecord2, f.ButtonClearRecords,
                 f.LabelRecordsTime}};
    for (const TPageRow& row : rows) {
        QListWidget* box = musicListBox(row.music);
        const TTrackList* tracks = list(row.music);
        if (!box || !tracks) continue;
        // With slides the timeline decides which row is current, and a timeline index of -1 clears
        // it. Without slides the box keeps its own row, which SelectedIndex then falls back on.
        if (hasSlides) box->setCurrentRow(row.music ? f.TimeLine->TrackIndex() : f.TimeLine->RecordIndex());
        const int index = box->currentRow();
        const int count = box->count();
        // Category 0 is music and 1 is voice, the order in which ConnectPage adds them. If both
        // boxes have a current row, the voice pass comes second and its category stays selected.
        if (SelectActivePage && index >= 0 && f.CategoriesTracksList) {
            TVeyCategoryItems& items = f.CategoriesTracksList->VeyCategoryItems();
            const int category = row.music ? 0 : 1;
            // SetSelection runs the panel's change handler, which calls UpdateComponents(false).
            // The false is what stops the two from calling each other again.
            if (category < items.Count()) f.CategoriesTracksList->SetSelection(items.GetItem(category));
            f.CategoriesTracksList->update();
        }
        box->setVisible(count > 0);
        // The limits match those of the move commands. With 3 rows, row 0 can only go down, row 1
        // both ways and row 2 only up; with no current row all three buttons are off.
        if (row.del) row.del->setEnabled(index >= 0);
        if (row.up) row.up->setEnabled(index > 0);
        if (row.down) row.down->setEnabled(index >= 0 && index < count - 1);
        if (row.clear) row.clear->setEnabled(count > 0);
        if (row.label)
            row.label->setText((row.music ? CAPTION_MUSIC_ALL_LENGTH : CAPTION_RECORDS_ALL_LENGTH) +
                               QStringLiteral(": ") +
                               MsToTimeText(tracks->GetAllTimeLength(true), false, true, true));
    }
    // A missing box counts as empty, so the big add buttons still appear.
    const bool musicEmpty = !f.ListBoxMusic || f.ListBoxMusic->count() == 0;
    const bool recordsEmpty = !f.ListBoxRecords || f.ListBoxRecords->count() == 0;
    if (f.ButtonMusicLibrary) f.ButtonMusicLibrary->setVisible(musicEmpty);
    if (f.ButtonAddMusicFromFile) f.ButtonAddMusicFromFile->setVisible(musicEmpty);
    if (f.ButtonAddRecordBig) f.ButtonAddRecordBig->setVisible(recordsEmpty);
    // Same needs as SyncMusic, which returns without a word when there is no music or no slide.
    if (f.ButtonMusicSync) f.ButtonMusicSync->setEnabled(!musicEmpty && hasSlides);
    // Until the faders window is there its button stays off.
    if (f.ButtonMusicFaders) f.ButtonMusicFaders->setEnabled(FadersWindow && !(musicEmpty && recordsEmpty));
    if (f.TimeLine) f.TimeLine->Resize();
    // The property remembers the look last painted, so the panel repaints only on a change between
    // empty and filled. An unset property reads as false, the filled look.
    if (f.PanelBoxMusic && f.PanelBoxMusic->property("EmptyLook").toBool() != musicEmpty) {
        f.PanelBoxMusic->setProperty("EmptyLook", musicEmpty);
        f.PanelBoxMusic->update();
    }
}

// ---- adding, replacing, removing ---------------------------------------------------

namespace {
void sendMusicEvent(const QString& Value) {
    if (ActionsTracking) ActionsTracking->SendValueEvent(QStringLiteral("AdMusic"), Value);
}

bool musicBlackSkin() {
    return ActionsSkins && ActionsSkins->IsBlackSkin();
}

// The length of File through Player (0 when it does not open); the player is closed again.
int64_t musicFileLength(TBassPlayer& Player, const QString& File) {
    Player.ClearParams();
    Player.SetFileName(File);
    const int64_t length = Player.Open() != 0 ? Player.Length() : 0;
    Player.Close();
    return length;
}
} // namespace

QStringList TActionsMusic::chooseMusicFiles(bool ManyFiles) {
    // When set, this callback takes the place of the dialog, and its answer is returned as it is.
    if (OpenMusicFiles) return OpenMusicFiles(ManyFiles);
    if (!MainForm) return {};
    TFileDialogSlot& slot = MainForm->OpenDialogMusic;
    // The filter is the one the interface language set, with every format the
    // player reads.
    QFileDialog* dialog = slot.get();
    // No dialog and a cancelled dialog both give an empty list, so callers need just one test.
    if (!dialog) return {};
    dialog->setDefaultSuffix(QStringLiteral("mp3"));
    // Single selection only for the one call that replaces a track.
    dialog->setFileMode(ManyFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList files = dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    // The dialog object is kept and used again, so the mode goes back to several files after a
    // single-file call.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    return files;
}

// Common end of the ways to add files, with one undo record for the whole batch. The result says
// whether the list box has rows afterwards, so rows from before the call count too.
bool TActionsMusic::addFiles(const QStringList& Files, const QStringList* Titles, bool IsMusic) {
    if (Files.isEmpty() || !MainForm || !MainForm->ActionsStoryBoard) return false;
    recorded(thssrtOnlyTracks, [&] { MainForm->ActionsStoryBoard->AddTracks(Files, Titles, IsMusic); });
    QListWidget* box = musicListBox(IsMusic);
    const bool filled = box && box->count() > 0;
    // The hints teach music: cutting it and its volume points.
    if (IsMusic && filled) ShowAfterAddMusic();
    UpdateComponents(false);
    return filled;
}

void TActionsMusic::AddMusic(bool IsMusic) {
    PlayPauseMusic(true, true);
    const QStringList files = chooseMusicFiles(true);
    // A cancelled choice ends here, before an undo record is made or an event is sent.
    if (files.isEmpty()) return;
    addFiles(files, nullptr, IsMusic);
    sendMusicEvent(IsMusic ? QStringLiteral("File") : QStringLiteral("FileVoice"));
}

// A single file by name goes in as music, without a title of its own.
void TActionsMusic::AddMusic(const QString& FileName) {
    PlayPauseMusic(true, true);
    addFiles({FileName}, nullptr, true);
}

bool TActionsMusic::AddMusic(const QStringList& Files, const QStringList* Titles, bool IsMusic) {
    PlayPauseMusic(true, true);
    return addFiles(Files, Titles, IsMusic);
}

TFormMusicLibraryParams TActionsMusic::MusicLibraryParams() const {
    return ProgramMusicLibraryParams(FSources.Simple);
}

void TActionsMusic::AddMusicFromLibrary(QWidget* OwnerForm) {
    PlayPauseMusic(true, true);
    QStringList files, titles;
    // A result other than 1 means nothing was chosen. On 1, files and titles have been filled
    // together and are passed on as a pair.
    if (ShowMusicLibraryDialog(OwnerForm, MusicLibraryParams(), files, titles) != 1) return;
    AddMusic(files, &titles, true);
    sendMusicEvent(QStringLiteral("Library"));
}

// Records a voice track through the callback or the dialog, then adds the file if it can be read.
// A cancelled recording leaves file empty and falls through to the refresh at the end.
void TActionsMusic::AddRecordAudio() {
    PlayPauseMusic(true, true);
    if (!FSources.Records) return;
    // The name is chosen against the voice tracks already in the list, so the suggestion does not
    // repeat one of them.
    const QString name = ShowAudio::FreeRecordName(CAPTION_DEF_REC_NAME, *FSources.Records);
    QString file;
    if (RecordAudio) {
        file = RecordAudio(name);
    } else {
        TFormAudioRecord dialog(MainForm);
        // The dialog borrows the same player as the preview, one reason why the preview is closed
        // at the start.
        dialog.SetBassPlayer(FSources.Simple);
        dialog.DefaultFileName = name;
        if (dialog.ButtonSave) dialog.ButtonSave->setText(CAPTION_ADD_REC_TO_PROJECT);
        if (dialog.exec() == QDialog::Accepted) file = dialog.RecordFileName;
    }
    // Only a recording the player can read becomes a voice track.
    if (!file.isEmpty() && musicFileLength(*PlayerForMusic->BassPlayer(), file) > 0 && MainForm &&
        MainForm->ActionsStoryBoard) {
        recorded(thssrtOnlyTracks, [&] { MainForm->ActionsStoryBoard->AddTrack(file, false); });
        sendMusicEvent(QStringLiteral("Voice"));
    }
    UpdateComponents(false);
}

// Puts another file into the selected track and keeps its place in the list. The file is measured
// before the undo record is made, so a cancelled choice or an unreadable file changes nothing and
// leaves no record.
void TActionsMusic::ReplaceMusic(bool IsMusic) {
    PlayPauseMusic(true, true);
    const int index = SelectedIndex(IsMusic);
    if (index < 0) return;
    const QStringList files = chooseMusicFiles(false);
    if (files.isEmpty()) return;
    PlayerForMusic->Close();
    const int64_t length = musicFileLength(*PlayerForMusic->BassPlayer(), files.first());
    if (length <= 0) return;
    // Like every other track command, a replace can be undone.
    recorded(thssrtOnlyTracks, [&] {
        TMusicTrack* track = list(IsMusic)->GetTrack(index);
        track->FileName = files.first();
        track->Duration = length;
        // The old cut belonged to the old file, so the new one is used whole: for a length of
        // 180000, the cut runs from 0 to 180000.
        track->CutBegin = 0;
        track->CutEnd = length;
    });
    // The number of rows stays the same here; the call still closes the preview player and lets
    // the timeline lay itself out for the new length.
    UpdateListBoxs();
    UpdateComponents(false);
    FillVolumeMapAll();
    repaintMusicTimeLine();
    musicModified();
}

// Unlike ClearMusic it does not ask first; the undo record is the way back. The index is read
// before the record and passed by value to the delete.
void TActionsMusic::RemoveMusic(bool IsMusic) {
    PlayPauseMusic(true, true);
    const int index = SelectedIndex(IsMusic);
    if (index < 0 || !MainForm || !MainForm->ActionsStoryBoard) return;
    recorded(thssrtOnlyTracks, [&] { MainForm->ActionsStoryBoard->DeleteTrack(index, IsMusic); });
    UpdateComponents(false);
    repaintMusicTimeLine();
}

// ---- cutting, volume and fades -----------------------------------------------------

void TActionsMusic::ShowCutForm(bool IsMusic) {
    PlayPauseMusic(true, true);
    const int index = SelectedIndex(IsMusic);
    if (index < 0 || !MainForm || !FormCutMusic) return;
    // The cut window works on page 4, so that page is brought up and laid out before the window
    // starts.
    if (MainForm->ActivePage() != 4) {
        MainForm->SetActivePage(4);
        MainForm->LayoutPage(4);
    }
    // Set before the window starts, so the handler is in place whenever it hides.
    FormCutMusic->OnHide = [this] { OnHideCutForm(); };
    // The window gets the track itself, not a copy, and calls beforeSaveCutTrack for the undo
    // record. The voice list is passed only when a voice track is cut; for music that argument is
    // null.
    FormCutMusic->StartCutMusic(
        musicListBox(IsMusic), list(IsMusic)->GetTrack(index), IsMusic ? nullptr : FSources.Records,
        FSources.Simple, [this] { beforeSaveCutTrack(); }, musicBlackSkin());
}

// Does not go through recorded(), because the change happens after this call returns and there
// would be no place here to release the lock.
void TActionsMusic::beforeSaveCutTrack() {
    // The cut window writes the track itself: only the record of the state before.
    if (TActionsProject* p = musicProject())
        if (p->HistoryManager) p->HistoryManager->AddRecord(thssrtOnlyTracks);
}

// The cut may have changed the length of the track, so the total time label and the volume map are
// worked out again.
void TActionsMusic::OnHideCutForm() {
    UpdateComponents(false);
    FillVolumeMapAll();
    musicModified();
}

void TActionsMusic::ShowFormFaders() {
    ProjectHost::PauseIfPlaying();
    if (!FadersWindow || !FSources.Music || !FSources.Records) return;
    // The window edits this set of values, not the tracks. If it returns false the set is dropped
    // and both lists stay as they were.
    TMusicFaders values = FadersOfLists(*FSources.Music, *FSources.Records);
    if (!FadersWindow(values)) return;
    recorded(thssrtOnlyTracks, [&] {
        WriteFadersToLists(values, *FSources.Music, *FSources.Records);
        FillVolumeMapAll();
        musicModified();
    });
    FillVolumeMapAll();
    repaintMusicTimeLine();
}

// ---- the music volume of the selected slides ---------------------------------------

namespace ShowAudio {
// Sorts a volume into the menu's three levels: 1 for maximum, 2 for middle, 3 for minimum. So 30
// gives 3, 31 and 74 give 2, 75 and 100 give 1. Values outside 0 to 100 give 0, which
// GetVolumeSlideID treats as no level.
int VolumeSlideLevel(int Volume) {
    if (Volume < 0 || Volume > 100) return 0;
    if (Volume <= 30) return 3;
    if (Volume <= 74) return 2;
    return 1;
}

// Each value lies inside the range of its own level, so VolumeSlideLevel turns it back into the
// same number: 2 gives 50 and back 2, 3 gives 10 and back 3. Any other level gives 100.
int VolumeOfLevel(int Level) {
    return Level == 2 ? 50 : Level == 3 ? 10 : 100;
}
} // namespace ShowAudio

namespace {
// The slides of the selected frames.
std::vector<TSlide*> selectedMusicSlides() {
    // The pointers belong to the frames and are meant for use at once. Frames without a slide are
    // left out, so callers can use each entry without a null test.
    std::vector<TSlide*> slides;
    if (!MainForm || !MainForm->TimeLine) return slides;
    TFrameList& frames = MainForm->TimeLine->FrameList();
    for (int i = 0; i < frames.Count(); ++i)
        if (TFrame* frame = frames.GetFrame(i); frame->Select() && frame->DataPointer)
            slides.push_back(frame->DataPointer);
    return slides;
}
} // namespace

// Finds the level shared by all selected slides, or -1 when there is no selection, a slide is
// muted or the levels differ. UpdateMusicVolumeItems uses it to decide which menu item is checked.
int TActionsMusic::GetVolumeSlideID() const {
    const std::vector<TSlide*> slides = selectedMusicSlides();
    if (slides.empty()) return -1;
    const bool hasMusic = FSources.Music && FSources.Music->Count() > 0;
    const bool hasRecords = FSources.Records && FSources.Records->Count() > 0;
    int common = 0;
    for (TSlide* slide : slides) {
        const TSlideAudio defaults;
        // A slide without audio settings of its own is judged by the default ones, and nothing is
        // written to it.
        const TSlideAudio& audio = slide->AudioParams ? *slide->AudioParams : defaults;
        if (audio.MusicMute || audio.RecordsMute) return -1;
        const int music = ShowAudio::VolumeSlideLevel(audio.MusicVolume);
        const int records = ShowAudio::VolumeSlideLevel(audio.RecordsVolume);
        int level = 0;
        // When both lists have tracks, both volumes must agree: music 100 and voice 50 are levels
        // 1 and 2, so the result is -1. With music only, the voice volume is ignored and the same
        // slide gives 1.
        if (hasMusic && hasRecords)
            level = music == records ? music : 0;
        else
            level = hasMusic ? music : records;
        // In common, 0 means that no slide has been judged yet. The first slide sets it and each
        // later one must match.
        if (level == 0 || (common != 0 && common != level)) return -1;
        common = level;
    }
    return common;
}

// Writes one volume to both music and voice and lifts both mutes, so GetVolumeSlideID afterwards
// reads the chosen level back.
void TActionsMusic::SetVolumeSlide(int VolumeID) {
    const std::vector<TSlide*> slides = selectedMusicSlides();
    if (slides.empty()) return;
    const int volume = ShowAudio::VolumeOfLevel(VolumeID);
    recorded(thssrtStandard, [&] {
        for (TSlide* slide : slides) {
            // Settings are created when a slide first gets a volume of its own; until then the
            // pointer is null.
            if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
            TSlideAudio& audio = *slide->AudioParams;
            audio.MusicMute = audio.RecordsMute = false;
            audio.MusicVolume = audio.RecordsVolume = volume;
        }
        musicModified();
    });
    // The volume map is built from the slides' new settings, so it is filled after the loop has
    // reached all of them.
    FillVolumeMapAll();
}

void TActionsMusic::UpdateMusicVolumeItems() {
    // A result of -1 matches none of the three, so all the checks go off. setChecked does not emit
    // triggered, so this refresh does not run SetVolumeSlide.
    const int level = GetVolumeSlideID();
    for (int i = 0; i < 3; ++i) {
        if (ItemMusicVolumeMax[i]) ItemMusicVolumeMax[i]->setChecked(level == 1);
        if (ItemMusicVolumeMidle[i]) ItemMusicVolumeMidle[i]->setChecked(level == 2);
        if (ItemMusicVolumeMin[i]) ItemMusicVolumeMin[i]->setChecked(level == 3);
    }
}

// ---- volume points from the timeline's tracks menu ---------------------------------

TTimeLineLayerTracks* TActionsMusic::menuRow() const {
    // Finds the timeline row the tracks menu was opened on. Null in any mode but the timeline one,
    // or when no list opened the menu; callers then leave the volume points alone.
    if (!MainForm || !MainForm->TimeLine || MainForm->TimeLine->Mode() != TTimeLineV21::tlmTimeLine)
        return nullptr;
    auto* block = dynamic_cast<TTimeLineBlock*>(MainForm->TimeLine->TimeLineBlock());
    TTrackList* tracks = MainForm->TimeLine->SenderTracksMenu();
    return block && tracks ? block->RowOf(tracks) : nullptr;
}

void TActionsMusic::AddVolumePoint() {
    TTimeLineLayerTracks* row = menuRow();
    if (!row) return;
    // The start value of -1 stays in place when the position hits no track, and the test below
    // then ends the command.
    int index = -1;
    int64_t time = 0;
    row->GetTrackFromPos(MainForm->TimeLine->SenderMusicMenuLastMousePos(), index, time);
    TTrackList* tracks = row->Tracks();
    if (index < 0 || time < 0 || index >= tracks->Count()) return;
    musicModified();
    recorded(thssrtStandard, [&] { tracks->GetTrack(index)->VolumeMapControl.AddDefPoint(time); });
    MainForm->TimeLine->Resize();
}

void TActionsMusic::DelVolumePoint() {
    TTimeLineLayerTracks* row = menuRow();
    if (!row) return;
    TTrackList* tracks = row->Tracks();
    // The point to delete is the one the row last remembered. Both numbers are checked, since the
    // track list may have become shorter since then.
    const int track = row->LastSoundMarkerTrack, marker = row->LastSoundMarkerIndex;
    if (track < 0 || track >= tracks->Count() || marker < 0) return;
    musicModified();
    recorded(thssrtStandard, [&] { tracks->GetTrack(track)->VolumeMapControl.DelPoint(marker); });
    // Points behind the deleted one move up, so the remembered number would now name another point
    // or none; forgetting it keeps a second delete from acting on it.
    row->ClearLastSoundMarkerInfo();
    MainForm->TimeLine->Resize();
}

// ---- the audio popup and the list boxes --------------------------------------------

bool TActionsMusic::fromTimeLine(QObject* Sender) const {
    // A list box as sender gives false, which keeps the volume point items out of the menu on the
    // music page.
    return MainForm && Sender && Sender == MainForm->TimeLine;
}

// One popup serves both lists and the timeline. This sets what is shown and enabled for the given
// list, and leaves the list's kind in the items' Tag for the commands.
void TActionsMusic::UpdatePopupMenu(QObject* Sender, bool ForMusic) {
    if (!MainForm) return;
    TMainForm& f = *MainForm;
    QListWidget* box = musicListBox(ForMusic);
    const int index = SelectedIndex(ForMusic);
    const int count = box ? box->count() : 0;
    const auto show = [](QAction* Item, bool Visible) {
        if (Item) Item->setVisible(Visible);
    };
    const auto enable = [](QAction* Item, bool Enabled) {
        if (Item) Item->setEnabled(Enabled);
    };
    show(f.ItemAddMusic, ForMusic);
    show(f.ItemMusicLibrary2, ForMusic);
    show(f.ItemAddRecord2, !ForMusic);
    show(f.ItemAddRecordFromFile2, !ForMusic);
    enable(f.ItemClearAudio, count > 0);
    for (QAction* item : {f.ItemCutAudio, f.ItemDeleteAudio, f.ItemCopyAudio, f.ItemReplaceAudio})
        enable(item, index >= 0);
    enable(f.ItemMoveAudio1, index > 0);
    enable(f.ItemMoveAudio2, index >= 0 && index < count - 1);
    // The volume points only from the timeline's rows in timeline mode.
    TTimeLineLayerTracks* row = fromTimeLine(Sender) ? menuRow() : nullptr;
    show(f.ItemSep46, row != nullptr);
    show(f.ItemAddSoundMarker, row != nullptr);
    show(f.ItemDelSoundMarker, row != nullptr);
    if (row) {
        const QPoint at = f.TimeLine->SenderMusicMenuLastMousePos();
        int track = -1;
        int64_t time = 0;
        row->GetTrackFromPos(at, track, time);
        // The remembered marker counts only if its track is still in the row. A hit turns adding
        // off and deleting on, so the two items are not enabled together.
        const bool markerHit = row->LastSoundMarkerIndex >= 0 && row->LastSoundMarkerTrack >= 0 &&
                               row->LastSoundMarkerTrack < row->Tracks()->Count();
        enable(f.ItemAddSoundMarker, at.x() > 0 && track >= 0 && !markerHit);
        enable(f.ItemDelSoundMarker, markerHit);
    }
    if (f.ItemClearAudio) f.ItemClearAudio->setText(ForMusic ? CAPTION_CLEAR_MUSIC : CAPTION_CLEAR_RECORDS);
    // The handlers from ConnectPage read this Tag to learn which list to work on, so the popup
    // must be prepared each time before it opens. The items left out here serve a fixed list or
    // none.
    for (QAction* item :
         {f.ItemAddMusic, f.ItemClearAudio, f.ItemCutAudio, f.ItemDeleteAudio, f.ItemCopyAudio,
          f.ItemReplaceAudio, f.ItemMoveAudio1, f.ItemMoveAudio2, f.ItemAddSoundMarker, f.ItemDelSoundMarker})
        if (item) item->setProperty("Tag", ForMusic ? 1 : 0);
}

void TActionsMusic::TimeLineChangeTracks() {
    // Rows first, then the selection: a track added on the timeline has no row yet that could be
    // made current.
    UpdateListBoxs();
    UpdateComponents(true);
}

bool TActionsMusic::RowPlays(const QListWidget* Box, int Index) const {
    TBassPlayer* player = FSources.Simple;
    // UserData tells which box started the preview, so the row with the same number in the other
    // box is not marked.
    if (!player || !Box || player->UserData != Box || player->Mode() != bsmPlay) return false;
    if (MainForm && MainForm->ActionsOpenGL && MainForm->ActionsOpenGL->IsPlaying()) return false;
    const TTrackList* tracks = list(Box == musicListBox(true));
    if (!tracks || Index < 0 || Index >= tracks->Count()) return false;
    // Both tests are needed. With the same file in rows 1 and 4, the file name fits both and only
    // Tag picks the right one; after a move, the number may fit while the file does not.
    return player->FileName() == tracks->GetTrack(Index)->FileName &&
           player->property("Tag").toInt() == Index;
}

// Handles a click, and with IsUser false a row reached by key, which only selects. In a box 400
// wide, a click at x 310 or more opens the cut window, one below 44 plays the track, and one
// between them just selects.
void TActionsMusic::OnClickAudioListBox(QListWidget* Sender, bool IsUser, QPoint Pos) {
    if (!Sender) return;
    const bool isMusic = Sender == musicListBox(true);
    const int index = Sender->currentRow();
    const TTrackList* tracks = list(isMusic);
    // Whether this row plays already (the show does not, the player plays its file).
    bool alreadyPlaying = false;
    // This must be found out before SelectMusic, which closes the player. Afterwards a playing row
    // would look silent, and the click meant to stop it would start it again.
    if (TBassPlayer* player = FSources.Simple; player && tracks && index >= 0 && index < tracks->Count())
        alreadyPlaying = !(MainForm && MainForm->ActionsOpenGL && MainForm->ActionsOpenGL->IsPlaying()) &&
                         player->Mode() == bsmPlay && player->FileName() == tracks->GetTrack(index)->FileName;
    SelectMusic(index, isMusic);
    if (!IsUser) return;
    const bool overItem = Sender->indexAt(Pos).isValid();
    if (!overItem) return;
    if (Pos.x() >= Sender->width() - 90)
        ShowCutForm(isMusic);
    else if (Pos.x() < 44 && !alreadyPlaying)
        PlayPauseMusic(isMusic, false);
}

void TActionsMusic::DrawItemAudioListBox(QPainter& Painter, QListWidget* Box, int Index, const QRect& Rect,
                                         bool Selected) {
    const bool isMusic = Box == musicListBox(true);
    const TTrackList* tracks = list(isMusic);
    // The box can have more rows than the list has tracks until UpdateListBoxs evens them out; a
    // row without a track is not drawn.
    if (!tracks || Index < 0 || Index >= tracks->Count()) return;
    DrawMusicTrackRow(Painter, Rect, Box->font(), Box->palette().color(QPalette::Base),
                      *tracks->GetTrack(Index), Selected, RowPlays(Box, Index), TMusicRowLayout());
}

void TActionsMusic::OnResizeAudioPage() {
    if (!MainForm) return;
    TMainForm& f = *MainForm;
    const std::pair<QWidget*, QWidget*> rows[] = {{f.PanelMusic, f.PanelMoveMusic},
                                                  {f.PanelRecords, f.PanelMoveRecords}};
    for (auto [panel, row] : rows) {
        if (!panel || !row) continue;
        // The strip of move buttons keeps to the panel's bottom edge: in a panel 300 high it
        // starts at 264. At a height of 198 or less it is hidden to leave the room to the list.
        row->setGeometry(0, panel->height() - 36, panel->width(), 36);
        row->setVisible(panel->height() > 198);
    }
}

void TActionsMusic::SelectFirstCategory() {
    TVeyCategorysPanel* panel = MainForm ? MainForm->CategoriesTracksList : nullptr;
    if (!panel || panel->VeyCategoryItems().Count() == 0) return;
    panel->SetSelection(panel->VeyCategoryItems().GetItem(0)); // runs the change
}

// ---- the page wired to the commands ------------------------------------------------

namespace {
// The list boxes' rows are the controller's drawing, 38 pixels high.
class TAudioListBoxDelegate : public QStyledItemDelegate {
public:
    // The box is the parent because setItemDelegate does not take ownership; this way the delegate
    // goes when the box does. Music is held by reference and has to live as long as the box is
    // painted.
    TAudioListBoxDelegate(TActionsMusic& Music, QListWidget* Box)
        : QStyledItemDelegate(Box), FMusic(Music), FBox(Box) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        FMusic.DrawItemAudioListBox(*Painter, FBox, Index.row(), Option.rect,
                                    Option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 38}; }

private:
    TActionsMusic& FMusic;
    QListWidget* FBox;
};

// A released click on a list box's row, with its point (on the viewport), and
// a row reached with the keys (on the box): the arrows, Page and Home/End move
// the current row, and the track the commands act on must follow it.
class TAudioListBoxClicks : public QObject {
public:
    TAudioListBoxClicks(TActionsMusic& Music, QListWidget* Box) : QObject(Box), FMusic(Music), FBox(Box) {}
    // One filter sits on both the box and its viewport. Watched tells them apart: mouse releases
    // are taken from the viewport, key releases from the box.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != FBox && Event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::LeftButton)
                FMusic.OnClickAudioListBox(FBox, true, mouse->position().toPoint());
        } else if (Watched == FBox && Event->type() == QEvent::KeyRelease && movesTheRow(Event)) {
            // The box has moved its row on the press: the selection follows
            // at once, with no call left waiting for a window that may close.
            const bool isMusic = FBox == musicListBox(true);
            const int row = FBox->currentRow();
            // A key that did not change the row, such as Up on the first one, is ignored;
            // otherwise it would close a running preview.
            if (row >= 0 && row != FMusic.SelectedIndex(isMusic))
                FMusic.OnClickAudioListBox(FBox, false, QPoint());
        }
        // False lets the box handle the event as usual, since the filter only listens.
        return false;
    }

private:
    // The keys that move a list's current row; others (Tab, Space, letters)
    // leave the selection and a playing preview alone.
    static bool movesTheRow(QEvent* Event) {
        switch (static_cast<QKeyEvent*>(Event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }
    TActionsMusic& FMusic;
    QListWidget* FBox;
};

// The IsMusic an audio command reads from its sender: the item's Tag.
bool musicItemTag(QAction* Item) {
    // A missing item or one whose Tag was not set counts as voice.
    return Item && Item->property("Tag").toInt() == 1;
}
} // namespace

// Hooks the commands to the form's controls. Controls that are null are skipped. The form is the
// context of the button and item connections, so they end with it, while the handlers also use
// this object and need it alive when they run.
void TActionsMusic::ConnectPage(TMainForm& Form) {
    TMainForm* f = &Form;
    // The show envelopes shape the waveforms of the timeline's music and
    // voice rows and of the storyboard's two track bars.
    const auto showEnvelopes = [f](TVolumeMapControl* Music, TVolumeMapControl* Voice) {
        if (!f->TimeLine) return;
        if (auto* line = dynamic_cast<TTimeLineBlock*>(f->TimeLine->TimeLineBlock())) {
            line->LayerMusic->VolumeControlMain = Music;
            line->LayerRecords->VolumeControlMain = Voice;
        }
        if (auto* board = dynamic_cast<TStoryBoardBlock*>(f->TimeLine->StoryBoard())) {
            board->VolumeControlTracks1 = Music;
            board->VolumeControlTracks2 = Voice;
        }
    };
    showEnvelopes(VolumeMapMusic.get(), VolumeMapRecords.get());
    // The blocks hold plain pointers to the envelopes, so this takes them out again before the
    // envelopes go away.
    FDetachEnvelopes = [showEnvelopes] { showEnvelopes(nullptr, nullptr); };
    AfterPlayStarted = [this, f] {
        for (QListWidget* box : {f->ListBoxMusic, f->ListBoxRecords})
            if (box) box->setCurrentRow(-1);
        UpdateComponents(false);
    };
    for (bool music : {true, false}) {
        QListWidget* box = music ? f->ListBoxMusic : f->ListBoxRecords;
        if (!box) continue;
        box->setItemDelegate(new TAudioListBoxDelegate(*this, box));
        auto* clicks = new TAudioListBoxClicks(*this, box);
        // Mouse events in a list arrive at the viewport and keys at the box itself, so the filter
        // is installed on both.
        box->viewport()->installEventFilter(clicks);
        box->installEventFilter(clicks);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(box, &QListWidget::customContextMenuRequested, box,
                         [this, f, box, music](QPoint At) {
                             // The popup is prepared and FPopupSender set before popup() is
                             // called. The aboutToShow handler below then sees that a list box did
                             // the work and does not prepare it again for the timeline.
                             UpdatePopupMenu(box, music);
                             FPopupSender = box;
                             if (f->ItemAudioProject) f->ItemAudioProject->setVisible(false);
                             if (f->ItemSepAudioProject) f->ItemSepAudioProject->setVisible(false);
                             if (f->PopupMenuAudio)
                                 f->PopupMenuAudio->popup(box->viewport()->mapToGlobal(At));
                         });
    }
    // Run takes no argument, so the checked flag that clicked sends is dropped.
    const auto onClick = [f](QPushButton* Button, std::function<void()> Run) {
        if (Button) QObject::connect(Button, &QPushButton::clicked, f, std::move(Run));
    };
    const auto onItem = [f](QAction* Item, std::function<void()> Run) {
        if (Item) QObject::connect(Item, &QAction::triggered, f, std::move(Run));
    };
    onClick(f->ButtonMusicSync, [this] { SyncMusic(); });
    onClick(f->ButtonMusicFaders, [this] { ShowFormFaders(); });
    onClick(f->ButtonAddMusicFromFile, [this] { AddMusic(true); });
    onClick(f->ButtonMusicLibrary, [this, f] { AddMusicFromLibrary(f); });
    onClick(f->ButtonAddRecordBig, [this] { AddRecordAudio(); });
    onClick(f->ButtonDelMusic, [this] { RemoveMusic(true); });
    onClick(f->ButtonDelRecord, [this] { RemoveMusic(false); });
    onClick(f->ButtonMoveMusic1, [this] { MoveMusicToTop(true); });
    onClick(f->ButtonMoveMusic2, [this] { MoveMusicToBottom(true); });
    onClick(f->ButtonMoveRecord1, [this] { MoveMusicToTop(false); });
    onClick(f->ButtonMoveRecord2, [this] { MoveMusicToBottom(false); });
    onClick(f->ButtonClearMusic, [this] { ClearMusic(true); });
    onClick(f->ButtonClearRecords, [this] { ClearMusic(false); });
    onItem(f->ItemAddMusic, [this, f] { AddMusic(musicItemTag(f->ItemAddMusic)); });
    onItem(f->ItemAddRecordFromFile2, [this] { AddMusic(false); });
    onItem(f->ItemMusicLibrary2, [this, f] { AddMusicFromLibrary(f); });
    onItem(f->ItemAddRecord2, [this] { AddRecordAudio(); });
    onItem(f->ItemDeleteAudio, [this, f] { RemoveMusic(musicItemTag(f->ItemDeleteAudio)); });
    onItem(f->ItemClearAudio, [this, f] { ClearMusic(musicItemTag(f->ItemClearAudio)); });
    onItem(f->ItemCopyAudio, [this, f] { CopyMusic(musicItemTag(f->ItemCopyAudio)); });
    onItem(f->ItemCutAudio, [this, f] { ShowCutForm(musicItemTag(f->ItemCutAudio)); });
    onItem(f->ItemReplaceAudio, [this, f] { ReplaceMusic(musicItemTag(f->ItemReplaceAudio)); });
    // Ctrl+Home and Ctrl+End reach these without the popup having set their
    // Tag: a music track selected on the timeline is music too.
    const auto moveIsMusic = [f](QAction* Item) {
        return (f->TimeLine && f->TimeLine->TrackIndex() >= 0) || musicItemTag(Item);
    };
    // These two menu items go all the way to the start or the end, while the move buttons on the
    // page go one step.
    onItem(f->ItemMoveAudio1, [this, f, moveIsMusic] { MoveMusicToBegin(moveIsMusic(f->ItemMoveAudio1)); });
    onItem(f->ItemMoveAudio2, [this, f, moveIsMusic] { MoveMusicToEnd(moveIsMusic(f->ItemMoveAudio2)); });
    onItem(f->ItemAddSoundMarker, [this] { AddVolumePoint(); });
    onItem(f->ItemDelSoundMarker, [this] { DelVolumePoint(); });
    onItem(f->ItemAudioProject, [f] {
        f->SetActivePage(4);
        f->PageControlMainChange();
    });
    // The timeline's tracks menu is the same popup, prepared for its list.
    if (f->TimeLine && f->PopupMenuAudio) {
        f->TimeLine->PopupTracksMenu = f->PopupMenuAudio;
        QObject::connect(f->PopupMenuAudio, &QMenu::aboutToShow, f, [this, f] {
            if (FPopupSender) {
                // The mark is good for one opening and is cleared at once, so the next opening
                // from the timeline is prepared for the timeline.
                FPopupSender = nullptr; // a list box prepared it
                return;
            }
            TTrackList* target = f->TimeLine->SenderTracksMenu();
            if (!target) return;
            if (f->ItemAudioProject) f->ItemAudioProject->setVisible(true);
            if (f->ItemSepAudioProject) f->ItemSepAudioProject->setVisible(true);
            // Passing the timeline as sender is what allows the volume point items. The list is
            // music if it is the very list held as the music source; any other counts as voice.
            UpdatePopupMenu(f->TimeLine, target == FSources.Music);
        });
        f->TimeLine->OnChangeTracks = [this](TTimeLineV21*) { TimeLineChangeTracks(); };
    }
    // The category panel switches between the two lists.
    if (f->CategoriesTracksList && f->PageControlMusic) {
        TVeyCategoryItems& items = f->CategoriesTracksList->VeyCategoryItems();
        // The items are added only to an empty panel, so connecting again does not double them.
        // Their order and Tag both matter: UpdateComponents picks them by position, and Tag is the
        // page to show.
        if (items.Count() == 0) {
            items.Add(LangText("VERSION600", "CAPTION_CATEGORY_MUSIC", "Музыка"), QStringLiteral("Music"))
                ->Tag = 0;
            items
                .Add(LangText("VERSION600", "CAPTION_CATEGORY_RECORDS", "Голосовые комментарии"),
                     QStringLiteral("Records"))
                ->Tag = 1;
        }
        // Stops the preview, turns to the page of the chosen list and refreshes. It must pass
        // false, as true would set the panel's selection again from inside its own change.
        f->CategoriesTracksList->OnChangeSelection = [this, f] {
            PlayPauseMusic(true, true);
            if (TVeyCategoryItem* selection = f->CategoriesTracksList->Selection())
                f->PageControlMusic->setCurrentIndex(selection->Tag);
            UpdateComponents(false);
        };
    }
    // The three music-volume menus: the slide menu's and two for the popups.
    for (int i = 0; i < 3; ++i) {
        auto* menu = new QMenu(LangText("VERSION600", "CAPTION_MUSIC_VOLUME_MENU", "Громкость музыки"), f);
        menu->setObjectName(QStringLiteral("ItemMusicVolume%1").arg(i + 1));
        ItemMusicVolume[i] = menu;
        // Pointers to the member slots let the inner loop fill all three of them in the order
        // maximum, middle, minimum.
        QAction** levels[] = {&ItemMusicVolumeMax[i], &ItemMusicVolumeMidle[i], &ItemMusicVolumeMin[i]};
        const char* const names[] = {"ItemMusicVolumeMax%1", "ItemMusicVolumeMidle%1",
                                     "ItemMusicVolumeMin%1"};
        const QString texts[] = {QStringLiteral("Максимальная"), QStringLiteral("Средняя"),
                                 QStringLiteral("Минимальная")};
        for (int level = 0; level < 3; ++level) {
            QAction* item = menu->addAction(texts[level]);
            item->setObjectName(QString::fromLatin1(names[level]).arg(i + 1));
            item->setCheckable(true);
            // Level numbers start at 1, as in VolumeOfLevel: the first item is level 1 with volume
            // 100, the second 2 with 50, the third 3 with 10.
            item->setProperty("Tag", level + 1);
            *levels[level] = item;
            QObject::connect(item, &QAction::triggered, f, [this, level] { SetVolumeSlide(level + 1); });
        }
        menu->addSeparator();
        ItemMusicVolumeOther[i] =
            menu->addAction(LangText("VERSION600", "CAPTION_MUSIC_VOLUME_OTHER", "Точная настройка"));
        ItemMusicVolumeOther[i]->setObjectName(QStringLiteral("ItemMusicVolumeOther%1").arg(i + 1));
        QObject::connect(ItemMusicVolumeOther[i], &QAction::triggered, f, [f] {
            if (f->ActionsOpenGL) f->ActionsOpenGL->ShowEditor(true);
        });
        // The checks are worked out each time a menu opens, so they follow the slides selected at
        // that moment.
        QObject::connect(menu, &QMenu::aboutToShow, f, [this] { UpdateMusicVolumeItems(); });
    }
}
