/*
 * Checks the volume arithmetic of the player and what a player does before it is given an output.
 * VolumeStepValue is fed from a table of positions, envelopes and fades. The second test calls a
 * fresh TBassPlayer, where queries return defaults and only Play raises.
 */
#include "BassPlayer.h"

#include <gtest/gtest.h>

namespace {

struct TStepCase {
    const char* name;
    int64_t position;
    int main, track; // -1: no envelope
    int64_t minPos, maxPos, fadeIn, fadeOut;
    int maxVolume;
    int expected;
};

TEST(VolumeStep, FadesEnvelopesAndScale) {
    // Fades are linear over 3000 ms: 11500 - 10000 = 1500 gives 50 percent, and 20000 - 18500 the
    // same on the way out. Factors multiply, so a half fade at MaxVolume 50 gives 25. Rows with
    // zero fade lengths leave just envelopes and scale.
    const TStepCase cases[] = {
        {"span start is silent", 10000, -1, -1, 10000, 20000, 3000, 3000, 100, 0},
        {"half way into the fade-in", 11500, -1, -1, 10000, 20000, 3000, 3000, 100, 50},
        {"fade-in done", 13000, -1, -1, 10000, 20000, 3000, 3000, 100, 100},
        {"middle", 15000, -1, -1, 10000, 20000, 3000, 3000, 100, 100},
        {"fade-out starts", 17000, -1, -1, 10000, 20000, 3000, 3000, 100, 100},
        {"half way out", 18500, -1, -1, 10000, 20000, 3000, 3000, 100, 50},
        {"span end is silent", 20000, -1, -1, 10000, 20000, 3000, 3000, 100, 0},
        {"MaxVolume scales", 15000, -1, -1, 10000, 20000, 3000, 3000, 50, 50},
        {"MaxVolume inside a fade", 11500, -1, -1, 10000, 20000, 3000, 3000, 50, 25},
        {"both envelopes at half", 5000, 50, 50, 0, 0, 0, 0, 100, 25},
        {"main envelope only", 5000, 40, -1, 0, 0, 0, 0, 100, 40},
        // 45 x 50 / 100 = 22.5 goes to the even 22.
        {"halves go to even (down)", 5000, 45, -1, 0, 0, 0, 0, 50, 22},
        // 35 x 50 / 100 = 17.5 goes to the even 18.
        {"halves go to even (up)", 5000, 35, -1, 0, 0, 0, 0, 50, 18},
    };
    for (const TStepCase& c : cases)
        EXPECT_EQ(VolumeStepValue(c.position, c.main, c.track, c.minPos, c.maxPos, c.fadeIn, c.fadeOut,
                                  c.maxVolume),
                  c.expected)
            << c.name;
}

TEST(VolumeStep, ClosedPlayerNeedsNoLayer) {
    // The player was never given the output: reading its position and
    // closing it must not reach the layer.
    TBassPlayer player;
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(player.Length(), 0);
    // False says that there was nothing to close.
    EXPECT_FALSE(player.Close());
    EXPECT_EQ(player.Volume(), 100);
    try {
        player.Play();
        // Reached only if nothing was thrown; an exception of another type escapes the catch and
        // fails the test too.
        ADD_FAILURE() << "Play without the layer must raise";
    } catch (const EBassPlayerError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Не найден компонент для воспроизведения аудио."));
    }
}

} // namespace
