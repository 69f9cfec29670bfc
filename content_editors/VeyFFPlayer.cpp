#include "VeyFFPlayer.h"

#include "InterfaceTexts.h"
#include "OutputLibraries.h"
#include "VeyMessageDialog.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The previews' clips use keys from here up: the texture caches name clips by
// layer image ids, which never come near this range.
constexpr uint32_t kFirstPreviewKey = 0x7E000000u;
// The clip's second key: frames of four bytes a pixel (B, G, R, A), which is
// QImage's RGB32 in memory.
constexpr uint32_t kPreviewGroup = 0x01000000u;
constexpr int32_t kSlot = 0;
// A frame's time until the clip's own is known.
constexpr int64_t kDefaultFrameTime = 40000;
// The library stops a clip at its end to this much.
constexpr double kEndTolerance = 0.02;
// Within the tolerance a playing clip has ended.
bool endReached(double Seconds, double Duration) {
    return Duration > 0 && Seconds >= Duration - kEndTolerance;
}

std::atomic<uint32_t> gNextKey{kFirstPreviewKey};
std::atomic<bool> gLibraryLoading{true};
std::function<void(const QString&)>& openErrorSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

} // namespace

// What the delivery thread shares with the player: the last frame and the
// count, under the mutex. The player outlives its registration, which the
// library's destroy ends before it returns.
struct TMyFFPlayer::TShared {
    std::mutex Mutex;
    QImage Frame;
    uint64_t Frames = 0;
    std::atomic<bool> RepaintPosted{false};
    TMyFFPlayer* Owner = nullptr;
};

namespace {

std::mutex gPlayersMutex;
std::map<uint32_t, std::shared_ptr<TMyFFPlayer::TShared>>& players() {
    static std::map<uint32_t, std::shared_ptr<TMyFFPlayer::TShared>> map;
    return map;
}

} // namespace

// The library's delivery thread: copies the frame and asks the player's
// thread to paint it (once per batch of frames that arrive before it does).
static bool PreviewFrameReady(uint32_t k1, uint32_t, int32_t, const uint8_t* pixels, uint32_t width,
                              uint32_t height, uint32_t bitsPerPixel) {
    std::shared_ptr<TMyFFPlayer::TShared> shared;
    {
        std::lock_guard lock(gPlayersMutex);
        auto it = players().find(k1);
        if (it == players().end()) return true;
        shared = it->second;
    }
    if (!pixels || width == 0 || height == 0 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return true;
    QImage frame(int(width), int(height), QImage::Format_RGB32);
    if (frame.isNull()) return true;
    const size_t bpp = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * width * bpp;
        uint8_t* dst = frame.scanLine(int(y));
        if (bpp == 4) {
            std::memcpy(dst, src, size_t(width) * 4);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                dst[x * 4] = src[x * 3];
                dst[x * 4 + 1] = src[x * 3 + 1];
                dst[x * 4 + 2] = src[x * 3 + 2];
                dst[x * 4 + 3] = 0xFF;
            }
        }
    }
    {
        std::lock_guard lock(shared->Mutex);
        shared->Frame = std::move(frame);
        ++shared->Frames;
    }
    if (!shared->RepaintPosted.exchange(true)) {
        TMyFFPlayer* owner = shared->Owner;
        // Posted to the player: a player destroyed meanwhile drops it.
        QMetaObject::invokeMethod(
            owner,
            [owner, shared] {
                shared->RepaintPosted = false;
                owner->UpdateScreenPosition();
            },
            Qt::QueuedConnection);
    }
    return true;
}

TMyFFPlayer::TMyFFPlayer(QWidget* VideoPanel) : FShared(std::make_shared<TShared>()) {
    FShared->Owner = this;
    BugRemoveTimer = new QTimer(this);
    BugRemoveTimer->setSingleShot(true);
    BugRemoveTimer->setInterval(55);
    connect(BugRemoveTimer, &QTimer::timeout, this, [this] { BugRemoveTimerTimer(); });
    SetVideoPanel(VideoPanel);
}

TMyFFPlayer::~TMyFFPlayer() {
    BugRemoveTimer->stop();
    CloseFile();
    SetVideoPanel(nullptr);
}

void TMyFFPlayer::SetOpenErrorSink(std::function<void(const QString&)> Sink) {
    openErrorSink() = std::move(Sink);
}

