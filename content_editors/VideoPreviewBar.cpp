#include "VideoPreviewBar.h"

#include "CommonUtils.h"
#include "ControlArt.h"
#include "InterfaceTexts.h"
#include "VeyFFPlayer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int64_t kBarMinimum = 40;
constexpr int64_t kMinCutSize = 500000;

QToolButton* previewButton(QWidget* parent, const char* name, const char* glyph, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFixedSize(30, 30);
    DressGlyph(*b, QLatin1String(glyph));
    return b;
}

int readTimePart(const QString& text, int from, int count, int most) {
    bool ok = false;
    const int v = text.mid(from, count).trimmed().toInt(&ok);
    return ok ? std::min(std::max(v, 0), most) : 0;
}

} // namespace

QString CutTimeText(int64_t Microseconds) {
    const int64_t ms = std::max<int64_t>(0, Microseconds / 1000);
    return ZeroPadInt(ms / 3600000, 2) + QLatin1Char(':') + ZeroPadInt(ms / 60000 % 60, 2) +
           QLatin1Char(':') + ZeroPadInt(ms / 1000 % 60, 2) + QLatin1Char('.') + ZeroPadInt(ms % 1000, 3);
}

int64_t ParseCutTimeText(const QString& Text) {
    if (Text.size() < 8) return 0;
    const int64_t hours = readTimePart(Text, 0, 2, 99);
    const int64_t minutes = readTimePart(Text, 3, 2, 59);
    const int64_t seconds = readTimePart(Text, 6, 2, 59);
    const int64_t ms = Text.size() > 11 ? readTimePart(Text, 9, 3, 999) : 0;
    return (hours * 3600000 + minutes * 60000 + seconds * 1000 + ms) * 1000;
}

