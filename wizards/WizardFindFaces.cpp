/*
 * Ties the face search thread to the wizard's check box and active page, and keeps the box's state
 * in the registry. CheckThreadFindFaces makes, resumes or pauses the thread from the current state
 * alone, so it can be called after any change and as often as needed. Loading and saving only move
 * the box's state and leave the thread as it is.
 */
#include "WizardFindFaces.h"

#include "Registry.h"
#include "SharedSettingsKey.h"
#include "ThreadFindFaces.h"
#include "VeySlidesImageViewer.h"

#include <QCheckBox>

namespace {
const QString kFindFacesValue = QStringLiteral("FormWizardFindFaces");
}

TWizardFindFaces::TWizardFindFaces(TSlidesImageViewer* Strip, QCheckBox* CheckBoxFindFaces,
                                   std::function<bool()> PhotosPageActive)
    : mStrip(Strip), mCheckBox(CheckBoxFindFaces), mPhotosPageActive(std::move(PhotosPageActive)) {}

TWizardFindFaces::~TWizardFindFaces() {
    // Stops and waits here, while the strip still exists: a search under way
    // finishes, and its result is dropped.
    mThread.reset();
}

void TWizardFindFaces::CheckThreadFindFaces() {
    const bool on = mCheckBox && mCheckBox->isChecked();
    const bool onPhotos = mPhotosPageActive && mPhotosPageActive();
    if (!mThread && on && onPhotos && mStrip && mStrip->FoundNotEmptyImages() > 0) {
        TSlidesImageViewer* strip = mStrip;
        mThread = std::make_unique<TThreadFindFaces>(strip, [strip] { strip->update(); });
        mThread->Start();
    } else if (mThread) {
        if (on && onPhotos)
            mThread->ResumeSearch();
        else
            mThread->PauseSearch();
    }
    if (mStrip) {
        // The icon follows the box and not the page: once the thread exists, it stays visible
        // while the search is paused on another page.
        const bool showIcon = on && mThread;
        if (mStrip->ShowFindFacesIcon != showIcon) {
            mStrip->ShowFindFacesIcon = showIcon;
            mStrip->update();
        }
    }
}

void TWizardFindFaces::LoadThreadFindFacesParams() {
    if (!mCheckBox) return;
    // Face recognition is on until the user switches it off.
    bool on = true;
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry) && registry.ValueExists(kFindFacesValue))
            on = registry.ReadBool(kFindFacesValue);
    } catch (...) {
    }
    // Stands outside the try block, so that a failed registry read still leaves the box switched
    // on.
    mCheckBox->setChecked(on);
}

void TWizardFindFaces::SaveThreadFindFacesParams() {
    if (!mCheckBox) return;
    try {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) registry.WriteBool(kFindFacesValue, mCheckBox->isChecked());
    } catch (...) {
    }
}
