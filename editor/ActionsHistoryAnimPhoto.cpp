/*
 * Keeps undo and redo as a list of snapshots taken from the layer before each change. AddRecord
 * fills and appends a record; Undo and Redo paste a neighbouring one back and move HistoryIndex.
 * After an append HistoryIndex equals the list's size, since the present state is not in the list.
 * The first Undo after that stores the present as well, so Redo can return to it.
 */
#include "ActionsHistoryAnimPhoto.h"

#include "AnimationViewLayer.h"
#include "VeyLog.h"

namespace AnimPhotoHistory {

namespace {

std::unique_ptr<QBuffer> openBuffer() {
    auto b = std::make_unique<QBuffer>();
    b->open(QIODevice::ReadWrite);
    return b;
}

} // namespace

void THistoryRecord::FillFromForm(THistoryRecordType Type, TAnimPhotoHistoryForm* Form) {
    TAnimationViewLayer* layer = Form ? Form->AnimationViewLayer() : nullptr;
    if (!layer) return;
    RecordType = Type;
    ModifiedFlag1 = layer->IsModifiedVectors;
    ModifiedFlag2 = layer->IsModifiedFreez;
    if (Type == hrtFreezMask || Type == hrtAll) {
        FreezMask = openBuffer();
        layer->SaveToStreamFreezMask(FreezMask.get());
    }
    if (Type == hrtAnimation || Type == hrtAll) {
        DataAnim1 = openBuffer();
        DataAnim2 = openBuffer();
        layer->SaveToStreamData1(*DataAnim1);
        layer->SaveToStreamData2(*DataAnim2);
        AnimSpeed = layer->AnimationSpeed;
    }
}

void THistoryRecord::PasteToForm(TAnimPhotoHistoryForm* Form) {
    TAnimationViewLayer* layer = Form ? Form->AnimationViewLayer() : nullptr;
    if (!layer) return;
    if (DataAnim1 && DataAnim2) {
        layer->LoadFromStreamData1(*DataAnim1, false);
        layer->LoadFromStreamData2(*DataAnim2, false);
    }
    if (FreezMask) layer->LoadFromStreamFreezMask(FreezMask.get());
    if (RecordType == hrtAnimation || RecordType == hrtAll) {
        layer->AnimationSpeed = AnimSpeed;
        Form->ShowRestoredSpeed(AnimSpeed);
    }
    // Written after the loads, so the recorded flags replace whatever loading did to them.
    layer->IsModifiedVectors = ModifiedFlag1;
    layer->IsModifiedFreez = ModifiedFlag2;
    layer->IsModifiedBuffer = true;
    layer->Changed();
}

void THistoryManager::Clear() {
    LockCounter = 0;
    HistoryIndex = -1;
    LastRedoFound = false;
    List.clear();
}

THistoryRecord* THistoryManager::GetRecord(int Index) const {
    return Index >= 0 && Index < int(List.size()) ? List[size_t(Index)].get() : nullptr;
}

void THistoryManager::DropRedoTail() {
    // With three records and HistoryIndex 1 only record 0 stays: record 1 is the state last
    // pasted, and AddRecord captures the present anew. When HistoryIndex equals the size nothing
    // is cut.
    if (HistoryIndex >= 0 && HistoryIndex < int(List.size())) List.resize(size_t(HistoryIndex));
}

std::unique_ptr<THistoryRecord> THistoryManager::CreateRecord(THistoryRecordType RecordType) const {
    if (LockCounter > 0) return nullptr;
    auto record = std::make_unique<THistoryRecord>();
    record->FillFromForm(RecordType == FLastRecordType ? RecordType : hrtAll, FOwnerFormEditor);
    return record;
}

void THistoryManager::AddRecord(THistoryRecordType RecordType) {
    if (LockCounter > 0) return;
    DropRedoTail();
    LastRedoFound = false;
    const THistoryRecordType kind = RecordType == FLastRecordType ? RecordType : hrtAll;
    // The requested type is kept, not the widened one: after an animation step, a first
    // hrtFreezMask stores both parts and a second one the mask alone.
    FLastRecordType = RecordType;
    auto record = std::make_unique<THistoryRecord>();
    record->FillFromForm(kind, FOwnerFormEditor);
    List.push_back(std::move(record));
    HistoryIndex = int(List.size());
}

void THistoryManager::AddRecord(std::unique_ptr<THistoryRecord> Record) {
    if (LockCounter > 0 || !Record) return;
    DropRedoTail();
    LastRedoFound = false;
    // A record of type hrtAll makes the next narrower request store both parts again.
    FLastRecordType = Record->RecordType;
    List.push_back(std::move(Record));
    HistoryIndex = int(List.size());
}

void THistoryManager::Undo() {
    try {
        if (!LastRedoFound) {
            struct TMarkFound {
                bool& found;
                ~TMarkFound() { found = true; }
            } mark{LastRedoFound};
            // With two records and HistoryIndex 2, the present becomes record 2, HistoryIndex goes
            // to 3 and back to 2, then record 1 is pasted and HistoryIndex ends at 1. AddRecord
            // clears LastRedoFound, so the mark sets it when this block ends, after an exception
            // too.
            AddRecord(FLastRecordType);
            --HistoryIndex;
        }
        if (THistoryRecord* r = GetRecord(HistoryIndex - 1)) {
            r->PasteToForm(FOwnerFormEditor);
            --HistoryIndex;
        }
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    }
}

void THistoryManager::Redo() {
    try {
        if (THistoryRecord* r = GetRecord(HistoryIndex + 1)) {
            r->PasteToForm(FOwnerFormEditor);
            HistoryIndex = HistoryIndex + 1;
        }
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
    }
}

} // namespace AnimPhotoHistory
