/*
 * Keeps one process-wide binding to a native face-detection library behind a mutex. Each public
 * function takes that lock and then works on the shared state: load moves NotTried to Loaded or
 * Failed, and free takes Loaded back to NotTried. Detection loads on demand, so callers need no
 * earlier call to LoadFacesLibrary.
 */
#include "FacesLibrary.h"

#include "Mienlab.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"

#include <QFileInfo>

#include <mutex>

namespace {

struct TFacesLibrary {
    // Held for the whole of a call into the library: unloading waits for it.
    std::mutex lock;
    TFacesLibraryState state = TFacesLibraryState::NotTried;
    TSharedLibrary library;
    MienlabInitImageEn initImageEn = nullptr;
    MienlabFinalImageEn finalImageEn = nullptr;
    MienlabGetAllFacesRect getAllFacesRect = nullptr;

    void load() {
        if (state != TFacesLibraryState::NotTried) return;
        // Failed is set before the attempt, so an early return or an exception while opening or
        // binding leaves it standing, and later calls stop at the first check.
        state = TFacesLibraryState::Failed;
        try {
            const QString path = ProgramFolder() + QStringLiteral("Resources/IE/libMienlab.so");
            if (!QFileInfo(path).isFile() || !library.Open(path)) return;
            initImageEn = library.Bind<MienlabInitImageEn>("InitImageEn");
            finalImageEn = library.Bind<MienlabFinalImageEn>("FinalImageEn");
            getAllFacesRect = library.Bind<MienlabGetAllFacesRect>("GetAllFacesRect");
            state = TFacesLibraryState::Loaded;
            // Its answer is not needed: a library that did not start finds no face.
            if (initImageEn) initImageEn();
        } catch (...) {
        }
    }

    void free() {
        if (state != TFacesLibraryState::Loaded) return;
        try {
            if (finalImageEn) finalImageEn();
        } catch (...) {
        }
        // The library's own ending must run before this, while its code is still mapped. The
        // pointers are cleared because they would dangle afterwards.
        library.Close();
        initImageEn = nullptr;
        finalImageEn = nullptr;
        getAllFacesRect = nullptr;
        state = TFacesLibraryState::NotTried;
    }
};

TFacesLibrary& faces() {
    // Never deleted, so the mutex stays usable for calls made during static destruction.
    static TFacesLibrary* instance = new TFacesLibrary;
    return *instance;
}

} // namespace

void LoadFacesLibrary() {
    TFacesLibrary& f = faces();
    std::lock_guard<std::mutex> guard(f.lock);
    f.load();
}

void FreeFacesLibrary() {
    TFacesLibrary& f = faces();
    std::lock_guard<std::mutex> guard(f.lock);
    f.free();
}

void DetectFacesRect(const QString& FileName, float& Left, float& Top, float& Right, float& Bottom) {
    Left = Top = Right = Bottom = 0;
    TFacesLibrary& f = faces();
    std::lock_guard<std::mutex> guard(f.lock);
    f.load();
    // The state can be Loaded with this entry point still null, hence the second test; the zeros
    // set above are then the answer.
    if (f.state != TFacesLibraryState::Loaded || !f.getAllFacesRect) return;
    try {
        f.getAllFacesRect(reinterpret_cast<const char16_t*>(FileName.utf16()), &Left, &Top, &Right, &Bottom);
    } catch (...) {
    }
}

TFacesLibraryState FacesLibraryState() {
    TFacesLibrary& f = faces();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.state;
}

void ForgetFacesLibraryFailure() {
    TFacesLibrary& f = faces();
    std::lock_guard<std::mutex> guard(f.lock);
    if (f.state == TFacesLibraryState::Failed) f.state = TFacesLibraryState::NotTried;
}
