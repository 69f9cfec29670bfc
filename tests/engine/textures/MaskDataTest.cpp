// Mask and route sources: their data strings, the mask picture (alpha or
// colours by the 2 % rule, blur, inversion, missing files) and the route
// strip (slots, layouts, library names and names that leave the library).
#include "MaskData.h"

#include "ProgramFolder.h"
#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A 100 x 100 PNG: opaque white, with `transparent` of its pixels (from the
// top, row by row) fully transparent black.
QString writeCutOut(const wctest::TempDir& dir, const QString& name, int transparent) {
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(qRgba(255, 255, 255, 255));
    for (int i = 0; i < transparent; ++i)
        img.setPixel(i % 100, i / 100, qRgba(0, 0, 0, 0));
    const QString file = dir.file(name);
    EXPECT_TRUE(img.save(file));
    return file;
}

} // namespace

TEST(MaskData, DataStringRoundTripsAndDamagedStringsKeepValues) {
    TMaskData d;
    d.FileName = QStringLiteral("/m/a <b>&.png");
    d.InvertMask = true;
    d.BlurRadius = 25;
    const QString str = d.SaveToString();
    EXPECT_TRUE(str.startsWith(QStringLiteral("*MASKDATA*")));
    TMaskData back;
    ASSERT_TRUE(back.LoadFromString(str));
    EXPECT_EQ(back.FileName, d.FileName);
    EXPECT_TRUE(back.InvertMask);
    EXPECT_EQ(back.BlurRadius, 25);
    EXPECT_EQ(back.SaveToString(), str);
    for (const QString& bad : {QStringLiteral("*MASKDATA*"), QStringLiteral("*IMAGEDATA*") + str.mid(10),
                               QStringLiteral("*MASKDATA*not xml at all")}) {
        QString error;
        EXPECT_FALSE(back.LoadFromString(bad, &error)) << bad.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(back.FileName, d.FileName);
    }
}

TEST(MaskData, AlphaBecomesTheMaskWhenMoreThanTwoPercentIsCutOut) {
    wctest::TempDir dir;
    const struct {
        int transparent;
        bool alphaMask;
    } table[] = {{5000, true}, {201, true}, {200, false}, {0, false}};
    for (const auto& row : table) {
        TMaskData d;
        d.FileName = writeCutOut(dir, QStringLiteral("m%1.png").arg(row.transparent), row.transparent);
        const QImage img = d.GetImage(nullptr, 1024, false);
        ASSERT_EQ(img.size(), QSize(100, 100));
        EXPECT_EQ(img.format(), QImage::Format_RGB888);
        // Cut-out pixels are black either way (alpha 0, or black colour);
        // the opaque part is white either way; but an alpha mask turns a
        // transparent white pixel black too, which the colours would not.
        EXPECT_EQ(qRed(img.pixel(99, 99)), 255);
        if (row.transparent) {
            EXPECT_EQ(qRed(img.pixel(0, 0)), 0);
        }
    }
    // Transparent white: the colours say white, the alpha says black.
    QImage ghost(100, 100, QImage::Format_ARGB32);
    ghost.fill(qRgba(255, 255, 255, 255));
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 10; ++y)
            ghost.setPixel(x, y, qRgba(255, 255, 255, 0));
    ASSERT_TRUE(ghost.save(dir.file(QStringLiteral("ghost.png"))));
    TMaskData d;
    d.FileName = dir.file(QStringLiteral("ghost.png"));
    EXPECT_EQ(qRed(d.GetImage(nullptr, 1024, false).pixel(50, 5)), 0);
    d.InvertMask = true;
    const QImage inverted = d.GetImage(nullptr, 1024, false);
    EXPECT_EQ(qRed(inverted.pixel(50, 5)), 255);
    EXPECT_EQ(qRed(inverted.pixel(50, 50)), 0);
}

