// Animated GIFs through the player library's binding, as the texture cache
// drives a GIF clip: measured first, then a clip is made, started (its
// playback thread decodes as it plays), paused on this thread at a time and
// destroyed. The first byte picks the time of the pause and of the restart:
// up to 250 tenths of a second, above that a far, infinite, NaN or negative
// time. The rest is the file.
//
// A GIF whose header claims a canvas between 4 megapixels and the player's
// budget (4096 x 4096) is left out: every frame is that canvas, decoded
// several times over, and under the sanitizers the memory traffic alone nears
// the time limit. Canvases above the budget still run: they must be refused
// before any of that.
#include "FuzzSupport.h"

#include "OutputLibraries.h"

#include <QDir>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::atomic<uint32_t> gWidth{0}, gHeight{0};
std::atomic<uint32_t> gTouched{0};

// Every byte of a frame is read, so a frame smaller than it claims shows.
bool takeFrame(uint32_t, uint32_t, int32_t slot, const uint8_t* pixels, uint32_t width, uint32_t height,
               uint32_t bits) {
    if (slot != 0 || !pixels || bits != 32 || width != gWidth.load() || height != gHeight.load())
        std::abort();
    uint32_t sum = 0;
    for (size_t i = 0, n = size_t(width) * height * 4; i < n; ++i)
        sum += pixels[i];
    gTouched.fetch_add(sum | 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = [] {
        FreeImageWrapper::LoadVideoLibrary(
            QDir(wcfuzz::ProgramDir()).absoluteFilePath(QStringLiteral("libFramedeck.so")));
        FreeImageWrapper::disableLog();
        return FreeImageWrapper::IsLoaded();
    }();
    if (!loaded) std::abort(); // the library must be in the program folder

    wcfuzz::Input in(data, size);
    const uint8_t pick = in.Byte();
    const double odd[] = {1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), -1, 9.3e18};
    const double pauseAt = pick <= 250 ? pick / 10.0 : odd[pick - 251];
    if (in.RestSize() >= 10 && std::memcmp(in.Rest(), "GIF", 3) == 0) {
        const uint8_t* screen = in.Rest() + 6;
        const int64_t area = int64_t(screen[0] | screen[1] << 8) * (screen[2] | screen[3] << 8);
        if (area > 2048 * 2048 && area <= 4096 * 4096) return 0;
    }
    const std::u16string path =
        wcfuzz::WriteInput(in.Rest(), in.RestSize(), QStringLiteral("input.gif")).toStdU16String();

    int width = 0, height = 0;
    double duration = 0;
    bool audio = true;
    if (!FreeImageWrapper::getVideoSize(path.c_str(), width, height, duration, audio)) return 0;
    if (width <= 0 || height <= 0 || !std::isfinite(duration) || duration <= 0 || audio) std::abort();
    gWidth = uint32_t(width), gHeight = uint32_t(height);

    constexpr uint32_t k1 = 7, k2 = 0x47494600;
    if (!FreeImageWrapper::createGraphBuilder(k1, k2, 0, takeFrame)) std::abort();
    if (FreeImageWrapper::initTextureRenderer(k1, k2, 0, path.c_str(), false)) {
        (void)FreeImageWrapper::pauseGraph(k1, k2, 0, pauseAt, true, 0, 0, 0);
        (void)FreeImageWrapper::runGraph(k1, k2, 0, pauseAt, false);
        // Running again from the pause time: the clock is at or past it.
        const double at = FreeImageWrapper::getCurPos(k1, k2, 0);
        const double from = std::isfinite(pauseAt) && pauseAt > 0 ? pauseAt : 0;
        if (!(at >= from) || !std::isfinite(at)) std::abort();
    }
    if (!FreeImageWrapper::destroyGraphBuilder(k1, k2, 0)) std::abort();
    return 0;
}
