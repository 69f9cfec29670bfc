/*
 * Shows a frameless tutorial dialog that plays one clip and is offered a limited number of times.
 * The constructor reads the stored choice and counter, then opens the clip only if the window is
 * to be shown. Activating the window starts a short timer whose timeout starts playback, while a
 * second, repeating timer polls the player for the end of the clip and updates the replay panel.
 * The destructor writes the choice and the counter back, so each construction counts as an offer,
 * shown or not.
 */
#include "DlgAnimPhotoEditorVideo.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "SharedValues.h"
#include "VeyFFPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kHide = QStringLiteral("FormAnimPhotoEditorVideoHide");
const QString kCount = QStringLiteral("FormAnimPhotoEditorVideoCount");

} // namespace

std::function<int(TFormAnimPhotoEditorVideo& Form)>& AnimPhotoVideoRunner() {
    // Empty until assigned. The reference is returned so that a caller can install its own runner,
    // which then stays for the life of the program.
    static std::function<int(TFormAnimPhotoEditorVideo & Form)> runner;
    return runner;
}

TFormAnimPhotoEditorVideo::TFormAnimPhotoEditorVideo(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAnimPhotoEditorVideo"));
    setWindowTitle(QStringLiteral("Как оживить фотографию? Узнайте за минуту..."));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    PanelTop = new QWidget(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* top = new QHBoxLayout(PanelTop);
    LabelTitle = new QLabel(windowTitle(), PanelTop);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    ButtonClose1 = new QToolButton(PanelTop);
    ButtonClose1->setObjectName(QStringLiteral("ButtonClose1"));
    ButtonClose1->setToolTip(QStringLiteral("Закрыть"));
    ButtonClose1->setText(QStringLiteral("✕"));
    top->addWidget(LabelTitle, 1);
    top->addWidget(ButtonClose1);
    root->addWidget(PanelTop);

    PanelVideo = new QWidget(this);
    PanelVideo->setObjectName(QStringLiteral("PanelVideo"));
    PanelVideo->setMinimumSize(601, 340);
    PanelVideo->setStyleSheet(QStringLiteral("background: black"));
    PanelPreview = new QWidget(PanelVideo);
    PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
    PanelPreview->setEnabled(false);
    PanelReplay = new QWidget(PanelVideo);
    PanelReplay->setObjectName(QStringLiteral("PanelReplay"));
    PanelReplay->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 160)"));
    ButtonReplay = new QPushButton(QStringLiteral("Посмотреть еще раз"), PanelReplay);
    ButtonReplay->setObjectName(QStringLiteral("ButtonReplay"));
    ButtonReplay->setStyleSheet(QString());
    PanelReplay->hide();
    root->addWidget(PanelVideo, 1);

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottom = new QHBoxLayout(PanelBottom);
    CheckBoxNoShow = new QCheckBox(QStringLiteral("Больше не показывать"), PanelBottom);
    CheckBoxNoShow->setObjectName(QStringLiteral("CheckBoxNoShow"));
    CheckBoxNoShow->setFixedWidth(298);
    ButtonClose2 = new QPushButton(QStringLiteral("Понятно"), PanelBottom);
    ButtonClose2->setObjectName(QStringLiteral("ButtonClose2"));
    bottom->addWidget(CheckBoxNoShow);
    bottom->addStretch(1);
    bottom->addWidget(ButtonClose2);
    root->addWidget(PanelBottom);

    TimerResumeVideo = new QTimer(this);
    TimerResumeVideo->setObjectName(QStringLiteral("TimerResumeVideo"));
    TimerResumeVideo->setInterval(200);
    TimerResumeVideo->setSingleShot(true);
    FStateTimer = new QTimer(this);
    FStateTimer->setInterval(100);
    connect(TimerResumeVideo, &QTimer::timeout, this, [this] { resumeVideo(); });
    connect(FStateTimer, &QTimer::timeout, this, [this] { watchPlayer(); });
    connect(ButtonClose1, &QToolButton::clicked, this, [this] { done(0); });
    connect(ButtonClose2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ButtonReplay, &QPushButton::clicked, this, [this] { ButtonReplayClick(); });
    for (QWidget* w :
         {static_cast<QWidget*>(this), PanelTop, PanelVideo, PanelBottom, static_cast<QWidget*>(LabelTitle)})
        w->installEventFilter(this);
    ButtonClose2->installEventFilter(this);

    TranslateForm(this, QStringLiteral("VERSION1950"));
    resize(601, 453);
    // A missing, zero or negative stored value counts as the first offer.
    CountRuns = std::max(1, ReadSharedInteger(kCount).value_or(1));
    // With nothing stored, successive offers read 1, 2, 3 and 4. The fourth ticks the box by
    // itself, and the destructor then stores that tick, so later offers are suppressed by the flag
    // as well.
    CheckBoxNoShow->setChecked(ReadSharedBool(kHide).value_or(false) || CountRuns > 3);
    ApplySkinIfAny(this);
    // Leaving here keeps FFPlayer null and VideoFileName empty, which is why the other methods
    // test them. It also comes before the wait cursor is set, so no restore is owed.
    if (CheckBoxNoShow->isChecked()) return; // nothing is loaded or played
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The program's own player: its video library from the program folder,
    // no copy of any library anywhere.
    FFPlayer = new TMyFFPlayer(PanelPreview);
    FFPlayer->setParent(this);
    VideoFileName = ChooseVideo(ProgramFolder() + QStringLiteral("Resources/Video/"), GetLangCode());
    openVideo();
    QApplication::restoreOverrideCursor();
}

