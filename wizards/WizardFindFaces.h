#pragma once
// The template wizard's control of its face search: the check box
// "Распознавание лиц", the photo strip and the active page decide whether the
// search thread is made, runs or waits. The wizard calls CheckThreadFindFaces
// after photos were added, when the box is clicked and when Next changed the
// page; it loads the box's state when it is made and saves it when it goes.
// The thread is made at most once per wizard; switching the box off only
// pauses it. Destroying this object stops the thread and waits for the pass
// under way (at most one photo's search) before the strip may go.

#include <functional>
#include <memory>

class QCheckBox;
class TSlidesImageViewer;
class TThreadFindFaces;

class TWizardFindFaces {
public:
    // PhotosPageActive tells whether the photos page is the wizard's active page.
    TWizardFindFaces(TSlidesImageViewer* Strip, QCheckBox* CheckBoxFindFaces,
                     std::function<bool()> PhotosPageActive);
    ~TWizardFindFaces();
    TWizardFindFaces(const TWizardFindFaces&) = delete;
    TWizardFindFaces& operator=(const TWizardFindFaces&) = delete;

    void CheckThreadFindFaces();
    // The box takes the stored state (on when none is stored).
    void LoadThreadFindFacesParams();
    void SaveThreadFindFacesParams();

    // Null until the search was started.
    TThreadFindFaces* ThreadFindFaces() const { return mThread.get(); }

private:
    TSlidesImageViewer* mStrip;
    QCheckBox* mCheckBox;
    std::function<bool()> mPhotosPageActive;
    std::unique_ptr<TThreadFindFaces> mThread;
};
