#pragma once
// The template wizard "Создание слайд-шоу": a whole slideshow from a show
// template in five pages (template, photos, music, final settings, finish)
// with hidden tabs, a page header and the bottom buttons. The show-template
// controller runs it modally and turns its result into a project: 1 or 10
// from the finish page, 2 closed, 3 cancelled, 4 "start from scratch".
//
// The window is split by area: FormWizard.cpp (creation, showing, closing,
// the page flow and the general part of UpdateComponents),
// FormWizardTemplates.cpp (page 0: categories, proportion filter, thumbnails,
// search, loading the template) and FormWizardPhotos.cpp (page 1: the photo
// strip). User-interface thread only; one window at a time (FormWizard).

#include "SlidesImageModel.h"
#include "WizardPace.h"
#include "WizardPlayer.h"

#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QScrollArea;
class QSlider;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFindFacesHintTrigger;
class TSlidesImageView;
class TSlidesImageViewer;
class TWizardFindFaces;

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizard(QWidget* Owner = nullptr);
    ~TFormWizard() override;

    // ---- pages ----
    enum {
        PageTemplatesIndex = 0,
        PageImagesIndex,
        PageMusicIndex,
        PageTitlesAndPreviewIndex,
        PageFinishIndex
    };
    int ActivePage() const;
    void SetActivePage(int Index);
    // The active page's object name ("PageTemplates" ...).
    QString ActivePageName() const;

    // ---- state ----
    QString ActiveTemplate, ActiveTemplateId, ActiveTemplateUserName, ActiveTemplateRatio;
    int RecommendedCount = 0;
    bool ModifiedWizard = false;
    bool ModifiedSelectTemplate = true;
    QString AutoOpenTemplateID;
    double DefaultSlideTime = -1;
    std::vector<QRect> BrowserPhotosRects;

    // ---- controls ----
    QLabel* ImageHeader = nullptr;
    QLabel* LabelHeader = nullptr;
    QStackedWidget* PageControl = nullptr;
    QWidget* PageTemplates = nullptr;
    QWidget* PageImages = nullptr;
    QWidget* PageMusic = nullptr;
    QWidget* PageTitlesAndPreview = nullptr;
    QWidget* PageFinish = nullptr;
    QPushButton* ButtonBack = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonEmptyProject = nullptr;
    QLineEdit* EditSearch = nullptr;

    // Page 1.
    TSlidesImageViewer* BrowserPhotos2 = nullptr;
    QPushButton* ButtonAddPhotos1 = nullptr;
    QPushButton* ButtonAddPhotos2 = nullptr;
    QPushButton* ButtonDelPhotos = nullptr;
    QPushButton* ButtonClearPhotos = nullptr;
    QPushButton* ButtonRandom = nullptr;
    QToolButton* ButtonMoveImage1 = nullptr;
    QToolButton* ButtonMoveImage2 = nullptr;
    QToolButton* ButtonRotate = nullptr;
    QToolButton* ButtonCrop = nullptr;
    QToolButton* ButtonDelSmall = nullptr;
    QLabel* LabelSort = nullptr;
    QLabel* LabelRecommended = nullptr;
    QCheckBox* CheckBoxFindFaces = nullptr;
    QLabel* ImageFindFacesHint = nullptr;
    QMenu* PopupMenuPhotos = nullptr;
    QAction* ItemAddPhotos = nullptr;
    QAction* ItemAddFolder = nullptr;
    QAction* ItemDelPhotos = nullptr;
    QAction* ItemClearPhotos = nullptr;
    QMenu* PopupMenuSort = nullptr;
    QAction* ItemSort1 = nullptr; // its tag ("tag" property) keeps the last chosen kind
    QAction* ItemSort2 = nullptr;
    QAction* ItemSort3 = nullptr;
    QAction* ItemSort4 = nullptr;
    QAction* ItemSortAB1 = nullptr;
    QAction* ItemSortAB2 = nullptr;
    QTimer* TimerUpdateComponents = nullptr;

    // ---- what the pages do ----
    void UpdateComponents();
    void ButtonNextClick();
    void ButtonBackClick();

    // Page 1 (photos).
    // The slot FileName went into (Index -1: the first empty slot from the
    // selected one on, else a new one), null for a file that is not a
    // readable picture.
    TSlidesImageView* AddPhoto(int Index, bool ReplaceMode, const QString& FileName);
    // The picture files the user chose, several at once; empty when
    // cancelled. Unset: the host's picture dialog (WizardPreview()).
    std::function<QStringList()> SelectPhotoFiles;
    // The folder the user chose; empty when cancelled. Tests answer it.
    std::function<QString()> SelectPhotoFolder;
    void AddPhotos(bool ReplaceMode);
    void AddPhotosFolder();
    void DeletePhotos(bool OnlySmallButtonSlot);
    void ClearPhotos();
    void RandomPhotos();
    void MoveImagesBack();
    void MoveImagesForward();
    void UpdateMoveButtons();
    void UpdateCropButtonPos();
    // Any of the six sort items.
    void ItemSortClick(QAction* Item);
    // TypeSort: 1 none, 2 name, 3 date, 4 size.
    void SortPhotos(int TypeSort, bool Ascending);
    void CropPhoto(int Index);
    void RotatePhoto(int Index);
    bool CheckFillPhotos();
    QString GetTrackingContentTypeValue() const;
    // The face search (made at creation).
    TWizardFindFaces* FindFaces() const { return FFindFaces.get(); }

    // The format of DataStr2 (the photo's date in the system's short date
    // and long time).
    static QString PhotoDateFormat();

    // ---- page 0 (templates) ----
    class TActionsShowTemplates* ActionsTemplates = nullptr;
    // Stores the controller and clears its category name cache.
    void SetActions(class TActionsShowTemplates* Actions);
    std::unique_ptr<class TTemplatesList> TemplatesListInfo;
    std::unique_ptr<class TActionsNewMaterials> ActionsNewMaterials;
    QListWidget* ListBoxFolders = nullptr;
    class TThumbnailGrid* BrowserTemplates = nullptr;
    QToolButton* ButtonRatioAll = nullptr;
    QToolButton* ButtonRatioHorz = nullptr;
    QToolButton* ButtonRatioVert = nullptr;
    QToolButton* ButtonRatioInsta = nullptr;
    QToolButton* ButtonCancelSearch = nullptr;
    QWidget* PanelDelTemplates = nullptr;
    QPushButton* ButtonDelTemplates = nullptr;
    QPushButton* ButtonBuyTemplates = nullptr;
    QLabel* LabelEmpty = nullptr;
    QLabel* PanelSearchHint = nullptr;
    QLabel* PanelNoResult = nullptr;
    QLabel* PanelWait = nullptr;
    QTimer* TimerSearch = nullptr;
    QString LastSearchText;
    int LastCategoryBeforeSearch = 0;
    int LastViewYBeforeSearch = 0;
    // The video badge of the selected thumbnail (content coordinates), empty when none.
    QRect PlayTemplateRect;

    // The catalogue folder (Templates/Shows/ of the application data).
    static QString ShowsFolder();
    // Fills the category list ("Все", the categories, "Search") and lists item 0.
    void FillCategoryList();
    // The text an item of the category list shows.
    QString CategoryDisplayText(int Index, const QString& Text);
    void ListBoxFoldersClick();
    // "16-9", "9-16", "1-1" or empty (all sizes).
    QString ActiveRatioFilter() const;
    void ButtonRatioClick(QToolButton* Button);
    void EditSearchChange();
    void ButtonCancelSearchClick();
    void ButtonDelTemplatesClick();
    class TTemplateInfoHold* SelectedTemplate() const;
    void SetAutoOpenTemplateID(const QString& ID) { AutoOpenTemplateID = ID; }
    // Selects the listed template of AutoOpenTemplateID and presses Next.
    void OpenAutoTemplate();
    // Loads the selected template (asking for the proportion when needed);
    // true when loaded and it has photo places.
    bool StartLoadTempSlideShow();
    // Re-plans the show: OnlyInfo without a file list, handing the slots to
    // the strip; else with the selected files.
    void GetInfoForTemplate(bool OnlyInfo);

    // One step of the loading dialog: reads the template's show, or starts
    // its download (the download's end calls it again).
    void LoadTempProjectEvent(class TFormProgress* Sender);
    std::unique_ptr<class TDetachedSlideContainer> TempSlideShow;
    std::unique_ptr<class TSlideShowSettings> TempSettings;
    std::unique_ptr<class TTrackList> TempTrackList;
    std::unique_ptr<class TTrackList> TempRecordsList;
    TSlideImagesInfo FirstSlideImagesInfo, LastSlideImagesInfo;
    TSlideShowImagesInfo SlideShowImagesInfo;
    int CountSlides = 0;
    double TotalSlideShowDuration = 0;

    // The music page's box over TempTrackList and TempRecordsList.
    class TWizardMusicList* MusicBox = nullptr;
    // The host's small player and music-open dialog, which the music box
    // listens with and adds files through.
    void SetMusicSources(class TBassPlayer* MusicPlayer, std::function<QStringList()> OpenMusicFiles);

    // ---- page 3 (final settings) and page 4 (finish) ----
    // The player: the preview's output while the wizard shows it, the still
    // picture over it (the show's second slide), its buttons and bar.
    TWizardPlayerControls Player;
    QLabel* LabelSlideShowTotalTime = nullptr;
    QLabel* PanelHintPreview = nullptr;
    QWidget* PanelTextArea = nullptr;
    QWidget* PanelSlideTime = nullptr;
    QSlider* TrackBarSlideTime = nullptr;
    QDoubleSpinBox* EditSlideTime = nullptr;
    QScrollArea* ScrollBoxTextPanels = nullptr;
    QTimer* TimerPlayer = nullptr;
    QPushButton* ButtonFinish1 = nullptr;
    QPushButton* ButtonFinish2 = nullptr;
    // Taken right after each generation (per slide: length minus the
    // default, transition, length).
    WizardPace::TMaps DefaultSlidesMaps;
    bool UpdatingSlideTime = false;
    bool MovingTrackBar = false;
    // The "watch the video first" hint was dismissed (until another template loads).
    bool HintPreviewDismissed = false;

    // The generation's lines: "photo="/"video=" per place (the language's
    // double-click picture for an empty one) and, when asked, the crop strings.
    void GetSelectedFiles(QStringList& FilesStrings, QStringList* CropDataStrings);
    // Builds the show through the controller and fills page 3; false keeps the page.
    bool GenerateSlideShow();
    void CalcDefaultTimes();
    // The pace onto the show, then its music rebuilt.
    void TimeComponentsToSlideShow();
    void SlideShowTextToComponents();
    void TrackBarSlideTimeChange();
    void EditSlideTimeChange();
    void PlayClick();
    void StopClick();
    void TimerPlayerTimer();
    // The finish page's buttons: 1 continue editing, 10 save as video.
    void FinishClick(int Result);

    // Cancelling (result 3) shows the cancel survey the first time per user.
    void OpenCancelWizardSurvey();
    void reject() override;
    void done(int Result) override;

