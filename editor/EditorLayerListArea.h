#pragma once
// The slide editor's layer list (ActionsEditorPageSlide.cpp): the list with
// its thumbnails, the rename edit over a row, and its controller
// TActionsPageSlide. The window's builder places the list and the edit in the
// Layer page; the area holds them and runs them.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class TFormEditor;
class TLayer;

class TEditorLayerListArea : public QObject {
public:
    explicit TEditorLayerListArea(TFormEditor& Window) : W(Window) {}

    // The list's controller (ActionsEditorPageSlide.h): made by
    // createLayerListArea, freed with the window; freeing it stops the
    // thumbnail thread.
    struct TPageSlideDeleter {
        void operator()(class TActionsPageSlide* Page) const;
    };
    std::unique_ptr<TActionsPageSlide, TPageSlideDeleter> ActionsPageSlide;
    // The rows with their mask tags (empty, "*mask*" or "*mask_end*"), taken
    // under the scene lock with the names.
    void UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names, const QStringList& Tags);
    // Selects the row whose layer is the slide's layer at Position; clears
    // the list's selection when no row holds it.
    void SelectLayerInList(int32_t Position);
    // The row of the slide's selected layer, -1 when none.
    int GetItemIndexLayerList() const;
    // Starts renaming the selected row (F2, the rename zone).
    void ShowEditLayerName();
    // Ends renaming: the typed name is applied when ApplyName is set (text
    // layers always take it); the edit is hidden in every case.
    void HideEditLayerName(bool ApplyName);
    // False when a double click of the list must be ignored (it was on the
    // selected row's visibility eye); PanelPlayerDblClick asks it.
    bool OnDblCLickLayerList();
    // Makes the controller and connects the list, after the window's
    // controls exist.
    void createLayerListArea();
    // The thumbnails' thread follows the window's state.
    void UpdatePreviewLayersState();
    // The rows and their names taken under the scene lock, without mask tags.
    void UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names);

    // The list and its rename edit (objectName = the member's name).
    QListWidget* ListBoxLayers = nullptr;
    QLineEdit* EditLayerName = nullptr;

private:
    TFormEditor& W;
};
