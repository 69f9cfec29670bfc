#include "MainForm.h"

#include "ActionsLocalization.h"
#include "ActionsTrackingVey.h"
#include "DlgException.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "FormUtils.h"
#include "LoaderSplash.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "ProgramStart.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SourceDataUtils.h"
#include "TImage32.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"
#include "VeyLabelTime.h"
#include "VeyLog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

TMainForm* MainForm = nullptr;

namespace {

constexpr int kDesignPageWidth = 720;
constexpr int kDesignShellWidth = 200;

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

template <typename T> T* named(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QFileDialog* makeDialog(QWidget* owner, const char* name, bool save) {
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(QLatin1String(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    return dialog;
}

// A stored width: only a positive one replaces the default.
void applyWidth(QWidget* widget, int width) {
    if (widget && width > 0) widget->resize(width, widget->height());
}

} // namespace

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

TMainForm::TStandIns& TMainForm::StandIns() {
    static TStandIns standIns = [] {
        TStandIns s;
        s.SendCreateVideoEvent = [](int value) { ActionsTracking->SendCreateVideoEvent(value); };
        s.SendCreateVideo2Event = [](const QString& params) {
            ActionsTracking->SendCreateVideo2Event(params);
        };
        return s;
    }();
    return standIns;
}

TMainForm::TMainForm(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    MainForm = this;
    buildComponents();

    // 1.
    IsTitleMoving = false;
    LockMainFormFlag = false;
    SetActivePage(4);
    setMinimumSize(780, 698);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().height() < 740)
        setMinimumHeight(580);
    // 2.
    ActionsLocalization = new TActionsLocalization(this);
    lifeStep(QStringLiteral("ActionsLocalization.Create"));
    ActionsLocalization->UpdateMainForm();
    // 3.
    lifeStep(QStringLiteral("MainForm.FormCreate.Begin"));
    std::srand(unsigned(QDateTime::currentMSecsSinceEpoch()));
    IsFirstRun = false;
    SetActivePage(0);
    lifeStep(QStringLiteral("MainForm.FormCreate"));
    // 4.-5. The controllers of the preview, project and transitions join here.
    ControllersCreated = true;
    // 6.
    lifeStep(QStringLiteral("MainForm.StartPath"));
    StartPath.clear();
    IsFirstShow = IsFirstActivation = ShowDlgAfterCollage = ShowDlgAfterTitles = true;
    // 7.
    LoadMainFormSettings();
    // 8.
    lifeStep(QStringLiteral("MainForm.ClearImagePreview"));
    // 9.
    CreateStartFrame(this);
    lifeStep(QStringLiteral("CreateStartFrame"));
    lifeStep(QStringLiteral("MainForm.FormCreate.End"));

    FHandle = AllocateWindowHandle([this](TMessage& m) { WndProc(m); });
    SetApplicationExceptionHandler([this](const std::exception* E) { handleException(E); });
}

TMainForm::~TMainForm() {
    SetApplicationExceptionHandler({});
    DeallocateWindowHandle(FHandle);
    FHandle = 0;
    TActionsLocalization* localization = ActionsLocalization;
    ActionsLocalization = nullptr;
    delete localization;
    lifeStep(QStringLiteral("ActionsLocalization.Free"));
    FreeStartFrame();
    lifeStep(QStringLiteral("FreeStartFrame"));
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::lifeStep(const QString& Step) {
    LifeSteps << Step;
    if (StandIns().OnLifeStep) StandIns().OnLifeStep(Step);
    if (AppLog) AppLog->LogI(Step);
}

void TMainForm::buildComponents() {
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
        connect(b, &QPushButton::clicked, this, [this, i] { SetActivePage(i); });
        *pageButtons[i].first = b;
    }
    ShellTreeView = named<QWidget>(PageAdd, "ShellTreeView");
    ShellTreeView->resize(kDesignShellWidth, 400);
    ButtonAddFiles = named<QPushButton>(PageAdd, "ButtonAddFiles");
    CategorysTemplates = named<TVeyCategorysPanel>(PageTemplates, "CategorysTemplates");
    ButtonAddTemplates = named<QPushButton>(PageTemplates, "ButtonAddTemplates");
    ButtonPlayTemplate = named<QPushButton>(PageTemplates, "ButtonPlayTemplate");
    ButtonPlayTemplate->setProperty("Tag", 0);
    CategoriesEffects = named<TVeyCategorysPanel>(PageEffects, "CategoriesEffects");
    CategorysTransitions = named<TVeyCategorysPanel>(PageTransitions, "CategorysTransitions");
    BrowserTransitions = named<QListWidget>(PageTransitions, "BrowserTransitions");
    BrowserTransitions->setViewMode(QListView::IconMode);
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
    ButtonApplyTransition->setText(QStringLiteral("Применить переход"));
    ButtonRandomTransitions = named<QPushButton>(PanelTransitionsBottom, "ButtonRandomTransitions");
    ButtonNewTransitions = named<QPushButton>(PanelTransitionsBottom, "ButtonNewTransitions");
    ItemApplyTransition = makeItem(this, "ItemApplyTransition", QStringLiteral("Применить"));
    ItemApplyAllTransition = makeItem(this, "ItemApplyAllTransition", QStringLiteral("Применить ко всем"));
    ItemEditTransition = makeItem(this, "ItemEditTransition", QStringLiteral("Изменить"));
    ItemDelTransition = makeItem(this, "ItemDelTransition", QStringLiteral("Удалить"));
    for (int i = 0; i < 6; ++i) {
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
    PanelMainTop = named<QWidget>(PanelMain, "PanelMainTop");
    SplitterTimeLine = named<QWidget>(PanelMain, "SplitterTimeLine");

    SplitterLeft = named<QWidget>(PanelMain, "SplitterLeft");
    SplitterLeft->resize(4, 500);
    PanelRight = named<QWidget>(PanelMain, "PanelRight");
    PanelRight->resize(560, 500);
    PanelPlayerTop = named<QWidget>(PanelRight, "PanelPlayerTop");
    PanelPlayer = named<TPanelEngine3D>(PanelRight, "PanelPlayer");
    Image32Preview = named<TImage32>(PanelRight, "Image32Preview");
    PanelPlayerBottom = named<QWidget>(PanelRight, "PanelPlayerBottom");
    PanelPlayerBottom->resize(560, 40);
    TrackBar = named<TPosbar>(PanelPlayerBottom, "TrackBar");
    LabelTime1 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTime1");
    LabelTimeSep = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTimeSep");
    LabelTimeSep->SetCaption(QStringLiteral("/"));
    LabelTime2 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelTime2");
    ButtonProportions = named<QWidget>(PanelPlayerBottom, "ButtonProportions");
    LabelSlideShowTime1 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelSlideShowTime1");
    LabelSlideShowTime2 = named<TVeyLabelTime>(PanelPlayerBottom, "LabelSlideShowTime2");
    ButtonPlay = named<QPushButton>(PanelPlayerBottom, "ButtonPlay");
    ButtonFullscreen = named<QPushButton>(PanelPlayerBottom, "ButtonFullscreen");
    PanelButtonEdit = named<QWidget>(PanelRight, "PanelButtonEdit");
    PanelButtonEditText = named<QWidget>(PanelRight, "PanelButtonEditText");
    ButtonEdit = named<QPushButton>(PanelButtonEdit, "ButtonEdit");
    ButtonEditText = named<QPushButton>(PanelButtonEditText, "ButtonEditText");
    TimeLine = named<TTimeLineV21>(PanelMain, "TimeLine");
    StatusBar = named<QStatusBar>(PanelMain, "StatusBar");

    OpenDialogMusic = makeDialog(this, "OpenDialogMusic", false);
    SaveDialogStopFrame = makeDialog(this, "SaveDialogStopFrame", true);
    OpenDialogImages = makeDialog(this, "OpenDialogImages", false);
    SetDialogFilter(OpenDialogImages,
                    QStringLiteral("All pictures (*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp)|"
                                   "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp"));
    OpenDialogProject = makeDialog(this, "OpenDialogProject", false);
    SaveDialogProject = makeDialog(this, "SaveDialogProject", true);
    OpenDialogVideo = makeDialog(this, "OpenDialogVideo", false);
    OpenDialogVideo->setFileMode(QFileDialog::ExistingFiles);
    SaveImageDialog = makeDialog(this, "SaveImageDialog", true);

    ItemLang = makeItem(this, "ItemLang", QStringLiteral("Язык"));
    ItemLangSeparator = makeItem(this, "ItemLangSeparator", QString());
    ItemLangSeparator->setSeparator(true);
    ItemLang1 = makeItem(this, "ItemLang1", QStringLiteral("English"), true);
    ItemLang2 = makeItem(this, "ItemLang2", QStringLiteral("Français"), true);
    ItemLang3 = makeItem(this, "ItemLang3", QStringLiteral("Čeština"), true);
    ItemLang4 = makeItem(this, "ItemLang4", QStringLiteral("Español"), true);
    ItemLang5 = makeItem(this, "ItemLang5", QStringLiteral("Italiano"), true);
    ItemLang6 = makeItem(this, "ItemLang6", QStringLiteral("Deutsch"), true);
    const std::pair<QAction*, int> langs[] = {{ItemLang1, 0}, {ItemLang2, 1}, {ItemLang6, 2},
                                              {ItemLang5, 3}, {ItemLang4, 6}, {ItemLang3, 7}};
    for (const auto& [item, index] : langs) {
        item->setProperty("Tag", index);
        connect(item, &QAction::triggered, this, [this, index] {
            if (ActionsLocalization) ActionsLocalization->SetLanguage(index, true);
        });
    }
    ItemOpenProject = makeItem(this, "ItemOpenProject", QStringLiteral("Открыть проект"));
    ItemWizardProject = makeItem(this, "ItemWizardProject", QStringLiteral("Слайд-шоу за 5 минут"));
    ItemNewProject = makeItem(this, "ItemNewProject", QStringLiteral("Новый проект"));

    TimerOpenGL = makeTimer(this, "TimerOpenGL", 1);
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
    connect(TimerResize, &QTimer::timeout, this, [this] { FormResize(TimerResize); });
    connect(TimerCheckUpdates, &QTimer::timeout, TimerCheckUpdates, &QTimer::stop);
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

} // namespace

void TMainForm::LayoutPage(int Index) {
    if (Index != 3) return; // the other pages' rows come with their controllers
    const int w = PanelTransitionsBottom->width();
    fitCaptionButton(ButtonNewTransitions, w > 764,
                     GetLangText(QStringLiteral("VERSION1000"), QStringLiteral("CAPTION_NEW_TRANSITIONS"),
                                 QStringLiteral("Создать свои переходы")),
                     200);
    fitCaptionButton(ButtonRandomTransitions, w > 614,
                     GetLangText(QStringLiteral("VERSION235"), QStringLiteral("CAPTION_RANDOM_TRANS"),
                                 QStringLiteral("Случайные переходы")),
                     180);
    const QString apply = ButtonApplyTransition->text().isEmpty() ? ButtonApplyTransition->toolTip()
                                                                  : ButtonApplyTransition->text();
    fitCaptionButton(ButtonApplyTransition, w > 469, apply, 185);
}

void TMainForm::SetActivePage(int Index) {
    if (Index < 0 || Index >= PageControlMain->count()) return;
    LayoutPage(Index);
    PageControlMain->setCurrentIndex(Index);
    UpdatePageButtons();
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
            if (s.UpdateAfterWipecrafter) s.UpdateAfterWipecrafter(false);
        });
        Message.Result = 1;
        break;
    case WM_SHOW_GUI_MENU:
        guarded([&] {
            if (s.ShowGuiMenu) s.ShowGuiMenu(int(Message.WParam));
        });
        break;
    case WM_VIDEO_CREATED:
        guarded([&] {
            if (s.SendCreateVideoEvent) s.SendCreateVideoEvent(int(Message.WParam));
        });
        Message.Result = 1;
        break;
    case WM_COPYDATA:
        guarded([&] {
            const auto* data = reinterpret_cast<const TCopyDataStruct*>(Message.LParam);
            // The length is the sender's word: bounded, and never past the data.
            if (!data || data->dwData != kCopyDataCreateVideo2 || data->cbData > kMaxCopyDataBytes) return;
            QString text(qsizetype(data->cbData / 2), Qt::Uninitialized);
            if (!text.isEmpty()) std::memcpy(text.data(), data->lpData, size_t(text.size()) * 2);
            if (s.SendCreateVideo2Event) s.SendCreateVideo2Event(text);
        });
        Message.Result = 1;
        break;
    default:
        break;
    }
}

