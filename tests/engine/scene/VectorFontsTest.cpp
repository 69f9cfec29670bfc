// The .bvf reader and the font container on files the tests write.
#include "VectorFonts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// A family of four styles with `glyphs` glyphs each; glyph k is a unit square
// (one outer contour, no hole) advancing by 10.
TVectorFontFull MakeFamily(const QString& name, uint32_t glyphs = 401) {
    TVectorFontFull full;
    // All four styles share this one vector. A test that wants a single style to differ copies the
    // vector and gives that style the copy.
    auto symbols = std::make_shared<std::vector<THashItem>>(glyphs);
    for (uint32_t k = 0; k < glyphs; ++k) {
        THashItem& item = (*symbols)[k];
        // Codes run on from 32 without gaps, so code 33 is the glyph at index 1.
        item.ID = 32 + k;
        item.Symbol.Metrics.gmCellIncX = 10;
        TFontGeometry outline;
        outline.Vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Four closed segments as (from, to) pairs, unlike the triangles below, which are index
        // triples.
        outline.Indices = {0, 1, 1, 2, 2, 3, 3, 0};
        item.Symbol.PlusPolygons.push_back(outline);
        item.Symbol.Triangles.Vertices = outline.Vertices;
        item.Symbol.Triangles.Indices = {0, 1, 2, 0, 2, 3};
    }
    int n = 0;
    // The order of this list must match the bits of n: 0 is plain, 1 bold, 2 italic and 3 both.
    for (TVectorFont* style : {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont}) {
        style->Name = name;
        style->Bold = n & 1;
        style->Italic = n & 2;
        style->Symbols = symbols;
        ++n;
    }
    return full;
}

// A failed ASSERT here leaves only this helper, not the calling test. The QFile destructor closes
// the file, so its bytes are on disk once the call returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(VectorFonts, GlyphCountBoundsDecideTheWholeFile) {
    struct Case {
        uint32_t glyphs;
        bool accepted;
    };
    // The accepted range is 401 to 999 glyphs. Each limit is tested from both sides, and a count
    // outside it refuses the whole file.
    for (const Case c : {Case{400, false}, Case{401, true}, Case{999, true}, Case{1000, false}}) {
        TVectorFontFull family = MakeFamily(QStringLiteral("A"), c.glyphs);
        TVectorFontFull read;
        EXPECT_EQ(ReadVectorFontFile(WriteVectorFontFile(family), read), c.accepted) << c.glyphs;
        if (c.accepted) {
            EXPECT_EQ(read.BoldItalicFont.Symbols->size(), c.glyphs);
            // The fourth style is checked because it is the only one with both flags set, and its
            // glyphs must have survived as well.
            EXPECT_TRUE(read.BoldItalicFont.Bold && read.BoldItalicFont.Italic);
            const TSymbol* s = read.SimpleFont.FindSymbol(33);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Metrics.gmCellIncX, 10);
            EXPECT_EQ(s->Triangles.Indices.size(), 6u);
            // Vertex 2 of the unit square is (1, 1), so its x must come back as 1.
            EXPECT_FLOAT_EQ(s->PlusPolygons[0].Vertices[2].x, 1.f);
        }
    }
}

TEST(VectorFonts, DegenerateClosingSegmentsAreTrimmedRepeatedly) {
    TVectorFontFull family = MakeFamily(QStringLiteral("A"));
    // Copied because the vector is shared: only the plain style gets the altered glyph. Its
    // contour ends in two zero-length segments, 0-0 and 3-3. Dropping 3-3 uncovers 0-0, which must
    // go too, and trimming stops at the real segment 3-0.
    auto symbols = std::make_shared<std::vector<THashItem>>(*family.SimpleFont.Symbols);
    (*symbols)[0].Symbol.PlusPolygons[0].Indices = {0, 1, 1, 2, 2, 3, 3, 0, 0, 0, 3, 3};
    // The face keeps its triples untouched even when they end alike.
    (*symbols)[0].Symbol.Triangles.Indices = {0, 1, 2, 0, 3, 3};
    family.SimpleFont.Symbols = symbols;
    TVectorFontFull read;
    ASSERT_TRUE(ReadVectorFontFile(WriteVectorFontFile(family), read));
    const TSymbol& s = (*read.SimpleFont.Symbols)[0].Symbol;
    EXPECT_EQ(s.PlusPolygons[0].Indices, (std::vector<uint16_t>{0, 1, 1, 2, 2, 3, 3, 0}));
    EXPECT_EQ(s.Triangles.Indices.size(), 6u);
}

