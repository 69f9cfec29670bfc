// The host window's commands: its menu items, page buttons and tool buttons.
// Almost every command pauses the preview and hands its work to one
// controller; the confirmations come first and the usage events after.
#include "ActionsBrowser.h"
#include "ActionsEffectsPage.h"
#include "ActionsGUI.h"
#include "ActionsLocalization.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsSkins.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "DlgAbout.h"
#include "DrawnIcon.h"
#include "FormOnboarding.h"
#include "FormStart.h"
#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "MainForm.h"
#include "OnlineHost.h"
#include "ProgramFolder.h"
#include "TThumbnailGrid.h"
#include "TimeLineV21.h"
#include "VeyLabelTime.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProcess>
#include <QPushButton>
#include <QStyle>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <tuple>
#include <utility>

// Binds the window's menu items, page buttons and tool buttons to the controllers and to the
// command slots. WireCommands finds or creates each control by its object name and connects it to
// a handler, and FillMainMenus later looks up the same names to lay out the menus, so wiring has
// to come first for the items it creates to appear there. The handlers test controllers and slots
// for presence when they run, not when they are wired. Commands that replace the project pass
// through AskSaveModifiedProject and ClearForNewProject, which can stop them. The "Tag" property
// carries small state between wiring and handlers, such as a group number, a busy mark or a
// preview counter.
TMainForm::TCommandSlots& TMainForm::CommandSlots() {
    // Built on the first call and kept until the program ends. The handlers made in WireCommands
    // hold references to this object, so it must stay a static and must not be returned by value.
    static TCommandSlots commandSlots;
    return commandSlots;
}

namespace {

// The name of this program's executable in the program folder.
const QString kOwnProgramName = QStringLiteral("Wipecrafter");

// An unfilled slot drops the event without notice. The slot is read on each call, so it may be
// filled after the commands are wired.
void sendUsageEvent(const QString& Name, const QStringList& Values = {}) {
    if (TMainForm::CommandSlots().SendUsageEvent) TMainForm::CommandSlots().SendUsageEvent(Name, Values);
}

// Runs a slot when something fills it.
template <class Slot, class... A> void runSlot(const Slot& S, A&&... Args) {
    // Calling an empty std::function throws std::bad_function_call; this test turns an unfilled
    // slot into a command that does nothing. Any value the slot returns is dropped, which is why
    // the wizard and the folder choice call their slots directly.
    if (S) S(std::forward<A>(Args)...);
}

// The premium templates button's picture: a gold star.
QIcon premiumGlyph() {
    // Ten points, 36 degrees apart, alternate between the outer radius 9 and the inner radius 3.8.
    // Point 0 lies at -90 degrees, which is upwards because y grows downwards: (10, 10.5 - 9) =
    // (10, 1.5). Point 5 is an inner one straight below the centre, at (10, 14.3).
    return DrawnIcon(20, [](QPainter& p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 9.0 : 3.8;
            const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << QPointF(10 + radius * std::cos(angle), 10.5 + radius * std::sin(angle));
        }
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(240, 185, 20));
        p.drawPolygon(star);
    });
}

} // namespace

// Tells the caller whether it may go on and replace the project. The preview is paused first, even
// when there turns out to be nothing to ask. True comes back for no project, an unmodified one,
// the answer No, or a save that reported success.
bool TMainForm::AskSaveModifiedProject() {
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    if (!ActionsProject || !ActionsProject->IsModified) return true;
    const auto ask = ActionsProject->Prompts.MessageBox;
    // With no message box set, the answer counts as Cancel, so a modified project is kept rather
    // than dropped unasked.
    const int answer = ask ? ask(MSG_QUE_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION) : IDCANCEL;
    switch (answer) {
    case IDYES:
        // The save's own result is passed on: when it returns false, the caller stops just as it
        // does after Cancel, and the unsaved project stays open.
        return ActionsProject->SaveProject(false, true);
    case IDNO:
        return true;
    // Cancel and any answer other than Yes or No keep the current project.
    default:
        return false;
    }
}

// Shared first step of the new project, wizard and onboarding commands. It returns false, with the
// project untouched, when the save question stops it; otherwise the old project has been replaced
// by the time it returns true. ReportProjectEnd lets a caller suppress the report about the
// project that ends.
bool TMainForm::ClearForNewProject(bool ReportProjectEnd) {
    // Read before the question, because a save made there may change the flag. The report below
    // then tells how the project stood when the command was given: a user who answers Yes still
    // yields "Cancel", not "CancelNoChange".
    const bool modified = ActionsProject && ActionsProject->IsModified;
    if (!AskSaveModifiedProject()) return false;
    // isHidden tells whether the panel itself was hidden, not whether it can be seen at the
    // moment. With the main panel hidden no project end is reported, but the project below is
    // still renewed.
    if (!PanelMain->isHidden() && ReportProjectEnd) {
        if (StandIns().EndCurrentProject)
            StandIns().EndCurrentProject(modified ? QStringLiteral("Cancel")
                                                  : QStringLiteral("CancelNoChange"));
        if (StandIns().ResetLastTypeProject) StandIns().ResetLastTypeProject();
    }
    // The browser's preview is cleared while the old project still exists; the new project
    // replaces it on the next step.
    runSlot(CommandSlots().BrowserShowClearPreview);
    if (ActionsProject) ActionsProject->NewProject(true, true);
    return true;
}

// Sender also works as a switch. The menu item passes itself and gets the whole command;
// ItemOnboardingClick passes null and gets the clearing and the hidden start frame, but no project
// end report, no start event and no onboarding window from here.
void TMainForm::ItemNewProjectClick(QObject* Sender) {
    if (!ClearForNewProject(Sender != nullptr)) return;
    // Schedules a repaint of the application's top-level windows, not just this one. update() only
    // queues the painting, so the steps below run before it.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->update();
    HideStartFrame();
    if (Sender) {
        runSlot(CommandSlots().StartNewProject, QStringLiteral("FnNewProject"));
        ShowOnboarding(this, nullptr);
    }
}

void TMainForm::ItemOpenProjectClick() {
    if (!AskSaveModifiedProject() || !ActionsProject) return;
    // A load that returns false leaves the start frame as it was and sends no start event.
    if (!ActionsProject->LoadProject(QString(), false, false, false)) return;
    HideStartFrame();
    runSlot(CommandSlots().StartNewProject, QStringLiteral("FnOpenProject"));
}

// Both wizard commands go through here before their window opens. The old project is gone by then,
// so leaving the wizard afterwards does not bring it back; the save question is the user's last
// chance to keep it.
bool TMainForm::WizardStart() {
    return ClearForNewProject(true);
}

void TMainForm::ItemWizardProjectClick(QObject* Sender) {
    if (!WizardStart() || !CommandSlots().StartWizard) return;
    // A show-template entry names its template; the menu item and the start
    // screen's button name none.
    const QString templateId = Sender ? Sender->property(kTemplateIdProperty).toString() : QString();
    // The result 4 is the one that hides the start frame and sends the start event. After any
    // other result the start frame stays as it was, with the project already cleared by
    // WizardStart.
    if (CommandSlots().StartWizard(templateId) == 4) {
        HideStartFrame();
        runSlot(CommandSlots().StartNewProject, QStringLiteral("FnNewProject"));
    }
}

