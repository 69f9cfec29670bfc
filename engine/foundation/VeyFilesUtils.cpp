/*
 * Downloads a file on a worker thread with libcurl, and offers helpers for folder listings,
 * natural ordering, fonts and path texts. Execute drives a download: libcurl calls back into
 * TDownloadCallbacks, which writes the data and reports progress to the thread object, which moves
 * the bar and looks for a cancel through Synchronize. The data goes to a ".part" file that takes
 * its final name only after a complete transfer. Listings pick files by extension and are sorted
 * with CompareNatural, which compares digit runs by value.
 */
#include "VeyFilesUtils.h"

#include "Numbers.h"
#include "ProgramFolder.h"
#include "SecureTransfer.h"
#include "StoredPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

// ---------------------------------------------------------------- progress

void InitProgressData(TProgressData& data) {
    data.MinProgress = 0;
    data.MaxProgress = 100;
}

// ---------------------------------------------------------------- download

namespace {

// libcurl's global set-up has to precede its other calls and run once, even if downloads are
// created on several threads.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

// libcurl takes plain function pointers, hence static functions that get their object back through
// the user pointer. Both run inside curl_easy_perform, on the download thread.
struct TDownloadCallbacks {
    struct TSink {
        QFile* file;
        int64_t max;
        int64_t written = 0;
        bool tooLarge = false;
    };
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* sink = static_cast<TSink*>(user);
        const qint64 bytes = static_cast<qint64>(size * count);
        // A server that sends more than the kind of file can be (announced
        // or not) gets cut off: the file is refused and removed.
        if (sink->written + bytes > sink->max) {
            // Returning 0 makes libcurl report a mere write error; the flag lets Execute name the
            // real cause. With max 1000 and 900 written, a block of 200 is refused whole and the
            // file stays at 900.
            sink->tooLarge = true;
            return 0;
        }
        sink->written += bytes;
        return sink->file->write(data, bytes) == bytes ? size * count : 0;
    }
    static int progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* thread = static_cast<TDownloadFileThread*>(user);
        // total is 0 until the server has announced a size.
        if (total > 0 && total != thread->LastMax()) thread->OnWorkBeginDownloader(total);
        return thread->OnWorkDownloader(now) ? 0 : 1;
    }
};

TDownloadFileThread::TDownloadFileThread(bool createSuspended, const QString& url, const QString& dstFile,
                                         const TProgressData& progressData)
    : URL(url), DstFile(dstFile), ProgressData(progressData), mHolder(progressData.Holder) {
    initCurlOnce();
    if (ProgressData.IsStop) ProgressData.IsStop->store(false);
    if (ProgressData.ProgressBar) ProgressData.ProgressBar->SetPosition(ProgressData.MinProgress);
    // Set before Start, because the thread may run to its end at once.
    FreeOnTerminate = true;
    if (!createSuspended) Start();
}

TDownloadFileThread::~TDownloadFileThread() {
    // An owner that frees a running download stops it first (members in use).
    if (Started() && !Finished()) {
        // Terminate makes the next OnWorkDownloader call return false, which aborts the transfer;
        // WaitFor then keeps the members alive until Execute has left.
        Terminate();
        WaitFor();
    }
}

QString TDownloadFileThread::ErrMessage() const {
    std::lock_guard<std::mutex> guard(mErrLock);
    return mErrMessage;
}

void TDownloadFileThread::updateBar() {
    if (!ProgressData.ProgressBar) return;
    const int percent = mLastProgress.load();
    if (percent == mShownProgress) return; // the bar would not move
    mShownProgress = percent;
    // Maps the percentage into this download's share of the bar: with a range of 20 to 60, 50 %
    // gives 20 + 0.5 * 40 = 40.
    const int position = RoundInt(ProgressData.MinProgress +
                                  percent / 100.0 * (ProgressData.MaxProgress - ProgressData.MinProgress));
    TProgressBarIntf* bar = ProgressData.ProgressBar;
    // A bar whose dialog went is left alone. A dropped hand-over (the
    // program's loop has ended) stops the download: nothing shows it now.
    if (!Synchronize([this, bar, position] {
            // ProgressData.Holder only tells whether a holder was given, mHolder whether it still
            // exists. The test sits inside the hand-over so that the holder cannot go between the
            // test and the use of the bar.
            if (!ProgressData.Holder || mHolder) bar->SetPosition(position);
        }))
        Terminate();
}

