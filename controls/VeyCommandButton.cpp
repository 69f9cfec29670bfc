/*
 * Draws a push button whose style supplies just the bevel, while the caption, a smaller hint below
 * it and the image are placed by the code here. CaptionRect and ImageRect work out their boxes
 * from the same margins, icon size and alignment, so a change to one must be matched in the other.
 * paintEvent derives the hint's box from the caption's.
 */
#include "VeyCommandButton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

// Setting family and size marks the font as customised, which makes paintEvent draw the hint in
// the text colour; a default-built QFont would give grey.
TVeyCommandButton::TVeyCommandButton(QWidget* parent) : QPushButton(parent) {
    CommandLinkFont = QFont(QStringLiteral("Tahoma"));
    CommandLinkFont.setPointSize(10);
}

QSize TVeyCommandButton::imageSize() const {
    const QSize base = icon().isNull() ? QSize(32, 32) : iconSize();
    return base +
           QSize(ImageMargins.left() + ImageMargins.right(), ImageMargins.top() + ImageMargins.bottom());
}

// The height of 10000 stands for no limit. An empty text gives Qt's invalid size of -1 by -1, not
// 0 by 0, and CaptionRect calculates with that.
QSize TVeyCommandButton::captionSize() const {
    if (text().isEmpty()) return {};
    const int flags =
        Qt::AlignHCenter | Qt::TextExpandTabs | (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    return fontMetrics().boundingRect(QRect(0, 0, width(), 10000), flags, text()).size();
}

QSize TVeyCommandButton::hintSize() const {
    if (CommandLinkHint.isEmpty()) return {};
    // The image's width is taken off for every alignment, and a button too narrow for it wraps at
    // 1 px.
    const int w = width() - 2 * ContentMargin - imageSize().width();
    return QFontMetrics(CommandLinkFont)
        .boundingRect(QRect(0, 0, std::max(1, w), 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                      CommandLinkHint)
        .size();
}

QRect TVeyCommandButton::CaptionRect() const {
    const int w = width(), h = height(), cm = ContentMargin;
    const QMargins& m = ImageMargins;
    const QSize img = icon().isNull() ? QSize(32, 32) : iconSize();
    const QSize t = captionSize();
    const int hh = hintSize().height();
    QRect r;
    // Centres caption, gap and hint as one block: with h 80, a caption of 16, a hint of 30 and
    // CommandLinkSpace 0, the caption starts at (80 - 16 - 30 - 6) / 2 = 14 and the hint at 36.
    // The 6 must match the one in paintEvent.
    const int textTop = (h - t.height() - hh - CommandLinkSpace - 6) / 2;
    if (icon().isNull() || ImageAlignment == iaCenter) {
        // The box is 2 px wider than the text: 60 px in a width of 200 gives columns 69 to 130.
        const int left = (w - t.width()) / 2 - 1, top = (h - t.height()) / 2;
        r = QRect(QPoint(left, top), QPoint(left + t.width() + 2 - 1, h - top - 1));
    } else if (ImageAlignment == iaLeft) {
        r = QRect(QPoint(cm + m.left() + m.right() + img.width() + TextOffset, textTop),
                  QPoint(w - cm - 1, textTop + t.height() - 1));
    } else if (ImageAlignment == iaRight) {
        r = QRect(QPoint(cm + TextOffset, textTop),
                  QPoint(w - m.left() - m.right() - cm - img.width() - 1, textTop + t.height() - 1));
    } else if (ImageAlignment == iaTop) {
        const int top = cm + m.top() + m.bottom() + img.height();
        r = QRect(QPoint(cm + TextOffset, top), QPoint(w - cm - TextOffset - 1, top + t.height() - 1));
    } else {
        // With h 100, margins of 4, an image of 32 and a caption of 16, a is 56 and top is 4 + 36
        // / 2 = 22; the image starts at 60.
        const int a = h - m.bottom() - cm - img.height() - m.top();
        const int top = m.top() + (a - m.top() - t.height()) / 2;
        r = QRect(QPoint(cm, top), QPoint(w - cm - 1, top + t.height() - 1));
    }
    return isDown() ? r.translated(1, 1) : r;
}

QRect TVeyCommandButton::ImageRect() const {
    if (icon().isNull()) return {};
    const int w = width(), h = height(), cm = ContentMargin;
    const QMargins& m = ImageMargins;
    const QSize img = iconSize();
    QRect r;
    switch (ImageAlignment) {
    case iaLeft:
        r = QRect(m.left() + cm, (h - img.height()) / 2, img.width(), img.height());
        break;
    case iaRight:
        r = QRect(w - m.right() - cm - img.width(), (h - img.height()) / 2, img.width(), img.height());
        break;
    case iaTop:
        r = QRect((w - img.width()) / 2, m.top() + cm, img.width(), img.height());
        break;
    case iaBottom:
        r = QRect((w - img.width()) / 2, h - m.bottom() - cm - img.height(), img.width(), img.height());
        break;
    case iaCenter:
        r = QRect((w - img.width()) / 2, (h - img.height()) / 2, img.width(), img.height());
        break;
    }
    // The same shift as in CaptionRect, so image and text move together when pressed.
    return isDown() ? r.translated(1, 1) : r;
}

void TVeyCommandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are taken out of the option because they are drawn below in their own boxes.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    Qt::Alignment align = Aligment;
    if (AutoAligment)
        align = (ImageAlignment == iaTop || ImageAlignment == iaBottom) ? Qt::AlignHCenter : Qt::AlignLeft;
    const int flags = int(align) | Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRect caption = CaptionRect();
    painter.setFont(font());
    painter.drawText(caption, flags, text());
    if (!CommandLinkHint.isEmpty()) {
        painter.setFont(CommandLinkFont);
        painter.setPen(CommandLinkFont.resolveMask() ? palette().color(QPalette::WindowText)
                                                     : QColor(Qt::gray));
        painter.drawText(QRect(QPoint(caption.left(), caption.bottom() + 1 + CommandLinkSpace + 6),
                               QPoint(caption.right(), height() - ContentMargin - 1)),
                         flags, CommandLinkHint);
    }
    if (!icon().isNull()) icon().paint(&painter, ImageRect());
}
