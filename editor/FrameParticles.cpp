// The glow layer's property frame and its two dialogs' use.
#include "FrameParticles.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "ControlArt.h"
#include "CutBar.h"
#include "DlgEditor.h"
#include "DlgFireParams.h"
#include "DlgInput.h"
#include "DlgParticlesText.h"
#include "EffectEdits.h"
#include "EffectFrameRules.h"
#include "InfoText.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SpinEditValue.h"
#include "TextMaskBitmap.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <GL/gl.h>
#include <algorithm>
#include <mutex>

#ifndef GL_CLAMP
// Some GL headers leave out this legacy wrap mode; 0x2900 is its value in the OpenGL standard.
#define GL_CLAMP 0x2900
#endif

// Edits the selected particle layer through a working copy, ActiveParams. ParticlesToComponents
// loads the layer into the copy and the copy into the controls; ComponentsToParticles goes the
// other way and applies the whole copy to the layer. Slider, field and direction changes reach it
// through a 200 ms timer, while a texture, preset, ready colour set or mask is applied at once.
// While a colour or parameter dialog is open, FormFireColors or FormFireParams points to it and
// both transfers include it. UpdatingComponents keeps the filling of controls from counting as
// input, and FUpdateTag 1 marks previews that add no undo record.
TFormParticles* FormParticles = nullptr;

namespace {

constexpr int kParticlesPreviewSide = 72;

// Double clicks on the emitter preview choose another shape.
class TParticlesDoubleClick : public QObject {
public:
    // Parent owns the filter, so it goes together with the widget it watches.
    TParticlesDoubleClick(QObject* Parent, std::function<void()> Run)
        : QObject(Parent), FRun(std::move(Run)) {}
    // Returning true swallows the double click once the action has run; other events pass through
    // untouched.
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::MouseButtonDblClick) return false;
        FRun();
        return true;
    }

private:
    std::function<void()> FRun;
};

// The range 1..100 equals that of the fields beside the sliders, so a value passes between them
// without conversion.
QSlider* particlesSlider(QWidget* Parent, const char* Name) {
    auto* s = new QSlider(Qt::Horizontal, Parent);
    s->setObjectName(QLatin1String(Name));
    s->setRange(1, 100);
    return s;
}

QPushButton* particlesButton(QWidget* Parent, const char* Name, const QString& Caption,
                             const QString& Hint = {}) {
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    if (!Hint.isEmpty()) b->setToolTip(Hint);
    return b;
}

QLabel* particlesLabel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

} // namespace

