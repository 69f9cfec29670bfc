#pragma once
// What the slide editor's history and the whole show's history share: the
// snapshots, oldest first, owned by the history; the index of the snapshot
// shown; the lock that suspends recording; and the walk up and down the
// ladder, where the first undo after a change records the present state so
// that redo can come back to it.
//
// HistoryIndex is the count after a record was added (the present state has
// no record yet), and after an undo or redo the index of the record shown; -1
// for a cleared history. A history is used on the user-interface thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <typename TRecord> class THistoryLadder {
public:
    THistoryLadder() = default;
    THistoryLadder(const THistoryLadder&) = delete;
    THistoryLadder& operator=(const THistoryLadder&) = delete;

    const std::vector<std::unique_ptr<TRecord>>& List() const { return mList; }
    int Count() const { return int(mList.size()); }
    // Record Index, or nullptr out of range.
    TRecord* Record(int Index) const {
        return Index >= 0 && Index < Count() ? mList[size_t(Index)].get() : nullptr;
    }
    int32_t HistoryIndex() const { return mHistoryIndex; }
    int32_t LockCounter() const { return mLockCounter; }
    bool LastRedoFound() const { return mLastRedoFound; }
    bool IsLocked() const { return mLockCounter > 0; }

    bool UndoActive() const { return !mList.empty() && mHistoryIndex > 0; }
    bool RedoActive() const { return !mList.empty() && mHistoryIndex < Count() - 1; }

    // Recording is suspended until every Lock has its Unlock; an Unlock too
    // many is ignored.
    void Lock() { ++mLockCounter; }
    void Unlock() {
        if (mLockCounter > 0) --mLockCounter;
    }

protected:
    // Frees every record; unlocked, index -1, no redo state.
    void ClearLadder() {
        mList.clear();
        mLockCounter = 0;
        mHistoryIndex = -1;
        mLastRedoFound = false;
    }

    // A change is coming: the record of the shown state and every later one
    // go (only after an undo or redo, when the index points into the list).
    void DropRedoTail() {
        if (mHistoryIndex >= 0 && mHistoryIndex < Count()) mList.resize(size_t(mHistoryIndex));
        mLastRedoFound = false;
    }

    // Appends and points past the end; with a Limit above 0 the oldest
    // records go while the list is longer.
    void Append(std::unique_ptr<TRecord> Record, int Limit) {
        mList.push_back(std::move(Record));
        mHistoryIndex = Count();
        while (Limit > 0 && Count() > Limit) {
            mList.erase(mList.begin());
            --mHistoryIndex;
        }
    }

    // The first undo after a change records the present state (RecordPresent,
    // which adds nothing while locked) and steps over it; the redo state is
    // set even when recording raised. Then the record before the index is
    // pasted and becomes the one shown.
    template <typename TRecordPresent, typename TPaste>
    void StepBack(TRecordPresent RecordPresent, TPaste Paste) {
        if (!mLastRedoFound) {
            try {
                RecordPresent();
                --mHistoryIndex;
            } catch (...) {
                mLastRedoFound = true;
                throw;
            }
            mLastRedoFound = true;
        }
        if (TRecord* record = Record(mHistoryIndex - 1)) {
            Paste(*record);
            --mHistoryIndex;
        }
    }

    // Pastes the record after the index and makes it the one shown.
    template <typename TPaste> void StepForward(TPaste Paste) {
        if (TRecord* record = Record(mHistoryIndex + 1)) {
            Paste(*record);
            ++mHistoryIndex;
        }
    }

private:
    std::vector<std::unique_ptr<TRecord>> mList;
    int32_t mLockCounter = 0;
    int32_t mHistoryIndex = -1;
    bool mLastRedoFound = false;
};
