// Draws the artwork of the painted controls:
//   MakeControlArt FOLDER
// writes one PNG per picture (names as the controls ask for them, see
// controls/ControlArt.cpp) into FOLDER. The build runs it into the program
// folder's Resources/Controls/ (and the living-photo brush and marker into
// Resources/); nothing it makes is committed.
#include "GeneratorMain.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Paints small PNG pictures with QPainter, one function per group of controls, and main runs those
// functions in turn once the output folder is set. The usual path is Save, which makes a
// transparent image, hands a painter and a half-pixel inset rectangle to a drawing lambda, and
// writes the result. ThreeSlices and the track bars of StoryBoardPieces instead paint a whole box,
// cut it up and write the pieces themselves. The state they share is gFolder; functions that point
// it at a neighbouring folder put it back before they return. The colours below and helpers such
// as Box, Triangle and Star keep the groups alike.
const QColor kAccent(52, 120, 210), kAccentDark(28, 78, 150), kFace(244, 245, 247), kEdge(190, 194, 200);
// Shades for hover, pressed and border are mostly derived from these colours with lighter() and
// darker(), so a change here moves gradients and outlines along with the fills. kText serves for
// glyph strokes and dark edges as well as for lettering.
const QColor kHover(229, 238, 251), kText(60, 64, 70);

// The folder that Save, ThreeSlices and the track bars write into. main sets it before the first
// picture. EventsPictures, LivingPhotoPictures and SelectionMarkers redirect it for a while and
// must restore it, or the pictures of the functions after them would land in the wrong place.
QString gFolder;

// Makes one w by h picture and writes it as gFolder/name.png. The name is joined to the folder as
// it stands, so it may hold a step such as "../Folder". The draw callback runs once, before Save
// returns, which is why callers can capture their locals by reference and pass names that live
// just as long as the call.
void Save(const char* name, int w, int h, const std::function<void(QPainter&, QRectF)>& draw) {
    QImage im(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill whatever a drawing leaves bare
    // would be noise instead of see-through.
    im.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed to the writer, so the
        // drawing is complete and nothing is still attached to the pixels.
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        // The rectangle runs through pixel centres. For 120 x 32 it goes from 0.5, 0.5 to 119.5,
        // 31.5, so a pen one pixel wide drawn along it covers exactly the outermost row or column.
        // On whole coordinates an antialiased line would spread as two half-strength rows, one of
        // them outside the picture at the rim.
        draw(p, QRectF(0.5, 0.5, w - 1, h - 1));
    }
    const QString path = gFolder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    wcgen::SaveImage(im, path);
}

// A rounded box with a vertical shade from top to bottom.
void Box(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor edge, qreal radius = 5) {
    // The gradient follows the rectangle passed in, which may reach past the picture. Callers use
    // that to make end caps: they widen the box on one side, and the rounded corners and border
    // over there fall outside the image and are clipped away.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(edge);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// A box with only some corners rounded: the top row of a list rounds its top,
// the bottom row its bottom.
void Row(QPainter& p, const QRectF& r, QColor fill, QColor edge, bool roundTop, bool roundBottom) {
    // The corner radius. The shape starts as a fully rounded box, and each half that should be
    // square gets a plain rectangle laid over it, filling its two corners. In a 200 x 44 row the
    // box is 43 high, so the upper rectangle covers y 0.5 to 22.
    const qreal k = 6;
    QPainterPath path;
    // The half rectangles overlap the rounded box. Under the path's default odd-even rule an area
    // covered twice counts as outside, so the row would get a hole there; the winding rule keeps
    // it filled.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(r, k, k);
    if (!roundTop) path.addRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2));
    if (!roundBottom) path.addRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Merges the overlapping parts into one outline before filling, so no inner edges are left to
    // show as faint antialiased seams.
    p.drawPath(path.simplified());
    p.setPen(edge);
    // The edge colour draws just a divider along the bottom, eight pixels short of either side,
    // and not a border round the row. At 200 pixels wide it runs from x 8.5 to 191.5.
    p.drawLine(QPointF(r.left() + 8, r.bottom()), QPointF(r.right() - 8, r.bottom()));
}

// Fills the three points in either winding direction and outlines them in a darker shade of the
// fill, with the brightness divided by 1.4. The pen and brush stay set on the painter afterwards,
// so a caller that draws more has to choose its own again.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, QColor fill) {
    const QPointF pts[] = {a, b, c};
    p.setPen(fill.darker(140));
    p.setBrush(fill);
    p.drawPolygon(pts, 3);
}

// Writes eight pictures: four states of the push button and a second set of the same states with
// "2" added to the name.
void Buttons() {
    // One look of the button: the picture's name, the two ends of the vertical shade, and the
    // border.
    struct State {
        const char* name;
        QColor top, bottom, edge;
    };
    // The pressed state runs from dark at the top to light at the bottom, the reverse of the
    // normal one, so the face looks pushed in. The disabled greys are written out and do not
    // follow the accent colour.
    const State states[] = {
        {"Button.Normal", kAccent.lighter(115), kAccent, kAccentDark},
        {"Button.Move", kAccent.lighter(135), kAccent.lighter(110), kAccentDark},
        {"Button.Down", kAccentDark, kAccent, kAccentDark.darker(130)},
        {"Button.Disabled", QColor(205, 208, 213), QColor(190, 193, 198), QColor(170, 173, 178)},
    };
    for (const State& s : states) {
        Save(s.name, 120, 32, [&](QPainter& p, QRectF r) { Box(p, r, s.top, s.bottom, s.edge); });
        // The second set, shown while the button is held down as a switch:
        // the same face with a lit strip at its left.
        const QByteArray second = QByteArray(s.name) + "2";
        // The second set reuses the state's colours, darkened by a factor of 1.15 in the face, and
        // adds the strip four pixels in from the left. With an inner height of 31 the strip is 19
        // high and runs from y 6.5 to 25.5. The name is held in a local QByteArray so its
        // characters outlive the call.
        Save(second.constData(), 120, 32, [&](QPainter& p, QRectF r) {
            Box(p, r, s.top.darker(115), s.bottom.darker(115), s.edge);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 210, 80));
            p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 6, 4, r.height() - 12), 2, 2);
        });
    }
}

// Writes the bar as separate left, centre and right pieces: one set for the track and one for each
// of the thumb's three states, which also get a grip.
void ScrollBar() {
    // The pieces share this height so their top and bottom edges line up when they are placed side
    // by side.
    const int h = 12;
    // A left cap: the box is six pixels wider than the picture, from 0.5 to 11.5 in a picture six
    // wide. Its right corners begin at 6.5, outside the image, so the cut side is open and can
    // meet the centre piece. TrackR does the same from the other side.
    Save("ScrollBar.TrackL", 6, h,
         [](QPainter& p, QRectF r) { Box(p, r.adjusted(0, 0, 6, 0), kFace, kFace, kEdge, 5); });
    Save("ScrollBar.TrackC", 8, h, [](QPainter& p, QRectF r) {
        // The inset rectangle would cover the first and last columns by half, and they would show
        // as pale stripes at the joins. Widening it by one pixel either way fills both columns
        // completely.
        p.fillRect(r.adjusted(-1, 0, 1, 0), kFace);
        p.setPen(kEdge);
        // The border lines run from 0 to the full width of 8, not from the inset rectangle's
        // sides, so they continue without a gap into the neighbouring pieces.
        p.drawLine(QPointF(0, r.top()), QPointF(8, r.top()));
        p.drawLine(QPointF(0, r.bottom()), QPointF(8, r.bottom()));
    });
    Save("ScrollBar.TrackR", 6, h,
         [](QPainter& p, QRectF r) { Box(p, r.adjusted(-6, 0, 0, 0), kFace, kFace, kEdge, 5); });
    // A thumb state: the start of its picture names and its fill. The border and the grip take
    // their shades from the fill.
    struct Set {
        const char* prefix;
        QColor fill;
    };
    for (const Set& s :
         {Set{"ScrollBar.Thumb", QColor(160, 166, 175)}, Set{"ScrollBar.ThumbMove", QColor(130, 138, 150)},
          Set{"ScrollBar.ThumbDown", kAccent}}) {
        // Each prefix gives four files, for example ScrollBar.ThumbMoveL, C, R and Grip. The
        // joined names below are temporaries, which live until the end of the whole Save call, so
        // passing their constData() is fine.
        const QByteArray prefix(s.prefix);
        const QColor fill = s.fill;
        // The thumb is one pixel smaller than the track at the top and bottom, from y 1.5 to 10.5,
        // which leaves the track's border visible round it. The five extra pixels of width push
        // the right corners out of the picture, as for the track's caps.
        Save((prefix + "L").constData(), 5, h, [&](QPainter& p, QRectF r) {
            Box(p, r.adjusted(0, 1, 5, -1), fill, fill, fill.darker(120), 4);
        });
        Save((prefix + "C").constData(), 8, h, [&](QPainter& p, QRectF r) {
            p.fillRect(r.adjusted(-1, 1, 1, -1), fill);
            p.setPen(fill.darker(120));
            p.drawLine(QPointF(0, r.top() + 1), QPointF(8, r.top() + 1));
            p.drawLine(QPointF(0, r.bottom() - 1), QPointF(8, r.bottom() - 1));
        });
        Save((prefix + "R").constData(), 5, h, [&](QPainter& p, QRectF r) {
            Box(p, r.adjusted(-5, 1, 0, -1), fill, fill, fill.darker(120), 4);
        });
        Save((prefix + "Grip").constData(), 7, h, [&](QPainter& p, QRectF) {
            p.setPen(fill.lighter(150));
            // Gives three lines, at x 1.5, 3.5 and 5.5, each from y 3 to 9. The added half puts a
            // line in the middle of one pixel column. The rest of the picture stays transparent,
            // so the grip can lie over a thumb of any length.
            for (int x = 1; x < 7; x += 2)
                p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, h - 3));
        });
    }
}

// Draws the position thumb and the two range handles, which mirror each other.
void PositionBar() {
    Save("PosBar.Thumb", 12, 20, [](QPainter& p, QRectF r) { Box(p, r, Qt::white, kFace, kAccentDark, 4); });
    // The left handle ends at its cut point, the right one starts there.
    Save("PosBar.CutLeft", 9, 12, [](QPainter& p, QRectF r) {
        // The upright side is the right one, at x 8.5, and the slanted tip points left. Lifting
        // the tip by four pixels, to y 7.5, makes the lower edge slope. CutRight has its upright
        // side at x 0.5 instead.
        Triangle(p, r.topRight(), r.bottomRight(), r.bottomLeft() - QPointF(0, 4), kAccent);
    });
    Save("PosBar.CutRight", 9, 12, [](QPainter& p, QRectF r) {
        Triangle(p, r.topLeft(), r.bottomLeft(), r.bottomRight() - QPointF(0, 4), kAccent);
    });
}

// Draws the two intensity handles with their ramp, and the knob as three separate pictures: a
// backing with tick marks, the knob itself and a small highlight.
void CutBarAndKnob() {
    // Handles centred on their points, pointing at the track.
    Save("CutBar.Left", 11, 18, [](QPainter& p, QRectF r) { Box(p, r, Qt::white, kFace, kText, 3); });
    // The same box as the left handle, but shaded down to a mid grey, so the two can be told apart
    // when they lie close together.
    Save("CutBar.Right", 11, 18,
         [](QPainter& p, QRectF r) { Box(p, r, kFace, QColor(210, 212, 216), kText, 3); });
    // A dark-to-light ramp: the cut bars pick ranges of intensity.
    Save("CutBar.Track", 64, 6, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        // Takes the half-pixel inset back, so the ramp covers the full 64 x 6 pixels and its rim
        // is not half transparent.
        p.fillRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), g);
    });
    Save("Knob.Background", 48, 48, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(r);
        p.setPen(QPen(kEdge, 1));
        // Twelve ticks, 30 degrees apart. The tick is drawn pointing up, from 20 to 23 pixels off
        // the centre, and the coordinate system is turned for it. save and restore go inside the
        // loop because translate and rotate add up: without them the second tick would start from
        // the first one's turned origin.
        for (int i = 0; i < 12; ++i) {
            p.save();
            p.translate(r.center());
            p.rotate(i * 30);
            p.drawLine(QPointF(0, -23), QPointF(0, -20));
            p.restore();
        }
    });
    Save("Knob.Knob", 38, 38, [](QPainter& p, QRectF r) {
        // The light's centre sits six pixels up and to the left of the middle, which makes the
        // flat disc look domed and lit from that side.
        QRadialGradient g(r.center() - QPointF(6, 6), 30);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(185, 189, 196));
        p.setPen(kEdge.darker(120));
        p.setBrush(g);
        p.drawEllipse(r);
        p.setPen(QPen(kAccentDark, 3, Qt::SolidLine, Qt::RoundCap)); // points up
        // The pointer reaches from y 4.5 to 13.5 at the middle of the 38-pixel disc, so it stays
        // inside the rim and clear of the centre.
        p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.top() + 13));
    });
    Save("Knob.Top", 10, 10, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(r);
    });
}

