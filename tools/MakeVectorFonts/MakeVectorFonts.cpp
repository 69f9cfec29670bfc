// Writes the 3-D text fonts: MakeVectorFonts OUTDIR [FONTDIR]
//
// For each packaged outline family (FONTDIR, by default the liberation2
// folder) one .bvf with its four styles: per character the flattened outline
// contours (outer ones and holes told apart by nesting), the face triangulated
// by the shared tessellation routine, and the advance. The character set covers
// the program's languages. Output is byte-identical from run to run: nothing
// depends on time, order of a hash or the machine.
//
// The files are numbered so that Liberation Sans sorts first: the font loader
// takes the first file as the default font.
#include "Tessellation.h"
#include "VectorFonts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

// Glyph units per em: the text layer's underline (5 to 7 units under the
// baseline) and border widths are in these units. Outlines are flattened at
// kFlatten times that size, so curves stay smooth at any text height.
constexpr double kPixelSize = 64;
constexpr double kFlatten = 8;

struct Family {
    const char* file; // output name
    const char* stem; // file stem of the packaged fonts
};
constexpr Family kFamilies[] = {
    {"1 Liberation Sans.bvf", "LiberationSans"},
    {"2 Liberation Serif.bvf", "LiberationSerif"},
    {"3 Liberation Mono.bvf", "LiberationMono"},
};
constexpr const char* kStyles[] = {"Regular", "Bold", "Italic", "BoldItalic"};

std::vector<uint32_t> CharacterSet() {
    std::vector<uint32_t> set;
    auto range = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c <= to; ++c)
            set.push_back(c);
    };
    range(0x20, 0x7E);     // Basic Latin
    range(0xA0, 0xFF);     // Latin-1
    range(0x100, 0x17F);   // Latin Extended-A
    range(0x400, 0x45F);   // Cyrillic
    range(0x490, 0x491);   // Ukrainian Ghe with upturn
    range(0x2010, 0x2027); // dashes, quotes, bullets, ellipsis
    for (uint32_t c : {0x2030u, 0x2039u, 0x203Au, 0x20A3u, 0x20A4u, 0x20A7u, 0x20AAu, 0x20ABu, 0x20ACu,
                       0x20B4u, 0x20B8u, 0x20B9u, 0x20BAu, 0x20BDu, 0x2116u, 0x2122u})
        set.push_back(c);
    return set;
}

using Polygon = std::vector<TVector2>;

double SignedArea(const Polygon& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const TVector2& u = p[i];
        const TVector2& v = p[(i + 1) % n];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a / 2;
}

