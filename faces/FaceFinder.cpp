#include "FaceFinder.h"

#include "TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <opencv2/core/persistence.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cfloat>

// The cascades' XML, laid into the library by FaceCascades.S at build time.
#define WC_CASCADE(id)                                                                                       \
    extern "C" const char wc_cascade_##id##_begin[];                                                         \
    extern "C" const char wc_cascade_##id##_end[];
WC_CASCADE(alt)
WC_CASCADE(alt2)
WC_CASCADE(alt_tree)
WC_CASCADE(default)
WC_CASCADE(profile)
#undef WC_CASCADE

namespace {

struct TParamKey {
    const char* Name;
    const char* Classifier; // null for the JPEG scale keys
    int JpegScale;
};

// In the order the keys are applied: the quarter scale comes after the half
// and so wins when both are on.
constexpr TParamKey kParamKeys[] = {
    {"FACE_ALT", ":FRONTALFACEALT", 0},          {"FACE_ALT_2", ":FRONTALFACEALT2", 0},
    {"FACE_ALT_TREE", ":FRONTALFACEALTTREE", 0}, {"FACE_DEFAULT", ":FRONTALFACEDEFAULT", 0},
    {"PROFILE_FACE", ":PROFILEFACE", 0},         {"JPG_SCALE_HALF", nullptr, 2},
    {"JPG_SCALE_QUARTER", nullptr, 4},
};

// The value of the first line named Name, or a null string.
QString valueOf(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}

// Blanks and control characters around a name, as users paste them.
QString trimmedName(const QString& name) {
    qsizetype begin = 0, end = name.size();
    while (begin < end && name[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && name[end - 1].unicode() <= 0x20)
        --end;
    return name.mid(begin, end - begin);
}

// Told by the bytes, as the decoder tells it, not by the name.
bool isJpegFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(3);
    return head.size() == 3 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xD8 &&
           uint8_t(head[2]) == 0xFF;
}

bool sizeWithinBudget(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A picture whose header tells no size is not decoded either: the
    // decoder would learn its size only by allocating it.
    return size.isValid() && int64_t(size.width()) * size.height() <= kFaceMaxPicturePixels;
}

int readFlags(int jpegScale) {
    // In colour, as a photo is: the detector makes its own grey of it. The
    // EXIF orientation is applied while reading (turned photos come upright).
    switch (jpegScale) {
    case 2:
        return cv::IMREAD_REDUCED_COLOR_2;
    case 4:
        return cv::IMREAD_REDUCED_COLOR_4;
    default:
        return cv::IMREAD_COLOR;
    }
}

} // namespace

TFaceParams ParseFaceParams(const QStringList& Lines) {
    TFaceParams params;
    if (Lines.isEmpty()) return params;
    for (const TParamKey& key : kParamKeys) {
        if (valueOf(Lines, QLatin1String(key.Name)) != QLatin1String("1")) continue;
        if (key.Classifier)
            params.Classifiers.emplace_back(key.Classifier);
        else
            params.JpegScale = key.JpegScale;
    }
    return params;
}

TFaceRect JoinFaceRects(const std::vector<cv::Rect>& Rects, int Width, int Height) {
    if (Rects.empty() || Width <= 0 || Height <= 0) return {};
    TFaceRect r{FLT_MAX, FLT_MAX, 0, 0};
    for (const cv::Rect& face : Rects) {
        r.Left = std::min(r.Left, float(face.x));
        r.Top = std::min(r.Top, float(face.y));
        r.Right = std::max(r.Right, float(face.x + face.width));
        r.Bottom = std::max(r.Bottom, float(face.y + face.height));
    }
    r.Left /= float(Width);
    r.Right /= float(Width);
    r.Top /= float(Height);
    r.Bottom /= float(Height);
    if (!(r.Left < r.Right)) return {};
    return r;
}

std::string_view BuiltInCascade(std::string_view Name) {
    struct TEntry {
        std::string_view Name;
        const char* Begin;
        const char* End;
    };
    static const TEntry kCascades[] = {
        {":FRONTALFACEALT", wc_cascade_alt_begin, wc_cascade_alt_end},
        {":FRONTALFACEALT2", wc_cascade_alt2_begin, wc_cascade_alt2_end},
        {":FRONTALFACEALTTREE", wc_cascade_alt_tree_begin, wc_cascade_alt_tree_end},
        {":FRONTALFACEDEFAULT", wc_cascade_default_begin, wc_cascade_default_end},
        {":PROFILEFACE", wc_cascade_profile_begin, wc_cascade_profile_end},
    };
    for (const TEntry& entry : kCascades)
        if (entry.Name == Name) return std::string_view(entry.Begin, size_t(entry.End - entry.Begin));
    return {};
}

bool TFaceFinder::Init(const QString& ParamsFolder) {
    Final();
    mClassifiers.clear();
    mJpegScale = 1;
    QStringList lines;
    if (!ReadTextLines(ParamsFolder + QStringLiteral("Params.dat"), &lines)) lines.clear();
    const TFaceParams params = ParseFaceParams(lines);
    try {
        for (const std::string& name : params.Classifiers) {
            const std::string_view xml = BuiltInCascade(name);
            cv::FileStorage storage(std::string(xml), cv::FileStorage::READ | cv::FileStorage::MEMORY);
            cv::CascadeClassifier classifier;
            if (!storage.isOpened() || !classifier.read(storage.getFirstTopLevelNode())) return false;
            mClassifiers.push_back(std::move(classifier));
        }
    } catch (const cv::Exception&) {
        mClassifiers.clear();
        return false;
    }
    mJpegScale = params.JpegScale;
    mReady = true;
    return true;
}

void TFaceFinder::Final() {
    mReady = false;
}

TFaceRect TFaceFinder::Search(const QString& FileName) const {
    if (!mReady) return {};
    const QString name = trimmedName(FileName);
    if (name.isEmpty() || !QFileInfo(name).isFile() || !sizeWithinBudget(name)) return {};
    try {
        const int flags = readFlags(isJpegFile(name) ? mJpegScale : 1);
        const cv::Mat picture = cv::imread(QFile::encodeName(name).toStdString(), flags);
        if (picture.empty() || picture.cols <= 0) return {};
        std::vector<cv::Rect> all;
        std::vector<cv::Rect> found;
        for (cv::CascadeClassifier& classifier : mClassifiers) {
            found.clear();
            classifier.detectMultiScale(picture, found, kFaceScaleFactor, kFaceMinNeighbours);
            all.insert(all.end(), found.begin(), found.end());
        }
        return JoinFaceRects(all, picture.cols, picture.rows);
    } catch (...) {
        return {};
    }
}
