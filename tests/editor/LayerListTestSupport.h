#pragma once
// The layer list's tests: slides of plain layers and mask groups made in
// place, the list refilled by the editor's tick, and the list's mouse driven
// with real events at row positions.

#include "EditorTestSupport.h"

#include "ActionsEditorPageSlide.h"
#include "ActionsHistorySlide.h"
#include "EffectsAndCropData.h"
#include "LayerOrder.h"
#include "SceneLock.h"
#include "SlideLayerUtils.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include <initializer_list>
#include <mutex>

namespace layerlisttest {

class LayerListFixture : public editortest::EditorFixture {
protected:
    // Adds a layer in front of the others (render levels grow in the order
    // of adding); a mask's members are given by HeldBy.
    template <class T> T* add(TSlide* Slide, TLayer* HeldBy = nullptr) {
        auto layer = std::make_unique<T>();
        T* p = layer.get();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        p->renderLevel = 100000 + (++FLevel);
        if (HeldBy) HeldBy->addLayer(p->mUniqueId);
        Slide->Add(std::move(layer));
        NormalizeRenderLevels(Slide);
        return p;
    }
    TVeyLayerImage* addPhoto(TSlide* Slide, const QString& File, TLayer* HeldBy = nullptr) {
        TVeyLayerImage* p = add<TVeyLayerImage>(Slide, HeldBy);
        p->EffectsAndCropData->FileName = File;
        return p;
    }
    QString picture(const QString& Name, QColor Colour, QSize Size = {64, 48}) {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Colour);
        const QString file = dir.file(Name);
        image.save(file);
        return file;
    }

    // The editor, shown, with its list refilled from the slide.
    TFormEditor& openList() {
        TFormEditor& e = open();
        e.resize(1000, 760);
        refill();
        return e;
    }
    void refill() {
        editor->mWasCreate = 1;
        editor->TimerOpenGLTimer();
        QCoreApplication::processEvents();
    }
    TActionsPageSlide& page() { return *editor->LayerListArea.ActionsPageSlide; }
    QListWidget* list() { return editor->LayerListArea.ListBoxLayers; }
    int rowOf(const TLayer* Layer) {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->data(Qt::UserRole).value<quintptr>() == quintptr(Layer)) return i;
        return -1;
    }
    QRect rect(const TLayer* Layer) { return page().RowRect(rowOf(Layer)); }
    // Points of a row: on its name, on its eye, in its upper, middle and
    // lower parts (away from the middle for the halves).
    QPoint onName(const TLayer* Layer) { return {rect(Layer).center().x(), rect(Layer).center().y()}; }
    QPoint onEye(const TLayer* Layer) {
        const int indent =
            page().RowText(rowOf(Layer)).contains(QLatin1String("*mask")) ? MaskMemberIndent : 0;
        return {rect(Layer).left() + indent + page().LayerIconColumnWidth() / 2, rect(Layer).center().y()};
    }
    QPoint upper(const TLayer* Layer) { return {rect(Layer).center().x(), rect(Layer).top() + 2}; }
    QPoint lower(const TLayer* Layer) { return {rect(Layer).center().x(), rect(Layer).bottom() - 2}; }

    void send(QEvent::Type Type, QPoint Pos, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QWidget* viewport = list()->viewport();
        QMouseEvent event(Type, QPointF(Pos), QPointF(viewport->mapToGlobal(Pos)), Button, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void press(QPoint Pos) { send(QEvent::MouseButtonPress, Pos, Qt::LeftButton, Qt::LeftButton); }
    void release(QPoint Pos) { send(QEvent::MouseButtonRelease, Pos, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint Pos) {
        press(Pos);
        release(Pos);
    }
    void doubleClick(QPoint Pos) {
        click(Pos);
        send(QEvent::MouseButtonDblClick, Pos, Qt::LeftButton, Qt::LeftButton);
        release(Pos);
    }
    // Presses on From's row, moves in steps to To and releases there.
    void drag(QPoint From, QPoint To) {
        press(From);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, From + (To - From) * step / 4, Qt::NoButton, Qt::LeftButton);
        release(To);
    }
    void select(TLayer* Layer) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TSlide* slide = SlideContainer->getCurrentSlide();
        for (int i = 0; i < slide->Count(); ++i)
            if (slide->GetItems(i) == Layer) slide->setSelected(i);
    }
    TLayer* selected() {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return SlideContainer->GetSelectedLayer2();
    }
    int snapshots() { return editor->HistoryManager->Count(); }
    // The layers the mask holds, in its list's order.
    std::vector<uint32_t> held(TLayer* Mask) { return dynamic_cast<TLayerIdList*>(Mask)->mLayersIds; }

    int FLevel = 0;
};

} // namespace layerlisttest
