/*
 * Stores styled text as an escaped XML string, reads it back, and chooses a font height at which
 * its picture stays within the side limit. Loading passes the parsed values through the setters
 * and pulls enumerated values into range instead of refusing them. Sizing sets the height to 96,
 * measures, and lowers the height until the measured picture fits; the bitmap factory and the
 * height query share that loop. The height that results stays in the object, so the sizing calls
 * change its state.
 */
#include "TextData.h"

#include "Numbers.h"
#include "SourceDataUtils.h"
#include "VeyProjectFile.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kRoot = QStringLiteral("TEXTDATA");

bool Fits(float W, float H) {
    return W <= TTextData::kMaxPictureSide && H <= TTextData::kMaxPictureSide;
}

} // namespace

// Puts no marker in front, since DataStringKind knows flat text by its escaped XML declaration.
// The element names must stay those LoadFromString asks for.
QString TTextData::SaveToString() const {
    TProjectFile xml;
    TElementDocXML* e = xml.AddElementXML(kRoot);
    try {
        xml.WriteString(e, QStringLiteral("Text"), FText);
        xml.WriteString(e, QStringLiteral("FontName"), FFontName);
        xml.WriteDouble(e, QStringLiteral("FontH"), FFontHeight);
        xml.WriteInteger(e, QStringLiteral("FontStyle"), FFontStyle);
        xml.WriteInteger(e, QStringLiteral("CoreHAlign"), FCoreHAlign);
        xml.WriteInteger(e, QStringLiteral("CoreVAlign"), FCoreVAlign);
        xml.WriteBoolean(e, QStringLiteral("ShadowEnable"), FShadowEnable);
        xml.WriteInteger(e, QStringLiteral("FillMode"), FFillMode);
        xml.WriteInteger(e, QStringLiteral("FillSolid"), FFillSolid);
        xml.WriteInteger(e, QStringLiteral("FillGradientColor1"), FFillGradient->Color1());
        xml.WriteInteger(e, QStringLiteral("FillGradientColor2"), FFillGradient->Color2());
        xml.WriteInteger(e, QStringLiteral("FillGradientStyle"), FFillGradient->Style());
        xml.WriteString(e, QStringLiteral("FillTextureName"), FFillTextureName);
        xml.WriteInteger(e, QStringLiteral("FillTextureSize"), FFillTextureSize);
        xml.WriteBoolean(e, QStringLiteral("ContureEnable"), FContureEnable);
        xml.WriteDouble(e, QStringLiteral("ContureLength"), FContureLength);
        xml.WriteInteger(e, QStringLiteral("ContureColor"), FContureColor);
        xml.WriteDouble(e, QStringLiteral("CoreAngle"), FCoreAngle);
    } catch (const std::exception&) {
    }
    return EscapeLayerXml(xml.SimploXML()->AsString());
}

bool TTextData::LoadFromString(const QString& XMLData, QString* Error) {
    const QString text = UnescapeTextLayerXml(XMLData);
    if (text.length() <= 10 || !text.startsWith(QLatin1String("<?xml")))
        return RejectDataString(QStringLiteral("Not a text data string"), Error);
    TProjectFile xml;
    try {
        if (!xml.SimploXML()->LoadFromString(text) || !xml.GetRoot())
            return RejectDataString(QStringLiteral("The XML of a text data string cannot be read"), Error);
    } catch (const std::exception& e) {
        return RejectDataString(
            QStringLiteral("Damaged text data string: %1").arg(QString::fromUtf8(e.what())), Error);
    }
    TElementDocXML* e = xml.GetRoot();
    auto readInt = [&](const char* key, qint64 def) { return xml.ReadInteger(e, QLatin1String(key), def); };
    // Keeps the low 32 bits, so a colour stored as -16777216 or as 4278190080 reads back as
    // 0xFF000000 either way.
    auto readColor = [&](const char* key, TColor32 def) { return TColor32(uint32_t(readInt(key, def))); };
    // Replaces NaN and infinity by def: a NaN reaching the measured size would make Fits false at
    // every height.
    auto readFloat = [&](const char* key, float def) {
        const double v = xml.ReadDouble(e, QLatin1String(key), def);
        return std::isfinite(v) ? float(v) : def;
    };
    SetText(xml.ReadString(e, QStringLiteral("Text"), QString()));
    SetFontName(xml.ReadString(e, QStringLiteral("FontName"), QStringLiteral("Arial")));
    SetFontHeight(readFloat("FontH", FFontHeight));
    // Only the four low bits are kept, so a stored 31 becomes 15.
    SetFontStyle(TFontStyles(readInt("FontStyle", 0) & 0xF));
    SetCoreHAlign(TGR32_TextHAlign(std::clamp<qint64>(readInt("CoreHAlign", 1), tahLeft, tahRight)));
    SetCoreVAlign(TGR32_TextVAlign(std::clamp<qint64>(readInt("CoreVAlign", 1), tavTop, tavBottom)));
    SetShadowEnable(xml.ReadBoolean(e, QStringLiteral("ShadowEnable"), false));
    SetFillMode(TGR32_TextFillMode(std::clamp<qint64>(readInt("FillMode", 0), tfmSolid, tfmTexture)));
    SetFillSolid(readColor("FillSolid", 0xFF000000u));
    FFillGradient->SetColor1(readColor("FillGradientColor1", 0xFFFFFFFFu));
    FFillGradient->SetColor2(readColor("FillGradientColor2", 0xFF7F7F7Fu));
    FFillGradient->SetStyle(TGR32_GradientStyle(
        std::clamp<qint64>(readInt("FillGradientStyle", FFillGradient->Style()), gsCustom, gsButterfly)));
    SetFillTextureName(xml.ReadString(e, QStringLiteral("FillTextureName"), QString()));
    // Clamped before narrowing, so a stored 3000000000 becomes 2147483647 instead of wrapping.
    FFillTextureSize = int(std::clamp<qint64>(readInt("FillTextureSize", 12), INT32_MIN, INT32_MAX));
    SetContureEnable(xml.ReadBoolean(e, QStringLiteral("ContureEnable"), false));
    SetContureLength(readFloat("ContureLength", 1));
    SetContureColor(readColor("ContureColor", 0xFF000000u));
    SetCoreAngle(readFloat("CoreAngle", 0));
    return true;
}

