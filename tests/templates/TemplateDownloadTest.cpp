// The template download thread against a server of the test's own on
// 127.0.0.1: the bar, the unpacking, a stop, HTTP errors and an untrusted
// certificate.

#include "VeyTemplatesUtils.h"

#include "LocalHttpServer.h"
#include "PackageFiles.h"
#include "SelfSignedTlsServer.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <list>

namespace {

// Records the positions the thread sets, in order, and can raise the stop flag from inside
// SetPosition, so a stop arrives at a fixed point of the run instead of after a delay.
class TBar : public TProgressBarIntf {
public:
    int Position() const override { return position; }
    void SetPosition(int p) override {
        positions.push_back(p);
        position = p;
        // The first position is only recorded; the second raises the flag, so the thread has
        // already reported its start when the stop comes.
        if (stopAtFirstUpdate && positions.size() >= 2 && stop) stop->store(true);
    }
    int position = -1;
    std::vector<int> positions;
    bool stopAtFirstUpdate = false;
    // Not owned: download() points it at the same flag the thread gets as IsStop.
    TStopFlag* stop = nullptr;
};

struct TResult {
    QString error;
    bool stopped = false;
};

TResult download(const QString& url, const QString& target, TBar& bar) {
    // A list keeps its elements in place as it grows, so a pointer held by an earlier thread stays
    // valid when the next call adds a flag.
    static std::list<TStopFlag> flags; // outlive the self-freeing threads
    TStopFlag& stop = flags.emplace_back(false);
    bar.stop = &stop;
    TProgressData data;
    data.IsStop = &stop;
    data.ProgressBar = &bar;
    // A range away from 0 and 100 lets a test tell a scaled position from a plain percentage.
    data.MinProgress = 20;
    data.MaxProgress = 70;
    TResult result;
    bool done = false;
    auto* thread = new TDownloadTemplateThread(true, url, target, data);
    // The error is copied out here, while the thread object still exists. done is set last, so
    // result is complete when the wait ends.
    thread->OnTerminate = [&](TThread* t) {
        result.error = static_cast<TDownloadTemplateThread*>(t)->ErrMessage();
        result.stopped = stop.load();
        done = true;
    };
    // Started only after OnTerminate is set, so even a thread that fails at once finds its
    // handler.
    thread->Start();
    EXPECT_TRUE(wctest::waitFor([&] { return done; }));
    return result;
}

// Writes three files under src, packs them into p.pkg and returns its bytes. A second call in the
// same dir reuses those paths; the bytes returned before are a separate copy and stay as they
// were.
QByteArray packageOf(const wctest::TempDir& dir, int pictureSize) {
    const QString source = dir.file(QStringLiteral("src"));
    QDir().mkpath(source + "/9-16");
    QByteArray picture(pictureSize, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 31 % 253); // barely compresses
    for (const char* name : {"Preview.jpg", "9-16/Preview.jpg", "ShowTemplate.tmpfs"}) {
        QFile f(source + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The appended name makes the three contents differ, since the writer stores identical
        // files as copy entries.
        f.write(picture + name);
    }
    const QString package = dir.file(QStringLiteral("p.pkg"));
    EXPECT_TRUE(WriteTemplatePackage(source, package));
    QFile f(package);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(TemplateDownload, UnpacksTheDownloadedPackageAndMovesTheBarWithinItsRange) {
    wctest::TempDir dir;
    wctest::FileSite site;
    site.set("/t.pkg", packageOf(dir, 400000));
    // The handler holds site by reference, so site is declared first and outlives the server.
    wctest::LocalHttpServer server([&](const wctest::HttpRequest& r) { return site.answer(r); });
    const QString folder = dir.file(QStringLiteral("Shows/Business/Pitch"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TBar bar;
    const TResult result = download(server.url("/t.pkg"), folder + "/Pitch.pkg", bar);
    EXPECT_EQ(result.error, QString());
    // One plain GET of the package, nothing else sent.
    const std::vector<wctest::HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/t.pkg");
    EXPECT_EQ(requests[0].headers,
              "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\nAccept: */*");
    EXPECT_TRUE(requests[0].body.isEmpty());
    // Pitch.pkg was downloaded into this same folder, so its absence here means it was removed
    // after the unpacking.
    EXPECT_EQ(wctest::filesUnder(folder),
              QStringList({"9-16/Preview.jpg", "Preview.jpg", "ShowTemplate.tmpfs"}));
    ASSERT_FALSE(bar.positions.empty());
    EXPECT_EQ(bar.positions.front(), 20);
    EXPECT_EQ(bar.positions.back(), 70);
    for (int p : bar.positions) {
        EXPECT_GE(p, 20);
        EXPECT_LE(p, 70);
    }
}

TEST(TemplateDownload, FailuresAndStopsUnpackNothing) {
    wctest::TempDir dir;
    wctest::FileSite site;
    site.set("/t.pkg", packageOf(dir, 3000000));
    QByteArray cut = packageOf(dir, 1000);
    // The server still delivers this shortened package as a normal file, so the error expected is
    // the unpacker's, not an HTTP one.
    cut.chop(10);
    site.set("/cut.pkg", cut);
    wctest::LocalHttpServer server([&](const wctest::HttpRequest& r) { return site.answer(r); });
    struct Case {
        const char* what;
        const char* path;
        bool stopAtFirstUpdate;
        const char* errorStart; // empty: none expected
    };
    const Case cases[] = {
        {"404", "/missing.pkg", false, "EHTTPProtocolException: HTTP/1.1 404"},
        {"stopped", "/t.pkg", true, ""},
        {"truncated package", "/cut.pkg", false, "ETemplatePackageError: "},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so files left by one cannot show up in the next.
        const QString folder = dir.file(QStringLiteral("Shows/C/") + QLatin1String(c.what));
        ASSERT_TRUE(QDir().mkpath(folder));
        TBar bar;
        bar.stopAtFirstUpdate = c.stopAtFirstUpdate;
        const TResult result = download(server.url(QLatin1String(c.path)), folder + "/x.pkg", bar);
        if (*c.errorStart) {
            EXPECT_TRUE(result.error.startsWith(QLatin1String(c.errorStart)))
                << c.what << qPrintable(result.error);
        }
        EXPECT_EQ(result.stopped, c.stopAtFirstUpdate) << c.what;
        // The list would also show x.pkg, so a partly downloaded package must be gone too.
        EXPECT_EQ(wctest::filesUnder(folder), QStringList()) << c.what;
    }
}

TEST(TemplateDownload, RefusesAnUntrustedCertificate) {
    wctest::TempDir dir;
    const wctest::SelfSignedTlsServer server(dir);
    // Port 0 means the server did not start; going on would test a failed connection instead of
    // the certificate.
    ASSERT_NE(server.port(), 0) << server.error().constData();
    const QString folder = dir.file(QStringLiteral("T"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TBar bar;
    const TResult result =
        download(QStringLiteral("https://127.0.0.1:%1/t.pkg").arg(server.port()), folder + "/t.pkg", bar);
    // Only the word is matched, in either case, so the test does not depend on the full wording of
    // the TLS error.
    EXPECT_TRUE(result.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << qPrintable(result.error);
    EXPECT_EQ(wctest::filesUnder(folder), QStringList());
}

} // namespace
