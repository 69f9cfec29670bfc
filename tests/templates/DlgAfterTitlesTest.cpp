// The title texts of a slide: grouping its text layers (template groups,
// same texts, what is left out), the edit boxes the window builds and the
// write-back into every layer of a group.
#include "DlgAfterTitles.h"

#include "Slide.h"
#include "SlideContainer.h"
#include "SlideTextLayers.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Selects which of the three text layer classes addLayer creates; grouping has to work across
// them.
enum TKind { kFlat, k3D, kAnim };

// Visible has a default, so a table row can leave it out and describe a visible layer.
struct TSpec {
    TKind Kind;
    const char* Text;
    int GroupID;
    bool Visible = true;
};

// Each class keeps its text in a different member, hence the three branches; group and visibility
// are set through the common base. The slide owns the layer, so the returned pointer is good as
// long as the slide keeps it.
TLayer* addLayer(TSlide& slide, const TSpec& spec) {
    std::unique_ptr<TLayerImage> layer;
    const QString text = QString::fromUtf8(spec.Text);
    if (spec.Kind == kFlat) {
        auto t = std::make_unique<TVeyLayerText>();
        t->TextData->SetText(text);
        layer = std::move(t);
    } else if (spec.Kind == k3D) {
        auto t = std::make_unique<TVeyLayer3DText>();
        t->fText = text;
        layer = std::move(t);
    } else {
        auto t = std::make_unique<TVeyLayerAnimText>();
        t->mText = text;
        layer = std::move(t);
    }
    layer->GroupID = spec.GroupID;
    layer->Visible = spec.Visible;
    // Taken before the move, which leaves the unique_ptr null.
    TLayer* raw = layer.get();
    slide.Add(std::move(layer));
    return raw;
}

// The groups as texts of their layers: {{"Y"}, {"X", "x", "X"}}.
std::vector<std::vector<QString>> textsOf(const TTextLayersDynArray& groups) {
    std::vector<std::vector<QString>> out;
    for (const auto& g : groups) {
        // A group is opened before its layers are read, so an empty group would show up as {} and
        // fail the comparison instead of vanishing.
        out.emplace_back();
        for (const TTextLayerInfo& info : g)
            out.back().push_back(GetLayerText(info.Layer));
    }
    return out;
}

// Each test gets a fresh global container. The slide is a member of the fixture and not of the
// container, so resetting the container in TearDown does not destroy it.
class Titles : public ::testing::Test {
protected:
    void SetUp() override { SlideContainer = std::make_unique<TSlideContainer>(); }
    void TearDown() override { SlideContainer.reset(); }
    TSlide slide;
};

} // namespace

