// Both show-template controllers generating into the real scene while the
// render thread of context 0 draws it on headless EGL: a shipped show
// template filled with the sample photographs draws its photo on a generated
// slide; the empty template's blurred borders draw the fitted photo with its
// blurred copy behind it; and a render thread asked for a frame between two
// slides of the walk gets it (the scene lock is taken per slide, not for the
// whole walk).

#include "../engine/render/SceneThreadFixture.h"
#include "ActionsShowEmptyTemplates.h"
#include "ActionsShowTemplates.h"
#include "DetachedSlideContainer.h"
#include "EffectsAndCropData.h"
#include "LoadThread.h"
#include "ShowGenerationTestSupport.h"
#include "SlideAnimation.h"
#include "SlideShowSettings.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"
#include "WizardStyleTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The host window's storyboard as the program's own changes the scene: under
// the scene lock, the render thread's references given back on a new project.
class TShowGenLockingHost : public templatestest::TTemplateHost {
public:
    int SlidesMade = 0;
    TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int Animation) override {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        ++SlidesMade;
        return TTemplateHost::NewSlide(InsertIndex, EditTemplateMode, Animation);
    }
    bool NewProject(bool WithClearTempManager, bool SelectPageAdd) override {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        GiveBackRenderRefs(SlideContainer.get());
        return TTemplateHost::NewProject(WithClearTempManager, SelectPageAdd);
    }
};

// Share of a frame's pixels within 40 of Colour in every channel.
double showGenColourShare(const QImage& Frame, QColor Colour) {
    if (Frame.isNull()) return 0;
    int near = 0, all = 0;
    for (int y = 0; y < Frame.height(); y += 2)
        for (int x = 0; x < Frame.width(); x += 2) {
            const QColor c = Frame.pixelColor(x, y);
            ++all;
            near += std::abs(c.red() - Colour.red()) < 40 && std::abs(c.green() - Colour.green()) < 40 &&
                    std::abs(c.blue() - Colour.blue()) < 40;
        }
    return double(near) / all;
}

class ShowGenerationGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 4096;
        templatestest::ResetTemplatesHome(host);
        links = showgentest::LinksTo(&host, &messages);
        host.NewProject(true, true);
        host.UpdateAttachSlides(true);
        loader = std::make_unique<TLoadThread>(true);
        loader->Start();
        thread = wctest::startRenderThread(0, &sink, {0, 0, 0}, 320, 180);
        thread->Start();
        ASSERT_TRUE(thread->waitUntilCreated(wctest::waitBoundMs()));
    }
    void TearDown() override {
        if (thread) {
            EXPECT_TRUE(thread->Close());
        }
        if (loader) {
            loader->Close();
            loader->Terminate();
            loader->WaitFor();
        }
    }

    static QString samplePicture(int Index) {
        return wctest::programDir() + QStringLiteral("/Resources/Previews/%1.jpg").arg(Index);
    }
    QString picture(const QString& Name, QColor Colour, int Width, int Height) {
        return wizardstyletest::plainPicture(photos, Name, Colour, Width, Height);
    }
    // Reads a shipped template show as the wizards do.
    void readTemplate(const QString& File) {
        ASSERT_TRUE(QFileInfo(File).isFile()) << File.toStdString();
        ASSERT_TRUE(templateShow.LoadFromFile(File, &settings, &tracks, &records));
    }
    // The first generated slide whose one placeholder shows File.
    int slideShowing(const QString& File) {
        for (int i = 0; i < SlideContainer->Count(); ++i) {
            TSlide* slide = SlideContainer->GetItems(i);
            if (CountTemplatePlaceholders(slide) != 1) continue;
            for (TLayer* layer : slide->Layers()) {
                auto* image = dynamic_cast<TVeyLayerImage*>(layer);
                if (image && image->GroupID > 0 && image->EffectsAndCropData->FileName == File) return i;
            }
        }
        return -1;
    }
    // A frame from the middle of slide Index, once Done holds for it (its
    // textures arrive from the loading thread).
    QImage frameOf(int Index, const std::function<bool(const QImage&)>& Done) {
        const TSlide* s = SlideContainer->GetItems(Index);
        ContextTimers[0]->SetTime(s->mBeginTime + s->mTimeLength / 2);
        QImage frame;
        wctest::waitFor([&] {
            const int frames = sink.frames();
            thread->renderOneFrameAndWait();
            if (sink.frames() == frames) return false;
            frame = sink.last();
            return Done(frame);
        });
        return frame;
    }

    wctest::SceneGlobals globals;
    wctest::TestSink sink;
    TShowGenLockingHost host;
    TShowTemplatesHost links;
    QStringList messages;
    wctest::TempDir photos;
    TDetachedSlideContainer templateShow;
    TSlideShowSettings settings;
    TTrackList tracks, records;
    std::unique_ptr<TLoadThread> loader;
    std::unique_ptr<TRenderThread> thread;
};

