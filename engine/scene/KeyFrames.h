#pragma once
// Key frames: every layer animates 43 numbered values (position, rotation,
// scale, opacities, shadow, outline, light, mask placement, colours, text form,
// blur and colour adjustments). A key frame holds one value of each, a time as
// a fraction 0..1 of the span the layer is evaluated over, and the picture that
// belongs to it. The list interpolates all values for a time with the easing
// curves and keeps, per value and GPU context, the value last built with.
//
// A list is used by one thread at a time (callers hold the scene lock).

#include "Geometry32.h"
#include "ID.h"
#include "ObjectList.h"
#include "RynEasing.h"

#include <array>
#include <cstdint>

// Defaults of a key frame made with Assign (nil), indexed by TKeyFrameValues.
// Angles in degrees, colours and opacities 0..1.
extern const std::array<double, SizeOfKeyFrameState> KeyFrameValueDefaults;

// A value counts as new for a context when it moved beyond this since the
// context last built with it.
constexpr double KeyFrameValueChangeTolerance = 0.00001;

class TKeyFrames;

class TKeyFrame {
public:
    // Time 0, no picture, default values.
    TKeyFrame();
    virtual ~TKeyFrame() = default;

    std::array<double, SizeOfKeyFrameState> KeyFrameValue{};
    // Place in the evaluated span, 0..1; the first key frame of a list is at 0.
    double time = 0;
    // Picture of this key frame (layer kinds that change picture per key frame);
    // invalid when none.
    TID KeyFrameImage;
    // A pending placement set by the editor, in fractions of the screen whose
    // pixel size is NewPositionScreenSize ((−1, −1) when not recorded); the
    // layer turns it into translate and scale values and clears the flag.
    bool IsFoundNewPosition = false;
    TFloatRect NewPosition;
    TPoint NewPositionScreenSize{-1, -1};
    // A pending scale, applied the same way.
    bool IsFoundNewScale = false;
    TFloatPoint NewScale;

    // nil: defaults for every value, no pending placement (time and picture kept).
    void Assign(std::nullptr_t);
    // Another key frame: its values and pending placement and scale; unless
    // FromClipboard also its time and its picture's ID and group (not the path).
    void Assign(const TKeyFrame* Obj, bool FromClipboard = false);
    // A list: its current interpolated values and the ID and group of its
    // current picture (the key frame at the playhead); time kept.
    void Assign(const TKeyFrames* Obj);
};

// Per value: the current interpolated value, the value last built per GPU
// context, and the easing of the value.
struct TAnimationValue {
    double value = 0;
    double OldValue[2] = {0, 0};
    TRynEasingMode mMode = em_SineInOut;
    TRynDirectionMode mDirection = em_DirectionForward;
    int32_t mDirectionMultiNumber = 3;

    // Whether the value moved beyond the tolerance since context aGpuNum last
    // built with it.
    bool isChanged(int aGpuNum) const;
    // Records that context aGpuNum has built with the current value.
    void markBuilt(int aGpuNum) { OldValue[aGpuNum] = value; }
};
using TAnimationValueArray = std::array<TAnimationValue, SizeOfKeyFrameState>;

class TKeyFrames : public TObjectList<TKeyFrame> {
public:
    // One default key frame, selected; every value eased em_SineInOut forward.
    TKeyFrames();

    // Index of the selected key frame, −1 for none.
    int32_t mCurrentNum = 0;
    TAnimationValueArray KeyFrameValue;
    // Key-frame pictures around the last evaluated time.
    TID LayerCurrentImage;
    TID LayerNextImage;
    // Evaluator of all values but the translate pair; its mMode is also the
    // layer's easing mode as chosen in the editor and stored in the project.
    TRynEasing animation;
    // Evaluator of the translate pair.
    TRynPositionEasing positionAnimation;
    // Where the last evaluated time stands between the key frames around it, 0..1.
    double CurrentTime = 0;

    // Values, per-context values, easings, pictures and both evaluators'
    // settings, then a copy of every key frame (selection and CurrentTime kept).
    void Copy(const TKeyFrames& el);
    // Appends, then puts the first key frame at time 0; returns the new index.
    int Add(std::unique_ptr<TKeyFrame> aValue);
    // Appends, sorts by time, selects the new key frame and returns its index.
    int AddWithSort(std::unique_ptr<TKeyFrame> aValue);
    // Deletes and frees; the new first key frame goes to time 0.
    void Delete(int aValue);
    // The selected key frame (mCurrentNum clamped to the list), or null.
    TKeyFrame* GetCurrent();
    void SetCurrent(int32_t aValue);
    int32_t getSelection() const { return mCurrentNum; }
    double GetKeyFrameValue(TKeyFrameValues aId) const { return KeyFrameValue[aId].value; }
    // Writes into the selected key frame; nothing when none is selected.
    void SetKeyFrameValue(TKeyFrameValues aId, double aValue);
    // The largest value over all key frames, never below 0.
    double GetKeyFrameMaxValue(TKeyFrameValues aId) const;
    // Evaluates every value, the pictures, CurrentTime and the selection for
    // aTime, the key frames being spread over aBeginTime..aEndTime. Nothing on
    // an empty list.
    void update(double aTime, double aBeginTime, double aEndTime);
};
