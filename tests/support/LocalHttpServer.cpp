#include "LocalHttpServer.h"

#include "Waiting.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wctest {

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const QByteArray& line : headers.split('\n')) {
        const int colon = int(line.indexOf(':'));
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LocalHttpServer::LocalHttpServer(Handler handler) : mHandler(std::move(handler)) {
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(mListener, 16);
    socklen_t length = sizeof address;
    ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    mStop = true;
    mThread.join();
    ::close(mListener);
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(mPort).arg(path);
}

std::vector<HttpRequest> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

void LocalHttpServer::serve() {
    while (!mStop) {
        pollfd listener{mListener, POLLIN, 0};
        if (::poll(&listener, 1, 50) <= 0) continue;
        const int connection = ::accept(mListener, nullptr, nullptr);
        if (connection < 0) continue;
        handle(connection);
        ::close(connection);
    }
}

namespace {

// Reads more bytes into buffer; false on end, error or 5 s of silence.
bool readMore(int connection, QByteArray& buffer) {
    pollfd fd{connection, POLLIN, 0};
    if (::poll(&fd, 1, 5000) <= 0) return false;
    char chunk[65536];
    const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer.append(chunk, qsizetype(got));
    return true;
}

bool sendAll(int connection, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            ::send(connection, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// Waits up to Ms for the client to hang up; true when it did.
bool clientLeft(int connection, int Ms) {
    pollfd fd{connection, POLLIN, 0};
    if (::poll(&fd, 1, Ms) <= 0) return false;
    char chunk[4096];
    return ::recv(connection, chunk, sizeof chunk, MSG_DONTWAIT) <= 0;
}

} // namespace

void LocalHttpServer::handle(int connection) {
    QByteArray buffer;
    qsizetype headerEnd;
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0)
        // A request starts with its method's capitals; anything else (a TLS
        // hello) is turned away at once instead of waiting for more.
        if (!readMore(connection, buffer) || buffer.size() > 1 << 20 || buffer[0] < 'A' || buffer[0] > 'Z') {
            if (!buffer.isEmpty()) ++mUnparsed;
            return;
        }
    HttpRequest request;
    const QByteArray head = buffer.left(headerEnd);
    const int lineEnd = int(head.indexOf("\r\n"));
    const QList<QByteArray> requestLine = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/")) {
        ++mUnparsed;
        return;
    }
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.headers = lineEnd < 0 ? QByteArray() : head.mid(lineEnd + 2);
    if (request.header("expect").toLower() == "100-continue")
        sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    const qsizetype length = request.header("content-length").toLongLong();
    request.body = buffer.mid(headerEnd + 4);
    while (request.body.size() < length)
        if (!readMore(connection, request.body)) break;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mRequests.push_back(request);
    }
    const HttpResponse response = mHandler ? mHandler(request) : HttpResponse();
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " " + response.reason +
                        "\r\nConnection: close\r\n";
    if (!response.location.isEmpty()) answer += "Location: " + response.location + "\r\n";
    if (response.stream) {
        if (response.announcedLength >= 0)
            answer += "Content-Length: " + QByteArray::number(response.announcedLength) + "\r\n";
        if (!sendAll(connection, answer + "\r\n")) return;
        while (!mStop) {
            const QByteArray piece = response.stream();
            if (piece.isEmpty() || !sendAll(connection, piece)) return;
            if (response.streamPauseMs > 0 && clientLeft(connection, response.streamPauseMs)) return;
        }
        return;
    }
    answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" + response.body;
    sendAll(connection, answer);
}

void FileSite::set(const QByteArray& path, const QByteArray& body) {
    std::lock_guard<std::mutex> guard(mLock);
    mFiles[path] = body;
}

void FileSite::remove(const QByteArray& path) {
    std::lock_guard<std::mutex> guard(mLock);
    mFiles.remove(path);
}

HttpResponse FileSite::answer(const HttpRequest& request) {
    if (hold) {
        held = true;
        // Bounded, so a test that forgets to let go still ends.
        waitFor([this] { return !hold.load(); }, kWaitBoundMs, WhileWaiting::Nothing);
    }
    if (request.method == "POST") return {};
    const QByteArray path = request.target.split('?').front();
    std::lock_guard<std::mutex> guard(mLock);
    if (!mFiles.contains(path)) return {404, "missing", {}};
    return {200, mFiles[path], {}};
}

} // namespace wctest
