/*
 * Tests a tracking client that posts JSON messages to a gateway named in the registry and writes a
 * log for a run. A test sets the gateway, starts a run with InitSDK, calls the Send methods, ends
 * it with FinalSDK, then compares the requests a local server recorded with the log files.
 * Messages that could not be sent stay marked in the log and go out in the next run, so the log
 * folder carries state from run to run. The gateway has to be set before InitSDK or the uninstall
 * report. A small Python https server serves the certificate checks.
 */
#include "TrackingSDK.h"

#include "LocalHttpServer.h"
#include "ProductNames.h"
#include "Registry.h"
#include "TestSupport.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using wctest::HttpRequest;
using wctest::HttpResponse;
using wctest::LocalHttpServer;

namespace {

// Call it before InitSDK. A failed ASSERT here leaves only this helper: it marks the test as
// failed, but the caller goes on.
void setGateway(const QString& url) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(WipecrafterRegistryKey, true));
    registry.WriteString(TTrackingAPI::GatewaySetting, url);
}

// Low byte first and no mark in front: "A" becomes 41 00. It serves both to write a log by hand
// and to search for text in an uploaded one.
QByteArray utf16Le(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

QString readLog(const QString& file) {
    QFile f(file);
    // A log that is missing reads as empty text.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QString text;
    // The cast to uint8_t matters where char is signed: a low byte of 0x80 or more would otherwise
    // spread its sign into the high byte. The loop bound drops an odd last byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8))));
    return text;
}

// Replaces the whole file. QFile closes when the helper returns, so the text is on disk for the
// next InitSDK.
void writeLog(const QString& file, const QString& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(utf16Le(text));
}

// A multipart form's part by name.
QByteArray formPart(const QByteArray& body, const QByteArray& name) {
    const qsizetype at = body.indexOf("name=\"" + name + "\"");
    if (at < 0) return {};
    // The part's content starts after the blank line that ends its headers, hence the 4, and runs
    // up to the line break before the next boundary.
    const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
    return body.mid(start, body.indexOf("\r\n--", start) - start);
}

// A message with a file attached comes as a multipart form, known by its ?form=1 ending, with the
// JSON in the part named json. Otherwise the body itself is the JSON.
QByteArray jsonOf(const HttpRequest& request) {
    return request.target.endsWith("?form=1") ? formPart(request.body, "json") : request.body;
}

// The message name and its members in their order on the wire (a JSON object
// type would sort them).
struct Message {
    QString name;
    QStringList keys;
    QJsonObject members;
};

Message parse(const HttpRequest& request) {
    const QByteArray json = jsonOf(request);
    Message message;
    const QJsonObject outer = QJsonDocument::fromJson(json).object();
    // An answer that is no JSON object gives an empty name, which names() then shows as an empty
    // entry in the list.
    if (outer.isEmpty()) return message;
    message.name = outer.keys().front();
    message.members = outer.value(message.name).toObject();
    // Matches a quoted string directly followed by a colon, stepping over escaped quotes.
    // {"Events":{"B":"2","A":"1"}} yields Events, B and A; with the first skipped, the keys are B,
    // A in wire order.
    static const QRegularExpression key(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\":"));
    auto it = key.globalMatch(QString::fromUtf8(json));
    it.next(); // the message name
    while (it.hasNext())
        message.keys << it.next().captured(1);
    return message;
}

QStringList names(const std::vector<HttpRequest>& requests) {
    QStringList list;
    for (const HttpRequest& r : requests)
        list << parse(r).name;
    return list;
}

// These six open a message in this order. The SystemInfo checks below count on it when they look
// for the message's own keys from index 6.
const QStringList HeaderKeys{"ID-Project", "ID-Version", "ID-AB", "HardID", "MacID", "SessionID"};

class TrackingSDKTest : public ::testing::Test {
protected:
    // Both settings live in the registry and outlast a test: one test turns tracking off, and
    // several set a gateway whose server is gone afterwards. Without this reset the result would
    // depend on the order of the tests.
    void SetUp() override {
        TRegistry registry;
        if (registry.OpenKey(WipecrafterRegistryKey, false) &&
            registry.ValueExists(TTrackingAPI::GatewaySetting))
            registry.DeleteValue(TTrackingAPI::GatewaySetting);
        TTrackingAPI().EnableAPIInRegistry();
    }
    wctest::TempDir logs;
};

