/*
 * Builds the frameless main window, owns its controllers and passes user, system and inter-process
 * events on to them. The constructor makes the widgets, then the controllers that build on one
 * another, wires them, loads the stored layout and only then opens the message handle; the
 * destructor closes the handle before it frees the controllers. The first show fills the lists and
 * docks the start screen, the first activation starts the timers, and one of these creates the
 * empty project. Resizes are gathered by a timer before the preview follows. Calls to other layers
 * go through StandIns hooks, which are tested before use.
 */
#include "MainForm.h"

#include "ActionsBrowser.h"
#include "ActionsEffectsPage.h"
#include "ActionsGUI.h"
#include "ActionsLocalization.h"
#include "ActionsMarketing.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"
#include "ActionsSkins.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "AppWiring.h"
#include "BassPlayer.h"
#include "ControlArt.h"
#include "DlgException.h"
#include "DlgFeedback.h"
#include "DlgSettings.h"
#include "DlgUpdates2.h"
#include "DrawnIcon.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "FormUtils.h"
#include "FormUtilsViews.h"
#include "FrameEffectInfo.h"
#include "ImageButton.h"
#include "ImageLists.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "LoaderSplash.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "ProgramStart.h"
#include "ProjectHost.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideContainer.h"
#include "SlideEditorLink.h"
#include "SourceDataUtils.h"
#include "StartupOffers.h"
#include "StoryBoardBlockV21.h"
#include "TBitmap32.h"
#include "TBitmap32List.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "TimeLineBitmaps.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"
#include "TrackingSDK.h"
#include "VeyCategorysPanel.h"
#include "VeyEventsButton.h"
#include "VeyLabelTime.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyShellTreeViews.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <tuple>

TMainForm* MainForm = nullptr;

namespace {

// The width the pages start with and return to before the settings are read, so it is also the
// width stored at a first run. The files page's title bar takes what the folder tree leaves of it:
// 720 - 200 = 520.
constexpr int kDesignPageWidth = 720;
constexpr int kDesignShellWidth = 200;

// The timer is left stopped and whoever needs it starts it. The interval is a default that a start
// with a time of its own replaces.
QTimer* makeTimer(QObject* owner, const char* name, int interval) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    return timer;
}

QAction* makeItem(QObject* owner, const char* name, const QString& text, bool checkable = false) {
    auto* item = new QAction(text, owner);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(checkable);
    return item;
}

// The parent owns the widget, so the window never deletes these by hand. The object name matters
// beyond debugging: style sheets such as the one for PanelHintAnimation select by it.
template <typename T> T* named(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A stored width: only a positive one replaces the default.
void applyWidth(QWidget* widget, int width) {
    if (widget && width > 0) widget->resize(width, widget->height());
}

// The timeline's undo (a hooked arrow to the left) and redo (to the right) pictures.
QIcon historyGlyph(bool Redo) {
    return DrawnIcon(20, [Redo](QPainter& p) {
        // Mirrors the undo arrow, x becoming 20 - x: the hook's start at 5 lands at 15, so one
        // path serves both pictures.
        if (Redo) p.setTransform(QTransform(-1, 0, 0, 1, 20, 0));
        p.setPen(QPen(QColor(70, 70, 70), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath hook(QPointF(5, 8));
        hook.cubicTo(QPointF(10, 3), QPointF(17, 6), QPointF(16, 12));
        hook.cubicTo(QPointF(15.5, 15), QPointF(13, 16), QPointF(11, 16));
        p.drawPath(hook);
        p.drawPolyline(QPolygonF({QPointF(5, 3), QPointF(5, 8), QPointF(10, 8)}));
    });
}

} // namespace

// Tells which border or corner a point of the window lies on. The order of the tests is the rule:
// the large corner squares come before the thin edges, or a corner would be hard to catch. In a
// window of 800 x 600, (10, 15) is the top left corner, (775, 580) the bottom right one (25 and 20
// from the edges, both below 30) and (798, 300) the right edge. Distances are absolute, so points
// just outside count as well; a maximized window has no borders.
int BorderHitTest(int x, int y, int w, int h, bool Maximized) {
    if (Maximized) return HTCLIENT;
    const int ax = std::abs(x), ay = std::abs(y), axw = std::abs(x - w), ayh = std::abs(y - h);
    if (ax < 20 && ay < 20) return HTTOPLEFT;
    if (axw < 20 && ay < 20) return HTTOPRIGHT;
    if (axw < 30 && ayh < 30) return HTBOTTOMRIGHT;
    if (ax < 30 && ayh < 30) return HTBOTTOMLEFT;
    if (axw < 5) return ay < 5 ? HTTOPRIGHT : ayh < 5 ? HTBOTTOMRIGHT : HTRIGHT;
    if (ax < 5) return ay < 5 ? HTTOPLEFT : ayh < 5 ? HTBOTTOMLEFT : HTLEFT;
    if (ay < 5) return HTTOP;
    if (ayh < 5) return HTBOTTOM;
    return HTCLIENT;
}

// One set of hooks for the whole program, made at first use and outliving the window. A hook that
// captures the window must therefore not stay set after the window has gone.
TMainForm::TStandIns& TMainForm::StandIns() {
    static TStandIns standIns;
    return standIns;
}

TMainForm::TMainForm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    // Set before the widgets and controllers are made, so that code they call can already reach
    // the window through the global.
    MainForm = this;
    // Comes before the first SetActivePage and the first controller, because both use the widgets
    // without testing them.
    buildComponents();

    // 1.
    IsTitleMoving = false;
    LockMainFormFlag = false;
    // Page 4 lays nothing out until ControllersCreated is set further down. Page 0 follows once
    // the skin, language and menu controllers exist.
    SetActivePage(4);
    setMinimumSize(780, 698);
    // A screen 720 pixels high lowers the least height from 698 to 580; one of 740 keeps 698.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().height() < 740)
        setMinimumHeight(580);
    // 2. The look first: every window made from here on takes it.
    ActionsSkins = new TActionsSkins(this);
    lifeStep(QStringLiteral("ActionsSkins.Create"));
    ActionsSkins->LoadFromRegistry(this);
    ActionsLocalization = new TActionsLocalization(this);
    lifeStep(QStringLiteral("ActionsLocalization.Create"));
    ActionsLocalization->UpdateMainForm();
    ActionsGUI = new TActionsGUI(this);
    lifeStep(QStringLiteral("ActionsGUI.Create"));
    // 3.
    lifeStep(QStringLiteral("MainForm.FormCreate.Begin"));
    // Seeds the C library's generator from the clock; without a seed rand() gives the same
    // sequence in each run.
    std::srand(unsigned(QDateTime::currentMSecsSinceEpoch()));
    IsFirstRun = false;
    SetActivePage(0);
    lifeStep(QStringLiteral("MainForm.FormCreate"));
    // 4.-5. The controllers; the preview builds its OpenGL side at once. The
    // project and transitions controllers join here.
    ActionsOpenGL = new TActionsOpenGL(this);
    lifeStep(QStringLiteral("ActionsOpenGL.Create"));
    // Done before the timer, the track bar and the play button are connected, so none of them can
    // reach a preview that lacks its OpenGL side.
    ActionsOpenGL->CreateOpenGL(PanelPlayer);
    lifeStep(QStringLiteral("ActionsOpenGL.CreateOpenGL"));
    connect(TimerOpenGL, &QTimer::timeout, ActionsOpenGL, &TActionsOpenGL::UpdateTimer);
    TrackBar->OnChangePosBegin = [this](TPosbar*, TMovingState, int64_t) {
        ActionsOpenGL->ChangeTrackBarBegin();
    };
    // The bar's own drag brings the slide under its thumb into the
    // timeline's view; the timeline's time cursor (no sender) is in view.
    TrackBar->OnChangePosMoving = [this](TPosbar* Sender, TMovingState, int64_t) {
        ActionsOpenGL->ChangeTrackBar(Sender != nullptr);
    };
    TrackBar->OnChangePosEnd = [this](TPosbar* Sender, TMovingState, int64_t) {
        // The place of release is applied like one more move before the drag is closed, so the
        // preview ends where the thumb was let go.
        ActionsOpenGL->ChangeTrackBar(Sender != nullptr);
        ActionsOpenGL->ChangeTrackBarEnd();
    };
    connect(ButtonPlay, &QPushButton::clicked, this, &TMainForm::ButtonPlayClick);
    // Made ahead of the titles, effects and show-template controllers, which take its HostLink as
    // a plain pointer. The destructor frees those before the project controller for the same
    // reason.
    ActionsProject = new TActionsProject();
    lifeStep(QStringLiteral("ActionsProject.Create"));
    ActionsStoryBoard = new TActionsStoryBoard(TimeLine);
    lifeStep(QStringLiteral("ActionsStoryBoard.Create"));
    wireStoryBoardCommands();
    // The show's audio reads the timeline's lists and the preview's scene.
    ActionsMusic = new TActionsMusic(
        {&TimeLine->TrackList(), &TimeLine->RecordsTrackList(), [] { return SlideContainer.get(); }, nullptr},
        this);
    lifeStep(QStringLiteral("ActionsMusic.Create"));
    ActionsMusic->ConnectPage(*this);
    ActionsMusic->FadersWindow = [this](TMusicFaders& Values) { return RunFormFaders(this, Values); };
    ActionsBrowser = new TActionsBrowser(*this);
    lifeStep(QStringLiteral("ActionsBrowser.Create"));
    ActionsTitles = new TActionsTitles(ActionsProject->HostLink.get());
    lifeStep(QStringLiteral("ActionsTitles.Create"));
    ActionsEffects = new TActionsEffects(ActionsProject->HostLink.get());
    lifeStep(QStringLiteral("ActionsEffects.Create"));
    // The controller gets the addresses of the window's two flags, so the values
    // LoadMainFormSettings reads later reach it without another call.
    ActionsTitles->ShowDlgAfterTitles = &ShowDlgAfterTitles;
    ActionsTitles->ShowDlgAfterCollage = &ShowDlgAfterCollage;
    connect(ButtonEditText, &QPushButton::clicked, this, &TMainForm::ButtonEditTextClick);
    ActionsProject->Initialize();
    // The three ways into the slide editor with a transition.
    for (auto [button, sender] :
         {std::pair{ButtonNewTransition, TTemplateSender::NewTransition},
          std::pair{ButtonEditTransition, TTemplateSender::EditTransition},
          std::pair{ButtonEditTransitionFromParams, TTemplateSender::EditTransitionFromParams}})
        connect(button, &QPushButton::clicked, this, [this, sender = sender] {
            if (ActionsTitles) ActionsTitles->EditTemplate(sender, false);
        });
    ActionsTransitions = new TActionsTransitions(this);
    lifeStep(QStringLiteral("ActionsTransitions.Create"));
    ActionsMarketing = new TActionsMarketing(TCrossSalesPanel{
        PanelCrossSales, ImageCrossSales, LabelCrossSales, ButtonCrossSales, ButtonCrossSalesClose});
    lifeStep(QStringLiteral("ActionsMarketing.Create"));
    // The show-template controllers reach the window through the host link.
    const TShowTemplatesHost showHost{ActionsProject->HostLink.get(),
                                      this,
                                      SlideContainer.get(),
                                      {},
                                      &GetLanguageName,
                                      {},
                                      [](bool& Shown) { return ShowRateTemplate(false, Shown); },
                                      {},
                                      [this](int Index) {
                                          // The picture is converted to a QImage of its own before
                                          // the local bitmap goes out of scope. Without a project
                                          // controller the bitmap stays empty and is converted as
                                          // such.
                                          TBitmap32 preview;
                                          if (ActionsProject)
                                              ActionsProject->GetPreviewSlide(Index, &preview);
                                          return preview.ToImage();
                                      }};
    ActionsShowTemplates = new TActionsShowTemplates(showHost);
    lifeStep(QStringLiteral("ActionsShowTemplates.Create"));
    ActionsShowEmptyTemplates = new TActionsShowEmptyTemplates(showHost);
    lifeStep(QStringLiteral("ActionsShowEmptyTemplates.Create"));
    // Every call the controllers and the layers below make upwards.
    WireHostWindow(*this);
    WireCommands();
    // Raised only after all wiring is done. From here on LayoutPage calls the audio page's hook
    // for page 4, which would otherwise run while controllers were still missing.
    ControllersCreated = true;
    ActionsTransitions->FillTransitionGroups();
    lifeStep(QStringLiteral("ActionsTransitions.FillTransitionGroups"));
    // 6.
    lifeStep(QStringLiteral("MainForm.StartPath"));
    StartPath.clear();
    // These defaults have to stand before LoadMainFormSettings, which overwrites only the flags it
    // finds stored. IsFirstShow and IsFirstActivation are not stored; they arm the one-time work
    // of FormShow and FormActivate.
    IsFirstShow = IsFirstActivation = ShowDlgAfterCollage = ShowDlgAfterTitles = true;
    // 7.
    LoadMainFormSettings();
    // 8.
    lifeStep(QStringLiteral("MainForm.ClearImagePreview"));
    // 9.
    CreateStartFrame(this);
    lifeStep(QStringLiteral("CreateStartFrame"));
    // 10. The file browser's preview shows the panel in a run that offers it.
    if (IsShowCrossSales()) PanelCrossSales->setProperty("Tag", 1);
    lifeStep(QStringLiteral("MainForm.FormCreate.End"));

    // Other processes send only the messages that carry values; the window's
    // own position messages carry an address and stay inside the process.
    FHandle = AllocateWindowHandle([this](TMessage& m) { WndProc(m); },
                                   {WM_WIPECRAFTER_CHANGED, WM_SHOW_GUI_MENU, WM_VIDEO_CREATED, WM_COPYDATA});
    // Follows the message handle, which InitOnFirstUse takes below.
    BassPlayerSimple = new TBassPlayer(this);
    BassPlayerSimple->BassLibrary = ProgramFolder() + QStringLiteral("LibAV/bass.dll");
    // The sound device opens when the player is first used, not with the window.
    BassPlayerSimple->InitOnFirstUse(FHandle);
    ActionsMusic->SetSimplePlayer(BassPlayerSimple);
    // The application's events: regaining focus, every message, a modal window opening.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) ApplicationActivate();
    });
    // Installed near the end, so the many events of construction do not pass through eventFilter.
    // From here on it sees the events of the application's objects until the destructor removes
    // it.
    qApp->installEventFilter(this);
    WireViews();
    // The commands made since the window was first translated take the language too.
    FillMainMenus();
    ActionsLocalization->TranslateComponents();
}