// A shipped template filled with the sample photographs and one vivid
// picture; between slides of the walk, a handler asks the render thread for
// a frame and gets it without waiting out its bound.
TEST_F(ShowGenerationGL, ATemplateShowIsDrawnWhileItIsGenerated) {
    readTemplate(wctest::programDir() +
                 QStringLiteral("/Templates/Shows/Универсальные/Memories/ShowTemplate.tmpfs"));
    const QColor vivid(250, 20, 230);
    const QString marked = picture(QStringLiteral("vivid.png"), vivid, 320, 240);
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << QStringLiteral("photo=") + samplePicture(i);
    files.insert(1, QStringLiteral("photo=") + marked);
    TActionsShowTemplates actions(links);

    int asked = 0, starved = 0;
    QTimer ask;
    ask.setInterval(0);
    QObject::connect(&ask, &QTimer::timeout, [&] {
        if (host.SlidesMade == 0) return;
        ++asked;
        const int frames = sink.frames();
        thread->renderOneFrameAndWait();
        starved += sink.frames() == frames;
    });
    ask.start();
    ASSERT_TRUE(actions.GenerateSlideShow(&templateShow, files, QStringList(), &tracks, &records, &settings,
                                          false, QStringLiteral("Универсальные\\Memories"),
                                          QStringLiteral("memories"), QStringLiteral("Memories"), false));
    ask.stop();
    EXPECT_GT(asked, 0) << "no event was processed during the walk";
    EXPECT_EQ(starved, 0) << "the render thread waited for the scene lock until the bound";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(SlideContainer->Count(), 3);
    // More than 3 slides: the show remembers its template and counts towards the rating.
    EXPECT_EQ(SlideContainer->ActiveTemplateShow, QStringLiteral("Универсальные\\Memories"));
    EXPECT_EQ(SlideContainer->ActiveTemplateShowId, QStringLiteral("memories"));
    EXPECT_EQ(SlideContainer->ActiveTemplateShowTimeCounter, 0);
    EXPECT_EQ(SlideContainer->ActiveTemplateShowTimeCounterMax, SlideContainer->GetTimeInMs());

    const int shown = slideShowing(marked);
    ASSERT_GE(shown, 0) << "no one-photo slide got the vivid picture";
    const QImage frame = frameOf(shown, [&](const QImage& F) { return showGenColourShare(F, vivid) > 0.1; });
    frame.save(wctest::screenshotPath(QStringLiteral("ShowGenerationGL-template.png")));
    EXPECT_GT(showGenColourShare(frame, vivid), 0.1) << "slide " << shown << " does not draw its photo";
}

// The empty template's blurred borders in a square show (the main show keeps
// its aspect): the photo, cropped to the template's 16:9 place, fitted as a
// band across the middle, and above and below it, where the fitted photo
// leaves the background bare, its blurred copy at 80 % over the background.
TEST_F(ShowGenerationGL, AnEmptyTemplatesBlurredBordersDrawTheCopyBehindTheFittedPhoto) {
    const QString empty = wctest::programDir() + QStringLiteral("/Templates/ShowsEmpty/");
    const QStringList templates = QDir(empty).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(templates.isEmpty());
    readTemplate(empty + templates.first() + QStringLiteral("/ShowTemplate.tmpfs"));
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        SlideContainer->SetAspect(6);
    }
    thread->Resize(180, 180);
    const TSlidesAnimation& compositor = *SlideContainer->mSlideAnimation[0];
    ASSERT_TRUE(wctest::waitFor([&] {
        thread->renderOneFrameAndWait();
        return compositor.mScreenWidth.load() == 180 && compositor.mScreenHeight.load() == 180;
    })) << "the square screen is laid out";
    const QColor red(255, 0, 0);
    const QString photo = picture(QStringLiteral("red.png"), red, 160, 160);
    const QStringList files(3, QStringLiteral("photo=") + photo);
    TActionsShowEmptyTemplates actions(links);
    ASSERT_TRUE(actions.GenerateSlideShow(&templateShow, files, QStringList(), &tracks, &records, &settings,
                                          false, gofmBlurBorders, false, nullptr, nullptr, nullptr, QString(),
                                          QString(), QString()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SlideContainer->GetAspectType(), 6) << "the main show keeps its own aspect";
    ASSERT_GE(SlideContainer->Count(), 3);
    const int middle = 1;
    // The copy: the first layer, the photo again, 80 % opaque.
    TSlide* slide = SlideContainer->GetItems(middle);
    auto* copy = dynamic_cast<TVeyLayerImage*>(slide->Layers().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->EffectsAndCropData->FileName, photo);
    EXPECT_NEAR(copy->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha], 0.8, 1e-6);

    const auto at = [](const QImage& F, double X, double Y) {
        return F.pixelColor(int(X * (F.width() - 1)), int(Y * (F.height() - 1)));
    };
    // The fitted photo: the screen's width in full red, 9/16 of its height.
    const auto photoShown = [&](const QImage& F) {
        for (double x : {0.02, 0.5, 0.98})
            for (double y : {0.3, 0.5, 0.7})
                if (at(F, x, y).red() < 236 || at(F, x, y).green() > 40) return false;
        return true;
    };
    const auto copyShown = [&](const QImage& F) {
        for (double x : {0.05, 0.5, 0.95})
            for (double y : {0.05, 0.95}) {
                const QColor c = at(F, x, y);
                if (c.red() < 120 || c.red() > 235 || c.green() > 80) return false;
            }
        return true;
    };
    const QImage frame = frameOf(middle, [&](const QImage& F) { return photoShown(F) && copyShown(F); });
    frame.save(wctest::screenshotPath(QStringLiteral("ShowGenerationGL-blurred-borders.png")));
    EXPECT_EQ(frame.size(), QSize(180, 180));
    EXPECT_TRUE(photoShown(frame)) << "the fitted photo: a full-width band in full red";
    EXPECT_TRUE(copyShown(frame)) << "above and below: the red copy at 80 % over the background";
}

} // namespace
