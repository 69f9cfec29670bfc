// The layer pages and the camera page of the slide editor as pictures (kept
// in build/screenshots/ as artefacts, also run as real X windows under Xvfb),
// in English and German, at the window's minimum and default size: every
// page's controls lie inside the window and apart from each other, every
// value on the Animation page has its caption and, under English, no shown
// text holds a Cyrillic letter.
#include "EditorTestSupport.h"

#include "CommonUtils.h"
#include "FrameSnowLayer.h"
#include "InterfaceTexts.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VideoThumbnail.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <cstdio>

namespace {

using editortest::waitFor;

// Combo boxes whose shown item cannot be told from the box: its text in
// the box's own background colour, or an icon (a strip of pictures) with
// almost nothing that stands out from the list's background.
QStringList blendingCombos(QWidget* Page) {
    QStringList found;
    for (QComboBox* c : Page->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(Page) || c->currentIndex() < 0) continue;
        const QPalette& p = c->palette();
        if (!c->currentText().isEmpty() &&
            editortest::colourDistance(p.color(QPalette::ButtonText), p.color(QPalette::Button)) < 60)
            found << c->objectName() + QStringLiteral(": text");
        const QIcon icon = c->itemIcon(c->currentIndex());
        if (icon.isNull()) continue;
        const QImage strip = icon.pixmap(c->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        int standing = 0, all = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x, ++all) {
                const QColor px = strip.pixelColor(x, y);
                // Over the list's background, as the box draws it.
                const QColor base = p.color(QPalette::Base);
                const double a = px.alphaF();
                const QColor shown(int(px.red() * a + base.red() * (1 - a)),
                                   int(px.green() * a + base.green() * (1 - a)),
                                   int(px.blue() * a + base.blue() * (1 - a)));
                standing += editortest::colourDistance(shown, base) > 90;
            }
        if (all == 0 || standing * 10 < all) found << c->objectName() + QStringLiteral(": icon");
    }
    return found;
}