int TMainForm::HitTest(int x, int y) const {
    return BorderHitTest(x, y, width(), height(), isMaximized());
}

void TMainForm::handleException(const std::exception* E) {
    try {
        const std::runtime_error unknown("Unknown exception");
        TFormException dialog(this);
        dialog.LoadFromException(E ? *E : unknown, nullptr, false);
        dialog.exec();
    } catch (...) {
    }
}

void TMainForm::FormShow() {
    if (!IsFirstShow) return;
    IsFirstShow = false;
    MainWindowSetup();
    if (CategorysTransitions->VeyCategoryItems().Count() > 0)
        CategorysTransitions->SetSelection(CategorysTransitions->VeyCategoryItems().GetItem(0));
    CloseLoaderSplash();
    setEnabled(false);
    try {
        DockStartFrame(this);
        ShowStartFrame();
        FormResize(this);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

void TMainForm::FormActivate() {
    if (!IsFirstActivation) return;
    IsFirstActivation = false;
    // The preview's tick starts with the preview controller.
    TimerCheckUpdates->start();
    TimerBackup->start();
    lifeStep(QStringLiteral("FormActivate.ActiveteOpenGL"));
    lifeStep(QStringLiteral("FormActivate.TimerOnActivate"));
    TimerOnActivate->start(400);
}

void TMainForm::FormDeactivate() {}

void TMainForm::TimerOnActivateTimer() {
    TimerOnActivate->stop();
    try {
        if (StandIns().NewProject) StandIns().NewProject();
        HideStartFrame();
    } catch (...) {
        PanelMain->setEnabled(true);
        throw;
    }
    PanelMain->setEnabled(true);
}

void TMainForm::FormResize(QObject* Sender) {
    if (Sender == TimerResize) {
        TimerResize->stop();
        lifeStep(QStringLiteral("MainFormOnResize"));
        return;
    }
    TimerResize->start(200);
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (!IsFirstShow) FormResize(this);
}

void TMainForm::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Space && QApplication::activeWindow() == this) {
        QWidget* focus = QApplication::focusWidget();
        const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                            qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractButton*>(focus);
        if (!typing) {
            lifeStep(QStringLiteral("PlayPause"));
            Event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(Event);
}

void TMainForm::LoadMainFormSettings() {
    PageControlMain->resize(kDesignPageWidth, PageControlMain->height());
    try {
        LoadFormPlacement(this, objectName());
    } catch (...) {
    }
    TRegistry reg;
    try {
        if (!OpenSharedSettingsKey(&reg)) return;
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
            if (mode >= fpmFit && mode <= fmpStretchOnlyHorz) StoredFitMode = mode;
        }
        if (reg.ValueExists(QStringLiteral("OpenGLMaxTextureType"))) {
            const int type = reg.ReadInteger(QStringLiteral("OpenGLMaxTextureType"));
            if (type >= 0 && type <= 255) MaxTextureType = uint8_t(type);
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen();
            screen && screen->geometry().height() > 768)
            TimeLineLastHeight = 260;
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine_H2"))) {
            const int height = reg.ReadInteger(QStringLiteral("MainForm_TimeLine_H2"));
            if (height > 0) TimeLineLastHeight = height;
        }
        TTimeLineV21::TTimeLineMode mode = TTimeLineV21::tlmStoryBoard;
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine"))) {
            const int stored = reg.ReadInteger(QStringLiteral("MainForm_TimeLine"));
            if (stored == TTimeLineV21::tlmTimeLine) mode = TTimeLineV21::tlmTimeLine;
        }
        TimeLine->SetMode(mode);
        if (reg.ValueExists(QStringLiteral("MainForm_TimeLine_Scale")))
            TimeLineScale = reg.ReadFloat(QStringLiteral("MainForm_TimeLine_Scale"));
        if (reg.ValueExists(QStringLiteral("App_RLTextMode")))
            RLTextMode = reg.ReadBool(QStringLiteral("App_RLTextMode"));
    } catch (...) {
        // A damaged or wrong-typed value ends the loading; the rest keep their defaults.
    }
}

