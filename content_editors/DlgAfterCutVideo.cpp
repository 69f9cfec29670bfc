/*
 * Builds two small note dialogs in code, each with a box that turns the note off. The box is
 * loaded from its shared setting when the dialog is constructed and written back when it is
 * destroyed, so the dialog object itself carries the setting. The trim note is run by
 * ShowAfterCutVideoNote, which swaps texts and decides whether to show it; the 3D text note has no
 * such function here.
 */
#include "DlgAfterCutVideo.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "DialogFit.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "SharedValues.h"
#include "VeyMessageDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNoShowCutVideo = QStringLiteral("NoShowCutVideo");
const QString kNoShow3DText = QStringLiteral("NoShow3DTextWarning");

QLabel* noteLabel(QWidget* parent, const char* name, const QString& text, bool title) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    if (title) {
        QFont f = l->font();
        f.setPixelSize(16);
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* noteButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(150);
    return b;
}

// The stored value is tested before it is read: with nothing stored the box stays unchecked, while
// a stored false is applied like a stored true.
QCheckBox* noShowBox(QWidget* parent, const QString& setting) {
    auto* box = new QCheckBox(QStringLiteral("Не показывать это сообщение"), parent);
    box->setObjectName(QStringLiteral("CheckBoxNoShow"));
    if (const auto stored = ReadSharedBool(setting)) box->setChecked(*stored);
    return box;
}

} // namespace

TFormAfterCutVideo::TFormAfterCutVideo(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterCutVideo"));
    setMinimumWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    LabelTitle = noteLabel(this, "LabelTitle", QStringLiteral("Длительность слайда больше видео"), true);
    LabelSubTitle1 = noteLabel(this, "LabelSubTitle1",
                               QStringLiteral("Текущая длительность видео меньше длительности слайда.\r\n"
                                              "После проигрывания видео будет показываться стоп-кадр."),
                               false);
    LabelSubTitle2 = noteLabel(this, "LabelSubTitle2",
                               QStringLiteral("Установить время слайда, равное длительности видео?"), false);
    column->addWidget(LabelTitle);
    column->addWidget(LabelSubTitle1);
    column->addSpacing(8);
    column->addWidget(LabelSubTitle2);
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    CheckBoxNoShow = noShowBox(this, kNoShowCutVideo);
    ButtonOK = noteButton(this, "ButtonOK", QStringLiteral("Установить новую длительность"));
    ButtonOK->setDefault(true);
    ButtonCancel = noteButton(this, "ButtonCancel", QStringLiteral("Не менять длительность"));
    column->addWidget(CheckBoxNoShow);
    row->addStretch(1);
    row->addWidget(ButtonOK);
    row->addWidget(ButtonCancel);
    column->addLayout(row);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    TranslateForm(this, QStringLiteral("VERSION715"));
    // Buttons are measured after TranslateForm, as the width they need depends on the captions it
    // leaves on them.
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
}

TFormAfterCutVideo::~TFormAfterCutVideo() {
    // The box is a child widget, deleted only later by the base class destructor, so it can still
    // be read here.
    WriteSharedBool(kNoShowCutVideo, CheckBoxNoShow->isChecked());
}

// Escape and the window's close button end in reject, whose result in QDialog is 0. The override
// makes them give the same IDCANCEL as the button, so callers of exec see just two answers.
void TFormAfterCutVideo::reject() {
    done(IDCANCEL);
}

int ShowAfterCutVideoNote(bool Flag) {
    TFormAfterCutVideo note(QApplication::activeWindow());
    note.setWindowTitle(CAPTION_AFTER_REPLACE_VIDEO);
    // The texts are replaced after the constructor has run, so its translation step cannot
    // overwrite them.
    if (Flag) {
        note.LabelTitle->setText(CAPTION_AFTER_REPLACE_VIDEO_2_1);
        note.LabelSubTitle1->setText(CAPTION_AFTER_REPLACE_VIDEO_2_2);
    }
    // The dialog has to be constructed even when the note is turned off, because the constructor
    // is what loads the setting into the box. The destructor then writes the same value back.
    if (note.CheckBoxNoShow->isChecked()) return IDCANCEL;
    return note.exec();
}

TFormAfter3dText::TFormAfter3dText(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfter3dText"));
    setWindowTitle(QStringLiteral("Добавление слоя"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    LabelTitle = noteLabel(this, "LabelTitle", QStringLiteral("Пожалуйста, обратите внимание!"), true);
    LabelSubTitle = noteLabel(this, "LabelSubTitle",
                              QStringLiteral("Не рекомендуется пересекать слои 3D-текста друг с другом. \r\n"
                                             "Избегайте наложения текстовых слоёв."),
                              false);
    column->addWidget(LabelTitle);
    column->addWidget(LabelSubTitle);
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    CheckBoxNoShow = noShowBox(this, kNoShow3DText);
    ButtonEdit = noteButton(this, "ButtonEdit", QStringLiteral("Закрыть"));
    ButtonEdit->setDefault(true);
    row->addWidget(CheckBoxNoShow);
    row->addStretch(1);
    row->addWidget(ButtonEdit);
    column->addLayout(row);
    // With no reject override here, the button gives IDOK while Escape or closing the window gives
    // QDialog's own 0.
    connect(ButtonEdit, &QPushButton::clicked, this, [this] { done(IDOK); });
    TranslateForm(this, objectName());
    FitButtonsToTexts(this);
    // Spanish runs longer.
    setMinimumWidth(LangIndex == 6 ? 528 : 480);
    ApplySkinIfAny(this);
}

TFormAfter3dText::~TFormAfter3dText() {
    WriteSharedBool(kNoShow3DText, CheckBoxNoShow->isChecked());
}
