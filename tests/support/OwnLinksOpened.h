#pragma once
// The program's own links a test's clicks open, recorded instead of reaching
// the desktop opener, with the site address the test chooses; both as they
// were again when the scope ends.

#include "OnlineHost.h"
#include "WebLinks.h"

#include <QStringList>

namespace wctest {

class OwnLinksOpened {
public:
    OwnLinksOpened() : FSavedLinks(*CurrentWebLinks()), FSavedOpen(OnlineHost().ShellOpen) {
        OnlineHost().ShellOpen = [this](const QString& Link) {
            Opened << Link;
            return 0;
        };
    }
    ~OwnLinksOpened() {
        OnlineHost().ShellOpen = FSavedOpen;
        SetWebLinks(FSavedLinks);
    }
    OwnLinksOpened(const OwnLinksOpened&) = delete;
    OwnLinksOpened& operator=(const OwnLinksOpened&) = delete;

    // The site's address in the settings; empty: none.
    static void SetSite(const QString& Address) { SetWebLinks(DefaultWebLinks(Address)); }

    QStringList Opened;

private:
    TWebLinks FSavedLinks;
    std::function<int(const QString&)> FSavedOpen;
};

} // namespace wctest