void TMainForm::MainWindowSetup() {
    SetActivePage(0);
    // Start folder: a stored one that still exists, else the tree's own.
    const QString path = StartPath.trimmed();
    ShellTreeView->setProperty("Folder", !path.isEmpty() && QDir(path).exists() ? path : QDir::homePath());
    StartPath.clear();
    Image32Preview->show();
    if (TimeLine)
        TimeLine->HintTimeLineAdd =
            GetLangText(QStringLiteral("VERSION715"), QStringLiteral("CAPTION_TIMELINE_ADD_FILES"),
                        QStringLiteral("Перетащите\r\nфото или видео\r\nиз списка выше"));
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
    const int fileWidth = c <= 144 ? c - 4 : 140;
    ButtonPageAdd->setFixedWidth(fileWidth);
    // The remainder goes one pixel each to transitions, effects, titles, music.
    const int r = fileWidth == 140 ? 0 : width % 5;
    QPushButton* order[] = {ButtonPageTrans, ButtonPageEffects, ButtonPageTemplates, ButtonPageMusic};
    for (int i = 0; i < 4; ++i)
        order[i]->setFixedWidth(fileWidth + (i < r ? 1 : 0));
    PanelPlayerTop->resize(PanelRight->width(), PanelPlayerTop->height());
}

void TMainForm::PanelRightResize() {
    if (PanelRight->width() < 320)
        PageControlMain->resize(std::max(0, width() - SplitterLeft->width() - 320),
                                PageControlMain->height());
    LabelTime2->setVisible(ButtonProportions->x() >= LabelTime2->geometry().right() + 1);
    LabelTimeSep->setVisible(LabelTime2->isVisibleTo(PanelPlayerBottom));
    QFont font = LabelTime1->font();
    if (LabelTime2->Caption().size() >= 10 && PanelPlayerBottom->width() < 324)
        font.setPointSize(10);
    else
        font.setPixelSize(14);
    LabelTime1->setFont(font);
    if (LabelTime2->x() < LabelTimeSep->x())
        LabelTimeSep->move(LabelTime1->geometry().right() + 1, LabelTimeSep->y());
    UpdatePageButtons();
    FormResize(PanelRight);
}
