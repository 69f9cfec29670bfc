#pragma once
// The templates controller: lists the shipped and the user's slide templates,
// titles and collages for the templates page, pastes a template into the show
// as a new slide, opens a template or a user transition in the slide editor
// (EditTemplate, the road of every user transition) and saves a slide as a
// template (SaveAsTemplate).
//
// It lies below the windows: the host window is reached through
// THostWindowLink (storyboard, timeline, preview hand-over, project flags),
// and the slide editor through one launcher that the application registers
// (SetTemplateEditorLauncher). User-interface thread only.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPainter;
class QPushButton;
class QWidget;
class TActionsNewMaterials;
class TBitmap32;
class THostWindowLink;
class TSlide;
class TThumbnailGrid;
class TTimeLineV21;
class TVeyCategorysPanel;

// Who asked for a template: decides the template file and the editor's mode.
enum class TTemplateSender {
    Controller,               // a new slide template
    NewTransition,            // a new transition
    EditTransition,           // the transition selected in the transitions browser
    EditTransitionFromParams, // the transition named on the command line (/edit)
    BrowserTemplates,         // the templates page's selected template
    Other,                    // any other browser, or none selected
};

// Opens the slide editor modally on the scene's current slide in template
// mode: the template's file name (empty for a new one), whether it is a
// transition, and whether only the preview is shown. Returns the editor's
// modal result (1 saved, 10 "add to show" in preview mode, 2 cancelled).
using TTemplateEditorLauncher =
    std::function<int(const QString& TemplateName, bool IsTransition, bool OnlyPreview)>;
// The one launcher; the application registers the slide editor here.
void SetTemplateEditorLauncher(TTemplateEditorLauncher Launcher);
const TTemplateEditorLauncher& TemplateEditorLauncher();
// The text of the editor's add button in preview mode for the launch under
// way (the effects page's "apply to slide"); empty: the editor's own. The
// caller sets it just before the launch and empties it after.
QString& TemplateEditorAddButtonCaption();

// The effects controller's living-photo runner: turns the slide's main photo
// of FileName into a living photo (or edits its living photo) in the
// living-photo editor owned by Owner; the editor's modal result, 2 when
// nothing was opened. The application registers the editor here; unset, the
// effect changes nothing.
using TAnimPhotoEffectRunner =
    std::function<int(QWidget* Owner, class TSlideRender* Slide, const class TSlideShowSettings* Settings,
                      const QString& FileName)>;
void SetAnimPhotoEffectRunner(TAnimPhotoEffectRunner Runner);
const TAnimPhotoEffectRunner& AnimPhotoEffectRunner();

// The travel-map wizard on a new slide after the current timeline slide,
// for the effects page (GPU context 0): its modal result, 1 when the slide
// was made. Registered with the slide editor; unset, no wizard runs.
using TAnimPathWizardLauncher = std::function<int()>;
void SetAnimPathWizardLauncher(TAnimPathWizardLauncher Launcher);
const TAnimPathWizardLauncher& AnimPathWizardLauncher();

// The pan-and-zoom editor on one photo of a slide (its picture file; empty:
// the first user photo), for the effects page: its modal result, 2 when no
// editor was shown. Registered with the slide editor; unset, none runs.
using TPanZoomEditorLauncher = std::function<int(TSlide* Slide, const QString& FileName)>;
void SetPanZoomEditorLauncher(TPanZoomEditorLauncher Launcher);
const TPanZoomEditorLauncher& PanZoomEditorLauncher();

// Steps of a template save that tests can refuse (file operations that
// otherwise fail only on a full or broken disk): the document, each file of
// the new folder made aside, the commit that puts it in place, and the
// removal of what it replaced. Refusing Exchange plays a file system without
// an exchanging rename: the commit then moves the old folder aside and the
// new one in, reaching Commit a second time between the two.
enum class TTemplateSaveStep { Container, CopyAside, Commit, Exchange, Cleanup };
// Returns false to make the step on Target fail.
std::function<bool(TTemplateSaveStep Step, const QString& Target)>& TemplateSaveFaultHook();

