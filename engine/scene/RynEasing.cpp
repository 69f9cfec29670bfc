/*
 * Turns a time within a span into an eased value or a point on a line. CallValue settles times at
 * or outside the span's ends by itself; in between, progress records the settings, reduces the
 * time to a fraction of the current sweep and passes it to RynEasingCurve, which picks the
 * formula. The caller then applies the fraction to its end values, turning it round when progress
 * reports a backward sweep. The curve functions keep no state, but an evaluator is changed by each
 * evaluation that reaches progress.
 */
#include "RynEasing.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBackOvershoot = 0.7;
constexpr double kBounceDepth = 1.3;
constexpr double kElasticAmplitude = 1.3;
constexpr double kElasticPeriod = 0.8;

// Elastic phase shift for a change c: arcsin(c / a) · p / π while the
// amplitude reaches the change, else the amplitude becomes the change.
void elasticShape(double change, double& amplitude, double& shift) {
    amplitude = kElasticAmplitude;
    if (amplitude >= change) {
        // Chosen so that amplitude · sin(shift · π / period) equals the change, which makes the
        // elastic curves meet their end values. A change of 1 gives about 0.22. The changes passed
        // here, 1 and 0.5, are both below the amplitude of 1.3.
        shift = std::asin(change / amplitude) * kElasticPeriod / kPi;
    } else {
        amplitude = change;
        shift = kElasticPeriod / 4;
    }
}

// Negative until t = s / (s + 1), about 0.41, so the value first backs away from its start: t =
// 0.2 gives -0.0144.
double backIn(double t) {
    const double s = kBackOvershoot;
    return t * t * ((s + 1) * t - s);
}

// Equals 1 - backIn(1 - t), so it overshoots the end before settling: t = 0.8 gives 1.0144.
double backOut(double t) {
    const double s = kBackOvershoot;
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

double backInOut(double t) {
    const double k = 1.525 * kBackOvershoot;
    // Doubling t gives each half its own 0..1 run; the two formulas meet at 0.5 when u is 1. The
    // other InOut curves built on u work the same way.
    const double u = 2 * t;
    if (u < 1) return 0.5 * u * u * ((k + 1) * u - k);
    const double v = u - 2;
    return 0.5 * (v * v * ((k + 1) * v + k) + 2);
}

// Bounce with end value c; the depth scales the dips between bounces.
double bounce(double t, double c) {
    const double a = kBounceDepth;
    if (t == 1) return c;
    if (t < 1 / 2.75) return c * 7.5625 * t * t;
    if (t < 2 / 2.75) {
        const double u = t - 1.5 / 2.75;
        return c - a * (1 - (7.5625 * u * u + 0.75));
    }
    if (t < 2.5 / 2.75) {
        const double u = t - 2.25 / 2.75;
        return c - a * (1 - (7.5625 * u * u + 0.9375));
    }
    const double u = t - 2.625 / 2.75;
    return c - a * (1 - (7.5625 * u * u + 0.984375));
}

double bounceIn(double t) {
    return 1 - bounce(1 - t, 1);
}

double bounceOut(double t) {
    return bounce(t, 1);
}

double circIn(double t) {
    // Real only for t in -1..1; beyond that the square root gives NaN.
    return 1 - std::sqrt(1 - t * t);
}

double circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

double cubicIn(double t) {
    return t * t * t;
}

double cubicOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}

double expoIn(double t) {
    // The ends are returned as they are because the formula misses them: it gives about -0.00002
    // at 0 and 0.999 at 1.
    if (t == 0 || t == 1) return t;
    return std::pow(2.0, 10 * (t - 1)) - 0.001;
}

double expoOut(double t) {
    // The formula would give about 1.00002 here; at 0 it is exact and needs no exit.
    if (t == 1) return 1;
    return 1.001 * (1 - std::pow(2.0, -10 * t));
}

double quadIn(double t) {
    return t * t;
}

double quadOut(double t) {
    return -t * (t - 2);
}

double quartIn(double t) {
    return t * t * t * t;
}

double quartOut(double t) {
    const double u = t - 1;
    // An even power loses the sign of u, hence the subtraction from 1 where cubicOut and quintOut
    // add.
    return -(u * u * u * u - 1);
}

