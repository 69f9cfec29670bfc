// The per-letter text animator behind Kinetra.h.
#include "Kinetra.h"

#include "FontSubstitution.h"
#include "Tessellation.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <type_traits>

// Turns text into triangle and outline meshes whose letters move separately between key frames,
// behind C exports that name an object by id. Setting the text lays it out, caches a mesh for each
// distinct glyph, draws each letter's random values for the key frames and fixes the order the
// letters start in. An update then works out a letter's own progress, blends its values, places it
// by alignment and line form, and writes transformed vertices into the caller's buffers. Callers
// must ask for the buffer sizes before an update, and again once a change of text alters them, or
// the update refuses to write. The exports share one table of objects and run one at a time under
// one lock.
#define KINETRA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Floats per vertex as fillMeshes writes them: position 3, normal 3, the same texture coordinates
// twice (2 + 2), colour 4.
constexpr int kFloats = 14;
// A key-frame x or y of about this size, either sign, is no distance but a marker for "just
// outside the box"; fillMeshes turns it into a real offset.
constexpr float kOffScreen = 100000.0f;
constexpr float kPi = 3.14159265358979f;

// One glyph's meshes in font pixels (y down), shared by its letters.
struct GlyphMesh {
    std::vector<TessPoint> face;
    std::vector<uint32_t> faceIndices;
    // Contour points, with index pairs that each make one line segment; the face above is indexed
    // by the tessellator instead.
    std::vector<TessPoint> outline;
    std::vector<uint32_t> outlineIndices;
};

// One visible glyph of the text. The mesh belongs to Object::glyphs, so a letter must not outlive
// that map's entries.
struct Letter {
    const GlyphMesh* mesh = nullptr;
    double x = 0, y = 0;                           // pen position of the glyph (pixels, y down)
    double minX = 0, minY = 0, maxX = 0, maxY = 0; // bounds in text pixels
};

// One key frame: its time and, for each value, the range the letters' own values are drawn from.
// Slots are 0-2 position, 3-5 angles in degrees, 6-9 colour, 10 scale.
struct Block {
    float time = 0;
    float min[KinetraValueCount]{};
    float max[KinetraValueCount]{};
};

// A frame that changes nothing: no offset or turn, colour factors and scale at 1. Parsed frames
// start from it too, so an element left out of the text keeps these values.
Block defaultBlock(float time) {
    Block b;
    b.time = time;
    for (float* v : {b.min, b.max}) {
        std::fill(v + 6, v + 10, 1.0f);
        v[10] = 1.0f;
    }
    return b;
}

// The state behind one id. Several members run in parallel and must change together: values,
// lineOf and order have an entry per letter, and each row of values has one per block.
struct Object {
    std::u16string text, font;
    bool bold = false, italic = false;
    int fontSize = 60, form = atfSin, align = AllignCenter;
    int mode = SymbolUpdateSimple, numSymbols = 1;
    float percent = 100;
    int interpolation = 1;
    // The key-frame text last parsed with success, kept as it was read; the write exports return
    // it and set() parses it again.
    std::string keyFrameText;
    std::vector<Block> blocks{defaultBlock(0), defaultBlock(1)};
    std::vector<std::vector<std::array<float, KinetraValueCount>>> values; // [letter][block]
    // A std::map because letters point at its elements, and adding further glyphs leaves those
    // addresses valid.
    std::map<quint32, GlyphMesh> glyphs;
    std::vector<Letter> letters;
    double textMinX = 0, textMinY = 0, textMaxX = 0, textMaxY = 0;
    double lineHeight = 0;
    std::vector<double> lineWidths;
    std::vector<int> lineOf;
    // Counts in the order face indices, face vertices, outline vertices, outline indices. The -1
    // in reported matches no real count, so a new object can't be updated before its sizes were
    // asked for.
    int32_t sizes[4]{}, reported[4]{-1, -1, -1, -1};
    std::mt19937 rng;
    std::vector<int> order; // letter -> position in the run order
};

std::mutex gLock;
std::map<int32_t, std::unique_ptr<Object>> gObjects;
int32_t gNextId = 1;

// Call with gLock held; the pointer is good only until the object is erased.
Object* find(int32_t id) {
    auto it = gObjects.find(id);
    return it == gObjects.end() ? nullptr : it->second.get();
}

