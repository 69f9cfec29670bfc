/*
 * Paints one row of a music list and tells how wide its play picture is. The parts depend on each
 * other: the play picture's width sets where the title starts, and the length text can set where
 * it ends.
 */
#include "MusicTrackRow.h"

#include "CommonUtils.h"
#include "ControlArt.h"
#include "TimeLineModel.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>

int MusicRowPlayWidth() {
    const QImage play = ControlArt(QStringLiteral("MusicList.Play"));
    // The 24 for a missing picture must match the one in DrawMusicTrackRow, so that the click
    // strip and the title's start agree.
    return play.isNull() ? 24 : play.width();
}

void DrawMusicTrackRow(QPainter& Painter, const QRect& Rect, const QFont& ListFont,
                       const QColor& ListBackground, const TMusicTrack& Track, bool Selected, bool Playing,
                       const TMusicRowLayout& Layout) {
    Painter.save();
    Painter.fillRect(Rect, Selected ? Layout.SelectedBackground : ListBackground);
    QFont font = ListFont;
    if (Layout.FontPointSize > 0) font.setPointSize(Layout.FontPointSize);
    Painter.setFont(font);
    Painter.setPen(QColor(69, 69, 69));
    const QImage play =
        ControlArt(Playing ? QStringLiteral("MusicList.Stop") : QStringLiteral("MusicList.Play"));
    const int playWidth = play.isNull() ? 24 : play.width();
    if (!play.isNull())
        Painter.drawImage(Rect.left() + Layout.PlayLeft, Rect.top() + (Rect.height() - play.height()) / 2 + 1,
                          play);
    const QString length = MsToTimeText(Track.CutEnd - Track.CutBegin, false, true, true);
    // QRect's right() is the last pixel inside, hence the + 1. In a row from 0, 300 wide, with the
    // default layout the box starts at 299 + 1 - 36 - 56 = 208.
    const QRect time(Rect.right() + 1 - Layout.TimeRightInset - Layout.TimeWidth, Rect.top(),
                     Layout.TimeWidth, Rect.height());
    Painter.drawText(time, Qt::AlignRight | Qt::AlignVCenter, length);
    const int titleLeft = Rect.left() + playWidth + Layout.TitleGap;
    // Without an inset the title may run into the unused left part of the time box, up to 4 pixels
    // before the measured text.
    const int titleRight = Layout.TitleRightInset > 0
                               ? Rect.right() + 1 - Layout.TitleRightInset
                               : time.right() + 1 - Painter.fontMetrics().horizontalAdvance(length) - 4;
    // A row too narrow for a title gives width 0, not a negative one.
    const QRect title(titleLeft, Rect.top(), std::max(0, titleRight - titleLeft), Rect.height());
    const QString text = Track.Title.isEmpty() ? QFileInfo(Track.FileName).fileName() : Track.Title;
    Painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Painter.fontMetrics().elidedText(text, Qt::ElideRight, title.width()));
    if (Selected) {
        const QImage cut = ControlArt(QStringLiteral("MusicList.Cut"));
        if (!cut.isNull())
            Painter.drawImage(Rect.right() + 1 - Layout.CutRightInset,
                              Rect.top() + (Rect.height() - cut.height()) / 2, cut);
    }
    Painter.restore();
}
