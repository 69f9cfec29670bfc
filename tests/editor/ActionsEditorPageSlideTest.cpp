// The slide editor's layer list on the open editor (its render thread on
// headless EGL): rows and mask groups as the tick fills them and as they are
// drawn, drops into, within and out of masks, the eye, selection with the
// key-frame question, and renaming in place.
#include "LayerListTestSupport.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "ImageLists.h"
#include "LanguageScope.h"
#include "TextData.h"
#include "Wheel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

using layerlisttest::LayerListFixture;

// Gives these tests a suite name of their own, apart from the parameterised drop tests that share
// the base fixture.
class LayerList : public LayerListFixture {};

// Background, a text, and a mask holding three photos.
struct TMaskSlide {
    TVeyLayerText* Text = nullptr;
    TVeyLayerMask* Mask = nullptr;
    // In the order they were added, back to front: the last one is the topmost row of the group.
    std::vector<TVeyLayerImage*> Photos;
};

TEST_F(LayerList, MaskGroupRowsAreTaggedAndOnlyTheLastMembersLineStopsHalfWay) {
    TSlide* slide = slideWithBackground();
    TMaskSlide s;
    s.Text = add<TVeyLayerText>(slide);
    s.Mask = add<TVeyLayerMask>(slide);
    for (int i = 0; i < 3; ++i)
        s.Photos.push_back(addPhoto(slide, picture(QStringLiteral("m%1.png").arg(i), Qt::red), s.Mask));
    TFormEditor& e = openList();
    // The mask, its three photos and the text make 5. An ASSERT, because the checks below address
    // rows 0 to 4 directly.
    ASSERT_EQ(list()->count(), 5) << "the background is not listed";
    QStringList tags;
    for (int i = 0; i < list()->count(); ++i)
        tags << list()->item(i)->text();
    // The mask's own row and the free text have no tag. Members carry one tag while another member
    // follows and a different one on the last row, which tells the painter where the line ends.
    EXPECT_EQ(tags, (QStringList{QString(), QStringLiteral("*mask*"), QStringLiteral("*mask*"),
                                 QStringLiteral("*mask_end*"), QString()}))
        << qPrintable(tags.join(QLatin1Char('|')));
    EXPECT_EQ(rowOf(s.Mask), 0) << "front to back, each mask followed by its members";
    EXPECT_EQ(rowOf(s.Text), 4);

    // The rows are checked as painted: the viewport is grabbed once and converted to a plain RGB
    // format, so pixels can be compared by colour.
    const QImage shot = list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor line(0x6D, 0x73, 0x85);
    // Samples one pixel, 12 from the row's left edge, where the group line runs. The tolerance of
    // 30 allows for blending at the line's edges.
    auto lineAt = [&](int row, int y) {
        return editortest::colourDistance(shot.pixelColor(page().RowRect(row).left() + 12, y), line) < 30;
    };
    // Each member row is probed at its top, 4 pixels above its middle and at its bottom. The first
    // two must hit the line in rows 1 to 3; the bottom must hit it in rows 1 and 2 and miss it in
    // row 3.
    for (int row = 1; row <= 3; ++row) {
        const QRect r = page().RowRect(row);
        EXPECT_TRUE(lineAt(row, r.top() + 1)) << "row " << row << " starts its line at its top";
        EXPECT_TRUE(lineAt(row, r.center().y() - 4)) << "row " << row;
        EXPECT_EQ(lineAt(row, r.bottom() - 1), row != 3)
            << "row " << row << ": only the last stops at its middle";
    }
    EXPECT_FALSE(lineAt(0, page().RowRect(0).center().y())) << "the mask row has no line";
    EXPECT_FALSE(lineAt(4, page().RowRect(4).center().y())) << "nor has a free layer";
    (void)e;
}

// ---- drops --------------------------------------------------------------------------------

// A slide of two free photos A and B, a mask M1 holding X and Y, an empty
// mask M2 and a mask M3 holding Z; each case drags one layer onto a point of
// another row.
struct TDropSlide {
    TLayer *A, *B, *M1, *X, *Y, *M2, *M3, *Z;
};

// Upper and lower aim at the halves of the target's row, middle at its name. Near leaves the
// target aside and releases three pixels right of and below the press.
enum TDropPoint { dpUpper, dpMiddle, dpLower, dpNear };

