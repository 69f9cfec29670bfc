// The key-frame commands of the Animation page: add, delete, reset, copy and
// paste a key frame, the inline time editor's keys and the layer's easing.
// Every command that changes the scene takes an undo snapshot first; list
// and value changes are made under the scene lock, which the render thread
// holds while it interpolates them.
#include "DlgEditor.h"
#include "DlgEditorKeyFramesLogic.h"
#include "DlgEditorKeyFramesUi.h"

#include "ActionsHistorySlide.h"
#include "ActionsTrackingVey.h"
#include "InterfaceTexts.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "LayerCamera.h"
#include "LayerFactories.h"
#include "LayerShapes.h"
#include "PosBar.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>

#include <mutex>

using namespace keyframeedit;
using namespace kfui;

namespace {

// ActionsTracking may be null, in which case the feature is simply not counted; callers need no
// check of their own.
void kfTrack(const char* Feature) {
    if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QLatin1String(Feature));
}

} // namespace

// Wires the page's buttons, track bar, time editor and easing boxes to their handlers. The add
// handler is given its sender because a button click and a double click on the track bar follow
// different rules there.
void TEditorKeyFrameArea::createKeyFrameCommandEvents() {
    for (QPushButton* b : {ButtonAddKeyFrame, ButtonAddKeyFrameSmall})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonAddKeyFrameClick(b); });
    // The filter returns false even after adding a key frame, so the track bar still handles its
    // own double click.
    kfFilter(W.TrackBar, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonDblClick) ButtonAddKeyFrameClick(W.TrackBar);
        return false;
    });
    for (QPushButton* b : {ButtonDelKeyFrame, ButtonDelKeyFrameSmall})
        connect(b, &QPushButton::clicked, this, [this] { ButtonDelKeyFrameClick(); });
    connect(ButtonClearKeyFrame, &QPushButton::clicked, this,
            [this] { ButtonClearKeyFrameClick(ButtonClearKeyFrame); });
    connect(ButtonCopyKeyFrame, &QPushButton::clicked, this, [this] { ButtonCopyKeyFrameClick(); });
    connect(ButtonPasteKeyFrame, &QPushButton::clicked, this, [this] { ButtonPasteKeyFrameClick(); });
    connect(ButtonEditKeyFrameSmall, &QPushButton::clicked, this, [this] { ButtonEditKeyFrameSmallClick(); });
    connect(EditKeyFrameTime, &QLineEdit::editingFinished, this, [this] { EditKeyFrameTimeExit(); });
    // Enter and Esc are consumed here, so the line edit never sees Enter and does not emit
    // editingFinished for it as well. Other keys return false and are typed as usual.
    kfFilter(EditKeyFrameTime, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
        EditKeyFrameTimeKeyDown(key);
        return true;
    });
    // The activated signal is sent for a user's choice only, so code that sets the current item of
    // these boxes creates no undo record.
    for (QComboBox* box : {ComboBoxAnimation1, ComboBoxAnimation6})
        connect(box, &QComboBox::activated, this, [this, box] { ComboBoxAnimation1Change(box); });
}

