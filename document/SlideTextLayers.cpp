/*
 * Sorts a slide's visible text layers into numbered slots, by their own group number or else by
 * equal text, and returns the filled slots in number order.
 */
#include "SlideTextLayers.h"

#include "LayerImage.h"
#include "Slide.h"
#include "VeyOpenGLLayers.h"

bool GetSlideTextLayers(TSlide* Slide, TTextLayersDynArray& Layers) {
    if (!Slide) return false;
    std::vector<std::vector<TTextLayerInfo>> groups(kTextGroupSlots);
    std::vector<QString> texts(kTextGroupSlots);
    int nextAuto = kFirstAutoTextGroup;
    for (TLayer* layer : Slide->Layers()) {
        if (!IsTextLayer(layer) || !layer->Visible) continue;
        const QString text = GetLayerText(layer);
        const auto* image = dynamic_cast<const TLayerImage*>(layer);
        int group = image ? image->GroupID : 0;
        if (group == 0) {
            group = -1;
            // Template groups met earlier are searched too: after a layer with GroupID 5 showing
            // "Title", an ungrouped "title" joins 5.
            for (int i = 0; i < kTextGroupSlots && group < 0; ++i)
                if (!texts[size_t(i)].isEmpty() && texts[size_t(i)].compare(text, Qt::CaseInsensitive) == 0)
                    group = i;
            if (group < 0) group = nextAuto++;
        }
        if (group < 1 || group >= kTextGroupSlots) continue;
        groups[size_t(group)].push_back({Slide, layer});
        if (texts[size_t(group)].isEmpty()) texts[size_t(group)] = text;
    }
    Layers.clear();
    // Empty slots are dropped, so an index in Layers is not the group number.
    for (auto& slot : groups)
        if (!slot.empty()) Layers.push_back(std::move(slot));
    return !Layers.empty();
}
