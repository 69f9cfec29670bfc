/*
 * Runs the window in which users create, edit, duplicate and delete their own transitions, shown
 * as a thumbnail grid. The editor, the naming dialog, folder copying and link opening are reached
 * through a table of replaceable hooks. After a saved edit or a copy, refreshAndNotify rebuilds
 * the transition groups, refills the grid, selects the result and sends a message to the host
 * window. Start-up is staged: the main form's first show waits for this window's first paint, and
 * the remaining work runs from a short timer after activation. The button handlers bring pending
 * stages forward before they act, so the order stays the same however early the user clicks.
 */
#include "DlgWipecrafter.h"

#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "FormSaveTemplateSlide.h"
#include "FormUtilsViews.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MainForm.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideEditorLink.h"
#include "TThumbnailGrid.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

// Set by the constructor, and cleared by the destructor if it still points to the window being
// destroyed.
TFormWipecrafter* FormWipecrafter = nullptr;

namespace {

constexpr int kClientWidth = 800, kClientHeight = 582;
// The grid gets what these leave of the client height: 582 - 82 - 56 = 444, or 404 while the video
// strip is shown.
constexpr int kHeaderHeight = 82, kVideoHeight = 40, kBottomHeight = 56;
// Relative to AppDirectory. The closing slash is required, because names are appended to it
// directly.
const QString kUserTransitionsRelative = QStringLiteral("Templates/Transitions/User/");
const QString kTemplateFileName = QStringLiteral("Template.tmpfs");

template <typename T> T* wipecrafterChild(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The header: our own picture, a band with the program's title.
QPixmap headerPicture() {
    // A new QPixmap has undefined content, so the band has to cover the whole rectangle before the
    // rest is drawn.
    QPixmap pixmap(kClientWidth, kHeaderHeight);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, kClientWidth, kHeaderHeight);
    band.setColorAt(0, QColor(38, 70, 130));
    band.setColorAt(1, QColor(92, 150, 210));
    p.fillRect(pixmap.rect(), band);
    p.setRenderHint(QPainter::Antialiasing);
    // Two overlapping frames: one slide giving way to the next.
    p.setPen(QPen(Qt::white, 2));
    // The rear frame is fainter (alpha 60) than the front one (alpha 140), which makes the second
    // appear to lie on top.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRect(24, 18, 56, 42), 4, 4);
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawRoundedRect(QRect(44, 28, 56, 42), 4, 4);
    QFont font = p.font();
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(124, 0, kClientWidth - 140, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Wipecrafter"));
    return pixmap;
}

// Asks the main form's own lookup when there is one, otherwise the disk. In the disk branch an
// empty name counts as found, so that CheckTransitionName refuses it; without AppDataManager
// nothing can be looked up and the answer is no.
bool defaultIsFoundTemplate(const QString& Name, const QString& Folder) {
    if (MainForm && MainForm->ActionsTitles) return MainForm->ActionsTitles->IsFoundTemplate(Name, Folder);
    if (Name.isEmpty()) return true;
    if (!AppDataManager) return false;
    return QFileInfo::exists(AppDataManager->AppDirectory + Folder + Name);
}

// The template naming dialog, with Duplicate's texts and check.
int defaultAskName(QWidget* Owner, const QString& DefaultName, const QString& Caption,
                   const QString& ButtonCaption, const std::function<bool(const QString&)>& Check,
                   QString& Name) {
    TFormSaveTemplateSlide dialog(Owner);
    dialog.UseTransitionTexts();
    // An unset Check accepts any text.
    const int result = dialog.ShowModalEx(
        [&](TFormSaveTemplateSlide*, const QString& text) { return !Check || Check(text); }, DefaultName,
        Caption, ButtonCaption);
    // Name is written only on result 1; after any other result the caller's string is unchanged.
    if (result == 1) Name = dialog.Edit->text().trimmed();
    return result;
}

// Returns the reason for a failure where one is known. An empty string does not prove success, so
// ButtonDoubleClick looks for the copied template itself.
QString defaultCopyFolder(const QString& Source, const QString& Target) {
    if (!AppDataManager) return {};
    // The folder first: a name the file system refuses (too long, say) tells why here.
    errno = 0;
    // errno was cleared just before, so an older error is not reported; if mkpath fails without
    // setting it, the text for EIO is used.
    if (!QDir().mkpath(AppDataManager->AppDirectory + Target))
        return QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
    AppDataManager->AddPath(Target, Source, false, nullptr);
    return {};
}

// The user's transition folders by name.
QStringList userTransitionFolders() {
    // These are bare folder names, not paths; ButtonNewClick compares two such lists to find a new
    // folder.
    return QDir(UserTransitionsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The program's own path is dropped, so index 0 is the first real argument. A list from the
// Arguments hook is used as it is and must already start there.
QStringList commandLine() {
    if (WipecrafterHooks().Arguments) return WipecrafterHooks().Arguments();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args;
}

} // namespace

// The table is built with its defaults on the first call and returned by reference, so an
// assignment to a hook affects later callers. EditTemplate and Arguments get no default here.
TWipecrafterHooks& WipecrafterHooks() {
    static TWipecrafterHooks hooks = [] {
        TWipecrafterHooks h;
        h.EditorAvailable = [] { return bool(TemplateEditorLauncher()); };
        h.IsFoundTemplate = defaultIsFoundTemplate;
        h.AskName = defaultAskName;
        h.CopyFolder = defaultCopyFolder;
        h.ShellOpen = [](const QString& url) { ShellOpen(url); };
        return h;
    }();
    return hooks;
}

// EditTemplate has to be set; an unset EditorAvailable counts as yes.
bool TransitionEditorAvailable() {
    const TWipecrafterHooks& hooks = WipecrafterHooks();
    return hooks.EditTemplate && (!hooks.EditorAvailable || hooks.EditorAvailable());
}

// Checks for an existing name first and for forbidden characters second, and shows the message
// itself, so callers need only the answer. A new name such as "Fade?" passes the first test and
// fails the second.
bool CheckTransitionName(const QString& Name) {
    const auto& isFound = WipecrafterHooks().IsFoundTemplate;
    const bool found = isFound ? isFound(Name, kUserTransitionsRelative)
                               : defaultIsFoundTemplate(Name, kUserTransitionsRelative);
    // "." and ".." always exist: they never name a new transition.
    if (found || Name == QLatin1String(".") || Name == QLatin1String("..")) {
        TransitionsMessageBox(MSG_ERR_FOUND_TEMPLATE, MB_ICONINFORMATION);
        return false;
    }
    // The name becomes a folder name as typed, so a separator in it would lead to another folder.
    // Being static, the expression is built once.
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|']"));
    if (forbidden.match(Name).hasMatch()) {
        TransitionsMessageBox(MSG_ERR_NAME_TEMPLATE, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

QString DuplicateNameOf(const QString& Folder) {
    QString folder = Folder;
    // With a closing slash QFileInfo would give an empty file name: "User/Fade/" must become
    // "User/Fade" before "Fade" can be taken from it.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // A language file's text comes trimmed: the space before the suffix is ours.
    return ExtractFileNameWithoutExt(QFileInfo(folder).fileName()) + QLatin1Char(' ') +
           CAPTION_EDIT_SLIDE_COPY_STR_1.trimmed();
}

TFormWipecrafter::TFormWipecrafter(QWidget* Owner) : QWidget(Owner) {
    setObjectName(QStringLiteral("FormWipecrafter"));
    FormWipecrafter = this;
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The widgets must exist before the lines below translate, fill or hide them.
    buildComponents();
    // 1. Translation.
    TranslateForm(this, QStringLiteral("VERSION1000"));
    TranslateForm(this, QStringLiteral("VERSION1400"));
    // 2. The header picture.
    ImageTop->setPixmap(ImageTopEn->pixmap());
    // The visible label keeps its own copy of the pixmap, so the hidden one can let go of it.
    ImageTopEn->clear();
    // 3.-5.
    IsFirstRun = false;
    PictavioPROHandle = 0;
    SetThumbnailShadow(BrowserTransitions);
    // Set after TranslateForm, so it replaces whatever text the label had until then.
    LabelVideo->setText(CAPTION_EDITOR_VIDEO_TITLE_2);
    // Without a site there is no lesson to watch.
    if (WebLink(TWebLink::CreateTransitions).isEmpty()) PanelVideo->hide();
    // 6. The program's own key.
    try {
        // A failure in the settings must not keep the window from opening; what was set before the
        // exception stays in force.
        TRegistry reg;
        if (OpenProgramSettingsKey(&reg)) {
            // Presence alone counts: the destructor stores false under this name, and the strip
            // still stays hidden at the next start.
            if (reg.ValueExists(QStringLiteral("WipecrafterVideo"))) {
                PanelVideo->hide();
                FVideoPanelClosed = true;
            }
            // Written at once, so the next start is no longer the first. IsFirstRun carries the
            // answer to TimerOnActivateTimer, which opens the welcome page.
            if (!reg.ValueExists(QStringLiteral("WipecrafterFirst"))) {
                IsFirstRun = true;
                reg.WriteBool(QStringLiteral("WipecrafterFirst"), false);
            }
        }
    } catch (const std::exception&) {
    }
    // 7. The host window to tell, whatever the first argument is. Only a
    // plain decimal number is taken; what it names is checked at each send.
    const QStringList args = commandLine();
    // In "/edit 4711 file" the handle is 4711. Text such as "12ab" fails the conversion and "-5"
    // is not positive; both leave 0, which stands for no handle.
    if (args.size() > 1 && !args[1].isEmpty()) {
        bool ok = false;
        const qint64 handle = args[1].toLongLong(&ok, 10);
        PictavioPROHandle = ok && handle > 0 ? handle : 0;
    }
    UpdateButtons();
    // Comes after the strip has been hidden or kept, because the layout depends on it.
    layoutComponents();
}

TFormWipecrafter::~TFormWipecrafter() {
    // The closed strip is recorded here, not at the click. An exception leaving a destructor would
    // end the program, so it is caught and dropped.
    if (FVideoPanelClosed) try {
            TRegistry reg;
            if (OpenProgramSettingsKey(&reg)) reg.WriteBool(QStringLiteral("WipecrafterVideo"), false);
        } catch (const std::exception&) {
        }
    // A window created later may have taken over the pointer; then it is left alone.
    if (FormWipecrafter == this) FormWipecrafter = nullptr;
}

void TFormWipecrafter::buildComponents() {
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // meet widgets that are still missing.
    setFixedSize(kClientWidth, kClientHeight);
    ImageTop = wipecrafterChild<QLabel>(this, "ImageTop");
    ImageTopEn = wipecrafterChild<QLabel>(this, "ImageTopEn");
    ImageTopEn->setPixmap(headerPicture());
    ImageTopEn->hide();
    PanelVideo = wipecrafterChild<QWidget>(this, "PanelVideo");
    // A plain child widget does not paint its own background by default; without this the strip's
    // colour would not show.
    PanelVideo->setAutoFillBackground(true);
    QPalette strip = PanelVideo->palette();
    strip.setColor(QPalette::Window, QColor(255, 248, 220));
    PanelVideo->setPalette(strip);
    LabelVideo = wipecrafterChild<QLabel>(PanelVideo, "LabelVideo");
    ButtonVideo = wipecrafterChild<QPushButton>(PanelVideo, "ButtonVideo");
    ButtonVideo->setText(QStringLiteral("Посмотреть видеоурок"));
    ButtonCloseVideo = wipecrafterChild<QToolButton>(PanelVideo, "ButtonCloseVideo");
    ButtonCloseVideo->setText(QStringLiteral("×"));
    ButtonCloseVideo->setAutoRaise(true);
    BrowserTransitions = wipecrafterChild<TThumbnailGrid>(this, "BrowserTransitions");
    BrowserTransitions->ThumbWidth = 140;
    BrowserTransitions->ThumbHeight = 110;
    BrowserTransitions->setFrameShape(QFrame::NoFrame);
    QPalette white = BrowserTransitions->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    BrowserTransitions->setPalette(white);
    // Two filters are needed: in a scroll area mouse events go to the viewport, while key events
    // go to the area itself.
    BrowserTransitions->viewport()->installEventFilter(this);
    BrowserTransitions->installEventFilter(this);
    BrowserTransitions->setFocusPolicy(Qt::StrongFocus);
    // A selection made by keyboard inside the grid does not pass through eventFilter's mouse
    // branch, so the buttons are refreshed from here.
    BrowserTransitions->OnKeySelect = [this] { UpdateButtons(); };
    LabelEmpty = wipecrafterChild<QLabel>(this, "LabelEmpty");
    LabelEmpty->setText(
        QStringLiteral("Здесь будут ваши переходы.||Чтобы создать переход, нажмите кнопку «Создать переход».")
            .replace(QLatin1String("||"), QLatin1String("\n")));
    LabelEmpty->setAlignment(Qt::AlignCenter);
    LabelEmpty->setEnabled(false);
    // The hint lies over the grid; clicks on it have to reach the grid below.
    LabelEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    const std::pair<QPushButton**, std::pair<const char*, const char*>> buttons[] = {
        {&ButtonNew, {"ButtonNew", "Создать переход"}},
        {&ButtonEdit, {"ButtonEdit", "Редактировать"}},
        {&ButtonDouble, {"ButtonDouble", "Дублировать"}},
        {&ButtonDelete, {"ButtonDelete", "Удалить"}},
        {&ButtonClose, {"ButtonClose", "Выход"}}};
    for (const auto& [slot, text] : buttons) {
        *slot = wipecrafterChild<QPushButton>(this, text.first);
        (*slot)->setText(QString::fromUtf8(text.second));
    }
    TimerOnActivate = new QTimer(this);
    TimerOnActivate->setObjectName(QStringLiteral("TimerOnActivate"));
    TimerOnActivate->setInterval(100);
    // Tag 0 means the start-up work is still to be done; TimerOnActivateTimer sets it to 1.
    // FormActivate and finishStartup both test it.
    TimerOnActivate->setProperty("tag", 0);
    connect(TimerOnActivate, &QTimer::timeout, this, &TFormWipecrafter::TimerOnActivateTimer);
    connect(ButtonNew, &QPushButton::clicked, this, &TFormWipecrafter::ButtonNewClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TFormWipecrafter::ButtonEditClick);
    connect(ButtonDouble, &QPushButton::clicked, this, &TFormWipecrafter::ButtonDoubleClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormWipecrafter::ButtonDeleteClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormWipecrafter::ButtonCloseClick);
    connect(ButtonVideo, &QPushButton::clicked, this, &TFormWipecrafter::ButtonVideoClick);
    connect(ButtonCloseVideo, &QToolButton::clicked, this, &TFormWipecrafter::ButtonCloseVideoClick);
}

void TFormWipecrafter::layoutComponents() {
    const int w = width();
    ImageTop->setGeometry(0, 0, w, kHeaderHeight);
    int y = kHeaderHeight;
    // isHidden tells whether the strip itself was hidden. isVisible would be false for every child
    // until the window is shown, and the constructor already calls this method.
    if (!PanelVideo->isHidden()) {
        PanelVideo->setGeometry(0, y, w, kVideoHeight);
        LabelVideo->setGeometry(12, 0, w - 260, kVideoHeight);
        ButtonVideo->setGeometry(w - 236, 6, 190, kVideoHeight - 12);
        ButtonCloseVideo->setGeometry(w - 36, 8, 24, 24);
        y += kVideoHeight;
    }
    // At a height of 582 bottom is 526, so the buttons start at 538 and are 32 high. The grid runs
    // from 122 to 526, or from 82 once the strip is gone.
    const int bottom = height() - kBottomHeight;
    BrowserTransitions->setGeometry(0, y, w, bottom - y);
    LabelEmpty->setGeometry(BrowserTransitions->geometry().adjusted(40, 40, -40, -40));
    const int by = bottom + 12, bh = kBottomHeight - 24;
    ButtonNew->setGeometry(12, by, 160, bh);
    ButtonEdit->setGeometry(184, by, 140, bh);
    ButtonDouble->setGeometry(336, by, 140, bh);
    ButtonDelete->setGeometry(488, by, 120, bh);
    ButtonClose->setGeometry(w - 132, by, 120, bh);
    // Keeps the hint above the grid, which it overlaps.
    LabelEmpty->raise();
}

void TFormWipecrafter::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    layoutComponents();
    AlignThumbnailGrid(BrowserTransitions);
}

void TFormWipecrafter::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    setWindowTitle(ProgramTitle);
    QGuiApplication::setApplicationDisplayName(ProgramTitle);
    const bool first = FFirstShow;
    // Marks the host's first show as owed; finishHostFirstShow pays it after the first paint or
    // when a button needs it sooner.
    if (first) FHostFirstShowPending = true;
    FFirstShow = false;
    // Runs at each show, not just the first, so the grid follows changes made while the window was
    // hidden.
    UpdateUserTransitions();
    // The list opens with its first transition chosen, where its focus frame
    // stands, so Edit works at once and Return edits what the frame marks.
    if (first && BrowserTransitions->SelectedIndex() < 0 && BrowserTransitions->Count() > 0) {
        BrowserTransitions->SetSelectedIndex(0);
        UpdateButtons();
    }
}

void TFormWipecrafter::paintEvent(QPaintEvent* Event) {
    QWidget::paintEvent(Event);
    // The first frame is drawn: the host's first show follows from the loop,
    // once this frame has reached the screen.
    if (FHostFirstShowPending) QTimer::singleShot(0, this, &TFormWipecrafter::finishHostFirstShow);
}

void TFormWipecrafter::finishHostFirstShow() {
    // Several paths lead here: paint events, the start-up timer and the button handlers. The first
    // to arrive does the work and the rest return, so a paint that queued a second call does no
    // harm.
    if (!FHostFirstShowPending) return;
    // Cleared before FormShow, so a nested call cannot show the host twice.
    FHostFirstShowPending = false;
    if (!MainForm) return;
    MainForm->FormShow();
    // Both windows are built: the control pictures they decoded and copied
    // into their controls need not stay decoded a second time.
    ForgetUnusedControlArt();
    // An activation that came before the first frame reaches the host now,
    // after its first show, as it always has.
    if (FHostActivationPending) {
        FHostActivationPending = false;
        MainForm->FormActivate();
    }
}

void TFormWipecrafter::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

void TFormWipecrafter::FormActivate() {
    // The window system may activate the window before it has drawn it (Qt's
    // offscreen platform does so at once): the host's first show still waits
    // for the first frame, and its activation with it.
    if (FHostFirstShowPending)
        FHostActivationPending = true;
    else if (MainForm)
        MainForm->FormActivate();
    // Until the start-up work is done, each activation starts the 100 ms afresh.
    if (TimerOnActivate->property("tag").toInt() == 0) TimerOnActivate->start();
}

void TFormWipecrafter::FormDeactivate() {
    // The host was never told of this activation, so the two cancel out and it hears of neither.
    if (FHostActivationPending) {
        FHostActivationPending = false;
        return;
    }
    if (MainForm) MainForm->FormDeactivate();
}

bool TFormWipecrafter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == BrowserTransitions->viewport()) {
        // The press is consumed, so selection, focus and button states are all set here. A press
        // on empty space clears the selection.
        if (Event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(Event);
            const int index = BrowserTransitions->ItemAt(e->position().toPoint());
            if (index >= 0)
                BrowserTransitions->SetSelectedIndex(index);
            else
                BrowserTransitions->ClearSelection();
            BrowserTransitions->setFocus();
            UpdateButtons();
            return true;
        }
        // Qt sends a press before the double click, so the item is already selected when
        // ButtonEditClick reads the selection.
        if (Event->type() == QEvent::MouseButtonDblClick) {
            if (BrowserTransitions->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint()) >= 0 &&
                ButtonEdit->isEnabled())
                ButtonEditClick();
            return true;
        }
    } else if (Watched == BrowserTransitions && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // The keys obey the same enabled states as the buttons; otherwise Delete would act with
        // nothing selected. Keys not taken here go on to the grid.
        if (key == Qt::Key_Delete && ButtonDelete->isEnabled()) {
            ButtonDeleteClick();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ButtonEdit->isEnabled()) {
            ButtonEditClick();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFormWipecrafter::TimerOnActivateTimer() {
    // Not from inside a slide editor's loop (the host's start-up work would
    // replace the show it edits): the timer keeps running until it has closed.
    if (OpenSlideEditor()) return;
    // The host's first show has to come before its start-up work, which is run further down.
    finishHostFirstShow();
    // Stopped and marked as done before the calls below: the editor may run an event loop of its
    // own, in which the timer would otherwise fire again.
    TimerOnActivate->stop();
    TimerOnActivate->setProperty("tag", 1);
    // The host's own timer work is done now if it is still waiting, so that it does not come later
    // inside the editor.
    if (MainForm && MainForm->TimerOnActivate && MainForm->TimerOnActivate->isActive())
        MainForm->TimerOnActivateTimer();
    if (IsFirstRun) {
        const QString welcome = WebLink(TWebLink::WelcomeTransitions);
        if (!welcome.isEmpty() && WipecrafterHooks().ShellOpen) WipecrafterHooks().ShellOpen(welcome);
    }
    // The editor call stands last in the chain, so it runs only when a file was given, an editor
    // is available and the host exists. Result 1 alone leads to a refresh.
    if (!CommandLineEditFile().isEmpty() && TransitionEditorAvailable() && MainForm &&
        WipecrafterHooks().EditTemplate(TTemplateSender::EditTransitionFromParams, CommandLineEditFile(),
                                        false) == 1)
        refreshAndNotify(QFileInfo(CommandLineEditFile()).absolutePath());
}

QString TFormWipecrafter::CommandLineEditFile() const {
    const QStringList args = commandLine();
    // Three arguments are needed: "/edit", a second one that is not empty, and the template's
    // path. With fewer, or another first word, there is nothing to edit.
    if (args.size() < 3 || args[0] != QLatin1String("/edit") || args[1].isEmpty()) return {};
    // Only a transition's own template is edited: the editor saves beside it.
    const QFileInfo file(args[2]);
    if (file.fileName() != kTemplateFileName || !file.isFile()) return {};
    // A relative path is resolved against the current directory, so the result no longer depends
    // on later changes of it.
    return file.absoluteFilePath();
}

void TFormWipecrafter::refreshAndNotify(const QString& Saved) {
    // Painting is off while the list is rebuilt; the guard turns it on again however the function
    // is left.
    setUpdatesEnabled(false);
    const auto unfreeze = qScopeGuard([this] { setUpdatesEnabled(true); });
    // The groups come first, because the grid is filled from them; selection needs the filled
    // grid, and the host is told last.
    if (MainForm && MainForm->ActionsTransitions) MainForm->ActionsTransitions->FillTransitionGroups();
    UpdateUserTransitions();
    if (!Saved.isEmpty()) selectTransitionFolder(Saved);
    SendMessageToPictavioPRO();
}

void TFormWipecrafter::selectTransitionFolder(const QString& Folder) {
    TActionsTransitions* transitions = MainForm ? MainForm->ActionsTransitions : nullptr;
    if (!transitions) return;
    // Paths are compared as text, so both sides are made absolute. A transition file in
    // "User/Fade" matches the folder "User/Fade", not the file's own path.
    const QString wanted = QFileInfo(Folder).absoluteFilePath();
    for (int i = 0; i < BrowserTransitions->Count(); ++i) {
        int index = -1, group = -1;
        // Translates a grid position into the group and index that the file lookup needs. If no
        // item matches, the selection stays as it was.
        TActionsTransitions::GetTransitionInfo(BrowserTransitions, i, index, group);
        const QString file = transitions->GetTransitionFileName(group, index);
        if (file.isEmpty() || QFileInfo(file).absolutePath() != wanted) continue;
        BrowserTransitions->SetSelectedIndex(i);
        BrowserTransitions->ScrollIntoView(i);
        UpdateButtons();
        return;
    }
}

void TFormWipecrafter::UpdateUserTransitions() {
    // Refilling the grid loses scroll position and selection, so both are read beforehand.
    const int viewY = BrowserTransitions->ViewY();
    const int selected = BrowserTransitions->SelectedIndex();
    // Runs on leaving the function, after the selection has been restored, so the old scroll
    // position has the last word.
    const auto restore = qScopeGuard([&] {
        BrowserTransitions->SetViewY(viewY);
        AlignThumbnailGrid(BrowserTransitions);
    });
    TActionsTransitions* transitions = MainForm ? MainForm->ActionsTransitions : nullptr;
    if (transitions)
        transitions->ShowPage(this, transitions->GetUserGroupIndex() + 1, BrowserTransitions, -1);
    else
        BrowserTransitions->Clear();
    // The selection is kept by position, not by transition. If the last of six items (index 5) has
    // gone, min(5, 4) selects the new last one.
    if (selected >= 0 && BrowserTransitions->Count() > 0)
        BrowserTransitions->SetSelectedIndex(std::min(selected, BrowserTransitions->Count() - 1));
    UpdateButtons();
}

// Derives all button states from the grid and the editor, so it has to be called after each change
// of content or selection. Duplicate and Delete work without an editor; New and Edit do not.
void TFormWipecrafter::UpdateButtons() {
    const bool empty = BrowserTransitions->Count() == 0;
    LabelEmpty->setVisible(empty);
    const bool selected = BrowserTransitions->SelectedIndex() >= 0;
    const bool editor = TransitionEditorAvailable();
    // Stays empty while an editor is available, which also removes the explanation from the
    // tooltips.
    const QString noEditor = editor ? QString()
                                    : LangText("VERSION1000", "CAPTION_NO_TRANSITION_EDITOR",
                                               "Редактор переходов в этой версии программы недоступен.");
    ButtonNew->setEnabled(editor);
    ButtonNew->setToolTip(noEditor);
    ButtonEdit->setEnabled(editor && selected);
    ButtonEdit->setToolTip(noEditor);
    ButtonDouble->setEnabled(selected);
    ButtonDelete->setEnabled(selected);
}

void TFormWipecrafter::SendMessageToPictavioPRO() {
    // A handle from the command line is used while it names a live window of
    // ours; otherwise the host's last handle from the shared key. Either must
    // be an endpoint of our own user in our private folder.
    if (PictavioPROHandle == 0 || !IsOwnWindowEndpoint(PictavioPROHandle) || !IsWindow(PictavioPROHandle))
        PictavioPROHandle = ReadHostWindowHandle();
    // Tested again because the value may just have come from the shared key. It stays in the
    // member and is the first one tried at the next send.
    if (PictavioPROHandle > 32 && IsOwnWindowEndpoint(PictavioPROHandle))
        SendMessage(PictavioPROHandle, WM_WIPECRAFTER_CHANGED, 0, 0);
}

bool TFormWipecrafter::CheckSaveTemplate(QObject*, const QString& Text) {
    return CheckTransitionName(Text);
}

void TFormWipecrafter::finishStartup() {
    // Calls the timer's handler directly. If a slide editor is open, the handler returns with the
    // tag still 0 and the work remains due.
    if (TimerOnActivate->property("tag").toInt() == 0) TimerOnActivateTimer();
}

void TFormWipecrafter::ButtonNewClick() {
    finishHostFirstShow();
    if (!TransitionEditorAvailable() || !MainForm) return;
    // The click that activated the window may come before the start-up work
    // its activation set off; that work comes first, not later inside the editor.
    finishStartup();
    // Read after finishStartup, which may itself run the editor, so a folder saved there is not
    // mistaken for the new transition.
    const QStringList before = userTransitionFolders();
    if (WipecrafterHooks().EditTemplate(TTemplateSender::NewTransition, QString(), false) != 1) return;
    // The new transition is the folder the save made.
    QString saved;
    // If several folders are new, the last in the list wins. If none is, saved stays empty and
    // refreshAndNotify leaves the selection alone.
    for (const QString& name : userTransitionFolders())
        if (!before.contains(name)) saved = UserTransitionsPath() + name;
    refreshAndNotify(saved);
}

void TFormWipecrafter::ButtonEditClick() {
    finishHostFirstShow();
    const int selected = BrowserTransitions->SelectedIndex();
    if (selected < 0 || selected >= BrowserTransitions->Count() || !MainForm || !MainForm->ActionsTransitions)
        return;
    // The path is taken before finishStartup, which may refill the grid; the transition edited is
    // therefore the one that was chosen.
    const QString file = MainForm->ActionsTransitions->GetTransitionFileName(BrowserTransitions);
    // The file may have disappeared since the grid was filled; that case ends in the message below
    // and a fresh list.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        if (TransitionEditorAvailable()) finishStartup();
        if (TransitionEditorAvailable() &&
            WipecrafterHooks().EditTemplate(TTemplateSender::EditTransition, file, false) == 1)
            refreshAndNotify(QFileInfo(file).absolutePath());
        return;
    }
    TransitionsMessageBox(MSG_ERR_TRANS_NOT_FOUND, MB_ICONINFORMATION);
    UpdateUserTransitions();
}

void TFormWipecrafter::ButtonDeleteClick() {
    finishHostFirstShow();
    if (!MainForm || !MainForm->ActionsTransitions) return;
    // The host is notified only when the deletion reports success.
    if (MainForm->ActionsTransitions->DeleteTransitionFromPath(BrowserTransitions)) {
        UpdateButtons();
        SendMessageToPictavioPRO();
    }
}

// Copies the selected transition under a new name. The source folder comes from the transition's
// file, the name from the dialog hook, and the copy counts as made once its template exists.
// Failure cleans up and reports; success refreshes the grid, selects the copy and tells the host.
void TFormWipecrafter::ButtonDoubleClick() {
    finishHostFirstShow();
    if (BrowserTransitions->SelectedIndex() < 0 || !MainForm || !MainForm->ActionsTransitions) return;
    const QString file = MainForm->ActionsTransitions->GetTransitionFileName(BrowserTransitions);
    // An empty folder means that the transition has no file; the next line stops there.
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // As for delete: a transition folder that is a link is not the user's
    // transition, and copying it would copy whatever it points to.
    if (QFileInfo(folder).isSymLink()) {
        TransitionsMessageBox(MSG_ERR_COPY_TRANSITION, MB_ICONINFORMATION);
        return;
    }
    // Whatever the naming dialog ends in, the keys go back to the list.
    const auto refocus = qScopeGuard([this] { BrowserTransitions->setFocus(); });
    QString name;
    // Handed to the dialog hook so that a name can be refused while the dialog is open. A missing
    // hook or any result but 1 ends the operation with nothing copied.
    const auto check = [this](const QString& text) { return CheckSaveTemplate(this, text); };
    // After a failed copy of this transition the name typed then comes back.
    const QString offered =
        FFailedCopySource == folder && !FFailedCopyName.isEmpty() ? FFailedCopyName : DuplicateNameOf(folder);
    if (!WipecrafterHooks().AskName ||
        WipecrafterHooks().AskName(this, offered, CAPTION_EDIT_SLIDE_COPY_STR_2,
                                   CAPTION_EDIT_SLIDE_COPY_STR_3, check, name) != 1)
        return;
    // The same folder is written in two ways: the checks below use this full path, while the copy
    // hook takes the relative one with a closing slash, such as "Templates/Transitions/User/Fade
    // 2/".
    const QString target = UserTransitionsPath() + name;
    QString cause;
    if (WipecrafterHooks().CopyFolder)
        cause = WipecrafterHooks().CopyFolder(folder, kUserTransitionsRelative + name + QLatin1Char('/'));
    // The template on disk decides, not the returned cause, since an empty cause may also mean
    // that nothing was copied.
    if (!QFileInfo(target + QLatin1Char('/') + kTemplateFileName).isFile()) {
        // A copy without its template is no transition: take the rest away
        // again and tell nobody of a change that did not happen.
        if (IsDeletableTransitionFolder(target, UserTransitionsPath()) && AppDataManager)
            AppDataManager->DeleteAppPath(target + QLatin1Char('/'), true, false, true);
        LogWarning(QStringLiteral("FormWipecrafter - Duplicate: the transition was not copied to %1: %2")
                       .arg(QDir::toNativeSeparators(target),
                            cause.isEmpty() ? QStringLiteral("no cause known") : cause));
        // Kept as a pair, so the name typed is not offered for a different transition.
        FFailedCopySource = folder;
        FFailedCopyName = name;
        QString text = MSG_ERR_COPY_TRANSITION + QStringLiteral("\n\n") + QDir::toNativeSeparators(target);
        if (!cause.isEmpty()) text += QLatin1Char('\n') + cause;
        TransitionsMessageBox(text, MB_ICONINFORMATION);
        // Brings the grid back in line with the disk after the failed copy; the host gets no
        // message.
        UpdateUserTransitions();
        return;
    }
    // After a success the next duplicate starts from the default name again.
    FFailedCopySource.clear();
    FFailedCopyName.clear();
    refreshAndNotify(target);
}

void TFormWipecrafter::ButtonCloseClick() {
    close();
}

void TFormWipecrafter::ButtonVideoClick() {
    const QString lesson = WebLink(TWebLink::CreateTransitions);
    // Does nothing when the link is empty or the hook is unset.
    if (!lesson.isEmpty() && WipecrafterHooks().ShellOpen) WipecrafterHooks().ShellOpen(lesson);
}

void TFormWipecrafter::ButtonCloseVideoClick() {
    PanelVideo->hide();
    // Just the flag is set here; the destructor writes it to the settings.
    FVideoPanelClosed = true;
    // Gives the strip's 40 px to the grid, which grows from 404 to 444.
    layoutComponents();
}
