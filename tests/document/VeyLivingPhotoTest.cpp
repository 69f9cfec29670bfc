// The living-photo layer without GL: its grid file (a crafted file is
// refused whole), the editor's result, the freeze mask and the document
// block with its files embedded in the container.
#include "VeyEffectLayers.h"

#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <bit>

namespace {

// Converts to little-endian whatever the host's byte order. The length is passed to append because
// raw has no terminator and small numbers hold zero bytes: 1 becomes 01 00 00 00.
void putI32(QByteArray& b, int32_t v) {
    char raw[4];
    qToLittleEndian<qint32>(v, raw);
    b.append(raw, 4);
}

void putF32(QByteArray& b, float v) {
    // Passes the float's bit pattern through the integer writer, so the value is not rounded: 0.5f
    // is 0x3F000000 and lands in the file as 00 00 00 3F.
    putI32(b, std::bit_cast<int32_t>(v));
}

// A grid file as the editor writes it; the counts may be overridden to craft
// damaged files.
struct Data2 {
    std::vector<TVector2> points{{0.25f, 0.5f}, {0.75f, 0.5f}};
    std::vector<TVector3> colors{{1, 0, 0.5f}, {0, -1, 1}};
    // One triple whose indices all stay below the two points. Repeating index 1 fills the triple
    // without needing a third point.
    std::vector<int32_t> indices{0, 1, 1};
    QByteArray magic = "QXANIMLAYER2DATA", version = "1000";
    // Left unset, each count follows the size of its vector. A set one changes just the number
    // written; the elements behind it stay as they are, so count and content can disagree.
    std::optional<int32_t> n, m, k;

    // Writes magic, version, then three runs, each led by its count: points of two floats, colours
    // of three, indices of one integer. There is no padding, so a cut at a chosen byte falls in a
    // known field.
    QByteArray bytes() const {
        QByteArray b = magic + version;
        putI32(b, n.value_or(int32_t(points.size())));
        for (const TVector2& p : points) {
            putF32(b, p.x);
            putF32(b, p.y);
        }
        putI32(b, m.value_or(int32_t(colors.size())));
        for (const TVector3& c : colors) {
            putF32(b, c.x);
            putF32(b, c.y);
            putF32(b, c.z);
        }
        putI32(b, k.value_or(int32_t(indices.size())));
        for (int32_t i : indices)
            putI32(b, i);
        return b;
    }
};

bool same(const std::vector<TVector2>& a, const std::vector<TVector2>& b) {
    // The four-iterator form of std::equal also compares lengths, so a grid with an element
    // missing or added is not equal. Comparing floats exactly is right here: the values are copied
    // or carried as bits, not computed.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TVector2& u, const TVector2& v) { return u.x == v.x && u.y == v.y; });
}
bool same(const std::vector<TVector3>& a, const std::vector<TVector3>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TVector3& u, const TVector3& v) {
        return u.x == v.x && u.y == v.y && u.z == v.z;
    });
}

// A grid unlike any of the files, to see that a refused file leaves it.
TAnimGrid sentinelGrid() {
    // One point, one colour and a triple of zeros, so the grid is consistent in itself. The 9s
    // appear in none of the crafted files, so a partial overwrite would show.
    return TAnimGrid{{{9, 9}}, {{9, 9, 9}}, {0, 0, 0}};
}

void expectGrid(const TAnimGrid& g, const std::vector<TVector2>& p, const std::vector<TVector3>& c,
                const std::vector<int32_t>& i) {
    // EXPECT rather than ASSERT, so that one failure still reports on the other two arrays.
    EXPECT_TRUE(same(g.Points, p));
    EXPECT_TRUE(same(g.Colors, c));
    EXPECT_EQ(g.Indices, i);
}

TEST(LivingPhotoGrid, TheEditorsFileReadsBack) {
    const Data2 file;
    const QByteArray bytes = file.bytes();
    // The leading 24 are 16 bytes of magic, 4 of version and the 4 of the point count; the later
    // 24 are two colours of three floats.
    EXPECT_EQ(bytes.size(), 84); // 24 + 16 + 4 + 24 + 4 + 12
    // Starts from a filled grid, so a parser that appended instead of replacing would fail the
    // comparison below.
    TAnimGrid grid = sentinelGrid();
    ASSERT_TRUE(ParseAnimData2(bytes, grid));
    expectGrid(grid, file.points, file.colors, file.indices);
    // Bytes after the indices are not the grid's business.
    ASSERT_TRUE(ParseAnimData2(bytes + "tail", grid));
    // An empty grid is a whole file too.
    Data2 empty;
    // With the vectors cleared the three counts are written as 0, which makes a file of 32 bytes:
    // 20 of magic and version and 12 of counts. The grid still holds the earlier parse, so finding
    // it empty proves that it was replaced.
    empty.points.clear();
    empty.colors.clear();
    empty.indices.clear();
    ASSERT_TRUE(ParseAnimData2(empty.bytes(), grid));
    EXPECT_TRUE(grid.Points.empty() && grid.Indices.empty());
}

