/*
 * Draws multi-line text into a bitmap as filled outlines. Stored text is split into lines, and Qt
 * shapes each into one path on a baseline; the same shaping and font metrics serve measuring and
 * drawing, so the two agree. Drawing clears the buffer, builds a solid, gradient or texture brush,
 * then scales, skews, flips and turns each line's path, paints its contour before its fill, and
 * adds a blurred shadow last. Fitting text to a rectangle changes the stored font height and
 * scale, which later measuring and drawing use.
 */
#include "GR32_RynText.h"

#include "FontSubstitution.h"
#include "ImageUtils.h"
#include "Numbers.h"
#include "VeyRightToLeftUtils.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

QString GR32TextDefaultFontName = QStringLiteral("Arial");
float GR32TextDefaultFontHeight = 96;
bool RightToLeftTextMode = false;

namespace {

// Decorative fonts of older documents and the installed fonts drawn instead.
const QString kFirstDecorative = QStringLiteral("venecia");
const QString kFirstFallback = QStringLiteral("Majestic");
const QString kSecondDecorative = QStringLiteral("brush script mt");
const QString kSecondFallback = QStringLiteral("DejaVu Serif");

// One line laid out with Qt's shaping: its glyph outlines with the origin on
// the baseline at the line's left end, and its advance.
struct LineShape {
    QPainterPath path;
    qreal advance = 0;
};

LineShape shapeLine(const QString& line, const QFont& font) {
    LineShape shape;
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(LineDirection(line, RightToLeftTextMode));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (!textLine.isValid()) {
        layout.endLayout();
        return shape;
    }
    // Wide enough for the whole line, with wrapping off. A right-to-left line may then sit far
    // from x = 0; the origin below takes that back, and the ascent too, so that the baseline lies
    // at y = 0.
    textLine.setLineWidth(1e6);
    textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QRectF natural = textLine.naturalTextRect();
    shape.advance = textLine.naturalTextWidth();
    const QPointF origin(-natural.x(), -textLine.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
            glyph.translate(positions[i] + origin);
            shape.path.addPath(glyph);
        }
        // Glyph outlines carry no underline or strike-out, so these are added as rectangles. y
        // grows downwards: a strike-out at minus half the x-height lies above the baseline.
        if (run.underline() || run.strikeOut()) {
            const QRectF box = run.boundingRect().translated(origin);
            const qreal thickness = std::max<qreal>(1.0, raw.lineThickness());
            if (run.underline())
                shape.path.addRect(QRectF(box.left(), raw.underlinePosition(), box.width(), thickness));
            if (run.strikeOut())
                shape.path.addRect(QRectF(box.left(), -raw.xHeight() / 2, box.width(), thickness));
        }
    }
    // With the odd-even rule, glyphs that overlap would cut holes in each other.
    shape.path.setFillRule(Qt::WindingFill);
    return shape;
}

// Line rectangle relative to the baseline origin: (0, −ascent, advance, descent).
struct LineRect {
    qreal left, top, right, bottom;
};

LineRect lineRect(const LineShape& shape, const QFontMetricsF& metrics, qreal sx, qreal sy) {
    return LineRect{0, -metrics.ascent() * sy, shape.advance * std::abs(sx), metrics.descent() * sy};
}

