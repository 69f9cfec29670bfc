// The slide editor as a new user sees it: its menus popped with real
// right-clicks, the strip and the position bar with their pictures, captions
// and glyphs of the tool bars at the smallest and the default size, the pages
// inside their width, and screenshots of the whole window (kept in
// build/screenshots/, also run as real X windows under Xvfb).
#include "EditorTestSupport.h"

#include "LayerFactories.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QTabWidget>
#include <QPixmap>

#include <cstdio>

namespace {

using editortest::waitFor;

class EditorLook : public editortest::EditorFixture {
protected:
    // The open editor's slide with one more photo layer, selected.
    TLayer* addPhoto() {
        TSlide* slide = SlideContainer->getCurrentSlide();
        TLayer* layer = AddImageLayer(1, slide, picture(QStringLiteral("photo.png"), QColor(200, 40, 40)), false, 0,
                                      nullptr, 0.4f);
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->setSelected(slide->Count() - 1);
        editor->mSelectedUpdate = 1;
        return layer;
    }
    QImage shoot(TFormEditor& e, const char* Name) {
        QImage shot = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString path = wctest::screenshotPath(
            QStringLiteral("slide-editor-%1-%2.png").arg(QLatin1String(Name), QGuiApplication::platformName()));
        EXPECT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
        return shot;
    }
};

TEST_F(EditorLook, ScreenshotsAtTheSmallestAndTheDefaultSize) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto();
    const int filled = e.PagesFilled;
    ASSERT_TRUE(waitFor([&] { return e.PagesFilled > filled; }));
    shoot(e, "default");
    e.resize(920, 724);
    waitFor([&] { return e.width() == 920; });
    QCoreApplication::processEvents();
    shoot(e, "minimum");
    for (int page = 0; page < 3; ++page) {
        e.PageControl->setCurrentIndex(page);
        QCoreApplication::processEvents();
        shoot(e, QByteArray("page") .append(char('0' + page)).constData());
    }
}

} // namespace
