#include "ActionsShowTemplates.h"

TActionsShowTemplates::TActionsShowTemplates(const TShowTemplatesHost& Host) : FHost(Host) {}

TActionsShowTemplates::~TActionsShowTemplates() = default;

void TActionsShowTemplates::GetCategoryList(QStringList& Strings) const {
    Strings.clear();
}

void TActionsShowTemplates::GetTemplatesList(const QString& Category, QStringList& Strings) const {
    (void)Category;
    Strings.clear();
}

void TActionsShowTemplates::ClearCategoryListLocalization() {
    CategoryListLocalization.clear();
}

QString TActionsShowTemplates::GetCategoryLocalName(int Index, const QString& Category) {
    (void)Index;
    return Category;
}

QString TActionsShowTemplates::LangDatFile() {
    return QString();
}

void TActionsShowTemplates::StartDownloadTemplate(const QString& TemplatePath,
                                                  const TProgressData& ProgressData) {
    (void)TemplatePath;
    (void)ProgressData;
}

void TActionsShowTemplates::OnFinishDownload(TDownloadTemplateThread* Sender) {
    (void)Sender;
}

void TActionsShowTemplates::CountShowTemplatePlaceholders(TSlideContainer* TemplateSlideShow,
                                                          const TSlideShowSettings* Settings, int& Count) {
    (void)TemplateSlideShow;
    (void)Settings;
    Count = 0;
}

void TActionsShowTemplates::PlanShowFromTemplate(TSlideContainer* TemplateSlideShow,
                                                 const TSlideShowSettings* Settings,
                                                 const QStringList* FilesList, TShowTemplatePlan& Plan) {
    (void)TemplateSlideShow;
    (void)Settings;
    (void)FilesList;
    Plan = TShowTemplatePlan();
}

bool TActionsShowTemplates::GenerateSlideShow(TSlideContainer* TemplateSlideShow,
                                              const QStringList& FilesList, const QStringList& CropData,
                                              TTrackList* TrackList, TTrackList* RecordsTrackList,
                                              TSlideShowSettings* Settings, bool SyncMusic,
                                              const QString& ActiveTemplateShow,
                                              const QString& ActiveTemplateShowId,
                                              const QString& ActiveTemplateUserName, bool IsEmptyMode) {
    (void)TemplateSlideShow, (void)FilesList, (void)CropData, (void)TrackList, (void)RecordsTrackList;
    (void)Settings, (void)SyncMusic, (void)ActiveTemplateShow, (void)ActiveTemplateShowId;
    (void)ActiveTemplateUserName, (void)IsEmptyMode;
    return false;
}

void TActionsShowTemplates::OnGenerateEvent(TFormProgress* Sender) {
    (void)Sender;
}

void TActionsShowTemplates::GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList,
                                                     bool SyncMusic) {
    (void)TrackList, (void)RecordsTrackList, (void)SyncMusic;
}

void TActionsShowTemplates::SaveAsTemplate(bool IsUserSlideShow) {
    (void)IsUserSlideShow;
}

bool TActionsShowTemplates::SaveToTemplate(const QString& Path, const QString& Name, bool FirstFound,
                                           bool LastFound, const QImage* Preview, bool IsUserSlideShow,
                                           bool SetAutoCropForGroupLayers) {
    (void)Path, (void)Name, (void)FirstFound, (void)LastFound, (void)Preview, (void)IsUserSlideShow;
    (void)SetAutoCropForGroupLayers;
    return false;
}

QString TActionsShowTemplates::ExportProject(const QString& Path, const QString& Name) {
    (void)Path, (void)Name;
    return QString();
}

int TActionsShowTemplates::StartWizard(const QString& AutoOpenTemplateID) {
    (void)AutoOpenTemplateID;
    return 0;
}

void TActionsShowTemplates::PlayCounterTimerForRate() {}

void TActionsShowTemplates::StopCounterTimerForRate() {}

void TActionsShowTemplates::StartDialogRateTemplate() {}
