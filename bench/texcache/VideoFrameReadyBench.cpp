// VideoFrameReady copying a 1920 x 1080 BGR frame into its video slot (a
// 2048 x 2048 buffer, centred) against memcpy of the same rows into the same
// layout, in the same run. Prints the ratio; the target is at most 1.3.
#include "TextureContainerGroup.h"

#include "BenchRatio.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kW = 1920, kH = 1080, kW2 = 2048, kH2 = 2048;

std::vector<uint8_t>& frame() {
    static std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kW) * kH * 3);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = uint8_t(i * 31);
        return p;
    }();
    return pixels;
}

void BM_VideoFrameReady(benchmark::State& state) {
    TTextureContainerGroup group;
    group.mMaxTextureSize = 4096;
    TextureContainerGroups[0] = &group;
    double length = 0;
    Cardinal w = kW, h = kH, w2 = 0, h2 = 0;
    bool sound = false;
    const TID id =
        group.loadVideoTexture(QStringLiteral("/bench/clip.mp4"), GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                               GL_UNSIGNED_BYTE, false, 0, 0, length, w, h, w2, h2, sound);
    group.loadVideo(id, 0, 0, 1, 1); // claims slot 0
    for (auto _ : state) {
        group.mVideoState[0] = 1; // the render thread has taken the last frame
        benchmark::DoNotOptimize(VideoFrameReady(id.ID, id.group, 0, frame().data(), kW, kH, 24));
    }
    TextureContainerGroups[0] = nullptr;
}
BENCHMARK(BM_VideoFrameReady);

void BM_MemcpyRows(benchmark::State& state) {
    std::vector<uint8_t> slot(TImage::chainSize(kW2, kH2, 3));
    const size_t top = (kH2 - kH) / 2, left = (kW2 - kW) / 2;
    for (auto _ : state) {
        for (uint32_t y = 0; y < kH; ++y)
            std::memcpy(slot.data() + ((top + y) * kW2 + left) * 3, frame().data() + size_t(y) * kW * 3,
                        size_t(kW) * 3);
        benchmark::DoNotOptimize(slot.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyRows);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_VideoFrameReady", "BM_MemcpyRows",
                        "VideoFrameReady 1920x1080 BGR / memcpy of its rows");
    return 0;
}
