// The project writer: a whole show against a committed golden document, the
// collect, export and template modes through the writer, auto-crop of
// placeholder photos, previews, and the save through a temporary file that
// never costs the old project.
#include "ProjectWriter.h"

#include "BackgroundData.h"
#include "DocumentFormat.h"
#include "DocumentTestSupport.h"
#include "LayerAnimatedImage.h"
#include "LayerCamera.h"
#include "LayerMask.h"
#include "LayerParticles.h"
#include "LayerSnow.h"
#include "LayerText.h"
#include "MediaPaths.h"
#include "SceneState.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"
#include "TimeLineModel.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using doctest::Dump;
using doctest::TTestPhotoLayer;

namespace {

// Runs the project writer end to end: a test fills the global SlideContainer and the fixture's
// tracks and settings, saves them to a temporary folder, then reopens the written document and
// looks values up by element path. Most tests go through saveAndRead; the failed-save test calls
// SaveSlideShowToFile itself, because it expects refusals and watches the files around the target.
// The writer takes the slides from the global container rather than from an argument, so a test
// must build its slides before it saves. SetUp installs that container and the global texture
// groups, and TearDown removes them again.
constexpr uint32_t kLinear = 0x2601, kClampToEdge = 0x812F, kUnsignedByte = 0x1401;

class ProjectWriter : public ::testing::Test {
protected:
    void SetUp() override {
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        doctest::RegisterTestLayerClasses();
        // The globals point at members of the fixture, so TearDown has to null them before the
        // fixture is destroyed.
        for (int i = 0; i < 2; ++i) {
            groups[size_t(i)].mMaxTextureSize = 4096;
            groups[size_t(i)].mThisGpuNum = i;
            TextureContainerGroups[size_t(i)] = &groups[size_t(i)];
        }
        SlideContainer = std::make_unique<TSlideContainer>();
        // Without this the empty slide would be Slide0 in the document, and the first addSlide
        // would get ID 2, shifting the element paths the tests look up.
        SlideContainer->Clear(); // made with one empty slide
        CurrentProjectFolder.clear();
    }
    void TearDown() override {
        // The slides and their layers are destroyed while the texture groups are still registered,
        // so whatever they release on the way can still reach its group.
        SlideContainer.reset();
        TextureContainerGroups = {nullptr, nullptr};
    }
    // The container takes ownership through release(), so the raw pointer is fetched first. The ID
    // is counted before the slide is added and therefore starts at 1, while the document numbers
    // its slides from 0.
    TSlide* addSlide() {
        auto slide = std::make_unique<TSlide>();
        TSlide* raw = slide.get();
        slide->ID = SlideContainer->Count() + 1;
        SlideContainer->Add(slide.release(), false);
        return raw;
    }
    // The slide owns the layer; the returned pointer lasts until the slide deletes it. Callers
    // pass rising levels in the order they add, so the first layer added is Layer0 in the
    // document. The id is given by hand to keep the saved text the same from run to run.
    template <typename T> T* addLayer(TSlide* slide, int level, uint32_t uniqueId) {
        auto layer = std::make_unique<T>();
        layer->renderLevel = level;
        layer->SetUniqueId(uniqueId);
        T* raw = layer.get();
        slide->Add(std::move(layer));
        return raw;
    }
    // Writes a real image whose format follows from the suffix of the name. A name with a
    // subfolder needs that folder to exist already, since QImage::save does not create it.
    QString picture(const QString& name, int w = 8, int h = 6) const {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = media.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The photo is described twice, once in Photo and once in the texture loaded from its
    // serialised form, and the tests check that the writer renames both. The id comes from the
    // level, 5002 for level 2, so two photos on one slide need different levels.
    TTestPhotoLayer* addPhoto(TSlide* slide, const QString& file, int level) {
        auto* layer = addLayer<TTestPhotoLayer>(slide, level, 5000u + uint32_t(level));
        layer->Photo.FileName = file;
        EXPECT_TRUE(layer->loadImage(layer->Photo.SaveToString(), kLinear, kLinear, kClampToEdge,
                                     kUnsignedByte, false));
        return layer;
    }
    // Saves with the given mode into a fresh file and reads the document back.
    TElementDocXML* saveAndRead(bool exportMedia, QStringList* sources, QStringList* names,
                                bool asTemplate = false, bool autoCrop = false, bool preview = false) {
        const QString file = out.file(QStringLiteral("show.qvxp"));
        // Null lists ask for a plain save; with lists the writer collects the media and renames
        // it. A failed save is reported but does not stop the helper, so callers that go on to use
        // the root directly check it first.
        EXPECT_TRUE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, exportMedia, sources,
                                        names, preview, asTemplate, autoCrop, false));
        read.SetFileName(file);
        read.OpenFile(true);
        return read.GetRoot();
    }
    // Takes the first child of each name along a path such as Slide0/Layer1. Once a step finds
    // nothing the result stays null, so a wrong path ends in a failed expectation and not in a
    // crash.
    static TElementDocXML* child(TElementDocXML* e, const QString& path) {
        for (const QString& name : path.split(QLatin1Char('/')))
            e = e ? NthChildCI(e, name, 0) : nullptr;
        return e;
    }
    // The marker keeps an absent element apart from one that is present but empty, and it shows up
    // readably in the failure message.
    static QString text(TElementDocXML* e, const QString& path) {
        TElementDocXML* c = child(e, path);
        return c ? c->Text() : QStringLiteral("<missing>");
    }

