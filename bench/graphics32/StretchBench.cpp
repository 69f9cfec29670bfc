// Stretching a 4000 x 3000 picture with alpha to 1920 x 1080 through
// TBitmap32::DrawTo with the linear resampler (alpha-weighted, filter widened
// when shrinking) against Qt's own smooth scaling of the same picture
// (QImage::scaled with Qt::SmoothTransformation), and the draft resampler
// against the linear one on the same work (the draft must be the faster).
// Qt scales premultiplied pictures: its source is converted once, outside the
// timing. Both spread large pictures over the shared thread pool, so each runs
// with the pool held to one thread and then to four. Prints the ratios.
#include "TBitmap32.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

TBitmap32* source = nullptr;
QImage* premultiplied = nullptr;

void BM_TBitmap32LinearStretch(benchmark::State& state) {
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    TBitmap32 dst(1920, 1080);
    source->SetResampler(std::make_unique<TLinearResampler>());
    for (auto _ : state) {
        source->DrawTo(dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}

void BM_QImageSmoothScaled(benchmark::State& state) {
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    for (auto _ : state) {
        QImage out = premultiplied->scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_TBitmap32DraftStretch(benchmark::State& state) {
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    TBitmap32 dst(1920, 1080);
    source->SetResampler(std::make_unique<TDraftResampler>());
    for (auto _ : state) {
        source->DrawTo(dst, dst.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
}

BENCHMARK(BM_TBitmap32LinearStretch)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TBitmap32DraftStretch)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QImageSmoothScaled)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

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
    QImage qtSource = src.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    premultiplied = &qtSource;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TBitmap32LinearStretch/1", "BM_QImageSmoothScaled/1",
                        "TBitmap32 linear stretch / QImage smooth scaled (1 thread)");
    reporter.printRatio("BM_TBitmap32LinearStretch/4", "BM_QImageSmoothScaled/4",
                        "TBitmap32 linear stretch / QImage smooth scaled (4 threads)");
    reporter.printRatio("BM_TBitmap32DraftStretch/1", "BM_TBitmap32LinearStretch/1",
                        "TBitmap32 draft stretch / linear stretch (target < 1)");
    return 0;
}
