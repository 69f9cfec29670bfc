// Draws the sample photographs of the program folder:
//   MakeSamplePictures RESOURCES_FOLDER
// Previews/1.jpg .. 12.jpg   scenes the effects are previewed on: landscapes,
//                            city lights, flowers, and portrait-shaped scenes
//                            of both orientations;
// Effects.jpg                the default picture of an effect's preview;
// gray_image_pictavio_pro.jpg  the grey photo place that templates name.
// Every scene is drawn from a fixed seed, so a build always makes the same
// pictures.
#include "GeneratorMain.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <functional>

namespace {

// The format is fixed to JPG whatever the path says, so callers must pass a .jpg name.
void save(const QImage& image, const QString& path) {
    wcgen::SaveImage(image, path, "JPG", 90);
}

// Sets up what all scenes share, a black picture, an antialiasing painter and a seeded generator,
// then lets draw paint on it. Areas that draw leaves out stay black.
QImage canvas(int w, int h, const std::function<void(QPainter&, QRandomGenerator&, QSizeF)>& draw,
              quint32 seed) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A scene takes its numbers from this one sequence as it goes, so an added or removed random
    // call changes everything drawn after it in that picture. Other pictures are unaffected, as
    // each has its own generator.
    QRandomGenerator random(seed);
    draw(p, random, QSizeF(w, h));
    return image;
}

// Fills only the part above horizon, a fraction of the height, plus one pixel for rounding. The
// caller has to cover the rest.
void sky(QPainter& p, QSizeF s, QColor top, QColor bottom, double horizon) {
    QLinearGradient g(0, 0, 0, s.height() * horizon);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(0, 0, s.width(), s.height() * horizon + 1), g);
}

// Hills as a smooth band of random heights.
void hills(QPainter& p, QRandomGenerator& r, QSizeF s, double level, double amplitude, QColor color) {
    // The outline starts and ends at the bottom corners, so a band fills everything below its
    // crest and hides what was painted there earlier.
    QPainterPath path(QPointF(0, s.height()));
    const int n = 6;
    double y = s.height() * level;
    path.lineTo(0, y);
    for (int i = 1; i <= n; ++i) {
        const double x = s.width() * i / n;
        // amplitude is the full swing around level, both as fractions of the height. Level 0.5
        // with amplitude 0.15 gives crests between 0.425 and 0.575.
        const double ny = s.height() * (level + (r.generateDouble() - 0.5) * amplitude);
        // The control points sit 40% and 60% along the step, level with the start and the end
        // point. The curve is therefore horizontal at every joint, and the pieces meet without a
        // kink.
        path.cubicTo(x - s.width() / n * 0.6, y, x - s.width() / n * 0.4, ny, x, ny);
        y = ny;
    }
    path.lineTo(s.width(), s.height());
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

void sun(QPainter& p, QPointF c, double radius, QColor color) {
    QRadialGradient g(c, radius * 3);
    g.setColorAt(0, color);
    // The halo is three radii wide, so this stop lies at 0.9 of the radius, just inside the solid
    // disc drawn last. Outside the disc only the faint part of the fade shows.
    g.setColorAt(0.3, QColor(color.red(), color.green(), color.blue(), 120));
    g.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius * 3, radius * 3);
    p.setBrush(color.lighter(120));
    p.drawEllipse(c, radius, radius);
}

void landscape(QPainter& p, QRandomGenerator& r, QSizeF s, QColor skyTop, QColor skyBottom, QColor sunColor,
               std::initializer_list<QColor> layers) {
    sky(p, s, skyTop, skyBottom, 0.7);
    sun(p, QPointF(s.width() * (0.2 + 0.6 * r.generateDouble()), s.height() * 0.3), s.height() * 0.05,
        sunColor);
    // Layers go from far to near, each starting 0.13 lower: 0.5, 0.63, 0.76 for three colours. The
    // first one's lowest crest is 0.575, well above the sky's end at 0.7, so no black gap can show
    // between them. A change to these numbers has to keep that overlap.
    double level = 0.5;
    for (const QColor& c : layers) {
        hills(p, r, s, level, 0.15, c);
        level += 0.13;
    }
}

