// Families that move or deform whole sheets of the slides: the book's pages,
// the squeezed segments, and the meshes of the wipes, the blur, the waves
// and the turn.
#include "TransitionFamilies.h"

#include "AnimatableSlide.h"
#include "FamilyGL.h"
#include "GeometryAnimationSheets.h"

#include <cmath>

using namespace families;

namespace {

// The parameters are read from CurrentSlide, not f.outgoing, because f.outgoing is null in the
// second half of a background variant while the counts and directions are still needed.
double sheetParam(const TTransitionFrame& f, int i) {
    return f.CurrentSlide->GetAnimationParam(i);
}

// Scale by s along y about the horizontal line at `anchor`.
void scaleAboutY(double anchor, double s) {
    // GL applies the last of these calls to a vertex first: the anchor line moves to y = 0, the
    // scale acts there, and the line moves back. With anchor 10 and s 0.5, y = 20 becomes 15 and y
    // = 10 stays put.
    glTranslated(0, anchor, 0);
    glScaled(1, s, 1);
    glTranslated(0, -anchor, 0);
}

} // namespace

// Draws each slide as a stack of pages hinged on the line y = mMaxY and adds the pages up. The
// outgoing pages share the weight s1Back and the incoming ones s1; the ease curve is symmetric, so
// the two sum to 1 and the picture keeps its brightness. At p = 0 the outgoing pages lie flat on
// each other and add up to the whole slide; at p = 1 the incoming ones do.
void DrawBook(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int nOut = f.outgoing ? std::max(1, countOf(sheetParam(f, 1), 1)) : 1;
    const int nIn = f.incoming ? std::max(1, countOf(sheetParam(f, 2), 1)) : 1;
    const int sign = sheetParam(f, 0) != 0 ? -1 : 1;
    const int firstIn = sign > 0 ? 0 : nOut, firstOut = sign > 0 ? nIn : 0;
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::BackgroundInstead);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::BackgroundInstead);
    }
    if (sa.mJustRenderToTexture == 1) return;
    // The quad has to be built before the loop, which takes the hinge line from its mMaxY.
    buildAlphaQuad(sa);
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    const double s1 = steepEaseCurve(f.p), s1Back = steepEaseCurve(1 - f.p);
    // The pages add up: none may hide another through the depth buffer.
    depth(false);
    // Unit 1 may still be enabled from an earlier draw, and its texture would then mix into every
    // page.
    glext::glActiveTextureARB(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glext::glActiveTextureARB(GL_TEXTURE0);
    for (int i = 0; i < nIn + nOut; ++i) {
        const bool outgoingPage = i >= firstOut && i < firstOut + nOut;
        glPushMatrix();
        glTranslated(sa.mCenterX, q->mMaxY, q->mCenterZ);
        double b = 0;
        if (outgoingPage) {
            // j falls from nOut - 1 to 0, so the pages open like a fan: with nOut = 3 they reach
            // 210, 150 and 90 degrees when s1 is 1. A missing outgoing slide leaves its page flat.
            const int j = firstOut + nOut - 1 - i;
            if (f.outgoing) glRotated(s1 * (180.0 / nOut * j + 90) * sign, 1, 0, 0);
            b = s1Back / nOut;
        } else {
            const int k = i - firstIn;
            // The factor runs from -1 to 0: the incoming pages start fanned out to the other side
            // and all end at angle 0, where they coincide.
            if (f.incoming) glRotated((s1 - 1) * (180.0 / nIn * k + 90) * sign, 1, 0, 0);
            b = s1 / nIn;
        }
        q->mDestAlphaFactor = GL_ONE;
        glTranslated(-sa.mCenterX, -q->mMaxY, -q->mCenterZ);
        // The push keeps the environment colour, the combiner and the texture binding of this page
        // from reaching the next one.
        glPushAttrib(GL_TEXTURE_BIT);
        glEnable(GL_TEXTURE_2D);
        const GLfloat colour[4] = {GLfloat(b), GLfloat(b), GLfloat(b), GLfloat(b)};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        combine(GL_REPLACE, GL_TEXTURE, GL_TEXTURE, GL_TEXTURE, GL_MODULATE, GL_TEXTURE, GL_CONSTANT,
                GL_CONSTANT);
        (outgoingPage ? sa.mFirstRenderTexture : sa.mSecondRenderTexture).bind();
        q->render(f.aGpuNum);
        glPopAttrib();
        q->mDestAlphaFactor = GL_ONE_MINUS_SRC_ALPHA;
        glPopMatrix();
    }
    depth(true);
    if (sa.mBackgroundUse) {
        // The background's share is 0 at both ends and peaks at 0.5 halfway; p = 0.25 gives 0.25.
        // The blend then gives background x c + pages x (1 - c), so the run still starts and ends
        // on clean slides.
        const GLfloat c = GLfloat((1 - std::fabs(2 * (f.p - 0.5))) * 0.5);
        glext::glBlendColor(c, c, c, c);
        glBlendFunc(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR);
        sa.renderBackgroundFlat(f.aGpuNum);
        // Ordinary alpha blending has to come back, since the constant-colour factors would tint
        // whatever is drawn next.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Squeezes the outgoing slide against one edge while the incoming one grows from the opposite
// edge, strip by strip. Mode 0 moves even strips against the direction of the rest, mode 1 runs
// the strips from the first to the last, and mode 2 from the last to the first. Depth is off, so
// later draws cover earlier ones.
void DrawSegments(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int N = countOf(sheetParam(f, 0), 0);
    const double mode = std::trunc(sheetParam(f, 1)), P3 = sheetParam(f, 3);
    const bool down = sheetParam(f, 2) == 0;
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::BackgroundInstead);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::BackgroundInstead);
    }
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    TGeometryAnimationAlpha* q = alphaQuad(sa);
    const double top = q->mMinY, bottom = q->mMaxY, p = f.p;
    depth(false);
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    if (mode != 0) {
        q->render(f.aGpuNum);
    } else {
        glPushMatrix();
        // softEaseCurve(1 - p) and softEaseCurve(p) add up to 1, so the two sheets meet without a
        // gap: at heights 0.3 and 0.7 they fill the box exactly.
        scaleAboutY(down ? bottom : top, softEaseCurve(1 - p));
        sa.mFirstRenderTexture.bind();
        q->render(f.aGpuNum);
        glPopMatrix();
        glPushMatrix();
        scaleAboutY(down ? top : bottom, softEaseCurve(p));
        sa.mSecondRenderTexture.bind();
        q->render(f.aGpuNum);
        glPopMatrix();
    }
    Single last = 1.0f, lastEnd = 0;
    for (int i = 0; i < N; ++i) {
        const Single u0 = Single(double(i) / N), u1 = Single((i + 1.0) / N);
        double s = 1, e = 1;
        if (mode == 0 && i % 2 == 0) {
            // An even strip is active for the whole run, 0 to 1. Odd strips keep s = e = 1 and
            // show the full-width sheets drawn above.
            s = 0;
        } else if (mode == 1) {
            // P3 sets the overlap of the strips. With N = 4, strip 2 runs from 0.5 to 0.75 when P3
            // is 0, and from 0.25 to 0.75 when P3 is 0.5.
            s = (1 - P3) * i / N;
            e = (i + 1.0) / N;
        } else if (mode == 2) {
            s = (1 - P3) * (N - i - 1.0) / N;
            e = double(N - i) / N;
        }
        // The test also guarantees e > s, so the division below cannot be by zero.
        if (s <= p && p < e) {
            const double t = (p - s) / (e - s);
            glPushMatrix();
            scaleAboutY(down ? top : bottom, softEaseCurve(1 - t));
            sa.mFirstRenderTexture.bind();
            q->renderSize(f.aGpuNum, u0, 0, u1, 1, 1, 1);
            glPopMatrix();
            glPushMatrix();
            scaleAboutY(down ? bottom : top, softEaseCurve(t));
            sa.mSecondRenderTexture.bind();
            q->renderSize(f.aGpuNum, u0, 0, u1, 1, 1, 1);
            glPopMatrix();
        }
        // Finished strips form one block: in mode 1 it reaches from 0 to lastEnd, in mode 2 from
        // last to 1. The value 1 in `last` means none finished yet, so the first hit sets it. In
        // mode 2 with N = 4 and p = 0.5, strips 2 and 3 are done and last is 0.5.
        if (p >= e) {
            lastEnd = u1;
            if (std::fabs(last - 1) < 0.001f) last = u0;
        }
    }
    sa.mSecondRenderTexture.bind();
    if (mode == 1) q->renderSize(f.aGpuNum, 0, 0, lastEnd, 1, 1, 1);
    if (mode == 2) q->renderSize(f.aGpuNum, last, 0, 1, 1, 1, 1);
    depth(true);
}

