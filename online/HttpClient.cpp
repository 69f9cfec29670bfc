/*
 * Runs GET and POST requests through libcurl, blocking the calling thread until the answer is
 * complete or the transfer has failed. Both functions trim the address and give up before a handle
 * is made when it is empty, or when it is https and no TLS is available. They then set up a fresh
 * handle, let collect gather the answer under a size limit, and free everything on one common
 * path. The value shared between calls is HttpRequestTimeoutMs, which a GET reads when it starts.
 */
#include "HttpClient.h"

#include "SecureTransfer.h"

#include <curl/curl.h>

std::atomic<long> HttpRequestTimeoutMs{kHttpRequestTimeoutMs};

namespace {

struct TCancelCheck {
    const THttpCancel* cancel;
};

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* check = static_cast<const TCancelCheck*>(user);
    // A result other than 0 makes curl abort the transfer. The function itself is tested too,
    // because calling an empty std::function would throw.
    return check->cancel && *check->cancel && (*check->cancel)() ? 1 : 0;
}

// Every request can be ended from outside: curl polls this about once a
// second and after every piece of the answer.
void setCancellable(CURL* curl, const TCancelCheck& check) {
    // curl leaves the progress callback off by default; without this line it would not be polled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &check);
}

struct TSink {
    QByteArray* data;
    qint64 limit;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    const qint64 bytes = qint64(size * count);
    // Tested before the append, so the buffer stays within the limit: an answer of exactly
    // 33554432 bytes still passes, one byte more fails.
    if (sink->data->size() + bytes > sink->limit) return 0; // curl then fails the transfer
    sink->data->append(data, bytes);
    return size * count;
}

// Identities and feedback never travel in clear because TLS is missing.
bool refusedWithoutTls(const QByteArray& address) {
    return address.trimmed().toLower().startsWith("https:") && !SecureTransferAvailable();
}

} // namespace

bool HttpGetToStream(const QString& Url, QByteArray& Stream, const THttpCancel& Cancel,
                     const THttpHeaders& Headers) {
    Stream.clear();
    const QByteArray address = Url.trimmed().toUtf8();
    if (address.isEmpty() || refusedWithoutTls(address)) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    // curl keeps just the pointers to sink and check, so both must live until curl_easy_perform
    // has returned.
    TSink sink{&Stream, kHttpMaxAnswerBytes};
    SetSecureTransferOptions(curl, address);
    // Makes a status of 400 or above a failed transfer; otherwise curl would deliver the error
    // page as a normal answer.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kHttpReadTimeoutMs);
    // A dead peer fails after the read time-out; one that keeps a trickle
    // going fails at the overall bound.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // This option counts in seconds: 10000 / 1000 gives 10, so less than 1 byte per second for 10
    // seconds ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kHttpReadTimeoutMs / 1000);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, HttpRequestTimeoutMs.load());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_slist* headers = nullptr;
    for (const QByteArray& line : Headers)
        headers = curl_slist_append(headers, line.constData());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const TCancelCheck check{&Cancel};
    setCancellable(curl, check);
    const CURLcode code = curl_easy_perform(curl);
    // The list is in use during the transfer, so it is freed after it; a null list is accepted.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        // Drops a partly received answer, so a failed call leaves Stream empty.
        Stream.clear();
        return false;
    }
    return true;
}

bool HttpPost(const QString& Url, const QByteArray& Json, const std::vector<THttpFormPart>& Parts,
              long TimeoutMs, QString* Answer) {
    if (Answer) Answer->clear();
    const QByteArray address = Url.trimmed().toUtf8();
    if (address.isEmpty() || refusedWithoutTls(address)) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    QByteArray body;
    // The answer is collected even when the caller wants none, as curl would otherwise write it to
    // standard output.
    TSink sink{&body, kHttpMaxAnswerBytes};
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    SetSecureTransferOptions(curl, address);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (Parts.empty()) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // The size is given explicitly, so curl does not look for a terminating zero. POSTFIELDS
        // does not copy the text: Json must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(Json.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, Json.constData());
    } else {
        mime = curl_mime_init(curl);
        for (const THttpFormPart& part : Parts) {
            curl_mimepart* field = curl_mime_addpart(mime);
            curl_mime_name(field, part.name);
            curl_mime_type(field, part.type);
            // curl copies the data here, with its length given, so a part may hold zero bytes.
            curl_mime_data(field, part.data.constData(), size_t(part.data.size()));
            if (!part.fileName.isEmpty()) curl_mime_filename(field, part.fileName.constData());
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    }
    const CURLcode code = curl_easy_perform(curl);
    // One of mime and headers is null, depending on the branch taken above; both free functions
    // accept that.
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return false;
    if (Answer) *Answer = QString::fromUtf8(body);
    return true;
}

bool HttpPostJson(const QString& Url, const QByteArray& Json) {
    // No parts selects the JSON form; the read time-out serves here as the bound of the whole
    // transfer, 10 seconds.
    return HttpPost(Url, Json, {}, kHttpReadTimeoutMs, nullptr);
}
