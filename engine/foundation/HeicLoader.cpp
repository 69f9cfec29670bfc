#include "HeicLoader.h"

#include "Pixbridge.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"
#include "TBitmap32.h"

#include <mutex>

namespace {

struct THeicLoader {
    std::recursive_mutex lock;
    TSharedLibrary library;
    PixbridgeLoadHeicToBitmap32 loadToBitmap32 = nullptr;
    PixbridgeLoadHeicToVclBitmap loadToVclBitmap = nullptr;
    PixbridgeLoadHeicToInfoBitmap loadToInfoBitmap = nullptr;
    PixbridgeClearHeicCacheImages clearCache = nullptr;

    bool load() {
        if (library.IsOpen()) return true;
        // By absolute path only (TSharedLibrary refuses anything else): the
        // library search path must never decide which code the program runs.
        // Its own dependencies are found through its run path ($ORIGIN), so
        // the current folder is left alone (changing it would race with other
        // threads).
        if (!library.Open(ProgramFolder() + QStringLiteral("LibAV/libPixbridge.so"))) return false;
        loadToBitmap32 = library.Bind<PixbridgeLoadHeicToBitmap32>("LoadHeicToBitmap32");
        loadToVclBitmap = library.Bind<PixbridgeLoadHeicToVclBitmap>("LoadHeicToVclBitmap");
        loadToInfoBitmap = library.Bind<PixbridgeLoadHeicToInfoBitmap>("LoadHeicToInfoBitmap");
        clearCache = library.Bind<PixbridgeClearHeicCacheImages>("ClearHeicCacheImages");
        return true;
    }

    void unload() {
        if (!library.IsOpen()) return;
        try {
            if (clearCache) clearCache();
        } catch (...) {
        }
        library.Close();
        loadToBitmap32 = nullptr;
        loadToVclBitmap = nullptr;
        loadToInfoBitmap = nullptr;
        clearCache = nullptr;
    }
};

// Lives as long as the process. The library is not unloaded at exit: by then
// the statics of the libraries it uses are already destroyed, and unloading it
// would run its clean-up against them.
THeicLoader& loader() {
    static THeicLoader* instance = new THeicLoader;
    return *instance;
}

uint8_t* resizeBitmap32(void* bitmap, int32_t width, int32_t height, int32_t* stride) {
    auto* target = static_cast<TBitmap32*>(bitmap);
    if (!target || width <= 0 || height <= 0 || !stride) return nullptr;
    target->SetSize(width, height);
    if (target->Width() != width || target->Height() != height) return nullptr;
    *stride = int32_t(target->Image().bytesPerLine());
    return reinterpret_cast<uint8_t*>(target->Bits());
}

uint8_t* resizeImage(void* bitmap, int32_t width, int32_t height, int32_t* stride) {
    auto* target = static_cast<QImage*>(bitmap);
    if (!target || width <= 0 || height <= 0 || !stride) return nullptr;
    *target = QImage(width, height, QImage::Format_ARGB32);
    if (target->isNull()) return nullptr;
    *stride = int32_t(target->bytesPerLine());
    return target->bits();
}

const char16_t* utf16(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

} // namespace

bool LoadHeicLibrary() {
    THeicLoader& l = loader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    return l.load();
}

void UnloadHeicLibrary() {
    THeicLoader& l = loader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    l.unload();
}

bool LoadHeicBitmap32(const QString& FileName, TBitmap32* Bitmap, int MaxSize) {
    THeicLoader& l = loader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    try {
        if (!Bitmap || !l.load() || !l.loadToBitmap32) return false;
        const QString name = FileName; // keeps the UTF-16 buffer alive and terminated
        PixbridgeTarget target{Bitmap, &resizeBitmap32};
        return l.loadToBitmap32(utf16(name), &target, MaxSize) != 0;
    } catch (...) {
        return false;
    }
}

bool LoadHeicVclBitmap(const QString& FileName, QImage* Bitmap, int MaxSize) {
    THeicLoader& l = loader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    try {
        if (!Bitmap || !l.load() || !l.loadToVclBitmap) return false;
        const QString name = FileName;
        PixbridgeTarget target{Bitmap, &resizeImage};
        return l.loadToVclBitmap(utf16(name), &target, MaxSize) != 0;
    } catch (...) {
        return false;
    }
}

bool GetHeicImageInfo(const QString& FileName, int MaxSize, int& Width, int& Height) {
    THeicLoader& l = loader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    try {
        if (!l.load() || !l.loadToInfoBitmap) return false;
        const QString name = FileName;
        int32_t w = 0, h = 0;
        if (l.loadToInfoBitmap(utf16(name), MaxSize, &w, &h) == 0) return false;
        Width = w;
        Height = h;
        return true;
    } catch (...) {
        return false;
    }
}
