/*
 * Pastes a slide template into the show, opens one in the slide editor on a temporary slide, edits
 * a slide's title texts and deletes a user template. EditTemplate builds on PasteTemplate: it
 * pastes at the end of the show with ForEdit set, runs the registered launcher, then removes the
 * slide and puts back the play time and the modified flag. A normal paste makes one undo record
 * and may go on to the collage or title dialog. LastPastedSlide carries a half-read slide from the
 * paste to the clean-up. The editors are reached through process-wide slots; while the template
 * editor's slot is empty, EditTemplate returns 2.
 */
#include "ActionsTitles.h"
#include "DlgAfterCollage.h"
#include "DlgAfterTitles.h"
#include "VeyTemplatesUtils.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsTrackingVey.h"
#include "DocumentFormat.h"
#include "Exception.h"
#include "FormPasteNewTemplate.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "MyTimer.h"
#include "ProgramFolder.h"
#include "ProjectReader.h"
#include "Slide.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyProjectFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>

#include <exception>

namespace {

// The launcher is a function-local static, made at the first call, so a registration that runs
// during static initialisation still finds a constructed object. The setter and the getter share
// it through the reference.
TTemplateEditorLauncher& launcherSlot() {
    static TTemplateEditorLauncher launcher;
    return launcher;
}

// The two parts are joined without a separator, so the program folder has to end with one and
// Relative must not start with one.
QString programTemplate(const QString& relative) {
    return ProgramFolder() + relative;
}

// The trailing slash lets callers append a file name directly: "C:/T/Snow/Preview.jpg" gives
// "C:/T/Snow/".
QString folderOf(const QString& file) {
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

// Unlocks the show's undo manager once, whatever happens.
struct THistoryUnlock {
    // Stays null until the manager was really locked, so a paste without a host or for the editor
    // unlocks nothing.
    THistorySlideShowManager* Manager = nullptr;
    ~THistoryUnlock() {
        if (Manager) Manager->Unlock();
    }
};

// The sender's editor mode: whether it edits a transition, and whether it
// names a template (rather than starting from a default one).
bool isTransitionSender(TTemplateSender s) {
    return s == TTemplateSender::NewTransition || s == TTemplateSender::EditTransition ||
           s == TTemplateSender::EditTransitionFromParams;
}
bool namesTemplate(TTemplateSender s) {
    return s == TTemplateSender::EditTransition || s == TTemplateSender::EditTransitionFromParams ||
           s == TTemplateSender::BrowserTemplates;
}

} // namespace

namespace {
TAnimPhotoEffectRunner& animPhotoEffectRunner() {
    static TAnimPhotoEffectRunner runner;
    return runner;
}
} // namespace

// Replaces the earlier runner; an empty function unregisters it. References handed out by
// AnimPhotoEffectRunner() see the change, because they refer to the slot itself.
void SetAnimPhotoEffectRunner(TAnimPhotoEffectRunner Runner) {
    animPhotoEffectRunner() = std::move(Runner);
}

const TAnimPhotoEffectRunner& AnimPhotoEffectRunner() {
    return animPhotoEffectRunner();
}

void SetTemplateEditorLauncher(TTemplateEditorLauncher Launcher) {
    launcherSlot() = std::move(Launcher);
}

const TTemplateEditorLauncher& TemplateEditorLauncher() {
    return launcherSlot();
}

// Hands out the shared string itself, so a text left in it would also reach the next launch.
QString& TemplateEditorAddButtonCaption() {
    static QString caption;
    return caption;
}

namespace {
TAnimPathWizardLauncher& animPathWizardSlot() {
    static TAnimPathWizardLauncher launcher;
    return launcher;
}
} // namespace

void SetAnimPathWizardLauncher(TAnimPathWizardLauncher Launcher) {
    animPathWizardSlot() = std::move(Launcher);
}

const TAnimPathWizardLauncher& AnimPathWizardLauncher() {
    return animPathWizardSlot();
}

namespace {
TPanZoomEditorLauncher& panZoomEditorSlot() {
    static TPanZoomEditorLauncher launcher;
    return launcher;
}
} // namespace

void SetPanZoomEditorLauncher(TPanZoomEditorLauncher Launcher) {
    panZoomEditorSlot() = std::move(Launcher);
}

const TPanZoomEditorLauncher& PanZoomEditorLauncher() {
    return panZoomEditorSlot();
}

// Callers assign to the returned reference to install a hook and assign an empty function to
// remove it.
std::function<bool(TTemplateSaveStep, const QString&)>& TemplateSaveFaultHook() {
    static std::function<bool(TTemplateSaveStep, const QString&)> hook;
    return hook;
}

// Keeps the order and the repeats of the file's lines, since the numbers are matched to photo
// slots as a list. A missing or unreadable file gives an empty list, the same as a file without
// valid lines.
QStringList ReadPreviewNums(const QString& Folder) {
    QStringList lines;
    const QString file = QDir(Folder).filePath(QStringLiteral("PreviewNums.dat"));
    if (!QFileInfo(file).isFile() || !ReadTextLines(file, &lines)) return {};
    // Each number later becomes a picture path in the program folder, so a
    // line counts only when it is a plain decimal number (no "../x", no sign).
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,6}$"));
    QStringList numbers;
    for (const QString& line : lines) {
        // Trimmed before the match, so " 12 " counts as "12". "-3", "1.5" and the seven digits of
        // "1234567" are dropped, while "007" stays "007" because the text is never converted.
        const QString number = line.trimmed();
        if (decimal.match(number).hasMatch()) numbers.push_back(number);
    }
    return numbers;
}

