#pragma once
// A stand-in of the host window for the templates controller's tests.
#include "HistoryFakes.h"
#include "SceneLock.h"
#include "Slide.h"
#include "VeyAppDataUtils.h"

#include <QDir>
#include <QList>

namespace templatestest {

// The storyboard's slide rules as far as the controller relies on them.
class TTemplateHost : public historytest::TFakeHost {
public:
    bool Modified = false;
    QString SelectedTransition;
    QList<int> Inserted; // InsertIndex of every new slide

    TSlide* NewSlide(int InsertIndex, bool EditTemplateMode, int) override {
        Calls << QStringLiteral("NewSlide");
        Inserted << InsertIndex;
        if (FirstEmpty && SlideContainer->Count() == 1 && Frames.empty()) {
            FirstEmpty = false;
            return SlideContainer->GetItems(0);
        }
        auto* slide = new TSlide();
        SlideContainer->Add(slide, true);
        if (!EditTemplateMode) Frames.push_back(false);
        return slide;
    }
    bool DeleteSlide(int Index) override {
        Calls << QStringLiteral("DeleteSlide %1").arg(Index);
        if (Index < 0 || Index >= SlideContainer->Count()) return false;
        SlideContainer->DeleteSlide(Index);
        if (size_t(Index) < Frames.size()) Frames.erase(Frames.begin() + Index);
        // The container puts a new empty slide in place of its last one.
        if (Frames.empty() && SlideContainer->Count() == 1 && SlideContainer->GetItems(0)->Count() == 0)
            FirstEmpty = true;
        return true;
    }
    bool IsModified() const override { return Modified; }
    void SetIsModified(bool Value) override { Modified = Value; }
    void PrepareEditor() override { Calls << QStringLiteral("PrepareEditor"); }
    void StartRender() override { Calls << QStringLiteral("StartRender"); }
    void RenderOneFrameAndWait() override { Calls << QStringLiteral("RenderOneFrameAndWait"); }
    void UpdateTime() override { Calls << QStringLiteral("UpdateTime"); }
    QString SelectedTransitionFileName() const override { return SelectedTransition; }
};

// The program's rule for the references context 0 holds on the slide it
// drew last and the next one: given back before the slide list changes and
// taken on the slides then at those places afterwards.
inline void ShownPairRefs(bool Take) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    const int shown = SlideContainer->PreviousRenderNum(0);
    for (int i = shown; shown >= 0 && i <= shown + 1 && i < SlideContainer->Count(); ++i)
        Take ? SlideContainer->GetItems(i)->AddRef(0) : SlideContainer->GetItems(i)->Release(0);
}

// No application-data Templates folder; the host's scene is the global one,
// a new project's single empty slide.
inline void ResetTemplatesHome(TTemplateHost& host) {
    if (!AppDataManager) InitAppDataManager();
    QDir(AppDataManager->AppDirectory + QStringLiteral("Templates")).removeRecursively();
    host.Scene = SlideContainer.get();
    host.FirstEmpty = true;
}

} // namespace templatestest
