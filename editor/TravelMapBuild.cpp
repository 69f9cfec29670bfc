/*
 * Builds the slide layers of a journey in two phases. First the timing is computed, the length
 * question asked and the map, route and stop pictures made on a private scratch slide; then, under
 * the scene lock, they are moved to the real slide in the order they were made. Places come from
 * the map view and from the rectangles the points layer stored when it last painted, so the stops
 * must have been painted before. Times are milliseconds in the timing, seconds in the slide's
 * length and fractions of the journey in the layers.
 */
#include "TravelMapBuild.h"

#include "InterfaceTexts.h"
#include "KeyFrameRects.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>

namespace {

bool fileExists(const QString& File) {
    return !File.isEmpty() && QFileInfo(File).isFile();
}

// Start and Length are fractions of the journey, as FadeInWindow gives them, not seconds.
void fadeIn(TLayerImage* Layer, double Start, double Length) {
    Layer->SetShowAnimationType(saAlpha);
    Layer->ShowAnimationStart = Start;
    Layer->ShowAnimationLength = Length;
    Layer->ShowAnimationEnabled = true;
}

} // namespace

TTravelTiming TravelTimingOf(const TTravelMapSource& Source, const TSlideShowSettings* Settings) {
    std::vector<std::pair<int32_t, int32_t>> runPause;
    for (const TMapPoint* p : Source.Stops)
        runPause.emplace_back(p->TimeRun, p->TimePause);
    // Without settings the journey gets no extra time for a transition.
    return ComputeTravelTiming(runPause, Settings ? double(Settings->DefaultAnimationLength) : 0.0);
}

