/*
 * Runs track downloads against small servers started inside the tests, from the request to the
 * unpacked audio file. The fixture builds a catalogue folder and one valid track. A test sets the
 * catalogue address, calls fetch, then checks the outcome, the failure text and what is left in
 * Temp/ and Audio/. The address outlives a single test, so it has to be set before fetch and is
 * cleared in TearDown. Unpacking and the sweep of old temporary files are also called directly,
 * without a server.
 */
#include "InterfaceTexts.h"
#include "KilledSave.h"
#include "LocalHttpServer.h"
#include "MusicTestCatalogue.h"
#include "SelfSignedTlsServer.h"
#include "TestSupport.h"
#include "VeyMusicLibrary.h"
#include "VeyMusicLibraryUtils.h"
#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using MusicDownload::TDownload;

wctest::HttpResponse answer(int status, const QByteArray& body, const QByteArray& reason = "Status") {
    wctest::HttpResponse r;
    r.status = status;
    r.body = body;
    r.reason = reason;
    return r;
}
using MusicDownload::TOutcome;

// One catalogue folder with its download folders and one listed track.
class MusicDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The closing slash matters: the tests append "Audio/..." and "Temp/..." to this text as
        // it is.
        folder = dir.path() + QStringLiteral("/lib/");
        QDir().mkpath(folder + QStringLiteral("Audio"));
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-built
        // folder.
        ASSERT_TRUE(CreateDownloadFolders(folder));
        track.FileName = QStringLiteral("song.mp3");
        track.Author = QStringLiteral("Band");
        track.Title = QStringLiteral("Tune");
    }
    // Runs after a failed test too, so the next one does not start with the address of a server
    // that is already gone.
    void TearDown() override { musictest::setCatalogueAddress(QString()); }

    // Runs one track download to its final event.
    struct Result {
        // The values before the callback are those of a failed, unfinished download, so one that
        // never reports cannot pass for a success.
        bool finished = false, stopped = false;
        TOutcome outcome = TOutcome::Failure;
        QString failure, tempFile, responseText;
    };
    // The callback copies what the tests need out of the download and raises finished; fetch waits
    // on that flag. The flag works whether the callback comes during StartTrack or later. The
    // callback writes to r by reference, which is why the wait stands before the return.
    Result fetch(const TLibraryTrack& t, bool playing = false) {
        Result r;
        auto d = MusicDownload::StartTrack(folder, t, playing, nullptr, [&r](TDownload* s, bool stopped) {
            r.finished = true;
            r.stopped = stopped;
            r.outcome = s->Outcome(stopped);
            r.failure = s->FailureText();
            r.responseText = s->ResponseText;
        });
        r.tempFile = d->TempFile;
        EXPECT_TRUE(wctest::waitFor([&] { return r.finished; }));
        return r;
    }

    wctest::TempDir dir;
    QString folder;
    TLibraryTrack track;
};

TEST_F(MusicDownloadTest, OutcomesOfTheServersAnswers) {
    // Served once through trackBody and once as it is, so the "marked" and "unmarked" cases differ
    // only in what trackBody adds.
    const QByteArray audio =
        QByteArray("ID3 not really an mp3 but bytes all the same ") + QByteArray(5000, 'x');
    struct Case {
        const char* name;
        wctest::HttpResponse response;
        TOutcome outcome;
        const char* shown; // in the failure text, in parentheses
    };
    wctest::HttpResponse marked = answer(200, musictest::trackBody(audio));
    wctest::HttpResponse empty = answer(200, QByteArray());
    wctest::HttpResponse missing = answer(404, "gone", "Not found:{Track missing}");
    wctest::HttpResponse plain404 = answer(404, "", "Not Found");
    wctest::HttpResponse unmarked = answer(200, audio);
    wctest::HttpResponse broken = answer(500, "x");
    // A 404 shows the text between the braces of its reason: "Not found:{Track missing}" gives
    // "(Track missing)". Without braces the whole status line is shown. A 200 with no body counts
    // as not found, while a 200 with an unmarked body is a failure.
    const Case cases[] = {{"marked", marked, TOutcome::Success, ""},
                          {"empty 200", empty, TOutcome::NotFound, "(VEY: 404 Stream.Size = 0)"},
                          {"404 with a reason", missing, TOutcome::NotFound, "(Track missing)"},
                          {"plain 404", plain404, TOutcome::NotFound, "(HTTP/1.1 404 Not Found)"},
                          {"unmarked", unmarked, TOutcome::Failure, "EMusicLibraryError"},
                          {"server error", broken, TOutcome::Failure, "500"}};
    for (const Case& c : cases) {
        // The "marked" case leaves its song.mp3 behind; without this the later cases would find it
        // and fail the check that no file exists.
        QFile::remove(folder + QStringLiteral("Audio/song.mp3"));
        wctest::LocalHttpServer server([&](const wctest::HttpRequest&) { return c.response; });
        // This address already has a query, so the track parameters must be joined with "&", as
        // the expected target below shows.
        musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php?app=wc")));
        const Result r = fetch(track, true);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_FALSE(r.stopped) << c.name;
        EXPECT_TRUE(r.failure.contains(QString::fromLatin1(c.shown)))
            << c.name << ": " << qPrintable(r.failure);
        if (c.outcome == TOutcome::NotFound) {
            EXPECT_TRUE(r.failure.startsWith(MSG_MUSIC_FILE_NOT_DOWNLOAD_1)) << c.name;
        }
        if (c.outcome == TOutcome::Failure) {
            EXPECT_TRUE(r.failure.startsWith(MSG_MUSIC_NOT_ACCESS)) << c.name;
        }
        QFile file(folder + QStringLiteral("Audio/song.mp3"));
        if (c.outcome == TOutcome::Success) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of bytes.
            EXPECT_TRUE(file.readAll() == audio) << c.name;
        } else {
            EXPECT_FALSE(file.exists()) << c.name;
        }
        // Holds for success as well as failure: once the final event has come, the temporary file
        // is gone.
        EXPECT_FALSE(QFileInfo::exists(r.tempFile)) << c.name;
        EXPECT_TRUE(QDir(folder + QStringLiteral("Temp")).isEmpty()) << c.name;
        const auto requests = server.requests();
        // Fatal, because the next check reads requests[0]. The server is new for each case, so one
        // request means there was no second attempt.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].target,
                  "/get.php?app=wc&track=" + track.GetHashFileName().toLatin1() + "&preview=0&playing=1")
            << c.name;
    }
}

