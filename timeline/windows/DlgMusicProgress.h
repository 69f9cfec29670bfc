#pragma once
// The catalogue's download windows: the progress window that fetches a list
// of tracks one after the other, and the error window that tells why one
// could not be fetched (with the way to the support page).
//
// The caller sets MusicLibraryPath and Tracks (only tracks whose file is
// missing), creates the catalogue's Preview/ and Temp/ folders and runs
// exec(): 1 (OK) when every track was processed or there was nothing to do, 2
// when the user stopped or a download failed. User-interface thread.

#include "VeyMusicLibrary.h"
#include "VeyMusicLibraryUtils.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TFormMusicError : public QDialog {
    Q_OBJECT
public:
    explicit TFormMusicError(QWidget* owner = nullptr);
    void SetMessage(const QString& Text);

    QLabel *ImageIcon = nullptr, *LabelMessage = nullptr;
    QPushButton *SupportButton = nullptr, *CloseButton = nullptr;

protected:
    void reject() override { done(2); }
};

// Text, CR LF CR LF and the support text in the error window (modal). Its
// support button opens the support page (when a site address is set).
void ShowMusicError(QWidget* Owner, const QString& Text);
// Where the catalogue windows send their download failures; tests replace it
// (nothing set: ShowMusicError).
std::function<void(QWidget* Owner, const QString& Text)>& MusicErrorHook();
void ReportMusicError(QWidget* Owner, const QString& Text);

class TFormMusicProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormMusicProgress(QWidget* owner = nullptr);
    ~TFormMusicProgress() override; // stops a running download; none of its events comes after

    QString MusicLibraryPath;
    TDynArrayOfLibraryTracks Tracks;
    bool Stop = false;
    int LastDownloadTrack = 0;
    std::shared_ptr<MusicDownload::TDownload> LastDownloadThread;

    void StartDownload();

    QPushButton* ButtonCancel = nullptr;
    QGroupBox* GroupBox = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTimer* TimerStart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    void progress(MusicDownload::TDownload* Sender, int Progress, bool& StopNow);
    void finished(MusicDownload::TDownload* Sender, bool IsStopped);
    bool FStarted = false;
};
