/*
 * Checks the functions that gather system data, identities and hashes, and the helper that times
 * open windows, by their results alone. CollectSystemInformation and GetMacID take a root folder,
 * so the tests lay a small tree of Linux system files in a temporary folder and compare what comes
 * back with known values. The window times run on a replaced clock, so the test moves time forward
 * without waiting.
 */
#include "TrackingUtils.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT_TRUE leaves only this helper, not the test that called it, though the failure is
// still recorded. The parent folders are made first because QFile does not create them.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(TrackingUtils, SystemInformationFromAFixtureTree) {
    wctest::TempDir root;
    writeFile(root.file("etc/os-release"), "NAME=\"Debian GNU/Linux\"\nID=debian\nVERSION_ID=\"12\"\n");
    writeFile(root.file("proc/sys/kernel/osrelease"), "6.1.0-18-amd64\n");
    writeFile(root.file("proc/cpuinfo"),
              "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\n\n"
              "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\n");
    writeFile(root.file("proc/meminfo"), "MemTotal:       16314368 kB\nMemFree:  1 kB\n");

    TSystemInformationTracking info;
    ASSERT_TRUE(CollectSystemInformation(info, root.path()));
    EXPECT_TRUE(info.FoundInformation);
    // ID, VERSION_ID and the kernel release are joined with spaces; NAME does not appear.
    EXPECT_EQ(info.OSVersion, "debian 12 6.1.0-18-amd64");
    EXPECT_EQ(info.OSBits, "x64");
    EXPECT_EQ(info.CPUVendor, "Intel");
    EXPECT_EQ(info.CPUModel, "Core i5-8400 @ 2.80GHz");
    EXPECT_EQ(info.CPUCoreCount, 2);
    // MemTotal is in kB and the result in MB: 16314368 / 1024 = 15932.
    EXPECT_EQ(info.RAMSize, 15932);
    EXPECT_EQ(info.AntivirusVendor, "Unkown");
    EXPECT_EQ(info.AntivirusVendor2, "Unkown");
    EXPECT_EQ(info.GPUFoundDrivers, "Unkown");
    // Mesa's software renderer answers the temporary context.
    EXPECT_NE(info.GPUVendor, "Unkown");
    EXPECT_FALSE(info.GPUOpenGLVersion.contains(' '));
    EXPECT_EQ(info.ScreenCountMonitors, 0); // no GUI application in this suite
}

TEST(TrackingUtils, MissingFilesGiveTheDefaults) {
    wctest::TempDir root;
    TSystemInformationTracking info;
    ASSERT_TRUE(CollectSystemInformation(info, root.path()));
    EXPECT_EQ(info.OSVersion, "Unkown");
    EXPECT_EQ(info.CPUVendor, "Unkown");
    EXPECT_EQ(info.CPUModel, "Unkown");
    EXPECT_EQ(info.CPUCoreCount, 0);
    EXPECT_EQ(info.RAMSize, 0);
}

TEST(TrackingUtils, CpuNamesAndLanguages) {
    // "(R)", "CPU" and a closing "Processor" drop out of the model. A name of one word serves as
    // both vendor and model.
    struct Case {
        const char* name;
        const char* vendor;
        const char* model;
    } cases[] = {
        {"AMD Ryzen 7 5800X 8-Core Processor", "AMD", "Ryzen 7 5800X 8-Core"},
        {"Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz", "Intel", "Xeon E5-2690 v4 @ 2.60GHz"},
        {"Loongson", "Loongson", "Loongson"},
        {"", "Unkown", "Unkown"},
    };
    for (const Case& c : cases) {
        QString vendor, model;
        SplitCpuName(c.name, vendor, model);
        EXPECT_EQ(vendor, c.vendor) << c.name;
        EXPECT_EQ(model, c.model) << c.name;
    }
    EXPECT_EQ(WindowsLanguageId("ru_RU"), 0x0419);
    EXPECT_EQ(WindowsLanguageId("en_US"), 0x0409);
    EXPECT_EQ(WindowsLanguageId("C"), 0);
}

TEST(TrackingUtils, IdentitiesAndHash) {
    wctest::TempDir root;
    writeFile(root.file("sys/class/net/lo/type"), "772\n");
    writeFile(root.file("sys/class/net/lo/address"), "00:00:00:00:00:00\n");
    writeFile(root.file("sys/class/net/eth0/type"), "1\n");
    writeFile(root.file("sys/class/net/eth0/address"), "52:54:00:ab:cd:ef\n");
    EXPECT_EQ(GetMacID(root.path()), "525400ABCDEF");

    const QString hard = GetHardID();
    EXPECT_FALSE(hard.isEmpty());
    bool digits = false;
    hard.toULongLong(&digits);
    EXPECT_TRUE(digits) << hard.toStdString();
    wctest::TempDir noAdapters;
    // With no adapter in the tree, GetMacID gives the same value as GetHardID.
    EXPECT_EQ(GetMacID(noAdapters.path()), hard);

    EXPECT_EQ(HashMD5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(HashMD5Hex(QString::fromUtf8("Привет")), "8a669e9418750c81ab90ae159a8ec410");
}

TEST(TrackingUtils, WindowTimes) {
    TWindowTimesHelper times;
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(10, 0));
    // The lambda holds a reference, so changing now moves the helper's clock.
    times.Now = [&] { return now; };
    times.OpenWindow("Editor");
    now = now.addSecs(600);
    times.OpenWindow("Editor");
    now = now.addSecs(130);
    // The later opening lasted 130 s, which gives 2 minutes; the earlier one 600 + 130 = 730 s,
    // which gives 12.
    EXPECT_EQ(times.CloseWindow("Editor"), 2);  // the later opening
    EXPECT_EQ(times.CloseWindow("Editor"), 12); // then the earlier one
    EXPECT_EQ(times.CloseWindow("Editor"), 0);
    times.OpenWindow("Main");
    EXPECT_EQ(times.CloseWindow("main"), 0); // names are compared exactly
}