// The host window's templates page as the controller drives it. Any control
// may stay null; the two pictures have drawn stand-ins when null.
struct TTemplatesPage {
    TVeyCategorysPanel* Categories = nullptr; // its second top item lists the collage categories
    TThumbnailGrid* Browser = nullptr;
    QLabel* LabelTitle = nullptr; // the category's title
    QLabel* LabelEmpty = nullptr; // shown while the browser is empty
    QPushButton* ButtonAddTemplates = nullptr;
    QPushButton* ButtonPlayTemplate = nullptr;
    QWidget* PanelHintAnimation = nullptr;
    // The edit and delete buttons over the selected user template; children
    // of the browser's viewport.
    QWidget* PanelEdit = nullptr;
    QPushButton* ButtonEditSlide = nullptr;
    QPushButton* ButtonDeleteSlide = nullptr;
    TTimeLineV21* TimeLine = nullptr; // where templates are dropped
    QImage NewIcon;                   // the "new" badge
    QImage CollageInfoIcon;           // beside a collage's photo and video count
    // The preview panel: shows a Preview.jpg, or clears.
    std::function<void(const QString& PreviewFile)> ShowPreview;
    std::function<void()> ClearPreview;
    // A thumbnail was pressed (its index, -1 for none).
    std::function<void(int Index)> ImageSelect;
    // After a drag ended: the other pages' buttons and the storyboard.
    std::function<void()> AfterDrop;
};

class TActionsTitles {
public:
    // Host may be null (nothing that needs the window then happens); the
    // application-data manager is made when none exists.
    explicit TActionsTitles(THostWindowLink* Host);
    ~TActionsTitles();
    TActionsTitles(const TActionsTitles&) = delete;
    TActionsTitles& operator=(const TActionsTitles&) = delete;

    // ---- templates and the editor ----
    // The template file a sender stands for; empty when none.
    QString GetTemplateName(TTemplateSender Sender) const;
    // Inserts the template as a slide at Index (-1 appends). An empty
    // FileName takes the sender's. ForEdit pastes a temporary last slide for
    // the editor (no timeline frame, no undo record). True when a slide was
    // read from the template; false for a missing, too new, foreign or
    // damaged file (the last two with the load-error message).
    bool PasteTemplate(TTemplateSender Sender, const QString& FileName, int Index, bool ForEdit,
                       bool ForPreviewOnly);
    // Pastes the sender's template (FileName when given, which the transition
    // window passes for the transition it edits) as a temporary slide, runs
    // the editor on it and removes it again; the play time, the selection
    // and the project's modified flag are as before. The editor's modal
    // result; 2 when no editor was opened (a named template that did not
    // paste).
    int EditTemplate(TTemplateSender Sender, bool OnlyPreview, const QString& FileName = QString());
    // Asks, then deletes the selected template's folder (only one under the
    // application-data Templates folder).
    void DeleteTemplate(TTemplateSender Sender);
    // True when the application-data folder + Folder + Name is a folder, and
    // for an empty Name.
    bool IsFoundTemplate(const QString& Name, const QString& Folder) const;

    // Writes Slide as a template folder: Template.tmpfs, Preview.jpg (not for
    // collages) and copies of the slide's media as 0.jpg, 1.png, ... Name is
    // an existing template's Template.tmpfs (its folder is rewritten) or a
    // new template's name (a folder under Templates/Transitions/User/ or
    // Templates/Slides/User/). Either everything is written, or nothing is:
    // on false an existing folder is as it was and a new one is gone. False
    // for no slide, a name that is no plain folder name, an existing file
    // outside the application-data Templates folder, a template folder that
    // is a link, or any failure. The new folder is made whole beside the old
    // one and takes its place in one step, so a save killed at any moment
    // leaves the old template or the new one; what a killed save left behind
    // goes at the next save in the same folder. On false, Failure (when
    // given) gets the template's folder and, on a second line, the cause.
    static bool SaveAsTemplate(int GpuNum, class TSlide* Slide, const QString& Name,
                               bool IsTransitionTemplate, const TBitmap32* Preview, const QString& MinAppVer,
                               const QString& MinAppDate, bool SaveAsUserShowTemplate,
                               bool SetAutoCropForGroupLayers, bool SupportVideoLayersForTemplate,
                               QString* Failure = nullptr);