TEST(LivingPhotoGrid, DamagedOrForeignFilesAreRefusedWhole) {
    const QByteArray good = Data2{}.bytes();
    // Each call starts from a new Data2, so one case's damage does not reach the next. Counts
    // still follow the changed vectors unless the case overrides them.
    const auto with = [](auto change) {
        Data2 d;
        change(d);
        return d.bytes();
    };
    // Most cases break one rule and leave the rest of the file consistent. The cuts are placed by
    // byte: 30 ends halfway through the first point's y (bytes 28 to 31), 22 halfway through the
    // point count (20 to 23). N = 2^31 - 1 asks for about 16 GiB of points, a size that does not
    // fit 32-bit arithmetic. K = 6 is a multiple of 3, but three indices follow it.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"first data file's magic", with([](Data2& d) { d.magic = "QXANIMLAYER1DATA"; })},
        {"version 1001", with([](Data2& d) { d.version = "1001"; })},
        {"ends in the last index", good.left(good.size() - 1)},
        {"ends in the points", good.left(30)},
        {"ends before the first count", good.left(22)},
        {"nothing", QByteArray()},
        {"N = 2^31 - 1", with([](Data2& d) { d.n = INT32_MAX; })},
        {"negative N", with([](Data2& d) { d.n = -1; })},
        {"M != N", with([](Data2& d) { d.colors.pop_back(); })},
        {"M claims more than is there", with([](Data2& d) { d.m = 1 << 30; })},
        {"index 7 with N 3", with([](Data2& d) {
             // The third point and colour keep M equal to N, and K stays 3, so the index 7 is the
             // one thing wrong.
             d.points.push_back({0, 0});
             d.colors.push_back({0, 0, 0});
             d.indices = {0, 1, 7};
         })},
        {"negative index", with([](Data2& d) {
             // A check against the upper bound alone would let -1 through, as it is below the
             // count.
             d.indices = {0, -1, 1};
         })},
        {"K not a multiple of 3", with([](Data2& d) {
             // K is written as 4 and four valid indices follow, so neither the length nor the
             // range gives a reason to refuse; the broken triple does.
             d.indices = {0, 1, 1, 0};
         })},
        {"K claims more than is there", with([](Data2& d) { d.k = 6; })},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so a case that damages it cannot make a later one fail. The
        // name streamed after the check tells which case it was.
        TAnimGrid grid = sentinelGrid();
        EXPECT_FALSE(ParseAnimData2(c.bytes, grid)) << c.what;
        const TAnimGrid sentinel = sentinelGrid();
        expectGrid(grid, sentinel.Points, sentinel.Colors, sentinel.Indices);
    }
}

// Gives each test two texture container groups of its own, a temporary directory and a layer that
// already holds a small grid, so a test can tell a kept grid from a replaced one.
class LivingPhoto : public ::testing::Test {
protected:
    void SetUp() override {
        MaxTextureType = 1;
        for (auto& g : groups)
            g.mMaxTextureSize = 4096;
        // The global array holds bare pointers to this fixture's members; TearDown takes them out
        // again before the members are destroyed.
        TextureContainerGroups = {&groups[0], &groups[1]};
        // One vertex whose indices are all 0: a valid grid with values that the files of these
        // tests do not use.
        layer.mPointsArray = {{5, 5}};
        layer.mColorsArray = {{5, 5, 5}};
        layer.mIndicesArray = {0, 0, 0};
    }
    void TearDown() override { TextureContainerGroups = {nullptr, nullptr}; }
    QString picture(const QString& name, int w = 32, int h = 16) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(Qt::gray);
        const QString path = dir.file(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a path. A failed save is reported, and the path is returned all
        // the same.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        EXPECT_TRUE(wctest::writeFileBytes(path, bytes));
        return path;
    }
    void expectLayerGrid(const TLayerAnimatedImage& l, const TAnimGrid& g) {
        EXPECT_TRUE(same(l.mPointsArray, g.Points));
        EXPECT_TRUE(same(l.mColorsArray, g.Colors));
        EXPECT_EQ(l.mIndicesArray, g.Indices);
    }
    // Returns copies, so a grid taken before a call can be compared with the layer after it.
    TAnimGrid layerGrid() const { return {layer.mPointsArray, layer.mColorsArray, layer.mIndicesArray}; }

    wctest::TempDir dir;
    std::array<TTextureContainerGroup, 2> groups;
    TVeyLayerAnimatedImage layer;
};

