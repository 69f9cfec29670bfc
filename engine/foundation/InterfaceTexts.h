#pragma once
// The program-wide interface texts: every text that code (rather than a form)
// shows. Each variable is named after its language-file key and holds its
// built-in default (mostly Russian) from program start; the language loading
// of the application shell (LoadInterfaceTexts) reads them again from the
// current language file, in the order of InterfaceTextReads. Windows read the
// variables whenever they need a text, so a change of language shows at the
// next dialog. Written and read on the user-interface thread only; web links,
// which worker threads read, are kept apart (WebLinks.h).

#include "InterfaceTextsList.h"

#include <QString>

// Identity texts, not read from the language file.
extern QString ProductTitle;   // the slideshow program's title, used in captions
extern QString ProgramTitle;   // this program's title, the application title
extern QString ProgramVersion; // "26.0"
extern QString ProgramAuthor;  // the about box's author line

// Fixed texts, set again on every load and never read from a language file.
extern QString TextStyleGlowingName;   // "Glowing text", a shipped text style
extern QString TextStyleSparklingName; // "Sparkling text.ftf", a shipped text style
extern QString WizardEmptyFolder;      // "WizardEmpty", before the empty-show wizard's paths
extern QString DefaultLayerText;       // "TEXT", the text of a new text layer
extern QString TextStyleSampleText;    // "TEXT ABC", the text-style sample

// One read of the language file: Variable := GetLangText(Section, Key, Variable).
struct TInterfaceTextRead {
    const char* Section;
    const char* Key;
    QString* Variable;
};
// Every read in reading order (727 reads into 695 variables: a variable read
// twice takes the newer section's text when the file has it).
inline constexpr int InterfaceTextReadCount = 741;
extern const TInterfaceTextRead InterfaceTextReads[InterfaceTextReadCount];

// Sets the fixed texts above.
void SetFixedInterfaceTexts();

// The seconds unit to put after a number: one blank, then the language's
// unit. The built-in text starts with its blank, the language files' do not.
QString SecondsUnitAfterNumber();
