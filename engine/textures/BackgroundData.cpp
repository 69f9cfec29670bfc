/*
 * Holds one background (colour, gradient, tiled texture or photo, with an optional mask), stores
 * it as a semicolon string or as project XML, and paints it. CreateBitmap32 picks a size, fills it
 * through drawContent and turns the mask's brightness into alpha; CreateBitmap and GetPngImage
 * build on its result. DrawToBitmap32 paints into the caller's bitmap without the mask, scaling
 * textures and photos to that bitmap and leaving the other types to drawContent. After reading
 * their values, both loaders call applyFileFallbacks to replace texture and mask paths that no
 * longer exist.
 */
#include "BackgroundData.h"

#include "GR32_RynGradient.h"
#include "ImageUtils.h"
#include "SceneState.h"
#include "SourceDataUtils.h"
#include "StoredPaths.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kBackgroundElement = QStringLiteral("BackgroundData");

// A stored file that is not where it was named is looked for by its file name
// in a shipped folder (Folder in stored form, ending in "\").
QString WithShippedFallback(const QString& Name, const QString& Folder) {
    if (Name.isEmpty() || IsExistingPictureFile(Name)) return Name;
    // Splits at either kind of slash, so paths stored on another system work too:
    // "D:\Pics\wood.jpg" gives "wood.jpg".
    const QString fileName = Name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // A path ending in a slash leaves no name, and "." or ".." would lead to a folder instead of a
    // picture.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return Name;
    const QString found = FindCaseInsensitive(ExePathBase(), Folder + fileName);
    // Without a match the stored name is kept, so saving again does not lose the original path.
    // With one, the path found replaces it and is what gets saved next.
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : Name;
}

// The picture of a texture or photo, loaded at most Limit x Limit.
bool LoadFill(TBitmap32& Bitmap, const QString& FileName, int Limit) {
    if (!IsExistingPictureFile(FileName)) return false;
    // An empty string from the loader counts as success; the bitmap must also have pixels.
    return LoadPictureToBitmap32(&Bitmap, FileName, Limit, Limit).isEmpty() && !Bitmap.Empty();
}

// Both bounds are inclusive, so one more column and row are drawn than the numbers say. The tile
// must be at least 1 x 1, or every copy would land on the same spot; the callers check this.
void DrawTiles(TBitmap32& Dst, TBitmap32& Tile, int Columns, int Rows) {
    const int tw = Tile.Width();
    const int th = Tile.Height();
    Tile.DrawMode = dmOpaque;
    for (int c = 0; c <= Columns; ++c)
        for (int r = 0; r <= Rows; ++r)
            Tile.DrawTo(Dst, c * tw, r * th);
}

// The scene aspect fitted into 1024 x 1024.
TRect SceneFitRect() {
    // The aspect is width over height: 16:9 gives w = 1820 for a height of 1024.
    const int w = int(std::lround(SceneState().GetAspect() * 1024));
    return GetFitRect(TRect{0, 0, 1024, 1024}, w, 1024);
}

} // namespace

// TextureSize is the number of tiles across the width, so a larger value means smaller tiles: 1024
// / 10 = 102. The clamp prevents a division by zero. A width below the tile count gives 0, which
// callers must test for.
int BackgroundTileSide(int Width, int TextureSize) {
    return Width / std::clamp(TextureSize, 1, 1024);
}

void TBackgroundData::Clear() {
    BackgroundType = btColor;
    SingleColor = 0;
    GradientType = 11;
    GradientColor1 = 0;
    GradientColor2 = 0xFFFFFF;
    TextureFile.clear();
    TextureSize = 10;
    PhotoFile.clear();
    MaskFile.clear();
}

// A null source leaves the defaults. Source must be a different object, because Clear runs before
// the copy.
void TBackgroundData::Assign(const TBackgroundData* Source) {
    Clear();
    if (Source) *this = *Source;
}

// Compares all stored values, even those the current type does not use. Null and the object itself
// both give false.
bool TBackgroundData::EqualsData(const TBackgroundData* Other) const {
    return Other && Other != this && Other->BackgroundType == BackgroundType &&
           Other->SingleColor == SingleColor && Other->GradientType == GradientType &&
           Other->GradientColor1 == GradientColor1 && Other->GradientColor2 == GradientColor2 &&
           Other->TextureFile == TextureFile && Other->TextureSize == TextureSize &&
           Other->PhotoFile == PhotoFile && Other->MaskFile == MaskFile;
}

