/*
 * A dialog collects a short text, a font and letter styles for a glow effect and previews them as
 * a mask picture. User edits pass through changed(), which sets the Apply button and restarts a
 * timer; when the timer runs out the preview is drawn, so quick typing costs one drawing. The
 * widgets are read in one place, shownMask(), which serves saving, previewing and the starting
 * values for loading. The text field also displays an invitation to type, and FPlaceholder tells
 * that apart from real input so that it is never saved as text.
 */
#include "DlgParticlesText.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "FontsBox.h"
#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "TextMaskBitmap.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The most letters a glow text may have.
constexpr int kMaxTextLength = 20;

QPushButton* styleButton(QWidget* owner, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(true);
    b->setFixedWidth(32);
    return b;
}

// A pen drawn over the empty preview, inviting to type.
QPixmap penIcon() {
    QPixmap pen(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the lines are drawn.
    pen.fill(Qt::transparent);
    QPainter p(&pen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 24), QPointF(24, 8));
    p.drawLine(QPointF(6, 27), QPointF(9, 24));
    return pen;
}

} // namespace

TFormParticlesText::TFormParticlesText(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormParticlesText"));
    setWindowTitle(QStringLiteral("Текст для эффекта свечения"));
    EditText = new QLineEdit(this);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setMaxLength(kMaxTextLength);
    // The filter watches the field's focus, which is what switches the invitation off and on.
    EditText->installEventFilter(this);
    FontsBoxText = new TFontsBox(this);
    FontsBoxText->setObjectName(QStringLiteral("FontsBoxText"));
    FontsBoxText->ShowRussiansCaption = false;
    FontsBoxText->UpdateFonts();
    // If Arial is not in the list, the box keeps whatever font it has selected.
    if (const int arial = FontsBoxText->IndexOf(QStringLiteral("Arial")); arial >= 0)
        FontsBoxText->setCurrentIndex(arial);
    ButtonTextBold = styleButton(this, "ButtonTextBold", QStringLiteral("Ж"));
    ButtonTextItalic = styleButton(this, "ButtonTextItalic", QStringLiteral("К"));
    ButtonTextUnderline = styleButton(this, "ButtonTextUnderline", QStringLiteral("Ч"));
    CheckBoxSpacing = new QCheckBox(QStringLiteral("Разделять буквы"), this);
    CheckBoxSpacing->setObjectName(QStringLiteral("CheckBoxSpacing"));
    CheckBoxSpacing->setChecked(true);
    Image32Preview = new QLabel(this);
    Image32Preview->setObjectName(QStringLiteral("Image32Preview"));
    Image32Preview->setFixedSize(220, 220);
    Image32Preview->setAlignment(Qt::AlignCenter);
    Image32Preview->setStyleSheet(QStringLiteral("background: black"));
    ImagePenIcon = new QLabel(Image32Preview);
    ImagePenIcon->setObjectName(QStringLiteral("ImagePenIcon"));
    ImagePenIcon->setPixmap(penIcon());
    // The 32-pixel pen is centred in the 220-pixel preview, with its corner at 94, 94.
    ImagePenIcon->setGeometry((220 - 32) / 2, (220 - 32) / 2, 32, 32);
    // The preview's black background style also reaches its child widgets, so the pen has to
    // refuse it.
    ImagePenIcon->setStyleSheet(QStringLiteral("background: transparent"));
    auto* note =
        new QLabel(QStringLiteral("Наберите текст, к которому будет применен эффект свечения.\n"
                                  "Если текст будет слишком ярким, можно попробовать уменьшить размер "
                                  "свечения."),
                   this);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);
    ButtonSave = new QPushButton(QStringLiteral("Применить"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setDefault(true);
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    // A button with the focus presses itself on Enter (Cancel cancels);
    // Apply is the default wherever else the focus is.
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    FitButtonsToCaptions({ButtonSave, ButtonCancel});
    TimerPreview = new QTimer(this);
    // It fires once for each start, so an idle dialog draws nothing.
    TimerPreview->setSingleShot(true);
    TimerPreview->setInterval(400);

    auto* style = new QHBoxLayout;
    style->addWidget(FontsBoxText, 1);
    style->addWidget(ButtonTextBold);
    style->addWidget(ButtonTextItalic);
    style->addWidget(ButtonTextUnderline);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditText);
    layout->addLayout(style);
    layout->addWidget(CheckBoxSpacing);
    layout->addWidget(Image32Preview, 0, Qt::AlignHCenter);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(EditText, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(FontsBoxText, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    // The casts give the list one element type; without them the push buttons and the check box
    // could not stand in the same list.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(ButtonTextBold), static_cast<QAbstractButton*>(ButtonTextItalic),
          static_cast<QAbstractButton*>(ButtonTextUnderline), static_cast<QAbstractButton*>(CheckBoxSpacing)})
        connect(b, &QAbstractButton::toggled, this, [this] { changed(); });
    connect(TimerPreview, &QTimer::timeout, this, [this] { UpdatePreview(); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (IsTextValid()) accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, QStringLiteral("VERSION400"));
    // The note wraps: at the window's least width its lines still need their
    // height, or they lie over the preview.
    const int least = layout->totalMinimumSize().width();
    setMinimumSize(least, layout->totalHeightForWidth(least));
    showPlaceholder(true);
    changed();
    // Draws the first state at once and stops the timer changed() has just started, so the pen is
    // there when the dialog opens.
    UpdatePreview();
    ApplySkinIfAny(this);
}

void TFormParticlesText::showPlaceholder(bool On) {
    FPlaceholder = On;
    // Swapping the text in and out of the field is not an edit, so changed() is not triggered;
    // callers run it themselves where the button or preview must follow.
    const QSignalBlocker quiet(EditText);
    // The invitation is the interface text, translated with the language.
    // The invitation may be longer than a text may be: shown whole.
    EditText->setMaxLength(On ? std::max<int>(kMaxTextLength, int(CAPTION_PARTIC_WRITE_TEXT.size()))
                              : kMaxTextLength);
    // The limit is set before the text because a line edit cuts text to its maximum length. An
    // invitation of 31 characters gets limit 31, one of 12 keeps 20. Switching off restores 20 and
    // empties the field.
    EditText->setText(On ? CAPTION_PARTIC_WRITE_TEXT : QString());
    EditText->setStyleSheet(On ? QStringLiteral("color: silver; font-style: italic") : QString());
}

bool TFormParticlesText::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == EditText) {
        if (Event->type() == QEvent::FocusIn && FPlaceholder) showPlaceholder(false);
        // A field holding only spaces counts as empty, so the invitation comes back.
        if (Event->type() == QEvent::FocusOut && EditText->text().trimmed().isEmpty()) {
            showPlaceholder(true);
            changed();
        }
    }
    // The event is passed on in either case, so the field still gets its own focus handling.
    return QDialog::eventFilter(Watched, Event);
}

