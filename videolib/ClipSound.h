#pragma once
// The process-wide reference to SDL's audio subsystem that every clip's sound
// device holds while it is open. Any playback thread may take or release it.

namespace Clipdeck {

// Takes one reference; the first one starts SDL's audio subsystem (on the
// dummy driver when no real one starts). False, with no reference taken,
// when SDL audio cannot start at all.
bool acquireSdl();
// Releases one reference; the last one shuts the audio subsystem down.
void releaseSdl();
int sdlReferences();

} // namespace Clipdeck
