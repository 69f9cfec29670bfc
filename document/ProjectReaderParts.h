#pragma once
// Building blocks of the project reader (defined in ProjectReader.cpp) that
// the undo histories read their snapshots with: a snapshot is a slide element
// of the same format, read into a slide that already exists.

#include "SimpleTypes.h"

#include <QString>

#include <cstdint>

class TElementDocXML;
class TLayer;
class TLayerImage;
class TProjectFile;
class TSlide;
class TSlideContainer;
struct TLayerReadContext;

namespace projectreader {

// Stored numbers that must fit their field: the default otherwise.
int32_t ReadInt32(const TProjectFile& pf, TElementDocXML* e, const QString& key, int32_t def);
uint8_t ReadByte(const TProjectFile& pf, TElementDocXML* e, const QString& key, uint8_t def);
// A finite number of seconds, else the default.
double ReadSeconds(const TProjectFile& pf, TElementDocXML* e, const QString& key, double def);
// A transition kind; one outside the known kinds reads as saEmpty.
TSlideAnimation ReadTransitionKind(const TProjectFile& pf, TElementDocXML* e, const QString& key,
                                   TSlideAnimation def);
// Shipped content below the program folder (letter case ignored); empty when missing.
QString ShippedFile(const QString& storedRelative);
QString FileNameOf(const QString& name);

// The keys every layer has, UniqueId .. RME (Id aside), present values as defaults.
void ReadCommonKeys(const TProjectFile& pf, TElementDocXML* e, TLayer& l);
// The picture layer's keys Color .. HidePrm6_9 and GroupID (default 0).
void ReadPictureKeys(const TProjectFile& pf, TElementDocXML* e, TLayerImage& l);
// The key frames, when the element states some: the list is rebuilt.
void ReadKeyFrames(TLayerReadContext& c, TElementDocXML* e, TLayer& layer);
// The slide's "Preview" picture, taken only when it decodes.
void ReadPreview(TProjectFile& pf, TElementDocXML* e, TSlide* slide);

} // namespace projectreader