// The frame is a child of the particle page, so it also goes when the page is destroyed. Lists are
// filled and controls connected here, but no layer is read; ParticlesToComponents does that later.
TFormParticles::TFormParticles(TFormEditor* Editor)
    : QWidget(Editor->LayerPages[lpParticles]), FEditor(Editor) {
    setObjectName(QStringLiteral("FormParticles"));
    const QString percent = QStringLiteral("%");
    ComboBoxImages = new QComboBox(this);
    ComboBoxImages->setObjectName(QStringLiteral("ComboBoxImages"));
    ComboBoxImages->setIconSize(QSize(96, 32));
    Image32Particles = new QLabel(this);
    Image32Particles->setObjectName(QStringLiteral("Image32Particles"));
    Image32Particles->setFixedSize(kParticlesPreviewSide, kParticlesPreviewSide);
    Image32Particles->setScaledContents(false);
    Image32Particles->setAlignment(Qt::AlignCenter);
    Image32Particles->setStyleSheet(QStringLiteral("background: black"));
    Image32Particles->installEventFilter(
        new TParticlesDoubleClick(Image32Particles, [this] { ButtonSelectShapeClick(); }));
    ButtonSelectShape = particlesButton(this, "ButtonSelectShape", QStringLiteral("Выбрать форму..."));
    ButtonSelectText = particlesButton(this, "ButtonSelectText", QStringLiteral("Ввести текст..."));
    ComboBoxDirection = new QComboBox(this);
    ComboBoxDirection->setObjectName(QStringLiteral("ComboBoxDirection"));
    // The index is cast to TLayerParticlesOptions when stored and set from it when shown, so these
    // texts must stay in the order of that enumeration.
    ComboBoxDirection->addItems({QStringLiteral("Обычное"), QStringLiteral("Из фигуры"),
                                 QStringLiteral("Внутрь фигуры"), QStringLiteral("На всю фигуру"),
                                 QStringLiteral("Вне фигуры")});
    KnobAngle = new TVeyKnob(this);
    KnobAngle->setObjectName(QStringLiteral("KnobAngle"));
    DressKnob(*KnobAngle);
    KnobAngle->setFixedSize(40, 40);
    EditAngle = MakeEffectEdit(this, "EditAngle", -360, 360, QString(QChar(0x00B0)), 4);
    LabelAngleHint = particlesLabel(this, "LabelAngleHint", QStringLiteral("Недоступно для текущей обводки"));
    LabelAngleHint->setWordWrap(true);
    TrackBarSize = particlesSlider(this, "TrackBarSize");
    EditSize = MakeEffectEdit(this, "EditSize", 1, 100, percent, 4);
    TrackBarSpeed = particlesSlider(this, "TrackBarSpeed");
    EditSpeed = MakeEffectEdit(this, "EditSpeed", 1, 100, percent, 4);
    TrackBarNumCount = particlesSlider(this, "TrackBarNumCount");
    EditNumCount = MakeEffectEdit(this, "EditNumCount", 1, 100, percent, 4);
    ComboBoxColors = new QComboBox(this);
    ComboBoxColors->setObjectName(QStringLiteral("ComboBoxColors"));
    ComboBoxColors->setIconSize(QSize(96, 16));
    ButtonSetupColors = particlesButton(this, "ButtonSetupColors", QStringLiteral("..."),
                                        QStringLiteral("Задать другие цвета"));
    ButtonFireParams = particlesButton(this, "ButtonFireParams", QStringLiteral("Настроить"));
    ComboBoxPresets = new QComboBox(this);
    ComboBoxPresets->setObjectName(QStringLiteral("ComboBoxPresets"));
    ButtonSavePreset = particlesButton(this, "ButtonSavePreset", QStringLiteral("+"),
                                       QStringLiteral("Сохранить как новый пресет"));
    ButtonDeletePreset =
        particlesButton(this, "ButtonDeletePreset", QStringLiteral("−"), QStringLiteral("Удалить пресет"));
    for (QPushButton* b : {ButtonSetupColors, ButtonSavePreset, ButtonDeletePreset})
        b->setFixedWidth(28);
    TimerUpdateLayer = new QTimer(this);
    TimerUpdateLayer->setSingleShot(true);
    TimerUpdateLayer->setInterval(200);

    auto* grid = new QGridLayout;
    // The row counter moves on in the call that places the last cell of a row; the label before it
    // uses the same number. A new cell at the end of a row has to take over the row++.
    int row = 0;
    grid->addWidget(particlesLabel(this, "LabelTexture", QStringLiteral("Частицы:")), row, 0);
    grid->addWidget(ComboBoxImages, row++, 1, 1, 3);
    auto* shape = new QVBoxLayout;
    shape->addWidget(ButtonSelectShape);
    shape->addWidget(ButtonSelectText);
    shape->addStretch(1);
    grid->addWidget(particlesLabel(this, "LabelShape", QStringLiteral("Форма:")), row, 0, Qt::AlignTop);
    auto* emitter = new QHBoxLayout;
    emitter->addWidget(Image32Particles);
    emitter->addLayout(shape, 1);
    grid->addLayout(emitter, row++, 1, 1, 3);
    grid->addWidget(particlesLabel(this, "LabelDirectionMode", QStringLiteral("Поток:")), row, 0);
    grid->addWidget(ComboBoxDirection, row++, 1, 1, 3);
    auto* angle = new QHBoxLayout;
    angle->addWidget(KnobAngle);
    angle->addWidget(EditAngle);
    angle->addWidget(LabelAngleHint, 1);
    angle->addStretch(1);
    grid->addWidget(particlesLabel(this, "LabelAngle", QStringLiteral("Направление:")), row, 0);
    grid->addLayout(angle, row++, 1, 1, 3);
    for (auto [caption, name, bar, edit] :
         {std::make_tuple("Размер:", "LabelSize", TrackBarSize, EditSize),
          std::make_tuple("Скорость:", "LabelSpeed", TrackBarSpeed, EditSpeed),
          std::make_tuple("Количество:", "LabelNumCount", TrackBarNumCount, EditNumCount)}) {
        grid->addWidget(particlesLabel(this, name, QString::fromUtf8(caption)), row, 0);
        grid->addWidget(bar, row, 1, 1, 2);
        grid->addWidget(edit, row++, 3);
    }
    auto* colours = new QHBoxLayout;
    colours->addWidget(ComboBoxColors, 1);
    colours->addWidget(ButtonSetupColors);
    grid->addWidget(particlesLabel(this, "LabelColors", QStringLiteral("Цвета:")), row, 0);
    grid->addLayout(colours, row++, 1, 1, 3);
    grid->addWidget(ButtonFireParams, row++, 1, 1, 3, Qt::AlignLeft);
    auto* presets = new QHBoxLayout;
    presets->addWidget(ComboBoxPresets, 1);
    presets->addWidget(ButtonSavePreset);
    presets->addWidget(ButtonDeletePreset);
    // The preset names are long: their row spans the frame.
    grid->addWidget(particlesLabel(this, "LabelPresets", QStringLiteral("Пресеты:")), row++, 0, 1, 4);
    grid->addLayout(presets, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Tag 0 marks a normal edit, for which the timer adds an undo record. The test is needed
    // because the direction box also signals when code sets its index.
    auto deferred = [this] {
        if (!UpdatingComponents) RestartUpdate(0);
    };
    for (TsQzSpinEdit* edit : {EditAngle, EditSize, EditSpeed, EditNumCount})
        OnEffectEditChanged(edit, this, deferred);
    connect(ComboBoxDirection, &QComboBox::currentIndexChanged, this, deferred);
    // Sliders and the knob only write their field; the field's change handler starts the timer.
    // The field is therefore the one place ComponentsToParticles has to read.
    for (auto [bar, edit] : {std::make_pair(TrackBarSize, EditSize), std::make_pair(TrackBarSpeed, EditSpeed),
                             std::make_pair(TrackBarNumCount, EditNumCount)})
        connect(bar, &QSlider::valueChanged, this, [this, edit = edit](int v) {
            if (!UpdatingComponents) SetEffectEditValue(edit, v);
        });
    KnobAngle->OnChangeAngle = [this] {
        if (!UpdatingComponents) SetEffectEditValue(EditAngle, KnobAngle->Angle());
    };
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateLayer, [this] { TimerUpdateLayerTimer(); });
    // activated comes only from a choice by the user, so filling or resetting these three lists in
    // code does not run their handlers.
    connect(ComboBoxImages, &QComboBox::activated, this, [this] { ComboBoxImagesChange(); });
    connect(ComboBoxPresets, &QComboBox::activated, this, [this] { ComboBoxPresetsChange(); });
    connect(ComboBoxColors, &QComboBox::activated, this, [this] { ComboBoxColorsChange(); });
    connect(ButtonSelectShape, &QPushButton::clicked, this, [this] { ButtonSelectShapeClick(); });
    connect(ButtonSelectText, &QPushButton::clicked, this, [this] { ButtonSelectTextClick(); });
    connect(ButtonSavePreset, &QPushButton::clicked, this, [this] { ButtonSavePresetClick(); });
    connect(ButtonDeletePreset, &QPushButton::clicked, this, [this] { ButtonDeletePresetClick(); });
    connect(ButtonFireParams, &QPushButton::clicked, this, [this] { ButtonFireParamsClick(); });
    connect(ButtonSetupColors, &QPushButton::clicked, this, [this] { ButtonSetupColorsClick(); });
    // The frame's own dialogs run through this replaceable function, and their results are read
    // from what it returns.
    RunModal = [](QDialog& Dialog) { return Dialog.exec(); };

    TranslateForm(this, QStringLiteral("VERSION400"));
    LoadTexturesList();
    UpdatingComponents = false;
    LastLayer = nullptr;
    ApplySkinIfAny(this);
}

