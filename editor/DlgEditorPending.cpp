// The sounds and background pages are not built yet: no sound preview plays
// and those pages are not filled until they bring their own unit.
#include "DlgEditor.h"

void TFormEditor::PauseAudioPreview() {}
void TFormEditor::BackgroundToComponents() {}
void TFormEditor::AudioToComponents() {}
