#pragma once
// Solid, extruded 3-D text: each letter's face is a triangulated glyph of a
// vector font (VectorFonts.h), pushed back by a depth into side walls, with an
// optional outline band, underline, background plate, one of four shapes and
// diffuse lighting. Value changes recolour and reshape the built meshes in
// place; only a new layout box size rebuilds them.
//
// The shadow picture is the text's face projected flat along the light onto
// the plane behind it, in black, softened; it is drawn behind lit text when
// the shadow colour has opacity.

#include "LayerImage.h"
#include "Texture.h"
#include "VectorFonts.h"

#include <QImage>

#include <QString>

#include <array>
#include <atomic>
#include <memory>

enum TLayerTextAlignment : uint8_t {
    TLayerTextAlignmentSimple,
    TLayerTextAlignmentCenter,
    TLayerTextAlignmentRight
};
enum TLayerTextForm : uint8_t {
    TLayerTextFormSimple,
    TLayerTextFormSin,
    TLayerTextFormVipukl,
    TLayerTextFormIzgib
};

class TLayerText : public TLayerImage {
public:
    TLayerText();
    ~TLayerText() override;

    QString fText = QStringLiteral("New Text");
    QString fFont;
    Single fZ = 0.2f;
    TLayerTextAlignment fAlignment = TLayerTextAlignmentCenter;
    Single fShadowZ = 1.5f;
    bool fBold = true, fItalic = false, fUnderline = false;
    uint32_t fHigh = 60;
    double fSpacingY = 1.0;
    Single fScaleX = 6, fScaleY = 6;
    Single fScaleDim = 0;
    TVector4 fColorLight;
    bool fFirstLoad = true;
    double fScaleCharX = 0, fScaleCharY = 0;
    double fMoveAllX = 0, fMoveAllY = 0;
    int32_t fShadowRef = 0;
    uint32_t fShadowWidth = 512, fShadowHeight = 512;
    // One texture per GPU context, filled from the shadow picture on demand.
    std::array<TTexture, 2> fShadow;
    bool fUseShadow = false;
    bool fUseLighting = false;
    TAABB2 fShadowAabb;
    TVector3 fLightDir{0, 0, 1};
    TLayerTextForm fForm = TLayerTextFormSimple;
    bool fBackground = false;
    double fBackgroundValueX = 1.2, fBackgroundValueY = 1.2;
    TVector3 fColorBackground{1, 1, 1};
    TAABB2 fAabbText;
    std::array<double, 16> mProjMatrix{};
    TArrayVector2 MoveSymbol;
    TVectorFont Font;
    TArrayVector3 fGeom, fGeomAlias, fGeomZ, fGeomZAlias, fGeomBorder, fGeomBorderAlias;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerText>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void render(int32_t aGpuNum) override;
    void renderShadow(int32_t) override {}
    bool wasLoad(double aTime, int32_t aGpuNum) override;
    void AddRef(int32_t aGpuNum) override;
    void Release(int32_t aGpuNum) override;
    bool loadImage(const QString& aPath, uint32_t aMinFilter, uint32_t aMagFilter, uint32_t aWrap,
                   uint32_t aBytesType, bool aTransparent) override;

    // Building blocks, shared by the build and the per-frame update.
    void addGeometry(TGeometry& mesh, const TFontGeometry& piece, double offset, double moveY, double moveX,
                     double scaleY, double scaleX);
    void ExtendBorder(const TFontGeometry& contour, double width, TGeometry& border, TGeometry& borderLines,
                      double scaleX, double scaleY, double moveX, double moveY, double depth);
    void ChangeForm(TGeometry& mesh, const TArrayVector3& saved) const;
    void CalcLighting(TGeometry& mesh, const TVector3& color) const;
    // 0: the front face is towards the viewer, 1: the back face, 2: neither.
    int findVisibleSide();
    // Whether the shadow texture of a context holds the current picture.
    bool shadowReady(int aGpuNum) const { return mShadowUploaded[size_t(aGpuNum)] == mShadowGeneration; }
    // The shadow picture of the last build (black, alpha = coverage).
    const QImage& shadowPicture() const { return mShadowPicture; }
    // Builds of the meshes so far (tests see whether an update rebuilt).
    int buildCount() const { return mBuildCount; }

private:
    void layout(double h);
    void buildSides(const TFontGeometry& contour, double mx, double my, bool underline);
    void loadBackgroundText();
    void rebuildBorder();
    void applyColours();
    void uploadMeshes();
    void buildShadowPicture();
    bool uploadShadow(int aGpuNum);
    // The key-frame picture id of context 0 as registered on aGpuNum.
    TID pictureOn(const TID& id0, int aGpuNum) const;
    TVector3 lightFromAngles() const;
    double opacity() const;

    std::vector<std::array<TID, 2>> mPictures; // every picture registered by loadImage
    QImage mShadowPicture;
    int mShadowGeneration = 0;
    std::array<int, 2> mShadowUploaded{-1, -1};
    int mBuildCount = 0;
};
