/*
 * Turns the window's main menu into clickable text labels with popups that behave as a menu bar.
 * GenerateMainMenu makes a label and popup pair for a top item, and the pair's index, kept in the
 * "Tag" of both, leads from a pressed label to its popup. ShowMenu opens a popup and puts an event
 * filter on the application, through which popupEvent turns arrow keys and mouse moves into a
 * change of menu. The change closes the open popup and posts the new index to the window, so the
 * next menu opens outside the event being filtered. FOpenIndex and the filter are set together on
 * opening and dropped together by removeHook.
 */
#include "ActionsGUI.h"

#include "MainForm.h"
#include "WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Only a null object gives -1; an object without the property gives 0, as an invalid QVariant
// converts to 0.
int tagOf(const QObject* o) {
    return o ? o->property("Tag").toInt() : -1;
}

// The enabled command of Menu or its submenus whose shortcut Key is.
QAction* commandOf(const QMenu* Menu, const QKeySequence& Key) {
    // Depth first in menu order, so the first match wins. An item with a submenu is searched
    // through but is not itself a match, and a disabled command is passed over, which lets a later
    // enabled one with the same key run.
    for (QAction* a : Menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = commandOf(a->menu(), Key)) return inner;
        } else if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == Key) {
            return a;
        }
    }
    return nullptr;
}

QKeySequence keyOf(const QKeyEvent* Key) {
    // The modifiers are part of the sequence: Ctrl+S matches a Ctrl+S shortcut and not a plain S.
    return QKeySequence(Key->keyCombination());
}

} // namespace

TActionsGUI::TActionsGUI(TMainForm* Form) : QObject(Form), FForm(Form) {
    GenerateMainMenu();
}

TActionsGUI::~TActionsGUI() {
    // Unhooking first also resets FOpenIndex, so popupEvent cannot look up a popup that is being
    // deleted.
    removeHook();
    ClearMainMenuItems();
}

void TActionsGUI::FillMainMenuItems() {
    const size_t count = FForm->MainMenu ? size_t(FForm->MainMenu->actions().size()) : 0;
    // New entries hold null pointers, which GenerateMainMenu reads as "not made yet"; with an
    // unchanged count the existing labels and popups stay.
    if (MainMenuItems.size() != count) MainMenuItems.resize(count);
}

void TActionsGUI::ClearMainMenuItems() {
    for (TMainMenuItem& item : MainMenuItems) {
        delete item.LabelMenu;
        // A QMenu does not own actions given to it by addAction(QAction*), so the moved commands
        // outlive the popup.
        delete item.PopupMenu;
    }
    MainMenuItems.clear();
}

void TActionsGUI::GenerateMainMenu() {
    FillMainMenuItems();
    if (MainMenuItems.empty()) return;
    QLabel* example = FForm->LabelMenuExample;
    const QList<QAction*> tops = FForm->MainMenu->actions();
    // Labels stand edge to edge from the example's place: starting at 10 with widths 40 and 55,
    // they begin at 10, 50 and 105.
    int x = example->x();
    for (int i = 0; i < int(MainMenuItems.size()); ++i) {
        TMainMenuItem& item = MainMenuItems[size_t(i)];
        QAction* top = tops[i];
        if (!item.LabelMenu) {
            item.LabelMenu = new QLabel(FForm->PanelClient);
            item.LabelMenu->setObjectName(QStringLiteral("LabelMenu%1").arg(i));
            // The label has its own filter, so presses and hovering work while no menu is open and
            // the application filter is off.
            item.LabelMenu->installEventFilter(this);
        }
        bool madeNow = false;
        if (!item.PopupMenu) {
            item.PopupMenu = new QMenu(FForm);
            item.PopupMenu->setObjectName(QStringLiteral("PopupMenu%1").arg(i));
            // A popup closed by the user ends the watching.
            connect(item.PopupMenu, &QMenu::aboutToHide, this, [this] { removeHook(); });
            madeNow = true;
        }
        QLabel* label = item.LabelMenu;
        label->setContentsMargins(example->contentsMargins());
        label->setFont(example->font());
        label->setCursor(example->cursor());
        label->setAttribute(Qt::WA_TranslucentBackground,
                            example->testAttribute(Qt::WA_TranslucentBackground));
        label->setText(top->menu() ? top->menu()->title() : top->text());
        label->adjustSize(); // the width follows the new caption
        label->move(x, example->y());
        label->setProperty("Tag", i);
        item.PopupMenu->setProperty("Tag", i);
        // popupEvent swaps Left and Right for a right-to-left menu; a fixed direction keeps the
        // arrows in the order of the labels.
        item.PopupMenu->setLayoutDirection(Qt::LeftToRight);
        if (madeNow && top->menu()) {
            // The commands move over in their order (submenus with them).
            const QList<QAction*> commands = top->menu()->actions();
            // The loop runs over a copy of the list, so removing actions from the menu does not
            // disturb it.
            for (QAction* a : commands) {
                top->menu()->removeAction(a);
                item.PopupMenu->addAction(a);
            }
        }
        x += label->width();
    }
}

