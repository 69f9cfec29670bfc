// Draws the pictures of the galleries shipped in the program folder:
//   MakeGalleryContent PROGRAM_FOLDER
// Masks/                              grey-level masks (white shows the layer)
// Clipart/{Animals,Flowers,Misc}/     clipart with transparency, and
//     "Animals (1).png" beside them, which the gallery lists first
// Images/Background/Category 1..4/    backgrounds
// Images/Sunlight/Category 1..3/      light leaks, each folder with the
//     Params.dat that gives some of them their first opacity
// Images/Animation/Preview/<theme>/   still previews of the animated clipart,
//     and Images/Animation/Anim/<theme>/ the matching animated GIFs
// Resources/Shapes/                   shape masks with a Names.dat, and
//     Standard/01..04.jpg the rectangle, triangle, star and ellipse
// Textures/                          tileable textures for texture
//     backgrounds: woods, papers, fabrics and stones (each repeats seamlessly)
// Images/VideoBackground/            video backgrounds: <name>.jpg previews,
//     each beside its clip <name>.qxprovdt (H.264 in MP4, encoded by ffmpeg
//     from frames drawn here)
// Everything is drawn here (no fonts needed); the build runs it and nothing
// it makes is committed.
#include "GeneratorMain.h"
#include "GifWriter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Prefix for the output paths. It is empty until main fills it with the program folder and a
// closing slash, so no draw function may run before that.
QString gRoot;

// Relative is appended to gRoot as it stands, so it must not begin with a slash. The result tells
// whether the caller can go on: drawVideoBackgrounds and drawTextures stop on false.
bool makeFolder(const QString& Relative) {
    return wcgen::MakeFolder(gRoot + Relative);
}

void save(const QImage& Image, const QString& Relative) {
    wcgen::SaveImage(Image, gRoot + Relative, nullptr, 92);
}

void saveBytes(const QByteArray& Bytes, const QString& Relative) {
    wcgen::SaveBytes(Bytes, gRoot + Relative);
}

