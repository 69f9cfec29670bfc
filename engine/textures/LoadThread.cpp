#include "LoadThread.h"

#include "TextureContainerGroup.h"

#include <chrono>
#include <thread>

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
        bool worked = false;
        try {
            for (TTextureContainerGroup* group : TextureContainerGroups)
                if (group && group->readImageThread()) worked = true;
        } catch (...) {
            worked = false; // a decoder's failure: rest, then go on
        }
        if (!worked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