// Compares only what the current type draws, and leaves the mask out: two plain colours are equal
// even if their texture files differ. An unknown type equals nothing.
bool TBackgroundData::EqualsBackground(const TBackgroundData* Other) const {
    if (!Other || Other->BackgroundType != BackgroundType) return false;
    switch (BackgroundType) {
    case btColor:
        return Other->SingleColor == SingleColor;
    case btGradient:
        return Other->GradientType == GradientType && Other->GradientColor1 == GradientColor1 &&
               Other->GradientColor2 == GradientColor2;
    case btTexture:
        return Other->TextureSize == TextureSize && Other->TextureFile == TextureFile;
    case btPhoto:
        return Other->PhotoFile == PhotoFile;
    default:
        return false;
    }
}

// LoadFromString finds the values by position, so their order is fixed and a new one can only go
// at the end.
QString TBackgroundData::SaveToString() const {
    const QStringList values{kBackgroundMarker,
                             QString::number(BackgroundType),
                             QString::number(SingleColor),
                             QString::number(GradientType),
                             QString::number(GradientColor1),
                             QString::number(GradientColor2),
                             TextureFile,
                             QString::number(TextureSize),
                             PhotoFile,
                             MaskFile};
    return values.join(QLatin1Char(';')) + QLatin1Char(';');
}

bool TBackgroundData::LoadFromString(const QString& Str, QString* Error) {
    QStringList lines = Str.split(QLatin1Char(';'));
    // Drops just the one empty part made by the closing semicolon. With no mask the string ends in
    // ";;", which splits into 11 parts; 10 remain and lines[9] is the empty mask.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Nine parts are enough, marker to photo; the mask may be absent. The test comes before any
    // assignment, so a rejected string leaves the object unchanged.
    if (lines.size() <= 8 || lines[0] != kBackgroundMarker)
        return RejectDataString(QStringLiteral("Not a background data string or too few values"), Error);
    BackgroundType = IntOr(lines[1], 0);
    SingleColor = IntOr(lines[2], 0);
    GradientType = IntOr(lines[3], 11);
    // The fallbacks for the gradient colours and the texture size differ from the values Clear
    // sets, so the two sets cannot stand in for each other.
    GradientColor1 = IntOr(lines[4], 0xFFFFFF);
    GradientColor2 = IntOr(lines[5], 0);
    TextureFile = lines[6];
    TextureSize = IntOr(lines[7], 20);
    PhotoFile = lines[8];
    MaskFile = lines.size() > 9 ? lines[9] : QString();
    applyFileFallbacks();
    return true;
}

// The photo has no shipped folder to search, so its path stays as stored.
void TBackgroundData::applyFileFallbacks() {
    TextureFile = WithShippedFallback(TextureFile, QStringLiteral("Textures\\"));
    MaskFile = WithShippedFallback(MaskFile, QStringLiteral("Resources\\Shapes\\"));
}

// Writes the values of all types, not just the current one, so they survive a save and are there
// if the type is changed later.
void TBackgroundData::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->AddElementXML(kBackgroundElement, Element);
    ProjectFile->WriteInteger(e, QStringLiteral("Type"), BackgroundType);
    ProjectFile->WriteInteger(e, QStringLiteral("Color"), SingleColor);
    ProjectFile->WriteInteger(e, QStringLiteral("GrType"), GradientType);
    ProjectFile->WriteInteger(e, QStringLiteral("GrColor1"), GradientColor1);
    ProjectFile->WriteInteger(e, QStringLiteral("GrColor2"), GradientColor2);
    ProjectFile->WriteString(e, QStringLiteral("Texture"), TextureFile);
    ProjectFile->WriteInteger(e, QStringLiteral("TexSize"), TextureSize);
    ProjectFile->WriteString(e, QStringLiteral("Photo"), PhotoFile);
    ProjectFile->WriteString(e, QStringLiteral("Mask"), MaskFile);
}

void TBackgroundData::LoadFromXML(TProjectFile* ProjectFile, TElementDocXML* Element) {
    if (!ProjectFile || !Element) return;
    TElementDocXML* e = ProjectFile->GetElementXML(kBackgroundElement, Element);
    // Without the element the object keeps its present values.
    if (!e) return;
    auto readInt = [&](const char* key, int32_t def) {
        return int32_t(ProjectFile->ReadInteger(e, QLatin1String(key), def));
    };
    // A missing type becomes 0, while the other values fall back to what the object already holds.
    // Call Clear first if leftovers from earlier use are not wanted.
    BackgroundType = readInt("Type", 0);
    SingleColor = readInt("Color", SingleColor);
    GradientType = readInt("GrType", GradientType);
    GradientColor1 = readInt("GrColor1", GradientColor1);
    GradientColor2 = readInt("GrColor2", GradientColor2);
    TextureFile = ProjectFile->ReadString(e, QStringLiteral("Texture"), TextureFile);
    TextureSize = readInt("TexSize", TextureSize);
    PhotoFile = ProjectFile->ReadString(e, QStringLiteral("Photo"), PhotoFile);
    MaskFile = ProjectFile->ReadString(e, QStringLiteral("Mask"), MaskFile);
    applyFileFallbacks();
}

