// Template slide utilities and the show generation list: placeholder groups
// renumbered and counted (groups outside the valid range left alone), video
// placeholders fitted to the screen (and left alone on a screen of no size),
// version texts under a "," locale, file sizes and dates with and without
// EXIF, the wizard's file list and its walks and random draws.
#include "VeyTemplatesUtils.h"

#include "ActionsCheckNewMaterials.h"
#include "HistoryFakes.h"
#include "Numbers.h"
#include "SlideAnimation.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <libexif/exif-data.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Checks the template helpers at three levels: slides built in memory, files written to a
// temporary folder, and the wizard's file list. The fixture supplies a scene and one slide, and
// add() puts typed layers into it, so a test changes layers through raw pointers, calls a helper
// on the whole slide and reads the same pointers again. The other tests need no fixture and work
// on their own temporary folders or TGenerateManagerFiles objects. The decimal separator and
// SlideContainer are shared beyond a single test, so a value changed there can outlast the code
// that set it.
class TemplateSlides : public ::testing::Test {
protected:
    // The slide takes ownership; the returned pointer only observes the layer and is valid while
    // the slide keeps it. It has to be fetched before the move, which leaves the unique_ptr empty.
    template <typename T> T* add(int32_t group) {
        auto layer = std::make_unique<T>();
        layer->GroupID = group;
        T* raw = layer.get();
        slide.Add(std::move(layer));
        return raw;
    }
    // Declared before the slide so that it is constructed first and destroyed last.
    historytest::TTestScene scene;
    TSlide slide;
};

// Renumbering keeps the order of the groups and the sharing inside them: 3 becomes 1, and both
// layers of group 7 become 2. Group 0 marks a layer that is no placeholder, so it is neither
// counted nor renumbered.
TEST_F(TemplateSlides, PlaceholderGroupsBecomeConsecutiveAndAreCountedByGroup) {
    auto* a = add<TVeyLayerImage>(3);
    auto* b = add<TVeyLayerImage>(7);
    auto* c = add<TVeyLayerImage>(7);
    auto* plain = add<TVeyLayerImage>(0);
    // Damaged groups index no bucket: left as they are.
    auto* high = add<TVeyLayerImage>(99);
    // Unlike 99, which still counts as a group, a negative number does not enter the count.
    auto* negative = add<TVeyLayerImage>(-1);
    auto* video = add<TVeyLayerVideo>(4);            // videos are no photo placeholders
    EXPECT_EQ(CountTemplatePlaceholders(&slide), 3); // 3, 7 and 99
    RenumberTemplatePlaceholders(&slide);
    EXPECT_EQ(std::vector<int32_t>({a->GroupID, b->GroupID, c->GroupID, plain->GroupID, high->GroupID,
                                    negative->GroupID, video->GroupID}),
              std::vector<int32_t>({1, 2, 2, 0, 99, -1, 4}));

    TSlide counted;
    // Three layers but two distinct groups: the count is of groups, not of layers.
    for (int32_t g : {2, 2, 5}) {
        auto layer = std::make_unique<TVeyLayerImage>();
        layer->GroupID = g;
        counted.Add(std::move(layer));
    }
    EXPECT_EQ(CountTemplatePlaceholders(&counted), 2);
    EXPECT_EQ(CountTemplatePlaceholders(nullptr), 0);
}

