// The shipped text animations: Resources/Animations/Text/ under the program
// folder given as the argument. Each animation is a ".animtext" preset
// written by the program's own preset class, a ".png" thumbnail (the text at
// rest, with the start of its appearance faintly behind it) and a ".preview"
// animated GIF of the whole run: the letters come in, stay and leave as the
// preset's groups, overlap and random ranges say.
#include "AnimTextPreset.h"
#include "GeneratorMain.h"
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kThumbW = 200, kThumbH = 150;
const QString kSample = QStringLiteral("ТЕКСТ ABC");

struct TAnimationSpec {
    const char* Name;
    int SymbolUpdate;
    int NumSymbols;
    float Percent;
    float InTime, OutTime;
    std::vector<TAnimTextMinMax> In, Out;
};

// One letter's drawn state: offset, rotation, scale, colour and opacity.
struct TLetterLook {
    double Dx = 0, Dy = 0, Angle = 0, Scale = 1, Opacity = 1;
    QColor Color = Qt::white;
};

// Where a letter starts from (or leaves to) for a key frame's entries; Pick
// is 0..1 inside each range.
TLetterLook randomLook(const TAnimTextKeyFrame& Frame, double Pick) {
    TLetterLook l;
    int r = 255, g = 255, b = 255;
    for (const TAnimTextMinMax& v : Frame.Values) {
        const double x = v.Min + (v.Max - v.Min) * Pick;
        switch (v.Idx) {
        case 1:
            l.Dx = -kThumbW;
            break;
        case 2:
            l.Dx = kThumbW;
            break;
        case 3:
            l.Dy = -kThumbH;
            break;
        case 4:
            l.Dy = kThumbH;
            break;
        case 5:
            l.Dx = x / 100.0 * kThumbW / 2;
            break;
        case 6:
            l.Dy = -x / 100.0 * kThumbH / 2;
            break;
        case 7:
            l.Scale *= std::max(0.1, 1 + x / 100.0);
            break;
        case 10:
            l.Angle = x;
            break;
        case 8:
        case 9:
            l.Scale *= std::abs(std::cos(x * M_PI / 180));
            break;
        case 11:
            r = int(x);
            break;
        case 12:
            g = int(x);
            break;
        case 13:
            b = int(x);
            break;
        case 14:
            l.Opacity = std::clamp(x / 100.0, 0.0, 1.0);
            break;
        case 15:
            l.Scale *= x / 100.0;
            break;
        default:
            break;
        }
    }
    l.Color = QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    return l;
}

TLetterLook mix(const TLetterLook& A, const TLetterLook& B, double T) {
    const auto m = [T](double a, double b) { return a + (b - a) * T; };
    TLetterLook l;
    l.Dx = m(A.Dx, B.Dx);
    l.Dy = m(A.Dy, B.Dy);
    l.Angle = m(A.Angle, B.Angle);
    l.Scale = m(A.Scale, B.Scale);
    l.Opacity = m(A.Opacity, B.Opacity);
    l.Color = QColor(int(m(A.Color.red(), B.Color.red())), int(m(A.Color.green(), B.Color.green())),
                     int(m(A.Color.blue(), B.Color.blue())));
    return l;
}

// 0..1 of a letter's own run inside a phase of progress P: groups in the
// preset's order, consecutive groups overlapping by its percentage.
double letterProgress(const TAnimTextPreset& Preset, int Letter, const std::vector<int>& Order, double P) {
    if (Preset.SymbolUpdate == 0) return P;
    const int n = int(Order.size());
    const int per = std::max(1, Preset.NumSymbols);
    const int groups = (n + per - 1) / per;
    const double overlap = std::clamp(double(Preset.PercentIntersections), 0.0, 99.0) / 100.0;
    const double run = 1.0 / (1 + (groups - 1) * (1 - overlap));
    const int group = int(std::find(Order.begin(), Order.end(), Letter) - Order.begin()) / per;
    return std::clamp((P - group * run * (1 - overlap)) / run, 0.0, 1.0);
}

QImage background() {
    QImage im(kThumbW, kThumbH, QImage::Format_RGB32);
    QPainter p(&im);
    QLinearGradient g(0, 0, 0, kThumbH);
    g.setColorAt(0, QColor(40, 48, 80));
    g.setColorAt(1, QColor(12, 14, 28));
    p.fillRect(im.rect(), g);
    return im;
}

