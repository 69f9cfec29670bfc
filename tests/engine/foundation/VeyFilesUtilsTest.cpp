/*
 * Checks the file helpers (kinds by extension, natural order, folder listing, free names, path
 * placeholders, fonts) and then the download thread. For the downloads a small HTTP server answers
 * on its own threads, while the test starts a TDownloadFileThread through download() and waits for
 * its OnTerminate. Progress goes from the thread to TTestBar, which insists on being called on the
 * main thread; Cancel goes back through the shared stop flag. A finished download is judged by its
 * error text and by what it leaves on disk.
 */
#include "VeyFilesUtils.h"

#include "ProgramFolder.h"
#include "SelfSignedTlsServer.h"
#include "StoredPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <string>
#include <thread>
#include <vector>

namespace {

// Leaves an empty file and creates its parents, so touching Sub2/x is also how a test gets the
// folder Sub2.
void touch(const QString& fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// ------------------------------------------------------------ file kinds, order

TEST(FilesUtils, FileKindsByExtension) {
    EXPECT_TRUE(IsImageFile(QStringLiteral("PHOTO.JPG")));
    EXPECT_FALSE(IsImageFile(QStringLiteral("a.jpe")));
    EXPECT_TRUE(IsImageFile(QStringLiteral("x.heic")));
    EXPECT_TRUE(IsHeicFile(QStringLiteral("x.heic")));
    EXPECT_FALSE(IsHeicFile(QStringLiteral("x.jpg")));
    EXPECT_TRUE(IsVideoFile(QStringLiteral("/v/clip.M2TS")));
    EXPECT_FALSE(IsVideoFile(QStringLiteral("clip")));
    EXPECT_TRUE(IsAudioFile(QStringLiteral("song.Wave")));
}

// Every extension of the three kinds, in capitals as cameras write them: a
// name missing from a table would make the file dialogs and drops refuse it.
TEST(FilesUtils, EveryKnownExtensionIsOneKindOnly) {
    const QStringList pictures =
        QStringLiteral(".jpg .jpeg .tif .gif .pcx .bmp .ico .cur .png .dcm .wmf .emf .tga "
                       ".pxm .wbmp .jp2 .j2k .dcx .psd .iev .lyr .all .tiff .ani .heic .avif")
            .split(QLatin1Char(' '));
    const QStringList videos =
        QStringLiteral(".3gp .asf .avi .avm .avs .flv .mkv .mov .mp4 .mpeg .mpg .nsv .ogm "
                       ".rm .rmvb .tp .ts .vob .wmv .mts .m2ts .vro .dv .f4v .3g2 .m2t")
            .split(QLatin1Char(' '));
    const QStringList audio = QStringLiteral(".mp3 .wma .wav .wave .flac").split(QLatin1Char(' '));
    // The lists are glued from two literals each. A blank lost at the seam would merge two names,
    // such as .tga.pxm, and the count of 25 would show it.
    ASSERT_EQ(pictures.size(), 26);
    ASSERT_EQ(videos.size(), 26);
    struct Kind {
        const QStringList& exts;
        bool picture, video, sound;
    };
    for (const Kind& k : {Kind{pictures, true, false, false}, Kind{videos, false, true, false},
                          Kind{audio, false, false, true}})
        for (const QString& ext : k.exts) {
            // Gives names like /m/CLIP.JPG. The test makes no such file, so the name alone has to
            // decide the kind.
            const QString name = QStringLiteral("/m/CLIP") + ext.toUpper();
            EXPECT_EQ(IsImageFile(name), k.picture) << qPrintable(name);
            EXPECT_EQ(IsVideoFile(name), k.video) << qPrintable(name);
            EXPECT_EQ(IsAudioFile(name), k.sound) << qPrintable(name);
            // AVIF counts as HEIC here, and both are pictures as well.
            EXPECT_EQ(IsHeicFile(name), ext == QLatin1String(".heic") || ext == QLatin1String(".avif"))
                << qPrintable(name);
        }
    // Near misses: extensions outside the tables, a name that ends in its dot, and "jpg" without
    // any dot, which is a bare name and not an extension.
    for (const char* other : {"a.jpe", "a.webp", "a.m4a", "a.ogg", "a.txt", "a.", "jpg"})
        EXPECT_FALSE(IsImageFile(QLatin1String(other)) || IsVideoFile(QLatin1String(other)) ||
                     IsAudioFile(QLatin1String(other)))
            << other;
}

TEST(FilesUtils, NaturalOrder) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Runs of digits compare as numbers, so img2 comes before img10. With equal numbers the one
    // with more leading zeros comes later (a07 after a7). The underscore sorts before digits
    // although its character code is higher, letter case and outer blanks do not count, and the
    // last row has 23 digits, more than a 64-bit integer can hold.
    const Case cases[] = {
        {"a07", "a7", 1},      {"A1", "a1", 0},       {"abc", "abcd", -1},
        {"img_3", "img2", -1}, {"img2", "img10", -1}, {"", "a", -1},
        {"a", "", 1},          {" x ", "x", 0},       {"a99999999999999999999999", "a1", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNatural(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result)
            << c.a << " " << c.b;
        // The swapped call must give the exact opposite, or a sort using this comparison could not
        // rely on a consistent order.
        EXPECT_EQ(CompareNatural(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.result)
            << c.b << " " << c.a;
    }
    QStringList names{QStringLiteral("img10"), QStringLiteral("img2"), QStringLiteral("img_3")};
    EXPECT_EQ(CompareNaturalItems(names, 0, 1), 1); // img10 after img2
    SortNatural(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("img_3"), QStringLiteral("img2"), QStringLiteral("img10")}));
}

TEST(FilesUtils, FolderContentFiltersLimitsAndSorts) {
    wctest::TempDir dir;
    // Twelve numbered pictures take the names past p9, so that natural and plain text order
    // differ: plain order would put p10.jpg second, not p2.jpg.
    for (int i = 1; i <= 12; ++i)
        touch(dir.file(QStringLiteral("p%1.jpg").arg(i)));
    touch(dir.file(QStringLiteral("v.mp4")));
    touch(dir.file(QStringLiteral("notes.txt")));
    touch(dir.file(QStringLiteral("Sub2/x")));
    touch(dir.file(QStringLiteral("Sub10/x")));
    QStringList folders, files;
    ASSERT_TRUE(GetFolderContent(dir.path(), &folders, &files));
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Sub2"), QStringLiteral("Sub10")}));
    // Twelve pictures, v.mp4 and notes.txt; the files inside Sub2 and Sub10 are not listed.
    EXPECT_EQ(files.size(), 14);
    EXPECT_EQ(files.first(), QStringLiteral("notes.txt"));

    // With these two flags only the twelve pictures remain: the video, the text file and the
    // folder names all drop out.
    ASSERT_TRUE(GetFolderContent(dir.path(), nullptr, &files, -1, true, false));
    EXPECT_EQ(files.size(), 12);
    EXPECT_EQ(files.at(1), QStringLiteral("p2.jpg"));
    // The limit of 10 cuts the 13 matching files, but the two folders are still listed in full.
    ASSERT_TRUE(GetFolderContent(dir.path(), &folders, &files, 10, true, true));
    EXPECT_EQ(files.size(), 10);
    EXPECT_EQ(folders.size(), 2);
    // Without a folder list, folders count as entries of the file list.
    ASSERT_TRUE(GetFolderContent(dir.path(), nullptr, &files));
    // The 14 files and the two folders.
    EXPECT_EQ(files.size(), 16);
    EXPECT_FALSE(GetFolderContent(dir.file(QStringLiteral("none")), &folders, &files));
    GetSubFolders(dir.path(), &folders);
    EXPECT_EQ(folders.size(), 2);
}

TEST(FilesUtils, UniqueFileNames) {
    wctest::TempDir dir;
    EXPECT_EQ(GetUniqueFileName(dir.path(), QStringLiteral("a"), QStringLiteral(".png"), false),
              dir.file(QStringLiteral("a.png")));
    touch(dir.file(QStringLiteral("a.png")));
    // With false the numbering starts at 0, with true at 1. In both cases the first free number is
    // taken, so once a_1.png exists the answer moves on to a_2.png.
    EXPECT_EQ(GetUniqueFileName(dir.path(), QStringLiteral("a"), QStringLiteral(".png"), false),
              dir.file(QStringLiteral("a_0.png")));
    // A trailing slash on the folder must not end up doubled in the result.
    EXPECT_EQ(
        GetUniqueFileName(dir.path() + QLatin1Char('/'), QStringLiteral("a"), QStringLiteral(".png"), true),
        dir.file(QStringLiteral("a_1.png")));
    touch(dir.file(QStringLiteral("a_1.png")));
    EXPECT_EQ(GetUniqueFileName(dir.path(), QStringLiteral("a"), QStringLiteral(".png"), true),
              dir.file(QStringLiteral("a_2.png")));
}

TEST(FilesUtils, PathAndTextHelpers) {
    EXPECT_EQ(ExtractParentDir(QStringLiteral("C:\\A\\B\\")), QStringLiteral("C:\\A\\"));
    EXPECT_EQ(ExtractParentDir(QStringLiteral("/a/b/c.png")), QStringLiteral("/a/b/"));
    EXPECT_EQ(ExtractParentDir(QStringLiteral("name")), QString());
    EXPECT_EQ(ReplaceFileExt(QStringLiteral("/a.b/c.png"), QStringLiteral(".jpg")),
              QStringLiteral("/a.b/c.jpg"));
    // The dot belongs to the folder a.b, so the name has no extension and the new one is appended.
    EXPECT_EQ(ReplaceFileExt(QStringLiteral("/a.b/c"), QStringLiteral(".jpg")), QStringLiteral("/a.b/c.jpg"));
    EXPECT_EQ(ReplaceFileExt(QString(), QStringLiteral(".jpg")), QString());
    EXPECT_TRUE(StartsWithText(QStringLiteral("Hello"), QStringLiteral("hE")));
    // An empty prefix matches nothing here, unlike QString::startsWith, which accepts it.
    EXPECT_FALSE(StartsWithText(QStringLiteral("Hello"), QString()));
    EXPECT_EQ(RemoveTextPrefix(QStringLiteral("*BGDATA*x"), QStringLiteral("*bgdata*")), QStringLiteral("x"));
    EXPECT_EQ(GetLastFolders(QStringLiteral("C:\\A\\B\\C"), 2), QStringLiteral("B\\C\\"));
    EXPECT_EQ(GetLastFolders(QStringLiteral("/a/b/c"), 2), QStringLiteral("b/c/"));
    // Asking for more folders than the path has returns it unchanged, without a slash added.
    EXPECT_EQ(GetLastFolders(QStringLiteral("/a"), 3), QStringLiteral("/a"));
    // The start index counts from 0: index 2 is the 1, and 123 gives three digits.
    EXPECT_EQ(CountDigits(QStringLiteral("ab123c"), 2), 3);
}

TEST(FilesUtils, PathPlaceholdersMatchWholeFolders) {
    // The program folder and the data path base are global settings, so both are put back at the
    // end of the test. The checks use EXPECT, which does not return on failure, so those last
    // lines are still reached.
    const QString saved = ProgramFolder();
    SetProgramFolder(QStringLiteral("/opt/P"));
    SetAppDataPathBase(QStringLiteral("/home/u/data/PictavioPRO"));
    EXPECT_EQ(CollapsePathMacros(QStringLiteral("/opt/P/Res/a.png")), QStringLiteral("%ExePath%/Res/a.png"));
    // /opt/PX shares its first letters with /opt/P but is another folder, so it must stay as it
    // is.
    EXPECT_EQ(CollapsePathMacros(QStringLiteral("/opt/PX/a.png")), QStringLiteral("/opt/PX/a.png"));
    EXPECT_EQ(CollapsePathMacros(QStringLiteral("/home/u/data/PictavioPRO/T/1")),
              QStringLiteral("%AppDataPath%/T/1"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%ExePath%\\Res\\a.png")), QStringLiteral("/opt/P/Res/a.png"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%AppDataPath%\\T\\1")),
              QStringLiteral("/home/u/data/PictavioPRO/T/1"));
    // A .. after a placeholder could lead out of its folder, so the whole result is empty rather
    // than a shortened path.
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%ExePath%\\..\\secret")), QString());
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("/x/y")), QStringLiteral("/x/y"));
    // The first placeholder is expanded wherever it stands; the text in front stays.
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("F=%AppDataPath%\\T\\1")),
              QStringLiteral("F=/home/u/data/PictavioPRO/T/1"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("\"%ExePath%\\Res\\a.png")),
              QStringLiteral("\"/opt/P/Res/a.png"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("F=%ExePath%\\..\\..\\etc")), QString());
    SetProgramFolder(saved);
    SetAppDataPathBase(QString());
}