TMainForm::~TMainForm() {
    // Filter and handle go before anything is freed, so that no event or message from another
    // process is handled by a window whose controllers are partly gone.
    qApp->removeEventFilter(this);
    DeallocateWindowHandle(FHandle);
    FHandle = 0;
    // The render thread ends before the panel it draws on goes.
    TimerResize->stop();
    UnwireHostWindow(*this);
    // Each controller is unreachable before it is freed, in the reverse order of making.
    auto release = [this](auto*& Controller, const char* Step) {
        // Events set off by a controller's destructor then meet a null pointer, which handlers
        // such as FormResize, MenuFileClick and FormDeactivate test for. With a dangling pointer
        // the same test would pass.
        auto* controller = Controller;
        Controller = nullptr;
        delete controller;
        lifeStep(QLatin1String(Step));
    };
    release(ActionsShowEmptyTemplates, "ActionsShowEmptyTemplates.Free");
    release(ActionsShowTemplates, "ActionsShowTemplates.Free");
    release(ActionsMarketing, "ActionsMarketing.Free");
    release(ActionsTransitions, "ActionsTransitions.Free");
    release(ActionsEffects, "ActionsEffects.Free");
    release(ActionsTitles, "ActionsTitles.Free");
    release(ActionsBrowser, "ActionsBrowser.Free");
    release(ActionsMusic, "ActionsMusic.Free");
    release(ActionsStoryBoard, "ActionsStoryBoard.Free");
    release(ActionsProject, "ActionsProject.Free");
    release(ActionsOpenGL, "ActionsOpenGL.Free");
    release(ActionsLocalization, "ActionsLocalization.Free");
    // Has to happen before the release on the next line, as the controller itself does the saving.
    if (ActionsSkins) ActionsSkins->SaveToRegistry();
    release(ActionsSkins, "ActionsSkins.Free");
    release(ActionsGUI, "ActionsGUI.Free");
    FreeStartFrame();
    lifeStep(QStringLiteral("FreeStartFrame"));
    // Cleared only by the window the global names. A newer window has put itself there in its
    // constructor and keeps its place when an older one goes.
    if (MainForm == this) MainForm = nullptr;
}

// Records a step in the window's own list and, where they exist, through the hook and in the log.
// The list keeps the order of the steps even when neither of the others is there.
void TMainForm::lifeStep(const QString& Step) {
    LifeSteps << Step;
    if (StandIns().OnLifeStep) StandIns().OnLifeStep(Step);
    if (AppLog) AppLog->LogI(Step);
}

// The order counts where one part uses another's widgets as parents. The page builders need the
// pages of buildFrameAndPages, and buildMarketing puts its button on PanelMainTop and its banner
// on PanelRight, both made by buildPreviewAndTimeline.
void TMainForm::buildComponents() {
    buildFrameAndPages();
    buildFilesPage();
    buildTitlesPage();
    buildEffectsPage();
    buildMusicPage();
    buildTransitionsPage();
    buildPreviewAndTimeline();
    buildFileDialogs();
    buildMenuItems();
    buildTimers();
    buildMarketing();
    buildTitleBar();
}

void TMainForm::buildMarketing() {
    VeyEventsButton = named<TVeyEventsButton>(PanelMainTop, "VeyEventsButton");
    VeyEventsButton->resize(34, 36);
    VeyEventsButton->setToolTip(QStringLiteral("Новости Pictavio PRO"));
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    VeyEventsButton->setFont(font);
    VeyEventsButton->FontColor = Qt::white;
    VeyEventsButton->ProgrammCompanyName = QStringLiteral("VEY Software");
    VeyEventsButton->ProgrammNameTrans = QStringLiteral("EventsDemoCheck");
    VeyEventsButton->PictureWithEventsRectL = 11;
    VeyEventsButton->PictureWithEventsRectT = 0;
    VeyEventsButton->PictureWithEventsRectR = 29;
    VeyEventsButton->PictureWithEventsRectB = 16;
    VeyEventsButton->PictureNormal = ControlArt(QStringLiteral("Events.ButtonNormal"));
    VeyEventsButton->PictureWithEvents = ControlArt(QStringLiteral("Events.ButtonWithEvents"));
    // No events link: the button makes no list.
    VeyEventsButton->Loaded();

    PanelCrossSales = named<QWidget>(PanelRight, "PanelCrossSales");
    PanelCrossSales->setGeometry(0, 0, 560, 48);
    PanelCrossSales->hide();
    // The tag says whether this run offers the banner: the constructor sets 1 when
    // IsShowCrossSales agrees, and the close button returns it to 0. Visibility is a separate
    // matter, as the panel starts hidden either way.
    PanelCrossSales->setProperty("Tag", 0);
    ImageCrossSales = named<QLabel>(PanelCrossSales, "ImageCrossSales");
    ImageCrossSales->setGeometry(8, 8, 32, 32);
    ImageCrossSales->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Events.CrossSales"))));
    ImageCrossSales->setCursor(Qt::PointingHandCursor);
    LabelCrossSales = named<QLabel>(PanelCrossSales, "LabelCrossSales");
    LabelCrossSales->setText(QStringLiteral("Попробуйте нашу программу для создания видео"));
    LabelCrossSales->setGeometry(48, 0, 300, 48);
    LabelCrossSales->setCursor(Qt::PointingHandCursor);
    ButtonCrossSales = named<QPushButton>(PanelCrossSales, "ButtonCrossSales");
    ButtonCrossSales->setText(QStringLiteral("Узнать больше"));
    // Measured back from the panel's design width of 560: the button starts at 398, ends at 520
    // and leaves 8 pixels before the close button at 528. PanelCrossSalesResize keeps that gap for
    // other widths.
    ButtonCrossSales->setGeometry(560 - 32 - 130, 8, 122, 32);
    ButtonCrossSalesClose = named<QPushButton>(PanelCrossSales, "ButtonCrossSalesClose");
    ButtonCrossSalesClose->setGeometry(560 - 32, 8, 32, 32);
    ButtonCrossSalesClose->setText(QStringLiteral("✕"));
    ButtonCrossSalesClose->setToolTip(CAPTION_CLOSE);
    connect(ButtonCrossSales, &QPushButton::clicked, this, &TMainForm::ButtonCrossSalesClick);
    connect(ButtonCrossSalesClose, &QPushButton::clicked, this, &TMainForm::ButtonCrossSalesCloseClick);
    // The presses on the picture and the text, and the panel's resizes, reach
    // the window's application-wide event filter.
}

void TMainForm::ItemVideoCourseClick() {
    if (ActionsMarketing) ActionsMarketing->OpenVideoCoursePage(true);
}

void TMainForm::ButtonCrossSalesClick() {
    OpenCrossSalesPage();
}

void TMainForm::ButtonCrossSalesCloseClick() {
    // Hides the banner and clears its tag before the closing is reported, so the window's own
    // state is settled whatever CloseCrossSales does.
    PanelCrossSales->hide();
    PanelCrossSales->setProperty("Tag", 0);
    CloseCrossSales();
}

void TMainForm::RunStartupOffersOnce() {
    if (StartupOffersDone) return;
    // Set before the offers run, so neither a failure nor events handled while an offer is open
    // can start them a second time. IsFirstRun must have been settled by LoadMainFormSettings
    // before this is called.
    StartupOffersDone = true;
    lifeStep(QStringLiteral("StartupOffers"));
    StartupOfferShown = RunStartupOffers(IsFirstRun, VeyEventsButton);
}

void TMainForm::buildFrameAndPages() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelClient = named<QWidget>(this, "PanelClient");
    outer->addWidget(PanelClient);
    auto* clientLayout = new QVBoxLayout(PanelClient);
    clientLayout->setContentsMargins(2, 0, 2, 0);
    PanelMain = named<QWidget>(PanelClient, "PanelMain");
    clientLayout->addWidget(PanelMain);

    // Pages, left; manual geometry, as the stored widths set it.
    PageControlMain = named<QStackedWidget>(PanelMain, "PageControlMain");
    PageControlMain->resize(kDesignPageWidth, 500);
    const char* pageNames[] = {"PageAdd", "PageTemplates", "PageEffects", "PageTransitions", "PageMusic"};
    // Pointers to the members, so that one loop can make the page, store it and add it to the
    // stack. The order here fixes the page numbers: LayoutPage, ActivePage and the page buttons
    // all count 0 files, 1 titles, 2 effects, 3 transitions, 4 music.
    QWidget** pages[] = {&PageAdd, &PageTemplates, &PageEffects, &PageTransitions, &PageMusic};
    for (int i = 0; i < 5; ++i) {
        *pages[i] = named<QWidget>(PageControlMain, pageNames[i]);
        PageControlMain->addWidget(*pages[i]);
    }
    const std::pair<QPushButton**, const char*> pageButtons[] = {
        {&ButtonPageAdd, "ButtonPageAdd"},
        {&ButtonPageTemplates, "ButtonPageTemplates"},
        {&ButtonPageEffects, "ButtonPageEffects"},
        {&ButtonPageTrans, "ButtonPageTrans"},
        {&ButtonPageMusic, "ButtonPageMusic"}};
    const QString captions[] = {QStringLiteral("Файлы"), QStringLiteral("Титры"), QStringLiteral("Эффекты"),
                                QStringLiteral("Переходы"), QStringLiteral("Музыка")};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = named<QPushButton>(PanelMain, pageButtons[i].second);
        b->setText(captions[i]);
        b->setCheckable(true);
        b->setFont(QFont(QStringLiteral("Open Sans Semibold")));
        connect(b, &QPushButton::clicked, this, [this, i] { ButtonPageClick(i); });
        *pageButtons[i].first = b;
    }
}