// UTF-8 with its mark, CR LF line ends, as the program's text readers expect.
void saveText(const QStringList& Lines, const QString& Relative) {
    // join puts line ends only between the lines, so one more is appended to end the last line
    // too. The lines "a" and "b" become the mark, a, CR LF, b, CR LF.
    saveBytes(QByteArray("\xEF\xBB\xBF") + Lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", Relative);
}

// A new QImage holds undefined pixels, so the fill must come before any painting. The format keeps
// alpha, which lets clipart start out fully transparent; masks and photos drop the alpha later by
// converting to RGB32.
QImage canvas(int W, int H, const QColor& Fill) {
    QImage im(W, H, QImage::Format_ARGB32);
    im.fill(Fill);
    return im;
}

// Walks round the centre in Points * 2 equal steps, taking the outer radius on even steps and the
// inner one on odd steps. The angle starts at -90 degrees, which is straight up because y grows
// downwards. With 5 points the step is 36 degrees: an outer tip at -90, an inner corner at -54,
// the next tip at -18.
QPainterPath star(const QPointF& C, double Outer, double Inner, int Points) {
    QPainterPath path;
    for (int i = 0; i < Points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / Points, r = i % 2 ? Inner : Outer;
        const QPointF p(C.x() + r * std::cos(a), C.y() + r * std::sin(a));
        // The first corner has to open the subpath with moveTo; a lineTo there would draw an edge
        // from the path's origin.
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

// Two mirrored cubic curves: from the tip at the bottom up the left side to the notch at 28% of
// the height, then back down the right side. Some control points lie outside R, but the curve
// stays inside it and leaves about an eighth of the width free on either side.
QPainterPath heart(const QRectF& R) {
    QPainterPath path;
    const double w = R.width(), h = R.height(), x = R.left(), y = R.top();
    path.moveTo(x + w / 2, y + h * 0.95);
    path.cubicTo(x - w * 0.1, y + h * 0.5, x + w * 0.1, y - h * 0.05, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.9, y - h * 0.05, x + w * 1.1, y + h * 0.5, x + w / 2, y + h * 0.95);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> Points) {
    QPainterPath path;
    // addPolygon leaves the outline open. Closing it makes the clipart pen stroke the last edge as
    // well; a plain fill would look the same without it.
    path.addPolygon(QPolygonF(Points));
    path.closeSubpath();
    return path;
}

// A white shape on black: masks and shapes.
QImage maskOf(const QPainterPath& Shape, int Size, double Soft = 0) {
    // Shape is given in pixels of the Size x Size picture. Soft is the share by which the shape
    // shrinks over the passes; it has to stay below 1 so that the scale remains positive.
    QImage im = canvas(Size, Size, Qt::black);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    if (Soft > 0) {
        // A soft edge: the shape drawn again and again, shrinking, brighter inside.
        for (int k = 0; k < 16; ++k) {
            // With Soft at 0.5 the scale runs from 1 down to 1 - 0.5 * 15 / 16 = 0.53. A point
            // covered by n passes reaches a brightness of 1 - 0.8^n: 20% at the outermost rim, 49%
            // after three passes and about 97% where all 16 overlap.
            const double s = 1.0 - Soft * k / 16.0;
            p.save();
            // Moves the origin to the middle of the picture, scales, and moves it back, so the
            // shape shrinks towards the picture's centre and not towards the top left corner. A
            // soft shape should therefore be centred in the picture, as the oval and the sun are.
            p.translate(Size / 2.0, Size / 2.0);
            p.scale(s, s);
            p.translate(-Size / 2.0, -Size / 2.0);
            p.fillPath(Shape, QColor::fromRgbF(1, 1, 1, 0.2));
            p.restore();
        }
    } else {
        p.fillPath(Shape, Qt::white);
    }
    // Painting has to be finished before the pixels are converted. The black ground is opaque, so
    // nothing is lost when the alpha channel goes.
    p.end();
    return im.convertToFormat(QImage::Format_RGB32);
}

// The shapes are laid out for a 256 pixel square, so changing s alone would resize the picture but
// not the shapes in it.
void drawMasks() {
    makeFolder(QStringLiteral("Masks"));
    const int s = 256;
    save(maskOf(heart(QRectF(24, 32, 208, 200)), s), QStringLiteral("Masks/Heart.png"));
    save(maskOf(star(QPointF(128, 136), 120, 50, 5), s), QStringLiteral("Masks/Star.png"));
    QPainterPath oval;
    oval.addEllipse(QRectF(16, 40, 224, 176));
    save(maskOf(oval, s, 0.5), QStringLiteral("Masks/Soft oval.png"));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(20, 20, 216, 216), 40, 40);
    save(maskOf(frame, s), QStringLiteral("Masks/Rounded frame.png"));
    save(maskOf(star(QPointF(128, 128), 124, 100, 16), s, 0.3), QStringLiteral("Masks/Sun.png"));
}

// Clipart: a figure on transparency.
QImage clipart(const std::function<void(QPainter&)>& Draw) {
    // Draw works in the coordinates of this 256 pixel square. It inherits the dark 4 pixel pen,
    // which outlines the figures, but no brush, so it must set one before its first filled shape.
    QImage im = canvas(256, 256, Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 4));
    Draw(p);
    return im;
}

// Painted from back to front: the head covers the inner parts of the ears, and the pupils must
// follow the whites of the eyes. Only the fur colour differs between the cats.
void drawCat(QPainter& p, const QColor& Fur) {
    p.setBrush(Fur);
    p.drawPath(polygon({{60, 40}, {100, 90}, {60, 110}}));
    p.drawPath(polygon({{196, 40}, {156, 90}, {196, 110}}));
    p.drawEllipse(QRectF(48, 60, 160, 150));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(88, 110, 28, 32));
    p.drawEllipse(QRectF(140, 110, 28, 32));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(98, 120, 10, 16));
    p.drawEllipse(QRectF(150, 120, 10, 16));
    p.setBrush(QColor(240, 120, 140));
    p.drawPath(polygon({{118, 160}, {138, 160}, {128, 172}}));
}

// The stem comes first so that the petals and the centre cover its upper end. Petals must be above
// zero to draw any; they are spread evenly, so 6 petals stand 60 degrees apart and 12 stand 30
// degrees apart.
void drawFlower(QPainter& p, const QColor& Petal, int Petals) {
    p.setBrush(QColor(60, 150, 60));
    p.drawRect(QRectF(122, 128, 12, 120));
    p.setBrush(Petal);
    for (int i = 0; i < Petals; ++i) {
        // save and restore undo the shift and turn after each petal. Without them the transforms
        // would pile up, and the centre below would land somewhere else.
        p.save();
        p.translate(128, 100);
        p.rotate(360.0 * i / Petals);
        // The petal reaches from 10 to 80 units out from the flower's middle. The centre disc, 26
        // units in radius and drawn last, hides the inner ends.
        p.drawEllipse(QRectF(-18, -80, 36, 70));
        p.restore();
    }
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(128, 100), 26, 26);
}