// The families of the fonts this process added itself. Application fonts are
// numbered from 0 in the order they were added; a removed one has no family.
QStringList applicationFamilies() {
    QStringList families;
    // All 64 numbers are asked, without stopping at the first empty answer, because a removed font
    // leaves a gap in front of later ones.
    for (int id = 0; id < 64; ++id)
        families += QFontDatabase::applicationFontFamilies(id);
    return families;
}

TEST(FilesUtils, FontsOfAFolderAreAddedOnceAndRemoved) {
    const QString packaged = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    ASSERT_TRUE(QFileInfo::exists(packaged)) << "fonts-dejavu-core provides it";
    wctest::TempDir dir;
    // The extension counts whatever its letter case; other files are skipped.
    ASSERT_TRUE(QFile::copy(packaged, dir.file(QStringLiteral("Serif.TTF"))));
    // The same font under a text extension: had the contents decided, the family would be listed
    // twice below.
    ASSERT_TRUE(QFile::copy(packaged, dir.file(QStringLiteral("serif.txt"))));
    // The checks below count the fonts of the whole process, so none may be left from an earlier
    // test.
    ASSERT_TRUE(applicationFamilies().isEmpty());

    RegisterFontsInFolder(dir.path(), false);
    EXPECT_EQ(applicationFamilies(), QStringList{QStringLiteral("DejaVu Serif")});
    RegisterFontsInFolder(dir.path(), false); // already added: not again
    EXPECT_EQ(applicationFamilies().size(), 1);

    // The second argument switches from adding to removing; it takes back what the earlier call
    // registered for this folder.
    RegisterFontsInFolder(dir.path(), true);
    EXPECT_TRUE(applicationFamilies().isEmpty());
    RegisterFontsInFolder(dir.path(), true); // nothing left to remove
    EXPECT_TRUE(applicationFamilies().isEmpty());
}

