#pragma once
// A layer for slide tests: one key frame, a box of (-1, -1) to (1, 1) at
// depth -5, and a shared log of the hooks the slide calls on it
// ("render:tag", "all:tag", "shadow:tag", "geom:tag").

#include "Layer.h"

#include <memory>
#include <string>
#include <vector>

namespace wctest {

struct GeomCall {
    std::string tag;
    double time = 0, begin = 0, end = 0, beginAnimation = 0;
};

struct LayerLog {
    std::vector<std::string> calls;
    std::vector<GeomCall> geometry;
};

class FakeLayer : public TLayer {
public:
    FakeLayer(LayerLog* log, const QString& kind, std::string tag) : mLog(log), mTag(std::move(tag)) {
        name = kind;
        z = -5;
        aabb.min = {-1, -1};
        aabb.max = {1, 1};
        auto k = std::make_unique<TKeyFrame>();
        k->KeyFrameValue[KeyFrameValueScaleX] = 1;
        k->KeyFrameValue[KeyFrameValueScaleY] = 1;
        mKeyFrames.Add(std::move(k));
        update(0, 0, 1);
    }

    bool loaded = true;
    const std::string& tag() const { return mTag; }
    // Sets a current key-frame value and evaluates it.
    void set(TKeyFrameValues id, double v) {
        SetKeyFrameValue(id, v);
        update(0, 0, 1);
    }

    std::unique_ptr<TLayer> Allocate() const override {
        return std::make_unique<FakeLayer>(mLog, name, mTag);
    }
    void Copy(const TLayer& el, bool ReleaseOldTexture) override {
        TLayer::Copy(el, ReleaseOldTexture);
        name = el.name;
        mTag = static_cast<const FakeLayer&>(el).mTag;
    }
    void render(int32_t) override { log("render"); }
    void renderShadow(int32_t) override { log("shadow"); }
    void renderAllLayer(int32_t, Single) override { log("all"); }
    bool wasLoad(double, int32_t) override { return loaded; }
    void updateGeometry(int32_t, const TAABB2&, Single aTime, Single aBeginTime, Single aEndTime,
                        Single aBeginAnimationTime, int32_t) override {
        if (mLog) mLog->geometry.push_back({mTag, aTime, aBeginTime, aEndTime, aBeginAnimationTime});
    }

private:
    void log(const char* what) {
        if (mLog) mLog->calls.push_back(std::string(what) + ":" + mTag);
    }
    LayerLog* mLog;
    std::string mTag;
};

} // namespace wctest
