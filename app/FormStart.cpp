/*
 * Shows the start screen of the main window: a logo, three large project buttons and a row of five
 * recent projects with previews taken from the project files. Its buttons do no project work
 * themselves; each triggers an action of the main window, looked up at the moment of the click.
 * The free functions at the end manage one shared instance, which is created hidden, docked into
 * the main window's client panel and then swapped with the main panel by ShowFrame and HideFrame.
 * The recent list is a separate shared string list, and the buttons follow it only when
 * UpdateRecentFiles runs.
 */
#include "FormStart.h"

#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ControlArt.h"
#include "Localization.h"
#include "MainForm.h"
#include "OnlineHost.h"
#include "VeyProjectFile.h"

#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Null before CreateStartFrame and after FreeStartFrame; the free functions below test it, so they
// may be called at either time.
TFormStart* FormStart = nullptr;

namespace {

// The preview is drawn larger than the buttons' 106 by 66 icon area; QIcon shrinks it in
// proportion, to about 82 by 66.
constexpr QSize kPreviewSize(130, 105);

QFont openSans(int pointSize, bool semibold) {
    QFont font(semibold ? QStringLiteral("Open Sans Semibold") : QStringLiteral("Open Sans"));
    font.setPointSize(pointSize);
    return font;
}

// The default project picture (the list's picture 0).
QIcon defaultProjectIcon() {
    QPixmap pixmap(106, 66);
    pixmap.fill(QColor(0xE0, 0xE0, 0xE0));
    return QIcon(pixmap);
}

// A button's picture from the shipped artwork, at its drawn size.
void setPicture(TVeyCommandButton* Button, const char* Name) {
    // Without artwork the button keeps its text and gets no icon. The icon size has to be set as
    // well, or Qt would shrink the picture to the style's default size.
    const QImage picture = ControlArt(QLatin1String(Name));
    if (picture.isNull()) return;
    Button->setIcon(QIcon(QPixmap::fromImage(picture)));
    Button->setIconSize(picture.size());
}

// Depth-first search in document order, below the given element only: the element itself is not
// tested. A Slide nested inside the first child is found before a Slide that is the second child.
// Null when there is none.
TElementDocXML* firstSlide(TElementDocXML* element) {
    if (!element) return nullptr;
    for (TElementDocXML* child : element->Elements()) {
        if (child->Name() == QLatin1String("Slide")) return child;
        if (TElementDocXML* found = firstSlide(child)) return found;
    }
    return nullptr;
}

} // namespace

