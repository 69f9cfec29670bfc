// Draws the glow and snow content of the program folder and writes their
// presets through the program's own preset classes:
//   Resources/Particles/Textures/  sprites <n>.png (strips of three cells),
//                                  <n>.preview.png, Names.txt, Params.data,
//                                  Info.txt
//   Resources/Particles/Colors/    Colors.presets, <i>.preview.png
//   Resources/Particles/Masks/     emitter shapes (white on black)
//   Resources/Particles/Gallery/   two categories of .ftf with pictures, and
//                                  Glowing text/Sparkling text.ftf
//   Resources/SnowEffects/Category 1..4/  textures <n>.png, gallery presets
//                                  <name>.stf with <name>.jpg, Params.data
// Each gallery folder's Info.txt names its presets in every interface
// language (<file name>=<English>, <file name>-<Language>=...).
// Usage: MakeEffectPresets <program folder>
#include "FrameSnowLayer.h"
#include "GeneratorMain.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "VeyParticlesPresets.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

// Set once in main before the writers run. folder() joins paths by plain concatenation, so the
// value has to end with a separator.
QString Root;

// The Info.txt of a gallery folder: each preset's file name (without its
// ending) with its names.
void writeNames(const QString& Folder, const std::vector<std::pair<QString, wcgen::TNames>>& Names) {
    // Gathers the lines of all presets first, so the folder gets its Info.txt in one write.
    QStringList lines;
    for (const auto& [file, names] : Names)
        lines << wcgen::NamedLines(file, names);
    // The names mix Latin letters with accents and Cyrillic, which no single 8-bit code page
    // covers, hence a Unicode encoding.
    if (!WriteTextLines(Folder + QStringLiteral("Info.txt"), lines, TTextEncoding::teUtf16LE))
        wcgen::Fail(QStringLiteral("cannot write ") + Folder + QStringLiteral("Info.txt"));
}

// "<Name> <n>", and the same for every language's name.
QString numbered(const QString& Name, int N) {
    return Name + QStringLiteral(" %1").arg(N);
}
// Takes the set by value, so the caller's names stay as they were. The call in the loop picks the
// QString overload above: "Effet" with 3 becomes "Effet 3".
wcgen::TNames numbered(wcgen::TNames Names, int N) {
    for (QString& name : Names)
        name = numbered(name, N);
    return Names;
}

// Creates a folder below Root and returns its full path. Callers append file names straight to the
// result, so the relative path must end with a slash.
QString folder(const QString& relative) {
    const QString path = Root + relative;
    wcgen::MakeFolder(path);
    return path;
}

// A soft round glow, a four-pointed spark or a ring, in one square cell.
void drawSprite(QPainter& p, const QRectF& cell, int kind, double weight) {
    const QPointF c = cell.center();
    // The weight scales the sprite inside its cell: a cell 64 wide with weight 0.6 gives a radius
    // of 19.2, and weight 1 reaches the cell's edge.
    const double r = cell.width() / 2 * weight;
    p.save();
    p.setPen(Qt::NoPen);
    if (kind == 0) {
        // The gradient has the same radius as the ellipse drawn with it, so alpha reaches 0
        // exactly at the rim and the glow ends without a visible edge.
        QRadialGradient g(c, r);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.4, QColor(255, 255, 255, 160));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    } else if (kind == 1) {
        QPainterPath star;
        // Eight corners, 45 degrees apart. The even ones lie at the full radius on the axes, the
        // odd ones at 18% of it on the diagonals, which leaves four thin points.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4, len = i % 2 ? r * 0.18 : r;
            const QPointF pt(c.x() + len * std::cos(a), c.y() + len * std::sin(a));
            // The first corner must open the path; with lineTo alone the outline would start from
            // (0, 0), the strip's corner.
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(star);
    } else {
        // The pen straddles the circle, so the ring reaches 0.7r plus half the pen's 0.25r, or
        // 0.825r, and stays inside its cell. The lower bound of 1 keeps tiny rings visible.
        p.setPen(QPen(Qt::white, std::max(1.0, r * 0.25)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 0.7, r * 0.7);
    }
    p.restore();
}