// One delete command for three kinds of selection. A selected music track comes first, then a
// record, and with neither selected the slides are deleted. For example, TrackIndex -1 and
// RecordIndex 2 lead to RemoveMusic(false), while TrackIndex 0 leads to RemoveMusic(true) whatever
// the record index is.
void TMainForm::ButtonDel1Click() {
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    const bool music = TimeLine->TrackIndex() >= 0;
    if (!music && TimeLine->RecordIndex() < 0) {
        if (ActionsStoryBoard) ActionsStoryBoard->DeleteSelected(false);
    } else if (ActionsMusic) {
        ActionsMusic->RemoveMusic(music);
    }
}

void TMainForm::ButtonDelAllClick() {
    // With no slides there is nothing to clear, so neither the pause nor the question happens.
    if (TimeLine->FrameList().Count() == 0 || !ActionsProject) return;
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    const auto ask = ActionsProject->Prompts.MessageBox;
    // With no message box set, nothing is deleted. The flag true sets this call apart from
    // ButtonDel1Click, which passes false.
    if (ask && ask(MSG_QUE_CLEAR_SLIDES, MB_YESNO | MB_ICONQUESTION) == IDYES && ActionsStoryBoard)
        ActionsStoryBoard->DeleteSelected(true);
}

void TMainForm::ItemCutSlide1Click() {
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    // The copy has to come before the deletion, which would otherwise take away the slide that is
    // to be copied.
    if (ActionsProject) ActionsProject->CopySlideToClipboard();
    ButtonDel1Click();
}

// Tag is the value that WireCommands reads from the clicked ItemRandomTrans item. A new group in
// that menu must be added to the check below as well, or its item does nothing.
void TMainForm::ItemRandomTrans1Click(int Tag) {
    // Only the five groups of the menu; any other tag is no command.
    if (Tag != -1 && Tag != 1 && Tag != 2 && Tag != 3 && Tag != 5) return;
    if (!ActionsProject || !ActionsTransitions) return;
    const auto ask = ActionsProject->Prompts.MessageBox;
    // Without a message box, or with any answer but Yes, the transitions stay as they are.
    if (ask && ask(MSG_QUE_RANDOM_TRANSITIONS, MB_YESNO | MB_ICONQUESTION) == IDYES)
        ActionsTransitions->RandomTransitions(Tag);
}

// Starts a separate process that goes on running after this one ends. The result tells only
// whether the process could be started, not how it fared. Both callers here ignore it.
bool TMainForm::StartOwnProgram(const QStringList& Arguments) {
    const QString folder = ProgramFolder();
    // Folder and name are joined as they are, so ProgramFolder() has to supply the closing
    // separator.
    const QString program = folder + kOwnProgramName;
    const QFileInfo info(program);
    // The full path is checked first, so a missing or non-executable file ends here with false and
    // nothing is launched.
    if (!info.isFile() || !info.isExecutable()) return false;
    // Each argument reaches the program as it stands: a quote or a blank in
    // a transition's path cannot split it into other arguments.
    return QProcess::startDetached(program, Arguments, folder);
}

void TMainForm::ButtonNewTransitionClick() {
    StartOwnProgram({QString()});
}

void TMainForm::ItemEditTransitionClick() {
    if (!ActionsTransitions) return;
    const QString file = ActionsTransitions->GetTransitionFileName(BrowserTransitions);
    // The arguments are, in order, the switch, this window's handle as a decimal number and the
    // transition's path. The started process reads them by that agreement, so both sides must
    // change together.
    StartOwnProgram({QStringLiteral("/edit"), QString::number(Handle()), file});
}

void TMainForm::ItemOnboardingClick(QObject* Sender) {
    ItemNewProjectClick(nullptr);
    // ItemNewProjectClick returns nothing, so the outcome is read from the project. After Cancel
    // the project is still marked as modified, and the onboarding does not start over the user's
    // work; it needs an unmodified project with no slides.
    if (ActionsProject && !ActionsProject->IsModified && TimeLine->FrameList().Count() == 0)
        ShowOnboarding(this, Sender);
}

// Edits the text of the selected slide and then refreshes the pages the edit may affect. The
// button's Tag is 1 while the method runs, which turns away a second click that arrives before the
// first has finished.
void TMainForm::ButtonEditTextClick() {
    // A Tag that was never set reads as 0, so the first click passes.
    if (ButtonEditText->property("Tag").toInt() == 1) return;
    ButtonEditText->setProperty("Tag", 1);
    // The destructor clears the mark on each way out, including the early return below and an
    // exception. Without it, a refused edit would leave the button dead for the rest of the
    // session.
    struct TRunning {
        QPushButton* Button;
        ~TRunning() { Button->setProperty("Tag", 0); }
    } running{ButtonEditText};
    // These three steps come before the editor opens: the timeline selection is brought up to
    // date, the transition is restored, and the player is set through PlayPause.
    if (ActionsStoryBoard) ActionsStoryBoard->TimeLineOnSelect(false);
    if (ActionsTransitions) ActionsTransitions->RestoreTransition(true);
    if (ActionsOpenGL) ActionsOpenGL->PlayPause(true, true, false);
    // When no edit took place the refreshes below are skipped, as nothing has changed for them to
    // show.
    if (!ActionsTitles || !ActionsTitles->StartEditTextOnSlide()) return;
    if (ActionsBrowser) {
        ActionsBrowser->UpdateButtons();
        // The edit may have added or replaced pictures: the browser's "used" marks follow.
        ActionsBrowser->UpdateBrowserAddedImage();
    }
    if (ActionsEffects) ActionsEffects->UpdateButtons();
    if (ActionsStoryBoard) ActionsStoryBoard->UpdateAttachSlides(false);
    if (ActionsTransitions) ActionsTransitions->UpdateButtons();
}

// Adds the template chosen in the browser when the titles page, page 1, is active and a sender is
// given. With a null Sender, or on another page, only the refreshes below run, so the method can
// also serve as a plain update of the pages.
void TMainForm::ButtonAddSlideClick(QObject* Sender) {
    if (Sender && ActivePage() == 1 && ActionsTitles)
        ActionsTitles->PasteTemplate(TTemplateSender::BrowserTemplates, QString(), -1, false, false);
    if (ActionsBrowser) ActionsBrowser->UpdateButtons();
    if (ActionsEffects) ActionsEffects->UpdateButtons();
    if (ActionsTransitions) ActionsTransitions->UpdateButtons();
    if (ActionsStoryBoard) ActionsStoryBoard->UpdateAttachSlides(false);
    if (ActionsMusic) ActionsMusic->FillVolumeMapAll();
}

