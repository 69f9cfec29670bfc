/*
 * Forwards text animation calls to a dynamically loaded library through one shared binding. Each
 * wrapper fetches its entry point by name through proc, converts strings and results, and answers
 * 0 or false when there is no entry point to call. Loading has to come first:
 * InitTextAnimationLibrary does it at start-up and turns an exception into a log entry, while
 * LoadTextAnimationLibrary lets it through to its caller.
 */
#include "AnimTextLibrary.h"

#include "OutputBinding.h"
#include "VeyLog.h"

namespace {

// The binding is built on first use and then shared by the whole file, so it does not depend on
// the order of static initialisation.
wcbind::TBinding<25>& kinetra() {
    static wcbind::TBinding<25> binding(KinetraExports);
    return binding;
}

template <typename F> F proc(const char* name) {
    // F must match the export's real signature; the name is a plain string, so the compiler cannot
    // check the pair.
    return kinetra().Proc<F>(name);
}

const char16_t* u16(const QString& s) {
    // The pointer borrows the QString's own buffer and is valid just while that string lives
    // unchanged.
    return reinterpret_cast<const char16_t*>(s.utf16());
}

// Only the low byte of a Boolean result counts.
bool truth(int32_t v) {
    // The upper bytes may hold leftovers: 0x100 counts as false, 0x101 as true.
    return (v & 0xFF) != 0;
}

// The library measures glyphs itself; its device-context argument is always empty.
void* const kNoDeviceContext = nullptr;

} // namespace

void InitTextAnimationLibrary() {
    // A library lacking an export must not stop start-up: log it and go on without.
    try {
        LoadTextAnimationLibrary();
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    }
}

void LoadTextAnimationLibrary(const QString& File) {
    kinetra().Load(File.isEmpty() ? ProgramLibraryPath(QStringLiteral("libKinetra.so")) : File);
}
void UnloadTextAnimationLibrary() {
    kinetra().Unload();
}
bool IsTextAnimationLibraryLoaded() {
    return kinetra().Library.IsOpen();
}

int32_t AnimTextAdd(const QString& Text, const QString& Font, bool Bold, bool Italic, int32_t FontSize,
                    int32_t Form, int32_t Allign) {
    auto f = proc<KinetraAdd>("add");
    return f ? f(u16(Text), u16(Font), Bold, Italic, FontSize, Form, Allign, kNoDeviceContext) : 0;
}
bool AnimTextErase(int32_t Id) {
    auto f = proc<KinetraErase>("erase");
    return f && truth(f(Id));
}
bool AnimTextReadFromString(int32_t Id, const QByteArray& KeyFrames) {
    auto f = proc<KinetraReadFromString>("readFromString");
    // No length is passed; the text ends at the zero byte that QByteArray keeps after its data.
    return f && truth(f(Id, KeyFrames.constData(), kNoDeviceContext));
}
bool AnimTextSetSymbolUpdate(int32_t Id, int32_t Mode, int32_t NumSymbols, float PercentIntersections) {
    auto f = proc<KinetraSetSymbolUpdate>("setSymbolUpdate");
    return f && truth(f(Id, Mode, NumSymbols, PercentIntersections));
}
bool AnimTextSetSymbolMinValue(int32_t Id, int32_t KeyFrame, int32_t ValueIndex, float Value) {
    // Minimum and maximum share one function type, so the export name alone tells them apart.
    auto f = proc<KinetraSetSymbolBound>("setSymbolMinValue");
    return f && truth(f(Id, KeyFrame, ValueIndex, Value));
}
bool AnimTextSetSymbolMaxValue(int32_t Id, int32_t KeyFrame, int32_t ValueIndex, float Value) {
    auto f = proc<KinetraSetSymbolBound>("setSymbolMaxValue");
    return f && truth(f(Id, KeyFrame, ValueIndex, Value));
}
bool AnimTextGenerateSymbolValuesName(int32_t Id, int32_t KeyFrame, int32_t ValueIndex) {
    auto f = proc<KinetraGenerateName>("generateSymbolValuesName");
    return f && truth(f(Id, KeyFrame, ValueIndex));
}
bool AnimTextSet(int32_t Id, const QString& Text, const QString& Font, bool Bold, bool Italic,
                 int32_t FontSize, int32_t Form, int32_t Allign, int32_t Mode) {
    auto f = proc<KinetraSet>("set");
    return f &&
           truth(f(Id, kNoDeviceContext, u16(Text), u16(Font), Bold, Italic, FontSize, Form, Allign, Mode));
}
bool AnimTextGetAllocatedSize(int32_t Id, int32_t& MainIndices, int32_t& MainVertices,
                              int32_t& OutlineVertices, int32_t& OutlineIndices) {
    auto f = proc<KinetraGetAllocatedSize>("getAllocatedSize");
    // Without the library the four counts keep the caller's values, so check the result before
    // using them. All four have the same type, and a mixed-up order would still compile.
    return f && truth(f(Id, &MainIndices, &MainVertices, &OutlineVertices, &OutlineIndices));
}
bool AnimTextUpdate(int32_t Id, float PixelScale, bool Playing, float Time, float BeginTime, float EndTime,
                    float* MainVertices, uint32_t* MainIndices, float* OutlineVertices,
                    uint32_t* OutlineIndices, float Scale, float FormValue1, float FormValue2, float ValueA,
                    float ValueB, float BoxWidth, float BoxHeight, float ShiftX, float ShiftY) {
    auto f = proc<KinetraUpdate>("update");
    // The buffers are passed without their sizes, so the caller must allocate them beforehand;
    // AnimTextGetAllocatedSize supplies the counts.
    return f && truth(f(Id, PixelScale, kNoDeviceContext, Playing, Time, BeginTime, EndTime, MainVertices,
                        MainIndices, OutlineVertices, OutlineIndices, Scale, FormValue1, FormValue2, ValueA,
                        ValueB, BoxWidth, BoxHeight, ShiftX, ShiftY));
}
