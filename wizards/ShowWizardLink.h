#pragma once
// What the show-template controllers need of the wizard windows they run:
// the windows live above them (the template wizard and the empty-template
// wizard), so each registers a factory here and the controller only knows
// this interface. Tests register fakes.
//
// User-interface thread only.

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TActionsShowEmptyTemplates;
class TActionsShowTemplates;
class TFormProgress;

// One wizard window while it runs.
class TShowWizardWindow {
public:
    virtual ~TShowWizardWindow() = default;
    // A template to open at once (its ID); empty: none.
    virtual void SetAutoOpenTemplateID(const QString& ID) = 0;
    // Runs the wizard modally; its modal result (1 or 10 after a show was
    // made, 10 also asking for the video to be saved).
    virtual int Execute() = 0;
    // The wizard's content-type value the usage report takes.
    virtual int ContentType() const = 0;
    // A template package arrived (the download's progress dialog, still open):
    // the wizard reads the template and closes the dialog.
    virtual void LoadTempProjectEvent(TFormProgress* Progress) = 0;
};

using TShowWizardFactory =
    std::function<std::unique_ptr<TShowWizardWindow>(QWidget* Owner, TActionsShowTemplates* Actions)>;
using TShowEmptyWizardFactory =
    std::function<std::unique_ptr<TShowWizardWindow>(QWidget* Owner, TActionsShowEmptyTemplates* Actions)>;

// Registered once by the wizard library (an empty function unregisters);
// without one StartWizard reports that no wizard could be made.
void SetShowWizardFactory(TShowWizardFactory Factory);
void SetShowEmptyWizardFactory(TShowEmptyWizardFactory Factory);
const TShowWizardFactory& ShowWizardFactory();
const TShowEmptyWizardFactory& ShowEmptyWizardFactory();
