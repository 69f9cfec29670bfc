/*
 * Gives windows numeric handles and carries messages to their procedures, by a direct call inside
 * the process and over one local socket per handle between processes. The handle contains the
 * process id, which decides the route. An incoming connection passes a user check, then a reader
 * collects its frame and payload, checks the message against the window's list and calls the
 * procedure. All of this shares one state object without a lock, so the calls belong on a single
 * thread. That thread's event loop must run for posted and incoming messages to arrive.
 */
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 kFrameMagic = 0x314D4357; // "WCM1"
// The low 20 bits of a handle count windows and the process id sits above them. Process 1234 with
// counter 1 gives 1234 * 1048576 + 1 = 1293942785.
constexpr int kHandleCounterBits = 20;
// A peer that does not finish its message within this time is dropped, so a
// stalled sender cannot hold a connection open.
constexpr int kPeerIdleMs = 3000;

// Travels as raw memory in host byte order, so sender and receiver must agree on the exact layout.
// A nonzero Post means that the sender waits for no answer.
struct TMessageFrame {
    quint32 Magic;
    quint32 Post;
    quint32 Msg;
    quint32 CopyBytes;
    qint64 WParam;
    qint64 LParam;
    qint64 CopyKind;
};
// Four 4-byte fields and three 8-byte ones make 40 with no padding; a changed field would break
// the exchange with a process still using the old layout.
static_assert(sizeof(TMessageFrame) == 40);

// Server is null when the endpoint could not be opened; the window then still gets messages from
// its own process. An empty PeerMessages refuses every message from other processes.
struct TWindowEntry {
    TWindowProc Proc;
    QPointer<QLocalServer> Server;
    std::vector<quint32> PeerMessages;
};

struct TMessageState {
    QHash<HWND, TWindowEntry> Windows;
    quint32 Counter = 0;
    int SendTimeoutMs = 2000;
    qint64 AcceptedUid = static_cast<qint64>(::getuid());
};

TMessageState& messageState() {
    static TMessageState state;
    return state;
}

bool isPrivateFolderOfOurs(const QByteArray& path) {
    // lstat does not follow a link, so a link to a good folder fails the directory test. Any group
    // or other permission bit fails too: 0700 passes, 0750 does not.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A socket's whole path must fit sockaddr_un's sun_path: in a folder too deep
// for the longest endpoint name (a build folder's per-suite temporary folder,
// say) every window of the process would be unreachable.
bool fitsSocketPath(const QString& folder) {
    // The name takes 5 + 20 = 25 bytes. With the 108 bytes Linux gives sun_path, the folder may
    // have at most 82, which leaves room for the closing zero. Encoded bytes count, not
    // characters.
    constexpr size_t kLongestEndpointName = sizeof("/wnd-") - 1 + 20; // 20 digits: any 64-bit handle
    return size_t(QFile::encodeName(folder).size()) + kLongestEndpointName < sizeof(sockaddr_un{}.sun_path);
}

// Makes (or finds) a folder that only we can enter; empty when an existing
// one belongs to someone else, is a link or is open to others.
QString privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // An existing folder is no error here, but new or old it must pass the check below. Only the
    // last level is created, so a missing parent gives an empty result.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateFolderOfOurs(native) ? path : QString();
}

// Returns 0 for an unknown handle, which the caller cannot tell from a procedure that answered 0.
// The table entry is not touched after the call, since the procedure may have changed the table.
qint64 dispatchLocal(HWND handle, TMessage& message) {
    const auto it = messageState().Windows.constFind(handle);
    if (it == messageState().Windows.constEnd() || !it->Proc) return 0;
    const TWindowProc proc = it->Proc; // the procedure may free its own handle
    proc(message);
    return message.Result;
}

bool acceptsFromPeer(HWND handle, quint32 msg) {
    const auto it = messageState().Windows.constFind(handle);
    return it != messageState().Windows.constEnd() &&
           std::find(it->PeerMessages.begin(), it->PeerMessages.end(), msg) != it->PeerMessages.end();
}

bool isOurProcess(HWND handle) {
    return ProcessIdOfWindow(handle) == static_cast<qint64>(::getpid());
}

