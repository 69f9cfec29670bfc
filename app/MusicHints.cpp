/*
 * Teaches the user about music editing in steps, showing at most one hint each time music is
 * added. ShowAfterAddMusic tries the balloon first and falls through to two modal windows, while a
 * value in the settings key marks each hint as used before it appears. The balloon drives itself:
 * its Show event starts a clock, a timer repeatedly turns the elapsed time into an opacity, and
 * the end of the fade or a loss of focus closes and deletes it. The windows run through a
 * replaceable modal call, and the key is opened through a replaceable opener, so both can be
 * swapped without touching the sequence.
 */
#include "MusicHints.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "MainForm.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kHintEnds = 42; // the background's ends keep their width

// The balloon deletes itself on close, so it is tracked by a QPointer, which turns null at that
// moment instead of dangling. Qt defers that deletion, so a balloon just closed can still be found
// here until the event loop runs.
QPointer<TFormAfterAddMusicHint>& openMusicBalloon() {
    static QPointer<TFormAfterAddMusicHint> balloon;
    return balloon;
}

// The clock starts at the first call, which therefore returns about 1; only differences between
// two results carry meaning.
uint32_t musicHintTicks() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return uint32_t(clock.elapsed()) + 1; // 0 means "not yet activated"
}

QLabel* musicHintLabel(QWidget* Parent, const char* Name, const QString& Text, int PointSize, bool Bold) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QLatin1String(Name));
    QFont font = label->font();
    font.setPointSize(PointSize);
    font.setBold(Bold);
    label->setFont(font);
    return label;
}

QLabel* musicHintPicture(QWidget* Parent, const char* Name, const QString& Art) {
    auto* label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    const QImage picture = ControlArt(Art);
    // Without a picture the label stays empty but keeps its place in the layout, so the window
    // still opens.
    if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* musicHintButton(QWidget* Parent, const QString& Text) {
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(QStringLiteral("ButtonClose"));
    button->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    // Lets Enter press the button and so dismiss the window.
    button->setDefault(true);
    button->setMinimumSize(140, 36);
    return button;
}

// Records Value in the hints' key; false when the key cannot be opened or
// the value was there already.
enum class THintValue { Missing, Present, NoKey };
// Only the value's existence counts, never its content: a stored false also gives Present. The
// first call writes the value and returns Missing, the next one returns Present. If the write
// throws, the result is NoKey, so callers show nothing they could not record.
THintValue takeMusicHintValue(const QString& Value) {
    try {
        TRegistry reg;
        if (!MusicHints::KeyOpener()(&reg)) return THintValue::NoKey;
        if (reg.ValueExists(Value)) return THintValue::Present;
        reg.WriteBool(Value, true);
        return THintValue::Missing;
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("music hints: %1").arg(QString::fromUtf8(e.what())));
        return THintValue::NoKey;
    }
}

// Called before the modal window opens, because the default exec() blocks and the page would
// otherwise change only after the hint was dismissed.
void showMusicPage() {
    if (!MainForm) return;
    MainForm->SetActivePage(4);
    MainForm->PageControlMainChange();
}
} // namespace

// ---- the balloon -----------------------------------------------------------------------

TFormAfterAddMusicHint::TFormAfterAddMusicHint(QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormAfterAddMusicHint"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Nobody has to delete the balloon: close() is enough, whether it comes from the timer, a lost
    // focus or the window system.
    setAttribute(Qt::WA_DeleteOnClose);
    ImageBg = new QLabel(this);
    ImageBg->setObjectName(QStringLiteral("ImageBg"));
    LabelHint = musicHintLabel(this, "LabelHint",
                               QStringLiteral("Используйте режим \"Шкала времени\" для\r\nудобной "
                                              "синхронизации слайдов и музыки"),
                               10, false);
    LabelHint->setStyleSheet(QStringLiteral("color: white;"));
    LabelHint->setAlignment(Qt::AlignCenter);
    TimerAlphaBlend = new QTimer(this);
    TimerAlphaBlend->setObjectName(QStringLiteral("TimerAlphaBlend"));
    TimerAlphaBlend->setInterval(30);
    // One shot per step: TimerAlphaBlendTimer starts it again after each opacity change, so
    // leaving out that restart is what ends the fade.
    TimerAlphaBlend->setSingleShot(true);
    connect(TimerAlphaBlend, &QTimer::timeout, this, &TFormAfterAddMusicHint::TimerAlphaBlendTimer);
    // Comes before the label is measured, so a text replaced here still decides the balloon's
    // width.
    TranslateForm(this, QStringLiteral("VERSION2250"));
    // The balloon is as wide as its text and a margin; the background's ends
    // keep their shape, its middle stretches.
    LabelHint->adjustSize();
    QImage background = ControlArt(QStringLiteral("MusicHint.Balloon"));
    // 12 pixels on each side, matching the label's x position below: a label 200 wide gives a
    // balloon 224 wide.
    const int width = LabelHint->width() + 24;
    const int height = background.isNull() ? LabelHint->height() + 28 : background.height();
    if (!background.isNull()) {
        ResizePicture9Slice(&background, kHintEnds, kHintEnds, width, height);
        ImageBg->setPixmap(QPixmap::fromImage(background));
    }
    resize(width, height);
    ImageBg->setGeometry(0, 0, width, height);
    // The text sits above the pointer at the bottom of the background.
    LabelHint->move(12, (height - 10 - LabelHint->height()) / 2);
    // Starts invisible, so the balloon does not flash at full strength before the first timer
    // step.
    setWindowOpacity(0);
}

