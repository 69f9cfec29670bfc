// Loading a 6000 x 4000 JPEG with a 1920 x 1080 size hint (LoadPictureToBitmap32)
// against libjpeg-turbo decoding the same file itself with tjDecompress2 at
// the nearest scale that covers the hint. The loader asks Qt's reader for its
// fast path (quality below 50: the fast integer DCT without fancy
// upsampling), so the peer decodes with the same flags. Prints the ratio.
#include "ImageUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int kHintW = 1920, kHintH = 1080;
QString jpegFile;
QByteArray jpegData;

// A photo-like picture: smooth gradients with some texture, so the JPEG has
// realistic entropy.
void makePicture(const QString& name) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    uint32_t noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = int((noise >> 16) & 15);
            line[x] = qRgb((x * 255 / 6000 + n) & 255, (y * 255 / 4000 + n) & 255, ((x + y) / 40 + n) & 255);
        }
    }
    QImageWriter writer(name, "jpeg");
    writer.setQuality(90);
    writer.write(image);
}

void BM_LoadPictureToBitmap32(benchmark::State& state) {
    for (auto _ : state) {
        TBitmap32 bitmap;
        const QString error = LoadPictureToBitmap32(&bitmap, jpegFile, kHintW, kHintH);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bitmap.Bits());
        state.counters["width"] = bitmap.Width();
    }
}

// Reads the file and decodes it at scale num/denom into 32-bit B, G, R, A pixels.
void turbo(benchmark::State& state, int num, int denom) {
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        QFile file(jpegFile);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        int w, h, subsampling, colourspace;
        tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling, &colourspace);
        const int sw = TJSCALED(w, (tjscalingfactor{num, denom}));
        const int sh = TJSCALED(h, (tjscalingfactor{num, denom}));
        pixels.resize(size_t(sw) * sh * 4);
        if (tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<unsigned long>(bytes.size()), pixels.data(), sw, 0, sh, TJPF_BGRA,
                          TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) != 0)
            state.SkipWithError(tjGetErrorStr2(handle));
        benchmark::DoNotOptimize(pixels.data());
        state.counters["width"] = sw;
    }
    tjDestroy(handle);
}

// The nearest of libjpeg-turbo's scaling factors that still covers the hint.
tjscalingfactor nearestCoveringFactor() {
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    double bestScale = 1e9;
    for (int i = 0; i < count; ++i) {
        const int sw = TJSCALED(6000, factors[i]);
        const int sh = TJSCALED(4000, factors[i]);
        const double scale = double(factors[i].num) / factors[i].denom;
        if (sw >= kHintW && sh >= kHintH && scale < bestScale) {
            best = factors[i];
            bestScale = scale;
        }
    }
    return best;
}

void BM_TurboJpegNearestScale(benchmark::State& state) {
    const tjscalingfactor f = nearestCoveringFactor();
    state.SetLabel(std::to_string(f.num) + "/" + std::to_string(f.denom));
    turbo(state, f.num, f.denom);
}

// The same scale the loader uses (libjpeg's classic 1/2, 1/4, 1/8 set).
void BM_TurboJpegSameScale(benchmark::State& state) {
    state.SetLabel("1/2");
    turbo(state, 1, 2);
}

BENCHMARK(BM_LoadPictureToBitmap32)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TurboJpegNearestScale)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TurboJpegSameScale)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InitImageIO();
    QTemporaryDir dir;
    jpegFile = dir.filePath(QStringLiteral("photo-6000x4000.jpg"));
    makePicture(jpegFile);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadPictureToBitmap32", "BM_TurboJpegNearestScale",
                        "LoadPictureToBitmap32 / libjpeg-turbo at the nearest covering scale");
    reporter.printRatio("BM_LoadPictureToBitmap32", "BM_TurboJpegSameScale",
                        "LoadPictureToBitmap32 / libjpeg-turbo at the same scale (1/2)");
    benchmark::Shutdown();
    return 0;
}
