/*
 * Keeps the slides in SlideContainer and the frames of the timeline in step, so that frame i
 * stands for slide i while files, empty slides and tracks are added, removed or retimed. A batch
 * of files goes from AddImages or InsertImages through runImagesJob to a job method, which makes a
 * slide, its layer, its frame and its preview, then retimes the show and seeks. Slides count in
 * seconds and hold the preview bitmaps; frames count in milliseconds and point at slide and
 * bitmap, so they are refilled when a slide changes. FirstSlideEmpty marks a lone placeholder
 * slide without a frame, which the next new slide fills. The batch jobs stop rendering before they
 * touch the slides, and timing is redone before a seek reads it.
 */
#include "ActionsStoryBoard.h"

#include "ActionsMusic.h"
#include "ActionsProject.h"
#include "ActionsTrackingVey.h"
#include "BassPlaylist.h"
#include "CommonUtils.h"
#include "DlgProgress.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "PosBar.h"
#include "ProjectHost.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"
#include "VeyFilesUtils.h"
#include "VeyLabelTime.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

// Null while there is no main window or no project; callers then fall back to values of their own,
// as NewSlide does with 7 s and 2 s.
TSlideShowSettings* settings() {
    TActionsProject* p = StoryBoardProject::project();
    return p ? p->Settings.get() : nullptr;
}

TFitPhotosMode fitMode() {
    TActionsProject* p = StoryBoardProject::project();
    return p ? p->FitPhotosMode : fpmFit;
}

int32_t ms(double Seconds) {
    return RoundInt(Seconds * 1000.0);
}

// Undo recording locked, the host's add flag and screen updates held for
// one add or insert; put back on every way out.
class TAddScope {
public:
    // mStep is built before the flag is set and, as a member, destroyed after the destructor body,
    // so the undo step outlasts the hold on the form.
    TAddScope() : mStep(StoryBoardProject::project()) {
        if (MainForm) {
            MainForm->LockMainFormFlag = true;
            MainForm->setUpdatesEnabled(false);
        }
    }
    // The flag is cleared, not put back to an earlier value, so an inner scope would end the hold
    // of an outer one. AddImages and InsertImages turn down a call while the flag is set.
    ~TAddScope() {
        if (MainForm) {
            MainForm->LockMainFormFlag = false;
            MainForm->setUpdatesEnabled(true);
        }
    }

private:
    TUndoStep mStep;
};

// The tests run from the exact sender to the general one: an action whose object name contains
// "Popup" must be caught before the QAction cast, which would count it as the main menu. A null
// sender, as AddImage passes, counts nothing.
void trackAddSource(QObject* Sender, TTimeLineV21* TimeLine) {
    if (!ActionsTracking || !Sender) return;
    if (Sender == MainForm)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseExplorer"));
    else if (Sender == TimeLine)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseTimeLineDblClick"));
    else if (Sender->objectName().contains(QLatin1String("Popup")))
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UsePopupMenu"));
    else if (qobject_cast<QAction*>(Sender))
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseMainMenu"));
}

} // namespace

TActionsProject* StoryBoardProject::project() {
    return MainForm ? MainForm->ActionsProject : nullptr;
}

void StoryBoardProject::markModified() {
    if (TActionsProject* p = StoryBoardProject::project()) p->IsModified = true;
}

// A prompt set on the project takes the place of the standard message box, so code here that talks
// to the user goes through this method.
int StoryBoardProject::showMessage(const QString& Text, int Flags) {
    TActionsProject* p = StoryBoardProject::project();
    return p && p->Prompts.MessageBox ? p->Prompts.MessageBox(Text, Flags) : ShowMessageBox(Text, Flags);
}

// Built on the first call and shared from then on. Its entries may be unset, so test one before
// calling it.
TTransitionCatalogue& TransitionCatalogue() {
    static TTransitionCatalogue catalogue;
    return catalogue;
}

// One shared set of hooks into the pages. A page that has not set its hook is passed over, which
// is why callers test before each call.
TPageRefreshes& PageRefreshes() {
    static TPageRefreshes refreshes;
    return refreshes;
}

// Gives -1 when there is no timeline, no current frame, the frame is not selected, or its effect
// is selected in place of the frame itself. Callers read -1 as no slide selected.
int SelectedFrameIndex(TTimeLineV21* TimeLine) {
    if (!TimeLine) return -1;
    const int index = TimeLine->FrameIndex();
    const TFrame* frame = TimeLine->FrameList().GetFrame(index);
    return frame && frame->Select() && !frame->SelectEffect() ? index : -1;
}

// Keeps a long list from swelling the message box: 765 characters pass unchanged, while 766 or
// more are cut to 765 plus three dots, 768 in all.
QString TrimNotAddedList(const QString& List) {
    if (List.size() <= 765) return List;
    return List.left(765) + QStringLiteral("...");
}

void StoryBoardRatioOf(int AspectType, double Aspect, int& X, int& Y) {
    switch (AspectType) {
    case 0:
        X = 4, Y = 3;
        break;
    case 2:
        X = 16, Y = 9;
        break;
    case 6:
        X = 1, Y = 1;
        break;
    case 7:
        X = 9, Y = 16;
        break;
    default:
        // Other types turn the aspect into a ratio over 40: an aspect of 1.85 gives 74:40. The
        // lower bound of 1 keeps the width of the ratio above zero for a very small aspect.
        X = std::max(1, RoundInt(Aspect * 40));
        Y = 40;
        break;
    }
}

int CountVideoFiles(const QStringList& Files) {
    return int(std::count_if(Files.begin(), Files.end(), [](const QString& f) { return IsVideoFile(f); }));
}

