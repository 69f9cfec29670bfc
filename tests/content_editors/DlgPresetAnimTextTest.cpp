// The animated-text preset editor: rows and add buttons per key frame, the
// choices the add dialog offers and the values it gives, the clicks on a
// row's icons, Apply and Cancel on a real layer, the overlap the list does
// not hold; as real windows, screenshots of both dialogs.
#include "DlgPresetAnimText.h"

#include "LanguageScope.h"
#include "ScreenGrab.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList comboItems(const QComboBox* Combo) {
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i);
    return items;
}

QStringList names(std::initializer_list<int> Indices) {
    QStringList out;
    for (int i : Indices)
        out << GetAnimTextParamName(i);
    return out;
}

// Presses a button of the next modal window: the add dialog's or the question's.
void answerNextModal(const char* Button, const std::function<void(QWidget*)>& Before = {}) {
    wctest::whenModalShown([=](QWidget* window) {
        auto* b = window->findChild<QPushButton*>(QLatin1String(Button));
        if (!b) return false;
        if (Before) Before(window);
        b->click();
        return true;
    });
}

class PresetAnimText : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
};

} // namespace

TEST_F(PresetAnimText, NamesAreFoundByTheirTextOnly) {
    InitAnimTextParamNames();
    EXPECT_EQ(GetAnimTextParamName(1), QStringLiteral("Переместить за пределы экрана влево"));
    EXPECT_EQ(GetAnimTextParamName(15), QStringLiteral("Случайный масштаб"));
    EXPECT_TRUE(GetAnimTextParamName(0).isEmpty());
    EXPECT_TRUE(GetAnimTextParamName(16).isEmpty());
    EXPECT_EQ(FindAnimTextParamIndex(QStringLiteral("Случайная позиция по Y")), 6);
    EXPECT_EQ(FindAnimTextParamIndex(QStringLiteral("случайная позиция по y")), -1);
    EXPECT_EQ(FindAnimTextParamIndex(QString()), -1);
}

TEST_F(PresetAnimText, RowsAndAddButtonsFollowTheKeyFrames) {
    TFormPresetAnimText form;
    // Both key frames empty: the large buttons, no rows.
    EXPECT_EQ(form.ListBoxAnim1->count(), 0);
    EXPECT_EQ(form.ListBoxAnim2->count(), 0);
    EXPECT_FALSE(form.ButtonAddAnim1->isHidden());
    EXPECT_FALSE(form.ButtonAddAnim2->isHidden());
    EXPECT_EQ(form.PageControl->currentIndex(), 0);

    // One X move, one Y move and 7..15 fill a key frame: 11 entries, no add row;
    // ten keep the add row.
    std::vector<TAnimTextMinMax> full = {{2, 100000, 100000}, {6, -10, 10}};
    for (int i = 7; i <= 15; ++i)
        full.push_back({i, 1, 2});
    struct {
        size_t Entries;
        int Rows;
    } cases[] = {{1, 2}, {10, 11}, {11, 11}};
    for (const auto& c : cases) {
        form.Preset->AnimTextKeyFrameEnd.Values.assign(full.begin(), full.begin() + long(c.Entries));
        form.PresetToComponents();
        EXPECT_EQ(form.ListBoxAnim2->count(), c.Rows) << c.Entries << " entries";
        EXPECT_EQ(TFormPresetAnimText::EntryOfRow(form.ListBoxAnim2, c.Rows - 1), c.Entries == 11 ? 10 : -1);
        EXPECT_TRUE(form.ButtonAddAnim2->isHidden());
        EXPECT_FALSE(form.ButtonAddAnim1->isHidden()) << "the appearance is still empty";
    }
    TFormAnimTextAddAnim add;
    EXPECT_FALSE(add.SetAnimTextKeyFrame(form.Preset->AnimTextKeyFrameEnd)) << "nothing left to add";
}

