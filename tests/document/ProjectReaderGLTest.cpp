// The project reader against the writer on headless EGL: a show holding every
// layer class, its settings and its tracks is saved, read back (textures
// registered, geometry built) and saved again to the same document.
#include "ProjectReader.h"

#include "BackgroundData.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "LayerCamera.h"
#include "LayerParticles.h"
#include "LayerSceneDriver.h"
#include "LayerSnow.h"
#include "MaskData.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TestSupport.h"
#include "TextData.h"
#include "TimeLineModel.h"
#include "VectorFonts.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Gives the whole document as one string. The tests use it for a complete equality check and to
// look for a file name inside a saved project.
QString documentText(const QString& file) {
    TProjectFile pf;
    pf.SetFileName(file);
    // With true the existing file is read; the transition test below passes false to build a new
    // document instead.
    pf.OpenFile(true, 0, true);
    return pf.SimploXML()->AsString();
}

// The path of the first element where two documents differ, with both texts.
QString firstDifference(const TElementDocXML* a, const TElementDocXML* b, const QString& path) {
    const QString here = path + QLatin1Char('/') + a->Name();
    if (a->Name() != b->Name() || a->Text() != b->Text())
        return here + QStringLiteral(": ") + a->Text() + QStringLiteral(" | ") + b->Name() +
               QStringLiteral(": ") + b->Text();
    // Pairing stops at the shorter list, so neither index runs past its end; the surplus is caught
    // by the size check after the loop.
    const size_t n = std::min(a->Elements().size(), b->Elements().size());
    for (size_t i = 0; i < n; ++i)
        if (QString d = firstDifference(a->Elements()[i], b->Elements()[i], here); !d.isEmpty()) return d;
    return a->Elements().size() == b->Elements().size() ? QString() : here + QStringLiteral(": child count");
}

// Both project objects live until the comparison returns, because the elements being walked are
// reached through them. A missing root gives a text of its own, so two files without a root do not
// pass as equal.
QString firstDifference(const QString& fileA, const QString& fileB) {
    TProjectFile a, b;
    a.SetFileName(fileA);
    a.OpenFile(true, 0, true);
    b.SetFileName(fileB);
    b.OpenFile(true, 0, true);
    return a.GetRoot() && b.GetRoot() ? firstDifference(a.GetRoot(), b.GetRoot(), QString())
                                      : QStringLiteral("no root");
}

// Values a fresh layer does not have, so that a key the reader misses shows.
template <class T> T* addLayer(TSlide* slide, int level) {
    // The slide takes ownership at the end, but the object itself does not move, so the returned
    // pointer stays usable for as long as the slide keeps the layer. Callers go on to set what is
    // special to their class through it.
    auto owned = std::make_unique<T>();
    T* l = owned.get();
    l->renderLevel = level;
    // Level 1 gives 7001, level 2 gives 7002. The id is distinct only within one slide: buildShow
    // starts its levels again at 1 for the second slide.
    l->SetUniqueId(7000u + uint32_t(level));
    l->UserName = QStringLiteral("layer %1").arg(level);
    // Spreads the layers in depth: level 1 lies at -4.99 and level 3 at -4.97, so a depth lost or
    // swapped between layers changes the document.
    l->z = -5 + level * 0.01;
    l->alias = 0xFFFFFFF0u;
    l->mCenterPosX = 0.25f;
    l->radius2 = 0.125;
    // The cast is decided by the layer's real class, so one template serves both the picture
    // layers and those without show and hide animations, such as one not derived from TLayerImage,
    // which skip this block.
    if (auto* image = dynamic_cast<TLayerImage*>(l)) {
        image->ShowAnimationEnabled = true;
        image->ShowAnimation = saGradientMask;
        image->ShowAnimationParam[3] = 2.5;
        image->HideAnimationLength = 0.75;
        image->mReflection = true;
    }
    l->mKeyFrames.animation.mMode = em_Linear;
    l->mKeyFrames.KeyFrameValue[KeyFrameValueAlpha].mMode = em_CurveCosine;
    // A new layer already has its key frame 0, so this one becomes mKeyFrames[1]. Its values
    // differ from the first, which makes the tracks worth comparing.
    auto second = std::make_unique<TKeyFrame>();
    second->time = 0.75;
    second->KeyFrameValue[KeyFrameValueTranslateX] = 0.5;
    second->KeyFrameValue[KeyFrameValueAlpha] = 0.5;
    second->KeyFrameValue[KeyFrameValueColorZY] = 0.2;
    second->IsFoundNewPosition = true;
    second->NewPosition.Left = 0.125f;
    l->mKeyFrames.Add(std::move(second));
    slide->Add(std::move(owned));
    return l;
}

