// The empty-template wizard's window: creation, the page flow with its
// headers and bottom buttons, the hand-over to the generation, the finish
// buttons and closing.
#include "FormWizardEmpty.h"

#include "ActionsShowEmptyTemplates.h"
#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "DetachedSlideContainer.h"
#include "FormUtils.h"
#include "FormWizard.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "ShowWizardLink.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TThumbnailGrid.h"
#include "TimeLineModel.h"
#include "VeyFFPlayer.h"
#include "VeyFilesUtils.h"
#include "VideoThumbnail.h"
#include "WebLinks.h"
#include "WizardFrame.h"
#include "WizardMusicList.h"
#include "WizardPhotoOrder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Runs a modal dialog of six pages that loads a show template into TempSlideShow, gathers the
// user's pictures and videos in Items and has the controller build the show from both.
// ButtonNextClick is the gate between pages: it does the work of the page being left and moves on
// when that succeeds, then UpdateComponents brings the header and buttons in line. The Temp
// objects, Items and the Modified flags are shared by the pages, so going back keeps what was
// chosen. GetInfoForTemplate plans the show's length for the music page, while GenerateSlideShow
// makes the real show. Closing goes through done, whose result the controller receives from
// Execute.
TFormWizardEmpty* FormWizardEmpty = nullptr;

namespace {

// The constructor loads and the destructor saves the custom colours with this same pair; changing
// either string loses the colours users have already kept.
const QString kCustomColorsValue = QStringLiteral("Colors");
const QString kCustomColorsKey = QStringLiteral("PictavioPRO");

// The timer belongs to Owner, which deletes it, and comes back stopped: the caller starts it.
QTimer* wizardEmptyTimer(QObject* Owner, int Interval, bool SingleShot) {
    auto* t = new QTimer(Owner);
    t->setInterval(Interval);
    t->setSingleShot(SingleShot);
    return t;
}

} // namespace

// Builds the whole window before it is shown. The frame comes first because the page builders fill
// the page widgets it makes, and the first UpdateComponents comes after them because it reads
// controls from several pages.
TFormWizardEmpty::TFormWizardEmpty(QWidget* Owner, std::function<QString()> Language)
    : QDialog(Owner), LanguageName(std::move(Language)) {
    KeepButtonKeys(this);
    IsCreatingForm = true;
    // Override cursors form a stack in Qt, so this call needs its matching restoreOverrideCursor
    // near the end; a return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("FormWizardEmpty"));
    setWindowTitle(QStringLiteral("Конструктор слайд-шоу"));
    FormWizardEmpty = this;
    TempSlideShow = std::make_unique<TDetachedSlideContainer>();
    TempSettings = std::make_unique<TSlideShowSettings>();
    TempTrackList = std::make_unique<TTrackList>();
    TempRecordsList = std::make_unique<TTrackList>();
    TempTrackList->Clear(true, false);
    TempRecordsList->Clear(true, true);
    // Starting a running timer begins its wait again, so a burst of requests to a single-shot
    // timer ends in one call. The two 55 ms timers repeat, at about 18 ticks a second.
    TimerUpdateComponents = wizardEmptyTimer(this, 100, true);
    TimerPlayer = wizardEmptyTimer(this, 55, false);
    ProgressVideoTimer = wizardEmptyTimer(this, 55, false);
    SeekTimer = wizardEmptyTimer(this, 200, true);
    TimerUpdateSlideShowText = wizardEmptyTimer(this, 400, true);
    connect(TimerUpdateComponents, &QTimer::timeout, this, [this] { UpdateComponents(false); });
    connect(ProgressVideoTimer, &QTimer::timeout, this, &TFormWizardEmpty::ProgressVideoTimerTimer);
    connect(SeekTimer, &QTimer::timeout, this, &TFormWizardEmpty::SeekTimerTimer);
    createFrame();
    createPageTemplates();
    createPagePhotos();
    createPageMusic();
    createOtherPages();
    // Runs once the pages are built, so that their controls exist when the texts are replaced.
    for (const char* section : {"VERSION1950", "VERSION2000"})
        TranslateForm(this, QLatin1String(section));
    setMinimumSize(900, 620);
    resize(1000, 690);
    SetActivePage(PageTemplatesIndex);
    TimerPlayer->start();
    // Besides setting the buttons, this first call fills the template list and selects its first
    // row.
    UpdateComponents(false);
    ApplySkinIfAny(this);
    UpdateCropButtonPos();
    // The colour dialog's custom colours are the ones the user kept last time.
    LoadCustomColorsToDialog(kCustomColorsValue, kCustomColorsKey);
    FitFormToMonitor(this);
    QApplication::restoreOverrideCursor();
    IsCreatingForm = false;
    // Started last, when the window is complete and IsCreatingForm is down again.
    startPreviewThread();
}