TEST_F(PresetAnimText, AddDialogOffersOneMovePerAxisAndOrdersTheRange) {
    TFormAnimTextAddAnim add;
    TAnimTextKeyFrame frame;
    ASSERT_TRUE(add.SetAnimTextKeyFrame(frame));
    EXPECT_EQ(comboItems(add.ComboBoxIdx), names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(add.EditMinValue->isHidden()) << "an off-screen move has no values";

    // A random X position rules out both X off-screen moves.
    frame.Values = {{5, -20, 20}, {8, 0, 90}};
    ASSERT_TRUE(add.SetAnimTextKeyFrame(frame));
    EXPECT_EQ(comboItems(add.ComboBoxIdx), names({3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15}));

    // Per kind: the unit, the default and the order of the stored range;
    // angles and positions may be negative and are not bounded.
    struct {
        int Idx;
        int Min, Max;
        QString Default;
        int StoredMin, StoredMax;
    } cases[] = {
        {15, 50, 20, QStringLiteral("100%"), 20, 50}, {9, -30, -400, QStringLiteral("0°"), -400, -30},
        {7, -250, 0, QStringLiteral("0%"), -250, 0},  {12, 300, 10, QStringLiteral("255"), 10, 255},
        {14, 40, 90, QStringLiteral("100%"), 40, 90},
    };
    frame.Values.clear();
    for (const auto& c : cases) {
        add.SetAnimTextKeyFrame(frame);
        add.ComboBoxIdx->setCurrentText(GetAnimTextParamName(c.Idx));
        EXPECT_EQ(add.EditMinValue->Text(), c.Default) << c.Idx;
        EXPECT_FALSE(add.EditMinValue->isHidden());
        add.EditMinValue->SetValue(c.Min);
        add.EditMaxValue->SetValue(c.Max);
        const TAnimTextMinMax v = add.GetAnimValue();
        EXPECT_EQ(v, (TAnimTextMinMax{c.Idx, c.StoredMin, c.StoredMax})) << c.Idx;
    }

    // Typing: digits and one minus sign.
    EXPECT_TRUE(add.EditMinValue->AcceptsChar(QLatin1Char('7')));
    EXPECT_FALSE(add.EditMinValue->AcceptsChar(QLatin1Char('x')));
    EXPECT_FALSE(add.EditMinValue->AcceptsChar(QLatin1Char('.')));
    add.EditMinValue->SetText(QStringLiteral("-5"));
    EXPECT_FALSE(add.EditMinValue->AcceptsChar(QLatin1Char('-')));
}

TEST_F(PresetAnimText, EditingAnOffScreenMoveOffersItsAxisOnly) {
    TFormAnimTextAddAnim add;
    ASSERT_TRUE(add.SetAnimTextMinMax({2, 100000, 100000}));
    EXPECT_EQ(comboItems(add.ComboBoxIdx), names({1, 2}));
    EXPECT_TRUE(add.ComboBoxIdx->isEnabled());
    EXPECT_EQ(add.ComboBoxIdx->currentIndex(), 1);
    EXPECT_EQ(add.ButtonAdd->text(), QStringLiteral("Применить"));
    add.ComboBoxIdx->setCurrentIndex(0);
    EXPECT_EQ(add.GetAnimValue(), (TAnimTextMinMax{1, -100000, -100000}));

    ASSERT_TRUE(add.SetAnimTextMinMax({4, 100000, 100000}));
    EXPECT_EQ(comboItems(add.ComboBoxIdx), names({3, 4}));
    add.ComboBoxIdx->setCurrentIndex(0);
    EXPECT_EQ(add.GetAnimValue(), (TAnimTextMinMax{3, -100000, -100000}));

    // Any other kind stands alone, with its values.
    ASSERT_TRUE(add.SetAnimTextMinMax({10, -45, 45}));
    EXPECT_EQ(comboItems(add.ComboBoxIdx), names({10}));
    EXPECT_FALSE(add.ComboBoxIdx->isEnabled());
    EXPECT_EQ(add.GetAnimValue(), (TAnimTextMinMax{10, -45, 45}));
}

TEST_F(PresetAnimText, RowClicksAddEditAndDeleteThroughTheDialogs) {
    TFormPresetAnimText form;
    form.resize(520, 480);
    form.show();
    ASSERT_TRUE(wctest::waitFor([&] { return form.ListBoxAnim1->isVisible(); }));

    // The large button: the add dialog, its first offer (off screen left).
    answerNextModal("ButtonAdd");
    form.ButtonAddAnim1->click();
    ASSERT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 1u);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[0], (TAnimTextMinMax{1, -100000, -100000}));
    ASSERT_EQ(form.ListBoxAnim1->count(), 2);
    EXPECT_TRUE(form.ButtonAddAnim1->isHidden());

    // The add row's button, once drawn: another entry, a random scale.
    QWidget* viewport = form.ListBoxAnim1->viewport();
    ASSERT_TRUE(wctest::waitFor([&] { return !form.LastAddButtonRect1.isEmpty(); }));
    answerNextModal("ButtonAdd", [](QWidget* window) {
        auto* combo = window->findChild<QComboBox*>(QStringLiteral("ComboBoxIdx"));
        combo->setCurrentText(GetAnimTextParamName(15));
    });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, form.LastAddButtonRect1.center());
    ASSERT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 2u);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[1], (TAnimTextMinMax{15, 100, 100}));

    // The edit icon of the first row: switched to the right.
    const QRect first = form.ListBoxAnim1->visualItemRect(form.ListBoxAnim1->item(0));
    const QPoint editIcon(viewport->width() - 33, first.center().y());
    const QPoint deleteIcon(viewport->width() - 11, first.center().y());
    answerNextModal("ButtonAdd", [](QWidget* window) {
        window->findChild<QComboBox*>(QStringLiteral("ComboBoxIdx"))->setCurrentIndex(1);
    });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, editIcon);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[0], (TAnimTextMinMax{2, 100000, 100000}));

    // The delete icon: "no" keeps the entry, "yes" removes it.
    answerNextModal("No");
    QTest::mouseClick(viewport, Qt::LeftButton, {}, deleteIcon);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 2u);
    answerNextModal("Yes");
    QTest::mouseClick(viewport, Qt::LeftButton, {}, deleteIcon);
    ASSERT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 1u);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[0].Idx, 15);

    // A click on the name does nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, first.center().y()));
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 1u);
}

