/*
 * Probes the machine for the tracking client and supplies its identity strings, text hash and
 * window durations. CollectSystemInformation resets the record and then runs the probes one after
 * another; a probe that finds nothing mostly leaves the defaults standing, so one missing source
 * does not spoil the rest. The file probes share readText and underRoot, which is what lets
 * another root folder stand in for the real one. GetMacID falls back to GetHardID, and
 * TWindowTimesHelper keeps its own list of openings, apart from the probes.
 */
#include "TrackingUtils.h"

#include "GLContext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include <GL/gl.h>
#include <sys/statvfs.h>

#include <cmath>
#include <thread>

namespace {

QString readText(const QString& file) {
    QFile f(file);
    // A file that cannot be opened reads as empty text, so callers treat missing and empty alike.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString underRoot(const QString& root, const QString& path) {
    // The path must be relative: QDir::filePath returns an absolute path unchanged, which would
    // bypass the root.
    return QDir(root).filePath(path);
}

// A value of a KEY=value file such as os-release, quotes removed.
QString keyValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Comparing with the "=" included keeps "ID" from matching "ID_LIKE=" or "VERSION_ID=".
        if (!line.startsWith(key + QLatin1Char('='))) continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // The closing quote is taken for granted once the opening one is seen: "22.04" in quotes
        // has 7 characters, and mid(1, 5) leaves 22.04.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The value after "name<tabs>:" of a /proc file's line.
QString procField(const QString& line) {
    return line.section(QLatin1Char(':'), 1).trimmed();
}

void collectOs(TSystemInformationTracking& info, const QString& root) {
    const QString release = readText(underRoot(root, QStringLiteral("etc/os-release")));
    const QString kernel = readText(underRoot(root, QStringLiteral("proc/sys/kernel/osrelease"))).trimmed();
    QStringList parts;
    for (const QString& part :
         {keyValue(release, QStringLiteral("ID")), keyValue(release, QStringLiteral("VERSION_ID")), kernel})
        if (!part.isEmpty()) parts << part;
    // Empty parts were left out above, so there are no double blanks: "debian", "12" and "6.1.0"
    // give "debian 12 6.1.0". With no part at all the placeholder stays.
    if (!parts.isEmpty()) info.OSVersion = parts.join(QLatin1Char(' '));
    const QString arch = QSysInfo::currentCpuArchitecture();
    // Both "x86_64" and "arm64" contain "64"; "i386" does not and gives "x32".
    info.OSBits = arch.contains(QLatin1String("64")) ? QStringLiteral("x64") : QStringLiteral("x32");
    info.OSLangID = WindowsLanguageId(QLocale::system().name());
    // Integer division cuts towards zero: UTC+5:30 is 19800 seconds and gives 5, UTC-3:30 gives
    // -3.
    info.OSTimezone = QDateTime::currentDateTime().offsetFromUtc() / 3600;
}

void collectScreens(TSystemInformationTracking& info) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A program without a GUI application object has no screens to ask; the screen fields keep
    // their defaults.
    if (!app) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    info.ScreenCountMonitors = int32_t(screens.size());
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // QScreen gives its size in device-independent pixels, so 1280x720 at a ratio of 1.5 is
        // reported as 1920x1080.
        const QSize size = primary->size() * primary->devicePixelRatio();
        info.ScreenSize = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        info.ScreenPPI = QStringLiteral("%1ppi").arg(qRound(primary->logicalDotsPerInch()));
    }
}

void collectCpu(TSystemInformationTracking& info, const QString& root) {
    QString name;
    int processors = 0;
    for (const QString& line :
         readText(underRoot(root, QStringLiteral("proc/cpuinfo"))).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("processor")))
            ++processors;
        else if (name.isEmpty() && line.startsWith(QLatin1String("model name")))
            name = procField(line);
    }
    // Name and count stand or fall together: processor entries without a "model name" line still
    // give a count of 0.
    if (name.isEmpty() || processors == 0) {
        info.CPUVendor = info.CPUModel = TrackingUnknown;
        info.CPUCoreCount = 0;
        return;
    }
    SplitCpuName(name, info.CPUVendor, info.CPUModel);
    info.CPUCoreCount = processors;
}

void collectRam(TSystemInformationTracking& info, const QString& root) {
    for (const QString& line :
         readText(underRoot(root, QStringLiteral("proc/meminfo"))).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MemTotal:"))) {
            // The line's value looks like "16384000 kB"; the first word is taken, and 16384000 /
            // 1024 gives 16000 MiB.
            const qint64 kib = procField(line).section(QLatin1Char(' '), 0, 0).toLongLong();
            info.RAMSize = int32_t(kib / 1024);
            return;
        }
}

void collectGpu(TSystemInformationTracking& info) {
    QString vendor, renderer, version;
    // A context belongs to the thread that made it: probe on a thread of our
    // own so the caller's GL state is never touched.
    std::thread probe([&] {
        // An exception leaving a thread's function would end the program, so it stops here and the
        // strings read so far are used.
        try {
            wc::gl::GLContext context;
            if (!context.create()) return;
            using GetString = const GLubyte* (*)(GLenum);
            auto getString = reinterpret_cast<GetString>(wc::gl::GetProcAddress("glGetString"));
            if (!getString) return;
            auto text = [&](GLenum what) {
                const GLubyte* s = getString(what);
                return s ? QString::fromLatin1(reinterpret_cast<const char*>(s)) : QString();
            };
            // The driver owns the returned text, so it is copied into QStrings while the context
            // still exists.
            vendor = text(GL_VENDOR);
            renderer = text(GL_RENDERER);
            version = text(GL_VERSION);
            context.destroy();
        } catch (...) {
        }
    });
    // The thread writes to this function's locals by reference; they may be read, or go out of
    // scope, only after the join.
    probe.join();
    if (!vendor.isEmpty()) info.GPUVendor = vendor;
    if (!renderer.isEmpty())
        info.GPUModel = QString(renderer).remove(QStringLiteral("(R)")).remove(QStringLiteral("(TM)"));
    // The version is the first word; what the driver appends after a blank is cut, so "4.6 (Core
    // Profile)" becomes "4.6".
    if (!version.isEmpty()) info.GPUOpenGLVersion = version.section(QLatin1Char(' '), 0, 0);
    info.GPUFoundDrivers = TrackingUnknown;
}

} // namespace

