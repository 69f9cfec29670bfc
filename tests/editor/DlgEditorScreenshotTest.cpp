// The slide editor as pictures (kept in build/screenshots/ as artefacts, also
// run as real X windows under Xvfb): in transition mode the preview area shows
// the outgoing slide's placeholder and the tool bars are drawn; around its
// preview, in English and German at its smallest and default size, the
// key-frame list names its rows in the interface language, the Layer tab
// keeps the selected layer's page while the preview plays and the still-frame
// button is greyed while its frame is saved.
#include "EditorTestSupport.h"

#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "ImageLists.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "LayerSelected.h"
#include "ProgramFolder.h"
#include "TBitmap32.h"
#include "TestSupport.h"
#include "TextFit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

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

// ---- around the preview, in English and German ----------------------------------------------

class EditorPreviewShots : public editortest::EditorFixture {
protected:
    // A click on the tab of Page.
    void clickTab(QWidget* Page) {
        QTabBar* bar = editor->PageControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(editor->PageControl->indexOf(Page)).center());
    }
    // The window at the moment Ready(shot) holds (a test failure when it never
    // does), saved as Name; whether it was saved.
    [[nodiscard]] bool shootWhen(const QString& Name, const std::function<bool(const QImage&)>& Ready) {
        QCoreApplication::sendPostedEvents();
        editor->repaint();
        return wctest::saveScreenshot(wctest::grabWhen(*editor, Ready), Name);
    }
    // Whether Shot shows Widget as it draws itself now.
    bool shows(const QImage& Shot, QWidget* Widget) {
        return wctest::showsOwnDrawing(Shot, *Widget, Widget->rect(),
                                       Widget->mapTo(editor.get(), QPoint(0, 0)));
    }

    // Language as LanguageScope takes it; Code names the shots (none: no shots).
    void shoot(int Language, const char* Code, const QString& FirstKeyFrame) {
        wctest::LanguageScope scope(Language);
        TSlide* slide = slideWithBackground(4.0);
        TLayer* shape = nullptr;
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            shape = AddRectangleLayer(slide, nullptr);
        }
        ASSERT_NE(shape, nullptr);
        TFormEditor& e = open();
        const QSize defaultSize = e.size();
        for (const QSize& size : {e.minimumSize(), defaultSize}) {
            const QString tag = QLatin1String(Code) + QLatin1Char('-') +
                                (size == e.minimumSize() ? QStringLiteral("min") : QStringLiteral("default"));
            SCOPED_TRACE(qPrintable(tag));
            e.resize(size);
            e.activateWindow();
            ASSERT_TRUE(clickLayerRow(shape));
            ASSERT_TRUE(waitFor([&] { return slide->GetCurrentLayer() == shape; }));

            // The key-frame list of the Animation page.
            clickTab(e.PageAnimation);
            QListWidget* keyFrames = e.KeyFrameArea.ListBoxKeyFrames;
            // Folded on a screen of 768 lines or less: its title unfolds it.
            if (e.KeyFrameArea.PanelListKeyFrames->isHidden())
                QTest::mouseClick(e.KeyFrameArea.PanelTitleKeyFrame1, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return keyFrames->isVisible() && keyFrames->count() > 0; }));
            EXPECT_EQ(keyFrames->item(0)->text(), FirstKeyFrame);
            if (!Code) return;
            EXPECT_TRUE(shootWhen(QStringLiteral("slide-editor-key-frames-") + tag,
                                  [&](const QImage& Shot) { return shows(Shot, keyFrames->viewport()); }));
            if (Language == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(e.PageAnimation), QStringList());
            }

            // The Layer tab while the preview plays: the shape's page, not an
            // empty tab.
            clickTab(e.PageLayer);
            QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
            ASSERT_TRUE(e.IsPlaying());
            QWidget* page = e.PageControlLayers->currentWidget();
            EXPECT_TRUE(
                shootWhen(QStringLiteral("slide-editor-playing-layer-tab-") + tag, [&](const QImage& Shot) {
                    e.TimerOpenGLTimer();
                    page = e.PageControlLayers->currentWidget();
                    const QRect drawn(page->mapTo(&e, QPoint(0, 0)), page->size());
                    return e.PageControlLayers->currentIndex() == int(lpShape) &&
                           wctest::distinctColours(Shot, drawn, 3) > 8;
                }));
            EXPECT_TRUE(e.IsPlaying()) << "the shot was taken while the preview played";
            EXPECT_EQ(e.PageControlLayers->currentIndex(), int(lpShape));
            if (Language == 0) {
                EXPECT_EQ(wctest::cyrillicTexts(page), QStringList());
            }
            QTest::mouseClick(e.ButtonStop, Qt::LeftButton);
            ASSERT_FALSE(e.IsPlaying());
            // Rewound, the shape framed again at its key frame.
            ASSERT_TRUE(waitFor([&] {
                return e.LabelTime1->text() == MsToTimeText(0, true, false, true) &&
                       SlideContainer->GetLayerSelected()->IsValid();
            }));
            ASSERT_TRUE(frameAfter([&] { e.RenderThread->renderOneFrameAndStop(); }));

            // The still-frame button while its frame is saved: greyed, and
            // shown so; the frame taken as the main window takes it.
            bool greyed = false, saved = false;
            host.SaveFrame = [&](TRenderThread* Thread) {
                greyed = !e.ButtonSaveFrame->isEnabled();
                EXPECT_TRUE(shootWhen(QStringLiteral("slide-editor-saving-frame-") + tag,
                                      [&](const QImage& Shot) { return shows(Shot, e.ButtonSaveFrame); }));
                TBitmap32 frame;
                Thread->saveFrame(&frame, true);
                saved = !frame.Empty();
            };
            QTest::mouseClick(e.ButtonSaveFrame, Qt::LeftButton);
            host.SaveFrame = nullptr;
            EXPECT_TRUE(greyed) << "greyed while the frame is saved";
            EXPECT_TRUE(saved);
            EXPECT_TRUE(e.ButtonSaveFrame->isEnabled()) << "and back once it is";
        }
    }
};

TEST_F(EditorPreviewShots, InEnglish) {
    shoot(0, "en", QStringLiteral("Key frame 1"));
}

TEST_F(EditorPreviewShots, InGerman) {
    shoot(2, "de", QStringLiteral("Schlüsselbild 1"));
}

// Under Russian the rows keep the number sign of the Russian texts.
TEST_F(EditorPreviewShots, KeyFramesInRussian) {
    shoot(5, nullptr, QStringLiteral("Ключевой кадр №1"));
}

} // namespace
