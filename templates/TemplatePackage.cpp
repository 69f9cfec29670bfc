// Template packages: the unpacker, the writer and the download thread.

#include "VeyTemplatesUtils.h"

#include "ActionsEffects.h"
#include "DeadSaves.h"
#include "TrackingUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

const char kMagic[] = "PICTAVIOPRO";
constexpr int kMagicSize = 11;
const QString kSeparator = QStringLiteral("^^^");
const QString kCopyMark = QStringLiteral("===");
const QString kUnpackingPrefix = QStringLiteral(".unpacking-");
const QString kReplacedPrefix = QStringLiteral(".replaced-");

// A show template's deepest file lies two or three folders down
// ("9-16/Preview.jpg"); sixteen levels leave room for any template made by
// hand, and keep a package from spending its budget on chains of folders.
constexpr int kMaxDepth = 16;
// The longest relative name a package may give, in UTF-16 units: the path
// limit of the systems templates are made on, so every real template fits,
// and the template folder's own path on top stays far below PATH_MAX.
constexpr int kMaxPathLength = 260;

// A relative path that stays inside its folder: no "..", no root, no drive,
// nothing empty between separators, no deeper or longer than the bounds
// above. Both separators count, as a name from the package may carry either.
bool SafeRelativePath(const QString& Name) {
    if (Name.isEmpty() || Name.size() > kMaxPathLength || Name.contains(QLatin1Char(':')) ||
        Name.contains(QChar(0)))
        return false;
    if (Name.startsWith(QLatin1Char('\\')) || Name.startsWith(QLatin1Char('/'))) return false;
    QString path = Name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() > kMaxDepth) return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

