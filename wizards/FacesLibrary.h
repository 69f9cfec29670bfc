#pragma once
// The program's binding of the face-detection library libMienlab.so, loaded
// on first use from "Resources/IE/" of the program folder by its absolute
// path. A failed load is remembered for the rest of the run: the library is
// looked for once. Calls may come from any thread; they are serialised, and
// the library is not unloaded while a call is inside it.

#include <QString>

// Loads the library, binds its entry points and starts it, unless that was
// tried already in this run.
void LoadFacesLibrary();
// Ends the library and unloads it (at program end). Nothing happens when it
// was never loaded; a failed load stays remembered.
void FreeFacesLibrary();

// The smallest rectangle holding the faces of the picture file, as fractions
// of the upright picture; all four 0 when there is no face, no library or any
// failure. Loads the library on first use.
void DetectFacesRect(const QString& FileName, float& Left, float& Top, float& Right, float& Bottom);

enum class TFacesLibraryState { NotTried, Failed, Loaded };
TFacesLibraryState FacesLibraryState();
// Forgets a failed load, so that each test case starts as a new run would.
void ForgetFacesLibraryFailure();