// The cancel report comes first because it asks PageControl for the page the user stopped at. The
// preview thread is ended before the file player is closed and released.
TFormWizardEmpty::~TFormWizardEmpty() {
    // Only a closed or cancelled wizard is a cancellation worth reporting.
    if (result() == 2 || result() == 3)
        ActionsTracking->NewProjectCancelDialog(QStringLiteral("FnConstructor"), ActivePageName());
    // The preview's steps test the global reference: it goes before the thread is told to end.
    if (FormWizardEmpty == this) FormWizardEmpty = nullptr;
    SaveCustomColorsFromDialog(kCustomColorsValue, kCustomColorsKey);
    stopPreviewThread();
    ClosePlayerFileTemplate();
    FFmpegPlayer.reset();
}

// Stacks three parts in one column: the header, the pages and the bottom button row.
void TFormWizardEmpty::createFrame() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* headerRow = nullptr;
    QWidget* header = CreateWizardHeader(this, QStringLiteral("ImagePage"), QStringLiteral("LabelPage"),
                                         ImagePage, LabelPage, headerRow);
    column->addWidget(header);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of these calls gives the pages their indexes 0 to 5. It has to agree with the
    // Page...Index constants and with the header and title arrays in UpdateComponents.
    PageTemplates = AddWizardPage(PageControl, "PageTemplates");
    PageImages = AddWizardPage(PageControl, "PageImages");
    PageMusic = AddWizardPage(PageControl, "PageMusic");
    PageParams = AddWizardPage(PageControl, "PageParams");
    PageTitlesAndPreview = AddWizardPage(PageControl, "PageTitlesAndPreview");
    PageFinish = AddWizardPage(PageControl, "PageFinish");
    // The stretch of 1 gives spare height to the pages; the header and the button row keep theirs.
    column->addWidget(PageControl, 1);

    const TWizardBottomRow bottom = CreateWizardBottomRow(this, "ButtonCancel");
    ButtonBack = bottom.Back;
    ButtonNext = bottom.Next;
    ButtonCancel = bottom.Cancel;
    // The lesson about this wizard, while a site address is set.
    ButtonVideoLesson =
        CreateWizardButton(bottom.Panel, "ButtonVideoLesson", QStringLiteral("Посмотреть видеоурок"));
    ButtonVideoLesson->setFlat(true);
    ButtonVideoLesson->setCursor(Qt::PointingHandCursor);
    // Decided once, at creation: an address set later shows the button in the next wizard.
    ButtonVideoLesson->setVisible(!WebLink(TWebLink::ConstructSlideshow).isEmpty());
    bottom.Row->insertWidget(0, ButtonVideoLesson);
    connect(ButtonVideoLesson, &QPushButton::clicked, this,
            [] { WizardShellOpen()(WebLink(TWebLink::ConstructSlideshow)); });
    column->addWidget(bottom.Panel);
    connect(ButtonNext, &QPushButton::clicked, this, &TFormWizardEmpty::ButtonNextClick);
    connect(ButtonBack, &QPushButton::clicked, this, &TFormWizardEmpty::ButtonBackClick);
    // Result 2 means closed, the same as reject gives, and makes the destructor report a
    // cancellation.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// The parameters and titles pages have their own builders; the small finish page is laid out here.
