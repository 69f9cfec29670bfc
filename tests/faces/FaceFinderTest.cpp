// The face search compiled into the test: Params.dat, the union of the faces,
// decoding (EXIF, JPEG scale, the size budget) and the finder's life cycle.
#include "FaceFinder.h"
#include "FacePictures.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Table tests first check the plain functions: parameter lines become classifier names and a
// scale, built-in cascade text is parsed from memory, and pixel rectangles are joined into
// fractions. The fixture tests then go through the disk: write Params.dat into a temporary folder,
// call Init on it, and Search a picture saved beside it. Params.dat has to be in place before
// Init, because that call puts its keys into effect. Answers are fractions from 0 to 1, so results
// from pictures of different size or rotation can be compared directly; an empty rectangle means
// no face.
struct TParamsCase {
    const char* What;
    QStringList Lines;
    std::vector<std::string> Classifiers;
    int JpegScale;
};

TEST(FaceParams, KeysAreReadAsTheFileSays) {
    // The value is compared whole. "FACE_ALT_2=1 " keeps its trailing blank and stays off;
    // "FACE_ALT_TREE==1" splits at the first equals sign into the value "=1", which is also off,
    // so that case expects just the classifier of its second line.
    const TParamsCase cases[] = {
        {"empty file", {}, {}, 1},
        {"lower-case name is on", {"face_alt=1"}, {":FRONTALFACEALT"}, 1},
        {"only exactly 1 is on", {"FACE_ALT=yes", "FACE_ALT_2=1 ", "FACE_DEFAULT=true"}, {}, 1},
        {"the first line of a name counts", {"FACE_ALT=0", "FACE_ALT=1"}, {}, 1},
        {"classifiers in the table's order",
         {"PROFILE_FACE=1", "FACE_DEFAULT=1"},
         {":FRONTALFACEDEFAULT", ":PROFILEFACE"},
         1},
        {"half scale", {"JPG_SCALE_HALF=1"}, {}, 2},
        {"quarter wins over half", {"JPG_SCALE_QUARTER=1", "JPG_SCALE_HALF=1"}, {}, 4},
        {"blanks in the name do not match", {" FACE_ALT=1", "FACE_ALT_TREE =1"}, {}, 1},
        {"value after the first equals sign", {"FACE_ALT_TREE==1", "FACE_ALT_2=1"}, {":FRONTALFACEALT2"}, 1},
    };
    for (const TParamsCase& c : cases) {
        const TFaceParams params = ParseFaceParams(c.Lines);
        // Vector equality includes the order, so PROFILE_FACE written first must still come out
        // second.
        EXPECT_EQ(params.Classifiers, c.Classifiers) << c.What;
        EXPECT_EQ(params.JpegScale, c.JpegScale) << c.What;
    }
}

TEST(FaceParams, EveryBuiltInCascadeLoads) {
    for (const char* name : {":FRONTALFACEALT", ":FRONTALFACEALT2", ":FRONTALFACEALTTREE",
                             ":FRONTALFACEDEFAULT", ":PROFILEFACE"}) {
        const std::string_view xml = BuiltInCascade(name);
        // Leaves the test at once, so the parser below is not handed empty text.
        ASSERT_FALSE(xml.empty()) << name;
        // With the MEMORY flag the string is the XML itself and not a file name. The storage has
        // to outlive the node read from it.
        cv::FileStorage storage(std::string(xml), cv::FileStorage::READ | cv::FileStorage::MEMORY);
        cv::CascadeClassifier classifier;
        EXPECT_TRUE(classifier.read(storage.getFirstTopLevelNode())) << name;
    }
    EXPECT_TRUE(BuiltInCascade(":EYES").empty());
}

TEST(FaceRects, UnionAsFractionsOfThePicture) {
    struct TCase {
        const char* What;
        std::vector<cv::Rect> Rects;
        TFaceRect Expected;
    };
    // The picture is 400 x 400. The face at (100, 50), 100 wide and high, gives 100/400 = 0.25,
    // 50/400 = 0.125, 200/400 = 0.5 and 150/400 = 0.375. A zero width makes Left equal Right,
    // which counts as nothing found.
    const TCase cases[] = {
        {"nothing found", {}, {}},
        {"one face", {{100, 50, 100, 100}}, {0.25f, 0.125f, 0.5f, 0.375f}},
        {"two faces at opposite corners", {{0, 0, 40, 40}, {360, 360, 40, 40}}, {0, 0, 1, 1}},
        {"touching the right edge", {{300, 10, 100, 100}}, {0.75f, 0.025f, 1, 0.275f}},
        {"empty rectangle: Left not below Right", {{200, 10, 0, 100}}, {}},
    };
    for (const TCase& c : cases) {
        const TFaceRect r = JoinFaceRects(c.Rects, 400, 400);
        EXPECT_FLOAT_EQ(r.Left, c.Expected.Left) << c.What;
        EXPECT_FLOAT_EQ(r.Top, c.Expected.Top) << c.What;
        EXPECT_FLOAT_EQ(r.Right, c.Expected.Right) << c.What;
        EXPECT_FLOAT_EQ(r.Bottom, c.Expected.Bottom) << c.What;
    }
}