void TActionsGUI::ShowMainMenuItems() {
    for (TMainMenuItem& item : MainMenuItems)
        if (item.LabelMenu) item.LabelMenu->setVisible(true);
}

void TActionsGUI::HideMainMenuItems() {
    for (TMainMenuItem& item : MainMenuItems)
        if (item.LabelMenu) item.LabelMenu->setVisible(false);
}

void TActionsGUI::ShowMenu(int Tag) {
    if (Tag < 0 || Tag >= int(MainMenuItems.size())) return;
    TMainMenuItem& item = MainMenuItems[size_t(Tag)];
    // A press on the label of the menu already showing changes nothing.
    if (FOpenIndex == Tag && item.PopupMenu->isVisible()) return;
    // The form counts menus from 1 here: Tag 0 is stored as 1.
    FForm->LabelMenuExampleTag = Tag + 1;
    FForm->MenuFileClick();
    // Index and filter are in place before popup(), so the popup's first events already find them;
    // a failure takes both back.
    FOpenIndex = Tag;
    installHook();
    try {
        item.PopupMenu->popup(item.LabelMenu->mapToGlobal(QPoint(0, item.LabelMenu->height())));
    } catch (...) {
        removeHook();
        throw;
    }
}

bool TActionsGUI::FormShortCut(QKeyEvent* Key) {
    if (MainMenuItems.empty() || !Key) return false;
    const QKeySequence key = keyOf(Key);
    // A key of some command brings the commands' states up to date first, as
    // opening a menu does: undo, redo and the clipboard items change state
    // with every edit, not only when a menu opens.
    const auto ofKey = [&key](const QAction* a) { return !a->shortcut().isEmpty() && a->shortcut() == key; };
    const QList<QAction*> actions = FForm->findChildren<QAction*>();
    // ofKey ignores whether the action is enabled, because this refresh may be what enables it.
    // Keys that belong to no action skip the refresh.
    if (std::any_of(actions.begin(), actions.end(), ofKey)) FForm->MenuFileClick();
    for (const TMainMenuItem& item : MainMenuItems) {
        if (QAction* a = item.PopupMenu ? commandOf(item.PopupMenu, key) : nullptr) {
            a->trigger();
            return true;
        }
    }
    // The window's own actions, those in no popup.
    for (QAction* a : actions) {
        if (a->isEnabled() && ofKey(a)) {
            a->trigger();
            return true;
        }
    }
    return false;
}

void TActionsGUI::installHook() {
    // Taken at every opening, even when already hooked, so that a mouse at rest over another label
    // does not count as a move.
    FLastMouse = QCursor::pos();
    if (FHooked) return;
    qApp->installEventFilter(this);
    FHooked = true;
}

void TActionsGUI::removeHook() {
    if (FHooked) qApp->removeEventFilter(this);
    FHooked = false;
    FOpenIndex = -1;
}

