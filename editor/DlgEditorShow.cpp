// The slide editor window's life on GPU context 1: showing (its clock and
// render thread), the close question, hiding (the scene handed back to
// context 0), painting and resizing, and the leaving slide's thumbnail.
#include "DlgEditor.h"
#include "FrameWavePaintData.h"

#include "FormUtils.h"
#include "GeometryContainer.h"
#include "HostWindowLink.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "PanelFrameSink.h"
#include "QzSpinEdit.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {

// How long the hand-over back to context 0 waits for the editor's render
// thread to drop its geometry and its textures.
constexpr int kHandOverWaitMs = 2000;

void logInfo(const QString& text) {
    if (AppLog) AppLog->LogI(text);
}

// Runs Action on the scene's current slide, if any, under the scene lock.
template <typename F> void withCurrentSlide(F&& Action) {
    if (!SlideContainer) return;
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    if (TSlide* slide = SlideContainer->getCurrentSlide()) Action(*slide);
}

} // namespace

int64_t TFormEditor::FramesToPanel() const {
    return FSink ? FSink->mFrames.load() : 0;
}

void TFormEditor::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    SetCurrentSlideEditor(this);
    FormShow();
}

void TFormEditor::hideEvent(QHideEvent* Event) {
    QDialog::hideEvent(Event);
    // A window that is only minimised keeps its preview.
    if (!isMinimized()) {
        // The windows this one covered draw themselves now: a screen that
        // does not keep covered pixels shows the editor's last picture in
        // them until they do, and the hand-over below and the opener's work
        // after it take a while without drawing.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != this && window->isVisible() && !window->isMinimized()) window->repaint();
        FormHide();
        if (CurrentSlideEditor() == this) SetCurrentSlideEditor(nullptr);
    }
}

void TFormEditor::closeEvent(QCloseEvent* Event) {
    // The close box: the question decides, and CloseWith ends the dialog.
    Event->ignore();
    CloseWith(erClosed);
}

void TFormEditor::reject() {
    CloseWith(erClosed);
}

void TFormEditor::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    FormResize();
}

void TFormEditor::FormShow() {
    if (RenderThread) return;
    CenterFormOver(this, Host && Host->MainWindow() ? Host->MainWindow() : parentWidget());
    logInfo(QStringLiteral("DlgEditor - FormShowBegin"));
    mRestore = true;
    ContextTimers[1] = std::make_unique<TMyTimer>();
    ContextTimers[1]->Stop();

    FSink = std::make_unique<TPanelFrameSink>(PanelPlayer);
    RenderThread = std::make_unique<TRenderThread>(true, false);
    const QSize screen = PanelPlayer->screen() ? PanelPlayer->screen()->size() : QSize(1920, 1080);
    RenderThread->mScreenWidth = screen.width();
    RenderThread->mScreenHeight = screen.height();
    RenderThread->SetHwnd(FSink.get());
    const QColor colour = PanelPlayer->Color;
    RenderThread->setClearColor(
        {float(colour.red() / 255.0), float(colour.green() / 255.0), float(colour.blue() / 255.0)});
    logInfo(QStringLiteral("FormShow TEXTURES.canBind"));
    if (TextureContainerGroups[1]) TextureContainerGroups[1]->canBind();
    if (GeometryContainers[1]) GeometryContainers[1]->CanBind();
    RenderThread->setGpu(TGpu::Editor);
    if (SlideContainer) SlideContainer->setSelectedLayer(-1);
    if (PanelPlayer->width() > 0 && PanelPlayer->height() > 0)
        RenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());
    logInfo(QStringLiteral("FormShow RenderThread.Start"));
    RenderThread->Start();
    RenderThread->Stop();
    RenderThread->renderOneFrameAndStop();

    mSelectedLayer = -1;
    mSelectedUpdate = 1;
    mWasCreate = 1;
    FoundChangeVideoParams = DontShowAskVideoDuration = false;
    TSlide* slide = GetCurrentSlide();
    if (slide) {
        const bool was = UpdatingKeyFrame;
        UpdatingKeyFrame = true;
        EditDurationSlide->SetValue(slide->mTimeLength);
        EditDurationTransition->SetValue(slide->mAnimationLength);
        UpdatingKeyFrame = was;
        ContextTimers[1]->SetTime(slide->mBeginTime);
    }
    logInfo(QStringLiteral("FormShow Updates 1"));
    TimerOpenGLTimer();
    TimerOpenGL->start();
    logInfo(QStringLiteral("FormShow Updates 2"));
    BackgroundToComponents();
    AudioToComponents();
    KeyFrameArea.UpdateKeyFrameBrowser();
    KeyFrameArea.UpdateCameraModeControls(true);
    // The sound panel opens as it was left (never for a template).
    if (!IsEditTemplateMode && !OnlyPreviewMode && Tag(PanelWaveData) == 2)
        ShowEditorWavePaint(this, this, -1);
    IsModified = false;
    showSlideIndex();
    logInfo(QStringLiteral("DlgEditor - FormShowEnd"));
    LayerListArea.UpdatePreviewLayersState();
    KeyFrameArea.UpdateButtonsState();
}

