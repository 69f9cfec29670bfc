// Draws the travel map's and the pan-and-zoom editor's content into the
// program folder given as the only argument:
// Resources/Marker3.png                  the frame handles of the pan-and-zoom editor
// Resources/PanZoomPresets/Horz|Vert/    PresetN.dat (a project-file container
//     with the two frames as fractions) and PresetN.png (the frames drawn)
// Resources/MapAnimPath/Maps/            drawn maps with a Names.dat
// Resources/MapAnimPath/Markers/         Default.png, 2..12.png, each with the
//     offset file naming the pixel that sits on the stop
// Resources/MapAnimPath/Textures/1..3/   the route pictures of the three slots
// Resources/MapAnimPath/Presets/         route styles: a thumbnail and a .dat
//     of three lines (UTF-16 with its mark)
// Resources/Cursors/HandOpen.cur, HandClose.cur
// Everything is drawn here; nothing it makes is committed.
#include "GeneratorMain.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cmath>

namespace {

QString gRoot;

void save(const QImage& Image, const QString& Relative) {
    wcgen::SaveImage(Image, gRoot + Relative, nullptr, 92);
}

void saveBytes(const QByteArray& Bytes, const QString& Relative) {
    wcgen::SaveBytes(Bytes, gRoot + Relative);
}

QImage canvas(int W, int H, const QColor& Fill) {
    QImage im(W, H, QImage::Format_ARGB32);
    im.fill(Fill);
    return im;
}

// ---- pan-and-zoom -------------------------------------------------------------------------

void drawHandle() {
    QImage im = canvas(12, 12, Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x72, 0x18), 1.5));
    p.setBrush(QColor(0x5E, 0xE0, 0x30));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    p.end();
    save(im, QStringLiteral("Resources/Marker3.png"));
}

struct Frames {
    QRectF Start, End; // fractions of the photo
};

void drawPreset(const QString& Folder, int N, const Frames& F, bool Vertical) {
    const QString base = QStringLiteral("Resources/PanZoomPresets/%1/Preset%2").arg(Folder).arg(N);
    {
        const QString path = gRoot + base + QStringLiteral(".dat");
        QDir().mkpath(QFileInfo(path).path());
        try {
            TProjectFile file;
            file.SetFileName(path);
            file.OpenFile(false);
            TElementDocXML* root = file.AddElementXML(QStringLiteral("PanZoomPreset"));
            auto write = [&](const char* Name, double V) {
                file.WriteDouble(root, QLatin1String(Name), float(V));
            };
            write("R1L", F.Start.left()), write("R1T", F.Start.top()), write("R1R", F.Start.right());
            write("R1B", F.Start.bottom()), write("R2L", F.End.left()), write("R2T", F.End.top());
            write("R2R", F.End.right()), write("R2B", F.End.bottom());
            file.FlushXML();
        } catch (...) {
            wcgen::Fail(QStringLiteral("cannot write ") + path);
        }
    }
    // The thumbnail: a photo-like gradient with the two frames and an arrow.
    const int w = 120, h = Vertical ? 120 : 100;
    QImage im = canvas(w, h, QColor(0x40, 0x60, 0x80));
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x7A, 0xB8, 0xE8));
    sky.setColorAt(1, QColor(0x3C, 0x7A, 0x3C));
    p.fillRect(im.rect(), sky);
    auto px = [&](const QRectF& r) {
        return QRectF(r.left() * w, r.top() * h, r.width() * w, r.height() * h);
    };
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::DashLine));
    p.drawRect(px(F.Start));
    p.setPen(QPen(QColor(0x5E, 0xE0, 0x30), 2));
    p.drawRect(px(F.End));
    p.drawLine(px(F.Start).center(), px(F.End).center());
    p.end();
    save(im, base + QStringLiteral(".png"));
}

void drawPanZoomPresets() {
    // Horizontal photos: zoom in, zoom out, and two pans whose frames are
    // kept as stored (Preset3 and Preset4).
    drawPreset(QStringLiteral("Horz"), 1, {QRectF(0, 0, 1, 1), QRectF(0.25, 0.25, 0.5, 0.5)}, false);
    drawPreset(QStringLiteral("Horz"), 2, {QRectF(0.25, 0.25, 0.5, 0.5), QRectF(0, 0, 1, 1)}, false);
    drawPreset(QStringLiteral("Horz"), 3, {QRectF(0, 0.1, 0.6, 0.8), QRectF(0.4, 0.1, 0.6, 0.8)}, false);
    drawPreset(QStringLiteral("Horz"), 4, {QRectF(0.4, 0.1, 0.6, 0.8), QRectF(0, 0.1, 0.6, 0.8)}, false);
    // Portrait photos: top to bottom, bottom to top, zoom in.
    drawPreset(QStringLiteral("Vert"), 1, {QRectF(0, 0, 1, 0.5), QRectF(0, 0.5, 1, 0.5)}, true);
    drawPreset(QStringLiteral("Vert"), 2, {QRectF(0, 0.5, 1, 0.5), QRectF(0, 0, 1, 0.5)}, true);
    drawPreset(QStringLiteral("Vert"), 3, {QRectF(0, 0.2, 1, 0.6), QRectF(0.25, 0.35, 0.5, 0.3)}, true);
}

