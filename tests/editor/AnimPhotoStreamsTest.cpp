// The living-photo model's data streams and files: the exact bytes, the
// round trip, streams of another kind or damaged ones refused whole, the
// files written only when there is something to write, and the freeze mask
// through its file and its undo stream.
#include "AnimPhotoTestSupport.h"

#include "ImageUtils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace animphoto_test;

namespace {

// The bytes that smallModel must produce, built without the writer so that both directions can be
// checked against it. The tag takes 16 bytes, the version 4 and the id counter 4, so the lists
// begin at byte 24. The whole stream is 276 bytes long.
QByteArray goldenData1() {
    Bytes g;
    g.text("QXANIMLAYER1DATA").text("1001").i32(2);
    g.i32(1).pt(0.5f, 0.25f);                               // anchors
    g.i32(1).i32(1);                                        // anchor ids
    // A list of lists: the number of paths, then for each path its own point count and its points.
    // The five lists that follow have the same shape.
    g.i32(1).i32(3).pt(0, 0.5f).pt(0.5f, 0.5f).pt(1, 0.5f); // paths
    g.i32(1).i32(3).pt(1, 0).pt(1, 0).pt(1, 0);             // their unit vectors
    g.i32(1).i32(2).pt(0, 0.5125f).pt(1, 0.5125f);          // +0.0125
    g.i32(1).i32(2).pt(0, 0.4875f).pt(1, 0.4875f);          // −0.0125
    g.i32(1).i32(1).pt(0, 0.55f);                           // +0.05
    // The path has no points on this side, yet its empty list is still written, which keeps the
    // number of lists equal to the number of paths.
    g.i32(1).i32(0);                                        // −0.05
    g.i32(1).i32(2);                                        // path ids
    // One force for the anchor and one for each of the path's two segments. A force takes 28
    // bytes.
    g.i32(3);
    // Each force: its two integers first, then point, vector, length.
    g.i32(0).i32(1).pt(0.5f, 0.25f).pt(0, 0).f32(0);
    // The segment from (0, 0.5) to (0.5, 0.5) becomes its start point, the unit direction (1, 0)
    // and the length 0.5. The anchor's force above starts and ends at the same point, so its
    // direction and length are zero.
    g.i32(1).i32(2).pt(0, 0.5f).pt(1, 0).f32(0.5f);
    g.i32(1).i32(2).pt(0.5f, 0.5f).pt(1, 0).f32(0.5f);
    return g.b;
}

// The mesh stream of smallModel: three points, three colours of three reals each and three
// indices, each list behind its count. It is 104 bytes long and the last index fills the final
// four.
QByteArray goldenData2() {
    Bytes g;
    g.text("QXANIMLAYER2DATA").text("1000");
    g.i32(3).pt(0, 0).pt(1, 0).pt(0, 1);
    g.i32(3).f32(1).f32(0).f32(0.5f).f32(0).f32(1).f32(0.25f).f32(0).f32(0).f32(0);
    g.i32(3).i32(0).i32(1).i32(2);
    return g.b;
}

class AnimPhotoStreams : public ::testing::Test {
protected:
    void SetUp() override {
        ensureTempFolder();
        smallModel(model);
    }
    TAnimationViewLayer model;
};

// Compared as hex so that a mismatch can be read in the failure message.
TEST_F(AnimPhotoStreams, WritesTheExactBytesOfBothStreams) {
    EXPECT_EQ(data1(model).toHex(), goldenData1().toHex());
    EXPECT_EQ(data2(model).toHex(), goldenData2().toHex());
}

TEST_F(AnimPhotoStreams, ReadBackIntoAnotherModelWritesTheSameBytes) {
    TAnimationViewLayer other;
    other.SetPictureSize(QSize(10, 10));
    // A model with paths already: the arrays are replaced, not appended to.
    smallModel(other);
    // An extra force under an id that the stream does not hold. It would show up in the bytes
    // below if the reader added to the list instead of replacing it.
    other.AddForce({0.1f, 0.1f}, {0.2f, 0.2f}, 9, 1);
    // Lowered here so that finding it raised at the end proves that reading asks for a redraw.
    other.IsModifiedBuffer = false;
    ASSERT_TRUE(read1(other, goldenData1()));
    ASSERT_TRUE(read2(other, goldenData2()));
    EXPECT_EQ(data1(other), goldenData1());
    EXPECT_EQ(data2(other), goldenData2());
    EXPECT_FALSE(other.IsModifiedVectors);
    EXPECT_TRUE(other.IsModifiedBuffer);
}

TEST_F(AnimPhotoStreams, StreamsOfAnotherKindOrDamagedAreRefusedWithTheModelUnchanged) {
    const QByteArray one = goldenData1(), two = goldenData2();
    QByteArray wrongVersion1 = one, wrongVersion2 = two;
    // The version sits right behind the 16-byte tag. Each stream gets the other one's version, so
    // a number valid for one kind must still be refused for the other.
    wrongVersion1.replace(16, 4, "1000");
    wrongVersion2.replace(16, 4, "1001");
    // The anchor count (at byte 24) far beyond the bytes left.
    QByteArray hugeCount = one;
    // 0x10000000 points of 8 bytes would need 2 GiB, while only 248 bytes follow the count.
    hugeCount.replace(24, 4, Bytes().i32(0x10000000).b);
    // A path count that no longer pairs with the path ids.
    QByteArray unpaired = Bytes().text("QXANIMLAYER1DATA").text("1001").i32(0).i32(0).i32(0).b;
    // Writes the six per-path lists. The first holds one path without points and the other five
    // hold none; the line after the loop adds no path ids and no forces. Each count fits the
    // bytes, so only the pairing is wrong.
    for (int k = 0; k < 6; ++k)
        unpaired += Bytes().i32(k == 0 ? 1 : 0).b + (k == 0 ? Bytes().i32(0).b : QByteArray());
    unpaired += Bytes().i32(0).i32(0).b;
    // An anchor at no number at all.
    QByteArray notANumber = one;
    // Byte 28 follows the anchor count and holds the first anchor's x.
    notANumber.replace(28, 4, Bytes().f32(std::nanf("")).b);
    // A triangle naming a point that does not exist.
    QByteArray badIndex = two;
    // The last four bytes are the last index. With three points the valid indices are 0 to 2, so 3
    // is the first one beyond them.
    badIndex.replace(badIndex.size() - 4, 4, Bytes().i32(3).b);
    // The flag first chooses the reader: true for stream 1, false for stream 2. Cutting 3 bytes
    // off stream 1 splits its last real, while cutting 4 off stream 2 removes a whole index that
    // the count still promises.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool first;
    } cases[] = {
        {"stream 2 given to the stream-1 reader", two, true},
        {"stream 1 given to the stream-2 reader", one, false},
        {"wrong version 1", wrongVersion1, true},
        {"wrong version 2", wrongVersion2, false},
        {"count beyond the bytes left", hugeCount, true},
        {"cut short", one.left(one.size() - 3), true},
        {"lists not paired with the paths", unpaired, true},
        {"a real that is no number", notANumber, true},
        {"index beyond the points", badIndex, false},
        {"index count cut short", two.left(two.size() - 4), false},
        {"empty", QByteArray(), true},
    };
    // Each case gets a fresh model, so a change made by one cannot hide or cause a failure in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAnimationViewLayer l;
        smallModel(l);
        // Most of the damaged streams carry the same values as smallModel, so a partial load could
        // go unseen. The extra force makes the model differ from them.
        l.AddForce({0.1f, 0.1f}, {0.3f, 0.1f}, 7, 1);
        // A successful read leaves this flag lowered, so it is raised here to show that a refused
        // one does not touch it.
        l.IsModifiedVectors = true;
        const QByteArray before1 = data1(l), before2 = data2(l);
        EXPECT_FALSE(c.first ? read1(l, c.bytes) : read2(l, c.bytes));
        EXPECT_EQ(data1(l), before1);
        EXPECT_EQ(data2(l), before2);
        EXPECT_TRUE(l.IsModifiedVectors);
    }
}

