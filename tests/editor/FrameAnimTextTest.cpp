// The animated-text frame in a real editor (render thread on headless EGL):
// typing waits for the last key and records once, a rename from the layer
// list writes at once after the text typed before it, the size box scales the
// current key frame, "Текстура" without a texture asks for one, a hand-edited
// preset shows the user-parameters note; every control driven with the mouse
// and the keys; the time fields in the interface language.
#include "LayerListTestSupport.h"

#include "AnimTextLibrary.h"
#include "AnimTextPreset.h"
#include "BackgroundData.h"
#include "DlgAnimTextWizard.h"
#include "DlgPresetAnimText.h"
#include "FrameAnimText.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "TThumbnailGrid.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <optional>

#include <gtest/gtest.h>

#include <optional>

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
    // The Layer page on the frame, as the user sees it, with the keyboard.
    void showFrame() {
        editor->PageControl->setCurrentWidget(editor->PageLayer);
        editor->PageControlLayers->setCurrentIndex(lpAnimText);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
        ASSERT_TRUE(waitFor([] { return FormAnimText->isVisible(); }));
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
    ASSERT_NO_FATAL_FAILURE(showFrame());
    const int before = snapshots();
    const auto kind = t->BackgroundData->BackgroundType;
    ASSERT_NE(kind, btTexture);
    QRadioButton* texture = FormAnimText->RadioButtonAnimText3;
    QTest::mouseClick(texture, Qt::LeftButton, {}, QPoint(6, texture->height() / 2));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(FormAnimText->RadioButtonAnimText3->isChecked());
    EXPECT_FALSE(FormAnimText->TimerUpdateAnimText->isActive());
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(t->BackgroundData->BackgroundType, kind);

    editor->AddArea.ChooseFromGallery = [&](const QString&, const QString&, bool, bool) {
        return picture(QStringLiteral("stone.png"), Qt::gray);
    };
    QTest::mouseClick(FormAnimText->ButtonAnimTextTexture, Qt::LeftButton);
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

// "Выбрать анимацию для текста" clicked: the wizard's animation page;
// cancelled it changes nothing, an animation chosen there is the layer's
// with one record and the frame shows its picture.
TEST_F(AnimTextFrame, TheWizardButtonGivesAnotherAnimation) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });
    int runs = 0;
    AnimTextWizardAnswer() = [&](TFormAnimTextWizard& w) {
        ++runs;
        EXPECT_FALSE(w.StylesInRun());
        return 2;
    };
    ASSERT_NO_FATAL_FAILURE(showFrame());
    const int before = snapshots();
    QTest::mouseClick(FormAnimText->ButtonEditPreset, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(snapshots(), before) << "cancelled";
    EXPECT_TRUE(t->Preset->FileNamePreset.isEmpty());

    QString chosen;
    AnimTextWizardAnswer() = [&](TFormAnimTextWizard& w) {
        if (w.BrowserAnimations->Count() == 0) return 2;
        w.BrowserAnimations->SetSelectedIndex(w.BrowserAnimations->Count() - 1);
        chosen = w.SelectedAnimation();
        return 1;
    };
    QTest::mouseClick(FormAnimText->ButtonEditPreset, Qt::LeftButton);
    ASSERT_FALSE(chosen.isEmpty()) << "no shipped animation";
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(t->Preset->FileNamePreset, chosen);
    EXPECT_TRUE(FormAnimText->LabelUserParams->isHidden()) << "the animation's picture, not the note";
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
    ASSERT_NO_FATAL_FAILURE(showFrame());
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
    QTest::mouseClick(FormAnimText->ButtonAnimTextStyles, Qt::LeftButton);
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
    QTest::mouseClick(FormAnimText->ButtonAnimTextStyles, Qt::LeftButton);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_TRUE(t->mBold);
    EXPECT_TRUE(FormAnimText->ButtonAnimTextBold->isChecked()) << "the frame shows the new style";
    EXPECT_TRUE(editor->IsModified);
    EXPECT_EQ(t->mText, QStringLiteral("Hello")) << "a style keeps the text";

    const QString folder = AppDataManager->AppDirectory + QStringLiteral("Resources/TextStyles/Anim/User/");
    QDir(folder).removeRecursively();
    answers << IDYES << IDOK;
    QTest::mouseClick(FormAnimText->ButtonAnimTextStylesSave, Qt::LeftButton);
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

// The frame's controls as a user works them: bold, italic and an alignment
// clicked; a font chosen by the keyboard; "Задать время" chosen by the keyboard shows its field, and a
// time typed there is kept when left at once with Tab; a size typed and left
// scales the key frame; a press on a swatch takes the colour dialog's
// answer; the gradient radio button clicked shows its colours; a texture's
// size turned with small wheel steps; the zoom buttons scale the key frame.
TEST_F(AnimTextFrame, ButtonsListsAndFieldsDrivenByTheMouseAndTheKeys) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    TFormAnimText& f = *FormAnimText;
    ASSERT_NO_FATAL_FAILURE(showFrame());
    const auto focus = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        return waitFor([w] { return w->hasFocus(); });
    };
    const int before = snapshots();
    for (QPushButton* b : {f.ButtonAnimTextBold, f.ButtonAnimTextItalic, f.ButtonAnimTextAlign3})
        QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return t->mBold && t->mItalic && t->mAllign == 2; }));
    EXPECT_GT(snapshots(), before);
    EXPECT_TRUE(f.ButtonAnimTextAlign3->isChecked());
    EXPECT_FALSE(f.ButtonAnimTextAlign2->isChecked()) << "one alignment at a time";

    // Another font by the keyboard, left with Tab.
    ASSERT_TRUE(focus(f.FontsBoxAnimText));
    QTest::keyClick(f.FontsBoxAnimText, Qt::Key_Down);
    const QString font = f.FontsBoxAnimText->currentText();
    QTest::keyClick(f.FontsBoxAnimText, Qt::Key_Tab);
    EXPECT_EQ(t->mFont, font);

    // The start: "Задать время" (the last item) by the keyboard, 2.5 s typed.
    ASSERT_TRUE(f.EditAnimStart->isHidden());
    ASSERT_TRUE(focus(f.ComboBoxAnimStart));
    QTest::keyClick(f.ComboBoxAnimStart, Qt::Key_End);
    EXPECT_EQ(f.ComboBoxAnimStart->currentIndex(), 2);
    ASSERT_FALSE(f.EditAnimStart->isHidden());
    QLineEdit* start = f.EditAnimStart->Edit();
    ASSERT_TRUE(focus(start));
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(start, QStringLiteral("2") + TsBaseSpinEdit::DecimalSeparator() + QStringLiteral("5"));
    ASSERT_TRUE(f.TimerUpdateAnimText->isActive());
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_EQ(t->mStartTimeMode, 2) << "written as the field is left";
    EXPECT_FLOAT_EQ(t->mStartTime, 2.5f);

    // The size box: twice the shown size typed and left.
    const double scale = scaleY(t);
    const double shown = 60 * scale / 3;
    QLineEdit* size = f.ComboBoxAnimTextSize->lineEdit();
    ASSERT_TRUE(focus(size));
    QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
    const long doubled = std::lround(shown * 2);
    QTest::keyClicks(size, QString::number(doubled));
    QTest::keyClick(size, Qt::Key_Tab);
    EXPECT_NEAR(scaleY(t), scale * double(doubled) / shown, 1e-4);

    // The colour swatch pressed: the colour dialog's red, written at once.
    QColor offered;
    editor->KeyFrameArea.ChooseColor = [&](QColor& Colour) {
        offered = Colour;
        Colour = QColor(Qt::red);
        return true;
    };
    const int beforeColour = snapshots();
    QTest::mousePress(f.ShapeAnimTextSolid, Qt::LeftButton);
    QTest::mouseRelease(f.ShapeAnimTextSolid, Qt::LeftButton);
    EXPECT_TRUE(offered.isValid()) << "the dialog opened on the swatch's colour";
    EXPECT_EQ(t->BackgroundData->SingleColor, TColor(0x0000FF));
    EXPECT_EQ(snapshots(), beforeColour + 1);

    // The gradient: its colours and list show; the kind by the keyboard.
    QTest::mouseClick(f.RadioButtonAnimText2, Qt::LeftButton, {},
                      QPoint(6, f.RadioButtonAnimText2->height() / 2));
    EXPECT_TRUE(f.RadioButtonAnimText2->isChecked());
    EXPECT_FALSE(f.RadioButtonAnimText1->isChecked());
    EXPECT_FALSE(f.ShapeAnimTextGradient1->isHidden());
    EXPECT_TRUE(f.ShapeAnimTextSolid->isHidden());
    const int kind = f.ComboBoxAnimTextGradient->currentIndex();
    ASSERT_TRUE(focus(f.ComboBoxAnimTextGradient));
    QTest::keyClick(f.ComboBoxAnimTextGradient, Qt::Key_Down);
    QTest::keyClick(f.ComboBoxAnimTextGradient, Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return !f.TimerUpdateAnimText->isActive(); }));
    EXPECT_EQ(t->BackgroundData->BackgroundType, btGradient);
    EXPECT_EQ(t->BackgroundData->GradientType, kind + 1);

    // A texture chosen, its size turned with small wheel steps: the steps
    // of one notch add up to a change, written after the pause.
    editor->AddArea.ChooseFromGallery = [&](const QString&, const QString&, bool, bool) {
        return picture(QStringLiteral("stone.png"), Qt::gray);
    };
    // On its circle: the row is wider than the caption.
    QTest::mouseClick(f.RadioButtonAnimText3, Qt::LeftButton, {},
                      QPoint(6, f.RadioButtonAnimText3->height() / 2));
    ASSERT_EQ(t->BackgroundData->BackgroundType, btTexture);
    QSlider* textureSize = f.TrackBarAnimTextTextureSize;
    ASSERT_FALSE(textureSize->isHidden());
    const int sizeBefore = textureSize->value();
    const QPoint middle = textureSize->rect().center();
    for (int i = 0; i < 8; ++i) {
        QWheelEvent wheel(middle, textureSize->mapToGlobal(middle), QPoint(), QPoint(0, -15), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(textureSize, &wheel);
    }
    EXPECT_NE(textureSize->value(), sizeBefore);
    ASSERT_TRUE(waitFor([&] { return !f.TimerUpdateAnimText->isActive(); }));
    EXPECT_EQ(t->BackgroundData->TextureSize, textureSize->value());

    // The zoom buttons scale the current key frame, and the size box follows.
    const double beforeZoom = scaleY(t);
    QTest::mouseClick(f.ButtonAnimTextZoom1, Qt::LeftButton);
    EXPECT_NEAR(scaleY(t), beforeZoom * 1.08, 1e-6);
    EXPECT_TRUE(waitFor([&] {
        return f.ComboBoxAnimTextSize->currentText() == QString::number(std::lround(60 * scaleY(t) / 3));
    }));
    QTest::mouseClick(f.ButtonAnimTextZoom2, Qt::LeftButton);
    EXPECT_LT(scaleY(t), beforeZoom * 1.08);
}