// ------------------------------------------------------------ download

// A tiny HTTP/1.0 server on 127.0.0.1 for the download tests.
class TTestHttpServer {
public:
    // The port is left at 0 so that the system picks a free one, and getsockname then reads it
    // back for url(). Listening begins before the thread starts, so a client that connects early
    // waits in the queue and is not refused.
    TTestHttpServer() {
        mSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        listen(mSocket, 8);
        mThread = std::thread([this] { serve(); });
    }
    // The order matters: the accepting thread is the only one that adds to mConnections, so it is
    // joined before the vector is walked. The socket is closed last, when no thread polls it any
    // more.
    ~TTestHttpServer() {
        mStop = true;
        mThread.join();
        for (std::thread& t : mConnections)
            t.join();
        close(mSocket);
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mPort).arg(QLatin1String(path));
    }
    // A pattern that repeats every 251 bytes. The blocks sent by answer() are 20000 bytes long,
    // which is no multiple of 251 (the remainder is 171), so a lost or swapped block changes the
    // bytes and the comparison fails.
    static QByteArray body(int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 % 251);
        return bytes;
    }

private:
    void serve() {
        while (!mStop) {
            pollfd fd{mSocket, POLLIN, 0};
            // Waits at most 50 ms at a time; a plain accept would block and never notice mStop.
            if (poll(&fd, 1, 50) <= 0) continue;
            const int client = accept(mSocket, nullptr, nullptr);
            if (client < 0) continue;
            // A thread for each connection, so a long reply such as /slow does not hold up the
            // next client.
            mConnections.emplace_back([this, client] { answer(client); });
        }
    }
    // send may take only part of the bytes, hence the loop. A client that cancels closes its end
    // in the middle of a reply; MSG_NOSIGNAL turns that into an error result instead of a SIGPIPE
    // that would end the test program.
    static bool sendAll(int client, const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(client, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }
    void answer(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        // Skips the four characters of "GET " and reads up to the next blank: in "GET /file
        // HTTP/1.1" that blank is at 9, so five characters from position 4 give /file.
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        if (path == "/file") {
            const QByteArray data = body(200000);
            sendAll(client,
                    "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(data.size()) + "\r\n\r\n");
            // Ten blocks with pauses in between, so that the client has time to report progress
            // more than once.
            for (int i = 0; i < data.size(); i += 20000) {
                sendAll(client, data.mid(i, 20000));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else if (path == "/slow") {
            // Announces 100 million bytes but sends 2 million at most, in small pieces over ten
            // seconds or more, so the download cannot complete before the test cancels it.
            sendAll(client, "HTTP/1.0 200 OK\r\nContent-Length: 100000000\r\n\r\n");
            for (int i = 0; i < 2000 && !mStop; ++i) {
                if (!sendAll(client, QByteArray(1000, 'x'))) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else if (path == "/endless") {
            // No length, no end: only the client's bound stops it.
            sendAll(client, "HTTP/1.0 200 OK\r\n\r\n");
            // The empty body is intended: sendAll does the work in the condition, and the loop
            // ends when the client hangs up or the server stops.
            while (!mStop && sendAll(client, QByteArray(65536, 'e'))) {
            }
        } else if (path == "/huge") {
            // The announced size is beyond a signed 32-bit integer (2147483647), so the client has
            // to keep it in a wider type.
            sendAll(client, "HTTP/1.0 200 OK\r\nContent-Length: 3500000000\r\n\r\n");
            while (!mStop && sendAll(client, QByteArray(65536, 'h'))) {
            }
        } else if (path == "/to-file") {
            sendAll(client,
                    "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/to-file-ok") {
            // A relative address: the client has to resolve it against this server and ask again
            // for /file.
            sendAll(client, "HTTP/1.0 302 Found\r\nLocation: /file\r\nContent-Length: 0\r\n\r\n");
        } else {
            sendAll(client, "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
        }
        // Closing the connection is also what marks the end of a reply sent without a length.
        close(client);
    }

    int mSocket = -1;
    int mPort = 0;
    // Set by the destructor and read by the accepting thread and the connection threads, hence
    // atomic.
    std::atomic<bool> mStop{false};
    std::thread mThread;
    std::vector<std::thread> mConnections;
};

// The progress bar of the test; it may press Cancel once the worker reports.
class TTestBar : public TProgressBarIntf {
public:
    int Position() const override { return position; }
    void SetPosition(int p) override {
        EXPECT_TRUE(IsMainThread());
        positions.push_back(p);
        position = p;
        // The first update from the worker (the constructor made the first call).
        if (stopAtFirstUpdate && positions.size() >= 2 && stop) stop->store(true);
    }
    // Starts outside the progress range, so a bar that was never set can be told from one set to
    // 0.
    int position = -1;
    std::vector<int> positions;
    bool stopAtFirstUpdate = false;
    // Not owned. download() points it at its flag; the test that drives the events by hand leaves
    // it null, which SetPosition checks for.
    TStopFlag* stop = nullptr;
};

// Copied out of the thread in OnTerminate, because the thread object frees itself afterwards.
struct TDownloadResult {
    QString error;
    bool stopped = false;
};

// Runs one download to its end and returns its outcome. A negative maxBytes leaves the thread's
// own bound untouched.
TDownloadResult download(const QString& url, const QString& target, TTestBar& bar, int minProgress = 0,
                         int maxProgress = 100, int64_t maxBytes = -1) {
    // The thread frees itself after its OnTerminate, on its own time: the flag
    // it was given lives as long as the suite.
    static std::list<TStopFlag> flags;
    // Starts as true so that the check after the constructor can see it being cleared.
    TStopFlag& stop = flags.emplace_back(true);
    bar.stop = &stop;
    TProgressData data;
    data.IsStop = &stop;
    data.ProgressBar = &bar;
    data.MinProgress = minProgress;
    data.MaxProgress = maxProgress;
    TDownloadResult result;
    // As the callers do: a self-freeing thread reporting in OnTerminate.
    bool done = false;
    auto* thread = new TDownloadFileThread(true, url, target, data);
    EXPECT_FALSE(stop.load()); // the constructor clears the stop flag
    // The thread is created suspended, so the bound and OnTerminate can still be set before Start
    // lets it run.
    if (maxBytes >= 0) thread->MaxBytes = maxBytes;
    // The lambda refers to locals of this function, which is why the function waits for done
    // before it returns. done is set last, when the result is complete.
    thread->OnTerminate = [&](TThread* t) {
        result.error = static_cast<TDownloadFileThread*>(t)->ErrMessage();
        result.stopped = stop.load();
        done = true;
    };
    thread->Start();
    EXPECT_TRUE(wctest::waitFor([&] { return done; }));
    return result;
}

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DownloadFileThread, DownloadsWithProgressOnTheUserInterfaceThread) {
    TTestHttpServer server;
    wctest::TempDir dir;
    const QString target = dir.file(QStringLiteral("out.bin"));
    TTestBar bar;
    // A range of 10 to 60 tells the scaled position apart from the bare percentage.
    const TDownloadResult result = download(server.url("/file"), target, bar, 10, 60);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(readAll(target), TTestHttpServer::body(200000));
    ASSERT_FALSE(bar.positions.empty());
    EXPECT_EQ(bar.positions.front(), 10); // the constructor puts the bar at MinProgress
    EXPECT_EQ(bar.positions.back(), 60);  // 100 % maps to MaxProgress
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end()));
    EXPECT_GT(bar.positions.size(), 3u); // it moved in between
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

TEST(DownloadFileThread, ProgressRoundsHalvesToEvenAndStopsOnCancel) {
    TTestBar bar;
    TStopFlag stop{true};
    TProgressData data;
    data.IsStop = &stop;
    data.ProgressBar = &bar;
    data.MaxProgress = 50;
    // Never started: the events are driven by hand on this thread.
    TDownloadFileThread thread(true, QStringLiteral("http://127.0.0.1:1/x"), QStringLiteral("/nonexistent/x"),
                               data);
    struct Case {
        int64_t count;
        int percent; // count / 8 bytes, halves to even
        int bar;     // percent / 100 x 50, halves to even
    };
    // Without a known size there is nothing to divide by, so the percentage has to stay at 0.
    thread.OnWorkDownloader(3); // size not announced yet: nothing known
    EXPECT_EQ(thread.LastProgress(), 0);
    thread.OnWorkBeginDownloader(8);
    EXPECT_EQ(thread.LastMax(), 8);
    // One byte of 8 is 12.5 %, which goes to the even 12, and half of that is 6. Three bytes are
    // 37.5 %, which goes to 38 and then 19. Two bytes are an exact 25 %, but the bar's 12.5 is
    // rounded again, to 12. Rounding halves up would give 13 in the first and last of these.
    const Case cases[] = {{1, 12, 6}, {2, 25, 12}, {3, 38, 19}, {7, 88, 44}, {8, 100, 50}};
    for (const Case& c : cases) {
        EXPECT_TRUE(thread.OnWorkDownloader(c.count));
        EXPECT_EQ(thread.LastProgress(), c.percent) << c.count;
        EXPECT_EQ(bar.position, c.bar) << c.count;
    }
    stop = true;
    EXPECT_FALSE(thread.OnWorkDownloader(8)); // Cancel ends the transfer
}

TEST(DownloadFileThread, FollowsRedirectsToHttp) {
    TTestHttpServer server;
    wctest::TempDir dir;
    TTestBar bar;
    const TDownloadResult result =
        download(server.url("/to-file-ok"), dir.file(QStringLiteral("r.bin")), bar);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(readAll(dir.file(QStringLiteral("r.bin"))).size(), 200000);
}

TEST(DownloadFileThread, CancelEndsWithAnErrorAndNoFile) {
    TTestHttpServer server;
    wctest::TempDir dir;
    const QString target = dir.file(QStringLiteral("slow.bin"));
    TTestBar bar;
    // The bar raises the stop flag from inside its own update, so the cancel surely falls in a
    // running transfer.
    bar.stopAtFirstUpdate = true;
    const TDownloadResult result = download(server.url("/slow"), target, bar);
    EXPECT_FALSE(result.error.isEmpty());
    // The flag is still set at the end, which tells a cancelled download from one that failed by
    // itself.
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

TEST(DownloadFileThread, ErrorsLeaveNoFile) {
    TTestHttpServer server;
    wctest::TempDir dir;
    struct Case {
        const char* path;
        const char* errorStart;
    };
    // A redirect to a file: address is refused, never read.
    const Case cases[] = {{"/missing", "EHTTPProtocolException: HTTP/1.1 404"},
                          {"/to-file", "EDownloadException: "}};
    for (const Case& c : cases) {
        const QString target = dir.file(QStringLiteral("e.bin"));
        // An older file already stands at the target. It must be gone after the failure, or its
        // contents could be taken for the download.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        TTestBar bar;
        const TDownloadResult result = download(server.url(c.path), target, bar);
        // The server replies with HTTP/1.0, yet the 404 text is expected with HTTP/1.1, so the
        // message does not repeat the status line as received.
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.errorStart))) << qPrintable(result.error);
        EXPECT_FALSE(QFileInfo::exists(target)) << c.path;
    }
    // Nothing listens on port 1.
    TTestBar bar;
    const TDownloadResult refused =
        download(QStringLiteral("http://127.0.0.1:1/x"), dir.file(QStringLiteral("n.bin")), bar);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("EDownloadException: ")))
        << qPrintable(refused.error);
    // Only http and https are fetched at all.
    const TDownloadResult scheme =
        download(QStringLiteral("file:///etc/passwd"), dir.file(QStringLiteral("p.bin")), bar);
    EXPECT_FALSE(scheme.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("p.bin"))));
}

