// Key frames of the selected layer: the strip under the preview, adding,
// selecting and re-timing key frames, the Animation page shown from the
// current key frame and written back into it, the inline time editor and the
// stretching of a slide that keeps key frames at their absolute times.
//
// Key-frame lists and values are changed under the scene lock: the render
// thread of context 1 interpolates them while it draws, and a list change
// frees key frames it may be reading.
#include "DlgEditor.h"
#include "DlgEditorKeyFramesLogic.h"
#include "DlgEditorKeyFramesUi.h"
#include "SpinEditValue.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "HostWindowLink.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "LayerCamera.h"
#include "LayerOrder.h"
#include "LayerShapes.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TemplateInfo.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace keyframeedit;
using namespace kfui;


// ---- controls ---------------------------------------------------------------------------

void TEditorKeyFrameArea::createKeyFrameArea() {
    // The key-frame list's title and commands.
    auto* animation = static_cast<QBoxLayout*>(W.PageAnimation->layout());
    PanelTitleKeyFrame1 = new QWidget(W.PageAnimation);
    PanelTitleKeyFrame1->setObjectName(QStringLiteral("PanelTitleKeyFrame1"));
    new QHBoxLayout(PanelTitleKeyFrame1);
    PanelTitleKeyFrame1->layout()->setContentsMargins(0, 0, 0, 0);
    animation->insertWidget(animation->indexOf(W.PanelListKeyFrames), PanelTitleKeyFrame1);
    LabelKeyFrames1 = kfLabel(PanelTitleKeyFrame1, "LabelKeyFrames1", QStringLiteral("Ключевые кадры для анимации:"));
    QWidget* commands = kfRow(W.PanelListKeyFrames, "PanelKeyFrameCommands");
    ButtonAddKeyFrameSmall = kfButton(commands, "ButtonAddKeyFrameSmall", QStringLiteral("Добавить"));
    ButtonDelKeyFrameSmall = kfButton(commands, "ButtonDelKeyFrameSmall", QStringLiteral("Удалить ключевой кадр"));
    ButtonEditKeyFrameSmall =
        kfButton(commands, "ButtonEditKeyFrameSmall", QStringLiteral("Редактировать ключевой кадр"));
    QWidget* values = kfRow(W.PanelListKeyFrames, "PanelKeyFrameValuesCommands");
    ButtonClearKeyFrame = kfButton(values, "ButtonClearKeyFrame", QStringLiteral("Сбросить параметры"));
    ButtonCopyKeyFrame = kfButton(values, "ButtonCopyKeyFrame", QStringLiteral("Копировать параметры"));
    ButtonPasteKeyFrame = kfButton(values, "ButtonPasteKeyFrame", QStringLiteral("Вставить параметры"));
    ButtonLayerShowParams =
        kfButton(W.PanelShowHideParams, "ButtonLayerShowParams", QStringLiteral("Появление"));
    ButtonLayerHideParams =
        kfButton(W.PanelShowHideParams, "ButtonLayerHideParams", QStringLiteral("Исчезновение"));
    W.ListBoxKeyFrames->setMinimumHeight(24 * 4);
    ButtonMoveTop = W.ButtonLayerUp;
    ButtonMoveTop->setObjectName(QStringLiteral("ButtonMoveTop"));
    ButtonMoveTop->setToolTip(QStringLiteral("Переместить выше"));
    ButtonMoveBottom = W.ButtonLayerDown;
    ButtonMoveBottom->setObjectName(QStringLiteral("ButtonMoveBottom"));
    ButtonMoveBottom->setToolTip(QStringLiteral("Переместить ниже"));
    ButtonHintCameraClose = kfButton(W.PanelHintCamera, "ButtonHintCameraClose", QStringLiteral("×"));

    // The values of the current key frame, in the scroll box.
    QWidget* box = new QWidget;
    box->setObjectName(QStringLiteral("PanelKeyFrameValues"));
    new QVBoxLayout(box);
    W.ScrollBoxKeyFrames->setWidget(box);
    W.ScrollBoxKeyFrames->setWidgetResizable(true);

    PanelKeyFrame3dText = kfRow(box, "PanelKeyFrame3dText", false);
    PanelTitleKeyFrame2 = kfRow(PanelKeyFrame3dText, "PanelTitleKeyFrame2");
    kfLabel(PanelTitleKeyFrame2, "LabelKeyFrames2", QStringLiteral("Форма текста"));
    Panel3dTextForm = kfRow(PanelKeyFrame3dText, "Panel3dTextForm", false);
    CheckBox3dTextTypes = kfMake<QCheckBox>(Panel3dTextForm, "CheckBox3dTextTypes");
    CheckBox3dTextTypes->setText(QStringLiteral("Искривление"));
    QWidget* forms = kfRow(Panel3dTextForm, "Panel3dTextFormButtons");
    Button3dTextForm1 = kfMake<QRadioButton>(forms, "Button3dTextForm1");
    Button3dTextForm1->setText(QStringLiteral("Изгиб"));
    Button3dTextForm2 = kfMake<QRadioButton>(forms, "Button3dTextForm2");
    Button3dTextForm2->setText(QStringLiteral("Волна"));
    Button3dTextForm3 = kfMake<QRadioButton>(forms, "Button3dTextForm3");
    Button3dTextForm3->setText(QStringLiteral("Выпуклый"));
    Button3dTextForm4 = kfMake<QRadioButton>(forms, "Button3dTextForm4");
    Button3dTextForm4->setText(QStringLiteral("По вертикали"));
    Panel3dTextForm1 = kfRow(Panel3dTextForm, "Panel3dTextForm1");
    kfLabel(Panel3dTextForm1, "Label3dTextFormValue1", QStringLiteral("Сила"));
    TrackBar3dTextFormValue1 = kfTrack(Panel3dTextForm1, "TrackBar3dTextFormValue1", -100, 100);
    Edit3dTextFormValue1 = kfSpin(Panel3dTextForm1, "Edit3dTextFormValue1", -100, 100, kPercent);
    Panel3dTextForm2 = kfRow(Panel3dTextForm, "Panel3dTextForm2");
    kfLabel(Panel3dTextForm2, "Label3dTextFormValue2", QStringLiteral("Частота"));
    TrackBar3dTextFormValue2 = kfTrack(Panel3dTextForm2, "TrackBar3dTextFormValue2", 1, 20);
    PanelCheckBoxLight = kfRow(PanelKeyFrame3dText, "PanelCheckBoxLight");
    CheckBoxLight = kfMake<QCheckBox>(PanelCheckBoxLight, "CheckBoxLight");
    CheckBoxLight->setText(QStringLiteral("Освещение"));
    GroupBox3dTextLight = kfRow(PanelKeyFrame3dText, "GroupBox3dTextLight", false);
    QWidget* light1 = kfRow(GroupBox3dTextLight, "Panel3dTextLight1");
    kfLabel(light1, "Label3dTextLight1", QStringLiteral("Направление"));
    TrackBar3dTextLight1 = kfTrack(light1, "TrackBar3dTextLight1", 0, 360);
    Edit3dTextLight1 = kfSpin(light1, "Edit3dTextLight1", 0, 360, kDegree);
    QWidget* light2 = kfRow(GroupBox3dTextLight, "Panel3dTextLight2");
    kfLabel(light2, "Label3dTextLight2", QStringLiteral("Высота"));
    TrackBar3dTextLight2 = kfTrack(light2, "TrackBar3dTextLight2", 0, 360);
    Edit3dTextLight2 = kfSpin(light2, "Edit3dTextLight2", 0, 360, kDegree);

    PanelKeyFrameGeneral = kfRow(box, "PanelKeyFrameGeneral", false);
    QWidget* place = kfRow(PanelKeyFrameGeneral, "PanelLayerPlace");
    for (const char* name : {"ButtonLayerTop", "ButtonLayerLeft", "ButtonLayerRight", "ButtonLayerBottom",
                             "ButtonLayerCenter"})
        kfButton(place, name, QString());
    QWidget* pos = kfRow(PanelKeyFrameGeneral, "PanelLayerPos");
    kfLabel(pos, "LabelPosLayer", QStringLiteral("Положение"));
    EditPosLayerX = kfDecimal(pos, "EditPosLayerX");
    EditPosLayerY = kfDecimal(pos, "EditPosLayerY");
    QWidget* rotate = kfRow(PanelKeyFrameGeneral, "PanelLayerRotate");
    kfLabel(rotate, "LabelRotate", QStringLiteral("Поворот"));
    EditRotate = kfSpin(rotate, "EditRotate", -3600, 3600, kDegree);
    EditRotateY = kfSpin(rotate, "EditRotateY", -3600, 3600, kDegree);
    EditRotateZ = kfSpin(rotate, "EditRotateZ", -3600, 3600, kDegree);
    QWidget* rotateButtons = kfRow(PanelKeyFrameGeneral, "PanelLayerRotateButtons");
    for (const char* name : {"ButtonRotate1", "ButtonRotate2", "ButtonRotate3", "ButtonRotate4", "ButtonRotate5"})
        kfButton(rotateButtons, name, QString());
    QWidget* scale = kfRow(PanelKeyFrameGeneral, "PanelLayerScale");
    kfLabel(scale, "LabelScaleX", QStringLiteral("Ширина"));
    // The scale has no upper bound: the edits have no range.
    EditScaleX = kfSpin(scale, "EditScaleX", 0, 0, kPercent);
    kfLabel(scale, "LabelScaleY", QStringLiteral("Высота"));
    EditScaleY = kfSpin(scale, "EditScaleY", 0, 0, kPercent);
    kfButton(scale, "ButtonZoom1", QString());
    kfButton(scale, "ButtonZoom2", QString());
    QWidget* center = kfRow(PanelKeyFrameGeneral, "PanelLayerCenter");
    kfLabel(center, "LabelCenterX", QStringLiteral("Центр X"));
    EditCenterX = kfSpin(center, "EditCenterX", -500, 500, kPercent);
    kfLabel(center, "LabelCenterY", QStringLiteral("Центр Y"));
    EditCenterY = kfSpin(center, "EditCenterY", -500, 500, kPercent);
    QWidget* alpha = kfRow(PanelKeyFrameGeneral, "PanelLayerAlpha");
    kfLabel(alpha, "LabelAlpha", QStringLiteral("Прозрачность"));
    EditAlpha = kfSpin(alpha, "EditAlpha", 0, 100, kPercent);
    QWidget* border = kfRow(PanelKeyFrameGeneral, "PanelLayerBorder");
    kfLabel(border, "LabelColorBorder", QStringLiteral("Контур"));
    ShapeColorBorder = kfMake<QWidget>(border, "ShapeColorBorder");
    kfLabel(border, "LabelSizeBorder", QStringLiteral("Толщина"));
    EditSizeBorder = kfSpin(border, "EditSizeBorder", 0, 100, kPercent);
    GroupBoxKKImageEffects = kfRow(PanelKeyFrameGeneral, "GroupBoxKKImageEffects", false);
    LabelKKHint = kfLabel(GroupBoxKKImageEffects, "LabelKKHint", QStringLiteral("Не доступно для выделенного слоя"));
    struct {
        const char *Label, *Track, *Edit, *Caption;
        QSlider** TrackBar;
        TsQzSpinEdit** SpinEdit;
    } kk[] = {{"LabelKKVibrance", "TrackBarKKVibrance", "EditKKVibrance", "Насыщенность", &TrackBarKKVibrance,
               &EditKKVibrance},
              {"LabelKKContrast", "TrackBarKKContrast", "EditKKContrast", "Контраст", &TrackBarKKContrast,
               &EditKKContrast},
              {"LabelKKExposition", "TrackBarKKExposition", "EditKKExposition", "Экспозиция",
               &TrackBarKKExposition, &EditKKExposition}};
    for (auto& row : kk) {
        QWidget* r = kfRow(GroupBoxKKImageEffects, "PanelKK");
        kfLabel(r, row.Label, QString::fromUtf8(row.Caption));
        *row.TrackBar = kfTrack(r, row.Track, -100, 100);
        *row.SpinEdit = kfSpin(r, row.Edit, -100, 100, kPercent);
    }

    PanelKeyFrameShadow = kfRow(box, "PanelKeyFrameShadow", false);
    QWidget* shadowTop = kfRow(PanelKeyFrameShadow, "PanelShadowTop");
    CheckBoxShadow = kfMake<QCheckBox>(shadowTop, "CheckBoxShadow");
    CheckBoxShadow->setText(QStringLiteral("Тень"));
    for (const char* name : {"ButtonShadow1", "ButtonShadow2", "ButtonShadow3", "ButtonShadow4"})
        kfButton(shadowTop, name, QString());
    QWidget* shadowColor = kfRow(PanelKeyFrameShadow, "PanelShadowColor");
    kfLabel(shadowColor, "LabelColorShadow", QStringLiteral("Цвет"));
    ShapeColorShadow = kfMake<QWidget>(shadowColor, "ShapeColorShadow");
    QWidget* shadowAlpha = kfRow(PanelKeyFrameShadow, "PanelShadowAlpha");
    kfLabel(shadowAlpha, "LabelAlphaShadow", QStringLiteral("Непрозрачность"));
    TrackBarAlphaShadow = kfTrack(shadowAlpha, "TrackBarAlphaShadow", 1, 100);
    EditAlphaShadow = kfSpin(shadowAlpha, "EditAlphaShadow", 0, 100, kPercent);
    QWidget* shadowSoft = kfRow(PanelKeyFrameShadow, "PanelShadowSoft");
    kfLabel(shadowSoft, "LabelSoftShadow", QStringLiteral("Размытие"));
    TrackBarSoftShadow = kfTrack(shadowSoft, "TrackBarSoftShadow", 1, 100);
    EditSoftShadow = kfSpin(shadowSoft, "EditSoftShadow", 0, 100, kPercent);
    for (QWidget* swatch : {ShapeColorShadow, ShapeColorBorder}) {
        swatch->setFixedSize(40, 20);
        kfSetSwatch(swatch, Qt::black);
        kfFilter(swatch, [this](QObject* o, QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) ShapeColorShadowMouseDown(o);
            return false;
        });
    }

    PanelKeyFrameMask = kfRow(box, "PanelKeyFrameMask", false);
    // The mask's move and zoom buttons: the layer pages put and connect them.
    kfRow(PanelKeyFrameMask, "PanelMaskButtons");
    QWidget* maskPos = kfRow(PanelKeyFrameMask, "PanelMaskPos");
    EditMaskX = kfSpin(maskPos, "EditMaskX", -500, 500, kPercent);
    EditMaskY = kfSpin(maskPos, "EditMaskY", -500, 500, kPercent);
    QWidget* maskSize = kfRow(PanelKeyFrameMask, "PanelMaskSize");
    kfLabel(maskSize, "LabelMaskW", QStringLiteral("Ширина"));
    EditMaskW = kfSpin(maskSize, "EditMaskW", 1, 1000, kPercent);
    kfLabel(maskSize, "LabelMaskH", QStringLiteral("Высота"));
    EditMaskH = kfSpin(maskSize, "EditMaskH", 1, 1000, kPercent);
    static_cast<QBoxLayout*>(box->layout())->addStretch(1);

    // The camera's panel.
    QWidget* camera = W.PanelKeyFramesCamera;
    QWidget* cameraZ = kfRow(camera, "PanelCameraScaleZ");
    kfLabel(cameraZ, "LabelCameraScaleZ", QStringLiteral("Приближение"));
    TrackBarCameraScaleZ = kfTrack(cameraZ, "TrackBarCameraScaleZ", -100, 100);
    EditCameraScaleZ = kfSpin(cameraZ, "EditCameraScaleZ", -100, 100, kPercent);
    QWidget* cameraRotate = kfRow(camera, "PanelCameraRotate");
    kfLabel(cameraRotate, "LabelCameraRotate", QStringLiteral("Поворот"));
    TrackBarCameraRotate = kfTrack(cameraRotate, "TrackBarCameraRotate", -180, 180);
    EditCameraRotate = kfSpin(cameraRotate, "EditCameraRotate", -180, 180, kDegree);
    EditCameraRotateY = kfSpin(cameraRotate, "EditCameraRotateY", -3600, 3600, kDegree);
    EditCameraRotateZ = kfSpin(cameraRotate, "EditCameraRotateZ", -3600, 3600, kDegree);
    QWidget* cameraAngles = kfRow(camera, "PanelCameraAngles");
    for (const char* name : {"ButtonCameraAngle1", "ButtonCameraAngle2", "ButtonCameraAngle3", "ButtonCameraAngle4"})
        kfButton(cameraAngles, name, QString());
    QWidget* cameraPos = kfRow(camera, "PanelCameraPos");
    EditPosCameraX = kfDecimal(cameraPos, "EditPosCameraX");
    EditPosCameraY = kfDecimal(cameraPos, "EditPosCameraY");
    QWidget* cameraPlace = kfRow(camera, "PanelCameraPlace");
    for (const char* name : {"ButtonCameraTop", "ButtonCameraLeft", "ButtonCameraRight", "ButtonCameraBottom"})
        kfButton(cameraPlace, name, QString());
    CheckBoxCameraWithBg = kfMake<QCheckBox>(camera, "CheckBoxCameraWithBg");
    CheckBoxCameraWithBg->setText(QStringLiteral("Вместе с фоном"));

    // The particles' panel.
    QWidget* particles = W.PanelKeyFramesParticles;
    QWidget* particlesPos = kfRow(particles, "PanelParticlesPos");
    EditParticlesLayerX = kfDecimal(particlesPos, "EditParticlesLayerX");
    EditParticlesLayerY = kfDecimal(particlesPos, "EditParticlesLayerY");
    QWidget* particlesValues = kfRow(particles, "PanelParticlesValues");
    EditParticlesAlpha = kfSpin(particlesValues, "EditParticlesAlpha", 0, 100, kPercent);
    EditParticlesRotate = kfSpin(particlesValues, "EditParticlesRotate", -3600, 3600, kDegree);
    QWidget* particlesScale = kfRow(particles, "PanelParticlesScale");
    EditZoomParticlesX = kfSpin(particlesScale, "EditZoomParticlesX", 0, 0, kPercent);
    EditZoomParticlesY = kfSpin(particlesScale, "EditZoomParticlesY", 0, 0, kPercent);
    QWidget* particlesCenter = kfRow(particles, "PanelParticlesCenter");
    EditParticlesCenterX = kfSpin(particlesCenter, "EditParticlesCenterX", -500, 500, kPercent);
    EditParticlesCenterY = kfSpin(particlesCenter, "EditParticlesCenterY", -500, 500, kPercent);

    // ---- events ----
    connect(W.TimerUpdateKeyFrame, &QTimer::timeout, this,
            [this] { W.PagesArea.TimerUpdateKeyFrameTimer(); });
    createKeyFrameCommandEvents();
    ConnectPropertyControls();
    createToolStateEvents();
}

