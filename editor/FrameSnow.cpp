// The snow layer's property frame and its dialog's use.
#include "FrameSnow.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "ControlArt.h"
#include "CutBar.h"
#include "DlgEditor.h"
#include "DlgInput.h"
#include "DlgSnowParams.h"
#include "EffectEdits.h"
#include "EffectFrameRules.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "SharedValues.h"
#include "Slide.h"
#include "SpinEditValue.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

// Shows the current snow layer's values in a page of controls and writes edits back to it. Changes
// to numbers and angles restart a timer; its work, TimerUpdateSnowTimer, takes an undo record,
// copies the controls through ActiveParams into the layer and reads the layer back. Picking a
// kind, texture or preset changes the layer at once instead. UpdatingComponents is raised while
// code fills the controls, so that their change handlers do not take the filling for an edit. The
// modal dialog shares ActiveParams and the timer through callbacks and is reachable by
// FormSnowParams while it runs.
TFrameSnow* FrameSnow = nullptr;

namespace {

// Leaving a speed edit shows the values as applied.
class TSnowSpeedLeave : public QObject {
public:
    TSnowSpeedLeave(QObject* Parent, std::function<void()> Run) : QObject(Parent), FRun(std::move(Run)) {}
    // Returning false lets the edit handle its own focus event as usual; the filter just listens.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::FocusOut) FRun();
        return false;
    }

private:
    std::function<void()> FRun;
};

QLabel* snowLabel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    // A long caption takes a second line rather than losing its end.
    l->setWordWrap(true);
    return l;
}

QPushButton* snowButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint = {}) {
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    if (!Hint.isEmpty()) b->setToolTip(Hint);
    return b;
}

QString snowFolderOf(const QString& File) {
    return QFileInfo(File).absolutePath() + QLatin1Char('/');
}

