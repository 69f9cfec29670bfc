#include "KeyFrames.h"

#include <algorithm>
#include <cmath>

const std::array<double, SizeOfKeyFrameState> KeyFrameValueDefaults = {
    0,
    0,
    0, // angles OXY, OYZ, OXZ
    0,
    0,
    0, // translate X, Y, Z
    1,
    1,
    1, // scale X, Y, Z
    1,
    1, // alpha, alpha of the picture
    0.16,
    0.16,
    0, // shadow offset X, Y, Z
    1,
    1,
    1,
    1.2, // outline X, Y, border, shadow outline
    0,
    0,
    0,
    0, // shadow colour and opacity
    30,
    -50, // light direction phi, theta
    1,
    1,
    1, // outline colour
    0.5,
    0.5,
    1,
    1, // mask position and scale
    1,
    1,
    1, // colour
    0.7,
    0.7,
    0.7, // depth colour
    6.283185307179586,
    0, // text form parameters
    0,
    0,
    0,
    0, // blur, vibrance, exposure, contrast
};

// ---- TKeyFrame ----------------------------------------------------------------

TKeyFrame::TKeyFrame() {
    InitID(KeyFrameImage);
    Assign(nullptr);
}

void TKeyFrame::Assign(std::nullptr_t) {
    KeyFrameValue = KeyFrameValueDefaults;
    NewPositionScreenSize = {-1, -1};
    IsFoundNewPosition = false;
    IsFoundNewScale = false;
}

void TKeyFrame::Assign(const TKeyFrame* Obj, bool FromClipboard) {
    if (!Obj) {
        Assign(nullptr);
        return;
    }
    KeyFrameValue = Obj->KeyFrameValue;
    IsFoundNewPosition = Obj->IsFoundNewPosition;
    NewPosition = Obj->NewPosition;
    NewPositionScreenSize = Obj->NewPositionScreenSize;
    IsFoundNewScale = Obj->IsFoundNewScale;
    NewScale = Obj->NewScale;
    if (!FromClipboard) {
        time = Obj->time;
        KeyFrameImage.ID = Obj->KeyFrameImage.ID;
        KeyFrameImage.group = Obj->KeyFrameImage.group;
    }
}

void TKeyFrame::Assign(const TKeyFrames* Obj) {
    if (!Obj) {
        Assign(nullptr);
        return;
    }
    for (int i = 0; i < SizeOfKeyFrameState; ++i)
        KeyFrameValue[size_t(i)] = Obj->KeyFrameValue[size_t(i)].value;
    KeyFrameImage.ID = Obj->LayerCurrentImage.ID;
    KeyFrameImage.group = Obj->LayerCurrentImage.group;
    NewPositionScreenSize = {-1, -1};
    IsFoundNewPosition = false;
    IsFoundNewScale = false;
}

// ---- TAnimationValue ------------------------------------------------------------

bool TAnimationValue::isChanged(int aGpuNum) const {
    return std::fabs(value - OldValue[aGpuNum]) > KeyFrameValueChangeTolerance;
}

// ---- TKeyFrames -----------------------------------------------------------------

TKeyFrames::TKeyFrames() {
    InitID(LayerCurrentImage);
    InitID(LayerNextImage);
    Add(std::make_unique<TKeyFrame>());
    mCurrentNum = 0;
}

void TKeyFrames::Copy(const TKeyFrames& el) {
    // Copying onto itself would empty the list before reading it.
    if (&el == this) return;
    KeyFrameValue = el.KeyFrameValue;
    LayerCurrentImage = el.LayerCurrentImage;
    LayerNextImage = el.LayerNextImage;
    animation.Copy(el.animation);
    positionAnimation.Copy(el.positionAnimation);
    Clear();
    for (int i = 0; i < el.Count(); ++i) {
        auto frame = std::make_unique<TKeyFrame>();
        frame->Assign(el.GetItems(i), false);
        TObjectList::Add(std::move(frame));
    }
}

int TKeyFrames::Add(std::unique_ptr<TKeyFrame> aValue) {
    const int index = TObjectList::Add(std::move(aValue));
    GetItems(0)->time = 0;
    return index;
}

int TKeyFrames::AddWithSort(std::unique_ptr<TKeyFrame> aValue) {
    const TKeyFrame* added = aValue.get();
    TObjectList::Add(std::move(aValue));
    Sort([](const TKeyFrame* a, const TKeyFrame* b) { return a->time < b->time; });
    mCurrentNum = IndexOf(added);
    return mCurrentNum;
}

void TKeyFrames::Delete(int aValue) {
    TObjectList::Delete(aValue);
    if (Count() > 0) GetItems(0)->time = 0;
}

