#pragma once
// The source of a flat text layer: styled text (TGR32_Text) with a data
// string (the escaped "TEXTDATA" document, without marker), a bitmap factory
// that picks the font height so the picture fits 2048 x 2048, and the two
// measures of the slide editor's text controls. Needs a QGuiApplication.

#include "GR32_RynText.h"

#include <QImage>

#include <memory>

class TTextData : public TGR32_Text {
public:
    QString SaveToString() const;
    // True when the text was read; false (nothing changed, reason in *Error)
    // unless it unescapes to more than 10 characters beginning "<?xml" that parse.
    bool LoadFromString(const QString& XMLData, QString* Error = nullptr);

    // The text picture; the font height chosen stays set. Starting at 96, in
    // video mode a small text grows once to fill nine tenths of 2048 in its
    // limiting direction; then the height drops by 0.5 until the picture fits
    // 2048 x 2048. It never drops below kMinFontHeight: a text that cannot
    // fit then is clipped to 2048 x 2048. OnlySize gives the size undrawn.
    // MaxTextureSize has no effect.
    std::unique_ptr<TBitmap32> CreateBitmap32(bool OnlySize, int MaxTextureSize, bool IsVideoMode);
    // The same as a 32-bit picture.
    QImage CreateBitmap(bool OnlySize, int MaxTextureSize, bool IsVideoMode);
    // The picture size at font height 96 (which stays set).
    TPoint GetTextSizeForFont96();
    // The largest height from 96 down in steps of 0.5 at which the picture
    // fits 2048 x 2048 (at least kMinFontHeight); it stays set.
    float GetFontHeigthSize();

    static constexpr float kMinFontHeight = 1.0f;
    static constexpr float kMaxPictureSide = 2048.0f;

private:
    struct TMeasure {
        float W0 = 0, H0 = 0; // the core text
        float Margin = 0;
        float W = 0, H = 0; // the picture
    };
    TMeasure measureText() const;
    // Lowers the height from the current one until the picture fits (or the
    // smallest height is reached); the video-mode enlargement when Enlarge.
    TMeasure fitHeight(bool Enlarge);
};
