#pragma once
// One row of a music list as the host's music page and the slideshow wizards
// draw it: the play picture (the stop picture while the row plays), the title
// (the file name without one) cut with an ellipsis, the cut length, and on
// the selected row the cut picture. The lists differ only in where the parts
// sit.

#include <QColor>
#include <QRect>

class QFont;
class QPainter;
class TMusicTrack;

struct TMusicRowLayout {
    int PlayLeft = 4;         // the play picture from the row's left
    int TitleGap = 6;         // between the play picture and the title
    int TitleRightInset = 90; // the title's end before the right edge; 0: up to the length text
    int TimeRightInset = 36;  // the length text's end before the right edge
    int TimeWidth = 56;       // the length text's box (right-aligned in it)
    int CutRightInset = 28;   // the cut picture's left before the right edge
    QColor SelectedBackground = QColor(211, 237, 245);
    int FontPointSize = 10; // 0: the list's own
};

// The width of the play picture (the strip a click on starts or stops a row).
int MusicRowPlayWidth();
void DrawMusicTrackRow(QPainter& Painter, const QRect& Rect, const QFont& ListFont,
                       const QColor& ListBackground, const TMusicTrack& Track, bool Selected, bool Playing,
                       const TMusicRowLayout& Layout);
