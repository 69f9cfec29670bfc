/*
 * Checks how HttpGetToStream ends: with failure at the overall time limit, with failure when
 * cancelled, and with success on a complete answer. The failing cases run the request on a second
 * thread against a local server that never finishes, while the test thread polls the future. The
 * time limit is a global, which the fixture restores after each test.
 */
#include "HttpClient.h"
#include "LocalHttpServer.h"
#include "Waiting.h"

#include <atomic>
#include <future>

#include <gtest/gtest.h>

using wctest::HttpRequest;
using wctest::HttpResponse;
using wctest::LocalHttpServer;

namespace {

// A hostile server: two bytes at a time, forever, quick enough that no stall
// limit ever fires.
struct TrickleServer {
    // Atomic because the server's callback counts while the test thread reads; declared before
    // server so that it outlives the callback.
    std::atomic<int> pieces{0};
    LocalHttpServer server{[this](const HttpRequest&) {
        HttpResponse response;
        response.stream = [this] {
            ++pieces;
            return QByteArray("ab");
        };
        response.streamPauseMs = 100;
        return response;
    }};
};

struct HttpClientBounds : ::testing::Test {
    void TearDown() override { HttpRequestTimeoutMs = kHttpRequestTimeoutMs; }
};

TEST_F(HttpClientBounds, AnEndlessTrickleFailsAtTheOverallBound) {
    TrickleServer site;
    HttpRequestTimeoutMs = 1500;
    // A future from std::async waits in its destructor, so even after a failed assertion the
    // thread is done before site is destroyed.
    auto request = std::async(std::launch::async, [&site] {
        QByteArray body;
        return HttpGetToStream(site.server.url(QStringLiteral("/news.txt")), body);
    });
    // A wait of zero seconds only asks whether the result is there, so the polling helper keeps
    // control of the time.
    ASSERT_TRUE(wctest::waitFor(
        [&request] { return request.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(request.get());
    EXPECT_GT(site.pieces.load(), 1); // it did trickle
}

TEST_F(HttpClientBounds, ARunningRequestEndsWhenCancelled) {
    TrickleServer site;
    std::atomic<bool> cancel{false};
    auto request = std::async(std::launch::async, [&site, &cancel] {
        QByteArray body;
        return HttpGetToStream(site.server.url(QStringLiteral("/news.txt")), body,
                               [&cancel] { return cancel.load(); });
    });
    // Waiting for three pieces makes sure the cancel hits a transfer under way and not one that
    // has yet to start.
    ASSERT_TRUE(wctest::waitFor([&site] { return site.pieces.load() >= 3; }));
    cancel = true;
    ASSERT_TRUE(wctest::waitFor(
        [&request] { return request.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(request.get());
}

TEST_F(HttpClientBounds, AWholeAnswerStillArrives) {
    LocalHttpServer server([](const HttpRequest&) { return HttpResponse{200, "[event]\r\n", {}}; });
    QByteArray body;
    EXPECT_TRUE(HttpGetToStream(server.url(QStringLiteral("/news.txt")), body, [] { return false; }));
    EXPECT_EQ(body, "[event]\r\n");
}

} // namespace
