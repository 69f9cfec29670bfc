// Saving from the slide editor: "Сохранить" renders the slide's final frame,
// keeps it as the slide's thumbnail and, for a template or a transition,
// writes the template folder; "Добавить в шаблоны" writes the edited slide as
// a new user slide template and leaves the editor open.
//
// A save that wrote nothing never looks like one: a refused or failed write,
// an exception or a frame that did not come shows MSG_ERR_SAVE_TEMPLATE and
// leaves the window open, with mRestore still set, so that Cancel afterwards
// still puts the slide back. The window closes with erSaved only after the
// template exists.
#include "DlgEditor.h"

#include "ActionsTitles.h"
#include "FormSaveTemplateSlide.h"
#include "HostWindowLink.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "TBitmap32.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <mutex>

namespace {

// Thumbnail sizes: the storyboard's, and the templates page's.
constexpr int kTemplateThumbWidth = 200, kTemplateThumbHeight = 80;
// The template's own preview is fitted into this square.
constexpr int kTemplatePreviewSide = 800;

// A button's busy mark, cleared however the save ends.
class TBusyMark {
public:
    explicit TBusyMark(QObject* Button) : FButton(Button) { TFormEditor::SetTag(Button, 1); }
    ~TBusyMark() { TFormEditor::SetTag(FButton, 0); }
    TBusyMark(const TBusyMark&) = delete;
    TBusyMark& operator=(const TBusyMark&) = delete;

private:
    QObject* FButton;
};

// What the name dialog settles.
struct TTemplateTarget {
    QString Name, Version, Date;
    bool UserMode = false, AutoCrop = false, SupportVideo = false;
};

// The name dialog with the editor's name check, Offered in its field; false
// when it was not confirmed.
bool askTemplateName(TFormEditor& Editor, TTemplateTarget& Target, const QString& Offered) {
    TFormSaveTemplateSlide dialog(&Editor);
    if (Editor.IsTransitionTemplate) dialog.UseTransitionTexts();
    const auto check = [&Editor](TFormSaveTemplateSlide* Sender, const QString& Text) {
        return Editor.CheckSaveTemplate(Sender, Text);
    };
    if (dialog.ShowModalEx(check, Offered, QString(), QString()) != 1) return false;
    Target.Name = dialog.Edit->text();
    Target.Version = dialog.GetSelectedVersion();
    Target.Date = dialog.GetSelectedVersionDate();
    Target.UserMode = dialog.CheckBoxUserMode->isChecked();
    Target.AutoCrop = dialog.CheckBoxAutoCrop->isChecked();
    Target.SupportVideo = dialog.CheckBoxSupportVideo->isChecked();
    return true;
}

// The slide's thumbnail becomes a copy of Picture. The bitmap object is kept
// when there is one, as the timeline's frame points at it.
void setSlidePreview(TSlide* Slide, const TBitmap32& Picture) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    if (!Slide->PreviewBitmap32) Slide->PreviewBitmap32 = std::make_unique<TBitmap32>();
    Slide->PreviewBitmap32->Assign(Picture);
}

void clearSelection(TSlide* Slide) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    Slide->setSelected(-1);
}

enum class TSaveOutcome { Saved, Cancelled, Failed };

// A failed template save: logged with its folder and cause, and told to
// the user with them.
void saveFailed(TFormEditor& Editor, const QString& Step, const QString& Failure) {
    LogWarning(QStringLiteral("DlgEditor - %1: the template was not saved: %2")
                   .arg(Step, Failure.isEmpty()
                                  ? QStringLiteral("no cause known")
                                  : QString(Failure).replace(QLatin1Char('\n'), QLatin1String("; "))));
    QString text = MSG_ERR_SAVE_TEMPLATE;
    if (!Failure.isEmpty()) text += QStringLiteral("\n\n") + Failure;
    Editor.MessageBox(text, MB_OK | MB_ICONERROR);
}

// The layers whose list name is their file's name keep that name as their
// own: the template save gives the copied files numbered names, and the
// name the user saw would otherwise become "0.jpg".
void keepShownLayerNames(TSlide* Slide) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    for (TLayer* layer : Slide->Layers()) {
        const bool namedByFile = dynamic_cast<TVeyLayerImage*>(layer) ||
                                 dynamic_cast<TVeyLayerVideo*>(layer) || dynamic_cast<TVeyLayerGIF*>(layer) ||
                                 dynamic_cast<TVeyLayerAnimatedImage*>(layer);
        if (!namedByFile || !layer->UserName.isEmpty()) continue;
        QString name;
        int32_t icon = 0;
        GetLayerDisplayName(layer, name, icon);
        layer->UserName = name;
    }
}

} // namespace

void TEditorSaveArea::createSaveArea() {
    connect(W.ButtonAddTemplate, &QPushButton::clicked, this, [this] { ButtonAddTemplateClick(); });
}

