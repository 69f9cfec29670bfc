/*
 * Lets the user set the ranges and texture chances of a snow effect and carries them between the
 * controls and a TSnowLayerParams. The constructor builds and wires the controls; after that the
 * table kSnowPairs drives the minimum and maximum pairs in both directions, so ParamsToComponents
 * and ComponentsToParams agree on which edit belongs to which field. FFilling, UpdatingChances and
 * the frame's own FrameUpdating answer tell writes made by code from the user's typing. Results
 * leave through the OnPreview and OnApply callbacks, either of which may be unset; the dialog
 * itself touches no layer.
 */
#include "DlgSnowParams.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "EffectEdits.h"
#include "EffectFrameRules.h"
#include "FrameSnowLayer.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "QzSpinEdit.h"
#include "SharedValues.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

QLabel* snowDialogLabel(QWidget* Parent, const QString& Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    return l;
}

// The pairs of the dialog: edits, fields, and whether leaving an edit puts
// the pair in order.
struct TSnowPairRow {
    // Pointers to members rather than to objects: the table is a compile-time constant, and each
    // dialog resolves it against itself with this->*.
    TsQzSpinEdit* TFormSnowParams::*First;
    TsQzSpinEdit* TFormSnowParams::*Second;
    int32_t TSnowLayerParams::*Min;
    int32_t TSnowLayerParams::*Max;
    // When false the edits get no leave watcher, and the pair is put in order only as
    // ComponentsToParams reads it.
    bool OrderOnLeave;
};

// Walked by the constructor, ParamsToComponents and ComponentsToParams. A new pair needs its row
// here and its edits created before the constructor reaches the wiring loop, which dereferences
// both edits.
constexpr TSnowPairRow kSnowPairs[] = {
    {&TFormSnowParams::EditAngleSpeed1, &TFormSnowParams::EditAngleSpeed2, &TSnowLayerParams::AngleSpeedMin,
     &TSnowLayerParams::AngleSpeedMax, true},
    {&TFormSnowParams::EditAngle1, &TFormSnowParams::EditAngle2, &TSnowLayerParams::VibrAngleMin,
     &TSnowLayerParams::VibrAngleMax, true},
    {&TFormSnowParams::EditAngleMinMax1, &TFormSnowParams::EditAngleMinMax2, &TSnowLayerParams::VibrSpeedMin,
     &TSnowLayerParams::VibrSpeedMax, false},
    {&TFormSnowParams::EditAmplitude1, &TFormSnowParams::EditAmplitude2, &TSnowLayerParams::AmplitudeMin,
     &TSnowLayerParams::AmplitudeMax, true},
    {&TFormSnowParams::EditPeriod1, &TFormSnowParams::EditPeriod2, &TSnowLayerParams::PeriodMin,
     &TSnowLayerParams::PeriodMax, true},
};

// Leaving an edit of a pair: the first never above the second.
class TSnowPairLeave : public QObject {
public:
    // Left is the edit being watched, not the left-hand one; IsFirst says whether it holds the
    // pair's minimum.
    TSnowPairLeave(QObject* Parent, TsQzSpinEdit* Left, TsQzSpinEdit* Partner, bool IsFirst)
        : QObject(Parent), FLeft(Left), FPartner(Partner), FIsFirst(IsFirst) {}
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::FocusOut) {
            const int own = EffectEditValue(FLeft), other = EffectEditValue(FPartner);
            // The edit being left takes its partner's value, and the partner stays as it is. With
            // 50 in the first and 30 in the second, leaving the first makes it 30; with 30 and 20,
            // leaving the second makes it 30.
            if (FIsFirst ? own > other : own < other) SetEffectEditValue(FLeft, other);
        }
        // The event is passed on, since the line edit has its own work to do on losing focus.
        return false;
    }

private:
    TsQzSpinEdit *FLeft, *FPartner;
    bool FIsFirst;
};

} // namespace

