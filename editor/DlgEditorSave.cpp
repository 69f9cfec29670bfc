// Saving from the editor: not built yet.
#include "DlgEditor.h"

void TFormEditor::createSaveArea() {}
void TFormEditor::ButtonSaveClick() {}
void TFormEditor::ButtonAddTemplateClick() {}
