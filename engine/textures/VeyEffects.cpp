#include "VeyEffects.h"

#include "ImageUtils.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Settings strings

QString EscapeSettingsString(const QString& xml) {
    QString s = xml;
    s.replace(QLatin1String("<"), QLatin1String("&#EM60;"));
    s.replace(QLatin1String(">"), QLatin1String("&#EM62;"));
    return s;
}

QString UnescapeSettingsString(const QString& str) {
    QString s = str;
    s.replace(QLatin1String("&#EM60;"), QLatin1String("<"));
    s.replace(QLatin1String("&#EM62;"), QLatin1String(">"));
    return s;
}

namespace {

// Readers that give the default when the effect's element is missing (the
// container's own readers would fall back to the document root instead).
int readInt(const TProjectFile& XML, TElementDocXML* e, const char* key, int def) {
    if (!e) return def;
    return ClampToInt<int32_t>(double(XML.ReadInteger(e, QString::fromLatin1(key), def)));
}
bool readBool(const TProjectFile& XML, TElementDocXML* e, const char* key, bool def) {
    return e ? XML.ReadBoolean(e, QString::fromLatin1(key), def) : def;
}
QString readString(const TProjectFile& XML, TElementDocXML* e, const char* key, const QString& def) {
    return e ? XML.ReadString(e, QString::fromLatin1(key), def) : def;
}

// The mask pictures shipped with the program, one folder per effect.
const QString kOldPhotoFolder = QStringLiteral("Resources/OldPhoto/");
const QString kVignetteFolder = QStringLiteral("Resources/Vignette/");

// "Resources\OldPhoto\3.jpg" (either separator) gives "3".
QString maskKey(const QString& path) {
    QString s = path;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s = s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? s.left(dot) : s;
}

// The stored key back to a mask path: one character names a shipped picture
// of the folder; anything longer stays a bare name that no mask load accepts.
QString maskPathFromKey(const QString& stored, const QString& folder) {
    const QString key = maskKey(stored);
    if (key.size() == 1) return ProgramFolder() + folder + key + QStringLiteral(".jpg");
    return key;
}

// Whether a mask path names a file inside the effect's own mask folder. Mask
// names come from documents; nothing outside that folder (nor a bare name,
// which would resolve against the working folder) may be read.
bool maskInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || QFileInfo(path).isRelative()) return false;
    const QString base = QFileInfo(ProgramFolder() + folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !base.isEmpty() && !target.isEmpty() && target.startsWith(base + QLatin1Char('/'));
}

// Reads a mask picture with the program's picture loader (asking for the
// picture's size). Leaves the bitmap empty when it cannot be read.
void loadMaskPicture(TBitmap32& bitmap, const QString& path, const QString& folder, TPoint size) {
    bitmap.Delete();
    if (!maskInsideFolder(path, folder)) return;
    if (!LoadPictureToBitmap32(&bitmap, path, size.X, size.Y).isEmpty()) bitmap.Delete();
}

// Draws src stretched over dstRect of dst with the linear resampler.
void stretchLinear(TBitmap32& dst, const TRect& dstRect, TBitmap32& src) {
    src.SetResampler(std::make_unique<TLinearResampler>());
    src.DrawTo(dst, dstRect);
}

} // namespace

// ---------------------------------------------------------------------------
// TImageEffect

void TImageEffect::CopyFrom(const TImageEffect* Effect) {
    if (!Effect) ClearValues();
}

void TImageEffect::ClearValues() { Enabled = false; }

TElementDocXML* TImageEffect::SaveBase(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = XML.AddElementXML(QString::fromLatin1(ClassName()), RootElement);
    XML.WriteBoolean(e, QStringLiteral("E"), Enabled);
    return e;
}

TElementDocXML* TImageEffect::LoadBase(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = RootElement ? XML.GetElementXML(QString::fromLatin1(ClassName()), RootElement) : nullptr;
    Enabled = readBool(XML, e, "E", false);
    return e;
}

