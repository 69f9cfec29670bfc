// The layer list's thumbnail worker.
#include "ActionsPreviewLayers.h"

void TPreviewLayerInfo::UpdateLayerData() {}
bool TPreviewLayerInfo::UpdatePreview() { return false; }

TPreviewLayersThread::TPreviewLayersThread(bool CreateSuspended) {
    if (!CreateSuspended) Start();
}
TPreviewLayersThread::~TPreviewLayersThread() {
    Terminate();
    if (Started()) WaitFor();
}
void TPreviewLayersThread::UpdateLayersList() {}
void TPreviewLayersThread::RepaintLayersList() {}
bool TPreviewLayersThread::DrawPreview(QPainter&, const QRect&, const TLayer*) { return false; }
TPreviewLayerInfo* TPreviewLayersThread::AddLayerInfo(TLayer*) { return nullptr; }
std::unique_ptr<TPreviewLayerInfo> TPreviewLayersThread::ExtractLayerInfo(const TLayer*) { return nullptr; }
TPreviewLayerInfo* TPreviewLayersThread::FindLayerInfo(const TLayer*) const { return nullptr; }
void TPreviewLayersThread::ClearLayerInfos() { ListLayers.clear(); }
void TPreviewLayersThread::RunPass() {}
void TPreviewLayersThread::Execute() {}
