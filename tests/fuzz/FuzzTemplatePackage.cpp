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

int countFiles(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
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
    // Outside the target only the package itself.
    if (countFiles(root) - countFiles(target) != 1) std::abort();
    if (!ok && countFiles(target) != 0) std::abort();
    return 0;
}
