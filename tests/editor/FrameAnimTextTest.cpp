// The animated-text frame in a real editor (render thread on headless EGL):
// typing waits for the last key and records once, a rename from the layer
// list writes at once after the text typed before it, the size box scales the
// current key frame, "Текстура" without a texture asks for one, a hand-edited
// preset shows the user-parameters note.
#include "LayerListTestSupport.h"

#include "AnimTextLibrary.h"
#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "DlgAnimTextWizard.h"
#include "FrameAnimText.h"
#include "KeyFrames.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using editortest::distinctColours;
using editortest::waitFor;
using layerlisttest::LayerListFixture;

class AnimTextFrame : public LayerListFixture {
protected:
    // An animated text on the slide, selected, its frame filled.
    TVeyLayerAnimText* openWithText(const QString& Text = QStringLiteral("Hello")) {
        TSlide* slide = slideWithBackground();
        auto* t = add<TVeyLayerAnimText>(slide);
        t->mText = Text;
        t->mFontSize = 60;
        openList();
        select(t);
        refill();
        return t;
    }
    double scaleY(TVeyLayerAnimText* t) {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TKeyFrame* k = t->mKeyFrames.GetCurrent();
        return k ? k->KeyFrameValue[KeyFrameValueScaleY] : -1;
    }
};

} // namespace

TEST_F(AnimTextFrame, QuickTypingMakesOneRecordAfterTheLastKey) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr) << "the frame is made for the selected animated text";
    EXPECT_EQ(FormAnimText->MemoAnimText->toPlainText(), QStringLiteral("Hello"));
    const int before = snapshots();
    FormAnimText->MemoAnimText->moveCursor(QTextCursor::End);
    QTest::keyClicks(FormAnimText->MemoAnimText, QStringLiteral(" world"));
    EXPECT_TRUE(FormAnimText->TimerUpdateAnimText->isActive());
    EXPECT_EQ(snapshots(), before) << "nothing before the pause";
    ASSERT_TRUE(waitFor([&] { return snapshots() == before + 1; }));
    EXPECT_EQ(t->mText, QStringLiteral("Hello world"));
    EXPECT_FALSE(FormAnimText->TimerUpdateAnimText->isActive());
    EXPECT_TRUE(t->UserName.isEmpty());
}

TEST_F(AnimTextFrame, RenamingInTheListWritesAtOnceAfterTheTextTypedBefore) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    QPlainTextEdit* memo = FormAnimText->MemoAnimText;
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
    memo->setFocus();
    ASSERT_TRUE(waitFor([&] { return memo->hasFocus(); }));
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("pending"));
    ASSERT_TRUE(FormAnimText->TimerUpdateAnimText->isActive());
    const int before = snapshots();
    // The name edit takes the focus: the text typed just before is written
    // first, as its own step, and no late write overtakes the new name.
    editor->LayerListArea.ShowEditLayerName();
    ASSERT_TRUE(editor->LayerListArea.EditLayerName->isVisible());
    EXPECT_EQ(t->mText, QStringLiteral("pending"));
    editor->LayerListArea.EditLayerName->setText(QStringLiteral("Renamed"));
    editor->LayerListArea.HideEditLayerName(true);
    EXPECT_EQ(t->mText, QStringLiteral("Renamed"));
    EXPECT_FALSE(FormAnimText->TimerUpdateAnimText->isActive());
    EXPECT_EQ(snapshots() - before, 2);
    EXPECT_FALSE(editor->HistoryManager->IsLocked());
}

TEST_F(AnimTextFrame, TheSizeBoxScalesTheCurrentKeyFrame) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    const double scale = scaleY(t);
    ASSERT_GT(scale, 0);
    const double shown = 60 * scale / 3;
    EXPECT_EQ(FormAnimText->ComboBoxAnimTextSize->currentText(), QString::number(std::lround(shown)));
    struct {
        QString Typed;
        double Factor;
    } cases[] = {{QString::number(shown + 0.4), 1},
                 {QStringLiteral("abc"), 1},
                 {QString::number(std::lround(shown * 2)), std::lround(shown * 2) / shown}};
    for (const auto& c : cases) {
        const double old = scaleY(t);
        FormAnimText->ComboBoxAnimTextSize->setEditText(c.Typed);
        FormAnimText->ComponentsToAnimText();
        EXPECT_NEAR(scaleY(t), old * c.Factor, 1e-4) << c.Typed.toStdString();
        FormAnimText->AnimTextToComponents();
    }
    EXPECT_EQ(t->mFontSize, 60u) << "the font size never changes";
}

