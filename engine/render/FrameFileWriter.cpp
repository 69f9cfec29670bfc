#include "FrameFileWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

TFrameFileWriter::TFrameFileWriter(QByteArray format, int quality, QImage::Format pixels, int workers,
                                   int maxQueued)
    : mFormat(std::move(format)), mQuality(quality), mPixels(pixels) {
    if (workers <= 0) workers = int(std::max(1u, std::thread::hardware_concurrency()));
    mMaxQueued = size_t(maxQueued > 0 ? maxQueued : 2 * workers);
    mSpareLimit = mMaxQueued + size_t(workers);
    for (int i = 0; i < workers; ++i)
        mWorkers.emplace_back([this] { work(); });
}

TFrameFileWriter::~TFrameFileWriter() {
    finish();
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    for (std::thread& t : mWorkers)
        t.join();
}

void TFrameFileWriter::add(const QString& path, QImage frame) {
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mQueue.size() < mMaxQueued; });
    mQueue.push_back({mNextNumber++, path, std::move(frame)});
    mChanged.notify_all();
}

QImage TFrameFileWriter::spare(const QImage& like) {
    {
        std::lock_guard lock(mMutex);
        for (auto it = mSpare.begin(); it != mSpare.end(); ++it) {
            if (it->size() != like.size() || it->depth() != like.depth()) continue;
            QImage picture = std::move(*it);
            mSpare.erase(it);
            // Written as another format (converted in place): the same bytes
            // a pixel, so only the label changes.
            if (picture.format() == like.format() || picture.reinterpretAsFormat(like.format()))
                return picture;
            break;
        }
    }
    return QImage(like.size(), like.format());
}

bool TFrameFileWriter::finish() {
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mNextToWrite == mNextNumber; });
    return mFailed == 0;
}

int TFrameFileWriter::written() const {
    std::lock_guard lock(mMutex);
    return mWritten;
}

int TFrameFileWriter::failed() const {
    std::lock_guard lock(mMutex);
    return mFailed;
}

void TFrameFileWriter::work() {
    std::unique_lock lock(mMutex);
    for (;;) {
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty()) return; // stopping with nothing left
        TJob job = std::move(mQueue.front());
        mQueue.pop_front();
        mChanged.notify_all(); // room in the queue
        lock.unlock();
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, mFormat);
            writer.setQuality(mQuality);
            // In place when the picture is ours alone (no second 8 MB a frame).
            if (mPixels != QImage::Format_Invalid && job.frame.format() != mPixels)
                job.frame.convertTo(mPixels);
            if (job.frame.isNull() || !writer.write(job.frame)) bytes.clear();
        }
        lock.lock();
        // Kept for `spare` when nobody else holds it; as many as can be in
        // flight at once.
        if (!job.frame.isNull() && job.frame.isDetached() && mSpare.size() < mSpareLimit)
            mSpare.push_back(std::move(job.frame));
        job.frame = QImage();
        mEncoded.emplace(job.number, std::make_pair(std::move(job.path), std::move(bytes)));
        // Whoever holds the next frame in line writes what is ready, in order;
        // the others go back to encoding.
        while (!mEncoded.empty() && mEncoded.begin()->first == mNextToWrite) {
            auto [path, data] = std::move(mEncoded.begin()->second);
            mEncoded.erase(mEncoded.begin());
            lock.unlock();
            bool ok = !data.isEmpty();
            if (ok) {
                QSaveFile file(path);
                ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
            }
            lock.lock();
            ++(ok ? mWritten : mFailed);
            ++mNextToWrite;
            mChanged.notify_all();
        }
    }
}
