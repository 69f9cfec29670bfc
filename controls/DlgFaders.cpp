/*
 * Lets the user set the volume and the fade-in and fade-out of music and of recorded comments in a
 * modal dialog. RunFormFaders creates the window, passes the values in with Fill, runs it, and
 * reads them back with Values only when it closes with code 1. The constructor builds both groups
 * of controls and wires them so that editing a fade ticks its check box; FFilling holds that off
 * while Fill writes.
 */
#include "DlgFaders.h"
#include "ButtonKeys.h"

#include "Localization.h"
#include "QzSpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QSlider* makeVolumeBar(QWidget* Parent, const char* Name, int Position) {
    auto* bar = new QSlider(Qt::Horizontal, Parent);
    bar->setObjectName(QString::fromLatin1(Name));
    // The range must come before the value: a new slider runs from 0 to 99 and would cut a start
    // position of 100 to 99.
    bar->setRange(5, 100);
    bar->setSingleStep(5);
    bar->setPageStep(5);
    bar->setTickInterval(5);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setValue(Position);
    return bar;
}

// A fade in seconds: 1 to 100 in steps of half a second, five characters.
TsQzDecimalSpinEdit* makeFadeEdit(QWidget* Parent, const char* Name) {
    auto* edit = new TsQzDecimalSpinEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetMinValue(1.0);
    edit->SetMaxValue(100.0);
    edit->Increment = 0.5;
    // Five characters typed at most; the clamped value the edit writes
    // itself ("100,00") may be longer.
    edit->Edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,5}")), edit->Edit()));
    // Set after the limits, and before the constructor connects textChanged, so this start value
    // ticks no check box.
    edit->SetValue(5.0);
    return edit;
}

QLabel* makeLabel(QWidget* Parent, const char* Name, const char* Text) {
    auto* label = new QLabel(QString::fromUtf8(Text), Parent);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

} // namespace

