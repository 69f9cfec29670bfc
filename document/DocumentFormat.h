#pragma once
// The project document in one place: the names of its roots, the slide
// version it writes, the encodings of values that TProjectFile's typed
// writers do not cover (unsigned 32-bit numbers, packed colours), the
// key-frame block every layer element ends with, and the bounded reading of
// the counts a document states.
//
// A document is outside input (downloaded templates, damaged projects): a
// count it states never drives a loop or an allocation by itself, only the
// elements really present do (ReadBoundedCount).

#include <QString>

#include <cstdint>
#include <vector>

class TElementDocXML;
class TKeyFrame;
class TKeyFrames;
class TProjectFile;

// Roots and fixed element names.
inline const QString kProjectRoot = QStringLiteral("ReelworksPRO");
inline const QString kTemplateRoot = QStringLiteral("PictavioProTemplate");
inline const QString kSettingsElement = QStringLiteral("Settings");
inline const QString kTracksElement = QStringLiteral("Tracks");
inline const QString kRecordsElement = QStringLiteral("Records");
inline const QString kTransitionSlideElement = QStringLiteral("TransitionSlide");
// The version of the slide element written; older ones are converted on reading.
constexpr int kSlideDocumentVersion = 4;
// The version a slide element without "Ver" has.
constexpr int kSlideDocumentVersionMissing = 1;

// Unsigned 32-bit fields (UniqueId, Alias, shCol) are written zero-extended:
// never with a minus sign.
void WriteUInt32(TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Key, uint32_t Value);
// The stored number cut to its low 32 bits (a sign-extended older value reads
// the same); Default when missing.
uint32_t ReadUInt32(const TProjectFile& ProjectFile, TElementDocXML* Element, const QString& Key,
                    uint32_t Default);

// A colour component 0..1 as a byte: times 255, rounded to the nearest
// integer with halves to even, masked to 8 bits. Not-a-number gives 0.
uint32_t ColorComponentToByte(double Component);
// Three components packed x low, y, z: X + Y*256 + Z*65536.
uint32_t PackColor3(double X, double Y, double Z);
void UnpackColor3(uint32_t Packed, double& X, double& Y, double& Z);
// Four components packed w high, x, y, z low: W<<24 | X<<16 | Y<<8 | Z.
uint32_t PackColor4(double X, double Y, double Z, double W);
void UnpackColor4(uint32_t Packed, double& X, double& Y, double& Z, double& W);

// The count stored under CountKey, limited to 0 .. the number of children of
// Element named ItemPrefix followed by a decimal index (letter case ignored):
// a document claiming a million slides, layers, key frames or points makes
// its readers loop only over what it holds. Default when the key is missing.
int ReadBoundedCount(const TProjectFile& ProjectFile, TElementDocXML* Element, const QString& CountKey,
                     const QString& ItemPrefix, int Default = 0);
// The same for items that are values rather than elements is the same call:
// "PT" counts the children PT0, PT1 ...

// The elements Element holds of the items numbered below Count: each child
// named exactly ItemPrefix followed by a plain decimal index (no sign, no
// leading zero) below Count, the first of each index, in index order. Gaps
// stay gaps (Slide0 and Slide2 of a count of 3 give two items), and a huge
// stated count costs nothing.
struct TIndexedItem {
    int Index;
    TElementDocXML* Element;
};
std::vector<TIndexedItem> PresentItems(TElementDocXML* Element, const QString& ItemPrefix, qint64 Count);
// The same with the count stored under CountKey of Element (0 when missing).
std::vector<TIndexedItem> PresentItems(const TProjectFile& ProjectFile, TElementDocXML* Element,
                                       const QString& CountKey, const QString& ItemPrefix);

// The key-frame block that closes a layer element: KeyFrameCount,
// KeyFrameAnim, the 43 per-value easings, then for each key frame j the
// element KeyFrame<j> followed, in the layer element, by its new-position
// group (FNPos ... FNSclY).
void WriteKeyFramesToXML(TProjectFile& ProjectFile, TElementDocXML* LayerElement,
                         const TKeyFrames& KeyFrames);
// One KeyFrame<j> element's keys (the 34 of the format, time included).
void WriteKeyFrameToXML(TProjectFile& ProjectFile, TElementDocXML* Element, const TKeyFrame& KeyFrame);
// The list's easing "KeyFrameAnim" (missing: em_SineInOut) and the 43
// per-value easings, each defaulting to it; a value that does not fit the
// stored byte keeps the default.
void ReadKeyFrameEasings(const TProjectFile& ProjectFile, TElementDocXML* LayerElement,
                         TKeyFrames& KeyFrames);
// Reads the values of a KeyFrame<j> element (the counterpart of
// WriteKeyFrameToXML, time aside), each with the key frame's present value as
// default: an1 .. shCon; the older single contour "co" into both contour
// values, then coX and coY defaulting to it; bo .. expos; the packed colours
// shCol and conCol; color, then colorZ defaulting to color.
void ReadKeyFrameFromXML(const TProjectFile& ProjectFile, TElementDocXML* Element, TKeyFrame& KeyFrame);
// Reads the new-position group of key frame Index: the Index-th copy of each
// of the ten keys in the layer element (each key frame has its own group;
// the key frame's own values are the defaults of missing copies).
void ReadNewPositionGroup(const TProjectFile& ProjectFile, TElementDocXML* LayerElement, int Index,
                          TKeyFrame& KeyFrame);

// The Index-th child of Element whose name equals Name ignoring ASCII letter
// case, or null.
TElementDocXML* NthChildCI(TElementDocXML* Element, const QString& Name, int Index);
