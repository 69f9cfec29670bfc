// The form routines that work on the picture-view widgets (kept apart so only
// this file needs the widgets library).
#include "FormUtils.h"

#include "TImage32.h"

#include <algorithm>

namespace {

void ScaleImage32(TCustomImage32* Image, int Margin, bool fill) {
    if (!Image || Image->Bitmap().Empty())
        return;
    const TRect vp = Image->GetViewportRect();
    const double bw = Image->Bitmap().Width(), bh = Image->Bitmap().Height();
    const double sx = (vp.Width() - Margin) / bw, sy = (vp.Height() - Margin) / bh;
    double s = fill ? std::max(sx, sy) : std::min(sx, sy);
    if (Margin == 0)
        s *= fill ? 1.01 : 0.99;
    if (!(s > 0))
        return;
    Image->SetScale(TFloat(s));
    if (fill && Image->DrawWithOffsetVEY()) {
        Image->SetOffsetHorz(TFloat((vp.Width() - bw * s) / 2));
        Image->SetOffsetVert(TFloat((vp.Height() - bh * s) / 2));
    }
}

}  // namespace

void FitImage32Scale(TCustomImage32* Image, int Margin) { ScaleImage32(Image, Margin, false); }

void FillImage32Scale(TCustomImage32* Image, int Margin) { ScaleImage32(Image, Margin, true); }
