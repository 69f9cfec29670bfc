// The show and hide animation chooser.
#include "DlgShowHideLayers.h"
#include "ActionsSkins.h"
#include "ButtonKeys.h"

#include "ActionsHistorySlide.h"
#include "DlgEditor.h"
#include "InterfaceTexts.h"
#include "LayerImage.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TextureContainerGroup.h"
#include "WebLinks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Lets the user give a picture layer an appearing or disappearing animation through a modal
// chooser. ShowLayerAnimationDialog sets SlideDuration before LoadFromLayer, because the layer
// keeps its times as fractions of the slide's length while the fields show seconds; on result 1
// SaveToLayer converts them back. The constructor fills three preset lists, and the thumbnail list
// shows one at a time: its tag holds the category and its items hold the preset's index plus one,
// with 0 for no animation. Code that fills the controls sets UpdateComponents, so that the change
// handlers don't take it for user input.
TFormShowHideLayers* FormShowHideLayers = nullptr;

namespace {

// Holds the item number, which can differ from the row when a thumbnail could not be read.
constexpr int kItemRole = Qt::UserRole;
constexpr QSize kThumbSize(120, 90);
// Filter, wrap and pixel type values under their OpenGL names, passed on to the gradient loaders
// in ApplyPresetToLayer.
constexpr uint32_t kGlLinearMipmapLinear = 0x2703, kGlLinear = 0x2601, kGlClamp = 0x2900,
                   kGlUnsignedByte = 0x1401;

// The text is appended directly, so ProgramFolder() has to end with a separator; callers rely on
// the closing slash here in the same way.
QString transitionsFolder() {
    return ProgramFolder() + QStringLiteral("Resources/Transitions/");
}

// Drops the folder, the last extension and the letter case, so "A/44.JPG" and "b/44.jpg" both give
// "44" and compare equal.
QString baseNameLower(const QString& Path) {
    return QFileInfo(Path).completeBaseName().toLower();
}

// The no-animation slot: a white card with a crossed circle and the caption.
QIcon withoutAnimationIcon() {
    QPixmap pixmap(kThumbSize);
    // A new pixmap has undefined content, so the margin around the card must be cleared before
    // painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect card = pixmap.rect().adjusted(8, 8, -8, -8);
    p.fillRect(card, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = 28;
    // Lifted 8 pixels above the centre to leave room for the caption. The card spans 8..111 by
    // 8..81 with its centre at (59, 44), so the circle starts at (45, 22) and ends at y 49; the
    // caption then takes 53..72, still inside the card.
    const QRect circle(card.center().x() - d / 2, card.center().y() - d / 2 - 8, d, d);
    p.setPen(QPen(QColor(170, 170, 170), 3));
    p.drawEllipse(circle);
    // The corners of the bounding square lie outside the circle; moving both ends in by 4 pixels
    // puts them about on the ring.
    p.drawLine(circle.topRight() + QPoint(-4, 4), circle.bottomLeft() + QPoint(4, -4));
    QFont font = p.font();
    font.setPointSize(9);
    p.setFont(font);
    p.setPen(QColor(170, 170, 170));
    p.drawText(QRect(card.left(), circle.bottom() + 4, card.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
               CAPTION_WITHOUT_TRANS);
    return QIcon(pixmap);
}

} // namespace

TLayerAnimationPreset InitLayerAnimationPreset() {
    return TLayerAnimationPreset{};
}

void SetLayerAnimationPreset(TLayerAnimationPreset& Preset, TSlideAnimation Animation,
                             const QString& PreviewPath) {
    // Starting from a blank preset drops an earlier mask and parameters, so both have to be
    // assigned after this call, as FillAnimationPresets does.
    Preset = InitLayerAnimationPreset();
    Preset.Animation = Animation;
    Preset.PreviewPath = PreviewPath;
}

void SetLayerAnimationPresetParams(TLayerAnimationPreset& Preset, const std::array<double, 9>& Params) {
    for (size_t i = 0; i < Params.size(); ++i)
        Preset.AnimationParams[i] = Params[i];
    // FindLayerPreset compares the whole array of ten, so the last slot needs a definite value
    // too.
    Preset.AnimationParams[9] = 0;
}

// Built once on first use and shared afterwards. Each mask number from 0 to 59 occurs once, which
// lets a mask's file name identify a single preset.
const std::array<int, 60>& GradientMaskOrder() {
    static const std::array<int, 60> order = [] {
        std::array<int, 60> o{};
        size_t k = 0;
        // Writes at k without a bounds check, so the runs below must add up to exactly 60 numbers.
        auto run = [&](int From, int To) {
            for (int n = From; n <= To; ++n)
                o[k++] = n;
        };
        // These runs give 40 numbers and the next line the last 20. Preset 3 is mask 3, preset 4
        // jumps to mask 44, and preset 40 is mask 24.
        run(0, 3), run(44, 47), run(4, 7), run(52, 55), run(8, 15), run(48, 51), run(16, 23), run(56, 59);
        run(24, 43);
        return o;
    }();
    return order;
}

TFormShowHideLayers::TFormShowHideLayers(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormShowHideLayers"));
    auto* layout = new QVBoxLayout(this);
    PanelHintVideo = new QWidget(this);
    PanelHintVideo->setObjectName(QStringLiteral("PanelHintVideo"));
    auto* hint = new QHBoxLayout(PanelHintVideo);
    LabelVideo = new QLabel(QStringLiteral("Посмотрите обучающее видео по появлению и скрытию своих фото..."),
                            PanelHintVideo);
    LabelVideo->setObjectName(QStringLiteral("LabelVideo"));
    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), PanelHintVideo);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    ButtonCloseVideo = new QPushButton(QStringLiteral("×"), PanelHintVideo);
    ButtonCloseVideo->setObjectName(QStringLiteral("ButtonCloseVideo"));
    // A close cross, not a wide empty-looking button.
    ButtonCloseVideo->setFixedWidth(ButtonCloseVideo->sizeHint().height());
    hint->addWidget(LabelVideo, 1);
    hint->addWidget(ButtonVideo);
    hint->addWidget(ButtonCloseVideo);
    layout->addWidget(PanelHintVideo);

