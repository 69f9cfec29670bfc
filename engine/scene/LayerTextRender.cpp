// The 3-D text layer per frame: value changes patched into the built meshes,
// drawing with the fixed-function pipeline, its textures and the shadow.
#include "LayerText.h"

#include "GLExtensions.h"
#include "GeometryAnimation.h"
#include "TextureContainerGroup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

void textUnit(int unit) {
    glext::glActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
}

// Unit 1 off; unit 0 textured or not, combining `op` of its first source
// (and, for modulate, the vertex colour as the second).
void textCombine(bool textured, GLenum op, GLenum source0) {
    // Unit 1 is handled first so that unit 0 is left selected; callers bind their texture right
    // after this and rely on it.
    textUnit(1);
    glDisable(GL_TEXTURE_2D);
    textUnit(0);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(op));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(op));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint(source0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GLint(source0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
}

void useColor() {
    textCombine(false, GL_REPLACE, GL_PRIMARY_COLOR);
}
void useTextureAndColor() {
    textCombine(true, GL_MODULATE, GL_TEXTURE);
}

// Unit 1 mixes the next picture with unit 0's by the constant colour.
void blendUnit(double t) {
    // The caller must have selected unit 1. Interpolation gives next * t + previous * (1 - t), so
    // 0 shows the current picture, 1 the next one, and 0.25 a quarter of the next.
    const GLfloat c[4] = {GLfloat(t), GLfloat(t), GLfloat(t), GLfloat(t)};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
    for (GLenum combine : {GLenum(GL_COMBINE_RGB), GLenum(GL_COMBINE_ALPHA)})
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
}

// Separable Gaussian of the alpha channel (radius r), in place.
void softenAlpha(QImage& image, int r) {
    // The spread is r / 2, so r = 4 gives 9 weights, the outermost exp(-2) = 0.135 before scaling.
    // Dividing by the sum keeps evenly covered areas at their alpha. r must be above 0, since it
    // ends up in the divisor.
    std::vector<float> kernel(size_t(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += kernel[size_t(i + r)] = std::exp(-float(i * i) / (2.f * (r / 2.f) * (r / 2.f)));
    for (float& k : kernel)
        k /= sum;
    const int w = image.width(), h = image.height();
    std::vector<float> a(size_t(w * h)), b(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[size_t(y * w + x)] = image.constScanLine(y)[x * 4 + 3];
    // The first pass blurs along x and the second along y. After each the buffers swap, so a holds
    // the latest result. Clamping repeats the border pixels beyond the edges.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float v = 0;
                for (int i = -r; i <= r; ++i) {
                    const int xx = pass == 0 ? std::clamp(x + i, 0, w - 1) : x;
                    const int yy = pass == 1 ? std::clamp(y + i, 0, h - 1) : y;
                    v += kernel[size_t(i + r)] * a[size_t(yy * w + xx)];
                }
                b[size_t(y * w + x)] = v;
            }
        std::swap(a, b);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x * 4 + 3] = uchar(std::lround(std::clamp(a[size_t(y * w + x)], 0.f, 255.f)));
}

} // namespace

// The generation goes up before the early return, so even an empty picture counts as new and makes
// each context upload again.
void TLayerText::buildShadowPicture() {
    ++mShadowGeneration;
    mShadowPicture = QImage(int(fShadowWidth), int(fShadowHeight), QImage::Format_RGBA8888);
    mShadowPicture.fill(Qt::transparent);
    if (geom.indices.empty() || fScaleX <= 0 || fScaleY <= 0) return;
    // The face, pushed along the light onto the plane behind the text, in the
    // quad's frame: x across the layout box, y from its top row (v = 0) down.
    const TVector3 light = lightFromAngles();
    // The distance from the front face to the shadow plane that render uses: 0.2 + 1.5 = 1.7 by
    // default. Light at 45 degrees in x then shifts the shadow by 1.7. Light that does not run
    // backwards gets no shift, which also avoids dividing by about 0.
    const double depth = fZ + fShadowZ;
    const double dx = light.z > 0.001 ? light.x / light.z * depth : 0,
                 dy = light.z > 0.001 ? light.y / light.z * depth : 0;
    const double W = fShadowWidth, H = fShadowHeight;
    QPainter p(&mShadowPicture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (size_t i = 0; i + 2 < geom.indices.size(); i += 3) {
        QPolygonF tri;
        // With a box of 6 by 6 and 512 pixels each way, x = 0 lands in column 256 and y = 3 in row
        // 0.
        for (size_t k = 0; k < 3; ++k) {
            const TVector3& v = geom.vertices[geom.indices[i + k]].position;
            tri << QPointF((v.x + dx + fScaleX / 2) / fScaleX * W, (fScaleY / 2 - (v.y + dy)) / fScaleY * H);
        }
        p.drawPolygon(tri);
    }
    p.end();
    // The painter is closed before the pixels are changed directly. Only alpha needs blurring,
    // since the colour is black throughout.
    softenAlpha(mShadowPicture, 4);
}

// Uploads once per picture and context. The texture is allocated anew when its size no longer
// fits. On failure mShadowUploaded stays behind the generation, so the next frame tries again and
// draws no shadow until then.
bool TLayerText::uploadShadow(int aGpuNum) {
    if (shadowReady(aGpuNum)) return true;
    TTexture& t = fShadow[size_t(aGpuNum)];
    if (t.mId == 0 || t.mWidth != fShadowWidth || t.mHeight != fShadowHeight) {
        t.deallocate();
        t.allocate(fShadowWidth, fShadowHeight, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE,
                   GL_RGBA, true, 0);
    }
    if (t.mId == 0) return false;
    glBindTexture(GL_TEXTURE_2D, t.mId);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(fShadowWidth), GLsizei(fShadowHeight), GL_RGBA,
                    GL_UNSIGNED_BYTE, mShadowPicture.constBits());
    if (glGetError() != GL_NO_ERROR) return false;
    mShadowUploaded[size_t(aGpuNum)] = mShadowGeneration;
    return true;
}

// Rebuilds the outline alone, from the glyph contours and the pen positions of the last layout.
// The result is unbent, so the caller has to run ChangeForm and the colouring afterwards.
void TLayerText::rebuildBorder() {
    mGeomBorder.clear();
    mGeomBorderAlias.clear();
    const double border = GetKeyFrameValue(KeyFrameValueBorder) - 1;
    for (qsizetype k = 1; k <= fText.size() && size_t(k) <= MoveSymbol.size(); ++k) {
        const QChar c = fText[k - 1];
        const TSymbol* s = c.unicode() == 13 ? nullptr : Font.FindSymbol(c.unicode());
        if (!s) continue;
        // MoveSymbol holds positions from before the centring, so the shift made in createGeometry
        // is applied again here.
        const double mx = MoveSymbol[size_t(k - 1)].x - fMoveAllX / 2,
                     my = MoveSymbol[size_t(k - 1)].y - fMoveAllY / 2;
        for (const auto* list : {&s->PlusPolygons, &s->MinusPolygons})
            for (const TFontGeometry& g : *list)
                ExtendBorder(g, border, mGeomBorder, mGeomBorderAlias, fScaleCharX, fScaleCharY, mx, my, 0);
    }
    for (TGeometry* g : {&mGeomBorder, &mGeomBorderAlias})
        for (TCustomVertex& v : g->vertices)
            v.color.w = Single(opacity());
    fGeomBorder.clear();
    fGeomBorderAlias.clear();
    for (const TCustomVertex& v : mGeomBorder.vertices)
        fGeomBorder.push_back(v.position);
    for (const TCustomVertex& v : mGeomBorderAlias.vertices)
        fGeomBorderAlias.push_back(v.position);
}

void TLayerText::updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single, Single, Single, Single,
                                int32_t) {
    if (!IsGpu(aGpuNum)) return;
    const double W = screenBox.max.x - screenBox.min.x, H = screenBox.max.y - screenBox.min.y;
    // Changes among the first nine values are marked as seen for this context and start no rebuild
    // by themselves.
    bool anyPlacement = false;
    for (int i = 0; i <= 8; ++i)
        anyPlacement = anyPlacement || IsKeyFrameValueNew(KeyFrameValueAt(i), aGpuNum);
    if (anyPlacement)
        for (int i = 0; i <= 8; ++i)
            UpdateOldValue(KeyFrameValueAt(i), aGpuNum);
    bool changed = false;
    for (int i = 8; i < SizeOfKeyFrameState; ++i)
        changed = changed || IsKeyFrameValueNew(KeyFrameValueAt(i), aGpuNum);
    // Opacity has its own comparison because it includes mGlobalAlpha, which is not read from a
    // key frame.
    const double o = opacity();
    if (o != mLastAlpha[size_t(aGpuNum)]) {
        mLastAlpha[size_t(aGpuNum)] = o;
        changed = true;
    }
    // Alignment depends on the box, so a new size needs a full build, and the size must be stored
    // before layout reads it. This branch marks no values from the later group as seen, so their
    // changes remain for the next update to patch.
    if (std::abs(W - fScaleX) > 0.0001 || std::abs(H - fScaleY) > 0.0001) {
        fScaleX = Single(W);
        fScaleY = Single(H);
        createGeometry(false);
    } else if (changed) {
        fLightDir = lightFromAngles();
        mColor = {Single(GetKeyFrameValue(KeyFrameValueColorX)),
                  Single(GetKeyFrameValue(KeyFrameValueColorY)),
                  Single(GetKeyFrameValue(KeyFrameValueColorZ))};
        // Has to be asked before the loop below stores the old values, which would end the
        // difference.
        const bool border = IsKeyFrameValueNew(KeyFrameValueConturX, aGpuNum) ||
                            IsKeyFrameValueNew(KeyFrameValueConturY, aGpuNum);
        if (border) rebuildBorder();
        for (int i = 0; i < SizeOfKeyFrameState; ++i)
            UpdateOldValue(KeyFrameValueAt(i), aGpuNum);
        applyColours();
        const auto alpha = Single(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha);
        for (TGeometry* g : {&mGeomBackground, &mGeomBackgroundAlias})
            for (TCustomVertex& v : g->vertices)
                v.color = {fColorBackground.x, fColorBackground.y, fColorBackground.z, alpha};
        // Comes after rebuildBorder, which replaces both the outline mesh and its saved positions.
        // Each mesh is bent again from its own saved copy.
        ChangeForm(geom, fGeom);
        ChangeForm(geomAlias, fGeomAlias);
        ChangeForm(mGeomZ, fGeomZ);
        ChangeForm(mGeomZAlias, fGeomZAlias);
        ChangeForm(mGeomBorder, fGeomBorder);
        ChangeForm(mGeomBorderAlias, fGeomBorderAlias);
        aabb.clear();
        for (const TGeometry* g : {&mGeomBorder, &geom})
            for (const TCustomVertex& v : g->vertices)
                aabb.expandBy(v.position);
        uploadMeshes();
    }
    const TKeyFrameValues shadowValues[] = {KeyFrameValueLightDirPhi,  KeyFrameValueLightDirTheta,
                                            KeyFrameValueShadowContur, KeyFrameValueShadowColorX,
                                            KeyFrameValueShadowColorY, KeyFrameValueShadowColorZ,
                                            KeyFrameValueShadowColorW};
    bool shadow = fFirstLoad;
    for (TKeyFrameValues v : shadowValues)
        shadow = shadow || GetKeyFrameValue(v) != GetKeyFrameOldValue(v, aGpuNum);
    if (shadow) {
        fUseShadow = GetKeyFrameValue(KeyFrameValueShadowColorW) > 0;
        fLightDir = {0, 0, 1};
    }
}

