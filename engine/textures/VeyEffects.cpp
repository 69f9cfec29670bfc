#include "VeyEffects.h"

#include "ImageUtils.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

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

QString SaveSettingsString(const TSettingsXMLProc& Write) {
    TProjectFile XML;
    try {
        Write(XML, XML.AddElementXML(QStringLiteral("Settings"), nullptr));
    } catch (...) {
        // What was written so far is kept.
    }
    return EscapeSettingsString(XML.SimploXML()->AsString());
}

void LoadSettingsString(const QString& Str, const TSettingsXMLProc& Read) {
    if (Str.isEmpty()) return;
    try {
        TProjectFile XML;
        XML.SimploXML()->LoadFromString(UnescapeSettingsString(Str));
        Read(XML, XML.GetRoot());
    } catch (...) {
        // A damaged string leaves what was read so far.
    }
}

namespace {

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

// A key of spaces and control characters only is no key: the document's own
// reader drops such a text, so it would not survive a save.
QString keptKey(const QString& key) {
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() <= 0x20; }) ? QString()
                                                                                              : key;
}

// The stored key back to a mask path, reduced once: one character names a
// shipped picture of the folder; anything longer stays a bare name that no
// mask load accepts.
QString maskPathFromKey(const QString& stored, const QString& folder) {
    const QString key = keptKey(maskKey(stored));
    if (key.size() == 1) return ProgramFolder() + folder + key + QStringLiteral(".jpg");
    return key;
}

// What is stored for a mask: the key it was loaded from (a path's file name
// without extension, a bare name as it is), written so that reading it gives
// that key again. Reading takes off one extension, so a key with a dot of its
// own gets an empty one to lose.
QString storedMaskKey(const QString& field) {
    const bool path = field.contains(QLatin1Char('/')) || field.contains(QLatin1Char('\\'));
    const QString key = keptKey(path ? maskKey(field) : field);
    return key.contains(QLatin1Char('.')) ? key + QLatin1Char('.') : key;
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

// Writes the values as the keys of the effect's element.
class TValuesWriter final : public TEffectValues {
public:
    TValuesWriter(TProjectFile& xml, TElementDocXML* e) : XML(xml), E(e) {}
    void Int(const char* Key, int& Field, int) override {
        XML.WriteInteger(E, QString::fromLatin1(Key), Field);
    }
    void Bool(const char* Key, bool& Field, bool) override {
        XML.WriteBoolean(E, QString::fromLatin1(Key), Field);
    }
    void MaskFile(const char* Key, QString& Field, const QString&) override {
        XML.WriteString(E, QString::fromLatin1(Key), storedMaskKey(Field));
    }

private:
    TProjectFile& XML;
    TElementDocXML* E;
};

// The ranges the effects' controls offer, one row per stored integer. Values
// read from documents and downloaded templates are held to them: outside
// them the kernels overflow or take minutes (a mosaic line as wide as the
// picture for every cell). Values the controls do not set take the range
// their kernel works in.
struct TValueRange {
    const char* ClassName;
    const char* Key;
    int Min, Max;
};
constexpr TValueRange kValueRanges[] = {
    {"TBCSEffect", "B", -255, 255}, // −255 … 0 is the editor's darkening range
    {"TBCSEffect", "C", -100, 100},     {"TBCSEffect", "S", -255, 255},
    {"THSLEffect", "H", -180, 180},     {"THSLEffect", "S", -255, 255},
    {"THSLEffect", "L", -255, 255},     {"TBlurEffect", "BC", 0, 100},
    {"TPixelizedEffect", "BC", 4, 200}, {"TVignetteEffect", "Op", 10, 255},
    {"TVignetteEffect", "Sc", 80, 120}, {"TMosaicEffect", "C", 20, 4000},
    {"TMosaicEffect", "L", 0, 70},
};

int clampStoredValue(const char* className, const char* key, int64_t value) {
    for (const TValueRange& r : kValueRanges)
        if (std::strcmp(r.ClassName, className) == 0 && std::strcmp(r.Key, key) == 0)
            return int(std::clamp<int64_t>(value, r.Min, r.Max));
    return ClampToInt<int32_t>(double(value));
}

// Reads the keys of the effect's element; a missing element (nullptr) gives
// every read default (the container's own readers would fall back to the
// document root instead). Every value read is held to its range above.
class TValuesReader final : public TEffectValues {
public:
    TValuesReader(const TProjectFile& xml, TElementDocXML* e, const char* className)
        : XML(xml), E(e), ClassName(className) {}
    void Int(const char* Key, int& Field, int ReadDefault) override {
        Field = clampStoredValue(ClassName, Key,
                                 E ? XML.ReadInteger(E, QString::fromLatin1(Key), ReadDefault) : ReadDefault);
    }
    void Bool(const char* Key, bool& Field, bool ReadDefault) override {
        Field = E ? XML.ReadBoolean(E, QString::fromLatin1(Key), ReadDefault) : ReadDefault;
    }
    void MaskFile(const char* Key, QString& Field, const QString& Folder) override {
        const QString first = ProgramFolder() + Folder + QStringLiteral("0.jpg");
        Field = maskPathFromKey(E ? XML.ReadString(E, QString::fromLatin1(Key), first) : first, Folder);
    }

private:
    const TProjectFile& XML;
    TElementDocXML* E;
    const char* ClassName;
};

// Copies values between two effects of the same class: one pass collects the
// source's, a second hands them to the receiver in the same order.
class TValuesCollector final : public TEffectValues {
public:
    void Int(const char*, int& Field, int) override { Ints.push_back(Field); }
    void Bool(const char*, bool& Field, bool) override { Bools.push_back(Field); }
    void MaskFile(const char*, QString& Field, const QString&) override { Strings.push_back(Field); }

    std::vector<int> Ints;
    std::vector<bool> Bools;
    std::vector<QString> Strings;
};

class TValuesApplier final : public TEffectValues {
public:
    explicit TValuesApplier(const TValuesCollector& from) : From(from) {}
    void Int(const char*, int& Field, int) override { Field = From.Ints.at(i++); }
    void Bool(const char*, bool& Field, bool) override { Field = From.Bools.at(b++); }
    void MaskFile(const char*, QString& Field, const QString&) override { Field = From.Strings.at(m++); }

private:
    const TValuesCollector& From;
    size_t i = 0, b = 0, m = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// TImageEffect

void TImageEffect::CopyFrom(const TImageEffect* Effect) {
    if (!Effect) {
        ClearValues();
        return;
    }
    // Only an effect of the same class has the same values (the manager only
    // ever pairs those); anything else is ignored.
    if (Effect == this || std::strcmp(Effect->ClassName(), ClassName()) != 0) return;
    TValuesCollector values;
    // Collecting only reads the source's fields.
    const_cast<TImageEffect*>(Effect)->VisitValues(values);
    TValuesApplier applier(values);
    VisitValues(applier);
    ValuesChanged();
}

void TImageEffect::ClearValues() {
    Enabled = false;
}

void TImageEffect::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = XML.AddElementXML(QString::fromLatin1(ClassName()), RootElement);
    XML.WriteBoolean(e, QStringLiteral("E"), Enabled);
    TValuesWriter writer(XML, e);
    // Writing only reads the fields.
    const_cast<TImageEffect*>(this)->VisitValues(writer);
}

void TImageEffect::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    TElementDocXML* e =
        RootElement ? XML.GetElementXML(QString::fromLatin1(ClassName()), RootElement) : nullptr;
    TValuesReader reader(XML, e, ClassName());
    reader.Bool("E", Enabled, false);
    VisitValues(reader);
    ValuesChanged();
}

