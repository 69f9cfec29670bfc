#pragma once
// The audio settings of one slide: its own music track, its transition's
// track, when the slide's track starts, and how loud the project's music and
// voice records play during the slide. Kept as an XML subtree of a project
// and as one self-contained string that documents, slide copies and
// templates pass around.

#include <QString>

#include <cstdint>
#include <memory>

class TMusicTrack;
class TProjectFile;
class TElementDocXML;

class TSlideAudio {
public:
    TSlideAudio();
    ~TSlideAudio();
    TSlideAudio(const TSlideAudio&) = delete;
    TSlideAudio& operator=(const TSlideAudio&) = delete;

    std::unique_ptr<TMusicTrack> SlideTrack;
    std::unique_ptr<TMusicTrack> TransitionTrack;
    // 0 with the slide, 1 after the incoming transition, 2 at SlideTrackStartTime (ms).
    int32_t SlideTrackStartType = 0;
    int32_t SlideTrackStartTime = 0;
    bool MusicMute = false;
    bool RecordsMute = false;
    int32_t MusicVolume = 100;   // percent
    int32_t RecordsVolume = 100; // percent

    void Clear();
    // nullptr clears; otherwise a copy through the string form.
    void Assign(const TSlideAudio* SlideAudio);
    void SaveToXML(TProjectFile& ProjectFile, TElementDocXML* Element) const;
    // Clears, then reads the SlideAudio child of Element when there is one.
    void LoadFromXML(const TProjectFile& ProjectFile, TElementDocXML* Element);
    QString SaveToString() const;
    // The current escaped-XML form, or else the older "***"-separated one.
    void LoadFromString(const QString& Str);
    void LoadFromStringOld(const QString& Str);
};