protected:
    void keyPressEvent(class QKeyEvent* Event) override;
    void showEvent(class QShowEvent* Event) override;
    void hideEvent(class QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createFrame();
    void createPageTemplates();
    void createCatalogue();
    void templateSelectionChanged();
    void drawTemplateBadges(class QPainter& P, int Index, const QRect& R);
    bool templatesViewportEvent(QEvent* Event);
    std::vector<class TTemplateInfoHold*> FListedTemplates;
    bool FListingFolders = false;
    bool FDelTemplatesAllowed = false;
    bool FPlayHover = false;
    bool FShownOnce = false;
    void updateComponentsTemplates();
    bool templateSelected() const;
    bool nextPageAvailable(int Page) const;
    void closeWithResult(int Result);
    QPoint FStripDblClickPos;
    void createPagePhotos();
    void createOtherPages();
    void createPageFinal();
    void createPageFinish();
    void updateTextArea();
    bool FSlideTimeComputedNow = false;
    TWizardPaceControls FPace;
    void updateComponentsPhotos();
    void photosChanged();
    QString recommendationText() const;

    std::unique_ptr<TWizardFindFaces> FFindFaces;
    TFindFacesHintTrigger* FFindFacesHintTrigger = nullptr;
    bool FInNext = false;
};

// The wizard while it is open, else null.
extern TFormWizard* FormWizard;

