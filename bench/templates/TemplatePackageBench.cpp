// Unpacking a downloaded show template: UnpackTemplatePackage of a 50 MB
// package (picture-like entries that barely compress, and copy entries of
// them), which streams each entry through inflate into a staging folder
// beside the target and swaps the folders. The peer inflates the same entries with zlib's
// uncompress, already in memory, and writes each file (copies too) with
// QFile. Prints the ratio.
#include "VeyTemplatesUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

// The pictures add up to 42 x 1,280,000 = 53,760,000 bytes before compression; the first kCopies
// of them are also written a second time under copy/.
constexpr int kPictures = 42;
constexpr int kPictureSize = 1250 * 1024;
constexpr int kCopies = 10;

QString packageFile, unpackFolder, peerFolder;
// Filled by makePackage in picture order, so streams[i] and sizes[i] describe the same picture;
// the peer needs the size because a zlib stream does not carry its unpacked length.
std::vector<QByteArray> streams; // the pictures' zlib streams
std::vector<int> sizes;

bool makePackage(const QString& source) {
    // The fixed seed gives the same pictures, and so the same work, on every run.
    QRandomGenerator random(7);
    QDir().mkpath(source + QStringLiteral("slides"));
    for (int i = 0; i < kPictures; ++i) {
        // Smooth runs with noise: a photo's entropy, about 10 % smaller deflated.
        QByteArray picture(kPictureSize, Qt::Uninitialized);
        // The base value holds for 64 bytes and the noise flips only its low six bits, so the top
        // two stay predictable and leave deflate something to gain. With i = 3 and k = 6400 the
        // base is 103, and the byte lands somewhere in 64 to 127.
        for (int k = 0; k < picture.size(); ++k)
            picture[k] = char((k / 64 + i) % 256 ^ (random.generate() & 0x3f));
        for (const QString& name :
             {QStringLiteral("slides/%1.jpg").arg(i), QStringLiteral("copy/%1.jpg").arg(i)}) {
            if (name.startsWith(QLatin1String("copy")) && i >= kCopies) continue;
            QDir().mkpath(QFileInfo(source + name).absolutePath());
            QFile f(source + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(picture) != picture.size()) return false;
        }
        // compressBound gives the worst case, so the buffer is large enough; compress then sets
        // size to the length really used, and the stream is cut to it.
        uLongf size = compressBound(uLong(picture.size()));
        QByteArray stream(qsizetype(size), Qt::Uninitialized);
        compress(reinterpret_cast<Bytef*>(stream.data()), &size,
                 reinterpret_cast<const Bytef*>(picture.constData()), uLong(picture.size()));
        stream.resize(qsizetype(size));
        streams.push_back(stream);
        sizes.push_back(picture.size());
    }
    return WriteTemplatePackage(source, packageFile);
}

void BM_UnpackTemplatePackage(benchmark::State& state) {
    for (auto _ : state) {
        if (!UnpackTemplatePackage(packageFile, unpackFolder)) state.SkipWithError("the unpacking failed");
        // Clearing up is not timed, and every pass starts with an empty target folder.
        state.PauseTiming();
        QDir(unpackFolder).removeRecursively();
        QDir().mkpath(unpackFolder);
        state.ResumeTiming();
    }
}

void BM_UncompressAndQFileSameEntries(benchmark::State& state) {
    QByteArray out;
    for (auto _ : state) {
        // Made anew in each pass, since the clearing at the end removes peerFolder itself.
        QDir().mkpath(peerFolder + QStringLiteral("slides"));
        QDir().mkpath(peerFolder + QStringLiteral("copy"));
        for (int i = 0; i < kPictures; ++i) {
            out.resize(sizes[size_t(i)]);
            // Goes in as the room in out and comes back as the length written, so it is set again
            // for each picture.
            uLongf size = uLongf(out.size());
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(streams[size_t(i)].constData()),
                           uLong(streams[size_t(i)].size())) != Z_OK)
                state.SkipWithError("the peer failed");
            // A copied picture is inflated once and written twice: i = 9 gives two files, i = 10
            // one, 52 files a pass.
            for (int n = 0; n < (i < kCopies ? 2 : 1); ++n) {
                QFile f(peerFolder +
                        (n ? QStringLiteral("copy/%1.jpg") : QStringLiteral("slides/%1.jpg")).arg(i));
                if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
                    state.SkipWithError("the peer failed");
            }
        }
        state.PauseTiming();
        QDir(peerFolder).removeRecursively();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_UnpackTemplatePackage)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_UncompressAndQFileSameEntries)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Deletes everything below it when main ends, so it has to outlive the benchmarks.
    QTemporaryDir folder;
    packageFile = folder.filePath(QStringLiteral("package.dat"));
    unpackFolder = folder.filePath(QStringLiteral("unpacked/"));
    peerFolder = folder.filePath(QStringLiteral("peer/"));
    QDir().mkpath(unpackFolder);
    // Must come before the benchmarks run, as it writes the package and fills the peer's streams.
    if (!makePackage(folder.filePath(QStringLiteral("source/")))) return 1;
    std::printf("package: %lld bytes\n", (long long)QFileInfo(packageFile).size());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_UnpackTemplatePackage", "BM_UncompressAndQFileSameEntries",
                        "UnpackTemplatePackage / uncompress and QFile of the same entries (at most 1.3)");
    return 0;
}
