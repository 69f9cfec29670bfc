#pragma once
// What the online windows need of the program around them, bound once at
// start-up (app/AppWiring.cpp) and replaced by tests: the main window they
// wait for, the desktop opener, the clock, the active show template and the
// template wizard's active page. Also the interface texts of these windows.

#include "WebLinks.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

struct TActiveShowTemplate {
    QString Path;     // "category\template" (ActiveTemplateShow)
    QString Id;       // ActiveTemplateShowId
    QString UserName; // ActiveTemplateShowUserName
};

struct TOnlineHost {
    // The program's main window: the news and the update result wait until it
    // is active and not minimised. Null: none yet (nothing is shown).
    std::function<QWidget*()> MainWindow;
    std::function<int(const QString&)> ShellOpen;
    std::function<QDateTime()> Now;
    std::function<TActiveShowTemplate()> ActiveShowTemplate;
    // The component name of the template wizard's active page; empty while
    // the wizard is not open.
    std::function<QString()> WizardActivePage;
};
TOnlineHost& OnlineHost();

QWidget* OnlineMainWindow();
QDateTime OnlineNow();
// Whether the main window (or Also, when given) is the active window and the
// main window is not minimised: the moment to show a result.
bool OnlineMainWindowReady(const QWidget* Also = nullptr);
// Opens a link that came from the network: only http and https links reach
// the desktop opener; any other is logged and ignored. True when opened.
bool OpenLinkFromServer(const QString& Link);
// Opens one of the program's own links with the desktop opener.
void OpenOwnLink(const QString& Link);
// Opens one of the site's pages (WebLinks.h); without a site address in the
// settings there is none, and nothing opens.
void OpenOwnSiteLink(TWebLink Link);