// One play button serves three pages. Page 0 opens the video player, page 1 previews a template
// and page 2 an effect; on any other page the click does nothing.
void TMainForm::ButtonPlayTemplateClick() {
    // The button's Tag counts previews of templates and effects. It goes up before the preview
    // opens, so previews closed without adding anything count too; the video player on page 0 is
    // not counted.
    const auto countPreview = [this] {
        ButtonPlayTemplate->setProperty("Tag", ButtonPlayTemplate->property("Tag").toInt() + 1);
    };
    switch (ActivePage()) {
    case 0:
        if (ActionsBrowser) ActionsBrowser->ShowVideoPlayer();
        break;
    case 1:
        countPreview();
        // The preview's "add to the show" answer.
        if (ActionsTitles && ActionsTitles->EditTemplate(TTemplateSender::BrowserTemplates, true) == 10)
            ButtonAddTemplates->click();
        break;
    case 2:
        countPreview();
        // When the preview returns true, the page's own apply button is clicked, so the effect
        // takes the same path as a click by hand. In Qt click() does nothing on a disabled button,
        // so the button's state still governs the command.
        if (ActionsEffects && ActionsEffects->EditEffect(TEffectSender::Browser, true))
            ButtonApplyEffect->click();
        break;
    default:
        break;
    }
}

void TMainForm::ButtonSaveFrameClick() {
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    // The dialog is made on first use: its type list then sets the extension.
    QFileDialog* dialog = SaveImageDialog.get();
    // The mark on the dialog keeps the connection single. Without it each saved frame would
    // connect the handler once more.
    if (!dialog->property("TypeChangeBound").toBool()) {
        dialog->setProperty("TypeChangeBound", true);
        // The filter's position is turned into a number that starts at 1. A filter that is not in
        // the list gives -1 + 1 = 0, which SaveImageDialogTypeChange ignores.
        connect(dialog, &QFileDialog::filterSelected, this, [this, dialog](const QString& Filter) {
            SaveImageDialogTypeChange(int(dialog->nameFilters().indexOf(Filter)) + 1);
        });
    }
    // The caption of the time label goes along with the request; it is read after the pause above.
    if (ActionsOpenGL) ActionsOpenGL->StartSaveFrame(ActionsOpenGL->RenderThread(), LabelTime1->Caption());
}

// FilterIndex counts from 1: 1 gives jpg, 2 png and 3 bmp, and any other number leaves the suffix
// unchanged. The dialog's filters must stand in this same order. Qt adds the default suffix to a
// file name typed without one.
void TMainForm::SaveImageDialogTypeChange(int FilterIndex) {
    static const char* const extensions[] = {"jpg", "png", "bmp"};
    if (FilterIndex >= 1 && FilterIndex <= 3)
        SaveImageDialog->setDefaultSuffix(QLatin1String(extensions[FilterIndex - 1]));
}

// Which is a position in the table below, and two callers in WireCommands depend on its order. The
// help items pass 0 to 6, the positions of their own table, and the social items pass 6 plus their
// Tag. An entry inserted in the middle would shift the links of all that follow.
void TMainForm::OpenHelpLink(int Which) {
    static const TWebLink links[] = {TWebLink::Site,
                                     TWebLink::NewTemplatesMenu,
                                     TWebLink::PremiumTemplates,
                                     TWebLink::Support,
                                     TWebLink::AddNewFeature,
                                     TWebLink::Tutorial,
                                     TWebLink::Codecs,
                                     TWebLink::FacebookCommunity,
                                     TWebLink::FacebookCommunity,
                                     TWebLink::YoutubeCommunity};
    // A number outside the table, such as one made from an unexpected Tag, opens nothing.
    if (Which < 0 || Which >= int(std::size(links))) return;
    const QString link = WebLink(links[Which]);
    if (!link.isEmpty()) OpenOwnLink(link);
}

