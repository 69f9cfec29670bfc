/*
 * Turns .bvf font files into glyph tables and answers lookups by name and style. LoadFontFile
 * passes a file's bytes to ReadVectorFontFile, which runs readStyle four times over one BvfReader;
 * the put functions write the same layout, so a change to one side needs the same change to the
 * other. The container's queries first call readPending, which loads the listed files under a
 * lock, and then read Fonts without one. Clearing or loading again must therefore not overlap with
 * queries.
 */
#include "VectorFonts.h"

#include "FontSubstitution.h"
#include "ProgramFolder.h"
#include "VeyLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

TFontContainer VectorFonts;

namespace {

// Fonts are a few megabytes; anything far larger is not one of ours.
constexpr qint64 kMaxFontFileBytes = 256LL * 1024 * 1024;

// A little-endian reader that refuses every count the bytes left cannot hold,
// so a short or hostile file fails before anything large is allocated.
class BvfReader {
public:
    explicit BvfReader(const QByteArray& bytes)
        : p_(reinterpret_cast<const uint8_t*>(bytes.constData())), left_(size_t(bytes.size())) {}

    // All or nothing: when too few bytes are left, neither `out` nor the position changes.
    bool take(void* out, size_t n) {
        if (n > left_) return false;
        std::memcpy(out, p_, n);
        p_ += n;
        left_ -= n;
        return true;
    }
    // Builds the number by shifts, so the result does not depend on the machine's byte order:
    // bytes 34 12 (hex) become 0x12, then 0x1234. A floating-point T goes through a 32-bit integer
    // and so must be four bytes wide.
    template <class T> bool value(T& out) {
        uint8_t b[sizeof(T)];
        if (!take(b, sizeof(T))) return false;
        std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, int32_t, T>> u = 0;
        for (size_t i = sizeof(T); i-- > 0;)
            u = decltype(u)((u << 8) | b[i]);
        std::memcpy(&out, &u, sizeof(T));
        return true;
    }
    // A signed count of items of at least `minBytes` each.
    bool count(int32_t& n, size_t minBytes) {
        if (!value(n) || n < 0) return false;
        // Dividing avoids the overflow a product could have. With 20 bytes left and items of 8, 20
        // / 8 = 2, so a count of 3 is refused.
        return size_t(n) <= left_ / minBytes;
    }
    size_t left() const { return left_; }

private:
    const uint8_t* p_;
    size_t left_;
};

// On false, `g` may be partly filled; the callers pass the failure up and LoadFontFile drops the
// whole family.
bool readPiece(BvfReader& r, TFontGeometry& g, bool contour) {
    int32_t nv = 0;
    if (!r.count(nv, 8)) return false;
    g.Vertices.resize(size_t(nv));
    for (TVector2& v : g.Vertices)
        if (!r.value(v.x) || !r.value(v.y)) return false;
    int32_t ni = 0;
    if (!r.count(ni, 2)) return false;
    g.Indices.resize(size_t(ni));
    for (uint16_t& i : g.Indices) {
        if (!r.value(i)) return false;
        // Drawing indexes the vertices with these: one past the end is a damaged file.
        if (i >= g.Vertices.size()) return false;
    }
    // Works from the end and stops at the first segment whose ends differ: 0 1 1 2 2 0 0 0 becomes
    // 0 1 1 2 2 0. Faces skip this, since their indices come in threes and dropping two would
    // break a triangle.
    if (contour) {
        // A loop closed by a segment of zero length (written by some outline tools).
        while (g.Indices.size() >= 2 && g.Indices[g.Indices.size() - 1] == g.Indices[g.Indices.size() - 2])
            g.Indices.resize(g.Indices.size() - 2);
    }
    return true;
}

bool readPieces(BvfReader& r, std::vector<TFontGeometry>& pieces) {
    int32_t n = 0;
    if (!r.count(n, 8)) return false; // a piece is at least its two counts
    pieces.resize(size_t(n));
    for (TFontGeometry& g : pieces)
        if (!readPiece(r, g, true)) return false;
    return true;
}

bool readStyle(BvfReader& r, TVectorFont& font) {
    int32_t nameLength = 0;
    if (!r.count(nameLength, 2)) return false;
    QString name;
    name.reserve(nameLength);
    bool ended = false;
    for (int32_t i = 0; i < nameLength; ++i) {
        uint16_t c = 0;
        if (!r.value(c)) return false;
        // A zero ends the name, but the units after it are still read, so that the reader stands
        // at the bold flag afterwards. Units A, b, 0, x give "Ab" and use 8 bytes.
        if (c == 0) ended = true;
        if (!ended) name.append(QChar(c));
    }
    font.Name = name;
    uint8_t bold = 0, italic = 0;
    uint32_t glyphs = 0;
    if (!r.value(bold) || !r.value(italic) || !r.value(font.FontSize) || !r.value(font.NumPerSpline) ||
        !r.value(glyphs))
        return false;
    font.Bold = bold != 0;
    font.Italic = italic != 0;
    // An empty table goes in before the checks, so a style that fails below has neither a null
    // pointer nor glyphs from earlier use.
    font.Symbols = std::make_shared<const std::vector<THashItem>>();
    if (glyphs < kVectorFontMinGlyphs || glyphs > kVectorFontMaxGlyphs) return false;
    // code, metrics, two contour counts and the face's two counts
    if (glyphs > r.left() / (4 + 20 + 4 + 4 + 8)) return false;
    // Filled through a non-const pointer and handed to the font only when complete; from then on
    // the shared table is const.
    auto symbols = std::make_shared<std::vector<THashItem>>(glyphs);
    for (THashItem& item : *symbols) {
        TGlyphMetrics& m = item.Symbol.Metrics;
        if (!r.value(item.ID) || !r.value(m.gmBlackBoxX) || !r.value(m.gmBlackBoxY) ||
            !r.value(m.gmptGlyphOriginX) || !r.value(m.gmptGlyphOriginY) || !r.value(m.gmCellIncX) ||
            !r.value(m.gmCellIncY))
            return false;
        if (!readPieces(r, item.Symbol.PlusPolygons) || !readPieces(r, item.Symbol.MinusPolygons) ||
            !readPiece(r, item.Symbol.Triangles, false))
            return false;
    }
    font.Symbols = std::move(symbols);
    return true;
}

// The inverse of BvfReader::value: 0x1234 goes out as 34 12. The argument's type decides how many
// bytes are written, so the casts at the calls are part of the file format.
template <class T> void put(QByteArray& out, T v) {
    std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, int32_t, T>> u = 0;
    std::memcpy(&u, &v, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        out.append(char(uint8_t(u >> (8 * i))));
}

void putPiece(QByteArray& out, const TFontGeometry& g) {
    put(out, int32_t(g.Vertices.size()));
    for (const TVector2& v : g.Vertices) {
        put(out, v.x);
        put(out, v.y);
    }
    put(out, int32_t(g.Indices.size()));
    for (uint16_t i : g.Indices)
        put(out, i);
}

// Must write the fields in the order readStyle takes them. The glyph count is not checked here,
// and readStyle refuses one outside its limits.
void putStyle(QByteArray& out, const TVectorFont& font) {
    put(out, int32_t(font.Name.size()));
    for (QChar c : font.Name)
        put(out, uint16_t(c.unicode()));
    put(out, uint8_t(font.Bold ? 1 : 0));
    put(out, uint8_t(font.Italic ? 1 : 0));
    put(out, font.FontSize);
    put(out, font.NumPerSpline);
    put(out, uint32_t(font.Symbols->size()));
    for (const THashItem& item : *font.Symbols) {
        const TGlyphMetrics& m = item.Symbol.Metrics;
        put(out, item.ID);
        put(out, m.gmBlackBoxX);
        put(out, m.gmBlackBoxY);
        put(out, m.gmptGlyphOriginX);
        put(out, m.gmptGlyphOriginY);
        put(out, m.gmCellIncX);
        put(out, m.gmCellIncY);
        for (const auto* list : {&item.Symbol.PlusPolygons, &item.Symbol.MinusPolygons}) {
            put(out, int32_t(list->size()));
            for (const TFontGeometry& g : *list)
                putPiece(out, g);
        }
        putPiece(out, item.Symbol.Triangles);
    }
}

void logFontProblem(const QString& text) {
    if (AppLog) AppLog->LogW(text);
}

} // namespace

// A linear search. The pointer leads into the shared table and stays valid as long as some
// TVectorFont still holds that table.
const TSymbol* TVectorFont::FindSymbol(uint32_t id) const {
    for (const THashItem& item : *Symbols)
        if (item.ID == id) return &item.Symbol;
    return nullptr;
}

bool TVectorFont::FindSymbol(uint32_t id, TSymbol& symbol) const {
    const TSymbol* found = FindSymbol(id);
    if (!found) return false;
    symbol = *found;
    return true;
}

// Stops at the first style that fails, leaving `font` partly read. Bytes after the fourth style
// are ignored.
bool ReadVectorFontFile(const QByteArray& bytes, TVectorFontFull& font) {
    BvfReader r(bytes);
    return readStyle(r, font.SimpleFont) && readStyle(r, font.BoldFont) && readStyle(r, font.ItalicFont) &&
           readStyle(r, font.BoldItalicFont);
}

QByteArray WriteVectorFontFile(const TVectorFontFull& font) {
    QByteArray out;
    for (const TVectorFont* style :
         {&font.SimpleFont, &font.BoldFont, &font.ItalicFont, &font.BoldItalicFont})
        putStyle(out, *style);
    return out;
}

// Takes no lock itself: readPending calls it while holding mPendingLock, and locking that mutex
// again would deadlock.
bool TFontContainer::LoadFontFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        logFontProblem(QStringLiteral("3-D font %1 cannot be opened").arg(fileName));
        return false;
    }
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > kMaxFontFileBytes) {
        logFontProblem(QStringLiteral("3-D font %1 is too large; left out").arg(fileName));
        return false;
    }
    TVectorFontFull font;
    if (!ReadVectorFontFile(file.readAll(), font)) {
        logFontProblem(QStringLiteral("3-D font %1 is damaged; left out").arg(fileName));
        return false;
    }
    // Only a family read in full gets here, so Fonts holds no half-read styles.
    Fonts.push_back(std::move(font));
    return true;
}

