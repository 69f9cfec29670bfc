#include "LoadThread.h"

#include "Doorbell.h"
#include "TextureContainerGroup.h"

#include <chrono>

namespace {

TDoorbell& loadThreadBell() {
    static TDoorbell bell;
    return bell;
}

} // namespace

void WakeLoadThread() {
    loadThreadBell().ring();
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
            for (TTextureContainerGroup* group : TextureContainerGroups)
                if (group && group->readImageThread()) worked = true;
        } catch (...) {
            worked = false; // a decoder's failure: rest, then go on
        }
        // A picture asked for rings at once; the limit also keeps a closed
        // thread from sleeping on.
        if (!worked) loadThreadBell().waitFor(seen, std::chrono::milliseconds(50));
    }
}