// Without an address, or for a file name that would leave Audio/, nothing is
// asked of any server and nothing is written or deleted.
TEST_F(MusicDownloadTest, RefusedBeforeAnyRequest) {
    wctest::LocalHttpServer server(
        [&](const wctest::HttpRequest&) { return answer(200, musictest::trackBody("x")); });
    // This is the file "../x.mp3" would reach from Audio/: lib/Audio/../x.mp3 is lib/x.mp3.
    ASSERT_TRUE(wctest::writeFileBytes(dir.path() + QStringLiteral("/lib/x.mp3"), "keep me"));
    musictest::setCatalogueAddress(QString());
    const Result noAddress = fetch(track);
    EXPECT_EQ(noAddress.outcome, TOutcome::Failure);
    EXPECT_TRUE(noAddress.failure.startsWith(MSG_MUSIC_NOT_ACCESS));

    musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
    for (const char* name : {"../x.mp3", "..", "sub/x.mp3", "/etc/x.mp3"}) {
        TLibraryTrack bad = track;
        bad.FileName = QString::fromLatin1(name);
        EXPECT_EQ(fetch(bad).outcome, TOutcome::Failure) << name;
    }
    // Has to come before the valid fetch below, which adds the one request counted at the end.
    EXPECT_TRUE(server.requests().empty());
    QFile kept(dir.path() + QStringLiteral("/lib/x.mp3"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    // With the address the same track is fetched: the refusals were the name's.
    EXPECT_EQ(fetch(track).outcome, TOutcome::Success);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(MusicDownloadTest, TemporaryNamesAndUnpacking) {
    // The temporary name carries this run's process id, and the first free one is taken.
    const QString own =
        folder + QStringLiteral("Temp/TempDownload-%1").arg(QCoreApplication::applicationPid());
    // Takes the first name this run would use, so the download has to move on to the one ending in
    // "_0.dat".
    ASSERT_TRUE(wctest::writeFileBytes(own + QStringLiteral(".dat"), "someone's"));
    wctest::LocalHttpServer server(
        [&](const wctest::HttpRequest&) { return answer(200, musictest::trackBody("abc")); });
    musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
    const Result r = fetch(track);
    EXPECT_EQ(r.tempFile, own + QStringLiteral("_0.dat"));
    EXPECT_EQ(r.outcome, TOutcome::Success);
    // The download clears away its own temporary file, not the one that was there before it.
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral(".dat")));

    // The unpacking alone: short, unmarked and folder-less inputs write nothing.
    const QString temp = dir.file(QStringLiteral("t.dat")), out = dir.file(QStringLiteral("o.mp3"));
    for (const QByteArray& body : {QByteArray("VEYMUS"), QByteArray("VEYMUSLIX123"), QByteArray()}) {
        ASSERT_TRUE(wctest::writeFileBytes(temp, body));
        EXPECT_FALSE(UnpackMusicLibraryFile(temp, out)) << body.constData();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // A marked body without audio is valid and unpacks to a file of 0 bytes. The same input serves
    // both calls, so the failed one must leave it in place.
    ASSERT_TRUE(wctest::writeFileBytes(temp, musictest::trackBody("")));
    EXPECT_FALSE(UnpackMusicLibraryFile(temp, dir.file(QStringLiteral("no/such/o.mp3"))));
    EXPECT_TRUE(UnpackMusicLibraryFile(temp, out));
    EXPECT_EQ(QFileInfo(out).size(), 0);
}

// A run killed while a track downloaded left its temporary file; the next
// start removes it, and leaves what a run still going is writing.
TEST_F(MusicDownloadTest, LeftoversOfEndedRunsAreSweptAtStart) {
    const pid_t gone = wctest::endedProcessId();
    ASSERT_GT(gone, 0);
    const QString temp = folder + QStringLiteral("Temp/");
    const QString dead = QStringLiteral("TempDownload-%1").arg(gone);
    const QString live = QStringLiteral("TempDownload-%1.dat").arg(QCoreApplication::applicationPid());
    // Two names of the ended process, with and without a number, one of this running process, and
    // one that does not follow the pattern. Only the first two may go.
    for (const QString& name :
         {dead + QStringLiteral(".dat"), dead + QStringLiteral("_3.dat"), live, QStringLiteral("Other.dat")})
        ASSERT_TRUE(wctest::writeFileBytes(temp + name, "x"));
    SweepMusicDownloadLeftovers(folder);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files, QDir::Name), (QStringList{"Other.dat", live}));
}

