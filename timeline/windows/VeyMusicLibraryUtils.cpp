/*
 * Downloads one catalogue track on a worker thread and unpacks it into the library's Audio/
 * folder. StartTrack builds the address and the file names, Start reports 0 percent and launches
 * the thread, and the thread transfers the body to TempFile, checks its mark and decodes it beside
 * the final name before renaming it. Caller and thread share one TDownload through a shared_ptr,
 * so it lives until both have let go. Later progress and the final event pass through Synchronize,
 * while a stop request goes the other way through the same object and is polled by the transfer
 * and the unpacking.
 */
#include "VeyMusicLibraryUtils.h"

#include "DeadSaves.h"
#include "InterfaceTexts.h"
#include "Numbers.h"
#include "Registry.h"
#include "SecureTransfer.h"
#include "SharedSettingsKey.h"
#include "VeyMusicLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <algorithm>
#include <exception>

#include <unistd.h>

// ---- the track body ------------------------------------------------------------------------

void TMusicScrambler::Apply(char* data, int64_t size) {
    // An xorshift generator supplies one key byte per data byte. The state carries over between
    // calls, so a file may be cut into chunks of any size, but they must come in order and through
    // one scrambler. XOR undoes itself, so the same routine packs and unpacks.
    for (int64_t i = 0; i < size; ++i) {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        data[i] = char(uint8_t(data[i]) ^ uint8_t(mState >> 24));
    }
}

// False means no new final file: a missing input or folder, a wrong mark, a stop or a failed
// write. The target folder is not created here, and TempFile is left for the caller to delete.
bool UnpackMusicLibraryFile(const QString& TempFile, const QString& FinalFile,
                            const std::function<bool()>& Stopped) {
    if (!QFileInfo(TempFile).isFile() || !QFileInfo(QFileInfo(FinalFile).absolutePath()).isDir())
        return false;
    QFile in(TempFile);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // A file shorter than the mark yields a shorter array and fails the comparison too. The read
    // also moves past the mark, so the scrambler's first key byte meets the first byte of the
    // body.
    if (in.read(kMusicLibraryMarkSize) != QByteArray(kMusicLibraryMark, kMusicLibraryMarkSize)) return false;
    // Written beside the final name and renamed once whole, so a failed write
    // never leaves half a track that would count as present.
    const QString part = FinalFile + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    TMusicScrambler scrambler;
    bool ok = true;
    while (ok && !in.atEnd()) {
        // Polled once per chunk of at most 65536 bytes, so a stop takes effect before the next
        // chunk; the partial file is then removed below.
        if (Stopped && Stopped()) {
            ok = false;
            break;
        }
        QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty()) break;
        scrambler.Apply(chunk.data(), chunk.size());
        ok = out.write(chunk) == chunk.size();
    }
    // Flushed before the rename, so that a write failing only when the buffer is emptied still
    // counts as a failure.
    ok = ok && out.flush();
    out.close();
    if (ok) {
        // QFile::rename does not replace an existing file, so an earlier copy has to go first. It
        // is touched only after the new one is completely written.
        QFile::remove(FinalFile);
        ok = QFile::rename(part, FinalFile);
    }
    if (!ok) QFile::remove(part);
    return ok;
}

// Empty when the key does not open, the value is missing or the registry throws. MusicTrackUrl
// passes the empty text on, and the thread then reports an error without making a request.
QString MusicCatalogueAddress() {
    try {
        TRegistry registry;
        if (OpenProgramSettingsKey(&registry) &&
            registry.ValueExists(QStringLiteral("MusicCatalogueAddress")))
            return registry.ReadString(QStringLiteral("MusicCatalogueAddress")).trimmed();
    } catch (const std::exception&) {
    }
    return QString();
}

QString MusicTrackUrl(const QString& Address, const TLibraryTrack& Track, bool Playing) {
    if (Address.isEmpty()) return QString();
    QString query = QStringLiteral("&track=") + Track.GetHashFileName() + QStringLiteral("&preview=0") +
                    (Playing ? QStringLiteral("&playing=1") : QStringLiteral("&playing=0"));
    // The query starts with "&" for an address that already has parameters. "base?k=1" becomes
    // "base?k=1&track=...", while "base" becomes "base?track=...".
    if (!Address.contains(QLatin1Char('?'))) query[0] = QLatin1Char('?');
    return Address + query;
}

