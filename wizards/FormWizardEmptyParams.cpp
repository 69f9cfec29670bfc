// The empty-template wizard's parameters page: how a photo fills its frame,
// one style for all photos (with the way into per-photo styles), the slide
// background, and the live preview its worker thread draws.
#include "FormWizardEmpty.h"

#include "BackgroundChooser.h"
#include "FormEffectsForWizard.h"
#include "FormUtils.h"
#include "FormUtilsViews.h"
#include "InterfaceTextsList.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "VeyMessageDialog.h"
#include "WizardFrame.h"
#include "WizardParamsPreview.h"
#include "WizardPhotoStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The preview's view of the wizard: every step asks for the one open wizard
// first, so that a pass running while the wizard goes touches nothing freed.
TThreadUpdatePreviewParams::TLink wizardEmptyPreviewLink() {
    TThreadUpdatePreviewParams::TLink link;
    // Read returns false and leaves State untouched when there is no wizard, when it is hidden or
    // when its preview panel does not exist yet. Otherwise it gathers the page's current choices
    // into State in one go, so they all belong to the same moment.
    link.Read = [](ParamsPreview::TWizardState& State) {
        TFormWizardEmpty* w = FormWizardEmpty;
        if (!w || !w->isVisible() || !w->Image32PreviewParams) return false;
        // A panel squeezed to nothing reports 0, which becomes 1 here, so State never carries a
        // zero or negative size.
        State.PanelW = std::max(1, w->Image32PreviewParams->width());
        State.PanelH = std::max(1, w->Image32PreviewParams->height());
        w->GetSelectedFiles(&State.Files, &State.Crops, nullptr, nullptr, nullptr);
        State.FillMode = w->PreviewFillMode();
        State.Background.Assign(&w->BackgroundData);
        State.EffectsDataDef1 = w->EffectsDataDef1;
        State.EffectsDataDef2 = w->EffectsDataDef2;
        State.SpecInfo = w->TemplateSpecInfo;
        return true;
    };
    // With no wizard open the result is an empty pointer, so the caller has to be ready for null.
    link.FirstVideoPreview = [] {
        TFormWizardEmpty* w = FormWizardEmpty;
        return w ? w->GetFirstVideoPreview() : std::unique_ptr<TBitmap32>();
    };
    // The wizard may have closed or been hidden since Read, so the same checks run again before
    // its panel is touched. PreviewParamsShown grows only for pictures that got past them.
    link.Show = [](const TBitmap32& Bitmap) {
        TFormWizardEmpty* w = FormWizardEmpty;
        if (!w || !w->isVisible() || !w->Image32PreviewParams) return;
        w->Image32PreviewParams->Bitmap().Assign(Bitmap);
        w->Image32PreviewParams->Changed();
        ++w->PreviewParamsShown;
    };
    return link;
}

} // namespace