void TDownloadFileThread::pollHolder(int PollMs) {
    if (!ProgressData.Holder) return;
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    // Each poll waits for another thread, so it is limited to one per PollMs; 0 forces one. With
    // 100, a call 40 ms after the last poll returns at once.
    if (PollMs > 0 && nowMs - mLastPollMs < PollMs) return;
    mLastPollMs = nowMs;
    // Dropped: the program's loop has ended, and the holder with it.
    if (!Synchronize([this] {
            // IsStop is read only while the holder exists. Nothing here resets mHolderStop, so a
            // stop once seen stays.
            if (!mHolder || (ProgressData.IsStop && ProgressData.IsStop->load())) mHolderStop = true;
        }))
        mHolderStop = true;
}

// Without a holder the flag is read directly. With one, the answer comes from the last poll and
// can lag by about 100 ms.
bool TDownloadFileThread::StopRequested() {
    if (!ProgressData.Holder) return ProgressData.IsStop && ProgressData.IsStop->load();
    pollHolder(100);
    return mHolderStop.load();
}

void TDownloadFileThread::OnWorkBeginDownloader(int64_t AWorkCountMax) {
    mLastMax = std::max<int64_t>(0, AWorkCountMax);
}

bool TDownloadFileThread::OnWorkDownloader(int64_t AWorkCount) {
    const int64_t now = AWorkCount;
    const int64_t max = mLastMax.load();
    // 350 of 1000 bytes give 35. While the size is unknown (max is 0) the percentage keeps its
    // last value.
    if (max > 0) mLastProgress = std::clamp(RoundInt(static_cast<double>(now) / max * 100.0), 0, 100);
    updateBar();
    // Cancel: aborting the transfer makes it fail, as closing the connection did.
    return !(Terminated() || StopRequested());
}

// Runs on the download thread. Each failure fills error and falls through to the common clean-up
// at the end, so the curl handle is released and the partial file removed on each path. The stored
// message is emptied first, so an empty ErrMessage afterwards means success or a cancel after the
// last byte.
void TDownloadFileThread::Execute() {
    {
        std::lock_guard<std::mutex> guard(mErrLock);
        mErrMessage.clear();
    }
    const QString partFile = DstFile + QStringLiteral(".part");
    QString error;
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("EDownloadException: cannot start the HTTP client");
    } else {
        QFile file(partFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("EFCreateError: Cannot create file \"%1\". %2")
                        .arg(DstFile, file.errorString());
        } else {
            char curlError[CURL_ERROR_SIZE] = {};
            SetSecureTransferOptions(curl, URL.toUtf8());
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
            // Without this, the error page of a 404 answer would be saved as the file.
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
            // A transfer that stalls (less than one byte per second) for the
            // read time-out ends with an error.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            // libcurl counts whole seconds here and 0 would switch the check off, so 500 ms
            // becomes 1 and 2500 ms becomes 2.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, ReadTimeoutMs / 1000));
            // The whole transfer has a bound too, so a trickle cannot go on forever.
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TransferTimeoutMs);
            TDownloadCallbacks::TSink sink{&file, MaxBytes};
            // Refuses a file whose announced size is too large before its data arrives; the write
            // callback catches sizes that were not announced.
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxBytes));
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TDownloadCallbacks::write);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TDownloadCallbacks::progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            const CURLcode code = curl_easy_perform(curl);
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // Buffered data may fail to reach the disk only now, for instance when it is full, so
            // the result is kept for the checks below.
            const bool flushed = file.flush();
            file.close();
            // Tested first, because a transfer cut off by the sink also carries a general curl
            // error code.
            if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                error = QStringLiteral("EDownloadTooLarge: \"%1\" is larger than %2 bytes")
                            .arg(QFileInfo(DstFile).fileName())
                            .arg(MaxBytes);
            } else if (code == CURLE_ABORTED_BY_CALLBACK) {
                error = QStringLiteral("EDownloadAborted: Download stopped by the user");
            } else if (code == CURLE_HTTP_RETURNED_ERROR) {
                error = QStringLiteral("EHTTPProtocolException: HTTP/1.1 %1").arg(status);
            } else if (code != CURLE_OK) {
                error =
                    QStringLiteral("EDownloadException: %1")
                        .arg(
                            QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(code)).trimmed());
            } else if (!flushed) {
                error = QStringLiteral("EWriteError: Cannot write file \"%1\"").arg(DstFile);
            }
        }
        curl_easy_cleanup(curl);
    }
    if (error.isEmpty()) {
        // QFile::rename does not overwrite, so an older file has to go first.
        QFile::remove(DstFile);
        // Cancelled after the last byte: no file, but no error either; the
        // caller sees the stop flag.
        pollHolder(0);
        if (StopRequested())
            QFile::remove(partFile);
        else if (!QFile::rename(partFile, DstFile))
            error = QStringLiteral("EFCreateError: Cannot create file \"%1\"").arg(DstFile);
    }
    // An older DstFile is removed as well, so a failed download does not leave earlier content
    // looking like its result.
    if (!error.isEmpty()) {
        QFile::remove(partFile);
        QFile::remove(DstFile);
        std::lock_guard<std::mutex> guard(mErrLock);
        mErrMessage = error;
        return;
    }
    // Needed when the server announced no size, as the percentage has not moved until now.
    mLastProgress = 100;
    updateBar();
}