int TActionsGUI::neighbour(int Step) const {
    const int n = int(MainMenuItems.size());
    if (FOpenIndex < 0 || n == 0) return -1;
    // Adding n keeps the remainder from going negative: with 4 menus, menu 0 open and Step -1, (0
    // - 1 + 4) % 4 gives 3. Coming round to the open menu ends the search, at once when it is the
    // only one.
    for (int i = (FOpenIndex + Step + n) % n; i != FOpenIndex; i = (i + Step + n) % n) {
        const QLabel* l = MainMenuItems[size_t(i)].LabelMenu;
        if (l && !l->isHidden() && l->isEnabled()) return i;
    }
    return -1;
}

void TActionsGUI::switchTo(int Index) {
    if (Index < 0 || Index >= int(MainMenuItems.size())) return;
    if (Index == FOpenIndex) return; // the open menu's own label
    // Read before removeHook, which sets FOpenIndex to -1. Closing then emits aboutToHide, whose
    // second removeHook finds nothing left to undo.
    QMenu* open = FOpenIndex >= 0 ? MainMenuItems[size_t(FOpenIndex)].PopupMenu : nullptr;
    removeHook();
    if (open) open->close();
    PostMessage(FForm->Handle(), WM_SHOW_GUI_MENU, Index, 0);
}

int TActionsGUI::labelIndexAt(const QPoint& Global) const {
    for (int i = 0; i < int(MainMenuItems.size()); ++i) {
        const QLabel* l = MainMenuItems[size_t(i)].LabelMenu;
        if (l && !l->isHidden() && l->isEnabled() && l->rect().contains(l->mapFromGlobal(Global))) return i;
    }
    return -1;
}

bool TActionsGUI::eventFilter(QObject* Watched, QEvent* Event) {
    if (auto* label = qobject_cast<QLabel*>(Watched); label && label->parent() == FForm->PanelClient)
        return labelEvent(label, Event);
    if (FHooked) {
        // Submenus pass this test too; popupEvent tells them from the top popup by comparing
        // pointers.
        if (auto* menu = qobject_cast<QMenu*>(Watched)) {
            try {
                return popupEvent(menu, Event);
            } catch (...) {
                // A failing switch leaves the menu as it is.
            }
        }
    }
    return false;
}

bool TActionsGUI::labelEvent(QLabel* Label, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        ShowMenu(tagOf(Label));
        return true;
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont f = Label->font();
        f.setUnderline(Event->type() == QEvent::Enter);
        Label->setFont(f);
        // The event goes on to the label; only a press is consumed.
        return false;
    }
    default:
        return false;
    }
}

bool TActionsGUI::popupEvent(QMenu* Menu, QEvent* Event) {
    QMenu* popup = FOpenIndex >= 0 ? MainMenuItems[size_t(FOpenIndex)].PopupMenu : nullptr;
    if (!popup) return false;
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        int k = key->key();
        // Alt ends the watching but still reaches the menu, which handles it in its own way.
        if (k == Qt::Key_Alt) {
            removeHook();
            return false;
        }
        if (Menu->layoutDirection() == Qt::RightToLeft && Menu->activeAction()) {
            if (k == Qt::Key_Left)
                k = Qt::Key_Right;
            else if (k == Qt::Key_Right)
                k = Qt::Key_Left;
        }
        if (k != Qt::Key_Left && k != Qt::Key_Right) return false;
        const QAction* active = Menu->activeAction();
        int target = -1;
        // With no item highlighted both arrows change menu. Otherwise Right does so only on a
        // command without a submenu, and Left only in the top popup, since in a submenu it closes
        // that submenu.
        if (!active)
            target = neighbour(k == Qt::Key_Right ? 1 : -1);
        else if (k == Qt::Key_Right && !active->menu())
            target = neighbour(1);
        else if (k == Qt::Key_Left && Menu == popup)
            target = neighbour(-1);
        else
            return false; // a submenu opens or closes as the menu does it
        if (target >= 0) switchTo(target);
        // The arrow is consumed even when no other label is available and nothing switches.
        return true;
    }
    if (Event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        // A move event can arrive without the mouse having moved; acting on it could undo a change
        // just made with the arrow keys.
        if (global == FLastMouse) return false;
        FLastMouse = global;
        const int candidate = labelIndexAt(global);
        if (candidate >= 0 && candidate != FOpenIndex) {
            switchTo(candidate);
            return true;
        }
    }
    return false;
}
