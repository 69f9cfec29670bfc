// Makes the content shipped for the photo effects and frames:
//   MakeEffectResources RESOURCES_FOLDER
// writes Vignette/0-2.jpg, OldPhoto/0-5.jpg and the frame presets under
// Frames/Category01 and Frames/Category02 of the given Resources folder.
// The results are committed under resources/Resources/; run again after
// changing a look.
#include "TBitmap32.h"
#include "VeyFrameCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Paints masks and frame tiles in memory with QPainter and writes them below the folder named on
// the command line. vignette and oldPhoto each turn a number into a picture of this size, which
// main saves as a JPEG. Frame tiles are painted by small functions passed to tile, collected in a
// table of Preset entries, and handed one entry at a time to writePreset, which fills a
// TFrameCreator and lets it save the preset. A single ok flag runs through main: after the first
// failure nothing more is written and the exit code is 1.
constexpr int kMaskW = 640, kMaskH = 480;

// QImage::save creates no folders, so the target's folder must exist beforehand; a failure comes
// back as false.
bool saveJpeg(const QImage& image, const QString& path) {
    return image.save(path, "JPG", 92);
}

// Vignette masks: white where the picture stays, black where it darkens.
QImage vignette(int kind) {
    // Kinds 0 and 1 are ellipses that differ in the size of their white centre; kind 2 is a
    // rectangle with soft sides.
    QImage img(kMaskW, kMaskH, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kMaskW / 2.0, kMaskH / 2.0);
    if (kind == 2) {
        // Soft rectangle: the product of two linear falloffs.
        for (int y = 0; y < kMaskH; ++y)
            for (int x = 0; x < kMaskW; ++x) {
                // The distance to the nearer side, divided by 18% of the width (115.2 pixels) and
                // capped at 1. At x = 57 in the middle row this is about 0.49, giving grey 126;
                // near a corner both factors fall, so at x = 57, y = 43 the grey is only 63.
                const double fx = std::min(1.0, std::min(x, kMaskW - 1 - x) / (kMaskW * 0.18));
                const double fy = std::min(1.0, std::min(y, kMaskH - 1 - y) / (kMaskH * 0.18));
                const int v = int(std::lround(255 * fx * fy));
                img.setPixel(x, y, qRgb(v, v, v));
            }
        return img;
    }
    const double inner = kind == 0 ? 0.45 : 0.25;
    // The gradient has a radius of one unit and gets its real size from the painter's scaling
    // below.
    QRadialGradient g(c, 1.0);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(inner, Qt::white);
    g.setColorAt(1.0, Qt::black);
    p.scale(1.0, 1.0);
    // Moving to the centre, scaling and moving back stretches the unit circle into an ellipse with
    // half-axes of 396.8 and 297.6 pixels around the centre. The middle of each side lies at 0.81
    // of the radius, so kind 0 is still about grey 90 there, while the corners lie beyond 1 and
    // are black.
    p.translate(c);
    p.scale(kMaskW * 0.62, kMaskH * 0.62);
    p.translate(-c);
    p.fillRect(QRectF(-kMaskW, -kMaskH, 3.0 * kMaskW, 3.0 * kMaskH), QBrush(g));
    return img;
}