// ---- the strip ----------------------------------------------------------------------------

void TEditorKeyFrameArea::UpdateKeyFrameBrowser() {
    if (!W.KeyFrameBrowser) return;
    if (!W.KeyFrameBrowser->OnChangeKeyFrame) {
        // The strip is made when the window is, after the areas' controls.
        W.KeyFrameBrowser->OnBeginChangeKeyFrame = [this] { BeginChangeKeyFrameTime(W.KeyFrameBrowser); };
        W.KeyFrameBrowser->OnChangeKeyFrame = [this] { ChangeKeyFrameTime(W.KeyFrameBrowser); };
        W.KeyFrameBrowser->OnBeginChangeShowHideAnimations = [this] {
            BeginChangeShowHideAnimationsTime(W.KeyFrameBrowser);
        };
        W.KeyFrameBrowser->OnChangeShowHideAnimations = [this] {
            ChangeShowHideAnimationsTime(W.KeyFrameBrowser);
        };
    }
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) {
        W.KeyFrameBrowser->Layer = nullptr;
        W.KeyFrameBrowser->KeyFrames = nullptr;
        W.KeyFrameBrowser->update();
        return;
    }
    double previousTransition = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayer* layer = SlideContainer->GetCurrentLayer();
        W.KeyFrameBrowser->Layer = IsPictureLayer(layer) ? dynamic_cast<TLayerImage*>(layer) : nullptr;
        W.KeyFrameBrowser->KeyFrames = layer ? &layer->mKeyFrames : nullptr;
        const int index = SlideContainer->IndexOf(slide);
        if (index > 0) previousTransition = SlideContainer->GetItems(index - 1)->mAnimationLength;
    }
    W.KeyFrameBrowser->StartTime = RoundInt(slide->mBeginTime * 1000);
    W.KeyFrameBrowser->EndTime = RoundInt((slide->mBeginTime + slide->mTimeLength) * 1000);
    {
        const bool was = W.UpdatingKeyFrame;
        W.UpdatingKeyFrame = true;
        const bool transition = slide->mAnimation != saEmpty;
        if (!transition) W.EditDurationTransition->SetMinValue(0);
        W.EditDurationTransition->setEnabled(transition);
        W.EditDurationSlide->SetValue(slide->mTimeLength);
        W.EditDurationTransition->SetValue(slide->mAnimationLength);
        W.UpdatingKeyFrame = was;
    }
    W.KeyFrameBrowser->OffsetLeftTime = RoundInt(previousTransition * 1000);
    W.KeyFrameBrowser->OffsetRightTime = RoundInt(slide->mAnimationLength * 1000);
    W.KeyFrameBrowser->update();
    if (W.Host) W.Host->FillVolumeMapAll();
}

