#pragma once
// The application's main window: the browser of the user's own transitions
// with New, Edit, Duplicate, Delete and Exit. New and Edit open the slide
// editor on a transition through the registered template editor; after every
// change the window rebuilds the transition groups, refreshes its list and
// tells the host slideshow program's window (message 1265). It also runs the
// command line "/edit <host window> <Template.tmpfs>", the first-run welcome
// page and the video-lesson strip (both only when a site address is set).
//
// The host window MainForm stays hidden; this window hands its show,
// activation and deactivation to it so that the engine behind it runs. One
// instance, FormWipecrafter; user-interface thread only.

#include "WindowMessages.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TThumbnailGrid;
enum class TTemplateSender;

// What the window needs from elsewhere, replaceable by tests.
struct TWipecrafterHooks {
    // Opens the slide editor on a transition: a new one
    // (TTemplateSender::NewTransition, no file), the one selected in this
    // window's list (EditTransition) or the one named on the command line
    // (EditTransitionFromParams), with the Template.tmpfs of those two.
    // 1 when the user saved. Bound by the host window (AppWiring.cpp).
    std::function<int(TTemplateSender Which, const QString& File, bool PreviewOnly)> EditTemplate;
    // Whether a slide editor is registered; New and Edit are disabled while
    // none is (or while EditTemplate is unset).
    std::function<bool()> EditorAvailable;
    // Whether AppData + Folder + Name exists (an empty name counts as found).
    std::function<bool(const QString& Name, const QString& Folder)> IsFoundTemplate;
    // The naming dialog of Duplicate: 1 when accepted, Name then holds the
    // trimmed name that Check let through (Check false keeps it open).
    std::function<int(QWidget* Owner, const QString& DefaultName, const QString& Caption,
                      const QString& ButtonCaption, const std::function<bool(const QString&)>& Check,
                      QString& Name)>
        AskName;
    // Copies the folder tree Source into the application-data folder's
    // relative folder Target; why it failed (the system's words), empty when
    // it worked or no cause is known.
    std::function<QString(const QString& Source, const QString& Target)> CopyFolder;
    // Opens a web page.
    std::function<void(const QString& Url)> ShellOpen;
    // The command line without the program's name; the process's when unset.
    std::function<QStringList()> Arguments;
};
TWipecrafterHooks& WipecrafterHooks();
// New and Edit can open the slide editor.
bool TransitionEditorAvailable();

// A transition name the user may give: not empty, not taken, and none of
// \ / : * ? " < > | ' in it. False after showing why.
bool CheckTransitionName(const QString& Name);
// The name Duplicate proposes for the transition folder Folder.
QString DuplicateNameOf(const QString& Folder);

class TFormWipecrafter : public QWidget {
public:
    explicit TFormWipecrafter(QWidget* Owner = nullptr);
    ~TFormWipecrafter() override;

    void UpdateUserTransitions();
    void UpdateButtons();
    // Tells the host program's window that the user's transitions changed.
    void SendMessageToPictavioPRO();
    bool CheckSaveTemplate(QObject* Sender, const QString& Text);
    // The transition file of "/edit <handle> <file>": an existing file named
    // Template.tmpfs; empty otherwise.
    QString CommandLineEditFile() const;

    void ButtonNewClick();
    void ButtonEditClick();
    void ButtonDoubleClick();
    void ButtonDeleteClick();
    void ButtonCloseClick();
    void ButtonVideoClick();
    void ButtonCloseVideoClick();
    void TimerOnActivateTimer();
    // Runs the first activation's work now when it has not run yet.
    void finishStartup();
    // The hidden host window's first show (its pages filled, the start frame
    // docked), now if it has not run yet. It waits for this window's first
    // paint, so that the list is on screen first, and so does the host's
    // activation; the list's commands run it before they need the host.
    void finishHostFirstShow();
    void FormActivate();
    void FormDeactivate();

    bool IsFirstRun = false;
    HWND PictavioPROHandle = 0;

    QLabel* ImageTop = nullptr;
    QLabel* ImageTopEn = nullptr;
    QWidget* PanelVideo = nullptr;
    QLabel* LabelVideo = nullptr;
    QPushButton* ButtonVideo = nullptr;
    QToolButton* ButtonCloseVideo = nullptr;
    TThumbnailGrid* BrowserTransitions = nullptr;
    QLabel* LabelEmpty = nullptr;
    QPushButton* ButtonNew = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QPushButton* ButtonDouble = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QPushButton* ButtonClose = nullptr;
    QTimer* TimerOnActivate = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildComponents();
    void layoutComponents();
    // Rebuilds the groups, refreshes the list and tells the host; the
    // transition in Saved (a folder), when given, becomes the selected one.
    void refreshAndNotify(const QString& Saved = QString());
    void selectTransitionFolder(const QString& Folder);

    // The name typed for a copy that failed, offered again for another try
    // at copying the same transition.
    QString FFailedCopySource, FFailedCopyName;

    bool FFirstShow = true;
    bool FHostFirstShowPending = false;
    bool FHostActivationPending = false; // activated before the host's first show
    bool FVideoPanelClosed = false;
};

// The one instance (null when there is none).
extern TFormWipecrafter* FormWipecrafter;
