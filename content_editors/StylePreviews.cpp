// Previews of text styles and text animations, drawn with the sample text
// of the interface language (see StylePreviews.h).
#include "StylePreviews.h"

#include "AnimTextPreset.h"
#include "GifWriter.h"
#include "InterfaceTextsList.h"
#include "TBitmap32.h"
#include "TextStyle.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kThumbW = 200, kThumbH = 150;

// One letter's drawn state: offset, rotation, scale, colour and opacity.
struct TLetterLook {
    // The defaults are a letter at rest: drawText mixes a start or end look with a default-made
    // one.
    double Dx = 0, Dy = 0, Angle = 0, Scale = 1, Opacity = 1;
    QColor Color = Qt::white;
};

// Where a letter starts from (or leaves to) for a key frame's entries; Pick
// is 0..1 inside each range.
TLetterLook randomLook(const TAnimTextKeyFrame& Frame, double Pick) {
    // One Pick serves all entries, so a letter sits at the same fraction of each range: with Min
    // -100, Max 100 and Pick 0.75, x is 50. Offset entries for one axis overwrite each other,
    // while the scale entries multiply.
    TLetterLook l;
    // A channel without an entry stays at 255, so a frame with no colour entries gives white, the
    // colour at rest.
    int r = 255, g = 255, b = 255;
    for (const TAnimTextMinMax& v : Frame.Values) {
        const double x = v.Min + (v.Max - v.Min) * Pick;
        switch (v.Idx) {
        // Cases 1 to 4 shift by the full thumbnail width or height and ignore Min and Max.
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
            // Painter y grows downwards, so the sign is turned: x of 50 gives 37.5 pixels upwards.
            l.Dy = -x / 100.0 * kThumbH / 2;
            break;
        case 7:
            // A change in percent: 50 gives 1.5 times the size. The floor of 0.1 keeps -100 and
            // below from giving a zero or negative scale.
            l.Scale *= std::max(0.1, 1 + x / 100.0);
            break;
        case 10:
            l.Angle = x;
            break;
        case 8:
        case 9:
            // The angle, in degrees, only shrinks the letter, evenly on both axes: 60 gives half
            // size.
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

// T of 0 gives A and 1 gives B. T is not clamped here; drawText passes an eased value that stays
// within 0..1.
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
    // Rounded up so that a short last group counts: 5 letters by 2 make 3 groups.
    const int groups = (n + per - 1) / per;
    const double overlap = std::clamp(double(Preset.PercentIntersections), 0.0, 99.0) / 100.0;
    // The run is sized so that the last group ends exactly at P = 1. With 8 letters in groups of 2
    // and 50 percent overlap there are 4 groups, run is 1 / 2.5 = 0.4 and they start at 0, 0.2,
    // 0.4 and 0.6; at P = 0.5 group 1 is (0.5 - 0.2) / 0.4 = 0.75 through.
    const double run = 1.0 / (1 + (groups - 1) * (1 - overlap));
    // The place in Order, not the place in the text, decides a letter's group.
    const int group = int(std::find(Order.begin(), Order.end(), Letter) - Order.begin()) / per;
    return std::clamp((P - group * run * (1 - overlap)) / run, 0.0, 1.0);
}

QImage background() {
    // A new QImage holds uninitialised pixels, so the gradient has to cover the whole rectangle.
    QImage im(kThumbW, kThumbH, QImage::Format_RGB32);
    QPainter p(&im);
    QLinearGradient g(0, 0, 0, kThumbH);
    g.setColorAt(0, QColor(40, 48, 80));
    g.setColorAt(1, QColor(12, 14, 28));
    p.fillRect(im.rect(), g);
    return im;
}

// The sample text at time T (0..1 of the layer's show) of Preset.
void drawText(QImage& Image, const TAnimTextPreset& Preset, const QString& Sample, double T,
              double Alpha = 1) {
    QPainter p(&Image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const int n = int(Sample.size());
    std::vector<int> order(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = Preset.SymbolUpdate == 2 ? n - 1 - i : i;
    if (Preset.SymbolUpdate == 3) {
        // The fixed seed gives the same shuffle on each call; otherwise letters would change
        // groups from one GIF frame to the next.
        QRandomGenerator shuffle(7);
        for (int i = n - 1; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(shuffle.bounded(i + 1))]);
    }
    // With T in 0..1 the branch of an empty key frame is never entered, which also keeps the
    // divisions by inEnd and by 1 - outStart from meeting zero.
    const double inEnd = Preset.AnimTextKeyFrameBegin.IsEmpty() ? 0 : Preset.AnimTextKeyFrameBegin.Time;
    const double outStart = Preset.AnimTextKeyFrameEnd.IsEmpty() ? 1 : 1 - Preset.AnimTextKeyFrameEnd.Time;
    double x = (kThumbW - fm.horizontalAdvance(Sample)) / 2;
    const double baseline = kThumbH / 2.0 + fm.ascent() / 2 - fm.descent() / 2;
    // Seeded anew per call, with two picks drawn per letter whether used or not, so a letter keeps
    // its start and end looks through all frames.
    QRandomGenerator pick(11);
    for (int i = 0; i < n; ++i) {
        const QString letter = Sample.mid(i, 1);
        const double w = fm.horizontalAdvance(letter);
        const TLetterLook rest;
        const TLetterLook from = randomLook(Preset.AnimTextKeyFrameBegin, pick.generateDouble());
        const TLetterLook to = randomLook(Preset.AnimTextKeyFrameEnd, pick.generateDouble());
        TLetterLook look = rest;
        if (T < inEnd) {
            const double s = letterProgress(Preset, i, order, T / inEnd);
            // Eases in and out of the move: s of 0.25 becomes 0.156, while 0, 0.5 and 1 stay as
            // they are.
            look = mix(from, rest, s * s * (3 - 2 * s));
        } else if (T > outStart) {
            const double s = letterProgress(Preset, i, order, (T - outStart) / (1 - outStart));
            look = mix(rest, to, s * s * (3 - 2 * s));
        }
        p.save();
        // The origin goes to the letter's middle, a third of the ascent above the baseline, so
        // rotation and scale turn about it; the drawText calls undo that shift.
        p.translate(x + w / 2 + look.Dx, baseline - fm.ascent() / 3 + look.Dy);
        p.rotate(look.Angle);
        p.scale(look.Scale, look.Scale);
        p.setOpacity(std::clamp(look.Opacity * Alpha, 0.0, 1.0));
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(QPointF(-w / 2 + 1.5, fm.ascent() / 3 + 1.5), letter);
        p.setPen(look.Color);
        p.drawText(QPointF(-w / 2, fm.ascent() / 3), letter);
        p.restore();
        // Advances by the unscaled width, so a letter's place does not depend on how its
        // neighbours are animated.
        x += w;
    }
}

QString siblingOf(const QString& Picture, const char* Ext) {
    // completeBaseName drops only the last suffix: "a.b.png" looks for "a.b" plus Ext.
    const QFileInfo info(Picture);
    const QString file = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(Ext);
    return QFileInfo(file).isFile() ? file : QString();
}

// Reads the style or preset file beside Picture into Data (a TTextStyle or a
// TAnimTextPreset); false, with a log line, when there is none or it is damaged.
template <class T> bool readBeside(const QString& Picture, const char* Ext, T& Data) {
    const QString file = siblingOf(Picture, Ext);
    if (file.isEmpty()) return false;
    try {
        Data.LoadFromFile(file);
        return true;
    } catch (const std::exception& e) {
        qWarning("preview of %s: %s", qPrintable(file), e.what());
        return false;
    }
}

} // namespace

QString StylePreviewSample() {
    return CAPTION_DEFAULT_TEXT + QStringLiteral(" ABC");
}

QImage DrawTextStylePreview(const TTextStyle& Style, QRgb Background) {
    TBitmap32 preview;
    Style.SaveToPreviewBitmap(preview, TColor32(Background), StylePreviewSample());
    return preview.ToImage();
}

QImage StylePreviewOf(const QString& Picture) {
    TTextStyle style;
    if (!readBeside(Picture, ".txtst", style)) return QImage();
    // The paper the stored picture shows, the shipped white else.
    QImageReader reader(Picture);
    const QImage stored = reader.read();
    // The top left pixel stands for the paper, forced opaque in case the picture is transparent
    // there.
    const QRgb paper = stored.isNull() ? 0xFFFFFFFFu : (stored.pixel(0, 0) | 0xFF000000u);
    return DrawTextStylePreview(style, paper);
}

QImage AnimTextThumbnail(const TAnimTextPreset& Preset, const QString& Sample) {
    QImage thumb = background();
    // 0.45 of the entry's time is 45 percent into that phase: a Time of 0.3 gives T = 0.135. This
    // pass comes first so that the resting text covers it.
    drawText(thumb, Preset, Sample, Preset.AnimTextKeyFrameBegin.Time * 0.45, 0.35);
    drawText(thumb, Preset, Sample, 0.5);
    return thumb;
}

QByteArray AnimTextPreviewGif(const TAnimTextPreset& Preset, const QString& Sample) {
    constexpr int kFrames = 30;
    QVector<QImage> frames;
    for (int k = 0; k < kFrames; ++k) {
        QImage frame = background();
        // Dividing by 29 makes the first frame T = 0 and the last exactly T = 1, so both ends of
        // the animation are shown.
        drawText(frame, Preset, Sample, double(k) / (kFrames - 1));
        frames << frame;
    }
    return wcgen::gifOf(frames, 8);
}

QImage AnimTextThumbnailOf(const QString& Picture) {
    TAnimTextPreset preset;
    return readBeside(Picture, ".animtext", preset) ? AnimTextThumbnail(preset, StylePreviewSample())
                                                    : QImage();
}

QMovie* AnimTextPreviewMovieOf(const QString& Picture, QObject* Parent) {
    TAnimTextPreset preset;
    if (!readBeside(Picture, ".animtext", preset)) return nullptr;
    // QMovie does not own its device, so the buffer is a separate object that must outlive the
    // movie. The data is set before opening because QBuffer ignores setData while open.
    auto* buffer = new QBuffer(Parent);
    buffer->setData(AnimTextPreviewGif(preset, StylePreviewSample()));
    buffer->open(QIODevice::ReadOnly);
    auto* movie = new QMovie(buffer, "gif", Parent);
    // The bytes live as long as the movie that plays them.
    QObject::connect(movie, &QObject::destroyed, buffer, &QObject::deleteLater);
    return movie;
}