// ---------------------------------------------------------------------------
// Brightness, contrast, saturation

TBCSEffect::TBCSEffect() {
    Name = QStringLiteral("BCSHEffect");
    TBCSEffect::ClearValues();
}

void TBCSEffect::SetValues(const TBCSValues& v) {
    FValues = v;
    int b = v.Brightness, c = v.Contrast, s = v.Saturation;
    // The editor's negative range −255 … 0 is the tables' −100 … 0.
    if (b < 0) b = RoundInt(b / 255.0 * 100.0);
    if (s < 0) s = RoundInt(s / 255.0 * 100.0);
    if (FAutoValues) {
        c += 30;
        s += 30;
    }
    BuildBcsTables(FLut, b, c, s);
}

void TBCSEffect::ClearValues() {
    TImageEffect::ClearValues();
    FAutoValues = false;
    SetValues(TBCSValues{});
}

void TBCSEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TBCSEffect*>(Effect)) {
        FAutoValues = src->FAutoValues;
        SetValues(src->FValues);
    }
}

void TBCSEffect::OnPaint32(TBitmap32& Bitmap) {
    if (FValues.Brightness != 0 || FValues.Contrast != 0 || FValues.Saturation != 0 || FAutoValues)
        ApplyBcs(Bitmap, FLut);
}

void TBCSEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("B"), FValues.Brightness);
    XML.WriteInteger(e, QStringLiteral("C"), FValues.Contrast);
    XML.WriteInteger(e, QStringLiteral("S"), FValues.Saturation);
    XML.WriteBoolean(e, QStringLiteral("A"), FAutoValues);
}

void TBCSEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    TBCSValues v;
    v.Brightness = readInt(XML, e, "B", 0);
    v.Contrast = readInt(XML, e, "C", 0);
    v.Saturation = readInt(XML, e, "S", 0);
    FAutoValues = readBool(XML, e, "A", false);
    SetValues(v);
}

// ---------------------------------------------------------------------------
// Hue, saturation, lightness

THSLEffect::THSLEffect() {
    Name = QStringLiteral("Цветовой тон");
    THSLEffect::ClearValues();
}

void THSLEffect::ClearValues() {
    TImageEffect::ClearValues();
    FH = FS = FL = 0;
}

void THSLEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const THSLEffect*>(Effect)) {
        FH = src->FH;
        FS = src->FS;
        FL = src->FL;
    }
}

void THSLEffect::OnPaint32(TBitmap32& Bitmap) { ApplyHsl(Bitmap, FH, FS, FL); }

void THSLEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("H"), FH);
    XML.WriteInteger(e, QStringLiteral("S"), FS);
    XML.WriteInteger(e, QStringLiteral("L"), FL);
}

void THSLEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FH = readInt(XML, e, "H", 0);
    FS = readInt(XML, e, "S", 0);
    FL = readInt(XML, e, "L", 0);
}

// ---------------------------------------------------------------------------
// Blur

TBlurEffect::TBlurEffect() {
    Name = QStringLiteral("Размытие");
    TBlurEffect::ClearValues();
}

void TBlurEffect::ClearValues() {
    TImageEffect::ClearValues();
    BlurRadius = 10;
    FBlurValue = 20;
}

void TBlurEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TBlurEffect*>(Effect)) FBlurValue = src->FBlurValue;
}

void TBlurEffect::Init(TPoint ImageSize) {
    // The box blur itself bounds radii from stored data (negative, or beyond
    // the picture's size).
    BlurRadius = RoundInt(double((ImageSize.X + ImageSize.Y) / 2 / 10) * FBlurValue / 100.0);
}

void TBlurEffect::OnPaint32(TBitmap32& Bitmap) { ApplyBoxBlur(Bitmap, BlurRadius); }

void TBlurEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("BC"), FBlurValue);
}

void TBlurEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FBlurValue = readInt(XML, e, "BC", FBlurValue);
}