// Hashes the UTF-16 units so that the same text seeds the same random values and letter order on
// each run.
uint32_t textSeed(const std::u16string& s) {
    uint32_t h = 2166136261u;
    for (char16_t c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Runs an export under the one lock; anything thrown becomes fallback.
template <typename F, typename R> R guarded(R fallback, F&& f) {
    // The mutex is not recursive: a function passed in here must not call another export, or it
    // would lock twice.
    std::lock_guard lock(gLock);
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

// Flattens the glyph's curves to polygons and builds the outline and the filled face from the same
// contours. If tessellation fails the face stays empty and the outline remains, so the letter
// still exists.
GlyphMesh buildGlyph(const QRawFont& font, quint32 glyph) {
    GlyphMesh m;
    const QPainterPath path = font.pathForGlyph(glyph);
    std::vector<TessContour> contours;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        TessContour c;
        for (const QPointF& p : poly) {
            // Repeated points would give segments of no length. The closing point goes below for
            // the same reason, as the index pairs close the ring themselves.
            if (!c.empty() && c.back()[0] == p.x() && c.back()[1] == p.y()) continue;
            c.push_back({p.x(), p.y()});
        }
        if (c.size() > 1 && c.front() == c.back()) c.pop_back();
        if (c.size() < 3) continue;
        // Indices run on over the glyph's contours: a triangle that starts at vertex 4 adds the
        // pairs 4-5, 5-6 and 6-4.
        const uint32_t base = uint32_t(m.outline.size());
        for (size_t i = 0; i < c.size(); ++i) {
            m.outline.push_back(c[i]);
            m.outlineIndices.push_back(base + uint32_t(i));
            m.outlineIndices.push_back(base + uint32_t((i + 1) % c.size()));
        }
        contours.push_back(std::move(c));
    }
    TessMesh t;
    if (!contours.empty() && TessellateContours(contours, t)) {
        m.face = std::move(t.points);
        m.faceIndices = std::move(t.indices);
    }
    return m;
}

void generate(Object& o, int block, int index) {
    const Block& b = o.blocks[size_t(block)];
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (auto& letter : o.values) {
        const float r = u(o.rng);
        letter[size_t(block)][size_t(index)] = b.min[index] + (b.max[index] - b.min[index]) * r;
    }
}

void generateAll(Object& o) {
    // Resizes the table to letters by blocks before filling it, so this must run whenever either
    // list is replaced.
    o.values.assign(o.letters.size(), std::vector<std::array<float, KinetraValueCount>>(o.blocks.size()));
    for (int b = 0; b < int(o.blocks.size()); ++b)
        for (int i = 0; i < KinetraValueCount; ++i)
            generate(o, b, i);
}

// Builds the run order as a list of letters, then stores its inverse, since letterProgress asks
// for a letter's position. A run of letters 2, 0, 1 becomes order[2]=0, order[0]=1, order[1]=2.
void makeOrder(Object& o) {
    const int n = int(o.letters.size());
    std::vector<int> seq(static_cast<size_t>(n));
    std::iota(seq.begin(), seq.end(), 0);
    if (o.mode == SymbolUpdateBackward) std::reverse(seq.begin(), seq.end());
    if (o.mode == SymbolUpdateRandom) {
        // A generator of its own, seeded from the text: rebuilding the order gives the same
        // shuffle and takes no draws from the one behind the letters' values.
        std::mt19937 r(textSeed(o.text) ^ 0x9e3779b9u);
        std::shuffle(seq.begin(), seq.end(), r);
    }
    o.order.assign(size_t(n), 0);
    for (int k = 0; k < n; ++k)
        o.order[size_t(seq[size_t(k)])] = k;
}

// Lays the text out and caches the meshes of its glyphs; false without a
// usable font (no QGuiApplication).
bool layout(Object& o) {
    // The letters go together with the glyphs they point into, so a failed layout leaves no
    // dangling mesh pointers.
    o.letters.clear();
    o.glyphs.clear();
    o.lineWidths.clear();
    o.lineOf.clear();
    if (!QGuiApplication::instance()) return false;
    QFont qf(SubstituteFontFamily(QString::fromStdU16String(o.font)));
    qf.setPixelSize(std::max(1, o.fontSize));
    qf.setBold(o.bold);
    qf.setItalic(o.italic);
    const QRawFont raw = QRawFont::fromFont(qf);
    if (!raw.isValid()) return false;
    o.lineHeight = raw.ascent() + raw.descent() + raw.leading();
    // Lines break at "\r\n" or a lone "\r"; a lone "\n" does not break one. Empty text still
    // yields one empty line, so lineWidths has an entry after a successful layout, which
    // placeLetter's maximum relies on.
    const QStringList lines = QString::fromStdU16String(o.text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\r"))
                                  .split(QLatin1Char('\r'));
    for (int li = 0; li < lines.size(); ++li) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(lines[li]);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        double x = 0;
        for (int g = 0; g < glyphs.size(); ++g) {
            auto it = o.glyphs.find(glyphs[g]);
            if (it == o.glyphs.end()) it = o.glyphs.emplace(glyphs[g], buildGlyph(raw, glyphs[g])).first;
            Letter l;
            l.mesh = &it->second;
            l.x = x;
            // The baseline: the line's top plus the ascent, as glyph outlines are given relative
            // to it.
            l.y = li * o.lineHeight + raw.ascent();
            // Advance before the skip below, or spaces would take no room. As they make no Letter,
            // letter indices count visible glyphs and not characters of the text.
            x += advances[g].x();
            if (l.mesh->outline.empty()) continue; // spaces only advance
            // The bounds come from the outline's points, not the advance, so centring and turning
            // follow the visible shape.
            l.minX = l.minY = 1e30;
            l.maxX = l.maxY = -1e30;
            for (const auto& p : l.mesh->outline) {
                l.minX = std::min(l.minX, l.x + p[0]), l.maxX = std::max(l.maxX, l.x + p[0]);
                l.minY = std::min(l.minY, l.y + p[1]), l.maxY = std::max(l.maxY, l.y + p[1]);
            }
            o.letters.push_back(l);
            o.lineOf.push_back(li);
        }
        o.lineWidths.push_back(x);
    }
    std::fill(std::begin(o.sizes), std::end(o.sizes), 0);
    // Summed per letter, not per glyph: a shared glyph is written out again for each letter that
    // uses it.
    for (const Letter& l : o.letters) {
        o.sizes[0] += int32_t(l.mesh->faceIndices.size());
        o.sizes[1] += int32_t(l.mesh->face.size());
        o.sizes[2] += int32_t(l.mesh->outline.size());
        o.sizes[3] += int32_t(l.mesh->outlineIndices.size());
    }
    // Seeded again before the draws, so laying out the same text with the same blocks repeats the
    // same values.
    o.rng.seed(textSeed(o.text));
    generateAll(o);
    makeOrder(o);
    return true;
}

// Accepts a decimal comma as well as a point; text that is no number gives 0.
float number(QString s) {
    return s.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toFloat();
}

// Commas are decimal signs here and spaces separate: "0,5 1 2" reads as 0.5, 1 and 2. Missing
// parts leave their slots as they were, and parts beyond count are ignored.
void readFloats(const QString& s, float* out, int count) {
    const QStringList parts =
        QString(s).replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < count && i < parts.size(); ++i)
        out[i] = parts[i].toFloat();
}

// Collects the blocks aside and swaps them in only after the whole text was read, so malformed XML
// or a text without key frames leaves the object as it was.
bool parseKeyFrames(Object& o, const std::string& text) {
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::vector<Block> blocks;
    Block* cur = nullptr;
    float* target = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            // A key frame is an element named N and a digit, such as N0 or N12; the number itself
            // is not used, the Time element decides the order.
            if (name.size() > 1 && name[0] == QLatin1Char('N') && name[1].isDigit()) {
                blocks.push_back(defaultBlock(0));
                cur = &blocks.back();
            } else if (cur && name == QLatin1String("Time"))
                cur->time = number(xml.readElementText());
            else if (cur && name == QLatin1String("MinValue"))
                target = cur->min;
            else if (cur && name == QLatin1String("MaxValue"))
                target = cur->max;
            else if (target && name == QLatin1String("Position"))
                readFloats(xml.readElementText(), target, 3);
            else if (target && name == QLatin1String("Angles"))
                readFloats(xml.readElementText(), target + 3, 3);
            else if (target && name == QLatin1String("Color"))
                readFloats(xml.readElementText(), target + 6, 4);
            else if (target && name == QLatin1String("Scale"))
                readFloats(xml.readElementText(), target + 10, 1);
        }
    }
    if (xml.hasError() || blocks.empty()) return false;
    // valuesAt searches blocks by rising time. Frames of equal time keep their order in the text.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.time < b.time; });
    o.blocks = std::move(blocks);
    o.keyFrameText = text;
    // The number of blocks may have changed, so the letters' table is rebuilt. The generator is
    // not seeded again here: reading the same text twice can give other values.
    generateAll(o);
    return true;
}

