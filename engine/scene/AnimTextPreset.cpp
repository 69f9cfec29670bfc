/*
 * Stores a text animation preset and turns it into the key-frame text that the animation library
 * reads. A preset holds a begin and an end key frame, each a list of value kinds with a minimum
 * and a maximum, and is loaded from or saved to a project-style XML file. ApplyToLayer takes the
 * path to the library: KeyFrameText chooses the blocks and their times, AddKeyFrameBlock fills
 * each from neutral values plus the listed changes, and the result goes to AnimTextReadFromString
 * under the layer's id.
 */
#include "AnimTextPreset.h"

#include "AnimTextLibrary.h"
#include "LayerAnimationText.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

// Numbers as the user's settings write them; the finished text swaps commas for points.
QString fixed(double v, int decimals) {
    // QString::number writes a point whatever the locale, so the separator is put in afterwards.
    QString s = QString::number(v, 'f', decimals);
    return s.replace(QLatin1Char('.'), TProjectFile::DecimalSeparator());
}

// Rounded to two significant digits first (0.35 stays 0.35, 0.123 becomes 0.12).
QString keyFrameTime(float t) {
    double v = t;
    // Zero has no logarithm and is left as it is.
    if (v != 0) {
        // The scale keeps two significant digits: for 0.0456 the rounded-up logarithm is -1, the
        // scale 10^3, and 45.6 becomes 46, that is 0.046.
        const double scale = std::pow(10.0, 2 - std::ceil(std::log10(std::abs(v))));
        v = std::round(v * scale) / scale;
    }
    return fixed(v, 4);
}

using TValues = std::array<QString, 11>; // position 3, angles 3, colour 4, scale

// These are the neutral values: no offset, no rotation, the given colour at full alpha, and scale
// 1.
TValues defaults(const TVector3& c) {
    const QString zero = QStringLiteral("0");
    return {zero,
            zero,
            zero,
            zero,
            zero,
            zero,
            fixed(c.x, 2),
            fixed(c.y, 2),
            fixed(c.z, 2),
            QStringLiteral("1"),
            QStringLiteral("1")};
}

// Writes one value into its slot. Kinds 1 to 4 ignore the value and put a fixed far position in x
// or y. Several kinds share a slot (1, 2 and 5 all set x), so the later entry in the list wins.
void apply(TValues& v, int32_t kind, int32_t value) {
    switch (kind) {
    case 1:
        v[0] = QStringLiteral("-100000");
        break;
    case 2:
        v[0] = QStringLiteral("100000");
        break;
    case 3:
        v[1] = QStringLiteral("100000");
        break;
    case 4:
        v[1] = QStringLiteral("-100000");
        break;
    case 5:
        // The value is a percentage of 8.4: 50 gives 4.2.
        v[0] = fixed(value / 100.0 * 8.4, 4);
        break;
    case 6:
        v[1] = fixed(value / 100.0 * 5, 4);
        break;
    case 7:
        v[2] = fixed(value / 100.0 * 8.4, 4);
        break;
    case 8:
    case 9:
    case 10:
        // Kinds 8 to 10 map to slots 3 to 5, the angles, and are written unscaled.
        v[size_t(kind - 5)] = QString::number(value);
        break;
    case 11:
    case 12:
    case 13:
    case 14:
        // Kinds 11 to 14 map to slots 6 to 9 and bring 0..255 down to 0..1; 128 becomes 0.5020.
        v[size_t(kind - 5)] = fixed(value / 255.0, 4);
        break;
    case 15:
        v[10] = fixed(value / 100.0, 4);
        break;
    default:
        break; // unknown kinds change nothing
    }
}

QString valueLines(const TValues& v) {
    // The first arg call fills %1 to %9 in one pass; %10 and %11 are then the lowest markers left
    // and go to the second call.
    return QStringLiteral("<Position>%1 %2 %3</Position>\r\n<Angles>%4 %5 %6</Angles>\r\n"
                          "<Color>%7 %8 %9 %10</Color>\r\n<Scale>%11</Scale>\r\n")
        .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8])
        .arg(v[9], v[10]);
}

const QString kElement = QStringLiteral("AnimTextPreset");

} // namespace

bool TAnimTextKeyFrame::HasValue(int32_t Kind) const {
    for (const auto& v : Values)
        if (v.Idx == Kind) return true;
    return false;
}