// Folders that already exist count as success. Audio/ is not made here, although unpacking needs
// it.
bool CreateDownloadFolders(const QString& LibraryPath) {
    if (LibraryPath.isEmpty()) return false;
    const QString folder = WithTrailingSlash(LibraryPath);
    return QDir().mkpath(folder + QStringLiteral("Preview")) &&
           QDir().mkpath(folder + QStringLiteral("Temp"));
}

namespace {
// StartTrack puts the process ID right after this prefix and the sweep searches by the same
// prefix, so the two must stay in step.
const QString kDownloadPrefix = QStringLiteral("TempDownload-");
}

void SweepMusicDownloadLeftovers(const QString& LibraryPath) {
    if (LibraryPath.isEmpty()) return;
    SweepDeadEntries(WithTrailingSlash(LibraryPath) + QStringLiteral("Temp/"), kDownloadPrefix);
}

// ---- the download thread -------------------------------------------------------------------

namespace MusicDownload {

// Both limits are read when a transfer starts, so a change affects later downloads and not a
// running one.
std::atomic<long> ReadTimeoutMs{10000};
std::atomic<int64_t> MaxTrackBytes{kMaxTrackBytes};

namespace {

// libcurl's global set-up must be complete before any handle is used; call_once makes downloads
// starting together wait for it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Drops the events before asking for the stop, so a call still queued finds them empty and does
// nothing. The members have no lock, so call this on the thread where the events run. The worker
// keeps its own reference and still deletes its temporary file.
void TDownload::Detach() {
    mProgress = nullptr;
    mFinal = nullptr;
    StopThread();
}

// A stop outranks everything, even a finished track. Success needs all three conditions, because
// unpacking failures leave the code at 200 and show only in ErrMessage.
TOutcome TDownload::Outcome(bool IsStopped) const {
    if (IsStopped) return TOutcome::Stopped;
    if (ResponseCode == 200 && ResponseText.isEmpty() && ErrMessage.isEmpty()) return TOutcome::Success;
    if (ResponseCode == 404) return TOutcome::NotFound;
    return TOutcome::Failure;
}

// An empty body is also turned into 404 by request(), so its fixed text appears here in place of a
// status line.
QString TDownload::FailureText() const {
    const QString breakLine = QStringLiteral("\r\n\r\n");
    if (ResponseCode == 404)
        return MSG_MUSIC_FILE_NOT_DOWNLOAD_1 + breakLine + QLatin1Char('(') + ResponseText + QLatin1Char(')');
    return MSG_MUSIC_NOT_ACCESS + breakLine + QLatin1Char('(') + ErrMessage + QLatin1Char(')');
}

// The thread frees itself when Execute ends, so callers hold the TDownload and never a pointer to
// the thread.
class TDownloadMusicThread : public TThread {
public:
    explicit TDownloadMusicThread(std::shared_ptr<TDownload> download) : D(std::move(download)) {
        FreeOnTerminate = true;
    }

    // libcurl's callbacks.
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<TDownloadMusicThread*>(user);
        const qint64 bytes = qint64(size * count);
        // Counted here as well because a server need not announce a length. With a limit of 100,
        // 90 bytes written and 20 arriving, 110 is too many and none of the 20 is stored.
        // Returning 0 makes libcurl fail with a write error; mTooLarge keeps the real reason.
        if (self->mWritten + bytes > self->mMaxBytes) {
            self->mTooLarge = true;
            return 0;
        }
        self->mWritten += bytes;
        return self->mFile->write(data, bytes) == bytes ? size * count : 0;
    }
    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<TDownloadMusicThread*>(user);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        // The last status line counts (a redirect has one of its own).
        if (line.startsWith("HTTP/")) self->mStatusLine = QString::fromLatin1(line);
        return size * count;
    }
    static int progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* self = static_cast<TDownloadMusicThread*>(user);
        // A non-zero result makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
        return self->onWork(int64_t(total), int64_t(now)) ? 0 : 1;
    }

