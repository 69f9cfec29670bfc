// Stretching a 4000 x 3000 picture with alpha to 1920 x 1080 through
// TBitmap32::DrawTo with the linear resampler (alpha-weighted, filter widened
// when shrinking) against Qt's own smooth scaling of the same picture
// (QImage::scaled with Qt::SmoothTransformation), and the draft resampler
// against the linear one on the same work (the draft must be the faster).
// Prints the ratios.
#include "TBitmap32.h"

#include <QCoreApplication>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

TBitmap32* source = nullptr;

void BM_TBitmap32LinearStretch(benchmark::State& state) {
    TBitmap32 dst(1920, 1080);
    source->SetResampler(std::make_unique<TLinearResampler>());
    for (auto _ : state) {
        source->DrawTo(dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}

void BM_QImageSmoothScaled(benchmark::State& state) {
    for (auto _ : state) {
        QImage out = source->Image().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_TBitmap32DraftStretch(benchmark::State& state) {
    TBitmap32 dst(1920, 1080);
    source->SetResampler(std::make_unique<TDraftResampler>());
    for (auto _ : state) {
        source->DrawTo(dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}

BENCHMARK(BM_TBitmap32LinearStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TBitmap32DraftStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QImageSmoothScaled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TBitmap32 src(4000, 3000);
    uint32_t noise = 12345u;
    for (int y = 0; y < src.Height(); ++y) {
        TColor32* p = src.ScanLine(y);
        for (int x = 0; x < src.Width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            p[x] = noise | 0x80000000u;
        }
    }
    source = &src;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TBitmap32LinearStretch", "BM_QImageSmoothScaled",
                        "TBitmap32 linear stretch / QImage smooth scaled");
    reporter.printRatio("BM_TBitmap32DraftStretch", "BM_TBitmap32LinearStretch",
                        "TBitmap32 draft stretch / linear stretch (target < 1)");
    return 0;
}