    LabelTitle1 = new QLabel(QStringLiteral("Выберите анимацию:"), this);
    LabelTitle1->setObjectName(QStringLiteral("LabelTitle1"));
    layout->addWidget(LabelTitle1);
    auto* categories = new QHBoxLayout;
    auto category = [&](const char* Name, const QString& Caption, int Tag) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setCheckable(true);
        TFormEditor::SetTag(b, Tag);
        categories->addWidget(b);
        // The click has already toggled the checkable button; ShowCategory then sets the three
        // buttons again, so clicking the current category leaves it checked. setChecked does not
        // emit clicked, so this does not loop.
        connect(b, &QToolButton::clicked, this, [this, Tag] { ButtonTransitionsClick(Tag); });
        return b;
    };
    ButtonTransitions1 = category("ButtonTransitions1", QStringLiteral("Стандартные"), acStandard);
    ButtonTransitions2 = category("ButtonTransitions2", QStringLiteral("Градиенты"), acMasks);
    ButtonTransitions3 = category("ButtonTransitions3", QStringLiteral("Частицы"), acParticles);
    categories->addStretch(1);
    layout->addLayout(categories);

    BrowserTransitions = new QListWidget(this);
    BrowserTransitions->setObjectName(QStringLiteral("BrowserTransitions"));
    BrowserTransitions->setViewMode(QListView::IconMode);
    BrowserTransitions->setIconSize(kThumbSize);
    BrowserTransitions->setResizeMode(QListView::Adjust);
    BrowserTransitions->setMovement(QListView::Static);
    BrowserTransitions->setSelectionMode(QAbstractItemView::SingleSelection);
    BrowserTransitions->setMinimumSize(560, 300);
    layout->addWidget(BrowserTransitions, 1);

    LabelTitle2 = new QLabel(QStringLiteral("Начало и длительность анимации:"), this);
    LabelTitle2->setObjectName(QStringLiteral("LabelTitle2"));
    layout->addWidget(LabelTitle2);
    auto* times = new QHBoxLayout;
    auto edit = [&](const char* Name, const QString& Caption, double Min, double Max) {
        auto* l = new QLabel(Caption, this);
        // Replaces the leading "Edit" of the field's name: "EditStartTime" gives the label
        // "LabelStartTime".
        l->setObjectName(QStringLiteral("Label") + QLatin1String(Name).mid(4));
        times->addWidget(l);
        auto* e = new TsQzDecimalSpinEdit(this);
        e->setObjectName(QLatin1String(Name));
        e->Increment = 0.5;
        e->SetMinValue(Min);
        e->SetMaxValue(Max);
        e->Edit()->setMaxLength(8);
        times->addWidget(e);
        times->addWidget(new QLabel(CAPTION_TL_TIME_SEC, this));
        // Connected after the limits are set, so setting them does not reach the handler.
        // textChanged also fires for values set by code, which is why those need UpdateComponents.
        connect(e->Edit(), &QLineEdit::textChanged, this, [this, e] { EditStartTimeChange(e); });
        return e;
    };
    EditStartTime = edit("EditStartTime", QStringLiteral("Начало анимации:"), 0, 99999);
    EditDurationTime = edit("EditDurationTime", QStringLiteral("Длительность:"), 0.3, 999);
    // The fields are already connected but CheckBoxTransitions is still null here; without the
    // flag, the handler would tick a check box that does not exist yet.
    UpdateComponents = true;
    EditStartTime->SetValue(0);
    EditDurationTime->SetValue(0.3);
    UpdateComponents = false;
    times->addStretch(1);
    layout->addLayout(times);
    CheckBoxTransitions = new QCheckBox(this);
    CheckBoxTransitions->setObjectName(QStringLiteral("CheckBoxTransitions"));
    layout->addWidget(CheckBoxTransitions);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonSave = new QPushButton(QStringLiteral("Применить"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);

    // Choosing a preset ticks the box and choosing the no-animation slot clears it. An empty
    // selection (-1) leaves the box alone.
    connect(BrowserTransitions, &QListWidget::itemSelectionChanged, this, [this] {
        if (UpdateComponents) return;
        const int item = SelectedItem();
        if (item >= 0) CheckBoxTransitions->setChecked(item != 0);
    });
    // Goes through the Apply button, so a double click gets the same overlap question before the
    // chooser closes.
    connect(BrowserTransitions, &QListWidget::itemDoubleClicked, this, [this] {
        if (SelectedItem() >= 0) ButtonSave->click();
    });
    // Result 1 means apply and 2 means cancel; ShowLayerAnimationDialog writes to the layer on 1
    // alone.
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (ButtonSaveClick()) done(1);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonCloseVideo, &QPushButton::clicked, this, [this] { PanelHintVideo->setVisible(false); });
    connect(ButtonVideo, &QPushButton::clicked, this, [] {
        // Without a site address there is no lesson to show.
        const QString link = WebLink(TWebLink::LayersTransitions);
        if (!link.isEmpty()) EditorShellOpen()(link);
    });

    TranslateForm(this, QStringLiteral("VERSION1400"));
    ApplySkinIfAny(this);
    SlideDuration = 0;
    UpdateComponents = false;
    LoadSettings();
    // The lists must be filled before LoadFromLayer, which searches them for the layer's preset
    // and shows one of them.
    FillAnimationPresets();
}

