// The slide commands of the project controller: the slide clipboard, undo and
// redo with their menu states, the animation reset, the default easing, the
// show's aspect, the placement mode and the slides' preview pictures.

#include "ActionsProject.h"

#include "ActionsStoryBoard.h"
#include "BackgroundData.h"
#include "DlgProgress.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerImage.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "ProjectHost.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "TimeLineV21.h"
#include "TrackingSDK.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cmath>

namespace {

// Null while there is no host window; the commands test the result and then do nothing or skip
// their timeline part.
TTimeLineV21* timeLine() {
    return MainForm ? MainForm->TimeLine : nullptr;
}

TActionsStoryBoard* storyBoard() {
    return MainForm ? MainForm->ActionsStoryBoard : nullptr;
}

// Slides hold seconds and frames whole milliseconds. Rounding to the nearest avoids the loss a
// plain cast would give: 1.2346 s becomes 1235, not 1234.
int roundMs(double Seconds) {
    return int(std::lround(Seconds * 1000.0));
}

// A frame for a slide inserted at Index (appended when Index is -1).
void insertFrameFor(TSlide* Slide, int Index) {
    TTimeLineV21* line = timeLine();
    if (!line) return;
    // The frame is filled in completely before the timeline takes ownership at the end, so the
    // timeline never holds a half-described entry.
    auto frame = std::make_unique<TFrame>(&line->FrameList());
    frame->Duration = roundMs(Slide->mTimeLength);
    frame->EffectDuration = roundMs(Slide->mAnimationLength);
    if (TransitionCatalogue().FindGroupTransition)
        TransitionCatalogue().FindGroupTransition(0, Slide, frame->EffectGroup, frame->EffectIndex);
    frame->DataPointer = Slide;
    // A borrowed pointer to the slide's own bitmap. It is null for a slide without a preview yet;
    // PreviewSlidesEvent sets it again once the picture is made.
    frame->PreviewData = Slide->PreviewBitmap32.get();
    // The icon shows only when the slide has a transition track and that track is not empty.
    frame->EffectIconShow = Slide->AudioParams && Slide->AudioParams->TransitionTrack &&
                            !Slide->AudioParams->TransitionTrack->IsEmpty();
    if (Index < 0)
        line->AddFrame(std::move(frame));
    else
        line->InsertFrame(Index, std::move(frame));
}

void refreshAfterSlides() {
    // Each refresh is an optional hook, so a page that has not bound its own is simply passed
    // over.
    TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserUpdateButtons) pages.BrowserUpdateButtons();
    if (pages.BrowserUpdateAddedImage) pages.BrowserUpdateAddedImage();
    if (pages.EffectsUpdateButtons) pages.EffectsUpdateButtons();
    if (pages.TransitionsUpdateButtons) pages.TransitionsUpdateButtons();
    if (pages.UpdateMusicPage) pages.UpdateMusicPage();
    if (pages.UpdateVolumeMaps) pages.UpdateVolumeMaps();
}

// The selected frame, or the frame of the selected transition cell; -1.
int selectedOrEffectIndex() {
    TTimeLineV21* line = timeLine();
    if (!line) return -1;
    const int frame = SelectedFrameIndex(line);
    // A selected frame wins over a selected transition cell; both count in the same index range,
    // which lets callers treat the result as a slide index.
    return frame >= 0 ? frame : line->EffectIndex();
}

