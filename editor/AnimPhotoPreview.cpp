/*
 * Renders the living-photo preview on a thread of its own, which creates, uses and destroys the
 * OpenGL context. The public methods post jobs to a queue under mMutex; run takes them in order
 * and passes them the TGL state, which no other thread touches. A timer tick becomes a job that
 * first draws the direction mesh into a map texture, when WasResize asks for it, then draws the
 * picture through the animating shader, reads the pixels back and hands the frame to the panel's
 * sink. OnShowOpenGL must come before the other calls have an effect on the screen, and
 * OnHideOpenGL ends the thread.
 */
#include "AnimPhotoPreview.h"

#include "FrameBufferObject.h"
#include "GLContext.h"
#include "GLExtensions.h"
#include "LayerAnimatedImage.h"
#include "PanelEngine3D.h"
#include "PanelFrameSink.h"
#include "Shader.h"
#include "Texture.h"
#include "TextureContainerGroup.h"
#include "VeyLog.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <GL/gl.h>

#include <chrono>

namespace {

// Gives 1024 for 600, 512 for 512, and 1 for zero or a negative size.
Cardinal nextPowerOfTwo(int v) {
    Cardinal p = 1;
    while (int(p) < v)
        p <<= 1;
    return p;
}

void activeUnit(int unit) {
    glext::glActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
}

// The picture and the mask go through the preview's own cache: registered,
// then requested, decoded and uploaded at once on this thread.
TID loadNow(TTextureContainerGroup& Group, const QString& FileName, Cardinal& W, Cardinal& H, Cardinal& W2,
            Cardinal& H2) {
    // The sizes stay 0 unless loadTexture fills them, and tick draws no picture while a size is 0.
    W = H = W2 = H2 = 0;
    const TID id = Group.loadTexture(FileName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                     GL_UNSIGNED_BYTE, false, 0, 0, W, H, W2, H2);
    if (!IsValidID(id)) return id;
    // Each round asks whether the texture is ready and, if not, lets the group read on. The id is
    // returned even when six rounds were not enough, so tick still checks the result of bind.
    for (int step = 0; step < 6; ++step) {
        if (Group.load(id, 1)) break;
        Group.readImageThread();
    }
    return id;
}

// The bound target's pixels, upright and opaque.
QImage readPixels(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_ARGB32);
    // Four bytes a pixel make each row a multiple of 4, so OpenGL's rows and QImage's rows have
    // the same length. OpenGL delivers the bottom row first, hence the mirroring.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

// A texture's level 0 as stored (first row at the bottom), opaque.
QImage readTexture(Cardinal Id, int Width, int Height) {
    QImage image(Width, Height, QImage::Format_ARGB32);
    glBindTexture(GL_TEXTURE_2D, Id);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    glBindTexture(GL_TEXTURE_2D, 0);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Everything the preview's thread owns.
struct TAnimPhotoPreview::TGL {
    wc::gl::GLContext Context;
    std::unique_ptr<TTextureContainerGroup> TextureContainer;
    TID Image, Background;
    TTexture FrameTexture;
    TFrameBufferObject FrameObject;
    int Width = 0, Height = 0;         // viewport
    int FBOWidth = 0, FBOHeight = 0;   // drawn map
    // A view of 600 by 400 is drawn into the corner of a 1024 by 512 texture, so texture
    // coordinates for the map end at 600/1024 and 400/512, not at 1.
    int FBOWidth2 = 0, FBOHeight2 = 0; // allocated map
    Cardinal ImageWidth = 0, ImageHeight = 0, ImageWidth2 = 0, ImageHeight2 = 0;
    Cardinal BackgroundWidth = 0, BackgroundHeight = 0, BackgroundWidth2 = 0, BackgroundHeight2 = 0;
    // Asks tick for a new direction map; true from the start, so a fresh context draws one.
    bool WasResize = true;
};

TAnimPhotoPreview::TAnimPhotoPreview() {
    CreateContext = [](wc::gl::GLContext& Context, int Width, int Height) {
        QString why;
        if (Context.create(Width, Height, &why)) return true;
        if (AppLog) AppLog->LogW(QStringLiteral("Living-photo preview: no OpenGL context: %1").arg(why));
        return false;
    };
    // A steady clock, so setting the system time does not make the animation jump.
    Clock = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    InitOpenGLVariables();
}

TAnimPhotoPreview::~TAnimPhotoPreview() {
    // The thread works on this object's members and must be joined before they go; destroying a
    // joinable std::thread would also end the program.
    OnHideOpenGL();
}

void TAnimPhotoPreview::InitOpenGLVariables() {
    mPlay = false;
    mWidth = mHeight = 0;
    mImageFile.clear();
    mMaskFile.clear();
}

void TAnimPhotoPreview::OnShowOpenGL(TPanelEngine3D* Panel) {
    if (mThread.joinable()) return;
    mPanel = Panel;
    mSink = std::make_unique<TPanelFrameSink>(Panel);
    mStop = false;
    // Set before the thread starts: set later, it could overwrite the thread's own Ready or Failed
    // and leave WaitContext waiting.
    mState = TContextState::Creating;
    mThread = std::thread([this] { run(); });
    mPlay = false;
    if (mPanel) mPanel->hide();
    // Shown again after a hide: the new context gets the picture back.
    if (mWidth > 0 && mHeight > 0) OnResizeOpenGL(mWidth, mHeight);
    if (!mImageFile.isEmpty()) LoadImageToOpenGL(mImageFile);
    if (!mMaskFile.isEmpty()) LoadFreezToOpenGL(mMaskFile);
}

void TAnimPhotoPreview::run() {
    auto g = std::make_unique<TGL>();
    // A driver may refuse for a moment (a busy device); it is asked again
    // every 10 ms, but never longer than the limit, so a machine without a
    // usable GL never holds the editor.
    QElapsedTimer since;
    since.start();
    bool created = false;
    while (!created) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStop) break;
        }
        // The small surface only serves to get a context; tick resizes it to the view before
        // drawing.
        created = CreateContext(g->Context, 16, 16);
        if (created || since.elapsed() >= kCreateTimeoutMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (created) {
        if (!GLExtensionsLoaded()) LoadGLExtensions();
        g->TextureContainer = std::make_unique<TTextureContainerGroup>();
        g->TextureContainer->Init(false);
        g->TextureContainer->GetAnimatingShader().CreateProgram(QStringLiteral("vertex_animating.dat"),
                                                                QStringLiteral("fragment_animating.dat"));
        g->FrameObject.init();
        mState = TContextState::Ready;
    } else {
        mState = TContextState::Failed;
    }
    mIdle.notify_all();
    for (;;) {
        std::function<void(TGL&)> job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mBusy = false;
            // mState changes outside the mutex, so a waiter that had just tested it could miss the
            // notification above. This one is sent under the mutex and reaches it; it also wakes
            // Drain after each job.
            mIdle.notify_all();
            mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
            if (mStop) break;
            job = std::move(mJobs.front());
            mJobs.pop_front();
            // Set under the same lock as the pop, so Drain cannot find an empty queue and an idle
            // thread while a job is about to run.
            mBusy = true;
        }
        // Without a context the jobs are still taken and dropped, so the queue empties and Drain
        // returns.
        if (created) {
            try {
                job(*g);
            } catch (const std::exception& e) {
                if (AppLog) AppLog->LogW(QStringLiteral("Living-photo preview: %1").arg(e.what()));
            }
        }
    }
    if (created) {
        // Shader, textures and frame object are released while the context still exists, as OpenGL
        // can delete them only in it.
        g->TextureContainer->GetAnimatingShader().Release();
        g->TextureContainer.reset();
        g->FrameObject.clear();
        if (g->FrameTexture.getId() != 0) g->FrameTexture.deallocate();
        g->Context.destroy();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mBusy = false;
    mIdle.notify_all();
}

void TAnimPhotoPreview::OnHideOpenGL() {
    if (!mThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mJobs.clear();
    }
    mWake.notify_all();
    // A job already running finishes first. The sink is freed only after the join because tick
    // uses it.
    mThread.join();
    mState = TContextState::None;
    mPlay = false;
    mSink.reset();
}

TAnimPhotoPreview::TContextState TAnimPhotoPreview::WaitContext() {
    std::unique_lock<std::mutex> lock(mMutex);
    // Returns at once with None when no thread was started. A stop during creation ends in Failed,
    // so the wait ends then too.
    mIdle.wait(lock, [this] { return mState.load() != TContextState::Creating; });
    return mState.load();
}

void TAnimPhotoPreview::post(std::function<void(TGL&)> Job) {
    // With no thread the job is dropped. Size and file names are also kept in members, from which
    // OnShowOpenGL posts them again.
    if (!mThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.push_back(std::move(Job));
    }
    mWake.notify_all();
}

void TAnimPhotoPreview::Drain() {
    std::unique_lock<std::mutex> lock(mMutex);
    // mStop ends the wait as well, since a stopping thread takes no more jobs.
    mIdle.wait(lock, [this] { return mStop || (mJobs.empty() && !mBusy); });
}

void TAnimPhotoPreview::OnResizeOpenGL(int Width, int Height) {
    mWidth = Width;
    mHeight = Height;
    post([Width, Height](TGL& G) {
        G.Width = Width;
        G.Height = Height;
        G.FBOWidth = Width;
        G.FBOHeight = Height;
        G.FBOWidth2 = int(nextPowerOfTwo(Width));
        G.FBOHeight2 = int(nextPowerOfTwo(Height));
        G.WasResize = true;
    });
}

void TAnimPhotoPreview::LoadImageToOpenGL(const QString& FileName) {
    mImageFile = FileName;
    post([FileName](TGL& G) {
        if (IsValidID(G.Image)) G.TextureContainer->Release(G.Image);
        G.Image = loadNow(*G.TextureContainer, FileName, G.ImageWidth, G.ImageHeight, G.ImageWidth2,
                          G.ImageHeight2);
        G.WasResize = true;
    });
}

void TAnimPhotoPreview::LoadFreezToOpenGL(const QString& FileName) {
    mMaskFile = FileName;
    post([FileName](TGL& G) {
        if (IsValidID(G.Background)) G.TextureContainer->Release(G.Background);
        // Cleared first, so an empty name or a missing file leaves the preview without a mask
        // rather than with the released one.
        G.Background = TID();
        G.BackgroundWidth = G.BackgroundHeight = G.BackgroundWidth2 = G.BackgroundHeight2 = 0;
        if (!FileName.isEmpty() && QFileInfo(FileName).isFile())
            G.Background = loadNow(*G.TextureContainer, FileName, G.BackgroundWidth, G.BackgroundHeight,
                                   G.BackgroundWidth2, G.BackgroundHeight2);
        G.WasResize = true;
    });
}

bool TAnimPhotoPreview::PlayAnimation() {
    // Blocks the caller while the context is being created.
    if (WaitContext() != TContextState::Ready) return false;
    mPlay = true;
    // The mesh comes with each tick but is drawn only into a new map, so edits made while stopped
    // show up through this request.
    post([](TGL& G) { G.WasResize = true; });
    if (mPanel) mPanel->show();
    return true;
}

void TAnimPhotoPreview::StopAnimation() {
    mPlay = false;
    if (mPanel) mPanel->hide();
}

void TAnimPhotoPreview::OnOpenGLTimer(const std::vector<TVector2>& Points,
                                      const std::vector<TVector3>& Colors,
                                      const std::vector<int32_t>& Indices, int SpeedPercent) {
    if (!mPlay || mState.load() != TContextState::Ready) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mTickQueued) return; // the thread is behind: this tick is skipped
        mTickQueued = true;
    }
    // The time is taken here, not when the job runs, so a delay in the queue does not shift the
    // animation. The mesh is copied into the job, and the caller may change its own afterwards.
    const int64_t now = Clock();
    post([this, Points, Colors, Indices, SpeedPercent, now](TGL& G) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Cleared before drawing, so one further tick can wait while this one is drawn.
            mTickQueued = false;
        }
        tick(G, Points, Colors, Indices, SpeedPercent, now);
    });
}

