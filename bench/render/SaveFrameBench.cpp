// Saving a still frame of a paused slide of 30 picture layers at 1280 x 720,
// as the picture button does it: the running render thread asked for a frame
// without the editor's selection, the frame read back and written as a JPEG
// file (SaveBitmap32ToFile). The peer: the same frame's pixels written to a
// JPEG file by Qt's image writer, in the same run. The ratio is what the
// request costs beyond writing the picture: it must stay small at any layer
// count, since the user waits for it.
// Mesa llvmpipe, headless EGL, the render and load threads of the program.
#include "GeometryContainer.h"
#include "ImageUtils.h"
#include "LayerBackground.h"
#include "LoadThread.h"
#include "MyTimer.h"
#include "RenderSink.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"

#include "BenchRatio.h"
#include "SceneBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kWidth = 1280, kHeight = 720, kLayers = 30;

class KeepSink : public TRenderSink {
public:
    void RenderFrameReady(const QImage& frame) override { last = frame; }
    QImage last;
};

TRenderThread* gThread = nullptr;
QString gFolder;
QImage gFramePixels;

void BM_SaveStillFrame(benchmark::State& state) {
    const QString file = gFolder + QStringLiteral("/still.jpg");
    for (auto _ : state) {
        TBitmap32 frame;
        gThread->saveFrame(&frame, true);
        if (frame.Empty() || !SaveBitmap32ToFile(&frame, file)) {
            state.SkipWithError("no frame was saved");
            break;
        }
    }
}

// The peer: the same pixels through Qt's image writer.
void BM_QtImageWriter(benchmark::State& state) {
    const QString file = gFolder + QStringLiteral("/peer.jpg");
    for (auto _ : state) {
        QImageWriter writer(file, "jpg");
        if (!writer.write(gFramePixels)) {
            state.SkipWithError("the peer could not write");
            break;
        }
    }
}

BENCHMARK(BM_SaveStillFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_QtImageWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A slide of kLayers distinct pictures, each a layer of its own.
void addLayers(const QString& Folder) {
    auto* slide = new TSlide();
    slide->mTimeLength = 4;
    for (int i = 0; i < kLayers; ++i) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter p(&picture);
        p.fillRect(40 * i, 20 * i, 300, 200, QColor::fromHsv((i * 53) % 360, 220, 120));
        p.end();
        const QString file = Folder + QStringLiteral("/layer%1.jpg").arg(i);
        picture.save(file, "JPG", 90);
        auto layer = std::make_unique<TLayerBackground>();
        layer->loadImage(file, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
        layer->createGeometry(true);
        slide->Add(std::move(layer));
    }
    SlideContainer->AddSlide(slide);
    SlideContainer->updateSlideTime();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = folder.path();
    SceneBenchRenderThreadScene(1.0);
    auto loadThread = std::make_unique<TLoadThread>(true);
    loadThread->Start();
    int code = 0;
    {
        KeepSink sink;
        TRenderThread thread(true, false);
        thread.setGpu(TGpu::Player);
        thread.SetHwnd(&sink);
        thread.Resize(kWidth, kHeight);
        thread.Start();
        gThread = &thread;
        if (thread.waitUntilCreated()) {
            addLayers(gFolder);
            // Every picture loaded before anything is measured.
            TBitmap32 first;
            for (int k = 0; k < 100 && first.Empty(); ++k)
                thread.saveFrame(&first, true);
            if (first.Empty()) {
                std::fprintf(stderr, "the layers did not load\n");
                code = 1;
            } else {
                gFramePixels = first.ToImage();
                benchmark::Initialize(&argc, argv);
                TRatioReporter reporter;
                benchmark::RunSpecifiedBenchmarks(&reporter);
                reporter.printRatio("BM_SaveStillFrame", "BM_QtImageWriter",
                                    "a still frame of 30 layers at 1280 x 720 asked for and saved / "
                                    "the same pixels written by Qt's image writer");
            }
        } else {
            code = 1;
        }
        thread.Close();
        thread.Terminate();
        thread.WaitFor();
    }
    loadThread->Close();
    loadThread->Terminate();
    loadThread->WaitFor();
    SlideContainer.reset();
    DestroyTextureGroups();
    for (auto& container : GeometryContainers)
        container.reset();
    return code;
}