double quintIn(double t) {
    return t * t * t * t * t;
}

double quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}

double sineIn(double t) {
    // The cosine of a rounded π / 2 is not exactly zero, so the end value is returned directly.
    if (t == 1) return 1;
    return 1 - std::cos(t * kPi / 2);
}

double sineOut(double t) {
    return std::sin(t * kPi / 2);
}

double elasticIn(double t) {
    // At t = 0 the swing still has 2^-10 of its size, so without this exit the curve would start
    // slightly off 0. elasticOut has the same remainder at t = 1.
    if (t == 0) return 0;
    if (t == 1) return 1;
    double a, s;
    elasticShape(1, a, s);
    return -a * std::pow(2.0, 10 * (t - 1)) * std::sin(((t - 1) - s) * kPi / kElasticPeriod);
}

double elasticOut(double t) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double a, s;
    elasticShape(1, a, s);
    return a * std::pow(2.0, -10 * t) * std::sin((t - s) * kPi / kElasticPeriod) + 1;
}

double elasticInOut(double t) {
    if (t == 0) return 0;
    const double u = 2 * t;
    if (u == 2) return 1;
    double a, s;
    elasticShape(1, a, s);
    // Shared by both halves. At u = 1 it is -1 / a, so both formulas give 0.5 there and the curve
    // has no step.
    const double w = std::sin(((u - 1) - s) * kPi / kElasticPeriod);
    if (u < 1) return -0.5 * a * std::pow(2.0, 10 * (u - 1)) * w;
    return 0.5 * a * std::pow(2.0, -10 * (u - 1)) * w + 1;
}

double elasticOutIn(double t) {
    double a, s;
    // Each half covers a change of only 0.5, so the shift is worked out for that and the amplitude
    // stays at its full 1.3 instead of being halved as outIn would do.
    elasticShape(0.5, a, s);
    if (t < 0.5) {
        const double u = 2 * t;
        if (u == 0) return 0;
        if (u == 1) return 0.5;
        return a * std::pow(2.0, -10 * u) * std::sin((u - s) * kPi / kElasticPeriod) + 0.5;
    }
    const double u = 2 * t - 1;
    if (u == 0) return 0.5;
    if (u == 1) return 1;
    return 0.5 - a * std::pow(2.0, 10 * (u - 1)) * std::sin(((u - 1) - s) * kPi / kElasticPeriod);
}

// The "out" half first, then the "in" half, each over half the span.
template <typename Out, typename In> double outIn(double t, Out out, In in) {
    // Both halves give 0.5 at the middle as long as out(1) is 1 and in(0) is 0. With the quad
    // pair, t = 0.25 gives quadOut(0.5) / 2 = 0.375.
    if (t < 0.5) return out(2 * t) / 2;
    return in(2 * t - 1) / 2 + 0.5;
}

double curveH(double t) {
    return std::sin(t * kPi / 2 - kPi / 2) / 2 + 0.5;
}

// Blend weight: 1 up to x = 0.15, falling in a straight line to 0 at x = 0.65.
double curveW(double x) {
    return std::clamp(1.3 - 2 * x, 0.0, 1.0);
}

} // namespace

