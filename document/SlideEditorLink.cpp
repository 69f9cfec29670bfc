#include "SlideEditorLink.h"

namespace {
TSlideEditorLink* openSlideEditorLink = nullptr;
} // namespace

TSlideEditorLink* OpenSlideEditor() {
    return openSlideEditorLink;
}

TOpenSlideEditorScope::TOpenSlideEditorScope(TSlideEditorLink* Editor) : FPrevious(openSlideEditorLink) {
    openSlideEditorLink = Editor;
}

TOpenSlideEditorScope::~TOpenSlideEditorScope() {
    openSlideEditorLink = FPrevious;
}