TEST_F(LivingPhoto, GridFileIsTakenOnlyWhenWhole) {
    const TAnimGrid before = layerGrid();
    layer.AnimDataFile = dir.file("missing.dat");
    EXPECT_FALSE(layer.ReadFromAnimDataFile());
    Data2 bad;
    // Index 2 is one past the last of the two points, the nearest miss of the range check.
    bad.indices = {0, 1, 2};
    layer.AnimDataFile = file("bad.dat", bad.bytes());
    EXPECT_FALSE(layer.ReadFromAnimDataFile());
    // Checked after both failures, the missing file and the bad one: neither may clear or change
    // the grid the layer had.
    expectLayerGrid(layer, before);

    const Data2 good;
    layer.AnimDataFile = file("good.dat", good.bytes());
    EXPECT_TRUE(layer.ReadFromAnimDataFile());
    expectLayerGrid(layer, TAnimGrid{good.points, good.colors, good.indices});
}

TEST_F(LivingPhoto, EditorResultKeepsTheGridOfTheSameFile) {
    layer.AnimDataFile = QStringLiteral("/photos/Grid.dat");
    const TAnimGrid before = layerGrid();
    const Data2 next;
    // The file name equals the one the layer holds, so the arrays passed along are ignored, while
    // the speed and the work file's name are still taken.
    layer.ApplyParams(QString(), QStringLiteral("/photos/work.dat"), QStringLiteral("/photos/Grid.dat"),
                      next.points, next.colors, next.indices, 2.5f);
    expectLayerGrid(layer, before);
    EXPECT_FLOAT_EQ(layer.mAnimationSpeed, 2.5f);
    // The call passes no step, so the layer's 0.05 has to survive it.
    EXPECT_FLOAT_EQ(layer.mAnimationStep, 0.05f);
    EXPECT_EQ(layer.BinaryDataFile, QStringLiteral("/photos/work.dat"));
    EXPECT_EQ(layer.AnimDataFile, QStringLiteral("/photos/Grid.dat"));

    // Another file brings its grid, unless the grid could not be drawn.
    const std::vector<int32_t> outOfRange{0, 1, 5};
    // The name is new, but index 5 is out of range for two points, so the old grid stays.
    layer.ApplyParams(QString(), QString(), QStringLiteral("/photos/b.dat"), next.points, next.colors,
                      outOfRange, 1);
    expectLayerGrid(layer, before);
    layer.ApplyParams(QString(), QString(), QStringLiteral("/photos/c.dat"), next.points, next.colors,
                      next.indices, 1);
    expectLayerGrid(layer, TAnimGrid{next.points, next.colors, next.indices});
    // A name in another letter case is another file: its grid comes in.
    Data2 third;
    // Other points than in the call before; with the same ones a grid that was not taken would
    // look right.
    third.points = {{0.1f, 0.2f}, {0.3f, 0.4f}};
    layer.ApplyParams(QString(), QString(), QStringLiteral("/photos/C.DAT"), third.points, third.colors,
                      third.indices, 1);
    expectLayerGrid(layer, TAnimGrid{third.points, third.colors, third.indices});

    // The mask of the result becomes the freeze mask.
    const QString mask = picture(QStringLiteral("mask.png"));
    layer.ApplyParams(mask, QString(), QStringLiteral("/photos/c.dat"), {}, {}, {}, 1);
    EXPECT_EQ(layer.GetMaskFileName(), mask);
}

// Counts the freeze-mask loads.
class TCountingLivingPhoto : public TVeyLayerAnimatedImage {
public:
    int maskLoads = 0;
    bool loadBackground(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                        uint32_t aBytesType) override {
        // Counted before the base call, so a load that fails counts too. The base still does the
        // real work, which the later checks of the mask's name and texture need.
        ++maskLoads;
        return TVeyLayerAnimatedImage::loadBackground(aPath, aMinFilter, aMagFilter, aWrap, aBytesType);
    }
};

