// Listing a folder of 5,000 pictures and videos and 50 sub-folders into the
// file browser's grid (captions only: the preview thread is paused before it
// can draw) against QDir::entryList of the same folder with the same name
// filters and the same natural sorting, in the same run. The grid is meant
// to fill at once; the ratio shows what the listing costs above reading the
// folder.
#include "BenchRatio.h"

#include "FolderPreview.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QTemporaryDir* gFolder = nullptr;

void makeFolder() {
    gFolder = new QTemporaryDir;
    const QString base = gFolder->path() + QLatin1Char('/');
    const char* kinds[] = {".jpg", ".png", ".mp4", ".heic", ".txt"};
    for (int i = 0; i < 5000; ++i) {
        QFile f(base + QStringLiteral("file_%1").arg(i) + QLatin1String(kinds[i % 5]));
        f.open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < 50; ++i)
        QDir().mkpath(base + QStringLiteral("folder_%1").arg(i));
}

QString benchFolder() {
    return gFolder->path() + QLatin1Char('/');
}

void BM_LoadFolderToView(benchmark::State& state) {
    TThumbnailGrid grid;
    QList<QImage> previews;
    QStringList elements;
    QString current;
    const QImage folderPicture(92, 84, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        // A different text each time: the listing never short-cuts to "same folder".
        const QString folder = benchFolder() + (n++ % 2 ? QStringLiteral(".") : QString());
        LoadFolderToView(folder, &grid, QPersistentModelIndex(), current, {}, &previews, folderPicture,
                         elements);
        FolderPreviewThread()->PauseLoad();
        benchmark::DoNotOptimize(grid.Count());
    }
    state.counters["items"] = grid.Count();
}

void BM_QDirEntryList(benchmark::State& state) {
    QStringList filters;
    for (const char* ext :
         {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.gif", "*.tif", "*.tiff", "*.heic", "*.avif", "*.webp",
          "*.mp4", "*.avi", "*.mov", "*.mkv", "*.wmv", "*.mts", "*.m4v"})
        filters << QLatin1String(ext);
    QCollator natural;
    natural.setNumericMode(true);
    const auto byNature = [&](const QString& a, const QString& b) { return natural.compare(a, b) < 0; };
    for (auto _ : state) {
        QDir dir(benchFolder());
        QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        QStringList files = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System);
        std::sort(folders.begin(), folders.end(), byNature);
        std::sort(files.begin(), files.end(), byNature);
        benchmark::DoNotOptimize(folders.size() + files.size());
    }
}

BENCHMARK(BM_LoadFolderToView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDirEntryList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makeFolder();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadFolderToView", "BM_QDirEntryList", "folder listing / QDir::entryList");
    StopFolderPreviewThread();
    delete gFolder;
    return 0;
}
