// The settings file: the bytes become the user's settings file; every key is
// walked and every value read by its type, then one value is written, which
// reads the file again and merges the change into it.
#include "FuzzSupport.h"

#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxKeys = 500;

void walk(const QString& key, int depth, int& keys) {
    if (depth > 64 || ++keys > kMaxKeys) return;
    TRegistry reg;
    if (!reg.OpenKey(key, false)) return;
    for (const QString& name : reg.GetValueNames()) {
        try {
            switch (reg.GetDataType(name)) {
            case TRegDataType::rdString:
                (void)reg.ReadString(name);
                break;
            case TRegDataType::rdInteger:
                (void)reg.ReadInteger(name);
                (void)reg.ReadBool(name);
                break;
            case TRegDataType::rdBinary:
                (void)reg.ReadBinaryData(name);
                (void)reg.ReadFloat(name);
                (void)reg.ReadDateTime(name);
                break;
            case TRegDataType::rdUnknown:
                break;
            }
        } catch (const ERegistryException&) {
            // a binary value of another length than a double's is refused so
        }
    }
    for (const QString& sub : reg.GetKeyNames())
        walk(key + QLatin1Char('\\') + sub, depth + 1, keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString store = TRegistry::StoreFileName();
    const QString folder = QFileInfo(store).absolutePath();
    QDir(folder).removeRecursively(); // damaged files set aside by earlier inputs
    QDir().mkpath(folder);
    {
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    int keys = 0;
    walk(QStringLiteral("\\"), 0, keys);
    try {
        TRegistry reg;
        if (reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\PictavioPRO"), true))
            reg.WriteString(QStringLiteral("Fuzz"), QStringLiteral("value"));
    } catch (const ERegistryException&) {
    }
    return 0;
}