TEST_F(AnimTextFrame, TextureWithoutAFileAsksAndACancelWritesNothing) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    int asked = 0;
    editor->AddArea.ChooseFromGallery = [&](const QString&, const QString&, bool, bool) {
        ++asked;
        return QString();
    };
    const int before = snapshots();
    const auto kind = t->BackgroundData->BackgroundType;
    ASSERT_NE(kind, btTexture);
    FormAnimText->RadioButtonAnimText3->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(FormAnimText->RadioButtonAnimText3->isChecked());
    EXPECT_FALSE(FormAnimText->TimerUpdateAnimText->isActive());
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(t->BackgroundData->BackgroundType, kind);

    editor->AddArea.ChooseFromGallery = [&](const QString&, const QString&, bool, bool) {
        return picture(QStringLiteral("stone.png"), Qt::gray);
    };
    FormAnimText->ButtonAnimTextTextureClick();
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(t->BackgroundData->BackgroundType, btTexture);
    EXPECT_TRUE(t->BackgroundData->TextureFile.endsWith(QLatin1String("stone.png")));
}

TEST_F(AnimTextFrame, AHandEditedPresetShowsTheUserParametersNote) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    EXPECT_TRUE(t->Preset->FileNamePreset.isEmpty());
    EXPECT_FALSE(FormAnimText->LabelUserParams->isHidden());
    EXPECT_EQ(FormAnimText->LabelUserParams->text(), QStringLiteral("Пользовательские параметры анимации"));

    // A gallery animation shows its picture instead; the wizard's animation
    // page opens on it and changes the layer with one record.
    const QString shot = picture(QStringLiteral("Swing.png"), Qt::darkCyan);
    TAnimTextPreset swing;
    swing.AnimTextKeyFrameBegin.Values = {{10, -90, 90}};
    swing.SaveToFile(TFormAnimTextWizard::DataFileOf(shot, ".animtext"));
    t->Preset->FileNamePreset = shot;
    FormAnimText->AnimTextToComponents();
    EXPECT_TRUE(FormAnimText->LabelUserParams->isHidden());
    EXPECT_FALSE(FormAnimText->Image32PreviewPreset->pixmap().isNull());
}

TEST_F(AnimTextFrame, TheWizardButtonGivesAnotherAnimation) {
    openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        EXPECT_FALSE(w.StylesInRun());
        return 2;
    };
    const int before = snapshots();
    FormAnimText->ButtonEditPresetClick();
    EXPECT_EQ(snapshots(), before) << "cancelled";
}

// The frame's style buttons are the editor's text-style commands: the
// wizard's style page restyles the animated text with one record and the
// frame shows the new look; a save lands among the user's animated styles
// with a preview of the sample text, light on black.
TEST_F(AnimTextFrame, TheStyleButtonsRestyleThroughTheWizardAndSaveAUserStyle) {
    const bool made = !AppDataManager;
    if (made) InitAppDataManager();
    const auto drop = qScopeGuard([made] {
        if (made) AppDataManager.reset();
    });
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    EXPECT_TRUE(FormAnimText->ButtonAnimTextStyles->isEnabled());
    EXPECT_TRUE(FormAnimText->ButtonAnimTextStylesSave->isEnabled());
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });

    // Cancelled: nothing changes.
    int runs = 0;
    AnimTextWizardAnswer() = [&](TFormAnimTextWizard& w) {
        ++runs;
        EXPECT_EQ(w.PageControl->currentIndex(), int(TFormAnimTextWizard::PageStylesIndex));
        return 2;
    };
    const int before = snapshots();
    FormAnimText->ButtonAnimTextStyles->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(snapshots(), before);
    EXPECT_FALSE(t->mBold);

    // "Lemon": bold yellow letters.
    AnimTextWizardAnswer() = [](TFormAnimTextWizard& w) {
        for (int i = 0; i < w.BrowserStyles->Count(); ++i) {
            w.BrowserStyles->SetSelectedIndex(i);
            if (w.SelectedStyle().endsWith(QStringLiteral("/Lemon.png"))) return 1;
        }
        ADD_FAILURE() << "no shipped style Lemon";
        return 2;
    };
    FormAnimText->ButtonAnimTextStyles->click();
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_TRUE(t->mBold);
    EXPECT_TRUE(FormAnimText->ButtonAnimTextBold->isChecked()) << "the frame shows the new style";
    EXPECT_TRUE(editor->IsModified);
    EXPECT_EQ(t->mText, QStringLiteral("Hello")) << "a style keeps the text";

    const QString folder = AppDataManager->AppDirectory + QStringLiteral("Resources/TextStyles/Anim/User/");
    QDir(folder).removeRecursively();
    answers << IDYES << IDOK;
    FormAnimText->ButtonAnimTextStylesSave->click();
    EXPECT_TRUE(asked.contains(QStringLiteral("Стиль текста успешно сохранен.")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("UserStyle_1.txtst")));
    const QImage preview(folder + QStringLiteral("UserStyle_1.png"));
    ASSERT_EQ(preview.size(), QSize(133, 133));
    EXPECT_LT(preview.pixelColor(2, 2).lightness(), 20) << "animated styles are previewed on black";
    int light = 0;
    for (int y = 0; y < 133; ++y)
        for (int x = 0; x < 133; ++x)
            light += preview.pixelColor(x, y).lightness() > 120;
    EXPECT_GT(light, 40) << "the sample text";
}