// Folders compared as the file system names them, letter case aside.
bool sameSnowFolder(const QString& A, const QString& B) {
    // cleanPath drops a trailing slash and resolves dots, so "D:/Snow/1/" and "d:/snow/1" count as
    // the same folder. Symbolic links are not followed.
    return QDir::cleanPath(QFileInfo(A).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(B).absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

} // namespace

TFrameSnow::TFrameSnow(TFormEditor* Editor) : QWidget(Editor->LayerPages[lpSnow]), FEditor(Editor) {
    setObjectName(QStringLiteral("FrameSnow"));
    // The constructor registers the frame itself; CreateFrameSnow does not assign the pointer.
    FrameSnow = this;
    const QString percent = QStringLiteral("%");
    GroupButtons = new QButtonGroup(this);
    GroupButtons->setExclusive(true);
    const char* groupCaptions[] = {"Снег", "Листопад", "Пузыри", "Другие"};
    // Two rows of two: each kind's caption shows whole in every language.
    auto* groups = new QGridLayout;
    // The button's id i is also the index into GroupSnow and the argument of SnowGroupFolder, so
    // the three orders must stay the same. Layout example: i = 2 goes to row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = QStringLiteral("ButtonTypeLayer%1").arg(i + 1).toLatin1();
        QPushButton* b = snowButton(this, name.constData(), QString::fromUtf8(groupCaptions[i]));
        b->setCheckable(true);
        GroupButtons->addButton(b, i);
        groups->addWidget(b, i / 2, i % 2);
        ButtonTypeLayer[size_t(i)] = b;
    }
    ComboBoxImages = new QComboBox(this);
    ComboBoxImages->setObjectName(QStringLiteral("ComboBoxImages"));
    // The strips shown smaller than drawn, so that the page stays narrow.
    ComboBoxImages->setIconSize(QSize(174, 17));
    // Together with the zero length below, this keeps long file names from widening the box: its
    // size hint allows for the icon, not for the text.
    ComboBoxImages->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxImages->setMinimumContentsLength(0);
    ComboBoxParams = new QComboBox(this);
    ComboBoxParams->setObjectName(QStringLiteral("ComboBoxParams"));
    ButtonSaveParams = snowButton(this, "ButtonSaveParams", QStringLiteral("+"),
                                  QStringLiteral("Сохранить как новый пресет"));
    ButtonDeleteParams =
        snowButton(this, "ButtonDeleteParams", QStringLiteral("−"), QStringLiteral("Удалить пресет"));
    for (QPushButton* b : {ButtonSaveParams, ButtonDeleteParams})
        b->setFixedWidth(28);
    KnobWindAngle = new TVeyKnob(this);
    KnobWindAngle->setObjectName(QStringLiteral("KnobWindAngle"));
    DressKnob(*KnobWindAngle);
    KnobWindAngle->setFixedSize(40, 40);
    EditWindAngle = MakeEffectEdit(this, "EditWindAngle", -360, 360, QString(QChar(0x00B0)), 4);
    TrackBarCount = new QSlider(Qt::Horizontal, this);
    TrackBarCount->setObjectName(QStringLiteral("TrackBarCount"));
    // Slider and edit share their bounds, here and for the size, so a value copied from one to the
    // other is not clipped.
    TrackBarCount->setRange(10, 700);
    EditCount = MakeEffectEdit(this, "EditCount", 10, 700, QString(), 3);
    TrackBarSize = new QSlider(Qt::Horizontal, this);
    TrackBarSize->setObjectName(QStringLiteral("TrackBarSize"));
    TrackBarSize->setRange(1, 100);
    EditSize = MakeEffectEdit(this, "EditSize", 1, 100, percent, 4);
    EditSpeedMin = MakeEffectEdit(this, "EditSpeedMin", 1, 100, percent, 4);
    EditSpeedMax = MakeEffectEdit(this, "EditSpeedMax", 1, 100, percent, 4);
    EditAlphaHeight = MakeEffectEdit(this, "EditAlphaHeight", 10, 80, percent, 3);
    ButtonSnowParams = snowButton(this, "ButtonSnowParams", QStringLiteral("Настроить"));
    PanelHint = new QWidget(this);
    PanelHint->setObjectName(QStringLiteral("PanelHint"));
    auto* hintLabel =
        snowLabel(PanelHint, "LabelHint",
                  QStringLiteral("Добавьте анимированные эффекты для ваших фото: снег, листопад и другие."));
    hintLabel->setWordWrap(true);
    ButtonHintSnowClose = snowButton(PanelHint, "ButtonHintSnowClose", QStringLiteral("×"));
    ButtonHintSnowClose->setFixedWidth(24);
    ButtonVideoSnow = snowButton(PanelHint, "ButtonVideoSnow", QStringLiteral("Посмотреть видеоурок"));
    // A single shot that RestartUpdate starts anew: a burst of edits leads to one apply, 400 ms
    // after the last of them.
    TimerUpdateSnow = new QTimer(this);
    TimerUpdateSnow->setSingleShot(true);
    TimerUpdateSnow->setInterval(400);

    auto* hint = new QGridLayout(PanelHint);
    hint->setContentsMargins(4, 4, 4, 4);
    hint->addWidget(hintLabel, 0, 0);
    hint->addWidget(ButtonHintSnowClose, 0, 1, Qt::AlignTop);
    hint->addWidget(ButtonVideoSnow, 1, 0, Qt::AlignLeft);
    auto* grid = new QGridLayout;
    // The last cell placed in a line advances row; the cells before it pass row unchanged. A new
    // line has to keep to this or it lands on its neighbour.
    int row = 0;
    grid->addLayout(groups, row++, 0, 1, 3);
    grid->addWidget(snowLabel(this, "LabelImages", QStringLiteral("Объекты:")), row, 0);
    grid->addWidget(ComboBoxImages, row++, 1, 1, 2);
    auto* presets = new QHBoxLayout;
    presets->addWidget(ComboBoxParams, 1);
    presets->addWidget(ButtonSaveParams);
    presets->addWidget(ButtonDeleteParams);
    // The preset names are long: their row spans the frame.
    grid->addWidget(snowLabel(this, "LabelParams", QStringLiteral("Пресеты:")), row++, 0, 1, 3);
    grid->addLayout(presets, row++, 0, 1, 3);
    auto* wind = new QHBoxLayout;
    wind->addWidget(KnobWindAngle);
    wind->addWidget(EditWindAngle);
    wind->addStretch(1);
    grid->addWidget(snowLabel(this, "LabelWindAngle", QStringLiteral("Направление:")), row, 0);
    grid->addLayout(wind, row++, 1, 1, 2);
    grid->addWidget(snowLabel(this, "LabelCount", QStringLiteral("Кол-во объектов:")), row, 0);
    grid->addWidget(TrackBarCount, row, 1);
    grid->addWidget(EditCount, row++, 2);
    grid->addWidget(snowLabel(this, "LabelSize", QStringLiteral("Средний размер:")), row, 0);
    grid->addWidget(TrackBarSize, row, 1);
    grid->addWidget(EditSize, row++, 2);
    auto* speeds = new QHBoxLayout;
    speeds->addWidget(snowLabel(this, "LabelSpeedFrom", QStringLiteral("от")));
    speeds->addWidget(EditSpeedMin);
    speeds->addWidget(snowLabel(this, "LabelSpeedTo", QStringLiteral("до")));
    speeds->addWidget(EditSpeedMax);
    speeds->addStretch(1);
    grid->addWidget(snowLabel(this, "LabelSpeed", QStringLiteral("Скорость:")), row, 0);
    grid->addLayout(speeds, row++, 1, 1, 2);
    grid->addWidget(snowLabel(this, "LabelAlphaHeight", QStringLiteral("Высота таяния:")), row, 0);
    grid->addWidget(EditAlphaHeight, row++, 1, Qt::AlignLeft);
    grid->addWidget(ButtonSnowParams, row++, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(PanelHint);

    // Tag 0 makes the coming apply record an undo step. Changes made while the frame is being
    // filled are dropped.
    auto deferred = [this] {
        if (!UpdatingComponents) RestartUpdate(0);
    };
    for (TsQzSpinEdit* edit : {EditCount, EditSize, EditSpeedMin, EditSpeedMax, EditAlphaHeight})
        OnEffectEditChanged(edit, this, deferred);
    // The knob is turned with the flag up, so OnChangeAngle does not write the angle back into the
    // edit being typed in. The timer is restarted after the flag is down again.
    OnEffectEditChanged(EditWindAngle, this, [this, deferred] {
        if (UpdatingComponents) return;
        UpdatingComponents = true;
        KnobWindAngle->SetAngle(EffectEditValue(EditWindAngle));
        UpdatingComponents = false;
        deferred();
    });
    // The knob writes just the edit and leaves the deferred apply to the edit's own change
    // handler. The sliders below work the same way.
    KnobWindAngle->OnChangeAngle = [this] {
        if (!UpdatingComponents) SetEffectEditValue(EditWindAngle, KnobWindAngle->Angle());
    };
    // There is no link from edit to slider: after typing, the slider catches up when the apply
    // ends in SnowToComponents. The capture "edit = edit" makes a plain variable, as a structured
    // binding cannot be captured by name before C++20.
    for (auto [bar, edit] :
         {std::make_pair(TrackBarCount, EditCount), std::make_pair(TrackBarSize, EditSize)})
        connect(bar, &QSlider::valueChanged, this, [this, edit = edit](int v) {
            if (!UpdatingComponents) SetEffectEditValue(edit, v);
        });
    for (TsQzSpinEdit* edit : {EditSpeedMin, EditSpeedMax}) {
        auto* watcher = new TSnowSpeedLeave(edit, [this, edit] {
            if (UpdatingComponents) return;
            // With nothing pending the edit is just refilled. SnowToComponents skips a speed edit
            // that has the focus, so its text may still differ from what was applied.
            if (!TimerUpdateSnow->isActive()) {
                SnowToComponents();
                return;
            }
            // Typed and left before the pause is over: written now, as if
            // the timer had fired while the edit still had the focus (the
            // refill alone would put the layer's old speed back into it).
            FLeftSpeedEdit = edit;
            // The focus has already left the edit, so this mark tells ComponentsToSnow which speed
            // was typed last. The guard clears it on the way out, or a later apply would take an
            // old edit for the current one.
            auto forget = qScopeGuard([this] { FLeftSpeedEdit = nullptr; });
            TimerUpdateSnowTimer();
        });
        edit->Edit()->installEventFilter(watcher);
        FLeaveWatchers.push_back(watcher);
    }
    connect(GroupButtons, &QButtonGroup::idClicked, this, [this](int id) { ButtonTypeLayerClick(id); });
    connect(ComboBoxImages, &QComboBox::activated, this, [this] { ComboBoxImagesChange(false); });
    connect(ComboBoxParams, &QComboBox::activated, this, [this] { ComboBoxParamsChange(); });
    connect(ButtonSaveParams, &QPushButton::clicked, this, [this] { ButtonSaveParamsClick(); });
    connect(ButtonDeleteParams, &QPushButton::clicked, this, [this] { ButtonDeleteParamsClick(); });
    connect(ButtonSnowParams, &QPushButton::clicked, this, [this] { ButtonSnowParamsClick(); });
    // The timer's timeout is not connected here; the timer and its work are handed to PagesArea
    // together.
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateSnow, [this] { TimerUpdateSnowTimer(); });
    connect(ButtonHintSnowClose, &QPushButton::clicked, PanelHint, &QWidget::hide);
    connect(ButtonVideoSnow, &QPushButton::clicked, this,
            [] { EditorShellOpen()(WebLink(TWebLink::EffectsSlide)); });
    RunModal = [](QDialog& Dialog) { return Dialog.exec(); };

    TranslateForm(this, QStringLiteral("VERSION400"));
    const QString program = ProgramFolder();
    // Without the effects folder GroupSnow stays empty. activeGroup then gives null, and the kind,
    // texture and preset handlers return without touching the layer.
    if (QFileInfo(program + QLatin1String(kSnowEffectsFolder)).isDir()) {
        const QString appData = AppDataManager ? AppDataManager->AppDirectory : QString();
        for (int g = 0; g < 4; ++g)
            GroupSnow.push_back(std::make_unique<TSnowGroup>(
                program + SnowGroupFolder(g), appData.isEmpty() ? QString() : appData + SnowGroupFolder(g)));
    }
    // The change handlers connected above act on edits while this is false.
    UpdatingComponents = false;
    // With no stored value the hint keeps its default visibility.
    if (const auto shown = ReadSharedBool(QStringLiteral("FrameSnow_Hint"))) PanelHint->setVisible(*shown);
    // The lesson needs the maker's site; without its address there is none.
    if (WebLink(TWebLink::EffectsSlide).isEmpty()) ButtonVideoSnow->setVisible(false);
    ApplySkinIfAny(this);
}

