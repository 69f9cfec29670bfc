// The living-photo undo: snapshots before each change, undo that snapshots
// the present once, what each kind of snapshot restores, the lock, and a
// ladder of edits walked down and up again.
#include "AnimPhotoTestSupport.h"

#include <gtest/gtest.h>

using namespace animphoto_test;
using namespace AnimPhotoHistory;

namespace {

// The trailing underscore keeps the fixture's name apart from the namespace AnimPhotoHistory.
class AnimPhotoHistory_ : public ::testing::Test {
protected:
    void SetUp() override {
        ensureTempFolder();
        history.SetOwnerFormEditor(&editor);
    }
    // One model change: an anchor at a new place.
    void addAnchor(int x, int y) {
        // The snapshot has to come before the edit, because Undo pastes it back; taken afterwards,
        // it would hold the state the user wants to leave.
        history.AddRecord(hrtAnimation);
        editor.Layer.BeginPaintAnchor(x, y);
        editor.Layer.EndPaint(x, y, false);
    }
    void freezeStroke(int x, int y) {
        history.AddRecord(hrtFreezMask);
        editor.Layer.BeginPaintBrush(false, x, y);
        editor.Layer.EndPaint(x, y, false);
    }
    // The mask is left out on purpose, so tests can tell a model change from a mask change.
    QByteArray state() { return data1(editor.Layer) + data2(editor.Layer); }
    QByteArray mask() {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        editor.Layer.SaveToStreamFreezMask(&b);
        return b.data();
    }
    // Declared before history, which keeps a pointer to it, so the editor is destroyed after it.
    FakeEditor editor;
    THistoryManager history;
};

TEST_F(AnimPhotoHistory_, UndoSnapshotsThePresentOnceAndRedoReturnsToIt) {
    EXPECT_FALSE(history.UndoActive());
    EXPECT_FALSE(history.RedoActive());
    const QByteArray s0 = state();
    addAnchor(10, 10); // R0
    EXPECT_EQ(history.Index(), 1);
    EXPECT_TRUE(history.UndoActive());
    const QByteArray s1 = state();
    addAnchor(20, 20); // R1
    EXPECT_EQ(history.Index(), 2);
    const QByteArray s2 = state();

    history.Undo(); // snapshots R2, pastes R1
    EXPECT_EQ(history.CountItems(), 3);
    EXPECT_EQ(history.Index(), 1);
    EXPECT_EQ(state(), s1);
    history.Undo(); // no second snapshot
    EXPECT_EQ(history.CountItems(), 3);
    EXPECT_EQ(history.Index(), 0);
    EXPECT_EQ(state(), s0);
    EXPECT_FALSE(history.UndoActive());
    EXPECT_TRUE(history.RedoActive());

    // Index goes from 0 to 1 and pastes R1, then to 2 and pastes R2, the present saved by the
    // first Undo. Without R2 there would be no way back to s2.
    history.Redo();
    EXPECT_EQ(state(), s1);
    history.Redo();
    EXPECT_EQ(history.Index(), 2);
    EXPECT_EQ(state(), s2);
    EXPECT_FALSE(history.RedoActive());

    // A change after an undo drops the redo tail.
    history.Undo();
    history.Undo();
    // At index 0 all three records go, R0 included, and the new snapshot of the same state takes
    // its place, so the count is 1.
    addAnchor(30, 30);
    EXPECT_EQ(history.CountItems(), 1);
    EXPECT_FALSE(history.RedoActive());
}

TEST_F(AnimPhotoHistory_, UndoingAFreezeStrokeRestoresOnlyTheMask) {
    addAnchor(10, 10);
    freezeStroke(60, 45); // the first mask snapshot after model editing holds both
    EXPECT_EQ(history.GetRecord(1)->RecordType, hrtAll);
    const QByteArray maskBefore = mask();
    freezeStroke(30, 30);
    EXPECT_EQ(history.GetRecord(2)->RecordType, hrtFreezMask);
    EXPECT_FALSE(history.GetRecord(2)->DataAnim1);
    // Set after the last snapshot, so an Undo that pasted a speed or model from a mask record
    // would show up as a lost 250.
    editor.Layer.AnimationSpeed = 250; // a speed shown but not snapshotted
    const QByteArray model = state();
    const int shows = editor.SpeedShows;
    history.Undo();
    EXPECT_EQ(mask(), maskBefore);
    EXPECT_EQ(state(), model);
    EXPECT_EQ(editor.Layer.AnimationSpeed, 250);
    EXPECT_EQ(editor.SpeedShows, shows);
}

TEST_F(AnimPhotoHistory_, ASpeedChangeThenAStrokeMakesAFullSnapshot) {
    history.AddRecord(hrtAnimation);
    editor.Layer.AnimationSpeed = 40;
    freezeStroke(50, 50);
    // The stroke asked for a mask record but got a full one, since the speed had changed after
    // record 0 and would otherwise be in no snapshot.
    THistoryRecord* r = history.GetRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RecordType, hrtAll);
    EXPECT_TRUE(r->DataAnim1 && r->DataAnim2 && r->FreezMask);
    EXPECT_EQ(r->AnimSpeed, 40);
    editor.Layer.AnimationSpeed = 90;
    history.Undo();
    EXPECT_EQ(editor.Layer.AnimationSpeed, 40);
    EXPECT_EQ(editor.ShownSpeed, 40);
    // Record 1 was taken before the stroke, so its mask is still empty.
    EXPECT_TRUE(editor.Layer.IsEmptyFreezMask());
}

TEST_F(AnimPhotoHistory_, NothingIsRecordedWhileLockedAndUnlockStopsAtZero) {
    // If these took the lock count to -2, the Lock below would reach only -1 and fail to lock.
    history.Unlock();
    history.Unlock();
    EXPECT_FALSE(history.IsLocked());
    history.Lock();
    // The helper still adds its anchor to the layer while locked; just the snapshot is missing.
    addAnchor(5, 5);
    EXPECT_EQ(history.CreateRecord(hrtAnimation), nullptr);
    EXPECT_EQ(history.CountItems(), 0);
    history.Unlock();
    addAnchor(6, 6);
    EXPECT_EQ(history.CountItems(), 1);
}

TEST_F(AnimPhotoHistory_, ALadderOfEditsWalksDownAndUpWithEqualStreams) {
    // states[k] is the state after k edits, so eight edits give nine entries, 0 to 8.
    std::vector<QByteArray> states{state() + mask()};
    for (int k = 0; k < 8; ++k) {
        if (k == 2 || k == 3 || k == 6) {
            freezeStroke(10 + 10 * k, 20);
        } else if (k == 4) {
            history.AddRecord(hrtAnimation);
            // The anchors from k = 0 and 1 are still there, so index 0 exists. A model edit
            // straight after mask strokes also tests the switch between record kinds.
            editor.Layer.RemoveObject(TAnimationViewLayer::otAnchor, 0);
        } else {
            addAnchor(10 + 10 * k, 40);
        }
        states.push_back(state() + mask());
    }
    // The first Undo leaves states[8] for states[7]. Comparing model and mask together catches a
    // partial record that restores one and leaves the other stale.
    for (int k = 7; k >= 0; --k) {
        history.Undo();
        ASSERT_EQ(state() + mask(), states[size_t(k)]) << "undone to " << k;
    }
    EXPECT_FALSE(history.UndoActive());
    for (int k = 1; k <= 8; ++k) {
        history.Redo();
        ASSERT_EQ(state() + mask(), states[size_t(k)]) << "redone to " << k;
    }
    EXPECT_FALSE(history.RedoActive());
}

} // namespace
