/*
 * Draws a still preview of the wizard's settings on a worker thread. Execute repeats one pass:
 * readSettings copies the wizard's state into the thread's fields, LoadSource refreshes the
 * decoded picture, Render composes the bitmap and showResult hands it over. The first and last of
 * these run inside Synchronize while the worker waits, so the fields are shared without a lock.
 * The order matters: readSettings compares the wanted picture with what FSource last loaded, so it
 * has to run before LoadSource records the new names.
 */
#include "WizardParamsPreview.h"

#include "ImageUtils.h"
#include "VeyEffects.h"
#include "WizardPhotoStyle.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace ParamsPreview {

TSource::TSource() {
    CropBitmap.DrawMode = dmBlend;
    CropBitmap.SetResampler(std::make_unique<TDraftResampler>());
}

bool LoadSource(TSource& Source, const QString& FileName, const QString& CropParams,
                std::unique_ptr<TBitmap32>& VideoFrame, int PanelW, int PanelH) {
    if (FileName == Source.LastFileName && CropParams == Source.LastCropParams) return false;
    // The names are stored before loading, so a picture that fails to decode is not tried again on
    // each pass; only another file or crop string starts a new load.
    Source.LastFileName = FileName;
    Source.LastCropParams = CropParams;
    TBitmap32& picture = Source.CropBitmap;
    try {
        if (FileName.isEmpty() || VideoFrame) {
            Source.LastFileNameIsVideo = true;
            if (VideoFrame)
                picture.Assign(*VideoFrame);
            else
                picture.SetSize(0, 0);
            // A waiting frame takes precedence over FileName above, so one left here would be
            // drawn in place of the next photo.
            VideoFrame.reset();
        } else {
            Source.LastFileNameIsVideo = false;
            if (!LoadPictureToBitmap32(&picture, FileName, PanelW, PanelH).isEmpty()) picture.SetSize(0, 0);
        }
        picture.DrawMode = dmBlend;
        picture.MasterAlpha = 255;
        WizardPhotoStyle::TurnAndCrop(picture, CropParams, Source.LastFileNameIsVideo);
    } catch (...) {
        // A picture that does not decode leaves the background alone.
        picture.SetSize(0, 0);
    }
    return true;
}

void Render(TBitmap32& Preview, const TBitmap32& CropBitmap, int PanelW, int FillMode,
            const TBackgroundData& Background, const QString& Effects, const QString& EffectsQt) {
    const int width = std::max(PanelW, 1);
    // The height follows from the width alone: 1024 gives 576. The lower bounds keep both sides at
    // one pixel or more for a panel without a size.
    Preview.SetSize(width, std::max(int(std::lround(width / 1.7777777777777777778)), 1));
    Background.DrawToBitmap32(&Preview);
    if (CropBitmap.Empty()) return;
    const TRect frame{0, 0, Preview.Width(), Preview.Height()};

    TBitmap32 styled;
    const bool withStyle = !Effects.isEmpty() || !EffectsQt.isEmpty();
    if (withStyle) WizardPhotoStyle::Apply(CropBitmap, styled, Effects, EffectsQt);
    const TBitmap32& source = withStyle ? styled : CropBitmap;
    const int w = source.Width(), h = source.Height();

    if (FillMode == kFillBlurred) {
        TBitmap32 blurred;
        // The blur works on a copy because the sharp source is still drawn on top afterwards.
        blurred.Assign(source);
        TBlurEffect blur;
        blur.SetBlurValue(kBlurValue);
        blur.Init(TPoint{w, h});
        blur.OnPaint32(blurred);
        blurred.DrawMode = dmBlend;
        blurred.MasterAlpha = kBlurredAlpha;
        blurred.DrawTo(Preview, GetCoverRect(frame, w, h));
    }
    // A fill mode other than 2 or 3, unknown numbers included, covers the frame.
    const bool fit = FillMode == kFillWhole || FillMode == kFillBlurred;
    source.DrawTo(Preview, fit ? GetFitRect(frame, w, h) : GetCoverRect(frame, w, h));
}