// Writes 25 pictures: twelve list rows (three places by four looks), three sub-item pills, one
// arrow and the nine tiles of a frame.
void CategoryPanel() {
    // A row's state: the last part of the picture name, the fill, and the colour of the line under
    // it.
    struct Look {
        const char* name;
        QColor fill, edge;
    };
    // The order matters for the first entry, because the sub-items further down take their normal
    // look from looks[0].
    const Look looks[] = {{"Normal", kFace, kEdge},
                          {"Move", kHover, kEdge},
                          {"Select", kHover.darker(105), kEdge},
                          {"SelectLong", kAccent, kAccentDark}};
    // Where a row stands in its list: a middle part for the picture name, and which ends are
    // rounded. A middle row rounds neither, so stacked rows join into one block.
    struct Place {
        const char* name;
        bool top, bottom;
    };
    for (const Place& at :
         {Place{"Top", true, false}, Place{"Middle", false, false}, Place{"Bottom", false, true}})
        for (const Look& l : looks) {
            // Builds names such as Category.ItemTopNormal or Category.ItemMiddleSelectLong.
            const QByteArray name = QByteArray("Category.Item") + at.name + l.name;
            Save(name.constData(), 200, 44,
                 [&](QPainter& p, QRectF r) { Row(p, r, l.fill, l.edge, at.top, at.bottom); });
        }
    // Sub-items have three looks and no SelectLong. Their selected look is a stronger blue with an
    // accent border, not the darkened hover colour that rows use.
    for (const Look& l :
         {looks[0], Look{"Move", kHover, kEdge}, Look{"Select", QColor(208, 225, 248), kAccent}}) {
        const QByteArray name = QByteArray("Category.SubItem") + l.name;
        Save(name.constData(), 160, 34, [&](QPainter& p, QRectF r) {
            // The names are plain character pointers, so == between them would compare addresses.
            // Wrapping one side in a QByteArray compares the text. The normal look has neither pen
            // nor fill and gives an empty picture of the same size as the other two.
            p.setPen(l.name == QByteArray("Normal") ? Qt::NoPen : QPen(l.edge));
            p.setBrush(l.name == QByteArray("Normal") ? QColor(Qt::transparent) : l.fill);
            p.drawRoundedRect(r.adjusted(0, 2, 0, -2), 12, 12);
        });
    }
    Save("Category.SubItemArrow", 8, 12, [](QPainter& p, QRectF r) {
        Triangle(p, r.topLeft(), r.bottomLeft(), QPointF(r.right(), r.center().y()), kAccent);
    });
    // The frame: 8-px corners and edges around a plain middle.
    const char* parts[3][3] = {{"TopLeft", "TopMiddle", "TopRight"},
                               {"MiddleLeft", "MiddleMiddle", "MiddleRight"},
                               {"BottomLeft", "BottomMiddle", "BottomRight"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The row and column pick the name, for example row 1, column 2 gives
            // Category.FrameMiddleRight.
            const QByteArray name = QByteArray("Category.Frame") + parts[row][col];
            Save(name.constData(), 8, 8, [&](QPainter& p, QRectF) {
                // The whole 24 x 24 frame is painted again for each tile and one 8 x 8 cell copied
                // out, so the nine tiles fit together exactly. The corner radius of 7 keeps the
                // curves inside the corner tiles, which end at 8, and leaves the edge tiles
                // straight.
                QImage whole(24, 24, QImage::Format_ARGB32);
                whole.fill(Qt::transparent);
                QPainter w(&whole);
                w.setRenderHint(QPainter::Antialiasing);
                w.setPen(kEdge);
                w.setBrush(Qt::white);
                w.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 7, 7);
                // Ends the inner painter before its image is used as a source, so the finished
                // frame is what gets copied.
                w.end();
                // The source cell starts at column * 8, row * 8. For the middle right tile that is
                // 16, 8.
                p.drawImage(0, 0, whole, col * 8, row * 8, 8, 8);
            });
        }
}

// Draws the panel in three pieces and the key frame marks.
void SmallControls() {
    // Works like the scroll bar's caps: eight extra pixels of width put the right corners, which
    // begin at x 9.5, beyond the picture's edge at 8.
    Save("Panel.Left", 8, 40,
         [](QPainter& p, QRectF r) { Box(p, r.adjusted(0, 0, 8, 0), Qt::white, kFace, kEdge, 6); });
    Save("Panel.Center", 8, 40, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, kFace);
        // The gradient runs over the same height as in the two caps, so the shade meets theirs row
        // for row. The fill is widened to cover the outer columns completely.
        p.fillRect(r.adjusted(-1, 0, 1, 0), g);
        p.setPen(kEdge);
        p.drawLine(QPointF(0, r.top()), QPointF(8, r.top()));
        p.drawLine(QPointF(0, r.bottom()), QPointF(8, r.bottom()));
    });
    Save("Panel.Right", 8, 40,
         [](QPainter& p, QRectF r) { Box(p, r.adjusted(-8, 0, 0, 0), Qt::white, kFace, kEdge, 6); });
    Save("KeyFrame.Key", 11, 11, [](QPainter& p, QRectF r) {
        const QPointF c = r.center();
        // Top, right, bottom, left: going round in order gives a diamond. The odd size of 11 puts
        // the centre at 5.5, on a pixel's middle, so the shape is symmetric.
        const QPointF pts[] = {{c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}};
        p.setPen(kAccentDark);
        p.setBrush(QColor(255, 200, 60));
        p.drawPolygon(pts, 4);
    });
    Save("KeyFrame.Show", 9, 10, [](QPainter& p, QRectF r) {
        Triangle(p, r.topLeft(), r.topRight(), QPointF(r.center().x(), r.bottom()), QColor(40, 170, 70));
    });
    // The same downward triangle as KeyFrame.Show, told apart by colour alone: green there, red
    // here.
    Save("KeyFrame.Hide", 9, 10, [](QPainter& p, QRectF r) {
        Triangle(p, r.topLeft(), r.topRight(), QPointF(r.center().x(), r.bottom()), QColor(210, 60, 50));
    });
}

// The music page's two big buttons (the catalogue and a file), normal, hover
// and pressed: a box with a note.
void MusicButtons() {
    // One button: the first part of its picture names and its size. Two kinds in three states give
    // six pictures.
    struct Kind {
        const char* name;
        int w, h;
    };
    const Kind kinds[] = {{"MusicLibrary", 180, 56}, {"MusicAddFile", 120, 40}};
    const char* const states[] = {"Normal", "Move", "Down"};
    for (const Kind& k : kinds) {
        for (int s = 0; s < 3; ++s) {
            // Hovering is lighter than normal and pressed is the plain accent colour. The lower
            // end of the shade and the fixed dark border are set in the drawing.
            const QColor top = s == 0 ? kAccent.lighter(120) : s == 1 ? kAccent.lighter(140) : kAccent;
            const QByteArray name = QByteArray(k.name) + '.' + states[s];
            Save(name.constData(), k.w, k.h, [top](QPainter& p, QRectF r) {
                Box(p, r, top, top.darker(115), kAccentDark, 6);
                // The note is measured in eighths of the button's inner height, so one drawing
                // serves both sizes: a unit is 6.875 pixels on the 56-pixel button and 4.875 on
                // the 40-pixel one.
                const qreal u = r.height() / 8;
                const QPointF head(r.left() + 3 * u, r.bottom() - 2.2 * u);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawEllipse(head, 1.2 * u, 0.9 * u);
                p.setPen(QPen(Qt::white, u * 0.45));
                // The stem starts 1.1 units right of the head's centre, just inside the head's
                // edge at 1.2, so the two join without a gap. The flag starts at the same top
                // point.
                p.drawLine(head + QPointF(1.1 * u, 0), QPointF(head.x() + 1.1 * u, r.top() + 1.5 * u));
                p.drawLine(QPointF(head.x() + 1.1 * u, r.top() + 1.5 * u),
                           QPointF(head.x() + 2.6 * u, r.top() + 2.3 * u));
            });
        }
    }
}

// The windows' shared picture lists, one file per picture: "<list>.<index>".
void ListPicture(const char* list, int index, int w, int h,
                 const std::function<void(QPainter&, QRectF)>& draw) {
    // Gives names such as AlphaImageList16x16.3. The local keeps the characters alive while Save
    // uses them.
    const QByteArray name = QByteArray(list) + '.' + QByteArray::number(index);
    Save(name.constData(), w, h, draw);
}

// Draws an almond outline from two curves, with a pupil when open and, when closed, in grey with a
// stroke across it.
void Eye(QPainter& p, QRectF r, bool open) {
    QPainterPath eye;
    eye.moveTo(r.left() + 1, r.center().y());
    // A quadratic curve goes just halfway towards its control point. In a 16-pixel picture the
    // control lies at y 2.5 and the corners at 8, so the lid peaks at 5.25. The lower lid reaches
    // 10.75, and the pupil, from 5.5 to 10.5, fits between them.
    eye.quadTo(r.center().x(), r.top() + 2, r.right() - 1, r.center().y());
    eye.quadTo(r.center().x(), r.bottom() - 2, r.left() + 1, r.center().y());
    const QColor ink = open ? QColor(40, 40, 40) : QColor(160, 160, 160);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    if (open) {
        p.setBrush(ink);
        p.drawEllipse(r.center(), 2.5, 2.5);
    } else {
        p.drawLine(QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.right() - 2, r.top() + 2));
    }
}

// A filled diamond that stays two pixels inside the rectangle, with a dark accent outline.
// KeyFrame.Key draws its own version, which reaches the rectangle's sides.
void Diamond(QPainter& p, QRectF r, QColor fill) {
    const QPointF c = r.center();
    const QPointF pts[] = {
        {c.x(), r.top() + 2}, {r.right() - 2, c.y()}, {c.x(), r.bottom() - 2}, {r.left() + 2, c.y()}};
    p.setPen(kAccentDark);
    p.setBrush(fill);
    p.drawPolygon(pts, 4);
}

// Draws a box two pixels inside the rectangle; a ticked one is filled with the accent colour and
// gets a white tick.
void CheckBox(QPainter& p, QRectF r, bool ticked) {
    const QRectF box = r.adjusted(2, 2, -2, -2);
    p.setPen(kEdge.darker(130));
    p.setBrush(ticked ? kAccent : QColor(Qt::white));
    p.drawRoundedRect(box, 2, 2);
    if (ticked) {
        p.setPen(QPen(Qt::white, 1.8));
        // The tick is two strokes that share their lowest point. In a 16-pixel picture the box
        // runs from 2.5 to 13.5, and the tick goes from 5, 8 down to 7.5, 10.5 and up to 11, 5.5.
        p.drawLine(QPointF(box.left() + 2.5, box.center().y()),
                   QPointF(box.center().x() - 0.5, box.bottom() - 3));
        p.drawLine(QPointF(box.center().x() - 0.5, box.bottom() - 3),
                   QPointF(box.right() - 2.5, box.top() + 3));
    }
}

// A kind icon of the editor's layer list: a tinted tile with a sign.
void KindIcon(int number) {
    // The position in this table is the icon's number, so it must lie between 0 and 13 and the
    // order must not change. The table and the loop at the end of ImageLists have to grow
    // together. Being static, it can be used in the lambda without a capture.
    static const char* const kSigns[] = {"P", "T", "V", "C", "S",      "E",      "M",
                                         "R", "G", "L", "L", "\u25B2", "\u25CF", "\u2605"};
    ListPicture("ImageListLayerIcons", number, 24, 24, [number](QPainter& p, QRectF r) {
        p.setPen(QColor(110, 110, 110));
        // Steps of 47 degrees round the colour circle keep neighbouring numbers clearly different.
        // Number 8 gives 376, which wraps to 16. The low saturation keeps the tiles pale enough
        // for a dark sign.
        p.setBrush(QColor::fromHsv((number * 47) % 360, 90, 235));
        p.drawRoundedRect(r, 4, 4);
        QFont f;
        // A size in pixels, not points, so the sign fills the same part of the tile whatever
        // resolution the system reports.
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        p.drawText(r, Qt::AlignCenter, QString::fromUtf8(kSigns[number]));
    });
}

// A five-pointed star in the favourites' yellow.
void Star(QPainter& p, QPointF c, double inner, double outer) {
    // Ten points 36 degrees apart lie in turn on the outer and the inner circle. The painter's y
    // axis points down, so starting at -90 degrees puts the first tip at the top. This overload
    // takes the inner radius first; the one that returns a path takes the outer first.
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5, rad = k % 2 ? inner : outer;
        const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        // The first point has to open the path with moveTo. A lineTo there would begin at the
        // path's default origin and draw a stray line from the corner.
        k ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QColor(190, 140, 20));
    p.setBrush(QColor(255, 204, 51));
    p.drawPath(star);
}

