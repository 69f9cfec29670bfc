// Drives the audio layer for AudioBench, as the program uses it:
//   AudioDrive extract FILE MS   waveform peaks of FILE from 0 to MS by the
//                                single-range extraction thread
//   AudioDrive play FILE MS      plays FILE through the player until MS
// Exits 0 when the work was done as expected.
#include "BassPlayer.h"
#include "ExtractWaves.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Serves the event loop (and the workers' hand-overs) until done holds,
// looking at it every 20 ms.
void runUntil(const std::function<bool()>& done) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start();
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: AudioDrive extract|play FILE MS\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int64_t ms = std::atoll(argv[3]);
    if (mode == QLatin1String("extract")) {
        TThreadExtractWaveForTrack thread(nullptr);
        thread.WavePaintData.FileName = file;
        thread.WavePaintData.StartTime = 0;
        thread.WavePaintData.EndTime = ms;
        thread.Start();
        runUntil([&] { return thread.IsComplete.load() || thread.Finished(); });
        const int expected = int(ms * thread.WavePaintData.PixelsPerSecond / 1000);
        return thread.IsComplete.load() && thread.WavePaintData.WaveDataPos >= expected - 100 ? 0 : 1;
    }
    if (mode == QLatin1String("play")) {
        // The span's end closes the player, as a playlist's span ends.
        TBassPlayer player;
        if (!player.Init(1)) return 1;
        player.SetFileName(file);
        player.SetMaxPosition(ms);
        bool ended = false;
        player.OnEndPlaying = [&](TBassPlayer*) {
            ended = true;
            QCoreApplication::quit();
        };
        if (!player.Open() || !player.Play()) return 1;
        QCoreApplication::exec();
        return ended ? 0 : 1;
    }
    return 2;
}
