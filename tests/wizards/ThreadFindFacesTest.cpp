// The wizard's face search over the real photo strip, with a stand-in face
// library that answers by file name and can hold a search.
#include "ThreadFindFaces.h"
#include "FacesLibrary.h"
#include "ProgramFolder.h"
#include "SlidesImageModel.h"
#include "TestSupport.h"
#include "VeySlidesImageViewer.h"
#include "Waiting.h"
#include "WizardFindFaces.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>

namespace {

TEST(FaceRect, CountsOnlyInsideThePicture) {
    struct TCase {
        float L, T, R, B;
        bool Counts;
    };
    const TCase cases[] = {
        {0.2f, 0.3f, 0.6f, 0.7f, true},  {0, 0.3f, 0.6f, 0.7f, false},    {0.2f, 0, 0.6f, 0.7f, false},
        {0.6f, 0.3f, 0.6f, 0.7f, false}, {0.2f, 0.7f, 0.6f, 0.7f, false}, {0, 0, 0, 0, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FaceRectCounts(c.L, c.T, c.R, c.B), c.Counts)
            << c.L << "," << c.T << "," << c.R << "," << c.B;
}

// The stand-in's controls, reached through the library the binding loaded.
struct TStub {
    void* handle = nullptr;
    void (*hold)(int32_t) = nullptr;
    int32_t (*calls)() = nullptr;
    int32_t (*waiting)() = nullptr;

    bool attach(const QString& path) {
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return false;
        hold = reinterpret_cast<void (*)(int32_t)>(dlsym(handle, "MienlabStubHold"));
        calls = reinterpret_cast<int32_t (*)()>(dlsym(handle, "MienlabStubCalls"));
        waiting = reinterpret_cast<int32_t (*)()>(dlsym(handle, "MienlabStubWaiting"));
        return hold && calls && waiting;
    }
    void detach() {
        if (handle) dlclose(handle);
        handle = nullptr;
        hold = nullptr;
        calls = nullptr;
        waiting = nullptr;
    }
    ~TStub() { detach(); }
};

class FaceSearch : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString oldFolder = ProgramFolder();
    TStub stub;
    TSlidesImageViewer strip;
    QCheckBox box;
    bool onPhotosPage = true;
    std::unique_ptr<TWizardFindFaces> faces;

    void SetUp() override {
        FreeFacesLibrary();
        ForgetFacesLibraryFailure();
        SetProgramFolder(folder.path());
        box.setChecked(true);
        faces = std::make_unique<TWizardFindFaces>(&strip, &box, [this] { return onPhotosPage; });
    }
    void TearDown() override {
        faces.reset();
        if (stub.hold) stub.hold(0);
        stub.detach();
        FreeFacesLibrary();
        ForgetFacesLibraryFailure();
        SetProgramFolder(oldFolder);
    }
    void placeStub() {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Resources/IE"))));
        const QString path = folder.filePath(QStringLiteral("Resources/IE/libMienlab.so"));
        ASSERT_TRUE(QFile::link(wctest::testsBinDir() + QStringLiteral("/mienlab-stub/libMienlab.so"), path));
        LoadFacesLibrary();
        ASSERT_EQ(FacesLibraryState(), TFacesLibraryState::Loaded);
        ASSERT_TRUE(stub.attach(path));
    }
    TSlidesImageView* addPhoto(const QString& name) {
        TSlidesImageView* slot = strip.AddImage();
        slot->FileName = folder.filePath(name);
        return slot;
    }
    static bool pointIs(const TSlidesImageView* slot, float x, float y) {
        return slot->FoundBestPoint() && std::abs(slot->BestPoint().X - x) < 1e-4f &&
               std::abs(slot->BestPoint().Y - y) < 1e-4f;
    }
};

TEST_F(FaceSearch, MissingLibraryLeavesEveryPhotoCentred) {
    TSlidesImageView* a = addPhoto(QStringLiteral("face-10-10-50-50.jpg"));
    TSlidesImageView* b = addPhoto(QStringLiteral("other.jpg"));
    faces->CheckThreadFindFaces();
    ASSERT_NE(faces->ThreadFindFaces(), nullptr);
    ASSERT_TRUE(wctest::waitFor([&] { return a->FoundBestPoint() && b->FoundBestPoint(); }));
    EXPECT_TRUE(pointIs(a, -1, -1));
    EXPECT_TRUE(pointIs(b, -1, -1));
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Failed);
}

