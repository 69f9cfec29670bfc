// Writes the shipped title and intro templates the templates page lists:
//   MakeTitleTemplates PROGRAM_FOLDER
// Templates/Titles/Category 1..3/<name>/   universal, thematic and simple titles;
// Templates/Slides/{Animation,Glow,Static}/<name>/  animated, glowing and still
//     intro slides;
// each a Template.tmpfs (a gradient background, one or two captions, stars on
// the glowing ones; the animated ones fade their captions in) and a drawn
// Preview.jpg; and Templates/Titles/Version.dat, Templates/Slides/Version.dat,
// the versions the start-up compares before it copies the folders for the
// user. The slides go through the project writer, so they always match what
// the reader expects. The captions are plain words the user replaces.
#include "GeneratorMain.h"
#include "SlideContainer.h"
#include "ToolSlideLayers.h"
#include "ToolTemplates.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

enum TMotion { tmStill, tmFadeIn, tmGlow };

struct TTitleCaption {
    const char* Text;
    double Y;           // the caption's centre, a share of the screen's height
    double HeightShare; // its height, a share of the screen's height
    QColor Colour;
};

struct TTitleTemplate {
    const char* Folder; // relative to the program folder
    QColor Background;
    TMotion Motion;
    std::vector<TTitleCaption> Captions;
};

const QColor kWhite(255, 255, 255);
const QColor kGold(255, 214, 120);

const std::vector<TTitleTemplate>& shippedTemplates() {
    static const std::vector<TTitleTemplate> list = {
        {"Templates/Titles/Category 1/Title_1",
         QColor(40, 70, 130),
         tmStill,
         {{"My Slideshow", 0.44, 0.16, kWhite}, {"A story in pictures", 0.62, 0.07, kGold}}},
        {"Templates/Titles/Category 1/Title_2",
         QColor(120, 40, 50),
         tmStill,
         {{"The End", 0.45, 0.18, kWhite}, {"Thank you for watching", 0.64, 0.07, kWhite}}},
        {"Templates/Titles/Category 2/Birthday_1",
         QColor(110, 50, 140),
         tmStill,
         {{"Happy Birthday!", 0.45, 0.16, kGold}, {"Best wishes", 0.63, 0.07, kWhite}}},
        {"Templates/Titles/Category 2/Wedding_1",
         QColor(170, 90, 110),
         tmStill,
         {{"Our Wedding", 0.45, 0.16, kWhite}, {"June 2026", 0.63, 0.07, kWhite}}},
        {"Templates/Titles/Category 3/Simple_1",
         QColor(60, 60, 64),
         tmStill,
         {{"Chapter One", 0.5, 0.14, kWhite}}},
        {"Templates/Titles/Category 3/Simple_2",
         QColor(30, 110, 110),
         tmStill,
         {{"Welcome", 0.5, 0.16, kWhite}}},
        {"Templates/Slides/Animation/Travel_1",
         QColor(30, 100, 150),
         tmFadeIn,
         {{"Travel Diary", 0.45, 0.16, kWhite}, {"Places we have seen", 0.63, 0.07, kGold}}},
        {"Templates/Slides/Animation/Memories_1",
         QColor(150, 90, 40),
         tmFadeIn,
         {{"Memories", 0.5, 0.18, kWhite}}},
        {"Templates/Slides/Glow/Night_1",
         QColor(20, 24, 60),
         tmGlow,
         {{"Good Night", 0.48, 0.16, kGold}, {"Sweet dreams", 0.65, 0.07, kWhite}}},
        {"Templates/Slides/Glow/Stars_1", QColor(40, 20, 70), tmGlow, {{"Starry Sky", 0.5, 0.16, kWhite}}},
        {"Templates/Slides/Static/Family_1",
         QColor(70, 120, 60),
         tmStill,
         {{"Family Album", 0.45, 0.16, kWhite}, {"Together", 0.63, 0.07, kWhite}}},
        {"Templates/Slides/Static/Holidays_1",
         QColor(180, 110, 30),
         tmStill,
         {{"Holidays", 0.5, 0.18, kWhite}}},
    };
    return list;
}

// Where the glowing templates' stars lie: centre and size, shares of the screen.
struct TStarPlace {
    double X, Y, Size;
};
const std::array<TStarPlace, 4> kStars{
    {{0.15, 0.2, 0.1}, {0.85, 0.25, 0.07}, {0.22, 0.8, 0.06}, {0.8, 0.78, 0.09}}};

TColor32 argbOf(const QColor& C) {
    return TColor32(0xFF000000u | uint32_t(C.red()) << 16 | uint32_t(C.green()) << 8 | uint32_t(C.blue()));
}

