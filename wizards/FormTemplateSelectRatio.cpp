/*
 * Asks which frame proportion to use, in a frameless window with up to three checkable buttons.
 * The constructor measures the height with all three buttons in place; LoadSupportRatios then
 * hides the unsupported ones and shrinks the window from that measure, so it belongs before the
 * first show, which chooses the first button not hidden. Mouse press, click and first show all end
 * in SelectRatioButton, which turns the button's tag into SelectedRatio. Apply ends the dialog
 * with 1, every way of cancelling with 2. One event filter serves both the early choice on the
 * buttons and the dragging of the window.
 */
#include "FormTemplateSelectRatio.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "Localization.h"
#include "VeyCommandButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Height and gap serve both the layout and LoadSupportRatios, which takes 64 + 8 = 72 pixels off
// for a hidden button.
constexpr int kRatioButtonHeight = 64;
constexpr int kRatioButtonGap = 8;

// The object name goes into an id selector, such as "#PanelClient { ... }", so the background
// stays on the panel and does not spread to the widgets inside it.
QWidget* selectRatioPanel(QWidget* parent, const char* name, const QString& style) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(QLatin1String(name), style));
    return panel;
}

} // namespace

TFormTemplateSelectRatio::TFormTemplateSelectRatio(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormTemplateSelectRatio"));
    setWindowTitle(QStringLiteral("Выберите пропорции для своего проекта:"));
    // The grey frame around the light panel.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TFormTemplateSelectRatio { background: #9B9B9B; }"));
    auto* frame = new QVBoxLayout(this);
    // One pixel of the dialog's own grey stays uncovered on each side and serves as the border a
    // frameless window lacks.
    frame->setContentsMargins(1, 1, 1, 1);
    QWidget* client = selectRatioPanel(this, "PanelClient", QStringLiteral("background: #EBEBEB;"));
    frame->addWidget(client);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    LabelTitle = new QLabel(windowTitle(), client);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont titleFont = LabelTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    titleFont.setBold(true);
    LabelTitle->setFont(titleFont);
    column->addWidget(LabelTitle);

    FPanelButtons = selectRatioPanel(client, "PanelButtons", QStringLiteral("background: #F5F5F5;"));
    auto* buttons = new QVBoxLayout(FPanelButtons);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(kRatioButtonGap);
    // The tag is what ties a button to its ratio: SelectRatioButton reads it back and
    // RatioNameForTag translates it, so tags and that switch must change together.
    auto makeButton = [this, buttons](const char* name, int tag, const QString& caption, const QString& hint,
                                      const char* picture) {
        auto* b = new TVeyCommandButton(FPanelButtons);
        b->setObjectName(QLatin1String(name));
        b->setProperty("tag", tag);
        b->setText(caption);
        b->CommandLinkHint = hint;
        b->ImageAlignment = TVeyCommandButton::iaLeft;
        b->ImageMargins = QMargins(8, 0, 8, 0);
        b->setIconSize(QSize(45, 45));
        const QImage art = ControlArt(QLatin1String(picture));
        if (!art.isNull()) b->setIcon(QIcon(QPixmap::fromImage(art)));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(kRatioButtonHeight);
        b->installEventFilter(this);
        // The click is needed besides the press filter. It covers the keyboard, and since a
        // checkable button flips its own state on a click, selecting again puts the check back on
        // a button that was already chosen.
        connect(b, &QPushButton::clicked, this, [this, b] { SelectRatioButton(b); });
        buttons->addWidget(b);
        return b;
    };
    ButtonRatio16_9 =
        makeButton("ButtonRatio16_9", 0, QStringLiteral("Горизонтальный"),
                   QStringLiteral("Подходит для видеохостингов YouTube, Rutube и др."), "Wizard.Ratio16x9");
    ButtonRatio9_16 = makeButton("ButtonRatio9_16", 1, QStringLiteral("Вертикальный"),
                                 QStringLiteral("Подходит для сторис и reels"), "Wizard.Ratio9x16");
    ButtonRatio1_1 = makeButton("ButtonRatio1_1", 2, QStringLiteral("Квадратный"),
                                QStringLiteral("Подходит для поста в соц сетях"), "Wizard.Ratio1x1");
    column->addWidget(FPanelButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    ButtonApply = new QPushButton(QStringLiteral("Применить"), client);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonApply->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), client);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ButtonApply, ButtonCancel}) {
        b->setMinimumSize(100, 30);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    column->addLayout(bottom);
    connect(ButtonApply, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });

    // A press on the bare dialog, either panel or the title can start a drag; the buttons have the
    // filter already and take another branch in it.
    for (QWidget* w : {static_cast<QWidget*>(this), client, FPanelButtons, static_cast<QWidget*>(LabelTitle)})
        w->installEventFilter(this);

    TranslateForm(this, QStringLiteral("VERSION2500"));
    ApplySkinIfAny(this);
    // Measured last, because the width depends on the translated texts and on the fonts in force
    // by then.
    fitWidth();
}

