#include "ExtractWaves.h"

#include "AudioDecoder.h"
#include "Numbers.h"

#include <QFileInfo>
#include <QMetaObject>

namespace {
constexpr int64_t kHandOverUs = 10000000; // hand the peaks over every 10 s of audio
} // namespace

void RepaintControl(QObject* control) {
    if (control) QMetaObject::invokeMethod(control, "update", Qt::QueuedConnection);
}

bool DecodeWaveRange(TAudioDecoder& decoder, TWavePaintData& peaks, const QString& fileName, bool allTracks,
                     int64_t rangeBegin, int64_t rangeEnd, const std::function<bool()>& terminated,
                     const std::function<void()>& handOver) {
    decoder.Close();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !decoder.Open(fileName)) return false;
    int channels = 2, rate = 44100;
    // Files of more than two channels keep their own layout and rate.
    if (decoder.SourceChannels() > 2) {
        channels = decoder.SourceChannels();
        rate = decoder.SourceRate();
    }
    decoder.SetOutput(channels, rate, TAudioSampleFormat::S16);
    peaks.Channels = channels;
    peaks.SamplaRate = rate;
    if (allTracks) {
        peaks.StartTime = 0;
        peaks.EndTime = Round(double(decoder.DurationUs()) / 1000.0);
        peaks.EndTimeIsEndDecode = false;
    } else {
        rangeBegin = peaks.StartTime;
        rangeEnd = peaks.EndTime;
    }
    bool pending = false; // a buffer decoded before Init, still to fold in
    if (rangeBegin > 1000) {
        const int64_t target = (rangeBegin - 100) * 1000;
        if (decoder.Seek(target, false) || decoder.Seek(target, true)) {
            pending = decoder.Decode();
            if (pending) peaks.StartTime = Round(double(decoder.TimeUs()) / 1000.0);
        }
    }
    peaks.Init();
    if (allTracks) peaks.FileName = fileName;
    int value = 0, countSamples = 0;
    int64_t lastHandOverUs = rangeBegin * 1000;
    for (;;) {
        if (!pending && !decoder.Decode()) {
            if (allTracks) peaks.EndTimeIsEndDecode = true;
            break;
        }
        pending = false;
        peaks.ReadWaveData(decoder.Data(), decoder.Bytes(), value, countSamples);
        const int64_t t = decoder.TimeUs();
        if (t - lastHandOverUs > kHandOverUs) {
            lastHandOverUs = t;
            if (handOver) handOver();
        }
        if (terminated && terminated()) break;
        const int64_t ms = Round(double(t) / 1000.0);
        if (ms > rangeEnd) {
            peaks.EndTime = ms;
            peaks.UpdateLenWaveData();
            break;
        }
    }
    decoder.Close();
    return true;
}

TThreadExtractWaves::TThreadExtractWaves(QObject* parentControl, TTrackList* trackListMusic,
                                         TTrackList* trackListRecords)
    : ParentControl(parentControl), TrackListMusic(trackListMusic), TrackListRecords(trackListRecords),
      WorkTrack(std::make_unique<TMusicTrack>(nullptr)), FFDecoder(std::make_unique<TAudioDecoder>()) {}

TThreadExtractWaves::~TThreadExtractWaves() {
    Terminate();
    Wake();
    if (Started()) WaitFor();
    TrackListMusic = TrackListRecords = nullptr;
}

bool TThreadExtractWaves::inLists(const TMusicTrack* track) const {
    for (TTrackList* list : {TrackListMusic, TrackListRecords}) {
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetTrack(i) == track) return true;
    }
    return false;
}

TMusicTrack* TThreadExtractWaves::firstTrackWantingPeaks() const {
    // A track whose file failed before is not tried again until its file
    // changes: neither a music track nor a voice record.
    auto wanted = [](TMusicTrack* t) {
        const TWavePaintData& w = t->WavePaintData;
        if (w.IsErrorOpen && w.FileName.compare(t->FileName, Qt::CaseInsensitive) == 0) return false;
        return !w.EqualsTrack(t);
    };
    for (TTrackList* list : {TrackListMusic, TrackListRecords})
        for (int i = 0; list && i < list->Count(); ++i)
            if (TMusicTrack* t = list->GetTrack(i); t && wanted(t)) return t;
    return nullptr;
}