// The figures share clipart() for canvas and outline, and the paths sort them into the folders of
// the gallery.
void drawClipart() {
    makeFolder(QStringLiteral("Clipart"));
    save(clipart([](QPainter& p) { drawCat(p, QColor(240, 160, 60)); }),
         QStringLiteral("Clipart/Animals/Cat.png"));
    save(clipart([](QPainter& p) { drawCat(p, QColor(150, 150, 160)); }),
         QStringLiteral("Clipart/Animals/Grey cat.png"));
    save(clipart([](QPainter& p) {
             p.setBrush(QColor(90, 170, 230));
             p.drawEllipse(QRectF(40, 90, 150, 90));
             p.drawPath(polygon({{180, 135}, {236, 95}, {236, 175}}));
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(80, 125), 7, 7);
         }),
         QStringLiteral("Clipart/Animals/Fish.png"));
    // Listed before the folder's own pictures.
    save(clipart([](QPainter& p) { drawCat(p, QColor(60, 60, 60)); }),
         QStringLiteral("Clipart/Animals (1).png"));
    save(clipart([](QPainter& p) { drawFlower(p, QColor(230, 70, 90), 6); }),
         QStringLiteral("Clipart/Flowers/Rose.png"));
    save(clipart([](QPainter& p) { drawFlower(p, QColor(250, 250, 250), 12); }),
         QStringLiteral("Clipart/Flowers/Daisy.png"));
    save(clipart([](QPainter& p) { drawFlower(p, QColor(150, 90, 220), 5); }),
         QStringLiteral("Clipart/Flowers/Violet.png"));
    save(clipart([](QPainter& p) {
             p.setBrush(QColor(230, 50, 70));
             p.drawPath(heart(QRectF(28, 36, 200, 190)));
         }),
         QStringLiteral("Clipart/Misc/Heart.png"));
    save(clipart([](QPainter& p) {
             p.setBrush(QColor(250, 200, 40));
             p.drawPath(star(QPointF(128, 134), 112, 46, 5));
         }),
         QStringLiteral("Clipart/Misc/Star.png"));
    save(clipart([](QPainter& p) {
             p.setBrush(QColor(120, 200, 250));
             p.drawEllipse(QRectF(30, 100, 90, 80));
             p.drawEllipse(QRectF(80, 60, 110, 110));
             p.drawEllipse(QRectF(150, 100, 80, 80));
         }),
         QStringLiteral("Clipart/Misc/Cloud.png"));
}

// A backdrop: a two-colour gradient in one of four moods, with a pattern.
QImage backdrop(int Category, int N, int W = 640, int H = 360) {
    // Indexed by Category, which must be 0 to 3; the start colour stands first in each pair, the
    // end colour second.
    static const QColor kColours[4][2] = {{QColor(40, 60, 90), QColor(150, 170, 200)},
                                          {QColor(90, 30, 110), QColor(240, 150, 60)},
                                          {QColor(220, 220, 210), QColor(140, 150, 160)},
                                          {QColor(250, 40, 120), QColor(40, 200, 250)}};
    QImage im = canvas(W, H, Qt::black);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    // An odd N gives a slope from corner to corner, as the end point is (W, H). An even N makes
    // the end point (0, H), so the colours run straight down.
    QLinearGradient g(0, 0, W * (N % 2), H);
    g.setColorAt(0, kColours[Category][0]);
    g.setColorAt(1, kColours[Category][1]);
    p.fillRect(im.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // The offsets are multiples wrapped at the picture's size, so the pattern looks scattered
        // yet comes out the same on each run. For i = 7 and N = 1, x is 679 + 53 = 732, wrapped at
        // 640 to 92.
        const double x = std::fmod(i * 97.0 + N * 53.0, W), y = std::fmod(i * 61.0 + N * 29.0, H);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.08 + 0.02 * (i % 4)));
        // N counts on through the three patterns, so the three pictures of one category differ.
        // Category 0 gets bars for N = 1, stars for N = 2 and circles for N = 3.
        switch ((Category + N) % 3) {
        case 0:
            p.drawEllipse(QPointF(x, y), 20 + i * 4, 20 + i * 4);
            break;
        case 1:
            p.drawRect(QRectF(x, y, 40 + i * 6, 12));
            break;
        default:
            p.drawPath(star(QPointF(x, y), 18 + i * 2, 8 + i, 5));
            break;
        }
    }
    return im.convertToFormat(QImage::Format_RGB32);
}

void drawBackgrounds() {
    // Folder names count from 1, while the colour table in backdrop counts from 0, hence c - 1.
    // This makes twelve pictures.
    for (int c = 1; c <= 4; ++c)
        for (int n = 1; n <= 3; ++n)
            save(backdrop(c - 1, n),
                 QStringLiteral("Images/Background/Category %1/Background %2.jpg").arg(c).arg(n));
}

