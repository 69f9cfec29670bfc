#pragma once
// Writes exported frames as picture files on worker threads, so that encoding
// (PNG's compression is most of an export's time) neither holds up the render
// thread's frame callback nor runs on one core. Frames are encoded in
// parallel and written in the order they were given; at most `maxQueued`
// frames wait, after which `add` blocks until a worker takes one, so memory
// stays bounded when the encoders are slower than the renderer.
//
// The pictures of written frames are kept for `spare`: a frame's 8 MB taken
// fresh from the system costs its page faults again each frame (a fresh copy
// cost more than the drawing of a 1080p frame), memory already used costs
// nothing.
//
// Threads: `add`, `spare`, `finish` and the counts from one thread (the frame
// callback's); the writers are private threads. A file that cannot be encoded
// or written counts as failed; the next frames are still written.

#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class TFrameFileWriter {
public:
    // `format` is a Qt image format name ("png", "bmp", ...); `quality` as
    // QImageWriter takes it (-1: the format's default); frames are converted
    // to `pixels` first on the worker (Format_Invalid: as given). workers 0:
    // one per core, at least one.
    TFrameFileWriter(QByteArray format, int quality = -1, QImage::Format pixels = QImage::Format_Invalid,
                     int workers = 0, int maxQueued = 0);
    // Waits for every frame given (as finish).
    ~TFrameFileWriter();
    TFrameFileWriter(const TFrameFileWriter&) = delete;
    TFrameFileWriter& operator=(const TFrameFileWriter&) = delete;

    // Queues a frame for `path`; the image is shared, not copied, so the
    // caller hands over a picture it will not write to again (moved in, the
    // writer holds it alone and converts it in place).
    void add(const QString& path, QImage frame);
    // A picture of `like`'s size and format for the caller to overwrite
    // whole: the memory of a frame already written when one is free (its
    // pixels are left over), else a new picture.
    QImage spare(const QImage& like);
    // Waits until every queued frame is written; true when none failed.
    bool finish();
    int written() const;
    int failed() const;

private:
    struct TJob {
        int64_t number = 0;
        QString path;
        QImage frame;
    };
    void work();

    QByteArray mFormat;
    int mQuality;
    QImage::Format mPixels;
    size_t mMaxQueued, mSpareLimit;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<TJob> mQueue;
    // Encoded frames waiting for the ones before them: number -> (path, bytes or failed).
    std::map<int64_t, std::pair<QString, QByteArray>> mEncoded;
    // Pictures of written frames no one else holds, for `spare`.
    std::vector<QImage> mSpare;
    int64_t mNextNumber = 0, mNextToWrite = 0;
    int mWritten = 0, mFailed = 0;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};
