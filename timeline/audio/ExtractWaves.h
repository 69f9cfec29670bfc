#pragma once
// The two waveform workers. TThreadExtractWaves keeps the peaks of every music
// and voice-record track of the show up to date, one track at a time, for the
// life of the timeline control; TThreadExtractWaveForTrack extracts one file
// range for one window. Both read and write the user-interface thread's data
// only through Synchronize, and hand partial peaks over every 10 s of decoded
// audio.

#include "Threads.h"
#include "TimeLineModel.h"
#include "WavePaintData.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class TAudioDecoder;

// Decodes one range of fileName into peaks (the shared step of both workers).
// With allTracks the peaks span the whole file and the range is
// rangeBegin..rangeEnd; otherwise the peaks' own StartTime..EndTime is the
// range. handOver runs every 10 s of decoded audio; terminated stops early.
// False when the file does not open.
bool DecodeWaveRange(TAudioDecoder& decoder, TWavePaintData& peaks, const QString& fileName, bool allTracks,
                     int64_t rangeBegin, int64_t rangeEnd, const std::function<bool()>& terminated,
                     const std::function<void()>& handOver);

class TThreadExtractWaves : public TThread {
public:
    // Created suspended: the owner starts it.
    TThreadExtractWaves(QObject* parentControl, TTrackList* trackListMusic, TTrackList* trackListRecords);
    ~TThreadExtractWaves() override;

    // The timeline pauses the extraction while a mouse button is held on it;
    // a decoding under way runs to its end, no new one starts.
    void PauseExtract() { IsPauseExtract.store(true); }
    void ResumeExtract() {
        IsPauseExtract.store(false);
        Wake();
    }
    // The worker sleeps while no track wants peaks, without a periodic look;
    // whoever changes the track lists (a track added, cut, replaced) rings
    // here so it looks again; every paint of the timeline calls WakeIfWanted
    // (a change made straight on the model is found there).
    void Wake() { mBell.ring(); }
    // Rings only when some track wants peaks; on the user-interface thread
    // (it reads the track lists), cheap enough for every paint.
    void WakeIfWanted();
    std::atomic<bool> IsPauseExtract{false};

    // Searches made and decodings started (for the views' diagnostics and tests).
    int Passes() const { return mPasses.load(); }
    int Extractions() const { return mExtractions.load(); }

protected:
    void Execute() override;

private:
    void FindNextTrack();
    TMusicTrack* firstTrackWantingPeaks() const;
    void ApplyWave();
    bool inLists(const TMusicTrack* track) const;

    QPointer<QObject> ParentControl;
    TTrackList* TrackListMusic;
    TTrackList* TrackListRecords;
    TMusicTrack* FindTrack = nullptr;
    std::unique_ptr<TMusicTrack> WorkTrack;
    std::unique_ptr<TAudioDecoder> FFDecoder;
    std::atomic<int> mPasses{0};
    std::atomic<int> mExtractions{0};
    TDoorbell mBell;
};

class TThreadExtractWaveForTrack : public TThread {
public:
    // Created suspended: the owner fills WavePaintData's FileName, StartTime
    // and EndTime and starts it.
    explicit TThreadExtractWaveForTrack(QObject* parentControl);
    ~TThreadExtractWaveForTrack() override;

    TWavePaintData TempWavePaintData;
    TWavePaintData WavePaintData;
    std::atomic<bool> IsComplete{false};
    std::function<void(TThreadExtractWaveForTrack*)> OnFinishExtract;

protected:
    void Execute() override;

private:
    void handOver();

    QPointer<QObject> ParentControl;
    std::unique_ptr<TAudioDecoder> FFDecoder;
};

// Asks a control to repaint (its update slot), when it still exists.
void RepaintControl(QObject* control);