TFormSnowParams::TFormSnowParams(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormSnowParams"));
    setWindowTitle(QStringLiteral("Дополнительные параметры"));
    const QString percent = QStringLiteral("%"), degree = QString(QChar(0x00B0));
    RadioAngleSpeed = new QRadioButton(QStringLiteral("Кружение"), this);
    RadioAngleSpeed->setObjectName(QStringLiteral("RadioAngleSpeed"));
    RadioAngleSpeed->setChecked(true);
    RadioAngle = new QRadioButton(QStringLiteral("Колебательное"), this);
    RadioAngle->setObjectName(QStringLiteral("RadioAngle"));

    // Counts the rows across all pairRow calls, captured by reference, so the label names stay
    // unique: LabelFrom1 is the spinning row and LabelFrom5 the period row. Reordering the calls
    // renames the labels.
    int labels = 0;
    auto pairRow = [&](QWidget* Parent, const char* First, const char* Second, int Lo, int Hi,
                       const QString& Suffix, const QString& Unit) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        auto* a = MakeEffectEdit(Parent, First, Lo, Hi, Suffix, 4);
        auto* b = MakeEffectEdit(Parent, Second, Lo, Hi, Suffix, 4);
        ++labels;
        row->addWidget(
            snowDialogLabel(Parent, QStringLiteral("LabelFrom%1").arg(labels), QStringLiteral("от")));
        row->addWidget(a);
        row->addWidget(
            snowDialogLabel(Parent, QStringLiteral("LabelTo%1").arg(labels), QStringLiteral("до")));
        row->addWidget(b);
        // The amplitude and period rows pass no unit because the percent sign already stands in
        // their edits, so LabelUnit exists for rows 1 to 3 only.
        if (!Unit.isEmpty())
            row->addWidget(snowDialogLabel(Parent, QStringLiteral("LabelUnit%1").arg(labels), Unit));
        row->addStretch(1);
        return std::make_tuple(row, a, b);
    };

    PanelSpinning = new QWidget(this);
    PanelSpinning->setObjectName(QStringLiteral("PanelSpinning"));
    {
        auto [row, a, b] = pairRow(PanelSpinning, "EditAngleSpeed1", "EditAngleSpeed2", 0, 100, QString(),
                                   QStringLiteral("оборотов"));
        EditAngleSpeed1 = a;
        EditAngleSpeed2 = b;
        // The row was made without a parent; setLayout hands it to the panel, which then owns it.
        PanelSpinning->setLayout(row);
    }
    PanelSwinging = new QWidget(this);
    PanelSwinging->setObjectName(QStringLiteral("PanelSwinging"));
    {
        auto* rows = new QVBoxLayout(PanelSwinging);
        rows->setContentsMargins(0, 0, 0, 0);
        auto [angles, a, b] =
            pairRow(PanelSwinging, "EditAngle1", "EditAngle2", -180, 180, degree, QStringLiteral("градусов"));
        EditAngle1 = a;
        EditAngle2 = b;
        auto [speeds, c, d] = pairRow(PanelSwinging, "EditAngleMinMax1", "EditAngleMinMax2", 0, 100,
                                      QString(), QStringLiteral("колебаний"));
        EditAngleMinMax1 = c;
        EditAngleMinMax2 = d;
        rows->addLayout(angles);
        rows->addLayout(speeds);
    }
    auto [amplitudes, a1, a2] = pairRow(this, "EditAmplitude1", "EditAmplitude2", 0, 100, percent, QString());
    EditAmplitude1 = a1;
    EditAmplitude2 = a2;
    auto [periods, p1, p2] = pairRow(this, "EditPeriod1", "EditPeriod2", 0, 100, percent, QString());
    EditPeriod1 = p1;
    EditPeriod2 = p2;

    auto* chances = new QHBoxLayout;
    chances->addWidget(
        snowDialogLabel(this, QStringLiteral("LabelChance"), QStringLiteral("Вероятность появления:")));
    // The braces bind references to the dialog's three arrays, so this call fills them. It has to
    // come before the loop that connects EditChance.
    MakeEffectChancePanels(this, chances, percent, {EditChance, ImageTexture, PanelChance});
    chances->addStretch(1);

    CheckBoxPreview = new QCheckBox(QStringLiteral("Просмотр"), this);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
    CheckBoxPreview->setChecked(true);
    ButtonApply = new QPushButton(QStringLiteral("Применить"), this);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonApply->setDefault(true);
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    // Left to press itself on Enter while it has the focus; Apply is the
    // default everywhere else.
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(snowDialogLabel(this, QStringLiteral("LabelRotation"), QStringLiteral("Вращение:")), 0,
                    0);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioAngleSpeed);
    radios->addWidget(RadioAngle);
    radios->addStretch(1);
    grid->addLayout(radios, 0, 1);
    grid->addWidget(PanelSpinning, 1, 1);
    grid->addWidget(PanelSwinging, 2, 1);
    grid->addWidget(snowDialogLabel(this, QStringLiteral("LabelSway"), QStringLiteral("Раскачивания:")), 3,
                    0);
    grid->addWidget(snowDialogLabel(this, QStringLiteral("LabelAmplitude"), QStringLiteral("Размах:")), 4, 0);
    grid->addLayout(amplitudes, 4, 1);
    grid->addWidget(snowDialogLabel(this, QStringLiteral("LabelPeriod"), QStringLiteral("Скорость:")), 5, 0);
    grid->addLayout(periods, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxPreview);
    buttons->addStretch(1);
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(chances);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The clicked signal comes from the user and not from setChecked, so a SetSwinging call made
    // while the dialog is being filled doesn't count as an edit.
    connect(RadioAngleSpeed, &QRadioButton::clicked, this, [this] {
        SetSwinging(false);
        pairEdited();
    });
    connect(RadioAngle, &QRadioButton::clicked, this, [this] {
        SetSwinging(true);
        pairEdited();
    });
    for (const TSnowPairRow& r : kSnowPairs) {
        TsQzSpinEdit *first = this->*r.First, *second = this->*r.Second;
        OnEffectEditChanged(first, this, [this] { pairEdited(); });
        OnEffectEditChanged(second, this, [this] { pairEdited(); });
        if (!r.OrderOnLeave) continue;
        FLeaveWatchers.push_back(new TSnowPairLeave(first, first, second, true));
        // The filter sits on the inner line edit because that is the widget whose focus is tested
        // and lost, not the surrounding spin edit.
        first->Edit()->installEventFilter(FLeaveWatchers.back());
        FLeaveWatchers.push_back(new TSnowPairLeave(second, second, first, false));
        second->Edit()->installEventFilter(FLeaveWatchers.back());
    }
    for (int i = 0; i < 3; ++i)
        OnEffectEditChanged(EditChance[size_t(i)], this, [this, i] { ChanceChanged(i); });
    // Switching the preview on shows the current values at once instead of waiting for the next
    // change.
    connect(CheckBoxPreview, &QCheckBox::toggled, this, [this](bool On) {
        if (On) preview();
    });
    connect(ButtonApply, &QPushButton::clicked, this, [this] {
        // The values are handed over before accept closes the dialog, so OnApply still reads live
        // controls.
        if (OnApply) OnApply();
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForm(this, QStringLiteral("VERSION400"));
    UpdatingChances = false;
    // A stored value overrides the checked state set above; without one the box stays checked. No
    // preview can start from here: a stored true changes nothing, and a stored false toggles the
    // box off, which the handler ignores.
    if (const auto on = ReadSharedBool(QStringLiteral("SnowParamsPreview"))) CheckBoxPreview->setChecked(*on);
    // Also hides the swinging panel, so that the panels match the radio button checked at the
    // start.
    SetSwinging(false);
    ApplySkinIfAny(this);
}

// The body runs before the base class destroys the child widgets, so the edits and the check box
// are still alive here. Deleting a watcher also takes it off its edit. The preview choice is
// stored however the dialog was closed.
TFormSnowParams::~TFormSnowParams() {
    for (QObject* watcher : FLeaveWatchers)
        delete watcher;
    WriteSharedBool(QStringLiteral("SnowParamsPreview"), CheckBoxPreview->isChecked());
}

void TFormSnowParams::SetSwinging(bool Swinging) {
    // The two buttons exclude each other as children of one parent, and Qt ignores unchecking the
    // checked one of such a group. Both calls are therefore needed: for false this line may do
    // nothing, and checking RadioAngleSpeed next is what clears RadioAngle.
    RadioAngle->setChecked(Swinging);
    RadioAngleSpeed->setChecked(!Swinging);
    PanelSpinning->setVisible(!Swinging);
    PanelSwinging->setVisible(Swinging);
}

void TFormSnowParams::pairEdited() {
    if (FFilling || frameUpdating()) return;
    IsModified = true;
}

void TFormSnowParams::preview() {
    if (CheckBoxPreview->isChecked() && OnPreview) OnPreview();
}

void TFormSnowParams::ChanceChanged(int Index) {
    // Filling the dialog, balancing the chances and the frame's own writes all change the edits'
    // text and arrive here too; none of them is an edit by the user.
    if (FFilling || UpdatingChances || frameUpdating()) return;
    // Balancing writes all three edits, and each changed text calls ChanceChanged again with its
    // own index. Without the flag the balancing would start anew from a chance the user never
    // typed. It is dropped before the preview, which thus sees settled values.
    UpdatingChances = true;
    BalanceEffectChances({EditChance, ImageTexture, PanelChance}, Index);
    UpdatingChances = false;
    preview();
    IsModified = true;
}

void TFormSnowParams::ParamsToComponents(const TSnowLayerParams& Params) {
    // The earlier state is restored at the end rather than set to false, so a nested call doesn't
    // end the outer one's filling.
    const bool was = FFilling;
    FFilling = true;
    SetSwinging(Params.VibrEnabled);
    for (const TSnowPairRow& r : kSnowPairs) {
        // Both edits of the row go through the same test: one with the focus keeps its text, as
        // rewriting it would disturb what the user is typing.
        for (auto [edit, field] :
             {std::make_pair(this->*r.First, r.Min), std::make_pair(this->*r.Second, r.Max)})
            if (!edit->Edit()->hasFocus()) SetEffectEditValue(edit, Params.*field);
    }
    SetEffectEditValue(EditChance[0], Params.Chance1);
    SetEffectEditValue(EditChance[1], Params.Chance2);
    SetEffectEditValue(EditChance[2], Params.Chance3);
    FFilling = was;
}

void TFormSnowParams::ComponentsToParams(TSnowLayerParams& Params) const {
    Params.VibrEnabled = RadioAngle->isChecked();
    // Both panels' pairs are read whichever is visible, so the numbers of the mode not chosen are
    // kept in the set.
    for (const TSnowPairRow& r : kSnowPairs) {
        TsQzSpinEdit *first = this->*r.First, *second = this->*r.Second;
        // With 50 and 30 shown, the set gets 30 and 30 while the first edit has the focus, and 50
        // and 50 otherwise. Only the set is put in order; the edits keep showing what was typed.
        const auto [lo, hi] =
            PairGivingWay(EffectEditValue(first), EffectEditValue(second), first->Edit()->hasFocus());
        Params.*r.Min = lo;
        Params.*r.Max = hi;
    }
    Params.Chance1 = EffectEditValue(EditChance[0]);
    Params.Chance2 = EffectEditValue(EditChance[1]);
    Params.Chance3 = EffectEditValue(EditChance[2]);
}

void TFormSnowParams::FillTextures(const QString& TextureFile) {
    FillEffectChanceTextures({EditChance, ImageTexture, PanelChance}, TextureFile);
}