QString NativeRelative(const QString& Name) {
    QString path = Name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

struct TPackageError {
    QString Text;
};

[[noreturn]] void Fail(const QString& Text) {
    throw TPackageError{Text};
}

class TPackageReader {
public:
    // The package is read through a mapping of the whole file: the streams
    // are inflated straight from it, with no copy.
    TPackageReader(QFile& File, int64_t MaxOutput, const std::function<bool()>& Stop)
        : mFile(File), mMax(MaxOutput), mStop(Stop) {
        mSize = File.size();
        mPos = File.pos();
        mData = mSize > 0 ? File.map(0, mSize) : nullptr;
        if (!mData && mSize > 0) Fail(QStringLiteral("cannot read the package"));
    }
    ~TPackageReader() {
        if (mData) mFile.unmap(mData);
    }
    TPackageReader(const TPackageReader&) = delete;
    TPackageReader& operator=(const TPackageReader&) = delete;
    int64_t Left() const { return mSize - mPos; }
    void Read(char* Data, int64_t Size) {
        if (Size > Left()) Fail(QStringLiteral("the package is cut short"));
        std::memcpy(Data, mData + mPos, size_t(Size));
        mPos += Size;
    }
    int32_t ReadInt32() {
        unsigned char b[4];
        Read(reinterpret_cast<char*>(b), 4);
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    int64_t ReadInt64() {
        unsigned char b[8];
        Read(reinterpret_cast<char*>(b), 8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | b[i];
        return int64_t(v);
    }
    QString ReadName() {
        const int32_t length = ReadInt32();
        if (length < 0 || int64_t(length) * 2 > Left())
            Fail(QStringLiteral("an entry's name runs past the package"));
        QByteArray bytes(qsizetype(length) * 2, Qt::Uninitialized);
        Read(bytes.data(), bytes.size());
        QString name(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            name[i] = QChar(char16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8));
        return name;
    }
    int64_t ReadDataLength() {
        const int64_t length = ReadInt64();
        if (length < 0 || length > Left()) Fail(QStringLiteral("an entry's data runs past the package"));
        return length;
    }
    void Skip(int64_t Size) {
        if (Size > Left()) Fail(QStringLiteral("the package is cut short"));
        mPos += Size;
    }
    // Inflates Size bytes of a zlib stream into Out, chunk by chunk.
    void Inflate(int64_t Size, QFile& Out, const QString& Name) {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (inflateInit(&z) != Z_OK) Fail(QStringLiteral("zlib cannot start"));
        struct TEnd {
            z_stream* z;
            ~TEnd() { inflateEnd(z); }
        } end{&z};
        // Large chunks: fewer calls and writes.
        static constexpr int kChunk = 1 << 18;
        static constexpr int kOutChunk = 1 << 20;
        std::vector<unsigned char> out(kOutChunk);
        int64_t left = Size;
        int ret = Z_OK;
        while (ret != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (left == 0)
                    Fail(QStringLiteral("the data of \"%1\" is not a whole zlib stream").arg(Name));
                const int take = int(std::min<int64_t>(left, kChunk));
                if (take > Left()) Fail(QStringLiteral("the package is cut short"));
                z.next_in = const_cast<Bytef*>(mData + mPos);
                z.avail_in = uInt(take);
                mPos += take;
                left -= take;
            }
            z.next_out = out.data();
            z.avail_out = kOutChunk;
            CheckStop();
            ret = inflate(&z, Z_NO_FLUSH);
            if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
                Fail(QStringLiteral("the data of \"%1\" is corrupt").arg(Name));
            const int64_t produced = kOutChunk - z.avail_out;
            Count(produced, Name);
            if (produced > 0 && Out.write(reinterpret_cast<const char*>(out.data()), produced) != produced)
                Fail(QStringLiteral("cannot write \"%1\"").arg(Out.fileName()));
            if (ret == Z_BUF_ERROR && z.avail_in == 0 && left == 0)
                Fail(QStringLiteral("the data of \"%1\" is not a whole zlib stream").arg(Name));
        }
        Skip(left); // bytes after the stream's end belong to no file
    }

    // Every byte the package writes, whichever entry writes it, counts
    // against one bound: copies of a big entry multiply it on disk.
    void Count(int64_t Bytes, const QString& Name) {
        mWritten += Bytes;
        if (mWritten > mMax)
            Fail(QStringLiteral("\"%1\" takes the package past %2 bytes").arg(Name).arg(mMax));
    }

    // Every entry may make a file, and every folder a name brings costs as
    // much on disk as a file: both count against one budget of entries, so
    // a small package cannot make a million empty folders.
    void CountEntries(int64_t Entries) {
        mEntries += Entries;
        if (mEntries > kTemplatePackageMaxEntries)
            Fail(QStringLiteral("the package makes more than %1 files and folders")
                     .arg(kTemplatePackageMaxEntries));
    }

    // Makes the folders of Relative (a file's name under Root), each counted
    // the first time.
    void MakeFolders(const QString& Root, const QString& Relative) {
        qsizetype slash = 0;
        while ((slash = Relative.indexOf(QLatin1Char('/'), slash)) >= 0) {
            const QString folder = Relative.left(slash++);
            if (mFolders.contains(folder)) continue;
            CountEntries(1);
            mFolders.insert(folder);
            if (!QDir().mkdir(Root + folder) && !QFileInfo(Root + folder).isDir())
                Fail(QStringLiteral("cannot create the folder \"%1\"").arg(folder));
        }
    }

    // Heard between entries and between chunks of one: a chunk inflates to at
    // most a megabyte, so a stop is heard at once even inside a huge entry.
    void CheckStop() const {
        if (mStop && mStop()) Fail(QStringLiteral("the unpacking was stopped"));
    }

private:
    QFile& mFile;
    int64_t mMax;
    const std::function<bool()>& mStop;
    int64_t mWritten = 0;
    int64_t mEntries = 0;
    QSet<QString> mFolders;
    uchar* mData = nullptr;
    int64_t mSize = 0;
    int64_t mPos = 0;
};

// A copy entry's file from the earlier entry's: plain reads and writes, as
// every entry is written. (QFile::copy syncs each copy to the disk: seconds
// for a package of a thousand small copies.)
void CopyEntry(TPackageReader& Reader, const QString& From, const QString& To, const QString& Name) {
    QFile in(From);
    QFile out(To);
    if (!in.open(QIODevice::ReadOnly)) Fail(QStringLiteral("cannot read \"%1\"").arg(Name));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write \"%1\"").arg(Name));
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        Reader.CheckStop();
        const qint64 got = in.read(buffer.data(), qint64(buffer.size()));
        if (got < 0) Fail(QStringLiteral("cannot read \"%1\"").arg(Name));
        if (got == 0) return;
        Reader.Count(got, Name);
        if (out.write(buffer.data(), got) != got) Fail(QStringLiteral("cannot write \"%1\"").arg(Name));
    }
}

