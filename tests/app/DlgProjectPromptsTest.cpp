// The project prompts: the first-save choice shown until answered (its click
// zones lie 16 px inside each picture), the aspect chooser and the placement
// dialog writing the mode only on OK.
#include "DlgProjectPrompts.h"

#include "ImageButton.h"
#include "Registry.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "Waiting.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kShown = QStringLiteral("ShowFormFirstSaveNew");

void forgetAnswer() {
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) reg.DeleteValue(kShown);
}

bool answered() {
    TRegistry reg;
    return OpenSharedSettingsKey(&reg) && reg.ValueExists(kShown);
}

// A point Inset px inside the picture's left and top edges, on screen.
QPoint inside(const TImageButton* picture, int inset) {
    return picture->mapToGlobal(QPoint(inset, inset));
}

// Answers the next first-save window by Act; the window's result.
int showAnswering(const std::function<void(TFormFirstSaveNew*)>& act) {
    wctest::whenModalShown([&](QWidget* w) {
        auto* form = dynamic_cast<TFormFirstSaveNew*>(w);
        if (!form) return false;
        act(form);
        return true;
    });
    return ShowFirstSave(nullptr);
}

} // namespace

TEST(FirstSave, ShownUntilAChoiceAndClosingAsksAgain) {
    forgetAnswer();
    EXPECT_EQ(showAnswering([](TFormFirstSaveNew* f) { f->ButtonClose->OnClick(); }), fsrClosed);
    EXPECT_FALSE(answered());
    const int video = showAnswering(
        [](TFormFirstSaveNew* f) { f->ButtonSaveProjectClick(inside(f->ButtonSaveVideo, 40)); });
    EXPECT_EQ(video, fsrMakeVideo);
    EXPECT_TRUE(answered());
    // Never again: straight to saving, no window.
    EXPECT_EQ(ShowFirstSave(nullptr), fsrSaveProject);
    forgetAnswer();
}

TEST(FirstSave, ZonesLieSixteenPixelsInsideEachPicture) {
    TFormFirstSaveNew form;
    form.show();
    struct TCase {
        TImageButton* Picture;
        int Inset;
        int Expected;
    };
    const TCase cases[] = {{form.ButtonSaveProject, 10, 0},
                           {form.ButtonSaveProject, 20, 1},
                           {form.ButtonSaveVideo, 10, 0},
                           {form.ButtonSaveVideo, 20, 2}};
    for (const TCase& c : cases)
        EXPECT_EQ(form.GetActiveButtonFromMousePos(inside(c.Picture, c.Inset)), c.Expected) << c.Inset;
    // A click near an edge does nothing; the mouse over a choice shows it down.
    form.ButtonSaveProjectClick(inside(form.ButtonSaveVideo, 10));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ButtonSaveProject->Down());
    form.ButtonSaveProjectMouseMove(inside(form.ButtonSaveVideo, 30));
    EXPECT_TRUE(form.ButtonSaveVideo->Down());
    EXPECT_FALSE(form.ButtonSaveProject->Down());
    // The titles are centred pairs, 6 px apart.
    EXPECT_EQ(form.LabelSaveProject2->x(), form.LabelSaveProject1->x() + form.LabelSaveProject1->width() + 6);

    // Dragging by the title moves the window by the cursor's way.
    const QPoint start = form.pos();
    const QPoint at = form.LabelTopTitle->mapToGlobal(QPoint(20, 10));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.LabelTopTitle, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 30), QPointF(at + QPoint(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.LabelTopTitle, &move);
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    EXPECT_TRUE(form.isVisible()) << "a press on the title chooses nothing";
}

// The first-save window driven by the mouse: the pointer over a choice shows
// it down, a click near a picture's edge does nothing, a click well inside
// it chooses, and the close button closes.
TEST(FirstSave, ThePointerChoosesThroughTheWindow) {
    const auto moveOver = [](TFormFirstSaveNew* f, TImageButton* Picture, int Inset) {
        QTest::mouseMove(f, f->mapFromGlobal(inside(Picture, Inset)));
    };
    forgetAnswer();
    EXPECT_EQ(showAnswering([](TFormFirstSaveNew* f) { QTest::mouseClick(f->ButtonClose, Qt::LeftButton); }),
              fsrClosed);
    EXPECT_FALSE(answered());
    const int video = showAnswering([&](TFormFirstSaveNew* f) {
        moveOver(f, f->ButtonSaveVideo, 40);
        EXPECT_TRUE(wctest::waitFor([&] { return f->ButtonSaveVideo->Down(); }));
        EXPECT_FALSE(f->ButtonSaveProject->Down());
        moveOver(f, f->ButtonSaveProject, 60);
        EXPECT_TRUE(wctest::waitFor([&] { return f->ButtonSaveProject->Down(); }));
        EXPECT_FALSE(f->ButtonSaveVideo->Down());
        // Near the edge: outside both choices, the last one stays shown.
        QTest::mouseClick(f->ButtonSaveVideo, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(f->isVisible());
        QTest::mouseClick(f->ButtonSaveVideo, Qt::LeftButton, {}, QPoint(40, 40));
    });
    EXPECT_EQ(video, fsrMakeVideo);
    EXPECT_TRUE(answered());
    forgetAnswer();
}

TEST(Ratio, NoButtonDownAtStartAndEscapeCancels) {
    TFormRatio form;
    EXPECT_EQ(form.PressedAspectType(), -1);
    EXPECT_EQ(form.ButtonRatio16_9->iconSize(), QSize(48, 48));
    wctest::whenModalShown([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(form.PressedAspectType(), -1);

    // A click presses that button alone and closes with OK.
    wctest::whenModalShown([&](QWidget*) {
        QTest::mouseClick(form.ButtonRatio9_16, Qt::LeftButton);
        return true;
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.PressedAspectType(), 7);
    EXPECT_FALSE(form.ButtonRatio16_9->isChecked());
}

TEST(FitSettings, PictureSelectsItsModeAndOnlyOkWritesIt) {
    TFitPhotosMode mode = fmpStretch;
    {
        TFormFitSettings form(nullptr, mode);
        EXPECT_TRUE(form.RadioButtonMode[1]->isChecked()) << "the current mode is selected";
        QTest::mouseClick(form.ImageMode[2], Qt::LeftButton);
        EXPECT_TRUE(form.RadioButtonMode[2]->isChecked());
        QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(mode, fmpStretch);
    TFormFitSettings form(nullptr, mode);
    QTest::mouseClick(form.ImageMode[0], Qt::LeftButton);
    EXPECT_FALSE(form.CheckBoxAllSlides->isChecked());
    QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(mode, fpmFit);
}
