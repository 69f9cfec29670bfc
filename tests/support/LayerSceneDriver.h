#pragma once
// Plays the render thread for a slide on a GL test thread: both texture groups
// with their shaders and both geometry containers (as the two GPU contexts
// own them), the render thread's camera (50 degrees, near 0.1, far 2000, from
// (0, 0, -10) with up (0, -1, 0)) and the per-frame upkeep (Frame of the
// group, of the geometry container and of the slide). The slide itself
// orders the frame: its beforeRender (screen boxes, key frames, load checks,
// geometry, the mask pass) and its renderSlide (backgrounds, the frame layer,
// cameras, the other layers). A bare list of layers is drawn as a slide
// holding them in the given order.
// The load thread's work is done in line, before each frame.

#include "GLTestSupport.h"
#include "SimpleTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TLayer;
class TSlide;

namespace wctest {

class LayerScene {
public:
    // Built on the GL thread (see runLayerScene).
    LayerScene(GLTestContext& context);
    ~LayerScene();

    GLTestContext& gl() { return mGl; }
    // What the camera sees at the mesh plane z = -5.
    TAABB2 screenBox() const;
    // Clears and sets the camera, as the render thread does before a frame.
    void camera() const;
    // Drawn after the updates and before the layers (a known background).
    std::function<void()> underlay;
    // One frame at aTime of a slide spanning aBeginTime..aEndTime on context
    // aGpuNum; false when a layer was not loaded and context 0 drew nothing.
    bool frame(TSlide& slide, int aGpuNum, double aTime, double aBeginTime, double aEndTime);
    // The same for a slide holding just these layers (they stay the caller's).
    bool frame(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
               double aEndTime);
    // Frames until one is drawn (at most maxFrames); whether one was.
    bool drawn(const std::vector<TLayer*>& layers, int aGpuNum, double aTime, double aBeginTime,
               double aEndTime, int maxFrames = 10);
    // Layers must be released before the groups go.
    void release(const std::vector<TLayer*>& layers);

private:
    GLTestContext& mGl;
    // Lends its list to the layers of a bare-list frame.
    std::unique_ptr<TSlide> mSlide;
};

// Runs fn on a GL test thread with a layer scene of w x h pixels; creates and
// destroys the groups and containers around it.
void runLayerScene(const std::function<void(LayerScene&)>& fn, int w = 64, int h = 64);

// Writes a w x h picture (PNG) from a texel function into the test's temp
// folder and returns its path.
QString writePicture(const QString& name, int w, int h, const std::function<Rgba(int, int)>& texel);

// The pixel showing the screen point (fx, fy), both 0..1 from the top left.
Rgba screenPixel(const GLTestContext& t, double fx, double fy);

} // namespace wctest
