#pragma once
// Writes exported frames as picture files on worker threads, so that encoding
// (PNG's compression is most of an export's time) neither holds up the render
// thread's frame callback nor runs on one core. Frames are encoded in
// parallel and written in the order they were given; at most `maxQueued`
// frames wait, after which `add` blocks until a worker takes one, so memory
// stays bounded when the encoders are slower than the renderer.
//
// Threads: `add`, `finish` and the counts from one thread (the frame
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
    // caller hands over a picture it will not write to again.
    void add(const QString& path, const QImage& frame);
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
    size_t mMaxQueued;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<TJob> mQueue;
    // Encoded frames waiting for the ones before them: number -> (path, bytes or failed).
    std::map<int64_t, std::pair<QString, QByteArray>> mEncoded;
    int64_t mNextNumber = 0, mNextToWrite = 0;
    int mWritten = 0, mFailed = 0;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};
