#include "LoadThread.h"

#include "Doorbell.h"
#include "FreedMemory.h"
#include "TextureContainerGroup.h"

#include <QFont>

namespace {

TDoorbell& loadThreadBell() {
    static TDoorbell bell;
    return bell;
}

std::atomic<bool>& loadThreadHeld() {
    static std::atomic<bool> held{false};
    return held;
}

std::atomic<bool>& fontsToRelease() {
    static std::atomic<bool> asked{false};
    return asked;
}

} // namespace

void WakeLoadThread() {
    loadThreadBell().ring();
}

void ReleaseLoadThreadFonts() {
    fontsToRelease() = true;
    WakeLoadThread();
}

void HoldLoadThreadForTests(bool Hold) {
    loadThreadHeld() = Hold;
    WakeLoadThread();
}

TLoadThread::TLoadThread(bool CreateSuspended) {
    if (!CreateSuspended) Start();
}

TLoadThread::~TLoadThread() {
    Close();
    Terminate();
    if (Started()) WaitFor();
}

void TLoadThread::Execute() {
    while (mLoading.load() == 1 && !Terminated()) {
        const uint64_t seen = loadThreadBell().count();
        bool worked = false;
        try {
            if (!loadThreadHeld().load())
                for (TTextureContainerGroup* group : TextureContainerGroups)
                    if (group && group->readImageThread()) worked = true;
        } catch (...) {
            worked = false; // a decoder's failure: rest, then go on
        }
        if (!worked && fontsToRelease().exchange(false)) {
            // This thread's own font engines, faces and glyph caches (text
            // pictures are drawn here), and the heap pages they were on.
            QFont::cleanup();
            GiveFreedMemoryBack();
        }
        // Asleep until a picture is asked for or the thread is closed (both
        // ring); a ring since the count was read ends the wait at once.
        if (!worked && mLoading.load() == 1 && !Terminated()) loadThreadBell().wait(seen);
    }
}
