// Commands that move, scale and turn the selected layer in its current key
// frame (zoom, reset, quarter turns, stretch and fit, the arrow buttons of
// the position, 3-D angle and shadow edits, the text size box) and camera
// mode, which animates the whole slide through one camera layer.
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "LayerCamera.h"
#include "LayerFactories.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "SpinEditValue.h"
#include "TextData.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace {

// Picks the feature name by whether the slide is in camera mode. A null slide counts as an
// ordinary key-frame change, and without ActionsTracking nothing is reported.
void ReportKeyFrameChange(const TSlide* Slide) {
    if (ActionsTracking)
        ActionsTracking->AddFeatureFromEditorSlide(Slide && Slide->UseCamera.load()
                                                       ? QStringLiteral("ChangeCamera")
                                                       : QStringLiteral("ChangeKeyFrameAnimation"));
}

// A quarter turn: the angle cut to a multiple of 90 toward zero, then one
// step of Direction (−1 left, +1 right).
double QuarterTurn(double Angle, int Direction) {
    // The division drops the odd degrees before the step is added: 100 turned right gives 90 + 90
    // = 180, 30 turned left gives 0 − 90 = −90. The result is not wrapped, so 360 turned right
    // becomes 450.
    return double(Round(Angle) / 90 * 90 + 90 * Direction);
}

// Step 0 is the reset and writes 0 instead of adding nothing; another step is added to the value
// now in the edit, so 10° with step 5 becomes 15°. Only the edit's text is set here; the key frame
// is not touched directly.
void StepSpinEdit(TsQzSpinEdit* Edit, int Step) {
    if (Edit)
        Edit->SetText(QString::number(Step == 0 ? 0 : GetSpinEditValue(Edit, 0) + Step) + QChar(0x00B0));
}

} // namespace

