#pragma once
// The template wizard's background face search: one photo of the photo strip
// per pass, its faces found by the face library, the centre of their
// rectangle stored as the photo's best point (the crop of the generated show
// is centred on it).
//
// The strip is read and written only on the user-interface thread, inside the
// two synchronised steps of a pass; the library is called on the search
// thread. Stop (user-interface thread) ends the search at once: no step that
// runs after it touches the strip, and sleeps end early, so the owner can wait
// for the thread before the strip goes.

#include "Geometry32.h"
#include "Threads.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class TSlidesImageModel;
class TSlidesImageView;

class TThreadFindFaces : public TThread {
public:
    // Created waiting for Start. Repaint repaints the strip after a point was
    // stored (user-interface thread).
    TThreadFindFaces(TSlidesImageModel* Strip, std::function<void()> Repaint);
    // Stops the search and waits for the pass under way.
    ~TThreadFindFaces() override;

    void PauseSearch() { mPause.store(true); }
    void ResumeSearch() { mPause.store(false); }
    bool IsPaused() const { return mPause.load(); }
    // User-interface thread: ends the search; from now on nothing touches the strip.
    void Stop();

    // The pauses of a pass, in milliseconds.
    static constexpr int kPausedSleep = 1000;
    static constexpr int kIdleSleep = 500;
    static constexpr int kBetweenPhotos = 10;

protected:
    void Execute() override;

private:
    // Sleeps unless stopped meanwhile; false when the thread is to end.
    bool sleepFor(int Milliseconds);
    void pickPhoto();
    void searchPhoto();
    void applyPoint();

    std::atomic<bool> mPause{false};
    // Read and written on the user-interface thread only.
    TSlidesImageModel* mStrip;
    bool mStopped = false;
    std::function<void()> mRepaint;

    std::mutex mSleepLock;
    std::condition_variable mWake;

    // The search thread's own: the files searched with a valid result.
    QStringList mHistoryFiles;
    std::vector<TFloatPoint> mHistoryBestPoints;
    // The pass under way: picked on the user-interface thread, searched here.
    TSlidesImageView* mImageView = nullptr;
    QString mPhotoFileName;
    TFloatPoint mNewBestPoint{-1, -1};
};

// Whether the face rectangle of the library counts: a face touching the left
// or top edge exactly (0) does not, nor an empty rectangle.
bool FaceRectCounts(float Left, float Top, float Right, float Bottom);
