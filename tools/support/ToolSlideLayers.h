#pragma once
// Layers the content tools put on their template slides: places given as
// fractions of the screen, a gradient background and a white caption. The
// renderer turns a place into the layer's position and scale for any screen.
#include "BackgroundData.h"
#include "KeyFrames.h"
#include "TextData.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <memory>

inline TColor ToolColor(const QColor& C) {
    return TColor(C.red() | C.green() << 8 | C.blue() << 16);
}

// Key frame Index of Layer placed at Place (fractions of the screen).
inline void PlaceToolKeyFrame(TLayer& Layer, int Index, const QRectF& Place, const QSizeF& Canvas) {
    TKeyFrame& k = *Layer.mKeyFrames[Index];
    k.NewPosition =
        FloatRect(TFloat(Place.left()), TFloat(Place.top()), TFloat(Place.right()), TFloat(Place.bottom()));
    k.NewPositionScreenSize = TPoint{int32_t(Canvas.width()), int32_t(Canvas.height())};
    k.IsFoundNewPosition = true;
}

// A place of Proportions (width over height in pixels) and HeightShare of the
// screen's height, centred at (X, Y) in fractions of the screen.
inline QRectF ToolPlaceOf(double X, double Y, double HeightShare, double Proportions, const QSizeF& Canvas) {
    const double h = HeightShare, w = HeightShare * Canvas.height() * Proportions / Canvas.width();
    return QRectF(X - w / 2, Y - h / 2, w, h);
}

inline std::unique_ptr<TVeyLayerBackground> ToolGradientBackground(const QColor& Colour) {
    auto layer = std::make_unique<TVeyLayerBackground>();
    layer->BackgroundData->BackgroundType = btGradient;
    layer->BackgroundData->GradientColor1 = ToolColor(Colour.lighter(130));
    layer->BackgroundData->GradientColor2 = ToolColor(Colour.darker(200));
    layer->renderLevel = 1;
    return layer;
}

// A caption in Colour (ARGB) HeightShare of the screen high (all lines),
// centred at (0.5, Y), in the proportions its text measures and never wider
// than nine tenths of the screen.
inline std::unique_ptr<TVeyLayerText> ToolCaption(const QString& Text, int Level, double Y,
                                                  double HeightShare, const QSizeF& Canvas,
                                                  TColor32 Colour = 0xFFFFFFFF) {
    auto layer = std::make_unique<TVeyLayerText>();
    layer->TextData->SetText(Text);
    layer->TextData->SetFillSolid(Colour);
    layer->TextData->SetShadowEnable(true);
    layer->renderLevel = Level;
    const TPoint size = layer->TextData->GetTextSizeForFont96();
    const double proportions = size.Y > 0 ? double(size.X) / size.Y : 4;
    double height = HeightShare;
    if (height * Canvas.height() * proportions > 0.9 * Canvas.width())
        height = 0.9 * Canvas.width() / (Canvas.height() * proportions);
    PlaceToolKeyFrame(*layer, 0, ToolPlaceOf(0.5, Y, height, proportions, Canvas), Canvas);
    return layer;
}
