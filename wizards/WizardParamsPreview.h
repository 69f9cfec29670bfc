#pragma once
// The live preview of the empty-template wizard's parameters page: the first
// photo of the item list (a frame of the first video when there is no
// photo), turned and cut by its crop string, placed by the fill mode over the
// slide background, with the style chosen for all photos. A worker thread
// decodes and draws; reading the wizard and showing the result run on the
// user-interface thread through Synchronize, each only while the wizard
// exists and shows. The thread draws again only when the picture, its crop,
// the fill mode, the background or the style changed.

#include "BackgroundData.h"
#include "TBitmap32.h"
#include "Threads.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace ParamsPreview {

// Fill modes as the preview numbers them: 1 as in the template (covers), 2
// the whole photo (fits), 3 the whole photo over a blurred copy, 4 cut to
// fill (covers).
enum : uint8_t { kFillTemplate = 1, kFillWhole = 2, kFillBlurred = 3, kFillCrop = 4 };
// The blurred copy's opacity in mode 3 (of 255) and its blur value.
constexpr uint8_t kBlurredAlpha = 204;
constexpr int kBlurValue = 30;

// The picture the preview is drawn from and what it was loaded from.
struct TSource {
    TSource();
    QString LastFileName, LastCropParams;
    bool LastFileNameIsVideo = false;
    TBitmap32 CropBitmap;
};

// Loads FileName with its crop into Source unless that file and crop are
// the ones loaded; true when it loaded anew. A waiting video frame (taken
// and freed) or an empty FileName gives the frame (empty without one),
// which is cut first and turned after; a photo is decoded with the panel
// size as size hint, turned first and cut after. Errors leave an empty
// picture.
bool LoadSource(TSource& Source, const QString& FileName, const QString& CropParams,
                std::unique_ptr<TBitmap32>& VideoFrame, int PanelW, int PanelH);

// Draws the preview: PanelW wide and 16:9, the background, then the picture
// with the style of the two strings (colour correction first), in mode 3
// over a copy of it blurred, covering the frame at opacity 204; covering in
// modes 1 and 4, fitted in modes 2 and 3. Nothing but the background for an
// empty picture.
void Render(TBitmap32& Preview, const TBitmap32& CropBitmap, int PanelW, int FillMode,
            const TBackgroundData& Background, const QString& Effects, const QString& EffectsQt);

// What the preview reads of the wizard.
struct TWizardState {
    int PanelW = 1024, PanelH = 1024;
    // Item entries ("photo=" or "video=" + path) and their crop strings.
    QStringList Files, Crops;
    int FillMode = kFillTemplate;
    TBackgroundData Background;
    // The style for all photos and the template's special switches.
    QString EffectsDataDef1, EffectsDataDef2, SpecInfo;
};

// What the preview wants drawn.
struct TWanted {
    QString FileName, CropParams;
    int FillMode = kFillTemplate;
    TBackgroundData Background;
    QString Effects1, Effects2;
    // No photo in the list, a video chosen instead.
    bool IsVideo = false;
};
// The first photo with its crop and the style (none with "nofilters;" in
// the switches); without a photo the first video without style.
TWanted WantedOf(const TWizardState& State);

} // namespace ParamsPreview

class TThreadUpdatePreviewParams : public TThread {
public:
    // The wizard as the thread sees it; every call runs on the
    // user-interface thread.
    struct TLink {
        // The wizard's state into the argument; false (nothing read) unless
        // the wizard exists and shows.
        std::function<bool(ParamsPreview::TWizardState&)> Read;
        // A frame of the first video that has one; null when none.
        std::function<std::unique_ptr<TBitmap32>()> FirstVideoPreview;
        // Shows a finished preview, unless the wizard is gone or hidden.
        std::function<void(const TBitmap32&)> Show;
        // On the worker, when a drawing starts (observers; may be empty).
        std::function<void()> RenderStarted;
    };

    // Frees itself once it ends; runs at once unless CreateSuspended.
    TThreadUpdatePreviewParams(bool CreateSuspended, TLink Link);
    ~TThreadUpdatePreviewParams() override;

    // Pause between two passes.
    static constexpr int kPassMs = 100;

protected:
    void Execute() override;

private:
    // The synchronized steps.
    void readSettings();
    void showResult();

    TLink FLink;
    ParamsPreview::TSource FSource;
    std::unique_ptr<TBitmap32> VideoPreview;
    int PanelW = 1024, PanelH = 1024;
    QString FileName, CropParams;
    int FillMode = 0;
    TBackgroundData BackgroundData;
    QString EffectsParams1, EffectsParams2;
    bool Modified = false;
    TBitmap32 PreviewBitmap;
};