// The orientation of the placeholder's box picks the screen ratio to use: wider than high gives
// height / width of the screen, higher than wide gives width / height. On 1600 x 900 these are
// 9/16 and 16/9.
TEST_F(TemplateSlides, VideoPlaceholdersAreFittedToTheScreenProportions) {
    auto* landscape = add<TVeyLayerVideo>(1);
    landscape->mWidth = 320;
    landscape->mHeight = 180;
    auto* portrait = add<TVeyLayerVideo>(2);
    portrait->mWidth = 180;
    portrait->mHeight = 320;
    // The box is 10 wide and 40 high, so it counts as portrait. The expected scale is the screen's
    // 16/9, not the box's own 40/10 = 4.
    auto* framed = add<TVeyLayerVideo>(3); // frame coordinates: the box decides
    framed->mFrameCoordinatesMode = 1;
    framed->mBeginX = 10, framed->mEndX = 20, framed->mBeginY = 0, framed->mEndY = 40;
    auto* notPlaceholder = add<TVeyLayerVideo>(0);
    auto scaleOf = [](TLayer* l) { return l->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX]; };

    TSlidesAnimation& screen = *SlideContainer->mSlideAnimation[0];
    // A ratio taken from 0 x 0 is undefined, so the key frames have to keep their scale of 1. That
    // also lets the second call below start from unscaled layers.
    screen.mScreenWidth = 0;
    screen.mScreenHeight = 0;
    FitTemplateVideoKeyFrames(SlideContainer.get(), &slide);
    EXPECT_DOUBLE_EQ(scaleOf(landscape), 1); // no screen yet: nothing to fit to

    screen.mScreenWidth = 1600;
    screen.mScreenHeight = 900;
    FitTemplateVideoKeyFrames(SlideContainer.get(), &slide);
    EXPECT_DOUBLE_EQ(scaleOf(landscape), 9.0 / 16);
    EXPECT_DOUBLE_EQ(landscape->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleY], 9.0 / 16);
    EXPECT_DOUBLE_EQ(scaleOf(portrait), 16.0 / 9);
    EXPECT_DOUBLE_EQ(scaleOf(framed), 16.0 / 9);
    EXPECT_DOUBLE_EQ(scaleOf(notPlaceholder), 1);
}

// Copies twice onto the same destination, first with both flags off and then with both on, so the
// second copy also shows what happens to layers the destination already had.
TEST_F(TemplateSlides, CopyingATemplateSlideTurnsPhotoPlaceholdersIntoVideos) {
    add<TVeyLayerImage>(2)->mWidth = 111; // a photo placeholder
    add<TVeyLayerImage>(0);               // a plain picture stays a picture
    add<TVeyLayerVideo>(0);
    slide.mTimeLength = 7;
    slide.mAnimation = saAlpha;
    slide.LayerIdCounter = 9;
    slide.LastBackgroundData = QStringLiteral("bg");
    slide.mTransitionSlidePath = QStringLiteral("Templates/Transitions/User/A/Template.tmpfs");
    slide.mTransitionSlide = std::make_unique<TSlide>();
    slide.mTransitionSlide->Add(std::make_unique<TVeyLayerImage>());

    // The destination starts with a layer and a length of its own, different from the source's, so
    // that keeping them and overwriting them can be told apart.
    auto destWithOwnLayer = [] {
        auto dest = std::make_unique<TSlide>();
        dest->Add(std::make_unique<TVeyLayerImage>());
        dest->mTimeLength = 3;
        return dest;
    };
    // Neither flag: only the counters and backgrounds come over.
    auto dest = destWithOwnLayer();
    CopyTemplateSlide(dest.get(), &slide, false, false);
    EXPECT_EQ(dest->Count(), 1);
    EXPECT_DOUBLE_EQ(dest->mTimeLength, 3);
    EXPECT_EQ(dest->LayerIdCounter, 9);
    EXPECT_EQ(dest->LastBackgroundData, QStringLiteral("bg"));
    EXPECT_FALSE(dest->mTransitionSlide);

    CopyTemplateSlide(dest.get(), &slide, true, true);
    // Three and not four: the source's layers replace the destination's own layer instead of
    // joining it.
    ASSERT_EQ(dest->Count(), 3);
    // The group decides the conversion: the picture of group 2 arrives as a video with its group
    // and width kept, while the picture of group 0 below stays a picture.
    auto* video = dynamic_cast<TVeyLayerVideo*>(dest->GetItems(0));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GroupID, 2);
    EXPECT_EQ(video->mWidth, 111u);
    EXPECT_NE(dynamic_cast<TVeyLayerImage*>(dest->GetItems(1)), nullptr);
    EXPECT_NE(dynamic_cast<TVeyLayerVideo*>(dest->GetItems(2)), nullptr);
    EXPECT_DOUBLE_EQ(dest->mTimeLength, 7);
    EXPECT_EQ(dest->mAnimation, saAlpha);
    ASSERT_TRUE(dest->mTransitionSlide);
    // Each slide owns its transition through a unique_ptr, so the copy must be a separate object
    // with its own layers.
    EXPECT_NE(dest->mTransitionSlide.get(), slide.mTransitionSlide.get());
    EXPECT_EQ(dest->mTransitionSlide->Count(), 1);
    EXPECT_EQ(dest->mTransitionSlidePath, slide.mTransitionSlidePath);
    EXPECT_EQ(slide.Count(), 3); // the source is untouched

    // Onto itself or with a missing slide nothing changes.
    CopyTemplateSlide(&slide, &slide, true, true);
    // A copy that emptied its destination first would lose the source's layers here.
    EXPECT_EQ(slide.Count(), 3);
    CopyTemplateSlide(nullptr, &slide, true, true);
    CopyTemplateSlide(dest.get(), nullptr, true, true);
    EXPECT_EQ(dest->Count(), 3);
}