protected:
    void Execute() override {
        // 200 is only a starting value; request() replaces it, and a failure before the request
        // turns it into -1 below.
        D->ResponseCode = 200;
        D->ResponseText.clear();
        D->ErrMessage.clear();
        QString working;
        try {
            if (D->URL.isEmpty()) throw std::runtime_error("no catalogue server address is set");
            if (!IsBareMusicFileName(QFileInfo(D->FinalFile).fileName()))
                throw std::runtime_error("the track's file name leaves the catalogue folder");
            working = request();
        } catch (const std::exception& e) {
            if (D->ErrMessage.isEmpty())
                D->ErrMessage = QStringLiteral("EDownloadException: ") + QString::fromUtf8(e.what());
            if (!D->RequestMade) D->ResponseCode = -1;
        }
        if (!Terminated() && D->ResponseCode != 200) {
            // Takes the text between ":{" and the first "}": "x:{abc}y" gives "abc", from position
            // 3 with length 6 - 1 - 2. Without such a pair the whole text is used. For code 200
            // ResponseText stays empty, which Outcome relies on.
            const int open = working.indexOf(QStringLiteral(":{"));
            const int close = working.indexOf(QLatin1Char('}'));
            const QString inner =
                open >= 0 && close > open ? working.mid(open + 2, close - open - 2) : QString();
            D->ResponseText = inner.isEmpty() ? working : inner;
        }
        if (!Terminated() && !D->StopRequested() && D->ErrMessage.isEmpty() && D->ResponseCode == 200 &&
            D->ResponseText.isEmpty()) {
            try {
                // A body without the mark is no track: a failure, never a
                // silent success with no file. Stop ends the unpacking too.
                const bool unpacked = UnpackMusicLibraryFile(
                    D->TempFile, D->FinalFile, [this] { return D->StopRequested() || Terminated(); });
                if (!unpacked && !D->StopRequested() && !Terminated())
                    D->ErrMessage = QStringLiteral("EMusicLibraryError: the server's answer is not a track");
            } catch (const std::exception& e) {
                D->ErrMessage = QStringLiteral("EMusicLibraryError: ") + QString::fromUtf8(e.what());
            }
        }
        // Reached after success, failure and stop alike, and before the final event.
        QFile::remove(D->TempFile);
        // The pair goes first, so that CR LF becomes one blank and leaves no stray CR.
        D->ErrMessage.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        D->ErrMessage.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (Terminated()) return;
        std::shared_ptr<TDownload> d = D;
        // The last act: dropped only once the program's loop has ended.
        static_cast<void>(Synchronize([d] {
            try {
                // The stop flag is read at delivery, so a stop made after unpacking is still
                // reported as stopped although the track is in place. Exceptions from the event
                // end here.
                if (d->mFinal) d->mFinal(d.get(), d->StopRequested());
            } catch (...) {
            }
        }));
    }