// The global pointer is cleared here as well, because the page can delete the frame without
// FreeFormParticles being called.
TFormParticles::~TFormParticles() {
    // The focus leaving the frame as it goes finds nothing to write.
    TimerUpdateLayer->stop();
    if (FormParticles == this) FormParticles = nullptr;
}

QString TFormParticles::textureFolder() const {
    return ProgramFolder() + QLatin1String(kParticlesTexturesFolder);
}

// Empty when there is no layer, no texture group or no valid texture id; the callers treat that as
// no known texture.
QString TFormParticles::layerTextureFile(TVeyLayerParticles* Layer) const {
    TTextureContainerGroup* cache = TextureGroupOf(1);
    if (!Layer || !cache || !IsValidID(Layer->mParticlesTexture[1])) return {};
    return cache->getPath(Layer->mParticlesTexture[1]);
}

TVeyLayerParticles* TFormParticles::GetSelectedParticles() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerParticles*>(slide->GetCurrentLayer()) : nullptr;
}

// Fills the texture list so that item n - 1 stands for texture n; ComboBoxImagesChange turns the
// index back into a file name by adding 1.
void TFormParticles::LoadTexturesList() {
    ComboBoxImages->clear();
    NamesStrings.clear();
    const QString folder = textureFolder();
    QFile names(folder + QStringLiteral("Names.txt"));
    if (names.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&names);
        while (!in.atEnd())
            NamesStrings << in.readLine().trimmed();
    }
    // The folder's Info.txt names the textures (by number) in the interface
    // language; Names.txt holds a name for a texture it leaves out.
    const QString language = GetLanguageName();
    TInfoText shown;
    shown.Load(folder + QStringLiteral("Info.txt"), language);
    for (int n = 1;; ++n) {
        const QString preview = folder + QStringLiteral("%1.preview.png").arg(n);
        // The first missing number ends the list: with previews 1, 2 and 4 on disk, only 1 and 2
        // are offered. Skipping the gap instead would break the link between index and number.
        if (!QFileInfo(preview).isFile()) break;
        QString caption = shown.LanguageValue(QString::number(n), language).trimmed();
        // Line n of Names.txt has index n - 1. If neither file has a name, the item shows its
        // picture alone.
        if (caption.isEmpty() && n - 1 < NamesStrings.size()) caption = NamesStrings[n - 1];
        ComboBoxImages->addItem(QIcon(QPixmap(preview)), caption);
    }
}

