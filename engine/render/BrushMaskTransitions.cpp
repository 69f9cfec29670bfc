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

// One corner of a stroke quad: position, colour and brush coordinates.
struct TStrokeVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

void addStrokeCorner(std::vector<TStrokeVertex>& out, const TGeometryAnimationAlpha& q, TVector2 p,
                     TVector2 uv, Single alpha) {
    out.push_back({float(q.mMinX + p.x * (q.mMaxX - q.mMinX)), float(q.mMinY + p.y * (q.mMaxY - q.mMinY)),
                   float(q.mCenterZ), 1, 1, 1, alpha, uv.x, uv.y});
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
    glext::glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, &strokes[0].u);
    glDrawArrays(GL_QUADS, 0, GLsizei(strokes.size()));
    glPopClientAttrib();
}

int brushGridSize(TTransitionFrame& f) {
    return std::min(countOf(f.CurrentSlide->GetAnimationParam(0), 0), kMaxBrushGrid);
}

// Whether every stroke shows its share of the brush magnified both ways: a
// cell is the grid's side (the screen's longer side x sqrt 2) over N pixels,
// and a stroke spans one cell across 1/N of the brush's width and 1.5 cells
// along one stage of its height.
bool brushMagnified(const TSlidesAnimation& sa, const TGradientMask& brush, int N) {
    const double cell = std::sqrt(2.0) * std::max(sa.mScreenWidth.load(), sa.mScreenHeight.load()) / N;
    return brush.width2 > 0 && brush.height2 > 0 && brush.width2 / double(N) <= cell &&
           brush.height2 * 0.99 / 8 <= 1.5 * cell;
}

// The strokes of the grid, painted with `brush` bound on unit 0 (or none).
void paintBrushGrid(TSlidesAnimation& sa, TTransitionFrame& f, const TGradientMask* brush) {
    const int N = brushGridSize(f);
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
                // A stage not yet begun adds no alpha anywhere.
                if (alphaA == 0 && alphaB == 0) continue;
                const Single front = r % 2 == 0 ? alphaA : alphaB, back = r % 2 == 0 ? alphaB : alphaA;
                addStrokeCorner(strokes, q, V0, {u0, vk1}, front);
                addStrokeCorner(strokes, q, V1, {u0, vk0}, front);
                addStrokeCorner(strokes, q, V2, {u1, vk0}, back);
                addStrokeCorner(strokes, q, V3, {u1, vk1}, back);
            }
        }
    }
    GLint bound = 0;
    if (brush && brushMagnified(sa, *brush, N)) glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const TPlainSampling plain{GLuint(bound)};
    drawStrokes(strokes);
}

// The slide's brush bound on unit 0; nullptr (texturing off there) without
// one, and the strokes then fill their cells.
const TGradientMask* bindBrush(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int32_t b = f.CurrentSlide->GetBrushNum();
    TTextureContainerGroup* group = TextureGroupOf(f.aGpuNum);
    glEnable(GL_TEXTURE_2D);
    if (group && b >= 0 && size_t(b) < sa.mBrushTextures.size()) {
        const TGradientMask& brush = sa.mBrushTextures[size_t(b)];
        const TID& id = brush.ID[size_t(f.aGpuNum)];
        if (IsValidID(id) && group->bind(id)) return &brush;
    }
    glDisable(GL_TEXTURE_2D);
    return nullptr;
}

// The mask check: the mask of the current slide when it is loaded on this
// context, else nullptr.
const TGradientMask* readyMask(TSlidesAnimation& sa, TTransitionFrame& f) {
    const int32_t m = f.CurrentSlide->GetGradientNum();
    if (f.index < 0 || m < 0 || size_t(m) >= sa.mMasks.size()) return nullptr;
    const TGradientMask& mask = sa.mMasks[size_t(m)];
    TTextureContainerGroup* group = TextureGroupOf(f.aGpuNum);
    const TID& id = mask.ID[size_t(f.aGpuNum)];
    if (!IsValidID(id)) {
        glDisable(GL_TEXTURE_2D);
        return nullptr;
    }
    return group && group->wasLoad(id) ? &mask : nullptr;
}

} // namespace

// The painting holds only the strokes' alpha: every stroke would colour its
// fragments with the incoming slide at the same place, so the composite takes
// that colour from the incoming slide's texture itself. The picture is the
// same, and the strokes, up to 8 N^2 blended quads over the screen, sample
// at most the brush.
void DrawBrush(TSlidesAnimation& sa, TTransitionFrame& f) {
    // The grid's aspect divides by the screen height.
    if (sa.mScreenHeight <= 0 || sa.mScreenWidth <= 0) return;
    depth(false);
    // The composite samples every render texture at the screen's scale.
    const TPlainSampling plain{sa.mFirstRenderTexture.getId(), sa.mSecondRenderTexture.getId(),
                               sa.mThirdRenderTexture.getId()};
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
        // A stroke fragment adds its alpha times itself.
        glext::glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_ONE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glext::glActiveTextureARB(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        // Brush alpha times vertex alpha (the vertex alpha alone without a brush).
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        paintBrushGrid(sa, f, bindBrush(sa, f));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_TEXTURE_2D);
        glAlphaFunc(GL_GREATER, 0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sa.mFBO.afterRenderToTexture(&sa.mThirdRenderTexture);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glColor4f(1, 1, 1, 1);
    }
    // Compose: incoming x a + outgoing x (1 - a), a being the painting's alpha.
    depth(false);
    bindUnit0(sa.mSecondRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    sa.mThirdRenderTexture.bind();
    combine(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE,
            GL_TEXTURE);
    glext::glActiveTextureARB(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    sa.mFirstRenderTexture.bind();
    combine(GL_INTERPOLATE, GL_PREVIOUS, GL_TEXTURE, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE,
            GL_TEXTURE);
    glext::glActiveTextureARB(GL_TEXTURE0);
    alphaQuad(sa)->renderSize(f.aGpuNum, 0, 0, 1, 1, 1, 1);
    unitOff(GL_TEXTURE2);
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
        sa.renderBackgroundFlat(f.aGpuNum);
    bindUnit0(sa.mFirstRenderTexture, GL_REPLACE);
    glext::glActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    TextureGroupOf(f.aGpuNum)->bind(mask->ID[size_t(f.aGpuNum)]);
    // Fragment alpha = mask alpha + 2p - 1 in both halves: the mesh's vertex
    // alpha is 1 - 2p before the middle and 2p - 1 after it. The combiner
    // accepts no alpha scale beyond 4, so the reveal stays unscaled.
    const GLint op = f.p < 0.5 ? GL_SUBTRACT : GL_ADD;
    combine(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS, op, GL_TEXTURE, GL_PRIMARY_COLOR,
            GL_PRIMARY_COLOR);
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
    TextureGroupOf(f.aGpuNum)->bind(id);
    combine(GL_REPLACE, GL_PREVIOUS, GL_PREVIOUS, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE,
            GL_TEXTURE);
    glext::glActiveTextureARB(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    sa.mSecondRenderTexture.bind();
    // outgoing x a + incoming x (1 - a), a being the clip's alpha.
    combine(GL_INTERPOLATE, GL_PREVIOUS, GL_TEXTURE, GL_PREVIOUS, GL_REPLACE, GL_TEXTURE, GL_TEXTURE,
            GL_PREVIOUS);
    glext::glActiveTextureARB(GL_TEXTURE0);
    depth(false);
    sa.updateAndDrawMesh(f, f.index);
    depth(true);
    unitOff(GL_TEXTURE2);
    unitOff(GL_TEXTURE1);
    glPopAttrib();
}