TFrameSnow::~TFrameSnow() {
    // The focus leaving the frame as it goes finds nothing to write.
    TimerUpdateSnow->stop();
    // As children of the edits the watchers would outlive this body and go with the QWidget base,
    // when the members their callbacks use are already destroyed. A focus change in between would
    // then call into a dead frame.
    for (QObject* watcher : FLeaveWatchers)
        delete watcher;
    // isHidden tells whether the panel itself was closed; isVisible would also be false whenever
    // the page around it is not shown.
    WriteSharedBool(QStringLiteral("FrameSnow_Hint"), !PanelHint->isHidden());
    if (FrameSnow == this) FrameSnow = nullptr;
}

TVeyLayerSnow* TFrameSnow::GetSelectedSnow() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerSnow*>(slide->GetCurrentLayer()) : nullptr;
}

int TFrameSnow::GetActiveGroup() const {
    return GroupButtons->checkedId();
}

// checkedId is -1 while no kind is chosen, and GroupSnow may be empty; both end as null here,
// which callers have to test for.
TSnowGroup* TFrameSnow::activeGroup() const {
    const int g = GetActiveGroup();
    return g >= 0 && g < int(GroupSnow.size()) ? GroupSnow[size_t(g)].get() : nullptr;
}

void TFrameSnow::selectParamsItem(TVeyLayerSnow* Layer) {
    TSnowGroup* group = activeGroup();
    if (!group) return;
    const int found = group->FindParamsForLayer(Layer);
    // The last item of the list stands for values that match no preset. With six items and no
    // match, index 5 is selected and deleting is disabled.
    ComboBoxParams->setCurrentIndex(found >= 0 ? found : ComboBoxParams->count() - 1);
    ButtonDeleteParams->setEnabled(found >= 0);
}