// Old-film masks: black where the picture stays, light scratches, dust and
// burnt edges where it darkens.
QImage oldPhoto(int kind) {
    QImage img(kMaskW, kMaskH, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The seed depends on the kind alone, so running the same build again draws the same marks.
    // All marks draw from this one sequence: adding, removing or moving a call to uniform changes
    // every mark after it.
    std::mt19937 random(1234u + unsigned(kind));
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    // Burnt edges, stronger with the number.
    const double edge = 0.10 + 0.03 * kind;
    for (int side = 0; side < 4; ++side) {
        QLinearGradient g;
        // Sides 0 and 1 are left and right and take a share of the width, the others a share of
        // the height. Kind 0 gives bands of 64 and 48 pixels, kind 5 bands of 160 and 120.
        const double d = (side < 2 ? kMaskW : kMaskH) * edge;
        switch (side) {
        case 0:
            g = QLinearGradient(0, 0, d, 0);
            break;
        case 1:
            g = QLinearGradient(kMaskW, 0, kMaskW - d, 0);
            break;
        case 2:
            g = QLinearGradient(0, 0, 0, d);
            break;
        default:
            g = QLinearGradient(0, kMaskH, 0, kMaskH - d);
            break;
        }
        g.setColorAt(0, QColor(150, 150, 150));
        // Past its last stop the gradient stays transparent, so filling the whole picture changes
        // only the band along this side.
        g.setColorAt(1, QColor(0, 0, 0, 0));
        // Lighten keeps the brighter value, so where two bands overlap in a corner the grey never
        // rises above 150.
        p.setCompositionMode(QPainter::CompositionMode_Lighten);
        p.fillRect(img.rect(), QBrush(g));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Vertical scratches.
    for (int i = 0; i < 3 + 2 * kind; ++i) {
        // From 3 scratches for kind 0 to 13 for kind 5. Each starts in the top 30% of the picture,
        // ends in the bottom 40% and drifts sideways by at most 6 pixels.
        const double x = uniform(0.05, 0.95) * kMaskW;
        p.setPen(QPen(QColor(255, 255, 255, int(uniform(120, 255))), uniform(0.8, 2.2)));
        p.drawLine(QPointF(x, uniform(0, kMaskH * 0.3)),
                   QPointF(x + uniform(-6, 6), uniform(kMaskH * 0.6, kMaskH)));
    }
    // Dust.
    p.setPen(Qt::NoPen);
    // From 40 specks for kind 0 to 190 for kind 5, slightly flattened or stretched so that they do
    // not all look round.
    for (int i = 0; i < 40 + 30 * kind; ++i) {
        p.setBrush(QColor(255, 255, 255, int(uniform(90, 255))));
        const double r = uniform(0.6, 2.8);
        p.drawEllipse(QPointF(uniform(0, kMaskW), uniform(0, kMaskH)), r, r * uniform(0.6, 1.4));
    }
    return img;
}

// Frame tiles: the top edge (its bottom side faces the picture) and corners.
QImage tile(int w, int h, const std::function<void(QPainter&, int, int)>& paint) {
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first; whatever paint leaves out stays
    // transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, w, h);
    return img;
}

// The profile runs from the outer side at y = 0 to the picture's side at y = h. The gilded corner
// repeats these stops across its width, so a change here has to be made there too, or the corner
// no longer meets the edge.
void mouldingEdge(QPainter& p, int w, int h, QColor dark, QColor light) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, dark);
    g.setColorAt(0.35, light);
    g.setColorAt(0.7, dark);
    g.setColorAt(0.85, light.darker(120));
    g.setColorAt(1.0, dark.darker(150));
    p.fillRect(QRect(0, 0, w, h), g);
}

// One frame to write. A tile left as a null QImage is not loaded, and the frame creator's bitmap
// stays as it was constructed.
struct Preset {
    const char* folder;
    TFrameCreatorStyle style;
    TColor32 defColor;
    int scale;
    QImage topL, topC, topR;
};

bool writePreset(const QString& resources, const Preset& preset) {
    const QString folder = resources + QStringLiteral("/Frames/") + QLatin1String(preset.folder);
    if (!QDir().mkpath(folder)) return false;
    TFrameCreator frame;
    frame.Active = true;
    frame.FrameCreatorStyle = preset.style;
    frame.DefaultFillColor = preset.defColor;
    frame.FrameSizeScale = preset.scale;
    if (!preset.topL.isNull()) frame.TopLeftBitmap->LoadFromImage(preset.topL);
    if (!preset.topC.isNull()) frame.TopCenterBitmap->LoadFromImage(preset.topC);
    if (!preset.topR.isNull()) frame.TopRightBitmap->LoadFromImage(preset.topR);
    // All three bitmaps are set to blending, including those without a loaded tile. The pointers
    // are only borrowed; the frame creator keeps the bitmaps.
    for (TBitmap32* t : {frame.TopLeftBitmap.get(), frame.TopCenterBitmap.get(), frame.TopRightBitmap.get()})
        t->DrawMode = dmBlend;
    frame.SaveToPreset(folder + QStringLiteral("/Preset.dat"));
    return QFile::exists(folder + QStringLiteral("/Preview.png"));
}

} // namespace

