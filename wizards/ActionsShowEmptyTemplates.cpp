#include "ActionsShowEmptyTemplates.h"

TActionsShowEmptyTemplates::TActionsShowEmptyTemplates(const TShowTemplatesHost& Host) : FHost(Host) {}

TActionsShowEmptyTemplates::~TActionsShowEmptyTemplates() = default;

void TActionsShowEmptyTemplates::StartDownloadTemplate(const QString& TemplatePath,
                                                       const TProgressData& ProgressData) {
    (void)TemplatePath, (void)ProgressData;
}

void TActionsShowEmptyTemplates::OnFinishDownload(TDownloadTemplateThread* Sender) {
    (void)Sender;
}

bool TActionsShowEmptyTemplates::GenerateSlideShow(
    TSlideContainer* TemplateSlideShow, const QStringList& FilesList, const QStringList& CropData,
    TTrackList* TrackList, TTrackList* RecordsTrackList, TSlideShowSettings* Settings, bool SyncMusic,
    TGenOptFillMode FillMode, bool ApplyBackgroundFromSettings, const QStringList* EffectsData1,
    const QStringList* EffectsData2, const QStringList* EffectsOpacity, const QString& ActiveTemplateShow,
    const QString& ActiveTemplateShowId, const QString& ActiveTemplateUserName) {
    (void)TemplateSlideShow, (void)FilesList, (void)CropData, (void)TrackList, (void)RecordsTrackList;
    (void)Settings, (void)SyncMusic, (void)FillMode, (void)ApplyBackgroundFromSettings, (void)EffectsData1;
    (void)EffectsData2, (void)EffectsOpacity, (void)ActiveTemplateShow, (void)ActiveTemplateShowId;
    (void)ActiveTemplateUserName;
    return false;
}

void TActionsShowEmptyTemplates::OnGenerateEvent(TFormProgress* Sender) {
    (void)Sender;
}

void TActionsShowEmptyTemplates::GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList,
                                                          bool SyncMusic) {
    (void)TrackList, (void)RecordsTrackList, (void)SyncMusic;
}

int TActionsShowEmptyTemplates::StartWizardEmpty() {
    return 2;
}

void FitSlidePlaceholdersToScreen(TSlideContainer* Show, TSlideRender* Slide, bool Fill) {
    (void)Show, (void)Slide, (void)Fill;
}