// The time fields in the interface language: "Задать время" chosen shows
// the start and the duration with the language's unit, no Russian under
// English; screenshots of the frame so, at the editor's minimum and default
// size, in English, German and French.
TEST_F(AnimTextFrame, TheTimeFieldsInTheInterfaceLanguage) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    struct Case {
        int Language;
        const char* Code;
        const char* Unit; // the language file's unit, after one blank
    };
    for (const auto& [language, code, unit] :
         {Case{0, "en", " sec."}, Case{2, "de", " s"}, Case{1, "fr", " s"}, Case{-1, "ru", " сек."}}) {
        SCOPED_TRACE(code);
        std::optional<wctest::LanguageScope> scope; // none: the built-in Russian
        if (language >= 0) scope.emplace(language);
        openWithText();
        ASSERT_NE(FormAnimText, nullptr);
        TFormAnimText& f = *FormAnimText;
        ASSERT_NO_FATAL_FAILURE(showFrame());
        f.ComboBoxAnimStart->setCurrentIndex(2);
        f.ComboBoxAnimDuration->setCurrentIndex(2);
        for (TsQzDecimalSpinEdit* e : {f.EditAnimStart, f.EditAnimDuration}) {
            EXPECT_FALSE(e->isHidden());
            EXPECT_TRUE(e->Text().endsWith(QString::fromUtf8(unit))) << qPrintable(e->Text());
            EXPECT_FALSE(e->Text().contains(QStringLiteral("  "))) << qPrintable(e->Text());
            if (language == 0) {
                EXPECT_FALSE(e->Text().contains(cyrillic)) << qPrintable(e->Text());
            }
        }
        TFormEditor& e = *editor;
        const QSize defaultSize = e.size();
        for (const QSize& size : {e.minimumSize(), defaultSize}) {
            ASSERT_TRUE(editortest::resizedAndPainted(e, size));
            const QRect frame(f.mapTo(&e, QPoint(0, 0)), f.size());
            const QImage shot = wctest::grabWhen(e, [&](const QImage& S) {
                return S.size() == e.size() && f.EditAnimDuration->isVisible() &&
                       distinctColours(S, frame) > 20;
            });
            const QRect field(f.EditAnimDuration->mapTo(&e, QPoint(0, 0)), f.EditAnimDuration->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), e.size()).contains(field)) << "the duration field is cut off";
            ASSERT_TRUE(wctest::saveScreenshot(
                shot, QStringLiteral("anim-text-frame-times-%1-%2")
                          .arg(QLatin1String(code),
                               size == defaultSize ? QStringLiteral("default") : QStringLiteral("min"))));
        }
    }
}

