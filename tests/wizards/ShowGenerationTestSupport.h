#pragma once
// What the show-template controllers' tests share: the controllers' links to
// a stand-in host window over the global scene, with the messages collected.

#include "ActionsShowTemplates.h"
#include "HostWindowLink.h"
#include "LanguageScope.h"
#include "SlideContainer.h"

#include <QStringList>

namespace showgentest {

// Links to Host and the global scene; every message is added to Messages and answered 1.
inline TShowTemplatesHost LinksTo(THostWindowLink* Host, QStringList* Messages) {
    TShowTemplatesHost links;
    links.Host = Host;
    links.Scene = SlideContainer.get();
    links.MessageBox = [Messages](const QString& Text, int) {
        wctest::expectShownInLanguage(Text);
        *Messages << Text;
        return 1;
    };
    links.LanguageName = [] { return QStringLiteral("English"); };
    return links;
}

} // namespace showgentest
