/*
 * Keeps sets of textures that scenes are rendered into, and hands them out by slot number. Change
 * and Resize only record the wanted sizes and formats; the OpenGL work waits until
 * BeforeRenderToTexture calls PrepareTextures. Drawing goes between BeforeRenderToTexture and
 * AfterRenderToTexture with the same texture index. Frame frees the textures of inactive targets,
 * while their slots stay and are reused through the container's list of given up numbers.
 */
#include "FrameRenderer.h"

#include "FrameBufferObject.h"
#include "GLExtensions.h"
#include "Texture.h"

TFrameRenderer::TFrameRenderer() : mFBO(std::make_unique<TFrameBufferObject>()) {}
TFrameRenderer::~TFrameRenderer() = default;

// Touches no OpenGL state; mWasChange is set after the values, so PrepareTextures acts on the
// complete new description.
void TFrameRenderer::Change(Cardinal aTexNum, Cardinal aWidth, Cardinal aHeight, Cardinal aWidth2,
                            Cardinal aHeight2, Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter,
                            Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat) {
    mTexNum = aTexNum;
    mWidth = aWidth;
    mHeight = aHeight;
    mWidth2 = aWidth2;
    mHeight2 = aHeight2;
    mColorNum = aColorNum;
    mMinFilter = aMinFilter;
    mMagFilter = aMagFilter;
    mWrap = aWrap;
    mBytesType = aBytesType;
    mFormat = aFormat;
    mWasChange = 1;
}

void TFrameRenderer::Resize(int aWidth, int aHeight, int aWidth2, int aHeight2) {
    mWidth = Cardinal(aWidth);
    mHeight = Cardinal(aHeight);
    mWidth2 = Cardinal(aWidth2);
    mHeight2 = Cardinal(aHeight2);
    mWasChange = 1;
}

// A reused target starts with one reference, held by the new owner, and without a release request
// left from its previous use.
void TFrameRenderer::TakeFor(const void* aOwner) {
    mOwner = aOwner;
    mNumRef = 1;
    mReleaseAll = 0;
}

void TFrameRenderer::GiveUp() {
    mOwner = nullptr;
    mNumRef = 0;
}

// Lowers the count but stops at zero: 2 becomes 1, 0 stays 0. If another thread changes the count
// in between, the exchange fails, reloads it and tries again.
void TFrameRenderer::Release() {
    int count = mNumRef.load();
    while (!mNumRef.compare_exchange_weak(count, count > 0 ? count - 1 : 0)) {
    }
}

bool TFrameRenderer::BindTexture(int aNum) {
    if (!active() || aNum < 0 || aNum >= TextureCount()) return false;
    mTextures[size_t(aNum)]->bind();
    return true;
}

// Needs a current OpenGL context. The list of textures only grows; with a smaller mTexNum the
// surplus objects are left untouched.
void TFrameRenderer::PrepareTextures() {
    const size_t count = mTexNum.load();
    while (mTextures.size() < count)
        mTextures.push_back(std::make_unique<TTexture>());
    // Textures freed by Frame are found here, and a single invalid one causes the whole set to be
    // allocated again.
    for (size_t i = 0; i < count; ++i)
        if (!mTextures[i]->isValid()) mWasChange = 1;
    if (mWasChange.load() != 1) return;
    for (size_t i = 0; i < count; ++i) {
        mTextures[i]->deallocate();
        // Storage has the size mWidth2 x mHeight2, whereas rendering is set up with mWidth x
        // mHeight.
        mTextures[i]->allocate(mWidth2, mHeight2, mColorNum, mMinFilter, mMagFilter, mWrap, mBytesType,
                               mFormat, false, 0);
    }
    if (!mFBO->isCreate() && TFrameBufferObject::isSupported()) {
        mFBO->clear();
        mFBO->init();
    }
    mWasChange = 0;
}