void SplitCpuName(const QString& name, QString& vendor, QString& model) {
    QString clean = name;
    for (const char* word : {"(R)", "(TM)", "(r)", "(tm)", "CPU", "Processor"})
        clean.remove(QLatin1String(word));
    // Removing a word from the middle leaves two blanks: "Acme(R) Chip(TM) 5 CPU @ 2GHz" is now
    // "Acme Chip 5  @ 2GHz". Joined to one, it splits into "Acme" and "Chip 5 @ 2GHz".
    clean.replace(QStringLiteral("  "), QStringLiteral(" "));
    clean = clean.trimmed();
    if (clean.isEmpty()) {
        vendor = model = TrackingUnknown;
        return;
    }
    const int blank = int(clean.indexOf(QLatin1Char(' ')));
    // A name of a single word serves as both vendor and model.
    vendor = blank < 0 ? clean : clean.left(blank);
    model = blank < 0 ? clean : clean.mid(blank + 1).trimmed();
}

int32_t WindowsLanguageId(const QString& localeName) {
    struct Entry {
        const char* language;
        int32_t id;
    };
    static const Entry table[] = {
        {"en", 0x0409}, {"ru", 0x0419}, {"uk", 0x0422}, {"be", 0x0423}, {"kk", 0x043F}, {"de", 0x0407},
        {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410}, {"pt", 0x0416}, {"pl", 0x0415}, {"cs", 0x0405},
        {"nl", 0x0413}, {"tr", 0x041F}, {"ja", 0x0411}, {"ko", 0x0412}, {"zh", 0x0804}, {"sv", 0x041D},
        {"fi", 0x040B}, {"da", 0x0406}, {"nb", 0x0414}, {"hu", 0x040E}, {"ro", 0x0418}, {"bg", 0x0402},
        {"el", 0x0408}, {"he", 0x040D}, {"ar", 0x0401}, {"lt", 0x0427}, {"lv", 0x0426}, {"et", 0x0425},
    };
    // The region is ignored: "pt_BR" and "pt-PT" both look up "pt" and give 0x0416.
    const QString language =
        localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    for (const Entry& e : table)
        if (language == QLatin1String(e.language)) return e.id;
    return 0;
}

bool CollectSystemInformation(TSystemInformationTracking& info, const QString& rootFolder) {
    // Starting from a fresh record keeps values of an earlier collection from surviving in fields
    // that a probe leaves alone.
    info = TSystemInformationTracking();
    try {
        collectOs(info, rootFolder);
        collectScreens(info);
        collectCpu(info, rootFolder);
        collectRam(info, rootFolder);
        collectGpu(info);
        info.AntivirusVendor = TrackingUnknown;
        info.AntivirusVendor2 = info.AntivirusVendor;
    } catch (...) {
        // FoundInformation stays false, though fields filled before the exception keep their
        // values.
        return false;
    }
    info.FoundInformation = true;
    return true;
}

QString GetHardID() {
    struct statvfs volume {};
    const QByteArray home = QDir::homePath().toLocal8Bit();
    if (statvfs(home.constData(), &volume) != 0) return {};
    return QString::number(static_cast<unsigned long long>(volume.f_fsid));
}

QString GetMacID(const QString& rootFolder) {
    QDir net(underRoot(rootFolder, QStringLiteral("sys/class/net")));
    // Sorting by name makes the choice repeatable while the set of adapters stays the same.
    for (const QString& adapter : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString dir = net.filePath(adapter);
        // Type 772 is the loopback device.
        if (readText(dir + QStringLiteral("/type")).trimmed() == QLatin1String("772")) continue;
        QString address =
            readText(dir + QStringLiteral("/address")).trimmed().remove(QLatin1Char(':')).toUpper();
        // Twelve digits are a six-byte address; longer or missing addresses and the all-zero one
        // identify nothing here. "00:1a:2b:3c:4d:5e" passes as "001A2B3C4D5E".
        if (address.size() != 12 || address == QLatin1String("000000000000")) continue;
        return address;
    }
    return GetHardID();
}

QString HashMD5Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void TWindowTimesHelper::OpenWindow(const QString& window) {
    mWindows.push_back({window, Now()});
}

int64_t TWindowTimesHelper::CloseWindow(const QString& window) {
    // Searching from the back pairs a closing with the latest opening when the same name is open
    // more than once.
    for (auto it = mWindows.rbegin(); it != mWindows.rend(); ++it) {
        if (it->Window != window) continue;
        // Seconds are cut to whole minutes: 119 seconds count as 1.
        const int64_t minutes = it->StartTime.secsTo(Now()) / 60;
        // A reverse iterator's base() points one element further on, so it is advanced first to
        // make base() name the element found.
        mWindows.erase(std::next(it).base());
        return minutes;
    }
    return 0;
}
