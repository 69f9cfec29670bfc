// libcurl and SDL2 are not loaded with the program but by the first call into
// them, and each call reaches the library with its values intact.
#include <SDL2/SDL.h>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool isMapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(LateLoadTest, LibrariesLoadOnFirstCallAndTakeEveryKindOfValue) {
    EXPECT_FALSE(isMapped("libcurl.so"));
    EXPECT_FALSE(isMapped("libSDL2"));

    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(isMapped("libcurl.so"));
    EXPECT_GE(info->version_num, unsigned(LIBCURL_VERSION_NUM));

    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    // Each kind of option value arrives as given: the library accepts a good
    // one and refuses a bad one of the same kind.
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(1) << 40), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(-1)), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
    const curl_write_callback write = [](char*, size_t size, size_t count, void*) { return size * count; };
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write), CURLE_OK);
    char* url = nullptr;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, "http://127.0.0.1:9/");
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    curl_easy_cleanup(curl);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    EXPECT_TRUE(isMapped("libSDL2"));
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    ASSERT_NE(device, 0u) << SDL_GetError();
    EXPECT_EQ(got.freq, 44100);
    SDL_PauseAudioDevice(device, 0);
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