TEST(DownloadFileThread, AFilePastItsBoundIsRefusedAndRemoved) {
    TTestHttpServer server;
    wctest::TempDir dir;
    struct Case {
        const char* path;
        int64_t bound;
        bool kept;
    };
    // The bound itself is still allowed: 200000 bytes pass a bound of 200000 and fail one of
    // 199999. The first two rows differ in when the excess can be known, while counting bytes or
    // already from the header.
    const Case cases[] = {
        {"/endless", 150000, false}, // sent without a length
        {"/huge", 150000, false},    // announced far past the bound
        {"/file", 200000, true},     // exactly the bound
        {"/file", 199999, false},
    };
    for (const Case& c : cases) {
        const QString target = dir.file(QStringLiteral("video.avi"));
        TTestBar bar;
        const TDownloadResult result = download(server.url(c.path), target, bar, 0, 100, c.bound);
        if (c.kept) {
            EXPECT_EQ(result.error, QString()) << c.path;
            EXPECT_EQ(QFileInfo(target).size(), 200000) << c.path;
        } else {
            EXPECT_TRUE(result.error.startsWith(QLatin1String("EDownloadTooLarge: ")))
                << qPrintable(result.error);
            EXPECT_FALSE(QFileInfo::exists(target)) << c.path;
        }
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part"))) << c.path;
        // Clears the kept file so that the next row's check speaks only of its own download.
        QFile::remove(target);
    }
}

// A TLS server on 127.0.0.1 whose certificate nobody vouches for: made by the
// test with the openssl tool, valid for the address it is reached by. The
// download must refuse it rather than fetch from an unverified peer.
TEST(DownloadFileThread, RefusesAServerWithASelfSignedCertificate) {
    wctest::TempDir dir;
    // The server is given the temporary folder, so the folder is declared first and outlives it.
    const wctest::SelfSignedTlsServer server(dir);
    // Port 0 means the server did not start; its error text then explains why.
    ASSERT_NE(server.port(), 0) << server.error().constData();

    const QString target = dir.file(QStringLiteral("t.bin"));
    TTestBar bar;
    const TDownloadResult result =
        download(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()), target, bar);
    EXPECT_TRUE(result.error.startsWith(QLatin1String("EDownloadException: "))) << qPrintable(result.error);
    // A refused connection starts with the same EDownloadException, so the word "certificate" is
    // needed to show that the certificate was the reason.
    EXPECT_TRUE(result.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << qPrintable(result.error);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
}

} // namespace
