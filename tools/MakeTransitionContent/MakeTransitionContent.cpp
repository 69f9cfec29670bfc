// Makes the transition content shipped in the program folder:
//   MakeTransitionContent PROGRAM_FOLDER
// Templates/Transitions/Category001/<name>/{Template.tmpfs,Preview.jpg}  the
//     shipped transitions of the catalogue's fourth group, written through the
//     project writer so that they always match what the reader expects;
// Templates/Transitions/Version.dat  the version the start-up compares before
//     copying the shipped transitions into the user's folder;
// Resources/Transitions/{Standard,3D,Dual}/<n>.png  the transitions page's
//     pictures of the built-in kinds, and Gradient/<n>.png those of the
//     gradient masks (mask n-1, which the mask generator draws first);
// Resources/Transitions/Particles/1..4.png  the layer animation chooser's
//     particle presets, from fine dust to large flakes.
// Every picture is drawn here: slide A blue, slide B orange, half way through.
#include "GeneratorMain.h"
#include "KeyFrames.h"
#include "RynEasing.h"
#include "ToolTemplates.h"
#include "VeyEffectLayers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QColor kSlideA(52, 101, 164), kSlideB(245, 146, 38);
constexpr int kPageW = 113, kPageH = 85;

// ---- shipped transitions ----

// How a slide layer changes between the first and the last key frame.
struct TLayerChange {
    TKeyFrameValues Value;
    double From, To;
};

std::unique_ptr<TVeyLayerSlide> slideLayer(bool Outgoing, int Level,
                                           std::initializer_list<TLayerChange> Changes) {
    auto layer = std::make_unique<TVeyLayerSlide>();
    layer->mCurrentSlide = Outgoing;
    layer->renderLevel = Level;
    auto last = std::make_unique<TKeyFrame>();
    last->Assign(layer->mKeyFrames[0]);
    last->time = 1;
    for (const TLayerChange& c : Changes) {
        layer->mKeyFrames[0]->KeyFrameValue[c.Value] = c.From;
        last->KeyFrameValue[c.Value] = c.To;
    }
    layer->mKeyFrames.Add(std::move(last));
    return layer;
}

struct TShippedTransition {
    const char* Name;
    std::function<void(TSlide&)> Build;
    // The preview: B drawn over A in this shape at half way.
    std::function<void(QPainter&, const QRect&)> DrawB;
};

QImage halfWay(const QSize& Size, const std::function<void(QPainter&, const QRect&)>& DrawB) {
    QImage image(Size, QImage::Format_RGB32);
    image.fill(kSlideA);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kSlideB);
    DrawB(p, image.rect());
    return image;
}

bool writeShipped(const QString& Root) {
    const TShippedTransition transitions[] = {
        {"Crossfade",
         [](TSlide& s) {
             s.Add(slideLayer(true, 1, {{KeyFrameValueAlpha, 1, 0}}));
             s.Add(slideLayer(false, 2, {{KeyFrameValueAlpha, 0, 1}}));
         },
         [](QPainter& p, const QRect& r) {
             p.setOpacity(0.5);
             p.drawRect(r);
         }},
        {"Zoom in",
         [](TSlide& s) {
             s.Add(slideLayer(true, 1, {}));
             s.Add(slideLayer(false, 2,
                              {{KeyFrameValueScaleX, 0.05, 1},
                               {KeyFrameValueScaleY, 0.05, 1},
                               {KeyFrameValueAlpha, 0, 1}}));
         },
         [](QPainter& p, const QRect& r) {
             p.drawRect(QRect(r.width() / 4, r.height() / 4, r.width() / 2, r.height() / 2));
         }},
        {"Zoom out",
         [](TSlide& s) {
             s.Add(slideLayer(false, 1, {}));
             s.Add(slideLayer(true, 2,
                              {{KeyFrameValueScaleX, 1, 0.05},
                               {KeyFrameValueScaleY, 1, 0.05},
                               {KeyFrameValueAlpha, 1, 0}}));
         },
         [](QPainter& p, const QRect& r) {
             p.drawRect(r);
             p.setBrush(kSlideA);
             p.drawRect(QRect(r.width() / 4, r.height() / 4, r.width() / 2, r.height() / 2));
         }},
    };
    const QString folder = Root + QStringLiteral("Templates/Transitions/Category001/");
    bool ok = true;
    for (const TShippedTransition& t : transitions) {
        TSlide slide;
        t.Build(slide);
        const QString dir = folder + QLatin1String(t.Name) + QLatin1Char('/');
        ok = WriteToolTemplate(dir + QStringLiteral("Template.tmpfs"), slide) && ok;
        ok = halfWay(QSize(140, 105), t.DrawB).save(dir + QStringLiteral("Preview.jpg"), "JPG", 90) && ok;
    }
    QFile version(Root + QStringLiteral("Templates/Transitions/Version.dat"));
    ok = version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write("1\r\n") > 0 && ok;
    return ok;
}

// ---- the page's pictures ----