void TAnimTextKeyFrame::AddKeyFrameBlock(int Block, QString& Text, const TVector3& Color, float At) const {
    // Both bounds start out equal, so a component without an entry has the same minimum and
    // maximum and does not vary. An empty key frame thus writes a purely neutral block.
    TValues lo = defaults(Color), hi = lo;
    for (const auto& v : Values) {
        apply(lo, v.Idx, v.Min);
        apply(hi, v.Idx, v.Max);
    }
    // The time comes from the caller, not from this key frame's Time, which KeyFrameText uses to
    // place the neighbouring neutral block.
    Text += QStringLiteral("<N%1>\r\n<Time>%2</Time>\r\n<MinValue>\r\n").arg(Block).arg(keyFrameTime(At));
    Text += valueLines(lo) + QStringLiteral("</MinValue>\r\n<MaxValue>\r\n") + valueLines(hi);
    Text += QStringLiteral("</MaxValue>\r\n</N%1>\r\n").arg(Block);
}

void TAnimTextPreset::Clear() {
    FileNamePreset.clear();
    SymbolUpdate = SymbolUpdateSimple;
    NumSymbols = 1;
    PercentIntersections = 100;
    AnimTextKeyFrameBegin.Clear();
    AnimTextKeyFrameEnd.Clear();
}

// A null source leaves the cleared preset. The source must be a different object, because Clear
// runs before the copy.
void TAnimTextPreset::Assign(const TAnimTextPreset* Source) {
    Clear();
    if (Source) *this = *Source;
}

void TAnimTextPreset::SaveToXML(TProjectFile* File, TElementDocXML* Parent) const {
    if (!File) return;
    TElementDocXML* e = File->AddElementXML(kElement, Parent);
    File->WriteString(e, QStringLiteral("Preset"), FileNamePreset);
    File->WriteInteger(e, QStringLiteral("SU"), SymbolUpdate);
    File->WriteInteger(e, QStringLiteral("NS"), NumSymbols);
    File->WriteDouble(e, QStringLiteral("PI"), PercentIntersections);
    File->WriteInteger(e, QStringLiteral("KFCount"), 2);
    // The order fixes the tag names: KeyFrame1 is the begin frame and KeyFrame2 the end frame, as
    // LoadFromXML expects.
    const TAnimTextKeyFrame* frames[2] = {&AnimTextKeyFrameBegin, &AnimTextKeyFrameEnd};
    for (int i = 0; i < 2; ++i) {
        TElementDocXML* k = File->AddElementXML(QStringLiteral("KeyFrame%1").arg(i + 1), e);
        File->WriteDouble(k, QStringLiteral("Time"), frames[i]->Time);
        File->WriteInteger(k, QStringLiteral("Count"), qint64(frames[i]->Values.size()));
        for (size_t j = 0; j < frames[i]->Values.size(); ++j) {
            const auto& v = frames[i]->Values[j];
            File->WriteInteger(k, QStringLiteral("Idx%1").arg(j), v.Idx);
            File->WriteInteger(k, QStringLiteral("Min%1").arg(j), v.Min);
            File->WriteInteger(k, QStringLiteral("Max%1").arg(j), v.Max);
        }
    }
}

void TAnimTextPreset::LoadFromXML(TProjectFile* File, TElementDocXML* Parent) {
    // Clearing comes first because the current fields serve as defaults for the reads below; a
    // missing tag then yields the cleared value rather than one from the previous preset.
    Clear();
    if (!File) return;
    // Without a parent the root itself is taken as the preset element, which is the case for a
    // preset file of its own.
    TElementDocXML* e = Parent ? File->GetElementXML(kElement, Parent) : File->GetRoot();
    if (!e) return;
    FileNamePreset = File->ReadString(e, QStringLiteral("Preset"), QString());
    SymbolUpdate = int32_t(File->ReadInteger(e, QStringLiteral("SU"), SymbolUpdate));
    NumSymbols = int32_t(File->ReadInteger(e, QStringLiteral("NS"), NumSymbols));
    PercentIntersections = float(File->ReadDouble(e, QStringLiteral("PI"), PercentIntersections));
    const qint64 count = File->ReadInteger(e, QStringLiteral("KFCount"), 2);
    for (qint64 i = 1; i <= count && i <= 2; ++i) { // further key frames are dropped
        TElementDocXML* k = File->GetElementXML(QStringLiteral("KeyFrame%1").arg(i), e);
        if (!k) continue;
        TAnimTextKeyFrame& f = i == 1 ? AnimTextKeyFrameBegin : AnimTextKeyFrameEnd;
        f.Time = float(File->ReadDouble(k, QStringLiteral("Time"), f.Time));
        // A damaged count must not allocate without bound: entries need their own tags.
        qint64 n =
            std::max<qint64>(0, File->ReadInteger(k, QStringLiteral("Count"), qint64(f.Values.size())));
        // A negative count has already become 0; this caps the upper end at 4096 entries.
        n = std::min<qint64>(n, 4096);
        f.Values.resize(size_t(n));
        for (qint64 j = 0; j < n; ++j) {
            auto& v = f.Values[size_t(j)];
            v.Idx = int32_t(File->ReadInteger(k, QStringLiteral("Idx%1").arg(j), v.Idx));
            v.Min = int32_t(File->ReadInteger(k, QStringLiteral("Min%1").arg(j), v.Min));
            v.Max = int32_t(File->ReadInteger(k, QStringLiteral("Max%1").arg(j), v.Max));
        }
    }
}

