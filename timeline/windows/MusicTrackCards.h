#pragma once
// The catalogue window's cards and covers: the card record with the hit areas
// painting leaves, the texts a card shows, and the background loader of cover
// pictures (at most 50 decoded covers; painting never waits for one).

#include "Threads.h"
#include "VeyMusicLibrary.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class QPainter;

namespace MusicCatalogue {

// One card of the current view, as last painted (the timeline's track rows
// have a record of the same name of their own).
struct TTrackDrawInfo {
    TLibraryTrack* Track = nullptr;
    QRect TrackRect, CoverRect, FavoritesRect, RatingRect;
};

// Hit kinds of a point on the track list.
enum THitKind { hkNone = 0, hkCard = 1, hkCover = 2, hkFavorites = 3 };

// A card's duration: minutes and seconds, the minutes not wrapped ("75:00").
QString CardDurationText(int64_t Ms);

// The two card rectangles of a row of width RowWidth at Top (left and right).
QRect CardRect(const QRect& Row, int Index, int CardHeight);

} // namespace MusicCatalogue

// Loads cover pictures on its own thread: DrawCoverPngImage queues a cover it
// does not have yet (and answers false: the card shows its music note); the
// loader decodes it outside the lock and reports through OnLoadCover on the
// user-interface thread. A cover that does not exist or does not decode is
// kept as an empty picture, so it is not read again while it stays cached.
class TThreadLoadCoverTracks : public TThread {
public:
    static constexpr int kMaxCovers = 50;

    // Started unless CreateSuspended.
    TThreadLoadCoverTracks(bool CreateSuspended, const QString& MusicLibraryPath);
    ~TThreadLoadCoverTracks() override;

    // User-interface thread.
    bool DrawCoverPngImage(const QString& FileName, QPainter& Canvas, int X, int Y);
    // Stops the loader; no OnLoadCover comes after it.
    void Stop();

    QString CoverPath;
    std::function<void()> OnLoadCover;

    // For tests: the cached names (oldest first) and the files read so far.
    QStringList CachedNames() const;
    int FilesRead() const { return mFilesRead.load(); }

protected:
    void Execute() override;

private:
    void trim();

    mutable std::mutex CriticalSection;
    std::condition_variable mWake;
    QStringList CoverFiles;
    std::vector<QImage> CoverPngImages;
    std::vector<bool> CoverLoaded;
    std::atomic<int> mFilesRead{0};
};