TEST_F(AnimPhotoStreams, DataFilesAreWrittenOnlyForAModelWithObjects) {
    // Start with text in them, so that finding them empty proves the writers clear the name when
    // no file is made.
    QString name1 = QStringLiteral("old"), name2 = QStringLiteral("old");
    TAnimationViewLayer empty;
    empty.TriPoints = {{0, 0}}; // a mesh alone does not count
    empty.GenerateFinalBinaryDataFile1(name1);
    empty.GenerateFinalBinaryDataFile2(name2);
    EXPECT_TRUE(name1.isEmpty());
    EXPECT_TRUE(name2.isEmpty());

    TAnimationViewLayer anchors;
    anchors.SetPictureSize(QSize(100, 100));
    // On a picture of 100 by 100 this anchor is stored as the fractions (0.4, 0.6), which the file
    // must give back below.
    anchors.BeginPaintAnchor(40, 60);
    anchors.EndPaint(40, 60, false);
    anchors.TriPoints = {{0, 0}, {1, 0}, {0, 1}};
    anchors.TriColors.resize(3);
    anchors.TriIndices = {0, 1, 2};
    anchors.GenerateFinalBinaryDataFile1(name1);
    anchors.GenerateFinalBinaryDataFile2(name2);
    ASSERT_TRUE(QFileInfo(name1).isFile());
    ASSERT_TRUE(QFileInfo(name2).isFile());
    EXPECT_NE(name1, name2);

    TAnimationViewLayer back;
    ASSERT_TRUE(back.LoadBynaryDataFile1(name1, true));
    // The second file is read into the same model, and the anchor from the first must still be
    // there afterwards.
    ASSERT_TRUE(back.LoadBynaryDataFile2(name2, false));
    ASSERT_EQ(back.AnchorPoints.size(), 1u);
    EXPECT_FLOAT_EQ(back.AnchorPoints[0].x, 0.4f);
    EXPECT_FLOAT_EQ(back.AnchorPoints[0].y, 0.6f);
    EXPECT_EQ(back.TriIndices, anchors.TriIndices);
    EXPECT_EQ(back.AnchorPointsArrayIds, std::vector<int32_t>{1});
}