TEST_F(LivingPhoto, FreezeMaskIsLoadedOnlyWhenItChanges) {
    const QString mask = picture(QStringLiteral("mask.png"));
    const QString other = picture(QStringLiteral("other.png"));
    TCountingLivingPhoto photo;
    ASSERT_TRUE(photo.ReplaceMask(mask, nullptr, false, true));
    EXPECT_FALSE(photo.ReplaceMask(mask, nullptr, false, true)); // the same file
    EXPECT_EQ(photo.maskLoads, 1);
    // Another letter case names another file, which is taken.
    EXPECT_TRUE(photo.ReplaceMask(dir.file(QStringLiteral("MASK.png")), nullptr, false, true));
    EXPECT_EQ(photo.maskLoads, 2);
    // Going back to the first file is a change again and costs a third load: only the mask held
    // now is compared.
    ASSERT_TRUE(photo.ReplaceMask(mask, nullptr, false, true));
    EXPECT_EQ(photo.maskLoads, 3);

    // Builds a document in memory with just the Freez entry and loads the layer from it, so the
    // block read stands apart from the ReplaceMask calls above.
    const auto readBlock = [&](const QString& freez) {
        TProjectFile pf;
        TElementDocXML* root = pf.AddElementXML(QStringLiteral("Root"));
        TElementDocXML* e = pf.AddElementXML(QStringLiteral("LayerAnimParams"), root);
        pf.WriteString(e, QStringLiteral("Freez"), freez);
        photo.LoadFromXML(&pf, root);
    };
    readBlock(mask);
    EXPECT_EQ(photo.maskLoads, 3);
    // A mask file that does not exist is not even tried: the count stays at 3.
    readBlock(dir.file(QStringLiteral("gone.png")));
    EXPECT_EQ(photo.maskLoads, 3);
    // Noted before the next load, which puts another id in its place; afterwards the old id is
    // needed to ask whether it was released.
    const TID held = photo.mBackgroundId[0];
    readBlock(other);
    EXPECT_EQ(photo.maskLoads, 4);
    EXPECT_EQ(photo.GetMaskFileName(), other);
    // The mask given up is not left registered.
    EXPECT_TRUE(groups[0].isReleased(held));
}

TEST_F(LivingPhoto, EmbeddedFilesComeBackByteForByte) {
    const QByteArray work = "QXANIMLAYER1DATA1001 the editor's own data";
    const Data2 grid;
    const QString data1 = file(QStringLiteral("work.dat"), work);
    const QString data2 = file(QStringLiteral("grid.dat"), grid.bytes());
    const QString mask = picture(QStringLiteral("freeze.png"), 8, 8);
    QFile maskFile(mask);
    ASSERT_TRUE(maskFile.open(QIODevice::ReadOnly));
    // Read before the originals are deleted, as there is nothing to compare with afterwards.
    const QByteArray maskBytes = maskFile.readAll();
    maskFile.close();

    layer.BinaryDataFile = data1;
    layer.AnimDataFile = data2;
    // Speed and step are exact in binary and set to unusual values, so getting them back means
    // that they were stored and read.
    layer.mAnimationSpeed = 1.5f;
    layer.mAnimationStep = 0.25f;
    ASSERT_TRUE(layer.ReplaceMask(mask, nullptr, false, true));
    const QString project = dir.file(QStringLiteral("show.qvxp"));
    {
        // The inner scope ends the writer before the source files are removed and the project is
        // opened again. The XML is flushed before the file is closed.
        TProjectFile out;
        out.SetFileName(project);
        out.OpenFile(false);
        layer.SaveToXML(&out, out.AddElementXML(QStringLiteral("Root")));
        out.FlushXML();
        out.CloseFile();
    }
    // Only the container is left to read them from.
    for (const QString& f : {data1, data2, mask})
        ASSERT_TRUE(QFile::remove(f));

    TProjectFile in;
    in.SetFileName(project);
    in.OpenFile(true);
    ASSERT_TRUE(in.GetRoot());
    // A new layer, so nothing can be left over from the one that was saved.
    TVeyLayerAnimatedImage back;
    back.LoadFromXML(&in, in.GetRoot());
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        // The marker stands for a file that could not be opened, so a lost file fails the
        // comparison with a readable text instead of looking empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    EXPECT_EQ(bytesOf(back.BinaryDataFile), work);
    EXPECT_EQ(bytesOf(back.AnimDataFile), grid.bytes());
    EXPECT_EQ(bytesOf(back.GetMaskFileName()), maskBytes);
    // The path has to differ from the original, which is gone: the layer now points at a copy
    // taken out of the container. The grid check after it shows that loading also parsed that
    // copy.
    EXPECT_NE(back.AnimDataFile, data2);
    expectLayerGrid(back, TAnimGrid{grid.points, grid.colors, grid.indices});
    EXPECT_FLOAT_EQ(back.mAnimationSpeed, 1.5f);
    EXPECT_FLOAT_EQ(back.mAnimationStep, 0.25f);
}

TEST_F(LivingPhoto, CountsAsTheUsersPhotoWhenAsked) {
    const QString photo = picture(QStringLiteral("me.png"));
    ASSERT_TRUE(layer.ReplaceTexture(photo, nullptr, false, true));
    EXPECT_EQ(layer.GetImageFileName(), photo);
    EXPECT_FALSE(layer.ReplaceTexture(photo, nullptr, false, true));
    // The same layer gives both answers, so the second argument decides. UserIcon is still 0 at
    // the end, so the yes does not come from that field.
    EXPECT_TRUE(IsUserPhotoLayer(&layer, true));
    EXPECT_FALSE(IsUserPhotoLayer(&layer, false));
    EXPECT_EQ(layer.UserIcon, 0);
}

} // namespace