void TMainForm::buildFilesPage() {
    // Files: the folder tree beside the thumbnails, a title bar over them.
    ShellTreeView = named<TVeyShellTreeView>(PageAdd, "ShellTreeView");
    ShellTreeView->resize(kDesignShellWidth, 400);
    PanelHistory = named<QWidget>(PageAdd, "PanelHistory");
    PanelTitleFiles = named<QWidget>(PageAdd, "PanelTitleFiles");
    PanelTitleFiles->setGeometry(kDesignShellWidth, 0, kDesignPageWidth - kDesignShellWidth, 32);
    ButtonBack = named<QPushButton>(PanelTitleFiles, "ButtonBack");
    ButtonBack->setGeometry(4, 4, 24, 24);
    ButtonNext = named<QPushButton>(PanelTitleFiles, "ButtonNext");
    ButtonNext->setGeometry(30, 4, 24, 24);
    LabelTitleFiles = named<QLabel>(PanelTitleFiles, "LabelTitleFiles");
    LabelTitleFiles->move(60, 8);
    ButtonFavorites = named<QPushButton>(PanelTitleFiles, "ButtonFavorites");
    ButtonFavorites->resize(24, 24);
    BrowserImages = named<TThumbnailGrid>(PageAdd, "BrowserImages");
    PanelFilesBottom = named<QWidget>(PageAdd, "PanelFilesBottom");
    ButtonAddFiles = named<QPushButton>(PanelFilesBottom, "ButtonAddFiles");
    ButtonAddFiles->setText(QStringLiteral("Добавить в проект"));
}

void TMainForm::buildTitlesPage() {
    // Titles.
    CategorysTemplates = named<TVeyCategorysPanel>(PageTemplates, "CategorysTemplates");
    DressCategorysPanel(*CategorysTemplates);
    BrowserTemplates = named<TThumbnailGrid>(PageTemplates, "BrowserTemplates");
    LabelTitleTemplates = named<QLabel>(PageTemplates, "LabelTitleTemplates");
    LabelTitleTemplates->setStyleSheet(QStringLiteral("font-weight: bold; padding-left: 8px;"));
    // A child of the thumbnails and not of the page, so it lies over the empty list and moves with
    // it.
    LabelEmptyTemplates = named<QLabel>(BrowserTemplates, "LabelEmptyTemplates");
    LabelEmptyTemplates->setAlignment(Qt::AlignCenter);
    // The user's empty category explains itself in two long lines.
    LabelEmptyTemplates->setWordWrap(true);
    LabelEmptyTemplates->setContentsMargins(12, 0, 12, 0);
    LabelEmptyTemplates->hide();
    PanelTemplatesBottom = named<QWidget>(PageTemplates, "PanelTemplatesBottom");
    ButtonAddTemplates = named<QPushButton>(PanelTemplatesBottom, "ButtonAddTemplates");
    ButtonAddTemplates->setText(QStringLiteral("Добавить в проект"));
    ButtonDel2 = named<QPushButton>(PanelTemplatesBottom, "ButtonDel2");
    ButtonDel2->setText(QStringLiteral("Удалить из проекта"));
    ButtonNewSlide = named<QPushButton>(PanelTemplatesBottom, "ButtonNewSlide");
    // The edit and delete pictures of a user's own template: made before the
    // templates page is wired, which places them over the selected thumbnail.
    for (auto [name, caption] : {std::pair{"ButtonEditSlide", QStringLiteral("Редактировать")},
                                 std::pair{"ButtonDeleteSlide", QStringLiteral("Удалить")}})
        named<QPushButton>(PanelTemplatesBottom, name)->setText(caption);
    ButtonPlayTemplate = named<QPushButton>(PageTemplates, "ButtonPlayTemplate");
    // Holds a count that LoadMainFormSettings later takes from "MainForm_PreviewCount", limited to
    // 4.
    ButtonPlayTemplate->setProperty("Tag", 0);
}

void TMainForm::buildEffectsPage() {
    // Effects.
    CategoriesEffects = named<TVeyCategorysPanel>(PageEffects, "CategoriesEffects");
    DressCategorysPanel(*CategoriesEffects);
    BrowserEffects = named<TThumbnailGrid>(PageEffects, "BrowserEffects");
    PanelEffectsBottom = named<QWidget>(PageEffects, "PanelEffectsBottom");
    ButtonResetAnimation = named<QPushButton>(PanelEffectsBottom, "ButtonResetAnimation");
    ButtonRandomEffects = named<QPushButton>(PanelEffectsBottom, "ButtonRandomEffects");
    ButtonApplyEffect = named<QPushButton>(PanelEffectsBottom, "ButtonApplyEffect");
    ButtonApplyEffect->setText(QStringLiteral("Применить к слайду"));
    buildEffectsFindAndTitle();
}

void TMainForm::buildMusicPage() {
    // Music: the category panel over a page control of the two lists.
    CategoriesTracksList = named<TVeyCategorysPanel>(PageMusic, "CategoriesTracksList");
    DressCategorysPanel(*CategoriesTracksList);
    CategoriesTracksList->setGeometry(0, 12, 180, 400);
    PageControlMusic = named<QStackedWidget>(PageMusic, "PageControlMusic");
    PageMusicTrackList = named<QWidget>(PageControlMusic, "PageMusicTrackList");
    PageRecordsTrackList = named<QWidget>(PageControlMusic, "PageRecordsTrackList");
    PageControlMusic->addWidget(PageMusicTrackList);
    PageControlMusic->addWidget(PageRecordsTrackList);
    PanelMusic = named<QWidget>(PageMusicTrackList, "PanelMusic");
    PanelBoxMusic = named<QWidget>(PanelMusic, "PanelBoxMusic");
    PanelBoxMusic->resize(400, 300);
    ListBoxMusic = named<QListWidget>(PanelBoxMusic, "ListBoxMusic");
    ButtonMusicLibrary = named<QPushButton>(PanelBoxMusic, "ButtonMusicLibrary");
    ButtonMusicLibrary->setText(QStringLiteral("Коллекция музыки..."));
    ButtonMusicLibrary->resize(220, 40);
    ButtonAddMusicFromFile = named<QPushButton>(PanelBoxMusic, "ButtonAddMusicFromFile");
    ButtonAddMusicFromFile->setText(QStringLiteral("Выбрать файл..."));
    ButtonAddMusicFromFile->resize(220, 40);
    LabelMusicTime = named<QLabel>(PanelBoxMusic, "LabelMusicTime");
    LabelMusicTime->setGeometry(8, 270, 300, 20);
    ButtonMusicFaders = named<QPushButton>(PanelMusic, "ButtonMusicFaders");
    ButtonMusicFaders->setText(QStringLiteral("Громкость и эффекты"));
    ButtonMusicSync = named<QPushButton>(PanelMusic, "ButtonMusicSync");
    ButtonMusicSync->setText(QStringLiteral("Синхронизировать"));
    PanelRecords = named<QWidget>(PageRecordsTrackList, "PanelRecords");
    ListBoxRecords = named<QListWidget>(PanelRecords, "ListBoxRecords");
    ListBoxRecords->resize(400, 300);
    ButtonAddRecordBig = named<QPushButton>(PanelRecords, "ButtonAddRecordBig");
    ButtonAddRecordBig->setText(QStringLiteral("Записать с микрофона..."));
    ButtonAddRecordBig->resize(220, 40);
    LabelRecordsTime = named<QLabel>(PanelRecords, "LabelRecordsTime");
    // The command rows under the two lists.
    PanelMoveMusic = named<QWidget>(PanelMusic, "PanelMoveMusic");
    PanelMoveRecords = named<QWidget>(PanelRecords, "PanelMoveRecords");
    const QString rowCaptions[] = {QStringLiteral("Удалить"), QStringLiteral("Переместить выше"),
                                   QStringLiteral("Переместить ниже")};
    QPushButton** musicRow[] = {&ButtonDelMusic, &ButtonMoveMusic1, &ButtonMoveMusic2, &ButtonClearMusic};
    QPushButton** recordsRow[] = {&ButtonDelRecord, &ButtonMoveRecord1, &ButtonMoveRecord2,
                                  &ButtonClearRecords};
    const char* const musicNames[] = {"ButtonDelMusic", "ButtonMoveMusic1", "ButtonMoveMusic2",
                                      "ButtonClearMusic"};
    const char* const recordsNames[] = {"ButtonDelRecord", "ButtonMoveRecord1", "ButtonMoveRecord2",
                                        "ButtonClearRecords"};
    // Fills both command rows at once; an index means the same command in each. The first three
    // share their captions. Index 3, the clear button, reads differently for music and for
    // comments, so it gets its text after the loop.
    for (int i = 0; i < 4; ++i) {
        *musicRow[i] = named<QPushButton>(PanelMoveMusic, musicNames[i]);
        *recordsRow[i] = named<QPushButton>(PanelMoveRecords, recordsNames[i]);
        if (i < 3) {
            (*musicRow[i])->setText(rowCaptions[i]);
            (*recordsRow[i])->setText(rowCaptions[i]);
        }
    }
    ButtonClearMusic->setText(QStringLiteral("Очистить всю музыку"));
    ButtonClearRecords->setText(QStringLiteral("Очистить комментарии"));
    // The audio popup of the lists and of the timeline's tracks.
    PopupMenuAudio = new QMenu(this);
    PopupMenuAudio->setObjectName(QStringLiteral("PopupMenuAudio"));
    // Stores the new item in the member passed in and appends it to the popup at once, so the
    // order of the calls below is the order of the menu.
    const auto audioItem = [this](QAction*& Slot, const char* Name, const QString& Text) {
        Slot = makeItem(this, Name, Text);
        PopupMenuAudio->addAction(Slot);
    };
    // Returned so that a caller can keep the separator. Two of them are kept as members; the one
    // before the track commands can be found by its object name only.
    const auto audioSeparator = [this](const char* Name) {
        QAction* separator = PopupMenuAudio->addSeparator();
        separator->setObjectName(QLatin1String(Name));
        return separator;
    };
    audioItem(ItemAudioProject, "ItemAudioProject", QStringLiteral("Музыка и комментарии проекта"));
    ItemSepAudioProject = audioSeparator("ItemSepAudioProject");
    audioItem(ItemAddMusic, "ItemAddMusic", QStringLiteral("Выбрать файл..."));
    audioItem(ItemMusicLibrary2, "ItemMusicLibrary2", QStringLiteral("Коллекция музыки..."));
    audioItem(ItemAddRecord2, "ItemAddRecord2", QStringLiteral("Записать с микрофона..."));
    audioItem(ItemAddRecordFromFile2, "ItemAddRecordFromFile2", QStringLiteral("Добавить звук из файла"));
    audioSeparator("ItemSepAudioTrack");
    audioItem(ItemCutAudio, "ItemCutAudio", QStringLiteral("Обрезать"));
    audioItem(ItemCopyAudio, "ItemCopyAudio", QStringLiteral("Дублировать"));
    audioItem(ItemReplaceAudio, "ItemReplaceAudio", QStringLiteral("Заменить"));
    audioItem(ItemDeleteAudio, "ItemDeleteAudio", QStringLiteral("Удалить"));
    audioItem(ItemMoveAudio1, "ItemMoveAudio1", QStringLiteral("Переместить в начало"));
    audioItem(ItemMoveAudio2, "ItemMoveAudio2", QStringLiteral("Переместить в конец"));
    audioItem(ItemClearAudio, "ItemClearAudio", QStringLiteral("Очистить всю музыку"));
    ItemSep46 = audioSeparator("ItemSep46");
    audioItem(ItemAddSoundMarker, "ItemAddSoundMarker", QStringLiteral("Добавить точку громкости"));
    audioItem(ItemDelSoundMarker, "ItemDelSoundMarker", QStringLiteral("Удалить точку громкости"));
}