// Writes pictures for three numbered lists and then the layer icons. The numbers become part of
// the file names, so they are fixed positions with gaps between them and must not be renumbered.
void ImageLists() {
    const char* small = "AlphaImageList16x16";
    ListPicture(small, 3, 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(70, 70, 70), 1.6));
        p.drawLine(QPointF(r.left() + 3, r.bottom() - 3), QPointF(r.right() - 4, r.top() + 4));
        p.drawLine(QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.left() + 5, r.bottom() - 2));
    });
    // Pictures 8 and 9 are the same clock face, in dark accent and in grey.
    for (int i : {8, 9})
        ListPicture(small, i, 16, 16, [i](QPainter& p, QRectF r) {
            p.setPen(QPen(i == 8 ? kAccentDark : QColor(120, 120, 120), 1.3));
            p.setBrush(Qt::white);
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            p.drawLine(r.center(), QPointF(r.center().x(), r.top() + 4));
            p.drawLine(r.center(), QPointF(r.right() - 4, r.center().y()));
        });
    ListPicture(small, 11, 16, 16, [](QPainter& p, QRectF r) { Eye(p, r, true); });
    ListPicture(small, 12, 16, 16, [](QPainter& p, QRectF r) { Eye(p, r, false); });
    ListPicture(small, 20, 16, 16, [](QPainter& p, QRectF r) { CheckBox(p, r, false); });
    ListPicture(small, 21, 16, 16, [](QPainter& p, QRectF r) { CheckBox(p, r, true); });
    ListPicture(small, 24, 16, 16, [](QPainter& p, QRectF r) { Diamond(p, r, QColor(255, 200, 60)); });
    ListPicture("AlphaImageList24x24", 26, 24, 24, [](QPainter& p, QRectF r) {
        // A star: the favourites.
        Star(p, r.center(), 4.5, 10.5);
    });
    ListPicture("TimeLineBitmaps32", 41, 9, 9, [](QPainter& p, QRectF r) {
        p.setPen(QColor(30, 30, 30));
        p.setBrush(QColor(255, 160, 40));
        p.drawEllipse(r);
    });
    // A plain dark square. The widened fill reaches past the picture so the rim is fully covered.
    ListPicture("TimeLineBitmaps32", 42, 32, 32,
                [](QPainter& p, QRectF r) { p.fillRect(r.adjusted(-1, -1, 1, 1), QColor(46, 48, 52)); });
    for (int i = 0; i <= 13; ++i)
        KindIcon(i);
}

// The pictures of the project prompts: the first-save window's background,
// close button and its two choices (normal and down), the aspect buttons'
// frames and the placement modes.
void PromptPictures() {
    Save("FirstSave.Background", 698, 427, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(250, 251, 253));
        g.setColorAt(1, QColor(228, 233, 241));
        // The fill goes one pixel past the inset rectangle, so no half-transparent rim is left
        // under the border that is drawn next.
        p.fillRect(r.adjusted(-1, -1, 1, 1), g);
        p.setPen(kEdge);
        p.drawRect(r);
    });
    Save("FirstSave.Close", 36, 36, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kText, 2.2));
        const QRectF x = r.adjusted(11, 11, -11, -11);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    });
    for (const char* kind : {"Project", "Video"}) {
        for (bool down : {false, true}) {
            // Gives four files: FirstSave.Project, FirstSave.ProjectDown and the same pair for
            // Video.
            const QByteArray name = QByteArray("FirstSave.") + kind + (down ? "Down" : "");
            // Compares text and not addresses, since the loop variable is a character pointer.
            const bool video = QByteArray(kind) == "Video";
            Save(name.constData(), 357, 357, [down, video](QPainter& p, QRectF r) {
                // Leaves a 16-pixel margin round the card. In the 357-pixel picture the card runs
                // from 16.5 to 340.5, and the 120-pixel icon is centred across it, 40 pixels below
                // its top.
                const QRectF card = r.adjusted(16, 16, -16, -16);
                Box(p, card, down ? kHover : Qt::white, down ? kHover.darker(105) : kFace,
                    down ? kAccent : kEdge, 10);
                // A folder for the project, a film frame for the video.
                const QRectF icon(card.center().x() - 60, card.top() + 40, 120, 90);
                p.setPen(QPen(kAccentDark, 3));
                p.setBrush(down ? kAccent.lighter(150) : QColor(235, 240, 248));
                if (video) {
                    p.drawRoundedRect(icon, 8, 8);
                    const QPointF c = icon.center();
                    // The triangle reaches 14 pixels left of the centre and 22 right. A triangle's
                    // weight lies nearer its broad side, so centring its outline box would make it
                    // look pushed to the left.
                    const QPointF play[] = {
                        {c.x() - 14, c.y() - 20}, {c.x() + 22, c.y()}, {c.x() - 14, c.y() + 20}};
                    p.setBrush(kAccentDark);
                    p.drawPolygon(play, 3);
                } else {
                    QPainterPath folder;
                    folder.moveTo(icon.left(), icon.top() + 12);
                    folder.lineTo(icon.left() + 40, icon.top() + 12);
                    folder.lineTo(icon.left() + 50, icon.top());
                    folder.lineTo(icon.right(), icon.top());
                    folder.lineTo(icon.right(), icon.bottom());
                    folder.lineTo(icon.left(), icon.bottom());
                    folder.closeSubpath();
                    p.drawPath(folder);
                }
            });
        }
    }
    // Aspect frames: 16:9, 4:3, 1:1, 9:16.
    const QSizeF aspects[] = {{16, 9}, {4, 3}, {1, 1}, {9, 16}};
    // The index in the name follows the order of the table above: Ratio.0 is 16:9 and Ratio.3 is
    // 9:16.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "Ratio." + QByteArray::number(i);
        const QSizeF a = aspects[i];
        Save(name.constData(), 48, 48, [a](QPainter& p, QRectF r) {
            // Fits the proportion into 40 x 40. 16:9 becomes 40 x 22.5, 4:3 becomes 40 x 30 and
            // 9:16 becomes 22.5 x 40, so the longer side is the same in each picture and a margin
            // of about four pixels remains in the 48-pixel square.
            const QSizeF s = a.scaled(QSizeF(40, 40), Qt::KeepAspectRatio);
            const QRectF frame(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                               s.height());
            Box(p, frame, kAccent.lighter(140), kAccent, kAccentDark, 3);
        });
    }
    // Placement: a tall picture in a wide frame, fitted, covering, covering only when wide.
    for (int mode = 1; mode <= 3; ++mode) {
        // Modes count from 1. The first and third place the picture alike, 60 wide and four pixels
        // off the top and bottom; the third is recognised by the yellow frame drawn over it. The
        // second fills the whole frame.
        const QByteArray name = "FitMode." + QByteArray::number(mode);
        Save(name.constData(), 160, 100, [mode](QPainter& p, QRectF r) {
            p.fillRect(r.adjusted(-1, -1, 1, 1), QColor(40, 44, 52));
            QRectF picture;
            if (mode == 1)
                picture = QRectF(r.center().x() - 30, r.top() + 4, 60, r.height() - 8);
            else if (mode == 2)
                picture = r;
            else
                picture = QRectF(r.center().x() - 30, r.top() + 4, 60, r.height() - 8);
            Box(p, picture, QColor(120, 180, 240), QColor(60, 130, 90), kAccentDark, 2);
            if (mode == 3) {
                p.setPen(QPen(QColor(255, 200, 60), 2));
                p.drawRect(r.adjusted(3, 3, -3, -3));
            }
        });
    }
}