void TFormWizardEmpty::createOtherPages() {
    createPageParams();

    createPageTitles();

    auto* finishColumn = new QVBoxLayout(PageFinish);
    finishColumn->setContentsMargins(16, 40, 16, 8);
    ButtonContinueEdit = CreateWizardButton(PageFinish, "ButtonContinueEdit",
                                            QStringLiteral("Продолжить редактирование проекта"));
    ButtonSaveVideo =
        CreateWizardButton(PageFinish, "ButtonSaveVideo", QStringLiteral("Сохранить слайд-шоу как видео"));
    for (QPushButton* b : {ButtonContinueEdit, ButtonSaveVideo}) {
        b->setMinimumHeight(48);
        finishColumn->addWidget(b, 0, Qt::AlignHCenter);
    }
    finishColumn->addStretch(1);
    // 1 continues editing and 10 saves as video. Both go through finish, not straight to done, so
    // that the host is refreshed first.
    connect(ButtonContinueEdit, &QPushButton::clicked, this, [this] { finish(1); });
    connect(ButtonSaveVideo, &QPushButton::clicked, this, [this] { finish(10); });
}

int TFormWizardEmpty::ActivePage() const {
    return PageControl->currentIndex();
}

// Switches the page without checks: ButtonNextClick and ButtonBackClick keep Index between 0 and
// 5. On entering the music page, its box gets the latest planned length before it lists the
// tracks, with the last selected track kept.
void TFormWizardEmpty::SetActivePage(int Index) {
    PageControl->setCurrentIndex(Index);
    if (Index == PageMusicIndex) {
        MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
        MusicBox->UpdateTrackList(TempTrackList->LastSelectIndex());
    }
}

// Gives the object name, not the translated title, so the cancel report reads the same in every
// language. Empty when there is no page.
QString TFormWizardEmpty::ActivePageName() const {
    QWidget* page = PageControl->currentWidget();
    return page ? page->objectName() : QString();
}

// Each case does its page's work and sets advance; the page changes in one place after the switch.
// A case must not return early, or the tag stays 1 and later clicks are dropped.
void TFormWizardEmpty::ButtonNextClick() {
    // A click that arrives while the last one still runs (its progress dialog) is dropped.
    if (ButtonNext->property("tag").toInt() != 0) return;
    ButtonNext->setProperty("tag", 1);
    ClosePlayerFileTemplate();
    const int page = ActivePage();
    bool advance = false;
    switch (page) {
    case PageTemplatesIndex:
        // The template is read while ModifiedSelectTemplate is set. Otherwise the user came back
        // without choosing another one, and the loaded show is kept.
        if (ModifiedSelectTemplate) {
            if (StartLoadTempSlideShow()) {
                GetInfoForTemplate();
                // Another template means another preview, so the hint on the preview page may
                // appear once more.
                PreviewSeen = false;
                advance = true;
            }
        } else {
            advance = true;
        }
        break;
    case PageImagesIndex:
        advance = !Items.empty();
        // The plan made when the template was read knew only the items there
        // were then (usually none): the music page shows the show's length
        // for the items added since.
        if (advance && TempSlideShow->Count() > 0) GetInfoForTemplate();
        break;
    case PageMusicIndex:
        advance = true;
        break;
    case PageParamsIndex:
        // Generation is skipped when nothing changed since the last one. After a failure
        // ModifiedWizard stays set, so the page remains and the next press tries again.
        advance = !ModifiedWizard || GenerateSlideShow();
        break;
    case PageTitlesAndPreviewIndex:
        stopPreviewPlayback();
        // The first press shows the hint and stays; the second goes on. With PreviewSeen false,
        // the hint hidden and the titles visible, press one sets PreviewSeen and leaves page 4
        // open, and press two moves to page 5. Without visible titles the first press already
        // moves on.
        if (!PreviewSeen && !PanelHint->isVisible() && PanelTitles->isVisible()) {
            PanelHint->show();
            PreviewSeen = true;
        } else {
            advance = true;
        }
        break;
    default:
        break;
    }
    if (advance) {
        // On the finish page advance stays false, so page + 1 is at most 5.
        SetActivePage(page + 1);
        UpdateComponents(false);
    }
    ButtonNext->setProperty("tag", 0);
}

