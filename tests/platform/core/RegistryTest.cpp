#include "Registry.h"

#include "FileSizeLimit.h"
#include "ProductNames.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

// These tests wipe the settings, data and temporary folders: only inside the
// private home that CTest gives every test.
bool inTestHome(const QString& path) {
    const QString home = qEnvironmentVariable("WC_TEST_HOME");
    return !home.isEmpty() && path.startsWith(home + QLatin1Char('/'));
}

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from no settings at all.
        const QFileInfo info(TRegistry::StoreFileName());
        if (!inTestHome(info.absolutePath())) GTEST_SKIP() << "run through CTest";
        QDir(info.absolutePath()).removeRecursively();
    }
};

TEST_F(RegistryStore, TypedValuesRoundTrip) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(WipecrafterRegistryKey, true));
        reg.WriteInteger(QStringLiteral("Count"), -42);
        reg.WriteString(QStringLiteral("Lang"), QStringLiteral(u"Русский"));
        reg.WriteBool(QStringLiteral("Shown"), true);
        reg.WriteFloat(QStringLiteral("Zoom"), 1.25);
        reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x00\x01\xFF", 3));
        reg.WriteDateTime(QStringLiteral("When"), QDateTime(QDate(2020, 1, 2), QTime(12, 0)));
    }
    TRegistry reg;
    ASSERT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\Nothing"), false));
    // Key paths and value names ignore letter case.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\software\\vey software\\pictavioprowipecrafter"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("count")), -42);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Lang")), QStringLiteral(u"Русский"));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Shown")));
    EXPECT_DOUBLE_EQ(reg.ReadFloat(QStringLiteral("Zoom")), 1.25);
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Blob")), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(reg.ReadDateTime(QStringLiteral("When")), QDateTime(QDate(2020, 1, 2), QTime(12, 0)));
    // 2020-01-02 12:00 is day 43832.5 counted from 1899-12-30.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(2020, 1, 2), QTime(12, 0))), 43832.5);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Zoom")), TRegDataType::rdBinary);
    // A missing value or a value of another type raises.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Lang")), ERegistryException);
    EXPECT_THROW(reg.ReadString(QStringLiteral("Missing")), ERegistryException);

    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("COUNT")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Count")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Count")));
    // The parent levels exist; deleting a key removes its sub-keys.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\VEY Software")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\VEY Software"), false));
    EXPECT_TRUE(reg.GetKeyNames().contains(QStringLiteral("PictavioPROWipecrafter")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub\\Deeper"), true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\VEY Software\\Sub\\Deeper"));
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Software\\VEY Software")));
    EXPECT_FALSE(reg.KeyExists(WipecrafterRegistryKey));
    EXPECT_FALSE(reg.HasCurrentKey());
}

TEST_F(RegistryStore, DamagedFileIsSetAsideAndSettingsStartEmpty) {
    const QString fileName = TRegistry::StoreFileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"keys\": {\"Software\": {\"x\": {\"t\":\"int\",\"v\":1}"); // cut short
    }
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software")));
    const QStringList aside = QDir(QFileInfo(fileName).absolutePath())
                                  .entryList({QFileInfo(fileName).fileName() + QStringLiteral(".damaged-*")});
    EXPECT_EQ(aside.size(), 1);
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
    reg.WriteInteger(QStringLiteral("A"), 1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("A")), 1);
}

TEST_F(RegistryStore, UnreadableFileIsNeverOverwritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
        reg.WriteInteger(QStringLiteral("Kept"), 5);
    }
    const QString fileName = TRegistry::StoreFileName();
    // Writable but not readable: only the refusal to read keeps it.
    ASSERT_TRUE(QFile::setPermissions(fileName, QFileDevice::WriteOwner));
    TRegistry reg;
    // A lookup first: the empty settings it finds are not kept for the save.
    EXPECT_FALSE(reg.KeyExists(WipecrafterRegistryKey));
    EXPECT_FALSE(reg.OpenKey(WipecrafterRegistryKey, true)); // would write the store
    ASSERT_TRUE(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Kept")), 5);
}

