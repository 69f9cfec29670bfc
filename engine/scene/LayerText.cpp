/*
 * Turns a string into the vertex meshes of extruded letters and keeps what is needed to reshape
 * them later. The build measures the glyphs, finds a pen position for each character, then emits
 * faces, contour lines, side walls and an outline band. The meshes are moved so that the text is
 * centred on the origin, and their positions are saved before the chosen shape bends them. Bending
 * starts from these saved positions, so it can run again on a finished mesh without adding up. The
 * order of centring, saving, bending, colouring and uploading therefore matters.
 */
#include "LayerText.h"

#include "GeometryAnimation.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

TCustomVertex textVertex(double x, double y, double z, const TVector3& normal = {0, 0, -1}) {
    TCustomVertex v;
    v.position = {Single(x), Single(y), Single(z)};
    v.normal = normal;
    v.color = {1, 1, 1, 1};
    return v;
}

TVector2 sub2(TVector2 a, TVector2 b) {
    return {a.x - b.x, a.y - b.y};
}
double len2(TVector2 a) {
    return std::sqrt(double(a.x) * a.x + double(a.y) * a.y);
}
// A zero-length vector comes back unchanged instead of being divided by zero, so callers that need
// a true direction test the length first.
TVector2 unit2(TVector2 a) {
    const double l = len2(a);
    return l > 0 ? TVector2{Single(a.x / l), Single(a.y / l)} : a;
}

void boundsOf(TAABB2& box, const TGeometry& g) {
    for (const TCustomVertex& v : g.vertices)
        box.expandBy(v.position);
}

void savePositions(const TGeometry& g, TArrayVector3& saved) {
    saved.resize(g.vertices.size());
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = g.vertices[i].position;
}

} // namespace

TLayerText::TLayerText() {
    name = "text";
    renderLevel = 100000;
    mSaveProportion = false;
    fFont = VectorFonts.DefaultFontName();
    if (TKeyFrame* kf = mKeyFrames.Count() > 0 ? mKeyFrames[0] : nullptr)
        kf->KeyFrameValue[KeyFrameValueShadowContur] = 1.03;
    mShadowPicture = QImage(int(fShadowWidth), int(fShadowHeight), QImage::Format_RGBA8888);
    mShadowPicture.fill(Qt::transparent);
}

TLayerText::~TLayerText() = default;

// The factors multiply, so one of them at 0 hides the text; 0.5, 0.5 and 1 give 0.25.
double TLayerText::opacity() const {
    return GetKeyFrameValue(KeyFrameValueAlpha) * GetKeyFrameValue(KeyFrameValueAlphaImage) * mGlobalAlpha;
}

// Angles are in degrees. Both at 0 give (0, 0, 1), light running straight from the front of the
// text to its back; phi 45 gives about (0.707, 0, 0.707). Theta scales x but not z, so the raw
// vector can be longer than 1 and is normalised before CalcLighting uses it.
TVector3 TLayerText::lightFromAngles() const {
    const double phi = GetKeyFrameValue(KeyFrameValueLightDirPhi) * kDegToRad;
    const double theta = GetKeyFrameValue(KeyFrameValueLightDirTheta) * kDegToRad;
    TVector3 d{Single(std::cos(-theta) * std::sin(phi)), Single(std::sin(-theta)), Single(std::cos(phi))};
    Vec3Normalize(d);
    return d;
}