// One incoming connection: the frame, its payload when it is WM_COPYDATA,
// then the procedure's result back to a sender that waits for it.
class TPeerReader : public QObject {
public:
    // The reader is a child of its socket and dies with it. The time limit runs from here and
    // arriving bytes do not extend it.
    TPeerReader(HWND handle, QLocalSocket* socket) : QObject(socket), mHandle(handle), mSocket(socket) {
        connect(socket, &QLocalSocket::readyRead, this, [this] { readAvailable(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kPeerIdleMs, socket, [socket] { socket->abort(); });
        // Bytes that came before the connections above were made may give no further signal, so
        // they are read now. This can already finish the exchange, which is why the socket is
        // freed with deleteLater.
        readAvailable();
    }

private:
    // Runs again for each arriving piece and resumes from mHaveFrame and mPayload until the
    // message is complete.
    void readAvailable() {
        if (mDone) return;
        if (!mHaveFrame) {
            if (mSocket->bytesAvailable() < qint64(sizeof(TMessageFrame))) return;
            mSocket->read(reinterpret_cast<char*>(&mFrame), sizeof(TMessageFrame));
            // A peer that does not speak this protocol is cut off without an answer.
            if (mFrame.Magic != kFrameMagic) return finish(false, 0);
            mHaveFrame = true;
            // Any other message would hand the window the sender's numbers
            // where it expects addresses of its own process.
            if (!acceptsFromPeer(mHandle, mFrame.Msg)) {
                qWarning("Window %lld: message %u from another process refused",
                         static_cast<long long>(mHandle), mFrame.Msg);
                // A waiting sender gets 0 at once instead of running into its timeout.
                return finish(mFrame.Post == 0, 0);
            }
            // Only copied data has a payload; a length in any other message would make the reader
            // wait for bytes that have no use.
            if (mFrame.Msg != WM_COPYDATA) mFrame.CopyBytes = 0;
            // The length is the sender's word: a larger payload is refused
            // before anything of it is read.
            if (mFrame.CopyBytes > kMaxCopyDataBytes) return finish(true, 0);
        }
        // Asks only for what is missing: with 4096 of 10000 bytes here, the next read takes at
        // most 5904.
        if (mPayload.size() < qsizetype(mFrame.CopyBytes))
            mPayload += mSocket->read(qint64(mFrame.CopyBytes) - mPayload.size());
        if (mPayload.size() < qsizetype(mFrame.CopyBytes)) return;
        // Set before the call, so that a procedure running its own event loop cannot have the same
        // message delivered twice.
        mDone = true;
        TMessage message;
        message.Msg = mFrame.Msg;
        message.WParam = mFrame.WParam;
        message.LParam = mFrame.LParam;
        TCopyDataStruct copyData;
        if (mFrame.Msg == WM_COPYDATA) {
            copyData.dwData = mFrame.CopyKind;
            copyData.cbData = quint32(mPayload.size());
            // Points into the reader's buffer, and copyData itself is on the stack: a procedure
            // that wants the data later must copy it before it returns.
            copyData.lpData = mPayload.constData();
            message.LParam = reinterpret_cast<qint64>(&copyData);
        }
        const bool post = mFrame.Post != 0;
        // The procedure may run events that delete the socket, and this reader with it. The
        // guarded pointer and the local post are what can still be used then; members are touched
        // again only if the socket lives.
        QPointer<QLocalSocket> socket = mSocket;
        const qint64 result = dispatchLocal(mHandle, message);
        if (socket) finish(!post, result);
    }

    void finish(bool answer, qint64 result) {
        mDone = true;
        if (answer && mSocket->state() == QLocalSocket::ConnectedState) {
            mSocket->write(reinterpret_cast<const char*>(&result), sizeof(result));
            mSocket->flush();
        }
        mSocket->disconnectFromServer();
    }

    HWND mHandle;
    QLocalSocket* mSocket;
    TMessageFrame mFrame{};
    bool mHaveFrame = false;
    bool mDone = false;
    QByteArray mPayload;
};

// The user id comes from the kernel, not from anything the peer sent. The -1 for failure equals no
// real id, as those widen to non-negative numbers.
qint64 peerUid(const QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t size = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return -1;
    return static_cast<qint64>(cred.uid);
}

QLocalServer* openEndpoint(HWND handle) {
    const QString name = WindowEndpointName(handle);
    if (name.isEmpty()) return nullptr;
    QLocalServer::removeServer(name); // a stale socket of a process that died
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return nullptr;
    }
    // The server is the context object, so the handler ends with it. The loop takes every waiting
    // connection, as one signal may stand for several.
    QObject::connect(server, &QLocalServer::newConnection, server, [server, handle] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Checked before a reader exists, so nothing a refused peer sent is interpreted.
            if (peerUid(socket) != messageState().AcceptedUid) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            new TPeerReader(handle, socket);
        }
    });
    return server;
}