// Writes the numbers as given; lines that are no plain decimal number are left out only when
// ReadPreviewNums reads them back.
bool WritePreviewNums(const QString& Folder, const QStringList& Numbers) {
    return WriteTextLines(QDir(Folder).filePath(QStringLiteral("PreviewNums.dat")), Numbers);
}

// Works on the path text alone and does not need the file to exist.
// "/T/Collages/Love_1/Template.tmpfs" has the folder "/T/Collages/Love_1" and the parent
// "/T/Collages", which gives "AdCollage" with the value "Love_1".
QPair<QString, QString> TemplatePasteEvent(const QString& FileName) {
    const QFileInfo templ(FileName);
    const QString folder = templ.absolutePath();             // the template's folder
    const QString parent = QFileInfo(folder).absolutePath(); // the folder it lies in
    // Lower case makes the comparison ignore letter case. The patterns begin and end with a slash,
    // so a whole folder name has to match: "/mycollages/" does not end with "/collages/".
    const QString lower = parent.toLower() + QLatin1Char('/');
    if (lower.endsWith(QLatin1String("/collages/")))
        return {QStringLiteral("AdCollage"), QFileInfo(folder).fileName()};
    // Title events carry a fixed word for the category instead of the folder's name. A folder such
    // as "category 4" matches nothing here and ends with the empty pair.
    static const char* const titles[][2] = {{"/titles/category 1/", "Universal"},
                                            {"/titles/category 2/", "Thematic"},
                                            {"/titles/category 3/", "Simple"}};
    for (const auto& t : titles)
        if (lower.endsWith(QLatin1String(t[0])))
            return {QStringLiteral("AdTitle"), QString::fromLatin1(t[1])};
    // The value is taken from the parent's unchanged path, so it keeps its letter case: a template
    // under "/Slides/Glow/" reports "Glow".
    for (const char* slides : {"/slides/animation/", "/slides/glow/", "/slides/static/", "/slides/user/"})
        if (lower.endsWith(QLatin1String(slides)))
            return {QStringLiteral("AdTitleSlide"), QFileInfo(parent).fileName()};
    return {};
}

