/*
 * Builds the program's windows, dialogs and frames one after another and hands each to a callback
 * together with a name for it. Three entry points choose how much is covered: a short set, the
 * editor with its frames, or the full list; they share the helpers that prepare particular windows
 * and one host window that is made on first use. Except for that host window, what is visited
 * lives only for its own block, so the callback must do its work before it returns and keep no
 * pointer. The application object must exist before any of this runs, since widgets are made here.
 * A window with several pages or tabs is visited once per page as the same object, with the page
 * added to the name.
 */
#include "LangWindows.h"

#include "ActionsProject.h"
#include "ActionsTransitions.h"
#include "DlgAbout.h"
#include "DlgAfterCollage.h"
#include "DlgAfterCutVideo.h"
#include "DlgAfterTitles.h"
#include "DlgAnimPathWizard.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgAnimPhotoEditorVideo.h"
#include "DlgAnimTextWizard.h"
#include "DlgAudioRecord.h"
#include "DlgCropPhoto.h"
#include "DlgCropPhotoEffects.h"
#include "DlgCropVideo.h"
#include "DlgCutMusic.h"
#include "DlgCutVideo.h"
#include "DlgDragDrop.h"
#include "DlgEditor.h"
#include "DlgEffects.h"
#include "DlgEventsList.h"
#include "DlgException.h"
#include "DlgFaders.h"
#include "DlgFavorites.h"
#include "DlgFireParams.h"
#include "DlgFirstWatermark.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgGalleryEffects.h"
#include "DlgGalleryFrames.h"
#include "DlgGalleryText.h"
#include "DlgGalleryVideoBackground.h"
#include "DlgHelpRenderMode.h"
#include "DlgInput.h"
#include "DlgMusicCollection.h"
#include "DlgMusicLibrary.h"
#include "DlgMusicProgress.h"
#include "DlgPanZoomEditor.h"
#include "DlgParticlesText.h"
#include "DlgPresetAnimText.h"
#include "DlgProgress.h"
#include "DlgProjectPrompts.h"
#include "DlgSettings.h"
#include "DlgShowHideLayers.h"
#include "DlgSnowParams.h"
#include "DlgWatermarkSettings.h"
#include "DlgWipecrafter.h"
#include "FormEffectsForWizard.h"
#include "FormOnboarding.h"
#include "FormPasteNewTemplate.h"
#include "FormSaveShowTemplate.h"
#include "FormSaveTemplateSlide.h"
#include "FormTemplateSelectRatio.h"
#include "FormWizard.h"
#include "FormWizardEmpty.h"
#include "FrameAnimPhotoLayers.h"
#include "FrameAnimText.h"
#include "FrameEffectInfo.h"
#include "FrameLayerAnimPath.h"
#include "FrameLayerSunlight.h"
#include "FrameMaskLayer.h"
#include "FrameMaskVideoLayer.h"
#include "FrameParticles.h"
#include "FrameSlideLayers.h"
#include "FrameSnow.h"
#include "FrameWavePaintData.h"
#include "InterfaceTexts.h"
#include "LoaderSplash.h"
#include "Localization.h"
#include "MainForm.h"
#include "MusicHints.h"
#include "StartupOffers.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "WizardHints.h"
#include "WizardMusicList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabWidget>

#include <memory>

