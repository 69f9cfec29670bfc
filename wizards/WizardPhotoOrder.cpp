/*
 * Compares paths by file name, parses size texts and classifies a set of thumbnails by shape; the
 * functions share no state.
 */
#include "WizardPhotoOrder.h"

#include "VeyFilesUtils.h"

#include <QFileInfo>

int WizardCompareFileNames(const QString& PathA, const QString& PathB) {
    return CompareNatural(QFileInfo(PathA).fileName(), QFileInfo(PathB).fileName());
}

qint64 WizardFileSizeOf(const QString& Text) {
    bool ok = false;
    const qint64 v = Text.toLongLong(&ok);
    return ok ? v : 0;
}

QString WizardContentTypeValue(const std::vector<QSize>& Thumbnails) {
    if (Thumbnails.size() < 7) return {};
    int n = 0, v = 0, h = 0;
    for (const QSize& s : Thumbnails) {
        if (s.width() <= 0 || s.height() <= 0) continue;
        ++n;
        // Nearly square counts as vertical: 105 x 100 is vertical, 110 x 100 horizontal.
        if (s.height() * 1.08 >= s.width())
            ++v;
        else
            ++h;
    }
    if (n < 7) return {};
    const double hs = double(h) / n, vs = double(v) / n;
    // Stricter shares are tested first: 9 of 10 horizontal gives "Horiz90", 8 gives "Horiz70", 5
    // gives "Both".
    if (hs >= 0.9) return QStringLiteral("Horiz90");
    if (hs >= 0.7) return QStringLiteral("Horiz70");
    if (vs >= 0.9) return QStringLiteral("Vert90");
    if (vs >= 0.7) return QStringLiteral("Vert70");
    return QStringLiteral("Both");
}
