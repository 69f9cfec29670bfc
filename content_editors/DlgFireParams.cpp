/*
 * Builds two modal-style dialogs that edit a particle layer's parameter set: one for timing,
 * angles, spreads and texture chances, the other for colour ranges. In both, ParamsToComponents
 * converts the set's numbers to whole numbers in spin edits, the user changes those, and
 * ComponentsToParams converts them back into a set the caller supplies. Small tables of member
 * pointers and property indices drive most of this copying, so a row added to a table takes part
 * in both directions. UpdatingComponents is raised while code writes the controls, to keep change
 * handlers from rebalancing chances or calling the preview. The colour dialog must be loaded
 * before it is shown, because it remembers its values at that moment and puts them back on cancel.
 */
#include "DlgFireParams.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "ControlArt.h"
#include "CutBar.h"
#include "EffectEdits.h"
#include "EffectFrameRules.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "QzSpinEdit.h"
#include "SharedValues.h"
#include "VeyParticlesPresets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// The object name matters beyond looks: the constructor below finds two of these labels again by
// name.
QLabel* fireLabel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

QPushButton* fireButton(QWidget* Parent, const char* Name, const QString& Text) {
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

// The pairs of the extra-parameters dialog: the two edits, their range and
// the two properties they show (in hundredths).
struct TFirePairRow {
    // Pointers to members rather than to edits, so one constant table serves any dialog instance;
    // this->*r.Min gives the actual edit.
    TsQzSpinEdit* TFormFireParams::*Min;
    TsQzSpinEdit* TFormFireParams::*Max;
    TLayerParticlesProperties PropMin, PropMax;
    int Lo, Hi;
};

// The life time pair is absent because it has its own conversion and is handled by hand wherever
// this table is looped over. Lo and Hi repeat the limits passed to addPair in the constructor, so
// change both places together.
constexpr TFirePairRow kFirePairs[] = {
    {&TFormFireParams::EditMinTimeToHide, &TFormFireParams::EditMaxTimeToHide, lpHideTimeMin, lpHideTimeMax,
     0, 999},
    {&TFormFireParams::EditMinAccelirate, &TFormFireParams::EditMaxAccelirate, lpAccelirationMin,
     lpAccelirationMax, 0, 999},
    {&TFormFireParams::EditMinAngle, &TFormFireParams::EditMaxAngle, lpRotateAngleMin, lpRotateAngleMax, -100,
     100},
    {&TFormFireParams::EditMinDirectionAngle, &TFormFireParams::EditMaxDirectionAngle, lpDirectionAngleMin,
     lpDirectionAngleMax, -100, 100},
    {&TFormFireParams::EditMinAngleVelocity, &TFormFireParams::EditMaxAngleVelocity, lpRotateVelocityMin,
     lpRotateVelocityMax, -100, 100},
    {&TFormFireParams::EditMinAngleAccelirate, &TFormFireParams::EditMaxAngleAccelirate,
     lpRotateAccelirationMin, lpRotateAccelirationMax, 0, 999},
};

// The stored spread runs 0..95 and is shown as 0..100 %: stored 38 gives 38 / 95 * 100 = 40, and
// stored 95 gives 100.
int spreadShown(int32_t Spread) {
    return NearestInt(Spread / 95.0 * 100);
}

// The reverse of spreadShown: shown 40 gives 38, and anything above 100 is held to 95. The 101
// shown values fall on only 96 whole stored ones, so a few come back slightly different after a
// round trip.
int32_t spreadStored(int Shown) {
    return NearestInt(std::min(Shown / 100.0 * 95, 95.0));
}

// The colour rows of the colour dialog, in the order shown.
struct TFireColourRow {
    // Ending of the object names built in the constructor, such as LabelRed, EditMinRed and
    // CutBarRed.
    const char* Name;
    const char* Caption;
    TLayerParticlesProperties Min, Max;
};
// The row order here is red, blue, green. It fixes what index 0, 1 and 2 mean in EditMin, EditMax
// and CutBar, and the layout of the array Shown returns.
constexpr TFireColourRow kFireColourRows[] = {
    {"Red", "Красный:", lpColorRMin, lpColorRMax},
    {"Blue", "Синий:", lpColorBMin, lpColorBMax},
    {"Green", "Зеленый:", lpColorGMin, lpColorGMax},
};

} // namespace

