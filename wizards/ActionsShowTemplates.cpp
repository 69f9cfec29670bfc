/*
 * Lists the show templates on disk, downloads their packages, plans and generates shows from them,
 * saves and exports projects, and runs the template wizard. A download reports back through
 * OnFinishDownload, which hands the package to the wizard that StartWizard has open. Generation
 * keeps its input in fields while a modal progress dialog calls OnGenerateEvent, then tags the
 * scene with the template's name and length. Those tags drive the rating question, which adds up
 * the time between play and stop. The download, generation and tag-clearing helpers are written to
 * be called from outside the class too, and the empty-template controller builds on the first two.
 */
#include "ActionsShowTemplates.h"

#include "DeadSaves.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "FormSaveShowTemplate.h"
#include "HostWindowLink.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "LayerSlide.h"
#include "LayerVideo.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "ShowGeneration.h"
#include "ShowTemplateWalk.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "SourceDataUtils.h"
#include "TemplatesList.h"
#include "TextFiles.h"
#include "TextureContainer.h"
#include "TimeLineModel.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "WebLinks.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <cmath>

namespace {

// Creates the data manager on first need, since the listing helpers depend on it. The path ends in
// a slash, so callers append a category directly.
QString showTemplatesAppFolder() {
    if (!AppDataManager) InitAppDataManager();
    return AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/");
}

int64_t showTemplatesTickMs() {
    // The clock starts at the first call, so only the difference between two readings has a
    // meaning.
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    // Never 0: 0 means "not counting".
    return clock.elapsed() + 1;
}

// A name that is not in the list changes nothing, so a missing category folder needs no check by
// the caller.
void moveShowCategory(QStringList& List, const QString& Name, bool ToFront) {
    const int at = List.indexOf(Name);
    if (at < 0) return;
    if (ToFront) {
        List.move(at, 0);
    } else if (at != List.size() - 1) {
        List.move(at, List.size() - 1);
    }
}

} // namespace

TActionsShowTemplates::TActionsShowTemplates(const TShowTemplatesHost& Host) : FHost(Host) {
    if (!AppDataManager) InitAppDataManager();
    // SaveAsTemplate asks through this field, so the dialog is just the default and another
    // callable can take its place.
    AskSaveShowTemplate = [this](TSaveShowTemplateAnswer& Answer) {
        return RunSaveShowTemplateDialog(FHost.Owner, FHost.Scene, FHost.PreviewSlide, FHost.MessageBox,
                                         Answer);
    };
}

TActionsShowTemplates::~TActionsShowTemplates() = default;

int TActionsShowTemplates::ShowMessage(const QString& Text, int Flags) const {
    if (FHost.MessageBox) return FHost.MessageBox(Text, Flags);
    return ShowMessageBox(Text, Flags);
}

// Never empty: both a missing callback and an empty answer become "English", so callers can use
// the result directly as a section or lookup name.
QString TActionsShowTemplates::LanguageName() const {
    const QString name = FHost.LanguageName ? FHost.LanguageName() : QString();
    return name.isEmpty() ? QStringLiteral("English") : name;
}

// The host's clock wins when there is one. Start and stop readings must come from the same clock,
// so both rating methods go through here.
int64_t TActionsShowTemplates::TickMs() const {
    return FHost.TickMs ? FHost.TickMs() : showTemplatesTickMs();
}

// ---- catalogue ----------------------------------------------------------------------------