void DrawFramePreview(TTimeLineV21* TimeLine, TSlide* Slide, int FrameIndex, TFitPhotosMode Mode,
                      TSlideShowSettings* Settings, const QString& FileName) {
    // An empty FileName, or a file that loads to an empty picture, leaves the show's background
    // alone, or black when there are no settings.
    if (!TimeLine || !Slide) return;
    TFrame* frame = TimeLine->FrameList().GetFrame(FrameIndex);
    if (!frame) return;
    const QPoint ratio = TimeLine->StoryBoardRatio();
    const int height = 88;
    // The height is fixed and the width follows the storyboard ratio: 16:9 gives 16 / 9 * 88 = 156
    // pixels, 4:3 gives 117. The inner bound avoids a division by zero, the outer one a bitmap
    // without width.
    const int width = std::max(1, RoundInt(double(ratio.x()) / std::max(1, ratio.y()) * height));
    auto preview = std::make_unique<TBitmap32>();
    preview->SetSize(width, height);
    preview->Clear(TColor32(0xFF000000));
    preview->SetResampler(std::make_unique<TDraftResampler>());
    if (Settings) Settings->DrawBackgroundToBitmap(preview.get());
    if (!FileName.isEmpty()) {
        TBitmap32 picture;
        if (IsVideoFile(FileName)) {
            int64_t duration = 0;
            GetVideoFrameThumbnail32(true, FileName, 150, duration, &picture);
        } else {
            LoadPictureToBitmap32(&picture, FileName, 150, 150);
        }
        if (!picture.Empty()) {
            const TRect bounds = Rect(0, 0, width, height);
            // Cover fills the preview and lets the picture overhang; fit shows the whole picture
            // inside it. With fmpStretchOnlyHorz a 150 x 100 picture covers, while a 100 x 150 one
            // is fitted.
            const bool cover =
                Mode == fmpStretch || (Mode == fmpStretchOnlyHorz && picture.Width() >= picture.Height());
            const TRect target = cover ? GetCoverRect(bounds, picture.Width(), picture.Height())
                                       : GetFitRect(bounds, picture.Width(), picture.Height());
            picture.SetResampler(std::make_unique<TDraftResampler>());
            picture.DrawMode = dmOpaque;
            picture.DrawTo(*preview, target);
        }
    }
    // The slide holds the bitmap and the frame just points at it. Replacing the slide's bitmap
    // ends the life of the one it held, so the frame's pointer has to be renewed in the same
    // breath.
    Slide->PreviewBitmap32 = std::move(preview);
    frame->PreviewData = Slide->PreviewBitmap32.get();
}

// ---- the controller ----------------------------------------------------------------

TActionsStoryBoard::TActionsStoryBoard(TTimeLineV21* TimeLine)
    : RandomGenerator(unsigned(std::chrono::steady_clock::now().time_since_epoch().count())),
      TimeLine(TimeLine) {
    // Does nothing unless both the timeline and SlideContainer exist; the timeline then keeps the
    // ratio it has.
    UpdateRatio();
}

TActionsStoryBoard::~TActionsStoryBoard() = default;

void TActionsStoryBoard::refreshButtons() {
    TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserUpdateButtons) pages.BrowserUpdateButtons();
    if (pages.BrowserUpdateAddedImage) pages.BrowserUpdateAddedImage();
    if (pages.EffectsUpdateButtons) pages.EffectsUpdateButtons();
    if (pages.TransitionsUpdateButtons) pages.TransitionsUpdateButtons();
}

// Copies one way, from slide to frame, with seconds turned into milliseconds: 7.0 becomes 7000.
// Call it after the slide has its final length and layers, since later changes to the slide do not
// reach the frame by themselves.
void TActionsStoryBoard::fillFrame(TFrame* Frame, TSlide* Slide) const {
    Frame->DataPointer = Slide;
    Frame->Duration = ms(Slide->mTimeLength);
    Frame->EffectDuration = ms(Slide->mAnimationLength);
    // Both stay at -1 when the catalogue has no lookup set.
    Frame->EffectGroup = Frame->EffectIndex = -1;
    if (TransitionCatalogue().FindGroupTransition)
        TransitionCatalogue().FindGroupTransition(0, Slide, Frame->EffectGroup, Frame->EffectIndex);
    // The icon shows when the slide has a transition track with something in it; the null tests
    // must come first because a slide may have no audio parameters or no such track.
    Frame->EffectIconShow = Slide->AudioParams && Slide->AudioParams->TransitionTrack &&
                            !Slide->AudioParams->TransitionTrack->IsEmpty();
    // A borrowed pointer, null until a preview is drawn; DrawFramePreview sets it again after
    // swapping the bitmap.
    Frame->PreviewData = Slide->PreviewBitmap32.get();
}

// ---- new slides --------------------------------------------------------------------

TSlide* TActionsStoryBoard::placeSlide(int InsertIndex, const std::function<void(TSlide*, bool)>& Fill) {
    // The list and the slide change in one hold of the scene lock: a paused
    // render thread may still run its frame upkeep.
    std::lock_guard hold(SlideContainer->lock());
    // The placeholder is filled in place, so InsertIndex plays no part here and the count stays at
    // 1. The flag goes down at once, which is why callers that need to know about the placeholder
    // read it beforehand.
    if (SlideContainer->Count() == 1 && FirstSlideEmpty) {
        TSlide* placeholder = SlideContainer->GetItems(0);
        FirstSlideEmpty = false;
        Fill(placeholder, true);
        return placeholder;
    }
    // The unique_ptr holds the slide while Fill runs, so a throw there frees it before the list
    // has seen it.
    auto made = std::make_unique<TSlide>();
    Fill(made.get(), false);
    TSlide* slide = made.release();
    // A negative index, or one at or past the end, appends: with 5 slides both -1 and 5 add at the
    // end, and 2 puts the slide before the third.
    if (InsertIndex < 0 || InsertIndex >= SlideContainer->Count())
        SlideContainer->AddSlide(slide);
    else
        SlideContainer->InsertSlide(InsertIndex, slide);
    return slide;
}