TFormFaders::TFormFaders(QWidget* Owner) : QDialog(Owner) {
    // No button exists yet; those made below are caught by the filter when they are first
    // polished.
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFaders"));
    setWindowTitle(QStringLiteral("Громкость и эффекты"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    // Set before the children are made, as they inherit it and the width of the percent labels is
    // measured in it.
    setFont(tahoma);

    GroupBoxVolume = new QGroupBox(QStringLiteral("Звук:"), this);
    GroupBoxVolume->setObjectName(QStringLiteral("GroupBoxVolume"));
    auto* volumes = new QGridLayout(GroupBoxVolume);
    LabelVolumeMusic1 = makeLabel(GroupBoxVolume, "LabelVolumeMusic1", "Музыка:");
    TrackBarVolumeMusic = makeVolumeBar(GroupBoxVolume, "TrackBarVolumeMusic", 100);
    LabelVolumeMusic2 = makeLabel(GroupBoxVolume, "LabelVolumeMusic2", "100%");
    LabelVolumeRecords1 = makeLabel(GroupBoxVolume, "LabelVolumeRecords1", "Комментарии:");
    TrackBarVolumeRecords = makeVolumeBar(GroupBoxVolume, "TrackBarVolumeRecords", 5);
    // The bars are connected only further down, so this text stands until Fill refreshes it.
    LabelVolumeRecords2 = makeLabel(GroupBoxVolume, "LabelVolumeRecords2", "100%");
    // Room for the widest text keeps the bars from changing length as the number goes from two
    // digits to three.
    for (QLabel* percent : {LabelVolumeMusic2, LabelVolumeRecords2})
        percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    volumes->addWidget(LabelVolumeMusic1, 0, 0);
    volumes->addWidget(TrackBarVolumeMusic, 0, 1);
    volumes->addWidget(LabelVolumeMusic2, 0, 2);
    volumes->addWidget(LabelVolumeRecords1, 1, 0);
    volumes->addWidget(TrackBarVolumeRecords, 1, 1);
    volumes->addWidget(LabelVolumeRecords2, 1, 2);
    volumes->setColumnMinimumWidth(1, 220);
    volumes->setColumnStretch(1, 1);

    GroupBoxFaders = new QGroupBox(QStringLiteral("Эффекты плавного появления/затухания звука:"), this);
    GroupBoxFaders->setObjectName(QStringLiteral("GroupBoxFaders"));
    auto* fades = new QGridLayout(GroupBoxFaders);
    // An empty first column indents the fade rows under their check box, and the last column takes
    // the spare width.
    fades->setColumnMinimumWidth(0, 12);
    fades->setColumnStretch(4, 1);
    // The widget members are held by reference, so the loop below assigns the form's own fields
    // through them. The table itself lives only as long as the constructor.
    struct Row {
        QCheckBox*& Check;
        const char* CheckName;
        const char* CheckText;
        QLabel*& InLabel;
        const char* InLabelName;
        TsQzDecimalSpinEdit*& In;
        const char* InName;
        QLabel*& OutLabel;
        const char* OutLabelName;
        TsQzDecimalSpinEdit*& Out;
        const char* OutName;
    } rows[] = {
        {CheckBoxEnabled1, "CheckBoxEnabled1", "Включить для музыки", LabelFaderIn1, "LabelFaderIn1",
         EditFaderIn1, "EditFaderIn1", LabelFaderOut1, "LabelFaderOut1", EditFaderOut1, "EditFaderOut1"},
        {CheckBoxEnabled2, "CheckBoxEnabled2", "Включить для комментариев", LabelFaderIn2, "LabelFaderIn2",
         EditFaderIn2, "EditFaderIn2", LabelFaderOut2, "LabelFaderOut2", EditFaderOut2, "EditFaderOut2"},
    };
    int line = 0;
    for (Row& row : rows) {
        row.Check = new QCheckBox(QString::fromUtf8(row.CheckText), GroupBoxFaders);
        row.Check->setObjectName(QString::fromLatin1(row.CheckName));
        row.InLabel = makeLabel(GroupBoxFaders, row.InLabelName, "Время появления:");
        row.In = makeFadeEdit(GroupBoxFaders, row.InName);
        row.OutLabel = makeLabel(GroupBoxFaders, row.OutLabelName, "Время затухания:");
        row.Out = makeFadeEdit(GroupBoxFaders, row.OutName);
        fades->addWidget(row.Check, line, 0, 1, 5);
        fades->addWidget(row.InLabel, line + 1, 1);
        fades->addWidget(row.In, line + 1, 2);
        fades->addWidget(row.OutLabel, line + 2, 1);
        fades->addWidget(row.Out, line + 2, 2);
        line += 3;
        // Typing a fade means the user wants it: the list's fades go on.
        // Leaving the edit writes the value again, clamped and formatted.
        for (TsQzDecimalSpinEdit* edit : {row.In, row.Out}) {
            // The lambda copies the check box pointer, since row is gone by the time it runs.
            // textChanged also fires for text set by code, which is why FFilling is tested.
            connect(edit->Edit(), &QLineEdit::textChanged, this, [this, check = row.Check] {
                if (!FFilling) check->setChecked(true);
            });
            connect(edit->Edit(), &QLineEdit::editingFinished, this,
                    [edit] { edit->SetValue(edit->Value()); });
        }
    }

    ButtonSave = new QPushButton(QStringLiteral("Сохранить"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setMinimumSize(128, 37);
    // Enter in an edit or on a slider saves; on a focused ButtonCancel it cancels, because
    // KeepButtonKeys handles that key first.
    ButtonSave->setDefault(true);
    ButtonSave->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setMinimumSize(113, 37);
    ButtonCancel->setProperty("SkinSection", QStringLiteral("BUTTON"));
    // 1 is the code RunFormFaders takes as consent; any other result leaves the caller's values
    // alone.
    connect(ButtonSave, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    for (QSlider* bar : {TrackBarVolumeMusic, TrackBarVolumeRecords})
        connect(bar, &QSlider::valueChanged, this, [this] { UpdateVolumeLabels(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(GroupBoxVolume);
    layout->addWidget(GroupBoxFaders);
    layout->addLayout(buttons);
    // One size, that of the texts of the language in use.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last, when the controls exist and have their names and built-in texts.
    TranslateForm(this);
    TranslateForm(this, QStringLiteral("VERSION600"));
}

// Escape and the title bar's close button arrive here, and end with the same code as ButtonCancel.
void TFormFaders::reject() {
    done(2);
}

void TFormFaders::UpdateVolumeLabels() {
    // Only %1 is a place marker; the second percent sign stays as text, so 45 shows as "45%".
    LabelVolumeMusic2->setText(QStringLiteral("%1%").arg(TrackBarVolumeMusic->value()));
    LabelVolumeRecords2->setText(QStringLiteral("%1%").arg(TrackBarVolumeRecords->value()));
}

void TFormFaders::Fill(const TMusicFaders& Values) {
    FFilling = true;
    // The slider clamps to its range, so a volume of 0 shows as 5, and saving returns 5.
    TrackBarVolumeMusic->setValue(Values.Music.Volume);
    TrackBarVolumeRecords->setValue(Values.Records.Volume);
    EditFaderIn1->SetValue(Values.Music.FaderIn);
    EditFaderOut1->SetValue(Values.Music.FaderOut);
    // Enabled is shown as given: the fades written above did not tick the box.
    CheckBoxEnabled1->setChecked(Values.Music.Enabled);
    EditFaderIn2->SetValue(Values.Records.FaderIn);
    EditFaderOut2->SetValue(Values.Records.FaderOut);
    CheckBoxEnabled2->setChecked(Values.Records.Enabled);
    // A slider signals only a real change. With music at 100 and comments at 5, their start
    // positions, neither bar would signal and the comments label would still read "100%".
    UpdateVolumeLabels();
    FFilling = false;
}

TMusicFaders TFormFaders::Values() {
    TMusicFaders v;
    // The braces fill the members by position, so their order must stay volume, fade-in, fade-out,
    // enabled.
    v.Music = {TrackBarVolumeMusic->value(), EditFaderIn1->Value(), EditFaderOut1->Value(),
               CheckBoxEnabled1->isChecked()};
    v.Records = {TrackBarVolumeRecords->value(), EditFaderIn2->Value(), EditFaderOut2->Value(),
                 CheckBoxEnabled2->isChecked()};
    return v;
}

// Returns true and overwrites Values only after saving; on cancel the caller's values stay as they
// were.
bool RunFormFaders(QWidget* Owner, TMusicFaders& Values) {
    TFormFaders window(Owner);
    window.Fill(Values);
    if (Owner) window.move(Owner->frameGeometry().center() - window.rect().center());
    if (window.exec() != 1) return false;
    Values = window.Values();
    return true;
}