bool TFormParticlesText::IsTextValid() const {
    const QString text = EditText->text().trimmed();
    // The flag alone does not suffice: a user who types exactly the invitation's words is refused
    // as well.
    return !FPlaceholder && !text.isEmpty() && text != CAPTION_PARTIC_WRITE_TEXT;
}

void TFormParticlesText::changed() {
    ButtonSave->setEnabled(IsTextValid());
    // Starting a running timer begins its 400 ms again. Letters typed at 0, 200 and 300 ms lead to
    // one drawing at 700 ms.
    TimerPreview->start();
}

void TFormParticlesText::LoadParamsFromString(const QString& Value) {
    // Starts from the present settings, so a field the parser does not set keeps what the dialog
    // shows.
    TParticlesTextMask mask = shownMask();
    if (ParseParticlesTextMask(Value, mask)) {
        if (!mask.Text.isEmpty()) {
            // The invitation must go first: while FPlaceholder is set, IsTextValid() would reject
            // the loaded text.
            showPlaceholder(false);
            EditText->setText(mask.Text);
        }
        FontsBoxText->UpdateLastFonts();
        // A font missing from the list leaves the current one selected.
        if (const int font = FontsBoxText->IndexOf(mask.FontName); font >= 0)
            FontsBoxText->setCurrentIndex(font);
        ButtonTextBold->setChecked(mask.Bold);
        ButtonTextItalic->setChecked(mask.Italic);
        ButtonTextUnderline->setChecked(mask.Underline);
        CheckBoxSpacing->setChecked(mask.SeparateLetters);
    }
    changed();
}

TParticlesTextMask TFormParticlesText::shownMask() const {
    TParticlesTextMask mask;
    // Trimming only decides whether there is a text at all; a valid text is kept with the spaces
    // around it.
    mask.Text = IsTextValid() ? EditText->text() : QString();
    mask.FontName = FontsBoxText->currentText();
    mask.Bold = ButtonTextBold->isChecked();
    mask.Italic = ButtonTextItalic->isChecked();
    mask.Underline = ButtonTextUnderline->isChecked();
    mask.SeparateLetters = CheckBoxSpacing->isChecked();
    return mask;
}

QString TFormParticlesText::SaveParamsToString() const {
    return ComposeParticlesTextMask(shownMask());
}

void TFormParticlesText::UpdatePreview() {
    // A direct call makes a waiting timer needless, so the same state is not drawn twice.
    TimerPreview->stop();
    const QImage preview =
        IsTextValid() ? CreateTextMaskBitmap(SaveParamsToString(), Image32Preview->width()) : QImage();
    // With no valid text, or when no mask comes back, the picture is cleared to the black
    // background and the pen appears in its place.
    Image32Preview->setPixmap(preview.isNull() ? QPixmap() : QPixmap::fromImage(preview));
    ImagePenIcon->setVisible(preview.isNull());
}