void TMainForm::buildTransitionsPage() {
    // Transitions.
    CategorysTransitions = named<TVeyCategorysPanel>(PageTransitions, "CategorysTransitions");
    DressCategorysPanel(*CategorysTransitions);
    BrowserTransitions = named<TThumbnailGrid>(PageTransitions, "BrowserTransitions");
    // Hidden senders: the transitions commands pass them to tell their callers apart.
    for (auto [slot, name] : {std::pair{&ButtonNewTransition, "ButtonNewTransition"},
                              std::pair{&ButtonEditTransition, "ButtonEditTransition"},
                              std::pair{&ButtonEditTransitionFromParams, "ButtonEditTransitionFromParams"}}) {
        *slot = named<QPushButton>(PageTransitions, name);
        (*slot)->hide();
    }

    LabelEmptyBrowserTransitions = named<QLabel>(PageTransitions, "LabelEmptyBrowserTransitions");
    LabelTitleTransitions = named<QLabel>(PageTransitions, "LabelTitleTransitions");
    PanelTransitionsBottom = named<QWidget>(PageTransitions, "PanelTransitionsBottom");
    ButtonApplyTransition = named<QPushButton>(PanelTransitionsBottom, "ButtonApplyTransition");
    ButtonApplyTransition->setText(QStringLiteral("Применить к слайду"));
    ButtonRandomTransitions = named<QPushButton>(PanelTransitionsBottom, "ButtonRandomTransitions");
    ButtonNewTransitions = named<QPushButton>(PanelTransitionsBottom, "ButtonNewTransitions");
    ItemApplyTransition = makeItem(this, "ItemApplyTransition", QStringLiteral("Применить"));
    ItemApplyAllTransition = makeItem(this, "ItemApplyAllTransition", QStringLiteral("Применить ко всем"));
    ItemEditTransition = makeItem(this, "ItemEditTransition", QStringLiteral("Изменить"));
    ItemDelTransition = makeItem(this, "ItemDelTransition", QStringLiteral("Удалить"));
    for (int i = 0; i < 6; ++i) {
        // Made with an empty name and named on the next line, because the names count from 1:
        // index 0 is ItemAnimationMode1.
        ItemAnimationMode[i] = makeItem(this, "", QString(), true);
        ItemAnimationMode[i]->setObjectName(QStringLiteral("ItemAnimationMode%1").arg(i + 1));
    }
    for (auto [slot, name] :
         {std::pair{&ImageTransAll, "ImageTransAll"}, std::pair{&ImageTransStandard, "ImageTransStandard"},
          std::pair{&ImageTrans3D, "ImageTrans3D"}, std::pair{&ImageTransMasks, "ImageTransMasks"},
          std::pair{&ImageTransNew, "ImageTransNew"}, std::pair{&ImageTransDouble, "ImageTransDouble"},
          std::pair{&ImageTransUser, "ImageTransUser"}, std::pair{&ImageNewIcon, "ImageNewIcon"},
          std::pair{&ImageUnkownTransition, "ImageUnkownTransition"}}) {
        *slot = named<QLabel>(PageTransitions, name);
        (*slot)->hide();
    }
}

void TMainForm::buildPreviewAndTimeline() {
    PanelMainTop = named<QWidget>(PanelMain, "PanelMainTop");
    SplitterTimeLine = named<QWidget>(PanelMain, "SplitterTimeLine");

    SplitterLeft = named<QWidget>(PanelMain, "SplitterLeft");
    SplitterLeft->resize(4, 500);
    PanelRight = named<QWidget>(PanelMain, "PanelRight");
    PanelRight->resize(560, 500);
    PanelPlayerTop = named<QWidget>(PanelRight, "PanelPlayerTop");
    PanelPlayer = named<TPanelEngine3D>(PanelRight, "PanelPlayer");
    // A sibling of the player and not its child, so it does not follow by itself: eventFilter
    // copies the player's geometry to it at each move and resize.
    Image32Preview = named<TImage32>(PanelRight, "Image32Preview");
    PanelHintAnimation = named<QWidget>(PanelRight, "PanelHintAnimation");
    PanelHintAnimation->setAttribute(Qt::WA_StyledBackground);
    // The selector by name limits the dark rounded background to the panel. Without it the label
    // and the close button inside would inherit the same background and draw it again.
    PanelHintAnimation->setStyleSheet(
        QStringLiteral("#PanelHintAnimation { background: rgba(0, 0, 0, 170); border-radius: 6px; }"));
    PanelHintAnimation->hide();
    LabelHintAnimation = named<QLabel>(PanelHintAnimation, "LabelHintAnimation");
    LabelHintAnimation->setText(QStringLiteral("Нажмите, чтобы посмотреть анимацию"));
    LabelHintAnimation->setStyleSheet(QStringLiteral("color: white;"));
    ButtonCloseVideo = named<QPushButton>(PanelHintAnimation, "ButtonCloseVideo");
    ButtonCloseVideo->setText(QStringLiteral("×"));
    ButtonCloseVideo->setFlat(true);
    ButtonCloseVideo->setStyleSheet(QStringLiteral("color: white; border: none;"));
    ButtonCloseVideo->setToolTip(CAPTION_CLOSE);
    // The effects page's play picture, placed over a moving effect's preview.
    ButtonPlayEffect = named<QPushButton>(PanelRight, "ButtonPlayEffect");
    ButtonPlayEffect->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ButtonPlayEffect->setIconSize(QSize(32, 32));
    ButtonPlayEffect->setFixedSize(56, 56);
    ButtonPlayEffect->setProperty("Tag", 0);
    ButtonPlayEffect->hide();
    PanelPlayerBottom = named<QWidget>(PanelRight, "PanelPlayerBottom");
    PanelPlayerBottom->resize(560, 40);
    TrackBar = named<TPosbar>(PanelPlayerBottom, "TrackBar");
    DressPosbar(*TrackBar);
    LabelTime1 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTime1");
    LabelTimeSep = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTimeSep");
    LabelTimeSep->SetCaption(QStringLiteral("/"));
    LabelTime2 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTime2");
    // The show's proportions: its picture tells the aspect, a click offers the others.
    auto* proportions = named<QPushButton>(PanelPlayerBottom, "ButtonScreenProportions");
    proportions->setText(QStringLiteral("Пропорции слайд-шоу"));
    ButtonProportions = proportions;
    LabelSlideShowTime1 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelSlideShowTime1");
    LabelSlideShowTime2 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelSlideShowTime2");
    ButtonPlay = named<QPushButton>(PanelPlayerBottom, "ButtonPlay");
    ButtonPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ButtonStop = named<QPushButton>(PanelPlayerBottom, "ButtonStop");
    ButtonStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ButtonStop->setToolTip(CAPTION_STOP);
    ButtonFullscreen = named<QPushButton>(PanelPlayerBottom, "ButtonFullscreen");
    // The picture's number doubles as the fullscreen state: IsFullscreen compares it, and
    // ButtonFullscreenClick flips it. Changing it for looks alone would therefore change what the
    // window believes.
    ButtonFullscreen->setProperty("ImageIndex", kFullscreenOffPicture);
    ButtonFullscreen->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    PanelButtonEdit = named<QWidget>(PanelRight, "PanelButtonEdit");
    PanelButtonEditText = named<QWidget>(PanelRight, "PanelButtonEditText");
    ButtonEdit = named<QPushButton>(PanelButtonEdit, "ButtonEdit");
    ButtonEditText = named<QPushButton>(PanelButtonEditText, "ButtonEditText");
    ButtonEdit->setText(QStringLiteral("Редактировать слайд"));
    ButtonEditText->setText(QStringLiteral("Редактировать текст"));
    TimeLine = named<TTimeLineV21>(PanelMain, "TimeLine");
    // Its two views; the storyboard's pieces are the window's own pictures.
    InstallTimeLineViews(*TimeLine);
    // The mode buttons stand at the timeline's bottom left, before its scroll bar.
    const QString modeCaptions[] = {QStringLiteral("СЛАЙДЫ"), QStringLiteral("ШКАЛА ВРЕМЕНИ")};
    TImageButton** modeButtons[] = {&ButtonModeTimeLine1, &ButtonModeTimeLine2};
    for (int i = 0; i < 2; ++i) {
        auto* b = named<TImageButton>(TimeLine, i == 0 ? "ButtonModeTimeLine1" : "ButtonModeTimeLine2");
        b->SetText(modeCaptions[i]);
        // A plain picture until the skin gives its own; fitting stretches its middle.
        QImage picture(64, 28, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(70, 70, 70));
        b->SetNormalImage(picture);
        b->setGeometry(i * 100, 0, 64, 28);
        *modeButtons[i] = b;
    }
    // Undo and redo beside them (their states: the project's history items).
    for (auto [slot, name, redo, hint] :
         {std::tuple{&ButtonTimeLineUndo, "ButtonTimeLineUndo1", false, QStringLiteral("Отменить")},
          std::tuple{&ButtonTimeLineRedo, "ButtonTimeLineRedo1", true, QStringLiteral("Повторить")}}) {
        auto* b = named<QPushButton>(TimeLine, name);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(hint);
        b->setIcon(historyGlyph(redo));
        // Starts at 200, beyond the mode buttons placed at 0 and 100. Redo stands one button's
        // width further on, at 228.
        b->setGeometry(200 + (redo ? 28 : 0), 0, 28, 28);
        *slot = b;
    }
    // The scroll arrows and the zoom buttons with their label: the control
    // lays its views out only once it has both arrows.
    const char* const chrome[] = {"SmallArrowButton1", "SmallArrowButton2", "ButtonScaleDown",
                                  "ButtonScaleUp"};
    const QString signs[] = {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("-"),
                             QStringLiteral("+")};
    // Kept in the order of the two arrays above; the setters after the loop rely on it, 0 and 1
    // being the arrows, 2 smaller and 3 larger scale.
    TImageButton* chromeButtons[4];
    for (int i = 0; i < 4; ++i) {
        auto* b = named<TImageButton>(TimeLine, chrome[i]);
        DressImageButton(*b);
        b->SetText(signs[i]);
        b->setGeometry(0, 200, 16, 16);
        chromeButtons[i] = b;
    }
    TimeLine->SetSmallArrowButton1(chromeButtons[0]);
    TimeLine->SetSmallArrowButton2(chromeButtons[1]);
    TimeLine->SetButtonScaleDown(chromeButtons[2]);
    TimeLine->SetButtonScaleUp(chromeButtons[3]);
    TimeLine->SetLabelScaleValue(named<QLabel>(TimeLine, "LabelScaleValue"));
    StatusBar = named<QStatusBar>(PanelMain, "StatusBar");
    for (int i = 0; i < 3; ++i) {
        // The temporary Latin-1 bytes live until the end of this statement. That is long enough,
        // because setting the object name makes a string of its own from them.
        StatusPanels[i] =
            named<QLabel>(StatusBar, QStringLiteral("StatusPanel%1").arg(i).toLatin1().constData());
        StatusBar->addWidget(StatusPanels[i]);
    }
    LabelMenuExample = named<QLabel>(PanelMain, "LabelMenuExample");
    LabelMenuExample->hide();
}

