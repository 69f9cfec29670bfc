#pragma once
// The host slideshow program's main window, carried by this program as the
// owner of the engine's per-area controllers, the timeline and the player
// panel. It is created hidden and never shown: the transition editor window
// calls its show, activate and deactivate handlers from its own.

#include "WindowMessages.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTimer;
class TActionsLocalization;
class TImage32;
class TPanelEngine3D;
class TPosbar;
class TTimeLineV21;
class TVeyCategorysPanel;
class TVeyLabelTime;

constexpr quint32 WM_WIPECRAFTER_CHANGED = WM_USER + 241; // 1265
constexpr quint32 WM_SHOW_GUI_MENU = 0x4F2;
constexpr quint32 WM_VIDEO_CREATED = 0x1512;
constexpr qint64 kCopyDataCreateVideo2 = 5395;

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

enum TFitPhotosMode { fpmFit, fmpStretch, fmpStretchOnlyHorz };

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The work of controllers that later parts of the shell bring; until
    // then these stand in (and tests record through them).
    struct TStandIns {
        std::function<void(bool)> UpdateAfterWipecrafter;
        std::function<void(int)> ShowGuiMenu;
        std::function<void()> NewProject;
        std::function<void(int)> SendCreateVideoEvent;
        std::function<void(const QString&)> SendCreateVideo2Event;
        std::function<void(int)> OpenRecentProject;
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
    void FormActivate();
    void FormDeactivate();
    void TimerOnActivateTimer();
    // The window's, the player panel's and the timer's one resize handler.
    void FormResize(QObject* Sender);

    // Layout and stored values.
    void LoadMainFormSettings();
    void SaveMainFormSettings(bool) {}
    void MainWindowSetup();
    void UpdatePageButtons();
    void PanelRightResize();
    // Fits the buttons of a page's bottom row to its width (transitions page).
    void LayoutPage(int Index);
    void SetActivePage(int Index);
    int ActivePage() const;

    // What the window did, in order (controllers made and freed, start-up
    // steps); the log gets the same lines.
    QStringList LifeSteps;

    bool IsTitleMoving = false;
    bool LockMainFormFlag = false;
    QString StartPath;
    bool IsFirstRun = false;
    bool IsFirstShow = true;
    bool IsFirstActivation = true;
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
    QWidget* ShellTreeView = nullptr;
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
    QStatusBar* StatusBar = nullptr;
    TImage32* Image32Preview = nullptr;
    TVeyCategorysPanel* CategorysTemplates = nullptr;
    TVeyCategorysPanel* CategoriesEffects = nullptr;
    TVeyCategorysPanel* CategorysTransitions = nullptr;
    QListWidget* BrowserTransitions = nullptr;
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
    QPushButton* ButtonFullscreen = nullptr;
    QWidget* PanelButtonEdit = nullptr;
    QWidget* PanelButtonEditText = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QPushButton* ButtonEditText = nullptr;
    QFileDialog* SaveImageDialog = nullptr;
    QPushButton* ButtonNewTransition = nullptr;
    QPushButton* ButtonEditTransition = nullptr;
    QPushButton* ButtonEditTransitionFromParams = nullptr;
    QPushButton* ButtonAddFiles = nullptr;
    QPushButton* ButtonAddTemplates = nullptr;
    QPushButton* ButtonPlayTemplate = nullptr;
    QFileDialog* OpenDialogMusic = nullptr;
    QFileDialog* SaveDialogStopFrame = nullptr;
    QFileDialog* OpenDialogImages = nullptr;
    QFileDialog* OpenDialogProject = nullptr;
    QFileDialog* SaveDialogProject = nullptr;
    QFileDialog* OpenDialogVideo = nullptr;
    QAction* ItemLang = nullptr;
    QAction* ItemLangSeparator = nullptr;
    QAction* ItemLang1 = nullptr;
    QAction* ItemLang2 = nullptr;
    QAction* ItemLang3 = nullptr;
    QAction* ItemLang4 = nullptr;
    QAction* ItemLang5 = nullptr;
    QAction* ItemLang6 = nullptr;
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

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void buildComponents();
    void lifeStep(const QString& Step);
    void handleException(const std::exception* E);

    HWND FHandle = 0;
};

// The one instance (null when there is none).
extern TMainForm* MainForm;