TFormStart::TFormStart(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("FormStart"));
    // This panel has a fixed size and is in no layout of the frame; resizeEvent places it.
    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    PanelClient->setFixedSize(778, 548);
    PanelClient->setFont(openSans(10, false));
    auto* column = new QVBoxLayout(PanelClient);
    ImageStart = new QLabel(PanelClient);
    ImageStart->setObjectName(QStringLiteral("ImageStart"));
    ImageStart->setCursor(Qt::PointingHandCursor);
    ImageStart->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Start.Logo"))));
    // A QLabel has no clicked signal, so eventFilter turns mouse releases on the logo into clicks.
    ImageStart->installEventFilter(this);
    LabelTitle = new QLabel(QStringLiteral("Создайте слайд-шоу прямо сейчас:"), PanelClient);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setFont(openSans(14, true));
    auto* buttons = new QWidget(PanelClient);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto makeButton = [buttons](const char* name, const QString& caption, const QString& hint, QSize size) {
        auto* b = new TVeyCommandButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->CommandLinkHint = hint;
        b->setFixedSize(size);
        b->ContentMargin = 28;
        b->setFont(openSans(12, true));
        return b;
    };
    // The widths 288 and 442 make 730 of the panel's 778 pixels, which leaves 48 for margins and
    // spacing. The two buttons on the right take 208 of the 224 pixels of height, which leaves 16
    // between them.
    ButtonWizard = makeButton("ButtonWizard", QStringLiteral("СЛАЙД-ШОУ ЗА 5 МИНУТ"),
                              QStringLiteral("Создание тематических слайд-шоу на основе готовых шаблонов"),
                              QSize(288, 224));
    ButtonWizard->ImageAlignment = TVeyCommandButton::iaTop;
    ButtonWizard->CommandLinkSpace = 6;
    ButtonNewProject = makeButton("ButtonNewProject", QStringLiteral("НОВЫЙ ПРОЕКТ"),
                                  QStringLiteral("Создание нового слайд-шоу"), QSize(442, 104));
    ButtonOpenProject = makeButton("ButtonOpenProject", QStringLiteral("ОТКРЫТЬ ПРОЕКТ"),
                                   QStringLiteral("Открытие ранее созданного проекта"), QSize(442, 104));
    setPicture(ButtonWizard, "Start.Wizard");
    setPicture(ButtonNewProject, "Start.NewProject");
    setPicture(ButtonOpenProject, "Start.OpenProject");
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addWidget(ButtonWizard);
    auto* right = new QVBoxLayout;
    right->addWidget(ButtonNewProject);
    right->addWidget(ButtonOpenProject);
    buttonRow->addLayout(right);
    LabelProjects = new QLabel(QStringLiteral("Недавние проекты:"), PanelClient);
    LabelProjects->setObjectName(QStringLiteral("LabelProjects"));
    auto* projects = new QWidget(PanelClient);
    projects->setObjectName(QStringLiteral("PanelProjects"));
    auto* projectRow = new QHBoxLayout(projects);
    // Object names count from 1, while the Tag, the array and the click handler count from 0. The
    // index is captured by value because the loop variable is gone by the time of a click.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(projects);
        b->setObjectName(QStringLiteral("ButtonRecentProject%1").arg(i + 1));
        b->setFixedSize(134, 108);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(106, 66));
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(openSans(9, false));
        b->setProperty("Tag", i);
        b->setText(QStringLiteral("Пусто"));
        connect(b, &QToolButton::clicked, this, [this, i] { recentProjectClick(i); });
        ButtonRecentProject[i] = b;
        projectRow->addWidget(b);
    }
    column->addWidget(ImageStart);
    column->addWidget(LabelTitle);
    column->addWidget(buttons);
    column->addWidget(LabelProjects);
    column->addWidget(projects);

    // Takes a pointer to the member rather than the action itself, so the action is read when the
    // button is clicked. The frame can therefore be built before the main window has its actions;
    // a click without one does nothing.
    auto trigger = [](QAction* TMainForm::*item) {
        if (MainForm && MainForm->*item) (MainForm->*item)->trigger();
    };
    connect(ButtonNewProject, &QPushButton::clicked, this,
            [trigger] { trigger(&TMainForm::ItemNewProject); });
    connect(ButtonOpenProject, &QPushButton::clicked, this,
            [trigger] { trigger(&TMainForm::ItemOpenProject); });
    connect(ButtonWizard, &QPushButton::clicked, this, [trigger] { trigger(&TMainForm::ItemWizardProject); });
    UpdateLocalization();
    // Runs after the translation so that the project names are the last captions written to the
    // recent buttons.
    UpdateRecentFiles();
}

// Only the position is handed on, not the path, so the host's recent-project actions must stand in
// the same order as StartFrameRecentProjects. Index must be 0 to 4.
void TFormStart::recentProjectClick(int Index) {
    // The host window's own recent-project command: it pauses the preview first.
    if (MainForm && MainForm->ActionsProject && MainForm->ActionsProject->ItemRecentProject[Index])
        MainForm->ActionsProject->ItemRecentProject[Index]->trigger();
}

