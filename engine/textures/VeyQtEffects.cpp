/*
 * Holds a photo's colour settings, stores them through XML or a settings string, and applies them
 * in place to a bitmap through a plug-in bound at run time. Prepare must come before OnPaint: it
 * binds the entry points and fills the two caches, the average brightness and the blurred copy,
 * from the still unpainted picture. OnPaint then runs enhancement, colour correction and the
 * lookup table in turn over the same pixels. The caches outlive a paint, so an object moving on to
 * another picture needs Clear or CopyFrom first.
 */
#include "VeyQtEffects.h"

#include "Numbers.h"
#include "ProgramFolder.h"
#include "VeyEffects.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// Joined to ProgramFolder() and the file name by plain concatenation, so the trailing slash is
// required.
const QString kPluginFolder = QStringLiteral("Resources/Filters/Tintwork/");
const QString kPluginFile = QStringLiteral("libTintwork.so");

// dlsym gives null for a missing name, so a pointer bound here may be null and has to be tested
// before it is called.
template <typename T> T bindEntry(void* handle, const char* name) {
    return reinterpret_cast<T>(dlsym(handle, name));
}

} // namespace

// The bitmap has to exist before the body runs, because Clear dereferences BlurBitmap without a
// test.
TVeyQtEffects::TVeyQtEffects() : BlurBitmap(std::make_unique<TBitmap32>()) {
    Clear(true, true, true);
}

TVeyQtEffects::~TVeyQtEffects() {
    FreePluginLibrary();
}

void TVeyQtEffects::Clear(bool ClearAuto, bool ClearOthers, bool ClearLuts) {
    if (ClearAuto) {
        AutoEnhancement = false;
        AutoLight = 50;
        AutoColor = 50;
    }
    if (ClearOthers) {
        GrayscaleMode = false;
        NegativeMode = false;
        Saturation = Vibrance = Clarity = Temperature = Tint = Exposition = Contrast = 0;
    }
    if (ClearLuts) {
        Lut3DActive = false;
        Lut3DPreset.clear();
        Lut3DOpacity = 100;
    }
    // Both caches are derived from a picture rather than from settings, so they are dropped
    // whichever groups are reset.
    AvrBright = kAvrBrightNotComputed;
    BlurBitmap->Delete();
}

// Negative amounts count as active too. Lut3DActive alone is enough, even with an opacity of 0 or
// a preset that has no file.
bool TVeyQtEffects::IsActiveTintwork() const {
    return GrayscaleMode || NegativeMode || Lut3DActive || Saturation != 0 || Vibrance != 0 || Clarity != 0 ||
           Temperature != 0 || Tint != 0 || Exposition != 0 || Contrast != 0;
}

bool TVeyQtEffects::IsActive() const {
    return AutoEnhancement || IsActiveTintwork();
}

// The source must be another object, since the reset runs before anything is read from it. Its
// caches are not taken over; the next Prepare computes them afresh.
void TVeyQtEffects::CopyFrom(const TVeyQtEffects* src) {
    Clear(true, true, true);
    if (!src) return;
    AutoEnhancement = src->AutoEnhancement;
    AutoLight = src->AutoLight;
    AutoColor = src->AutoColor;
    GrayscaleMode = src->GrayscaleMode;
    NegativeMode = src->NegativeMode;
    Saturation = src->Saturation;
    Vibrance = src->Vibrance;
    Clarity = src->Clarity;
    Temperature = src->Temperature;
    Tint = src->Tint;
    Exposition = src->Exposition;
    Contrast = src->Contrast;
    Lut3DActive = src->Lut3DActive;
    Lut3DPreset = src->Lut3DPreset;
    Lut3DOpacity = src->Lut3DOpacity;
}

void TVeyQtEffects::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    // Element and key names here must match those in LoadFromXML, or the setting silently falls
    // back to its default on loading.
    TElementDocXML* e = XML.AddElementXML(QStringLiteral("QtEff"), RootElement);
    XML.WriteBoolean(e, QStringLiteral("AutoEn"), AutoEnhancement);
    XML.WriteInteger(e, QStringLiteral("AutoLg"), AutoLight);
    XML.WriteInteger(e, QStringLiteral("AutoCl"), AutoColor);
    XML.WriteBoolean(e, QStringLiteral("GryMode"), GrayscaleMode);
    XML.WriteBoolean(e, QStringLiteral("NgMode"), NegativeMode);
    XML.WriteInteger(e, QStringLiteral("Sat"), Saturation);
    XML.WriteInteger(e, QStringLiteral("Vibrance"), Vibrance);
    XML.WriteInteger(e, QStringLiteral("Clar"), Clarity);
    XML.WriteInteger(e, QStringLiteral("Temp"), Temperature);
    XML.WriteInteger(e, QStringLiteral("Tint"), Tint);
    XML.WriteInteger(e, QStringLiteral("Expo"), Exposition);
    XML.WriteInteger(e, QStringLiteral("Cont"), Contrast);
    XML.WriteBoolean(e, QStringLiteral("Lt3DAc"), Lut3DActive);
    XML.WriteString(e, QStringLiteral("Lt3DPr"), Lut3DPreset);
    XML.WriteInteger(e, QStringLiteral("Lt3DOp"), Lut3DOpacity);
}

