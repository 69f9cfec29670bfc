#pragma once
// The layer list's thumbnails: a worker that keeps one entry per layer of the
// editor's current slide and renders a 48-pixel picture of each photo, video,
// GIF, living-photo and shape layer whose description changed.
//
// The entry list is changed only on the user-interface thread, inside the
// synchronized refresh, which copies each layer's kind and description into
// its entry: the worker never touches a layer, so a delete or an undo in
// between cannot pull one away from under it. An entry's picture is made on
// the worker and drawn on the user-interface thread; the entry's busy flag
// (taken by one compare-exchange 0 -> 1) keeps the two apart.

#include "Threads.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QPainter;
class QRect;
class TFormEditor;
class TLayer;

// The kinds that get a picture; the others keep their kind icon.
enum class TPreviewKind { None, Photo, Video, Animated, Rectangle, Triangle, Star, Ellipse, Shape };

class TPreviewLayerInfo {
public:
    // Recomputes the kind and the description from Layer (user-interface
    // thread, under the scene lock).
    void UpdateLayerData();
    // Remakes the picture when the description changed since the last one
    // (worker); true when a new picture was made.
    bool UpdatePreview();
    // Takes the busy flag; false when it was taken already.
    bool TryLock() {
        int expected = 0;
        return WaitLoadPreview.compare_exchange_strong(expected, 1);
    }
    void Unlock() { WaitLoadPreview.store(0); }

    // Identity only, never dereferenced by the worker: the layer and the id it
    // had when the entry was made (an address may be reused by a new layer).
    TLayer* Layer = nullptr;
    uint32_t LayerId = 0;
    TPreviewKind Kind = TPreviewKind::None;
    QString LayerData;
    QString LastLayerData;
    QImage Preview;
    std::atomic<int> WaitLoadPreview{0};
    // Pictures made so far (tests).
    int PreviewsMade = 0;
    // Called on the worker just before a picture is rendered (tests hold a
    // pass there).
    static std::function<void(const TPreviewLayerInfo&)> OnRender;
};

class TPreviewLayersThread : public TThread {
public:
    explicit TPreviewLayersThread(bool CreateSuspended);
    ~TPreviewLayersThread() override;

    // User-interface thread, through Synchronize.
    void UpdateLayersList();
    void RepaintLayersList();
    // Draws the layer's picture centred in Target; false when there is none
    // (or it is being made).
    bool DrawPreview(QPainter& Canvas, const QRect& Target, const TLayer* Layer);

    TPreviewLayerInfo* AddLayerInfo(TLayer* Layer);
    std::unique_ptr<TPreviewLayerInfo> ExtractLayerInfo(const TLayer* Layer);
    TPreviewLayerInfo* FindLayerInfo(const TLayer* Layer) const;
    void ClearLayerInfos();

    // One pass of the loop without the sleep (tests drive passes with it).
    // The loop sleeps between passes until WakeLayerThumbnails rings.
    void RunPass();
    // Passes finished so far.
    int Passes() const { return FPasses.load(); }

    std::atomic<TFormEditor*> FormEditor{nullptr};
    QListWidget* ListBoxLayers = nullptr;
    std::vector<std::unique_ptr<TPreviewLayerInfo>> ListLayers;

protected:
    void Execute() override;

private:
    std::atomic<int> FPasses{0};
    // Set by a refresh that made entries whose description comes on the next
    // pass (read by the worker after the refresh returned).
    bool FPassAgain = false;
};

// Rung when the editor may have changed what a thumbnail shows (a tick that
// found something to do, input, play): each thumbnail worker then makes a
// pass; they sleep otherwise. Any thread.
void WakeLayerThumbnails();

// Stops and frees a list's thumbnail thread: its editor reference cleared
// first (a refresh still pending then does nothing), told to end, waited for
// when it ran. Thread is empty afterwards; errors are swallowed.
void StopPreviewLayersThread(std::unique_ptr<TPreviewLayersThread>& Thread);