void TLayerText::Copy(const TLayer& source, bool ReleaseOldTexture) {
    TLayerImage::Copy(source, ReleaseOldTexture);
    const auto* el = dynamic_cast<const TLayerText*>(&source);
    if (!el) return;
    fText = el->fText, fFont = el->fFont, fZ = el->fZ, fAlignment = el->fAlignment, fShadowZ = el->fShadowZ;
    fBold = el->fBold, fItalic = el->fItalic, fUnderline = el->fUnderline, fHigh = el->fHigh;
    fSpacingY = el->fSpacingY, fScaleX = el->fScaleX, fScaleY = el->fScaleY, fScaleDim = el->fScaleDim;
    fColorLight = el->fColorLight, fFirstLoad = el->fFirstLoad;
    fScaleCharX = el->fScaleCharX, fScaleCharY = el->fScaleCharY, fMoveAllX = el->fMoveAllX,
    fMoveAllY = el->fMoveAllY;
    fShadowWidth = el->fShadowWidth, fShadowHeight = el->fShadowHeight;
    fUseShadow = el->fUseShadow, fUseLighting = el->fUseLighting, fLightDir = el->fLightDir,
    fForm = el->fForm;
    fBackground = el->fBackground, fBackgroundValueX = el->fBackgroundValueX,
    fBackgroundValueY = el->fBackgroundValueY;
    fColorBackground = el->fColorBackground;
    MoveSymbol = el->MoveSymbol;
    fGeom = el->fGeom, fGeomAlias = el->fGeomAlias, fGeomZ = el->fGeomZ, fGeomZAlias = el->fGeomZAlias;
    fGeomBorder = el->fGeomBorder, fGeomBorderAlias = el->fGeomBorderAlias;
    // pictureOn looks ids up in this list, so a copy needs it to find its pictures on the second
    // context.
    mPictures = el->mPictures;
}

// Appends one glyph piece, scaled and moved to its pen position. Glyph y runs against layer y,
// where layout gives later lines larger values, so it is subtracted. Mind the parameter order: Y
// comes before X.
void TLayerText::addGeometry(TGeometry& mesh, const TFontGeometry& piece, double offset, double moveY,
                             double moveX, double scaleY, double scaleX) {
    // Taken before the vertices are appended, because a piece counts its indices from 0: with 40
    // vertices already in the mesh, index 2 becomes 42.
    const auto base = Cardinal(mesh.vertices.size());
    for (uint16_t i : piece.Indices)
        mesh.indices.push_back(base + i);
    for (const TVector2& p : piece.Vertices)
        mesh.vertices.push_back(textVertex(moveX + scaleX * p.x, moveY - scaleY * p.y, offset + z));
}

// Builds a band along one contour by offsetting it to the left of its direction of travel, in
// glyph units with y up. Indices come in pairs, one pair per edge. The offset point L is computed
// for the start corner and then carried round the contour, edge by edge.
void TLayerText::ExtendBorder(const TFontGeometry& c, double width, TGeometry& border, TGeometry& borderLines,
                              double sx, double sy, double mx, double my, double depth) {
    const size_t n = c.Indices.size();
    if (n < 2) return;
    const auto& P = c.Vertices;
    auto pt = [&](size_t k) { return P[c.Indices[k % n]]; };
    TVector2 d1 = sub2(pt(1), pt(0)), d2 = sub2(pt(n - 2), pt(0));
    if (len2(d1) < 0.001 || len2(d2) < 0.001) return;
    d1 = unit2(d1), d2 = unit2(d2);
    TVector2 sum{d1.x + d2.x, d1.y + d2.y};
    // Opposite directions cancel out when the start lies on a straight run, so a perpendicular to
    // the edge stands in for the bisector.
    TVector2 b =
        len2(sum) < 0.001 ? unit2(TVector2{Single(d1.y * width), Single(-d1.x * width)}) : unit2(sum);
    const double cosB = double(d1.x) * b.x + double(d1.y) * b.y;
    // The corner distance is the width divided by the sine of half the corner angle, which keeps
    // the band equally wide along both edges. A right angle with width 0.1 gives 0.1 / 0.7071 =
    // 0.141. The floor of 1e-12 bounds the division at very sharp corners.
    const double m = cosB == 1 ? 0 : width / std::sqrt(std::max(1e-12, 1 - cosB * cosB));
    const double cross = double(d1.x) * d2.y - double(d1.y) * d2.x;
    const double sgn = cross > 0 ? 1 : -1;
    // The turn selects the side. Start (0, 0), next (0, 1) and previous (1, 0) give cross = -1, so
    // width 0.1 puts L at (-0.1, -0.1), outside that corner.
    TVector2 L{Single(pt(0).x + sgn * m * b.x), Single(pt(0).y + sgn * m * b.y)};

    auto place = [&](TVector2 p) { return textVertex(p.x * sx + mx, -p.y * sy + my, z + depth); };
    for (size_t i = 0; i < n; i += 2) {
        // The current edge is i to i + 1; i + 3 is the end of the next edge, since i + 2 repeats
        // the corner P2.
        const TVector2 P1 = pt(i), P2 = pt(i + 1), P3 = pt(i + 3);
        if (len2(sub2(P1, P3)) < 0.001 || len2(sub2(P1, P2)) < 0.001 || len2(sub2(P3, P2)) < 0.001) continue;
        const TVector2 a = unit2(sub2(P1, P2)), cc = unit2(sub2(P3, P2));
        const TVector2 ac{a.x + cc.x, a.y + cc.y};
        const TVector2 bis =
            len2(ac) < 0.001 ? unit2(TVector2{Single(a.y * width), Single(-a.x * width)}) : unit2(ac);
        // N is the offset of P2, where the line through L parallel to this edge meets the bisector
        // at P2. Being parallel, the line keeps the distance that was set at the start corner.
        TRay2 r1{L, {-a.x, -a.y}}, r2{P2, bis};
        TVector2 N;
        if (!IntersectLines(r1, r2, N)) continue; // nearly parallel: the offset point carries over
        border.add(place(P2), place(N), place(P1), place(L));
        borderLines.add(place(L), place(N));
        borderLines.add(place(P1), place(P2));
        L = N;
    }
}

