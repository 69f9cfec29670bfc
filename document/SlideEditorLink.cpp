/*
 * Holds a single pointer to the open slide editor: the setter overwrites it, while the scope
 * object saves it and puts it back, so scopes can nest. The four optional editor commands also
 * have default bodies here, which do nothing but log.
 */
#include "SlideEditorLink.h"

#include "VeyLog.h"

namespace {
TSlideEditorLink* openSlideEditorLink = nullptr;
} // namespace

TSlideEditorLink* OpenSlideEditor() {
    return openSlideEditorLink;
}

void SetCurrentSlideEditor(TSlideEditorLink* Editor) {
    openSlideEditorLink = Editor;
}

TOpenSlideEditorScope::TOpenSlideEditorScope(TSlideEditorLink* Editor) : FPrevious(openSlideEditorLink) {
    openSlideEditorLink = Editor;
}

// Restores the saved pointer whatever was set meanwhile, so scopes must end in reverse order.
TOpenSlideEditorScope::~TOpenSlideEditorScope() {
    openSlideEditorLink = FPrevious;
}

void TSlideEditorLink::SnowToComponents() {
    LogUnboundCall("TSlideEditorLink.SnowToComponents");
}

void TSlideEditorLink::ParticlesToComponents() {
    LogUnboundCall("TSlideEditorLink.ParticlesToComponents");
}

void TSlideEditorLink::ButtonTextStylesClick() {
    LogUnboundCall("TSlideEditorLink.ButtonTextStylesClick");
}

void TSlideEditorLink::ButtonTextStylesSaveClick() {
    LogUnboundCall("TSlideEditorLink.ButtonTextStylesSaveClick");
}
