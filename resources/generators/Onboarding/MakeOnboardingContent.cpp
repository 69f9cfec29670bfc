// Draws and writes the onboarding tour's demo content into the program folder:
//   MakeOnboardingContent PROGRAM_FOLDER
// Resources/Previews/Vacation/   twelve drawn holiday pictures (01.jpg ..
//     12.jpg) the tour's file browser step points at;
// Resources/Onboarding/          Step2.qvxp, Step3.qvxp and Step4.qvxp, the
//     demo projects the tour loads, written through the project writer from
//     those pictures (so they always match what the reader expects): photos
//     only, then with a title, then with varied transitions; and the tour's
//     pictures: Bubble.png (the speech bubble's nine-slice source with
//     28-pixel corners), Arrow1.png, Arrow3.png, Arrow4.png (the 28 by 28
//     pointers to the left, right and top) and Welcome.png (62 by 62).
// The projects name the pictures by their path below the program folder, so
// the folder may move.
#include "EffectsAndCropData.h"
#include "GeneratorMain.h"
#include "KeyFrames.h"
#include "ProgramFolder.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TimeLineModel.h"
#include "ToolTemplates.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <memory>

namespace {

// The extension alone picks the format, and the test is case-sensitive: a name ending in ".png"
// gives a PNG, anything else a JPG. The bubble, the arrows and the welcome badge need PNG, because
// they rely on transparent pixels that JPG cannot hold.
void saveOnboardingImage(const QImage& Image, const QString& File) {
    wcgen::SaveImage(Image, File, File.endsWith(QLatin1String(".png")) ? "PNG" : "JPG", 88);
}

// ---- the holiday pictures ----------------------------------------------------------------

constexpr int kVacationPictures = 12;
// demoSlide derives the layer's proportions from these two numbers (960 / 640 = 1.5), so the
// projects stay in step with the pictures when the size changes here.
constexpr int kVacationWidth = 960, kVacationHeight = 640;

// Describes one picture. Ground colours whatever lies below the horizon, so it is the water's
// colour when Sea is set and the hills' colour otherwise.
struct TVacationScene {
    QColor SkyTop, SkyBottom, Ground;
    bool Sea;       // water below the horizon, else hills
    bool Mountains; // a far mountain range
    bool Palm;      // a palm at the side
    double Sun;     // the sun's height (0 top .. 1 horizon); < 0: no sun
};

// Row i becomes the picture numbered i + 1. The order matters: the first six rows also fill Step2
// and Step3 and the first eight fill Step4, while cloud, sun and palm positions depend on the
// row's number. Too many rows fail to compile, but too few leave zeroed scenes at the end without
// an error.
const TVacationScene kVacationScenes[kVacationPictures] = {
    {QColor(80, 160, 235), QColor(190, 225, 250), QColor(30, 120, 180), true, false, true, 0.25},
    {QColor(250, 120, 60), QColor(255, 210, 120), QColor(60, 70, 130), true, false, true, 0.85},
    {QColor(100, 170, 240), QColor(210, 235, 250), QColor(70, 140, 60), false, true, false, 0.2},
    {QColor(60, 110, 200), QColor(170, 210, 245), QColor(40, 150, 170), true, true, false, 0.35},
    {QColor(250, 170, 90), QColor(255, 230, 170), QColor(200, 170, 110), false, false, true, 0.6},
    {QColor(40, 60, 130), QColor(240, 130, 110), QColor(30, 50, 90), true, false, false, 0.95},
    {QColor(120, 190, 250), QColor(230, 245, 255), QColor(90, 160, 70), false, true, false, -1},
    {QColor(70, 150, 230), QColor(180, 220, 250), QColor(20, 100, 160), true, false, true, 0.15},
    {QColor(160, 200, 240), QColor(245, 245, 250), QColor(235, 240, 245), false, true, false, 0.3},
    {QColor(230, 100, 120), QColor(255, 200, 150), QColor(80, 60, 110), true, true, false, 0.8},
    {QColor(90, 180, 245), QColor(200, 235, 255), QColor(220, 200, 140), false, false, true, 0.1},
    {QColor(30, 40, 90), QColor(90, 110, 170), QColor(20, 40, 70), true, false, true, 0.4},
};

// Paints from back to front: sky, sun, clouds, mountains, ground, palm, each layer covering part
// of the one before. The variation comes from the scene row and from arithmetic on Index, not from
// random numbers, so a given Index repeats the same layout. Index is not checked and must be 0 to
// 11.
QImage drawVacationPicture(int Index) {
    const TVacationScene& s = kVacationScenes[Index];
    const int w = kVacationWidth, h = kVacationHeight;
    // The horizon cycles through three heights, 0.55, 0.59 and 0.63 of the picture, which is 352,
    // 377.6 and 403.2 pixels.
    const double horizon = h * (0.55 + 0.04 * (Index % 3));
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, s.SkyTop);
    sky.setColorAt(1, s.SkyBottom);
    p.fillRect(QRectF(0, 0, w, horizon + 1), sky);
    if (s.Sun >= 0) {
        // The sun moves right by 5% of the width per picture. Sun is squeezed into 0.15 to 0.9 of
        // the sky's height, so even the value 1 keeps the centre above the horizon. For Index 1
        // (Sun 0.85, horizon 377.6) the centre is at x 288, y about 297; its 90-pixel glow reaches
        // below the horizon, where the sea painted later covers it.
        const QPointF centre(w * (0.25 + 0.05 * Index), horizon * (0.15 + 0.75 * s.Sun));
        QRadialGradient glow(centre, 90);
        glow.setColorAt(0, QColor(255, 250, 220));
        glow.setColorAt(0.4, QColor(255, 235, 160, 200));
        glow.setColorAt(1, QColor(255, 235, 160, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 90, 90);
    }
    // A few clouds, placed by the picture's number.
    p.setBrush(QColor(255, 255, 255, 190));
    for (int c = 0; c < 3; ++c) {
        // The remainder is below 760, so x lies between 40 and 800. Four puffs 32 pixels apart
        // with a half-width of 34 then span at most 6 to 930, which keeps the whole cloud inside
        // the picture. For Index 2 and c = 2: 137 * 9 = 1233, less 760 is 473, plus 40 gives 513.
        const double x = std::fmod(137.0 * (Index + 1) * (c + 1), w - 200) + 40;
        const double y = 40 + 55 * c + 10 * (Index % 4);
        for (int b = 0; b < 4; ++b)
            p.drawEllipse(QPointF(x + 32 * b, y + (b % 2 ? -8 : 6)), 34, 22);
    }
    if (s.Mountains) {
        QPainterPath range(QPointF(0, horizon));
        // Nine points make a zigzag: even ones are saddles 60 pixels above the horizon, odd ones
        // are peaks 170, 190 or 210 pixels above it. For Index 2, i = 1 gives 170 and i = 3 gives
        // 210, so the ranges differ from picture to picture.
        for (int i = 0; i <= 8; ++i) {
            const double x = w * i / 8.0;
            const double peak = horizon - (i % 2 ? 170 + 20 * ((Index + i) % 3) : 60);
            range.lineTo(x, peak);
        }
        range.lineTo(w, horizon);
        range.closeSubpath();
        // The range takes its colour from the sky, only darker, so it suits the scene without a
        // colour of its own in the table.
        p.setBrush(s.SkyTop.darker(170));
        p.drawPath(range);
    }
    // The gradient is tied to picture coordinates, from the horizon to the bottom edge, so the
    // sea's rectangle and the hills' path can share it.
    QLinearGradient ground(0, horizon, 0, h);
    ground.setColorAt(0, s.Ground.lighter(115));
    ground.setColorAt(1, s.Ground.darker(150));
    if (s.Sea) {
        p.fillRect(QRectF(0, horizon, w, h - horizon), ground);
        // Light on the waves and a strip of beach.
        p.setPen(QPen(QColor(255, 255, 255, 120), 3));
        // Eight rows of dashes come 120 pixels apart. The start shifts by 37 pixels per row,
        // modulo 90 (0, 37, 74, 21 ...), so the dashes do not line up in columns. They grow from
        // 40 to 68 pixels towards the bottom, which makes the near waves look larger.
        for (int row = 0; row < 8; ++row) {
            const double y = horizon + 14 + row * (h - horizon) / 10.0;
            for (int x = (row * 37) % 90; x < w; x += 120)
                p.drawLine(QPointF(x, y), QPointF(x + 40 + row * 4, y));
        }
        // Without this the beach would get an outline in the white wave pen.
        p.setPen(Qt::NoPen);
        // Drawn after the waves, so the sand hides the dashes that run below its edge.
        QPainterPath beach(QPointF(0, h));
        beach.lineTo(0, h - 90);
        beach.cubicTo(w * 0.3, h - 140, w * 0.6, h - 60, w, h - 110);
        beach.lineTo(w, h);
        beach.closeSubpath();
        p.setBrush(QColor(236, 214, 160));
        p.drawPath(beach);
    } else {
        QPainterPath hills(QPointF(0, horizon + 30));
        hills.cubicTo(w * 0.3, horizon - 30, w * 0.6, horizon + 60, w, horizon);
        hills.lineTo(w, h);
        hills.lineTo(0, h);
        hills.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawPath(hills);
    }
    if (s.Palm) {
        // Even pictures have the palm on the left and odd ones on the right, and lean points to
        // the middle in both cases: the crown ends at x 210 or 750.
        const double x = Index % 2 ? w - 150 : 150;
        const double lean = Index % 2 ? -60 : 60;
        p.setPen(QPen(QColor(90, 60, 35), 16, Qt::SolidLine, Qt::RoundCap));
        QPainterPath trunk(QPointF(x, h - 40));
        trunk.quadTo(x + lean * 0.2, h * 0.6, x + lean, h * 0.3);
        // An open path is filled as if it were closed, so a leftover ground brush would fill the
        // area between the trunk's curve and its chord. The fronds below rely on this too.
        p.setBrush(Qt::NoBrush);
        p.drawPath(trunk);
        p.setPen(QPen(QColor(30, 110, 50), 12, Qt::SolidLine, Qt::RoundCap));
        const QPointF top(x + lean, h * 0.3);
        for (int leaf = 0; leaf < 7; ++leaf) {
            // The angles run from 18 to 162 degrees, and the alternating sign throws neighbouring
            // leaves to opposite sides. Leaf 0 ends about 133 pixels left and 45 below the crown,
            // leaf 6 mirrors it on the right, and leaf 3, at 90 degrees, hangs 10 pixels straight
            // down.
            const double a = M_PI * (0.1 + 0.8 * leaf / 6.0);
            QPainterPath frond(top);
            const QPointF end =
                top + QPointF(std::cos(a) * 140 * (leaf % 2 ? 1 : -1), -std::sin(a) * 50 + 60);
            // The control point lies halfway along and 50 pixels above the crown, so each frond
            // first rises and then droops to its end.
            frond.quadTo(top + QPointF((end.x() - top.x()) / 2, -50), end);
            p.drawPath(frond);
        }
    }
    return image;
}

// ---- the demo projects -------------------------------------------------------------------

// Which of the three projects: each one step further than the one before.
enum TDemoStage { dsPhotos, dsTitle, dsTransitions };

// Builds a slide with one image layer and hands its ownership to the caller. Picture is stored as
// a file name and is not opened here, so the proportions come from the constants and hold only for
// the drawn holiday pictures.
std::unique_ptr<TSlide> demoSlide(const QString& Picture, const QSizeF& Canvas, TSlideAnimation Transition) {
    auto slide = std::make_unique<TSlide>();
    slide->mTimeLength = 5;
    slide->mAnimationLength = 1.5;
    slide->mAnimation = Transition;
    auto layer = std::make_unique<TVeyLayerImage>();
    layer->renderLevel = 2;
    const double proportions = double(kVacationWidth) / kVacationHeight;
    layer->EffectsAndCropData->FileName = Picture;
    layer->EffectsAndCropData->ImageProportions = float(proportions);
    // The whole picture, centred at the screen's full height.
    const double width = proportions * Canvas.height() / Canvas.width();
    TKeyFrame& k = *layer->mKeyFrames[0];
    // Positions are fractions of the screen, so the width has to be converted through the canvas's
    // own proportions. On a 1600 by 900 canvas it is 1.5 * 900 / 1600 = 0.84375, and the picture
    // spans about 0.078 to 0.922. On a canvas narrower than 3:2 it would exceed 1 and overhang
    // both sides equally.
    k.NewPosition = FloatRect(TFloat((1 - width) / 2), TFloat(0), TFloat((1 + width) / 2), TFloat(1));
    k.NewPositionScreenSize = TPoint{int32_t(Canvas.width()), int32_t(Canvas.height())};
    k.IsFoundNewPosition = true;
    slide->Add(std::move(layer));
    return slide;
}

std::unique_ptr<TVeyLayerText> demoTitle(const QSizeF& Canvas) {
    auto layer = std::make_unique<TVeyLayerText>();
    layer->TextData->SetText(QStringLiteral("Наш отпуск"));
    layer->TextData->SetFillSolid(0xFFFFFFFF);
    layer->TextData->SetShadowEnable(true);
    layer->renderLevel = 10;
    // The text must be set before this call, since the layer's proportions come from the measured
    // text.
    const TPoint size = layer->TextData->GetTextSizeForFont96();
    // A text without height would divide by zero, so 4:1 is assumed instead.
    const double proportions = size.Y > 0 ? double(size.X) / size.Y : 4;
    // The height is fixed at 16% of the screen and the width follows from the text. Text measured
    // at 5:1 on a 1600 by 900 canvas gives 0.16 * 900 * 5 / 1600 = 0.45, so the title spans 0.275
    // to 0.725 across and 0.72 to 0.88 down.
    const double height = 0.16, width = height * Canvas.height() * proportions / Canvas.width();
    TKeyFrame& k = *layer->mKeyFrames[0];
    k.NewPosition =
        FloatRect(TFloat((1 - width) / 2), TFloat(0.72), TFloat((1 + width) / 2), TFloat(0.72 + height));
    k.NewPositionScreenSize = TPoint{int32_t(Canvas.width()), int32_t(Canvas.height())};
    k.IsFoundNewPosition = true;
    return layer;
}

// Builds one project in the shared SlideContainer and saves it. The writer is not handed the
// container, so the slides have to be there before the save. Whatever SlideContainer held before
// is destroyed, and it is null when this function returns.
void writeDemoProject(const QString& File, const QStringList& Pictures, TDemoStage Stage) {
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    int32_t cw = 0, ch = 0;
    // The same type must go to this call and to SetAspect: the layers' fractions are worked out
    // for this canvas and would be wrong for another aspect.
    TSlideContainer::CanvasSizeOfType(2, cw, ch);
    SlideContainer->SetAspect(2);
    const QSizeF canvas(cw, ch);
    // The transitions the program ships with, one after another in the last project.
    const TSlideAnimation varied[] = {saAlphaNew, saMozaikaBox, saMozaikaRomb, saBlur, saMozaikaAngle};
    for (int i = 0; i < Pictures.size(); ++i) {
        // The 5 must match the length of varied. With eight pictures the list starts again at the
        // sixth slide, so slides 1 and 6 both get saAlphaNew.
        const TSlideAnimation transition = Stage == dsTransitions ? varied[i % 5] : saAlphaNew;
        auto slide = demoSlide(Pictures[i], canvas, transition);
        // The last stage keeps the title as well; only dsPhotos goes without it. It has to be
        // added before the slide is released below.
        if (i == 0 && Stage != dsPhotos) slide->Add(demoTitle(canvas));
        SlideContainer->Add(slide.release(), true);
    }
    // Empty lists and default settings: the demo projects carry no tracks and no records.
    TTrackList tracks, records;
    TSlideShowSettings settings;
    // Both lists given: the pictures are stored by their path below the program folder.
    QStringList sources, names;
    if (!SaveSlideShowToFile(0, File, &tracks, &records, &settings, false, false, &sources, &names, false,
                             false, false, false))
        wcgen::Fail(QStringLiteral("cannot write %1").arg(File));
    SlideContainer.reset();
}

// ---- the tour's pictures -----------------------------------------------------------------

const QColor kBubbleFill(244, 244, 244);

// The bubble's nine-slice source: a soft shadow in its 28-pixel margins
// around a rounded light panel.
QImage drawBubble() {
    // The panel in the middle is 96 - 2 * 28 = 40 pixels square.
    const int side = 96, margin = 28;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything translucent is
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Six faint rectangles shrink from 48 to 38 pixels and add up, which gives a soft edge: one
    // layer covers about 5%, all six about 25%. They are centred 2 pixels lower than the panel, so
    // the shadow shows 4 pixels at the sides, 2 above and 6 below.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(0, 0, 0, 12));
        p.drawRoundedRect(QRectF(margin - 4 + i, margin - 2 + i, side - 2 * margin + 8 - 2 * i,
                                 side - 2 * margin + 8 - 2 * i),
                          10, 10);
    }
    p.setBrush(kBubbleFill);
    p.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), 8, 8);
    return image;
}

