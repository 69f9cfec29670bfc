// Key frames as a stored layer hands them over: a count of key frames, each
// with a time and some values, the easing settings of the values (stored
// bytes, so any value), and the times at which the layer is evaluated.
#include "FuzzSupport.h"

#include "KeyFrames.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    TKeyFrames frames;
    const int count = in.Range(0, 12);
    if (count == 0) frames.Delete(0);
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TKeyFrame>();
        frame->time = in.Double();
        for (int n = in.Range(0, 4); n > 0; --n)
            frame->KeyFrameValue[in.Byte() % SizeOfKeyFrameState] = in.Double();
        if (in.Byte() & 1)
            frames.AddWithSort(std::move(frame));
        else
            frames.Add(std::move(frame));
    }
    for (int n = in.Range(0, 6); n > 0; --n) {
        TAnimationValue& value = frames.KeyFrameValue[in.Byte() % SizeOfKeyFrameState];
        value.mMode = TRynEasingMode(in.Byte());
        value.mDirection = TRynDirectionMode(in.Byte());
        value.mDirectionMultiNumber = in.I32();
    }
    frames.animation.mMode = TRynEasingMode(in.Byte());
    frames.SetCurrent(in.I32());
    for (int n = in.Range(1, 4); n > 0; --n) {
        const double time = in.Double(), begin = in.Double(), end = in.Double();
        frames.update(time, begin, end);
        (void)frames.GetCurrent();
        (void)frames.GetKeyFrameMaxValue(TKeyFrameValues(in.Byte() % SizeOfKeyFrameState));
        if (frames.Count() > 1 && (in.Byte() & 3) == 0) frames.Delete(in.Range(0, frames.Count() - 1));
    }
    TKeyFrames copy;
    copy.Copy(frames);
    TKeyFrame current;
    current.Assign(&frames);
    return 0;
}
