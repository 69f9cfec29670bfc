#pragma once
// Small drawing and number helpers both timeline views share: rounding with
// halves to even, blended drawing of skin pictures at a master alpha, the
// three-slice composition, length labels with "." as the separator, and
// titles shortened with "..." or drawn with a one-pixel outline.

#include "Geometry32.h"
#include "TBitmap32.h"

#include <QRect>
#include <QString>

#include <cstdint>

class TMusicTrack;

namespace tldraw {

// A track's title, or its file's name without the folder.
QString TrackTitle(const TMusicTrack& track);

// Nearest integer, halves to the even neighbour.
int RoundEven(double v);

// Left/top/right/bottom (right and bottom excluded) as a QRect and back.
inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
inline TRect FromQRect(const QRect& r) {
    return TRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
// Left and top included, right and bottom excluded.
inline bool InRect(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Draws src blended at alpha (its own draw mode and master alpha come back
// afterwards); nothing for an empty picture.
void BlendDraw(TBitmap32& dst, int x, int y, const TBitmap32* src, int alpha = 255);
void BlendStretch(TBitmap32& dst, const TRect& dstRect, const TBitmap32* src, int alpha = 255);

// Composes a three-slice picture into dst's bounds: the caps fitted keeping
// their proportions (placed by the proportions of placeL/placeR when given),
// the centre stretched between them over the full height.
void ComposeThreeSlice(TBitmap32& dst, const TBitmap32& l, const TBitmap32& c, const TBitmap32& r,
                       const TBitmap32* placeL = nullptr, const TBitmap32* placeR = nullptr);

// A length in ms as seconds: one decimal for whole tenths, else two
// ("2.0", "2.25"); "." whatever the locale.
QString LengthText(int64_t ms);
// Seconds with two decimals ("3.50").
QString SecondsText(int64_t ms);

// The text shortened with "..." until it is at most maxWidth wide in the
// bitmap's font or only five characters are left; spaces before the "..."
// trimmed.
QString Shorten(const TBitmap32& canvas, const QString& text, int maxWidth);

// A slide's number label: index + 1 with a leading "0" below 10.
QString SlideNumberText(int index);

// Where a storyboard track's title starts in the canvas' font: centred
// between 40-pixel margins of the track [trackLeft, trackRight), or in the
// whole track when it is wider than the track less 80 pixels, shortened with
// "..." (title is changed) when it is wider than the track less 4; a title
// whose track starts left of the view keeps to the right margin.
int StoryBoardTitleX(const TBitmap32& canvas, QString& title, int trackLeft, int trackRight, int bufferWidth,
                     bool startScrolledOut);

// Text with a one-pixel outline (outline first at the four neighbours).
void OutlinedText(TBitmap32& dst, int x, int y, const QString& text, TColor32 outline, TColor32 color);

} // namespace tldraw