// A 3x3 matrix stored row by row.
struct Mat3 {
    float m[9];
};

// Angles in degrees; a point is turned about x first, then y, then z.
Mat3 rotation(float ax, float ay, float az) {
    const float a = ax * kPi / 180, b = ay * kPi / 180, c = az * kPi / 180;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                sc = std::sin(c);
    // Rz * Ry * Rx
    return {{cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa, sc * cb, sc * sb * sa + cc * ca,
             sc * sb * ca - cc * sa, -sb, cb * sa, cb * ca}};
}

// The numeric arguments of one update. The export fills it by position and the members are all
// floats, so a change of order here must be made there too or values swap silently.
struct UpdateArgs {
    float pixelScale, time, begin, end, scale, form1, form2, valueA, valueB, boxW, boxH, shiftX, shiftY;
};

// Progress of one letter 0..1 from the object's progress.
float letterProgress(const Object& o, int letter, float p) {
    // In simple mode, or with a single letter, the letters move together.
    if (o.mode == SymbolUpdateSimple || o.letters.size() < 2) return p;
    const int per = std::max(1, o.numSymbols);
    // Rounded up, so leftover letters form a last, smaller group: 5 letters by 2 make 3 groups.
    const int groups = (int(o.letters.size()) + per - 1) / per;
    const float overlap = std::clamp(o.percent / 100.0f, 0.0f, 1.0f);
    // The length of one group's run, chosen so that the last group ends at 1. Four groups at 50
    // percent run 0.4 each and start at 0, 0.2, 0.4 and 0.6; at 0 percent they run one after
    // another for 0.25, at 100 percent all at once. With p = 0.5 the second group is at (0.5 -
    // 0.2) / 0.4 = 0.75.
    const float run = 1.0f / ((groups - 1) * (1 - overlap) + 1);
    const float start = float(o.order[size_t(letter)] / per) * run * (1 - overlap);
    return std::clamp((p - start) / run, 0.0f, 1.0f);
}