void TThreadExtractWaves::WakeIfWanted() {
    if (!IsPauseExtract.load() && firstTrackWantingPeaks()) Wake();
}

void TThreadExtractWaves::FindNextTrack() {
    ++mPasses;
    FindTrack = nullptr;
    WorkTrack->Clear();
    if (IsPauseExtract.load()) return;
    FindTrack = firstTrackWantingPeaks();
    if (FindTrack) WorkTrack->Assign(FindTrack);
}

void TThreadExtractWaves::ApplyWave() {
    if (!FindTrack || !inLists(FindTrack)) return;
    const TWavePaintData& w = WorkTrack->WavePaintData;
    if (w.EqualsTrack(FindTrack) || w.IsErrorOpen) {
        FindTrack->WavePaintData.Assign(&w);
        RepaintControl(ParentControl.data());
    }
}

void TThreadExtractWaves::Execute() {
    if (!TrackListMusic || !TrackListRecords) return;
    while (!Terminated()) {
        bool found = false;
        // Read before the search: a ring during it is not slept through.
        const uint64_t seen = mBell.count();
        try {
            // Dropped: the program's loop has ended, and FindTrack is still
            // the track just done.
            if (!Synchronize([this] { FindNextTrack(); })) break;
            found = FindTrack != nullptr;
        } catch (...) {
        }
        if (!found) {
            // Asleep until a ring: no periodic look, so an idle program
            // is not woken for nothing (the destructor rings after Terminate).
            if (!Terminated()) mBell.wait(seen);
            continue;
        }
        ++mExtractions;
        TWavePaintData& peaks = WorkTrack->WavePaintData;
        peaks.Clear();
        bool opened = false;
        // A dropped partial hand-over stops the decoding.
        try {
            opened = DecodeWaveRange(
                *FFDecoder, peaks, WorkTrack->FileName, true, WorkTrack->CutBegin, WorkTrack->CutEnd,
                [this] { return Terminated(); },
                [this] {
                    if (!Synchronize([this] { ApplyWave(); })) Terminate();
                });
        } catch (...) {
        }
        // Marked only when the file does not open or gives no peaks, so that
        // it is not tried again; a good file is extracted again when its cut grows.
        if (!opened || peaks.WaveDataPos == 0) {
            peaks.IsErrorOpen = true;
            peaks.FileName = WorkTrack->FileName;
        }
        if (Terminated()) break;
        try {
            if (!Synchronize([this] { ApplyWave(); })) break;
        } catch (...) {
        }
    }
}

TThreadExtractWaveForTrack::TThreadExtractWaveForTrack(QObject* parentControl)
    : ParentControl(parentControl), FFDecoder(std::make_unique<TAudioDecoder>()) {}

TThreadExtractWaveForTrack::~TThreadExtractWaveForTrack() {
    Terminate();
    if (Started()) WaitFor();
}

void TThreadExtractWaveForTrack::handOver() {
    WavePaintData.Assign(&TempWavePaintData);
    if (OnFinishExtract) OnFinishExtract(this);
    RepaintControl(ParentControl.data());
}

void TThreadExtractWaveForTrack::Execute() {
    QString fileName;
    const bool read = Synchronize([this, &fileName] {
        IsComplete = false;
        WavePaintData.Init();
        TempWavePaintData.Assign(&WavePaintData);
        fileName = WavePaintData.FileName;
    });
    if (!read || fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    bool opened = false;
    if (!Terminated()) {
        try {
            opened = DecodeWaveRange(
                *FFDecoder, TempWavePaintData, fileName, false, 0, 0, [this] { return Terminated(); },
                [this] {
                    if (!Synchronize([this] { handOver(); })) Terminate();
                });
        } catch (...) {
        }
    }
    if (opened && !Terminated()) {
        // The last hand-over: dropped only once the program's loop has ended.
        static_cast<void>(Synchronize([this] {
            IsComplete = true;
            handOver();
        }));
    }
    TempWavePaintData.Init();
}
