/*
 * Builds and runs three modal feedback windows over one base class, which gives them dragging and
 * comment boxes that hide behind a hint. Mouse and focus events reach the windows through event
 * filters: a derived filter takes its own widgets first and hands the rest to the base. Sending
 * starts a background post and ends the window with 1, while closing ends it with 2. The rating
 * offer first consults the gateway address, the active template, the user's stored ratings and a
 * counter in the shared settings, and afterwards writes the outcome back. The wish and the survey
 * share a simpler modal runner.
 */
#include "DlgFeedback.h"

#include "ControlArt.h"
#include "FeedbackPosts.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TrackingSDK.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

#include <cmath>

namespace {

// Empties itself when the window is destroyed, by this code or by its owner, so a non-null value
// means that a rating window still exists.
QPointer<TFormRateTemplate> gRateForm;

// The three windows lay out their controls from this width; only the rating window may grow wider,
// for a long subtitle.
constexpr int kFeedbackWidth = 460;
// Counted in UTF-16 units, as QString does, so a character outside the basic plane uses two.
constexpr int kMaxComment = 2048;

// Drops carriage returns from the prepared text, leaving line feeds as the only line breaks a
// label gets.
QString feedbackLines(QString text) {
    return PrepareLangText(text).remove(QLatin1Char('\r'));
}

// An address of nothing but spaces counts as missing. Both modal runners ask this before they
// build a window.
bool gateMissing() {
    return WebLink(TWebLink::FeedbackGate).trimmed().isEmpty();
}

// Makes a centred, wrapping label with a margin of 16 pixels on each side, so 428 wide. The bold
// form is also a fifth larger: a 10 point font becomes 12.
QLabel* label(const QString& text, QWidget* parent, int y, int h, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
    }
    l->setGeometry(16, y, kFeedbackWidth - 32, h);
    return l;
}

// The caller still has to place the button and set its OnClick.
TImageButton* button(const QString& text, QWidget* parent) {
    auto* b = new TImageButton(parent);
    DressImageButton(*b);
    b->SetText(text);
    return b;
}

// Sits 4 pixels from the top and right edges of a window of standard width (x = 424). The caller
// sets OnClick, since the result code belongs to the window.
TImageButton* closeButton(QWidget* parent) {
    auto* b = new TImageButton(parent);
    b->setObjectName(QStringLiteral("ButtonClose"));
    b->SetNormalImage(ControlArt(QStringLiteral("Online.CloseSmall")));
    b->SetMoveImage(ControlArt(QStringLiteral("Online.CloseSmallMove")));
    b->SetDownImage(ControlArt(QStringLiteral("Online.CloseSmallMove")));
    b->setToolTip(CAPTION_CLOSE);
    b->setGeometry(kFeedbackWidth - 36, 4, 32, 32);
    return b;
}

// A comment box holds at most kMaxComment characters, typed or pasted.
void limitLength(QPlainTextEdit* Memo) {
    // The memo is also the context object, so the connection ends with it and the captured pointer
    // cannot outlive the box.
    QObject::connect(Memo, &QPlainTextEdit::textChanged, Memo, [Memo] {
        // Setting the cut text below raises textChanged again; that second pass finds exactly
        // kMaxComment units and returns here, which ends the recursion.
        if (Memo->toPlainText().size() <= kMaxComment) return;
        Memo->setPlainText(Memo->toPlainText().left(kMaxComment));
        // setPlainText puts the cursor at the start; without this the next typed character would
        // land in front of the text.
        Memo->moveCursor(QTextCursor::End);
    });
}

QString sendText() {
    return LangText("VERSION1470", "CAPTION_FEEDBACK_SEND", "ОТПРАВИТЬ");
}

