#pragma once
// A scene container for a show that is read but never drawn: a template
// show the wizards look at. It keeps its own scene state (aspect, frame
// layer) and its own lock, and reading a project into it leaves the main
// show's state and the folder its media resolve against as they were.
//
// User-interface thread only.

#include "SlideContainer.h"

#include <QString>

#include <memory>

class TSlideShowSettings;
class TTrackList;

class TDetachedSlideContainer : public TSlideContainer {
public:
    TDetachedSlideContainer();
    ~TDetachedSlideContainer() override;

    // Reads a project or template file into this container (the settings and
    // the tracks when given); false with *Error when it cannot be read. The
    // main show's project folder is kept.
    bool LoadFromFile(const QString& FileName, TSlideShowSettings* Settings, TTrackList* Tracks,
                      TTrackList* Records, QString* Error = nullptr);
};