// Playback and the template's video are stopped before the page changes. The loaded template and
// the chosen items are left alone, so Next can reuse them.
void TFormWizardEmpty::ButtonBackClick() {
    stopPreviewPlayback();
    ClosePlayerFileTemplate();
    if (ActivePage() > 0) SetActivePage(ActivePage() - 1);
    UpdateComponents(false);
}

// Brings the window in line with the active page and the selection; call it after the page is set,
// since it reads ActivePage. IgnoreCountTemplates true skips filling an empty template list.
void TFormWizardEmpty::UpdateComponents(bool IgnoreCountTemplates) {
    if (!IgnoreCountTemplates && TemplatesList.isEmpty()) FillListTemplates();
    if (SelectedTemplate() < 0 && !TemplatesList.isEmpty()) {
        ListBoxTemplates->setCurrentRow(0);
        // setCurrentRow sends no click signal, so the click handler is called by hand to take over
        // the new selection.
        ListBoxTemplatesClick();
    }
    const int page = ActivePage();
    ButtonBack->setEnabled(page > 0);
    QFont f = ButtonNext->font();
    const bool last = page == PageFinishIndex;
    ButtonNext->setText(last ? CAPTION_FINISH_DONE : CAPTION_NEXT);
    f.setBold(last);
    ButtonNext->setFont(f);
    // The right-to-left direction puts the button's icon after the text, as suits an arrow
    // forward; the finish page goes back to the usual order.
    ButtonNext->setLayoutDirection(last ? Qt::LeftToRight : Qt::RightToLeft);
    // The general state comes first and the two lines below narrow it: page 0 needs a selected
    // template and page 1 at least one item.
    ButtonNext->setEnabled(!last);
    if (page == PageTemplatesIndex) ButtonNext->setEnabled(SelectedTemplate() >= 0);
    if (page == PageImagesIndex) ButtonNext->setEnabled(!Items.empty());
    static const char* const headers[] = {"Wizard.Header1",    "Wizard.Header2",    "Wizard.Header3",
                                          "Wizard.HeaderDone", "Wizard.HeaderDone", "Wizard.HeaderDone"};
    // The clamp covers the index -1 of an empty page stack, which would read before the arrays.
    // The last three pages share one header picture.
    ImagePage->setPixmap(QPixmap::fromImage(ControlArt(QLatin1String(headers[std::clamp(page, 0, 5)]))));
    const QString titles[] = {CAPTION_WIZARD_PAGE_1,       CAPTION_WIZARD_PAGE_2,
                              CAPTION_WIZARD_PAGE_3,       CAPTION_WIZARD_EMPTY_PAGE_4,
                              CAPTION_WIZARD_EMPTY_PAGE_5, CAPTION_WIZARD_PAGE_FINAL};
    LabelPage->setText(titles[std::clamp(page, 0, 5)]);
    updateComponentsPhotos();
    updateComponentsMusic();
    updateComponentsParams();
}

// Works out the slide count and length for the current items without building the show. Needs a
// loaded template in TempSlideShow and the music box already created.
void TFormWizardEmpty::GetInfoForTemplate() {
    CountSlides = 0;
    TotalSlideShowDuration = 0;
    QStringList files;
    // Planning needs just the file list; GetSelectedFiles skips the lists passed as null.
    GetSelectedFiles(&files, nullptr, nullptr, nullptr, nullptr);
    // The plan needs nothing of the host window.
    TActionsShowTemplates planner{TShowTemplatesHost{}};
    TShowTemplatePlan plan;
    planner.PlanShowFromTemplate(TempSlideShow.get(), TempSettings.get(), &files, plan);
    CountSlides = plan.SlideCount;
    TotalSlideShowDuration = plan.Duration;
    // The box gets the new length before it recalculates the track durations.
    MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
    MusicBox->UpdateTracksDuration();
}

