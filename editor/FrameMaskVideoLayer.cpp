// The video-mask frame and the add command of video masks.
#include "FrameMaskVideoLayer.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "DlgEditor.h"
#include "DlgEditorKeyFramesUi.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

// Shows the selected video-mask layer in a set of controls and writes their changes back to it.
// LayerMaskToComponents fills the controls from the layer and ComponentsToLayerMask stores them;
// the handlers look the layer up anew instead of keeping a pointer. Start time, speed and repeat
// wait for TimerUpdateLayer, while the start mode, the invert box and a new clip act at once.
// UpdatingComponents is up while the controls are being filled, so their signals are not taken for
// user input. Edits made here add their undo record before they touch the layer.
TFormLayerVideoMask* FormLayerVideoMask = nullptr;

namespace {

QString videoMaskClipPath(const TVeyLayerVideoMask* Mask) {
    return TextureContainerGroups[1] ? TextureContainerGroups[1]->getPath(Mask->mMaskId[1]) : QString();
}

} // namespace

// The percentage less 10 makes the scale start at 0: 10 % becomes 0 and lands on -50, 100 %
// becomes 90 and lands on 0, 250 % becomes 240 and lands on 50. The reverse function must keep the
// same 90, 240 and 10, or a value would shift when read back.
int VideoMaskSpeedToPosition(int Percent) {
    return MapValueToPosition(Percent - 10, 90, 240, -50, 0, 50);
}

int VideoMaskPositionToSpeed(int Position) {
    return MapPositionToValue(Position, -50, 0, 50, 90, 240) + 10;
}

