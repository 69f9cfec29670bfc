// Reading a 200-slide project (ten layers a slide of the application's
// classes, three key frames each) with LoadSlideShowFromFile and
// SkipTextures, as a project is read only for its data: opening the
// container, parsing its document and building slides, layers and key frames.
// The peer reads the same document text, already in memory, with
// QXmlStreamReader, touching every name and text (so it builds nothing).
// Prints the ratio.
#include "EffectsAndCropData.h"
#include "ProjectReader.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "BenchRatio.h"
#include "BenchShow.h"
#include "XmlPeerWalk.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSlides = 200;
constexpr int kLayersPerSlide = 10;

QString projectFile, documentText;
TTrackList tracks, records;
TSlideShowSettings settings;

std::unique_ptr<TLayerImage> makeLayer(int s, int l) {
    switch (l % 5) {
    case 0: {
        auto photo = std::make_unique<TVeyLayerImage>();
        photo->EffectsAndCropData->FileName = QStringLiteral("/photos/%1-%2.jpg").arg(s).arg(l);
        photo->GroupID = l;
        return photo;
    }
    case 1:
        return std::make_unique<TVeyLayerRectangle>();
    case 2:
        return std::make_unique<TVeyLayerBackground>();
    default:
        return std::make_unique<TVeyLayerClipart>();
    }
}

void makeScene() {
    MakeBenchShow(kSlides, kLayersPerSlide, makeLayer);
}

bool load() {
    return LoadSlideShowFromFile(projectFile, SlideContainer.get(), &tracks, &records, &settings, false,
                                 false, false, nullptr, true);
}

void BM_LoadSlideShowFromFile(benchmark::State& state) {
    for (auto _ : state)
        if (!load() || SlideContainer->Count() != kSlides) state.SkipWithError("the read failed");
}

void BM_QXmlStreamReaderSameText(benchmark::State& state) {
    WalkXmlAsPeer(state, documentText);
}

BENCHMARK(BM_LoadSlideShowFromFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QXmlStreamReaderSameText)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    projectFile = folder.filePath(QStringLiteral("Bench.qvxp"));
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    RegisterVeyLayerClasses();
    makeScene();
    if (!SaveSlideShowToFile(0, projectFile, &tracks, &records, &settings, false, false, nullptr, nullptr,
                             false, false, false, false))
        return 1;
    TProjectFile read;
    read.SetFileName(projectFile);
    read.OpenFile(true, 0, true);
    if (!read.GetRoot()) return 1;
    documentText = read.SimploXML()->AsString();
    std::printf("document: %lld characters, %lld elements\n", (long long)documentText.size(),
                (long long)documentText.count(QLatin1Char('<')) / 2);
    // The first read of a process also pays for the memory it is the first
    // to touch; both sides are measured warm.
    if (!load()) return 1;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LoadSlideShowFromFile", "BM_QXmlStreamReaderSameText",
                        "LoadSlideShowFromFile (SkipTextures) / QXmlStreamReader reading the same text");
    SlideContainer.reset();
    return 0;
}