// ---------------------------------------------------------------- file kinds

namespace {

// Looks at the last dot of the file name alone, so dots in folder names do not count:
// "/a.b/Photo.JPG" gives ".jpg". Table entries must be lower case and include the dot.
bool extensionIn(const QString& fileName, std::initializer_list<const char*> table) {
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = name.mid(dot).toLower();
    for (const char* entry : table)
        if (ext == QLatin1String(entry)) return true;
    return false;
}

} // namespace

bool IsImageFile(const QString& FileName) {
    return extensionIn(FileName, {".jpg", ".jpeg", ".tif", ".gif", ".pcx",  ".bmp",  ".ico",  ".cur", ".png",
                                  ".dcm", ".wmf",  ".emf", ".tga", ".pxm",  ".wbmp", ".jp2",  ".j2k", ".dcx",
                                  ".psd", ".iev",  ".lyr", ".all", ".tiff", ".ani",  ".heic", ".avif"});
}

bool IsVideoFile(const QString& FileName) {
    return extensionIn(FileName, {".3gp",  ".asf", ".avi",  ".avm", ".avs", ".flv",  ".mkv", ".mov", ".mp4",
                                  ".mpeg", ".mpg", ".nsv",  ".ogm", ".rm",  ".rmvb", ".tp",  ".ts",  ".vob",
                                  ".wmv",  ".mts", ".m2ts", ".vro", ".dv",  ".f4v",  ".3g2", ".m2t"});
}

bool IsAudioFile(const QString& FileName) {
    return extensionIn(FileName, {".mp3", ".wma", ".wav", ".wave", ".flac"});
}

bool IsHeicFile(const QString& FileName) {
    return extensionIn(FileName, {".heic", ".avif"});
}

// ---------------------------------------------------------------- listings

bool GetFolderContent(const QString& Folder, QStringList* Folders, QStringList* Files, int MaxFiles,
                      bool Pictures, bool Videos) {
    // On false the lists keep their old content, so callers should pass fresh ones or check the
    // result.
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return false;
    if (Folders) Folders->clear();
    if (Files) Files->clear();
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        // isDir follows links, so a link to a folder is listed among the folders; a caller that
        // must not follow it has to test for links itself.
        const bool isFolder = info.isDir();
        if (Pictures || Videos) {
            const bool taken =
                (Pictures && IsImageFile(name)) || (Videos && IsVideoFile(name)) || (isFolder && Folders);
            if (!taken) continue;
        }
        // MaxFiles applies while reading, before the sort: a limit of 10 keeps the first ten files
        // found, not the first ten in natural order. Folders are not limited, and -1 lifts the
        // limit.
        if (isFolder && Folders) {
            Folders->append(name);
        } else if (Files && (MaxFiles == -1 || Files->size() < MaxFiles)) {
            Files->append(name);
        }
    }
    if (Folders && Folders->size() > 1) SortNatural(*Folders);
    if (Files && Files->size() > 1) SortNatural(*Files);
    return true;
}