TFormLayerVideoMask::TFormLayerVideoMask(TFormEditor* Editor)
    : TMaskFrameBase(Editor, lpLayerVideoMask, QStringLiteral("FormLayerVideoMask"),
                     QStringLiteral("LabelTitleLayerMask2")) {
    LabelTitleLayers->setText(QStringLiteral("Слои к которым применяется маска:"));
    auto* names = new QHBoxLayout;
    LabelVideoFilename = new QLabel(this);
    LabelVideoFilename->setObjectName(QStringLiteral("LabelVideoFilename"));
    // A long clip name is cut to the room left, never widening the page.
    LabelVideoFilename->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelVideoDuration = new QLabel(this);
    LabelVideoDuration->setObjectName(QStringLiteral("LabelVideoDuration"));
    names->addWidget(LabelVideoFilename, 1);
    names->addWidget(LabelVideoDuration);
    Options->addLayout(names);
    LabelTitleLayerMask3 = new QLabel(QStringLiteral("Опции проигрывания:"), this);
    LabelTitleLayerMask3->setObjectName(QStringLiteral("LabelTitleLayerMask3"));
    Options->addWidget(LabelTitleLayerMask3);
    auto* start = new QHBoxLayout;
    ComboBoxVideoStart = new QComboBox(this);
    ComboBoxVideoStart->setObjectName(QStringLiteral("ComboBoxVideoStart"));
    // The row number is stored as BeginPositionMode and tested as 0, 1 and 2 below, so the order
    // of these texts must stay.
    ComboBoxVideoStart->addItems({QStringLiteral("Проиграть сразу"),
                                  QStringLiteral("После окончания перехода"),
                                  QStringLiteral("Проиграть через...")});
    start->addWidget(ComboBoxVideoStart, 1);
    PanelVideoStartTime = new QWidget(this);
    PanelVideoStartTime->setObjectName(QStringLiteral("PanelVideoStartTime"));
    auto* startTime = new QHBoxLayout(PanelVideoStartTime);
    startTime->setContentsMargins(0, 0, 0, 0);
    EditVideoStart = new TsQzDecimalSpinEdit(PanelVideoStartTime);
    EditVideoStart->setObjectName(QStringLiteral("EditVideoStart"));
    EditVideoStart->Increment = 0.5;
    EditVideoStart->SetMinValue(0);
    EditVideoStart->SetMaxValue(999);
    EditVideoStart->Edit()->setMaxLength(12);
    EditVideoStart->setFixedWidth(100);
    startTime->addWidget(EditVideoStart);
    start->addWidget(PanelVideoStartTime);
    Options->addLayout(start);
    auto* speed = new QHBoxLayout;
    LabelVideoSpeed = new QLabel(QStringLiteral("Скорость:"), this);
    LabelVideoSpeed->setObjectName(QStringLiteral("LabelVideoSpeed"));
    speed->addWidget(LabelVideoSpeed);
    TrackBarVideoSpeed = new QSlider(Qt::Horizontal, this);
    TrackBarVideoSpeed->setObjectName(QStringLiteral("TrackBarVideoSpeed"));
    TrackBarVideoSpeed->setRange(-50, 50);
    TrackBarVideoSpeed->setTickPosition(QSlider::NoTicks);
    speed->addWidget(TrackBarVideoSpeed, 1);
    EditVideoSpeed = new TsQzSpinEdit(this);
    EditVideoSpeed->setObjectName(QStringLiteral("EditVideoSpeed"));
    EditVideoSpeed->SetMinValue(10);
    EditVideoSpeed->SetMaxValue(250);
    EditVideoSpeed->AllowNegative = false;
    EditVideoSpeed->SetAddChar(QStringLiteral("%"));
    EditVideoSpeed->Edit()->setMaxLength(4);
    EditVideoSpeed->setFixedWidth(70);
    speed->addWidget(EditVideoSpeed);
    ButtonVideoSpeed = new QToolButton(this);
    ButtonVideoSpeed->setObjectName(QStringLiteral("ButtonVideoSpeed"));
    ButtonVideoSpeed->setText(QStringLiteral("1×"));
    ButtonVideoSpeed->setToolTip(QStringLiteral("Скорость по умолчанию"));
    speed->addWidget(ButtonVideoSpeed);
    Options->addLayout(speed);
    CheckBoxVideoRepeat = new QCheckBox(QStringLiteral("Повторять воспроизведение"), this);
    CheckBoxVideoRepeat->setObjectName(QStringLiteral("CheckBoxVideoRepeat"));
    Options->addWidget(CheckBoxVideoRepeat);
    CheckBoxInvertMask = new QCheckBox(QStringLiteral("Инвертировать маску"), this);
    CheckBoxInvertMask->setObjectName(QStringLiteral("CheckBoxInvertMask"));
    Options->addWidget(CheckBoxInvertMask);
    LabelTitleLayerMask4 = new QLabel(QStringLiteral("Опции для видео:"), this);
    LabelTitleLayerMask4->setObjectName(QStringLiteral("LabelTitleLayerMask4"));
    Options->addWidget(LabelTitleLayerMask4);
    auto* video = new QHBoxLayout;
    ButtonCutVideo = new QPushButton(QStringLiteral("Обрезать видео"), this);
    ButtonCutVideo->setObjectName(QStringLiteral("ButtonCutVideo"));
    ButtonCropVideo = new QPushButton(QStringLiteral("Кадрировать"), this);
    ButtonCropVideo->setObjectName(QStringLiteral("ButtonCropVideo"));
    video->addWidget(ButtonCutVideo);
    video->addWidget(ButtonCropVideo);
    video->addStretch(1);
    Options->addLayout(video);

    connect(ButtonCutVideo, &QPushButton::clicked, this,
            [this] { FEditor->MediaArea.ButtonCutVideoClick(ButtonCutVideo); });
    connect(ButtonCropVideo, &QPushButton::clicked, this,
            [this] { FEditor->MediaArea.ButtonCropVideoClick(ButtonCropVideo); });
    connect(ButtonReplaceMask, &QPushButton::clicked, this, [this] { ButtonReplaceMaskClick(); });
    // currentIndexChanged also comes when code sets the index, so the handler has to test
    // UpdatingComponents; setChecked on the check boxes emits no clicked.
    connect(ComboBoxVideoStart, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxVideoStartChange(); });
    kfui::onDropDown(ComboBoxVideoStart, [this] { FEditor->PausePlaying(); });
    connect(EditVideoStart->Edit(), &QLineEdit::textChanged, this, [this] { EditVideoStartChange(); });
    connect(EditVideoSpeed->Edit(), &QLineEdit::textChanged, this, [this] { EditVideoStartChange(); });
    connect(CheckBoxVideoRepeat, &QCheckBox::clicked, this, [this] { EditVideoStartChange(); });
    // When the focus leaves a field, its text is replaced by the stored value, which refreshes
    // skipped while the user was typing there.
    for (QLineEdit* edit : {EditVideoStart->Edit(), EditVideoSpeed->Edit()})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (UpdatingComponents) return;
            // A typed value still waiting for the timer is written first.
            if (TimerUpdateLayer->isActive()) TimerUpdateLayerTimer();
            LayerMaskToComponents();
        });
    // The bar does not write the layer: it changes the speed field's text, whose textChanged
    // starts the timer. Position 50 gives the text 250%.
    connect(TrackBarVideoSpeed, &QSlider::valueChanged, this, [this](int Position) {
        if (!UpdatingComponents)
            EditVideoSpeed->Edit()->setText(QString::number(VideoMaskPositionToSpeed(Position)) +
                                            QStringLiteral("%"));
    });
    connect(ButtonVideoSpeed, &QToolButton::clicked, this, [this] {
        if (!UpdatingComponents) TrackBarVideoSpeed->setValue(0);
    });
    connect(CheckBoxInvertMask, &QCheckBox::clicked, this, [this] { CheckBoxInvertMaskClick(); });
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateLayer, [this] { TimerUpdateLayerTimer(); });

    TranslateForm(this, QStringLiteral("VERSION2200"));
    ApplySkinIfAny(this);
}