// Projects corners of the text's box to the window and judges by their winding which flat side is
// seen. It reads the current GL matrices, so it has to run while the layer's transform is in
// place.
int TLayerText::findVisibleSide() {
    glGetIntegerv(GL_VIEWPORT, mViewport.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
    glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
    auto crossZ = [&](double depth) {
        const TVector2 corners[3] = {
            {aabb.min.x, aabb.min.y}, {aabb.max.x, aabb.max.y}, {aabb.max.x, aabb.min.y}};
        double wx[3], wy[3];
        for (int i = 0; i < 3; ++i) {
            double x = 0, y = 0, zz = 0;
            gluProject(corners[i].x, corners[i].y, depth, mViewMatrix.data(), mProjMatrix.data(),
                       mViewport.data(), &x, &y, &zz);
            wx[i] = x;
            // gluProject counts y from the bottom; flipped, the corners (0, 0), (10, 10) and (10,
            // 0) give 10 * 10 - 0 * 10 = 100, the front.
            wy[i] = mViewport[3] - y;
        }
        // (c1 - c0) x (c3 - c0), with c3 the far corner.
        return (wx[2] - wx[0]) * (wy[1] - wy[0]) - (wy[2] - wy[0]) * (wx[1] - wx[0]);
    };
    // If the front plane does not wind forwards, the back plane is tested. Under perspective the
    // two can disagree: the front is already turned away while the back is not yet in view. Then,
    // as for a plane seen edge-on, only the walls remain visible.
    if (crossZ(z) > 0) return 0;
    return crossZ(z + fZ) >= 0 ? 2 : 1;
}

// Key frames store the id of context 0, so it is returned as it is there. For the other context
// the registered pair is searched; with no match the result is an invalid id, and render falls
// back to plain colour.
TID TLayerText::pictureOn(const TID& id0, int aGpuNum) const {
    if (!IsValidID(id0) || aGpuNum == 0) return id0;
    for (const auto& ids : mPictures)
        if (ids[0].ID == id0.ID && ids[0].group == id0.group) return ids[1];
    TID none;
    InitID(none);
    return none;
}

void TLayerText::render(int32_t aGpuNum) {
    if (!mWasCreate || mNotMaskShow || !IsGpu(aGpuNum)) return;
    TTextureContainerGroup* g = group(aGpuNum);
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    bool depth = depthWasOn;
    const double alpha = mLastAlpha[size_t(aGpuNum)];
    // Flat or translucent text is drawn without depth, so the drawing order decides: plate,
    // shadow, walls, face, outline. Clearing the flag stops the line helper from switching depth
    // back on.
    if (fZ == 0 || alpha <= 0.99) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        depth = false;
    }
    // Lines must not write depth, or their blended edges would block what is drawn later. noTest
    // is for lines lying in the same plane as the surface they edge, where the depth test would
    // break them up.
    auto linesWithoutDepthWrites = [&](const TGeometryBatch& batch, bool noTest) {
        if (depth) {
            glDepthMask(GL_FALSE);
            if (noTest) glDisable(GL_DEPTH_TEST);
        }
        RenderGeometryBatch(aGpuNum, batch);
        if (depth) {
            glDepthMask(GL_TRUE);
            if (noTest) glEnable(GL_DEPTH_TEST);
        }
    };
    // Light is already part of the vertex colours through CalcLighting, so GL must not apply its
    // own.
    glDisable(GL_LIGHTING);
    beforeRenderLayer();
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_DONT_CARE);
    textUnit(1);
    glDisable(GL_TEXTURE_2D);
    textUnit(0);
    bool colourArraysOff = false;

    if (fBackground) {
        const TID bg = mBackgroundId[aGpuNum];
        if (g && IsValidID(bg) && g->bind(bg))
            useTextureAndColor();
        else
            useColor();
        // The plate's picture stands as it is; without one the vertex colour does.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        RenderGeometryBatch(aGpuNum, mBackgroundBatch);
        linesWithoutDepthWrites(mBackgroundAliasBatch, false);
    }

    fUseShadow = GetKeyFrameValue(KeyFrameValueShadowColorW) > 0;
    // uploadShadow comes last in the condition, so no texture is made for a shadow that will not
    // be drawn.
    if (fUseShadow && fUseLighting && uploadShadow(aGpuNum)) {
        useTextureAndColor();
        glBindTexture(GL_TEXTURE_2D, fShadow[size_t(aGpuNum)].mId);
        glColor4d(1, 1, 1, GetKeyFrameValue(KeyFrameValueShadowColorW));
        // The quad lies on the plane the picture was projected onto. The picture's first row is v
        // = 0, which belongs at +hy, matching the rows in buildShadowPicture.
        const double d = z + fZ + fShadowZ, hx = fScaleX / 2, hy = fScaleY / 2;
        glBegin(GL_QUADS);
        glTexCoord2d(0, 1), glVertex3d(-hx, -hy, d);
        glTexCoord2d(1, 1), glVertex3d(hx, -hy, d);
        glTexCoord2d(1, 0), glVertex3d(hx, hy, d);
        glTexCoord2d(0, 0), glVertex3d(-hx, hy, d);
        glEnd();
    }

    // Culling hides the inner sides of the walls, which would otherwise show through translucent
    // text. The wall lines are left out there too, because with the depth test off they would all
    // be visible.
    if (fZ > 0) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        useColor();
        RenderGeometryBatch(aGpuNum, mGeometryZBatch);
        glDisable(GL_CULL_FACE);
        if (alpha > 0.99) linesWithoutDepthWrites(mGeometryZAliasBatch, false);
    }

    // The face picture: the current key frame's, blended into the next one's.
    const TID current = pictureOn(mKeyFrames.LayerCurrentImage, aGpuNum);
    const TID next = pictureOn(mKeyFrames.LayerNextImage, aGpuNum);
    // expected says a picture is set for this context, textured that it could be bound. The two
    // differ when binding fails.
    bool expected = IsValidID(current), textured = false;
    if (expected && g) {
        // Unit 0 supplies the current picture and unit 1 mixes in the next. Binding affects the
        // selected unit, so each bind must follow its own textUnit call.
        if (IsValidID(next) && next.ID != current.ID) {
            textUnit(0);
            glEnable(GL_TEXTURE_2D);
            const bool first = g->bind(current);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            textUnit(1);
            glEnable(GL_TEXTURE_2D);
            textured = first && g->bind(next);
            blendUnit(mKeyFrames.CurrentTime);
            textUnit(0);
        } else {
            textured = g->bind(current);
            if (textured) useTextureAndColor();
        }
    } else {
        useColor();
    }
    if (expected && !textured) {
        useColor();
        // With the colour array off, the constant colour holds for the whole face:
        // half-transparent black while the picture cannot be bound. The flag makes sure the array
        // is switched on again.
        glDisableClientState(GL_COLOR_ARRAY);
        colourArraysOff = true;
        glColor4d(0, 0, 0, 0.5);
    }
    const int side = findVisibleSide();
    // There is no separate mesh for the back: the front face is moved by fZ and the move is undone
    // after drawing. When neither side is visible, nothing is drawn.
    auto drawFace = [&](const TGeometryBatch& batch, bool lines) {
        if (side == 2) return;
        if (side == 1) glTranslated(0, 0, fZ);
        if (lines)
            linesWithoutDepthWrites(batch, true);
        else
            RenderGeometryBatch(aGpuNum, batch);
        if (side == 1) glTranslated(0, 0, -fZ);
    };
    drawFace(mGeometryBatch, false);
    drawFace(mGeometryBatchAlias, true);

    if (GetKeyFrameValue(KeyFrameValueBorder) != 1 && IsValidBatch(mBorderBatch)) {
        useColor();
        // The outline takes its colour from its vertices, so the array must be on again before it
        // is drawn.
        if (colourArraysOff) glEnableClientState(GL_COLOR_ARRAY), colourArraysOff = false;
        RenderGeometryBatch(aGpuNum, mBorderBatch);
        linesWithoutDepthWrites(mBorderAliasBatch, true);
    }

    textUnit(1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    textUnit(0);
    if (colourArraysOff) glEnableClientState(GL_COLOR_ARRAY);
    afterRenderLayer();
    // Puts the depth test back as it was found. The write mask is not queried; it is set to match
    // the test.
    if (depthWasOn) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glDisable(GL_LINE_SMOOTH);
    // Leaves unit 0 selected, textured and modulating for whatever is drawn next.
    useTextureAndColor();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

bool TLayerText::loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                           uint32_t aBytesType, bool) {
    // The picture is stretched over the letters: its own transparency plays no part.
    loadBoth(mTextureId, aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, mWidth, mHeight, mWidth2,
             mHeight2);
    if (!mTextureId.valid()) return false;
    // Earlier pairs stay in the list, so key frames that still hold an older picture can be mapped
    // to the second context.
    mPictures.push_back(mTextureId.id);
    if (mKeyFrames.Count() > 0) mKeyFrames[0]->KeyFrameImage = mTextureId[0];
    return true;
}