// Collects the items, fill mode and background, and has the controller build the show. False
// leaves the wizard on the parameters page with ModifiedWizard still set.
bool TFormWizardEmpty::GenerateSlideShow() {
    QStringList files, crops, effects1, effects2, opacity;
    GetSelectedFiles(&files, &crops, &effects1, &effects2, &opacity);
    // gofmDefault holds when none of the three buttons below is checked.
    TGenOptFillMode mode = gofmDefault;
    if (RadioFillBlackBorders->isChecked()) mode = gofmBlackBorders;
    if (RadioFillFill->isChecked()) mode = gofmFill;
    if (RadioFillBlur->isChecked()) mode = gofmBlurBorders;
    // The user's background goes into both settings objects, which are created when the template
    // brought none. Without a change by the user the template's own settings stay as loaded.
    if (ModifiedBackground) {
        if (!TempSettings->DefaultBackgroundData)
            TempSettings->DefaultBackgroundData = std::make_unique<TBackgroundData>();
        if (!TempSettings->DefaultBackgroundDataTrans)
            TempSettings->DefaultBackgroundDataTrans = std::make_unique<TBackgroundData>();
        TempSettings->DefaultBackgroundData->Assign(&BackgroundData);
        TempSettings->DefaultBackgroundDataTrans->Assign(&BackgroundData);
        TempSettings->BackgroundDataTransEnabled = true;
    }
    if (!ActionsEmptyTemplates) return false;
    if (!ActionsEmptyTemplates->GenerateSlideShow(TempSlideShow.get(), files, crops, TempTrackList.get(),
                                                  TempRecordsList.get(), TempSettings.get(), false, mode,
                                                  ModifiedBackground, &effects1, &effects2, &opacity,
                                                  ActiveTemplate, ActiveTemplateId, ActiveTemplateUserName))
        return false;
    // Reached after a successful generation, so the titles page is filled from the new show and
    // not from a failed attempt.
    AfterGenerationTitles();
    ModifiedWizard = false;
    return true;
}

// Takes the picture of slide index 1 from SlideContainer, not from the template in TempSlideShow.
// The old still is dropped first, so with fewer than two slides or no bound preview it stays
// empty.
void TFormWizardEmpty::TakeSecondSlideStill() {
    PreviewStill = QImage();
    if (!SlideContainer || SlideContainer->Count() < 2) return;
    if (WizardPreview().FrameOfSlide) PreviewStill = WizardPreview().FrameOfSlide(1);
}

// Fills parallel lists: the same index in each belongs to the same item. A null list is skipped,
// but without FilesStrings nothing is filled. The three effect lists are appended to, not cleared,
// so they must come in empty, as GenerateSlideShow passes them.
void TFormWizardEmpty::GetSelectedFiles(QStringList* FilesStrings, QStringList* CropDataStrings,
                                        QStringList* EffectsData1, QStringList* EffectsData2,
                                        QStringList* EffectsOpacity) const {
    if (!FilesStrings) return;
    FilesStrings->clear();
    if (CropDataStrings) CropDataStrings->clear();
    // With this mark in the template's information the effect lists get empty strings instead of
    // being left short. Three items then give three files and three empty entries per list, and
    // the indexes still match.
    const bool noFilters = TemplateSpecInfo.contains(QLatin1String("nofilters;"));
    for (const TWizardEmptyItem& item : Items) {
        FilesStrings->append(item.Entry);
        if (CropDataStrings) CropDataStrings->append(item.CropInfo);
        // An item's own effects win over EffectsDataDef1. Opacity further down has no such default
        // and is passed on even when empty.
        if (EffectsData1)
            EffectsData1->append(noFilters                 ? QString()
                                 : item.Effects1.isEmpty() ? EffectsDataDef1
                                                           : item.Effects1);
        if (EffectsData2)
            EffectsData2->append(noFilters                 ? QString()
                                 : item.Effects2.isEmpty() ? EffectsDataDef2
                                                           : item.Effects2);
        if (EffectsOpacity) EffectsOpacity->append(noFilters ? QString() : item.Opacity);
    }
}