// Values of a letter at its progress t; position entries go through place,
// which turns key-frame positions (off-screen markers included) into offsets.
template <typename Place> void valuesAt(const Object& o, int letter, float t, float* out, Place&& place) {
    const auto& v = o.values[size_t(letter)];
    const size_t n = o.blocks.size();
    size_t k = 0;
    // Finds the last block whose time is not after t. Before the first block or past the last one
    // k2 stays k, which holds that block's values.
    while (k + 1 < n && o.blocks[k + 1].time <= t)
        ++k;
    float f = 0;
    size_t k2 = k;
    if (k + 1 < n && t > o.blocks[0].time) {
        k2 = k + 1;
        const float span = o.blocks[k2].time - o.blocks[k].time;
        f = span > 0 ? std::clamp((t - o.blocks[k].time) / span, 0.0f, 1.0f) : 1.0f;
        // Eases in and out: a quarter of the way gives 0.0625 * 2.5, about 0.16, while 0, 0.5 and
        // 1 stay put.
        if (o.interpolation == 1) f = f * f * (3 - 2 * f);
    }
    for (int i = 0; i < KinetraValueCount; ++i) {
        float a = v[k][size_t(i)], b = v[k2][size_t(i)];
        // Both ends are converted before blending. Halfway from the marker 100000 to 0 would be
        // 50000, which no longer counts as a marker and would throw the letter far away.
        if (i < 2) a = place(i, a), b = place(i, b);
        out[i] = a + (b - a) * f;
    }
}

// Pixel position of a letter's origin after alignment and the line's form.
void placeLetter(const Object& o, const UpdateArgs& a, int idx, double& px, double& py, float& turn) {
    const Letter& l = o.letters[size_t(idx)];
    // Zero or a negative factor means normal spacing.
    const double spacing = a.valueA > 0 ? a.valueA : 1.0, lineSpacing = a.valueB > 0 ? a.valueB : 1.0;
    const int line = o.lineOf[size_t(idx)];
    const double width = *std::max_element(o.lineWidths.begin(), o.lineWidths.end());
    // The widest line sets the block's width; the others are shifted within it, and an alignment
    // that is neither left nor right centres them.
    const double lw = o.lineWidths[size_t(line)] * spacing;
    const double alignShift = o.align == AllignLeft    ? 0
                              : o.align == AllignRight ? width * spacing - lw
                                                       : (width * spacing - lw) / 2;
    const double totalW = width * spacing, totalH = o.lineHeight * lineSpacing * double(o.lineWidths.size());
    // From here the origin is the centre of the text block, with y down.
    px = l.x * spacing + alignShift - totalW / 2;
    py = l.y + line * o.lineHeight * (lineSpacing - 1) - totalH / 2;
    turn = 0;
    // The form's depth in font pixels: at size 60 a factor of 1, or 0 as its default, gives 18.
    const double amp = (a.form1 != 0 ? a.form1 : 1.0) * o.fontSize * 0.3;
    const double freq = a.form2 != 0 ? a.form2 : 1.0;
    const double cx = px + (l.maxX - l.minX) / 2, rel = totalW > 0 ? cx / (totalW / 2) : 0; // -1..1
    switch (o.form) {
    case atfSin:
        // At frequency 1, rel from -1 to 1 covers one full wave over the text's width.
        py += amp * std::sin(rel * kPi * freq);
        break;
    case atfVipukl:
        // Lifts the middle by amp and leaves the ends in place.
        py -= amp * (1 - rel * rel);
        break;
    case atfIzgib:
        // Lowers the ends by amp and leaves the middle in place.
        py += amp * rel * rel;
        // Turns the letter along the curve by the angle of its slope: amp 18 and a width of 360
        // give atan(36 / 180), about 11 degrees, at the right end. The floor of 1 avoids dividing
        // by zero.
        turn = float(std::atan(2 * amp * rel / std::max(1.0, totalW / 2)) * 180 / kPi);
        break;
    case atfVertikal: {
        // Letters stacked top to bottom, lines side by side.
        int k = 0;
        for (int j = 0; j < idx; ++j)
            k += o.lineOf[size_t(j)] == line;
        int inLine = 0, maxInLine = 0;
        for (size_t j = 0; j < o.letters.size(); ++j)
            inLine += o.lineOf[j] == line;
        for (size_t li = 0; li < o.lineWidths.size(); ++li)
            maxInLine = std::max(maxInLine, int(std::count(o.lineOf.begin(), o.lineOf.end(), int(li))));
        // Here the letter spacing stretches the step down a column and the line spacing the
        // distance between columns; alignment has no effect.
        const double step = o.lineHeight * spacing;
        // Columns are centred about 0, so three lines stand at -1, 0 and 1 times the column
        // distance. The last terms put the middle of the visible shape, not the pen position, on
        // the column.
        px = (line - (double(o.lineWidths.size()) - 1) / 2) * o.fontSize * lineSpacing -
             (l.maxX - l.minX) / 2 - (l.minX - l.x);
        py = k * step - maxInLine * step / 2 + (l.y - l.minY) - (inLine - maxInLine) * 0.0;
        break;
    }
    default:
        break;
    }
}

