// Families that draw both slides straight into the frame under a model-view
// transform: squeeze, slide, 3-D flip, drum and 3-D move in four directions,
// and the transition slide. They use no render texture and no mesh, and draw
// the same in every render mode. Transforms are applied in the order written,
// so the last one acts first on the slide.
#include "TransitionFamilies.h"

#include "AnimatableSlide.h"
#include "GLExtensions.h"
#include "SlideAnimation.h"

#include <cmath>

namespace {

enum class TSide { Out, In };

// One slide under a transform pushed on the model-view stack.
template <typename Transform>
void drawTransformed(TSlidesAnimation& sa, TTransitionFrame& f, TSide side, Transform&& transform) {
    TAnimatableSlide* slide = side == TSide::Out ? f.outgoing : f.incoming;
    if (!slide) return;
    glPushMatrix();
    transform();
    if (side == TSide::Out)
        sa.outgoingDraw(f);
    else
        sa.incomingDraw(f);
    glPopMatrix();
}

// The drum and the 3-D move draw the slide nearer the back first.
template <typename Out, typename In>
void drawBackToFront(TSlidesAnimation& sa, TTransitionFrame& f, Out&& out, In&& in) {
    if (f.p < 0.5) {
        drawTransformed(sa, f, TSide::In, in);
        drawTransformed(sa, f, TSide::Out, out);
    } else {
        drawTransformed(sa, f, TSide::Out, out);
        drawTransformed(sa, f, TSide::In, in);
    }
}

} // namespace

void DrawSqueeze(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p;
    // Anchor (on x or y) and scale of each slide.
    const auto squeeze = [](double x, double y, double sx, double sy) {
        return [=] {
            glTranslated(x, y, 0);
            glScaled(sx, sy, 1);
            glTranslated(-x, -y, 0);
        };
    };
    switch (f.kind) {
    case saVitesnenieLeft:
        drawTransformed(sa, f, TSide::Out, squeeze(sa.mMinX, 0, 1 - p, 1));
        drawTransformed(sa, f, TSide::In, squeeze(sa.mMaxX, 0, p, 1));
        break;
    case saVitesnenieRight:
        drawTransformed(sa, f, TSide::Out, squeeze(sa.mMaxX, 0, 1 - p, 1));
        drawTransformed(sa, f, TSide::In, squeeze(sa.mMinX, 0, p, 1));
        break;
    case saVitesnenieUp:
        drawTransformed(sa, f, TSide::Out, squeeze(0, sa.mMinY, 1, 1 - p));
        drawTransformed(sa, f, TSide::In, squeeze(0, sa.mMaxY, 1, p));
        break;
    default: // saVitesnenieDown
        drawTransformed(sa, f, TSide::Out, squeeze(0, sa.mMaxY, 1, 1 - p));
        drawTransformed(sa, f, TSide::In, squeeze(0, sa.mMinY, 1, p));
        break;
    }
}

void DrawSlide(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p, W = sa.mMaxX - sa.mMinX, H = sa.mMaxY - sa.mMinY;
    // Direction of travel: the outgoing slide moves by d p, the incoming one
    // arrives from -d (1 - p).
    double dx = 0, dy = 0;
    switch (f.kind) {
    case saSdvigLeft:
        dx = -W;
        break;
    case saSdvigRight:
        dx = W;
        break;
    case saSdvigUp:
        dy = -H;
        break;
    default:
        dy = H;
        break; // saSdvigDown
    }
    drawTransformed(sa, f, TSide::Out, [&] { glTranslated(dx * p, dy * p, 0); });
    drawTransformed(sa, f, TSide::In, [&] { glTranslated(-dx * (1 - p), -dy * (1 - p), 0); });
}

void DrawFlip3D(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p;
    const bool vertical = f.kind == sa3DOborotDown || f.kind == sa3DOborotUp;
    const double E = vertical ? sa.mMaxY - sa.mMinY : sa.mMaxX - sa.mMinX;
    // Sign of the outgoing angle; the incoming angle has the other sign.
    const double s = (f.kind == sa3DOborotDown || f.kind == sa3DOborotLeft) ? 1 : -1;
    const double ax = vertical ? 1 : 0, ay = vertical ? 0 : 1;
    const auto turn = [&](double depth, double angle) {
        return [=, &sa] {
            glTranslated(sa.mCenterX, sa.mCenterY, sa.mCenterZ + depth);
            glRotated(angle, ax, ay, 0);
            glTranslated(-sa.mCenterX, -sa.mCenterY, -sa.mCenterZ);
        };
    };
    if (p < 0.5)
        drawTransformed(sa, f, TSide::Out, turn(E * p, s * 180 * p));
    else
        drawTransformed(sa, f, TSide::In, turn(E * (1 - p), -s * 180 * (1 - p)));
}

void DrawDrum(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p, A = sa.m3DBarabanAngle;
    const bool vertical = f.kind == sa3DBarabanUp || f.kind == sa3DBarabanDown;
    double r = 0, d = 0;
    if (vertical) {
        r = d = sa.m3DBarabanRadiusY;
    } else {
        const double R = sa.m3DBarabanRadius, RZ = sa.m3DBarabanRadiusZ;
        r = R;
        d = p < 0.5 ? R + 2 * p * RZ : R + RZ - 2 * (p - 0.5) * RZ;
    }
    const double ax = vertical ? 1 : 0, ay = vertical ? 0 : 1;
    const bool forward = f.kind == sa3DBarabanLeft || f.kind == sa3DBarabanDown;
    const double outAngle = forward ? A * p : -A * p;
    const double inAngle = forward ? A * p - A : A - A * p;
    const auto face = [&](double angle) {
        return [=, &sa] {
            glTranslated(sa.mCenterX, sa.mCenterY, sa.mCenterZ + d);
            glRotated(angle, ax, ay, 0);
            glTranslated(-sa.mCenterX, -sa.mCenterY, -sa.mCenterZ - r);
        };
    };
    drawBackToFront(sa, f, face(outAngle), face(inAngle));
}

void DrawMove3D(TSlidesAnimation& sa, TTransitionFrame& f) {
    const double p = f.p;
    const bool vertical = f.kind == sa3DMoveUp || f.kind == sa3DMoveDown;
    const double R = vertical ? sa.m3DMoveRadiusY : sa.m3DMoveRadius;
    const bool forward = f.kind == sa3DMoveRight || f.kind == sa3DMoveDown;
    const double outTheta = forward ? M_PI * p : -M_PI * p;
    const double inTheta = forward ? M_PI * p - M_PI : M_PI - M_PI * p;
    const auto travel = [&](double theta) {
        return [=] {
            const double along = R * std::sin(theta), back = R * (1 - std::cos(theta));
            glTranslated(vertical ? 0 : along, vertical ? along : 0, back);
        };
    };
    drawBackToFront(sa, f, travel(outTheta), travel(inTheta));
}

void DrawTransitionSlide(TSlidesAnimation& sa, TTransitionFrame& f) {
    if (!f.outgoing) {
        sa.renderBackgroundFlat(f.aGpuNum);
        return;
    }
    f.outgoing->renderTransitionSlide(sa.outgoingPass(f, f.outgoing));
}