// Relative, without a leading slash but with a trailing one, because the application-data folder
// is put before it and a template name straight after it.
QString UserTransitionsFolder() {
    return QStringLiteral("Templates/Transitions/User/");
}

QString UserSlidesFolder() {
    return QStringLiteral("Templates/Slides/User/");
}

TActionsTitles::TActionsTitles(THostWindowLink* Host_) : Host(Host_) {
    if (!AppDataManager) InitAppDataManager();
    // The callbacks get working defaults here, and a caller may replace them after construction.
    // They are still tested before each use, so an emptied one is skipped.
    MessageBox = [](const QString& text, int flags, const QString& caption) {
        return ShowMessageBox(text, flags, caption);
    };
    // ActionsTracking is looked up at each event, not captured, so tracking may be set up or taken
    // away after this controller was made.
    SendUsageEvent = [](const QString& event, const QString& value) {
        if (ActionsTracking) ActionsTracking->SendValueEvent(event, value);
    };
    SendEditTextEvent = [](bool found, bool edited) {
        if (ActionsTracking) ActionsTracking->SendEventEditSlideText(found, edited);
    };
    ActionsNewMaterials = std::make_unique<TActionsNewMaterials>(false);
    ActionsNewMaterials->LoadNewMaterialsFromFile(
        programTemplate(QStringLiteral("Templates/Collages/NewMaterials.dat")), true);
    ActionsNewMaterials->LoadNewMaterialsFromFile(
        programTemplate(QStringLiteral("Templates/Slides/NewMaterials.dat")), false);
    ActionsNewMaterials->LoadNewMaterialsFromFile(
        programTemplate(QStringLiteral("Templates/Titles/NewMaterials.dat")), false);
    LoadCollageCategories();
}

// Defined here because the header only forward-declares TActionsNewMaterials, and the unique_ptr
// needs the complete type to delete it. The guard is a QPointer, which is null when the grid was
// destroyed first.
TActionsTitles::~TActionsTitles() {
    // A window still shown while its controllers go must not draw through this one.
    if (FBrowserGuard) FBrowserGuard->OnAfterDrawItem = nullptr;
}

// Gives a path without promising that the file exists, except for the command-line sender;
// PasteTemplate checks it before reading.
QString TActionsTitles::GetTemplateName(TTemplateSender Sender) const {
    switch (Sender) {
    case TTemplateSender::Controller:
        return programTemplate(QStringLiteral("Templates/Slides/Default/Template.tmpfs"));
    case TTemplateSender::NewTransition:
        return programTemplate(QStringLiteral("Templates/Transitions/Default/Template.tmpfs"));
    case TTemplateSender::EditTransition:
        return Host ? Host->SelectedTransitionFileName() : QString();
    case TTemplateSender::EditTransitionFromParams: {
        // Element 0 is the program itself, so "/edit", a non-empty argument and the file need a
        // list of at least four: in "app /edit x T/Template.tmpfs" the file is args[3].
        const QStringList args = QCoreApplication::arguments();
        if (args.size() > 3 && args[1] == QLatin1String("/edit") && !args[2].isEmpty() &&
            QFileInfo(args[3]).isFile())
            return args[3];
        return QString();
    }
    case TTemplateSender::BrowserTemplates: {
        // The list holds Preview.jpg paths, so the template file is found beside the preview. The
        // range check covers no selection (-1) and a browser that has more items than the list.
        const int index = BrowserTemplates ? BrowserTemplates->SelectedIndex() : -1;
        if (index < 0 || index >= CurrentTemplates.size()) return QString();
        return folderOf(CurrentTemplates[index]) + QStringLiteral("Template.tmpfs");
    }
    case TTemplateSender::Other:
        break;
    }
    return QString();
}

