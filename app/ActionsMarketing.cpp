/*
 * Keeps a start counter and two marks in the shared settings key and decides from them whether the
 * cross-sales panel is offered. Free functions open or dismiss the panel and store the marks,
 * while the class lays out the panel's controls and opens tagged links. Registry errors are
 * swallowed, so a failure costs a mark or hides the panel for one start.
 */
#include "ActionsMarketing.h"

#include "OnlineHost.h"
#include "ProductNames.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "VeyEventsButton.h"
#include "WebLinks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kCrossSalesRuns = QStringLiteral("Cross_sales_runs");
const QString kCrossSalesClose = QStringLiteral("Cross_sales_close");
const QString kCrossSalesOpen = QStringLiteral("Cross_sales_open");
constexpr int kCrossSalesOfferedRuns = 3;

void writeMark(const QString& Name) {
    TRegistry registry;
    try {
        if (OpenSharedSettingsKey(&registry)) registry.WriteBool(Name, true);
    } catch (...) {
    }
}

} // namespace

bool IsShowCrossSales() {
    if (WebLink(TWebLink::CrossSales).trimmed().isEmpty()) return false;
    TRegistry registry;
    try {
        if (!OpenSharedSettingsKey(&registry)) return false;
        const int before = registry.ValueExists(kCrossSalesRuns) ? registry.ReadInteger(kCrossSalesRuns) : 0;
        // The counter stops at 4: a stored 2 becomes 3 and still offers the panel, 3 becomes 4 and
        // ends the offer, and 4 stays 4.
        const int runs = std::min(before + 1, kCrossSalesOfferedRuns + 1);
        registry.WriteInteger(kCrossSalesRuns, runs);
        // The mere presence of the close mark ends the offer, whatever its value; the open mark
        // has no say here.
        return runs <= kCrossSalesOfferedRuns && !registry.ValueExists(kCrossSalesClose);
    } catch (...) {
        return false;
    }
}

QString GetCrossSalesURL(const QString& Place) {
    const QString page = WebLink(TWebLink::CrossSales);
    if (page.isEmpty()) return QString();
    QString tags = QStringLiteral("?utm_source=cross&utm_medium=pictavio&utm_campaign=[PARAM]");
    // The 7 is the length of "[PARAM]". Place goes in unchanged, so it must already be fit for a
    // link.
    tags.replace(tags.indexOf(QLatin1String("[PARAM]")), 7, Place);
    return page + tags;
}

void OpenCrossSalesPage() {
    OpenOwnLink(GetCrossSalesURL(QStringLiteral("panel")));
    writeMark(kCrossSalesOpen);
}

void CloseCrossSales() {
    writeMark(kCrossSalesClose);
}

TActionsMarketing::TActionsMarketing(const TCrossSalesPanel& Panel) : FPanel(Panel) {}

void TActionsMarketing::OpenVideoCoursePage(bool FromMenu) {
    const QString page = WebLink(TWebLink::MasterCourse);
    if (page.isEmpty()) return;
    OpenOwnLink(page + (FromMenu ? QStringLiteral("?utm_source=kurs&utm_medium=menu&utm_campaign=main")
                                 : QStringLiteral("?utm_source=kurs&utm_medium=window&utm_campaign=main")));
}

void TActionsMarketing::ResizeCrossSalesPanel() {
    const TCrossSalesPanel& c = FPanel;
    if (!c.PanelCrossSales || !c.LabelCrossSales || !c.ButtonCrossSales || !c.ButtonCrossSalesClose ||
        !c.ImageCrossSales)
        return;
    const int w = QFontMetrics(c.LabelCrossSales->font()).horizontalAdvance(c.LabelCrossSales->text());
    const bool withButton = c.PanelCrossSales->width() > kCrossSalesButtonMinPanelWidth;
    c.ButtonCrossSales->setVisible(withButton);
    const QMargins margins = c.LabelCrossSales->contentsMargins();
    // QRect::right() is the picture's last pixel column, hence the + 1 for the first free one. The
    // learn-more button takes room only while it is shown.
    const int room = c.PanelCrossSales->width() - c.ButtonCrossSalesClose->width() -
                     (withButton ? c.ButtonCrossSales->width() : 0) -
                     (c.ImageCrossSales->geometry().right() + 1) - margins.left() - margins.right();
    // A very narrow panel can make the room negative; the label then gets width 0.
    c.LabelCrossSales->resize(std::max(0, std::min(w, room)), c.LabelCrossSales->height());
}

void TActionsMarketing::InitEventsButton(TVeyEventsButton* Button) {
    if (!Button) return;
    Button->ProgrammCompanyName = CompanyName;
    Button->ProgrammNameTrans = ProductKeyName;
    Button->ProgrammEventsSite = WebLink(TWebLink::Events);
    Button->Loaded();
}