// Failures are not reported: a file that is missing or does not open leaves the cleared preset,
// and exceptions end here.
void TAnimTextPreset::LoadFromFile(const QString& FileName) {
    Clear();
    if (!QFileInfo::exists(FileName)) return;
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(true);
        if (file.FileState() != pfsOpen) return;
        LoadFromXML(&file, nullptr);
        file.CloseFile();
    } catch (...) {
    }
}

void TAnimTextPreset::SaveToFile(const QString& FileName) const {
    // Exceptions end here too, so the caller does not learn whether the preset was written.
    try {
        TProjectFile file;
        file.SetFileName(FileName);
        file.OpenFile(false);
        SaveToXML(&file, nullptr);
        file.FlushXML();
        file.CloseFile();
    } catch (...) {
    }
}

QByteArray TAnimTextPreset::KeyFrameText(const TVector3& Color) const {
    const TAnimTextKeyFrame none;
    const TAnimTextKeyFrame& in = AnimTextKeyFrameBegin;
    const TAnimTextKeyFrame& out = AnimTextKeyFrameEnd;
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<KeyFrames>\r\n");
    // Neutral blocks mark where an effect has ended or has yet to begin. With begin time 0.2 and
    // end time 0.3 the four blocks stand at 0, 0.2, 0.7 and 1. Block numbers run on from 0 without
    // gaps in each case.
    if (in.IsEmpty() && out.IsEmpty()) {
        none.AddKeyFrameBlock(0, text, Color, 0);
        none.AddKeyFrameBlock(1, text, Color, 1);
    } else if (!in.IsEmpty() && !out.IsEmpty()) {
        in.AddKeyFrameBlock(0, text, Color, 0);
        none.AddKeyFrameBlock(1, text, Color, in.Time);
        none.AddKeyFrameBlock(2, text, Color, 1 - out.Time);
        out.AddKeyFrameBlock(3, text, Color, 1);
    } else if (!in.IsEmpty()) {
        in.AddKeyFrameBlock(0, text, Color, 0);
        none.AddKeyFrameBlock(1, text, Color, in.Time);
    } else {
        none.AddKeyFrameBlock(0, text, Color, 0);
        none.AddKeyFrameBlock(1, text, Color, 1 - out.Time);
        out.AddKeyFrameBlock(2, text, Color, 1);
    }
    text += QStringLiteral("</KeyFrames>");
    // The numbers may carry the user's decimal comma. Replacing it across the whole text works
    // because nothing else in the text contains a comma.
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toUtf8();
}

// With just a begin frame, the last block stands at its Time, so the animation is held there. For
// a span of 10 to 20 and Time 0.2 the limit is 12, and a time of 15 returns 12. Other combinations
// pass the time through.
float TAnimTextPreset::GetFixAnimationTime(float Time, float BeginTime, float EndTime) const {
    if (AnimTextKeyFrameBegin.IsEmpty() || !AnimTextKeyFrameEnd.IsEmpty()) return Time;
    const float b = BeginTime + (EndTime - BeginTime) * AnimTextKeyFrameBegin.Time;
    return Time >= b ? b : Time;
}

void TAnimTextPreset::ApplyToLayer(TLayerAnimationText* Layer) const {
    if (!Layer) return;
    // The layer's id doubles as the library's text id, and the layer's colour fills the components
    // that no entry changes. The result is dropped, so a missing library goes unnoticed here.
    AnimTextReadFromString(int32_t(Layer->mID), KeyFrameText(Layer->mColor));
}