TFormShowHideLayers::~TFormShowHideLayers() {
    SaveSettings();
    // Clears the global pointer also when the dialog is left by an exception, but leaves it alone
    // if it points to another chooser.
    if (FormShowHideLayers == this) FormShowHideLayers = nullptr;
}

void TFormShowHideLayers::LoadSettings() {
    try {
        TRegistry reg;
        // The value name starts with the object name, so renaming the dialog loses the remembered
        // state; SaveSettings builds the same name.
        const QString name = objectName() + QStringLiteral("PVM");
        if (OpenSharedSettingsKey(&reg) && reg.ValueExists(name))
            PanelHintVideo->setVisible(reg.ReadBool(name));
    } catch (...) {
        // The hint keeps its default.
    }
}

void TFormShowHideLayers::SaveSettings() {
    try {
        TRegistry reg;
        // isHidden() reports whether the panel itself was hidden. isVisible() would also be false
        // once the dialog has closed, and the hint would then be saved as hidden every time.
        if (OpenSharedSettingsKey(&reg))
            reg.WriteBool(objectName() + QStringLiteral("PVM"), !PanelHintVideo->isHidden());
    } catch (...) {
        // Not remembered this time.
    }
}

void TFormShowHideLayers::FillAnimationPresets() {
    const QString folder = transitionsFolder();
    struct TStandard {
        int Thumb;
        TSlideAnimation Animation;
    };
    // The row order is the chooser's order, and the number picks just the thumbnail: the second
    // row shows 13.png and becomes item 2. Each animation appears once, so FindLayerPreset can
    // find a row by its type alone.
    static const TStandard standard[] = {{1, saAlpha},         {13, saMozaikaBox},  {14, saMozaikaRomb},
                                         {15, saMozaikaAngle}, {3, saCircle},       {21, saLine},
                                         {22, saLine2},        {23, saLine3},       {24, saLine4},
                                         {25, saDoubleLine},   {26, saDoubleLine2}, {16, saFourLine},
                                         {27, saJaluseVert},   {28, saJaluseHor}};
    // Cleared first, so that a second call rebuilds the list instead of doubling it; the other two
    // lists are treated the same way.
    AnimationCategoryClassic.clear();
    for (const TStandard& s : standard) {
        TLayerAnimationPreset p;
        SetLayerAnimationPreset(p, s.Animation, folder + QStringLiteral("Standard/%1.png").arg(s.Thumb));
        AnimationCategoryClassic.push_back(p);
    }
    AnimationCategoryMasks.clear();
    for (int n : GradientMaskOrder()) {
        TLayerAnimationPreset p;
        // Thumbnails count from 1 and masks from 0: mask 44 is Gradient/45.png here and 44.jpg on
        // the next line.
        SetLayerAnimationPreset(p, saGradientMask, folder + QStringLiteral("Gradient/%1.png").arg(n + 1));
        p.AnimationMask = folder + QStringLiteral("%1.jpg").arg(n);
        AnimationCategoryMasks.push_back(p);
    }
    // A layer's preset is recognised by exact equality with these values. After a change here,
    // layers holding the old numbers no longer match a preset.
    static const std::array<double, 9> particles[] = {{0.025, 0, 0, 0, 0.6, -0.75, 0.75, 2.5, 10},
                                                      {0.06, 0, 0, 0, 0.5, -1, 1, 2, 10},
                                                      {0.09, 2, 1, 0, 0.4, -0.75, 0.75, 2.5, 10},
                                                      {0.3, 0, 0, 0, 0.1, -1, 1, 2, 7}};
    AnimationCategoryParticles.clear();
    // The bound must follow the number of rows in the table above.
    for (size_t i = 0; i < 4; ++i) {
        TLayerAnimationPreset p;
        SetLayerAnimationPreset(p, saParticles, folder + QStringLiteral("Particles/%1.png").arg(i + 1));
        SetLayerAnimationPresetParams(p, particles[i]);
        AnimationCategoryParticles.push_back(p);
    }
}

