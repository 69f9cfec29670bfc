// Families drawn through the full-screen quad in parts: the radar sweep, the
// partition swap and slide, the half turn and the directional blur. Render
// mode 1 only skips building the quad; the composition is drawn in every mode.
#include "TransitionFamilies.h"

#include "AnimatableSlide.h"
#include "FamilyGL.h"
#include "Shader.h"
#include "TextureContainerGroup.h"

#include <array>
#include <cmath>
#include <vector>

using namespace families;

namespace {

// Returns the raw double, so each caller does its own conversion: truncation for choices such as
// axis or direction, countOf for the number of sectors.
double param(const TTransitionFrame& f, int i) {
    return f.CurrentSlide->GetAnimationParam(i);
}

// Unit-square texture coordinates of world point (x, y) of the quad after the
// quad's frame is turned by `angle` degrees about its centre.
void quadUV(const TGeometryAnimationAlpha& q, double angle, double x, double y, Single& u, Single& v) {
    // This is the same rotation as glRotated(angle, 0, 0, 1) about the quad's centre. A vertex
    // drawn under that matrix therefore samples the texel of the place where it lands, and the
    // picture stays still while the sector geometry turns.
    const double a = angle * M_PI / 180, dx = x - q.mCenterX, dy = y - q.mCenterY;
    const double x2 = std::cos(a) * dx - std::sin(a) * dy + q.mCenterX;
    const double y2 = std::sin(a) * dx + std::cos(a) * dy + q.mCenterY;
    u = Single(q.mTw * (x2 - q.mMinX) / (q.mMaxX - q.mMinX));
    // v runs against world y: y2 = mMinY gives mTh and y2 = mMaxY gives 0.
    v = Single(q.mTh * (1 - (y2 - q.mMinY) / (q.mMaxY - q.mMinY)));
}

struct TSweepVertex {
    double x, y;
    Single alpha;
};

// The soft leading edge and start-line feather of one radar sector.
void radarEdges(TSlidesAnimation& sa, const TGeometryAnimationAlpha& q, double a0, double cur, double s,
                int d, double R, double px, bool full) {
    const double cx = q.mCenterX, cy = q.mCenterY, rad = M_PI / 180;
    // Slots 0 to 3 form the start-line feather, 4 is the outer end of the sweep line, 5 the outer
    // end of the soft edge and 6 its transparent centre. Slots 7 to 26 divide the chord from 4 to
    // 5, and 27 to 46 repeat the centre with matching alphas.
    std::array<TSweepVertex, 47> V{};
    V[0] = {cx, cy, 1};
    V[1] = {cx, cy - R, 1};
    // The feather lies on the side away from the sweep: with d = 1 the sector opens towards +x and
    // the feather fades out at cx - px.
    V[2] = {cx - d * px, cy - R, 0};
    V[3] = {cx - d * px, cy, 0};
    // Angles are taken relative to a0 because the matrix below turns the whole shape by a0. Zero
    // points towards -y.
    V[4] = {cx + R * std::sin((cur - a0) * rad), cy - R * std::cos((cur - a0) * rad), 1};
    V[5] = {cx + R * std::sin((cur - a0 + d * s) * rad), cy - R * std::cos((cur - a0 + d * s) * rad), 0};
    V[6] = {cx, cy, 0};
    for (int j = 1; j <= 20; ++j) {
        const double t = j / 21.0;
        V[size_t(6 + j)] = {V[4].x + (V[5].x - V[4].x) * t, V[4].y + (V[5].y - V[4].y) * t, Single(1 - t)};
        // The centre is repeated for each step so that both ends of a radial edge carry one alpha.
        // A single shared centre vertex would make the opacity change along the radius.
        V[size_t(26 + j)] = {cx, cy, Single(1 - t)};
    }
    std::vector<int> order = {0, 1, 2, 3};
    // In a full sector the soft edge would reach past a1 into the neighbouring sector, so only the
    // start-line feather is drawn.
    if (!full) {
        for (int i : {27, 7, 4, 0})
            order.push_back(i);
        // Together with the quads before and after this loop there are 21 slivers, falling from
        // alpha 1 to 0. For i = 1 the quad joins 28 and 8 (alpha 19/21) to 7 and 27 (alpha 20/21).
        for (int i = 1; i <= 19; ++i)
            for (int k : {27 + i, 7 + i, 6 + i, 26 + i})
                order.push_back(k);
        for (int i : {6, 5, 26, 46})
            order.push_back(i);
    }
    // A sweep with d < 0 mirrors the shape; reversing the order keeps the winding the same.
    if (d < 0) std::reverse(order.begin(), order.end());
    glPushMatrix();
    glTranslated(cx, cy, q.mCenterZ);
    glRotated(a0, 0, 0, 1);
    glTranslated(-cx, -cy, -q.mCenterZ);
    sa.mFirstRenderTexture.bind();
    glBegin(GL_QUADS);
    for (int i : order) {
        const TSweepVertex& v = V[size_t(i)];
        Single u = 0, t = 0;
        quadUV(q, a0, v.x, v.y, u, t);
        glColor4f(1, 1, 1, v.alpha);
        glext::glMultiTexCoord2f(GL_TEXTURE0, u, t);
        glVertex3d(v.x, v.y, q.mCenterZ);
    }
    glEnd();
    glPopMatrix();
}

} // namespace

