/*
 * Draws a button in layers (background, state picture, icon, two texts) and turns mouse events
 * into the flags that choose among them. The enter, leave, press, move and release handlers set
 * FMoving and FDowning and ask for a repaint; paintEvent then reads these with FDown and the
 * enabled state. Setters follow the same path, storing a value and scheduling a repaint, so
 * nothing is drawn outside paintEvent. OnClick runs from the release handler alone.
 */
#include "ImageButton.h"

#include "PaintedControls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

// FontHint starts as a copy of the widget's font, so a later setFont reaches the main text but not
// the hint.
TImageButton::TImageButton(QWidget* parent) : QWidget(parent), FontHint(font()) {
    resize(32, 32);
    setMouseTracking(true);
}

void TImageButton::SetPicture(QImage& slot, const QImage& v) {
    slot = v.copy();
    update();
}

void TImageButton::SetInt(int& slot, int v) {
    if (painted::Change(slot, v)) update();
}

// The slot must be FText or FTextHint, because the flag is worked out from both: a carriage return
// in either one puts both texts in multi-line mode. A lone line feed does not.
void TImageButton::SetTexts(QString& slot, const QString& v) {
    if (!painted::Change(slot, v)) return;
    auto hasReturn = [](const QString& s) { return s.contains(QLatin1Char('\r')); };
    FIsMultiTextMode = hasReturn(FText) || hasReturn(FTextHint);
    update();
}

QColor TImageButton::FontColor(int which) const {
    return which < 2 ? palette().color(QPalette::WindowText) : FontHintColor;
}

QColor TImageButton::TextColorMove() const {
    return FDefault[0] ? FontColor(0) : FColors[0];
}
QColor TImageButton::TextColorDown() const {
    return FDefault[1] ? FontColor(1) : FColors[1];
}
QColor TImageButton::TextHintColorMove() const {
    return FDefault[2] ? FontColor(2) : FColors[2];
}
QColor TImageButton::TextHintColorDown() const {
    return FDefault[3] ? FontColor(3) : FColors[3];
}

// While Loading, the default flag is left alone, so a stored colour can be put back without
// overriding the font colour the reader gives.
void TImageButton::SetColor(int which, const QColor& c) {
    if (FColors[which] == c) return;
    FColors[which] = c;
    if (!Loading) FDefault[which] = false;
    update();
}

// Switching the flag on also copies the current font colour into the slot, so switching it off
// later continues from that colour.
void TImageButton::SetDefaultColor(int which, bool on) {
    FDefault[which] = on;
    if (on) FColors[which] = FontColor(which);
    update();
}

void TImageButton::SetDown(bool v) {
    if (painted::Change(FDown, v)) update();
}

bool TImageButton::Inside(const QPoint& p) const {
    return p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height();
}

// The offset is added after aligning, so a positive one moves right in every case: a 20-pixel item
// in 32 pixels with offset 1 lands at 1, 13 or 7 for left, right or centre.
static int Place(TImageButton::TAlign a, int total, int size, int offset) {
    switch (a) {
    case TImageButton::alLeft:
        return offset;
    case TImageButton::alRight:
        return total - size + offset;
    default:
        return (total - size) / 2 + offset;
    }
}

static int HAlignFlag(TImageButton::TAlign a) {
    return a == TImageButton::alLeft ? Qt::AlignLeft
                                     : (a == TImageButton::alRight ? Qt::AlignRight : Qt::AlignHCenter);
}

void TImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool enabled = isEnabled();
    const QImage& normal = FImages[0];
    // The corner comes from the normal picture's size whatever the state, so state pictures of
    // equal size do not jump when they change.
    QSize sz = normal.size();
    if (!enabled && normal.isNull()) sz = FImages[3].size();
    const int x = Place(AlignImages, width(), sz.width(), FOffsetImageX);
    const int y = (height() - sz.height()) / 2 + FOffsetImageY;
    if (!FBackgroundImage.isNull()) p.drawImage(0, 0, FBackgroundImage);

    // Fallbacks stay inside the chosen set: with Down on and no hover picture, slot 4 is used,
    // never slot 0. A pressed button without its own picture may still show the hover one.
    const int base = FDown ? 4 : 0;
    const QImage* pic;
    if (!enabled && !FImages[base + 3].isNull())
        pic = &FImages[base + 3];
    else if (enabled && FDowning && !FImages[base + 2].isNull())
        pic = &FImages[base + 2];
    else if (enabled && FMoving && !FImages[base + 1].isNull())
        pic = &FImages[base + 1];
    else
        pic = &FImages[base];
    if (!pic->isNull()) p.drawImage(x, y, *pic);

    // Moves the icon and both texts one pixel right and down; the state picture stays put.
    const int shift = (OffsetTextWithDown && (FDowning || FDown)) ? 1 : 0;
    if (FIconRigth.width() > 0) {
        const int ix =
            Place(AlignIcon, width(), FIconRigth.width(), OffsetIconRigthX) + FOffsetImageX + shift;
        const int iy = (height() - FIconRigth.height()) / 2 + OffsetIconRigthY + FOffsetImageY + shift;
        p.drawImage(ix, iy, FIconRigth);
    }

    auto drawText = [&](const QString& text, const QFont& f, TAlign align, int ox, int oy, const QMargins& m,
                        const QColor& plain, const QColor& move, const QColor& down, bool ellipsis) {
        if (text.isEmpty()) return;
        QFontMetrics fm(f);
        QString shown = text;
        // The pair must be replaced first; otherwise its carriage return would become a second
        // line feed and add an empty line.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QSize ts = FIsMultiTextMode
                       ? fm.boundingRect(QRect(0, 0, 100000, 100000), HAlignFlag(align), shown).size()
                       : QSize(fm.horizontalAdvance(shown), fm.height());
        int tx = Place(align, width(), ts.width(), ox) + FOffsetImageX + shift;
        int ty = (height() - ts.height()) / 2 + oy + FOffsetImageY + shift;
        QRect r(tx, ty, ts.width(), ts.height());
        // The margins cut the rectangle after it is placed. QRect's right edge is inclusive, hence
        // the -1: width 100 with margin 3 ends at column 96.
        r.setLeft(std::max(r.left(), m.left()));
        r.setRight(std::min(r.right(), width() - m.right() - 1));
        QColor c = plain;
        if (enabled && (FDowning || FDown))
            c = down;
        else if (enabled && FMoving)
            c = move;
        p.setFont(f);
        p.setPen(c);
        p.save();
        // TextDontClip lets drawText run past the rectangle, so this clip is what cuts a long main
        // text at its margins.
        p.setClipRect(r);
        if (ellipsis && !FIsMultiTextMode) shown = fm.elidedText(shown, Qt::ElideRight, r.width());
        p.drawText(r, HAlignFlag(align) | Qt::AlignTop | Qt::TextDontClip, shown);
        p.restore();
    };
    drawText(FText, font(), AlignText, FOffsetTextX, OffsetTextY, TextMargins, FontColor(0), TextColorMove(),
             TextColorDown(), false);
    drawText(FTextHint, FontHint, AlignTextHint, OffsetTextHintX, OffsetTextHintY, TextHintMargins,
             FontColor(2), TextHintColorMove(), TextHintColorDown(), true);
}

void TImageButton::enterEvent(QEnterEvent*) {
    FMoving = true;
    update();
}

void TImageButton::leaveEvent(QEvent*) {
    FMoving = false;
    update();
}

void TImageButton::mousePressEvent(QMouseEvent* e) {
    FDowning = (e->buttons() & Qt::LeftButton) && Inside(e->position().toPoint());
    update();
}

// Dragging off the button with the left button held clears the pressed state, and dragging back
// restores it. Plain hovering changes nothing here and skips the repaint.
void TImageButton::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() != Qt::NoButton || e->modifiers() != Qt::NoModifier) {
        FDowning = (e->buttons() & Qt::LeftButton) && Inside(e->position().toPoint());
        update();
    }
}

void TImageButton::mouseReleaseEvent(QMouseEvent* e) {
    // Must be read before FDowning is cleared. The released button is in button(), as buttons() no
    // longer holds it.
    const bool click = FDowning && e->button() == Qt::LeftButton && Inside(e->position().toPoint());
    FDowning = false;
    update();
    // Runs last, so the handler already finds Downing() false.
    if (click && OnClick) OnClick();
}