// The online windows: close crosses, the rating stars (five in a row, 30
// pixels each), the smiley row under them, the survey's check boxes and the
// globe of the update check.
QPainterPath Star(QPointF c, qreal outer, qreal inner) {
    // Builds the outline without painting it, so the caller sets pen and brush and can use one
    // shape for empty and filled stars. The radii come outer first, the reverse of the overload
    // that takes a painter; swapping them would still compile and turn the star inside out.
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Draws the close crosses, rating strips, check boxes and globe. The crosses and the stars come
// from small factories that take two colours and return a drawing function for Save.
void OnlineWindows() {
    const auto cross = [](QColor back, QColor ink) {
        // The returned function runs after the factory has ended, so the colours are captured by
        // value; references to the parameters would dangle. The stars' factory below does the
        // same.
        return [back, ink](QPainter& p, QRectF r) {
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            p.drawEllipse(r.adjusted(6, 6, -6, -6));
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            const QRectF x = r.adjusted(11, 11, -11, -11);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        };
    };
    // A backing colour with alpha 0 leaves a bare cross. The hover version differs just in having
    // a visible disc and a white cross.
    Save("Online.CloseSmall", 32, 32, cross(QColor(0, 0, 0, 0), QColor(200, 204, 210)));
    Save("Online.CloseSmallMove", 32, 32, cross(QColor(210, 60, 50), Qt::white));
    const auto stars = [](QColor fill, QColor edge) {
        return [fill, edge](QPainter& p, QRectF) {
            p.setPen(QPen(edge, 1.2));
            p.setBrush(fill);
            // The stars are centred at x 15, 45, 75, 105 and 135. With a radius of 12.5 each stays
            // within its own 30-pixel cell, from 2.5 to 27.5 in the first, so the strip can be cut
            // at a multiple of 30 without slicing a star. StarsOff and StarsOn share the positions
            // and match when laid over each other.
            for (int i = 0; i < 5; ++i)
                p.drawPath(Star(QPointF(15 + 30 * i, 14), 12.5, 5.2));
        };
    };
    Save("Online.StarsOff", 150, 28, stars(QColor(0, 0, 0, 0), QColor(170, 174, 180)));
    Save("Online.StarsOn", 150, 28, stars(QColor(255, 190, 30), QColor(220, 150, 10)));
    Save("Online.Smiles", 150, 24, [](QPainter& p, QRectF) {
        for (int i = 0; i < 5; ++i) {
            // Uses the same 30-pixel cells as the stars, so each face stands under its star.
            const QPointF c(15 + 30 * i, 12);
            p.setPen(QPen(kText, 1.2));
            p.setBrush(QColor(255, 225, 120));
            p.drawEllipse(c, 9, 9);
            p.setBrush(kText);
            p.drawEllipse(c + QPointF(-3, -2.5), 1.2, 1.2);
            p.drawEllipse(c + QPointF(3, -2.5), 1.2, 1.2);
            // From a frown (one star) to a wide smile (five).
            const qreal bend = -4 + 2 * i;
            QPainterPath mouth(c + QPointF(-4.5, 3.5));
            mouth.quadTo(c + QPointF(0, 3.5 + bend), c + QPointF(4.5, 3.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(mouth);
        }
    });
    Save("Online.CheckOff", 24, 24,
         [](QPainter& p, QRectF r) { Box(p, r.adjusted(2, 2, -2, -2), Qt::white, kFace, kEdge, 4); });
    Save("Online.CheckOn", 24, 24, [](QPainter& p, QRectF r) {
        Box(p, r.adjusted(2, 2, -2, -2), kAccent.lighter(115), kAccent, kAccentDark, 4);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF pts[] = {{6.5, 12.5}, {10.5, 16.5}, {17.5, 8}};
        p.drawPolyline(pts, 3);
    });
    Save("Online.Web", 72, 72, [](QPainter& p, QRectF r) {
        const QRectF g = r.adjusted(6, 6, -6, -6);
        QRadialGradient shade(g.center() - QPointF(10, 10), g.width());
        shade.setColorAt(0, kAccent.lighter(150));
        shade.setColorAt(1, kAccentDark);
        p.setPen(QPen(kAccentDark, 1.5));
        p.setBrush(shade);
        p.drawEllipse(g);
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.3));
        p.setBrush(Qt::NoBrush);
        // Cutting 30 percent off both sides leaves an ellipse 40 percent as wide as the globe,
        // which reads as a pair of meridians.
        p.drawEllipse(g.adjusted(g.width() * 0.3, 0, -g.width() * 0.3, 0));
        p.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
        p.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
        // The two parallels lie 28 percent from the top and bottom. At that height the 59-pixel
        // globe is about 53 wide, so lines shortened by five pixels at either end, 49 long, stay
        // inside the circle.
        p.drawLine(QPointF(g.left() + 5, g.top() + g.height() * 0.28),
                   QPointF(g.right() - 5, g.top() + g.height() * 0.28));
        p.drawLine(QPointF(g.left() + 5, g.bottom() - g.height() * 0.28),
                   QPointF(g.right() - 5, g.bottom() - g.height() * 0.28));
    });
}

// The events button (a bell, with a badge when notices are new), the six
// kinds of notice, the cross-sales picture and the pictures of the start-up
// offers. The social notice's picture goes to Resources/Events/.
void EventsPictures() {
    // The points are offsets from a centre moved one pixel down, which makes up for the bell's
    // parts reaching different distances up and down. Both buttons call this, so their bells
    // coincide and just the colour and the badge change.
    const auto bell = [](QPainter& p, QRectF r, QColor ink) {
        const QPointF c = r.center() + QPointF(0, 1);
        QPainterPath body;
        body.moveTo(c + QPointF(-8, 6));
        body.cubicTo(c + QPointF(-6, 3), c + QPointF(-7, -8), c + QPointF(0, -8));
        body.cubicTo(c + QPointF(7, -8), c + QPointF(6, 3), c + QPointF(8, 6));
        body.closeSubpath();
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
        p.drawLine(c + QPointF(-9, 6), c + QPointF(9, 6));
        p.drawEllipse(c + QPointF(0, 8.5), 2, 2);
    };
    Save("Events.ButtonNormal", 30, 30, [&](QPainter& p, QRectF r) { bell(p, r, QColor(220, 224, 230)); });
    Save("Events.ButtonWithEvents", 30, 30, [&](QPainter& p, QRectF r) {
        bell(p, r, Qt::white);
        // The count is written over this badge (its rectangle 11, 0 - 29, 16).
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 60, 50));
        // A radius of 7.5 is half the height of 15, so the ends are full half circles. The pill
        // lies inside the rectangle the count is written into.
        p.drawRoundedRect(QRectF(12, 0.5, 16, 15), 7.5, 7.5);
    });
    // A kind of notice: its picture name, the tile's colour, and the number that picks the white
    // sign in the switch below.
    struct Kind {
        const char* name;
        QColor colour;
        int glyph;
    };
    const Kind kinds[] = {
        {"Events.Article", QColor(52, 120, 210), 0},   {"Events.Lesson", QColor(40, 150, 90), 1},
        {"Events.Sale", QColor(220, 80, 60), 2},       {"Events.News", QColor(240, 160, 30), 3},
        {"Events.Templates", QColor(130, 80, 200), 4}, {"Events.Others", QColor(110, 120, 130), 5}};
    for (const Kind& k : kinds)
        Save(k.name, 32, 32, [k](QPainter& p, QRectF r) {
            p.setPen(Qt::NoPen);
            p.setBrush(k.colour);
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            switch (k.glyph) {
            case 0: // lines of text
                // Lines at y 11, 16 and 21. The last ends at x 18 instead of 23, like the end of a
                // paragraph.
                for (int i = 0; i < 3; ++i)
                    p.drawLine(QPointF(9, 11 + i * 5), QPointF(i == 2 ? 18 : 23, 11 + i * 5));
                break;
            // This case needs its braces: it declares an initialised array, and C++ does not allow
            // the jump to a later case label to pass over such a declaration in the same scope.
            case 1: { // a play sign
                const QPointF pts[] = {{12, 9}, {23, 16}, {12, 23}};
                p.setBrush(Qt::white);
                p.drawPolygon(pts, 3);
                break;
            }
            case 2: // a percent sign
                p.drawLine(QPointF(10, 23), QPointF(22, 9));
                p.drawEllipse(QPointF(11, 11), 2, 2);
                p.drawEllipse(QPointF(21, 21), 2, 2);
                break;
            case 3: // a star
                p.setBrush(Qt::white);
                // The overload that returns a path, with the outer radius 8 first. Pen and brush
                // are the tile's white ones.
                p.drawPath(Star(QPointF(16, 16.5), 8, 3.5));
                break;
            case 4: // two frames
                p.drawRect(QRectF(8, 10, 11, 9));
                p.drawRect(QRectF(13, 14, 11, 9));
                break;
            default: // three dots
                p.setBrush(Qt::white);
                for (int i = 0; i < 3; ++i)
                    p.drawEllipse(QPointF(10 + i * 6, 16), 1.6, 1.6);
                break;
            }
        });
    Save("Events.CrossSales", 32, 32, [](QPainter& p, QRectF r) {
        Box(p, r.adjusted(1, 1, -1, -1), kAccent.lighter(120), kAccentDark, kAccentDark, 6);
        const QPointF pts[] = {{12, 9}, {23, 16}, {12, 23}};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(pts, 3);
    });
    Save("Offers.BookCover", 200, 280, [](QPainter& p, QRectF r) {
        Box(p, r.adjusted(6, 4, -6, -4), QColor(40, 90, 170), QColor(20, 50, 110), QColor(15, 35, 80), 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRect(QRectF(r.left() + 14, r.top() + 4, 6, r.height() - 8));
        p.setBrush(QColor(255, 200, 60));
        p.drawRoundedRect(QRectF(r.left() + 40, r.top() + 60, r.width() - 70, 70), 6, 6);
        p.setBrush(Qt::white);
        // Four bars for lines of text. The odd ones are 70 percent as wide, about 90 pixels
        // against 129, so they look like uneven lines.
        for (int i = 0; i < 4; ++i)
            p.drawRect(
                QRectF(r.left() + 40, r.top() + 160 + i * 18, (r.width() - 70) * (i % 2 ? 0.7 : 1), 6));
    });
    Save("Offers.Templates", 560, 170, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(60, 40, 140));
        g.setColorAt(1, QColor(30, 110, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(r);
        const QColor tiles[] = {QColor(255, 190, 60), QColor(240, 90, 80), QColor(90, 200, 140),
                                QColor(120, 170, 255), QColor(250, 250, 250)};
        // Five tiles of 80 pixels, 100 apart, starting at x 40. The last ends at 520, which leaves
        // the same 40 pixels at the right. The odd ones hang 14 pixels lower.
        for (int i = 0; i < 5; ++i) {
            p.setBrush(tiles[i]);
            p.drawRoundedRect(QRectF(40 + i * 100, 40 + (i % 2) * 14, 80, 80), 8, 8);
        }
    });
    Save("Offers.Social", 832, 602, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(34, 44, 70));
        g.setColorAt(1, QColor(20, 24, 36));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(r);
        p.setBrush(QColor(255, 255, 255, 14));
        // White with an alpha of 14 is barely visible, and where neighbouring circles overlap the
        // tint grows a little stronger. The remainders vary height and radius in a fixed pattern,
        // so the picture comes out the same on each run.
        for (int i = 0; i < 8; ++i)
            p.drawEllipse(QPointF(60 + i * 100, 560 - (i % 3) * 40), 40 + (i % 4) * 10, 40 + (i % 4) * 10);
    });
    Save("Offers.SocialBadge", 160, 160, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 60));
        p.drawEllipse(r.adjusted(8, 8, -8, -8));
        p.setBrush(QColor(220, 60, 50));
        // A gift box in three layers. The lid, from y 56 to 72, goes over the body's top edge at
        // 70, and the ribbon is painted last so that it crosses both.
        p.drawRect(QRectF(44, 70, 72, 52));
        p.setBrush(QColor(240, 90, 80));
        p.drawRect(QRectF(38, 56, 84, 16));
        p.setBrush(QColor(255, 220, 120));
        p.drawRect(QRectF(74, 56, 12, 66));
    });
    // Remembers the normal folder, because the next picture goes into a folder beside it.
    // absolutePath() also removes the ".." from the path.
    const QString own = gFolder;
    gFolder = QDir(own + QStringLiteral("/../Events")).absolutePath();
    // The Events folder is a different one from the folder main has made, so it has to be made
    // before Save writes into it.
    wcgen::MakeFolder(gFolder);
    Save("social32", 32, 32, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 120, 190));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 13), 4, 4);
        p.drawEllipse(QPointF(21, 13), 3.5, 3.5);
        p.drawRoundedRect(QRectF(6, 18, 12, 8), 4, 4);
        p.drawRoundedRect(QRectF(17, 18, 9, 7), 3.5, 3.5);
    });
    // Must stay after the last picture meant for Events. The functions that main calls next would
    // otherwise write there too.
    gFolder = own;
}

// The tool bars' glyphs, 20 x 20, one line weight, for the buttons that show
// only a picture when the window is narrow.
void ToolGlyphs() {
    const QColor ink(70, 76, 86);
    // Sets the common line style and also clears the fill, so a glyph that wants a filled shape
    // has to set its brush after this call. A default QColor is invalid, and that stands here for
    // the normal ink.
    auto pen = [&](QPainter& p, QColor c = QColor()) {
        p.setPen(QPen(c.isValid() ? c : ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    // Draws a shaft and two barbs. d is the direction with length one and n is at right angles to
    // it. From 3, 10 to 17, 10 they are 1, 0 and 0, 1, so the barbs end at 13, 13.5 and 13, 6.5.
    // The two ends must differ, since the length is a divisor.
    auto arrow = [&](QPainter& p, QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.drawLine(to, to - d * 4 + n * 3.5);
        p.drawLine(to, to - d * 4 - n * 3.5);
    };
    Save("Tool.Camera", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.drawRoundedRect(QRectF(2.5, 6.5, 15, 10), 2, 2);
        p.drawRect(QRectF(7, 4, 6, 2.5));
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(10, 11.5), 3, 3);
    });
    Save("Tool.Layers", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        for (int i = 0; i < 3; ++i) {
            const QPointF pts[] = {
                {10, 3.5 + i * 4.0}, {17, 7.0 + i * 4.0}, {10, 10.5 + i * 4.0}, {3, 7.0 + i * 4.0}};
            p.setBrush(i == 0 ? QBrush(kAccent.lighter(150)) : QBrush(kFace));
            p.drawPolygon(pts, 4);
        }
    });
    Save("Tool.AddLayer", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kFace);
        p.drawRect(QRectF(2.5, 5.5, 11, 11));
        // Calling pen again changes the colour for the plus sign and also drops the sheet's fill.
        pen(p, QColor(40, 150, 70));
        p.drawLine(QPointF(15, 2), QPointF(15, 10));
        p.drawLine(QPointF(11, 6), QPointF(19, 6));
    });
    Save("Tool.Effects", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(QColor(255, 205, 70));
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // The star is built here, not with the shared helpers, because its outline takes the
            // glyphs' ink. Odd points lie 3.2 from the centre and even ones 8.
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.2 : 8;
            const QPointF pt(10 + r * std::cos(a), 10.5 + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    });
    // The comma runs pen first and arrow after it, so the style is set before the lines are drawn.
    // The four arrow glyphs differ just in their end points.
    Save("Tool.Up", 20, 20, [&](QPainter& p, QRectF) { pen(p), arrow(p, QPointF(10, 17), QPointF(10, 3)); });
    Save("Tool.Down", 20, 20,
         [&](QPainter& p, QRectF) { pen(p), arrow(p, QPointF(10, 3), QPointF(10, 17)); });
    Save("Tool.Previous", 20, 20,
         [&](QPainter& p, QRectF) { pen(p), arrow(p, QPointF(17, 10), QPointF(3, 10)); });
    Save("Tool.Next", 20, 20,
         [&](QPainter& p, QRectF) { pen(p), arrow(p, QPointF(3, 10), QPointF(17, 10)); });
    Save("Tool.Copy", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kFace);
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        // The second sheet is filled and painted over the first, which hides the lines behind it
        // and makes the two look stacked.
        p.drawRect(QRectF(7.5, 5.5, 10, 12));
    });
    Save("Tool.Paste", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(QColor(214, 178, 120));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 15), 1.5, 1.5);
        p.setBrush(kFace);
        p.drawRect(QRectF(7, 2, 6, 3.5));
        p.drawRect(QRectF(6.5, 8.5, 7, 7));
    });
    Save("Tool.Cut", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.drawLine(QPointF(5, 2), QPointF(13, 13));
        p.drawLine(QPointF(15, 2), QPointF(7, 13));
        p.drawEllipse(QPointF(5.5, 15.5), 2.8, 2.8);
        p.drawEllipse(QPointF(14.5, 15.5), 2.8, 2.8);
    });
    Save("Tool.Delete", 20, 20, [&](QPainter& p, QRectF) {
        pen(p, QColor(200, 55, 50));
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    });
    Save("Tool.Align", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.drawLine(QPointF(3, 2), QPointF(3, 18));
        p.setBrush(kAccent.lighter(150));
        p.drawRect(QRectF(5.5, 4.5, 11, 4));
        p.drawRect(QRectF(5.5, 11.5, 7, 4));
    });
    auto turn = [&](QPainter& p, bool back) {
        pen(p);
        QPainterPath path;
        // Mirrors the x coordinates about the middle at 10. With 1 the arrow's tip is at x 4 and
        // the loop bulges to the right; with -1 the tip is at 16 and the loop bulges to the left.
        // Undo and redo are therefore exact mirror images.
        const double s = back ? 1 : -1;
        path.moveTo(10 - s * 6, 8);
        path.lineTo(10 + s * 2, 8);
        path.cubicTo(10 + s * 9, 8, 10 + s * 9, 17, 10 + s * 2, 17);
        path.lineTo(10 - s * 2, 17);
        p.drawPath(path);
        p.drawLine(QPointF(10 - s * 6, 8), QPointF(10 - s * 2.5, 4.5));
        p.drawLine(QPointF(10 - s * 6, 8), QPointF(10 - s * 2.5, 11.5));
    };
    Save("Tool.Undo", 20, 20, [&](QPainter& p, QRectF) { turn(p, true); });
    Save("Tool.Redo", 20, 20, [&](QPainter& p, QRectF) { turn(p, false); });
    Save("Tool.SaveFrame", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kFace);
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.setBrush(QColor(120, 180, 90));
        const QPointF hill[] = {{3, 16}, {8, 9}, {12, 13}, {14, 11}, {17, 16}};
        p.drawPolygon(hill, 5);
    });
    auto lens = [&](QPainter& p, bool plus) {
        pen(p);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
        // The crossbar belongs to both glyphs. Zoom in adds the upright that turns the minus into
        // a plus.
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        if (plus) p.drawLine(QPointF(8, 5), QPointF(8, 11));
    };
    Save("Tool.ZoomIn", 20, 20, [&](QPainter& p, QRectF) { lens(p, true); });
    Save("Tool.ZoomOut", 20, 20, [&](QPainter& p, QRectF) { lens(p, false); });
}

