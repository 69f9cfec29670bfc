#pragma once
// Small services of the project document: the placeholder pass of show
// templates (the user's photos and videos become numbered placeholders with
// grey media; layers showing one file share one number), the file name
// inside picture and mask data strings, packing of colours, and the
// transition parameters a slide's transition kind gives it.

#include "SimpleTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TLayer;
class TSlideRender;

struct TSaveAsTemplateInfo {
    TLayer* Layer = nullptr; // not owned
    // The layer's media file in lower case (empty for other kinds).
    QString FileNameOriginal;
    // The placeholder file stored instead, or empty.
    QString FileNameReplace;
    // The placeholder number; 0 none.
    int32_t LayerGroup = 0;
};
using TDynArraySaveAsTemplateInfo = std::vector<TSaveAsTemplateInfo>;

// One entry per layer of the slide in layer order, numbered; MaxGroup is the
// highest number given (0 when the slide has no placeholder). Empty and 0
// for no slide.
void FillSaveAsTemplateInfo(const TSlideRender* Slide, bool IncludeVideos, TDynArraySaveAsTemplateInfo& Infos,
                            int32_t& MaxGroup);
void FillTemplateInfoForLayer(TSaveAsTemplateInfo& Info, TLayer* Layer, bool IncludeVideos);

// The data string with NewFile as its picture (mask) file; DataString itself
// when it is no picture (mask) data string or cannot be read.
void ReplaceImageDataFileName(const QString& DataString, const QString& NewFile, QString& Result);
void ReplaceMaskDataFileName(const QString& DataString, const QString& NewFile, QString& Result);

// Colours packed red low, green, blue (components 0..1, each rounded to the
// nearest byte with halves to even).
void ColorToVector3(uint32_t Color, TVector3& V);
uint32_t Vector3ToColor(const TVector3& V);
uint32_t RGBFloatToColor(double Red, double Green, double Blue);
// Alpha high, then red, green, blue low.
uint32_t RGBAFloatToColor32(double Red, double Green, double Blue, double Alpha);

// The four transition parameters of the slide's kind: the defaults of the
// kind's geometry animation in the scene's GPU 0 compositor, then the kind's
// own overrides. Kinds without an animation leave them as they are.
void SetDefaultAnimationParams(TSlideRender* Slide);