// Runs in a fixed order: check the file, make the undo record, parse the document, load the slide
// under the show's lock, redraw, and only then open dialogs. ForEdit leaves out the undo record
// and the main preview's frame; together with ForPreviewOnly it fills a collage silently.
bool TActionsTitles::PasteTemplate(TTemplateSender Sender, const QString& FileName_, int Index, bool ForEdit,
                                   bool ForPreviewOnly) {
    // Cleared before any early return, so that EditTemplate cannot take a slide of an earlier
    // paste for the failed one and delete it.
    LastPastedSlide = nullptr;
    const QString fileName = FileName_.isEmpty() ? GetTemplateName(Sender) : FileName_;
    if (!ForEdit && !ForPreviewOnly && Sender == TTemplateSender::BrowserTemplates && SendUsageEvent) {
        const QPair<QString, QString> event = TemplatePasteEvent(fileName);
        if (!event.first.isEmpty()) SendUsageEvent(event.first, event.second);
    }
    // These checks come before the undo record and the slide, so a missing or too new template
    // leaves the show and its history untouched.
    TSlideContainer* show = SlideContainer.get();
    if (!show || fileName.isEmpty() || !QFileInfo(fileName).isFile()) return false;
    if (!CheckTemplateAppVersion(fileName)) return false;
    const QString folder = folderOf(fileName);
    // A collage's folder lies in a folder named Collages.
    const bool collage = QFileInfo(QFileInfo(fileName).absolutePath())
                             .absolutePath()
                             .endsWith(QLatin1String("/collages"), Qt::CaseInsensitive);

    // Lives until the function returns, so the history stays locked through the collage and title
    // dialogs too, and every return path below unlocks it.
    THistoryUnlock unlock;
    if (!ForEdit && !ForPreviewOnly && Host) {
        if (THistorySlideShowManager* history = Host->HistoryManager()) {
            // The record is made before the lock and before the slide is added, so it holds the
            // show as it was without the paste.
            history->AddRecord(thssrtStandard);
            history->Lock();
            unlock.Manager = history;
        }
    }

    // An empty detail shows only the general message; otherwise the cause follows on a second
    // line.
    auto reportFailure = [&](const QString& detail) {
        if (MessageBox)
            MessageBox(MSG_ERR_NO_LOAD_TEMPLATE +
                           (detail.isEmpty() ? QString() : QStringLiteral("\r\n") + detail),
                       MB_ICONINFORMATION, QString());
    };

    TProjectFile file;
    file.SetFileName(fileName);
    file.OpenFile(true);
    LastPreviewNums = ForPreviewOnly ? ReadPreviewNums(folder) : QStringList();
    TElementDocXML* root = file.GetRoot();
    if (!root || root->Name() != kTemplateRoot) {
        // A damaged file (no document) or another kind of document.
        file.CloseFile();
        reportFailure(QString());
        return false;
    }

    TSlide* slide = nullptr;
    bool read = false;
    // Rendering stops before the show is locked and changed, and the next frame is requested only
    // after endLock().
    if (Host) Host->StopRender();
    show->beginLock();
    try {
        GiveBackRenderRefs(show);
        slide = Host ? Host->NewSlide(Index, ForEdit, int(saNum)) : nullptr;
        // Stored before loading begins: when the load throws, EditTemplate can still find the
        // half-filled slide.
        LastPastedSlide = slide;
        if (slide) {
            slide->TSlideRender::ReleaseAll();
            const int32_t slideIndex = show->IndexOf(slide);
            LoadSlideFromXML(show, slide, slideIndex, !ForEdit, &file, root, folder, !ForEdit, false, ForEdit,
                             false);
            read = true;
            if (!ForEdit) Host->AddFrameForPastedSlide(slide);
        }
        if (Host) Host->SetFirstSlideEmpty(show->Count() > 0 && show->GetItems(0)->Count() == 0);
        // A slide can only have come from the host, so Host needs no test of its own inside this
        // block.
        if (slide) {
            show->updateSlideTime();
            if (slide->EngineVersion < 3) Host->ApplyDefaultAnimation(slide);
            Host->SeekToSlide(slide, true, false, !ForPreviewOnly);
        }
    } catch (const std::exception& e) {
        // Reached for errors after a complete load as well, which is why read is set back to
        // false. Catching here lets endLock() and CloseFile() below still run.
        reportFailure(ExceptionClassName(e) + QStringLiteral(" - ") + ExceptionMessage(e));
        read = false;
    }
    show->endLock();
    file.CloseFile();
    if (Host) {
        // A slide pasted for the editor is drawn by the editor's own preview
        // at once; a frame of the main preview first would load every picture
        // of it into the main context's textures and wait for that, all for
        // nothing (the editor takes over before it is seen).
        if (!ForEdit) Host->RenderOneFrameAndWait();
        Host->SetUpdateSlides();
        if (!ForEdit) {
            Host->HideImagePreview();
            if (collage && slide) Host->UpdatePreviewSlides(false);
        }
    }
    // A collage in the preview-only editor shows the standard pictures; one
    // pasted into the show offers its slots at once.
    if (read && slide && collage && ForEdit && ForPreviewOnly) {
        // The form is never shown; it only puts the pictures named in LastPreviewNums into the
        // slots. A failure is logged and the paste still counts as done.
        try {
            TFormAfterCollage form;
            form.ReadFromSlide(slide);
            form.AddPhotosFromStandardPreview(LastPreviewNums);
            form.ApplyToSlide(slide);
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("collage preview pictures: %1").arg(ExceptionMessage(e)));
        }
    }
    if (read && slide && collage && !ForEdit && ShowDlgAfterCollage && *ShowDlgAfterCollage) {
        TFormAfterCollage form(QApplication::activeWindow());
        form.ShowDlgAfterCollage = ShowDlgAfterCollage;
        form.ReadFromSlide(slide);
        // A collage without picture slots skips the dialog, as there would be nothing to fill. Any
        // result other than 1 leaves the pasted slide as the template made it.
        if (form.BrowserImages->Count() > 0 &&
            (RunCollageDialog ? RunCollageDialog(form) : form.exec()) == 1) {
            form.ApplyToSlide(slide);
            if (Host) {
                Host->SetIsModified(true);
                Host->RenderOneFrameAndWait();
                Host->SetUpdateSlides();
                Host->UpdatePreviewSlides(false);
            }
        }
    }
    // A title from the page: its texts are offered for replacing at once.
    if (read && slide && !ForEdit && !ForPreviewOnly && Sender == TTemplateSender::BrowserTemplates &&
        ShowDlgAfterTitles && *ShowDlgAfterTitles && SelectedCategoryId().contains(QLatin1String("titles")))
        editSlideTexts(slide, true);
    // Tells only whether the template was read: cancelling the collage or title dialog neither
    // removes the slide nor changes this result.
    return read;
}