TEST(MaskData, SizeBlurAndMissingFiles) {
    EXPECT_DOUBLE_EQ(MaskBlurRadius(800, 600, 10), 1.75);
    wctest::TempDir dir;
    QImage img(1600, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 400; ++y)
            img.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("wide.png"))));
    TMaskData d;
    d.FileName = dir.file(QStringLiteral("wide.png"));
    int w = 0, h = 0, colorNum = 0;
    // Masks never use best quality: preview mode limits them to 1024.
    ASSERT_TRUE(d.GetImageInfo(nullptr, 4096, false, w, h, colorNum));
    EXPECT_EQ(QSize(w, h), QSize(1024, 256));
    EXPECT_EQ(colorNum, 24);
    EXPECT_EQ(d.GetImage(nullptr, 4096, false).size(), QSize(1024, 256));
    // Blur softens the edge between black and white.
    d.BlurRadius = 40;
    const QImage soft = d.GetImage(nullptr, 4096, false);
    const int edge = qRed(soft.pixel(512, 128));
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 235);
    // A missing mask gives the placeholder.
    d.FileName = dir.file(QStringLiteral("gone.png"));
    ASSERT_TRUE(d.GetImageInfo(nullptr, 1024, false, w, h, colorNum));
    EXPECT_EQ(QSize(w, h), QSize(800, 600));
    EXPECT_EQ(d.GetImage(nullptr, 1024, false).size(), QSize(800, 600));
}

TEST(AnimPathData, DataStringStoresLibraryNames) {
    const QString library = AnimPathLibraryFolder();
    TAnimPathData d;
    d.FileName1 = library + QStringLiteral("/Paris/start.png");
    d.FileName3 = library + QStringLiteral("/Rome/end.png");
    const QString str = d.SaveToString();
    EXPECT_TRUE(str.startsWith(QStringLiteral("*ANIMPATHDATA*")));
    EXPECT_TRUE(str.contains(QStringLiteral("Paris\\start.png")));
    EXPECT_FALSE(str.contains(QStringLiteral("FN2")));
    TAnimPathData back;
    ASSERT_TRUE(back.LoadFromString(str));
    EXPECT_EQ(back.FileName1, d.FileName1);
    EXPECT_TRUE(back.FileName2.isEmpty());
    EXPECT_EQ(back.FileName3, d.FileName3);
    EXPECT_EQ(back.SaveToString(), str);
    TAnimPathData copy;
    copy.Assign(&back);
    EXPECT_EQ(copy.FileName3, d.FileName3);
    int w = 0, h = 0, colorNum = 0;
    EXPECT_TRUE(TAnimPathData().GetImageInfo(nullptr, 0, false, w, h, colorNum));
    EXPECT_EQ(QSize(w, h), QSize(256, 768));
    EXPECT_EQ(colorNum, 32);
}

TEST(AnimPathData, StripSlotsAndNamesThatLeaveTheLibrary) {
    wctest::TempDir dir;
    const QString saved = ProgramFolder();
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    QDir().mkpath(dir.file(QStringLiteral("Lang/Images")));
    ASSERT_TRUE(QFile::copy(saved + QStringLiteral("Lang/Images/EN_NoImage.jpg"), PlaceholderPictureFile()));
    QDir().mkpath(AnimPathLibraryFolder() + QStringLiteral("/Set"));
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(AnimPathLibraryFolder() + QStringLiteral("/Set/mid.png")));
    ASSERT_TRUE(red.save(dir.file(QStringLiteral("outside.png"))));

    auto stripOf = [](const QString& fn2, bool horz) {
        TProjectFile xml;
        TElementDocXML* e = xml.AddElementXML(QStringLiteral("AnimPathData"),
                                              xml.AddElementXML(QStringLiteral("AnimPathData")));
        xml.WriteString(e, QStringLiteral("FN2"), fn2);
        const QString str = QStringLiteral("*ANIMPATHDATA*") + EscapeLayerXml(xml.SimploXML()->AsString());
        TAnimPathData d;
        EXPECT_TRUE(d.LoadFromString(str));
        return d.GetImage(nullptr, 0, false, horz);
    };
    // Only the middle picture: only the middle slot is drawn.
    const QImage vertical = stripOf(QStringLiteral("Set\\mid.png"), false);
    ASSERT_EQ(vertical.size(), QSize(256, 768));
    EXPECT_EQ(vertical.pixel(128, 384), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(vertical.pixel(128, 128)), 0);
    EXPECT_EQ(qAlpha(vertical.pixel(128, 640)), 0);
    const QImage horizontal = stripOf(QStringLiteral("Set\\mid.png"), true);
    ASSERT_EQ(horizontal.size(), QSize(768, 256));
    EXPECT_EQ(horizontal.pixel(384, 128), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(horizontal.pixel(128, 128)), 0);
    // A name that climbs out of the library draws the placeholder (grey), not
    // the red picture it points at.
    for (const QString& name :
         {QStringLiteral("..\\..\\..\\outside.png"), dir.file(QStringLiteral("outside.png"))}) {
        const QImage escaped = stripOf(name, false);
        const QRgb c = escaped.pixel(128, 384);
        EXPECT_EQ(qAlpha(c), 255) << name.toStdString();
        EXPECT_GT(qGreen(c), 60) << name.toStdString(); // grey, not red
    }
    SetProgramFolder(saved);
}