// A 28 by 28 pointer with its tip towards Direction (1 left, 3 right, 4 up).
QImage drawArrow(int Direction) {
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The same fill as the bubble's panel; change them together through the constant, or the
    // pointer will stand out from the bubble.
    p.setBrush(kBubbleFill);
    // The base shape points left; the other directions are turns of it.
    QPolygonF tip{QPointF(10, 14), QPointF(26, 3), QPointF(26, 25)};
    QTransform turn;
    // Each QTransform call applies before the earlier ones, so a point is first moved to the
    // origin, then turned, then moved back: a turn about the picture's centre. With 90 degrees the
    // tip (10, 14) lands on (14, 10), pointing up. Every Direction other than 1 and 3 gets that
    // turn.
    turn.translate(14, 14);
    turn.rotate(Direction == 1 ? 0 : Direction == 3 ? 180 : 90);
    turn.translate(-14, -14);
    p.drawPolygon(turn.map(tip));
    return image;
}

// The welcome picture: a blue round badge with a light play sign.
QImage drawWelcome() {
    QImage image(62, 62, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient blue(0, 0, 0, 62);
    blue.setColorAt(0, QColor(101, 200, 255));
    blue.setColorAt(1, QColor(30, 155, 233));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(QRectF(2, 2, 58, 58));
    p.setBrush(Qt::white);
    // The triangle's centre of mass is at about (31.7, 31), close to the badge's centre (31, 31),
    // although its bounding box sits further right.
    p.drawPolygon(QPolygonF{QPointF(25, 18), QPointF(45, 31), QPointF(25, 44)});
    return image;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(
        argc, argv, "MakeOnboardingContent", "PROGRAM_FOLDER", 1, [](const QStringList& Args) {
            const QString root = Args[0] + QLatin1Char('/');
            // Set before the projects are written, because the picture paths are stored relative
            // to the program folder.
            SetProgramFolder(root);
            const QString vacation = root + QStringLiteral("Resources/Previews/Vacation/");
            const QString onboarding = root + QStringLiteral("Resources/Onboarding/");
            if (!wcgen::MakeFolder(vacation) || !wcgen::MakeFolder(onboarding)) return 1;
            QStringList pictures;
            for (int i = 0; i < kVacationPictures; ++i) {
                // Padded to two digits, so i = 0 gives 01.jpg and i = 11 gives 12.jpg.
                const QString file = vacation + QStringLiteral("%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
                saveOnboardingImage(drawVacationPicture(i), file);
                pictures << file;
            }
            saveOnboardingImage(drawBubble(), onboarding + QStringLiteral("Bubble.png"));
            // The numbers are drawArrow's direction codes and also become part of the file names,
            // so there is no Arrow2.png.
            for (int direction : {1, 3, 4})
                saveOnboardingImage(drawArrow(direction),
                                    onboarding + QStringLiteral("Arrow%1.png").arg(direction));
            saveOnboardingImage(drawWelcome(), onboarding + QStringLiteral("Welcome.png"));
            // Lives until the lambda returns, so it covers all three project writes.
            TToolTemplateScope scope;
            writeDemoProject(onboarding + QStringLiteral("Step2.qvxp"), pictures.mid(0, 6), dsPhotos);
            writeDemoProject(onboarding + QStringLiteral("Step3.qvxp"), pictures.mid(0, 6), dsTitle);
            writeDemoProject(onboarding + QStringLiteral("Step4.qvxp"), pictures.mid(0, 8), dsTransitions);
            return 0;
        });
}
