/*
 * Builds the player and pace controls of the slideshow wizards and keeps them in step with
 * playback. The functions hold no state: widgets travel in the control structs, flags such as
 * Moving and Updating belong to the caller, and playback is reached through the optional callbacks
 * of WizardPreview(), each tested before its call. WizardPlayerTick pulls clock, bar and play
 * state into the widgets, while the bar and button functions push the user's actions the other
 * way. For the pace, WizardCalcDefaultTimes must fill the maps before WizardApplyPace uses them.
 */
#include "WizardPlayer.h"

#include "CommonUtils.h"
#include "FormWizard.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "RenderWake.h"
#include "SlideContainer.h"
#include "WizardFrame.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The bar counts abstract steps, not seconds; BarPosition and BarChange exchange values on this
// scale.
constexpr int kWizardPlayerBarMax = 100000;

// The slide-time edit takes digits, the locale's decimal sign, Backspace and
// the clipboard keys only; leaving it clamps it (the spin box's own fix-up).
class TWizardSlideTimeKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows a key, returning false lets the edit handle it. The filter sees a
    // focus loss before the spin box does, so clampTyped still finds the text as typed.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::FocusOut) clampTyped();
        if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Tested before the text check below, which would swallow these combinations.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Cut))
            return false;
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        // Keys without text, such as Up and Down, fail this test and are swallowed too.
        if (text.size() == 1 &&
            (text[0].isDigit() || text == static_cast<QWidget*>(parent())->locale().decimalPoint()))
            return false;
        return true;
    }

private:
    // A typed number outside the range becomes the nearest bound (the spin
    // box alone would go back to the last valid value).
    void clampTyped() {
        auto* edit = static_cast<QDoubleSpinBox*>(parent());
        // The suffix is already removed here, and the number is read in the edit's own locale.
        // With the range 2 to 20, a typed 25 becomes 20 and a typed 1 becomes 2; text that is no
        // number is left to the spin box.
        QString typed = edit->cleanText();
        bool ok = false;
        const double value = edit->locale().toDouble(typed.trimmed(), &ok);
        if (ok && (value < edit->minimum() || value > edit->maximum()))
            edit->setValue(std::clamp(value, edit->minimum(), edit->maximum()));
    }
};

// A typed number past the range is kept while typing (the spin box alone
// refuses "25" under a maximum of 20), so that leaving the edit can make it
// the nearest bound.
class TWizardSlideTimeEdit : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString& Input, int& Pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(Input, Pos);
        if (state != QValidator::Invalid) return state;
        QString number = Input;
        // The suffix has to go first, or the text would not parse as a number. "25" then passes as
        // Intermediate, which lets typing go on without changing the value, while "-1" stays
        // Invalid.
        if (!suffix().isEmpty() && number.endsWith(suffix())) number.chop(suffix().size());
        bool ok = false;
        const double value = locale().toDouble(number.trimmed(), &ok);
        return ok && value >= 0 ? QValidator::Intermediate : state;
    }
};

} // namespace

