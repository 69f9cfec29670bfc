#pragma once
// How the letters of an animated text come in and go out: the order they are
// taken in, how many move at once and how far their runs overlap, and two key
// frames of randomised values (the intro the letters start from, the outro
// they leave to). Stored as XML through the project-file container and handed
// to the animated-text library as key-frame text.

#include "SimpleTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TProjectFile;
class TElementDocXML;
class TLayerAnimationText;

// One randomised value: kind 1..15 (off screen left, right, up, down; random
// position x, y, z; angles about OYZ, OXZ, OXY; red, green, blue,
// transparency; scale) and its range in the kind's units.
struct TAnimTextMinMax {
    int32_t Idx = 0;
    int32_t Min = 0;
    int32_t Max = 0;
    bool operator==(const TAnimTextMinMax&) const = default;
};

struct TAnimTextKeyFrame {
    float Time = 0.1f; // share of the animation the intro or outro takes
    std::vector<TAnimTextMinMax> Values;

    void Clear() { *this = TAnimTextKeyFrame(); }
    void Assign(const TAnimTextKeyFrame& Source) { *this = Source; }
    bool IsEmpty() const { return Values.empty(); }
    bool HasValue(int32_t Kind) const;
    // Appends block N<Block> at Time: the defaults (colour Color) with this key
    // frame's entries applied, minimum into MinValue and maximum into MaxValue.
    void AddKeyFrameBlock(int Block, QString& Text, const TVector3& Color, float Time) const;
    bool operator==(const TAnimTextKeyFrame&) const = default;
};

class TAnimTextPreset {
public:
    TAnimTextPreset() { Clear(); }

    QString FileNamePreset;
    int32_t SymbolUpdate = 0;
    int32_t NumSymbols = 1;
    float PercentIntersections = 100;
    TAnimTextKeyFrame AnimTextKeyFrameBegin;
    TAnimTextKeyFrame AnimTextKeyFrameEnd;

    void Clear();
    void Assign(const TAnimTextPreset* Source);

    // Element "AnimTextPreset" under Parent (the document's root when null).
    void LoadFromXML(TProjectFile* File, TElementDocXML* Parent);
    void SaveToXML(TProjectFile* File, TElementDocXML* Parent) const;
    // Errors are swallowed: a missing or damaged file leaves what was read.
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;

    // The key-frame text for letters of colour Color (points as decimal separators).
    QByteArray KeyFrameText(const TVector3& Color) const;
    // Hands the key-frame text to the library for the layer's text object.
    void ApplyToLayer(TLayerAnimationText* Layer) const;
    // Holds the time at the end of the intro when there is no outro.
    float GetFixAnimationTime(float Time, float BeginTime, float EndTime) const;
};