struct TDropCase {
    const char* Name;
    // Pointers to members, because the cases are built before any slide exists. Each test resolves
    // them on its own TDropSlide.
    TLayer* TDropSlide::*Dragged;
    TLayer* TDropSlide::*Target;
    TDropPoint Point;
    // Whether the drop leaves one undo snapshot; a drop that changes nothing must leave none.
    bool Recorded;
    // Expected afterwards: members of M1, M2, M3 (layer names, in the masks'
    // order) and the rows top to bottom ("+" marks a mask's member).
    const char *M1, *M2, *M3, *Rows;
};

class LayerListDrop : public LayerListFixture, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(LayerListDrop, ChangesMembershipOrderAndLevelsTogether) {
    const TDropCase& c = GetParam();
    TSlide* slide = slideWithBackground();
    TDropSlide s{};
    QMap<const TLayer*, QString> names;
    // Enters the layer in the map and gives it the same name on the slide. It hands the pointer
    // back, so creating, naming and storing fit in one statement.
    auto named = [&](TLayer* l, const char* n) {
        names[l] = QLatin1String(n);
        l->UserName = QLatin1String(n);
        return l;
    };
    // Layers are added back to front, so this reads as the row list from the bottom up: M3 comes
    // first and ends low, A comes last and lands on top. Y is added before X, which puts X above Y
    // in the group and makes M1's list "Y X".
    s.M3 = named(add<TVeyLayerMask>(slide), "M3");
    s.Z = named(addPhoto(slide, picture(QStringLiteral("z.png"), Qt::red), s.M3), "Z");
    s.M2 = named(add<TVeyLayerMask>(slide), "M2");
    s.M1 = named(add<TVeyLayerMask>(slide), "M1");
    s.Y = named(addPhoto(slide, picture(QStringLiteral("y.png"), Qt::red), s.M1), "Y");
    s.X = named(addPhoto(slide, picture(QStringLiteral("x.png"), Qt::red), s.M1), "X");
    s.B = named(addPhoto(slide, picture(QStringLiteral("b.png"), Qt::red)), "B");
    s.A = named(addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red)), "A");
    openList();
    // Reads the rows from the widget itself: the layer's pointer from the item's user data, and
    // the "+" from any tag that is not empty. A pointer that is not in the map gives an empty
    // name, which breaks the comparison.
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            const QString tag = list()->item(i)->text();
            out << names.value(
                       reinterpret_cast<TLayer*>(list()->item(i)->data(Qt::UserRole).value<quintptr>())) +
                       (tag.isEmpty() ? QString() : QStringLiteral("+"));
        }
        return out.join(QLatin1Char(' '));
    };
    // The cases state complete results, so they mean something only from this starting order.
    ASSERT_EQ(rows(), QStringLiteral("A B M1 X+ Y+ M2 M3 Z+"));

    // Applies the case's member pointer to the slide just built.
    TLayer* dragged = s.*c.Dragged;
    TLayer* target = s.*c.Target;
    QPoint to = c.Point == dpUpper ? upper(target) : c.Point == dpLower ? lower(target) : onName(target);
    // Replaces the point computed above. Three pixels along each axis is too little movement to
    // count as a drag.
    if (c.Point == dpNear) to = onName(dragged) + QPoint(3, 3);
    // Selected and refilled before the snapshots are counted, so the count covers the drag alone.
    select(dragged);
    refill();
    const int before = snapshots();
    drag(onName(dragged), to);
    // Membership, order and levels change together, so the whole drop must be one undo step.
    EXPECT_EQ(snapshots() - before, c.Recorded ? 1 : 0);
    // Turns the ids a mask holds into names, keeping the mask's order. The inner loop searches the
    // map by unique id, since the mask stores ids and not pointers.
    auto members = [&](TLayer* mask) {
        QStringList out;
        for (uint32_t id : held(mask))
            for (auto it = names.begin(); it != names.end(); ++it)
                if (it.key()->mUniqueId == id) out << it.value();
        return out.join(QLatin1Char(' '));
    };
    // Back to front, the reverse of the rows: A dropped on M1's middle comes last in "Y X A" and
    // first of the group in "M1 A+ X+ Y+".
    EXPECT_EQ(members(s.M1), QLatin1String(c.M1)) << c.Name << ": M1";
    EXPECT_EQ(members(s.M2), QLatin1String(c.M2)) << c.Name << ": M2";
    EXPECT_EQ(members(s.M3), QLatin1String(c.M3)) << c.Name << ": M3";
    // The list is filled again from the scene, so the rows show what the drop did to the slide and
    // not just how the widget moved its items.
    refill();
    // For example, X dropped on the upper half of Z leaves M1 with "Y", makes M3's list "Z X" and
    // gives the rows "M3 X+ Z+". Dropped on the free photo A instead, X loses its "+" and stands
    // above A.
    EXPECT_EQ(rows(), QLatin1String(c.Rows)) << c.Name;
    // The levels follow the rows: every row is drawn behind the one above it.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    // Compares neighbours from row 1 on, and strictly: two layers on the same level would have no
    // defined order and fail. The levels are read under the scene lock, as the render thread works
    // on the same layers.
    for (int i = 1; i < list()->count(); ++i)
        EXPECT_LT(page().RowLayer(i)->renderLevel, page().RowLayer(i - 1)->renderLevel)
            << c.Name << " row " << i;
    EXPECT_EQ(selected(), dragged) << c.Name << ": the dragged layer stays selected";
}

