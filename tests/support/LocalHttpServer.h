#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's network
// clients. It records every request it could parse and answers each through
// the test's handler (200 "ok" by default). Connections are served one at a
// time on the server's own thread.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wctest {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query
    QByteArray headers; // the raw header lines
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body = "ok";
    QByteArray location;          // sent as Location when not empty
    QByteArray reason = "Status"; // the status line's text after the code
    // When set, the body is sent as it is made instead: each call gives the
    // next piece, an empty one ends it. Between pieces the server pauses
    // streamPauseMs, ending early when the client hangs up (a trickling or
    // endless answer stops as soon as the client gives up).
    std::function<QByteArray()> stream = {};
    qint64 announcedLength = -1; // the Content-Length sent with a stream; -1: none
    int streamPauseMs = 0;
};

// A site of files for a server's handler: a GET of a path (the query is
// ignored) answers its bytes, any other path 404; a POST is answered 200.
// While hold is set, a request waits in the server (held then tells it came).
struct FileSite {
    void set(const QByteArray& path, const QByteArray& body);
    void remove(const QByteArray& path);
    HttpResponse answer(const HttpRequest& request);
    std::atomic<bool> hold{false};
    std::atomic<bool> held{false};

private:
    std::mutex mLock;
    QHash<QByteArray, QByteArray> mFiles;
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit LocalHttpServer(Handler handler = {});
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return mPort; }
    QString url(const QString& path) const;
    std::vector<HttpRequest> requests() const;
    // Connections that sent bytes which were no HTTP request (a TLS hello, say).
    int unparsedConnections() const { return mUnparsed.load(); }

private:
    void serve();
    void handle(int connection);

    Handler mHandler;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mUnparsed{0};
    mutable std::mutex mLock;
    std::vector<HttpRequest> mRequests;
    std::thread mThread;
};

} // namespace wctest