// Writes the letters one after another into the four buffers, which the caller must have sized
// from getAllocatedSize.
bool fillMeshes(Object& o, const UpdateArgs& a, float* mv, uint32_t* mi, float* ov, uint32_t* oi) {
    // The buffers' real sizes are unknown here. If the text changed since the caller asked,
    // writing could run past their ends, so nothing is written.
    if (!std::equal(std::begin(o.sizes), std::end(o.sizes), std::begin(o.reported))) return false;
    const float span = a.end - a.begin;
    // An empty or reversed time span counts as finished.
    const float p = span > 0 ? std::clamp((a.time - a.begin) / span, 0.0f, 1.0f) : 1.0f;
    // Font pixels to output units; a scale of zero or less counts as 1.
    const float unit = a.pixelScale * (a.scale > 0 ? a.scale : 1.0f);
    // The lower limit avoids dividing by zero in the texture coordinates when the text has no
    // extent.
    const double tw = std::max(1e-9, o.textMaxX - o.textMinX), th = std::max(1e-9, o.textMaxY - o.textMinY);
    uint32_t mvBase = 0, ovBase = 0;
    size_t miAt = 0, oiAt = 0;
    for (int li = 0; li < int(o.letters.size()); ++li) {
        const Letter& l = o.letters[size_t(li)];
        const GlyphMesh& g = *l.mesh;
        double px, py;
        float turn;
        placeLetter(o, a, li, px, py, turn);
        // The middle of the visible shape relative to the pen position, the pivot for scaling and
        // turning.
        const float cx = float((l.maxX + l.minX) / 2 - l.x), cy = float((l.maxY + l.minY) / 2 - l.y);
        // Off screen: just past the box's side, in the layer's frame (its centre sits at the shift);
        // key-frame y points up, the mesh's y down.
        const float halfW = float(l.maxX - l.minX) * unit / 2, halfH = float(l.maxY - l.minY) * unit / 2;
        // Returns an offset from the letter's resting place. For a marker it is the target minus
        // that place: with a box 800 wide, no shift and a half width of 20, the left marker aims
        // at -420, so a letter resting at 100 gets -520.
        auto place = [&](int axis, float value) {
            if (std::abs(value) < kOffScreen * 0.999f) return axis == 0 ? value : -value;
            if (axis == 0)
                return (value < 0 ? -a.boxW / 2 - a.shiftX - halfW : a.boxW / 2 - a.shiftX + halfW) -
                       float(px + cx) * unit;
            return (value > 0 ? -a.boxH / 2 - a.shiftY - halfH : a.boxH / 2 - a.shiftY + halfH) -
                   float(py + cy) * unit;
        };
        float val[KinetraValueCount];
        valuesAt(o, li, letterProgress(o, li, p), val, place);
        const float offX = val[0], offY = val[1];
        const Mat3 r = rotation(val[3], val[4], val[5] + turn);
        const float s = val[10];
        // x and y are scaled to output units before the offset is added; the offset and the depth
        // are used as the key frame gives them.
        const float centre[3] = {float(px + cx) * unit + offX, float(py + cy) * unit + offY, val[2]};
        // The glyph is flat, so the matrix's third column takes no part in the position; negated,
        // it is the normal, facing -z on an unturned letter. Texture coordinates come from the
        // resting layout over the whole text, so a texture spans the text and travels with the
        // letters.
        auto put = [&](const TessPoint& q, float* out) {
            const float x = (float(q[0]) - cx) * unit * s, y = (float(q[1]) - cy) * unit * s;
            out[0] = r.m[0] * x + r.m[1] * y + centre[0];
            out[1] = r.m[3] * x + r.m[4] * y + centre[1];
            out[2] = r.m[6] * x + r.m[7] * y + centre[2];
            out[3] = -r.m[2], out[4] = -r.m[5], out[5] = -r.m[8];
            out[6] = out[8] = float((l.x + q[0] - o.textMinX) / tw);
            out[7] = out[9] = float((l.y + q[1] - o.textMinY) / th);
            std::copy(val + 6, val + 10, out + 10);
        };
        for (const auto& q : g.face)
            put(q, mv + size_t(mvBase) * kFloats), ++mvBase;
        for (const auto& q : g.outline)
            put(q, ov + size_t(ovBase) * kFloats), ++ovBase;
        // mvBase already includes this letter, so its vertex count is taken off again: 10 vertices
        // written after 30 make 40 - 10, and glyph index 0 becomes 30.
        for (uint32_t k : g.faceIndices)
            mi[miAt++] = mvBase - uint32_t(g.face.size()) + k;
        for (uint32_t k : g.outlineIndices)
            oi[oiAt++] = ovBase - uint32_t(g.outline.size()) + k;
    }
    return true;
}