void DrawGeometryWipe(TSlidesAnimation& sa, TTransitionFrame& f) {
    switch (f.kind) {
    case saCircle2:
        // Its circle closes: it carries the outgoing slide away to the centre
        // over the incoming one (the incoming slide in a closing disc would
        // start the run on the incoming slide and end it on the outgoing).
        sa.renderGeometryTransitionOver(f);
        break;
    case saJaluseVert:
    case saJaluseHor: {
        // The blinds vanish as their progress grows and close into a whole
        // picture as it falls: run them backwards so that the incoming slide
        // closes in over the outgoing one.
        const double p = f.p;
        f.p = 1 - p;
        sa.renderGeometryTransition(f);
        // f belongs to the caller, so its progress is put back after the backward run.
        f.p = p;
        break;
    }
    default:
        sa.renderGeometryTransition(f);
    }
}

void DrawTurn(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::Cleared);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::Cleared);
    }
    if (sa.mJustRenderToTexture == 1) return;
    sa.refreshMeshParams(f);
    depth(false);
    // The cast is unchecked: entry f.index has to be a turn mesh. Its parameters are refreshed
    // first so that updateGeometry works on the current ones.
    auto* mesh = static_cast<TGeometryAnimationTurn*>(sa.mAnimations.GetItems(f.index));
    mesh->updateGeometry(f.aGpuNum, f.p, sa.mBox, sa.tw(), sa.th());
    // This call switches the depth test and depth writes back on as it ends, so both sheets below
    // are drawn with depth in force.
    sa.renderBackgroundFlat(f.aGpuNum);
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    mesh->renderTurn(f.aGpuNum, 0);
    sa.mSecondRenderTexture.bind();
    mesh->renderTurn(f.aGpuNum, 1);
}

