// Window messages: handles, in-process dispatch, and messages from a second
// process over the real socket (WindowMessageSender), with the refusals that
// keep other users and oversized payloads out.
#include "WindowMessages.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct TRecorded {
    int Calls = 0;
    TMessage Last;
    QByteArray CopyBytes;
    qint64 CopyKind = -1;
};

HWND recordingWindow(TRecorded& rec, qint64 result = 7) {
    return AllocateWindowHandle(
        [&rec, result](TMessage& m) {
            ++rec.Calls;
            rec.Last = m;
            if (m.Msg == WM_COPYDATA && m.LParam) {
                const auto* cd = reinterpret_cast<const TCopyDataStruct*>(m.LParam);
                rec.CopyKind = cd->dwData;
                rec.CopyBytes = QByteArray(static_cast<const char*>(cd->lpData), qsizetype(cd->cbData));
            }
            m.Result = result;
        },
        {1265, 0x4F2, WM_COPYDATA});
}

// The sender's answer, or -1 when it did not run.
qint64 sendFromOtherProcess(HWND handle, const QStringList& rest) {
    QString out;
    const QStringList args = QStringList{QString::number(handle)} + rest;
    if (!wctest::runProgramServingEvents(wctest::programDir() + QStringLiteral("/WindowMessageSender"), args,
                                         &out))
        return -1;
    return out.trimmed().toLongLong();
}

} // namespace

TEST(WindowMessages, HandlesAreAbove32UniqueAndNameTheirProcess) {
    TRecorded rec;
    const HWND a = recordingWindow(rec);
    const HWND b = recordingWindow(rec);
    EXPECT_GT(a, 32);
    EXPECT_NE(a, b);
    EXPECT_EQ(ProcessIdOfWindow(a), qint64(::getpid()));
    EXPECT_TRUE(IsWindow(a));
    DeallocateWindowHandle(a);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(SendMessage(a, 1265, 0, 0), 0) << "a freed handle answers nothing";
    EXPECT_FALSE(PostMessage(a, 1265, 0, 0));
    EXPECT_EQ(SendMessage(b, 1265, 3, 4), 7);
    EXPECT_EQ(rec.Last.WParam, 3);
    DeallocateWindowHandle(b);
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(32));
}

TEST(WindowMessages, PostInTheProcessRunsLaterFromTheLoop) {
    TRecorded rec;
    const HWND h = recordingWindow(rec);
    ASSERT_TRUE(PostMessage(h, 0x4F2, 2, 0));
    EXPECT_EQ(rec.Calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(rec.Calls, 1);
    EXPECT_EQ(rec.Last.WParam, 2);
    DeallocateWindowHandle(h);
}

TEST(WindowMessages, RuntimeFolderIsPrivate) {
    const QString folder = WindowMessageFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(WindowMessages, FromAnotherProcess) {
    TRecorded rec;
    const HWND h = recordingWindow(rec, 1);
    // A plain message with its result.
    EXPECT_EQ(sendFromOtherProcess(h, {"1265", "5"}), 1);
    EXPECT_EQ(rec.Calls, 1);
    EXPECT_EQ(rec.Last.Msg, 1265u);
    EXPECT_EQ(rec.Last.WParam, 5);

    // WM_COPYDATA: exactly the bytes sent, 0 and odd counts included.
    for (const int bytes : {0, 7, 64 * 1024}) {
        rec = {};
        EXPECT_EQ(sendFromOtherProcess(h, {"74", "0", "5395", QString::number(bytes)}), 1) << bytes;
        EXPECT_EQ(rec.Calls, 1);
        EXPECT_EQ(rec.CopyKind, 5395);
        EXPECT_EQ(rec.CopyBytes.size(), bytes);
    }
    // Over the bound: refused before it reaches the window.
    rec = {};
    EXPECT_EQ(sendFromOtherProcess(h, {"74", "0", "5395", QString::number(1024 * 1024)}), 0);
    EXPECT_EQ(rec.Calls, 0);
    DeallocateWindowHandle(h);
}

TEST(WindowMessages, PeerSendsOnlyTheMessagesTheWindowNames) {
    TRecorded rec;
    const HWND h = recordingWindow(rec, 1);
    // 0x46 carries a pointer to the receiver's own structure: a peer's number
    // there would be read as an address. Likewise any message not named.
    for (const char* msg : {"70", "1267", "0"}) {
        EXPECT_EQ(sendFromOtherProcess(h, {msg, "0", "16"}), 0) << msg;
        EXPECT_EQ(rec.Calls, 0) << msg;
    }
    // WM_COPYDATA is named here but another window may leave it out.
    TRecorded quiet;
    const HWND other = AllocateWindowHandle([&quiet](TMessage&) { ++quiet.Calls; }, {1265});
    EXPECT_EQ(sendFromOtherProcess(other, {"74", "0", "5395", "8"}), 0);
    EXPECT_EQ(sendFromOtherProcess(other, {"1265", "0", "16"}), 0);
    EXPECT_EQ(quiet.Calls, 1);
    // Inside the process every message still arrives.
    EXPECT_EQ(SendMessage(h, 70, 0, 16), 1);
    EXPECT_EQ(rec.Calls, 1);
    DeallocateWindowHandle(other);
    DeallocateWindowHandle(h);
}

TEST(WindowMessages, PeerOfAnotherUserIsRefused) {
    TRecorded rec;
    const HWND h = recordingWindow(rec);
    SetAcceptedPeerUid(qint64(::getuid()) + 1);
    const qint64 answer = sendFromOtherProcess(h, {"1265", "0"});
    SetAcceptedPeerUid(qint64(::getuid()));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(rec.Calls, 0);
    DeallocateWindowHandle(h);
}

TEST(WindowMessages, ReceiverThatNeverAnswersGivesZeroWithinTheBound) {
    // An endpoint of a made-up process that accepts connections but never
    // reads or answers.
    const HWND foreign = (qint64(::getpid()) + 1) << 20 | 5;
    const QByteArray path = QFile::encodeName(WindowEndpointName(foreign));
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(fd, 4), 0);

    SetSendMessageTimeout(300);
    EXPECT_TRUE(IsWindow(foreign)) << "the endpoint accepts";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(SendMessage(foreign, 1265, 0, 0), 0);
    EXPECT_LT(timer.elapsed(), 2000);
    SetSendMessageTimeout(2000);
    ::close(fd);
    ::unlink(path.constData());
    EXPECT_FALSE(IsWindow(foreign)) << "nobody listens any more";
}
