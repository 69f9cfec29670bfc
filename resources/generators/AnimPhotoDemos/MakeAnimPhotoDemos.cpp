// Draws the living-photo editor's demo photos and the pictures of its demo
// strip:
//   MakeAnimPhotoDemos DEMO_FOLDER CURVE_LIBRARY
// DEMO_FOLDER/1..4/Image.jpg    a drawn scene (water, sky, smoke, a flag)
//             1..4/Data1.dat    the editing model: a few paths and anchors
//             1..4/Data2.dat    the mesh the curve library makes from them
//             1..4/Mask.png     a freeze mask (not in demo 3)
//             1..4/Speed.dat    the speed in percent (not in demo 4)
//             PreviewMask.png   the thumbnails' shape (white shows)
//             PreviewFrame.png  the frame drawn over each thumbnail
// The data files go through the living-photo model's own writers, so the
// editor reads them as it reads the user's. Nothing it makes is committed.
#include "AnimationViewLayer.h"
#include "GeneratorMain.h"
#include "OutputLibraries.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kWidth = 960, kHeight = 640;
void saveImage(const QImage& Image, const QString& File) {
    wcgen::SaveImage(Image, File, nullptr, File.endsWith(QStringLiteral(".jpg")) ? 90 : -1);
}

// A scene per demo: sky and ground in two gradients with a few shapes.
QImage drawScene(int Index) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skies[4] = {QColor(90, 150, 220), QColor(250, 170, 110), QColor(120, 120, 140),
                             QColor(150, 200, 240)};
    const QColor grounds[4] = {QColor(30, 90, 150), QColor(70, 120, 60), QColor(60, 50, 45),
                               QColor(90, 140, 70)};
    QLinearGradient sky(0, 0, 0, kHeight / 2);
    sky.setColorAt(0, skies[Index].lighter(130));
    sky.setColorAt(1, skies[Index]);
    p.fillRect(0, 0, kWidth, kHeight / 2, sky);
    QLinearGradient ground(0, kHeight / 2, 0, kHeight);
    ground.setColorAt(0, grounds[Index]);
    ground.setColorAt(1, grounds[Index].darker(160));
    p.fillRect(0, kHeight / 2, kWidth, kHeight / 2, ground);
    // Stripes and rings give the flow something to move.
    for (int k = 0; k < 24; ++k) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 3));
        const int y = kHeight / 2 + 12 + k * 13;
        QPainterPath wave;
        wave.moveTo(0, y);
        for (int x = 0; x <= kWidth; x += 40)
            wave.lineTo(x, y + 5 * std::sin((x + k * 17) / 60.0));
        p.drawPath(wave);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int k = 0; k < 5; ++k)
        p.drawEllipse(QPointF(120 + k * 170, 90 + (k % 2) * 50), 70, 28);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(kWidth * 3 / 4, kHeight / 4, 14, kHeight / 2);
    return image;
}