// The two calls at the end use BrowserPresets and PanelBackground, so they must stay behind the
// creation of both. What is visible or enabled is not settled here but in updateComponentsParams,
// because it depends on the items and the template.
void TFormWizardEmpty::createPageParams() {
    auto* page = new QHBoxLayout(PageParams);
    page->setContentsMargins(16, 10, 16, 8);
    auto* left = new QWidget(PageParams);
    left->setObjectName(QStringLiteral("PanelParamsLeft"));
    left->setFixedWidth(330);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    page->addWidget(left);

    auto* fillTitle = Named(new QLabel(QStringLiteral("Заполнение кадра"), left), "LabelFillMode");
    column->addWidget(fillTitle);
    auto* group = new QButtonGroup(left);
    // The clicked signal comes from a user's click and not from setChecked, so checking the
    // default button below does not mark the wizard as modified.
    auto radio = [&](const char* Name, const QString& Caption) {
        auto* r = Named(new QRadioButton(Caption, left), Name);
        group->addButton(r);
        column->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { ModifiedWizard = true; });
        return r;
    };
    RadioFillDefault = radio("RadioFillDefault", QStringLiteral("Как в шаблоне"));
    RadioFillBlackBorders =
        radio("RadioFillBlackBorders", QStringLiteral("Фото полностью (могут быть черные края)"));
    RadioFillFill = radio("RadioFillFill", QStringLiteral("Фото с обрезкой (на весь экран)"));
    RadioFillBlur = radio("RadioFillBlur", QStringLiteral("Фото полностью (с размытым фоном)"));
    RadioFillDefault->setChecked(true);

    PanelPresetsMain = Named(new QWidget(left), "PanelPresetsMain");
    auto* presets = new QVBoxLayout(PanelPresetsMain);
    presets->setContentsMargins(0, 8, 0, 0);
    presets->addWidget(Named(new QLabel(QStringLiteral("Стиль фото"), PanelPresetsMain), "LabelPresets"));
    BrowserPresets = Named(new TThumbnailGrid(PanelPresetsMain), "BrowserPresets");
    BrowserPresets->setMinimumHeight(WizardPhotoStyle::kThumbHeight + 40);
    BrowserPresets->viewport()->installEventFilter(this);
    BrowserPresets->OnKeySelect = [this] { BrowserPresetsImageSelect(BrowserPresets->SelectedIndex()); };
    // The columns follow the grid's laid-out width, not the one it was made with.
    OnWizardEvent(BrowserPresets, [this](QEvent* Event) {
        if (Event->type() == QEvent::Resize) AlignThumbnailGrid(BrowserPresets);
    });
    presets->addWidget(BrowserPresets, 1);
    ButtonPresetsEdit =
        Named(new QPushButton(QStringLiteral("Настроить стили фото индивидуально"), PanelPresetsMain),
              "ButtonPresetsEdit");
    connect(ButtonPresetsEdit, &QPushButton::clicked, this, &TFormWizardEmpty::ButtonPresetsEditClick);
    presets->addWidget(ButtonPresetsEdit);
    column->addWidget(PanelPresetsMain, 1);

    PanelBackground = new TBackgroundChooser(QStringLiteral("Bg"), false, left);
    // Data goes from the panel to the wizard here, the reverse of BackgroundToComponents.
    // ModifiedBackground then keeps updateComponentsParams from putting the template's background
    // back over the user's choice.
    PanelBackground->OnChanged = [this] {
        BackgroundData.Assign(&PanelBackground->Data);
        ModifiedBackground = true;
        ModifiedWizard = true;
    };
    column->addWidget(PanelBackground);
    column->addStretch(0);

    Image32PreviewParams = Named(new TImage32(PageParams), "Image32PreviewParams");
    Image32PreviewParams->SetColor(Color32(0, 0, 0));
    Image32PreviewParams->SetBitmapAlign(baCenter);
    Image32PreviewParams->SetScaleMode(smOptimal);
    page->addWidget(Image32PreviewParams, 1);
    LoadPresetsList();
    BackgroundToComponents();
}

void TFormWizardEmpty::LoadPresetsList() {
    WizardPhotoStyle::LoadGrid(*BrowserPresets, Presets, PresetsNames);
    AlignThumbnailGrid(BrowserPresets);
    // Cell 0 stands for no preset, so cells run one ahead of Presets: LoadCurrentPreset reads
    // Presets[2] for cell 3 and no preset at all for cell 0.
    BrowserPresets->SetSelectedIndex(0);
}

// An item counts as having its own style only when both effect strings are filled; one of the two
// alone is not enough. An empty list gives false.
bool TFormWizardEmpty::IsCustomPresetParams() const {
    for (const TWizardEmptyItem& item : Items)
        if (!item.Effects1.isEmpty() && !item.Effects2.isEmpty()) return true;
    return false;
}