// The animation's picture as a user meets it: the pointer on it plays the
// preview, off it the preview goes; a click on it opens the wizard's
// animation page; "Параметры анимации" clicked opens the preset editor, and
// its Apply leaves a hand-edited animation the frame then shows.
TEST_F(AnimTextFrame, ThePreviewAndThePresetEditorByTheMouse) {
    TVeyLayerAnimText* t = openWithText();
    ASSERT_NE(FormAnimText, nullptr);
    TFormAnimText& f = *FormAnimText;
    const QString shot = picture(QStringLiteral("Swing.png"), Qt::darkCyan, {200, 150});
    TAnimTextPreset swing;
    swing.AnimTextKeyFrameBegin.Values = {{10, -90, 90}};
    swing.SaveToFile(TFormAnimTextWizard::DataFileOf(shot, ".animtext"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=80x60:r=10:d=1"), QStringLiteral("-f"),
                                        QStringLiteral("gif")},
                                       TFormAnimTextWizard::DataFileOf(shot, ".preview")));
    t->Preset->Assign(&swing);
    t->Preset->FileNamePreset = shot;
    f.AnimTextToComponents();
    ASSERT_TRUE(f.LabelUserParams->isHidden());
    ASSERT_NO_FATAL_FAILURE(showFrame());

    QTest::mouseMove(f.Image32PreviewPreset, QPoint(100, 75));
    EXPECT_TRUE(waitFor([&] { return f.PanelPreviewPreset->isVisible(); })) << "the pointer on the picture";
    EXPECT_TRUE(f.TimerLoopGIF->isActive());
    QTest::mouseMove(f.MemoAnimText, QPoint(5, 5));
    EXPECT_TRUE(waitFor([&] { return !f.PanelPreviewPreset->isVisible(); })) << "the pointer gone";
    EXPECT_FALSE(f.TimerLoopGIF->isActive());

    const auto forget = qScopeGuard([] { AnimTextWizardAnswer() = nullptr; });
    int runs = 0;
    AnimTextWizardAnswer() = [&](TFormAnimTextWizard& w) {
        ++runs;
        EXPECT_FALSE(w.StylesInRun());
        return 2;
    };
    QTest::mouseClick(f.Image32PreviewPreset, Qt::LeftButton, {}, QPoint(100, 75));
    EXPECT_EQ(runs, 1) << "a click on the picture opens the animation page";
    EXPECT_EQ(t->Preset->FileNamePreset, shot) << "cancelled";

    const int before = snapshots();
    wctest::whenModalShown([](QWidget* w) {
        auto* editorDialog = qobject_cast<TFormPresetAnimText*>(w);
        if (!editorDialog) return false;
        EXPECT_EQ(editorDialog->ListBoxAnim1->count(), 2) << "the layer's entry and the add row";
        QTest::mouseClick(editorDialog->ButtonApply, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(f.LabelEditPreset, Qt::LeftButton);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_TRUE(t->Preset->FileNamePreset.isEmpty());
    EXPECT_FALSE(f.LabelUserParams->isHidden()) << "a hand-edited animation";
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
