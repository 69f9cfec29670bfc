// The SDL audio reference shared by the sound devices of all playing clips:
// playback threads take and release it at the same time.
#include "ClipSound.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ClipSoundSdlTest, ReferencesFromManyThreadsKeepAudioUpWhileHeld) {
    // Every reference holder must find the audio subsystem running, and the
    // last release must shut it down.
    std::atomic<int> downWhileHeld{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                if (!Clipdeck::acquireSdl()) {
                    ++failed;
                    continue;
                }
                if (SDL_WasInit(SDL_INIT_AUDIO) == 0) ++downWhileHeld;
                Clipdeck::releaseSdl();
            }
            SDL_TLSCleanup(); // as a playback thread does at its end
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(downWhileHeld.load(), 0);
    EXPECT_EQ(Clipdeck::sdlReferences(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // A release without a reference changes nothing.
    Clipdeck::releaseSdl();
    EXPECT_EQ(Clipdeck::sdlReferences(), 0);
}

} // namespace