void TAnimPhotoPreview::tick(TGL& G, const std::vector<TVector2>& Points, const std::vector<TVector3>& Colors,
                             const std::vector<int32_t>& Indices, int SpeedPercent, int64_t TimeMs) {
    if (G.Width <= 0) return;
    const int height = G.Height > 0 ? G.Height : 1;
    if (G.Context.surfaceWidth() != G.Width || G.Context.surfaceHeight() != height) {
        if (!G.Context.resizeSurface(G.Width, height)) return;
    }
    // The shorter side measures 1: a view of 800 by 600 gives 1.333 by 1, one of 600 by 800 gives
    // 1 by 1.333.
    const double vw = G.Width > height ? double(G.Width) / height : 1;
    const double vh = G.Width > height ? 1 : double(height) / G.Width;
    LastVW = float(vw);
    LastVH = float(vh);
    const double cx = vw / 2, cy = vh / 2;
    TTextureContainerGroup& group = *G.TextureContainer;
    const bool image = IsValidID(G.Image) && G.ImageWidth > 0 && G.ImageHeight > 0 && group.bind(G.Image);
    double qw = 0, qh = 0, pw = 0, ph = 0;
    if (image && G.FBOWidth > 0 && G.FBOHeight > 0) {
        // The largest rectangle with the map's proportions that fits the view.
        qw = vh * G.FBOWidth / G.FBOHeight;
        if (vw <= qw) {
            qw = vw;
            qh = vw * G.FBOHeight / G.FBOWidth;
        } else {
            qh = vh;
        }
        pw = vw;
        ph = vh;
        // Fits the whole picture into the view without distortion. In a view of 800 by 600, a
        // picture of 1600 by 800 gives hh = 2, more than vw = 1.333, so it takes the full width
        // and a height of 0.667, leaving bands above and below.
        const double hh = vh * G.ImageWidth / G.ImageHeight;
        if (vw <= hh)
            ph = vw * G.ImageHeight / G.ImageWidth;
        else
            pw = hh;
    }
    auto projection = [&] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The top is 0 and the bottom vh, so y runs downwards in both passes.
        glOrtho(0, vw, vh, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    };
    // The direction map, after each start, resize or new picture; a map
    // texture of a new size is drawn once more on the next tick.
    if (image && G.WasResize && G.FBOWidth > 0 && G.FBOHeight > 0) {
        // Cleared before the allocation below, which may set it again for the second drawing.
        G.WasResize = false;
        // Saves the state that the map pass changes; glPopAttrib must be reached before the frame
        // itself is drawn.
        glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (G.FrameTexture.getId() == 0 || int(G.FrameTexture.mWidth) != G.FBOWidth2 ||
            int(G.FrameTexture.mHeight) != G.FBOHeight2) {
            if (G.FrameTexture.getId() != 0) G.FrameTexture.deallocate();
            G.FrameTexture.allocate(Cardinal(G.FBOWidth2), Cardinal(G.FBOHeight2), 3, GL_LINEAR, GL_LINEAR,
                                    GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGB, false, 0);
            G.WasResize = true;
            ++MapAllocations;
        }
        G.FrameObject.beforeRenderToTexture(&G.FrameTexture, G.FBOWidth, G.FBOHeight, false);
        projection();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        const bool mask = IsValidID(G.Background);
        const double qwc = qw, qhc = qh;
        DrawDirectionMesh(
            Points, Colors, Indices, [&] { return mask && group.bind(G.Background); },
            [&](const TVector2& v) {
                if (G.BackgroundWidth > 0) {
                    // A mask 600 wide in a texture of 1024 has its right edge at 0.586, so the
                    // mesh's 0..1 is scaled to the filled part. Without a mask the width is 0 and
                    // the division is skipped.
                    const GLfloat u = GLfloat(double(G.BackgroundWidth) * v.x / G.BackgroundWidth2);
                    const GLfloat t = GLfloat(double(G.BackgroundHeight) * v.y / G.BackgroundHeight2);
                    glext::glMultiTexCoord2f(GL_TEXTURE0, u, t);
                    glext::glMultiTexCoord2f(GL_TEXTURE1, u, t);
                }
                // Here y is turned over: v.y = 0 lands in the map's lowest row, which coordinate 0
                // reads at the top corners of the quad below.
                glVertex3d(cx + qwc * (v.x - 0.5), cy - qhc * (v.y - 0.5), 0);
            });
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        G.FrameObject.afterRenderToTexture(&G.FrameTexture);
        if (KeepMap.load()) {
            // The unused padding is cut off before mirroring; mirrored first, it would move to the
            // top and into the copied area.
            QImage map = readTexture(G.FrameTexture.getId(), G.FBOWidth2, G.FBOHeight2)
                             .copy(0, 0, G.FBOWidth, G.FBOHeight)
                             .mirrored();
            std::lock_guard<std::mutex> lock(mMutex);
            mLastMap = map;
        }
        glPopAttrib();
        LastMapWidth2 = G.FBOWidth2;
        LastMapHeight2 = G.FBOHeight2;
        ++MapPasses;
    }
    const uint32_t c = AnimationColor;
    // The colour is read as 0xRRGGBB: 0xFF8000 gives 1, 0.502 and 0.
    glClearColor(GLfloat((c >> 16) & 0xFF) / 255, GLfloat((c >> 8) & 0xFF) / 255, GLfloat(c & 0xFF) / 255, 1);
    glClearDepth(1);
    glViewport(0, 0, G.Width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    projection();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (image && G.FrameTexture.getId() != 0) {
        TShader& shader = group.GetAnimatingShader();
        shader.Bind();
        // The parts of the picture and map textures that hold pixels; the corners of the quad use
        // them as their largest coordinates.
        const double iu = double(G.ImageWidth) / G.ImageWidth2, iv = double(G.ImageHeight) / G.ImageHeight2;
        const double mu = double(G.FBOWidth) / G.FBOWidth2, mv = double(G.FBOHeight) / G.FBOHeight2;
        shader.setUniformf("u_max", float(iu - 5.0 / G.FBOWidth2));
        shader.setUniformf("v_max", float(iv - 5.0 / G.FBOHeight2));
        shader.setUniformf("uv_size", 0.05f);
        // 100 percent gives 0.04, 50 percent 0.02.
        shader.setUniformf("speed", float(SpeedPercent / 100.0 * 0.04));
        // A float loses fractions of a second as its value grows, so the time is kept below 100000
        // s and starts over about every 27.8 hours.
        shader.setUniformf("time", float(double(TimeMs % 100000000) / 1000.0));
        shader.setUniformi("u_texture", 0);
        shader.setUniformi("dir_texture", 1);
        activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, G.FrameTexture.getId());
        // Unit 0 must be active again before the picture is bound, or it would replace the map on
        // unit 1.
        activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        group.bind(G.Image);
        glColor4f(1, 1, 1, 1);
        const double l = cx - pw / 2, r = cx + pw / 2, t = cy - ph / 2, b = cy + ph / 2;
        glBegin(GL_QUADS);
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
        glVertex3d(l, t, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE0, GLfloat(iu), 0);
        glext::glMultiTexCoord2f(GL_TEXTURE1, GLfloat(mu), 0);
        glVertex3d(r, t, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE0, GLfloat(iu), GLfloat(iv));
        glext::glMultiTexCoord2f(GL_TEXTURE1, GLfloat(mu), GLfloat(mv));
        glVertex3d(r, b, 0);
        glext::glMultiTexCoord2f(GL_TEXTURE0, 0, GLfloat(iv));
        glext::glMultiTexCoord2f(GL_TEXTURE1, 0, GLfloat(mv));
        glVertex3d(l, b, 0);
        glEnd();
        shader.Unbind();
        activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        // Ends with unit 0 active, which the texture calls of the next tick rely on.
        activeUnit(0);
        glDisable(GL_TEXTURE_2D);
    }
    glFlush();
    const QImage frame = readPixels(G.Width, height);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLastFrame = frame;
    }
    // Called on the preview's thread, after mMutex is released, so the sink's work does not hold
    // up threads that post jobs or ask for the last frame.
    if (mSink) mSink->RenderFrameReady(frame);
    ++FramesDrawn;
}

QImage TAnimPhotoPreview::LastMap() const {
    std::lock_guard<std::mutex> lock(mMutex);
    // Null until a map has been drawn with KeepMap set.
    return mLastMap;
}

QImage TAnimPhotoPreview::LastFrame() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastFrame;
}