// The sample text at time T (0..1 of the layer's show) of Preset.
void drawText(QImage& Image, const TAnimTextPreset& Preset, double T, double Alpha = 1) {
    QPainter p(&Image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const int n = int(kSample.size());
    std::vector<int> order(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = Preset.SymbolUpdate == 2 ? n - 1 - i : i;
    if (Preset.SymbolUpdate == 3) {
        QRandomGenerator shuffle(7);
        for (int i = n - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(shuffle.bounded(i + 1))]);
    }
    const double inEnd = Preset.AnimTextKeyFrameBegin.IsEmpty() ? 0 : Preset.AnimTextKeyFrameBegin.Time;
    const double outStart = Preset.AnimTextKeyFrameEnd.IsEmpty() ? 1 : 1 - Preset.AnimTextKeyFrameEnd.Time;
    double x = (kThumbW - fm.horizontalAdvance(kSample)) / 2;
    const double baseline = kThumbH / 2.0 + fm.ascent() / 2 - fm.descent() / 2;
    QRandomGenerator pick(11);
    for (int i = 0; i < n; ++i) {
        const QString letter = kSample.mid(i, 1);
        const double w = fm.horizontalAdvance(letter);
        const TLetterLook rest;
        const TLetterLook from = randomLook(Preset.AnimTextKeyFrameBegin, pick.generateDouble());
        const TLetterLook to = randomLook(Preset.AnimTextKeyFrameEnd, pick.generateDouble());
        TLetterLook look = rest;
        if (T < inEnd) {
            const double s = letterProgress(Preset, i, order, T / inEnd);
            look = mix(from, rest, s * s * (3 - 2 * s));
        } else if (T > outStart) {
            const double s = letterProgress(Preset, i, order, (T - outStart) / (1 - outStart));
            look = mix(rest, to, s * s * (3 - 2 * s));
        }
        p.save();
        p.translate(x + w / 2 + look.Dx, baseline - fm.ascent() / 3 + look.Dy);
        p.rotate(look.Angle);
        p.scale(look.Scale, look.Scale);
        p.setOpacity(std::clamp(look.Opacity * Alpha, 0.0, 1.0));
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(QPointF(-w / 2 + 1.5, fm.ascent() / 3 + 1.5), letter);
        p.setPen(look.Color);
        p.drawText(QPointF(-w / 2, fm.ascent() / 3), letter);
        p.restore();
        x += w;
    }
}

bool writeAnimation(const QString& Folder, const TAnimationSpec& Spec) {
    TAnimTextPreset preset;
    preset.SymbolUpdate = Spec.SymbolUpdate;
    preset.NumSymbols = Spec.NumSymbols;
    preset.PercentIntersections = Spec.Percent;
    preset.AnimTextKeyFrameBegin.Time = Spec.InTime;
    preset.AnimTextKeyFrameBegin.Values = Spec.In;
    preset.AnimTextKeyFrameEnd.Time = Spec.OutTime;
    preset.AnimTextKeyFrameEnd.Values = Spec.Out;
    const QString base = Folder + QString::fromUtf8(Spec.Name);
    preset.SaveToFile(base + QStringLiteral(".animtext"));

    QImage thumb = background();
    drawText(thumb, preset, preset.AnimTextKeyFrameBegin.Time * 0.45, 0.35);
    drawText(thumb, preset, 0.5);
    if (!thumb.save(base + QStringLiteral(".png"))) return false;

    constexpr int kFrames = 30;
    QVector<QImage> frames;
    for (int k = 0; k < kFrames; ++k) {
        QImage frame = background();
        drawText(frame, preset, double(k) / (kFrames - 1));
        frames << frame;
    }
    QFile gif(base + QStringLiteral(".preview"));
    return gif.open(QIODevice::WriteOnly) && gif.write(wcgen::gifOf(frames, 8)) > 0;
}

// The animations with their thumbnails and previews in Folder (ending in '/').
bool writeAnimations(const QString& folder) {
    const std::vector<TAnimationSpec> animations = {
        {"Fly in from the left", 1, 1, 70, 0.3f, 0.2f, {{1, -100000, -100000}}, {{2, 100000, 100000}}},
        {"Drop from above", 1, 1, 60, 0.3f, 0.2f, {{3, -100000, -100000}}, {{4, 100000, 100000}}},
        {"Scatter",
         3,
         1,
         80,
         0.35f,
         0.25f,
         {{5, -60, 60}, {6, -60, 60}, {14, 0, 0}},
         {{15, 200, 300}, {14, 0, 0}}},
        {"Spin and grow", 0, 1, 100, 0.3f, 0.2f, {{10, -180, 180}, {15, 0, 0}}, {{14, 0, 0}}},
        {"Colour wave", 1, 2, 50, 0.4f, 0.1f, {{11, 0, 255}, {12, 0, 255}, {15, 300, 300}, {14, 0, 0}}, {}},
    };
    if (!wcgen::MakeFolder(folder)) return false;
    for (const TAnimationSpec& a : animations)
        if (!writeAnimation(folder, a)) {
            wcgen::Fail(QStringLiteral("could not write ") + QString::fromUtf8(a.Name));
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeTextAnimations", "<program folder>", 1,
                               [](const QStringList& Args) {
                                   return writeAnimations(QDir::fromNativeSeparators(Args[0]) +
                                                          QStringLiteral("/Resources/Animations/Text/"))
                                              ? 0
                                              : 1;
                               });
}