// A light leak: warm or coloured glows over black, or aged grain.
QImage lightLeak(int Category, int N) {
    const int W = 640, H = 360;
    QImage im = canvas(W, H, Qt::black);
    QPainter p(&im);
    // Colours are added instead of painted over, so overlapping glows brighten each other, and the
    // black outer part of a gradient changes nothing. That is why each glow may fill the whole
    // picture.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 3; ++i) {
        // The glows sit in three columns, at x = 96, 320 and 544, and three rows, at y = 108, 180
        // and 252. N shifts which glow takes which column, so the pictures of a category differ.
        const QPointF c(W * (0.15 + 0.35 * ((i + N) % 3)), H * (0.3 + 0.2 * i));
        // Category counts from 0 here. Category 1 spreads its hues 120 degrees apart, for N = 1 at
        // 70, 190 and 310; the others use oranges, which turn redder as i grows.
        QColor colour = Category == 1 ? QColor::fromHsv((30 + 120 * i + 40 * N) % 360, 200, 255)
                                      : QColor(255, 170 - 30 * i, 60 + 20 * N);
        QRadialGradient g(c, 160 + 40 * i);
        g.setColorAt(0, colour);
        g.setColorAt(1, Qt::black);
        p.fillRect(im.rect(), g);
    }
    if (Category == 2)
        for (int k = 0; k < 900; ++k) {
            // Specks for the grain, placed by multiplying and wrapping instead of by a random
            // generator, so the same picture comes out again. They are 1 or 2 pixels wide and 1 to
            // 3 high, and being added to the glows they lighten them.
            const int x = (k * 7919 + N * 31) % W, y = (k * 104729 + N * 17) % H;
            p.fillRect(x, y, 1 + k % 2, 1 + k % 3, QColor(90, 80, 60));
        }
    p.end();
    return im.convertToFormat(QImage::Format_RGB32);
}

void drawSunlight() {
    // Categories are numbered from 1 in the folder names, but lightLeak takes them from 0.
    for (int c = 1; c <= 3; ++c) {
        const QString folder = QStringLiteral("Images/Sunlight/Category %1/").arg(c);
        for (int n = 1; n <= 3; ++n)
            save(lightLeak(c - 1, n), folder + QStringLiteral("Leak %1.jpg").arg(n));
        // Some leaks start less strong than fully opaque.
        saveText({QStringLiteral("Leak 2.jpg=%1").arg(50 + 10 * c), QStringLiteral("Leak 3.jpg=80")},
                 folder + QStringLiteral("Params.dat"));
    }
}

// Frame k of 8 of an animated clipart theme: snow falling, a flower
// turning, a heart beating, a plane crossing.
QImage animationFrame(int Theme, int Item, int K) {
    const int W = 160, H = 120;
    QImage im = canvas(W, H, QColor::fromHsv((Theme * 90 + Item * 30) % 360, 60, 240));
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // t runs from 0 to 7/8 and does not reach 1, because the moment t = 1 belongs to the first
    // frame of the next round. For snow, flower and heart that moment looks the same as t = 0, so
    // their loop has no jump.
    const double t = K / 8.0;
    switch (Theme) {
    case 0:
        p.setBrush(Qt::white);
        for (int i = 0; i < 14; ++i)
            p.drawEllipse(QPointF(std::fmod(i * 37.0 + Item * 11, W), std::fmod(i * 23.0 + t * H, H)), 3, 3);
        break;
    case 1:
        p.translate(W / 2.0, H / 2.0);
        // One loop turns the flower by 72 degrees, 9 per frame. With five equal petals that is
        // exactly one petal further, so the loop closes without a full turn.
        p.rotate(t * 72 + Item * 20);
        p.setBrush(QColor(230, 70 + Item * 60, 120));
        for (int i = 0; i < 5; ++i) {
            // The rotations add up on purpose here: five steps of 72 degrees place the petals
            // around the origin that translate moved to the middle.
            p.rotate(72);
            p.drawEllipse(QRectF(-8, -40, 16, 34));
        }
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QPointF(0, 0), 10, 10);
        break;
    case 2: {
        // One full sine wave per loop: the heart grows to 1.15 at frame 2, passes 1 at frame 4 and
        // shrinks to 0.85 at frame 6. It scales about its middle because the origin was moved
        // there first.
        const double s = 1 + 0.15 * std::sin(t * 2 * M_PI);
        p.translate(W / 2.0, H / 2.0);
        p.scale(s, s);
        p.setBrush(QColor(220, 40 + Item * 40, 70));
        p.drawPath(heart(QRectF(-45, -42, 90, 86)));
        break;
    }
    default:
        p.setBrush(QColor(60, 60, 70));
        // The plane moves on by 20 pixels a frame, from x = 0 to x = 140; body and wing both hang
        // on t * W and so stay together.
        p.drawPath(polygon({{t * W - 30, 60.0}, {t * W + 10, 56.0}, {t * W + 10, 64.0}}));
        p.drawRect(QRectF(t * W - 14, 44, 8, 32));
        break;
    }
    p.end();
    return im;
}