// ---------------------------------------------------------------------------
// Brightness, contrast, saturation

TBCSEffect::TBCSEffect() {
    Name = QStringLiteral("BCSHEffect");
    TBCSEffect::ClearValues();
}

void TBCSEffect::SetValues(const TBCSValues& v) {
    FValues = v;
    // In 64 bits: values set by code are not held to the stored ranges.
    int64_t b = v.Brightness, c = v.Contrast, s = v.Saturation;
    // The editor's negative range −255 … 0 is the tables' −100 … 0.
    if (b < 0) b = RoundInt(double(b) / 255.0 * 100.0);
    if (s < 0) s = RoundInt(double(s) / 255.0 * 100.0);
    if (FAutoValues) {
        c += 30;
        s += 30;
    }
    auto toInt = [](int64_t x) { return int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); };
    BuildBcsTables(FLut, toInt(b), toInt(c), toInt(s));
}

void TBCSEffect::ClearValues() {
    TImageEffect::ClearValues();
    FAutoValues = false;
    SetValues(TBCSValues{});
}

void TBCSEffect::VisitValues(TEffectValues& v) {
    v.Int("B", FValues.Brightness, 0);
    v.Int("C", FValues.Contrast, 0);
    v.Int("S", FValues.Saturation, 0);
    v.Bool("A", FAutoValues, false);
}

void TBCSEffect::OnPaint32(TBitmap32& Bitmap) {
    if (FValues.Brightness != 0 || FValues.Contrast != 0 || FValues.Saturation != 0 || FAutoValues)
        ApplyBcs(Bitmap, FLut);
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

void THSLEffect::VisitValues(TEffectValues& v) {
    v.Int("H", FH, 0);
    v.Int("S", FS, 0);
    v.Int("L", FL, 0);
}

void THSLEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyHsl(Bitmap, FH, FS, FL);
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

void TBlurEffect::VisitValues(TEffectValues& v) {
    v.Int("BC", FBlurValue, FBlurValue);
}

void TBlurEffect::Init(TPoint ImageSize) {
    // The box blur itself bounds radii from stored data (negative, or beyond
    // the picture's size).
    BlurRadius = RoundInt(double((ImageSize.X + ImageSize.Y) / 2 / 10) * FBlurValue / 100.0);
}

void TBlurEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyBoxBlur(Bitmap, BlurRadius);
}