// Rewrites only y, computed from the saved unbent positions, so repeated calls do not accumulate.
// fAabbText must hold the unbent bounds. A mesh whose vertex count differs from the saved array is
// left as it is.
void TLayerText::ChangeForm(TGeometry& mesh, const TArrayVector3& saved) const {
    if (fForm == TLayerTextFormSimple || saved.size() != mesh.vertices.size()) return;
    const double f1 = GetKeyFrameValue(KeyFrameValueFormValue1),
                 f2 = GetKeyFrameValue(KeyFrameValueFormValue2);
    const double minX = fAabbText.min.x, spanX = fAabbText.max.x - fAabbText.min.x, maxY = fAabbText.max.y;
    for (size_t i = 0; i < saved.size(); ++i) {
        const double t = spanX > 0 ? (saved[i].x - minX) / spanX : 0;
        const double y0 = saved[i].y;
        double y = y0;
        switch (fForm) {
        // f1 is the angle reached at the right edge and f2 the wave height: f1 = 6.283 gives one
        // full wave, which reaches y0 + f2 a quarter of the way along.
        case TLayerTextFormSin:
            y = y0 + f2 * std::sin(f1 * t);
            break;
        // Stretches away from the maxY edge, which stays in place. With f2 = 0.5 a point halfway
        // along ends up 1.5 times as far from maxY, while both ends keep their height.
        case TLayerTextFormVipukl:
            y = y0 + std::sin(M_PI * t) * f2 * (y0 - maxY);
            break;
        // The fourth power spares the left part: t = 0.5 has 0.0625 of the effect at the right
        // edge. There, with f2 = 0.5 and maxY = 1, y0 = 1 moves to 0.75 and y0 = -1 to -2.25.
        case TLayerTextFormIzgib:
            y = y0 + t * t * t * t * f2 * (y0 - 1.5 * maxY);
            break;
        default:
            break;
        }
        mesh.vertices[i].position.y = Single(y);
    }
}

// Replaces the colour and alpha of each vertex. The light factor is the negated dot product of
// normal and light, cut off at 0 for surfaces turned away: the front normal (0, 0, -1) gets 1
// under light (0, 0, 1) and 0.707 under (0.707, 0, 0.707).
void TLayerText::CalcLighting(TGeometry& mesh, const TVector3& color) const {
    const auto o = Single(opacity());
    for (TCustomVertex& v : mesh.vertices) {
        double k = 1;
        if (fUseLighting)
            k = std::max(0.0, -(double(v.normal.x) * fLightDir.x + double(v.normal.y) * fLightDir.y +
                                double(v.normal.z) * fLightDir.z));
        v.color = {Single(color.x * k), Single(color.y * k), Single(color.z * k), o};
    }
}

