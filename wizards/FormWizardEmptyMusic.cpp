// The empty-template wizard's music page: the wizards' music box over the
// template's music and voice records. The small add panel stays away while
// the template's own music is listed; deleting its last track ends that.
#include "FormWizardEmpty.h"

#include "WizardMusicList.h"

#include <QVBoxLayout>

void TFormWizardEmpty::createPageMusic() {
    auto* column = new QVBoxLayout(PageMusic);
    column->setContentsMargins(16, 10, 16, 8);
    MusicBox = new TWizardMusicList(TWizardMusicList::TOptions{}, PageMusic);
    MusicBox->Tracks = TempTrackList.get();
    MusicBox->Records = TempRecordsList.get();
    MusicBox->OnModified = [this] {
        ModifiedWizard = true;
        UpdateComponents(false);
    };
    MusicBox->OnTracksEmptied = [this] { FoundBaseTracksInTemplate = false; };
    MusicBox->TemplateBroughtMusic = [this] { return FoundBaseTracksInTemplate; };
    column->addWidget(MusicBox, 1);
}

void TFormWizardEmpty::SetMusicSources(TBassPlayer* Player, std::function<QStringList()> OpenMusicFiles) {
    MusicBox->Player = Player;
    MusicBox->OpenMusicFiles = std::move(OpenMusicFiles);
}

void TFormWizardEmpty::updateComponentsMusic() {
    if (ActivePage() != PageMusicIndex) return;
    MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
    MusicBox->UpdateTracksDuration();
    MusicBox->UpdateComponents();
}
