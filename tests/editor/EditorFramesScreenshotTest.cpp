// The slide editor's docked frames and the content editors it opens as a
// person sees them, in English and in German (kept in build/screenshots/ as
// artefacts, also run as real X windows under Xvfb), at the window's minimum
// and default size: the mask, video-mask, living-photo and route frames on
// their layer pages, the sound panel the "audio settings" button opens, the
// living-photo, pan-and-zoom and video-trim editors, the travel-map wizard,
// the snow settings and the frame gallery. Each is grabbed once the screen
// shows it; a frame lies inside the window, and no caption is wider than its
// control or shows a Cyrillic letter.
#include "EditorTestSupport.h"

#include "DlgAnimPathWizard.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgCutVideo.h"
#include "DlgGalleryFrames.h"
#include "DlgPanZoomEditor.h"
#include "DlgSnowParams.h"
#include "EffectsAndCropData.h"
#include "SlideAnimation.h"

#include "FrameAnimPhotoLayers.h"
#include "FrameLayerAnimPath.h"
#include "FrameMaskLayer.h"
#include "FrameMaskVideoLayer.h"
#include "FrameWavePaintData.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

namespace {

using editortest::waitFor;

bool hasCyrillic(const QString& Text) {
    for (const QChar c : Text)
        if (c.script() == QChar::Script_Cyrillic) return true;
    return false;
}

// What Frame shows that a person could not read: a caption with a Cyrillic
// letter, or one wider than the label or button that holds it.
QStringList unreadable(QWidget* Frame) {
    QStringList found;
    for (QWidget* w : Frame->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(Frame) || w->width() <= 0) continue;
        QString text;
        int room = 0, need = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            text = l->text();
            if (l->wordWrap() || Qt::mightBeRichText(text) || text.contains(QLatin1Char('\n'))) {
                room = need = 0; // wraps or is laid out by its rich text
            } else {
                room = l->contentsRect().width() - 2 * l->margin();
                need = l->fontMetrics().horizontalAdvance(text);
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            QString shown = text;
            shown.remove(QLatin1Char('&'));
            need = b->fontMetrics().horizontalAdvance(shown);
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                need += w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                        w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            else if (!b->icon().isNull())
                need += b->iconSize().width();
            room = shown.isEmpty() ? 0 : b->width();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            text = g->title();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                if (hasCyrillic(c->itemText(i)))
                    found << w->objectName() + QStringLiteral(" item: ") + c->itemText(i);
            text = c->currentText();
        }
        if (hasCyrillic(text) || hasCyrillic(w->toolTip()))
            found << w->objectName() + QStringLiteral(" in Russian: ") + text + QLatin1Char('|') +
                         w->toolTip();
        if (room > 0 && need > room)
            found << QStringLiteral("%1 cut: \"%2\" needs %3 of %4")
                         .arg(w->objectName(), text)
                         .arg(need)
                         .arg(room);
    }
    return found;
}

// Whether Shot shows Area of Window as the window draws it now: a real
// screen shows a page switch some time after the switch, and the frame
// shown before it has as many colours.
bool showsFrame(const QImage& Shot, QWidget* Window, const QRect& Area) {
    const QImage own = Window->grab(Area).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = Shot.copy(Area).convertToFormat(QImage::Format_RGB32);
    if (own.size() != shown.size() || own.isNull()) return false;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == shown.pixel(x, y);
    return same * 10 >= qint64(own.width()) * own.height() * 9;
}