// Judges by the pictures held in the photo strip; no file is opened for it.
QString TFormWizardEmpty::GetTrackingContentTypeValue() const {
    std::vector<QSize> sizes;
    for (int i = 0; i < BrowserPhotos->Count(); ++i)
        sizes.push_back(BrowserPhotos->Item(i).Picture.size());
    return WizardContentTypeValue(sizes);
}

// Gives the index in Items, or -1 when there are only videos or nothing at all.
int TFormWizardEmpty::GetFirstPhotoIndex() const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (!Items[i].IsVideo()) return int(i);
    return -1;
}

int TFormWizardEmpty::GetFirstVideoIndex() const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].IsVideo()) return int(i);
    return -1;
}

// Tries the videos in list order, passing over those whose file is gone or yields no frame, and
// returns the first good frame. The caller owns it; null when no video gave one.
std::unique_ptr<TBitmap32> TFormWizardEmpty::GetFirstVideoPreview() const {
    for (const TWizardEmptyItem& item : Items) {
        if (!item.IsVideo() || !QFileInfo(item.FileName()).isFile()) continue;
        auto frame = std::make_unique<TBitmap32>();
        int64_t duration = 0;
        if (GetVideoFrameThumbnail32(true, item.FileName(), 1024, duration, frame.get()) && !frame->Empty())
            return frame;
    }
    return nullptr;
}

// The host is refreshed while the wizard is still open, because done ends the modal loop and hides
// the window.
void TFormWizardEmpty::finish(int Result) {
    RefreshHostBeforeWizardFinish(Result);
    done(Result);
}

void TFormWizardEmpty::stopPreviewPlayback() {
    // The first test asks whether the host bound the link, the second whether its play button is
    // down.
    if (WizardPreview().Playing && WizardPreview().Playing()) ButtonStopClick();
}

// Escape and the window's close box arrive here. The base class would end with 0, which the
// destructor does not count as a cancellation.
void TFormWizardEmpty::reject() {
    done(2);
}

// The common end of the finish buttons, the cancel button and reject. Playback stops before the
// base call hides the window, since hideEvent hands the player panel back to the host. The timers
// stop too, because the object lives on after closing until its owner releases it.
void TFormWizardEmpty::done(int Result) {
    stopPreviewPlayback();
    ClosePlayerFileTemplate();
    for (QTimer* t :
         {TimerUpdateComponents, TimerPlayer, ProgressVideoTimer, SeekTimer, TimerUpdateSlideShowText})
        t->stop();
    QDialog::done(Result);
}

// Brings the preview's output into this window's panel; hideEvent must give it back, or the host
// would be left without it.
void TFormWizardEmpty::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (WizardPlayerPanelMoved()) WizardPlayerPanelMoved()(PanelPlayer);
}

void TFormWizardEmpty::hideEvent(QHideEvent* Event) {
    if (WizardPlayerPanelMoved()) WizardPlayerPanelMoved()(nullptr);
    QDialog::hideEvent(Event);
}

void TFormWizardEmpty::changeEvent(QEvent* Event) {
    // Minimising the wizard minimises the whole program.
    MinimizeProgramWithWizard(this, Event);
    QDialog::changeEvent(Event);
}

// ---- the controller's view of the wizard ------------------------------------------------

namespace {

// Adapts the dialog to the interface the controller works with and owns it. Release this object
// before Owner: as the Qt parent, Owner would delete the dialog too.
class TFormWizardEmptyRun : public TShowWizardWindow {
public:
    TFormWizardEmptyRun(QWidget* Owner, TActionsShowEmptyTemplates* Actions,
                        const std::function<QString()>& LanguageName)
        : FWizard(std::make_unique<TFormWizardEmpty>(Owner, LanguageName)) {
        FWizard->SetActions(Actions);
    }
    // This wizard does not open a template by its ID, so the ID is dropped.
    void SetAutoOpenTemplateID(const QString&) override {}
    // Blocks until done is called and returns its number: 1, 10 or 2.
    int Execute() override { return FWizard->exec(); }
    // Turns the text into the controller's number, such as "Horiz90" into 1. It reads the photo
    // strip, so it works after closing as long as this object exists.
    int ContentType() const override {
        return WizardContentTypeIndex(FWizard->GetTrackingContentTypeValue());
    }
    void LoadTempProjectEvent(TFormProgress* Progress) override {
        if (Progress) FWizard->LoadTempProjectEvent(Progress);
    }

