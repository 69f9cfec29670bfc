// New-material marks with the suite's own settings file and a clock of the
// test's: the first run's window, the minimum moving only once the old
// period has ended, the version filter of the lists, the browser key of a
// template and the end of the marking period.
#include "ActionsCheckNewMaterials.h"

#include "Registry.h"
#include "SharedSettingsKey.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));

class NewMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings file is the suite's own only under CTest.
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        TActionsNewMaterials::Clock() = [this] { return now; };
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        for (const char* name : {"NewMaterialsMaxVer", "NewMaterialsMinVer", "NewMaterialsMaxDate"})
            reg.DeleteValue(QString::fromLatin1(name));
    }
    void TearDown() override { TActionsNewMaterials::Clock() = nullptr; }
    void store(double maxVer, double minVer, const QDateTime& maxDate) {
        reg.WriteFloat(QStringLiteral("NewMaterialsMaxVer"), maxVer);
        reg.WriteFloat(QStringLiteral("NewMaterialsMinVer"), minVer);
        reg.WriteDateTime(QStringLiteral("NewMaterialsMaxDate"), maxDate);
    }
    QString listFile() const {
        const QString path = dir.file(QStringLiteral("NewMaterials.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[24.0]\r\nPath1=Old\\A\\\r\n"
                "[25.0]\r\nPath1=Glow\\Sunrise\\\r\nPath2=Static\\Night\\\r\nPath3=\r\nPath4=After\\Gap\\\r\n"
                "[26.0]\r\nPath1=Titles\\New\\\r\n"
                "[26.1]\r\nPath1=Future\\One\\\r\n");
        return path;
    }

    QDateTime now = kNow;
    TRegistry reg;
    wctest::TempDir dir;
};

TEST_F(NewMaterials, TheFirstRunMarksEverythingUpToThisVersionForTwentyDays) {
    TActionsNewMaterials marks(false);
    EXPECT_DOUBLE_EQ(marks.MinVersion, 1);
    EXPECT_DOUBLE_EQ(marks.MaxVersion, 26);
    EXPECT_EQ(marks.DateOutNewMaterials, kNow.addDays(20));
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("NewMaterialsMaxVer")), 26);
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("NewMaterialsMinVer")), 1);

    marks.LoadNewMaterialsFromFile(listFile(), true);
    EXPECT_EQ(marks.StringsPaths,
              (QStringList{QStringLiteral("old\\a\\"), QStringLiteral("glow\\sunrise\\"),
                           QStringLiteral("static\\night\\"), QStringLiteral("titles\\new\\")}));
}

TEST_F(NewMaterials, TheMinimumMovesOnlyOnceTheOldPeriodHasEnded) {
    // Updated from 25.0 while its period still runs: 25.0's materials stay new.
    store(25, 1, kNow.addDays(5));
    TActionsNewMaterials running(false);
    EXPECT_DOUBLE_EQ(running.MinVersion, 1);
    EXPECT_DOUBLE_EQ(running.MaxVersion, 26);
    EXPECT_EQ(running.DateOutNewMaterials, kNow.addDays(20));

    store(25, 1, kNow.addDays(-1));
    TActionsNewMaterials ended(false);
    EXPECT_DOUBLE_EQ(ended.MinVersion, 25);
    EXPECT_DOUBLE_EQ(ended.MaxVersion, 26);
    ended.LoadNewMaterialsFromFile(listFile(), true);
    EXPECT_FALSE(ended.IsNewMaterial(QStringLiteral("Old\\A\\"))); // 24.0: outside the window
    EXPECT_TRUE(ended.IsNewMaterial(QStringLiteral("GLOW\\Sunrise\\")));
    EXPECT_FALSE(ended.IsNewMaterial(QStringLiteral("After\\Gap\\"))); // after an empty key
    EXPECT_TRUE(ended.IsNewMaterial(QStringLiteral("Titles\\New\\")));
    EXPECT_FALSE(ended.IsNewMaterial(QStringLiteral("Future\\One\\")));

    // The same version again keeps the stored window and end.
    now = kNow.addDays(3);
    TActionsNewMaterials again(false);
    EXPECT_DOUBLE_EQ(again.MinVersion, 25);
    EXPECT_EQ(again.DateOutNewMaterials, kNow.addDays(20));
}

TEST_F(NewMaterials, ABrowserItemIsKeyedByItsLastTwoFolders) {
    TActionsNewMaterials marks(false);
    marks.LoadNewMaterialsFromFile(listFile(), true);
    const QStringList items{QStringLiteral("/data/Templates/Slides/Glow/Sunrise/Preview.jpg"),
                            QStringLiteral("/data/Templates/Slides/Glow/Dusk/Preview.jpg")};
    EXPECT_EQ(TActionsNewMaterials::MaterialKey(items[0]), QStringLiteral("Glow\\Sunrise\\"));
    EXPECT_TRUE(marks.IsNewMaterial(items, 0));
    EXPECT_FALSE(marks.IsNewMaterial(items, 1));
    EXPECT_FALSE(marks.IsNewMaterial(items, -1));
    EXPECT_FALSE(marks.IsNewMaterial(items, 2));
}

TEST_F(NewMaterials, AfterTheTwentyDaysNoListIsRead) {
    TActionsNewMaterials marks(false);
    now = kNow.addDays(21);
    marks.LoadNewMaterialsFromFile(listFile(), true);
    EXPECT_TRUE(marks.StringsPaths.isEmpty());
    marks.IgnoreDate = true;
    marks.LoadNewMaterialsFromFile(listFile(), true);
    EXPECT_TRUE(marks.IsNewMaterial(QStringLiteral("glow\\sunrise\\")));
    // A missing file adds nothing and keeps nothing when clearing.
    marks.LoadNewMaterialsFromFile(dir.file(QStringLiteral("none.dat")), true);
    EXPECT_TRUE(marks.StringsPaths.isEmpty());
}

} // namespace
