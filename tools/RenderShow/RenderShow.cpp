// Renders a generated show headless and writes its frames as PNG files:
//
//   RenderShow OUTPUT_FOLDER [FRAMES [WIDTH HEIGHT]]
//
// The show has three slides of made-up pictures (a gradient with the slide's
// number) joined by cross-fades; a render thread of the player's context
// exports it at 25 frames a second, at most FRAMES frames (default 75) of
// WIDTH x HEIGHT (default 640 x 360), as frame_0000.png, frame_0001.png, ...
// Exit code 0 when every frame was written, 1 otherwise.
#include "GeometryContainer.h"
#include "LayerBackground.h"
#include "LoadThread.h"
#include "MyTimer.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QString makePicture(const QDir& folder, int number, QColor from, QColor to) {
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(160);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    const QString path = folder.filePath(QStringLiteral("slide%1.png").arg(number));
    picture.save(path);
    return path;
}

void addSlide(const QString& picture, double length, double transition) {
    auto* slide = new TSlide();
    slide->mTimeLength = length;
    slide->mAnimationLength = transition;
    slide->mAnimation = saAlphaNew;
    auto layer = std::make_unique<TLayerBackground>();
    layer->loadImage(picture, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, false);
    layer->createGeometry(true);
    slide->Add(std::move(layer));
    SlideContainer->AddSlide(slide);
}

} // namespace

int main(int argc, char** argv) {
    // Headless: fonts for the made-up pictures without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: RenderShow OUTPUT_FOLDER [FRAMES [WIDTH HEIGHT]]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 75;
    const int width = argc > 4 ? std::max(16, std::atoi(argv[3])) : 640;
    const int height = argc > 4 ? std::max(16, std::atoi(argv[4])) : 360;
    constexpr double kFps = 25;

    CreateTextureGroups();
    GeometryContainers[0] = std::make_unique<TGeometryContainer>();
    GeometryContainers[1] = std::make_unique<TGeometryContainer>();
    ContextTimers[0] = std::make_unique<TMyTimer>();
    ContextTimers[1] = std::make_unique<TMyTimer>();
    // The caches size pictures by their texture limit, which a render thread
    // sets from its context; the show is built before the thread exists, so
    // the limit every driver we run on offers stands in until then.
    for (TTextureContainerGroup* group : TextureContainerGroups)
        group->mMaxTextureSize = 4096;
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    addSlide(makePicture(out, 1, QColor(200, 40, 30), QColor(40, 20, 90)), 3, 1);
    addSlide(makePicture(out, 2, QColor(20, 120, 60), QColor(200, 200, 40)), 3, 1);
    addSlide(makePicture(out, 3, QColor(30, 60, 200), QColor(10, 10, 20)), 3, 0);
    SlideContainer->updateSlideTime();
    auto loader = std::make_unique<TLoadThread>(false);

    std::atomic<int> written{0}, failed{0};
    std::atomic<bool> finished{false}, succeeded{false};
    {
        TRenderThread thread(true, true);
        thread.mScreenWidth = width;
        thread.mScreenHeight = height;
        thread.setGpuNum(0);
        thread.Resize(width, height);
        thread.OnVideoFrameEvent = [&](TBitmap32& frame) {
            const QString name =
                out.filePath(QStringLiteral("frame_%1.png").arg(written.load(), 4, 10, QLatin1Char('0')));
            if (frame.ToImage().convertToFormat(QImage::Format_RGB32).save(name))
                ++written;
            else
                ++failed;
        };
        thread.OnFinishEvent = [&](TRenderThread*, bool ok) {
            succeeded = ok;
            finished = true;
        };
        thread.saveVideo(0, 0, width, height, kFps, int64_t(frames * 1000.0 / kFps + 0.5));
        thread.Start();
        if (!thread.waitUntilCreated()) {
            std::fprintf(stderr, "no OpenGL context\n");
        } else {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!finished && std::chrono::steady_clock::now() < deadline) {
                QCoreApplication::processEvents();
                CheckSynchronize();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        thread.Close();
    }
    loader->Close();
    loader.reset();
    SlideContainer.reset();
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
    DestroyTextureGroups();
    std::printf("%d frames written to %s\n", written.load(), qPrintable(out.absolutePath()));
    return succeeded && failed == 0 && written > 0 ? 0 : 1;
}
