/*
 * Turns the stored settings of a picture into pixels, and into text and back. UpdateCropFileName
 * renders the source through GetEffectsAndCropBitmap and ApplyEffects into a temporary file, and
 * GetImageInfo, GetImage and GetPngImage then prefer that file over the source. The rendered file
 * keeps the source's orientation, because loading applies ImageAngle to whichever file was chosen.
 * Measuring and loading compute the size by parallel steps, so a change to one has to be made in
 * the other too.
 */
#include "EffectsAndCropData.h"

#include "HeicLoader.h"
#include "ImageUtils.h"
#include "Numbers.h"
#include "SourceDataUtils.h"
#include "VeyEffects.h"
#include "VeyFrameCreator.h"
#include "VeyProjectFile.h"
#include "VeyQtEffects.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kEffectsCropElement = QStringLiteral("EffectsCropData");

// A half turn keeps width and height, so only the two quarter turns count; the angle is compared
// as it is, without normalising, so -90 or 450 swap nothing.
bool SwapsSides(int angle) {
    return angle == 90 || angle == 270;
}

// A settings string that throws while loading counts as an inactive frame, so callers can ask
// without a handler of their own.
bool FrameActive(const QString& FramesData) {
    if (FramesData.isEmpty()) return false;
    try {
        TFrameCreator frame;
        frame.LoadFromString(FramesData, false);
        return frame.Active;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Rotate90 is the clockwise quarter turn, so the default direction maps 90 to Rotate270 and 270 to
// Rotate90. Calling it twice with the same angle, once in each direction, restores the
// orientation; GetEffectsAndCropBitmap relies on that.
void RotateBitmap32ByAngle(TBitmap32& Bitmap, int Angle, bool Clockwise) {
    if (Angle == 180) {
        Bitmap.Rotate180();
    } else if (Angle == 90) {
        Clockwise ? Bitmap.Rotate90() : Bitmap.Rotate270();
    } else if (Angle == 270) {
        Clockwise ? Bitmap.Rotate270() : Bitmap.Rotate90();
    }
}

// These values are also the defaults of LoadFromXML, which passes the cleared fields to each read;
// changing one here changes what a document lacking that value loads as.
void TEffectsAndCropData::Clear() {
    UseAsClipart = false;
    FileName.clear();
    CropFileName.clear();
    ImageAngle = 0;
    ImageCrop = TFloatRect{0, 0, 1, 1};
    ImageProportions = -1;
    ImageCropSaveProportions = 0;
    FramesData.clear();
    EffectsAlpha = 255;
    EffectsData.clear();
    EffectsQtData.clear();
    IsBestQualityForPreview = false;
}

// Rotation, proportion, effects and frame stay as they are.
void TEffectsAndCropData::ClearCrop() {
    CropFileName.clear();
    ImageCrop = TFloatRect{0, 0, 1, 1};
    ImageCropSaveProportions = 0;
}

QString TEffectsAndCropData::SaveToString() const {
    return SaveXmlDataString(
        kImageMarker, QStringLiteral("EffectsAndCrop"),
        [this](TProjectFile& xml, TElementDocXML* root) { SaveToXML(&xml, root, true, false); });
}

// Reads with OnlyStrings true because SaveToString writes that way; the two have to agree, or the
// crop file's name would be read as an embedded file.
bool TEffectsAndCropData::LoadFromString(const QString& Str, QString* Error) {
    return LoadXmlDataString(
        Str, kImageMarker, kEffectsCropElement,
        [this](TProjectFile& xml, TElementDocXML* root) { LoadFromXML(&xml, root, true); }, Error);
}

void TEffectsAndCropData::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element, bool OnlyStrings,
                                    bool IsTemplateMode) const {
    if (!ProjectFile || !Element) return;
    TProjectFile& xml = *ProjectFile;
    TElementDocXML* e = xml.AddElementXML(kEffectsCropElement, Element);
    xml.WriteBoolean(e, QStringLiteral("UAC"), UseAsClipart);
    xml.WriteString(e, QStringLiteral("FN"), FileName);
    // A template carries no rendered picture; loading it leaves CropFileName at the empty default.
    if (!IsTemplateMode) {
        if (OnlyStrings)
            xml.WriteString(e, QStringLiteral("CFN"), CropFileName);
        else
            xml.WriteFile(e, QStringLiteral("CFN"), CropFileName);
    }
    xml.WriteInteger(e, QStringLiteral("ANGL"), ImageAngle);
    xml.WriteDouble(e, QStringLiteral("CL"), ImageCrop.Left);
    xml.WriteDouble(e, QStringLiteral("CT"), ImageCrop.Top);
    xml.WriteDouble(e, QStringLiteral("CR"), ImageCrop.Right);
    xml.WriteDouble(e, QStringLiteral("CB"), ImageCrop.Bottom);
    xml.WriteDouble(e, QStringLiteral("PP"), ImageProportions);
    xml.WriteInteger(e, QStringLiteral("SVPRTS"), ImageCropSaveProportions);
    xml.WriteInteger(e, QStringLiteral("EA"), EffectsAlpha);
    xml.WriteString(e, QStringLiteral("ED"), EffectsData);
    xml.WriteString(e, QStringLiteral("EQD"), EffectsQtData);
    xml.WriteString(e, QStringLiteral("FD"), FramesData);
    xml.WriteBoolean(e, QStringLiteral("BQ"), IsBestQualityForPreview);
}

// Clear comes before the checks, so a null argument or an absent element leaves the defaults and
// not the previous settings.
void TEffectsAndCropData::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, bool OnlyStrings) {
    Clear();
    if (!ProjectFile || !Element) return;
    TProjectFile& xml = *ProjectFile;
    TElementDocXML* e = xml.GetElementXML(kEffectsCropElement, Element);
    if (!e) return;
    auto readFloat = [&](const char* key, float def) {
        return float(xml.ReadDouble(e, QLatin1String(key), def));
    };
    // Clamped before narrowing: a stored 3000000000 becomes 2147483647 instead of turning into a
    // negative number.
    auto readInt = [&](const char* key, int def) {
        return int(std::clamp<qint64>(xml.ReadInteger(e, QLatin1String(key), def), INT32_MIN, INT32_MAX));
    };
    UseAsClipart = xml.ReadBoolean(e, QStringLiteral("UAC"), UseAsClipart);
    FileName = xml.ReadString(e, QStringLiteral("FN"), FileName);
    CropFileName = OnlyStrings ? xml.ReadString(e, QStringLiteral("CFN"), CropFileName)
                               : xml.ReadFile(e, QStringLiteral("CFN"), CropFileName);
    ImageAngle = readInt("ANGL", ImageAngle);
    ImageCrop.Left = readFloat("CL", ImageCrop.Left);
    ImageCrop.Top = readFloat("CT", ImageCrop.Top);
    ImageCrop.Right = readFloat("CR", ImageCrop.Right);
    ImageCrop.Bottom = readFloat("CB", ImageCrop.Bottom);
    ImageProportions = readFloat("PP", ImageProportions);
    ImageCropSaveProportions = readInt("SVPRTS", ImageCropSaveProportions);
    EffectsAlpha = readInt("EA", EffectsAlpha);
    EffectsData = xml.ReadString(e, QStringLiteral("ED"), EffectsData);
    EffectsQtData = xml.ReadString(e, QStringLiteral("EQD"), EffectsQtData);
    FramesData = xml.ReadString(e, QStringLiteral("FD"), FramesData);
    IsBestQualityForPreview = xml.ReadBoolean(e, QStringLiteral("BQ"), IsBestQualityForPreview);
}

