/*
 * Gives the online windows their surroundings through one shared set of functions, each of which
 * may be unset: the helpers here then fall back to no window, the feed's clock or the general
 * ShellOpen.
 */
#include "OnlineHost.h"

#include "CommonUtils.h"
#include "OnlineDescriptors.h"
#include "VeyEvents.h"
#include "VeyLog.h"

#include <QApplication>
#include <QWidget>

TOnlineHost& OnlineHost() {
    static TOnlineHost host;
    return host;
}

QWidget* OnlineMainWindow() {
    return OnlineHost().MainWindow ? OnlineHost().MainWindow() : nullptr;
}

QDateTime OnlineNow() {
    // Without a clock of its own the online windows keep the feed's time.
    return OnlineHost().Now ? OnlineHost().Now() : EventsNowDateTime();
}

bool OnlineMainWindowReady(const QWidget* Also) {
    QWidget* main = OnlineMainWindow();
    // A minimised main window blocks the result even when Also is the active window.
    if (!main || main->isMinimized()) return false;
    QWidget* active = QApplication::activeWindow();
    return active && (active == main || (Also && active == Also));
}

void OpenOwnLink(const QString& Link) {
    if (OnlineHost().ShellOpen)
        OnlineHost().ShellOpen(Link);
    else
        ShellOpen(Link);
}

void OpenOwnSiteLink(TWebLink Link) {
    const QString link = WebLink(Link);
    if (!link.isEmpty()) OpenOwnLink(link);
}

bool OpenLinkFromServer(const QString& Link) {
    if (!IsWebAddress(Link)) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("A link from the site that is no web address was not opened: ") +
                         Link);
        return false;
    }
    // IsWebAddress tested the trimmed text, so the same trimmed text is opened.
    OpenOwnLink(Link.trimmed());
    return true;
}