void TEditorKeyFrameArea::BeginChangeKeyFrameTime(QObject* Sender) {
    if (Sender != W.KeyFrameBrowser) return;
    if (W.KeyFrameBrowser->KeyFrames && W.KeyFrameBrowser->ActiveKeyFrame() >= 0)
        W.HistoryManager->AddRecord();
}

void TEditorKeyFrameArea::ChangeKeyFrameTime(QObject* Sender) {
    if (Sender != W.KeyFrameBrowser) return;
    const auto jump = [this] {
        const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
        W.TrackBar->SetPosition(int64_t(Round(double(max - min) * W.KeyFrameBrowser->MousePosition())) + min);
        W.TrackBarChangePosMoving(W.TrackBar, msProgress, W.TrackBar->Position());
    };
    TKeyFrames* list = W.KeyFrameBrowser->KeyFrames;
    if (!list) return jump();
    const int active = W.KeyFrameBrowser->ActiveKeyFrame();
    if (active < 0) {
        jump();
        W.IsModified = true;
        return;
    }
    double time = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (active >= list->Count()) return;
        time = list->GetItems(active)->time;
    }
    SeekToKeyFrameTime(time);
    if (W.ListBoxKeyFrames->currentRow() == active) {
        W.ListBoxKeyFrames->viewport()->update();
    } else if (active < W.ListBoxKeyFrames->count()) {
        W.ListBoxKeyFrames->setCurrentRow(active);
        ListBoxKeyFramesClick(nullptr);
    }
    W.IsModified = true;
}

