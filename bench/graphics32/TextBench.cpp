// TBitmap32::RenderText of a 40-character line at 48 px into a 1920 x 200
// bitmap against QPainter::drawText of the same text and font into a QImage
// of the same size (Qt's own fast format). Target: at most 1.3.
#include "TBitmap32.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

namespace {

const QString kLine = QStringLiteral("The quick brown fox jumps over a lazy do"); // 40 characters

void BM_TBitmap32RenderText(benchmark::State& state) {
    TBitmap32 b(1920, 200);
    b.Clear(clBlack32);
    b.Font.Name = "Arial";
    b.Font.SetHeight(-48);
    for (auto _ : state) {
        b.RenderText(10, 60, kLine, 1, clWhite32);
        benchmark::DoNotOptimize(b.Bits());
    }
}

void BM_QPainterDrawText(benchmark::State& state) {
    QImage img(1920, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    TBitmap32 fontSource; // the same QFont as the bitmap makes
    fontSource.Font.Name = "Arial";
    fontSource.Font.SetHeight(-48);
    const QFont font = fontSource.Font.ToQFont();
    for (auto _ : state) {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(10, 60, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, kLine);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

BENCHMARK(BM_TBitmap32RenderText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterDrawText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_TBitmap32RenderText", "BM_QPainterDrawText",
                        "TBitmap32 RenderText / QPainter drawText (target <= 1.3)");
    return 0;
}