// ---------------------------------------------------------------------------
// Grey scale and negative

TGrayScaleEffect::TGrayScaleEffect() {
    Name = QStringLiteral("Оттенки серого");
    TImageEffect::ClearValues();
}

void TGrayScaleEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyGrayScale(Bitmap);
}

TNegativeEffect::TNegativeEffect() {
    Name = QStringLiteral("Негатив");
    TImageEffect::ClearValues();
}

void TNegativeEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyNegative(Bitmap);
}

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

void TOldPhotoEffect::VisitValues(TEffectValues& v) {
    v.MaskFile("F", FMaskFile, kOldPhotoFolder);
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

void TVignetteEffect::VisitValues(TEffectValues& v) {
    v.Int("Op", FOpacity, 255);
    v.Int("Sc", FScale, 100);
    v.MaskFile("F", FMaskFile, kVignetteFolder);
}

void TVignetteEffect::Init(TPoint ImageSize) {
    TBitmap32 picture;
    loadMaskPicture(picture, FMaskFile, kVignetteFolder, ImageSize);
    if (picture.Empty()) return;
    const int W = ImageSize.X, H = ImageSize.Y;
    Mask->SetSize(W, H);
    Mask->Clear(0);
    // Scale 80 and 120 both push the picture's edge out by the same margin.
    const int m = std::abs(RoundInt((double(FScale) - 100.0) / 100.0 * (double(W) + H) / 2.0));
    stretchLinear(*Mask, TRect{-m, -m, W + m, H + m}, picture);
}

void TVignetteEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyVignette(Bitmap, *Mask, SetAlpha(clBlack32, std::clamp(FOpacity, 0, 255)), 1);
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

void TPixelizedEffect::VisitValues(TEffectValues& v) {
    v.Int("BC", FBlocksCount, FBlocksCount);
}

void TPixelizedEffect::Init(TPoint ImageSize) {
    // A count below 1 (only from stored data) counts as 1, never as a divisor.
    const int count = std::max(1, FBlocksCount);
    Px = Py = std::max(1, ((ImageSize.X + ImageSize.Y) / 2) / count);
}

void TPixelizedEffect::OnPaint32(TBitmap32& Bitmap) {
    ApplyPixelize(Bitmap, Px, Py);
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

// The read default of the cell type (0) is not its cleared value (2).
void TMosaicEffect::VisitValues(TEffectValues& v) {
    v.Int("C", FCountElements, 1000);
    v.Int("L", FLineWidth, 10);
    v.Int("T", FTypeCell, 0);
}

void TMosaicEffect::OnPaint32(TBitmap32& Bitmap) {
    if (FCountElements <= 20) return;
    const int width = RoundInt((double(Bitmap.Width()) + Bitmap.Height()) / 2.0 * FLineWidth / 4000.0);
    switch (FTypeCell) {
    case 0:
        ApplyMosaic(Bitmap, FCountElements, 45, width, 0, true);
        break; // rhombi
    case 1:
        ApplyMosaic(Bitmap, FCountElements, 0, width, 0, true);
        break; // squares
    case 2:
        ApplyMosaic(Bitmap, FCountElements, 0, width, 1, true);
        break; // hexagons
    default:
        break;
    }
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

TEffectsManager::~TEffectsManager() {
    Clear();
}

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
    for (auto& e : FEffects)
        e->Init(ImageSize);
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

void TEffectsManager::Clear() {
    FEffects.clear();
}

void TEffectsManager::ClearEffectsValues() {
    for (auto& e : FEffects)
        e->ClearValues();
}

void TEffectsManager::CopyFrom(const TEffectsManager* Manager) {
    if (!Manager) {
        for (auto& e : FEffects)
            e->Enabled = false;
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
    for (const auto& effect : FEffects)
        effect->SaveToXML(XML, e);
}

void TEffectsManager::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    CopyFrom(nullptr);
    TElementDocXML* e = RootElement ? XML.GetElementXML(QStringLiteral("Effects"), RootElement) : nullptr;
    if (!e) return;
    for (auto& effect : FEffects)
        effect->LoadFromXML(XML, e);
}

QString TEffectsManager::SaveToString() const {
    return SaveSettingsString([this](TProjectFile& XML, TElementDocXML* Root) { SaveToXML(XML, Root); });
}

void TEffectsManager::LoadFromString(const QString& Str) {
    CopyFrom(nullptr);
    // A damaged string leaves the effects disabled with the values read so far.
    LoadSettingsString(Str, [this](TProjectFile& XML, TElementDocXML* Root) { LoadFromXML(XML, Root); });
}