void drawAnimations() {
    // The order must match the cases of the switch in animationFrame, since the index is handed
    // over as Theme.
    static const char* const kThemes[] = {"Christmas", "Flowers", "Romance", "Travel"};
    for (int theme = 0; theme < 4; ++theme)
        for (int item = 1; item <= 2; ++item) {
            QVector<QImage> frames;
            for (int k = 0; k < 8; ++k)
                frames << animationFrame(theme, item, k);
            // The first arg replaces both places marked %1, giving "Flowers/Flowers 2" for theme 1
            // and item 2. Preview and GIF both use this name, which keeps the pair together.
            const QString name = QStringLiteral("%1/%1 %2").arg(QLatin1String(kThemes[theme])).arg(item);
            save(frames[0].convertToFormat(QImage::Format_RGB32),
                 QStringLiteral("Images/Animation/Preview/%1.jpg").arg(name));
            makeFolder(QStringLiteral("Images/Animation/Anim/%1").arg(QLatin1String(kThemes[theme])));
            saveBytes(wcgen::gifOf(frames, 10), QStringLiteral("Images/Animation/Anim/%1.gif").arg(name));
        }
}

void drawShapes() {
    // The four standard pictures are known by number alone, so their order counts. The four others
    // are named, and those names are the keys written to Names.dat below.
    const int s = 256;
    QPainterPath rect, ellipse, round, circle;
    rect.addRect(QRectF(16, 40, 224, 176));
    ellipse.addEllipse(QRectF(16, 40, 224, 176));
    round.addRoundedRect(QRectF(16, 40, 224, 176), 36, 36);
    circle.addEllipse(QRectF(24, 24, 208, 208));
    // The standard shapes' pictures: rectangle, triangle, star, ellipse.
    save(maskOf(rect, s), QStringLiteral("Resources/Shapes/Standard/01.jpg"));
    save(maskOf(polygon({{128, 16}, {244, 232}, {12, 232}}), s),
         QStringLiteral("Resources/Shapes/Standard/02.jpg"));
    save(maskOf(star(QPointF(128, 136), 120, 50, 5), s), QStringLiteral("Resources/Shapes/Standard/03.jpg"));
    save(maskOf(ellipse, s), QStringLiteral("Resources/Shapes/Standard/04.jpg"));
    save(maskOf(heart(QRectF(24, 32, 208, 200)), s), QStringLiteral("Resources/Shapes/Heart.jpg"));
    save(maskOf(round, s), QStringLiteral("Resources/Shapes/Rounded.jpg"));
    save(maskOf(circle, s), QStringLiteral("Resources/Shapes/Circle.jpg"));
    save(maskOf(polygon({{128, 12}, {244, 128}, {128, 244}, {12, 128}}), s),
         QStringLiteral("Resources/Shapes/Rhombus.jpg"));
    // A section for every interface language, named as its language file.
    const char* shapes[4] = {"Heart", "Rounded", "Circle", "Rhombus"};
    // Column 0 is the section name; column i + 1 is the caption of shapes[i]. A new shape needs an
    // entry in both tables, a wider row and a higher loop limit below. The captions are decoded as
    // UTF-8, so this source must stay in that encoding.
    const char* captions[][5] = {
        {"English", "Heart", "Rounded rectangle", "Circle", "Rhombus"},
        {"Russian", "Сердце", "Скругленный прямоугольник", "Круг", "Ромб"},
        {"French", "Cœur", "Rectangle arrondi", "Cercle", "Losange"},
        {"German", "Herz", "Abgerundetes Rechteck", "Kreis", "Raute"},
        {"Italian", "Cuore", "Rettangolo arrotondato", "Cerchio", "Rombo"},
        {"Polish", "Serce", "Zaokrąglony prostokąt", "Koło", "Romb"},
        {"Spanish", "Corazón", "Rectángulo redondeado", "Círculo", "Rombo"},
        {"Czech", "Srdce", "Zaoblený obdélník", "Kruh", "Kosočtverec"},
        {"Dutch", "Hart", "Afgeronde rechthoek", "Cirkel", "Ruit"},
        {"Portuguese", "Coração", "Retângulo arredondado", "Círculo", "Losango"},
    };
    QStringList lines;
    for (const auto& language : captions) {
        // German, for example, gives the line [German] followed by Heart=Herz,
        // Rounded=Abgerundetes Rechteck, Circle=Kreis and Rhombus=Raute.
        lines << QStringLiteral("[%1]").arg(QString::fromUtf8(language[0]));
        for (int i = 0; i < 4; ++i)
            lines << QStringLiteral("%1=%2").arg(QLatin1String(shapes[i]),
                                                 QString::fromUtf8(language[i + 1]));
    }
    saveText(lines, QStringLiteral("Resources/Shapes/Names.dat"));
}

