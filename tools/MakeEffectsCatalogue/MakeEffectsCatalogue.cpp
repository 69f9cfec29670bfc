// Writes the shipped effects catalogue into the program folder:
//   MakeEffectsCatalogue PROGRAM_FOLDER
// Templates/Effects2/Version.dat          the version the start-up compares
//     before it copies the catalogue into the application-data folder;
// Templates/Effects2/NewMaterials.dat     the effects new in this version;
// Templates/Effects2/<category>/Info.txt, Icon.png   three categories;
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

#include <functional>
#include <memory>

namespace {

struct TCategory {
    const char* Folder;
    QString Russian, English;
    QColor Colour;
};

struct TShippedEffect {
    int Category; // index into the categories
    const char* Folder;
    QString Russian, English;
    QString Tags;
    double Proportions;  // of the photo place
    bool Zoom;           // zoom in, else pan
    int Places;          // photo places
    int SecondCategory;  // -1: none
    const char* Version; // edition tier word
    bool PhotoEffectsOnly;
    const char* PreviewPhoto; // empty: the default
    bool ReplaceTime;
};

const QString kAlphabet = QStringLiteral("123456789ZYXWVUTSRQPNMLKJIHGFEDCBA");

// A fixed identity per effect, of the alphabet and length the catalogue gives
// effects it finds without one.
QString effectId(int Number) {
    QRandomGenerator random(quint32(4400 + Number));
    QString id;
    for (int i = 0; i < 35; ++i)
        id += kAlphabet.at(int(random.bounded(kAlphabet.size())));
    return id;
}

std::unique_ptr<TVeyLayerBackground> background(QColor Colour) {
    auto layer = std::make_unique<TVeyLayerBackground>();
    layer->BackgroundData->BackgroundType = btGradient;
    layer->BackgroundData->GradientColor1 = TColor(Colour.red() | Colour.green() << 8 | Colour.blue() << 16);
    const QColor dark = Colour.darker(220);
    layer->BackgroundData->GradientColor2 = TColor(dark.red() | dark.green() << 8 | dark.blue() << 16);
    layer->renderLevel = 1;
    return layer;
}

// A photo place: group 1, the effect's proportions, key frames that zoom in
// or pan from left to right.
std::unique_ptr<TVeyLayerImage> photoPlace(const TShippedEffect& E, int Level, double Shift) {
    auto layer = std::make_unique<TVeyLayerImage>();
    layer->GroupID = 1;
    layer->renderLevel = Level;
    TEffectsAndCropData& data = *layer->EffectsAndCropData;
    data.FileName = ProgramFolder() + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
    data.ImageProportions = float(E.Proportions);
    data.ImageCropSaveProportions = 1;
    if (E.PhotoEffectsOnly) {
        TEffectsManager effects;
        effects.FindEffectByName(QStringLiteral("TVignetteEffect"))->Enabled = true;
        data.EffectsData = effects.SaveToString();
    }
    auto last = std::make_unique<TKeyFrame>();
    last->Assign(layer->mKeyFrames[0]);
    last->time = 1;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = Shift;
    last->KeyFrameValue[KeyFrameValueTranslateX] = Shift;
    if (E.Zoom) {
        last->KeyFrameValue[KeyFrameValueScaleX] = 1.25;
        last->KeyFrameValue[KeyFrameValueScaleY] = 1.25;
    } else {
        layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = Shift - 0.15;
        last->KeyFrameValue[KeyFrameValueTranslateX] = Shift + 0.15;
    }
    layer->mKeyFrames.Add(std::move(last));
    return layer;
}

// A small decoration in a corner: the effect's frame shape.
std::unique_ptr<TVeyLayerStar> decoration(QColor Colour, int Level) {
    auto layer = std::make_unique<TVeyLayerStar>();
    layer->BackgroundData->BackgroundType = btColor;
    layer->BackgroundData->SingleColor = TColor(Colour.red() | Colour.green() << 8 | Colour.blue() << 16);
    layer->renderLevel = Level;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleX] = 0.15;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueScaleY] = 0.15;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateX] = 0.8;
    layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueTranslateY] = 0.7;
    return layer;
}