TEST(VectorFonts, DamagedFilesAreRefused) {
    const QByteArray good = WriteVectorFontFile(MakeFamily(QStringLiteral("A")));
    TVectorFontFull read;
    // Cut anywhere: at the name, in a glyph, before the last style ends.
    for (qsizetype cut : {qsizetype(3), qsizetype(100), good.size() / 2, good.size() - 1})
        EXPECT_FALSE(ReadVectorFontFile(good.left(cut), read)) << cut;

    // A huge vertex count in the first glyph's first contour must fail before allocating.
    QByteArray huge = good;
    // The sum is 48 and holds only for a one-letter name, since a longer one moves everything
    // behind it.
    const int firstContourAt =
        4 + 2 + 2 + 4 + 4 + 4 + 4 + 20 + 4; // name "A", flags, sizes, count, id, metrics, p
    // Proves that the offset really points at the contour's vertex count, 4 in little-endian
    // order. Without this check a change of the layout could leave the patches below damaging some
    // other field.
    ASSERT_EQ(huge.mid(firstContourAt, 4), QByteArray("\x04\0\0\0", 4));
    // These bytes are 0x7FFFFFFF, the largest positive signed 32-bit count, far more vertices than
    // the file has bytes for.
    huge.replace(firstContourAt, 4, QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(ReadVectorFontFile(huge, read));
    huge.replace(firstContourAt, 4, QByteArray("\xff\xff\xff\xff", 4)); // negative
    EXPECT_FALSE(ReadVectorFontFile(huge, read));

    // An index past the piece's vertices.
    TVectorFontFull family = MakeFamily(QStringLiteral("A"));
    // The square has vertices 0 to 3, so 4 is the first index out of range. Only the italic style
    // gets this glyph: one bad index in one style is enough to refuse the whole family.
    auto symbols = std::make_shared<std::vector<THashItem>>(*family.SimpleFont.Symbols);
    (*symbols)[5].Symbol.Triangles.Indices = {0, 1, 4};
    family.ItalicFont.Symbols = symbols;
    EXPECT_FALSE(ReadVectorFontFile(WriteVectorFontFile(family), read));
}

TEST(VectorFonts, ContainerLoadsSortedSkipsDamagedAndCorrectsNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/");
    TVectorFontFull bad = MakeFamily(QStringLiteral("Broken"));
    // Three styles stay good. The empty bold one falls below the glyph minimum, so the whole
    // family must be left out.
    bad.BoldFont.Symbols = std::make_shared<const std::vector<THashItem>>(); // 0 glyphs in the bold style
    // Written out of order: loading sorts by name, whatever the directory lists first.
    WriteFile(folder + QStringLiteral("c.BVF"),
              WriteVectorFontFile(MakeFamily(QStringLiteral("Liberation Serif"))));
    WriteFile(folder + QStringLiteral("b.bvf"), WriteVectorFontFile(bad));
    WriteFile(folder + QStringLiteral("a.bvf"),
              WriteVectorFontFile(MakeFamily(QStringLiteral("Liberation Sans"))));
    // The contents are a valid font, so only the extension can keep this file out.
    WriteFile(folder + QStringLiteral("d.txt"), WriteVectorFontFile(MakeFamily(QStringLiteral("Other"))));
    // A folder whose name ends like a font file must not end up as a font.
    QDir().mkpath(folder + QStringLiteral("e.bvf"));

    TFontContainer fonts;
    // Loading replaces what the container held, so this family must not show up in the names.
    fonts.Fonts.push_back(MakeFamily(QStringLiteral("Stale")));
    fonts.LoadFontsFrom(folder);
    QStringList names;
    fonts.GetFontNames(&names);
    EXPECT_EQ(names, QStringList({QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}));
    // A null list must be accepted without a crash.
    fonts.GetFontNames(nullptr);

    struct Case {
        const char* stored;
        const char* corrected;
    };
    // The cases in turn: a match that ignores case, two well-known names mapped to their
    // Liberation counterparts, and an unknown name that falls back to the first font.
    for (const Case c :
         {Case{"liberation SERIF", "Liberation Serif"}, Case{"Times New Roman", "Liberation Serif"},
          Case{"Arial", "Liberation Sans"}, Case{"Nothing Like It", "Liberation Sans"}}) {
        QString name = QString::fromLatin1(c.stored);
        fonts.CorrectFontName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.corrected)) << c.stored;
    }

    TVectorFont style;
    // The output style still gets a valid, empty symbol vector when the name is not found, so the
    // next line may dereference it.
    fonts.GetFont(QStringLiteral("liberation serif"), true, false, style); // case matters here
    EXPECT_TRUE(style.Symbols->empty());
    fonts.GetFont(QStringLiteral("Liberation Serif"), true, false, style);
    EXPECT_TRUE(style.Bold && !style.Italic);
    EXPECT_EQ(style.Symbols->size(), 401u);

    TFontContainer empty;
    QString name = QStringLiteral("Arial");
    // With no fonts there is nothing to fall back to, and the name is emptied rather than kept.
    empty.CorrectFontName(name);
    EXPECT_TRUE(name.isEmpty());
}