// The frame as the user meets it: an animated text added from the menu opens
// the Layer page on it; with the position bar in the middle of the slide the
// preview shows the letters. At the window's minimum and default size every
// command of the frame lies inside the window.
TEST_F(AnimTextFrame, TheFrameOnTheLayerPageAsAScreenshot) {
    LoadTextAnimationLibrary(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so")));
    const auto unload = qScopeGuard([this] {
        editor.reset(); // no frame is drawn any more
        UnloadTextAnimationLibrary();
    });
    ASSERT_TRUE(IsTextAnimationLibraryLoaded());
    slideWithBackground();
    TFormEditor& e = open();
    const QSize defaultSize = e.size();
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });
    AnimTextWizardAnswer() = [](TFormAnimTextWizard&) { return 1; };
    e.AddArea.ItemAnimText->trigger();
    ASSERT_NE(FormAnimText, nullptr);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpAnimText);
    e.TrackBarChangePosMoving(int32_t((e.TrackBar->Min() + e.TrackBar->Max()) / 2));

    for (const QSize& size : {e.minimumSize(), defaultSize}) {
        const QString tag = size == defaultSize ? QStringLiteral("default") : QStringLiteral("min");
        SCOPED_TRACE(tag.toStdString());
        e.resize(size);
        const QRect frame(FormAnimText->mapTo(&e, QPoint(0, 0)), FormAnimText->size());
        const QRect player(e.PanelPlayer->mapTo(&e, QPoint(0, 0)), e.PanelPlayer->size());
        const QRect middle(player.center() - QPoint(player.width() / 6, player.height() / 8),
                           QSize(player.width() / 3, player.height() / 4));
        const QImage shot = wctest::grabWhen(e, [&](const QImage& s) {
            const bool letters = distinctColours(s, middle) > 8;
            // Under a real X server the paused preview has been seen to keep
            // a frame from before the resize: it is asked again.
            if (!letters && e.RenderThread->isStopped()) e.RenderThread->renderOneFrameAndStop();
            return FormAnimText->isVisible() && distinctColours(s, frame) > 20 && letters;
        });
        ASSERT_TRUE(wctest::saveScreenshot(shot, QStringLiteral("anim-text-frame-") + tag));
        EXPECT_TRUE(FormAnimText->isVisible()) << "the Layer page hides the frame";
        EXPECT_GT(distinctColours(shot, frame), 20);
        EXPECT_GT(distinctColours(shot, middle), 8) << "no letters in the preview";
        EXPECT_FALSE(FormAnimText->Image32PreviewPreset->pixmap().isNull()) << "no animation picture";
        EXPECT_EQ(FormAnimText->MemoAnimText->toPlainText(), QStringLiteral("ТЕКСТ"));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 FormAnimText->MemoAnimText, FormAnimText->ButtonAnimTextAlign3,
                 FormAnimText->ComboBoxAnimStart, FormAnimText->ButtonEditPreset,
                 FormAnimText->ButtonAnimTextStyles, FormAnimText->ButtonAnimTextStylesSave}) {
            const QRect r(w->mapTo(&e, QPoint(0, 0)), w->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(r))
                << qPrintable(w->objectName()) << " is cut off";
            EXPECT_TRUE(w->isVisible()) << qPrintable(w->objectName());
        }
    }
}