// Selects the layer's texture and rebuilds the preset list. The flag is put back to its earlier
// value, not to false, because ParticlesToComponents calls this while its own update is still
// running.
void TFormParticles::LoadPresetsList() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    const QString texture = layerTextureFile(layer);
    if (!texture.isEmpty() && QFileInfo(texture).isFile()) {
        bool number = false;
        const int n = QFileInfo(texture).completeBaseName().toInt(&number);
        // The file 7.png gives 7 and so item 6. A base name that is not a number counts as 1 and
        // selects the first item.
        ComboBoxImages->setCurrentIndex((number ? n : 1) - 1);
    }
    ComboBoxPresets->clear();
    ActiveParams.LoadFromLayer(layer);
    ActiveGroupPresets.LoadParams();
    // A shipped preset shows its name in the interface language; the stored
    // name stays what saving and the name check compare.
    const QString language = GetLanguageName();
    TInfoText shown;
    shown.Load(textureFolder() + QStringLiteral("Info.txt"), language);
    // Items are added in the order of ActiveGroupPresets, so an item's index is also the preset's.
    // The extra last item stands for settings that match no preset.
    for (int i = 0; i < ActiveGroupPresets.GetCount(); ++i)
        ComboBoxPresets->addItem(ShippedFileCaption(shown, ActiveGroupPresets.GetParams(i)->Name, language));
    ComboBoxPresets->addItem(CAPTION_PARTIC_PARAMS_USER);
    UpdatingComponents = was;
}