// A strip of three square cells, each a variant of the sprite.
QImage spriteStrip(int kind, int side) {
    // A new QImage has undefined pixels, so the strip must be filled before painting; the
    // transparent fill is also what remains around the sprites.
    QImage strip(side * 3, side, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // The cells get weights 0.6, 0.8 and 1.0, so the three variants differ in size only.
    for (int i = 0; i < 3; ++i)
        drawSprite(p, QRectF(i * side, 0, side, side), kind, 0.6 + 0.2 * i);
    return strip;
}

// Scales the sprite to fit the given size, keeping its proportions and starting at the top left
// corner. A 192x64 or 384x128 strip fills 96x32 exactly; another ratio would leave background at
// the right or the bottom.
QImage onBlack(const QImage& sprite, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(QColor(24, 24, 32));
    QPainter p(&out);
    p.drawImage(QRect(QPoint(0, 0), sprite.size().scaled(size, Qt::KeepAspectRatio)), sprite);
    return out;
}

// The emitter shapes: white where particles are born.
QImage mask(int kind) {
    // Draws one shape by number on a 256x256 canvas. The numbers are tied to the order of
    // maskNames in writeParticles and to the first-letter test that makes the gallery pictures;
    // change all three together.
    QImage m(256, 256, QImage::Format_RGB32);
    m.fill(Qt::black);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath path;
    switch (kind) {
    case 0:
        path.addEllipse(QPointF(128, 128), 100, 100);
        break;
    case 1:
        // A five-pointed star: ten corners 36 degrees apart with radii 110 and 45 in turn. It
        // starts at -90 degrees, which is straight up because y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5, len = i % 2 ? 45 : 110;
            const QPointF pt(128 + len * std::cos(a), 128 + len * std::sin(a));
            i ? path.lineTo(pt) : path.moveTo(pt);
        }
        path.closeSubpath();
        break;
    case 2:
        // The heart starts at its lower tip, runs up the left side to the notch at (128, 90) and
        // returns down the right. The control points mirror each other about x = 128, for example
        // 20 and 236.
        path.moveTo(128, 220);
        path.cubicTo(20, 140, 40, 40, 128, 90);
        path.cubicTo(216, 40, 236, 140, 128, 220);
        break;
    default:
        // QPainterPath fills by the odd-even rule unless told otherwise, so the inner circle cuts
        // a hole and leaves a band between radii 80 and 110. With winding fill this would be a
        // full disc.
        path.addEllipse(QPointF(128, 128), 110, 110);
        path.addEllipse(QPointF(128, 128), 80, 80);
        break;
    }
    p.drawPath(path);
    return m;
}

// A colour range: the lowest and highest value of each channel, on a scale of 0 to 1.
struct TColours {
    const char* Name;
    float R0, R1, G0, G1, B0, B1;
};
// The gallery table in writeParticles refers to these rows by index, from 0, and the colour
// previews are numbered by the same order, from 1. Inserting or moving a row changes both.
constexpr TColours kColours[] = {
    {"Fire", 1, 1, 0.3f, 0.4f, 0.05f, 0.1f},  {"Gold", 1, 1, 0.75f, 0.85f, 0.2f, 0.3f},
    {"Ice", 0.4f, 0.5f, 0.7f, 0.85f, 1, 1},   {"Emerald", 0.1f, 0.2f, 1, 1, 0.3f, 0.45f},
    {"Violet", 0.7f, 0.8f, 0.2f, 0.3f, 1, 1}, {"Silver", 0.85f, 0.95f, 0.85f, 0.95f, 0.9f, 1},
};