// Turns a crop rectangle (fractions) a quarter turn with its picture: the
// corner (x, y) goes to (y, 1 - x), rounded to 9 decimals. Left below 0
// (no crop) stays as it is.
TFloatRect TurnWizardCropRect(const TFloatRect& Crop);
// The crop dialog's proportion entry after a quarter turn (3 <-> 5, 4 <-> 6).
int TurnWizardCropProportions(int Entry);

// Opens a template's link in the browser: only http and https links with a
// host (a template's description is outside input); whether it was opened.
bool WizardOpenUrl(const QString& Url);
// The opener WizardOpenUrl hands a checked link to (tests put in their own).
std::function<bool(const QString&)>& WizardShellOpen();
// The site's page of new templates.
QString WizardNewTemplatesPage();
// A catalogue folder used instead of the application data's (tests).
QString& WizardShowsFolderOverride();
// Moves the preview's output into the wizard's player panel (null: back to
// the host window's); the host window binds it.
std::function<void(class TPanelEngine3D*)>& WizardPlayerPanelMoved();
// The controller's content-type number of GetTrackingContentTypeValue's text:
// 0 none, 1 "Horiz90", 2 "Horiz70", 3 "Vert90", 4 "Vert70", 5 "Both"; and
// the text back for the usage report (empty for 0 and unknown numbers).
int WizardContentTypeIndex(const QString& Value);
QString WizardContentTypeText(int Index);

