// libMienlab's three entry points over one face finder for the process.
#include "Mienlab.h"

#include "FaceFinder.h"
#include "ProgramFolder.h"

#include <mutex>

namespace {

// The program calls FinalImageEn at its end on its main thread while the
// face-search thread may still be inside a search: every entry point takes
// this lock, so calls never overlap.
std::mutex& libraryLock() {
    static std::mutex lock;
    return lock;
}

TFaceFinder& finder() {
    static TFaceFinder instance;
    return instance;
}

QString fromUtf16(const char16_t* text) {
    qsizetype length = 0;
    while (text[length])
        ++length;
    return QString::fromUtf16(text, length);
}

} // namespace

int32_t InitImageEn(void) {
    std::lock_guard<std::mutex> guard(libraryLock());
    try {
        // Beside the program's executable, not beside this library.
        return finder().Init(ProgramFolder() + QStringLiteral("Resources/IE/")) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void FinalImageEn(void) {
    std::lock_guard<std::mutex> guard(libraryLock());
    finder().Final();
}

void GetAllFacesRect(const char16_t* fileName, float* left, float* top, float* right, float* bottom) {
    TFaceRect rect;
    {
        std::lock_guard<std::mutex> guard(libraryLock());
        try {
            if (fileName) rect = finder().Search(fromUtf16(fileName));
        } catch (...) {
            rect = TFaceRect();
        }
    }
    if (left) *left = rect.Left;
    if (top) *top = rect.Top;
    if (right) *right = rect.Right;
    if (bottom) *bottom = rect.Bottom;
}