// The preview: a sample photograph in the photo places over the category's
// colour, with the decoration.
QImage preview(const QString& Root, const TShippedEffect& E, const TCategory& C, int Number) {
    QImage image(400, 300, QImage::Format_RGB32);
    QLinearGradient g(0, 0, 400, 300);
    g.setColorAt(0, C.Colour);
    g.setColorAt(1, C.Colour.darker(220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), g);
    const QImage photo(Root + QStringLiteral("Resources/Previews/%1.jpg").arg(1 + Number % 12));
    for (int i = 0; i < E.Places; ++i) {
        const double h = E.Proportions >= 1 ? 200 / E.Proportions * (E.Places > 1 ? 0.7 : 1) : 220;
        const double w = h * E.Proportions;
        const QRectF place(200 - w / 2 + (E.Places > 1 ? (i == 0 ? -90 : 90) : 0), 150 - h / 2, w, h);
        const QRectF zoomed = E.Zoom ? place.adjusted(-8, -6, 8, 6) : place.translated(-10, 0);
        p.save();
        p.setClipRect(place);
        if (!photo.isNull()) {
            // The middle of the photograph in the place's shape, not stretched.
            QSizeF part = photo.size();
            if (part.width() / part.height() > zoomed.width() / zoomed.height())
                part.setWidth(part.height() * zoomed.width() / zoomed.height());
            else
                part.setHeight(part.width() * zoomed.height() / zoomed.width());
            const QRectF source(
                QPointF((photo.width() - part.width()) / 2, (photo.height() - part.height()) / 2), part);
            p.drawImage(zoomed, photo, source);
        }
        p.restore();
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(place);
    }
    if (E.PhotoEffectsOnly) {
        QRadialGradient v(QPointF(200, 150), 220);
        v.setColorAt(0.6, Qt::transparent);
        v.setColorAt(1, QColor(0, 0, 0, 180));
        p.fillRect(image.rect(), v);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 8 : 20, a = M_PI / 5 * i - M_PI / 2;
        star << QPointF(360 + r * std::cos(a), 260 + r * std::sin(a));
    }
    p.drawPolygon(star);
    return image;
}