// Masks' lists hold the drawing order, back to front.
INSTANTIATE_TEST_SUITE_P(
    Drops, LayerListDrop,
    ::testing::Values(TDropCase{"photo onto a mask's middle joins it", &TDropSlide::A, &TDropSlide::M1,
                                dpMiddle, true, "Y X A", "", "Z", "B M1 A+ X+ Y+ M2 M3 Z+"},
                      TDropCase{"photo onto the lower half of an empty mask lands below it", &TDropSlide::A,
                                &TDropSlide::M2, dpLower, true, "Y X", "", "Z", "B M1 X+ Y+ M2 A M3 Z+"},
                      TDropCase{"a mask into a mask changes nothing", &TDropSlide::M2, &TDropSlide::M1,
                                dpMiddle, false, "Y X", "", "Z", "A B M1 X+ Y+ M2 M3 Z+"},
                      TDropCase{"moving inside the group", &TDropSlide::X, &TDropSlide::Y, dpLower, true,
                                "X Y", "", "Z", "A B M1 Y+ X+ M2 M3 Z+"},
                      TDropCase{"out of the group onto a free photo", &TDropSlide::X, &TDropSlide::A, dpUpper,
                                true, "Y", "", "Z", "X A B M1 Y+ M2 M3 Z+"},
                      TDropCase{"into another group", &TDropSlide::X, &TDropSlide::Z, dpUpper, true, "Y", "",
                                "Z X", "A B M1 Y+ M2 M3 X+ Z+"},
                      TDropCase{"a release within 4 pixels never reorders", &TDropSlide::B, &TDropSlide::B,
                                dpNear, false, "Y X", "", "Z", "A B M1 X+ Y+ M2 M3 Z+"}),
    [](const ::testing::TestParamInfo<TDropCase>& info) { return std::to_string(info.index); });

// ---- the eye and selection ----------------------------------------------------------------

TEST_F(LayerList, SelectedRowTakesTheSkinsColourAndTheKindIconComesFromTheList) {
    TSlide* slide = slideWithBackground();
    auto* text = add<TVeyLayerText>(slide);
    text->TextData->SetText(QStringLiteral("T"));
    TLayer* photo = addPhoto(slide, picture(QStringLiteral("p.png"), Qt::red));
    TFormEditor& e = openList();
    // The plain list: kind icons, no thumbnails.
    TFormEditor::SetTag(list(), 0);
    page().UpdatePreviewLayersState();
    // One of the two rows is selected, so the same picture shows the selection colour on one and
    // its absence on the other.
    select(text);
    refill();
    const QImage shot = list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect textRow = rect(text), photoRow = rect(photo);
    // Sampled near the row's top right corner, away from icon and name, so the background is what
    // gets compared. Below 8 counts as the skin's colour; above 60, on the other row, as clearly
    // another.
    EXPECT_LT(editortest::colourDistance(shot.pixelColor(textRow.right() - 4, textRow.top() + 2),
                                         SkinSelectionColor()),
              8);
    EXPECT_GT(editortest::colourDistance(shot.pixelColor(photoRow.right() - 4, photoRow.top() + 2),
                                         SkinSelectionColor()),
              60);
    // The text kind's tile colour (a spot of it away from its letter) is in the row.
    const QImage icon = ImageListPicture(TImageList::ImageListLayerIcons, VeyIconText);
    // Without the icon there is no tile colour to look for, so the test stops here.
    ASSERT_FALSE(icon.isNull());
    const QColor tile = icon.pixelColor(3, 12);
    bool found = false;
    // Searches the first 80 pixels along the row's middle for the tile colour instead of fixing
    // the icon's place, so a small change of layout does not break the test.
    for (int x = textRow.left(); x < textRow.left() + 80 && !found; ++x)
        found = editortest::colourDistance(shot.pixelColor(x, textRow.center().y()), tile) < 6;
    EXPECT_TRUE(found) << "the kind icon of the list is drawn";
    (void)e;
}

