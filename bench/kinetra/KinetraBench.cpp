// One update of a 300-letter animated text (glyph meshes cached per object, so
// a frame only transforms them) against rebuilding those 300 letters' meshes
// from their outlines with the shared tessellation routine.
#include "AnimTextLibrary.h"
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "FontSubstitution.h"
#include "SimpleTypes.h"
#include "Tessellation.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <cstdio>
#include <vector>

namespace {

// Both benchmarks take their text from here, so they work on the same letters.
QString text300() {
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog ");
    QString t;
    while (t.size() < 340)
        t += line;
    // 300 letters besides the spaces.
    int letters = 0, i = 0;
    for (; i < t.size() && letters < 300; ++i)
        letters += !t[i].isSpace();
    return t.left(i);
}

// Adding the object, asking for its sizes and allocating the buffers happen before the loop, so
// only AnimTextUpdate is timed. The benchmark library may call this function several times while
// it settles the iteration count, and each call adds and erases its own object.
void BM_KinetraUpdate300(benchmark::State& state) {
    const int32_t id = AnimTextAdd(text300(), QStringLiteral("Times New Roman"), false, false, 60, 1, 1);
    AnimTextSetSymbolUpdate(id, 1, 1, 50);
    int32_t mi = 0, mv = 0, ov = 0, oi = 0;
    // The four counts size the buffers below; the update gets bare pointers without lengths, so
    // they must be allocated from these numbers first.
    AnimTextGetAllocatedSize(id, mi, mv, ov, oi);
    std::vector<TCustomVertex> v(static_cast<size_t>(mv)), o(static_cast<size_t>(ov));
    std::vector<uint32_t> i(static_cast<size_t>(mi)), j(static_cast<size_t>(oi));
    float t = 0;
    for (auto _ : state) {
        // Time climbs by 0.01 a frame and restarts at 0 on the frame after it passes 1, so the run
        // sweeps the whole range over and over.
        t = t > 1 ? 0 : t + 0.01f;
        const bool ok = AnimTextUpdate(id, 0.01f, true, t, 0, 1, &v[0].position.x, i.data(), &o[0].position.x,
                                       j.data(), 1, 1, 1, 1, 1, 8, 4.8f, 0, 0);
        if (!ok) state.SkipWithError("update failed");
        benchmark::DoNotOptimize(v.data());
    }
    AnimTextErase(id);
}

void BM_RebuildLetterMeshes300(benchmark::State& state) {
    QFont font(SubstituteFontFamily(QStringLiteral("Times New Roman")));
    font.setPixelSize(60);
    const QRawFont raw = QRawFont::fromFont(font);
    // Spaces get glyphs too, but their outlines are empty, so they yield no contours and skip the
    // tessellation.
    const QList<quint32> glyphs = raw.glyphIndexesForString(text300());
    for (auto _ : state) {
        size_t triangles = 0;
        for (quint32 g : glyphs) {
            std::vector<TessContour> contours;
            for (const QPolygonF& poly : raw.pathForGlyph(g).toSubpathPolygons()) {
                TessContour c;
                for (const QPointF& p : poly)
                    c.push_back({p.x(), p.y()});
                // A closed outline repeats its first point at the end: a square arrives as five
                // points and leaves as four.
                if (c.size() > 1 && c.front() == c.back()) c.pop_back();
                // Fewer than three points enclose no area.
                if (c.size() >= 3) contours.push_back(std::move(c));
            }
            TessMesh mesh;
            if (!contours.empty()) TessellateContours(contours, mesh);
            triangles += mesh.indices.size() / 3;
        }
        benchmark::DoNotOptimize(triangles);
    }
}

BENCHMARK(BM_KinetraUpdate300);
BENCHMARK(BM_RebuildLetterMeshes300);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the library lays letters out with the program's fonts
    LoadTextAnimationLibrary(QString::fromStdString(BenchProgramDir() + "/libKinetra.so"));
    if (!IsTextAnimationLibraryLoaded()) {
        std::fprintf(stderr, "libKinetra.so did not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_KinetraUpdate300", "BM_RebuildLetterMeshes300",
                        "update of 300 letters / rebuilding their meshes (target <= 0.1)");
    benchmark::Shutdown();
    // Unloaded only after the runs, which call into the library, and while the application object
    // still exists.
    UnloadTextAnimationLibrary();
    return 0;
}
