// Saving a 200-slide project (ten layers a slide, three key frames each, no
// GL) with SaveSlideShowToFile: reading the scene, building the document,
// writing the container through its temporary file and renaming it into
// place. The peer writes the same element tree with the same texts to a file
// with QXmlStreamWriter, from a flat list of the elements prepared before the
// run (so it does none of the scene reading or value formatting). Prints the
// ratio.
#include "LayerImage.h"
#include "LayerText.h"
#include "ProjectWriter.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TimeLineModel.h"
#include "VeyProjectFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include "BenchRatio.h"
#include "BenchShow.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSlides = 200;
constexpr int kLayersPerSlide = 10;

QString projectFile, peerFile;
TTrackList tracks, records;
TSlideShowSettings settings;

// One element of the saved document in document order: its depth, name and text.
struct TFlatElement {
    int depth;
    QString name, text;
};
std::vector<TFlatElement> flatDocument;

void flatten(const TElementDocXML* e, int depth) {
    flatDocument.push_back({depth, e->Name(), e->Text()});
    for (const TElementDocXML* c : e->Elements())
        flatten(c, depth + 1);
}

void makeScene() {
    MakeBenchShow(kSlides, kLayersPerSlide, [](int s, int l) -> std::unique_ptr<TLayerImage> {
        if (l % 5 != 4) return std::make_unique<TLayerImage>();
        auto text = std::make_unique<TLayerText>();
        text->fText = QStringLiteral("Slide %1").arg(s);
        return text;
    });
}

bool save() {
    return SaveSlideShowToFile(0, projectFile, &tracks, &records, &settings, false, false, nullptr, nullptr,
                               false, false, false, false);
}

void BM_SaveSlideShowToFile(benchmark::State& state) {
    for (auto _ : state)
        if (!save()) state.SkipWithError("the save failed");
    state.SetItemsProcessed(state.iterations() * qint64(flatDocument.size()));
}

void BM_QXmlStreamWriterSameTree(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(peerFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        int depth = -1;
        for (const TFlatElement& e : flatDocument) {
            for (; depth >= e.depth; --depth)
                xml.writeEndElement();
            xml.writeStartElement(e.name);
            if (!e.text.isEmpty()) xml.writeCharacters(e.text);
            depth = e.depth;
        }
        for (; depth >= 0; --depth)
            xml.writeEndElement();
        xml.writeEndDocument();
        file.flush();
    }
    state.SetItemsProcessed(state.iterations() * qint64(flatDocument.size()));
}

BENCHMARK(BM_SaveSlideShowToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QXmlStreamWriterSameTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    projectFile = folder.filePath(QStringLiteral("Bench.qvxp"));
    peerFile = folder.filePath(QStringLiteral("Peer.xml"));
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    makeScene();
    if (!save()) return 1;
    TProjectFile read;
    read.SetFileName(projectFile);
    read.OpenFile(true);
    if (!read.GetRoot()) return 1;
    flatten(read.GetRoot(), 0);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SaveSlideShowToFile", "BM_QXmlStreamWriterSameTree",
                        "SaveSlideShowToFile / QXmlStreamWriter writing the same tree");
    SlideContainer.reset();
    return 0;
}
