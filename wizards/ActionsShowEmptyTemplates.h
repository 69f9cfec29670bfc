#pragma once
// The main window's controller for empty show templates: templates without
// content that the empty-template wizard fills with the user's photos and
// videos, framed by one of the fill modes, with effect settings and the
// project's background. It fetches a template's package, runs the wizard and
// generates the show; everything else works as the show-template controller
// does. The main show keeps its own aspect.
//
// User-interface thread only, except the download.

#include "ActionsShowTemplates.h"

class TLayer;
class TSlideRender;

class TActionsShowEmptyTemplates {
public:
    explicit TActionsShowEmptyTemplates(const TShowTemplatesHost& Host);
    ~TActionsShowEmptyTemplates();
    TActionsShowEmptyTemplates(const TActionsShowEmptyTemplates&) = delete;
    TActionsShowEmptyTemplates& operator=(const TActionsShowEmptyTemplates&) = delete;

    // Fetches the package of TemplatePath (Templates/ShowsEmpty/<template>,
    // absolute); Info.txt is read as INI, the current language's section
    // first and "English" for what it lacks.
    void StartDownloadTemplate(const QString& TemplatePath, const TProgressData& ProgressData);
    void OnFinishDownload(TDownloadTemplateThread* Sender);
    TFormProgress* DownloadProgress() const { return FShared.DownloadProgress(); }

    bool GenerateSlideShow(TSlideContainer* TemplateSlideShow, const QStringList& FilesList,
                           const QStringList& CropData, TTrackList* TrackList, TTrackList* RecordsTrackList,
                           TSlideShowSettings* Settings, bool SyncMusic, TGenOptFillMode FillMode,
                           bool ApplyBackgroundFromSettings, const QStringList* EffectsData1,
                           const QStringList* EffectsData2, const QStringList* EffectsOpacity,
                           const QString& ActiveTemplateShow, const QString& ActiveTemplateShowId,
                           const QString& ActiveTemplateUserName);
    void OnGenerateEvent(TFormProgress* Sender);
    void GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList, bool SyncMusic);

    // Runs the empty-template wizard: 1 after a generated show, else 2.
    int StartWizardEmpty();
    TShowWizardWindow* OpenWizard() const { return FOpenWizard; }
    void SetOpenWizard(TShowWizardWindow* Wizard) { FOpenWizard = Wizard; }

    TGenerateManagerFiles GenerateManagerFiles;
    TSlideContainer* TemplateSlideShow = nullptr;
    TSlideShowSettings* Settings = nullptr;
    // The usage report of a new project of Kind with the wizard's content type.
    std::function<void(const QString& Kind, int ContentType)> OnStartNewProject;

private:
    TShowTemplatesHost FHost;
    // The download and the messages as the show-template controller has them.
    TActionsShowTemplates FShared;
    TShowWizardWindow* FOpenWizard = nullptr;
};

// Scales every key frame of every placeholder of Slide so that it fits the
// screen (Fill false) or covers it by 10 % more (Fill true); a placeholder of
// no size is left alone.
void FitSlidePlaceholdersToScreen(TSlideContainer* Show, TSlideRender* Slide, bool Fill);

// ID and Version of an empty template's Info.txt (INI): the section
// LanguageName first, "English" for what it lacks; the first tier word when
// only the version is missing. Both empty when the file cannot be read.
void ReadEmptyTemplateInfo(const QString& InfoFile, const QString& LanguageName, QString& ID, QString& Tier);