TEST_F(PresetAnimText, ApplyWritesAHandEditedCopyAndCancelLeavesTheLayer) {
    TVeyLayerAnimText layer;
    layer.mText = "Hi";
    layer.Preset->FileNamePreset = QStringLiteral("/gallery/Fly in.png");
    layer.Preset->AnimTextKeyFrameBegin.Values = {{6, -50, 50}};
    {
        TFormPresetAnimText form;
        form.SetLayer(&layer);
        EXPECT_EQ(form.ListBoxAnim1->count(), 2);
        form.ComboBoxSymbolUpdate->setCurrentIndex(2);
        form.EditTime2->SetValue(30);
        form.reject();
    }
    EXPECT_EQ(layer.Preset->SymbolUpdate, 0);
    EXPECT_FLOAT_EQ(layer.Preset->AnimTextKeyFrameEnd.Time, 0.1f);

    TFormPresetAnimText form;
    form.ButtonApplyClick(); // no layer: nothing, still open
    EXPECT_EQ(form.result(), 0);
    form.SetLayer(&layer);
    form.ComboBoxSymbolUpdate->setCurrentIndex(2);
    form.ComboBoxNymSymbols->setCurrentIndex(3);
    form.EditTime2->SetValue(30);
    form.ButtonApply->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(layer.Preset->FileNamePreset.isEmpty()) << "now a hand-edited preset";
    EXPECT_EQ(layer.Preset->SymbolUpdate, 2);
    EXPECT_EQ(layer.Preset->NumSymbols, 4);
    EXPECT_FLOAT_EQ(layer.Preset->AnimTextKeyFrameEnd.Time, 0.3f);
    EXPECT_EQ(layer.Preset->AnimTextKeyFrameBegin.Values, (std::vector<TAnimTextMinMax>{{6, -50, 50}}));
    EXPECT_EQ(form.Preset->FileNamePreset, QStringLiteral("/gallery/Fly in.png"))
        << "the copy is the dialog's";
}

