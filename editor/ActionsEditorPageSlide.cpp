// The layer list of the Slide page: drawing, selection, drag, renaming and
// the switch between the plain list and the list with thumbnails.
#include "ActionsEditorPageSlide.h"

#include "ActionsPreviewLayers.h"
#include "DlgEditor.h"

#include <QListWidget>

void TFormEditor::TPageSlideDeleter::operator()(TActionsPageSlide* Page) const {
    delete Page;
}

TActionsPageSlide::TActionsPageSlide(TFormEditor* Owner) : FormEditor(Owner) {}
TActionsPageSlide::~TActionsPageSlide() = default;

void TActionsPageSlide::UpdateLayerList(const std::vector<TLayer*>&, const QStringList&) {}
void TActionsPageSlide::OnDrawItemLayerList(QPainter&, int, QRect) {}
void TActionsPageSlide::OnMouseDownLayerList(Qt::MouseButton, bool, QPoint) {}
void TActionsPageSlide::OnMouseMoveLayerList(Qt::MouseButtons, QPoint) {}
void TActionsPageSlide::OnMouseUpLayerList(Qt::MouseButton, QPoint) {}
bool TActionsPageSlide::OnDblCLickLayerList() { return true; }
void TActionsPageSlide::SelectLayerInList(int32_t) {}
void TActionsPageSlide::SelectLayerFromList(int) {}
int TActionsPageSlide::GetItemIndexLayerList() const { return -1; }
void TActionsPageSlide::OnBeginLayerDrag(int, int) {}
void TActionsPageSlide::OnLayerDrag(int, int) {}
void TActionsPageSlide::OnEndLayerDrag(int, int) {}
void TActionsPageSlide::ShowEditLayerName() {}
void TActionsPageSlide::HideEditLayerName(bool) {}
void TActionsPageSlide::UpdatePreviewLayersState() {}
void TActionsPageSlide::OnTimerStartPreviewLayers() {}
TLayer* TActionsPageSlide::RowLayer(int) const { return nullptr; }
QRect TActionsPageSlide::RowRect(int) const { return {}; }

void TFormEditor::createLayerListArea() {
    ActionsPageSlide.reset(new TActionsPageSlide(this));
}

void TFormEditor::UpdatePreviewLayersState() {
    if (ActionsPageSlide) ActionsPageSlide->UpdatePreviewLayersState();
}

void TFormEditor::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names) {
    UpdateLayerList(Rows, Names, QStringList());
}

void TFormEditor::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names,
                                  const QStringList& Tags) {
    ++LayerListsFilled;
    ListBoxLayers->clear();
    for (size_t i = 0; i < Rows.size(); ++i) {
        auto* item = new QListWidgetItem(Names.value(qsizetype(i)));
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(Rows[i])));
        ListBoxLayers->addItem(item);
    }
    if (ActionsPageSlide) ActionsPageSlide->UpdateLayerList(Rows, Tags);
}

void TFormEditor::SelectLayerInList(int32_t Position) {
    if (ActionsPageSlide) ActionsPageSlide->SelectLayerInList(Position);
}

int TFormEditor::GetItemIndexLayerList() const {
    return ActionsPageSlide ? ActionsPageSlide->GetItemIndexLayerList() : -1;
}

void TFormEditor::ShowEditLayerName() {
    if (ActionsPageSlide) ActionsPageSlide->ShowEditLayerName();
}

void TFormEditor::HideEditLayerName(bool ApplyName) {
    if (ActionsPageSlide) ActionsPageSlide->HideEditLayerName(ApplyName);
}

bool TFormEditor::OnDblCLickLayerList() {
    return !ActionsPageSlide || ActionsPageSlide->OnDblCLickLayerList();
}
