/*
 * Shows two hint bubbles that fade in, stay and fade out by themselves. The Run functions create a
 * bubble on first use, place it and call ShowForm; from then on a timer drives ChangeShow, which
 * takes the opacity from the time elapsed. Time running out, a click or lost focus all end in
 * CloseHint, which only hides the window, so the same object serves the next showing.
 * TFindFacesHintTrigger starts the face hint from the mouse events of a picture.
 */
#include "WizardHints.h"

#include "ControlArt.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "SharedValues.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kDblClickHintCount = QStringLiteral("ShowHintWizardDblClick");
constexpr int kDblClickHintShowings = 3;

std::unique_ptr<TFormHintWizardDblClick> gHintDblClick;
std::unique_ptr<TFormHintWizardFindFaces> gHintFindFaces;
std::function<int64_t()> gHintClock;

// The default clock counts from its first call, so only differences between two readings mean
// anything. Changing the clock while a hint is showing would mix two time bases.
int64_t wizardHintNow() {
    if (gHintClock) return gHintClock();
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.elapsed();
}

// Both Run functions call this, but the static initialiser registers the routine once. Qt runs it
// while the application object is being destroyed; left to the global pointers, the widgets would
// outlive it.
void freeWizardHintsAtExit() {
    static const bool registered = [] {
        qAddPostRoutine(FreeWizardHints);
        return true;
    }();
    (void)registered;
}

} // namespace

// Opacity 0..255 at Ms after the start: rising until 800, full until 8200, falling until 9000. 400
// and 8600 both give 127.5, rounded to 128; times before 0 or after 9000 give 0.
int WizardHintOpacity(int64_t Ms) {
    if (Ms <= 800) return int(std::lround(double(std::max<int64_t>(Ms, 0)) / 800 * 255));
    if (Ms <= 8200) return 255;
    return int(std::lround(double(9000 - std::min<int64_t>(Ms, 9000)) / 800 * 255));
}

void SetWizardHintClock(std::function<int64_t()> Clock) {
    gHintClock = std::move(Clock);
}