void TMyFFPlayer::SetLibraryLoading(bool On) {
    gLibraryLoading = On;
}

void TMyFFPlayer::SetVideoPanel(QWidget* Panel) {
    if (FVideoPanel) FVideoPanel->removeEventFilter(this);
    FVideoPanel = Panel;
    if (FVideoPanel) {
        FVideoPanel->installEventFilter(this);
        FVideoPanel->update();
    }
}

bool TMyFFPlayer::OpenFile(const QString& FileName, bool Play) {
    if (FOpening) return false;
    FOpening = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FOpening};
    if (!FFileName.isEmpty() && FileName.compare(FFileName, Qt::CaseInsensitive) == 0) return false;
    // The library: loaded once, from the program folder only (no copy of it or
    // of anything it uses is made or loaded from a writable folder).
    if (!FFMpegWrapper::IsLoaded() && gLibraryLoading) FFMpegWrapper::LoadVideoLibrary();
    CloseFile();
    FFrameSize = QPoint(-1, -1);
    if (!FFMpegWrapper::IsLoaded()) {
        ReportOpenError(QStringLiteral("the video library is not available"));
        return false;
    }
    const std::u16string file = FileName.toStdU16String();
    int width = 0, height = 0;
    double duration = 0;
    bool audio = false;
    if (!FFMpegWrapper::getVideoSize(file.c_str(), width, height, duration, audio)) {
        ReportOpenError(QStringLiteral("not a video the library can read"));
        return false;
    }
    FKey = gNextKey.fetch_add(1);
    {
        std::lock_guard lock(gPlayersMutex);
        players()[FKey] = FShared;
    }
    if (!FFMpegWrapper::createGraphBuilder(FKey, kPreviewGroup, kSlot, PreviewFrameReady) ||
        !FFMpegWrapper::initTextureRenderer(FKey, kPreviewGroup, kSlot, file.c_str(), 0, true,
                                            FVolume / 128.0, 1.0, false)) {
        FFMpegWrapper::destroyGraphBuilder(FKey, kPreviewGroup, kSlot);
        Unregister();
        ReportOpenError(QStringLiteral("the video library could not start the file"));
        return false;
    }
    FGraph = true;
    FFileName = FileName;
    FDurationSeconds = std::max(0.0, duration);
    if (width > 0 && height > 0) FFrameSize = QPoint(width, height);
    if (Play)
        Run(0);
    else
        PauseAt(0);
    return true;
}

void TMyFFPlayer::ReportOpenError(const QString& Reason) {
    const QString text = MSG_ERR_NOT_LOAD_FILE + QStringLiteral("\n(") + Reason + QStringLiteral(")");
    if (openErrorSink())
        openErrorSink()(text);
    else
        ShowMessageBox(text, MB_ICONINFORMATION);
}

void TMyFFPlayer::Unregister() {
    std::lock_guard lock(gPlayersMutex);
    players().erase(FKey);
}

void TMyFFPlayer::ReOpen() {
    const QString name = FFileName;
    if (name.isEmpty()) return;
    CloseFile();
    OpenFile(name, false);
}

void TMyFFPlayer::CloseFile() {
    FResumeDue = false;
    if (FGraph) {
        // Once the destroy returns, no frame of this clip is delivered any more.
        FFMpegWrapper::destroyGraphBuilder(FKey, kPreviewGroup, kSlot);
        Unregister();
        FGraph = false;
    }
    FPlaying = false;
    FFileName.clear();
    FDurationSeconds = 0;
    {
        std::lock_guard lock(FShared->Mutex);
        FShared->Frame = QImage();
    }
    if (FVideoPanel) FVideoPanel->update();
}

void TMyFFPlayer::Run(double Seconds) {
    if (!FGraph) return;
    const double volume = FMute ? 0.0 : FVolume / 128.0;
    FFMpegWrapper::runGraph(FKey, kPreviewGroup, kSlot, Seconds, !FMute, volume, 1.0);
    FPlaying = true;
}

void TMyFFPlayer::PauseAt(double Seconds) {
    if (!FGraph) return;
    FFMpegWrapper::pauseGraph(FKey, kPreviewGroup, kSlot, Seconds, false, 0, float(FDurationSeconds), 0, 1.0);
    FPlaying = false;
}

