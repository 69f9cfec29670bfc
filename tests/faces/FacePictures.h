#pragma once
// Pictures for the face-search tests: the portrait fixture (fetched by
// scripts/fixtures.sh from a Debian package; absent on a machine without network)
// and what the tests compose of it.

#include <QStandardPaths>
#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace facepictures {

inline QString portraitPath() {
    QString dir = qEnvironmentVariable("WC_FIXTURES_DIR");
    if (dir.isEmpty()) {
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        dir = (cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : cache) +
              QStringLiteral("/wipecrafter/fixtures");
    }
    return dir + QStringLiteral("/astronaut.png");
}

inline cv::Mat portrait() {
    return cv::imread(QFile::encodeName(portraitPath()).toStdString(), cv::IMREAD_COLOR);
}

// The portrait (512 x 512) twice in a 1200 x 900 picture: top left and bottom right.
inline cv::Mat twoFaces(const cv::Mat& face) {
    cv::Mat canvas(900, 1200, CV_8UC3, cv::Scalar(90, 120, 150));
    face.copyTo(canvas(cv::Rect(0, 0, face.cols, face.rows)));
    face.copyTo(canvas(cv::Rect(1200 - face.cols, 900 - face.rows, face.cols, face.rows)));
    return canvas;
}

// A smooth gradient with a few shapes: nothing in it is a face.
inline cv::Mat noFace() {
    cv::Mat canvas(480, 640, CV_8UC3);
    for (int y = 0; y < canvas.rows; ++y)
        for (int x = 0; x < canvas.cols; ++x)
            canvas.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 255 / 640), uchar(y * 255 / 480), 128);
    cv::circle(canvas, cv::Point(200, 200), 80, cv::Scalar(20, 20, 200), -1);
    cv::rectangle(canvas, cv::Rect(380, 120, 160, 220), cv::Scalar(220, 220, 40), -1);
    return canvas;
}

} // namespace facepictures

#define SKIP_WITHOUT_PORTRAIT(picture)                                                                       \
    if ((picture).empty())                                                                                   \
    GTEST_SKIP() << "no test portrait at " << qPrintable(facepictures::portraitPath())                       \
                 << " (scripts/fixtures.sh fetches it)"