    std::array<TTextureContainerGroup, 2> groups;
    doctest::ScopedProgramFolder program;
    wctest::TempDir media, out;
    TTrackList tracks, records;
    TSlideShowSettings settings;
    // Holds the reopened document. The element pointers the tests use lead into it, so it has to
    // outlive saveAndRead.
    TProjectFile read;
};

// A file that cannot be opened gives the same empty result as an empty file, so compare against
// content that is known not to be empty.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system files are listed too, so a leftover temporary file is noticed even under a dot
// name. Sorting by name makes the list comparable.
QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST_F(ProjectWriter, GoldenDocumentOfAShow) {
    SlideContainer->SetAspect(3);
    SlideContainer->ActiveTemplateShow = QStringLiteral("Wedding");
    // Larger than 4294967295, so the value is lost if the counter passes through 32 bits anywhere
    // on its way to the document.
    SlideContainer->ActiveTemplateShowTimeCounter = 5000000000LL;
    settings.DefaultTimeLength = 2.5f;
    settings.DefaultBackgroundData->SingleColor = 0x00FF00;

    TSlide* s0 = addSlide();
    s0->mTimeLength = 6.5;
    s0->mAnimation = saWave2Version3;
    s0->mTransitionSlidePath = QStringLiteral("/t/slide.tmpfs");
    s0->mTransitionSlide = std::make_unique<TSlide>();
    // A transition slide inside a transition slide makes the writer recurse twice; the nested
    // element path is asserted below.
    s0->mTransitionSlide->mTransitionSlide = std::make_unique<TSlide>();
    TBackgroundData fill;
    fill.SingleColor = 0x336699;
    // The largest 32-bit id. Written through a signed type it would come out as -1, while the
    // document must hold 4294967295; the alias below tests the same.
    auto* image = addLayer<TLayerImage>(s0, 1, 4294967295u);
    // The layer is loaded from a plain colour fill, so no temporary picture path gets into the
    // golden text.
    ASSERT_TRUE(image->loadImage(fill.SaveToString(), kLinear, kLinear, kClampToEdge, kUnsignedByte, false));
    image->alias = 0xFFFFFFFFu;
    image->mColor = TVector3{1, 0.5f, 0};
    // Non-Latin letters, angle brackets, an ampersand and quotes have to survive the escaping and
    // the encoding of the document.
    image->UserName = QStringLiteral("Фото <1> & \"2\"");
    image->GroupID = 7;
    // Two frames are added but three are filled in below, because a new layer already has one.
    image->mKeyFrames.Add(std::make_unique<TKeyFrame>());
    image->mKeyFrames.Add(std::make_unique<TKeyFrame>());
    for (int j = 0; j < 3; ++j) {
        TKeyFrame& k = *image->mKeyFrames.GetItems(j);
        k.time = j * 0.5;
        k.KeyFrameValue[KeyFrameValueTranslateX] = j - 1.25;
        k.KeyFrameValue[KeyFrameValueShadowColorX] = 1;
        k.KeyFrameValue[KeyFrameValueShadowColorY] = 0.5;
        k.KeyFrameValue[KeyFrameValueShadowColorW] = 1;
        // The flag is set on the third frame alone, yet the document is expected to hold three
        // FNPos elements, as many as there are frames.
        k.IsFoundNewPosition = j == 2;
        k.NewPosition = TFloatRect{0.25f * float(j), 0, 1, 1};
    }
    addLayer<TLayerCamera>(s0, 2, 11u);

    TSlide* s1 = addSlide();
    auto* text3d = addLayer<TLayerText>(s1, 1, 21u);
    text3d->fText = QStringLiteral("Hello");
    text3d->fFont = QStringLiteral("Serif");
    addLayer<TLayerParticles>(s1, 2, 22u)->mMaskPath = QStringLiteral("/masks/m.png");
    addLayer<TLayerSnow>(s1, 3, 23u);

    TSlide* s2 = addSlide();
    addLayer<TLayerVideoMask>(s2, 1, 31u)->mMaskInvert = true;
    addLayer<TLayerAnimatedImage>(s2, 2, 32u);

    auto track = std::make_unique<TMusicTrack>(&tracks);
    track->FileName = QStringLiteral("/music/song.mp3");
    track->Title = QStringLiteral("Song");
    track->Duration = 180000;
    track->CutBegin = 1000;
    track->CutEnd = 170000;
    track->VolumeMapControl.AddPoint(TVolumePoint{0, 100}, false);
    track->VolumeMapControl.AddPoint(TVolumePoint{60000, 40}, false);
    tracks.AddTrack(std::move(track), true);

    TElementDocXML* root = saveAndRead(false, nullptr, nullptr);
    ASSERT_TRUE(root);
    // The facts that matter most, asserted apart from the golden text.
    EXPECT_EQ(text(root, QStringLiteral("Settings/SlideCount")), QStringLiteral("3"));
    EXPECT_EQ(text(root, QStringLiteral("Settings/DefTime")), QStringLiteral("2.5"));
    TElementDocXML* layer0 = child(root, QStringLiteral("Slide0/Layer0"));
    EXPECT_EQ(text(layer0, QStringLiteral("UniqueId")), QStringLiteral("4294967295"));
    EXPECT_EQ(text(layer0, QStringLiteral("Alias")), QStringLiteral("4294967295"));
    // Red is the low byte here: 1 gives 255, 0.5 gives 127.5 rounded up to 128, and 255 + 128 *
    // 256 = 33023.
    EXPECT_EQ(text(layer0, QStringLiteral("Color")), QStringLiteral("33023"));
    EXPECT_EQ(text(layer0, QStringLiteral("Ref")), QStringLiteral("0"));
    EXPECT_EQ(text(layer0, QStringLiteral("Visible")), QStringLiteral("-1"));
    EXPECT_EQ(layer0->ElementsByName(QStringLiteral("FNPos")).size(), 3u);
    // The shadow colour is packed the other way round from Color, with opacity in the top byte,
    // then red, green and blue: FF, FF, 80, 00. The blue component was never set and comes out as
    // 0.
    EXPECT_EQ(text(layer0, QStringLiteral("KeyFrame0/shCol")), QString::number(0xFFFF8000u));
    EXPECT_TRUE(child(root, QStringLiteral("Slide0/TransitionSlide/TransitionSlide")));
    EXPECT_EQ(text(root, QStringLiteral("Slide1/Layer2/Class")), QStringLiteral("TLayerSnow"));
    EXPECT_FALSE(child(root, QStringLiteral("Slide2/Layer1/Bkgnd")));
    // Slashes are turned into backslashes in the stored path, even in a plain save that collects
    // nothing.
    EXPECT_EQ(text(root, QStringLiteral("Tracks/Track0/FN")), QStringLiteral("\\music\\song.mp3"));
    // An empty track list is still written, with its count and its default volume.
    EXPECT_EQ(text(root, QStringLiteral("Records/TrackCount")), QStringLiteral("0"));
    EXPECT_EQ(text(root, QStringLiteral("Records/Vol")), QStringLiteral("100"));

    const QString golden = wctest::dataDir() + QStringLiteral("/document/ProjectWriterGolden.txt");
    const QString dump = Dump(root);
    // Setting the variable rewrites the golden document under the source folder. The comparison
    // after it still runs, and it reads the file under the data folder.
    if (qEnvironmentVariableIsSet("WC_UPDATE_GOLDEN")) {
        QFile f(wctest::sourceDir() + QStringLiteral("/tests/dataset/document/ProjectWriterGolden.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dump.toUtf8());
    }
    EXPECT_EQ(dump, QString::fromUtf8(FileBytes(golden)));
}

TEST_F(ProjectWriter, CollectModeNamesMediaByIndex) {
    const QString a = picture(QStringLiteral("a.jpg"));
    const QString b = picture(QStringLiteral("b.png"));
    TSlide* s = addSlide();
    addPhoto(s, a, 1);
    addPhoto(s, b, 2);
    addPhoto(s, a, 3);
    // The stale entry shows that the writer clears the list it is given and does not append to it.
    QStringList sources{QStringLiteral("left over")}, names;
    TElementDocXML* root = saveAndRead(false, &sources, &names);
    // The two lists run in parallel: sources[i] is the file to copy and names[i] its new name, the
    // index plus the old suffix. The third photo repeats a.jpg, so it adds no entry and shares
    // 0.jpg.
    EXPECT_EQ(sources, (QStringList{a, b}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("0.jpg"), QStringLiteral("1.png")}));
    const char* expected[] = {"0.jpg", "1.png", "0.jpg"};
    for (int i = 0; i < 3; ++i) {
        TElementDocXML* layer = child(root, QStringLiteral("Slide0/Layer%1").arg(i));
        EXPECT_EQ(text(layer, QStringLiteral("EffectsCropData/FN")), QString::fromLatin1(expected[i]));
        // The rendered crop file never travels with collected media.
        EXPECT_FALSE(child(layer, QStringLiteral("EffectsCropData/CFN")));
        // The texture string carries its own copy of the file name. If it kept the old one, the
        // layer would still refer to the picture outside the collected media.
        TEffectsAndCropData inTexture;
        ASSERT_TRUE(inTexture.LoadFromString(text(layer, QStringLiteral("Texture"))));
        EXPECT_EQ(inTexture.FileName, QString::fromLatin1(expected[i]));
    }
}

TEST_F(ProjectWriter, ExportModeSortsTracksAndPhotosIntoFolders) {
    TSlide* s = addSlide();
    addPhoto(s, picture(QStringLiteral("photo.jpg")), 1);
    QDir().mkpath(media.file(QStringLiteral("other")));
    // Same file name in another folder. Both photos land in Images, so the second must be renamed
    // to photo (2).jpg or it would overwrite the first.
    addPhoto(s, picture(QStringLiteral("other/photo.jpg")), 2);
    const QString song = media.file(QStringLiteral("song.mp3"));
    ASSERT_TRUE(wctest::writeFileBytes(song, "ID3"));
    auto track = std::make_unique<TMusicTrack>(&tracks);
    track->FileName = song;
    tracks.AddTrack(std::move(track), true);
    QStringList sources, names;
    TElementDocXML* root = saveAndRead(true, &sources, &names);
    EXPECT_EQ(text(root, QStringLiteral("Slide0/Layer0/EffectsCropData/FN")),
              QStringLiteral("Images\\photo.jpg"));
    EXPECT_EQ(text(root, QStringLiteral("Slide0/Layer1/EffectsCropData/FN")),
              QStringLiteral("Images\\photo (2).jpg"));
    EXPECT_EQ(text(root, QStringLiteral("Tracks/Track0/FN")), QStringLiteral("Audio\\song.mp3"));
    // Two photos and one song: tracks and pictures are collected into the same list.
    EXPECT_EQ(sources.size(), 3);
}

TEST_F(ProjectWriter, TemplateModeMakesPlaceholdersAndAutoCrops) {
    // The placeholder is created in the scoped program folder, and the document is expected to
    // name it relative to that folder.
    program.make(QStringLiteral("Resources/gray_image_pictavio_pro.jpg"));
    TSlide* s = addSlide();
    TTestPhotoLayer* user = addPhoto(s, picture(QStringLiteral("beach.jpg"), 1600, 1200), 1);
    user->mWidth = 1600;
    user->mHeight = 1200;
    TTestPhotoLayer* fixed = addPhoto(s, picture(QStringLiteral("x.png")), 2);
    fixed->GroupID = 4;
    // The picture itself is 8 x 6, a proportion of about 1.33. Auto-crop must leave a proportion
    // that is already set, so 0.5 has to survive the save.
    fixed->Photo.ImageProportions = 0.5f;
    QStringList sources, names;
    TElementDocXML* root = saveAndRead(false, &sources, &names, true, true);
    TElementDocXML* layer0 = child(root, QStringLiteral("Slide0/Layer0"));
    // The user's photo became placeholder 6 (4 is the highest, 5 is skipped).
    EXPECT_EQ(text(layer0, QStringLiteral("GroupID")), QStringLiteral("6"));
    EXPECT_EQ(text(layer0, QStringLiteral("EffectsCropData/FN")),
              QStringLiteral("\\Resources\\gray_image_pictavio_pro.jpg"));
    TEffectsAndCropData inTexture;
    ASSERT_TRUE(inTexture.LoadFromString(text(layer0, QStringLiteral("Texture"))));
    EXPECT_EQ(inTexture.FileName, QStringLiteral("\\Resources\\gray_image_pictavio_pro.jpg"));
    // 1600 x 1200 gives the proportion in single precision, kept by the layer.
    EXPECT_EQ(user->Photo.ImageProportions, 1.3333334f);
    // The stored number is read as a double and narrowed to float, because 1.3333334f widened to
    // double differs from 4/3 in double precision.
    EXPECT_EQ(
        float(read.ReadDouble(child(layer0, QStringLiteral("EffectsCropData")), QStringLiteral("PP"), 0)),
        1.3333334f);
    EXPECT_EQ(fixed->Photo.ImageProportions, 0.5f);
    // Both photos became the shipped placeholder: nothing is collected.
    EXPECT_TRUE(sources.isEmpty()) << sources.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ProjectWriter, OnlyTheOuterSlideCarriesItsPreview) {
    TSlide* s = addSlide();
    s->PreviewBitmap32 = std::make_unique<TBitmap32>();
    s->PreviewBitmap32->SetSize(4, 4);
    s->mTransitionSlide = std::make_unique<TSlide>();
    // The inner slide has a bitmap as well, so the missing Preview element below is the writer's
    // choice and not a lack of data.
    s->mTransitionSlide->PreviewBitmap32 = std::make_unique<TBitmap32>();
    s->mTransitionSlide->PreviewBitmap32->SetSize(4, 4);
    TElementDocXML* root = saveAndRead(false, nullptr, nullptr, false, false, true);
    TElementDocXML* preview = child(root, QStringLiteral("Slide0/Preview"));
    ASSERT_TRUE(preview);
    QBuffer png;
    png.open(QIODevice::ReadWrite);
    // A PNG signature alone takes 8 bytes, so a longer stream means that something follows it.
    EXPECT_GT(read.ReadStream(child(root, QStringLiteral("Slide0")), QStringLiteral("Preview"), &png), 8);
    EXPECT_TRUE(png.data().startsWith("\x89PNG"));
    EXPECT_FALSE(child(root, QStringLiteral("Slide0/TransitionSlide/Preview")));
}

TEST_F(ProjectWriter, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const QString file = out.file(QStringLiteral("show.qvxp"));
    // The obvious temporary name is already taken by a foreign file, which must keep its content
    // through both the failed and the successful save.
    const QString oldTemp = out.file(QStringLiteral("show.qvxp.tmp"));
    ASSERT_TRUE(wctest::writeFileBytes(file, "the old project"));
    ASSERT_TRUE(wctest::writeFileBytes(oldTemp, "someone else's"));
    // Only the owner may read and write the old file. A replacement created with default
    // permissions could be readable by others, which the check after the second save would catch.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    TSlide* s = addSlide();
    addLayer<TLayerImage>(s, 1, 41u);
    // The failing layer comes after a good one, so the save breaks with part of the slide already
    // handled.
    addLayer<doctest::TTestFailingLayer>(s, 2, 42u);
    EXPECT_FALSE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                     false, false, false, false));
    EXPECT_EQ(FileBytes(file), QByteArray("the old project"));
    EXPECT_EQ(FileBytes(oldTemp), QByteArray("someone else's"));
    // The exact list matters: a temporary file left behind under any other name would appear as a
    // third entry.
    EXPECT_EQ(FolderEntries(out.path()),
              (QStringList{QStringLiteral("show.qvxp"), QStringLiteral("show.qvxp.tmp")}));

    // Without the failing layer the save replaces the file, keeps its
    // permissions and still leaves the other temporary file alone.
    s->DeleteLayer(1);
    ASSERT_TRUE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                    false, false, false, false));
    EXPECT_EQ(FolderEntries(out.path()),
              (QStringList{QStringLiteral("show.qvxp"), QStringLiteral("show.qvxp.tmp")}));
    EXPECT_EQ(FileBytes(oldTemp), QByteArray("someone else's"));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    read.SetFileName(file);
    read.OpenFile(true);
    ASSERT_TRUE(read.GetRoot());
    EXPECT_EQ(read.GetRoot()->Name(), QStringLiteral("ReelworksPRO"));

    // Nothing to save into, or nothing to save.
    EXPECT_FALSE(SaveSlideShowToFile(0, QStringLiteral("  "), &tracks, &records, &settings, false, false,
                                     nullptr, nullptr, false, false, false, false));
    EXPECT_FALSE(SaveSlideShowToFile(0, out.path(), &tracks, &records, &settings, false, false, nullptr,
                                     nullptr, false, false, false, false));
    // The writer reads the global container, and with none set it must return false without
    // touching a null pointer.
    SlideContainer.reset();
    EXPECT_FALSE(SaveSlideShowToFile(0, file, &tracks, &records, &settings, false, false, nullptr, nullptr,
                                     false, false, false, false));
}