// The file is looked up on each call, so a temporary file that has since vanished falls back to
// the source without any change to the fields.
QString TEffectsAndCropData::chosenFile() const {
    return IsExistingPictureFile(CropFileName) ? CropFileName : FileName;
}

// Follows loadPicture without decoding: fit to the limit, swap for EXIF, then swap for ImageAngle.
// When the HEIC information cannot be read, the ordinary header path is tried with the same file.
bool TEffectsAndCropData::measure(QImageReader& Reader, const QString& File, int MaxSize, int& W, int& H,
                                  int& ColorNum) const {
    W = H = 0;
    ColorNum = 24;
    if (IsHeicOrAvifFile(File) && GetHeicImageInfo(File, MaxSize, W, H) && W > 0 && H > 0) {
        ColorNum = 32;
        FitPictureSize(W, H, MaxSize);
    } else {
        if (!QFileInfo(File).isFile()) return false;
        TPictureHeader header = ReadPictureHeader(Reader, File);
        // An unreadable header is replaced by the placeholder's, as loadPicture replaces the
        // picture itself.
        if (header.Width <= 0 || header.Height <= 0)
            header = ReadPictureHeader(Reader, PlaceholderPictureFile());
        W = header.Width;
        H = header.Height;
        ColorNum = header.ColorNum;
        // The limit is the same for both sides, so swapping afterwards still respects it: 4000 x
        // 3000 under 1024 becomes 1024 x 768, then 768 x 1024 for a quarter turn.
        FitPictureSize(W, H, MaxSize);
        if (ExifTurnsQuarter(File)) std::swap(W, H);
    }
    // Applied on top of the EXIF swap, so a quarter turn from each cancels out and the sides end
    // as they began.
    if (SwapsSides(ImageAngle)) std::swap(W, H);
    return W > 0 && H > 0;
}

