// The slide editor's text items with its render thread on headless EGL: each
// adds its layer with one undo record (the styles gallery switched off), a
// second 3-D text shows the overlap note unless it was turned off, and the
// preview draws the new text.
#include "EditorTestSupport.h"

#include "ActionsHistorySlide.h"
#include "AnimTextLibrary.h"
#include "DlgAnimTextWizard.h"
#include "DlgGalleryText.h"
#include "FontsBox.h"
#include "ImageButton.h"
#include "LayerSelected.h"
#include "Registry.h"
#include "RenderThread.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "SharedValues.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TextStyle.h"
#include "VectorFonts.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"

#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

class AddText : public EditorFixture {
protected:
    // The letters of animated text come from the program's text animator.
    static void SetUpTestSuite() {
        LoadVectorFonts();
        LoadTextAnimationLibrary(
            QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    }
    static void TearDownTestSuite() { UnloadTextAnimationLibrary(); }
    void TearDown() override {
        TRegistry registry;
        if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(QLatin1String(kHideTextStylesValue));
        EditorFixture::TearDown();
    }
    // The selection frame in the preview's pixels.
    static QRect frameBox() {
        const std::vector<TGizmoBox> boxes = SlideContainer->GetLayerSelected()->Boxes();
        return boxes.empty() ? QRect()
                             : QRect(QPoint(int(boxes[0].minX), int(boxes[0].minY)),
                                     QPoint(int(boxes[0].maxX), int(boxes[0].maxY)));
    }
    int layers(TSlide* Slide) const { return int(Slide->Layers().size()); }
    int records() const { return editor->HistoryManager->Count(); }
    // The number of colours in the middle of the preview's scene area.
    int sceneColours() {
        const QImage frame = editor->PanelPlayer->Frame();
        const TRenderThread& t = *editor->RenderThread;
        const QRect area(t.mX + t.mWidth / 4, frame.height() - t.mY - t.mHeight * 3 / 4, t.mWidth / 2,
                         t.mHeight / 2);
        return editortest::distinctColours(frame, area);
    }
};

TEST_F(AddText, EachItemAddsItsLayerWithOneRecordAndThePreviewDrawsIt) {
    WriteSharedBool(QLatin1String(kHideTextStylesValue), true);
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), false);
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    for (QAction* a : {e.AddArea.ItemAddText, e.AddArea.ItemAdd3DText, e.AddArea.ItemAddParticlesText,
                       e.AddArea.ItemAddText2})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    const int emptyColours = sceneColours(); // open() waited for the first frame

    struct TStep {
        QAction* Item;
        const char* Kind;
    };
    const TStep steps[] = {{e.AddArea.ItemAddText, "text"},
                           {e.AddArea.ItemAdd3DText, "3-D text"},
                           {e.AddArea.ItemAddParticlesText, "glowing text"},
                           {e.AddArea.ItemAddText2, "text from the form's menu"}};
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Kind);
        const int before = layers(slide), recordsBefore = records();
        s.Item->trigger();
        EXPECT_EQ(layers(slide), before + 1);
        EXPECT_EQ(records(), recordsBefore + 1);
    }
    EXPECT_TRUE(dynamic_cast<TVeyLayerText*>(slide->Layers()[1]));
    EXPECT_TRUE(dynamic_cast<TVeyLayer3DText*>(slide->Layers()[2]));
    EXPECT_TRUE(dynamic_cast<TVeyLayerParticles*>(slide->Layers()[3]));
    EXPECT_TRUE(e.IsModified);
    EXPECT_TRUE(waitFor([&] { return sceneColours() > emptyColours + 2; }))
        << "the texts are drawn over the empty slide (" << emptyColours << " colours before)";

    // A second 3-D text: the note first; ticked, never again.
    bool noted = false;
    wctest::whenModalShown([&](QWidget* w) {
        if (w->objectName() != QLatin1String("FormAfter3dText")) return false;
        noted = true;
        w->findChild<QCheckBox*>()->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("ButtonEdit"))->click();
        return true;
    });
    e.AddArea.ItemAdd3DText->trigger();
    EXPECT_TRUE(noted);
    const int before = layers(slide);
    e.AddArea.ItemAdd3DText->trigger(); // no note: a modal left open would block here
    EXPECT_EQ(layers(slide), before + 1);
}

