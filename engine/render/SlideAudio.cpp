/*
 * Keeps the sound settings of a slide, two tracks plus volume and mute values for music and
 * recordings, and turns them into project XML or a string and back. Strings starting with "**ot**"
 * hold the XML form; others go to a reader that splits them at "***" and takes values by position.
 * Each load clears the object first, so a value absent from the data keeps its cleared default.
 * Copying also goes through the string, so a new field must be added to both the XML writer and
 * reader or copies will lose it.
 */
#include "SlideAudio.h"

#include "SourceDataUtils.h"
#include "TimeLineModel.h"
#include "VeyProjectFile.h"

#include <QStringList>

#include <type_traits>

namespace {

// Envelope points are read one PT/PV pair at a time; a stored count larger
// than the pairs present must not make the reader loop or allocate for it.
void writeTrack(TProjectFile& xml, TElementDocXML* parent, const QString& tag, const TMusicTrack& t) {
    TElementDocXML* e = xml.AddElementXML(tag, parent);
    xml.WriteString(e, QStringLiteral("FN"), t.FileName);
    xml.WriteString(e, QStringLiteral("TL"), t.Title);
    xml.WriteInteger(e, QStringLiteral("DR"), t.Duration);
    xml.WriteInteger(e, QStringLiteral("CB"), t.CutBegin);
    xml.WriteInteger(e, QStringLiteral("CE"), t.CutEnd);
    xml.WriteInteger(e, QStringLiteral("VT"), t.VolumeTrack);
    xml.WriteBoolean(e, QStringLiteral("MU"), t.Mute);
    // The faders follow the older keys: readers look keys up by name, so an
    // older reader skips them and an older string reads them as 0.
    xml.WriteInteger(e, QStringLiteral("FI"), t.FaderIn);
    xml.WriteInteger(e, QStringLiteral("FO"), t.FaderOut);
    TElementDocXML* sl = xml.AddElementXML(QStringLiteral("SL"), e);
    const int n = t.VolumeMapControl.Count();
    xml.WriteInteger(sl, QStringLiteral("Count"), n);
    // Keys are numbered from 0, so two points give PT0, PV0, PT1 and PV1. The reader stops at the
    // first missing pair, hence no number may be skipped.
    for (int i = 0; i < n; ++i) {
        const TVolumePoint p = t.VolumeMapControl.GetPoint(i);
        xml.WriteInteger(sl, QStringLiteral("PT%1").arg(i), p.Time);
        xml.WriteInteger(sl, QStringLiteral("PV%1").arg(i), p.Volume);
    }
}

// Missing keys keep the track's present values and points are added to those already there, so the
// track must be cleared before this is called. A missing track element changes nothing.
void readTrack(const TProjectFile& xml, TElementDocXML* parent, const QString& tag, TMusicTrack& t) {
    TElementDocXML* e = xml.GetElementXML(tag, parent);
    if (!e) return;
    t.FileName = xml.ReadString(e, QStringLiteral("FN"), t.FileName);
    t.Title = xml.ReadString(e, QStringLiteral("TL"), t.Title);
    t.Duration = xml.ReadInteger(e, QStringLiteral("DR"), t.Duration);
    t.CutBegin = xml.ReadInteger(e, QStringLiteral("CB"), t.CutBegin);
    t.CutEnd = xml.ReadInteger(e, QStringLiteral("CE"), t.CutEnd);
    t.VolumeTrack = int32_t(xml.ReadInteger(e, QStringLiteral("VT"), t.VolumeTrack));
    t.Mute = xml.ReadBoolean(e, QStringLiteral("MU"), t.Mute);
    t.FaderIn = int32_t(xml.ReadInteger(e, QStringLiteral("FI"), 0));
    t.FaderOut = int32_t(xml.ReadInteger(e, QStringLiteral("FO"), 0));
    TElementDocXML* sl = xml.GetElementXML(QStringLiteral("SL"), e);
    if (!sl) return;
    const qint64 count = xml.ReadInteger(sl, QStringLiteral("Count"), 0);
    for (qint64 i = 0; i < count; ++i) {
        const QString pt = QStringLiteral("PT%1").arg(i), pv = QStringLiteral("PV%1").arg(i);
        // Ends at the first number with neither key: a count of 1000 with two stored pairs stops
        // at 2. Half a pair is still accepted, with time 0 or volume 100 for the missing part.
        if (!xml.GetElementXML(pt, sl) && !xml.GetElementXML(pv, sl)) break;
        TVolumePoint p;
        p.Time = xml.ReadInteger(sl, pt, 0);
        p.Volume = int32_t(xml.ReadInteger(sl, pv, 100));
        t.VolumeMapControl.AddPoint(p, false);
    }
}

const QString kAudioRoot = QStringLiteral("Root");
// SaveToXML writes this name and both loading paths look for it, so changing it would make saved
// settings unreadable.
const QString kAudioElement = QStringLiteral("SlideAudio");

} // namespace

TSlideAudio::TSlideAudio()
    : SlideTrack(std::make_unique<TMusicTrack>(nullptr)),
      TransitionTrack(std::make_unique<TMusicTrack>(nullptr)) {
    // Runs after both tracks exist, because Clear() dereferences them.
    Clear();
}

TSlideAudio::~TSlideAudio() = default;

// The tracks are emptied in place, not replaced, so pointers to them remain valid.
void TSlideAudio::Clear() {
    SlideTrackStartType = 0;
    SlideTrackStartTime = 0;
    SlideTrack->Clear();
    SlideTrack->VolumeMapControl.Clear();
    TransitionTrack->Clear();
    TransitionTrack->VolumeMapControl.Clear();
    MusicVolume = RecordsVolume = 100;
    MusicMute = RecordsMute = false;
}