void GetSubFolders(const QString& Folder, QStringList* List) {
    if (!List) return;
    // Cleared here because GetFolderContent leaves the list alone when the folder does not exist.
    List->clear();
    GetFolderContent(Folder, List, nullptr);
}

// Accepts ASCII digits only, as digitRunValue subtracts '0' from each character.
bool IsDigitChar(QChar C) {
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

int CountDigits(const QString& S, int Start) {
    int count = 0;
    while (Start + count < S.size() && IsDigitChar(S.at(Start + count)))
        ++count;
    return count;
}

namespace {

// Stops at the largest 64-bit value instead of wrapping round, so a run of 25 digits still ranks
// above a short one.
uint64_t digitRunValue(const QString& s, int start, int count) {
    uint64_t value = 0;
    for (int i = start; i < start + count; ++i) {
        const uint64_t digit = static_cast<uint64_t>(s.at(i).unicode() - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::numeric_limits<uint64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

// Ignores case and outer blanks and treats "_" as a space. "Clip_9" and "clip 10" agree up to
// index 5, where 9 < 10 gives -1; a plain text comparison would put "10" first.
int CompareNatural(const QString& S1, const QString& S2) {
    QString a = S1.toLower();
    QString b = S2.toLower();
    if (a.trimmed() == b.trimmed()) return 0;
    if (a.isEmpty()) return -1;
    if (b.isEmpty()) return 1;
    a.replace(QLatin1Char('_'), QLatin1Char(' '));
    b.replace(QLatin1Char('_'), QLatin1Char(' '));
    const int length = std::max(a.size(), b.size());
    int i = 0;
    while (i < length) {
        if (i >= a.size()) return -1;
        if (i >= b.size()) return 1;
        if (IsDigitChar(a.at(i)) && IsDigitChar(b.at(i))) {
            const int c1 = CountDigits(a, i);
            const int c2 = CountDigits(b, i);
            const uint64_t v1 = digitRunValue(a, i, c1);
            const uint64_t v2 = digitRunValue(b, i, c2);
            if (v1 > v2) return 1;
            if (v1 < v2) return -1;
            // Equal values can differ in leading zeros; the shorter run goes first, so "7"
            // precedes "07".
            if (c1 > c2) return 1;
            if (c1 < c2) return -1;
            // Both runs have the same length here, so one index still fits both strings.
            i += c1;
            continue;
        }
        if (a.at(i) < b.at(i)) return -1;
        if (a.at(i) > b.at(i)) return 1;
        ++i;
    }
    return 0;
}

int CompareNaturalItems(const QStringList& List, int Index1, int Index2) {
    return CompareNatural(List.at(Index1), List.at(Index2));
}

bool CompareNaturalLess(const QString& S1, const QString& S2) {
    return CompareNatural(S1, S2) < 0;
}

// The stable sort keeps the given order of names that compare as equal, such as "a_b" and "a b".
void SortNatural(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), CompareNaturalLess);
}

// Tries "x", "x_0", "x_1" and so on, or with Numbered "x_1", "x_2" and so on, until a name is
// free. No file is created, so two calls in a row return the same name.
QString GetUniqueFileName(const QString& Folder, const QString& Name, const QString& Ext, bool Numbered) {
    QString folder = Folder;
    if (!folder.isEmpty() && !isSeparator(folder.back())) folder += QLatin1Char('/');
    QString result = folder + Name + (Numbered ? QStringLiteral("_1") : QString()) + Ext;
    int n = Numbered ? 1 : 0;
    while (QFileInfo::exists(result)) {
        result = folder + Name + QLatin1Char('_') + QString::number(n) + Ext;
        ++n;
    }
    return result;
}

// Fonts are remembered by file path, which keeps a second call from registering them twice.
// Removal lists the folder again, so it needs the same spelling of Folder and the files still in
// place.
void RegisterFontsInFolder(const QString& Folder, bool Remove) {
    // Fonts added by this process, by file, so that they can be removed again.
    static QHash<QString, int> added;
    if (!QGuiApplication::instance()) return;
    const QDir dir(Folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString lower = name.toLower();
        if (!lower.endsWith(QLatin1String(".ttf")) && !lower.endsWith(QLatin1String(".otf"))) continue;
        const QString path = dir.filePath(name);
        if (Remove) {
            if (added.contains(path)) QFontDatabase::removeApplicationFont(added.take(path));
        } else if (!added.contains(path)) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0) added.insert(path, id);
        }
    }
}

// ---------------------------------------------------------------- paths and texts

QString CollapsePathMacros(const QString& Path) {
    const QString stored = NativeToStored(Path);
    if (!stored.startsWith(QLatin1Char('%'))) return Path;
    // Only the placeholder prefix changes; the rest keeps its separators.
    const int end = stored.indexOf(QLatin1Char('%'), 1) + 1;
    // For a base of "/opt/app/", the path "/opt/app/a/b.png" has the 9-character placeholder
    // "%ExePath%" and becomes "%ExePath%a/b.png".
    const QString placeholder = stored.left(end);
    const QString base = placeholder == QLatin1String("%ExePath%") ? ExePathBase() : AppDataPathBase();
    return placeholder + Path.mid(base.size());
}

QString ExpandPathMacros(const QString& Path) {
    // A placeholder may follow other text (a quoted path, a "name=" prefix in
    // a data string): the first one is expanded wherever it stands, and what
    // comes before it is kept as it is.
    QString result = Path;
    for (QLatin1String placeholder : {QLatin1String("%ExePath%"), QLatin1String("%AppDataPath%")}) {
        const int at = result.indexOf(placeholder);
        if (at < 0) continue;
        // Everything from the placeholder to the end is taken as one path: "name=%ExePath%a.png"
        // keeps "name=" and hands the rest to StoredToNative.
        const QString expanded = StoredToNative(result.mid(at));
        if (expanded.isEmpty()) return {}; // climbs out of its folder, or no folder set
        result = result.left(at) + expanded;
    }
    return result;
}

// One trailing separator is ignored, so "/a/b/" and "/a/b" both give "/a/". A path without any
// other separator gives an empty text.
QString ExtractParentDir(const QString& Path) {
    QString path = Path;
    if (!path.isEmpty() && isSeparator(path.back())) path.chop(1);
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i))) return path.left(i + 1);
    return {};
}

