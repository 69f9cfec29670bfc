// The layer property pages: not built yet.
#include "DlgEditor.h"

void TFormEditor::createPropertyArea() {}
void TFormEditor::UpdateMaskButtons() {}
