// A slide's text panel in the template wizard: one editor per text group (a
// memo for a text of several lines), the titles by position, nothing for a
// slide without texts and the spacer after the last slide, typed texts
// reaching the layers after the timer (an emptied line hiding them, typing
// again showing them), the clear button, and the moment the preview is sent
// to when a text is entered.
#include "FormPanelSlideText.h"

#include "InterfaceTexts.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TVeyLayerText* addText(TSlide& Slide, const QString& Text, int Group = 0) {
    auto layer = std::make_unique<TVeyLayerText>();
    layer->TextData->SetText(Text);
    layer->GroupID = Group;
    TVeyLayerText* raw = layer.get();
    Slide.Add(std::move(layer));
    return raw;
}

class SlideTextPanel : public ::testing::Test {
protected:
    // Four slides of 5 s with 1-s transitions: a two-line title, two
    // captions, nothing, one caption.
    void SetUp() override {
        SlideContainer = std::make_unique<TSlideContainer>();
        show = SlideContainer.get();
        for (int i = 0; i < 3; ++i)
            show->Add(new TSlide(), true);
        for (int i = 0; i < 4; ++i) {
            show->Get(i)->mTimeLength = 5;
            show->Get(i)->mAnimationLength = 1;
        }
        title = addText(*show->Get(0), QStringLiteral("Our trip\nSummer 2026"));
        captionA = addText(*show->Get(1), QStringLiteral("The sea"));
        captionB = addText(*show->Get(1), QStringLiteral("The hills"));
        last = addText(*show->Get(3), QStringLiteral("The end"));
        show->updateSlideTime();
        content.resize(400, 600);
    }
    void TearDown() override { SlideContainer.reset(); }

    QList<TFormPanelSlideText*> fillAll(std::vector<double>* Moments = nullptr) {
        int top = 0;
        for (int i = 0; i < show->Count(); ++i)
            AddSlideTextPanel(&content, show, show->Get(i), top, [Moments](double At) {
                if (Moments) Moments->push_back(At);
            });
        return content.findChildren<TFormPanelSlideText*>();
    }

    TSlideContainer* show = nullptr;
    TVeyLayerText *title = nullptr, *captionA = nullptr, *captionB = nullptr, *last = nullptr;
    // Before the panels' window: closing the window moves the focus, which
    // still reports a moment.
    std::vector<double> moments;
    QWidget content;
};

TEST_F(SlideTextPanel, EditorsFollowTheGroupsAndSlidesWithoutTextsGetNone) {
    // In the shown list, as in the wizard.
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content, wctest::waitBoundMs()));
    const QList<TFormPanelSlideText*> panels = fillAll();
    ASSERT_EQ(panels.size(), 3);
    // The editors span their panel (8-pixel margins) once it is laid out.
    EXPECT_TRUE(wctest::waitFor([&panels] {
        for (TFormPanelSlideText* panel : panels)
            for (QWidget* editor : panel->Editors())
                if (editor->width() != panel->PanelClient->width() - 16) return false;
        return true;
    }));
    const struct {
        int slide;
        QString title;
        int edits, memos;
    } want[] = {
        {0, CAPTION_FIRST_SLIDE_TITLE, 0, 1},
        {1, QStringLiteral("Слайд 2"), 2, 0},
        {3, CAPTION_LAST_SLIDE_TITLE, 1, 0},
    };
    int previousBottom = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TFormPanelSlideText* panel = panels[i];
        EXPECT_EQ(panel->IndexSlide, want[i].slide);
        EXPECT_EQ(panel->LabelTitle->text(), want[i].title);
        int edits = 0, memos = 0;
        for (QWidget* editor : panel->Editors()) {
            edits += qobject_cast<QLineEdit*>(editor) != nullptr;
            memos += qobject_cast<QPlainTextEdit*>(editor) != nullptr;
            if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
                EXPECT_LE(memo->height(), 88);
            }
        }
        EXPECT_EQ(edits, want[i].edits);
        EXPECT_EQ(memos, want[i].memos);
        // The panel spans the list; the title in the program's text colour,
        // not the border's grey.
        EXPECT_EQ(panel->width(), content.width() - 16);
        EXPECT_GT(panel->Editors().value(0)->width(), 300);
        EXPECT_EQ(panel->LabelTitle->palette().color(QPalette::WindowText),
                  QApplication::palette().color(QPalette::WindowText));
        EXPECT_GE(panel->y(), previousBottom); // stacked, never overlapping
        previousBottom = panel->geometry().bottom();
    }
    // The list ends with the spacer below the last panel.
    auto* spacer = content.findChild<QWidget*>(QStringLiteral("PanelTextSpacer"));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->height(), 12);
    EXPECT_GT(spacer->y(), previousBottom);
}

