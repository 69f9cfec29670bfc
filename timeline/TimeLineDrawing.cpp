/*
 * Draws 32-bit pictures blended at a given alpha, builds three-part pictures from two caps and a
 * centre, and turns times, indexes and titles into display text. A drawing call changes the source
 * picture's own mode and alpha and puts them back before it returns. Text widths are measured with
 * the canvas's current font, so callers set that font before they ask for a shortened title or a
 * title position.
 */
#include "TimeLineDrawing.h"

#include "TimeLineModel.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tldraw {

// Ties follow the floating-point rounding mode, by default to even: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) {
    return int(std::nearbyint(v));
}

namespace {

// The picture drawn blended at alpha; its own modes restored.
struct BlendScope {
    TBitmap32& Bitmap;
    TDrawMode Mode;
    uint8_t Alpha;
    BlendScope(const TBitmap32& b, int alpha)
        : Bitmap(const_cast<TBitmap32&>(b)), Mode(b.DrawMode), Alpha(b.MasterAlpha) {
        Bitmap.DrawMode = dmBlend;
        Bitmap.MasterAlpha = uint8_t(std::clamp(alpha, 0, 255));
    }
    ~BlendScope() {
        Bitmap.DrawMode = Mode;
        Bitmap.MasterAlpha = Alpha;
    }
};

// The piece fitted into bounds keeping its proportions.
TRect FitPiece(const TBitmap32& piece, int w, int h) {
    // The tighter side decides. A 100 by 20 piece in 50 by 40 becomes 50 by 10 at top 15, while a
    // 20 by 40 piece in 100 by 80 becomes 40 by 80 at the left edge.
    if (piece.Empty() || w <= 0 || h <= 0) return TRect{};
    const double pr = double(piece.Width()) / piece.Height(), br = double(w) / h;
    if (pr > br) {
        const int ph = RoundEven(w / pr);
        const int top = (h - ph) / 2;
        return TRect{0, top, w, top + ph};
    }
    return TRect{0, 0, RoundEven(h * pr), h};
}

} // namespace

void BlendDraw(TBitmap32& dst, int x, int y, const TBitmap32* src, int alpha) {
    if (!src || src->Empty()) return;
    BlendScope scope(*src, alpha);
    src->DrawTo(dst, x, y);
}

void BlendStretch(TBitmap32& dst, const TRect& dstRect, const TBitmap32* src, int alpha) {
    if (!src || src->Empty() || dstRect.IsEmpty()) return;
    BlendScope scope(*src, alpha);
    src->DrawTo(dst, dstRect);
}

void ComposeThreeSlice(TBitmap32& dst, const TBitmap32& l, const TBitmap32& c, const TBitmap32& r,
                       const TBitmap32* placeL, const TBitmap32* placeR) {
    const int w = dst.Width(), h = dst.Height();
    TRect lr = FitPiece(placeL ? *placeL : l, w, h);
    TRect rr = FitPiece(placeR ? *placeR : r, w, h);
    // FitPiece places a full-height piece at the left, so it is moved over here. Left has to
    // change first because it needs the old Right.
    rr.Left += w - rr.Right;
    rr.Right = w;
    BlendStretch(dst, lr, &l);
    BlendStretch(dst, rr, &r);
    // An empty cap gives its room to the centre, even when a placing picture was passed for it.
    const int from = l.Empty() ? 0 : lr.Right, to = r.Empty() ? w : rr.Left;
    if (to > from) BlendStretch(dst, TRect{from, 0, to, h}, &c);
}

namespace {
// Seconds with the decimal separator the length editor reads and writes, so
// a length on the strip and the same length in its editor look alike.
QString seconds(int64_t ms, int decimals) {
    QString text = QString::number(double(ms) / 1000.0, 'f', decimals);
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty()) text.replace(QLatin1Char('.'), point);
    return text;
}
} // namespace

QString LengthText(int64_t ms) {
    return seconds(ms, ms % 100 == 0 ? 1 : 2);
}

QString SecondsText(int64_t ms) {
    return seconds(ms, 2);
}

QString Shorten(const TBitmap32& canvas, const QString& text, int maxWidth) {
    QString s = text + QStringLiteral("...");
    // The character before the dots goes on each turn. Five characters still lose one, so the
    // shortest result of the loop is one character and the dots.
    while (s.size() >= 5 && canvas.TextWidth(s) > maxWidth)
        s.remove(s.size() - 4, 1);
    QString body = s.left(s.size() - 3).trimmed();
    return body + QStringLiteral("...");
}

QString SlideNumberText(int index) {
    const int n = index + 1;
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

int StoryBoardTitleX(const TBitmap32& canvas, QString& title, int trackLeft, int trackRight, int bufferWidth,
                     bool startScrolledOut) {
    int width = canvas.TextWidth(title);
    int left = trackLeft, right = trackRight - 2;
    // With a track from 0 to 200 the usable right edge is 198. A 100-pixel title fits within 118,
    // so it is centred between 40 and 158 and starts at 49.
    if (width > right - left - 80) {
        if (right - left < width + 4) {
            title = Shorten(canvas, title, right - left - 8);
            width = canvas.TextWidth(title);
        }
        return left + (right - left - width) / 2;
    }
    left = std::max(trackLeft + 40, 0);
    right = std::min(right - 40, bufferWidth);
    int x = left + (std::max(right - left, width) - width) / 2;
    // When the part in view is narrower than the title, this lets the title slide out to the left
    // with its track.
    if (x >= right - width && startScrolledOut) x = right - width;
    return x;
}

QString TrackTitle(const TMusicTrack& track) {
    return track.Title.isEmpty() ? QFileInfo(track.FileName).fileName() : track.Title;
}

void OutlinedText(TBitmap32& dst, int x, int y, const QString& text, TColor32 outline, TColor32 color) {
    const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : d)
        dst.RenderText(x + o[0], y + o[1], text, 1, outline);
    dst.RenderText(x, y, text, 1, color);
}

} // namespace tldraw