// Binds the buttons to their handlers by object name, so renaming a widget silently drops its
// command. The sender is passed on because one handler serves several buttons and tells them apart
// by name or Tag.
void TEditorMouseArea::createTransformCommands() {
    // The arrow and angle buttons the key-frame panels hold: what each one
    // does is told by its hint, and the angle buttons by their Tag.
    struct TArrow {
        const char* Name;
        const char* Text;
        const char* Hint;
        // −1 means the button's Tag is left alone; 0 cannot serve for that, as it is the reset
        // command of the angle buttons.
        int Tag;
    };
    // The tags 0 to 4 must agree with the switch in StepAngleEdits. The shadow buttons have −1
    // because the Tags of ButtonShadow1 and ButtonShadow3 store the shadow's offsets, which a
    // command number would overwrite.
    static const TArrow arrows[] = {
        {"ButtonLayerTop", "↑", "Сдвинуть вверх", -1},
        {"ButtonLayerBottom", "↓", "Сдвинуть вниз", -1},
        {"ButtonLayerLeft", "←", "Сдвинуть влево", -1},
        {"ButtonLayerRight", "→", "Сдвинуть вправо", -1},
        {"ButtonLayerCenter", "○", "Сбросить", -1},
        {"ButtonCameraTop", "↑", "Сдвинуть вверх", -1},
        {"ButtonCameraBottom", "↓", "Сдвинуть вниз", -1},
        {"ButtonCameraLeft", "←", "Сдвинуть влево", -1},
        {"ButtonCameraRight", "→", "Сдвинуть вправо", -1},
        {"ButtonCameraCenter", "○", "Сбросить", -1},
        {"ButtonParticlesTop", "↑", "Сдвинуть вверх", -1},
        {"ButtonParticlesBottom", "↓", "Сдвинуть вниз", -1},
        {"ButtonParticlesLeft", "←", "Сдвинуть влево", -1},
        {"ButtonParticlesRight", "→", "Сдвинуть вправо", -1},
        {"ButtonParticlesCenter", "○", "Сбросить", -1},
        {"ButtonShadow1", "↑", "Сдвинуть вверх", -1},
        {"ButtonShadow2", "↓", "Сдвинуть вниз", -1},
        {"ButtonShadow3", "←", "Сдвинуть влево", -1},
        {"ButtonShadow4", "→", "Сдвинуть вправо", -1},
        {"ButtonRotate1", "⤒", "Повернуть вверх", 1},
        {"ButtonRotate2", "⤓", "Повернуть вниз", 2},
        {"ButtonRotate3", "⟳", "Повернуть вправо", 3},
        {"ButtonRotate4", "⟲", "Повернуть влево", 4},
        {"ButtonRotate5", "○", "Сбросить 3D", 0},
        {"ButtonCameraAngle1", "⤒", "Повернуть вверх", 1},
        {"ButtonCameraAngle2", "⤓", "Повернуть вниз", 2},
        {"ButtonCameraAngle3", "⟳", "Повернуть вправо", 3},
        {"ButtonCameraAngle4", "⟲", "Повернуть влево", 4},
        {"ButtonCameraAngle5", "○", "Сбросить 3D", 0},
    };
    for (const TArrow& arrow : arrows) {
        auto* button = W.findChild<QAbstractButton*>(QLatin1String(arrow.Name));
        if (!button) continue;
        // The table only fills gaps: a text or hint the button already has is kept.
        if (button->text().isEmpty()) button->setText(QString::fromUtf8(arrow.Text));
        if (button->toolTip().isEmpty()) button->setToolTip(QString::fromUtf8(arrow.Hint));
        if (arrow.Tag >= 0) TFormEditor::SetTag(button, arrow.Tag);
    }
    ConnectByName({"ButtonImageZoomIn", "ButtonClipartZoomIn", "ButtonVideoZoomIn", "ButtonTextZoom1",
                   "Button3dTextZoom1", "ButtonZoom1", "ButtonZoomParticles1"},
                  [this](QObject* Sender) { ButtonImageZoomInClick(Sender); });
    ConnectByName({"ButtonImageZoomOut", "ButtonClipartZoomOut", "ButtonVideoZoomOut", "ButtonTextZoom2",
                   "Button3dTextZoom2", "ButtonZoom2", "ButtonZoomParticles2"},
                  [this](QObject* Sender) { ButtonImageZoomOutClick(Sender); });
    ConnectByName({"ButtonRotateImage1", "ButtonClipartRotate1", "ButtonRotateVideo1"},
                  [this](QObject* Sender) { ButtonRotateImage1Click(Sender); });
    ConnectByName({"ButtonRotateImage2", "ButtonClipartRotate2", "ButtonRotateVideo2"},
                  [this](QObject* Sender) { ButtonRotateImage2Click(Sender); });
    ConnectByName({"ButtonFillImage", "ButtonFillVideo"},
                  [this](QObject* Sender) { ButtonFillImageClick(Sender); });
    ConnectByName({"ButtonFitImage", "ButtonFitVideo"},
                  [this](QObject* Sender) { ButtonFitImageClick(Sender); });
    // ButtonCameraTopClick serves all three groups and reads the group and the direction out of
    // the button's object name.
    ConnectByName({"ButtonLayerTop", "ButtonLayerBottom", "ButtonLayerLeft", "ButtonLayerRight",
                   "ButtonLayerCenter", "ButtonCameraTop", "ButtonCameraBottom", "ButtonCameraLeft",
                   "ButtonCameraRight", "ButtonCameraCenter", "ButtonParticlesTop", "ButtonParticlesBottom",
                   "ButtonParticlesLeft", "ButtonParticlesRight", "ButtonParticlesCenter"},
                  [this](QObject* Sender) { ButtonCameraTopClick(Sender); });
    ConnectByName({"ButtonRotate1", "ButtonRotate2", "ButtonRotate3", "ButtonRotate4", "ButtonRotate5"},
                  [this](QObject* Sender) { ButtonRotate5Click(Sender); });
    ConnectByName({"ButtonCameraAngle1", "ButtonCameraAngle2", "ButtonCameraAngle3", "ButtonCameraAngle4",
                   "ButtonCameraAngle5"},
                  [this](QObject* Sender) { ButtonCameraAngle1Click(Sender); });
    ConnectByName({"ButtonShadow1", "ButtonShadow2", "ButtonShadow3", "ButtonShadow4"},
                  [this](QObject* Sender) { ButtonShadow1Click(Sender); });
    // False marks a user's click, so the switch takes an undo snapshot.
    ConnectByName({"ButtonCameraMode"}, [this](QObject*) { W.ButtonCameraModeClick(false); });
    for (const char* name : {"EditPosLayerX", "EditPosLayerY", "EditPosCameraX", "EditPosCameraY",
                             "EditParticlesLayerX", "EditParticlesLayerY"})
        if (auto* edit = W.findChild<TsQzDecimalSpinEdit*>(QLatin1String(name)))
            connect(edit->Edit(), &QLineEdit::editingFinished, this, [this] { EditPosLayerXExit(); });
    // The size is applied when the entry is left (Tab, Enter, a click
    // elsewhere) or a size is picked from the list, never at each key: a
    // half-typed "1" of "14" would scale the text and refill the box under
    // the user's fingers, and each digit would be an undo step.
    if (QComboBox* box = W.PagesArea.ComboBoxTextSize) {
        // This is null when the box is not editable; every pick from the list is then applied by
        // the activated handler alone.
        QLineEdit* edit = box->lineEdit();
        // Enter on a typed size that is in the list also reports it as
        // picked; the end of the typing applies it, once. Leaving the box
        // without typing (the focus passing through) applies nothing.
        connect(box, &QComboBox::activated, this, [this, edit] {
            if (!edit || !edit->isModified()) ComboBoxTextSizeChange();
        });
        if (edit)
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                if (!edit->isModified()) return;
                // The flag is cleared before the size is applied, so a second editingFinished for
                // the same typing, as when Enter is followed by loss of focus, finds nothing to
                // do.
                edit->setModified(false);
                ComboBoxTextSizeChange();
            });
    }
}