// Resets first, so a missing element, or a key that is absent, leaves the default: the current
// value is passed as the fallback of each read.
void TVeyQtEffects::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement) {
    CopyFrom(nullptr);
    TElementDocXML* e = RootElement ? XML.GetElementXML(QStringLiteral("QtEff"), RootElement) : nullptr;
    if (!e) return;
    auto readInt = [&](const char* key, int32_t current) {
        return ClampToInt<int32_t>(double(XML.ReadInteger(e, QString::fromLatin1(key), current)));
    };
    AutoEnhancement = XML.ReadBoolean(e, QStringLiteral("AutoEn"), AutoEnhancement);
    // The two amounts are read only when enhancement is on. Saved with AutoEn false and AutoLg 80,
    // the object loads with AutoLight 50.
    if (AutoEnhancement) {
        AutoLight = readInt("AutoLg", AutoLight);
        AutoColor = readInt("AutoCl", AutoColor);
    }
    GrayscaleMode = XML.ReadBoolean(e, QStringLiteral("GryMode"), GrayscaleMode);
    NegativeMode = XML.ReadBoolean(e, QStringLiteral("NgMode"), NegativeMode);
    Saturation = readInt("Sat", Saturation);
    Vibrance = readInt("Vibrance", Vibrance);
    Clarity = readInt("Clar", Clarity);
    Temperature = readInt("Temp", Temperature);
    Tint = readInt("Tint", Tint);
    Exposition = readInt("Expo", Exposition);
    Contrast = readInt("Cont", Contrast);
    Lut3DActive = XML.ReadBoolean(e, QStringLiteral("Lt3DAc"), Lut3DActive);
    Lut3DPreset = XML.ReadString(e, QStringLiteral("Lt3DPr"), Lut3DPreset);
    Lut3DOpacity = readInt("Lt3DOp", Lut3DOpacity);
}

QString TVeyQtEffects::SaveToString() const {
    return SaveSettingsString([this](TProjectFile& XML, TElementDocXML* Root) { SaveToXML(XML, Root); });
}

// The reset here does not rely on the callback, so no earlier settings survive a string that never
// gets as far as LoadFromXML.
void TVeyQtEffects::LoadFromString(const QString& Str) {
    CopyFrom(nullptr);
    // A damaged string leaves the defaults and what was read so far.
    LoadSettingsString(Str, [this](TProjectFile& XML, TElementDocXML* Root) { LoadFromXML(XML, Root); });
}

QString TVeyQtEffects::PluginFileName() {
    return ProgramFolder() + kPluginFolder + kPluginFile;
}

QString TVeyQtEffects::LutFolder() {
    return ProgramFolder() + kPluginFolder + QStringLiteral("lut/");
}

QString TVeyQtEffects::LutFilePath(const QString& preset) {
    // A bare file name only: stored names never carry folders, and a name
    // from a document must not reach outside the table folder.
    if (preset.isEmpty() || preset == QLatin1String(".") || preset == QLatin1String("..") ||
        preset.contains(QLatin1Char('/')) || preset.contains(QLatin1Char('\\')) || preset.contains(QChar(0)))
        return QString();
    const QString path = LutFolder() + preset;
    const QFileInfo info(path);
    if (!info.isFile()) return QString();
    // A link inside the folder may still point elsewhere.
    const QString folder = QFileInfo(LutFolder()).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    // The slash added to the folder stops a sibling with the same prefix from matching: with
    // folder "/p/lut", a target "/p/lut2/a" fails while "/p/lut/a" passes. An empty folder is
    // refused first, as otherwise the prefix would be just "/" and match every absolute path.
    if (folder.isEmpty() || !target.startsWith(folder + QLatin1Char('/'))) return QString();
    return path;
}

