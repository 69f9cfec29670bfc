#pragma once
// Vector fonts for the extruded 3-D text: per character a triangulated face
// and the outline contours, in glyph units (y up, baseline 0). They ship as
// "*.bvf" files in "Resources/3D Fonts/" of the program folder, one family in
// four styles per file. Start-up lists the files into `VectorFonts`; they are
// read (11 MB) when a font is first asked for, once, by whichever thread asks
// first; afterwards the container is only read, from any thread, without a lock.
//
// Styles share their glyph table through a reference-counted pointer, so a
// copied TVectorFont costs no glyph copy.

#include "SimpleTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QtContainerFwd>

// One contour piece (index pairs, one segment each; a segment starting where
// the previous one ended continues its loop) or one face (index triples).
struct TFontGeometry {
    TArrayVector2 Vertices;
    std::vector<uint16_t> Indices;
};

// The 20 bytes of a glyph's metrics; only gmCellIncX (the advance) is used.
struct TGlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    int32_t gmptGlyphOriginX = 0;
    int32_t gmptGlyphOriginY = 0;
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};

struct TSymbol {
    TGlyphMetrics Metrics;
    std::vector<TFontGeometry> PlusPolygons;  // outer contours
    std::vector<TFontGeometry> MinusPolygons; // holes
    TFontGeometry Triangles;                  // the filled face
};

struct THashItem {
    uint32_t ID = 0; // a UTF-16 code unit
    TSymbol Symbol;
};

struct TVectorFont {
    QString Name;
    bool Bold = false;
    bool Italic = false;
    uint32_t FontSize = 0;
    uint32_t NumPerSpline = 0;
    // In file order; never null.
    std::shared_ptr<const std::vector<THashItem>> Symbols = std::make_shared<const std::vector<THashItem>>();

    // The first glyph of that code in file order, or null.
    const TSymbol* FindSymbol(uint32_t id) const;
    // Copies it into `symbol`; false (symbol untouched) when there is none.
    bool FindSymbol(uint32_t id, TSymbol& symbol) const;
};

struct TVectorFontFull {
    TVectorFont SimpleFont, BoldFont, ItalicFont, BoldItalicFont;
};

// Glyph counts a style must have: 401 to 999.
inline constexpr uint32_t kVectorFontMinGlyphs = 401;
inline constexpr uint32_t kVectorFontMaxGlyphs = 999;

// A whole .bvf file from its bytes: false when it ends early, any count
// exceeds the bytes left, an index points past its piece's vertices, or a
// style's glyph count lies outside 401..999.
bool ReadVectorFontFile(const QByteArray& bytes, TVectorFontFull& font);
// The bytes of a .bvf file (the generator's and the tests' writer).
QByteArray WriteVectorFontFile(const TVectorFontFull& font);

class TFontContainer {
public:
    std::vector<TVectorFontFull> Fonts; // load order; the first is the default

    // Drops the fonts and any files still waiting to be read.
    void Clear();
    // Every *.bvf (extension in any letter case) of `folder`, sorted by file
    // name so the default font does not depend on the directory's order.
    void LoadFontsFrom(const QString& folder);
    // "Resources/3D Fonts/" of the program folder.
    void LoadFonts();
    // As LoadFontsFrom, but only the file names are taken now; the files are
    // read by the first GetFont, CorrectFontName, GetFontNames or
    // DefaultFontName (a file that cannot be read is logged then).
    void LoadFontsWhenUsed(const QString& folder);
    // Appends the file's family; a file that cannot be read or is damaged is
    // logged and left out. True when it was added.
    bool LoadFontFile(const QString& fileName);

    // The style of the font whose regular name is exactly `name`; `font` is
    // left as it was when there is none.
    void GetFont(const QString& name, bool bold, bool italic, TVectorFont& font) const;
    // A stored font name made a loaded one: same name in any letter case, then
    // the substitute of the name (a stored "Times New Roman" finds Liberation
    // Serif), else the first font, else empty.
    void CorrectFontName(QString& name) const;
    void GetFontNames(QStringList* names) const;
    // The first font's name, or empty.
    QString DefaultFontName() const;

private:
    // Reads the files LoadFontsWhenUsed listed, once (the queries are const:
    // what they see is the same whether the files were read before or now).
    void readPending() const;
    static QStringList fontFiles(const QString& folder);
    mutable std::mutex mPendingLock;
    mutable std::atomic<bool> mHasPending{false};
    QStringList mPending;
};

extern TFontContainer VectorFonts;

// Lists the program folder's fonts into VectorFonts, read when first used
// (start-up, user-interface thread).
void LoadVectorFonts();