// ---- extra parameters ---------------------------------------------------------------

TFormFireParams::TFormFireParams(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFireParams"));
    setWindowTitle(QStringLiteral("Дополнительные параметры"));
    const QString percent = QStringLiteral("%");
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one grid row of caption, "от", min edit, "до" and max edit, and returns the two edits
    // for std::tie. The caption is any widget, since the first row has a check box in place of a
    // label. The counter row is captured by reference and moves on with each call, so the order of
    // the calls is the order on screen.
    auto addPair = [&](QWidget* Caption, const char* MinName, const char* MaxName, int Lo, int Hi,
                       const char* FromName, const char* ToName) {
        // Negative ranges need room for one more character: "-100%" has five, "999%" four.
        const int chars = Lo < 0 ? 5 : 4;
        auto* min = MakeEffectEdit(this, MinName, Lo, Hi, percent, chars);
        auto* max = MakeEffectEdit(this, MaxName, Lo, Hi, percent, chars);
        grid->addWidget(Caption, row, 0);
        grid->addWidget(fireLabel(this, FromName, QStringLiteral("от")), row, 1);
        grid->addWidget(min, row, 2);
        grid->addWidget(fireLabel(this, ToName, QStringLiteral("до")), row, 3);
        grid->addWidget(max, row, 4);
        ++row;
        return std::make_pair(min, max);
    };
    CheckBoxLifeTime = new QCheckBox(QStringLiteral("Время жизни:"), this);
    CheckBoxLifeTime->setObjectName(QStringLiteral("CheckBoxLifeTime"));
    std::tie(EditMinLifeTime, EditMaxLifeTime) =
        addPair(CheckBoxLifeTime, "EditMinLifeTime", "EditMaxLifeTime", 0, 999, "LabelMinLifeTime",
                "LabelMaxLifeTime");
    // addPair returns only the edits, so the two labels are fetched by object name. The names must
    // match those passed above: a mismatch gives null, which lifeTimeToggled would dereference.
    LabelMinLifeTime = findChild<QLabel*>(QStringLiteral("LabelMinLifeTime"));
    LabelMaxLifeTime = findChild<QLabel*>(QStringLiteral("LabelMaxLifeTime"));
    std::tie(EditMinTimeToHide, EditMaxTimeToHide) =
        addPair(fireLabel(this, "LabelTimeToHide", QStringLiteral("Время исчезновения:")),
                "EditMinTimeToHide", "EditMaxTimeToHide", 0, 999, "LabelFrom2", "LabelTo2");
    std::tie(EditMinAccelirate, EditMaxAccelirate) =
        addPair(fireLabel(this, "LabelAccelirate", QStringLiteral("Ускорение:")), "EditMinAccelirate",
                "EditMaxAccelirate", 0, 999, "LabelFrom3", "LabelTo3");
    std::tie(EditMinAngle, EditMaxAngle) =
        addPair(fireLabel(this, "LabelAngle", QStringLiteral("Начальный угол:")), "EditMinAngle",
                "EditMaxAngle", -100, 100, "LabelFrom4", "LabelTo4");
    std::tie(EditMinDirectionAngle, EditMaxDirectionAngle) =
        addPair(fireLabel(this, "LabelDirectionAngle", QStringLiteral("Направление:")),
                "EditMinDirectionAngle", "EditMaxDirectionAngle", -100, 100, "LabelFrom5", "LabelTo5");
    std::tie(EditMinAngleVelocity, EditMaxAngleVelocity) =
        addPair(fireLabel(this, "LabelAngleVelocity", QStringLiteral("Угловая скорость:")),
                "EditMinAngleVelocity", "EditMaxAngleVelocity", -100, 100, "LabelFrom6", "LabelTo6");
    std::tie(EditMinAngleAccelirate, EditMaxAngleAccelirate) =
        addPair(fireLabel(this, "LabelAngleAccelirate", QStringLiteral("Угловое ускорение:")),
                "EditMinAngleAccelirate", "EditMaxAngleAccelirate", 0, 999, "LabelFrom7", "LabelTo7");
    // The two spreads span the caption and "от" columns.
    EditSizeDispersion = MakeEffectEdit(this, "EditSizeDispersion", 0, 100, percent, 4);
    grid->addWidget(fireLabel(this, "LabelSizeDispersion", QStringLiteral("Разброс для размера:")), row, 0, 1,
                    2);
    // The row advances only here, after the caption has been placed, so that caption and edit
    // share a line.
    grid->addWidget(EditSizeDispersion, row++, 2);
    EditSpeedDispersion = MakeEffectEdit(this, "EditSpeedDispersion", 0, 100, percent, 4);
    grid->addWidget(fireLabel(this, "LabelSpeedDispersion", QStringLiteral("Разброс для скорости:")), row, 0,
                    1, 2);
    grid->addWidget(EditSpeedDispersion, row++, 2);

    auto* chances = new QHBoxLayout;
    chances->addWidget(fireLabel(this, "LabelChance", QStringLiteral("Вероятность появления:")));
    // The three arrays hold null pointers until this call fills them; the lines below already use
    // their elements.
    MakeEffectChancePanels(this, chances, percent, {EditChance, ImageTexture, PanelChance});
    for (QLabel* picture : ImageTexture)
        picture->setStyleSheet(QStringLiteral("background: black"));
    chances->addStretch(1);
    // The third chance is what the first two leave of 100, for example 20 beside 50 and 30. It is
    // therefore not typed, and only edits 0 and 1 get a change handler below.
    EditChance[2]->SetReadOnly(true);

    ButtonApply = fireButton(this, "ButtonApply", QStringLiteral("Применить"));
    ButtonApply->setDefault(true);
    ButtonCancel = fireButton(this, "ButtonCancel", CAPTION_CANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(chances);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(CheckBoxLifeTime, &QCheckBox::toggled, this, [this] { lifeTimeToggled(); });
    for (int i = 0; i < 2; ++i)
        OnEffectEditChanged(EditChance[size_t(i)], this, [this, i] { ChanceChanged(i); });
    // Pairs are put in order before the dialog closes, so a caller that reads them with
    // ComponentsToParams after acceptance finds min not above max.
    connect(ButtonApply, &QPushButton::clicked, this, [this] {
        OrderPairs();
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, QStringLiteral("VERSION400"));
    // A new check box is unticked and has emitted no signal yet, so the life time edits are greyed
    // here by a direct call.
    lifeTimeToggled();
    ApplySkinIfAny(this);
    UpdatingComponents = false;
}

// Greys the life time edits and their labels while the box is off. Their values stay in place and
// are still written by ComponentsToParams.
void TFormFireParams::lifeTimeToggled() {
    const bool on = CheckBoxLifeTime->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(EditMinLifeTime), static_cast<QWidget*>(EditMaxLifeTime),
                       static_cast<QWidget*>(LabelMinLifeTime), static_cast<QWidget*>(LabelMaxLifeTime)})
        w->setEnabled(on);
}