// Returns a reference to the member list, so it should not be held across FillAnimationPresets.
const TLayerAnimationPresets& TFormShowHideLayers::Presets(int Category) const {
    return Category == acMasks       ? AnimationCategoryMasks
           : Category == acParticles ? AnimationCategoryParticles
                                     : AnimationCategoryClassic;
}

// Emptying and refilling the list can change the selection, so the callers reach this through
// ShowCategory with UpdateComponents set.
void TFormShowHideLayers::fillPresetThumbnails(const TLayerAnimationPresets& List) {
    BrowserTransitions->clear();
    // The no-animation slot is drawn, so it is there whatever thumbnails are
    // missing; every item keeps its own preset's number, so a missing
    // thumbnail never shifts the others.
    auto* slot = new QListWidgetItem(withoutAnimationIcon(), QString());
    slot->setData(kItemRole, 0);
    BrowserTransitions->addItem(slot);
    for (size_t i = 0; i < List.size(); ++i) {
        QImageReader reader(List[i].PreviewPath);
        const QImage image = reader.read();
        if (image.isNull()) continue;
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image.scaled(
                                             kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))),
                                         QString());
        // With five presets and the third picture unreadable, the items are numbered 0, 1, 2, 4,
        // 5.
        item->setData(kItemRole, int(i) + 1);
        BrowserTransitions->addItem(item);
    }
}

void TFormShowHideLayers::ShowCategory(int Category, int Item) {
    fillPresetThumbnails(Presets(Category));
    // ApplyPresetToLayer reads the category back from this tag, so it has to change together with
    // the list's content.
    TFormEditor::SetTag(BrowserTransitions, Category);
    SelectItem(Item);
    ButtonTransitions1->setChecked(Category == acStandard);
    ButtonTransitions2->setChecked(Category == acMasks);
    ButtonTransitions3->setChecked(Category == acParticles);
}