// Replaces the text and its look and lays it out again; the key-frame blocks stay. Null strings
// count as empty.
bool resetObject(Object& o, const char16_t* text, const char16_t* font, int32_t bold, int32_t italic,
                 int32_t fontSize, int32_t form, int32_t align) {
    o.text = text ? text : u"";
    o.font = font ? font : u"";
    o.bold = bold != 0, o.italic = italic != 0;
    o.fontSize = std::clamp(fontSize, 1, 2000);
    o.form = form, o.align = align;
    if (!layout(o)) return false;
    // Without letters these bounds stay inverted; update returns before it would use them.
    o.textMinX = o.textMinY = 1e30;
    o.textMaxX = o.textMaxY = -1e30;
    for (const Letter& l : o.letters) {
        o.textMinX = std::min(o.textMinX, l.minX), o.textMaxX = std::max(o.textMaxX, l.maxX);
        o.textMinY = std::min(o.textMinY, l.minY), o.textMaxY = std::max(o.textMaxY, l.maxY);
    }
    return true;
}

// Callers that need only the key frame checked pass index 0.
bool validBlock(const Object& o, int32_t keyFrame, int32_t index) {
    return keyFrame >= 0 && size_t(keyFrame) < o.blocks.size() && index >= 0 && index < KinetraValueCount;
}

} // namespace

// Returns the new id, or 0 when the text can't be laid out; the object enters the table only once
// it is complete.
KINETRA_EXPORT int32_t add(const char16_t* text, const char16_t* font, int32_t bold, int32_t italic,
                           int32_t fontSize, int32_t form, int32_t align, void*) {
    return guarded(int32_t(0), [&]() -> int32_t {
        auto o = std::make_unique<Object>();
        if (!resetObject(*o, text, font, bold, italic, fontSize, form, align)) return 0;
        int32_t id = gNextId;
        // Skips the two reserved ids and those in use. Counting on from the last id keeps an
        // erased one from being handed out again at once.
        while (id <= 0 || id == KinetraNoObjectLayer || id == KinetraNoObjectLabels || gObjects.count(id))
            id = id <= 0 ? 1 : id + 1;
        gNextId = id + 1;
        gObjects[id] = std::move(o);
        return id;
    });
}

KINETRA_EXPORT int32_t erase(int32_t id) {
    return guarded(int32_t(0), [&] { return int32_t(gObjects.erase(id)); });
}

// Returns 1 once the text is parsed, 0 for an unknown id, null or a text that parseKeyFrames
// refuses.
KINETRA_EXPORT int32_t readFromString(int32_t id, const char* text, void*) {
    return guarded(int32_t(0), [&] {
        Object* o = find(id);
        return int32_t(o && text && parseKeyFrames(*o, text));
    });
}

// Returns the length without the terminator, or -1 for an unknown id. It copies only if the
// terminator fits too: 100 bytes need a size of 101, so a null buffer can be used to ask first.
KINETRA_EXPORT int32_t writeToString(int32_t id, char* buffer, int32_t size) {
    return guarded(int32_t(-1), [&]() -> int32_t {
        const Object* o = find(id);
        if (!o) return -1;
        const auto n = int32_t(o->keyFrameText.size());
        if (buffer && size > n) std::copy(o->keyFrameText.c_str(), o->keyFrameText.c_str() + n + 1, buffer);
        return n;
    });
}

KINETRA_EXPORT int32_t readFromFile(int32_t id, const char* path, void*) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !path) return 0;
        QFile f(QString::fromUtf8(path));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return parseKeyFrames(*o, f.readAll().toStdString());
    });
}

KINETRA_EXPORT int32_t writeToFile(int32_t id, const char* path) {
    return guarded(int32_t(0), [&]() -> int32_t {
        const Object* o = find(id);
        if (!o || !path) return 0;
        QFile f(QString::fromUtf8(path));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        // A partial write counts as failure.
        return f.write(o->keyFrameText.data(), qint64(o->keyFrameText.size())) ==
               qint64(o->keyFrameText.size());
    });
}

KINETRA_EXPORT int32_t setSymbolUpdate(int32_t id, int32_t mode, int32_t numSymbols, float percent) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        o->mode = std::clamp(mode, 0, 3);
        // At least 1, because letterProgress divides by it.
        o->numSymbols = std::max(1, numSymbols);
        o->percent = std::isfinite(percent) ? percent : 100.0f;
        // The order depends on the mode and must follow it.
        makeOrder(*o);
        return 1;
    });
}

