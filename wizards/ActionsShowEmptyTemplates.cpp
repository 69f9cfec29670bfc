/*
 * Downloads an empty show template's package, runs the wizard over it and generates a show from
 * the chosen files. Download steps and messages go through FShared, but the finished package is
 * handed to the wizard this class has open. Generation passes its input through fields:
 * GenerateSlideShow stores it, RunShowGeneration opens the progress dialog, and OnGenerateEvent
 * reads it back while that dialog runs. The template and settings pointers are borrowed for that
 * one run and reset afterwards.
 */
#include "ActionsShowEmptyTemplates.h"

#include "ActionsEffects.h"
#include "DlgProgress.h"
#include "HostWindowLink.h"
#include "Localization.h"
#include "ShowGeneration.h"
#include "SlideContainer.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"

#include <QDir>
#include <QFileInfo>

TActionsShowEmptyTemplates::TActionsShowEmptyTemplates(const TShowTemplatesHost& Host)
    : FHost(Host), FShared(Host) {}

TActionsShowEmptyTemplates::~TActionsShowEmptyTemplates() = default;

// An incomplete pair is dropped whole and read again from "English", so ID and tier come from one
// section. A language section with an ID but no Version therefore yields the English ID too.
void ReadEmptyTemplateInfo(const QString& InfoFile, const QString& LanguageName, QString& ID, QString& Tier) {
    ID.clear();
    Tier.clear();
    if (!QFileInfo(InfoFile).isFile()) return;
    QString text;
    if (!ReadTextFile(InfoFile, &text)) return;
    TLangIniFile ini;
    ini.LoadFromText(text);
    const auto read = [&](const QString& Section) {
        ID = ini.ReadString(Section, QStringLiteral("ID"), QString()).trimmed();
        Tier = ini.ReadString(Section, QStringLiteral("Version"), QString()).trimmed();
    };
    read(LanguageName);
    if (ID.isEmpty() || Tier.isEmpty()) read(QStringLiteral("English"));
    // Without an ID no tier is made up, and StartShowTemplateDownload then refuses the download
    // because it needs both.
    if (!ID.isEmpty() && Tier.isEmpty()) Tier = EditionTierWord(0);
}

void TActionsShowEmptyTemplates::StartDownloadTemplate(const QString& TemplatePath,
                                                       const TProgressData& ProgressData) {
    QString id, tier;
    ReadEmptyTemplateInfo(QDir(TemplatePath).filePath(QStringLiteral("Info.txt")), FShared.LanguageName(), id,
                          tier);
    // The callback leads to this class's OnFinishDownload, because FShared has a wizard pointer of
    // its own that StartWizardEmpty does not set. It captures a bare this, so the controller has
    // to outlive the transfer.
    FShared.StartShowTemplateDownload(TemplatePath, id, tier, TWebLink::ShowsEmptyTemplates, ProgressData,
                                      [this](TDownloadTemplateThread* Thread) { OnFinishDownload(Thread); });
}

void TActionsShowEmptyTemplates::OnFinishDownload(TDownloadTemplateThread* Sender) {
    FShared.FinishShowTemplateDownload(Sender, FOpenWizard);
}

bool TActionsShowEmptyTemplates::GenerateSlideShow(
    TSlideContainer* TemplateSlideShow, const QStringList& FilesList, const QStringList& CropData,
    TTrackList* TrackList, TTrackList* RecordsTrackList, TSlideShowSettings* Settings, bool SyncMusic,
    TGenOptFillMode FillMode, bool ApplyBackgroundFromSettings, const QStringList* EffectsData1,
    const QStringList* EffectsData2, const QStringList* EffectsOpacity, const QString& ActiveTemplateShow,
    const QString& ActiveTemplateShowId, const QString& ActiveTemplateUserName) {
    if (!TemplateSlideShow || FilesList.isEmpty() || !TrackList || TemplateSlideShow->Count() == 0)
        return false;
    if (!FHost.Host || !FHost.Scene) return false;
    // The parameters hide the fields of the same name, hence this->. OnGenerateEvent takes no such
    // arguments and finds them here.
    this->TemplateSlideShow = TemplateSlideShow;
    this->Settings = Settings;
    GenerateManagerFiles.Fill(FilesList, CropData, TrackList, RecordsTrackList, SyncMusic, FillMode,
                              ApplyBackgroundFromSettings, EffectsData1, EffectsData2, EffectsOpacity);
    const bool ok = RunShowGeneration(
        FHost, [this](TFormProgress* Sender) { OnGenerateEvent(Sender); }, false);
    TSlideContainer* scene = FHost.Scene;
    // A finished show of 4 slides is tagged with its template, one of 3 is not.
    if (ok && scene->Count() > 3) {
        scene->ActiveTemplateShow = ActiveTemplateShow;
        scene->ActiveTemplateShowId = ActiveTemplateShowId;
        scene->ActiveTemplateShowUserName = ActiveTemplateUserName;
        scene->ActiveTemplateShowTimeCounter = 0;
        scene->updateSlideTime();
        // The slide times are updated before the length is read. This maximum is what
        // StopCounterTimerForRate measures the watched time against.
        scene->ActiveTemplateShowTimeCounterMax = scene->GetTimeInMs();
    }
    this->TemplateSlideShow = nullptr;
    this->Settings = nullptr;
    return ok;
}