void UnpackInto(QFile& File, const QString& Temp, int64_t MaxOutput, const std::function<bool()>& Stop) {
    TPackageReader reader(File, MaxOutput, Stop);
    const int32_t count = reader.ReadInt32();
    // Every entry costs a file however small its data: a package of many
    // empty entries is refused before the first is written.
    if (count > kTemplatePackageMaxEntries)
        Fail(QStringLiteral("the package has %1 entries, more than %2")
                 .arg(count)
                 .arg(kTemplatePackageMaxEntries));
    reader.CountEntries(std::max(count, 0));
    QStringList names;
    for (int32_t index = 0; index < count; ++index) {
        reader.CheckStop();
        QString name = reader.ReadName();
        name.replace(kSeparator, QStringLiteral("\\"));
        names.push_back(name);
        const qsizetype copyMark = name.indexOf(kCopyMark);
        if (copyMark >= 0) {
            const QString target = name.left(copyMark);
            if (!SafeRelativePath(target))
                Fail(QStringLiteral("the entry \"%1\" leaves its folder").arg(name));
            bool ok = false;
            const int source = name.mid(copyMark + kCopyMark.size()).toInt(&ok);
            if (ok && source >= 0 && source < names.size()) {
                if (!SafeRelativePath(names[source]))
                    Fail(QStringLiteral("the entry \"%1\" copies from outside its folder").arg(name));
                const QString to = Temp + NativeRelative(target);
                reader.MakeFolders(Temp, NativeRelative(target));
                QFile::remove(to);
                const QString from = Temp + NativeRelative(names[source]);
                if (QFileInfo(from).isFile()) {
                    CopyEntry(reader, from, to, target);
                } else {
                    QFile empty(to);
                    if (!empty.open(QIODevice::WriteOnly))
                        Fail(QStringLiteral("cannot write \"%1\"").arg(target));
                }
            }
            reader.Skip(reader.ReadDataLength());
            continue;
        }
        if (!SafeRelativePath(name)) Fail(QStringLiteral("the entry \"%1\" leaves its folder").arg(name));
        const int64_t size = reader.ReadDataLength();
        const QString to = Temp + NativeRelative(name);
        reader.MakeFolders(Temp, NativeRelative(name));
        QFile out(to);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail(QStringLiteral("cannot write \"%1\"").arg(name));
        reader.Inflate(size, out, name);
    }
}

// Removes the trees it is handed on a thread of its own, so that a stopped
// or refused unpacking returns at once, however many files it made. The
// thread is joined at exit; what it has not removed by then carries a dead
// process's id in its name, and the next update in that folder removes it.
class TTreeRemover {
public:
    ~TTreeRemover() {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mQuit = true;
        }
        mWake.notify_all();
        if (mThread.joinable()) mThread.join();
    }
    void Add(const QString& Tree) {
        std::lock_guard<std::mutex> guard(mLock);
        mQueue.push_back(Tree);
        if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
        mWake.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mLock);
        mWake.wait(lock, [this] { return mQueue.empty() && !mBusy; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mLock);
        for (;;) {
            mWake.wait(lock, [this] { return mQuit || !mQueue.empty(); });
            if (mQuit) return;
            const QString tree = mQueue.front();
            mQueue.pop_front();
            mBusy = true;
            lock.unlock();
            Remove(tree);
            lock.lock();
            mBusy = false;
            mWake.notify_all();
        }
    }
    // Files first, as the walk meets them, then the folders deepest first;
    // links are removed, never followed. A quit is heard between entries.
    void Remove(const QString& Tree) {
        std::vector<QString> folders{Tree};
        QDirIterator it(Tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (mQuit) return;
            const QFileInfo entry = it.nextFileInfo();
            if (entry.isDir() && !entry.isSymLink())
                folders.push_back(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            if (mQuit) return;
            QDir().rmdir(*folder);
        }
    }

    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<QString> mQueue;
    std::atomic<bool> mQuit{false};
    bool mBusy = false;
    std::thread mThread;
};

TTreeRemover& TreeRemover() {
    static TTreeRemover remover;
    return remover;
}

// Gives the staging folder every file of the old template that the package
// does not replace, as a hard link (no copy: the same file system, and the
// old folder keeps its own name for each), or a copy where links fail. A
// name that is a folder on one side and a file on the other refuses the
// update before anything changed.
void LinkOldFiles(const QString& Old, const QString& Staging) {
    const QDir old(Old);
    QDirIterator it(Old, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString relative = old.relativeFilePath(entry.filePath());
        const QString to = Staging + relative;
        const QFileInfo there(to);
        if (entry.isDir() && !entry.isSymLink()) {
            if (there.exists() && !there.isDir())
                Fail(QStringLiteral("\"%1\" is a folder in the template and a file in the package")
                         .arg(relative));
            if (!there.exists() && !QDir().mkpath(to))
                Fail(QStringLiteral("cannot create the folder \"%1\"").arg(relative));
            continue;
        }
        if (there.isDir())
            Fail(
                QStringLiteral("\"%1\" is a file in the template and a folder in the package").arg(relative));
        if (there.exists() || there.isSymLink()) continue; // the package's file replaces it
        if (!QDir().mkpath(there.absolutePath()))
            Fail(QStringLiteral("cannot create the folder \"%1\"").arg(there.absolutePath()));
        if (::link(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(to).constData()) != 0 &&
            !QFile::copy(entry.filePath(), to))
            Fail(QStringLiteral("cannot keep \"%1\"").arg(relative));
    }
}