    // ---- the templates page ----
    // Binds the host window's page: the browser becomes BrowserTemplates,
    // its thumbnails get their marks and counts, its mouse selects and drags
    // templates onto the timeline, the panel's collages item gets one
    // sub-item per category.
    void BindPage(const TTemplatesPage& Page);
    const TTemplatesPage& Page() const { return FPage; }
    // Fills the browser for the category selected in the page's panel.
    void ShowSelectedCategory();
    // Fills it again, keeping the selected index and the scroll position.
    void RefillBrowserKeepingView();
    // The selected category's Id (empty for none).
    QString SelectedCategoryId() const;
    // The empty-browser label, the add, edit and delete buttons.
    void UpdateButtons();
    // Places the edit and delete buttons over a selected user template in view.
    void UpdateEditButtons();
    // Shows the selected template's preview and whether it moves.
    void OnSelectPreview();
    // Over a drawn thumbnail: the "new" badge, a collage's count.
    void BrowserImageOnDraw(QPainter& Painter, int Index, const QRect& Rect);
    // The browser's mouse (viewport point, global point): selection, and a
    // drag that pastes the template where it is dropped on the timeline.
    void BrowserImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint& Point,
                               const QPoint& Global);
    void BrowserImageMouseMove(Qt::MouseButtons Buttons, const QPoint& Global);
    void BrowserImageMouseUp(const QPoint& Global);
    // Ends a drag from outside.
    void BrowserStopDragStopProcess();
    // The drag's thumbnail window (null until a drag first showed it).
    QWidget* DragDropForm() const;

    // The thumbnails' last drawn rectangles (content coordinates).
    std::vector<QRect> BrowserTemplatesRects;
    bool DragDropProcess = false;
    QPoint DragDropBegin, MouseDxDy;
    int LastSelectIndex = -1;

    // The page's browser (may stay null): items in CurrentTemplates' order.
    TThumbnailGrid* BrowserTemplates = nullptr;
    // Fills the browser for a category Id ("collages", "collages-subitem"
    // with Tag the category index, "titles", "screens-user" ...). The title
    // of the category is returned.
    QString ShowTemplates(const QString& CategoryId, int Tag);
    // Lists the templates (sub-folders holding Preview.jpg and
    // Template.tmpfs) of Folder under the application-data folder.
    void FillTemplatesBrowser(const QString& Folder, bool ReadCounts, bool PrefixedCaptions,
                              const QString& NameFilter, bool Clear);
    // Whether the template moves: its document names key frames after the
    // first, snow, particles or a living photo. False for a missing or
    // unreadable file.
    static bool IsAnimationTemplate(const QString& FileName);
    // Selects the first browser item whose tag is 0 (a title, not a badge)
    // and brings the page's buttons in line.
    void FindAndSelectFirstTitle();
    // The collage categories: folder names "<category>_<n>", one entry per
    // category without regard to letter case, sorted.
    void LoadCollageCategories();

    QStringList CategoryCollages;
    QStringList CountPhotosVideos;
    // Per listed template, its Preview.jpg.
    QStringList CurrentTemplates;

private:
    // A listed template's preview as the browser shows it, read again only
    // when its file changed: the page is filled anew after every edit, and
    // decoding every preview again only to show the same pictures cost time
    // and left the new copies scattered over the memory the editor freed.
    struct TShownPreview {
        QDateTime Modified;
        qint64 Size = -1;
        QSize Fit;
        QImage Picture;
    };
    QImage shownPreview(const QString& File, const QSize& Fit);
    // This fill's previews, and the last fill's (offered for reuse while the
    // page is filled).
    QHash<QString, TShownPreview> ShownPreviews, EarlierPreviews;