// NewExt brings its own dot. The search stops at a separator, so "/a.b/file" with ".png" becomes
// "/a.b/file.png" and the folder name stays whole.
QString ReplaceFileExt(const QString& Path, const QString& NewExt) {
    if (Path.isEmpty()) return {};
    int dot = -1;
    for (int i = Path.size() - 1; i >= 0; --i) {
        if (isSeparator(Path.at(i))) break;
        if (Path.at(i) == QLatin1Char('.')) {
            dot = i;
            break;
        }
    }
    return (dot >= 0 ? Path.left(dot) : Path) + NewExt;
}

bool StartsWithText(const QString& Text, const QString& Prefix) {
    // An empty prefix counts as no match here, whereas QString::startsWith would accept it.
    if (Text.isEmpty() || Prefix.isEmpty()) return false;
    return Text.startsWith(Prefix, Qt::CaseInsensitive);
}

QString RemoveTextPrefix(const QString& Text, const QString& Prefix) {
    return StartsWithText(Text, Prefix) ? Text.mid(Prefix.size()) : Text;
}

// "/a/b/c" with Count 2 gives "b/c/", always ending in a separator once shortened. With Count 3 or
// more Path comes back unchanged, leading separator included.
QString GetLastFolders(const QString& Path, int Count) {
    const QChar sep = Path.contains(QLatin1Char('\\')) && !Path.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                           : QLatin1Char('/');
    QStringList levels;
    QString current;
    for (QChar c : Path) {
        if (isSeparator(c)) {
            if (!current.isEmpty()) levels << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) levels << current;
    if (Count <= 0) return {};
    if (levels.size() <= Count) return Path;
    return levels.mid(levels.size() - Count).join(sep) + sep;
}
