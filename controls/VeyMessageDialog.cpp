/*
 * Turns a flag word and a text into a modal box and returns the code of the button that closed it.
 * ShowMessageBox decodes the flags, settles the caption and has BuildMessageForm measure the text,
 * fix the window size and create the children, then runs the dialog. The same layout routine
 * serves measuring and painting, so the lines break alike in both. Button widths and the main form
 * are kept in file-wide variables shared by all boxes.
 */
#include "VeyMessageDialog.h"
#include "ButtonKeys.h"

#include "InterfaceTexts.h"
#include "Numbers.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Caption width plus 8 px per kind, measured the first time the kind is laid
// out and kept for the run, also across a change of language.
std::array<int, mbCount> gButtonWidths{};
// A QPointer turns null when the form is destroyed, so a box shown after that falls back to the
// application title.
QPointer<QWidget> gMainForm;

// Drops the mnemonic marks, which are not drawn as characters: "&Yes" is measured and copied as
// "Yes".
QString plainCaption(const QString& caption) {
    QString text = caption;
    return text.remove(QLatin1Char('&'));
}

QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

QString typeCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return CAPTION_DLG_WARNING;
    case mtError:
        return CAPTION_DLG_ERROR;
    case mtInformation:
        return CAPTION_DLG_INFORMATION;
    case mtConfirmation:
        return CAPTION_DLG_CONFIRM;
    case mtCustom:
        break;
    }
    return applicationTitle();
}

// The default branch serves mtConfirmation; mtCustom does not get this far, since BuildMessageForm
// creates no icon for it.
QStyle::StandardPixmap typeIcon(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

// The message laid out in lines at most Width wide, one layout per line of
// the text: wrapped at words, and anywhere inside a word too long for a line
// (a path), so that no word makes the box wider than its lines. Returns the
// size the lines take.
QSize layOutMessage(const QString& Text, const QFont& Font, int Width, Qt::LayoutDirection Direction,
                    std::vector<std::unique_ptr<QTextLayout>>* Layouts = nullptr) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Direction);
    // The top runs on across the paragraphs, so all the layouts share one origin and can be drawn
    // at the same point.
    qreal top = 0, widest = 0;
    for (const QString& paragraph : Text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, Font);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(Width);
            line.setPosition(QPointF(0, top));
            top += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout->endLayout();
        if (Layouts) Layouts->push_back(std::move(layout));
    }
    // Rounded up, because the label is made exactly this wide: at 61 px a line of 61.2 px would
    // wrap once more when painted, at 62 it fits.
    return {int(std::ceil(widest)), int(std::ceil(top))};
}

// The message's label: it draws its text as layOutMessage lays it out,
// centred vertically; the text taller than the label is cut at its bottom.
class TMessageText : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Lays the text out again at the label's width, which BuildMessageForm took from the measured
    // lines. The max keeps a text taller than the label starting at its top; a 16 px line in a 32
    // px label starts at 8.
    void paintEvent(QPaintEvent*) override {
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        const QSize size = layOutMessage(text(), font(), width(), layoutDirection(), &layouts);
        QPainter painter(this);
        painter.setClipRect(rect());
        painter.setPen(palette().color(foregroundRole()));
        const QPointF at(0, std::max(0, (height() - size.height()) / 2));
        for (const auto& layout : layouts)
            layout->draw(&painter, at);
    }
};

} // namespace

// The icon is the high half of the low byte: 0x34 gives 0x30, a warning. Without a known icon
// value the box is mtCustom, which has no icon.
TMsgDlgType MsgDlgTypeOfFlags(int Flags) {
    switch (Flags & 0xF0) {
    case MB_ICONWARNING:
        return mtWarning;
    case MB_ICONERROR:
        return mtError;
    case MB_ICONINFORMATION:
        return mtInformation;
    case MB_ICONQUESTION:
        return mtConfirmation;
    default:
        return mtCustom;
    }
}

