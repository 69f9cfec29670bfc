/*
 * Lets the user trim a piece of music in a small pop-up and writes the result back only on saving.
 * The bar holds the cut while the window is open: markers, time boxes and buttons all change the
 * bar, and syncCutFromBar then carries its values to the boxes and to FEditTrack, a private copy
 * of the track. StartCutMusic prepares and places the window, loadTrack opens the file in the
 * borrowed player, and a timer polls that player for the position. A worker thread extracts the
 * waveform, which is painted once complete. Hiding the window, however it comes about, stops the
 * timer and the worker and closes the player.
 */
#include "DlgCutMusic.h"

#include "ActionsSkins.h"
#include "AudioWindowParts.h"
#include "BassPlayer.h"
#include "BassPlaylist.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "ExtractWaves.h"
#include "ImageButton.h"
#include "Localization.h"
#include "PosBar.h"
#include "TimeLineModel.h"
#include "WavePaint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <exception>

TFormCutMusic* FormCutMusic = nullptr;

// ---- times, placement, silences -----------------------------------------------------------

int64_t CutMusicBoxTime(const QString& Text) {
    // Only the full eight-character form is read; a text of any other length counts as 0.
    if (Text.size() != 8) return 0;
    // Reads the two characters at an offset and clamps them to 0..limit; anything that is no
    // number gives 0. Minutes typed as 75 are therefore taken as 59.
    auto part = [&Text](int at, int limit) {
        bool ok = false;
        const int value = Text.mid(at, 2).trimmed().toInt(&ok);
        return ok ? std::min(std::max(value, 0), limit) : 0;
    };
    // Offsets 0, 3 and 6 step over the colons. 01:02:03 gives (3600 + 120 + 3) * 1000 = 3723000
    // ms.
    return (int64_t(part(0, 99)) * 3600 + part(3, 59) * 60 + part(6, 59)) * 1000;
}