// Writes textures with their parameter presets, then colours, masks and finally the gallery. The
// gallery comes last because its presets are built from the folder paths and the colour table used
// by the earlier steps.
void writeParticles() {
    const QString textures = folder(QStringLiteral("Resources/Particles/Textures/"));
    // Plain names for Names.txt, where the line number is the texture's number. The translated set
    // below must keep the same order.
    const char* names[] = {"Soft glow", "Sparks", "Rings", "Large glow"};
    // The textures by number and the parameter presets by their stored
    // names, named in every interface language.
    const wcgen::TNames textureNames[] = {
        {"Soft glow", "Lueur douce", "Sanftes Leuchten", "Bagliore tenue", "Łagodny blask", "Мягкое сияние",
         "Brillo suave", "Jemná záře", "Zachte gloed", "Brilho suave"},
        {"Sparks", "Étincelles", "Funken", "Scintille", "Iskry", "Искры", "Chispas", "Jiskry", "Vonken",
         "Faíscas"},
        {"Rings", "Anneaux", "Ringe", "Anelli", "Pierścienie", "Кольца", "Anillos", "Kroužky", "Ringen",
         "Anéis"},
        {"Large glow", "Grande lueur", "Großes Leuchten", "Bagliore ampio", "Duży blask", "Большое сияние",
         "Brillo grande", "Velká záře", "Grote gloed", "Brilho grande"},
    };
    // Catches a texture added to one list only. It compares lengths, so a different order would
    // still go unnoticed.
    static_assert(std::size(textureNames) == std::size(names));
    // One list for the whole folder: the textures go in under their numbers, "1" to "4", and the
    // parameter presets are added further down under their stored names.
    std::vector<std::pair<QString, wcgen::TNames>> shownNames;
    for (size_t n = 0; n < std::size(textureNames); ++n)
        shownNames.emplace_back(QString::number(n + 1), textureNames[n]);
    for (int n = 1; n <= 4; ++n) {
        // The kinds repeat after three: textures 1 to 3 are glow, spark and ring, and 4 is the
        // glow again with cells of 128 instead of 64, which makes it the "Large glow".
        const QImage strip = spriteStrip((n - 1) % 3, n == 4 ? 128 : 64);
        wcgen::SaveImage(strip, textures + QStringLiteral("%1.png").arg(n));
        wcgen::SaveImage(onBlack(strip, QSize(96, 32)), textures + QStringLiteral("%1.preview.png").arg(n));
    }
    QFile list(textures + QStringLiteral("Names.txt"));
    if (list.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&list);
        for (const char* name : names)
            out << name << '\n';
    }
    TGroupPresets presets;
    // The values of each parameter preset. Name is also the key in Info.txt, so it has to match
    // the name stored in Params.data.
    const struct {
        const char* Name;
        int Count, SpeedDisp, SizeDisp;
        float Speed, Size;
    } sets[] = {{"Calm glow", 300, 40, 30, 0.3f, 0.3f},
                {"Bright fire", 700, 60, 40, 0.6f, 0.35f},
                {"Sparkle", 200, 20, 60, 0.2f, 0.15f}};
    const wcgen::TNames setNames[] = {
        {"Calm glow", "Lueur calme", "Ruhiges Leuchten", "Bagliore calmo", "Spokojny blask",
         "Спокойное сияние", "Brillo tranquilo", "Klidná záře", "Rustige gloed", "Brilho calmo"},
        {"Bright fire", "Feu vif", "Helles Feuer", "Fuoco vivo", "Jasny ogień", "Яркий огонь", "Fuego vivo",
         "Jasný oheň", "Fel vuur", "Fogo vivo"},
        {"Sparkle", "Scintillement", "Funkeln", "Scintillio", "Iskrzenie", "Мерцание", "Destello", "Třpyt",
         "Fonkeling", "Cintilação"},
    };
    static_assert(std::size(setNames) == std::size(sets));
    for (size_t k = 0; k < std::size(sets); ++k)
        shownNames.emplace_back(QLatin1String(sets[k].Name), setNames[k]);
    // Called only now that both textures and parameter presets are in the list, since they share
    // the folder's single Info.txt.
    writeNames(textures, shownNames);
    for (const auto& s : sets) {
        // A new object for each set, so fields not assigned here keep the class's initial values
        // and nothing carries over from the previous set.
        TFireLayerParams p;
        p.Name = QLatin1String(s.Name);
        p.ParticlesNum = s.Count;
        p.SpeedDispersion = s.SpeedDisp;
        p.SizeDispersion = s.SizeDisp;
        p.Properties[lpVelocityMax] = s.Speed;
        p.Properties[lpMaxSizeX] = p.Properties[lpMaxSizeY] = s.Size;
        presets.AddParams(&p);
    }
    presets.SaveToFile(textures + QStringLiteral("Params.data"));

    const QString colours = folder(QStringLiteral("Resources/Particles/Colors/"));
    TGroupColorsPresets colourPresets;
    // Number of the preview file, counted from 1 and advanced where the preview is saved, so
    // <i>.preview.png belongs to the i-th colour preset.
    int i = 1;
    for (const TColours& c : kColours) {
        TFireColorsParams p;
        p.Name = QLatin1String(c.Name);
        p.ColorMinRed = c.R0;
        p.ColorMaxRed = c.R1;
        p.ColorMinGreen = c.G0;
        p.ColorMaxGreen = c.G1;
        p.ColorMinBlue = c.B0;
        p.ColorMaxBlue = c.B1;
        colourPresets.AddParams(&p);
        QImage preview(96, 16, QImage::Format_RGB32);
        QPainter painter(&preview);
        // The preview runs from the range's lowest colour at the left to its highest at the right.
        // Fire, for instance, goes from (1, 0.3, 0.05) to (1, 0.4, 0.1).
        QLinearGradient g(0, 0, 96, 0);
        g.setColorAt(0, QColor::fromRgbF(c.R0, c.G0, c.B0));
        g.setColorAt(1, QColor::fromRgbF(c.R1, c.G1, c.B1));
        painter.fillRect(preview.rect(), g);
        // The painter is closed before the image is handed on, so that no paint device is in use
        // while it is saved.
        painter.end();
        wcgen::SaveImage(preview, colours + QStringLiteral("%1.preview.png").arg(i++));
    }
    colourPresets.SaveToFile(colours + QStringLiteral("Colors.presets"));

    const QString masks = folder(QStringLiteral("Resources/Particles/Masks/"));
    // In the order of the kinds that mask() draws. The gallery table refers to the masks by these
    // names.
    const char* maskNames[] = {"Circle", "Star", "Heart", "Ring"};
    for (int k = 0; k < 4; ++k)
        wcgen::SaveImage(mask(k), masks + QLatin1String(maskNames[k]) + QStringLiteral(".png"));

    // The gallery: each preset with a picture of the same name.
    const struct {
        const char* Category;
        const char* Name;
        const char* Mask;
        // Texture is a file number counted from 1, while Colour is an index into kColours counted
        // from 0. "Ice ring" with 3 and 2 therefore uses 3.png, the ring sprites, and the third
        // colour row, Ice.
        int Texture, Colour, Option;
    } gallery[] = {
        {"Fire shapes", "Burning circle", "Circle", 1, 0, 2},
        {"Fire shapes", "Burning heart", "Heart", 1, 0, 2},
        {"Fire shapes", "Fire star", "Star", 2, 1, 0},
        {"Glow", "Ice ring", "Ring", 3, 2, 1},
        {"Glow", "Emerald glow", "Circle", 4, 3, 3},
        {"Glow", "Violet heart", "Heart", 1, 4, 3},
    };
    // Their names, in the order of the presets.
    const wcgen::TNames presetNames[] = {
        {"Burning circle", "Cercle ardent", "Brennender Kreis", "Cerchio ardente", "Płonące koło",
         "Горящий круг", "Círculo ardiente", "Hořící kruh", "Brandende cirkel", "Círculo em chamas"},
        {"Burning heart", "Cœur ardent", "Brennendes Herz", "Cuore ardente", "Płonące serce",
         "Горящее сердце", "Corazón ardiente", "Hořící srdce", "Brandend hart", "Coração em chamas"},
        {"Fire star", "Étoile de feu", "Feuerstern", "Stella di fuoco", "Ognista gwiazda", "Огненная звезда",
         "Estrella de fuego", "Ohnivá hvězda", "Vuurster", "Estrela de fogo"},
        {"Ice ring", "Anneau de glace", "Eisring", "Anello di ghiaccio", "Lodowy pierścień", "Ледяное кольцо",
         "Anillo de hielo", "Ledový prstenec", "IJsring", "Anel de gelo"},
        {"Emerald glow", "Lueur émeraude", "Smaragdschein", "Bagliore smeraldo", "Szmaragdowy blask",
         "Изумрудное сияние", "Brillo esmeralda", "Smaragdová záře", "Smaragdgloed", "Brilho esmeralda"},
        {"Violet heart", "Cœur violet", "Violettes Herz", "Cuore viola", "Fioletowe serce",
         "Фиолетовое сердце", "Corazón violeta", "Fialové srdce", "Violet hart", "Coração violeta"},
    };
    // The names are matched to the presets by index, so both tables need the same length and the
    // same order.
    static_assert(std::size(presetNames) == std::size(gallery));
    // Keyed by folder path, because several presets share a category but each folder gets one
    // Info.txt.
    std::map<QString, std::vector<std::pair<QString, wcgen::TNames>>> galleryNames;
    for (size_t i = 0; i < std::size(gallery); ++i) {
        const auto& g = gallery[i];
        // Runs again for every preset of a category; the repeated path leads to the same map
        // entry, so "Fire shapes" and "Glow" each collect three presets.
        const QString dir =
            folder(QStringLiteral("Resources/Particles/Gallery/%1/").arg(QLatin1String(g.Category)));
        galleryNames[dir].emplace_back(QLatin1String(g.Name), presetNames[i]);
        TFirePreset preset;
        preset.Name = QLatin1String(g.Name);
        preset.MaskPath = masks + QLatin1String(g.Mask) + QStringLiteral(".png");
        preset.TexturePath = textures + QStringLiteral("%1.png").arg(g.Texture);
        // The table's number is cast to the enumeration without a check, so a new row must use a
        // value that exists there.
        preset.Options = TLayerParticlesOptions(g.Option);
        preset.SpeedDispersion = 50;
        preset.SizeDispersion = 40;
        const TColours& c = kColours[g.Colour];
        preset.Properties[lpColorRMin] = c.R0;
        preset.Properties[lpColorRMax] = c.R1;
        preset.Properties[lpColorGMin] = c.G0;
        preset.Properties[lpColorGMax] = c.G1;
        preset.Properties[lpColorBMin] = c.B0;
        preset.Properties[lpColorBMax] = c.B1;
        preset.SaveToFile(dir + QLatin1String(g.Name) + QStringLiteral(".ftf"));
        // Finds the shape's number from the first letter of the mask's name: C is 0, S is 1, H is
        // 2 and everything else is the ring. A new mask needs its own branch here, and one sharing
        // a first letter needs a different test.
        QImage picture = mask(g.Mask[0] == 'C' ? 0 : g.Mask[0] == 'S' ? 1 : g.Mask[0] == 'H' ? 2 : 3);
        QPainter p(&picture);
        // Multiplying turns the white shape into the fill colour and leaves the black background
        // black.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Full red with the middle of the green and blue ranges: Fire gives (1, 0.35, 0.075).
        p.fillRect(picture.rect(), QColor::fromRgbF(c.R1, (c.G0 + c.G1) / 2, (c.B0 + c.B1) / 2));
        p.end();
        wcgen::SaveImage(picture.scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                         dir + QLatin1String(g.Name) + QStringLiteral(".jpg"), "JPG");
    }
    // Waits until the loop has passed all presets, so that each category's list is complete when
    // it is written.
    for (const auto& [dir, names] : galleryNames)
        writeNames(dir, names);
    // The text styles' glow: letters as the emitter.
    const QString text = folder(QStringLiteral("Resources/Particles/Gallery/Glowing text/"));
    writeNames(text, {{QStringLiteral("Sparkling text"),
                       {"Sparkling text", "Texte scintillant", "Funkelnder Text", "Testo scintillante",
                        "Iskrzący tekst", "Искрящийся текст", "Texto brillante", "Jiskřivý text",
                        "Sprankelende tekst", "Texto cintilante"}}});
    TFirePreset sparkling;
    sparkling.Name = QStringLiteral("Sparkling text");
    // Instead of the path of an image in Masks, this preset carries a text mask description. Its
    // picture is therefore drawn as text below and not with mask().
    sparkling.MaskPath = QStringLiteral("*TEXTMASK*Text||||Sans||||1000");
    sparkling.TexturePath = textures + QStringLiteral("2.png");
    sparkling.Options = poPosionWhite;
    sparkling.ParticlesNum = 600;
    sparkling.SizeDispersion = 50;
    sparkling.Properties[lpMaxSizeX] = sparkling.Properties[lpMaxSizeY] = 0.15f;
    sparkling.SaveToFile(text + QStringLiteral("Sparkling text.ftf"));
    QImage tp(150, 150, QImage::Format_RGB32);
    tp.fill(Qt::black);
    QPainter p(&tp);
    p.setPen(QColor(255, 220, 120));
    QFont font = p.font();
    font.setPixelSize(40);
    font.setBold(true);
    // The changes above were made to a copy of the painter's font and take effect only once it is
    // set back.
    p.setFont(font);
    p.drawText(tp.rect(), Qt::AlignCenter, QStringLiteral("Text"));
    p.end();
    wcgen::SaveImage(tp, text + QStringLiteral("Sparkling text.jpg"), "JPG");
}

