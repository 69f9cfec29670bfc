#pragma once
// The one modal progress window. A long job runs inside it on the
// user-interface thread: the caller sets OnProgressEvent (and Data, DataInt,
// DataStr as the job needs) and shows the dialog modally; 100 ms after the
// window first became active the dialog calls the job once. The job moves
// the bar (SetPosition), pumps events, polls Stop and ends with
// SetModalResult(1) unless Stop is set or the result is already 2. The
// result of exec() is 1 when the job finished, 2 when it was cancelled or
// threw (the error is logged and shown). Worker threads get the bar and the
// stop flag through ProgressData().

#include "VeyFilesUtils.h"

#include <QDialog>

#include <functional>

class QLabel;
class QFrame;
class QProgressBar;
class QPushButton;
class QTimer;

class TFormProgress : public QDialog, public TProgressBarIntf {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* owner = nullptr);
    ~TFormProgress() override;

    // TProgressBarIntf: the bar's position within its range (0..100 unless
    // the job changes ProgressBar's range).
    int Position() const override;
    void SetPosition(int position) override;

    // The record for a worker thread: this dialog's stop flag and bar.
    TProgressData ProgressData(int minProgress = 0, int maxProgress = 100);

    int ModalResult() const { return result(); }
    void SetModalResult(int value) { done(value); }

    TStopFlag Stop{false};
    // False: Cancel (the button, Esc, the close box) only sets Stop and the
    // job ends the dialog itself. For jobs whose worker holds Stop and the
    // bar: the dialog then stays until the worker has let go of them.
    bool CancelClosesDialog = true;
    void* Data = nullptr;
    int DataInt = -1;
    QString DataStr;
    std::function<void(TFormProgress* Sender)> OnProgressEvent;

    QLabel* LabelTitle = nullptr;
    QFrame* PanelProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelProgress = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QTimer* TimerEvent = nullptr;
    QTimer* TimerUpdateLabels = nullptr;

    void done(int r) override;
    void reject() override;
    // Shows the percentage of the bar (the label timer's work).
    void UpdateLabels();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RunJob();
    void Activated();
    bool FirstShow = true;
    bool FirstActivate = true;
};

// The dialog while a job runs; nil otherwise. Jobs and workers test it.
extern TFormProgress* FormProgress;
