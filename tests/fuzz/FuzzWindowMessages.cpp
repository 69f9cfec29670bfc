// Bytes another process writes to a window's message socket, as the host
// window is set up: it takes from other processes only the messages that
// carry values and WM_COPYDATA. The first byte picks how the bytes go: 0 in
// one write, n in writes of n bytes with the window's events run between them.
// The sender then closes its side and the harness waits for the window to
// close the connection. The window must see only the messages it named, a
// WM_COPYDATA only with its bytes readable, and answer at most once.
#include "FuzzSupport.h"

#include "WindowMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr quint32 kPeerMessages[] = {1265, 0x4F2, 0x1512, WM_COPYDATA};

HWND window() {
    static const HWND handle = AllocateWindowHandle(
        [](TMessage& m) {
            if (std::find(std::begin(kPeerMessages), std::end(kPeerMessages), m.Msg) ==
                std::end(kPeerMessages))
                std::abort();
            if (m.Msg == WM_COPYDATA) {
                const auto* data = reinterpret_cast<const TCopyDataStruct*>(m.LParam);
                if (!data || data->cbData > kMaxCopyDataBytes || (data->cbData && !data->lpData))
                    std::abort();
                // Every byte is read: the sanitizers see a payload shorter than its count.
                unsigned sum = 0;
                for (quint32 i = 0; i < data->cbData; ++i)
                    sum += static_cast<const unsigned char*>(data->lpData)[i];
                m.Result = sum;
            } else {
                m.Result = 1;
            }
        },
        {std::begin(kPeerMessages), std::end(kPeerMessages)});
    return handle;
}

void runEvents() {
    QCoreApplication::processEvents();
    // Closed connections are freed only by a running loop's deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int connectTo(const QString& endpoint) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(endpoint);
    std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) std::abort();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Writes all of bytes in pieces of `piece` (0: as much as the socket takes),
// running the window's events between pieces.
void writeAll(int fd, const QByteArray& bytes, int piece) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype want = piece ? std::min<qsizetype>(piece, bytes.size() - at) : bytes.size() - at;
        const ssize_t n = ::send(fd, bytes.constData() + at, size_t(want), MSG_NOSIGNAL);
        if (n > 0) at += n;
        // The window closed the connection early (a refused frame): the rest is moot.
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return;
        runEvents();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString endpoint = WindowEndpointName(window());
    if (endpoint.isEmpty()) std::abort(); // no private folder for the sockets

    wcfuzz::Input in(data, size);
    const int piece = in.Byte();
    const QByteArray bytes = in.RestBytes();

    const int fd = connectTo(endpoint);
    QSocketNotifier readable(qintptr(fd), QSocketNotifier::Read);
    writeAll(fd, bytes, piece);
    ::shutdown(fd, SHUT_WR);

    // The window's answer (one 64-bit result at most), until it closes.
    QByteArray answer;
    const QDeadlineTimer deadline(20000);
    for (;;) {
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        if (n > 0) answer.append(buffer, n);
        if (deadline.hasExpired()) std::abort(); // the window holds a closed sender's connection
        // Woken by the window's own socket events or by ours becoming readable.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ::close(fd);
    if (answer.size() != 0 && answer.size() != qsizetype(sizeof(qint64))) std::abort();
    return 0;
}