void TActionsShowTemplates::GetCategoryList(QStringList& Strings) const {
    // The folders come sorted by name and are then rearranged. Each move to the back passes the
    // one before it, so "User" ends last with the business folder just ahead of it; swapping those
    // two lines would swap the two entries.
    Strings = QDir(showTemplatesAppFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    moveShowCategory(Strings, CAPTION_UNIVERAL_FOLDER_5MIN, true);
    moveShowCategory(Strings, CAPTION_BUSINESS_FOLDER_5MIN, false);
    moveShowCategory(Strings, QStringLiteral("User"), false);
}

void TActionsShowTemplates::GetTemplatesList(const QString& Category, QStringList& Strings) const {
    Strings.clear();
    QStringList categories;
    // An empty Category means every category, in the order GetCategoryList gives; otherwise just
    // the one named.
    if (Category.isEmpty())
        GetCategoryList(categories);
    else
        categories << Category;
    const QString root = showTemplatesAppFolder();
    // Entries are the category, a backslash and the folder name, such as User\Holiday. A category
    // folder that does not exist adds nothing.
    for (const QString& category : categories)
        for (const QString& name :
             QDir(root + category).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            Strings << category + QLatin1Char('\\') + name;
}

void TActionsShowTemplates::ClearCategoryListLocalization() {
    CategoryListLocalization.clear();
}

QString TActionsShowTemplates::LangDatFile() {
    return ProgramFolder() + QStringLiteral("Templates/Shows/Lang.dat");
}

// The cache is keyed by Index alone and Category is used only to fill an empty slot. After a
// change of language or of the category order the list has to be cleared, or old names come back.
QString TActionsShowTemplates::GetCategoryLocalName(int Index, const QString& Category) {
    if (Index < 0) return Category;
    // Grows the list up to the asked index: Index 2 on an empty list makes three empty slots and
    // fills the last. An empty slot means "not looked up yet".
    while (CategoryListLocalization.size() <= Index)
        CategoryListLocalization << QString();
    QString& cached = CategoryListLocalization[Index];
    if (cached.isEmpty()) cached = ShowCategoryLocalName(LangDatFile(), LanguageName(), Category);
    return cached;
}

// ---- download -----------------------------------------------------------------------------

void TActionsShowTemplates::StartDownloadTemplate(const QString& TemplatePath,
                                                  const TProgressData& ProgressData) {
    QString id, tier;
    const QString info = QDir(TemplatePath).filePath(QStringLiteral("Info.txt"));
    if (QFileInfo(info).isFile()) {
        QStringList lines;
        // Here Info.txt is plain lines, unlike the INI of the empty templates: the second line is
        // the ID and the third the tier. With fewer than three lines both stay empty and the
        // download is refused below.
        if (ReadTextLines(info, &lines) && lines.size() > 2) {
            id = lines[1].trimmed();
            tier = lines[2].trimmed();
        }
    }
    StartShowTemplateDownload(TemplatePath, id, tier, TWebLink::BuiltInTemplates, ProgressData,
                              [this](TDownloadTemplateThread* Thread) { OnFinishDownload(Thread); });
}

void TActionsShowTemplates::StartShowTemplateDownload(
    const QString& TemplatePath, const QString& ID, const QString& Tier, TWebLink Site,
    const TProgressData& ProgressData, std::function<void(TDownloadTemplateThread*)> Finished) {
    // A progress target that is not a TFormProgress gives null. The transfer still runs then, only
    // without a dialog to close at the end.
    auto* progress = dynamic_cast<TFormProgress*>(ProgressData.ProgressBar);
    // A refused download leaves no dialog behind: a later download's end
    // must not reach a dialog its caller has freed since.
    FDownloadProgress = nullptr;
    FDownloadHadDialog = false;
    // A refusal calls neither the thread nor Finished. The waiting dialog is rejected instead,
    // which is how the caller learns of it.
    if (ID.isEmpty() || Tier.isEmpty()) {
        ShowMessage(MSG_ERR_NOT_READ_TEMPLATE, MB_ICONINFORMATION);
        if (progress) progress->SetModalResult(QDialog::Rejected);
        return;
    }
    const QString site = WebLink(Site);
    if (site.isEmpty()) {
        // No address in the settings: nothing is requested.
        LogWarning(QStringLiteral("show template download: no site address"));
        ShowMessage(MSG_ERR_NOT_DWNLD_TEMPLATE + QStringLiteral("\r\n\r\n(") +
                        QStringLiteral("no download address is set") + QLatin1Char(')'),
                    MB_ICONINFORMATION);
        if (progress) progress->SetModalResult(QDialog::Rejected);
        return;
    }
    FDownloadProgress = progress;
    // Remembered apart from the pointer, because a null pointer at the end can mean two things:
    // there never was a dialog, or it was destroyed meanwhile. Only the second silences the
    // result.
    FDownloadHadDialog = progress != nullptr;
    const QString name = ShowTemplatePackageName(ID, Tier);
    // The tier is lower-cased for the folder part only, so a tier "Pro" is fetched from "pro/",
    // while the file name is used as ShowTemplatePackageName built it, here and on disk.
    const QString url = site + Tier.toLower() + QLatin1Char('/') + name + QStringLiteral(".dat");
    const QString local = QDir(TemplatePath).filePath(name + QStringLiteral(".dat"));
    auto* thread = new TDownloadTemplateThread(true, url, local, ProgressData);
    thread->NotExtractInfoTxt = true;
    // Finished is captured by value, since this function has returned long before the transfer
    // ends. The cast holds because the handler is set on this very thread object.
    thread->OnTerminate = [Finished](TThread* Sender) {
        Finished(static_cast<TDownloadTemplateThread*>(Sender));
    };
    thread->Start();
}

TFormProgress* TActionsShowTemplates::DownloadProgress() const {
    return FDownloadProgress.data();
}

void TActionsShowTemplates::OnFinishDownload(TDownloadTemplateThread* Sender) {
    FinishShowTemplateDownload(Sender, FOpenWizard);
}

// Ends a download in one of four ways: silently when the dialog is gone, with a rejected dialog
// after an error or a stop, with the package passed to Wizard, or with a rejected dialog when
// there is no wizard.
void TActionsShowTemplates::FinishShowTemplateDownload(TDownloadTemplateThread* Sender,
                                                       TShowWizardWindow* Wizard) {
    TFormProgress* progress = FDownloadProgress.data();
    // The shared state is taken over and reset before anything is shown or called, so a download
    // started from the wizard's handler finds it free.
    FDownloadProgress = nullptr;
    // The dialog went before the transfer ended (its window was closed): the
    // transfer stopped with it, and nobody waits for a message or the package.
    const bool dialogWent = FDownloadHadDialog && !progress;
    FDownloadHadDialog = false;
    if (dialogWent) {
        LogWarning(QStringLiteral("show template download: its progress dialog went before the end"));
        return;
    }
    const QString error = Sender ? Sender->ErrMessage() : QString();
    // Only matters together with an error text: a stop pressed when the transfer had already
    // succeeded does not hold the package back.
    const bool stopped = progress && progress->Stop.load();
    if (!error.isEmpty()) {
        // Stopped by the user: nothing to say, but the dialog that waited
        // for the transfer to let go of it closes now.
        if (!stopped) {
            LogWarning(QStringLiteral("show template download failed: ") + error);
            ShowMessage(MSG_ERR_NOT_DWNLD_TEMPLATE + QStringLiteral("\r\n\r\n(") + error + QLatin1Char(')'),
                        MB_ICONINFORMATION);
        }
        if (progress) progress->SetModalResult(QDialog::Rejected);
        return;
    }
    if (Wizard) {
        // From here the dialog is the wizard's to close. It may be null when the download ran
        // without one.
        Wizard->LoadTempProjectEvent(progress);
        return;
    }
    // The wizard went while the package came: nobody takes the dialog, so it
    // is closed here rather than left open over the window.
    LogWarning(QStringLiteral("show template download: no wizard to take the package"));
    if (progress) progress->SetModalResult(QDialog::Rejected);
}

// ---- planning -----------------------------------------------------------------------------

namespace {

// The template slide's placeholders renumbered; its highest group.
int showTemplatePlaceholders(TSlideContainer* Show, int Index) {
    TSlide* slide = Show->GetItems(Index);
    // Renumbering comes first, as the count is the highest group number. It writes to the
    // template's slide, so even planning and counting touch the template.
    RenumberTemplatePlaceholders(slide);
    return CountTemplatePlaceholders(slide);
}

// Missing settings mean that neither the first nor the last slide is kept apart. A null Show gives
// Count 0, and Groups must not be called then.
TShowTemplateShape shapeOfShow(TSlideContainer* Show, const TSlideShowSettings* Settings) {
    TShowTemplateShape shape;
    shape.Count = Show ? Show->Count() : 0;
    shape.SaveFirstSlide = Settings && Settings->SaveFirstSlide;
    shape.SaveLastSlide = Settings && Settings->SaveLastSlide;
    shape.Groups = [Show](int Index) { return showTemplatePlaceholders(Show, Index); };
    return shape;
}

// The slots a template slide asks for: per group the narrowest proportion
// its layers want (99999 until one is known).
void planSlideSlots(TSlide* Slide, TSlideImagesInfo& Info) {
    for (TLayer* layer : Slide->Layers()) {
        const auto* image = dynamic_cast<const TVeyLayerImage*>(layer);
        // Plain pictures and layers whose group lies outside the template range are no
        // placeholders and ask for no slot.
        if (!image || image->GroupID < kFirstTemplateGroup || image->GroupID > kLastTemplateGroup) continue;
        const int group = image->GroupID;
        // -1 stands for "no wish", as when the layer has no crop data.
        const double proportion =
            image->EffectsAndCropData ? image->EffectsAndCropData->ImageProportions : -1;
        Info.CountPhotos = std::max(Info.CountPhotos, group);
        if (Info.Proportions.size() >= size_t(group)) {
            double& entry = Info.Proportions[size_t(group - 1)];
            // A layer without a wish leaves the entry alone, and a known wish replaces a negative
            // entry. Two layers of one group wanting 1.5 and 0.75 leave 0.75.
            if (proportion > 0) entry = entry < 0 ? proportion : std::min(entry, proportion);
        } else {
            // Groups can turn up in any order. Starting from an empty list, group 3 wanting 1.5
            // gives 99999, 99999, 1.5; a later group 1 wanting 0.75 wins over its 99999 through
            // the minimum.
            Info.Proportions.resize(size_t(group), 99999.0);
            Info.Proportions[size_t(group - 1)] = proportion;
        }
    }
    // Has to wait until every layer was seen, because the 99999 entries are what the minimum above
    // compares against.
    ClearLargeProportions(Info);
}

} // namespace

void TActionsShowTemplates::CountShowTemplatePlaceholders(TSlideContainer* TemplateSlideShow,
                                                          const TSlideShowSettings* Settings, int& Count) {
    (void)Settings;
    // Adds up the slides of the template once each, without regard to the settings. Three slides
    // with 2, 1 and 3 groups give 6, and a null template gives 0.
    Count = 0;
    if (!TemplateSlideShow) return;
    for (int i = 0; i < TemplateSlideShow->Count(); ++i)
        Count += showTemplatePlaceholders(TemplateSlideShow, i);
}

void TActionsShowTemplates::PlanShowFromTemplate(TSlideContainer* TemplateSlideShow,
                                                 const TSlideShowSettings* Settings,
                                                 const QStringList* FilesList, TShowTemplatePlan& Plan) {
    // The plan is reset before the check, so an empty template leaves a fresh plan and not the
    // caller's old numbers.
    Plan = TShowTemplatePlan();
    InitSlideImagesInfo(Plan.FirstSlide);
    InitSlideImagesInfo(Plan.LastSlide);
    if (!TemplateSlideShow || TemplateSlideShow->Count() == 0) return;
    double transition = 0;
    int slides = 0;
    // Without a file list the walk gets -1 as the number of files, which keeps "no list" apart
    // from an empty list with 0.
    const int total =
        WalkShowTemplatePlan(shapeOfShow(TemplateSlideShow, Settings),
                             FilesList ? int(FilesList->size()) : -1, slides, [&](int Index, int Type) {
                                 TSlide* slide = TemplateSlideShow->GetItems(Index);
                                 // A slide overlaps the one before it by that slide's transition,
                                 // so the overlap is taken off. With lengths 5 and 4 and a first
                                 // transition of 1 the plan lasts 5 + (4 - 1) = 8. The opening
                                 // slide has nothing before it and counts in full.
                                 Plan.Duration +=
                                     Type == 1 ? slide->mTimeLength : slide->mTimeLength - transition;
                                 // Kept for the next call of this lambda, so it must be set after
                                 // Duration has used the previous slide's value.
                                 transition = slide->mAnimationLength;
                                 TSlideImagesInfo info;
                                 InitSlideImagesInfo(info);
                                 info.SlideType = uint8_t(Type);
                                 info.NumSlide = Index;
                                 const int groups = showTemplatePlaceholders(TemplateSlideShow, Index);
                                 planSlideSlots(slide, info);
                                 // Type 1 is the opening slide and 2 the closing one, each with
                                 // its own place in the plan; the rest are collected in walking
                                 // order.
                                 if (Type == 1)
                                     Plan.FirstSlide = info;
                                 else if (Type == 2)
                                     Plan.LastSlide = info;
                                 else
                                     Plan.Slides.push_back(info);
                                 return groups;
                             });
    Plan.SlideCount = FilesList ? slides : total;
}

// ---- generation ---------------------------------------------------------------------------

bool TActionsShowTemplates::GenerateSlideShow(TSlideContainer* TemplateSlideShow,
                                              const QStringList& FilesList, const QStringList& CropData,
                                              TTrackList* TrackList, TTrackList* RecordsTrackList,
                                              TSlideShowSettings* Settings, bool SyncMusic,
                                              const QString& ActiveTemplateShow,
                                              const QString& ActiveTemplateShowId,
                                              const QString& ActiveTemplateUserName, bool IsEmptyMode) {
    if (!TemplateSlideShow || FilesList.isEmpty() || !TrackList || TemplateSlideShow->Count() == 0)
        return false;
    if (!FHost.Host || !FHost.Scene) return false;
    // The fields lend the caller's objects to OnGenerateEvent for the length of the modal run.
    // They are cleared below, so nothing keeps them once the caller may free them.
    this->TemplateSlideShow = TemplateSlideShow;
    this->Settings = Settings;
    // The default fill mode, no background from the settings and no effect lists: those choices
    // are offered by the empty-template controller, which passes its own.
    GenerateManagerFiles.Fill(FilesList, CropData, TrackList, RecordsTrackList, SyncMusic, gofmDefault, false,
                              nullptr, nullptr, nullptr);
    const bool ok = RunShowGeneration(
        FHost, [this](TFormProgress* Sender) { OnGenerateEvent(Sender); }, !IsEmptyMode);
    TSlideContainer* scene = FHost.Scene;
    // A cancelled run, or a result of 3 slides or fewer, removes any earlier template tag, so the
    // rating question cannot refer to a template the show does not stand for.
    if (ok && scene->Count() > 3) {
        scene->ActiveTemplateShow = ActiveTemplateShow;
        scene->ActiveTemplateShowId = ActiveTemplateShowId;
        scene->ActiveTemplateShowUserName = ActiveTemplateUserName;
        scene->ActiveTemplateShowTimeCounter = 0;
        scene->updateSlideTime();
        scene->ActiveTemplateShowTimeCounterMax = scene->GetTimeInMs();
    } else {
        ClearActiveShowTemplate(scene);
    }
    this->TemplateSlideShow = nullptr;
    this->Settings = nullptr;
    return ok;
}

// Either the empty name or the maximum of 0 is enough to stop the rating counter, as both timer
// methods test for them. Scene must not be null.
void ClearActiveShowTemplate(TSlideContainer* Scene) {
    Scene->ActiveTemplateShow.clear();
    Scene->ActiveTemplateShowId.clear();
    Scene->ActiveTemplateShowUserName.clear();
    Scene->ActiveTemplateShowTimeCounter = 0;
    Scene->ActiveTemplateShowTimeCounterMax = 0;
}

// Event does the actual work while the modal progress dialog is up; the result tells only whether
// the dialog was accepted. Host.Host and, with RenderPreviews, Host.Scene must be set, which both
// GenerateSlideShow methods check first.
bool RunShowGeneration(const TShowTemplatesHost& Host, const std::function<void(TFormProgress*)>& Event,
                       bool RenderPreviews) {
    THostWindowLink* host = Host.Host;
    host->LockTimeLinePaint();
    bool ok = false;
    try {
        TFormProgress progress(QApplication::activeWindow() ? QApplication::activeWindow() : Host.Owner);
        // Must be set before exec, which does not return until the dialog closes.
        progress.OnProgressEvent = Event;
        ok = progress.exec() == QDialog::Accepted;
        // The refresh from here on runs after a cancelled dialog too, so the window matches
        // whatever the timeline holds then. An empty timeline has no frame 0 to select.
        if (host->TimeLineFrameCount() > 0) host->SelectTimeLineFrame(0);
        host->UpdateProjectName();
        host->SetUpdateSlides();
        host->UpdateBrowserButtons();
        host->UpdateBrowserAddedImage();
        host->UpdatePagesAfterNewShow();
        host->UpdateMusicListBoxs();
        host->UpdateMusicComponents(true);
        host->SetUpdateSlides();
        if (RenderPreviews && Host.Scene->Count() > 0) host->UpdatePreviewSlides(true);
    } catch (...) {
        // The paint lock is counted on by each exit: without this an exception would leave the
        // timeline locked.
        host->UnlockTimeLinePaint();
        throw;
    }
    host->UnlockTimeLinePaint();
    return ok;
}

// Uses the default options, where the empty-template controller sets each one itself.
void TActionsShowTemplates::OnGenerateEvent(TFormProgress* Sender) {
    GenerateShowFromTemplate(FHost.Host, FHost.Scene, TemplateSlideShow, Settings, GenerateManagerFiles,
                             TShowGenerateOptions(), Sender);
}

void TActionsShowTemplates::GenerateTracksAndRecords(TTrackList* TrackList, TTrackList* RecordsTrackList,
                                                     bool SyncMusic) {
    GenerateShowTracks(FHost.Host, FHost.Scene, TrackList, RecordsTrackList, SyncMusic);
}

// ---- saving and exporting -----------------------------------------------------------------

void TActionsShowTemplates::SaveAsTemplate(bool IsUserSlideShow) {
    if (!FHost.Host || FHost.Host->TimeLineFrameCount() == 0) {
        ShowMessage(MSG_ERR_SAVE_SHOW_AS_TEMPLATE_SLIDES, MB_ICONINFORMATION);
        return;
    }
    TSaveShowTemplateAnswer answer;
    const int count = FHost.Scene->Count();
    // Suggested ticks follow the slide count: 1 slide gives none, 2 give the first only, 3 or more
    // give both. The dialog may change them.
    answer.First = count > 1;
    answer.Last = count > 2;
    answer.ShowExtended = !IsUserSlideShow;
    // Nothing has been altered up to here, so a cancelled dialog leaves the project settings as
    // they were.
    if (!AskSaveShowTemplate || !AskSaveShowTemplate(answer)) return;
    TBusyCursor busy;
    TSlideShowSettings* settings = FHost.Host->ProjectSettings();
    // Has to come before SaveToTemplate, which ignores its own first and last arguments and writes
    // these settings into the file.
    settings->SaveFirstSlide = answer.First;
    settings->SaveLastSlide = answer.Last;
    // When the extended choices were not offered, the answer's values for them are not used: user
    // mode is on and automatic cropping off.
    const bool userMode = answer.ShowExtended ? answer.UserMode : true;
    const bool autoCrop = answer.ShowExtended ? answer.AutoCrop : false;
    // A failed save has already told the user why, so there is no second message.
    if (!SaveToTemplate(QStringLiteral("User"), answer.Name, answer.First, answer.Last, &answer.Preview,
                        userMode, autoCrop))
        return;
    // Ends the busy cursor before the message box waits for the user.
    busy.done();
    ShowMessage(MSG_INF_SAVE_SHOW_AS_TEMPLATE_OK, MB_ICONINFORMATION);
}

namespace {

// Copies each collected media file into Folder under its stored name
// (relative, never leaving Folder); an existing file is kept. The first
// failure's reason, empty when every file is there.
QString copyShowMedia(const QString& Folder, const QStringList& Sources, const QStringList& Names) {
    const QDir root(Folder);
    // The closing slash makes the prefix test below compare whole folder names: without it, a
    // target in /a/show2 would pass as being inside /a/show.
    const QString rootPath = QDir::cleanPath(root.absolutePath()) + QLatin1Char('/');
    for (int i = 0; i < Sources.size() && i < Names.size(); ++i) {
        QString name = Names[i];
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Cleaning resolves ".." before the test, so ../x.jpg becomes a path beside the folder and
        // is turned down. An absolute name is kept as it is by absoluteFilePath and has to pass
        // the same test.
        const QString target = QDir::cleanPath(root.absoluteFilePath(name));
        if (!target.startsWith(rootPath)) return QStringLiteral("%1: outside the folder").arg(Names[i]);
        // Also covers two sources stored under one name: the first copy stays and the second is
        // skipped without an error.
        if (QFileInfo::exists(target)) continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return QStringLiteral("%1: the folder cannot be made").arg(Names[i]);
        if (!CopyShowMediaFile(Sources[i], target)) return QStringLiteral("%1: not copied").arg(Sources[i]);
    }
    return QString();
}

} // namespace

// A replaceable hook for the copy itself. QFile::copy does not overwrite and returns false when
// the target exists, which is why copyShowMedia checks for it beforehand.
std::function<bool(const QString&, const QString&)> CopyShowMediaFile =
    [](const QString& Source, const QString& Target) { return QFile::copy(Source, Target); };

bool TActionsShowTemplates::SaveToTemplate(const QString& Path, const QString& Name, bool FirstFound,
                                           bool LastFound, const QImage* Preview, bool IsUserSlideShow,
                                           bool SetAutoCropForGroupLayers) {
    (void)FirstFound, (void)LastFound; // the project settings carry them
    const QString parent = showTemplatesAppFolder() + Path + QLatin1Char('/');
    const QString folder = parent + Name + QLatin1Char('/');
    QString error;
    // Written whole in a hidden staging folder beside it and moved in as one:
    // a save killed at any point leaves no half template that the listings
    // would show or whose name could not be saved again. What killed saves
    // left here goes first.
    QString stage;
    // An empty name, a taken name and a parent that cannot be made all leave stage empty and end
    // in the same error. An existing template is thus not overwritten.
    if (!Name.isEmpty() && !QFileInfo::exists(folder) && QDir().mkpath(parent)) {
        SweepDeadSaves(parent);
        stage = MakeSaveStaging(parent);
    }
    if (stage.isEmpty()) {
        error = QStringLiteral("the folder %1 cannot be made").arg(folder);
    } else {
        // A missing or null preview is no error, the template is then saved without a picture.
        // Each later step runs only while error is empty, so the first failure is the one
        // reported.
        if (Preview && !Preview->isNull() && !Preview->save(stage + QStringLiteral("Preview.jpg"), "JPG"))
            error = QStringLiteral("Preview.jpg not written");
        SaveStep(stage);
        QStringList sources, names;
        // Fills sources and names as a pair of parallel lists, which copyShowMedia then needs; the
        // order of the two steps is fixed by that.
        if (error.isEmpty() &&
            !SaveSlideShowToFile(0, stage + QStringLiteral("ShowTemplate.tmpfs"),
                                 FHost.Host->TimeLineTracks(), FHost.Host->TimeLineRecords(),
                                 FHost.Host->ProjectSettings(), false, false, &sources, &names, false,
                                 IsUserSlideShow, SetAutoCropForGroupLayers, false))
            error = QStringLiteral("ShowTemplate.tmpfs not written");
        SaveStep(stage);
        if (error.isEmpty()) error = copyShowMedia(stage, sources, names);
        SaveStep(folder);
        // The name is checked again because another save could have taken it while this one was
        // writing. cleanPath drops the closing slash from both paths before the rename.
        if (error.isEmpty() &&
            (QFileInfo::exists(folder) || !QDir().rename(QDir::cleanPath(stage), QDir::cleanPath(folder))))
            error = QStringLiteral("the folder %1 cannot be made").arg(folder);
        // On failure only the staging folder is removed; the final folder was not created by this
        // save.
        if (!error.isEmpty()) QDir(stage).removeRecursively();
    }
    if (error.isEmpty()) return true;
    LogWarning(QStringLiteral("save as show template: ") + error);
    ShowMessage(MSG_ERR_EXPORT_PROJECT + QStringLiteral("\r\n") + error, MB_ICONINFORMATION);
    return false;
}

QString TActionsShowTemplates::ExportProject(const QString& Path, const QString& Name) {
    TBusyCursor busy;
    QString base = Path;
    // Accepts the path with or without a closing separator of either kind.
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('/');
    QString folder = base + Name + QLatin1Char('/');
    // Looks for a free folder: Name, then Name (2), Name (3) and so on. Only the folder gets the
    // number, the project file inside keeps the plain name.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + Name + QStringLiteral(" (%1)/").arg(n);
    const QString file = folder + Name + QStringLiteral(".qvxp");
    QString error;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("EInOutError: the folder %1 cannot be made").arg(folder);
    } else {
        QStringList sources, names;
        // The project is written first because it yields the list of media files to copy beside
        // it.
        if (!SaveSlideShowToFile(0, file, FHost.Host->TimeLineTracks(), FHost.Host->TimeLineRecords(),
                                 FHost.Host->ProjectSettings(), false, true, &sources, &names, true, false,
                                 false, false))
            error = QStringLiteral("EWriteError: %1 not written").arg(file);
        else if (const QString copied = copyShowMedia(folder, sources, names); !copied.isEmpty())
            error = QStringLiteral("EInOutError: ") + copied;
    }
    busy.done();
    if (!error.isEmpty()) {
        LogWarning(QStringLiteral("export project: ") + error);
        ShowMessage(MSG_ERR_EXPORT_PROJECT + QStringLiteral("\r\n") + error, MB_ICONINFORMATION);
        // An empty string means failure, otherwise the caller gets the full path of the written
        // .qvxp file.
        return QString();
    }
    ShowMessage(MSG_INF_EXPORT_PROJECT_FINISH, MB_ICONINFORMATION);
    return file;
}

// ---- wizard -------------------------------------------------------------------------------

int TActionsShowTemplates::StartWizard(const QString& AutoOpenTemplateID) {
    // Held by reference and tested before use. Without a factory or a host the result is 0 and the
    // window stays as it was.
    const TShowWizardFactory& factory = ShowWizardFactory();
    if (!factory || !FHost.Host) {
        LogWarning(QStringLiteral("the template wizard is not available"));
        return 0;
    }
    THostWindowLink* host = FHost.Host;
    host->LockTimeLinePaint();
    int result = 0;
    bool saveVideo = false;
    try {
        std::unique_ptr<TShowWizardWindow> wizard = factory(FHost.Owner, this);
        if (!host->StartScreenVisible()) host->SetStartScreenVisible(true);
        // Has to be set before Execute, which runs the whole wizard and returns only when it
        // closes.
        if (!AutoOpenTemplateID.isEmpty()) wizard->SetAutoOpenTemplateID(AutoOpenTemplateID);
        // While this is set, OnFinishDownload delivers packages to the wizard. It is reset right
        // after Execute, so a download that ends later finds no wizard and closes its own dialog.
        FOpenWizard = wizard.get();
        const int modal = wizard->Execute();
        FOpenWizard = nullptr;
        // 10 is the accepted answer that also asks for a video. Either answer needs at least one
        // frame on the timeline.
        if ((modal == 1 || modal == 10) && host->TimeLineFrameCount() > 0) {
            if (OnStartNewProject) OnStartNewProject(QStringLiteral("FnFiveMinutes"), wizard->ContentType());
            host->SetStartScreenVisible(false);
            result = 1;
            saveVideo = modal == 10;
        } else {
            host->ShowClearPreview();
            host->NewProject(true, true);
            // Hands on the dialog's own code, where StartWizardEmpty reports 2.
            result = modal;
        }
    } catch (...) {
        // The wizard was destroyed when the exception left the try block, so this pointer would
        // dangle.
        FOpenWizard = nullptr;
        host->UnlockTimeLinePaint();
        host->InvalidateTimeLine();
        throw;
    }
    host->UnlockTimeLinePaint();
    host->InvalidateTimeLine();
    // Runs after the wizard is gone and the timeline paints again, since the export works on the
    // main window.
    if (saveVideo) host->ClickSaveVideo();
    return result;
}

// ---- rating -------------------------------------------------------------------------------

void TActionsShowTemplates::PlayCounterTimerForRate() {
    const TSlideContainer* scene = FHost.Scene;
    // Counts only for a show tagged with a template and a known length. A second start without a
    // stop replaces the first, and the time before it is not counted.
    if (scene && scene->ActiveTemplateShowTimeCounterMax > 0 && !scene->ActiveTemplateShow.isEmpty())
        CounterTimerForRateTmp = TickMs();
}

void TActionsShowTemplates::StopCounterTimerForRate() {
    TSlideContainer* scene = FHost.Scene;
    if (!scene || scene->ActiveTemplateShowTimeCounterMax <= 0 || scene->ActiveTemplateShow.isEmpty() ||
        CounterTimerForRateTmp == 0)
        return;
    const int64_t elapsed = TickMs() - CounterTimerForRateTmp;
    // Reset before the length test, so a second stop without a new start adds nothing.
    CounterTimerForRateTmp = 0;
    // Runs of a second or less are not counted, so brief starts do not add up.
    if (elapsed <= 1000) return;
    scene->ActiveTemplateShowTimeCounter += elapsed;
    // The time adds up over several runs. For a show of 60000 ms, runs of 15000 and 9000 ms give
    // 24000, which is 0.4, and the question comes up.
    if (double(scene->ActiveTemplateShowTimeCounter) / double(scene->ActiveTemplateShowTimeCounterMax) >= 0.4)
        StartDialogRateTemplate();
}

void TActionsShowTemplates::StartDialogRateTemplate() {
    const bool active = FHost.MainFormActive ? FHost.MainFormActive()
                                             : FHost.Owner && QApplication::activeWindow() == FHost.Owner;
    // The counter is left as it is, so the question is tried again after the next counted run.
    if (!active) return;
    bool shown = false;
    const int answer = FHost.RateTemplate ? FHost.RateTemplate(shown) : 1;
    // Answer 1 ends the matter by removing the tag, and it is also what a host without a rating
    // callback gets. Another answer keeps the tag and starts from 0, so the question returns after
    // a further 40 % of the length.
    if (answer == 1)
        ClearActiveShowTemplate(FHost.Scene);
    else
        FHost.Scene->ActiveTemplateShowTimeCounter = 0;
    if (shown && FHost.Host) {
        FHost.Host->StopBrowsersDrag();
        FHost.Host->RepeatTimeLineMouseUp();
    }
}