// Reveals the incoming slide in n sectors over the outgoing one. Each sector has a hard part from
// renderAngle and soft borders from radarEdges, both textured from the first render texture.
void DrawRadar(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int n = std::max(1, countOf(param(f, 0), 1));
    const int d = param(f, 1) == 1.0 ? -1 : 1;
    // The feather is two screen pixels wide: no screen, nothing to draw.
    if (sa.mScreenWidth <= 0 || sa.mScreenHeight <= 0) return;
    if (sa.mJustRenderToTexture != 2)
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::In, TFill::FlatInstead);
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    sa.renderBackgroundFlat(f.aGpuNum);
    if (f.outgoing)
        sa.outgoingDraw(f);
    else
        sa.renderBackgroundFlat(f.aGpuNum);
    const TGeometryAnimationAlpha& q = *alphaQuad(sa);
    // R is one and a half times the half diagonal, so sector outlines end well outside the quad's
    // corners.
    const double R = 1.5 * std::hypot(q.mMinX - q.mCenterX, q.mMinY - q.mCenterY);
    const double px = 2 * (q.mMaxX - q.mMinX) / sa.mScreenWidth;
    const double w = param(f, 2) * 360 / n;
    const Single p = Single(f.p);
    depth(false);
    // GL_MODULATE lets the vertex alpha set in radarEdges reach the blending stage; with
    // GL_REPLACE an RGBA texture would override it and the soft edges would turn hard.
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < n; ++k) {
        // The end of sector k and the start of sector k + 1 come from the same expression, so
        // neighbours meet at an identical angle.
        const Single a0 = Single(k * d * 360.0 / n), a1 = Single((k + 1) * d * 360.0 / n);
        const Single am = a0 + (a1 - a0) * p;
        // Nothing is swept at p = 0; skipping here also keeps the start-line feather from showing
        // early.
        if (d > 0 ? am <= a0 : am >= a0) continue;
        Single cur = am;
        // At p = 1 the sweep line lies on a1: the sector is full then.
        const bool full = d > 0 ? cur >= a1 : cur <= a1;
        if (full) cur = a1;
        // The soft edge is half the swept angle, limited by w; the factor d makes it positive in
        // both directions. With n = 4, p = 0.5 and a third parameter of 0.1, half of 45 degrees is
        // 22.5, and w = 0.1 * 90 cuts it to 9.
        double s = d * p * (a1 - a0) / 2;
        s = std::min(s, w);
        // The outer side of the soft edge is a straight chord. At 85 degrees it passes the centre
        // at R * cos(42.5) = 1.5 * 0.74 = 1.11 half diagonals, still outside the corners; from
        // about 96 degrees on it would cut into the quad.
        s = std::min(s, 85.0);
        sa.mFirstRenderTexture.bind();
        alphaQuad(sa)->renderAngle(f.aGpuNum, a0, cur + 0.001f);
        radarEdges(sa, q, a0, cur, s, d, R, px, full);
    }
    // The last vertex leaves its alpha as the current colour, which can be 0, so later modulated
    // drawing needs this reset.
    glColor4f(1, 1, 1, 1);
    depth(true);
}