// One frame of a video background: T runs from 0 to 1 over the clip.
QImage videoBackgroundFrame(int Kind, double T, QSize Size) {
    // The pixels start out undefined, so each branch first fills the whole frame with opaque
    // colour. The picture depends on nothing but the arguments; no state passes from frame to
    // frame.
    QImage im(Size, QImage::Format_ARGB32);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = Size.width(), h = Size.height(), phase = T * 2 * M_PI;
    if (Kind == 0) { // slow colour waves
        QLinearGradient g(0, 0, w, h);
        // The hue swings by 0.1 around 0.55 and, for the other end, around 0.8. Both follow phase,
        // so the colours at T = 1 meet those at T = 0.
        g.setColorAt(0, QColor::fromHsvF(std::fmod(0.55 + 0.1 * std::sin(phase), 1.0), 0.7, 0.8));
        g.setColorAt(1, QColor::fromHsvF(std::fmod(0.8 + 0.1 * std::cos(phase), 1.0), 0.6, 0.5));
        p.fillRect(im.rect(), g);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 3; ++k) {
            QPainterPath wave;
            // The path starts at the bottom left corner, follows the crest in steps of 8 pixels
            // and ends at the bottom right, so the fill covers everything under the wave. Wave k
            // has k + 1 full periods across the width and lies lower the higher k is; the shift by
            // phase makes it travel and return after one clip.
            wave.moveTo(0, h);
            for (int x = 0; x <= int(w); x += 8)
                wave.lineTo(x, h * (0.55 + 0.1 * k) + 14 * std::sin(x / w * 2 * M_PI * (k + 1) + phase));
            wave.lineTo(w, h);
            p.setBrush(QColor(255, 255, 255, 40 + 20 * k));
            p.drawPath(wave);
        }
    } else if (Kind == 1) { // drifting bokeh lights
        p.fillRect(im.rect(), QColor(20, 24, 48));
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 14; ++k) {
            // Each light drifts at its own speed: over the clip light 0 covers 20% of the width
            // and light 13 covers 59%. Passing the right edge, a light comes in again on the left.
            const double x = std::fmod(k * 0.173 * w + T * w * (0.2 + 0.03 * k), w);
            const double y = h * (0.15 + 0.7 * std::fmod(k * 0.37, 1.0)) + 10 * std::sin(phase + k);
            const double r = 10 + (k % 4) * 6;
            // The gradient shares centre and radius with the circle drawn below and is fully
            // transparent at the rim, so no hard edge shows.
            QRadialGradient g(QPointF(x, y), r);
            g.setColorAt(0, QColor::fromHsvF(std::fmod(0.1 + k * 0.07, 1.0), 0.5, 1.0, 0.8));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(g);
            p.drawEllipse(QPointF(x, y), r, r);
        }
    } else { // turning rays
        p.fillRect(im.rect(), QColor(250, 200, 90));
        p.translate(w / 2, h / 2);
        // 30 degrees over the clip, or 0.6 per frame at 50 frames. The origin must already be at
        // the centre, or the rays would swing around the corner.
        p.rotate(T * 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 240, 200, 120));
        for (int k = 0; k < 12; ++k) {
            p.rotate(30);
            const QPointF ray[] = {{0, 0}, {w, -40}, {w, 40}};
            // The painter turns by 30 degrees in each of the 12 steps but draws in every second
            // one, which leaves six rays 60 degrees apart. They are as long as the frame is wide,
            // so they reach past its corners.
            if (k % 2 == 0) p.drawPolygon(ray, 3);
        }
    }
    return im;
}