void TFrameSnow::UpdateActiveGroup() {
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    // Runs on the early returns too, so the value controls are refilled even when the lists stay
    // as they were. The flag is restored before the refill, which raises it for itself.
    auto done = qScopeGuard([this, was] {
        UpdatingComponents = was;
        SnowToComponents();
    });
    TVeyLayerSnow* layer = GetSelectedSnow();
    const QString texture = SnowLayerTextureFile(layer, 1);
    if (!layer || texture.isEmpty() || !QFileInfo(texture).isFile()) return;
    const QString folder = snowFolderOf(texture);
    // The layer does not store its kind; it is found by comparing the texture's folder with the
    // main folder of the groups. If none matches, the buttons and lists are left alone.
    for (size_t g = 0; g < GroupSnow.size(); ++g) {
        TSnowGroup& group = *GroupSnow[g];
        if (!sameSnowFolder(group.MainFolder, folder)) continue;
        ButtonTypeLayer[g]->setChecked(true);
        group.FillImagesComboBox(ComboBoxImages);
        group.FillParamsComboBox(ComboBoxParams);
        ComboBoxParams->setItemText(ComboBoxParams->count() - 1, CAPTION_SNOW_PARAMS_USER);
        // Comes after the lists are filled, since the index refers to the new items. A file that
        // is not listed gives -1, which leaves no texture selected.
        ComboBoxImages->setCurrentIndex(ComboBoxImages->findText(QFileInfo(texture).fileName()));
        selectParamsItem(layer);
        return;
    }
}

