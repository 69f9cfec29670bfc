#pragma once
// The keys of a window's push buttons, the same in every dialog that asks
// for them:
// - Enter or Space on a focused button presses that button;
// - Enter anywhere else presses the window's default button (the one given
//   setDefault), or nothing where the window has none;
// - no button becomes the default by taking the focus or by coming first.
// Qt's own rule differs twice: a button that is not "auto default" passes
// Enter on to the dialog, which presses the default (Enter on a focused
// Cancel pressed OK), and an auto-default button became the dialog's
// default once it had the focus, or at show as the first one, where the
// dialog had none of its own.

class QWidget;

// For every push button of Window, those made later included.
void KeepButtonKeys(QWidget* Window);