// ---- snow ---------------------------------------------------------------------------

// One object of a snow group: a flake, a leaf, a bubble or another small shape.
void drawObject(QPainter& p, const QRectF& cell, int group, int variant) {
    const QPointF c = cell.center();
    // Leaves a margin of a fifth of the half cell: in a cell 64 wide the radius is 25.6. As the
    // shapes stay within this radius, turning them does not push them into the neighbouring cell.
    const double r = cell.width() / 2 * 0.8;
    p.save();
    // Moves the origin to the cell's centre, so all shapes below are drawn around (0, 0) and the
    // rotation turns them in place. The order matters: rotating first would swing the centre away
    // from the cell.
    p.translate(c);
    p.rotate(variant * 37);
    switch (group) {
    case 0: { // flake
        p.setPen(QPen(Qt::white, r * 0.12, Qt::SolidLine, Qt::RoundCap));
        // Draws one arm with two twigs, then turns the painter by 60 degrees for the next. The
        // twigs leave the arm at 55% of its length and end at 80%.
        for (int i = 0; i < 6; ++i) {
            p.drawLine(QPointF(0, 0), QPointF(0, -r));
            p.drawLine(QPointF(0, -r * 0.55), QPointF(r * 0.25, -r * 0.8));
            p.drawLine(QPointF(0, -r * 0.55), QPointF(-r * 0.25, -r * 0.8));
            p.rotate(60);
        }
        break;
    }
    case 1: { // leaf
        // objectStrip passes texture * 3 + i as the variant, so the remainder by 3 equals the
        // cell's index and every leaf strip shows all three colours in this order.
        const QColor colours[] = {QColor(220, 120, 30), QColor(200, 60, 20), QColor(230, 190, 40)};
        p.setPen(Qt::NoPen);
        p.setBrush(colours[variant % 3]);
        // Two curves between the tips at (0, -r) and (0, r). A quadratic curve reaches only half
        // way to its control point, so the leaf is 0.45r wide on each side of its vein.
        QPainterPath leaf;
        leaf.moveTo(0, -r);
        leaf.quadTo(r * 0.9, 0, 0, r);
        leaf.quadTo(-r * 0.9, 0, 0, -r);
        p.drawPath(leaf);
        p.setPen(QPen(colours[variant % 3].darker(150), r * 0.06));
        p.drawLine(QPointF(0, -r), QPointF(0, r));
        break;
    }
    case 2: { // bubble
        // The gradient's centre lies off the bubble's centre and makes the highlight. Alpha falls
        // from 200 to 60 and rises again to 150, so the middle looks thin and the rim denser. The
        // highlight turns with the rotation above.
        QRadialGradient g(QPointF(-r * 0.3, -r * 0.3), r * 1.2);
        g.setColorAt(0, QColor(255, 255, 255, 200));
        g.setColorAt(0.6, QColor(160, 210, 255, 60));
        g.setColorAt(1, QColor(120, 180, 255, 150));
        p.setPen(QPen(QColor(230, 245, 255, 200), r * 0.06));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), r, r);
        break;
    }
    default: { // other: petals, hearts, stars, confetti, by variant
        // Steps the hue by 41 degrees per variant and wraps at 360, so consecutive objects get
        // clearly different colours: variant 3 has hue 123, variant 4 has 164.
        const QColor colour = QColor::fromHsv((variant * 41) % 360, 160, 255);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath shape;
        // Variants cycle through ellipse, heart, star and rectangle. Texture 1 has variants 3, 4
        // and 5, so its cells show a rectangle, an ellipse and a heart.
        switch (variant % 4) {
        case 0:
            shape.addEllipse(QPointF(0, 0), r, r * 0.5);
            break;
        case 1:
            shape.moveTo(0, r * 0.8);
            shape.cubicTo(-r * 1.2, 0, -r * 0.5, -r, 0, -r * 0.4);
            shape.cubicTo(r * 0.5, -r, r * 1.2, 0, 0, r * 0.8);
            break;
        case 2:
            for (int i = 0; i < 10; ++i) {
                const double a = -M_PI / 2 + i * M_PI / 5, len = i % 2 ? r * 0.4 : r;
                const QPointF pt(len * std::cos(a), len * std::sin(a));
                i ? shape.lineTo(pt) : shape.moveTo(pt);
            }
            shape.closeSubpath();
            break;
        default:
            shape.addRect(QRectF(-r * 0.6, -r * 0.3, r * 1.2, r * 0.6));
            break;
        }
        p.drawPath(shape);
        break;
    }
    }
    // Undoes the shift and rotation. Callers draw several objects with one painter, and without
    // this each would be placed relative to the one before.
    p.restore();
}