// Layer must not be null and should be the selected one, since the first lookup goes through the
// key-frame panel and does not take the layer into account. The result can be null when neither
// lookup finds a frame, so callers check it.
TKeyFrame* TEditorMouseArea::KeyFrameToChange(TLayer* Layer) {
    // The key frame at the bar's time is always the current one when the
    // time holds one.
    TKeyFrame* frame = W.KeyFrameArea.GetCurrentKeyFrame();
    return frame ? frame : Layer->mKeyFrames.GetCurrent();
}

// The common path of the key-frame commands: find the frame, take a snapshot, run Change under the
// scene lock, then update the window. It returns false, with no snapshot taken, when there is no
// slide, layer, scene or key frame. True means that Change ran, not that it altered a value: a
// zoom stopped at its limit also returns true.
bool TEditorMouseArea::ChangeCurrentKeyFrame(bool Refill,
                                             const std::function<void(TLayer&, TKeyFrame&)>& Change) {
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer || !SlideContainer) return false;
    TKeyFrame* frame = KeyFrameToChange(layer);
    if (!frame) return false;
    // The snapshot has to come before Change, or undo would bring back the state that already
    // holds the edit.
    if (W.HistoryManager) W.HistoryManager->AddRecord();
    {
        // The lock covers the write alone and is released before the panel is refilled and a frame
        // is requested.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        Change(*layer, *frame);
    }
    W.IsModified = true;
    // Refill is for changes whose values the panel shows: its controls are set again from the key
    // frame and mSelectedUpdate is raised.
    if (Refill) {
        W.KeyFrameArea.KeyFrameToComponents();
        W.mSelectedUpdate = 1;
    }
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
    return true;
}