// A null source clears this object. Assigning an object to itself is skipped, which saves a
// pointless trip through the string.
void TSlideAudio::Assign(const TSlideAudio* SlideAudio) {
    if (!SlideAudio) {
        Clear();
        return;
    }
    if (SlideAudio != this) LoadFromString(SlideAudio->SaveToString());
}

void TSlideAudio::SaveToXML(TProjectFile& xml, TElementDocXML* Element) const {
    TElementDocXML* root = xml.AddElementXML(kAudioElement, Element);
    TElementDocXML* p = xml.AddElementXML(QStringLiteral("Params"), root);
    xml.WriteInteger(p, QStringLiteral("STType"), SlideTrackStartType);
    xml.WriteInteger(p, QStringLiteral("STTime"), SlideTrackStartTime);
    xml.WriteInteger(p, QStringLiteral("MV"), MusicVolume);
    xml.WriteInteger(p, QStringLiteral("RV"), RecordsVolume);
    xml.WriteBoolean(p, QStringLiteral("MM"), MusicMute);
    xml.WriteBoolean(p, QStringLiteral("RM"), RecordsMute);
    writeTrack(xml, root, QStringLiteral("SlideTrack"), *SlideTrack);
    writeTrack(xml, root, QStringLiteral("TransTrack"), *TransitionTrack);
}

// A null element, or one without saved audio, leaves the defaults set by Clear().
void TSlideAudio::LoadFromXML(const TProjectFile& xml, TElementDocXML* Element) {
    Clear();
    if (!Element) return;
    TElementDocXML* root = xml.GetElementXML(kAudioElement, Element);
    if (!root) return;
    if (TElementDocXML* p = xml.GetElementXML(QStringLiteral("Params"), root)) {
        SlideTrackStartType = int32_t(xml.ReadInteger(p, QStringLiteral("STType"), SlideTrackStartType));
        SlideTrackStartTime = int32_t(xml.ReadInteger(p, QStringLiteral("STTime"), SlideTrackStartTime));
        MusicVolume = int32_t(xml.ReadInteger(p, QStringLiteral("MV"), MusicVolume));
        RecordsVolume = int32_t(xml.ReadInteger(p, QStringLiteral("RV"), RecordsVolume));
        MusicMute = xml.ReadBoolean(p, QStringLiteral("MM"), MusicMute);
        RecordsMute = xml.ReadBoolean(p, QStringLiteral("RM"), RecordsMute);
    }
    readTrack(xml, root, QStringLiteral("SlideTrack"), *SlideTrack);
    readTrack(xml, root, QStringLiteral("TransTrack"), *TransitionTrack);
}

QString TSlideAudio::SaveToString() const {
    return SaveXmlDataString(QString(), kAudioRoot,
                             [this](TProjectFile& xml, TElementDocXML* root) { SaveToXML(xml, root); });
}

void TSlideAudio::LoadFromString(const QString& Str) {
    if (!Str.startsWith(QStringLiteral("**ot**"))) {
        LoadFromStringOld(Str);
        return;
    }
    // Clearing here as well as in LoadFromXML covers a string for which the callback is not run.
    Clear();
    LoadXmlDataString(Str, QString(), kAudioElement,
                      [this](TProjectFile& xml, TElementDocXML* root) { LoadFromXML(xml, root); });
}

// Positions 0 to 5 hold the slide track, 6 to 11 the transition track, 12 and 13 the start, and 14
// to 19 the volumes and mutes.
void TSlideAudio::LoadFromStringOld(const QString& Str) {
    Clear();
    if (Str.isEmpty()) return;
    const QStringList v = Str.split(QStringLiteral("***"));
    // This one check covers the unguarded reads up to index 13; a shorter string leaves the object
    // cleared.
    if (v.size() < 14) return;
    // A value that does not convert keeps the cleared one.
    auto num = [&v](int i, auto& field) {
        bool ok = false;
        const qint64 x = v[i].trimmed().toLongLong(&ok);
        // Converts to the type of the target field, so one lambda serves integer fields of
        // different widths.
        if (ok) field = std::remove_reference_t<decltype(field)>(x);
    };
    auto flag = [&v](int i, bool& field) {
        // Takes a number, where any non-zero value is true, or the words true and false in any
        // case. Other text leaves the flag as it was.
        const QString s = v[i].trimmed();
        bool ok = false;
        const int x = s.toInt(&ok);
        if (ok)
            field = x != 0;
        else if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            field = true;
        else if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            field = false;
    };
    // Reads six values from the given start: for 6, the file name is at 6 and the volume at 11.
    auto track = [&](int at, TMusicTrack& t) {
        t.FileName = v[at];
        num(at + 1, t.CutBegin);
        num(at + 2, t.CutEnd);
        num(at + 3, t.FaderIn);
        num(at + 4, t.FaderOut);
        num(at + 5, t.VolumeTrack);
    };
    track(0, *SlideTrack);
    track(6, *TransitionTrack);
    num(12, SlideTrackStartType);
    num(13, SlideTrackStartTime);
    // The last six values are taken as a group or not at all. With 17 parts, volumes stay at 100
    // and the mutes off.
    if (v.size() >= 20) {
        num(14, MusicVolume);
        num(15, RecordsVolume);
        flag(16, MusicMute);
        flag(17, RecordsMute);
        flag(18, SlideTrack->Mute);
        flag(19, TransitionTrack->Mute);
    }
}