void cityLights(QPainter& p, QRandomGenerator& r, QSizeF s) {
    sky(p, s, QColor(10, 12, 40), QColor(60, 40, 90), 1.0);
    // Buildings with lit windows, then out-of-focus lights in front.
    double x = 0;
    // Buildings are 5% to 12% of the width with a gap of 2 pixels. The last one may run past the
    // right edge and is simply cut off.
    while (x < s.width()) {
        const double w = s.width() * (0.05 + 0.07 * r.generateDouble());
        const double h = s.height() * (0.3 + 0.45 * r.generateDouble());
        const QRectF b(x, s.height() - h, w, h);
        p.fillRect(b, QColor(20, 22, 35));
        // Walks a grid of window places, 14 pixels down and 11 across, and lights about one in
        // three. The margins keep the windows off the walls' edges.
        for (double wy = b.top() + 8; wy < b.bottom() - 8; wy += 14)
            for (double wx = b.left() + 5; wx < b.right() - 8; wx += 11)
                if (r.bounded(3) == 0) p.fillRect(QRectF(wx, wy, 5, 7), QColor(255, 210, 120));
        x += w + 2;
    }
    for (int i = 0; i < 40; ++i) {
        const QPointF c(s.width() * r.generateDouble(), s.height() * (0.6 + 0.4 * r.generateDouble()));
        const double radius = s.height() * (0.01 + 0.04 * r.generateDouble());
        // Hues 0 to 59 run from red to yellow. The low alpha lets overlapping lights build up
        // instead of hiding each other.
        const QColor color = QColor::fromHsv(int(r.bounded(60)), 200, 255, 90);
        QRadialGradient g(c, radius);
        g.setColorAt(0, color);
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, radius, radius);
    }
}

void flower(QPainter& p, QPointF c, double radius, QColor petal, int petals, double turn) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < petals; ++i) {
        // The save and restore keep each petal's shift and turn from adding to the next one's, and
        // put the painter back in picture coordinates for the centre disc below.
        p.save();
        p.translate(c);
        // 360.0 makes the division a floating-point one, so seven petals are spaced evenly too.
        // Five petals stand 72 degrees apart.
        p.rotate(turn + 360.0 * i / petals);
        // The gradient runs along the turned petal, dark at the flower's centre and light at the
        // tip.
        QLinearGradient g(0, 0, radius, 0);
        g.setColorAt(0, petal.darker(130));
        g.setColorAt(1, petal.lighter(115));
        p.setBrush(g);
        p.drawEllipse(QRectF(0, -radius * 0.22, radius, radius * 0.44));
        p.restore();
    }
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(c, radius * 0.22, radius * 0.22);
}

void flowers(QPainter& p, QRandomGenerator& r, QSizeF s, QColor ground, QColor petal) {
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, ground.lighter(150));
    g.setColorAt(1, ground);
    p.fillRect(QRectF(QPointF(0, 0), s), g);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(s.width() * r.generateDouble(), s.height() * r.generateDouble());
        // Measured on the shorter side, so flowers keep sensible sizes in upright and wide
        // pictures alike.
        const double radius = std::min(s.width(), s.height()) * (0.06 + 0.12 * r.generateDouble());
        // Only the hue of petal counts; saturation and brightness are fixed. The shift of 0 to 39
        // can pass the end of the colour circle, hence the remainder: a hue of 344 plus 39 becomes
        // 23.
        flower(p, c, radius, QColor::fromHsv((petal.hue() + int(r.bounded(40))) % 360, 170, 240),
               5 + int(r.bounded(4)), r.generateDouble() * 90);
    }
}

// A tall scene: a lighthouse on a cliff, or a tree, under a sky.
void tallScene(QPainter& p, QRandomGenerator& r, QSizeF s, bool lighthouse) {
    sky(p, s, lighthouse ? QColor(60, 120, 200) : QColor(250, 170, 110),
        lighthouse ? QColor(190, 220, 245) : QColor(255, 230, 170), 0.75);
    // The crest stays between 0.695 and 0.745 of the height, just above the sky's lower end at
    // 0.75, so no black strip is left between them.
    hills(p, r, s, 0.72, 0.05, lighthouse ? QColor(80, 90, 70) : QColor(70, 110, 50));
    p.setPen(Qt::NoPen);
    if (lighthouse) {
        // The foot is at 0.75 of the height, below the lowest possible crest, so the tower always
        // stands on the hill. It rises to 0.3 and narrows by 15% of its width on each side.
        const double w = s.width() * 0.14, h = s.height() * 0.45, x = s.width() * 0.55;
        const QPointF tower[] = {{x, s.height() * 0.75},
                                 {x + w * 0.15, s.height() * 0.75 - h},
                                 {x + w * 0.85, s.height() * 0.75 - h},
                                 {x + w, s.height() * 0.75}};
        p.setBrush(QColor(240, 240, 235));
        p.drawPolygon(tower, 4);
        p.setBrush(QColor(200, 40, 40));
        // Three bands, at a quarter, half and three quarters of the tower's height.
        for (int band = 1; band < 4; ++band)
            p.drawRect(QRectF(x + w * 0.1, s.height() * 0.75 - h * band / 4.0, w * 0.8, h * 0.06));
        // The lamp reuses the sun with its halo, placed just above the tower's top.
        sun(p, QPointF(x + w / 2, s.height() * 0.75 - h - w * 0.2), w * 0.12, QColor(255, 240, 150));
    } else {
        const double x = s.width() * 0.5;
        p.setBrush(QColor(90, 60, 40));
        p.drawRect(QRectF(x - s.width() * 0.03, s.height() * 0.45, s.width() * 0.06, s.height() * 0.3));
        // The crown is drawn after the trunk, whose top is at 0.45 of the height, so the nine
        // overlapping ellipses, centred between 0.25 and 0.45, can hide where it ends.
        for (int i = 0; i < 9; ++i) {
            const QPointF c(x + (r.generateDouble() - 0.5) * s.width() * 0.4,
                            s.height() * (0.25 + r.generateDouble() * 0.2));
            p.setBrush(QColor::fromHsv(90 + int(r.bounded(40)), 160, 110 + int(r.bounded(60))));
            p.drawEllipse(c, s.width() * 0.16, s.width() * 0.14);
        }
    }
}

} // namespace