// The inverse of CutMusicBoxTime down to whole seconds: 3723999 ms gives 01:02:03, and a negative
// time gives 00:00:00. Hours stop at 99 to keep the text at eight characters, while minutes and
// seconds run on, so 100 h 5 min shows as 99:05:00.
QString CutMusicBoxText(int64_t Ms) {
    const int64_t s = std::max<int64_t>(0, Ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(std::min<int64_t>(s / 3600, 99), 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString CutMusicLabelText(int64_t Ms) {
    return AudioTimeText(Ms);
}

// Works out the window's top left corner from a screen point. For a 495 pixel wide window and the
// point (800, 400), a list item gives (307, 388), just left of the point; another control gives
// (357, 398), reaching 52 pixels past it.
QPoint PlaceCutMusicWindow(const QPoint& Reference, bool FromListItem, const QSize& WindowSize,
                           const QRect& WorkArea) {
    QPoint at;
    if (FromListItem) {
        at = QPoint(Reference.x() - WindowSize.width() + 2, Reference.y() - 12);
    } else {
        at = QPoint(
            std::min(Reference.x() - WindowSize.width() + 52, WorkArea.right() + 1 - WindowSize.width()),
            Reference.y() - 2);
    }
    // QRect::right() and bottom() are the last pixel inside, hence the + 1. The minimum is taken
    // before the maximum, so if the window is larger than the work area its left and top edges
    // stay on screen and the far edges run over.
    at.setX(std::max(WorkArea.left(), std::min(at.x(), WorkArea.right() + 1 - WindowSize.width())));
    at.setY(std::max(WorkArea.top(), std::min(at.y(), WorkArea.bottom() + 1 - WindowSize.height())));
    return at;
}

// Trims a track without moving the music around it, by turning time cut off into silence and the
// reverse. Example: silence 1000, cut 0..60000, next silence 500, so the next track starts at
// 61500. With the cut at 2000..50000 the silences become 3000 and 10500, and 3000 + 48000 + 10500
// is 61500 again. Without a list only the cut is written.
void ApplyCutKeepingPlaces(TMusicTrack& Track, TTrackList* TrackList, int64_t NewBegin, int64_t NewEnd) {
    if (TrackList) {
        // The silence lies before the track, so cutting 2000 ms off the front adds 2000 ms to it
        // and the remaining sound stays where it was.
        int64_t silence = Track.SilenceDuration + (NewBegin - Track.CutBegin);
        const int index = TrackList->IndexOf(&Track);
        if (TMusicTrack* next = index >= 0 ? TrackList->GetTrack(index + 1) : nullptr) {
            int64_t nextSilence = next->SilenceDuration - (NewEnd - Track.CutEnd);
            // The front was extended by more than the silence before it, so the track starts late
            // by the shortfall and the next silence pays for it. Silence 1000 with the begin moved
            // from 5000 to 2000 gives -2000, and a next silence of 5000 shrinks to 3000.
            if (silence < 0) nextSilence += silence;
            if (nextSilence < 0) {
                // The next silence is used up, so the rest comes out of this track's own silence
                // and the track starts earlier. With silence 1000, next silence 2500 and the end
                // extended by 3000, the next one would be -500; the result is 500 and 0, and the
                // next track keeps its place.
                silence += nextSilence;
                nextSilence = 0;
            }
            next->SilenceDuration = nextSilence;
        }
        // When both silences together are too short, this stays at 0 and the following tracks move
        // later.
        Track.SilenceDuration = std::max<int64_t>(0, silence);
    }
    // Written last, because the differences above are taken against the old cut.
    Track.CutBegin = NewBegin;
    Track.CutEnd = NewEnd;
}

// ---- the window ---------------------------------------------------------------------------

namespace {

QLabel* cutLabel(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* l = MakeNamed<QLabel>(parent, name);
    l->setText(text);
    l->setGeometry(r);
    return l;
}

QPushButton* cutButton(QWidget* parent, const char* name, const QString& text, const QRect& r) {
    auto* b = MakeNamed<QPushButton>(parent, name);
    b->setText(text);
    b->setGeometry(r);
    return b;
}

} // namespace

// Builds the controls at their designed places with the source-language captions; prepare
// translates them and corrects the layout on each opening. FEditTrack is created here once and
// refilled for each track.
TFormCutMusic::TFormCutMusic(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      FEditTrack(std::make_unique<TMusicTrack>(nullptr)) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormCutMusic"));
    setFixedSize(495, 135);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF5, 0xF7));
    pal.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    setPalette(pal);

    LabelFileName =
        cutLabel(this, "LabelFileName", QStringLiteral("Для обрезки музыки передвигайте чёрные маркеры:"),
                 QRect(12, 8, 471, 18));
    ButtonPlay = MakeNamed<TImageButton>(this, "ButtonPlay");
    DressImageButton(*ButtonPlay);
    ButtonPlay->setGeometry(12, 30, 36, 36);
    ButtonPlay->SetNormalImage(ControlArt(QStringLiteral("Audio.Play")));
    ButtonPlay->SetNormalImage2(ControlArt(QStringLiteral("Audio.Pause")));
    PaintBoxWaveData = MakeNamed<QWidget>(this, "PaintBoxWaveData");
    PaintBoxWaveData->setGeometry(56, 60, 283, 33);
    // The paint box is a plain QWidget, so its painting is done from eventFilter instead of a
    // subclass.
    PaintBoxWaveData->installEventFilter(this);
    ProgressBar = MakeNamed<TPosbar>(this, "ProgressBar");
    DressPosbar(*ProgressBar);
    ProgressBar->setGeometry(52, 32, 291, 26);
    ProgressBar->SetCutMode(true);
    ProgressBar->Style = pbsGauge;
    ProgressBar->SetMinCutSize(50);
    ProgressBar->SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    ProgressBar->SetBorderColor(QColor(0xA0, 0xA0, 0xA0));
    ProgressBar->setCursor(Qt::PointingHandCursor);
    ProgressBar->setAttribute(Qt::WA_TranslucentBackground);
    LabelTime1 = cutLabel(this, "LabelTime1", QStringLiteral("Исходное время:"), QRect(352, 30, 130, 16));
    LabelDuration = cutLabel(this, "LabelDuration", QStringLiteral("0:00:00"), QRect(352, 46, 130, 16));
    LabelTime2 = cutLabel(this, "LabelTime2", QStringLiteral("После обрезки:"), QRect(352, 64, 130, 16));
    LabelCutTime = cutLabel(this, "LabelCutTime", QStringLiteral("0:00:00"), QRect(352, 80, 130, 16));
    for (QLabel* l : {LabelDuration, LabelCutTime}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    ButtonClear = cutButton(this, "ButtonClear", QStringLiteral("Сброс"), QRect(12, 100, 56, 26));
    ButtonCutLeft = cutButton(this, "ButtonCutLeft", QString(), QRect(72, 100, 28, 26));
    ButtonCutLeft->setToolTip(QStringLiteral("Обрезать по текущей позиции слева"));
    ButtonCutLeft->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.CutLeft")))));
    EditBeginTime = MakeNamed<QLineEdit>(this, "EditBeginTime");
    LabelDash = cutLabel(this, "LabelDash", QStringLiteral("-"), QRect(170, 104, 8, 18));
    EditEndTime = MakeNamed<QLineEdit>(this, "EditEndTime");
    EditBeginTime->setGeometry(104, 101, 64, 24);
    EditEndTime->setGeometry(180, 101, 64, 24);
    for (QLineEdit* edit : {EditBeginTime, EditEndTime}) {
        // The colons are fixed by the mask and a space stands for an empty place, so a fully typed
        // time has the eight characters CutMusicBoxTime asks for.
        edit->setInputMask(QStringLiteral("99:99:99; "));
        edit->setMaxLength(8);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { editTimeChange(edit); });
        // Left: the box shows the time the bar took.
        connect(edit, &QLineEdit::editingFinished, this, [this] { syncCutFromBar(); });
    }
    ButtonCutRight = cutButton(this, "ButtonCutRight", QString(), QRect(248, 100, 28, 26));
    ButtonCutRight->setToolTip(QStringLiteral("Обрезать по текущей позиции справа"));
    ButtonCutRight->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Audio.CutRight")))));
    ButtonSave = cutButton(this, "ButtonSave", QStringLiteral("Сохранить"), QRect(292, 100, 100, 26));
    ButtonSave->setDefault(true);
    ButtonCancel = cutButton(this, "ButtonCancel", QStringLiteral("Отмена"), QRect(398, 100, 85, 26));
    ButtonSave->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    TimerProgress = new QTimer(this);
    // About 18 refreshes a second.
    TimerProgress->setInterval(55);

    connect(ButtonSave, &QPushButton::clicked, this, &TFormCutMusic::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormCutMusic::ButtonCancelClick);
    connect(ButtonCutLeft, &QPushButton::clicked, this, &TFormCutMusic::ButtonCutLeftClick);
    connect(ButtonCutRight, &QPushButton::clicked, this, &TFormCutMusic::ButtonCutRightClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormCutMusic::ButtonClearClick);
    connect(TimerProgress, &QTimer::timeout, this, &TFormCutMusic::TimerProgressTimer);
    ButtonPlay->OnClick = [this] { ButtonPlayClick(); };
    // While a cut marker is dragged, the position mark goes along with it and the boxes follow.
    // The player itself is not moved until the drag ends.
    auto follow = [this](TPosbar*, TMovingState state, int64_t) {
        if (state == msLeftCut) ProgressBar->SetPosition(ProgressBar->CutBegin());
        if (state == msRightCut) ProgressBar->SetPosition(ProgressBar->CutEnd());
        syncCutFromBar();
    };
    ProgressBar->OnChangePosBegin = follow;
    ProgressBar->OnChangePosMoving = follow;
    // Seeks the player once, at the end of a drag: to the marker that was moved, or to the
    // position mark if neither marker was. A failing seek is swallowed so that the cut is still
    // taken over below.
    ProgressBar->OnChangePosEnd = [this](TPosbar*, TMovingState state, int64_t) {
        if (BassPlayer && BassPlayer->Mode() != bsmClose) {
            try {
                const int64_t at = state == msLeftCut    ? ProgressBar->CutBegin()
                                   : state == msRightCut ? ProgressBar->CutEnd()
                                                         : ProgressBar->Position();
                BassPlayer->SetPosition(at);
            } catch (const std::exception&) {
            }
        }
        syncCutFromBar();
    };
    ApplySkinIfAny(this);
}

TFormCutMusic::~TFormCutMusic() {
    // The worker was given a pointer to PaintBoxWaveData, a child that the base class destructor
    // deletes, so it has to be finished before that.
    stopWave();
    if (FormCutMusic == this) FormCutMusic = nullptr;
}

// The worker sets the atomic flag; until it is true WavePaintData belongs to the worker and must
// not be read here.
bool TFormCutMusic::WaveComplete() const {
    return ThreadExtractWaveForTrack && ThreadExtractWaveForTrack->IsComplete.load();
}

// Laid out for the language's captions: the reset button as wide as its
// caption needs, the row after it moved along, Save given the room left but
// never less than its caption, and the window wider only when the captions
// need it. The designed places are the ones the shortest captions get.
void TFormCutMusic::layoutCaptions() {
    // The width a caption needs, with 16 pixels of padding in all, but at least the designed
    // width.
    const auto need = [](const QPushButton* Button, int Least) {
        return std::max(Least, Button->fontMetrics().horizontalAdvance(Button->text()) + 16);
    };
    // A reset caption 70 pixels wide needs 86, so the controls after it move by 30 and the left
    // cut button goes from 72 to 102.
    const int clear = need(ButtonClear, 56), shift = clear - 56;
    ButtonClear->setGeometry(12, 100, clear, 26);
    // The designed positions are absolute, so laying out again for another language does not add
    // one shift to the last.
    const std::pair<QWidget*, int> designed[] = {{ButtonCutLeft, 72},
                                                 {EditBeginTime, 104},
                                                 {LabelDash, 170},
                                                 {EditEndTime, 180},
                                                 {ButtonCutRight, 248}};
    for (const auto& [widget, x] : designed)
        widget->move(x + shift, widget->y());
    const int saveX = 292 + shift, cancelWidth = need(ButtonCancel, 85);
    // With the shortest captions this stays 495, which puts Cancel at 495 - 12 - 85 = 398 and
    // leaves Save 398 - 6 - 292 = 100 pixels.
    const int width = std::max(495, saveX + need(ButtonSave, 0) + 6 + cancelWidth + 12);
    const int cancelX = width - 12 - cancelWidth;
    ButtonSave->setGeometry(saveX, 100, cancelX - 6 - saveX, 26);
    ButtonCancel->setGeometry(cancelX, 100, cancelWidth, 26);
    LabelFileName->resize(width - 24, LabelFileName->height());
    setFixedSize(width, 135);
}

// The steps depend on each other: captions are translated before they are measured, and the layout
// fixes the window size that placeBeside needs.
void TFormCutMusic::prepare(QWidget* Control, TBassPlayer* Player, TNotifyEvent BeforeSave,
                            bool IsBlackSkin) {
    TranslateForm(this);
    layoutCaptions();
    IsModified = false;
    OnBeforeSaveTrack = std::move(BeforeSave);
    placeBeside(Control);
    BassPlayer = Player;
    ProgressBar->SetForeColor(IsBlackSkin ? QColor(0xFF, 0xB5, 0x1C) : QColor(0x1C, 0xB5, 0xFF));
}

// The track, list and player are borrowed: the plain pointers are kept until saving, so they must
// stay valid while the window is open. Edits go to the copy in FEditTrack. A null track ends the
// call before anything is loaded or shown.
void TFormCutMusic::StartCutMusic(QWidget* Control, TMusicTrack* Track, TTrackList* List, TBassPlayer* Player,
                                  TNotifyEvent BeforeSave, bool IsBlackSkin) {
    prepare(Control, Player, std::move(BeforeSave), IsBlackSkin);
    if (!Track) return;
    OriginalMusicTrack = Track;
    OriginalBassTrack = nullptr;
    TrackList = List;
    FEditTrack->Assign(Track);
    loadTrack();
}

// Sets the other original pointer to null, since ButtonSaveClick chooses what to write by which of
// the two is set. With no track list there are no silences to adjust.
void TFormCutMusic::StartCutMusic(QWidget* Control, TBassTrack* Track, TBassPlayer* Player,
                                  TNotifyEvent BeforeSave, bool IsBlackSkin) {
    prepare(Control, Player, std::move(BeforeSave), IsBlackSkin);
    if (!Track) return;
    OriginalMusicTrack = nullptr;
    OriginalBassTrack = Track;
    TrackList = nullptr;
    // Only the file and the cut: a playlist entry has no more of a track.
    FEditTrack->Clear();
    FEditTrack->FileName = Track->FileName;
    FEditTrack->CutBegin = Track->CutBegin;
    FEditTrack->CutEnd = Track->CutEnd;
    loadTrack();
}

void TFormCutMusic::loadTrack() {
    const QFileInfo file(FEditTrack->FileName);
    if (!FEditTrack->FileName.isEmpty() && file.isFile() && file.isAbsolute()) {
        // The stored duration serves when there is no player or the file does not open; otherwise
        // the length the player reports replaces it.
        int64_t length = FEditTrack->Duration;
        if (BassPlayer) {
            try {
                BassPlayer->ClearParams();
                BassPlayer->SetFileName(FEditTrack->FileName);
                if (BassPlayer->Open()) length = BassPlayer->Length();
            } catch (const std::exception&) {
            }
        }
        FEditTrack->Duration = length;
        ProgressBar->SetMin(0);
        ProgressBar->SetMax(length);
        // The markers first span the whole file and then take the track's cut, so the new cut is
        // not set against markers left from the previous track.
        ProgressBar->SetCutBegin(0);
        ProgressBar->SetCutEnd(length);
        ProgressBar->SetCutBegin(FEditTrack->CutBegin);
        ProgressBar->SetCutEnd(FEditTrack->CutEnd);
        ProgressBar->SetPosition(0);
    }
    syncCutFromBar();
    // The bar's rules (a minimum cut) may have moved the track's cut: that is
    // no change by the user.
    IsModified = false;
    show();
    raise();
    activateWindow();
    // Started after show(), because a tick does nothing while the window is hidden. The direct
    // call fills the labels at once instead of one interval later.
    TimerProgress->start();
    TimerProgressTimer();
    // Comes after the duration is settled, as the extraction takes it for its end time.
    startWave();
}

// Finds the reference point: the bottom right corner of a list's current item, or the middle of
// the bottom edge of another control, which includes a list with no current item. Without a
// control the window stays where it is.
void TFormCutMusic::placeBeside(QWidget* Control) {
    if (!Control) return;
    QPoint reference;
    bool fromList = false;
    if (auto* list = qobject_cast<QAbstractItemView*>(Control); list && list->currentIndex().isValid()) {
        // visualRect is in viewport coordinates, so it is mapped through the viewport and not the
        // list, whose frame and headers would shift it.
        reference = list->viewport()->mapToGlobal(list->visualRect(list->currentIndex()).bottomRight());
        fromList = true;
    } else {
        reference = Control->mapToGlobal(QPoint(Control->width() / 2, Control->height()));
    }
    QScreen* screen = QGuiApplication::screenAt(reference);
    if (!screen) screen = Control->screen();
    // With no screen to ask, a 4000 pixel square around the point stands in, so the clamping still
    // has limits.
    const QRect area =
        screen ? screen->availableGeometry() : QRect(reference - QPoint(2000, 2000), QSize(4000, 4000));
    move(PlaceCutMusicWindow(reference, fromList, size(), area));
}

// Copies the bar's cut to the boxes and the edited copy. Typing names the box being typed into,
// which is left alone because setText would replace the unfinished text and move the cursor.
void TFormCutMusic::syncCutFromBar(const QLineEdit* Typing) {
    // setText emits textChanged at once. Without this flag editTimeChange would run between the
    // two calls and push one new and one old time, both cut to whole seconds, back into the bar.
    UpdatingComponents = true;
    if (Typing != EditBeginTime) EditBeginTime->setText(CutMusicBoxText(ProgressBar->CutBegin()));
    if (Typing != EditEndTime) EditEndTime->setText(CutMusicBoxText(ProgressBar->CutEnd()));
    UpdatingComponents = false;
    // Compares the bar's milliseconds and not the box texts, so rounding to seconds for display
    // does not count as a change.
    if (ProgressBar->CutBegin() != FEditTrack->CutBegin || ProgressBar->CutEnd() != FEditTrack->CutEnd) {
        FEditTrack->CutBegin = ProgressBar->CutBegin();
        FEditTrack->CutEnd = ProgressBar->CutEnd();
        IsModified = true;
    }
}

// Carries typed times to the bar: 00:01:30 in the first box sets the begin to 90000. The bar may
// settle on another value, and it is the bar's value that reaches FEditTrack.
void TFormCutMusic::editTimeChange(const QLineEdit* Typing) {
    if (UpdatingComponents) return;
    const int64_t begin = CutMusicBoxTime(EditBeginTime->text());
    const int64_t end = CutMusicBoxTime(EditEndTime->text());
    ProgressBar->SetCutBegin(begin);
    ProgressBar->SetCutEnd(end);
    // The box typed into keeps its half-typed text; the other follows the bar.
    syncCutFromBar(Typing);
}

void TFormCutMusic::ButtonCutLeftClick() {
    ProgressBar->SetCutBegin(ProgressBar->Position());
    syncCutFromBar();
}

void TFormCutMusic::ButtonCutRightClick() {
    ProgressBar->SetCutEnd(ProgressBar->Position());
    syncCutFromBar();
}

void TFormCutMusic::ButtonClearClick() {
    ProgressBar->SetCutBegin(0);
    ProgressBar->SetCutEnd(ProgressBar->Max());
    syncCutFromBar();
}

void TFormCutMusic::ButtonPlayClick() {
    if (!BassPlayer) return;
    try {
        // The button is down while the player plays, as the last timer tick saw it, so a click
        // then means pause.
        if (ButtonPlay->Down()) {
            BassPlayer->Pause();
            return;
        }
        // Closed (at the end of the file, say): open it again where it starts.
        if (BassPlayer->Position() == 0 && BassPlayer->MaxPosition() == 0) {
            BassPlayer->SetFileName(FEditTrack->FileName);
            if (BassPlayer->Mode() == bsmClose) BassPlayer->Open();
            BassPlayer->SetPosition(BassPlayer->MinPosition());
        }
        BassPlayer->Play();
    } catch (const std::exception&) {
    }
}

// Polls the player and the bar and refreshes the labels and buttons from them, so no other method
// has to update these after a change.
void TFormCutMusic::TimerProgressTimer() {
    if (!isVisible()) return;
    try {
        const bool playing = BassPlayer && BassPlayer->Mode() == bsmPlay;
        // During a drag the position belongs to the mouse; taking the player's here would pull the
        // mark back on every tick.
        if (BassPlayer && ProgressBar->Moving() == msNone && BassPlayer->Mode() != bsmClose)
            ProgressBar->SetPosition(BassPlayer->Position());
        LabelDuration->setText(CutMusicLabelText(ProgressBar->Max()));
        LabelCutTime->setText(CutMusicLabelText(ProgressBar->CutEnd() - ProgressBar->CutBegin()));
        ButtonPlay->SetDown(playing);
        // Reset is offered only while something is cut off, that is unless the markers stand at 0
        // and the maximum.
        ButtonClear->setEnabled(
            !(ProgressBar->CutBegin() == 0 && ProgressBar->CutEnd() == ProgressBar->Max()));
    } catch (const std::exception&) {
        // A player that throws would do so on every tick. The timer runs again from the next
        // loadTrack.
        TimerProgress->stop();
    }
}

// Writes the edited copy to whichever original was given. OnBeforeSaveTrack runs first, while the
// original still has its old values.
void TFormCutMusic::ButtonSaveClick() {
    if (OnBeforeSaveTrack) OnBeforeSaveTrack();
    if (OriginalMusicTrack) {
        // Must be given the original with its old cut still in place, so the cut is set inside
        // this call and not beforehand.
        ApplyCutKeepingPlaces(*OriginalMusicTrack, TrackList, FEditTrack->CutBegin, FEditTrack->CutEnd);
        OriginalMusicTrack->FileName = FEditTrack->FileName;
        OriginalMusicTrack->Duration = FEditTrack->Duration;
    } else if (OriginalBassTrack) {
        OriginalBassTrack->FileName = FEditTrack->FileName;
        OriginalBassTrack->CutBegin = FEditTrack->CutBegin;
        OriginalBassTrack->CutEnd = FEditTrack->CutEnd;
    }
    hide();
}

// Any earlier worker is ended first, so only one runs at a time. A failure is swallowed because
// the waveform is only a picture: trimming works without it.
void TFormCutMusic::startWave() {
    stopWave();
    try {
        ThreadExtractWaveForTrack = std::make_unique<TThreadExtractWaveForTrack>(PaintBoxWaveData);
        // The worker's input is filled in before Start, since the data is the worker's from then
        // on.
        ThreadExtractWaveForTrack->WavePaintData.FileName = FEditTrack->FileName;
        ThreadExtractWaveForTrack->WavePaintData.StartTime = 0;
        ThreadExtractWaveForTrack->WavePaintData.EndTime = FEditTrack->Duration;
        ThreadExtractWaveForTrack->Start();
    } catch (const std::exception&) {
    }
}

// Asks the worker to stop, waits for it, then frees it; freeing it sooner would take WavePaintData
// away while it is in use. The wait blocks the user-interface thread until the worker has ended.
void TFormCutMusic::stopWave() {
    if (!ThreadExtractWaveForTrack) return;
    ThreadExtractWaveForTrack->Terminate();
    // Start may have thrown, leaving an object whose thread never ran and which has nothing to
    // wait for.
    if (ThreadExtractWaveForTrack->Started()) ThreadExtractWaveForTrack->WaitFor();
    ThreadExtractWaveForTrack.reset();
}

void TFormCutMusic::paintWave() {
    QPainter painter(PaintBoxWaveData);
    if (!WaveComplete()) return;
    TWavePaintParams p;
    const TWavePaintData& data = ThreadExtractWaveForTrack->WavePaintData;
    // Time range and cut both cover the whole file, so the picture does not depend on the markers
    // and needs no repaint while they move; the cut itself shows on the bar.
    p.TimeLeft = 0;
    p.TimeRight = data.EndTime;
    p.CutBegin = 0;
    p.CutEnd = data.EndTime;
    p.W = PaintBoxWaveData->width();
    p.H = PaintBoxWaveData->height();
    p.DoubleMode = true; // mirrored around the middle, as the timeline draws
    PaintWaveData(data, painter, TColor32(0xFFC0C0C0), p);
}

bool TFormCutMusic::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBoxWaveData && event->type() == QEvent::Paint) {
        paintWave();
        // Reports the paint event as handled, so the widget's own painting does not follow.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormCutMusic::event(QEvent* event) {
    // A pop-up: clicking anywhere else closes it, writing nothing.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) hide();
    return QWidget::event(event);
}

// Not a dialog, so its default and cancel buttons answer no key by
// themselves: Enter saves (also straight after typing a time), Esc cancels.
void TFormCutMusic::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    // Key_Return is the main key and Key_Enter the one on the numeric keypad.
    case Qt::Key_Enter:
        if (ButtonSave->isEnabled()) ButtonSave->click();
        return;
    case Qt::Key_Escape:
        ButtonCancel->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The common end for saving and for losing activation, as both call hide(). Anything that must be
// released when the window goes away belongs here.
void TFormCutMusic::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    TimerProgress->stop();
    stopWave();
    if (BassPlayer) {
        try {
            // Closing lets go of the file and leaves the borrowed player free for its owner.
            BassPlayer->Close();
        } catch (const std::exception&) {
        }
    }
    // Called last, so the handler finds the worker ended and the player already closed.
    if (OnHide) OnHide();
}