void TEditorKeyFrameArea::BeginChangeShowHideAnimationsTime(QObject* Sender) {
    if (Sender != W.KeyFrameBrowser) return;
    if (W.KeyFrameBrowser->Layer && W.KeyFrameBrowser->ActiveLayerShowHideMarker() >= 0)
        W.HistoryManager->AddRecord();
}

void TEditorKeyFrameArea::ChangeShowHideAnimationsTime(QObject* Sender) {
    if (Sender != W.KeyFrameBrowser || !W.KeyFrameBrowser->Layer) return;
    TLayerImage* layer = W.KeyFrameBrowser->Layer;
    double fraction = W.KeyFrameBrowser->MousePosition();
    if (W.KeyFrameBrowser->ActiveLayerShowHideMarker() == 0)
        fraction = layer->ShowAnimationStart;
    else if (W.KeyFrameBrowser->ActiveLayerShowHideMarker() == 1)
        fraction = layer->HideAnimationStart + layer->HideAnimationLength;
    const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
    W.TrackBar->SetPosition(int64_t(Round(double(max - min) * fraction)) + min);
    W.TrackBarChangePosMoving(W.TrackBar, msProgress, W.TrackBar->Position());
    W.IsModified = true;
}

// ---- adding, selecting, seeking -------------------------------------------------------------

void TEditorKeyFrameArea::SeekToKeyFrameTime(double Time) {
    TMyTimer* clock = ContextTimers[1].get();
    TSlide* slide = W.GetCurrentSlide();
    if (clock && !clock->isPause()) return;
    const int64_t min = W.TrackBar->Min(), max = W.TrackBar->Max();
    W.TrackBar->SetPosition(int64_t(Round(double(max - min) * Time)));
    if (clock && slide) clock->SetTime(Time * slide->mTimeLength + slide->mBeginTime);
    if (W.RenderThread) W.RenderThread->renderOneFrameAndStop();
}

void TEditorKeyFrameArea::AddKeyFrame(TLayer* Layer) {
    if (!Layer || !SlideContainer) return;
    W.HistoryManager->AddRecord();
    const int percent =
        W.Host && W.Host->ProjectSettings() ? W.Host->ProjectSettings()->DefaultSecondKeyFrame : 80;
    const int64_t max = W.TrackBar->Max();
    const double barTime = max != 0 ? double(W.TrackBar->Position()) / double(max) : 0.0;
    double time = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrames& list = Layer->mKeyFrames;
        auto added = std::make_unique<TKeyFrame>();
        if (TKeyFrame* current = list.GetCurrent()) {
            added->Assign(current, false);
            added->time = NewKeyFrameTime(list.Count(), current->time, percent);
            if (NeedsPullBack(added->time)) PullBackKeyFrames(list);
        } else {
            added->Assign(&list);
            added->time = barTime;
        }
        if (list.Count() > 0) added->KeyFrameImage = list.GetItems(0)->KeyFrameImage;
        time = added->time;
        list.AddWithSort(std::move(added));
    }
    SeekToKeyFrameTime(time);
    W.mSelectedUpdate = 1;
}

void TEditorKeyFrameArea::SelectKeyFrame(TLayer* Layer) {
    if (!Layer || !SlideContainer) return;
    const int64_t span = W.TrackBar->Max() - W.TrackBar->Min();
    const double f = span != 0 ? double(W.TrackBar->Position()) / double(span) : 0.0;
    double time = 0;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        const int nearest = NearestKeyFrame(Layer->mKeyFrames, f);
        if (nearest < 0) return;
        Layer->mKeyFrames.SetCurrent(nearest);
        time = Layer->mKeyFrames.GetItems(nearest)->time;
    }
    SeekToKeyFrameTime(time);
}

TKeyFrame* TEditorKeyFrameArea::GetCurrentKeyFrame() {
    if (!W.GetCurrentSlide() || !SlideContainer) return nullptr;
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    TLayer* layer = SlideContainer->GetCurrentLayer();
    if (!layer) return nullptr;
    if (TKeyFrame* current = layer->mKeyFrames.GetCurrent()) return current;
    const int64_t max = W.TrackBar->Max();
    const double f = max != 0 ? double(W.TrackBar->Position()) / double(max) : 0.0;
    const int index = KeyFrameAt(layer->mKeyFrames, f);
    return index >= 0 ? layer->mKeyFrames.GetItems(index) : nullptr;
}

// ---- the Animation page -------------------------------------------------------------------

