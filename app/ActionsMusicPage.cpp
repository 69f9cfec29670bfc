// The music page of the host window: the track commands with their undo
// records, and the page's list boxes, buttons and labels kept in step.
#include "ActionsMusic.h"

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

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
TActionsProject* musicProject() {
    return MainForm ? MainForm->ActionsProject : nullptr;
}
void musicModified() {
    if (TActionsProject* p = musicProject()) p->IsModified = true;
}
int askMusic(const QString& Text) {
    TActionsProject* p = musicProject();
    return p && p->Prompts.MessageBox ? p->Prompts.MessageBox(Text, MB_YESNO | MB_ICONQUESTION) : IDNO;
}
void repaintMusicTimeLine() {
    if (MainForm && MainForm->TimeLine) MainForm->TimeLine->InvalidateComponent(false);
}
QListWidget* musicListBox(bool IsMusic) {
    if (!MainForm) return nullptr;
    return IsMusic ? MainForm->ListBoxMusic : MainForm->ListBoxRecords;
}
int musicFrameCount() {
    return MainForm && MainForm->TimeLine ? MainForm->TimeLine->FrameList().Count() : 0;
}
} // namespace

void TActionsMusic::recorded(int Type, const std::function<void()>& Change) {
    THistorySlideShowManager* history = musicProject() ? musicProject()->HistoryManager.get() : nullptr;
    if (history) {
        history->AddRecord(THistorySlideShowRecordType(Type));
        history->Lock();
    }
    try {
        Change();
    } catch (...) {
        if (history) history->Unlock();
        throw;
    }
    if (history) history->Unlock();
}

int TActionsMusic::SelectedIndex(bool IsMusic) const {
    const TTrackList* tracks = list(IsMusic);
    if (!tracks) return -1;
    int index = tracks->LastSelectIndex();
    // Without slides the list box keeps the selection.
    if (index == -1 && musicFrameCount() == 0 && tracks->Count() > 0)
        if (QListWidget* box = musicListBox(IsMusic)) index = box->currentRow();
    return index >= 0 && index < tracks->Count() ? index : -1;
}

void TActionsMusic::SyncMusic() {
    ProjectHost::PauseIfPlaying();
    if (!FSources.Music || FSources.Music->Count() == 0 || musicFrameCount() == 0) return;
    if (askMusic(MSG_QUE_MUSIC_SYNC_TEXT_1 + QStringLiteral("\n\n") + MSG_QUE_MUSIC_SYNC_TEXT_2) != IDYES)
        return;
    recorded(thssrtStandard, [this] {
        TFrameList& frames = MainForm->TimeLine->FrameList();
        const ShowAudio::TSyncLengths lengths =
            ShowAudio::SyncLengths(FSources.Music->GetAllTimeLength(true), frames.Count());
        for (int i = 0; i < frames.Count(); ++i) {
            TFrame* frame = frames.GetFrame(i);
            frame->Duration = i == 0 ? lengths.First : lengths.Others;
            frame->EffectDuration = lengths.Transition;
        }
        if (MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->UpdateTimeFromTimeLine();
        if (MainForm->ActionsOpenGL) MainForm->ActionsOpenGL->ChangeTrackBar(true);
        musicModified();
        UpdateComponents(false);
        FillVolumeMapAll();
    });
}

void TActionsMusic::ClearMusic(bool IsMusic) {
    PlayPauseMusic(IsMusic, true);
    TTrackList* tracks = list(IsMusic);
    if (!tracks || tracks->Count() == 0) return;
    if (askMusic(IsMusic ? MSG_QUE_CLEAR_MUSIC : MSG_QUE_CLEAR_RECORDS) != IDYES) return;
    recorded(thssrtOnlyTracks, [&] {
        if (MainForm && MainForm->TimeLine) MainForm->TimeLine->DeselectTracks();
        tracks->Clear(false, !IsMusic);
        if (QListWidget* box = musicListBox(IsMusic)) box->clear();
        musicModified();
        UpdateComponents(false);
        FillVolumeMapAll();
    });
}

void TActionsMusic::CopyMusic(bool IsMusic) {
    PlayPauseMusic(IsMusic, true);
    const int index = SelectedIndex(IsMusic);
    if (index < 0) return;
    TTrackList* tracks = list(IsMusic);
    recorded(thssrtOnlyTracks, [&] {
        auto copy = std::make_unique<TMusicTrack>(tracks);
        copy->Assign(tracks->GetTrack(index));
        copy->SilenceDuration = 0;
        tracks->InsertTrack(index + 1, std::move(copy), true);
        if (MainForm && MainForm->TimeLine) {
            if (IsMusic)
                MainForm->TimeLine->SelectMusic(index + 1);
            else
                MainForm->TimeLine->SelectRecord(index + 1);
        }
        UpdateListBoxs();
        UpdateComponents(false);
        FillVolumeMapAll();
        musicModified();
    });
}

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

void TActionsMusic::MoveMusicToBegin(bool IsMusic) {
    moveTrack(IsMusic, SelectedIndex(IsMusic) > 0, 0);
}
void TActionsMusic::MoveMusicToTop(bool IsMusic) {
    moveTrack(IsMusic, SelectedIndex(IsMusic) > 0, SelectedIndex(IsMusic) - 1);
}
void TActionsMusic::MoveMusicToBottom(bool IsMusic) {
    const int index = SelectedIndex(IsMusic);
    moveTrack(IsMusic, index >= 0 && index < list(IsMusic)->Count() - 1, index + 1);
}
void TActionsMusic::MoveMusicToEnd(bool IsMusic) {
    const int index = SelectedIndex(IsMusic);
    moveTrack(IsMusic, index >= 0 && index < list(IsMusic)->Count() - 1, list(IsMusic)->Count() - 1);
}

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
            player->setProperty("Tag", index);
            player->SetFileName(track->FileName);
            if (player->Open() != 0) player->Play();
            player->UserData = musicListBox(IsMusic);
        } else {
            player->Close();
        }
    }
    for (bool music : {true, false})
        if (QListWidget* box = musicListBox(music)) box->viewport()->update();
}