TEST_F(LayerList, EyeClickSelectsThenTogglesWithOneSnapshotAndItsDoubleClickIsIgnored) {
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    TLayer* b = addPhoto(slide, picture(QStringLiteral("b.png"), Qt::blue));
    TFormEditor& e = openList();
    // The other row is selected first, so the click on a's eye has a selection to change.
    select(b);
    refill();
    const int before = snapshots();
    click(onEye(a));
    EXPECT_EQ(selected(), a) << "the press selects the row";
    EXPECT_FALSE(a->Visible) << "the release toggles it";
    EXPECT_TRUE(b->Visible);
    // One click selects and toggles, yet only the toggle is recorded; a change of selection makes
    // no snapshot of its own here.
    EXPECT_EQ(snapshots() - before, 1);
    EXPECT_TRUE(e.IsModified);
    // The row is already selected this time, and the eye still toggles. It also makes the layer
    // visible again before the double click is tried.
    click(onEye(a));
    EXPECT_TRUE(a->Visible);

    // Only the double-click event is sent, without the click that would come before it. The
    // handler called next takes no position, so it answers from the state this event has left.
    send(QEvent::MouseButtonDblClick, onEye(a), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(e.LayerListArea.OnDblCLickLayerList())
        << "a double click on the selected row's eye is ignored";
    // Ends the press that the double click began, so the next one starts with the button up.
    release(onEye(a));
    // The same gesture on the name is accepted, which shows that the refusal above belongs to the
    // eye and not to the row.
    send(QEvent::MouseButtonDblClick, onName(a), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(e.LayerListArea.OnDblCLickLayerList());
    release(onName(a));
    // The key-frame question must not come up in any of these clicks.
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('|')));
}

TEST_F(LayerList, NoToTheKeyFrameQuestionSelectsTheLayerAndLeavesItsKeyFrames) {
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    TLayer* b = addPhoto(slide, picture(QStringLiteral("b.png"), Qt::blue));
    {
        // The layer is changed under the scene lock, the rule for scene data that the render
        // thread also reads.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        // Key-frame times are shares of the slide's length. The preview will stand at 0.6, which
        // is 0.2 from this one.
        second->time = 0.8;
        a->mKeyFrames.Add(std::move(second));
    }
    TFormEditor& e = openList();
    // Another layer is selected, so the click on a later is a real change of selection.
    select(b);
    // The preview stands between the two key frames: the layer has no
    // current one there.
    ContextTimers[1]->SetTime(slide->mBeginTime + 0.6 * slide->mTimeLength);
    // The track bar is put at the same 0.6 as the clock. Multiplying comes before dividing,
    // because 6 / 10 alone is 0 in integers.
    e.TrackBar->SetPosition(e.TrackBar->Min() + (e.TrackBar->Max() - e.TrackBar->Min()) * 6 / 10);
    // The current key frame is worked out on the render thread, so the test asks for a frame and
    // looks again until none is current. Without this wait the click could still find a current
    // key frame, and no question would come.
    ASSERT_TRUE(editortest::waitFor([&] {
        // A paused preview evaluates the layers only in a frame asked for.
        if (e.RenderThread->isStopped()) e.RenderThread->renderOneFrameAndStop();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return a->mKeyFrames.GetCurrent() == nullptr;
    })) << "the render thread never evaluated the layer between its key frames: clock "
        << ContextTimers[1]->Get() << " current " << a->mKeyFrames.mCurrentNum << " times "
        << a->mKeyFrames.GetItems(0)->time << " " << a->mKeyFrames.GetItems(1)->time << " begin "
        << slide->mBeginTime << " length " << slide->mTimeLength;
    refill();
    const int before = snapshots();
    // The reply queued for the question that the click brings up; here it stands for No.
    answers = {7};
    click(onName(a));
    // Compared in Russian, as this test sets no other language. An ASSERT, since the checks below
    // describe what follows the answer.
    ASSERT_EQ(asked, QStringList{QStringLiteral("Добавить ключевой кадр для данного времени?")});
    EXPECT_EQ(selected(), a);
    EXPECT_EQ(a->mKeyFrames.Count(), 2) << "No adds no key frame";
    EXPECT_EQ(a->mKeyFrames.getSelection(), 1) << "the nearest key frame (0.8 from 0.6) becomes current";
    // Choosing a key frame to stand on is not an edit: no snapshot, and the slide does not count
    // as modified.
    EXPECT_EQ(snapshots(), before);
    EXPECT_FALSE(e.IsModified);
    EXPECT_FALSE(page().IsMouseDownLayerList) << "no drag follows the question";
}