namespace {

// What the page shows of the selected layer, read at one instant under the
// scene lock.
struct TKfView {
    TLayer* L = nullptr;
    bool K = false;
    std::array<double, SizeOfKeyFrameState> V{};
    bool Snow = false, Path = false, AnimPhoto = false, Shape = false, OtherShape = false, Mask = false,
         LayerSlide = false, Particles = false, AnimText = false, Text3d = false, Text = false, Picture = false,
         Video = false, PictureLayer = false, PictureBased = false, HasMask = false, Camera = false,
         CameraMode = false, CameraWithBg = false, UseLighting = false;
    int Form = 0;
    double CenterX = 0.5, CenterY = 0.5;
};

template <class... T>
bool kfIs(const TLayer* L) {
    return (... || (dynamic_cast<const T*>(L) != nullptr));
}

TKfView kfRead(TSlide* Slide, TLayer* L) {
    TKfView v;
    v.L = L;
    v.CameraMode = Slide && Slide->UseCamera;
    v.CameraWithBg = Slide && Slide->mLayerCameraWithBackground;
    if (!L) return v;
    TKeyFrame* k = L->mKeyFrames.GetCurrent();
    v.K = k != nullptr;
    if (k) v.V = k->KeyFrameValue;
    const bool K = v.K;
    v.Snow = K && kfIs<TVeyLayerSnow>(L);
    v.Path = K && kfIs<TLayerPath>(L);
    v.AnimPhoto = K && kfIs<TLayerAnimatedImage>(L);
    v.OtherShape = K && kfIs<TVeyLayerShape>(L);
    v.Shape = K && (kfIs<TLayerShape>(L) || v.OtherShape);
    v.Mask = K && kfIs<TLayerMask, TLayerVideoMask>(L);
    v.LayerSlide = K && kfIs<TLayerSlide>(L);
    v.Particles = K && kfIs<TLayerParticles>(L);
    v.AnimText = K && kfIs<TVeyLayerAnimText>(L);
    v.Text3d = K && kfIs<TVeyLayer3DText>(L);
    v.Text = K && kfIs<TVeyLayerText>(L);
    v.Picture = (K && kfIs<TVeyLayerImage>(L)) || kfIs<TVeyLayerClipart>(L) || kfIs<TVeyLayerShape>(L);
    v.Video = (K && kfIs<TVeyLayerVideo>(L)) || kfIs<TVeyLayerGIF>(L);
    v.PictureLayer = IsPictureLayer(L);
    v.Camera = kfIs<TLayerCamera>(L);
    if (auto* image = dynamic_cast<TLayerImage*>(L)) {
        v.PictureBased = true;
        v.HasMask = IsValidID(image->mMaskId[1]) || image->mMaskId.valid();
    }
    if (auto* t = dynamic_cast<TVeyLayer3DText*>(L)) {
        v.UseLighting = t->fUseLighting;
        v.Form = t->fForm;
    }
    if (auto* t = dynamic_cast<TVeyLayerAnimText*>(L)) v.Form = t->mForm;
    v.CenterX = L->mCenterPosX;
    v.CenterY = L->mCenterPosY;
    return v;
}

} // namespace