bool Inside(const Polygon& p, TVector2 q) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const TVector2 a = p[i], b = p[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

TFontGeometry ContourPiece(const Polygon& p) {
    TFontGeometry g;
    g.Vertices = p;
    const auto n = uint16_t(p.size());
    for (uint16_t i = 0; i < n; ++i)
        g.Indices.insert(g.Indices.end(), {i, uint16_t((i + 1) % n)});
    return g;
}

bool MakeSymbol(const QRawFont& font, uint32_t code, TSymbol& symbol) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(char16_t(code))));
    if (glyphs.size() != 1 || (glyphs[0] == 0 && code != 0x20)) return false;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    symbol.Metrics.gmCellIncX = int16_t(std::lround(advances[0].x()));

    // Flattened subpaths, y turned up; closing duplicates and repeats dropped.
    std::vector<Polygon> contours;
    for (const QPolygonF& sub :
         font.pathForGlyph(glyphs[0]).toSubpathPolygons(QTransform::fromScale(kFlatten, kFlatten))) {
        Polygon p;
        for (const QPointF& q : sub) {
            const TVector2 v{float(q.x() / kFlatten), float(-q.y() / kFlatten)};
            if (!p.empty() && p.back().x == v.x && p.back().y == v.y) continue;
            p.push_back(v);
        }
        while (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
            p.pop_back();
        if (p.size() >= 3 && std::abs(SignedArea(p)) > 1e-4) contours.push_back(std::move(p));
    }
    if (contours.size() > 1000) return false;

    // A contour inside an odd number of others is a hole. Outer contours turn
    // clockwise and holes counter-clockwise (y up, as outline fonts keep
    // them): the border band grows outwards on that side, and non-zero
    // winding fills the face either way.
    std::vector<TessContour> tess;
    size_t vertices = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < contours.size(); ++j)
            if (j != i && std::abs(SignedArea(contours[j])) > std::abs(SignedArea(contours[i])) &&
                Inside(contours[j], contours[i][0]))
                ++depth;
        Polygon& p = contours[i];
        const bool hole = depth % 2 == 1;
        if ((SignedArea(p) > 0) != hole) std::reverse(p.begin(), p.end());
        (hole ? symbol.MinusPolygons : symbol.PlusPolygons).push_back(ContourPiece(p));
        TessContour c;
        for (const TVector2& v : p)
            c.push_back({double(v.x), double(v.y)});
        tess.push_back(std::move(c));
        vertices += p.size();
    }
    if (vertices > 60000) return false; // indices are 16-bit
    TessMesh mesh;
    if (!tess.empty() && !TessellateContours(tess, mesh)) return false;
    if (mesh.points.size() > 65535) return false;
    for (const TessPoint& p : mesh.points)
        symbol.Triangles.Vertices.push_back({float(p[0]), float(p[1])});
    for (uint32_t i : mesh.indices)
        symbol.Triangles.Indices.push_back(uint16_t(i));
    return true;
}

bool MakeStyle(const QString& path, TVectorFont& style) {
    QRawFont font(path, kPixelSize);
    if (!font.isValid()) {
        std::fprintf(stderr, "MakeVectorFonts: cannot read %s\n", qPrintable(path));
        return false;
    }
    style.Name = font.familyName();
    style.FontSize = uint32_t(kPixelSize);
    style.NumPerSpline = 0;
    auto symbols = std::make_shared<std::vector<THashItem>>();
    for (uint32_t code : CharacterSet()) {
        THashItem item;
        item.ID = code;
        if (MakeSymbol(font, code, item.Symbol)) symbols->push_back(std::move(item));
    }
    if (symbols->size() < kVectorFontMinGlyphs || symbols->size() > kVectorFontMaxGlyphs) {
        std::fprintf(stderr, "MakeVectorFonts: %s gives %zu glyphs, outside %u..%u\n", qPrintable(path),
                     symbols->size(), kVectorFontMinGlyphs, kVectorFontMaxGlyphs);
        return false;
    }
    style.Symbols = std::move(symbols);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: MakeVectorFonts OUTDIR [FONTDIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString fonts = argc == 3 ? QString::fromLocal8Bit(argv[2]) + QLatin1Char('/')
                                    : QStringLiteral("/usr/share/fonts/truetype/liberation2/");
    if (!QDir().mkpath(out)) return 1;
    for (const Family& family : kFamilies) {
        TVectorFontFull full;
        TVectorFont* styles[] = {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont};
        for (int s = 0; s < 4; ++s) {
            const QString path = fonts + QLatin1String(family.stem) + QLatin1Char('-') +
                                 QLatin1String(kStyles[s]) + QStringLiteral(".ttf");
            if (!MakeStyle(path, *styles[s])) return 1;
            styles[s]->Bold = s == 1 || s == 3;
            styles[s]->Italic = s >= 2;
        }
        // Every style carries the family's name: the loader looks fonts up by it.
        for (TVectorFont* style : styles)
            style->Name = full.SimpleFont.Name;
        QSaveFile file(out + QLatin1String(family.file));
        if (!file.open(QIODevice::WriteOnly) || file.write(WriteVectorFontFile(full)) < 0 || !file.commit()) {
            std::fprintf(stderr, "MakeVectorFonts: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