// Fonts copied out earlier by GetFont keep their glyph tables through the shared pointer.
void TFontContainer::Clear() {
    std::lock_guard lock(mPendingLock);
    mPending.clear();
    mHasPending = false;
    Fonts.clear();
}

QStringList TFontContainer::fontFiles(const QString& folder) {
    QStringList files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : entries)
        if (info.fileName().endsWith(QLatin1String(".bvf"), Qt::CaseInsensitive))
            files.append(info.absoluteFilePath());
    return files;
}

void TFontContainer::LoadFontsFrom(const QString& folder) {
    Clear();
    for (const QString& file : fontFiles(folder))
        LoadFontFile(file);
}

void TFontContainer::LoadFonts() {
    LoadFontsFrom(ProgramFolder() + QStringLiteral("Resources/3D Fonts/"));
}

void TFontContainer::LoadFontsWhenUsed(const QString& folder) {
    Clear();
    // Taken after Clear has released the same mutex, which is not recursive.
    std::lock_guard lock(mPendingLock);
    mPending = fontFiles(folder);
    mHasPending = !mPending.isEmpty();
}

void TFontContainer::readPending() const {
    // The acquire pairs with the release store below: a thread that sees false here also sees the
    // filled Fonts.
    if (!mHasPending.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mPendingLock);
    // Another thread may have loaded the files while this one waited for the lock.
    if (!mHasPending.load(std::memory_order_relaxed)) return;
    auto* self = const_cast<TFontContainer*>(this);
    for (const QString& file : mPending)
        self->LoadFontFile(file);
    self->mPending.clear();
    // Lowered last, so no thread can skip the lock while Fonts is still growing. It falls even if
    // some files failed; they are not tried again.
    mHasPending.store(false, std::memory_order_release);
}

