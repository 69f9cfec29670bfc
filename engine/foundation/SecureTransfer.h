#pragma once
// The transfer rules every network call of the program follows: only http
// and https, the peer's certificate and host name verified, no redirect that
// leaves https once a transfer started on it, bounded redirects, no signals.
//
// The certificate authorities are the system's; CURL_CA_BUNDLE names another
// bundle file, as it does for the curl tool (tests use it to trust their own
// local server).

#include <curl/curl.h>

#include <QByteArray>

// Applies the rules to a handle about to fetch url (UTF-8).
void SetSecureTransferOptions(CURL* curl, const QByteArray& url);
// Whether this build of the HTTP client can speak TLS at all.
bool SecureTransferAvailable();