// GoogleTest builds a new fixture object for each test, so no test sees another's Params.dat or
// pictures.
class FaceFinderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Ends in a slash because the helpers append bare file names to it.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // The fatal assertion needs a void function, and it leaves only this helper: the calling test
    // carries on after a failed write.
    void writeParams(const QByteArray& text) {
        ASSERT_TRUE(wctest::writeFileBytes(folder() + QStringLiteral("Params.dat"), text));
    }
    // The extension picks the format. The check is EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QString save(const QString& name, const cv::Mat& picture) {
        const QString path = folder() + name;
        EXPECT_TRUE(cv::imwrite(QFile::encodeName(path).toStdString(), picture));
        return path;
    }
    // Encodes in memory rather than straight to disk so the EXIF tag can be put into the bytes
    // first. Orientation 0 means no tag; real EXIF orientations run from 1 to 8.
    QString saveJpeg(const QString& name, const cv::Mat& picture, int orientation = 0) {
        std::vector<uchar> bytes;
        EXPECT_TRUE(cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 92}));
        QByteArray jpeg(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        if (orientation) jpeg = wctest::withExifOrientation(jpeg, orientation);
        const QString path = folder() + name;
        EXPECT_TRUE(wctest::writeFileBytes(path, jpeg));
        return path;
    }
};

// The tolerance is a fraction of the picture: 0.02 allows 24 pixels across a width of 1200, and 0
// demands equal values.
void expectNear(const TFaceRect& a, const TFaceRect& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.Left, b.Left, tolerance) << what;
    EXPECT_NEAR(a.Top, b.Top, tolerance) << what;
    EXPECT_NEAR(a.Right, b.Right, tolerance) << what;
    EXPECT_NEAR(a.Bottom, b.Bottom, tolerance) << what;
}

TEST_F(FaceFinderTest, FindsThePortraitsFaceAndNothingInAPlainPicture) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    writeParams("FACE_ALT_2=1\r\n");
    TFaceFinder finder;
    ASSERT_TRUE(finder.Init(folder()));
    const QString portrait = save(QStringLiteral("portrait.png"), face);

    const TFaceRect found = finder.Search(portrait);
    ASSERT_FALSE(found.IsEmpty());
    EXPECT_LT(found.Left, found.Right);
    EXPECT_LT(found.Top, found.Bottom);
    EXPECT_GE(found.Left, 0.f);
    EXPECT_LE(found.Right, 1.f);
    // Blanks and line breaks around a pasted name still find the file.
    expectNear(finder.Search(QStringLiteral("  ") + portrait + QStringLiteral("\t\r\n")), found, 0, "blanks");

    EXPECT_TRUE(finder.Search(save(QStringLiteral("plain.png"), facepictures::noFace())).IsEmpty());
    EXPECT_TRUE(finder.Search(folder() + QStringLiteral("missing.png")).IsEmpty());
    EXPECT_TRUE(finder.Search(QString()).IsEmpty());
}

TEST_F(FaceFinderTest, WhichCascadesFindWhat) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    const QString single = save(QStringLiteral("portrait.png"), face);
    const QString twice = save(QStringLiteral("twice.png"), facepictures::twoFaces(face));
    struct TCase {
        const char* Key;
        bool FindsOne;
        bool FindsBoth;
    };
    // FindsBoth false does not mean an empty answer, only that the rectangle fails to span the two
    // portraits.
    const TCase cases[] = {
        {"FACE_ALT", true, true},       {"FACE_ALT_2", true, true},     {"FACE_DEFAULT", true, true},
        {"FACE_ALT_TREE", true, false}, {"PROFILE_FACE", false, false},
    };
    for (const TCase& c : cases) {
        writeParams(QByteArray(c.Key) + "=1\n");
        // A new finder per key keeps the classifiers of the previous case out of the result.
        TFaceFinder finder;
        ASSERT_TRUE(finder.Init(folder()));
        EXPECT_EQ(!finder.Search(single).IsEmpty(), c.FindsOne) << c.Key;
        // The portraits cover 0 to 512 and 688 to 1200 of the width, or up to 0.43 and from 0.57.
        // A rectangle from below 0.25 to above 0.75 therefore cannot come from one portrait alone.
        const TFaceRect both = finder.Search(twice);
        // Both faces: one rectangle from the top-left face (its right edge
        // near 0.25) to the bottom-right one (its left edge near 0.7).
        EXPECT_EQ(both.Left < 0.25f && both.Right > 0.75f && both.Top < 0.15f && both.Bottom > 0.55f,
                  c.FindsBoth)
            << c.Key << " " << both.Left << "," << both.Top << "," << both.Right << "," << both.Bottom;
    }
}