// What the wizard's preview player asks of the host's preview; the host
// window binds it at start-up, and an empty member does nothing.
struct TWizardPreviewLinks {
    // The host's play button is down.
    std::function<bool()> Playing;
    // Presses the host's play button (playback starts or pauses).
    std::function<void()> PlayPause;
    std::function<void()> Pause;
    std::function<void()> Stop;
    // The preview clock (seconds) and the host's position bar.
    std::function<double()> ClockSeconds;
    std::function<int()> BarPosition;
    std::function<int()> BarMaximum;
    std::function<void()> BarBegin;
    std::function<void(int Position)> BarChange;
    std::function<void()> BarEnd;
    // The frame at the start of a slide of the show, drawn by the preview.
    std::function<QImage(int SlideIndex)> FrameOfSlide;
    // The show's slides changed: the preview redraws them.
    std::function<void()> SlidesChanged;
    // Before the wizard closes with a show: the slide previews and the storyboard's times.
    std::function<void()> UpdatePreviewSlides;
    std::function<void()> UpdateTime;
    // The host's simple player and music-open dialog, which the music page
    // listens with and adds files through (given to each new wizard).
    std::function<class TBassPlayer*()> SimplePlayer;
    std::function<QStringList()> OpenMusicFiles;
    // The host's picture dialog with several files allowed; the photos page
    // adds what it gives (empty: cancelled).
    std::function<QStringList()> OpenPhotoFiles;
    // The wizard's player panel was resized inside Room (its area's size):
    // the preview fits the panel into it and draws at the panel's new size.
    std::function<void(QSize Room)> PlayerResized;
};
TWizardPreviewLinks& WizardPreview();
// Makes this window the show-template controller's wizard (start-up).
void RegisterTemplateWizard();
