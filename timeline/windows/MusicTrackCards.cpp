/*
 * Places and labels the cards of the track list and loads their cover pictures on a background
 * thread. Painting asks for a cover by name; an unknown name is queued and painting goes on
 * without it. The loader wakes, decodes the file and has OnLoadCover called through Synchronize,
 * so that a later painting can find the picture. The three cache lists run in parallel, index for
 * index, under one mutex that also guards OnLoadCover.
 */
#include "MusicTrackCards.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace MusicCatalogue {

QString CardDurationText(int64_t Ms) {
    // Fractions of a second are dropped and a negative length counts as zero: 125900 ms is 125 s,
    // shown as "2:05".
    const int64_t s = std::max<int64_t>(0, Ms) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QRect CardRect(const QRect& Row, int Index, int CardHeight) {
    // The 26 pixels are margins of 8 at both sides and a gap of 10. A row 426 wide gives cards of
    // 200, at 8 and at 218.
    const int w = (Row.width() - 26) / 2;
    const int x = Index == 0 ? Row.left() + 8 : Row.left() + w + 18;
    return QRect(x, Row.top(), w, CardHeight);
}

} // namespace MusicCatalogue

TThreadLoadCoverTracks::TThreadLoadCoverTracks(bool CreateSuspended, const QString& MusicLibraryPath)
    : CoverPath(WithTrailingSlash(MusicLibraryPath) + QStringLiteral("Cover/")) {
    if (!CreateSuspended) Start();
}

TThreadLoadCoverTracks::~TThreadLoadCoverTracks() {
    Stop();
}

void TThreadLoadCoverTracks::Stop() {
    {
        std::lock_guard<std::mutex> guard(CriticalSection);
        // Changed under the lock that the loader's wait uses, so the loader cannot miss the
        // wake-up between its test and falling asleep.
        OnLoadCover = nullptr;
        Terminate();
    }
    mWake.notify_all();
    if (Started() && !Finished()) WaitFor();
}

void TThreadLoadCoverTracks::trim() {
    // The caller holds the lock. The cover queued first goes first, however recently it was drawn,
    // and all three lists must lose the same entry.
    while (int(CoverFiles.size()) > kMaxCovers) {
        CoverFiles.removeFirst();
        CoverPngImages.erase(CoverPngImages.begin());
        CoverLoaded.erase(CoverLoaded.begin());
    }
}

bool TThreadLoadCoverTracks::DrawCoverPngImage(const QString& FileName, QPainter& Canvas, int X, int Y) {
    const QString name = FileName.toLower();
    if (name.isEmpty()) return false;
    QImage picture;
    {
        std::lock_guard<std::mutex> guard(CriticalSection);
        const int index = int(CoverFiles.indexOf(name));
        if (index < 0) {
            CoverFiles.push_back(name);
            CoverPngImages.emplace_back();
            CoverLoaded.push_back(false);
            trim();
            mWake.notify_all();
            return false;
        }
        if (!CoverLoaded[size_t(index)]) return false;
        picture = CoverPngImages[size_t(index)];
    }
    if (picture.width() <= 0) return false;
    Canvas.drawImage(QPoint(X, Y), picture);
    return true;
}

QStringList TThreadLoadCoverTracks::CachedNames() const {
    std::lock_guard<std::mutex> guard(CriticalSection);
    return CoverFiles;
}

void TThreadLoadCoverTracks::Execute() {
    while (!Terminated()) {
        QString name;
        {
            std::unique_lock<std::mutex> guard(CriticalSection);
            mWake.wait(guard, [this, &name] {
                if (Terminated()) return true;
                for (int i = 0; i < CoverFiles.size(); ++i)
                    if (!CoverLoaded[size_t(i)]) {
                        name = CoverFiles[i];
                        return true;
                    }
                return false;
            });
        }
        if (Terminated()) break;
        // Decoded outside the lock; a name that is no cover file of the
        // folder (or does not decode) gives an empty picture, kept as loaded.
        QImage picture;
        if (IsBareMusicFileName(name) && QFileInfo(CoverPath + name).isFile()) {
            QImageReader reader(CoverPath + name);
            reader.setAllocationLimit(64);
            picture = reader.read();
            mFilesRead.fetch_add(1);
        }
        {
            std::lock_guard<std::mutex> guard(CriticalSection);
            // Looked up again, since trim may have moved or dropped the entry while the lock was
            // free.
            const int index = int(CoverFiles.indexOf(name));
            if (index >= 0) {
                CoverPngImages[size_t(index)] = picture;
                CoverLoaded[size_t(index)] = true;
            }
        }
        // Dropped: the program's loop has ended, and no card shows a cover.
        if (!Synchronize([this] {
                std::function<void()> event;
                {
                    std::lock_guard<std::mutex> guard(CriticalSection);
                    if (!Terminated()) event = OnLoadCover;
                }
                // Called outside the lock: a handler that paints would come back to
                // DrawCoverPngImage and wait forever for the same mutex.
                if (event) event();
            }))
            break;
    }
}
