#pragma once
// A TLS server on 127.0.0.1 whose certificate nobody vouches for, made by the
// openssl tool (package openssl) for the address it is reached by: "-www"
// answers every request with a status page, so only the certificate stands
// between a client and an answer. Clients must refuse it.

#include "TestSupport.h"
#include "Waiting.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace wctest {

class SelfSignedTlsServer {
public:
    // Makes the certificate in dir and starts the server; port() is 0 when
    // either failed (error() says why).
    explicit SelfSignedTlsServer(const TempDir& dir) {
        const QString cert = dir.file(QStringLiteral("cert.pem")), key = dir.file(QStringLiteral("key.pem"));
        QProcess make;
        make.start(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                    QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!make.waitForFinished(patientMs(60000)) || make.exitCode() != 0) {
            mError = "the openssl tool (package openssl) could not make a certificate: " +
                     make.readAllStandardError();
            return;
        }
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        mServer.start(QStringLiteral("openssl"),
                      {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                       QStringLiteral("-cert"), cert, QStringLiteral("-key"), key, QStringLiteral("-www")});
        if (!mServer.waitForStarted(waitBoundMs())) {
            mError = "openssl s_server did not start";
            return;
        }
        // The tool picks a free port and names it: "ACCEPT 127.0.0.1:<port>".
        const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch match;
        waitFor([&] {
            mServer.waitForReadyRead(20);
            mError += mServer.readAll();
            return (match = accept.match(QString::fromLatin1(mError))).hasMatch();
        });
        if (match.hasMatch()) {
            mPort = match.captured(1).toInt();
            mError.clear();
        }
    }
    ~SelfSignedTlsServer() {
        mServer.kill();
        mServer.waitForFinished(10000);
    }
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    int port() const { return mPort; }
    const QByteArray& error() const { return mError; }

private:
    QProcess mServer;
    int mPort = 0;
    QByteArray mError;
};

} // namespace wctest