TWanted WantedOf(const TWizardState& State) {
    TWanted wanted;
    wanted.FillMode = State.FillMode;
    wanted.Background.Assign(&State.Background);
    // Two passes let a photo anywhere in the list win over an earlier video: with "video=a",
    // "photo=b" the first pass already chooses index 1.
    int chosen = -1;
    for (int i = 0; i < State.Files.size() && chosen < 0; ++i)
        if (State.Files[i].startsWith(QLatin1String("photo="))) chosen = i;
    const bool photo = chosen >= 0;
    for (int i = 0; i < State.Files.size() && chosen < 0; ++i)
        if (State.Files[i].startsWith(QLatin1String("video="))) chosen = i;
    if (chosen >= 0) {
        // Both prefixes are six characters long, so one cut serves either kind. A crop list
        // shorter than the file list gives an empty crop string.
        wanted.FileName = State.Files[chosen].mid(6);
        wanted.CropParams = State.Crops.value(chosen);
        wanted.IsVideo = !photo;
    }
    if (photo && !State.SpecInfo.contains(QLatin1String("nofilters;"))) {
        wanted.Effects1 = State.EffectsDataDef1;
        wanted.Effects2 = State.EffectsDataDef2;
    }
    return wanted;
}

} // namespace ParamsPreview

TThreadUpdatePreviewParams::TThreadUpdatePreviewParams(bool CreateSuspended, TLink Link)
    : FLink(std::move(Link)) {
    // Set before Start, since the thread may already be running when the constructor returns.
    FreeOnTerminate = true;
    if (!CreateSuspended) Start();
}

TThreadUpdatePreviewParams::~TThreadUpdatePreviewParams() = default;

void TThreadUpdatePreviewParams::Execute() {
    while (!Terminated()) {
        // Cleared first because readSettings returns early when there is nothing to read; an old
        // true would then draw again.
        Modified = false;
        // Dropped: the program's loop has ended, and the settings were not read.
        if (!Synchronize([this] { readSettings(); })) break;
        ParamsPreview::LoadSource(FSource, FileName, CropParams, VideoPreview, PanelW, PanelH);
        if (Modified && !Terminated()) {
            if (FLink.RenderStarted) FLink.RenderStarted();
            try {
                ParamsPreview::Render(PreviewBitmap, FSource.CropBitmap, PanelW, FillMode, BackgroundData,
                                      EffectsParams1, EffectsParams2);
            } catch (...) {
                // A failed drawing shows nothing new; the next change draws again.
                PreviewBitmap.SetSize(0, 0);
            }
            if (!Synchronize([this] { showResult(); })) break;
        }
        // Short naps so that the end of the wizard ends the thread at once.
        for (int slept = 0; slept < kPassMs && !Terminated(); slept += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TThreadUpdatePreviewParams::readSettings() {
    try {
        ParamsPreview::TWizardState state;
        if (!FLink.Read || !FLink.Read(state)) return;
        // A preview drawn for another width (the page laid out while hidden,
        // then the window resized) is drawn again for the panel's.
        const bool resized = state.PanelW != PanelW;
        PanelW = state.PanelW;
        PanelH = state.PanelH;
        ParamsPreview::TWanted wanted = ParamsPreview::WantedOf(state);
        // The frame is fetched here because FirstVideoPreview has to run on the user-interface
        // thread, and only for a video not yet loaded, otherwise each pass would take a frame.
        if (wanted.IsVideo &&
            (wanted.FileName != FSource.LastFileName || wanted.CropParams != FSource.LastCropParams) &&
            FLink.FirstVideoPreview)
            VideoPreview = FLink.FirstVideoPreview();
        // This compares with the previous pass, so it must come before the assignments below. The
        // initial FillMode of 0 is none of the numbered modes, so the first read of a numbered one
        // counts as a change.
        Modified = resized ||
                   !(wanted.FileName == FSource.LastFileName && wanted.CropParams == FSource.LastCropParams &&
                     wanted.FillMode == FillMode && wanted.Background.EqualsData(&BackgroundData) &&
                     wanted.Effects1 == EffectsParams1 && wanted.Effects2 == EffectsParams2);
        FileName = wanted.FileName;
        CropParams = wanted.CropParams;
        FillMode = wanted.FillMode;
        BackgroundData.Assign(&wanted.Background);
        EffectsParams1 = wanted.Effects1;
        EffectsParams2 = wanted.Effects2;
    } catch (...) {
        // The next pass reads again.
    }
}

void TThreadUpdatePreviewParams::showResult() {
    // After a failed drawing the bitmap is empty, and Show is not called.
    if (PreviewBitmap.Empty()) return;
    if (FLink.Show) FLink.Show(PreviewBitmap);
    // An unchanged state shows nothing new.
    PreviewBitmap.SetSize(0, 0);
}
