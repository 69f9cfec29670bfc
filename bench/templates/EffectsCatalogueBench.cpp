// A normal start of the effects catalogue: LoadEffects trusting its cache
// Effects.dat of 2,000 effects in 20 categories (each effect in one or two
// categories with a sub-category), which opens the container, parses its
// document and builds every record. The peer reads the same document text,
// already in memory, with QXmlStreamReader, touching every name and text (so
// it builds nothing). Prints the ratio.
#include "ActionsEffects.h"
#include "SimploXML.h"
#include "VeyProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "BenchRatio.h"
#include "XmlPeerWalk.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEffects = 2000;
constexpr int kCategories = 20;

QString catalogueFolder, documentText;

bool makeCache() {
    TEffectsSlideManager m;
    for (int c = 0; c < kCategories; ++c) {
        TEffectsSlideCategory category;
        category.Name = QStringLiteral("Category %1").arg(c);
        category.DateFirstLoad = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
        category.Path = QStringLiteral("Effects2/%1_Category/").arg(c);
        category.SubCategorys << QString() << QStringLiteral("Sub %1").arg(c);
        m.EffectsCategorys.push_back(category);
    }
    for (int i = 0; i < kEffects; ++i) {
        TEffectSlideInfo e;
        ClearEffectInfo(e);
        e.ID = QStringLiteral("%1").arg(i, 35, 10, QLatin1Char('A'));
        e.Name = QStringLiteral("Effect number %1").arg(i);
        e.Tags = QStringLiteral("tag%1 words for the search").arg(i % 97);
        e.Path = QStringLiteral("%1_Category/%2_Effect/").arg(i % kCategories).arg(i);
        e.Categorys << QStringLiteral("Category %1").arg(i % kCategories);
        e.SubCategorys << QStringLiteral("Sub %1").arg(i % kCategories);
        if (i % 3 == 0) {
            e.Categorys << QStringLiteral("Category %1").arg((i + 7) % kCategories);
            e.SubCategorys << QString();
        }
        m.Effects.push_back(e);
    }
    return m.SaveFastFile(catalogueFolder + QStringLiteral("Effects.dat"));
}

void BM_LoadEffectsFromCache(benchmark::State& state) {
    TEffectsSlideManager m;
    for (auto _ : state) {
        m.LoadEffects(catalogueFolder, false);
        if (m.Effects.size() != size_t(kEffects) || m.IsModifiedEffectsList)
            state.SkipWithError("the load failed");
    }
}

void BM_QXmlStreamReaderSameText(benchmark::State& state) {
    WalkXmlAsPeer(state, documentText);
}

BENCHMARK(BM_LoadEffectsFromCache)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QXmlStreamReaderSameText)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    catalogueFolder = folder.filePath(QStringLiteral("Effects2/"));
    QDir().mkpath(catalogueFolder);
    if (!makeCache()) return 1;
    TProjectFile read;
    read.SetFileName(catalogueFolder + QStringLiteral("Effects.dat"));
    read.OpenFile(true, 0, true);
    if (!read.GetRoot()) return 1;
    documentText = read.SimploXML()->AsString();
    std::printf("document: %lld characters, %lld elements\n", (long long)documentText.size(),
                (long long)documentText.count(QLatin1Char('<')) / 2);
    // Both sides measured warm.
    TEffectsSlideManager warm;
    warm.LoadEffects(catalogueFolder, false);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadEffectsFromCache", "BM_QXmlStreamReaderSameText",
                        "LoadEffects from its cache / QXmlStreamReader reading the same text");
    return 0;
}