// Adds a key frame to the current layer, then brings the Animation page to the front. Without a
// selected layer the user gets a message, while the layers excluded by name are passed over
// silently.
void TEditorKeyFrameArea::ButtonAddKeyFrameClick(QObject* Sender) {
    W.PauseAudioPreview();
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    TLayer* layer = W.PagesArea.CurrentLayer();
    if (!layer) {
        W.MessageBox(MSG_INF_NOT_SELECTED_LAYER, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (layer->name == QLatin1String("background") || layer->name == QLatin1String("ramka") ||
        layer->name == QLatin1String("snow"))
        return;
    // A double click that hits an existing key frame, where ActiveKeyFrame is not -1, must not add
    // another one. The buttons skip this test, since a click on them says nothing about a position
    // on the track bar.
    const bool fromButton = Sender == ButtonAddKeyFrame || Sender == ButtonAddKeyFrameSmall;
    if (!fromButton && KeyFrameBrowser && KeyFrameBrowser->ActiveKeyFrame() != -1) return;
    kfTrack("AddKeyFrame");
    AddKeyFrame(layer);
    if (W.PageControl->currentWidget() != W.PageAnimation) W.PageControl->setCurrentWidget(W.PageAnimation);
    W.IsModified = true;
}

// Deletes the selected key frame after a confirmation. The first one, row 0, is never removed, so
// a layer keeps at least one key frame.
void TEditorKeyFrameArea::ButtonDelKeyFrameClick() {
    W.PauseAudioPreview();
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    TLayer* layer = W.PagesArea.CurrentLayer();
    if (!layer || layer->name == QLatin1String("background") || layer->name == QLatin1String("ramka")) return;
    if (W.MessageBox(MSG_QUE_DELETE_KEYFRAME, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The record has to precede the selection change and the deletion, so that undo returns to the
    // state before both.
    W.HistoryManager->AddRecord();
    kfTrack("EditKeyFramesList");
    const int i = ListBoxKeyFrames->currentRow();
    // When the last row is about to go, the selection first moves one up, so it does not point
    // past the end afterwards. With three rows and row 2 selected, row 1 becomes current and i
    // still holds 2 for the deletion below.
    if (i > 0 && i == ListBoxKeyFrames->count() - 1) {
        ListBoxKeyFrames->setCurrentRow(i - 1);
        ListBoxKeyFramesClick(nullptr);
    }
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrames& list = layer->mKeyFrames;
        // The index came from the list box, so it is checked against the layer's own list under
        // the lock before it is used.
        if (list.Count() > 1 && i > 0 && i < list.Count()) {
            list.Delete(i);
            W.mSelectedUpdate = 1;
        }
    }
    W.IsModified = true;
}

// Resets the current key frame to starting values that depend on the layer's type. The scene lock
// is taken twice, once to see whether there is anything to reset and once to do it, so it is not
// held while the question is open and the render thread can go on.
void TEditorKeyFrameArea::ButtonClearKeyFrameClick(QObject* Sender) {
    (void)Sender;
    TSlide* slide = W.GetCurrentSlide();
    if (!slide || !SlideContainer) return;
    if (slide->UseCamera) {
        // In camera mode the camera's controls are reset instead.
        W.MouseArea.ButtonResetCameraClick();
        return;
    }
    TLayer* layer = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = SlideContainer->GetCurrentLayer();
        // A layer without a current key frame is treated like no layer, so the user is not asked
        // about a reset that cannot happen.
        if (layer && !layer->mKeyFrames.GetCurrent()) layer = nullptr;
    }
    if (!layer) return;
    if (W.MessageBox(MSG_QUE_KEY_FRAME_RESET, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    W.HistoryManager->AddRecord();
    kfTrack("EditKeyFramesList");
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // The current key frame is fetched again because the lock was released during the
        // question.
        if (TKeyFrame* k = layer->mKeyFrames.GetCurrent()) {
            // This comes before the scales below are set, so that they are the values the key
            // frame ends up with. Layer types that match no branch keep what Assign leaves.
            k->Assign(nullptr);
            if (IsImageLayer(layer) || dynamic_cast<TVeyLayerClipart*>(layer) ||
                dynamic_cast<TVeyLayerMask*>(layer) || dynamic_cast<TVeyLayerVideoMask*>(layer) ||
                dynamic_cast<TVeyLayerAnimatedImage*>(layer)) {
                FitLayerToScreen(1, layer, 0.4f);
            } else if (dynamic_cast<TVeyLayerSunlight*>(layer)) {
                FillScreenWithLayer(1, layer, 1.0f);
            } else if (dynamic_cast<TVeyLayerRectangle*>(layer)) {
                k->KeyFrameValue[KeyFrameValueScaleX] = k->KeyFrameValue[KeyFrameValueScaleY] = 2.0;
            } else if (dynamic_cast<TVeyLayerAnimPath*>(layer)) {
                k->KeyFrameValue[KeyFrameValueScaleX] = k->KeyFrameValue[KeyFrameValueScaleY] = 1.0;
            }
        }
    }
    KeyFrameToComponents();
    W.IsModified = true;
}

// Puts the current key frame on the clipboard together with a copy of its layer, which the paste
// needs as the source of the values. The scene is not changed, so there is no undo record and no
// modified mark.
void TEditorKeyFrameArea::ButtonCopyKeyFrameClick() {
    if (!SlideContainer) return;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TLayer* layer = SlideContainer->GetCurrentLayer();
        TKeyFrame* k = layer ? layer->mKeyFrames.GetCurrent() : nullptr;
        if (k) {
            kfTrack("EditKeyFramesList");
            // Both copies are finished in local owners before either is moved into the clipboard,
            // so the two members always come from the same layer. As the clipboard owns them,
            // later changes to the source layer do not reach it.
            auto copy = std::make_unique<TKeyFrame>();
            copy->Assign(k, false);
            std::unique_ptr<TLayer> source = layer->Allocate();
            source->Copy(*layer, true);
            KeyFrameClipboard = std::move(copy);
            KeyFrameClipboardLayer = std::move(source);
        }
    }
    KeyFrameToComponents();
}

// Pastes the copied key frame into the current one. Nothing happens until a copy has filled both
// clipboard members, or when the current layer has no current key frame.
void TEditorKeyFrameArea::ButtonPasteKeyFrameClick() {
    if (!KeyFrameClipboard || !KeyFrameClipboardLayer || !SlideContainer) return;
    TLayer* layer = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = SlideContainer->GetCurrentLayer();
        if (layer && !layer->mKeyFrames.GetCurrent()) layer = nullptr;
    }
    if (!layer) return;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        W.HistoryManager->AddRecord();
        kfTrack("EditKeyFramesList");
        if (TKeyFrame* k = layer->mKeyFrames.GetCurrent()) {
            // The call writes the values and reports whether the layer's text texture has to be
            // rebuilt as a result. The casts below are unchecked, so the returned action must
            // match the layer's real type.
            switch (PasteKeyFrameValues(*k, *layer, *KeyFrameClipboard, *KeyFrameClipboardLayer)) {
            case paRebuild3dText:
                static_cast<TVeyLayer3DText*>(layer)->UpdateTexture(SlideContainer.get(), true);
                break;
            case paRebuildAnimText:
                static_cast<TVeyLayerAnimText*>(layer)->UpdateTexture(SlideContainer.get(), true);
                break;
            case paNothing:
                break;
            }
        }
    }
    KeyFrameToComponents();
    W.mSelectedUpdate = 1;
    W.IsModified = true;
}