void TEditorSaveArea::ButtonSaveClick() {
    if (TFormEditor::Tag(W.ButtonSave) != 0) return;
    TBusyMark busy(W.ButtonSave);
    TSaveOutcome outcome = TSaveOutcome::Failed;
    // The folder and the cause of a failed template save, and the name typed.
    QString failure, typedName;
    try {
        outcome = [this, &failure, &typedName] {
            if (W.IsPlaying()) {
                W.ButtonStopClick();
                QApplication::processEvents();
            }
            W.PauseAudioPreview();
            if (W.RenderThread) W.RenderThread->renderOneFrameAndWait();

            TTemplateTarget target;
            if (W.IsEditTemplateMode) {
                if (!W.TemplateName.isEmpty()) {
                    // An edited template is written back into its own folder;
                    // one whose file went takes its folder's name anew.
                    target.Name = QFileInfo(W.TemplateName).isFile()
                                      ? W.TemplateName
                                      : QFileInfo(W.TemplateName).absoluteDir().dirName();
                    target.Version = W.TemplateAppVer;
                    target.Date = W.TemplateAppDate;
                } else if (!askTemplateName(W, target, FFailedName)) {
                    return TSaveOutcome::Cancelled;
                } else {
                    typedName = target.Name;
                }
            }

            W.PagesArea.ShowChangeDurationFromVideo();
            TSlide* slide = W.GetCurrentSlide();
            if (slide) {
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                // An edited slide no longer carries an applied effect unchanged.
                slide->mIsEffectApply = slide->mIsEffectApply && !W.IsModified;
                slide->setSelected(-1);
            }
            const int index = slide && SlideContainer ? SlideContainer->IndexOf(slide) : -1;
            // A template needs its slide and its frame: without them nothing
            // would be written.
            if (index < 0 || !W.RenderThread)
                return W.IsEditTemplateMode ? TSaveOutcome::Failed : TSaveOutcome::Saved;

            TBitmap32 frame;
            W.RenderThread->saveFrame(&frame, false);
            slide->UseCamera = false;
            if (frame.Empty()) {
                failure = MSG_ERR_PREVIEW_FRAME;
                LogWarning(QStringLiteral("DlgEditor - Save: no frame came from the preview"));
                // A slide of the show keeps its old thumbnail and its edits.
                return W.IsEditTemplateMode ? TSaveOutcome::Failed : TSaveOutcome::Saved;
            }
            if (!W.IsEditTemplateMode) {
                ResizeBitmap32(&frame, kSlidePreviewWidth, kSlidePreviewHeight, true);
                frame.SetResampler(std::make_unique<TDraftResampler>());
                setSlidePreview(slide, frame);
                if (W.Host && index < W.Host->TimeLineFrameCount()) W.Host->InvalidateTimeLine();
                return TSaveOutcome::Saved;
            }
            ResizeBitmap32(&frame, kTemplatePreviewSide, kTemplatePreviewSide, true);
            frame.SetResampler(std::make_unique<TDraftResampler>());
            TBitmap32 thumbnail;
            thumbnail.Assign(frame);
            ResizeBitmap32(&thumbnail, kSlidePreviewWidth, kSlidePreviewHeight, true);
            setSlidePreview(slide, thumbnail);
            keepShownLayerNames(slide);
            return TActionsTitles::SaveAsTemplate(1, slide, target.Name, W.IsTransitionTemplate, &frame,
                                                  target.Version, target.Date, false, false, false, &failure)
                       ? TSaveOutcome::Saved
                       : TSaveOutcome::Failed;
        }();
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
        failure = QString::fromLocal8Bit(e.what());
        outcome = TSaveOutcome::Failed;
    } catch (...) {
        outcome = TSaveOutcome::Failed;
    }
    // After Save the slide is never left in camera mode, whatever came of it.
    W.KeyFrameArea.UpdateCameraModeControls(true);
    W.mSelectedUpdate = 1;
    if (outcome == TSaveOutcome::Cancelled) return;
    if (outcome == TSaveOutcome::Failed) {
        if (!typedName.isEmpty()) FFailedName = typedName;
        saveFailed(W, QStringLiteral("Save"), failure);
        return;
    }
    FFailedName.clear();
    // Only now is there nothing to put back.
    W.mRestore = false;
    W.setResult(erSaved);
    W.QDialog::done(erSaved);
}

void TEditorSaveArea::ButtonAddTemplateClick() {
    if (TFormEditor::Tag(W.ButtonAddTemplate) != 0) return;
    TBusyMark busy(W.ButtonAddTemplate);
    W.PausePlaying();
    if (W.RenderThread) W.RenderThread->renderOneFrameAndWait();
    TTemplateTarget target;
    if (!askTemplateName(W, target, FFailedName)) return;
    bool saved = false;
    QString failure;
    try {
        TSlide* slide = W.GetCurrentSlide();
        if (slide && W.RenderThread && SlideContainer) {
            clearSelection(slide);
            W.mSelectedUpdate = 1;
            TBitmap32 preview, thumbnail;
            W.RenderThread->saveFrame(&preview, true);
            if (preview.Empty()) {
                failure = MSG_ERR_PREVIEW_FRAME;
                LogWarning(QStringLiteral("DlgEditor - AddTemplate: no frame came from the preview"));
            } else {
                thumbnail.Assign(preview);
                ResizeBitmap32(&preview, kTemplatePreviewSide, kTemplatePreviewSide, true);
                ResizeBitmap32(&thumbnail, kTemplateThumbWidth, kTemplateThumbHeight, true);
                preview.ResetAlpha();
                thumbnail.ResetAlpha();
                setSlidePreview(slide, thumbnail);
                keepShownLayerNames(slide);
                saved = TActionsTitles::SaveAsTemplate(1, slide, target.Name, false, &preview, target.Version,
                                                       target.Date, target.UserMode, target.AutoCrop,
                                                       target.SupportVideo, &failure);
            }
        }
    } catch (const std::exception& e) {
        if (AppLog) AppLog->LogE(e);
        failure = QString::fromLocal8Bit(e.what());
        saved = false;
    } catch (...) {
        saved = false;
    }
    if (!saved) {
        FFailedName = target.Name;
        saveFailed(W, QStringLiteral("AddTemplate"), failure);
        return;
    }
    FFailedName.clear();
    if (W.Host) W.Host->ShowTemplatesPage(QStringLiteral("screens-user"));
}