TVideoPreviewBar::TVideoPreviewBar(TMyFFPlayer* Player, QWidget* Parent) : QWidget(Parent), FPlayer(Player) {
    setObjectName(QStringLiteral("PanelPlayerControls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    ProgressBar = new TPosbar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    DressPosbar(*ProgressBar);
    ProgressBar->Style = pbsGauge;
    ProgressBar->SetMin(kBarMinimum);
    ProgressBar->setMinimumHeight(34);
    column->addWidget(ProgressBar);
    auto* row = new QHBoxLayout;
    PlayButton = previewButton(this, "PlayButton", "Player.Play", true);
    ButtonStop = previewButton(this, "ButtonStop", "Player.Stop", false);
    ButtonStop->setToolTip(QStringLiteral("Остановить"));
    SoundButton = previewButton(this, "SoundButton", "Player.Sound", true);
    DurationLabel1 = new QLabel(this);
    DurationLabel1->setObjectName(QStringLiteral("DurationLabel1"));
    LabelSlash = new QLabel(QStringLiteral("/"), this);
    LabelSlash->setObjectName(QStringLiteral("LabelSlash"));
    DurationLabel2 = new QLabel(this);
    DurationLabel2->setObjectName(QStringLiteral("DurationLabel2"));
    for (QWidget* w : {static_cast<QWidget*>(PlayButton), static_cast<QWidget*>(ButtonStop),
                       static_cast<QWidget*>(SoundButton), static_cast<QWidget*>(DurationLabel1),
                       static_cast<QWidget*>(LabelSlash), static_cast<QWidget*>(DurationLabel2)})
        row->addWidget(w);
    row->addStretch(1);
    column->addLayout(row);
    connect(PlayButton, &QToolButton::clicked, this, [this] { PlayButtonClick(); });
    connect(ButtonStop, &QToolButton::clicked, this, [this] { ButtonStopClick(); });
    connect(SoundButton, &QToolButton::clicked, this, [this] { SoundButtonClick(); });
    SoundButton->installEventFilter(this);

    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(100);
    connect(ProgressTimer, &QTimer::timeout, this, [this] { ProgressTimerTimer(); });
    SeekTimer = new QTimer(this);
    SeekTimer->setInterval(200);
    SeekTimer->setSingleShot(true);
    connect(SeekTimer, &QTimer::timeout, this, [this] {
        if (ProgressBar->Moving() != msNone) FPlayer->Seek(ProgressBar->Position(), false);
    });
    ProgressBar->OnChangePosBegin = [this](TPosbar*, TMovingState State, int64_t) { DragBegin(State); };
    ProgressBar->OnChangePosMoving = [this](TPosbar*, TMovingState State, int64_t) { DragMoving(State); };
    ProgressBar->OnChangePosEnd = [this](TPosbar*, TMovingState, int64_t) { DragEnd(); };
    UpdateSoundHint();
}

void TVideoPreviewBar::SetTrimMode(bool On, QLineEdit* BeginEdit, QLineEdit* EndEdit) {
    FTrimMode = On;
    for (QLineEdit* edit : {FBeginEdit, FEndEdit})
        if (edit && edit != BeginEdit && edit != EndEdit) {
            edit->removeEventFilter(this);
            disconnect(edit, nullptr, this, nullptr);
        }
    for (QLineEdit* edit : {BeginEdit, EndEdit})
        if (edit && edit != FBeginEdit && edit != FEndEdit) {
            edit->installEventFilter(this);
            // The bar follows every change the user makes, so that a button or
            // a drag that rewrites the edits from the bar keeps what was typed.
            connect(edit, &QLineEdit::textEdited, this, [this] {
                FTyped = true;
                EditsToBar();
            });
        }
    FBeginEdit = BeginEdit;
    FEndEdit = EndEdit;
    FTyped = false;
    ProgressBar->SetCutMode(On);
}

bool TVideoPreviewBar::OpenVideo(const QString& FileName, int64_t MaxDuration, int64_t CutEnd,
                                 int64_t CutBegin) {
    const bool opened = FPlayer->OpenFile(FileName, false);
    FPlayer->UpdateScreenPosition();
    TPosbar& bar = *ProgressBar;
    bar.SetMax(MaxDuration > 0 ? MaxDuration : FPlayer->Duration());
    bar.SetMinCutSize(kMinCutSize);
    bar.SetCutEnd(CutEnd > 0 ? CutEnd : bar.Max());
    bar.SetCutBegin(CutBegin > 0 ? CutBegin : 0);
    bar.SetPosition(bar.Min());
    UpdateTimeTexts();
    return opened;
}

void TVideoPreviewBar::UpdateTimeTexts() {
    const TPosbar& bar = *ProgressBar;
    if (FTrimMode) {
        if (FBeginEdit) {
            const QSignalBlocker quiet(FBeginEdit);
            FBeginEdit->setText(CutTimeText(bar.CutBegin()));
        }
        if (FEndEdit) {
            const QSignalBlocker quiet(FEndEdit);
            FEndEdit->setText(CutTimeText(bar.CutEnd()));
        }
        FTyped = false;
    }
    UpdateTimeLabels();
}

void TVideoPreviewBar::UpdateTimeLabels() {
    const TPosbar& bar = *ProgressBar;
    if (FTrimMode) {
        const int64_t length = std::min(FPlayer->Duration(), bar.Max());
        DurationLabel1->setText(CAPTION_CUT_VIDEO_TIME_1 + QStringLiteral("   ") +
                                MsToTimeText(length / 1000, false, true, true));
        DurationLabel2->setText(
            CAPTION_CUT_VIDEO_TIME_2 + QStringLiteral("   ") +
            MsToTimeText((bar.CutEnd() - bar.CutBegin() + 500) / 1000, false, true, true));
    } else {
        DurationLabel1->setText(MsToTimeText(bar.Position() / 1000, true, true, true));
        DurationLabel2->setText(MsToTimeText(FPlayer->Duration() / 1000, true, true, true));
    }
}

void TVideoPreviewBar::SetCutBeginHere() {
    ProgressBar->SetCutBegin(FPlayer->Time());
    CutModified = true;
    UpdateTimeTexts();
}

void TVideoPreviewBar::SetCutEndHere() {
    ProgressBar->SetCutEnd(FPlayer->Time());
    CutModified = true;
    UpdateTimeTexts();
}

void TVideoPreviewBar::EditsToBar() {
    if (!FBeginEdit || !FEndEdit) return;
    const int64_t begin = ParseCutTimeText(FBeginEdit->displayText());
    const int64_t end = ParseCutTimeText(FEndEdit->displayText());
    // Each cut point is limited by the other: a begin typed past the old
    // end goes in after the new end.
    if (begin > ProgressBar->CutEnd() - kMinCutSize) {
        ProgressBar->SetCutEnd(end);
        ProgressBar->SetCutBegin(begin);
    } else {
        ProgressBar->SetCutBegin(begin);
        ProgressBar->SetCutEnd(end);
    }
    CutModified = true;
    UpdateTimeLabels();
}

void TVideoPreviewBar::TakeTypedTimes() {
    if (!FTrimMode || !FTyped) return;
    EditsToBar();
    UpdateTimeTexts();
}

void TVideoPreviewBar::DragBegin(TMovingState) {
    ProgressTimer->stop();
    FWasPlaying = FPlayer->Playing();
    FPlayer->Pause(true);
    UpdateTimeTexts();
}

void TVideoPreviewBar::DragMoving(TMovingState State) {
    if (State == msLeftCut || State == msRightCut) {
        CutModified = true;
        ProgressBar->SetPosition(State == msLeftCut ? ProgressBar->CutBegin() : ProgressBar->CutEnd());
    }
    SeekTimer->start();
    UpdateTimeTexts();
}

void TVideoPreviewBar::DragEnd() {
    SeekTimer->stop();
    FPlayer->Seek(ProgressBar->Position(), false);
    if (FWasPlaying) {
        if (!FPlayer->Playing()) FPlayer->PlayPause();
    } else {
        FPlayer->Pause(false);
    }
    FWasPlaying = false;
    ProgressTimer->start();
    UpdateTimeTexts();
}

void TVideoPreviewBar::StopTimers() {
    ProgressTimer->stop();
    SeekTimer->stop();
}

void TVideoPreviewBar::PlayButtonClick() {
    FPlayer->PlayPause();
    PlayButton->setChecked(FPlayer->Playing() || FPlayer->BugRemoveTimer->isActive());
}

void TVideoPreviewBar::ButtonStopClick() {
    // A press while the reopen runs is ignored.
    if (FReopening) return;
    FReopening = true;
    FPlayer->ReOpen();
    FReopening = false;
    PlayButton->setChecked(false);
}

void TVideoPreviewBar::SoundButtonClick() {
    FPlayer->SetMute(!FPlayer->Mute());
    SoundButton->setChecked(FPlayer->Mute());
    UpdateSoundHint();
}

void TVideoPreviewBar::UpdateSoundHint() {
    SoundButton->setToolTip(FPlayer->Mute() ? CAPTION_PLAYER_SOUND_ON : CAPTION_PLAYER_SOUND_OFF);
}

bool TVideoPreviewBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == SoundButton && Event->type() == QEvent::Enter) UpdateSoundHint();
    if ((Watched == FBeginEdit || Watched == FEndEdit) && Event->type() == QEvent::FocusOut) TakeTypedTimes();
    return QWidget::eventFilter(Watched, Event);
}

void TVideoPreviewBar::ProgressTimerTimer() {
    if (ProgressBar->Moving() == msNone) ProgressBar->SetPosition(FPlayer->Time());
    if (FTrimMode) {
        UpdateTimeLabels();
    } else {
        DurationLabel1->setText(MsToTimeText(FPlayer->Time() / 1000, true, true, true));
        DurationLabel2->setText(MsToTimeText(FPlayer->Duration() / 1000, true, true, true));
    }
    SoundButton->setChecked(FPlayer->Mute());
    PlayButton->setChecked(FPlayer->Playing());
    FPlayer->UpdateScreenPosition();
}