void TEditorKeyFrameArea::ButtonEditKeyFrameSmallClick() {
    W.PauseAudioPreview();
    W.PageControl->setCurrentWidget(W.PageAnimation);
    kfTrack("EditKeyFramesList");
}

// Leaving the field ends the edit the same way Enter does, by passing true; Esc is the key that
// passes false.
void TEditorKeyFrameArea::EditKeyFrameTimeExit() {
    HideEditKeyFrameTime(true);
}

void TEditorKeyFrameArea::EditKeyFrameTimeKeyDown(int Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        HideEditKeyFrameTime(true);
    else if (Key == Qt::Key_Escape)
        HideEditKeyFrameTime(false);
}

// Applies one easing mode to the whole layer, not just to the selected key frame. Layers that are
// not a TLayerImage are left alone, since the cast then gives null.
void TEditorKeyFrameArea::ComboBoxAnimation1Change(QObject* Sender) {
    auto* box = qobject_cast<QComboBox*>(Sender);
    TSlide* slide = W.GetCurrentSlide();
    if (!box || !slide || !SlideContainer) return;
    TLayer* layer = nullptr;
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = dynamic_cast<TLayerImage*>(SlideContainer->GetCurrentLayer());
    }
    if (!layer) return;
    W.HistoryManager->AddRecord();
    kfTrack(slide->UseCamera ? "ChangeCamera" : "ChangeKeyFrameAnimation");
    // The mode has no value until EasingOfItem succeeds, so it may be read only inside the branch.
    TRynEasingMode mode;
    if (EasingOfItem(box->currentIndex(), mode)) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // The layer's own animation and each of its value tracks hold a separate mode, so all are
        // set under one lock and the render thread never sees a mixture.
        layer->mKeyFrames.animation.mMode = mode;
        for (TAnimationValue& value : layer->mKeyFrames.KeyFrameValue)
            value.mMode = mode;
    }
    W.IsModified = true;
}