// An https server of python's standard library with a certificate made here:
// "/gate.php" answers "ok", "/moved.php" redirects to redirectTo.
class TlsServer {
public:
    TlsServer(const QString& cert, const QString& key, const QString& requestLog, const QString& redirectTo) {
        // Port 0 lets the system pick a free port, which is printed with a flush because output to
        // a pipe is buffered. A path is logged once its request has been read, so a connection
        // that fails its handshake leaves no line.
        static const char* script = R"(
import http.server, ssl, sys
cert, key, log, redirect = sys.argv[1:5]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log, 'a') as f: f.write(self.path + '\n')
        if self.path == '/moved.php':
            self.send_response(302); self.send_header('Location', redirect)
            self.send_header('Content-Length', '0'); self.end_headers()
        else:
            self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers()
            self.wfile.write(b'ok')
    def log_message(self, *args): pass
class Server(http.server.HTTPServer):
    def handle_error(self, request, address): pass
server = Server(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";
        // With -c Python puts "-c" itself in argv[0], so the four values after the script are
        // argv[1] to argv[4].
        mProcess.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), cert,
                                                   key, requestLog, redirectTo});
        // The port line comes once the socket listens; python and its TLS
        // module may take long to load on a busy machine.
        const bool told = wctest::waitFor([this] {
            mProcess.waitForReadyRead(20);
            // A process that has ended also stops the wait, so a missing Python or a bad
            // certificate doesn't cost the full timeout.
            return mProcess.canReadLine() || mProcess.state() == QProcess::NotRunning;
        });
        // On failure the port stays 0, which the test checks before it uses the server.
        if (told && mProcess.canReadLine()) mPort = mProcess.readLine().trimmed().toInt();
    }
    // The script serves forever, so it has to be killed. Waiting for its end keeps QProcess from
    // being destroyed with a live child.
    ~TlsServer() {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
    QString url(const char* path = "/gate.php") const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(mPort).arg(QLatin1String(path));
    }
    int port() const { return mPort; }

private:
    QProcess mProcess;
    int mPort = 0;
};

int linesIn(const QString& file) {
    QFile f(file);
    // The script creates the file with its first request, so a missing file means that none
    // arrived.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count('\n'));
}

} // namespace

