/*
 * Shows a modal progress window and runs the caller's job from a timer slot on the same thread.
 * Showing the window resets its state, and the first activation starts two timers: one launches
 * the job through RunJob, the other refreshes the percentage. Because the job occupies the thread,
 * labels and the Cancel button respond during it just when the job pumps events. Stop is the
 * shared flag: Cancel, a failing job and done() set it, and showEvent clears it for the next run.
 */
#include "DlgProgress.h"

#include "Exception.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Numbers.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TFormProgress* FormProgress = nullptr;

namespace {
// Used as a diameter: the mask and the painted border both take half of it, 6 pixels, as radius
// and must stay equal to line up.
constexpr int kCorner = 12;

QRegion roundedRegion(const QSize& size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), kCorner / 2.0, kCorner / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}
} // namespace

TFormProgress::TFormProgress(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormProgress"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Загрузка..."));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    setFixedSize(461, 144);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    LabelTitle = new QLabel(QStringLiteral("Пожалуйста, подождите..."), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont openSans(QStringLiteral("Open Sans"));
    openSans.setPixelSize(15);
    LabelTitle->setFont(openSans);
    LabelTitle->setStyleSheet(QStringLiteral("color: #212121;"));
    LabelTitle->setGeometry(28, 28, 461 - 56, 22);

    PanelProgress = new QFrame(this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    PanelProgress->setProperty("SkinSection", QStringLiteral("CHECKBOX"));
    PanelProgress->setGeometry(28, 60, 461 - 56, 22);
    auto* row = new QHBoxLayout(PanelProgress);
    row->setContentsMargins(0, 0, 0, 0);
    ProgressBar = new QProgressBar(PanelProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setProperty("SkinSection", QStringLiteral("GAUGE"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    LabelProgress = new QLabel(QStringLiteral("100%"), PanelProgress);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed at the width of the widest text, so the bar does not change length as the digits grow
    // from "0%" to "100%".
    LabelProgress->setFixedWidth(LabelProgress->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8);
    row->addWidget(ProgressBar, 1);
    row->addWidget(LabelProgress);

    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    ButtonCancel->setGeometry(461 - 28 - 113, 144 - 16 - 33, 113, 33);
    ButtonCancel->setDefault(true);
    // Stop is set before anything else so a polling job or worker sees it. With CancelClosesDialog
    // false the window remains, its button disabled, until the job calls done.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] {
        Stop = true;
        ButtonCancel->setEnabled(false);
        if (CancelClosesDialog) done(2);
    });

    TimerEvent = new QTimer(this);
    TimerEvent->setObjectName(QStringLiteral("TimerEvent"));
    TimerEvent->setInterval(100);
    connect(TimerEvent, &QTimer::timeout, this, &TFormProgress::RunJob);
    TimerUpdateLabels = new QTimer(this);
    TimerUpdateLabels->setObjectName(QStringLiteral("TimerUpdateLabels"));
    TimerUpdateLabels->setInterval(55);
    connect(TimerUpdateLabels, &QTimer::timeout, this, &TFormProgress::UpdateLabels);

    TranslateForm(this);
    // Set after TranslateForm so that this caption is the one that remains.
    ButtonCancel->setText(CAPTION_CANCEL);
}

// Clears the global pointer just when it names this dialog, so destroying another instance leaves
// it alone.
TFormProgress::~TFormProgress() {
    if (FormProgress == this) FormProgress = nullptr;
}

int TFormProgress::Position() const {
    return ProgressBar->value();
}

void TFormProgress::SetPosition(int position) {
    ProgressBar->setValue(position);
}

// The record points at this dialog's own Stop, so the dialog must outlive whoever uses the record.
TProgressData TFormProgress::ProgressData(int minProgress, int maxProgress) {
    TProgressData data;
    data.IsStop = &Stop;
    data.MinProgress = minProgress;
    data.MaxProgress = maxProgress;
    data.ProgressBar = this;
    data.Holder = this;
    return data;
}

// Works from the bar's own range: with 0 to 200 and value 50 it shows 25%. An empty range gives 0%
// instead of dividing by zero.
void TFormProgress::UpdateLabels() {
    const int range = ProgressBar->maximum() - ProgressBar->minimum();
    const int percent =
        range > 0 ? RoundInt(double(ProgressBar->value() - ProgressBar->minimum()) / range * 100.0) : 0;
    LabelProgress->setText(QString::number(percent) + QLatin1Char('%'));
}

void TFormProgress::showEvent(QShowEvent* event) {
    // done() leaves Stop set and the button disabled, so a dialog shown again needs both undone
    // here. Resetting FirstActivate lets the job start once more.
    Stop = false;
    FirstActivate = true;
    setResult(0);
    ButtonCancel->setEnabled(true);
    ProgressBar->setValue(ProgressBar->minimum());
    UpdateLabels();
    // The size is fixed, so the mask is needed just once.
    if (FirstShow) {
        FirstShow = false;
        setMask(roundedRegion(size()));
    }
    QDialog::showEvent(event);
    // A window that is shown already active (or a platform that reports no
    // activation) still starts its job.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isActiveWindow()) Activated();
    });
}

bool TFormProgress::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Activated();
    return QDialog::event(event);
}

// Reached both from the activation event and from the queued check in showEvent. The flag lets one
// of them start the timers per showing, and returning to the window later does not start the job
// again.
void TFormProgress::Activated() {
    if (!FirstActivate) return;
    FirstActivate = false;
    TimerEvent->start();
    TimerUpdateLabels->start();
}

void TFormProgress::RunJob() {
    // The timer repeats, so it is stopped before the job; otherwise a tick arriving while the job
    // pumps events would start it a second time.
    TimerEvent->stop();
    if (!OnProgressEvent) return;
    // Cancelled before the job began: it does not begin.
    if (Stop) {
        // With CancelClosesDialog false, Cancel left the window open for the job to close. That
        // job will not run, so the window is closed here; if it is already hidden, nothing is left
        // to do.
        if (isVisible()) done(2);
        return;
    }
    // Nothing may leave a timer slot: a job that throws ends the dialog with
    // Cancel after the error was logged and shown.
    try {
        OnProgressEvent(this);
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
        // Set before the message box, which blocks until answered, so workers can stop meanwhile.
        Stop = true;
        ShowMessageBox(ExceptionMessage(e), MB_ICONERROR);
        done(2);
    } catch (...) {
        const Exception unknown(QStringLiteral("Unknown error"));
        if (AppLog) AppLog->LogE(unknown);
        Stop = true;
        ShowMessageBox(unknown.Message(), MB_ICONERROR);
        done(2);
    }
}

// Stop becomes true after a successful finish too, so judge the outcome by the result, not by
// Stop.
void TFormProgress::done(int r) {
    // The close query: the job sees Stop, the label timer ends.
    Stop = true;
    ButtonCancel->setEnabled(false);
    TimerUpdateLabels->stop();
    QDialog::done(r);
}

// Esc and the close box go through the button, so they follow the same rules as Cancel. Once the
// button is disabled, click() does nothing and repeated attempts are ignored.
void TFormProgress::reject() {
    ButtonCancel->click();
}

// Covers a window hidden without passing through done().
void TFormProgress::hideEvent(QHideEvent* event) {
    TimerUpdateLabels->stop();
    QDialog::hideEvent(event);
}

void TFormProgress::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 3));
    painter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), kCorner / 2.0, kCorner / 2.0);
}