// A failed save is recorded as a test failure, yet the path is still returned, so the test runs on
// with a file that may not exist.
QString picture(const wctest::TempDir& dir, const QString& name, Qt::GlobalColor colour) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.file(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// One second at 5 frames per second, so five small blue frames. An empty name reports that ffmpeg
// failed, and the caller asserts on it.
QString clip(const wctest::TempDir& dir, const QString& name) {
    const QString file = dir.file(name);
    return wctest::makeWithFfmpeg(
               {"-f", "lavfi", "-i", "color=c=blue:s=32x24:r=5:d=1", "-pix_fmt", "yuv420p"}, file)
               ? file
               : QString();
}

// One slide of every class the document knows, on a second slide the scene's kinds.
void buildShow(const wctest::TempDir& dir) {
    // The ASSERT macros here return from this function only. A caller therefore has to check
    // HasFatalFailure() afterwards, or it would go on with a half-built show.
    const QString photo = picture(dir, QStringLiteral("photo.png"), Qt::green);
    const QString texture = picture(dir, QStringLiteral("texture.png"), Qt::red);
    const QString video = clip(dir, QStringLiteral("clip.mp4"));
    const QString gif = dir.file(QStringLiteral("anim.gif"));
    ASSERT_FALSE(video.isEmpty());
    ASSERT_TRUE(wctest::makeWithFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x16:r=5:d=1"}, gif));

    SlideContainer->Clear();
    // The counter is put back to 0 here and again before the project is read, so that slide
    // numbering starts from the same value both times and cannot make the two documents differ.
    SlideContainer->SlideIdCounter = 0;
    auto* slide = new TSlide();
    SlideContainer->Add(slide, true);
    slide->mTimeLength = 6.5;
    slide->mAnimation = saMozaikaBox;
    // The test makes no file of this name. The transition slide is set directly as an object on
    // the next lines, so the path and the nested slide are two separate things to carry through
    // the save.
    slide->mTransitionSlidePath = QStringLiteral("x.tmpfs");
    slide->mTransitionSlide = std::make_unique<TSlide>();
    slide->mTransitionSlide->mTimeLength = 3;
    // Counts up once for each layer, which gives it the next render level, unique id and user
    // name. Adding a layer in the middle shifts those after it, and tests that fetch a layer by
    // index depend on this order.
    int level = 1;
    auto* background = addLayer<TVeyLayerBackground>(slide, level++);
    background->BackgroundData->BackgroundType = btGradient;
    background->BackgroundData->GradientColor1 = 0x123456;
    // Settings go in first and UpdateTexture follows, so that the texture is made from the new
    // values. The layers below that have such a call keep the same order.
    background->UpdateTexture(SlideContainer.get(), true);
    auto* image = addLayer<TVeyLayerImage>(slide, level++);
    image->EffectsAndCropData->FileName = photo;
    image->EffectsAndCropData->ImageAngle = 90;
    image->GroupID = 3;
    image->UpdateTexture(SlideContainer.get(), true, true);
    auto* clipart = addLayer<TVeyLayerClipart>(slide, level++);
    // The numbers are OpenGL constants: GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP and
    // GL_UNSIGNED_BYTE, in the order in which the GIF test passes them by name.
    clipart->loadImage(photo, 0x2703, 0x2601, 0x2900, 0x1401, false);
    clipart->loadBackground(texture, 0x2703, 0x2601, 0x2900, 0x1401);
    auto* rectangle = addLayer<TVeyLayerRectangle>(slide, level++);
    rectangle->radius3 = 4;
    rectangle->BackgroundData->SingleColor = 0x00FF00;
    rectangle->UpdateTexture(SlideContainer.get(), true);
    addLayer<TVeyLayerTriangle>(slide, level++)->UpdateTexture(SlideContainer.get(), true);
    addLayer<TVeyLayerEllipse>(slide, level++)->UpdateTexture(SlideContainer.get(), true);
    addLayer<TVeyLayerStar>(slide, level++)->UpdateTexture(SlideContainer.get(), true);
    auto* shape = addLayer<TVeyLayerShape>(slide, level++);
    shape->BackgroundData->BackgroundType = btTexture;
    shape->BackgroundData->TextureFile = texture;
    shape->UpdateTexture(SlideContainer.get(), true);
    auto* text = addLayer<TVeyLayerText>(slide, level++);
    text->TextData->SetText(QStringLiteral("Hello"));
    text->UpdateTexture(SlideContainer.get(), true);
    auto* text3d = addLayer<TVeyLayer3DText>(slide, level++);
    text3d->fText = QStringLiteral("3D");
    text3d->fBold = true;
    text3d->fZ = 0.5f;
    text3d->UpdateTexture(SlideContainer.get(), true);
    auto* anim = addLayer<TVeyLayerAnimText>(slide, level++);
    anim->mText = QStringLiteral("Animated");
    anim->UpdateTexture(SlideContainer.get(), true);
    auto* v = addLayer<TVeyLayerVideo>(slide, level++);
    // The same clip file also feeds the video background and the video mask further down, so one
    // file has to be opened by three layers.
    ASSERT_TRUE(v->ReplaceVideo(video, false, true));
    v->UseAsClipart = true;
    auto* vb = addLayer<TVeyLayerVideoBackground>(slide, level++);
    ASSERT_TRUE(vb->ReplaceVideo(video, false, true));
    auto* g = addLayer<TVeyLayerGIF>(slide, level++);
    g->ReplaceGIF(gif, false, true);
    auto* vm = addLayer<TVeyLayerVideoMask>(slide, level++);
    ASSERT_TRUE(vm->ReplaceVideo(video, false, true));
    vm->mMaskInvert = false;

    auto* scene = new TSlide();
    SlideContainer->Add(scene, true);
    // Levels start again for the second slide, so its unique ids repeat those of the first slide.
    level = 1;
    addLayer<TLayerCamera>(scene, level++);
    auto* snow = addLayer<TVeyLayerSnow>(scene, level++);
    snow->loadImage(texture, 0x2703, 0x2601, 0x2900, 0x1401, false);
    snow->PresetName = QStringLiteral("Leaves");
    auto* particles = addLayer<TVeyLayerParticles>(scene, level++);
    particles->mParticlesNum = 77;
    particles->SpeedDispersion = 12;
    particles->loadImage(texture, 0x2703, 0x2601, 0x2900, 0x1401);
    ASSERT_TRUE(
        addLayer<TVeyLayerSunlight>(scene, level++)->ReplaceFileName(texture, SlideContainer.get(), true));
    auto* mask = addLayer<TVeyLayerMask>(scene, level++);
    mask->MaskData->FileName = photo;
    mask->UpdateTexture(SlideContainer.get(), true, true);
    // Index 1 is the key frame that addLayer put at 0.75. A scale of 2 there, against the
    // untouched one in key frame 0, gives this slide layer two different scales, which is what
    // UpdateBlurBordersMode looks at below.
    addLayer<TVeyLayerSlide>(scene, level++)->mKeyFrames[1]->KeyFrameValue[KeyFrameValueScaleX] = 2;
    auto* route = addLayer<TVeyLayerAnimPath>(scene, level++);
    route->SetPoints({TVector4{0, 0, 0, 0}, TVector4{0.5f, 0.25f, 0, 0}, TVector4{1, 1, 0, 0}});
    route->UpdateTexture(SlideContainer.get(), true, true);
    auto* living = addLayer<TVeyLayerAnimatedImage>(scene, level++);
    living->ReplaceTexture(photo, SlideContainer.get(), false, true);
    living->mAnimationSpeed = 3;
    // Geometry is built only now, when the settings, textures and key frames of both slides are in
    // place.
    for (TSlide* s : {slide, scene})
        for (TLayer* l : s->Layers())
            l->createGeometry(true);
    // As the reader leaves a slide layer (not in template editing).
    for (TLayer* l : scene->Layers())
        if (auto* slideLayer = dynamic_cast<TVeyLayerSlide*>(l)) slideLayer->UpdateBlurBordersMode();
}

// Gives each test a new global slide container and registered layer classes, while the fonts are
// loaded once for the whole suite. The tests do their drawing and loading inside runLayerScene,
// because textures need its GL context.
class ProjectReaderGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadVectorFonts(); }
    void SetUp() override {
        // The separator is shared by all project files, so it is fixed here; otherwise a number
        // such as 6.5 could be written differently from one machine to the next.
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        SlideContainer = std::make_unique<TSlideContainer>();
    }
    // Tests that fill the container and run to their end have already cleared it inside the scene,
    // so no textures are left to be freed here, after the scene has gone.
    void TearDown() override { SlideContainer.reset(); }
};