// ---- travel map ---------------------------------------------------------------------------

QImage drawMap(int Kind) {
    const int w = 1600, h = 900;
    QImage im = canvas(w, h, QColor(0x9C, 0xC8, 0xE8));
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor land[3] = {QColor(0xE8, 0xDC, 0xB0), QColor(0xC8, 0xE0, 0xA8), QColor(0xF0, 0xE4, 0xC8)};
    p.setPen(QPen(QColor(0x80, 0x70, 0x50), 3));
    p.setBrush(land[Kind % 3]);
    for (int c = 0; c < 4; ++c) {
        QPainterPath coast;
        const double cx = 250 + c * 370 + Kind * 40, cy = 300 + (c % 2) * 280,
                     r = 180 + 30 * ((c + Kind) % 3);
        for (int i = 0; i <= 24; ++i) {
            const double a = i * M_PI / 12, k = r * (0.8 + 0.2 * std::sin(a * (3 + Kind) + c));
            const QPointF pt(cx + k * std::cos(a) * 1.3, cy + k * std::sin(a));
            i == 0 ? coast.moveTo(pt) : coast.lineTo(pt);
        }
        p.drawPath(coast);
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    for (int x = 0; x < w; x += 100)
        p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 100)
        p.drawLine(0, y, w, y);
    p.end();
    return im;
}

void drawMaps() {
    const char* names[3] = {"Islands", "Coast", "Lakes"};
    for (int i = 0; i < 3; ++i)
        save(drawMap(i), QStringLiteral("Resources/MapAnimPath/Maps/%1.jpg").arg(QLatin1String(names[i])));
    // A section for every interface language, named as its language file.
    const char* captions[][4] = {
        {"English", "Islands", "Coast", "Lakes"}, {"Russian", "Острова", "Побережье", "Озёра"},
        {"French", "Îles", "Côte", "Lacs"},       {"German", "Inseln", "Küste", "Seen"},
        {"Italian", "Isole", "Costa", "Laghi"},   {"Polish", "Wyspy", "Wybrzeże", "Jeziora"},
        {"Spanish", "Islas", "Costa", "Lagos"},   {"Czech", "Ostrovy", "Pobřeží", "Jezera"},
        {"Dutch", "Eilanden", "Kust", "Meren"},   {"Portuguese", "Ilhas", "Costa", "Lagos"},
    };
    QString text;
    for (const auto& language : captions) {
        text += QStringLiteral("[%1]\r\n").arg(QString::fromUtf8(language[0]));
        for (int i = 0; i < 3; ++i)
            text +=
                QStringLiteral("%1=%2\r\n").arg(QLatin1String(names[i]), QString::fromUtf8(language[i + 1]));
    }
    saveBytes(QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
              QStringLiteral("Resources/MapAnimPath/Maps/Names.dat"));
}

// A pin: a round head over a point at the bottom centre (the offset).
void drawMarkers() {
    const QColor colours[12] = {QColor(0xE0, 0x30, 0x30), QColor(0x30, 0x80, 0xE0), QColor(0x30, 0xB0, 0x40),
                                QColor(0xF0, 0xA0, 0x20), QColor(0x90, 0x40, 0xC0), QColor(0x20, 0xB0, 0xB0),
                                QColor(0xE0, 0x60, 0xA0), QColor(0x60, 0x60, 0x60), QColor(0xA0, 0x70, 0x30),
                                QColor(0x20, 0x40, 0x90), QColor(0xC0, 0xC0, 0x20), QColor(0x10, 0x10, 0x10)};
    for (int n = 1; n <= 12; ++n) {
        QImage im = canvas(64, 64, Qt::transparent);
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pin;
        pin.moveTo(32, 63);
        pin.cubicTo(20, 44, 10, 34, 10, 22);
        pin.arcTo(QRectF(10, 0, 44, 44), 180, -180);
        pin.cubicTo(54, 34, 44, 44, 32, 63);
        p.setPen(QPen(colours[n - 1].darker(150), 2));
        p.setBrush(colours[n - 1]);
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        if (n % 3 == 0)
            p.drawRect(QRectF(24, 14, 16, 16));
        else
            p.drawEllipse(QRectF(24, 14, 16, 16));
        p.end();
        const QString name = n == 1 ? QStringLiteral("Default") : QString::number(n);
        save(im, QStringLiteral("Resources/MapAnimPath/Markers/%1.png").arg(name));
        saveBytes("OffsetX=32\r\nOffsetY=63\r\n",
                  QStringLiteral("Resources/MapAnimPath/Markers/%1.dat").arg(name));
    }
}