// ---------------------------------------------------------------------------
// Grey scale and negative

TGrayScaleEffect::TGrayScaleEffect() {
    Name = QStringLiteral("Оттенки серого");
    TImageEffect::ClearValues();
}

void TGrayScaleEffect::OnPaint32(TBitmap32& Bitmap) { ApplyGrayScale(Bitmap); }

void TGrayScaleEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const { SaveBase(XML, RootElement); }

void TGrayScaleEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) { LoadBase(XML, RootElement); }

TNegativeEffect::TNegativeEffect() {
    Name = QStringLiteral("Негатив");
    TImageEffect::ClearValues();
}

void TNegativeEffect::OnPaint32(TBitmap32& Bitmap) { ApplyNegative(Bitmap); }

void TNegativeEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const { SaveBase(XML, RootElement); }

void TNegativeEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) { LoadBase(XML, RootElement); }

// ---------------------------------------------------------------------------
// Old photo

TOldPhotoEffect::TOldPhotoEffect() : Mask(std::make_unique<TBitmap32>()) {
    Name = QStringLiteral("Старое кино");
    TOldPhotoEffect::ClearValues();
}

void TOldPhotoEffect::ClearValues() {
    TImageEffect::ClearValues();
    FMaskFile = QStringLiteral("0");
    Mask->Delete();
}

void TOldPhotoEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TOldPhotoEffect*>(Effect)) FMaskFile = src->FMaskFile;
}

void TOldPhotoEffect::Init(TPoint ImageSize) {
    loadMaskPicture(*Mask, FMaskFile, kOldPhotoFolder, ImageSize);
    if (Mask->Empty() || (Mask->Width() == ImageSize.X && Mask->Height() == ImageSize.Y)) return;
    TBitmap32 stretched(ImageSize.X, ImageSize.Y);
    stretched.Clear(0);
    Mask->DrawMode = dmOpaque;
    stretchLinear(stretched, stretched.BoundsRect(), *Mask);
    Mask->Assign(stretched);
}

void TOldPhotoEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyVignette(Bitmap, *Mask, clBlack32, 0);
    ApplyOldPhoto(Bitmap, 0);
}

void TOldPhotoEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteString(e, QStringLiteral("F"), maskKey(FMaskFile));
}

void TOldPhotoEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FMaskFile = maskPathFromKey(readString(XML, e, "F", ProgramFolder() + kOldPhotoFolder + QStringLiteral("0.jpg")),
                                kOldPhotoFolder);
}

// ---------------------------------------------------------------------------
// Vignette

TVignetteEffect::TVignetteEffect() : Mask(std::make_unique<TBitmap32>()) {
    Name = QStringLiteral("Виньетирование");
    TVignetteEffect::ClearValues();
}

void TVignetteEffect::ClearValues() {
    TImageEffect::ClearValues();
    FMaskFile = QStringLiteral("0");
    Mask->Delete();
    FOpacity = 255;
    FScale = 100;
}

void TVignetteEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TVignetteEffect*>(Effect)) {
        FMaskFile = src->FMaskFile;
        FOpacity = src->FOpacity;
        FScale = src->FScale;
    }
}

void TVignetteEffect::Init(TPoint ImageSize) {
    TBitmap32 picture;
    loadMaskPicture(picture, FMaskFile, kVignetteFolder, ImageSize);
    if (picture.Empty()) return;
    const int W = ImageSize.X, H = ImageSize.Y;
    Mask->SetSize(W, H);
    Mask->Clear(0);
    // Scale 80 and 120 both push the picture's edge out by the same margin.
    const int m = std::abs(RoundInt((FScale - 100) / 100.0 * (W + H) / 2.0));
    stretchLinear(*Mask, TRect{-m, -m, W + m, H + m}, picture);
}

void TVignetteEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyVignette(Bitmap, *Mask, SetAlpha(clBlack32, std::clamp(FOpacity, 0, 255)), 1);
}

void TVignetteEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("Op"), FOpacity);
    XML.WriteInteger(e, QStringLiteral("Sc"), FScale);
    XML.WriteString(e, QStringLiteral("F"), maskKey(FMaskFile));
}

void TVignetteEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FOpacity = readInt(XML, e, "Op", 255);
    FScale = readInt(XML, e, "Sc", 100);
    FMaskFile = maskPathFromKey(readString(XML, e, "F", ProgramFolder() + kVignetteFolder + QStringLiteral("0.jpg")),
                                kVignetteFolder);
}

// ---------------------------------------------------------------------------
// Pixelation

TPixelizedEffect::TPixelizedEffect() {
    Name = QStringLiteral("Пикселизация");
    TPixelizedEffect::ClearValues();
}

void TPixelizedEffect::ClearValues() {
    TImageEffect::ClearValues();
    Px = Py = 20;
    FBlocksCount = 40;
}

void TPixelizedEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TPixelizedEffect*>(Effect)) FBlocksCount = src->FBlocksCount;
}

void TPixelizedEffect::Init(TPoint ImageSize) {
    // A count below 1 (only from stored data) counts as 1, never as a divisor.
    const int count = std::max(1, FBlocksCount);
    Px = Py = std::max(1, ((ImageSize.X + ImageSize.Y) / 2) / count);
}

void TPixelizedEffect::OnPaint32(TBitmap32& Bitmap) { ApplyPixelize(Bitmap, Px, Py); }

void TPixelizedEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("BC"), FBlocksCount);
}

void TPixelizedEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FBlocksCount = readInt(XML, e, "BC", FBlocksCount);
}

// ---------------------------------------------------------------------------
// Mosaic

TMosaicEffect::TMosaicEffect() {
    Name = QStringLiteral("MosaicEffect");
    TMosaicEffect::ClearValues();
}

void TMosaicEffect::ClearValues() {
    TImageEffect::ClearValues();
    FTypeCell = 2;
    FLineWidth = 10;
    FCountElements = 1000;
}

void TMosaicEffect::CopyFrom(const TImageEffect* Effect) {
    TImageEffect::CopyFrom(Effect);
    if (auto* src = dynamic_cast<const TMosaicEffect*>(Effect)) {
        FTypeCell = src->FTypeCell;
        FLineWidth = src->FLineWidth;
        FCountElements = src->FCountElements;
    }
}

void TMosaicEffect::OnPaint32(TBitmap32& Bitmap) {
    if (FCountElements <= 20) return;
    const int width = RoundInt((Bitmap.Width() + Bitmap.Height()) / 2.0 * FLineWidth / 4000.0);
    switch (FTypeCell) {
    case 0: ApplyMosaic(Bitmap, FCountElements, 45, width, 0, true); break;  // rhombi
    case 1: ApplyMosaic(Bitmap, FCountElements, 0, width, 0, true); break;   // squares
    case 2: ApplyMosaic(Bitmap, FCountElements, 0, width, 1, true); break;   // hexagons
    default: break;
    }
}

void TMosaicEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = SaveBase(XML, RootElement);
    XML.WriteInteger(e, QStringLiteral("C"), FCountElements);
    XML.WriteInteger(e, QStringLiteral("L"), FLineWidth);
    XML.WriteInteger(e, QStringLiteral("T"), FTypeCell);
}

void TMosaicEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e = LoadBase(XML, RootElement);
    FCountElements = readInt(XML, e, "C", 1000);
    FLineWidth = readInt(XML, e, "L", 10);
    FTypeCell = readInt(XML, e, "T", 0);
}

// ---------------------------------------------------------------------------
// TEffectsManager

