// Writes the shipped collages and the pictures the effects page shows:
//   MakeCollages PROGRAM_FOLDER
// Resources/gray_video_pictavio_pro.avi   the grey clip of a template's video
//     place: a drawn frame made into a two-second clip by the ffmpeg tool
//     (left out, with the collage that needs it, without ffmpeg);
// Resources/PanZoomPresets/PreviewMin.png  the thumbnail of the effects
//     page's three pseudo-effects;
// Templates/Collages/Version.dat and three collages <category>_<n>: one slide
//     each (a background and numbered photo places, one with a video place),
//     Info.txt (Photos=, Videos=), PreviewNums.dat (the sample photographs
//     that fill a preview) and a drawn Preview.jpg.
// The slides go through the project writer, so they always match what the
// reader expects; the sample photographs (Resources/Previews/) must be drawn
// first, and the video library of the program folder built (it measures the
// grey clip of the video place).
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "GeneratorMain.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "OutputLibraries.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "ToolTemplates.h"
#include "VeyEffectLayers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// A place of the collage: its group and where it lies (fractions of the frame).
struct TCollagePlace {
    int Group;
    bool Video;
    QRectF Rect;
};

struct TShippedCollage {
    const char* Folder;
    QColor Colour;
    std::vector<TCollagePlace> Places;
    QStringList PreviewNums;
};

// The grey still of a video place as a clip; false when ffmpeg failed, true
// (and nothing written) when there is no ffmpeg.
bool writeGrayClip(const QString& File, bool& Written) {
    Written = false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (tool.isEmpty()) return true;
    QImage still(320, 240, QImage::Format_RGB32);
    still.fill(QColor(128, 128, 128));
    QPainter p(&still);
    p.setPen(QPen(QColor(170, 170, 170), 6));
    p.drawRoundedRect(QRectF(110, 80, 100, 80), 10, 10);
    p.setBrush(QColor(170, 170, 170));
    p.drawPolygon(QPolygonF({QPointF(148, 102), QPointF(148, 138), QPointF(176, 120)}));
    p.end();
    QTemporaryDir temp;
    const QString still_png = temp.filePath(QStringLiteral("still.png"));
    if (!temp.isValid() || !still.save(still_png, "PNG")) return false;
    QDir().mkpath(QFileInfo(File).absolutePath());
    const QStringList args{QStringLiteral("-v"),
                           QStringLiteral("error"),
                           QStringLiteral("-y"),
                           QStringLiteral("-loop"),
                           QStringLiteral("1"),
                           QStringLiteral("-i"),
                           still_png,
                           QStringLiteral("-t"),
                           QStringLiteral("2"),
                           QStringLiteral("-r"),
                           QStringLiteral("25"),
                           QStringLiteral("-c:v"),
                           QStringLiteral("mjpeg"),
                           QStringLiteral("-q:v"),
                           QStringLiteral("4"),
                           QStringLiteral("-pix_fmt"),
                           QStringLiteral("yuvj420p"),
                           File};
    if (QProcess::execute(tool, args) != 0) return false;
    Written = QFileInfo(File).size() > 0;
    return Written;
}

// The pseudo-effects' thumbnail: a frame with a moving-view mark.
bool writePreviewMin(const QString& File) {
    QImage image(140, 116, QImage::Format_ARGB32);
    QLinearGradient g(0, 0, 140, 116);
    g.setColorAt(0, QColor(70, 100, 150));
    g.setColorAt(1, QColor(30, 45, 80));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(22, 20, 96, 72));
    p.setPen(QPen(QColor(255, 210, 90), 3, Qt::DashLine));
    p.drawRect(QRectF(46, 38, 56, 42));
    p.end();
    QDir().mkpath(QFileInfo(File).absolutePath());
    return image.save(File, "PNG");
}

std::unique_ptr<TVeyLayerBackground> collageBackground(QColor Colour) {
    auto layer = std::make_unique<TVeyLayerBackground>();
    layer->BackgroundData->BackgroundType = btColor;
    layer->BackgroundData->SingleColor = TColor(Colour.red() | Colour.green() << 8 | Colour.blue() << 16);
    layer->renderLevel = 1;
    return layer;
}

// Places a layer on its rectangle: translation from the frame's centre and
// the scale of its size (the layer's first key frame).
void placeCollageLayer(TLayer& Layer, const QRectF& Rect, int Level) {
    Layer.renderLevel = Level;
    TKeyFrame& k = *Layer.mKeyFrames[0];
    k.KeyFrameValue[KeyFrameValueTranslateX] = (Rect.center().x() - 0.5) * 2;
    k.KeyFrameValue[KeyFrameValueTranslateY] = (0.5 - Rect.center().y()) * 2;
    k.KeyFrameValue[KeyFrameValueScaleX] = Rect.width();
    k.KeyFrameValue[KeyFrameValueScaleY] = Rect.height();
}

