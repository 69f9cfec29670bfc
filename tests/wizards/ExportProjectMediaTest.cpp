// Exporting a project with its media: a photo, a clip and a sound the ffmpeg
// tool makes, and a WebP picture (a kind the program opens but does not
// count among its picture files), each copied into its kind's folder; two
// different files of one name kept apart; the exported project read back
// naming the copies.

#include "../engine/render/SceneThreadFixture.h"
#include "ActionsShowTemplates.h"
#include "ShowGenerationTestSupport.h"

#include "DetachedSlideContainer.h"
#include "EffectsAndCropData.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "OutputLibraries.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "TimeLineModel.h"
#include "VeyOpenGLLayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Each test gets a new project in host and an exporter wired to it. media holds the source files
// and target receives the export, so a test can delete the sources and keep the exported folder.
class ExportProjectMedia : public ::testing::Test {
protected:
    // Runs once, before the suite's first test, so the layer classes are registered by the time a
    // test adds layers or reads a project back.
    static void SetUpTestSuite() { RegisterVeyLayerClasses(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so the project and actions are not set up and the
        // test body does not run.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        FFMpegWrapper::LoadVideoLibraryWhenUsed();
        // No context tells the largest texture: the pictures' descriptions take it from here.
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 4096;
        templatestest::ResetTemplatesHome(host);
        host.NewProject(true, true);
        actions = std::make_unique<TActionsShowTemplates>(showgentest::LinksTo(&host, &messages));
    }
    void TearDown() override {
        host.Tracks.Clear(true, false);
        // GoogleTest calls TearDown even after SetUp has skipped, so the container may still be
        // null at this point.
        if (SlideContainer) host.NewProject(true, true);
    }

    // A picture of one colour and size under Folder (made when missing).
    QString picture(const QString& Folder, const QString& Name, int W, int H, QColor Colour) {
        // The checks in this helper are EXPECT rather than ASSERT because a fatal assertion can
        // only be used in a function returning void. After a failure the path is still returned.
        EXPECT_TRUE(QDir().mkpath(Folder));
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Colour);
        const QString file = Folder + QLatin1Char('/') + Name;
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        return file;
    }
    // The arguments passed in name no output format, so ffmpeg takes it from the extension of
    // Name.
    QString ffmpeg(const QString& Name, const QStringList& Arguments) {
        const QString file = media.file(Name);
        EXPECT_TRUE(wctest::makeWithFfmpeg(Arguments, file)) << Name.toStdString();
        return file;
    }
    // Gives the path registered for a layer's first texture in the first texture group. A null
    // layer, one that is no TLayerImage, a missing group or an invalid id gives an empty string.
    static QString textureOf(const TLayer* Layer) {
        const auto* image = dynamic_cast<const TLayerImage*>(Layer);
        TTextureContainerGroup* group = TextureContainerGroups[0];
        return image && group && IsValidID(image->mTextureId[0]) ? group->getPath(image->mTextureId[0])
                                                                 : QString();
    }
    // Sorted by name, so the comparisons do not depend on directory order: "photo (2).png" comes
    // before "photo.png" because a space sorts before a dot. A missing folder gives an empty list.
    static QStringList filesIn(const QString& Folder) {
        return QDir(Folder).entryList(QDir::Files, QDir::Name);
    }

    // The scene's globals: texture descriptions and meshes (nothing is drawn).
    wctest::SceneGlobals globals;
    // Declared after globals, so the scene's globals exist before the host is built and are
    // destroyed after it.
    templatestest::TTemplateHost host;
    std::unique_ptr<TActionsShowTemplates> actions;
    QStringList messages;
    wctest::TempDir media, target;
};

