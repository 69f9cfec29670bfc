/*
 * Turns a mask string into a bitmap: an empty string empties it, a leading "*" means text to draw,
 * and anything else is loaded as a picture. For text, the string is split into its fields, the
 * font size is found by repeated measuring, and the bitmap is cut to the text before drawing.
 * CreateTextMaskBitmap wraps this for the texture cache and turns failures into a null picture.
 */
#include "TextMaskBitmap.h"

#include "ImageUtils.h"
#include "TBitmap32.h"
#include "TextureContainerGroup.h"

#include <QStringList>

namespace {

// The marker's length; its characters are skipped, not compared.
constexpr qsizetype kMarkerLength = 10;

struct TTextMask {
    QString Text;
    QString Font;
    TFontStyles Style = 0;
};

// After the marker, "Hi||||Arial||||1001" gives the text "H i" in bold Arial. With fewer than
// three fields the text stays empty; with fewer than four flags text and font are kept without a
// style.
TTextMask parseTextMask(const QString& DataString) {
    QString body = DataString.mid(kMarkerLength);
    body.replace(QStringLiteral("||||"), QStringLiteral("\n"));
    const QStringList lines = body.split(QLatin1Char('\n'));
    TTextMask mask;
    if (lines.size() < 3) return mask;
    mask.Text = lines[0];
    mask.Font = lines[1];
    const QString& flags = lines[2];
    if (flags.size() < 4) return mask;
    const auto on = [&](int i) { return flags.at(i) == QLatin1Char('1'); };
    if (on(0)) mask.Style |= fsBold;
    if (on(1)) mask.Style |= fsItalic;
    if (on(2)) mask.Style |= fsUnderline;
    if (on(3) && !mask.Text.isEmpty()) {
        // Spaced letters: a blank after every letter but the last.
        QString spaced;
        spaced.reserve(mask.Text.size() * 2);
        for (qsizetype i = 0; i < mask.Text.size(); ++i) {
            if (i > 0) spaced += QLatin1Char(' ');
            spaced += mask.Text.at(i);
        }
        mask.Text = spaced;
    }
    return mask;
}

} // namespace

// The 4 added to Chars keeps the divisor above zero for an empty text. Size 100 with 2 characters
// starts from 16 and measures 18 first; if 30 is the first size to reach 100 pixels, the result is
// 28.
int FitTextMaskFontSize(int Size, int Chars, const std::function<void(int Points, int& W, int& H)>& Measure) {
    int points = Size / (Chars + 4);
    for (;;) {
        points += 2;
        int w = 0, h = 0;
        Measure(points, w, h);
        // A text that never measures up to Size still ends.
        if (w >= Size || h >= Size || points > Size) break;
    }
    return points - 2;
}

void DrawTextMaskToBitmap(TBitmap32* Bitmap, const QString& DataString, int32_t Size) {
    if (!Bitmap) return;
    if (DataString.isEmpty()) {
        Bitmap->SetSize(0, 0);
        return;
    }
    if (!DataString.startsWith(QLatin1Char('*'))) {
        // A picture that cannot be loaded leaves what the loader left.
        LoadPictureToBitmap32(Bitmap, DataString, Size, Size);
        return;
    }
    if (Size < 1) {
        Bitmap->SetSize(0, 0);
        return;
    }
    // This square is the result when the text is empty; otherwise it is replaced below by one of
    // the text's own extent.
    Bitmap->SetSize(Size, Size);
    Bitmap->Clear(clBlack32);
    const TTextMask mask = parseTextMask(DataString);
    if (mask.Text.isEmpty()) return;
    Bitmap->Font.Name = mask.Font;
    Bitmap->Font.Style = mask.Style;
    // The length includes the blanks of spaced letters, so such a text starts from a smaller size.
    const int points = FitTextMaskFontSize(Size, int(mask.Text.size()), [&](int p, int& w, int& h) {
        Bitmap->Font.SetSize(p);
        const TSize extent = Bitmap->TextExtent(mask.Text);
        w = extent.cx;
        h = extent.cy;
    });
    // Measuring left the font at the last size tried, one step above the result, so it is set
    // again before the final extent is taken.
    Bitmap->Font.SetSize(points);
    const TSize extent = Bitmap->TextExtent(mask.Text);
    Bitmap->SetSize(extent.cx, extent.cy);
    if (Bitmap->Empty()) return;
    Bitmap->Clear(clBlack32);
    Bitmap->RenderText(0, 0, mask.Text, 0, clWhite32);
}

QImage CreateTextMaskBitmap(const QString& DataString, int32_t Size) {
    try {
        TBitmap32 bitmap;
        DrawTextMaskToBitmap(&bitmap, DataString, Size);
        if (bitmap.Empty()) return QImage();
        QImage copy = bitmap.ToImage();
        return copy.width() > 0 && copy.height() > 0 ? copy : QImage();
    } catch (...) {
        return QImage(); // not reported: the texture stays without a picture
    }
}

void RegisterTextMaskDrawer() {
    SetTextMaskDrawer(
        [](const QString& DataString, int Size) { return CreateTextMaskBitmap(DataString, Size); });
}
