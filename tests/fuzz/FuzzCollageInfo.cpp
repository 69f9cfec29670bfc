// A collage template's own files, as a downloaded or hand-made collage folder
// carries them (first byte picks which): 0, its Info.txt read for the count
// of places the templates page shows; 1, its PreviewNums.dat read for the
// preview pictures. The count is a plain decimal within twice the bound of
// one kind of place; every preview number is a plain decimal that names a
// picture of the previews folder, and a list written back reads the same.
#include "FuzzSupport.h"

#include "ActionsTitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const bool previews = in.Byte() % 2 == 1;
    const QString file = wcfuzz::WriteInput(in.RestBytes(), previews ? QStringLiteral("PreviewNums.dat")
                                                                     : QStringLiteral("Info.txt"));
    const QString folder = QFileInfo(file).absolutePath();
    if (!previews) {
        const QString count = CollagePlacesCount(folder);
        static const QRegularExpression decimal(QStringLiteral("^(0|[1-9][0-9]*)$"));
        if (!decimal.match(count).hasMatch() || count.toInt() > 2 * kMaxCollagePlaces) std::abort();
        return 0;
    }
    const QStringList numbers = ReadPreviewNums(folder);
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,6}$"));
    for (const QString& n : numbers)
        if (!number.match(n).hasMatch()) std::abort();
    if (!WritePreviewNums(folder, numbers) || ReadPreviewNums(folder) != numbers) std::abort();
    return 0;
}