void TMainForm::buildFileDialogs() {
    // Described only: each is made when first opened.
    OpenDialogMusic.Describe(this, "OpenDialogMusic", false);
    SaveDialogStopFrame.Describe(this, "SaveDialogStopFrame", true);
    OpenDialogImages.Describe(this, "OpenDialogImages", false);
    // The text before the bar is shown to the user and the patterns after it do the matching, so a
    // picture type added to one has to be added to the other.
    SetDialogFilter(OpenDialogImages,
                    QStringLiteral("All pictures (*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp)|"
                                   "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp"));
    OpenDialogProject.Describe(this, "OpenDialogProject", false);
    SaveDialogProject.Describe(this, "SaveDialogProject", true);
    OpenDialogVideo.Describe(this, "OpenDialogVideo", false, true);
    SaveImageDialog.Describe(this, "SaveImageDialog", true);
}

void TMainForm::buildMenuItems() {
    ItemLang = makeItem(this, "ItemLang", QStringLiteral("Язык"));
    ItemLangSeparator = makeItem(this, "ItemLangSeparator", QString());
    ItemLangSeparator->setSeparator(true);
    ItemLang1 = makeItem(this, "ItemLang1", QStringLiteral("English"), true);
    ItemLang2 = makeItem(this, "ItemLang2", QStringLiteral("Français"), true);
    ItemLang3 = makeItem(this, "ItemLang3", QStringLiteral("Čeština"), true);
    ItemLang4 = makeItem(this, "ItemLang4", QStringLiteral("Español"), true);
    ItemLang5 = makeItem(this, "ItemLang5", QStringLiteral("Italiano"), true);
    ItemLang6 = makeItem(this, "ItemLang6", QStringLiteral("Deutsch"), true);
    // The digit in an item's name is not its language number. The second value is, and it follows
    // LanguageNumberOfUiLanguage: 0 English, 1 French, 2 German, 3 Italian, 6 Spanish, 7 Czech.
    // Numbers 4 and 5 have no item here. The language menu below lists the items in this same
    // order.
    const std::pair<QAction*, int> langs[] = {{ItemLang1, 0}, {ItemLang2, 1}, {ItemLang6, 2},
                                              {ItemLang5, 3}, {ItemLang4, 6}, {ItemLang3, 7}};
    for (const auto& [item, index] : langs) {
        item->setProperty("Tag", index);
        // The init-capture makes a plain copy, because C++17 does not let a lambda capture a
        // structured binding by name. The tag lambdas of the skin items do the same.
        connect(item, &QAction::triggered, this, [this, index = index] {
            if (ActionsLocalization) ActionsLocalization->SetLanguage(index, true);
        });
    }
    const QString community = QStringLiteral("Сообщество программы");
    for (auto [slot, name, tag, text] :
         {std::tuple{&ItemHelpSocial1, "ItemHelpSocial1", 1, community},
          std::tuple{&ItemHelpSocial2, "ItemHelpSocial2", 2, community},
          std::tuple{&ItemHelpSocial3, "ItemHelpSocial3", 3, QStringLiteral("Видеоканал программы")}}) {
        *slot = makeItem(this, name, text);
        (*slot)->setProperty("Tag", tag);
    }
    // The program's look: one light style; the dark item only re-applies it.
    ItemSkins = makeItem(this, "ItemSkins", QStringLiteral("Оформление программы"));
    ItemSkinBlue = makeItem(this, "ItemSkinBlue", QStringLiteral("Светлый стиль"), true);
    ItemSkinBlack = makeItem(this, "ItemSkinBlack", QStringLiteral("Темный стиль"), true);
    auto* skinsMenu = new QMenu(this);
    skinsMenu->setObjectName(QStringLiteral("MenuSkins"));
    skinsMenu->addAction(ItemSkinBlue);
    skinsMenu->addAction(ItemSkinBlack);
    ItemSkins->setMenu(skinsMenu);
    // Refreshed at each opening, so the check marks need not be kept in step with changes of skin
    // made elsewhere.
    connect(skinsMenu, &QMenu::aboutToShow, this, [this] {
        if (ActionsSkins) ActionsSkins->UpdateSkinMenu(this);
    });
    for (auto [item, tag] : {std::pair{ItemSkinBlue, 0}, std::pair{ItemSkinBlack, 1}}) {
        item->setProperty("Tag", tag);
        connect(item, &QAction::triggered, this, [this, tag = tag] {
            if (ActionsSkins) ActionsSkins->SelectSkin(tag, this);
        });
    }
    ItemOpenProject = makeItem(this, "ItemOpenProject", QStringLiteral("Открыть проект"));
    ItemWizardProject = makeItem(this, "ItemWizardProject", QStringLiteral("Слайд-шоу за 5 минут"));
    ItemNewProject = makeItem(this, "ItemNewProject", QStringLiteral("Новый проект"));
    ItemUndo1 = makeItem(this, "ItemUndo1", QStringLiteral("Отменить"));
    ItemUndo1->setShortcut(QKeySequence::Undo);
    ItemRedo1 = makeItem(this, "ItemRedo1", QStringLiteral("Повторить"));
    // Given as Ctrl+Y on every platform, while undo takes the platform's own standard key.
    ItemRedo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    ItemProjectSettings = makeItem(this, "ItemProjectSettings", QStringLiteral("Настройки проекта"));
    connect(ItemProjectSettings, &QAction::triggered, this, &TMainForm::ButtonProjectSettingsClick);
    ItemAddSlide = makeItem(this, "ItemAddSlide", QStringLiteral("Добавить пустой слайд"));
    ItemAbout = makeItem(this, "ItemAbout", QStringLiteral("О программе"));
    ItemVideoCourse = makeItem(this, "ItemVideoCourse", QStringLiteral("Видеокурс по созданию слайд-шоу"));
    connect(ItemVideoCourse, &QAction::triggered, this, &TMainForm::ItemVideoCourseClick);
    // The window's menu: the menu bar's labels and popups are made from it.
    MainMenu = named<QMenuBar>(this, "MainMenu");
    MainMenu->hide();
    auto topMenu = [this](QMenu*& Slot, const char* Name, const QString& Title,
                          std::initializer_list<QAction*> Commands) {
        Slot = MainMenu->addMenu(Title);
        Slot->setObjectName(QLatin1String(Name));
        for (QAction* c : Commands)
            Slot->addAction(c);
    };
    topMenu(MenuFile, "MenuFile", QStringLiteral("Файл"),
            {ItemNewProject, ItemOpenProject, ItemWizardProject});
    topMenu(MenuEdit, "MenuEdit", QStringLiteral("Правка"), {ItemUndo1, ItemRedo1});
    topMenu(MenuProject, "MenuProject", QStringLiteral("Проект"), {ItemProjectSettings});
    topMenu(MenuSlide, "MenuSlide", QStringLiteral("Слайд"), {ItemAddSlide});
    buildSlideMenuItems();
    auto* langMenu = new QMenu(this);
    langMenu->setObjectName(QStringLiteral("MenuLang"));
    for (QAction* lang : {ItemLang1, ItemLang2, ItemLang6, ItemLang5, ItemLang4, ItemLang3})
        langMenu->addAction(lang);
    ItemLang->setMenu(langMenu);
    topMenu(MenuSettings, "MenuSettings", QStringLiteral("Настройки"), {ItemLang, ItemSkins});
    QAction* onboarding = makeItem(this, "ItemOnboarding", QStringLiteral("Обучение работе в программе"));
    topMenu(MenuHelp, "MenuHelp", QStringLiteral("Справка"),
            {onboarding, ItemVideoCourse, ItemHelpSocial1, ItemHelpSocial2, ItemHelpSocial3, ItemAbout});
}

void TMainForm::buildTimers() {
    // The preview's tick. A 1 ms interval would only ever run at the system
    // timer's grain; 16 ms (one frame at 60 Hz) on a coarse timer keeps the
    // labels smooth and lets an idle program sleep between ticks.
    TimerOpenGL = makeTimer(this, "TimerOpenGL", 16);
    TimerOpenGL->setTimerType(Qt::CoarseTimer);
    TimerResize = makeTimer(this, "TimerResize", 200);
    TimerUpdatePreview = makeTimer(this, "TimerUpdatePreview", 200);
    TimerFullscreen = makeTimer(this, "TimerFullscreen", 4000);
    TimerCheckUpdates = makeTimer(this, "TimerCheckUpdates", 10000);
    TimerOnActivate = makeTimer(this, "TimerOnActivate", 400);
    TimerBackup = makeTimer(this, "TimerBackup", 240000);
    TimerUpdateFolders = makeTimer(this, "TimerUpdateFolders", 400);
    TimerHelper = makeTimer(this, "TimerHelper", 55);
    TimerDropFiles = makeTimer(this, "TimerDropFiles", 100);
    TimerEffectsFind = makeTimer(this, "TimerEffectsFind", 1000);
    // Passes the timer itself as the sender. By that FormResize tells the end of a resize, when
    // the work is done, from a resize still going on.
    connect(TimerResize, &QTimer::timeout, this, [this] { FormResize(TimerResize); });
    // The first timeout stops the timer, so after FormActivate has started it, it fires once, ten
    // seconds later.
    connect(TimerCheckUpdates, &QTimer::timeout, TimerCheckUpdates, &QTimer::stop);
    // The folder refresh itself comes with the file browser; the timer fires once.
    connect(TimerUpdateFolders, &QTimer::timeout, TimerUpdateFolders, &QTimer::stop);
    connect(TimerOnActivate, &QTimer::timeout, this, &TMainForm::TimerOnActivateTimer);
}

namespace {

// A bottom-row button wide enough for its caption, or only its icon with the
// caption as hint.
void fitCaptionButton(QPushButton* button, bool withCaption, const QString& caption, int width) {
    button->setText(withCaption ? caption : QString());
    button->setToolTip(withCaption ? QString() : caption);
    button->setFixedWidth(withCaption ? width : 40);
}

// A button's caption whichever way it shows now (as text or as hint).
QString shownCaption(const QPushButton* button) {
    // Finds the caption where fitCaptionButton last left it. A button can so change between text
    // and icon again and again without its translated caption being looked up anew; reading only
    // the text would lose it after the first narrow layout.
    return button->text().isEmpty() ? button->toolTip() : button->text();
}

// One button of a bottom row: its caption shows while the row is wider than MinWidth.
struct TRowButton {
    QPushButton* Button;
    int MinWidth;
    QString Caption;
    int Width;
};

// Each button is judged against the whole row's width. With the effects page's limits of 747, 607
// and 467, a row of 650 shows the captions of the random and apply buttons and reduces the reset
// button to its icon. A row exactly as wide as the limit counts as too narrow.
void fitRow(int rowWidth, std::initializer_list<TRowButton> buttons) {
    for (const TRowButton& b : buttons)
        fitCaptionButton(b.Button, rowWidth > b.MinWidth, b.Caption, b.Width);
}

QString layoutText(const char* section, const char* key, const char* def) {
    return GetLangText(QLatin1String(section), QLatin1String(key), QString::fromUtf8(def));
}

} // namespace