void DrawPartitionSwap(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::Cleared);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::Cleared);
    }
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    const int axis = int(std::trunc(param(f, 0))), order = int(std::trunc(param(f, 1)));
    const Single sixth = Single(1.0 / 6);
    // The two halves change from the first to the second texture at different moments: with order
    // 0 the upper one at p = 1/6 and the other at 5/6, with order 1 the reverse.
    const Single split = order == 1 ? 1 - sixth : sixth;
    sa.renderBackgroundFlat(f.aGpuNum);
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    // The shift is 0 at both ends and 1 at p = 0.5, where each half has moved by half the quad and
    // the two have exchanged places. At p = 1/6 it is 0.5, so both have moved a quarter and
    // coincide.
    const double p = f.p, shift = std::sin(M_PI * p);
    const double dx = axis == 0 ? (q->mMaxX - q->mMinX) / 2 * shift : 0;
    const double dy = axis == 1 ? (q->mMaxY - q->mMinY) / 2 * shift : 0;
    depth(false);
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    for (int i : {1, 0}) {
        // Depth testing is off, so the later pass (i = 0) lies on top. The roles flip at p = 0.5,
        // when the halves lie side by side without overlap and the change of order does not show.
        const bool upper = (p < 0.5 && i == order) || (p >= 0.5 && i == (order + 1) % 2);
        if (!upper && !f.outgoing) continue;
        glPushMatrix();
        glTranslated(upper ? -dx : dx, upper ? -dy : dy, 0);
        const bool first = upper ? p < split : p < 1 - split;
        (first ? sa.mFirstRenderTexture : sa.mSecondRenderTexture).bind();
        if (upper)
            q->renderSize(f.aGpuNum, axis == 0 ? 0.5f : 0, axis == 0 ? 0 : 0.5f, 1, 1, 1, 1);
        else
            q->renderSize(f.aGpuNum, 0, 0, axis == 0 ? 0.5f : 1, axis == 0 ? 1 : 0.5f, 1, 1);
        glPopMatrix();
    }
    depth(true);
}

void DrawPartitionSlide(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::Cleared);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::Cleared);
    }
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    const int m = int(std::trunc(param(f, 0)));
    sa.renderBackgroundFlat(f.aGpuNum);
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    const double W = q->mMaxX - q->mMinX, H = q->mMaxY - q->mMinY;
    // q5 is zero or negative and cuts the incoming pieces at the centre line in directions 0 and
    // 1. At p = 0.75 it is -0.25: piece B takes 0.25 to 0.75, moves by 0.25 and covers 0.5 to 1.
    const Single p = Single(f.p), q5 = p > 0.5f ? 0.5f - p : 0;
    // tx and ty are a shift in world units; x0 to y1 are the part of the quad to draw, as
    // fractions. For direction 0 at p = 0.25, A takes 0.75 to 1 and lands on 0.5 to 0.75, B lands
    // on 0.75 to 1, and C and D mirror them, so the quad is covered without overlap.
    struct TPiece {
        double tx, ty;
        Single x0, y0, x1, y1;
    };
    // Pieces A (outgoing), B (incoming), C (outgoing), D (incoming) per direction.
    const TPiece pieces[4][4] = {
        {{-W * p, 0, 0.5f + p, 0, 1, 1},
         {W * (1 - p), 0, -q5, 0, p, 1},
         {W * p, 0, 0, 0, 0.5f - p, 1},
         {-W * (1 - p), 0, 1 - p, 0, 1 + q5, 1}},
        {{0, -H * p, 0, 0.5f + p, 1, 1},
         {0, H * (1 - p), 0, -q5, 1, p},
         {0, H * p, 0, 0, 1, 0.5f - p},
         {0, -H * (1 - p), 0, 1 - p, 1, 1 + q5}},
        {{W * p, 0, 0.5f - p, 0, 1, 1},
         {-W * (1 - p), 0, 1.5f - p, 0, 1, 1},
         {-W * p, 0, 0, 0, 0.5f + p, 1},
         {W * (1 - p), 0, 0, 0, p - 0.5f, 1}},
        {{0, H * p, 0, 0.5f - p, 1, 1},
         {0, -H * (1 - p), 0, 1.5f - p, 1, 1},
         {0, -H * p, 0, 0, 1, 0.5f + p},
         {0, H * (1 - p), 0, 0, 1, p - 0.5f}},
    };
    depth(false);
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    // The table order matters in directions 2 and 3: at p = 0.75 piece A starts at fraction -0.25,
    // and piece B, drawn after it, covers exactly that excess from 0.5 to 0.75.
    for (int k = 0; k < 4; ++k) {
        const bool outgoingPiece = k % 2 == 0;
        if (!(outgoingPiece ? f.outgoing : f.incoming)) continue;
        glPushMatrix();
        (outgoingPiece ? sa.mFirstRenderTexture : sa.mSecondRenderTexture).bind();
        // A direction outside 0 to 3 draws no piece and leaves just the background.
        if (m >= 0 && m <= 3) {
            const TPiece& c = pieces[m][k];
            glTranslated(c.tx, c.ty, 0);
            q->renderSize(f.aGpuNum, c.x0, c.y0, c.x1, c.y1, 1, 1);
        }
        glPopMatrix();
    }
    depth(true);
}