TEST_F(Titles, GroupingTable) {
    using Texts = std::vector<std::vector<QString>>;
    struct TCase {
        const char* Name;
        std::vector<TSpec> Layers;
        Texts Expected;
    };
    // In the first row, Y has GroupID 3 and comes first although it was added last. The three
    // layers with GroupID 0 join by text, ignoring case and layer class. Two empty texts stay
    // separate, or typing into one box would fill unrelated blank layers.
    const TCase cases[] = {
        {"template group first, then one group for the same text in any case",
         {{kFlat, "X", 0}, {k3D, "X", 0}, {kAnim, "x", 0}, {kFlat, "Y", 3}},
         {{"Y"}, {"X", "X", "x"}}},
        {"one template group with two texts", {{kFlat, "A", 5}, {kFlat, "B", 5}}, {{"A", "B"}}},
        {"hidden, 999 and negative left out",
         {{kFlat, "H", 0, false}, {kFlat, "N", 999}, {kFlat, "M", -1}, {kFlat, "K", 0}},
         {{"K"}}},
        {"empty texts match nothing", {{kFlat, "", 0}, {kFlat, "", 0}}, {{""}, {""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A slide of its own per row keeps layers from piling up, and leaves the fixture's slide
        // empty for the check at the end.
        TSlide s;
        for (const TSpec& spec : c.Layers)
            addLayer(s, spec);
        TTextLayersDynArray groups;
        EXPECT_EQ(GetSlideTextLayers(&s, groups), !c.Expected.empty());
        EXPECT_EQ(textsOf(groups), c.Expected);
        for (const auto& g : groups)
            for (const TTextLayerInfo& info : g)
                EXPECT_EQ(info.Slide, &s);
    }
    // No slide: false, the output as it was; no text layer: false.
    TTextLayersDynArray kept(2);
    EXPECT_FALSE(GetSlideTextLayers(nullptr, kept));
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_FALSE(GetSlideTextLayers(&slide, kept));
    EXPECT_TRUE(kept.empty());
}

TEST_F(Titles, BoxesFollowTheGroupsAndALongMemoStopsAt340) {
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    addLayer(slide, {kFlat, "Title", 0});
    TLayer* memoLayer = addLayer(slide, {kFlat, "", 0});
    // The spec takes a plain literal, so the thirty joined lines are set afterwards. This must
    // precede the grouping, which reads the texts.
    static_cast<TVeyLayerText*>(memoLayer)->TextData->SetText(lines.join(QLatin1Char('\n')));
    addLayer(slide, {kFlat, "two\nlines", 0});
    TFormAfterTitles form;
    ASSERT_TRUE(GetSlideTextLayers(&slide, form.Layers));
    form.LayersToComponents();
    const QList<QWidget*> boxes = form.Boxes();
    ASSERT_EQ(boxes.size(), 3);
    // A text without a line break gets a line edit 30 high; one with a break gets a memo. Thirty
    // lines reach the cap of 340, while two lines stay between 84 and 339.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(boxes[0]));
    EXPECT_EQ(boxes[0]->height(), 30);
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(boxes[1]));
    EXPECT_EQ(boxes[1]->height(), 340);
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(boxes[2]));
    EXPECT_GE(boxes[2]->height(), 84);
    EXPECT_LT(boxes[2]->height(), 340);
    // The gap between boxes is 16, so the second one starts at 30 + 16 = 46.
    EXPECT_EQ(boxes[1]->y(), boxes[0]->height() + 16);
    // The boxes alone add up to at least 30 + 340 + 84 = 454, yet the window must stay within its
    // own limit.
    EXPECT_LE(form.height(), 508);
    // Built again, the old boxes go.
    form.LayersToComponents();
    EXPECT_EQ(form.Boxes().size(), 3);
}

TEST_F(Titles, ApplyWritesEveryLayerOfTheGroupOnlyWhenChanged) {
    TLayer* x1 = addLayer(slide, {kFlat, "X", 0});
    TLayer* x2 = addLayer(slide, {kFlat, "X", 0});
    TLayer* y = addLayer(slide, {kFlat, "Y", 3});
    TFormAfterTitles form;
    form.SlideShow = SlideContainer.get();
    ASSERT_TRUE(GetSlideTextLayers(&slide, form.Layers));
    form.LayersToComponents();

    // Cleared first, so that the true found below can come from nothing but ApplyToSlide. The
    // return value tells whether texts changed; Modified is set either way.
    slide.Modified = false;
    EXPECT_FALSE(form.ApplyToSlide(&slide)) << "unchanged boxes change nothing";
    EXPECT_TRUE(slide.Modified) << "the preview is made again all the same";

    // Index 1 is the X group, because the template group Y takes the first box. Writing to it must
    // reach both X layers and leave Y alone.
    auto* second = qobject_cast<QLineEdit*>(form.Boxes()[1]);
    ASSERT_TRUE(second);
    second->setText(QStringLiteral("Hello"));
    EXPECT_TRUE(form.ApplyToSlide(&slide));
    EXPECT_EQ(GetLayerText(x1), QStringLiteral("Hello"));
    EXPECT_EQ(GetLayerText(x2), QStringLiteral("Hello"));
    EXPECT_EQ(GetLayerText(y), QStringLiteral("Y"));

    // "Do not show" reaches the caller's flag when the window goes.
    bool showAgain = true;
    {
        // The inner block destroys the form, and that is when the flag is written. The sense is
        // inverted: a ticked box stores false.
        TFormAfterTitles closing;
        closing.ShowDlgAfterTitles = &showAgain;
        closing.CheckBoxNoShow->setChecked(true);
    }
    EXPECT_FALSE(showAgain);
}

// The window as a user has it: a text typed over a box, then Enter (Apply is
// the default button) or a click on Apply accepts, and the caller writes the
// typed text into the group; Escape cancels with the box's text left unused.
TEST_F(Titles, TypedTextIsAppliedByEnterOrApplyAndEscapeCancels) {
    enum class Answer { Enter, ClickApply, Escape };
    for (Answer answer : {Answer::Enter, Answer::ClickApply, Answer::Escape}) {
        // A new slide for each answer, so the text applied in one pass cannot pass for the result
        // of the next.
        TSlide own;
        TLayer* x1 = addLayer(own, {kFlat, "X", 0});
        TLayer* x2 = addLayer(own, {kFlat, "x", 0});
        TFormAfterTitles form;
        form.SlideShow = SlideContainer.get();
        ASSERT_TRUE(GetSlideTextLayers(&own, form.Layers));
        // LayersToComponents is not called here: showing the window has to build the boxes from
        // Layers, as the count below confirms. "X" and "x" share one box.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, wctest::waitBoundMs()));
        ASSERT_EQ(form.Boxes().size(), 1);
        auto* box = qobject_cast<QLineEdit*>(form.Boxes()[0]);
        ASSERT_TRUE(box);
        QTest::mouseClick(box, Qt::LeftButton);
        // Selects the old text so that typing replaces it; without this the box would hold both
        // the old and the new text.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("Hallo"));
        switch (answer) {
        case Answer::Enter:
            // The key goes to the edit box, not to the button, so it also proves that the box
            // passes Enter on to the dialog.
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::ClickApply:
            QTest::mouseClick(form.ButtonApply, Qt::LeftButton);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        }
        const bool accepted = answer != Answer::Escape;
        EXPECT_FALSE(form.isVisible()) << int(answer);
        EXPECT_EQ(form.result(), accepted ? QDialog::Accepted : QDialog::Rejected) << int(answer);
        // Closing the dialog writes nothing by itself; the caller applies after an accepted
        // result. After Escape the layers must still read "X" and "x", each in its own case.
        if (form.result() == QDialog::Accepted) {
            EXPECT_TRUE(form.ApplyToSlide(&own));
        }
        const QString expected = accepted ? QStringLiteral("Hallo") : QStringLiteral("X");
        EXPECT_EQ(GetLayerText(x1), expected) << int(answer);
        EXPECT_EQ(GetLayerText(x2), accepted ? expected : QStringLiteral("x")) << int(answer);
    }
}
