// Writes the shipped effects catalogue into the program folder:
//   MakeEffectsCatalogue PROGRAM_FOLDER
// Templates/Effects2/Version.dat          the version the start-up compares
//     before it copies the catalogue into the application-data folder;
// Templates/Effects2/NewMaterials.dat     the effects new in this version;
// Templates/Effects2/<category>/Info.txt, Icon.png   three categories;
//     their names and the effects' are given in every interface language;
// Templates/Effects2/<category>/<effect>/Template.tmpfs, Preview.jpg,
//     Info.txt (and Params.dat for one)   the effects: one slide each with a
//     background, a photo place of group 1 (two in one effect) whose key
//     frames zoom or pan, and a decoration.
// The slides go through the project writer, so they always match what the
// reader expects; the previews are drawn from the sample photographs
// (Resources/Previews/), which must be drawn first.
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "GeneratorMain.h"
#include "KeyFrames.h"
#include "ProgramFolder.h"
#include "RynEasing.h"
#include "TextFiles.h"
#include "ToolTemplates.h"
#include "VeyEffectLayers.h"
#include "VeyEffects.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <array>
#include <functional>
#include <memory>

namespace {

using wcgen::TNames;

// Folder is the directory below Templates/Effects2. Names is used twice: in the category's own
// Info.txt as Name lines, and in the Info.txt of each effect listed under it as Cat1 or Cat2
// lines. Colour feeds the icon, the slides' background and the preview's gradient, so one change
// here alters all three.
struct TCategory {
    const char* Folder;
    TNames Names;
    QColor Colour;
};

// One row of the effects table. The rows are initialised by position, so a field added anywhere
// but at the end shifts the values of every row. Category and SecondCategory index the categories
// array without a range check.
struct TShippedEffect {
    int Category; // index into the categories
    const char* Folder;
    QString Tags;
    // Width divided by height: 16.0 / 9 is a wide place, 3.0 / 4 an upright one.
    double Proportions;  // of the photo place
    bool Zoom;           // zoom in, else pan
    int Places;          // photo places
    int SecondCategory;  // -1: none
    const char* Version; // edition tier word
    bool PhotoEffectsOnly;
    // Only passed on into Info.txt; preview() picks its photograph by the effect's number instead.
    const char* PreviewPhoto; // empty: the default
    bool ReplaceTime;
};

// Thirty-four characters: the digits without 0 and the capitals without O. effectId() picks by
// position, so reordering or extending the string changes every effect's identity.
const QString kAlphabet = QStringLiteral("123456789ZYXWVUTSRQPNMLKJIHGFEDCBA");

// A fixed identity per effect, of the alphabet and length the catalogue gives
// effects it finds without one.
QString effectId(int Number) {
    // A fixed seed makes the generator repeat the same sequence on each run, so effect 0 (seed
    // 4400) keeps its identity from one build of the catalogue to the next. Number is the row's
    // position in the effects table: a row inserted in the middle gives all later effects new
    // identities, one added at the end does not.
    QRandomGenerator random(quint32(4400 + Number));
    QString id;
    // bounded() stays below the alphabet's length, so the index runs from 0 to 33.
    for (int i = 0; i < 35; ++i)
        id += kAlphabet.at(int(random.bounded(kAlphabet.size())));
    return id;
}

std::unique_ptr<TVeyLayerBackground> background(QColor Colour) {
    auto layer = std::make_unique<TVeyLayerBackground>();
    layer->BackgroundData->BackgroundType = btGradient;
    // TColor holds red in the lowest byte and blue in the third, the reverse of Qt's own packing.
    // QColor(70, 140, 80) becomes 0x508C46.
    layer->BackgroundData->GradientColor1 = TColor(Colour.red() | Colour.green() << 8 | Colour.blue() << 16);
    // Divides the brightness by 2.2; preview() uses the same factor so that its gradient resembles
    // the slide's.
    const QColor dark = Colour.darker(220);
    layer->BackgroundData->GradientColor2 = TColor(dark.red() | dark.green() << 8 | dark.blue() << 16);
    // The lowest level of the slide: the photo places take 2 and up, the decoration 10.
    layer->renderLevel = 1;
    return layer;
}

// A photo place: group 1, the effect's proportions, key frames that zoom in
// or pan from left to right.
std::unique_ptr<TVeyLayerImage> photoPlace(const TShippedEffect& E, int Level, double Shift) {
    auto layer = std::make_unique<TVeyLayerImage>();
    // Both places of a two-place effect get this same group.
    layer->GroupID = 1;
    layer->renderLevel = Level;
    TEffectsAndCropData& data = *layer->EffectsAndCropData;
    // ProgramFolder() must already be set, which main does before any slide is built.
    data.FileName = ProgramFolder() + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
    data.ImageProportions = float(E.Proportions);
    data.ImageCropSaveProportions = 1;
    // The manager is only a means to build the text: the vignette is switched on, the whole set is
    // saved as a string, and the string is what the layer keeps. The name has to be one the
    // manager knows, because the result is used at once.
    if (E.PhotoEffectsOnly) {
        TEffectsManager effects;
        effects.FindEffectByName(QStringLiteral("TVignetteEffect"))->Enabled = true;
        data.EffectsData = effects.SaveToString();
    }
    auto last = std::make_unique<TKeyFrame>();
    // The copy is taken before any value is changed, so both key frames start out equal. From here
    // on a value meant for both has to be set on both, which is why Shift is written twice below.
    last->Assign(layer->mKeyFrames[0]);
    last->time = 1;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = Shift;
    last->KeyFrameValue[KeyFrameValueTranslateX] = Shift;
    if (E.Zoom) {
        // Both axes grow by the same factor, so the picture keeps its shape; the first key frame
        // keeps its initial scale.
        last->KeyFrameValue[KeyFrameValueScaleX] = 1.25;
        last->KeyFrameValue[KeyFrameValueScaleY] = 1.25;
    } else {
        // Replaces the plain Shift set above by a path around it: with Shift 0 the place travels
        // from -0.15 to 0.15.
        layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = Shift - 0.15;
        last->KeyFrameValue[KeyFrameValueTranslateX] = Shift + 0.15;
    }
    // The pointer is empty after the move, so every change to the last key frame has to come
    // before this line.
    layer->mKeyFrames.Add(std::move(last));
    return layer;
}

// A small decoration in a corner: the effect's frame shape.
std::unique_ptr<TVeyLayerStar> decoration(QColor Colour, int Level) {
    auto layer = std::make_unique<TVeyLayerStar>();
    layer->BackgroundData->BackgroundType = btColor;
    layer->BackgroundData->SingleColor = TColor(Colour.red() | Colour.green() << 8 | Colour.blue() << 16);
    layer->renderLevel = Level;
    // Only the layer's first key frame is set and none is added, so the decoration has no movement
    // of its own.
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX] = 0.15;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleY] = 0.15;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = 0.8;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateY] = 0.7;
    return layer;
}