TSlide* TActionsStoryBoard::NewSlide(int InsertIndex, bool EditTemplateMode, int DefaultAnimation) {
    (void)EditTemplateMode;
    if (!SlideContainer) return nullptr;
    TSlideShowSettings* st = settings();
    // With these fallbacks an ordinary slide lasts 7 s and one that fills the placeholder 7 - 2 =
    // 5 s.
    const double length = st ? st->DefaultTimeLength : 7.0;
    const double transition = st ? st->DefaultAnimationLength : 2.0;
    TSlide* slide = placeSlide(InsertIndex, [&](TSlide* Slide, bool Placeholder) {
        // The first slide is shorter by the transition that no slide enters it with.
        Slide->mTimeLength = Placeholder ? length - transition : length;
        Slide->mAnimationLength = transition;
    });
    // The background goes in here, before a caller adds the file's layer, so a slide whose file
    // fails still has something to show.
    if (st) ProjectHost::AddBackgroundLayer(slide, st);
    // saNum, one past the last transition, asks for a random one. Other values are held to 0 up to
    // saNum - 1, so -1 gives the first transition.
    if (DefaultAnimation != saNum)
        slide->mAnimation = TSlideAnimation(std::clamp(DefaultAnimation, 0, int(saNum) - 1));
    else if (TransitionCatalogue().SetRandomTransition)
        TransitionCatalogue().SetRandomTransition(slide, -1);
    StoryBoardProject::markModified();
    return slide;
}

TSlide* TActionsStoryBoard::NewSlide(TSlide* Slide, int InsertIndex) {
    // Adds the copy to the slide list and makes no frame for it. The timeline catches up through
    // UpdateAttachSlides, which matches frames to slides by index.
    if (!SlideContainer || !Slide) return nullptr;
    TSlide* slide =
        placeSlide(InsertIndex, [Slide](TSlide* Target, bool) { Target->Copy(Slide, true, true, true); });
    StoryBoardProject::markModified();
    return slide;
}

// ---- adding and inserting files ----------------------------------------------------

bool TActionsStoryBoard::AddImage(const QString& FileName) {
    if (!QFileInfo::exists(FileName)) return false;
    // The null sender leaves the usage count alone and saNum picks a random transition. True means
    // that the job ran, not that the file became a layer.
    return AddImages(QStringList{FileName}, nullptr, saNum);
}

bool TActionsStoryBoard::InsertImage(int Index, const QString& FileName) {
    if (!QFileInfo::exists(FileName)) return false;
    return InsertImages(Index, QStringList{FileName}, nullptr);
}

TSlide* TActionsStoryBoard::makeLayersForFile(TSlide* Slide, const QString& FileName, bool& MadeLayer) {
    // Cleared first, so a throw from AddMediaLayer reaches the caller as false and the preview can
    // leave the file out.
    MadeLayer = false;
    try {
        bool isVideo = false;
        TLayer* layer = ProjectHost::AddMediaLayer(Slide, FileName, fitMode(), settings(), isVideo);
        MadeLayer = layer != nullptr;
        if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer)) {
            // A clip longer than the slide lengthens it.
            if (video->mLength > Slide->mTimeLength) Slide->mTimeLength = video->mLength;
        } else if (layer && ActionsTracking) {
            ActionsTracking->AddImageSize(int(layer->mWidth), int(layer->mHeight));
        }
    } catch (...) {
        // A file that cannot become a layer still gives a slide with its background.
    }
    return Slide;
}

bool TActionsStoryBoard::runImagesJob(const QStringList& Files, int DataInt, QWidget* Owner,
                                      void (TActionsStoryBoard::*Job)(TFormProgress*)) {
    // DataInt means what the job makes of it: the default transition when adding, the insert index
    // when inserting. The file list travels in JobFiles because the job receives nothing but the
    // progress form.
    const int framesBefore = TimeLine ? TimeLine->FrameList().Count() : 0;
    {
        // The inner block ends the dialog and then the hold on the form before UpdateAttachSlides
        // runs below.
        TAddScope scope;
        TFormProgress dialog(Owner);
        JobFiles = Files;
        dialog.DataInt = DataInt;
        dialog.OnProgressEvent = [this, Job](TFormProgress* Sender) { (this->*Job)(Sender); };
        // The limit matches the count > 2 test in both jobs: with one or two files they neither
        // pump messages nor move the progress bar, as no dialog is on screen.
        if (Files.size() < 3) {
            // A few files run at once, without the dialog.
            const bool wait = CountVideoFiles(Files) > 0;
            // Qt stacks override cursors, so this one needs exactly one restore, on the normal way
            // out and on a throw alike.
            if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
            try {
                (this->*Job)(&dialog);
            } catch (...) {
                if (wait) QApplication::restoreOverrideCursor();
                JobFiles.clear();
                throw;
            }
            if (wait) QApplication::restoreOverrideCursor();
        } else {
            dialog.exec();
        }
        JobFiles.clear();
        // The preview is hidden when the number of frames changed, so a batch in which no file was
        // found leaves it as it was.
        if (TimeLine && TimeLine->FrameList().Count() != framesBefore &&
            PageRefreshes().BrowserHideImagePreview)
            PageRefreshes().BrowserHideImagePreview();
        refreshButtons();
        if (PageRefreshes().UpdateVolumeMaps) PageRefreshes().UpdateVolumeMaps();
    }
    // Fills each frame again from the slide at its index and repaints the timeline.
    UpdateAttachSlides(false);
    return true;
}