// The glow-mode help box's picture: a photo, a light leak, and the two laid
// one over the other the way the glow mode adds light.
void HelpPictures() {
    Save("Help.RenderMode", 330, 100, [](QPainter& p, QRectF) {
        // The photo and the leak are each drawn by a function of a rectangle, so the third panel
        // is made from the very same two pictures as the first and second and shows their true
        // combination.
        auto photo = [](QPainter& q, QRectF r) {
            QLinearGradient sky(r.topLeft(), r.bottomLeft());
            sky.setColorAt(0, QColor(90, 140, 200));
            sky.setColorAt(1, QColor(200, 220, 240));
            q.fillRect(r, sky);
            const QPointF hill[] = {r.bottomLeft(),
                                    {r.left() + r.width() * 0.35, r.top() + r.height() * 0.45},
                                    {r.left() + r.width() * 0.6, r.top() + r.height() * 0.7},
                                    {r.right(), r.top() + r.height() * 0.5},
                                    r.bottomRight()};
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(70, 120, 60));
            q.drawPolygon(hill, 5);
        };
        auto leak = [](QPainter& q, QRectF r) {
            // The glow's centre lies a fifth of the panel in from the top right corner, and its
            // radius is 80 percent of the width. Past that distance the near-black last colour
            // carries on.
            QRadialGradient g(r.topRight() + QPointF(-r.width() * 0.2, r.height() * 0.2), r.width() * 0.8);
            g.setColorAt(0, QColor(255, 220, 120));
            g.setColorAt(0.5, QColor(230, 90, 40));
            g.setColorAt(1, QColor(20, 5, 0));
            q.fillRect(r, g);
        };
        // Three panels of 100 pixels with gaps of 15. The plus is centred in the first gap at x
        // 107.5 and the equals sign in the second at 222.5.
        const QRectF a(0, 0, 100, 100), b(115, 0, 100, 100), c(230, 0, 100, 100);
        photo(p, a);
        leak(p, b);
        photo(p, c);
        // Screen multiplies the inverted colours, so it can brighten but not darken. A photo value
        // of 200 under a leak value of 230 gives 255 - 55 * 25 / 255, about 250, while the leak's
        // near-black parts leave the photo almost as it was.
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        leak(p, c);
        // Back to normal painting, so the two signs keep their own dark colour instead of being
        // blended as light.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QPen(kText, 2));
        p.drawLine(QPointF(103.5, 50), QPointF(111.5, 50));
        p.drawLine(QPointF(107.5, 46), QPointF(107.5, 54));
        p.drawLine(QPointF(218.5, 47), QPointF(226.5, 47));
        p.drawLine(QPointF(218.5, 53), QPointF(226.5, 53));
    });
}

// The video preview's buttons, the crop windows' reset link and tutorial
// close box, and the background of the crop hint.
void CropDialogPictures() {
    const QColor ink(70, 76, 86);
    auto pen = [&](QPainter& p) {
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    };
    Save("Player.Play", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kAccent);
        const QPointF tri[] = {{6, 4}, {16, 10}, {6, 16}};
        p.drawPolygon(tri, 3);
    });
    Save("Player.Stop", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kAccent);
        p.drawRect(QRectF(5, 5, 10, 10));
    });
    Save("Player.Sound", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.setBrush(kFace);
        const QPointF cone[] = {{3, 8}, {7, 8}, {11, 4}, {11, 16}, {7, 12}, {3, 12}};
        p.drawPolygon(cone, 6);
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counterclockwise from the right. Starting at
        // -60 and spanning 120 degrees gives a curve that bulges to the right, like a sound wave
        // leaving the cone.
        p.drawArc(QRectF(9, 6, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 3, 9, 14), -60 * 16, 120 * 16);
    });
    auto bracket = [&](QPainter& p, bool begin) {
        pen(p);
        // The bracket's short ends and the triangle point into the kept range: to the right from x
        // 6 for the beginning, to the left from x 14 for the end.
        const double x = begin ? 6 : 14, tip = begin ? 9 : 11;
        p.drawLine(QPointF(x, 3), QPointF(x, 17));
        p.drawLine(QPointF(x, 3), QPointF(tip, 3));
        p.drawLine(QPointF(x, 17), QPointF(tip, 17));
        p.setBrush(kAccent);
        const QPointF tri[] = {{begin ? 10.0 : 10.0, 7}, {begin ? 15.0 : 5.0, 10}, {10, 13}};
        p.drawPolygon(tri, 3);
    };
    Save("Player.CutBegin", 20, 20, [&](QPainter& p, QRectF) { bracket(p, true); });
    Save("Player.CutEnd", 20, 20, [&](QPainter& p, QRectF) { bracket(p, false); });
    Save("Crop.Reset", 20, 20, [&](QPainter& p, QRectF) {
        pen(p);
        p.drawLine(QPointF(6, 2), QPointF(6, 14));
        p.drawLine(QPointF(2, 6), QPointF(14, 6));
        p.drawLine(QPointF(14, 6), QPointF(14, 18));
        p.drawLine(QPointF(6, 14), QPointF(18, 14));
        p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Starts at the top and runs 270 degrees counterclockwise, past the left and the bottom,
        // so the quarter at the upper right stays open.
        p.drawArc(QRectF(9, 9, 10, 10), 90 * 16, 270 * 16);
    });
    Save("Crop.Close", 14, 14, [&](QPainter& p, QRectF) {
        pen(p);
        p.drawLine(QPointF(3, 3), QPointF(11, 11));
        p.drawLine(QPointF(11, 3), QPointF(3, 11));
    });
    Save("Crop.HintBackground", 64, 32, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(32, 36, 44, 235));
        p.drawRoundedRect(r, 8, 8);
    });
}

// The wizards' photo strip: a slide group's background (10-pixel rounded
// ends, a middle that stretches), the torn ends where a row break cuts a
// group, the empty cell's picture sign and the sign on photos whose faces
// are still looked for.
void StripPictures() {
    // Shared by the whole and the cut background, so a group that breaks across rows keeps its
    // colours.
    const QColor panel(236, 240, 246), panelEdge(206, 214, 226);
    Save("Strip.SlideBg", 40, 172,
         [&](QPainter& p, QRectF r) { Box(p, r, panel, panel.darker(104), panelEdge, 8); });
    Save("Strip.SlideCutBg", 40, 172, [&](QPainter& p, QRectF r) {
        // The fill is drawn without a pen, because the four sides need two line styles and
        // drawRect can give just one. The dashed and the solid sides follow as separate lines.
        p.setPen(Qt::NoPen);
        p.setBrush(panel);
        p.drawRect(r);
        // Dashed ends: the group goes on in another row.
        p.setPen(QPen(panelEdge, 1, Qt::DashLine));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(QPen(panelEdge, 1));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
    });
    Save("Strip.SlideEmpty", 32, 32, [](QPainter& p, QRectF) {
        const QRectF frame(4.5, 7.5, 23, 18);
        p.setPen(QPen(QColor(150, 156, 166), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 156, 166));
        const QPointF hill[] = {{7, 23}, {14, 15}, {19, 20}, {22, 17}, {26, 23}};
        p.drawPolygon(hill, 5);
        p.drawEllipse(QPointF(21, 12), 2, 2);
    });
    Save("Tool.Eyedropper", 20, 20, [](QPainter& p, QRectF) {
        // A pipette leaning right, its bulb at the top right.
        p.setPen(QPen(QColor(70, 76, 86), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The colours in this glyph are written out. They equal kFace and, for the bulb, kAccent,
        // but do not follow a change of those constants.
        p.setBrush(QColor(244, 245, 247));
        const QPointF tube[] = {{12, 6}, {14, 8}, {6, 16}, {3.5, 17}, {4, 14.5}};
        p.drawPolygon(tube, 5);
        p.setBrush(QColor(52, 120, 210));
        p.drawEllipse(QPointF(15, 5), 2.6, 2.6);
        p.drawLine(QPointF(11, 5), QPointF(15, 9));
    });
    Save("Strip.FindFaces", 18, 18, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(255, 255, 255), 1));
        p.setBrush(QColor(40, 120, 220, 220));
        p.drawEllipse(r);
        p.setPen(QPen(QColor(255, 255, 255), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5.5, 4.5, 7, 8));
        p.drawPoint(QPointF(7.5, 7.5));
        p.drawPoint(QPointF(10.5, 7.5));
    });
}

// The living-photo editor's tool and player glyphs, 24 x 24 (AnimPhoto.*).
void AnimPhotoEditorGlyphs() {
    const QColor ink(45, 50, 58), accent = kAccent;
    // Wraps Save for drawings that use fixed coordinates on the 24-pixel grid, so they take the
    // painter alone and the inset rectangle is dropped.
    auto glyph = [](const char* name, const std::function<void(QPainter&)>& draw) {
        Save(name, 24, 24, [&](QPainter& p, QRectF) { draw(p); });
    };
    glyph("AnimPhoto.Play", [&](QPainter& p) { Triangle(p, {7, 4}, {20, 12}, {7, 20}, accent); });
    glyph("AnimPhoto.Stop", [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
    });
    glyph("AnimPhoto.Path", [&](QPainter& p) {
        QPainterPath path(QPointF(3, 17));
        path.cubicTo(QPointF(8, 6), QPointF(14, 20), QPointF(19, 8));
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        // The arrow head goes on after the curve and covers its round end near 19, 8.
        Triangle(p, {21, 4}, {21, 11}, {15, 8}, ink);
    });
    glyph("AnimPhoto.Anchor", [&](QPainter& p) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(5, 5, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
    });
    glyph("AnimPhoto.Freeze", [&](QPainter& p) {
        p.setPen(QPen(QColor(60, 130, 210), 2, Qt::SolidLine, Qt::RoundCap));
        // Three lines through the centre, 60 degrees apart and eight pixels long on either side,
        // make the six arms of a snowflake.
        for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            p.drawLine(QPointF(12 - 8 * std::cos(a), 12 - 8 * std::sin(a)),
                       QPointF(12 + 8 * std::cos(a), 12 + 8 * std::sin(a)));
        }
    });
    glyph("AnimPhoto.Defrost", [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 150, 40));
        p.drawEllipse(QRectF(7, 7, 10, 10));
        p.setPen(QPen(QColor(240, 150, 40), 2, Qt::SolidLine, Qt::RoundCap));
        // Eight rays, 45 degrees apart. They start eight pixels from the centre, three beyond the
        // edge of the disc, so a gap sets them off from it.
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            p.drawLine(QPointF(12 + 8 * std::cos(a), 12 + 8 * std::sin(a)),
                       QPointF(12 + 10.5 * std::cos(a), 12 + 10.5 * std::sin(a)));
        }
    });
    glyph("AnimPhoto.Delete", [&](QPainter& p) {
        p.setPen(QPen(QColor(200, 50, 50), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
    for (const char* name : {"AnimPhoto.Undo", "AnimPhoto.Redo"}) {
        // "AnimPhoto." has ten characters, so index 10 is the first letter of the action: U for
        // undo, R for redo. A prefix of another length would break this test.
        const bool undo = name[10] == 'U';
        glyph(name, [&](QPainter& p) {
            QPainterPath arc;
            arc.moveTo(undo ? QPointF(7, 10) : QPointF(17, 10));
            arc.cubicTo(undo ? QPointF(14, 4) : QPointF(10, 4), QPointF(20, 12),
                        undo ? QPointF(15, 19) : QPointF(9, 19));
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(arc);
            if (undo)
                Triangle(p, {3, 10}, {10, 6}, {10, 14}, ink);
            else
                Triangle(p, {21, 10}, {14, 6}, {14, 14}, ink);
        });
    }
    glyph("AnimPhoto.Clear", [&](QPainter& p) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(7, 8, 10, 12));
        p.drawLine(QPointF(5, 7), QPointF(19, 7));
        p.drawLine(QPointF(10, 5), QPointF(14, 5));
    });
}

// The living-photo editor's brush and anchor marker, which it loads from
// Resources/ itself (one folder above the controls' artwork).
void LivingPhotoPictures() {
    // Keeps the folder so that it can be put back at the end. The pictures below go one level up,
    // into the parent of the controls' folder.
    const QString saved = gFolder;
    gFolder = QDir(gFolder).absoluteFilePath(QStringLiteral(".."));
    // A soft round brush. The brushes read blue 0 as the full effect and 255
    // as none: black in the middle, fading to white at the rim.
    Save("Brush", 64, 64, [](QPainter& p, QRectF) {
        // Painting the square white first gives the corners outside the disc a blue value of 255,
        // which means no effect. Left transparent, they would have no such defined colour.
        p.fillRect(QRectF(0, 0, 64, 64), Qt::white);
        QRadialGradient g(QPointF(32, 32), 32);
        g.setColorAt(0, Qt::black);
        // A second black stop keeps the core solid out to 35 percent of the radius, about 11 of 32
        // pixels. With the first stop alone the fading would begin at the very centre.
        g.setColorAt(0.35, Qt::black);
        g.setColorAt(1, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0, 0, 64, 64));
    });
    // A pin ring: white with a dark edge and a dark centre point.
    Save("Marker4", 16, 16, [](QPainter& p, QRectF) {
        p.setPen(QPen(QColor(20, 20, 20), 1.5));
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        // The centre point has the same red as the one in the AnimPhoto.Anchor glyph.
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    });
    gFolder = saved;
}

