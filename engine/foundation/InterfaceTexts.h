#pragma once
// The program-wide interface texts: every text that code (rather than a form)
// shows. Each variable is named after its language-file key and holds its
// built-in Russian default from program start; the language loading of the
// application shell reads them again from the current language file (the
// section is noted beside each group). Windows read the variables whenever
// they need a text, so a change of language shows at the next dialog.
// Written and read on the user-interface thread only.

#include <QString>

// Identity texts, not read from the language file.
extern QString ProductTitle;   // the slideshow program's title, used in captions
extern QString ProgramTitle;   // this program's title, the application title
extern QString ProgramVersion; // "26.0"
extern QString ProgramAuthor;  // the about box's author line
// Web links; empty until the language loading sets them (no link then opens).
extern QString SiteAddress;
extern QString SupportURL;

// Section "VERSION235".
extern QString CAPTION_CANCEL;
extern QString CAPTION_CLOSE;
extern QString CAPTION_VERSION;
extern QString CAPTION_AUTHOR;

// Section "VERSION1000": the message dialog's captions and button texts.
extern QString CAPTION_DLG_WARNING;
extern QString CAPTION_DLG_ERROR;
extern QString CAPTION_DLG_INFORMATION;
extern QString CAPTION_DLG_CONFIRM;
extern QString CAPTION_DLG_YES;
extern QString CAPTION_DLG_NO;
extern QString CAPTION_DLG_OK;
extern QString CAPTION_DLG_CANCEL;
extern QString CAPTION_DLG_ABORT;
extern QString CAPTION_DLG_RETRY;
extern QString CAPTION_DLG_IGNORE;
extern QString CAPTION_DLG_ALL;
extern QString CAPTION_DLG_NOTOALL;
extern QString CAPTION_DLG_YESTOALL;
extern QString CAPTION_DLG_HELP;
extern QString CAPTION_DLG_CLOSE;

// Section "VERSION1000": the colour dialog's texts (InitColorDialogTexts of
// the colour dialog copies them into the dialog).
extern QString CAPTION_COLOR_DIALOG_1; // add to the custom colours
extern QString CAPTION_COLOR_DIALOG_2; // pick a colour from the screen
extern QString CAPTION_COLOR_DIALOG_3; // basic colours
extern QString CAPTION_COLOR_DIALOG_4; // custom colours
extern QString CAPTION_COLOR_DIALOG_5; // window caption
extern QString CAPTION_COLOR_DIALOG_6; // red
extern QString CAPTION_COLOR_DIALOG_7; // green
extern QString CAPTION_COLOR_DIALOG_8; // blue
extern QString CAPTION_COLOR_DIALOG_9; // hexadecimal value
extern QString CAPTION_OK;