// Asks for the selected items rather than the current one, because clearSelection can leave a
// current item that is no longer selected.
int TFormShowHideLayers::SelectedItem() const {
    const QList<QListWidgetItem*> selected = BrowserTransitions->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(kItemRole).toInt();
}

// When no item has that number, as with a preset whose thumbnail was skipped, nothing stays
// selected and SelectedItem returns -1.
void TFormShowHideLayers::SelectItem(int Item) {
    BrowserTransitions->clearSelection();
    for (int row = 0; row < BrowserTransitions->count(); ++row) {
        QListWidgetItem* item = BrowserTransitions->item(row);
        if (item->data(kItemRole).toInt() == Item) {
            BrowserTransitions->setCurrentItem(item);
            item->setSelected(true);
            BrowserTransitions->scrollToItem(item);
            return;
        }
    }
}

void TFormShowHideLayers::ButtonTransitionsClick(int Category) {
    // Painting is held back while the list is emptied and refilled; the guard below turns it on
    // again on every way out, including an exception.
    setUpdatesEnabled(false);
    UpdateComponents = true;
    const auto restore = qScopeGuard([this] {
        UpdateComponents = false;
        setUpdatesEnabled(true);
    });
    ShowCategory(Category, 0);
    // A newly opened category starts on the no-animation slot, and the box has to be cleared here
    // because the selection handler is muted.
    CheckBoxTransitions->setChecked(false);
}

void TFormShowHideLayers::FindLayerPreset(int& Category, int& Index) const {
    Category = acStandard;
    Index = -1;
    if (!Layer) return;
    const bool show = IsShowAnimationMode;
    const TSlideAnimation a = show ? Layer->ShowAnimation : Layer->HideAnimation;
    if (a == saGradientMask) {
        Category = acMasks;
        const TContextTexture& gradient = show ? Layer->ShowGradient : Layer->HideGradient;
        QString path;
        // Group 1 is asked first and group 0 is the fallback; the first non-empty path wins, and a
        // group that does not exist is passed over.
        for (int gpu : {1, 0})
            if (path.isEmpty() && TextureContainerGroups[size_t(gpu)])
                path = TextureContainerGroups[size_t(gpu)]->getPath(gradient[gpu]);
        if (path.isEmpty()) return;
        // Only the base name is compared, so a mask loaded from another folder is still found:
        // "44" matches preset 4.
        const QString name = baseNameLower(path);
        for (size_t i = 0; i < AnimationCategoryMasks.size(); ++i)
            if (baseNameLower(AnimationCategoryMasks[i].AnimationMask) == name) {
                Index = int(i);
                return;
            }
    } else if (a == saParticles || a == saParalax) {
        Category = acParticles;
        const std::array<double, 10>& params = show ? Layer->ShowAnimationParam : Layer->HideAnimationParam;
        // The type and all ten parameters must be equal, so a layer with one altered parameter
        // keeps the particle category but gets index -1.
        for (size_t i = 0; i < AnimationCategoryParticles.size(); ++i)
            if (AnimationCategoryParticles[i].Animation == a &&
                AnimationCategoryParticles[i].AnimationParams == params) {
                Index = int(i);
                return;
            }
    } else {
        for (size_t i = 0; i < AnimationCategoryClassic.size(); ++i)
            if (AnimationCategoryClassic[i].Animation == a) {
                Index = int(i);
                return;
            }
    }
}