// With Masked set, the bitmap is expected to be 1024 x 768, the rectangle the photo is drawn into.
// Without it, a texture or photo that cannot be loaded leaves the bitmap's earlier pixels in
// place.
void TBackgroundData::drawContent(TBitmap32& Bitmap, bool Masked) const {
    switch (BackgroundType) {
    case btColor:
        Bitmap.Clear(StoredColorToColor32(SingleColor));
        break;
    case btGradient: {
        TGR32_Gradient gradient;
        gradient.SetColor1(StoredColorToColor32(GradientColor1));
        gradient.SetColor2(StoredColorToColor32(GradientColor2));
        // The stored number may be anything; clamping keeps the cast within the known styles.
        gradient.SetStyle(TGR32_GradientStyle(std::clamp<int32_t>(GradientType, gsCustom, gsButterfly)));
        gradient.Draw(Bitmap, Bitmap.BoundsRect());
        break;
    }
    case btTexture: {
        // White is what remains visible if the texture cannot be loaded.
        if (Masked) Bitmap.Clear(clWhite32);
        TBitmap32 tile;
        if (!LoadFill(tile, TextureFile, std::max(Bitmap.Width(), Bitmap.Height()))) break;
        tile.SetResampler(std::make_unique<TDraftResampler>());
        // Measured against 1024, not the bitmap's own width; DrawToBitmap32 uses the real width
        // instead.
        const int side = BackgroundTileSide(1024, TextureSize);
        // The resized tile is tested as well, because the lines below divide by its width and
        // height.
        if (side < 1 || !ResizeBitmap32(&tile, side, side, true) || tile.Width() < 1 || tile.Height() < 1)
            break;
        // For TextureSize 10 and a tile 102 wide, the masked case passes 10 and draws 11 columns,
        // 1122 pixels, enough for 1024. The other case passes 1024 / 102 + 1 = 11 and draws 12.
        const int columns = Masked ? std::clamp(TextureSize, 1, 1024) : Bitmap.Width() / tile.Width() + 1;
        DrawTiles(Bitmap, tile, columns, Bitmap.Height() / tile.Height() + 1);
        break;
    }
    case btPhoto: {
        TBitmap32 photo;
        if (Masked) {
            Bitmap.Clear(clWhite32);
            if (LoadFill(photo, PhotoFile, 0)) {
                photo.DrawMode = dmOpaque;
                photo.DrawTo(Bitmap, TRect{0, 0, 1024, 768});
            }
        } else if (LoadFill(photo, PhotoFile, 0) && ResizeBitmap32(&photo, 1024, 1024, true)) {
            photo.DrawMode = dmOpaque;
            // Uses the photo's size after resizing, so this has to follow ResizeBitmap32.
            photo.DrawTo(Bitmap, GetCoverRect(Bitmap.ClipRect(), photo.Width(), photo.Height()));
        }
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<TBitmap32> TBackgroundData::CreateBitmap32(bool BigSize, bool OnlySize) const {
    (void)BigSize;
    // An unknown type gives an empty bitmap, which GetPngImage turns into an empty result.
    if (BackgroundType < btColor || BackgroundType > btPhoto) return std::make_unique<TBitmap32>();
    const bool masked = !MaskFile.isEmpty();
    // Colours and gradients get a 256 x 256 square, textures and photos the scene's proportions; a
    // mask overrides both with 1024 x 768.
    TRect size{0, 0, 256, 256};
    if (masked)
        size = TRect{0, 0, 1024, 768};
    else if (BackgroundType == btTexture || BackgroundType == btPhoto)
        size = SceneFitRect();
    auto bitmap = std::make_unique<TBitmap32>(size.Width(), size.Height());
    bitmap->Clear(clBlack32);
    // Returns a black bitmap of the right size without opening any picture file.
    if (OnlySize) return bitmap;
    drawContent(*bitmap, masked);
    if (masked) {
        TBitmap32 mask;
        // The mask is brought to the bitmap's size because both are walked with the same x and y.
        // If it cannot be loaded, the picture stays as drawn.
        if (LoadFill(mask, MaskFile, 0) && ResizeBitmap32(&mask, bitmap->Width(), bitmap->Height(), false)) {
            for (int y = 0; y < bitmap->Height(); ++y) {
                TColor32* row = bitmap->ScanLine(y);
                const TColor32* m = mask.ScanLine(y);
                // The mask's brightness becomes the alpha: white keeps a pixel fully visible,
                // black hides it.
                for (int x = 0; x < bitmap->Width(); ++x)
                    row[x] = SetAlpha(row[x], Intensity(m[x]));
            }
        }
    }
    return bitmap;
}

QImage TBackgroundData::CreateBitmap(bool BigSize, bool OnlySize) const {
    const auto bitmap = CreateBitmap32(BigSize, OnlySize);
    // The flag depends on a mask being named, not on whether it could be loaded.
    return Bitmap32ToPicture(*bitmap, !MaskFile.isEmpty());
}

// False only for a null or empty target. A texture or photo that cannot be loaded still returns
// true and leaves the target as it was.
bool TBackgroundData::DrawToBitmap32(TBitmap32* Bitmap32) const {
    if (!Bitmap32 || Bitmap32->Empty()) return false;
    TBitmap32& dst = *Bitmap32;
    const int limit = std::max(dst.Width(), dst.Height());
    switch (BackgroundType) {
    case btTexture: {
        TBitmap32 tile;
        const int side = BackgroundTileSide(dst.Width(), TextureSize);
        // The side is tested first, so a target too narrow for its tiles costs no file access. For
        // a width of 1920 and TextureSize 10 the side is 192.
        if (side >= 1 && LoadFill(tile, TextureFile, limit) && ResizeBitmap32(&tile, side, side, true) &&
            tile.Width() > 0 && tile.Height() > 0)
            DrawTiles(dst, tile, dst.Width() / tile.Width() + 1, dst.Height() / tile.Height() + 1);
        break;
    }
    case btPhoto: {
        TBitmap32 photo;
        if (LoadFill(photo, PhotoFile, limit) &&
            ResizeBitmap32(&photo, dst.Width() * 2, dst.Height() * 2, true)) {
            photo.DrawMode = dmOpaque;
            photo.DrawTo(dst, GetCoverRect(dst.ClipRect(), photo.Width(), photo.Height()));
        }
        break;
    }
    default:
        // Colours and gradients do not depend on a tile or photo size, so the shared code serves;
        // an unknown type draws nothing.
        drawContent(dst, false);
        break;
    }
    return true;
}

QByteArray TBackgroundData::GetPngImage(TImageLoader* ImageLoader, int MaxSize) const {
    // Lives until the function returns, so it spans the picture loading inside CreateBitmap32.
    TLoaderScope scope(ImageLoader);
    try {
        auto bitmap = CreateBitmap32(false, false);
        if (bitmap->Empty()) return QByteArray();
        ResizeBitmap32(bitmap.get(), MaxSize, MaxSize, true);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!SaveBitmap32ToPngStream(bitmap.get(), &buffer)) return QByteArray();
        return bytes;
    } catch (const std::exception&) {
        // Callers see an exception as an empty array, the same as a failed save or an unknown
        // type.
        return QByteArray();
    }
}

// The names carry no numbers, so each of the 24 is known only by its position, 0 to 23; keep the
// order.
QStringList BackgroundGradientNames() {
    return {QStringLiteral("Диагональный двусторонний"),
            QStringLiteral("Радиальный центральный"),
            QStringLiteral("Радиальный верхний"),
            QStringLiteral("Радиальный нижний"),
            QStringLiteral("Радиальный левый"),
            QStringLiteral("Радиальный правый"),
            QStringLiteral("Радиальный угловой 1"),
            QStringLiteral("Радиальный угловой 2"),
            QStringLiteral("Радиальный угловой 3"),
            QStringLiteral("Радиальный угловой 4"),
            QStringLiteral("Горизонтальный"),
            QStringLiteral("Вертикальный"),
            QStringLiteral("Отражённый горизонтальный"),
            QStringLiteral("Отражённый вертикальный"),
            QStringLiteral("Диагональный линейный 1"),
            QStringLiteral("Диагональный линейный 2"),
            QStringLiteral("Диагональный отражённый 1"),
            QStringLiteral("Диагональный отражённый 2"),
            QStringLiteral("Стрела направо"),
            QStringLiteral("Стрела налево"),
            QStringLiteral("Стрела вверх"),
            QStringLiteral("Стрела вниз"),
            QStringLiteral("В форме алмаза"),
            QStringLiteral("В форме бабочки")};
}