// Loads every control from the set. The earlier flag value is restored at the end instead of
// false, so a caller that had already raised the flag keeps it raised.
void TFormFireParams::ParamsToComponents(const TFireLayerParams& Params) {
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    const auto& p = Params.Properties;
    // The box has the opposite sense of SpeedUseOtherParams: ticked means the flag is false.
    CheckBoxLifeTime->setChecked(!Params.SpeedUseOtherParams);
    // setChecked emits toggled only when the state changes, so the enabled state is also set
    // directly.
    lifeTimeToggled();
    SetEffectEditValue(EditMinLifeTime, ParticlePercentFromLifeTime(p[lpLifeTimeMin]));
    SetEffectEditValue(EditMaxLifeTime, ParticlePercentFromLifeTime(p[lpLifeTimeMax]));
    for (const TFirePairRow& r : kFirePairs) {
        // Properties are fractions shown as whole percent: 1.5 becomes 150. Finer parts are lost,
        // so 0.374 is shown as 37 and written back as 0.37 even if the user touched nothing.
        SetEffectEditValue(this->*r.Min, NearestInt(p[r.PropMin] * 100.0));
        SetEffectEditValue(this->*r.Max, NearestInt(p[r.PropMax] * 100.0));
    }
    SetEffectEditValue(EditSizeDispersion, spreadShown(Params.SizeDispersion));
    SetEffectEditValue(EditSpeedDispersion, spreadShown(Params.SpeedDispersion));
    // Chances are kept as percent already, so there is no factor of 100. The flag matters most
    // here: without it, writing one chance would rebalance the others before all three were
    // loaded. The index arithmetic needs the three chance properties to be consecutive from
    // lpTexProc1.
    for (int i = 0; i < 3; ++i)
        SetEffectEditValue(EditChance[size_t(i)], NearestInt(p[size_t(lpTexProc1 + i)]));
    UpdatingComponents = was;
}

