#pragma once
// A text whose letters fly in, turn, change colour and fade one by one. The
// letters are laid out and animated by the animated-text library; this layer
// keeps one text object there, asks it each frame for the mesh of the whole
// text (faces as triangles, outlines as smoothed lines) and draws that mesh
// with the picture layer's fill.

#include "LayerImage.h"

#include <QString>

#include <memory>

class TLayerAnimationText : public TLayerImage {
public:
    // The id that means "no text object".
    static constexpr uint32_t kNoObject = 100000;

    TLayerAnimationText();
    ~TLayerAnimationText() override;

    uint32_t mID = kNoObject;
    QString mText = QStringLiteral("VEYSoftware");
    QString mFont = QStringLiteral("Times New Roman");
    bool mBold = false, mItalic = false;
    uint32_t mFontSize = 60;
    TVector3 mColorText{1, 1, 1};
    int32_t mAllign = 1;            // centred
    bool mUpdateAfterCreate = true; // colours go to the letters on the next update
    int32_t mForm = 1;              // wave
    int32_t mSymbolUpdate = 0;      // all letters together
    int32_t mNumSymbols = 1;
    Single mPercentIntersections = 0;
    int32_t mStartTimeMode = 0; // 1, 2: the animation starts at begin + mStartTime
    Single mStartTime = 0;
    int32_t mDurationTimeMode = 1; // 1, 2: it ends at begin + mDurationTime when that is 0 or more
    Single mDurationTime = -1;
    std::unique_ptr<TAABB2> aabbAnim; // text bounds at the last paused frame
    std::array<double, 16> mProjMatrix{};

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerAnimationText>(); }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void render(int32_t aGpuNum) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void createGeometry(bool aFirstLoad) override;

    // Colour bounds of both key frames := Color, and the letters draw them anew.
    void SetColorText(const TVector3& Color);

protected:
    // The document's layer applies its preset here when the object was just made.
    virtual void TextObjectMade() {}
    // The document's layer holds the time through its preset.
    virtual Single FixAnimationTime(Single aTime, Single, Single) { return aTime; }
    // Sizes the meshes to the library's counts for the text object.
    void sizeMeshes();

private:
    void eraseObject();
    bool callUpdate(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBegin, Single aEnd);
};