// ---- renaming -----------------------------------------------------------------------------

TEST_F(LayerList, RenamingAPhotoToBlanksDropsItsUserName) {
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    a->UserName = QStringLiteral("Beach");
    TFormEditor& e = openList();
    select(a);
    refill();
    const int before = snapshots();
    // The rename zone of the selected row: its last 28 pixels.
    click(QPoint(rect(a).right() - 10, rect(a).center().y()));
    ASSERT_TRUE(e.LayerListArea.EditLayerName->isVisible());
    EXPECT_EQ(e.LayerListArea.EditLayerName->text(), QStringLiteral("Beach"));
    // The field's tag holds the row being renamed and goes back to -1 when the field closes, as
    // checked below.
    EXPECT_EQ(TFormEditor::Tag(e.LayerListArea.EditLayerName), rowOf(a));
    // The field begins to the right of the row's left edge instead of covering the whole row.
    EXPECT_GT(e.LayerListArea.EditLayerName->geometry().left(), list()->geometry().left() + rect(a).left());

    e.LayerListArea.EditLayerName->setText(QStringLiteral("Sea"));
    // The argument tells whether to apply the text: false drops it, true takes it.
    e.LayerListArea.HideEditLayerName(false);
    EXPECT_EQ(a->UserName, QStringLiteral("Beach")) << "Escape keeps the name";
    EXPECT_FALSE(e.LayerListArea.EditLayerName->isVisible());
    EXPECT_EQ(TFormEditor::Tag(e.LayerListArea.EditLayerName), -1);

    e.LayerListArea.ShowEditLayerName();
    e.LayerListArea.EditLayerName->setText(QStringLiteral("   "));
    // Three blanks are no name: applying them leaves UserName empty instead of storing the spaces.
    e.LayerListArea.HideEditLayerName(true);
    EXPECT_TRUE(a->UserName.isEmpty());
    // Counted over both renames: the one dropped by Escape records nothing, the applied one
    // records one snapshot.
    EXPECT_EQ(snapshots() - before, 1);
}

TEST_F(LayerList, RenamingAOneLineTextChangesItsTextWithOneSnapshot) {
    TSlide* slide = slideWithBackground();
    auto* t = add<TVeyLayerText>(slide);
    t->TextData->SetText(QStringLiteral("Hello"));
    TFormEditor& e = openList();
    select(t);
    refill();
    // The rename goes through the text page, so the page has to show this layer before the name is
    // changed.
    ASSERT_EQ(e.EditText->toPlainText(), QStringLiteral("Hello")) << "the text page shows the layer";
    const int before = snapshots();
    e.LayerListArea.ShowEditLayerName();
    ASSERT_TRUE(e.LayerListArea.EditLayerName->isVisible());
    EXPECT_EQ(e.LayerListArea.EditLayerName->text(), QStringLiteral("Hello"));
    e.LayerListArea.EditLayerName->setText(QStringLiteral("World"));
    e.LayerListArea.HideEditLayerName(false); // a text takes the typed name even so
    {
        // The text is read under the scene lock, in a block of its own so that the lock is given
        // back before the checks below.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        EXPECT_EQ(GetLayerText(t), QStringLiteral("World"));
    }
    EXPECT_TRUE(t->UserName.isEmpty()) << "the text page clears it: the list shows the text itself";
    // The edit passes through the list and the text page, and still makes a single undo step.
    EXPECT_EQ(snapshots() - before, 1);
    // The history must not stay locked after the rename, or later edits could go unrecorded.
    EXPECT_FALSE(e.HistoryManager->IsLocked());
}