// A missing file and one with another tag count as nothing to load and return true. Only a file of
// the right kind with damaged contents returns false.
TEST_F(AnimPhotoStreams, FileReadersTellAMissingOrForeignFileFromADamagedOne) {
    wctest::TempDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before the reader opens
    // the path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    TAnimationViewLayer l;
    smallModel(l);
    const QByteArray before = data1(l);
    EXPECT_TRUE(l.LoadBynaryDataFile1(dir.file(QStringLiteral("missing.dat")), false));
    // The stream reader returns false for these same bytes; the file reader lets them pass as a
    // foreign file and loads nothing.
    EXPECT_TRUE(l.LoadBynaryDataFile1(write(QStringLiteral("foreign.dat"), goldenData2()), false));
    // Forty bytes keep the tag, the version and the anchor, and end right after the count of
    // anchor ids, before the id itself. The 30 bytes of the next case end inside the first mesh
    // point.
    EXPECT_FALSE(l.LoadBynaryDataFile1(write(QStringLiteral("short.dat"), goldenData1().left(40)), false));
    EXPECT_FALSE(l.LoadBynaryDataFile2(write(QStringLiteral("short2.dat"), goldenData2().left(30)), false));
    EXPECT_EQ(data1(l), before);
}

TEST_F(AnimPhotoStreams, AnEmptyFreezeMaskWritesNoFileAndAnEmptyUndoStream) {
    TAnimationViewLayer l;
    QString mask = QStringLiteral("old");
    l.GenerateFinalFreezMask(mask);
    EXPECT_TRUE(mask.isEmpty());
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    l.SaveToStreamFreezMask(&stream);
    EXPECT_EQ(stream.size(), 0);

    // Gives the mask something to lose: loading the empty stream has to succeed and leave the mask
    // empty, whereas a null stream is a failure.
    l.FreezBitmap.SetSize(4, 3);
    l.FreezBitmap.Clear(0x80FFFFFFu);
    EXPECT_TRUE(l.LoadFromStreamFreezMask(&stream));
    EXPECT_TRUE(l.IsEmptyFreezMask());
    EXPECT_FALSE(l.LoadFromStreamFreezMask(nullptr));
}