bool TActionsStoryBoard::AddImages(const QStringList& Files, QObject* Sender, int DefaultTransition) {
    // A batch of three or more pumps window messages, so a second add can arrive while one is
    // running. The flag held by TAddScope turns it away before it can overwrite JobFiles.
    if (Files.isEmpty() || (MainForm && MainForm->LockMainFormFlag)) return false;
    trackAddSource(Sender, TimeLine);
    return runImagesJob(Files, DefaultTransition, MainForm, &TActionsStoryBoard::OnAddImagesEvent);
}

void TActionsStoryBoard::OnAddImagesEvent(TFormProgress* Sender) {
    if (!Sender || !SlideContainer) return;
    ProjectHost::StopRender();
    NotAddedFiles.clear();
    // The loop works on its own copy, so the member may change while messages are pumped.
    // QStringList shares its data, which makes the copy cheap.
    const QStringList files = JobFiles;
    const int count = int(files.size());
    TSlide* last = nullptr;
    for (int i = 0; i < count; ++i) {
        if (count > 2) {
            // Messages run before Stop is read, so a click on the dialog takes effect before the
            // next file. Slides already added stay. The bar shows the file being worked on: with 4
            // files it goes 25, 50, 75, 100.
            QCoreApplication::processEvents();
            if (Sender->Stop.load()) break;
            Sender->SetPosition(RoundInt((i + 1) * 100.0 / count));
        }
        const QString& file = files[i];
        // A missing file gets no slide and is named in the message at the end. A file that exists
        // but makes no layer is not listed; it gives a slide with its background.
        if (!FileExistsWithPath(file)) {
            NotAddedFiles += file + QLatin1Char('\n');
            continue;
        }
        TSlide* slide = NewSlide(-1, false, Sender->DataInt);
        if (!slide) break;
        bool madeLayer = false;
        makeLayersForFile(slide, file, madeLayer);
        if (TimeLine) {
            // The frame is filled after the layers, because a long clip may have lengthened the
            // slide.
            auto frame = std::make_unique<TFrame>(&TimeLine->FrameList());
            fillFrame(frame.get(), slide);
            const int index = TimeLine->AddFrame(std::move(frame));
            // A file that made no layer is left out of the preview, which then shows the
            // background like the slide itself.
            DrawFramePreview(TimeLine, slide, index, fitMode(), settings(), madeLayer ? file : QString());
        }
        last = slide;
    }
    if (last) {
        // Must come before the seek, which works from the lengths and begin times of the slides. A
        // batch that added nothing skips both and leaves the position alone.
        UpdateTime();
        SeekToSlide(last, true, false, true);
        if (TimeLine) {
            const int lastIndex = TimeLine->FrameList().Count() - 1;
            TimeLine->SelectFrame(lastIndex, false, true);
            TimeLine->ScrollToFrame(lastIndex);
        }
    }
    ProjectHost::RenderOneFrameAndStop();
    ProjectHost::SetUpdateSlides();
    if (TimeLine) TimeLine->Resize();
    // Reached after a stop as well as after a full run.
    Sender->SetModalResult(1);
    reportNotAdded();
}

void TActionsStoryBoard::reportNotAdded() {
    if (NotAddedFiles.isEmpty()) return;
    StoryBoardProject::showMessage(MSG_INF_NOT_ADD_FILES + QStringLiteral("\n\n") +
                                       TrimNotAddedList(NotAddedFiles),
                                   MB_OK | MB_ICONINFORMATION);
}

bool TActionsStoryBoard::InsertImages(int Index, const QStringList& Files, QObject* Sender) {
    // Turned away while another add or insert holds the form, for the same reason as in AddImages.
    if (Files.isEmpty() || (MainForm && MainForm->LockMainFormFlag)) return false;
    if (Sender && Sender == MainForm && ActionsTracking)
        ActionsTracking->AddFeatureAddFile(QStringLiteral("UseExplorer"));
    return runImagesJob(Files, Index, QApplication::activeWindow(), &TActionsStoryBoard::OnInsertImagesEvent);
}

void TActionsStoryBoard::OnInsertImagesEvent(TFormProgress* Sender) {
    if (!Sender || !SlideContainer) return;
    ProjectHost::StopRender();
    NotAddedFiles.clear();
    const QStringList files = JobFiles;
    const int count = int(files.size());
    // Held to the slide list: with 5 slides, -1 inserts at the front and 99 after the last.
    const int insertAt = std::clamp(Sender->DataInt, 0, SlideContainer->Count());
    TSlide* first = nullptr;
    // Given up before the slide list changes and taken back on both ways out, by the catch below
    // and after the seek.
    ProjectHost::ReleaseShownPair();
    try {
        // From the last file to the first, each at the same index, so the new
        // slides stand in list order. The scene lock is held per slide only,
        // and window messages run outside it: a pumped event that waits for
        // a frame must not find the render thread locked out.
        for (int i = count - 1; i >= 0; --i) {
            if (count > 2) {
                QCoreApplication::processEvents();
                if (Sender->Stop.load()) break;
                // Counts up although i runs down: with 4 files the first pass has i = 3 and shows
                // 25.
                Sender->SetPosition(RoundInt((count - i) * 100.0 / count));
            }
            const QString& file = files[i];
            if (!FileExistsWithPath(file)) {
                NotAddedFiles += file + QLatin1Char('\n');
                continue;
            }
            SlideContainer->beginLock();
            try {
                // Read before NewSlide, which clears FirstSlideEmpty. The placeholder has no
                // frame, so its frame is added, while other slides get theirs inserted.
                const bool wasPlaceholder = FirstSlideEmpty && SlideContainer->Count() == 1;
                TSlide* slide = NewSlide(insertAt, false, saNum);
                if (slide) {
                    bool madeLayer = false;
                    makeLayersForFile(slide, file, madeLayer);
                    if (TimeLine) {
                        auto frame = std::make_unique<TFrame>(&TimeLine->FrameList());
                        fillFrame(frame.get(), slide);
                        // The slide is asked for its own index, as NewSlide appends when insertAt
                        // is the end of the list; frame and slide then share one index.
                        const int index =
                            wasPlaceholder
                                ? TimeLine->AddFrame(std::move(frame))
                                : TimeLine->InsertFrame(SlideContainer->IndexOf(slide), std::move(frame));
                        DrawFramePreview(TimeLine, slide, index, fitMode(), settings(), file);
                    }
                    // The loop runs backwards, so this ends as the earliest file in the list that
                    // gave a slide, and the seek below goes there.
                    first = slide;
                }
            } catch (...) {
                // The scene lock is given back before the throw travels on to the outer catch,
                // which takes the shown pair back.
                SlideContainer->endLock();
                throw;
            }
            SlideContainer->endLock();
        }
    } catch (...) {
        ProjectHost::TakeShownPair();
        throw;
    }
    if (first) {
        UpdateTime();
        SeekToSlide(first, true, false, true);
        if (TimeLine) {
            const int index = SlideContainer->IndexOf(first);
            TimeLine->SelectFrame(index, false, true);
            TimeLine->ScrollToFrame(index);
        }
    }
    ProjectHost::TakeShownPair();
    ProjectHost::RenderOneFrameAndWait();
    ProjectHost::SetUpdateSlides();
    Sender->SetModalResult(1);
    reportNotAdded();
}