TKeyFrame* TKeyFrames::GetCurrent() {
    if (mCurrentNum == -1 || Count() == 0) return nullptr;
    if (mCurrentNum > Count() - 1) mCurrentNum = Count() - 1;
    if (mCurrentNum < 0) return nullptr;
    return GetItems(mCurrentNum);
}

void TKeyFrames::SetCurrent(int32_t aValue) {
    mCurrentNum = std::min(aValue, int32_t(Count() - 1));
}

void TKeyFrames::SetKeyFrameValue(TKeyFrameValues aId, double aValue) {
    if (TKeyFrame* current = GetCurrent()) current->KeyFrameValue[aId] = aValue;
}

double TKeyFrames::GetKeyFrameMaxValue(TKeyFrameValues aId) const {
    double result = 0;
    for (int i = 0; i < Count(); ++i)
        result = std::max(result, GetItems(i)->KeyFrameValue[aId]);
    return result;
}

void TKeyFrames::update(double aTime, double aBeginTime, double aEndTime) {
    if (Count() == 0) return;
    const double span = aEndTime - aBeginTime;
    auto tau = [&](int k) { return aBeginTime + span * GetItems(k)->time; };
    auto tol = [&](double x) { return (x + aEndTime) * 0.001; };
    auto takeValues = [&](const TKeyFrame* frame) {
        for (size_t i = 0; i < SizeOfKeyFrameState; ++i)
            KeyFrameValue[i].value = frame->KeyFrameValue[i];
    };

    int k = 0;
    while (k < Count() && !(aTime <= tau(k)))
        ++k;

    if (k == Count()) {
        // After the last key frame: its values hold.
        const int last = Count() - 1;
        const TKeyFrame* frame = GetItems(last);
        const double t = tau(last);
        takeValues(frame);
        LayerCurrentImage = frame->KeyFrameImage;
        LayerNextImage = frame->KeyFrameImage;
        mCurrentNum = aTime < t + tol(t) ? last : -1;
        // A last key frame at (or beyond) the end of the span leaves no room
        // after it to divide by: the position then stands at the end, 1,
        // instead of an infinity or NaN reaching the picture blend.
        CurrentTime = aEndTime - t > 0 ? (aTime - t) / (aEndTime - t) : 1.0;
        return;
    }

    if (k == 0) {
        mCurrentNum = 0;
        CurrentTime = aTime;
        takeValues(GetItems(0));
        LayerCurrentImage = GetItems(0)->KeyFrameImage;
        if (Count() >= 2) LayerNextImage = GetItems(1)->KeyFrameImage;
        return;
    }

    const TKeyFrame* from = GetItems(k - 1);
    const TKeyFrame* to = GetItems(k);
    const double d = tau(k - 1);
    const double c = tau(k);
    // aTime lies after d and at or before c, so c > d; the guard only keeps
    // rounding from ever dividing by zero (the fraction tends to 1 at c).
    CurrentTime = c - d > 0 ? (aTime - d) / (c - d) : 1.0;

    const TAnimationValue& tx = KeyFrameValue[KeyFrameValueTranslateX];
    positionAnimation.Init(
        from->KeyFrameValue[KeyFrameValueTranslateX], from->KeyFrameValue[KeyFrameValueTranslateY],
        to->KeyFrameValue[KeyFrameValueTranslateX], to->KeyFrameValue[KeyFrameValueTranslateY]);
    double x, y;
    positionAnimation.CallValue(tx.mMode, tx.mDirection, tx.mDirectionMultiNumber, aTime, d, c, x, y);
    KeyFrameValue[KeyFrameValueTranslateX].value = x;
    KeyFrameValue[KeyFrameValueTranslateY].value = y;

    for (size_t i = 0; i < SizeOfKeyFrameState; ++i) {
        if (i == KeyFrameValueTranslateX || i == KeyFrameValueTranslateY) continue;
        TAnimationValue& v = KeyFrameValue[i];
        v.value = animation.CallValue(v.mMode, v.mDirection, v.mDirectionMultiNumber, aTime, d, c,
                                      from->KeyFrameValue[i], to->KeyFrameValue[i]);
    }

    LayerCurrentImage = aTime >= c ? to->KeyFrameImage : from->KeyFrameImage;
    LayerNextImage = to->KeyFrameImage;

    // The selection follows the playhead: a key frame counts as selected just
    // after it or just before it, none in between.
    const double g = (d + aEndTime) * 0.001;
    const double w = c - d > g ? g : (c - d) / 2;
    if (aTime < d + w)
        mCurrentNum = k - 1;
    else if (aTime > 0.999 * c)
        mCurrentNum = k;
    else
        mCurrentNum = -1;
}