QByteArray bytesOf(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A full disk during a save: the file keeps every earlier setting, the save
// raises, and the handler hears of the first failure of a run once.
TEST_F(RegistryStore, AFullDiskKeepsTheSettingsAndIsTold) {
    QStringList told;
    SetSettingsWriteFailureHandler([&](const QString& fileName) { told << fileName; });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
    reg.WriteString(QStringLiteral("Kept"), QStringLiteral("old"));
    const QString fileName = TRegistry::StoreFileName();
    const QByteArray before = bytesOf(fileName);
    const QString big(64 * 1024, QLatin1Char('x'));
    {
        wctest::TFileSizeLimit full(before.size() + 100);
        EXPECT_THROW(reg.WriteString(QStringLiteral("Big"), big), ESettingsWriteError);
        EXPECT_THROW(reg.WriteString(QStringLiteral("Big2"), big), ESettingsWriteError);
    }
    EXPECT_EQ(told, QStringList{fileName});
    EXPECT_EQ(bytesOf(fileName), before);
    EXPECT_EQ(QDir(QFileInfo(fileName).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(fileName).fileName()});
    EXPECT_EQ(reg.ReadString(QStringLiteral("Kept")), QStringLiteral("old"));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Big")));
    // Room again: the save goes through; the next failure is told anew.
    reg.WriteString(QStringLiteral("Big"), big);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Big")), big);
    {
        wctest::TFileSizeLimit full(1000);
        EXPECT_THROW(reg.WriteInteger(QStringLiteral("More"), 1), ESettingsWriteError);
    }
    EXPECT_EQ(told.size(), 2);
    SetSettingsWriteFailureHandler({});
}

// Windows save their settings as they close, mostly unchanged: a value the
// settings hold already is not written again (here a write would fail).
TEST_F(RegistryStore, AValueWrittenAgainUnchangedLeavesTheFileAlone) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
    reg.WriteString(QStringLiteral("Kept"), QStringLiteral("old"));
    reg.WriteInteger(QStringLiteral("Left"), 140);
    const QString fileName = TRegistry::StoreFileName();
    const QByteArray before = bytesOf(fileName);
    {
        wctest::TFileSizeLimit full(100);
        EXPECT_NO_THROW(reg.WriteString(QStringLiteral("kept"), QStringLiteral("old")));
        EXPECT_NO_THROW(reg.WriteInteger(QStringLiteral("Left"), 140));
        EXPECT_THROW(reg.WriteInteger(QStringLiteral("Left"), 141), ESettingsWriteError);
        // The same text under another type is another value.
        EXPECT_THROW(reg.WriteInteger(QStringLiteral("Kept"), 0), ESettingsWriteError);
    }
    EXPECT_EQ(bytesOf(fileName), before);
    reg.WriteInteger(QStringLiteral("Left"), 141);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Left")), 141);
}

// The settings are parsed once, yet a file another program saved (or a user
// edited in place) is what the next lookup reads.
TEST_F(RegistryStore, LookupsSeeTheFileChangedBehindTheProgram) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
    reg.WriteInteger(QStringLiteral("N"), 1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), 1);
    const QString fileName = TRegistry::StoreFileName();
    QByteArray text = bytesOf(fileName);
    ASSERT_TRUE(text.contains("\"v\": 1"));
    struct Case {
        const char* what;
        bool inPlace;
        const char* value; // same length: only the content tells
    };
    for (const Case& c : {Case{"renamed over", false, "2"}, Case{"edited in place", true, "3"}}) {
        text.replace(QByteArrayLiteral("\"v\": ") + QByteArray(1, text[text.indexOf("\"v\": ") + 5]),
                     QByteArrayLiteral("\"v\": ") + c.value);
        const QString write = c.inPlace ? fileName : fileName + QStringLiteral(".new");
        {
            QFile file(write);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << c.what;
            file.write(text);
        }
        if (!c.inPlace) {
            ASSERT_EQ(::rename(QFile::encodeName(write), QFile::encodeName(fileName)), 0) << c.what;
        }
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), QByteArray(c.value).toInt()) << c.what;
    }
    // Gone behind the program: the settings are empty, not what was cached.
    ASSERT_TRUE(QFile::remove(fileName));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("N")));
    EXPECT_FALSE(reg.KeyExists(SharedRegistryKey));
}

constexpr int kWritesPerWriter = 40;

void writeMany(const QString& prefix) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, true));
    for (int i = 0; i < kWritesPerWriter; ++i)
        reg.WriteInteger(prefix + QString::number(i), i);
}

void expectAll(const QStringList& prefixes) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SharedRegistryKey, false));
    for (const QString& prefix : prefixes)
        for (int i = 0; i < kWritesPerWriter; ++i) {
            ASSERT_TRUE(reg.ValueExists(prefix + QString::number(i))) << qPrintable(prefix) << i;
            EXPECT_EQ(reg.ReadInteger(prefix + QString::number(i)), i);
        }
}

TEST_F(RegistryStore, ConcurrentThreadsLoseNoValue) {
    std::thread a([] { writeMany(QStringLiteral("A")); });
    std::thread b([] { writeMany(QStringLiteral("B")); });
    a.join();
    b.join();
    expectAll({QStringLiteral("A"), QStringLiteral("B")});
}

// Runs only as a child process of the test below.
TEST(RegistryChild, WriteValues) {
    const QString prefix = qEnvironmentVariable("WC_REGISTRY_CHILD");
    if (prefix.isEmpty()) GTEST_SKIP() << "child of ConcurrentProcessesLoseNoValue";
    writeMany(prefix);
}

TEST_F(RegistryStore, ConcurrentProcessesLoseNoValue) {
    QProcess first, second;
    for (auto [process, prefix] : {std::pair{&first, "P"}, std::pair{&second, "Q"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WC_REGISTRY_CHILD"), QString::fromLatin1(prefix));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=RegistryChild.*")});
    }
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(wctest::patientMs(120000)));
        EXPECT_EQ(process->exitCode(), 0);
    }
    expectAll({QStringLiteral("P"), QStringLiteral("Q")});
}

} // namespace