void TFormWizardEmpty::BrowserPresetsImageSelect(int Index) {
    if (Index < 0) return;
    if (IsCustomPresetParams() &&
        ShowMessageBox(MSG_QUE_WIZARD_EMPTY_RESET_CUSTOMS, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The user kept the individual styles, so no cell may stay marked as the common one. Items
        // and the default effects have not been touched at this point.
        BrowserPresets->ClearSelection();
        return;
    }
    // LoadCurrentPreset takes the index from the grid and not from Index, so the grid's selection
    // must already have moved when this handler runs.
    LoadCurrentPreset();
}

void TFormWizardEmpty::LoadCurrentPreset() {
    const int index = BrowserPresets->SelectedIndex();
    if (index < 0) return;
    // The new style is collected in locals first and reaches the fields only after the preset has
    // been read, so an early return cannot leave a half-changed style. For cell 0 all three stay
    // empty, which clears the common style.
    QString effects, effectsQt, key;
    if (index > 0) {
        if (index - 1 >= Presets.size()) return;
        key = Presets[index - 1];
        // An unreadable preset leaves the style as it was.
        if (!WizardPhotoStyle::ReadPreset(key, effects, effectsQt)) return;
    }
    EffectsDataDef1 = effects;
    EffectsDataDef2 = effectsQt;
    EffectsPresetDef = key;
    // A common style replaces the individual ones, so they are emptied and IsCustomPresetParams
    // turns false. The items' Opacity is kept.
    for (TWizardEmptyItem& item : Items) {
        item.Effects1.clear();
        item.Effects2.clear();
        item.PresetName.clear();
    }
    ModifiedWizard = true;
}

void TFormWizardEmpty::ButtonPresetsEditClick() {
    // The six lists run parallel to Items, videos included: entry i of each belongs to Items[i].
    // The results are written back by that same index, so the order must not change in between.
    QStringList files, crops, effects1, effects2, opacity, presetNames;
    for (const TWizardEmptyItem& item : Items) {
        files << item.Entry;
        crops << item.CropInfo;
        effects1 << item.Effects1;
        effects2 << item.Effects2;
        opacity << item.Opacity;
        presetNames << item.PresetName;
    }
    TFormEffectsForWizard dialog(this);
    dialog.resize(width(), height());
    if (dialog.ShowModalEx(files, crops, EffectsDataDef1, EffectsDataDef2, EffectsPresetDef, effects1,
                           effects2, opacity, presetNames) != 1)
        return;
    for (size_t i = 0; i < Items.size(); ++i) {
        const int at = int(i);
        // QStringList::value gives an empty string when a list is too short, so a missing entry
        // means no style of its own. Opacity falls back to 255 instead.
        Items[i].Effects1 = effects1.value(at);
        Items[i].Effects2 = effects2.value(at);
        Items[i].Opacity = opacity.value(at, QStringLiteral("255"));
        Items[i].PresetName = presetNames.value(at);
    }
    ModifiedWizard = true;
    // Once a photo has its own style, no single cell describes them all, so the grid shows none as
    // chosen.
    if (IsCustomPresetParams()) BrowserPresets->ClearSelection();
}

void TFormWizardEmpty::BackgroundToComponents() {
    PanelBackground->Data.Assign(&BackgroundData);
    PanelBackground->IsVideo = false;
    // Comes last, because the controls are to show the data and the picture mode set just above.
    PanelBackground->ToComponents();
}

int TFormWizardEmpty::PreviewFillMode() const {
    if (RadioFillBlackBorders->isChecked()) return ParamsPreview::kFillWhole;
    if (RadioFillBlur->isChecked()) return ParamsPreview::kFillBlurred;
    if (RadioFillFill->isChecked()) return ParamsPreview::kFillCrop;
    return ParamsPreview::kFillTemplate;
}

void TFormWizardEmpty::updateComponentsParams() {
    // Stays false for an empty list and for one holding only videos; then the style button is
    // disabled and the style panel hidden. One photo among several videos is enough to bring both
    // back, unless the template forbids filters.
    bool anyPhoto = false;
    for (const TWizardEmptyItem& item : Items)
        anyPhoto = anyPhoto || !item.IsVideo();
    ButtonPresetsEdit->setEnabled(anyPhoto);
    PanelPresetsMain->setVisible(anyPhoto && !TemplateSpecInfo.contains(QLatin1String("nofilters;")));
    // The background follows the template's until the user changed it.
    if (!ModifiedBackground && !PanelBackground->Data.EqualsData(&BackgroundData)) BackgroundToComponents();
}

void TFormWizardEmpty::startPreviewThread() {
    // Held, not self-freeing: the window waits for it on closing, so no pass
    // outlives the window or the application.
    ThreadUpdatePreview = new TThreadUpdatePreviewParams(true, wizardEmptyPreviewLink());
    // Set between creation and Start, while the thread is not running yet. stopPreviewThread
    // deletes the object itself, so a thread that freed itself would be deleted twice. A second
    // start needs a stop first, since the pointer is simply overwritten.
    ThreadUpdatePreview->FreeOnTerminate = false;
    ThreadUpdatePreview->Start();
}

void TFormWizardEmpty::stopPreviewThread() {
    // Its steps find no wizard from here on; WaitFor runs a pending step meanwhile.
    if (!ThreadUpdatePreview) return;
    // The order matters: Terminate asks the thread to end, WaitFor returns once it has, and only
    // then may the object be deleted. Setting the pointer to null makes a repeated call do
    // nothing.
    ThreadUpdatePreview->Terminate();
    ThreadUpdatePreview->WaitFor();
    delete ThreadUpdatePreview;
    ThreadUpdatePreview = nullptr;
}