void TActionsMusic::UpdateListBoxs() {
    if (FSources.Simple) FSources.Simple->Close();
    for (bool music : {true, false}) {
        QListWidget* box = musicListBox(music);
        const TTrackList* tracks = list(music);
        if (!box || !tracks) continue;
        while (box->count() < tracks->Count())
            box->addItem(QString());
        while (box->count() > tracks->Count())
            delete box->takeItem(box->count() - 1);
    }
    if (MainForm && MainForm->TimeLine) MainForm->TimeLine->Resize();
}

void TActionsMusic::UpdateComponents(bool) {
    if (!MainForm) return;
    TMainForm& f = *MainForm;
    const bool hasSlides = musicFrameCount() > 0;
    for (bool music : {true, false}) {
        QListWidget* box = musicListBox(music);
        const TTrackList* tracks = list(music);
        if (!box || !tracks) continue;
        if (hasSlides) box->setCurrentRow(tracks->LastSelectIndex());
        const bool empty = box->count() == 0;
        box->setVisible(!empty);
        QLabel* label = music ? f.LabelMusicTime : f.LabelRecordsTime;
        if (label)
            label->setText((music ? CAPTION_MUSIC_ALL_LENGTH : CAPTION_RECORDS_ALL_LENGTH) +
                           QStringLiteral(": ") +
                           MsToTimeText(tracks->GetAllTimeLength(true), false, true, true));
    }
    const bool musicEmpty = !f.ListBoxMusic || f.ListBoxMusic->count() == 0;
    const bool recordsEmpty = !f.ListBoxRecords || f.ListBoxRecords->count() == 0;
    if (f.ButtonMusicLibrary) f.ButtonMusicLibrary->setVisible(musicEmpty);
    if (f.ButtonAddMusicFromFile) f.ButtonAddMusicFromFile->setVisible(musicEmpty);
    if (f.ButtonAddRecordBig) f.ButtonAddRecordBig->setVisible(recordsEmpty);
    if (f.ButtonMusicSync) f.ButtonMusicSync->setEnabled(!musicEmpty && hasSlides);
    // The faders window comes with the wizards' music; until then its button stays off.
    if (f.ButtonMusicFaders) f.ButtonMusicFaders->setEnabled(false);
    if (f.TimeLine) f.TimeLine->Resize();
}