void TFrameSnow::SnowToComponents() {
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (!layer) return;
    // The old value is put back at the end rather than false, so a caller that has raised the flag
    // itself keeps it raised.
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    ActiveParams.LoadFromLayer(layer);
    SetEffectEditValue(EditCount, ActiveParams.Count);
    TrackBarCount->setValue(ActiveParams.Count);
    SetEffectEditValue(EditSize, ActiveParams.Size);
    TrackBarSize->setValue(ActiveParams.Size);
    SetEffectEditValue(EditAlphaHeight, ActiveParams.AlphaHeight);
    KnobWindAngle->SetAngle(SnowKnobFromWind(ActiveParams.WindAngle));
    // The edit takes its angle from the knob after the knob was set, so the two cannot show
    // different directions.
    SetEffectEditValue(EditWindAngle, SnowDirectionFromKnob(KnobWindAngle->Angle()));
    // A speed edit with the focus is left alone: a refill while the user is typing would replace
    // the half-typed number. The leave watcher brings it up to date afterwards.
    if (!EditSpeedMin->Edit()->hasFocus()) SetEffectEditValue(EditSpeedMin, ActiveParams.SpeedMin);
    if (!EditSpeedMax->Edit()->hasFocus()) SetEffectEditValue(EditSpeedMax, ActiveParams.SpeedMax);
    if (FormSnowParams) FormSnowParams->ParamsToComponents(ActiveParams);
    selectParamsItem(layer);
    UpdatingComponents = was;
}