// Saves the show, reads it into new settings and track lists, and saves what was read. A stored
// value that the reader misses falls back to its default, and the second document then differs
// from the first.
TEST_F(ProjectReaderGL, EveryLayerClassSettingsAndTracksSurviveASaveAndARead) {
    wctest::TempDir dir;
    const QString first = dir.file(QStringLiteral("first.qvxp"));
    const QString second = dir.file(QStringLiteral("second.qvxp"));
    const QString music = dir.file(QStringLiteral("music.mp3"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // track only needs the file to exist; its cut and volume are set by hand below.
    QFile(music).open(QIODevice::WriteOnly);
    wctest::runLayerScene([&](wctest::LayerScene& s) {
        SlideContainer->SetAspect(5);
        buildShow(dir);
        // A fatal failure inside buildShow does not end this lambda by itself.
        if (HasFatalFailure()) return;
        TSlideShowSettings settings;
        settings.DefaultTimeLength = 6.5f;
        settings.BackgroundDataTransEnabled = true;
        settings.DefaultBackgroundDataTrans->SingleColor = 0x336699;
        TTrackList tracks, records;
        auto track = std::make_unique<TMusicTrack>(&tracks);
        track->FileName = music;
        track->CutEnd = 4000;
        track->VolumeMapControl.AddPoint(TVolumePoint{250, 40}, false);
        tracks.AddTrack(std::move(track), true);
        tracks.FadersStart = 1500;
        records.Volume = 80;
        // This is a global that keeps its value between tests, so it has to be set before the
        // save.
        CurrentProjectFolder = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(SaveSlideShowToFile(0, first, &tracks, &records, &settings, false, false, nullptr,
                                        nullptr, false, false, false, false));
        // Taken before the read, which replaces the container's slides. It is 15 for the first
        // slide.
        const int layers = SlideContainer->GetItems(0)->Count();

        // A different aspect before the read, so that the one in the second document has to come
        // from the file and not from what buildShow's container still held.
        SlideContainer->SetAspect(2);
        SlideContainer->SlideIdCounter = 0;
        TSlideShowSettings readSettings;
        TTrackList readTracks, readRecords;
        ASSERT_TRUE(LoadSlideShowFromFile(first, SlideContainer.get(), &readTracks, &readRecords,
                                          &readSettings, false, false, false, nullptr, false));
        // Two and not four: reading replaces the slides that were there, although nothing cleared
        // them first.
        ASSERT_EQ(SlideContainer->Count(), 2);
        TSlide* slide = SlideContainer->GetItems(0);
        ASSERT_EQ(slide->Count(), layers);
        // Textures are registered again and the geometry is built.
        for (TLayer* l : slide->Layers()) {
            if (dynamic_cast<TVeyLayerImage*>(l) || dynamic_cast<TVeyLayerVideo*>(l)) {
                EXPECT_TRUE(static_cast<TLayerImage*>(l)->mTextureId.valid()) << l->UserName.toStdString();
            }
        }
        EXPECT_EQ(readTracks.Count(), 1);
        ASSERT_TRUE(SaveSlideShowToFile(0, second, &readTracks, &readRecords, &readSettings, false, false,
                                        nullptr, nullptr, false, false, false, false));
        // Names the place of the first difference, which makes a failure readable. The check of
        // the whole text after it also covers what the walk over names and texts does not compare.
        EXPECT_EQ(firstDifference(first, second), QString());
        // Compared inside EXPECT_TRUE so that a failure does not print both documents in full.
        EXPECT_TRUE(documentText(second) == documentText(first));
        // The layers go before the scene's texture groups do.
        SlideContainer->Clear();
        (void)s;
    });
}

// A user's project in a folder of its own, its media on a drive that can be
// unplugged (its folder moved away) and plugged in again.
struct TUnpluggableDrive {
    // Two folders, so the project files stay within reach while the media folder is moved away.
    wctest::TempDir docs, drive;
    // Unlike the track lists, this object is not replaced by read(): the project is read into the
    // settings already used for the save.
    TSlideShowSettings settings;
    // Read into fresh lists, as a project opened anew: their tracks are
    // numbered from one again.
    std::unique_ptr<TTrackList> tracks = std::make_unique<TTrackList>(),
                                records = std::make_unique<TTrackList>();
    QString document(const char* name) const { return docs.file(QLatin1String(name)); }
    bool save(const QString& file) {
        CurrentProjectFolder = docs.path() + QLatin1Char('/');
        return SaveSlideShowToFile(0, file, tracks.get(), records.get(), &settings, false, false, nullptr,
                                   nullptr, false, false, false, false);
    }
    bool read(const QString& file) {
        SlideContainer->SlideIdCounter = 0;
        // The old lists and their tracks are destroyed here, so pointers to them taken before a
        // read are no longer valid after it.
        tracks = std::make_unique<TTrackList>();
        records = std::make_unique<TTrackList>();
        return LoadSlideShowFromFile(file, SlideContainer.get(), tracks.get(), records.get(), &settings,
                                     false, false, false, nullptr, false);
    }
    // A sibling of the media folder, so unplugging is a plain rename and the files themselves are
    // untouched.
    QString away() const { return drive.path() + QStringLiteral(".away"); }
    bool unplug() const { return QDir().rename(drive.path(), away()); }
    bool plugIn() const { return QDir().rename(away(), drive.path()); }
};

// A user's media on a drive that is unplugged when the project opens: the
// names stay, a save writes them back, and with the drive back the second
// save is the first one again.
TEST_F(ProjectReaderGL, MediaOnAnUnpluggedDriveKeepTheirNamesThroughASave) {
    TUnpluggableDrive d;
    // The first is saved with the drive present, the second while it is away, and the third after
    // the second has been read with the drive back.
    const QString first = d.document("first.qvxp"), second = d.document("second.qvxp"),
                  third = d.document("third.qvxp");
    wctest::runLayerScene([&](wctest::LayerScene& s) {
        buildShow(d.drive);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(d.save(first));
        ASSERT_TRUE(d.unplug());
        // The result is kept and asserted only after plugIn(), since an assertion failing here
        // would leave the lambda with the folder still moved away. If the read fails, the save is
        // not tried.
        const bool opened = d.read(first) && d.save(second);
        // Meanwhile the slide still draws: the missing pictures hold up no frame.
        const bool drawnWithoutThem = opened && s.drawn(SlideContainer->GetItems(0)->Layers(), 0, 1, 0, 5);
        ASSERT_TRUE(d.plugIn());
        ASSERT_TRUE(opened);
        EXPECT_TRUE(drawnWithoutThem);
        const QString photoFile = d.drive.file(QStringLiteral("photo.png"));
        // The document stores paths with backslashes, so /media/photo.png is looked for as
        // \media\photo.png. The copy is needed because replace() changes the string it is called
        // on.
        EXPECT_TRUE(
            documentText(second).contains(QString(photoFile).replace(QLatin1Char('/'), QLatin1Char('\\'))));
        ASSERT_TRUE(d.read(second));
        // Index 1 is the image layer, the second one buildShow adds; index 0 is the background.
        const auto* photo = dynamic_cast<TVeyLayerImage*>(SlideContainer->GetItems(0)->GetItems(1));
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->EffectsAndCropData->FileName, photoFile);
        // The name alone would not prove that the picture was loaded again once the drive was
        // back.
        EXPECT_TRUE(photo->mTextureId.valid());
        ASSERT_TRUE(d.save(third));
        EXPECT_EQ(firstDifference(first, third), QString());
        SlideContainer->Clear();
    });
}

// The rest of a user's media on that drive: the project's music and voice
// recordings, a slide's own track, a photo background, a text's fill texture
// and the default background's photo. Each
// name comes through a save made while the drive is away, and with the drive
// back the document is the first one again.
TEST_F(ProjectReaderGL, BackgroundsTextTexturesAndSlideSoundOnAnUnpluggedDriveKeepTheirNames) {
    TUnpluggableDrive d;
    const QString photo = picture(d.drive, QStringLiteral("beach.png"), Qt::yellow);
    const QString fill = picture(d.drive, QStringLiteral("fill.png"), Qt::blue);
    const QString voice = d.drive.file(QStringLiteral("voice.mp3"));
    // An empty file is enough, because only its name and the track's own numbers are checked. It
    // serves as the slide's track and as the track of both lists.
    ASSERT_TRUE(QFile(voice).open(QIODevice::WriteOnly));
    const QString first = d.document("first.qvxp"), second = d.document("second.qvxp"),
                  third = d.document("third.qvxp");
    wctest::runLayerScene([&](wctest::LayerScene&) {
        SlideContainer->Clear();
        SlideContainer->SlideIdCounter = 0;
        auto* slide = new TSlide();
        SlideContainer->Add(slide, true);
        auto* background = addLayer<TVeyLayerBackground>(slide, 1);
        background->BackgroundData->BackgroundType = btPhoto;
        background->BackgroundData->PhotoFile = photo;
        background->UpdateTexture(SlideContainer.get(), true);
        auto* text = addLayer<TVeyLayerText>(slide, 2);
        text->TextData->SetText(QStringLiteral("Hello"));
        text->TextData->SetFillTextureName(fill);
        text->UpdateTexture(SlideContainer.get(), true);
        // This track belongs to the slide and to no list, hence the null list.
        slide->AudioParams->SlideTrack = std::make_unique<TMusicTrack>(nullptr);
        slide->AudioParams->SlideTrack->FileName = voice;
        d.settings.DefaultBackgroundData->BackgroundType = btPhoto;
        d.settings.DefaultBackgroundData->PhotoFile = photo;
        for (TTrackList* list : {d.tracks.get(), d.records.get()}) {
            auto track = std::make_unique<TMusicTrack>(list);
            track->FileName = voice;
            // Length and cut are set by hand, as the empty file has no sound to measure. The cut
            // at 4000 lies inside the 9000, and it must come back as 4000 even though the file was
            // out of reach.
            track->Duration = 9000;
            track->CutEnd = 4000;
            list->AddTrack(std::move(track), true);
        }
        ASSERT_TRUE(d.save(first));
        ASSERT_TRUE(d.unplug());
        const bool opened = d.read(first) && d.save(second);
        ASSERT_TRUE(d.plugIn());
        ASSERT_TRUE(opened);
        // Here even the document saved without the drive has to equal the first one, not just the
        // one saved after its return.
        EXPECT_EQ(firstDifference(first, second), QString());
        // Reads the file that was written while the drive was away, so the names checked below
        // have passed through that save.
        ASSERT_TRUE(d.read(second));
        for (TTrackList* list : {d.tracks.get(), d.records.get()}) {
            ASSERT_EQ(list->Count(), 1);
            EXPECT_EQ(list->GetTrack(0)->FileName, voice);
            EXPECT_EQ(list->GetTrack(0)->CutEnd, 4000);
        }
        EXPECT_EQ(d.settings.DefaultBackgroundData->PhotoFile, photo);
        ASSERT_EQ(SlideContainer->Count(), 1);
        TSlide* back = SlideContainer->GetItems(0);
        ASSERT_TRUE(back->AudioParams->SlideTrack);
        EXPECT_EQ(back->AudioParams->SlideTrack->FileName, voice);
        const auto* shown = dynamic_cast<TVeyLayerBackground*>(back->GetItems(0));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->BackgroundData->PhotoFile, photo);
        const auto* written = dynamic_cast<TVeyLayerText*>(back->GetItems(1));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->TextData->FillTextureName(), fill);
        ASSERT_TRUE(d.save(third));
        EXPECT_EQ(firstDifference(first, third), QString());
        SlideContainer->Clear();
    });
}

