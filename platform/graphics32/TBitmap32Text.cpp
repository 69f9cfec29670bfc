// Text of TBitmap32: the font, measuring and writing through QPainter.
//
// One rule for all text: grey antialiasing (hard-edged glyphs at RenderText's
// level 0, which text masks rely on), never sub-pixel smoothing, whatever the
// platform's font settings say.
#include "TBitmap32.h"

#include "FontSubstitution.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

QFont TFont32::ToQFont(bool antialiased) const {
    QFont f(SubstituteFontFamily(Name));
    // The stored family name is swapped here, so measuring and drawing both use the substituted
    // family.
    f.setPixelSize(mPixels);
    f.setBold((Style & fsBold) != 0);
    f.setItalic((Style & fsItalic) != 0);
    f.setUnderline((Style & fsUnderline) != 0);
    f.setStrikeOut((Style & fsStrikeOut) != 0);
    // The strategy values are bit flags, so the antialiasing choice and the sub-pixel ban are
    // joined and cast back to the enum.
    f.setStyleStrategy(QFont::StyleStrategy((antialiased ? QFont::PreferAntialias : QFont::NoAntialias) |
                                            QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TSize TBitmap32::TextExtent(const QString& text) const {
    // Measures with the antialiased font that Textout draws with. The height does not depend on
    // the text: an empty string gives cx = 0 but still a full line height.
    const QFontMetrics fm(Font.ToQFont());
    return TSize{fm.horizontalAdvance(text), fm.height()};
}

// All writing ends up here: box and alignFlags place the text, clip only limits which pixels
// change. DrawMode and CombineMode are not consulted.
void TBitmap32::DrawTextAt(const QRect& box, int alignFlags, const QRect& clip, const QString& text,
                           TColor32 color, bool antialiased) {
    if (Empty() || text.isEmpty()) return;
    // TRect excludes its right and bottom edges, so it is converted by width and height.
    const QRect c =
        clip.intersected(QRect(mClipRect.Left, mClipRect.Top, mClipRect.Width(), mClipRect.Height()));
    if (c.isEmpty()) return;
    {
        // The inner block ends the painter before Changed() runs, so listeners never meet an image
        // that is still being painted.
        QPainter p(&mImage);
        p.setClipRect(c);
        p.setRenderHint(QPainter::TextAntialiasing, antialiased);
        p.setFont(Font.ToQFont(antialiased));
        // The colour keeps its own alpha, which the master alpha then scales: 128 with a master of
        // 128 gives 128 * 128 / 255 = 64.
        QColor qc = QColor::fromRgba(color);
        // The bitmap's master alpha weakens everything drawn onto it.
        if (MasterAlpha != 255) qc.setAlpha(qc.alpha() * MasterAlpha / 255);
        p.setPen(qc);
        p.drawText(box, alignFlags, text);
    }
    Changed();
}

void TBitmap32::Textout(int X, int Y, const QString& text) {
    Textout(X, Y, BoundsRect(), text);
}

void TBitmap32::Textout(int X, int Y, const TRect& clipRect, const QString& text) {
    // Unbounded box from (X, Y): one line, top-left aligned.
    const QRect box(X, Y, 1 << 20, 1 << 20);
    DrawTextAt(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QRect(clipRect.Left, clipRect.Top, clipRect.Width(), clipRect.Height()), text, Font.Color,
               true);
}

void TBitmap32::Textout(const TRect& dstRect, unsigned flags, const QString& text) {
    // DT_CENTER wins over DT_RIGHT, and DT_VCENTER over DT_BOTTOM; flags of 0 mean top left.
    int align = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    align |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & DT_WORDBREAK) align |= Qt::TextWordWrap;
    if (flags & DT_SINGLELINE) align |= Qt::TextSingleLine;
    const QRect box(dstRect.Left, dstRect.Top, dstRect.Width(), dstRect.Height());
    // Even with DT_NOCLIP, DrawTextAt still applies the bitmap's clip rectangle.
    DrawTextAt(box, align, (flags & DT_NOCLIP) ? QRect(0, 0, Width(), Height()) : box, text, Font.Color,
               true);
}

void TBitmap32::RenderText(int X, int Y, const QString& text, int AALevel, TColor32 color) {
    const QRect box(X, Y, 1 << 20, 1 << 20);
    DrawTextAt(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QRect(0, 0, Width(), Height()), text,
               color, AALevel != 0);
}
