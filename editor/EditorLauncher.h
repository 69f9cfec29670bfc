#pragma once
// Runs the slide editor for the rest of the program: the templates
// controller's launcher (a template or a user transition) and the main
// preview's editor of the selected slide.

class QWidget;
class THostWindowLink;

// Registers the slide editor as the templates controller's editor launcher:
// each call makes a TFormEditor owned by Owner, puts it in template mode
// (and preview-only mode when asked), shows it modally, frees it and returns
// its modal result. Host is the main window's link (kept, not owned).
void RegisterSlideEditor(QWidget* Owner, THostWindowLink* Host);
// Removes the launcher again (before the window it names goes).
void UnregisterSlideEditor();
// The slide editor on the current slide in normal mode; AudioPage opens it
// on its sounds page. Its modal result.
int RunSlideEditor(QWidget* Owner, THostWindowLink* Host, bool AudioPage);