// The comparison is case-sensitive, so a stored name should pass through CorrectFontName first,
// which returns the family's own spelling.
void TFontContainer::GetFont(const QString& name, bool bold, bool italic, TVectorFont& font) const {
    readPending();
    for (const TVectorFontFull& f : Fonts) {
        if (f.SimpleFont.Name != name) continue;
        font = bold ? (italic ? f.BoldItalicFont : f.BoldFont) : (italic ? f.ItalicFont : f.SimpleFont);
        return;
    }
}

void TFontContainer::CorrectFontName(QString& name) const {
    readPending();
    QString wanted = name.toLower();
    if (wanted == QLatin1String("betinascriptc")) wanted = QStringLiteral("betina script");
    const QString substitute = SubstituteFontFamily(name).toLower();
    // Candidates form the outer loop, so the wanted name in a later font wins over the substitute
    // in an earlier one.
    for (const QString& candidate : {wanted, substitute})
        for (const TVectorFontFull& f : Fonts)
            if (f.SimpleFont.Name.toLower() == candidate) {
                name = f.SimpleFont.Name;
                return;
            }
    name = DefaultFontName();
}

void TFontContainer::GetFontNames(QStringList* names) const {
    readPending();
    // Tested after readPending, so a null list still gets the fonts loaded.
    if (!names) return;
    names->clear();
    for (const TVectorFontFull& f : Fonts)
        names->append(f.SimpleFont.Name);
}

QString TFontContainer::DefaultFontName() const {
    readPending();
    return Fonts.empty() ? QString() : Fonts.front().SimpleFont.Name;
}

void LoadVectorFonts() {
    VectorFonts.LoadFontsWhenUsed(ProgramFolder() + QStringLiteral("Resources/3D Fonts/"));
}
