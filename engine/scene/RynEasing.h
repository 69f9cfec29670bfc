#pragma once
// Easing: maps a time inside a span onto a value between a start and an end
// value along one of 45 curves, in one sweep or in several sweeps that
// alternate direction. Every animated number of the scene goes through it: the
// key-frame values of a layer, the translate pair along its trajectory, and the
// progress of slide transitions.
//
// Evaluators hold only the settings of their last evaluation; they are used by
// one thread at a time (the one that owns the layer or slide).

#include <cstdint>

// The curves, in stored order. Any value outside em_Linear..em_CurveCosine
// behaves as em_Linear.
enum TRynEasingMode : uint8_t {
    em_Linear,
    em_BackIn,
    em_BackOut,
    em_BackInOut,
    em_BackOutIn,
    em_BounceIn,
    em_BounceOut,
    em_BounceInOut,
    em_BounceOutIn,
    em_CircIn,
    em_CircOut,
    em_CircInOut,
    em_CircOutIn,
    em_CubicIn,
    em_CubicOut,
    em_CubicInOut,
    em_CubicOutIn,
    em_ExpoIn,
    em_ExpoOut,
    em_ExpoInOut,
    em_ExpoOutIn,
    em_QuadIn,
    em_QuadOut,
    em_QuadInOut,
    em_QuadOutIn,
    em_QuartIn,
    em_QuartOut,
    em_QuartInOut,
    em_QuartOutIn,
    em_QuintIn,
    em_QuintOut,
    em_QuintInOut,
    em_QuintOutIn,
    em_SineIn,
    em_SineOut,
    em_SineInOut,
    em_SineOutIn,
    em_ElasticIn,
    em_ElasticOut,
    em_ElasticInOut,
    em_ElasticOutIn,
    em_CurveIn,
    em_CurveOut,
    em_CurveSine,
    em_CurveCosine,
    // The count.
    em_Number
};
static_assert(em_CurveCosine == 44 && em_Number == 45);

enum TRynDirectionMode : uint8_t {
    em_DirectionForward, // one sweep from the start value to the end value
    em_DirectionMulti,   // several sweeps, alternating direction
    em_DirectionNumber   // the count
};

// The animated values of every layer, in stored order (defaults in KeyFrames.h).
enum TKeyFrameValues : uint8_t {
    KeyFrameValueAngleOXY,
    KeyFrameValueAngleOYZ,
    KeyFrameValueAngleOXZ,
    KeyFrameValueTranslateX,
    KeyFrameValueTranslateY,
    KeyFrameValueTranslateZ,
    KeyFrameValueScaleX,
    KeyFrameValueScaleY,
    KeyFrameValueScaleZ,
    KeyFrameValueAlpha,
    KeyFrameValueAlphaImage,
    KeyFrameValueShadowVecX,
    KeyFrameValueShadowVecY,
    KeyFrameValueShadowVecZ,
    KeyFrameValueConturX,
    KeyFrameValueConturY,
    KeyFrameValueBorder,
    KeyFrameValueShadowContur,
    KeyFrameValueShadowColorX,
    KeyFrameValueShadowColorY,
    KeyFrameValueShadowColorZ,
    KeyFrameValueShadowColorW,
    KeyFrameValueLightDirPhi,
    KeyFrameValueLightDirTheta,
    KeyFrameValueConturColorX,
    KeyFrameValueConturColorY,
    KeyFrameValueConturColorZ,
    KeyFrameValueMaskPosX,
    KeyFrameValueMaskPosY,
    KeyFrameValueMaskScaleX,
    KeyFrameValueMaskScaleY,
    KeyFrameValueColorX,
    KeyFrameValueColorY,
    KeyFrameValueColorZ,
    KeyFrameValueColorZX,
    KeyFrameValueColorZY,
    KeyFrameValueColorZZ,
    KeyFrameValueFormValue1,
    KeyFrameValueFormValue2,
    KeyFrameValueBlur,
    KeyFrameValueVibrance,
    KeyFrameValueExposition,
    KeyFrameValueContrast,
    // The count.
    SizeOfKeyFrameState
};
static_assert(KeyFrameValueLightDirPhi == 22 && KeyFrameValueColorX == 31 && SizeOfKeyFrameState == 43);

// f(t) of one curve for a progress t (in practice 0..1). The building block of
// CallValue, also used where only the curve's shape is wanted.
double RynEasingCurve(TRynEasingMode mode, double t);

class TRynEasing {
public:
    TRynEasing() = default;
    virtual ~TRynEasing() = default;

    // The settings of the last evaluation that reached a curve.
    TRynEasingMode mMode = em_SineInOut;
    TRynDirectionMode mDirection = em_DirectionForward;
    int32_t mDirectionMultiNumber = 5;

    // Takes el's settings; a derived easing also takes its own fields when el
    // is of its kind, so copying through a base reference loses nothing.
    virtual void Copy(const TRynEasing& el);
    // StartValue at or before StartTime, EndValue at or after EndTime and
    // whenever the two values are equal; the curve in between. With
    // em_DirectionMulti the span is swept aDirectionMultiNumber times, every
    // odd sweep running backwards.
    double CallValue(TRynEasingMode aMode, TRynDirectionMode aDirection, int32_t aDirectionMultiNumber,
                     double Time, double StartTime, double EndTime, double StartValue, double EndValue);

protected:
    // Steps shared with the position easing: records the settings and gives the
    // curve value and whether the sweep runs backwards. Time lies strictly
    // inside the span.
    double progress(TRynEasingMode aMode, TRynDirectionMode aDirection, int32_t aDirectionMultiNumber,
                    double Time, double StartTime, double EndTime, bool& reversed);
};

// Moves a 2-D point along the straight line from (mX0, mY0) to (mX1, mY1).
// Callers Init the segment in hand before each CallValue.
class TRynPositionEasing : public TRynEasing {
public:
    TRynPositionEasing();

    double mX0 = 0;
    double mX1 = 0;
    double mY0 = 0;
    double mY1 = 0;
    bool mFirstInit = true;

    void Init(double x0, double y0, double x1, double y1);
    void Copy(const TRynEasing& el) override;
    void CallValue(TRynEasingMode aMode, TRynDirectionMode aDirection, int32_t aDirectionMultiNumber,
                   double Time, double StartTime, double EndTime, double& X, double& Y);
};