TEST_F(PresetAnimText, AnOverlapTheListLacksShowsNoItemAndSurvivesApply) {
    TVeyLayerAnimText layer;
    layer.mText = "Hi";
    for (const float stored : {100.f, 15.f, 37.5f}) {
        layer.Preset->PercentIntersections = stored;
        layer.Preset->SymbolUpdate = 1;
        TFormPresetAnimText form;
        form.SetLayer(&layer);
        EXPECT_EQ(form.ComboBoxPercent->currentIndex(), -1) << stored;
        EXPECT_FALSE(form.ComboBoxPercent->isHidden());
        form.ComboBoxSymbolUpdate->setCurrentIndex(3); // a change stores the controls
        form.ButtonApplyClick();
        EXPECT_FLOAT_EQ(layer.Preset->PercentIntersections, stored);
        EXPECT_EQ(layer.Preset->SymbolUpdate, 3);
    }
    // Picking an item stores it; the whole text at once hides the per-letter choices.
    layer.Preset->PercentIntersections = 40;
    TFormPresetAnimText form;
    form.SetLayer(&layer);
    EXPECT_EQ(form.ComboBoxPercent->currentIndex(), 4);
    form.ComboBoxPercent->setCurrentIndex(9);
    EXPECT_FLOAT_EQ(form.Preset->PercentIntersections, 90);
    form.ComboBoxSymbolUpdate->setCurrentIndex(0);
    EXPECT_TRUE(form.ComboBoxPercent->isHidden());
    EXPECT_TRUE(form.LabelNymSymbols->isHidden());
}

TEST_F(PresetAnimText, AKeyFrameCountOfOneLeavesTheHidingEmpty) {
    // A stored preset that counts one key frame but holds both.
    wctest::TempDir dir;
    TProjectFile pf;
    pf.SetFileName(dir.file("doc.wcp"));
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("Layer"));
    TElementDocXML* e = pf.AddElementXML(QStringLiteral("AnimTextPreset"), root);
    pf.WriteInteger(e, QStringLiteral("SU"), 1);
    pf.WriteInteger(e, QStringLiteral("KFCount"), 1);
    for (int i = 1; i <= 2; ++i) {
        TElementDocXML* k = pf.AddElementXML(QStringLiteral("KeyFrame%1").arg(i), e);
        pf.WriteDouble(k, QStringLiteral("Time"), 0.2);
        pf.WriteInteger(k, QStringLiteral("Count"), 1);
        pf.WriteInteger(k, QStringLiteral("Idx0"), i);
        pf.WriteInteger(k, QStringLiteral("Min0"), i == 1 ? -100000 : 100000);
        pf.WriteInteger(k, QStringLiteral("Max0"), i == 1 ? -100000 : 100000);
    }
    TAnimTextPreset back;
    back.LoadFromXML(&pf, root);
    EXPECT_EQ(back.AnimTextKeyFrameBegin.Values, (std::vector<TAnimTextMinMax>{{1, -100000, -100000}}));
    EXPECT_TRUE(back.AnimTextKeyFrameEnd.IsEmpty());
    EXPECT_FLOAT_EQ(back.AnimTextKeyFrameEnd.Time, 0.1f);
}

namespace {

// Shows Window and gives it the keyboard, as a user's click on it does.
bool shownActive(QWidget& Window) {
    Window.show();
    Window.activateWindow();
    return QTest::qWaitForWindowActive(&Window, wctest::waitBoundMs());
}

// The window back in front (a closed dialog may leave none active) and
// Control with the keyboard.
void focusOn(QWidget* Control) {
    QWidget* window = Control->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, wctest::waitBoundMs()));
    Control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(wctest::waitFor([&] { return Control->hasFocus(); }));
}

} // namespace

