// Loading a 16000 x 16000 JPEG whole (LoadPictureToBitmap32 without a size
// hint): a real photo-like picture against forged ones of every coding whose
// header claims the same size from a few KB (a Huffman JPEG of noise, and the
// files of tests/support/ForgedPictures.h: arithmetic-coded JPEG, RLE BMP,
// a drawing, a progressive JPEG padded after its end, TIFFs whose strips
// share one blob or hold noise). The real one is measured against
// libjpeg-turbo decoding the same file whole with tjDecompress2 in the same
// run, and each forged load against the real one: a forged file is refused
// from its headers (or, a drawing, rendered within 32 megapixels), so it
// costs what its few KB can hold, not what filling 256 megapixels costs.
#include "ImageUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "../../tests/support/ForgedPictures.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 16000;
QString realFile, forgedFile;

bool writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A photo-like 4:2:0 picture (gradients with some texture), encoded from its
// planes so that no 768 MB RGB copy is made.
QByteArray realJpeg() {
    const int chroma = kSide / 2;
    std::vector<unsigned char> y(size_t(kSide) * kSide), u(size_t(chroma) * chroma),
        v(size_t(chroma) * chroma);
    uint32_t noise = 12345;
    for (int row = 0; row < kSide; ++row)
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            y[size_t(row) * kSide + x] = (unsigned char)(((x + row) / 128 + int((noise >> 16) & 15)) & 255);
        }
    for (int row = 0; row < chroma; ++row)
        for (int x = 0; x < chroma; ++x) {
            u[size_t(row) * chroma + x] = (unsigned char)(96 + x * 64 / chroma);
            v[size_t(row) * chroma + x] = (unsigned char)(96 + row * 64 / chroma);
        }
    const unsigned char* planes[3] = {y.data(), u.data(), v.data()};
    const int strides[3] = {kSide, chroma, chroma};
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    if (tjCompressFromYUVPlanes(handle, planes, kSide, strides, kSide, TJSAMP_420, &out, &size, 85, 0) == 0)
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// A 128 x 128 JPEG of noise whose frame header claims kSide x kSide.
QByteArray forgedJpeg() {
    return wctest::ClaimingJpeg(wctest::forged::written(wctest::forged::noisePicture(128, 128, 777), "jpeg"),
                                kSide, kSide);
}

void load(benchmark::State& state, const QString& file) {
    for (auto _ : state) {
        TBitmap32 bitmap;
        const QString error = LoadPictureToBitmap32(&bitmap, file, 0, 0);
        benchmark::DoNotOptimize(bitmap.Bits());
        state.SetLabel(error.isEmpty() ? "loaded" : error.toStdString());
        state.counters["width"] = bitmap.Width();
    }
}

// Reads the file and decodes it whole into 32-bit B, G, R, A pixels.
void turbo(benchmark::State& state, const QString& name) {
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const auto* jpeg = reinterpret_cast<const unsigned char*>(bytes.constData());
        const auto size = static_cast<unsigned long>(bytes.size());
        int w = 0, h = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(handle, jpeg, size, &w, &h, &subsampling, &colourspace);
        pixels.resize(size_t(w) * h * 4);
        // The forged file runs out of data: libjpeg-turbo fills the rest and
        // warns, which is no failure here.
        tjDecompress2(handle, jpeg, size, pixels.data(), w, 0, h, TJPF_BGRA, 0);
        benchmark::DoNotOptimize(pixels.data());
        state.counters["width"] = w;
    }
    tjDestroy(handle);
}

void BM_LoadRealPicture(benchmark::State& state) {
    load(state, realFile);
}
void BM_TurboJpegRealPicture(benchmark::State& state) {
    turbo(state, realFile);
}
void BM_LoadForgedPicture(benchmark::State& state) {
    load(state, forgedFile);
}
void BM_TurboJpegForgedPicture(benchmark::State& state) {
    turbo(state, forgedFile);
}

// A gigabyte a decode: a few runs each.
BENCHMARK(BM_LoadRealPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurboJpegRealPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadForgedPicture)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TurboJpegForgedPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InitImageIO();
    QTemporaryDir dir;
    realFile = dir.filePath(QStringLiteral("photo-16000.jpg"));
    forgedFile = dir.filePath(QStringLiteral("forged-16000.jpg"));
    const QByteArray real = realJpeg(), forged = forgedJpeg();
    if (real.isEmpty() || forged.isEmpty() || !writeFile(realFile, real) || !writeFile(forgedFile, forged)) {
        std::fprintf(stderr, "the pictures could not be made\n");
        return 1;
    }
    std::printf("real picture: %lld bytes; forged picture: %lld bytes\n", static_cast<long long>(real.size()),
                static_cast<long long>(forged.size()));
    // Each coding's forgery, loaded as the real picture is.
    const std::vector<wctest::TForgedPicture> codings = wctest::ForgedPictures();
    std::vector<std::string> names;
    for (size_t i = 0; i < codings.size(); ++i) {
        const QString file =
            dir.filePath(QStringLiteral("forged-%1.").arg(i) + QLatin1String(codings[i].suffix));
        if (!writeFile(file, codings[i].bytes)) return 1;
        std::printf("forged %s: %lld bytes\n", codings[i].name,
                    static_cast<long long>(codings[i].bytes.size()));
        names.push_back("BM_LoadForged/" + std::to_string(i));
        benchmark::RegisterBenchmark(names.back().c_str(),
                                     [file](benchmark::State& state) { load(state, file); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadRealPicture", "BM_TurboJpegRealPicture",
                        "LoadPictureToBitmap32 / libjpeg-turbo, real 16000 x 16000");
    // Far below what two decimals show.
    const double ours = reporter.time("BM_LoadForgedPicture"),
                 peer = reporter.time("BM_TurboJpegForgedPicture");
    if (ours > 0 && peer > 0)
        std::printf("ratio LoadPictureToBitmap32 / libjpeg-turbo, forged 16000 x 16000: %.2g\n", ours / peer);
    const double realLoad = reporter.time("BM_LoadRealPicture");
    for (size_t i = 0; i < codings.size(); ++i) {
        const double forgedLoad = reporter.time(names[i]);
        if (forgedLoad > 0 && realLoad > 0)
            std::printf("ratio forged %s / real JPEG, both 16000 x 16000: %.2g\n", codings[i].name,
                        forgedLoad / realLoad);
    }
    benchmark::Shutdown();
    return 0;
}
