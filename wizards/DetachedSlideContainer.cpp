#include "DetachedSlideContainer.h"

#include "ProjectReader.h"
#include "SceneState.h"

TDetachedSlideContainer::TDetachedSlideContainer() : TSlideContainer(std::make_unique<TOwnScene>()) {}

TDetachedSlideContainer::~TDetachedSlideContainer() {
    // The slides go while this container's own lock still lives.
    Clear();
}

bool TDetachedSlideContainer::LoadFromFile(const QString& FileName, TSlideShowSettings* Settings,
                                           TTrackList* Tracks, TTrackList* Records, QString* Error) {
    // The reader remembers the folder it read for the main show's media;
    // a template looked at must not move it.
    const QString mainFolder = CurrentProjectFolder;
    const bool ok =
        LoadSlideShowFromFile(FileName, this, Tracks, Records, Settings, false, false, false, nullptr, true);
    CurrentProjectFolder = mainFolder;
    if (!ok && Error) *Error = QStringLiteral("The show %1 could not be read.").arg(FileName);
    return ok;
}
