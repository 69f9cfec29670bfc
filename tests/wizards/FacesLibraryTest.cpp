// The program's binding of the face library: looked for once per run, loaded
// on first use by absolute path, freed at program end.
#include "FacesLibrary.h"
#include "FacePictures.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FacesBinding : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString oldFolder = ProgramFolder();

    void SetUp() override {
        FreeFacesLibrary();
        ForgetFacesLibraryFailure();
        SetProgramFolder(folder.path());
    }
    void TearDown() override {
        FreeFacesLibrary();
        ForgetFacesLibraryFailure();
        SetProgramFolder(oldFolder);
    }
    // The built library, placed where the program looks for it.
    void placeLibrary() {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Resources/IE"))));
        ASSERT_TRUE(QFile::link(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("Resources/IE/libMienlab.so")),
            folder.filePath(QStringLiteral("Resources/IE/libMienlab.so"))));
    }
    static bool isZero(float l, float t, float r, float b) { return l == 0 && t == 0 && r == 0 && b == 0; }
};

TEST_F(FacesBinding, MissingLibraryIsLookedForOncePerRun) {
    float l = -1, t = -1, r = -1, b = -1;
    DetectFacesRect(QStringLiteral("/nowhere/photo.jpg"), l, t, r, b);
    EXPECT_TRUE(isZero(l, t, r, b));
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Failed);

    // Placed later in the same run: not looked for again.
    placeLibrary();
    LoadFacesLibrary();
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Failed);
    FreeFacesLibrary();
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Failed);
}

TEST_F(FacesBinding, FindsFacesThroughTheLibraryAndFreesIt) {
    const cv::Mat face = facepictures::portrait();
    SKIP_WITHOUT_PORTRAIT(face);
    placeLibrary();
    const QString portrait = folder.filePath(QStringLiteral("portrait.png"));
    ASSERT_TRUE(cv::imwrite(QFile::encodeName(portrait).toStdString(), face));

    float l = 0, t = 0, r = 0, b = 0;
    DetectFacesRect(portrait, l, t, r, b);
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Loaded);
    EXPECT_GT(l, 0.f);
    EXPECT_GT(t, 0.f);
    EXPECT_LT(l, r);
    EXPECT_LT(t, b);

    FreeFacesLibrary();
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::NotTried);
    // A new run of the wizard loads it again.
    DetectFacesRect(portrait, l, t, r, b);
    EXPECT_EQ(FacesLibraryState(), TFacesLibraryState::Loaded);
    EXPECT_LT(l, r);
}

} // namespace
