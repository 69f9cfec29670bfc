#pragma once
// Hands back to the system the memory the program has freed: after a large
// piece of work (a session of the slide editor), once its objects are gone.
// Call it on the thread that did most of that work's freeing.
void GiveFreedMemoryBack();