// Null without a slide or when the selected layer is of another kind.
TVeyLayerVideoMask* TFormLayerVideoMask::GetCurrentLayerVideoMask() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerVideoMask*>(slide->GetCurrentLayer()) : nullptr;
}

TLayer* TFormLayerVideoMask::CurrentMask() const {
    return GetCurrentLayerVideoMask();
}

// The guard drops UpdatingComponents on the early return too; a flag left up would make the
// handlers ignore the user from then on.
void TFormLayerVideoMask::LayerMaskToComponents() {
    UpdatingComponents = true;
    const auto done = qScopeGuard([this] { UpdatingComponents = false; });
    TVeyLayerVideoMask* mask = GetCurrentLayerVideoMask();
    if (!mask) return;
    EditVideoStart->SetAddChar(SecondsUnitAfterNumber());
    const QString clip = videoMaskClipPath(mask);
    // A frame of the clip in the thumbnail (its tool tip names the clip).
    TFormEditor::LoadTextureThumbnail(mask->mMaskId[1], Image32LayerMask, nullptr);
    ClipName = QFileInfo(clip).fileName();
    showClipName();
    // The piece length is in seconds and the text function takes milliseconds: 12.5 goes in as
    // 12500.
    LabelVideoDuration->setText(MsToTimeText(int64_t(std::llround(mask->clipPieceLength() * 1000)), true,
                                             mask->clipPieceLength() > 3600, true));
    // A field with the focus keeps its text, or a refresh would overwrite what is still being
    // typed. The factor is rounded because a float such as 1.15 may come out just under 115 and
    // must still show 115.
    if (!EditVideoSpeed->Edit()->hasFocus()) EditVideoSpeed->SetValue(int(std::lround(mask->mSpeed * 100)));
    TrackBarVideoSpeed->setValue(VideoMaskSpeedToPosition(EditVideoSpeed->Value()));
    CheckBoxVideoRepeat->setChecked(mask->mPovtor);
    if (!EditVideoStart->Edit()->hasFocus()) EditVideoStart->SetValue(mask->mBegin);
    ComboBoxVideoStart->setCurrentIndex(std::clamp(mask->BeginPositionMode, 0, 2));
    PanelVideoStartTime->setVisible(ComboBoxVideoStart->currentIndex() == 2);
    // The box shows the opposite of mMaskInvert: ticked means the flag is false.
    // CheckBoxInvertMaskClick negates it the same way, so the two must change together.
    CheckBoxInvertMask->setChecked(!mask->mMaskInvert);
    FillLayerList(mask);
}

