#pragma once
// The face search behind libMienlab: compiled into the library and, with a
// parameter folder of the caller's choosing, into its tests.

#include <QString>
#include <QStringList>

#include <opencv2/core/types.hpp>
#include <opencv2/objdetect.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The detector's tuning. A face counts when at least this many neighbouring
// windows hit it (fewer gives stray faces in foliage and fabric); the window
// grows by OpenCV's default step.
constexpr int kFaceMinNeighbours = 4;
constexpr double kFaceScaleFactor = 1.1;
// A picture claiming more pixels than this is refused from its header, as the
// program's own picture loader refuses it: a small damaged file may claim a
// size whose decoding would take gigabytes.
constexpr int64_t kFaceMaxPicturePixels = int64_t(1) << 28;

// What Params.dat switches on.
struct TFaceParams {
    // Built-in cascade names (":FRONTALFACEALT" …) in the order they are added.
    std::vector<std::string> Classifiers;
    // JPEG pictures are decoded reduced by this factor (1, 2 or 4).
    int JpegScale = 1;
};

// Reads Params.dat's lines ("NAME=value"): names match without regard to case,
// the first line of a name counts, and a key is on only for the value "1".
TFaceParams ParseFaceParams(const QStringList& Lines);

struct TFaceRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    bool IsEmpty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
};

// The smallest rectangle holding all Rects (pixels of a Width x Height
// picture) as fractions of the picture; all zeros when there is none, or when
// Left is not below Right.
TFaceRect JoinFaceRects(const std::vector<cv::Rect>& Rects, int Width, int Height);

// The XML of a built-in cascade embedded at build time; empty for a name that
// is none of the five.
std::string_view BuiltInCascade(std::string_view Name);

class TFaceFinder {
public:
    // Reads ParamsFolder + "Params.dat" (a missing or unreadable file leaves
    // the finder without a classifier, which finds nothing) and loads the
    // classifiers it names. False when a named cascade does not load.
    bool Init(const QString& ParamsFolder);
    // Ends the searches: Search gives zeros until the next Init.
    void Final();
    // The faces of the picture file (blanks and control characters around the
    // name are ignored); zeros for no face and for any failure.
    TFaceRect Search(const QString& FileName) const;

    bool IsReady() const { return mReady; }
    size_t ClassifierCount() const { return mClassifiers.size(); }
    int JpegScale() const { return mJpegScale; }

private:
    bool mReady = false;
    // Mutable: OpenCV's detector is not const, though a search changes nothing
    // a later search sees.
    mutable std::vector<cv::CascadeClassifier> mClassifiers;
    int mJpegScale = 1;
};