double RynEasingCurve(TRynEasingMode mode, double t) {
    switch (mode) {
    case em_Linear:
        return t;
    case em_BackIn:
        return backIn(t);
    case em_BackOut:
        return backOut(t);
    case em_BackInOut:
        return backInOut(t);
    case em_BackOutIn:
        return outIn(t, backOut, backIn);
    case em_BounceIn:
        return bounceIn(t);
    case em_BounceOut:
        return bounceOut(t);
    case em_BounceInOut:
        if (t == 1) return 1;
        if (t < 0.5) return bounceIn(2 * t) / 2;
        return bounceOut(2 * t - 1) / 2 + 0.5;
    case em_BounceOutIn:
        // Does not go through outIn, which would halve the dips too: here the first one falls to
        // 0.175, there it would stop at 0.3375. The second half is the first one turned about the
        // middle point.
        if (t < 0.5) return bounce(2 * t, 0.5);
        return 1 - bounce(2 - 2 * t, 0.5);
    case em_CircIn:
        return circIn(t);
    case em_CircOut:
        return circOut(t);
    case em_CircInOut: {
        const double u = 2 * t;
        if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
        const double v = u - 2;
        return 0.5 * (std::sqrt(1 - v * v) + 1);
    }
    case em_CircOutIn:
        return outIn(t, circOut, circIn);
    case em_CubicIn:
        return cubicIn(t);
    case em_CubicOut:
        return cubicOut(t);
    case em_CubicInOut: {
        const double u = 2 * t;
        if (u < 1) return 0.5 * u * u * u;
        const double v = u - 2;
        return 0.5 * (v * v * v + 2);
    }
    case em_CubicOutIn:
        return outIn(t, cubicOut, cubicIn);
    case em_ExpoIn:
        return expoIn(t);
    case em_ExpoOut:
        return expoOut(t);
    case em_ExpoInOut: {
        if (t == 0) return 0;
        if (t == 1) return 1;
        const double u = 2 * t;
        if (u < 1) return 0.5 * std::pow(2.0, 10 * (u - 1)) - 0.0005;
        return 0.50025 * (2 - std::pow(2.0, -10 * (u - 1)));
    }
    case em_ExpoOutIn:
        return outIn(t, expoOut, expoIn);
    case em_QuadIn:
        return quadIn(t);
    case em_QuadOut:
        return quadOut(t);
    case em_QuadInOut: {
        const double u = 2 * t;
        if (u < 1) return u * u / 2;
        // Offset by 1, not 2 as in the neighbouring curves, because this form of the parabola runs
        // v from 0 to 1: it gives 0.5 at v = 0 and 1 at v = 1.
        const double v = u - 1;
        return -0.5 * ((v - 2) * v - 1);
    }
    case em_QuadOutIn:
        return outIn(t, quadOut, quadIn);
    case em_QuartIn:
        return quartIn(t);
    case em_QuartOut:
        return quartOut(t);
    case em_QuartInOut: {
        const double u = 2 * t;
        if (u < 1) return 0.5 * u * u * u * u;
        const double v = u - 2;
        return -0.5 * (v * v * v * v - 2);
    }
    case em_QuartOutIn:
        return outIn(t, quartOut, quartIn);
    case em_QuintIn:
        return quintIn(t);
    case em_QuintOut:
        return quintOut(t);
    case em_QuintInOut: {
        const double u = 2 * t;
        if (u < 1) return 0.5 * u * u * u * u * u;
        const double v = u - 2;
        return 0.5 * (v * v * v * v * v + 2);
    }
    case em_QuintOutIn:
        return outIn(t, quintOut, quintIn);
    case em_SineIn:
        return sineIn(t);
    case em_SineOut:
        return sineOut(t);
    case em_SineInOut:
        // One formula serves both halves, as half a cosine wave already eases at both ends.
        return -0.5 * (std::cos(kPi * t) - 1);
    case em_SineOutIn:
        return outIn(t, sineOut, sineIn);
    case em_ElasticIn:
        return elasticIn(t);
    case em_ElasticOut:
        return elasticOut(t);
    case em_ElasticInOut:
        return elasticInOut(t);
    case em_ElasticOutIn:
        return elasticOutIn(t);
    case em_CurveIn:
        // Follows curveH early and the straight line late, mixed by curveW. At t = 0.4 the weight
        // is 0.5, so the result is half of 0.095 plus half of 0.4, about 0.25.
        return curveH(t) * curveW(t) + t * (1 - curveW(t));
    case em_CurveOut:
        return curveH(t) * curveW(1 - t) + t * (1 - curveW(1 - t));
    case em_CurveSine:
        return std::sin(kPi * t - kPi / 2) + 0.5;
    case em_CurveCosine:
        return std::cos(kPi * t - kPi / 2) + 0.5;
    // Catches em_Number and any stored value beyond the known curves, which then run linearly.
    default:
        return t;
    }
}

// ---- TRynEasing -----------------------------------------------------------------

void TRynEasing::Copy(const TRynEasing& el) {
    mMode = el.mMode;
    mDirection = el.mDirection;
    mDirectionMultiNumber = el.mDirectionMultiNumber;
}