// Runs as the progress dialog's event, between the Fill in GenerateSlideShow and the reset of the
// pointers there. The fill mode and the background choice travel in GenerateManagerFiles.
void TActionsShowEmptyTemplates::OnGenerateEvent(TFormProgress* Sender) {
    TShowGenerateOptions options;
    options.ClearTempManager = true;
    options.TakeTemplateAspect = false;
    options.CropIgnoresFileName = false;
    options.FillMode = GenerateManagerFiles.FillMode;
    options.ApplyBackgroundFromSettings = GenerateManagerFiles.ApplyBackgroundFromSettings;
    GenerateShowFromTemplate(FHost.Host, FHost.Scene, TemplateSlideShow, Settings, GenerateManagerFiles,
                             options, Sender);
}

void TActionsShowEmptyTemplates::GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList,
                                                          bool SyncMusic) {
    GenerateShowTracks(FHost.Host, FHost.Scene, TrackList, RecordsTrackList, SyncMusic);
}

// Returns 1 only when the wizard was accepted and the timeline has frames; a missing factory, a
// missing host and a cancelled wizard all give 2.
int TActionsShowEmptyTemplates::StartWizardEmpty() {
    const TShowEmptyWizardFactory& factory = ShowEmptyWizardFactory();
    if (!factory || !FHost.Host) {
        LogWarning(QStringLiteral("the empty-template wizard is not available"));
        return 2;
    }
    THostWindowLink* host = FHost.Host;
    host->LockTimeLinePaint();
    int result = 2;
    bool saveVideo = false;
    try {
        std::unique_ptr<TShowWizardWindow> wizard = factory(FHost.Owner, this);
        if (!host->StartScreenVisible()) host->SetStartScreenVisible(true);
        // The unique_ptr owns the wizard and this is only a view of it, set so that a download
        // ending while Execute runs can find it.
        FOpenWizard = wizard.get();
        const int modal = wizard->Execute();
        FOpenWizard = nullptr;
        // Both 1 and 10 count as accepted, but an empty timeline still takes the other branch,
        // which starts a new project.
        if ((modal == 1 || modal == 10) && host->TimeLineFrameCount() > 0) {
            if (OnStartNewProject) OnStartNewProject(QStringLiteral("FnConstructor"), wizard->ContentType());
            host->SetStartScreenVisible(false);
            result = 1;
            // "Save the slideshow as a video": the export starts once the wizard is gone.
            saveVideo = modal == 10;
        } else {
            host->ShowClearPreview();
            host->NewProject(true, true);
        }
    } catch (...) {
        // Unwinding has already destroyed the wizard here, so the pointer must not survive. The
        // paint lock is released as on the normal path.
        FOpenWizard = nullptr;
        host->UnlockTimeLinePaint();
        host->InvalidateTimeLine();
        throw;
    }
    host->UnlockTimeLinePaint();
    host->InvalidateTimeLine();
    if (saveVideo) host->ClickSaveVideo();
    return result;
}

void FitSlidePlaceholdersToScreen(TSlideContainer* Show, TSlideRender* Slide, bool Fill) {
    FitShowSlidePlaceholders(Show, Slide, Fill);
}