// The rows as a user works them: the pointer turns to a hand over what a
// click acts on; a double click on a row's name edits it; with the keyboard
// on a row, Enter edits it and Delete asks before removing it; none of these
// reach the window's Apply.
TEST_F(PresetAnimText, HoverDoubleClickEnterAndDeleteOnTheRows) {
    TVeyLayerAnimText layer;
    layer.mText = "Hi";
    layer.Preset->AnimTextKeyFrameBegin.Values = {{1, -100000, -100000}, {8, -90, 90}};
    TFormPresetAnimText form;
    form.SetLayer(&layer);
    form.resize(520, 480);
    ASSERT_TRUE(shownActive(form));
    QListWidget* list = form.ListBoxAnim1;
    QWidget* viewport = list->viewport();
    ASSERT_TRUE(wctest::waitFor([&] { return !form.LastAddButtonRect1.isEmpty(); }));
    const QRect first = list->visualItemRect(list->item(0));

    struct {
        QPoint At;
        Qt::CursorShape Shape;
    } hover[] = {{QPoint(viewport->width() - 33, first.center().y()), Qt::PointingHandCursor},
                 {QPoint(10, first.center().y()), Qt::ArrowCursor},
                 {form.LastAddButtonRect1.center(), Qt::PointingHandCursor},
                 {QPoint(viewport->width() - 11, first.center().y()), Qt::PointingHandCursor}};
    for (const auto& h : hover) {
        QTest::mouseMove(viewport, h.At);
        EXPECT_TRUE(wctest::waitFor([&] { return viewport->cursor().shape() == h.Shape; }))
            << h.At.x() << "," << h.At.y();
    }

    // A double click on the first row's name: its dialog, switched to the right.
    answerNextModal("ButtonAdd", [](QWidget* window) {
        window->findChild<QComboBox*>(QStringLiteral("ComboBoxIdx"))->setCurrentIndex(1);
    });
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, first.center().y()));
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[0], (TAnimTextMinMax{2, 100000, 100000}));

    // The keyboard on the second row: Enter edits it, ...
    focusOn(list);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 1);
    answerNextModal("ButtonAdd", [](QWidget* window) {
        auto* edit = window->findChild<TAnimValueEdit*>(QStringLiteral("EditMaxValue"));
        edit->SetValue(45);
    });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[1], (TAnimTextMinMax{8, -90, 45}));
    EXPECT_EQ(form.result(), 0) << "Enter on the list did not apply";
    EXPECT_TRUE(form.isVisible());
    // ... Delete asks: "no" keeps it, "yes" removes it.
    ASSERT_EQ(list->currentRow(), 1);
    answerNextModal("No");
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 2u);
    answerNextModal("Yes");
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values, (std::vector<TAnimTextMinMax>{{2, 100000, 100000}}));
    // Enter on the add row, now second: the add dialog.
    ASSERT_EQ(TFormPresetAnimText::EntryOfRow(list, list->currentRow()), -1);
    answerNextModal("ButtonAdd", [](QWidget* window) {
        window->findChild<QComboBox*>(QStringLiteral("ComboBoxIdx"))
            ->setCurrentText(GetAnimTextParamName(15));
    });
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values.size(), 2u);
    EXPECT_EQ(form.Preset->AnimTextKeyFrameBegin.Values[1].Idx, 15);
    EXPECT_EQ(layer.Preset->AnimTextKeyFrameBegin.Values.size(), 2u) << "nothing applied yet";
    EXPECT_EQ(layer.Preset->AnimTextKeyFrameBegin.Values[0].Idx, 1);
}

