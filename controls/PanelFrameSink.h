#pragma once
// Hands a render thread's frames to a player panel and counts them (the count
// tells callers and tests that frames really reached the panel).

#include "PanelEngine3D.h"
#include "RenderSink.h"

#include <atomic>
#include <cstdint>

class TPanelFrameSink : public TRenderSink {
public:
    explicit TPanelFrameSink(TPanelEngine3D* panel) : mPanel(panel) {}
    void RenderFrameReady(const QImage& frame) override {
        mPanel->SetFrame(frame);
        ++mFrames;
    }
    TPanelEngine3D* mPanel;
    std::atomic<int64_t> mFrames{0};
};