// Does nothing once a handle is held. After a failure the handle stays null, so the next Prepare
// tries again.
void TVeyQtEffects::LoadPluginLibrary() {
    if (DLLHandle) return;
    const QString file = PluginFileName();
    if (!QFileInfo::exists(file)) return;
    // An absolute path: dlopen searches no library path for it.
    DLLHandle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes unresolved functions fail at loading rather than in the middle of a paint.
    if (!DLLHandle) return;
    AutoImproveProcDLL = bindEntry<TAutoImproveProcDLL>(DLLHandle, "autoImprove");
    TintworkProcDLL = bindEntry<TTintworkProcDLL>(DLLHandle, "tintwork");
    BlurProcDLL = bindEntry<TBlurProcDLL>(DLLHandle, "blur");
    AvrBrightProcDLL = bindEntry<TAvrBrightProcDLL>(DLLHandle, "avrBright");
    Lut3DProcDLL = bindEntry<TLut3DProcDLL>(DLLHandle, "lut3d");
}

// Closes the plug-in before the libraries it could depend on, then clears every pointer, since the
// entry points dangle once the library is unloaded. A second call is therefore harmless.
void TVeyQtEffects::FreePluginLibrary() {
    if (DLLHandle) dlclose(DLLHandle);
    for (void* handle : QtDLLHandles)
        if (handle) dlclose(handle);
    ClearHandles();
}

// Only forgets the handles. Called on its own while the plug-in is loaded, it would leave the
// library open with nothing left to close it.
void TVeyQtEffects::ClearHandles() {
    DLLHandle = nullptr;
    QtDLLHandles.fill(nullptr);
    AutoImproveProcDLL = nullptr;
    TintworkProcDLL = nullptr;
    BlurProcDLL = nullptr;
    AvrBrightProcDLL = nullptr;
    Lut3DProcDLL = nullptr;
}

bool TVeyQtEffects::Prepare(TBitmap32& Bitmap32) {
    LoadPluginLibrary();
    // Measured only when contrast needs it, and once until Clear restores the marker value.
    if (Contrast != 0 && AvrBrightProcDLL && AvrBright == kAvrBrightNotComputed) {
        AvrBrightProcDLL(Bitmap32.Width(), Bitmap32.Height(), Bitmap32.Bits(), &AvrBright);
    }
    if (Clarity != 0) {
        // The blur works in place, so it runs on a copy and the picture itself stays sharp.
        if (BlurProcDLL && BlurBitmap->Empty()) {
            BlurBitmap->Assign(Bitmap32);
            BlurProcDLL(BlurBitmap->Width(), BlurBitmap->Height(), BlurBitmap->Bits());
        }
    } else {
        BlurBitmap->Delete();
    }
    return true;
}

bool TVeyQtEffects::OnPaint(TBitmap32& Bitmap32) {
    if (!AutoImproveProcDLL || !TintworkProcDLL || !BlurProcDLL || !AvrBrightProcDLL || !Lut3DProcDLL)
        return false;
    const int w = Bitmap32.Width(), h = Bitmap32.Height();
    // An empty picture counts as painted, but only after the binding test above, so without the
    // plug-in the result is still false.
    if (Bitmap32.Empty()) return true;
    if (AutoEnhancement) AutoImproveProcDLL(w, h, Bitmap32.Bits(), AutoLight, AutoColor);
    // Runs for a lookup table alone as well, then with every amount at 0 and both modes off.
    if (IsActiveTintwork()) {
        // The blurred copy belongs to the prepared picture; one of another
        // size would be read out of bounds, so the picture itself stands in.
        const bool blurFits = !BlurBitmap->Empty() && BlurBitmap->Width() == w && BlurBitmap->Height() == h;
        const void* blurred = blurFits ? static_cast<const void*>(BlurBitmap->Bits()) : Bitmap32.Bits();
        TintworkProcDLL(w, h, Bitmap32.Bits(), blurred, Saturation, Vibrance, Clarity, Temperature, Tint,
                        Exposition, Contrast, AvrBright, GrayscaleMode ? 1 : 0, NegativeMode ? 1 : 0);
    }
    if (Lut3DActive) {
        const QString path = LutFilePath(Lut3DPreset);
        // The temporary UTF-8 buffer lives until the end of this statement, so the path pointer is
        // valid only during the call.
        if (!path.isEmpty()) Lut3DProcDLL(w, h, Bitmap32.Bits(), path.toUtf8().constData(), Lut3DOpacity);
    }
    return true;
}