// Changes the range only; the letters keep their present values until one of the generate exports
// draws them again.
KINETRA_EXPORT int32_t setSymbolMinValue(int32_t id, int32_t keyFrame, int32_t index, float value) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !validBlock(*o, keyFrame, index)) return 0;
        o->blocks[size_t(keyFrame)].min[index] = value;
        return 1;
    });
}

// Also returns 0 for an unknown id or slot, which can't be told from a stored 0.
KINETRA_EXPORT float getSymbolMinValue(int32_t id, int32_t keyFrame, int32_t index) {
    return guarded(0.0f, [&] {
        const Object* o = find(id);
        return o && validBlock(*o, keyFrame, index) ? o->blocks[size_t(keyFrame)].min[index] : 0.0f;
    });
}

KINETRA_EXPORT int32_t setSymbolMaxValue(int32_t id, int32_t keyFrame, int32_t index, float value) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !validBlock(*o, keyFrame, index)) return 0;
        o->blocks[size_t(keyFrame)].max[index] = value;
        return 1;
    });
}

KINETRA_EXPORT float getSymbolMaxValue(int32_t id, int32_t keyFrame, int32_t index) {
    return guarded(0.0f, [&] {
        const Object* o = find(id);
        return o && validBlock(*o, keyFrame, index) ? o->blocks[size_t(keyFrame)].max[index] : 0.0f;
    });
}

// Continues the random sequence, so repeated calls give new values wherever min and max differ.
KINETRA_EXPORT int32_t generateSymbolValuesAll(int32_t id) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        for (int b = 0; b < int(o->blocks.size()); ++b)
            for (int i = 0; i < KinetraValueCount; ++i)
                generate(*o, b, i);
        return 1;
    });
}

KINETRA_EXPORT int32_t generateSymbolValues(int32_t id, int32_t keyFrame) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !validBlock(*o, keyFrame, 0)) return 0;
        for (int i = 0; i < KinetraValueCount; ++i)
            generate(*o, keyFrame, i);
        return 1;
    });
}

// Draws a single value of one key frame again and leaves the others alone.
KINETRA_EXPORT int32_t generateSymbolValuesName(int32_t id, int32_t keyFrame, int32_t index) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !validBlock(*o, keyFrame, index)) return 0;
        generate(*o, keyFrame, index);
        return 1;
    });
}

// Sets one letter's values directly; the array must hold KinetraValueCount floats. They last until
// the values are drawn again, by a generate export, a parse or a new text.
KINETRA_EXPORT int32_t setSymbolValues(int32_t id, int32_t letter, int32_t keyFrame, const float* values) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o || !values || !validBlock(*o, keyFrame, 0) || letter < 0 || size_t(letter) >= o->values.size())
            return 0;
        std::copy(values, values + KinetraValueCount, o->values[size_t(letter)][size_t(keyFrame)].begin());
        return 1;
    });
}

KINETRA_EXPORT int32_t getSymbolValues(int32_t id, int32_t letter, int32_t keyFrame, float* values) {
    return guarded(int32_t(0), [&]() -> int32_t {
        const Object* o = find(id);
        if (!o || !values || !validBlock(*o, keyFrame, 0) || letter < 0 || size_t(letter) >= o->values.size())
            return 0;
        const auto& v = o->values[size_t(letter)][size_t(keyFrame)];
        std::copy(v.begin(), v.end(), values);
        return 1;
    });
}

// Inserts a key frame and returns its index, or -1. It starts as a copy of the frame before it:
// 0.5 between 0 and 1 lands at index 1 with the values of frame 0.
KINETRA_EXPORT int32_t addSymbolKeyFrame(int32_t id, float time) {
    return guarded(int32_t(-1), [&]() -> int32_t {
        Object* o = find(id);
        // Written as a negation so that NaN is refused as well.
        if (!o || !(time >= 0 && time <= 1)) return -1;
        size_t at = 0;
        // Goes behind frames of equal time, which keeps the blocks sorted as valuesAt needs them.
        while (at < o->blocks.size() && o->blocks[at].time <= time)
            ++at;
        Block b = o->blocks.empty() ? defaultBlock(time) : o->blocks[at == 0 ? 0 : at - 1];
        b.time = time;
        o->blocks.insert(o->blocks.begin() + std::ptrdiff_t(at), b);
        for (auto& letter : o->values) {
            // Each letter's row gets its entry at the same index as the blocks, copied rather than
            // drawn, so existing values stay as they are.
            auto copy = letter[at == 0 ? 0 : at - 1];
            letter.insert(letter.begin() + std::ptrdiff_t(at), copy);
        }
        return int32_t(at);
    });
}