TSlide* TActionsStoryBoard::InsertEmptySlide(int Index) {
    if (!SlideContainer) return nullptr;
    TAddScope scope;
    if (PageRefreshes().BrowserHideImagePreview) PageRefreshes().BrowserHideImagePreview();
    ProjectHost::StopRender();
    TSlide* slide = nullptr;
    {
        ProjectHost::TShownPairScope pair;
        // Has to be read before NewSlide fills the placeholder and clears the flag.
        const bool wasPlaceholder = FirstSlideEmpty && SlideContainer->Count() == 1;
        // An index outside the list appends, negative ones included, unlike InsertImages, where a
        // negative index means the front.
        slide = NewSlide(Index, false, saNum);
        if (slide && TimeLine) {
            auto frame = std::make_unique<TFrame>(&TimeLine->FrameList());
            fillFrame(frame.get(), slide);
            const int index = wasPlaceholder
                                  ? TimeLine->AddFrame(std::move(frame))
                                  : TimeLine->InsertFrame(SlideContainer->IndexOf(slide), std::move(frame));
            // The empty file name gives a preview with just the background.
            DrawFramePreview(TimeLine, slide, index, fitMode(), settings(), QString());
            UpdateTime();
            SeekToSlide(slide, true, false, true);
            TimeLine->SelectFrame(index, false, true);
        }
    }
    // Comes after the block above, so the scope of the shown pair has ended before a frame is
    // rendered.
    ProjectHost::RenderOneFrameAndWait();
    ProjectHost::SetUpdateSlides();
    if (TimeLine) TimeLine->Resize();
    refreshButtons();
    return slide;
}

// ---- deleting ----------------------------------------------------------------------

bool TActionsStoryBoard::DeleteSlide(int Index) {
    // Index names both the slide and its frame, so the two lists are cut at the same place.
    if (!SlideContainer || Index < 0 || Index >= SlideContainer->Count()) return false;
    SlideContainer->DeleteSlide(Index);
    if (TimeLine && Index < TimeLine->FrameList().Count()) TimeLine->DelFrame(Index);
    // With no frame left, a single slide still in the container counts as the placeholder, and
    // placeSlide fills it next.
    if (TimeLine && TimeLine->FrameList().Count() == 0) FirstSlideEmpty = true;
    ProjectHost::SetUpdateSlides();
    StoryBoardProject::markModified();
    return true;
}

bool TActionsStoryBoard::DeleteSelected(bool All) {
    if (!TimeLine || !SlideContainer) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Does the closing work on every return below, even when nothing was selected, and puts the
    // cursor back. It is declared before the undo step, so it runs after that step has ended.
    struct TEnd {
        TActionsStoryBoard* Board;
        ~TEnd() {
            if (SlideContainer) SlideContainer->UpdatePathList();
            Board->UpdateEmptySlideShow();
            Board->refreshButtons();
            TPageRefreshes& pages = PageRefreshes();
            if (pages.UpdateVolumeMaps) pages.UpdateVolumeMaps();
            if (pages.UpdateMusicPage) pages.UpdateMusicPage();
            QApplication::restoreOverrideCursor();
        }
    } end{this};
    if (TimeLine->IsSelect() == 0 && !All) return false;
    TUndoStep step(StoryBoardProject::project());
    // Kept from before the deletions, to choose a neighbour to select afterwards.
    const int selected = TimeLine->FrameIndex();
    {
        ProjectHost::TShownPairScope pair;
        // i moves on just past frames that stay, since a deletion shifts the next frame into its
        // place. With frames 1 and 2 of 0 to 3 selected, both are deleted at i = 1. This counts on
        // a slide standing behind each frame.
        for (int i = 0; i < TimeLine->FrameList().Count();) {
            if (All || TimeLine->FrameList().GetFrame(i)->Select())
                DeleteSlide(i);
            else
                ++i;
        }
    }
    const int left = TimeLine->FrameList().Count();
    if (left == 0) {
        if (MainForm) {
            if (MainForm->Image32Preview) MainForm->Image32Preview->show();
            if (MainForm->PanelButtonEdit) MainForm->PanelButtonEdit->hide();
            if (MainForm->PanelButtonEditText) MainForm->PanelButtonEditText->hide();
        }
        if (PageRefreshes().BrowserClearImagePreview) PageRefreshes().BrowserClearImagePreview();
        if (PageRefreshes().ForgetActiveShowTemplate) PageRefreshes().ForgetActiveShowTemplate();
        SlideContainer->ActiveTemplateShow.clear();
    } else {
        // The old index now names the frame that moved up into the gap. If it lies past the end,
        // the last frame is taken: after deleting frame 4 of five, 3 is selected.
        const int index = selected >= 0 && selected < left ? selected : left - 1;
        TimeLine->SelectFrame(index, true, true);
        TimeLine->ScrollToFrame(index);
    }
    TimeLine->Resize();
    return true;
}