void TMainForm::LayoutPage(int Index) {
    switch (Index) {
    case 0: {
        AlignThumbnailGrid(BrowserImages);
        // The room left for the folder's name beside the other buttons. In a bar of 520, with the
        // next button ending at 54 and the favorites button 24 wide, it is 520 - (54 + 24 + 32) =
        // 410. A longer text is cut to that; the max with 0 below keeps a very narrow bar from
        // giving a negative width.
        const int room = PanelTitleFiles->width() -
                         (ButtonNext->x() + ButtonNext->width() + ButtonFavorites->width() + 32);
        const int textWidth = LabelTitleFiles->fontMetrics().horizontalAdvance(LabelTitleFiles->text());
        LabelTitleFiles->resize(std::max(0, std::min(textWidth, room)), LabelTitleFiles->height());
        PanelHistory->resize(ShellTreeView->width(), PanelHistory->height());
        break;
    }
    case 1:
        AlignThumbnailGrid(BrowserTemplates);
        LayoutTitlesBottom();
        LayoutBottomRow(1);
        break;
    case 2:
        AlignThumbnailGrid(BrowserEffects);
        fitRow(PanelEffectsBottom->width(),
               {{ButtonResetAnimation, 747,
                 layoutText("VERSION235", "CAPTION_CLEAR_ANIMATION", "Сбросить анимацию"), 180},
                {ButtonRandomEffects, 607,
                 layoutText("VERSION235", "CAPTION_RANDOM_EFFECTS", "Случайные эффекты"), 180},
                {ButtonApplyEffect, 467, shownCaption(ButtonApplyEffect), 185}});
        LayoutBottomRow(2);
        break;
    case 3:
        AlignThumbnailGrid(BrowserTransitions);
        fitRow(PanelTransitionsBottom->width(),
               {{ButtonNewTransitions, 764,
                 layoutText("VERSION1000", "CAPTION_NEW_TRANSITIONS", "Создать свои переходы"), 200},
                {ButtonRandomTransitions, 614,
                 layoutText("VERSION235", "CAPTION_RANDOM_TRANS", "Случайные переходы"), 180},
                {ButtonApplyTransition, 469, shownCaption(ButtonApplyTransition), 185}});
        LayoutBottomRow(3);
        break;
    case 4:
        // The lists, their rows and the buttons over the empty lists follow
        // their panels' sizes (arrangeToolBars).
        if (ControllersCreated && StandIns().OnResizeAudioPage) StandIns().OnResizeAudioPage();
        break;
    default:
        break;
    }
}

// The add button keeps its caption at every width, so its room is taken off before the limits are
// compared. A row of 600 with an add button of 150 leaves 450: the delete button (415) shows its
// caption, the new-slide button (469) only its icon.
void TMainForm::LayoutTitlesBottom() {
    fitRow(PanelTemplatesBottom->width() - ButtonAddTemplates->width(),
           {{ButtonDel2, 415, shownCaption(ButtonDel2), 170},
            {ButtonNewSlide, 469, layoutText("VERSION235", "CAPTION_CREATE", "Создать"), 98}});
}

void TMainForm::PageControlMainChange() {
    // The earlier state is remembered and put back on both ways out, because the caller may have
    // switched repainting off already. Holding it back hides the steps between: the preview paused
    // and cleared, a transition restored, the new page laid out.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    try {
        UpdatePageButtons();
        if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
        if (PageRefreshes().BrowserClearImagePreview) PageRefreshes().BrowserClearImagePreview();
        if (ActionsTransitions) ActionsTransitions->RestoreTransition(false);
        LayoutPage(ActivePage());
    } catch (...) {
        setUpdatesEnabled(updates);
        throw;
    }
    setUpdatesEnabled(updates);
    // Runs after repainting is allowed again. It only starts the resize timer, so the preview
    // adapts about 200 ms later.
    FormResize(PageControlMain);
}

void TMainForm::PageControlMainResize() {
    UpdatePageButtons();
    LayoutPage(ActivePage());
}

// Lays the page out before it is brought to the front, so it does not appear in its old
// arrangement first. A number without a page is ignored. Pausing the preview and restoring
// transitions are left to PageControlMainChange, which ButtonPageClick calls next; the start-up
// code uses this method alone.
void TMainForm::SetActivePage(int Index) {
    if (Index < 0 || Index >= PageControlMain->count()) return;
    LayoutPage(Index);
    PageControlMain->setCurrentIndex(Index);
    UpdatePageButtons();
}

void TMainForm::ButtonPageClick(int Index) {
    // Covers the exchange of the page and the work after it, so the user sees one change and not
    // two. The catch must allow repainting again before it passes the error on, or the pages would
    // stay frozen.
    PageControlMain->setUpdatesEnabled(false);
    try {
        SetActivePage(Index);
        PageControlMainChange();
    } catch (...) {
        PageControlMain->setUpdatesEnabled(true);
        throw;
    }
    PageControlMain->setUpdatesEnabled(true);
    // Takes the focus off the page button. keyPressEvent uses Space for play and pause only while
    // no button or text field has the focus, so otherwise Space would press the page button again.
    PageControlMain->setFocus();
}

int TMainForm::ActivePage() const {
    return PageControlMain->currentIndex();
}

void TMainForm::WndProc(TMessage& Message) {
    TStandIns& s = StandIns();
    // Work started by a message never escapes into the sender's call.
    auto guarded = [](auto&& work) {
        try {
            work();
        } catch (...) {
        }
    };
    switch (Message.Msg) {
    case WM_WIPECRAFTER_CHANGED:
        guarded([&] {
            if (ActionsTransitions) ActionsTransitions->UpdateAfterWipecrafter(false);
        });
        // Answered with 1 even when the work failed, since guarded has swallowed the error by
        // then. The menu message leaves its result as it came.
        Message.Result = 1;
        break;
    case WM_SHOW_GUI_MENU:
        guarded([&] {
            if (ActionsGUI) ActionsGUI->ShowMenu(int(Message.WParam));
        });
        break;
    case WM_VIDEO_CREATED:
        guarded([&] {
            if (s.SendCreateVideoEvent) s.SendCreateVideoEvent(int(Message.WParam));
        });
        Message.Result = 1;
        break;
    case WM_COPYDATA:
        // A return inside the lambda leaves only the lambda, so a message that is refused for its
        // kind or its length still gets the answer 1 below.
        guarded([&] {
            const auto* data = reinterpret_cast<const TCopyDataStruct*>(Message.LParam);
            // The length is the sender's word: bounded, and never past the data.
            if (!data || data->dwData != kCopyDataCreateVideo2 || data->cbData > kMaxCopyDataBytes) return;
            // The length counts bytes and the text has 16-bit units: 10 bytes give 5 characters,
            // and an odd last byte is dropped. With 0 or 1 byte the text is empty and lpData is
            // not touched.
            QString text(qsizetype(data->cbData / 2), Qt::Uninitialized);
            if (!text.isEmpty()) std::memcpy(text.data(), data->lpData, size_t(text.size()) * 2);
            if (s.SendCreateVideo2Event) s.SendCreateVideo2Event(text);
        });
        Message.Result = 1;
        break;
    case WM_WINDOWPOSCHANGING:
        if (Message.LParam) windowPosChanging(*reinterpret_cast<TWindowPos*>(Message.LParam));
        break;
    default:
        break;
    }
}

// Changes the proposed position in place; the caller applies what comes back. Two cases count: a
// change of window state, and a window being shown larger than the work area. In both only a
// maximized window is altered, so a size the user has chosen stays.
void TMainForm::windowPosChanging(TWindowPos& Pos) {
    // Without a handle the window is still being built or already being taken down, and positions
    // are left alone.
    if (!FHandle) return;
    const QScreen* monitor = screen();
    if (!monitor) return;
    // The screen without its task bar. With a bar of 40 pixels at the bottom of a 1920 x 1080
    // screen this is 1920 x 1040, and a maximized window gets the height 1040.
    const QRect work = monitor->availableGeometry();
    auto fitToWork = [&] {
        Pos.x = work.x();
        Pos.y = work.y();
        Pos.cx = work.width();
        Pos.cy = work.height();
    };
    // A maximized borderless window would otherwise cover the task bar.
    if (Pos.flags & SWP_STATECHANGED) {
        if (isMaximized()) {
            fitToWork();
            if (StandIns().BrowserUpdateButtons) StandIns().BrowserUpdateButtons();
        }
    } else if ((Pos.flags & SWP_SHOWWINDOW) && (Pos.cx > work.width() || Pos.cy > work.height())) {
        if (isMaximized()) fitToWork();
    }
}

// Plays the system's part: it packs the present geometry into a position message, sends it through
// WndProc and applies whatever has changed. The message carries the address of a local variable,
// so it has to be handled within this call and must not be queued.
void TMainForm::checkWindowPos(quint32 Flags) {
    const QRect bounds = geometry();
    TWindowPos pos{bounds.x(), bounds.y(), bounds.width(), bounds.height(), Flags};
    TMessage message{WM_WINDOWPOSCHANGING, 0, qint64(reinterpret_cast<quintptr>(&pos)), 0};
    WndProc(message);
    const QRect wanted(pos.x, pos.y, pos.cx, pos.cy);
    // Ends the round. Setting the geometry or the state below can bring changeEvent back here; the
    // geometry then agrees and nothing more happens.
    if (wanted == bounds) return;
    // Placing a window un-maximizes it in Qt; the state stays what it was.
    const Qt::WindowStates state = windowState();
    setGeometry(wanted);
    if (windowState() != state) setWindowState(state);
}

void TMainForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Other changes, such as those of font or activation, arrive at the same handler and must not
    // move the window.
    if (Event->type() != QEvent::WindowStateChange) return;
    checkWindowPos(SWP_STATECHANGED);
    // The title bar's restore button shows the new state.
    if (ActionsBrowser) ActionsBrowser->UpdateButtons();
}

void TMainForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    checkWindowPos(SWP_SHOWWINDOW);
}

int TMainForm::HitTest(int x, int y) const {
    return BorderHitTest(x, y, width(), height(), isMaximized());
}

// E is null when what was caught is not a std::exception; a general text then takes its place. The
// report also says whether the preview was playing. An error inside the dialog is swallowed, so
// reporting one failure cannot raise another.
void TMainForm::ShowExceptionReport(const std::exception* E) {
    try {
        const std::runtime_error unknown("Unknown exception");
        TFormException dialog(this);
        dialog.LoadFromException(E ? *E : unknown, nullptr, ActionsOpenGL && ActionsOpenGL->IsPlaying());
        dialog.exec();
    } catch (...) {
    }
}

void TMainForm::FormShow() {
    if (!IsFirstShow) return;
    // Clearing the flag also opens resizeEvent, which ignores resizes until the first show.
    // FormResize, called further down, starts the first redraw.
    IsFirstShow = false;
    MainWindowSetup();
    if (ActionsProject) ActionsProject->UpdateProportions();
    if (CategorysTransitions->VeyCategoryItems().Count() > 0)
        CategorysTransitions->SetSelection(CategorysTransitions->VeyCategoryItems().GetItem(0));
    if (ActionsEffects) {
        ActionsEffects->FillEffectsCategorys();
        // Selecting the first category (every effect) lists it and marks its row.
        ActionsEffects->SelectFirstCategory();
    }
    // Comes after the lists are filled, so a visible splash covers that work. It can take up to
    // four seconds and handles events meanwhile, but only for a splash that was activated.
    CloseLoaderSplash();
    // No input may reach the window while the start screen is being docked. Both ways out enable
    // it again and refresh the project's name; leaving that out of the catch would leave a window
    // that takes no input.
    setEnabled(false);
    try {
        DockStartFrame(this);
        ShowStartFrame();
        FormResize(this);
    } catch (...) {
        setEnabled(true);
        if (ActionsProject) ActionsProject->UpdateProjectName();
        throw;
    }
    setEnabled(true);
    if (ActionsProject) ActionsProject->UpdateProjectName();
    // This window stays hidden behind the transition list and holds the
    // engine only: the slideshow program's unsaved work ("LastProject.backup"
    // and the shared "LastBackupFile") belongs to that program, and offering
    // it here would let "No" delete its crash backup. A visible host window
    // would call RestoreBackupAtFirstShow here.
}

// Loads an unsaved project left by an earlier run, if one is found, and hides the start screen.
// When no backup exists or it cannot be loaded, nothing changes and the normal empty project
// follows.
void TMainForm::RestoreBackupAtFirstShow() {
    if (!ActionsProject) return;
    QString file;
    ActionsProject->FoundBackup(QString(), file);
    if (file.isEmpty() || !ActionsProject->LoadProject(file, true, false, false)) return;
    // The restored work exists only in the backup, so it counts as modified and closing asks about
    // it. The flag on the next line tells TimerOnActivateTimer not to replace it with an empty
    // project.
    ActionsProject->IsModified = true;
    BackupRestoredAtShow = true;
    HideStartFrame();
}

