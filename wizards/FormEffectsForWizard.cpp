/*
 * A modal editor that gives each photo of a list its own style preset and effect strength, with a
 * live preview. SetLists copies the caller's lists and StepPhoto moves to the next entry that
 * loads; LoadCurrentItem then fills CropBitmap, from which UpdatePicture renders the styled
 * picture. Choosing a preset writes to the lists at once, while a strength change waits for a
 * timer, so any step that leaves the photo or closes with OK must flush that timer first. The
 * per-photo lists run parallel to FileList, and ShowModalEx copies them back only after OK.
 */
#include "FormEffectsForWizard.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "DlgEffects.h"
#include "FormUtils.h"
#include "FormUtilsViews.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "PosBar.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "WizardPhotoStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFormEffectsForWizardWidth = 1014, kFormEffectsForWizardHeight = 652;

// Strength text (0..255) to the bar's percent and back, to the nearest whole
// number with an exact half going to the even neighbour.
int effectsForWizardPercentOf(int Strength) {
    // Strength 128 gives 50.2 and so 50 percent.
    return int(std::lrint(Strength * 100.0 / 255.0));
}
int effectsForWizardStrengthOf(int Percent) {
    // 50 percent gives 127.5, which goes to the even 128. The round trip is not exact for every
    // value: strength 100 shows as 39 percent, and 39 percent gives 99.
    return int(std::lrint(Percent / 100.0 * 255.0));
}

} // namespace

