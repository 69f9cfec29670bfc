/*
 * Asks for one line of text and closes with 1 or 2. Prepare loads the texts and the optional
 * check, ShowModalEx then centres the window and runs it, and EditChange keeps OK disabled while
 * the text is blank. OK passes through the check, which can hold the dialog open; the ways of
 * cancelling end in done(2).
 */
#include "DlgInput.h"

#include "InterfaceTexts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormInput::TFormInput(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormInput"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    setFixedSize(411, 121);

    GroupBox = new QGroupBox(this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    QFont openSans(QStringLiteral("Open Sans"));
    openSans.setPixelSize(13);
    GroupBox->setFont(openSans);
    GroupBox->setGeometry(12, 12, 411 - 24, 57);
    auto* layout = new QVBoxLayout(GroupBox);
    // The top margin adds the title font's height so the edit sits below the group title. It is
    // measured after setFont, or it would use the wrong font.
    layout->setContentsMargins(8, 4 + GroupBox->fontMetrics().height(), 8, 8);
    Edit = new QLineEdit(GroupBox);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
    layout->addWidget(Edit);

    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(152, 76, 128, 37);
    ButtonOk->setDefault(true);
    ButtonOk->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(286, 76, 113, 37);
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));

    connect(Edit, &QLineEdit::textChanged, this, &TFormInput::EditChange);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormInput::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// QDialog's own reject would return 0; Esc and the close box must give the same 2 as the Cancel
// button.
void TFormInput::reject() {
    done(2);
}

void TFormInput::Prepare(const QString& Caption, const QString& Title, const QString& Default,
                         const QString& CaptionOK, TOnSaveEvent OnSaveEvent) {
    // Replaced on each call, so an empty function also clears the check of an earlier use.
    FOnSaveEvent = std::move(OnSaveEvent);
    setWindowTitle(Caption);
    GroupBox->setTitle(Title);
    Edit->setText(Default);
    EditChange(); // also when the proposal equals the current text
    ButtonOk->setText(CaptionOK);
    ButtonCancel->setText(CAPTION_CANCEL);
}

int TFormInput::ShowModalEx(const QString& Caption, const QString& Title, const QString& Default,
                            const QString& CaptionOK, TOnSaveEvent OnSaveEvent) {
    Prepare(Caption, Title, Default, CaptionOK, std::move(OnSaveEvent));
    // Subtracts half the dialog's size from the owner's centre: for 411 by 121 that is 205 and 60.
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
    return exec();
}

void TFormInput::EditChange() {
    ButtonOk->setEnabled(!Edit->text().trimmed().isEmpty());
}

// The trimmed text is written back to the edit before the check, so the check and later readers of
// Edit see the same string.
void TFormInput::ButtonOkClick() {
    if (FOnSaveEvent) {
        Edit->setText(Edit->text().trimmed());
        if (!FOnSaveEvent(this, Edit->text())) return; // stays open, text as trimmed
    }
    done(1);
}