void TEditorMouseArea::ButtonImageZoomInClick(QObject*) {
    if (ChangeCurrentKeyFrame(true, [](TLayer&, TKeyFrame& k) {
            double& sx = k.KeyFrameValue[KeyFrameValueScaleX];
            double& sy = k.KeyFrameValue[KeyFrameValueScaleY];
            // Both scales must be below 80, so one at the limit stops both and the proportions
            // stay as they are. The test comes before the step, so the last step may pass the
            // limit: 79 becomes 85.32.
            if (sx < 80 && sy < 80) sx *= 1.08, sy *= 1.08;
        }))
        ReportKeyFrameChange(W.GetCurrentSlide());
}

void TEditorMouseArea::ButtonImageZoomOutClick(QObject*) {
    if (ChangeCurrentKeyFrame(true, [](TLayer&, TKeyFrame& k) {
            double& sx = k.KeyFrameValue[KeyFrameValueScaleX];
            double& sy = k.KeyFrameValue[KeyFrameValueScaleY];
            // The inverse of one zoom-in step, so 1.08 returns to 1 apart from rounding. Here too
            // the limit is tested before the step: 0.21 still shrinks to about 0.194, and the next
            // click does nothing.
            if (sx > 0.2 && sy > 0.2) sx /= 1.08, sy /= 1.08;
        }))
        ReportKeyFrameChange(W.GetCurrentSlide());
}

// Clears the three angles and the shift and sets both scales to 1 as a single undo step. Other
// values of the key frame, such as those of the mask, are left alone.
void TEditorMouseArea::ButtonResetImageZoomClick(QObject*) {
    ChangeCurrentKeyFrame(true, [](TLayer&, TKeyFrame& k) {
        for (TKeyFrameValues v : {KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ,
                                  KeyFrameValueTranslateX, KeyFrameValueTranslateY})
            k.KeyFrameValue[v] = 0;
        k.KeyFrameValue[KeyFrameValueScaleX] = 1;
        k.KeyFrameValue[KeyFrameValueScaleY] = 1;
    });
}

void TEditorMouseArea::ButtonRotateImage1Click(QObject*) {
    ChangeCurrentKeyFrame(false, [](TLayer&, TKeyFrame& k) {
        // The angle in the flat plane is snapped as well as turned: from 100 a left turn gives 90
        // − 90 = 0.
        k.KeyFrameValue[KeyFrameValueAngleOXY] = QuarterTurn(k.KeyFrameValue[KeyFrameValueAngleOXY], -1);
    });
}

void TEditorMouseArea::ButtonRotateImage2Click(QObject*) {
    ChangeCurrentKeyFrame(false, [](TLayer&, TKeyFrame& k) {
        k.KeyFrameValue[KeyFrameValueAngleOXY] = QuarterTurn(k.KeyFrameValue[KeyFrameValueAngleOXY], 1);
    });
}

// Stretch and fit place the selected layer's current key frame anew.
void TEditorMouseArea::PlaceSelectedLayer(void (*Place)(int GpuNum, TLayer* Layer, float Scale)) {
    // Follows the same order as ChangeCurrentKeyFrame, but hands Place the whole layer instead of
    // a key frame, so finding the frame is left to Place.
    TSlide* slide = W.GetCurrentSlide();
    TLayer* layer = slide ? slide->GetCurrentLayer() : nullptr;
    if (!layer || !SlideContainer) return;
    if (W.HistoryManager) W.HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // Place runs for GpuNum 1 at scale 1.0, with the scene lock already held by this method.
        Place(1, layer, 1.0f);
    }
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

void TEditorMouseArea::ButtonFillImageClick(QObject*) {
    PlaceSelectedLayer(FillScreenWithLayer);
}

void TEditorMouseArea::ButtonFitImageClick(QObject*) {
    PlaceSelectedLayer(FitLayerToScreen);
}

