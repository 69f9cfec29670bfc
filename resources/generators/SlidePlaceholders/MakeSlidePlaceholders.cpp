// Draws the editor's stand-ins for the outgoing and incoming slide of a
// transition slide:
//   MakeSlidePlaceholders FOLDER
// writes A.png (a large "A" on orange) and B.png (a large "B" on blue) into
// FOLDER. The letters are stroked paths, so no font is needed.
#include "GeneratorMain.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

bool Save(const QString& path, const QColor& ground, const QPainterPath& letter) {
    QImage im(256, 256, QImage::Format_RGB32);
    im.fill(ground);
    {
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(letter);
    }
    return wcgen::SaveImage(im, path);
}

// A.png and B.png in Folder (ending in '/').
bool drawPlaceholders(const QString& folder) {
    QPainterPath a;
    a.moveTo(48, 220);
    a.lineTo(128, 36);
    a.lineTo(208, 220);
    a.moveTo(82, 150);
    a.lineTo(174, 150);

    QPainterPath b;
    b.moveTo(70, 36);
    b.lineTo(70, 220);
    b.moveTo(70, 36);
    b.lineTo(140, 36);
    b.arcTo(QRectF(100, 36, 84, 88), 90, -180);
    b.lineTo(70, 124);
    b.moveTo(70, 124);
    b.lineTo(150, 124);
    b.arcTo(QRectF(104, 124, 96, 96), 90, -180);
    b.lineTo(70, 220);

    const bool ok = Save(folder + QStringLiteral("A.png"), QColor(230, 110, 20), a) &&
                    Save(folder + QStringLiteral("B.png"), QColor(30, 80, 200), b);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeSlidePlaceholders", "FOLDER", 1, [](const QStringList& Args) {
        return drawPlaceholders(Args[0] + QLatin1Char('/')) ? 0 : 1;
    });
}