void TActionsStoryBoard::GetSelectedSlides(std::vector<TSlide*>& Slides) const {
    // The list is emptied first, so no timeline, no slides or a lone placeholder gives an empty
    // result. The pointers stay with the container and are good until their slide is deleted.
    Slides.clear();
    if (!SlideContainer || SlideContainer->Count() == 0 || FirstSlideEmpty || !TimeLine) return;
    const TFrameList& frames = TimeLine->FrameList();
    // Stops at the shorter of the two lists, in case frames and slides differ in number for a
    // moment.
    for (int i = 0; i < frames.Count() && i < SlideContainer->Count(); ++i)
        if (frames.GetFrame(i)->Select()) Slides.push_back(SlideContainer->GetItems(i));
}

// ---- lengths -----------------------------------------------------------------------

void TActionsStoryBoard::setSelectedFrameTimes(const std::function<void(TFrame*)>& Change) {
    if (!TimeLine) return;
    // Change edits the frames alone; UpdateTimeFromTimeLine then applies the timing rule and
    // carries the result to the slides, inside the same undo step.
    TUndoStep step(StoryBoardProject::project());
    for (int i = 0; i < TimeLine->FrameList().Count(); ++i)
        if (TFrame* frame = TimeLine->FrameList().GetFrame(i); frame->Select()) Change(frame);
    UpdateTimeFromTimeLine();
}

void TActionsStoryBoard::SetSlidesTimeLength(int CountSec) {
    // Zero and negative lengths are ignored. The timing rule may raise the wish: 3 s on a slide
    // with 2 s transitions before it and of its own becomes 4 s.
    if (CountSec > 0) setSelectedFrameTimes([CountSec](TFrame* Frame) { Frame->Duration = CountSec * 1000; });
}

void TActionsStoryBoard::SetSlidesAnimationLength(int CountSec) {
    // A longer transition can lengthen this slide and the next. With S = 5 s and P = 2 s, setting
    // T to 4 s gives 6 s here, and a following 5 s slide with a 2 s transition also grows to 4 + 2
    // = 6 s.
    if (CountSec > 0)
        setSelectedFrameTimes([CountSec](TFrame* Frame) { Frame->EffectDuration = CountSec * 1000; });
}

void TActionsStoryBoard::SetSlideTimeFromVideos() {
    setSelectedFrameTimes([](TFrame* Frame) {
        // A frame without a slide keeps its length. Otherwise a slide with no clip gets 5000 ms
        // and one whose longest clip runs 12 s gets 12000 ms.
        if (!Frame->DataPointer) return;
        // The longest clip at its speed, never below 5 s.
        double longest = 5.0;
        for (TLayer* layer : Frame->DataPointer->Layers())
            if (auto* video = dynamic_cast<TVeyLayerVideo*>(layer))
                longest = std::max(longest, double(video->GetLengthWithSpeed()));
        Frame->Duration = ms(longest);
    });
}

// ---- timing ------------------------------------------------------------------------

namespace {
// The timing rule down the frames: T the transition and S the length (from
// the frames or from the slides), P the transition of the frame before (which
// already took the rule); slide and frame take L = max(S, P + T) and T.
void applyTimingRule(TFrameList& Frames, bool FromFrames) {
    // The frames must be walked in ascending order, as each one reads the transition its
    // predecessor has just been given.
    for (int i = 0; i < Frames.Count(); ++i) {
        TFrame* frame = Frames.GetFrame(i);
        TSlide* slide = frame->DataPointer;
        if (!slide) continue;
        const int32_t t = FromFrames ? frame->EffectDuration : ms(slide->mAnimationLength);
        const int32_t s = FromFrames ? frame->Duration : ms(slide->mTimeLength);
        const int32_t prev = i > 0 ? Frames.GetFrame(i - 1)->EffectDuration : 0;
        // A slide carries the end of the transition before it and the start of its own at its
        // tail, and the two may not overlap. With S = 3 s and both transitions 2 s, L is 4 s.
        const int32_t l = std::max(s, prev + t);
        // The result goes to both sides whichever one it came from, so that slide and frame agree
        // afterwards.
        slide->mTimeLength = l / 1000.0;
        slide->mAnimationLength = t / 1000.0;
        frame->Duration = l;
        frame->EffectDuration = t;
    }
    // Run once, after the last slide has its length.
    if (SlideContainer) SlideContainer->updateSlideTime();
}
} // namespace

// The slides are the source here and the frames follow. It does not mark the project as modified,
// so selecting a frame can call it freely.
void TActionsStoryBoard::UpdateTime() {
    if (!TimeLine) return;
    applyTimingRule(TimeLine->FrameList(), false);
    TimeLine->Resize();
    TimeLine->InvalidateComponent(false);
}

// The frames are the source here, as after an edit on the timeline, so the renderer is told and
// the project marked as modified.
void TActionsStoryBoard::UpdateTimeFromTimeLine() {
    if (!TimeLine) return;
    applyTimingRule(TimeLine->FrameList(), true);
    ProjectHost::SetUpdateSlides();
    StoryBoardProject::markModified();
    TimeLine->Resize();
}