bool Rename(const QString& From, const QString& To) {
    return ::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

// Puts the staged template in Folder's place: the old folder is renamed
// aside, the new one renamed in, and the old one goes only then. Should the
// second rename fail, the old folder is renamed back. A kill between the
// two leaves the aside folder, which the next update renames back.
void SwapIn(const QString& Staging, const QString& Folder, const QString& Aside) {
    const bool existed = QFileInfo::exists(Folder);
    if (existed && !Rename(Folder, Aside)) Fail(QStringLiteral("cannot set the old template aside"));
    SaveStep(QStringLiteral("template set aside"));
    if (!Rename(Staging, Folder)) {
        if (existed) Rename(Aside, Folder);
        Fail(QStringLiteral("cannot move the new template in"));
    }
    SaveStep(QStringLiteral("template moved in"));
    if (existed) TreeRemover().Add(Aside);
}

// The entries of Parent named "<Prefix><pid>…" whose process is gone.
QStringList DeadEntries(const QDir& Parent, const QString& Prefix) {
    QStringList dead;
    for (const QString& name :
         Parent.entryList({Prefix + QLatin1Char('*')},
                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const qint64 pid = ProcessOfName(name, Prefix);
        if (pid > 0 && !ProcessAlive(pid)) dead << name;
    }
    return dead;
}

// What updates killed in Parent left: an aside folder whose template folder
// is missing (killed between the two renames) goes back in its place; the
// other aside folders, whose swap was done, and the staging folders go, in
// the background as a refused update's do.
void SweepLeftovers(const QString& Parent) {
    const QDir dir(Parent);
    for (const QString& aside : DeadEntries(dir, kReplacedPrefix)) {
        // "<prefix><pid>-<tag>-<template folder>"
        const qsizetype tagStart = aside.indexOf(QLatin1Char('-'), kReplacedPrefix.size());
        const qsizetype nameStart = tagStart < 0 ? -1 : aside.indexOf(QLatin1Char('-'), tagStart + 1);
        const QString folder = nameStart < 0 ? QString() : aside.mid(nameStart + 1);
        if (!folder.isEmpty() && !QFileInfo::exists(dir.filePath(folder)) &&
            Rename(dir.filePath(aside), dir.filePath(folder)))
            continue;
        TreeRemover().Add(dir.filePath(aside));
    }
    for (const QString& staging : DeadEntries(dir, kUnpackingPrefix))
        TreeRemover().Add(dir.filePath(staging));
}

void AppendInt32(QByteArray& Out, int32_t Value) {
    for (int i = 0; i < 4; ++i)
        Out.append(char(uint32_t(Value) >> (8 * i) & 0xff));
}
void AppendInt64(QByteArray& Out, int64_t Value) {
    for (int i = 0; i < 8; ++i)
        Out.append(char(uint64_t(Value) >> (8 * i) & 0xff));
}

} // namespace

bool UnpackTemplatePackage(const QString& FileName, const QString& Folder, QString* Error, int64_t MaxOutput,
                           const std::function<bool()>& Stop) {
    if (Error) Error->clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (Error) *Error = QStringLiteral("EFOpenError: Cannot open file \"%1\"").arg(FileName);
        return false;
    }
    char magic[kMagicSize];
    if (file.read(magic, kMagicSize) != kMagicSize || std::memcmp(magic, kMagic, kMagicSize) != 0)
        return true;
    // The new template is staged beside the old folder: hidden, so no
    // catalogue lists it, and on the same file system, so that the swap is
    // two renames. Its name carries the process id: what a killed run left
    // goes with the next update here.
    const QFileInfo folderInfo(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()));
    const QString folder = folderInfo.absoluteFilePath();
    const QString parent = folderInfo.absolutePath() + QLatin1Char('/');
    SweepLeftovers(parent);
    // Runs before these staged inside the folder; what they left must not
    // become part of the new template.
    SweepDeadEntries(folder, kUnpackingPrefix);
    const QString tag = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                        QUuid::createUuid().toString(QUuid::Id128);
    const QString staging = parent + kUnpackingPrefix + tag + QLatin1Char('/');
    try {
        if (folderInfo.exists() && !folderInfo.isDir())
            Fail(QStringLiteral("\"%1\" is not a folder").arg(folder));
        if (!QDir().mkpath(staging)) Fail(QStringLiteral("cannot create the folder \"%1\"").arg(staging));
        UnpackInto(file, staging, MaxOutput, Stop);
        if (folderInfo.exists()) LinkOldFiles(folder, staging);
        SwapIn(staging, folder, parent + kReplacedPrefix + tag + QLatin1Char('-') + folderInfo.fileName());
    } catch (const TPackageError& e) {
        if (QFileInfo::exists(staging)) TreeRemover().Add(staging);
        if (Error) *Error = QStringLiteral("ETemplatePackageError: ") + e.Text;
        return false;
    }
    return true;
}