// Qt parents own the widgets, so the returned struct only borrows them and must not be used after
// Page is destroyed.
TWizardPlayerControls CreateWizardPlayer(QWidget* Page, QVBoxLayout* Column) {
    TWizardPlayerControls p;
    p.Area = new QWidget(Page);
    p.Area->setObjectName(QStringLiteral("PanelPlayerParent"));
    auto* stack = new QGridLayout(p.Area);
    stack->setContentsMargins(0, 0, 0, 0);
    p.PanelPlayer = new TPanelEngine3D(p.Area);
    p.PanelPlayer->setObjectName(QStringLiteral("PanelPlayer"));
    p.PanelPlayer->setMinimumSize(320, 180);
    p.Image32Preview = new QLabel(p.Area);
    p.Image32Preview->setObjectName(QStringLiteral("Image32Preview"));
    p.Image32Preview->setAlignment(Qt::AlignCenter);
    p.Image32Preview->setStyleSheet(QStringLiteral("background: black;"));
    p.Image32Preview->setMinimumSize(1, 1);
    // With the size hint ignored, a large pixmap cannot push the layout wider; SetWizardStill fits
    // the picture to the label instead.
    p.Image32Preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    p.ButtonBigPlay = new QPushButton(p.Area);
    p.ButtonBigPlay->setObjectName(QStringLiteral("ButtonBigPlay"));
    p.ButtonBigPlay->setFixedSize(72, 72);
    p.ButtonBigPlay->setIconSize(QSize(40, 40));
    p.ButtonBigPlay->setIcon(Page->style()->standardIcon(QStyle::SP_MediaPlay));
    p.ButtonBigPlay->setCursor(Qt::PointingHandCursor);
    // All three share one cell. Siblings created later lie on top, so the still covers the panel
    // and the button covers the still.
    stack->addWidget(p.PanelPlayer, 0, 0);
    stack->addWidget(p.Image32Preview, 0, 0);
    stack->addWidget(p.ButtonBigPlay, 0, 0, Qt::AlignCenter);
    Column->addWidget(p.Area, 1);

    auto* controls = new QHBoxLayout;
    p.ButtonPlay = new QToolButton(Page);
    p.ButtonPlay->setObjectName(QStringLiteral("ButtonPlay"));
    p.ButtonPlay->setCheckable(true);
    p.ButtonPlay->setIcon(Page->style()->standardIcon(QStyle::SP_MediaPlay));
    p.ButtonStop = new QToolButton(Page);
    p.ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    p.ButtonStop->setToolTip(QStringLiteral("Остановить"));
    p.ButtonStop->setIcon(Page->style()->standardIcon(QStyle::SP_MediaStop));
    p.TrackBar = new QSlider(Qt::Horizontal, Page);
    p.TrackBar->setObjectName(QStringLiteral("TrackBar"));
    p.TrackBar->setRange(0, kWizardPlayerBarMax);
    p.LabelTime1 = new QLabel(QStringLiteral("0:00"), Page);
    p.LabelTime1->setObjectName(QStringLiteral("LabelTime1"));
    p.LabelTime2 = new QLabel(QStringLiteral("0:00"), Page);
    p.LabelTime2->setObjectName(QStringLiteral("LabelTime2"));
    controls->addWidget(p.ButtonPlay);
    controls->addWidget(p.ButtonStop);
    controls->addWidget(p.LabelTime1);
    controls->addWidget(p.TrackBar, 1);
    controls->addWidget(p.LabelTime2);
    Column->addLayout(controls);
    return p;
}

TWizardPaceControls CreateWizardPace(QWidget* Parent) {
    TWizardPaceControls p;
    p.Panel = new QWidget(Parent);
    p.Panel->setObjectName(QStringLiteral("PanelSlideTime"));
    auto* pace = new QGridLayout(p.Panel);
    pace->setContentsMargins(0, 6, 0, 6);
    p.TrackBarSlideTime = new QSlider(Qt::Horizontal, p.Panel);
    p.TrackBarSlideTime->setObjectName(QStringLiteral("TrackBarSlideTime"));
    // The ends are 20 s at -80 and 2 s at -8, so a page step of 4 is one second.
    p.TrackBarSlideTime->setRange(-80, -8);
    p.TrackBarSlideTime->setPageStep(4);
    p.TrackBarSlideTime->setTickPosition(QSlider::TicksBelow);
    p.TrackBarSlideTime->setTickInterval(3);
    p.EditSlideTime = new TWizardSlideTimeEdit(p.Panel);
    p.EditSlideTime->setLocale(InterfaceLocale());
    p.EditSlideTime->setObjectName(QStringLiteral("EditSlideTime"));
    p.EditSlideTime->setRange(WizardPace::kMinSlideTime, WizardPace::kMaxSlideTime);
    p.EditSlideTime->setSingleStep(0.5);
    p.EditSlideTime->setDecimals(2);
    p.EditSlideTime->setSuffix(SecondsUnitAfterNumber());
    p.EditSlideTime->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    p.EditSlideTime->setValue(4.0);
    QLineEdit* line = p.EditSlideTime->findChild<QLineEdit*>();
    line->setMaxLength(10);
    // Unnamed, so that translating the window leaves the number alone.
    line->setObjectName(QString());
    // The filter casts its parent to the spin box, so it must be created with the edit as parent,
    // which also frees it.
    auto* keys = new TWizardSlideTimeKeys(p.EditSlideTime);
    line->installEventFilter(keys);
    p.EditSlideTime->installEventFilter(keys);
    auto* slow = new QLabel(QStringLiteral("Медленный"), p.Panel);
    slow->setObjectName(QStringLiteral("LabelSlow"));
    auto* fast = new QLabel(QStringLiteral("Быстрый"), p.Panel);
    fast->setObjectName(QStringLiteral("LabelFast"));
    pace->addWidget(p.TrackBarSlideTime, 0, 0, 1, 2);
    pace->addWidget(p.EditSlideTime, 0, 2);
    pace->addWidget(slow, 1, 0, Qt::AlignLeft);
    pace->addWidget(fast, 1, 1, Qt::AlignRight);
    return p;
}