bool TEffectsAndCropData::GetImageInfo(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, int& W,
                                       int& H, int& ColorNum) const {
    TLoaderScope scope(ImageLoader);
    const QString file = ResolveSourcePicture(chosenFile(), nullptr);
    const int limit = ClampTextureSize(MaxSize, IsVideoMode, IsBestQualityForPreview);
    if (measure(scope.Reader(), file, limit, W, H, ColorNum)) return true;
    // measure may have changed some of the outputs before failing, so they are all set again.
    W = H = 0;
    ColorNum = 24;
    return false;
}

// Common path of GetImage and GetPngImage. MissingName may be null; otherwise it ends up non-empty
// when the wanted file could not be loaded and the placeholder took its place. False means that
// not even the placeholder gave a picture, or that the resolved file does not exist.
bool TEffectsAndCropData::loadPicture(QImageReader& Reader, int MaxSize, bool IsVideoMode, TBitmap32& Bitmap,
                                      bool* WithAlpha, QString* MissingName) const {
    const int limit = ClampTextureSize(MaxSize, IsVideoMode, IsBestQualityForPreview);
    QString file = ResolveSourcePicture(chosenFile(), MissingName);
    *WithAlpha = false;
    bool loaded = false;
    if (IsHeicOrAvifFile(file)) {
        loaded = LoadHeicBitmap32(file, &Bitmap, limit) && !Bitmap.Empty();
        if (loaded) {
            *WithAlpha = true;
            if (Bitmap.Width() > limit || Bitmap.Height() > limit)
                ResizeBitmap32(&Bitmap, limit, limit, true);
        }
    }
    // Reached for ordinary pictures and also for HEIC or AVIF files whose own loader failed.
    if (!loaded) {
        if (!QFileInfo(file).isFile()) return false;
        TPictureHeader header = ReadPictureHeader(Reader, file);
        QString error = LoadPictureToBitmap32(Reader, &Bitmap, file, limit, limit, false);
        if (!error.isEmpty() || Bitmap.Empty()) {
            // A name already reported by ResolveSourcePicture is kept, since by then file may no
            // longer be the one the user asked for.
            if (MissingName && MissingName->isEmpty()) *MissingName = file;
            file = PlaceholderPictureFile();
            // The header is read again because the size and alpha decisions below must describe
            // the placeholder, not the file that failed.
            header = ReadPictureHeader(Reader, file);
            error = LoadPictureToBitmap32(Reader, &Bitmap, file, limit, limit, false);
            if (!error.isEmpty() || Bitmap.Empty()) return false;
        }
        // The size measuring gives, so the texture and its measure agree.
        int w = header.Width, h = header.Height;
        FitPictureSize(w, h, limit);
        if (ExifTurnsQuarter(file)) std::swap(w, h);
        if (w > 0 && h > 0 && (Bitmap.Width() != w || Bitmap.Height() != h))
            ResizeBitmap32(&Bitmap, w, h, false);
        *WithAlpha = header.HasAlpha || header.ColorNum == 32;
    }
    // Turned last, since w and h above are the sides before ImageAngle; measure swaps for it at
    // the same point.
    RotateBitmap32ByAngle(Bitmap, ImageAngle);
    return !Bitmap.Empty();
}

