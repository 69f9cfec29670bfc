#pragma once
// Styled 2-D text: one or more lines in an outline font with height, style,
// scale and skew, an angle, alignment in a rectangle, a fill (solid colour,
// gradient or tiled texture), a contour and a soft drop shadow, drawn into a
// TBitmap32. Glyph outlines come from Qt's text shaping (QTextLayout, so
// right-to-left and joined scripts come out right), strokes from
// QPainterPathStroker, and the shadow from our own blur.
//
// Font names go through the font substitution table. Objects are not shared
// between threads; the unit globals are set by the user-interface thread at
// start-up. Needs a QGuiApplication (fonts).

#include "GR32_RynGradient.h"
#include "TBitmap32.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

enum TGR32_TextFillMode : int { tfmSolid, tfmGradient, tfmTexture };
enum TGR32_TextHAlign : int { tahLeft, tahCenter, tahRight };
enum TGR32_TextVAlign : int { tavTop, tavCenter, tavBottom };

// Font styles (TFontStyle bits) come from TBitmap32.h.

// Unit globals: the default font and height, and the right-to-left text mode
// (set from the "App_RLTextMode" setting by the application shell).
extern QString GR32TextDefaultFontName; // "Arial"
extern float GR32TextDefaultFontHeight; // 96
extern bool RightToLeftTextMode;        // false

// The largest font height the writer stores (larger ones are cut to it).
constexpr float GR32TextMaxFontHeight = 2999;

class TGR32_Text : public TPersistent {
public:
    TGR32_Text();
    ~TGR32_Text() override;
    TGR32_Text(const TGR32_Text&) = delete;
    TGR32_Text& operator=(const TGR32_Text&) = delete;

    // Property readers and writers; a writer stores only a changed value.
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& v) {
        if (v != FFontName) StoreFontName(v);
    }
    float FontHeight() const { return FFontHeight; }
    void SetFontHeight(float v) {
        if (v != FFontHeight) StoreFontHeight(v);
    }
    TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyles v) {
        if (v != FFontStyle) StoreFontStyle(v);
    }
    TFloatPoint FontScale() const { return FFontScale; }
    void SetFontScale(TFloatPoint v) {
        if (!(v == FFontScale)) StoreFontScale(v);
    }
    TFloatPoint FontSkew() const { return FFontSkew; }
    void SetFontSkew(TFloatPoint v) {
        if (!(v == FFontSkew)) StoreFontSkew(v);
    }
    float CoreAngle() const { return FCoreAngle; }
    void SetCoreAngle(float v) {
        if (v != FCoreAngle) StoreCoreAngle(v);
    }
    TGR32_TextHAlign CoreHAlign() const { return FCoreHAlign; }
    void SetCoreHAlign(TGR32_TextHAlign v) {
        if (v != FCoreHAlign) StoreCoreHAlign(v);
    }
    TGR32_TextVAlign CoreVAlign() const { return FCoreVAlign; }
    void SetCoreVAlign(TGR32_TextVAlign v) {
        if (v != FCoreVAlign) StoreCoreVAlign(v);
    }
    TGR32_TextFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TGR32_TextFillMode v) {
        if (v != FFillMode) StoreFillMode(v);
    }
    TColor32 FillSolid() const { return FFillSolid; }
    void SetFillSolid(TColor32 v) {
        if (v != FFillSolid) StoreFillSolid(v);
    }
    TGR32_Gradient& FillGradient() const { return *FFillGradient; }
    TBitmap32& FillTexture() const { return *FFillTexture; }
    const QString& FillTextureName() const { return FFillTextureName; }
    void SetFillTextureName(const QString& v) {
        if (v != FFillTextureName) StoreFillTextureName(v);
    }
    int FillTextureSize() const { return FFillTextureSize; }
    void SetFillTextureSize(int v) { FFillTextureSize = v; }
    bool ContureEnable() const { return FContureEnable; }
    void SetContureEnable(bool v) {
        if (v != FContureEnable) StoreContureEnable(v);
    }
    float ContureLength() const { return FContureLength; }
    void SetContureLength(float v) {
        if (v != FContureLength) StoreContureLength(v);
    }
    TColor32 ContureColor() const { return FContureColor; }
    void SetContureColor(TColor32 v) {
        if (v != FContureColor) StoreContureColor(v);
    }
    bool ShadowEnable() const { return FShadowEnable; }
    void SetShadowEnable(bool v) {
        if (v != FShadowEnable) StoreShadowEnable(v);
    }
    const QString& Text() const { return FText; }
    void SetText(const QString& v) {
        if (v != FText) StoreText(v);
    }
    const QStringList& Lines() const { return FStringList; }

    // Only from another TGR32_Text; scale and skew are not copied.
    void Assign(const TPersistent& Source) override;
    // Same settings, text and gradient; scale and skew are not compared.
    bool EqualsEx(const TPersistent* Source) const;

    // The text's size (scaled by FontScale when Scaled) and the width of a space.
    void CallSize(float& W, float& H, float& SpaceSize, bool Scaled) const;
    // CallSize grown by the contour and by 1.
    void FullSize(float& W, float& H, bool Scaled) const;
    // Draws the text into Buffer laid out in Rect (Right < Left mirrors,
    // Bottom < Top turns upside down).
    void Draw(TBitmap32& Buffer, const TFloatRect& Rect);
    void AdaptiveFontHeight(float Scale);
    TFloatRect AdaptiveRect(const TFloatRect& Rect);

    // The Qt font that draws this text (family through the substitution table).
    QFont MakeFont() const;