void TFrameRenderer::BeforeRenderToTexture(int aNum) {
    if (!active()) return;
    PrepareTextures();
    if (aNum < 0 || aNum >= TextureCount()) return;
    // The current clear colour is saved and its alpha set to 0, so that clearing gives a
    // transparent background; AfterRenderToTexture puts it back. There is one saved colour per
    // target, so these pairs must not be nested on the same target.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, mClearColor);
    glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], 0.0f);
    mFBO->beforeRenderToTexture(mTextures[size_t(aNum)].get(), int(mWidth.load()), int(mHeight.load()), true);
}

void TFrameRenderer::AfterRenderToTexture(int aNum, bool /*Mips*/) {
    if (!active() || aNum < 0 || aNum >= TextureCount()) return;
    glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], mClearColor[3]);
    mFBO->afterRenderToTexture(mTextures[size_t(aNum)].get());
}

// The texture objects stay in the list with their storage released, so a target that becomes
// active again is refilled by PrepareTextures.
void TFrameRenderer::Frame() {
    if (active()) return;
    for (auto& texture : mTextures)
        texture->deallocate();
    if (mFBO->isCreate()) mFBO->clear();
}

int TFrameRendererContainer::AddTexture(const void* aOwner, Cardinal aTexNum, Cardinal aWidth,
                                        Cardinal aHeight, Cardinal aWidth2, Cardinal aHeight2,
                                        Cardinal aColorNum, Cardinal aMinFilter, Cardinal aMagFilter,
                                        Cardinal aWrap, Cardinal aBytesType, Cardinal aFormat) {
    // Guards the list of given up slots, which Forget also changes.
    std::lock_guard lock(mSlotsLock);
    int id = 0;
    if (mGivenUp.empty()) {
        id = Add(std::make_unique<TFrameRenderer>());
    } else {
        // The slot given up last is reused first: after Forget(2), the next call returns 2.
        id = mGivenUp.back();
        mGivenUp.pop_back();
    }
    TFrameRenderer* target = GetItems(id);
    target->TakeFor(aOwner);
    // A changed target reallocates its textures before it is drawn into.
    target->Change(aTexNum, aWidth, aHeight, aWidth2, aHeight2, aColorNum, aMinFilter, aMagFilter, aWrap,
                   aBytesType, aFormat);
    return id;
}

void TFrameRendererContainer::Forget(int aID, const void* aOwner) {
    std::lock_guard lock(mSlotsLock);
    if (!aOwner || !IsValid(aID)) return;
    TFrameRenderer* target = GetItems(aID);
    // An old number held by a former owner cannot free a slot that now belongs to another. GiveUp
    // clears the owner, so a second Forget stops here as well and the number is not listed twice.
    if (target->Owner() != aOwner) return;
    target->GiveUp();
    mGivenUp.push_back(aID);
}

void TFrameRendererContainer::Resize(int aID, int aWidth, int aHeight, int aWidth2, int aHeight2) {
    // An invalid number is ignored, here and in the calls below; BindTexture answers it with
    // false.
    if (IsValid(aID)) GetItems(aID)->Resize(aWidth, aHeight, aWidth2, aHeight2);
}
void TFrameRendererContainer::AddRef(int aID) {
    if (IsValid(aID)) GetItems(aID)->AddRef();
}
void TFrameRendererContainer::Release(int aID) {
    if (IsValid(aID)) GetItems(aID)->Release();
}
bool TFrameRendererContainer::BindTexture(int aID, int aNum) {
    return IsValid(aID) && GetItems(aID)->BindTexture(aNum);
}
void TFrameRendererContainer::BeforeRenderToTexture(int aID, int aNum) {
    if (IsValid(aID)) GetItems(aID)->BeforeRenderToTexture(aNum);
}
void TFrameRendererContainer::AfterRenderToTexture(int aID, int aNum, bool Mips) {
    if (IsValid(aID)) GetItems(aID)->AfterRenderToTexture(aNum, Mips);
}
void TFrameRendererContainer::ReleaseAll() {
    for (TFrameRenderer* target : *this)
        target->ReleaseAll();
}
void TFrameRendererContainer::canBind() {
    for (TFrameRenderer* target : *this)
        target->canBind();
}
// Needs a current OpenGL context, because inactive targets release their textures here.
void TFrameRendererContainer::Frame() {
    for (TFrameRenderer* target : *this)
        target->Frame();
}