void TEditorKeyFrameArea::KeyFrameToComponents() {
    if (W.UpdatingKeyFrame || !EditAlpha) return;
    W.UpdatingKeyFrame = true;
    W.PageControl->setUpdatesEnabled(false);
    struct TDone {
        TFormEditor* F;
        ~TDone() {
            F->PageControl->setUpdatesEnabled(true);
            F->UpdatingKeyFrame = false;
        }
    } done{&W};

    TKfView v;
    if (SlideContainer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (TSlide* slide = W.GetCurrentSlide()) v = kfRead(slide, SlideContainer->GetCurrentLayer());
    }
    const bool K = v.K;
    auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            if (QWidget* w = W.findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
    };
    const int row = W.ListBoxKeyFrames->currentRow(), rows = W.ListBoxKeyFrames->count();
    W.ButtonAddKeyFrame->setEnabled(!v.Snow);
    ButtonAddKeyFrameSmall->setEnabled(!v.Snow);
    const bool canDelete = row >= 1 && K && !v.Snow && rows > 1;
    for (QPushButton* b : {W.ButtonDelKeyFrame, ButtonDelKeyFrameSmall, ButtonEditKeyFrameSmall})
        b->setEnabled(canDelete);
    const bool canClear = row >= 0 && K && !v.Snow;
    ButtonClearKeyFrame->setEnabled(canClear);
    ButtonCopyKeyFrame->setEnabled(canClear);
    ButtonPasteKeyFrame->setEnabled(canClear && KeyFrameClipboard && !v.Snow);
    W.ComboBoxAnimation1->setEnabled(canClear && !v.Snow);
    if (v.PictureBased) {
        const bool hints = !v.HasMask && !v.Shape && !v.LayerSlide && !v.Snow && !v.Path;
        W.PanelMaskHint1->setVisible(hints);
        W.PanelMaskHint2->setVisible(hints);
        for (QWidget* w : {static_cast<QWidget*>(EditMaskX), static_cast<QWidget*>(EditMaskY),
                           static_cast<QWidget*>(EditMaskW), static_cast<QWidget*>(EditMaskH)})
            w->setVisible(!hints);
    }
    ButtonLayerShowParams->setEnabled(v.PictureLayer);
    ButtonLayerHideParams->setEnabled(v.PictureLayer);
    enable({"ButtonLayerTop", "ButtonLayerLeft", "ButtonLayerRight", "ButtonLayerBottom", "ButtonLayerCenter",
            "EditPosLayerX", "EditPosLayerY", "LabelRotate", "EditRotate", "LabelScaleX", "LabelScaleY",
            "ButtonZoom1", "ButtonZoom2", "EditScaleX", "EditScaleY", "EditCenterX", "EditCenterY", "LabelCenterX",
            "LabelCenterY"},
           K && !v.Snow);
    enable({"LabelAlpha", "EditAlpha"}, K && !v.AnimText && !v.Snow);
    enable({"EditRotateY", "EditRotateZ", "ButtonRotate1", "ButtonRotate2", "ButtonRotate3", "ButtonRotate4",
            "ButtonRotate5"},
           K && !v.Mask && !v.Snow);
    const bool maskedPicture = v.PictureBased && v.HasMask;
    enable({"ButtonShadow1", "ButtonShadow2", "ButtonShadow3", "ButtonShadow4", "LabelColorShadow",
            "ShapeColorShadow", "LabelAlphaShadow", "TrackBarAlphaShadow", "EditAlphaShadow", "LabelSoftShadow",
            "TrackBarSoftShadow", "EditSoftShadow"},
           K && v.V[KeyFrameValueShadowColorW] > 0 && !v.AnimPhoto && !v.Snow && !v.Path && !maskedPicture);
    CheckBoxShadow->setEnabled(K && !v.Snow && !v.Path && !maskedPicture);
    enable({"LabelColorBorder", "ShapeColorBorder", "LabelSizeBorder", "EditSizeBorder"},
           K && !v.Text && !v.AnimText && !v.OtherShape && !v.Mask && !v.AnimPhoto && !v.Snow && !v.Path);
    enable({"ButtonMask1", "ButtonMask2", "ButtonMask3", "ButtonMask4", "LabelMaskW", "LabelMaskH", "EditMaskX",
            "EditMaskY", "EditMaskW", "EditMaskH", "ButtonMaskZoom1", "ButtonMaskZoom2"},
           K && !v.Shape && !v.LayerSlide && !v.Mask && !v.Snow && !v.Path);
    PanelKeyFrame3dText->setVisible(v.Text3d || v.AnimText);
    PanelTitleKeyFrame2->setVisible(v.Text3d || v.AnimText);
    W.PanelKeyFramesParticles->setVisible(v.Particles);
    W.ScrollBoxKeyFrames->setVisible(!v.CameraMode && !v.Particles);
    W.PanelAnimType->setVisible(!v.CameraMode && !v.Particles);
    const bool kk = v.Picture || v.Video;
    enable({"EditKKVibrance", "EditKKContrast", "EditKKExposition", "TrackBarKKVibrance", "TrackBarKKContrast",
            "TrackBarKKExposition", "LabelKKVibrance", "LabelKKContrast", "LabelKKExposition"},
           kk);
    LabelKKHint->setVisible(K && !kk);
    PanelKeyFrameShadow->setVisible(!v.Text3d && !v.AnimText && !v.AnimPhoto);
    W.PanelShadowCheckBox->setVisible(!v.Text3d && !v.AnimText && !v.AnimPhoto);
    PanelKeyFrameMask->setVisible(!v.Text3d && !v.AnimText && !v.LayerSlide && !v.AnimPhoto);
    // The 3-D text's group goes first for the text kinds and living photos.
    if (auto* box = static_cast<QBoxLayout*>(W.ScrollBoxKeyFrames->widget()->layout())) {
        const bool textFirst = v.Text3d || v.AnimText || v.AnimPhoto;
        box->removeWidget(PanelKeyFrame3dText);
        box->insertWidget(textFirst ? 0 : 1, PanelKeyFrame3dText);
    }
    enable({"TrackBarCameraScaleZ", "EditCameraScaleZ", "TrackBarCameraRotate", "EditCameraRotate",
            "EditCameraRotateY", "EditCameraRotateZ", "ButtonCameraAngle1", "ButtonCameraAngle2",
            "ButtonCameraAngle3", "ButtonCameraAngle4", "EditPosCameraX", "EditPosCameraY", "ButtonCameraTop",
            "ButtonCameraLeft", "ButtonCameraRight", "ButtonCameraBottom", "CheckBoxCameraWithBg"},
           K);
    if (!K) return;

    // Values.
    const auto& V = v.V;
    kfSetDecimal(EditPosLayerX, PosXShown(V[KeyFrameValueTranslateX]));
    kfSetDecimal(EditPosLayerY, PosYShown(V[KeyFrameValueTranslateY]));
    kfSetText(EditAlpha, V[KeyFrameValueAlpha] * 100);
    kfSetText(EditRotate, V[KeyFrameValueAngleOXY]);
    kfSetText(EditRotateY, -V[KeyFrameValueAngleOYZ]);
    kfSetText(EditRotateZ, V[KeyFrameValueAngleOXZ]);
    kfSetText(EditScaleX, V[KeyFrameValueScaleX] * 100);
    kfSetText(EditScaleY, V[KeyFrameValueScaleY] * 100);
    TrackBarAlphaShadow->setValue(RoundInt(TrackBarAlphaShadow->maximum() * V[KeyFrameValueShadowColorW]));
    EditAlphaShadow->SetText(kfText(TrackBarAlphaShadow->value(), kPercent));
    CheckBoxShadow->setChecked(V[KeyFrameValueShadowColorW] > 0);
    TrackBarSoftShadow->setValue(RoundInt((V[KeyFrameValueShadowContur] - 1) * TrackBarSoftShadow->maximum()));
    EditSoftShadow->SetText(kfText(TrackBarSoftShadow->value(), kPercent));
    TFormEditor::SetTag(W.findChild<QWidget*>(QStringLiteral("ButtonShadow1")),
                        RoundInt(V[KeyFrameValueShadowVecY] * 100));
    TFormEditor::SetTag(W.findChild<QWidget*>(QStringLiteral("ButtonShadow3")),
                        RoundInt(V[KeyFrameValueShadowVecX] * 100));
    kfSetText(EditSizeBorder, BorderShown(V[KeyFrameValueBorder], v.Text3d || v.AnimText));
    kfSetText(EditMaskX, V[KeyFrameValueMaskPosX] * 100);
    kfSetText(EditMaskY, V[KeyFrameValueMaskPosY] * 100);
    kfSetText(EditMaskW, V[KeyFrameValueMaskScaleX] * 100);
    kfSetText(EditMaskH, V[KeyFrameValueMaskScaleY] * 100);
    const std::pair<TsQzSpinEdit*, QSlider*> kkRows[] = {
        {EditKKVibrance, TrackBarKKVibrance}, {EditKKContrast, TrackBarKKContrast}, {EditKKExposition, TrackBarKKExposition}};
    const TKeyFrameValues kkValues[] = {KeyFrameValueVibrance, KeyFrameValueContrast, KeyFrameValueExposition};
    for (int i = 0; i < 3; ++i) {
        kfSetText(kkRows[i].first, V[kkValues[i]]);
        kkRows[i].second->setValue(kkRows[i].first->Value());
    }
    kfSetText(EditCenterX, (v.CenterX - 0.5) * 100);
    kfSetText(EditCenterY, (v.CenterY - 0.5) * 100);
    kfSetSwatch(ShapeColorShadow, kfColorOf(V[KeyFrameValueShadowColorX], V[KeyFrameValueShadowColorY],
                                            V[KeyFrameValueShadowColorZ]));
    kfSetSwatch(ShapeColorBorder, kfColorOf(V[KeyFrameValueConturColorX], V[KeyFrameValueConturColorY],
                                            V[KeyFrameValueConturColorZ]));
    if (v.Text3d || v.AnimText) {
        TrackBar3dTextFormValue1->setValue(RoundInt(V[KeyFrameValueFormValue2] * 100));
        Edit3dTextFormValue1->SetText(kfText(TrackBar3dTextFormValue1->value(), kPercent));
        TrackBar3dTextFormValue2->setValue(RoundInt(V[KeyFrameValueFormValue1]));
        const int simple = 0, wave = v.Text3d ? TLayerTextFormSin : 1, bulge = v.Text3d ? TLayerTextFormVipukl : 2,
                  bend = v.Text3d ? TLayerTextFormIzgib : 3;
        CheckBox3dTextTypes->setChecked(v.Form != simple);
        for (QRadioButton* b : {Button3dTextForm1, Button3dTextForm2, Button3dTextForm3, Button3dTextForm4})
            b->setAutoExclusive(false), b->setChecked(false), b->setAutoExclusive(true);
        Button3dTextForm1->setChecked(v.Form == bend);
        Button3dTextForm2->setChecked(v.Form == wave);
        Button3dTextForm3->setChecked(v.Form == bulge);
        Button3dTextForm4->setChecked(v.AnimText && v.Form == 4);
        Button3dTextForm4->setVisible(v.AnimText);
        enable({"Button3dTextForm1", "Button3dTextForm2", "Button3dTextForm3", "Button3dTextForm4",
                "Label3dTextFormValue1", "TrackBar3dTextFormValue1", "Edit3dTextFormValue1",
                "Label3dTextFormValue2", "TrackBar3dTextFormValue2"},
               CheckBox3dTextTypes->isChecked());
        if (v.Text3d) {
            CheckBoxLight->setChecked(v.UseLighting);
            enable({"TrackBar3dTextLight1", "Edit3dTextLight1", "TrackBar3dTextLight2", "Edit3dTextLight2",
                    "Label3dTextLight1", "Label3dTextLight2"},
                   v.UseLighting);
            TrackBar3dTextLight1->setValue(RoundInt(V[KeyFrameValueLightDirPhi]));
            Edit3dTextLight1->SetText(kfText(TrackBar3dTextLight1->value(), kDegree));
            TrackBar3dTextLight2->setValue(RoundInt(V[KeyFrameValueLightDirTheta]));
            Edit3dTextLight2->SetText(kfText(TrackBar3dTextLight2->value(), kDegree));
        }
        PanelCheckBoxLight->setVisible(v.Text3d);
        GroupBox3dTextLight->setVisible(v.Text3d);
        Button3dTextForm1Click();
    }
    if (v.Particles) {
        if (!EditParticlesLayerX->Edit()->hasFocus()) EditParticlesLayerX->SetText(EditPosLayerX->Text());
        if (!EditParticlesLayerY->Edit()->hasFocus()) EditParticlesLayerY->SetText(EditPosLayerY->Text());
        EditParticlesAlpha->SetText(EditAlpha->Text());
        EditParticlesRotate->SetText(EditRotate->Text());
        EditZoomParticlesX->SetText(EditScaleX->Text());
        EditZoomParticlesY->SetText(EditScaleY->Text());
        EditParticlesCenterX->SetText(EditCenterX->Text());
        EditParticlesCenterY->SetText(EditCenterY->Text());
    }
    if (v.Camera) {
        kfSetText(EditCameraRotate, V[KeyFrameValueAngleOXY]);
        TrackBarCameraRotate->setValue(RoundInt(V[KeyFrameValueAngleOXY]));
        kfSetText(EditCameraRotateY, -V[KeyFrameValueAngleOYZ]);
        kfSetText(EditCameraRotateZ, V[KeyFrameValueAngleOXZ]);
        kfSetDecimal(EditPosCameraX, PosXShown(V[KeyFrameValueTranslateX]));
        kfSetDecimal(EditPosCameraY, PosYShown(V[KeyFrameValueTranslateY]));
        kfSetText(EditCameraScaleZ, CameraZShown(V[KeyFrameValueTranslateZ]));
        TrackBarCameraScaleZ->setValue(EditCameraScaleZ->Value());
        CheckBoxCameraWithBg->setChecked(v.CameraWithBg);
    }
}

