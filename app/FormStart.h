#pragma once
// The start screen of the host window: a new project, opening a project, the
// five-minute slideshow wizard and the five most recent projects with their
// previews. One instance at most, reached through the global routines.

#include "VeyCommandButton.h"

#include <QWidget>

class QLabel;
class QToolButton;

class TFormStart : public QWidget {
    Q_OBJECT
public:
    explicit TFormStart(QWidget* owner);

    void UpdateLocalization();
    void UpdateRecentFiles();
    // The button's preview from the project's first slide; the default
    // project picture when the project carries none.
    void UpdatePreviewRecentProject(QToolButton* Button, const QString& ProjectFile);
    void ShowFrame();
    void HideFrame();

    QLabel* ImageStart = nullptr;
    QWidget* PanelClient = nullptr;
    QLabel* LabelTitle = nullptr;
    TVeyCommandButton* ButtonWizard = nullptr;
    TVeyCommandButton* ButtonNewProject = nullptr;
    TVeyCommandButton* ButtonOpenProject = nullptr;
    QLabel* LabelProjects = nullptr;
    QToolButton* ButtonRecentProject[5] = {};

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A click on the logo opens the program's site.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void recentProjectClick(int Index);
};

// The recent projects the start screen lists, most recent first (the project
// controller's list once it exists).
QStringList& StartFrameRecentProjects();
// The preview picture a project file carries: the embedded "Preview" of its
// first slide; null when there is none or the file cannot be read.
QImage ProjectPreviewPicture(const QString& ProjectFile);

extern TFormStart* FormStart;
void CreateStartFrame(QWidget* Owner);
void FreeStartFrame();
void DockStartFrame(QWidget* HostWindow);
void ShowStartFrame();
void HideStartFrame();
bool IsStartFrameVisible();
void UpdateStartFrameRecentFiles();
void UpdateStartFrameLocalization();