TEST_F(LayerList, AMultiLineTextIsRenamedOnItsPage) {
    TSlide* slide = slideWithBackground();
    auto* t = add<TVeyLayerText>(slide);
    // The line break is what matters: a field of one line cannot show this text, so renaming has
    // to go elsewhere.
    t->TextData->SetText(QStringLiteral("first\nsecond"));
    TFormEditor& e = openList();
    select(t);
    refill();
    // Puts another page in front, so the switch to the layer page can be seen.
    e.PageControl->setCurrentWidget(e.PageSlide);
    e.LayerListArea.ShowEditLayerName();
    EXPECT_FALSE(e.LayerListArea.EditLayerName->isVisible());
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    // The whole text is selected, ready to be typed over. Lengths are compared and not strings,
    // because Qt's selectedText gives a line break as U+2029; both sides count 5 + 1 + 6 = 12
    // here.
    EXPECT_EQ(e.EditText->textCursor().selectedText().size(), e.EditText->toPlainText().size());
}

TEST_F(LayerList, ScrollingTheListEndsTheRenameAndAppliesIt) {
    TSlide* slide = slideWithBackground();
    std::vector<TLayer*> photos;
    for (int i = 0; i < 12; ++i)
        photos.push_back(addPhoto(slide, picture(QStringLiteral("p%1.png").arg(i), Qt::red)));
    TFormEditor& e = openList();
    // Photos are added back to front, so the last one is the top row, which a scroll to the end
    // moves out of view.
    TLayer* top = photos.back();
    // Twelve rows do not fit in 200 pixels, which gives the list something to scroll.
    list()->setMaximumHeight(200);
    select(top);
    refill();
    e.LayerListArea.ShowEditLayerName();
    ASSERT_TRUE(e.LayerListArea.EditLayerName->isVisible());
    e.LayerListArea.EditLayerName->setText(QStringLiteral("Renamed"));
    ASSERT_GT(list()->verticalScrollBar()->maximum(), 0) << "the list must be able to scroll";
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
    // The field may close on a later turn of the event loop, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(editortest::waitFor([&] { return !e.LayerListArea.EditLayerName->isVisible(); }));
    EXPECT_EQ(top->UserName, QStringLiteral("Renamed"));
}

// A fine wheel (a quarter of a notch a step) scrolls the list by that share
// of a notch: four steps make one notch. The wheel only scrolls: the
// selected layer and row stay, and a rename that was open ends with its
// name applied.
TEST_F(LayerList, SmallWheelStepsScrollByTheirShareAndKeepTheSelection) {
    TSlide* slide = slideWithBackground();
    std::vector<TLayer*> photos;
    for (int i = 0; i < 12; ++i)
        photos.push_back(addPhoto(slide, picture(QStringLiteral("w%1.png").arg(i), Qt::blue)));
    TFormEditor& e = openList();
    list()->setMaximumHeight(200);
    TLayer* chosen = photos.back();
    select(chosen);
    refill();
    QScrollBar* bar = list()->verticalScrollBar();
    // The range is set when the list is laid out, which can come after the height was limited.
    ASSERT_TRUE(editortest::waitFor([&] { return bar->maximum() > 0; })) << "the list must be able to scroll";
    ASSERT_EQ(bar->value(), 0);
    const int row = list()->currentRow();
    // One notch: the platform's lines per notch, each a single step.
    const int notch = QApplication::wheelScrollLines() * bar->singleStep();
    ASSERT_GT(notch, 0);
    // If a notch reached past the end, the bar would stop at its maximum and the exact comparisons
    // below would prove nothing.
    ASSERT_LT(notch, bar->maximum()) << "a notch stays within the list";

    // Qt counts 120 for one notch, so 30 is a quarter; a negative delta scrolls down.
    wctest::turnWheel(*list()->viewport(), -30);
    EXPECT_GT(bar->value(), 0) << "a quarter notch scrolls";
    EXPECT_LT(bar->value(), notch);
    // Three more steps bring the sum to 120. The fractions have to be carried over: with a notch
    // of 10 each quarter is 2.5, and four steps rounded down would end at 8.
    wctest::turnWheel(*list()->viewport(), -30, 3);
    EXPECT_EQ(bar->value(), notch) << "four quarters make one notch";
    EXPECT_EQ(selected(), chosen);
    EXPECT_EQ(list()->currentRow(), row);
    // Four quarters the other way must return to exactly 0, so no remainder may be lost when the
    // direction turns.
    wctest::turnWheel(*list()->viewport(), 30, 4);
    EXPECT_EQ(bar->value(), 0) << "and back";
    EXPECT_EQ(selected(), chosen);

    // Renaming, then the wheel: the rename ends and its name is kept.
    QTest::keyClick(list(), Qt::Key_F2);
    QLineEdit* name = e.LayerListArea.EditLayerName;
    ASSERT_TRUE(name->isVisible());
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Wheeled"));
    // Half a notch is enough to move the list and end the rename.
    wctest::turnWheel(*list()->viewport(), -30, 2);
    ASSERT_TRUE(editortest::waitFor([&] { return !name->isVisible(); }));
    EXPECT_EQ(chosen->UserName, QStringLiteral("Wheeled"));
    EXPECT_EQ(selected(), chosen);
}

