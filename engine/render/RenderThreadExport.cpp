// The render thread's offline services: the frame-by-frame export of a show
// into textures handed to a callback, and texts drawn into texture files.
#include "RenderThread.h"

#include "GLExtensions.h"
#include "MyTimer.h"
#include "Numbers.h"
#include "RenderWake.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "VeyLog.h"
#include "VeyTempManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

void logExportLine(const QString& line) {
    if (AppLog) AppLog->LogW(line);
}

} // namespace

// ---- counts ------------------------------------------------------------------------------

int32_t TRenderThread::FramesInShow(double allTime, double framesPerSecond) {
    return TruncInt(allTime * framesPerSecond);
}

int32_t TRenderThread::MaxFramesInVideo(int64_t MaxDuration, double framesPerSecond) {
    return TruncInt(double(MaxDuration) / 1000.0 * framesPerSecond);
}

int32_t TRenderThread::PowerOfTwoAtLeast(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// ---- export ------------------------------------------------------------------------------

void TRenderThread::saveVideo(int32_t, int32_t, int32_t width, int32_t height, double numFramesPerSec,
                              int64_t MaxDuration) {
    if (mSaveVideo.load()) {
        // Stop the running export and wait until the thread has left it
        // (its next normal frame raises mSaveVideoEnd) before its fields change.
        mSaveVideoEnd = false;
        mSaveVideo = false;
        if (Started() && !Finished() &&
            !pollWhile([this] { return !mSaveVideoEnd.load(); }, 10, kSaveVideoCancelWaitMs / 10, false))
            logExportLine(QStringLiteral("Export: the running export did not stop in time"));
    }
    mVideoWidth = std::max(1, width);
    mVideoHeight = std::max(1, height);
    mNumFramesPerSecond = numFramesPerSec;
    mNumFramesInVideo = SlideContainer ? FramesInShow(SlideContainer->mAllTime, numFramesPerSec) : 0;
    // Without a limit the export has none, whatever an earlier one had.
    mNumMaxFramesInVideo = MaxDuration > 0 ? MaxFramesInVideo(MaxDuration, numFramesPerSec) : 0;
    if (SlideContainer) SlideContainer->resize(gpuNum(), 0, 0, mVideoWidth, mVideoHeight, 2048, 2048);
    mExportFailed = false;
    mItVideoFrame = 0;
    mSaveVideo = true;
    // Raised only after mSaveVideo: the loop never sees a request without its export.
    mExportRequested = true;
    WakeRenderThreads();
}

bool TRenderThread::doSaveVideo() const {
    const int32_t it = mItVideoFrame.load(), max = mNumMaxFramesInVideo.load();
    return mSaveVideo.load() && it < mNumFramesInVideo.load() && (max <= 0 || it < max);
}

void TRenderThread::exportStep() {
    if (mItVideoFrame.load() == 0) {
        mVideoWidth2 = PowerOfTwoAtLeast(mVideoWidth);
        mVideoHeight2 = PowerOfTwoAtLeast(mVideoHeight);
        if (mVideoTexture.isValid()) mVideoTexture.deallocate();
        // Only drawn into and read back, never sampled: one level of the
        // frame's own size, so no chain and no padding to clear each frame.
        mVideoTexture.allocateLevel0(Cardinal(mVideoWidth), Cardinal(mVideoHeight), 4, GL_LINEAR,
                                     GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_BGRA);
        if (TFrameBufferObject::isSupported()) {
            mFBO.clear();
            mFBO.init();
        }
    }
    const int32_t it = mItVideoFrame.load(), max = mNumMaxFramesInVideo.load();
    if (it >= mNumFramesInVideo.load() || (max > 0 && it >= max))
        mSaveVideo = false;
    else
        RenderVideo();
    ++mItVideoFrame;
}

bool TRenderThread::renderUntilLoaded(int32_t mode, bool clearBetween) {
    TSlidesAnimation& sa = *SlideContainer->mSlideAnimation[size_t(mGpu)];
    sa.mJustRenderToTexture = mode;
    const double t = clock().Get();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(mExportFrameLimitMs.load());
    while (!SlideContainer->render(gpuNum(), t, gpuNum())) {
        if (std::chrono::steady_clock::now() >= deadline || !mRender.load() || !mSaveVideo.load())
            return false;
        if (clearBetween) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void TRenderThread::RenderVideo() {
    if (!mVideoTexture.isValid() || !SlideContainer) return;
    const int32_t frames = std::max(1, mNumFramesInVideo.load());
    const double t = mItVideoFrame.load() * (SlideContainer->mAllTime / frames);
    TMyTimer& c = clock();
    // Paused first: a paused clock then reads exactly t.
    c.Pause();
    c.SetTime(t);
    TSlidesAnimation& sa = *SlideContainer->mSlideAnimation[size_t(mGpu)];

    // Pass 1: the slides into the compositor's textures. The window target
    // stays bound so nothing reaches a frame buffer that does not exist.
    ensureTarget(std::max(mWindowWidth.load(), 1), std::max(mWindowHeight.load(), 1));
    bindTarget();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setCamera(0, 0, mVideoWidth, mVideoHeight);
    bool loaded = renderUntilLoaded(1, false);

    // Pass 2: composed into the export texture.
    if (loaded) {
        glext::glActiveTextureARB(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glext::glActiveTextureARB(GL_TEXTURE0);
        mFBO.beforeRenderToTexture(&mVideoTexture, mVideoWidth, mVideoHeight, true);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setCamera(0, 0, mVideoWidth, mVideoHeight);
        loaded = renderUntilLoaded(2, true);
        if (loaded) readExportFrame();
        mFBO.afterRenderToTexture(&mVideoTexture);
    }
    sa.mJustRenderToTexture = 0;
    if (!loaded) {
        // A frame that never loads ends the export instead of holding it forever.
        if (mSaveVideo.load() && mRender.load()) {
            logExportLine(QStringLiteral("Export stopped: frame %1 at %2 s did not load within %3 ms")
                              .arg(mItVideoFrame.load())
                              .arg(t)
                              .arg(mExportFrameLimitMs.load()));
            mExportFailed = true;
        }
        mSaveVideo = false;
        return;
    }
    if (OnVideoFrameEvent) OnVideoFrameEvent(*Frame);
}

void TRenderThread::readExportFrame() {
    // Read where it was drawn, at the size drawn (not the whole texture
    // level), straight into the frame; then the rows are turned upright.
    if (Frame->Width() != mVideoWidth || Frame->Height() != mVideoHeight)
        Frame->SetSizeForOverwrite(mVideoWidth, mVideoHeight);
    if (Frame->Empty()) return;
    GLint readBuffer = GL_NONE;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    if (mFBO.isCreate()) glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, mVideoWidth, mVideoHeight, GL_BGRA, GL_UNSIGNED_BYTE, Frame->Bits());
    glReadBuffer(GLenum(readBuffer));
    const size_t rowBytes = size_t(mVideoWidth) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = mVideoHeight - 1; top < bottom; ++top, --bottom) {
        auto* a = reinterpret_cast<uint8_t*>(Frame->ScanLine(top));
        auto* b = reinterpret_cast<uint8_t*>(Frame->ScanLine(bottom));
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

void TRenderThread::finishNotification() {
    if (!FVideoMode || !mExportRequested.load() || mSaveVideo.load() || FinishCalled.load()) return;
    FinishCalled = true;
    const bool ok = !mExportFailed.load();
    // Dropped only once the program's loop has ended, when nobody is left
    // to tell.
    static_cast<void>(TThread::Synchronize([this, ok] {
        if (OnFinishEvent) OnFinishEvent(this, ok);
    }));
}

// ---- text to texture ---------------------------------------------------------------------

QString TRenderThread::TextTexturePath(const QFont& aFont, const QString& aText, int32_t aTextureWidth,
                                       int32_t aTextureHeight) {
    if (!TempManager) InitTempManager();
    // The name never comes from the user's text or font name: a hash of the
    // whole request keeps it inside the folder and unique per request.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(aFont.toString().toUtf8());
    hash.addData(QByteArrayLiteral("\n"));
    hash.addData(aText.toUtf8());
    hash.addData(QStringLiteral("\n%1x%2").arg(aTextureWidth).arg(aTextureHeight).toUtf8());
    return TempManager->TempPath() + QStringLiteral("SlideShow/") +
           QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".bmp");
}

bool TRenderThread::renderTextToTexture(const QFont& aFont, const QString& aText, int32_t aTextureWidth,
                                        int32_t aTextureHeight, QString& outPath) {
    outPath.clear();
    if (mRenderTextBegin.load() || mRenderTextEnd.load()) return false;
    const QString path = TextTexturePath(aFont, aText, aTextureWidth, aTextureHeight);
    QDir().mkpath(QFileInfo(path).absolutePath());
    mRenderTextPath = path;
    mTextureWidth = aTextureWidth;
    mTextureHeight = aTextureHeight;
    mFont = aFont;
    mText = aText;
    mRenderTextOk = false;
    mRenderTextBegin = true;
    WakeRenderThreads();
    if (!pollWhile([this] { return !mRenderTextEnd.load(); }, 10, kTextWaitMs / 10, false)) {
        bool pending = true;
        // Withdrawn unless the thread has already taken it; then it is about to answer.
        if (mRenderTextBegin.compare_exchange_strong(pending, false)) return false;
        pollWhile([this] { return !mRenderTextEnd.load(); }, 10, 100, false);
    }
    mRenderTextEnd = false;
    if (!mRenderTextOk.load()) return false;
    outPath = path;
    return true;
}

void TRenderThread::serveTextRequest() {
    if (!mRenderTextBegin.load()) return;
    const int32_t w2 = PowerOfTwoAtLeast(mTextureWidth), h2 = PowerOfTwoAtLeast(mTextureHeight);
    bool ok = false;
    TTexture texture;
    texture.allocate(Cardinal(w2), Cardinal(h2), 4, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGRA,
                     false, 0);
    if (texture.isValid()) {
        glext::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glext::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        // EGL has no font bitmaps: the text is drawn on the CPU, in white on
        // transparent black, its baseline starting at the middle of the
        // wanted area at the bottom left of the texture.
        QImage picture(w2, h2, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(mFont);
            painter.setPen(Qt::white);
            painter.drawText(QPointF(mTextureWidth / 2.0, h2 - mTextureHeight / 2.0), mText);
        }
        // Texture rows run bottom up.
        picture.mirror(false, true);
        glBindTexture(GL_TEXTURE_2D, texture.getId());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w2, h2, GL_BGRA, GL_UNSIGNED_BYTE, picture.constBits());
        glBindTexture(GL_TEXTURE_2D, 0);
        ok = glGetError() == GL_NO_ERROR && texture.saveAsBMP(mRenderTextPath);
        texture.deallocate();
    }
    if (!ok) logExportLine(QStringLiteral("Text texture not made: %1").arg(mRenderTextPath));
    glFlush();
    mRenderTextOk = ok;
    mRenderTextBegin = false;
    mRenderTextEnd = true;
}
