#include "Registry.h"

#include "ProductNames.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace {

// One value: its type and data ("int": number, "str": text, "bin": hex bytes).
const QString kType = QStringLiteral("t");
const QString kData = QStringLiteral("v");

std::recursive_mutex& storeLock() {
    static std::recursive_mutex lock;
    return lock;
}

QString normalizeKey(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

enum class TStoreState { ssOk, ssMissing, ssUnreadable, ssDamaged };

// What identifies one content of the settings file. Every writer replaces
// the file by a rename, which gives it a new inode; an edit in place changes
// its size or its times. Nanosecond times: two saves within a millisecond
// differ too.
struct TFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const TFileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

TFileStamp stampOf(const QString& fileName) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The settings as parsed once: the keys object (key path as first written ->
// object of values) and its key paths by their case-folded spelling, so that
// a lookup finds a path spelt otherwise without a walk over every key.
struct TStoreView {
    QJsonObject keys;
    QHash<QString, QString> folded;
    explicit TStoreView(QJsonObject Keys) : keys(std::move(Keys)) {
        folded.reserve(keys.size());
        // The first spelling in the file's order wins, as a walk would find it.
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const QString key = it.key().toCaseFolded();
            if (!folded.contains(key)) folded.insert(key, it.key());
        }
    }
    QString find(const QString& path) const {
        if (keys.contains(path)) return path;
        return folded.value(path.toCaseFolded());
    }
};

// The last content read or written, and the stamp the file had then. A
// lookup costs a stat while the file stays the same; another program's save
// (the host program shares the file) or an edit makes it read again. Guarded
// by storeLock().
struct TStoreCache {
    TFileStamp stamp;
    std::shared_ptr<const TStoreView> view;
};

// Never destroyed: objects destroyed at exit still save their settings.
TStoreCache& storeCache() {
    static auto* cache = new TStoreCache;
    return *cache;
}

std::shared_ptr<const TStoreView> cachedView(const TFileStamp& stamp) {
    const TStoreCache& cache = storeCache();
    return cache.view && cache.stamp == stamp ? cache.view : nullptr;
}

void remember(const TFileStamp& stamp, std::shared_ptr<const TStoreView> view) {
    storeCache() = {stamp, std::move(view)};
}

// The keys object: key path (as first written) -> object of values.
TStoreState parseStoreFile(QJsonObject* keys) {
    *keys = {};
    const QString fileName = TRegistry::StoreFileName();
    QFile file(fileName);
    if (!file.exists()) return TStoreState::ssMissing;
    if (!file.open(QIODevice::ReadOnly)) return TStoreState::ssUnreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return TStoreState::ssUnreadable;
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(QStringLiteral("keys")).isObject())
        return TStoreState::ssDamaged;
    *keys = doc.object().value(QStringLiteral("keys")).toObject();
    return TStoreState::ssOk;
}

// Holds the lock file that serialises every program writing the settings.
class TStoreFileLock {
public:
    TStoreFileLock() : mLock(TRegistry::StoreFileName() + QStringLiteral(".lock")) {
        QDir().mkpath(QFileInfo(TRegistry::StoreFileName()).absolutePath());
        mLock.setStaleLockTime(30000);
        if (!mLock.tryLock(10000))
            throw ERegistryException(QStringLiteral("Settings file is locked: ") +
                                     TRegistry::StoreFileName());
    }

private:
    QLockFile mLock;
};