// Hands the message to another process's endpoint; with Wait, the answer.
bool deliverRemote(HWND handle, const TMessage& message, bool wait, qint64* result) {
    const QString name = WindowEndpointName(handle);
    if (name.isEmpty()) return false;
    // One deadline covers connecting, writing and waiting: of 2000 ms, a connect that took 300
    // leaves 1700 for the rest. The waits block this thread without running its event loop, so
    // messages coming in meanwhile are handled only afterwards.
    const QDeadlineTimer deadline(messageState().SendTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;
    TMessageFrame frame{kFrameMagic, wait ? 0u : 1u, message.Msg, 0, message.WParam, message.LParam, 0};
    QByteArray payload;
    if (message.Msg == WM_COPYDATA && message.LParam) {
        const auto* copyData = reinterpret_cast<const TCopyDataStruct*>(message.LParam);
        frame.CopyKind = copyData->dwData;
        frame.CopyBytes = copyData->cbData;
        // The address is useless to the receiver, which builds its own structure from CopyKind and
        // the payload.
        frame.LParam = 0;
        // A length without a data pointer is sent as 0, or the receiver would wait for bytes that
        // never come.
        if (copyData->cbData && copyData->lpData)
            payload = QByteArray(static_cast<const char*>(copyData->lpData), qsizetype(copyData->cbData));
        else
            frame.CopyBytes = 0;
    }
    socket.write(reinterpret_cast<const char*>(&frame), sizeof(frame));
    socket.write(payload);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    // For a post, true means that the bytes were written, not that the window accepted or handled
    // them.
    if (!wait) return true;
    while (socket.bytesAvailable() < qint64(sizeof(qint64)))
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    qint64 answer = 0;
    socket.read(reinterpret_cast<char*>(&answer), sizeof(answer));
    *result = answer;
    return true;
}

} // namespace

HWND AllocateWindowHandle(TWindowProc Proc, std::vector<quint32> PeerMessages) {
    TMessageState& state = messageState();
    HWND handle = 0;
    do {
        // The counter wraps from 1048575 to 0, which is skipped, so numbering goes on at 1. The
        // loop passes over handles still in use; a freed number can return after a full round.
        state.Counter = (state.Counter + 1) & ((1u << kHandleCounterBits) - 1);
        if (state.Counter == 0) state.Counter = 1;
        handle = (static_cast<HWND>(::getpid()) << kHandleCounterBits) | state.Counter;
    } while (state.Windows.contains(handle));
    TWindowEntry entry;
    entry.Proc = std::move(Proc);
    entry.PeerMessages = std::move(PeerMessages);
    // Connections are handled only from the event loop, so none can reach the window before the
    // entry is inserted below.
    entry.Server = openEndpoint(handle);
    state.Windows.insert(handle, entry);
    return handle;
}

// An unknown or already freed handle does nothing. Messages posted earlier find no entry when
// their turn comes and are dropped.
void DeallocateWindowHandle(HWND Handle) {
    const auto it = messageState().Windows.find(Handle);
    if (it == messageState().Windows.end()) return;
    if (it->Server) {
        it->Server->close();
        // Deferred, because a procedure called from within this server's own signal may be what
        // frees the handle.
        it->Server->deleteLater();
    }
    messageState().Windows.erase(it);
}

