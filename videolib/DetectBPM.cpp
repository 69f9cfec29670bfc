/*
 * Decodes sound frame by frame and looks for the beat period at which its rhythm curves best
 * repeat themselves. CDetectBPM::detect() opens and seeks the input, then calls step() until it
 * returns true; each decoded frame inside the stretch becomes mono and goes to a TempoEstimator.
 * The estimator cuts the samples into half-overlapping blocks, and processBlock() adds one value
 * per block to each of three curves. finish() has to come last, because it flushes the partial
 * block and then correlates the whole curves. A result of 0 means that the setup failed or no
 * tempo stood out.
 */
#include "DetectBPM.h"

#include "AudioInput.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace Clipdeck {

BandFilter::BandFilter(int blockSize, double sampleRate, double lower, double upper)
    : mN(blockSize), mSampleRate(sampleRate), mLower(lower), mUpper(upper) {
    // At 44100 Hz with blocks of 481 samples, the band 0 to 550 Hz gives bins 0 to 5, and 9000 to
    // 9001 Hz gives bin 98 alone.
    mFirst = int(std::floor(mN * mLower) / mSampleRate);
    mLast = int(std::ceil(mN * mUpper) / mSampleRate);
    mBinCount = std::max(0, mLast - mFirst + 1);
    // One row of mN entries per bin, with the window already multiplied in, so magnitudes() needs
    // just two dot products per bin.
    mSin.resize(size_t(mBinCount) * mN);
    mCos.resize(size_t(mBinCount) * mN);
    for (int b = 0; b < mBinCount; ++b) {
        const int k = mFirst + b;
        for (int j = 0; j < mN; ++j) {
            const double w = mWindow ? 0.5 - 0.5 * std::cos(2 * M_PI * j / mN) : 1.0;
            mSin[size_t(b) * mN + j] = std::sin(j * 2 * M_PI * k / mN) * w;
            mCos[size_t(b) * mN + j] = std::cos(j * 2 * M_PI * k / mN) * w;
        }
    }
}

void BandFilter::magnitudes(const double* x, double* out) const {
    for (int b = 0; b < mBinCount; ++b) {
        const double* s = &mSin[size_t(b) * mN];
        const double* c = &mCos[size_t(b) * mN];
        double re = 0, im = 0;
        for (int j = 0; j < mN; ++j) {
            im += x[j] * s[j];
            re += x[j] * c[j];
        }
        // Not divided by mN: the scale cancels out when finish() divides each correlation by its
        // peak.
        out[b] = std::sqrt(im * im + re * re);
    }
}

TempoEstimator::TempoEstimator(float sampleRate) : mSampleRate(sampleRate) {
    // About 11 ms: 481 samples at 44100 Hz, with a hop of 240. The minimum of 2 keeps the hop at 1
    // or more; with a hop of 0 the loop in feed() would not end.
    mN = std::max(2, int(sampleRate * 6.0f / 550.0f));
    mHop = mN / 2;
    mLow = std::make_unique<BandFilter>(mN, sampleRate, 0, 550);
    mHigh = std::make_unique<BandFilter>(mN, sampleRate, 9000, 9001);
    mBlock.assign(size_t(mN), 0.0);
    mPending.assign(size_t(mHop), 0.0);
    mMagnitudes.assign(size_t(std::max(mLow->binCount(), mHigh->binCount())), 0.0);
    mPrevLow.assign(size_t(mLow->binCount()), 0.0);
    mPrevHigh.assign(size_t(mHigh->binCount()), 0.0);
}

// Takes any number of samples. Each full hop goes into the end of mBlock, the pending samples
// first because they are older; what is left, less than a hop, waits in mPending for the next call
// or for finish().
void TempoEstimator::feed(const float* samples, size_t count) {
    size_t used = 0;
    while (size_t(mPendingCount) + (count - used) >= size_t(mHop)) {
        int at = mN - mHop;
        for (int i = 0; i < mPendingCount; ++i)
            mBlock[size_t(at++)] = mPending[size_t(i)];
        while (at < mN)
            mBlock[size_t(at++)] = samples[used++];
        mPendingCount = 0;
        processBlock();
        // Moves the newer samples to the front, so the next block overlaps this one. With mN 481
        // and a hop of 240, 241 samples are kept.
        for (int i = 0; i < mN - mHop; ++i)
            mBlock[size_t(i)] = mBlock[size_t(i + mHop)];
    }
    while (used < count)
        mPending[size_t(mPendingCount++)] = samples[used++];
}

