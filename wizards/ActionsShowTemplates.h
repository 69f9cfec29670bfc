#pragma once
// The main window's controller for show templates: whole slideshows the
// template wizard fills with the user's photos, videos and music. It lists
// the template categories and templates, fetches a template's package,
// predicts how a template will use the user's files, generates the show into
// the main scene, saves the project as a show template or exports it with
// its media, runs the wizard, and counts the playing time of a generated show
// to ask once for a rating.
//
// Template shows are read into a TDetachedSlideContainer so that reading one
// never touches the main show's aspect, frame layer or project folder; only
// the generation gives the main show the template's aspect.
//
// User-interface thread only, except the download, which runs on its own
// thread and ends on the user-interface thread.

#include "DetachedSlideContainer.h"
#include "ShowWizardLink.h"
#include "SlidesImageModel.h"
#include "VeyTemplatesUtils.h"
#include "WebLinks.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class TFormProgress;
class THostWindowLink;
class TSlide;
class TSlideContainer;
class TSlideShowSettings;
class TTrackList;

// The plan of a template show for a given file list (PlanShowFromTemplate).
struct TShowTemplatePlan {
    // Seconds of the planned show.
    double Duration = 0;
    // Slides planned, or, without a file list, the placeholders they hold.
    int SlideCount = 0;
    // The repeated slides in their order.
    TSlideShowImagesInfo Slides;
    // The reserved last and first slides (type 2 and 1; no slots when not reserved).
    TSlideImagesInfo LastSlide;
    TSlideImagesInfo FirstSlide;
};

// Where the generation and the dialogs reach the main window; the
// controllers take the host link the main window gives them. Owner is the
// parent of the dialogs; the scene is the main show.
struct TShowTemplatesHost {
    THostWindowLink* Host = nullptr;
    QWidget* Owner = nullptr;
    TSlideContainer* Scene = nullptr;
    // The window's messages (ShowMessageBox when empty; tests answer).
    std::function<int(const QString& Text, int Flags)> MessageBox;
    // The interface language's name ("English" when empty).
    std::function<QString()> LanguageName;
    // A steady millisecond clock (the process's when empty).
    std::function<int64_t()> TickMs;
    // Asks for the template's rating: the window's result, Shown whether it
    // was shown (1 when empty: nothing to ask).
    std::function<int(bool& Shown)> RateTemplate;
    // Whether the main window is the active one (the application's active
    // window is Owner when empty).
    std::function<bool()> MainFormActive;
    // Renders slide Index of the main show as its large preview (the
    // save-as-template dialog's cover; null or an empty image: none).
    std::function<QImage(int Index)> PreviewSlide;
};

// What the save-as-template dialog answered (SaveAsTemplate presets First,
// Last and ShowExtended).
struct TSaveShowTemplateAnswer {
    QString Name;
    bool First = true;
    bool Last = true;
    bool ShowExtended = false;
    bool UserMode = true;
    bool AutoCrop = false;
    QImage Preview;
};

class TActionsShowTemplates {
public:
    explicit TActionsShowTemplates(const TShowTemplatesHost& Host);
    ~TActionsShowTemplates();
    TActionsShowTemplates(const TActionsShowTemplates&) = delete;
    TActionsShowTemplates& operator=(const TActionsShowTemplates&) = delete;

    // ---- catalogue ----
    // The category folders of Templates/Shows in display order: the
    // universal one first, the business one and then User last.
    void GetCategoryList(QStringList& Strings) const;
    // "<category>\<template>" for every template of Category, or of every
    // category (in GetCategoryList's order) when Category is empty.
    void GetTemplatesList(const QString& Category, QStringList& Strings) const;
    void ClearCategoryListLocalization();
    // Category's displayed name from the program's Lang.dat, cached by Index;
    // the folder name when Lang.dat has none.
    QString GetCategoryLocalName(int Index, const QString& Category);
    // The program folder's Templates/Shows/Lang.dat.
    static QString LangDatFile();

    // ---- download ----
    // Fetches TemplatePath's package (a folder of the catalogue, absolute)
    // on a download thread. ProgressData.ProgressBar is the wizard's
    // TFormProgress: it is cancelled on a failure, and on success the open
    // wizard's LoadTempProjectEvent takes it.
    void StartDownloadTemplate(const QString& TemplatePath, const TProgressData& ProgressData);
    // The end of the download thread (user-interface thread).
    void OnFinishDownload(TDownloadTemplateThread* Sender);
    // The progress dialog of the running download, null when none.
    TFormProgress* DownloadProgress() const;