// The selection markers of the picture views, which read them from outside
// Resources/Controls: the sizing band's handle (Resources/Marker1.png) and the
// corner of a selected picture (Resources/Images/Marker2.png).
void SelectionMarkers() {
    // Both target folders are built from this saved path and not from gFolder, which has already
    // been changed by the time the second one is set.
    const QString controls = gFolder;
    gFolder = controls + QStringLiteral("/..");
    Save("Marker1", 9, 9, [](QPainter& p, QRectF r) {
        p.setPen(QPen(kAccentDark, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
    });
    gFolder = controls + QStringLiteral("/../Images");
    // Images is a folder of its own beside the controls' folder, so it is made before the marker
    // is written.
    wcgen::MakeFolder(gFolder);
    Save("Marker2", 7, 7, [](QPainter& p, QRectF r) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(kAccent);
        p.drawEllipse(r);
    });
    gFolder = controls;
}

// The audio windows: the play, pause, stop, record and close glyphs of their
// buttons (24 x 24), the cut markers' buttons, and the catalogue's cards: the
// 98 x 98 cover overlays, the stars, the "new" badge and the card edges.
void AudioWindows() {
    const QColor ink(70, 74, 80);
    // Passes the inset rectangle on, unlike the helper of the same name in AnimPhotoEditorGlyphs,
    // because these drawings measure from its sides.
    auto glyph = [&](const char* name, const std::function<void(QPainter&, QRectF)>& draw) {
        Save(name, 24, 24, draw);
    };
    glyph("Audio.Play", [&](QPainter& p, QRectF r) {
        Triangle(p, {r.left() + 7, r.top() + 4}, {r.left() + 7, r.bottom() - 4},
                 {r.right() - 4, r.center().y()}, kAccent);
    });
    glyph("Audio.Pause", [&](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(r.left() + 6, r.top() + 4, 4, r.height() - 8), 1, 1);
        p.drawRoundedRect(QRectF(r.right() - 10, r.top() + 4, 4, r.height() - 8), 1, 1);
    });
    glyph("Audio.Stop", [&](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 2, 2);
    });
    glyph("Audio.Record", [&](QPainter& p, QRectF r) {
        p.setPen(QColor(150, 20, 20));
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(r.adjusted(5, 5, -5, -5));
    });
    glyph("Audio.Close", [&](QPainter& p, QRectF r) {
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        // The corner offsets are signed so that both strokes move towards the middle: they run
        // between 7.5 and 16.5 in the 24-pixel picture.
        p.drawLine(r.topLeft() + QPointF(7, 7), r.bottomRight() - QPointF(7, 7));
        p.drawLine(r.topRight() + QPointF(-7, 7), r.bottomLeft() + QPointF(7, -7));
    });
    for (int side = 0; side < 2; ++side)
        glyph(side == 0 ? "Audio.CutLeft" : "Audio.CutRight", [&, side](QPainter& p, QRectF r) {
            p.setPen(QPen(ink, 2));
            // The solid line marks the cut and a dashed one leads away from it. For the left
            // marker the cut is at x 8.5 and the dashes run from 12.5 to 19.5; for the right one
            // the cut is at 15.5 and they run from 4.5 to 11.5.
            const qreal x = side == 0 ? r.left() + 8 : r.right() - 8;
            p.drawLine(QPointF(x, r.top() + 4), QPointF(x, r.bottom() - 4));
            p.setPen(QPen(kAccent, 2, Qt::DashLine));
            p.drawLine(QPointF(side == 0 ? x + 4 : r.left() + 4, r.center().y()),
                       QPointF(side == 0 ? r.right() - 4 : x - 4, r.center().y()));
        });
    Save("Music.Note", 98, 98, [&](QPainter& p, QRectF r) {
        p.fillRect(r, QColor(204, 204, 204));
        const QPointF head(r.left() + 38, r.bottom() - 28);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(head, 11, 8);
        p.setPen(QPen(QColor(250, 250, 250), 5));
        p.drawLine(head + QPointF(10, 0), QPointF(head.x() + 10, r.top() + 22));
        p.drawLine(QPointF(head.x() + 10, r.top() + 22), QPointF(head.x() + 28, r.top() + 30));
    });
    const char* const overlays[] = {"Music.Play", "Music.Pause", "Music.Download"};
    for (int i = 0; i < 3; ++i)
        Save(overlays[i], 98, 98, [&, i](QPainter& p, QRectF r) {
            // The three overlays share one 44-pixel disc in the middle, so changing between them
            // moves just the sign inside. Its translucent black keeps the white sign readable over
            // light covers.
            const QRectF disc(r.center() - QPointF(22, 22), QSizeF(44, 44));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawEllipse(disc);
            p.setBrush(Qt::white);
            if (i == 0) {
                const QPointF pts[] = {disc.center() + QPointF(-7, -11), disc.center() + QPointF(-7, 11),
                                       disc.center() + QPointF(12, 0)};
                p.drawPolygon(pts, 3);
            } else if (i == 1) {
                p.drawRect(QRectF(disc.center() + QPointF(-9, -11), QSizeF(6, 22)));
                p.drawRect(QRectF(disc.center() + QPointF(3, -11), QSizeF(6, 22)));
            } else {
                // The download arrow is a bar from 13 above the centre to 1 below it, with the
                // triangle starting exactly where the bar ends.
                p.drawRect(QRectF(disc.center() + QPointF(-3, -13), QSizeF(6, 14)));
                const QPointF pts[] = {disc.center() + QPointF(-10, 1), disc.center() + QPointF(10, 1),
                                       disc.center() + QPointF(0, 12)};
                p.drawPolygon(pts, 3);
            }
        });
    for (int on = 0; on < 2; ++on)
        Save(on ? "Music.FavoritesOn" : "Music.FavoritesOff", 16, 16, [on](QPainter& p, QRectF r) {
            QPolygonF star;
            for (int k = 0; k < 10; ++k) {
                const qreal a = -M_PI / 2 + k * M_PI / 5, rad = k % 2 ? 3.2 : 7.5;
                // The points are gathered in a polygon, which drawPolygon closes by itself, so
                // there is no first-point case here. On and off have the same shape and differ in
                // colour.
                star << r.center() + QPointF(rad * std::cos(a), rad * std::sin(a));
            }
            p.setPen(on ? QColor(200, 140, 0) : QColor(150, 150, 150));
            p.setBrush(on ? QColor(255, 196, 0) : Qt::white);
            p.drawPolygon(star);
        });
    Save("Music.New", 34, 16, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 60));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("NEW"));
    });
    const char* const edges[] = {"L", "C", "R"};
    for (int sel = 0; sel < 2; ++sel)
        for (int e = 0; e < 3; ++e) {
            // Gives six files, for example Music.CardSelect.L. The full stop before the last
            // letter is part of the name.
            const QByteArray name = QByteArray(sel ? "Music.CardSelect." : "Music.Card.") + edges[e];
            Save(name.constData(), 6, 106, [sel, e](QPainter& p, QRectF) {
                const QColor fill = sel ? QColor(255, 230, 170) : QColor(250, 250, 250);
                const QColor edge = sel ? QColor(240, 170, 60) : QColor(200, 200, 200);
                // With antialiasing off, lines at whole coordinates fill whole pixels. Left on,
                // the line at y 0 would lie across the picture's rim and come out at half
                // strength.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillRect(QRect(0, 0, 6, 106), fill);
                p.setPen(edge);
                p.drawLine(0, 0, 5, 0);
                // The picture is 106 pixels high, so its last row is 105. The top and bottom lines
                // are drawn on all three pieces, the upright ones just on the outer ends.
                p.drawLine(0, 105, 5, 105);
                if (e == 0) p.drawLine(0, 0, 0, 105);
                if (e == 2) p.drawLine(5, 0, 5, 105);
            });
        }
}

} // namespace

// The crop dialog's reset link: a crop frame's corner marks round a circular
// arrow.
void CropPictures() {
    Save("CropClear", 24, 24, [](QPainter& p, QRectF) {
        p.setPen(QPen(kText, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3, 8), QPointF(3, 3));
        p.drawLine(QPointF(3, 3), QPointF(8, 3));
        p.drawLine(QPointF(21, 16), QPointF(21, 21));
        p.drawLine(QPointF(21, 21), QPointF(16, 21));
        p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
        // Runs from 60 degrees counterclockwise to 340, which leaves a gap of 80 degrees at the
        // right. The arrow head below sits at the upper end of that gap.
        p.drawArc(QRectF(7, 7, 10, 10), 60 * 16, 280 * 16);
        const QPointF head[] = {{15.5, 5.5}, {16.5, 9.5}, {12.5, 9.0}};
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawPolygon(head, 3);
    });
}

// A rounded box cut into its left cap, one centre column and its right cap:
// "<base>L", "<base>C", "<base>R" (the storyboard composes them again).
void ThreeSlices(const char* base, int cap, int h, QColor top, QColor bottom, QColor edge, qreal radius) {
    // Two caps and one column between them. With a cap of 10 the picture is 21 wide: columns 0 to
    // 9 are the left cap, 10 is the centre and 11 to 20 are the right cap. A radius larger than
    // the cap would bring the curve into the centre column, where stretching would smear it.
    QImage whole(2 * cap + 1, h, QImage::Format_ARGB32);
    whole.fill(Qt::transparent);
    {
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        // The box is painted once and then cut, so the shade and the border match exactly across
        // the joins.
        Box(p, QRectF(0.5, 0.5, whole.width() - 1, h - 1), top, bottom, edge, radius);
    }
    const QRect parts[] = {QRect(0, 0, cap, h), QRect(cap, 0, 1, h), QRect(cap + 1, 0, cap, h)};
    const char* const suffix[] = {"L", "C", "R"};
    for (int i = 0; i < 3; ++i) {
        // The prefix is added here, so a base of "Frame" gives StoryBoard.FrameL, FrameC and
        // FrameR.
        const QString path = gFolder + QStringLiteral("/StoryBoard.") + QLatin1String(base) +
                             QLatin1String(suffix[i]) + QStringLiteral(".png");
        wcgen::SaveImage(whole.copy(parts[i]), path);
    }
}

