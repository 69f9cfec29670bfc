#pragma once
// The one place where the calls that go up are bound: the slots lower layers
// and the host window's controllers call (the window's stand-ins, the
// preview's links, the page refreshes, the transitions catalogue, the
// project's prompts, the transition window's editor entry, the templates
// page), the launchers and hooks that need the application (the slide
// editor, the galleries' file dialog, the document's layer classes) and the
// host window's link for the layers below (THostWindowLink).
//
// A slot nothing binds yet gets a stand-in that answers the empty value and
// logs "unbound: <name>" the first time it is called (LogUnboundCall);
// UnboundCalls() lists them. User-interface thread only.

#include <QStringList>

#include <memory>

class QWidget;
class THostWindowLink;
class TMainForm;

// Program-wide registrations, once, before any document is read or written.
void WireProgram();
// The window the program's message boxes belong to (the transition window);
// null again before it goes.
void WireMainWindow(QWidget* Window);

// Binds the host window's controllers to each other and to the layers below,
// once they exist. Slots a test has already bound are left as they are.
void WireHostWindow(TMainForm& Form);
// Takes back what WireHostWindow bound, before the controllers go.
void UnwireHostWindow(TMainForm& Form);

// The host window as the layers below see it (the project controller keeps it).
std::unique_ptr<THostWindowLink> MakeHostWindowLink();

// The names of the slots WireHostWindow left unbound and of the link calls
// left to their reporting default, sorted; complete once a host window was
// wired.
QStringList UnboundCalls();