double TRynEasing::progress(TRynEasingMode aMode, TRynDirectionMode aDirection, int32_t aDirectionMultiNumber,
                            double Time, double StartTime, double EndTime, bool& reversed) {
    mMode = aMode;
    mDirection = aDirection;
    mDirectionMultiNumber = aDirectionMultiNumber;

    // Cannot be zero or negative: both callers get here only with StartTime < Time < EndTime.
    const double span = EndTime - StartTime;
    double t = (Time - StartTime) / span;
    reversed = false;
    if (aDirection == em_DirectionMulti) {
        const double phaseTime = double(aDirectionMultiNumber) * Time - StartTime;
        const double phase = phaseTime / span;
        // The sweep number counts whole thousandths, as stored transitions were
        // timed; a span shorter than a thousandth has none, so the sweep is
        // the whole part of the phase itself (what the count tends to as the
        // resolution grows) instead of a division by zero.
        const int64_t spanMs = Trunc(span * 1000);
        const int64_t cycle = spanMs != 0 ? Trunc(phaseTime * 1000) / spanMs : Trunc(phase);
        // What is left of the phase after the whole sweeps. With StartTime 0, a span of 1 s, 5
        // sweeps and Time 0.3, the phase is 1.5, so the cycle is 1, t is 0.5 and the sweep runs
        // backwards.
        t = phase - double(cycle);
        reversed = (cycle % 2) != 0;
    }
    return RynEasingCurve(mMode, t);
}

double TRynEasing::CallValue(TRynEasingMode aMode, TRynDirectionMode aDirection,
                             int32_t aDirectionMultiNumber, double Time, double StartTime, double EndTime,
                             double StartValue, double EndValue) {
    // Written as a negation so that a NaN time also gives the start value. With an empty or
    // inverted span, a later time falls to the next test and gives the end value, so progress
    // never divides by zero.
    if (!(Time > StartTime)) return StartValue;
    if (Time >= EndTime) return EndValue;
    if (EndValue - StartValue == 0) return StartValue;
    bool reversed;
    const double f = progress(aMode, aDirection, aDirectionMultiNumber, Time, StartTime, EndTime, reversed);
    // The curve is applied from the end value towards the start, so a backward sweep eases from
    // its own beginning.
    if (reversed) return EndValue + (StartValue - EndValue) * f;
    return StartValue + (EndValue - StartValue) * f;
}

// ---- TRynPositionEasing -----------------------------------------------------------

TRynPositionEasing::TRynPositionEasing() {
    mDirection = em_DirectionMulti;
    // Starting values only; the first evaluation that reaches progress overwrites them with its
    // arguments.
    mDirectionMultiNumber = 5;
    mFirstInit = true;
}

void TRynPositionEasing::Init(double x0, double y0, double x1, double y1) {
    mX0 = x0;
    mY0 = y0;
    mX1 = x1;
    mY1 = y1;
    mFirstInit = false;
}

void TRynPositionEasing::Copy(const TRynEasing& el) {
    // The qualified call runs the base version; a virtual call would come back here without end.
    TRynEasing::Copy(el);
    const auto* position = dynamic_cast<const TRynPositionEasing*>(&el);
    // A plain easing has no segment to give, so this one keeps its own points and only the
    // settings change.
    if (!position) return;
    mX0 = position->mX0;
    mX1 = position->mX1;
    mY0 = position->mY0;
    mY1 = position->mY1;
    mFirstInit = position->mFirstInit;
}

void TRynPositionEasing::CallValue(TRynEasingMode aMode, TRynDirectionMode aDirection,
                                   int32_t aDirectionMultiNumber, double Time, double StartTime,
                                   double EndTime, double& X, double& Y) {
    if (!(Time > StartTime)) {
        X = mX0;
        Y = mY0;
        return;
    }
    if (Time >= EndTime) {
        X = mX1;
        Y = mY1;
        return;
    }
    bool reversed;
    double f = progress(aMode, aDirection, aDirectionMultiNumber, Time, StartTime, EndTime, reversed);
    // Same effect as the swapped ends in TRynEasing::CallValue, done once for both coordinates.
    if (reversed) f = 1 - f;
    // Both coordinates use the same f, so the point stays on the line even when a curve such as
    // em_BackOut overshoots and carries it past the segment's end.
    X = mX0 + f * (mX1 - mX0);
    Y = mY0 + f * (mY1 - mY0);
}
