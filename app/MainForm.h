#pragma once
// The host slideshow program's main window, carried by this program as the
// owner of the engine's per-area controllers, the timeline and the player
// panel. It is created hidden and never shown: the transition editor window
// calls its show, activate and deactivate handlers from its own.

#include "FileDialogFilter.h"
#include "FitPhotosMode.h"
#include "WindowMessages.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class TActionsGUI;
class TActionsBrowser;
class QCloseEvent;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTimer;
class TActionsLocalization;
class TActionsMarketing;
class TActionsShowEmptyTemplates;
class TActionsShowTemplates;
class TBassPlayer;
class TActionsOpenGL;
class TActionsProject;
class TActionsEffects;
class TActionsTitles;
class TActionsStoryBoard;
class TActionsMusic;
class TActionsTransitions;
class TImage32;
class TImageButton;
class TPanelEngine3D;
class TPosbar;
class TThumbnailGrid;
class TTimeLineV21;
class TTrackList;
class TVeyCategorysPanel;
class TVeyLabelTime;
class TVeyShellTreeView;
class TVeyEventsButton;

constexpr quint32 WM_WIPECRAFTER_CHANGED = WM_USER + 241; // 1265
constexpr quint32 WM_SHOW_GUI_MENU = 0x4F2;
constexpr quint32 WM_VIDEO_CREATED = 0x1512;
constexpr qint64 kCopyDataCreateVideo2 = 5395;

// A window's position change before it happens: the handler may change the
// rectangle. LParam of WM_WINDOWPOSCHANGING points to one.
constexpr quint32 WM_WINDOWPOSCHANGING = 0x46;
constexpr quint32 SWP_SHOWWINDOW = 0x40;
constexpr quint32 SWP_STATECHANGED = 0x8000;
struct TWindowPos {
    int x = 0, y = 0, cx = 0, cy = 0;
    quint32 flags = 0;
};

// The two pictures of the full-screen button: full screen on, and off.
constexpr int kFullscreenOnPicture = 23;
constexpr int kFullscreenOffPicture = 16;