// Stores speed, repeat and start without adding an undo record; the callers do that first. The
// invert box is left to its own handler.
void TFormLayerVideoMask::ComponentsToLayerMask() {
    if (UpdatingComponents) return;
    TVeyLayerVideoMask* mask = GetCurrentLayerVideoMask();
    if (!mask) return;
    mask->mSpeed = std::clamp(EditVideoSpeed->Value() / 100.0, 0.1, 2.5);
    mask->mPovtor = CheckBoxVideoRepeat->isChecked();
    const int row = ComboBoxVideoStart->currentIndex();
    mask->BeginPositionMode = row;
    if (row == 0) {
        mask->mBegin = 0;
    } else if (row == 1) {
        // With a length of 2 on the previous slide, mBegin becomes 2. With no slide before this
        // one it is 0.
        TSlide* previous = SlideContainer->getPreviousSlide();
        mask->mBegin = previous ? Single(previous->mAnimationLength) : 0;
    } else if (row == 2) {
        // The field was last filled from mBegin, so a change from mode 1 with a start of 2 to mode
        // 2 begins with 2.
        mask->mBegin = Single(EditVideoStart->Value());
    }
    mask->createGeometry(false);
    FEditor->IsModified = true;
}

// Each further change restarts the wait, so a run of keystrokes ends in one write and one undo
// step.
void TFormLayerVideoMask::EditVideoStartChange() {
    if (UpdatingComponents) return;
    FEditor->PausePlaying();
    TimerUpdateLayer->stop();
    TimerUpdateLayer->start();
}

// Also called straight from editingFinished, so the timer is stopped first, or it would fire later
// and record the same change twice. The record precedes the write so that undo finds the old
// values. With another kind of layer selected the pending change is dropped.
void TFormLayerVideoMask::TimerUpdateLayerTimer() {
    TimerUpdateLayer->stop();
    if (!GetCurrentLayerVideoMask()) return;
    FEditor->HistoryManager->AddRecord();
    ComponentsToLayerMask();
    LayerMaskToComponents();
}

void TFormLayerVideoMask::ComboBoxVideoStartChange() {
    if (UpdatingComponents) return;
    FEditor->PausePlaying();
    TVeyLayerVideoMask* mask = GetCurrentLayerVideoMask();
    if (!mask || ComboBoxVideoStart->currentIndex() == mask->BeginPositionMode) return;
    FEditor->HistoryManager->AddRecord();
    ComponentsToLayerMask();
    LayerMaskToComponents();
    // The refresh above has just shown the panel; before it the time field could not take the
    // focus.
    if (ComboBoxVideoStart->currentIndex() == 2 && PanelVideoStartTime->isVisible())
        EditVideoStart->setFocus();
    FEditor->IsModified = true;
}

void TFormLayerVideoMask::CheckBoxInvertMaskClick() {
    if (UpdatingComponents) return;
    TVeyLayerVideoMask* mask = GetCurrentLayerVideoMask();
    if (!mask) return;
    // One hold of the scene lock covers the flag, the reload and the crop update, so code taking
    // the same lock cannot find the new flag with the old picture.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    FEditor->HistoryManager->AddRecord();
    mask->mMaskInvert = !CheckBoxInvertMask->isChecked();
    mask->loadMask(videoMaskClipPath(mask), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                   GL_UNSIGNED_BYTE);
    mask->UpdateCropVideo(true);
    FEditor->IsModified = true;
}