TEST_F(FaceSearch, CheckBoxAndPagesDecideWhetherItRuns) {
    placeStub();
    addPhoto(QStringLiteral("face-10-20-30-40.jpg"));
    // Off when the photos page opens: no thread, no icon.
    box.setChecked(false);
    faces->CheckThreadFindFaces();
    EXPECT_EQ(faces->ThreadFindFaces(), nullptr);
    EXPECT_FALSE(strip.ShowFindFacesIcon);
    // Switched on: made and started, the icon shown.
    box.setChecked(true);
    faces->CheckThreadFindFaces();
    TThreadFindFaces* thread = faces->ThreadFindFaces();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(strip.ShowFindFacesIcon);
    EXPECT_FALSE(thread->IsPaused());
    // Next away from the photos page pauses it.
    onPhotosPage = false;
    faces->CheckThreadFindFaces();
    EXPECT_TRUE(thread->IsPaused());
    // Back to the photos page does not call the check: still paused.
    onPhotosPage = true;
    EXPECT_TRUE(thread->IsPaused());
    // Switching the box off pauses it and hides the icon; the thread stays the same.
    box.setChecked(false);
    faces->CheckThreadFindFaces();
    EXPECT_TRUE(thread->IsPaused());
    EXPECT_FALSE(strip.ShowFindFacesIcon);
    box.setChecked(true);
    faces->CheckThreadFindFaces();
    EXPECT_EQ(faces->ThreadFindFaces(), thread);
    EXPECT_FALSE(thread->IsPaused());
}

TEST_F(FaceSearch, PointsFromTheLibraryAndFromTheHistory) {
    placeStub();
    const int callsBefore = stub.calls();
    TSlidesImageView* face = addPhoto(QStringLiteral("face-20-40-60-80.jpg"));
    TSlidesImageView* edge = addPhoto(QStringLiteral("face-0-40-60-80.jpg"));
    TSlidesImageView* none = addPhoto(QStringLiteral("landscape.jpg"));
    faces->CheckThreadFindFaces();
    ASSERT_TRUE(wctest::waitFor(
        [&] { return face->FoundBestPoint() && edge->FoundBestPoint() && none->FoundBestPoint(); }));
    EXPECT_TRUE(pointIs(face, 0.4f, 0.6f));
    // A face touching the left edge does not count; nor does no face.
    EXPECT_TRUE(pointIs(edge, -1, -1));
    EXPECT_TRUE(pointIs(none, -1, -1));
    const int callsAfterFirstRound = stub.calls();
    EXPECT_EQ(callsAfterFirstRound - callsBefore, 3);

    // The face photo removed and added again: its point from the history.
    strip.DeleteImage(strip.IndexOf(face));
    TSlidesImageView* again = addPhoto(QStringLiteral("face-20-40-60-80.jpg"));
    // The faceless photo added again is searched again (only valid results are kept).
    strip.DeleteImage(strip.IndexOf(none));
    TSlidesImageView* noneAgain = addPhoto(QStringLiteral("landscape.jpg"));
    ASSERT_TRUE(wctest::waitFor([&] { return again->FoundBestPoint() && noneAgain->FoundBestPoint(); }));
    EXPECT_TRUE(pointIs(again, 0.4f, 0.6f));
    EXPECT_EQ(stub.calls(), callsAfterFirstRound + 1);
}

TEST_F(FaceSearch, SlotGivenAnotherPhotoDuringItsSearchKeepsNoOldPoint) {
    placeStub();
    const int callsBefore = stub.calls();
    stub.hold(1);
    TSlidesImageView* slot = addPhoto(QStringLiteral("face-10-10-30-30.jpg"));
    faces->CheckThreadFindFaces();
    ASSERT_TRUE(wctest::waitFor([&] { return stub.waiting() == 1; }));
    slot->FileName = folder.filePath(QStringLiteral("face-50-50-90-90.jpg"));
    stub.hold(0);
    // The old result is dropped; the slot is searched again under its new photo.
    ASSERT_TRUE(wctest::waitFor([&] { return slot->FoundBestPoint(); }));
    EXPECT_TRUE(pointIs(slot, 0.7f, 0.7f));
    EXPECT_EQ(stub.calls() - callsBefore, 2);
}

TEST_F(FaceSearch, WizardGoingDuringASlowSearch) {
    placeStub();
    stub.hold(1);
    TSlidesImageView* slot = addPhoto(QStringLiteral("face-10-10-30-30.jpg"));
    faces->CheckThreadFindFaces();
    TThreadFindFaces* thread = faces->ThreadFindFaces();
    ASSERT_TRUE(wctest::waitFor([&] { return stub.waiting() == 1; }));
    // The library answers only once the wizard has asked the thread to end
    // and waits for it.
    std::thread releaser([&] {
        while (!thread->Terminated())
            std::this_thread::yield();
        stub.hold(0);
    });
    faces.reset();
    releaser.join();
    // The answer that came after the wizard went reached no slot.
    EXPECT_FALSE(slot->FoundBestPoint());
}

TEST_F(FaceSearch, CheckBoxStateIsKept) {
    box.setChecked(false);
    faces->SaveThreadFindFacesParams();
    QCheckBox other;
    other.setChecked(true);
    TWizardFindFaces second(&strip, &other, [] { return true; });
    second.LoadThreadFindFacesParams();
    EXPECT_FALSE(other.isChecked());
}

} // namespace