// The buttons are the low half of the low byte: 0x34 gives 4, Yes and No. MB_OK and unknown values
// share the default branch, so a box from flags has at least one button.
TMsgDlgButtons MsgDlgButtonsOfFlags(int Flags) {
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        return BtnSet(mbOK) | BtnSet(mbCancel);
    case MB_ABORTRETRYIGNORE:
        return BtnSet(mbAbort) | BtnSet(mbRetry) | BtnSet(mbIgnore);
    case MB_YESNOCANCEL:
        return BtnSet(mbYes) | BtnSet(mbNo) | BtnSet(mbCancel);
    case MB_YESNO:
        return BtnSet(mbYes) | BtnSet(mbNo);
    case MB_RETRYCANCEL:
        return BtnSet(mbRetry) | BtnSet(mbCancel);
    default:
        return BtnSet(mbOK);
    }
}

// The list order is the priority: Abort, Retry, Ignore gives Retry, and Yes, No, Cancel gives Yes.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons Buttons) {
    for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
        if (Buttons & BtnSet(b)) return b;
    return mbCount;
}

// With Yes and No alone, No takes the part of Cancel; a lone OK is both default and cancel button.
// Abort, Retry, Ignore has none of the three and gives mbCount.
TMsgDlgBtn CancelButtonOf(TMsgDlgButtons Buttons) {
    for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (Buttons & BtnSet(b)) return b;
    return mbCount;
}

// Indexed by TMsgDlgBtn, so the table must follow the enum's order: mbOK is 2 and results[2] is 1,
// IDOK. The 0 belongs to mbHelp and means that a click does not end the dialog.
int ModalResultOf(TMsgDlgBtn Kind) {
    static constexpr std::array<int, mbCount> results{6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0, 11};
    return Kind < mbCount ? results[Kind] : 0;
}

QString ButtonCaptionOf(TMsgDlgBtn Kind) {
    switch (Kind) {
    case mbYes:
        return CAPTION_DLG_YES;
    case mbNo:
        return CAPTION_DLG_NO;
    case mbOK:
        return CAPTION_DLG_OK;
    case mbCancel:
        return CAPTION_DLG_CANCEL;
    case mbAbort:
        return CAPTION_DLG_ABORT;
    case mbRetry:
        return CAPTION_DLG_RETRY;
    case mbIgnore:
        return CAPTION_DLG_IGNORE;
    case mbAll:
        return CAPTION_DLG_ALL;
    case mbNoToAll:
        return CAPTION_DLG_NOTOALL;
    case mbYesToAll:
        return CAPTION_DLG_YESTOALL;
    case mbHelp:
        return CAPTION_DLG_HELP;
    case mbClose:
        return CAPTION_DLG_CLOSE;
    case mbCount:
        break;
    }
    return {};
}

// These become the buttons' object names, by which ClipboardText finds them whatever the language
// of the captions. The order must follow the enum here too.
QString ButtonNameOf(TMsgDlgBtn Kind) {
    static const std::array<const char*, mbCount> names{"Yes",     "No",       "OK",     "Cancel",
                                                        "Abort",   "Retry",    "Ignore", "All",
                                                        "NoToAll", "YesToAll", "Help",   "Close"};
    return Kind < mbCount ? QString::fromLatin1(names[Kind]) : QString();
}

void SetMessageBoxMainForm(QWidget* Form) {
    gMainForm = Form;
}

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent) {
    KeepButtonKeys(this);
}

// QDialog's own reject() would end with 0, which is no ID code; the close box comes through here
// and gives 2, even when the set has no Cancel button.
void TMessageForm::reject() {
    done(IDCANCEL);
}