// Reads the settings; the caller holds the lock file and storeLock(). A
// damaged file is set aside so that nothing more is lost, and the settings
// start afresh. A file that exists but cannot be read raises: writing over it
// would wipe settings that may be intact.
QJsonObject readStoreFileLocked() {
    const QString fileName = TRegistry::StoreFileName();
    const TFileStamp stamp = stampOf(fileName);
    if (const auto view = cachedView(stamp)) return view->keys;
    QJsonObject keys;
    const TStoreState state = parseStoreFile(&keys);
    if (state == TStoreState::ssUnreadable)
        throw ERegistryException(QStringLiteral("Settings file cannot be read: ") + fileName);
    if (state == TStoreState::ssDamaged) {
        const QString aside = fileName + QStringLiteral(".damaged-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
        QFile::rename(fileName, aside);
        qWarning("Settings file %s is damaged; set aside as %s", qPrintable(fileName), qPrintable(aside));
        return keys;
    }
    remember(stamp, std::make_shared<const TStoreView>(keys));
    return keys;
}

// Reads the settings for a lookup. Only the holder of the lock file may set a
// damaged file aside: a reader doing it unlocked could move away the sound
// file another program has just written in its place.
// Only what a sound or missing file gave is worth keeping (*Sound): an
// unreadable file kept as empty settings would let the next save write over
// it.
QJsonObject readStoreFile(bool* Sound) {
    QJsonObject keys;
    const TStoreState state = parseStoreFile(&keys);
    *Sound = state == TStoreState::ssOk || state == TStoreState::ssMissing;
    if (*Sound) return keys;
    if (state == TStoreState::ssUnreadable) {
        qWarning("Settings file %s cannot be read", qPrintable(TRegistry::StoreFileName()));
        return {};
    }
    try {
        TStoreFileLock lock;
        return readStoreFileLocked();
    } catch (const ERegistryException&) {
        return {};
    }
}

std::function<void(const QString&)>& writeFailureHandler() {
    static auto* handler = new std::function<void(const QString&)>;
    return *handler;
}

// The store's reaction to a failed save: set on the first failure, cleared by
// the next save that succeeds. Guarded by storeLock().
bool& writesFailing() {
    static bool failing = false;
    return failing;
}

// Saves the keys and makes them the cached content. The old file stays
// whole when the save fails.
bool writeStoreFile(const QJsonObject& keys) {
    const QString fileName = TRegistry::StoreFileName();
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("keys"), keys);
    if (!WriteFileAtomically(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented))) return false;
    remember(stampOf(fileName), std::make_shared<const TStoreView>(keys));
    return true;
}

// The stored spelling of a key path or value name, found without regard to case.
QString findName(const QJsonObject& object, const QString& name) {
    if (object.contains(name)) return name;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    return {};
}

// Reads, changes and writes the store under both locks. The change returns
// false when it changed nothing worth writing. A change that cannot be saved
// (a full disk, a file that cannot be read or stays locked) raises
// ESettingsWriteError, and the first of a run of them is told to the failure
// handler (outside the locks: it may show a window or read the settings).
bool modifyStore(const std::function<bool(QJsonObject&)>& change) {
    const QString fileName = TRegistry::StoreFileName();
    std::function<void(const QString&)> tell;
    QString why = QStringLiteral("Failed to write the settings file ") + fileName;
    {
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        bool written = false;
        try {
            TStoreFileLock lock;
            QJsonObject keys = readStoreFileLocked();
            if (!change(keys)) return false;
            written = writeStoreFile(keys);
        } catch (const ERegistryException& e) {
            why = e.Message();
        }
        if (!written && !writesFailing()) tell = writeFailureHandler();
        writesFailing() = !written;
        if (written) return true;
    }
    qWarning("Settings file %s could not be saved; it keeps its earlier content", qPrintable(fileName));
    if (tell) tell(fileName);
    throw ESettingsWriteError(why);
}

// The settings as they are now: parsed again only when the file changed.
std::shared_ptr<const TStoreView> snapshot() {
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    const QString fileName = TRegistry::StoreFileName();
    const TFileStamp stamp = stampOf(fileName);
    if (auto view = cachedView(stamp)) return view;
    bool sound = false;
    auto view = std::make_shared<const TStoreView>(readStoreFile(&sound));
    if (sound) remember(stamp, view);
    return view;
}