void DrawHalfTurn(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::FlatUnder);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::FlatUnder);
    }
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    const Single d = Single(param(f, 0));
    const bool vertical = std::trunc(param(f, 1)) == 0;
    const bool swap = std::trunc(param(f, 2)) == 1;
    sa.renderBackgroundFlat(f.aGpuNum);
    // Swapping runs p backwards and exchanges the textures as well, so the start still shows the
    // outgoing slide while the half turns the other way.
    const double p = swap ? 1 - f.p : f.p;
    TTexture& A = swap ? sa.mSecondRenderTexture : sa.mFirstRenderTexture;
    TTexture& B = swap ? sa.mFirstRenderTexture : sa.mSecondRenderTexture;
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    // The turning half lies nearer the viewer than the still halves all the
    // way round: drawn last without the depth test, it needs no depth
    // precision at its first and last thousandth of a degree.
    depth(false);
    bindUnit0(A, GL_MODULATE);
    // The seam between the still halves drifts from 0.508 at p = 0 to 0.492 at p = 1; A fills the
    // part before it and B the part after it.
    const Single b = Single(0.5 + 0.016 * (0.5 - p));
    if (vertical)
        q->renderSize(f.aGpuNum, 0, 0, b, 1, 1, 1);
    else
        q->renderSize(f.aGpuNum, 0, 0, 1, b, 1, 1);
    B.bind();
    if (vertical)
        q->renderSize(f.aGpuNum, b, 0, 1, 1, 1, 1);
    else
        q->renderSize(f.aGpuNum, 0, b, 1, 1, 1, 1);
    const Single b2 = Single(0.5 + 0.008 * p * (0.5 - p));
    const double ax = vertical ? 0 : -1, ay = vertical ? 1 : 0;
    glPushMatrix();
    // A's far half turns to 90 degrees, then B's near half takes over at about 270. Both stand in
    // the same plane there, so the exchange happens edge on.
    if (p <= 0.5) {
        A.bind();
        // The rotation is about an axis through the world origin, with no shift to the quad's
        // centre as in radarEdges, so the fold matches the seam for a quad centred on the origin.
        glRotated(180 * p + 0.001, ax, ay, 0);
        // The shade falls from 1 at p = 0 to d at p = 0.5, and the other branch brings it back to
        // 1. With d = 0.4 and p = 0.25 it is 0.4 + 0.6 * 0.707 = 0.82.
        const Single shade = Single(d + (1 - d) * std::cos(M_PI * p));
        if (vertical)
            q->renderSize(f.aGpuNum, b2, 0, 1, 1, shade, 1);
        else
            q->renderSize(f.aGpuNum, 0, b2, 1, 1, shade, 1);
    } else {
        B.bind();
        glRotated(vertical ? 180 + 179.999 * p : 179.999 + 179.999 * p, ax, ay, 0);
        const Single shade = Single(d - (1 - d) * std::cos(M_PI * p));
        if (vertical)
            q->renderSize(f.aGpuNum, 0, 0, b2, 1, shade, 1);
        else
            q->renderSize(f.aGpuNum, 0, 0, 1, b2, shade, 1);
    }
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
    depth(true);
}