int main(int argc, char** argv) {
    // Only shapes are painted, on QImage, so no display is needed; drawing text would call for a
    // QGuiApplication.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    bool ok = QDir().mkpath(resources + QStringLiteral("/Vignette")) &&
              QDir().mkpath(resources + QStringLiteral("/OldPhoto"));
    // The loop number is both the kind drawn and the file's name. Once ok is false the pictures
    // are no longer even drawn.
    for (int i = 0; i < 3; ++i)
        ok = ok && saveJpeg(vignette(i), resources + QStringLiteral("/Vignette/%1.jpg").arg(i));
    for (int i = 0; i < 6; ++i)
        ok = ok && saveJpeg(oldPhoto(i), resources + QStringLiteral("/OldPhoto/%1.jpg").arg(i));

    const QColor gold(176, 132, 40), goldLight(250, 222, 140);
    const QColor wood(92, 56, 28), woodLight(158, 108, 62);
    // The tiles are painted while this table is being built. tile calls its function at once, so
    // the functions may hold the colours above by reference.
    const Preset presets[] = {
        // A plain passe-partout whose colour the user chooses.
        {"Category01/Passepartout", fcsType1SingleBitmap, kFrameNoDefaultColor, 100, QImage(),
         tile(64, 64,
              [](QPainter& p, int w, int h) {
                  p.fillRect(0, 0, w, h, QColor(255, 255, 255));
                  // A grey line of 3 pixels on the side facing the picture, rows 61 to 63 of the
                  // 64.
                  p.fillRect(0, h - 3, w, 3, QColor(200, 200, 200));
              }),
         QImage()},
        // A gilded moulding with mitred corners.
        {"Category01/Gold", fcsType2SameCorner, 0xFF000000u, 100,
         tile(64, 64,
              [&](QPainter& p, int w, int h) {
                  // The upper right half of the corner, cut along the diagonal from the outer to
                  // the inner corner. It takes the top edge's profile, and the lower left half the
                  // same profile turned sideways; on the diagonal x equals y, so the colours meet.
                  QPainterPath mitre;
                  mitre.moveTo(0, 0);
                  mitre.lineTo(w, 0);
                  mitre.lineTo(w, h);
                  mitre.closeSubpath();
                  p.setClipPath(mitre);
                  mouldingEdge(p, w, h, gold, goldLight);
                  // Clipping has to be off before the other half is drawn, as that half lies
                  // wholly outside the clip.
                  p.setClipping(false);
                  QImage left(w, h, QImage::Format_ARGB32);
                  left.fill(Qt::transparent);
                  QPainter lp(&left);
                  QLinearGradient g(0, 0, w, 0);
                  g.setColorAt(0.0, gold);
                  g.setColorAt(0.35, goldLight);
                  g.setColorAt(0.7, gold);
                  g.setColorAt(0.85, goldLight.darker(120));
                  g.setColorAt(1.0, gold.darker(150));
                  QPainterPath lower;
                  lower.moveTo(0, 0);
                  lower.lineTo(w, h);
                  lower.lineTo(0, h);
                  lower.closeSubpath();
                  lp.fillPath(lower, g);
                  // Painting on this image ends before it is drawn into the tile.
                  lp.end();
                  p.drawImage(0, 0, left);
              }),
         tile(128, 64, [&](QPainter& p, int w, int h) { mouldingEdge(p, w, h, gold, goldLight); }), QImage()},
        // Dark wood, drawn over the picture's border.
        {"Category02/Wood", fcsType3InSameCorner, 0xFF000000u, 80,
         tile(48, 48,
              [&](QPainter& p, int w, int h) {
                  p.fillRect(0, 0, w, h, wood.darker(130));
                  p.setPen(QPen(woodLight, 2));
                  p.drawRect(QRectF(4, 4, w - 8, h - 8));
              }),
         tile(96, 48,
              [&](QPainter& p, int w, int h) {
                  mouldingEdge(p, w, h, wood, woodLight);
                  // The grain goes on after the moulding, which fills the whole tile. The lowest
                  // line runs from y = 41 to 43, still inside the 48 rows.
                  p.setPen(QPen(wood.darker(160), 1));
                  for (int i = 0; i < 6; ++i)
                      p.drawLine(QPointF(0, 6 + 7 * i), QPointF(w, 8 + 7 * i));
              }),
         QImage()},
        // A film strip with two different corners.
        {"Category02/Film", fcsType4TwoCorner, 0xFF101010u, 100,
         tile(40, 40,
              [](QPainter& p, int w, int h) {
                  p.fillRect(0, 0, w, h, QColor(16, 16, 16));
                  p.setBrush(QColor(230, 230, 230));
                  p.setPen(Qt::NoPen);
                  p.drawEllipse(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.4));
              }),
         tile(80, 40,
              [](QPainter& p, int w, int h) {
                  p.fillRect(0, 0, w, h, QColor(16, 16, 16));
                  p.setBrush(QColor(240, 240, 240));
                  p.setPen(Qt::NoPen);
                  // Holes start at 6, 26, 46 and 66. The tile's width of 80 is a multiple of the
                  // step, so tiles laid side by side keep the spacing: the next hole would be at
                  // 86, which is 6 in the next tile.
                  for (int x = 6; x < w; x += 20)
                      p.drawRoundedRect(QRectF(x, h * 0.3, 9, h * 0.35), 2, 2);
              }),
         tile(40, 40,
              [](QPainter& p, int w, int h) {
                  // This is the only preset with its own right corner, a red square in place of
                  // the left one's light dot.
                  p.fillRect(0, 0, w, h, QColor(16, 16, 16));
                  p.setBrush(QColor(200, 40, 40));
                  p.setPen(Qt::NoPen);
                  p.drawRect(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.4));
              })},
    };
    for (const Preset& preset : presets)
        ok = ok && writePreset(resources, preset);
    if (!ok) std::fprintf(stderr, "could not write every resource\n");
    return ok ? 0 : 1;
}
