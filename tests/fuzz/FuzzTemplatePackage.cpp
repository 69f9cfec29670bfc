// A downloaded show-template package, unpacked into a folder of its own:
// whatever the bytes, nothing may appear outside that folder, and a refused
// package leaves the folder as it was.
#include "FuzzSupport.h"

#include "VeyTemplatesUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdlib>

namespace {

// Files and folders alike: a folder costs the disk as much as an empty file.
int countEntries(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::ClearScratch();
    const QString root = wcfuzz::Home() + QStringLiteral("package/");
    QDir(root).removeRecursively();
    const QString target = root + QStringLiteral("Shows/Cat/Template/");
    QDir().mkpath(target);
    const QString package = root + QStringLiteral("p.pkg");
    {
        QFile f(package);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    // A small cap keeps a run short; the check is the same.
    const bool ok = UnpackTemplatePackage(package, target, &error, int64_t(1) << 22);
    if (ok != error.isEmpty()) std::abort();
    WaitForTemplateCleanup();
    // Outside the target only the package and the folders above the target.
    if (countEntries(root) - countEntries(target) != 4) std::abort();
    if (!ok && countEntries(target) != 0) std::abort();
    // Files and folders together within the entry budget.
    if (countEntries(target) > kTemplatePackageMaxEntries) std::abort();
    return 0;
}