// Draws three consecutive variants of a group's object side by side. Textures are numbered from 1,
// and texture * 3 + i gives each strip its own variants: texture 2 gets 6, 7 and 8.
QImage objectStrip(int group, int texture) {
    const int side = 64;
    QImage strip(side * 3, side, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        // Number 27 is the last texture of group 3, so this branch is tied to the texture counts
        // in writeSnow. The small cells of 26 step diagonally by 18 and 20; the last ends at 66,
        // but its object has a radius of 10.4 around 53 and stays inside the 64.
        if (group == 3 && texture == 27) {
            // The dense texture: each cell holds a few small objects.
            for (int k = 0; k < 3; ++k)
                drawObject(p, QRectF(i * side + k * 18, k * 20, 26, 26), 3, texture + i + k);
        } else {
            drawObject(p, QRectF(i * side, 0, side, side), group, texture * 3 + i);
        }
    }
    return strip;
}

// A gallery picture: a dark slide with a scatter of the objects.
QImage snowPreview(const QImage& strip, int seed) {
    QImage preview(150, 150, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(30, 50, 90));
    sky.setColorAt(1, QColor(90, 110, 150));
    QPainter p(&preview);
    p.fillRect(preview.rect(), sky);
    const int side = strip.height();
    // Fixed multipliers scatter the objects without a random generator, so the same seed gives the
    // same picture on each run. With seed 1, object 1 lands at (70, 66) with size 17 and uses cell
    // 1.
    for (int i = 0; i < 24; ++i) {
        // Sizes run from 10 to 23 and positions up to 139, so an object near the right or lower
        // border may be cut off by the picture's edge.
        const int x = (i * 53 + seed * 17) % 140, y = (i * 37 + seed * 29) % 140, s = 10 + (i * 7) % 14;
        p.drawImage(QRect(x, y, s, s), strip, QRect((i % 3) * side, 0, side, side));
    }
    return preview;
}