// Moves the selected group by changing its position edits in steps of 4; it does not write the key
// frame or take a snapshot itself.
void TEditorMouseArea::ButtonCameraTopClick(QObject* Sender) {
    // While UpdatingKeyFrame is set the program is filling the edits, and a step now would mix
    // with the values being loaded.
    if (W.UpdatingKeyFrame || !Sender) return;
    // "Button" + group + direction; the group names its two edits.
    const QString name = Sender->objectName();
    QString group;
    for (const char* g : {"Layer", "Camera", "Particles"})
        if (name.startsWith(QLatin1String("Button") + QLatin1String(g))) group = QLatin1String(g);
    if (group.isEmpty()) return;
    // 6 is the length of "Button": for ButtonCameraTop the cut is at 6 + 6 = 12, which leaves
    // "Top".
    const QString direction = name.mid(6 + group.size());
    // The particle edits do not follow the naming of the other two groups: Camera gives
    // EditPosCameraX, Particles gives EditParticlesLayerX.
    const QString prefix = group == QLatin1String("Particles") ? QStringLiteral("EditParticlesLayer")
                                                               : QStringLiteral("EditPos") + group;
    auto* x = W.findChild<TsQzDecimalSpinEdit*>(prefix + QLatin1Char('X'));
    auto* y = W.findChild<TsQzDecimalSpinEdit*>(prefix + QLatin1Char('Y'));
    if (!x || !y) return;
    // Y grows downward, so up subtracts and down adds.
    if (direction == QLatin1String("Top"))
        y->SetValue(y->Value() - 4.0);
    else if (direction == QLatin1String("Bottom"))
        y->SetValue(y->Value() + 4.0);
    else if (direction == QLatin1String("Left"))
        x->SetValue(x->Value() - 4.0);
    else if (direction == QLatin1String("Right"))
        x->SetValue(x->Value() + 4.0);
    else if (direction == QLatin1String("Center")) {
        x->SetValue(0.0);
        y->SetValue(0.0);
    }
}

// Turns a button's Tag into a step of 5 degrees: 1 and 2 raise and lower the Y edit, 3 and 4 lower
// and raise the Z edit, and 0 sets both to zero. Another Tag does nothing. Null edits are skipped
// by StepSpinEdit.
void TEditorMouseArea::StepAngleEdits(int Tag, TsQzSpinEdit* EditY, TsQzSpinEdit* EditZ) {
    if (W.UpdatingKeyFrame) return;
    switch (Tag) {
    case 0:
        StepSpinEdit(EditY, 0);
        StepSpinEdit(EditZ, 0);
        break;
    case 1:
        StepSpinEdit(EditY, 5);
        break;
    case 2:
        StepSpinEdit(EditY, -5);
        break;
    case 3:
        StepSpinEdit(EditZ, -5);
        break;
    case 4:
        StepSpinEdit(EditZ, 5);
        break;
    default:
        break;
    }
}

// The Tags read here are set in createTransformCommands; the camera's buttons use the same numbers
// with their own pair of edits.
void TEditorMouseArea::ButtonRotate5Click(QObject* Sender) {
    if (Sender)
        StepAngleEdits(TFormEditor::Tag(Sender), W.KeyFrameArea.EditRotateY, W.KeyFrameArea.EditRotateZ);
}

void TEditorMouseArea::ButtonCameraAngle1Click(QObject* Sender) {
    if (Sender)
        StepAngleEdits(TFormEditor::Tag(Sender), W.KeyFrameArea.EditCameraRotateY,
                       W.KeyFrameArea.EditCameraRotateZ);
}