// The lists and the time edits by the keyboard, and the window's answers:
// a duration typed and left with Tab is kept; Enter in a field applies what
// was typed; Enter on a focused Cancel, and Esc, leave the layer alone.
TEST_F(PresetAnimText, CombosAndTimesByTheKeyboardThenEnterOrEscOrCancel) {
    for (const char* ending : {"Enter in the field", "Enter on Cancel", "Esc"}) {
        SCOPED_TRACE(ending);
        const std::string how = ending;
        TVeyLayerAnimText layer;
        layer.mText = "Hi";
        TFormPresetAnimText form;
        form.SetLayer(&layer);
        ASSERT_TRUE(shownActive(form));
        EXPECT_TRUE(form.ComboBoxNymSymbols->isHidden());
        focusOn(form.ComboBoxSymbolUpdate);
        QTest::keyClick(form.ComboBoxSymbolUpdate, Qt::Key_Down);
        EXPECT_EQ(form.Preset->SymbolUpdate, 1);
        EXPECT_FALSE(form.ComboBoxNymSymbols->isHidden()) << "letter groups: their choices show";
        focusOn(form.ComboBoxNymSymbols);
        QTest::keyClick(form.ComboBoxNymSymbols, Qt::Key_Down);
        QTest::keyClick(form.ComboBoxNymSymbols, Qt::Key_Down);
        EXPECT_EQ(form.Preset->NumSymbols, 3);

        // The appearance's duration typed over and left with Tab.
        QLineEdit* time1 = form.EditTime1->Edit();
        focusOn(time1);
        QTest::keyClick(time1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(time1, QStringLiteral("2"));
        EXPECT_EQ(time1->text(), QStringLiteral("2%")) << "not rewritten while typing";
        QTest::keyClicks(time1, QStringLiteral("5"));
        QTest::keyClick(time1, Qt::Key_Tab);
        EXPECT_FALSE(time1->hasFocus());
        EXPECT_EQ(time1->text(), QStringLiteral("25%"));
        EXPECT_FLOAT_EQ(form.Preset->AnimTextKeyFrameBegin.Time, 0.25f);

        // The hiding's duration typed, then the window answered.
        form.PageControl->setCurrentIndex(1);
        QLineEdit* time2 = form.EditTime2->Edit();
        focusOn(time2);
        QTest::keyClick(time2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(time2, QStringLiteral("40"));
        if (how == "Enter in the field") {
            QTest::keyClick(time2, Qt::Key_Return);
        } else if (how == "Esc") {
            QTest::keyClick(time2, Qt::Key_Escape);
        } else {
            focusOn(form.ButtonCancel);
            QTest::keyClick(form.ButtonCancel, Qt::Key_Return);
        }
        ASSERT_TRUE(wctest::waitFor([&] { return !form.isVisible(); }));
        if (how == "Enter in the field") {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(layer.Preset->SymbolUpdate, 1);
            EXPECT_EQ(layer.Preset->NumSymbols, 3);
            EXPECT_FLOAT_EQ(layer.Preset->AnimTextKeyFrameBegin.Time, 0.25f);
            EXPECT_FLOAT_EQ(layer.Preset->AnimTextKeyFrameEnd.Time, 0.4f);
        } else {
            EXPECT_EQ(form.result(), QDialog::Rejected);
            EXPECT_EQ(layer.Preset->SymbolUpdate, 0);
            EXPECT_FLOAT_EQ(layer.Preset->AnimTextKeyFrameEnd.Time, 0.1f);
        }
    }
}

// The add dialog typed into: the kind chosen by the keyboard; a minimum
// "-40" whose lone minus stays while typing, letters dropped from the
// maximum, and Enter adds both; a minus typed over a selected negative value
// replaces it; Enter on a focused Cancel cancels.
TEST_F(PresetAnimText, TheAddDialogTypedIntoAndAnsweredByTheKeyboard) {
    TFormAnimTextAddAnim add;
    ASSERT_TRUE(add.SetAnimTextKeyFrame(TAnimTextKeyFrame()));
    ASSERT_TRUE(shownActive(add));
    focusOn(add.ComboBoxIdx);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(add.ComboBoxIdx, Qt::Key_Down);
    ASSERT_EQ(add.ComboBoxIdx->currentText(), GetAnimTextParamName(8));
    EXPECT_FALSE(add.EditMinValue->isHidden());

    QLineEdit* low = add.EditMinValue->Edit();
    QLineEdit* high = add.EditMaxValue->Edit();
    focusOn(low);
    QTest::keyClick(low, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(low, QStringLiteral("-"));
    EXPECT_TRUE(low->text().startsWith(QLatin1Char('-'))) << qPrintable(low->text());
    QTest::keyClicks(low, QStringLiteral("4x0"));
    QTest::keyClick(low, Qt::Key_Tab);
    EXPECT_EQ(low->text(), QStringLiteral("-40°"));
    focusOn(high);
    QTest::keyClick(high, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(high, QStringLiteral("2.5,"));
    EXPECT_EQ(high->text(), QStringLiteral("25°"));
    QTest::keyClick(high, Qt::Key_Return);
    ASSERT_TRUE(wctest::waitFor([&] { return !add.isVisible(); }));
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(add.GetAnimValue(), (TAnimTextMinMax{8, -40, 25}));

    // Editing a negative range: "-60" typed over the selected "-20°".
    ASSERT_TRUE(add.SetAnimTextMinMax({9, -20, 30}));
    add.setResult(0);
    ASSERT_TRUE(shownActive(add));
    focusOn(low);
    QTest::keyClick(low, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(low, QStringLiteral("-60"));
    QTest::keyClick(low, Qt::Key_Tab);
    EXPECT_EQ(low->text(), QStringLiteral("-60°"));
    focusOn(add.ButtonCancel);
    QTest::keyClick(add.ButtonCancel, Qt::Key_Return);
    ASSERT_TRUE(wctest::waitFor([&] { return !add.isVisible(); }));
    EXPECT_EQ(add.result(), QDialog::Rejected) << "Enter on Cancel cancels";
    EXPECT_EQ(add.GetAnimValue(), (TAnimTextMinMax{9, -60, 30}));
}

namespace {

// The window at its new size: its bottom-right corner is no longer the screen's black.
bool shownWhole(const QImage& Shot) {
    return Shot.pixelColor(Shot.width() - 3, Shot.height() - 3) != QColor(Qt::black);
}

int coarsePresetColours(const QImage& Shot) {
    return wctest::distinctColours(Shot, Shot.rect(), 5);
}

} // namespace

// As real windows (under Xvfb), in English, German and French: the preset
// editor with rows on its appearance page, the keyboard on one of them, and
// the add dialog, at the minimum and the default size.
TEST_F(PresetAnimText, Screens) {
    for (const auto& [index, code] : {std::pair{0, "-en"}, std::pair{2, "-de"}, std::pair{1, "-fr"}}) {
        const auto scope = wctest::BuiltProgramLanguage(index);
        TVeyLayerAnimText layer;
        layer.mText = "Hi";
        layer.Preset->SymbolUpdate = 1;
        layer.Preset->AnimTextKeyFrameBegin.Values = {{1, -100000, -100000}, {8, -90, 90}, {15, 20, 150}};
        TFormPresetAnimText form;
        form.SetLayer(&layer);
        // The keyboard on the second row, as Enter and Delete find it.
        form.ListBoxAnim1->setCurrentRow(1);
        for (const QSize size : {form.minimumSizeHint(), QSize(520, 480)}) {
            form.resize(size);
            // Active first: the keyboard's move to the list then shows.
            form.show();
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form, wctest::waitBoundMs()));
            form.ListBoxAnim1->setFocus(Qt::TabFocusReason);
            // Drawn: this size, the add row's button placed in the list, the
            // keyboard on the list.
            const auto drawn = [&](const QImage& shot) {
                return shot.size() == form.size() && coarsePresetColours(shot) >= 6 && shownWhole(shot) &&
                       !form.LastAddButtonRect1.isEmpty() && form.ListBoxAnim1->hasFocus();
            };
            const QImage shot = wctest::grabWhen(form, drawn);
            wctest::saveScreenshot(shot, QStringLiteral("anim-text-preset") + QLatin1String(code) +
                                             (size.width() == 520 ? QString() : QStringLiteral("-min")));
            EXPECT_TRUE(drawn(shot));
            // The add row's button is drawn where clicks look for it.
            const QPoint inButton =
                form.ListBoxAnim1->viewport()->mapTo(&form, form.LastAddButtonRect1.center());
            const QColor list = shot.pixelColor(form.ListBoxAnim1->viewport()->mapTo(
                &form, QPoint(form.ListBoxAnim1->viewport()->width() - 4,
                              form.ListBoxAnim1->viewport()->height() - 4)));
            EXPECT_NE(shot.pixelColor(inButton + QPoint(0, -8)), list)
                << "a button, not the list's background";
        }
        form.hide();

        TFormAnimTextAddAnim add;
        add.SetAnimTextKeyFrame(TAnimTextKeyFrame());
        add.ComboBoxIdx->setCurrentText(GetAnimTextParamName(8));
        for (const QSize size : {add.minimumSizeHint(), QSize(480, 160)}) {
            add.resize(size);
            add.show();
            const auto drawn = [&](const QImage& shot) {
                return shot.size() == add.size() && coarsePresetColours(shot) >= 5 && shownWhole(shot);
            };
            const QImage shot = wctest::grabWhen(add, drawn);
            wctest::saveScreenshot(shot, QStringLiteral("anim-text-add") + QLatin1String(code) +
                                             (size.width() == 480 ? QString() : QStringLiteral("-min")));
            EXPECT_TRUE(drawn(shot));
        }
    }
}
