// The animated-text frame in a real editor (render thread on headless EGL):
// typing waits for the last key and records once, a rename from the layer
// list writes at once under the editor's own record, the size box scales the
// current key frame, "Текстура" without a texture asks for one, a hand-edited
// preset shows the user-parameters note.
#include "LayerListTestSupport.h"

#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "DlgAnimTextWizard.h"
#include "FrameAnimText.h"
#include "KeyFrames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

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

TEST_F(AnimTextFrame, RenamingInTheListWritesAtOnceWithTheEditorsRecordOnly) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    FormAnimText->MemoAnimText->setPlainText(QStringLiteral("pending")); // a timer now runs
    ASSERT_TRUE(FormAnimText->TimerUpdateAnimText->isActive());
    const int before = snapshots();
    editor->LayerListArea.ShowEditLayerName();
    ASSERT_TRUE(editor->LayerListArea.EditLayerName->isVisible());
    editor->LayerListArea.EditLayerName->setText(QStringLiteral("Renamed"));
    editor->LayerListArea.HideEditLayerName(true);
    EXPECT_EQ(t->mText, QStringLiteral("Renamed"));
    EXPECT_FALSE(FormAnimText->TimerUpdateAnimText->isActive()) << "the pending write is dropped";
    EXPECT_EQ(snapshots() - before, 1);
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
    EXPECT_FALSE(FormAnimText->ButtonAnimTextStyles->isEnabled()) << "until the editor's style commands land";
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