void DrawWave(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::FlatInstead);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::FlatInstead);
    }
    if (sa.mJustRenderToTexture == 1) return;
    sa.refreshMeshParams(f);
    depth(false);
    bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    sa.mSecondRenderTexture.bind();
    // outgoing x a + incoming x (1 - a), a being the wave's vertex alpha.
    combine(GL_INTERPOLATE, GL_PREVIOUS, GL_TEXTURE, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE,
            GL_TEXTURE);
    // Unit 0 becomes current again before the mesh is drawn; unit 1 is switched off afterwards so
    // that later single-texture draws are not blended with the incoming slide.
    glext::glActiveTextureARB(GL_TEXTURE0);
    sa.updateAndDrawMesh(f, f.index);
    unitOff(GL_TEXTURE1);
    depth(true);
}

// Blurs by drawing one slide into a small corner of the texture and stretching that over the box.
// The outgoing slide shrinks until p = 0.5, then the incoming one grows. In compose-only mode w
// and h are computed again from p, so p must match the pass that filled the texture.
void DrawBlur(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p;
    // The scale falls from 1 at p = 0 to 0.1 at p = 0.5 and climbs back to 1 at p = 1; both
    // branches give 0.1 in the middle, so the switch does not jump. At p = 0.125 it is 0.55.
    const double scale =
        p < 0.5 ? (std::sqrt(0.5) - 0.9 * std::sqrt(p)) / std::sqrt(0.5) : (p * p - 0.25) * 0.9 / 0.75 + 0.1;
    const double q = p < 0.5 ? p : 1 - p;
    const int w = std::max(1, int(std::trunc(scale * sa.mScreenWidth)));
    const int h = std::max(1, int(std::trunc(scale * sa.mScreenHeight)));
    if (sa.mJustRenderToTexture != 2) {
        sa.mFBO.beforeRenderToTexture(&sa.mFirstRenderTexture, w, h, true);
        if (p < 0.5 && f.outgoing) sa.outgoingDraw(f);
        if (p >= 0.5 && f.incoming) sa.incomingDraw(f);
        sa.mFBO.afterRenderToTexture(&sa.mFirstRenderTexture);
    }
    if (sa.mJustRenderToTexture == 1) return;
    // The mesh samples by the power-of-two size: nothing to sample without one.
    if (sa.mScreenWidth2 <= 0 || sa.mScreenHeight2 <= 0) return;
    bindUnit0(sa.mFirstRenderTexture, GL_MODULATE);
    auto* mesh = static_cast<TGeometryAnimationBlur*>(sa.mAnimations.GetItems(14));
    // The sampled area is inset by 2q texels on each side, hence w - 4q: nothing at either end of
    // the run, one texel halfway.
    mesh->mBeginTw = Single(2 * q / sa.mScreenWidth2);
    mesh->mBeginTh = Single(2 * q / sa.mScreenHeight2);
    const Single w2 = Single(w - 4 * q), h2 = Single(h - 4 * q);
    mesh->updateGeometry(f.aGpuNum, p, sa.mBox, w2 / sa.mScreenWidth2, h2 / sa.mScreenHeight2);
    mesh->render(f.aGpuNum);
}