TFormHintWizardBubble::TFormHintWizardBubble(const char* Name, const QString& Text, const char* Picture,
                                             int LeftPart, int RightPart, int TopPart, int BottomPart)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), FPicture(QLatin1String(Picture)),
      FLeftPart(LeftPart), FRightPart(RightPart), FTopPart(TopPart), FBottomPart(BottomPart) {
    setObjectName(QLatin1String(Name));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ImageBg = new QLabel(this);
    ImageBg->setObjectName(QStringLiteral("ImageBg"));
    LabelHint = new QLabel(Text, this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    QPalette pal = LabelHint->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    LabelHint->setPalette(pal);
    TimerChangeShow = new QTimer(this);
    TimerChangeShow->setInterval(5);
    connect(TimerChangeShow, &QTimer::timeout, this, &TFormHintWizardBubble::ChangeShow);
    TranslateForm(this, QStringLiteral("VERSION2300"));
    // Measured after the translation, because the derived constructors size the window from the
    // label.
    LabelHint->adjustSize();
}

void TFormHintWizardBubble::FitBubble(const QSize& WindowSize) {
    setFixedSize(WindowSize);
    // The picture fills the window but for a 4-pixel bottom margin.
    ImageBg->setGeometry(0, 0, WindowSize.width(), WindowSize.height() - 4);
    QImage bubble = ControlArt(FPicture);
    if (!bubble.isNull()) {
        ResizePicture9Slice(&bubble, FLeftPart, FRightPart, FTopPart, FBottomPart, ImageBg->width(),
                            ImageBg->height());
        ImageBg->setPixmap(QPixmap::fromImage(bubble));
    }
    LabelHint->raise();
}

// Also restarts a hint already on screen. The opacity is 0 before show, so the bubble does not
// flash up at full strength.
void TFormHintWizardBubble::ShowForm() {
    FHadFocus = false;
    FAlpha = 0;
    setWindowOpacity(0);
    FStartShowing = wizardHintNow();
    TimerChangeShow->start();
    show();
}

void TFormHintWizardBubble::CloseHint() {
    TimerChangeShow->stop();
    close();
}

void TFormHintWizardBubble::ChangeShow() {
    const int64_t t = wizardHintNow() - FStartShowing;
    FAlpha = WizardHintOpacity(t);
    setWindowOpacity(FAlpha / 255.0);
    if (t > 9000) CloseHint();
}

void TFormHintWizardBubble::mousePressEvent(QMouseEvent*) {
    CloseHint();
}

void TFormHintWizardBubble::changeEvent(QEvent* Event) {
    // Losing the focus it had closes the hint.
    if (Event->type() == QEvent::ActivationChange) {
        // The bubble opens without being activated, so being inactive at first must not close it;
        // only a loss after it was active does. The timer test keeps the deactivation caused by
        // closing from closing it again.
        if (isActiveWindow())
            FHadFocus = true;
        else if (FHadFocus && TimerChangeShow->isActive())
            CloseHint();
    }
    QWidget::changeEvent(Event);
}

TFormHintWizardDblClick::TFormHintWizardDblClick()
    : TFormHintWizardBubble("FormHintWizardDblClick",
                            QStringLiteral("Замените фото на слайде, используя\r\n"
                                           "двойной клик левой кнопкой мыши"),
                            "Wizard.HintDblClickBg", 42, 8, 8, 16) {
    // The tail takes the top 8 pixels.
    LabelHint->move(16, 18);
    // Leaves 16 pixels on either side of the text. A label of 200 x 30 gives a window of 232 x 66.
    FitBubble(QSize(LabelHint->width() + 32, LabelHint->height() + 36));
}

TFormHintWizardFindFaces::TFormHintWizardFindFaces()
    : TFormHintWizardBubble("FormHintWizardFindFaces",
                            QStringLiteral("Распознаём лица на фото для оптимального кадрирования"),
                            "Wizard.HintFindFacesBg", 8, 42, 16, 8) {
    LabelHint->move(14, 22);
    // QRect's right and bottom are the last pixels inside, hence the + 1: a 300 x 20 label gives
    // 330 x 54.
    FitBubble(QSize(LabelHint->geometry().right() + 1 + 16, LabelHint->geometry().bottom() + 1 + 12));
}

TFormHintWizardDblClick* FormHintWizardDblClick() {
    return gHintDblClick.get();
}

TFormHintWizardFindFaces* FormHintWizardFindFaces() {
    return gHintFindFaces.get();
}

bool RunHintWizardDblClick(QWidget* Strip) {
    // Every call is counted, shown or not, and a missing value counts as 0: calls one to three
    // show the hint, later ones return false.
    const int count = ReadSharedInteger(kDblClickHintCount).value_or(0) + 1;
    WriteSharedInteger(kDblClickHintCount, count);
    if (count > kDblClickHintShowings) return false;
    if (!gHintDblClick) {
        gHintDblClick = std::make_unique<TFormHintWizardDblClick>();
        freeWizardHintsAtExit();
    }
    if (Strip) gHintDblClick->move(Strip->mapToGlobal(QPoint(80, 24)));
    gHintDblClick->ShowForm();
    return true;
}

void RunHintWizardFindFaces(QWidget* Picture) {
    if (!gHintFindFaces) {
        gHintFindFaces = std::make_unique<TFormHintWizardFindFaces>();
        freeWizardHintsAtExit();
    }
    TFormHintWizardFindFaces& hint = *gHintFindFaces;
    if (Picture) {
        const QPoint tip = Picture->mapToGlobal(QPoint(Picture->width() / 2, Picture->height()));
        // Puts the bubble's right edge 28 pixels beyond the picture's centre and its top 2 below
        // the picture. With the tip at (520, 140) and a width of 330 it goes to (218, 142).
        hint.move(tip.x() - hint.width() + 28, tip.y() + 2);
    }
    hint.ShowForm();
}

// Pointers obtained earlier from the two accessors dangle after this; a later Run call creates a
// new bubble.
void FreeWizardHints() {
    gHintDblClick.reset();
    gHintFindFaces.reset();
}

TFindFacesHintTrigger::TFindFacesHintTrigger(QWidget* Picture) : QObject(Picture), FPicture(Picture) {
    TimerHelperForHints = new QTimer(this);
    TimerHelperForHints->setSingleShot(true);
    TimerHelperForHints->setInterval(1000);
    connect(TimerHelperForHints, &QTimer::timeout, this, [this] { RunHintWizardFindFaces(FPicture); });
    Picture->installEventFilter(this);
}

// Resting on the picture for a second shows the hint, and leaving earlier cancels it. A press
// shows it at once and stops the timer, which would otherwise restart the fade. The picture still
// receives its events.
bool TFindFacesHintTrigger::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FPicture) {
        switch (Event->type()) {
        case QEvent::Enter:
            TimerHelperForHints->start();
            break;
        case QEvent::Leave:
            TimerHelperForHints->stop();
            break;
        case QEvent::MouseButtonPress:
            TimerHelperForHints->stop();
            RunHintWizardFindFaces(FPicture);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