// The first and third pictures in their slots, each fitted keeping its
// proportions and centred: a square in (48, 48)-(208, 208), a 2:1 picture in
// the 240-pixel third slot as (8, 580)-(248, 700) of the texture's strip, or
// (520, 68)-(760, 188) of the editor's. The texture's strip is upside down
// (rows go to the GPU bottom first), the editor's is not.
TEST(AnimPathData, FirstAndThirdPicturesFillTheirSlotsAndTheTexturesStripIsFlipped) {
    wctest::TempDir dir;
    const QString saved = ProgramFolder();
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    QDir().mkpath(AnimPathLibraryFolder() + QStringLiteral("/Set"));
    const auto redOverBlue = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(255, 0, 0));
        return img;
    };
    ASSERT_TRUE(redOverBlue(100, 100).save(AnimPathLibraryFolder() + QStringLiteral("/Set/start.png")));
    ASSERT_TRUE(redOverBlue(200, 100).save(AnimPathLibraryFolder() + QStringLiteral("/Set/end.png")));
    TAnimPathData d;
    d.FileName1 = AnimPathLibraryFolder() + QStringLiteral("/Set/start.png");
    d.FileName3 = AnimPathLibraryFolder() + QStringLiteral("/Set/end.png");
    const QRgb red = qRgba(255, 0, 0, 255), blue = qRgba(0, 0, 255, 255);

    const QImage v = d.GetImage(nullptr, 0, false, false);
    ASSERT_EQ(v.size(), QSize(256, 768));
    EXPECT_EQ(v.pixel(128, 60), blue); // flipped: the picture's bottom on top
    EXPECT_EQ(v.pixel(128, 200), red);
    EXPECT_EQ(qAlpha(v.pixel(128, 40)), 0);
    EXPECT_EQ(qAlpha(v.pixel(40, 128)), 0);
    EXPECT_EQ(qAlpha(v.pixel(128, 384)), 0); // no second picture
    EXPECT_EQ(qAlpha(v.pixel(128, 570)), 0); // above the fitted 2:1 picture
    EXPECT_EQ(v.pixel(128, 590), blue);
    EXPECT_EQ(v.pixel(128, 690), red);
    EXPECT_EQ(v.pixel(12, 600), blue); // the wide picture reaches the slot's sides
    EXPECT_EQ(qAlpha(v.pixel(4, 640)), 0);
    EXPECT_EQ(qAlpha(v.pixel(128, 710)), 0);

    const QImage h = d.GetImage(nullptr, 0, false, true);
    ASSERT_EQ(h.size(), QSize(768, 256));
    EXPECT_EQ(h.pixel(128, 60), red);
    EXPECT_EQ(h.pixel(128, 200), blue);
    EXPECT_EQ(h.pixel(640, 78), red);
    EXPECT_EQ(h.pixel(640, 178), blue);
    EXPECT_EQ(qAlpha(h.pixel(640, 60)), 0);
    EXPECT_EQ(qAlpha(h.pixel(515, 128)), 0);
    SetProgramFolder(saved);
}
