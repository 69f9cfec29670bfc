// The shut-off of a clip's frame callback: once closed, the callback is never
// entered again, and the close waits for a call in flight on another thread,
// though never for the closing thread's own call.
#include "FrameSink.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Clipdeck::FrameSink;

std::atomic<int> gCalls{0};
std::atomic<bool> gEntered{false}, gRelease{false}, gLeaving{false};
FrameSink* gClosing = nullptr; // closed from inside its own callback when set

bool holdUntilReleased(uint32_t, uint32_t, int32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) {
    ++gCalls;
    gEntered = true;
    wctest::waitFor([] { return gRelease.load(); });
    gLeaving = true;
    if (gClosing) gClosing->close(true);
    return true;
}

bool deliverOne(FrameSink& sink) {
    const uint8_t pixel[3] = {1, 2, 3};
    return sink.deliver(1, 2, 0, pixel, 1, 1, 24);
}

void reset() {
    gCalls = 0;
    gEntered = false;
    gRelease = false;
    gLeaving = false;
    gClosing = nullptr;
}

TEST(FrameSinkTest, CloseWaitsForTheCallInFlightAndRefusesLaterFrames) {
    reset();
    FrameSink sink(holdUntilReleased);
    std::thread delivery([&] { EXPECT_TRUE(deliverOne(sink)); });
    ASSERT_TRUE(
        wctest::waitFor([] { return gEntered.load(); }, wctest::kWaitBoundMs, wctest::WhileWaiting::Nothing));
    std::atomic<bool> closed{false}, afterTheCall{false};
    std::thread closer([&] {
        sink.close(true);
        afterTheCall = gLeaving.load();
        closed = true;
    });
    // The call is let go only once the close is under way (the sink refuses
    // already): a close that did not wait would have returned before it.
    EXPECT_TRUE(wctest::waitFor([&] { return sink.isClosed(); }, wctest::kWaitBoundMs,
                                wctest::WhileWaiting::Nothing));
    gRelease = true;
    closer.join();
    delivery.join();
    EXPECT_TRUE(afterTheCall.load()) << "returned while the callback was still running";
    EXPECT_TRUE(closed.load());
    EXPECT_FALSE(deliverOne(sink));
    EXPECT_EQ(gCalls.load(), 1);
}

// A thread that holds what the call in flight may be waiting for only shuts
// the sink; it must not wait.
TEST(FrameSinkTest, CloseWithoutWaitReturnsAtOnceAndStillRefuses) {
    reset();
    FrameSink sink(holdUntilReleased);
    std::thread delivery([&] { deliverOne(sink); });
    ASSERT_TRUE(
        wctest::waitFor([] { return gEntered.load(); }, wctest::kWaitBoundMs, wctest::WhileWaiting::Nothing));
    sink.close(false);
    EXPECT_TRUE(sink.isClosed());
    EXPECT_FALSE(deliverOne(sink));
    gRelease = true;
    delivery.join();
    EXPECT_EQ(gCalls.load(), 1);
}

TEST(FrameSinkTest, CallbackMayCloseItsOwnSink) {
    reset();
    FrameSink sink(holdUntilReleased);
    gClosing = &sink;
    gRelease = true;
    std::thread delivery([&] {
        EXPECT_TRUE(deliverOne(sink));
        EXPECT_FALSE(sink.insideCallback());
    });
    delivery.join(); // a close that waited for its own call would hang here
    EXPECT_TRUE(sink.isClosed());
    EXPECT_FALSE(deliverOne(sink));
    EXPECT_EQ(gCalls.load(), 1);
}

TEST(FrameSinkTest, SinkWithoutCallbackTakesNothing) {
    FrameSink sink(nullptr);
    EXPECT_FALSE(deliverOne(sink));
}

} // namespace
