// The face search through the loaded library on a 12 MP JPEG (4000 x 3000)
// with two faces, decoded at half size as the shipped Params.dat asks, against
// the same OpenCV calls made directly in the same run: imread reduced by 2 and
// detectMultiScale with the same cascade and the same parameters. The ratio
// is what the library adds around the detector (the header check, the name,
// the union). Both on one OpenCV thread.
#include "BenchPaths.h"
#include "BenchRatio.h"
#include "FaceFinder.h"
#include "Mienlab.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string photoPath;
MienlabGetAllFacesRect getAllFacesRect = nullptr;
cv::CascadeClassifier* peerCascade = nullptr;

std::u16string utf16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

void BM_LibraryFaceSearch(benchmark::State& state) {
    const std::u16string name = utf16(photoPath);
    for (auto _ : state) {
        float l = 0, t = 0, r = 0, b = 0;
        getAllFacesRect(name.c_str(), &l, &t, &r, &b);
        if (!(l < r)) state.SkipWithError("the library found no face");
        benchmark::DoNotOptimize(r);
    }
}

void BM_OpenCvFaceSearch(benchmark::State& state) {
    for (auto _ : state) {
        const cv::Mat picture = cv::imread(photoPath, cv::IMREAD_REDUCED_COLOR_2);
        std::vector<cv::Rect> faces;
        peerCascade->detectMultiScale(picture, faces, kFaceScaleFactor, kFaceMinNeighbours);
        if (faces.empty()) state.SkipWithError("OpenCV found no face");
        benchmark::DoNotOptimize(faces.data());
    }
}

BENCHMARK(BM_LibraryFaceSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OpenCvFaceSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

std::string portraitPath() {
    if (const char* dir = std::getenv("WC_FIXTURES_DIR")) return std::string(dir) + "/astronaut.png";
    if (const char* cache = std::getenv("XDG_CACHE_HOME"))
        return std::string(cache) + "/wipecrafter/fixtures/astronaut.png";
    return std::string(std::getenv("HOME") ? std::getenv("HOME") : "") +
           "/.cache/wipecrafter/fixtures/astronaut.png";
}

} // namespace

int main(int argc, char** argv) {
    const cv::Mat face = cv::imread(portraitPath(), cv::IMREAD_COLOR);
    if (face.empty()) {
        std::printf("no test portrait at %s (scripts/deps.sh fetches it): nothing measured\n",
                    portraitPath().c_str());
        return 0;
    }
    // Two faces, each about 1000 pixels high, at opposite corners of a 12 MP photo.
    cv::Mat photo(3000, 4000, CV_8UC3, cv::Scalar(90, 120, 150));
    cv::Mat big;
    cv::resize(face, big, cv::Size(1100, 1100), 0, 0, cv::INTER_CUBIC);
    big.copyTo(photo(cv::Rect(100, 100, big.cols, big.rows)));
    big.copyTo(photo(cv::Rect(4000 - 100 - big.cols, 3000 - 100 - big.rows, big.cols, big.rows)));
    photoPath = (std::filesystem::temp_directory_path() / "wc-face-search-bench.jpg").string();
    if (!cv::imwrite(photoPath, photo, {cv::IMWRITE_JPEG_QUALITY, 90})) return 1;

    // The library reads Params.dat beside this executable (the shipped one:
    // one frontal cascade, JPEG at half size).
    const std::string library = BenchProgramDir() + "/Resources/IE/libMienlab.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::printf("cannot load %s\n", library.c_str());
        return 1;
    }
    auto init = reinterpret_cast<MienlabInitImageEn>(dlsym(handle, "InitImageEn"));
    getAllFacesRect = reinterpret_cast<MienlabGetAllFacesRect>(dlsym(handle, "GetAllFacesRect"));
    if (!init || !getAllFacesRect || !init()) return 1;
    cv::CascadeClassifier cascade(WC_HAAR_DIR "/haarcascade_frontalface_alt2.xml");
    if (cascade.empty()) return 1;
    peerCascade = &cascade;

    // One thread for both (they share OpenCV's pool): the search runs in the
    // background of the wizard, and a busy machine then disturbs both alike.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LibraryFaceSearch", "BM_OpenCvFaceSearch",
                        "GetAllFacesRect / imread reduced 2 + detectMultiScale (12 MP JPEG, two faces)");
    std::filesystem::remove(photoPath);
    return 0;
}