// The shipped video backgrounds: a preview (the first frame) and a
// two-second clip of the same name.
void drawVideoBackgrounds() {
    if (!makeFolder(QStringLiteral("Images/VideoBackground"))) return;
    const char* const names[] = {"Waves", "Bokeh", "Rays"};
    // Must agree with the size given to ffmpeg below, because raw video carries no header. Both
    // sides are even, as the yuv420p format needs.
    const QSize clipSize(320, 180);
    // 50 frames at the rate of 25 in the ffmpeg call make the two seconds.
    const int frames = 50;
    for (int kind = 0; kind < 3; ++kind) {
        const QString base = QStringLiteral("Images/VideoBackground/") + QLatin1String(names[kind]);
        save(videoBackgroundFrame(kind, 0, QSize(300, 169)), base + QStringLiteral(".jpg"));
        QProcess ffmpeg;
        // The first group of options describes the raw input on standard input; bgra is how
        // Format_ARGB32 lies in memory on little-endian machines. The output container is named
        // with -f mp4 because the file suffix does not tell ffmpeg which one to use, and -y
        // overwrites an existing clip without asking. The path needs gRoot here, as it does not go
        // through save.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-y",       "-loglevel",
                                                "error",    "-f",
                                                "rawvideo", "-pix_fmt",
                                                "bgra",     "-s",
                                                "320x180",  "-r",
                                                "25",       "-i",
                                                "-",        "-c:v",
                                                "libx264",  "-preset",
                                                "veryfast", "-pix_fmt",
                                                "yuv420p",  "-f",
                                                "mp4",      gRoot + base + QStringLiteral(".qxprovdt")});
        // If ffmpeg cannot be started, the remaining clips would fare no better, so the loop is
        // left; their previews are then not made either.
        if (!ffmpeg.waitForStarted()) {
            wcgen::Fail(QStringLiteral("ffmpeg does not start"));
            return;
        }
        for (int f = 0; f < frames; ++f) {
            // f / frames stops at 0.98, so the last frame does not repeat the moment T = 1, which
            // for the waves equals the first frame.
            const QImage frame = videoBackgroundFrame(kind, double(f) / frames, clipSize);
            // Sends the frame as one block of 320 * 180 * 4 = 230400 bytes. Four-byte pixels leave
            // no padding at the row ends, so the block is exactly the frame ffmpeg expects.
            ffmpeg.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
            // No event loop runs here, so the wait is what pushes the data into the pipe and keeps
            // the clip from piling up in memory. Its result is not looked at; an ffmpeg that quits
            // early shows up in the check after the loop.
            ffmpeg.waitForBytesWritten(-1);
        }
        // Marks the end of the input. Without it ffmpeg would go on waiting for frames, and the
        // unlimited wait below would not return.
        ffmpeg.closeWriteChannel();
        // A failed clip is reported with ffmpeg's own error text, and the loop goes on to the next
        // one.
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
            wcgen::Fail(
                QStringLiteral("ffmpeg failed for %1: %2")
                    .arg(QLatin1String(names[kind]), QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
        }
    }
}

// ---- tileable textures ----------------------------------------------------------------------

// A value in 0..1 for grid point (x, y), wrapped at Period so the noise tiles.
double lattice(int X, int Y, int Period, uint32_t Seed) {
    // The remainder of a negative number is negative in C++, hence the added Period and second
    // remainder: with Period 4, -1 becomes 3 and 4 becomes 0. The last cell thus shares its far
    // corners with the first, which hides the seam.
    X = ((X % Period) + Period) % Period;
    Y = ((Y % Period) + Period) % Period;
    // A hash instead of stored random numbers: the same point and seed give the same value. The
    // unsigned type matters, since its overflow wraps by definition.
    uint32_t h = uint32_t(X) * 374761393u + uint32_t(Y) * 668265263u + Seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

// Smooth value noise of Period cells across the tile; u, v in 0..1.
double tileNoise(double U, double V, int Period, uint32_t Seed) {
    const double x = U * Period, y = V * Period;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Smoothing weights with no slope at 0 and 1, so neighbouring cells join without visible
    // creases. For U = 0.9 and Period 4, x is 3.6, fx is 0.6 and sx is 0.648; the right-hand
    // corners are column 4, which lattice wraps to 0.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = lattice(x0, y0, Period, Seed), b = lattice(x0 + 1, y0, Period, Seed);
    const double c = lattice(x0, y0 + 1, Period, Seed), d = lattice(x0 + 1, y0 + 1, Period, Seed);
    // Blends along x on the upper and the lower edge of the cell, then between the two along y.
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Noise of four octaves, each tiling, in about 0..1.
double tileFractal(double U, double V, int Period, uint32_t Seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        // Each octave doubles the cells and halves the weight, adding finer and fainter detail.
        // The doubled Period is still a whole number, so each octave tiles as well; the changed
        // seed keeps the octaves from resembling each other.
        sum += weight * tileNoise(U, V, Period << octave, Seed + uint32_t(octave));
        total += weight;
        weight /= 2;
    }
    // The weights add up to 0.9375, not 1; dividing by them keeps the result within 0 to 1.
    return sum / total;
}

// T = 0 gives A and T = 1 gives B; values outside are clamped, so callers may overshoot. Alpha is
// not carried over and the result is opaque.
QColor mix(const QColor& A, const QColor& B, double T) {
    T = std::clamp(T, 0.0, 1.0);
    return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * T),
                            float(A.greenF() + (B.greenF() - A.greenF()) * T),
                            float(A.blueF() + (B.blueF() - A.blueF()) * T));
}

// Shade(u, v) over a Side x Side tile.
QImage tile(int Side, const std::function<QColor(double, double)>& Shade) {
    QImage image(Side, Side, QImage::Format_RGB32);
    // Dividing by Side and not by Side - 1 keeps u and v below 1. Position 1 is the first pixel of
    // the next copy, so no row or column appears twice at the seam.
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            image.setPixel(x, y, Shade(double(x) / Side, double(y) / Side).rgb());
    return image;
}