// Name serves as object name and in the style selector, so it has to be valid in both. The label
// starts hidden and the caller decides when to show it.
QLabel* CreateWizardHintPreview(QWidget* Parent, const char* Name) {
    auto* hint = new QLabel(QStringLiteral("Не забудьте сначала посмотреть ваше видео!"), Parent);
    hint->setObjectName(QLatin1String(Name));
    hint->setWordWrap(true);
    hint->setCursor(Qt::PointingHandCursor);
    hint->setStyleSheet(
        QStringLiteral("#%1 { background: #FFF6C8; border: 1px solid #E0C860; padding: 8px; }")
            .arg(QLatin1String(Name)));
    hint->hide();
    return hint;
}

void OnWizardLeftPress(QWidget* Target, std::function<void()> OnPress) {
    OnWizardEvent(Target, [OnPress = std::move(OnPress)](QEvent* Event) {
        if (Event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && OnPress)
            OnPress();
    });
}

void SetWizardStill(QLabel* Label, const QImage& Frame) {
    if (Frame.isNull()) {
        Label->setPixmap(QPixmap());
        return;
    }
    // A label not laid out yet may have no size, hence the minimum of one pixel. A 1920 x 1080
    // frame in a 640 x 480 label becomes 640 x 360. The scaling happens once, so a resized label
    // needs another call.
    Label->setPixmap(QPixmap::fromImage(
        Frame.scaled(Label->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void WizardPlayerPlay(const TWizardPlayerControls& Player) {
    // Read before PlayPause changes it: the still is hidden only when playback is about to start,
    // not when it pauses.
    const bool playing = WizardPreview().Playing && WizardPreview().Playing();
    if (!playing) Player.Image32Preview->hide();
    Player.ButtonBigPlay->hide();
    if (WizardPreview().PlayPause) WizardPreview().PlayPause();
}

void WizardPlayerStop(const TWizardPlayerControls& Player) {
    Player.Image32Preview->show();
    Player.ButtonBigPlay->show();
    // The button is raised after the still, or the still would cover it.
    Player.Image32Preview->raise();
    Player.ButtonBigPlay->raise();
    if (WizardPreview().Stop) WizardPreview().Stop();
    // At the minimum the next WizardPlayerTick keeps the still visible. Setting the value in code
    // does not emit sliderMoved, so ConnectWizardPlayerBar sends no seek.
    Player.TrackBar->setValue(Player.TrackBar->minimum());
}

void WizardPlayerTick(const TWizardPlayerControls& Player, double ShowLength, QLabel* TotalTime,
                      bool MovingTrackBar) {
    const TWizardPreviewLinks& links = WizardPreview();
    const double at = links.ClockSeconds ? links.ClockSeconds() : 0;
    // The total length decides for both labels, so they share one format: 3600 s shows no hours,
    // 3601 s does.
    const bool hours = ShowLength > 3600;
    Player.LabelTime1->setText(MsToTimeText(int64_t(std::lround(at * 1000)), false, hours));
    Player.LabelTime2->setText(MsToTimeText(int64_t(std::lround(ShowLength * 1000)), false, hours));
    if (TotalTime)
        TotalTime->setText(
            QString(CAPTION_WIZARD_EMPTY_TOTALTIME).replace(QLatin1String("%s"), Player.LabelTime2->text()));
    const bool playing = links.Playing && links.Playing();
    Player.ButtonPlay->setChecked(playing);
    Player.ButtonPlay->setIcon(
        Player.ButtonPlay->style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // During a drag the user's position stands. Otherwise signals are blocked, so that following
    // the playback is not taken for a change of the bar.
    if (!MovingTrackBar && links.BarPosition) {
        const QSignalBlocker quiet(Player.TrackBar);
        Player.TrackBar->setValue(links.BarPosition());
    }
    // A show paused midway has its bar above the minimum and keeps its frame in view; one standing
    // at the start gets the still and the big button back.
    const bool still = !playing && Player.TrackBar->value() <= Player.TrackBar->minimum();
    Player.Image32Preview->setVisible(still);
    Player.ButtonBigPlay->setVisible(still);
}

// Moving is captured by reference and has to outlive the connections, which end with Context or
// the bar.
void ConnectWizardPlayerBar(const TWizardPlayerControls& Player, QObject* Context, bool& Moving,
                            std::function<void()> OnBegin) {
    QSlider* bar = Player.TrackBar;
    QObject::connect(bar, &QSlider::sliderPressed, Context, [&Moving, OnBegin] {
        Moving = true;
        if (WizardPreview().BarBegin) WizardPreview().BarBegin();
        if (OnBegin) OnBegin();
    });
    QObject::connect(bar, &QSlider::sliderMoved, Context, [](int Position) {
        if (WizardPreview().BarChange) WizardPreview().BarChange(Position);
    });
    QObject::connect(bar, &QSlider::sliderReleased, Context, [bar, &Moving] {
        // The final position is sent before BarEnd closes the drag. Moving is cleared last, so a
        // tick cannot move the bar back in between.
        if (WizardPreview().BarChange) WizardPreview().BarChange(bar->value());
        if (WizardPreview().BarEnd) WizardPreview().BarEnd();
        Moving = false;
    });
}

// Updating marks values set by code, so the edit's handler returns at once instead of writing
// back. Position -30 means 7.5 s and puts 8 in the edit; without the flag that 8 would push the
// slider to -32. False tells the caller there is nothing to apply.
bool WizardPaceBarMoved(const TWizardPaceControls& Pace, bool& Updating) {
    if (Updating) return false;
    if (WizardPreview().Pause) WizardPreview().Pause();
    Updating = true;
    Pace.EditSlideTime->setValue(WizardPace::SecondsOfBar(Pace.TrackBarSlideTime->value()));
    Updating = false;
    return true;
}

bool WizardPaceEdited(const TWizardPaceControls& Pace, bool& Updating) {
    if (Updating) return false;
    if (WizardPreview().Pause) WizardPreview().Pause();
    Updating = true;
    // The counterpart of WizardPaceBarMoved under the same flag, so the slider's rounding to whole
    // seconds does not overwrite a typed fraction such as 4.3.
    Pace.TrackBarSlideTime->setValue(WizardPace::BarOfSeconds(Pace.EditSlideTime->value()));
    Updating = false;
    return true;
}

// A negative DefaultSlideTime means not yet known; it is worked out once, and the result tells
// whether this call did so. The maps are rebuilt each time and must be taken before a pace is
// applied, or changed lengths would count as the generated ones. With a default of 7 s, slides of
// 7 and 9 s keep differences of 0 and 2, so a pace of 4 gives 4 and 6.
bool WizardCalcDefaultTimes(double& DefaultSlideTime, const TSlideContainer& Template,
                            const TSlideContainer* Show, WizardPace::TMaps& Maps,
                            const TWizardPaceControls& Pace, bool& Updating) {
    bool now = false;
    if (DefaultSlideTime < 0) {
        std::vector<double> lengths;
        for (const WizardPace::TSlideTiming& t : WizardPace::TimingsOf(Template))
            lengths.push_back(t.Length);
        DefaultSlideTime = WizardPace::DefaultSlideTime(lengths);
        now = true;
    }
    Maps = Show ? WizardPace::MapsOf(WizardPace::TimingsOf(*Show), DefaultSlideTime) : WizardPace::TMaps();
    // Later calls leave the controls alone, so a pace the user has picked survives another
    // generation. Updating keeps the handlers from treating these values as the user's.
    if (now) {
        Updating = true;
        Pace.EditSlideTime->setValue(DefaultSlideTime);
        Pace.TrackBarSlideTime->setValue(WizardPace::BarOfSeconds(DefaultSlideTime));
        Updating = false;
    }
    return now;
}

void WizardApplyPace(const TWizardPaceControls& Pace, const WizardPace::TMaps& Maps, TSlideContainer& Show,
                     const std::function<void()>& LayTracks) {
    WizardPace::ApplyToShow(Pace.EditSlideTime->value(), Maps, Show);
    // LayTracks runs before the lock is taken here, and the slide times are updated after it.
    if (LayTracks) {
        LayTracks();
        Show.beginLock();
        Show.updateSlideTime();
        Show.endLock();
    }
    // Notified and woken last, when the new lengths are in place.
    if (WizardPreview().SlidesChanged) WizardPreview().SlidesChanged();
    WakeRenderThreads();
}
