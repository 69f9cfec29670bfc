// A settings lookup in a 20 MB settings file against the same lookup in a
// settings file of a few values: the file is parsed once, so a lookup costs
// the same whatever the file's size (before, each one parsed it whole).
// Prints the ratio.
#include "Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QString largeHome, smallHome;
const QString kKey = QStringLiteral("\\Software\\VEY Software\\Bench");

// A settings file as the program writes it, with Values values of 100
// characters each in one key beside the looked-up one.
void writeStore(const QString& home, int Values) {
    QDir().mkpath(home + QStringLiteral("/VEY Software"));
    QFile file(home + QStringLiteral("/VEY Software/Registry.json"));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write("{\"format\": 1, \"keys\": {\"Software\\\\VEY Software\\\\Bench\": {\"N\": {\"t\": \"int\", "
               "\"v\": 7}},"
               "\"Software\\\\VEY Software\\\\Filler\": {");
    const QByteArray filler(100, 'f');
    for (int i = 0; i < Values; ++i)
        file.write((i ? ",\"V" : "\"V") + QByteArray::number(i) + "\": {\"t\": \"str\", \"v\": \"" + filler +
                   "\"}");
    file.write("}}}");
}

void lookups(benchmark::State& state, const QString& home) {
    qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
    for (auto _ : state) {
        TRegistry reg;
        if (!reg.OpenKey(kKey, false)) std::abort();
        benchmark::DoNotOptimize(reg.ReadInteger(QStringLiteral("N")));
        benchmark::DoNotOptimize(reg.ValueExists(QStringLiteral("Missing")));
    }
}

void BM_LookupInLargeSettings(benchmark::State& state) {
    lookups(state, largeHome);
}
void BM_LookupInSmallSettings(benchmark::State& state) {
    lookups(state, smallHome);
}
BENCHMARK(BM_LookupInLargeSettings);
BENCHMARK(BM_LookupInSmallSettings);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    largeHome = dir.filePath(QStringLiteral("large"));
    smallHome = dir.filePath(QStringLiteral("small"));
    writeStore(largeHome, 150000); // about 20 MB
    writeStore(smallHome, 3);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LookupInLargeSettings", "BM_LookupInSmallSettings",
                        "lookup in a 20 MB settings file / in a small one");
    return 0;
}