TEST_F(LayerList, F2StartsRenamingOnlyWithASelectedRow) {
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    TFormEditor& e = openList();
    select(nullptr);
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // The slide keeps a selection of its own, which is cleared too; otherwise F2 could still
        // find a layer to rename.
        slide->setSelected(-1);
    }
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // sendEvent delivers to the list at once and without focus, so the result can be checked on
    // the next line. The same event serves again after a row is selected.
    QCoreApplication::sendEvent(list(), &f2);
    EXPECT_FALSE(e.LayerListArea.EditLayerName->isVisible());
    select(a);
    QCoreApplication::sendEvent(list(), &f2);
    EXPECT_TRUE(e.LayerListArea.EditLayerName->isVisible());
}

// A name typed and then left at once is kept for the row it was typed
// for: by Tab, by a click on another row (which then selects that row), and
// by a click on a label, which takes no focus.
TEST_F(LayerList, ANameTypedAndLeftAtOnceIsKeptForItsRow) {
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    TLayer* b = addPhoto(slide, picture(QStringLiteral("b.png"), Qt::blue));
    a->UserName = QStringLiteral("A");
    b->UserName = QStringLiteral("B");
    TFormEditor& e = openList();
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    // Focus can only be gained in the active window, and activation may arrive late; the focus
    // checks below depend on it.
    ASSERT_TRUE(editortest::waitFor([&] { return e.isActiveWindow(); }));
    QLineEdit* name = e.LayerListArea.EditLayerName;
    auto* title = e.findChild<QLabel*>(QStringLiteral("LabelListLayers"));
    ASSERT_NE(title, nullptr);
    // A label that takes no focus leaves the field focused when clicked, so the last case shows
    // that the rename also ends without a loss of focus.
    ASSERT_EQ(title->focusPolicy(), Qt::NoFocus);
    // Selects a again each time, because the rename zone belongs to the selected row and the case
    // before may have left b selected. A failed ASSERT in here leaves only the lambda, not the
    // test.
    const auto type = [&](const QString& Typed) {
        select(a);
        refill();
        // The rename zone: the selected row's last 28 pixels.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(rect(a).right() - 10, rect(a).center().y()));
        ASSERT_TRUE(name->isVisible());
        ASSERT_TRUE(editortest::waitFor([&] { return name->hasFocus(); }));
        // With the old name selected, the typed one replaces it instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, Typed);
    };
    type(QStringLiteral("Tabbed"));
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_FALSE(name->isVisible());
    EXPECT_EQ(a->UserName, QStringLiteral("Tabbed"));

    type(QStringLiteral("Clicked"));
    // The press on b both ends the rename and moves the selection. The name has to be stored for a
    // before the selection changes, or it would go to b.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, onName(b));
    EXPECT_FALSE(name->isVisible());
    EXPECT_EQ(a->UserName, QStringLiteral("Clicked"));
    EXPECT_EQ(b->UserName, QStringLiteral("B")) << "the name went to the row clicked next";
    EXPECT_EQ(selected(), b);

    type(QStringLiteral("Labelled"));
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_FALSE(name->isVisible()) << "a click elsewhere ends the rename";
    EXPECT_EQ(a->UserName, QStringLiteral("Labelled"));
}