TFormAnimPhotoEditorVideo::~TFormAnimPhotoEditorVideo() {
    // The player paints into PanelPreview: it goes before the panels do.
    delete FFPlayer;
    FFPlayer = nullptr;
    // Saved however the window was closed, so a tick counts even when the user leaves by the close
    // box.
    WriteSharedBool(kHide, CheckBoxNoShow->isChecked());
    // The cap stops the counter growing: 4 becomes 5, and 5 stays 5. It must stay above 3, the
    // limit the constructor tests.
    WriteSharedInteger(kCount, std::min(CountRuns + 1, 5));
}

QString TFormAnimPhotoEditorVideo::ChooseVideo(const QString& Folder, const QString& LangCode) {
    const QDir folder(Folder);
    // The code is upper-cased before the lookup: "de" gives AnimPhotoDE.mp4. An empty result makes
    // openVideo do nothing.
    const QString own =
        folder.absoluteFilePath(QStringLiteral("AnimPhoto") + LangCode.toUpper() + QStringLiteral(".mp4"));
    if (QFileInfo(own).isFile()) return own;
    const QString english = folder.absoluteFilePath(QStringLiteral("AnimPhotoEN.mp4"));
    return QFileInfo(english).isFile() ? english : QString();
}

void TFormAnimPhotoEditorVideo::openVideo() {
    // A missing clip leaves the window without a video and says nothing.
    if (!FFPlayer || VideoFileName.isEmpty()) return;
    FFPlayer->OpenFile(VideoFileName, false);
    FStateTimer->start();
}

void TFormAnimPhotoEditorVideo::resumeVideo() {
    TimerResumeVideo->stop();
    // Set before UpdateButtons, which reads it, and set even when there is no player.
    ResumeTag = 1;
    // This runs after every activation, so the test for not playing leaves a running clip alone
    // when the user comes back to the window.
    if (FFPlayer && FFPlayer->Opening() && !FFPlayer->Playing()) FFPlayer->PlayPause();
    UpdateButtons();
}

void TFormAnimPhotoEditorVideo::watchPlayer() {
    if (!FFPlayer) return;
    // At the end the clip goes back to its start and waits for "again".
    if (FFPlayer->PlayState() == psEnd) {
        FFPlayer->Seek(0, false);
        FFPlayer->Pause(false);
    }
    UpdateButtons();
}

void TFormAnimPhotoEditorVideo::UpdateButtons() {
    // Without a player or an open clip this is false, so the replay panel stays hidden.
    const bool paused = FFPlayer && FFPlayer->Opening() && !FFPlayer->Playing();
    PanelReplay->setVisible(paused && ResumeTag == 1);
    if (PanelReplay->isVisible()) PanelReplay->raise();
}

void TFormAnimPhotoEditorVideo::ButtonReplayClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PanelReplay->hide();
    // Until the timer fires, watchPlayer may find the reopened clip not yet playing. The zero tag
    // keeps the replay panel from flashing up in that gap; resumeVideo sets it to 1 again.
    ResumeTag = 0;
    if (FFPlayer && !VideoFileName.isEmpty()) FFPlayer->ReOpen();
    QApplication::restoreOverrideCursor();
    TimerResumeVideo->start();
}

void TFormAnimPhotoEditorVideo::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // Qt sends this event on losing activation too, hence the second test. Starting a timer that
    // is already running begins its 200 ms anew.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) TimerResumeVideo->start();
}

void TFormAnimPhotoEditorVideo::closeEvent(QCloseEvent* Event) {
    // A pending resume must not start the clip after the window has closed.
    TimerResumeVideo->stop();
    FStateTimer->stop();
    QDialog::closeEvent(Event);
}

void TFormAnimPhotoEditorVideo::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    // The preview and the replay panel lie on top of each other in no layout, so both are fitted
    // to PanelVideo by hand.
    PanelPreview->setGeometry(PanelVideo->rect());
    PanelReplay->setGeometry(PanelVideo->rect());
    ButtonReplay->adjustSize();
    // Subtracting the two centres gives the top left corner. In a 601 x 340 panel with a 160 x 30
    // button: (300, 169) - (79, 14) = (221, 155).
    ButtonReplay->move(PanelReplay->rect().center() - ButtonReplay->rect().center());
    if (FFPlayer) FFPlayer->UpdateScreenPosition();
}

bool TFormAnimPhotoEditorVideo::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ButtonClose2) {
        if (Event->type() == QEvent::Enter) ButtonClose2->setStyleSheet(QStringLiteral("color: white"));
        if (Event->type() == QEvent::Leave) ButtonClose2->setStyleSheet(QStringLiteral("color: black"));
        // The hover colours are only a side effect; the button still gets its events, and presses
        // on it never start a drag here.
        return false;
    }
    // The borderless window moves by any of its panels or its title.
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // A maximized or full-screen window is not dragged.
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            IsTitleMoving = true;
            TitleLastPoint = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        }
        break;
    case QEvent::MouseMove:
        if (IsTitleMoving) {
            const QPoint now = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            // One mouse move can pass this filter several times as Qt hands it from the title to
            // its parents. The first pass updates TitleLastPoint, so the repeats move nothing.
            if (now != TitleLastPoint) {
                // Global points are used because local ones shift with the window. From (500, 300)
                // to (510, 305), a window at (100, 100) goes to (110, 105).
                move(pos() + now - TitleLastPoint);
                TitleLastPoint = now;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        IsTitleMoving = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool ShowAnimPhotoEditorVideo(QWidget* Editor) {
    TFormAnimPhotoEditorVideo form(Editor);
    // A suppressed offer reports the same as "Понятно", and the form's destructor still stores the
    // values.
    if (form.CheckBoxNoShow->isChecked()) return true;
    const int result = AnimPhotoVideoRunner() ? AnimPhotoVideoRunner()(form) : form.exec();
    // The close box ends with 0 and gives false; ButtonClose2 ends with Accepted and gives true.
    return result != 0;
}
