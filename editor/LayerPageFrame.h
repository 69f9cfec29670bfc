#pragma once
// The layer frames that sit on a page of the editor's layer panel, one of a
// kind at a time.

#include "DlgEditor.h"

#include <QLayout>

// Makes Form on the editor's layer page Page and shows it; nothing without an
// editor or when Form exists.
template <typename TFrame> void CreateLayerPageFrame(TFormEditor* Editor, TFrame*& Form, int Page) {
    if (!Editor || Form) return;
    Form = new TFrame(Editor);
    if (QLayout* layout = Editor->LayerPages[Page]->layout()) layout->addWidget(Form);
    Form->show();
}