// Filled once and then kept, unlike the preset list. Pictures are numbered from 1 and presets from
// 0, so 3.preview.png belongs to preset 2.
void TFormParticles::LoadColorsList() {
    if (ComboBoxColors->count() > 0) return;
    ActiveColorsPresets.LoadParams();
    const QString folder = ProgramFolder() + QLatin1String(kParticlesColorsFolder);
    for (int i = 1; i <= ActiveColorsPresets.GetCount(); ++i) {
        const QPixmap picture(folder + QStringLiteral("%1.preview.png").arg(i));
        // Without its picture a preset shows its name.
        ComboBoxColors->addItem(QIcon(picture),
                                picture.width() < 1 ? ActiveColorsPresets.GetParams(i - 1)->Name : QString());
    }
    ComboBoxColors->addItem(CAPTION_COLORS_PARAMS_USER);
}

// Refreshes the whole frame from the layer. It also runs after each write, so the controls end up
// showing what the layer really holds.
void TFormParticles::ParticlesToComponents() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    const bool was = UpdatingComponents;
    UpdatingComponents = true;
    LoadColorsList();
    // Starts at the last item, the user's own colours, and stays there unless a ready set equals
    // the layer's. The first match wins.
    int colours = ComboBoxColors->count() - 1;
    for (int i = 0; i < ActiveColorsPresets.GetCount(); ++i)
        if (ActiveColorsPresets.GetParams(i)->EqualsParams(layer)) {
            colours = i;
            break;
        }
    ComboBoxColors->setCurrentIndex(colours);

    // The presets are loaded again only for another layer; a caller that changes the texture or
    // the stored presets of the same layer must call LoadPresetsList itself.
    if (ComboBoxPresets->count() == 0 || layer != LastLayer) LoadPresetsList();
    LastLayer = layer;
    ActiveParams.LoadFromLayer(layer);

    int preset = -1;
    // The first pass wants the colours to match too, the second ignores them. If preset 0 fits
    // except for its colours and preset 3 fits fully, 3 is chosen, which a single loose pass would
    // miss.
    for (bool colourToo : {true, false}) {
        for (int i = 0; i < ActiveGroupPresets.GetCount() && preset < 0; ++i)
            if (ActiveGroupPresets.GetParams(i)->EqualsParams(&ActiveParams, colourToo)) preset = i;
        if (preset >= 0) break;
    }
    // Without a match the last item is shown and there is nothing to delete.
    ComboBoxPresets->setCurrentIndex(preset >= 0 ? preset : ComboBoxPresets->count() - 1);
    ButtonDeletePreset->setEnabled(preset >= 0);

    const int mode = int(ActiveParams.Options);
    ComboBoxDirection->setCurrentIndex(mode);
    // In these two modes the hint takes the place of the angle controls. They are still given the
    // angle below, since ComponentsToParticles reads EditAngle in every mode.
    const bool noAngle = mode == poDirectionIn || mode == poDirectionOut;
    LabelAngleHint->setVisible(noAngle);
    KnobAngle->setVisible(!noAngle);
    EditAngle->setVisible(!noAngle);
    const int angle = NearestInt(ActiveParams.DirectionAngle);
    KnobAngle->SetAngle(angle);
    SetEffectEditValue(EditAngle, angle);
    // One slider stands for two stored values: only the X size and the maximum speed are read, and
    // the write-back puts them into the Y size and the minimum speed too.
    const int size = ParticleSliderFromSize(ActiveParams.Properties[lpMaxSizeX]);
    const int speed = ParticleSliderFromSpeed(ActiveParams.Properties[lpVelocityMax]);
    const int count = ParticleSliderFromCount(ActiveParams.ParticlesNum);
    for (auto [bar, edit, v] :
         {std::make_tuple(TrackBarSize, EditSize, size), std::make_tuple(TrackBarSpeed, EditSpeed, speed),
          std::make_tuple(TrackBarNumCount, EditNumCount, count)}) {
        bar->setValue(v);
        SetEffectEditValue(edit, v);
    }

    QString mask;
    {
        // changeMask writes the path under this lock, so it is copied under it as well; the slower
        // drawing below runs after the release.
        std::lock_guard<TSceneLock> lock(SceneLock());
        mask = layer->mMaskPath;
    }
    // The tool tip doubles as a record of which mask is drawn, so the picture is made again only
    // for another mask. If drawing failed, the pixmap is empty and the next refresh tries again.
    if (Image32Particles->toolTip() != mask || Image32Particles->pixmap().isNull()) {
        const QImage picture = CreateTextMaskBitmap(mask, Image32Particles->width());
        Image32Particles->setPixmap(
            picture.isNull() ? QPixmap()
                             : QPixmap::fromImage(picture.scaled(
                                   Image32Particles->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Image32Particles->setToolTip(mask);
    }
    if (FormFireColors) FormFireColors->ParamsToComponents(ActiveParams);
    if (FormFireParams) FormFireParams->ParamsToComponents(ActiveParams);
    UpdatingComponents = was;
}

// Parameters without a control here keep the values of the last load, because the whole of
// ActiveParams is applied. No undo record is added; that is the caller's part.
void TFormParticles::ComponentsToParticles() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    // With nothing selected the index is -1, which the clamp turns into mode 0.
    ActiveParams.Options = TLayerParticlesOptions(std::clamp(ComboBoxDirection->currentIndex(), 0, 4));
    ActiveParams.DirectionAngle = Single(EffectEditValue(EditAngle));
    auto& p = ActiveParams.Properties;
    p[lpMaxSizeX] = Single(ParticleSizeFromSlider(EffectEditValue(EditSize)));
    p[lpMaxSizeY] = p[lpMaxSizeX];
    p[lpVelocityMax] = Single(ParticleSpeedFromSlider(EffectEditValue(EditSpeed)));
    p[lpVelocityMin] = p[lpVelocityMax];
    ActiveParams.ParticlesNum = ParticleCountFromSlider(GetSpinEditValue(EditNumCount, 38));
    // The open dialog is read after the frame's own controls, so its values win where both set the
    // same parameter.
    if (FormFireColors) FormFireColors->ComponentsToParams(ActiveParams);
    if (FormFireParams) FormFireParams->ComponentsToParams(ActiveParams);
    ActiveParams.ApplyToLayer(layer);
    FEditor->IsModified = true;
}

// The latest call decides the tag, and start begins the 200 ms again if the timer is already
// running.
void TFormParticles::RestartUpdate(int Tag) {
    FUpdateTag = Tag;
    TimerUpdateLayer->start();
}

void TFormParticles::TimerUpdateLayerTimer() {
    TimerUpdateLayer->stop();
    // A preview adds nothing, since ButtonSetupColorsClick holds a record taken before the dialog
    // opened. Otherwise each preview would become an undo step of its own.
    if (FUpdateTag != 1 && GetSelectedParticles()) FEditor->HistoryManager->AddRecord();
    ComponentsToParticles();
    ParticlesToComponents();
    FUpdateTag = 0;
}

void TFormParticles::ComboBoxImagesChange() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer || ComboBoxImages->currentIndex() < 0) return;
    // Item 6 means 7.png. Choosing the texture already in use, compared without regard to case,
    // adds no undo step.
    const QString file = textureFolder() + QStringLiteral("%1.png").arg(ComboBoxImages->currentIndex() + 1);
    if (!QFileInfo(file).isFile() || file.compare(layerTextureFile(layer), Qt::CaseInsensitive) == 0) return;
    FEditor->HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        // A texture that does not load keeps the old geometry.
        if (layer->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE))
            layer->createGeometry(false);
    }
    FEditor->IsModified = true;
    FEditor->mSelectedUpdate = 1;
    // The texture box is set only in LoadPresetsList, and the layer is still the same, so the
    // refresh alone would not bring it up to date.
    LoadPresetsList();
    ParticlesToComponents();
}