// Overwrites only the properties this dialog shows, colours excluded, so pass a set that already
// holds the layer's other values. Pairs are taken as they stand; ordering them is the job of
// OrderPairs.
void TFormFireParams::ComponentsToParams(TFireLayerParams& Params) {
    auto& p = Params.Properties;
    Params.SpeedUseOtherParams = !CheckBoxLifeTime->isChecked();
    Params.SizeDispersion = spreadStored(EffectEditValue(EditSizeDispersion));
    Params.SpeedDispersion = spreadStored(EffectEditValue(EditSpeedDispersion));
    p[lpLifeTimeMin] = Single(ParticleLifeTimeFromPercent(EffectEditValue(EditMinLifeTime)));
    p[lpLifeTimeMax] = Single(ParticleLifeTimeFromPercent(EffectEditValue(EditMaxLifeTime)));
    for (const TFirePairRow& r : kFirePairs) {
        p[r.PropMin] = Single(EffectEditValue(this->*r.Min) / 100.0);
        p[r.PropMax] = Single(EffectEditValue(this->*r.Max) / 100.0);
    }
    for (int i = 0; i < 3; ++i)
        p[size_t(lpTexProc1 + i)] = Single(EffectEditValue(EditChance[size_t(i)]));
}

void TFormFireParams::OrderPairs() {
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    // Reads both edits before writing either, so a pair typed as 70 and 30 becomes 30 and 70
    // without losing a value.
    auto order = [](TsQzSpinEdit* Min, TsQzSpinEdit* Max, int Lo, int Hi) {
        const auto [a, b] = OrderedPair(EffectEditValue(Min), EffectEditValue(Max), Lo, Hi);
        SetEffectEditValue(Min, a);
        SetEffectEditValue(Max, b);
    };
    // Life time is not in kFirePairs, so its range is given here and must agree with the one in
    // the constructor.
    order(EditMinLifeTime, EditMaxLifeTime, 0, 999);
    for (const TFirePairRow& r : kFirePairs)
        order(this->*r.Min, this->*r.Max, r.Lo, r.Hi);
    UpdatingComponents = was;
}