// Title, message and button captions stand between lines of 27 dashes. The buttons are looked up
// by kind, so they come in their order on screen, each followed by three spaces.
QString TMessageForm::ClipboardText() const {
    const QString divider = QString(27, QLatin1Char('-')) + QStringLiteral("\r\n");
    QString buttons;
    for (int kind = 0; kind < mbCount; ++kind)
        if (auto* b = findChild<QPushButton*>(ButtonNameOf(TMsgDlgBtn(kind)), Qt::FindDirectChildrenOnly))
            buttons += plainCaption(b->text()) + QStringLiteral("   ");
    return divider + windowTitle() + QStringLiteral("\r\n") + divider +
           (Message ? Message->text() : QString()) + QStringLiteral("\r\n") + divider + buttons +
           QStringLiteral("\r\n") + divider;
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button the user tabbed to, whose frame shows the
    // focus, or else the default button (KeepButtonKeys).
    const int key = event->key();
    // Handled before QDialog sees it, since the base class would call reject() and close even a
    // box without a cancel button. Clicking the button gives that button's own result: Esc on a
    // Yes/No box returns 7.
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (CancelButton) CancelButton->click(); // without one, Esc does nothing
        return;
    }
    if (key == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        QApplication::clipboard()->setText(ClipboardText());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Measures everything first, because the fixed window size and the child positions depend on the
// text and the widest button. A DefaultButton that is not in Buttons, mbCount included, leaves the
// form without one.
TMessageForm* BuildMessageForm(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               const QString& Caption, TMsgDlgBtn DefaultButton) {
    auto* form = new TMessageForm();
    // Direction and font must be set before measuring, as the layout below reads both from the
    // form.
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
    form->setFont(QApplication::font("QMessageBox"));
    const QFontMetrics fm(form->font());

    // Dialog units of the form's font.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average letter width; horizontal units are quarters of it, vertical ones eighths of the
    // line height. With dux 6 and duy 16: hm 18, vm 22, hs 19, vs 24, bw 87, bh 29, bs 6.
    const int dux = fm.horizontalAdvance(letters) / 52;
    const int duy = fm.height();
    const int hm = MulDiv(8, dux, 4) + 6;
    const int vm = MulDiv(8, duy, 8) + 6;
    const int hs = MulDiv(10, dux, 4) + 4;
    const int vs = MulDiv(10, duy, 8) + 4;
    int bw = MulDiv(50, dux, 4) + 12;
    const int bh = MulDiv(14, duy, 8) + 1;
    const int bs = MulDiv(4, dux, 4);
    int count = 0;
    for (int kind = 0; kind < mbCount; ++kind) {
        if (!(Buttons & BtnSet(TMsgDlgBtn(kind)))) continue;
        ++count;
        if (gButtonWidths[kind] == 0)
            gButtonWidths[kind] = fm.horizontalAdvance(plainCaption(ButtonCaptionOf(TMsgDlgBtn(kind)))) + 8;
        // One width for the whole row, so a single long caption widens each button.
        bw = std::max(bw, gButtonWidths[kind]);
    }

    // Explicit line breaks stay; a line longer than 400 px wraps at words, a
    // word longer than that anywhere. The box stays within its screen: a text
    // too tall for it takes the screen's width, and what still does not fit
    // is cut (Ctrl+C copies it whole).
    QString text = Text;
    // The pairs go first; otherwise "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool hasIcon = DlgType != mtCustom;
    QRect screen(0, 0, 1024, 768);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->availableGeometry();
    // The window frame, which the client size below does not hold.
    constexpr int kFrameWidth = 16, kFrameHeight = 48;
    const int chromeWidth = 2 * hm + (hasIcon ? 32 + hs : 0) + kFrameWidth;
    const int chromeHeight = bh + vs + 2 * vm + kFrameHeight;
    // With the sizes above, an icon and a 1024 x 768 screen, the chrome takes 103 x 145 and leaves
    // 921 x 623 for the text. The lower bounds keep room for 100 px and one line on a tiny screen.
    const int roomWidth = std::max(100, screen.width() - chromeWidth);
    const int roomHeight = std::max(duy, screen.height() - chromeHeight);
    QSize textSize = layOutMessage(text, form->font(), std::min(400, roomWidth), form->layoutDirection());
    if (textSize.height() > roomHeight && roomWidth > 400)
        textSize = layOutMessage(text, form->font(), roomWidth, form->layoutDirection());
    const int tw = textSize.width();
    const int th = std::min(textSize.height(), roomHeight);
    const int iconTextWidth = hasIcon ? tw + 32 + hs : tw;
    const int iconTextHeight = hasIcon ? std::max(th, 32) : th;
    // Two buttons of 87 with a gap of 6 take 180. Without buttons the formula would give a
    // negative gap, hence the test.
    const int groupWidth = count > 0 ? count * bw + (count - 1) * bs : 0;
    // A text 200 wide with an icon takes 251, more than the 180 of the buttons, so the client is
    // 36 + 251 = 287 wide.
    const int clientWidth = 2 * hm + std::max(iconTextWidth, groupWidth);
    const int clientHeight = iconTextHeight + bh + vs + 2 * vm;
    form->setFixedSize(clientWidth, clientHeight);

    if (DlgType == mtCustom)
        form->setWindowTitle(applicationTitle());
    else
        form->setWindowTitle(Caption.isEmpty() ? typeCaption(DlgType) : Caption);

    if (hasIcon) {
        auto* image = new QLabel(form);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(form->style()->standardIcon(typeIcon(DlgType), nullptr, form).pixmap(32, 32));
        image->setGeometry(hm, vm, 32, 32);
    }
    form->Message = new TMessageText(text, form);
    form->Message->setObjectName(QStringLiteral("Message"));
    form->Message->setTextFormat(Qt::PlainText);
    form->Message->setWordWrap(true);
    form->Message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    int left = hm + iconTextWidth - tw;
    if (form->layoutDirection() == Qt::RightToLeft) left = clientWidth - left - tw;
    form->Message->setGeometry(left, vm, tw, std::max(th, 32));

    // The row ends at the right margin: 287 - 180 - 18 = 89, and the second button ends at 269, 18
    // short of the edge.
    int x = clientWidth - groupWidth - hm;
    const int y = iconTextHeight + vm + vs;
    // Must select the same kinds as the counting loop above, or the row would not fit groupWidth.
    for (int kind = 0; kind < mbCount; ++kind) {
        const auto btn = TMsgDlgBtn(kind);
        if (!(Buttons & BtnSet(btn))) continue;
        auto* button = new QPushButton(ButtonCaptionOf(btn), form);
        button->setObjectName(ButtonNameOf(btn));
        button->setGeometry(x, y, bw, bh);
        const int result = ModalResultOf(btn);
        // Help keeps the dialog open, as its modal result is none.
        if (result != 0)
            QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
        if (btn == DefaultButton) {
            button->setDefault(true);
            form->DefaultButton = button;
        }
        if (btn == CancelButtonOf(Buttons)) form->CancelButton = button;
        x += bw + bs;
    }
    // Focus given to the form itself goes on to the default button.
    if (form->DefaultButton) form->setFocusProxy(form->DefaultButton);
    return form;
}

int ShowMessageBox(const QString& Text, int Flags, const QString& Caption) {
    const TMsgDlgType type = MsgDlgTypeOfFlags(Flags);
    const TMsgDlgButtons buttons = MsgDlgButtonsOfFlags(Flags);
    QString caption = Caption;
    // Settled before the box runs, as the box would then be the active window itself. If the
    // chosen window has an empty title, BuildMessageForm puts the type's caption in its place.
    if (caption.isEmpty()) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != gMainForm)
            caption = active->windowTitle();
        else if (gMainForm)
            caption = gMainForm->windowTitle();
        else
            caption = applicationTitle();
    }
    // The form has no parent, so this pointer owns it and deletes it with its children on return.
    std::unique_ptr<TMessageForm> form(
        BuildMessageForm(Text, type, buttons, caption, DefaultButtonOf(buttons)));
    // Centres the client area: on a 1024 x 768 area a 287 x 129 box goes to (511 - 143, 383 - 64)
    // = (368, 319).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    if (form->DefaultButton) form->DefaultButton->setFocus();
    return form->exec();
}