class LayerPagesScreenshot : public editortest::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        InitVideoThumbnailDecoders(); // the video page shows a frame of its clip
    }
    struct TPage {
        const char* Name;
        TLayerPage Page; // lpCount: the camera page
        TLayer* Layer;
        bool OnAnimation = false; // the layer's values are on the Animation page
    };
    // One layer of each kind whose page the shots show, on a 4-s slide.
    std::vector<TPage> addLayers(TSlide* Slide) {
        std::vector<TPage> pages;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        pages.push_back({"3dtext", lp3dText, Add3DTextLayer(Slide, QStringLiteral("TEXT"), nullptr)});
        pages.push_back({"text", lpText, AddTextLayer(Slide, QStringLiteral("Text"), nullptr)});
        auto particles = std::make_unique<TVeyLayerParticles>();
        pages.push_back({"particles", lpParticles, particles.get(), true});
        Slide->Add(std::move(particles));
        pages.push_back({"snow", lpSnow, AddSnowFromPreview(1, Slide, QString(), nullptr, [] {})});
        pages.push_back(
            {"lightleak", lpLayerSunlight,
             AddSunlightLayer(1, Slide, picture(QStringLiteral("leak.png"), QColor(255, 200, 80)), nullptr)});
        pages.push_back({"shape", lpShape, AddRectangleLayer(Slide, nullptr)});
        pages.push_back({"star", lpShape, AddStarLayer(Slide, nullptr)});
        pages.push_back({"text", lpText, AddTextLayer(Slide, QStringLiteral("Caption"), nullptr)});
        pages.push_back({"animtext", lpAnimText, AddAnimTextLayer(Slide, QStringLiteral("Moving"), nullptr)});
        pages.push_back({"clipart", lpClipart,
                         AddClipartLayer(1, Slide, picture(QStringLiteral("art.png"), QColor(40, 120, 200)),
                                         nullptr, 0.5f)});
        // Trimmed to 1.5 s of its 3: the page tells the piece's length.
        TVeyLayerVideo* video = AddVideoLayer(1, Slide, Clip, 0, nullptr, false, 0.5f);
        if (video) {
            video->mStartPosition = 1.0f;
            video->mLength = 1.5f;
        }
        pages.push_back({"video", lpVideo, video});
        pages.push_back({"gif", lpPhoto, AddGIFLayer(1, Slide, Gif, nullptr, 0.5f)});
        pages.push_back({"photo", lpPhoto,
                         AddImageLayer(1, Slide, picture(QStringLiteral("photo.png"), QColor(90, 160, 60)),
                                       false, 0, nullptr, 0.5f)});
        // A photo with a mask: its thumbnail beside the mask's buttons; and
        // one without, whose Animation page says where a mask is chosen.
        TVeyLayerImage* masked = AddImageLayer(
            1, Slide, picture(QStringLiteral("masked.png"), QColor(200, 90, 60)), false, 0, nullptr, 0.5f);
        if (masked) {
            const QString mask = picture(QStringLiteral("mask.png"), QColor(120, 120, 120));
            for (int gpu : {0, 1}) {
                Cardinal w = 0, h = 0, w2 = 0, h2 = 0;
                masked->mMaskId[gpu] = TextureContainerGroups[size_t(gpu)]->loadTexture(
                    mask, 9987, 9729, 33071, 5121, false, 0, 6406, w, h, w2, h2);
            }
        }
        pages.push_back({"photo-mask", lpPhoto, masked});
        pages.push_back({"photo-animation", lpPhoto, pages[pages.size() - 2].Layer, true});
        pages.push_back({"camera", lpCount, nullptr});
        return pages;
    }

    // The pages' shots at both sizes under the language Index (Code names the files).
    void shootPages(int Language, const char* Code) {
        Clip = clip(QStringLiteral("clip.mp4"), 3);
        Gif = dir.file(QStringLiteral("anim.gif"));
        ASSERT_TRUE(wctest::makeRgbGif(Gif));
        wctest::LanguageScope scope(Language);
        TSlide* slide = slideWithBackground(4.0);
        const std::vector<TPage> pages = addLayers(slide);
        TFormEditor& e = open();
        const QSize defaultSize = e.size();
        for (const QSize& size : {e.minimumSize(), defaultSize}) {
            const QString tag = size == e.minimumSize() ? QStringLiteral("min") : QStringLiteral("default");
            e.resize(size);
            for (const TPage& p : pages) {
                SCOPED_TRACE(p.Name);
                if (p.Page == lpCount) {
                    e.ButtonCameraMode->click();
                    ASSERT_TRUE(waitFor([&] { return e.KeyFrameArea.PanelKeyFramesCamera->isVisible(); }));
                } else {
                    ASSERT_NE(p.Layer, nullptr);
                    selectLayer(p.Layer);
                    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == int(p.Page); }));
                    e.PageControl->setCurrentWidget(p.OnAnimation ? e.PageAnimation : e.PageLayer);
                }
                if (p.Page == lpVideo) {
                    EXPECT_FALSE(e.Image32Video->Bitmap().Empty()) << "the clip shows one of its frames";
                    EXPECT_EQ(e.PagesArea.LabelVideoDuration->text(), MsToTimeText(1500, true, false));
                }
                QWidget* shown = p.Page == lpCount || p.OnAnimation ? e.PageAnimation
                                                                    : e.PageControlLayers->currentWidget();
                // The page laid out and painted to the screen now, not when
                // the event loop next comes round to it.
                QCoreApplication::sendPostedEvents();
                e.repaint();
                const QRect pageRect(shown->mapTo(&e, QPoint(0, 0)), shown->size());
                // Shown or hidden parts lay the page out again in further
                // passes: the shot waits until its parts lie apart.
                const QString where = QLatin1String(p.Name) + QLatin1Char(' ') + tag;
                const QImage shot = wctest::grabWhen(e, [&](const QImage& S) {
                    return wctest::distinctColours(S, pageRect, 3) > 8 &&
                           wctest::overlaps(shown, where).isEmpty();
                });
                wctest::saveScreenshot(shot, QStringLiteral("slide-editor-page-%1-%2-%3")
                                                 .arg(QLatin1String(p.Name), QLatin1String(Code), tag));
                EXPECT_GT(wctest::distinctColours(shot, pageRect, 3), 8) << "the page was not drawn";
                // The page's controls lie inside the window.
                for (QWidget* w : shown->findChildren<QWidget*>()) {
                    if (!w->isVisibleTo(&e) || w->width() <= 0) continue;
                    const QRect r(w->mapTo(&e, QPoint(0, 0)), w->size());
                    EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(r))
                        << qPrintable(w->objectName()) << " lies outside the window";
                }
                // Every thumbnail shows whole, at its own size: a page taller
                // than the window squeezes its panels and cuts them off.
                for (QWidget* t : shown->findChildren<QWidget*>()) {
                    if (!dynamic_cast<TImage32*>(t) || !t->isVisibleTo(&e)) continue;
                    EXPECT_EQ(t->visibleRegion().boundingRect().size(), t->size())
                        << qPrintable(t->objectName()) << " is cut";
                }
                // Every caption shows whole: a label as wide as its text (or
                // wrapped), a check box or button as wide as its caption.
                for (const wctest::TMisfit& m : wctest::misfits(shown, where))
                    ADD_FAILURE() << qPrintable(m.describe());
                // Every choice of a list shows whole in its field.
                for (const wctest::TMisfit& m : wctest::comboMisfits(shown, where))
                    ADD_FAILURE() << qPrintable(m.describe());
                EXPECT_EQ(blendingCombos(shown), QStringList()) << "a list's item does not show";
                // No part of the page lies on another (a thumbnail's words on it).
                EXPECT_EQ(wctest::overlaps(shown, where), QStringList());
                // Every row of values on the Animation page has its caption.
                if (shown == e.PageAnimation)
                    for (TsBaseSpinEdit* edit : shown->findChildren<TsBaseSpinEdit*>()) {
                        if (!edit->isVisibleTo(&e)) continue;
                        bool captioned = false;
                        for (QLabel* l :
                             edit->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                            captioned = captioned || (l->isVisibleTo(&e) && !l->text().isEmpty());
                        EXPECT_TRUE(captioned) << qPrintable(edit->objectName()) << " has no caption";
                    }
                if (Language == 0) {
                    EXPECT_EQ(wctest::cyrillicTexts(shown), QStringList()) << "Cyrillic under English";
                }
                if (p.Page == lpCount) e.ButtonCameraMode->click();
            }
        }
        editor.reset();
    }

    QString Clip, Gif;
};

TEST_F(LayerPagesScreenshot, InEnglish) {
    shootPages(0, "en");
}

TEST_F(LayerPagesScreenshot, InGerman) {
    shootPages(2, "de");
}

TEST_F(LayerPagesScreenshot, InFrench) {
    shootPages(1, "fr");
}

} // namespace
