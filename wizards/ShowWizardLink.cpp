/*
 * Keeps one factory per wizard kind in a function-local static, which the setters overwrite and
 * the getters return by reference.
 */
#include "ShowWizardLink.h"

namespace {
TShowWizardFactory& showWizardFactorySlot() {
    // Built on the first call, so a registration made during static initialisation finds it ready.
    static TShowWizardFactory factory;
    return factory;
}
TShowEmptyWizardFactory& showEmptyWizardFactorySlot() {
    static TShowEmptyWizardFactory factory;
    return factory;
}
} // namespace

void SetShowWizardFactory(TShowWizardFactory Factory) {
    showWizardFactorySlot() = std::move(Factory);
}

void SetShowEmptyWizardFactory(TShowEmptyWizardFactory Factory) {
    showEmptyWizardFactorySlot() = std::move(Factory);
}

const TShowWizardFactory& ShowWizardFactory() {
    return showWizardFactorySlot();
}

const TShowEmptyWizardFactory& ShowEmptyWizardFactory() {
    return showEmptyWizardFactorySlot();
}