TEST_F(TrackingSDKTest, InertUntilInitialisedAndConfigured) {
    LocalHttpServer server;
    TTrackingAPI api;
    // Sent before any InitSDK: these calls have to be harmless and leave neither a request nor a
    // log.
    api.SendEvent("AdMusic", {"File"});
    api.SendException("EFoo", "boom", "Form", "Control");
    api.SendOpenWindow("Editor");
    api.SendLogMessage("note");
    EXPECT_FALSE(api.IsInit());

    // No gateway configured: tracking stays off.
    EXPECT_FALSE(api.InitSDK("Wipecrafter", "1.0", "A", logs.path(), ""));
    api.SendUnistallEvent("Wipecrafter", "1.0", "A", "");
    EXPECT_EQ(api.Thread(), nullptr);

    // With the gateway now set, the registry switch is the one thing that still holds tracking
    // back. Once it is on again, the empty project name is.
    setGateway(server.url("/gate.php"));
    api.DisableAPIInRegistry();
    EXPECT_FALSE(api.IsEnabledAPIInRegistry());
    EXPECT_FALSE(api.InitSDK("Wipecrafter", "1.0", "A", logs.path(), ""));
    api.SendUnistallEvent("Wipecrafter", "1.0", "A", "");
    api.EnableAPIInRegistry();
    EXPECT_TRUE(api.IsEnabledAPIInRegistry());

    EXPECT_FALSE(api.InitSDK("", "1.0", "A", logs.path(), "")); // no project
    EXPECT_EQ(api.Thread(), nullptr);
    // No run was started, so there is none to end, and the result says so.
    EXPECT_FALSE(api.FinalSDK());

    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    // Configured and enabled, the uninstall report goes out at once, unlogged.
    api.SendUnistallEvent("Wipecrafter", "1.0", "A", "-x");
    // The request is already there when the call returns: this report needs no InitSDK and no
    // thread. Its last argument ends up at the end of HardID.
    ASSERT_EQ(server.requests().size(), 1u);
    const Message message = parse(server.requests()[0]);
    EXPECT_EQ(message.name, "Unistall_Event");
    EXPECT_EQ(message.keys, HeaderKeys);
    EXPECT_TRUE(message.members["HardID"].toString().endsWith("-x"));
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TrackingSDKTest, ARunSendsItsMessagesInOrderAndLogsThem) {
    LocalHttpServer server;
    setGateway(server.url("/gate.php"));
    TTrackingAPI api;
    ASSERT_TRUE(api.InitSDK("Wipecrafter", "1.0", "B", logs.path(), ""));
    api.SendEvent("AdMusic", {"File"});
    // The values are joined as text, so the semicolon in the first one starts a new member, Extra.
    // The empty second value is left out but keeps its number, which makes the third one Value3.
    api.SendEvent("Split", {"a; Extra=b", "", "third"});
    api.SendException("EFirst", "first", "FormMain", "Button1");
    api.SendException("ESecond", "second", "", "");
    api.SendOpenWindow("Editor");
    api.SendCloseWindow("Editor");
    ASSERT_TRUE(api.FinalSDK());

    // No wait is needed, as FinalSDK returns after the queue has been sent. The first two messages
    // come from InitSDK and the last from FinalSDK.
    const std::vector<HttpRequest> requests = server.requests();
    const QStringList expected{"Hello_Tracking", "SystemInfo",  "Events",       "Events",
                               "Exception_Show", "Open_Window", "Close_Window", "GoodBye_Tracking"};
    EXPECT_EQ(names(requests), expected);
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0].header("content-type"), "application/json");

    const Message music = parse(requests[2]);
    EXPECT_EQ(music.keys, HeaderKeys + QStringList({"EventName", "Value1"}));
    EXPECT_EQ(music.members["EventName"].toString(), "AdMusic");
    EXPECT_EQ(music.members["ID-Project"].toString(), "Wipecrafter");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(music.members["SessionID"].toString()).hasMatch());

    const Message split = parse(requests[3]);
    EXPECT_EQ(split.keys, HeaderKeys + QStringList({"EventName", "Value1", "Extra", "Value3"}));
    EXPECT_EQ(split.members["Value1"].toString(), "a");
    EXPECT_EQ(split.members["Extra"].toString(), "b");

    const Message system = parse(requests[1]);
    EXPECT_EQ(system.keys.mid(6, 3), (QStringList{"OSVersion", "OSBits", "OSLang"}));
    // The six header keys plus 18 of the message's own, 24 in all.
    EXPECT_EQ(system.keys.size(), 6 + 18);

    // Only the first exception goes out, as a form with the run's log.
    EXPECT_TRUE(requests[4].target.endsWith("/gate.php?form=1"));
    EXPECT_EQ(parse(requests[4]).members["Class"].toString(), "EFirst");
    EXPECT_TRUE(requests[4].body.contains("filename=\"Log1.log\""));
    // The attached log is raw UTF-16 and already names the exception, so the message is logged
    // before the form is built.
    EXPECT_TRUE(formPart(requests[4].body, "filename").contains(utf16Le("Exception_Show")));
    // The window was closed right after it was opened.
    EXPECT_EQ(parse(requests[6]).members["Duration"].toString(), "0");

    const QString log = readLog(logs.file("Log1.log"));
    EXPECT_TRUE(log.startsWith("[+][ ] ")) << log.toStdString();
    EXPECT_TRUE(log.contains(" - BEGIN APP\r\n[+][ ] "));
    EXPECT_TRUE(log.contains(" - UserID\r\nID-Project=Wipecrafter\r\n"));
    EXPECT_TRUE(log.contains(" - Send_Old_Logs: No error\r\n"));
    EXPECT_TRUE(log.contains(" - Hello_Tracking\r\n"));
    // The second exception never went to the server but is still kept in the log.
    EXPECT_TRUE(log.contains("Class=ESecond"));
    // This mark stands before a message that was not sent, and here nothing failed.
    EXPECT_EQ(log.count("[-]"), 0);
    EXPECT_TRUE(log.endsWith(" - END APP\r\n"));
}