public:
    std::unique_ptr<TActionsNewMaterials> ActionsNewMaterials;

    // The window's messages (ShowMessageBox by default; tests record); an
    // empty caption is the message box's own.
    std::function<int(const QString& Text, int Flags, const QString& Caption)> MessageBox;
    // Usage events (ActionsTracking by default; tests record).
    std::function<void(const QString& Event, const QString& Value)> SendUsageEvent;
    // The usage event of the title editor opened on a slide: whether the
    // slide had text, and whether it was edited.
    std::function<void(bool FoundText, bool Edited)> SendEditTextEvent;
    // The preview pictures the last preview-only paste of a collage asked
    // for (its PreviewNums.dat), for the collage's silent fill.
    QStringList LastPreviewNums;
    // The title texts of the selected slide in the title dialog; after OK
    // one undo record, the texts written and the preview drawn again. False
    // when the slide has no text to edit (the user is told so) or the dialog
    // was cancelled.
    bool StartEditTextOnSlide();
    // After a title template was pasted from the page: the dialog on the new
    // slide while *ShowDlgAfterTitles holds (the host window's flag; null:
    // never), which the dialog's "do not show" clears.
    bool* ShowDlgAfterTitles = nullptr;
    // Runs the title dialog (tests answer it without a modal loop).
    std::function<int(class TFormAfterTitles& Form)> RunTitlesDialog;
    // After a collage was pasted into the show: its filling dialog while
    // *ShowDlgAfterCollage holds (the host window's flag; null: never),
    // which the dialog's "do not show" clears. OK (1) applies it.
    bool* ShowDlgAfterCollage = nullptr;
    std::function<int(class TFormAfterCollage& Form)> RunCollageDialog;
    // After a new slide template was saved: selects the category Id on the page.
    std::function<void(const QString& CategoryId)> SelectCategory;

private:
    void fillCollageCategoryItems();
    void deleteTemplate(TTemplateSender Sender);
    // The title dialog on Slide; AfterPaste offers "do not show".
    bool editSlideTexts(TSlide* Slide, bool AfterPaste);
    bool overTimeLine(const QPoint& Global) const;

    THostWindowLink* Host = nullptr;
    TTemplatesPage FPage;
    std::unique_ptr<QObject> FBrowserFilter;
    // The grid drawn through this controller: it may outlive it.
    QPointer<TThumbnailGrid> FBrowserGuard;
    std::unique_ptr<QLabel> FDragWindow;
    QString FBrowserHint; // the browser's hint, shown while it has items
    bool FTimeLineMoving = false;
    // The slide the last paste made (it may hold a half-read template).
    class TSlide* LastPastedSlide = nullptr;
};

// A collage's PreviewNums.dat in Folder: the numbers of the standard
// preview pictures that fill its photo slots in a preview, one per line
// (only lines that are a decimal number count); empty when there is no
// such file.
QStringList ReadPreviewNums(const QString& Folder);
// The most places a collage can have; a count beyond (or below 0) is no count
// a collage was made with, and counts as none.
inline constexpr int kMaxCollagePlaces = 10000;
// Photos + Videos of the Info.txt in a collage's Folder (each an integer,
// 0 when missing, not a number or out of range), as decimal text; "0" when
// the folder has no readable Info.txt.
QString CollagePlacesCount(const QString& Folder);
// Writes the list as PreviewNums.dat in Folder through a temporary file.
bool WritePreviewNums(const QString& Folder, const QStringList& Numbers);
// The usage event of a paste from the templates page: the event's name and
// value for the template file, decided by the folder its folder lies in;
// an empty name for other folders.
QPair<QString, QString> TemplatePasteEvent(const QString& FileName);

// Where a template dropped on the timeline goes: the drop index, or -1
// (appended) for no index, one at or past the slide count, or a show that
// holds only its empty first slide.
int TemplateDropIndex(int DropIndex, int SlideCount, bool FirstSlideEmpty);

// Folders of the templates, relative to the application-data folder.
QString UserTransitionsFolder(); // "Templates/Transitions/User/"
QString UserSlidesFolder();      // "Templates/Slides/User/"
// Whether Folder lies inside the application-data Templates folder (not
// that folder itself): the only folders a template save rewrites or a delete
// removes.
bool IsUserTemplateFolder(const QString& Folder);
// Whether Name can be one folder's name: not empty, not "." or "..", no
// "/" or "\" and no control characters.
bool IsPlainTemplateName(const QString& Name);
