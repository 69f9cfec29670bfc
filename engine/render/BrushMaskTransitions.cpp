// The brush family, painting the incoming slide over the outgoing one stroke
// by stroke, and the mask families, revealing it through a grey-level
// picture or clip.
#include "TransitionFamilies.h"

#include "AnimatableSlide.h"
#include "FamilyGL.h"
#include "ID.h"
#include "MyTimer.h"
#include "TextureContainerGroup.h"

#include <cmath>
#include <vector>

using namespace families;

namespace {

// Grid sizes beyond this would only make the strokes finer than a pixel while
// costing 8 N^2 quads a frame.
constexpr int kMaxBrushGrid = 100;

TTextureContainerGroup* cacheOf(int32_t gpu) {
    return gpu >= 0 && gpu < 2 ? TextureContainerGroups[size_t(gpu)] : nullptr;
}

// A stage's fade over window [s, e]; a window of no length is a step taken
// once p has passed its start.
Single windowAlpha(double p, double s, double e) {
    if (e == s) return p > s ? 1.f : 0.f;
    return Single(std::clamp((p - s) / (e - s), 0.0, 1.0));
}

// A grid corner (unit-square coordinates, before placement) on the screen's
// unit square, turned by angle degrees.
TVector2 placeBrushCorner(double x, double y, Single A, Single angle) {
    const double r2 = std::sqrt(2.0);
    if (A >= 1)
        y *= A;
    else
        x /= A;
    x *= r2;
    y *= r2;
    if (A < 1) {
        x -= r2 * 0.5 / A;
        y -= r2 * 0.5;
    } else {
        x -= r2 * 0.5;
        y -= r2 * 0.5 * A;
    }
    const TVector2 turned = Vec2RotateDeg({Single(x), Single(y)}, angle);
    return {turned.x + 0.5f, turned.y + 0.5f};
}

// One corner of a stroke quad as the full-screen quad emits it: position,
// colour, brush coordinates (unit 0) and screen coordinates (units 1, 2).
struct TStrokeVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
    float su, sv;
};

void addStrokeCorner(std::vector<TStrokeVertex>& out, const TGeometryAnimationAlpha& q, TVector2 p, TVector2 uv,
                     Single alpha) {
    out.push_back({float(q.mMinX + p.x * (q.mMaxX - q.mMinX)), float(q.mMinY + p.y * (q.mMaxY - q.mMinY)),
                   float(q.mCenterZ), 1, 1, 1, alpha, uv.x, uv.y, float(q.mTw * p.x), float((1 - p.y) * q.mTh)});
}

// The stroke quads go to the GPU as one array in the order the cells and
// stages are painted: blending makes the order matter, and 8 N^2 separate
// immediate-mode quads cost a draw each.
void drawStrokes(const std::vector<TStrokeVertex>& strokes) {
    if (strokes.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glext::glBindBufferARB(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const GLsizei stride = sizeof(TStrokeVertex);
    glVertexPointer(3, GL_FLOAT, stride, &strokes[0].x);
    glColorPointer(4, GL_FLOAT, stride, &strokes[0].r);
    const float* coords[3] = {&strokes[0].u, &strokes[0].su, &strokes[0].su};
    for (int unit = 0; unit < 3; ++unit) {
        glext::glClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, coords[unit]);
    }
    glext::glClientActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_QUADS, 0, GLsizei(strokes.size()));
    glPopClientAttrib();
}