qint64 SendMessage(HWND Handle, quint32 Msg, qint64 WParam, qint64 LParam) {
    TMessage message{Msg, WParam, LParam, 0};
    if (isOurProcess(Handle)) return dispatchLocal(Handle, message);
    qint64 result = 0;
    // A failed or late delivery gives 0, the same as a procedure that returned 0.
    return deliverRemote(Handle, message, true, &result) ? result : 0;
}

bool PostMessage(HWND Handle, quint32 Msg, qint64 WParam, qint64 LParam) {
    if (isOurProcess(Handle)) {
        if (!messageState().Windows.contains(Handle) || !QCoreApplication::instance()) return false;
        // Runs from the event loop, after this function has returned, and looks the handle up
        // again then. Whatever a pointer in WParam or LParam refers to must live until that
        // moment.
        QTimer::singleShot(0, QCoreApplication::instance(), [Handle, Msg, WParam, LParam] {
            TMessage message{Msg, WParam, LParam, 0};
            dispatchLocal(Handle, message);
        });
        return true;
    }
    // A pointer means nothing in another process: copied data goes by SendMessage.
    if (Msg == WM_COPYDATA) return false;
    return deliverRemote(Handle, TMessage{Msg, WParam, LParam, 0}, false, nullptr);
}

bool IsWindow(HWND Handle) {
    if (Handle <= 32) return false;
    if (isOurProcess(Handle)) return messageState().Windows.contains(Handle);
    const QString name = WindowEndpointName(Handle);
    if (name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    // The probe waits 500 ms at most, or less with a shorter send timeout. It sends no frame, so
    // the procedure never sees it. A listening socket accepts even while its process is busy, so
    // true does not promise a prompt answer.
    const bool accepts = socket.waitForConnected(std::min(messageState().SendTimeoutMs, 500));
    socket.abort();
    return accepts;
}

// For another process this looks only at the socket file's type and owner. It connects to nothing,
// so it cannot block on the peer, nor tell whether anything still listens.
bool IsOwnWindowEndpoint(HWND Handle) {
    if (Handle <= 32) return false;
    if (isOurProcess(Handle)) return messageState().Windows.contains(Handle);
    const QString name = WindowEndpointName(Handle);
    if (name.isEmpty()) return false;
    struct stat st {};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

qint64 ProcessIdOfWindow(HWND Handle) {
    // Undoes the shift made at allocation: 1293942785 >> 20 is 1234 again.
    return Handle > 32 ? Handle >> kHandleCounterBits : 0;
}

// The first folder found is kept for the life of the process, while a failed search is repeated on
// the next call. Two processes reach each other only if both end up with the same folder, so the
// order of the candidates matters.
QString WindowMessageFolder() {
    static QString folder;
    if (!folder.isEmpty()) return folder;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolderOfOurs(runtime))
        folder = privateFolder(QFile::decodeName(runtime) + QStringLiteral("/wipecrafter-windows"));
    const QString perUser = QStringLiteral("/wipecrafter-windows-") + QString::number(::getuid());
    // Each fallback is tried when the previous folder is missing, not private or too long for a
    // socket path. The user id in the name keeps users apart in a shared temporary folder.
    if (folder.isEmpty() || !fitsSocketPath(folder)) folder = privateFolder(QDir::tempPath() + perUser);
    if (folder.isEmpty() || !fitsSocketPath(folder)) folder = privateFolder(QStringLiteral("/tmp") + perUser);
    return folder;
}

QString WindowEndpointName(HWND Handle) {
    const QString folder = WindowMessageFolder();
    if (folder.isEmpty() || Handle <= 32) return {};
    return folder + QStringLiteral("/wnd-") + QString::number(Handle);
}

void SetSendMessageTimeout(int Milliseconds) {
    // At least 1, since a deadline of -1 would mean waiting forever.
    messageState().SendTimeoutMs = std::max(1, Milliseconds);
}

void SetAcceptedPeerUid(qint64 Uid) {
    // Read for each new connection, so a change applies to later peers and not to those already
    // accepted.
    messageState().AcceptedUid = Uid;
}
