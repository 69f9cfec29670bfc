#pragma once
// The settings key this program shares with the host slideshow program: most
// windows keep their state there, and the host writes its window handle there.

class TRegistry;

// Opens (creating when missing) the shared key in registry. false when no
// object is given or the settings refuse; raises nothing. The caller keeps
// and frees the object.
bool OpenSharedSettingsKey(TRegistry* registry);