void TEditorKeyFrameArea::ComponentsToKeyFrame() {
    if (W.UpdatingBackground || !SlideContainer || !EditAlpha) return;
    TSlide* slide = W.GetCurrentSlide();
    if (!slide) return;
    TLayer* layer = nullptr;
    bool between = false;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = SlideContainer->GetCurrentLayer();
        between = layer && !layer->mKeyFrames.GetCurrent();
    }
    if (between) {
        const int selected = SlideContainer->getSelectedLayer();
        if (W.MessageBox(QStringLiteral("Добавить ключевой кадр для данного времени?"),
                         MB_YESNO | MB_ICONQUESTION) == IDYES) {
            AddKeyFrame(layer);
            slide->setSelected(selected);
            W.IsModified = true;
        } else {
            SelectKeyFrame(layer);
            slide->setSelected(selected);
            W.mSelectedUpdate = 1;
            return;
        }
    }
    if (!layer) return;
    W.HistoryManager->AddRecord();
    SlideContainer->beginLock();
    struct TUnlock {
        TFormEditor* F;
        TLayer* L;
        ~TUnlock() {
            SlideContainer->endLock();
            F->IsModified = true;
            if (auto* p = dynamic_cast<TLayerParticles*>(L)) p->EffectUpdate.exchange(1);
        }
    } unlock{&W, layer};
    TKeyFrame* k = layer->mKeyFrames.GetCurrent();
    if (!k) return;
    auto& V = k->KeyFrameValue;
    const bool text3d = dynamic_cast<TVeyLayer3DText*>(layer) != nullptr;
    const bool animText = dynamic_cast<TVeyLayerAnimText*>(layer) != nullptr;
    // A control whose value still shows the stored one leaves it alone: the
    // page shows rounded values, and writing them back would drift every
    // other value of the key frame at each edit.
    const auto whole = [](TsQzSpinEdit* Edit, int Default, double& Value, double Scale, double Offset = 0) {
        const int typed = GetSpinEditValue(Edit, Default);
        if (typed != RoundInt((Value - Offset) * Scale)) Value = typed / Scale + Offset;
    };
    const auto place = [](TsQzDecimalSpinEdit* Edit, double& Value, double (*Shown)(double), double (*Stored)(double)) {
        const double typed = Edit->Value(), step = std::pow(10.0, Edit->DecimalPlaces());
        if (Round(typed * step) != Round(Shown(Value) * step)) Value = Stored(typed);
    };
    const auto center = [&whole](TsQzSpinEdit* X, TsQzSpinEdit* Y, TLayer* L) {
        double cx = L->mCenterPosX, cy = L->mCenterPosY;
        whole(X, 0, cx, 100, 0.5);
        whole(Y, 0, cy, 100, 0.5);
        L->mCenterPosX = float(cx);
        L->mCenterPosY = float(cy);
    };
    place(EditPosLayerX, V[KeyFrameValueTranslateX], PosXShown, PosXStored);
    place(EditPosLayerY, V[KeyFrameValueTranslateY], PosYShown, PosYStored);
    whole(EditAlpha, 100, V[KeyFrameValueAlpha], 100);
    whole(EditRotate, 0, V[KeyFrameValueAngleOXY], 1);
    whole(EditRotateY, 0, V[KeyFrameValueAngleOYZ], -1);
    whole(EditRotateZ, 0, V[KeyFrameValueAngleOXZ], 1);
    whole(EditScaleX, 300, V[KeyFrameValueScaleX], 100);
    whole(EditScaleY, 300, V[KeyFrameValueScaleY], 100);
    if (CheckBoxShadow->isChecked())
        whole(EditAlphaShadow, 2, V[KeyFrameValueShadowColorW], 100);
    else
        V[KeyFrameValueShadowColorW] = 0;
    whole(EditSoftShadow, 20, V[KeyFrameValueShadowContur], 100, 1);
    const auto tagged = [this, &V](const char* Name, TKeyFrameValues Id) {
        QWidget* b = W.findChild<QWidget*>(QLatin1String(Name));
        if (b && TFormEditor::Tag(b) != RoundInt(V[Id] * 100)) V[Id] = TFormEditor::Tag(b) / 100.0;
    };
    tagged("ButtonShadow1", KeyFrameValueShadowVecY);
    tagged("ButtonShadow3", KeyFrameValueShadowVecX);
    double border = 0;
    const bool borderChanged =
        BorderStored(GetSpinEditValue(EditSizeBorder, 0), V[KeyFrameValueBorder], text3d || animText, border);
    if (borderChanged) V[KeyFrameValueBorder] = border;
    whole(EditMaskX, 50, V[KeyFrameValueMaskPosX], 100);
    whole(EditMaskY, 50, V[KeyFrameValueMaskPosY], 100);
    whole(EditMaskW, 100, V[KeyFrameValueMaskScaleX], 100);
    whole(EditMaskH, 100, V[KeyFrameValueMaskScaleY], 100);
    whole(EditKKVibrance, 0, V[KeyFrameValueVibrance], 1);
    whole(EditKKContrast, 0, V[KeyFrameValueContrast], 1);
    whole(EditKKExposition, 0, V[KeyFrameValueExposition], 1);
    center(EditCenterX, EditCenterY, layer);
    const auto writeColour = [&V](QWidget* Swatch, TKeyFrameValues X) {
        const QColor c = Swatch->property("Color").value<QColor>();
        if (c == kfColorOf(V[X], V[X + 1], V[X + 2])) return;
        V[X] = c.red() / 255.0;
        V[X + 1] = c.green() / 255.0;
        V[X + 2] = c.blue() / 255.0;
    };
    writeColour(ShapeColorShadow, KeyFrameValueShadowColorX);
    writeColour(ShapeColorBorder, KeyFrameValueConturColorX);

    if (text3d || animText) {
        whole(Edit3dTextFormValue1, 0, V[KeyFrameValueFormValue2], 100);
        if (TrackBar3dTextFormValue2->value() != RoundInt(V[KeyFrameValueFormValue1]))
            V[KeyFrameValueFormValue1] = TrackBar3dTextFormValue2->value();
    }
    if (auto* t = dynamic_cast<TVeyLayer3DText*>(layer)) {
        whole(Edit3dTextLight1, 0, V[KeyFrameValueLightDirPhi], 1);
        whole(Edit3dTextLight2, 0, V[KeyFrameValueLightDirTheta], 1);
        const TLayerTextForm form = Button3dTextForm1->isChecked()   ? TLayerTextFormIzgib
                                    : Button3dTextForm2->isChecked() ? TLayerTextFormSin
                                    : Button3dTextForm3->isChecked() ? TLayerTextFormVipukl
                                                                     : TLayerTextFormSimple;
        if (form != t->fForm || CheckBoxLight->isChecked() != t->fUseLighting) {
            t->fForm = form;
            t->fUseLighting = CheckBoxLight->isChecked();
            t->createGeometry(false);
        }
    }
    if (auto* t = dynamic_cast<TVeyLayerAnimText*>(layer)) {
        const int form = Button3dTextForm1->isChecked()   ? 3
                         : Button3dTextForm2->isChecked() ? 1
                         : Button3dTextForm3->isChecked() ? 2
                         : Button3dTextForm4->isChecked() ? 4
                                                          : 0;
        if (form != t->mForm) {
            t->mForm = form;
            t->UpdateTexture(SlideContainer.get(), true);
        }
    }
    if (dynamic_cast<TLayerParticles*>(layer)) {
        place(EditParticlesLayerX, V[KeyFrameValueTranslateX], PosXShown, PosXStored);
        place(EditParticlesLayerY, V[KeyFrameValueTranslateY], PosYShown, PosYStored);
        whole(EditParticlesAlpha, 100, V[KeyFrameValueAlpha], 100);
        whole(EditParticlesRotate, 0, V[KeyFrameValueAngleOXY], 1);
        whole(EditZoomParticlesX, 300, V[KeyFrameValueScaleX], 100);
        whole(EditZoomParticlesY, 300, V[KeyFrameValueScaleY], 100);
        center(EditParticlesCenterX, EditParticlesCenterY, layer);
    }
    if (dynamic_cast<TLayerCamera*>(layer)) {
        whole(EditCameraRotate, 100, V[KeyFrameValueAngleOXY], 1);
        whole(EditCameraRotateY, 100, V[KeyFrameValueAngleOYZ], -1);
        whole(EditCameraRotateZ, 100, V[KeyFrameValueAngleOXZ], 1);
        place(EditPosCameraX, V[KeyFrameValueTranslateX], PosXShown, PosXStored);
        place(EditPosCameraY, V[KeyFrameValueTranslateY], PosYShown, PosYStored);
        const int z = GetSpinEditValue(EditCameraScaleZ, 0);
        if (z != CameraZShown(V[KeyFrameValueTranslateZ])) V[KeyFrameValueTranslateZ] = CameraZStored(z);
        slide->mLayerCameraWithBackground = CheckBoxCameraWithBg->isChecked();
    }
    if (borderChanged && IsPictureLayer(layer))
        if (auto* image = dynamic_cast<TLayerImage*>(layer);
            image && (image->ShowAnimationEnabled || image->HideAnimationEnabled)) {
            image->mFirstAnimateShow = image->ShowAnimationEnabled;
            image->mFirstAnimateHide = image->HideAnimationEnabled;
        }
}

