/*
 * Fetches a list of tracks one after another behind a modal progress window, and shows a second
 * window when a fetch fails. Showing the progress window starts a short timer; its tick starts the
 * first download, and each success calls StartDownload again until the index has passed the list,
 * which closes the window with 1. A cancel, a stopped download or a failure closes it with 2.
 * While a track downloads, LastDownloadTrack already points one past it. Closing goes through
 * done, which lets go of the running download before the dialog ends.
 */
#include "DlgMusicProgress.h"

#include "ActionsSkins.h"
#include "AudioWindowParts.h"
#include "ButtonKeys.h"
#include "CommonUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Numbers.h"
#include "WebLinks.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <QFileInfo>

// ---- the error window ------------------------------------------------------------------------

TFormMusicError::TFormMusicError(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    DressAudioDialog(this, "FormMusicError", 440, 170);
    setWindowTitle(CAPTION_MUSIC_LIB_MAIN);
    ImageIcon = MakeNamed<QLabel>(this, "ImageIcon");
    const QPixmap icon = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    ImageIcon->setPixmap(icon);
    ImageIcon->setGeometry(16, 16, icon.width(), icon.height());
    LabelMessage = MakeNamed<QLabel>(this, "LabelMessage");
    LabelMessage->setWordWrap(true);
    LabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelMessage->setGeometry(64, 16, 360, 100);
    SupportButton = MakeNamed<QPushButton>(this, "SupportButton");
    SupportButton->setText(QStringLiteral("Служба поддержки"));
    SupportButton->setGeometry(150, 126, 160, 32);
    SupportButton->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    CloseButton = MakeNamed<QPushButton>(this, "CloseButton");
    CloseButton->setText(QStringLiteral("Закрыть"));
    CloseButton->setGeometry(318, 126, 106, 32);
    CloseButton->setDefault(true);
    CloseButton->setProperty("SkinSection", QStringLiteral("BUTTON"));
    connect(SupportButton, &QPushButton::clicked, this, [this] {
        const QString link = WebLink(TWebLink::Support);
        // With no address there is nothing to open, and the button then just closes the window.
        if (!link.isEmpty()) ShellOpen(link);
        done(1);
    });
    connect(CloseButton, &QPushButton::clicked, this, &TFormMusicError::reject);
    TranslateForm(this, QStringLiteral("VERSION1400"));
    ApplySkinIfAny(this);
}

void TFormMusicError::SetMessage(const QString& Text) {
    LabelMessage->setText(Text);
}

void ShowMusicError(QWidget* Owner, const QString& Text) {
    TFormMusicError form(Owner);
    form.SetMessage(Text + QStringLiteral("\r\n\r\n") + MSG_MUSIC_SUPPORT);
    form.exec();
}

std::function<void(QWidget*, const QString&)>& MusicErrorHook() {
    // A static inside the function is built at the first call, so the hook can be set at any
    // moment, even during start-up. The returned reference is what callers assign to.
    static std::function<void(QWidget*, const QString&)> hook;
    return hook;
}

void ReportMusicError(QWidget* Owner, const QString& Text) {
    if (MusicErrorHook())
        MusicErrorHook()(Owner, Text);
    else
        ShowMusicError(Owner, Text);
}

// ---- the progress window ---------------------------------------------------------------------