bool TFormStart::eventFilter(QObject* Watched, QEvent* Event) {
    // The release must still lie inside the label, so pressing the logo and dragging away cancels
    // the click.
    if (Watched == ImageStart && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
        ImageStart->rect().contains(static_cast<QMouseEvent*>(Event)->position().toPoint())) {
        OpenOwnSiteLink(TWebLink::Site);
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFormStart::resizeEvent(QResizeEvent*) {
    // In a frame narrower than the panel the offset turns negative and both sides are cut equally:
    // a width of 700 gives (700 - 778) / 2 = -39.
    PanelClient->move((width() - PanelClient->width()) / 2, (height() - PanelClient->height()) / 2);
}

void TFormStart::UpdateLocalization() {
    TranslateForm(this, QStringLiteral("VERSION2200"));
}

void TFormStart::UpdateRecentFiles() {
    const QStringList& recent = StartFrameRecentProjects();
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = ButtonRecentProject[i];
        // A file that is gone from disk is shown as empty but keeps its place. If the second of
        // three is missing, button 2 is disabled and the third project stays on button 3, so
        // positions still match the host's actions.
        const QString file = i < recent.size() && QFileInfo(recent[i]).isFile() ? recent[i] : QString();
        // Reset first, because UpdatePreviewRecentProject leaves the icon alone when it finds no
        // picture; otherwise the button would keep the preview of the project it showed before.
        b->setIcon(defaultProjectIcon());
        if (file.isEmpty()) {
            b->setText(GetLangText(QStringLiteral("VERSION235"), QStringLiteral("CAPTION_EMPTY"),
                                   QStringLiteral("Пусто")));
            b->setToolTip(QString());
            b->setEnabled(false);
            continue;
        }
        const QFileInfo info(file);
        const QString name = info.completeBaseName();
        // Measured with the button's own font against 134 - 4 = 130 pixels. The tool tip with
        // folder and name is set only if the name had to be shortened.
        const QString caption = b->fontMetrics().elidedText(name, Qt::ElideRight, b->width() - 4);
        b->setText(caption);
        b->setEnabled(true);
        b->setToolTip(caption != name ? info.path() + QLatin1Char('/') + name : QString());
        UpdatePreviewRecentProject(b, file);
    }
}

// Reads the picture stored with the first slide of a project. Each failure, an exception included,
// ends in a null image, so one unreadable project cannot stop the filling of the other buttons.
QImage ProjectPreviewPicture(const QString& ProjectFile) {
    try {
        TProjectFile project;
        project.SetFileName(ProjectFile);
        project.OpenFile(true);
        if (project.FileState() != pfsOpen) return {};
        TElementDocXML* slide = firstSlide(project.GetRoot());
        if (!slide || !project.TagExists(slide, QStringLiteral("Preview"))) return {};
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        if (project.ReadStream(slide, QStringLiteral("Preview"), &buffer) <= 0) return {};
        // data() returns the whole buffer wherever its position stands after the write, so no
        // rewind is needed. Bytes that are not a readable picture give a null image.
        return QImage::fromData(buffer.data());
    } catch (...) {
        return {};
    }
}

void TFormStart::UpdatePreviewRecentProject(QToolButton* Button, const QString& ProjectFile) {
    const QImage picture = ProjectPreviewPicture(ProjectFile);
    if (picture.isNull() || picture.width() <= 0) return; // keeps the default picture
    QImage preview(kPreviewSize, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    // The half-pixel inset makes the antialiased edge cover the outermost pixels only in part,
    // which softens the frame.
    frame.addRoundedRect(QRectF(0.5, 0.5, kPreviewSize.width() - 1, kPreviewSize.height() - 1), 6, 6);
    painter.fillPath(frame, QColor(0xF0, 0xF0, 0xF0));
    // The picture covers the frame's inside, cut to its rounded shape.
    const QRect inner(3, 3, kPreviewSize.width() - 6, kPreviewSize.height() - 6);
    // Scales the picture until it fills the inner 124 by 99 area, letting the longer side
    // overflow. A 1920 by 1080 picture becomes 176 by 99 and is drawn from x = 64 - 88 = -24; the
    // clip path cuts off what sticks out on both sides.
    const QSize cover = picture.size().scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(inner), 4, 4);
    painter.setClipPath(shape);
    painter.drawImage(QRect(inner.center() - QPoint(cover.width() / 2, cover.height() / 2), cover), picture);
    // Ends the drawing before the image is converted to a pixmap.
    painter.end();
    Button->setIcon(QIcon(QPixmap::fromImage(preview)));
    Button->setProperty("wcPreview", true);
}

// Puts the start screen in place of the main panel. The panel is hidden before UpdateActiveBlock
// is called, so that call already meets the new state.
void TFormStart::ShowFrame() {
    lower();
    show();
    if (MainForm && MainForm->PanelMain) MainForm->PanelMain->hide();
    if (MainForm && MainForm->PanelClient) MainForm->PanelClient->setContentsMargins(1, 0, 1, 0);
    // The timeline's view buttons go with the main panel.
    if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->UpdateActiveBlock();
}

// Reverses ShowFrame, restoring the wider side margins of 2. The folder callback may be unbound,
// hence the test, and it runs while the main panel is still hidden.
void TFormStart::HideFrame() {
    lower();
    hide();
    // The folder may have changed while the screen covered the browser.
    if (MainForm && TMainForm::StandIns().ShellTreeViewChange)
        TMainForm::StandIns().ShellTreeViewChange(MainForm->ShellTreeFolder());
    if (MainForm && MainForm->PanelMain) MainForm->PanelMain->show();
    if (MainForm && MainForm->PanelClient) MainForm->PanelClient->setContentsMargins(2, 0, 2, 0);
    if (MainForm && MainForm->ActionsStoryBoard) MainForm->ActionsStoryBoard->UpdateActiveBlock();
    // Comes last, so that a run of this timer started by one of the calls above is cancelled too.
    if (MainForm && MainForm->TimerUpdatePreview) MainForm->TimerUpdatePreview->stop();
}

// The list is created on first use and returned by reference for callers to change. A change
// reaches the buttons only through UpdateRecentFiles, which shows the first five entries.
QStringList& StartFrameRecentProjects() {
    static QStringList list;
    return list;
}

void CreateStartFrame(QWidget* Owner) {
    // A second call keeps the existing frame, even if it names another owner.
    if (FormStart) return;
    // Hidden until it is docked and shown: a host window shown before its
    // first-show work must not carry the frame over its title row.
    FormStart = new TFormStart(Owner);
    FormStart->hide();
}

void FreeStartFrame() {
    TFormStart* form = FormStart;
    // Cleared before the delete, so code reached during destruction finds null rather than a
    // half-destroyed frame.
    FormStart = nullptr;
    delete form;
}

// Needs CreateStartFrame to have run and a TMainForm with its client panel; otherwise it does
// nothing. It does not hide the main panel, which is left to ShowFrame.
void DockStartFrame(QWidget* HostWindow) {
    auto* host = qobject_cast<TMainForm*>(HostWindow);
    if (!FormStart || !host || !host->PanelClient) return;
    FormStart->setParent(host->PanelClient);
    if (host->PanelClient->layout()) host->PanelClient->layout()->addWidget(FormStart);
    // setParent hides a widget, so it has to be shown again explicitly.
    FormStart->show();
}

void ShowStartFrame() {
    if (FormStart) FormStart->ShowFrame();
}
void HideStartFrame() {
    if (FormStart) FormStart->HideFrame();
}
bool IsStartFrameVisible() {
    return FormStart && !FormStart->isHidden(); // the host window itself stays hidden
}
void UpdateStartFrameRecentFiles() {
    if (FormStart) FormStart->UpdateRecentFiles();
}
void UpdateStartFrameLocalization() {
    if (FormStart) FormStart->UpdateLocalization();
}