// A 3-D text whose text is empty or only blanks has nothing to show: it is
// left out when the project is read, and the slide's other layers stay.
TEST_F(ProjectReaderGL, ThreeDTextsWithoutTextAreLeftOut) {
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("texts.qvxp"));
    wctest::runLayerScene([&](wctest::LayerScene& s) {
        // The test adds to a slide already in the container and relies on it having no layers of
        // its own, as the final list of names shows.
        TSlide* slide = SlideContainer->GetItems(0);
        int level = 1;
        for (const QString& text : {QStringLiteral("3D"), QString(), QStringLiteral("  ")}) {
            auto* layer = addLayer<TVeyLayer3DText>(slide, level++);
            layer->fText = text;
            // The blanks case becomes "[  ]" and the empty one "empty", so a layer that was
            // wrongly kept can be told from the failure message.
            layer->UserName = text.isEmpty() ? QStringLiteral("empty") : QStringLiteral("[%1]").arg(text);
        }
        TSlideShowSettings settings;
        TTrackList tracks, records;
        ASSERT_TRUE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                        false, false, false, false));
        ASSERT_TRUE(LoadSlideShowFromFile(file, SlideContainer.get(), &tracks, &records, &settings, false,
                                          false, false, nullptr, false));
        QStringList names;
        for (TLayer* l : SlideContainer->GetItems(0)->Layers())
            names << l->UserName;
        EXPECT_EQ(names, QStringList({QStringLiteral("[3D]")}));
        SlideContainer->Clear();
        (void)s;
    });
}

