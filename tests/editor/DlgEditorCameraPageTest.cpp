// The Animation page in camera mode, entered with the tool bar's camera
// button, in English and German at the editor's minimum and default size
// (kept as screenshots, also under Xvfb): every camera value stands on a row
// of its own at its full height, nothing overlaps the key-frame list's title,
// the hint says what camera mode does, its close box hides it for good, and
// no Cyrillic letter shows under English.
#include "EditorTestSupport.h"

#include "LanguageScope.h"
#include "ScreenGrab.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using editortest::waitFor;

class CameraPage : public editortest::EditorFixture {
protected:
    // A visible widget's rectangle in the editor's coordinates.
    static QRect inEditor(TFormEditor& e, QWidget* w) { return QRect(w->mapTo(&e, QPoint(0, 0)), w->size()); }

    void shoot(int Language, const char* Code) {
        wctest::LanguageScope scope(Language);
        slideWithBackground(4.0);
        TFormEditor& e = open();
        // The hint as on a first start (a run before may have closed it for good).
        TFormEditor::SetTag(e.KeyFrameArea.PanelHintCamera, 0);
        const QSize defaultSize = e.size();
        QTest::mouseClick(e.ButtonCameraMode, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return e.KeyFrameArea.PanelKeyFramesCamera->isVisible(); }));
        // The key-frame list folded on a small screen is unfolded by its title.
        if (e.KeyFrameArea.PanelListKeyFrames->isHidden())
            QTest::mouseClick(e.KeyFrameArea.LabelKeyFrames1, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return e.KeyFrameArea.PanelListKeyFrames->isVisible(); }));
        EXPECT_TRUE(e.KeyFrameArea.PanelHintCamera->isVisible());
        for (const QSize& size : {e.minimumSize(), defaultSize}) {
            const QString tag = size == e.minimumSize() ? QStringLiteral("min") : QStringLiteral("default");
            SCOPED_TRACE(tag.toStdString());
            e.resize(size);
            QWidget* page = e.PageAnimation;
            QWidget* panel = e.KeyFrameArea.PanelKeyFramesCamera;
            ASSERT_TRUE(
                waitFor([&] { return e.size() == size && panel->isVisible() && panel->height() > 0; }));
            const QRect pageRect = inEditor(e, page);
            const QImage shot = wctest::grabWhen(
                e, [&](const QImage& S) { return wctest::distinctColours(S, pageRect, 3) > 12; });
            wctest::saveScreenshot(
                shot, QStringLiteral("slide-editor-camera-page-%1-%2").arg(QLatin1String(Code), tag));

            // Every camera control at its full height, inside the page, beside no other.
            QList<QWidget*> controls;
            for (QWidget* w : panel->findChildren<QWidget*>())
                // (the spin edits' own arrows are theirs to lay out)
                if (!w->parentWidget()->objectName().startsWith(QLatin1String("Edit")) &&
                    w->isVisibleTo(&e) &&
                    (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                     w->objectName().startsWith(QLatin1String("Edit")) ||
                     w->objectName().startsWith(QLatin1String("TrackBar"))))
                    controls << w;
            EXPECT_GE(controls.size(), 20);
            for (QWidget* w : controls) {
                EXPECT_GE(w->height(), w->minimumSizeHint().height())
                    << qPrintable(w->objectName()) << " squashed";
                EXPECT_TRUE(pageRect.contains(inEditor(e, w)))
                    << qPrintable(w->objectName()) << " outside the page";
                for (QWidget* other : controls) {
                    if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other)) continue;
                    EXPECT_FALSE(inEditor(e, w).intersects(inEditor(e, other)))
                        << qPrintable(w->objectName()) << " over " << qPrintable(other->objectName());
                }
            }
            EXPECT_FALSE(inEditor(e, panel).intersects(inEditor(e, e.KeyFrameArea.LabelKeyFrames1)));
            EXPECT_FALSE(inEditor(e, panel).intersects(inEditor(e, e.KeyFrameArea.PanelListKeyFrames)));

            // The hint explains itself; its close box is not a bare sign.
            EXPECT_FALSE(e.KeyFrameArea.LabelHintCamera->text().trimmed().isEmpty());
            EXPECT_FALSE(e.KeyFrameArea.ButtonHintCameraClose->toolTip().isEmpty());
            if (Language == 0) {
                const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
                for (QWidget* w : page->findChildren<QWidget*>()) {
                    if (!w->isVisibleTo(&e)) continue;
                    QString text = w->toolTip();
                    if (auto* l = qobject_cast<QLabel*>(w)) text += l->text();
                    if (auto* b = qobject_cast<QAbstractButton*>(w)) text += b->text();
                    EXPECT_FALSE(text.contains(cyrillic))
                        << qPrintable(w->objectName()) << ": " << qPrintable(text);
                }
            }
        }
        // Closed for good: camera mode entered again shows no hint.
        QTest::mouseClick(e.KeyFrameArea.ButtonHintCameraClose, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !e.KeyFrameArea.PanelHintCamera->isVisible(); }));
        QTest::mouseClick(e.ButtonCameraMode, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !e.KeyFrameArea.PanelKeyFramesCamera->isVisible(); }));
        QTest::mouseClick(e.ButtonCameraMode, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return e.KeyFrameArea.PanelKeyFramesCamera->isVisible(); }));
        EXPECT_FALSE(e.KeyFrameArea.PanelHintCamera->isVisible());
        editor.reset();
    }
};

TEST_F(CameraPage, InEnglish) {
    shoot(0, "en");
}

TEST_F(CameraPage, InGerman) {
    shoot(2, "de");
}

} // namespace