QImage collagePreview(const QString& Root, const TShippedCollage& C) {
    QImage image(400, 225, QImage::Format_RGB32);
    image.fill(C.Colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    int photo = 0;
    for (const TCollagePlace& place : C.Places) {
        const QRectF r(place.Rect.x() * 400, place.Rect.y() * 225, place.Rect.width() * 400,
                       place.Rect.height() * 225);
        if (place.Video) {
            p.fillRect(r, QColor(90, 90, 90));
            p.setBrush(Qt::white);
            p.setPen(Qt::NoPen);
            const QPointF c = r.center();
            p.drawPolygon(QPolygonF({c + QPointF(-10, -14), c + QPointF(-10, 14), c + QPointF(14, 0)}));
        } else {
            const QImage picture(Root +
                                 QStringLiteral("Resources/Previews/%1.jpg").arg(C.PreviewNums.value(photo)));
            ++photo;
            if (!picture.isNull()) p.drawImage(r, picture);
        }
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    return image;
}

bool writeCollages(const QString& Root, bool WithVideo) {
    const QString folder = Root + QStringLiteral("Templates/Collages/");
    const std::vector<TShippedCollage> collages = {
        {"Travel_1",
         QColor(60, 110, 170),
         {{1, false, QRectF(0.05, 0.1, 0.42, 0.8)},
          {2, false, QRectF(0.53, 0.1, 0.42, 0.37)},
          {3, false, QRectF(0.53, 0.53, 0.42, 0.37)}},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"Travel_2",
         QColor(40, 130, 110),
         {{1, false, QRectF(0.05, 0.1, 0.28, 0.8)},
          {2, false, QRectF(0.36, 0.1, 0.28, 0.8)},
          {3, true, QRectF(0.67, 0.1, 0.28, 0.8)}},
         {QStringLiteral("4"), QStringLiteral("5")}},
        {"Family_1",
         QColor(170, 90, 70),
         {{1, false, QRectF(0.08, 0.12, 0.4, 0.76)}, {2, false, QRectF(0.52, 0.12, 0.4, 0.76)}},
         {QStringLiteral("6"), QStringLiteral("7")}},
    };
    bool ok = true;
    QDir(folder).mkpath(QStringLiteral("."));
    for (const TShippedCollage& c : collages) {
        const QString dir = folder + QLatin1String(c.Folder) + QLatin1Char('/');
        QDir(dir).removeRecursively();
        int photos = 0, videos = 0;
        for (const TCollagePlace& place : c.Places)
            (place.Video ? videos : photos) += 1;
        if (videos > 0 && !WithVideo) continue;
        QDir().mkpath(dir);
        TSlide slide;
        slide.Add(collageBackground(c.Colour));
        int level = 2;
        for (const TCollagePlace& place : c.Places) {
            if (place.Video) {
                TVeyLayerVideo* video =
                    AddVideoLayer(0, &slide, Root + QStringLiteral("Resources/gray_video_pictavio_pro.avi"),
                                  0, nullptr, false, 1.0f);
                if (!video) {
                    std::fprintf(stderr, "MakeCollages: no video place for %s\n", c.Folder);
                    return false;
                }
                video->GroupID = place.Group;
                placeCollageLayer(*video, place.Rect, level++);
                continue;
            }
            auto layer = std::make_unique<TVeyLayerImage>();
            layer->GroupID = place.Group;
            TEffectsAndCropData& data = *layer->EffectsAndCropData;
            data.FileName = Root + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
            data.ImageProportions = float(place.Rect.width() * 16 / (place.Rect.height() * 9));
            data.ImageCropSaveProportions = 1;
            placeCollageLayer(*layer, place.Rect, level++);
            slide.Add(std::move(layer));
        }
        ok = WriteToolTemplate(dir + QStringLiteral("Template.tmpfs"), slide) && ok;
        ok = collagePreview(Root, c).save(dir + QStringLiteral("Preview.jpg"), "JPG", 90) && ok;
        ok =
            WriteTextLines(dir + QStringLiteral("Info.txt"),
                           {QStringLiteral("Photos=%1").arg(photos), QStringLiteral("Videos=%1").arg(videos)},
                           TTextEncoding::teUtf16LE) &&
            ok;
        ok = WriteTextLines(dir + QStringLiteral("PreviewNums.dat"), c.PreviewNums) && ok;
    }
    QFile version(folder + QStringLiteral("Version.dat"));
    ok = version.open(QIODevice::WriteOnly | QIODevice::Truncate) && version.write("1\r\n") > 0 && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeCollages", "PROGRAM_FOLDER", 1, [](const QStringList& Args) {
        const QString root = Args[0] + QLatin1Char('/');
        SetProgramFolder(root);
        TToolTemplateScope scope;
        // The video place's clip is measured by the video library.
        FFMpegWrapper::LoadVideoLibraryWhenUsed();
        // The video place's clip is measured against a texture limit.
        for (TTextureContainerGroup* group : TextureContainerGroups)
            if (group) group->mMaxTextureSize = 4096;
        bool clip = false;
        if (!writeGrayClip(root + QStringLiteral("Resources/gray_video_pictavio_pro.avi"), clip) ||
            !writePreviewMin(root + QStringLiteral("Resources/PanZoomPresets/PreviewMin.png")) ||
            !writeCollages(root, clip)) {
            wcgen::Fail(QStringLiteral("cannot write into ") + Args[0]);
            return 1;
        }
        return 0;
    });
}