QJsonObject valuesOf(const TStoreView& store, const QString& path, bool* exists = nullptr) {
    const QString stored = store.find(path);
    if (exists) *exists = !stored.isEmpty();
    return stored.isEmpty() ? QJsonObject() : store.keys.value(stored).toObject();
}

void ensureKey(QJsonObject& keys, const QString& path) {
    // Creating a key creates every missing level above it: callers open deep
    // paths ("\Software\VEY Software\…") on a fresh settings file.
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current = current.isEmpty() ? part : current + QLatin1Char('\\') + part;
        if (findName(keys, current).isEmpty()) keys.insert(current, QJsonObject());
    }
}

QJsonObject readValue(const QString& path, const QString& name) {
    const QJsonObject values = valuesOf(*snapshot(), path);
    const QString stored = findName(values, name);
    if (stored.isEmpty()) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return values.value(stored).toObject();
}

QJsonObject readTyped(const QString& path, const QString& name, const char* type) {
    const QJsonObject value = readValue(path, name);
    if (value.value(kType).toString() != QLatin1String(type))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

void writeValue(const QString& path, const QString& name, const QJsonObject& value) {
    // The value the settings hold already is not written again: windows save
    // their settings as they close, mostly unchanged, and each write makes a
    // new settings file and a new view of the settings with its key index.
    {
        const QJsonObject values = valuesOf(*snapshot(), path);
        const QString existing = findName(values, name);
        if (!existing.isEmpty() && values.value(existing).toObject() == value) return;
    }
    modifyStore([&](QJsonObject& keys) {
        ensureKey(keys, path);
        const QString key = findName(keys, path);
        QJsonObject values = keys.value(key).toObject();
        const QString existing = findName(values, name);
        values.insert(existing.isEmpty() ? name : existing, value);
        keys.insert(key, values);
        return true;
    });
}

} // namespace

void SetSettingsWriteFailureHandler(std::function<void(const QString& FileName)> Handler) {
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    writeFailureHandler() = std::move(Handler);
}

QString TRegistry::StoreFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           CompanyName + QStringLiteral("/Registry.json");
}

QString TRegistry::resolve(const QString& key) const {
    if (key.startsWith(QLatin1Char('\\')) || !mOpen) return normalizeKey(key);
    return normalizeKey(mCurrentPath + QLatin1Char('\\') + key);
}

void TRegistry::requireOpen() const {
    if (!mOpen) throw ERegistryException(QStringLiteral("No key is open"));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    const QString path = resolve(key);
    if (path.isEmpty()) return false;
    bool exists = false;
    valuesOf(*snapshot(), path, &exists);
    if (!exists) {
        if (!canCreate) return false;
        try {
            modifyStore([&](QJsonObject& keys) {
                if (!findName(keys, path).isEmpty()) return false;
                ensureKey(keys, path);
                return true;
            });
        } catch (const ERegistryException&) {
            return false;
        }
    }
    mOpen = true;
    mCurrentPath = path;
    return true;
}

void TRegistry::CloseKey() {
    mOpen = false;
    mCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
    bool exists = false;
    const QString path = resolve(key);
    if (path.isEmpty()) return false;
    valuesOf(*snapshot(), path, &exists);
    return exists;
}

bool TRegistry::DeleteKey(const QString& key) {
    const QString path = resolve(key);
    if (path.isEmpty()) return false;
    bool deleted = false;
    modifyStore([&](QJsonObject& keys) {
        const QString prefix = path + QLatin1Char('\\');
        for (const QString& name : keys.keys()) {
            if (name.compare(path, Qt::CaseInsensitive) == 0 ||
                name.startsWith(prefix, Qt::CaseInsensitive)) {
                keys.remove(name);
                deleted = true;
            }
        }
        return deleted;
    });
    if (deleted && mOpen &&
        (mCurrentPath.compare(path, Qt::CaseInsensitive) == 0 ||
         mCurrentPath.startsWith(path + QLatin1Char('\\'), Qt::CaseInsensitive)))
        CloseKey();
    return deleted;
}

