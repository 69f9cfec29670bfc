#pragma once
// Render-to-texture targets of one GPU context: a set of equally sized
// textures and one frame buffer object, allocated lazily on the render thread
// and given back when unreferenced or while a release-all is pending. Each
// target belongs to the layer it was made for; once that layer is gone its
// slot serves the next target asked for, so the list does not grow with every
// layer ever drawn.

#include "ObjectList.h"
#include "SimpleTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TTexture;
class TFrameBufferObject;

class TFrameRenderer {
public:
    TFrameRenderer();
    ~TFrameRenderer();

    void Change(Cardinal aTexNum, Cardinal aWidth, Cardinal aHeight, Cardinal aWidth2, Cardinal aHeight2,
                Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter, Cardinal aWrap,
                Cardinal aBytesType, Cardinal aFormat);
    void Resize(int aWidth, int aHeight, int aWidth2, int aHeight2);
    void AddRef() { ++mNumRef; }
    void Release();
    void ReleaseAll() { mReleaseAll = 1; }
    void canBind() { mReleaseAll = 0; }
    bool BindTexture(int aNum);
    void BeforeRenderToTexture(int aNum);
    void AfterRenderToTexture(int aNum, bool Mips);
    void Frame();

    int NumRef() const { return mNumRef; }
    const void* Owner() const { return mOwner; }
    // A new owner's first reference, whatever the slot served before.
    void TakeFor(const void* aOwner);
    // No owner and no reference: the next upkeep gives its textures back.
    void GiveUp();
    int TextureCount() const { return int(mTextures.size()); }
    TTexture* Texture(int aNum) const { return mTextures[size_t(aNum)].get(); }

private:
    bool active() const { return mNumRef > 0 && mReleaseAll == 0; }
    void PrepareTextures();

    std::vector<std::unique_ptr<TTexture>> mTextures;
    std::unique_ptr<TFrameBufferObject> mFBO;
    std::atomic<int> mWasChange{0};
    std::atomic<int> mNumRef{1};
    std::atomic<int> mReleaseAll{0};
    const void* mOwner = nullptr; // under the container's slot lock
    float mClearColor[4] = {0, 0, 0, 0};
    std::atomic<Cardinal> mTexNum{0}, mWidth{0}, mHeight{0}, mWidth2{0}, mHeight2{0};
    Cardinal mColorNum = 0, mMinFilter = 0, mMagFilter = 0, mWrap = 0, mBytesType = 0, mFormat = 0;
};

class TFrameRendererContainer : public TObjectList<TFrameRenderer> {
public:
    // A target for aOwner, in a slot its earlier owner gave up when there is one.
    int AddTexture(const void* aOwner, Cardinal aTexNum, Cardinal aWidth, Cardinal aHeight, Cardinal aWidth2,
                   Cardinal aHeight2, Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter,
                   Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat);
    bool IsValid(int aID) const { return aID >= 0 && aID < Count(); }
    void Resize(int aID, int aWidth, int aHeight, int aWidth2, int aHeight2);
    void AddRef(int aID);
    void Release(int aID);
    bool BindTexture(int aID, int aNum);
    void BeforeRenderToTexture(int aID, int aNum);
    void AfterRenderToTexture(int aID, int aNum, bool Mips);
    void ReleaseAll();
    void canBind();
    void Frame();
    // aOwner is gone: its target aID may serve another owner. A target of
    // another owner (an ID from an earlier list) is left alone.
    void Forget(int aID, const void* aOwner);

private:
    std::mutex mSlotsLock;
    std::vector<int> mGivenUp;
};
