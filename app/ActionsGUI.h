#pragma once
// The host window's menu bar drawn in the skin: each top item of the window's
// MainMenu becomes a text label in the title area and its commands move into
// a popup opened under the label. While a popup is open, Left and Right and
// the mouse over another label go to the neighbouring menu, as on a menu bar;
// the switch closes the popup and opens the next one through the window's
// WM_SHOW_GUI_MENU message. One instance, MainForm->ActionsGUI, made right
// after the skins and the localization controller.

#include <QObject>
#include <QPoint>

#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class TMainForm;

class TActionsGUI : public QObject {
public:
    struct TMainMenuItem {
        QLabel* LabelMenu = nullptr;
        QMenu* PopupMenu = nullptr;
    };

    explicit TActionsGUI(TMainForm* Form);
    ~TActionsGUI() override;

    // One entry per top item of the window's MainMenu, in menu order; the
    // index is also the label's and the popup's "Tag".
    std::vector<TMainMenuItem> MainMenuItems;

    void FillMainMenuItems();
    void ClearMainMenuItems();
    // Builds the labels and popups, or refreshes the labels' captions and
    // places after a change of language (the popups keep their commands).
    void GenerateMainMenu();
    void ShowMainMenuItems();
    void HideMainMenuItems();
    // Opens menu Tag under its label; nothing outside 0..count-1.
    void ShowMenu(int Tag);
    // A key of the window: the first popup command or window action whose
    // shortcut it is runs; whether one did.
    bool FormShortCut(QKeyEvent* Key);
    // The open menu (-1: none) and whether the popup is being watched.
    int OpenIndex() const { return FOpenIndex; }
    bool HookInstalled() const { return FHooked; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void installHook();
    void removeHook();
    // The next (Step 1) or previous (-1) label that is shown and enabled,
    // wrapping; -1 when there is none but the open one.
    int neighbour(int Step) const;
    // Closes the open popup and asks the window to open menu Index next.
    void switchTo(int Index);
    int labelIndexAt(const QPoint& Global) const;
    bool labelEvent(QLabel* Label, QEvent* Event);
    bool popupEvent(QMenu* Menu, QEvent* Event);

    TMainForm* FForm;
    int FOpenIndex = -1;
    bool FHooked = false;
    QPoint FLastMouse;
};
