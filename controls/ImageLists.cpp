#include "ImageLists.h"

#include "ControlArt.h"
#include "TBitmap32.h"
#include "TBitmap32List.h"
#include "VeyLog.h"

#include <QMutex>
#include <QPainter>
#include <QRect>
#include <QSet>

namespace {

// The pictures each list holds: a slot beyond the last is empty.
constexpr int kTimeLineBitmapsCount = 43;

QMutex gListLock;

} // namespace

const char* ImageListName(TImageList List) {
    switch (List) {
    case TImageList::AlphaImageList16x16:
        return "AlphaImageList16x16";
    case TImageList::AlphaImageList24x24:
        return "AlphaImageList24x24";
    case TImageList::TimeLineBitmaps32:
        return "TimeLineBitmaps32";
    case TImageList::ImageListLayerIcons:
        return "ImageListLayerIcons";
    }
    return "";
}

QImage ImageListPicture(TImageList List, int Index) {
    const QString name = QStringLiteral("%1.%2").arg(QLatin1String(ImageListName(List))).arg(Index);
    // Decoded once by the control pictures' own cache, which lets go of the
    // editor's icons when it closes: a cache of its own here would keep
    // them for the rest of the run.
    const QImage picture = Index < 0 ? QImage() : ControlArt(name);
    if (picture.isNull()) {
        static QSet<QString> logged;
        const QMutexLocker lock(&gListLock);
        if (!logged.contains(name) && AppLog) AppLog->LogW(QStringLiteral("Missing list picture ") + name);
        logged.insert(name);
    }
    return picture; // a folder repaired later is read then
}

void DrawImageListPicture(QPainter& Painter, TImageList List, int Index, const QRect& Box) {
    const QImage picture = ImageListPicture(List, Index);
    if (picture.isNull()) return;
    const QSize s = picture.size().boundedTo(Box.size());
    Painter.drawImage(QRect(Box.left() + (Box.width() - s.width()) / 2,
                            Box.top() + (Box.height() - s.height()) / 2, s.width(), s.height()),
                      picture);
}

TBitmap32List& TimeLineBitmaps32() {
    static TBitmap32List list;
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (int i = 0; i < kTimeLineBitmapsCount; ++i) {
            TBitmap32* b = list.Add();
            const QImage picture = i >= 41 ? ImageListPicture(TImageList::TimeLineBitmaps32, i) : QImage();
            if (!picture.isNull()) b->LoadFromImage(picture);
        }
    }
    return list;
}