void TempoEstimator::processBlock() {
    double energy = 0;
    for (double v : mBlock)
        energy += v * v;
    mLoudness.push_back(std::sqrt(energy / mN));
    // Measures how much a band's spectrum differs from the previous block, so onsets show up as
    // spikes. The previous magnitudes start at 0, so the first value is simply the sum of the
    // magnitudes.
    auto change = [this](BandFilter& band, std::vector<double>& previous, std::vector<double>& series) {
        band.magnitudes(mBlock.data(), mMagnitudes.data());
        double sum = 0;
        for (int b = 0; b < band.binCount(); ++b) {
            const double m = mMagnitudes[size_t(b)], p = previous[size_t(b)];
            sum += std::sqrt(std::fabs(m * m - p * p));
            previous[size_t(b)] = m;
        }
        series.push_back(sum);
    };
    change(*mLow, mPrevLow, mLowChange);
    change(*mHigh, mPrevHigh, mHighChange);
}

double TempoEstimator::finish() {
    // The last partial hop is filled up with zeros so that its sound still counts.
    if (mPendingCount > 0) {
        int at = mN - mHop;
        for (int i = 0; i < mPendingCount; ++i)
            mBlock[size_t(at++)] = mPending[size_t(i)];
        while (at < mN)
            mBlock[size_t(at++)] = 0;
        mPendingCount = 0;
        processBlock();
    }
    // Curve values per second: 44100 / 240 = 183.75.
    const float f = mSampleRate / float(mHop);
    const int n = int(mLowChange.size());
    if (n == 0) return 0.0;
    // Four bars at the slowest tempo: 16 beats at 55 BPM last 17.45 s, or 3207 lags at 183.75
    // values per second. Halving for short input keeps lags at n or below, so the division by n -
    // i further down never meets zero.
    int lags = int(60.0 / (mMinTempo / (mBeatsPerBar * 4)) * f + 0.5);
    while (lags > n)
        lags /= 2;
    auto autocorrelation = [&](const std::vector<double>& s) {
        std::vector<double> a(size_t(std::max(lags, 0)), 0.0);
        for (int i = 0; i < lags; ++i) {
            double sum = 0;
            for (int j = i; j < n; ++j)
                sum += s[size_t(j)] * s[size_t(j - i)];
            // Divided by the number of products summed, or long lags, which have fewer, would
            // score too low.
            a[size_t(i)] = sum / (n - i);
        }
        const double top = a.empty() ? 0 : *std::max_element(a.begin(), a.end());
        if (top > 0)
            for (double& v : a)
                v /= top;
        return a;
    };
    const auto low = autocorrelation(mLowChange), high = autocorrelation(mHighChange),
               loud = autocorrelation(mLoudness);
    std::vector<double> acf(static_cast<size_t>(lags), 0.0);
    for (int i = 0; i < lags; ++i)
        acf[size_t(i)] = low[size_t(i)] + 0.5 * high[size_t(i)] + 0.1 * loud[size_t(i)];
    const int smallest = int(60.0 / mMaxTempo * f + 0.5);
    const int largest = int(60.0 / mMinTempo * f + 0.5);
    // Too little sound to cover one beat at the slowest tempo.
    if (lags < largest || smallest < 1) return 0.0;

    // The multiples of a lag: 1, the bar, then doublings while they fit.
    auto multiples = [&](int lag) {
        std::vector<int> result{1};
        for (int m = mBeatsPerBar;; m *= 2) {
            const int from = lag * m - m / 4;
            const int width = m / 4 + m / 2;
            if (from < 0 || from + width > lags) break;
            result.push_back(m);
        }
        return result;
    };
    // The search range widens with the multiple, as a rounding error in the lag grows with it. For
    // lag 100 it is 100 alone for m = 1, 399 to 401 for m = 4 and 798 to 803 for m = 8.
    auto window = [&](int lag, int m, int& from, int& width) {
        from = lag * m - (m == 1 ? 0 : m / 4);
        width = m == 1 ? 1 : m / 4 + m / 2;
    };
    std::vector<double> scores;
    for (int lag = smallest; lag <= largest; ++lag) {
        double sum = 0;
        int count = 0;
        for (int m : multiples(lag)) {
            int from, width;
            window(lag, m, from, width);
            double best = -1e300;
            for (int i = from; i < from + width && i < lags; ++i)
                best = std::max(best, acf[size_t(i)]);
            if (best > -1e300) {
                // The mean is used because short lags have more multiples that fit than long ones.
                sum += best;
                ++count;
            }
        }
        scores.push_back(count ? sum / count : 0);
    }
    const auto [minIt, maxIt] = std::minmax_element(scores.begin(), scores.end());
    const double lo = *minIt, hi = *maxIt;
    if (hi > lo)
        for (double& s : scores)
            s = (s - lo) / (hi - lo);
    for (size_t i = 0; i < scores.size(); ++i) {
        // Favours tempos near 130 BPM. The weight is 1 at 130 and falls to about 0.5 at both 55
        // and 190, as 75 / 100 and 60 / 80 are both 0.75.
        const double t = 60.0 * f / (smallest + int(i));
        const double d = t < 130 ? 100 : 80;
        scores[i] *= std::max(0.0, 1 - std::pow(std::fabs(130 - t) / d, 2.4));
    }
    std::vector<int> peaks;
    for (size_t i = 1; i + 1 < scores.size(); ++i)
        if (scores[i] > scores[i - 1] && scores[i] > scores[i + 1]) peaks.push_back(int(i));
    if (peaks.empty()) return 0.0;
    // Best score first; on a tie the longer lag, which is the slower tempo, leads. The order
    // matters below, where rank sets the weight.
    std::stable_sort(peaks.begin(), peaks.end(), [&](int a, int b) {
        if (scores[size_t(a)] != scores[size_t(b)]) return scores[size_t(a)] > scores[size_t(b)];
        return a > b;
    });
    mCandidates.clear();
    for (int peak : peaks) {
        const int lag = smallest + peak;
        double sum = 0;
        int count = 0;
        for (int m : multiples(lag)) {
            int from, width;
            window(lag, m, from, width);
            int bestAt = -1;
            double best = 0;
            for (int i = from; i < from + width && i < lags; ++i)
                if (acf[size_t(i)] > best) {
                    best = acf[size_t(i)];
                    bestAt = i;
                }
            if (bestAt >= 0) {
                // Each multiple gives its own estimate of the beat, finer than one whole lag. For
                // lag 92, peaks at 92, 367, 735, 1470 and 2940 average to 91.875, which is 120 BPM
                // instead of 119.8.
                sum += double(bestAt) / m;
                ++count;
            }
        }
        const double refined = count ? sum / count : lag;
        mCandidates.push_back(60.0 * f / refined);
    }
    // Picks the candidate closest to all the others, where the one at rank i counts 1 / (i + 1).
    // For 120, 60 and 121 the sums are 30.3, 80.3 and 31.5, so 120 wins.
    double bestValue = 0, bestSum = 1e300;
    for (double c : mCandidates) {
        double sum = 0;
        for (size_t i = 0; i < mCandidates.size(); ++i)
            sum += std::fabs(mCandidates[i] - c) / double(i + 1);
        if (sum < bestSum) {
            bestSum = sum;
            bestValue = c;
        }
    }
    return bestValue;
}

