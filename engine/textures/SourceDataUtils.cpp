/*
 * Holds what the picture sources share: data strings, file lookup, size limits, picture headers,
 * crop texts and stored colours. A data string is a marker followed by an XML document with
 * escaped angle brackets; saving and loading hand the document's root to a callback, and a refused
 * string is logged and reported as false. For a picture, a name is resolved to an existing file or
 * the placeholder, its header is read and its size is fitted to a limit. The limit settings are an
 * atomic and a function kept behind a mutex.
 */
#include "SourceDataUtils.h"

#include "Exception.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "MetafilePicture.h"
#include "SceneState.h"
#include "StoredPaths.h"
#include "VeyLog.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Picks the cap in ClampTextureSize: 0 means 1024, 2 means 4096, and other values mean 2048.
std::atomic<uint8_t> MaxTextureType{1};
std::unique_ptr<TImageLoader> SharedImageLoader;

// The markers are part of the saved strings, so changing one makes strings saved earlier
// unreadable.
const QString kBackgroundMarker = QStringLiteral("*BGDATA*");
const QString kTextMaskMarker = QStringLiteral("*TEXTMASK*");
const QString kImageMarker = QStringLiteral("*IMAGEDATA*");
const QString kMaskMarker = QStringLiteral("*MASKDATA*");
const QString kAnimPathMarker = QStringLiteral("*ANIMPATHDATA*");
// Text data has no marker of its own: it is recognised by its escaped "<?xml" start.
const QString kTextDataStart = QStringLiteral("**ot**?xml");

namespace {

std::mutex gLimitLock;
std::function<TTextureLimit()> gLimitSource;

} // namespace

TLoaderScope::TLoaderScope(TImageLoader* Loader) : mLoader(Loader) {
    // With a null loader no lock is taken; otherwise it is held until the scope object is
    // destroyed.
    if (mLoader) mLock = std::unique_lock(mLoader->CanvasLock());
}

// Sizes up to 1024 pass unchanged, as no cap is smaller. For 3000, video mode gives 1024, 2048 or
// 3000 for texture types 0, 1 and 2; outside video mode the type is ignored and the result is 2048
// with aBestQuality, else 1024.
int ClampTextureSize(int aSize, bool aIsVideoMode, bool aBestQuality) {
    if (aIsVideoMode || aSize <= 1024) {
        const int type = MaxTextureType.load();
        const int cap = type == 0 ? 1024 : type == 2 ? 4096 : 2048;
        return std::min(aSize, cap);
    }
    return aBestQuality ? std::min(aSize, 2048) : 1024;
}

void SetGroup0TextureLimitSource(std::function<TTextureLimit()> source) {
    std::lock_guard guard(gLimitLock);
    gLimitSource = std::move(source);
}

TTextureLimit Group0TextureLimit() {
    std::function<TTextureLimit()> source;
    {
        // Only the copy is made under the lock. The source runs after it is released, so it may
        // itself set a new source without deadlock; a source just replaced can still be running on
        // another thread.
        std::lock_guard guard(gLimitLock);
        source = gLimitSource;
    }
    return source ? source() : TTextureLimit{};
}

// No marker is the beginning of another, so the order of the tests does not matter. Whatever
// matches none, an empty string included, counts as a file name.
TDataStringKind DataStringKind(const QString& Str) {
    if (Str.startsWith(kBackgroundMarker)) return TDataStringKind::Background;
    if (Str.startsWith(kTextDataStart)) return TDataStringKind::Text;
    if (Str.startsWith(kTextMaskMarker)) return TDataStringKind::TextMask;
    if (Str.startsWith(kImageMarker)) return TDataStringKind::Image;
    if (Str.startsWith(kMaskMarker)) return TDataStringKind::Mask;
    if (Str.startsWith(kAnimPathMarker)) return TDataStringKind::AnimPath;
    return TDataStringKind::File;
}

