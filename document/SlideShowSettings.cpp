/*
 * Holds a show's defaults and paints the default background from them. The constructor and Assign
 * both go through Clear, so a copy starts from the same state as a new object.
 * DrawBackgroundToBitmap chooses between the picture description and the video. For a video it
 * keeps the grabbed frame together with the name of its file, and Assign carries both along.
 */
#include "SlideShowSettings.h"

#include "BackgroundData.h"
#include "TBitmap32.h"
#include "VideoThumbnail.h"

#include <QFileInfo>

namespace {
constexpr int kVideoFrameSize = 176;
}

TSlideShowSettings::TSlideShowSettings()
    : DefaultBackgroundData(std::make_unique<TBackgroundData>()),
      DefaultBackgroundDataTrans(std::make_unique<TBackgroundData>()) {
    // Clear uses both background objects without a null check, so the initializer list must have
    // allocated them first.
    Clear();
}

// Defined here because the header only forward-declares the types its smart pointers own, and
// deleting them needs the full types.
TSlideShowSettings::~TSlideShowSettings() = default;

void TSlideShowSettings::Clear() {
    LastDefaultBackgroundDataVideo.clear();
    DefaultBackgroundDataVideoBitmap.reset();
    SaveFirstSlide = false;
    SaveLastSlide = false;
    DefaultAnimationMode = 0;
    DefaultSecondKeyFrame = 80;
    DefaultTimeLength = 7.0f;
    DefaultAnimationLength = 2.0f;
    DefaultBackgroundIsVideo = false;
    DefaultBackgroundData->Clear();
    DefaultBackgroundDataVideo.clear();
    BackgroundDataTransEnabled = false;
    DefaultBackgroundDataTrans->Clear();
    WatermarkData.clear();
}

void TSlideShowSettings::Assign(const TSlideShowSettings* Settings) {
    // Must come before Clear, which would otherwise wipe the source of a self-assignment.
    if (Settings == this) return;
    Clear();
    if (!Settings) return;
    DefaultBackgroundData->Assign(Settings->DefaultBackgroundData.get());
    DefaultBackgroundDataTrans->Assign(Settings->DefaultBackgroundDataTrans.get());
    DefaultBackgroundDataVideo = Settings->DefaultBackgroundDataVideo;
    WatermarkData = Settings->WatermarkData;
    SaveFirstSlide = Settings->SaveFirstSlide;
    SaveLastSlide = Settings->SaveLastSlide;
    DefaultAnimationMode = Settings->DefaultAnimationMode;
    DefaultSecondKeyFrame = Settings->DefaultSecondKeyFrame;
    DefaultTimeLength = Settings->DefaultTimeLength;
    DefaultAnimationLength = Settings->DefaultAnimationLength;
    DefaultBackgroundIsVideo = Settings->DefaultBackgroundIsVideo;
    BackgroundDataTransEnabled = Settings->BackgroundDataTransEnabled;
    LastDefaultBackgroundDataVideo = Settings->LastDefaultBackgroundDataVideo;
    if (Settings->DefaultBackgroundDataVideoBitmap) {
        DefaultBackgroundDataVideoBitmap = std::make_unique<TBitmap32>();
        DefaultBackgroundDataVideoBitmap->Assign(*Settings->DefaultBackgroundDataVideoBitmap);
    }
}

void TSlideShowSettings::DrawBackgroundToBitmap(TBitmap32* Bitmap32) {
    if (!Bitmap32) return;
    if (!DefaultBackgroundIsVideo) {
        DefaultBackgroundData->DrawToBitmap32(Bitmap32);
        return;
    }
    // A missing frame counts as stale even when the names match, so a frame that was reset is
    // grabbed again.
    const bool stale =
        !DefaultBackgroundDataVideoBitmap || LastDefaultBackgroundDataVideo != DefaultBackgroundDataVideo;
    if (stale && QFileInfo(DefaultBackgroundDataVideo).isFile()) {
        DefaultBackgroundDataVideoBitmap = std::make_unique<TBitmap32>();
        LastDefaultBackgroundDataVideo = DefaultBackgroundDataVideo;
        int64_t duration = 0;
        GetVideoFrameThumbnail32(true, DefaultBackgroundDataVideo, kVideoFrameSize, duration,
                                 DefaultBackgroundDataVideoBitmap.get());
        // A failed grab leaves no cache: the next call tries again.
        if (DefaultBackgroundDataVideoBitmap->Width() <= 0) DefaultBackgroundDataVideoBitmap.reset();
    }
    if (DefaultBackgroundDataVideoBitmap) {
        const TBitmap32& frame = *DefaultBackgroundDataVideoBitmap;
        // Proportions are not kept: a 176 x 99 frame on a 100 x 100 bitmap is squeezed in width
        // but hardly changed in height.
        StretchTransfer(*Bitmap32, Bitmap32->BoundsRect(), frame, frame.BoundsRect());
    } else {
        Bitmap32->Clear(clBlack32);
    }
}