// Needs the final size of the window, so it is called after the constructor. Without a main window
// the position is left to Qt.
void centreOnMain(QWidget* w) {
    if (QWidget* main = OnlineMainWindow())
        w->move(main->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

// ---------------------------------------------------------------- common

TFeedbackWindow::TFeedbackWindow(QWidget* Owner) : QDialog(Owner) {
    // Without a frame there is no title bar to drag; dragBy makes up for it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The type selector also matches the derived windows but not the labels and boxes inside them,
    // so the border is drawn once, around the window.
    setStyleSheet(QStringLiteral("TFeedbackWindow { background: #ffffff; border: 1px solid #8a8f96; }"));
}

// The handle gets no property of its own, so its mouse events pass the hint and box branches of
// eventFilter and reach the dragging part.
void TFeedbackWindow::dragBy(QWidget* Handle) {
    Handle->installEventFilter(this);
}

// Links the two widgets both ways through properties, by which eventFilter later tells a hint from
// a box. The box must be a QPlainTextEdit or a QLineEdit, as the filter reads its text by these
// types.
void TFeedbackWindow::hideBehindHint(QLabel* Hint, QWidget* Box) {
    // The hint stands where the box will be and looks like an empty box.
    Hint->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid #c8ccd2; background: #fafbfc; color: #6b7078; }"));
    Hint->setCursor(Qt::IBeamCursor);
    Box->hide();
    Hint->installEventFilter(this);
    Box->installEventFilter(this);
    // Plain pointers, not guarded ones: hint and box must live equally long, as children of the
    // same window do.
    Hint->setProperty("wcBox", QVariant::fromValue<QObject*>(Box));
    Box->setProperty("wcHint", QVariant::fromValue<QObject*>(Hint));
}

bool TFeedbackWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // A widget without the property yields a null pointer, so only hints enter this branch.
    if (auto* box = qobject_cast<QWidget*>(Watched->property("wcBox").value<QObject*>())) {
        if (Event->type() == QEvent::MouseButtonPress) {
            static_cast<QWidget*>(Watched)->hide();
            box->show();
            box->setFocus();
            // The press has done its work by swapping the widgets; passing it on would deliver it
            // to a label that is now hidden.
            return true;
        }
        // Other events of a hint end here and never reach the dragging code below.
        return QDialog::eventFilter(Watched, Event);
    }
    // Only boxes carry this property. They too return before the dragging code, so selecting text
    // with the mouse does not move the window.
    if (auto* hint = qobject_cast<QWidget*>(Watched->property("wcHint").value<QObject*>())) {
        if (Event->type() == QEvent::FocusOut) {
            QString text;
            // One of the two casts succeeds, depending on the kind of box.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(Watched)) text = memo->toPlainText();
            if (auto* edit = qobject_cast<QLineEdit*>(Watched)) text = edit->text();
            // Blanks alone count as empty, so the hint comes back over a box that holds only
            // spaces.
            if (text.trimmed().isEmpty()) {
                static_cast<QWidget*>(Watched)->hide();
                hint->show();
            }
        }
        return QDialog::eventFilter(Watched, Event);
    }
    // What remains are drag handles. Grab keeps the pointer's offset from the window's corner:
    // with the window at (100,100) and a press at (130,110) it is (30,10), and moving the pointer
    // to (180,150) puts the window at (150,140).
    if (Event->type() == QEvent::MouseButtonPress) {
        Moving = true;
        Grab = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint() - pos();
    } else if (Event->type() == QEvent::MouseMove && Moving) {
        // Screen coordinates are needed here, because the handle moves along with the window and
        // its local coordinates would shift under the pointer.
        move(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint() - Grab);
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        Moving = false;
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- rating

TFormRateTemplate::TFormRateTemplate(QWidget* Owner, bool FromVideo)
    : TFeedbackWindow(Owner), FromVideoButton(FromVideo) {
    setObjectName(QStringLiteral("FormRateTemplate"));
    QLabel* title =
        label(LangText("VERSION1470", "CAPTION_RATE_TITLE", "Оцените шаблон"), this, 14, 30, true);
    dragBy(title);
    // The host callback may be unset; an empty record then stands in.
    const TActiveShowTemplate active =
        OnlineHost().ActiveShowTemplate ? OnlineHost().ActiveShowTemplate() : TActiveShowTemplate{};
    QString subtitle =
        LangText("VERSION1470", "CAPTION_RATE_SUBTITLE", "Вы создали слайд-шоу из шаблона «%s»");
    // A user name of at least two characters fills the placeholder first. Otherwise the second
    // part of the path does: "Group\Name\file" gives "Name".
    const QStringList parts = active.Path.split(QLatin1Char('\\'));
    if (active.UserName.trimmed().size() >= 2)
        subtitle.replace(QLatin1String("%s"), active.UserName);
    else if (parts.size() >= 2)
        subtitle.replace(QLatin1String("%s"), parts[1]);
    LabelSubTitle1 = label(subtitle, this, 46, 24);
    LabelSubTitle1->setObjectName(QStringLiteral("LabelSubTitle1"));
    dragBy(LabelSubTitle1);

    // Missing artwork falls back to a strip of 150 by 28, so the stars keep an area that can be
    // clicked.
    const QImage off = ControlArt(QStringLiteral("Online.StarsOff"));
    const QImage on = ControlArt(QStringLiteral("Online.StarsOn"));
    const int starsWidth = off.isNull() ? 150 : off.width(), starsHeight = off.isNull() ? 28 : off.height();
    // Two strips lie on top of each other: the empty stars in full and, above them, the filled
    // stars cut to the width of the current rating.
    ImageRateOff = new QLabel(this);
    ImageRateOff->setObjectName(QStringLiteral("ImageRateOff"));
    ImageRateOff->setPixmap(QPixmap::fromImage(off));
    ImageRateOff->setGeometry((kFeedbackWidth - starsWidth) / 2, 84, starsWidth, starsHeight);
    // Without tracking, moves arrive only while a button is held and hovering would show no
    // preview.
    ImageRateOff->setMouseTracking(true);
    ImageRateOff->installEventFilter(this);
    ImageRateOn = new QLabel(this);
    ImageRateOn->setObjectName(QStringLiteral("ImageRateOn"));
    ImageRateOn->setPixmap(QPixmap::fromImage(on));
    // Aligned left, so a narrower label cuts stars off on the right instead of shifting the
    // picture.
    ImageRateOn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The filled strip covers the empty one; letting the mouse through keeps every move and click
    // on ImageRateOff, whose filter computes the stars.
    ImageRateOn->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageRateOn->setGeometry(ImageRateOff->x(), ImageRateOff->y(), 0, starsHeight);
    QLabel* smiles = new QLabel(this);
    smiles->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Online.Smiles"))));
    smiles->setGeometry(ImageRateOff->x(), ImageRateOff->y() + starsHeight + 4, starsWidth, 24);
    smiles->setAlignment(Qt::AlignCenter);
    // QRect::bottom() is the last row inside the rectangle, hence the 1. With the fallback strip
    // the smiles start at 116 and are 24 high, so this is 140.
    const int smilesBottom = smiles->geometry().bottom() + 1;

    // Takes the same place as the Send button below. It stays hidden until RateClick moves the
    // lower controls down to make room.
    PanelCommentBorder = new QWidget(this);
    PanelCommentBorder->setObjectName(QStringLiteral("PanelCommentBorder"));
    PanelCommentBorder->setGeometry(16, smilesBottom + 12, kFeedbackWidth - 32, 100);
    LabelCommentHint =
        new QLabel(feedbackLines(LangText("VERSION1470", "CAPTION_RATE_COMMENT_HINT",
                                          "Расскажите, пожалуйста, почему Вы поставили||такую оценку?")),
                   PanelCommentBorder);
    LabelCommentHint->setAlignment(Qt::AlignCenter);
    LabelCommentHint->setGeometry(0, 0, kFeedbackWidth - 32, 100);
    // Panel, hint and memo have the same size, so swapping hint and memo changes nothing in the
    // layout.
    MemoComment = new QPlainTextEdit(PanelCommentBorder);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setGeometry(0, 0, kFeedbackWidth - 32, 100);
    limitLength(MemoComment);
    hideBehindHint(LabelCommentHint, MemoComment);
    PanelCommentBorder->hide();

    ButtonSend = button(sendText(), this);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    ButtonSend->setGeometry((kFeedbackWidth - 160) / 2, smilesBottom + 12, 160, 36);
    ButtonSend->OnClick = [this] { SendRateInfo(); };
    CheckBoxDoNotShow =
        new QCheckBox(LangText("VERSION1470", "CAPTION_RATE_DONT_ASK", "Больше не спрашивать"), this);
    CheckBoxDoNotShow->setObjectName(QStringLiteral("CheckBoxDoNotShow"));
    LabelClose = new QLabel(LangText("VERSION1470", "CAPTION_RATE_LATER", "Оценить позже"), this);
    LabelClose->setObjectName(QStringLiteral("LabelClose"));
    LabelClose->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelClose->setCursor(Qt::PointingHandCursor);
    LabelClose->installEventFilter(this);
    ButtonClose = closeButton(this);
    ButtonClose->OnClick = [this] { done(2); };
    const int bottom = 40;
    // With smilesBottom at 140 the height is 252: Send covers 152 to 188, and the row with the
    // check box and the link starts at 212.
    const int height = smilesBottom + 36 + bottom + 36;
    resize(kFeedbackWidth, height);
    CheckBoxDoNotShow->setGeometry(16, height - bottom, 220, 30);
    LabelClose->setGeometry(kFeedbackWidth - 176, height - bottom, 160, 30);
    // The subtitle's label is one line high, so a long template name widens the window rather than
    // wrapping. The 32 are the two side margins.
    const int textWidth = LabelSubTitle1->fontMetrics().horizontalAdvance(LabelSubTitle1->text()) + 32;
    if (width() < textWidth) {
        resize(textWidth, height);
        LabelSubTitle1->setGeometry(16, LabelSubTitle1->y(), textWidth - 32, LabelSubTitle1->height());
    }
    TimerLeaveRate = new QTimer(this);
    TimerLeaveRate->setInterval(100);
    // Leaving the stars is found by polling the cursor every 100 ms. Once it is outside, the
    // preview gives way to the chosen rating, or to no stars while Rate is still -1, and the
    // polling stops until the next move.
    connect(TimerLeaveRate, &QTimer::timeout, this, [this] {
        if (!ImageRateOff->rect().contains(ImageRateOff->mapFromGlobal(QCursor::pos()))) {
            showFilled(std::max(Rate, 0));
            TimerLeaveRate->stop();
        }
    });
}

// Whole pixels: a strip of 150 gives 30 for each star.
int TFormRateTemplate::StarWidth() const {
    return ImageRateOff->width() / 5;
}

// Rounds up, so any part of a star counts as the whole star. With a width of 150, x = 30 gives 1
// and x = 31 gives 2; x = 0 would give 0 and is raised to 1. The lower bound on the width prevents
// a division by zero.
int TFormRateTemplate::StarsAt(int X) const {
    const int w = std::max(1, ImageRateOff->width());
    return std::clamp(int(std::ceil(double(X) / w * 5)), 1, 5);
}

void TFormRateTemplate::showFilled(int Stars) {
    ImageRateOn->resize(Stars * StarWidth(), ImageRateOn->height());
}

// Only a preview: Rate stays as it was. Starting a running timer restarts it, so the first poll
// comes 100 ms after the last move.
void TFormRateTemplate::RateMove(int X) {
    showFilled(StarsAt(X));
    TimerLeaveRate->start();
}

void TFormRateTemplate::RateClick(int X) {
    Rate = StarsAt(X);
    showFilled(Rate);
    // Four stars or fewer open the comment panel, once; a later click on five leaves it open.
    // isHidden asks for the panel's own flag and so does not depend on whether the window is on
    // screen.
    if (Rate <= 4 && PanelCommentBorder->isHidden()) {
        const int grow = PanelCommentBorder->height() + 12;
        // Direct children only, because the hint and the memo move with their panel. Everything
        // level with the panel or lower, starting with Send, goes down by 112 pixels.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != PanelCommentBorder && w->y() >= PanelCommentBorder->y()) w->move(w->x(), w->y() + grow);
        // Moving up by half the growth (56) keeps the window centred where it was.
        setGeometry(x(), y() - grow / 2, width(), height() + grow);
        PanelCommentBorder->show();
    }
}

void TFormRateTemplate::SendRateInfo() {
    // Rate is -1 until a star is clicked. The window stays open after the message so that the user
    // can still choose.
    if (Rate < 1 || Rate > 5) {
        ShowMessageBox(
            LangText("VERSION1470", "MSG_RATE_NO_STARS", "Пожалуйста, поставьте оценку для шаблона."), 64);
        return;
    }
    // Asked again at the moment of sending, not kept from the constructor.
    const TActiveShowTemplate active =
        OnlineHost().ActiveShowTemplate ? OnlineHost().ActiveShowTemplate() : TActiveShowTemplate{};
    StartSendRate(Rate, FromVideoButton, active.Id, active.Path, QString(),
                  MemoComment->toPlainText().trimmed());
    // The result 1 makes ShowRateTemplate store the rating and the offer number.
    done(1);
}

bool TFormRateTemplate::eventFilter(QObject* Watched, QEvent* Event) {
    // Comes before the base filter, so pressing on the stars rates and never starts a drag.
    if (Watched == ImageRateOff) {
        if (Event->type() == QEvent::MouseMove)
            RateMove(int(static_cast<QMouseEvent*>(Event)->position().x()));
        if (Event->type() == QEvent::MouseButtonPress)
            RateClick(int(static_cast<QMouseEvent*>(Event)->position().x()));
        return false;
    }
    if (Watched == LabelClose && Event->type() == QEvent::MouseButtonPress) {
        // Same result as the close button; the caller still looks at the check box after it.
        done(2);
        return true;
    }
    return TFeedbackWindow::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- wish

TFormRequestTemplate::TFormRequestTemplate(QWidget* Owner) : TFeedbackWindow(Owner) {
    setObjectName(QStringLiteral("FormRequestTemplate"));
    dragBy(label(LangText("VERSION1470", "CAPTION_WISH_TITLE", "Предложить тему слайд-шоу"), this, 14, 30,
                 true));
    MemoComment = new QPlainTextEdit(this);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setGeometry(16, 56, kFeedbackWidth - 32, 110);
    limitLength(MemoComment);
    // Covers exactly the memo's rectangle, as hideBehindHint expects, since one replaces the other
    // on screen.
    LabelCommentHint = label(
        LangText("VERSION1470", "CAPTION_WISH_COMMENT_HINT", "Опишите тему своими словами"), this, 56, 110);
    EditEmail = new QLineEdit(this);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    EditEmail->setGeometry(16, 176, kFeedbackWidth - 32, 30);
    LabelEmailHint =
        label(LangText("VERSION1470", "CAPTION_WISH_EMAIL_HINT", "Ваш Email для связи (необязательно)"), this,
              176, 30);
    hideBehindHint(LabelCommentHint, MemoComment);
    hideBehindHint(LabelEmailHint, EditEmail);
    ButtonSend = button(sendText(), this);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    ButtonSend->setGeometry((kFeedbackWidth - 160) / 2, 222, 160, 36);
    ButtonSend->OnClick = [this] { ButtonSendClick(); };
    ButtonClose = closeButton(this);
    ButtonClose->OnClick = [this] { done(2); };
    resize(kFeedbackWidth, 276);
}

void TFormRequestTemplate::ButtonSendClick() {
    const QString comment = MemoComment->toPlainText();
    // A blank comment closes the window unsent with 2, even when an address was typed.
    if (comment.trimmed().isEmpty()) {
        done(2);
        return;
    }
    StartSendRequest(comment, EditEmail->text());
    done(1);
}

// ---------------------------------------------------------------- survey

QString SurveyOptionLabel(int Index) {
    // The default branch serves index 4 and every index outside 0 to 3.
    switch (Index) {
    case 0:
        return LangText("VERSION2300", "CAPTION_SURVEY_OPTION_1", "Нет шаблона по нужной теме");
    case 1:
        return LangText("VERSION2300", "CAPTION_SURVEY_OPTION_2", "Не понравился дизайн готового шаблона");
    case 2:
        return LangText("VERSION2300", "CAPTION_SURVEY_OPTION_3", "В шаблоне нет встроенной музыки");
    case 3:
        return LangText("VERSION2300", "CAPTION_SURVEY_OPTION_4", "Хочу создать свое слайдшоу с нуля");
    default:
        return LangText("VERSION2300", "CAPTION_SURVEY_OPTION_5", "Не получилось добавить фотографии");
    }
}

const char* SurveyOptionCode(int Index) {
    // Same order as SurveyOptionLabel, which must change together with it. Each code brings its
    // own semicolon, so codes can be joined by plain appending.
    static const char* const codes[] = {"NoTemplateForTheme;", "BadDesign;", "NoMusic;", "WantStartOver;",
                                        "ProblemsWithAddPhoto;"};
    return codes[std::clamp(Index, 0, 4)];
}

TFormSurveyWizard::TFormSurveyWizard(QWidget* Owner) : TFeedbackWindow(Owner) {
    setObjectName(QStringLiteral("FormSurveyWizard"));
    dragBy(label(
        feedbackLines(LangText("VERSION2300", "CAPTION_SURVEY_TITLE",
                               "Поделитесь с нами, почему вы решили||не использовать шаблон за 5 минут?")),
        this, 12, 48, true));
    const QImage unchecked = ControlArt(QStringLiteral("Online.CheckOff"));
    for (int i = 0; i < 5; ++i) {
        // Rows stand 34 pixels apart, from 72 to 208; the last ends at 232, above the memo at 246.
        const int y = 72 + i * 34;
        ImageCheckBox[i] = new QLabel(this);
        ImageCheckBox[i]->setObjectName(QStringLiteral("ImageCheckBox%1").arg(i + 1));
        ImageCheckBox[i]->setPixmap(QPixmap::fromImage(unchecked));
        ImageCheckBox[i]->setGeometry(24, y, 24, 24);
        // Picture and caption carry the same option number, so a click on either toggles it.
        ImageCheckBox[i]->setProperty("wcOption", i);
        ImageCheckBox[i]->installEventFilter(this);
        LabelOption[i] = new QLabel(SurveyOptionLabel(i), this);
        LabelOption[i]->setGeometry(56, y, kFeedbackWidth - 72, 24);
        LabelOption[i]->setProperty("wcOption", i);
        LabelOption[i]->installEventFilter(this);
    }
    MemoComment = new QPlainTextEdit(this);
    MemoComment->setObjectName(QStringLiteral("MemoComment"));
    MemoComment->setGeometry(16, 246, kFeedbackWidth - 32, 70);
    limitLength(MemoComment);
    LabelCommentHint =
        label(LangText("VERSION2300", "CAPTION_SURVEY_COMMENT_HINT", "Введите свой вариант"), this, 246, 70);
    hideBehindHint(LabelCommentHint, MemoComment);
    ButtonSend = button(sendText(), this);
    ButtonSend->setObjectName(QStringLiteral("ButtonSend"));
    ButtonSend->setGeometry((kFeedbackWidth - 160) / 2, 330, 160, 36);
    ButtonSend->OnClick = [this] { ButtonSendClick(); };
    ButtonClose = closeButton(this);
    ButtonClose->OnClick = [this] { done(2); };
    resize(kFeedbackWidth, 384);
}

// Index goes unchecked into both arrays and must be 0 to 4, the range the constructor stores in
// the properties.
void TFormSurveyWizard::ToggleOption(int Index) {
    Checked[Index] = !Checked[Index];
    ImageCheckBox[Index]->setPixmap(QPixmap::fromImage(
        ControlArt(Checked[Index] ? QStringLiteral("Online.CheckOn") : QStringLiteral("Online.CheckOff"))));
}

bool TFormSurveyWizard::eventFilter(QObject* Watched, QEvent* Event) {
    // A widget without the property gives an invalid variant and falls through to the hint and
    // dragging logic of the base.
    const QVariant option = Watched->property("wcOption");
    if (option.isValid() && Event->type() == QEvent::MouseButtonPress) {
        ToggleOption(option.toInt());
        return true;
    }
    return TFeedbackWindow::eventFilter(Watched, Event);
}

void TFormSurveyWizard::ButtonSendClick() {
    QString options, codes;
    // Builds two parallel lists, the translated labels for the post and the fixed codes for
    // tracking. Ticking the first and third options gives the codes "NoTemplateForTheme;NoMusic;".
    for (int i = 0; i < 5; ++i) {
        if (!Checked[i]) continue;
        options += SurveyOptionLabel(i) + QStringLiteral("\r\n");
        codes += QLatin1String(SurveyOptionCode(i));
    }
    // Trimming comes first, to remove the line break after the last label; otherwise the list
    // would end in a stray "||".
    options = options.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("||"));
    const QString comment = MemoComment->toPlainText().trimmed();
    if (options.isEmpty() && comment.isEmpty()) {
        done(2);
        return;
    }
    StartSendSurveyWizard(options, comment);
    done(1);
    // done only ends the modal loop; the form is deleted later by showModal, so its members are
    // still valid here.
    const QString page = OnlineHost().WizardActivePage ? OnlineHost().WizardActivePage() : QString();
    // A comment without ticked options is posted but raises no tracking event, nor does a survey
    // outside a known wizard page.
    if (!codes.trimmed().isEmpty() && !page.isEmpty())
        TrackingAPI->SendEvent(QStringLiteral("CancelSurveyWizard"), {codes, page});
}

// ---------------------------------------------------------------- offers

int ShowRateTemplate(bool FromVideoButton, bool& Shown) {
    // Set before anything else, so each early return reports that no window appeared.
    Shown = false;
    if (gRateForm) return 2;
    try {
        // Nothing typed here could be sent: no window, no prompt counted.
        if (gateMissing()) return 1;
        const TActiveShowTemplate active =
            OnlineHost().ActiveShowTemplate ? OnlineHost().ActiveShowTemplate() : TActiveShowTemplate{};
        // Lower case makes the test for the "user\" prefix independent of how the path is written.
        // Templates under that prefix are never offered for rating.
        const QString name = active.Path.toLower();
        if (!AppDataManager || name.isEmpty() || name.startsWith(QLatin1String("user\\"))) return 1;
        const QString appDir = AppDataManager->AppDirectory;
        if (IsTemplateRated(ReadUserRates(appDir), name)) return 1;
        TRegistry registry;
        if (!OpenSharedSettingsKey(&registry)) return 1;
        const int before = registry.ValueExists(QStringLiteral("FormRateTemplateCount"))
                               ? registry.ReadInteger(QStringLiteral("FormRateTemplateCount"))
                               : 0;
        const TRateOffer offer = DecideRateOffer(
            before, registry.ValueExists(QStringLiteral("FormRateTemplateVidEncFound")), FromVideoButton);
        // The stored count stops at 4, and this is written even when no window follows.
        if (offer.N >= 4) registry.WriteInteger(QStringLiteral("FormRateTemplateCount"), 4);
        if (!offer.Show) return offer.N == 3 ? 2 : 1;
        gRateForm = new TFormRateTemplate(QApplication::activeWindow(), FromVideoButton);
        // exec runs an event loop in which the owner may be destroyed and take the form along, so
        // the form is watched rather than trusted to survive.
        const QPointer<TFormRateTemplate> form = gRateForm;
        centreOnMain(form);
        Shown = true;
        const int result = form->exec();
        if (!form) return result;
        // Only a sent rating stores the offer number and the stars. Closing without the tick
        // writes nothing here.
        if (result == 1) {
            if (FromVideoButton) registry.WriteBool(QStringLiteral("FormRateTemplateVidEncFound"), true);
            registry.WriteInteger(QStringLiteral("FormRateTemplateCount"), offer.N);
            AddUserRate(appDir, active.Path, form->Rate);
        } else if (form->CheckBoxDoNotShow->isChecked()) {
            // Not asking again is stored as the same 4 at which the count stops above.
            registry.WriteInteger(QStringLiteral("FormRateTemplateCount"), 4);
        }
        // Deleting the form also empties gRateForm, which lets a later offer open.
        delete form.data();
        return result;
    } catch (...) {
        // If the failure came before the window was made the pointer is null, and deleting null
        // does nothing.
        delete gRateForm.data();
        return 1;
    }
}

namespace {
// A missing gateway gives 2, the same answer as a window closed unsent, so callers need no
// separate case.
template <class Form> int showModal() {
    if (gateMissing()) return 2;
    auto* form = new Form(QApplication::activeWindow());
    const QPointer<Form> guard = form;
    centreOnMain(form);
    const int result = form->exec();
    // The guard is null if the owner already destroyed the form during exec, which avoids a second
    // delete.
    delete guard.data();
    return result;
}
} // namespace

int ShowRequestTemplate() {
    return showModal<TFormRequestTemplate>();
}

int ShowSurveyWizard() {
    return showModal<TFormSurveyWizard>();
}
