// The picture work the load thread does on a 12 MP photo (4000 x 3000), each
// against OpenCV doing the same operation on the same pixels in the same run:
// - StretchBitmapTo to 1920 x 1440 against cv::resize INTER_AREA (our linear
//   resampler widens its kernel when it shrinks, so every source pixel
//   counts, as in an area average; INTER_LINEAR reads only 2 x 2 of them)
//   and against Qt's smooth scaling of the premultiplied picture;
// - the box blur of radius 50 against cv::blur with a 101 x 101 box;
// - a photo frame at the 4096 limit (shrink, frame border, picture blended
//   over it) against cv::resize INTER_LINEAR (our draft resampler is plain
//   bilinear too), cv::copyMakeBorder and the same per-pixel alpha blend,
//   written so that the compiler vectorises it (rounding by shifts, not a
//   division by 255).
// Every case runs on one thread and then on four (the shared thread pool for
// ours and Qt, cv::setNumThreads for OpenCV). Prints the ratios.
#include "EffectKernels.h"
#include "TBitmap32.h"
#include "VeyFrameCreator.h"

#include <QCoreApplication>
#include <QImage>
#include <QThreadPool>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>

namespace {

constexpr int kW = 4000, kH = 3000;
TBitmap32* photo = nullptr;  // opaque noise with a gradient, as a photo
cv::Mat* photoMat = nullptr; // the same pixels (BGRA bytes)
QImage* photoPremultiplied = nullptr;

void setThreads(int n) {
    QThreadPool::globalInstance()->setMaxThreadCount(n);
    cv::setNumThreads(n);
}

void BM_StretchBitmapTo(benchmark::State& state) {
    setThreads(int(state.range(0)));
    TBitmap32 work;
    for (auto _ : state) {
        // Shares the photo's pixels: like the peers' inputs they are neither
        // copied nor freed inside the timing (only the new picture is made).
        state.PauseTiming();
        work.LoadFromImage(photo->Image());
        state.ResumeTiming();
        StretchBitmapTo(work, 1920, 1440);
        benchmark::DoNotOptimize(work.Bits());
    }
}

void BM_CvResizeArea(benchmark::State& state) {
    setThreads(int(state.range(0)));
    for (auto _ : state) {
        cv::Mat out; // a new picture each time, as ours and Qt's
        cv::resize(*photoMat, out, cv::Size(1920, 1440), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_QtSmoothScaled(benchmark::State& state) {
    setThreads(int(state.range(0)));
    for (auto _ : state) {
        QImage out = photoPremultiplied->scaled(1920, 1440, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_BoxBlur50(benchmark::State& state) {
    setThreads(int(state.range(0)));
    TBitmap32 work;
    for (auto _ : state) {
        state.PauseTiming();
        work.Assign(*photo);
        state.ResumeTiming();
        ApplyBoxBlur(work, 50);
        benchmark::DoNotOptimize(work.Bits());
    }
}

void BM_CvBlur101(benchmark::State& state) {
    setThreads(int(state.range(0)));
    cv::Mat out; // reused: ours blurs in place, in memory already in use
    for (auto _ : state) {
        cv::blur(*photoMat, out, cv::Size(101, 101), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

// A plain frame (fill style, style 0) at the 4096 limit: the photo shrinks
// by 0.9 steps to 3240 x 2430 and gets a 227-pixel border.
void BM_FrameAt4096(benchmark::State& state) {
    setThreads(int(state.range(0)));
    TFrameCreator frame;
    frame.Active = true;
    frame.DefaultFillColor = 0xFF336699u;
    TBitmap32 work;
    for (auto _ : state) {
        state.PauseTiming();
        work.LoadFromImage(photo->Image());
        state.ResumeTiming();
        frame.DrawFrameToBitmap(work, 4096);
        benchmark::DoNotOptimize(work.Bits());
    }
}

// The same with OpenCV: the bilinear shrink (the draft resampler), the
// border around it and the picture blended over the border colour.
void BM_CvFrameAt4096(benchmark::State& state) {
    setThreads(int(state.range(0)));
    for (auto _ : state) {
        cv::Mat small, framed; // new pictures each time, as ours
        cv::resize(*photoMat, small, cv::Size(3240, 2430), 0, 0, cv::INTER_LINEAR);
        cv::copyMakeBorder(small, framed, 227, 227, 227, 227, cv::BORDER_CONSTANT,
                           cv::Scalar(0x99, 0x66, 0x33, 0xFF));
        // Blend: out = src * a + border * (1 - a), per pixel (the photo is opaque).
        cv::Mat inner = framed(cv::Rect(227, 227, 3240, 2430));
        cv::parallel_for_(cv::Range(0, inner.rows), [&](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                uint8_t* p = inner.ptr<uint8_t>(y);
                const int n = inner.cols * 4;
                // v / 255 rounded, for v up to 255 * 255, as (t + (t >> 8)) >> 8 with t = v + 128.
                const auto mix = [](uint32_t c, uint32_t a, uint32_t under) {
                    const uint32_t t = c * a + under * (255 - a) + 128;
                    return uint8_t((t + (t >> 8)) >> 8);
                };
                for (int i = 0; i < n; i += 4) {
                    const uint32_t a = p[i + 3];
                    p[i] = mix(p[i], a, 0x99);
                    p[i + 1] = mix(p[i + 1], a, 0x66);
                    p[i + 2] = mix(p[i + 2], a, 0x33);
                    p[i + 3] = 255;
                }
            }
        });
        benchmark::DoNotOptimize(framed.data);
    }
}

BENCHMARK(BM_StretchBitmapTo)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvResizeArea)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtSmoothScaled)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxBlur50)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CvBlur101)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FrameAt4096)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvFrameAt4096)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TBitmap32 src(kW, kH);
    uint32_t noise = 12345u;
    for (int y = 0; y < kH; ++y) {
        TColor32* p = src.ScanLine(y);
        for (int x = 0; x < kW; ++x) {
            noise = noise * 1664525u + 1013904223u;
            p[x] = 0xFF000000u | ((noise >> 8) & 0x3F3F3Fu) | Color32(x * 255 / kW, y * 255 / kH, 128, 0);
        }
    }
    photo = &src;
    cv::Mat mat(kH, kW, CV_8UC4, src.Bits(), size_t(kW) * 4);
    photoMat = &mat;
    QImage premultiplied = src.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    photoPremultiplied = &premultiplied;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* threads : {"1", "4"}) {
        auto name = [threads](const char* bm) { return std::string(bm) + "/" + threads; };
        const std::string t = std::string(" (") + threads + " thread" + (threads[0] == '1' ? "" : "s") + ")";
        reporter.printRatio(name("BM_StretchBitmapTo"), name("BM_CvResizeArea"),
                            ("StretchBitmapTo / cv::resize INTER_AREA" + t).c_str());
        reporter.printRatio(name("BM_StretchBitmapTo"), name("BM_QtSmoothScaled"),
                            ("StretchBitmapTo / Qt smooth scaling" + t).c_str());
        reporter.printRatio(name("BM_BoxBlur50"), name("BM_CvBlur101"),
                            ("box blur r=50 / cv::blur" + t).c_str());
        reporter.printRatio(name("BM_FrameAt4096"), name("BM_CvFrameAt4096"),
                            ("frame at 4096 / cv::resize+copyMakeBorder+blend" + t).c_str());
    }
    return 0;
}
