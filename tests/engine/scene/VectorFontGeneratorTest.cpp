// The fonts the build generates: they load as start-up loads them, Liberation
// Sans first; a second run of the generator writes the same bytes; every
// glyph's triangles cover what its outline encloses.
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VectorFonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The generator the build runs, beside the test executables.
QString fontGenerator() {
    // The path is relative to the test executables, so the generator must sit in tools-bin, a
    // sibling of their folder.
    return QDir(wctest::testsBinDir()).absoluteFilePath(QStringLiteral("../tools-bin/MakeVectorFonts"));
}

// The trailing slash matters: file names are appended to this directly, with no separator added.
const QString kFontDir = QStringLiteral("Resources/3D Fonts/");

// A file that cannot be opened reads as an empty array, so a shipped font that is absent fails the
// byte comparison instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Painted pixels of a glyph drawn at twice its glyph units (a capital some 90
// pixels high), once from its contours (non-zero winding, as the generator
// fills them) and once from its triangles.
std::pair<qint64, qint64> CoveredPixels(const TSymbol& s) {
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    // Outer contours and holes go into one path. The winding fill then leaves a hole open only if
    // it runs opposite to its outer contour.
    for (const auto* list : {&s.PlusPolygons, &s.MinusPolygons})
        for (const TFontGeometry& g : *list) {
            QPolygonF poly;
            // Indices hold segments as (from, to) pairs, so the first index of each pair walks the
            // contour: {0,1, 1,2, 2,3, 3,0} gives corners 0, 1, 2, 3. The y is negated because
            // glyph units grow upwards and image rows grow downwards.
            for (size_t i = 0; i + 1 < g.Indices.size(); i += 2)
                poly << QPointF(g.Vertices[g.Indices[i]].x, -g.Vertices[g.Indices[i]].y);
            outline.addPolygon(poly);
            outline.closeSubpath();
        }
    const QRectF bounds = outline.boundingRect();
    // The box is in image pixels, twice the glyph units, with a margin of 2 on every side so edge
    // pixels are not cut off.
    const QRectF box = QRectF(bounds.topLeft() * 2, bounds.size() * 2).adjusted(-2, -2, 2, 2);
    if (box.isEmpty()) return {0, 0};
    // Both drawings use the same box, scale and brush, so their counts differ only by the shape
    // drawn.
    auto paint = [&](auto draw) {
        QImage image(int(box.width()) + 1, int(box.height()) + 1, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter p(&image);
        // The translation is set before the scale, so it stays in pixels: a glyph point v lands at
        // 2 * v - box.topLeft().
        p.translate(-box.topLeft());
        p.scale(2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        draw(p);
        p.end();
        qint64 n = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Rows are fetched one by one because QImage pads each scan line to a multiple of four
            // bytes.
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                n += line[x] != 0;
        }
        return n;
    };
    const qint64 contours = paint([&](QPainter& p) { p.drawPath(outline); });
    const qint64 triangles = paint([&](QPainter& p) {
        const TFontGeometry& t = s.Triangles;
        // All triangles are painted into one image, so a pixel that two of them touch still counts
        // once.
        for (size_t i = 0; i + 2 < t.Indices.size(); i += 3) {
            QPolygonF tri;
            for (size_t k = 0; k < 3; ++k)
                tri << QPointF(t.Vertices[t.Indices[i + k]].x, -t.Vertices[t.Indices[i + k]].y);
            p.drawPolygon(tri);
        }
    });
    return {contours, triangles};
}

} // namespace

TEST(VectorFontGenerator, GeneratedFontsLoadWithSansFirstAndFillTheirOutlines) {
    TFontContainer fonts;
    fonts.LoadFontsFrom(ProgramFolder() + kFontDir);
    QStringList names;
    fonts.GetFontNames(&names);
    ASSERT_EQ(names, QStringList({QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"),
                                  QStringLiteral("Liberation Mono")}));
    QString stored = QStringLiteral("Times New Roman");
    fonts.CorrectFontName(stored);
    EXPECT_EQ(stored, QStringLiteral("Liberation Serif"));

    for (const TVectorFontFull& full : fonts.Fonts)
        for (const TVectorFont* style :
             {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont}) {
            for (uint32_t code : {uint32_t('H'), 0x416u /* Ж */, 0x20ACu /* € */, 0x2116u /* № */}) {
                const TSymbol* s = style->FindSymbol(code);
                ASSERT_NE(s, nullptr) << code;
                EXPECT_GT(s->Metrics.gmCellIncX, 0);
            }
            // 'o' has a hole; 'H' none.
            EXPECT_EQ(style->FindSymbol('o')->MinusPolygons.size(), 1u);
            EXPECT_EQ(style->FindSymbol('H')->MinusPolygons.size(), 0u);
            int checked = 0;
            for (const THashItem& item : *style->Symbols) {
                const auto [contours, triangles] = CoveredPixels(item.Symbol);
                // Glyphs without ink, such as a space, have nothing to compare and must not count
                // towards the minimum below.
                if (contours == 0) continue;
                ++checked;
                // The tolerance is one percent plus two pixels, so a glyph covering 5000 pixels
                // may differ by 52. The constant part keeps tiny glyphs from failing over single
                // edge pixels.
                ASSERT_NEAR(double(triangles), double(contours), 0.01 * double(contours) + 2)
                    << qPrintable(style->Name) << " code " << item.ID;
            }
            // Guards against a loop that passes because nearly every glyph was skipped as blank.
            EXPECT_GT(checked, 380);
        }
}

TEST(VectorFontGenerator, SecondRunWritesTheSameBytes) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.start(fontGenerator(), {out.path()});
    ASSERT_TRUE(run.waitForFinished(wctest::patientMs(60000)));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    const QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    // The names come from the fresh output, so a generated file without a shipped counterpart of
    // the same name fails too.
    for (const QString& f : files)
        EXPECT_EQ(ReadAll(out.path() + QLatin1Char('/') + f), ReadAll(ProgramFolder() + kFontDir + f))
            << qPrintable(f);
}

TEST(VectorFontGenerator, MissingSourceFontsFailTheRun) {
    QTemporaryDir out;
    QProcess run;
    // The second argument gives the generator an empty folder to take its source fonts from.
    run.start(fontGenerator(), {out.path(), out.path()});
    ASSERT_TRUE(run.waitForFinished(wctest::patientMs(60000)));
    EXPECT_NE(run.exitCode(), 0);
    // A failed run must not leave a partial set of fonts behind.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}