// True only when a text was really changed; a slide without text, a cancelled dialog and an OK
// without changes all give false.
bool TActionsTitles::editSlideTexts(TSlide* Slide, bool AfterPaste) {
    if (!Slide) return false;
    TFormAfterTitles form(QApplication::activeWindow());
    form.SlideShow = SlideContainer.get();
    const bool found = GetSlideTextLayers(Slide, form.Layers);
    // Asked for by the user: a slide without text says so; after a paste a
    // template without text simply asks nothing.
    const bool fromUser = !AfterPaste;
    if (!found) {
        if (fromUser) {
            if (SendEditTextEvent) SendEditTextEvent(false, false);
            if (MessageBox)
                MessageBox(MSG_INF_SLIDE_NONE_TEXT, MB_ICONINFORMATION, CAPTION_DLG_EDIT_TEXT_CAPTION);
        }
        return false;
    }
    if (AfterPaste) {
        form.ShowDlgAfterTitles = ShowDlgAfterTitles;
    } else {
        form.setWindowTitle(CAPTION_DLG_EDIT_TEXT_CAPTION);
        form.LabelTitle->setText(CAPTION_DLG_EDIT_TEXT_TITLE);
        form.LabelSubTitle->setText(CAPTION_DLG_EDIT_TEXT_SUBTITLE);
        form.CheckBoxNoShow->hide();
    }
    const int result = RunTitlesDialog ? RunTitlesDialog(form) : form.exec();
    if (result != QDialog::Accepted) {
        if (fromUser && SendEditTextEvent) SendEditTextEvent(true, false);
        return false;
    }
    // A paste made its own undo record; an edit of the texts makes one now.
    if (fromUser && Host)
        if (THistorySlideShowManager* history = Host->HistoryManager()) history->AddRecord(thssrtStandard);
    // The undo record above has to come first, so that it holds the old texts. The project is
    // marked modified only when something changed.
    const bool changed = form.ApplyToSlide(Slide);
    if (Host) {
        if (changed) Host->SetIsModified(true);
        Host->RenderOneFrameAndWait();
        Host->SetUpdateSlides();
    }
    // Events from the user's own edit are (false, false) without text, (true, false) when
    // cancelled and (true, true) after a change; an OK without changes sends none.
    if (fromUser && changed && SendEditTextEvent) SendEditTextEvent(true, true);
    return changed;
}