void TEditorMouseArea::ButtonShadow1Click(QObject* Sender) {
    if (W.UpdatingKeyFrame || !Sender) return;
    // The shadow's offset has no edits of its own: the Tag of ButtonShadow1 holds the vertical
    // part and that of ButtonShadow3 the horizontal one. All four buttons change these two Tags by
    // 4, so with 8 stored, ButtonShadow2 makes it 12 and ButtonShadow1 makes it 4. Giving either
    // Tag another use would move the shadow.
    QObject* vertical = W.KeyFrameArea.ButtonShadow1;
    QObject* horizontal = W.KeyFrameArea.ButtonShadow3;
    if (!vertical || !horizontal) return;
    const QString name = Sender->objectName();
    if (name == QLatin1String("ButtonShadow1"))
        TFormEditor::SetTag(vertical, TFormEditor::Tag(vertical) - 4);
    else if (name == QLatin1String("ButtonShadow2"))
        TFormEditor::SetTag(vertical, TFormEditor::Tag(vertical) + 4);
    else if (name == QLatin1String("ButtonShadow3"))
        TFormEditor::SetTag(horizontal, TFormEditor::Tag(horizontal) - 4);
    else if (name == QLatin1String("ButtonShadow4"))
        TFormEditor::SetTag(horizontal, TFormEditor::Tag(horizontal) + 4);
    else
        return;
    // Each click starts the wait again, so a run of clicks ends in one write of the key frame when
    // the timer fires.
    if (W.TimerUpdateKeyFrame) TEditorPagesArea::RestartTimer(W.TimerUpdateKeyFrame);
}

void TEditorMouseArea::EditPosLayerXExit() {
    // A value typed and left at once is still waiting for the key-frame
    // timer: it is written before the edits show the stored values again.
    W.PagesArea.SettlePendingWrites();
    W.KeyFrameArea.KeyFrameToComponents();
}

// Sets the text's size by scaling its key frame, not by changing the font: it works out the size
// at which the text is drawn now and multiplies both scales by wanted / current.
void TEditorMouseArea::ComboBoxTextSizeChange() {
    if (W.UpdatingText || !W.PagesArea.ComboBoxTextSize || !SlideContainer) return;
    const QString text = W.PagesArea.ComboBoxTextSize->currentText().trimmed();
    bool ok = false;
    const int wanted = text.toInt(&ok);
    // A text that is not a whole number counts as 1 here, so an empty entry, a word and any number
    // up to 1 all end without a change.
    if (text.isEmpty() || (ok ? wanted : 1) <= 1) return;
    TSlide* slide = W.GetCurrentSlide();
    auto* layer = dynamic_cast<TVeyLayerText*>(slide ? slide->GetCurrentLayer() : nullptr);
    if (!layer || !layer->TextData || !KeyFrameToChange(layer)) return;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (W.HistoryManager) W.HistoryManager->AddRecord();
        // The frame is looked up again after the snapshot; the call above only checked that there
        // is one.
        TKeyFrame* frame = KeyFrameToChange(layer);
        const TSlidesAnimation* compositor = SlideContainer->mSlideAnimation[1].get();
        if (frame && compositor) {
            const TFloatRect r = layer->GetCurrentPosition(compositor->mBox);
            const float h = layer->TextData->GetFontHeigthSize();
            const float H = float(layer->mHeight);
            // A text without a texture yet, or drawn at no height, has no size
            // to scale from: the scale is left as it is.
            if (H > 0) {
                // The current size is the height of the layer's box, times the font's share of the
                // layer's height, times 120. With a box 0.5 high, h = 40 and H = 100 this gives
                // 0.5 × 0.4 × 120 = 24. The absolute value makes the direction of the vertical
                // axis irrelevant.
                const float b = float(std::abs(r.Bottom - r.Top)) * (h / H) * 120.0f;
                // A difference of up to half a unit is ignored, so choosing 24 for a text drawn at
                // 24.3 does not nudge the scale. A zero or non-finite size is refused because it
                // would be the divisor below.
                if (b > 0 && std::isfinite(b) && std::abs(b - float(wanted)) > 0.5f) {
                    // One factor for both axes keeps the text's proportions: from 24 to 36 each
                    // scale is multiplied by 1.5.
                    frame->KeyFrameValue[KeyFrameValueScaleX] *= double(wanted) / double(b);
                    frame->KeyFrameValue[KeyFrameValueScaleY] *= double(wanted) / double(b);
                }
            }
        }
    }
    W.KeyFrameArea.KeyFrameToComponents();
    W.IsModified = true;
    if (W.RenderThread) W.RenderThread->renderOneFrameIfPaused();
}

