/*
 * Turns the layer's key frames into one matrix and multiplies it onto the current OpenGL matrix;
 * updates do nothing, so the transform is worked out afresh at each render.
 */
#include "LayerCamera.h"

#include "LayerBackground.h"
#include "Matrix4.h"

#include <GL/gl.h>

using matrix4::Matrix;
using matrix4::mul;
using matrix4::rotation;
using matrix4::translation;

TLayerCamera::TLayerCamera() {
    blur = false;
    renderLevel = -1;
    name = "camera";
    mScreenAabb.min = {-1, -1};
    mScreenAabb.max = {1, 1};
}

void TLayerCamera::Copy(const TLayer& el, bool ReleaseOldTexture) {
    TLayerImage::Copy(el, ReleaseOldTexture);
    if (const auto* src = dynamic_cast<const TLayerImage*>(&el)) CopyScreenFields(*this, *src);
    // A box far outside any screen.
    mScreenAabb.min = {-100, -100};
    mScreenAabb.max = {-99, -99};
}

std::array<double, 16> TLayerCamera::transform() const {
    // The rightmost factor acts on a point first: back by the depth, then the turns, then the
    // moves. With all angles 0 the two depth moves cancel and only the key-frame translation
    // remains, so z merely places the pivot.
    Matrix m = translation(0, 0, z);
    m = mul(m, translation(GetKeyFrameValue(KeyFrameValueTranslateX) + fTranslateX,
                           GetKeyFrameValue(KeyFrameValueTranslateY),
                           GetKeyFrameValue(KeyFrameValueTranslateZ)));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOXY), 0, 0, 1));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOYZ), 1, 0, 0));
    m = mul(m, rotation(GetKeyFrameValue(KeyFrameValueAngleOXZ), 0, 1, 0));
    return mul(m, translation(0, 0, -z));
}

void TLayerCamera::render(int32_t) {
    const Matrix m = transform();
    glMultMatrixd(m.data());
}