// The base result is ignored; the answer depends on the key-frame pictures and the plate's
// picture. The first one not loaded ends the check, and invalid ids are skipped, so text without
// pictures counts as loaded.
bool TLayerText::wasLoad(double aTime, int32_t aGpuNum) {
    (void)TLayerImage::wasLoad(aTime, aGpuNum);
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return false;
    for (int i = 0; i < mKeyFrames.Count(); ++i) {
        const TID id = pictureOn(mKeyFrames[i]->KeyFrameImage, aGpuNum);
        if (IsValidID(id) && !g->load(id, aGpuNum)) return false;
    }
    if (IsValidID(mBackgroundId[aGpuNum])) return g->load(mBackgroundId[aGpuNum], aGpuNum);
    return true;
}

// Counts one use of the shadow and of each picture in the key frames. Release walks the same list,
// so the key frames must hold the same pictures in between for the counts to balance.
void TLayerText::AddRef(int32_t aGpuNum) {
    ++fShadowRef;
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    for (int i = 0; i < mKeyFrames.Count(); ++i) {
        const TID id = pictureOn(mKeyFrames[i]->KeyFrameImage, aGpuNum);
        if (IsValidID(id)) g->AddRef(id);
    }
    if (IsValidID(mBackgroundId[aGpuNum])) g->AddRef(mBackgroundId[aGpuNum]);
}

void TLayerText::Release(int32_t aGpuNum) {
    if (!IsGpu(aGpuNum)) return;
    // The counter is shared by the contexts, so the texture goes only with the last use; surplus
    // calls are reset to 0.
    if (--fShadowRef <= 0) {
        // Only this context's texture: the other belongs to another thread's context.
        if (fShadow[size_t(aGpuNum)].mId != 0) fShadow[size_t(aGpuNum)].deallocate();
        // No generation equals -1, so the next use uploads the picture again.
        mShadowUploaded[size_t(aGpuNum)] = -1;
        fShadowRef = 0;
    }
    TTextureContainerGroup* g = group(aGpuNum);
    if (!g) return;
    for (int i = 0; i < mKeyFrames.Count(); ++i) {
        const TID id = pictureOn(mKeyFrames[i]->KeyFrameImage, aGpuNum);
        if (IsValidID(id)) g->Release(id);
    }
    if (IsValidID(mBackgroundId[aGpuNum])) g->Release(mBackgroundId[aGpuNum]);
}