private:
    // The transfer into TempFile; the status line (or the fixed text of an
    // empty body) as the working text.
    QString request() {
        initCurlOnce();
        QFile file(D->TempFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(
                QStringLiteral("Cannot create file \"%1\"").arg(D->TempFile).toStdString());
        CURL* curl = curl_easy_init();
        if (!curl) throw std::runtime_error("cannot start the HTTP client");
        char curlError[CURL_ERROR_SIZE] = {};
        SetSecureTransferOptions(curl, D->URL.toUtf8());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // The transfer ends after this many seconds below 1 byte a second: 10000 ms gives 10. The
        // lower bound matters because 500 ms would divide to 0, which turns the check off.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, ReadTimeoutMs.load() / 1000));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTrackTransferTimeoutMs);
        mFile = &file;
        mMaxBytes = MaxTrackBytes.load();
        // Refuses an announced length over the limit; write() covers bodies whose length is not
        // known beforehand.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(mMaxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TDownloadMusicThread::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TDownloadMusicThread::header);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TDownloadMusicThread::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        D->RequestMade = true;
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        const bool flushed = file.flush();
        const qint64 size = file.size();
        file.close();
        QString working = mStatusLine;
        // Status 0 means no answer arrived at all and is stored as -1.
        D->ResponseCode = status > 0 ? int(status) : -1;
        const bool tooLarge = mTooLarge || code == CURLE_FILESIZE_EXCEEDED;
        // Tested first, because a refusal by write() also arrives as a libcurl error and would
        // otherwise get the general text. Codes 403 and 404 set no ErrMessage; Execute puts their
        // status line into ResponseText.
        if (tooLarge) {
            D->ErrMessage =
                QStringLiteral("EDownloadTooLarge: the track is larger than %1 bytes").arg(mMaxBytes);
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            D->ErrMessage = QStringLiteral("EDownloadAborted: Download stopped by the user");
        } else if (code != CURLE_OK) {
            D->ErrMessage = QStringLiteral("EDownloadException: ") +
                            QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(code)).trimmed();
        } else if (!flushed) {
            D->ErrMessage = QStringLiteral("EWriteError: Cannot write file \"%1\"").arg(D->TempFile);
        } else if (D->ResponseCode != 200 && D->ResponseCode != 403 && D->ResponseCode != 404) {
            D->ErrMessage = QStringLiteral("EHTTPProtocolException: ") + mStatusLine;
        }
        // A body refused for its size is no empty body.
        if (!tooLarge && D->ResponseCode != 403 && D->ResponseCode != 404 && D->ResponseCode != -1 &&
            size == 0) {
            // An empty answer with code 200 thus ends as NotFound and is not handed to the
            // unpacking.
            D->ResponseCode = 404;
            working = QStringLiteral("VEY: 404 Stream.Size = 0");
        }
        return working;
    }

    bool onWork(int64_t total, int64_t now) {
        // The total is 0 while unknown, so the last known one is kept. With 512 of 2048 bytes the
        // result is 25; the clamp covers more bytes arriving than were announced.
        if (total > 0) D->LastMax = total;
        if (D->LastMax > 0)
            D->LastProgress = std::clamp(RoundInt(double(now) / double(D->LastMax) * 100.0), 0, 100);
        // Synchronize is used only when the whole percentage changes. mShown starts at 0 because
        // Start has already reported that value.
        if (D->LastProgress != mShown && !Terminated()) {
            mShown = D->LastProgress;
            std::shared_ptr<TDownload> d = D;
            const int percent = D->LastProgress;
            // Dropped: the program's loop has ended, and the transfer with it.
            if (!Synchronize([d, percent] {
                    bool stop = false;
                    try {
                        if (d->mProgress) d->mProgress(d.get(), percent, stop);
                    } catch (...) {
                    }
                    if (stop) d->StopThread();
                }))
                Terminate();
        }
        return !(D->StopRequested() || Terminated());
    }

    std::shared_ptr<TDownload> D;
    // Points to a local of request(), so it is valid only while the transfer runs.
    QFile* mFile = nullptr;
    int64_t mMaxBytes = 0;
    int64_t mWritten = 0;
    bool mTooLarge = false;
    QString mStatusLine;
    int mShown = 0;
};

std::shared_ptr<TDownload> Start(const QString& URL, const QString& TempFile, const QString& FinalFile,
                                 TDownload::TProgressEvent Progress, TDownload::TFinalEvent Final) {
    auto download = std::make_shared<TDownload>();
    download->URL = URL;
    download->TempFile = TempFile;
    download->FinalFile = FinalFile;
    download->mProgress = std::move(Progress);
    download->mFinal = std::move(Final);
    bool stop = false;
    // Runs directly on the caller's thread, before the worker exists. If it asks to stop, the
    // thread is started all the same, so that the final event comes by the usual route.
    if (download->mProgress) download->mProgress(download.get(), 0, stop);
    if (stop) download->StopThread();
    auto* thread = new TDownloadMusicThread(download);
    thread->Start();
    return download;
}

std::shared_ptr<TDownload> StartTrack(const QString& LibraryPath, const TLibraryTrack& Track, bool Playing,
                                      TDownload::TProgressEvent Progress, TDownload::TFinalEvent Final) {
    const QString folder = WithTrailingSlash(LibraryPath);
    // For process 4711 the name is "TempDownload-4711.dat", or "TempDownload-4711_0.dat" when that
    // is taken.
    const QString temp = MakeUniqueMusicFileName(folder + QStringLiteral("Temp/"),
                                                 kDownloadPrefix + QString::number(::getpid()),
                                                 QStringLiteral(".dat"), QStringLiteral("_"));
    // An unsafe name gives a final file the thread refuses before any request.
    const QString final = folder + QStringLiteral("Audio/") +
                          (IsBareMusicFileName(Track.FileName) ? Track.FileName : QStringLiteral(".."));
    return Start(MusicTrackUrl(MusicCatalogueAddress(), Track, Playing), temp, final, std::move(Progress),
                 std::move(Final));
}

} // namespace MusicDownload