void DrawDirectionalBlur(TSlidesAnimation& sa, TTransitionFrame& f) {
    // The pointer is taken before buildAlphaQuad runs and used after it, so that call has to
    // refill the same object.
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    const GLfloat p2 = GLfloat(f.p * f.p);
    // The shader's resolution divides by the screen width.
    if (sa.mScreenWidth <= 0 || sa.mScreenHeight <= 0) return;
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::FlatUnder);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::FlatUnder);
        // The quad is needed already here, because it draws the mix into the third texture.
        if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
        // The third texture: second x p^2 + first x (1 - p^2).
        sa.mFBO.beforeRenderToTexture(&sa.mThirdRenderTexture, sa.mScreenWidth, sa.mScreenHeight, true);
        depth(false);
        // GL_REPLACE passes the first texture on unchanged as GL_PREVIOUS for unit 1. At p = 0.5
        // the mix holds a quarter of the second texture.
        bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        sa.mSecondRenderTexture.bind();
        combine(GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT, GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS,
                GL_CONSTANT);
        const GLfloat constant[4] = {p2, p2, p2, p2};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        q->render(f.aGpuNum);
        // Unit 1 must be off before the strips are drawn, or the mix would be applied to them
        // again.
        unitOff(GL_TEXTURE1);
        depth(true);
        sa.mFBO.afterRenderToTexture(&sa.mThirdRenderTexture);
    }
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    TTextureContainerGroup* group = TextureGroupOf(f.aGpuNum);
    // Without the shader the strips still show the cross-fade, unblurred.
    TShader* shader =
        group && group->GetGaussianBlurShader().m_shader_program ? &group->GetGaussianBlurShader() : nullptr;
    const double angle = param(f, 0), radius = param(f, 1);
    // The blur direction turns round halfway: an angle of 0 gives dir (-1, 0) before p = 0.5 and
    // (1, 0) from then on.
    const double a = (f.p < 0.5 ? angle : angle + 180) * M_PI / 180;
    depth(false);
    bindUnit0(sa.mThirdRenderTexture, GL_MODULATE);
    if (shader) {
        shader->Bind();
        shader->setUniformi("u_texture", 0);
        shader->setUniformf("dir", float(-std::cos(a)), float(std::sin(a)));
        // The second value follows the screen's proportions: 1920 by 1080 gives 1024 * 1080 / 1920
        // = 576.
        shader->setUniformf("resolution", 1024.f, float(1024.0 * sa.mScreenHeight / sa.mScreenWidth));
    }
    for (int i = 0; i < 100; ++i) {
        // Strip i starts i/200 late and is stretched so that all strips reach t = 1 together at p
        // = 1. At p = 0.5 strip 50 has t = 0.25 / 0.75 = 0.33. The divisor stays at 0.505 or more.
        double t = std::max(0.0, f.p - i / 200.0);
        t /= 1 - i / 200.0;
        // The radius is a parabola over t: 0 at both ends and the full value at t = 0.5, so each
        // strip begins and ends sharp.
        if (shader) shader->setUniformf("radius", float(radius * (1 - 4 * (t - 0.5) * (t - 0.5))));
        // The strips divide a 4 by 4 square centred on the origin and turned by the angle.
        // Neighbours compute their common edge from the same expression, so no gap opens between
        // them.
        const auto corner = [&](double x, double y) {
            const TVector2 moved{Single(x - 2), Single(y - 2)};
            return Vec2RotateDeg(moved, Single(angle));
        };
        q->renderVertices(f.aGpuNum, corner(i / 25.0, 0), corner((i + 1) / 25.0, 0),
                          corner((i + 1) / 25.0, 4), corner(i / 25.0, 4), 1, 1);
    }
    if (shader) shader->Unbind();
    depth(true);
}