KINETRA_EXPORT int32_t deleteSymbolKeyFrame(int32_t id, int32_t keyFrame) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        // Interpolation needs two key frames.
        if (!o || !validBlock(*o, keyFrame, 0) || o->blocks.size() <= 2) return 0;
        o->blocks.erase(o->blocks.begin() + keyFrame);
        // The rows must lose the same entry, or later frames would read their neighbour's values.
        for (auto& letter : o->values)
            letter.erase(letter.begin() + keyFrame);
        return 1;
    });
}

KINETRA_EXPORT int32_t getSymbolKeyFrameSize(int32_t id) {
    return guarded(int32_t(0), [&] {
        const Object* o = find(id);
        return o ? int32_t(o->blocks.size()) : 0;
    });
}

KINETRA_EXPORT int32_t setSymbolInterpolation(int32_t id, int32_t mode) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        // 0 blends linearly, any other mode eases.
        o->interpolation = mode == 0 ? 0 : 1;
        return 1;
    });
}

KINETRA_EXPORT int32_t getSymbolInterpolation(int32_t id) {
    return guarded(int32_t(-1), [&] {
        const Object* o = find(id);
        return o ? int32_t(o->interpolation) : -1;
    });
}

KINETRA_EXPORT int32_t set(int32_t id, void*, const char16_t* text, const char16_t* font, int32_t bold,
                           int32_t italic, int32_t fontSize, int32_t form, int32_t align, int32_t mode) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        // Set before the reset, whose layout builds the letter order from it.
        o->mode = std::clamp(mode, 0, 3);
        if (!resetObject(*o, text, font, bold, italic, fontSize, form, align)) return 0;
        // Brings back the blocks of the text last read, so range edits and added frames made since
        // then are lost; an object that never read one keeps its blocks. The copy is passed
        // because parseKeyFrames assigns to that same member.
        if (!o->keyFrameText.empty()) parseKeyFrames(*o, std::string(o->keyFrameText));
        return 1;
    });
}

// Returns the length in UTF-16 units without the terminator; the text is copied only when capacity
// exceeds it.
KINETRA_EXPORT int32_t get(int32_t id, char16_t* text, int32_t capacity, int32_t* fontSize) {
    return guarded(int32_t(-1), [&]() -> int32_t {
        const Object* o = find(id);
        if (!o) return -1;
        const auto n = int32_t(o->text.size());
        if (text && capacity > n) std::copy(o->text.c_str(), o->text.c_str() + n + 1, text);
        if (fontSize) *fontSize = o->fontSize;
        return n;
    });
}

KINETRA_EXPORT int32_t getAllocatedSize(int32_t id, int32_t* mainIndices, int32_t* mainVertices,
                                        int32_t* outlineVertices, int32_t* outlineIndices) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        // Records what the caller was told; fillMeshes compares against it before it writes.
        std::copy(std::begin(o->sizes), std::end(o->sizes), std::begin(o->reported));
        if (mainIndices) *mainIndices = o->sizes[0];
        if (mainVertices) *mainVertices = o->sizes[1];
        if (outlineVertices) *outlineVertices = o->sizes[2];
        if (outlineIndices) *outlineIndices = o->sizes[3];
        return 1;
    });
}

// Writes the meshes for the given time; returns 0 if nothing could be written because the id is
// unknown, a buffer is null or the sizes are out of date.
KINETRA_EXPORT int32_t update(int32_t id, float pixelScale, void*, int32_t, float time, float beginTime,
                              float endTime, float* mainVertices, uint32_t* mainIndices,
                              float* outlineVertices, uint32_t* outlineIndices, float scale, float formValue1,
                              float formValue2, float valueA, float valueB, float boxWidth, float boxHeight,
                              float shiftX, float shiftY) {
    return guarded(int32_t(0), [&]() -> int32_t {
        Object* o = find(id);
        if (!o) return 0;
        // Nothing to write, so null buffers are accepted, but the sizes must still have been asked
        // for.
        if (o->letters.empty())
            return std::equal(std::begin(o->sizes), std::end(o->sizes), std::begin(o->reported));
        if (!mainVertices || !mainIndices || !outlineVertices || !outlineIndices) return 0;
        const UpdateArgs a{pixelScale, time,   beginTime, endTime,   scale,  formValue1, formValue2,
                           valueA,     valueB, boxWidth,  boxHeight, shiftX, shiftY};
        return fillMeshes(*o, a, mainVertices, mainIndices, outlineVertices, outlineIndices);
    });
}

// The exports must match the types the program binds them by.
static_assert(std::is_same_v<decltype(&add), KinetraAdd> &&
              std::is_same_v<decltype(&update), KinetraUpdate> &&
              std::is_same_v<decltype(&set), KinetraSet> && std::is_same_v<decltype(&get), KinetraGet> &&
              std::is_same_v<decltype(&getAllocatedSize), KinetraGetAllocatedSize> &&
              std::is_same_v<decltype(&setSymbolMinValue), KinetraSetSymbolBound> &&
              std::is_same_v<decltype(&readFromString), KinetraReadFromString>);