// ---- the inline time editor -------------------------------------------------------------------

void TEditorKeyFrameArea::ShowEditKeyFrameTime() {
    const int row = W.ListBoxKeyFrames->currentRow();
    TSlide* slide = W.GetCurrentSlide();
    if (row <= 0 || !slide) return;
    TKeyFrame* k = GetCurrentKeyFrame();
    if (!k) return;
    TKeyFrames* list = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayer* layer = SlideContainer->GetCurrentLayer();
        if (!layer || layer->mKeyFrames.Count() == 0 || layer->mKeyFrames.GetItems(0) == k) return;
        list = &layer->mKeyFrames;
    }
    const QRect rect = W.ListBoxKeyFrames->visualItemRect(W.ListBoxKeyFrames->item(row));
    LastEditKeyFrameTimeTop = rect.top();
    const bool hours = slide->mTimeLength >= 3600;
    const int64_t ms = Round(k->time * slide->mTimeLength * 1000);
    W.EditKeyFrameTime->setInputMask(hours ? QStringLiteral("!90:00:00.000;1; ")
                                           : QStringLiteral("00:00.000;1; "));
    W.EditKeyFrameTime->setFixedWidth(hours ? 100 : 90);
    W.EditKeyFrameTime->setText(MsToTimeText(ms, true, hours, true));
    EditKeyFrame = k;
    EditKeyFramesList = list;
    const QPoint topLeft =
        W.ListBoxKeyFrames->viewport()->mapTo(W.EditKeyFrameTime->parentWidget(), rect.topLeft());
    W.EditKeyFrameTime->move(topLeft.x() + rect.width() - W.EditKeyFrameTime->width(),
                             topLeft.y() + (rect.height() - W.EditKeyFrameTime->sizeHint().height()) / 2);
    W.EditKeyFrameTime->raise();
    W.EditKeyFrameTime->show();
    W.EditKeyFrameTime->setFocus();
    const int back = k->time * slide->mTimeLength <= 9.999 ? 5 : 6;
    W.EditKeyFrameTime->setCursorPosition(std::max(0, int(W.EditKeyFrameTime->text().size()) - back));
    W.EditKeyFrameTime->setModified(false);
}

void TEditorKeyFrameArea::HideEditKeyFrameTime(bool Apply) {
    if (W.EditKeyFrameTime->isHidden()) return;
    if (Apply && W.EditKeyFrameTime->isModified()) {
        W.HistoryManager->AddRecord();
        TSlide* slide = W.GetCurrentSlide();
        int64_t ms = 0;
        if (slide && EditKeyFrame && EditKeyFramesList &&
            TsDurationSpinEdit::TryStrToDuration(W.EditKeyFrameTime->text().remove(QLatin1Char(' ')), ms)) {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            const int index = EditKeyFramesList->IndexOf(EditKeyFrame);
            double t = 0;
            if (index >= 0 && TypedKeyFrameTime(*EditKeyFramesList, index, ms, slide->mTimeLength, t))
                EditKeyFrame->time = t;
        }
    }
    EditKeyFrame = nullptr;
    EditKeyFramesList = nullptr;
    LastEditKeyFrameTimeTop = -1;
    W.EditKeyFrameTime->hide();
    ListBoxKeyFramesClick(nullptr);
}

// ---- stretching the slide ----------------------------------------------------------------------

void TEditorKeyFrameArea::AddSlideTimeWithoutOffsetKeyFrames(double Time) {
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    W.HistoryManager->AddRecord();
    const double oldLength = slide->mTimeLength;
    const double newLength = std::max(oldLength + Time, W.EditDurationTransition->Value());
    // A slide without length has no key-frame times to keep.
    if (!(newLength > 0)) return;
    {
        const bool was = W.UpdatingKeyFrame;
        W.UpdatingKeyFrame = true;
        W.EditDurationSlide->SetValue(newLength);
        W.UpdatingKeyFrame = was;
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        SlideContainer->setTimeLength(newLength);
        for (int i = 0; i < slide->Count(); ++i) StretchKeyFrames(slide->GetItems(i)->mKeyFrames, oldLength, newLength);
    }
    UpdateKeyFrameBrowser();
    W.IsModified = true;
}