// Fits a bitmap into MaxW x MaxH keeping its proportions.
void fitInto(TBitmap32& Bitmap, int MaxW, int MaxH) {
    // Qt scales to the largest size that fits the box, so a smaller bitmap is enlarged as well.
    // Callers that only want to reduce must test the size first, as ReduceLargePreview does.
    const QImage scaled = Bitmap.Image().scaled(MaxW, MaxH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Bitmap.LoadFromImage(scaled);
}

// Renders the frame at the middle of slide Index into Bitmap.
void renderSlideMiddle(TRenderThread* Thread, int Index, TBitmap32& Bitmap) {
    TSlide* slide = SlideContainer->GetItems(Index);
    // The begin time must be current, so callers run updateSlideTime first. A slide starting at 10
    // s and lasting 4 s is rendered at 12 s. The scene clock stays moved; the caller saves the old
    // time and puts it back.
    if (ContextTimers[0]) ContextTimers[0]->SetTime(slide->mBeginTime + slide->mTimeLength / 2);
    // Without a render thread the bitmap is left as it came in, which is why callers test Empty()
    // afterwards.
    if (Thread) Thread->saveFrame(&Bitmap, true);
}

// The render thread's buffer swap is off while previews render, so that
// they never reach the screen; put back on every way out.
class TSwapOff {
public:
    explicit TSwapOff(TRenderThread* Thread) : mThread(Thread) {
        // The exchange returns the earlier state, so a swap that was already off stays off after
        // this scope ends.
        if (mThread) mOld = mThread->mSwapBufferEnabled.exchange(false);
    }
    ~TSwapOff() {
        if (mThread) mThread->mSwapBufferEnabled.exchange(mOld);
    }

private:
    TRenderThread* mThread;
    bool mOld = true;
};

// Stops the main window from painting during a long job. The end turns painting on whatever the
// state was before, so these scopes must not be nested.
class TUpdatesLock {
public:
    TUpdatesLock() {
        if (MainForm) MainForm->setUpdatesEnabled(false);
    }
    ~TUpdatesLock() {
        if (MainForm) MainForm->setUpdatesEnabled(true);
    }
};

// Qt keeps override cursors on a stack; the destructor takes off the one pushed here, so nested
// scopes are fine and an exception cannot leave the hourglass on.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Pairs beginLock with endLock on every way out, including an exception. The container must not be
// replaced while the scope lives, or the two calls would reach different objects.
class TSceneLockScope {
public:
    TSceneLockScope() {
        if (SlideContainer) SlideContainer->beginLock();
    }
    ~TSceneLockScope() {
        if (SlideContainer) SlideContainer->endLock();
    }
};

} // namespace

// Type 2 gives picture 0, type 6 gives 2 and type 7 gives 3. Type 0 and unknown types share
// picture 1, so the button always has a valid picture.
int ProportionsPictureIndex(int AspectType) {
    switch (AspectType) {
    case 2:
        return 0;
    case 6:
        return 2;
    case 7:
        return 3;
    default:
        return 1;
    }
}

// A 1920 x 1080 picture becomes 640 x 360, while 700 x 700 is left alone. As one side is above 700
// whenever scaling happens, the result is never an enlargement.
void ReduceLargePreview(TBitmap32& Bitmap) {
    if (Bitmap.Width() > 700 || Bitmap.Height() > 700) fitInto(Bitmap, 640, 640);
}

// ---- clipboard -------------------------------------------------------------------

void TActionsProject::ClearClipboard() {
    // The vector holds owning raw pointers, so emptying it without these deletes would leak the
    // slides.
    for (TSlide* slide : ClipboardSlides)
        delete slide;
    ClipboardSlides.clear();
}

// With no frame selected it returns before ClearClipboard, so an earlier copy survives a copy
// command that has nothing to take.
void TActionsProject::CopySlideToClipboard() {
    TTimeLineV21* line = timeLine();
    if (!line || !SlideContainer || line->IsSelect() == 0) return;
    // A frame still showing a clipboard slide's picture would point at freed memory.
    ClearClipboard();
    TFrameList& frames = line->FrameList();
    for (int i = 0; i < frames.Count(); ++i) {
        TFrame* frame = frames.GetFrame(i);
        // Frame i and slide i are the same entry of the show. The count test covers a timeline
        // that has more frames than the container has slides.
        if (!frame->Select() || i >= SlideContainer->Count()) continue;
        auto* copy = new TSlide();
        copy->Copy(SlideContainer->GetItems(i), true, true, false);
        ClipboardSlides.push_back(copy);
    }
}