// The preview: a sample photograph in the photo places over the category's
// colour, with the decoration.
QImage preview(const QString& Root, const TShippedEffect& E, const TCategory& C, int Number) {
    // The picture is drawn with its own geometry and not rendered from the slide. A change to the
    // layout in photoPlace() or decoration() therefore has to be repeated here by hand.
    QImage image(400, 300, QImage::Format_RGB32);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, C.Colour);
    g.setColorAt(1, C.Colour.darker(220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), g);
    // Number 0 takes 1.jpg and number 9 takes 10.jpg; the remainder keeps the choice within twelve
    // samples. If the file is missing the image is null, and the place shows just its white border
    // over the gradient.
    const QImage photo(Root + QStringLiteral("Resources/Previews/%1.jpg").arg(1 + Number % 12));
    for (int i = 0; i < E.Places; ++i) {
        // A wide place is 200 pixels across, so 16:9 gives 200 by 112.5; an upright one is 220
        // high, so 3:4 gives 165 by 220. Two upright places are centred on x = 110 and x = 290,
        // which leaves 15 pixels between them. The factor 0.7 applies to wide places only, where
        // two at full width would overlap.
        const double h = E.Proportions >= 1 ? 200 / E.Proportions * (E.Places > 1 ? 0.7 : 1) : 220;
        const double w = h * E.Proportions;
        const QRectF place(200 - w / 2 + (E.Places > 1 ? (i == 0 ? -90 : 90) : 0), 150 - h / 2, w, h);
        // The photograph is drawn at a moment of its movement, slightly enlarged or shifted, while
        // the clip below keeps it inside the place.
        const QRectF zoomed = E.Zoom ? place.adjusted(-8, -6, 8, 6) : place.translated(-10, 0);
        p.save();
        p.setClipRect(place);
        if (!photo.isNull()) {
            // The middle of the photograph in the place's shape, not stretched.
            QSizeF part = photo.size();
            // Cuts whichever side is too long. A 1200 by 800 photograph in a zoomed area of 216 by
            // 124.5 is too tall for it, so the width stays and the height becomes about 692; the
            // source then starts 54 pixels from the top.
            if (part.width() / part.height() > zoomed.width() / zoomed.height())
                part.setWidth(part.height() * zoomed.width() / zoomed.height());
            else
                part.setHeight(part.width() * zoomed.height() / zoomed.width());
            const QRectF source(
                QPointF((photo.width() - part.width()) / 2, (photo.height() - part.height()) / 2), part);
            p.drawImage(zoomed, photo, source);
        }
        // Lifts the clip before the border is drawn; otherwise the outer half of the 4-pixel line
        // would be cut off.
        p.restore();
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(place);
    }
    // Drawn after the places and before the star, so it darkens the photograph and its border but
    // leaves the star white. The shade starts 132 pixels from the centre (0.6 of 220) and is full
    // from 220 on, which the corners, 250 pixels away, lie beyond.
    if (E.PhotoEffectsOnly) {
        QRadialGradient v(QPointF(200, 150), 220);
        v.setColorAt(0.6, Qt::transparent);
        v.setColorAt(1, QColor(0, 0, 0, 180));
        p.fillRect(image.rect(), v);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF star;
    // Ten points 36 degrees apart, alternating between radius 20 and 8, make five tips. Starting
    // at minus 90 degrees puts the first tip at the top, because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 8 : 20, a = M_PI / 5 * i - M_PI / 2;
        star << QPointF(360 + r * std::cos(a), 260 + r * std::sin(a));
    }
    p.drawPolygon(star);
    return image;
}