    // ---- planning ----
    // The placeholder groups of every slide of TemplateSlideShow, summed.
    void CountShowTemplatePlaceholders(TSlideContainer* TemplateSlideShow, const TSlideShowSettings* Settings,
                                       int& Count);
    // Predicts the generated show without building it. FilesList (the
    // wizard's lines) may be null: a show of 15 slides is planned then.
    void PlanShowFromTemplate(TSlideContainer* TemplateSlideShow, const TSlideShowSettings* Settings,
                              const QStringList* FilesList, TShowTemplatePlan& Plan);

    // ---- generation ----
    // Builds the main show from TemplateSlideShow and the user's files inside
    // a progress dialog; true when it ran to the end. The template fields of
    // the main scene are set after more than 3 slides.
    bool GenerateSlideShow(TSlideContainer* TemplateSlideShow, const QStringList& FilesList,
                           const QStringList& CropData, TTrackList* TrackList, TTrackList* RecordsTrackList,
                           TSlideShowSettings* Settings, bool SyncMusic, const QString& ActiveTemplateShow,
                           const QString& ActiveTemplateShowId, const QString& ActiveTemplateUserName,
                           bool IsEmptyMode);
    // The walk itself (the progress dialog's event).
    void OnGenerateEvent(TFormProgress* Sender);
    // The music and voice records onto the timeline; with SyncMusic the
    // slides are timed to the music.
    void GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList, bool SyncMusic);

    // ---- saving and exporting ----
    void SaveAsTemplate(bool IsUserSlideShow);
    // Writes the project into Templates/Shows/<Path>/<Name>/; false (after
    // the error message, the new folder removed) when anything failed.
    bool SaveToTemplate(const QString& Path, const QString& Name, bool FirstFound, bool LastFound,
                        const QImage* Preview, bool IsUserSlideShow, bool SetAutoCropForGroupLayers);
    // Writes the project with its media into a new folder Name under Path
    // (numbered when taken); the project file written, empty on failure.
    QString ExportProject(const QString& Path, const QString& Name);

    // ---- wizard ----
    // Runs the template wizard (AutoOpenTemplateID: a template to open at
    // once); 1 after a generated show, else the wizard's modal result.
    int StartWizard(const QString& AutoOpenTemplateID = QString());
    // The wizard while it runs (its download hand-over goes there).
    TShowWizardWindow* OpenWizard() const { return FOpenWizard; }
    void SetOpenWizard(TShowWizardWindow* Wizard) { FOpenWizard = Wizard; }

    // ---- rating ----
    void PlayCounterTimerForRate();
    void StopCounterTimerForRate();
    void StartDialogRateTemplate();

    // The generation's files, and the template being generated.
    TGenerateManagerFiles GenerateManagerFiles;
    TSlideContainer* TemplateSlideShow = nullptr;
    TSlideShowSettings* Settings = nullptr;
    int64_t CounterTimerForRateTmp = 0;
    QStringList CategoryListLocalization;

    // Runs the save-as-template dialog; false when cancelled (the dialog of
    // FormSaveShowTemplate.h by default; tests answer).
    std::function<bool(TSaveShowTemplateAnswer& Answer)> AskSaveShowTemplate;
    // The usage report of a new project of Kind with the wizard's content type.
    std::function<void(const QString& Kind, int ContentType)> OnStartNewProject;

    // Shared with the empty-template controller.
    int ShowMessage(const QString& Text, int Flags) const;
    QString LanguageName() const;
    int64_t TickMs() const;
    // Fetches the package of ID and Tier from Site into TemplatePath: the
    // message and a cancelled dialog when either is empty or no address is
    // set; Finished runs on the user-interface thread.
    void StartShowTemplateDownload(const QString& TemplatePath, const QString& ID, const QString& Tier,
                                   TWebLink Site, const TProgressData& ProgressData,
                                   std::function<void(TDownloadTemplateThread*)> Finished);
    void FinishShowTemplateDownload(TDownloadTemplateThread* Sender, TShowWizardWindow* Wizard);
    const TShowTemplatesHost& Host() const { return FHost; }

protected:
    TShowTemplatesHost FHost;
    TShowWizardWindow* FOpenWizard = nullptr;
    // The running download's dialog; it may go before the transfer ends.
    QPointer<TFormProgress> FDownloadProgress;
    bool FDownloadHadDialog = false;
};

// Clears the scene's show-template fields and both counters.
void ClearActiveShowTemplate(TSlideContainer* Scene);
// Runs Event in a progress dialog with the timeline's painting held, then
// refreshes the window's pages (and, with RenderPreviews, the slide
// previews); true when the dialog closed with OK.
bool RunShowGeneration(const TShowTemplatesHost& Host, const std::function<void(TFormProgress*)>& Event,
                       bool RenderPreviews);
// How a media file is copied into a saved template or an exported project
// (QFile::copy; tests refuse).
extern std::function<bool(const QString& Source, const QString& Target)> CopyShowMediaFile;
