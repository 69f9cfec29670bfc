// libMienlab.so as the program loads it: only its three entry points, the
// Params.dat beside the test executable, the life cycle, and calls that may
// come from two threads at once.
#include "FacePictures.h"
#include "Mienlab.h"
#include "SharedLibrary.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Drives the shared library through C function pointers looked up by name. SetUp opens it and
// binds the pointers, then a test calls init, searches through find and ends with final; the
// started state lives in the library, not in the fixture, so the order of calls decides the
// answer. Coordinates start at -1, which tells a call that wrote nothing from one that answered
// with zeros.
struct TRect {
    float Left = -1, Top = -1, Right = -1, Bottom = -1;
    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
};

class MienlabLibrary : public ::testing::Test {
protected:
    TSharedLibrary library;
    MienlabInitImageEn init = nullptr;
    MienlabFinalImageEn final = nullptr;
    MienlabGetAllFacesRect search = nullptr;
    QTemporaryDir dir;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null pointer.
        ASSERT_TRUE(library.Open(QDir(wctest::programDir()).absoluteFilePath("Resources/IE/libMienlab.so")));
        init = library.Bind<MienlabInitImageEn>("InitImageEn");
        final = library.Bind<MienlabFinalImageEn>("FinalImageEn");
        search = library.Bind<MienlabGetAllFacesRect>("GetAllFacesRect");
        ASSERT_TRUE(init && final && search);
    }
    TRect find(const QString& name) {
        TRect r;
        // utf16() gives zero-terminated text owned by name, which stays valid for the length of
        // this call.
        search(reinterpret_cast<const char16_t*>(name.utf16()), &r.Left, &r.Top, &r.Right, &r.Bottom);
        return r;
    }
    QString save(const QString& name, const cv::Mat& picture) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(cv::imwrite(QFile::encodeName(path).toStdString(), picture));
        return path;
    }
};

TEST_F(MienlabLibrary, ExportsOnlyItsThreeEntryPoints) {
    // The last two are mangled C++ names that encode the parameter types, such as
    // ParseFaceParams(const QStringList&), so they have to follow a change of signature.
    for (const char* hidden :
         {"wc_cascade_alt_begin", "_Z15ParseFaceParamsRK11QStringList", "_Z12ProgramFolderv"})
        EXPECT_EQ(library.Symbol(hidden), nullptr) << hidden;
}

TEST_F(MienlabLibrary, SearchesBetweenInitAndFinal) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    const QString portrait = save(QStringLiteral("portrait.png"), face);
    // The library was loaded afresh by this test: nothing started yet.
    EXPECT_TRUE(find(portrait).IsZero()) << "before InitImageEn";

    // The shipped Params.dat beside the test executable switches a frontal cascade on.
    ASSERT_EQ(init(), 1);
    const TRect found = find(portrait);
    EXPECT_FALSE(found.IsZero());
    EXPECT_LT(found.Left, found.Right);
    EXPECT_TRUE(find(save(QStringLiteral("plain.png"), facepictures::noFace())).IsZero());
    EXPECT_TRUE(find(dir.filePath(QStringLiteral("missing.jpg"))).IsZero());
    // Since none starts at -1, zeros here prove that the outputs are written even without a file
    // name.
    TRect none;
    search(nullptr, &none.Left, &none.Top, &none.Right, &none.Bottom);
    EXPECT_TRUE(none.IsZero()) << "no file name";

    final();
    EXPECT_TRUE(find(portrait).IsZero()) << "after FinalImageEn";
}

TEST_F(MienlabLibrary, FinalWhileAnotherThreadSearches) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    const QString portrait = save(QStringLiteral("portrait.png"), face);
    ASSERT_EQ(init(), 1);
    std::atomic<int> searches{0};
    std::atomic<bool> stop{false};
    std::thread searcher([&] {
        while (!stop.load()) {
            // Outputs left at -1 would fail both halves of the check below, as would a
            // half-written rectangle whose Left is not below Right.
            const TRect r = find(portrait);
            // Whole answers only: a face, or zeros once the library ended.
            EXPECT_TRUE(r.IsZero() || r.Left < r.Right);
            ++searches;
        }
    });
    // Waits for one finished search, so that final() meets a thread already looping.
    ASSERT_TRUE(wctest::waitFor([&] { return searches.load() >= 1; }));
    final();
    // One search may have begun before final() and finish after it. With 5 counted here,
    // afterFinal is 6 and the wait ends at 7: the sixth may be that one, but the seventh began
    // after the library ended.
    const int afterFinal = searches.load() + 1;
    ASSERT_TRUE(wctest::waitFor([&] { return searches.load() > afterFinal; }));
    stop = true;
    // The thread uses this test's locals by reference, so it must end before they go out of scope.
    searcher.join();
    EXPECT_TRUE(find(portrait).IsZero());
}

} // namespace
