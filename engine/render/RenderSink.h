#pragma once
// Where a render thread hands its finished frames: the panel that shows them.
// The frame is the whole window (letterboxed scene and the clear colour
// around it), upright, Format_RGB32.

class QImage;

class TRenderSink {
public:
    virtual ~TRenderSink() = default;
    // Called on the render thread after each drawn frame. The image is an
    // implicitly shared copy: keep it as long as needed, do not block long
    // (the render thread waits meanwhile and the sink may not be changed).
    virtual void RenderFrameReady(const QImage& frame) = 0;
};