TTravelMapResult AddMapLayersToSlide(int GpuNum, TSlide* Slide, const TTravelMapSource& Source,
                                     bool ConfirmTimeSlide, const TSlideShowSettings* Settings,
                                     const TConfirmSlideLength& Confirm) {
    TTravelMapResult result;
    // The layers fade in by the number of stops: a journey without one has
    // nothing to show.
    if (!Slide || !fileExists(Source.MapFileName) || Source.Stops.empty()) return result;
    const TTravelTiming timing = TravelTimingOf(Source, Settings);
    result.Timing = timing;
    const double journey = double(timing.Total) / 1000.0;
    // A new slide takes the journey's length without asking. An existing 5 s slide is left alone
    // by a 6.5 s journey, and an 8 s one brings up the question; a missing Confirm counts as No.
    bool setLength = !ConfirmTimeSlide;
    if (ConfirmTimeSlide && journey - Slide->mTimeLength > 2.0) setLength = Confirm && Confirm();

    if (!SlideContainer) return result;
    // The factories load textures, which may wait for threads that need the
    // scene lock: the layers are made on a slide no render thread draws, and
    // moved onto the real one in one step under the lock.
    TSlide scratch;
    // These pointers do not own: the scratch slide does until the move below. Their order becomes
    // the stacking order, with the map first and so lowest.
    std::vector<TLayer*> made;
    auto keep = [&](TLayer* Layer) {
        if (Layer)
            made.push_back(Layer);
        else
            ++result.SkippedLayers;
        return Layer;
    };

    const TMapView& view = Source.View;
    const TPoint viewSize{view.ViewWidth, view.ViewHeight};
    if (auto* map = static_cast<TVeyLayerImage*>(
            keep(AddImageLayer(GpuNum, &scratch, Source.MapFileName, true, 0, Settings, 1.0f))))
        SetKeyFrameNewPositionForSize(map, view.DrawnMapRect(), 0, viewSize);

    TArrayVector4 points;
    for (size_t i = 0; i < Source.Stops.size(); ++i) {
        const TMapPoint& p = *Source.Stops[i];
        // Rounded to whole map pixels exactly as the points layer's Paint does, so the route runs
        // through the spots the user saw.
        const TFloatPoint v = view.MapToView(std::lround(view.MapWidth * double(p.Pos.X)),
                                             std::lround(view.MapHeight * double(p.Pos.Y)));
        double x = 0, y = 0;
        ScreenPointToScene(GpuNum, {int(std::lround(v.X)), int(std::lround(v.Y))}, viewSize, x, y);
        const double total = double(timing.Total);
        // The third and fourth values are arrival and departure as shares of the journey: arriving
        // at 3000 ms of 8000 gives 0.375.
        points.push_back({Single(x), Single(y), Single(double(timing.Arrive[i]) / total),
                          Single(double(timing.Depart[i]) / total)});
    }
    const std::array<QString, 3> pictures = ReadRouteStyle(Source.StyleThumbnail);
    if (auto* route = static_cast<TVeyLayerAnimPath*>(
            keep(AddAnimPathLayer(&scratch, pictures[0], pictures[1], pictures[2], Settings))))
        route->SetPoints(points);

    for (size_t i = 0; i < Source.Stops.size(); ++i) {
        const TMapPoint& p = *Source.Stops[i];
        double start = 0, length = 0;
        // One window serves both pictures of a stop, so marker and photo appear together.
        FadeInWindow(timing, timing.Arrive[i], start, length);
        // A picture that is gone, or that makes no layer, is skipped; the
        // following stops keep their own arrival times.
        auto addPicture = [&](const QString& File, const TRect& MapRect) -> TVeyLayerImage* {
            if (!fileExists(File)) {
                ++result.SkippedLayers;
                return nullptr;
            }
            auto* layer = static_cast<TVeyLayerImage*>(
                keep(AddImageLayer(GpuNum, &scratch, File, false, 0, Settings, 1.0f)));
            if (!layer) return nullptr;
            // MapRect is in map pixels, as Paint stored it, and goes back to view pixels because
            // the key frame is placed relative to the view's size.
            SetKeyFrameNewPositionForSize(layer, view.MapRectToView(MapRect), 0, viewSize);
            fadeIn(layer, start, length);
            return layer;
        };
        // The marker is named after its stop, as the wizard's list shows it,
        // not after the marker picture that every stop may share.
        if (!p.MarkerBitmap.isNull())
            if (TVeyLayerImage* marker = addPicture(p.MarkerFileName, p.LastRect))
                marker->UserName =
                    QString(CAPTION_MAP_MARKER_NAME).replace(QStringLiteral("%d"), QString::number(i + 1));
        if (!p.PhotoBitmap.isNull()) {
            if (TVeyLayerImage* photo = addPicture(p.PhotoFileName, p.LastPhotoRect)) {
                // The factory may give a layer without key frames, and then there is nothing to
                // style.
                if (photo->mKeyFrames.Count() > 0) {
                    TKeyFrame* first = photo->mKeyFrames.GetItems(0);
                    first->KeyFrameValue[KeyFrameValueBorder] = 1.08;
                    first->KeyFrameValue[KeyFrameValueConturColorX] = 1;
                    first->KeyFrameValue[KeyFrameValueConturColorY] = 1;
                    first->KeyFrameValue[KeyFrameValueConturColorZ] = 1;
                }
            }
        }
    }

    SlideContainer->beginLock();
    // The guard gives the lock back on each way out, also when adding a layer throws.
    const auto unlock = qScopeGuard([] { SlideContainer->endLock(); });
    if (setLength) Slide->mTimeLength = journey;
    for (TLayer* layer : made) {
        // Looked up afresh for each layer, since taking one out shifts the indexes of those behind
        // it.
        const int index = scratch.IndexOf(layer);
        if (index < 0) continue;
        std::unique_ptr<TAnimatableSlide> owned = scratch.Extract(index);
        // Extract hands over ownership under the base type. It is released here and taken up again
        // as TLayer on the next line, so the layer has one owner and is not deleted twice.
        owned.release();
        Slide->Add(std::unique_ptr<TLayer>(layer));
        // Each layer goes in front of those moved before it, which puts the route over the map and
        // later stops over earlier ones.
        BringLayerToFront(layer, Slide);
    }
    result.Added = true;
    return result;
}