TEST_F(AnimPhotoStreams, TheFreezeAmountSurvivesTheMaskFileExactly) {
    TAnimationViewLayer painted;
    painted.SetPictureSize(QSize(256, 2));
    painted.FreezBitmap.SetSize(256, 2);
    // Column a gets alpha a in both rows, so one picture covers all 256 amounts. Column 128, for
    // example, holds 0x80FFFFFF.
    for (int a = 0; a < 256; ++a)
        for (int y = 0; y < 2; ++y)
            painted.FreezBitmap.SetPixel(a, y, TColor32(a) << 24 | 0xFFFFFFu);
    QString mask;
    painted.GenerateFinalFreezMask(mask);
    ASSERT_TRUE(QFileInfo(mask).isFile());
    // The file itself is opaque grey 255 − a.
    TBitmap32 grey;
    ASSERT_TRUE(LoadPictureToBitmap32(&grey, mask, -1, -1).isEmpty());
    // Alpha 0 is stored as white and alpha 255 as black, both fully opaque.
    EXPECT_EQ(grey.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(grey.Pixel(255, 1), 0xFF000000u);

    TAnimationViewLayer back;
    // The same size as the file, so no scaling can blend neighbouring columns and the comparison
    // can be exact.
    back.SetPictureSize(QSize(256, 2));
    ASSERT_TRUE(back.LoadFreezMask(mask));
    EXPECT_FALSE(back.IsModifiedFreez);
    ASSERT_EQ(back.FreezBitmap.Width(), 256);
    for (int a = 0; a < 256; ++a)
        ASSERT_EQ(back.FreezBitmap.Pixel(a, 1), TColor32(a) << 24 | 0xFFFFFFu) << "alpha " << a;
}

TEST_F(AnimPhotoStreams, AMaskFileOfAnotherSizeIsScaledToThePicture) {
    TAnimationViewLayer painted;
    painted.FreezBitmap.SetSize(20, 10);
    // The mask is frozen all over, so its middle must still be 255 after the scaling from 20 by 10
    // to 64 by 48.
    painted.FreezBitmap.Clear(0xFFFFFFFFu);
    QString mask;
    painted.GenerateFinalFreezMask(mask);
    TAnimationViewLayer back;
    back.SetPictureSize(QSize(64, 48));
    ASSERT_TRUE(back.LoadFreezMask(mask));
    EXPECT_EQ(back.FreezBitmap.Width(), 64);
    EXPECT_EQ(back.FreezBitmap.Height(), 48);
    EXPECT_EQ(back.FreezBitmap.Pixel(32, 24) >> 24, 255u);

    wctest::TempDir dir;
    QFile junk(dir.file(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // Raised so that the failed load can be seen to leave it alone. A missing mask file, in
    // contrast, counts as success.
    back.IsModifiedFreez = true;
    EXPECT_FALSE(back.LoadFreezMask(junk.fileName()));
    EXPECT_TRUE(back.IsModifiedFreez);
    EXPECT_TRUE(back.LoadFreezMask(dir.file(QStringLiteral("missing.png"))));
}

} // namespace