QImage TEffectsAndCropData::GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const {
    TLoaderScope scope(ImageLoader);
    TBitmap32 bitmap;
    bool withAlpha = false;
    QString missing;
    if (!loadPicture(scope.Reader(), MaxSize, IsVideoMode, bitmap, &withAlpha, &missing)) return QImage();
    // Drawn after the rotation, so the text stays upright whatever ImageAngle is.
    if (!missing.isEmpty()) DrawBottomCaption(&bitmap, missing);
    return Bitmap32ToPicture(bitmap, withAlpha);
}

QByteArray TEffectsAndCropData::GetPngImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const {
    TLoaderScope scope(ImageLoader);
    TBitmap32 bitmap;
    bool withAlpha = false;
    if (!loadPicture(scope.Reader(), MaxSize, IsVideoMode, bitmap, &withAlpha, nullptr)) return QByteArray();
    // Only pictures reported as having no alpha are reset; real transparency goes into the PNG.
    if (!withAlpha) bitmap.ResetAlpha();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save returns an empty array, not the bytes written so far.
    return SaveBitmap32ToPngStream(&bitmap, &buffer) ? bytes : QByteArray();
}

// Always starts from FileName, so repeated edits do not process an already processed picture.
void TEffectsAndCropData::GetEffectsAndCropBitmap(TBitmap32& Dst, bool OnlyCrop) const {
    const TTextureLimit group0 = Group0TextureLimit();
    const int previewLimit =
        ClampTextureSize(group0.MaxTextureSize, group0.IsVideoMode, IsBestQualityForPreview);
    // Full size first; a picture too large for memory is retried smaller.
    const int attempts[] = {0, 2 * ClampTextureSize(group0.MaxTextureSize, group0.IsVideoMode, false),
                            previewLimit};
    bool loaded = false;
    for (const int limit : attempts) {
        // Releases what a failed attempt left behind before the next one needs memory.
        Dst.Delete();
        try {
            loaded = LoadPictureToBitmap32(&Dst, FileName, limit, limit).isEmpty() && !Dst.Empty();
        } catch (const std::exception&) {
            loaded = false;
        }
        if (loaded) {
            if (limit > 0 && (Dst.Width() > limit || Dst.Height() > limit))
                ResizeBitmap32(&Dst, limit, limit, true);
            break;
        }
    }
    if (!loaded) {
        Dst.Delete();
        return;
    }
    // ImageCrop is measured on the turned picture, so the bitmap is turned, cropped and turned
    // back. Without the turn back, loadPicture would apply ImageAngle a second time to the
    // rendered file.
    RotateBitmap32ByAngle(Dst, ImageAngle);
    CropBitmap32Relative(&Dst, ImageCrop);
    RotateBitmap32ByAngle(Dst, ImageAngle, true);
    // Outside video mode the result is held to twice the preview limit, for example 2048 per side
    // for a limit of 1024; this comes before the effects, so they run on the smaller bitmap.
    if (!group0.IsVideoMode && (Dst.Width() > 2 * previewLimit || Dst.Height() > 2 * previewLimit))
        ResizeBitmap32(&Dst, 2 * previewLimit, 2 * previewLimit, true);
    if (OnlyCrop) return;
    ApplyEffects(Dst);
}