// The transition editor's placeholders of the outgoing and incoming slide
// in a program folder of the test's own (the shaders are the built ones).
class TPlaceholderProgramFolder {
public:
    // The real folder is remembered first, and the new one is set only when its content is
    // complete. mkpath also creates Resources, which must exist before the shader link can be
    // placed in it.
    TPlaceholderProgramFolder() : mOld(ProgramFolder()) {
        QDir().mkpath(mDir.file(QStringLiteral("Resources/Wipecrafter")));
        QFile::link(mOld + QStringLiteral("Resources/Shaders"),
                    mDir.file(QStringLiteral("Resources/Shaders")));
        // A is red and B is green; the pixel checks of the transition test rely on these two
        // colours.
        for (const auto& [name, colour] : {std::pair{"A.png", Qt::red}, std::pair{"B.png", Qt::green}}) {
            QImage picture(16, 16, QImage::Format_RGB32);
            picture.fill(colour);
            picture.save(mDir.file(QStringLiteral("Resources/Wipecrafter/") + QLatin1String(name)));
        }
        SetProgramFolder(mDir.path());
    }
    // Also runs when a test returns early. The body is executed before mDir is destroyed, so the
    // program folder never points at a removed directory.
    ~TPlaceholderProgramFolder() { SetProgramFolder(mOld); }

private:
    QString mOld;
    wctest::TempDir mDir;
};