TEffectsManager::TEffectsManager() {
    FEffects.push_back(std::make_unique<TBCSEffect>());
    FEffects.push_back(std::make_unique<THSLEffect>());
    FEffects.push_back(std::make_unique<TBlurEffect>());
    FEffects.push_back(std::make_unique<TGrayScaleEffect>());
    FEffects.push_back(std::make_unique<TOldPhotoEffect>());
    FEffects.push_back(std::make_unique<TVignetteEffect>());
    FEffects.push_back(std::make_unique<TPixelizedEffect>());
    FEffects.push_back(std::make_unique<TMosaicEffect>());
    FEffects.push_back(std::make_unique<TNegativeEffect>());
}

TEffectsManager::~TEffectsManager() { Clear(); }

bool TEffectsManager::IsActive() const {
    return std::any_of(FEffects.begin(), FEffects.end(), [](const auto& e) { return e->Enabled; });
}

TImageEffect* TEffectsManager::GetEffect(int i) const {
    return (i >= 0 && i < EffectsCount()) ? FEffects[size_t(i)].get() : nullptr;
}

int TEffectsManager::FindEffect(const QString& ClassName) const {
    for (int i = 0; i < EffectsCount(); ++i)
        if (QLatin1String(FEffects[size_t(i)]->ClassName()) == ClassName) return i;
    return -1;
}

TImageEffect* TEffectsManager::FindEffectByName(const QString& ClassName) const {
    return GetEffect(FindEffect(ClassName));
}

bool TEffectsManager::Prepare(TPoint ImageSize) {
    if (ImageSize.X < 1 || ImageSize.Y < 1) return false;
    for (auto& e : FEffects) e->Init(ImageSize);
    return !FEffects.empty();
}

bool TEffectsManager::OnPaint(TBitmap32& Bitmap32) {
    bool painted = false;
    for (auto& e : FEffects) {
        if (!e->Enabled) continue;
        e->OnPaint32(Bitmap32);
        painted = true;
    }
    return painted;
}

void TEffectsManager::Clear() { FEffects.clear(); }

void TEffectsManager::ClearEffectsValues() {
    for (auto& e : FEffects) e->ClearValues();
}

void TEffectsManager::CopyFrom(const TEffectsManager* Manager) {
    if (!Manager) {
        for (auto& e : FEffects) e->Enabled = false;
        return;
    }
    for (int p = 0; p < Manager->EffectsCount(); ++p) {
        const TImageEffect* src = Manager->FEffects[size_t(p)].get();
        const int i = FindEffect(QLatin1String(src->ClassName()));
        if (i < 0) continue;
        FEffects[size_t(i)]->CopyFrom(src);
        FEffects[size_t(i)]->Enabled = src->Enabled;
        // Take the source's order: move the effect to position p.
        if (p < EffectsCount() && i != p) {
            auto moved = std::move(FEffects[size_t(i)]);
            FEffects.erase(FEffects.begin() + i);
            FEffects.insert(FEffects.begin() + std::min(p, EffectsCount()), std::move(moved));
        }
    }
}

void TEffectsManager::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = XML.AddElementXML(QStringLiteral("Effects"), RootElement);
    for (const auto& effect : FEffects) effect->SaveToXML(XML, e);
}

void TEffectsManager::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    CopyFrom(nullptr);
    TElementDocXML* e = RootElement ? XML.GetElementXML(QStringLiteral("Effects"), RootElement) : nullptr;
    if (!e) return;
    for (auto& effect : FEffects) effect->LoadFromXML(XML, e);
}

QString TEffectsManager::SaveToString() const {
    TProjectFile XML;
    try {
        SaveToXML(XML, XML.AddElementXML(QStringLiteral("Settings"), nullptr));
    } catch (...) {
        // What was written so far is kept.
    }
    return EscapeSettingsString(XML.SimploXML()->AsString());
}

void TEffectsManager::LoadFromString(const QString& Str) {
    CopyFrom(nullptr);
    if (Str.isEmpty()) return;
    try {
        TProjectFile XML;
        XML.SimploXML()->LoadFromString(UnescapeSettingsString(Str));
        LoadFromXML(XML, XML.GetRoot());
    } catch (...) {
        // The effects stay disabled with the values read so far.
    }
}