// Colour correction runs first and the effects work on its result; both are then blended with the
// untouched picture as one, and the frame goes on top.
void TEffectsAndCropData::ApplyEffects(TBitmap32& Dst) const {
    std::unique_ptr<TBitmap32> unprocessed;
    // Copies Dst only once, before the first active stage, so the copy holds neither stage. At
    // EffectsAlpha 255 no copy is needed and none is made.
    auto keepUnprocessed = [&] {
        if (EffectsAlpha < 255 && !unprocessed) {
            unprocessed = std::make_unique<TBitmap32>();
            unprocessed->Assign(Dst);
        }
    };
    bool processed = false;
    if (!Dst.Empty() && !EffectsQtData.isEmpty()) {
        TVeyQtEffects correction;
        correction.LoadFromString(EffectsQtData);
        if (correction.IsActive()) {
            keepUnprocessed();
            correction.Prepare(Dst);
            correction.OnPaint(Dst);
            processed = true;
        }
    }
    if (!Dst.Empty() && !EffectsData.isEmpty()) {
        TEffectsManager effects;
        effects.LoadFromString(EffectsData);
        if (effects.IsActive()) {
            keepUnprocessed();
            effects.Prepare(TPoint{Dst.Width(), Dst.Height()});
            effects.OnPaint(Dst);
            processed = true;
        }
    }
    // The processed bitmap is drawn over the untouched copy and the mix is copied back:
    // EffectsAlpha 128 shows roughly half of each on opaque pixels.
    if (!Dst.Empty() && processed && EffectsAlpha < 255 && unprocessed) {
        Dst.DrawMode = dmBlend;
        // Clamping precedes the cast because -1 would otherwise wrap to 255 and show the effects
        // at full strength instead of not at all.
        Dst.MasterAlpha = uint8_t(std::clamp(EffectsAlpha, 0, 255));
        Dst.DrawTo(*unprocessed);
        Dst.DrawMode = dmOpaque;
        Dst.MasterAlpha = 255;
        Dst.Assign(*unprocessed);
    }
    // Comes after the blend, so EffectsAlpha does not fade the frame. The settings are loaded with
    // true only once the first load has shown the frame to be active.
    if (!Dst.Empty() && !FramesData.isEmpty()) {
        TFrameCreator frame;
        frame.LoadFromString(FramesData, false);
        if (frame.Active) {
            frame.LoadFromString(FramesData, true);
            frame.DrawFrameToBitmap(Dst, 4096);
        }
    }
}

// The name is cleared first, so each early return leaves the texture to come from FileName.
void TEffectsAndCropData::UpdateCropFileName() {
    CropFileName.clear();
    if (!IsActive() || !TempManager) return;
    TBitmap32 picture;
    GetEffectsAndCropBitmap(picture, false);
    if (picture.Empty()) return;
    const QString ext = LowerExt(FileName);
    // The source's extension is kept where possible. PNG is used when a frame brings transparency,
    // and for GIF, EMF, HEIC or AVIF sources and names without an extension: a .jpg stays .jpg
    // without a frame and becomes .png with one.
    const bool png = IsFoundAlphaChannel() || ext == QLatin1String(".gif") || ext == QLatin1String(".emf") ||
                     IsHeicOrAvifFile(FileName) || ext.isEmpty();
    const QString name = TempManager->AddFile(png ? QStringLiteral(".png") : ext);
    try {
        // A file that could not be written is not named: the texture then
        // comes from the source picture instead of a missing crop file.
        if (SaveBitmap32ToFile(&picture, name) && QFileInfo(name).isFile()) CropFileName = name;
    } catch (const std::exception&) {
    }
}

