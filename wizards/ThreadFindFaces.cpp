/*
 * Runs a loop that searches one photo per pass for faces and stores the centre of their rectangle.
 * A pass goes through pickPhoto, searchPhoto and applyPoint, which hand the picked view, its file
 * name and the point on in members; the first and last run through Synchronize. The sleeps between
 * passes wait on a condition variable that Stop signals.
 */
#include "ThreadFindFaces.h"

#include "FacesLibrary.h"
#include "SlidesImageModel.h"

#include <chrono>

bool FaceRectCounts(float Left, float Top, float Right, float Bottom) {
    return Left > 0 && Top > 0 && Right > Left && Bottom > Top;
}

TThreadFindFaces::TThreadFindFaces(TSlidesImageModel* Strip, std::function<void()> Repaint)
    : mStrip(Strip), mRepaint(std::move(Repaint)) {}

TThreadFindFaces::~TThreadFindFaces() {
    Stop();
    WaitFor();
}

void TThreadFindFaces::Stop() {
    mStopped = true;
    Terminate();
    // sleepFor holds this lock from testing Terminated until it waits, so taking it after
    // Terminate keeps the wake-up from getting lost in between.
    std::lock_guard<std::mutex> guard(mSleepLock);
    mWake.notify_all();
}

bool TThreadFindFaces::sleepFor(int Milliseconds) {
    std::unique_lock<std::mutex> guard(mSleepLock);
    return !mWake.wait_for(guard, std::chrono::milliseconds(Milliseconds), [this] { return Terminated(); });
}

void TThreadFindFaces::Execute() {
    while (!Terminated()) {
        // A pause takes effect between passes; resuming is noticed when the current sleep ends, up
        // to a second later.
        if (mPause.load()) {
            if (!sleepFor(kPausedSleep)) break;
            continue;
        }
        // Dropped: the program's loop has ended, and the photo was not picked.
        if (!Synchronize([this] { pickPhoto(); })) break;
        if (mPhotoFileName.isEmpty() || !mImageView) {
            if (!sleepFor(kIdleSleep)) break;
            continue;
        }
        searchPhoto();
        if (!Synchronize([this] { applyPoint(); })) break;
        if (!sleepFor(kBetweenPhotos)) break;
    }
}

void TThreadFindFaces::pickPhoto() {
    mPhotoFileName.clear();
    mImageView = nullptr;
    mNewBestPoint = FloatPoint(-1, -1);
    if (mStopped || !mStrip) return;
    try {
        mImageView = mStrip->GetImageViewWithoutBestPoint();
        // As it is: names differ by case here, and a lower-cased name would
        // find no file.
        if (mImageView) mPhotoFileName = mImageView->FileName;
    } catch (...) {
        mImageView = nullptr;
        mPhotoFileName.clear();
    }
}

void TThreadFindFaces::searchPhoto() {
    const qsizetype known = mHistoryFiles.indexOf(mPhotoFileName);
    if (known >= 0 && size_t(known) < mHistoryBestPoints.size()) {
        mNewBestPoint = mHistoryBestPoints[size_t(known)];
        return;
    }
    float left = 0, top = 0, right = 0, bottom = 0;
    DetectFacesRect(mPhotoFileName, left, top, right, bottom);
    // Without a usable rectangle the point stays (-1, -1) and the file is not remembered, so
    // picking it again repeats the search.
    if (!FaceRectCounts(left, top, right, bottom)) return;
    // A rectangle 100, 40, 300, 240 gives the point (200, 140).
    mNewBestPoint = FloatPoint(left + (right - left) / 2, top + (bottom - top) / 2);
    if (known < 0) {
        mHistoryFiles.append(mPhotoFileName);
        mHistoryBestPoints.push_back(mNewBestPoint);
    }
}

void TThreadFindFaces::applyPoint() {
    if (mStopped || !mStrip || !mImageView) return;
    try {
        // The slot may have been emptied or given another photo meanwhile.
        if (mStrip->IndexOf(mImageView) == -1) return;
        if (mImageView->FileName != mPhotoFileName) return;
        mImageView->SetBestPoint(mNewBestPoint);
        if (mRepaint) mRepaint();
    } catch (...) {
    }
}
