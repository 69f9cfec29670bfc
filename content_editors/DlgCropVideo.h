#pragma once
// The video crop window: the user plays a clip and draws the part of the
// frame to use, optionally held to a proportion. Frames come from the player
// into the picture view; Apply stays disabled until the first has come, so
// the crop is never divided by an unknown frame size.
// User-interface thread only.

#include "CropDialogBase.h"

#include <cstdint>
#include <memory>

class QTimer;
class TMyFFPlayer;
class TVideoPreviewBar;

class TFormCropVideo : public TCropDialogBase {
    Q_OBJECT
public:
    explicit TFormCropVideo(QWidget* Owner = nullptr);
    ~TFormCropVideo() override;

    // Opens the clip, shows the window modally and, on Apply, writes the crop
    // back (see ShowCropVideoDialog). The modal result.
    int Execute(const QString& FileName, bool Mute, TFloatRect& Rect, int64_t MaxDuration, float& Proportion,
                int& ProportionIndex);

    std::unique_ptr<TMyFFPlayer> Player;
    QWidget* PanelPreview = nullptr;
    TVideoPreviewBar* Controls = nullptr;
    QTimer* TimerPreview = nullptr;
    // The crop's width over its height in frame pixels, set on Apply.
    float ALayerProportions = -1;

    // One tick of TimerPreview: the player's frame into the view; the first
    // one also fits the view and places the frame.
    void TimerPreviewTimer();

protected:
    void ButtonSaveClick() override;
};

// Runs the crop window on a video (or video-mask) layer's clip. Rect: the
// crop as fractions of the frame; ProportionIndex: the proportions list's
// index; Proportion: the width/height kept for automatic cropping when another
// clip replaces this one (not above 0: none). All three are written only on
// Apply. The modal result (1 Apply, 2 Cancel).
int ShowCropVideoDialog(const QString& FileName, bool Mute, TFloatRect& Rect, int64_t MaxDuration,
                        float& Proportion, int& ProportionIndex);
// The window while ShowCropVideoDialog runs, else null.
extern TFormCropVideo* FormCropVideo;