// A hostile server's track past the bound, sent without a length or announced
// as huge, is refused and leaves nothing in Temp/ or Audio/.
TEST_F(MusicDownloadTest, ATrackPastTheBoundIsRefusedAndRemoved) {
    // Lowered so that a short transfer passes it: pieces are 65536 bytes, and four of them make
    // 262144.
    MusicDownload::MaxTrackBytes = 200000;
    // Puts the shared bound back on every way out of the test, so later downloads in the same
    // process get the normal limit.
    struct Guard {
        ~Guard() { MusicDownload::MaxTrackBytes = MusicDownload::kMaxTrackBytes; }
    } guard;
    // The shift is done in qint64 because 3 << 30 is 3221225472, too large for a 32-bit int.
    for (const qint64 announced : {qint64(-1), qint64(3) << 30}) {
        wctest::LocalHttpServer server([&](const wctest::HttpRequest&) {
            wctest::HttpResponse r;
            r.announcedLength = announced;
            // Never returns an empty piece, so the body has no end of its own and the client has
            // to break off. The mutable flag lets only the first piece go through trackBody.
            r.stream = [first = true]() mutable {
                QByteArray piece =
                    first ? musictest::trackBody(QByteArray(65536, 'm')) : QByteArray(65536, 'm');
                first = false;
                return piece;
            };
            return r;
        });
        musictest::setCatalogueAddress(server.url(QStringLiteral("/get.php")));
        const Result r = fetch(track);
        EXPECT_EQ(r.outcome, TOutcome::Failure) << announced;
        // The error's name tells this refusal from other failures, which share the same outcome.
        EXPECT_TRUE(r.failure.contains(QLatin1String("EDownloadTooLarge"))) << qPrintable(r.failure);
        EXPECT_TRUE(QDir(folder + QStringLiteral("Temp")).isEmpty()) << announced;
        EXPECT_TRUE(QDir(folder + QStringLiteral("Audio")).isEmpty()) << announced;
    }
}

// Stop reaches the unpacking of a big track: it ends there and leaves no
// final file and no half of one.
TEST_F(MusicDownloadTest, UnpackingEndsOnStopAndLeavesNothing) {
    const QString temp = dir.file(QStringLiteral("t.dat")), out = folder + QStringLiteral("Audio/song.mp3");
    ASSERT_TRUE(wctest::writeFileBytes(temp, musictest::trackBody(QByteArray(4 << 20, 's'))));
    int looks = 0;
    // The stop check answers false for looks 1, 2 and 3 and true for the fourth, so the unpacking
    // has to ask several times on its way through the 4 MiB.
    EXPECT_FALSE(UnpackMusicLibraryFile(temp, out, [&looks] { return ++looks > 3; }));
    EXPECT_EQ(looks, 4); // it stopped at the first look that said so
    EXPECT_TRUE(QDir(folder + QStringLiteral("Audio")).isEmpty());
    // The stopped attempt must leave its input whole, since the same file is now unpacked to the
    // end.
    EXPECT_TRUE(UnpackMusicLibraryFile(temp, out, [] { return false; }));
    EXPECT_EQ(QFileInfo(out).size(), 4 << 20);
}

// A TLS server whose certificate nobody vouches for is refused: no file, and
// the no-access message names the certificate.
TEST_F(MusicDownloadTest, RefusesASelfSignedServer) {
    const wctest::SelfSignedTlsServer server(dir);
    // Port 0 means the server did not come up; its own error is printed, as the download would
    // then fail for another reason.
    ASSERT_NE(server.port(), 0) << server.error().constData();
    musictest::setCatalogueAddress(QStringLiteral("https://127.0.0.1:%1/get.php").arg(server.port()));
    const Result r = fetch(track);
    EXPECT_EQ(r.outcome, TOutcome::Failure);
    EXPECT_TRUE(r.failure.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << qPrintable(r.failure);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Audio/song.mp3")));
}

} // namespace