// Entry k of MoveSymbol becomes the pen position of the character at index k. Character 13 ends a
// line and still belongs to it: for A, B, 13, C the entries 0 to 2 are aligned together at the
// break, and entry 3 starts at x = 0 one line on.
void TLayerText::layout(double h) {
    const double sx = fScaleCharX, sy = fScaleCharY;
    const qsizetype n = fText.size();
    MoveSymbol.assign(size_t(n + 1), TVector2{});
    auto advance = [&](qsizetype k1) { // 1-based character
        const QChar c = fText[k1 - 1];
        if (c.unicode() == 13) return 0.0;
        const TSymbol* s = Font.FindSymbol(c.unicode());
        return s ? s->Metrics.gmCellIncX * sx : 0.0;
    };
    // Shifts a finished line by its unused width: a line of 4 in a box of 6 moves by 2 for right
    // alignment and by 1 for centring. A line wider than the box shifts the other way.
    auto align = [&](qsizetype from, qsizetype to, double width) {
        double shift = 0;
        if (fAlignment == TLayerTextAlignmentRight)
            shift = fScaleX - width;
        else if (fAlignment == TLayerTextAlignmentCenter)
            shift = (fScaleX - width) / 2;
        for (qsizetype e = from; e <= to; ++e)
            MoveSymbol[size_t(e)].x += Single(shift);
    };
    double x = 0, y = 0;
    qsizetype lineStart = 0;
    for (qsizetype k = 1; k <= n - 1; ++k) {
        if (fText[k - 1].unicode() == 13) {
            align(lineStart, k - 1, x);
            lineStart = k;
            x = 0;
            y += h * sy * fSpacingY;
        } else {
            x += advance(k);
        }
        MoveSymbol[size_t(k)] = {Single(x), Single(y)};
    }
    // The loop stops before the last character, so the last line's width is that character's pen
    // position plus its own advance. Text of one character is handled here alone.
    if (n > 0) align(lineStart, n - 1, MoveSymbol[size_t(n - 1)].x + advance(n));
}