// Inserts the clipboard slides after the selected frame or transition cell, or at the end when
// neither is selected. The clipboard is not emptied, so the same slides can be pasted again.
void TActionsProject::PasteClipboardSlide() {
    TTimeLineV21* line = timeLine();
    TActionsStoryBoard* board = storyBoard();
    if (ClipboardSlides.empty() || !line || !board || !SlideContainer) return;
    const int selected = SelectedFrameIndex(line);
    const int base = selected >= 0 ? selected : line->EffectIndex();
    const bool append = base < 0;
    // With frame 2 selected and three slides in the clipboard, they go to 3, 4 and 5, because
    // insertAt moves on after each one. Without a selection it stays -1, which means append on
    // every round.
    int insertAt = append ? -1 : base + 1;
    // Taken after the early returns, so a paste that cannot happen leaves no undo record, and
    // before the loop, so the whole paste is undone as one step.
    TUndoStep step(this);
    {
        ProjectHost::TShownPairScope pair;
        for (TSlide* source : ClipboardSlides) {
            // A null result ends the paste; slides inserted up to that point stay and still get
            // the refreshes below.
            TSlide* slide = board->NewSlide(source, insertAt);
            if (!slide) break;
            for (TLayer* layer : slide->Layers())
                if (auto* image = dynamic_cast<TVeyLayerImage*>(layer)) {
                    // The crop file name is brought up to date before the texture is loaded for
                    // the new slide's layer.
                    if (image->EffectsAndCropData) image->EffectsAndCropData->UpdateCropFileName();
                    image->UpdateTexture(SlideContainer.get(), false, false);
                }
            // The position is asked from the container instead of assumed, so that the frame lands
            // at the same index as its slide.
            const int index = SlideContainer->IndexOf(slide);
            // The reused placeholder already stands at 0 and has no frame yet.
            insertFrameFor(slide, append ? -1 : index);
            if (!append) ++insertAt;
        }
        // Leaves the timeline with a selection: the frame the paste started from, or the first one
        // after an append.
        if (line->IsSelect() == 0 && line->FrameList().Count() > 0)
            line->SelectFrame(base >= 0 ? base : 0, false, true);
    }
    ProjectHost::SetUpdateSlides();
    refreshAfterSlides();
}

// Copies one slide to the place right behind it, going through a temporary slide and leaving the
// clipboard untouched. With a transition cell selected, the slide of that index is doubled.
void TActionsProject::DoublicateSlide() {
    TActionsStoryBoard* board = storyBoard();
    const int index = selectedOrEffectIndex();
    if (!board || !SlideContainer || index < 0 || index >= SlideContainer->Count()) return;
    TUndoStep step(this);
    TSlide temporary;
    {
        ProjectHost::TShownPairScope pair;
        temporary.Copy(SlideContainer->GetItems(index), true, true, true);
        // Slide and frame must both go in at index + 1; a frame without its slide would shift the
        // pairing of all later entries, so none is added when NewSlide gives null.
        if (TSlide* slide = board->NewSlide(&temporary, index + 1)) insertFrameFor(slide, index + 1);
        if (TTimeLineV21* line = timeLine()) line->Resize();
        ProjectHost::SetUpdateSlides();
    }
    board->UpdateAttachSlides(false);
    if (PageRefreshes().UpdateVolumeMaps) PageRefreshes().UpdateVolumeMaps();
}

// Must run after changes to the selection, the frames or the clipboard, since the items do not
// follow these by themselves. Everything is disabled while the main panel is hidden.
void TActionsProject::UpdateClipboardItems() {
    TTimeLineV21* line = timeLine();
    const bool visible = mainPanelVisible();
    const bool hasFrames = line && line->FrameList().Count() > 0;
    // An empty show with a filled clipboard still needs the edit menu, because paste is possible
    // there.
    for (QAction* item : ItemEditMenu)
        item->setEnabled(visible && (hasFrames || !ClipboardSlides.empty()));
    const bool frameSelected = line && line->IsSelect() > 0;
    const bool anySelected = SelectedFrameIndex(line) >= 0 || (line && line->EffectIndex() >= 0);
    // Copy, cut and double need a selected frame; a selected transition cell alone is not enough.
    // Paste depends on the clipboard only.
    const bool copyEnabled = visible && frameSelected && anySelected;
    for (int i = 0; i < 3; ++i) {
        ItemCopySlide[i]->setEnabled(copyEnabled);
        ItemCutSlide[i]->setEnabled(copyEnabled);
        ItemDoubleSlide[i]->setEnabled(copyEnabled);
        ItemPasteSlide[i]->setEnabled(visible && !ClipboardSlides.empty());
    }
}

// ---- undo and redo ---------------------------------------------------------------

void TActionsProject::UpdateHistoryItems() {
    const bool visible = mainPanelVisible();
    const bool undo = canUndo(), redo = canRedo();
    const bool onboarding = IsOnboardingOpen && IsOnboardingOpen();
    ItemUndo1->setEnabled(visible && undo);
    ItemRedo1->setEnabled(visible && redo);
    for (int i = 0; i < 5; ++i) {
        ButtonTimeLineUndo[i]->setEnabled((undo && visible) || onboarding);
        ButtonTimeLineRedo[i]->setEnabled((redo && visible) || onboarding);
    }
}