namespace {

// The pictures under Root, the resources folder ending in '/'.
void drawSamplePictures(const QString& root) {
    using Draw = std::function<void(QPainter&, QRandomGenerator&, QSizeF)>;
    // The position in this table gives both the file name and the seed: entry 3 becomes
    // Previews/3.jpg, drawn with seed 3. Moving an entry renames its picture and also changes its
    // random details. MakePhotoPresets uses Previews/1.jpg as its sample, so the first entry also
    // decides how the preset thumbnails look.
    const struct {
        int w, h;
        Draw draw;
    } previews[] = {
        {1280, 853,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             landscape(p, r, s, QColor(90, 150, 220), QColor(200, 225, 245), QColor(255, 250, 220),
                       {QColor(110, 150, 90), QColor(80, 125, 60), QColor(55, 95, 45)});
         }},
        {1280, 720,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             landscape(p, r, s, QColor(250, 120, 70), QColor(255, 210, 140), QColor(255, 230, 120),
                       {QColor(120, 70, 90), QColor(80, 50, 70), QColor(45, 30, 45)});
         }},
        {1280, 720, [](QPainter& p, QRandomGenerator& r, QSizeF s) { cityLights(p, r, s); }},
        {1200, 900,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             flowers(p, r, s, QColor(40, 90, 40), QColor(230, 80, 120));
         }},
        {720, 1080, [](QPainter& p, QRandomGenerator& r, QSizeF s) { tallScene(p, r, s, true); }},
        {900, 1200, [](QPainter& p, QRandomGenerator& r, QSizeF s) { tallScene(p, r, s, false); }},
        {1280, 853,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             landscape(p, r, s, QColor(40, 60, 120), QColor(150, 160, 210), QColor(240, 240, 255),
                       {QColor(200, 210, 230), QColor(160, 175, 200), QColor(120, 135, 160)});
         }},
        {1080, 1080,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             flowers(p, r, s, QColor(30, 60, 90), QColor(250, 200, 60));
         }},
        {1280, 720,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             cityLights(p, r, s);
             // A translucent strip over the bottom 15%, through which the city and its lights
             // still show faintly.
             p.fillRect(QRectF(0, s.height() * 0.85, s.width(), s.height() * 0.15), QColor(20, 30, 60, 200));
         }},
        {800, 1200,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             flowers(p, r, s, QColor(60, 100, 50), QColor(180, 90, 220));
         }},
        {1200, 800, [](QPainter& p, QRandomGenerator& r, QSizeF s) { tallScene(p, r, s, true); }},
        {1280, 960,
         [](QPainter& p, QRandomGenerator& r, QSizeF s) {
             landscape(p, r, s, QColor(120, 180, 230), QColor(230, 240, 250), QColor(255, 255, 230),
                       {QColor(210, 190, 120), QColor(180, 150, 90), QColor(140, 110, 70)});
         }},
    };
    int n = 0;
    for (const auto& preview : previews) {
        ++n;
        save(canvas(preview.w, preview.h, preview.draw, quint32(n)),
             root + QStringLiteral("Previews/%1.jpg").arg(n));
    }
    // Seed 100 lies outside the 1 to 12 used by the previews, so this landscape does not repeat
    // the hills of one of them.
    save(canvas(
             1280, 720,
             [](QPainter& p, QRandomGenerator& r, QSizeF s) {
                 landscape(p, r, s, QColor(70, 130, 210), QColor(190, 220, 245), QColor(255, 245, 200),
                           {QColor(100, 150, 80), QColor(70, 120, 60), QColor(50, 90, 40)});
             },
             100),
         root + QStringLiteral("Effects.jpg"));
    // Needs neither painter nor seed: the fill sets every pixel to the same middle grey.
    QImage gray(800, 600, QImage::Format_RGB32);
    gray.fill(QColor(128, 128, 128));
    save(gray, root + QStringLiteral("gray_image_pictavio_pro.jpg"));
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeSamplePictures", "RESOURCES_FOLDER", 1,
                               [](const QStringList& Args) {
                                   const QString root = Args[0] + QLatin1Char('/');
                                   // Only Previews needs its own folder, as the other two pictures
                                   // go straight into root. On failure the generator returns 1
                                   // before drawing anything.
                                   if (!wcgen::MakeFolder(root + QStringLiteral("Previews"))) return 1;
                                   drawSamplePictures(root);
                                   return 0;
                               });
}
