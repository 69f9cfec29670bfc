// Renders a show headless and writes its frames as PNG files:
//
//   RenderShow [--open FILE] OUTPUT_FOLDER [FRAMES [WIDTH HEIGHT]]
//
// Without --open the show has three slides of made-up pictures (a gradient
// with the slide's number as white bars) joined by cross-fades. With --open it is the
// project FILE, or, when FILE is a slide template (Template.tmpfs), that
// template read into a slide of its own as the transition editor opens a
// transition (template editing: its slide layers keep their borders). A
// render thread of the player's context exports the show at 25 frames a
// second, at most FRAMES frames (default 75) of WIDTH x HEIGHT (default
// 640 x 360), as frame_0000.png, frame_0001.png, ...
// Exit code 0 when every frame was written, 1 otherwise (2 for a wrong
// command line or a file that does not open).
#include "FrameFileWriter.h"
#include "GLContext.h"
#include "GeometryContainer.h"
#include "LayerBackground.h"
#include "LoadThread.h"
#include "MyTimer.h"
#include "ProjectReader.h"
#include "RenderThread.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace {

QString makePicture(const QDir& folder, int number, QColor from, QColor to) {
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(picture.rect(), gradient);
    // The slide's number as that many white bars: no font needed, so a run
    // does not wait for the font configuration to be read.
    constexpr int kBar = 24, kGap = 24, kBarHeight = 160;
    const int left = (picture.width() - number * kBar - (number - 1) * kGap) / 2;
    for (int i = 0; i < number; ++i)
        painter.fillRect(left + i * (kBar + kGap), (picture.height() - kBarHeight) / 2, kBar, kBarHeight,
                         Qt::white);
    painter.end();
    // BMP: nothing to compress, so the pictures cost no time before the export.
    const QString path = folder.filePath(QStringLiteral("slide%1.bmp").arg(number));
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

// Whether FILE is a slide template rather than a project: its document root.
bool isSlideTemplate(const QString& file) {
    TProjectFile pf;
    pf.SetFileName(file);
    pf.OpenFile(true, 0, true);
    return pf.GetRoot() && pf.GetRoot()->Name() == QLatin1String("PictavioProTemplate");
}

// The show read from FILE; false when it does not open.
bool openShow(const QString& file) {
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    if (isSlideTemplate(file)) {
        // As the transition editor pastes a transition: a slide of its own,
        // crop files made anew, template editing.
        SlideContainer->Clear();
        auto* slide = new TSlide();
        SlideContainer->AddSlide(slide);
        const bool read =
            LoadSlideTemplateFile(SlideContainer.get(), slide, file, false, false, true, true, false);
        SlideContainer->updateSlideTime();
        return read;
    }
    static TTrackList tracks, records;
    static TSlideShowSettings settings;
    return LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, &records, &settings, true, false, false,
                                 nullptr, false);
}

} // namespace

int main(int argc, char** argv) {
    // The graphics driver loads (a large part of a short run) while the
    // application and the show are made; the render thread's context then
    // finds it ready.
    std::jthread driverLoad([] { wc::gl::OpenDisplay(); });
    // Headless: fonts for the made-up pictures without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString openFile;
    if (argc > 2 && std::strcmp(argv[1], "--open") == 0) {
        openFile = QString::fromLocal8Bit(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: RenderShow [--open FILE] OUTPUT_FOLDER [FRAMES [WIDTH HEIGHT]]\n");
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
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    if (!openFile.isEmpty()) {
        if (!openShow(openFile)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(openFile));
            SlideContainer.reset();
            DestroyTextureGroups();
            return 2;
        }
    } else {
        addSlide(makePicture(out, 1, QColor(200, 40, 30), QColor(40, 20, 90)), 3, 1);
        addSlide(makePicture(out, 2, QColor(20, 120, 60), QColor(200, 200, 40)), 3, 1);
        addSlide(makePicture(out, 3, QColor(30, 60, 200), QColor(10, 10, 20)), 3, 0);
        SlideContainer->updateSlideTime();
    }
    auto loader = std::make_unique<TLoadThread>(false);

    // PNG at Qt's default compression, encoded on every core while the
    // render thread draws the next frames.
    TFrameFileWriter writer("png", -1, QImage::Format_RGB32);
    int given = 0;
    std::atomic<bool> finished{false}, succeeded{false};
    {
        TRenderThread thread(true, true);
        thread.mScreenWidth = width;
        thread.mScreenHeight = height;
        thread.setGpu(TGpu::Player);
        // No window: the export draws into targets of the frame's size, and
        // frames the thread draws around the export are neither cleared at
        // that size nor read back.
        thread.mSwapBufferEnabled = false;
        thread.OnVideoFrameEvent = [&](TBitmap32& frame) {
            // The drawn picture goes to the writer as it is; the frame takes
            // the memory of one already written for the next read-back, which
            // overwrites it whole (no copy, no fresh pages each frame).
            QImage drawn = std::exchange(frame.Image(), writer.spare(frame.Image()));
            writer.add(out.filePath(QStringLiteral("frame_%1.png").arg(given++, 4, 10, QLatin1Char('0'))),
                       std::move(drawn));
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
                const uint64_t seen = ThreadStateBell().count();
                QCoreApplication::processEvents();
                CheckSynchronize();
                if (!finished) ThreadStateBell().waitFor(seen, std::chrono::milliseconds(10));
            }
        }
        thread.Close();
    }
    writer.finish();
    const int written = writer.written(), failed = writer.failed();
    loader->Close();
    loader.reset();
    SlideContainer.reset();
    GeometryContainers[0].reset();
    GeometryContainers[1].reset();
    DestroyTextureGroups();
    std::printf("%d frames written to %s\n", written, qPrintable(out.absolutePath()));
    // Everything of ours is released above. The application's own teardown
    // would read the whole font configuration merely to free it again (a
    // tenth of a short run), so the process ends here.
    std::fflush(nullptr);
    std::_Exit(succeeded && failed == 0 && written > 0 ? 0 : 1);
}