// ---- animation -------------------------------------------------------------------

void TActionsProject::ClearAnimation() {
    TTimeLineV21* line = timeLine();
    if (!line || !SlideContainer) return;
    std::vector<TSlide*> slides;
    // Works on the selected slides; an empty selection ends the command before the user is asked
    // anything.
    if (TActionsStoryBoard* board = storyBoard()) board->GetSelectedSlides(slides);
    const int n = int(slides.size());
    if (n == 0) return;
    const QString question = n == 1 ? MSG_QUE_CLEAR_ANIMATION_1 : MSG_QUE_CLEAR_ANIMATION_2;
    if (Prompts.MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The undo record comes after the user's consent and before the first change. Being declared
    // ahead of the scene lock, the step also ends after the lock is released.
    TUndoStep step(this);
    TSceneLockScope lock;
    for (TSlide* slide : slides) {
        // The user's pictures: the first layer of each file outside the
        // program's and the application's own content.
        QStringList names;
        std::vector<TLayer*> userLayers;
        for (TLayer* layer : slide->Layers()) {
            // Lower case makes the comparison ignore case, so a file used by several layers counts
            // as one picture and its first layer stands for it.
            const QString file = ProjectHost::UserPictureFile(layer).toLower();
            if (file.isEmpty() || names.contains(file)) continue;
            names << file;
            if (!ProjectHost::IsUserMediaPath(file)) continue;
            userLayers.push_back(layer);
        }
        for (TLayer* layer : slide->Layers()) {
            // Deletes at index 1 until one key frame is left: with four, three deletions keep the
            // frame at 0. A layer without key frames is left alone.
            while (layer->mKeyFrames.Count() > 1)
                layer->mKeyFrames.Delete(1);
            // Only slides with an applied effect get their remaining key frame reset and their
            // masks released; on others the first key frame keeps its values.
            if (slide->mIsEffectApply) {
                if (layer->mKeyFrames.Count() > 0) layer->mKeyFrames.GetItems(0)->Assign(nullptr);
                if (auto* image = dynamic_cast<TLayerImage*>(layer); image && image->mMaskId.valid()) {
                    // The mask has a texture in each of two container groups, and either group may
                    // be absent.
                    for (int gpu : {1, 0})
                        if (TextureContainerGroups[size_t(gpu)])
                            TextureContainerGroups[size_t(gpu)]->Release(image->mMaskId[gpu]);
                    // The ids are dropped once released, so that the layer no longer refers to the
                    // textures and they cannot be released a second time.
                    image->mMaskId.invalidate();
                }
            }
            if (auto* image = dynamic_cast<TVeyLayerImage*>(layer); image && image->EffectsAndCropData) {
                image->EffectsAndCropData->EffectsData.clear();
                image->EffectsAndCropData->EffectsQtData.clear();
                image->EffectsAndCropData->FramesData.clear();
                image->EffectsAndCropData->ClearCrop();
            }
            // Rebuilt last, after the key frames and the crop have changed.
            layer->createGeometry(false);
        }
        // PreviewSlidesEvent renders only slides with this mark, so the thumbnail stays old
        // without it.
        slide->Modified = true;
        // The applied effect is taken off only when one user picture can be singled out. With none
        // or with several, the slide keeps its effect flag although its key frames and crops were
        // already reset.
        if (slide->mIsEffectApply && userLayers.size() == 1) {
            TLayer* user = userLayers.front();
            for (TLayer* layer : slide->Layers()) {
                if (layer == user) continue;
                if (auto* background = dynamic_cast<TVeyLayerBackground*>(layer)) {
                    background->BackgroundData->Assign(Settings->DefaultBackgroundData.get());
                    background->UpdateTexture(SlideContainer.get(), true);
                } else if (auto* video = dynamic_cast<TVeyLayerVideoBackground*>(layer)) {
                    // A background already showing the default video is not loaded again; case is
                    // ignored in the comparison.
                    if (video->VideoFileName.compare(Settings->DefaultBackgroundDataVideo,
                                                     Qt::CaseInsensitive) != 0)
                        video->ReplaceVideo(Settings->DefaultBackgroundDataVideo, true, true);
                } else {
                    slide->DeleteLayer(layer);
                }
            }
            if (auto* image = dynamic_cast<TVeyLayerImage*>(user)) {
                if (image->EffectsAndCropData) image->EffectsAndCropData->UpdateCropFileName();
                image->UpdateTexture(SlideContainer.get(), true, true);
            }
            ProjectHost::FitLayerToScreen(user);
            slide->mIsEffectApply = false;
        }
    }
}

// Changes the slide only: no undo record and no refresh, which are left to the caller.
void TActionsProject::ApplyDefaultAnimation(TSlide* Slide) {
    if (!Slide) return;
    const auto mode = TRynEasingMode(Settings->DefaultAnimationMode);
    for (TLayer* layer : Slide->Layers()) {
        // The easing mode is held both by the layer's animation as a whole and by each animated
        // value, so both are set to keep them in agreement.
        layer->mKeyFrames.animation.mMode = mode;
        for (TAnimationValue& value : layer->mKeyFrames.KeyFrameValue)
            value.mMode = mode;
    }
}

// ---- aspect and placement --------------------------------------------------------

void TActionsProject::ShowSelectProportions() {
    // Stays -1 if the dialog sets nothing, which fails the knownPress test below and leaves the
    // show as it is.
    int pressed = -1;
    const bool ok = Prompts.SelectProportions && Prompts.SelectProportions(pressed);
    if (ok && SlideContainer) {
        const int current = SlideContainer->GetAspectType();
        const bool known = current == 0 || current == 2 || current == 6 || current == 7;
        const bool knownPress = pressed == 0 || pressed == 2 || pressed == 6 || pressed == 7;
        // Acts only on a real change between the four known types. Picking the current aspect
        // again makes no undo record and does not mark the project modified.
        if (known && knownPress && pressed != current) {
            TUndoStep step(this);
            SlideContainer->SetAspect(pressed);
            if (TActionsStoryBoard* board = storyBoard()) board->UpdateRatio();
            RefreshSlidesForAspect(SlideContainer.get());
            if (TTimeLineV21* line = timeLine()) line->InvalidateComponent(false);
            ProjectHost::MainFormOnResize();
            IsModified = true;
            // Reads the aspect back from the container, so it has to come after SetAspect.
            UpdateProportions();
            ProjectHost::RenderOneFrameAndWait();
            // The progress dialog is shown from three slides on; one or two are rendered under the
            // hourglass.
            if (SlideContainer->Count() > 0 && timeLine() && timeLine()->FrameList().Count() > 0)
                UpdatePreviewSlides(SlideContainer->Count() > 2);
        }
    }
    QStringList values{ok ? QStringLiteral("Save") : QStringLiteral("Cancel")};
    // Read after the change, so the event reports the aspect now in force. A cancelled dialog is
    // reported too, without an aspect.
    const int type = SlideContainer ? SlideContainer->GetAspectType() : -1;
    if (ok && type == 2) values << QStringLiteral("16:9");
    if (ok && type == 0) values << QStringLiteral("4:3");
    TrackingAPI->SendEvent(QStringLiteral("EdAspectRatio"), values);
}

void TActionsProject::UpdateProportions() {
    if (!MainForm || !MainForm->ButtonProportions || !SlideContainer) return;
    MainForm->ButtonProportions->setProperty("ImageIndex",
                                             ProportionsPictureIndex(SlideContainer->GetAspectType()));
}

void TActionsProject::ShowFormFitPhotosMode() {
    // The dialog works on a copy, so cancelling leaves the stored mode untouched.
    TFitPhotosMode mode = FitPhotosMode;
    bool applyToAll = false;
    if (!Prompts.FitPhotosMode || !Prompts.FitPhotosMode(mode, applyToAll)) return;
    // Kept even when it is not applied to all slides; only the hooks below change existing ones.
    FitPhotosMode = mode;
    if (!applyToAll) return;
    TPageRefreshes& pages = PageRefreshes();
    if (mode == fpmFit) {
        if (pages.FitSlides) pages.FitSlides(true);
    } else if (pages.StretchSlides) {
        // The second argument is true for horizontal-only stretching and false for any other mode
        // that is not fpmFit.
        pages.StretchSlides(true, mode == fmpStretchOnlyHorz);
    }
}

// ---- previews --------------------------------------------------------------------

void TActionsProject::GetPreviewSlide(int Index, TBitmap32* DstBitmap32) {
    if (!SlideContainer || !DstBitmap32 || Index < 0 || Index >= SlideContainer->Count()) return;
    TRenderThread* thread = ProjectHost::RenderThread();
    const double oldTime = ContextTimers[0] ? ContextTimers[0]->Get() : 0;
    TUpdatesLock updates;
    TBitmap32 bitmap;
    try {
        SlideContainer->updateSlideTime();
        renderSlideMiddle(thread, Index, bitmap);
        // The first slide's first frame may come before its textures.
        if (Index == 0) renderSlideMiddle(thread, Index, bitmap);
        // The caller's bitmap is touched only once a picture exists.
        if (!bitmap.Empty()) {
            ReduceLargePreview(bitmap);
            DstBitmap32->Assign(bitmap);
        }
    } catch (...) {
        // The scene clock belongs to the player as well, so it goes back to its old time before
        // the error travels on.
        if (ContextTimers[0]) ContextTimers[0]->SetTime(oldTime);
        throw;
    }
    if (ContextTimers[0]) ContextTimers[0]->SetTime(oldTime);
    // Renders the scene at the restored time, so that the thread's last frame is not the
    // preview's.
    ProjectHost::RenderOneFrameAndWait();
}

void TActionsProject::PreviewSlidesEvent(TFormProgress* Sender) {
    if (!SlideContainer) return;
    TRenderThread* thread = ProjectHost::RenderThread();
    TTimeLineV21* line = timeLine();
    const double oldTime = ContextTimers[0] ? ContextTimers[0]->Get() : 0;
    // Declared before the updates lock and therefore destroyed after it: the timeline is asked to
    // repaint once the window paints again, also when an error ends the loop.
    struct TEnd {
        TFormProgress* Sender;
        TTimeLineV21* Line;
        ~TEnd() {
            if (Line) Line->InvalidateComponent(false);
        }
    } end{Sender, line};
    TUpdatesLock updates;
    SlideContainer->updateSlideTime();
    const int count = SlideContainer->Count();
    for (int i = 0; i < count; ++i) {
        if (Sender) {
            // Counts slides passed, rendered or not. With 8 slides the first gives 12.5, rounded
            // to 13, and the last gives 100.
            Sender->SetPosition(int(std::lround((i + 1) * 100.0 / count)));
            // Lets the dialog repaint at slides 0, 4, 8 and so on; doing it for each slide would
            // slow the run.
            if (i % 4 == 0) QCoreApplication::processEvents();
        }
        TSlide* slide = SlideContainer->GetItems(i);
        if (!slide->Modified) continue;
        slide->Modified = false;
        TBitmap32 bitmap;
        renderSlideMiddle(thread, i, bitmap);
        if (bitmap.Empty()) {
            // A slide that rendered nothing gets an opaque black thumbnail, so its preview is
            // never left empty.
            bitmap.SetSize(kSlidePreviewWidth, kSlidePreviewHeight);
            bitmap.Clear(TColor32(0xFF000000));
        } else {
            fitInto(bitmap, kSlidePreviewWidth, kSlidePreviewHeight);
        }
        if (!slide->PreviewBitmap32) slide->PreviewBitmap32 = std::make_unique<TBitmap32>();
        slide->PreviewBitmap32->Assign(bitmap);
        // The bitmap may have just been created, so the frame's borrowed pointer is set again.
        if (line)
            if (TFrame* frame = line->FrameList().GetFrame(i))
                frame->PreviewData = slide->PreviewBitmap32.get();
    }
    if (ContextTimers[0]) ContextTimers[0]->SetTime(oldTime);
    ProjectHost::RenderOneFrameAndWait();
    // Closes the dialog with the value that UpdatePreviewSlides takes as success.
    if (Sender) Sender->SetModalResult(1);
}

bool TActionsProject::UpdatePreviewSlides(bool ShowDialog) {
    ProjectHost::PauseIfPlaying();
    // Held until the function returns, which covers the whole run of the dialog.
    TSwapOff swap(ProjectHost::RenderThread());
    if (ShowDialog) {
        TFormProgress dialog(QApplication::activeWindow());
        dialog.setWindowTitle(CAPTION_UPDATE_PREVIEWS);
        if (dialog.LabelTitle) dialog.LabelTitle->setText(CAPTION_UPDATE_PREVIEWS);
        // The job has no way to stop midway, so cancelling is not offered.
        if (dialog.ButtonCancel) dialog.ButtonCancel->setEnabled(false);
        dialog.OnProgressEvent = [this](TFormProgress* Sender) { PreviewSlidesEvent(Sender); };
        return dialog.exec() == 1;
    }
    TWaitCursor cursor;
    PreviewSlidesEvent(nullptr);
    return true;
}
