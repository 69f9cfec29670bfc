#pragma once
// Downloads of catalogue tracks: the request, the temporary and final files,
// the download thread and the unpacking of what the server sends.
//
// The server is the value "MusicCatalogueAddress" of the program's own
// settings key (empty by default: then no request is made and the download
// ends as a failure). A request is that address followed by
// "&track=<hash name>&preview=0&playing=<0|1>" (the first "&" becomes "?" when
// the address has no query yet). The answer's body is the 9 bytes
// "VEYMUSLIB" and the track's audio file, each byte XORed with a key stream
// (ScrambleMusicBytes); anything else is refused and writes no file.

#include "Threads.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TLibraryTrack;

// The mark that opens every track body.
inline constexpr char kMusicLibraryMark[] = "VEYMUSLIB";
inline constexpr int kMusicLibraryMarkSize = 9;

// The transformation of a track's bytes after the mark: byte i is XORed with
// the high byte of the i-th step of a 32-bit xorshift generator seeded with
// 0x56455921 (steps x ^= x << 13, x ^= x >> 17, x ^= x << 5). It is its own
// inverse, so the server applies the same function. Offset: the index of
// data[0] within the body after the mark, so a body can be done in chunks.
class TMusicScrambler {
public:
    void Apply(char* data, int64_t size);

private:
    uint32_t mState = 0x56455921u;
};

// Undoes the transformation of TempFile into FinalFile (written whole or not
// at all, replacing an existing file). False, writing nothing, when TempFile
// is missing or shorter than the mark, FinalFile's folder is missing, or the
// mark is wrong; false, leaving nothing, as soon as Stopped (may be empty)
// says so while it runs.
bool UnpackMusicLibraryFile(const QString& TempFile, const QString& FinalFile,
                            const std::function<bool()>& Stopped = {});

// The catalogue server's address from the program's own settings (empty when
// none is set).
QString MusicCatalogueAddress();
// The request of one track; empty without an address.
QString MusicTrackUrl(const QString& Address, const TLibraryTrack& Track, bool Playing);
// Creates Preview/ and Temp/ in the catalogue folder; false when that fails.
bool CreateDownloadFolders(const QString& LibraryPath);
// Removes from the catalogue's Temp/ the downloads that runs which ended
// without finishing them (killed, or stopped at exit) left; those of a run
// still going stay. Called once at start.
void SweepMusicDownloadLeftovers(const QString& LibraryPath);

namespace MusicDownload {

// How a download ended, as the catalogue windows tell the user.
enum class TOutcome { Success, Stopped, NotFound, Failure };

// The shared side of one download: the thread frees itself when it ends, so
// the windows keep this (never the thread) to stop it and to know their
// current download. Fields are written by the thread before the final event
// and read in it.
class TDownload {
public:
    using TProgressEvent = std::function<void(TDownload* Sender, int Progress, bool& Stop)>;
    using TFinalEvent = std::function<void(TDownload* Sender, bool IsStopped)>;

    // Asks the transfer to stop (any thread).
    void StopThread() { mStop.store(true); }
    bool StopRequested() const { return mStop.load(); }
    // No event reaches the caller after this (user-interface thread).
    void Detach();

    QString URL, TempFile, FinalFile;
    int ResponseCode = 200; // -1: no response at all
    QString ResponseText;   // the failure from the status line; empty on success
    QString ErrMessage;     // class name ": " message, no line breaks
    int LastProgress = 0;   // percent
    int64_t LastMax = 0;    // announced body size
    // Whether the transfer reached the server at all (tests).
    bool RequestMade = false;

    TOutcome Outcome(bool IsStopped) const;
    // The text of a 404 or another failure, as ShowMusicError shows it.
    QString FailureText() const;

private:
    friend class TDownloadMusicThread;
    friend std::shared_ptr<TDownload> Start(const QString&, const QString&, const QString&, TProgressEvent,
                                            TFinalEvent);
    std::atomic<bool> mStop{false};
    TProgressEvent mProgress;
    TFinalEvent mFinal;
};

// Starts one download on its own thread (which frees itself). The progress
// event runs at once with 0 and then on the user-interface thread while bytes
// arrive; the final event once at the end, unless detached. A final file that
// is not a bare name inside its folder, or an empty URL, makes no request and
// ends as a failure.
std::shared_ptr<TDownload> Start(const QString& URL, const QString& TempFile, const QString& FinalFile,
                                 TDownload::TProgressEvent Progress, TDownload::TFinalEvent Final);

// The download of one catalogue track into LibraryPath's Audio/ (temporary
// file in Temp/, which must exist, named after this process: another run's
// download never shares it, and a killed run's is swept at the next start).
std::shared_ptr<TDownload> StartTrack(const QString& LibraryPath, const TLibraryTrack& Track, bool Playing,
                                      TDownload::TProgressEvent Progress, TDownload::TFinalEvent Final);

// Read time-out of a transfer (ms); tests shorten it.
extern std::atomic<long> ReadTimeoutMs;
// The largest track body a download keeps; a larger one (announced or sent)
// fails and leaves no file. Tests lower it.
inline constexpr int64_t kMaxTrackBytes = int64_t(200) << 20;
extern std::atomic<int64_t> MaxTrackBytes;
// The whole transfer's bound, however steadily bytes still arrive.
inline constexpr long kTrackTransferTimeoutMs = 30 * 60 * 1000;

} // namespace MusicDownload
