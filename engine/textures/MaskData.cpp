/*
 * Saves two small picture sources as marked XML strings and turns them into pictures. Each writes
 * one element under a root, and loading clears the fields before it reads that element back. The
 * mask source loads one picture, limits its size, blurs it, takes either its alpha or its colours
 * as a 24-bit result and then inverts that if asked. The route source draws up to three pictures
 * into fixed places of one strip. A name that leads to no file is replaced by the placeholder
 * picture.
 */
#include "MaskData.h"

#include "EffectKernels.h"
#include "ImageUtils.h"
#include "Numbers.h"
#include "SourceDataUtils.h"
#include "StoredPaths.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kMaskElement = QStringLiteral("MaskData");
const QString kPathElement = QStringLiteral("AnimPathData");

// Pixels below half opacity, in parts of the picture.
bool MostlyCutOut(const TBitmap32& Bitmap) {
    int64_t below = 0;
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const TColor32* row = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            below += AlphaComponent(row[x]) < 128;
    }
    // True above 2%: of 100 x 100 pixels, 200 are not enough (200 * 50 = 10000) but 201 are. The
    // 64-bit cast keeps the product of large sides from overflowing.
    return below * 50 > int64_t(Bitmap.Width()) * Bitmap.Height();
}

} // namespace

// Grows with the picture, so one setting softens a small and a large copy alike: at BlurRadius 20,
// 1200 x 800 gives 2.5 * 2 = 5 and 600 x 400 gives 2.5.
double MaskBlurRadius(int W, int H, int BlurRadius) {
    return (W + H) / 800.0 * (BlurRadius / 10.0);
}

void TMaskData::Clear() {
    InvertMask = false;
    BlurRadius = 0;
    FileName.clear();
}

QString TMaskData::SaveToString() const {
    return SaveXmlDataString(kMaskMarker, QStringLiteral("EffectsAndCrop"),
                             [this](TProjectFile& xml, TElementDocXML* root) { SaveToXML(&xml, root); });
}

// The marker, the XML and the presence of the element are tested before LoadFromXML clears the
// fields, so a string refused by those tests changes nothing.
bool TMaskData::LoadFromString(const QString& Str, QString* Error) {
    return LoadXmlDataString(
        Str, kMaskMarker, kMaskElement,
        [this](TProjectFile& xml, TElementDocXML* root) { LoadFromXML(&xml, root); }, Error);
}

void TMaskData::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kMaskElement, Element);
    ProjectFile->WriteString(e, QStringLiteral("FN"), FileName);
    ProjectFile->WriteBoolean(e, QStringLiteral("IM"), InvertMask);
    ProjectFile->WriteInteger(e, QStringLiteral("BR"), BlurRadius);
}

void TMaskData::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    Clear();
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->GetElementXML(kMaskElement, Element);
    if (!e) return;
    FileName = ProjectFile->ReadString(e, QStringLiteral("FN"), FileName);
    InvertMask = ProjectFile->ReadBoolean(e, QStringLiteral("IM"), InvertMask);
    // Clamped as a 64-bit number before it is narrowed to int, so a huge stored value becomes 1000
    // instead of wrapping, and -5 becomes 0.
    BlurRadius =
        int(std::clamp<qint64>(ProjectFile->ReadInteger(e, QStringLiteral("BR"), BlurRadius), 0, 1000));
}

bool TMaskData::GetImageInfo(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode, int& W, int& H,
                             int& ColorNum) const {
    TLoaderScope scope(ImageLoader);
    W = H = 0;
    ColorNum = 24;
    const int limit = ClampTextureSize(MaxSize, IsVideoMode, false);
    const QString file = ResolveSourcePicture(FileName, nullptr);
    TPictureHeader header = ReadPictureHeader(scope.Reader(), file);
    if (header.Width <= 0 || header.Height <= 0)
        header = ReadPictureHeader(scope.Reader(), PlaceholderPictureFile());
    W = header.Width;
    H = header.Height;
    FitPictureSize(W, H, limit);
    // The header holds the sides as stored, before the EXIF turn. The limit is the same for both
    // sides, so swapping after the fit still respects it.
    if (ExifTurnsQuarter(file)) std::swap(W, H);
    if (W > 0 && H > 0) return true;
    W = H = 0;
    return false;
}