// A new 3-D text stands in the middle of the slide, as every other new
// layer does: from the plain item (styles off) and from the first style.
TEST_F(AddText, ANew3DTextStandsInTheMiddleOfTheSlide) {
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), true);
    slideWithBackground(3.0);
    TFormEditor& e = open();
    const auto forget = qScopeGuard([] { GalleryTextAnswer() = nullptr; });
    GalleryTextAnswer() = [&](TFormGalleryText& G) {
        G.View->SetSelectedIndex(0);
        G.ButtonOkClick();
        return G.result();
    };
    for (const bool styles : {false, true}) {
        SCOPED_TRACE(styles ? "from a style" : "plain");
        TRegistry registry;
        if (!styles)
            WriteSharedBool(QLatin1String(kHideTextStylesValue), true);
        else if (OpenSharedSettingsKey(&registry))
            registry.DeleteValue(QLatin1String(kHideTextStylesValue));
        e.AddArea.ItemAdd3DText->trigger();
        ASSERT_NE(dynamic_cast<TVeyLayer3DText*>(SlideContainer->getCurrentSlide()->GetCurrentLayer()),
                  nullptr);
        QRect box;
        ASSERT_TRUE(waitFor([&] {
            box = frameBox();
            return box.width() > 20 && box.height() > 10;
        }));
        const TRenderThread& t = *e.RenderThread;
        const QImage frame = e.PanelPlayer->Frame();
        const QPoint middle(t.mX + t.mWidth / 2, frame.height() - t.mY - t.mHeight / 2);
        EXPECT_LT(std::abs(box.center().x() - middle.x()), t.mWidth / 10)
            << "frame " << box.left() << ".." << box.right() << ", slide middle " << middle.x();
        EXPECT_LT(std::abs(box.center().y() - middle.y()), t.mHeight / 10)
            << "frame " << box.top() << ".." << box.bottom() << ", slide middle " << middle.y();
    }
}

TEST_F(AddText, AnimatedTextComesFromTheWizardWithOneRecordAndIsDrawn) {
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const int emptyColours = sceneColours();
    EXPECT_TRUE(e.AddArea.ItemAnimText->isVisible());
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });

    // Cancelled: nothing added, nothing recorded.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard&) { return 2; };
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemAnimText->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);

    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        EXPECT_TRUE(w.StylesInRun());
        return 1;
    };
    e.AddArea.ItemAnimText->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    auto* text = dynamic_cast<TVeyLayerAnimText*>(slide->GetCurrentLayer());
    ASSERT_TRUE(text) << "the new animated text is selected";
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpAnimText);
    EXPECT_TRUE(e.IsModified);
    EXPECT_EQ(text->mText, QStringLiteral("ТЕКСТ"));
    // The letters fade in from the slide's start: with the position bar in
    // the middle of the slide the paused preview draws them.
    e.TrackBarChangePosMoving(int32_t((e.TrackBar->Min() + e.TrackBar->Max()) / 2));
    EXPECT_TRUE(waitFor([&] { return sceneColours() > emptyColours + 2; }))
        << "the animated text is not drawn over the empty slide (" << emptyColours << " colours before)";
}