TEST_F(SlideTextPanel, TypedTextsReachTheLayersAfterTheTimerAndAnEmptyLineHidesThem) {
    const QList<TFormPanelSlideText*> panels = fillAll();
    TFormPanelSlideText* panel = panels[1];
    auto* first = qobject_cast<QLineEdit*>(panel->Editors().value(0));
    ASSERT_NE(first, nullptr);
    first->setText(QString());
    EXPECT_TRUE(panel->TimerUpdateSlideShowText->isActive());
    EXPECT_TRUE(captionA->Visible); // not before the timer
    ASSERT_TRUE(wctest::waitFor([&] { return !captionA->Visible; }));
    EXPECT_TRUE(captionB->Visible);
    // The same text again shows the layer again.
    first->setText(QStringLiteral("The sea"));
    ASSERT_TRUE(wctest::waitFor([&] { return captionA->Visible; }));
    EXPECT_EQ(GetLayerText(captionA), QStringLiteral("The sea"));
    first->setText(QStringLiteral("The ocean"));
    ASSERT_TRUE(wctest::waitFor([&] { return GetLayerText(captionA) == QStringLiteral("The ocean"); }));
    EXPECT_EQ(GetLayerText(captionB), QStringLiteral("The hills"));

    // The clear button empties every line and hides at once.
    QTest::mouseClick(panel->ButtonDelText, Qt::LeftButton);
    EXPECT_FALSE(captionA->Visible);
    EXPECT_FALSE(captionB->Visible);
    for (QWidget* editor : panel->Editors()) {
        EXPECT_TRUE(qobject_cast<QLineEdit*>(editor)->text().isEmpty());
    }
}

TEST_F(SlideTextPanel, EnteringATextSendsThePreviewToWhereItIsSeen) {
    // Slide 2 (5 s, 1-s transition): a caption shown from 20 % to 60 % is
    // best seen at its middle, 2 s in; one shown from 90 % would be seen
    // after the transition began, so the moment stops at 4 s.
    captionA->ShowAnimationEnabled = true;
    captionA->ShowAnimationStart = 0.1;
    captionA->ShowAnimationLength = 0.1;
    captionA->HideAnimationEnabled = true;
    captionA->HideAnimationStart = 0.6;
    captionB->ShowAnimationEnabled = true;
    captionB->ShowAnimationStart = 0.8;
    captionB->ShowAnimationLength = 0.1;
    // Context 0's output box, which a drawn show has: the layers' key
    // frames lie inside it.
    show->mSlideAnimation[0]->mBox.expandBy(-10.0f, -10.0f);
    show->mSlideAnimation[0]->mBox.expandBy(10.0f, 10.0f);
    const QList<TFormPanelSlideText*> panels = fillAll(&moments);
    TFormPanelSlideText* panel = panels[1];
    const double begin = show->Get(1)->mBeginTime;
    EXPECT_NEAR(panel->TextMoment(0), begin + 2, 1e-9);
    EXPECT_NEAR(panel->TextMoment(1), begin + 4, 1e-9);

    // Through the focus, as the user enters the lines.
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content, wctest::waitBoundMs()));
    QApplication::setActiveWindow(&content);
    ASSERT_TRUE(wctest::waitFor([&] { return content.isActiveWindow(); }));
    panel->Editors().value(1)->setFocus();
    ASSERT_TRUE(wctest::waitFor([&] { return !moments.empty(); }));
    EXPECT_NEAR(moments.back(), begin + 4, 1e-9);
    // The clear button shows while the panel has the focus and a text.
    EXPECT_TRUE(panel->ButtonDelText->isVisible());
}

} // namespace
