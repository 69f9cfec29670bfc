/*
 * Plays a clip in a modal window, either to set its cut points or just to preview it. The
 * constructor builds both button panels in the trim layout, and the preview overload of
 * ShowModalEx swaps them before the window is shown. The player draws into PanelPreview while
 * Controls drives it and keeps the cut points, which the trim overload reads back after exec. The
 * buttons, Esc and the close box all end in done(), which takes over typed times on IDOK and
 * pauses the player.
 */
#include "DlgCutVideo.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "ControlArt.h"
#include "DialogFit.h"
#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProductNames.h"
#include "VeyFFPlayer.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VideoPreviewBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormCutVideo* FormCutVideo = nullptr;

namespace {

QPushButton* cutDialogButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(120);
    return b;
}

QLineEdit* cutTimeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The mask keeps the separators fixed and accepts digits alone; the character after the
    // semicolon makes a space stand for a missing digit.
    e->setInputMask(QStringLiteral("99:99:99.999; "));
    e->setText(QStringLiteral("00:00:00.000"));
    e->setFixedWidth(100);
    return e;
}

} // namespace

TFormCutVideo::TFormCutVideo(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormCutVideo"));
    setMinimumSize(660, 420);
    resize(720, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PanelPreview = new QWidget(this);
    PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
    PanelPreview->setMinimumHeight(200);
    column->addWidget(PanelPreview, 1);
    // Needs PanelPreview to exist already, as the player draws into it. Controls gets a plain
    // pointer; the window owns the player.
    Player = std::make_unique<TMyFFPlayer>(PanelPreview);
    Controls = new TVideoPreviewBar(Player.get(), this);
    // A shortcut to the bar inside Controls, not a second one.
    ProgressBar = Controls->ProgressBar;
    column->addWidget(Controls);

    PanelCut = new QWidget(this);
    PanelCut->setObjectName(QStringLiteral("PanelCut"));
    auto* cut = new QHBoxLayout(PanelCut);
    cut->setContentsMargins(8, 4, 8, 8);
    CutBeginButton = new QToolButton(PanelCut);
    CutBeginButton->setObjectName(QStringLiteral("CutBeginButton"));
    CutBeginButton->setToolTip(QStringLiteral("Установить как начало обрезки"));
    DressGlyph(*CutBeginButton, QStringLiteral("Player.CutBegin"));
    CutBeginEdit = cutTimeEdit(PanelCut, "CutBeginEdit");
    CutEndButton = new QToolButton(PanelCut);
    CutEndButton->setObjectName(QStringLiteral("CutEndButton"));
    CutEndButton->setToolTip(QStringLiteral("Установить как конец обрезки"));
    DressGlyph(*CutEndButton, QStringLiteral("Player.CutEnd"));
    CutEndEdit = cutTimeEdit(PanelCut, "CutEndEdit");
    ButtonSave = cutDialogButton(PanelCut, "ButtonSave", QStringLiteral("Сохранить обрезку"));
    ButtonSave->setDefault(true);
    ButtonCancel1 = cutDialogButton(PanelCut, "ButtonCancel1", QStringLiteral("Отмена"));
    cut->addWidget(CutBeginButton);
    cut->addWidget(CutBeginEdit);
    cut->addSpacing(12);
    cut->addWidget(CutEndButton);
    cut->addWidget(CutEndEdit);
    cut->addStretch(1);
    cut->addWidget(ButtonSave);
    cut->addWidget(ButtonCancel1);
    column->addWidget(PanelCut);

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(8, 4, 8, 8);
    ButtonAddToShow = cutDialogButton(PanelBottom, "ButtonAddToShow", QStringLiteral("Добавить в слайд-шоу"));
    ButtonCancel2 = cutDialogButton(PanelBottom, "ButtonCancel2", QStringLiteral("Закрыть"));
    bottom->addStretch(1);
    bottom->addWidget(ButtonAddToShow);
    bottom->addWidget(ButtonCancel2);
    column->addWidget(PanelBottom);
    // Trim mode is the starting state; the preview overload of ShowModalEx hides PanelCut and
    // shows this panel instead.
    PanelBottom->hide();

    Controls->SetTrimMode(true, CutBeginEdit, CutEndEdit);
    connect(CutBeginButton, &QToolButton::clicked, this, [this] { Controls->SetCutBeginHere(); });
    connect(CutEndButton, &QToolButton::clicked, this, [this] { Controls->SetCutEndHere(); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(ButtonCancel1, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(ButtonAddToShow, &QPushButton::clicked, this, [this] { done(kAddToShowResult); });
    connect(ButtonCancel2, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    TimerAutoPlay = new QTimer(this);
    TimerAutoPlay->setSingleShot(true);
    TimerAutoPlay->setInterval(400);
    connect(TimerAutoPlay, &QTimer::timeout, this, [this] {
        // The user may have started the clip during the 400 ms wait; the button is not pressed a
        // second time then.
        if (!Player->Playing()) Controls->PlayButtonClick();
    });

    // Comes after the default size set above, so that a stored placement can replace it.
    LoadFormPlacement(this, ProductKeyName);
    TranslateForm(this, QStringLiteral("VERSION715"));
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
}

TFormCutVideo::~TFormCutVideo() {
    TimerAutoPlay->stop();
    // The timers stop first because Controls, a child widget, is deleted after the player it
    // points to.
    Controls->StopTimers();
    SaveFormPlacement(this, ProductKeyName);
    Player.reset();
}

bool TFormCutVideo::CutModified() const {
    return Controls->CutModified;
}

int TFormCutVideo::ShowModalEx(const QString& Title, const QString& FileName, int64_t& CutBegin,
                               int64_t& CutEnd, int64_t MaxDuration, bool Mute) {
    FPreviewMode = false;
    // Cleared for this run, so a change left from an earlier one does not count as the user's.
    Controls->CutModified = false;
    Controls->OpenVideo(FileName, MaxDuration, CutEnd, CutBegin);
    Player->SetMute(Mute);
    setWindowTitle(Title);
    Controls->ProgressTimer->start();
    const int result = exec();
    // Typed times are already in the bar here, since done() takes them over before exec returns.
    // On Cancel, or with nothing moved, the caller's values stay as they were.
    if (result == IDOK && Controls->CutModified) {
        const int64_t begin = ProgressBar->CutBegin(), end = ProgressBar->CutEnd();
        // Each point is compared on its own, and a small difference keeps the caller's exact
        // value: with CutBegin at 1000, a bar at 1039 leaves 1000, while 1040 is written back.
        if (std::llabs(begin - CutBegin) >= 40) CutBegin = begin;
        if (std::llabs(end - CutEnd) >= 40) CutEnd = end;
    }
    return result;
}

int TFormCutVideo::ShowModalEx(const QString& Title, const QString& FileName, bool ButtonAddVisible) {
    // Set before exec, because showEvent reads it to decide whether to start the automatic
    // playback.
    FPreviewMode = true;
    // The loaded placement may have left the window maximized; it returns to normal so that the
    // size below applies.
    setWindowState(Qt::WindowNoState);
    resize(920, 720);
    Controls->ProgressTimer->setInterval(55);
    Controls->SetTrimMode(false);
    Controls->OpenVideo(FileName, 0, 0, 0);
    setWindowTitle(Title);
    PanelCut->hide();
    PanelBottom->show();
    ButtonAddToShow->setVisible(ButtonAddVisible);
    Controls->ProgressTimer->start();
    return exec();
}

void TFormCutVideo::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (FPreviewMode) TimerAutoPlay->start();
}

void TFormCutVideo::closeEvent(QCloseEvent* Event) {
    // QDialog's own handler goes on to reject() for a visible window, so the close box also ends
    // with IDCANCEL.
    Player->Pause(true);
    QDialog::closeEvent(Event);
}

void TFormCutVideo::reject() {
    // QDialog::reject would end with 0, while callers of this window expect IDCANCEL.
    done(IDCANCEL);
}

void TFormCutVideo::done(int Result) {
    // Enter in an edit confirms the window without leaving the edit.
    if (Result == IDOK) Controls->TakeTypedTimes();
    // Without this, a preview closed within the first 400 ms could start playing after the pause
    // below.
    TimerAutoPlay->stop();
    Player->Pause(true);
    QDialog::done(Result);
}

int ShowCutVideoDialog(const QString& FileName, bool ButtonAddVisible) {
    try {
        TFormCutVideo form(QApplication::activeWindow());
        FormCutVideo = &form;
        // Clears the global before the form is destroyed, on a normal return and on an exception
        // alike.
        struct TForget {
            ~TForget() { FormCutVideo = nullptr; }
        } forget;
        return form.ShowModalEx(CAPTION_VIEW_VIDEO, FileName, ButtonAddVisible);
    } catch (const std::exception& e) {
        // By now the form has been destroyed, so the error is just logged, if there is a log, and
        // the caller sees a cancelled window.
        if (AppLog) AppLog->LogE(e);
        return IDCANCEL;
    }
}