// The editing model: anchors along the top and one or two paths, as the
// mouse pipeline would have left them, then the mesh.
bool writeModel(int Index, const QString& Folder) {
    TAnimationViewLayer model;
    model.SetPictureSize(QSize(kWidth, kHeight));
    model.IdVectorCounter = 0;
    const std::vector<TVector2> anchors{{0.1f, 0.45f}, {0.5f, 0.45f}, {0.9f, 0.45f}, {0.5f, 0.97f}};
    for (const TVector2& a : anchors) {
        model.AnchorPoints.push_back(a);
        model.AnchorPointsArrayIds.push_back(++model.IdVectorCounter);
        model.AddForce(a, a, model.IdVectorCounter, 0);
    }
    const int paths = Index % 2 ? 2 : 1;
    for (int n = 0; n < paths; ++n) {
        const float y = 0.65f + 0.15f * n;
        const float dir = (Index == 2 && n == 1) ? -1.f : 1.f;
        TArrayVector2 path;
        for (int k = 0; k <= 8; ++k) {
            const float x = dir > 0 ? 0.15f + 0.7f * k / 8 : 0.85f - 0.7f * k / 8;
            path.push_back({x, y + 0.02f * std::sin(float(k))});
        }
        const int32_t id = ++model.IdVectorCounter;
        TArrayVector2 normals, plus, minus, plusPlus, minusMinus;
        for (size_t k = 0; k < path.size(); ++k) {
            normals.push_back({dir, 0});
            plus.push_back({path[k].x, path[k].y + 0.0125f});
            minus.push_back({path[k].x, path[k].y - 0.0125f});
            plusPlus.push_back({path[k].x, path[k].y + 0.05f});
            minusMinus.push_back({path[k].x, path[k].y - 0.05f});
        }
        model.VectorPointsArray.push_back(path);
        model.VectorPointsArrayNormals.push_back(normals);
        model.VectorPointsArrayPlus.push_back(plus);
        model.VectorPointsArrayMinus.push_back(minus);
        model.VectorPointsArrayPlusPlus.push_back(plusPlus);
        model.VectorPointsArrayMinusMinus.push_back(minusMinus);
        model.VectorPointsArrayIds.push_back(id);
        for (size_t k = 1; k < path.size(); ++k)
            model.AddForce(path[k - 1], path[k], id, 1);
    }
    if (!model.GenerateFinalArrays() || model.TriIndices.empty()) {
        wcgen::Fail(QStringLiteral("no mesh for demo %1").arg(Index + 1));
        return false;
    }
    for (int stream = 1; stream <= 2; ++stream) {
        QFile f(Folder + QStringLiteral("/Data%1.dat").arg(stream));
        if (!f.open(QIODevice::WriteOnly)) {
            wcgen::Fail(QStringLiteral("cannot write ") + f.fileName());
            return false;
        }
        if (stream == 1)
            model.SaveToStreamData1(f);
        else
            model.SaveToStreamData2(f);
    }
    return true;
}

// Black over the sky keeps it still; the rest flows.
QImage drawMask() {
    QImage mask(kWidth, kHeight, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    QLinearGradient edge(0, kHeight / 2 - 40, 0, kHeight / 2 + 10);
    edge.setColorAt(0, Qt::black);
    edge.setColorAt(1, Qt::white);
    p.fillRect(0, 0, kWidth, kHeight / 2 + 10, edge);
    return mask;
}

// The four demos and the thumbnails' mask and frame, under Root.
void writeDemos(const QString& root) {
    for (int i = 0; i < 4; ++i) {
        const QString folder = root + QStringLiteral("/%1").arg(i + 1);
        wcgen::MakeFolder(folder);
        saveImage(drawScene(i), folder + QStringLiteral("/Image.jpg"));
        writeModel(i, folder);
        if (i != 2) saveImage(drawMask(), folder + QStringLiteral("/Mask.png"));
        const int speeds[4] = {100, 150, 70, 0};
        if (i != 3) wcgen::SaveBytes(QByteArray::number(speeds[i]), folder + QStringLiteral("/Speed.dat"));
    }
    // The thumbnails: rounded corners, a thin light frame.
    QImage mask(150, 100, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 2, 146, 96), 10, 10);
    }
    saveImage(mask, root + QStringLiteral("/PreviewMask.png"));
    QImage frame(150, 100, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(235, 235, 235), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 2, 146, 96), 10, 10);
    }
    saveImage(frame, root + QStringLiteral("/PreviewFrame.png"));
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeAnimPhotoDemos", "DEMO_FOLDER CURVE_LIBRARY", 2,
                               [](const QStringList& Args) {
                                   CurveWrapper::LoadCurveLibrary(Args[1]);
                                   if (!CurveWrapper::IsLoaded()) {
                                       wcgen::Fail(QStringLiteral("the curve library did not load"));
                                       return 1;
                                   }
                                   writeDemos(Args[0]);
                                   return 0;
                               });
}