TEST_F(FaceFinderTest, TurnedJpegGivesFractionsOfTheUprightPicture) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    writeParams("FACE_DEFAULT=1\n");
    TFaceFinder finder;
    ASSERT_TRUE(finder.Init(folder()));
    // Upright 1200 x 900 with one face at the left; stored turned a quarter to
    // the left with orientation 6 ("turn right to view").
    cv::Mat upright(900, 1200, CV_8UC3, cv::Scalar(90, 120, 150));
    // The region has the portrait's own size, so copyTo writes into upright's pixels instead of
    // allocating a new matrix. Placing it off centre, from 60 to 572 of 1200, makes a mirrored or
    // unturned answer miss the tolerance.
    face.copyTo(upright(cv::Rect(60, 200, face.cols, face.rows)));
    cv::Mat stored;
    cv::rotate(upright, stored, cv::ROTATE_90_COUNTERCLOCKWISE);
    ASSERT_EQ(stored.cols, 900);
    // The reference is also a JPEG from the same finder, so the two searches differ only in how
    // the picture is stored.
    const TFaceRect expected = finder.Search(saveJpeg(QStringLiteral("upright.jpg"), upright));
    ASSERT_FALSE(expected.IsEmpty());
    const TFaceRect turned = finder.Search(saveJpeg(QStringLiteral("turned.jpg"), stored, 6));
    expectNear(turned, expected, 0.02f, "orientation 6");
}

TEST_F(FaceFinderTest, JpegScaleKeepsTheFractions) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    cv::Mat big;
    // Doubling both sides of the 1200 x 900 picture keeps the fractions and leaves 600 x 450 after
    // the quarter scale, where a portrait is still 256 pixels wide.
    cv::resize(facepictures::twoFaces(face), big, cv::Size(2400, 1800), 0, 0, cv::INTER_CUBIC);
    const QString jpeg = saveJpeg(QStringLiteral("big.jpg"), big);

    writeParams("FACE_ALT=1\n");
    TFaceFinder full;
    ASSERT_TRUE(full.Init(folder()));
    const TFaceRect atFull = full.Search(jpeg);
    ASSERT_FALSE(atFull.IsEmpty());

    writeParams("FACE_ALT=1\nJPG_SCALE_HALF=1\nJPG_SCALE_QUARTER=1\n");
    TFaceFinder quarter;
    ASSERT_TRUE(quarter.Init(folder()));
    EXPECT_EQ(quarter.JpegScale(), 4);
    expectNear(quarter.Search(jpeg), atFull, 0.02f, "quarter scale");
}

TEST_F(FaceFinderTest, LifeCycleAndMissingParameters) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    const QString portrait = save(QStringLiteral("portrait.png"), face);
    TFaceFinder finder;
    EXPECT_TRUE(finder.Search(portrait).IsEmpty()) << "before Init";

    // No Params.dat: ready, but no classifier finds anything.
    ASSERT_TRUE(finder.Init(folder()));
    EXPECT_EQ(finder.ClassifierCount(), 0u);
    EXPECT_TRUE(finder.Search(portrait).IsEmpty());

    writeParams("FACE_DEFAULT=1\r\nPROFILE_FACE=1\r\n");
    // Init is called again on the same finder without Final between, and must pick up the new
    // file: the count goes from 0 to 2.
    ASSERT_TRUE(finder.Init(folder()));
    EXPECT_EQ(finder.ClassifierCount(), 2u);
    // PROFILE_FACE finds nothing in this portrait on its own, so the face has to come from
    // FACE_DEFAULT, and the idle classifier must not spoil the union.
    EXPECT_FALSE(finder.Search(portrait).IsEmpty());
    finder.Final();
    EXPECT_TRUE(finder.Search(portrait).IsEmpty()) << "after Final";
}

TEST_F(FaceFinderTest, PictureClaimingAHugeSizeIsRefusedFromItsHeader) {
    writeParams("FACE_DEFAULT=1\n");
    TFaceFinder finder;
    ASSERT_TRUE(finder.Init(folder()));
    // A small JPEG whose frame header claims 30000 x 30000 pixels.
    std::vector<uchar> bytes;
    ASSERT_TRUE(cv::imencode(".jpg", facepictures::noFace(), bytes));
    QByteArray jpeg(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // FF C0 opens a baseline frame header. Two marker bytes, two of length and one of precision
    // come first, so the height starts at sof + 5 and the width at sof + 7, high byte first.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (qsizetype at : {sof + 5, sof + 7}) { // height, then width: 30000 = 0x7530
        jpeg[at] = char(0x75);
        jpeg[at + 1] = char(0x30);
    }
    const QString claimed = folder() + QStringLiteral("claims-huge.jpg");
    ASSERT_TRUE(wctest::writeFileBytes(claimed, jpeg));
    // The claim amounts to 900 million pixels, about 2.7 GB at three bytes each, while the file
    // holds data for 640 x 480.
    EXPECT_TRUE(finder.Search(claimed).IsEmpty());
    // Bytes that are no picture at all.
    const QString junk = folder() + QStringLiteral("junk.png");
    // The first eight bytes are a correct PNG signature, so the data is recognised as PNG and
    // fails only on what follows. The length 20 takes in the literal's closing zero byte.
    ASSERT_TRUE(wctest::writeFileBytes(junk, QByteArray("\x89PNG\r\n\x1a\n not really", 20)));
    EXPECT_TRUE(finder.Search(junk).IsEmpty());
}

} // namespace