class EditorFramesScreenshot : public editortest::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        if (IsSkipped()) return;
        // The editors' textures exist beside the show's, as in the program.
        TextureContainerGroups[1]->mMaxTextureSize = 2048;
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg))
            for (const char* v : {"FormEditorWS", "FormEditorW", "FormEditorH", "FormEditorWaveData"})
                reg.DeleteValue(QLatin1String(v));
    }
    void TearDown() override {
        FreeEditorWavePaint();
        editor.reset();
        MediaFixture::TearDown();
    }

    struct TFrame {
        const char* Name;
        TLayer* Layer;       // selected to show the frame; none: the sound panel
        QWidget* (*Shown)(); // the frame, once made
    };

    // A 6-s slide with a photo, a mask, a video mask, a living photo and a
    // route; the frames that show them.
    std::vector<TFrame> addLayers(TSlide* Slide) {
        const QString photo = picture(QStringLiteral("photo.png"), QColor(40, 120, 200));
        const QString video = clip(QStringLiteral("clip.mp4"), 2);
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TVeyLayerImage* image = AddImageLayer(1, Slide, photo, false, 0, nullptr, 0.4f);
        TVeyLayerMask* mask = AddMaskLayer(1, Slide, photo, nullptr);
        TVeyLayerVideoMask* videoMask = AddVideoMaskLayer(1, Slide, video, 0, nullptr, 0.4f);
        TVeyLayerAnimatedImage* live =
            AddAnimatedImageLayer(1, Slide, photo, nullptr, 1.f, {}, {}, {}, QString(), QString(), QString());
        TVeyLayerAnimPath* route = AddAnimPathLayer(Slide, QString(), QString(), QString(), nullptr);
        EXPECT_TRUE(image && mask && videoMask && live && route);
        if (mask) mask->addLayer(image->mUniqueId);
        return {{"mask", mask, [] { return static_cast<QWidget*>(FormLayerMask); }},
                {"video-mask", videoMask, [] { return static_cast<QWidget*>(FormLayerVideoMask); }},
                {"living-photo", live, [] { return static_cast<QWidget*>(FormLayerAnimPhoto); }},
                {"route", route, [] { return static_cast<QWidget*>(FormLayerAnimPath); }},
                {"sound-panel", nullptr, [] { return static_cast<QWidget*>(FormEditorWavePaint); }}};
    }

    // Every frame at both sizes under the language Index (Code names the files).
    void shootFrames(int Language, const char* Code) {
        wctest::LanguageScope scope(Language);
        TSlide* slide = slideWithBackground(6.0);
        const std::vector<TFrame> frames = addLayers(slide);
        TFormEditor& e = open();
        const QSize defaultSize = e.size();
        for (const bool smallest : {true, false}) {
            const QString tag = smallest ? QStringLiteral("minimum") : QStringLiteral("default");
            e.resize(smallest ? e.minimumSize() : defaultSize);
            for (const TFrame& f : frames) {
                SCOPED_TRACE(std::string(f.Name) + ' ' + Code + ' ' + tag.toStdString());
                if (f.Layer) {
                    selectLayer(f.Layer);
                    e.PageControl->setCurrentWidget(e.PageLayer);
                } else {
                    QTest::mouseClick(e.ButtonShowWaveData, Qt::LeftButton);
                }
                ASSERT_TRUE(waitFor([&] { return f.Shown() && f.Shown()->isVisible(); }));
                QWidget* frame = f.Shown();
                const QRect area(frame->mapTo(&e, QPoint(0, 0)), frame->size());
                // Drawn: the frame itself, of many colours, whose labels took
                // the texts the page filled in.
                const QImage shot = wctest::grabWhen(e, [&](const QImage& S) {
                    return area.width() > 100 && showsFrame(S, &e, area) &&
                           wctest::distinctColours(S, area, 2) > 12 && unreadable(frame).isEmpty();
                });
                ASSERT_TRUE(
                    wctest::saveScreenshot(shot, QStringLiteral("slide-editor-frame-%1-%2-%3")
                                                     .arg(QLatin1String(f.Name), QLatin1String(Code), tag)));
                EXPECT_TRUE(showsFrame(shot, &e, area)) << "the frame was never shown";
                EXPECT_GT(wctest::distinctColours(shot, area, 2), 12) << "the frame was never drawn";
                EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(area)) << "the frame leaves the window";
                EXPECT_EQ(unreadable(frame), QStringList());
                if (!f.Layer) QTest::mouseClick(e.ButtonShowWaveData, Qt::LeftButton);
            }
        }
        editor.reset();
    }
};