// Brings the frames to the number of slides and links them again by index. Any path that changes
// the slide list without touching the timeline has to end here.
void TActionsStoryBoard::UpdateAttachSlides(bool HistoryMode) {
    if (!TimeLine || !SlideContainer) return;
    TFrameList& frames = TimeLine->FrameList();
    // A lone placeholder gets no frame. The count has already grown when the preview is fetched,
    // so Count() - 1 is the slide of the frame just added.
    while (frames.Count() < SlideContainer->Count() && !FirstSlideEmpty) {
        TFrame* frame = TimeLine->AddEmptyFrame();
        frame->PreviewData = SlideContainer->GetItems(frames.Count() - 1)->PreviewBitmap32.get();
    }
    if (HistoryMode && SlideContainer->Count() == 1 && FirstSlideEmpty) TimeLine->Clear();
    for (int i = 0; i < frames.Count();) {
        // Frames past the last slide are deleted in place; i stays, since the next one moves up.
        if (i >= SlideContainer->Count()) {
            TimeLine->DelFrame(i);
            continue;
        }
        fillFrame(frames.GetFrame(i), SlideContainer->GetItems(i));
        ++i;
    }
    TimeLine->InvalidateComponent(false);
}

void TActionsStoryBoard::UpdateRatio() {
    // Needs both sides; the ratio set here decides the width of previews that DrawFramePreview
    // makes later.
    if (!TimeLine || !SlideContainer) return;
    int x = 16, y = 9;
    StoryBoardRatioOf(SlideContainer->GetAspectType(), SlideContainer->GetAspect(), x, y);
    TimeLine->SetStoryBoardRatioX(x);
    TimeLine->SetStoryBoardRatioY(y);
}

void TActionsStoryBoard::UpdateEmptySlideShow() {
    // Acts when no frame is left and otherwise returns, so DeleteSelected can call it after every
    // deletion.
    if (TimeLine && TimeLine->FrameList().Count() > 0) return;
    if (ContextTimers[0]) ContextTimers[0]->SetTime(0);
    if (MainForm && MainForm->TrackBar) MainForm->TrackBar->SetPosition(0);
}

bool TActionsStoryBoard::SeekToSlide(TSlide* Slide, bool FromStoryBoard, bool SeekToEffect,
                                     bool ChangeTimeLine) {
    if (!Slide || !SlideContainer) return false;
    const int index = SlideContainer->IndexOf(Slide);
    if (index < 0) return false;
    // For a slide beginning at 10 s, 7 s long, with 2 s transitions before it and of its own, the
    // seek goes to 10 + 7 - 2 = 15 s for the effect and to 12.0001 s for the slide. The first
    // slide has no incoming transition and starts at its begin time.
    double t = Slide->mBeginTime;
    if (SeekToEffect) {
        t = Slide->mBeginTime + Slide->mTimeLength - Slide->mAnimationLength;
    } else if (index > 0) {
        // Just after the incoming transition.
        t += SlideContainer->GetItems(index - 1)->mAnimationLength + 0.0001;
    }
    if (ChangeTimeLine) {
        if (MainForm && MainForm->TrackBar) {
            TPosbar* bar = MainForm->TrackBar;
            // A show of no length leaves the bar at its start.
            const double all = SlideContainer->mAllTime;
            // The time is scaled to the bar: with a maximum of 1000, 12 s of a 48 s show gives
            // 250.
            bar->SetPosition(all > 0 ? Round(double(bar->Max()) * t / all) : bar->Min());
        }
        SetTimePosition(Round(t * 1000));
        // The clock is moved just for seeks that come from the storyboard; the bar and the time
        // mark follow in either case.
        if (FromStoryBoard && ContextTimers[0]) ContextTimers[0]->SetTime(t);
    }
    // The slide becomes the selected one even when ChangeTimeLine is false and no position was
    // moved.
    SlideContainer->SetSelectedSlide(index);
    return true;
}

void TActionsStoryBoard::TimeLineOnSelect(bool TransitionMode) {
    if (!TimeLine || !SlideContainer) return;
    const int frameIndex = SelectedFrameIndex(TimeLine);
    const int effectIndex = TimeLine->EffectIndex();
    // A frame selected as a whole wins over an effect. With neither, the lookup below finds no
    // frame and nothing happens.
    const int index = frameIndex >= 0 ? frameIndex : effectIndex;
    const TFrame* frame = TimeLine->FrameList().GetFrame(index);
    if (!frame || !frame->DataPointer) return;
    TSlide* slide = frame->DataPointer;
    TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserHideImagePreview) pages.BrowserHideImagePreview();
    // Playback is paused before the timing and the position change under it.
    ProjectHost::PauseIfPlaying();
    if (pages.TransitionsRestoreTransition) pages.TransitionsRestoreTransition(true);
    UpdateTime();
    // Goes to the start of the slide's own transition when an effect is selected or the caller
    // asks for it, else to the slide itself.
    SeekToSlide(slide, true, effectIndex >= 0 || TransitionMode, true);
    ProjectHost::RepaintPlayer();
    // The transition plays for a click on the effect, but not when the caller is already in
    // transition mode.
    if (effectIndex >= 0 && !TransitionMode && pages.TransitionsShowAndPlay)
        pages.TransitionsShowAndPlay(effectIndex);
}

// ---- tracks ----------------------------------------------------------------------------

bool TActionsStoryBoard::AddTrack(const QString& FileName, bool IsMusic) {
    if (!QFileInfo::exists(FileName)) return false;
    return AddTracks({FileName}, nullptr, IsMusic);
}

