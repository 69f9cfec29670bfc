// The slide editor's entries for the controllers below it.
#include "EditorLauncher.h"

#include "ActionsTitles.h"
#include "ControlArt.h"
#include "DlgAnimPathWizard.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgEditor.h"
#include "DlgPanZoomEditor.h"
#include "FontEngines.h"
#include "FreedMemory.h"
#include "LoadThread.h"

#include <QPixmapCache>
#include <QPointer>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>

#include <functional>

namespace {

// What a closed editor leaves that can go only once it is idle: the shared
// pool's threads (a pool still at work is left alone) and the video
// libraries (kept while a clip's thread or a sound is finishing). True when
// both went.
bool releaseIdleLeftovers() {
    const bool pool = QThreadPool::globalInstance()->waitForDone(0);
    const bool libraries = UnloadMediaLibrariesWhenUnused();
    return pool && libraries;
}

// Asked again each second for a while; what goes is handed back each time.
constexpr int kReleaseRetries = 10;
void releaseIdleLeftoversLater(int TriesLeft) {
    if (TriesLeft <= 0) return;
    QTimer::singleShot(1000, [TriesLeft] {
        const bool released = releaseIdleLeftovers();
        GiveFreedMemoryBack();
        if (!released) releaseIdleLeftoversLater(TriesLeft - 1);
    });
}

// Qt's pixmap cache is off while the editor runs. Its windows' icons and
// style pictures would be cached under names made from pixmaps and palettes
// that go with the session, which no later paint asks for again; and the
// cache keeps the name table entry of every picture it drops (by its clear,
// its size bound or its timer) until that same name is asked for, so each
// session left a few hundred small blocks behind, scattered over the heap
// pages the session used. Nothing is cached, nothing is left.
class TPixmapCacheOff {
public:
    TPixmapCacheOff() : FLimit(QPixmapCache::cacheLimit()) { QPixmapCache::setCacheLimit(0); }
    ~TPixmapCacheOff() { QPixmapCache::setCacheLimit(FLimit); }
    TPixmapCacheOff(const TPixmapCacheOff&) = delete;
    TPixmapCacheOff& operator=(const TPixmapCacheOff&) = delete;

private:
    const int FLimit;
};

// Runs the editor MakeEditor makes as a modal window, then hands back what
// the session leaves behind.
int runModal(const std::function<TFormEditor*()>& MakeEditor) {
    int result = 0;
    {
        const TPixmapCacheOff pixmapCacheOff;
        // The window may go with its owner while it runs; the guard sees that.
        QPointer<TFormEditor> guard(MakeEditor());
        {
            // The content editors reach the editor through its link while it runs.
            TOpenSlideEditorScope open(guard.data());
            result = guard->exec();
        }
        delete guard.data();
    }
    // The editor's pictures, geometry and undo snapshots were freed in many
    // blocks on several threads; the allocator keeps such memory for reuse
    // unless asked to hand it back, and the program may stay open for hours.
    // Asked once the caller is done too: the opener frees the slide the
    // editor worked on after this returns. The small blocks this thread last
    // freed, which the allocator keeps aside for it, go back with it. The
    // font engines the editor's windows loaded on this thread, with the
    // glyphs they drew, go too (those the list's own text shares included,
    // and the load thread's, which drew the text layers' pictures),
    // and so do the control pictures no control holds any more: they were
    // made amid the session's blocks and would hold those heap pages; the
    // list loads the few it needs again at its next paint, into the memory
    // the trim leaves. The idle threads of Qt's shared pool, which the
    // editor's large picture scaling woke, end now instead of 30 s later:
    // each holds its stack, its scaler rows and the allocator's cache of
    // blocks it freed, which pins pages of the heaps the trim then cannot
    // give back (2 MB after a session of every layer kind). The video
    // libraries and FFmpeg go too when nothing of theirs is alive: the pages
    // the loader wrote in the 150 libraries they bring are private (about
    // 4 MB); the next clip opens them again.
    QTimer::singleShot(0, [] {
        const bool released = releaseIdleLeftovers();
        ReleaseFontEngines();
        ForgetUnusedControlArt();
        ReleaseLoadThreadFonts();
        GiveFreedMemoryBack();
        if (!released) releaseIdleLeftoversLater(kReleaseRetries);
    });
    return result;
}

} // namespace

void RegisterSlideEditor(QWidget* Owner, THostWindowLink* Host) {
    QPointer<QWidget> owner(Owner);
    SetTemplateEditorLauncher(
        [owner, Host](const QString& TemplateName, bool IsTransition, bool OnlyPreview) {
            return runModal([&] {
                auto* editor = new TFormEditor(owner.data(), Host);
                editor->SetTemplateMode(TemplateName, IsTransition);
                if (OnlyPreview) editor->SetOnlyPreviewMode(true);
                if (!TemplateEditorAddButtonCaption().isEmpty())
                    editor->ButtonAddToShow->setText(TemplateEditorAddButtonCaption());
                return editor;
            });
        });
    SetAnimPhotoEffectRunner(&ApplyAnimPhotoEffect);
    SetAnimPathWizardLauncher([owner, Host] {
        return ShowAnimPathWizard(owner.data(), Host, 0, nullptr, QStringLiteral("PageEffects"));
    });
    SetPanZoomEditorLauncher([owner](TSlide* Slide, const QString& FileName) {
        return ShowPanZoomEditor(owner.data(), Slide, FileName);
    });
}

void UnregisterSlideEditor() {
    SetTemplateEditorLauncher(nullptr);
    SetAnimPhotoEffectRunner(nullptr);
    SetAnimPathWizardLauncher(nullptr);
    SetPanZoomEditorLauncher(nullptr);
}

int RunSlideEditor(QWidget* Owner, THostWindowLink* Host, bool AudioPage) {
    return runModal([&] {
        auto* editor = new TFormEditor(Owner, Host);
        if (AudioPage) {
            editor->PageControl->setCurrentWidget(editor->PageAudio);
            editor->PageControlChange();
        }
        return editor;
    });
}