// Builds a project of two slides and one music track, exports it, checks the folder on disk, then
// deletes the sources and reads the project back. The order in which layers are added matters,
// since the last comparison expects the paths in that same order.
TEST_F(ExportProjectMedia, EachFileLandsInItsKindsFolderAndTheReadProjectNamesTheCopies) {
    // Two photos of one name from two folders, a clip, a WebP picture, a sound.
    const QString photo =
        picture(media.file(QStringLiteral("a")), QStringLiteral("photo.png"), 40, 30, Qt::red);
    // The size differs from the first photo's 40x30, which is how the two copies are told apart
    // after the export.
    const QString other =
        picture(media.file(QStringLiteral("b")), QStringLiteral("photo.png"), 20, 10, Qt::green);
    const QString clip =
        ffmpeg(QStringLiteral("clip.mp4"), {QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=s=32x24:r=5:d=1"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    // One frame is asked for because the colour source runs for a whole second, and a still
    // picture is wanted.
    const QString webp = ffmpeg(QStringLiteral("sticker.webp"),
                                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("color=c=blue:s=24x16:d=1"), QStringLiteral("-frames:v"),
                                 QStringLiteral("1")});
    const QString sound = ffmpeg(QStringLiteral("tone.wav"),
                                 {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                  QStringLiteral("sine=frequency=440:duration=1")});
    TSlideShowSettings* settings = host.ProjectSettings();
    TSlide* first = SlideContainer->GetItems(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(AddImageLayer(0, first, photo, false, 0, settings, 0.5f), nullptr);
    ASSERT_NE(AddVideoLayer(0, first, clip, 0, settings, false, 0.5f), nullptr);
    // Becomes the slide at index 1, so its layers are read back after those of the first slide.
    auto* second = new TSlide();
    SlideContainer->Add(second, true);
    ASSERT_NE(AddImageLayer(0, second, other, false, 0, settings, 0.5f), nullptr);
    ASSERT_NE(AddImageLayer(0, second, webp, false, 0, settings, 0.5f), nullptr);
    // The same photo twice is one copy.
    ASSERT_NE(AddImageLayer(0, second, photo, false, 0, settings, 0.5f), nullptr);
    auto track = std::make_unique<TMusicTrack>(&host.Tracks);
    track->FileName = sound;
    // The track is filled in before the move below, which leaves this pointer null.
    track->Duration = track->CutEnd = 1000;
    host.Tracks.AddTrack(std::move(track), true);

    // The one name "Trip" serves both the folder made under target and the project file inside it.
    const QString file = actions->ExportProject(target.path(), QStringLiteral("Trip"));
    const QString folder = target.path() + QStringLiteral("/Trip/");
    EXPECT_EQ(file, folder + QStringLiteral("Trip.qvxp"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    // The whole list is compared, so any further message during the export fails the test too.
    EXPECT_EQ(messages, QStringList{MSG_INF_EXPORT_PROJECT_FINISH});

    // Each kind in its folder, the copies as their sources.
    EXPECT_EQ(filesIn(folder + QStringLiteral("Images")),
              (QStringList{QStringLiteral("photo (2).png"), QStringLiteral("photo.png")}));
    // The photo added first keeps its name, and the later one gets the number.
    EXPECT_EQ(QImage(folder + QStringLiteral("Images/photo.png")).size(), QSize(40, 30));
    EXPECT_EQ(QImage(folder + QStringLiteral("Images/photo (2).png")).size(), QSize(20, 10))
        << "a second file of the same name is a second copy, not the first one again";
    EXPECT_EQ(filesIn(folder + QStringLiteral("Videos")), QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(filesIn(folder + QStringLiteral("Audio")), QStringList{QStringLiteral("tone.wav")});
    EXPECT_EQ(filesIn(folder + QStringLiteral("Others")), QStringList{QStringLiteral("sticker.webp")});
    // False when either file cannot be opened, so a missing copy fails the check as well.
    const auto sameBytes = [](const QString& A, const QString& B) {
        QFile a(A), b(B);
        return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    };
    // These comparisons read the source files, so they have to come before media is removed.
    EXPECT_TRUE(sameBytes(clip, folder + QStringLiteral("Videos/clip.mp4")));
    EXPECT_TRUE(sameBytes(sound, folder + QStringLiteral("Audio/tone.wav")));
    EXPECT_TRUE(sameBytes(webp, folder + QStringLiteral("Others/sticker.webp")));
    // Only the project and the four folders: nothing written beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Audio"), QStringLiteral("Images"), QStringLiteral("Others"),
                           QStringLiteral("Trip.qvxp"), QStringLiteral("Videos")}));

    // The sources gone, the read project can only name the copies.
    ASSERT_TRUE(QDir(media.path()).removeRecursively());
    // Everything is read into objects of its own, so the checks below see what the file holds and
    // not the project still open in host.
    TDetachedSlideContainer back;
    TSlideShowSettings readSettings;
    TTrackList tracks, records;
    ASSERT_TRUE(back.LoadFromFile(file, &readSettings, &tracks, &records));
    ASSERT_EQ(back.Count(), 2);
    QStringList read;
    for (int i = 0; i < back.Count(); ++i)
        for (TLayer* layer : back.GetItems(i)->Layers()) {
            // An image layer carries its file name in its crop data, while a video layer's path is
            // looked up through its texture. Layers of other types add nothing to the list.
            if (auto* image = dynamic_cast<TVeyLayerImage*>(layer))
                read << image->EffectsAndCropData->FileName;
            else if (dynamic_cast<TVeyLayerVideo*>(layer))
                read << textureOf(layer);
        }
    // Five layers but four different files: the first photo's copy is named at the start and again
    // at the end.
    EXPECT_EQ(read, (QStringList{folder + QStringLiteral("Images/photo.png"),
                                 folder + QStringLiteral("Videos/clip.mp4"),
                                 folder + QStringLiteral("Images/photo (2).png"),
                                 folder + QStringLiteral("Others/sticker.webp"),
                                 folder + QStringLiteral("Images/photo.png")}));
    // Fatal on a wrong count, because the next line takes track 0 without a check.
    ASSERT_EQ(tracks.Count(), 1);
    EXPECT_EQ(tracks.GetTrack(0)->FileName, folder + QStringLiteral("Audio/tone.wav"));
}

} // namespace