// The item for the user's own settings is not a preset; when GetParams gives null for the index,
// the layer stays as it is.
void TFormParticles::ComboBoxPresetsChange() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    TFireLayerParams* preset = ActiveGroupPresets.GetParams(ComboBoxPresets->currentIndex());
    if (!layer || ComboBoxImages->currentIndex() < 0 || !preset) return;
    FEditor->HistoryManager->AddRecord();
    preset->ApplyToLayer(layer);
    FEditor->IsModified = true;
    ParticlesToComponents();
}

void TFormParticles::ComboBoxColorsChange() {
    if (UpdatingComponents) return;
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    // The last item is no colour set but opens the colour dialog, which does its own undo and
    // refresh.
    if (ComboBoxColors->currentIndex() == ComboBoxColors->count() - 1) {
        ButtonSetupColorsClick();
        return;
    }
    TFireColorsParams* colours = ActiveColorsPresets.GetParams(ComboBoxColors->currentIndex());
    if (!colours) return;
    FEditor->HistoryManager->AddRecord();
    colours->ApplyToLayer(layer);
    ActiveParams.LoadFromLayer(layer);
    FEditor->IsModified = true;
    ParticlesToComponents();
}

// Shared by the shape gallery and the text dialog: Mask is either a chosen shape or a text with
// its settings as one string, and both are kept in mMaskPath.
void TFormParticles::changeMask(TVeyLayerParticles* Layer, const QString& Mask) {
    FEditor->HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> lock(SceneLock());
        // Both calls run while mMaskPath still holds the old mask; with the assignment moved up
        // they would no longer find it there.
        Layer->SaveCurrentTextMask();
        Layer->UpdateKeyFramesScale(1, Mask);
        Layer->mMaskPath = Mask;
    }
    // Raised after the new path is in place, so whoever acts on the flag finds the new mask.
    Layer->EffectUpdate.exchange(1);
    FEditor->IsModified = true;
    FEditor->mSelectedUpdate = 1;
}