void TFormShowHideLayers::LoadFromLayer(TLayerImage* aLayer, bool IsShowAnimation) {
    Layer = aLayer;
    IsShowAnimationMode = IsShowAnimation;
    if (Layer) {
        UpdateComponents = true;
        const auto restore = qScopeGuard([this] { UpdateComponents = false; });
        // The slide's length in whole milliseconds. For a 7 second slide m is 7000, and a stored
        // start of 0.25 shows as 7000 * 0.25 / 1000 = 1.75 seconds.
        const double m = std::round(SlideDuration * 1000);
        const double start = IsShowAnimation ? Layer->ShowAnimationStart : Layer->HideAnimationStart;
        const double length = IsShowAnimation ? Layer->ShowAnimationLength : Layer->HideAnimationLength;
        EditStartTime->SetValue(m * start / 1000);
        EditDurationTime->SetValue(length * m / 1000);
        CheckBoxTransitions->setChecked(IsShowAnimation ? Layer->ShowAnimationEnabled
                                                        : Layer->HideAnimationEnabled);
        int category = acStandard, index = -1;
        FindLayerPreset(category, index);
        // Reads the check box, so it must come after the box is set. An enabled layer with preset
        // 4 selects item 5; a disabled one opens its category on the no-animation slot, and so
        // does an index of -1.
        ShowCategory(category, CheckBoxTransitions->isChecked() ? index + 1 : 0);
    }
    setWindowTitle(IsShowAnimation ? CAPTION_SHOW_HIDE_LAYERS_FORM_1 : CAPTION_SHOW_HIDE_LAYERS_FORM_2);
    CheckBoxTransitions->setText(IsShowAnimation ? CAPTION_SHOW_HIDE_LAYERS_FORM_3
                                                 : CAPTION_SHOW_HIDE_LAYERS_FORM_4);
}

void TFormShowHideLayers::EditStartTimeChange(QObject* Sender) {
    if (UpdateComponents) return;
    // Editing either time counts as wanting the animation, so the box is ticked.
    CheckBoxTransitions->setChecked(true);
    // SetValue below changes the start field's text, which would call this handler again and clear
    // the tag just set.
    UpdateComponents = true;
    const auto restore = qScopeGuard([this] { UpdateComponents = false; });
    if (!IsShowAnimationMode && Sender == EditDurationTime) {
        const double duration = EditDurationTime->Value();
        // A disappearing animation that reaches the slide's end keeps ending
        // there while its duration changes, until a start is typed.
        if (EditStartTime->Value() + duration > SlideDuration) {
            // Tag 1 on the start field means it is tied to the slide's end. On a 10 second slide
            // with start 8, a duration of 3 moves the start to 7 and sets the tag; going back to 2
            // then moves it to 8 again, although 7 + 2 would have fitted.
            EditStartTime->SetValue(SlideDuration - duration);
            TFormEditor::SetTag(EditStartTime, 1);
        } else if (TFormEditor::Tag(EditStartTime) == 1) {
            EditStartTime->SetValue(SlideDuration - duration);
        }
        TFormEditor::SetTag(EditDurationTime, 0);
    } else if (Sender == EditStartTime) {
        // A typed start releases the tie, so later duration changes leave it in place unless the
        // end would pass the slide's.
        TFormEditor::SetTag(EditStartTime, 0);
    }
}

bool TFormShowHideLayers::ButtonSaveClick() {
    TSlide* slide = FormEditor ? FormEditor->GetCurrentSlide() : nullptr;
    // With no layer or slide there is nothing to compare, and the chooser may close.
    if (!Layer || !slide) return true;
    const double t = slide->mTimeLength;
    const double start = EditStartTime->Value(), duration = EditDurationTime->Value();
    const bool checked = CheckBoxTransitions->isChecked();
    // Half a second of overlap is tolerated. On a 10 second slide whose hiding starts at 0.8, so
    // at 8 seconds, showing from 6 for 2.4 passes (7.9) and for 2.6 asks (8.1). When showing ends
    // at 3, a hiding start of 2.4 asks and 2.6 passes.
    const bool overlap =
        IsShowAnimationMode
            ? Layer->HideAnimationEnabled && checked && start + duration - 0.5 > t * Layer->HideAnimationStart
            : Layer->ShowAnimationEnabled && checked &&
                  start < t * (Layer->ShowAnimationStart + Layer->ShowAnimationLength) - 0.5;
    if (!overlap) return true;
    // The answer 6 accepts the overlap; any other keeps the chooser open so the times can be
    // changed.
    return FormEditor->MessageBox(MSG_QUE_SHOW_LAYERS_BAD_TIME, 36) == 6;
}

void TFormShowHideLayers::reject() {
    // QDialog's own reject would finish with 0, while the callers here use 2 for cancel.
    done(2);
}

