// Reading a 20 MB project-file container with four embedded files
// (TProjectFile: open, parse the document, extract every file to the
// temporary folder) against two peers doing plain work on the same bytes:
// - the whole container read into a buffer reused from run to run (a fresh
//   32 MB buffer each time would measure the kernel's page faults, not the
//   reading), and the embedded files' bytes written from it into the same
//   temporary files the container extracts to, so it writes what ours writes;
// - the embedded files' bytes copied from the container in 1 MB chunks into
//   the same temporary files the container extracts to.
// Prints both ratios.
#include "VeyProjectFile.h"
#include "VeyTempManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kFiles = 4;
constexpr int kFileBytes = 5 * 1024 * 1024;
QString containerFile;
qint64 embeddedAt[kFiles]; // where each embedded file's bytes lie in the container

void makeContainer(const QString& folder) {
    QStringList sources;
    quint32 noise = 987654321u;
    for (int f = 0; f < kFiles; ++f) {
        QByteArray bytes(kFileBytes, Qt::Uninitialized);
        for (char& c : bytes) {
            noise = noise * 1664525u + 1013904223u;
            c = char(noise >> 24);
        }
        const QString name = folder + QStringLiteral("/media%1.jpg").arg(f);
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        out.write(bytes);
        sources << name;
    }
    containerFile = folder + QStringLiteral("/Bench.qvxp");
    TProjectFile pf;
    pf.SetFileName(containerFile);
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("ReelworksPRO"));
    for (int f = 0; f < kFiles; ++f) {
        TElementDocXML* layer = pf.AddElementXML(QStringLiteral("Layer"), root);
        pf.WriteFile(layer, QStringLiteral("FileName"), sources[f]);
        for (int k = 0; k < 50; ++k)
            pf.WriteDouble(layer, QStringLiteral("Value%1").arg(k), k * 0.25);
    }
    pf.FlushXML();
    // The chunked peer copies the very bytes the reader extracts.
    QFile in(containerFile);
    if (!in.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray all = in.readAll();
    for (int f = 0; f < kFiles; ++f) {
        QFile source(sources[f]);
        if (!source.open(QIODevice::ReadOnly)) std::abort();
        embeddedAt[f] = all.indexOf(source.read(4096));
        if (embeddedAt[f] < 0) std::abort();
    }
}

void BM_ReadContainerWithEmbeddedFiles(benchmark::State& state) {
    for (auto _ : state) {
        TProjectFile pf;
        pf.SetFileName(containerFile);
        pf.OpenFile(true);
        qint64 total = 0;
        for (TElementDocXML* layer : pf.GetRoot()->ElementsByName(QStringLiteral("Layer"))) {
            const QString extracted = pf.ReadFile(layer, QStringLiteral("FileName"), QString());
            total += QFile(extracted).size();
        }
        if (total != qint64(kFiles) * kFileBytes) state.SkipWithError("extraction lost bytes");
        state.PauseTiming();
        TempManager->ClearFiles();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(containerFile).size());
}

void BM_PlainReadIntoReusedBuffer(benchmark::State& state) {
    const qint64 size = QFile(containerFile).size();
    QByteArray bytes(size, '\0');
    for (auto _ : state) {
        QFile in(containerFile);
        if (!in.open(QIODevice::ReadOnly) || in.read(bytes.data(), size) != size) std::abort();
        for (int f = 0; f < kFiles; ++f) {
            QFile out(TempManager->AddFile(QStringLiteral(".jpg")));
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(bytes.constData() + embeddedAt[f], kFileBytes) != kFileBytes)
                std::abort();
        }
        state.PauseTiming();
        TempManager->ClearFiles();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ChunkedCopyIntoFiles(benchmark::State& state) {
    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk(kChunk, '\0');
    for (auto _ : state) {
        QFile in(containerFile);
        if (!in.open(QIODevice::ReadOnly)) std::abort();
        for (int f = 0; f < kFiles; ++f) {
            QFile out(TempManager->AddFile(QStringLiteral(".jpg")));
            if (!out.open(QIODevice::WriteOnly) || !in.seek(embeddedAt[f])) std::abort();
            for (qint64 left = kFileBytes; left > 0;) {
                const qint64 n = in.read(chunk.data(), std::min(left, kChunk));
                if (n <= 0 || out.write(chunk.constData(), n) != n) std::abort();
                left -= n;
            }
        }
        state.PauseTiming();
        TempManager->ClearFiles();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(containerFile).size());
}

BENCHMARK(BM_ReadContainerWithEmbeddedFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadIntoReusedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedCopyIntoFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    InitTempManager();
    makeContainer(folder.path());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "BM_ReadContainerWithEmbeddedFiles", "BM_PlainReadIntoReusedBuffer",
        "TProjectFile read with extraction / plain read into a reused buffer, files written from it");
    reporter.printRatio("BM_ReadContainerWithEmbeddedFiles", "BM_ChunkedCopyIntoFiles",
                        "TProjectFile read with extraction / chunked copy into the same files");
    TempManager.reset();
    return 0;
}