TEST_F(TrackingSDKTest, AFailedSendStopsTheRunAndTheNextRunSendsItAgain) {
    // A file of another kind in the log folder, there to show that the clean-up of old logs leaves
    // it alone.
    QFile foreign(logs.file("notes.txt"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("keep me");
    foreign.close();
    {
        LocalHttpServer failing([](const HttpRequest&) { return HttpResponse{500, "down", {}}; });
        setGateway(failing.url("/gate.php"));
        TTrackingAPI api;
        ASSERT_TRUE(api.InitSDK("Wipecrafter", "1.0", "B", logs.path(), ""));
        api.SendEvent("AdMusic", {"File"});
        api.SendEvent("AdTitle", {"Simple"});
        api.FinalSDK();
        EXPECT_EQ(failing.requests().size(), 1u); // nothing more after the first failure
        const QString log = readLog(logs.file("Log1.log"));
        // Hello_Tracking, SystemInfo, two Events and GoodBye_Tracking: one was tried and failed,
        // the other four were logged as unsent without a try.
        EXPECT_EQ(log.count("[-][!] "), 5) << log.toStdString();
    }
    // A run that never ended, written by hand.
    writeLog(logs.file("Log7.log"),
             "[+][ ] 01.02.2026 9:00:00 - BEGIN APP\r\n"
             "[+][ ] 01.02.2026 9:00:00 - UserID\r\nID-Project=Old\r\nID-Version=0.9\r\n\r\n"
             "[-][!] 01.02.2026 9:00:05 - Close_Window: Window=Main; Duration=3\r\n");

    LocalHttpServer server;
    setGateway(server.url("/gate.php"));
    TTrackingAPI api;
    ASSERT_TRUE(api.InitSDK("Wipecrafter", "1.1", "B", logs.path(), ""));
    api.FinalSDK();

    const std::vector<HttpRequest> requests = server.requests();
    // The old logs go first, in file order: five messages and a Log_User for Log1, one message and
    // a Log_User for Log7. The new run's own three follow, 11 in all.
    const QStringList expected{"Hello_Tracking",   "SystemInfo", "Events",          "Events",
                               "GoodBye_Tracking", "Log_User",   "Close_Window",    "Log_User",
                               "Hello_Tracking",   "SystemInfo", "GoodBye_Tracking"};
    EXPECT_EQ(names(requests), expected);
    ASSERT_EQ(requests.size(), 11u);
    const Message resent = parse(requests[2]);
    EXPECT_EQ(resent.members["ID-Version"].toString(), "1.0"); // the old run's header
    EXPECT_EQ(resent.members["Value1"].toString(), "File");
    // A resent message also carries UserDate, the time from its log line, because it arrives later
    // than it happened.
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d+:\\d\\d:\\d\\d$")
                    .match(resent.members["UserDate"].toString())
                    .hasMatch());
    // Successful is 1 for Log1, which has its END APP line, and 0 for Log7, which lacks it.
    EXPECT_EQ(parse(requests[5]).members["Successful"].toString(), "1");
    EXPECT_TRUE(requests[5].target.endsWith("?form=1"));
    // Found as one-byte text, so this form carries the log converted, unlike the raw UTF-16 file
    // sent with an exception.
    EXPECT_TRUE(formPart(requests[5].body, "log").contains("- END APP"));

    const Message closed = parse(requests[6]);
    EXPECT_EQ(closed.members["ID-Project"].toString(), "Old");
    EXPECT_EQ(closed.members["Window"].toString(), "Main");
    EXPECT_EQ(closed.members["Duration"].toString(), "3");
    EXPECT_EQ(closed.members["UserDate"].toString(), "01.02.2026 9:00:05");
    EXPECT_EQ(parse(requests[7]).members["Successful"].toString(), "0");

    // Both old logs are gone after their upload; one left behind would be sent again by the next
    // run.
    EXPECT_FALSE(QFile::exists(logs.file("Log1.log")));
    EXPECT_FALSE(QFile::exists(logs.file("Log7.log")));
    EXPECT_TRUE(QFile::exists(logs.file("notes.txt")));
    // The new run took Log2.log, not Log8.log, although a Log7.log was there when it started.
    EXPECT_TRUE(readLog(logs.file("Log2.log")).contains(" - Send_Old_Logs: No error"));
}

TEST_F(TrackingSDKTest, TlsIsVerifiedAndNeverDowngraded) {
    const QString cert = logs.file("cert.pem"), key = logs.file("key.pem");
    ASSERT_TRUE(wctest::runProgram("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                               key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                                               "-addext", "subjectAltName=IP:127.0.0.1"}));
    LocalHttpServer plain;
    const QString tlsLog = logs.file("tls-requests.txt");
    TlsServer tls(cert, key, tlsLog, plain.url("/gate.php"));
    ASSERT_GT(tls.port(), 0);
    QString answer;

    // An untrusted certificate: nothing is sent, by the client either.
    EXPECT_FALSE(
        TTrackingThread::SendMessageToWebEx(tls.url(), "Events", "EventName=x", "ID-Project=P", {}, answer));
    setGateway(tls.url());
    {
        // A folder of its own, since logs holds the certificate, the key and the server's request
        // list.
        wctest::TempDir runLogs;
        TTrackingAPI api;
        // Starting the run succeeds even though nothing can be delivered; the failure shows up in
        // the log alone.
        ASSERT_TRUE(api.InitSDK("Wipecrafter", "1.0", "B", runLogs.path(), ""));
        api.FinalSDK();
        EXPECT_TRUE(readLog(runLogs.file("Log1.log")).contains(" - Hello_Tracking\r\n"));
        EXPECT_TRUE(readLog(runLogs.file("Log1.log")).contains("[-][!] "));
    }
    // The client gave up during the handshake, so the server never got to read a request.
    EXPECT_EQ(linesIn(tlsLog), 0);

    // https to a plain listener: no fall-back to http.
    const QString onPlainPort = QStringLiteral("https://127.0.0.1:%1/gate.php").arg(plain.port());
    EXPECT_FALSE(TTrackingThread::SendMessageToWebEx(onPlainPort, "Events", "EventName=x", "ID-Project=P", {},
                                                     answer));
    EXPECT_TRUE(plain.requests().empty());

    // Trusted, the same server receives the message; its redirect to plain
    // http is refused.
    qputenv("CURL_CA_BUNDLE", cert.toUtf8());
    EXPECT_TRUE(
        TTrackingThread::SendMessageToWebEx(tls.url(), "Events", "EventName=x", "ID-Project=P", {}, answer));
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(linesIn(tlsLog), 1);
    EXPECT_FALSE(TTrackingThread::SendMessageToWebEx(tls.url("/moved.php"), "Events", "EventName=x",
                                                     "ID-Project=P", {}, answer));
    // The second line is the request to /moved.php itself: it did arrive, and only the step to the
    // new address was not taken.
    EXPECT_EQ(linesIn(tlsLog), 2);
    // The variable belongs to the whole process, so tests that run later would inherit the trust.
    qunsetenv("CURL_CA_BUNDLE");
    EXPECT_TRUE(plain.requests().empty());
    EXPECT_EQ(plain.unparsedConnections(), 1); // only the refused handshake reached it
}

TEST(TrackingJson, MembersKeepTheirOrderAndSplitOnSemicolons) {
    // The header text comes first and keeps B before A, then the message's own members, split at
    // line ends and semicolons. "no key" has no equals sign and "=v" has no name, so both are
    // dropped, and quotes in a value are escaped.
    EXPECT_EQ(TTrackingThread::MakeJson("Events", "B=2\r\nA=1", "EventName=x; Value1=\"q\"\r\nno key\r\n=v"),
              R"({"Events":{"B":"2","A":"1","EventName":"x","Value1":"\"q\""}})");
    // Without a message name there is no outer key to put the members under, so the result is
    // empty.
    EXPECT_TRUE(TTrackingThread::MakeJson("", "A=1", "").isEmpty());
}