void TFormShowHideLayers::SaveToLayer(TLayerImage* aLayer, bool IsShowAnimation) {
    // The fields are fractions of the slide's length: without a length there
    // is nothing to divide by, and nothing is written.
    const double t = SlideDuration;
    // Written as !(t > 0) so that a NaN length is refused as well.
    if (!aLayer || !(t > 0)) return;
    // ApplyPresetToLayer works on these two members, so they must name the same layer and mode as
    // the arguments.
    Layer = aLayer;
    IsShowAnimationMode = IsShowAnimation;
    if (SlideContainer) SlideContainer->beginLock();
    // Releases the lock on every way out, after ApplyPresetToLayer has run, so the times and the
    // type change under one lock.
    const auto unlock = qScopeGuard([] {
        if (SlideContainer) SlideContainer->endLock();
    });
    // The reverse of LoadFromLayer: 1.75 seconds on a 7 second slide is stored as 0.25.
    const double start = EditStartTime->Value() / t, length = EditDurationTime->Value() / t;
    // Needs both the tick and a real preset; the no-animation slot (0) and no selection (-1) store
    // the animation as disabled.
    const bool enabled = CheckBoxTransitions->isChecked() && SelectedItem() > 0;
    if (IsShowAnimation) {
        Layer->ShowAnimationStart = start;
        Layer->ShowAnimationLength = length;
        Layer->ShowAnimationEnabled = enabled;
    } else {
        Layer->HideAnimationStart = start;
        Layer->HideAnimationLength = length;
        Layer->HideAnimationEnabled = enabled;
    }
    ApplyPresetToLayer();
}

void TFormShowHideLayers::ApplyPresetToLayer() {
    const int item = SelectedItem();
    const int category = TFormEditor::Tag(BrowserTransitions);
    // With nothing selected, or a list tag outside the three categories, the layer keeps its
    // current type.
    if (!Layer || item < 0 || category < acStandard || category > acParticles) return;
    const TLayerAnimationPresets& list = Presets(category);
    // Item k stands for preset k - 1. The no-animation slot also takes preset 0: SaveToLayer has
    // already stored the animation as disabled, and the type written here makes the chooser open
    // on the same category next time.
    const int index = item == 0 ? 0 : item - 1;
    if (index >= int(list.size())) return;
    const TLayerAnimationPreset& p = list[size_t(index)];
    const bool particles = p.Animation == saParticles || p.Animation == saParalax;
    if (IsShowAnimationMode) {
        Layer->SetShowAnimationType(p.Animation);
        if (p.Animation == saGradientMask) {
            Layer->loadShowGradientImage(p.AnimationMask, kGlLinearMipmapLinear, kGlLinear, kGlClamp,
                                         kGlUnsignedByte);
            Layer->mFirstAnimateShow = true;
        }
        // Other kinds leave the layer's parameters as they were.
        if (particles) Layer->ShowAnimationParam = p.AnimationParams;
    } else {
        Layer->SetHideAnimationType(p.Animation);
        if (p.Animation == saGradientMask) {
            Layer->loadHideGradientImage(p.AnimationMask, kGlLinearMipmapLinear, kGlLinear, kGlClamp,
                                         kGlUnsignedByte);
            Layer->mFirstAnimateHide = true;
        }
        if (particles) Layer->HideAnimationParam = p.AnimationParams;
    }
}

// Owner is just the dialog's parent; the slide and the layer come from the global FormEditor.
int ShowLayerAnimationDialog(TFormEditor* Owner, bool IsShowAnimation) {
    TFormEditor* editor = FormEditor;
    TSlide* slide = editor ? editor->GetCurrentSlide() : nullptr;
    // The cast gives null for a layer that is not a picture, and the function then returns 2
    // without opening anything.
    TLayerImage* layer = slide ? dynamic_cast<TLayerImage*>(slide->GetCurrentLayer()) : nullptr;
    if (!layer) return 2;
    int result = 2;
    {
        TFormShowHideLayers box(Owner);
        FormShowHideLayers = &box;
        // Must come before LoadFromLayer: with the initial 0, both times would be computed as 0
        // seconds.
        box.SlideDuration = slide->mTimeLength;
        box.LoadFromLayer(layer, IsShowAnimation);
        result = editor->AddArea.RunModal(box);
        if (result == 1) {
            // The undo record is added while the layer still has its old animation, so this must
            // stay ahead of SaveToLayer.
            editor->HistoryManager->AddRecord();
            box.SaveToLayer(layer, IsShowAnimation);
            editor->IsModified = true;
            editor->mSelectedUpdate = 1;
        }
    }
    FormShowHideLayers = nullptr;
    return result;
}
