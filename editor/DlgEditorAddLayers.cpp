// Adding layers: not built yet.
#include "DlgEditor.h"

void TFormEditor::createAddLayerArea() {}