// Acts on the first activation alone. Making the empty project is left to a timer 400 ms later, so
// it starts from the event loop and not from inside the activation.
void TMainForm::FormActivate() {
    if (!IsFirstActivation) return;
    IsFirstActivation = false;
    TimerCheckUpdates->start();
    TimerBackup->start();
    if (ActionsOpenGL) ActionsOpenGL->ActivateOpenGL();
    lifeStep(QStringLiteral("FormActivate.ActiveteOpenGL"));
    lifeStep(QStringLiteral("FormActivate.TimerOnActivate"));
    TimerOnActivate->start(400);
}

void TMainForm::FormDeactivate() {
    if (ActionsOpenGL) ActionsOpenGL->DeactivateOpenGL();
}

// Decides whether the window may close. Yes closes it only if saving succeeds, No closes it
// without saving, and Cancel or a dismissed question keeps it. The backup is deleted once closing
// is certain, so a cancelled close leaves it in place.
bool TMainForm::FormCloseQuery() {
    TStandIns& s = StandIns();
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    // Taken before the question, because saving may change the project's own flag while the usage
    // event below reports whether there were changes when closing began.
    const bool modified = ActionsProject && ActionsProject->IsModified;
    bool canClose = true;
    try {
        if (modified) {
            if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
            if (s.UpdateMusicComponents) s.UpdateMusicComponents(false);
            switch (ShowMessageBox(MSG_QUE_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                canClose = ActionsProject->SaveProject(false, false);
                break;
            case IDNO:
                break;
            default:
                canClose = false;
                break;
            }
        }
    } catch (...) {
        // The backup goes even when the question failed; a failed save keeps the window.
        if (canClose && ActionsProject) ActionsProject->DeleteBackupProject();
        throw;
    }
    if (!canClose) return false;
    if (ActionsProject) ActionsProject->DeleteBackupProject();
    // Reported only while the main panel has not been hidden, so closing from a state without it
    // sends no project events.
    if (!PanelMain->isHidden()) {
        if (s.EndCurrentProject)
            s.EndCurrentProject(modified ? QStringLiteral("Cancel") : QStringLiteral("CancelNoChange"));
        if (s.ResetLastTypeProject) s.ResetLastTypeProject();
        if (s.SendExplorerFeaturesEvent) s.SendExplorerFeaturesEvent();
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // Refused until the query says yes, so a query that raises keeps the window.
    Event->ignore();
    Event->setAccepted(FormCloseQuery());
}

bool TMainForm::IsFullscreen() const {
    return ButtonFullscreen->property("ImageIndex").toInt() == kFullscreenOnPicture;
}

void TMainForm::ButtonFullscreenClick() {
    const bool on = !IsFullscreen();
    ButtonFullscreen->setProperty("ImageIndex", on ? kFullscreenOnPicture : kFullscreenOffPicture);
    if (ActionsOpenGL) ActionsOpenGL->SetFullscreenMode(on, false);
}

void TMainForm::ItemUpdatesClick() {
    QWidget* main = OnlineMainWindow();
    ShowUpdateDialog(main ? main : this);
}

void TMainForm::ButtonProjectSettingsClick() {
    if (FFormSettingsOpen || !ActionsProject || !ActionsProject->HostLink) return;
    FFormSettingsOpen = true;
    // Resets the flag on every way out, exceptions included. The flag itself matters because the
    // dialog runs an event loop of its own, in which the same command could otherwise open a
    // second settings window.
    struct TOpenFlag {
        bool& Flag;
        ~TOpenFlag() { Flag = false; }
    } openFlag{FFormSettingsOpen};
    ProjectHost::PauseIfPlaying();
    // Starts as a refusal. The inner block ends the form's life before the event is sent, so
    // whatever the form does while closing is finished by then.
    int result = QDialog::Rejected;
    {
        TFormSettings form(this, ActionsProject->HostLink.get());
        result = form.exec();
    }
    TrackingAPI->SendEvent(QStringLiteral("EdProjectSettings"),
                           {result == QDialog::Accepted ? QStringLiteral("Save") : QStringLiteral("Cancel")});
}

void TMainForm::ButtonPlayClick() {
    if (ActionsOpenGL) ActionsOpenGL->PlayPause(true, false, false);
}

QString TMainForm::ShellTreeFolder() const {
    const QModelIndex node = ShellTreeView->currentIndex();
    return node.isValid() ? ShellTreeView->Model()->filePath(node) : QString();
}

void TMainForm::ApplicationActivate() {
    try {
        const QModelIndex node = ShellTreeView->currentIndex();
        // Only a folder below the tree's top level starts the timer. Starting a running timer
        // begins its time anew, so several quick changes of focus end in one timeout.
        if (node.isValid() && node.parent().isValid()) TimerUpdateFolders->start(400);
    } catch (...) {
    }
}

// Installed on the application, so it sees events before the objects they are meant for, those of
// other windows included. For that reason the cases compare Watched or its window first. Only a
// key press that FormShortCut has taken is swallowed; the others go on to their receivers even
// after something was done here.
bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress:
        // The menus' and the window's shortcuts, except while typing.
        if (auto* widget = qobject_cast<QWidget*>(Watched); widget && widget->window() == this) {
            // The widget with the focus decides, not the watched one: a key a text field leaves
            // unused is offered to its parents next and comes by again with them as the watched
            // object. Judged by those, it would pass for a shortcut.
            QWidget* focus = QApplication::focusWidget();
            const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                                qobject_cast<QPlainTextEdit*>(focus);
            if (!typing && FormShortCut(static_cast<QKeyEvent*>(Event))) return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (Watched == PanelPlayer) PanelPlayerDblClick(PanelPlayer);
        break;
    case QEvent::MouseMove:
        if (Watched == PanelPlayer)
            PanelPlayerMouseMove(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonPress:
        if (Watched == PanelPlayer) PanelPlayerMouseDown();
        // The cross-sales panel's picture and text open the product page.
        if ((Watched == ImageCrossSales || Watched == LabelCrossSales) &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
            ButtonCrossSalesClick();
        // Once per press: at its window, before it goes (and propagates) to a widget.
        if (Watched->isWindowType() && StandIns().MousePressed) {
            const auto* press = static_cast<QMouseEvent*>(Event);
            if (press->button() &
                (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton | Qt::BackButton | Qt::ForwardButton))
                StandIns().MousePressed(press->globalPosition().toPoint());
        }
        break;
    case QEvent::Show:
        // A modal window opening ends a drag on the timeline.
        if (auto* widget = qobject_cast<QWidget*>(Watched);
            widget && widget->isWindow() && widget->isModal()) {
            // A failure here is dropped, because it happens inside the opening of a dialog that
            // has nothing to do with the timeline.
            try {
                if (StandIns().TimeLineCancelMoving) StandIns().TimeLineCancelMoving();
            } catch (...) {
            }
        }
        break;
    case QEvent::Resize:
        // The panels' own resize handlers.
        if (Watched == PanelCrossSales) PanelCrossSalesResize();
        if (Watched == PageControlMain)
            PageControlMainResize();
        else if (Watched == PanelRight)
            PanelRightResize();
        // A resize goes on into the move case, because the empty-project picture has to follow the
        // player's size as well as its place.
        [[fallthrough]];
    case QEvent::Move:
        if (Watched == PanelPlayer && Image32Preview) Image32Preview->setGeometry(PanelPlayer->geometry());
        break;
    default:
        break;
    }
    if (LabelMenuExampleTag > 0) LabelMenuExampleTag = 0;
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::TimerOnActivateTimer() {
    // The new empty project replaces the show's slides: under an open slide
    // editor it would free the slide being edited. The timer keeps running
    // and does it once the editor has closed.
    if (OpenSlideEditor()) return;
    // Stopped before the work, so that messages handled while the project is being made cannot
    // bring a second tick and a second new project.
    TimerOnActivate->stop();
    try {
        // The first activation comes after the first show: a backup restored
        // there must not be replaced by an empty project.
        if (!BackupRestoredAtShow && ActionsProject) ActionsProject->NewProject(true, true);
        HideStartFrame();
    } catch (...) {
        // The panel is enabled on both ways out; without this line a failed new project would
        // leave the window's main part without input. The offers further down are reached only
        // when the project step has succeeded.
        PanelMain->setEnabled(true);
        throw;
    }
    PanelMain->setEnabled(true);
    RunStartupOffersOnce();
}

// Works in two steps. A sender other than the timer only restarts the 200 ms wait, so dragging the
// border for two seconds leads to one adjustment after the last event. The timeout then comes back
// with TimerResize as the sender and does the actual work on the preview.
void TMainForm::FormResize(QObject* Sender) {
    if (Sender == TimerResize) {
        TimerResize->stop();
        // Also the end of a move or resize of the window: a stopped preview
        // draws its frame again.
        if (ActionsOpenGL) {
            ActionsOpenGL->MainFormOnResize();
            ActionsOpenGL->ExitSizeMove();
        }
        lifeStep(QStringLiteral("MainFormOnResize"));
        return;
    }
    TimerResize->start(200);
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (!IsFirstShow) FormResize(this);
}

// Each controller brings its own commands up to date. They are tested one by one, because the
// destructor releases them singly and the commands may be asked for in between.
void TMainForm::MenuFileClick() {
    if (ActionsEffects) ActionsEffects->UpdateButtons();
    if (ActionsProject) {
        ActionsProject->UpdateClipboardItems();
        ActionsProject->UpdateHistoryItems();
    }
    if (ActionsStoryBoard) ActionsStoryBoard->UpdateMenuItems();
}

bool TMainForm::FormShortCut(QKeyEvent* Key) {
    return ActionsGUI && ActionsGUI->FormShortCut(Key);
}

void TMainForm::keyPressEvent(QKeyEvent* Event) {
    // Escape leaves fullscreen first; only outside fullscreen does it hide the timeline's drag
    // overlay. It is accepted in both cases while the main panel is there, so the base class does
    // not see it.
    if (Event->key() == Qt::Key_Escape && !PanelMain->isHidden()) {
        if (IsFullscreen())
            ButtonFullscreenClick();
        else if (StandIns().HideTimeLineDragOverlay)
            StandIns().HideTimeLineDragOverlay();
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Space && QApplication::activeWindow() == this) {
        QWidget* focus = QApplication::focusWidget();
        // Buttons count here beside the text fields, because Space presses the button that has the
        // focus. The shortcut test in eventFilter leaves them out, so shortcuts work while a
        // button is focused.
        const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                            qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractButton*>(focus);
        if (!typing) {
            lifeStep(QStringLiteral("PlayPause"));
            ButtonPlayClick();
            Event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(Event);
}

// Restores the window's placement, then the values one after another, all within one try: what was
// read before a failure stays. Most values are tested before they are used, since a number in the
// settings may come from elsewhere.
void TMainForm::LoadMainFormSettings() {
    PageControlMain->resize(kDesignPageWidth, PageControlMain->height());
    try {
        LoadFormPlacement(this, objectName());
    } catch (...) {
    }
    TRegistry reg;
    try {
        if (!OpenSharedSettingsKey(&reg)) return;
        // The missing page width marks a first run. The design width of 720 is written at once, so
        // the next start finds the value and no longer counts as the first.
        if (!reg.ValueExists(QStringLiteral("MainForm_PageW_2"))) {
            IsFirstRun = true;
            reg.WriteInteger(QStringLiteral("MainForm_PageW_2"), PageControlMain->width());
        }
        applyWidth(PageControlMain, reg.ReadInteger(QStringLiteral("MainForm_PageW_2")));
        if (reg.ValueExists(QStringLiteral("MainForm_ShellW")))
            applyWidth(ShellTreeView, reg.ReadInteger(QStringLiteral("MainForm_ShellW")));
        if (reg.ValueExists(QStringLiteral("MainForm_ShellPath")))
            StartPath = reg.ReadString(QStringLiteral("MainForm_ShellPath"));
        if (reg.ValueExists(QStringLiteral("MainForm_TmpIdxStr")))
            CategorysTemplates->SetSelectionId(reg.ReadString(QStringLiteral("MainForm_TmpIdxStr")));
        // Also catches a stored category that no longer exists: the selection is then still empty
        // and the first category takes its place.
        if (!CategorysTemplates->Selection() && CategorysTemplates->VeyCategoryItems().Count() > 0)
            CategorysTemplates->SetSelection(CategorysTemplates->VeyCategoryItems().GetItem(0));
        if (reg.ValueExists(QStringLiteral("MainForm_PreviewCount")))
            ButtonPlayTemplate->setProperty(
                "Tag", std::min(4, reg.ReadInteger(QStringLiteral("MainForm_PreviewCount"))));
        if (reg.ValueExists(QStringLiteral("MainForm_AfterCollage")))
            ShowDlgAfterCollage = reg.ReadBool(QStringLiteral("MainForm_AfterCollage"));
        if (reg.ValueExists(QStringLiteral("MainForm_AfterTitles")))
            ShowDlgAfterTitles = reg.ReadBool(QStringLiteral("MainForm_AfterTitles"));
        if (reg.ValueExists(QStringLiteral("MainForm_FitMode"))) {
            const int mode = reg.ReadInteger(QStringLiteral("MainForm_FitMode"));
            // Tested against the ends of the enumeration before the cast. A number outside leaves
            // both the stored mode and the project's mode as they were.
            if (mode >= fpmFit && mode <= fmpStretchOnlyHorz) {
                StoredFitMode = mode;
                if (ActionsProject) ActionsProject->FitPhotosMode = TFitPhotosMode(mode);
            }
        }
        if (reg.ValueExists(QStringLiteral("OpenGLMaxTextureType"))) {
            const int type = reg.ReadInteger(QStringLiteral("OpenGLMaxTextureType"));
            // Outside this range the cast would wrap, and a stored 256 would turn into 0.
            if (type >= 0 && type <= 255) MaxTextureType = uint8_t(type);
        }
        // Three sources in rising order: the member's initial value, 260 on a primary screen
        // higher than 768 pixels, and a positive stored height, which wins over both.
        if (const QScreen* screen = QGuiApplication::primaryScreen();
            screen && screen->geometry().height() > 768)
            TimeLineLastHeight = 260;
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine_H2"))) {
            const int height = reg.ReadInteger(QStringLiteral("MainForm_TimeLine_H2"));
            if (height > 0) TimeLineLastHeight = height;
        }
        // The storyboard is the default, and only the exact number of the time scale replaces it,
        // so an unknown number cannot become a mode.
        TTimeLineV21::TTimeLineMode mode = TTimeLineV21::tlmStoryBoard;
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine"))) {
            const int stored = reg.ReadInteger(QStringLiteral("MainForm_TimeLine"));
            if (stored == TTimeLineV21::tlmTimeLine) mode = TTimeLineV21::tlmTimeLine;
        }
        // The remembered height is handed over before the mode is set, so that the block already
        // has it when its view comes up. The cast covers a timeline whose block is of another
        // kind.
        if (auto* block = dynamic_cast<TTimeLineBlock*>(TimeLine->TimeLineBlock());
            block && TimeLineLastHeight > 0)
            block->LastHeight = TimeLineLastHeight;
        TimeLine->SetMode(mode);
        // The storyboard controller takes the matching view button: height, margins, buttons.
        if (ActionsStoryBoard)
            ActionsStoryBoard->SetMode(mode == TTimeLineV21::tlmTimeLine ? ButtonModeTimeLine2
                                                                         : ButtonModeTimeLine1);
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine_Scale")))
            TimeLineScale = reg.ReadFloat(QStringLiteral("MainForm_TimeLine_Scale"));
        // A scale of zero or less is not passed on, and the block then keeps its own.
        if (auto* block = dynamic_cast<TTimeLineBlock*>(TimeLine->TimeLineBlock());
            block && TimeLineScale > 0)
            block->SetScale(float(TimeLineScale));
        if (reg.ValueExists(QStringLiteral("App_RLTextMode")))
            RLTextMode = reg.ReadBool(QStringLiteral("App_RLTextMode"));
    } catch (...) {
        // A damaged or wrong-typed value ends the loading; the rest keep their defaults.
    }
}

void TMainForm::MainWindowSetup() {
    // The last page laid out by the constructor may predate the stored widths, so the first page
    // is arranged again with the widths now in force.
    SetActivePage(0);
    // Start folder: a stored one that still exists, else the tree's own.
    const QString path = StartPath.trimmed();
    if (!path.isEmpty() && QDir(path).exists()) {
        // Moved without telling the browser: it opens the folder on its own later.
        try {
            ShellTreeView->setCurrentIndex(ShellTreeView->Model()->index(path));
        } catch (...) {
        }
    } else {
        try {
            if (StandIns().ShellTreeViewChange) StandIns().ShellTreeViewChange(ShellTreeFolder());
        } catch (...) {
        }
    }
    // Used up: the stored folder serves the first show only.
    StartPath.clear();
    // The music page: its own tabs hidden, the music list first.
    PageControlMusic->setCurrentIndex(0);
    ListBoxMusic->setGeometry(PanelBoxMusic->rect());
    ListBoxMusic->setProperty("SkinSection", QStringLiteral("CHECKBOX"));
    for (TThumbnailGrid* grid : {BrowserImages, BrowserTemplates, BrowserEffects, BrowserTransitions})
        SetThumbnailShadow(grid);
    PanelButtonEdit->hide();
    PanelButtonEditText->hide();
    // The empty-project picture lies over the player and follows it.
    Image32Preview->setGeometry(PanelPlayer->geometry());
    Image32Preview->show();
    if (TimeLine) {
        // Picture 41 of the window's bitmap list marks the volume points.
        TimeLine->TimeLineBitmaps().Bitmap32List = &TimeLineBitmaps32();
        TimeLine->TimeLineBitmaps().SetIndex(spSoundLineMarker, 41);
        // Pictures 38 to 40: the transition cells (normal, under the mouse,
        // pressed), lower than the slide row, so that the slides' borders
        // stay free above and below them: there a drag sets a slide's length.
        const TColor32 cellFills[3] = {Color32(150, 150, 150), Color32(172, 172, 172),
                                       Color32(120, 140, 160)};
        for (int i = 0; i < 3; ++i) {
            TBitmap32* cell = TimeLineBitmaps32().Bitmap(38 + i);
            // Only an empty picture is filled, so one that the list already holds is kept. The
            // index below is set in either case: 38 normal, 39 under the mouse, 40 pressed.
            if (cell && cell->Empty()) {
                cell->SetSize(38, 40);
                cell->Clear(cellFills[i]);
                cell->FrameRectS(0, 0, 38, 40, Color32(100, 100, 100));
            }
            TimeLine->TimeLineBitmaps().SetIndex(TSkinPicture(spTransitionNormal + i), 38 + i);
        }
        // Red is in the lowest byte, then green, then blue: 133, 147 and 156 make the hexadecimal
        // 9C9385. Both states have the same value, so the wave does not change colour under the
        // mouse.
        TimeLine->TimeLineBitmaps().ColorTrackWaveNormal = TColor(133 | 147 << 8 | 156 << 16);
        TimeLine->TimeLineBitmaps().ColorTrackWaveMove = TColor(133 | 147 << 8 | 156 << 16);
        TimeLine->HintTimeLineAdd =
            GetLangText(QStringLiteral("VERSION715"), QStringLiteral("CAPTION_TIMELINE_ADD_FILES"),
                        QStringLiteral("Перетащите\r\nфото или видео\r\nиз списка выше"));
        // Comes last, when the indexes, the colours and the hint are all in place for the timeline
        // to take over.
        TimeLine->ChangeTimeLineBitmaps();
    }
}

void TMainForm::UpdatePageButtons() {
    QPushButton* buttons[] = {ButtonPageAdd, ButtonPageTemplates, ButtonPageEffects, ButtonPageTrans,
                              ButtonPageMusic};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->setChecked(ActivePage() == i);
        buttons[i]->setContentsMargins(0, ActivePage() == i ? 0 : 2, 0, 0);
    }
    const int width = PageControlMain->width();
    const int c = width / 5;
    // A fifth of the width less a gap of 4, but at most 140. A width of 720 gives 144 and so 140
    // for each button. A width of 703 gives 136 and a remainder of 3, so transitions, effects and
    // titles get 137 and music stays at 136. At 140 the remainder is dropped, because the buttons
    // no longer fill the row.
    const int fileWidth = c <= 144 ? c - 4 : 140;
    ButtonPageAdd->setFixedWidth(fileWidth);
    // The remainder goes one pixel each to transitions, effects, titles, music.
    const int r = fileWidth == 140 ? 0 : width % 5;
    QPushButton* order[] = {ButtonPageTrans, ButtonPageEffects, ButtonPageTemplates, ButtonPageMusic};
    for (int i = 0; i < 4; ++i)
        order[i]->setFixedWidth(fileWidth + (i < r ? 1 : 0));
    PanelPlayerTop->resize(PanelRight->width(), PanelPlayerTop->height());
}

void TMainForm::PanelCrossSalesResize() {
    const int w = PanelCrossSales->width();
    // Works from the right edge inwards: the close button first, then the other one by the close
    // button's new place. In the opposite order the second would be set by an outdated position.
    ButtonCrossSalesClose->move(w - ButtonCrossSalesClose->width(), ButtonCrossSalesClose->y());
    ButtonCrossSales->move(ButtonCrossSalesClose->x() - 8 - ButtonCrossSales->width(), ButtonCrossSales->y());
    if (ActionsMarketing) ActionsMarketing->ResizeCrossSalesPanel();
}

void TMainForm::PanelRightResize() {
    // The cross-sales banner spans the player's column, however wide the
    // window is made.
    PanelCrossSales->resize(PanelRight->width(), PanelCrossSales->height());
    // The player's column should have at least 320 pixels, and the pages give up room for it. In a
    // window 780 wide with a splitter of 4 they get 780 - 4 - 320 = 456; the max keeps a still
    // narrower window from asking for a negative width.
    if (PanelRight->width() < 320)
        PageControlMain->resize(std::max(0, width() - SplitterLeft->width() - 320),
                                PageControlMain->height());
    // The bar's buttons take their places again (a language switch gives
    // the picture buttons their captions back).
    arrangePlayerBar();
    QFont font = LabelTime1->font();
    // The length of the total time decides: from ten characters on, in a bar narrower than 324,
    // the smaller font is taken. Otherwise the size goes back to 14 pixels, so widening the window
    // undoes the change.
    if (LabelTime2->Caption().size() >= 10 && PanelPlayerBottom->width() < 324)
        font.setPointSize(10);
    else
        font.setPixelSize(14);
    LabelTime1->setFont(font);
    // Corrects the separator when the total time stands left of it. right() is the last pixel
    // inside the current time's label, so one more is the first free pixel beside it.
    if (LabelTime2->x() < LabelTimeSep->x())
        LabelTimeSep->move(LabelTime1->geometry().right() + 1, LabelTimeSep->y());
    UpdatePageButtons();
    // Only restarts the resize wait, because the sender is not the timer. Widening the column step
    // by step thus costs one adjustment of the preview.
    FormResize(PanelRight);
    UpdateEffectInfoBounds();
}