QImage icon(const TCategory& C) {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the rounded corners drawn below leave some of them
    // uncovered.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(C.Colour.darker(150), 2));
    p.setBrush(C.Colour);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 6, 6);
    return image;
}

// The Info.txt files go through here in UTF-16, since they mix Latin, Czech and Cyrillic letters.
// The small .dat files hold plain ASCII and are written as bytes instead.
bool writeLines(const QString& File, const QStringList& Lines) {
    return WriteTextLines(File, Lines, TTextEncoding::teUtf16LE);
}

// Goes on after a failure and returns one verdict for everything. In each "call && ok" the call
// stands first on purpose: with ok in front, the first failure would skip all later writes.
bool writeCatalogue(const QString& Root) {
    const QString folder = Root + QStringLiteral("Templates/Effects2/");
    const TCategory categories[] = {
        {"01_Nature",
         {"Nature", "Nature", "Natur", "Natura", "Natura", "Природа", "Naturaleza", "Příroda", "Natuur",
          "Natureza"},
         QColor(70, 140, 80)},
        {"02_Motion",
         {"Motion", "Mouvement", "Bewegung", "Movimento", "Ruch", "Движение", "Movimiento", "Pohyb",
          "Beweging", "Movimento"},
         QColor(60, 110, 190)},
        {"03_Frames",
         {"Frames", "Cadres", "Rahmen", "Cornici", "Ramki", "Рамки", "Marcos", "Rámečky", "Kaders",
          "Molduras"},
         QColor(170, 90, 60)},
    };
    // A row's position matters beyond its order: it seeds the identity, picks the preview's
    // photograph and selects the row of effectNames.
    const TShippedEffect effects[] = {
        {0, "01_Sunrise", QStringLiteral("утро солнце sun"), 16.0 / 9, true, 1, -1, "BRONZE", false, "",
         false},
        {0, "02_Meadow", QStringLiteral("трава цветы flowers"), 16.0 / 9, false, 1, 1, "BRONZE", false,
         "4.jpg", false},
        {0, "03_Stars", QStringLiteral("звёзды ночь stars"), 3.0 / 4, true, 1, -1, "SILVER", false, "",
         false},
        {0, "04_Forest", QStringLiteral("деревья trees"), 3.0 / 4, false, 1, -1, "BRONZE", false, "", true},
        {1, "01_ZoomIn", QStringLiteral("zoom крупно"), 16.0 / 9, true, 1, -1, "BRONZE", false, "", false},
        {1, "02_PanRight", QStringLiteral("pan панорама"), 16.0 / 9, false, 1, 0, "GOLD", false, "", false},
        {1, "03_Twins", QStringLiteral("два пара pair"), 3.0 / 4, true, 2, -1, "SILVER", false, "", false},
        {2, "01_Vignette", QStringLiteral("затемнение края vignette"), 16.0 / 9, true, 1, -1, "PLATINUM",
         true, "", false},
        {2, "02_Portrait", QStringLiteral("люди лицо people face"), 3.0 / 4, false, 1, -1, "BRONZE", false,
         "", false},
        {2, "03_Postcard", QStringLiteral("праздник holiday"), 16.0 / 9, true, 1, 0, "GOLD", false, "",
         false},
    };
    // The effects' names, in the order of the effects.
    const TNames effectNames[] = {
        {"Sunrise", "Lever du soleil", "Sonnenaufgang", "Alba", "Wschód słońca", "Рассвет", "Amanecer",
         "Východ slunce", "Zonsopgang", "Nascer do sol"},
        {"Meadow", "Prairie", "Wiese", "Prato", "Łąka", "Луг", "Pradera", "Louka", "Weide", "Prado"},
        {"Starry night", "Nuit étoilée", "Sternennacht", "Notte stellata", "Gwiaździsta noc", "Звёздная ночь",
         "Noche estrellada", "Hvězdná noc", "Sterrennacht", "Noite estrelada"},
        {"Forest", "Forêt", "Wald", "Foresta", "Las", "Лес", "Bosque", "Les", "Bos", "Floresta"},
        {"Zoom in", "Zoom avant", "Heranzoomen", "Ingrandimento", "Przybliżenie", "Приближение", "Acercar",
         "Přiblížení", "Inzoomen", "Aproximar"},
        {"Pan", "Panoramique", "Schwenk", "Panoramica", "Panorama", "Панорама", "Panorámica", "Panoráma",
         "Panorama", "Panorâmica"},
        {"Two shots", "Deux photos", "Zwei Bilder", "Due scatti", "Dwa ujęcia", "Два кадра", "Dos tomas",
         "Dva záběry", "Twee beelden", "Duas fotos"},
        {"Vignette", "Vignette", "Vignette", "Vignettatura", "Winieta", "Виньетка", "Viñeta", "Vinětace",
         "Vignet", "Vinheta"},
        {"Portrait", "Portrait", "Porträt", "Ritratto", "Portret", "Портрет", "Retrato", "Portrét", "Portret",
         "Retrato"},
        {"Postcard", "Carte postale", "Postkarte", "Cartolina", "Pocztówka", "Открытка", "Postal",
         "Pohlednice", "Ansichtkaart", "Cartão-postal"},
    };
    // Catches a missing or surplus row of names, but not two rows in the wrong order.
    static_assert(std::size(effectNames) == std::size(effects));
    bool ok = true;
    for (const TCategory& c : categories) {
        const QString dir = folder + QLatin1String(c.Folder) + QLatin1Char('/');
        QDir().mkpath(dir);
        ok = writeLines(dir + QStringLiteral("Info.txt"),
                        wcgen::NamedLines(QStringLiteral("Name"), c.Names)) &&
             ok;
        ok = icon(c).save(dir + QStringLiteral("Icon.png")) && ok;
    }
    // Counts through all effects without restarting at a new category, to stay in step with
    // effectNames.
    int number = 0;
    for (const TShippedEffect& e : effects) {
        const TCategory& c = categories[e.Category];
        const QString dir =
            folder + QLatin1String(c.Folder) + QLatin1Char('/') + QLatin1String(e.Folder) + QLatin1Char('/');
        TSlide slide;
        slide.Add(background(c.Colour));
        // Two places get levels 2 and 3 and stand 0.45 to the left and right of the middle; a
        // single one stays centred.
        for (int i = 0; i < e.Places; ++i)
            slide.Add(photoPlace(e, 2 + i, e.Places > 1 ? (i == 0 ? -0.45 : 0.45) : 0));
        slide.Add(decoration(QColor(255, 255, 255), 10));
        ok = WriteToolTemplate(dir + QStringLiteral("Template.tmpfs"), slide) && ok;
        ok = preview(Root, e, c, number).save(dir + QStringLiteral("Preview.jpg"), "JPG", 90) && ok;
        QStringList info = {QStringLiteral("ID=") + effectId(number),
                            QStringLiteral("Version=") + QLatin1String(e.Version)};
        info << wcgen::NamedLines(QStringLiteral("Name"), effectNames[number])
             << QStringLiteral("Tags=") + e.Tags << wcgen::NamedLines(QStringLiteral("Cat1"), c.Names)
             << QStringLiteral("SubCat1=");
        // The effect is listed in a second category by name alone; its files stay in the folder of
        // the first. The meadow, for example, lies under 01_Nature and also names Motion.
        if (e.SecondCategory >= 0)
            info << wcgen::NamedLines(QStringLiteral("Cat2"), categories[e.SecondCategory].Names)
                 << QStringLiteral("SubCat2=");
        if (e.PhotoEffectsOnly) info << QStringLiteral("ApplyMode=PhotoEffectsOnly");
        if (*e.PreviewPhoto) info << QStringLiteral("PreviewPhoto=") + QLatin1String(e.PreviewPhoto);
        ok = writeLines(dir + QStringLiteral("Info.txt"), info) && ok;
        if (e.ReplaceTime) {
            QFile params(dir + QStringLiteral("Params.dat"));
            ok = params.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                 params.write("ReplaceTime=True\r\n") > 0 && ok;
        }
        ++number;
    }
    // The path repeats a category's and an effect's folder from the tables above, so renaming
    // either means changing it here too.
    QFile newMaterials(folder + QStringLiteral("NewMaterials.dat"));
    ok = newMaterials.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         newMaterials.write("; Materials new in a program version: [version] then Path1=, Path2=, ...\r\n"
                            "[26.0]\r\nPath1=03_Frames\\03_Postcard\\\r\n") > 0 &&
         ok;
    // Raised whenever the shipped effects change: the start-up copies the
    // catalogue again over a user's older copy.
    QFile version(folder + QStringLiteral("Version.dat"));
    ok = version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write("2\r\n") > 0 && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeEffectsCatalogue", "PROGRAM_FOLDER", 1,
                               [](const QStringList& Args) {
                                   // The paths below are joined by plain concatenation and rely on
                                   // this closing slash.
                                   const QString root = Args[0] + QLatin1Char('/');
                                   // The photo places name the grey picture of the program folder by its
                                   // path below it.
                                   SetProgramFolder(root);
                                   // Lives until the lambda returns, so it spans every template
                                   // written.
                                   TToolTemplateScope scope;
                                   // Clears the old catalogue first, so an effect dropped or
                                   // renamed in the tables leaves no folder behind.
                                   QDir(root + QStringLiteral("Templates/Effects2")).removeRecursively();
                                   if (!writeCatalogue(root)) {
                                       wcgen::Fail(QStringLiteral("cannot write into ") + Args[0]);
                                       return 1;
                                   }
                                   return 0;
                               });
}