// Overwrites in ActiveParams just what the controls hold; the other fields keep what was last
// loaded or applied. ActiveParams must therefore belong to the current layer before this runs.
void TFrameSnow::ComponentsToSnow() {
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (!layer) return;
    ActiveParams.Count = ClampSnowCount(GetSpinEditValue(EditCount, ActiveParams.Count));
    ActiveParams.Size = EffectEditValue(EditSize);
    ActiveParams.WindAngle = SnowWindFromDirection(EffectEditValue(EditWindAngle));
    ActiveParams.AlphaHeight = EffectEditValue(EditAlphaHeight);
    // The one texture whose objects fall straight along the wind.
    if (IsTripledSnowTexture(SnowLayerTextureFile(layer, 1))) {
        // The swing is narrowed to one unit beside the wind: a WindAngle of 30 gives the range 30
        // to 31.
        ActiveParams.VibrAngleMin = ActiveParams.WindAngle;
        ActiveParams.VibrAngleMax = ActiveParams.WindAngle + 1;
    }
    // The flag tells PairGivingWay whether the lower speed is the one being edited. While typing
    // the focus shows this; just after leaving the edit FLeftSpeedEdit does.
    const auto [lo, hi] = PairGivingWay(EffectEditValue(EditSpeedMin), EffectEditValue(EditSpeedMax),
                                        EditSpeedMin->Edit()->hasFocus() || FLeftSpeedEdit == EditSpeedMin);
    ActiveParams.SpeedMin = lo;
    ActiveParams.SpeedMax = hi;
    // Read after the frame's own controls, so that what the open dialog writes into ActiveParams
    // stands.
    if (FormSnowParams && FormSnowParams->isVisible()) FormSnowParams->ComponentsToParams(ActiveParams);
    ActiveParams.ApplyToLayer(layer);
}

void TFrameSnow::RestartUpdate(int Tag) {
    // The last call decides for the whole pause: a preview with tag 1 followed within 400 ms by a
    // frame edit with tag 0 ends in one apply that does record an undo step.
    FUpdateTag = Tag;
    TimerUpdateSnow->start();
}

void TFrameSnow::TimerUpdateSnowTimer() {
    // The leave watcher and the dialog's OnApply call this directly; without the stop a pending
    // timeout would apply the same edit a second time.
    TimerUpdateSnow->stop();
    if (UpdatingComponents) return;
    // Taken before the controls are written, so that undo returns to the layer as it was before
    // the edit.
    if (FUpdateTag != 1 && GetSelectedSnow()) FEditor->HistoryManager->AddRecord();
    ComponentsToSnow();
    // Reads the layer back so that the controls show the values as applied, for example a clamped
    // count or an adjusted speed pair.
    SnowToComponents();
    FEditor->IsModified = true;
    // A preview's tag holds for one apply; the next one records again unless it is told otherwise.
    FUpdateTag = 0;
}

void TFrameSnow::ButtonTypeLayerClick(int Group) {
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (!layer || Group < 0 || Group >= int(GroupSnow.size())) return;
    TSnowGroup& group = *GroupSnow[size_t(Group)];
    const QString texture = SnowLayerTextureFile(layer, 1);
    // Clicking the kind the layer already has must not reset its texture to the first of the list.
    if (!texture.isEmpty() && sameSnowFolder(group.MainFolder, snowFolderOf(texture))) return;
    // One record is taken before the change, then the history stays locked over the nested calls,
    // which ask for records of their own. The guard unlocks it on return.
    FEditor->HistoryManager->AddRecord();
    FEditor->HistoryManager->Lock();
    auto unlock = qScopeGuard([this] { FEditor->HistoryManager->Unlock(); });
    {
        const bool was = UpdatingComponents;
        UpdatingComponents = true;
        ButtonTypeLayer[size_t(Group)]->setChecked(true);
        group.FillImagesComboBox(ComboBoxImages);
        group.FillParamsComboBox(ComboBoxParams);
        ComboBoxParams->setItemText(ComboBoxParams->count() - 1, CAPTION_SNOW_PARAMS_USER);
        if (ComboBoxImages->count() > 0) ComboBoxImages->setCurrentIndex(0);
        UpdatingComponents = was;
    }
    // Setting the index in code does not emit activated, so the change is run by hand, and after
    // the flag is restored, because ComboBoxImagesChange returns while it is up.
    if (ComboBoxImages->count() > 0) ComboBoxImagesChange(true);
    // Sets the frame from the layer's real texture again. If the group had no images the layer was
    // not changed, and the button goes back to its old kind.
    UpdateActiveGroup();
}