CDetectBPM::~CDetectBPM() {
    release();
}

// The FFmpeg free functions accept null and reset the pointers, so this may run repeatedly, and
// also after an open that failed halfway.
void CDetectBPM::release() {
    avcodec_free_context(&mDecoder);
    avformat_close_input(&mInput);
    av_frame_free(&mDecoded);
    av_frame_free(&mConverted);
    av_packet_free(&mPacket);
    swr_free(&mResampler);
}

bool CDetectBPM::open_audio_input() {
    if (!OpenAudioInput(mFileName, "CDetectBPM::open_audio_input", mInput, mAudioStream, mDecoder))
        return false;
    mDecoded = av_frame_alloc();
    mConverted = av_frame_alloc();
    mPacket = av_packet_alloc();
    return mDecoded && mConverted && mPacket;
}

double CDetectBPM::detect(const std::u16string& file, double start, double length) {
    release();
    mFileName = toUtf8(file);
    mStop = 0;
    mFound = 1;
    if (!open_audio_input()) {
        mFound = 0;
        return 0.0;
    }
    mBitRate = int(mDecoder->bit_rate);
    mSampleRate = mDecoder->sample_rate;
    mChannels = mDecoder->ch_layout.nb_channels;
    mFrameSize = mDecoder->frame_size;
    if (mSampleRate <= 0) return 0.0;
    mEstimator = std::make_unique<TempoEstimator>(float(mSampleRate));
    mTimeBase = av_q2d(mInput->streams[mAudioStream]->time_base);
    if (mTimeBase <= 0) return 0.0;
    mStart = start;
    mLength = std::max(length, 120.0);
    // The seek takes stream time units, not seconds. It may land before the start; decode_packet()
    // drops the frames that come too early.
    const int64_t target = int64_t(std::max(0.0, start) / mTimeBase);
    if (av_seek_frame(mInput, mAudioStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(mInput, mAudioStream, target, AVSEEK_FLAG_ANY);
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    // The rate stays the same; only the channels and the sample format change.
    const int r = swr_alloc_set_opts2(&mResampler, &mono, AV_SAMPLE_FMT_S16, mSampleRate,
                                      &mDecoder->ch_layout, mDecoder->sample_fmt, mSampleRate, 0, nullptr);
    if (r < 0 || swr_init(mResampler) < 0) return 0.0;
    mFailedReads = 0;
    mPosition = 0;
    while (!step()) {
    }
    return mEstimator->finish();
}

bool CDetectBPM::step() {
    // Returns true when the run is over. Reading goes one second beyond the stretch, the same
    // limit that decode_packet() uses.
    if (mPosition >= mStart + mLength + 1 || mStop.load()) return true;
    const int r = av_read_frame(mInput, mPacket);
    if (r < 0) {
        if (r == AVERROR_EOF) {
            decode_packet(nullptr); // what the decoder still holds
            return true;
        }
        // Only 100 failed reads in a row end the run, since any successful read resets the count.
        ++mFailedReads;
    } else {
        mFailedReads = 0;
        if (mPacket->stream_index == mAudioStream) decode_packet(mPacket);
        av_packet_unref(mPacket);
    }
    return mFailedReads >= 100;
}

bool CDetectBPM::decode_packet(AVPacket* packet) {
    return DecodeAudioPacket(
        mDecoder, packet, mDecoded, "CDetectBPM::decode_packet", [this](AVFrame* decoded) {
            const int64_t ts = decoded->best_effort_timestamp;
            if (ts != AV_NOPTS_VALUE) mPosition = mTimeBase * double(ts);
            if (!(mStart < mPosition + 1e-9 && mPosition < mStart + mLength + 1)) return false;
            // swr_convert_frame allocates the output buffer itself if the frame has none, so the
            // old one is released and the format set again each time.
            av_frame_unref(mConverted);
            mConverted->format = AV_SAMPLE_FMT_S16;
            mConverted->sample_rate = decoded->sample_rate;
            av_channel_layout_default(&mConverted->ch_layout, 1);
            // The resampler was set up with the decoder's layout and rejects a frame that states
            // another.
            if (decoded->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_copy(&decoded->ch_layout, &mDecoder->ch_layout);
            if (swr_convert_frame(mResampler, mConverted, decoded) < 0) return false;
            try {
                const int16_t* samples = reinterpret_cast<const int16_t*>(mConverted->data[0]);
                const int count = mConverted->nb_samples;
                mFloatSamples.resize(size_t(std::max(count, 0)));
                // Gives values of about -0.5 to 0.5; the scale does not affect the tempo.
                for (int i = 0; i < count; ++i)
                    mFloatSamples[size_t(i)] = float(samples[i] / 65535.0);
                mEstimator->feed(mFloatSamples.data(), mFloatSamples.size());
            } catch (...) {
            }
            mProgress =
                mLength > 0 ? float(std::clamp((mPosition - mStart) * 100 / mLength, 0.0, 100.0)) : 100.0f;
            return true;
        });
}

} // namespace Clipdeck
