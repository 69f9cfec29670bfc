// On a machine without a sound card, starting SDL's sound on ALSA fails
// quietly: the program falls back on its own, so ALSA's step-by-step probe
// reports must not reach stderr (they showed on every start). ALSA's parsed
// configuration goes when asked and comes back with the next device.
#include "QuietAlsa.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

// What fd 2 received while Fn ran.
template <class F> QByteArray stderrOf(F&& Fn) {
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    Fn();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile read(capture.fileName());
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

// Starts SDL's sound, opens the default device and closes both again.
void openAndCloseTheDefaultDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec desired{}, obtained{};
    desired.freq = 44100;
    desired.format = AUDIO_F32SYS;
    desired.channels = 2;
    desired.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

TEST(SoundProbeQuietTest, AlsaProbeWithoutACardPrintsNothing) {
    // The suite runs with SDL_AUDIODRIVER=alsa: the probe is made whether or
    // not this machine has a card (with one, nothing is printed anyway).
    const QByteArray printed = stderrOf(openAndCloseTheDefaultDevice);
    EXPECT_FALSE(printed.contains("ALSA lib")) << printed.constData();
}

TEST(SoundProbeQuietTest, AlsasConfigurationGoesAndTheNextDeviceReadsItAgain) {
    stderrOf(openAndCloseTheDefaultDevice);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!alsa) GTEST_SKIP() << "SDL did not load ALSA";
    // ALSA's parsed configuration, as the library exports it.
    auto* const* tree = static_cast<void* const*>(dlsym(alsa, "snd_config"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(*tree, nullptr) << "the device's opening read no configuration";

    wcsound::ReleaseAlsaConfiguration();
    EXPECT_EQ(*tree, nullptr);
    stderrOf(openAndCloseTheDefaultDevice);
    EXPECT_NE(*tree, nullptr);
    dlclose(alsa);
}