TEST_F(EditorFramesScreenshot, InEnglish) {
    shootFrames(0, "en");
}

TEST_F(EditorFramesScreenshot, InGerman) {
    shootFrames(2, "de");
}

// The content editors, each made as the editor makes it (translated as it is
// made) and shown on its own.
class ContentEditorsScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!editortest::prepareDocument()) GTEST_SKIP() << "run through CTest";
        SlideContainer = std::make_unique<TSlideContainer>();
    }
    void TearDown() override { SlideContainer.reset(); }

    wctest::TempDir dir;

    // Window at its minimum and default size, saved as Name-Code-size.
    void shoot(QWidget& Window, const QString& Name, const char* Code) {
        const QSize defaultSize = Window.size();
        for (const bool smallest : {true, false}) {
            const QString tag = smallest ? QStringLiteral("minimum") : QStringLiteral("default");
            SCOPED_TRACE((Name + QLatin1Char(' ') + tag).toStdString());
            const QSize smallestSize =
                Window.minimumSize().isEmpty() ? Window.minimumSizeHint() : Window.minimumSize();
            Window.resize(smallest ? smallestSize : defaultSize);
            // Wholly on the screen, as the program places it.
            Window.move(Window.screen()->availableGeometry().topLeft());
            if (!Window.isVisible()) Window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window, wctest::waitBoundMs()));
            const QImage shot = wctest::grabWhen(Window, [&](const QImage& S) {
                return showsFrame(S, &Window, Window.rect()) && unreadable(&Window).isEmpty();
            });
            ASSERT_TRUE(
                wctest::saveScreenshot(shot, QStringLiteral("%1-%2-%3").arg(Name, QLatin1String(Code), tag)));
            EXPECT_TRUE(showsFrame(shot, &Window, Window.rect())) << "the window was never shown";
            EXPECT_EQ(unreadable(&Window), QStringList());
        }
    }

    void shootAll(int Language, const char* Code) {
        wctest::LanguageScope scope(Language);
        {
            TFormAnimPhotoEditor window(nullptr);
            window.OfferTutorial = nullptr;
            shoot(window, QStringLiteral("living-photo-editor"), Code);
        }
        {
            // A photo's motion from its left third to its right third.
            QImage image(800, 450, QImage::Format_RGB32);
            image.fill(QColor(30, 60, 160));
            const QString file = dir.file(QStringLiteral("wide.png"));
            image.save(file);
            SlideContainer->mSlideAnimation[0]->mScreenWidth = 640;
            SlideContainer->mSlideAnimation[0]->mScreenHeight = 360;
            auto* slide = new TSlide();
            SlideContainer->Add(slide, true);
            auto layer = std::make_unique<TVeyLayerImage>();
            layer->EffectsAndCropData->FileName = file;
            layer->mTextureId[0] = TID{1, 1, {}}; // no texture groups: releasing it touches nothing
            TVeyLayerImage* photo = layer.get();
            slide->Add(std::move(layer));
            TFormPanZoomEditor window(nullptr);
            window.LoadFromLayer(0, photo);
            window.SetFrames(FloatRect(0, 0, 320, 180), FloatRect(400, 225, 720, 405));
            shoot(window, QStringLiteral("pan-zoom-editor"), Code);
        }
        {
            TFormAnimPathWizard window(nullptr);
            shoot(window, QStringLiteral("travel-map-wizard"), Code);
        }
        {
            TFormCutVideo window;
            shoot(window, QStringLiteral("video-trim"), Code);
        }
        {
            TFormSnowParams window;
            shoot(window, QStringLiteral("snow-settings"), Code);
        }
        {
            TFormGalleryFrames window;
            shoot(window, QStringLiteral("frame-gallery"), Code);
        }
    }
};

TEST_F(ContentEditorsScreenshot, InEnglish) {
    shootAll(0, "en");
}

TEST_F(ContentEditorsScreenshot, InGerman) {
    shootAll(2, "de");
}

TEST_F(ContentEditorsScreenshot, InFrench) {
    shootAll(1, "fr");
}

} // namespace