QImage TMaskData::GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode) const {
    TLoaderScope scope(ImageLoader);
    const int limit = ClampTextureSize(MaxSize, IsVideoMode, false);
    // Stays empty when the file is found. An empty FileName leaves it empty too, so its
    // placeholder gets no caption.
    QString missing;
    QString file = ResolveSourcePicture(FileName, &missing);
    if (!QFileInfo(file).isFile()) return QImage();
    QImageReader& reader = scope.Reader();
    // HasAlpha is needed further down to decide whether the alpha channel may serve as the mask.
    // The header is read again for the placeholder, so that it describes the picture really used.
    TPictureHeader header = ReadPictureHeader(reader, file);
    TBitmap32 bitmap;
    if (!LoadPictureToBitmap32(reader, &bitmap, file, limit, limit, false).isEmpty() || bitmap.Empty()) {
        // The file is there but cannot be decoded; ResolveSourcePicture reported nothing missing,
        // so the caption takes the name from here.
        if (missing.isEmpty()) missing = FileName;
        file = PlaceholderPictureFile();
        header = ReadPictureHeader(reader, file);
        if (!LoadPictureToBitmap32(reader, &bitmap, file, limit, limit, false).isEmpty() || bitmap.Empty())
            return QImage();
    }
    if (bitmap.Width() > limit || bitmap.Height() > limit) {
        int w = bitmap.Width(), h = bitmap.Height();
        FitPictureSize(w, h, limit);
        ResizeBitmap32(&bitmap, w, h, false);
    }
    if (BlurRadius > 0) {
        const double radius = MaskBlurRadius(bitmap.Width(), bitmap.Height(), BlurRadius);
        // At least 1, so a weak setting still blurs: 200 x 200 at BlurRadius 1 gives 0.05, which
        // rounds to 0 and is raised to 1.
        ApplyBoxBlur(bitmap, std::max(1, int(Round(radius))));
    }
    QImage result;
    if (header.HasAlpha && MostlyCutOut(bitmap)) {
        // A cut-out picture: its alpha channel is the mask.
        result = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
        for (int y = 0; y < bitmap.Height(); ++y) {
            const TColor32* row = bitmap.ScanLine(y);
            // QImage pads its rows to four bytes, so each row's address is asked for rather than
            // computed as 3 * width.
            uchar* out = result.scanLine(y);
            for (int x = 0; x < bitmap.Width(); ++x)
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = AlphaComponent(row[x]);
        }
    } else {
        result = Bitmap32ToPicture(bitmap, false);
    }
    // Inverted before the caption is drawn, so the caption keeps its own colours.
    if (InvertMask) InvertBitmap(&result);
    if (!missing.isEmpty()) {
        TBitmap32 captioned;
        captioned.LoadFromImage(result.convertToFormat(QImage::Format_ARGB32));
        DrawBottomCaption(&captioned, missing);
        result = Bitmap32ToPicture(captioned, false);
    }
    return result;
}

QString AnimPathLibraryFolder() {
    return ExePathBase() + QStringLiteral("/Resources/MapAnimPath/Textures");
}

void TAnimPathData::Clear() {
    FileName1.clear();
    FileName2.clear();
    FileName3.clear();
}

// A null Source leaves all three names empty.
void TAnimPathData::Assign(const TAnimPathData* Source) {
    Clear();
    if (Source) *this = *Source;
}

QString TAnimPathData::SaveToString() const {
    return SaveXmlDataString(kAnimPathMarker, kPathElement,
                             [this](TProjectFile& xml, TElementDocXML* root) { SaveToXML(&xml, root); });
}

bool TAnimPathData::LoadFromString(const QString& Str, QString* Error) {
    return LoadXmlDataString(
        Str, kAnimPathMarker, kPathElement,
        [this](TProjectFile& xml, TElementDocXML* root) { LoadFromXML(&xml, root); }, Error);
}

