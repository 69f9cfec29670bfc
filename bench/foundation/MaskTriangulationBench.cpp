// Triangulating a mask outline through the curve library's binding: n points
// on one line (exactly, and as a slanted stroke whose float coordinates wobble
// off the line), and n points on a line with one point beside it, each against
// the same number of points on a circle. None may cost more than a few times
// the circle: a line once took time quadratic in its length.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "OutputLibraries.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Shape { Circle, Line, SlantedLine, LineAndOne };

std::vector<float> outline(Shape shape, int n) {
    std::vector<float> xy;
    xy.reserve(size_t(2 * n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        switch (shape) {
        case Shape::Circle:
            xy.insert(xy.end(),
                      {float(0.5 + 0.4 * std::cos(2 * M_PI * t)), float(0.5 + 0.4 * std::sin(2 * M_PI * t))});
            break;
        case Shape::Line:
            xy.insert(xy.end(), {float(t), float(t)});
            break;
        case Shape::SlantedLine:
            xy.insert(xy.end(), {float(0.1 + 0.8 * t), float(0.2 + 0.3 * t)});
            break;
        case Shape::LineAndOne:
            xy.insert(xy.end(), {float(t), 0.5f});
            break;
        }
    }
    if (shape == Shape::LineAndOne) xy[size_t(n / 2 * 2 + 1)] = 0.9f; // the middle point steps off the line
    return xy;
}

void triangulate(benchmark::State& state, Shape shape) {
    const int n = int(state.range(0));
    std::vector<float> xy = outline(shape, n);
    std::vector<float> colours(size_t(3 * n), 0.5f);
    std::vector<int32_t> indices(CurveWrapper::kMaxIndices);
    int32_t triangles = -1;
    for (auto _ : state) {
        int32_t pointCount = n, indexCount = 0;
        // More triangles than the index room (the circle and the wobbling
        // stroke at 100,000 points) are refused after the same work.
        if (CurveWrapper::createTriangulatedMask(xy.data(), colours.data(), pointCount, indices.data(),
                                                 indexCount))
            triangles = indexCount / 3;
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["triangles"] = triangles; // -1: refused as too many
}

void BM_TriangulateCircle(benchmark::State& state) {
    triangulate(state, Shape::Circle);
}
void BM_TriangulateLine(benchmark::State& state) {
    triangulate(state, Shape::Line);
}
void BM_TriangulateSlantedLine(benchmark::State& state) {
    triangulate(state, Shape::SlantedLine);
}
void BM_TriangulateLineAndOne(benchmark::State& state) {
    triangulate(state, Shape::LineAndOne);
}

BENCHMARK(BM_TriangulateCircle)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateLine)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateSlantedLine)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateLineAndOne)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    CurveWrapper::LoadCurveLibrary(QString::fromStdString(BenchProgramDir() + "/libVeilmotion.so"));
    if (!CurveWrapper::IsLoaded()) {
        std::fprintf(stderr, "libVeilmotion.so is not in the program folder\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"20000", "100000"}) {
        const std::string circle = std::string("BM_TriangulateCircle/") + n;
        for (const char* shape : {"Line", "SlantedLine", "LineAndOne"}) {
            const std::string what = std::string(n) + " points: " + shape + " / circle";
            reporter.printRatio(std::string("BM_Triangulate") + shape + "/" + n, circle, what.c_str());
        }
    }
    return 0;
}
