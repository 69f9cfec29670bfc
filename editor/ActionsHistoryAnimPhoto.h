#pragma once
// Undo and redo of the living-photo editor by snapshots of its model, taken
// before each change: data streams 1 and 2 and the freeze mask as PNG, the
// speed and the two modified flags. These are not the slide editor's history
// classes (document/ActionsHistorySlide.h), hence their own namespace.
//
// The editor window implements TAnimPhotoHistoryForm; the history reaches
// the model and the speed controls only through it.

#include <QBuffer>

#include <memory>
#include <vector>

class TAnimationViewLayer;

namespace AnimPhotoHistory {

// What a snapshot holds: the animation model (paths, anchors, forces, mesh,
// speed), the freeze mask, or both.
enum THistoryRecordType { hrtAnimation, hrtFreezMask, hrtAll };

class TAnimPhotoHistoryForm {
public:
    virtual ~TAnimPhotoHistoryForm() = default;
    virtual TAnimationViewLayer* AnimationViewLayer() = 0;
    // A restored speed in percent, already set on the layer: the window shows
    // it in its speed edit and track bar without recording a step, and
    // copies it to the layer as its own speed change would.
    virtual void ShowRestoredSpeed(int Speed) = 0;
};

class THistoryRecord {
public:
    THistoryRecordType RecordType = hrtAnimation;
    // Present for hrtAnimation and hrtAll.
    std::unique_ptr<QBuffer> DataAnim1, DataAnim2;
    // Present for hrtFreezMask and hrtAll (empty for an empty mask).
    std::unique_ptr<QBuffer> FreezMask;
    int AnimSpeed = 100;
    bool ModifiedFlag1 = false, ModifiedFlag2 = false;

    // Nothing without a window or a layer.
    void FillFromForm(THistoryRecordType Type, TAnimPhotoHistoryForm* Form);
    void PasteToForm(TAnimPhotoHistoryForm* Form);
};

class THistoryManager {
public:
    THistoryManager() { Clear(); }
    ~THistoryManager() { Clear(); }
    THistoryManager(const THistoryManager&) = delete;
    THistoryManager& operator=(const THistoryManager&) = delete;

    TAnimPhotoHistoryForm* OwnerFormEditor() const { return FOwnerFormEditor; }
    void SetOwnerFormEditor(TAnimPhotoHistoryForm* Form) { FOwnerFormEditor = Form; }

    void Clear();
    void Lock() { ++LockCounter; }
    void Unlock() { LockCounter = std::max(0, LockCounter - 1); }
    THistoryRecord* GetRecord(int Index) const;
    bool UndoActive() const { return !List.empty() && HistoryIndex >= 1; }
    bool RedoActive() const { return !List.empty() && HistoryIndex < int(List.size()) - 1; }
    int CountItems() const { return int(List.size()); }
    int Index() const { return HistoryIndex; }
    bool IsLocked() const { return LockCounter > 0; }

    // Before a change: drops the redo tail and snapshots the present. The
    // first snapshot after a switch between model and mask editing holds both.
    void AddRecord(THistoryRecordType RecordType);
    // Appends a record made earlier (taken over).
    void AddRecord(std::unique_ptr<THistoryRecord> Record);
    // A snapshot not yet added; nullptr while locked.
    std::unique_ptr<THistoryRecord> CreateRecord(THistoryRecordType RecordType) const;
    void Undo();
    void Redo();

private:
    void DropRedoTail();

    std::vector<std::unique_ptr<THistoryRecord>> List;
    THistoryRecordType FLastRecordType = hrtAnimation;
    TAnimPhotoHistoryForm* FOwnerFormEditor = nullptr;
    int LockCounter = 0;
    int HistoryIndex = -1;
    bool LastRedoFound = false;
};

} // namespace AnimPhotoHistory