// The route's three pictures, as the route layer lays them along its path:
// slot 1 the tail at the start, slot 2 the body repeated along the line,
// slot 3 the head that travels at the front. Along the path is the picture's
// x axis, so the vehicle faces right.
QImage routePicture(int Slot, int N) {
    if (Slot == 3) {
        // A vehicle seen from above: body and wings or wheels.
        QImage im = canvas(64, 64, Qt::transparent);
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(N == 1 ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xD0, 0x30, 0x30));
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        if (N == 1) {
            p.drawRoundedRect(QRectF(6, 26, 52, 12), 6, 6);
            p.drawPolygon(QPolygonF({{42, 32}, {28, 4}, {28, 60}}));
            p.drawPolygon(QPolygonF({{14, 32}, {6, 20}, {6, 44}}));
        } else {
            p.drawRoundedRect(QRectF(10, 16, 44, 32), 6, 6);
            p.setBrush(QColor(0x90, 0xC8, 0xF0));
            p.drawRect(QRectF(38, 20, 8, 24)); // the windscreen, at the front
        }
        return im;
    }
    // Slot 2: the route's line pattern; slot 1: the dot at the route's start.
    QImage im = canvas(Slot == 2 ? 64 : 32, Slot == 2 ? 16 : 32, Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = N == 1 ? QColor(0xE0, 0x30, 0x30) : QColor(0x20, 0x60, 0xD0);
    if (Slot == 2) {
        p.fillRect(QRectF(0, 4, N == 1 ? 64 : 40, 8), c);
    } else {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(8, 8, 16, 16));
    }
    return im;
}

void drawRouteStyles() {
    const char* names[2][3] = {{"RedDot.png", "Red.png", "Plane.png"},
                               {"BlueDot.png", "Blue.png", "Car.png"}};
    for (int n = 1; n <= 2; ++n)
        for (int slot = 1; slot <= 3; ++slot)
            save(routePicture(slot, n), QStringLiteral("Resources/MapAnimPath/Textures/%1/%2")
                                            .arg(slot)
                                            .arg(QLatin1String(names[n - 1][slot - 1])));
    for (int n = 1; n <= 2; ++n) {
        QImage im = canvas(230, 80, QColor(0xF4, 0xF0, 0xE4));
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = n == 1 ? QColor(0xE0, 0x30, 0x30) : QColor(0x20, 0x60, 0xD0);
        p.setPen(QPen(c, 5, n == 1 ? Qt::SolidLine : Qt::DashLine, Qt::RoundCap));
        QPainterPath route(QPointF(16, 60));
        route.cubicTo(70, 0, 150, 90, 200, 24);
        p.drawPath(route);
        p.drawImage(QRectF(180, 6, 36, 36), routePicture(3, n));
        p.end();
        const QString base = QStringLiteral("Resources/MapAnimPath/Presets/Style%1").arg(n);
        save(im, base + QStringLiteral(".png"));
        QString lines;
        for (int slot = 1; slot <= 3; ++slot)
            lines += QStringLiteral("%1\\%2").arg(slot).arg(QLatin1String(names[n - 1][slot - 1])) +
                     (slot < 3 ? QStringLiteral("\r\n") : QString());
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2);
        saveBytes(bytes, base + QStringLiteral(".dat"));
    }
}

// ---- cursors ------------------------------------------------------------------------------

// A 32 x 32 cursor file: one 32-bit picture with its hot spot at the centre.
QByteArray cursorFile(const QImage& Picture) {
    const QImage im = Picture.convertToFormat(QImage::Format_ARGB32);
    const int side = 32;
    QByteArray dib;
    auto le32 = [](QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto le16 = [](QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    le32(dib, 40), le32(dib, side), le32(dib, side * 2), le16(dib, 1), le16(dib, 32), le32(dib, 0);
    le32(dib, side * side * 4 + side * 4), le32(dib, 0), le32(dib, 0), le32(dib, 0), le32(dib, 0);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x)
            le32(dib, im.pixel(x, y));
    dib.append(QByteArray(side * 4, '\0')); // the AND mask: every pixel from the colour picture
    QByteArray file;
    le16(file, 0), le16(file, 2), le16(file, 1);
    file.append(char(side)), file.append(char(side)), file.append(char(0)), file.append(char(0));
    le16(file, side / 2), le16(file, side / 2), le32(file, quint32(dib.size())), le32(file, 22);
    return file + dib;
}

QImage hand(bool Closed) {
    QImage im = canvas(32, 32, Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 14, 16, 14), 4, 4);
    for (int f = 0; f < 4; ++f)
        p.drawRoundedRect(QRectF(8 + f * 4, Closed ? 10 : 4, 4, Closed ? 8 : 14), 2, 2);
    if (!Closed) p.drawRoundedRect(QRectF(3, 14, 6, 4), 2, 2);
    return im;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(
        argc, argv, "MakeTravelMapContent", "<program folder>", 1, [](const QStringList& Args) {
            gRoot = wcgen::FolderArgument(Args[0]);
            TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
            drawHandle();
            drawPanZoomPresets();
            drawMaps();
            drawMarkers();
            drawRouteStyles();
            saveBytes(cursorFile(hand(false)), QStringLiteral("Resources/Cursors/HandOpen.cur"));
            saveBytes(cursorFile(hand(true)), QStringLiteral("Resources/Cursors/HandClose.cur"));
            return 0;
        });
}