// Creates the controls that do not exist yet and connects the commands. It is meant to run once: a
// second run would find the same controls and connect the handlers again, so one click would carry
// out its command twice. The order inside matters too, because an item gets its caption where it
// is first created and later parts refer to it by name alone.
void TMainForm::WireCommands() {
    // An item of the window by name, made when no part made it yet; the
    // window carries it so its shortcut works.
    const auto item = [this](const QString& Name, const QString& Text = QString(), int Tag = 0) {
        QAction* a = findChild<QAction*>(Name);
        // For an item that already exists, Text and Tag are ignored and it keeps its own. That is
        // why later calls can pass just the name, but a misspelt name quietly creates a new item
        // without a caption.
        if (!a) {
            a = Named(new QAction(Text, this), Name.toLatin1().constData());
            a->setProperty("Tag", Tag);
            addAction(a);
        }
        return a;
    };
    const auto button = [this](const QString& Name, QWidget* Parent, const QString& Text = QString()) {
        auto* b = findChild<QPushButton*>(Name);
        if (!b) {
            b = Named(new QPushButton(Text, Parent), Name.toLatin1().constData());
            // A new button has a parent but no place in a layout yet, so it starts out hidden.
            // Code that wants it on screen must call show(), as is done below for ButtonSaveVideo,
            // ButtonDelSlides and the premium button.
            b->hide();
        }
        return b;
    };
    // Every item of a numbered family (Prefix1 .. PrefixN) runs Run.
    const auto family = [this, item](const char* Prefix, int Count, const QString& Text,
                                     std::function<void(QAction*)> Run) {
        // Numbers start at 1 and include Count: a prefix with Count 3 wires the items ending in 1,
        // 2 and 3, creating those that are missing.
        for (int i = 1; i <= Count; ++i) {
            QAction* a = item(QLatin1String(Prefix) + QString::number(i), Text);
            // The handler holds its own copy of Run and the item's pointer, so Run learns which
            // item of the family was triggered after this method has returned.
            connect(a, &QAction::triggered, this, [a, Run] { Run(a); });
        }
    };
    const auto onItem = [this, item](const QString& Name, const QString& Text, std::function<void()> Run) {
        // Run takes no arguments, so Qt drops the checked flag that triggered carries.
        connect(item(Name, Text), &QAction::triggered, this, std::move(Run));
    };
    const auto onButton = [this](QPushButton* Button, std::function<void()> Run) {
        connect(Button, &QPushButton::clicked, this, std::move(Run));
    };
    const auto pause = [this] {
        if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    };
    // Lambdas that capture this reference are bound to the static object behind it, not to the
    // local name, so they stay valid after this method returns. They read a slot when the command
    // runs, so slots may be filled after the wiring.
    TCommandSlots& commandSlots = CommandSlots();

    // ---- project and file ----
    connect(ItemNewProject, &QAction::triggered, this, [this] { ItemNewProjectClick(ItemNewProject); });
    connect(ItemOpenProject, &QAction::triggered, this, &TMainForm::ItemOpenProjectClick);
    // The two save commands differ just in the first argument of SaveProject. The name saveAs is a
    // structured binding, so the lambda takes it through an explicit copy, as each handler must
    // keep its own value after the loop.
    for (const auto& [name, text, saveAs] :
         {std::tuple{"ItemSaveProject", QStringLiteral("Сохранить проект"), false},
          std::tuple{"ItemSaveProjectAs", QStringLiteral("Сохранить проект как..."), true}})
        onItem(QLatin1String(name), text, [this, pause, saveAs = saveAs] {
            pause();
            if (ActionsProject) ActionsProject->SaveProject(saveAs, true);
        });
    onItem(QStringLiteral("ItemSaveExport"), QStringLiteral("Сохранить проект для переноса на другой ПК"),
           [this, pause, &commandSlots] {
               pause();
               if (ActionsMusic) ActionsMusic->UpdateComponents(false);
               // An unfilled slot gives an empty folder, and so does a choice that returns none;
               // both end the command before anything is exported.
               const QString folder = commandSlots.SelectExportFolder
                                          ? commandSlots.SelectExportFolder(CAPTION_EXPORT_SELECT_FOLDER)
                                          : QString();
               if (folder.isEmpty() || !ActionsProject) return;
               QString name;
               // The name comes back through the argument and is passed on with the folder.
               ActionsProject->GetProjectName(name);
               runSlot(commandSlots.ExportProject, folder, name);
           });
    onItem(QStringLiteral("ItemSaveProjectAsTemplate"), QStringLiteral("Сохранить проект как шаблон"),
           [pause, &commandSlots] {
               pause();
               runSlot(commandSlots.SaveAsTemplate, false);
           });
    onItem(QStringLiteral("ItemSaveProjectAsUserTemplate"),
           QStringLiteral("Сохранить проект как шаблон слайд-шоу..."), [pause, &commandSlots] {
               pause();
               // This command clears the browser's preview before saving, unlike the plain
               // template command above, and passes true where that one passes false.
               runSlot(commandSlots.BrowserShowClearPreview);
               runSlot(commandSlots.SaveAsTemplate, true);
           });
    onItem(QStringLiteral("ItemWizardEmpty"), QStringLiteral("Конструктор слайд-шоу"), [this, &commandSlots] {
        if (WizardStart()) runSlot(commandSlots.StartWizardEmpty);
    });
    connect(ItemWizardProject, &QAction::triggered, this,
            [this] { ItemWizardProjectClick(ItemWizardProject); });
    // Saving the video: the button, then the three menu items (DVD counted).
    QPushButton* saveVideo =
        button(QStringLiteral("ButtonSaveVideo"), PanelMainTop, QStringLiteral("Сохранить видео"));
    // button() leaves a new button hidden, so it is shown here. The insertion below casts the
    // layout without a check: PanelMainTop must already have a QBoxLayout when this method runs.
    saveVideo->show();
    // In the title row, before the events button.
    static_cast<QBoxLayout*>(PanelMainTop->layout())->insertWidget(0, saveVideo);
    onButton(saveVideo, [this] {
        if (ActionsProject) ActionsProject->StartVideoEncoding(0);
    });
    // The order of this table sets the mode, which is the position plus 1: video 1, DVD 2, web 3.
    // The button above uses mode 0, so the four ways in stay distinguishable to
    // StartVideoEncoding.
    const std::pair<const char*, QString> saveItems[] = {
        {"ItemSaveVideo", QStringLiteral("Сохранить слайд-шоу как видео")},
        {"ItemSaveDvd", QStringLiteral("Сохранить слайд-шоу на DVD")},
        {"ItemSaveToWeb", QStringLiteral("Сохранить видео для публикации в Интернет")}};
    for (int i = 0; i < 3; ++i)
        onItem(QLatin1String(saveItems[i].first), saveItems[i].second, [this, pause, mode = i + 1] {
            pause();
            if (mode == 2) sendUsageEvent(QStringLiteral("SaveAsVideo"), {QStringLiteral("DVD")});
            if (ActionsProject) ActionsProject->StartVideoEncoding(mode);
        });
    // close() sends the window a close event, so leaving by the menu takes the same path as the
    // window's own close button.
    onItem(QStringLiteral("ItemClose"), QStringLiteral("Выход"), [this] { close(); });
    for (const char* name : {"ItemSettings1", "ItemSettings"})
        onItem(QLatin1String(name), QStringLiteral("Основные настройки"),
               [this] { ButtonProjectSettingsClick(); });
    // Undo and redo: the edit menu's items and the timeline's buttons (each
    // click of a double click is one step).
    const auto undo = [this, pause] {
        pause();
        if (ActionsProject) ActionsProject->Undo();
    };
    const auto redo = [this, pause] {
        pause();
        if (ActionsProject) ActionsProject->Redo();
    };
    connect(ItemUndo1, &QAction::triggered, this, undo);
    connect(ItemRedo1, &QAction::triggered, this, redo);
    onButton(ButtonTimeLineUndo, undo);
    onButton(ButtonTimeLineRedo, redo);
    // aboutToShow comes just before a menu appears, so MenuFileClick runs on each opening of these
    // five menus.
    for (QMenu* menu : {MenuFile, MenuEdit, MenuProject, MenuSettings, MenuHelp})
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::MenuFileClick);

    // ---- slides ----
    const auto addFiles = [this](TFileDialogSlot& Dialog, QObject* Sender) {
        QFileDialog* dialog = Dialog.get();
        // Lets the user pick several files at once. The mode is set on each use, because the
        // dialog object comes from a shared slot.
        dialog->setFileMode(QFileDialog::ExistingFiles);
        // Cancelling the dialog gives 0 and adds nothing.
        if (!dialog->exec() || !ActionsStoryBoard) return;
        ActionsStoryBoard->AddImages(dialog->selectedFiles(), Sender, saNum);
    };
    family("ItemAddImages", 2, QStringLiteral("Добавить фотографии"),
           [this, addFiles](QAction* Item) { addFiles(OpenDialogImages, Item); });
    family("ItemAddVideos", 2, QStringLiteral("Добавить видео"),
           [this, addFiles](QAction* Item) { addFiles(OpenDialogVideo, Item); });
    // A double click on the empty cell after the last slide, or on the empty
    // slide row, asks for photos as "Добавить фотографии" does.
    TimeLine->OnDblClickHintFrame = [this, addFiles](TTimeLineV21* Sender) {
        addFiles(OpenDialogImages, Sender);
    };
    // The files page's counterpart of the add button, left in its row.
    QPushButton* delSlides =
        button(QStringLiteral("ButtonDelSlides"), PanelFilesBottom, QStringLiteral("Удалить из проекта"));
    delSlides->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    delSlides->show();
    // This button, ButtonDel2, ItemSlideDelete3 and the timeline's Delete key all reach
    // ButtonDel1Click, so each of them removes a selected track or record in preference to the
    // slides.
    connect(delSlides, &QPushButton::clicked, this, &TMainForm::ButtonDel1Click);
    onButton(ButtonDel2, [this] { ButtonDel1Click(); });
    onItem(QStringLiteral("ItemSlideDelete3"), QStringLiteral("Удалить"), [this] { ButtonDel1Click(); });
    family("ItemClearSlides", 2, QStringLiteral("Очистить список слайдов"),
           [this](QAction*) { ButtonDelAllClick(); });
    family("ItemCopySlide", 3, QStringLiteral("Копировать слайд"), [this, pause](QAction*) {
        pause();
        if (ActionsProject) ActionsProject->CopySlideToClipboard();
    });
    // No pause is needed here: ItemCutSlide1Click pauses the preview itself, and so does
    // ButtonDelAllClick above once there are slides to clear.
    family("ItemCutSlide", 3, QStringLiteral("Вырезать слайд"), [this](QAction*) { ItemCutSlide1Click(); });
    family("ItemPasteSlide", 3, QStringLiteral("Вставить слайд"), [this, pause](QAction*) {
        pause();
        if (ActionsProject) ActionsProject->PasteClipboardSlide();
    });
    onItem(QStringLiteral("ItemPasteEmpty2"), QStringLiteral("Вставить пустой слайд"), [this, pause] {
        pause();
        // The new slide goes right after the current one: at FrameIndex 4 it is inserted at
        // position 5.
        if (ActionsStoryBoard) ActionsStoryBoard->InsertEmptySlide(TimeLine->FrameIndex() + 1);
    });
    family("ItemDoubleSlide", 3, QStringLiteral("Дублировать слайд"), [this, pause](QAction*) {
        pause();
        if (ActionsProject) ActionsProject->DoublicateSlide();
    });
    // The length submenus of the three slide menus: slides, then transitions.
    const int slideSeconds[] = {3, 4, 5, 7, 10};
    // Each of the three slide menus gets a submenu and items of its own. In a name the first
    // number is the menu and the second the position: ItemSubTimeLength2_4 is the fourth entry of
    // menu 2 and sets 7 seconds, which is also its Tag.
    for (int menu = 1; menu <= 3; ++menu) {
        QMenu* lengths =
            Named(new QMenu(this), QStringLiteral("MenuTimeLength%1").arg(menu).toLatin1().constData());
        item(QStringLiteral("ItemTimeLength%1").arg(menu), QStringLiteral("Длительность слайда"))
            ->setMenu(lengths);
        for (int k = 0; k < 5; ++k) {
            QAction* a = item(QStringLiteral("ItemSubTimeLength%1_%2").arg(menu).arg(k + 1),
                              QStringLiteral("%1 сек.").arg(slideSeconds[k]), slideSeconds[k]);
            lengths->addAction(a);
            // The seconds are copied into the handler, because slideSeconds is a local array that
            // is gone when the command runs.
            connect(a, &QAction::triggered, this, [this, seconds = slideSeconds[k]] {
                if (!ActionsStoryBoard) return;
                ActionsStoryBoard->SetSlidesTimeLength(seconds);
                TimeLine->update();
                // Sent for slide lengths chosen from a menu; the transition lengths below send no
                // event.
                sendUsageEvent(QStringLiteral("EdSlideDuration"), {QStringLiteral("FromMenu")});
            });
        }
    }
    for (int menu = 1; menu <= 2; ++menu) {
        QMenu* lengths =
            Named(new QMenu(this), QStringLiteral("MenuTransitionLength%1").arg(menu).toLatin1().constData());
        item(QStringLiteral("ItemTransitionLength%1").arg(menu), QStringLiteral("Длительность перехода"))
            ->setMenu(lengths);
        // Here position and length are the same number, so ItemSubTransitionLength1_3 sets 3
        // seconds.
        for (int seconds = 1; seconds <= 5; ++seconds) {
            QAction* a = item(QStringLiteral("ItemSubTransitionLength%1_%2").arg(menu).arg(seconds),
                              QStringLiteral("%1 сек.").arg(seconds), seconds);
            lengths->addAction(a);
            connect(a, &QAction::triggered, this, [this, seconds] {
                if (!ActionsStoryBoard) return;
                ActionsStoryBoard->SetSlidesAnimationLength(seconds);
                TimeLine->update();
            });
        }
    }
    onItem(QStringLiteral("ItemSlideTimeVideo3"), QStringLiteral("По длительности видео"), [this] {
        if (ActionsStoryBoard) ActionsStoryBoard->SetSlideTimeFromVideos();
    });
    // Placement of the photos: fit or fill, all slides or the selected ones.
    const auto place = [this, pause](bool Stretch, bool All) {
        pause();
        // The two slots take different arguments: the stretch slot has one more flag, which is
        // passed as false here.
        if (Stretch)
            runSlot(PageRefreshes().StretchSlides, All, false);
        else
            runSlot(PageRefreshes().FitSlides, All);
        // The value joins the kind and the scope: place(true, false) sends "Fill_Sel" and
        // place(false, true) sends "Fit_All".
        sendUsageEvent(QStringLiteral("EdPhotoPosition"),
                       {QLatin1String(Stretch ? "Fill_" : "Fit_") + QLatin1String(All ? "All" : "Sel")});
    };
    family("ItemFitAll", 2, QStringLiteral("Уместить все фото по центру"),
           [place](QAction*) { place(false, true); });
    family("ItemFitImage", 3, QStringLiteral("Уместить фото по центру"),
           [place](QAction*) { place(false, false); });
    family("ItemStretchAll", 2, QStringLiteral("Заполнить все фото на экран"),
           [place](QAction*) { place(true, true); });
    family("ItemStretchImage", 3, QStringLiteral("Заполнить фото на весь экран"),
           [place](QAction*) { place(true, false); });
    family("ItemFitPhotosMode", 2, QStringLiteral("Настройка положения фото"), [this](QAction*) {
        if (ActionsProject) ActionsProject->ShowFormFitPhotosMode();
        sendUsageEvent(QStringLiteral("EdPhotoPosition"), {QStringLiteral("Settings")});
    });
    onButton(button(QStringLiteral("ButtonScreenProportions"), PanelPlayerBottom), [this] {
        if (ActionsProject) ActionsProject->ShowSelectProportions();
    });
    onButton(ButtonResetAnimation, [this] {
        if (ActionsProject) ActionsProject->ClearAnimation();
    });

    // ---- transitions ----
    QMenu* randomTrans = Named(new QMenu(this), "PopupMenuRandomTransitions");
    // The numbers are the group tags that ItemRandomTrans1Click accepts. They are not positions:
    // the first item carries -1, and 4 is left out.
    const std::pair<int, QString> randomItems[] = {{-1, QStringLiteral("Все переходы")},
                                                   {1, QStringLiteral("Только стандартные")},
                                                   {2, QStringLiteral("3D-переходы")},
                                                   {3, QStringLiteral("Градиенты")},
                                                   {5, QStringLiteral("Двойные переходы")}};
    for (int i = 0; i < 5; ++i) {
        QAction* a =
            item(QStringLiteral("ItemRandomTrans%1").arg(i + 1), randomItems[i].second, randomItems[i].first);
        randomTrans->addAction(a);
        // The Tag is read at the moment of the click, so an item that existed before under this
        // name runs with its own Tag, not the one in the table.
        connect(a, &QAction::triggered, this,
                [this, a] { ItemRandomTrans1Click(a->property("Tag").toInt()); });
    }
    onButton(ButtonRandomTransitions, [this, randomTrans] {
        randomTrans->popup(
            ButtonRandomTransitions->mapToGlobal(QPoint(0, ButtonRandomTransitions->height())));
    });
    connect(ItemApplyAllTransition, &QAction::triggered, this, [this] {
        if (ActionsTransitions) ActionsTransitions->ApplyTransition(-1, true);
    });
    for (const char* name : {"ItemClearTransition", "ItemFadeTransition"}) {
        // Character 4 follows "Item": it is 'F' in ItemFadeTransition and 'C' in
        // ItemClearTransition. A renamed item would need this test changed as well.
        const bool fade = name[4] == 'F';
        onItem(QLatin1String(name),
               fade ? QStringLiteral("Эффект растворения") : QStringLiteral("Убрать эффект"), [this, fade] {
                   if (ActionsTransitions) ActionsTransitions->ClearTransitions(fade);
               });
    }
    // The position in ItemAnimationMode is itself the mode handed to SetAnimationMode, and the Tag
    // holds the same number. Reordering the array would change what the items do.
    for (int i = 0; i < 6; ++i) {
        ItemAnimationMode[i]->setProperty("Tag", i);
        connect(ItemAnimationMode[i], &QAction::triggered, this, [this, i] {
            if (ActionsTransitions) ActionsTransitions->SetAnimationMode(i);
        });
    }
    QMenu* modes = Named(new QMenu(this), "MenuAnimationMode");
    for (QAction* mode : ItemAnimationMode)
        modes->addAction(mode);
    item(QStringLiteral("ItemAnimationModeMenu1"), QStringLiteral("Тип анимации"))->setMenu(modes);
    // The controller updates the mode menu each time it is about to open, so its items reflect the
    // state at that moment.
    connect(modes, &QMenu::aboutToShow, this, [this] {
        if (ActionsTransitions) ActionsTransitions->UpdateAnimationModeMenu();
    });
    onButton(ButtonNewTransitions, [this] { ButtonNewTransitionClick(); });
    onItem(QStringLiteral("ItemNewTransition"), QStringLiteral("Создать свой переход"),
           [this] { ButtonNewTransitionClick(); });
    connect(ItemEditTransition, &QAction::triggered, this, &TMainForm::ItemEditTransitionClick);
    connect(ItemDelTransition, &QAction::triggered, this, [this] {
        if (!ActionsTransitions) return;
        // The controller is told through UpdateAfterWipecrafter just when a deletion took place
        // and left the browser empty. While transitions remain, nothing further is done here.
        if (ActionsTransitions->DeleteTransitionFromPath(BrowserTransitions) &&
            BrowserTransitions->Count() == 0)
            ActionsTransitions->UpdateAfterWipecrafter(false);
    });
    // A right click on the transitions browser (which selects the transition
    // under the cursor) offers its commands.
    PopupMenuTransitions = Named(new QMenu(this), "PopupMenuTransitions");
    // The null pointer marks the separator, and its cast gives the list one element type.
    // ItemNewTransition was created above with its caption, so its name is enough here. The casts
    // to void let both branches of the conditional have the same type.
    for (QAction* command :
         {ItemApplyTransition, ItemApplyAllTransition, static_cast<QAction*>(nullptr),
          item(QStringLiteral("ItemNewTransition")), ItemEditTransition, ItemDelTransition})
        command ? (void)PopupMenuTransitions->addAction(command) : (void)PopupMenuTransitions->addSeparator();
    // With this policy Qt emits customContextMenuRequested in place of handling the context menu
    // itself; without it the connection below would never fire.
    BrowserTransitions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BrowserTransitions, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // The commands' states are refreshed first, so the popup opens with those that fit the
        // current selection.
        if (ActionsTransitions) ActionsTransitions->UpdateButtons();
        // For a scrolling view Qt reports the point in viewport coordinates, so it is mapped from
        // the viewport and not from the browser widget.
        PopupMenuTransitions->popup(BrowserTransitions->viewport()->mapToGlobal(At));
    });

    // ---- the file browser ----
    onButton(ButtonAddFiles, [this, pause, &commandSlots] {
        pause();
        runSlot(commandSlots.BrowserAddSelected, ButtonAddFiles);
    });
    onItem(QStringLiteral("AddItem1"), QStringLiteral("Добавить"), [this, pause, &commandSlots] {
        pause();
        // onItem does not hand the item to its handler, so the sender the slot expects is looked
        // up by name when the command runs.
        runSlot(commandSlots.BrowserAddSelected, findChild<QAction*>(QStringLiteral("AddItem1")));
    });
    onItem(QStringLiteral("AddItem2"), QStringLiteral("Добавить все..."), [this, pause, &commandSlots] {
        pause();
        runSlot(commandSlots.BrowserAddAll, findChild<QAction*>(QStringLiteral("AddItem2")));
    });
    onButton(ButtonBack, [&commandSlots] { runSlot(commandSlots.BrowserBack); });
    onButton(ButtonNext, [&commandSlots] { runSlot(commandSlots.BrowserNext); });
    onButton(ButtonFavorites, [&commandSlots] { runSlot(commandSlots.BrowserShowFavorites); });
    // The table holds pointers to members, not copies of the slots. A copy would freeze what a
    // slot held during wiring; this way each handler looks into the slot when it is clicked.
    const std::pair<const char*, std::function<void()> TCommandSlots::*> browserItems[] = {
        {"ItemAddFavorites", &TCommandSlots::BrowserAddCurrentFolderToFavorites},
        {"ItemEditFavorites", &TCommandSlots::BrowserShowFavoritesEditor},
        {"ItemOpenFile", &TCommandSlots::BrowserOpenSelectImage},
        {"ItemEditFile", &TCommandSlots::BrowserEditSelectImage},
        {"ItemDeleteFile", &TCommandSlots::BrowserDeleteSelectImage},
        {"ItemPropertiesFile", &TCommandSlots::BrowserPropertiesSelectImage},
        {"ItemSelectFiles", &TCommandSlots::BrowserSelectAll}};
    // Captions are matched to browserItems by position, so an entry added or moved in one table
    // must be added or moved in the other. Both have seven entries now.
    const QString browserTexts[] = {QStringLiteral("Добавить в избранное"),
                                    QStringLiteral("Избранные папки"),
                                    QStringLiteral("Открыть файл"),
                                    QStringLiteral("Изменить файл"),
                                    QStringLiteral("Удалить"),
                                    QStringLiteral("Свойства"),
                                    QStringLiteral("Выделить все")};
    for (int i = 0; i < int(std::size(browserItems)); ++i)
        onItem(QLatin1String(browserItems[i].first), browserTexts[i],
               [&commandSlots, member = browserItems[i].second] { runSlot(commandSlots.*member); });
    for (bool clockwise : {true, false})
        onItem(clockwise ? QStringLiteral("RotateItem1") : QStringLiteral("RotateItem2"),
               clockwise ? QStringLiteral("Повернуть по часовой стрелке")
                         : QStringLiteral("Повернуть против часовой стрелки"),
               [&commandSlots, clockwise] { runSlot(commandSlots.BrowserRotateSelectImage, clockwise); });
    onItem(QStringLiteral("ItemDeselectFiles"), QStringLiteral("Отменить выделение"), [this] {
        BrowserImages->ClearSelection();
        if (StandIns().BrowserUpdateButtons) StandIns().BrowserUpdateButtons();
    });

    // ---- help and site links ----
    connect(ItemAbout, &QAction::triggered, this, [this] {
        // The dialog lives on the stack; exec() blocks until it is closed, and it is destroyed
        // when the handler ends.
        TFormAbout about(this);
        about.exec();
    });
    onItem(QStringLiteral("ItemOnboarding"), QStringLiteral("Обучение работе в программе"),
           [this] { ItemOnboardingClick(findChild<QAction*>(QStringLiteral("ItemOnboarding"))); });
    // The order must match the first entries of the table in OpenHelpLink, since the position is
    // passed on as the link's number: ItemSite is 0 and ItemCodecs is 6.
    const std::pair<const char*, QString> links[] = {
        {"ItemSite", QStringLiteral("Сайт программы")},
        {"ItemSiteTemplates", QStringLiteral("Новые шаблоны")},
        {"ButtonPremiumTemplates", QStringLiteral("Премиум-шаблоны")},
        {"ItemSupport", QStringLiteral("Служба поддержки")},
        {"ItemSupportNewFunction", QStringLiteral("Предложить новую функцию")},
        {"ItemOnlineHelp", QStringLiteral("Онлайн-учебник")},
        {"ItemCodecs", QStringLiteral("Кодеки")}};
    for (int i = 0; i < int(std::size(links)); ++i) {
        // Entry 2 is a button on the titles page, not a menu item. It keeps its place in the table
        // so that the numbers of the entries after it still fit OpenHelpLink.
        if (i == 2) {
            // At the left end of the titles page's row.
            QPushButton* premium =
                button(QLatin1String(links[i].first), PanelTemplatesBottom, links[i].second);
            premium->setIcon(premiumGlyph());
            premium->show();
            onButton(premium, [this] { OpenHelpLink(2); });
            continue;
        }
        onItem(QLatin1String(links[i].first), links[i].second, [this, i] { OpenHelpLink(i); });
    }
    onItem(QStringLiteral("ItemUpdates"), QStringLiteral("Проверить обновление..."),
           [this] { ItemUpdatesClick(); });
    // These links follow the seven above in OpenHelpLink's table: a Tag of 1 gives 6 + 1 = 7, the
    // first entry after the codecs. The Tag counts from 1, as 0 would open the codecs link.
    for (QAction* social : {ItemHelpSocial1, ItemHelpSocial2, ItemHelpSocial3})
        connect(social, &QAction::triggered, this,
                [this, social] { OpenHelpLink(6 + social->property("Tag").toInt()); });

    // ---- the titles page and the preview's buttons ----
    connect(ButtonAddTemplates, &QPushButton::clicked, this,
            [this] { ButtonAddSlideClick(ButtonAddTemplates); });
    // The false here and on the edit button opens a template for editing; ButtonPlayTemplateClick
    // passes true for its preview. The first argument tells where the template comes from.
    onButton(ButtonNewSlide, [this] {
        if (ActionsTitles) ActionsTitles->EditTemplate(TTemplateSender::Controller, false);
    });
    onButton(button(QStringLiteral("ButtonEditSlide"), PanelTemplatesBottom, QStringLiteral("Редактировать")),
             [this] {
                 if (ActionsTitles) ActionsTitles->EditTemplate(TTemplateSender::BrowserTemplates, false);
             });
    onButton(button(QStringLiteral("ButtonDeleteSlide"), PanelTemplatesBottom, QStringLiteral("Удалить")),
             [this] {
                 if (ActionsTitles) ActionsTitles->DeleteTemplate(TTemplateSender::BrowserTemplates);
             });
    connect(ButtonPlayTemplate, &QPushButton::clicked, this, &TMainForm::ButtonPlayTemplateClick);
    QPushButton* saveFrame =
        button(QStringLiteral("ButtonSaveFrame"), PanelPlayerBottom, QStringLiteral("Сохранить стоп-кадр"));
    onButton(saveFrame, [this] { ButtonSaveFrameClick(); });

    // ---- the menu bar's and the tool buttons' own popups ----
    // The fit popup of "Положение фото": its items carry their short captions.
    item(QStringLiteral("ItemFitImage3"))->setText(QStringLiteral("Уместить по центру"));
    // An action shows the same text in each menu that holds it. FillMainMenus also places the
    // third fit and stretch items in the player's popup, so the short captions appear there too.
    item(QStringLiteral("ItemStretchImage3"))->setText(QStringLiteral("Заполнить весь экран"));
    item(QStringLiteral("ItemFitPhotosMode2"))->setText(QStringLiteral("Настройка положения"));
    QMenu* fit = Named(new QMenu(this), "PopupMenuFit");
    // An empty name stands for a separator. The items were created by the families above; this
    // loop gathers existing ones.
    for (const char* name : {"ItemFitImage3", "ItemStretchImage3", "", "ItemFitAll2", "ItemStretchAll2", "",
                             "ItemFitPhotosMode2"})
        *name ? (void)fit->addAction(item(QLatin1String(name))) : (void)fit->addSeparator();
    connect(fit, &QMenu::aboutToShow, this, &TMainForm::MenuFileClick);
    QPushButton* blackBorders =
        button(QStringLiteral("ButtonBlackBorders"), PanelPlayerBottom, QStringLiteral("Положение фото"));
    // The popup opens at the button's top left corner, over the button, unlike the menus that open
    // below theirs.
    onButton(blackBorders, [blackBorders, fit] { fit->popup(blackBorders->mapToGlobal(QPoint(0, 0))); });
    onItem(QStringLiteral("ItemMusicLibrary1"), QStringLiteral("Коллекция музыки..."), [this] {
        if (ActionsMusic) ActionsMusic->AddMusicFromLibrary(this);
    });
    onItem(QStringLiteral("ItemAddMusic2"), QStringLiteral("Выбрать файл..."), [this] {
        if (ActionsMusic) ActionsMusic->AddMusic(true);
    });
    onItem(QStringLiteral("ItemAddRecord1"), QStringLiteral("Записать с микрофона..."), [this] {
        if (ActionsMusic) ActionsMusic->AddRecordAudio();
    });
    // Passes false where ItemAddMusic2 passes true. The flag separates the comment recordings from
    // the music, in line with RemoveMusic in ButtonDel1Click.
    onItem(QStringLiteral("ItemAddRecordFromFile1"), QStringLiteral("Добавить звук из файла"), [this] {
        if (ActionsMusic) ActionsMusic->AddMusic(false);
    });
    // The music page's two add buttons open their menus under themselves.
    const auto menuButton = [&](const char* MenuName, const QString& ButtonName, QWidget* Panel,
                                const QString& Caption, const QStringList& Items) {
        QMenu* menu = Named(new QMenu(this), MenuName);
        // The names must belong to items already created above. For an unknown name item() would
        // make an action with no caption and no handler.
        for (const QString& name : Items)
            menu->addAction(item(name));
        QPushButton* b = button(ButtonName, Panel, Caption);
        // The outer lambda may capture by reference because it is called only inside this method.
        // This handler runs later, so it copies the two pointers.
        onButton(b, [b, menu] { menu->popup(b->mapToGlobal(QPoint(0, b->height()))); });
    };
    menuButton("PopupMenuAddMusic", QStringLiteral("ButtonAddMusic"), PanelMusic,
               QStringLiteral("Добавить музыку"),
               {QStringLiteral("ItemMusicLibrary1"), QStringLiteral("ItemAddMusic2")});
    menuButton("PopupMenuAddRecord", QStringLiteral("ButtonAddRecord"), PanelRecords,
               QStringLiteral("Добавить комментарий"),
               {QStringLiteral("ItemAddRecord1"), QStringLiteral("ItemAddRecordFromFile1")});
    // The audio commands' keys, wherever the focus is in the window.
    ItemMoveAudio1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    ItemMoveAudio2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    // The timeline's Delete key is the delete command (a selected track goes instead).
    TimeLine->OnDeleteDown = [this](TTimeLineV21*) { ButtonDel1Click(); };
    // The settings menu's way to the favourite folders.
    onItem(QStringLiteral("ItemFavoritesFolders"), QStringLiteral("Избранные папки"),
           [&commandSlots] { runSlot(commandSlots.BrowserShowFavoritesEditor); });
    // Comes last, when the buttons created above exist and can be found.
    arrangeToolBars();
}

