#include "MetafilePicture.h"

#include "VeyLog.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Larger files are no pictures worth drawing; they are refused before parsing.
constexpr qint64 kMaxMetafileBytes = 64 * 1024 * 1024;

QString metafileSuffix(const QString& FileName) {
    return QFileInfo(FileName).suffix().toLower();
}

QByteArray emfToSvg(QByteArray bytes, QString& why) {
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* out = nullptr;
    size_t length = 0;
    const int ok = emf2svg(bytes.data(), size_t(bytes.size()), &out, &length, &options);
    QByteArray svg;
    if (ok && out) svg = QByteArray(out, qsizetype(length));
    std::free(out);
    if (svg.isEmpty()) why = QStringLiteral("the EMF records cannot be read");
    return svg;
}

// The WMF reader sizes its record buffer by the header's longest record
// (in 16-bit words, less the 3-word record head) before it reads a record.
// No genuine file states a longest record shorter than that head (even the
// closing record has it) or longer than the records that follow the
// header: such a claim is refused here, before it is allocated (a 150-byte
// file asked for gigabytes).
bool wmfHeaderFits(const QByteArray& bytes, QString& why) {
    auto at16 = [&bytes](qsizetype i) {
        return uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8;
    };
    auto at32 = [&](qsizetype i) { return at16(i) | at16(i + 2) << 16; };
    constexpr qsizetype kPlaceableHeader = 22, kHeader = 18;
    const qsizetype start = bytes.size() >= 4 && at32(0) == 0x9AC6CDD7u ? kPlaceableHeader : 0;
    if (bytes.size() < start + kHeader) {
        why = QStringLiteral("the WMF header is cut short");
        return false;
    }
    const uint64_t longestRecordBytes = uint64_t(at32(start + 12)) * 2;
    if (longestRecordBytes < 6 || longestRecordBytes > uint64_t(bytes.size() - start - kHeader)) {
        why = QStringLiteral("the WMF header states a record the file cannot hold");
        return false;
    }
    return true;
}

QByteArray wmfToSvg(QByteArray bytes, QString& why) {
    if (!wmfHeaderFits(bytes, why)) return QByteArray();
    // The library keeps state of its own between calls.
    static std::mutex lock;
    std::lock_guard guard(lock);
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* api = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None || !api) {
        if (api) wmf_api_destroy(api);
        why = QStringLiteral("the WMF reader cannot start");
        return QByteArray();
    }
    QByteArray svg;
    wmfD_Rect box{};
    unsigned int width = 0, height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) == wmf_E_None &&
        wmf_scan(api, 0, &box) == wmf_E_None &&
        wmf_display_size(api, &width, &height, 72, 72) == wmf_E_None && width > 0 && height > 0) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->Description = const_cast<char*>("picture");
        device->bbox = box;
        device->width = width;
        device->height = height;
        const bool played = wmf_play(api, 0, &box) == wmf_E_None;
        char* text = nullptr;
        unsigned long length = 0;
        if (device->out) wmf_stream_destroy(api, device->out, &text, &length);
        // The text belongs to the reader's memory and goes with it.
        if (played && text) svg = QByteArray(text, qsizetype(length));
    }
    wmf_api_destroy(api);
    if (svg.isEmpty()) why = QStringLiteral("the WMF records cannot be read");
    return svg;
}

QImage drawSvg(const QByteArray& svg, QSize asked, QString& why) {
    QSvgRenderer renderer(svg);
    const QSizeF natural = renderer.viewBoxF().size();
    if (!renderer.isValid() || !(natural.width() > 0) || !(natural.height() > 0)) {
        why = QStringLiteral("the drawing has no size");
        return QImage();
    }
    const QSize size = MetafileDrawnSize(natural, asked);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QSize MetafileDrawnSize(QSizeF Natural, QSize Asked) {
    if (!(Natural.width() > 0) || !(Natural.height() > 0)) return QSize();
    const double aspect = Natural.width() / Natural.height();
    // With a size asked for, the side the request leans on is followed and the
    // other keeps the drawing's proportions; without one, the default side.
    double width, height;
    if (Asked.width() > 0 && Asked.height() > 0 && Asked.width() > Asked.height())
        width = Asked.width(), height = width / aspect;
    else if (Asked.width() > 0 && Asked.height() > 0)
        height = Asked.height(), width = height * aspect;
    else if (aspect >= 1)
        width = kMetafileSide, height = width / aspect;
    else
        height = kMetafileSide, width = height * aspect;
    // A request or a drawing's proportions never take more than the budget:
    // the picture shrinks as a whole to fit it.
    const double pixels = width * height;
    if (pixels > double(kMaxMetafilePixels)) {
        const double shrink = std::sqrt(double(kMaxMetafilePixels) / pixels);
        width *= shrink, height *= shrink;
    }
    return QSize(std::clamp(int(std::lround(width)), 1, kMaxMetafilePixels),
                 std::clamp(int(std::lround(height)), 1, kMaxMetafilePixels));
}

bool IsMetafileName(const QString& FileName) {
    const QString suffix = metafileSuffix(FileName);
    return suffix == QLatin1String("wmf") || suffix == QLatin1String("emf");
}

QImage LoadMetafilePicture(const QString& FileName, int Width, int Height, QString* Why) {
    QString why;
    QImage image;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("the file cannot be opened");
    } else if (file.size() > kMaxMetafileBytes) {
        why = QStringLiteral("the file is too large");
    } else {
        const QByteArray bytes = file.readAll();
        const QByteArray svg =
            metafileSuffix(FileName) == QLatin1String("emf") ? emfToSvg(bytes, why) : wmfToSvg(bytes, why);
        if (!svg.isEmpty()) image = drawSvg(svg, QSize(Width, Height), why);
    }
    if (image.isNull()) {
        if (AppLog) AppLog->LogW(QStringLiteral("Metafile %1 not drawn: %2").arg(FileName, why));
        if (Why) *Why = why;
    }
    return image;
}

QSize MetafilePictureSize(const QString& FileName) {
    const QImage image = LoadMetafilePicture(FileName, 0, 0);
    return image.isNull() ? QSize() : image.size();
}
