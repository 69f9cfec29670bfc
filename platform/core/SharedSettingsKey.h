#pragma once
// The settings keys of the program: the key it shares with the host slideshow
// program (most windows keep their state there, and the host writes its window
// handle there) and its own key (the site address, the tracking gateway, the
// transition editor window's own values).

#include <QtGlobal>

class TRegistry;

// Opens (creating when missing) the shared key in registry. false when no
// object is given or the settings refuse; raises nothing. The caller keeps
// and frees the object.
bool OpenSharedSettingsKey(TRegistry* registry);
// The same for the program's own key.
bool OpenProgramSettingsKey(TRegistry* registry);

// The host program's main window handle in the shared key (MainForm_LastHandle):
// an integer value, or its decimal text when the handle does not fit 32 bits.
// Read gives 0 when the value is missing, not a number or the settings refuse;
// Write and Delete report whether they succeeded. None of them raises.
qint64 ReadHostWindowHandle();
bool WriteHostWindowHandle(qint64 Handle);
bool DeleteHostWindowHandle();
