#pragma once
// The program's one HTTP client for its online services: a GET into memory
// (news, update descriptor, banners) and a POST of a JSON text, alone or with
// further parts of a multipart form (feedback, usage tracking). Every request
// follows the transfer rules of SecureTransfer.h (http and https only, the
// certificate verified, redirects kept on those schemes). An empty address
// makes no request at all: the services are off until a site is configured.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// The largest answer a GET keeps; a larger one fails (a descriptor or a
// banner is a few hundred kilobytes).
constexpr qint64 kHttpMaxAnswerBytes = 32 * 1024 * 1024;
// A transfer that receives nothing for this long fails.
constexpr long kHttpReadTimeoutMs = 10000;
// A GET that has not ended after this long fails, however steadily its answer
// still trickles in.
constexpr long kHttpRequestTimeoutMs = 60000;
// The bound a GET runs under; tests shorten it.
extern std::atomic<long> HttpRequestTimeoutMs;

// Polled while a request runs: true ends it at once (it fails).
using THttpCancel = std::function<bool()>;

// Further request header lines, each "Name: value"; a line replaces the
// client's own header of that name.
using THttpHeaders = std::vector<QByteArray>;

// GET Url into Stream (replaced); false on any error, an HTTP error status
// included, for an empty address (no request then), past the time bound and
// when Cancel (may be empty) says so.
bool HttpGetToStream(const QString& Url, QByteArray& Stream, const THttpCancel& Cancel = {},
                     const THttpHeaders& Headers = {});

struct THttpFormPart {
    const char* name;
    const char* type;
    QByteArray data;
    QByteArray fileName; // empty: no file name
};

// POST Url: the JSON text alone (Content-Type application/json) when Parts is
// empty, else a multipart form of Parts. TimeoutMs bounds the whole transfer.
// Answer (may be null) gets the answer's text on success. An empty address
// sends nothing and fails.
bool HttpPost(const QString& Url, const QByteArray& Json, const std::vector<THttpFormPart>& Parts,
              long TimeoutMs, QString* Answer);
// The JSON POST of the feedback windows, answer ignored.
bool HttpPostJson(const QString& Url, const QByteArray& Json);
