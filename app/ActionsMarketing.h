#pragma once
// The host window's marketing pieces: the cross-sales panel (offered in the
// first three runs until the user closes it), the link to that product's
// page, the video-course page of the help menu and the set-up of an events
// button. Without the site address the links are empty: the panel is never
// offered and no run is counted.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class TVeyEventsButton;

// Counts a start of the host window (at most 4) and tells whether the panel
// may be offered in this run.
bool IsShowCrossSales();
// The panel's picture, text or button: the product page, and the mark.
void OpenCrossSalesPage();
// After the panel was hidden by its close button: never offered again.
void CloseCrossSales();
// The cross-sales page with the tags of Place; empty without a site.
QString GetCrossSalesURL(const QString& Place);

// The controls of the cross-sales panel, as the host window makes them.
struct TCrossSalesPanel {
    QWidget* PanelCrossSales = nullptr;
    QLabel* ImageCrossSales = nullptr;
    QLabel* LabelCrossSales = nullptr;
    QPushButton* ButtonCrossSales = nullptr;
    QPushButton* ButtonCrossSalesClose = nullptr;
};

// The width above which the panel shows its learn-more button.
constexpr int kCrossSalesButtonMinPanelWidth = 424;

class TActionsMarketing {
public:
    explicit TActionsMarketing(const TCrossSalesPanel& Panel);

    // The video-course page (from the help menu when FromMenu).
    void OpenVideoCoursePage(bool FromMenu);
    // Whenever the panel changes size: the button shown from 425 pixels on,
    // the text as wide as it needs within the room left.
    void ResizeCrossSalesPanel();
    // Gives Button the program's company, product and events link and makes
    // its notices list; start-up does not call it.
    void InitEventsButton(TVeyEventsButton* Button);

private:
    TCrossSalesPanel FPanel;
};
