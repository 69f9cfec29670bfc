#pragma once
// The living-photo editor's picture view driven as a user drives it: the
// tool button clicked, then a press, moves with the button held and a release
// on the view. Qt Test only, so it stands apart from AnimPhotoTestSupport.h,
// which the model suites without Qt Test include as well.

#include "TImage32.h"
#include "Waiting.h"

#include <QAbstractButton>
#include <QPoint>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace animphoto_test {

// Where the picture is shown in the view, once the view is laid out.
inline QRect shownPicture(TImage32& View) {
    EXPECT_TRUE(wctest::waitFor([&] {
        const TRect r = View.GetBitmapRect();
        return View.isVisible() && r.Right - r.Left > 20 && r.Bottom - r.Top > 20;
    })) << "the picture is never shown in the view";
    const TRect r = View.GetBitmapRect();
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// A picture chosen as a user chooses one in an editor without a picture: a
// double click on the view, the file dialog answered with File. Whether it is
// shown with the path tool picked.
template <class TEditorWindow> bool choosePicture(TEditorWindow& Form, const QString& File) {
    const auto dialog = Form.OpenPictureDialog;
    Form.OpenPictureDialog = [File] { return File; };
    QTest::mouseDClick(Form.Image32Editor, Qt::LeftButton, {}, Form.Image32Editor->rect().center());
    Form.OpenPictureDialog = dialog;
    return Form.ImageFileName == File && Form.ButtonToolVector->isChecked();
}

// Pressed at the first point, moved through the others with the button held,
// released at the last.
inline void dragThrough(QWidget* View, const std::vector<QPoint>& Points) {
    ASSERT_FALSE(Points.empty());
    QTest::mousePress(View, Qt::LeftButton, {}, Points.front());
    for (size_t k = 1; k < Points.size(); ++k)
        QTest::mouseMove(View, Points[k]);
    QTest::mouseRelease(View, Qt::LeftButton, {}, Points.back());
}

inline void clickAt(QWidget* View, QPoint At) {
    QTest::mouseClick(View, Qt::LeftButton, {}, At);
}

// A stroke with the path tool across the shown picture at height Y (a
// fraction of the picture): thirteen points from a fifth to four fifths of
// its width, a pixel up and down on the way.
template <class TEditorWindow> void drawPathAcross(TEditorWindow& Form, double Y = 0.5) {
    QTest::mouseClick(Form.ButtonToolVector, Qt::LeftButton);
    const QRect r = shownPicture(*Form.Image32Editor);
    const int w = r.width(), y = r.top() + int(r.height() * Y);
    std::vector<QPoint> points;
    for (int k = 0; k <= 12; ++k)
        points.emplace_back(r.left() + w / 5 + k * (3 * w / 5) / 12, y + k % 2);
    dragThrough(Form.Image32Editor, points);
}

// Anchors clicked with the anchor tool at the given points of the view.
template <class TEditorWindow> void clickAnchors(TEditorWindow& Form, const std::vector<QPoint>& At) {
    QTest::mouseClick(Form.ButtonToolAnchor, Qt::LeftButton);
    for (const QPoint& p : At)
        clickAt(Form.Image32Editor, p);
}

} // namespace animphoto_test
