// The key-frame area's rules that need no window.
#include "DlgEditorKeyFramesLogic.h"

#include "KeyFrames.h"
#include "LayerCamera.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <algorithm>
#include <cmath>

namespace keyframeedit {

// With fewer than two key frames CurrentTime is ignored: a percentage of 30 gives 0.3. From two
// on, 0.4 gives 0.5, while 0.95 is cut to 1.0, where a last key frame may already stand.
double NewKeyFrameTime(int Count, double CurrentTime, int SecondKeyFramePercent) {
    if (Count < 2) return SecondKeyFramePercent / 100.0;
    return std::min(1.0, CurrentTime + 0.1);
}

// A time such as 0.999 counts as standing at the end; 0.995 itself does not.
bool NeedsPullBack(double Time) {
    return Time > 0.995;
}

// The walk goes forward, so each key frame is measured against a predecessor that has already
// moved. Times 0, 0.5, 1 become 0, 0.42, 0.92; the crowded 0, 0.05, 0.06 become 0, 0.01, 0.02,
// since a full step back would break the order. The first key frame never moves.
void PullBackKeyFrames(TKeyFrames& List) {
    for (int i = 1; i < List.Count(); ++i) {
        TKeyFrame* k = List.GetItems(i);
        const double previous = List.GetItems(i - 1)->time;
        k->time = std::min(1.0, std::max(previous + 0.01, k->time - 0.08));
    }
}

int NearestKeyFrame(const TKeyFrames& List, double F) {
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < List.Count(); ++i) {
        const double d = std::fabs(F - List.GetItems(i)->time);
        // The first key frame is taken whatever its distance; after that the strict comparison
        // leaves a tie with the earlier index.
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The scan runs to the end, so of several key frames with equal times the last one wins: times 0,
// 0.4, 0.4 with F 0.4 give 2.
int KeyFrameAt(const TKeyFrames& List, double F) {
    if (List.Count() == 0) return -1;
    int result = 0;
    for (int i = 0; i < List.Count(); ++i)
        if (List.GetItems(i)->time <= F) result = i;
    return result;
}

bool TypedKeyFrameTime(const TKeyFrames& List, int Index, int64_t Ms, double Length, double& Time) {
    // Written as a negated comparison so that a NaN length is refused too. An Index outside the
    // list is refused as well, and Time is then left untouched.
    if (!(Length > 0) || Index < 0 || Index >= List.Count()) return false;
    double t = double(Ms) / 1000.0 / Length;
    // One millisecond as a fraction of the slide: 0.0001 for a slide of 10 s.
    const double e = 0.001 / Length;
    // The 0..1 range is applied first and the neighbours after it. In a 10 s slide with neighbours
    // at 0.2 and 0.5, typing 6000 ms asks for 0.6 and gets 0.4999. The last key frame has no upper
    // neighbour, so only 1 limits it.
    t = std::clamp(t, 0.0, 1.0);
    if (Index > 0) t = std::max(t, List.GetItems(Index - 1)->time + e);
    if (Index < List.Count() - 1) t = std::min(t, List.GetItems(Index + 1)->time - e);
    Time = t;
    return true;
}

void StretchKeyFrames(TKeyFrames& List, double OldLength, double NewLength) {
    if (!(NewLength > 0)) return;
    // A fraction times the length is the absolute time, so fractions scale by old over new: going
    // from 10 s to 20 s turns 0.5 into 0.25.
    const double r = OldLength / NewLength;
    for (int i = 1; i < List.Count(); ++i) {
        TKeyFrame* k = List.GetItems(i);
        k->time = std::min(1.0, r * k->time);
    }
    const double e = 0.001 / NewLength;
    // Shrinking can cut several key frames to 1, and this pass spreads them again. It runs from
    // the end so that each is compared with a follower that is already settled. From 10 s to 5 s,
    // 0, 0.3, 0.8, 0.9 first become 0, 0.6, 1, 1 and then 0, 0.6, 0.9998, 1.
    for (int i = List.Count() - 2; i >= 1; --i) {
        TKeyFrame* k = List.GetItems(i);
        const double next = List.GetItems(i + 1)->time;
        if (next - k->time < e) k->time = next - e;
    }
}

// ---- value table ----
// The screen is 8.4 units wide and 5 high in key-frame space; the edits show
// per cent of those.
double PosXShown(double V) {
    // 4.2 shows as 50, and PosXStored turns 50 back into 4.2. Neither direction rounds or clamps.
    return V / 8.4 * 100;
}
double PosXStored(double Value) {
    return Value / 100 * 8.4;
}
double PosYShown(double V) {
    // The same pair for the height: 2.5 shows as 50.
    return V / 5 * 100;
}
double PosYStored(double Value) {
    return Value / 100 * 5;
}

int BorderShown(double V, bool Scaled) {
    // A stored 1 means 0 per cent. 25 per cent is stored as 1.25 normally and as 3 when Scaled, so
    // 100 per cent is 2 or 9.
    return RoundInt(Scaled ? (V - 1) * 100 / 8 : (V - 1) * 100);
}

// Stored is written only when the result is true.
bool BorderStored(int Value, double V, bool Scaled, double& Stored) {
    const int n = std::clamp(Value, 0, 100);
    // The edit shows whole per cent: a value it shows unchanged keeps the
    // stored border, so showing and writing back never drifts it.
    if (n == BorderShown(V, Scaled)) return false;
    const double value = Scaled ? n * 8 / 100.0 + 1 : n / 100.0 + 1;
    if (std::fabs(value - V) <= 0.001) return false;
    Stored = value;
    return true;
}

int CameraZShown(double V) {
    // The two directions have different scales and the sign flips: a stored 8 shows as -50, a
    // stored -1 as 25.
    return RoundInt(V > 0 ? -V / 16 * 100 : V / -4 * 100);
}

double CameraZStored(int Value) {
    const double v = Value / 100.0;
    // The branch is chosen by the sign of the per cent, the opposite of the stored sign, to undo
    // CameraZShown: 25 gives -1 and -50 gives 8.
    return v >= 0 ? v * -4 : v * -16;
}

// ---- paste ----
namespace {

// True when L is one of the listed classes or derived from one of them.
template <class... T> bool isAny(const TLayer& L) {
    return (... || (dynamic_cast<const T*>(&L) != nullptr));
}

void resetMaskPlacement(TKeyFrame& K) {
    K.KeyFrameValue[KeyFrameValueMaskPosX] = 0.5;
    K.KeyFrameValue[KeyFrameValueMaskPosY] = 0.5;
    K.KeyFrameValue[KeyFrameValueMaskScaleX] = 1;
    K.KeyFrameValue[KeyFrameValueMaskScaleY] = 1;
}

} // namespace

TPasteAfter PasteKeyFrameValues(TKeyFrame& Target, TLayer& TargetLayer, const TKeyFrame& Clip,
                                const TLayer& Source) {
    const bool targetCamera = isAny<TLayerCamera>(TargetLayer);
    // A camera's key frame gives another kind of layer only its three angles and its X and Y
    // shift; the target's other values stay. This branch returns before the corrections below.
    if (isAny<TLayerCamera>(Source)) {
        if (targetCamera) {
            Target.Assign(&Clip, true);
        } else {
            for (TKeyFrameValues v : {KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ,
                                      KeyFrameValueTranslateX, KeyFrameValueTranslateY})
                Target.KeyFrameValue[v] = Clip.KeyFrameValue[v];
        }
        return paNothing;
    }
    // The whole assignment has to come before the corrections, which overwrite parts of it.
    Target.Assign(&Clip, true);
    auto& V = Target.KeyFrameValue;
    const bool target3d = isAny<TVeyLayer3DText>(TargetLayer),
               targetAnim = isAny<TVeyLayerAnimText>(TargetLayer);
    if (!target3d && !targetAnim) {
        V[KeyFrameValueFormValue1] = 6.283185307179586;
        V[KeyFrameValueFormValue2] = 0;
        V[KeyFrameValueLightDirPhi] = 30;
        V[KeyFrameValueLightDirTheta] = -50;
    }
    if (isAny<TVeyLayerRectangle, TVeyLayerTriangle, TVeyLayerEllipse, TVeyLayerStar, TVeyLayerShape,
              TVeyLayerAnimPath>(TargetLayer))
        resetMaskPlacement(Target);
    if (isAny<TVeyLayerShape, TVeyLayerMask, TVeyLayerVideoMask, TVeyLayerText, TVeyLayerAnimatedImage,
              TVeyLayerAnimPath>(TargetLayer))
        V[KeyFrameValueBorder] = 1;
    // Masks keep the OXY angle from the clip but lose the other two.
    if (isAny<TVeyLayerMask, TVeyLayerVideoMask>(TargetLayer)) {
        V[KeyFrameValueAngleOYZ] = 0;
        V[KeyFrameValueAngleOXZ] = 0;
        resetMaskPlacement(Target);
    }
    TPasteAfter after = paNothing;
    if (target3d || targetAnim) {
        V[KeyFrameValueShadowColorX] = V[KeyFrameValueShadowColorY] = V[KeyFrameValueShadowColorZ] = 0;
        V[KeyFrameValueShadowColorW] = 0;
        V[KeyFrameValueShadowContur] = 1.2;
        // A scale of 1 from a TVeyLayerText becomes 0.5 here. The opposite paste further down
        // doubles it, so a text pasted there and back keeps its scale.
        if (isAny<TVeyLayerText>(Source)) {
            V[KeyFrameValueScaleX] /= 2;
            V[KeyFrameValueScaleY] /= 2;
        }
        auto* source3d = dynamic_cast<const TVeyLayer3DText*>(&Source);
        // Lighting and form are fields of the layer, not of the key frame, so Assign on the key
        // frame does not cover them. They pass only between layers of the same kind and affect the
        // target layer as a whole.
        if (auto* t = dynamic_cast<TVeyLayer3DText*>(&TargetLayer); t && source3d) {
            t->fUseLighting = source3d->fUseLighting;
            t->fForm = source3d->fForm;
        }
        auto* sourceAnim = dynamic_cast<const TVeyLayerAnimText*>(&Source);
        if (auto* t = dynamic_cast<TVeyLayerAnimText*>(&TargetLayer); t && sourceAnim)
            t->mForm = sourceAnim->mForm;
        after = target3d ? paRebuild3dText : paRebuildAnimText;
    }
    if (isAny<TVeyLayerText>(TargetLayer) && isAny<TVeyLayer3DText, TVeyLayerAnimText>(Source)) {
        V[KeyFrameValueScaleX] *= 2;
        V[KeyFrameValueScaleY] *= 2;
    }
    if (isAny<TLayerImage>(Source) && !targetCamera) {
        TargetLayer.mCenterPosX = Source.mCenterPosX;
        TargetLayer.mCenterPosY = Source.mCenterPosY;
    }
    return after;
}

// ---- easing ----
namespace {
// The position in this array is the row number in both lookups below, so its order must match the
// rows of the easing boxes.
const TRynEasingMode kEasingItems[] = {em_Linear,      em_SineInOut, em_BounceOut,
                                       em_BounceInOut, em_CubicOut,  em_CubicInOut};
}

bool EasingOfItem(int Item, TRynEasingMode& Mode) {
    if (Item < 0 || Item >= int(std::size(kEasingItems))) return false;
    Mode = kEasingItems[Item];
    return true;
}

int ItemOfEasing(TRynEasingMode Mode) {
    for (int i = 0; i < int(std::size(kEasingItems)); ++i)
        if (kEasingItems[i] == Mode) return i;
    return -1;
}

// ---- spin edits ----
bool IsBlankSpinText(const QString& Text) {
    for (QChar c : Text)
        if (c != QChar(0x00B0) && c != QLatin1Char('%') && c != QLatin1Char('-') && c != QLatin1Char('.') &&
            c != QLatin1Char(' '))
            return false;
    return true;
}

QString SpinStepText(const QString& Text, int Min, int Max, bool Up, bool MayGoNegative) {
    QString number = Text.trimmed(), sign;
    // One trailing character that is not a digit is set aside as the unit and put back at the end:
    // "50%" up gives "51%", and "5 %" gives "6%" without the space.
    if (!number.isEmpty() && !(number.back() >= QLatin1Char('0') && number.back() <= QLatin1Char('9'))) {
        sign = number.back();
        number.chop(1);
    }
    bool ok = false;
    int n = number.trimmed().toInt(&ok);
    if (!ok) n = Min;
    const int lo = std::min(Min, Max), hi = std::max(Min, Max);
    int result;
    if (Up) {
        // Comparing before adding keeps n + 1 from overflowing; the way down guards the smallest
        // int likewise.
        result = n < hi ? n + 1 : hi;
    } else {
        result = n > std::numeric_limits<int>::min() ? n - 1 : n;
        if (result < 0 && !MayGoNegative) result = 0;
    }
    // The clamp comes last, so a number typed outside the range returns to it: in 0..100, "200"
    // down gives 199 and then 100.
    result = std::clamp(result, lo, hi);
    return QString::number(result) + sign;
}

QChar FilterSpinKey(QChar Key, bool Decimal, int Min, int Max, QChar DecimalSeparator) {
    const ushort k = Key.unicode();
    if (k == 3 || k == 8 || k == 22 || k == 24 || (k >= '0' && k <= '9')) return Key;
    // Equal bounds stand for an edit without a range, where a minus sign must be accepted too.
    if (k == '-' && (Decimal || Min < 0 || Min == Max)) return Key;
    if (Decimal && Key == DecimalSeparator) return Key;
    return QChar();
}

QChar FilterSizeKey(QChar Key) {
    const ushort k = Key.unicode();
    return (k == 8 || (k >= '0' && k <= '9')) ? Key : QChar();
}

} // namespace keyframeedit
