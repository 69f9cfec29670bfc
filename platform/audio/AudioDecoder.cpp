/*
 * Forwards calls to a decoder object made by the media library, so callers need not check whether
 * that library could be loaded. Open creates the object when there is none yet; until then the
 * getters answer 0 or null, and Seek and Decode answer false.
 */
#include "AudioDecoder.h"

#include "MediabridgeLoader.h"

TAudioDecoder::TAudioDecoder() = default;
TAudioDecoder::~TAudioDecoder() = default;

void TAudioDecoder::TImplDelete::operator()(IMediaAudioDecoder* Impl) const {
    DeleteMediabridgeObject(Impl);
}

bool TAudioDecoder::Open(const QString& fileName) {
    // Close and a failed mImpl->Open leave the object in place, so the next Open reuses it. A null
    // from the loader is not remembered: the next Open asks again.
    if (!mImpl) {
        mImpl.reset(NewMediabridgeAudioDecoder());
        if (!mImpl) return false;
    }
    return mImpl->Open(fileName);
}

void TAudioDecoder::Close() {
    if (mImpl) mImpl->Close();
}

bool TAudioDecoder::IsOpen() const {
    return mImpl && mImpl->IsOpen();
}

int TAudioDecoder::SourceChannels() const {
    return mImpl ? mImpl->SourceChannels() : 0;
}

int TAudioDecoder::SourceRate() const {
    return mImpl ? mImpl->SourceRate() : 0;
}

int64_t TAudioDecoder::DurationUs() const {
    return mImpl ? mImpl->DurationUs() : 0;
}

void TAudioDecoder::SetOutput(int channels, int rate, TAudioSampleFormat format) {
    // S16 goes over as 0, Float as 1. Without mImpl the request is dropped, so call this after
    // Open.
    if (mImpl) mImpl->SetOutput(channels, rate, format == TAudioSampleFormat::S16 ? 0 : 1);
}

int TAudioDecoder::OutChannels() const {
    return mImpl ? mImpl->OutChannels() : 0;
}

int TAudioDecoder::OutRate() const {
    return mImpl ? mImpl->OutRate() : 0;
}

bool TAudioDecoder::Seek(int64_t us, bool any) {
    return mImpl && mImpl->Seek(us, any);
}

bool TAudioDecoder::Decode() {
    return mImpl && mImpl->Decode();
}

const uint8_t* TAudioDecoder::Data() const {
    return mImpl ? mImpl->Data() : nullptr;
}

int TAudioDecoder::Bytes() const {
    return mImpl ? mImpl->Bytes() : 0;
}

int TAudioDecoder::Frames() const {
    return mImpl ? mImpl->Frames() : 0;
}

int64_t TAudioDecoder::TimeUs() const {
    return mImpl ? mImpl->TimeUs() : 0;
}