// ---- camera mode ----------------------------------------------------------------------------

void TFormEditor::ButtonCameraModeClick(bool FromUndo) {
    // Switches camera mode on or off. Leaving keeps the camera layer in the slide, so its
    // animation is found again at the next entry.
    if (UpdatingCamera) return;
    PausePlaying();
    TSlide* slide = GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    // A switch made by undo must not add a record of its own to the history.
    if (!FromUndo && HistoryManager) HistoryManager->AddRecord();
    if (slide->UseCamera.load()) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->UseCamera = false;
        // Leaving camera mode selects no layer, so the camera does not stay selected among the
        // ordinary ones.
        slide->setSelected(-1);
    } else {
        ButtonStopClick();
        slide->UseCamera = true;
        // −1 means the slide has no camera yet. One is created at the first entry only, and only
        // that entry is reported as a use of the feature.
        if (slide->FoundCameraLayer() == -1) {
            if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QStringLiteral("ChangeCamera"));
            // The camera is built, sized and given its geometry before the scene lock is taken;
            // the lock is needed only once the slide itself changes.
            auto camera = std::make_unique<TLayerCamera>();
            ApplyDefaultEasing(camera.get(), Host ? Host->ProjectSettings() : nullptr);
            if (RenderThread)
                camera->resize(RenderThread->mX.load(), RenderThread->mY.load(), RenderThread->mWidth.load(),
                               RenderThread->mHeight.load(), RenderThread->mWindowWidth.load(),
                               RenderThread->mWindowHeight.load());
            camera->createGeometry(true);
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            // The plain pointer is taken before the move, which leaves camera empty. The slide
            // owns the layer from then on, and the pointer serves to find its index.
            TLayer* added = camera.get();
            slide->Add(std::move(camera));
            slide->setSelected(slide->IndexOf(added));
        } else {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            slide->setSelected(slide->FoundCameraLayer());
        }
    }
    mSelectedUpdate = 1;
    KeyFrameArea.UpdateCameraModeControls(false);
    KeyFrameArea.PanelPlayerTopResize();
    if (RenderThread) RenderThread->renderOneFrameIfPaused();
}

// Clears the camera's settings through the panel's controls, after a confirmation, and leaves the
// write to the key-frame timer.
void TEditorMouseArea::ButtonResetCameraClick() {
    if (W.MessageBox(MSG_QUE_CAMERA_RESET, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    // The old value is kept and put back, so a call made during another update does not end that
    // update's guard early.
    const bool was = W.UpdatingKeyFrame;
    // With the flag up, handlers that check it ignore the separate changes below, and the reset is
    // not handled as a series of edits.
    W.UpdatingKeyFrame = true;
    if (W.KeyFrameArea.TrackBarCameraScaleZ) W.KeyFrameArea.TrackBarCameraScaleZ->setValue(0);
    if (W.KeyFrameArea.TrackBarCameraRotate) W.KeyFrameArea.TrackBarCameraRotate->setValue(0);
    if (W.KeyFrameArea.EditCameraRotateY) W.KeyFrameArea.EditCameraRotateY->SetValue(0);
    if (W.KeyFrameArea.EditCameraRotateZ) W.KeyFrameArea.EditCameraRotateZ->SetValue(0);
    if (W.KeyFrameArea.EditPosCameraX) W.KeyFrameArea.EditPosCameraX->SetValue(0.0);
    if (W.KeyFrameArea.EditPosCameraY) W.KeyFrameArea.EditPosCameraY->SetValue(0.0);
    W.UpdatingKeyFrame = was;
    // The flag is back to its old value before the timer can fire, and a single write then stores
    // all the zeroed controls together.
    if (W.TimerUpdateKeyFrame) TEditorPagesArea::RestartTimer(W.TimerUpdateKeyFrame);
}