// Negative times count as 0. For example, 500 gives 127.5, rounded to 128; 3000 gives 255; 5750
// gives 250 / 1000 * 255, rounded to 64; 6000 still gives 0, and 6001 is the first to give -1.
int TFormAfterAddMusicHint::OpacityAt(int64_t Elapsed) {
    if (Elapsed <= 1000) return int(std::lround(double(std::max<int64_t>(Elapsed, 0)) / 1000 * 255));
    if (Elapsed <= 5000) return 255;
    if (Elapsed <= 6000) return int(std::lround(double(6000 - Elapsed) / 1000 * 255));
    return -1;
}

void TFormAfterAddMusicHint::activated() {
    // Only the first activation sets the clock; a later Show event must not restart the fade.
    if (StartAlphaTime != 0) return;
    StartAlphaTime = TickCount ? TickCount() : musicHintTicks();
    TimerAlphaBlend->start();
}

void TFormAfterAddMusicHint::TimerAlphaBlendTimer() {
    TimerAlphaBlend->stop();
    if (FClosing) return;
    const uint32_t now = TickCount ? TickCount() : musicHintTicks();
    // The subtraction is done in 32 unsigned bits before widening, so it survives a wrap of the
    // tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const int64_t elapsed = int64_t(now - StartAlphaTime);
    const int opacity = OpacityAt(elapsed);
    if (opacity < 0) {
        close();
        return;
    }
    setWindowOpacity(opacity / 255.0);
    TimerAlphaBlend->start();
}

bool TFormAfterAddMusicHint::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Show:
        // A tool window may never be activated where no window manager
        // runs: showing counts as the first activation.
        activated();
        break;
    case QEvent::WindowDeactivate:
        // Ignored until the clock has started. Deletion on close is deferred, so the object is
        // still alive for the base class call below.
        if (StartAlphaTime != 0) close();
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TFormAfterAddMusicHint::closeEvent(QCloseEvent* Event) {
    // Set before the timer stops, so a step that still arrives returns early and cannot start the
    // timer again.
    FClosing = true;
    TimerAlphaBlend->stop();
    QWidget::closeEvent(Event);
}

// ---- the two windows -------------------------------------------------------------------

