// The notices merge of a hostile feed of 40,000 notices: SelectFeedEvents
// reads every block (ID, dates, audience, texts) in one pass and keeps the
// list's five. The peer reads the same blocks into plain hash maps of their
// keys and merges them through a hash set of IDs, keeping the first five.
// Prints the ratio.
#include "VeyEvents.h"

#include <QHash>
#include <QSet>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEvents = 40000;

QStringList feed;
QSet<QString> listed, dropped;

void makeFeed() {
    for (int i = 0; i < kEvents; ++i) {
        // Every tenth notice repeats an earlier ID.
        const int id = i % 10 == 9 ? i - 5 : i;
        feed << QStringLiteral("[event]") << QStringLiteral("ID=Notice%1").arg(id)
             << QStringLiteral("DateStart=01.01.2020") << QStringLiteral("DateEnd=max")
             << QStringLiteral("Type=3") << QStringLiteral("Title=Sale number %1").arg(i)
             << QStringLiteral("Text=Half price||this week")
             << QStringLiteral("URL=https://site.test/sale.php")
             << QStringLiteral("ImageFileName=sale%1.png").arg(i);
    }
    for (int i = 0; i < 5; ++i)
        listed.insert(QStringLiteral("Listed%1").arg(i));
    for (int i = 0; i < 200; ++i)
        dropped.insert(QStringLiteral("notice%1").arg(i * 7));
}

void BM_SelectFeedEvents(benchmark::State& state) {
    for (auto _ : state) {
        const TFeedSelection selection = SelectFeedEvents(feed, listed, dropped);
        if (selection.Kept.size() != size_t(kMaxEventCount)) state.SkipWithError("not five kept");
        benchmark::DoNotOptimize(selection.Beyond.size());
    }
}

void BM_HashSetMergeSameBlocks(benchmark::State& state) {
    for (auto _ : state) {
        QSet<QString> seen;
        std::vector<QHash<QString, QString>> kept;
        qsizetype beyond = 0;
        QHash<QString, QString> block;
        auto finish = [&] {
            const QString id = block.value(QStringLiteral("id"));
            if (!id.isEmpty() && !listed.contains(id) && !dropped.contains(id.toLower()) &&
                !seen.contains(id)) {
                seen.insert(id);
                if (int(kept.size()) < kMaxEventCount)
                    kept.push_back(block);
                else
                    ++beyond;
            }
            block.clear();
        };
        for (const QString& line : feed) {
            if (line.startsWith(QLatin1Char('['))) {
                finish();
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0) block.insert(line.left(eq).toLower(), line.mid(eq + 1));
        }
        finish();
        if (kept.size() != size_t(kMaxEventCount)) state.SkipWithError("not five kept");
        benchmark::DoNotOptimize(beyond);
    }
}

BENCHMARK(BM_SelectFeedEvents)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_HashSetMergeSameBlocks)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv) {
    makeFeed();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SelectFeedEvents", "BM_HashSetMergeSameBlocks",
                        "SelectFeedEvents / a hash-set merge of the same blocks (at most 2)");
    return 0;
}