// The storyboard's pieces: slide cells 110 pixels high (a 16:9 picture over a
// 22-pixel caption with 8-pixel borders), transition cells, the caption pill,
// the track bars 22 pixels high (both bars fit above the scroll bar's strip
// of a strip 200 pixels high), their add button and end marks, the icons;
// the hint picture of the first empty cell; the volume window's frame.
void StoryBoardPieces() {
    const QColor cell(236, 238, 241), cellEdge(176, 180, 188);
    // Within a family the states keep the same cap, height and radius, so changing from normal to
    // selected or hover swaps colours without moving an edge.
    ThreeSlices("Frame", 10, 110, cell, QColor(222, 225, 230), cellEdge, 7);
    ThreeSlices("FrameSel", 10, 110, QColor(214, 230, 250), QColor(196, 218, 246), kAccent, 7);
    ThreeSlices("FrameMove", 10, 110, QColor(246, 248, 251), QColor(232, 236, 242), cellEdge.darker(110), 7);
    // The fills have an alpha of 160, so an empty cell lets the background show through, while its
    // border stays solid.
    ThreeSlices("FrameEmpty", 10, 110, QColor(250, 250, 250, 160), QColor(240, 240, 240, 160), cellEdge, 7);
    ThreeSlices("FramePan", 8, 22, QColor(255, 255, 255), QColor(240, 242, 245), cellEdge, 8);
    ThreeSlices("Effect", 10, 74, QColor(226, 229, 234), QColor(214, 218, 224), cellEdge, 6);
    ThreeSlices("EffectSel", 10, 74, QColor(214, 230, 250), QColor(196, 218, 246), kAccent, 6);
    ThreeSlices("EffectMove", 10, 74, QColor(240, 243, 247), QColor(228, 232, 238), cellEdge.darker(110), 6);
    ThreeSlices("EffectPan", 8, 18, QColor(255, 255, 255), QColor(240, 242, 245), cellEdge, 6);
    // A state of the track bar: Name is put at the end of the file names, and the normal state has
    // none.
    struct Track {
        const char* Name;
        QColor Top, Bottom, Edge;
    };
    const Track tracks[] = {{"", QColor(196, 214, 196), QColor(170, 196, 170), QColor(120, 150, 120)},
                            {"Down", QColor(190, 214, 240), QColor(160, 194, 232), kAccentDark},
                            {"Move", QColor(212, 228, 212), QColor(188, 212, 188), QColor(110, 140, 110)}};
    for (const Track& t : tracks) {
        // Built like ThreeSlices with a cap of 10, but done here because a fourth piece is needed
        // and the state's name follows the part's, as in StoryBoard.TrackLeftDown.
        QImage whole(21, 22, QImage::Format_ARGB32);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            Box(p, QRectF(0.5, 0.5, 20, 21), t.Top, t.Bottom, t.Edge, 6);
        }
        // A separate copy of columns 10 to 19, without the right border in column 20. The seam
        // painted on it does not reach the image from which the other three pieces are cut.
        QImage split = whole.copy(10, 0, 10, 22);
        {
            // The seam between two tracks that follow each other directly.
            QPainter p(&split);
            p.setPen(t.Edge);
            p.drawLine(8, 1, 8, 20);
        }
        const QString base = gFolder + QStringLiteral("/StoryBoard.Track");
        const char* const parts[] = {"Left", "Center", "Right", "Split"};
        // The entries stand in the same order as the names above and are paired with them by
        // index.
        const QImage images[] = {whole.copy(0, 0, 10, 22), whole.copy(10, 0, 1, 22),
                                 whole.copy(11, 0, 10, 22), split};
        for (int i = 0; i < 4; ++i) {
            const QString path =
                base + QLatin1String(parts[i]) + QLatin1String(t.Name) + QStringLiteral(".png");
            wcgen::SaveImage(images[i], path);
        }
    }
    Save("StoryBoard.TrackEnd1", 12, 22, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 70, 60));
        const QPointF pts[] = {r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()};
        p.drawPolygon(pts, 3);
    });
    Save("StoryBoard.TrackEnd2", 10, 22, [](QPainter& p, QRectF r) {
        p.setPen(QColor(150, 150, 150));
        p.setBrush(QColor(200, 200, 200));
        // The rectangle starts ten pixels further left, outside the picture, so just its right
        // corners show as rounded.
        p.drawRoundedRect(r.adjusted(-10, 0, 0, 0), 6, 6);
    });
    // std::pair deduces its types by value, so names of different lengths become plain character
    // pointers and the entries share one type, which the list in this loop requires.
    for (const auto& [name, fill] :
         {std::pair{"StoryBoard.TrackAdd", kFace}, std::pair{"StoryBoard.TrackAddMove", kHover},
          std::pair{"StoryBoard.TrackAddDown", QColor(196, 218, 246)}})
        Save(name, 20, 20, [fill = fill](QPainter& p, QRectF r) {
            p.setPen(kEdge);
            p.setBrush(fill);
            p.drawEllipse(r);
            p.setPen(QPen(kAccentDark, 2));
            p.drawLine(QPointF(r.center().x(), r.top() + 5), QPointF(r.center().x(), r.bottom() - 5));
            p.drawLine(QPointF(r.left() + 5, r.center().y()), QPointF(r.right() - 5, r.center().y()));
        });
    // The music note and the microphone of the two bars.
    Save("StoryBoard.Tracks1Icon", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(70, 70, 70), 1.6));
        p.setBrush(QColor(70, 70, 70));
        p.drawEllipse(QRectF(r.left() + 1, r.bottom() - 5, 6, 5));
        p.drawLine(QPointF(r.left() + 6.5, r.bottom() - 3), QPointF(r.left() + 6.5, r.top() + 1));
        p.drawLine(QPointF(r.left() + 6.5, r.top() + 1), QPointF(r.right() - 2, r.top() + 4));
    });
    Save("StoryBoard.Tracks2Icon", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(70, 70, 70), 1.4));
        p.setBrush(QColor(70, 70, 70));
        p.drawRoundedRect(QRectF(r.center().x() - 3, r.top() + 1, 6, 9), 3, 3);
        p.setBrush(Qt::NoBrush);
        // The lower half circle: it starts at the left and runs 180 degrees counterclockwise
        // through the bottom, which makes a cradle under the microphone.
        p.drawArc(QRectF(r.center().x() - 5, r.top() + 3, 10, 10), 180 * 16, 180 * 16);
        p.drawLine(QPointF(r.center().x(), r.bottom() - 2), QPointF(r.center().x(), r.bottom()));
    });
    // Icon 1 a star (favourite), icon 2 a "T" (text), icon 3 a dot.
    Save("StoryBoard.Icon1", 16, 16, [](QPainter& p, QRectF r) { Star(p, r.center(), 3.0, 7.0); });
    Save("StoryBoard.Icon2", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(60, 64, 70), 2));
        p.drawLine(QPointF(r.left() + 3, r.top() + 3), QPointF(r.right() - 3, r.top() + 3));
        p.drawLine(QPointF(r.center().x(), r.top() + 3), QPointF(r.center().x(), r.bottom() - 2));
    });
    Save("StoryBoard.Icon3", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120));
        p.drawEllipse(r.adjusted(5, 5, -5, -5));
    });
    for (const auto& [name, fill] : {std::pair{"StoryBoard.IconButtonNormal", QColor(0, 0, 0, 0)},
                                     std::pair{"StoryBoard.IconButtonMove", kHover},
                                     std::pair{"StoryBoard.IconButtonDown", QColor(196, 218, 246)}})
        Save(name, 20, 20, [fill = fill](QPainter& p, QRectF r) {
            // The normal state has a fill with alpha 0, and then the border is made transparent
            // too. The result is an empty picture of the same size as the hover and pressed ones.
            p.setPen(fill.alpha() ? kEdge : Qt::transparent);
            p.setBrush(fill);
            p.drawRoundedRect(r, 4, 4);
        });
    Save("StoryBoard.IconOnEffects", 12, 12, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 70, 70));
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
    });
    // The first empty cell: a plus over a faint picture frame.
    Save("StoryBoard.Hint", 56, 56, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(150, 156, 166), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
        p.setPen(QPen(kAccent, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.center().x(), r.top() + 14), QPointF(r.center().x(), r.bottom() - 14));
        p.drawLine(QPointF(r.left() + 14, r.center().y()), QPointF(r.right() - 14, r.center().y()));
    });
    Save("TimeLine.VolumeHint", 48, 28, [](QPainter& p, QRectF r) {
        p.setPen(QColor(140, 140, 140));
        p.setBrush(Qt::white);
        p.drawRect(r);
    });
}

// A pair of scissors in Box: two blades crossing over two round handles.
void Scissors(QPainter& p, const QRectF& box, const QColor& colour, qreal width) {
    // The parts are placed as fractions of the box, so one drawing serves a 20-pixel icon and a
    // 96-pixel picture. The line width does not scale with the box and is passed in.
    const qreal w = box.width(), h = box.height();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The blades start at 25 and 75 percent of the width and end at 65 and 35, so they cross in
    // the middle, about 41 percent of the way down.
    p.drawLine(QPointF(box.left() + w * 0.25, box.top()),
               QPointF(box.left() + w * 0.65, box.top() + h * 0.65));
    p.drawLine(QPointF(box.left() + w * 0.75, box.top()),
               QPointF(box.left() + w * 0.35, box.top() + h * 0.65));
    // The handle's radius is 14 percent of the shorter side: about 2.4 pixels in the small list
    // icon and 6.6 in the hint picture. Centring the circles one radius above the bottom keeps
    // them inside the box.
    const qreal r = std::min(w, h) * 0.14;
    p.drawEllipse(QPointF(box.left() + w * 0.27, box.bottom() - r), r, r);
    p.drawEllipse(QPointF(box.left() + w * 0.73, box.bottom() - r), r, r);
}