// Separable box blur of one 8-bit plane, three passes (close to a Gaussian).
void blurPlane(std::vector<int>& plane, int w, int h, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return;
    std::vector<int> line;
    // step leads from one sample of a line to the next and stride from one line to the next, so
    // the same code runs over rows (1, w) and columns (w, 1). Each line is copied first, because
    // results overwrite the plane while the old samples are still needed.
    auto pass = [&](int length, int lines, int step, int stride) {
        line.resize(size_t(length));
        const int n = 2 * radius + 1;
        for (int l = 0; l < lines; ++l) {
            int* base = plane.data() + size_t(l) * size_t(stride);
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = base[i * step];
            // Samples beyond the ends count as 0 while n stays the same, so the edges fade. Radius
            // 1 turns 0, 255, 0 into 85, 85, 85: each window sums to 255, and (255 + 1) / 3 is 85.
            int sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += (k >= 0 && k < length) ? line[size_t(k)] : 0;
            for (int i = 0; i < length; ++i) {
                base[i * step] = (sum + n / 2) / n;
                // The window slides by one: it gains the next sample and loses its oldest, instead
                // of being summed anew for each position.
                const int add = i + radius + 1, sub = i - radius;
                if (add < length) sum += line[size_t(add)];
                if (sub >= 0) sum -= line[size_t(sub)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(w, h, 1, w);
        pass(h, w, w, 1);
    }
}

} // namespace

void AddTextSoftShadow(TBitmap32& Buffer, TColor32 Color, int Offset, int Radius) {
    // An offset of 0 means no shadow, whatever the radius.
    if (Offset == 0 || Buffer.Empty()) return;
    const int w = Buffer.Width(), h = Buffer.Height();
    // The bitmap grows at the right and bottom by the offset plus the radius: 100 x 40 with offset
    // 3 and radius 2 becomes 105 x 45.
    const int grow = std::abs(Offset) + std::max(0, Radius);
    const int W = w + grow, H = h + grow;
    // The shadow: the buffer's alpha moved by the offset and blurred.
    std::vector<int> alpha(size_t(W) * size_t(H), 0);
    for (int y = 0; y < h; ++y) {
        const TColor32* src = Buffer.ScanLine(y);
        const int ty = y + Offset;
        if (ty < 0 || ty >= H) continue;
        for (int x = 0; x < w; ++x) {
            const int tx = x + Offset;
            if (tx >= 0 && tx < W) alpha[size_t(ty) * size_t(W) + size_t(tx)] = AlphaComponent(src[x]);
        }
    }
    blurPlane(alpha, W, H, Radius);
    TBitmap32 result(W, H);
    for (int y = 0; y < H; ++y) {
        TColor32* dst = result.ScanLine(y);
        for (int x = 0; x < W; ++x)
            dst[x] = SetAlpha(Color, std::clamp(alpha[size_t(y) * size_t(W) + size_t(x)], 0, 255));
    }
    // The text over its shadow, then every alpha raised by one as the
    // shadow's hand-back does (255 stays 255).
    for (int y = 0; y < h; ++y) {
        const TColor32* src = Buffer.ScanLine(y);
        TColor32* dst = result.ScanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = MergeReg(src[x], dst[x]);
    }
    for (int y = 0; y < H; ++y) {
        TColor32* dst = result.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            const int a = AlphaComponent(dst[x]);
            if (a < 255) dst[x] = SetAlpha(dst[x], a + 1);
        }
    }
    // Resizing waits until here, since the loops above still read the text from Buffer.
    Buffer.SetSize(W, H);
    Buffer.Clear(0);
    result.DrawMode = dmBlend;
    result.DrawTo(Buffer, 0, 0);
}

TGR32_Text::TGR32_Text()
    : FFontHeight(GR32TextDefaultFontHeight), FFillGradient(std::make_unique<TGR32_Gradient>()),
      FFillTexture(std::make_unique<TBitmap32>()) {
    StoreFontName(GR32TextDefaultFontName);
    StoreText(QStringLiteral("New Text"));
}

TGR32_Text::~TGR32_Text() = default;

void TGR32_Text::StoreFontName(const QString& v) {
    if (IsFontInstalled(v)) {
        FFontName = v;
        return;
    }
    const QString lower = v.toLower();
    if (lower == kFirstDecorative)
        FFontName = kFirstFallback;
    else if (lower == kSecondDecorative)
        FFontName = kSecondFallback;
    else
        FFontName = GR32TextDefaultFontName;
}

void TGR32_Text::StoreFontHeight(float v) {
    FFontHeight = std::min(v, GR32TextMaxFontHeight);
}

void TGR32_Text::StoreText(const QString& v) {
    // Lines end at CR LF, LF or CR; a final line break adds no empty line.
    QStringList lines = v.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Only one empty entry is dropped: an "a" followed by two line breaks keeps its empty second
    // line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    // Empty text still gets one line, a space, so there is something to measure, while FText stays
    // empty.
    if (v.isEmpty()) lines = QStringList{QStringLiteral(" ")};
    FStringList = lines;
    FText = v;
    // Right-to-left lines need no rewriting here: each line is shaped and
    // ordered when it is drawn, and lines without right-to-left text keep
    // their characters.
}

void TGR32_Text::Assign(const TPersistent& Source) {
    const auto* src = dynamic_cast<const TGR32_Text*>(&Source);
    if (!src || src == this) return;
    SetFontName(src->FFontName);
    FFontHeight = src->FFontHeight;
    FFontStyle = src->FFontStyle;
    FCoreAngle = src->FCoreAngle;
    FCoreHAlign = src->FCoreHAlign;
    FCoreVAlign = src->FCoreVAlign;
    FFillMode = src->FFillMode;
    FFillSolid = src->FFillSolid;
    FFillTextureName = src->FFillTextureName;
    FFillTextureSize = src->FFillTextureSize;
    FContureEnable = src->FContureEnable;
    FContureLength = src->FContureLength;
    FContureColor = src->FContureColor;
    FShadowEnable = src->FShadowEnable;
    FText = src->FText;
    FStringList = src->FStringList;
    FFillGradient->Assign(*src->FFillGradient);
    FFillTexture->Assign(*src->FFillTexture);
}

bool TGR32_Text::EqualsEx(const TPersistent* Source) const {
    const auto* s = dynamic_cast<const TGR32_Text*>(Source);
    if (!s) return false;
    return FFontName == s->FFontName && FFontHeight == s->FFontHeight && FFontStyle == s->FFontStyle &&
           FCoreAngle == s->FCoreAngle && FCoreHAlign == s->FCoreHAlign && FCoreVAlign == s->FCoreVAlign &&
           FFillMode == s->FFillMode && FFillSolid == s->FFillSolid &&
           FFillTextureName == s->FFillTextureName && FFillTextureSize == s->FFillTextureSize &&
           FContureEnable == s->FContureEnable && FContureLength == s->FContureLength &&
           FContureColor == s->FContureColor && FShadowEnable == s->FShadowEnable && FText == s->FText &&
           FFillGradient->EqualsEx(s->FFillGradient.get()) && FStringList == s->FStringList;
}

QFont TGR32_Text::MakeFont() const {
    QFont font(SubstituteFontFamily(FFontName));
    // Qt accepts only pixel sizes above 0, so tiny heights are held at 1.
    font.setPixelSize(std::max(1, RoundInt(FFontHeight)));
    font.setBold(FFontStyle & fsBold);
    font.setItalic(FFontStyle & fsItalic);
    font.setUnderline(FFontStyle & fsUnderline);
    font.setStrikeOut(FFontStyle & fsStrikeOut);
    // Hinting would fit the outlines to the pixel grid at this size, before Draw scales and turns
    // them.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void TGR32_Text::CallSize(float& W, float& H, float& SpaceSize, bool Scaled) const {
    W = H = SpaceSize = 0;
    if (FStringList.isEmpty()) return;
    const QFont font = MakeFont();
    const QFontMetricsF metrics(font);
    const qreal sx = Scaled ? FFontScale.X : 1.0, sy = Scaled ? FFontScale.Y : 1.0;
    const qreal q = FFontHeight * sy;
    qreal w = 0, h = 0;
    for (int i = 0; i < FStringList.size(); ++i) {
        const LineRect r = lineRect(shapeLine(FStringList[i], font), metrics, sx, sy);
        w = std::max(w, r.right - r.left);
        // The first line counts ascent plus descent, each later one the font height plus descent.
        // With height 100, ascent 90 and descent 20, three lines take 110 + 120 + 120 = 350. Draw
        // steps its baselines the same way, and both must change together.
        h += i == 0 ? r.bottom - r.top : q + r.bottom;
    }
    W = float(w);
    H = float(h);
    SpaceSize = float(std::abs(shapeLine(QStringLiteral(" "), font).advance * sx));
}

void TGR32_Text::FullSize(float& W, float& H, bool Scaled) const {
    float space = 0;
    CallSize(W, H, space, Scaled);
    if (FContureEnable) {
        const float f = Scaled ? FFontHeight * FFontScale.Y : FFontHeight;
        // The contour length is a percentage of the font height: 5 at height 200 gives 10. It is
        // added once, as a stroke centred on the outline sticks out by half its width on either
        // side.
        const float c = f / 100.0f * FContureLength;
        W += c;
        H += c;
    }
    W += 1;
    H += 1;
}

void TGR32_Text::Draw(TBitmap32& Buffer, const TFloatRect& Rect) {
    // 1. Background: the colour the edges fade into, fully transparent.
    TColor32 background = clWhite32;
    if (FContureEnable)
        background = FContureColor;
    else if (FFillMode == tfmSolid)
        background = FFillSolid;
    else if (FFillMode == tfmGradient)
        background = FFillGradient->Color1();
    Buffer.Clear(background & 0x00FFFFFFu);
    if (FStringList.isEmpty() || Buffer.Empty()) return;

    // 3. The fill, repeated across the glyphs from the buffer's corner.
    QBrush fill;
    const int bw = Buffer.Width(), bh = Buffer.Height();
    switch (FFillMode) {
    case tfmSolid:
        fill = QBrush(QColor::fromRgba(FFillSolid));
        break;
    case tfmGradient: {
        TBitmap32 gradient;
        FFillGradient->Draw(gradient, TRect{0, 0, bw, bh});
        fill = QBrush(gradient.ToImage());
        break;
    }
    case tfmTexture: {
        // Loaded with the picture loader, asking for the buffer's size.
        if (FFillTextureName.isEmpty() ||
            !LoadPictureToBitmap32(FFillTexture.get(), FFillTextureName, bw, bh).isEmpty())
            FFillTexture->Delete();
        // An empty bitmap here means there was no name or the load failed; the solid colour then
        // fills the glyphs.
        if (!FFillTexture->Empty()) {
            // FillTextureSize repeats across the buffer's mean side.
            const QImage texture = FFillTexture->ToImage();
            const int repeats = std::max(1, FFillTextureSize);
            // A 300 x 100 buffer has a mean side of 200; with 4 repeats and a 200 x 100 texture
            // the tile is 50 x 25. The lower limits of 1 prevent a division by zero and an empty
            // tile.
            const int tw = std::max(1, RoundInt(double((bw + bh) / 2) / repeats));
            const int th = std::max(1, RoundInt(double(tw) * texture.height() / texture.width()));
            fill = QBrush(texture.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            fill = QBrush(QColor::fromRgba(FFillSolid));
        }
        FFillTexture->Delete();
        break;
    }
    default:
        return;
    }

    // 4-5. Layout.
    const bool mirrored = Rect.Right < Rect.Left;
    const bool upsideDown = Rect.Bottom < Rect.Top;
    const QFont font = MakeFont();
    const QFontMetricsF metrics(font);
    const qreal q = FFontHeight * FFontScale.Y;
    float textW = 0, textH = 0, space = 0;
    CallSize(textW, textH, space, true);
    // The contour width of FullSize, at the scaled height. Half of it moves the start point below,
    // leaving room for the stroke's outer half.
    const qreal cw = FContureEnable ? q / 100.0 * FContureLength : 0.0;
    const QPointF c((Rect.Left + Rect.Right) / 2.0, (Rect.Top + Rect.Bottom) / 2.0);

    QPainter painter(&Buffer.Image());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPathStroker stroker;
    stroker.setWidth(cw);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const qreal radians = FCoreAngle * M_PI / 180.0;

    const int n = int(FStringList.size());
    qreal y = 0;
    for (int k = 0; k < n; ++k) {
        const int i = upsideDown ? n - 1 - k : k;
        const LineShape shape = shapeLine(FStringList[i], font);
        const LineRect r = lineRect(shape, metrics, FFontScale.X, FFontScale.Y);
        const qreal lw = r.right - r.left;
        // Puts the first baseline one ascent below the top of the block: with q = 100 and ascent
        // 90, y goes from 0 to -10, then to 90, and a descent of 20 later brings it to 110.
        if (i == 0) y -= q + r.top;
        y += q;
        qreal x = 0;
        switch (FCoreHAlign) {
        case tahLeft:
            x = mirrored ? Rect.Left + lw : Rect.Left;
            break;
        case tahRight:
            x = mirrored ? Rect.Right : Rect.Right - lw;
            break;
        // A mirrored line runs leftwards from x: when 80 wide about a centre of 100, it starts at
        // 140 and ends at 60.
        default:
            x = mirrored ? c.x() + lw / 2 : c.x() - lw / 2;
            break;
        }
        qreal yy = 0;
        switch (FCoreVAlign) {
        case tavTop:
            yy = Rect.Top + y;
            break;
        case tavBottom:
            yy = y + Rect.Bottom - textH;
            break;
        default:
            yy = y + c.y() - textH / 2;
            break;
        }
        y += r.bottom;

        // 7. The start point turned about the rectangle's centre; the glyphs
        // turned by the whole degrees of the angle (counter-clockwise on screen).
        const qreal dx = x - c.x() + cw / 2, dy = yy - c.y() + cw / 2;
        // At 90 degrees a point 10 to the right of the centre goes to 10 above it, as y grows
        // downwards.
        const QPointF start(c.x() + dx * std::cos(radians) + dy * std::sin(radians),
                            c.y() - dx * std::sin(radians) + dy * std::cos(radians));
        // Qt applies the last call first: a glyph is scaled, skewed, flipped, turned and then
        // moved. Reordering the calls changes the result.
        QTransform t;
        t.translate(start.x(), start.y());
        t.rotate(-double(RoundInt(FCoreAngle)));
        t.scale(mirrored ? -1 : 1, upsideDown ? -1 : 1);
        t.shear(FFontSkew.X, FFontSkew.Y);
        t.scale(FFontScale.X, FFontScale.Y);
        QPainterPath path = t.map(shape.path);
        path.setFillRule(Qt::WindingFill);
        // The stroke is made from the transformed path, so scale and skew do not distort its
        // width. It is painted before the fill, which then covers the half inside the glyphs.
        if (FContureEnable && cw > 0) {
            QPainterPath contour = stroker.createStroke(path);
            contour.setFillRule(Qt::WindingFill);
            painter.fillPath(contour, QColor::fromRgba(FContureColor));
        }
        painter.fillPath(path, fill);
    }
    // Painting must end before the shadow resizes the bitmap. At q = 120 the offset is 4 and the
    // radius 2, so Buffer ends up 6 larger each way; for a positive q below 15 the offset rounds
    // to 0 and no shadow is drawn.
    painter.end();

    // 8. The soft shadow.
    if (FShadowEnable) AddTextSoftShadow(Buffer, clBlack32, RoundInt(q / 30), RoundInt(q / 50));
}

void TGR32_Text::AdaptiveFontHeight(float Scale) {
    if (!FStringList.isEmpty()) FFontHeight = float(Round(double(FFontHeight) * Scale));
}

TFloatRect TGR32_Text::AdaptiveRect(const TFloatRect& Rect) {
    // A size one off the target counts as a match, to absorb rounding: for a target of 200, 199
    // and 201 become 200 but 198 stays.
    auto snap = [](int v, int target) { return (v == target - 1 || v == target + 1) ? target : v; };
    auto centred = [&Rect](float w, float h) {
        const float cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
        return TFloatRect{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    };
    const int rw = std::abs(RoundInt(Rect.Width())), rh = std::abs(RoundInt(Rect.Height()));
    float w = 0, h = 0, space = 0;
    CallSize(w, h, space, true);
    int W = snap(RoundInt(w), rw), H = snap(RoundInt(h), rh);
    // Text that already fits leaves the font height and scale untouched.
    if ((W == rw && H == rh) || FStringList.isEmpty()) return Rect;
    AdaptiveFontHeight(float(std::min(rw, rh)));
    // A rectangle whose shorter side rounds to 0 gives height 0; the text then takes height 1 and
    // its own size around the centre.
    if (FFontHeight < 1) {
        FFontHeight = 1;
        CallSize(w, h, space, true);
        return centred(w, h);
    }
    // Measured without the old scale, so the quotient is the whole new scale and not a correction
    // to it: 400 x 100 fitted to 200 x 100 gives 0.5 and 1.
    CallSize(w, h, space, false);
    if (w > 0 && h > 0) FFontScale = TFloatPoint{float(rw / double(w)), float(rh / double(h))};
    CallSize(w, h, space, true);
    W = snap(RoundInt(w), rw);
    H = snap(RoundInt(h), rh);
    if (W != rw || H != rh) return centred(w, h);
    return Rect;
}
