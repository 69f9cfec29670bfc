// The layer pages and the camera page of the slide editor as pictures (kept
// in build/screenshots/ as artefacts, also run as real X windows under Xvfb),
// in English and German, at the window's minimum and default size: every
// page's controls lie inside the window and, under English, no shown text
// holds a Cyrillic letter.
#include "EditorTestSupport.h"

#include "FrameSnowLayer.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <cstdio>
#include <map>

namespace {

using editortest::waitFor;

// Every shown text of Root's visible widgets that holds a Cyrillic letter.
QStringList cyrillicTexts(QWidget* Root) {
    const auto cyrillic = [](const QString& Text) {
        for (QChar c : Text)
            if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
        return false;
    };
    QStringList found;
    const auto note = [&](QWidget* W, const QString& Text) {
        if (cyrillic(Text)) found << W->objectName() + QStringLiteral(": ") + Text;
    };
    for (QWidget* w : Root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(Root)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) note(w, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) note(w, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) note(w, g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                note(w, c->itemText(i));
    }
    return found;
}

// The interface texts of a language for the test's run, the Russian ones
// (none loaded) put back afterwards.
class TLanguageScope {
public:
    explicit TLanguageScope(int Index) {
        for (const TInterfaceTextRead& read : InterfaceTextReads)
            FSaved[read.Variable] = *read.Variable;
        LoadLanguage(Index);
        for (const TInterfaceTextRead& read : InterfaceTextReads)
            *read.Variable =
                GetLangText(QString::fromLatin1(read.Section), QString::fromLatin1(read.Key), *read.Variable);
    }
    ~TLanguageScope() {
        UnloadLanguage();
        for (auto& [variable, text] : FSaved)
            *variable = text;
    }

private:
    std::map<QString*, QString> FSaved;
};

class LayerPagesScreenshot : public editortest::EditorFixture {
protected:
    struct TPage {
        const char* Name;
        TLayerPage Page; // lpCount: the camera page
        TLayer* Layer;
    };
    // One layer of each kind whose page the shots show, on a 4-s slide.
    std::vector<TPage> addLayers(TSlide* Slide) {
        std::vector<TPage> pages;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        pages.push_back({"3dtext", lp3dText, Add3DTextLayer(Slide, QStringLiteral("TEXT"), nullptr)});
        pages.push_back({"snow", lpSnow, AddSnowFromPreview(1, Slide, QString(), nullptr, [] {})});
        pages.push_back(
            {"lightleak", lpLayerSunlight,
             AddSunlightLayer(1, Slide, picture(QStringLiteral("leak.png"), QColor(255, 200, 80)), nullptr)});
        pages.push_back({"camera", lpCount, nullptr});
        return pages;
    }

    // The pages' shots at both sizes under the language Index (Code names the files).
    void shootPages(int Language, const char* Code) {
        TLanguageScope scope(Language);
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
                    e.PageControl->setCurrentWidget(e.PageLayer);
                }
                const QImage shot = wctest::grabWhen(e, [](const QImage& S) { return !S.isNull(); });
                wctest::saveScreenshot(shot, QStringLiteral("slide-editor-page-%1-%2-%3")
                                                 .arg(QLatin1String(p.Name), QLatin1String(Code), tag));
                QWidget* shown = p.Page == lpCount ? e.PageAnimation : e.PageControlLayers->currentWidget();
                // The page's controls lie inside the window.
                for (QWidget* w : shown->findChildren<QWidget*>()) {
                    if (!w->isVisibleTo(&e) || w->width() <= 0) continue;
                    const QRect r(w->mapTo(&e, QPoint(0, 0)), w->size());
                    EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(r))
                        << qPrintable(w->objectName()) << " lies outside the window";
                }
                if (Language == 0) {
                    EXPECT_EQ(cyrillicTexts(shown), QStringList()) << "Cyrillic under English";
                }
                if (p.Page == lpCount) e.ButtonCameraMode->click();
            }
        }
        editor.reset();
    }
};

TEST_F(LayerPagesScreenshot, InEnglish) {
    shootPages(0, "en");
}

TEST_F(LayerPagesScreenshot, InGerman) {
    shootPages(2, "de");
}

} // namespace