// Builds the whole form in code: picture, strength row and photo buttons on the left, the preset
// grid on the right, the closing buttons below. No photo is loaded here; that waits for SetLists.
TFormEffectsForWizard::TFormEffectsForWizard(QWidget* Owner)
    : QDialog(Owner), CropBitmap(std::make_unique<TBitmap32>()) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormEffectsForWizard"));
    setWindowTitle(QStringLiteral("Редактор фото"));
    setMinimumSize(800, 640);
    resize(kFormEffectsForWizardWidth, kFormEffectsForWizardHeight);
    CropBitmap->DrawMode = dmBlend;
    CropBitmap->SetResampler(std::make_unique<TDraftResampler>());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);
    PanelClient = Named(new QWidget(this), "PanelClient");
    PanelClient->setAttribute(Qt::WA_StyledBackground);
    PanelClient->setStyleSheet(QStringLiteral("#PanelClient { background: #C0C0C0; }"));
    auto* clientLayout = new QVBoxLayout(PanelClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    Image32 = Named(new TImage32(PanelClient), "Image32");
    Image32->SetColor(Color32(192, 192, 192));
    Image32->SetBitmapAlign(baCenter);
    Image32->SetScaleMode(smOptimal);
    clientLayout->addWidget(Image32);
    left->addWidget(PanelClient, 1);

    // The strength row, centred under the picture.
    PanelEffectsAlpha = Named(new QWidget(this), "PanelEffectsAlpha");
    auto* alphaRow = new QHBoxLayout(PanelEffectsAlpha);
    alphaRow->setContentsMargins(0, 6, 0, 0);
    LabelEffectsAlphaTitle = Named(new QLabel(QStringLiteral("Эффект:"), PanelEffectsAlpha), "sLabel1");
    alphaRow->addWidget(LabelEffectsAlphaTitle);
    TrackBarEffectsAlpha = MakeEffectStrengthBar(PanelEffectsAlpha);
    alphaRow->addWidget(TrackBarEffectsAlpha);
    LabelEffectsAlpha = Named(new QLabel(QStringLiteral("100%"), PanelEffectsAlpha), "LabelEffectsAlpha");
    // Reserves room for the widest text, so the centred row does not shift when the percentage
    // gets shorter.
    LabelEffectsAlpha->setMinimumWidth(
        QFontMetrics(LabelEffectsAlpha->font()).horizontalAdvance(QStringLiteral("100%")) + 4);
    alphaRow->addWidget(LabelEffectsAlpha);
    auto* alphaLine = new QHBoxLayout;
    alphaLine->addStretch(1);
    alphaLine->addWidget(PanelEffectsAlpha);
    alphaLine->addStretch(1);
    left->addLayout(alphaLine);

    // The photo buttons, centred as a pair.
    auto* photoRow = new QHBoxLayout;
    photoRow->addStretch(1);
    ButtonPrevPhoto = Named(new QPushButton(QStringLiteral("Предыдущее фото"), this), "ButtonPrevPhoto");
    ButtonPrevPhoto->setEnabled(false);
    ButtonNextPhoto = Named(new QPushButton(QStringLiteral("Следующее фото"), this), "ButtonNextPhoto");
    for (QPushButton* b : {ButtonPrevPhoto, ButtonNextPhoto}) {
        b->setMinimumWidth(150);
        photoRow->addWidget(b);
    }
    photoRow->addStretch(1);
    left->addLayout(photoRow);

    BrowserPresets = Named(new TThumbnailGrid(this), "BrowserPresets");
    BrowserPresets->setFixedWidth(2 * (WizardPhotoStyle::kThumbWidth + 20) + 24);
    // Mouse presses reach the viewport and not the grid widget itself, so the filter has to sit
    // there.
    BrowserPresets->viewport()->installEventFilter(this);
    body->addWidget(BrowserPresets);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    ButtonApply = Named(new QPushButton(QStringLiteral("Применить"), this), "ButtonApply");
    ButtonApply->setDefault(true);
    ButtonCancel = Named(new QPushButton(QStringLiteral("Отмена"), this), "ButtonCancel");
    for (QPushButton* b : {ButtonApply, ButtonCancel}) {
        b->setMinimumWidth(110);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    TimerUpdatePreview = new QTimer(this);
    // Each start() begins the 200 ms again, so a continuous drag renders the picture once it
    // pauses and not at every step.
    TimerUpdatePreview->setSingleShot(true);
    TimerUpdatePreview->setInterval(200);

    connect(ButtonApply, &QPushButton::clicked, this, [this] { done(1); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonNextPhoto, &QPushButton::clicked, this, [this] { StepPhoto(1); });
    connect(ButtonPrevPhoto, &QPushButton::clicked, this, [this] { StepPhoto(-1); });
    connect(TimerUpdatePreview, &QTimer::timeout, this, [this] { TimerUpdatePreviewTimer(); });
    TrackBarEffectsAlpha->OnChangePosMoving = [this](TPosbar*, TMovingState, int64_t Position) {
        TrackBarEffectsAlphaChangePosMoving(int(Position));
    };
    // Releasing the bar goes the same way as moving it: the final position also waits for the
    // timer.
    TrackBarEffectsAlpha->OnChangePosEnd = TrackBarEffectsAlpha->OnChangePosMoving;
    BrowserPresets->OnKeySelect = [this] { BrowserPresetsImageSelect(BrowserPresets->SelectedIndex()); };

    // Grid item 0 stands for no style and has no entry in Presets, so grid item i + 1 belongs to
    // Presets[i]. ShowItemPreset and BrowserPresetsImageSelect both rely on this shift.
    WizardPhotoStyle::LoadGrid(*BrowserPresets, Presets, PresetsNames);
    AlignThumbnailGrid(BrowserPresets);
    SetThumbnailShadow(BrowserPresets);
    UpdateEffectsAlphaControls();
    TranslateForm(this, QStringLiteral("VERSION1950"));
    ApplySkinIfAny(this);
}

TFormEffectsForWizard::~TFormEffectsForWizard() = default;

// Handles preset clicks in place of the grid. Every press on the viewport is consumed, including
// other buttons and clicks beside the items, so the grid's own press handling never runs; only a
// left click on an item selects it and applies its style.
bool TFormEffectsForWizard::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == BrowserPresets->viewport() && Event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        const int index = BrowserPresets->ItemAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && index >= 0) {
            BrowserPresets->SetSelectedIndex(index);
            BrowserPresetsImageSelect(index);
        }
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Pads the per-photo lists to the length of FileList, because the handlers write to them by
// IndexFile with operator[], which must not go past the end. Longer lists are left as they are.
void TFormEffectsForWizard::ensureItemLists() {
    // Short lists (an older caller, a damaged state) read as default entries.
    for (QStringList* l :
         {&StringsCropInfo, &EffectsData1, &EffectsData2, &EffectsOpacity, &EffectsPresetNames})
        while (l->size() < FileList.size())
            l->append(QString());
}

bool TFormEffectsForWizard::SetLists(const QStringList& AFileList, const QStringList& AStringsCropInfo,
                                     const QString& AEffectsDataDef1, const QString& AEffectsDataDef2,
                                     const QString& AEffectsPresetDef, const QStringList& AEffectsData1,
                                     const QStringList& AEffectsData2, const QStringList& AEffectsOpacity,
                                     const QStringList& AEffectsPresetNames) {
    IsModified = false;
    // Starting at -1 makes the StepPhoto(1) below try entry 0 first. A strength change still
    // pending from an earlier list is also dropped, since TimerUpdatePreviewTimer ignores a
    // negative index.
    IndexFile = -1;
    FileList = AFileList;
    StringsCropInfo = AStringsCropInfo;
    EffectsDataDef1 = AEffectsDataDef1;
    EffectsDataDef2 = AEffectsDataDef2;
    EffectsPresetDef = AEffectsPresetDef;
    EffectsData1 = AEffectsData1;
    EffectsData2 = AEffectsData2;
    EffectsOpacity = AEffectsOpacity;
    EffectsPresetNames = AEffectsPresetNames;
    ensureItemLists();
    // -11 marks the photo range as not yet computed; LoadCurrentItem works it out once for each
    // new list.
    MinIndex = MaxIndex = -11;
    return StepPhoto(1);
}

// Returns 1 only when the dialog closed with OK and something was changed. It returns 2 without
// opening when no entry can be loaded, and 2 after a cancel, which leaves the caller's lists
// untouched.
int TFormEffectsForWizard::ShowModalEx(const QStringList& AFileList, const QStringList& AStringsCropInfo,
                                       const QString& AEffectsDataDef1, const QString& AEffectsDataDef2,
                                       const QString& AEffectsPresetDef, QStringList& AEffectsData1,
                                       QStringList& AEffectsData2, QStringList& AEffectsOpacity,
                                       QStringList& AEffectsPresetNames) {
    if (!SetLists(AFileList, AStringsCropInfo, AEffectsDataDef1, AEffectsDataDef2, AEffectsPresetDef,
                  AEffectsData1, AEffectsData2, AEffectsOpacity, AEffectsPresetNames))
        return 2;
    if (parentWidget()) CenterFormOver(this, parentWidget()->window());
    // Escape or the window's close button ends exec() with 0, which counts as a cancel here as
    // well.
    if (exec() != 1) return 2;
    // A pending strength change counts as applied.
    if (TimerUpdatePreview->isActive()) TimerUpdatePreviewTimer();
    AEffectsData1 = EffectsData1;
    AEffectsData2 = EffectsData2;
    AEffectsOpacity = EffectsOpacity;
    AEffectsPresetNames = EffectsPresetNames;
    return IsModified ? 1 : 2;
}

// Moves by Direction, wrapping at both ends, until an entry loads. The first index tried is
// remembered, and coming back to it ends the search with false. With three entries, a start at -1
// and Direction 1, it tries 0, 1 and 2, then meets 0 again and gives up.
bool TFormEffectsForWizard::StepPhoto(int Direction) {
    const int count = int(FileList.size());
    if (count == 0) return false;
    // The pending strength belongs to the photo being left, so it must be stored before IndexFile
    // changes; otherwise it would land on the next photo.
    if (TimerUpdatePreview->isActive()) TimerUpdatePreviewTimer();
    int first = -1;
    int index = IndexFile;
    for (;;) {
        index += Direction;
        if (index >= count) index = 0;
        if (index < 0) index = count - 1;
        if (first < 0)
            first = index;
        else if (index == first)
            return false;
        IndexFile = index;
        if (LoadCurrentItem()) return true;
    }
}

bool TFormEffectsForWizard::LoadCurrentItem() {
    const int count = int(FileList.size());
    IndexFile = std::clamp(IndexFile, 0, std::max(count - 1, 0));
    bool loaded = false;
    if (count > 0) {
        QString file = FileList[IndexFile];
        // Video entries keep their prefix and so never load.
        if (file.startsWith(QLatin1String("photo="))) file = file.mid(6);
        // The loader answers with an error text, empty on success. The panel's present size is
        // passed as the target size.
        const QString error =
            LoadPictureToBitmap32(CropBitmap.get(), file, PanelClient->width(), PanelClient->height());
        loaded = error.isEmpty() && !CropBitmap->Empty();
        if (loaded) {
            WizardPhotoStyle::TurnAndCrop(*CropBitmap, StringsCropInfo.value(IndexFile), false);
            const int percent = effectsForWizardPercentOf(ItemStrength(IndexFile));
            TrackBarEffectsAlpha->SetPosition(percent);
            LabelEffectsAlpha->setText(QString::number(percent) + u'%');
            UpdatePicture();
            ShowItemPreset();
        }
    }
    // Finds the first and last photo entry, so that the buttons stop there although StepPhoto
    // itself would wrap. For video, photo, photo, video, photo the range is 1 to 4. Without any
    // photo the start values are count - 1 and 0, and both buttons stay disabled.
    if (MinIndex == -11 || MaxIndex == -11) {
        MinIndex = count - 1;
        MaxIndex = 0;
        for (int i = 0; i < count; ++i)
            if (FileList[i].startsWith(QLatin1String("photo="))) {
                MinIndex = std::min(MinIndex, i);
                MaxIndex = std::max(MaxIndex, i);
            }
    }
    ButtonPrevPhoto->setEnabled(MinIndex < IndexFile);
    ButtonNextPhoto->setEnabled(IndexFile < MaxIndex);
    UpdateEffectsAlphaControls();
    return loaded;
}

// An empty, missing or unreadable entry counts as 255, the full strength.
int TFormEffectsForWizard::ItemStrength(int Index) const {
    bool ok = false;
    const int v = EffectsOpacity.value(Index).trimmed().toInt(&ok);
    return ok ? v : 255;
}

void TFormEffectsForWizard::ShowItemPreset() {
    // While this is set, BrowserPresetsImageSelect returns at once, so showing a photo's stored
    // preset cannot be taken for a choice by the user and mark the list as modified.
    UpdatingPresets = true;
    QString name = EffectsPresetNames.value(IndexFile);
    // A photo without a preset of its own shows the default one, just as UpdatePicture falls back
    // to the default effects.
    if (name.isEmpty()) name = EffectsPresetDef;
    name = name.toLower();
    if (name.isEmpty() || name == QLatin1String("custom") || name == WizardPhotoStyle::NoneKey()) {
        BrowserPresets->SetSelectedIndex(0);
    } else {
        for (int i = 0; i < Presets.size(); ++i)
            if (Presets[i].compare(name, Qt::CaseInsensitive) == 0) {
                BrowserPresets->SetSelectedIndex(i + 1);
                break;
            }
    }
    ScrollToThumbnail(BrowserPresets, BrowserPresets->SelectedIndex());
    UpdatingPresets = false;
}

// Stores the chosen style for the current photo and redraws it. Item 0, or a preset that cannot be
// read, stores the none key in all three lists.
void TFormEffectsForWizard::BrowserPresetsImageSelect(int Index) {
    if (UpdatingPresets || IndexFile < 0 || IndexFile >= FileList.size() || Index < 0) return;
    QString effects, effectsQt, preset;
    if (Index >= 1 && Index - 1 < Presets.size() &&
        WizardPhotoStyle::ReadPreset(Presets[Index - 1], effects, effectsQt))
        preset = Presets[Index - 1];
    // An explicit absence of style: the default style no longer applies.
    for (QString* v : {&effects, &effectsQt, &preset})
        if (v->isEmpty()) *v = WizardPhotoStyle::NoneKey();
    EffectsData1[IndexFile] = effects;
    EffectsData2[IndexFile] = effectsQt;
    EffectsPresetNames[IndexFile] = preset;
    UpdatePicture();
    UpdateEffectsAlphaControls();
    IsModified = true;
}

// Updates only the label at once; the new strength reaches EffectsOpacity when the timer runs.
void TFormEffectsForWizard::TrackBarEffectsAlphaChangePosMoving(int Position) {
    IsModified = true;
    LabelEffectsAlpha->setText(QString::number(Position) + u'%');
    TimerUpdatePreview->start();
}

void TFormEffectsForWizard::TimerUpdatePreviewTimer() {
    // StepPhoto and ShowModalEx also call this directly, so the timer is stopped to keep it from
    // firing a second time, perhaps for another photo.
    TimerUpdatePreview->stop();
    if (IndexFile < 0 || IndexFile >= EffectsOpacity.size()) return;
    EffectsOpacity[IndexFile] =
        QString::number(effectsForWizardStrengthOf(int(TrackBarEffectsAlpha->Position())));
    UpdatePicture();
}

void TFormEffectsForWizard::UpdateEffectsAlphaControls() {
    // Strength has no meaning without a style, so the row is enabled only for items after the
    // first.
    const bool on = BrowserPresets->SelectedIndex() > 0;
    for (QWidget* w : {static_cast<QWidget*>(PanelEffectsAlpha), static_cast<QWidget*>(LabelEffectsAlpha),
                       static_cast<QWidget*>(LabelEffectsAlphaTitle)})
        w->setEnabled(on);
}

// Renders from the turned and cropped picture held in CropBitmap, so a new style or strength needs
// no reading of the file. Each effect string falls back to its default separately when the photo
// has none.
void TFormEffectsForWizard::UpdatePicture() {
    if (CropBitmap->Empty()) return;
    QString effects = EffectsData1.value(IndexFile);
    if (effects.isEmpty()) effects = EffectsDataDef1;
    QString effectsQt = EffectsData2.value(IndexFile);
    if (effectsQt.isEmpty()) effectsQt = EffectsDataDef2;
    TBitmap32& picture = Image32->Bitmap();
    picture.BeginUpdate();
    WizardPhotoStyle::Apply(*CropBitmap, picture, effects, effectsQt, ItemStrength(IndexFile));
    picture.EndUpdate();
    picture.Changed();
}
