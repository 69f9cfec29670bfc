#pragma once
// A route: a textured ribbon of constant width along a smooth curve through
// control points, revealed over the layer's time, with a head cap travelling
// along it and a tail cap (or a marker square) at its start. Each point
// carries its arrival time z and departure time w (fractions of the layer's
// span), so the route waits at points. In the paused editor every point shows
// a green label with its departure time, made by the animated-text library;
// the layer erases those label objects when their points go and when it goes.

#include "LayerImage.h"

#include <array>

class TLayerPath : public TLayerImage {
public:
    // The id of a label slot without a label object.
    static constexpr Cardinal kNoLabel = 1000000;

    TLayerPath();
    ~TLayerPath() override;

    TAABB2 mAabbPath;
    Single mCurveWidthPrevious = 0;
    Single mCurveWidth = 0.25f;
    bool mTailMove = true;
    TVector2 mTailPos{0.5f, 0.5f};
    bool mTransparencyMode = false;
    int32_t mSeletedPoint = -1;
    TArrayVector4 mPointsArrayPrevious;
    TArrayVector4 mPointsArray{
        {-2.5f, -0.5f, 0, 0}, {0, -2, 0.2f, 0.3f}, {3.5f, -1.5f, 0.7f, 0.8f}, {2.5f, 0.04f, 0.9f, 1.0f}};
    TGeometryArray mTextArray, mTextAliasArray;
    TArrayCardinal mTextId;
    TArrayVector4 mTextData;
    bool mRenderText = false;
    Single mCurrentPixelScale = 0;
    Single mTextEndTime = 0, mTextBeginTime = 0;
    TArrayVector2 mPointsArrayPlus, mPointsArrayMinus;
    std::array<Single, 2> mLastTime{};
    int32_t LastNumPath = 0;
    TArrayVector2 mVerticesArrayPlus, mVerticesArrayMinus, mVerticesArrayPlusTest, mVerticesArrayMinusTest;
    TArrayVector2 mVerticesArray, mVerticesArrayNormal, mVerticesArrayNormalPrevious;
    TArrayVector2 mVerticesArrayPlusNormal, mVerticesArrayMinusNormal;
    TArrayVector2 mVerticesNormal, mVertices;
    std::vector<TVector4> mColors;
    std::vector<Single> mTimes;
    std::vector<int32_t> mIndices;
    Single mAllLength = 0;

    std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TLayerPath>(); }
    // Throws std::bad_cast when the source is not a path layer.
    void Copy(const TLayer& el, bool ReleaseOldTexture) override;
    void createGeometry(bool aFirstLoad) override;
    void updateGeometry(int32_t aGpuNum, const TAABB2& screenBox, Single aTime, Single aBeginTime,
                        Single aEndTime, Single aBeginAnimationTime, int32_t aJustRenderToTexture) override;
    void renderGeometry(int32_t aGpuNum) override;
    void renderSelection(int32_t aGpuNum, Single aTime) override;

    // Label slots as long as the point list; removed slots' label objects are erased.
    void UpdateTextArrays();
    bool Contains(double x, double y) const;
    double DistanceToPoint(const TVector2& p) const;
    bool isValidNewCurve() const;
    // Travel time elapsed up to the fraction aTime.
    double calculateDT(double aTime) const;
    // Rebuilds the ribbon when the points, the width or the strip count
    // changed; `update` tells whether it did.
    bool updateSplineGeometry(bool& update, int32_t numPath);
    // Ribbon builds so far.
    int buildCount() const { return mBuildCount; }
    // The label text of a departure time (seconds): two decimals, one trailing zero dropped.
    static QString LabelText(double seconds);

private:
    void eraseLabel(size_t i);
    void eraseAllLabels();
    int mBuildCount = 0;
};
