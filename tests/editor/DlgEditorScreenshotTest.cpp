// The slide editor in transition mode as a picture (kept in
// build/screenshots/ as an artefact, also run as real X windows under Xvfb):
// the preview area shows the outgoing slide's placeholder and the tool bars
// are drawn.
#include "EditorTestSupport.h"

#include "ActionsSkins.h"
#include "ImageLists.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QListWidget>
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
    // The program's look, as the host window gives it.
    TActionsSkins skins(nullptr);
    ActionsSkins = &skins;
    struct TUnset {
        ~TUnset() { ActionsSkins = nullptr; }
    } unset;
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
    {
        // The outgoing slide's row is the selected one.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < slide->Count(); ++i)
            if (auto* l = dynamic_cast<TVeyLayerSlide*>(slide->GetItems(i)); l && l->mCurrentSlide)
                slide->setSelected(i);
    }
    const QRect player(e.PanelPlayer->mapTo(&e, QPoint(0, 0)), e.PanelPlayer->size());
    QImage shot;
    QListWidget* layers = e.LayerListArea.ListBoxLayers;
    const QRect list(layers->viewport()->mapTo(&e, QPoint(0, 0)), layers->viewport()->size());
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
    EXPECT_GT(shareNear(shot, list, SkinSelectionColor()), 0.02) << "the selected row in the skin's colour";
    // The rows' kind icons are the list's pictures (a slide layer's tile).
    const QImage icon = ImageListPicture(TImageList::ImageListLayerIcons, 9);
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(shareNear(shot, list, icon.pixelColor(3, 12)), 0.0);
}

} // namespace