TFormAfterAddMusic1::TFormAfterAddMusic1(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterAddMusic1"));
    setWindowTitle(QStringLiteral("Музыка"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ImageInfo = musicHintPicture(this, "ImageInfo", QStringLiteral("MusicHint.Cut"));
    LabelTitle = musicHintLabel(this, "LabelTitle", QStringLiteral("Обрезка музыки"), 14, true);
    LabelSubTitle = musicHintLabel(
        this, "LabelSubTitle",
        QStringLiteral("Чтобы обрезать музыкальные файлы, нажмите\r\nна иконку \"Ножницы\""), 10, false);
    LabelSubTitle->setWordWrap(true);
    ButtonClose = musicHintButton(this, QStringLiteral("Понятно"));
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(ImageInfo);
    layout->addWidget(LabelTitle, 0, Qt::AlignHCenter);
    // The stretch of 1 gives this label the spare height when the window grows.
    layout->addWidget(LabelSubTitle, 1);
    layout->addWidget(ButtonClose, 0, Qt::AlignHCenter);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelSubTitle->setAlignment(Qt::AlignCenter);
    TranslateForm(this, QStringLiteral("VERSION1470"));
    setMinimumSize(380, 300);
    resize(420, 320);
    ApplySkinIfAny(this);
}

TFormAfterAddMusic2::TFormAfterAddMusic2(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterAddMusic2"));
    setWindowTitle(QStringLiteral("Музыка"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ImageInfo = musicHintPicture(this, "ImageInfo", QStringLiteral("MusicHint.Volume"));
    LabelTitle = musicHintLabel(this, "LabelTitle", QStringLiteral("Точки громкости"), 14, true);
    sLabel1 =
        musicHintLabel(this, "sLabel1",
                       QStringLiteral("Хотите понизить громкость музыки в нужных местах?\r\nИспользуйте "
                                      "точки громкости в режиме \"Шкала времени\"."),
                       10, false);
    LabelSubTitle =
        musicHintLabel(this, "LabelSubTitle",
                       QStringLiteral("Кликните правой клавишей мыши на шкалу\r\nвремени и выберите "
                                      "\"Добавить точку громкости\""),
                       10, true);
    ImageCenter = new QLabel(this);
    ImageCenter->setObjectName(QStringLiteral("ImageCenter"));
    ImageCenter->setAlignment(Qt::AlignCenter);
    const QString file = GetLangImagesPath() + QStringLiteral("AfterMusic.png");
    if (QFileInfo::exists(file)) {
        const QImage picture(file);
        // A file that exists but cannot be decoded gives a null image and leaves the label empty.
        if (!picture.isNull()) ImageCenter->setPixmap(QPixmap::fromImage(picture));
    }
    ImageHint = musicHintPicture(this, "ImageHint", QStringLiteral("MusicHint.Pointer"));
    ButtonClose = musicHintButton(this, QStringLiteral("Закрыть"));
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    for (QLabel* label : {LabelTitle, sLabel1, LabelSubTitle})
        label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(ImageInfo);
    layout->addWidget(LabelTitle, 0, Qt::AlignHCenter);
    layout->addWidget(sLabel1);
    // The pointer sits right beside the menu hint, the pair centred.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ImageHint);
    row->addWidget(LabelSubTitle);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(ImageCenter, 1);
    layout->addWidget(ButtonClose, 0, Qt::AlignHCenter);
    TranslateForm(this, QStringLiteral("VERSION1470"));
    setMinimumSize(520, 480);
    resize(560, 520);
    ApplySkinIfAny(this);
}

// ---- showing them ----------------------------------------------------------------------

std::function<bool(TRegistry*)>& MusicHints::KeyOpener() {
    static std::function<bool(TRegistry*)> opener = [](TRegistry* Reg) { return OpenSharedSettingsKey(Reg); };
    return opener;
}

std::function<void(QDialog&)>& MusicHints::ModalShow() {
    static std::function<void(QDialog&)> show = [](QDialog& Dialog) { Dialog.exec(); };
    return show;
}

TFormAfterAddMusicHint* MusicHints::OpenBalloon() {
    return openMusicBalloon().data();
}

bool ShowAfterAddMusicHint() {
    try {
        // The hint is used up here, before the button is checked: if the timeline mode is already
        // on, the balloon is not offered again.
        if (takeMusicHintValue(QStringLiteral("ShowFirstAddMusicHint")) != THintValue::Missing) return false;
        TImageButton* button = MainForm ? MainForm->ButtonModeTimeLine2 : nullptr;
        if (!button || button->Down() || openMusicBalloon()) return false;
        auto* balloon = new TFormAfterAddMusicHint(MainForm);
        // Stored before show(), so OpenBalloon() already finds it while the Show event is handled.
        openMusicBalloon() = balloon;
        const QPoint top = button->mapToGlobal(QPoint(button->width() / 2, 0));
        // Puts the point 22 pixels from the balloon's left edge over the middle of the button,
        // with its bottom at the button's top: for a top centre at (500, 300) and a height of 70,
        // it moves to (478, 230).
        balloon->move(top.x() - 22, top.y() - balloon->height());
        balloon->show();
        return true;
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("music hint: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// With a working key and the balloon able to show, the first call shows the balloon, the second
// the cutting window, the third the volume window and later ones nothing. If the balloon is held
// back, the same call goes on to the cutting window.
void ShowAfterAddMusic() {
    if (ShowAfterAddMusicHint()) return;
    // Prefers the window the user is working in, so the modal hint opens over it; the host window
    // is the fallback.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainForm;
    switch (takeMusicHintValue(QStringLiteral("ShowFirstAddMusic1"))) {
    // Without the key nothing can be remembered, and a window shown anyway would return with each
    // added track.
    case THintValue::NoKey:
        return;
    case THintValue::Missing: {
        showMusicPage();
        TFormAfterAddMusic1 hint(owner);
        // The dialog lives on the stack, so a replacement for the modal call must finish with it
        // before returning and keep no reference.
        MusicHints::ModalShow()(hint);
        return;
    }
    case THintValue::Present:
        break;
    }
    // Reached only when the cutting window was recorded by an earlier call, so the two windows
    // never follow each other in one call.
    if (takeMusicHintValue(QStringLiteral("ShowFirstAddMusic2")) != THintValue::Missing) return;
    showMusicPage();
    TFormAfterAddMusic2 hint(owner);
    MusicHints::ModalShow()(hint);
}
