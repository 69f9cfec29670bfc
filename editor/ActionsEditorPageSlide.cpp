// The layer list: rows of the slide's layers, filled on the tick. Its drawing,
// drag and thumbnails are not built yet.
#include "DlgEditor.h"

#include <QListWidget>

void TFormEditor::createLayerListArea() {}
void TFormEditor::UpdatePreviewLayersState() {}

void TFormEditor::UpdateLayerList(const std::vector<TLayer*>& Rows, const QStringList& Names) {
    ++LayerListsFilled;
    ListBoxLayers->clear();
    for (size_t i = 0; i < Rows.size(); ++i) {
        auto* item = new QListWidgetItem(Names.value(qsizetype(i)));
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(Rows[i])));
        ListBoxLayers->addItem(item);
    }
}
