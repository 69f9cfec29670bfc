#pragma once
// Every window and frame of the program, made one after another as the
// program makes them (hidden), for the tools and tests that look at their
// texts: the language table's extraction, the checks that a language shows
// in every window and that its texts fit their controls.

#include <QString>

#include <functional>

class QWidget;

namespace langwindows {

// A window in one of its states: Name is its objectName, followed by the
// page shown ("FormEditor/PageLayer/3") when the window has pages.
using TVisit = std::function<void(QWidget* Window, const QString& Name)>;

// Makes the host window, the transition list, the slide editor (every page
// and every layer page shown in turn), its frames and every dialog, and
// calls Visit for each while it exists, at its designed size. The texts are
// those of the loaded language (TranslateForm runs as each window is made).
void ForEachWindow(const TVisit& Visit);

// The windows of the main road: the transition list, the slide editor and
// its pages, the name dialog and the message dialogs.
void ForEachMainRoadWindow(const TVisit& Visit);

// The slide editor with every page, its layer frames and its content
// editors, and the video trim window.
void ForEachEditorWindow(const TVisit& Visit);

} // namespace langwindows