bool TActionsTitles::StartEditTextOnSlide() {
    TSlideContainer* show = SlideContainer.get();
    if (!show || !Host) return false;
    // The timeline index is used directly as the slide index, which relies on frames and slides
    // having the same order. An empty timeline or an index past the last slide ends here.
    const int index = int(Host->TimeLineFrameIndex());
    if (index < 0 || index >= show->Count()) return false;
    return editSlideTexts(show->GetItems(index), false);
}

// Remembers the play time and the modified flag first, because both the paste and the removal of
// the temporary slide may disturb them. The result stays 2 unless the launcher returns something
// else.
int TActionsTitles::EditTemplate(TTemplateSender Sender, bool OnlyPreview, const QString& FileName) {
    TSlideContainer* show = SlideContainer.get();
    if (!Host || !show) return 2;
    const bool hadFrames = Host->TimeLineFrameCount() > 0;
    const double time = hadFrames && ContextTimers[0] ? ContextTimers[0]->Get() : 0;
    const bool modified = Host->IsModified();
    int result = 2;
    TBusyCursor cursor;

    const QString file = FileName.isEmpty() ? GetTemplateName(Sender) : FileName;
    // Empty for a new template, although a default file is pasted, so the editor does not take the
    // default for the file to save to.
    const QString name = namesTemplate(Sender) ? file : QString();
    // Index -1 appends the slide, which the clean-up relies on when it deletes the last one.
    const bool pasted = PasteTemplate(Sender, file, -1, true, OnlyPreview);
    cursor.done();
    // A template that was asked for by name and did not paste opens nothing:
    // an editor on an empty slide would save that empty slide over it. A new
    // template may start from the empty slide of a show without frames.
    const bool open = pasted || (!namesTemplate(Sender) && Host->TimeLineFrameCount() != show->Count());
    // For a new transition whose default file is missing, 0 frames against 1 slide still opens the
    // editor, while 3 frames against 3 slides does not and ends up here.
    if (!open && LastPastedSlide) {
        // A read that failed half-way: its temporary slide goes again.
        const int index = show->IndexOf(LastPastedSlide);
        show->beginLock();
        GiveBackRenderRefs(show);
        show->endLock();
        if (index >= 0) Host->DeleteSlide(index);
        LastPastedSlide = nullptr;
    }
    if (open) {
        // Each stage has its own try block, so an exception in the editor cannot keep the
        // temporary slide in the show, and one during removal cannot keep rendering stopped.
        try {
            Host->PrepareEditor();
            if (const auto& launcher = TemplateEditorLauncher())
                result = launcher(name, isTransitionSender(Sender), OnlyPreview);
        } catch (...) {
        }
        try {
            // The temporary slide is the last one and has no frame. It goes
            // before the main preview draws again: drawn there, every
            // picture, clip and animation of the edited slide would be
            // loaded into the main preview's context only to be thrown away.
            show->beginLock();
            GiveBackRenderRefs(show);
            show->endLock();
            Host->DeleteSlide(show->Count() - 1);
        } catch (...) {
        }
        // Rendering that PasteTemplate stopped resumes only here, after the temporary slide is
        // gone.
        try {
            Host->UpdateTime();
            Host->StartRender();
        } catch (...) {
        }
        try {
            // A result of 1 means saved. The category is switched before the refill, so the list
            // that is read again already contains the new template.
            if (result == 1 && Sender == TTemplateSender::Controller && SelectCategory)
                SelectCategory(QStringLiteral("screens-user"));
            RefillBrowserKeepingView();
            if (Host->TimeLineFrameCount() > 0) {
                // The time is put back only when frames exist; it was recorded as 0 when there
                // were none at the start.
                if (ContextTimers[0]) ContextTimers[0]->SetTime(time);
                Host->SetUpdateSlides();
            }
        } catch (...) {
        }
    }
    if (open && Sender != TTemplateSender::Controller && !isTransitionSender(Sender) && FPage.ImageSelect) {
        try {
            FPage.ImageSelect(-1);
        } catch (...) {
        }
    }
    // Editing a template never marks the project changed.
    Host->SetIsModified(modified);
    UpdateButtons();
    return result;
}