void paintBrushGrid(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int N = std::min(countOf(f.CurrentSlide->GetAnimationParam(0), 0), kMaxBrushGrid);
    if (N < 1) return;
    const double S = double(N) * N, p = f.p;
    const Single A = Single(sa.mScreenWidth) / Single(sa.mScreenHeight);
    const Single angle = Single(f.CurrentSlide->GetAnimationParam(2));
    const TGeometryAnimationAlpha& q = *alphaQuad(sa);
    std::vector<TStrokeVertex> strokes;
    strokes.reserve(size_t(N) * N * 32);
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            const int j = r % 2 == 0 ? c : N - 1 - c;
            const double a0 = ((N - 1.0) * r + j + 1) / S, a1 = ((N - 1.0) * (r + 1) + j + 1) / S;
            if (p < a0) continue;
            const double b0 = a0 + 1 / S, b1 = a1 + 1 / S;
            const TVector2 V0 = placeBrushCorner(double(r) / N, double(c) / N, A, angle);
            const TVector2 V1 = placeBrushCorner((r + 1.5) / N, double(c) / N, A, angle);
            const TVector2 V2 = placeBrushCorner((r + 1.5) / N, (c + 1.0) / N, A, angle);
            const TVector2 V3 = placeBrushCorner(double(r) / N, (c + 1.0) / N, A, angle);
            const Single u0 = Single(double(c) / N), u1 = Single((c + 1.0) / N);
            for (int k = 0; k < 8; ++k) {
                const double P3 = f.CurrentSlide->GetAnimationParam(3);
                const double sA = a0 + (a1 - a0) * k / 8, eA = a0 + (a1 - a0) * (P3 + k) / 8;
                const double sB = b0 + (b1 - b0) * k / 8, eB = b0 + (b1 - b0) * (P3 + k) / 8;
                const Single vk0 = Single(0.01 + 0.99 * k / 8), vk1 = Single(0.01 + 0.99 * (k + 1) / 8);
                const Single alphaA = windowAlpha(p, sA, eA), alphaB = windowAlpha(p, sB, eB);
                const Single front = r % 2 == 0 ? alphaA : alphaB, back = r % 2 == 0 ? alphaB : alphaA;
                addStrokeCorner(strokes, q, V0, {u0, vk1}, front);
                addStrokeCorner(strokes, q, V1, {u0, vk0}, front);
                addStrokeCorner(strokes, q, V2, {u1, vk0}, back);
                addStrokeCorner(strokes, q, V3, {u1, vk1}, back);
            }
        }
    }
    drawStrokes(strokes);
}

// The slide's brush bound on unit 0; false (texturing off there) without one,
// and the strokes then fill their cells.
bool bindBrush(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int32_t b = f.CurrentSlide->GetBrushNum();
    TTextureContainerGroup* group = cacheOf(f.aGpuNum);
    glEnable(GL_TEXTURE_2D);
    if (group && b >= 0 && size_t(b) < sa.mBrushTextures.size()) {
        const TID& id = sa.mBrushTextures[size_t(b)].ID[size_t(f.aGpuNum)];
        if (IsValidID(id) && group->bind(id)) return true;
    }
    glDisable(GL_TEXTURE_2D);
    return false;
}

// The mask check: the mask of the current slide when it is loaded on this
// context, else nullptr.
const TGradientMask* readyMask(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int32_t m = f.CurrentSlide->GetGradientNum();
    if (f.index < 0 || m < 0 || size_t(m) >= sa.mMasks.size()) return nullptr;
    const TGradientMask& mask = sa.mMasks[size_t(m)];
    TTextureContainerGroup* group = cacheOf(f.aGpuNum);
    const TID& id = mask.ID[size_t(f.aGpuNum)];
    if (!IsValidID(id)) {
        glDisable(GL_TEXTURE_2D);
        return nullptr;
    }
    return group && group->wasLoad(id) ? &mask : nullptr;
}

} // namespace

void DrawBrush(TSlidesAnimation& sa, TTransitionFrame& f) {
    // The grid's aspect divides by the screen height.
    if (sa.mScreenHeight <= 0 || sa.mScreenWidth <= 0) return;
    depth(false);
    if (sa.mJustRenderToTexture != 1) buildAlphaQuad(sa);
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::FlatUnder);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::FlatUnder);
        GLfloat clear[4] = {0, 0, 0, 0};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(clear[0], clear[1], clear[2], 0);
        // The painting starts fully transparent.
        sa.mFBO.beforeRenderToTexture(&sa.mThirdRenderTexture, sa.mScreenWidth, sa.mScreenHeight, true);
        depth(false);
        glEnable(GL_BLEND);
        glext::glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE);
        glext::glActiveTextureARB(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        bindBrush(sa, f);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        sa.mSecondRenderTexture.bind();
        combine(GL_REPLACE, GL_TEXTURE, GL_PREVIOUS, GL_PRIMARY_COLOR, GL_MODULATE, GL_PREVIOUS, GL_PRIMARY_COLOR,
                GL_PRIMARY_COLOR);
        glext::glActiveTextureARB(GL_TEXTURE0);
        paintBrushGrid(sa, f);
        unitOff(GL_TEXTURE1);
        glAlphaFunc(GL_GREATER, 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sa.mFBO.afterRenderToTexture(&sa.mThirdRenderTexture);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glColor4f(1, 1, 1, 1);
    }
    // Compose: painting x a + outgoing x (1 - a).
    depth(false);
    bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    sa.mThirdRenderTexture.bind();
    combine(GL_INTERPOLATE, GL_TEXTURE, GL_PREVIOUS, GL_TEXTURE, GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS);
    glext::glActiveTextureARB(GL_TEXTURE0);
    alphaQuad(sa)->renderSize(f.aGpuNum, 0, 0, 1, 1, 1, 1);
    unitOff(GL_TEXTURE1);
    depth(true);
}