bool TFormEditor::FormCloseQuery(int& ModalResult) {
    PauseAudioPreview();
    if (IsPlaying()) ButtonPlayClick(ButtonPlay);
    PanelPlayer->setFocus();
    if (OnlyPreviewMode || !IsModified || ModalResult != erClosed) return true;
    const QString question = !IsEditTemplateMode    ? MSG_QUE_SAVE_SLIDE
                             : IsTransitionTemplate ? MSG_QUE_SAVE_TRANSITION_TEMPLATE
                                                    : MSG_QUE_SAVE_SLIDE_TEMPLATE;
    switch (MessageBox(question, 35)) {
    case 6: // Yes: a save that was written closes the window itself
        SaveArea.ButtonSaveClick();
        return false;
    case 7: // No
        return true;
    default: // Cancel keeps the window
        return false;
    }
}

void TFormEditor::CloseWith(int ModalResult) {
    int result = ModalResult;
    if (!FormCloseQuery(result)) return;
    QDialog::done(result);
}

void TFormEditor::FormHide() {
    if (!RenderThread || FHiding) return;
    FHiding = true;
    FWasHidden = true;
    // The sound panel goes with the window; its open state stays in the tag.
    const int waveTag = Tag(PanelWaveData);
    FreeEditorWavePaint();
    PanelWaveData->setVisible(false);
    PanelSubPlayerBottom2->setVisible(!IsEditTemplateMode);
    SizePlayerBottom(*this);
    SetTag(PanelWaveData, waveTag);
    TimerOpenGL->stop();
    TimerPlayPreview->stop();
    TimerPreviewLayers->stop();
    RenderThread->CanPlayFrames();
    // The thread frees its GL objects in its upkeep; one without a context
    // has none to free and would never answer. Every wait is bounded: a
    // thread that does not answer in time is logged and the hand-over goes on.
    // The waits run pending events (a new show may replace the slides), so
    // the current slide is looked up afresh, under the lock, after each.
    const bool alive = RenderThread->Created() && !RenderThread->Finished();
    if (alive && GeometryContainers[1] && !GeometryContainers[1]->Release(kHandOverWaitMs))
        logInfo(QStringLiteral("DlgEditor - FormHide: geometry of context 1 not released in time"));
    withCurrentSlide([](TSlide& slide) { slide.ReleaseResources(1); });
    if (alive && TextureContainerGroups[1] && !TextureContainerGroups[1]->ReleaseAll(kHandOverWaitMs))
        logInfo(QStringLiteral("DlgEditor - FormHide: textures of context 1 not released in time"));
    if (TextureContainerGroups[0]) TextureContainerGroups[0]->canBind();
    withCurrentSlide([](TSlide& slide) { slide.CanAlocateResources(0); });

    if (RenderThread->Close()) {
        RenderThread->Terminate();
        RenderThread->WaitFor();
        RenderThread.reset();
    } else {
        // Freeing a thread that still draws the scene would pull the scene
        // from under it: it is left to the end of the process.
        logInfo(QStringLiteral("DlgEditor - FormHide: the render thread did not end in time"));
        RenderThread->SetHwnd(nullptr);
        (void)RenderThread.release();
    }
    FSink.reset();
    // A template's or an effect's opener removes its temporary slide and
    // restarts the main preview itself; a frame drawn before that would load
    // the slide's pictures and clips into the main preview for nothing.
    if (Host) Host->StartRenderAfterEditor(1, mRestore && !OnlyPreviewMode, !IsEditTemplateMode);
    ContextTimers[1].reset();
    AddArea.FreeLayerFrames();
    FHiding = false;
}