void WaitForTemplateCleanup() {
    TreeRemover().Wait();
}

bool WriteTemplatePackage(const QString& Folder, const QString& FileName, QString* Error) {
    const QString root = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QDir(root).relativeFilePath(it.next()));
    SortNatural(files);
    QByteArray package(kMagic, kMagicSize);
    AppendInt32(package, int32_t(files.size()));
    QHash<QByteArray, int> seen; // content hash -> entry index
    for (int index = 0; index < files.size(); ++index) {
        QFile in(root + files[index]);
        if (!in.open(QIODevice::ReadOnly)) {
            if (Error) *Error = QStringLiteral("cannot read \"%1\"").arg(in.fileName());
            return false;
        }
        const QByteArray content = in.readAll();
        const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
        QString name = files[index];
        name.replace(QLatin1Char('/'), kSeparator);
        QByteArray data;
        if (const auto found = seen.constFind(hash); found != seen.constEnd()) {
            name += kCopyMark + QString::number(found.value());
        } else {
            seen.insert(hash, index);
            uLongf size = compressBound(uLong(content.size()));
            data.resize(qsizetype(size));
            if (compress(reinterpret_cast<Bytef*>(data.data()), &size,
                         reinterpret_cast<const Bytef*>(content.constData()),
                         uLong(content.size())) != Z_OK) {
                if (Error) *Error = QStringLiteral("cannot compress \"%1\"").arg(files[index]);
                return false;
            }
            data.resize(qsizetype(size));
        }
        AppendInt32(package, int32_t(name.size()));
        for (const QChar c : name) {
            package.append(char(c.unicode() & 0xff));
            package.append(char(c.unicode() >> 8));
        }
        AppendInt64(package, data.size());
        package.append(data);
    }
    const QString part = FileName + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(package) != package.size() ||
        !out.flush()) {
        if (Error) *Error = QStringLiteral("cannot write \"%1\"").arg(FileName);
        out.close();
        QFile::remove(part);
        return false;
    }
    out.close();
    QFile::remove(FileName);
    if (!QFile::rename(part, FileName)) {
        QFile::remove(part);
        if (Error) *Error = QStringLiteral("cannot write \"%1\"").arg(FileName);
        return false;
    }
    return true;
}

TDownloadTemplateThread::TDownloadTemplateThread(bool CreateSuspended, const QString& URL,
                                                 const QString& DstFile, const TProgressData& ProgressData)
    : TDownloadFileThread(true, URL, DstFile, ProgressData), mPackage(DstFile) {
    MaxBytes = kTemplatePackageMaxDownload;
    if (!CreateSuspended) Start();
}

QString TDownloadTemplateThread::ErrMessage() const {
    const QString transfer = TDownloadFileThread::ErrMessage();
    if (!transfer.isEmpty()) return transfer;
    std::lock_guard<std::mutex> guard(mUnpackLock);
    return mUnpackError;
}

void TDownloadTemplateThread::Execute() {
    {
        std::lock_guard<std::mutex> guard(mUnpackLock);
        mUnpackError.clear();
    }
    TDownloadFileThread::Execute();
    // A failed or stopped transfer leaves no package; nothing to unpack.
    if (!TDownloadFileThread::ErrMessage().isEmpty() || StopRequested() || Terminated()) return;
    if (!QFileInfo(mPackage).isFile()) return;
    QString error;
    // A stop while unpacking leaves nothing: neither the package nor a file of it.
    UnpackTemplatePackage(mPackage, QFileInfo(mPackage).absolutePath(), &error, kTemplatePackageMaxOutput,
                          [this] { return StopRequested() || Terminated(); });
    QFile::remove(mPackage);
    std::lock_guard<std::mutex> guard(mUnpackLock);
    mUnpackError = error;
}

QString ShowTemplatePackageName(const QString& ID, const QString& Tier) {
    return HashMD5Hex(ID + Tier + EditionTierKey(Tier));
}