// Slide B's shape half way through, one of eight families by number.
void drawFamily(QPainter& p, const QRect& r, int n) {
    const int w = r.width(), h = r.height();
    switch (n % 8) {
    case 0:
        p.drawRect(0, 0, w / 2, h);
        break; // wipe
    case 1:
        p.drawEllipse(QPoint(w / 2, h / 2), w / 3, w / 3);
        break; // circle
    case 2:
        for (int x = 0; x < w; x += 14)
            p.drawRect(x, 0, 7, h); // blinds
        break;
    case 3:
        p.drawPolygon(QPolygon({{w / 2, 4}, {w - 12, h / 2}, {w / 2, h - 4}, {12, h / 2}}));
        break;
    case 4:
        for (int y = 0; y < h; y += 12)
            for (int x = (y / 12) % 2 * 12; x < w; x += 24)
                p.drawRect(x, y, 12, 12); // mosaic
        break;
    case 5:
        p.drawRect(0, 0, w, h / 2);
        break; // from the top
    case 6:
        p.drawPie(QRect(-w, -h, 3 * w, 3 * h), 90 * 16, -135 * 16);
        break; // clock
    default:
        p.drawRect(w / 4, 0, w / 2, h);
        break; // barn doors
    }
}

QImage pagePicture(int n, bool Double) {
    return halfWay(QSize(kPageW, kPageH), [&](QPainter& p, const QRect& r) {
        if (Double) {
            // Through a background: slide A gives way to grey, then B.
            p.setBrush(QColor(90, 90, 90));
            p.drawRect(r);
            p.setBrush(kSlideB);
        }
        drawFamily(p, r, n);
        p.setPen(Qt::white);
        p.setOpacity(1);
        p.drawText(r.adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QString::number(n));
    });
}

// The gradient mask's picture: B where the mask is past half way.
QImage maskPicture(const QImage& Mask, int n) {
    QImage image(kPageW, kPageH, QImage::Format_RGB32);
    const QImage grey = Mask.scaled(kPageW, kPageH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x)
            image.setPixelColor(x, y, qGray(grey.pixel(x, y)) > 128 ? kSlideB : kSlideA);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect().adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QString::number(n));
    return image;
}

// Slide B breaking up into particles of one of four sizes (1 finest).
QImage particlePicture(int n) {
    static const double kSizes[] = {0.025, 0.06, 0.09, 0.3};
    return halfWay(QSize(kPageW, kPageH), [&](QPainter& p, const QRect& r) {
        const double size = std::max(2.0, kSizes[n - 1] * r.width() * 0.6);
        const int count = std::max(16, int(r.width() * r.height() / (size * size * 4)));
        for (int i = 0; i < count; ++i) {
            // A fixed scatter, denser towards the left where B is still whole.
            const double u = std::fmod(i * 0.6180339887, 1.0), v = std::fmod(i * 0.7548776662, 1.0);
            if (std::fmod(i * 0.5698402910, 1.0) > 1.1 - u) continue;
            p.drawEllipse(QPointF(u * r.width(), v * r.height()), size / 2, size / 2);
        }
        p.setPen(Qt::white);
        p.drawText(r.adjusted(0, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QString::number(n));
    });
}

bool writePagePictures(const QString& Root) {
    const QString base = Root + QStringLiteral("Resources/Transitions/");
    bool ok = true;
    const struct {
        const char* Folder;
        int Count;
        bool Double;
    } families[] = {{"Standard", 52, false}, {"3D", 32, false}, {"Dual", 23, true}};
    for (const auto& f : families) {
        QDir().mkpath(base + QLatin1String(f.Folder));
        for (int n = 1; n <= f.Count; ++n)
            ok = pagePicture(n, f.Double)
                     .save(base + QStringLiteral("%1/%2.png").arg(QLatin1String(f.Folder)).arg(n)) &&
                 ok;
    }
    QDir().mkpath(base + QStringLiteral("Gradient"));
    for (int mask = 0; mask < 60; ++mask) {
        const QImage picture(base + QStringLiteral("%1.jpg").arg(mask));
        if (picture.isNull()) {
            std::fprintf(stderr, "MakeTransitionContent: mask %d.jpg is missing\n", mask);
            ok = false;
            continue;
        }
        ok =
            maskPicture(picture, mask + 1).save(base + QStringLiteral("Gradient/%1.png").arg(mask + 1)) && ok;
    }
    QDir().mkpath(base + QStringLiteral("Particles"));
    for (int n = 1; n <= 4; ++n)
        ok = particlePicture(n).save(base + QStringLiteral("Particles/%1.png").arg(n)) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeTransitionContent", "PROGRAM_FOLDER", 1,
                               [](const QStringList& Args) {
                                   const QString root = Args[0] + QLatin1Char('/');
                                   TToolTemplateScope scope;
                                   if (!(writeShipped(root) && writePagePictures(root))) {
                                       wcgen::Fail(QStringLiteral("cannot write into ") + Args[0]);
                                       return 1;
                                   }
                                   return 0;
                               });
}
