// The slide editor in transition mode as a picture (kept in
// build/screenshots/ as an artefact, also run as real X windows under Xvfb):
// the preview area shows the outgoing slide's placeholder and the tool bars
// are drawn.
#include "EditorTestSupport.h"

#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

namespace {

using editortest::colourDistance;
using editortest::distinctColours;
using editortest::waitFor;

class EditorScreenshot : public editortest::EditorFixture {};

// Share of the pixels of Rect within 40 of Colour.
double shareNear(const QImage& Image, const QRect& Rect, const QColor& Colour) {
    int near = 0, total = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); y += 2)
        for (int x = Rect.left(); x <= Rect.right(); x += 2, ++total)
            near += Image.valid(x, y) && colourDistance(Image.pixelColor(x, y), Colour) < 40;
    return total ? double(near) / total : 0;
}

TEST_F(EditorScreenshot, TransitionModeShowsThePreviewAndTheToolBars) {
    const QImage a(ProgramFolder() + QStringLiteral("Resources/Wipecrafter/A.png"));
    ASSERT_FALSE(a.isNull());
    const QColor orange = a.pixelColor(a.width() * 6 / 100, a.height() / 2);
    TSlide* slide = SlideContainer->GetItems(0);
    for (bool outgoing : {true, false}) {
        auto layer = std::make_unique<TVeyLayerSlide>();
        layer->mCurrentSlide = outgoing;
        layer->renderLevel = outgoing ? 1 : 2;
        layer->mKeyFrames[0]->KeyFrameValue[KeyFrameValueAlpha] = outgoing ? 1 : 0;
        slide->Add(std::move(layer));
    }
    TFormEditor& e = open(false);
    e.SetTemplateMode(QString(), true);
    e.resize(1000, 740);
    e.show();
    const QRect player(e.PanelPlayer->mapTo(&e, QPoint(0, 0)), e.PanelPlayer->size());
    QImage shot;
    ASSERT_TRUE(waitFor([&] {
        shot = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shareNear(shot, player, orange) > 0.2;
    })) << "the preview never showed the outgoing slide";
    const QString path = wctest::screenshotPath(
        QStringLiteral("slide-editor-transition-%1.png").arg(QGuiApplication::platformName()));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
    for (QWidget* bar : {e.PanelPlayerTop, e.PanelPlayerControls, e.PanelEditorBottom}) {
        const QRect rect(bar->mapTo(&e, QPoint(0, 0)), bar->size());
        ASSERT_FALSE(bar->isHidden()) << qPrintable(bar->objectName());
        EXPECT_GT(distinctColours(shot, rect), 8) << qPrintable(bar->objectName()) << " looks empty";
    }
}

} // namespace