void TFormParticles::ButtonSelectShapeClick() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    QString current;
    {
        // The path is copied under the lock, which is released before the gallery opens; holding
        // it longer would block the scene for as long as the user looks.
        std::lock_guard<TSceneLock> lock(SceneLock());
        current = layer->mMaskPath;
    }
    const QString chosen = FEditor->AddArea.ChooseFromGallery(QStringLiteral("Resources\\Particles\\Masks"),
                                                              current, true, false);
    if (chosen.isEmpty()) return;
    changeMask(layer, chosen);
}

void TFormParticles::ButtonSelectTextClick() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    TFormParticlesText dialog(FEditor);
    // The dialog starts from the layer's last text, not from mMaskPath, which may hold a shape at
    // the moment.
    dialog.LoadParamsFromString(layer->GetLastTextMask());
    if (RunModal(dialog) != QDialog::Accepted) return;
    changeMask(layer, dialog.SaveParamsToString());
}

// A negative result means the name is free. For a name in use the answer decides: true lets the
// save go on, false refuses the name.
bool TFormParticles::CheckPresetName(const QString& Name) {
    if (ActiveGroupPresets.IsFoundParams(Name) < 0) return true;
    return FEditor->MessageBox(MSG_QUE_PART_REPLACE_PARAMS, 36) == IDYES;
}

void TFormParticles::ButtonSavePresetClick() {
    if (!GetSelectedParticles() || ComboBoxImages->currentIndex() < 0) return;
    TFormInput input(FEditor);
    input.Prepare(CAPTION_PARTIC_PARAMS_CAP, CAPTION_PARTIC_PARAMS_TITLE, CAPTION_PARTIC_DEF_PARAMS,
                  CAPTION_SAVE, [this](TFormInput*, const QString& Text) { return CheckPresetName(Text); });
    if (RunModal(input) != QDialog::Accepted) return;
    // A copy is given the name, so ActiveParams itself stays unnamed by this.
    TFireLayerParams copy(ActiveParams);
    copy.Name = input.Edit->text().trimmed();
    ActiveGroupPresets.AddParams(&copy);
    // Saving comes before LoadPresetsList, which loads the presets again. The final refresh then
    // selects the preset that equals the layer.
    ActiveGroupPresets.SaveParams();
    LoadPresetsList();
    ParticlesToComponents();
}