// Adds one margin to the full text size in each direction. With a space of 10 and a full size of
// 300 x 80 the margin is 16 and the picture 316 x 96; with a space of 0 the margin is 5% of the
// width, 15.
TTextData::TMeasure TTextData::measureText() const {
    TMeasure m;
    float space = 0;
    CallSize(m.W0, m.H0, space, true);
    float fw = 0, fh = 0;
    FullSize(fw, fh, true);
    m.Margin = 1.6f * space;
    if (m.Margin < 1) m.Margin = 0.05f * fw;
    m.W = fw + m.Margin;
    m.H = fh + m.Margin;
    return m;
}

// The first pass measures at the current height; each later pass first takes off 0.5.
TTextData::TMeasure TTextData::fitHeight(bool Enlarge) {
    bool enlarged = !Enlarge;
    bool first = true;
    TMeasure m;
    for (;;) {
        if (!first) {
            // A text that cannot fit stops at the smallest height.
            if (FFontHeight - 0.5f < kMinFontHeight) break;
            SetFontHeight(FFontHeight - 0.5f);
        }
        first = false;
        m = measureText();
        if (!enlarged) {
            const float qw = m.W > 0 ? kMaxPictureSide / m.W : 0;
            const float qh = m.H > 0 ? kMaxPictureSide / m.H : 0;
            // Both directions need more than a fifth of headroom. A 512 x 256 picture at height 96
            // gives quotients 4 and 8, so the height becomes 96 * 0.9 * 4 = 345.6. The text is
            // measured again, and the loop lowers the height if that is still too large. A zero
            // size leaves a quotient of 0 and is not enlarged.
            if (qw > 1.2f && qh > 1.2f && m.W0 > 0 && m.H0 > 0) {
                SetFontHeight(FFontHeight * 0.9f * std::min(qw, qh));
                m = measureText();
                enlarged = true;
            }
        }
        if (Fits(m.W, m.H)) break;
    }
    return m;
}

std::unique_ptr<TBitmap32> TTextData::CreateBitmap32(bool OnlySize, int MaxTextureSize, bool IsVideoMode) {
    (void)MaxTextureSize;
    SetFontHeight(96);
    const TMeasure m = fitHeight(IsVideoMode);
    // The clamp matters when fitHeight stopped at the smallest height with a text that is still
    // too large.
    const int w = std::clamp(int(Round(m.W)), 0, int(kMaxPictureSide));
    const int h = std::clamp(int(Round(m.H)), 0, int(kMaxPictureSide));
    auto bitmap = std::make_unique<TBitmap32>(w, h);
    bitmap->Clear(0);
    if (OnlySize || bitmap->Empty()) return bitmap;
    const float half = m.Margin / 2;
    // The core text starts half a margin in from the left and top, leaving room around it for what
    // FullSize counts beyond the core.
    Draw(*bitmap, TFloatRect{half, half, half + m.W0, half + m.H0});
    return bitmap;
}

QImage TTextData::CreateBitmap(bool OnlySize, int MaxTextureSize, bool IsVideoMode) {
    const auto bitmap = CreateBitmap32(OnlySize, MaxTextureSize, IsVideoMode);
    return Bitmap32ToPicture(*bitmap, true);
}

TPoint TTextData::GetTextSizeForFont96() {
    SetFontHeight(96);
    const TMeasure m = measureText();
    return TPoint{int(Round(m.W)), int(Round(m.H))};
}

// Passes no enlargement, so the result is at most 96.
float TTextData::GetFontHeigthSize() {
    SetFontHeight(96);
    fitHeight(false);
    return FFontHeight;
}