void drawTextures() {
    if (!makeFolder(QStringLiteral("Textures"))) return;
    constexpr int side = 256;
    constexpr double pi2 = 2 * M_PI;
    // Woods: rings along the tile bent by noise.
    const struct {
        const char* name;
        QColor light, dark;
        int rings;
    } woods[] = {{"Wood light", QColor(222, 184, 135), QColor(160, 112, 64), 7},
                 {"Wood dark", QColor(128, 80, 44), QColor(70, 40, 20), 9}};
    for (const auto& w : woods)
        save(tile(side,
                  [&](double u, double v) {
                      const double bend = tileFractal(u, v, 4, 11) * 2.5;
                      // rings must be a whole number: the sine then completes whole waves from v =
                      // 0 to v = 1, and as bend tiles too, the grain meets itself at the edges.
                      // bend shifts the rings by up to 2.5 waves.
                      const double ring = 0.5 + 0.5 * std::sin(pi2 * (w.rings * v + bend));
                      return mix(w.light, w.dark, 0.7 * ring + 0.3 * tileFractal(u, v, 32, 5));
                  }),
             QStringLiteral("Textures/%1.jpg").arg(QLatin1String(w.name)));
    // Papers: a pale sheet with fine fibres.
    const struct {
        const char* name;
        QColor sheet;
    } papers[] = {{"Paper white", QColor(246, 243, 236)}, {"Paper old", QColor(228, 210, 170)}};
    for (const auto& p : papers)
        save(tile(side,
                  [&](double u, double v) {
                      const double fibre = tileFractal(u, v, 16, 21);
                      // The factor 0.8 keeps even the strongest fibre short of the full darker
                      // tone, so the sheet stays pale.
                      return mix(p.sheet, p.sheet.darker(125), 0.8 * fibre);
                  }),
             QStringLiteral("Textures/%1.jpg").arg(QLatin1String(p.name)));
    // Fabrics: a weave of crossing threads.
    const struct {
        const char* name;
        QColor warp, weft;
    } fabrics[] = {{"Fabric linen", QColor(214, 200, 170), QColor(190, 176, 146)},
                   {"Fabric denim", QColor(60, 84, 130), QColor(180, 190, 210)}};
    for (const auto& f : fabrics)
        save(tile(side,
                  [&](double u, double v) {
                      const int threads = 32;
                      // A chessboard of 32 x 32 crossings, 8 pixels each, decides which thread
                      // lies on top. The number of threads must be even, or two equal squares
                      // would meet at the seam.
                      const bool over = (int(u * threads) + int(v * threads)) % 2 == 0;
                      // The sine is 0 at both edges of a thread and 1 along its middle, which
                      // rounds it. Warp threads are shaded along u and weft threads along v, so
                      // the two directions can be told apart.
                      const double across = std::abs(std::sin(M_PI * (over ? u : v) * threads));
                      const QColor thread = over ? f.warp : f.weft;
                      return mix(thread.darker(140), thread, 0.6 * across + 0.4 * tileFractal(u, v, 8, 31));
                  }),
             QStringLiteral("Textures/%1.jpg").arg(QLatin1String(f.name)));
    // Stones: cells of grey with darker joints.
    const struct {
        const char* name;
        QColor stone;
    } stones[] = {{"Stone grey", QColor(150, 150, 146)}, {"Stone sand", QColor(196, 170, 128)}};
    for (const auto& st : stones)
        save(tile(side,
                  [&](double u, double v) {
                      const double n = tileFractal(u, v, 4, 41);
                      // The value falls to 0 wherever the noise passes a multiple of 1/12, so the
                      // dark joints follow the contour lines of n. As n tiles, the joints do too.
                      const double joint = std::abs(std::sin(pi2 * 6 * n));
                      const double grain = tileFractal(u, v, 32, 43);
                      return mix(st.stone.darker(190), st.stone.lighter(110),
                                 std::min(1.0, joint * 3) * (0.6 + 0.4 * grain));
                  }),
             QStringLiteral("Textures/%1.jpg").arg(QLatin1String(st.name)));
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeGalleryContent", "PROGRAM_FOLDER", 1,
                               [](const QStringList& Args) {
                                   // Must come before the first draw call. The slash is added here
                                   // because the helpers join folder and relative path without
                                   // one. None of the draw functions reads what another has made,
                                   // so their order is free.
                                   gRoot = Args[0] + QLatin1Char('/');
                                   drawMasks();
                                   drawClipart();
                                   drawBackgrounds();
                                   drawSunlight();
                                   drawAnimations();
                                   drawShapes();
                                   drawVideoBackgrounds();
                                   drawTextures();
                                   return 0;
                               });
}
