// Reading a 20 MB project-file container with four embedded files
// (TProjectFile: open, parse the document, extract every file to the
// temporary folder) against reading the same container bytes with one plain
// file read. Prints the ratio of the two.
#include "VeyProjectFile.h"
#include "VeyTempManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kFiles = 4;
constexpr int kFileBytes = 5 * 1024 * 1024;
QString containerFile;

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
        for (int k = 0; k < 50; ++k) pf.WriteDouble(layer, QStringLiteral("Value%1").arg(k), k * 0.25);
    }
    pf.FlushXML();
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

void BM_PlainFileRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile in(containerFile);
        if (!in.open(QIODevice::ReadOnly)) std::abort();
        QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(containerFile).size());
}

BENCHMARK(BM_ReadContainerWithEmbeddedFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    InitTempManager();
    makeContainer(folder.path());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ReadContainerWithEmbeddedFiles", "BM_PlainFileRead",
                        "TProjectFile read with extraction / one plain file read");
    TempManager.reset();
    return 0;
}