void TFormParticles::ButtonDeletePresetClick() {
    const int index = ComboBoxPresets->currentIndex();
    // For an index without a preset the method leaves before asking anything.
    if (!GetSelectedParticles() || ComboBoxImages->currentIndex() < 0 || !ActiveGroupPresets.GetParams(index))
        return;
    if (FEditor->MessageBox(MSG_QUE_DEL_PART_PARAMS, 36) != IDYES) return;
    ActiveGroupPresets.DelParams(index);
    ActiveGroupPresets.SaveParams();
    LoadPresetsList();
    ParticlesToComponents();
}

void TFormParticles::ButtonFireParamsClick() {
    TVeyLayerParticles* layer = GetSelectedParticles();
    if (!layer) return;
    TFormFireParams dialog(FEditor);
    // With the pointer set, ParticlesToComponents also fills the dialog, and on acceptance
    // ComponentsToParticles also reads it. It must be null again before the dialog, a local
    // object, is destroyed.
    FormFireParams = &dialog;
    ParticlesToComponents();
    dialog.FillTextures(layerTextureFile(layer));
    const int result = RunModal(dialog);
    if (result == QDialog::Accepted) {
        FEditor->HistoryManager->AddRecord();
        ComponentsToParticles();
    }
    FormFireParams = nullptr;
    // After a cancel this loads ActiveParams from the unchanged layer again.
    ParticlesToComponents();
}

void TFormParticles::ButtonSetupColorsClick() {
    if (!GetSelectedParticles()) return;
    TFormFireColors dialog(FEditor);
    // Previews write the layer while the dialog is open, through the timer with tag 1.
    dialog.OnPreview = [this] { RestartUpdate(1); };
    FormFireColors = &dialog;
    ParticlesToComponents();
    // The state before the dialog, kept only when the colours are applied.
    std::unique_ptr<THistoryRecord> record = FEditor->HistoryManager->CreateRecord();
    // An accepted dialog gives one undo step back to the state before the first preview, however
    // many previews ran. Otherwise the record is dropped at the end of the method.
    if (RunModal(dialog) == QDialog::Accepted) FEditor->HistoryManager->AddRecord(std::move(record));
    // What the preview left pending (or, without preview, everything) is applied now.
    if (!dialog.CheckBoxView->isChecked() || TimerUpdateLayer->isActive()) {
        // Left running, the timer would fire after the dialog is gone and its values can no longer
        // be read. The tag is reset here because the timer's own handler, which does so, will not
        // run.
        TimerUpdateLayer->stop();
        ComponentsToParticles();
        FUpdateTag = 0;
    }
    ParticlesToComponents();
    FormFireColors = nullptr;
}

void CreateFormParticles(TFormEditor* Editor) {
    // A second call keeps the existing frame.
    if (FormParticles || !Editor) return;
    FormParticles = new TFormParticles(Editor);
    QWidget* page = Editor->LayerPages[lpParticles];
    // The page outlives the frame, so its layout may remain from an earlier one and is made only
    // once.
    if (!page->layout()) {
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(FormParticles);
    // Needed when the page is already visible, as a child added then stays hidden until shown.
    FormParticles->show();
}

void FreeFormParticles() {
    delete FormParticles;
    FormParticles = nullptr;
}

void TFormEditor::ParticlesToComponents() {
    if (!FormParticles) return;
    // Called without condition, because the refresh below reloads the presets and the texture
    // selection only for another layer; a change to the same layer would otherwise leave them as
    // they were.
    FormParticles->LoadPresetsList();
    FormParticles->ParticlesToComponents();
}