// An animated text's selection frame (drawn at its key frame, where the
// letters have not come in yet) lies around the letters once they are in, in
// the middle of the slide and after the align menu has put it at the top.
TEST_F(AddText, AnimatedTextsLettersComeInInsideItsSelectionFrame) {
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    TSlide* slide = slideWithBackground(4.0);
    TFormEditor& e = open();
    const QImage empty = e.PanelPlayer->Frame();
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });
    AnimTextWizardAnswer() = [](TFormAnimTextWizard&) { return 1; };
    e.AddArea.ItemAnimText->trigger();
    ASSERT_TRUE(dynamic_cast<TVeyLayerAnimText*>(slide->GetCurrentLayer()));

    // The bounds of what differs from the empty slide within the scene; none
    // while the selection frame (pure green) is still drawn over it.
    const auto lettersBox = [&](const QImage& Now) {
        const TRenderThread& t = *e.RenderThread;
        const QRect scene(t.mX, Now.height() - t.mY - t.mHeight, t.mWidth, t.mHeight);
        QRect box;
        for (int y = scene.top(); y <= scene.bottom(); ++y)
            for (int x = scene.left(); x <= scene.right(); ++x) {
                if (!Now.valid(x, y) || !empty.valid(x, y)) continue;
                const QColor c = Now.pixelColor(x, y);
                if (c.green() > 200 && c.red() < 80 && c.blue() < 80) return QRect();
                if (colourDistance(c, empty.pixelColor(x, y)) > 60) box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    struct TPlace {
        const char* Where;
        const char* Align; // the align menu's item, none for where the text is added
    };
    for (const TPlace& p : {TPlace{"middle", nullptr}, TPlace{"top", "ItemAlignTop"}}) {
        SCOPED_TRACE(p.Where);
        // Back at the key frame, where the frame is drawn and the align
        // commands act.
        e.TrackBarChangePosMoving(e.TrackBar->Min());
        ASSERT_TRUE(waitFor([] { return SlideContainer->GetLayerSelected()->IsValid(); }));
        const QRect before = frameBox();
        if (p.Align) {
            QAction* align = e.findChild<QAction*>(QLatin1String(p.Align));
            ASSERT_NE(align, nullptr);
            align->trigger();
        }
        QRect frame;
        ASSERT_TRUE(waitFor([&] {
            frame = frameBox();
            return frame.width() > 30 && frame.height() > 10 && (!p.Align || frame.top() < before.top() - 20);
        })) << "the frame is "
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Three quarters into the slide the letters have come in.
        e.TrackBarChangePosMoving(
            int32_t(e.TrackBar->Min() + (e.TrackBar->Max() - e.TrackBar->Min()) * 3 / 4));
        QRect letters;
        QImage shot;
        EXPECT_TRUE(waitFor([&] {
            shot = e.PanelPlayer->Frame();
            letters = lettersBox(shot);
            return letters.width() > frame.width() / 2 && frame.adjusted(-4, -4, 4, 4).contains(letters);
        })) << "the frame is "
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << ", the letters " << letters.x() << "," << letters.y() << " " << letters.width() << "x"
            << letters.height();
        wctest::saveScreenshot(shot,
                               QStringLiteral("slide-editor-animated-text-%1").arg(QLatin1String(p.Where)));
    }
}

// A 3-D text from a shipped style, whose font is a system name ("Arial"): the
// layer takes the shipped vector font standing in for it and the font box
// shows that font; the selection frame surrounds the letters, and the letters
// are drawn inside it while paused, after a seek and while playing.
TEST_F(AddText, A3DTextFromAStyleIsDrawnInsideItsSelectionFrame) {
    TRegistry registry;
    if (OpenSharedSettingsKey(&registry)) registry.DeleteValue(QLatin1String(kHideTextStylesValue));
    WriteSharedBool(QStringLiteral("NoShow3DTextWarning"), true);
    TSlide* slide = slideWithBackground(3.0);
    TFormEditor& e = open();
    const auto forget = qScopeGuard([] { GalleryTextAnswer() = nullptr; });
    QString styleFont;
    GalleryTextAnswer() = [&](TFormGalleryText& G) {
        EXPECT_EQ(G.Tab(), TFormGalleryText::Tab3DText);
        G.View->SetSelectedIndex(0);
        G.ButtonOkClick();
        TTextStyle style;
        style.LoadFromFile(G.SelectPreset);
        styleFont = style.FontName;
        return G.result();
    };
    const QImage before = e.PanelPlayer->Frame();
    e.AddArea.ItemAdd3DText->trigger();
    auto* text = dynamic_cast<TVeyLayer3DText*>(slide->GetCurrentLayer());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(styleFont, QStringLiteral("Arial"));
    QStringList fonts;
    VectorFonts.GetFontNames(&fonts);
    EXPECT_TRUE(fonts.contains(text->fFont)) << qPrintable(text->fFont);
    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lp3dText; }));
    EXPECT_EQ(e.PagesArea.FontsBox3dText->currentText(), text->fFont);

    // The share of the frame's pixels that differ from the empty slide's.
    const auto drawnInside = [&](const QRect& Box) {
        const QImage now = e.PanelPlayer->Frame();
        if (now.size() != before.size() || Box.width() < 8 || Box.height() < 8) return 0.0;
        int changed = 0, all = 0;
        for (int y = Box.top() + 2; y < Box.bottom() - 1; y += 2)
            for (int x = Box.left() + 2; x < Box.right() - 1; x += 2, ++all)
                changed +=
                    now.valid(x, y) && colourDistance(now.pixelColor(x, y), before.pixelColor(x, y)) > 60;
        return all ? double(changed) / all : 0.0;
    };
    QRect box;
    ASSERT_TRUE(waitFor([&] {
        box = frameBox();
        return box.width() > 40 && box.height() > 15;
    })) << "the selection frame is "
        << box.width() << " x " << box.height();
    EXPECT_TRUE(waitFor([&] { return drawnInside(frameBox()) > 0.1; }))
        << "paused: nothing drawn in the frame";

    e.TrackBarChangePosMoving(int32_t((e.TrackBar->Min() + e.TrackBar->Max()) / 2));
    EXPECT_TRUE(waitFor([&] { return drawnInside(frameBox()) > 0.1; })) << "after a seek";

    QTest::mouseClick(e.ButtonPlay, Qt::LeftButton);
    ASSERT_TRUE(e.IsPlaying());
    EXPECT_EQ(e.ButtonPlay->Text(), QStringLiteral("\u275A\u275A")) << "playing, the button offers the pause";
    const int64_t frames = e.FramesToPanel();
    // Playing clears the selection: the letters stay where the frame was.
    EXPECT_TRUE(waitFor([&] { return e.FramesToPanel() > frames + 2 && drawnInside(box) > 0.1; }))
        << "while playing";
    e.ButtonPlay->OnClick();
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.ButtonPlay->Text(), QStringLiteral("\u25B6"));
}

} // namespace