// A settings string that throws ends the test with false.
bool TEffectsAndCropData::IsEffectsActive() const {
    try {
        if (!EffectsData.isEmpty()) {
            TEffectsManager effects;
            effects.LoadFromString(EffectsData);
            if (effects.IsActive()) return true;
        }
        if (!EffectsQtData.isEmpty()) {
            TVeyQtEffects correction;
            correction.LoadFromString(EffectsQtData);
            if (correction.IsActive()) return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// A crop from 0.1 to 0.9 spans 0.8, below 1, and so counts as active; the whole picture spans
// exactly 1. ImageAngle is not considered, because loading applies the rotation and a file
// rendered for it alone would gain nothing.
bool TEffectsAndCropData::IsActive() const {
    if (ImageCrop.Right - ImageCrop.Left < 1 || ImageCrop.Bottom - ImageCrop.Top < 1) return true;
    return IsEffectsActive() || FrameActive(FramesData);
}

bool TEffectsAndCropData::IsFoundAlphaChannel() const {
    return FrameActive(FramesData);
}

// Picks the new crop by priority: a fixed proportion already set here, then the proportion in
// NewCropData, then its rectangle, then a reset if asked for. With none of these the old crop
// fractions carry over to the new picture.
void TEffectsAndCropData::ReplaceImageFileName(const QString& NewFileName, const QString& NewCropData,
                                               bool ResetCrop, bool IgnoreFileName) {
    if (!QFileInfo(NewFileName).isFile()) return;
    // The same picture is the same file, however its path is spelled; names
    // differing only in letter case are two pictures on Linux.
    if (!IgnoreFileName && QFileInfo(NewFileName) == QFileInfo(FileName)) return;
    FileName = NewFileName;
    // Must precede measuring: GetImageInfo prefers the crop file and would otherwise report the
    // size of the previous picture.
    CropFileName.clear();

    const bool hasInfo = !NewCropData.isEmpty();
    const TCropInfo info = CropInfoFromString(NewCropData);
    TFloatRect rect{0, 0, 1, 1};
    TFloatPoint focus{-1, -1};
    if (hasInfo) {
        // A negative Left marks information without a rectangle; the whole picture is then used
        // and the focus point places the crop.
        if (info.Rect.Left >= 0)
            rect = info.Rect;
        else
            focus = info.FocusPoint;
    }
    auto measured = [this](int& w, int& h) {
        const TTextureLimit group0 = Group0TextureLimit();
        int colorNum = 0;
        return GetImageInfo(SharedImageLoader.get(), group0.MaxTextureSize, false, w, h, colorNum);
    };
    // The largest centred rectangle of the proportion inside Area (pixels),
    // moved onto the focus point, as fractions of the picture.
    auto fitCrop = [&](const TFloatRect& area, float proportion, int w, int h) {
        // 800 only serves to express the proportion as two integers: 1.5 gives 800 x 533.
        TFloatRect r = GetFitRectF(area, 800, int(Round(800.0 / proportion)));
        if (hasInfo) r = CenterCropRect(r, w, h, focus);
        return TFloatRect{r.Left / float(w), r.Top / float(h), r.Right / float(w), r.Bottom / float(h)};
    };

    int w = 0, h = 0;
    if (ImageProportions > 0) {
        if (hasInfo) {
            // Set before measuring, since GetImageInfo swaps the sides according to ImageAngle.
            ImageAngle = info.Rotation;
            ImageCropSaveProportions = info.ProportionIndex;
        }
        // CropFileName is already empty here, so the new picture is still shown, with the previous
        // crop values kept.
        if (!measured(w, h)) return;
        const TFloatRect area{rect.Left * float(w), rect.Top * float(h), rect.Right * float(w),
                              rect.Bottom * float(h)};
        ImageCrop = fitCrop(area, ImageProportions, w, h);
    } else if (hasInfo && info.Proportion > 0) {
        if (!measured(w, h)) return;
        ImageCrop = fitCrop(TFloatRect{0, 0, float(w), float(h)}, info.Proportion, w, h);
        ImageProportions = info.Proportion;
        ImageCropSaveProportions = info.ProportionIndex;
        ImageAngle = info.Rotation;
    } else if (hasInfo) {
        // The rectangle is already in fractions, so nothing has to be measured; the proportion
        // becomes -1, which leaves the crop frame free.
        ImageCrop = rect;
        ImageCropSaveProportions = info.ProportionIndex;
        ImageAngle = info.Rotation;
        ImageProportions = -1;
    } else if (ResetCrop) {
        ImageCrop = TFloatRect{0, 0, 1, 1};
        ImageCropSaveProportions = 0;
    }
    UpdateCropFileName();
}