void TFrameSnow::ComboBoxImagesChange(bool FromGroupChange) {
    TSnowGroup* group = activeGroup();
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (UpdatingComponents || !group || !layer) return;
    FEditor->HistoryManager->AddRecord();
    FEditor->HistoryManager->Lock();
    auto unlock = qScopeGuard([this] { FEditor->HistoryManager->Unlock(); });
    // The texture goes first: the preset applied next is given the layer's texture file, which has
    // to be the new one by then.
    group->SetLayerTexture(layer, ComboBoxImages->currentIndex());
    SelectActualPreset(FromGroupChange);
    FEditor->IsModified = true;
    FEditor->mSelectedUpdate = 1;
}

void TFrameSnow::SelectActualPreset(bool FromGroupChange) {
    const int item = SnowPresetForTexture(GetActiveGroup(), ComboBoxImages->currentIndex(), FromGroupChange);
    // A negative result means that this texture brings no preset with it, and the layer keeps its
    // present values.
    if (item < 0) return;
    {
        const bool was = UpdatingComponents;
        UpdatingComponents = true;
        // A preset number beyond the list clears the selection. ComboBoxParamsChange then finds no
        // real preset, disables deleting and leaves the layer as it is.
        ComboBoxParams->setCurrentIndex(item < ComboBoxParams->count() ? item : -1);
        UpdatingComponents = was;
    }
    ComboBoxParamsChange();
}

void TFrameSnow::ComboBoxParamsChange() {
    TSnowGroup* group = activeGroup();
    const int item = ComboBoxParams->currentIndex();
    // Items share their index with ParamsPresets. With five presets, items 0 to 4 are real; item
    // 5, the entry for the user's own values, applies nothing.
    const bool real = group && item >= 0 && item < int(group->ParamsPresets.size());
    // Stands before the flag test so that the button follows the selection during a refill as
    // well.
    ButtonDeleteParams->setEnabled(real);
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (UpdatingComponents || !real || !layer) return;
    FEditor->HistoryManager->AddRecord();
    group->ParamsPresets[size_t(item)]->ApplyToLayer(layer, SnowLayerTextureFile(layer, 1));
    FEditor->IsModified = true;
    SnowToComponents();
}

bool TFrameSnow::CheckPresetName(const QString& Name) {
    TSnowGroup* group = activeGroup();
    // A free name passes without a question, as does the case of no active group. Otherwise
    // answering No gives false to the input box, whose check this is.
    if (!group || group->IsFoundParams(Name) < 0) return true;
    return FEditor->MessageBox(MSG_QUE_REPLACE_SNOW_PARAMS, 36) == IDYES;
}

void TFrameSnow::ButtonSaveParamsClick() {
    TSnowGroup* group = activeGroup();
    if (!group) return;
    TFormInput input(FEditor);
    input.Prepare(CAPTION_SNOW_PARAMS_CAP, CAPTION_SNOW_PARAMS_TITLE, CAPTION_SNOW_DEF_PARAMS, CAPTION_SAVE,
                  [this](TFormInput*, const QString& Text) { return CheckPresetName(Text); });
    if (RunModal(input) != QDialog::Accepted) return;
    TSnowLayerParams copy;
    // Saves the values last read or applied, so an edit still waiting for the timer is not part of
    // the preset.
    copy.Assign(&ActiveParams);
    copy.Name = input.Edit->text().trimmed();
    group->AddLayerParams(&copy);
    group->SaveParamsPresets();
    // Fills the preset list anew, so that the saved preset appears in it and is selected if it
    // matches the layer.
    UpdateActiveGroup();
}

