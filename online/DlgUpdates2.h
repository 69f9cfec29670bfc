#pragma once
// The update check: a dialog that fetches the site's update descriptor on a
// thread and then says the program is up to date, says the check failed, or
// becomes a borderless window showing the site's banner, whose areas are
// buttons (download, close, open a page).

#include "OnlineDescriptors.h"
#include "Threads.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <atomic>

class QLabel;
class TImage32;
class TImageButton;

class TFormUpdate2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormUpdate2(QWidget* Owner = nullptr);
    ~TFormUpdate2() override;

    enum class TView { Checking, Result, Banner };
    TView View() const { return FView; }

    QString UTMMarkAB;
    TButtonInfoDynArray Buttons;
    QString NewVersionStr, NewVersionDate;
    int LastDownIndex = -1;

    QWidget* PanelCheck = nullptr;
    QLabel* ImageWeb = nullptr;
    QLabel* LabelCheck = nullptr;
    TImageButton* ButtonCancel = nullptr;
    TImage32* Image32Client = nullptr;

    void ButtonCancelClick();
    // The failure view and the up-to-date view.
    void ShowFailure();
    void ShowUpToDate();
    // The banner window for a newer version, the picture as the check decoded
    // it (ReadPictureBytes); false when there is none.
    bool ShowBanner(const QImage& Picture, const TButtonInfoDynArray& NewButtons, const QString& Utm);
    // Runs a banner button's command.
    void RunCommand(const TButtonInfo& Button);
    // Banner mouse handling, in banner pixels (the view's handlers call them).
    void BannerMouseDown(const QPoint& P, const QPoint& Global);
    void BannerMouseMove(const QPoint& P, const QPoint& Global);
    void BannerMouseUp(const QPoint& P, const QPoint& Global);

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void resultLayout(const QString& Text);

    TView FView = TView::Checking;
    bool FirstActive = true;
    bool IsMouseDown = false;
    bool IsTitleMoving = false;
    QPoint TitleLastPoint;
    // Where the banner view's mouse event now handled happened on the screen.
    QPoint FPointerGlobal;
};

class TCheckUpdatesThread : public TThread {
public:
    TCheckUpdatesThread(bool CreateSuspended, TFormUpdate2* Parent);
    ~TCheckUpdatesThread() override;

    QPointer<TFormUpdate2> OwnerForm;
    TUpdateDescriptor Descriptor;
    QByteArray TextStream, ImageStream;
    QImage Picture; // the banner, decoded by the thread
    bool FCheckFromHandleOk = false;

protected:
    void Execute() override;

private:
    void resultStep();
    QString ProgramVersionText;
};

// The current check; results of any other thread are ignored.
extern std::atomic<TCheckUpdatesThread*> ActiveCheckUpdatesThread;
// Set by the dialog's cancel: no result reaches any dialog while it is on.
extern std::atomic<bool> UpdatesDialogCancelled;
// Update checks still running (tests wait for them).
int RunningUpdateChecks();
// The dialog now open, if any.
TFormUpdate2* CurrentUpdateForm();

// "VeyCheckUpdatesAB-<version>": the variant kept for this user and version,
// chosen by the minute the first time (true = B).
bool ChooseUpdateVariant(const QString& Version);
// The host window's "check for update" command: frees an earlier dialog and
// shows a new one modally.
void ShowUpdateDialog(QWidget* Owner);