// Lays out the main menus and the popups from lists of names. It creates submenus but no commands:
// a name that is not found is skipped without notice, so WireCommands and the other parts that
// create items must have run before.
void TMainForm::FillMainMenus() {
    // Six layouts follow, one for each of the first six main menu entries and matched by position.
    // With fewer entries nothing is laid out at all, the popups at the end included.
    if (!ActionsGUI || ActionsGUI->MainMenuItems.size() < 6) return;
    // An empty name is a separator; a name of no item is left out.
    const std::initializer_list<const char*> layouts[] = {
        {"ItemNewProject", "ItemOpenProject", "ItemRecentProjects", "", "ItemSaveProject",
         "ItemSaveProjectAs", "ItemSaveExport", "ItemSaveProjectAsTemplate", "ItemSaveProjectAsUserTemplate",
         "", "ItemWizardProject", "ItemWizardEmpty", "", "ItemSaveVideo", "ItemSaveDvd", "ItemSaveToWeb", "",
         "ItemClose"},
        {"ItemUndo1", "ItemRedo1", "", "ItemCutSlide1", "ItemCopySlide1", "ItemPasteSlide1",
         "ItemDoubleSlide1", "", "ItemClearSlides1"},
        {"ItemAddImages1", "ItemAddVideos1", "", "ItemTimeLength1", "ItemTransitionLength1", "",
         "ItemFitAll1", "ItemStretchAll1", "ItemFitPhotosMode1", "", "ItemFullscreen1", "ItemFullscreen2", "",
         "ItemProjectSettings"},
        {"ItemPasteEmpty1",
         "",
         "ItemEditSlide1",
         "ItemEditSlideText1",
         "",
         "ItemMoveSlides1",
         "ItemMoveSlides2",
         "ItemRandomSlides1",
         "",
         "ItemFitImage1",
         "ItemStretchImage1",
         "ItemMusicVolume1",
         "ItemSlideTimeVideo1",
         "ItemClearAnimation1",
         "",
         "ItemAnimationModeMenu1",
         "ItemClearTransition",
         "ItemFadeTransition",
         "",
         "ItemSlideDelete1"},
        {"ItemSettings1", "", "ItemLang", "ItemSkins", "ItemFavoritesFolders"},
        {"ItemOnboarding", "ItemVideoCourse", "ItemOnlineHelp", "", "ItemSite", "ItemSiteTemplates",
         "ItemSupport", "ItemSupportNewFunction", "ItemCodecs", "", "ItemHelpSocial1", "ItemHelpSocial2",
         "ItemHelpSocial3", "", "ItemUpdates", "ItemAbout"}};
    // The recent projects under their own item.
    if (QAction* recent = findChild<QAction*>(QStringLiteral("ItemRecentProjects"));
        recent && !recent->menu()) {
        // Made just when the item has no submenu yet, so a further call keeps the existing one.
        // The list takes in whichever of ItemRecentProject1 to ItemRecentProject9 exist.
        QMenu* list = Named(new QMenu(this), "MenuRecentProjects");
        for (int i = 1; i <= 9; ++i)
            if (QAction* project = findChild<QAction*>(QStringLiteral("ItemRecentProject%1").arg(i)))
                list->addAction(project);
        recent->setMenu(list);
    }
    // The items a popup held before are laid out anew, in this order. A
    // named separator is an item of its own, which the menu states show and
    // hide; a submenu's own item carries the submenu's name.
    const auto layOut = [this](QMenu* Popup, std::initializer_list<const char*> Names) {
        // clear() deletes only actions that the menu itself owns and no other widget shows, such
        // as its plain separators. The commands created in WireCommands belong to the window and
        // survive to be added again.
        Popup->clear();
        for (const char* name : Names) {
            if (!*name) {
                Popup->addSeparator();
                continue;
            }
            // An action of that name is preferred; failing that, a menu of that name is entered
            // through its own menu action.
            QAction* command = findChild<QAction*>(QLatin1String(name));
            if (!command)
                if (auto* submenu = findChild<QMenu*>(QLatin1String(name))) command = submenu->menuAction();
            // The same action may stand in several menus, as ItemClearTransition does in the slide
            // menu and the timeline's popup. Its text, enabled state and visibility are then
            // shared by all of them.
            if (command) Popup->addAction(command);
        }
    };
    for (int i = 0; i < 6; ++i)
        layOut(ActionsGUI->MainMenuItems[size_t(i)].PopupMenu, layouts[i]);
    // The clipboard's commands of the two popups, each under its "Правка".
    for (int menu = 1; menu <= 2; ++menu) {
        QAction* edit = findChild<QAction*>(QStringLiteral("ItemEditMenu%1").arg(menu));
        // Skips a popup whose edit item does not exist, or which already received its submenu in
        // an earlier call.
        if (!edit || edit->menu()) continue;
        QMenu* commands = Named(new QMenu(this), menu == 1 ? "MenuEditSlide2" : "MenuEditSlide3");
        // The item numbers run one ahead of the menu numbers, because set 1 already stands in the
        // main edit menu: ItemEditMenu1 gets ItemCutSlide2 and its siblings, and ItemEditMenu2
        // gets ItemCutSlide3 and its siblings.
        const QString number = QString::number(menu + 1);
        for (const char* family : {"ItemCutSlide", "ItemCopySlide", "ItemPasteSlide", "ItemDoubleSlide"})
            if (QAction* item = findChild<QAction*>(QLatin1String(family) + number))
                commands->addAction(item);
        edit->setMenu(commands);
    }
    // The timeline's popup: the slide entries, or a transition cell's.
    layOut(PopupMenuSlides, {"ItemEditSlide2",
                             "ItemEditSlideText2",
                             "ItemSep48",
                             "ItemEditMenu1",
                             "SepItem1",
                             "ItemFitImage2",
                             "ItemStretchImage2",
                             "ItemTimeLength2",
                             "ItemMusicVolume2",
                             "ItemTransitionLength2",
                             "ItemClearTransition",
                             "ItemFadeTransition",
                             "ItemAnimationModeMenu1",
                             "ItemSlideTimeVideo2",
                             "ItemClearAnimation2",
                             "SepItem4",
                             "ItemMoveSlides3",
                             "ItemMoveSlides4",
                             "ItemRandomSlides2",
                             "SepItem5",
                             "ItemFullscreen3",
                             "ItemSep37",
                             "ItemSlideDelete2",
                             "SepItem3",
                             "ItemAddImages2",
                             "ItemAddVideos2",
                             "ItemPasteEmpty2",
                             "ItemClearSlides2"});
    // The player's popup: the selected slide's.
    layOut(PopupMenuPlayer, {"ItemEditSlide3", "ItemEditSlideText3", "", "ItemEditMenu2", "", "ItemFitImage3",
                             "ItemStretchImage3", "ItemTimeLength3", "ItemMusicVolume3",
                             "ItemSlideTimeVideo3", "", "ItemFullscreen4", "", "ItemSlideDelete3"});
    // The language menu's ticks follow the language when it opens.
    if (ItemLang && ItemLang->menu())
        connect(ItemLang->menu(), &QMenu::aboutToShow, this, [this] {
            if (ActionsLocalization) ActionsLocalization->UpdateActiveLanguage();
        });
}