// Tag 0, a missing tag property (read as 0) and any unknown tag give the empty name, which stands
// for 16:9.
QString TFormTemplateSelectRatio::RatioNameForTag(int Tag) {
    switch (Tag) {
    case 1:
        return QStringLiteral("9-16");
    case 2:
        return QStringLiteral("1-1");
    default:
        return {};
    }
}

void TFormTemplateSelectRatio::fitWidth() {
    // As wide as the title, the widest hint beside its picture, or three
    // Apply buttons, whichever is the most.
    int w = QFontMetrics(LabelTitle->font()).horizontalAdvance(LabelTitle->text()) + 64;
    // A hint 300 pixels wide asks for 492 here; the widest of the three counts, even if its button
    // is hidden later.
    for (TVeyCommandButton* b : {ButtonRatio16_9, ButtonRatio9_16, ButtonRatio1_1})
        w = std::max(w, QFontMetrics(b->CommandLinkFont).horizontalAdvance(b->CommandLinkHint) + 192);
    // The button's natural width counts, not its minimum of 100: a size hint of 110 asks for 352.
    w = std::max(w, int(std::lround(ButtonApply->sizeHint().width() * 3.2)));
    setFixedWidth(w);
    adjustSize();
    // Taken while all three buttons still count in the layout; LoadSupportRatios subtracts from
    // it.
    FFullHeight = height();
}

// Ratios is searched as plain text, so the order of its entries does not matter. With DefSupport
// false and "9-16,1-1" the 16:9 button is hidden and the other two stay.
void TFormTemplateSelectRatio::LoadSupportRatios(bool DefSupport, const QString& Ratios) {
    ButtonRatio16_9->setVisible(Ratios.contains(QLatin1String("16-9")) || DefSupport);
    ButtonRatio1_1->setVisible(Ratios.contains(QLatin1String("1-1")));
    ButtonRatio9_16->setVisible(Ratios.contains(QLatin1String("9-16")));
    // Each hidden button gives its height back.
    int hidden = 0;
    // isHidden() tells the button's own flag. isVisible() would be false for all three as long as
    // the dialog itself is not on screen.
    for (TVeyCommandButton* b : {ButtonRatio16_9, ButtonRatio9_16, ButtonRatio1_1})
        hidden += b->isHidden() ? 1 : 0;
    // Counted from the stored full height and not the current one, so repeated calls do not add
    // up: one hidden button takes off 72 pixels, two take off 144.
    setFixedHeight(FFullHeight - hidden * (kRatioButtonHeight + kRatioButtonGap));
}

// Exactly one button ends up checked. setChecked() does not emit clicked, so this does not call
// itself again.
void TFormTemplateSelectRatio::SelectRatioButton(TVeyCommandButton* Button) {
    SelectedRatio = RatioNameForTag(Button->property("tag").toInt());
    for (TVeyCommandButton* b : {ButtonRatio16_9, ButtonRatio9_16, ButtonRatio1_1})
        b->setChecked(b == Button);
}

void TFormTemplateSelectRatio::showEvent(QShowEvent* Event) {
    SelectedRatio.clear();
    QDialog::showEvent(Event);
    // Offscreen and some window managers never activate a dialog: the first
    // show makes the choice as well, so one proportion is always chosen.
    if (FIsFirstActivate) {
        FIsFirstActivate = false;
        // The order of the list decides: with 16:9 hidden and both others showing, 9:16 is chosen.
        for (TVeyCommandButton* b : {ButtonRatio16_9, ButtonRatio9_16, ButtonRatio1_1})
            if (!b->isHidden()) {
                SelectRatioButton(b);
                break;
            }
    }
}

// The base class would answer 0 here; 2 makes Escape the same answer as the Cancel button.
void TFormTemplateSelectRatio::reject() {
    done(2);
}

bool TFormTemplateSelectRatio::eventFilter(QObject* Watched, QEvent* Event) {
    // A proportion button takes its choice on the press already.
    if (auto* b = qobject_cast<TVeyCommandButton*>(Watched)) {
        if (Event->type() == QEvent::MouseButtonPress) SelectRatioButton(b);
        // The event is passed on, so the button still shows itself pressed and sends its click.
        return false;
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(Event);
        if (me->button() == Qt::LeftButton) {
            // The window's place and the cursor's place are stored as a pair; later moves are
            // worked out from these two and not from the previous move.
            FIsTitleMoving = true;
            FTitleStartFormPoint = pos();
            FTitleStartMovingPoint = me->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove:
        if (FIsTitleMoving) {
            auto* me = static_cast<QMouseEvent*>(Event);
            // Global positions are used because local ones shift along with the window. A window
            // at (200, 100) pressed at (250, 120) and dragged to (280, 150) moves to (230, 130).
            move(FTitleStartFormPoint + me->globalPosition().toPoint() - FTitleStartMovingPoint);
        }
        break;
    case QEvent::MouseButtonRelease:
        FIsTitleMoving = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}
