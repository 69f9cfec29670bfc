// A small program that drives libClipdeck.so through its exports, as the
// slideshow program does, so that the benchmark can time it as a whole
// process beside the ffmpeg tool:
//   ClipdeckDrive decode CLIP FRAMES FPS   every frame to BGR, frame-at-time
//   ClipdeckDrive play CLIP SECONDS        plays the clip with its sound to its end
// Exits 0 when every frame arrived (decode) or the clip played to its end.
#include "BenchPaths.h"
#include "Clipdeck.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<int> gFrames{0};
std::atomic<bool> gBgr{true};
bool takeFrame(uint32_t, uint32_t, int32_t, const uint8_t* pixels, uint32_t width, uint32_t height,
               uint32_t bitsPerPixel) {
    // Touch the last pixel: the picture must really be there.
    volatile uint8_t last = pixels[size_t(width) * height * (bitsPerPixel / 8) - 1];
    (void)last;
    gBgr = gBgr && bitsPerPixel == 24;
    ++gFrames;
    return true;
}

template <class F> F bind(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s decode CLIP FRAMES FPS | play CLIP SECONDS\n", argv[0]);
        return 2;
    }
    void* library = dlopen((BenchProgramDir() + "/libClipdeck.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return 3;
    auto disable = bind<decltype(&disableLog)>(library, "disableLog");
    auto create = bind<decltype(&createGraphBuilder)>(library, "createGraphBuilder");
    auto init = bind<decltype(&initTextureRenderer)>(library, "initTextureRenderer");
    auto stop = bind<decltype(&stopGraph)>(library, "stopGraph");
    auto run = bind<decltype(&runGraph)>(library, "runGraph");
    auto position = bind<decltype(&getCurPos)>(library, "getCurPos");
    auto destroy = bind<decltype(&destroyGraphBuilder)>(library, "destroyGraphBuilder");
    if (!disable || !create || !init || !stop || !run || !position || !destroy) return 3;
    disable();
    const std::string mode = argv[1];
    const std::string clip8 = argv[2];
    const std::u16string clip(clip8.begin(), clip8.end()); // the benchmark's paths are ASCII
    uint8_t created = 0;
    create(1, 0, 0, takeFrame, &created);
    bool ok = false;
    if (mode == "decode" && argc == 5) {
        const int frames = std::atoi(argv[3]);
        const double fps = std::atof(argv[4]);
        if (init(1, 0, 0, clip.c_str(), 0, 0, 1, 1, 1)) {
            for (int i = 0; i < frames; ++i)
                stop(1, 0, 0, float((i + 0.5) / fps), 1);
            ok = gFrames.load() == frames && gBgr.load();
        }
    } else if (mode == "play" && argc == 4) {
        const double seconds = std::atof(argv[3]);
        if (init(1, 0, 0, clip.c_str(), 0, 1, 1.0, 1.0, 0) && run(1, 0, 0, 0.0, 1, 1.0, 1.0)) {
            const auto giveUp =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 3 + 5);
            double p = 0;
            while (position(1, 0, 0, &p) && p < seconds - 0.05 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ok = p >= seconds - 0.05 && gFrames.load() > 0;
        }
    }
    destroy(1, 0, 0);
    return ok ? 0 : 1;
}
