#pragma once
// Turns a finished travel map into layers of one slide: the map framed as in
// the wizard's view, the route travelling from stop to stop, and each stop's
// marker and photo fading in on arrival; the slide gets a length that fits
// the journey.

#include "TravelMapPoints.h"

#include <functional>
#include <memory>
#include <vector>

class TSlide;
class TSlideShowSettings;

struct TTravelMapSource {
    QString MapFileName;
    TMapView View; // the wizard's map view: its size and how it shows the map
    std::vector<const TMapPoint*> Stops;
    QString StyleThumbnail; // the chosen route style, or empty
};

// Asked, before anything changes, whether an existing slide may grow to fit
// the journey; true for Yes.
using TConfirmSlideLength = std::function<bool()>;

// What a build did: the journey's timing and whether layers were added.
struct TTravelMapResult {
    bool Added = false;
    TTravelTiming Timing;
    int SkippedLayers = 0; // stops' pictures whose file vanished or that made no layer
};

// The journey's timing for these stops with the project's transition length.
TTravelTiming TravelTimingOf(const TTravelMapSource& Source, const TSlideShowSettings* Settings);

// Adds the layers (GpuNum: whose scene geometry is used). ConfirmTimeSlide:
// an existing slide, whose length grows by more than 2 s only on Yes. Nothing
// is added without a slide, a map file or a stop. The question is asked
// before the scene lock is taken, so the render threads keep drawing while
// the box is open; the answer and every layer are applied inside one lock.
TTravelMapResult AddMapLayersToSlide(int GpuNum, TSlide* Slide, const TTravelMapSource& Source,
                                     bool ConfirmTimeSlide, const TSlideShowSettings* Settings,
                                     const TConfirmSlideLength& Confirm);
