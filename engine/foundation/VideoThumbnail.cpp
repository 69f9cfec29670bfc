#include "VideoThumbnail.h"

#include "MediabridgeLoader.h"
#include "TBitmap32.h"

#include <QFileInfo>

#include <memory>
#include <mutex>

// One decoder: the work is done in libMediabridge.so, loaded by the first
// thumbnail asked for (not when the decoder is made, which start-up does). Each
// call opens and closes its own file with a thumbnailer of its own, so that no
// object of the library outlives the call and the library may be let go.
class TThumbnailDecoder {
public:
    bool LibrariesLoaded() { return Mediabridge() != nullptr; }
    bool Thumbnail(const QString& fileName, int size, int64_t& duration, QImage& bitmap) {
        const std::unique_ptr<IMediaThumbnailer, TDelete> impl(NewMediabridgeThumbnailer());
        return impl && impl->Thumbnail(fileName, size, duration, bitmap);
    }

private:
    struct TDelete {
        void operator()(IMediaThumbnailer* Impl) const { DeleteMediabridgeObject(Impl); }
    };
};

namespace {

std::recursive_mutex sharedDecoderLock;
std::mutex globalsLock;
std::unique_ptr<TThumbnailDecoder> dedicatedDecoder;
std::unique_ptr<TThumbnailDecoder> sharedDecoder;

} // namespace

void InitVideoThumbnailDecoders() {
    std::lock_guard<std::mutex> guard(globalsLock);
    try {
        if (!dedicatedDecoder) dedicatedDecoder = std::make_unique<TThumbnailDecoder>();
        if (!sharedDecoder) sharedDecoder = std::make_unique<TThumbnailDecoder>();
    } catch (...) {
        // Thumbnails then fail.
    }
}

void FreeVideoThumbnailDecoders() {
    std::lock_guard<std::recursive_mutex> shared(sharedDecoderLock);
    std::lock_guard<std::mutex> guard(globalsLock);
    dedicatedDecoder.reset();
    sharedDecoder.reset();
}

TThumbnailDecoder* GetThumbnailDecoder(bool Dedicated) {
    std::lock_guard<std::mutex> guard(globalsLock);
    return Dedicated ? dedicatedDecoder.get() : sharedDecoder.get();
}

bool GetVideoFrameThumbnail(bool Dedicated, const QString& FileName, int Size, int64_t& Duration,
                            QImage* Bitmap) {
    std::unique_lock<std::recursive_mutex> lock(sharedDecoderLock, std::defer_lock);
    if (!Dedicated) lock.lock();
    try {
        TThumbnailDecoder* decoder = GetThumbnailDecoder(Dedicated);
        if (FileName.isEmpty() || !QFileInfo::exists(FileName) || !Bitmap || !decoder ||
            !decoder->LibrariesLoaded())
            return false;
        return decoder->Thumbnail(FileName, Size, Duration, *Bitmap);
    } catch (...) {
        return false;
    }
}

bool GetVideoFrameThumbnail32(bool Dedicated, const QString& FileName, int Size, int64_t& Duration,
                              TBitmap32* Bitmap32) {
    if (!Bitmap32) return false;
    Bitmap32->SetSize(0, 0);
    try {
        QImage picture;
        if (!GetVideoFrameThumbnail(Dedicated, FileName, Size, Duration, &picture)) return false;
        Bitmap32->LoadFromImage(picture);
        return Bitmap32->Width() > 0 && Bitmap32->Height() > 0;
    } catch (...) {
        return false;
    }
}