void TAnimPathData::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kPathElement, Element);
    auto write = [&](const char* key, const QString& name) {
        // Nothing is written for an empty name, and reading takes the absent value as empty, so an
        // unused slot stays unused.
        if (name.isEmpty()) return;
        const QFileInfo info(name);
        const QString folder = QFileInfo(info.path()).completeBaseName();
        ProjectFile->WriteString(e, QLatin1String(key), folder + QLatin1Char('\\') + info.fileName());
    };
    write("FN1", FileName1);
    write("FN2", FileName2);
    write("FN3", FileName3);
}

void TAnimPathData::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    Clear();
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->GetElementXML(kPathElement, Element);
    if (!e) return;
    const QString library = AnimPathLibraryFolder();
    auto read = [&](const char* key) {
        const QString stored = ProjectFile->ReadString(e, QLatin1String(key), QString());
        if (stored.isEmpty()) return QString();
        QString joined;
        if (JoinStoredRelative(library, stored, &joined)) return joined;
        // Refused (absolute or climbing out): the stored text becomes one
        // file name inside the library, which no file has, so the slot draws
        // the placeholder instead of reaching outside.
        return library + QLatin1Char('/') + QString(stored).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    FileName1 = read("FN1");
    FileName2 = read("FN2");
    FileName3 = read("FN3");
}

// Reads no file: the figures must agree with the upright strip that GetImage32 builds when
// IsHorzMode is false.
bool TAnimPathData::GetImageInfo(TImageLoader*, int, bool, int& W, int& H, int& ColorNum) const {
    W = 256;
    H = 768;
    ColorNum = 32;
    return true;
}

std::unique_ptr<TBitmap32> TAnimPathData::GetImage32(TImageLoader* ImageLoader, int, bool,
                                                     bool IsHorzMode) const {
    TLoaderScope scope(ImageLoader);
    auto strip = std::make_unique<TBitmap32>(IsHorzMode ? 768 : 256, IsHorzMode ? 256 : 768);
    // An exception ends the loop but not the call: the strip is returned with the pictures drawn
    // so far.
    try {
        strip->Clear(0x00FFFFFFu);
        strip->DrawMode = dmBlend;
        // One 256-pixel cell for each name. The first picture gets a 160-pixel square in the
        // middle of its cell (48 to 208), the second the whole cell, the third 240 pixels with a
        // margin of 8 (520 to 760 within 512 to 768).
        const TRect slotRects[3] = {
            TRect{48, 48, 208, 208},
            IsHorzMode ? TRect{256, 0, 512, 256} : TRect{0, 256, 256, 512},
            IsHorzMode ? TRect{520, 8, 760, 248} : TRect{8, 520, 248, 760},
        };
        const QString* names[3] = {&FileName1, &FileName2, &FileName3};
        for (int i = 0; i < 3; ++i) {
            if (names[i]->isEmpty()) continue;
            const QString file = ResolveSourcePicture(*names[i], nullptr);
            TBitmap32 picture;
            // A picture that fails to load leaves its cell transparent, and the other slots are
            // still drawn.
            if (!LoadPictureToBitmap32(scope.Reader(), &picture, file, 256, 256, false).isEmpty() ||
                picture.Empty())
                continue;
            if (picture.Width() > 256 || picture.Height() > 256) ResizeBitmap32(&picture, 256, 256, true);
            picture.SetResampler(std::make_unique<TLinearResampler>());
            picture.DrawMode = dmBlend;
            // Each picture is flipped by itself, so the slots keep their order from top to bottom
            // in the upright strip.
            if (!IsHorzMode) picture.FlipVert();
            picture.DrawTo(*strip, GetFitRect(slotRects[i], picture.Width(), picture.Height()));
        }
    } catch (const std::exception&) {
    }
    return strip;
}

QImage TAnimPathData::GetImage(TImageLoader* ImageLoader, int MaxSize, bool IsVideoMode,
                               bool IsHorzMode) const {
    const auto strip = GetImage32(ImageLoader, MaxSize, IsVideoMode, IsHorzMode);
    return Bitmap32ToPicture(*strip, true);
}