void TLayerText::buildSides(const TFontGeometry& contour, double mx, double my, bool underline) {
    const double sx = fScaleCharX, sy = fScaleCharY;
    const auto& I = contour.Indices;
    for (size_t j = 1; j < I.size(); j += 2) {
        const TVector2 p = contour.Vertices[I[j - 1]], q = contour.Vertices[I[j]];
        const TVector3 A{Single(mx + sx * p.x), Single(my - sy * p.y), Single(z)};
        const TVector3 B{Single(mx + sx * q.x), Single(my - sy * q.y), Single(z)};
        const TVector3 C{B.x, B.y, Single(z + fZ)}, D{A.x, A.y, Single(z + fZ)};
        const TVector3 e1{B.x - A.x, B.y - A.y, B.z - A.z}, e2{C.x - A.x, C.y - A.y, C.z - A.z};
        TVector3 nrm{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const double l = std::sqrt(double(nrm.x) * nrm.x + double(nrm.y) * nrm.y + double(nrm.z) * nrm.z);
        if (l > 0) nrm = {Single(nrm.x / l), Single(nrm.y / l), Single(nrm.z / l)};
        Cardinal ia, id;
        // If an edge starts where the last one ended, the two vertices added last, the old B and
        // C, serve as its A and D and keep the earlier normal. The test for j == 1 must come
        // first, because I[j - 2] would lie before the list.
        if (j == 1 || I[j - 1] != I[j - 2] || mGeomZ.vertices.size() < 2) {
            ia = mGeomZ.add(textVertex(A.x, A.y, A.z, nrm));
            id = mGeomZ.add(textVertex(D.x, D.y, D.z, nrm));
        } else {
            ia = Cardinal(mGeomZ.vertices.size() - 2);
            id = Cardinal(mGeomZ.vertices.size() - 1);
        }
        // The depth lines start a quarter of the way behind the front. Each edge adds the line at
        // its end, so only the first edge also adds the one at its start.
        if (!underline) {
            const double zq = z + fZ / 4;
            if (j == 1) mGeomZAlias.add(textVertex(A.x, A.y, zq, nrm), textVertex(D.x, D.y, D.z, nrm));
            mGeomZAlias.add(textVertex(C.x, C.y, C.z, nrm), textVertex(D.x, D.y, D.z, nrm));
            mGeomZAlias.add(textVertex(B.x, B.y, zq, nrm), textVertex(C.x, C.y, C.z, nrm));
        }
        const Cardinal ib = mGeomZ.add(textVertex(B.x, B.y, B.z, nrm));
        const Cardinal ic = mGeomZ.add(textVertex(C.x, C.y, C.z, nrm));
        mGeomZ.indices.insert(mGeomZ.indices.end(), {ia, ib, ic, id, ia, ic});
    }
}

// Needs aabb already centred. The margin grows with the text: a factor of 1.2 on a width of 10
// adds 1 on each side. The plate lies 0.1 behind the back of the letters, so they do not share a
// plane.
void TLayerText::loadBackgroundText() {
    const double hx = (aabb.max.x - aabb.min.x) / 2, hy = (aabb.max.y - aabb.min.y) / 2;
    const double ex = (fBackgroundValueX - 1) * hx, ey = (fBackgroundValueY - 1) * hy;
    const double d = z + fZ + 0.1;
    const double xs[4] = {aabb.min.x - ex, aabb.max.x + ex, aabb.max.x + ex, aabb.min.x - ex};
    const double ys[4] = {aabb.min.y - ey, aabb.min.y - ey, aabb.max.y + ey, aabb.max.y + ey};
    const double tu[4] = {0, 0.99 * wb, 0.99 * wb, 0}, tv[4] = {0, 0, 0.99 * hb, 0.99 * hb};
    const double su[4] = {0, wm, wm, 0}, sv[4] = {0, 0, hm, hm};
    const auto alpha = Single(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha);
    mGeomBackground.clear();
    mGeomBackgroundAlias.clear();
    // Two rings, centre (0.5, 0.5) of the plate, as one strip: the centre ring collapsed, the outer ring the
    // corners.
    const double cx = (xs[0] + xs[1]) / 2, cy = (ys[0] + ys[2]) / 2;
    // The fifth round repeats corner 0 to close the strip. Because the centre recurs in each
    // round, every other triangle has no area, and the remaining four cover the plate.
    for (int k = 0; k <= 4; ++k) {
        const int i = k % 4;
        for (int ring = 0; ring < 2; ++ring) {
            TCustomVertex v = textVertex(ring ? xs[i] : cx, ring ? ys[i] : cy, d);
            v.texCoord = {Single(ring ? tu[i] : 0.495 * wb), Single(ring ? tv[i] : 0.495 * hb)};
            v.texCoord2 = {Single(ring ? su[i] : wm / 2), Single(ring ? sv[i] : hm / 2)};
            v.color = {fColorBackground.x, fColorBackground.y, fColorBackground.z, alpha};
            mGeomBackground.indices.push_back(mGeomBackground.add(v));
        }
    }
    for (int i = 0; i < 4; ++i) {
        TCustomVertex v = textVertex(xs[i], ys[i], d);
        v.color = {fColorBackground.x, fColorBackground.y, fColorBackground.z, 1};
        mGeomBackgroundAlias.vertices.push_back(v);
    }
    mGeomBackgroundAlias.indices = {0, 1, 1, 2, 2, 3, 3, 0};
}

void TLayerText::createGeometry(bool aFirstLoad) {
    ++mBuildCount;
    init(aFirstLoad);
    mGeomBackgroundAlias.clear();
    fFirstLoad = true;
    if (aFirstLoad)
        mColor = {Single(GetKeyFrameValue(KeyFrameValueColorX)),
                  Single(GetKeyFrameValue(KeyFrameValueColorY)),
                  Single(GetKeyFrameValue(KeyFrameValueColorZ))};
    Font = TVectorFont();
    VectorFonts.GetFont(fFont, fBold, fItalic, Font);
    for (TArrayVector3* a : {&fGeom, &fGeomAlias, &fGeomZ, &fGeomZAlias, &fGeomBorder, &fGeomBorderAlias})
        a->clear();

    // If no glyph is found, these start values give h = -20000, which fails the test for a
    // positive height below.
    double minY = 10000, maxY = -10000;
    for (QChar c : fText)
        if (const TSymbol* s = c.unicode() == 13 ? nullptr : Font.FindSymbol(c.unicode()))
            for (const TVector2& v : s->Triangles.Vertices)
                minY = std::min(minY, double(v.y)), maxY = std::max(maxY, double(v.y));
    const double h = maxY - minY;
    // No glyph at all (empty text, unknown font): nothing to lay out.
    if (!(h > 0)) {
        MoveSymbol.assign(size_t(fText.size() + 1), TVector2{});
        fAabbText = aabb;
        uploadMeshes();
        buildShadowPicture();
        mWasCreate = true;
        return;
    }
    // For a positive h the first term is the larger one, so the glyph height h scales to fHigh * 6
    // / 768 units: an fHigh of 60 gives 0.469, whatever units the font uses.
    fScaleCharX = fScaleCharY = std::max(fHigh * 6.0 / (h * 768), fHigh * 6.0 / (h * 1024));
    const double sx = fScaleCharX, sy = fScaleCharY;
    layout(h);

    const double o = opacity();
    // A value of 1 means no outline; 1.03 gives a band 0.03 glyph units wide, before the character
    // scale is applied.
    const double border = GetKeyFrameValue(KeyFrameValueBorder) - 1;
    for (qsizetype k = 1; k <= fText.size(); ++k) {
        const QChar c = fText[k - 1];
        const TSymbol* s = c.unicode() == 13 ? nullptr : Font.FindSymbol(c.unicode());
        if (!s) continue;
        const double mx = MoveSymbol[size_t(k - 1)].x, my = MoveSymbol[size_t(k - 1)].y;
        addGeometry(geom, s->Triangles, 0, my, mx, sy, sx);
        TFontGeometry bar;
        if (fUnderline) {
            const double a = s->Metrics.gmCellIncX;
            geom.add(textVertex(mx, my + 7 * sy, z), textVertex(mx + a * sx, my + 7 * sy, z),
                     textVertex(mx + a * sx, my + 5 * sy, z), textVertex(mx, my + 5 * sy, z));
            bar.Vertices = {{0, -7}, {Single(a), -7}, {Single(a), -5}, {0, -5}};
            // Two index pairs describe only the long edges, which keeps walls and lines out of the
            // joints between neighbouring bars.
            bar.Indices = {0, 1, 2, 3};
        }
        std::vector<const TFontGeometry*> contours;
        for (const TFontGeometry& g : s->PlusPolygons)
            contours.push_back(&g);
        for (const TFontGeometry& g : s->MinusPolygons)
            contours.push_back(&g);
        for (const TFontGeometry* g : contours)
            ExtendBorder(*g, border, mGeomBorder, mGeomBorderAlias, sx, sy, mx, my, 0);
        // Added after the outline pass, so the bar gets walls and contour lines but no band.
        if (fUnderline) contours.push_back(&bar);
        for (const TFontGeometry* g : contours) {
            addGeometry(geomAlias, *g, 0, my, mx, sy, sx);
            buildSides(*g, mx, my, g == &bar);
        }
    }

    aabb.clear();
    boundsOf(aabb, mGeomBorder);
    boundsOf(aabb, geom);
    // These sums are twice the centre: bounds 1 to 5 give 6, and moving by half of that yields -2
    // to 2. rebuildBorder repeats the shift from the stored sums.
    const double Sx = double(aabb.min.x) + aabb.max.x, Sy = double(aabb.min.y) + aabb.max.y;
    fTranslateX = (Sx - fScaleX) / 2;
    fMoveAllX = Sx;
    fMoveAllY = Sy;
    aabb.min = {Single(aabb.min.x - Sx / 2), Single(aabb.min.y - Sy / 2)};
    aabb.max = {Single(aabb.max.x - Sx / 2), Single(aabb.max.y - Sy / 2)};
    pw = Sx / 2 * fBackgroundValueX;
    ph = Sy / 2 * fBackgroundValueY;
    loadBackgroundText();

    const std::pair<TGeometry*, TArrayVector3*> meshes[] = {{&geom, &fGeom},
                                                            {&geomAlias, &fGeomAlias},
                                                            {&mGeomZ, &fGeomZ},
                                                            {&mGeomZAlias, &fGeomZAlias},
                                                            {&mGeomBorder, &fGeomBorder},
                                                            {&mGeomBorderAlias, &fGeomBorderAlias}};
    // Positions are saved after centring and before bending, as ChangeForm expects.
    for (const auto& [mesh, saved] : meshes) {
        for (TCustomVertex& v : mesh->vertices) {
            v.position.x = Single(v.position.x - Sx / 2);
            v.position.y = Single(v.position.y - Sy / 2);
        }
        savePositions(*mesh, *saved);
    }
    const double spanX = aabb.max.x - aabb.min.x, spanY = aabb.max.y - aabb.min.y;
    const double tw = mWidth2 ? (double(mWidth) - 1) / mWidth2 : 0,
                 th = mHeight2 ? (double(mHeight) - 1) / mHeight2 : 0;
    // Texture coordinates come from the unbent positions, so the picture spans the whole text and
    // bends with the letters.
    for (TGeometry* g : {&geom, &geomAlias})
        for (TCustomVertex& v : g->vertices) {
            const double u = spanX > 0 ? (v.position.x - aabb.min.x) / spanX * tw : 0;
            const double t = spanY > 0 ? (v.position.y - aabb.min.y) / spanY * th : 0;
            v.texCoord = v.texCoord2 = {Single(u), Single(t)};
        }
    for (TGeometry* g : {&geom, &geomAlias, &mGeomZAlias, &mGeomBorder, &mGeomBorderAlias})
        for (TCustomVertex& v : g->vertices)
            v.color.w = Single(o);
    for (TGeometry* g : {&mGeomBorder, &mGeomBorderAlias})
        for (TCustomVertex& v : g->vertices)
            v.position.z = Single(z);

    aabb.clear();
    boundsOf(aabb, mGeomBorder);
    boundsOf(aabb, geom);
    // Must be set before the loop below, because ChangeForm measures against these unbent bounds;
    // aabb itself then takes the bent ones.
    fAabbText = aabb;
    for (const auto& [mesh, saved] : meshes)
        ChangeForm(*mesh, *saved);
    aabb.clear();
    boundsOf(aabb, mGeomBorder);
    boundsOf(aabb, geom);

    fLightDir = lightFromAngles();
    applyColours();
    for (double& a : mLastAlpha)
        a = o;
    uploadMeshes();
    buildShadowPicture();
    mWasCreate = true;
}

void TLayerText::applyColours() {
    const TVector3 side{Single(GetKeyFrameValue(KeyFrameValueColorZX)),
                        Single(GetKeyFrameValue(KeyFrameValueColorZY)),
                        Single(GetKeyFrameValue(KeyFrameValueColorZZ))};
    const TVector3 contour{Single(GetKeyFrameValue(KeyFrameValueConturColorX)),
                           Single(GetKeyFrameValue(KeyFrameValueConturColorY)),
                           Single(GetKeyFrameValue(KeyFrameValueConturColorZ))};
    CalcLighting(geom, mColor);
    CalcLighting(geomAlias, mColor);
    CalcLighting(mGeomZ, side);
    CalcLighting(mGeomZAlias, side);
    CalcLighting(mGeomBorder, contour);
    CalcLighting(mGeomBorderAlias, contour);
}

// Runs after each build and each value patch, hence the dynamic usage hint. A GL context must be
// current.
void TLayerText::uploadMeshes() {
    if (!mGeomBackground.indices.empty())
        UploadGeometry(mGeomBackground, mBackgroundBatch, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
    UploadGeometry(mGeomBackgroundAlias, mBackgroundAliasBatch, GL_LINES, GL_DYNAMIC_DRAW);
    UploadGeometry(mGeomBorder, mBorderBatch, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    UploadGeometry(mGeomBorderAlias, mBorderAliasBatch, GL_LINES, GL_DYNAMIC_DRAW);
    UploadGeometry(geom, mGeometryBatch, GL_TRIANGLES, GL_DYNAMIC_DRAW);
    UploadGeometry(geomAlias, mGeometryBatchAlias, GL_LINES, GL_DYNAMIC_DRAW);
    UploadGeometry(mGeomZAlias, mGeometryZAliasBatch, GL_LINES, GL_DYNAMIC_DRAW);
    UploadGeometry(mGeomZ, mGeometryZBatch, GL_TRIANGLES, GL_DYNAMIC_DRAW);
}