// The non-client hit-test codes of a borderless window.
enum THitTest {
    HTCLIENT = 1,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17
};
// Which border of a w x h window the client point (x, y) grabs.
int BorderHitTest(int x, int y, int w, int h, bool Maximized);

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The work of controllers that later parts of the shell bring, and usage
    // tracking; bound (or left unbound) in AppWiring.cpp, and tests record
    // through them.
    struct TStandIns {
        std::function<void(int)> SendCreateVideoEvent;
        std::function<void(const QString&)> SendCreateVideo2Event;
        // Close query: the audio page and usage tracking.
        std::function<void(bool)> UpdateMusicComponents;
        std::function<void(const QString&)> EndCurrentProject;
        std::function<void()> ResetLastTypeProject;
        std::function<void()> SendExplorerFeaturesEvent;
        // Keys and application events.
        std::function<void()> HideTimeLineDragOverlay;
        std::function<void()> TimeLineCancelMoving;
        // A mouse press anywhere (global position): the slide editor ends
        // the editing of a layer name when the press is outside its box.
        std::function<void(const QPoint&)> MousePressed;
        // Layout: the file browser and the audio page.
        std::function<void()> BrowserUpdateButtons;
        std::function<void(const QString&)> ShellTreeViewChange;
        std::function<void()> OnResizeAudioPage;
        // Language switch.
        std::function<void()> ReloadEffectsForChangeLang;
        std::function<void(bool)> UpdateStatusBar;
        std::function<void()> ShowTemplates;
        // Sees every life step, the destruction's included.
        std::function<void(const QString&)> OnLifeStep;
    };
    static TStandIns& StandIns();

    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    HWND Handle() const { return FHandle; }
    // Runs the window procedure (also reached by SendMessage to Handle()).
    void WndProc(TMessage& Message);
    int HitTest(int x, int y) const;

    // Life cycle, called by the transition editor window with this window.
    void FormShow();
    // The offer of unsaved work for a visible host window's first show (the
    // hidden one never makes it): a backup accepted here is what the first
    // activation keeps instead of starting an empty project.
    void RestoreBackupAtFirstShow();
    void FormActivate();
    void FormDeactivate();
    void TimerOnActivateTimer();
    // The window's, the player panel's and the timer's one resize handler.
    void FormResize(QObject* Sender);
    // Whether the window may close; asks to save a modified project.
    bool FormCloseQuery();
    // The full-screen button: toggles its picture and the preview's mode.
    void ButtonFullscreenClick();
    // The play button: toggles playback with music.
    void ButtonPlayClick();
    // "Проверить обновление...": frees an earlier update dialog and shows a
    // new one modally over the program's main window.
    void ItemUpdatesClick();
    // "Видеокурс по созданию слайд-шоу": the video-course page.
    void ItemVideoCourseClick();
    // The cross-sales panel's picture, text and learn-more button: the
    // product page. Its close button: the panel hidden for good.
    void ButtonCrossSalesClick();
    void ButtonCrossSalesCloseClick();
    // Once, after the first activation's project: the start-up offers.
    void RunStartupOffersOnce();
    // "Настройки проекта": playback paused, the project settings dialog
    // modally (one at a time: ignored while it is open), then the usage
    // event with "Save" or "Cancel".
    void ButtonProjectSettingsClick();
    bool FormSettingsOpen() const { return FFormSettingsOpen; }
    bool IsFullscreen() const;
    // The application regained focus: the folder tree is refreshed soon.
    void ApplicationActivate();
    // The error report over this window for an exception that escaped an
    // event handler (null: an unknown one); never raises.
    void ShowExceptionReport(const std::exception* E);

    // Before a menu opens: every command's state brought up to date.
    void MenuFileClick();
    // A key of the window for the menus' and the window's shortcuts.
    bool FormShortCut(QKeyEvent* Key);

    // Layout and stored values.
    void LoadMainFormSettings();
    void SaveMainFormSettings(bool) {}
    void MainWindowSetup();
    void UpdatePageButtons();
    void PanelRightResize();
    // The cross-sales panel's buttons keep to its right edge; then its text.
    void PanelCrossSalesResize();
    // Fits page Index (0..4) to its width: thumbnails spread, the buttons
    // of its bottom row with or without captions, the music page arranged.
    void LayoutPage(int Index);
    void LayoutTitlesBottom();
    // The bottom row of the titles (1), effects (2) or transitions (3) page:
    // its buttons from the right edge leftwards, the first the page's main
    // command; a button without its caption shows its picture.
    void LayoutBottomRow(int Index);
    // Lays the drawn title row out at once for its current captions.
    void LayOutTitleBar();
    // The drawn title bar's buttons: minimize; restore (with a Sender: a
    // window not in its normal state becomes normal; else it is maximized).
    void ButtonTitleMinimizeClick();
    void ButtonTitleRestoreClick(QObject* Sender);
    // Page change and page-control resize: page buttons, then the page.
    void PageControlMainChange();
    void PageControlMainResize();
    // The folder the folder tree has selected (empty for none).
    QString ShellTreeFolder() const;
    void SetActivePage(int Index);
    // A page button: that page, then the page change.
    void ButtonPageClick(int Index);
    int ActivePage() const;

    // What the window did, in order (controllers made and freed, start-up
    // steps); the log gets the same lines.
    QStringList LifeSteps;

    bool IsTitleMoving = false;
    // The drag of the drawn title bar: the cursor when it began and last, the
    // window's place when it began.
    QPoint TitleLastPoint, TitleBeginPoint, TitleBeginPos;
    bool LockMainFormFlag = false;
    QString StartPath;
    // The project (files, settings, undo, slide commands) and the storyboard
    // (slides kept in step with the timeline).
    TActionsProject* ActionsProject = nullptr;
    TActionsStoryBoard* ActionsStoryBoard = nullptr;
    TActionsMusic* ActionsMusic = nullptr;
    // The "Файлы" page: the folder browser, its favourites and drops.
    TActionsBrowser* ActionsBrowser = nullptr;
    // The templates: pasting, editing a template or a user transition in the
    // slide editor, saving one; reaches this window through the project's link.
    TActionsTitles* ActionsTitles = nullptr;
    TActionsEffects* ActionsEffects = nullptr;
    bool IsFirstRun = false;
    bool IsFirstShow = true;
    bool IsFirstActivation = true;
    bool BackupRestoredAtShow = false;
    bool ShowDlgAfterCollage = true;
    bool ShowDlgAfterTitles = true;
    // Stored values for controllers that do not exist yet (-1: none stored).
    int StoredFitMode = -1;
    int TimeLineLastHeight = -1;
    double TimeLineScale = 0;
    bool RLTextMode = false;
    // The storyboard hint picture of the loaded language; the video filter.
    QString AddPhotoPicture;
    QString VideoFilterText;

    TActionsLocalization* ActionsLocalization = nullptr;
    // The menu bar drawn as labels in the title area.
    TActionsGUI* ActionsGUI = nullptr;
    // The main preview (player, tick, full screen, slide-editor hand-over).
    TActionsOpenGL* ActionsOpenGL = nullptr;
    // The transition catalogue and its page (also the transition editor
    // window's list of the user's transitions).
    TActionsTransitions* ActionsTransitions = nullptr;
    // The cross-sales panel, the video-course page and the events button's set-up.
    TActionsMarketing* ActionsMarketing = nullptr;
    TActionsShowTemplates* ActionsShowTemplates = nullptr;
    TActionsShowEmptyTemplates* ActionsShowEmptyTemplates = nullptr;
    // Set once the controllers are made: the first translation runs before.
    bool ControllersCreated = false;

    // Components.
    QWidget* PanelMain = nullptr;
    QWidget* PanelClient = nullptr;
    QStackedWidget* PageControlMain = nullptr;
    QWidget* PageAdd = nullptr;
    QWidget* PageTemplates = nullptr;
    QWidget* PageEffects = nullptr;
    QWidget* PageTransitions = nullptr;
    QWidget* PageMusic = nullptr;
    QPushButton* ButtonPageAdd = nullptr;
    QPushButton* ButtonPageTemplates = nullptr;
    QPushButton* ButtonPageEffects = nullptr;
    QPushButton* ButtonPageTrans = nullptr;
    QPushButton* ButtonPageMusic = nullptr;
    TVeyShellTreeView* ShellTreeView = nullptr;
    QWidget* PanelHistory = nullptr;
    QWidget* ImageTitleBg = nullptr;
    QPushButton *ButtonTitleMinimize = nullptr, *ButtonTitleRestore = nullptr, *ButtonTitleClose = nullptr;
    QWidget* PanelTitleFiles = nullptr;
    QLabel* LabelTitleFiles = nullptr;
    QPushButton* ButtonBack = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonFavorites = nullptr;
    TThumbnailGrid* BrowserImages = nullptr;
    QWidget* PanelFilesBottom = nullptr;
    TThumbnailGrid* BrowserTemplates = nullptr;
    // The templates page's title row (the category's title) and the label
    // over its browser while the category lists nothing.
    QLabel* LabelTitleTemplates = nullptr;
    QLabel* LabelEmptyTemplates = nullptr;
    QWidget* PanelTemplatesBottom = nullptr;
    QPushButton* ButtonDel2 = nullptr;
    QPushButton* ButtonNewSlide = nullptr;
    TThumbnailGrid* BrowserEffects = nullptr;
    QWidget* PanelEffectsBottom = nullptr;
    QPushButton* ButtonResetAnimation = nullptr;
    QPushButton* ButtonRandomEffects = nullptr;
    // The effects page's title row (title, search and favourites buttons),
    // its search row, the search's loading panel, the empty labels and the
    // random-effects menu.
    QWidget* PanelTitleEffects = nullptr;
    QLabel* LabelTitleEffects = nullptr;
    QPushButton* ButtonEffectsFindBegin = nullptr;
    QPushButton* ButtonEffectsFavorites = nullptr;
    QWidget* PanelEffectsFind = nullptr;
    QLineEdit* EditEffectsFind = nullptr;
    QPushButton* ButtonEffectsFindClear = nullptr;
    QWidget* PanelEffectsFindLoad = nullptr;
    QLabel* LabelEmptyEffects = nullptr;
    QWidget* PanelEffectsFavoritesEmpty = nullptr;
    QLabel* LabelEffectsFavoritesEmpty[3] = {};
    QMenu* PopupMenuRandomEffects = nullptr;
    QPushButton* ButtonApplyEffect = nullptr;
    QPushButton* ButtonPlayEffect = nullptr; // the play picture over a moving effect's preview
    TVeyCategorysPanel* CategoriesTracksList = nullptr;
    QStackedWidget* PageControlMusic = nullptr;
    QWidget* PageMusicTrackList = nullptr;
    QWidget* PageRecordsTrackList = nullptr;
    QWidget* PanelMusic = nullptr;
    QWidget* PanelRecords = nullptr;
    QWidget* PanelBoxMusic = nullptr;
    QListWidget* ListBoxMusic = nullptr;
    QListWidget* ListBoxRecords = nullptr;
    QPushButton* ButtonMusicLibrary = nullptr;
    QPushButton* ButtonAddMusicFromFile = nullptr;
    QPushButton* ButtonAddRecordBig = nullptr;
    QPushButton* ButtonMusicFaders = nullptr;
    QPushButton* ButtonMusicSync = nullptr;
    QLabel* LabelMusicTime = nullptr;
    QLabel* LabelRecordsTime = nullptr;
    // The rows under each list: delete, move up, move down, clear.
    QWidget* PanelMoveMusic = nullptr;
    QWidget* PanelMoveRecords = nullptr;
    QPushButton* ButtonDelMusic = nullptr;
    QPushButton* ButtonMoveMusic1 = nullptr;
    QPushButton* ButtonMoveMusic2 = nullptr;
    QPushButton* ButtonClearMusic = nullptr;
    QPushButton* ButtonDelRecord = nullptr;
    QPushButton* ButtonMoveRecord1 = nullptr;
    QPushButton* ButtonMoveRecord2 = nullptr;
    QPushButton* ButtonClearRecords = nullptr;
    // The audio popup of both list boxes and of the timeline's tracks.
    QMenu* PopupMenuAudio = nullptr;
    QAction* ItemAudioProject = nullptr;
    QAction* ItemSepAudioProject = nullptr;
    QAction* ItemAddMusic = nullptr;
    QAction* ItemMusicLibrary2 = nullptr;
    QAction* ItemAddRecord2 = nullptr;
    QAction* ItemAddRecordFromFile2 = nullptr;
    QAction* ItemCutAudio = nullptr;
    QAction* ItemCopyAudio = nullptr;
    QAction* ItemReplaceAudio = nullptr;
    QAction* ItemDeleteAudio = nullptr;
    QAction* ItemMoveAudio1 = nullptr;
    QAction* ItemMoveAudio2 = nullptr;
    QAction* ItemClearAudio = nullptr;
    QAction* ItemSep46 = nullptr;
    QAction* ItemAddSoundMarker = nullptr;
    QAction* ItemDelSoundMarker = nullptr;
    TImageButton* ButtonModeTimeLine1 = nullptr;
    TImageButton* ButtonModeTimeLine2 = nullptr;
    // Undo and redo at the timeline's bottom left, after the mode buttons.
    QPushButton* ButtonTimeLineUndo = nullptr;
    QPushButton* ButtonTimeLineRedo = nullptr;
    // Puts the buttons of the timeline's bottom left side by side; the
    // timeline scrolls no further left than the returned right edge.
    int ArrangeTimeLineButtons();
    QLabel* LabelMenuExample = nullptr;
    // The menu sample label's tag: 1 + the menu a label opened last; every
    // event after it puts it back to 0. A plain member, because the
    // application-wide event filter reads it on every event.
    int LabelMenuExampleTag = 0;
    // The window's menu, never shown itself: its top items become the labels
    // of the menu bar and their commands move into the labels' popups.
    QMenuBar* MainMenu = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuEdit = nullptr;
    QMenu* MenuProject = nullptr;
    QMenu* MenuSlide = nullptr;
    QMenu* MenuSettings = nullptr;
    QMenu* MenuHelp = nullptr;
    QAction* ItemUndo1 = nullptr;
    QAction* ItemRedo1 = nullptr;
    QAction* ItemProjectSettings = nullptr;
    QAction* ItemAddSlide = nullptr;
    QAction* ItemAbout = nullptr;
    QAction* ItemHelpSocial1 = nullptr;
    QAction* ItemHelpSocial2 = nullptr;
    QAction* ItemHelpSocial3 = nullptr;
    QAction* ItemVideoCourse = nullptr;
    // The timeline's slide menu; its items, like the slide menu's, are found
    // by name (ItemMoveSlides3, ItemRandomSlides2 ...).
    QMenu* PopupMenuSlides = nullptr;
    // The player's popup: the selected slide's commands (the items numbered 3).
    QMenu* PopupMenuPlayer = nullptr;
    // The transitions browser's popup: apply, create, edit, delete.
    QMenu* PopupMenuTransitions = nullptr;
    // The top bar's events button (no notices list in this program: it has
    // no events link) and the cross-sales panel (Tag 1: offered in this run).
    TVeyEventsButton* VeyEventsButton = nullptr;
    QWidget* PanelCrossSales = nullptr;
    QLabel* ImageCrossSales = nullptr;
    QLabel* LabelCrossSales = nullptr;
    QPushButton* ButtonCrossSales = nullptr;
    QPushButton* ButtonCrossSalesClose = nullptr;
    // The offer that ended the start-up chain (empty: none) once it ran.
    QString StartupOfferShown;
    bool StartupOffersDone = false;
    QWidget* SplitterLeft = nullptr;
    QWidget* PanelRight = nullptr;
    TPanelEngine3D* PanelPlayer = nullptr;
    QWidget* PanelPlayerTop = nullptr;
    QWidget* PanelPlayerBottom = nullptr;
    TPosbar* TrackBar = nullptr;
    TVeyLabelTime* LabelTime1 = nullptr;
    TVeyLabelTime* LabelTimeSep = nullptr;
    TVeyLabelTime* LabelTime2 = nullptr;
    QWidget* ButtonProportions = nullptr;
    TTimeLineV21* TimeLine = nullptr;
    // The one player of single tracks, owned by the window.
    TBassPlayer* BassPlayerSimple = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The status bar's three panels: the project name, the slide count, free.
    QLabel* StatusPanels[3] = {};
    TImage32* Image32Preview = nullptr;
    TVeyCategorysPanel* CategorysTemplates = nullptr;
    TVeyCategorysPanel* CategoriesEffects = nullptr;
    TVeyCategorysPanel* CategorysTransitions = nullptr;
    TThumbnailGrid* BrowserTransitions = nullptr;
    QLabel* LabelEmptyBrowserTransitions = nullptr;
    QLabel* LabelTitleTransitions = nullptr;
    QWidget* PanelTransitionsBottom = nullptr;
    QPushButton* ButtonApplyTransition = nullptr;
    QPushButton* ButtonRandomTransitions = nullptr;
    QPushButton* ButtonNewTransitions = nullptr;
    QAction* ItemApplyTransition = nullptr;
    QAction* ItemApplyAllTransition = nullptr;
    QAction* ItemEditTransition = nullptr;
    QAction* ItemDelTransition = nullptr;
    QAction* ItemAnimationMode[6] = {};
    // Group and state pictures of the transitions browser.
    QLabel* ImageTransAll = nullptr;
    QLabel* ImageTransStandard = nullptr;
    QLabel* ImageTrans3D = nullptr;
    QLabel* ImageTransMasks = nullptr;
    QLabel* ImageTransNew = nullptr;
    QLabel* ImageTransDouble = nullptr;
    QLabel* ImageTransUser = nullptr;
    QLabel* ImageNewIcon = nullptr;
    QLabel* ImageUnkownTransition = nullptr;
    QWidget* PanelMainTop = nullptr;
    QWidget* SplitterTimeLine = nullptr;
    TVeyLabelTime* LabelSlideShowTime1 = nullptr;
    TVeyLabelTime* LabelSlideShowTime2 = nullptr;
    QPushButton* ButtonPlay = nullptr;
    QPushButton* ButtonStop = nullptr;
    QPushButton* ButtonFullscreen = nullptr;
    QWidget* PanelButtonEdit = nullptr;
    QWidget* PanelButtonEditText = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QPushButton* ButtonEditText = nullptr;
    TFileDialogSlot SaveImageDialog;
    QPushButton* ButtonNewTransition = nullptr;
    QPushButton* ButtonEditTransition = nullptr;
    QPushButton* ButtonEditTransitionFromParams = nullptr;
    QPushButton* ButtonAddFiles = nullptr;
    QPushButton* ButtonAddTemplates = nullptr;
    QPushButton* ButtonPlayTemplate = nullptr;
    // The hint under the play picture of an animated title or effect, until
    // the picture was used or the hint closed.
    QWidget* PanelHintAnimation = nullptr;
    QLabel* LabelHintAnimation = nullptr;
    QPushButton* ButtonCloseVideo = nullptr;
    TFileDialogSlot OpenDialogMusic;
    TFileDialogSlot SaveDialogStopFrame;
    TFileDialogSlot OpenDialogImages;
    TFileDialogSlot OpenDialogProject;
    TFileDialogSlot SaveDialogProject;
    TFileDialogSlot OpenDialogVideo;
    QAction* ItemLang = nullptr;
    QAction* ItemLangSeparator = nullptr;
    QAction* ItemLang1 = nullptr;
    QAction* ItemLang2 = nullptr;
    QAction* ItemLang3 = nullptr;
    QAction* ItemLang4 = nullptr;
    QAction* ItemLang5 = nullptr;
    QAction* ItemLang6 = nullptr;
    QAction* ItemSkins = nullptr;
    QAction* ItemSkinBlue = nullptr;
    QAction* ItemSkinBlack = nullptr;
    QAction* ItemOpenProject = nullptr;
    QAction* ItemWizardProject = nullptr;
    QAction* ItemNewProject = nullptr;
    QTimer* TimerOpenGL = nullptr;
    QTimer* TimerResize = nullptr;
    QTimer* TimerUpdatePreview = nullptr;
    QTimer* TimerFullscreen = nullptr;
    QTimer* TimerCheckUpdates = nullptr;
    QTimer* TimerOnActivate = nullptr;
    QTimer* TimerBackup = nullptr;
    QTimer* TimerUpdateFolders = nullptr;
    QTimer* TimerHelper = nullptr;
    QTimer* TimerDropFiles = nullptr;
    QTimer* TimerEffectsFind = nullptr;

    // ---- Commands of the menus and buttons (MainFormCommands.cpp) ----
    // The work of controllers this program does not carry yet, each slot
    // named by its command, and the usage events; bound (or left unbound) in
    // AppWiring.cpp. Tests answer and record through them.
    struct TCommandSlots {
        std::function<void(const QString& Name, const QStringList& Values)> SendUsageEvent;
        std::function<void(const QString& TypeProject)> StartNewProject;
        std::function<void()> BrowserShowClearPreview;
        std::function<QString(const QString& Title)> SelectExportFolder;
        std::function<void(const QString& Folder, const QString& ProjectName)> ExportProject;
        std::function<void(bool UserTemplate)> SaveAsTemplate;
        std::function<void()> StartWizardEmpty;
        std::function<int(const QString& TemplateId)> StartWizard;
        std::function<void(QObject* Sender)> BrowserAddSelected;
        std::function<void(QObject* Sender)> BrowserAddAll;
        std::function<void()> BrowserBack;
        std::function<void()> BrowserNext;
        std::function<void()> BrowserShowFavorites;
        std::function<void()> BrowserAddCurrentFolderToFavorites;
        std::function<void()> BrowserShowFavoritesEditor;
        std::function<void()> BrowserOpenSelectImage;
        std::function<void()> BrowserEditSelectImage;
        std::function<void()> BrowserDeleteSelectImage;
        std::function<void()> BrowserPropertiesSelectImage;
        std::function<void(bool Clockwise)> BrowserRotateSelectImage;
        std::function<void()> BrowserSelectAll;
        // The view events' share: the file browser's preview and its drop.
        std::function<void()> BrowserOnSelectImage;
        std::function<void()> BrowserDropEndProcess;
        // The simple player ended on one of the slide editor's audio buttons.
        std::function<void(QObject* Button)> EditorSimplePlayerEnded;
    };
    static TCommandSlots& CommandSlots();
    // Makes the command items the window lacks and binds every command.
    void WireCommands();
    // "Новый проект" (Sender: the control; none when the program runs it).
    void ItemNewProjectClick(QObject* Sender);
    void ItemOpenProjectClick();
    // The two wizards begin as a new project does, without its offer: false
    // when the save prompt abandoned the command.
    bool WizardStart();
    // Asks to save a changed project, reports the current one's end (when
    // asked to and the window is shown) and starts an empty project; false
    // when the user cancelled.
    bool ClearForNewProject(bool ReportProjectEnd);
    // "Слайд-шоу за 5 минут" (Sender: the control; a show-template entry
    // carries its template's identifier in kTemplateIdProperty).
    void ItemWizardProjectClick(QObject* Sender);
    static constexpr const char* kTemplateIdProperty = "TemplateId";
    // Pause, then the save prompt of a modified project: false abandons the command.
    bool AskSaveModifiedProject();
    void ButtonDel1Click();
    void ButtonDelAllClick();
    void ItemCutSlide1Click();
    void ItemRandomTrans1Click(int Tag);
    // "Создать свои переходы" and "Редактировать переход": this program's
    // own executable, started with an argument list (never through a shell).
    void ButtonNewTransitionClick();
    void ItemEditTransitionClick();
    bool StartOwnProgram(const QStringList& Arguments);
    void ItemOnboardingClick(QObject* Sender);
    // "Редактировать текст": once at a time (the button's Tag is 1 meanwhile).
    void ButtonEditTextClick();
    // The titles page's "Добавить в проект" (Sender: the control; none after
    // a paste made elsewhere, which only refreshes).
    void ButtonAddSlideClick(QObject* Sender);
    // The play picture over the preview, by the page shown.
    void ButtonPlayTemplateClick();
    // "Сохранить стоп-кадр" and its dialog's change of file type.
    void ButtonSaveFrameClick();
    void SaveImageDialogTypeChange(int FilterIndex);
    void OpenHelpLink(int Which);
    // Lays the commands out in the menu bar's popups, once every part of the
    // window has made its items.
    void FillMainMenus();

    // ---- View events (MainFormViews.cpp) ----
    void WireViews();
    // The effects page's title, search and empty rows.
    void buildEffectsFindAndTitle();
    void layoutFilesTitle();
    int arrangeMusicCommands();
    void arrangeListArea(const QRect& Area, QWidget* List, QLabel* Time,
                         std::initializer_list<QPushButton*> Buttons);
    void layoutEffectsPage();
    // The titles and transitions pages place their parts on every resize.
    void arrangeCategoryPages();
    // The titles page's category items (made once; later calls take the
    // captions of the interface language).
    void FillTemplatesCategorys();
    // A selection in the file (0), titles (1) or effects (2) browser; -1
    // for the transitions browser: one preview 200 ms after the last.
    void BrowserImagesImageSelect(int BrowserTag);
    void TimerUpdatePreviewTimer();
    void TimerHelperTimer();
    // The full-screen button and menu items: nothing without slides.
    void ButtonFullscreenCommand(QObject* Sender);
    // The player's double click, the Edit button and items: full screen is
    // left, or the slide editor opens.
    void PanelPlayerDblClick(QObject* Sender);
    void PanelPlayerMouseDown();
    void PanelPlayerMouseMove(const QPoint& GlobalPos);
    void TimerFullscreenTimer();
    void TimeLineDblClickFrame(QObject* Sender, int EffectIndex);
    // A slide's length changed on the timeline: one undo record, the slides
    // and the music follow.
    void TimeLineChangeFrame();
    void TimeLineSelectFrame();
    // The "+" of a track bar or a double click on an empty bar or row.
    void TimeLineAddTrackClick(TTrackList* List);
    // A key or a mouse press on the timeline: the pages' buttons follow.
    void TimeLineKeyDown();
    void TimeLineMouseDown();
    // The height a drag of the splitter above the timeline may give it: at
    // least its least height, at most five quarters of that (six quarters on
    // screens taller than 768 pixels).
    static int SplitterTimeLineCanResize(int NewHeight, int MinHeight, int ScreenHeight);
    // The play picture centred over the preview picture, its hint below it.
    void Image32PreviewResize();
    // The player's stop button: playback stops at the selected slide.
    void ButtonStopClick();
    // The hint's close box: counted as a use of the play picture.
    void ButtonCloseVideoClick();
    void BassPlayerSimpleEndPlaying(TBassPlayer* Player);
    // Where the cursor is (tests place it); none: the real cursor.
    std::function<QPoint()> CursorPosition;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // The application's message and modal-begin hooks.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FFormSettingsOpen = false;
    void buildComponents();
    // The groups buildComponents makes, in this order.
    void buildFrameAndPages();
    void buildFilesPage();
    void buildTitlesPage();
    void buildTitleBar();
    // The button rows of the player, the titles page and the music lists.
    void arrangeToolBars();
    void arrangePlayerBar();
    void buildEffectsPage();
    void buildMusicPage();
    void buildTransitionsPage();
    void buildPreviewAndTimeline();
    void buildFileDialogs();
    void buildMenuItems();
    // The slide commands of the slide menu and the timeline's popup
    // (MainFormStoryBoard.cpp), and their binding to the storyboard controller
    // with the timeline's events and view buttons.
    void buildSlideMenuItems();
    void wireStoryBoardCommands();
    void buildTimers();
    void buildMarketing();
    void lifeStep(const QString& Step);
    void windowPosChanging(TWindowPos& Pos);
    // Runs WM_WINDOWPOSCHANGING for the current bounds and applies its answer.
    void checkWindowPos(quint32 Flags);

    HWND FHandle = 0;
};

// The one instance (null when there is none).
extern TMainForm* MainForm;