bool TActionsStoryBoard::AddTracks(const QStringList& Files, const QStringList* Titles, bool IsMusic) {
    if (Files.isEmpty() || !TimeLine || !MainForm || !MainForm->ActionsMusic) return false;
    // Music and recordings have a track list and a list box each; the two are chosen together so
    // that row and track numbers match.
    TTrackList& list = IsMusic ? TimeLine->TrackList() : TimeLine->RecordsTrackList();
    QListWidget* box = IsMusic ? MainForm->ListBoxMusic : MainForm->ListBoxRecords;
    const int countBefore = list.Count();
    ProjectHost::PauseIfPlaying();
    TActionsMusic& music = *MainForm->ActionsMusic;
    // The player is borrowed for the test below, so whatever it had open is closed first.
    music.CloseAll();
    // The music playlist's player proves each file readable before it becomes a track.
    TBassPlayer& player = *music.PlayerForMusic->BassPlayer();
    QString failed;
    for (int i = 0; i < Files.size(); ++i) {
        player.ClearParams();
        player.SetFileName(Files[i]);
        // A file that opens but reports no length counts as failed, the same as one that does not
        // open.
        const int64_t length = player.Open() != 0 ? player.Length() : 0;
        if (length > 0) {
            auto track = std::make_unique<TMusicTrack>(&list);
            track->FileName = player.FileName();
            // The cut spans the whole file at first, from 0 to its length.
            track->Duration = track->CutEnd = length;
            track->CutBegin = 0;
            // Titles may be missing or shorter than Files; tracks beyond its end keep the title
            // they were made with.
            if (Titles && i < Titles->size()) track->Title = Titles->at(i);
            list.AddTrack(std::move(track), true);
            // One row per accepted track, and none for a failed file, keeps the box in line with
            // the list.
            if (box) box->addItem(QString());
        } else {
            failed += QStringLiteral("\n") + Files[i];
        }
        // Closed on success and failure alike, so the next file starts with a free player.
        player.Close();
    }
    refreshButtons();
    music.FillVolumeMapAll();
    StoryBoardProject::markModified();
    // The last new track is selected; when every file failed, the selection stays where it was.
    if (list.Count() != countBefore && box) {
        box->setCurrentRow(box->count() - 1);
        music.SelectMusic(box->count() - 1, IsMusic);
    }
    // Failed files are gathered into one message. The result is true even then, as false means
    // that nothing was tried.
    if (!failed.isEmpty())
        StoryBoardProject::showMessage(MSG_ERR_NOT_ADD_MUSIC + QStringLiteral("\n") + failed,
                                       MB_OK | MB_ICONINFORMATION);
    return true;
}

void TActionsStoryBoard::DeleteTrack(int Index, bool IsMusic) {
    if (TimeLine) {
        TTrackList& list = IsMusic ? TimeLine->TrackList() : TimeLine->RecordsTrackList();
        // An index outside the list deletes nothing. The list boxes and volume maps are brought up
        // to date after the track is gone.
        if (Index >= 0 && Index < list.Count()) list.DelTrack(Index);
    }
    StoryBoardProject::markModified();
    if (MainForm && MainForm->ActionsMusic) {
        MainForm->ActionsMusic->UpdateListBoxs();
        MainForm->ActionsMusic->FillVolumeMapAll();
    }
}

// ---- status bar ------------------------------------------------------------------------

void TActionsStoryBoard::UpdateStatusBar(bool IgnoreLastValues) {
    if (!TimeLine || !MainForm || !MainForm->StatusPanels[1]) return;
    const int count = TimeLine->FrameList().Count();
    const int index = SelectedFrameIndex(TimeLine);
    // Skips the work when neither the number of slides nor the selection changed. The project name
    // and length are not part of the test, so a caller that changed just those has to pass
    // IgnoreLastValues.
    if (!IgnoreLastValues && count == LastCountSlides && index == LastSelectIndex) return;
    LastCountSlides = count;
    LastSelectIndex = index;
    QString text;
    // Three captions: no slides, a count alone, or a position within the count. In the last one
    // the first %d is replaced by its place, because a plain replace would put the slide number
    // into both: index 2 of 12 shows 3 and 12.
    if (count == 0)
        text = CAPTION_SLIDES_TO_PROJECT;
    else if (index < 0)
        text = QString(CAPTION_SLIDES_OF_SHOW_2).replace(QStringLiteral("%d"), QString::number(count));
    else
        text = QString(CAPTION_SLIDES_OF_SHOW_1)
                   .replace(CAPTION_SLIDES_OF_SHOW_1.indexOf(QStringLiteral("%d")), 2,
                            QString::number(index + 1))
                   .replace(QStringLiteral("%d"), QString::number(count));
    MainForm->StatusPanels[1]->setText(text);
    QString name;
    if (TActionsProject* p = StoryBoardProject::project()) p->GetProjectName(name);
    QLabel* panel = MainForm->StatusPanels[0];
    panel->setText(name);
    // The panel is sized to the name, with 16 pixels to spare, so it grows and shrinks with it.
    panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(name) + 16);
    // The third panel may be absent; the length is taken as text from the label that already shows
    // it.
    if (QLabel* length = MainForm->StatusPanels[2]; length && MainForm->LabelTime2)
        length->setText(
            QString(CAPTION_PROJECT_LENGTH).replace(QStringLiteral("%s"), MainForm->LabelTime2->Caption()));
}

void TActionsStoryBoard::SetTimePosition(int64_t Ms) {
    // Stored even when no view is there to show it. The cast gives null for a missing timeline, a
    // missing block or a block of another type.
    TimePositionMs = Ms;
    if (auto* view = TimeLine ? dynamic_cast<TTimeLineBlock*>(TimeLine->TimeLineBlock()) : nullptr)
        view->SetTimePosition(Ms);
}