TFormMusicProgress::TFormMusicProgress(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    DressAudioDialog(this, "FormMusicProgress", 420, 130);
    GroupBox = MakeNamed<QGroupBox>(this, "GroupBox");
    GroupBox->setTitle(QStringLiteral("Загрузка музыки, пожалуйста, подождите..."));
    GroupBox->setGeometry(12, 8, 396, 66);
    auto* layout = new QVBoxLayout(GroupBox);
    ProgressBar = MakeNamed<QProgressBar>(GroupBox, "ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar);
    ButtonCancel = MakeNamed<QPushButton>(this, "ButtonCancel");
    ButtonCancel->setText(QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(302, 86, 106, 32);
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    TimerStart = new QTimer(this);
    TimerStart->setInterval(200);
    TimerStart->setSingleShot(true);
    connect(TimerStart, &QTimer::timeout, this, &TFormMusicProgress::StartDownload);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMusicProgress::reject);
    TranslateForm(this, QStringLiteral("VERSION1400"));
    setWindowTitle(CAPTION_MUSIC_LIB_MAIN);
    ApplySkinIfAny(this);
}

TFormMusicProgress::~TFormMusicProgress() {
    if (LastDownloadThread) LastDownloadThread->Detach();
}

void TFormMusicProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Stop = false;
    ProgressBar->setValue(0);
    ButtonCancel->setEnabled(true);
    if (!FStarted) {
        FStarted = true;
        // StartDownload may call done straight away when there is nothing to fetch. From the timer
        // that happens in the dialog's event loop, not in the middle of being shown. FStarted
        // keeps a later show event from starting the list a second time.
        TimerStart->start();
    }
}

void TFormMusicProgress::StartDownload() {
    const int n = int(Tracks.size());
    // The same test ends a finished list and turns away an unusable set-up. After the last of
    // three tracks the index is 3, so the window closes with 1.
    if (n == 0 || LastDownloadTrack < 0 || LastDownloadTrack >= n || MusicLibraryPath.isEmpty() ||
        !QFileInfo(MusicLibraryPath).isDir() || !Tracks[size_t(LastDownloadTrack)]) {
        done(1);
        return;
    }
    const TLibraryTrack* track = Tracks[size_t(LastDownloadTrack)];
    // Moved on before the download starts, because progress subtracts one to find the running
    // track and finished just calls StartDownload for the next.
    ++LastDownloadTrack;
    LastDownloadThread = MusicDownload::StartTrack(
        MusicLibraryPath, *track, false,
        [this](MusicDownload::TDownload* s, int p, bool& stopNow) { progress(s, p, stopNow); },
        [this](MusicDownload::TDownload* s, bool stopped) { finished(s, stopped); });
}

void TFormMusicProgress::progress(MusicDownload::TDownload* Sender, int Progress, bool& StopNow) {
    // Answered before the sender is checked, so any download that still reports is told to stop
    // once Stop is set.
    StopNow = Stop;
    if (!LastDownloadThread || Sender != LastDownloadThread.get() || Stop) return;
    const double n = double(Tracks.size());
    // Every track has an equal share of the bar, whatever its size. With four tracks, the second
    // running (LastDownloadTrack 2) and 40 percent of it done: (1/4 + 1/4 * 0.4) * 100 = 35.
    ProgressBar->setValue(RoundInt(((LastDownloadTrack - 1) / n + (1 / n) * (Progress / 100.0)) * 100));
}

void TFormMusicProgress::finished(MusicDownload::TDownload* Sender, bool IsStopped) {
    if (IsStopped) {
        done(2);
        return;
    }
    if (!LastDownloadThread || Sender != LastDownloadThread.get()) return;
    switch (Sender->Outcome(false)) {
    case MusicDownload::TOutcome::Success:
        StartDownload();
        break;
    default:
        // The error window, unless a hook replaces it, is modal and runs inside this callback, so
        // the progress window stays open behind it until the user has read the text.
        ReportMusicError(this, Sender->FailureText());
        done(2);
        break;
    }
}

void TFormMusicProgress::reject() {
    Stop = true;
    ButtonCancel->setEnabled(false);
    done(2);
}

void TFormMusicProgress::done(int result) {
    // The download of a closed window stops, and none of its events reaches it.
    if (LastDownloadThread) {
        LastDownloadThread->Detach();
        // An empty pointer makes the sender checks in progress and finished fail, and leaves the
        // destructor nothing to detach.
        LastDownloadThread.reset();
    }
    // A window closed within the first 200 ms would otherwise still start its download.
    TimerStart->stop();
    QDialog::done(result);
}