double TMyFFPlayer::Seconds() const {
    if (!FGraph) return 0;
    return std::clamp(FFMpegWrapper::getCurPos(FKey, kPreviewGroup, kSlot), 0.0, FDurationSeconds);
}

void TMyFFPlayer::PlayPause() {
    if (!FGraph || FOpening) return;
    if (PlayState() == psEnd) {
        const QString name = FFileName;
        CloseFile();
        OpenFile(name, false);
        FResumeDue = true;
        BugRemoveTimer->start();
        return;
    }
    if (FPlaying)
        PauseAt(Seconds());
    else
        Run(Seconds());
}

void TMyFFPlayer::BugRemoveTimerTimer() {
    BugRemoveTimer->stop();
    if (!FResumeDue) return;
    FResumeDue = false;
    PlayPause();
}

void TMyFFPlayer::Pause(bool CheckPlaying) {
    if (Playing() || !CheckPlaying) PauseAt(Seconds());
}

void TMyFFPlayer::Stop() {
    Pause(false);
    if (FVideoPanel) FVideoPanel->update();
}

void TMyFFPlayer::Seek(int64_t Position, bool WaitForSeekEnd) {
    if (!FGraph) return;
    const double seconds = std::clamp(double(Position) / 1e6, 0.0, FDurationSeconds);
    const uint64_t before = FramesShown();
    if (FPlaying)
        Run(seconds);
    else
        PauseAt(seconds);
    if (!WaitForSeekEnd) return;
    // Bounded: a clip whose decoder is stuck still lets the window go on.
    for (int i = 0; i < 50 && FramesShown() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TMyFFPlayer::BackFrame() {
    Pause(true);
    Seek(Time() - kDefaultFrameTime, true);
}

void TMyFFPlayer::NextFrame() {
    Pause(true);
    Seek(Time() + kDefaultFrameTime, true);
}

void TMyFFPlayer::UpdateScreenPosition() {
    if (FVideoPanel) FVideoPanel->update();
}

bool TMyFFPlayer::Opening() const {
    return FGraph && !FOpening;
}

TPlayState TMyFFPlayer::PlayState() const {
    if (!FGraph) return psStop;
    if (!FPlaying) return psPause;
    if (endReached(Seconds(), FDurationSeconds)) return psEnd;
    return psPlay;
}

bool TMyFFPlayer::Playing() const {
    return PlayState() == psPlay && Duration() > 0;
}

bool TMyFFPlayer::Paused() const {
    return !FPlaying;
}

int64_t TMyFFPlayer::Time() const {
    const double seconds = Seconds();
    // An ended clip's time is its end: the state and the position bar never
    // disagree about it.
    if (FGraph && FPlaying && endReached(seconds, FDurationSeconds)) return Duration();
    return std::clamp(int64_t(seconds * 1e6 + 0.5), int64_t(0), Duration());
}

int64_t TMyFFPlayer::Duration() const {
    return FGraph ? int64_t(FDurationSeconds * 1e6 + 0.5) : 0;
}

void TMyFFPlayer::SetMute(bool Value) {
    if (Value == FMute) return;
    FMute = Value;
    if (FPlaying) Run(Seconds());
}

void TMyFFPlayer::SetVolume(int Value) {
    Value = std::clamp(Value, 0, 128);
    if (Value == FVolume) return;
    FVolume = Value;
    if (FMute)
        SetMute(false);
    else if (FPlaying)
        Run(Seconds());
}

QImage TMyFFPlayer::CurrentFrame() const {
    std::lock_guard lock(FShared->Mutex);
    return FShared->Frame;
}

uint64_t TMyFFPlayer::FramesShown() const {
    std::lock_guard lock(FShared->Mutex);
    return FShared->Frames;
}

bool TMyFFPlayer::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FVideoPanel && Event->type() == QEvent::Paint) {
        PaintPanel();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void TMyFFPlayer::PaintPanel() {
    QPainter p(FVideoPanel);
    const QRect area = FVideoPanel->rect();
    p.fillRect(area, Qt::black);
    const QImage frame = CurrentFrame();
    if (frame.isNull() || area.isEmpty()) return;
    // Fitted inside the panel, proportions kept, centred.
    QSize size = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
}