    TFormWizardEmpty& Wizard() { return *FWizard; }

private:
    std::unique_ptr<TFormWizardEmpty> FWizard;
};

} // namespace

// Stores a factory, so no window is made here. Both functions are captured by value because the
// factory runs long after this call has returned.
void RegisterEmptyTemplateWizard(std::function<QString()> LanguageName,
                                 std::function<void(TFormWizardEmpty&)> Prepare) {
    SetShowEmptyWizardFactory(
        [LanguageName, Prepare](QWidget* Owner,
                                TActionsShowEmptyTemplates* Actions) -> std::unique_ptr<TShowWizardWindow> {
            auto run = std::make_unique<TFormWizardEmptyRun>(Owner, Actions, LanguageName);
            // Runs on each new wizard before the controller receives it, and so before it is
            // shown.
            if (Prepare) Prepare(run->Wizard());
            return run;
        });
}

// Handles the mouse and resize events of several child controls. Returning true keeps an event
// from the control; the rest falls through to the base class.
bool TFormWizardEmpty::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if ((Watched == LabelSort1 || Watched == LabelSort2) && type == QEvent::MouseButtonPress) {
        // The menu opens under LabelSort2 whichever of the two labels was pressed.
        PopupMenuSort->popup(LabelSort2->mapToGlobal(QPoint(0, LabelSort2->height())));
        return true;
    }
    // The pointer is tested first because viewport() is called on it, and an event can arrive
    // while the pages are still being built.
    if (BrowserPhotos && Watched == BrowserPhotos->viewport()) {
        // The press is not swallowed, so the strip still does its own handling afterwards.
        if (type == QEvent::MouseButtonPress) photosMousePress(static_cast<QMouseEvent*>(Event));
        if (type == QEvent::MouseButtonDblClick) {
            const int at = BrowserPhotos->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
            if (at >= 0) BrowserPhotos->SetSelectedIndex(at);
            // A double click on a photo selects it and replaces it; on free space ItemAt gives -1
            // and new photos are added.
            AddPhotos(at >= 0);
            return true;
        }
        if (type == QEvent::Resize) {
            LabelEmptyPhotos->setGeometry(BrowserPhotos->viewport()->rect());
            // The filter runs before the strip handles its resize. The zero timer waits for the
            // event loop, when the strip has its new layout and the button can be placed by it.
            QTimer::singleShot(0, this, &TFormWizardEmpty::UpdateCropButtonPos);
        }
    }
    if (Watched == PanelPreview && type == QEvent::Resize) {
        // The picture and the video are fitted by hand to the panel's new size before the preview
        // is loaded again.
        Image32TemplatePreview->setGeometry(PanelPreview->rect());
        if (FFmpegPlayer && FFmpegPlayer->Opening())
            PanelPreviewVideo->setGeometry(PreviewVideoRect(FFmpegPlayer->FrameSize()));
        LoadPlayerPreviewTemplate();
    }
    if (BrowserPresets && Watched == BrowserPresets->viewport() && type == QEvent::MouseButtonPress) {
        const int at = BrowserPresets->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        if (at >= 0) {
            BrowserPresets->SetSelectedIndex(at);
            BrowserPresetsImageSelect(at);
        }
        // Presses beside the presets are swallowed as well, so they leave the selection as it is.
        return true;
    }
    // One press on the panel itself is enough, while the picture lying over it needs a double
    // click.
    if ((Watched == PanelPreview && type == QEvent::MouseButtonPress) ||
        (Watched == Image32TemplatePreview && type == QEvent::MouseButtonDblClick)) {
        OpenPlayerFileTemplate(true);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