bool TRegistry::ValueExists(const QString& name) const {
    if (!mOpen) return false;
    return !findName(valuesOf(*snapshot(), mCurrentPath), name).isEmpty();
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!mOpen) return false;
    bool deleted = false;
    modifyStore([&](QJsonObject& keys) {
        const QString key = findName(keys, mCurrentPath);
        if (key.isEmpty()) return false;
        QJsonObject values = keys.value(key).toObject();
        const QString stored = findName(values, name);
        if (stored.isEmpty()) return false;
        values.remove(stored);
        keys.insert(key, values);
        deleted = true;
        return true;
    });
    return deleted;
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    if (!mOpen) return TRegDataType::rdUnknown;
    const QJsonObject values = valuesOf(*snapshot(), mCurrentPath);
    const QString stored = findName(values, name);
    if (stored.isEmpty()) return TRegDataType::rdUnknown;
    const QString type = values.value(stored).toObject().value(kType).toString();
    if (type == QLatin1String("int")) return TRegDataType::rdInteger;
    if (type == QLatin1String("str")) return TRegDataType::rdString;
    if (type == QLatin1String("bin")) return TRegDataType::rdBinary;
    return TRegDataType::rdUnknown;
}

QStringList TRegistry::GetValueNames() const {
    if (!mOpen) return {};
    return valuesOf(*snapshot(), mCurrentPath).keys();
}

QStringList TRegistry::GetKeyNames() const {
    if (!mOpen) return {};
    QStringList names;
    const QString prefix = mCurrentPath + QLatin1Char('\\');
    for (const QString& key : snapshot()->keys.keys()) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString rest = key.mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('\\'))) names << rest;
    }
    return names;
}

int TRegistry::ReadInteger(const QString& name) const {
    requireOpen();
    return readTyped(mCurrentPath, name, "int").value(kData).toInt();
}

void TRegistry::WriteInteger(const QString& name, int value) {
    requireOpen();
    writeValue(mCurrentPath, name, QJsonObject{{kType, QStringLiteral("int")}, {kData, value}});
}

QString TRegistry::ReadString(const QString& name) const {
    requireOpen();
    return readTyped(mCurrentPath, name, "str").value(kData).toString();
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    requireOpen();
    writeValue(mCurrentPath, name, QJsonObject{{kType, QStringLiteral("str")}, {kData, value}});
}

bool TRegistry::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
    requireOpen();
    return QByteArray::fromHex(readTyped(mCurrentPath, name, "bin").value(kData).toString().toLatin1());
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    requireOpen();
    writeValue(mCurrentPath, name,
               QJsonObject{{kType, QStringLiteral("bin")}, {kData, QString::fromLatin1(value.toHex())}});
}

double TRegistry::ReadFloat(const QString& name) const {
    const QByteArray bytes = ReadBinaryData(name);
    if (bytes.size() != 8) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return qFromLittleEndian<double>(bytes.constData());
}

void TRegistry::WriteFloat(const QString& name, double value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<double>(value, bytes.data());
    WriteBinaryData(name, bytes);
}

QDateTime TRegistry::ReadDateTime(const QString& name) const {
    return DaysToDateTime(ReadFloat(name));
}

void TRegistry::WriteDateTime(const QString& name, const QDateTime& value) {
    WriteFloat(name, DateTimeToDays(value));
}

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double DateTimeToDays(const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the day count is negative but the time of day still
    // adds to its size: 1899-12-29 06:00 is -1.25, not -0.75. Stored values use
    // this form, so it must be kept for them to read back.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DaysToDateTime(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return {};
    const double whole = days >= 0 ? std::floor(days) : std::ceil(days);
    const double fraction = std::fabs(days - whole);
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    const int ms = static_cast<int>(std::llround(fraction * kMsPerDay));
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}