TEST(VectorFonts, BetinaScriptAliasFindsItsFont) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    // This family sorts before Betina Script in file order and serves as a decoy: a plain fallback
    // to the first font could return it instead of the aliased one.
    WriteFile(folder + QStringLiteral("a.bvf"), WriteVectorFontFile(MakeFamily(QStringLiteral("First"))));
    WriteFile(folder + QStringLiteral("b.bvf"),
              WriteVectorFontFile(MakeFamily(QStringLiteral("Betina Script"))));
    TFontContainer fonts;
    fonts.LoadFontsFrom(folder);
    QString name = QStringLiteral("BetinaScriptC");
    fonts.CorrectFontName(name);
    EXPECT_EQ(name, QStringLiteral("Betina Script"));
}

// Listed at start-up, read on first use: nothing is read until a query, the
// first query (from any of several threads at once) reads every listed file
// once, a file gone since is logged and left out, and Clear forgets the list.
TEST(VectorFonts, FontsListedNowAreReadWhenFirstAsked) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    WriteFile(folder + QStringLiteral("a.bvf"), WriteVectorFontFile(MakeFamily(QStringLiteral("First"))));
    WriteFile(folder + QStringLiteral("b.bvf"), WriteVectorFontFile(MakeFamily(QStringLiteral("Second"))));
    WriteFile(folder + QStringLiteral("c.bvf"), WriteVectorFontFile(MakeFamily(QStringLiteral("Gone"))));

    TFontContainer fonts;
    fonts.LoadFontsWhenUsed(folder);
    // Reading the member directly does not count as a query, so it still shows the unread state.
    EXPECT_TRUE(fonts.Fonts.empty());
    // Removed after the listing but before the first query, so the reader meets a listed file that
    // no longer exists.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("c.bvf")));
    // Sized before the threads start: each thread writes only its own element, and the references
    // they hold stay valid.
    std::vector<QString> defaults(4);
    std::vector<std::thread> askers;
    for (QString& d : defaults)
        askers.emplace_back([&fonts, &d] { d = fonts.DefaultFontName(); });
    // Every thread must be joined before the results are read, and before the container they refer
    // to goes away.
    for (std::thread& t : askers)
        t.join();
    for (const QString& d : defaults)
        EXPECT_EQ(d, QStringLiteral("First"));
    QStringList names;
    fonts.GetFontNames(&names);
    EXPECT_EQ(names, QStringList({QStringLiteral("First"), QStringLiteral("Second")}));

    fonts.LoadFontsWhenUsed(folder);
    // Cleared before any query. Otherwise the next call would read the listed files and report
    // First and Second again.
    fonts.Clear();
    // The list still holds two names from the earlier call, so an empty result also shows that it
    // is overwritten, not appended to.
    fonts.GetFontNames(&names);
    EXPECT_TRUE(names.isEmpty());
}