void TFormEditor::showSlideIndex() {
    const int index = SlideContainer ? SlideContainer->IndexOf(GetCurrentSlide()) : -1;
    QString text = FSlideIndexText;
    for (int value : {index + 1, SlideContainer ? SlideContainer->Count() : 0})
        if (const qsizetype at = text.indexOf(QLatin1String("%d")); at >= 0)
            text.replace(at, 2, QString::number(value));
    LabelIndexSlide->setText(text);
    fitSlideIndex();
}

// The counter stands left of the bar's buttons. The room is reckoned from
// what the buttons need, never from where they stand now: their places
// change with the counter shown or hidden, and only once the bar is laid
// out anew, so a rule read from them showed the counter every other time.
void TFormEditor::fitSlideIndex() {
    auto* bar = static_cast<QBoxLayout*>(PanelEditorBottom->layout());
    // As wide as the text with the show's count of digits in both numbers,
    // so that it keeps its width from slide to slide.
    const int count = SlideContainer ? std::max(1, SlideContainer->Count()) : 1;
    const QString nines(QString::number(count).size(), QLatin1Char('9'));
    const QString widest = QString(FSlideIndexText).replace(QLatin1String("%d"), nines);
    const QMargins inner = PanelIndexSlide->layout()->contentsMargins();
    const int counter =
        LabelIndexSlide->fontMetrics().horizontalAdvance(widest) + inner.left() + inner.right() + 2;
    PanelIndexSlide->setMinimumWidth(counter);
    // Some room is left between the counter's side and the buttons'.
    constexpr int kGap = 12;
    const QMargins outer = bar->contentsMargins();
    int need = outer.left() + outer.right() + counter + kGap;
    for (int i = 0; i < bar->count(); ++i) {
        QLayoutItem* item = bar->itemAt(i);
        QWidget* w = item->widget();
        if (!w || w == PanelIndexSlide || !w->isVisibleTo(PanelEditorBottom)) continue;
        need += item->sizeHint().width() + std::max(0, bar->spacing());
    }
    PanelIndexSlide->setVisible(need <= PanelEditorBottom->width() && !IsEditTemplateMode &&
                                !IsTransitionTemplate && !OnlyPreviewMode);
    // Laid out now, before the window is drawn again.
    bar->activate();
}

void TFormEditor::FormPaint() {
    if (RenderThread && RenderThread->isStopped() && PanelPlayer->IsFirstPaint())
        RenderThread->renderOneFrameAndStop();
}

void TFormEditor::FormResize() {
    if (RenderThread && PanelPlayer->width() > 0 && PanelPlayer->height() > 0)
        RenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());
}

void TFormEditor::SavePreviewToTimeLine() {
    try {
        TSlide* slide = GetCurrentSlide();
        if (!slide || !RenderThread || !SlideContainer) return;
        const int index = SlideContainer->IndexOf(slide);
        if (index < 0) return;
        TBitmap32 frame;
        RenderThread->saveFrame(&frame, true);
        slide->UseCamera = false;
        if (frame.Empty()) return;
        ResizeBitmap32(&frame, kSlidePreviewWidth, kSlidePreviewHeight, true);
        if (!slide->PreviewBitmap32) slide->PreviewBitmap32 = std::make_unique<TBitmap32>();
        slide->PreviewBitmap32->Assign(frame);
        if (Host && index < Host->TimeLineFrameCount()) Host->InvalidateTimeLine();
    } catch (...) {
        // The slide keeps its old thumbnail.
    }
}