protected:
    virtual void StoreFontName(const QString& v);
    virtual void StoreFontHeight(float v);
    virtual void StoreFontStyle(TFontStyles v) { FFontStyle = v; }
    virtual void StoreFontScale(TFloatPoint v) { FFontScale = v; }
    virtual void StoreFontSkew(TFloatPoint v) { FFontSkew = v; }
    virtual void StoreCoreAngle(float v) { FCoreAngle = v; }
    virtual void StoreCoreHAlign(TGR32_TextHAlign v) { FCoreHAlign = v; }
    virtual void StoreCoreVAlign(TGR32_TextVAlign v) { FCoreVAlign = v; }
    virtual void StoreFillMode(TGR32_TextFillMode v) { FFillMode = v; }
    virtual void StoreFillSolid(TColor32 v) { FFillSolid = v; }
    virtual void StoreContureEnable(bool v) { FContureEnable = v; }
    virtual void StoreContureLength(float v) { FContureLength = v; }
    virtual void StoreContureColor(TColor32 v) { FContureColor = v; }
    virtual void StoreShadowEnable(bool v) { FShadowEnable = v; }
    virtual void StoreText(const QString& v);
    virtual void StoreFillTextureName(const QString& v) { FFillTextureName = v; }

    QString FFontName;
    float FFontHeight = 96;
    TFontStyles FFontStyle = 0;
    TFloatPoint FFontScale{1, 1};
    TFloatPoint FFontSkew{0, 0};
    float FCoreAngle = 0;
    TGR32_TextHAlign FCoreHAlign = tahCenter;
    TGR32_TextVAlign FCoreVAlign = tavCenter;
    TGR32_TextFillMode FFillMode = tfmSolid;
    TColor32 FFillSolid = 0xFFFFFFFFu;
    std::unique_ptr<TGR32_Gradient> FFillGradient;
    std::unique_ptr<TBitmap32> FFillTexture;
    QString FFillTextureName;
    int FFillTextureSize = 12;
    bool FContureEnable = true;
    float FContureLength = 3;
    TColor32 FContureColor = 0xFF000000u;
    bool FShadowEnable = false;
    QString FText;
    QStringList FStringList;
};

// The soft shadow under what the buffer holds: the buffer grows by offset +
// radius to the right and bottom, and receives its old content over a
// blurred copy of its alpha in the colour, moved by (offset, offset).
// Nothing when offset is 0.
void AddTextSoftShadow(TBitmap32& Buffer, TColor32 Color, int Offset, int Radius);