// Handles each group in the same order: textures, parameter presets, gallery presets, names. The
// gallery needs both earlier results, the strips for its pictures and the parameter presets for
// its settings. The group number also selects the shape in drawObject.
void writeSnow() {
    // Textures per group, gallery presets per group, and user presets (Params.data).
    const int textures[] = {8, 6, 4, 27};
    const int presetCounts[] = {8, 4, 4, 32};
    for (int group = 0; group < 4; ++group) {
        const QString dir = folder(SnowGroupFolder(group));
        // Kept for the gallery pictures; texture n is at index n - 1.
        std::vector<QImage> strips;
        for (int n = 1; n <= textures[group]; ++n) {
            strips.push_back(objectStrip(group, n));
            wcgen::SaveImage(strips.back(), dir + QStringLiteral("%1.png").arg(n));
        }
        TSnowGroup presets(dir, QString());
        for (int i = 0; i < presetCounts[group]; ++i) {
            TSnowLayerParams p;
            p.Name = numbered(QStringLiteral("Preset"), i + 1);
            // The remainders vary the presets within fixed bounds: Count stays in 60 to 299 and
            // Size in 25 to 74. Preset 8 (i = 7) gets a count of 79 and a size of 66.
            p.Count = 60 + (i * 37) % 240;
            p.Size = 25 + (i * 13) % 50;
            p.SpeedMin = 5 + i % 10;
            // Builds on SpeedMin, so it must follow it. The added 3 to 7 keeps the maximum above
            // the minimum.
            p.SpeedMax = p.SpeedMin + 3 + i % 5;
            // The bubbles of group 2 get 180, 190, 200 and 210; the other groups cycle through 0,
            // 15, 30 and 45, roughly the opposite direction.
            p.WindAngle = group == 2 ? 180 + (i * 10) % 40 : (i * 15) % 60;
            p.VibrEnabled = group == 1 || (group == 3 && i % 3 == 0);
            p.AlphaHeight = group == 2 ? 70 : 30;
            presets.AddLayerParams(&p);
        }
        presets.AppDataFolder = dir; // written beside the textures
        presets.SaveParamsPresets();
        // The folder's names: its parameter presets, then its gallery
        // presets, one per texture (at most eight), the first of Category 1
        // also as its Default.
        std::vector<std::pair<QString, wcgen::TNames>> names;
        // Counts from 1, unlike the loop above that stored i + 1, so the keys equal the stored
        // names "Preset 1", "Preset 2" and so on.
        for (int i = 1; i <= presetCounts[group]; ++i)
            names.emplace_back(numbered(QStringLiteral("Preset"), i),
                               numbered({"Preset", "Préréglage", "Vorlage", "Preimpostazione", "Ustawienie",
                                         "Набор", "Ajuste", "Předvolba", "Voorinstelling", "Predefinição"},
                                        i));
        // The limit gives 8, 6, 4 and 8 gallery presets for the four groups; the further textures
        // of the last group get no gallery preset.
        for (int n = 1; n <= std::min(textures[group], 8); ++n) {
            names.emplace_back(numbered(QStringLiteral("Effect"), n),
                               numbered({"Effect", "Effet", "Effekt", "Effetto", "Efekt", "Эффект", "Efecto",
                                         "Efekt", "Effect", "Efeito"},
                                        n));
            TSnowLayerPreset preset;
            preset.TextureName = QStringLiteral("%1.png").arg(n);
            // Wraps around when a group has more gallery presets than parameter presets: group 1
            // has six and four, so Effect 5 and Effect 6 reuse the first two. This relies on
            // ParamsPresets starting with the presets added above, in that order.
            preset.LayerParams->Assign(presets.ParamsPresets[size_t((n - 1) % presetCounts[group])].get());
            // Comes after Assign, so the gallery preset does not go under the name of the
            // parameter preset it was filled from.
            preset.LayerParams->Name.clear();
            // Must equal the key put into names above, as Info.txt finds the preset by its file
            // name.
            const QString name = QStringLiteral("Effect %1").arg(n);
            preset.SaveToFile(dir + name + QStringLiteral(".stf"));
            wcgen::SaveImage(snowPreview(strips[size_t(n - 1)], n), dir + name + QStringLiteral(".jpg"),
                             "JPG");
            // Reuses the object once Effect 1 is saved: its texture 1.png stays while the
            // parameters are reset. Doing this earlier would overwrite the settings of Effect 1.
            // Seed 0 gives the picture a scatter different from that of Effect 1.
            if (group == 0 && n == 1) {
                // The default snow: the parameter set's own defaults.
                preset.LayerParams->Clear();
                preset.SaveToFile(dir + QStringLiteral("Default.stf"));
                wcgen::SaveImage(snowPreview(strips[0], 0), dir + QStringLiteral("Default.jpg"), "JPG");
                names.emplace_back(QStringLiteral("Default"),
                                   wcgen::TNames{"Default", "Par défaut", "Standard", "Predefinito",
                                                 "Domyślny", "По умолчанию", "Predeterminado", "Výchozí",
                                                 "Standaard", "Padrão"});
            }
        }
        // Written after the gallery loop, since that loop still adds the effects and the Default
        // entry.
        writeNames(dir, names);
    }
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeEffectPresets", "<program folder>", 1,
                               [](const QStringList& Args) {
                                   // Both folder settings come before the writers: folder() reads
                                   // Root, and the writers go through the program's preset
                                   // classes.
                                   Root = wcgen::FolderArgument(Args[0]);
                                   SetProgramFolder(Root);
                                   writeParticles();
                                   writeSnow();
                                   return 0;
                               });
}