void TFormLayerVideoMask::ButtonReplaceMaskClick() {
    TVeyLayerVideoMask* mask = GetCurrentLayerVideoMask();
    if (!mask) return;
    // Declared before the dialog, so mSelectedUpdate is set on each way out from here, a cancelled
    // dialog included.
    const auto done = qScopeGuard([this] { FEditor->mSelectedUpdate = 1; });
    const QStringList files = FEditor->AddArea.OpenVideoDialog(false);
    if (files.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (files.first().toLower() == videoMaskClipPath(mask).toLower()) return;
    {
        // The lock is held for the record and the swap only, not while the dialog is open, and it
        // is released before PauseAfterClipReplace runs.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        FEditor->HistoryManager->AddRecord();
        mask->ReplaceVideo(files.first(), true, true);
    }
    FEditor->IsModified = true;
    if (FEditor->MediaArea.PauseAfterClipReplace) FEditor->MediaArea.PauseAfterClipReplace();
}

// While the label has no width yet the full name goes in, and resizeEvent cuts it later. The tool
// tip keeps the uncut name.
void TFormLayerVideoMask::showClipName() {
    const int room = LabelVideoFilename->width();
    LabelVideoFilename->setText(
        room > 0 ? LabelVideoFilename->fontMetrics().elidedText(ClipName, Qt::ElideRight, room) : ClipName);
    LabelVideoFilename->setToolTip(ClipName);
}

void TFormLayerVideoMask::resizeEvent(QResizeEvent* Event) {
    TMaskFrameBase::resizeEvent(Event);
    // The height the frame's controls need with the list at its usual
    // height (a hidden hint panel takes none); a shorter frame takes the
    // shortfall from the list, which keeps at least 80 pixels.
    const int base = int(std::lround(logicalDpiY() / 96.0 * 125));
    // The list's present height is taken out of the hint, so an earlier resize does not affect the
    // result. At 96 dpi base is 125; with others at 500, need is 625. A frame 600 high leaves the
    // list 100; one 540 high would leave 40, so it gets 80.
    const int others = layout() ? layout()->sizeHint().height() - ListBoxLayers->height() : 0;
    const int need = others + base;
    ListBoxLayers->setFixedHeight(height() < need ? std::max(80, base + height() - need) : base);
    showClipName();
}

// ---- docking and the add command ---------------------------------------------------------

void CreateFrameLayerVideoMask(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerVideoMask, lpLayerVideoMask);
}

void FreeFrameLayerVideoMask() {
    delete FormLayerVideoMask;
    FormLayerVideoMask = nullptr;
}

// Forgetting the mask matters because FillLayerList skips its work when given the mask it already
// shows.
void ClearFrameLayerVideoMask() {
    if (!FormLayerVideoMask) return;
    FormLayerVideoMask->Image32LayerMask->setToolTip(QString());
    FormLayerVideoMask->ClearSelectionMask();
}

TLayer* AddVideoMaskLayersFromDialog(TFormEditor* Editor) {
    if (!Editor || !Editor->PagesArea.CheckCountVideoLayers(true, false)) return nullptr;
    const QStringList files = Editor->AddArea.OpenVideoDialog(true);
    TSlide* slide = Editor->GetCurrentSlide();
    if (files.isEmpty() || !slide) return nullptr;
    TLayer* last = Editor->AddArea.addLayersFromFiles(
        files, "a video mask",
        [&](const QString& File, const TSlideShowSettings* Settings) -> TLayer* {
            // The lock is taken afresh for each file, so it is free between two clips.
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            return AddVideoMaskLayer(1, slide, File, 0, Settings, 0.4f);
        },
        [Editor] { return Editor->PagesArea.CheckCountVideoLayers(true, false); });
    if (last) Editor->AddArea.SelectAddedLayer(last);
    // Set even when no file gave a layer and last is null.
    Editor->IsModified = true;
    return last;
}