// Existing "&lt;" and "&gt;" are renamed as well, so the result holds neither brackets nor their
// entities: "<a>1&lt;2" becomes "**ot**a**ct**1&lmpt;2".
QString EscapeLayerXml(const QString& Xml) {
    QString s = Xml;
    s.replace(QLatin1Char('<'), QStringLiteral("**ot**"));
    s.replace(QLatin1Char('>'), QStringLiteral("**ct**"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral("&gmpt;"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("&lmpt;"));
    return s;
}

QString UnescapeLayerXml(const QString& Str) {
    QString s = Str;
    s.replace(QStringLiteral("&lmpt;"), QStringLiteral("&lt;"));
    s.replace(QStringLiteral("&gmpt;"), QStringLiteral("&gt;"));
    s.replace(QStringLiteral("**ct**"), QStringLiteral(">"));
    s.replace(QStringLiteral("**ot**"), QStringLiteral("<"));
    return s;
}

// Replaces the opening mark first, UnescapeLayerXml the closing one. The results differ where two
// marks share asterisks: "**ot**ct**" gives "<ct**" here and "**ot>" there.
QString UnescapeTextLayerXml(const QString& Str) {
    QString s = Str;
    s.replace(QStringLiteral("**ot**"), QStringLiteral("<"));
    s.replace(QStringLiteral("**ct**"), QStringLiteral(">"));
    s.replace(QStringLiteral("&gmpt;"), QStringLiteral("&gt;"));
    s.replace(QStringLiteral("&lmpt;"), QStringLiteral("&lt;"));
    return s;
}

// An exception from Write is logged, not passed on: the caller still gets the marker with whatever
// was written until then.
QString SaveXmlDataString(const QString& Marker, const QString& RootName, const TDataXMLProc& Write) {
    TProjectFile xml;
    try {
        Write(xml, xml.AddElementXML(RootName));
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    }
    return Marker + EscapeLayerXml(xml.SimploXML()->AsString());
}

bool RejectDataString(const QString& Reason, QString* Error) {
    if (AppLog) AppLog->LogW(Reason);
    if (Error) *Error = Reason;
    return false;
}

bool LoadXmlDataString(const QString& Str, const QString& Marker, const QString& ElementName,
                       const TDataXMLProc& Read, QString* Error) {
    if (!Str.startsWith(Marker) || Str.length() <= 11)
        return RejectDataString(QStringLiteral("Not a %1 data string").arg(Marker), Error);
    TProjectFile xml;
    try {
        if (!xml.SimploXML()->LoadFromString(UnescapeLayerXml(Str.mid(Marker.length()))) || !xml.GetRoot())
            return RejectDataString(QStringLiteral("The XML of a %1 data string cannot be read").arg(Marker),
                                    Error);
        // Tested here because a reader such as TMaskData::LoadFromXML just clears its object when
        // the element is absent, which would then pass as a successful load.
        if (!xml.GetElementXML(ElementName, xml.GetRoot()))
            return RejectDataString(
                QStringLiteral("A %1 data string has no element %2").arg(Marker, ElementName), Error);
        // Read gets the root and finds its element again itself. If it throws, the call reports
        // false, but fields it has already changed are not restored.
        Read(xml, xml.GetRoot());
    } catch (const std::exception& e) {
        return RejectDataString(
            QStringLiteral("Damaged %1 data string: %2").arg(Marker, QString::fromUtf8(e.what())), Error);
    }
    return true;
}

bool IsExistingPictureFile(const QString& Name) {
    // A name without "/" is refused, so a bare "a.png" is not looked up in the process's current
    // folder.
    if (Name.isEmpty() || !Name.contains(QLatin1Char('/'))) return false;
    const QFileInfo info(Name);
    return info.exists() && info.isFile();
}

// The English fallback is returned without a test that it exists, so callers must cope with a file
// that cannot be opened.
QString PlaceholderPictureFile() {
    const QString own = GetLangImagesPath() + QStringLiteral("NoImage.jpg");
    if (QFileInfo::exists(own)) return own;
    return GetLangImagesPath(QStringLiteral("EN")) + QStringLiteral("NoImage.jpg");
}

// Tries the name as it stands, then under the project folder: "img/a.jpg" with the project in "/p"
// is looked up as "/p/img/a.jpg". MissingName is written only when both fail, so callers should
// pass an empty string.
QString ResolveSourcePicture(const QString& Name, QString* MissingName) {
    if (IsExistingPictureFile(Name)) return Name;
    QString joined;
    if (!CurrentProjectFolder.isEmpty() && !Name.isEmpty() &&
        JoinStoredRelative(CurrentProjectFolder, Name, &joined) && QFileInfo(joined).isFile())
        return joined;
    if (MissingName) *MissingName = Name;
    return PlaceholderPictureFile();
}

bool ExifTurnsQuarter(const QString& FileName) {
    if (!IsJpegFile(FileName)) return false;
    const int orientation = ReadExifOrientation(FileName);
    return orientation == 6 || orientation == 8;
}

QString LowerExt(const QString& FileName) {
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

bool IsHeicOrAvifFile(const QString& FileName) {
    const QString ext = LowerExt(FileName);
    return ext == QLatin1String(".heic") || ext == QLatin1String(".avif");
}

TPictureHeader ReadPictureHeader(QImageReader& Reader, const QString& FileName) {
    TPictureHeader header;
    if (IsMetafileName(FileName)) {
        // A metafile has no pixels of its own: its size is the drawing's.
        const QSize size = MetafilePictureSize(FileName);
        header.Width = size.width();
        header.Height = size.height();
        header.ColorNum = 32;
        header.HasAlpha = true;
        return header;
    }
    Reader.setFileName(FileName);
    // Keeps the reader from applying the EXIF turn; callers that need the turned size swap the
    // sides by ExifTurnsQuarter.
    Reader.setAutoTransform(false);
    const QSize size = Reader.size();
    // An unreadable file gives the header as constructed; callers detect this by a width or height
    // that is not positive.
    if (!size.isValid() || size.isEmpty()) return header;
    header.Width = size.width();
    header.Height = size.height();
    const QImage::Format format = Reader.imageFormat();
    const QString ext = LowerExt(FileName);
    header.HasAlpha = format != QImage::Format_Invalid &&
                      QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
    if (ext == QLatin1String(".png") || ext == QLatin1String(".ico") || header.HasAlpha)
        header.ColorNum = 32;
    else if (ext == QLatin1String(".gif") && Reader.imageCount() > 1)
        header.ColorNum = 32;
    return header;
}

// Only shrinks: with MaxSize 1024, 800 x 600 stays as it is and 3000 x 500 is fitted. A MaxSize
// below 1 means no limit.
void FitPictureSize(int& W, int& H, int MaxSize) {
    if (MaxSize < 1 || (W <= MaxSize && H <= MaxSize)) return;
    const TRect fit = GetFitRect(TRect{0, 0, MaxSize, MaxSize}, W, H);
    W = fit.Width();
    H = fit.Height();
}

QImage Bitmap32ToPicture(const TBitmap32& Bitmap, bool WithAlpha) {
    if (Bitmap.Empty()) return QImage();
    return Bitmap.Image().convertToFormat(WithAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
}

namespace {

// Crop strings are written with "." whatever the document's decimal
// separator: a string written under a "," locale must read back the same
// anywhere (the reader takes either).
QString FloatText(double v) {
    // Nine significant digits are enough for a float to read back as exactly the same value.
    return QString::number(v, 'g', 9);
}

double FloatOr(const QString& text, double def) {
    bool ok = false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

} // namespace

int IntOr(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

// CropInfoFromString finds the parts by position, so their order is fixed and a new part can only
// go at the end.
QString CropInfoToString(const TCropInfo& Info) {
    const QStringList parts{FloatText(Info.Rect.Left),
                            FloatText(Info.Rect.Top),
                            FloatText(Info.Rect.Right),
                            FloatText(Info.Rect.Bottom),
                            QString::number(Info.ProportionIndex),
                            FloatText(Info.Proportion),
                            QString::number(Info.Rotation),
                            FloatText(Info.FocusPoint.X),
                            FloatText(Info.FocusPoint.Y)};
    return parts.join(QStringLiteral("||"));
}

TCropInfo CropInfoFromString(const QString& Str) {
    TCropInfo info;
    const QString s = Str.trimmed();
    if (s.isEmpty()) return info;
    const QStringList parts = s.split(QStringLiteral("||"));
    // Seven parts suffice for the crop itself, and the focus point needs nine; with fewer, those
    // fields keep their initial values. A part that cannot be read falls back alone, without
    // spoiling the others.
    if (parts.size() > 6) {
        info.Rect = TFloatRect{float(FloatOr(parts[0], 0)), float(FloatOr(parts[1], 0)),
                               float(FloatOr(parts[2], 1)), float(FloatOr(parts[3], 1))};
        info.ProportionIndex = IntOr(parts[4], 0);
        info.Proportion = float(FloatOr(parts[5], -1));
        info.Rotation = IntOr(parts[6], 0);
    }
    if (parts.size() > 8)
        info.FocusPoint = TFloatPoint{float(FloatOr(parts[7], -1)), float(FloatOr(parts[8], -1))};
    return info;
}

// Rect is in pixels, FocusPoint in parts of the picture. For 0..400 x 0..300 in 1000 x 600 with
// focus (0.9, 0.5), the centre moves to (900, 300), giving 700..1100 x 150..450; the right edge is
// then pulled back to 1000, giving 600..1000. The size never changes.
TFloatRect CenterCropRect(const TFloatRect& Rect, int Width, int Height, const TFloatPoint& FocusPoint) {
    if (!(FocusPoint.X > 0 && FocusPoint.Y > 0 && Width > 0 && Height > 0)) return Rect;
    TFloatRect r = Rect;
    auto moveBy = [&r](float dx, float dy) {
        r.Left += dx;
        r.Right += dx;
        r.Top += dy;
        r.Bottom += dy;
    };
    const float fx = FocusPoint.X * float(Width);
    const float fy = FocusPoint.Y * float(Height);
    moveBy(fx - (r.Left + r.Right) / 2, fy - (r.Top + r.Bottom) / 2);
    if (r.Right > float(Width)) moveBy(float(Width) - r.Right, 0);
    if (r.Bottom > float(Height)) moveBy(0, float(Height) - r.Bottom);
    // The left and top edges come last, so a rectangle larger than the picture starts at 0 and
    // overhangs on the right or bottom.
    if (r.Left < 0) moveBy(-r.Left, 0);
    if (r.Top < 0) moveBy(0, -r.Top);
    return r;
}

// A negative value names a system colour by its low byte; others hold the colour itself, so
// 0x00FF8000 is red 0, green 128, blue 255.
TColor32 StoredColorToColor32(int32_t Color) {
    uint32_t rgb = uint32_t(Color);
    if (Color < 0) {
        // The default desktop palette of the system colour indices.
        static const uint32_t kSystem[] = {
            0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
            0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
            0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
            0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
        const uint32_t index = rgb & 0xFF;
        // An index past the end of the table gives black.
        rgb = index < std::size(kSystem) ? kSystem[index] : 0;
    }
    // Stored with red in the low byte.
    return Color32(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