TEST_F(ProjectReaderGL, TransitionTemplateOpensForEditingAndShowsItsPlaceholders) {
    // Declared before the scene is run, so the placeholder pictures are there whenever slide
    // layers are loaded or drawn.
    TPlaceholderProgramFolder program;
    wctest::TempDir dir;
    const QString file = dir.file(QStringLiteral("Template.tmpfs"));
    wctest::runLayerScene([&](wctest::LayerScene& s) {
        {
            // A transition: the incoming slide B behind, the outgoing slide A
            // shrunk to half in front of it.
            TSlide transition;
            auto b = std::make_unique<TVeyLayerSlide>();
            b->mCurrentSlide = false;
            b->renderLevel = 1;
            transition.Add(std::move(b));
            auto a = std::make_unique<TVeyLayerSlide>();
            a->renderLevel = 2;
            a->blur = false;
            a->SetKeyFrameValue(KeyFrameValueScaleX, 0.5);
            a->SetKeyFrameValue(KeyFrameValueScaleY, 0.5);
            // The second key frame copies the first and then changes only the X scale, from 0.5 to
            // 2. That is enough to make blur turn on wherever it is worked out anew.
            a->mKeyFrames.Add(std::make_unique<TKeyFrame>());
            a->mKeyFrames[1]->KeyFrameValue = a->mKeyFrames[0]->KeyFrameValue;
            a->mKeyFrames[1]->KeyFrameValue[KeyFrameValueScaleX] = 2;
            transition.Add(std::move(a));
            // Written without a show around it: a root element with the one slide in it. The block
            // ends before the file is read, so the writer's objects are gone by then.
            TProjectFile pf;
            pf.SetFileName(file);
            pf.OpenFile(false);
            TElementDocXML* root = pf.AddElementXML(kTemplateRoot);
            SaveSlideToXML(0, &transition, &pf, root, false, false, nullptr, nullptr, false, false, false,
                           false);
            pf.FlushXML();
        }
        // The two loads of this file differ only in the seventh argument: true here for editing,
        // false for the slide loaded as it is played.
        TSlide slide;
        ASSERT_TRUE(
            LoadSlideTemplateFile(SlideContainer.get(), &slide, file, false, false, true, true, false));
        ASSERT_EQ(slide.Count(), 2);
        const auto* a = dynamic_cast<TVeyLayerSlide*>(slide.GetItems(1));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->mCurrentSlide);
        // Template editing keeps the slide layers' borders as stored: two key
        // frames of different scale would blur them otherwise.
        EXPECT_FALSE(a->blur);
        TSlide played;
        ASSERT_TRUE(
            LoadSlideTemplateFile(SlideContainer.get(), &played, file, false, false, true, false, false));
        // The stored value was false, so true shows that it was worked out again from the scales
        // 0.5 and 2.
        EXPECT_TRUE(played.GetItems(1)->blur);
        s.release(played.Layers());
        for (int i = 0; i < 5; ++i)
            s.frame(slide, 1, 0, 0, 5);
        // A at half size around the centre covers 0.25 to 0.75 of the screen. The point at 0.5 is
        // therefore A's red, and the one at 0.05 lies outside it and shows B's green.
        EXPECT_TRUE(wctest::nearRgba(wctest::screenPixel(s.gl(), 0.5, 0.5), wctest::Rgba{255, 0, 0, 255}, 8));
        EXPECT_TRUE(
            wctest::nearRgba(wctest::screenPixel(s.gl(), 0.05, 0.05), wctest::Rgba{0, 255, 0, 255}, 8));
        // Releases the layers while the scene still exists; the slide itself is destroyed only
        // when the lambda ends.
        s.release(slide.Layers());
    });
}

} // namespace