QImage icon(const TCategory& C) {
    QImage image(32, 32, QImage::Format_ARGB32);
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

bool writeLines(const QString& File, const QStringList& Lines) {
    return WriteTextLines(File, Lines, TTextEncoding::teUtf16LE);
}

bool writeCatalogue(const QString& Root) {
    const QString folder = Root + QStringLiteral("Templates/Effects2/");
    const TCategory categories[] = {
        {"01_Nature", QStringLiteral("Природа"), QStringLiteral("Nature"), QColor(70, 140, 80)},
        {"02_Motion", QStringLiteral("Движение"), QStringLiteral("Motion"), QColor(60, 110, 190)},
        {"03_Frames", QStringLiteral("Рамки"), QStringLiteral("Frames"), QColor(170, 90, 60)},
    };
    const TShippedEffect effects[] = {
        {0, "01_Sunrise", QStringLiteral("Рассвет"), QStringLiteral("Sunrise"),
         QStringLiteral("утро солнце sun"), 16.0 / 9, true, 1, -1, "BRONZE", false, "", false},
        {0, "02_Meadow", QStringLiteral("Луг"), QStringLiteral("Meadow"),
         QStringLiteral("трава цветы flowers"), 16.0 / 9, false, 1, 1, "BRONZE", false, "4.jpg", false},
        {0, "03_Stars", QStringLiteral("Звёздная ночь"), QStringLiteral("Starry night"),
         QStringLiteral("звёзды ночь stars"), 3.0 / 4, true, 1, -1, "SILVER", false, "", false},
        {0, "04_Forest", QStringLiteral("Лес"), QStringLiteral("Forest"), QStringLiteral("деревья trees"),
         3.0 / 4, false, 1, -1, "BRONZE", false, "", true},
        {1, "01_ZoomIn", QStringLiteral("Приближение"), QStringLiteral("Zoom in"),
         QStringLiteral("zoom крупно"), 16.0 / 9, true, 1, -1, "BRONZE", false, "", false},
        {1, "02_PanRight", QStringLiteral("Панорама"), QStringLiteral("Pan"), QStringLiteral("pan панорама"),
         16.0 / 9, false, 1, 0, "GOLD", false, "", false},
        {1, "03_Twins", QStringLiteral("Два кадра"), QStringLiteral("Two shots"),
         QStringLiteral("два пара pair"), 3.0 / 4, true, 2, -1, "SILVER", false, "", false},
        {2, "01_Vignette", QStringLiteral("Виньетка"), QStringLiteral("Vignette"),
         QStringLiteral("затемнение края"), 16.0 / 9, true, 1, -1, "PLATINUM", true, "", false},
        {2, "02_Portrait", QStringLiteral("Портрет"), QStringLiteral("Portrait"), QStringLiteral("люди лицо"),
         3.0 / 4, false, 1, -1, "BRONZE", false, "", false},
        {2, "03_Postcard", QStringLiteral("Открытка"), QStringLiteral("Postcard"),
         QStringLiteral("праздник holiday"), 16.0 / 9, true, 1, 0, "GOLD", false, "", false},
    };
    bool ok = true;
    for (const TCategory& c : categories) {
        const QString dir = folder + QLatin1String(c.Folder) + QLatin1Char('/');
        QDir().mkpath(dir);
        ok = writeLines(dir + QStringLiteral("Info.txt"),
                        {QStringLiteral("Name=") + c.Russian, QStringLiteral("Name-English=") + c.English,
                         QStringLiteral("Name-Russian=") + c.Russian}) &&
             ok;
        ok = icon(c).save(dir + QStringLiteral("Icon.png")) && ok;
    }
    int number = 0;
    for (const TShippedEffect& e : effects) {
        const TCategory& c = categories[e.Category];
        const QString dir =
            folder + QLatin1String(c.Folder) + QLatin1Char('/') + QLatin1String(e.Folder) + QLatin1Char('/');
        TSlide slide;
        slide.Add(background(c.Colour));
        for (int i = 0; i < e.Places; ++i)
            slide.Add(photoPlace(e, 2 + i, e.Places > 1 ? (i == 0 ? -0.45 : 0.45) : 0));
        slide.Add(decoration(QColor(255, 255, 255), 10));
        ok = WriteToolTemplate(dir + QStringLiteral("Template.tmpfs"), slide) && ok;
        ok = preview(Root, e, c, number).save(dir + QStringLiteral("Preview.jpg"), "JPG", 90) && ok;
        QStringList info = {
            QStringLiteral("ID=") + effectId(number),
            QStringLiteral("Version=") + QLatin1String(e.Version),
            QStringLiteral("Name=") + e.Russian,
            QStringLiteral("Name-English=") + e.English,
            QStringLiteral("Name-Russian=") + e.Russian,
            QStringLiteral("Tags=") + e.Tags,
            QStringLiteral("Cat1=") + c.Russian,
            QStringLiteral("Cat1-English=") + c.English,
            QStringLiteral("SubCat1="),
        };
        if (e.SecondCategory >= 0) {
            info << QStringLiteral("Cat2=") + categories[e.SecondCategory].Russian
                 << QStringLiteral("Cat2-English=") + categories[e.SecondCategory].English
                 << QStringLiteral("SubCat2=");
        }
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
    QFile newMaterials(folder + QStringLiteral("NewMaterials.dat"));
    ok = newMaterials.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         newMaterials.write("; Materials new in a program version: [version] then Path1=, Path2=, ...\r\n"
                            "[26.0]\r\nPath1=03_Frames\\03_Postcard\\\r\n") > 0 &&
         ok;
    QFile version(folder + QStringLiteral("Version.dat"));
    ok = version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write("1\r\n") > 0 && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeEffectsCatalogue", "PROGRAM_FOLDER", 1,
                               [](const QStringList& Args) {
                                   const QString root = Args[0] + QLatin1Char('/');
                                   // The photo places name the grey picture of the program folder by its
                                   // path below it.
                                   SetProgramFolder(root);
                                   TToolTemplateScope scope;
                                   QDir(root + QStringLiteral("Templates/Effects2")).removeRecursively();
                                   if (!writeCatalogue(root)) {
                                       wcgen::Fail(QStringLiteral("cannot write into ") + Args[0]);
                                       return 1;
                                   }
                                   return 0;
                               });
}