// The music page's list rows (play, stop and cut icons) and the hints shown
// after music was added: the balloon's background (42-pixel ends that keep
// their shape, a pointer under the left end), the cutting and volume-point
// pictures and the pointer beside the menu hint.
void MusicHintPictures() {
    Save("MusicList.Play", 22, 22, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(r);
        Triangle(p, {r.left() + 8, r.top() + 6}, {r.left() + 8, r.bottom() - 6},
                 {r.right() - 5, r.center().y()}, Qt::white);
    });
    Save("MusicList.Stop", 22, 22, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccentDark);
        p.drawEllipse(r);
        p.setBrush(Qt::white);
        p.drawRect(r.adjusted(7, 7, -7, -7));
    });
    Save("MusicList.Cut", 20, 20,
         [](QPainter& p, QRectF r) { Scissors(p, r.adjusted(1, 1, -1, -1), kText, 1.6); });
    Save("MusicHint.Balloon", 120, 62, [](QPainter& p, QRectF r) {
        // The body above a pointer 22 pixels right of the left edge.
        const QRectF body(r.left(), r.top(), r.width(), r.height() - 10);
        QPainterPath path;
        path.addRoundedRect(body, 10, 10);
        QPainterPath pointer;
        // The pointer begins one pixel inside the body, so the two shapes overlap and can merge.
        // It spans x 14 to 30, within the left end of 42 pixels that keeps its shape.
        pointer.moveTo(14, body.bottom() - 1);
        pointer.lineTo(22, r.bottom());
        pointer.lineTo(30, body.bottom() - 1);
        pointer.closeSubpath();
        // Joins both into one outline. Drawn one after the other, the border would cut across the
        // pointer's base and the translucent fill would be darker where they overlap.
        path = path.united(pointer);
        p.setPen(QPen(QColor(20, 60, 110), 1));
        p.setBrush(QColor(34, 96, 170, 240));
        p.drawPath(path);
    });
    Save("MusicHint.Cut", 96, 96, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHover);
        p.drawEllipse(r);
        Scissors(p, r.adjusted(24, 20, -24, -20), kAccentDark, 5);
    });
    Save("MusicHint.Volume", 96, 96, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHover);
        p.drawEllipse(r);
        // A volume line with two points, dipping in the middle.
        const QPointF line[] = {{r.left() + 14, r.top() + 36},
                                {r.left() + 36, r.top() + 36},
                                {r.left() + 56, r.top() + 60},
                                {r.right() - 14, r.top() + 60}};
        p.setPen(QPen(kAccentDark, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line, 4);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(236, 197, 90));
        // The two points are painted after the line and with a fill, so they cover its bends.
        p.drawEllipse(line[1], 7, 7);
        p.drawEllipse(line[2], 7, 7);
    });
    Save("MusicHint.Pointer", 40, 40, [](QPainter& p, QRectF r) {
        // A mouse with its right button marked.
        const QRectF mouse = r.adjusted(9, 3, -9, -3);
        p.setPen(QPen(kText, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(mouse, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // The marked button starts one pixel right of the middle and is narrow enough to keep away
        // from the rounded corner. The dividing line is drawn after it.
        p.drawRect(
            QRectF(mouse.center().x() + 1, mouse.top() + 3, mouse.width() / 2 - 6, mouse.height() / 3));
        p.setPen(QPen(kText, 2));
        p.drawLine(QPointF(mouse.center().x(), mouse.top()),
                   QPointF(mouse.center().x(), mouse.top() + mouse.height() / 2.5));
    });
}

// The template wizard: the proportion chooser's three frame pictures, the two
// hint bubbles (tails in their wide margins: the double-click hint's at the
// top left, the face hint's at the top right), the thumbnails' "new" and
// video badges, the category list's folder and search icons, the page
// headers' step pictures.
void WizardPictures() {
    // The frame's size is passed in as it should appear in the 45-pixel square, 40 x 22.5 for
    // 16:9, while the play sign in the middle keeps one size in the three pictures.
    const auto ratioPicture = [](const char* name, double w, double h) {
        Save(name, 45, 45, [w, h](QPainter& p, QRectF r) {
            const QRectF frame(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
            p.setPen(QPen(kAccentDark, 2));
            p.setBrush(QColor(214, 228, 248));
            p.drawRoundedRect(frame, 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            const QPointF tri[] = {{frame.center().x() - 4, frame.center().y() - 5},
                                   {frame.center().x() + 6, frame.center().y()},
                                   {frame.center().x() - 4, frame.center().y() + 5}};
            p.drawPolygon(tri, 3);
        });
    };
    ratioPicture("Wizard.Ratio16x9", 40, 22.5);
    ratioPicture("Wizard.Ratio9x16", 22.5, 40);
    ratioPicture("Wizard.Ratio1x1", 34, 34);
    const QColor bubble(38, 44, 56, 238);
    Save("Wizard.HintDblClickBg", 96, 48, [&](QPainter& p, QRectF) {
        p.setPen(Qt::NoPen);
        p.setBrush(bubble);
        p.drawRoundedRect(QRectF(0, 8, 96, 40), 7, 7);
        // The tail's corner is square: it lies in the stretched left edge.
        p.drawRect(QRectF(0, 8, 40, 8));
        // The tail's base lies at y 9, one pixel below the body's top edge, so no gap opens
        // between the two.
        const QPointF tail[] = {{6, 0}, {12, 9}, {28, 9}};
        p.drawPolygon(tail, 3);
    });
    Save("Wizard.HintFindFacesBg", 96, 48, [&](QPainter& p, QRectF) {
        p.setPen(Qt::NoPen);
        p.setBrush(bubble);
        p.drawRoundedRect(QRectF(0, 10, 96, 38), 7, 7);
        // The positions are counted back from the right side, 96, which puts the tip at x 68. That
        // keeps the tail in the right end of the bubble.
        const QPointF tail[] = {{96 - 36, 11}, {96 - 28, 0}, {96 - 20, 11}};
        p.drawPolygon(tail, 3);
    });
    Save("Wizard.BadgeNew", 44, 20, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 46, 60));
        p.drawRoundedRect(r, 9, 9);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("NEW"));
    });
    Save("Wizard.BadgePlay", 160, 26, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRect(r);
    });
    Save("Wizard.PlayIcon", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF tri[] = {{6, 4.5}, {11.5, 8}, {6, 11.5}};
        p.drawPolygon(tri, 3);
    });
    Save("Wizard.Folder", 20, 20, [](QPainter& p, QRectF) {
        p.setPen(QPen(QColor(196, 150, 40), 1));
        p.setBrush(QColor(250, 208, 96));
        p.drawRoundedRect(QRectF(1.5, 3.5, 8, 4), 1, 1);
        p.drawRoundedRect(QRectF(1.5, 5.5, 17, 11), 1.5, 1.5);
    });
    Save("Wizard.Search", 20, 20, [](QPainter& p, QRectF) {
        p.setPen(QPen(kText, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
        p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    });
    Save("Wizard.Rotate", 20, 20, [](QPainter& p, QRectF) {
        p.setPen(QPen(kText, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A three-quarter circle counterclockwise from the top. The triangle below is centred in
        // height on that starting point, 10, 4, and points right, so the whole reads as a
        // clockwise turn.
        p.drawArc(QRectF(4, 4, 12, 12), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kText);
        const QPointF tip[] = {{10, 1}, {14.5, 4}, {10, 7}};
        p.drawPolygon(tip, 3);
    });
    Save("Wizard.Crop", 20, 20, [](QPainter& p, QRectF) {
        p.setPen(QPen(kText, 1.8, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(QPointF(5, 2), QPointF(5, 15));
        p.drawLine(QPointF(5, 15), QPointF(18, 15));
        p.drawLine(QPointF(2, 5), QPointF(15, 5));
        p.drawLine(QPointF(15, 5), QPointF(15, 18));
    });
    Save("Wizard.Help", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(r);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    });
    // The three steps with the current one marked; "Done" marks all three,
    // for the pages after the last step (settings, preview, finish).
    for (int step = 0; step <= 3; ++step) {
        const QByteArray name =
            step == 0 ? QByteArray("Wizard.HeaderDone") : "Wizard.Header" + QByteArray::number(step);
        Save(name.constData(), 132, 36, [step](QPainter& p, QRectF) {
            for (int i = 1; i <= 3; ++i) {
                // Circles of 28 pixels, 44 apart: they start at x 4, 48 and 92, and the last ends
                // at 120 in the 132-pixel picture.
                const QRectF c(4 + (i - 1) * 44, 4, 28, 28);
                const bool marked = step == 0 || i == step;
                p.setPen(QPen(marked ? kAccentDark : kEdge, 1.5));
                p.setBrush(marked ? kAccent : kFace);
                p.drawEllipse(c);
                p.setPen(marked ? Qt::white : kText);
                QFont f(QStringLiteral("DejaVu Sans"));
                f.setPixelSize(14);
                f.setBold(true);
                p.setFont(f);
                p.drawText(c, Qt::AlignCenter, QString::number(i));
                // A connecting line follows the first and second circle but not the last. It takes
                // 10 of the 16 pixels between two circles and leaves three free on either side.
                if (i < 3) {
                    p.setPen(QPen(kEdge, 2));
                    p.drawLine(QPointF(c.right() + 3, 18), QPointF(c.right() + 13, 18));
                }
            }
        });
    }
}

// The file browser: the folder picture (Resources/Folder.png, beside this
// folder) whose four cells take a folder's first pictures, the up arrow over
// it, the play mark of videos, the "added to project" mark and the picture of
// a file whose thumbnail is not made yet.
void BrowserPictures() {
    // The name itself steps out of the controls' folder, so the picture lands beside it without
    // gFolder being changed and restored.
    Save("../Folder", 92, 84, [](QPainter& p, QRectF) {
        // The layers go from back to front: tab and back, the white sheet, then the front strip.
        const QColor back(226, 176, 64), front(246, 204, 96), edge(180, 132, 40);
        QPainterPath tab;
        tab.addRoundedRect(QRectF(6, 10, 34, 16), 4, 4);
        p.fillPath(tab, back);
        p.setPen(QPen(edge, 1));
        p.setBrush(back);
        p.drawRoundedRect(QRectF(6, 18, 80, 62), 5, 5);
        // The sheet the cells lie on.
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.setBrush(QColor(252, 252, 252));
        p.drawRect(QRectF(13, 30.5, 66, 46));
        p.setPen(Qt::NoPen);
        p.setBrush(front);
        // The strip starts at y 74 and covers the last pixels of the sheet, which ends at 76.5, so
        // the sheet looks tucked into the folder.
        p.drawRoundedRect(QRectF(6, 74, 80, 6), 3, 3);
    });
    Save("BrowserUp", 28, 22, [](QPainter& p, QRectF) {
        QPainterPath arrow;
        arrow.moveTo(14, 1);
        arrow.lineTo(26, 12);
        arrow.lineTo(18, 12);
        arrow.lineTo(18, 21);
        arrow.lineTo(10, 21);
        arrow.lineTo(10, 12);
        arrow.lineTo(2, 12);
        arrow.closeSubpath();
        p.setPen(QPen(kAccentDark, 1.5));
        p.setBrush(kAccent);
        p.drawPath(arrow);
    });
    Save("BrowserPlay", 32, 32, [](QPainter& p, QRectF r) {
        p.setPen(QPen(QColor(255, 255, 255, 230), 2));
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        QPainterPath triangle;
        triangle.moveTo(12, 9);
        triangle.lineTo(24, 16);
        triangle.lineTo(12, 23);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(triangle);
    });
    Save("BrowserAdded", 16, 16, [](QPainter& p, QRectF r) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(46, 160, 67));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    });
    Save("BrowserPlaceholder", 48, 40, [](QPainter& p, QRectF) {
        p.setPen(QPen(kEdge, 1));
        p.setBrush(kFace);
        p.drawRoundedRect(QRectF(4, 4, 40, 32), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kEdge);
        QPainterPath hill;
        hill.moveTo(8, 32);
        hill.lineTo(18, 18);
        hill.lineTo(26, 26);
        hill.lineTo(31, 21);
        hill.lineTo(40, 32);
        hill.closeSubpath();
        p.drawPath(hill);
        p.drawEllipse(QPointF(33, 12), 3, 3);
    });
}

// The start screen: the program's mark with its name, and the pictures of
// its three big buttons (the wizard's wide one above its text, new and open
// beside theirs).
void StartScreenPictures() {
    Save("Start.Logo", 360, 64, [](QPainter& p, QRectF) {
        // Two slides, the second sliding in over the first.
        p.setPen(QPen(kAccentDark, 2));
        p.setBrush(QColor(214, 228, 248));
        p.drawRoundedRect(QRectF(6, 10, 44, 34), 4, 4);
        p.setBrush(kAccent);
        // The second slide is filled and painted after the first, so it hides the corner they
        // share. The play sign is placed for this slide, whose centre is 42, 37.
        p.drawRoundedRect(QRectF(20, 20, 44, 34), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF play[] = {{37, 29}, {49, 37}, {37, 45}};
        p.drawPolygon(play, 3);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(33, 33, 33));
        // The text box starts 14 pixels right of the slides and has the picture's full height, so
        // the name is centred vertically whatever the font's own measures are.
        p.drawText(QRectF(78, 0, 282, 64), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Wipecrafter"));
    });
    Save("Start.Wizard", 76, 38, [](QPainter& p, QRectF) {
        // A strip of three slides with a wand's spark over it.
        p.setPen(QPen(kAccentDark, 1.5));
        const QColor fills[] = {QColor(214, 228, 248), kAccent.lighter(140), kAccent};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(fills[i]);
            p.drawRoundedRect(QRectF(4 + i * 22, 12, 20, 16), 2, 2);
        }
        // The overload that paints, with the inner radius first. It changes pen and brush, so it
        // comes after the slides, and its outer radius of 7 round y 8 just keeps the tip inside
        // the picture.
        Star(p, QPointF(62, 8), 2.5, 7);
    });
    Save("Start.NewProject", 50, 50, [](QPainter& p, QRectF) {
        // A blank sheet with a plus.
        p.setPen(QPen(kAccentDark, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(9, 5, 32, 40), 3, 3);
        p.setPen(QPen(kAccent, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 16), QPointF(25, 34));
        p.drawLine(QPointF(16, 25), QPointF(34, 25));
    });
    Save("Start.OpenProject", 50, 50, [](QPainter& p, QRectF) {
        // An open folder.
        p.setPen(QPen(kAccentDark, 2));
        p.setBrush(QColor(214, 228, 248));
        QPainterPath back;
        back.moveTo(5, 40);
        back.lineTo(5, 10);
        back.lineTo(19, 10);
        back.lineTo(23, 15);
        back.lineTo(41, 15);
        back.lineTo(41, 22);
        // The path is left open. A fill closes it by itself, but no line is drawn from the last
        // point back to the first, where the front flap covers it anyway.
        p.drawPath(back);
        p.setBrush(kAccent);
        const QPointF front[] = {{5, 40}, {12, 22}, {46, 22}, {39, 40}};
        p.drawPolygon(front, 4);
    });
}

// Hands the program's name, its argument text, the number of arguments and the work itself to
// wcgen::RunGenerator. The lambda's return value is the outcome: 1 when the folder cannot be made,
// 0 once the drawing functions have run.
int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeControlArt", "FOLDER", 1, [](const QStringList& Args) {
        // Has to come first, since the folder check and the drawing functions below read this
        // global.
        gFolder = Args[0];
        // Stops before anything is drawn when there is no folder to write to.
        if (!wcgen::MakeFolder(gFolder)) return 1;
        // The groups do not build on one another's pictures, and those that redirect gFolder
        // restore it, so their order is free. A new group has to be added to this list to be drawn
        // at all.
        Buttons();
        ScrollBar();
        PositionBar();
        CutBarAndKnob();
        CategoryPanel();
        SmallControls();
        MusicButtons();
        ImageLists();
        PromptPictures();
        OnlineWindows();
        EventsPictures();
        ToolGlyphs();
        HelpPictures();
        CropDialogPictures();
        LivingPhotoPictures();
        AnimPhotoEditorGlyphs();
        SelectionMarkers();
        StripPictures();
        CropPictures();
        StoryBoardPieces();
        AudioWindows();
        MusicHintPictures();
        BrowserPictures();
        WizardPictures();
        StartScreenPictures();
        return 0;
    });
}