void TFrameSnow::ButtonDeleteParamsClick() {
    TSnowGroup* group = activeGroup();
    const int item = ComboBoxParams->currentIndex();
    // Also refuses the last item, which stands for the user's own values and has no preset behind
    // it.
    if (!group || item < 0 || item >= int(group->ParamsPresets.size())) return;
    if (FEditor->MessageBox(MSG_QUE_DEL_SNOW_PARAMS, 36) != IDYES) return;
    group->DelLayerParams(group->ParamsPresets[size_t(item)].get());
    group->SaveParamsPresets();
    UpdateActiveGroup();
}

void TFrameSnow::ButtonSnowParamsClick() {
    TVeyLayerSnow* layer = GetSelectedSnow();
    if (!layer) return;
    ActiveParams.LoadFromLayer(layer);
    // A separate copy, because previews overwrite ActiveParams while the dialog runs; Cancel
    // restores from it.
    TSnowLayerParams kept;
    kept.Assign(&ActiveParams);
    TFormSnowParams dialog(FEditor);
    dialog.FrameUpdating = [this] { return UpdatingComponents; };
    // Previews wait for the timer, while OnApply below writes at once. Both use tag 1, as the undo
    // step is decided when the dialog closes.
    dialog.OnPreview = [this] { RestartUpdate(1); };
    dialog.OnApply = [this] {
        FUpdateTag = 1;
        TimerUpdateSnowTimer();
    };
    // Set before SnowToComponents, which fills the dialog through this pointer. The dialog lives
    // on the stack, so the pointer has to be null again before this method returns.
    FormSnowParams = &dialog;
    // The state before the dialog, kept only when its values are applied.
    std::unique_ptr<THistoryRecord> record = FEditor->HistoryManager->CreateRecord();
    dialog.FillTextures(SnowLayerTextureFile(layer, 1));
    SnowToComponents();
    // Cleared after the filling, so that from here on the flag stands for changes made during the
    // dialog.
    dialog.IsModified = false;
    if (RunModal(dialog) == QDialog::Accepted) {
        // The whole dialog becomes one undo step that leads back to the state before it opened.
        FEditor->HistoryManager->AddRecord(std::move(record));
    } else if (dialog.IsModified) {
        // The values the dialog opened with go back into the layer now (a
        // refresh before the timer fires would read the previewed values
        // back from it), then through the timer without an undo step, which
        // rebuilds the effect and marks the editor modified.
        TimerUpdateSnow->stop();
        // Cleared before the refill, so that neither it nor the timer's apply exchanges values
        // with the closed dialog.
        FormSnowParams = nullptr;
        ActiveParams.Assign(&kept);
        ActiveParams.ApplyToLayer(layer, SnowLayerTextureFile(layer, 1));
        SnowToComponents();
        RestartUpdate(1);
    }
    FormSnowParams = nullptr;
}

void CreateFrameSnow(TFormEditor* Editor) {
    if (FrameSnow || !Editor) return;
    auto* frame = new TFrameSnow(Editor);
    QWidget* page = Editor->LayerPages[lpSnow];
    // The page outlives the frame, so a layout made for an earlier frame is used again; a widget
    // can hold just one.
    if (!page->layout()) {
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(frame);
    frame->show();
}

void FreeFrameSnow() {
    // The destructor runs here and stores whether the hint is shown. Without a frame the delete
    // does nothing.
    delete FrameSnow;
    FrameSnow = nullptr;
}

void TFormEditor::SnowToComponents() {
    if (!FrameSnow) return;
    // Comes first because SnowToComponents selects the preset in the active group's list, which
    // must already be the one for this layer.
    FrameSnow->UpdateActiveGroup();
    FrameSnow->SnowToComponents();
}
