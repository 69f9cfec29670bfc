#pragma once
// The project-wide defaults of one show: lengths of a new slide and of its
// transition, the easing of new layers, where the editor puts the second key
// frame, the default background (a picture description or a video), the
// shared background of transitions, the watermark and two flags of show
// templates. The project owns one; wizards and the settings dialog copy it
// with Assign. Used on the user-interface thread.

#include <QString>

#include <cstdint>
#include <memory>

class TBackgroundData;
class TBitmap32;

class TSlideShowSettings {
public:
    TSlideShowSettings();
    ~TSlideShowSettings();
    TSlideShowSettings(const TSlideShowSettings&) = delete;
    TSlideShowSettings& operator=(const TSlideShowSettings&) = delete;

    // The video whose frame is cached in DefaultBackgroundDataVideoBitmap.
    QString LastDefaultBackgroundDataVideo;
    std::unique_ptr<TBitmap32> DefaultBackgroundDataVideoBitmap;
    bool SaveFirstSlide = false;
    bool SaveLastSlide = false;
    uint8_t DefaultAnimationMode = 0;    // a TRynEasingMode
    uint8_t DefaultSecondKeyFrame = 80;  // percent of the slide
    float DefaultTimeLength = 7.0f;      // seconds
    float DefaultAnimationLength = 2.0f; // seconds
    bool DefaultBackgroundIsVideo = false;
    std::unique_ptr<TBackgroundData> DefaultBackgroundData;
    QString DefaultBackgroundDataVideo;
    bool BackgroundDataTransEnabled = false;
    std::unique_ptr<TBackgroundData> DefaultBackgroundDataTrans;
    QString WatermarkData;

    // Every field to its default; the cached frame is freed.
    void Clear();
    // Clear, then (with a source) a copy of every field; a cached frame is
    // copied, never shared.
    void Assign(const TSlideShowSettings* Settings);
    // Paints the default background into Bitmap32: the picture description,
    // or the video's frame (grabbed once per file, fitted into 176 x 176 and
    // stretched over the bitmap), or opaque black when no frame can be had.
    void DrawBackgroundToBitmap(TBitmap32* Bitmap32);
};