// A dot is read as the decimal point whichever separator is set, and text that does not read as a
// number, the empty text included, gives 1. A comma is not accepted in its place when the
// separator is a dot, so "7,15" gives 1 and not 7.15.
TEST(TemplateVersions, VersionTextsReadWithTheUsersSeparator) {
    struct TCase {
        const char* Text;
        QChar Separator;
        double Expected;
    };
    const TCase cases[] = {
        {"7.15", QLatin1Char(','), 7.15}, {"26.0", QLatin1Char(','), 26}, {"", QLatin1Char(','), 1},
        {"abc", QLatin1Char(','), 1},     {"7,15", QLatin1Char('.'), 1},  {"19.0", QLatin1Char('.'), 19},
    };
    for (const TCase& c : cases) {
        TProjectFile::SetDecimalSeparator(c.Separator);
        EXPECT_DOUBLE_EQ(VersionTextToFloat(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
    }
    // The separator is static state, so it is put back for the tests that run later. The loop uses
    // EXPECT and not ASSERT, so a failed case still reaches this line.
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
}

// A JPEG whose EXIF block carries DateTimeOriginal Date.
QByteArray jpegWithExifDate(const char* date) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray jpeg;
    {
        // The inner block ends the buffer's life before the bytes are cut apart below.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
    }
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    // The entry has to be added to its directory before it is initialized, because libexif takes
    // the byte order and the memory for the data from the parent.
    exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
    exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
    // Copies the terminator too, but never more than the entry holds. A full date is 19 characters
    // and a terminator, 20 bytes; "yesterday" takes 10, and its terminator ends the text there.
    memcpy(entry->data, date, std::min<size_t>(entry->size, strlen(date) + 1));
    // The directory holds its own reference, so this gives up only the local one.
    exif_entry_unref(entry);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    // The segment is put together by hand: the marker, then a big-endian length that counts its
    // own two bytes but not the marker. For 100 bytes of EXIF data the length is 102, written as
    // 00 66.
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
    app1.append(reinterpret_cast<const char*>(bytes), int(size));
    // libexif allocated this block for the caller, who has to free it.
    std::free(bytes);
    // The first two bytes are the JPEG start marker; the EXIF segment goes directly behind it,
    // ahead of the other segments.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

TEST(TemplateFiles, SizeAndDateFromTheFileOrItsExif) {
    wctest::TempDir dir;
    // Starts at -1 so that the 0 expected for a missing file proves that the function wrote it.
    int64_t size = -1;
    QDateTime date;
    GetFileSizeAndDate(dir.file(QStringLiteral("missing.jpg")), false, size, date);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(date, EarliestFileDate());

    const QString plain = dir.file(QStringLiteral("plain.png"));
    QImage(5, 5, QImage::Format_RGB32).save(plain);
    GetFileSizeAndDate(plain, false, size, date);
    EXPECT_EQ(size, QFileInfo(plain).size());
    EXPECT_EQ(date, QFileInfo(plain).lastModified());

    const QString shot = dir.file(QStringLiteral("shot.jpg"));
    QFile f(shot);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpegWithExifDate("2019:07:14 08:05:09"));
    f.close();
    GetFileSizeAndDate(shot, false, size, date);
    EXPECT_EQ(date, QDateTime(QDate(2019, 7, 14), QTime(8, 5, 9)));
    // The flag set to true passes over the EXIF date, so the same file now gives its modification
    // time.
    GetFileSizeAndDate(shot, true, size, date);
    EXPECT_EQ(date, QFileInfo(shot).lastModified());

    // A date text that does not read keeps the file's date.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening with WriteOnly emptied the file, so nothing of the earlier valid date is left.
    f.write(jpegWithExifDate("yesterday"));
    f.close();
    GetFileSizeAndDate(shot, false, size, date);
    EXPECT_EQ(date, QFileInfo(shot).lastModified());
}

TEST(GenerateManagerFiles, FillsFromTheWizardsLines) {
    TGenerateManagerFiles files;
    const QStringList lines{QStringLiteral("photo=C:\\a.jpg"), QStringLiteral("video=C:\\b.mp4"),
                            QStringLiteral("C:\\c.jpg")};
    // Crops and opacities belong to the lines by index. An opacity that is empty or not a number
    // falls back to 255, as entries 1 and 2 show.
    const QStringList crops{QStringLiteral("crop a"), QString(), QStringLiteral("crop c")};
    const QStringList opacity{QStringLiteral("128"), QStringLiteral("x"), QString()};
    files.Fill(lines, crops, nullptr, nullptr, true, gofmBlurBorders, true, nullptr, nullptr, &opacity);
    ASSERT_EQ(files.Count(), 3);
    EXPECT_EQ(files.FileList[0].FileName, QStringLiteral("C:\\a.jpg"));
    EXPECT_FALSE(files.FileList[0].IsVideo);
    EXPECT_EQ(files.FileList[1].FileName, QStringLiteral("C:\\b.mp4"));
    EXPECT_TRUE(files.FileList[1].IsVideo);
    EXPECT_EQ(files.FileList[2].FileName, QStringLiteral("C:\\c.jpg"));
    EXPECT_FALSE(files.FileList[2].IsVideo);
    EXPECT_EQ(files.FileList[2].CropData, QStringLiteral("crop c"));
    EXPECT_EQ(std::vector<int32_t>({files.FileList[0].EffectOpacity, files.FileList[1].EffectOpacity,
                                    files.FileList[2].EffectOpacity}),
              std::vector<int32_t>({128, 255, 255}));
    EXPECT_TRUE(files.SyncMusic);
    EXPECT_EQ(files.FillMode, gofmBlurBorders);

    // Without the opacity list every file is opaque.
    files.Fill(lines, crops, nullptr, nullptr, false, gofmDefault, false, nullptr, nullptr, nullptr);
    // Was 128 after the first call, so filling again does not keep the old value.
    EXPECT_EQ(files.FileList[0].EffectOpacity, 255);
}

TEST(GenerateManagerFiles, WalksAndRandomDraws) {
    TGenerateManagerFiles files;
    files.Fill({QStringLiteral("photo=p0"), QStringLiteral("video=v1"), QStringLiteral("photo=p2"),
                QStringLiteral("photo=p3")},
               {}, nullptr, nullptr, false, gofmDefault, false, nullptr, nullptr, nullptr);
    struct TWalk {
        int Begin, Inc, Expected;
    };
    // Inc is the number of photos to step over before the search. From 0, a step of 3 passes
    // photos 0, 2 and 3 and then finds none, which gives -1. A step of 4 runs out while still
    // stepping, which gives the list's count, 4; so does any step from 9, beyond the end.
    for (const TWalk& w : {TWalk{0, 0, 0}, TWalk{0, 1, 2}, TWalk{0, 2, 3}, TWalk{0, 3, -1}, TWalk{0, 4, 4},
                           TWalk{2, 0, 2}, TWalk{9, 0, -1}, TWalk{9, 1, 4}})
        EXPECT_EQ(files.GetNextPhoto(w.Begin, w.Inc), w.Expected) << w.Begin << " " << w.Inc;
    // GetNextPhoto skips files marked as added, while GetFirstPhoto does not look at the mark.
    files.FileList[0].Added = true;
    EXPECT_EQ(files.GetNextPhoto(), 2);
    EXPECT_EQ(files.GetFirstPhoto(), 0);
    EXPECT_EQ(files.GetNextVideo(), 1);
    EXPECT_EQ(files.AddedCount(), 1);
    EXPECT_EQ(files.NoAddedCount(), 3);

    // The fixed seed makes the draws repeatable; 60 draws are ample to meet each of the three
    // photos.
    TRandomSeedScope seed(42);
    std::set<int> photos;
    for (int i = 0; i < 60; ++i) {
        photos.insert(files.GetRandomPhoto());
        EXPECT_EQ(files.GetRandomVideo(), 1);
    }
    // Photo 0 is still drawn although it is marked as added: random draws ignore the mark.
    EXPECT_EQ(photos, (std::set<int>{0, 2, 3}));

    TGenerateManagerFiles videos;
    videos.Fill({QStringLiteral("video=a"), QStringLiteral("video=b")}, {}, nullptr, nullptr, false,
                gofmDefault, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(videos.GetRandomPhoto(), -1);
    EXPECT_EQ(TGenerateManagerFiles().GetRandomVideo(), -1); // no draw from an empty list
}

} // namespace
