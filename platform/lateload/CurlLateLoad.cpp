// libcurl's entry points the program calls, forwarding to the library loaded
// on the first call (see LateLoad.h).
#include "LateLoad.h"

// The plain declarations: the type-checking macros would rename the
// definitions below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

namespace {

// The number after .so is the ABI version, so the loader accepts only a library whose binary
// interface matches that number, whatever release it comes from.
constexpr const char* kCurl = "libcurl.so.4";

} // namespace

extern "C" {

// The function's own name does two jobs in WC_LATE_SYMBOL: decltype takes the pointer type from
// the curl header's declaration, and the spelling becomes the string for dlsym. The lookup goes
// through the library's handle, so it finds libcurl's function and not this definition, which
// would call itself forever.
CURLcode curl_global_init(long flags) {
    // The static is initialised once, under the language's own guard against concurrent first
    // calls. A null is kept as well, so a failed lookup is not tried again.
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_global_init);
    return fn ? fn(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_init);
    return fn ? fn() : nullptr;
}

// The one value after the option has the type the option's number range
// gives (as the library reads it): a long, a pointer, a function pointer or
// a curl_off_t.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_setopt);
    // Leaving before va_start means there is no va_end to pair on this path.
    if (!fn) return CURLE_FAILED_INIT;
    va_list values;
    // A variable argument list cannot be forwarded as it is, so the single value is read with its
    // real type and passed on again.
    va_start(values, option);
    CURLcode code = CURLE_OK;
    // Option numbers are a type base plus an index, and the tests must stay in ascending order.
    // CURLOPT_TIMEOUT is 13 and reads a long, CURLOPT_URL is 10002 and reads a pointer,
    // CURLOPT_WRITEFUNCTION is 20011 and reads a function pointer.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = fn(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = fn(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = fn(curl, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = fn(curl, option, va_arg(values, curl_off_t));
    else
        code = fn(curl, option, va_arg(values, void*));
    // The branches store their result instead of returning it, so that this line runs for each of
    // them.
    va_end(values);
    return code;
}

CURLcode curl_easy_perform(CURL* curl) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_perform);
    return fn ? fn(curl) : CURLE_FAILED_INIT;
}

// Every information's value is a pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_getinfo);
    if (!fn) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    void* answer = va_arg(values, void*);
    va_end(values);
    return fn(curl, info, answer);
}

// Without the library curl_easy_init gave out no handle, so there is nothing to release.
void curl_easy_cleanup(CURL* curl) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_cleanup);
    if (fn) fn(curl);
}

// The fallback text is a literal that the caller must not free, and it is the answer whatever code
// is passed.
const char* curl_easy_strerror(CURLcode code) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_easy_strerror);
    return fn ? fn(code) : "the HTTP library (libcurl) cannot be loaded";
}

// The result can be null here, so a caller has to test it before reading a field.
curl_version_info_data* curl_version_info(CURLversion age) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_version_info);
    return fn ? fn(age) : nullptr;
}

curl_mime* curl_mime_init(CURL* easy) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_init);
    return fn ? fn(easy) : nullptr;
}

void curl_mime_free(curl_mime* mime) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_free);
    if (fn) fn(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_addpart);
    return fn ? fn(mime) : nullptr;
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_name);
    return fn ? fn(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* filename) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_filename);
    return fn ? fn(part, filename) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_type);
    return fn ? fn(part, mimetype) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_mime_data);
    return fn ? fn(part, data, datasize) : CURLE_FAILED_INIT;
}

// Null means that nothing was appended and the list passed in still belongs to the caller, who
// must keep the old pointer to free it.
curl_slist* curl_slist_append(curl_slist* list, const char* data) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_slist_append);
    return fn ? fn(list, data) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    static const auto fn = WC_LATE_SYMBOL(kCurl, curl_slist_free_all);
    if (fn) fn(list);
}

} // extern "C"