namespace langwindows {

namespace {

// The windows below the host window need it (its engine, its project). As
// in the program, one host window serves every window made after it: it
// lives until the application object goes.
TMainForm& host() {
    static TMainForm* form = nullptr;
    // Only the first call builds the window; later calls, from whichever entry point, get the same
    // one with whatever state earlier visits left in it.
    if (!form) {
        // The data manager has to be there before the main form is constructed. One that the
        // caller has already set up is kept.
        if (!AppDataManager) InitAppDataManager();
        form = new TMainForm();
        if (form->ActionsTransitions) form->ActionsTransitions->FillTransitionGroups();
        // Qt runs this routine from the application object's destructor, so the form goes while Qt
        // can still destroy widgets, and not with the process's static objects, which would be too
        // late. The lambda captures nothing because the pointer is static; resetting it lets a
        // later call build and register a new form.
        qAddPostRoutine([] {
            delete form;
            form = nullptr;
        });
    }
    return *form;
}

void visitTransitionList(const TVisit& Visit) {
    TFormWipecrafter form;
    // The user's transitions are put into the list before the visit, so the callback sees the
    // filled window.
    form.UpdateUserTransitions();
    Visit(&form, form.objectName());
}

// The editor with each tab and, on the layer tab, each layer page.
void visitEditor(TMainForm& Host, const TVisit& Visit, bool Frames) {
    // The editor gets a raw pointer out of the host's link object, so the host must outlive it. It
    // does: the editor is local to this call and the host stays until the application ends.
    TFormEditor editor(nullptr, Host.ActionsProject->HostLink.get());
    editor.resize(editor.minimumSize());
    const QString name = editor.objectName();
    for (int tab = 0; tab < editor.PageControl->count(); ++tab) {
        // The tab is made current before the visit, because the callback receives the whole editor
        // each time and only the current page tells one visit from the next.
        editor.PageControl->setCurrentIndex(tab);
        QWidget* page = editor.PageControl->widget(tab);
        // The layer tab is visited once per layer page instead of once as a whole: with three
        // layer pages the names end in /0, /1 and /2 after the tab's object name. Without a layer
        // page control it is treated like a plain tab; with an empty one it gets no visit.
        if (page == editor.PageLayer && editor.PageControlLayers) {
            for (int layerPage = 0; layerPage < editor.PageControlLayers->count(); ++layerPage) {
                editor.PageControlLayers->setCurrentIndex(layerPage);
                Visit(&editor, name + QLatin1Char('/') + page->objectName() + QLatin1Char('/') +
                                   QString::number(layerPage));
            }
        } else {
            Visit(&editor, name + QLatin1Char('/') + page->objectName());
        }
    }
    // Without Frames the work ends after the tabs, and the child frames and dialogs below are not
    // even constructed.
    if (!Frames) return;
    {
        // Each frame is a child of the editor but lives on the stack in its own block. It is
        // therefore destroyed first and takes itself out of the editor's children, so the editor
        // never deletes it a second time and the frames do not pile up in it.
        TFormLayerSunlight frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormAnimText frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormParticles frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFrameSnow frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormLayerSlide frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormShowHideLayers dialog(&editor);
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormHelpRenderMode dialog(&editor);
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormEditorWavePaint panel(&editor);
        Visit(&panel, panel.objectName());
    }
    {
        TFormLayerAnimPhoto frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormAnimPhotoEditor dialog(&editor);
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormAnimPhotoEditorVideo dialog(&editor);
        Visit(&dialog, dialog.objectName());
        // The wizard shares the block of the video photo editor, so that dialog still exists while
        // the wizard is visited; the wizard is destroyed first.
        TFormAnimPathWizard wizard(&editor);
        Visit(&wizard, wizard.objectName());
    }
    {
        TFormPanZoomEditor panZoom(&editor);
        Visit(&panZoom, panZoom.objectName());
    }
    {
        TFormLayerAnimPath frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormLayerMask frame(&editor);
        Visit(&frame, frame.objectName());
    }
    {
        TFormLayerVideoMask frame(&editor);
        Visit(&frame, frame.objectName());
    }
}

void visitNameDialog(const TVisit& Visit) {
    TFormSaveTemplateSlide dialog;
    // Prepare comes before the visit so that the dialog is seen with the default template name
    // passed in.
    dialog.Prepare(nullptr, CAPTION_DEFAULT_NAME_TEMPL, QString(), QString());
    Visit(&dialog, dialog.objectName());
}

// A question, an error and an information, as the transition list and the
// editor ask them.
void visitMessageDialogs(const TVisit& Visit) {
    // The table keeps the addresses of the message texts, not copies, so each text is read only
    // when its form is built. Between them the five rows use each of the buttons yes, no, cancel,
    // OK, abort, retry and ignore at least once.
    const struct {
        const QString* Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    } messages[] = {
        {&MSG_QUE_DELETE_TRANS_1, mtConfirmation, BtnSet(mbYes) | BtnSet(mbNo)},
        {&MSG_QUE_SAVE_SLIDE, mtConfirmation, BtnSet(mbYes) | BtnSet(mbNo) | BtnSet(mbCancel)},
        {&MSG_ERR_NAME_TEMPLATE, mtError, BtnSet(mbOK)},
        {&MSG_ERR_FOUND_TEMPLATE, mtInformation, BtnSet(mbOK) | BtnSet(mbCancel)},
        {&MSG_ERR_TRANS_NOT_FOUND, mtWarning,
         BtnSet(mbOK) | BtnSet(mbAbort) | BtnSet(mbRetry) | BtnSet(mbIgnore)},
    };
    for (const auto& m : messages) {
        // The builder returns a form that the caller owns; the smart pointer deletes it before the
        // next message is built.
        std::unique_ptr<TMessageForm> form(BuildMessageForm(*m.Text, m.Type, m.Buttons, QString(), mbOK));
        // All five forms get the same object name, so the callback cannot tell them apart by the
        // name it is given.
        form->setObjectName(QStringLiteral("MessageForm"));
        Visit(form.get(), form->objectName());
    }
}

// The audio windows: the cut window as StartCutMusic translates it, the
// recording window with its settings panel shown, the catalogue and its
// download windows.
void visitAudioWindows(const TVisit& Visit) {
    {
        TFormCutMusic window;
        // This call counts even when the callback does nothing: the text listing tool passes an
        // empty callback and collects the keys that TranslateForm reads.
        TranslateForm(&window);
        Visit(&window, window.objectName());
    }
    {
        TFormAudioRecord dialog;
        dialog.ToggleCodecPanel();
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormAudioCollection dialog;
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormMusicLibrary dialog;
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormMusicProgress dialog;
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormMusicError dialog;
        Visit(&dialog, dialog.objectName());
    }
}

// For windows that need no arguments and no preparation: T must be default-constructible and a
// widget. Anything that needs a parent, a mode or a call before it is shown gets its own block
// instead.
template <typename T> void visitDialog(const TVisit& Visit) {
    T dialog;
    Visit(&dialog, dialog.objectName());
}

} // namespace

// The host is built first because the editor needs its link, but it is not visited itself. The
// editor is visited by its tabs only, without the frames.
void ForEachMainRoadWindow(const TVisit& Visit) {
    TMainForm& mainForm = host();
    visitTransitionList(Visit);
    visitEditor(mainForm, Visit, false);
    visitNameDialog(Visit);
    visitMessageDialogs(Visit);
}

// The host is built here if need be but not visited; the cut video dialog follows the editor and
// its frames.
void ForEachEditorWindow(const TVisit& Visit) {
    visitEditor(host(), Visit, true);
    visitDialog<TFormCutVideo>(Visit);
}

// The order of the visits matters to the text listing tool, which keeps the first section in which
// a key turns up; moving a window can therefore put a shared key under another section.
void ForEachWindow(const TVisit& Visit) {
    // The transition list is made before the host window, as at start-up.
    visitTransitionList(Visit);
    // This is the point where the host comes into being, unless an earlier call of any entry point
    // has already made it.
    TMainForm& mainForm = host();
    Visit(&mainForm, mainForm.objectName());
    visitEditor(mainForm, Visit, true);
    visitNameDialog(Visit);
    visitMessageDialogs(Visit);
    {
        TFormInput dialog;
        dialog.Prepare(CAPTION_PARTIC_PARAMS_CAP, CAPTION_PARTIC_PARAMS_TITLE, CAPTION_PARTIC_DEF_PARAMS,
                       CAPTION_SAVE, nullptr);
        Visit(&dialog, dialog.objectName());
    }
    {
        TFormPasteNewTemplate dialog;
        // The form is translated under an explicitly named section before the visit, so its keys
        // are read from there.
        TranslateForm(&dialog, QStringLiteral("VERSION715"));
        Visit(&dialog, dialog.objectName());
    }
    visitDialog<TFormAbout>(Visit);
    visitDialog<TFormException>(Visit);
    visitDialog<TFormProgress>(Visit);
    visitDialog<TFormLoader>(Visit);
    visitDialog<TDragDropForm>(Visit);
    visitDialog<TFormEditFavorites>(Visit);
    visitDialog<TFormFavorites>(Visit);
    visitDialog<TFormGallery>(Visit);
    visitDialog<TFormGalleryCategory>(Visit);
    visitDialog<TFormGalleryVideoBackground>(Visit);
    visitDialog<TFormGalleryFrames>(Visit);
    visitDialog<TFormFirstSaveNew>(Visit);
    visitDialog<TFormRatio>(Visit);
    visitDialog<TFormAfterTitles>(Visit);
    visitDialog<TFormCutVideo>(Visit);
    visitDialog<TFormCropVideo>(Visit);
    visitDialog<TFormCropPhoto>(Visit);
    visitDialog<TFormHintWizardCrop>(Visit);
    visitDialog<TFormAfterCutVideo>(Visit);
    visitDialog<TFormAfter3dText>(Visit);
    visitDialog<TFormEventsList>(Visit);
    visitDialog<TFormBookSecrets>(Visit);
    visitDialog<TFormBuyTemplates>(Visit);
    visitDialog<TFormSocial>(Visit);
    {
        // The mode is declared before the dialog that receives it, so it is still there when the
        // dialog is destroyed.
        TFitPhotosMode mode = fpmFit;
        TFormFitSettings dialog(nullptr, mode);
        Visit(&dialog, dialog.objectName());
    }
    visitDialog<TFormWatermarkSettings>(Visit);
    visitDialog<TFormFirstWatermark>(Visit);
    // A fresh panel is built for each of the tags 1, 2 and 3, since the tag is given to the
    // constructor.
    for (int runTag = 1; runTag <= 3; ++runTag) {
        TFormEffectInfo panel(nullptr, runTag);
        Visit(&panel, panel.objectName());
    }
    {
        TFormSettings dialog(nullptr, mainForm.ActionsProject->HostLink.get());
        // One dialog is switched through pages 0, 1 and 2, and the names end in /0, /1 and /2. The
        // count is written here and not asked of the dialog, so a page added there is not visited
        // until this bound grows.
        for (int page = 0; page < 3; ++page) {
            dialog.SetPage(page);
            Visit(&dialog, dialog.objectName() + QLatin1Char('/') + QString::number(page));
        }
    }
    visitDialog<TFormAfterSlideTime>(Visit);
    visitDialog<TFormCropPhotoEffects>(Visit);
    visitAudioWindows(Visit);
    visitDialog<TFormGalleryFire>(Visit);
    visitDialog<TFormGalleryText>(Visit);
    visitDialog<TFormGallerySnow>(Visit);
    visitDialog<TFormParticlesText>(Visit);
    visitDialog<TFormAfterCollage>(Visit);
    visitDialog<TFormEffects>(Visit);
    visitDialog<TFormAfterAddMusicHint>(Visit);
    visitDialog<TFormAfterAddMusic1>(Visit);
    visitDialog<TFormFaders>(Visit);
    {
        TWizardMusicList box(TWizardMusicList::TOptions{true});
        Visit(&box, box.objectName());
    }
    visitDialog<TFormAfterAddMusic2>(Visit);
    visitDialog<TFormPresetAnimText>(Visit);
    visitDialog<TFormAnimTextAddAnim>(Visit);
    visitDialog<TFormAnimTextWizard>(Visit);
    visitDialog<TFormFireParams>(Visit);
    visitDialog<TFormFireColors>(Visit);
    visitDialog<TFormSnowParams>(Visit);
    // Ten separate forms, steps 0 to 9 inclusive. The bound is fixed here too and has to follow
    // the number of steps.
    for (int step = 0; step <= 9; ++step) {
        TFormOnboardingStep form(step, nullptr);
        Visit(&form, form.objectName());
    }
    {
        // The closing note is a type of its own and takes no step number, so it is visited apart
        // from the loop.
        TFormOnboardingFinish note(nullptr);
        Visit(&note, note.objectName());
    }
    visitDialog<TFormTemplateSelectRatio>(Visit);
    visitDialog<TFormHintWizardDblClick>(Visit);
    visitDialog<TFormHintWizardFindFaces>(Visit);
    visitDialog<TFormWizard>(Visit);
    visitDialog<TFormEffectsForWizard>(Visit);
    visitDialog<TFormWizardEmpty>(Visit);
    visitDialog<TFormSaveShowTemplate>(Visit);
}

} // namespace langwindows