// The keys of the focused list move the selection as a click on a row
// does: Up and Down to the neighbour (staying at the ends), Home and End to
// the first and last row.
TEST_F(LayerList, ArrowKeysInTheFocusedListSelectTheNeighbouringLayer) {
    TSlide* slide = slideWithBackground();
    TLayer* back = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    TLayer* middle = addPhoto(slide, picture(QStringLiteral("b.png"), Qt::green));
    TLayer* front = addPhoto(slide, picture(QStringLiteral("c.png"), Qt::blue));
    TFormEditor& e = openList();
    ASSERT_EQ(rowOf(front), 0);
    ASSERT_EQ(rowOf(back), 2);
    // Starts in the middle, so that there is a neighbour both above and below.
    select(middle);
    refill();
    list()->setFocus();
    ASSERT_TRUE(editortest::waitFor([&] { return list()->hasFocus(); }));
    // Each step goes on from the row the last one reached. Down from the middle gives the back
    // layer and a second Down stays there; two Ups reach the front and a third stays. Page Down
    // from the first of three rows ends on the last.
    const struct {
        Qt::Key Key;
        TLayer* Selected;
    } steps[] = {{Qt::Key_Down, back}, {Qt::Key_Down, back}, {Qt::Key_Up, middle},  {Qt::Key_Up, front},
                 {Qt::Key_Up, front},  {Qt::Key_End, back},  {Qt::Key_Home, front}, {Qt::Key_PageDown, back}};
    for (const auto& step : steps) {
        QTest::keyClick(list(), step.Key);
        EXPECT_EQ(selected(), step.Selected) << "key " << step.Key;
        // The list's own row index must agree with the selected layer, so the highlight and the
        // selection cannot drift apart.
        EXPECT_EQ(e.LayerListArea.GetItemIndexLayerList(), rowOf(step.Selected)) << "key " << step.Key;
    }
    EXPECT_TRUE(asked.isEmpty());
}

// Renaming by the keys as a user does, under English: F2 on the focused list
// opens the name field; Esc there drops the typed name and leaves the window
// open; Enter keeps it and clicks no button of the window. Esc in the list
// itself closes the window as its close box would: after a change it asks.
TEST_F(LayerList, F2EnterAndEscRenameInPlaceAndEscInTheListAsksToClose) {
    // Holds for the whole test, because the closing question at the end is compared in English.
    const wctest::LanguageScope english(0);
    TSlide* slide = slideWithBackground();
    TLayer* a = addPhoto(slide, picture(QStringLiteral("a.png"), Qt::red));
    a->UserName = QStringLiteral("Before");
    TFormEditor& e = openList();
    e.activateWindow();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(editortest::waitFor([&] { return e.isActiveWindow(); }));
    select(a);
    refill();
    QLineEdit* name = e.LayerListArea.EditLayerName;
    // One rename from F2 to the ending key. The list gets the focus back each time, as F2 has to
    // arrive there and the field had it last. Each ending key must close the field and leave the
    // window open.
    const auto rename = [&](const QString& Typed, Qt::Key Ending) {
        list()->setFocus();
        ASSERT_TRUE(editortest::waitFor([&] { return list()->hasFocus(); }));
        QTest::keyClick(list(), Qt::Key_F2);
        ASSERT_TRUE(name->isVisible());
        ASSERT_TRUE(editortest::waitFor([&] { return name->hasFocus(); }));
        name->selectAll();
        QTest::keyClicks(name, Typed);
        QTest::keyClick(name, Ending);
        EXPECT_FALSE(name->isVisible());
        EXPECT_TRUE(e.isVisible()) << "the key ended the window";
    };
    rename(QStringLiteral("Dropped"), Qt::Key_Escape);
    EXPECT_EQ(a->UserName, QStringLiteral("Before"));
    rename(QStringLiteral("Kept"), Qt::Key_Return);
    EXPECT_EQ(a->UserName, QStringLiteral("Kept"));
    // Enter could also press a button of the window; the slide's camera flag would show it.
    EXPECT_FALSE(slide->UseCamera.load()) << "Enter clicked the camera button";
    EXPECT_TRUE(asked.isEmpty());

    // Set by hand, so the question on closing does not depend on what the renames above have
    // marked.
    e.IsModified = true;
    list()->setFocus();
    ASSERT_TRUE(editortest::waitFor([&] { return list()->hasFocus(); }));
    // The queued reply stands for Cancel, so the window must outlive the Esc.
    answers = {2};
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_EQ(asked, QStringList{QStringLiteral("The slide has changed. Save the changes?")});
    EXPECT_TRUE(e.isVisible()) << "Cancel keeps the window open";
}

} // namespace