// A second key frame at the slide's start + a third of it: the layer fades in.
void fadeIn(TLayer& Layer) {
    auto shown = std::make_unique<TKeyFrame>();
    shown->Assign(Layer.mKeyFrames[0]);
    shown->time = 0.3;
    Layer.mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = 0;
    Layer.mKeyFrames.Add(std::move(shown));
}

bool writeTemplate(const QString& Root, const TTitleTemplate& T, const QSizeF& Canvas) {
    TSlide slide;
    slide.mTimeLength = 5;
    slide.Add(ToolGradientBackground(T.Background));
    int level = 2;
    if (T.Motion == tmGlow)
        for (const TStarPlace& s : kStars) {
            auto star = std::make_unique<TVeyLayerStar>();
            star->BackgroundData->BackgroundType = btColor;
            star->BackgroundData->SingleColor = ToolColor(kGold);
            star->renderLevel = level++;
            PlaceToolKeyFrame(*star, 0, ToolPlaceOf(s.X, s.Y, s.Size, 1, Canvas), Canvas);
            slide.Add(std::move(star));
        }
    for (const TTitleCaption& c : T.Captions) {
        auto caption =
            ToolCaption(QString::fromUtf8(c.Text), level++, c.Y, c.HeightShare, Canvas, argbOf(c.Colour));
        if (T.Motion == tmFadeIn) fadeIn(*caption);
        slide.Add(std::move(caption));
    }
    return WriteToolTemplate(Root + QLatin1String(T.Folder) + QStringLiteral("/Template.tmpfs"), slide);
}

QPolygonF starOutline(const QPointF& Centre, double Radius) {
    QPolygonF outline;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? Radius * 0.45 : Radius;
        outline << Centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
    }
    return outline;
}

// The thumbnail: the slide as it looks once its captions are shown.
QImage previewOf(const TTitleTemplate& T) {
    constexpr int w = 400, h = 225;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, T.Background.lighter(130));
    g.setColorAt(1, T.Background.darker(200));
    p.fillRect(image.rect(), g);
    if (T.Motion == tmGlow) {
        p.setPen(Qt::NoPen);
        for (const TStarPlace& s : kStars) {
            const QPointF centre(s.X * w, s.Y * h);
            QRadialGradient halo(centre, s.Size * h);
            halo.setColorAt(0, QColor(255, 230, 160, 150));
            halo.setColorAt(1, QColor(255, 230, 160, 0));
            p.setBrush(halo);
            p.drawEllipse(centre, s.Size * h, s.Size * h);
            p.setBrush(kGold);
            p.drawPolygon(starOutline(centre, s.Size * h / 2));
        }
    }
    for (const TTitleCaption& c : T.Captions) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(c.HeightShare > 0.1);
        font.setPixelSize(std::max(8, int(c.HeightShare * h * 0.8)));
        p.setFont(font);
        const QRectF band(0, (c.Y - c.HeightShare / 2) * h, w, c.HeightShare * h);
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(band.translated(2, 2), Qt::AlignCenter, QString::fromUtf8(c.Text));
        p.setPen(c.Colour);
        p.drawText(band, Qt::AlignCenter, QString::fromUtf8(c.Text));
    }
    if (T.Motion == tmFadeIn) {
        // The mark of a moving template: a small play triangle in the corner.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawPolygon(QPolygonF({QPointF(w - 30, h - 30), QPointF(w - 30, h - 12), QPointF(w - 14, h - 21)}));
    }
    return image;
}

bool writeVersion(const QString& File) {
    QFile version(File);
    return version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write("1\r\n") > 0;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(
        argc, argv, "MakeTitleTemplates", "PROGRAM_FOLDER", 1, [](const QStringList& Args) {
            const QString root = wcgen::FolderArgument(Args[0]);
            TToolTemplateScope scope;
            int32_t width = 0, height = 0;
            TSlideContainer::CanvasSizeOfType(2, width, height);
            const QSizeF canvas(width, height);
            for (const TTitleTemplate& t : shippedTemplates()) {
                const QString folder = root + QLatin1String(t.Folder) + QLatin1Char('/');
                if (!writeTemplate(root, t, canvas)) wcgen::Fail(QStringLiteral("cannot write ") + folder);
                wcgen::SaveImage(previewOf(t), folder + QStringLiteral("Preview.jpg"), "JPG", 90);
            }
            for (const char* folder : {"Templates/Titles/Version.dat", "Templates/Slides/Version.dat"})
                if (!writeVersion(root + QLatin1String(folder)))
                    wcgen::Fail(QStringLiteral("cannot write ") + root + QLatin1String(folder));
            return 0;
        });
}