// Folder may use either kind of slash but must end with one, since Name is appended directly:
// "Templates\Slides\User\" and "Snow" look for "Templates/Slides/User/Snow".
bool TActionsTitles::IsFoundTemplate(const QString& Name, const QString& Folder) const {
    if (Name.isEmpty()) return true;
    if (!AppDataManager) return false;
    QString folder = Folder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(AppDataManager->AppDirectory + folder + Name).isDir();
}

// The buttons are brought up to date after every outcome, because deleteTemplate has many early
// returns.
void TActionsTitles::DeleteTemplate(TTemplateSender Sender) {
    deleteTemplate(Sender);
    UpdateButtons();
}

// The disk comes first and the lists after it: a refused question or a failed deletion leaves the
// page as it was.
void TActionsTitles::deleteTemplate(TTemplateSender Sender) {
    const QString fileName = GetTemplateName(Sender);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !AppDataManager) return;
    const QString folder = QFileInfo(fileName).absolutePath();
    // Only the user's own templates: a name from elsewhere deletes nothing.
    if (!IsUserTemplateFolder(folder)) return;
    // Without a message callback nobody can agree, so nothing is deleted.
    if (!MessageBox ||
        MessageBox(MSG_QUE_DELETE_TEMPLATE_1 + QStringLiteral("\r\n") + MSG_QUE_DELETE_TEMPLATE_2,
                   MB_YESNO | MB_ICONQUESTION, QString()) != IDYES)
        return;
    if (!AppDataManager->DeleteAppPath(folder, true, false, true)) return;
    // Found by exact text, so the entries must be spelled as the absolute folder plus
    // "/Preview.jpg". A deleted template that the page does not list, such as a transition, ends
    // at the next line.
    const int index = CurrentTemplates.indexOf(folder + QStringLiteral("/Preview.jpg"));
    if (index < 0) return;
    // The paths, the counts and the browser's items share one index and have to shrink together:
    // after removing 2, the former 3 is 2 in each. The counts may be the shorter list, hence the
    // bound check.
    CurrentTemplates.removeAt(index);
    if (index < CountPhotosVideos.size()) CountPhotosVideos.removeAt(index);
    if (!BrowserTemplates) return;
    BrowserTemplates->Delete(index);
    // Nothing is selected now: the window drops the gone template's preview.
    BrowserTemplates->SetSelectedIndex(-1);
    if (FPage.ImageSelect) FPage.ImageSelect(-1);
}