// Rebalancing writes to the other chance edits, whose handlers lead back here; the flag stops that
// recursion. It is known to be false past the first line, so it can simply be cleared at the end.
void TFormFireParams::ChanceChanged(int Index) {
    if (UpdatingComponents) return;
    UpdatingComponents = true;
    BalanceEffectChances({EditChance, ImageTexture, PanelChance}, Index);
    UpdatingComponents = false;
}

void TFormFireParams::FillTextures(const QString& TextureFile) {
    FillEffectChanceTextures({EditChance, ImageTexture, PanelChance}, TextureFile);
}

// ---- colours ----------------------------------------------------------------------

TFormFireColors::TFormFireColors(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFireColors"));
    setWindowTitle(QStringLiteral("Цвет для свечения"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        const TFireColourRow& r = kFireColourRows[i];
        const QByteArray label = QStringLiteral("Label%1").arg(QLatin1String(r.Name)).toLatin1();
        const QByteArray min = QStringLiteral("EditMin%1").arg(QLatin1String(r.Name)).toLatin1();
        const QByteArray max = QStringLiteral("EditMax%1").arg(QLatin1String(r.Name)).toLatin1();
        // The edits hold the dialog's values: Shown, ComponentsToParams and reject work on them
        // alone, and the bar between them is a second way to set them.
        EditMin[size_t(i)] = MakeEffectEdit(this, min.constData(), 0, 255, QString(), 3);
        EditMax[size_t(i)] = MakeEffectEdit(this, max.constData(), 0, 255, QString(), 3);
        auto* bar = new TCutBar(this);
        bar->setObjectName(QStringLiteral("CutBar%1").arg(QLatin1String(r.Name)));
        DressCutBar(*bar);
        bar->SetMax(255);
        bar->SetCutBegin(0);
        bar->SetCutEnd(255);
        bar->SetMinCutSize(16);
        bar->SetBackColor(TColor(0xD4D4D4));
        bar->setMinimumSize(200, 22);
        CutBar[size_t(i)] = bar;
        grid->addWidget(fireLabel(this, label.constData(), QString::fromUtf8(r.Caption)), i, 0);
        grid->addWidget(EditMin[size_t(i)], i, 1);
        grid->addWidget(bar, i, 2);
        grid->addWidget(EditMax[size_t(i)], i, 3);
        grid->setColumnStretch(2, 1);
        // A new cut on the bar is copied into the edits, and the edits' own handlers take it on to
        // the preview.
        bar->OnCutChange = [this, i] {
            SetEffectEditValue(EditMin[size_t(i)], CutBar[size_t(i)]->CutBegin());
            SetEffectEditValue(EditMax[size_t(i)], CutBar[size_t(i)]->CutEnd());
        };
        OnEffectEditChanged(EditMin[size_t(i)], this, [this] { editChanged(); });
        OnEffectEditChanged(EditMax[size_t(i)], this, [this] { editChanged(); });
    }
    CheckBoxView = new QCheckBox(QStringLiteral("Просмотр"), this);
    CheckBoxView->setObjectName(QStringLiteral("CheckBoxView"));
    // The default when no shared value has been stored; the stored state, read further down,
    // replaces it.
    CheckBoxView->setChecked(true);
    ButtonApply = fireButton(this, "ButtonApply", QStringLiteral("Применить"));
    ButtonApply->setDefault(true);
    ButtonCancel = fireButton(this, "ButtonCancel", CAPTION_CANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxView);
    buttons->addStretch(1);
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Ticking the box runs the preview at once with the current colours. Unticking only realigns
    // the bars and calls no preview.
    connect(CheckBoxView, &QCheckBox::toggled, this, [this] { editChanged(); });
    connect(ButtonApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, QStringLiteral("VERSION400"));
    // This can fire toggled and so reach editChanged, but OnPreview is still empty during
    // construction, so no preview is called.
    if (const auto view = ReadSharedBool(QStringLiteral("FireColorsView"))) CheckBoxView->setChecked(*view);
    ApplySkinIfAny(this);
}

// The preview choice is kept however the dialog was closed. The check box still exists here,
// because Qt deletes child widgets later, in the base class destructor.
TFormFireColors::~TFormFireColors() {
    WriteSharedBool(QStringLiteral("FireColorsView"), CheckBoxView->isChecked());
}

// Colours of 0..1 become 0..255, so 0.2 is shown as 51 and 51 / 255 gives 0.2 again. The raised
// flag keeps OnPreview from being called for each edit while a set is only half loaded.
void TFormFireColors::ParamsToComponents(const TFireLayerParams& Params) {
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    for (int i = 0; i < 3; ++i) {
        const TFireColourRow& r = kFireColourRows[i];
        SetEffectEditValue(EditMin[size_t(i)], NearestInt(Params.Properties[r.Min] * 255.0));
        SetEffectEditValue(EditMax[size_t(i)], NearestInt(Params.Properties[r.Max] * 255.0));
    }
    UpdatingComponents = was;
    // The bars follow the edits whoever wrote them.
    barsFollowEdits();
}

void TFormFireColors::ComponentsToParams(TFireLayerParams& Params) {
    for (int i = 0; i < 3; ++i) {
        const TFireColourRow& r = kFireColourRows[i];
        Params.Properties[r.Min] = Single(EffectEditValue(EditMin[size_t(i)]) / 255.0);
        Params.Properties[r.Max] = Single(EffectEditValue(EditMax[size_t(i)]) / 255.0);
    }
}

// Reads the edits as they are now; the values from opening are in FRemembered. Row i goes to
// places 2i and 2i + 1, so with the rows red, blue, green, places 2 and 3 are blue and 4 and 5
// green.
std::array<int, 6> TFormFireColors::Shown() const {
    std::array<int, 6> values{};
    for (int i = 0; i < 3; ++i) {
        values[size_t(2 * i)] = EffectEditValue(EditMin[size_t(i)]);
        values[size_t(2 * i + 1)] = EffectEditValue(EditMax[size_t(i)]);
    }
    return values;
}

// Takes the snapshot that reject puts back, so ParamsToComponents has to run before the dialog is
// shown.
void TFormFireColors::showEvent(QShowEvent* Event) {
    FRemembered = Shown();
    QDialog::showEvent(Event);
}

void TFormFireColors::editChanged() {
    // OnPreview may be left unset by the owner, hence the last test. The bars are realigned in
    // either case, even when the flag or the box holds the preview back.
    if (!UpdatingComponents && CheckBoxView->isChecked() && OnPreview) OnPreview();
    barsFollowEdits();
}

void TFormFireColors::barsFollowEdits() {
    for (int i = 0; i < 3; ++i) {
        TCutBar* bar = CutBar[size_t(i)];
        // Widened first, so that neither end is held back by the other's old place.
        bar->SetCutBegin(bar->Min());
        bar->SetCutEnd(bar->Max());
        // For example, a bar at 10..50 that must go to 100..200 would have its new begin of 100
        // run into the old end of 50; from the full width both ends can be placed.
        bar->SetCutBegin(EffectEditValue(EditMin[size_t(i)]));
        bar->SetCutEnd(EffectEditValue(EditMax[size_t(i)]));
    }
}

// Also reached from the window's close button, which QDialog routes to reject. The old values are
// written with UpdatingComponents clear, so edits that change go through editChanged and, with the
// box ticked, the preview returns to the opening colours. This has to happen before the base call
// ends the dialog. With the box unticked only the controls are put back.
void TFormFireColors::reject() {
    for (int i = 0; i < 3; ++i) {
        SetEffectEditValue(EditMin[size_t(i)], FRemembered[size_t(2 * i)]);
        SetEffectEditValue(EditMax[size_t(i)], FRemembered[size_t(2 * i + 1)]);
    }
    QDialog::reject();
}