void DrawGradientMask(TSlidesAnimation& sa, TTransitionFrame& f) {
    const TGradientMask* mask = readyMask(sa, f);
    if (!mask) {
        drawPlainly(sa, f);
        return;
    }
    if (sa.mJustRenderToTexture != 2) sa.renderNextSlideToTexture(f, sa.mFirstRenderTexture, f.incoming);
    if (sa.mJustRenderToTexture == 1) return;
    if (f.outgoing)
        sa.outgoingDraw(f);
    else
        sa.renderBackgroundFlat(f.aGpuNum, f.aHdc);
    bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    cacheOf(f.aGpuNum)->bind(mask->ID[size_t(f.aGpuNum)]);
    // Fragment alpha = mask alpha + 2p - 1 in both halves: the mesh's vertex
    // alpha is 1 - 2p before the middle and 2p - 1 after it. The combiner
    // accepts no alpha scale beyond 4, so the reveal stays unscaled.
    const GLint op = f.p < 0.5 ? GL_SUBTRACT : GL_ADD;
    combine(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS, op, GL_TEXTURE, GL_PRIMARY_COLOR, GL_PRIMARY_COLOR);
    glext::glActiveTextureARB(GL_TEXTURE0);
    depth(false);
    sa.updateAndDrawMesh(f, f.index);
    depth(true);
    unitOff(GL_TEXTURE1);
}

void DrawVideoMask(TSlidesAnimation& sa, TTransitionFrame& f) {
    const TGradientMask* mask = readyMask(sa, f);
    if (!mask) {
        drawPlainly(sa, f);
        return;
    }
    const TID& id = mask->ID[size_t(f.aGpuNum)];
    const double TL = f.CurrentSlide->GetTimeLength(), AL = f.CurrentSlide->GetAnimationLength();
    // The clip's speed divides by the transition length; the frame only gets
    // here with a length above 0, but the clip is not driven without one.
    if (AL > 0) {
        const double speed = mask->length / AL, t = f.aTime - (TL - AL);
        const bool paused = ContextTimers[size_t(f.aGpuNum)] && ContextTimers[size_t(f.aGpuNum)]->isPause();
        if (paused)
            MaskClipPause(id.ID, id.group, f.aGpuNum, t, false, 0, Single(mask->length), 0, speed);
        else
            VideoBackendRunGraph(id.ID, id.group, f.aGpuNum, t, false, 1.0, speed);
    }
    if (sa.mJustRenderToTexture != 2) {
        fillTexture(sa, f, sa.mFirstRenderTexture, TSlideOf::Out, TFill::FlatInstead);
        fillTexture(sa, f, sa.mSecondRenderTexture, TSlideOf::In, TFill::FlatInstead);
    }
    if (sa.mJustRenderToTexture == 1) return;
    glPushAttrib(GL_TEXTURE_BIT);
    bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    cacheOf(f.aGpuNum)->bind(id);
    combine(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE, GL_TEXTURE);
    glext::glActiveTextureARB(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    sa.mSecondRenderTexture.bind();
    // outgoing x a + incoming x (1 - a), a being the clip's alpha.
    combine(GL_INTERPOLATE, GL_PREVIOUS, GL_TEXTURE, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE, GL_PREVIOUS);
    glext::glActiveTextureARB(GL_TEXTURE0);
    depth(false);
    sa.updateAndDrawMesh(f, f.index);
    depth(true);
    unitOff(GL_TEXTURE2);
    unitOff(GL_TEXTURE1);
    glPopAttrib();
}
